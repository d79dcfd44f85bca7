// Letter case of 8-bit Windows-1252 texts, as Windows file names treat it:
// ASCII letters, the Latin-1 letters and the few letters of 0x80-0x9F.
#pragma once

#include <string>

namespace rt {

unsigned char FoldCase(unsigned char ch);  // to upper case
std::string UpperCase(const std::string& text);
bool EqualNoCase(const std::string& a, const std::string& b);
// 1-based position of the first occurrence of needle at or after start
// (1-based), ignoring letter case; 0 when absent. An empty needle is found
// at start.
std::size_t FindNoCase(const std::string& haystack, const std::string& needle, std::size_t start = 1);
// Whether name matches a pattern of '*' (any run) and '?' (any one
// character), ignoring letter case.
bool MatchesPattern(const std::string& name, const std::string& pattern);
// A folder listing's test of a long name: MatchesPattern, and a pattern that
// ends in ".*" also takes names without a dot ("*.*" takes every name), as
// Windows lists them. An empty pattern takes every name.
bool MatchesListingPattern(const std::string& name, const std::string& pattern);
// Whether a file name (one component, no folder) names a device ("NUL",
// "CON", "COM1", "lpt2.txt", ...): never a file, whatever the folder.
bool IsDeviceName(const std::string& name);

}  // namespace rt
