#include "runtime/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace rt {

void Canvas::Attach(std::uint32_t* pixels, int width, int height, int stride) {
  pixels_ = pixels;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  stride_ = stride;
  changed_.assign(static_cast<std::size_t>(height_), RowSpan());
  changedTop_ = changedBottom_ = 0;
  bands_.clear();
  deferred_.clear();  // a new buffer: what was pending belonged to the old one
  kept_.clear();
  deferredAt_.assign(static_cast<std::size_t>(width_), 0);
  colour_.assign(static_cast<std::size_t>(height_), RowSpan());
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* row = pixels_ + static_cast<std::size_t>(y) * stride_;
    int left = 0, right = width_;
    while (left < right && row[left] == 0) ++left;
    while (right > left && row[right - 1] == 0) --right;
    if (left < right) colour_[static_cast<std::size_t>(y)] = RowSpan{left, right};
  }
}

Colour Canvas::ColourAt(int x, int y) const {
  Flush();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * stride_ + x];
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

int Canvas::ChangedTop() const {
  Flush();
  return changedTop_;
}

int Canvas::ChangedBottom() const {
  Flush();
  return changedBottom_;
}

RowSpan Canvas::ChangedSpan(int y) const {
  Flush();
  if (y < changedTop_ || y >= changedBottom_) return RowSpan();
  return changed_[static_cast<std::size_t>(y)];
}

void Canvas::ClearChanged() {
  Flush();
  for (int y = changedTop_; y < changedBottom_; ++y) changed_[static_cast<std::size_t>(y)] = RowSpan();
  changedTop_ = changedBottom_ = 0;
  bands_.clear();
}

void Canvas::MarkChanged(int left, int top, int right, int bottom) {
  Flush();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  if (right <= left) return;
  for (int y = top; y < bottom; ++y) {
    MarkRow(y, left, right);
    AddColour(y, left, right);
  }
}

RowSpan Canvas::FillRow(int y, int left, int right, std::uint32_t pixel) const {
  std::uint32_t* row = pixels_ + static_cast<std::size_t>(y) * stride_;
  RowSpan& colour = colour_[static_cast<std::size_t>(y)];
  if (pixel != 0) {
    std::fill(row + left, row + right, pixel);
    AddColour(y, left, right);
    return RowSpan{left, right};
  }
  // Black over black changes nothing: only the part that may hold colour
  // is written, and what it leaves of the coloured span is kept.
  const int a = std::max(left, colour.left), b = std::min(right, colour.right);
  if (a >= b) return RowSpan();
  std::memset(row + a, 0, static_cast<std::size_t>(b - a) * sizeof(std::uint32_t));
  if (a == colour.left && b == colour.right)
    colour = RowSpan();
  else if (a == colour.left)
    colour.left = b;
  else if (b == colour.right)
    colour.right = a;
  return RowSpan{a, b};
}

void Canvas::HorizontalSpan(long long y, long long x1, long long x2) {
  Flush();
  if (y < 0 || y >= height_) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max<long long>(x1, 0);
  x2 = std::min<long long>(x2, width_ - 1);
  if (x1 > x2) return;
  // A run of one row is filled whole: far cheaper than testing each pixel,
  // and the host compares changed rows with what it shows anyway.
  const RowSpan written = FillRow(static_cast<int>(y), static_cast<int>(x1), static_cast<int>(x2) + 1, pixel_);
  if (!written.empty()) MarkRow(static_cast<int>(y), written.left, written.right);
}

void Canvas::VerticalSpan(long long x, long long y1, long long y2) {
  if (x < 0 || x >= width_) return;
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max<long long>(y1, 0);
  y2 = std::min<long long>(y2, height_ - 1);
  if (y1 > y2) return;
  Defer(static_cast<int>(x), static_cast<int>(y1), static_cast<int>(y2) + 1);
}

void Canvas::Defer(int x, int top, int bottom) {
  // A second run in a column waits for the first to be written: points may
  // lie over the first.
  if (deferredAt_[static_cast<std::size_t>(x)] != 0) Flush();
  deferred_.push_back(DeferredRun{x, top, bottom, pixel_});
  deferredAt_[static_cast<std::size_t>(x)] = static_cast<int>(deferred_.size());
}

