#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "runtime/canvas.h"

#include "../shared/pixel_rounding_cases.h"

namespace {

// "y:left-right" for each row with a change, then "band left-right top-bottom"
// for each band of vertical runs.
std::vector<std::string> ChangedRows(const rt::Canvas& c) {
  std::vector<std::string> rows;
  for (int y = c.ChangedTop(); y < c.ChangedBottom(); ++y) {
    const rt::RowSpan s = c.ChangedSpan(y);
    if (!s.empty()) rows.push_back(std::to_string(y) + ":" + std::to_string(s.left) + "-" + std::to_string(s.right));
  }
  for (const rt::PixelRect& b : c.ChangedBands())
    rows.push_back("band " + std::to_string(b.left) + "-" + std::to_string(b.right) + " " + std::to_string(b.top) +
                   "-" + std::to_string(b.bottom));
  return rows;
}

// The Windows build checks the same table under Wine: its 32-bit code is
// what the program ships.
TEST(Canvas, CoordinatesRoundToTheNearestPixelHalvesUpward) {
  for (const test_cases::PixelRounding& c : test_cases::kPixelRoundings) {
    SCOPED_TRACE("v = " + std::to_string(c.v));
    long long p = 12345;
    EXPECT_EQ(rt::Canvas::ToPixel(c.v, &p), c.ok);
    if (c.ok) {
      EXPECT_EQ(p, c.pixel);
    }
  }
}

// Points and slanted lines record only the pixels they change; coloured
// horizontal and vertical runs record their whole clipped span (filling is
// cheaper than testing each pixel, and the window compares with what it
// shows); black runs record only the part of each row that held colour.
TEST(Canvas, OnlyPixelsThatChangeAreRecorded) {
  std::vector<std::uint32_t> buffer(50 * 20, 0);
  rt::Canvas c;
  c.Attach(buffer.data(), 50, 20, 50);
  c.SetColour(0);
  c.Point(6, 6);  // black over black
  c.Line(0, 19, 3, 16);
  c.Line(-10, 3, 100, 3);
  c.Line(4, 18, 4, 50);
  EXPECT_EQ(ChangedRows(c), std::vector<std::string>{});
  c.SetColour(0x0000FF);
  c.Point(5, 5);
  c.Point(9, 5);
  c.Line(-10, 7, 100, 7);  // clipped to the row
  c.Line(2, 10, 2, 11);
  c.Line(0, 19, 3, 16);  // slanted
  EXPECT_EQ(ChangedRows(c),
            (std::vector<std::string>{"5:5-10", "7:0-50", "16:3-4", "17:2-3", "18:1-2", "19:0-1", "band 2-3 10-12"}));
  c.ClearChanged();
  c.Point(5, 5);  // the same colour again
  c.Line(0, 19, 3, 16);
  EXPECT_EQ(ChangedRows(c), std::vector<std::string>{});
  c.SetColour(0x00FF00);
  c.Line(10, 7, 12, 7);         // part of a row that holds another colour
  c.MarkChanged(-5, -5, 3, 2);  // text drawn past the canvas, clipped
  EXPECT_EQ(ChangedRows(c), (std::vector<std::string>{"0:0-3", "1:0-3", "7:10-13"}));
  EXPECT_EQ(c.ColourAt(11, 7), 0x00FF00u);
  EXPECT_EQ(c.ColourAt(9, 7), 0x0000FFu);
  c.ClearChanged();
  c.SetColour(0);
  c.Line(-10, 5, 100, 5);  // over the two points of row 5
  c.Line(2, -10, 2, 100);  // over the text, the two runs and the slanted line
  EXPECT_EQ(ChangedRows(c),
            (std::vector<std::string>{"0:2-3", "1:2-3", "5:5-10", "7:2-3", "10:2-3", "11:2-3", "17:2-3"}));
  EXPECT_EQ(c.ColourAt(5, 5), 0u);
  EXPECT_EQ(c.ColourAt(2, 17), 0u);
}

// A buffer that already holds a picture when the canvas takes it: black
// lines erase all of it.
TEST(Canvas, ABlackLineErasesWhatTheBufferHeldBefore) {
  std::vector<std::uint32_t> buffer(8 * 3, 0);
  buffer[1 * 8 + 2] = 0x00FF00;
  buffer[1 * 8 + 6] = 0x0000FF;
  rt::Canvas c;
  c.Attach(buffer.data(), 8, 3, 8);
  c.SetColour(0);
  c.Line(0, 1, 7, 1);
  EXPECT_EQ(ChangedRows(c), std::vector<std::string>{"1:2-7"});
  EXPECT_EQ(buffer[1 * 8 + 2], 0u);
  EXPECT_EQ(buffer[1 * 8 + 6], 0u);
}

TEST(Canvas, AnEmptyCanvasTakesEverything) {
  rt::Canvas c;
  c.Attach(nullptr, 0, 0, 0);
  c.SetColour(0xFFFFFF);
  c.Point(0, 0);
  c.Line(-5, -5, 5, 5);
  c.Line(0, 0, 100, 0);
  c.Line(0, 0, 0, 100);
  c.MarkChanged(0, 0, 10, 10);
  EXPECT_EQ(ChangedRows(c), std::vector<std::string>{});
  EXPECT_EQ(c.ColourAt(0, 0), 0u);
}

// Drawing as plainly as it can be done: every pixel written when its
// operation comes, nothing remembered between operations.
class PlainCanvas {
 public:
  PlainCanvas(std::vector<std::uint32_t>& pixels, int width, int height)
      : pixels_(pixels), width_(width), height_(height) {}
  void SetColour(rt::Colour colour) { pixel_ = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF); }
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
