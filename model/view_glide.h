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

// The ease of a flight, slow at both ends: 0 at t <= 0 and exactly 1 at t >= 1.
double flight_ease(double t);

// Long jumps fly along van Wijk and Nuij's optimal path through zoom and pan ("Smooth and
// efficient zooming and panning", 2003): the view zooms out while it pans and back in as it
// arrives, along the path that minimises the motion the eye perceives. flight_rho weighs
// zooming out against panning; 1.42 is the value the participants of their study chose.
inline constexpr double flight_rho = 1.42;
// A jump flies when its path is longer than this many screens; a shorter one glides.
inline constexpr double flight_least_length = 2;
// A flight takes flight_ms_per_screen for each screen of its path, held between these.
inline constexpr double flight_ms_per_screen = 280;
inline constexpr double flight_least_ms = 300;
inline constexpr double flight_most_ms = 1500;

// The calendar area a flight crosses: the point at the centre of the picture, which the path
// carries from one place to the next, and the larger of its sides, the width of a screen.
struct t_flight_area {
    double centre_x;
    double centre_y;
    double span;
};

// The length of the optimal path from one view to another, in screens: S in van Wijk and Nuij's
// terms. A pure zoom (nearly equal centres) has the length of its zoom alone, |ln(w1/w0)| / rho,
// and two equal views none. Infinite when the views give no path (a size that is no positive
// finite number).
double flight_length(const t_view& from, const t_view& to, const t_flight_area& area);

// The views in between when the view changes from one view to another.
//
// A glide: on each axis the two views differ by a scale about one point of the calendar area
// that both leave in place (for a pure pan, a shift). Every frame scales geometrically, so a zoom
// feels even at every size, and is placed so that this point stays put; a pure pan slides in a
// straight line.
//
// A flight: the centre of the picture moves along the optimal path and the size follows it, so
// that a jump across years zooms out to where both ends show and back in.
//
// Either way the first frame is exactly the old view and every fraction from 1 on gives exactly
// the new one.
class t_view_glide {
public:
    t_view_glide(const t_view& from, const t_view& to);
    // The flight from one view to another across the area; a glide where the views give no path.
    static t_view_glide flight(const t_view& from, const t_view& to, const t_flight_area& area);

    // The view after the share fraction of the move's time.
    t_view view_at(double fraction) const;
    // How long the move lasts.
    double duration_ms() const { return duration_ms_; }
    bool flies() const { return flies_; }
    // The same kind of move from another view to another: a flight across the same area, or a
    // glide.
    t_view_glide with_ends(const t_view& from, const t_view& to) const;

    const t_view& from() const { return start; }
    const t_view& to() const { return target; }

private:
    friend double flight_length(const t_view& from, const t_view& to, const t_flight_area& area);
    // The view at the distance s along the flight's path, 0 to its length.
    t_view flight_at(double s) const;

    t_view start;
    t_view target;
    double duration_ms_ = glide_ms;
    bool flies_ = false;

    // The flight, in a world whose unit is one geometric-mean size of the top-level block: the
    // centre of the picture starts at (u0_x, u0_y) and moves along the unit direction (dir_x,
    // dir_y) by d in all; the width of the screen in that world is w0 at the start and w1 at
    // the end, and r0 is van Wijk and Nuij's r0. The path has the length length. zoom_only marks
    // the path of nearly equal centres: a zoom, the centre carried along evenly. The aspect of
    // the top-level block (its width over its height) is aspect0 at the start and aspect1 at the
    // end; the square root of their product makes the world's two axes alike.
    struct t_flight {
        t_flight_area area{0, 0, 1};
        double u0_x = 0, u0_y = 0;
        double dir_x = 0, dir_y = 0;
        double d = 0;
        double w0 = 1, w1 = 1;
        double r0 = 0;
        double length = 0;
        bool zoom_only = false;
        double aspect0 = 1, aspect1 = 1, aspect_mid = 1;
    };
    static t_flight path_between(const t_view& from, const t_view& to, const t_flight_area& area);
    t_flight flight_;
};
