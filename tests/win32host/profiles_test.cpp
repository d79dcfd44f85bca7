// The player list and the two profile scans on a real file system: names
// with blanks and 8-bit letters, hidden, system and read-only files, names
// that match only through their short names, letter case, collisions, and
// random trees that must come back without losing a file or a byte.
#include "runtime/win32/windows_api.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "folder_tree.h"
#include "game/profiles.h"
#include "runtime/text_case.h"
#include "runtime/win32/win_host.h"
#include "state/program.h"
#include "temp_folder.h"
#include "test_window.h"

using namespace std::string_literals;

namespace {

using Names = std::vector<std::string>;
using Renames = std::vector<std::pair<std::string, std::string>>;

// Where the game keeps its players, relative to the test's folder; the blank
// is there on purpose.
const std::string kPlayersRel = "JK Game\\player";

// Counts the yields of a scan; everything else is the real host.
class CountingHost : public win32host::WinHost {
 public:
  void DoEvents() override {
    ++yields;
    WinHost::DoEvents();
  }
  long yields = 0;
};

// One entry of a players folder: its path below it, a trailing backslash for
// a folder. A file holds its own path as its bytes, so it can be followed
// through renames.
struct Entry {
  const char* path;
  unsigned long attributes = 0;
};
using Entries = std::vector<Entry>;

void MakeParents(const TempFolder& t, const std::string& rel) {
  for (std::size_t cut = rel.find('\\'); cut != std::string::npos && cut + 1 < rel.size();
       cut = rel.find('\\', cut + 1))
    if (!t.Exists(rel.substr(0, cut))) t.Folder(rel.substr(0, cut));
}

// Makes the players folder with the entries and gives its path, ended by a
// backslash as the scans take it.
std::string Build(const TempFolder& t, const Entries& entries) {
  MakeParents(t, kPlayersRel + "\\");
  for (const Entry& e : entries) {
    const std::string rel = kPlayersRel + "\\" + e.path;
    MakeParents(t, rel);
    if (rel.back() == '\\')
      t.Folder(rel.substr(0, rel.size() - 1), e.attributes);
    else
      t.Write(rel, e.path, e.attributes);
  }
  return t / kPlayersRel + "\\";
}

// The attributes asked for must have reached the disk, or the checks that
// they are kept would prove nothing.
void CheckBuilt(const FolderTree& tree, const Entries& entries) {
  for (const Entry& e : entries) {
    std::string rel = e.path;
    if (rel.back() == '\\') rel.pop_back();
    const auto it = tree.find(rel);
    CHECK(it != tree.end());
    if (it != tree.end()) CHECK_EQ(it->second.attributes & e.attributes, e.attributes);
  }
}

FolderTree Renamed(FolderTree tree, const Renames& renames) {
  for (const auto& [from, to] : renames) {
    const auto it = tree.find(from);
    CHECK(it != tree.end());  // a fault in the table, not in the program
    if (it == tree.end()) continue;
    const TreeEntry moved = it->second;
    tree.erase(it);
    tree[to] = moved;
  }
  return tree;
}

// ---- HideOtherProfiles and RestoreProfiles ----------------------------------------

struct ScanCase {
  const char* name;
  Entries tree;
  std::string chosen;
  Renames hidden;    // what HideOtherProfiles renames
  Renames restored;  // how the tree after RestoreProfiles differs from the first one
  long hideYields = 0, restoreYields = 0;
};

const ScanCase kScanCases[] = {
    {"EveryOtherPlayersProfileHidden",
     {{"alpha\\alpha.plr"},
      {"alpha\\old.plr"},
      {"alpha\\notes.txt"},
      {"Oxa Prime\\Oxa Prime.plr"},
      {"Zo\xEB\\Zo\xEB.plr"},
      {"Zo\xEB\\Zo\xEB.txt"},
      {"bob\\alice.plr"},
      {"nobody\\spare.plr"},
      {"loose.plr"},
      {"bob\\deep\\deep.plr"},
      {"bob\\deep\\deeper\\x.plr"},
      {"bob\\x.plrx"},
      {"bob\\two.plr.txt"}},
     "alpha",
     {{"Oxa Prime\\Oxa Prime.plr", "Oxa Prime\\Oxa Prime.nof"},
      {"Zo\xEB\\Zo\xEB.plr", "Zo\xEB\\Zo\xEB.nof"},
      {"bob\\alice.plr", "bob\\alice.nof"},
      {"nobody\\spare.plr", "nobody\\spare.nof"}},
     {}},
    {"FolderNamedLikeAProfileStaysAndYields",
     {{"bob\\bob.plr"},
      {"bob\\x.plr\\"},
      {"bob\\x.plr\\inner.plr"},
      {"bob\\kept.nof\\"},
      {"bob\\kept.nof\\inner.nof"},
      {"alpha\\own.plr\\"}},
     "alpha",
     {{"bob\\bob.plr", "bob\\bob.nof"}},
     {},
     1,
     1},
    {"HiddenSystemAndReadOnlyFilesHiddenWithTheirAttributes",
     {{"bob\\bob.plr", FILE_ATTRIBUTE_HIDDEN},
      {"bob\\sys.plr", FILE_ATTRIBUTE_SYSTEM},
      {"bob\\both.plr", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {"bob\\ro.plr", FILE_ATTRIBUTE_READONLY},
      {"ghost\\", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {"ghost\\ghost.plr", FILE_ATTRIBUTE_HIDDEN}},
     "alpha",
     {{"bob\\bob.plr", "bob\\bob.nof"},
      {"bob\\sys.plr", "bob\\sys.nof"},
      {"bob\\both.plr", "bob\\both.nof"},
      {"bob\\ro.plr", "bob\\ro.nof"},
      {"ghost\\ghost.plr", "ghost\\ghost.nof"}},
     {}},
    // The choice is an exact name: "Alpha" is not the folder "alpha".
    {"LetterCaseOfTheExtensionAndOfTheChoice",
     {{"alpha\\ALPHA.PLR"}, {"alpha\\Mixed.Plr"}, {"alpha\\x.PLR.plr"}},
     "Alpha",
     {{"alpha\\ALPHA.PLR", "alpha\\ALPHA.nof"},
      {"alpha\\Mixed.Plr", "alpha\\Mixed.nof"},
      {"alpha\\x.PLR.plr", "alpha\\x.nof"}},
     {{"alpha\\ALPHA.PLR", "alpha\\ALPHA.plr"},
      {"alpha\\Mixed.Plr", "alpha\\Mixed.plr"},
      {"alpha\\x.PLR.plr", "alpha\\x.plr"}}},
    {"EmptyChoiceHidesEveryFolder",
     {{"alpha\\alpha.plr"}, {"bob\\bob.plr"}},
     "",
     {{"alpha\\alpha.plr", "alpha\\alpha.nof"}, {"bob\\bob.plr", "bob\\bob.nof"}},
     {}},
    // A rename never replaces: the file keeps its name (also against a name
    // that differs only in case), and the scan goes on in the same folder
    // and in the next. On the way back the same names collide again.
    {"CollisionKeepsBothFilesAndTheScanGoesOn",
     {{"bob\\bob.plr"}, {"bob\\bob.nof"}, {"bob\\Case.plr"}, {"bob\\CASE.NOF"}, {"bob\\later.plr"}, {"cat\\cat.plr"}},
     "alpha",
     {{"bob\\later.plr", "bob\\later.nof"}, {"cat\\cat.plr", "cat\\cat.nof"}},
     {}},
    // The restore renames every ".nof", the chosen player's and those no
    // hide made; short-name matches ("x.nofx") stay.
    {"RestoreTakesEveryNofBack",
     {{"alpha\\alpha.plr"}, {"alpha\\left.nof"}, {"bob\\bob.nof"}, {"bob\\x.nofx"}, {"stray.nof"}},
     "alpha",
     {},
     {{"alpha\\left.nof", "alpha\\left.plr"}, {"bob\\bob.nof", "bob\\bob.plr"}}},
};

TEST(ScansHideTheOthersAndGiveEverythingBack) {
  for (const ScanCase& c : kScanCases) {
    check::SetContext(c.name);
    TempFolder temp;
    const std::string players = Build(temp, c.tree);
    const std::string root = temp / kPlayersRel;
    const FolderTree before = ReadFolderTree(root);
    CheckBuilt(before, c.tree);

    CountingHost host;
    glimmerfen::Program p(host);
    glimmerfen::HideOtherProfiles(p, players, c.chosen);
    CHECK_EQ(Lines(ReadFolderTree(root)), Lines(Renamed(before, c.hidden)));
    CHECK_EQ(host.yields, c.hideYields);

    host.yields = 0;
    glimmerfen::RestoreProfiles(p, players);
    CHECK_EQ(Lines(ReadFolderTree(root)), Lines(Renamed(before, c.restored)));
    CHECK_EQ(host.yields, c.restoreYields);
  }
  check::SetContext("");
}

TEST(ScansOfAMissingPlayersFolderChangeNothing) {
  TempFolder temp;
  temp.Folder("JK Game");
  temp.Write("JK Game\\JK.EXE", "x");
  temp.Write("JK Game\\a.plr", "a");
  const FolderTree before = ReadFolderTree(temp.path());
  win32host::WinHost host;
  glimmerfen::Program p(host);
  glimmerfen::HideOtherProfiles(p, temp / kPlayersRel + "\\", "alpha");
  glimmerfen::RestoreProfiles(p, temp / kPlayersRel + "\\");
  CHECK_EQ(Lines(ReadFolderTree(temp.path())), Lines(before));
}

// ---- FillPlayerList --------------------------------------------------------------

// The window's list, emptied and hidden for each case.
struct ListForm : TestWindow {
  glimmerfen::Program p{host};

  ListForm() {
    Open({});
    p.ui = c;
  }
  void Reset() {
    p.ui.ListNames->Clear();
    p.ui.ListNames->SetVisible(false);
  }
  Names Items() const {
    Names out;
    for (int i = 0; i < p.ui.ListNames->ListCount(); ++i) out.push_back(p.ui.ListNames->Item(i));
    return out;
  }
};

struct FillCase {
  const char* name;
  Entries tree;
  std::set<std::string> players;
  bool shown;  // more than one player
};

const FillCase kFillCases[] = {
    {"EveryKindOfEntry",
     {{"alpha\\alpha.plr"},
      {"Oxa Prime\\Oxa Prime.plr"},
      {"Zo\xEB\\Zo\xEB.plr"},
      {"kit\\kit.plr\\"},
      {"Eve\\EVE.PLR"},
      {"ghost\\", FILE_ATTRIBUTE_HIDDEN},
      {"ghost\\ghost.plr", FILE_ATTRIBUTE_HIDDEN},
      {"sys\\", FILE_ATTRIBUTE_SYSTEM},
      {"sys\\sys.plr", FILE_ATTRIBUTE_SYSTEM},
      {"bob\\alice.plr"},
      {"carl.plr"},
      {"dora\\"},
      {"fred\\fred.nof"},
      {"gus\\gus.plr.txt"},
      {"hal\\hal.plrx"},
      {"deep\\deep\\deep.plr"}},
     {"alpha", "Oxa Prime", "Zo\xEB", "kit", "Eve", "ghost", "sys"},
     true},
    {"OnePlayer", {{"alpha\\alpha.plr"}, {"bob\\alice.plr"}}, {"alpha"}, false},
    {"NoPlayer", {{"carl.plr"}, {"dora\\"}, {"fred\\fred.nof"}}, {}, false},
};

TEST(PlayerListHoldsEveryPlayerInTheFileSystemsOrder) {
  ListForm f;
  for (const FillCase& c : kFillCases) {
    check::SetContext(c.name);
    TempFolder temp;
    const std::string players = Build(temp, c.tree);
    CheckBuilt(ReadFolderTree(temp / kPlayersRel), c.tree);
    f.Reset();
    glimmerfen::FillPlayerList(f.p, players);
    // The order is the file system's, not a sorted one.
    Names expected;
    for (const std::string& n : RawListing(temp / kPlayersRel))
      if (c.players.count(n)) expected.push_back(n);
    CHECK_EQ(f.Items(), expected);
    CHECK_EQ(f.p.ui.ListNames->Visible(), c.shown);
    CHECK_EQ(f.p.ui.ListNames->ListIndex(), c.players.empty() ? -1 : 0);
  }
  check::SetContext("");
}

TEST(PlayerListStaysWhenThePlayersFolderIsMissingOrAFile) {
  ListForm f;
  for (bool asFile : {false, true}) {
    check::SetContext(asFile ? "a file" : "missing");
    TempFolder temp;
    temp.Folder("JK Game");
    if (asFile) temp.Write(kPlayersRel, "not a folder");
    f.Reset();
    f.p.ui.ListNames->AddItem("earlier");
    f.p.ui.ListNames->AddItem("other");
    f.p.ui.ListNames->SetListIndex(1);
    glimmerfen::FillPlayerList(f.p, temp / kPlayersRel + "\\");
    CHECK_EQ(f.Items(), (Names{"earlier", "other"}));
    CHECK_EQ(f.p.ui.ListNames->ListIndex(), 1);
    CHECK(!f.p.ui.ListNames->Visible());
  }
  check::SetContext("");
}

// ---- Random trees ------------------------------------------------------------------

// A players folder made at random. In a "plain" tree no name directly in a
// player folder ends in ".nof", ends in ".plr" in capitals or holds ".plr"
// twice: such a tree comes back exactly. Every tree must keep every file, its
// bytes and its attributes.
struct RandomTree {
  struct File {
    std::string rel, bytes;
    unsigned long attributes;
  };
  std::vector<std::pair<std::string, unsigned long>> folders;  // parents first
  std::vector<File> files;
  std::string chosen;
};

class TreeMaker {
 public:
  explicit TreeMaker(unsigned seed) : rng_(seed) {}

  RandomTree Make(bool plain) {
    static const Names kPlayers = {"alpha", "Bob", "Oxa Prime", "Zo\xEB", "x.plr", "old.nof", "kit"};
    RandomTree t;
    taken_.clear();
    Names made;
    for (int i = Pick(0, 5); i > 0; --i) {
      const std::string d = kPlayers[Pick(0, kPlayers.size() - 1)];
      if (!Take(d)) continue;
      made.push_back(d);
      t.folders.push_back({d, Pick(0, 3) == 0 ? FILE_ATTRIBUTE_HIDDEN : 0ul});
      for (int j = Pick(0, 7); j > 0; --j) {
        const std::string rel = d + "\\" + Name(plain);
        if (!Take(rel)) continue;
        if (Pick(0, 8) == 0) {  // a folder, named like any file, with a profile inside
          t.folders.push_back({rel, 0ul});
          AddFile(t, rel + (Pick(0, 1) ? "\\inner.plr" : "\\inner.nof"));
        } else {
          AddFile(t, rel);
        }
      }
    }
    for (int i = Pick(0, 2); i > 0; --i) {  // loose files in the players folder
      const std::string rel = Name(plain);
      if (Take(rel)) AddFile(t, rel);
    }
    // A made name, the same in capitals (not the folder: the choice is
    // exact), none at all, or a stranger.
    const int choice = Pick(0, made.size() + 2);
    if (choice < static_cast<int>(made.size()))
      t.chosen = made[choice];
    else if (choice == static_cast<int>(made.size()) && !made.empty())
      t.chosen = rt::UpperCase(made[0]);
    else if (choice == static_cast<int>(made.size()) + 1)
      t.chosen = "nobody";
    return t;
  }

 private:
  int Pick(std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<int>(static_cast<int>(lo), static_cast<int>(hi))(rng_);
  }
  std::string Name(bool plain) {
    static const Names kStems = {"a", "A", "b", "save", "Zo\xEB", "two words", "x.plr"};
    // ".plrx" and ".nofx" match the patterns through their short names only.
    static const Names kPlainEnds = {".plr", ".plr", ".txt", "", ".plrx", ".plr.txt", ".nofx"};
    static const Names kAnyEnds = {".plr",     ".PLR",     ".Plr", ".nof", ".NOF",  ".plr.plr",
                                   ".nof.plr", ".plr.nof", ".txt", "",     ".plrx", ".nofx"};
    std::string stem = kStems[Pick(0, kStems.size() - 1)];
    if (plain && stem == "x.plr") stem = "x";
    const Names& ends = plain ? kPlainEnds : kAnyEnds;
    return stem + ends[Pick(0, ends.size() - 1)];
  }
  void AddFile(RandomTree& t, const std::string& rel) {
    static const unsigned long kAttributes[] = {0,
                                                0,
                                                0,
                                                FILE_ATTRIBUTE_HIDDEN,
                                                FILE_ATTRIBUTE_SYSTEM,
                                                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                                                FILE_ATTRIBUTE_READONLY};
    t.files.push_back({rel, "file " + std::to_string(++serial_), kAttributes[Pick(0, 6)]});
  }
  // One name per folder whatever its case, as on the disk.
  bool Take(const std::string& rel) { return taken_.insert(rt::UpperCase(rel)).second; }

  std::mt19937 rng_;
  std::set<std::string> taken_;
  long serial_ = 0;
};

bool EndsWithNoCase(const std::string& name, const std::string& tail) {
  return name.size() >= tail.size() && rt::EqualNoCase(name.substr(name.size() - tail.size()), tail);
}

// The name a scan gives: cut after the dot of the first `from`, then `to`.
std::string Cut(const std::string& name, const std::string& from, const std::string& to) {
  return name.substr(0, rt::FindNoCase(name, from)) + to;
}

// The parts of a path below the players folder: "bob\\x" -> {"bob", "x"}.
Names Parts(const std::string& rel) {
  Names out(1);
  for (char ch : rel) {
    if (ch == '\\')
      out.emplace_back();
    else
      out.back() += ch;
  }
  return out;
}

bool HasNoCase(const FolderTree& tree, const std::string& rel) {
  for (const auto& entry : tree)
    if (rt::EqualNoCase(entry.first, rel)) return true;
  return false;
}

std::map<std::string, std::string> PathsByBytes(const FolderTree& tree) {
  std::map<std::string, std::string> out;
  for (const auto& [path, e] : tree)
    if (!e.folder) out[e.bytes] = path;
  return out;
}

// What one scan did to one file, as the rule says: it kept its path, or it
// was a match directly in a scanned folder and got the cut name, or it was
// a match that kept its name because the new one was taken.
void CheckScanStep(const FolderTree& from, const FolderTree& to, const std::string& ext, const std::string& newExt,
                   const std::string* skipped) {
  const auto fromPaths = PathsByBytes(from);
  const auto toPaths = PathsByBytes(to);
  for (const auto& [bytes, path] : fromPaths) {
    const auto it = toPaths.find(bytes);
    CHECK(it != toPaths.end());
    if (it == toPaths.end()) continue;
    const Names parts = Parts(path);
    const bool match =
        parts.size() == 2 && (skipped == nullptr || parts[0] != *skipped) && EndsWithNoCase(parts[1], ext);
    const std::string target = parts[0] + "\\" + (match ? Cut(parts[1], ext, newExt) : std::string());
    if (!match) {
      CHECK_EQ(it->second, path);
    } else if (it->second == path) {
      CHECK(HasNoCase(to, target));  // only a taken name stops a rename
    } else {
      CHECK_EQ(it->second, target);
    }
    CHECK(to.at(it->second).attributes == from.at(path).attributes);
  }
}

// The folders of a tree, which no scan touches.
std::vector<std::string> FolderLines(const FolderTree& tree) {
  FolderTree folders;
  for (const auto& entry : tree)
    if (entry.second.folder) folders.insert(entry);
  return Lines(folders);
}

long YieldsExpected(const FolderTree& tree, const std::string& ext, const std::string* skipped) {
  long n = 0;
  for (const auto& [path, e] : tree) {
    const Names parts = Parts(path);
    n += e.folder && parts.size() == 2 && (skipped == nullptr || parts[0] != *skipped) && EndsWithNoCase(parts[1], ext);
  }
  return n;
}

TEST(RandomTreesLoseNothingAndPlainTreesComeBackExactly) {
  constexpr unsigned kSeed = 20240611;
  constexpr int kTrees = 300;
  TempFolder temp;
  TreeMaker maker(kSeed);
  CountingHost host;
  glimmerfen::Program p(host);
  long files = 0, plainTrees = 0, yields = 0, refused = 0;
  for (int n = 0; n < kTrees; ++n) {
    const bool plain = n % 2 == 0;
    const RandomTree t = maker.Make(plain);
    const std::string base = "t" + std::to_string(n) + "\\";
    temp.Folder("t" + std::to_string(n));
    temp.Folder(base + "player");
    for (const auto& [rel, attributes] : t.folders) temp.Folder(base + "player\\" + rel, attributes);
    for (const RandomTree::File& f : t.files) temp.Write(base + "player\\" + f.rel, f.bytes, f.attributes);
    files += static_cast<long>(t.files.size());
    plainTrees += plain;
    check::SetContext("tree " + std::to_string(n) + ", chosen " + check::Show(t.chosen));

    const std::string root = temp / base + "player";
    const FolderTree before = ReadFolderTree(root);
    CHECK_EQ(before.size(), t.files.size() + t.folders.size());
    for (const RandomTree::File& f : t.files)
      if (before.count(f.rel)) CHECK_EQ(before.at(f.rel).attributes & f.attributes, f.attributes);
    host.yields = 0;
    glimmerfen::HideOtherProfiles(p, root + "\\", t.chosen);
    const FolderTree hidden = ReadFolderTree(root);
    CHECK_EQ(host.yields, YieldsExpected(before, ".plr", &t.chosen));
    yields += host.yields;
    host.yields = 0;
    glimmerfen::RestoreProfiles(p, root + "\\");
    const FolderTree after = ReadFolderTree(root);
    CHECK_EQ(host.yields, YieldsExpected(hidden, ".nof", nullptr));
    yields += host.yields;

    CHECK_EQ(hidden.size(), before.size());
    CHECK_EQ(after.size(), before.size());
    CHECK_EQ(FolderLines(hidden), FolderLines(before));
    CHECK_EQ(FolderLines(after), FolderLines(before));
    CheckScanStep(before, hidden, ".plr", "nof", &t.chosen);
    CheckScanStep(hidden, after, ".nof", "plr", nullptr);
    // Profiles that kept their names because the new one was taken.
    long refusedHere = 0;
    const auto hiddenPaths = PathsByBytes(hidden);
    for (const auto& [bytes, path] : PathsByBytes(before)) {
      const Names parts = Parts(path);
      refusedHere += hiddenPaths.count(bytes) && hiddenPaths.at(bytes) == path && parts.size() == 2 &&
                     parts[0] != t.chosen && EndsWithNoCase(parts[1], ".plr");
    }
    refused += refusedHere;
    if (plain) {
      CHECK_EQ(refusedHere, 0L);
      CHECK_EQ(Lines(after), Lines(before));
    }
  }
  check::SetContext("");
  std::printf("[ property ] seed %u: %d trees (%ld plain), %ld files, %ld folder yields, %ld renames refused\n", kSeed,
              kTrees, plainTrees, files, yields, refused);
}

}  // namespace
