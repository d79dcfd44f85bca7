// Folder listings and single file operations, against a temporary folder.
#include "runtime/win32/windows_api.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../shared/replace_cases.h"
#include "check.h"
#include "child_process.h"
#include "runtime/text_case.h"
#include "runtime/win32/resources.h"
#include "runtime/win32/win_error.h"
#include "runtime/win32/win_host.h"
#include "temp_folder.h"

namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

// Dir starts a listing and gives its first name, DirNext gives the following ones, and an empty
// text ends it. This uses the host's current listing, so a caller in the middle of its own must
// save that first.
Names Listing(win32host::WinHost& host, const std::string& pattern, int mask) {
  Names names;
  for (std::string n = host.Dir(pattern, mask); !n.empty(); n = host.DirNext()) names.push_back(n);
  return names;
}

// Takes a copy, so the caller's order survives. Sorting is by character value, which puts
// "Zo\xEB.plr" before "a.plr".
Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

// A players' folder with every kind of entry a listing must tell apart.
void MakeTree(const TempFolder& t) {
  t.Write("a.plr", "a");
  t.Write("Zo\xEB.plr", "z");
  t.Write("with blank.plr", "w");
  t.Write("x.plrx", "no match: its short name ends in .PLR");
  // The three files cover hidden alone, system alone and both together, because a mask must allow
  // every one of these bits an entry has.
  t.Write("hidden.plr", "h", FILE_ATTRIBUTE_HIDDEN);
  t.Write("system.plr", "s", FILE_ATTRIBUTE_SYSTEM);
  t.Write("both.plr", "b", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  t.Write("other.txt", "o");
  // A folder that fits "*.plr", so that the pattern alone cannot keep it out of a listing of
  // files.
  t.Folder("x.plr");
  t.Folder("sub");
}

}  // namespace

// The mask adds kinds of entries to the plain files, which are listed at any mask: 2 adds hidden,
// 4 system and 16 folders, so 22 adds all three. "both.plr" has two of the bits, so mask 2 leaves
// it out and mask 6 lists it.
TEST(DirFiltersByPatternAndMask) {
  TempFolder temp;
  MakeTree(temp);
  struct Case {
    const char* pattern;
    int mask;
    Names expected;
  };
  const Case cases[] = {
      {"*.plr", 0, {"Zo\xEB.plr", "a.plr", "with blank.plr"}},
      {"*.plr", 22, {"Zo\xEB.plr", "a.plr", "both.plr", "hidden.plr", "system.plr", "with blank.plr", "x.plr"}},
      {"*.plr", 2, {"Zo\xEB.plr", "a.plr", "hidden.plr", "with blank.plr"}},
      {"*.plr", 6, {"Zo\xEB.plr", "a.plr", "both.plr", "hidden.plr", "system.plr", "with blank.plr"}},
      {"*.plr", 16, {"Zo\xEB.plr", "a.plr", "with blank.plr", "x.plr"}},
      {"*", 16, {".", "..", "Zo\xEB.plr", "a.plr", "other.txt", "sub", "with blank.plr", "x.plr", "x.plrx"}},
      {"*.*", 0, {"Zo\xEB.plr", "a.plr", "other.txt", "with blank.plr", "x.plrx"}},
      {"Z*.PLR", 0, {"Zo\xEB.plr"}},
      {"a.plr", 0, {"a.plr"}},
      {"sub", 0, {}},
      {"sub", 16, {"sub"}},
      {"missing\\*.plr", 16, {}},
  };
  // One host serves all rows, so each Dir must also drop what the listing before it left behind.
  win32host::WinHost host;
  for (const Case& c : cases) {
    check::SetContext(std::string(c.pattern) + " mask " + std::to_string(c.mask));
    const Names got = Listing(host, temp / c.pattern, c.mask);
    // Both sides are sorted, as the order is up to the file system.
    CHECK_EQ(Sorted(got), Sorted(c.expected));
    CHECK_EQ(host.DirNext(), ""s);  // stays at the end
  }
  check::SetContext("");
}

