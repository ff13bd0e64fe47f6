#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/display_settings.h"

// Rows of 32-bit pixels written straight into an image, for the canvas's parts that write the
// pixels themselves.
namespace platform {

// Long runs bypass the cache: a filled area is mostly painted over or shown, not read, and
// writing around the cache saves reading every line in first.
inline constexpr int streamed = 64;

inline void fill_short(std::uint32_t* p, int n, std::uint32_t value) {
#if defined(__SSE2__)
    // Four pixels a store; the last store may overlap the one before it.
    if (n >= 4) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(value));
        int i = 0;
        for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
        if (i < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), v);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) p[i] = value;
}

inline void fill_row(std::uint32_t* p, int n, std::uint32_t value) {
#if defined(__SSE2__)
    if (n >= streamed) {
        // Whole cache lines only: a line written partly around the cache costs more than
        // one written through it.
        while ((reinterpret_cast<std::uintptr_t>(p) & 63) != 0) {
            *p++ = value;
            --n;
        }
        const __m128i v = _mm_set1_epi32(static_cast<int>(value));
        for (; n >= 16; n -= 16, p += 16) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
            _mm_stream_si128(reinterpret_cast<__m128i*>(p + 4), v);
            _mm_stream_si128(reinterpret_cast<__m128i*>(p + 8), v);
            _mm_stream_si128(reinterpret_cast<__m128i*>(p + 12), v);
        }
    }
#endif
    fill_short(p, n, value);
}

// The same for copies of pixels, which are mostly shown and not read again.
inline void copy_row(std::uint32_t* p, const std::uint32_t* from, int n) {
#if defined(__SSE2__)
    if (n >= streamed) {
        while ((reinterpret_cast<std::uintptr_t>(p) & 63) != 0) {
            *p++ = *from++;
            --n;
        }
        for (; n >= 16; n -= 16, p += 16, from += 16) {
            for (int i = 0; i < 16; i += 4)
                _mm_stream_si128(reinterpret_cast<__m128i*>(p + i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
        }
    }
#endif
    std::copy_n(from, n, p);
}

// The 32-bit pixel of an opaque colour, as QColor::rgba() gives it.
inline std::uint32_t pixel_of(t_colour c) {
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

}  // namespace platform
