// <windows.h> for the host. Its ANSI/Unicode name macros would rename our
// own methods of the same names (DrawText, MessageBox, PlaySound), so they
// go; the host calls the W or A functions by their full names.
#pragma once

// <mmsystem.h> needs the types of <windows.h> first.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#undef DrawText
#undef MessageBox
#undef PlaySound
