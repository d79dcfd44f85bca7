// Files and folders by path: single operations, folder listings, and
// writing a whole block to a file handle.
#include "runtime/win32/files.h"

// <shellapi.h> needs the types that windows_api.h brings in first.
// clang-format off
#include "runtime/win32/windows_api.h"
#include <shellapi.h>
// clang-format on

#include <vector>

#include "assets/embedded_files.h"
#include "runtime/text_case.h"
#include "runtime/win32/resources.h"
#include "runtime/win32/win_error.h"

namespace win32host {

namespace {

bool IsMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Deletes what the shell left of a tree, entry by entry, and raises the
// first failure with the system's own number: the shell's results are
// partly codes of its own (0x78, 0x7C, 0x10000 ...) that no error text fits.
void DeleteTree(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (IsMissingError(GetLastError())) return;
    RaiseLastError();
  }
  // The shell deletes read-only entries too.
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (!DeleteFileA(path.c_str())) RaiseLastError();
    return;
  }
  // A linked folder goes as the link, never with what it points to.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    if (!RemoveDirectoryA(path.c_str())) RaiseLastError();
    return;
  }
  // Every entry, hidden and system ones too; a folder that cannot be listed
  // raises the system's reason.
  FolderListing listing;
  const int everything = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  for (std::string name = listing.Dir(path + "\\*", everything); !name.empty(); name = listing.DirNext())
    if (name != "." && name != "..") DeleteTree(path + "\\" + name);
  if (!RemoveDirectoryA(path.c_str())) RaiseLastError();
}

void WriteWholeFile(const std::string& path, const Bytes& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) RaiseLastError();
  if (!WriteAll(h, bytes.data, bytes.size)) {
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

void RenameOver(const std::string& from, const std::string& to) {
  CheckPath(from);
  CheckPath(to);
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (!MoveFileExA(from.c_str(), to.c_str(), flags)) RaiseLastError();
}

void RemoveFile(const std::string& path) {
  CheckPath(path);
  if (!DeleteFileA(path.c_str())) RaiseLastError();
}

void Copy(const std::string& from, const std::string& to) {
  CheckPath(to);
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
  const DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size() - 2), full.data(), nullptr);
  if (n == 0 || n >= full.size() - 2) RaiseLastError();
  full[n] = full[n + 1] = '\0';

  SHFILEOPSTRUCTA op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = full.data();
  op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  const int result = SHFileOperationA(&op);
  // Whatever the shell could not delete is tried once more by hand, which
  // names the real cause (a file another program holds open, say); when
  // that succeeds, the folder is gone and nothing failed.
  if (result != 0 || op.fAnyOperationsAborted || GetFileAttributesA(full.data()) != INVALID_FILE_ATTRIBUTES)
    DeleteTree(full.data());
}

std::string ShortPath(const std::string& path) {
  CheckPath(path);
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetShortPathNameA(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) RaiseLastError();
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

namespace {

// Whether an entry with these attributes belongs in a listing under mask:
// hidden, system and folder entries only when each of their bits is asked.
bool Admits(unsigned long entryAttributes, int mask) {
  const unsigned long special = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  return (entryAttributes & special & ~static_cast<unsigned long>(mask)) == 0;
}

}  // namespace

std::string FolderListing::Dir(const std::string& pattern, int attributes) {
  state_ = State();
  if (!IsWholePath(pattern)) return std::string();  // no entry has such a name
  std::string query = pattern;
  if (query.empty() || query.back() == '\\' || query.back() == '/' || query.back() == ':') query += '*';
  const std::size_t slash = query.find_last_of("\\/:");
  const std::string namePattern = slash == std::string::npos ? query : query.substr(slash + 1);

  auto names = std::make_shared<std::vector<std::string>>();
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(query.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Nothing there: no such folder, a file in its place (Wine answers
    // "invalid name" for that, Windows "not a folder"), or no match.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES ||
        error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY)
      return std::string();
    Raise(error);
  }
  do {
    // Windows also matches the 8.3 short names ("x.plrx" as "X~1.PLR"), so
    // every long name is tested against the pattern again.
    const std::string name = found.cFileName;
    if (Admits(found.dwFileAttributes, attributes) && rt::MatchesListingPattern(name, namePattern))
      names->push_back(name);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  state_.names = std::move(names);
  return DirNext();
}

std::string FolderListing::DirNext() {
  if (!state_.names || state_.next >= state_.names->size()) return std::string();
  return (*state_.names)[state_.next++];
}

rt::ListingRef FolderListing::Save() const { return std::make_shared<State>(state_); }

void FolderListing::Restore(const rt::ListingRef& state) {
  const auto* saved = dynamic_cast<const State*>(state.get());
  state_ = saved != nullptr ? *saved : State();
}

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    DWORD wrote = 0;
    if (!WriteFile(file, bytes + done, static_cast<DWORD>(size - done), &wrote, nullptr)) return false;
    if (wrote == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += wrote;
  }
  return true;
}

}  // namespace win32host
