// The test program started as a child:
// - "--child <exit code> <file> [<go file>]" writes its working folder to
//   <file>, waits until <go file> exists (when given), and exits with the code;
// - "--hold <file> <ready file> <go file>" holds <file> open without letting
//   others delete it (no FILE_SHARE_DELETE), makes <ready file> once it does,
//   and lets go when <go file> exists.
#pragma once

#include <cstdint>
#include <string>

int RunChild(int argc, char** argv);

// Starts the test program in hold mode on path and waits until it holds it;
// the hold ends when the file "<path>.go" appears (or after a minute).
// Gives the process handle (as a number; 0 when it failed to start).
std::uintptr_t HoldOpen(const std::string& path);
void LetGo(const std::string& path, std::uintptr_t holder);  // and waits for its end
