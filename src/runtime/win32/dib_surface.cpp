/*
 * Keeps the picture in a DIB section selected into a memory DC, so canvas code writing through
 * bits_ and GDI text through dc_ reach the same pixels. shown_ mirrors the window: PresentChanges
 * compares the changed parts with it and blits what differs, while Paint blits its area without
 * comparing and then updates the mirror. Because two writers share the bits, DrawText flushes the
 * canvas before GDI draws and flushes GDI before the bits are touched again. Resize replaces the
 * bitmap, and a detached canvas (width 0) turns drawing and showing into no-ops.
 */
#include "runtime/win32/dib_surface.h"

#include <algorithm>
#include <cstring>

#include "runtime/win32/ansi_text.h"

namespace win32host {

namespace {

// rt::Colour has red in the low byte, as SetTextColor expects, while a 32-bit DIB pixel has blue
// there. The outer bytes swap and the top byte is dropped: 0x112233 becomes 0x332211.
std::uint32_t PixelOf(rt::Colour colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

rt::Colour ColourOf(std::uint32_t pixel) { return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16); }

}  // namespace

DibSurface::DibSurface() {
  dc_ = CreateCompatibleDC(nullptr);
  font_ = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
  if (dc_ != nullptr) {
    // The DC's own bitmap is remembered because a bitmap must not be deleted while it is selected;
    // Release selects this one back first.
    originalBitmap_ = GetCurrentObject(dc_, OBJ_BITMAP);
    if (font_ != nullptr) originalFont_ = SelectObject(dc_, font_);
    // Text leaves the pixels between its strokes as they were, so the drawing under it stays
    // visible.
    SetBkMode(dc_, TRANSPARENT);
  }
}

DibSurface::~DibSurface() {
  // Must come before DeleteDC, since Release still selects into dc_.
  Release();
  if (dc_ != nullptr) {
    if (originalFont_ != nullptr) SelectObject(dc_, originalFont_);
    DeleteDC(dc_);
  }
  if (font_ != nullptr) DeleteObject(font_);
}

void DibSurface::Release() {
  if (bitmap_ != nullptr) {
    SelectObject(dc_, originalBitmap_);
    DeleteObject(bitmap_);
  }
  bitmap_ = nullptr;
  bits_ = nullptr;
  // With both sizes 0, ShownColourAt answers 0 before it would index the emptied shown_.
  width_ = height_ = 0;
  shown_.clear();
  canvas_.Attach(nullptr, 0, 0, 0);
}

void DibSurface::Resize(int width, int height, rt::Colour back) {
  if (width <= 0 || height <= 0) {
    // Minimised: nothing is drawn or shown, and the bitmap keeps what it
    // holds for when the window comes back.
    canvas_.Attach(nullptr, 0, 0, 0);
    return;
  }
  // Coming back from minimised at the old size lands here: the bitmap is still there and only the
  // canvas was detached, so attaching it again is enough.
  if (bits_ != nullptr && width == width_ && height == height_) {
    if (!drawable()) Attached();
    return;
  }
  HBITMAP bitmap = nullptr;
  void* p = nullptr;
  if (dc_ != nullptr) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &p, nullptr, 0);
  }
  auto* bits = static_cast<std::uint32_t*>(p);
  if (bitmap == nullptr || bits == nullptr) {
    // Out of memory: nothing to draw on until the next size.
    if (bitmap != nullptr) DeleteObject(bitmap);
    // This drops the old bitmap and its content as well.
    Release();
    return;
  }
  // GDI may batch its calls; they must reach the old bitmap before its bits are read.
  GdiFlush();
  canvas_.Flush();  // the old picture whole, before it is copied over
  std::fill(bits, bits + static_cast<std::size_t>(width) * height, PixelOf(back));
  // Only the overlap is carried over: going from 800x600 to 640x700 keeps 640x600, and the lowest
  // 100 rows stay in the back colour. On the first size width_ and height_ are 0, so nothing is
  // copied.
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  for (int y = 0; y < keepH && bits_ != nullptr; ++y)
    std::memcpy(bits + static_cast<std::size_t>(y) * width, bits_ + static_cast<std::size_t>(y) * width_,
                static_cast<std::size_t>(keepW) * sizeof(std::uint32_t));
  // bits_ belongs to the old bitmap and goes with it, so this has to follow the copy loop.
  if (bitmap_ != nullptr) {
    SelectObject(dc_, originalBitmap_);
    DeleteObject(bitmap_);
  }
  SelectObject(dc_, bitmap);
  bitmap_ = bitmap;
  bits_ = bits;
  width_ = width;
  height_ = height;
  Attached();
}

// Makes shown_ exactly as large as the bitmap, so one index (y * width_ + x) fits both.
void DibSurface::Attached() {
  canvas_.Attach(bits_, width_, height_, width_);
  // The window repaints all of itself after a size change (WM_PAINT),
  // which brings the shown copy up to date.
  shown_.assign(bits_, bits_ + static_cast<std::size_t>(width_) * height_);
}

