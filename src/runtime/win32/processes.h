// Starting the game and watching its process.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace win32host {

rt::StartedProcess StartProcess(const std::string& commandLine, const std::string& workingFolder);
bool GetExitCode(rt::Handle process, std::uint32_t* exitCode);
bool ProcessEnded(rt::Handle process);
bool WaitForProcess(rt::Handle process, int milliseconds);  // or a message, or the time
bool CloseProcessHandle(rt::Handle handle);

}  // namespace win32host
