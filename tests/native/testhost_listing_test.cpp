// Folder listings on the test host: the order, the attribute mask as the
// listing takes it, "." and "..", patterns, and the fixed set of entries that
// lets the program rename while it lists and nest one listing in another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "error_of.h"
#include "runtime/testhost/test_host.h"

namespace {

using testhost::TestHost;

// Ends in a backslash, so names and patterns are appended to it directly.
constexpr char kFolder[] = "D:\\Games\\JK\\player\\";

// Collects a whole listing. The host keeps the position, as DirNext takes no argument, so a call
// here takes the place of a listing already open. The empty string marks the end.
std::vector<std::string> ListAll(TestHost& host, const std::string& pattern, int mask) {
  std::vector<std::string> names;
  for (std::string n = host.Dir(pattern, mask); !n.empty(); n = host.DirNext()) names.push_back(n);
  return names;
}

// The entries go in out of order and in mixed case, so a listing must sort them itself, and
// without regard to case: A.plr before b.plr, README between old.plr and x.plrx.
class HostListing : public ::testing::Test {
 protected:
  HostListing() {
    const std::string f = kFolder;
    host.AddFile(f + "b.plr", "b");
    host.AddFile(f + "A.plr", "a");
    host.AddFile(f + "c.PLR", "c");
    // Tells the patterns apart: "*.plr" must leave it out, "?.plr*" must take it.
    host.AddFile(f + "x.plrx", "x");
    host.AddFile(f + "README", "r");
    host.AddFile(f + "secret.plr", "s", rt::kAttrHidden);
    host.AddFile(f + "sys.plr", "s", rt::kAttrSystem);
    // Read-only and archive need no bit in the mask: this file is listed even with mask 0.
    host.AddFile(f + "old.plr", "o", rt::kAttrReadOnly | rt::kAttrArchive);
    host.AddFolder(f + "Zed");
    // A folder whose name matches "*.plr", so the mask alone decides whether that pattern gives
    // it.
    host.AddFolder(f + "saves.plr");
    // Needs two bits of the mask: 16 alone leaves it out, 22 lists it.
    host.AddFolder(f + "Hid", rt::kAttrFolder | rt::kAttrHidden);
  }
  TestHost host;
};

struct ListCase {
  const char* pattern;  // after the folder
  // Bits that admit more than plain files: 2 hidden, 4 system, 16 folders. Plain files come with
  // any mask here, so 22 = 16 + 4 + 2 gives everything that matches.
  int mask;
  std::vector<std::string> names;
};

class HostListingCases : public HostListing, public ::testing::WithParamInterface<ListCase> {};

TEST_P(HostListingCases, GivesTheEntriesTheMaskAdmitsInNameOrder) {
  const ListCase& c = GetParam();
  EXPECT_EQ(ListAll(host, std::string(kFolder) + c.pattern, c.mask), c.names) << c.pattern << " mask " << c.mask;
  EXPECT_EQ(host.DirNext(), "");  // and again after the end
}

INSTANTIATE_TEST_SUITE_P(
    Masks, HostListingCases,
    ::testing::Values(
        ListCase{"*.*", 0, {"A.plr", "b.plr", "c.PLR", "old.plr", "README", "x.plrx"}},
        ListCase{"*.*", 2, {"A.plr", "b.plr", "c.PLR", "old.plr", "README", "secret.plr", "x.plrx"}},
        ListCase{"*.*", 16, {".", "..", "A.plr", "b.plr", "c.PLR", "old.plr", "README", "saves.plr", "x.plrx", "Zed"}},
        ListCase{"*.*",
                 22,
                 {".", "..", "A.plr", "b.plr", "c.PLR", "Hid", "old.plr", "README", "saves.plr", "secret.plr",
                  "sys.plr", "x.plrx", "Zed"}},
        ListCase{"*.plr", 22, {"A.plr", "b.plr", "c.PLR", "old.plr", "saves.plr", "secret.plr", "sys.plr"}},
        ListCase{"*.plr", 0, {"A.plr", "b.plr", "c.PLR", "old.plr"}},
        ListCase{"*", 16, {".", "..", "A.plr", "b.plr", "c.PLR", "old.plr", "README", "saves.plr", "x.plrx", "Zed"}},
        ListCase{"?.plr*", 0, {"A.plr", "b.plr", "c.PLR", "x.plrx"}}, ListCase{"readme", 0, {"README"}},
        ListCase{"b.plr", 22, {"b.plr"}}, ListCase{"*.nof", 22, {}}));

TEST_F(HostListing, ADriveRootHasNoDotEntries) {
  host.AddFolder("E:\\Top");
  EXPECT_EQ(ListAll(host, "E:\\*.*", 22), std::vector<std::string>{"Top"});
  EXPECT_EQ(ListAll(host, "E:\\Top\\*.*", 22), (std::vector<std::string>{".", ".."}));
}

// A missing folder is no error: Dir answers with the empty string, and DirNext after it does the
// same.
TEST_F(HostListing, AFolderThatIsNotThereListsNothing) {
  EXPECT_EQ(host.Dir("D:\\Games\\JK\\nobody\\*.*", 22), "");
  EXPECT_EQ(host.Dir(std::string(kFolder) + "b.plr\\*.*", 22), "");  // a file, not a folder
  EXPECT_EQ(host.DirNext(), "");
}

// What Wine gives for a folder of mode 000 and what lies in it: listing it
// fails with access denied, the way into it too, and the folder itself still
// answers (read-only, since nobody may write it). A missing folder stays
// "not found", which the listing gives as no entry.
TEST_F(HostListing, AnUnreadableFolderCannotBeListedNorEntered) {
  const std::string f = std::string(kFolder) + "Zed";
  host.AddFile(f + "\\Zed.plr", "z");
  host.SetUnreadable(f, true);
  struct Row {
    const char* what;
    std::function<void()> call;
    std::int32_t error;
  };
  const Row rows[] = {
      {"Dir of the folder", [&] { host.Dir(f + "\\*.plr", 22); }, rt::kErrAccessDenied},
      {"Dir of a folder inside", [&] { host.Dir(f + "\\deeper\\*.*", 22); }, rt::kErrAccessDenied},
      {"attributes inside", [&] { host.GetAttributes(f + "\\Zed.plr"); }, rt::kErrAccessDenied},
      {"rename inside", [&] { host.Rename(f + "\\Zed.plr", f + "\\Zed.nof"); }, rt::kErrAccessDenied},
      {"open inside", [&] { host.Open(10, f + "\\Zed.plr", rt::OpenMode::Input); }, rt::kErrAccessDenied},
      {"attributes of a missing one", [&] { host.GetAttributes(std::string(kFolder) + "nobody"); },
       rt::kErrFileNotFound},
  };
  for (const Row& r : rows) EXPECT_EQ(ErrorOf(r.call), r.error) << r.what;
  EXPECT_EQ(host.DirNext(), "");  // a failed listing leaves none open
  EXPECT_FALSE(host.FileExists(f + "\\Zed.plr"));
  EXPECT_EQ(host.GetAttributes(f), rt::kAttrFolder | rt::kAttrReadOnly);
  host.SetUnreadable(f, false);
  EXPECT_EQ(ListAll(host, f + "\\*.plr", 22), std::vector<std::string>{"Zed.plr"});
}

TEST_F(HostListing, ARelativePatternListsTheProgramFolder) {
  host.AddFile("C:\\Mods\\Glimmerfen\\glimmerfen.gob", "");
  EXPECT_EQ(ListAll(host, "*.gob", 0), std::vector<std::string>{"glimmerfen.gob"});
}

// Each entry is renamed while the listing is open, also to a name that sorts
// after every other and still matches: every original comes exactly once.
TEST_F(HostListing, RenamingWhileListingNeitherSkipsNorRepeats) {
  const std::string f = kFolder;
  std::vector<std::string> seen;
  for (std::string n = host.Dir(f + "*.plr", 0); !n.empty(); n = host.DirNext()) {
    seen.push_back(n);
    host.Rename(f + n, f + "zz" + n);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A.plr", "b.plr", "c.PLR", "old.plr"}));
  // A new Dir reads the folder afresh, which also proves that the renames took effect during the
  // first listing.
  EXPECT_EQ(ListAll(host, f + "*.plr", 0), (std::vector<std::string>{"zzA.plr", "zzb.plr", "zzc.PLR", "zzold.plr"}));
}

TEST_F(HostListing, ANestedListingBetweenSaveAndRestoreLeavesTheOuterOneWhereItWas) {
  host.AddFile("D:\\Games\\JK\\player\\Zed\\Zed.plr", "z");
  host.AddFile("D:\\Games\\JK\\player\\saves.plr\\one.plr", "1");
  std::vector<std::string> outer, inner;
  for (std::string d = host.Dir(std::string(kFolder) + "*.*", 16); !d.empty(); d = host.DirNext()) {
    outer.push_back(d);
    // The dot entries go first, because they stand for this folder and its parent and must not be
    // entered. The folder bit is tested with & since an entry can carry other attributes too.
    if (d == "." || d == ".." || !(host.GetAttributes(kFolder + d) & rt::kAttrFolder)) continue;
    // Must come before the inner Dir, which replaces the host's one open listing.
    const rt::ListingRef saved = host.SaveListing();
    for (std::string f = host.Dir(kFolder + d + "\\*.plr", 0); !f.empty(); f = host.DirNext()) inner.push_back(f);
    EXPECT_EQ(host.DirNext(), "");
    // Without this the outer DirNext would go on with the finished inner listing and end the loop
    // after the first folder.
    host.RestoreListing(saved);
  }
  EXPECT_EQ(outer, (std::vector<std::string>{".", "..", "A.plr", "b.plr", "c.PLR", "old.plr", "README", "saves.plr",
                                             "x.plrx", "Zed"}));
  // Follows the outer order: saves.plr is entered before Zed.
  EXPECT_EQ(inner, (std::vector<std::string>{"one.plr", "Zed.plr"}));
}

// The state is saved after Dir has given A.plr, so the next name is b.plr after each restore.
// Moving on with DirNext must not change the saved state.
TEST_F(HostListing, ARestoredStateCanBeRestoredAgain) {
  host.Dir(std::string(kFolder) + "*.plr", 0);
  const rt::ListingRef saved = host.SaveListing();
  EXPECT_EQ(host.DirNext(), "b.plr");
  host.RestoreListing(saved);
  EXPECT_EQ(host.DirNext(), "b.plr");
  host.RestoreListing(saved);
  EXPECT_EQ(host.DirNext(), "b.plr");
}

}  // namespace