TEST(RenamingEveryMatchDuringTheListingNeitherSkipsNorRepeats) {
  TempFolder temp;
  Names plr;
  // The numbers run from 100 to 139, all of three digits, so the names are made in sorted order
  // and plr can be compared below without sorting.
  for (int i = 0; i < 40; ++i) {
    const std::string n = "p" + std::to_string(100 + i);
    temp.Folder(n);
    temp.Write(n + "\\" + n + ".plr", n);
    plr.push_back(n);
  }
  win32host::WinHost host;
  // Hide: every folder's profile renamed while the outer listing is open,
  // each inside a nested listing, like the profile scans do.
  Names seen;
  for (std::string n = host.Dir(temp / "*", 16); !n.empty(); n = host.DirNext()) {
    // Mask 16 also gives the two dot entries. Following ".." would take the renames outside the
    // temporary folder's own subfolders.
    if (n == "." || n == "..") continue;
    seen.push_back(n);
    // DirNext takes no argument and goes on with the host's one current listing. The inner Dir
    // takes that place, so the outer listing is put aside here and must be back before the outer
    // loop's DirNext.
    rt::ListingRef outer = host.SaveListing();
    for (std::string f = host.Dir(temp / n + "\\*.plr", 0); !f.empty(); f = host.DirNext())
      host.Rename(temp / n + "\\" + f, temp / n + "\\" + f.substr(0, f.size() - 4) + ".nof");
    host.RestoreListing(outer);
  }
  CHECK_EQ(Sorted(seen), plr);
  // And back in one flat listing per folder, renaming into the pattern's
  // own matches (".nof" to ".plr" and back to a fresh ".nof" name).
  for (const std::string& n : plr) {
    // Each folder now has two matches, for example "p100.nof" from the loop above and the fresh
    // "extrap100.nof".
    temp.Write(n + "\\extra" + n + ".nof", "x");
    Names renamed;
    for (std::string f = host.Dir(temp / n + "\\*.nof", 0); !f.empty(); f = host.DirNext()) {
      renamed.push_back(f);
      // "p100.nof" becomes "p100.nof.nof", which still fits the pattern. A listing that picked up
      // new names as it went could give it again and rename it a second time.
      host.Rename(temp / n + "\\" + f, temp / n + "\\" + f + ".nof");
    }
    // Exactly the two names from before the renames, each once: a repeat or a skipped file changes
    // the list.
    CHECK_EQ(Sorted(renamed), Sorted(Names{n + ".nof", "extra" + n + ".nof"}));
  }
}

// Compares a listing interrupted by nested ones with an uninterrupted listing of the same folder.
TEST(NestedListingLeavesTheOuterOneUntouched) {
  TempFolder temp;
  for (const char* f : {"f1", "f2", "f3", "f4"}) {
    temp.Folder(f);
    temp.Write(std::string(f) + "\\" + f + ".plr", "x");
    temp.Write(std::string(f) + "\\other.plr", "x");
  }
  win32host::WinHost host;
  // Nothing in the folder changes after this, so the order found here must come again.
  const Names plain = Listing(host, temp / "*", 16);
  Names outer;
  for (std::string n = host.Dir(temp / "*", 16); !n.empty(); n = host.DirNext()) {
    outer.push_back(n);
    if (n == "." || n == "..") continue;
    rt::ListingRef saved = host.SaveListing();
    CHECK_EQ(Sorted(Listing(host, temp / n + "\\*.plr", 0)), Sorted(Names{n + ".plr", "other.plr"}));
    host.RestoreListing(saved);
  }
  // Deliberately unsorted: the outer listing must resume at the very next name, not just give the
  // same set.
  CHECK_EQ(outer, plain);
}

