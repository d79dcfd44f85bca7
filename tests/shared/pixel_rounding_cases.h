// Coordinates and the pixels they round to (nearest, halves upward), or
// refused: one table for the native tests and for the Windows build's tests
// under Wine, whose 32-bit floating-point code is what the program ships.
#pragma once

#include <limits>

namespace test_cases {

struct PixelRounding {
  double v;
  bool ok;
  long long pixel;
};

inline constexpr PixelRounding kPixelRoundings[] = {
    {0.0, true, 0},
    {0.49, true, 0},
    {0.5, true, 1},
    {1.49, true, 1},
    {2.5, true, 3},
    {-0.5, true, 0},
    {-0.51, true, -1},
    {-1.5, true, -1},
    {-400.0, true, -400},
    {-399.5, true, -399},
    {155.5, true, 156},
    {-2.0000001, true, -2},
    {999999999.4, true, 999999999},
    {-999999999.6, true, -1000000000},
    {1e9, false, 0},
    {-1e9, false, 0},
    {std::numeric_limits<double>::quiet_NaN(), false, 0},
    {std::numeric_limits<double>::infinity(), false, 0},
};

}  // namespace test_cases
