#include "platform/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Enough for every title size of a repaint; the cache starts over when it fills up.
constexpr std::size_t max_cached_fonts = 64;
// Texts longer than this are shaped afresh at every use instead of being kept.
constexpr std::size_t max_kept_text = 256;
// Enough for the titles and messages of several repaints in one font.
constexpr std::size_t max_kept_texts = 2048;

}  // namespace

void t_canvas::set_font_name(const std::string& name) {
    if (name == font_name_) return;
    font_name_ = name;
    font_dirty_ = true;
}

void t_canvas::set_font_size(int points) {
    if (points == font_size_) return;
    font_size_ = points;
    font_dirty_ = true;
}

void t_canvas::set_font_colour(t_colour c) { font_colour_ = c; }

void t_canvas::set_font_style(t_font_style style) {
    if (style == font_style_) return;
    font_style_ = style;
    font_dirty_ = true;
}

// The fonts of every canvas of this thread; a generation count tells a canvas when the
// entry it points at has been dropped.
struct t_canvas_font_cache {
    std::vector<std::unique_ptr<t_canvas::t_font_entry>> fonts;
    unsigned generation = 1;
};

namespace {

t_canvas_font_cache& font_cache() {
    thread_local t_canvas_font_cache cache;
    return cache;
}

}  // namespace

const t_canvas::t_font_entry& t_canvas::current_font() {
    t_canvas_font_cache& cache = font_cache();
    if (!font_dirty_ && font_ != nullptr && font_generation_ == cache.generation) return *font_;
    // Qt refuses pixel sizes below 1; a size of 0 points or less draws at the smallest size.
    const int pixel_size = std::max(1, points_to_pixels(font_size_));
    QPaintDevice* device = painter_.device();
    const int dpi = device != nullptr ? device->logicalDpiY() : 0;
    font_generation_ = cache.generation;
    font_dirty_ = false;
    for (const auto& entry : cache.fonts) {
        if (entry->pixel_size == pixel_size && entry->style == font_style_ && entry->dpi == dpi &&
            entry->name == font_name_) {
            font_ = entry.get();
            return *font_;
        }
    }
    if (cache.fonts.size() >= max_cached_fonts) {
        cache.fonts.clear();
        ++cache.generation;
        font_generation_ = cache.generation;
    }
    QFont f;
    f.setFamily(QString::fromStdString(font_name_));
    f.setPixelSize(pixel_size);
    f.setBold((font_style_ & fs_bold) != 0);
    f.setItalic((font_style_ & fs_italic) != 0);
    f.setUnderline((font_style_ & fs_underline) != 0);
    f.setStrikeOut((font_style_ & fs_strike_out) != 0);
    // Glyphs in the exact font colour, as the rest of the drawing has no antialiasing.
    f.setStyleStrategy(QFont::NoAntialias);
    QFontMetrics metrics = device != nullptr ? QFontMetrics(f, device) : QFontMetrics(f);
    cache.fonts.push_back(std::unique_ptr<t_font_entry>(
        new t_font_entry{font_name_, pixel_size, font_style_, dpi, f, metrics, {}}));
    font_ = cache.fonts.back().get();
    return *font_;
}

// A text is drawn as QPainter::drawText draws one line, which underlines each run of glyphs in
// its own font's underline position: a line that falls back to another font keeps its underline
// inside the line.
t_canvas::t_text_entry* t_canvas::shaped(const std::string& text) {
    current_font();
    if (text.size() > max_kept_text) return nullptr;
    auto found = font_->texts.find(text);
    if (found != font_->texts.end()) return &found->second;
    if (font_->texts.size() >= max_kept_texts) font_->texts.clear();
    t_text_entry entry;
    entry.text = QString::fromStdString(text);
    entry.advance = font_->metrics.horizontalAdvance(entry.text);
    return &font_->texts.emplace(text, std::move(entry)).first->second;
}

int t_canvas::text_width(const std::string& text) {
    if (const t_text_entry* e = shaped(text)) return e->advance;
    return current_font().metrics.horizontalAdvance(QString::fromStdString(text));
}

int t_canvas::largest_sound_size(const std::string& name, t_font_style style, int limit) {
    QPaintDevice* device = painter_.device();
    const int dpi = device != nullptr ? device->logicalDpiY() : 0;
    const auto sound = [&](int points) {
        QFont f;
        f.setFamily(QString::fromStdString(name));
        f.setPixelSize(std::max(1, points_to_pixels(points)));
        f.setBold((style & fs_bold) != 0);
        f.setItalic((style & fs_italic) != 0);
        f.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics m = device != nullptr ? QFontMetrics(f, device) : QFontMetrics(f);
        return m.ascent() > 0 && m.descent() >= 0 && m.height() >= m.ascent();
    };
    // Found once per font, style and resolution: the sizes are sound up to a limit and fail
    // beyond it, up to the largest size searched (far beyond, the failed values wrap round).
    struct t_known {
        std::string name;
        t_font_style style;
        int dpi;
        int largest;
    };
    thread_local std::vector<t_known> known;
    constexpr int search_up_to = 20000;
    int largest = -1;
    for (const t_known& k : known)
        if (k.name == name && k.style == style && k.dpi == dpi) largest = k.largest;
    if (largest < 0) {
        int lo = 1, hi = search_up_to;
        if (sound(hi)) {
            lo = hi;
        } else {
            while (hi - lo > 1) {
                const int mid = lo + (hi - lo) / 2;
                (sound(mid) ? lo : hi) = mid;
            }
        }
        largest = lo;
        if (known.size() >= 64) known.clear();
        known.push_back({name, style, dpi, largest});
    }
    return std::min(limit, largest);
}

// The height of a line of the current font, whatever characters the text holds.
int t_canvas::text_height(const std::string&) { return current_font().height; }

}  // namespace platform
