/*
 * Builds the test window with its controls and lets a program drive them through the rt
 * interfaces. A setter first asks Begin, which stops it on a closed window and lets the host fail
 * the call, and only then changes the ControlState and records an event; property reads go through
 * Read. BuildForm owns the states in the FormInstance and gives the controls references to them,
 * so both see the same values. Timers do not run by themselves: the caller passes clock values to
 * TimerDue and TimerFired.
 */
#include "runtime/testhost/fake_controls.h"

#include <algorithm>
#include <cstdio>

#include "runtime/testhost/error_text.h"

namespace testhost {

namespace {

// Form sizes are reported in twips while Drawing counts pixels: 800 pixels read as 12000.
constexpr double kTwipsPerPixel = 15.0;

// Masked to 24 bits, so the event text has six digits whatever the high byte holds: 255 gives
// "0000FF".
std::string Hex(rt::Colour c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
  return buf;
}

// Nine significant digits are enough to tell any two float values apart: 120 gives "120", while
// 0.1f gives "0.100000001".
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string Bit(bool on) { return on ? "1" : "0"; }

// Holds references only, so the host, the form and the state must outlive the control.
class ControlCore {
 public:
  ControlCore(ControlHost& host, FormInstance& form, ControlState& state) : host_(host), form_(form), state_(state) {}
  virtual ~ControlCore() = default;

 protected:
  // false once the window is closed: the call then changes nothing.
  bool Begin() const {
    // The order matters: a closed window answers before the host is asked, so no injected failure
    // can come from it. The host may throw, and since this happens before any change, a failed
    // call leaves the state and the event log as they were.
    if (!form_.open) return false;
    host_.BeforeControlCall(state_.name);
    return true;
  }
  // A property read: fails like a call, and answers the last value also
  // once the window is closed.
  template <class T>
  T Read(const T& value) const {
    Begin();
    return value;
  }
  void Note(const std::string& what) const { host_.Record(state_.name + "." + what); }
  // Called after the state holds the new value, so the old one is passed along to tell a real
  // change from a repeated setting.
  virtual void EnabledChanged(bool /*was*/) {}

  ControlHost& host_;
  FormInstance& form_;
  ControlState& state_;
};

// Puts the Enabled pair, which all the controls share, on top of any control interface. A control
// that needs nothing more, such as the button, just inherits it.
template <class Interface>
class Fake : public Interface, protected ControlCore {
 public:
  using ControlCore::ControlCore;

  void SetEnabled(bool on) override {
    if (!Begin()) return;
    const bool was = state_.enabled;
    state_.enabled = on;
    Note("Enabled=" + Bit(on));
    EnabledChanged(was);
  }
  bool Enabled() const override { return Read(state_.enabled); }
};

class FakeText : public Fake<rt::TextControl> {
 public:
  using Fake::Fake;
  void SetText(const std::string& text) override {
    if (!Begin()) return;
    state_.text = text;
    Note("Text=" + text);
  }
  void SetForeColour(rt::Colour colour) override {
    if (!Begin()) return;
    state_.foreColour = colour;
    Note("ForeColour=" + Hex(colour));
  }
};

class FakeListBox : public Fake<rt::ListBox> {
 public:
  using Fake::Fake;
  void AddItem(const std::string& text) override {
    if (!Begin()) return;
    state_.items.push_back(text);
    Note("AddItem " + text);
  }
  void Clear() override {
    if (!Begin()) return;
    state_.items.clear();
    // The selection goes with the entries, or it would point at one that is gone.
    state_.listIndex = -1;
    Note("Clear");
  }
  int ListCount() const override { return Read(static_cast<int>(state_.items.size())); }
  std::string Item(int index) const override {
    // A bad index raises only while the window is open. After closing, Begin gives false and the
    // same index is answered with an empty string.
    if (Begin() && (index < 0 || index >= static_cast<int>(state_.items.size()))) Raise(rt::kErrInvalidIndex);
    return index >= 0 && index < static_cast<int>(state_.items.size()) ? state_.items[index] : "";
  }
  int ListIndex() const override { return Read(state_.listIndex); }
  void SetListIndex(int index) override {
    if (!Begin()) return;
    const int count = static_cast<int>(state_.items.size());
    // Selecting the first entry of an empty list is taken and selects none.
    if (index < -1 || (index >= count && !(index == 0 && count == 0))) Raise(rt::kErrInvalidParameter);
    // With three entries -1 to 2 are accepted, and -1 selects none. On an empty list 0 is stored
    // as -1, yet the event still shows the requested "ListIndex=0".
    state_.listIndex = index < count ? index : -1;
    Note("ListIndex=" + std::to_string(index));
  }
  void SetForeColour(rt::Colour colour) override {
    if (!Begin()) return;
    state_.foreColour = colour;
    Note("ForeColour=" + Hex(colour));
  }
  float Left() const override { return Read(state_.left); }
  float Top() const override { return Read(state_.top); }
  float Width() const override { return Read(state_.width); }
  float Height() const override { return Read(state_.height); }
  void SetLeft(float left) override {
    if (!Begin()) return;
    state_.left = left;
    Note("Left=" + Num(left));
  }
  void SetTop(float top) override {
    if (!Begin()) return;
    state_.top = top;
    Note("Top=" + Num(top));
  }
  void SetVisible(bool visible) override {
    if (!Begin()) return;
    state_.visible = visible;
    Note("Visible=" + Bit(visible));
  }
  bool Visible() const override { return Read(state_.visible); }
};

class FakeButton : public Fake<rt::Button> {
 public:
  using Fake::Fake;
};

class FakeImage : public Fake<rt::Image> {
 public:
  using Fake::Fake;
};

}  // namespace

class FakeTimer : public Fake<rt::Timer> {
 public:
  FakeTimer(ControlHost& host, FormInstance& form, ControlState& state)
      : Fake(host, form, state), start_(host.ClockMs()) {}
  void SetInterval(int milliseconds) override {
    if (!Begin()) return;
    if (milliseconds < 0 || milliseconds > 65535) Raise(rt::kErrInvalidParameter);
    state_.interval = milliseconds;
    // Setting the interval starts a new period, even when the value is the one it had.
    start_ = host_.ClockMs();
    Note("Interval=" + std::to_string(milliseconds));
  }
  int Interval() const override { return Read(state_.interval); }

