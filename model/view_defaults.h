#pragma once

// The side of the top-level block on a first start.
inline constexpr double default_top_size = 100.0;
