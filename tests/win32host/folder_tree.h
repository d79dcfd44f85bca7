// A whole folder tree read from the disk, for comparing before and after:
// each entry's path relative to the root, as the listing spells it, with its
// attributes and (for a file) its bytes.
#pragma once

#include "runtime/win32/windows_api.h"

#include <map>
#include <string>
#include <vector>

struct TreeEntry {
  bool folder = false;
  unsigned long attributes = 0;  // read-only, hidden, system, folder, archive
  std::string bytes;

  bool operator==(const TreeEntry& o) const {
    return folder == o.folder && attributes == o.attributes && bytes == o.bytes;
  }
};

using FolderTree = std::map<std::string, TreeEntry>;  // "bob\\bob.plr" -> entry

// Every entry below root (root itself not included); empty when root is missing.
FolderTree ReadFolderTree(const std::string& root);

// One line per entry, "bob\\bob.plr 0x22 = bytes", in path order: the form a
// failed comparison shows.
std::vector<std::string> Lines(const FolderTree& tree);

// The names directly in folder, in the order the file system gives them,
// without "." and "..".
std::vector<std::string> RawListing(const std::string& folder);

// Calls visit(name, attributes) for each entry directly in folder, in the
// same order, without "." and "..". Inline: temp_folder.cpp uses it where
// folder_tree.cpp is not linked.
template <typename Visit>
void ForEachEntry(const std::string& folder, Visit visit) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") visit(name, static_cast<unsigned long>(found.dwFileAttributes));
  } while (FindNextFileA(h, &found));
  FindClose(h);
}
