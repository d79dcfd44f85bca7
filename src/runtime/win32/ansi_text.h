// The program's texts are 8-bit texts in the system's ANSI code page, the
// one the ANSI ("A") calls give and take (file names, the program's path);
// the controls and message boxes speak UTF-16. These convert at that
// boundary only, with that same code page, so a name shows as the system
// spells it. A name with a character the code page lacks reaches the program
// already changed by the system ('?' or a near letter from FindFirstFileA).
#pragma once

#include <string>

namespace win32host {

std::wstring WideFromAnsi(const std::string& text);

// The program separates lines with a lone CR; edit and static controls and
// message boxes break lines only at CR LF.
std::string WithCrLf(const std::string& text);

}  // namespace win32host
