// The window's drawing surface: a 32-bit top-down DIB section the size of
// the client area that keeps what was drawn between passes. Points and
// lines go straight into its bits through rt::Canvas; text goes through GDI
// on a memory DC that holds the same bitmap.
//
// A copy of what the window shows is kept, so a pass that draws the same
// pixels again (a settled screen) costs no blit at all.
#pragma once

#include "runtime/win32/windows_api.h"

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/canvas.h"

namespace win32host {

class DibSurface {
 public:
  DibSurface();
  ~DibSurface();
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  // A new bitmap of the new size with the old content copied over; the rest
  // in the back colour. A 0 by 0 area (minimised) clips everything.
  void Resize(int width, int height, rt::Colour back);

  rt::Canvas& canvas() { return canvas_; }
  const rt::Canvas& canvas() const { return canvas_; }
  void DrawText(double x, double y, const std::string& text, rt::Colour colour);

  // Shows on the window what changed since it was last shown.
  void PresentChanges(HWND window);
  // WM_PAINT: shows the area from the bitmap.
  void Paint(HDC target, const RECT& area);

  // What the window shows (the last presented or painted pixels), for tests.
  rt::Colour ShownColourAt(int x, int y) const;

 private:
  bool drawable() const { return canvas_.width() > 0; }
  void Attached();  // the canvas on the bitmap, the shown copy reset
  void Release();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ originalBitmap_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ originalFont_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> shown_;
  rt::Canvas canvas_;
};

}  // namespace win32host
