/*
 * Models a Windows file tree in memory and answers file operations with matching error numbers.
 * Parse turns a path into a drive and names, Locate walks the nodes from top_ to a parent, a leaf
 * name and perhaps a node, and the operations judge that Place before they change the tree. Set-up
 * calls such as AddFile throw std::invalid_argument on a bad request, while calls such as Rename
 * raise rt errors. Nodes are shared, so a file taken out of the tree lives on for whoever still
 * holds its NodeRef.
 */
#include "runtime/testhost/memory_fs.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>

#include "runtime/runtime.h"
#include "runtime/testhost/error_text.h"
#include "runtime/text_case.h"

namespace testhost {

// The attribute bit alone makes a node a folder, so code that replaces the attributes must set or
// mask it, as AddFolder and AddFile do.
bool Node::IsFolder() const { return (attributes & rt::kAttrFolder) != 0; }

namespace {

// A drive root answers like the one Windows reports: folder, hidden, system.
constexpr int kRootAttributes = rt::kAttrFolder | rt::kAttrHidden | rt::kAttrSystem;

// Takes an unsigned char so that bytes from 0x80 up do not count as control characters. Slashes
// are not listed because Parse has already split the path at them.
bool BadNameCharacter(unsigned char ch) {
  return ch < 32 || ch == '<' || ch == '>' || ch == ':' || ch == '"' || ch == '|' || ch == '?' || ch == '*';
}

bool ValidName(const std::string& name) {
  // Windows drops a space or dot at the end of a name, so such a name could not be stored as
  // given. Parse deals with "." and ".." before it asks here.
  if (name.empty() || name.back() == ' ' || name.back() == '.') return false;
  for (char ch : name)
    if (BadNameCharacter(static_cast<unsigned char>(ch))) return false;
  return true;
}

bool NotInShortName(char ch) {
  return ch == ' ' || ch == '.' || ch == '+' || ch == ',' || ch == ';' || ch == '=' || ch == '[' || ch == ']';
}

bool IsPrefixKey(const std::string& prefix, const std::string& key) {
  // The backslash test keeps the match on whole names: "C:\DATA" covers "C:\DATA\X" but not
  // "C:\DATABASE".
  return key == prefix ||
         (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0 && key[prefix.size()] == '\\');
}

// Whether a name is already an 8.3 name, and its "~1" form when it is not.
bool IsShortName(const std::string& name) {
  // Without a dot both searches give npos and the whole name is the base. "a.b.c" and ".cfg" fail
  // here, for a second dot and for a leading one.
  const std::size_t dot = name.find('.');
  if (dot != name.rfind('.') || dot == 0) return false;
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.size() > 8 || ext.size() > 3) return false;
  for (char ch : base + ext)
    if (NotInShortName(ch)) return false;
  return true;
}

// Takes the first six usable characters of the base and three of the extension: "Long File
// Name.html" becomes "LONGFI~1.HTM". The number is always 1, so two entries of a folder can share
// an alias.
std::string ShortName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string stem;
  for (char ch : base)
    if (!NotInShortName(ch) && stem.size() < 6) stem += ch;
  std::string out = rt::UpperCase(stem) + "~1";
  if (dot != std::string::npos) {
    std::string ext;
    for (char ch : name.substr(dot + 1))
      if (!NotInShortName(ch) && ext.size() < 3) ext += ch;
    if (!ext.empty()) out += "." + rt::UpperCase(ext);
  }
  return out;
}

// Entries are kept under their upper-cased name.
void Link(Node& folder, const NodeRef& node) { folder.children[rt::UpperCase(node->name)] = node; }
// Finds the entry by the node's current name, so it must run before that name is changed.
void Unlink(Node& folder, const Node& node) { folder.children.erase(rt::UpperCase(node.name)); }

