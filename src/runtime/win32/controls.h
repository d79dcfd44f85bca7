// The window's child controls. Each keeps its own values, so after the
// window is gone its calls change nothing and its getters give the last
// values.
#pragma once

#include "runtime/win32/windows_api.h"

#include <functional>
#include <string>
#include <vector>

#include "assets/form_definition.h"
#include "runtime/runtime.h"

namespace win32host {

class EventQueue;

// What the window needs of a child control.
class FormChild {
 public:
  virtual ~FormChild();
  FormChild(const FormChild&) = delete;
  FormChild& operator=(const FormChild&) = delete;
  HWND window() const { return hwnd_; }
  // WM_CTLCOLOR*: sets the colours on dc and gives the background brush;
  // nullptr leaves the default.
  virtual HBRUSH Colours(HDC dc);
  // The window is being destroyed: keep the last values, act no more.
  virtual void Detach() { hwnd_ = nullptr; }

  // The program's handler for the control's event ("<control>_Click",
  // "<timer>_Timer"), empty when it has none.
  std::string handler;

 protected:
  FormChild(const assets::ElementDefinition& def, rt::Colour fore, rt::Colour back);
  void SetOn(bool on);
  void SetFore(rt::Colour colour);  // the text colour; a change repaints
  HWND hwnd_ = nullptr;
  bool enabled_ = true;
  rt::Colour fore_;
  rt::Colour back_;
  HBRUSH brush_ = nullptr;
};

// A label (multi-line) or a one-line text control; both are STATIC.
class TextLabel : public rt::TextControl, public FormChild {
 public:
  TextLabel(HWND parent, int id, const assets::ElementDefinition& def, bool clickable);
  void SetEnabled(bool on) override { SetOn(on); }
  bool Enabled() const override { return enabled_; }
  void SetText(const std::string& text) override;
  void SetForeColour(rt::Colour colour) override { SetFore(colour); }

 private:
  std::string text_;
};

class ListBoxControl : public rt::ListBox, public FormChild {
 public:
  ListBoxControl(HWND parent, int id, const assets::ElementDefinition& def);
  void SetEnabled(bool on) override { SetOn(on); }
  bool Enabled() const override { return enabled_; }
  void Detach() override;

  void AddItem(const std::string& text) override;
  void Clear() override;
  int ListCount() const override { return static_cast<int>(items_.size()); }
  std::string Item(int index) const override;
  int ListIndex() const override;
  void SetListIndex(int index) override;
  void SetForeColour(rt::Colour colour) override { SetFore(colour); }
  float Left() const override { return left_; }
  float Top() const override { return top_; }
  float Width() const override { return width_; }
  float Height() const override { return height_; }
  void SetLeft(float left) override;
  void SetTop(float top) override;
  void SetVisible(bool visible) override;
  bool Visible() const override { return visible_; }

 private:
  void Place();
  // The entries as added: Item gives back exactly those bytes (the chosen
  // player's folder name), with no round trip through the UTF-16 shown.
  std::vector<std::string> items_;
  mutable int listIndex_ = -1;
  float left_, top_, width_, height_;
  long placedLeft_, placedTop_;
  bool visible_;
};

class ButtonControl : public rt::Button, public FormChild {
 public:
  ButtonControl(HWND parent, int id, const assets::ElementDefinition& def);
  void SetEnabled(bool on) override { SetOn(on); }
  bool Enabled() const override { return enabled_; }
};

class ImageControl : public rt::Image, public FormChild {
 public:
  ImageControl(HWND parent, int id, const assets::ElementDefinition& def);
  ~ImageControl() override;
  void SetEnabled(bool on) override { SetOn(on); }
  bool Enabled() const override { return enabled_; }

 private:
  HBITMAP bitmap_ = nullptr;
};

// A timer on the window: ticks are queued and run at the next yield.
class TimerControl : public rt::Timer, public FormChild {
 public:
  TimerControl(HWND parent, UINT_PTR id, const assets::ElementDefinition& def, EventQueue& events);
  void SetEnabled(bool on) override;
  bool Enabled() const override { return enabled_; }
  void SetInterval(int milliseconds) override;
  int Interval() const override { return interval_; }
  void Detach() override;

  UINT_PTR id() const { return id_; }
  void Tick(std::function<void()> handler);  // WM_TIMER

 private:
  void Arm();
  UINT_PTR id_;
  int interval_;
  EventQueue& events_;
};

}  // namespace win32host
