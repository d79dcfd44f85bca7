// The canvas's rounding to pixels, as the shipped 32-bit code computes it.
// The native tests check the same table and the rest of the canvas, but
// with another compiler's floating-point code, so this one stays here.
#include <limits>
#include <string>

#include "check.h"
#include "runtime/canvas.h"

TEST(CoordinatesRoundToTheNearestPixelHalvesUpward) {
  struct Case {
    double v;
    bool ok;
    long long pixel;
  };
  const Case cases[] = {
      {0.0, true, 0},      {0.49, true, 0},      {0.5, true, 1},     {1.49, true, 1},
      {2.5, true, 3},      {-0.5, true, 0},      {-0.51, true, -1},  {-1.5, true, -1},
      {-400.0, true, -400}, {-399.5, true, -399}, {155.5, true, 156}, {-2.0000001, true, -2},
      {999999999.4, true, 999999999}, {-999999999.6, true, -1000000000},
      {1e9, false, 0},     {-1e9, false, 0},     {std::numeric_limits<double>::quiet_NaN(), false, 0},
      {std::numeric_limits<double>::infinity(), false, 0},
  };
  for (const Case& c : cases) {
    check::SetContext("v = " + std::to_string(c.v));
    long long p = 12345;
    CHECK_EQ(rt::Canvas::ToPixel(c.v, &p), c.ok);
    if (c.ok) CHECK_EQ(p, c.pixel);
  }
  check::SetContext("");
}
