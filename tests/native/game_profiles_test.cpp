/*
 * Checks how players are found under the players folder, how the profiles of everyone but the
 * chosen player are renamed from .plr to .nof, and how they get their names back. Build lays a
 * tree out on the fixture's host, the function under test works on the shared state p, and Players
 * takes a snapshot to compare with what Expected derives from the same notation. In the table
 * cases a file's bytes are its first path, so a snapshot shows which file ended up under each
 * name. The table cases pin down single rules, while the last test sends generated trees through
 * hide and restore and checks what must hold for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/profiles.h"
#include "program_fixture.h"
#include "runtime/text_case.h"
#include "startup/debug_log.h"

namespace glimmerfen {
namespace {

// A tree under the players folder, one entry a line: "bob\\bob.plr" is a file
// whose bytes are its own path, "bob\\saves.plr\\" (trailing backslash) a
// folder, and "bob\\bob.nof=bob\\bob.plr" a file at the left path holding
// the right one's bytes (where a rename took a file).
using Tree = std::vector<std::string>;

// Turns the notation into the map that Snapshot returns: full path to bytes, with "<folder>"
// standing for a folder. "bob\\bob.nof=bob\\bob.plr" gives two entries, the folder bob and the
// file bob\bob.nof whose bytes are "bob\bob.plr".
std::map<std::string, std::string> Expected(const Tree& tree) {
  std::map<std::string, std::string> out;
  // Adds the folders above an entry, because the host creates them by itself when a file is added
  // and the snapshot lists them. "bob\\saves.plr\\inner.plr" adds bob and bob\saves.plr. The size
  // test stops the loop at a trailing backslash, so a folder entry is not taken for its own
  // parent; it is added in the loop below.
  auto addParents = [&](const std::string& rel) {
    for (std::size_t cut = rel.find('\\'); cut != std::string::npos && cut + 1 < rel.size();
         cut = rel.find('\\', cut + 1))
      out[kPlayersFolder + rel.substr(0, cut)] = "<folder>";
  };
  for (const std::string& entry : tree) {
    const std::size_t eq = entry.find('=');
    // Without an equals sign eq is npos, and substr then takes the whole entry, so this line
    // serves both forms.
    const std::string rel = entry.substr(0, eq);
    addParents(rel);
    if (rel.back() == '\\')
      out[kPlayersFolder + rel.substr(0, rel.size() - 1)] = "<folder>";
    else
      out[kPlayersFolder + rel] = eq == std::string::npos ? rel : entry.substr(eq + 1);
  }
  return out;
}

class ProfilesTest : public ProgramTest {
 protected:
  // The functions under test reach the list through p.ui, so the controls must be bound before a
  // test calls them.
  ProfilesTest() { p.ui = BindMainWindow(host.CreateForm("frm1", {})); }

  // Takes only entries without "=", since the whole entry serves as both path and bytes; the
  // renamed form belongs in expectations.
  void Build(const Tree& tree) {
    // The players folder is made even for an empty tree, which keeps "no players" apart from "no
    // players folder", a case with its own tests.
    host.AddFolder(kPlayersBare);
    for (const std::string& rel : tree) {
      if (rel.back() == '\\')
        host.AddFolder(kPlayersFolder + rel.substr(0, rel.size() - 1));
      else
        host.AddFile(kPlayersFolder + rel, rel);
    }
  }
  std::map<std::string, std::string> Players() const { return host.Snapshot(kPlayersBare); }
  long EventCount(const std::string& name) const {
    return std::count(host.events().begin(), host.events().end(), name);
  }
  // Counts only plays whose second value is 1. A play of the same sound with another value is not
  // counted here, so tests that must rule it out also check the total number of sounds.
  long Sounds(const std::string& name) const {
    long n = 0;
    for (const auto& s : host.soundsPlayed()) n += s.first == name && s.second == 1;
    return n;
  }
};

// ---- FillPlayerList ---------------------------------------------------------

struct FillCase {
  const char* name;
  Tree tree;
  std::vector<std::string> listed;
  bool shown;                                // more than one player: the list is made visible
  // Paths are relative to the players folder, as in the tree. The default lets the cases that need
  // none leave it out.
  std::vector<std::string> unreadable = {};  // folders that cannot be listed
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillPlayerListTest : public ProfilesTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillPlayerListTest, ListsEveryPlayerInListingOrder) {
  const FillCase& c = GetParam();
  Build(c.tree);
  for (const std::string& rel : c.unreadable) host.SetUnreadable(kPlayersFolder + rel, true);
  FillPlayerList(p, kPlayersFolder);
  const testhost::ControlState& list = host.control("ListNames");
  EXPECT_EQ(list.items, c.listed);
  // The sound is played once for a whole fill, not once a player, and not at all when nobody was
  // found. The check after it rules out other sounds.
  EXPECT_EQ(Sounds(":Crystal103_FH3"), c.listed.empty() ? 0 : 1);
  EXPECT_EQ(host.soundsPlayed().size(), c.listed.empty() ? 0u : 1u);
  EXPECT_EQ(list.visible, c.shown);
  // In an empty list index 0 names no entry, so the index the control reports is checked only when
  // there is one; the event check below covers the attempt itself.
  if (!c.listed.empty()) {
    EXPECT_EQ(list.listIndex, 0);
  }
  // Entry 0 is selected last, also in an empty list.
  ASSERT_FALSE(host.events().empty());
  EXPECT_EQ(host.events().back(), "ListNames.ListIndex=0");
  // The fill must not yield: a handler that ran in between could see or change a half-filled list.
  EXPECT_EQ(EventCount("DoEvents"), 0);
}

// A folder counts as a player when it directly holds an entry called like the folder plus ".plr",
// whatever the letter case. So "dora" with other.plr and "gus" with gus.plr.txt are left out,
// while "kit" counts although its kit.plr is a folder. The listing order ignores case: alpha, Mid,
// Zed, where plain byte order would put alpha last. The list is shown from two players on.
INSTANTIATE_TEST_SUITE_P(
    Trees, FillPlayerListTest,
    ::testing::Values(
        FillCase{"Empty", {}, {}, false},
        FillCase{"OnlyFilesAndStrangers",
                 {"carl", "carl.plr", "dora\\other.plr", "eve\\", "fred\\fred.nof", "gus\\gus.plr.txt"},
                 {},
                 false},
        FillCase{"OnePlayer", {"alpha\\alpha.plr", "alpha\\notes.txt"}, {"alpha"}, false},
        FillCase{"PlayersSortedAsTheListingGivesThem",
                 {"Zed\\Zed.plr", "alpha\\alpha.plr", "Mid\\Mid.plr", "nobody\\x.plr"},
                 {"alpha", "Mid", "Zed"},
                 true},
        FillCase{"ProfileFoundWhateverItsCase", {"Bob\\BOB.PLR", "ann\\Ann.Plr"}, {"ann", "Bob"}, true},
        FillCase{"FolderNamedLikeAProfileCounts", {"kit\\kit.plr\\"}, {"kit"}, false},
        FillCase{"PlayerWithDotsAndBlanks", {"Lord Fen\\Lord Fen.plr", "x.y\\x.y.plr"}, {"Lord Fen", "x.y"}, true},
        // Its profile cannot be reached, so it is no player; the others are.
        FillCase{"UnreadablePlayerFolderIsPassedBy",
                 {"alpha\\alpha.plr", "bob\\bob.plr", "cat\\cat.plr", "cat\\locked\\x.plr"},
                 {"alpha", "cat"},
                 true,
                 {"bob", "cat\\locked"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Attributes must not filter players out at either level: "ghost" has them on both folder and
// file, "sys" on the folder alone. A listing that asked only for ordinary entries would miss both.
TEST_F(ProfilesTest, HiddenAndSystemPlayerFoldersAreListed) {
  host.AddFolder(std::string(kPlayersFolder) + "ghost", rt::kAttrFolder | rt::kAttrHidden);
  host.AddFile(std::string(kPlayersFolder) + "ghost\\ghost.plr", "g", rt::kAttrHidden | rt::kAttrSystem);
  host.AddFolder(std::string(kPlayersFolder) + "sys", rt::kAttrFolder | rt::kAttrSystem);
  host.AddFile(std::string(kPlayersFolder) + "sys\\sys.plr", "s");
  FillPlayerList(p, kPlayersFolder);
  EXPECT_EQ(host.control("ListNames").items, (std::vector<std::string>{"ghost", "sys"}));
}

// A missing players folder, one that is a file, or one that cannot be listed
// leaves the list alone.
TEST_F(ProfilesTest, NoPlayersFolderLeavesTheListAsItWas) {
  for (const char* kind : {"missing", "a file", "unreadable"}) {
    SCOPED_TRACE(kind);
    // Each round starts without the players folder, so the first kind needs no arranging and the
    // others build on a clean place.
    host.Remove(kPlayersBare);
    // kind is a char pointer; the std::string on the other side makes this compare the text and
    // not the addresses.
    if (kind == std::string("a file")) host.AddFile(kPlayersBare, "not a folder");
    if (kind == std::string("unreadable")) {
      Build({"alpha\\alpha.plr"});
      host.SetUnreadable(kPlayersBare, true);
    }
    p.ui.ListNames->Clear();
    p.ui.ListNames->AddItem("earlier");
    p.ui.ListNames->SetListIndex(-1);
    // Resetting the list leaves events of its own. Clearing them here means the empty event list
    // checked below speaks for FillPlayerList alone.
    host.ClearEvents();
    FillPlayerList(p, kPlayersFolder);
    EXPECT_TRUE(host.events().empty());
    const testhost::ControlState& list = host.control("ListNames");
    EXPECT_EQ(list.items, std::vector<std::string>{"earlier"});
    EXPECT_EQ(list.listIndex, -1);
    EXPECT_FALSE(list.visible);
    EXPECT_TRUE(host.soundsPlayed().empty());
  }
}

// FillPlayerList only appends, so emptying the list before a refill is the caller's task. The
// sound is likewise played once a call, here twice.
TEST_F(ProfilesTest, AListNobodyClearedGetsEveryPlayerTwice) {
  Build({"alpha\\alpha.plr", "bob\\bob.plr"});
  FillPlayerList(p, kPlayersFolder);
  FillPlayerList(p, kPlayersFolder);
  EXPECT_EQ(host.control("ListNames").items, (std::vector<std::string>{"alpha", "bob", "alpha", "bob"}));
  EXPECT_EQ(Sounds(":Crystal103_FH3"), 2);
}

// Entries already there count: one new player after one old entry shows the list.
TEST_F(ProfilesTest, VisibilityCountsEntriesAlreadyInTheList) {
  Build({"alpha\\alpha.plr"});
  p.ui.ListNames->AddItem("earlier");
  FillPlayerList(p, kPlayersFolder);
  EXPECT_TRUE(host.control("ListNames").visible);
  // New names go behind the old entry, so index 0 selects "earlier" and not the player just found.
  EXPECT_EQ(host.control("ListNames").listIndex, 0);
}

// ---- HideOtherProfiles and RestoreProfiles -------------------------------------

struct ScanCase {
  const char* name;
  Tree before;
  std::string chosen;
  Tree hidden;    // the tree after HideOtherProfiles
  Tree restored;  // after RestoreProfiles; empty: the same as before
  // How many DoEvents each half makes. A folder whose name matches the extension being looked for
  // is not renamed but yields once: saves.plr in the hide, kept.nof in the restore. Ordinary files
  // cause no yield.
  long hideYields = 0, restoreYields = 0;
  std::vector<std::string> unreadable = {};  // folders that cannot be listed ("": the players folder)
};
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScanTest : public ProfilesTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTest, HidesTheOthersAndGivesEverythingBack) {
  const ScanCase& c = GetParam();
  Build(c.before);
  // Makes sure the built tree and the notation agree before anything is renamed; otherwise a
  // mistake in a case's tree would look like one in the hide.
  ASSERT_EQ(Players(), Expected(c.before));
  // The entry "" yields the players folder itself. The marks stay on through the restore, so both
  // halves meet the same unreadable folders, while the snapshot still shows what lies inside them.
  for (const std::string& rel : c.unreadable) host.SetUnreadable(kPlayersFolder + rel, true);

  HideOtherProfiles(p, kPlayersFolder, c.chosen);
  EXPECT_EQ(Players(), Expected(c.hidden));
  EXPECT_EQ(EventCount("DoEvents"), c.hideYields);

  // Without this the yields of the hide would be counted again among those of the restore.
  host.ClearEvents();
  RestoreProfiles(p, kPlayersFolder);
  EXPECT_EQ(Players(), Expected(c.restored.empty() ? c.before : c.restored));
  EXPECT_EQ(EventCount("DoEvents"), c.restoreYields);
}

// The new name is cut at the first ".plr" and the rest is dropped: x.plr.plr becomes x.nof and
// comes back as x.plr, so that round trip is not exact. BOB.PLR likewise returns as BOB.plr. In
// the collision case a.plr cannot become a.nof, and later a.nof cannot become a.plr, so both keep
// their names in both directions. The restore visits the chosen player's folder as well, which is
// why alpha\left.nof turns into left.plr. The chosen name is compared with its case, so "Alpha"
// does not spare alpha.
INSTANTIATE_TEST_SUITE_P(
    Trees, ScanTest,
    ::testing::Values(
        ScanCase{
            "ChosenFolderUntouchedEveryOtherHidden",
            {"alpha\\alpha.plr", "alpha\\old.plr", "bob\\bob.plr", "bob\\bob.txt", "nobody\\spare.plr", "zed\\zed.plr",
             "loose.plr", "bob\\deep\\deep.plr"},
            "alpha",
            {"alpha\\alpha.plr", "alpha\\old.plr", "bob\\bob.nof=bob\\bob.plr", "bob\\bob.txt",
             "nobody\\spare.nof=nobody\\spare.plr", "zed\\zed.nof=zed\\zed.plr", "loose.plr", "bob\\deep\\deep.plr"},
            {}},
        ScanCase{"FolderNamedLikeAProfileStaysAndYieldsOnce",
                 {"bob\\bob.plr", "bob\\saves.plr\\", "bob\\saves.plr\\inner.plr", "bob\\kept.nof\\"},
                 "alpha",
                 {"bob\\bob.nof=bob\\bob.plr", "bob\\saves.plr\\", "bob\\saves.plr\\inner.plr", "bob\\kept.nof\\"},
                 {},
                 1,
                 1},
        ScanCase{"FirstOccurrenceDecidesTheCut",
                 {"bob\\x.plr.plr", "bob\\y.plr.txt"},
                 "alpha",
                 {"bob\\x.nof=bob\\x.plr.plr", "bob\\y.plr.txt"},
                 {"bob\\x.plr=bob\\x.plr.plr", "bob\\y.plr.txt"}},
        ScanCase{"EmptyChoiceHidesEveryFolder",
                 {"alpha\\alpha.plr", "bob\\bob.plr"},
                 "",
                 {"alpha\\alpha.nof=alpha\\alpha.plr", "bob\\bob.nof=bob\\bob.plr"},
                 {}},
        ScanCase{"ChoiceIsAnExactName",
                 {"alpha\\alpha.plr", "bob\\bob.plr"},
                 "Alpha",
                 {"alpha\\alpha.nof=alpha\\alpha.plr", "bob\\bob.nof=bob\\bob.plr"},
                 {}},
        ScanCase{
            "RestoreAlsoUnhidesWhatNoHideMade",
            {"alpha\\alpha.plr", "alpha\\left.nof", "bob\\bob.nof", "bob\\readme.txt"},
            "alpha",
            {"alpha\\alpha.plr", "alpha\\left.nof", "bob\\bob.nof", "bob\\readme.txt"},
            {"alpha\\alpha.plr", "alpha\\left.plr=alpha\\left.nof", "bob\\bob.plr=bob\\bob.nof", "bob\\readme.txt"}},
        ScanCase{"LetterCaseOfTheExtensionIgnoredBothWays",
                 {"bob\\BOB.PLR", "bob\\Mixed.Nof", "bob\\a.pLr"},
                 "alpha",
                 {"bob\\BOB.nof=bob\\BOB.PLR", "bob\\Mixed.Nof", "bob\\a.nof=bob\\a.pLr"},
                 {"bob\\BOB.plr=bob\\BOB.PLR", "bob\\Mixed.plr=bob\\Mixed.Nof", "bob\\a.plr=bob\\a.pLr"}},
        ScanCase{"NamesThatOnlyLookLikeProfiles",
                 {"bob\\x.plrx", "bob\\plr", "bob\\x.nofx", "bob\\.plr.txt"},
                 "alpha",
                 {"bob\\x.plrx", "bob\\plr", "bob\\x.nofx", "bob\\.plr.txt"},
                 {}},
        // A rename never replaces: the colliding file keeps its name, the
        // scan goes on with the next one.
        ScanCase{"CollisionKeepsTheFileAndTheScanGoesOn",
                 {"bob\\a.nof", "bob\\a.plr", "bob\\b.plr", "cat\\cat.plr"},
                 "alpha",
                 {"bob\\a.nof", "bob\\a.plr", "bob\\b.nof=bob\\b.plr", "cat\\cat.nof=cat\\cat.plr"},
                 {}},
        // A folder that cannot be listed counts as empty: the scan passes it
        // by and goes on to its end.
        ScanCase{"UnreadableFoldersArePassedBy",
                 {"bob\\bob.plr", "cat\\cat.plr", "cat\\locked.plr\\x.plr", "dan\\dan.plr", "dan\\deep\\"},
                 "alpha",
                 {"bob\\bob.plr", "cat\\cat.nof=cat\\cat.plr", "cat\\locked.plr\\x.plr", "dan\\dan.nof=dan\\dan.plr",
                  "dan\\deep\\"},
                 {},
                 1,
                 0,
                 {"bob", "cat\\locked.plr", "dan\\deep"}},
        ScanCase{"UnreadablePlayersFolderChangesNothing",
                 {"bob\\bob.plr", "cat\\cat.nof"},
                 "alpha",
                 {"bob\\bob.plr", "cat\\cat.nof"},
                 {"bob\\bob.plr", "cat\\cat.nof"},
                 0,
                 0,
                 {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// The hide must find profiles with these attributes too, or the game would still see them. The
// distinct bytes "b" and "c" show that each file came back under its own name.
TEST_F(ProfilesTest, HiddenAndSystemProfilesAreHiddenToo) {
  host.AddFile(std::string(kPlayersFolder) + "bob\\bob.plr", "b", rt::kAttrHidden | rt::kAttrSystem);
  host.AddFolder(std::string(kPlayersFolder) + "cat", rt::kAttrFolder | rt::kAttrHidden);
  host.AddFile(std::string(kPlayersFolder) + "cat\\cat.plr", "c", rt::kAttrHidden);
  HideOtherProfiles(p, kPlayersFolder, "alpha");
  EXPECT_TRUE(host.Exists(std::string(kPlayersFolder) + "bob\\bob.nof"));
  EXPECT_TRUE(host.Exists(std::string(kPlayersFolder) + "cat\\cat.nof"));
  RestoreProfiles(p, kPlayersFolder);
  EXPECT_EQ(host.ReadFile(std::string(kPlayersFolder) + "bob\\bob.plr"), "b");
  EXPECT_EQ(host.ReadFile(std::string(kPlayersFolder) + "cat\\cat.plr"), "c");
}

// A rename that fails for any reason (a file in use) neither stops the scan
// nor writes a record.
TEST_F(ProfilesTest, AFailedRenameIsSkippedSilently) {
  OpenDebugLog(p);
  Build({"bob\\a.plr", "bob\\b.plr"});
  // Only the next rename fails. a.plr is listed first and keeps its name; b.plr is still hidden,
  // which proves that the scan went on. The log was opened beforehand so that a record, had one
  // been written, would show.
  host.FailNext(testhost::Op::Rename, rt::kErrAccessDenied);
  HideOtherProfiles(p, kPlayersFolder, "alpha");
  EXPECT_EQ(Players(), Expected({"bob\\a.plr", "bob\\b.nof=bob\\b.plr"}));
  EXPECT_EQ(DebugLogText(), "");
}

// Player folders with thousands of entries: every profile among them is
// hidden and given back, the others keep their names, and the list takes
// every player folder.
TEST_F(ProfilesTest, FoldersWithThousandsOfEntries) {
  Tree tree;
  // Every third file is a profile: i = 0, 3, ..., 2997, which makes 1000. "crowd" holds no
  // crowd.plr and so is not a player, which leaves the 2000 folders p0 to p1999 for the list.
  for (int i = 0; i < 3000; ++i) tree.push_back("crowd\\save" + std::to_string(i) + (i % 3 ? ".sav" : ".plr"));
  for (int i = 0; i < 2000; ++i) tree.push_back("p" + std::to_string(i) + "\\p" + std::to_string(i) + ".plr");
  Build(tree);
  const auto before = Players();
  FillPlayerList(p, kPlayersFolder);
  EXPECT_EQ(host.control("ListNames").items.size(), 2000u);
  HideOtherProfiles(p, kPlayersFolder, "p7");
  const auto hidden = Players();
  long nof = 0;
  // The length test comes first because size() - 4 is unsigned and would wrap on a shorter path,
  // making compare throw.
  for (const auto& entry : hidden)
    nof += entry.first.size() > 4 && entry.first.compare(entry.first.size() - 4, 4, ".nof") == 0;
  // The 1000 profiles in crowd are hidden although crowd is no player, and so are those of all
  // players but p7.
  EXPECT_EQ(nof, 1000 + 1999);
  EXPECT_EQ(hidden.count(std::string(kPlayersFolder) + "p7\\p7.plr"), 1u);
  RestoreProfiles(p, kPlayersFolder);
  EXPECT_EQ(Players(), before);
}

TEST_F(ProfilesTest, AMissingPlayersFolderChangesNothing) {
  host.AddFile(kGameExe, "x");
  // The snapshot takes the whole drive, so a folder or file that either call created there would
  // show as well.
  const auto before = host.Snapshot("D:\\");
  HideOtherProfiles(p, kPlayersFolder, "alpha");
  RestoreProfiles(p, kPlayersFolder);
  EXPECT_EQ(host.Snapshot("D:\\"), before);
}

// ---- Random trees -----------------------------------------------------------------

// What a random tree holds, and whether it is "plain": no name below a player
// folder holds ".nof" or ".plr" twice, and every ".plr" is in lower case. A
// plain tree comes back exactly; any tree keeps every file and every byte.
struct RandomTree {
  std::vector<std::pair<std::string, std::string>> files;  // relative path, bytes
  // A folder stands before the folders inside it, so the list can be added to the host from front
  // to back.
  std::vector<std::pair<std::string, int>> folders;        // relative path, attributes
  std::string chosen;
};

// Draws trees from one seeded generator, so a seed and the order of calls fix the whole run.
// taken_ starts afresh with each tree, while serial_ runs on across them.
class TreeMaker {
 public:
  explicit TreeMaker(unsigned seed) : rng_(seed) {}

  RandomTree Make(bool plain) {
    RandomTree t;
    taken_.clear();
    const std::vector<std::string> playerNames = {"alpha", "Bob", "cat", "Lord Fen", "x.plr", "old.nof", "d"};
    const int folders = Pick(0, 5);
    std::vector<std::string> made;
    for (int i = 0; i < folders; ++i) {
      std::string d = playerNames[Pick(0, playerNames.size() - 1)];
      if (plain && d == "old.nof") d = "old";
      // A name already used, in whatever case, is dropped and not drawn again, so a tree may hold
      // fewer folders or entries than the counts picked.
      if (!Take(d)) continue;
      made.push_back(d);
      t.folders.push_back({d, rt::kAttrFolder | (Pick(0, 3) == 0 ? rt::kAttrHidden : 0)});
      const int entries = Pick(0, 7);
      for (int j = 0; j < entries; ++j) {
        const std::string rel = d + "\\" + EntryName(plain);
        if (!Take(rel)) continue;
        if (Pick(0, 9) == 0) {  // a folder named like anything, with something inside
          t.folders.push_back({rel, rt::kAttrFolder});
          // This file lies two folders below the players folder, where neither scan may touch it
          // although its name ends in ".plr".
          if (Take(rel + "\\inner.plr")) t.files.push_back({rel + "\\inner.plr", Bytes()});
        } else {
          t.files.push_back({rel, Bytes()});
        }
      }
    }
    for (int i = Pick(0, 2); i > 0; --i) {  // loose files directly in the players folder
      const std::string rel = EntryName(plain);
      if (Take(rel)) t.files.push_back({rel, Bytes()});
    }
    // Two draws beyond the made folders stand for choices that match no player. With three
    // folders, 0 to 2 choose one of them, 3 gives the empty choice and 4 gives "nobody"; with no
    // folders only the last two remain.
    const int choice = Pick(0, made.size() + 1);
    t.chosen = choice < static_cast<int>(made.size()) ? made[choice]
                                                      : (choice == static_cast<int>(made.size()) ? "" : "nobody");
    return t;
  }

  // Draws from the same generator as Make, so calling it more or less often changes every later
  // tree of the run.
  int AttributesOfFile() { return Pick(0, 4) == 0 ? rt::kAttrHidden | rt::kAttrSystem : rt::kAttrArchive; }

 private:
  // Both ends are included, so callers that index a list pass size() - 1 and the list must not be
  // empty.
  int Pick(std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<int>(static_cast<int>(lo), static_cast<int>(hi))(rng_);
  }
  // ".plr" stands twice among the plain ends, which gives it two chances in six. The stem "x.plr"
  // is shortened for plain trees because "x.plr" with ".plr" would hold the extension twice and
  // come back shorter.
  std::string EntryName(bool plain) {
    static const std::vector<std::string> stems = {"a", "b", "A", "save", "x.plr", "note"};
    static const std::vector<std::string> plainEnds = {".plr", ".plr", ".txt", "", ".plrx", ".plr.txt"};
    static const std::vector<std::string> anyEnds = {".plr",     ".PLR",     ".Plr", ".nof", ".NOF",
                                                     ".plr.plr", ".nof.plr", ".txt", "",     ".plrx"};
    std::string stem = stems[Pick(0, stems.size() - 1)];
    if (plain && stem == "x.plr") stem = "x";
    const auto& ends = plain ? plainEnds : anyEnds;
    return stem + ends[Pick(0, ends.size() - 1)];
  }
  // The number never repeats within a run, so equal bytes in two snapshots mean the same file,
  // whatever its name is then.
  std::string Bytes() { return "file " + std::to_string(++serial_); }
  // Names are one per folder without regard to case, as on the disk.
  bool Take(const std::string& rel) { return taken_.insert(rt::UpperCase(rel)).second; }

  std::mt19937 rng_;
  std::set<std::string> taken_;
  long serial_ = 0;
};

// Leaves out the paths, so renames do not matter. A multiset also notices a file that was doubled,
// which a set would hide.
std::multiset<std::string> FileBytes(const std::map<std::string, std::string>& snap) {
  std::multiset<std::string> out;
  for (const auto& [path, bytes] : snap)
    if (bytes != "<folder>") out.insert(bytes);
  return out;
}

// Upper case makes the comparison ignore letter case, as names on the disk do. Only paths are
// kept, since a folder has no bytes to compare.
std::set<std::string> Folders(const std::map<std::string, std::string>& snap) {
  std::set<std::string> out;
  for (const auto& [path, bytes] : snap)
    if (bytes == "<folder>") out.insert(rt::UpperCase(path));
  return out;
}

TEST_F(ProfilesTest, RandomTreesLoseNoFileAndPlainTreesComeBackExactly) {
  constexpr unsigned kSeed = 20240611;
  constexpr int kTrees = 2000;
  TreeMaker maker(kSeed);
  long files = 0, plainTrees = 0;
  for (int n = 0; n < kTrees; ++n) {
    const bool plain = n % 2 == 0;
    const RandomTree t = maker.Make(plain);
    // The host lives through the whole test, so the tree of the round before must go first.
    if (host.Exists(kPlayersBare)) host.Remove(kPlayersBare);
    host.AddFolder(kPlayersBare);
    for (const auto& [rel, attributes] : t.folders) host.AddFolder(kPlayersFolder + rel, attributes);
    for (const auto& [rel, bytes] : t.files) host.AddFile(kPlayersFolder + rel, bytes, maker.AttributesOfFile());
    files += t.files.size();
    plainTrees += plain;
    SCOPED_TRACE("tree " + std::to_string(n) + ", chosen \"" + t.chosen + "\"");

    const auto before = Players();
    HideOtherProfiles(p, kPlayersFolder, t.chosen);
    const auto hidden = Players();
    RestoreProfiles(p, kPlayersFolder);
    const auto after = Players();

    ASSERT_EQ(FileBytes(hidden), FileBytes(before));
    ASSERT_EQ(FileBytes(after), FileBytes(before));
    ASSERT_EQ(Folders(after), Folders(before));
    // The chosen player's folder is not touched by the hide.
    const std::string chosenPrefix = kPlayersFolder + t.chosen + "\\";
    // An empty choice is passed over because no folder is spared then; the prefix would name no
    // player.
    for (const auto& [path, bytes] : before)
      if (!t.chosen.empty() && path.compare(0, chosenPrefix.size(), chosenPrefix) == 0) {
        auto it = hidden.find(path);
        ASSERT_TRUE(it != hidden.end() && it->second == bytes) << path;
      }
    // Only entries directly in a player folder are ever renamed.
    for (const auto& [path, bytes] : before) {
      // Counts backslashes below the players folder: loose.plr has none, bob\bob.plr one,
      // cat\x\inner.plr two. Only a file with exactly one may change its name; folders must keep
      // theirs at every depth.
      const std::string rel = path.substr(std::string(kPlayersFolder).size());
      const auto slashes = std::count(rel.begin(), rel.end(), '\\');
      if (slashes != 1 || bytes == "<folder>") {
        ASSERT_EQ(after.count(path), 1u) << path;
      }
    }
    // A plain tree starts without .nof files and its profiles end in a lower-case ".plr", so no
    // hide collides and the restore rebuilds exactly the names that were there.
    if (plain) {
      ASSERT_EQ(after, before);
    }
  }
  // The seed is printed with the counts so that a run can be matched to the trees it used.
  std::printf("[ property ] seed %u: %d trees (%ld plain), %ld files\n", kSeed, kTrees, plainTrees, files);
}

}  // namespace
}  // namespace glimmerfen
