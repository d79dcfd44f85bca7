// The test host's window and controls: each keeps its state in a
// ControlState and records every change as an event; drawing goes to a real
// pixel canvas. Once the window is closed the controls stay valid and every
// call on them changes nothing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/form_definition.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"
#include "runtime/testhost/test_host.h"

namespace testhost {

// What the controls need of the host.
class ControlHost {
 public:
  virtual ~ControlHost() = default;
  virtual void BeforeControlCall(const std::string& control) = 0;  // raises injected failures
  virtual void Record(const std::string& event) = 0;
  virtual long long ClockMs() const = 0;
};

// The window's drawing area in pixels and what was drawn on it.
struct Drawing {
  Drawing() { Resize(800, 600); }
  void Resize(int width, int height);

  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  rt::Canvas canvas;
  rt::Colour colour = 0;
  std::vector<TextDraw> texts;
  long points = 0, lines = 0;
};

class FakeForm;
class FakeTimer;

// One created window. It outlives its closing, so the references that the
// program holds stay valid.
struct FormInstance {
  std::string name;
  bool open = true;
  std::map<std::string, ControlState> states;  // by control name
  std::vector<std::unique_ptr<rt::Control>> controls;
  std::vector<FakeTimer*> timers;
  rt::Handlers handlers;
  rt::Form* window = nullptr;
  std::map<std::string, rt::Control*> byName;  // the child controls
};

// Raises kErrInvalidData for a control of a kind the host does not make.
std::unique_ptr<FormInstance> BuildForm(const assets::FormDefinition& definition, const rt::Handlers& handlers,
                                        ControlHost& host, Drawing& drawing);

// The event yield's view of a timer: whether its period has run out.
bool TimerDue(const FakeTimer& timer, long long nowMs);
void TimerFired(FakeTimer& timer, long long nowMs);  // the next period starts now
const std::string& TimerName(const FakeTimer& timer);

}  // namespace testhost
