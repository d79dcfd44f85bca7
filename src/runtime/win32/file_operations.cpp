#include "runtime/win32/file_operations.h"

#include "runtime/text_case.h"

// <shellapi.h> needs the types that windows_api.h brings in first.
// clang-format off
#include "runtime/win32/windows_api.h"
#include <shellapi.h>
// clang-format on

#include <vector>

#include "assets/embedded_files.h"
#include "runtime/win32/embedded_data.h"
#include "runtime/win32/win_error.h"
#include "runtime/win32/write_all.h"

namespace win32host {

namespace {

bool IsMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Replaces what is at path: CREATE_ALWAYS empties an existing file, and share mode 0 keeps other
// openers out until the handle is closed.
void WriteWholeFile(const std::string& path, const Bytes& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) RaiseLastError();
  if (!WriteAll(h, bytes.data, bytes.size)) {
    // Kept before the close and the delete, since both may change the last error.
    const DWORD error = GetLastError();
    ::CloseHandle(h);
    DeleteFileA(path.c_str());  // no half-written copy
    Raise(error != 0 ? error : ERROR_WRITE_FAULT);
  }
  ::CloseHandle(h);
}

}  // namespace

int GetAttributes(const std::string& path) {
  CheckPath(path);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) RaiseLastError();
  // Higher bits are dropped, so a plain file that Windows reports as 0x80 gives 0.
  return static_cast<int>(attributes & 0x3F);  // read-only .. archive
}

bool FileExists(const std::string& path) {
  if (!IsWholePath(path) || path.empty()) return false;
  // Windows answers for a device ("NUL", "CON") in any folder as if it were
  // a file; none of them is one.
  const std::size_t slash = path.find_last_of("\\/:");
  if (rt::IsDeviceName(slash == std::string::npos ? path : path.substr(slash + 1))) return false;
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Rename(const std::string& from, const std::string& to) {
  CheckPath(from);
  CheckPath(to);
  if (!MoveFileA(from.c_str(), to.c_str())) RaiseLastError();
}

void Copy(const std::string& from, const std::string& to) {
  CheckPath(to);
  // An embedded name must branch off before CheckPath treats it as a disk path.
  if (assets::IsEmbeddedName(from)) return WriteWholeFile(to, EmbeddedBytes(from));
  CheckPath(from);
  if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) RaiseLastError();
}

void MakeFolder(const std::string& path) {
  CheckPath(path);
  if (!CreateDirectoryA(path.c_str(), nullptr)) RaiseLastError();
}

void ShellDelete(const std::string& path) {
  CheckPath(path);
  // The shell expands wildcards; a delete must never reach more than the
  // one entry it names.
  if (path.empty() || path.find_first_of("*?") != std::string::npos) Raise(ERROR_INVALID_NAME);
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (IsMissingError(error)) return;
    Raise(error);
  }
  // The shell wants a full path, ended by two NULs.
  std::vector<char> full(MAX_PATH * 4 + 2, '\0');
  // Two places are held back for the closing NULs. On success n is the length without a NUL; for a
  // longer path it is the size needed, which the next test catches.
  const DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size() - 2), full.data(), nullptr);
  if (n == 0 || n >= full.size() - 2) RaiseLastError();
  full[n] = full[n + 1] = '\0';

  SHFILEOPSTRUCTA op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = full.data();
  op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  const int result = SHFileOperationA(&op);
  if (result != 0) Raise(static_cast<DWORD>(result));
  if (op.fAnyOperationsAborted) Raise(ERROR_CANCELLED);
  // A zero result is not enough: an entry that is still there counts as a refused delete.
  if (GetFileAttributesA(full.data()) != INVALID_FILE_ATTRIBUTES) Raise(ERROR_ACCESS_DENIED);
}

std::string ShortPath(const std::string& path) {
  CheckPath(path);
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetShortPathNameA(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) RaiseLastError();
    if (n < buffer.size()) return std::string(buffer.data(), n);
    // Here n is the size needed, NUL included. The loop asks again because the path may change
    // between two calls.
    buffer.resize(n + 1);
  }
}

}  // namespace win32host
