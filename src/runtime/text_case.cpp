/*
 * Compares, searches and matches 8-bit texts byte by byte without regard to letter case. FoldCase
 * is the base of it all: the comparisons go through it, directly or through UpperCase, so they
 * agree on which letters are equal and no locale setting plays a part. The listing test builds on
 * the plain wildcard match and tries a second, shortened pattern when the first fails.
 */
#include "runtime/text_case.h"

namespace rt {

unsigned char FoldCase(unsigned char ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<unsigned char>(ch - 32);
  // Upper and lower case lie 32 apart here too. 0xF7 is the division sign, and folding it would
  // make it equal to the multiplication sign, 0xD7.
  if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) return static_cast<unsigned char>(ch - 32);
  switch (ch) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return ch;
  }
}

std::string UpperCase(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
  return out;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::size_t FindNoCase(const std::string& haystack, const std::string& needle, std::size_t start) {
  if (start < 1) start = 1;
  if (needle.size() > haystack.size()) return 0;
  // The index is 0-based, the answer 1-based: "AB" in "abcab" from start 2 fails at 1 and 2,
  // matches at 3 and gives 4. A start past the end makes no pass and gives 0.
  for (std::size_t i = start - 1; i + needle.size() <= haystack.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() &&
           FoldCase(static_cast<unsigned char>(haystack[i + k])) == FoldCase(static_cast<unsigned char>(needle[k])))
      ++k;
    if (k == needle.size()) return i + 1;
  }
  return 0;
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // Greedy match with one backtrack point per '*': linear in practice.
  std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || FoldCase(static_cast<unsigned char>(pattern[p])) ==
                                                        FoldCase(static_cast<unsigned char>(name[n])))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star takes nothing at first; its place and the name's are kept for a retry.
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      // On a mismatch the last star takes one more character. For "aab" and "*ab", 'b' fails
      // against the second 'a', so matching resumes at that 'a' and succeeds.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MatchesListingPattern(const std::string& name, const std::string& pattern) {
  if (pattern.empty()) return true;
  if (MatchesPattern(name, pattern)) return true;
  // "readme" fails "*.*" above, but passes here against "*".
  return pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
         name.find('.') == std::string::npos && MatchesPattern(name, pattern.substr(0, pattern.size() - 2));
}

bool IsDeviceName(const std::string& name) {
  // Only the part before the first dot counts, less trailing blanks: "nul .txt" becomes "NUL".
  std::string base = UpperCase(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "NUL" || base == "CON" || base == "AUX" || base == "PRN") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
         base[3] <= '9';
}

}  // namespace rt
