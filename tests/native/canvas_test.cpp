#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "runtime/canvas.h"

namespace {

// The canvas writes vertical runs later, row by row, and records them as
// bands of columns. Whatever the order of
// points and lines, the picture must be the one that writing every operation
// at once gives, and every pixel that changed must be in the changed record.
TEST(Canvas, DeferredRunsGiveThePictureOfWritingAtOnce) {
  std::mt19937 gen(11);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  for (int trial = 0; trial < 300; ++trial) {
    const int w = pick(0, 40), h = pick(0, 30);
    std::vector<std::uint32_t> a(static_cast<std::size_t>(w) * h), b(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = b[i] = static_cast<std::uint32_t>(pick(0, 3)) * 0x111111;
    const std::vector<std::uint32_t> before = a;
    rt::Canvas deferred, eager;
    deferred.Attach(a.data(), w, h, w);
    eager.Attach(b.data(), w, h, w);
    for (int op = pick(0, 60); op > 0; --op) {
      const rt::Colour colour = static_cast<rt::Colour>(pick(0, 3)) * 0x111111;
      const double x1 = pick(-5, w + 5) + pick(0, 3) * 0.25, y1 = pick(-5, h + 5) + pick(0, 3) * 0.25;
      const double x2 = pick(-5, w + 5), y2 = pick(-5, h + 5);
      for (rt::Canvas* c : {&deferred, &eager}) {
        c->SetColour(colour);
        switch (pick(0, 0) + op % 4) {
          case 0: c->Point(x1, y1); break;
          case 1: c->Line(x1, y1, x1, y2); break;  // vertical
          case 2: c->Line(x1, y1, x2, y1); break;  // horizontal
          default: c->Line(x1, y1, x2, y2); break;
        }
      }
      eager.Flush();
    }
    ASSERT_EQ(a.size(), b.size());
    for (int y = 0; y < h; ++y) {
      const rt::RowSpan span = deferred.ChangedSpan(y);  // reads flush too
      for (int x = 0; x < w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        ASSERT_EQ(a[i], b[i]) << "trial " << trial << " at " << x << "," << y;
        if (a[i] != before[i]) {
          bool recorded = y >= deferred.ChangedTop() && y < deferred.ChangedBottom() && x >= span.left && x < span.right;
          for (const rt::PixelRect& band : deferred.ChangedBands())
            recorded |= x >= band.left && x < band.right && y >= band.top && y < band.bottom;
          ASSERT_TRUE(recorded) << "trial " << trial << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