// An entry already under this name would be replaced, so callers look for one first.
NodeRef Insert(Node& folder, const std::string& name, int attributes) {
  NodeRef node = std::make_shared<Node>();
  node->name = name;
  node->attributes = attributes;
  Link(folder, node);
  return node;
}

}  // namespace

MemoryFs::MemoryFs() : top_(std::make_shared<Node>()) {
  top_->attributes = rt::kAttrFolder;
  // Only a starting point for relative paths: the tree has no drive until a set-up call such as
  // AddFile creates it.
  base_ = {"C:"};
}

void MemoryFs::SetBase(const std::string& folder) {
  // A relative folder is resolved against the old base. The folder need not exist, and a valid
  // parse starts with a drive, so base_[0] is there for Parse to use.
  PathParts parts = Parse(folder);
  if (!parts.valid) throw std::invalid_argument("not a folder path: " + folder);
  base_ = parts.names;
}

// Resolves a path by its text alone, without looking at the tree. With the base C:\work,
// "..\data\" starts as C:, work, loses work to the "..", and ends as C:, data with
// trailingBackslash set. An empty path, one with a NUL or a network path comes back invalid and
// with no names.
PathParts MemoryFs::Parse(const std::string& path) const {
  PathParts parts;
  if (path.empty() || path.find('\0') != std::string::npos) return parts;
  std::string s = path;
  std::replace(s.begin(), s.end(), '/', '\\');
  std::size_t i = 0;
  if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
    parts.names.push_back(rt::UpperCase(s.substr(0, 2)));
    i = 2;
  } else if (s[0] == '\\') {
    if (s.size() > 1 && s[1] == '\\') return parts;  // network paths are not modelled
    parts.names.push_back(base_[0]);
  } else {
    parts.names = base_;
  }
  parts.trailingBackslash = s.back() == '\\';
  parts.valid = true;
  while (i <= s.size()) {
    std::size_t end = s.find('\\', i);
    if (end == std::string::npos) end = s.size();
    const std::string name = s.substr(i, end - i);
    i = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // The drive stays, so a ".." at the root has no effect.
      if (parts.names.size() > 1) parts.names.pop_back();
      continue;
    }
    // A bad name does not end the loop: later names are still checked, so a device name further on
    // is reported too.
    if (!ValidName(name)) parts.valid = false;
    if (rt::IsDeviceName(name)) {
      parts.valid = false;
      parts.device = true;
    }
    parts.names.push_back(name);
  }
  return parts;
}

NodeRef MemoryFs::Child(const Node& folder, const std::string& name) const {
  auto it = folder.children.find(rt::UpperCase(name));
  if (it != folder.children.end()) return it->second;
  // Only a name with a tilde can be an alias, which saves the scan for the others. The stored name
  // has been tried first and so wins over an alias; among equal aliases the first in key order
  // answers.
  if (name.find('~') == std::string::npos) return nullptr;
  for (const auto& [key, child] : folder.children)
    if (!IsShortName(child->name) && rt::EqualNoCase(ShortName(child->name), name)) return child;
  return nullptr;
}

// The result tells failures apart. No parent means a bad path, a folder missing on the way or,
// with denied set, an unreadable one; a parent without a node means that the leaf is free. For
// "C:\a\b.txt" the loop walks C: and a, and b.txt is the leaf.
MemoryFs::Place MemoryFs::Locate(const std::string& path) const {
  Place place;
  place.parts = Parse(path);
  if (!place.parts.valid) return place;
  NodeRef folder = top_;
  const auto& names = place.parts.names;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    folder = Child(*folder, names[i]);
    if (!folder || !folder->IsFolder()) return place;
    // Tested only for folders on the way, so an unreadable folder can itself still be found, but
    // nothing in it.
    if (folder->unreadable) {
      place.denied = true;
      return place;
    }
  }
  NodeRef node = Child(*folder, names.back());
  if (place.parts.trailingBackslash && node && !node->IsFolder()) {
    place.parts.valid = false;  // a file named as a folder
    return place;
  }
  place.parent = folder;
  place.leaf = names.back();
  place.node = node;
  return place;
}

