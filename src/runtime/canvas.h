// A portable pixel canvas over a 32-bit buffer (0x00RRGGBB per pixel, rows
// top to bottom): points and lines in one colour, clipped to the buffer.
// The Win32 host points it at its DIB section, the test host at a vector.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/runtime.h"

namespace rt {

// Pixels [left, right) of one row; empty when right <= left.
struct RowSpan {
  int left = 0, right = 0;
  bool empty() const { return right <= left; }
};

class Canvas {
 public:
  // stride: pixels from one row to the next. A 0 by 0 buffer is allowed.
  void Attach(std::uint32_t* pixels, int width, int height, int stride);
  int width() const { return width_; }
  int height() const { return height_; }

  void SetColour(Colour colour);  // red in the low byte, as the program speaks
  std::uint32_t pixel_value() const { return pixel_; }

  void Point(double x, double y);
  void Line(double x1, double y1, double x2, double y2);  // end points included

  // The colour word (red low) at a pixel, for tests and screenshots.
  Colour ColourAt(int x, int y) const;

  // Fractional coordinates go to the nearest pixel, halves upward.
  static bool ToPixel(double v, long long* out);

  // The pixels whose value changed since ClearChanged, row by row, so a host
  // shows only those: a pass that draws the same picture again changes
  // nothing. Rows [ChangedTop(), ChangedBottom()) may hold spans.
  int ChangedTop() const { return changedTop_; }
  int ChangedBottom() const { return changedBottom_; }
  RowSpan ChangedSpan(int y) const;
  void ClearChanged();
  // What was drawn past the canvas (text through GDI) counts as changed.
  void MarkChanged(int left, int top, int right, int bottom);

 private:
  void Put(std::size_t index, int x, int y);
  void MarkRow(int y, int left, int right);
  void HorizontalSpan(long long y, long long x1, long long x2);
  void VerticalSpan(long long x, long long y1, long long y2);

  std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  std::uint32_t pixel_ = 0;
  std::vector<RowSpan> changed_;
  int changedTop_ = 0;
  int changedBottom_ = 0;
};

}  // namespace rt