  bool Due(long long now) const {
    // With a start of 1000 and an interval of 250 the timer is due from 1250 on. An interval of 0
    // keeps it from ever being due.
    return form_.open && state_.enabled && state_.interval > 0 && now - start_ >= state_.interval;
  }
  // The next period counts from the time of firing, so missed periods are not made up: a 250 ms
  // timer due at 1250 but fired at 1700 is next due at 1950.
  void Fired(long long now) { start_ = now; }
  const std::string& name() const { return state_.name; }

 private:
  void EnabledChanged(bool was) override {
    // Only a change from off to on restarts the period; enabling a running timer again does not
    // delay it.
    if (!was && state_.enabled) start_ = host_.ClockMs();
  }
  long long start_;  // when the running period began
};

class FakeForm : public Fake<rt::Form> {
 public:
  FakeForm(ControlHost& host, FormInstance& form, ControlState& state, Drawing& drawing)
      : Fake(host, form, state), drawing_(drawing) {}

  // Worked out from the drawing at each call, so it follows a Resize.
  float Width() const override { return Read(static_cast<float>(drawing_.width * kTwipsPerPixel)); }
  float Height() const override { return Read(static_cast<float>(drawing_.height * kTwipsPerPixel)); }
  double UnitsPerPixelX() const override { return Read(kTwipsPerPixel); }
  double UnitsPerPixelY() const override { return Read(kTwipsPerPixel); }

  void SetVisible(bool visible) override {
    if (!Begin()) return;
    state_.visible = visible;
    Note("Visible=" + Bit(visible));
  }
  void SetWindowState(rt::WindowState windowState) override {
    if (!Begin()) return;
    if (windowState != rt::kWindowNormal && windowState != rt::kWindowMinimised && windowState != rt::kWindowMaximised)
      Raise(rt::kErrInvalidParameter);
    state_.windowState = windowState;
    Note("WindowState=" + std::to_string(windowState));
  }
  void SetIcon(const rt::IconRef& icon) override {
    if (!Begin()) return;
    icon_ = icon;
    state_.iconSize = icon ? icon->Width() : 0;
    Note("Icon=" + std::to_string(state_.iconSize));
  }
  void SetSmallIcon(const rt::IconRef& icon) override {
    if (!Begin()) return;
    smallIcon_ = icon;
    state_.smallIconSize = icon ? icon->Width() : 0;
    Note("SmallIcon=" + std::to_string(state_.smallIconSize));
  }
  void BringToFront() override {
    if (!Begin()) return;
    ++state_.broughtToFront;
    Note("BringToFront");
  }

