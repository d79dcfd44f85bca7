// A portable pixel canvas over a 32-bit buffer (0x00RRGGBB per pixel, rows
// top to bottom): points and lines in one colour, clipped to the buffer.
// The Win32 host points it at its DIB section, the test host at a vector.
//
// The canvas knows, for each row, a span outside which every pixel is black
// (0). Black runs (the program's erase lines) then write only the part of a
// row that can hold colour: a full-width erase line over a row that shows a
// 312-pixel picture writes 312 pixels. What is written past the canvas must
// therefore be announced with MarkChanged.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/runtime.h"

namespace rt {

// Pixels [left, right) x [top, bottom).
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Pixels [left, right) of one row; empty when right <= left.
struct RowSpan {
  int left = 0, right = 0;
  bool empty() const { return right <= left; }
};

class Canvas {
 public:
  // stride: pixels from one row to the next. A 0 by 0 buffer is allowed.
  // The buffer is read once to learn where it holds colour.
  void Attach(std::uint32_t* pixels, int width, int height, int stride);
  int width() const { return width_; }
  int height() const { return height_; }

  // Red in the low byte, as the program speaks; the buffer holds it high.
  void SetColour(Colour colour) { pixel_ = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF); }
  std::uint32_t pixel_value() const { return pixel_; }

  void Point(double x, double y) {
    // The same rounding as ToPixel, clipped before the conversion: a point
    // lands in the area exactly when 0 <= v + 0.5 < size (NaN fails both),
    // and a value known not to be negative truncates to its floor.
    const double hx = x + 0.5, hy = y + 0.5;
    if (!(hx >= 0 && hx < width_ && hy >= 0 && hy < height_)) return;
    const int px = static_cast<int>(hx), py = static_cast<int>(hy);
    if (!deferred_.empty()) KeepOverDeferred(px, py);
    Put(static_cast<std::size_t>(py) * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(px), px, py);
  }
  void Line(double x1, double y1, double x2, double y2);  // end points included

  // The colour word (red low) at a pixel, for tests and screenshots.
  Colour ColourAt(int x, int y) const;

  // Vertical runs are written later, all together and row by row: one run
  // of a tall buffer touches a new memory page in every row. Whoever reads or
  // writes the buffer past the canvas (GDI text, a blit) calls Flush first;
  // the canvas's own reads do so themselves.
  void Flush() const;

  // Fractional coordinates go to the nearest pixel, halves upward. Coordinates
  // beyond +-1e9 (and NaN) are far outside any area: refused, which keeps
  // the integer arithmetic of the line walk safe.
  static bool ToPixel(double v, int* out) {
    // Two comparisons, not std::fabs: MinGW's 32-bit fabs is x87 code.
    if (!(v < 1e9 && v > -1e9)) return false;
    // floor(v + 0.5) by a conversion that truncates: std::floor is a slow
    // library call on 32-bit x86.
    const double h = v + 0.5;
    int i = static_cast<int>(h);
    if (static_cast<double>(i) > h) --i;
    *out = i;
    return true;
  }
  static bool ToPixel(double v, long long* out) {
    int i;
    if (!ToPixel(v, &i)) return false;
    *out = i;
    return true;
  }

  // The pixels whose value changed since ClearChanged, row by row, so a host
  // shows only those: a pass that draws the same picture again changes
  // nothing. Rows [ChangedTop(), ChangedBottom()) may hold spans.
  int ChangedTop() const;
  int ChangedBottom() const;
  // Coloured vertical runs are not in the rows' spans: they come as a few
  // bands of neighbouring columns, so a full-height line far from the
  // pictures does not widen every row's span. Black ones write, and record,
  // only the rows that held colour where they pass.
  const std::vector<PixelRect>& ChangedBands() const {
    Flush();
    return bands_;
  }
  RowSpan ChangedSpan(int y) const;
  void ClearChanged();
  // What was drawn past the canvas (text through GDI) counts as changed and
  // as holding colour.
  void MarkChanged(int left, int top, int right, int bottom);

 private:
  // Writes one pixel; only a change is marked.
  void Put(std::size_t index, int x, int y) {
    std::uint32_t& p = pixels_[index];
    if (p == pixel_) return;
    p = pixel_;
    if (pixel_ != 0) AddColour(y, x, x + 1);
    MarkRow(y, x, x + 1);
  }
  // Pixels [left, right) of row y may now hold colour.
  void AddColour(int y, int left, int right) const {
    RowSpan& s = colour_[static_cast<std::size_t>(y)];
    if (s.empty()) {
      s.left = left;
      s.right = right;
      return;
    }
    if (left < s.left) s.left = left;
    if (right > s.right) s.right = right;
  }
  // Writes pixels [left, right) of row y, all in one value, black only over
  // what may hold colour; gives back the pixels written, for the caller to
  // mark.
  RowSpan FillRow(int y, int left, int right, std::uint32_t pixel) const;
  void MarkRow(int y, int left, int right) const {
    RowSpan& s = changed_[static_cast<std::size_t>(y)];
    // Most points land in a row that their erase line has just marked whole;
    // a marked row always lies within [changedTop_, changedBottom_).
    if (left >= s.left && right <= s.right) return;
    if (s.empty()) {
      s.left = left;
      s.right = right;
    } else {
      s.left = std::min(s.left, left);
      s.right = std::max(s.right, right);
    }
    if (changedTop_ == changedBottom_) {
      changedTop_ = y;
      changedBottom_ = y + 1;
    } else {
      changedTop_ = std::min(changedTop_, y);
      changedBottom_ = std::max(changedBottom_, y + 1);
    }
  }
  void HorizontalSpan(long long y, long long x1, long long x2);
  void VerticalSpan(long long x, long long y1, long long y2);

  std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  std::uint32_t pixel_ = 0;
  mutable std::vector<RowSpan> changed_;
  mutable std::vector<RowSpan> colour_;  // per row: outside it, every pixel is black
  mutable int changedTop_ = 0;
  mutable int changedBottom_ = 0;
  mutable std::vector<PixelRect> bands_;

  // A vertical run not yet written.
  struct DeferredRun {
    int x, top, bottom;  // rows [top, bottom)
    std::uint32_t pixel;
  };
  // A point drawn over a pending run stays as drawn: its pixel is noted.
  void KeepOverDeferred(int x, int y) {
    const int k = deferredAt_[static_cast<std::size_t>(x)];
    if (k == 0) return;
    const DeferredRun& run = deferred_[static_cast<std::size_t>(k - 1)];
    if (y >= run.top && y < run.bottom) kept_.push_back(KeptPixel{x, y, 0});
  }
  void Defer(int x, int top, int bottom);
  void MarkBand(int left, int right, int top, int bottom) const;
  mutable std::vector<DeferredRun> deferred_;
  struct KeptPixel {
    int x, y;
    std::uint32_t value;  // taken just before the runs are written
  };
  mutable std::vector<KeptPixel> kept_;  // pixels drawn over runs
  mutable std::vector<int> deferredAt_;  // per column: index + 1 in deferred_, 0 for none
};

}  // namespace rt
