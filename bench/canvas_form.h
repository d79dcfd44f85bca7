// A window surface for benchmarks: the drawing calls go straight to the
// canvas over a plain buffer, as they do into the Win32 host's DIB section,
// without the test host's bookkeeping.
#pragma once

#include <vector>

#include "runtime/canvas.h"

namespace bench {

class CanvasForm : public rt::Form {
 public:
  CanvasForm(int width, int height) : pixels_(static_cast<std::size_t>(width) * height) {
    canvas_.Attach(pixels_.data(), width, height, width);
  }
  void SetEnabled(bool) override {}
  bool Enabled() const override { return true; }
  float Width() const override { return static_cast<float>(canvas_.width() * 15); }
  float Height() const override { return static_cast<float>(canvas_.height() * 15); }
  double UnitsPerPixelX() const override { return 15; }
  double UnitsPerPixelY() const override { return 15; }
  void SetVisible(bool) override {}
  void SetWindowState(int) override {}
  void SetIcon(const rt::IconRef&) override {}
  void SetSmallIcon(const rt::IconRef&) override {}
  void BringToFront() override {}
  void SetDrawColour(rt::Colour colour) override { canvas_.SetColour(colour); }
  void Point(double x, double y) override { canvas_.Point(x, y); }
  void Line(double x1, double y1, double x2, double y2) override { canvas_.Line(x1, y1, x2, y2); }
  void DrawText(double, double, const std::string&) override {}

 private:
  std::vector<std::uint32_t> pixels_;
  rt::Canvas canvas_;
};

}  // namespace bench