TEST(AttributesAndExistence) {
  TempFolder temp;
  MakeTree(temp);
  win32host::WinHost host;
  CHECK((host.GetAttributes(temp / "sub") & rt::kAttrFolder) != 0);
  CHECK((host.GetAttributes(temp / "a.plr") & rt::kAttrFolder) == 0);
  CHECK((host.GetAttributes(temp / "hidden.plr") & rt::kAttrHidden) != 0);
  // The number tells which part is missing: the last name in an existing folder gives "file not
  // found", a folder on the way to it gives "path not found".
  CHECK_RAISES(host.GetAttributes(temp / "missing"), rt::kErrFileNotFound);
  CHECK_RAISES(host.GetAttributes(temp / "no\\such"), rt::kErrPathNotFound);
  // A folder counts as existing too, so a caller that needs a file must look at the attributes as
  // well.
  CHECK(host.FileExists(temp / "sub"));
  CHECK(host.FileExists(temp / "Zo\xEB.plr"));
  CHECK(!host.FileExists(temp / "missing"));
  CHECK(!host.FileExists(""));
}

// A configured path that names a device is no game: Windows would answer
// for "NUL" or "CON" in any folder as if it were a file.
TEST(DeviceNamesAreNoFiles) {
  TempFolder temp;
  temp.Write("null.txt", "a file whose name only starts like a device");
  win32host::WinHost host;
  // Covers the bare name, lower case, a name with an extension, and names below a folder, since
  // Windows can take each of these for the device.
  for (const std::string& device : {"NUL"s, "CON"s, "nul.exe"s, temp / "CON", temp / "com1.txt", temp / "LPT9"})
    CHECK(!host.FileExists(device));
  CHECK(host.FileExists(temp / "null.txt"));
}

// Windows takes a path as text ended by a NUL, while std::string carries NULs inside. Passed on
// unchecked, the path would name the file before the NUL, so these calls must refuse it before
// they reach the system.
TEST(APathWithANulByteIsNeverItsPrefix) {
  TempFolder temp;
  temp.Write("a.plr", "keep");
  temp.Folder("sub");
  // The s suffix is essential: without it the literal would end at its first byte, the NUL, and
  // nothing would be added to the path.
  const std::string cut = temp / "a.plr" + "\0.nof"s;  // names "a.plr" if cut at the NUL
  win32host::WinHost host;
  CHECK(!host.FileExists(cut));
  // Dir reports no match instead of raising. Mask 22 admits every kind of entry, so an empty
  // result cannot come from the mask.
  CHECK_EQ(host.Dir(cut, 22), ""s);
  CHECK_RAISES(host.GetAttributes(cut), ERROR_INVALID_NAME);
  CHECK_RAISES(host.Open(7, cut, rt::OpenMode::Input), ERROR_INVALID_NAME);
  // The costly case: opening the cut path for output would empty "a.plr".
  CHECK_RAISES(host.Open(7, cut, rt::OpenMode::Output), ERROR_INVALID_NAME);
  CHECK_RAISES(host.Rename(cut, temp / "b.plr"), ERROR_INVALID_NAME);
  CHECK_RAISES(host.Rename(temp / "a.plr", cut), ERROR_INVALID_NAME);
  CHECK_RAISES(host.Copy(temp / "a.plr", cut), ERROR_INVALID_NAME);
  CHECK_RAISES(host.Copy(":NAMES_Oxa", cut), ERROR_INVALID_NAME);
  CHECK_RAISES(host.MakeFolder(temp / "sub" + "\0x"s), ERROR_INVALID_NAME);
  CHECK_RAISES(host.ShellDelete(temp / "sub" + "\0x"s), ERROR_INVALID_NAME);
  CHECK_RAISES(host.ShortPath(cut), ERROR_INVALID_NAME);
  // The state on disk shows that none of the refused calls acted on the cut path: the content is
  // whole, the folder was not deleted and no file was renamed to "b.plr".
  CHECK_EQ(temp.Read("a.plr"), "keep"s);
  CHECK(temp.Exists("sub"));
  CHECK(!temp.Exists("b.plr"));
}

