#include "runtime/win32/folder_listing.h"

#include "runtime/win32/windows_api.h"

#include "runtime/text_case.h"
#include "runtime/win32/win_error.h"

namespace win32host {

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

}  // namespace win32host