NodeRef MemoryFs::Find(const std::string& path) const { return Locate(path).node; }

std::string MemoryFs::Key(const PathParts& parts) const {
  // Existing names count in their stored form, so a short alias and the long
  // name protect the same place.
  return rt::UpperCase(StoredPath(parts));
}

bool MemoryFs::AtOrBelowProtected(const PathParts& parts) const {
  const std::string key = Key(parts);
  for (const std::string& p : protected_)
    if (IsPrefixKey(p, key)) return true;
  return false;
}

// Also true for a folder above a protected place, since moving or deleting it would take that
// place along. Writing beside a protected place needs only AtOrBelowProtected.
bool MemoryFs::TouchesProtected(const PathParts& parts) const {
  const std::string key = Key(parts);
  for (const std::string& p : protected_)
    if (IsPrefixKey(p, key) || IsPrefixKey(key, p)) return true;
  return false;
}

// Creates the missing folders on the way, drives with the root attributes. It ignores unreadable
// and protected marks, so a test can fill such places.
NodeRef MemoryFs::MakeParents(const PathParts& parts) {
  if (!parts.valid) throw std::invalid_argument("a path Windows cannot hold");
  NodeRef folder = top_;
  for (std::size_t i = 0; i + 1 < parts.names.size(); ++i) {
    NodeRef child = Child(*folder, parts.names[i]);
    if (!child) {
      child = Insert(*folder, parts.names[i], i == 0 ? kRootAttributes : rt::kAttrFolder);
    } else if (!child->IsFolder()) {
      throw std::invalid_argument("a file stands where a folder should be: " + child->name);
    }
    folder = child;
  }
  return folder;
}

NodeRef MemoryFs::AddFolder(const std::string& path, int attributes) {
  PathParts parts = Parse(path);
  // Comes before names.back(), because it throws on an invalid path, which may have no names at
  // all.
  NodeRef parent = MakeParents(parts);
  const std::string& leaf = parts.names.back();
  NodeRef node = Child(*parent, leaf);
  if (node && !node->IsFolder()) throw std::invalid_argument("a file stands there: " + path);
  if (!node) node = Insert(*parent, leaf, rt::kAttrFolder);
  node->attributes = attributes | rt::kAttrFolder;
  return node;
}

NodeRef MemoryFs::AddFile(const std::string& path, const std::string& bytes, int attributes) {
  PathParts parts = Parse(path);
  if (parts.names.size() < 2) throw std::invalid_argument("a drive is not a file: " + path);
  NodeRef parent = MakeParents(parts);
  const std::string& leaf = parts.names.back();
  NodeRef node = Child(*parent, leaf);
  if (node && node->IsFolder()) throw std::invalid_argument("a folder stands there: " + path);
  if (!node) node = Insert(*parent, leaf, 0);
  // An existing node is kept and refilled, so an open channel on it sees the new bytes.
  node->bytes = bytes;
  node->attributes = attributes & ~rt::kAttrFolder;
  return node;
}

void MemoryFs::Remove(const std::string& path) {
  // Takes the entry out whatever its attributes or protection, and does nothing when it is not
  // there.
  Place place = Locate(path);
  if (place.node) Unlink(*place.parent, *place.node);
}

std::vector<std::string> MemoryFs::List(const std::string& folder, const std::string& pattern, int mask) const {
  std::vector<std::string> names;
  Place place = Locate(folder);
  if (place.denied || (place.node && place.node->unreadable)) Raise(rt::kErrAccessDenied);
  if (!place.node || !place.node->IsFolder()) return names;
  const int selective = rt::kAttrHidden | rt::kAttrSystem | rt::kAttrFolder;
  auto take = [&](const std::string& name, int attributes) {
    // Hidden, system and folder entries need their bit in the mask; other attributes do not
    // matter. A hidden folder needs both bits.
    if ((attributes & selective & ~mask) == 0 && rt::MatchesListingPattern(name, pattern)) names.push_back(name);
  };
  if (!place.IsRoot()) {
    take(".", rt::kAttrFolder);
    take("..", rt::kAttrFolder);
  }
  for (const auto& [key, child] : place.node->children) take(child->name, child->attributes);
  return names;
}

