// Writing a whole block to a file handle: WriteFile may take less than it
// is given.
#pragma once

#include "runtime/win32/windows_api.h"

#include <cstddef>

namespace win32host {

// Writes every byte; false on a failure, with GetLastError() telling why
// (ERROR_WRITE_FAULT when a write took nothing).
bool WriteAll(HANDLE file, const void* data, std::size_t size);

}  // namespace win32host