void DibSurface::DrawText(double x, double y, const std::string& text, rt::Colour colour) {
  long long px, py;
  if (!drawable() || text.empty() || !rt::Canvas::ToPixel(x, &px) || !rt::Canvas::ToPixel(y, &py)) return;
  // Keeps the casts to int and the sums with the text extent below well within range.
  if (px < -100000 || py < -100000 || px > 100000 || py > 100000) return;
  const std::wstring wide = WideFromAnsi(text);
  canvas_.Flush();  // what was drawn before the text lies under it
  SetTextColor(dc_, colour & 0xFFFFFF);
  TextOutW(dc_, static_cast<int>(px), static_cast<int>(py), wide.c_str(), static_cast<int>(wide.size()));
  SIZE extent = {};
  GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &extent);
  GdiFlush();  // the bits are read and written directly after this
  // Overhangs of italic or bold glyphs: a little margin all round.
  canvas_.MarkChanged(static_cast<int>(px) - 2, static_cast<int>(py) - 2, static_cast<int>(px) + extent.cx + 4,
                      static_cast<int>(py) + extent.cy + 2);
}

void DibSurface::PresentChanges(HWND window) {
  if (!drawable()) return;
  const std::vector<rt::PixelRect>& bands = canvas_.ChangedBands();
  const int top = canvas_.ChangedTop(), bottom = canvas_.ChangedBottom();
  if (top >= bottom && bands.empty()) return;
  HDC target = nullptr;
  // Rows that really differ from what is shown, gathered into blocks of
  // neighbouring rows: one blit per block.
  RECT block = {0, 0, 0, 0};
  // Blits the gathered block, if there is one, and empties it. The window DC is fetched at the
  // first blit, so a pass without differences never asks for it.
  auto flush = [&] {
    if (block.right <= block.left) return;
    if (target == nullptr) target = GetDC(window);
    if (target != nullptr)
      BitBlt(target, block.left, block.top, block.right - block.left, block.bottom - block.top, dc_, block.left,
             block.top, SRCCOPY);
    block = RECT{0, 0, 0, 0};
  };
  // Compares columns [a, b) of row y with shown_ and trims equal pixels off both ends: if 10 to 50
  // is marked but only 20 to 29 differ, a becomes 20 and b 30. A row without differences ends the
  // block, which keeps blocks to adjoining rows.
  auto show = [&](int y, int a, int b) {
    const std::uint32_t* now = bits_ + static_cast<std::size_t>(y) * width_;
    std::uint32_t* shown = shown_.data() + static_cast<std::size_t>(y) * width_;
    // Most changed spans of a settled screen hold what is shown already.
    if (a >= b || std::memcmp(now + a, shown + a, static_cast<std::size_t>(b - a) * sizeof(std::uint32_t)) == 0) {
      flush();
      return;
    }
    while (a < b && now[a] == shown[a]) ++a;
    while (b > a && now[b - 1] == shown[b - 1]) --b;
    if (a == b) {
      flush();
      return;
    }
    std::memcpy(shown + a, now + a, static_cast<std::size_t>(b - a) * sizeof(std::uint32_t));
    if (block.right <= block.left) {
      block = RECT{a, y, b, y + 1};
    } else {
      // The block grows to cover both spans: row 5 with [10, 20) and row 6 with [30, 40) become
      // one blit of columns 10 to 40.
      block.left = std::min<LONG>(block.left, a);
      block.right = std::max<LONG>(block.right, b);
      block.bottom = y + 1;
    }
  };
  for (int y = top; y < bottom; ++y) {
    const rt::RowSpan span = canvas_.ChangedSpan(y);
    if (span.empty()) {
      flush();
      continue;
    }
    show(y, span.left, span.right);
  }
  // The bands start again at rows of their own, so the last block must not run on into them.
  flush();
  for (const rt::PixelRect& band : bands) {
    for (int y = band.top; y < band.bottom; ++y) show(y, band.left, band.right);
    flush();
  }
  // Only now, because bands refers to the canvas's own list and the loops above still read it.
  canvas_.ClearChanged();
  if (target != nullptr) ReleaseDC(window, target);
}

void DibSurface::Paint(HDC target, const RECT& area) {
  // The area is cut to the bitmap, because the row copies below index both buffers with these
  // bounds.
  const int left = std::max<int>(area.left, 0), top = std::max<int>(area.top, 0);
  const int right = std::min<int>(area.right, width_), bottom = std::min<int>(area.bottom, height_);
  if (!drawable() || left >= right || top >= bottom) return;
  canvas_.Flush();
  BitBlt(target, left, top, right - left, bottom - top, dc_, left, top, SRCCOPY);
  // Without this copy the next PresentChanges would compare against pixels the window no longer
  // shows.
  for (int y = top; y < bottom; ++y)
    std::memcpy(shown_.data() + static_cast<std::size_t>(y) * width_ + left,
                bits_ + static_cast<std::size_t>(y) * width_ + left,
                static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
}

rt::Colour DibSurface::ShownColourAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return ColourOf(shown_[static_cast<std::size_t>(y) * width_ + x]);
}

}  // namespace win32host