void Canvas::Flush() const {
  if (deferred_.empty()) return;
  // What points drew over the runs is kept aside, the runs are written as
  // row spans of neighbouring columns, and the kept pixels go back on top.
  for (KeptPixel& k : kept_) k.value = pixels_[static_cast<std::size_t>(k.y) * stride_ + k.x];
  std::sort(deferred_.begin(), deferred_.end(), [](const DeferredRun& a, const DeferredRun& b) { return a.x < b.x; });
  for (std::size_t first = 0; first < deferred_.size();) {
    const DeferredRun& run = deferred_[first];
    std::size_t last = first + 1;
    while (last < deferred_.size() && deferred_[last].x == deferred_[last - 1].x + 1 &&
           deferred_[last].top == run.top && deferred_[last].bottom == run.bottom && deferred_[last].pixel == run.pixel)
      ++last;
    const int right = deferred_[last - 1].x + 1;
    for (int y = run.top; y < run.bottom; ++y) {
      const RowSpan written = FillRow(y, run.x, right, run.pixel);
      // Black writes only where there was colour: its changes go into the
      // rows' spans (those rows hold the pictures' points anyway).
      if (run.pixel == 0 && !written.empty()) MarkRow(y, written.left, written.right);
    }
    if (run.pixel != 0) MarkBand(run.x, right, run.top, run.bottom);
    first = last;
  }
  for (const KeptPixel& k : kept_) {
    pixels_[static_cast<std::size_t>(k.y) * stride_ + k.x] = k.value;
    if (k.value != 0) AddColour(k.y, k.x, k.x + 1);
  }
  for (const DeferredRun& run : deferred_) deferredAt_[static_cast<std::size_t>(run.x)] = 0;
  deferred_.clear();
  kept_.clear();
}

void Canvas::MarkBand(int left, int right, int top, int bottom) const {
  // A band that meets one already recorded over the same rows joins it; past
  // a handful, they all become one, which bounds the host's work.
  for (PixelRect& band : bands_)
    if (band.top == top && band.bottom == bottom && left <= band.right && right >= band.left) {
      band.left = std::min(band.left, left);
      band.right = std::max(band.right, right);
      return;
    }
  constexpr std::size_t kMostBands = 8;
  if (bands_.size() < kMostBands) {
    bands_.push_back(PixelRect{left, top, right, bottom});
    return;
  }
  PixelRect all{left, top, right, bottom};
  for (const PixelRect& band : bands_) {
    all.left = std::min(all.left, band.left);
    all.top = std::min(all.top, band.top);
    all.right = std::max(all.right, band.right);
    all.bottom = std::max(all.bottom, band.bottom);
  }
  bands_.assign(1, all);
}

void Canvas::Line(double x1, double y1, double x2, double y2) {
  long long ax, ay, bx, by;
  if (!ToPixel(x1, &ax) || !ToPixel(y1, &ay) || !ToPixel(x2, &bx) || !ToPixel(y2, &by)) return;
  if (width_ == 0 || height_ == 0) return;
  if (ay == by) return HorizontalSpan(ay, ax, bx);
  if (ax == bx) return VerticalSpan(ax, ay, by);
  Flush();
  // A slanted line: walk only the part whose major axis lies over the area.
  const long long dx = std::llabs(bx - ax), dy = std::llabs(by - ay);
  const long long sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  const bool xMajor = dx >= dy;
  const long long steps = xMajor ? dx : dy;
  long long from = 0, to = steps;
  {
    const long long start = xMajor ? ax : ay, step = xMajor ? sx : sy;
    const long long limit = (xMajor ? width_ : height_) - 1;
    // i such that 0 <= start + step*i <= limit
    long long lo = step > 0 ? -start : start - limit;
    long long hi = step > 0 ? limit - start : start;
    from = std::max(from, lo);
    to = std::min(to, hi);
    if (from > to) return;
  }
  for (long long i = from; i <= to; ++i) {
    const long long major = (xMajor ? ax : ay) + (xMajor ? sx : sy) * i;
    // The minor coordinate at step i, rounded to the nearest pixel.
    const long long num = (xMajor ? dy : dx) * i * 2 + steps;
    const long long minor = (xMajor ? ay : ax) + (xMajor ? sy : sx) * (num / (2 * steps));
    const long long px = xMajor ? major : minor, py = xMajor ? minor : major;
    if (px >= 0 && py >= 0 && px < width_ && py < height_)
      Put(static_cast<std::size_t>(py) * stride_ + px, static_cast<int>(px), static_cast<int>(py));
  }
}

}  // namespace rt
