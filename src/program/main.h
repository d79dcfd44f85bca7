#pragma once

#include "runtime/runtime.h"
#include "state/program.h"

namespace glimmerfen {

// The program's main routine: start-up, the pass loop until the window is
// closed, and the end. A host calls it once.
void Main(rt::Runtime& rt);

// The window "frm1" with the program's handlers, into p.ui. (Not named
// CreateWindow: <windows.h> makes that a macro.)
void CreateMainWindow(Program& p);

// The references to frm1's six controls, each of its kind. A control that is
// missing or of another kind is a fault in our own window definition:
// throws std::logic_error.
MainWindow BindMainWindow(rt::Form* frm1);

}  // namespace glimmerfen
