#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "runtime/canvas.h"

namespace {

// Drawing as plainly as it can be done: every pixel written when its
// operation comes, nothing remembered between operations.
class PlainCanvas {
 public:
  PlainCanvas(std::vector<std::uint32_t>& pixels, int width, int height)
      : pixels_(pixels), width_(width), height_(height) {}
  void SetColour(rt::Colour colour) {
    pixel_ = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  }
  void Point(double x, double y) {
    long long px, py;
    if (rt::Canvas::ToPixel(x, &px) && rt::Canvas::ToPixel(y, &py)) Set(px, py);
  }
  void Line(double x1, double y1, double x2, double y2) {
    long long ax, ay, bx, by;
    if (!rt::Canvas::ToPixel(x1, &ax) || !rt::Canvas::ToPixel(y1, &ay) || !rt::Canvas::ToPixel(x2, &bx) ||
        !rt::Canvas::ToPixel(y2, &by))
      return;
    const long long dx = bx - ax, dy = by - ay;
    const long long steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    if (steps == 0) return Set(ax, ay);
    // Both end points, and between them the nearest pixel on the minor
    // axis, halves away from the start.
    for (long long i = 0; i <= steps; ++i) {
      auto along = [&](long long from, long long d) {
        const long long n = (d < 0 ? -d : d) * i * 2 + steps;
        return from + (d < 0 ? -1 : 1) * (n / (2 * steps));
      };
      Set(along(ax, dx), along(ay, dy));
    }
  }
  void Write(int x, int y, std::uint32_t pixel) { pixels_[static_cast<std::size_t>(y) * width_ + x] = pixel; }

 private:
  void Set(long long x, long long y) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) Write(static_cast<int>(x), static_cast<int>(y), pixel_);
  }
  std::vector<std::uint32_t>& pixels_;
  int width_, height_;
  std::uint32_t pixel_ = 0;
};

// The canvas writes vertical runs later, row by row, and writes black only
// where a row may hold colour. Over rounds of random points, lines and
// writes past the canvas, mostly in black as the erase lines are, its
// picture must stay the plain one, and every pixel that changed in a round
// must be in the round's changed record.
TEST(Canvas, DrawsWhatPlainPixelWritingDraws) {
  std::mt19937 gen(11);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  auto anyColour = [&] { return pick(0, 1) == 0 ? 0u : static_cast<rt::Colour>(pick(1, 3)) * 0x111111; };
  for (int trial = 0; trial < 400; ++trial) {
    const int w = pick(0, pick(1, 40)), h = pick(0, pick(1, 30));  // small ones often: more overlaps
    std::vector<std::uint32_t> a(static_cast<std::size_t>(w) * h), b(a.size());
    const bool blank = pick(0, 1) == 0;
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = b[i] = blank ? 0 : anyColour();
    rt::Canvas canvas;
    canvas.Attach(a.data(), w, h, w);
    PlainCanvas plain(b, w, h);
    for (int round = pick(1, 6); round > 0; --round) {
      const std::vector<std::uint32_t> before = b;
      for (int op = pick(0, 60); op > 0; --op) {
        const rt::Colour colour = anyColour();
        canvas.SetColour(colour);
        plain.SetColour(colour);
        const double x1 = pick(-5, w + 5) + pick(0, 3) * 0.25, y1 = pick(-5, h + 5) + pick(0, 3) * 0.25;
        const double x2 = pick(-5, w + 5), y2 = pick(-5, h + 5);
        switch (pick(0, 4)) {
          case 0:
            canvas.Point(x1, y1);
            plain.Point(x1, y1);
            break;
          case 1:  // vertical
            canvas.Line(x1, y1, x1, y2);
            plain.Line(x1, y1, x1, y2);
            break;
          case 2:  // horizontal
            canvas.Line(x1, y1, x2, y1);
            plain.Line(x1, y1, x2, y1);
            break;
          case 3:
            canvas.Line(x1, y1, x2, y2);
            plain.Line(x1, y1, x2, y2);
            break;
          default: {  // a small text drawn past the canvas, as the host does
            if (w == 0 || h == 0) break;
            canvas.Flush();
            const int left = pick(0, w - 1), top = pick(0, h - 1);
            const int right = std::min(w, left + pick(1, 6)), bottom = std::min(h, top + pick(1, 3));
            for (int y = top; y < bottom; ++y)
              for (int x = left; x < right; ++x)
                if (pick(0, 2) == 0) {
                  a[static_cast<std::size_t>(y) * w + x] = 0x222222;
                  plain.Write(x, y, 0x222222);
                }
            canvas.MarkChanged(left, top, right, bottom);
          }
        }
      }
      for (int y = 0; y < h; ++y) {
        const rt::RowSpan span = canvas.ChangedSpan(y);  // reads flush too
        for (int x = 0; x < w; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * w + x;
          ASSERT_EQ(a[i], b[i]) << "trial " << trial << " at " << x << "," << y;
          if (b[i] != before[i]) {
            bool recorded = y >= canvas.ChangedTop() && y < canvas.ChangedBottom() && x >= span.left && x < span.right;
            for (const rt::PixelRect& band : canvas.ChangedBands())
              recorded |= x >= band.left && x < band.right && y >= band.top && y < band.bottom;
            ASSERT_TRUE(recorded) << "trial " << trial << " at " << x << "," << y;
          }
        }
      }
      canvas.ClearChanged();
    }
  }
}

// A point drawn over a black run that is not yet written stays on top of
// it, and a later black line still erases it.
TEST(Canvas, APointOverAPendingBlackRunCanStillBeErased) {
  std::vector<std::uint32_t> pixels(4 * 3, 0);
  rt::Canvas canvas;
  canvas.Attach(pixels.data(), 4, 3, 4);
  canvas.SetColour(0);
  canvas.Line(1, 0, 1, 2);
  canvas.SetColour(0x0000FF);
  canvas.Point(1, 1);
  EXPECT_EQ(canvas.ColourAt(1, 1), 0x0000FFu);
  canvas.SetColour(0);
  canvas.Line(0, 1, 3, 1);
  EXPECT_EQ(canvas.ColourAt(1, 1), 0u);
}

}  // namespace
