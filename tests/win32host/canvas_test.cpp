// The canvas's rounding to pixels, as the shipped 32-bit code computes it.
// The native tests check the same table and the rest of the canvas, but
// with another compiler's floating-point code, so this one stays here.
#include <string>

#include "check.h"
#include "runtime/canvas.h"

#include "../shared/pixel_rounding_cases.h"

TEST(CoordinatesRoundToTheNearestPixelHalvesUpward) {
  for (const test_cases::PixelRounding& c : test_cases::kPixelRoundings) {
    check::SetContext("v = " + std::to_string(c.v));
    long long p = 12345;
    CHECK_EQ(rt::Canvas::ToPixel(c.v, &p), c.ok);
    if (c.ok) CHECK_EQ(p, c.pixel);
  }
  check::SetContext("");
}
