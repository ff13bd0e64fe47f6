#include "platform/canvas.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

namespace {

// The code point at byte i of UTF-8 text, i moved past it; a byte that starts no valid
// sequence counts as one character of its own.
char32_t next_code(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (n <= 0 || i + static_cast<std::size_t>(n) >= s.size()) {
        ++i;
        return n == 0 ? b : 0xFFFD;
    }
    char32_t c = b & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        const auto f = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((f & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = c << 6 | (f & 0x3F);
    }
    i += static_cast<std::size_t>(n) + 1;
    return c;
}

// The characters that open or close an embedding, an override or an isolate: a text holding
// one is never cut.
bool explicit_direction(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QChar::Direction direction_of(char32_t c) { return QChar::direction(c); }

// Just after the first left-to-right character that ends at or after byte `from`, or npos when
// there is none, or an explicit direction character comes first.
std::size_t cut_after_left_to_right(std::string_view s, std::size_t from) {
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = next_code(s, i);
        if (explicit_direction(c)) return std::string_view::npos;
        if (i >= from && direction_of(c) == QChar::DirL) return i;
    }
    return std::string_view::npos;
}

// Where the first right-to-left character at or after byte `from` starts, or npos.
std::size_t cut_before_right_to_left(std::string_view s, std::size_t from) {
    while (from < s.size() && (static_cast<unsigned char>(s[from]) & 0xC0) == 0x80) ++from;
    for (std::size_t i = from; i < s.size();) {
        const std::size_t at = i;
        const QChar::Direction d = direction_of(next_code(s, i));
        if (d == QChar::DirR || d == QChar::DirAL) return at;
    }
    return std::string_view::npos;
}

// Whether the text holds a character of the given direction, or an explicit direction
// character.
bool holds(std::string_view s, QChar::Direction d, bool& explicit_found) {
    bool found = false;
    explicit_found = false;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = next_code(s, i);
        if (explicit_direction(c)) {
            explicit_found = true;
            return found;
        }
        const QChar::Direction cd = direction_of(c);
        if (cd == d || (d == QChar::DirR && cd == QChar::DirAL)) found = true;
    }
    return found;
}

// The direction of the first character that has one of its own, as a paragraph laid out in
// the automatic direction takes it: 1 left to right, -1 right to left, 0 none before the end
// or an explicit direction character.
int first_strong(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = next_code(s, i);
        if (explicit_direction(c)) return 0;
        const QChar::Direction d = direction_of(c);
        if (d == QChar::DirL) return 1;
        if (d == QChar::DirR || d == QChar::DirAL) return -1;
    }
    return 0;
}

// Just after the first right-to-left character that ends at or after byte `from`, or npos when
// there is none, or an explicit direction character comes first.
std::size_t cut_after_right_to_left(std::string_view s, std::size_t from) {
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = next_code(s, i);
        if (explicit_direction(c)) return std::string_view::npos;
        const QChar::Direction d = direction_of(c);
        if (i >= from && (d == QChar::DirR || d == QChar::DirAL)) return i;
    }
    return std::string_view::npos;
}

}  // namespace

bool t_canvas::reads_right_to_left(std::string_view text) {
    int isolates = 0;
    for (std::size_t i = 0; i < text.size();) {
        switch (direction_of(next_code(text, i))) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI: ++isolates; break;
        case QChar::DirPDI:
            if (isolates > 0) --isolates;
            break;
        case QChar::DirL:
            if (isolates == 0) return false;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (isolates == 0) return true;
            break;
        default: break;
        }
    }
    return false;
}

std::string_view t_canvas::shown_start(std::string_view text, std::int64_t visible) {
    // Short texts are laid out whole.
    constexpr std::size_t whole_up_to = 4096;
    if (text.size() <= whole_up_to) return text;
    const t_font_entry& f = current_font();
    // The glyphs at a cut may change (a joining form, a mark), so the part reaches some
    // characters' widths past what shows.
    const std::int64_t need = std::max<std::int64_t>(0, visible) + 4 * std::int64_t{f.pixel_size};
    const auto width = [&](std::string_view part) {
        return std::int64_t{f.metrics.horizontalAdvance(
            QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())))};
    };
    // A cut just after a right-to-left character leaves every character before it at the level
    // it has in the whole, and in its place counted from the line's right end.
    for (std::size_t guess = static_cast<std::size_t>(std::min<std::int64_t>(need / 4 + 16, 1 << 20));;) {
        const std::size_t cut = cut_after_right_to_left(text, guess);
        if (cut == std::string_view::npos || cut >= text.size()) return text;
        const std::string_view part = text.substr(0, cut);
        if (width(part) >= need) return part;
        guess = std::max(guess * 2, cut + 1);
    }
}

std::string_view t_canvas::shown_part(std::string_view text, std::int64_t visible) {
    // Short texts are laid out whole.
    constexpr std::size_t whole_up_to = 4096;
    if (text.size() <= whole_up_to) return text;
    // The paragraph's own direction: the painter's, or in the automatic direction that of the
    // first character that has one.
    int base = painter_.layoutDirection() == Qt::LeftToRight   ? 1
               : painter_.layoutDirection() == Qt::RightToLeft ? -1
                                                               : first_strong(text);
    if (base == 0) return text;
    const t_font_entry& f = current_font();
    // The glyphs at a cut may change (a ligature, a joining form, a mark), so the part reaches
    // some characters' widths past what shows.
    const std::int64_t need = std::max<std::int64_t>(0, visible) + 4 * std::int64_t{f.pixel_size};
    const auto width = [&](std::string_view part) {
        return std::int64_t{f.metrics.horizontalAdvance(
            QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())))};
    };
    const std::size_t first_guess =
        static_cast<std::size_t>(std::min<std::int64_t>(need / 4 + 16, 1 << 20));
    bool explicit_found = false;
    if (base > 0) {
        // Left to right: the start shows first. A cut just after a left-to-right character
        // leaves every character before it at the level and in the place it has in the whole.
        for (std::size_t guess = first_guess;;) {
            const std::size_t cut = cut_after_left_to_right(text, guess);
            if (cut == std::string_view::npos) break;
            if (cut >= text.size()) return text;
            const std::string_view part = text.substr(0, cut);
            if (width(part) >= need) return part;
            guess = std::max(guess * 2, cut + 1);
        }
        // With no left-to-right character at all, the runs are reversed and the end shows first.
        if (holds(text, QChar::DirL, explicit_found) || explicit_found) return text;
    } else if (holds(text, QChar::DirR, explicit_found), explicit_found) {
        return text;
    }
    // The end shows first: a cut just before a right-to-left character keeps the levels of
    // the characters after it, and their order from the left.
    for (std::size_t guess = first_guess; guess < text.size(); guess *= 2) {
        const std::size_t start = cut_before_right_to_left(text, text.size() - guess);
        if (start == std::string_view::npos || start == 0) return text;
        const std::string_view part = text.substr(start);
        if (width(part) >= need) return part;
    }
    return text;
}

}  // namespace platform
