// What the program file tells about itself.
#pragma once

#include <string>

namespace win32host {

std::string ProgramPath();    // the program file, full path
std::string ProgramFolder();  // its folder, no trailing backslash
std::string ProgramName();    // its file name without the extension
std::string ProductName();    // from its version record; "" without one

}  // namespace win32host
