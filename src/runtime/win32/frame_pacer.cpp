#include "runtime/win32/frame_pacer.h"

#include <string>

namespace win32host {

namespace {
constexpr double kInterval = 1.0 / 60.0;
}

FramePacer::FramePacer() {
  // Loaded by hand: a system without it (or without one of the two
  // functions) still runs, with the fallback wait.
  char system[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryA(system, MAX_PATH);
  if (n > 0 && n < MAX_PATH) dwm_ = LoadLibraryA((std::string(system, n) + "\\dwmapi.dll").c_str());
  if (dwm_ != nullptr) {
    isCompositionEnabled_ = reinterpret_cast<IsCompositionEnabledFn>(
        reinterpret_cast<void*>(GetProcAddress(dwm_, "DwmIsCompositionEnabled")));
    flush_ = reinterpret_cast<FlushFn>(reinterpret_cast<void*>(GetProcAddress(dwm_, "DwmFlush")));
  }
  LARGE_INTEGER f;
  if (QueryPerformanceFrequency(&f) && f.QuadPart > 0) frequency_ = f.QuadPart;
  // Millisecond waits need a millisecond timer; the default tick is 15.6 ms.
  timerPeriodSet_ = timeBeginPeriod(1) == TIMERR_NOERROR;
}

FramePacer::~FramePacer() {
  if (timerPeriodSet_) timeEndPeriod(1);
  if (dwm_ != nullptr) FreeLibrary(dwm_);
}

bool FramePacer::Composed() const {
  BOOL on = FALSE;
  return isCompositionEnabled_ != nullptr && flush_ != nullptr && SUCCEEDED(isCompositionEnabled_(&on)) && on;
}

long long FramePacer::Now() const {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

void FramePacer::Pace(const std::function<void()>& present, const std::function<void()>& pump) {
  if (Composed()) {
    present();
    flush_();
    lastPresent_ = Now();
    return;
  }
  const long long interval = static_cast<long long>(kInterval * static_cast<double>(frequency_));
  for (;;) {
    const long long left = lastPresent_ + interval - Now();
    const DWORD ms = left > 0 ? static_cast<DWORD>(left * 1000 / frequency_) : 0;
    if (ms == 0) break;  // under a millisecond left: close enough
    const DWORD woke = MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0)
      pump();
    else if (woke != WAIT_TIMEOUT)
      break;
  }
  present();
  lastPresent_ = Now();
}

}  // namespace win32host
