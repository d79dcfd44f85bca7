// Paces the showing of each pass to the display: the compositor's vsync
// where there is one (DwmFlush), otherwise the time left of a 1/60 s
// interval since the last showing, in a wait that still wakes for messages.
#pragma once

#include "runtime/win32/windows_api.h"

#include <functional>

namespace win32host {

class FramePacer {
 public:
  FramePacer();
  ~FramePacer();
  FramePacer(const FramePacer&) = delete;
  FramePacer& operator=(const FramePacer&) = delete;

  // Runs present at the right moment; pump handles messages that arrive
  // while waiting.
  void Pace(const std::function<void()>& present, const std::function<void()>& pump);

 private:
  bool Composed() const;
  long long Now() const;

  using IsCompositionEnabledFn = HRESULT(WINAPI*)(BOOL*);
  using FlushFn = HRESULT(WINAPI*)();
  HMODULE dwm_ = nullptr;
  IsCompositionEnabledFn isCompositionEnabled_ = nullptr;
  FlushFn flush_ = nullptr;
  long long frequency_ = 1;
  long long lastPresent_ = 0;
  bool timerPeriodSet_ = false;
};

}  // namespace win32host