TEST(RenameNeverReplaces) {
  TempFolder temp;
  temp.Write("old.plr", "old bytes");
  temp.Write("taken.nof", "other bytes");
  win32host::WinHost host;
  // Caught by hand because two numbers are accepted below, while CHECK_RAISES compares with one.
  // Zero stays when nothing was raised and fails the check.
  std::int32_t number = 0;
  try {
    host.Rename(temp / "old.plr", temp / "taken.nof");
  } catch (const rt::Error& e) {
    number = e.number();
  }
  CHECK(number == rt::kErrAlreadyExists || number == rt::kErrFileExists);
  // Both files must be unchanged, so a rename that removed the target first and then failed would
  // show here.
  CHECK_EQ(temp.Read("old.plr"), "old bytes"s);
  CHECK_EQ(temp.Read("taken.nof"), "other bytes"s);
  CHECK_RAISES(host.Rename(temp / "missing.plr", temp / "x.nof"), rt::kErrFileNotFound);
  // The same source to a free name succeeds, which shows that the taken target was what stopped
  // the first attempt.
  host.Rename(temp / "old.plr", temp / "old.nof");
  CHECK_EQ(temp.Read("old.nof"), "old bytes"s);
  CHECK(!temp.Exists("old.plr"));
}

TEST(RenameOverReplacesAFileInOneStepAndNothingElse) {
  win32host::WinHost host;
  for (const test_cases::RenameOverCase& c : test_cases::kRenameOvers) {
    check::SetContext(std::string(c.from) + " -> " + c.to);
    // A fresh folder for each row, so a replace in one row cannot affect the next.
    TempFolder temp;
    temp.Write("old.cfg", "old");
    temp.Write("new.cfg", "new");
    temp.Folder("Sub");
    if (c.error == 0)
      CHECK_NO_RAISE(host.RenameOver(temp / c.from, temp / c.to));
    else
      CHECK_RAISES(host.RenameOver(temp / c.from, temp / c.to), c.error);
    // The holder is the name under which the bytes "new" must be found afterwards, whether the
    // call succeeded or raised.
    CHECK_EQ(temp.Read(c.holder), "new"s);
    // "new.cfg" must be there exactly when it is the holder. With "old.cfg" as the holder, the
    // source name must be gone. Case is ignored because the file system ignores it.
    CHECK_EQ(temp.Exists("new.cfg"), rt::EqualNoCase(c.holder, "new.cfg"));
    // Unless the new bytes took its place, "old.cfg" must keep its own.
    if (!rt::EqualNoCase(c.holder, "old.cfg")) CHECK_EQ(temp.Read("old.cfg"), "old"s);
    CHECK(temp.Exists("Sub"));
  }
  check::SetContext("");
}

TEST(RemoveFileRemovesOneFileAndNothingElse) {
  win32host::WinHost host;
  for (const test_cases::RemoveFileCase& c : test_cases::kRemoveFiles) {
    check::SetContext(c.path);
    TempFolder temp;
    temp.Write("old.cfg", "old");
    temp.Folder("Sub");
    if (c.error == 0)
      CHECK_NO_RAISE(host.RemoveFile(temp / c.path));
    else
      CHECK_RAISES(host.RemoveFile(temp / c.path), c.error);
    // Any expected error means that the file is still there, and success means that it is gone.
    CHECK_EQ(temp.Exists("old.cfg"), c.error != 0);
    CHECK(temp.Exists("Sub"));
  }
  check::SetContext("");
}

