// Window surfaces for the benchmarks of the drawn pass, and the settled
// front screen they time: the drawing calls go straight to the canvas over a
// plain buffer, as they do into the Win32 host's DIB section, without the
// test host's bookkeeping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/canvas.h"
#include "screen/front_screen.h"
#include "screen/pictures.h"
#include "state/program.h"

namespace bench {

// A window with nothing but its size and the drawing calls: a pass uses no
// more of rt::Form.
class PassForm : public rt::Form {
 public:
  PassForm(int width, int height) : width_(width), height_(height) {}
  void SetEnabled(bool) override {}
  bool Enabled() const override { return true; }
  float Width() const override { return static_cast<float>(width_ * 15); }
  float Height() const override { return static_cast<float>(height_ * 15); }
  double UnitsPerPixelX() const override { return 15; }
  double UnitsPerPixelY() const override { return 15; }
  void SetVisible(bool) override {}
  void SetWindowState(rt::WindowState) override {}
  void SetIcon(const rt::IconRef&) override {}
  void SetSmallIcon(const rt::IconRef&) override {}
  void BringToFront() override {}
  void DrawText(double, double, const std::string&) override {}
  rt::Control* FindControl(const std::string&) override { return nullptr; }

 private:
  int width_, height_;
};

// The drawing calls passed on to a canvas, as a host's window does. The
// canvas belongs to whoever derives, and must be made before this is.
class CanvasDrawForm : public PassForm {
 public:
  CanvasDrawForm(rt::Canvas& canvas, int width, int height) : PassForm(width, height), canvas_(canvas) {}
  void SetDrawColour(rt::Colour colour) override { canvas_.SetColour(colour); }
  void Point(double x, double y) override { canvas_.Point(x, y); }
  void Line(double x1, double y1, double x2, double y2) override { canvas_.Line(x1, y1, x2, y2); }

 private:
  rt::Canvas& canvas_;
};

// A plain buffer and its canvas, made before the form that draws into them.
struct CanvasBuffer {
  CanvasBuffer(int width, int height) : pixels(static_cast<std::size_t>(width) * height) {
    canvas.Attach(pixels.data(), width, height, width);
  }
  std::vector<std::uint32_t> pixels;
  rt::Canvas canvas;
};

class CanvasForm : private CanvasBuffer, public CanvasDrawForm {
 public:
  CanvasForm(int width, int height) : CanvasBuffer(width, height), CanvasDrawForm(canvas, width, height) {}
};

// What a benchmark times: the picture steps of one pass that draws.
inline void DrawnPass(glimmerfen::Program& p) {
  glimmerfen::MovePictureHeads(p);
  glimmerfen::DrawPixelPictures(p);
  glimmerfen::UpdateSlideVelocities(p);
}

// The front screen settled on p's window: both pictures at their places in
// view, every ripple run out, the fade held at level. The pictures must be
// loaded.
inline void SettleScreen(glimmerfen::Program& p, double level) {
  glimmerfen::MeasureView(p);
  glimmerfen::SetUpPictureAnimation(p);
  p.TitlePicture.targetX = p.ViewWidth / 2.0 - 156;
  p.TitlePicture.targetY = p.ViewHeight / 2.0 - 64;
  p.StartPicture.targetX = p.ViewWidth - 128;
  p.StartPicture.targetY = p.ViewHeight - 96;
  p.pictureFade = {level, 0.0};
  for (int i = 0; i < 1000; ++i) DrawnPass(p);
}

}  // namespace bench
