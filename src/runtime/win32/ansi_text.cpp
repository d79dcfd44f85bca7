/*
 * Prepares the program's texts for the wide-character window calls: one function changes the
 * encoding, the other completes the line ends.
 */
#include "runtime/win32/ansi_text.h"

#include "runtime/win32/windows_api.h"

namespace win32host {

std::wstring WideFromAnsi(const std::string& text) {
  if (text.empty()) return std::wstring();
  // This call only measures. With the length given, no terminator is counted, so the result holds
  // exactly the text.
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // A CR that already has its LF is left alone, so converting twice adds nothing.
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) out += '\n';
  }
  return out;
}

}  // namespace win32host