// Another program holds the file open and does not let it be deleted: the
// replace fails and changes nothing, and works once it has let go.
TEST(RenameOverAFileHeldByAnotherProgramFailsWithoutHarm) {
  TempFolder temp;
  temp.Write("old.cfg", "old");
  temp.Write("new.cfg", "new");
  win32host::WinHost host;
  const std::uintptr_t holder = HoldOpen(temp / "old.cfg");
  // Zero means that the second process did not start, and then the failure expected below would
  // have no cause.
  CHECK(holder != 0);
  std::int32_t number = 0;
  try {
    host.RenameOver(temp / "new.cfg", temp / "old.cfg");
  } catch (const rt::Error& e) {
    number = e.number();
  }
  std::printf("note: the replace of a held file raised %d\n", static_cast<int>(number));
  // Windows names the sharing violation; Wine answers "access denied".
  CHECK(number == ERROR_SHARING_VIOLATION || number == rt::kErrAccessDenied);
  // Both files are read while the hold still lasts, so a half-done replace cannot pass.
  CHECK_EQ(temp.Read("old.cfg"), "old"s);
  CHECK_EQ(temp.Read("new.cfg"), "new"s);
  // LetGo waits for the other process to end, which closes its handle before the retry on the next
  // line.
  LetGo(temp / "old.cfg", holder);
  CHECK_NO_RAISE(host.RenameOver(temp / "new.cfg", temp / "old.cfg"));
  CHECK_EQ(temp.Read("old.cfg"), "new"s);
  CHECK(!temp.Exists("new.cfg"));
}

// A file in the folder held open by another program: the delete raises the
// system's own number for it, with its text, and leaves the folder for later.
TEST(ShellDeleteOfAFolderWithAHeldFileNamesTheRealCause) {
  TempFolder temp;
  temp.Folder("sound");
  temp.Write("sound\\curname.wav", "riff");
  // A read-only file beside the held one, so the second attempt must also get past that attribute.
  temp.Write("sound\\other.txt", "o", FILE_ATTRIBUTE_READONLY);
  win32host::WinHost host;
  const std::uintptr_t holder = HoldOpen(temp / "sound\\curname.wav");
  CHECK(holder != 0);
  std::int32_t number = 0;
  std::string text;
  try {
    host.ShellDelete(temp / "sound");
  } catch (const rt::Error& e) {
    number = e.number();
    text = e.text();
  }
  std::printf("note: the delete of a held file raised %d \"%s\"\n", static_cast<int>(number), text.c_str());
  // Stricter than the rename above: only the sharing violation will do here, not a general "access
  // denied".
  CHECK_EQ(number, static_cast<std::int32_t>(ERROR_SHARING_VIOLATION));
  // The text must be the system's own for that number, so number and text cannot drift apart.
  CHECK_EQ(text, win32host::SystemErrorText(ERROR_SHARING_VIOLATION));
  CHECK_EQ(temp.Read("sound\\curname.wav"), "riff"s);
  LetGo(temp / "sound\\curname.wav", holder);
  // The same call succeeds once the file is free, even if the failed attempt has already removed
  // part of the folder.
  CHECK_NO_RAISE(host.ShellDelete(temp / "sound"));
  CHECK(!temp.Exists("sound"));
}

TEST(CopyReplacesAndTakesEmbeddedSources) {
  TempFolder temp;
  temp.Write("src", "new");
  temp.Write("dst", "old and longer");
  win32host::WinHost host;
  host.Copy(temp / "src", temp / "dst");
  CHECK_EQ(temp.Read("dst"), "new"s);

  const win32host::Bytes oxa = win32host::EmbeddedBytes(":NAMES_Oxa");
  host.Copy(":NAMES_Oxa", temp / "curname.wav");
  const std::string copied = temp.Read("curname.wav");
  // 44 + 72236 = 72280, the size that the table in embedded_test.cpp gives for this file.
  CHECK_EQ(copied.size(), static_cast<std::size_t>(72280));
  CHECK(copied == std::string(reinterpret_cast<const char*>(oxa.data), oxa.size));
  // Over a longer file: nothing of the old content stays behind.
  temp.Write("long.wav", std::string(200000, 'q'));
  host.Copy(":NAMES_Oxa", temp / "long.wav");
  CHECK_EQ(temp.Read("long.wav").size(), static_cast<std::size_t>(72280));

  CHECK_RAISES(host.Copy(":nosuch", temp / "x.wav"), rt::kErrFileNotFound);
  // A failed copy must not leave an empty target behind, so the source has to be found before the
  // target is created.
  CHECK(!temp.Exists("x.wav"));
  CHECK_RAISES(host.Copy(temp / "missing", temp / "x"), rt::kErrFileNotFound);
}