namespace {

// Anything inside an unreadable folder.
void CheckReachable(const MemoryFs::Place& place) {
  if (place.denied) Raise(rt::kErrAccessDenied);
}

// Creating under a name Windows cannot hold.
[[noreturn]] void RaiseBadTarget(const PathParts& parts) {
  Raise(parts.device ? rt::kErrAccessDenied : rt::kErrInvalidParameter);
}

// Compares node addresses, not names, at any depth below the folder.
bool Contains(const Node& folder, const Node* target) {
  for (const auto& [key, child] : folder.children)
    if (child.get() == target || (child->IsFolder() && Contains(*child, target))) return true;
  return false;
}

}  // namespace

void MemoryFs::Rename(const std::string& from, const std::string& to, bool replace) {
  Place a = Locate(from);
  CheckReachable(a);
  if (!a.node) Raise(rt::kErrFileNotFound);
  Place b = Locate(to);
  CheckReachable(b);
  if (!b.parts.valid) RaiseBadTarget(b.parts);
  if (!b.parent) Raise(rt::kErrPathNotFound);
  if (a.IsRoot() || b.IsRoot() || TouchesProtected(a.parts) || AtOrBelowProtected(b.parts)) Raise(rt::kErrAccessDenied);
  // Another entry under the new name, also one that differs only in case,
  // blocks the rename unless a file there gives way; a new case of the
  // entry's own name does not.
  const bool other = b.node && b.node != a.node;
  if (other && !replace) Raise(rt::kErrAlreadyExists);
  if (other && (a.node->IsFolder() || b.node->IsFolder() || (b.node->attributes & rt::kAttrReadOnly)))
    Raise(rt::kErrAccessDenied);
  // A folder cannot move into itself: taking C:\a to C:\a\b\c would cut it off from the tree and
  // leave it holding itself.
  if (a.node->IsFolder() && (b.parent == a.node || Contains(*a.node, b.parent.get()))) Raise(rt::kErrAccessDenied);
  // All checks are done by now, so a failed rename has changed nothing. The old entry is unlinked
  // under the old name before the node gets the new one.
  if (other) Unlink(*b.parent, *b.node);
  Unlink(*a.parent, *a.node);
  a.node->name = b.leaf;
  Link(*b.parent, a.node);
}

NodeRef MemoryFs::PrepareWrite(const std::string& path) {
  Place b = Locate(path);
  CheckReachable(b);
  if (!b.parts.valid) RaiseBadTarget(b.parts);
  if (!b.parent) Raise(rt::kErrPathNotFound);
  if (b.IsRoot() || AtOrBelowProtected(b.parts)) Raise(rt::kErrAccessDenied);
  if (b.node) {
    if (b.node->IsFolder() || (b.node->attributes & rt::kAttrReadOnly)) Raise(rt::kErrAccessDenied);
    // The old bytes are left in place; emptying them is up to whoever opens the file for output.
    return b.node;
  }
  return Insert(*b.parent, b.leaf, rt::kAttrArchive);
}

void MemoryFs::MakeFolder(const std::string& path) {
  Place b = Locate(path);
  CheckReachable(b);
  if (!b.parts.valid) RaiseBadTarget(b.parts);
  // Tested before protection, so an existing folder in a protected place is reported as existing.
  if (b.node) Raise(rt::kErrAlreadyExists);
  if (!b.parent || b.IsRoot()) Raise(rt::kErrPathNotFound);
  if (AtOrBelowProtected(b.parts)) Raise(rt::kErrAccessDenied);
  Insert(*b.parent, b.leaf, rt::kAttrFolder);
}