  void SetDrawColour(rt::Colour colour) override {
    if (!Begin()) return;
    // Kept here as well as in the canvas, because DrawText stores it with each text and Resize has
    // to set it again.
    drawing_.colour = colour;
    drawing_.canvas.SetColour(colour);
  }
  void Point(double x, double y) override {
    if (!Begin()) return;
    ++drawing_.points;
    drawing_.canvas.Point(x, y);
  }
  void Line(double x1, double y1, double x2, double y2) override {
    if (!Begin()) return;
    ++drawing_.lines;
    drawing_.canvas.Line(x1, y1, x2, y2);
  }
  void DrawText(double x, double y, const std::string& text) override {
    if (!Begin()) return;
    // Text is kept as a list entry with the current colour and leaves the pixels alone. Like the
    // other drawing calls it records no event.
    drawing_.texts.push_back(TextDraw{x, y, text, drawing_.colour});
  }
  rt::Control* FindControl(const std::string& name) override {
    // Does not go through Begin, so it also works on a closed window and cannot be made to fail.
    // The name must match in case, the window itself is not in the map, and the form keeps
    // ownership of the result.
    auto it = form_.byName.find(name);
    return it == form_.byName.end() ? nullptr : it->second;
  }

 private:
  Drawing& drawing_;
  rt::IconRef icon_, smallIcon_;  // the window holds its icons
};

bool TimerDue(const FakeTimer& timer, long long nowMs) { return timer.Due(nowMs); }
void TimerFired(FakeTimer& timer, long long nowMs) { timer.Fired(nowMs); }
const std::string& TimerName(const FakeTimer& timer) { return timer.name(); }

// Negative sizes become 0. All pixels are reset, while the texts and the counters stay.
void Drawing::Resize(int w, int h) {
  width = std::max(0, w);
  height = std::max(0, h);
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
  // Must follow the assign, which may move the buffer and leave the canvas with a stale pointer.
  canvas.Attach(pixels.data(), width, height, width);
  canvas.SetColour(colour);
}

std::unique_ptr<FormInstance> BuildForm(const assets::FormDefinition& definition, const rt::Handlers& handlers,
                                        ControlHost& host, Drawing& drawing) {
  auto form = std::make_unique<FormInstance>();
  form->name = definition.form.name;
  form->handlers = handlers;

  // The definition gives every name once.
  auto stateFor = [&](const assets::ElementDefinition& e) -> ControlState& {
    // A std::map does not move its elements when others are added, so the references given to the
    // controls stay good while the form is being built and after.
    ControlState& s = form->states[e.name];
    s.name = e.name;
    s.kind = e.kind;
    s.enabled = e.Number("enabled", 1) != 0;
    s.visible = e.Number("visible", 1) != 0;
    s.text = e.Text("caption", e.Text("text"));
    s.foreColour = static_cast<rt::Colour>(e.Colour("fore", 0));
    s.left = static_cast<float>(e.Number("left"));
    s.top = static_cast<float>(e.Number("top"));
    s.width = static_cast<float>(e.Number("width"));
    s.height = static_cast<float>(e.Number("height"));
    return s;
  };
  auto keep = [&](const std::string& name, std::unique_ptr<rt::Control> c) {
    // The plain pointer is taken before the move empties c; controls owns the object and byName
    // only points to it.
    form->byName[name] = c.get();
    form->controls.push_back(std::move(c));
  };

  ControlState& fs = stateFor(definition.form);
  fs.visible = false;  // shown when the program says so
  auto window = std::make_unique<FakeForm>(host, *form, fs, drawing);
  form->window = window.get();
  // The window is owned like the other controls but skips keep, so FindControl does not find it by
  // name.
  form->controls.push_back(std::move(window));

  for (const assets::ElementDefinition& e : definition.controls) {
    ControlState& s = stateFor(e);
    if (e.kind == "listbox") {
      keep(e.name, std::make_unique<FakeListBox>(host, *form, s));
    } else if (e.kind == "label") {
      keep(e.name, std::make_unique<FakeText>(host, *form, s));
    } else if (e.kind == "button") {
      keep(e.name, std::make_unique<FakeButton>(host, *form, s));
    } else if (e.kind == "image") {
      keep(e.name, std::make_unique<FakeImage>(host, *form, s));
    } else if (e.kind == "timer") {
      // Written straight to the state, so the starting interval records no event and skips the
      // range check of SetInterval. The first period begins when the timer is constructed.
      s.interval = static_cast<int>(e.Number("interval"));
      auto timer = std::make_unique<FakeTimer>(host, *form, s);
      form->timers.push_back(timer.get());
      keep(e.name, std::move(timer));
    } else {
      // The exception also frees the half-built form with all controls made so far.
      Raise(rt::kErrInvalidData);
    }
  }
  return form;
}

}  // namespace testhost
