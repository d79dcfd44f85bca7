// The canvas under the window's bitmap: rounding to pixels, and the record
// of changed pixels that decides what the window is sent.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "check.h"
#include "runtime/canvas.h"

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

}  // namespace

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

// Points and slanted lines record only the pixels they change; coloured
// horizontal and vertical runs record their whole clipped span (filling is
// cheaper than testing each pixel, and the window compares with what it
// shows); black runs record only the part of each row that held colour.
TEST(OnlyPixelsThatChangeAreRecorded) {
  std::vector<std::uint32_t> buffer(50 * 20, 0);
  rt::Canvas c;
  c.Attach(buffer.data(), 50, 20, 50);
  c.SetColour(0);
  c.Point(6, 6);  // black over black
  c.Line(0, 19, 3, 16);
  c.Line(-10, 3, 100, 3);
  c.Line(4, 18, 4, 50);
  CHECK_EQ(ChangedRows(c), std::vector<std::string>{});
  c.SetColour(0x0000FF);
  c.Point(5, 5);
  c.Point(9, 5);
  c.Line(-10, 7, 100, 7);  // clipped to the row
  c.Line(2, 10, 2, 11);
  c.Line(0, 19, 3, 16);    // slanted
  CHECK_EQ(ChangedRows(c), (std::vector<std::string>{"5:5-10", "7:0-50", "16:3-4", "17:2-3", "18:1-2", "19:0-1",
                                                     "band 2-3 10-12"}));
  c.ClearChanged();
  c.Point(5, 5);  // the same colour again
  c.Line(0, 19, 3, 16);
  CHECK_EQ(ChangedRows(c), std::vector<std::string>{});
  c.SetColour(0x00FF00);
  c.Line(10, 7, 12, 7);  // part of a row that holds another colour
  c.MarkChanged(-5, -5, 3, 2);  // text drawn past the canvas, clipped
  CHECK_EQ(ChangedRows(c), (std::vector<std::string>{"0:0-3", "1:0-3", "7:10-13"}));
  CHECK_EQ(c.ColourAt(11, 7), 0x00FF00u);
  CHECK_EQ(c.ColourAt(9, 7), 0x0000FFu);
  c.ClearChanged();
  c.SetColour(0);
  c.Line(-10, 5, 100, 5);  // over the two points of row 5
  c.Line(2, -10, 2, 100);  // over the text, the two runs and the slanted line
  CHECK_EQ(ChangedRows(c), (std::vector<std::string>{"0:2-3", "1:2-3", "5:5-10", "7:2-3", "10:2-3", "11:2-3", "17:2-3"}));
  CHECK_EQ(c.ColourAt(5, 5), 0u);
  CHECK_EQ(c.ColourAt(2, 17), 0u);
}

// A buffer that already holds a picture when the canvas takes it: black
// lines erase all of it.
TEST(ABlackLineErasesWhatTheBufferHeldBefore) {
  std::vector<std::uint32_t> buffer(8 * 3, 0);
  buffer[1 * 8 + 2] = 0x00FF00;
  buffer[1 * 8 + 6] = 0x0000FF;
  rt::Canvas c;
  c.Attach(buffer.data(), 8, 3, 8);
  c.SetColour(0);
  c.Line(0, 1, 7, 1);
  CHECK_EQ(ChangedRows(c), std::vector<std::string>{"1:2-7"});
  CHECK_EQ(buffer[1 * 8 + 2], 0u);
  CHECK_EQ(buffer[1 * 8 + 6], 0u);
}

TEST(AnEmptyCanvasTakesEverything) {
  rt::Canvas c;
  c.Attach(nullptr, 0, 0, 0);
  c.SetColour(0xFFFFFF);
  c.Point(0, 0);
  c.Line(-5, -5, 5, 5);
  c.Line(0, 0, 100, 0);
  c.Line(0, 0, 0, 100);
  c.MarkChanged(0, 0, 10, 10);
  CHECK_EQ(ChangedRows(c), std::vector<std::string>{});
  CHECK_EQ(c.ColourAt(0, 0), 0u);
}
