// The program's texts are Windows-1252 bytes; the controls speak UTF-16.
// These convert at that boundary only.
#pragma once

#include <string>

namespace win32host {

std::wstring Widen(const std::string& text);

// The program separates lines with a lone CR; edit and static controls and
// message boxes break lines only at CR LF.
std::string WithCrLf(const std::string& text);

}  // namespace win32host