TEST(MakeFolderAndShellDelete) {
  TempFolder temp;
  win32host::WinHost host;
  host.MakeFolder(temp / "sound");
  CHECK((host.GetAttributes(temp / "sound") & rt::kAttrFolder) != 0);
  // An existing folder is an error and not a silent success, so callers can tell a new folder from
  // an old one.
  CHECK_RAISES(host.MakeFolder(temp / "sound"), rt::kErrAlreadyExists);
  // Only the last folder of a path is made. Missing ones on the way are not created.
  CHECK_RAISES(host.MakeFolder(temp / "no\\such"), rt::kErrPathNotFound);

  temp.Write("sound\\curname.wav", "riff");
  temp.Folder("sound\\deeper");
  // Two levels down and read-only: the delete must go through subfolders and must not stop at the
  // attribute.
  temp.Write("sound\\deeper\\x", "x", FILE_ATTRIBUTE_READONLY);
  temp.Write("keep.txt", "k");
  CHECK_NO_RAISE(host.ShellDelete(temp / "sound"));
  CHECK(!temp.Exists("sound"));
  CHECK(temp.Exists("keep.txt"));
  CHECK_NO_RAISE(host.ShellDelete(temp / "sound"));  // gone already: success
  // Here the parent folders are missing as well, which counts as gone just the same.
  CHECK_NO_RAISE(host.ShellDelete(temp / "no\\such\\folder"));
  // A wildcard would reach more than the one entry named.
  CHECK_RAISES(host.ShellDelete(temp / "*"), ERROR_INVALID_NAME);
  CHECK(temp.Exists("keep.txt"));
}

TEST(ShortPathHasNoBlanks) {
  TempFolder temp;
  temp.Folder("Long Folder Name");
  temp.Write("Long Folder Name\\long file name.txt", "x");
  win32host::WinHost host;
  const std::string s = host.ShortPath(temp / "Long Folder Name");
  CHECK_EQ(s.find(' '), std::string::npos);
  // The short form must still lead to the same folder, and a long file name may be appended to it.
  CHECK(host.FileExists(s + "\\long file name.txt"));
  const std::string f = host.ShortPath(temp / "Long Folder Name\\long file name.txt");
  CHECK_EQ(f.find(' '), std::string::npos);
  // The path must exist, because the short name is stored with the entry on disk and cannot be
  // worked out from the text.
  CHECK_RAISES(host.ShortPath(temp / "missing folder"), rt::kErrFileNotFound);
}

TEST(ErrorTexts) {
  win32host::WinHost host;
  for (std::int32_t n : {rt::kErrFileNotFound, rt::kErrPathNotFound, rt::kErrAccessDenied, rt::kErrAlreadyExists}) {
    check::SetContext("error " + std::to_string(n));
    const std::string text = host.ErrorText(n);
    CHECK(!text.empty());
    // Windows ends its message texts with a line break, which must be cut off before the text is
    // used within a line.
    CHECK(text.back() != '\n' && text.back() != '\r');
  }
  check::SetContext("");
  // A raised error carries the same text.
  TempFolder temp;
  try {
    host.GetAttributes(temp / "missing");
  } catch (const rt::Error& e) {
    // Whether the text comes with the error or is asked for by number, it must be the same.
    CHECK_EQ(e.text(), host.ErrorText(rt::kErrFileNotFound));
  }
}
