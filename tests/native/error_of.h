// The error number a call raised, for tests that compare it in one line.
#pragma once

#include <functional>

#include "runtime/runtime.h"

// Runs f and gives the error number it raised, 0 when it raised none.
inline int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Error& e) {
    return e.number();
  }
  return 0;
}
