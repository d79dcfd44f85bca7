// The program's window: created from its stored definition with its child
// controls, one window procedure, the drawing surface, and the mouse as the
// window's own messages report it.
#pragma once

#include "runtime/win32/windows_api.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/form_definition.h"
#include "runtime/runtime.h"
#include "runtime/win32/controls.h"
#include "runtime/win32/dib_surface.h"

namespace win32host {

class EventQueue;

class FormWindow : public rt::Form {
 public:
  // Created hidden; handlers are bound by "<control>_<event>".
  FormWindow(const assets::FormDefinition& definition, const rt::Handlers& handlers, EventQueue& events);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  bool alive() const { return hwnd_ != nullptr; }
  HWND window() const { return hwnd_; }

  // rt::Form
  void SetEnabled(bool on) override;
  bool Enabled() const override { return enabled_; }
  float Width() const override { return static_cast<float>(clientWidth_ * kTwipsPerPixel); }
  float Height() const override { return static_cast<float>(clientHeight_ * kTwipsPerPixel); }
  double UnitsPerPixelX() const override { return kTwipsPerPixel; }
  double UnitsPerPixelY() const override { return kTwipsPerPixel; }
  void SetVisible(bool visible) override;
  void SetWindowState(rt::WindowState state) override;
  void SetIcon(const rt::IconRef& icon) override;
  void SetSmallIcon(const rt::IconRef& icon) override;
  void BringToFront() override;
  void SetDrawColour(rt::Colour colour) override;
  void Point(double x, double y) override;
  void Line(double x1, double y1, double x2, double y2) override;
  void DrawText(double x, double y, const std::string& text) override;
  rt::Control* FindControl(const std::string& name) override;

  // The buttons down now, and a press that was let go before anyone asked
  // (a quick click between two yields still counts once).
  int TakeMouseButtons();
  double MouseX() const { return mouseX_; }
  double MouseY() const { return mouseY_; }

  void PresentChanges();

  // For the host's own tests.
  rt::Colour PixelAt(int x, int y) const { return surface_.canvas().ColourAt(x, y); }
  rt::Colour ShownPixelAt(int x, int y) const { return surface_.ShownColourAt(x, y); }
  HWND ControlWindow(const std::string& name) const;

 private:
  static constexpr double kTwipsPerPixel = 15.0;
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(const assets::FormDefinition& definition);
  FormChild* ChildOf(HWND window) const;
  std::function<void()> Call(const std::string& handler);  // runs it, if the program has it
  void Mouse(UINT message, WPARAM wParam, LPARAM lParam);
  void ShowIcon(WPARAM which, const rt::IconRef& icon, rt::IconRef* held);  // ICON_BIG or ICON_SMALL
  void Destroyed();

  HWND hwnd_ = nullptr;
  EventQueue& events_;
  rt::Handlers handlers_;
  DibSurface surface_;
  rt::Colour back_ = 0;
  rt::Colour drawColour_ = 0;
  std::vector<std::unique_ptr<FormChild>> children_;
  std::map<std::string, FormChild*> childByName_;
  std::map<std::string, rt::Control*> controlByName_;  // the same children, as the program sees them
  std::vector<TimerControl*> timers_;
  rt::IconRef icon_, smallIcon_;  // the window holds the icons it shows
  bool enabled_ = true;
  bool visible_ = false;
  rt::WindowState windowState_ = rt::kWindowNormal;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int buttons_ = 0;
  int pressed_ = 0;
  double mouseX_ = 0;
  double mouseY_ = 0;
};

}  // namespace win32host