void MemoryFs::RemoveFile(const std::string& path) {
  Place a = Locate(path);
  if (!a.parts.valid) RaiseBadTarget(a.parts);
  if (!a.parent) Raise(rt::kErrPathNotFound);
  if (!a.node) Raise(rt::kErrFileNotFound);
  const bool readOnly = (a.node->attributes & rt::kAttrReadOnly) != 0;
  if (a.IsRoot() || a.node->IsFolder() || readOnly || TouchesProtected(a.parts)) Raise(rt::kErrAccessDenied);
  Unlink(*a.parent, *a.node);
}

void MemoryFs::Delete(const std::string& path) {
  Place a = Locate(path);
  CheckReachable(a);
  // A missing target counts as done. Otherwise a folder goes with all it holds, and the read-only
  // attribute does not stop it, unlike in RemoveFile.
  if (!a.node) return;
  if (a.IsRoot() || TouchesProtected(a.parts)) Raise(rt::kErrAccessDenied);
  Unlink(*a.parent, *a.node);
}

std::string MemoryFs::ShortPath(const std::string& path) const {
  Place a = Locate(path);
  CheckReachable(a);
  if (!a.node) Raise(rt::kErrFileNotFound);
  const auto& names = a.parts.names;
  std::string out = names[0];
  // Names that already fit 8.3 stay as the caller spelled them; the others get their alias. A
  // drive alone ends in a backslash: "C:" gives "C:\".
  for (std::size_t i = 1; i < names.size(); ++i) out += "\\" + (IsShortName(names[i]) ? names[i] : ShortName(names[i]));
  if (names.size() == 1 || a.parts.trailingBackslash) out += "\\";
  return out;
}

std::string MemoryFs::StoredPath(const std::string& path) const { return StoredPath(Parse(path)); }

std::string MemoryFs::StoredPath(const PathParts& parts) const {
  std::string out;
  NodeRef at = top_;
  for (const std::string& name : parts.names) {
    NodeRef child = at ? Child(*at, name) : nullptr;
    if (!out.empty()) out += '\\';
    out += child ? child->name : name;
    // After the first name that is not found, or that is a file, the rest is copied as given, so
    // paths that do not exist yet get a form too.
    at = child && child->IsFolder() ? child : nullptr;
  }
  return out;
}

std::map<std::string, std::string> MemoryFs::Snapshot(const std::string& root) const {
  std::map<std::string, std::string> out;
  NodeRef node = Find(root);
  if (!node || !node->IsFolder()) return out;
  // A std::function, so that the lambda can call itself. The root gets no entry of its own, and
  // folders marked unreadable below it are walked like the others.
  std::function<void(const Node&, const std::string&)> walk = [&](const Node& folder, const std::string& prefix) {
    for (const auto& [key, child] : folder.children) {
      const std::string path = prefix + "\\" + child->name;
      out[path] = child->IsFolder() ? "<folder>" : child->bytes;
      if (child->IsFolder()) walk(*child, path);
    }
  };
  walk(*node, StoredPath(root));
  return out;
}

void MemoryFs::SetUnreadable(const std::string& path, bool on) {
  // Find stops at an unreadable folder on the way, so with nested ones the outer must be made
  // readable before the inner can be changed.
  NodeRef node = Find(path);
  if (!node || !node->IsFolder()) throw std::invalid_argument("no folder " + path);
  node->unreadable = on;
}

void MemoryFs::SetWriteProtected(const std::string& path, bool on) {
  PathParts parts = Parse(path);
  if (parts.names.empty()) throw std::invalid_argument("no path");
  const std::string key = Key(parts);
  // Removing the key first keeps it single when protection is set twice, and is all that switching
  // it off takes.
  protected_.erase(std::remove(protected_.begin(), protected_.end(), key), protected_.end());
  if (on) protected_.push_back(key);
}

}  // namespace testhost
