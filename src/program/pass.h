#pragma once

#include "state/program.h"

namespace glimmerfen {

// One pass of the main loop, its ten steps in order (the loop test is the
// caller's).
void RunPass(Program& p);

}  // namespace glimmerfen
