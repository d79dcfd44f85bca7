/*
 * Reads a folder tree into a map from relative path to entry, and turns that map into lines for a
 * failed comparison. ReadInto does the walk, one call per folder, through ForEachEntry. The map
 * sorts by path, so two readings compare equal whatever order the file system lists the entries
 * in.
 */
#include "folder_tree.h"

#include "runtime/win32/windows_api.h"

#include <cstdio>

#include "temp_folder.h"

namespace {

// The bits that say something about the file; Windows adds others (normal,
// not content indexed) as it likes.
constexpr unsigned long kKeptBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;

// The entries below root\folder ("" for root itself), their paths relative to root.
void ReadInto(const std::string& root, const std::string& folder, FolderTree& tree) {
  // Subfolders are remembered here and walked after the listing has ended, so only one search
  // handle is open at a time, however deep the tree.
  std::vector<std::string> folders;
  ForEachEntry(folder.empty() ? root : root + "\\" + folder, [&](const std::string& name, unsigned long attributes) {
    TreeEntry e;
    e.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.attributes = attributes & kKeptBits;
    const std::string rel = folder.empty() ? name : folder + "\\" + name;
    if (e.folder)
      folders.push_back(rel);
    else
      e.bytes = ReadWholeFile(root + "\\" + rel);
    tree[rel] = e;
  });
  for (const std::string& f : folders) ReadInto(root, f, tree);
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
    // The kept bits add up to 0x37 at most, so two digits suffice and the buffer has room to
    // spare. A hidden file with the archive bit shows as 0x22.
    std::snprintf(attributes, sizeof(attributes), " 0x%02lX", e.attributes);
    out.push_back(path + attributes + (e.folder ? std::string(" <folder>") : " = " + e.bytes));
  }
  return out;
}

std::vector<std::string> RawListing(const std::string& folder) {
  std::vector<std::string> names;
  ForEachEntry(folder, [&](const std::string& name, unsigned long) { names.push_back(name); });
  return names;
}
