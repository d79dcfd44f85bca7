/*
 * Turns Windows error numbers into rt::Error exceptions that carry the number and the system's
 * text for it. RaiseLastError and CheckPath both end in Raise, which gets its text from
 * SystemErrorText.
 */
#include "runtime/win32/win_error.h"

#include "runtime/win32/windows_api.h"

#include "runtime/runtime.h"

namespace win32host {

std::string SystemErrorText(std::uint32_t number) {
  char* buffer = nullptr;
  // The system allocates the text itself and stores its address in buffer, which is why LocalFree
  // follows. Inserts such as %1 stay unexpanded, as no arguments are passed.
  const DWORD n =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                     nullptr, number, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text;
  if (n != 0 && buffer != nullptr) text.assign(buffer, n);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty()) text = "Error " + std::to_string(number);
  return text;
}

void Raise(std::uint32_t number) { throw rt::Error(static_cast<std::int32_t>(number), SystemErrorText(number)); }

void RaiseLastError() {
  DWORD number = GetLastError();
  if (number == 0) number = ERROR_GEN_FAILURE;  // failed without saying why
  Raise(number);
}

bool IsWholePath(const std::string& path) { return path.find('\0') == std::string::npos; }

void CheckPath(const std::string& path) {
  if (!IsWholePath(path)) Raise(ERROR_INVALID_NAME);
}

}  // namespace win32host
