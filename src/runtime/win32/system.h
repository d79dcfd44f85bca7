// The system around the program: what the program file tells about itself,
// and starting the game and watching its process.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/runtime.h"

namespace win32host {

// What the program file tells about itself.
std::string ProgramPath();    // the program file, full path
std::string ProgramFolder();  // its folder, no trailing backslash
std::string ProgramName();    // its file name without the extension
std::string ProductName();    // from its version record; "" without one

// Starting the game and watching its process.
rt::StartedProcess StartProcess(const std::string& commandLine, const std::string& workingFolder);
bool GetExitCode(rt::Handle process, std::uint32_t* exitCode);
bool ProcessEnded(rt::Handle process);
bool WaitForProcess(rt::Handle process, int milliseconds);  // or a message, or the time
bool CloseProcessHandle(rt::Handle handle);

}  // namespace win32host
