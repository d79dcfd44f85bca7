// The test host's file system: drives, folders and files in memory, with the
// Windows rules the program meets on a real disk. Names keep the case they
// were made with and are looked up without regard to it; a long name is also
// found by its "~1" short form. Relative paths resolve against a base folder
// (the program folder). Every failure raises rt::Error with the Windows number.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testhost {

struct Node {
  std::string name;  // as created
  int attributes = 0;
  // A folder of mode 000 under Wine: it cannot be listed, nothing inside it
  // can be reached, and it reports itself read-only.
  bool unreadable = false;
  std::string bytes;                                      // files
  std::map<std::string, std::shared_ptr<Node>> children;  // folders, by upper-cased name
  bool IsFolder() const;
};
using NodeRef = std::shared_ptr<Node>;

// A path taken apart: names[0] is the drive ("C:"), then the names below it
// as given. Not valid: empty, a NUL byte, a character that no name may hold,
// a name that ends in a blank or a dot, a device name, a network path.
struct PathParts {
  std::vector<std::string> names;
  bool valid = false;
  bool device = false;
  bool trailingBackslash = false;
};

class MemoryFs {
 public:
  MemoryFs();

  void SetBase(const std::string& folder);  // must be absolute
  PathParts Parse(const std::string& path) const;

  // Where a path leads: the folder that would hold it (null when that folder
  // is missing or the path is not valid), and the entry itself (or null).
  struct Place {
    PathParts parts;
    NodeRef parent;
    NodeRef node;
    std::string leaf;
    bool denied = false;  // the way leads through an unreadable folder
    bool IsRoot() const { return parts.names.size() == 1; }
  };
  Place Locate(const std::string& path) const;
  NodeRef Find(const std::string& path) const;  // null when it names no entry

  // Set-up: parents are made as folders; a path that Windows could not hold
  // throws std::invalid_argument.
  NodeRef AddFolder(const std::string& path, int attributes);
  NodeRef AddFile(const std::string& path, const std::string& bytes, int attributes);
  void Remove(const std::string& path);

  // The names of the folder's entries that match, in listing order: "." and
  // ".." first (not in a drive root), then by name without regard to case.
  // A hidden, system or folder entry is taken only when its bit is in mask.
  // A missing folder lists nothing; an unreadable one raises access denied.
  std::vector<std::string> List(const std::string& folder, const std::string& pattern, int mask) const;

  // With replace, a file under the new name gives way (as MoveFileEx with
  // MOVEFILE_REPLACE_EXISTING): not a folder, not a read-only file.
  void Rename(const std::string& from, const std::string& to, bool replace = false);
  void RemoveFile(const std::string& path);  // as DeleteFile: files only
  // The file that a write to path goes to, made when missing; an existing
  // one is given back as it is (the caller replaces its bytes).
  NodeRef PrepareWrite(const std::string& path);
  void MakeFolder(const std::string& path);
  void Delete(const std::string& path);  // missing: nothing to do
  std::string ShortPath(const std::string& path) const;

  std::string StoredPath(const std::string& path) const;  // existing names in their stored case
  std::map<std::string, std::string> Snapshot(const std::string& root) const;
  void SetWriteProtected(const std::string& path, bool on);
  void SetUnreadable(const std::string& path, bool on);

 private:
  NodeRef Child(const Node& folder, const std::string& name) const;
  std::string StoredPath(const PathParts& parts) const;
  std::string Key(const PathParts& parts) const;
  bool AtOrBelowProtected(const PathParts& parts) const;
  bool TouchesProtected(const PathParts& parts) const;
  NodeRef MakeParents(const PathParts& parts);

  NodeRef top_;  // its children are the drives
  std::vector<std::string> base_;
  std::vector<std::string> protected_;  // keys
};

}  // namespace testhost
