#pragma once

// The four values that place the top-level block in the calendar area, as the mover holds them.
struct t_view {
    double pos_x;
    double pos_y;
    double size_x;
    double size_y;
};

bool operator==(const t_view& a, const t_view& b);
bool operator!=(const t_view& a, const t_view& b);

// How long a glide from one view to the next lasts.
inline constexpr double glide_ms = 180;

// The ease-out of a glide: the share of the way covered after the share t of its time, fast at
// first and settling softly; 0 at t <= 0 and exactly 1 at t >= 1.
double glide_ease(double t);

// The views in between when the view changes from one view to another. On each axis the two
// views differ by a scale about one point of the calendar area that both leave in place (for a
// pure pan, a shift). Every frame scales geometrically, so a zoom feels even at every size, and
// is placed so that this point stays put; a pure pan slides in a straight line.
class t_view_glide {
public:
    t_view_glide(const t_view& from, const t_view& to);

    // The view after the share fraction of the glide's time; the first frame is exactly the old
    // view and every fraction from 1 on gives exactly the new one.
    t_view view_at(double fraction) const;

    const t_view& from() const { return start; }
    const t_view& to() const { return target; }

private:
    t_view start;
    t_view target;
};
