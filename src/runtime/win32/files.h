// Files and folders by path (ANSI calls, the system's ANSI code page): single
// operations, folder listings, and writing a whole block to a file handle.
#pragma once

#include "runtime/win32/windows_api.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace win32host {

// Single operations on files and folders by path.
int GetAttributes(const std::string& path);                       // raises when missing
bool FileExists(const std::string& path);                         // any entry, folder too
void Rename(const std::string& from, const std::string& to);      // never replaces
void RenameOver(const std::string& from, const std::string& to);  // replaces a file, written through
void RemoveFile(const std::string& path);
void Copy(const std::string& from, const std::string& to);  // replaces; ':' sources too
void MakeFolder(const std::string& path);
void ShellDelete(const std::string& path);  // a missing path is deleted already
std::string ShortPath(const std::string& path);

// Folder listings the way the program's Dir works: the whole listing is read
// when it starts, so renaming entries while it is open neither skips nor
// repeats one.
class FolderListing {
 public:
  std::string Dir(const std::string& pattern, int attributes);
  std::string DirNext();
  rt::ListingRef Save() const;
  void Restore(const rt::ListingRef& state);

 private:
  // The names are shared, not copied, by a saved state: the scans save and
  // restore the outer listing once for every folder in it.
  struct State : rt::ListingState {
    std::shared_ptr<const std::vector<std::string>> names;
    std::size_t next = 0;
  };
  State state_;
};

// Writes every byte to a file handle (WriteFile may take less than it is
// given); false on a failure, with GetLastError() telling why
// (ERROR_WRITE_FAULT when a write took nothing).
bool WriteAll(HANDLE file, const void* data, std::size_t size);

}  // namespace win32host
