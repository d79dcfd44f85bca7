#include "folder_tree.h"

#include "runtime/win32/windows_api.h"

#include <cstdio>

#include "temp_folder.h"

namespace {

// The bits that say something about the file; Windows adds others (normal,
// not content indexed) as it likes.
constexpr unsigned long kKeptBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;

void ReadInto(const std::string& root, const std::string& prefix, FolderTree& tree) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((root + "\\" + prefix + "*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> folders;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    TreeEntry e;
    e.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.attributes = found.dwFileAttributes & kKeptBits;
    const std::string rel = prefix + name;
    if (e.folder) folders.push_back(rel);
    else e.bytes = ReadWholeFile(root + "\\" + rel);
    tree[rel] = e;
  } while (FindNextFileA(h, &found));
  FindClose(h);
  for (const std::string& f : folders) ReadInto(root, f + "\\", tree);
}

}  // namespace

FolderTree ReadFolderTree(const std::string& root) {
  FolderTree tree;
  ReadInto(root, "", tree);
  return tree;
}

std::vector<std::string> Lines(const FolderTree& tree) {
  std::vector<std::string> out;
  for (const auto& [path, e] : tree) {
    char attributes[16];
    std::snprintf(attributes, sizeof(attributes), " 0x%02lX", e.attributes);
    out.push_back(path + attributes + (e.folder ? std::string(" <folder>") : " = " + e.bytes));
  }
  return out;
}

std::vector<std::string> RawListing(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return names;
}
