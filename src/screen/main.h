#pragma once

#include "runtime/runtime.h"

namespace glimmerfen {

// The program's main routine: start-up, the pass loop until the window is
// closed, and the end. A host calls it once.
void Main(rt::Runtime& rt);

}  // namespace glimmerfen
