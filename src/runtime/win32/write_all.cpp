/*
 * Calls WriteFile until the whole block is out, each turn going on after the bytes already taken.
 */
#include "runtime/win32/write_all.h"

namespace win32host {

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    DWORD wrote = 0;
    if (!WriteFile(file, bytes + done, static_cast<DWORD>(size - done), &wrote, nullptr)) return false;
    // Without this stop, successful writes of nothing would loop forever.
    if (wrote == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += wrote;
  }
  return true;
}

}  // namespace win32host
