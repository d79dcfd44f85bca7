// Raising the program's errors from Windows failures.
#pragma once

#include <cstdint>
#include <string>

namespace win32host {

// The system's text for an error number, without the trailing line break.
std::string SystemErrorText(std::uint32_t number);

[[noreturn]] void Raise(std::uint32_t number);
[[noreturn]] void RaiseLastError();  // reads GetLastError() first thing

// A path that Windows cannot take whole (a NUL byte inside would cut it
// short and name another file) raises "invalid name".
void CheckPath(const std::string& path);
bool IsWholePath(const std::string& path);

}  // namespace win32host
