// The test host's files behave as the program meets them on Windows: names
// without regard to case, device names and bad names that are no entries,
// line reading, channels, renames that never replace, short names and
// write-protected places.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../shared/replace_cases.h"
#include "error_of.h"
#include "runtime/testhost/test_host.h"
#include "runtime/text_case.h"

namespace {

using testhost::TestHost;

// The tree that the tests below start from. The mixed case in the stored names is deliberate
// input: lookups use another case, and snapshots must return the stored one. Sub is an empty
// folder, and locked.txt is read-only.
class HostFiles : public ::testing::Test {
 protected:
  HostFiles() {
    // Adding a file also creates the folders above it. This folder is the one that relative names
    // are resolved against.
    host.AddFile("C:\\Mods\\Glimmerfen\\glimmerfen.gob", "GOB ");
    host.AddFile("C:\\Data\\Alpha.TXT", "alpha");
    host.AddFile("C:\\Data\\\xC9t\xE9.txt", "summer");  // Windows-1252 capital and small e acute
    host.AddFile("C:\\Program Files\\JK Game\\JK.EXE", "MZ");
    host.AddFile("C:\\Data\\locked.txt", "keep", rt::kAttrReadOnly);
    host.AddFolder("C:\\Data\\Sub");
  }
  TestHost host;
};

struct Lookup {
  const char* path;
  bool exists;
};

class HostLookups : public HostFiles, public ::testing::WithParamInterface<Lookup> {};

// Asks in two ways that must agree. FileExists is true for folders as well as files, and
// GetAttributes raises kErrFileNotFound for whatever FileExists denies, even on a drive that does
// not exist. ErrorOf gives 0 when nothing is raised.
TEST_P(HostLookups, FindsEntriesAsWindowsDoes) {
  const Lookup& c = GetParam();
  EXPECT_EQ(host.FileExists(c.path), c.exists) << c.path;
  EXPECT_EQ(ErrorOf([&] { host.GetAttributes(c.path); }), c.exists ? 0 : rt::kErrFileNotFound) << c.path;
}

// The paths are normalized before the lookup: slashes count as backslashes, doubled ones as one,
// and Sub\..\alpha.txt becomes alpha.txt in the folder above, which matches Alpha.TXT.
INSTANTIATE_TEST_SUITE_P(
    Paths, HostLookups,
    ::testing::Values(Lookup{"c:\\mods\\GLIMMERFEN\\Glimmerfen.GOB", true},
                      Lookup{"C:/Mods/Glimmerfen/glimmerfen.gob", true},
                      Lookup{"C:\\Mods\\Glimmerfen\\", true},  // a folder with a trailing backslash
                      Lookup{"C:\\Mods\\\\Glimmerfen", true},
                      Lookup{"glimmerfen.gob", true},  // against the program folder
                      Lookup{"\\Mods\\Glimmerfen\\glimmerfen.gob", true}, Lookup{"C:\\Data\\Sub\\..\\alpha.txt", true},
                      Lookup{"C:\\DATA\\\xE9T\xC9.TXT", true},                       // Latin-1 letters fold too
                      Lookup{"C:\\PROGRA~1\\JKGAME~1\\jk.exe", true},                // short names lead there
                      Lookup{"C:\\", true}, Lookup{"C:\\Data\\Alpha.TXT\\", false},  // a file is no folder
                      Lookup{"C:\\Data\\Alpha", false}, Lookup{"Q:\\Data", false},
                      Lookup{"C:\\Data\\Alpha.TXT.", false},  // a name ending in a dot
                      Lookup{"C:\\Data\\Alpha.TXT ", false},  // or in a blank
                      Lookup{"C:\\Data\\Alph?.TXT", false}, Lookup{"", false}));

TEST_F(HostFiles, PathWithNulByteNamesNoEntry) {
  // Cut off at the NUL, this would name Alpha.TXT, which exists. Finding nothing shows that the
  // full length of the path is used.
  const std::string path = std::string("C:\\Data\\Alpha.TXT") + '\0' + "x";
  EXPECT_FALSE(host.FileExists(path));
  EXPECT_EQ(ErrorOf([&] { host.Open(1, path, rt::OpenMode::Input); }), rt::kErrFileNotFound);
  EXPECT_EQ(ErrorOf([&] { host.Open(1, "", rt::OpenMode::Input); }), rt::kErrFileNotFound);
}

struct DeviceCase {
  const char* name;
  bool device;
};

class HostDevices : public HostFiles, public ::testing::WithParamInterface<DeviceCase> {};

// A device name is no entry in any folder: it cannot be added, found, opened or made into a
// folder. The other rows are near misses that must work as ordinary files.
TEST_P(HostDevices, DeviceNamesAreNoFiles) {
  const DeviceCase& c = GetParam();
  const std::string path = std::string("C:\\Data\\") + c.name;
  if (c.device) {
    // AddFile prepares tests, so a device name there is a mistake in the test and raises
    // std::invalid_argument instead of one of the system's errors.
    EXPECT_THROW(host.AddFile(path, "x"), std::invalid_argument);
    EXPECT_FALSE(host.FileExists(path));
    EXPECT_EQ(ErrorOf([&] { host.GetAttributes(path); }), rt::kErrFileNotFound);
    EXPECT_EQ(ErrorOf([&] { host.Open(1, path, rt::OpenMode::Input); }), rt::kErrFileNotFound);
    // Asks for some error without fixing its number.
    EXPECT_NE(ErrorOf([&] { host.MakeFolder(path); }), 0);
  } else {
    host.AddFile(path, "x");
    EXPECT_TRUE(host.FileExists(path));
  }
}

// Case does not matter, and neither does an extension: Aux.txt is still a device. The name before
// the dot must match completely, so nul2 and CONSOLE.txt are files. COM0 and LPT10 are files too.
INSTANTIATE_TEST_SUITE_P(Names, HostDevices,
                         ::testing::Values(DeviceCase{"NUL", true}, DeviceCase{"con", true},
                                           DeviceCase{"Aux.txt", true}, DeviceCase{"prn.plr", true},
                                           DeviceCase{"COM1", true}, DeviceCase{"lpt9.log", true},
                                           DeviceCase{"COM0", false}, DeviceCase{"LPT10", false},
                                           DeviceCase{"nul2", false}, DeviceCase{"CONSOLE.txt", false}));

TEST_F(HostFiles, NamesKeepTheCaseTheyWereMadeWith) {
  // Opens the existing Alpha.TXT under another spelling: the content is replaced, but the entry
  // keeps its stored name.
  host.Open(1, "c:\\data\\ALPHA.txt", rt::OpenMode::Output);
  host.Print(1, "new");
  host.Close(1);
  host.Open(1, "C:\\Data\\NewOne.Log", rt::OpenMode::Output);
  host.Close(1);
  const auto tree = host.Snapshot("c:\\DATA");
  // The snapshot's keys are the stored paths, compared with exact case. at() throws for a missing
  // key, so a changed spelling fails the test here.
  EXPECT_EQ(tree.at("C:\\Data\\Alpha.TXT"), "new");
  EXPECT_EQ(tree.at("C:\\Data\\NewOne.Log"), "");
  EXPECT_EQ(tree.at("C:\\Data\\Sub"), "<folder>");
}

// ---- Channels ----------------------------------------------------------------

struct LinesCase {
  std::string bytes;
  std::vector<std::string> lines;
};

class HostLineInput : public HostFiles, public ::testing::WithParamInterface<LinesCase> {};

// Reads until Eof and then once more, since reading past the last line must raise an error and not
// return an empty line.
TEST_P(HostLineInput, SplitsAtEveryLineEndAndKeepsNuls) {
  const LinesCase& c = GetParam();
  host.AddFile("C:\\Data\\lines.txt", c.bytes);
  host.Open(7, "C:\\Data\\lines.txt", rt::OpenMode::Input);
  std::vector<std::string> got;
  while (!host.Eof(7)) got.push_back(host.LineInput(7));
  EXPECT_EQ(got, c.lines);
  EXPECT_EQ(ErrorOf([&] { host.LineInput(7); }), rt::kErrHandleEof);
}

// CR, LF and CR LF each end one line, but LF CR is two line ends: "a\n\rb" gives a, an empty line
// and b. A line end at the very end starts no further line, so "\r\n" is one empty line and
// "a\r\n\r\n" is two lines. The last row passes its length 6 to keep both NUL bytes.
INSTANTIATE_TEST_SUITE_P(
    Endings, HostLineInput,
    ::testing::Values(LinesCase{"", {}}, LinesCase{"one", {"one"}}, LinesCase{"a\r\nb", {"a", "b"}},
                      LinesCase{"a\rb\n", {"a", "b"}}, LinesCase{"a\n\rb", {"a", "", "b"}},
                      LinesCase{"a\r\n\r\n", {"a", ""}}, LinesCase{"\r\n", {""}}, LinesCase{"a\n\nb", {"a", "", "b"}},
                      LinesCase{std::string("x\0y\r\n\0", 6), {std::string("x\0y", 3), std::string(1, '\0')}}));

// Eleven bytes hold two whole numbers and three bytes more. The bytes 01 02 03 04 read as
// 0x04030201, and FE FF FF FF as -2.
TEST_F(HostFiles, ReadInt32IsLittleEndianAndStopsAtTheEnd) {
  host.AddFile("C:\\Data\\words.bin", std::string("\x01\x02\x03\x04\xFE\xFF\xFF\xFF\x09\x09\x09", 11));
  host.Open(2, "C:\\Data\\words.bin", rt::OpenMode::Input);
  EXPECT_EQ(host.ReadInt32(2), 0x04030201);
  EXPECT_EQ(host.ReadInt32(2), -2);
  EXPECT_EQ(ErrorOf([&] { host.ReadInt32(2); }), rt::kErrHandleEof);  // three bytes left
  // The failed read does not move the position to the end, so the three bytes are still unread.
  EXPECT_FALSE(host.Eof(2));
}

TEST_F(HostFiles, SeekBeyondTheEndReadsAsAtTheEnd) {
  host.AddFile("C:\\Data\\short.bin", "abcdefgh");
  host.Open(3, "C:\\Data\\short.bin", rt::OpenMode::Input);
  // Seeking past the eight bytes raises nothing by itself; the error comes with the next read.
  host.Seek(3, 100);
  EXPECT_TRUE(host.Eof(3));
  EXPECT_EQ(ErrorOf([&] { host.LineInput(3); }), rt::kErrHandleEof);
  EXPECT_EQ(ErrorOf([&] { host.ReadInt32(3); }), rt::kErrHandleEof);
  // Positions count from 0, so 6 is the seventh byte. Seeking back also ends the end-of-file
  // state.
  host.Seek(3, 6);
  EXPECT_EQ(host.LineInput(3), "gh");
  host.Seek(3, 0);
  EXPECT_EQ(host.ReadInt32(3), 0x64636261);
}

TEST_F(HostFiles, OutputRewritesAndIsReadableWhileOpen) {
  host.Open(1, "C:\\Data\\Alpha.TXT", rt::OpenMode::Output);
  // The file is emptied by the open itself, before anything is printed.
  EXPECT_EQ(host.ReadFile("C:\\Data\\Alpha.TXT"), "");
  host.Print(1, "key");
  // Moves to the next print zone, which is written as one tab.
  host.PrintZone(1);
  host.PrintLine(1, "value");
  // The text is visible while the channel is still open, so a test can look at a file without
  // closing it first.
  EXPECT_EQ(host.ReadFile("C:\\Data\\Alpha.TXT"), "key\tvalue\r\n");
  host.PrintLine(1, "");
  host.Close(1);
  EXPECT_EQ(host.ReadFile("C:\\Data\\Alpha.TXT"), "key\tvalue\r\n\r\n");
  host.Open(1, "C:\\Data\\Alpha.TXT", rt::OpenMode::Input);
  EXPECT_EQ(host.LineInput(1), "key\tvalue");  // a printed line reads back whole
  EXPECT_EQ(host.LineInput(1), "");
  EXPECT_TRUE(host.Eof(1));
}

// What a misused channel raises is in the shared rule table
// (host_rules_test.cpp); here, that closing frees the channel.
TEST_F(HostFiles, CloseFreesTheChannel) {
  host.Open(4, "C:\\Data\\Alpha.TXT", rt::OpenMode::Input);
  EXPECT_EQ(host.openChannels(), 1);
  host.Close(4);
  // Closing a channel that is already closed does nothing and raises nothing.
  host.Close(4);
  EXPECT_EQ(host.openChannels(), 0);
}

struct OpenCase {
  const char* path;
  rt::OpenMode mode;
  int error;
};

class HostOpen : public HostFiles, public ::testing::WithParamInterface<OpenCase> {};

// A refused open must leave no channel taken and no file emptied. locked.txt is checked in every
// row, although only one row tries to open it for output.
TEST_P(HostOpen, RefusesWhatWindowsRefuses) {
  const OpenCase& c = GetParam();
  host.OverrideEmbeddedFile(":{frm1", "form frm1\n");
  EXPECT_EQ(ErrorOf([&] { host.Open(9, c.path, c.mode); }), c.error) << c.path;
  EXPECT_EQ(host.openChannels(), c.error ? 0 : 1);
  EXPECT_EQ(host.ReadFile("C:\\Data\\locked.txt"), "keep");
}

constexpr rt::OpenMode kIn = rt::OpenMode::Input;
constexpr rt::OpenMode kOut = rt::OpenMode::Output;

// A missing file in an existing folder gives kErrFileNotFound, a missing folder kErrPathNotFound.
// A folder cannot be opened in either mode. Embedded files, whose names start with a colon, can be
// read but not written.
INSTANTIATE_TEST_SUITE_P(Opens, HostOpen,
                         ::testing::Values(OpenCase{"C:\\Data\\missing.txt", kIn, rt::kErrFileNotFound},
                                           OpenCase{"C:\\Nowhere\\missing.txt", kIn, rt::kErrPathNotFound},
                                           OpenCase{"C:\\Data\\Sub", kIn, rt::kErrAccessDenied},
                                           OpenCase{"C:\\Data\\Sub", kOut, rt::kErrAccessDenied},
                                           OpenCase{"C:\\Nowhere\\new.txt", kOut, rt::kErrPathNotFound},
                                           OpenCase{"C:\\Data\\locked.txt", kOut, rt::kErrAccessDenied},
                                           OpenCase{"C:\\Data\\new.txt", kOut, 0}, OpenCase{":{frm1", kIn, 0},
                                           OpenCase{":{frm1", kOut, rt::kErrAccessDenied},
                                           OpenCase{":nothing", kIn, rt::kErrFileNotFound}));

TEST_F(HostFiles, EmbeddedFileReadsAsAFile) {
  host.OverrideEmbeddedFile(":{frm1", "form frm1\r\nlabel lbl1\r\n");
  host.Open(1, ":{frm1", rt::OpenMode::Input);
  EXPECT_EQ(host.LineInput(1), "form frm1");
  EXPECT_EQ(host.LineInput(1), "label lbl1");
  EXPECT_TRUE(host.Eof(1));
  // A name that is not an embedded file is refused, so a misspelled name in a test is noticed at
  // once.
  EXPECT_THROW(host.OverrideEmbeddedFile(":made_up", ""), std::invalid_argument);
}

// ---- Rename, copy, folders -------------------------------------------------------

struct RenameCase {
  const char* from;
  const char* to;
  int error;
  const char* storedAfter;  // the renamed entry's stored path, when it worked
};

class HostRename : public HostFiles, public ::testing::WithParamInterface<RenameCase> {};

// Compares the complete tree before and after. A failed rename must change nothing; a successful
// one keeps the number of entries and stores the new path in exactly the case given.
TEST_P(HostRename, NeverReplacesAndKeepsBytes) {
  const RenameCase& c = GetParam();
  host.AddFile("C:\\Data\\beta.plr", "beta", rt::kAttrHidden);
  const auto before = host.Snapshot("C:\\");
  EXPECT_EQ(ErrorOf([&] { host.Rename(c.from, c.to); }), c.error) << c.from << " -> " << c.to;
  const auto after = host.Snapshot("C:\\");
  if (c.error) {
    EXPECT_EQ(after, before);
  } else {
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.count(c.storedAfter), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Renames, HostRename,
    ::testing::Values(RenameCase{"C:\\Data\\beta.plr", "C:\\Data\\beta.nof", 0, "C:\\Data\\beta.nof"},
                      RenameCase{"C:\\Data\\beta.plr", "C:\\Data\\BETA.PLR", 0, "C:\\Data\\BETA.PLR"},  // its own name
                      RenameCase{"C:\\Data\\beta.plr", "C:\\Data\\ALPHA.txt", rt::kErrAlreadyExists, ""},
                      RenameCase{"C:\\Data\\beta.plr", "C:\\Data\\Sub", rt::kErrAlreadyExists, ""},
                      RenameCase{"C:\\Data\\gamma.plr", "C:\\Data\\gamma.nof", rt::kErrFileNotFound, ""},
                      RenameCase{"C:\\Data\\beta.plr", "C:\\Nowhere\\beta.nof", rt::kErrPathNotFound, ""},
                      RenameCase{"C:\\Data\\beta.plr", "C:\\Data\\Sub\\beta.plr", 0, "C:\\Data\\Sub\\beta.plr"},
                      RenameCase{"C:\\Data", "C:\\Data\\Sub\\Data", rt::kErrAccessDenied, ""},
                      RenameCase{"C:\\Data", "C:\\Info", 0, "C:\\Info\\Alpha.TXT"}));

TEST_F(HostFiles, RenameKeepsAttributesAndBytes) {
  // Two attributes at once, so that a rename which kept just one of them, or reset them to a
  // default, would be noticed.
  host.AddFile("C:\\Data\\beta.plr", "beta", rt::kAttrHidden | rt::kAttrArchive);
  host.Rename("C:\\Data\\beta.plr", "C:\\Data\\beta.nof");
  EXPECT_EQ(host.GetAttributes("C:\\Data\\beta.nof"), rt::kAttrHidden | rt::kAttrArchive);
  EXPECT_EQ(host.ReadFile("C:\\Data\\beta.nof"), "beta");
  EXPECT_FALSE(host.FileExists("C:\\Data\\beta.plr"));
}

class HostRenameOver : public HostFiles, public ::testing::WithParamInterface<test_cases::RenameOverCase> {};

// The row's holder is the name under which the text "new" is found afterwards. After an error the
// tree is unchanged, so the holder must then be new.cfg itself.
TEST_P(HostRenameOver, ReplacesAFileInOneStepAndNothingElse) {
  const test_cases::RenameOverCase& c = GetParam();
  const std::string data = "C:\\Data\\";
  host.AddFile(data + "old.cfg", "old");
  host.AddFile(data + "new.cfg", "new");
  const auto before = host.Snapshot("C:\\");
  EXPECT_EQ(ErrorOf([&] { host.RenameOver(data + c.from, data + c.to); }), c.error) << c.from << " -> " << c.to;
  EXPECT_EQ(host.ReadFile(data + c.holder), "new");
  if (c.error) {
    EXPECT_EQ(host.Snapshot("C:\\"), before);
    return;
  }
  // The source name disappears, except where the file was renamed onto its own name and therefore
  // still holds its text there.
  EXPECT_EQ(host.Exists(data + "new.cfg"), rt::EqualNoCase(c.holder, "new.cfg"));
  // Unless old.cfg was the target, it must still have its own text.
  if (!rt::EqualNoCase(c.holder, "old.cfg")) {
    EXPECT_EQ(host.ReadFile(data + "old.cfg"), "old");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HostRenameOver, ::testing::ValuesIn(test_cases::kRenameOvers),
                         [](const auto& info) { return "Row" + std::to_string(info.index); });

class HostRemoveFile : public HostFiles, public ::testing::WithParamInterface<test_cases::RemoveFileCase> {};

// The expected tree is the earlier one without the removed path, so an entry lost beside it would
// be noticed too.
TEST_P(HostRemoveFile, RemovesOneFileAndNothingElse) {
  const test_cases::RemoveFileCase& c = GetParam();
  const std::string data = "C:\\Data\\";
  host.AddFile(data + "old.cfg", "old");
  auto expected = host.Snapshot("C:\\");
  // Erases by exact key. A row that succeeds must therefore spell its path in the stored case, or
  // the expected tree would still contain the file.
  if (!c.error) expected.erase(data + c.path);
  EXPECT_EQ(ErrorOf([&] { host.RemoveFile(data + c.path); }), c.error) << c.path;
  EXPECT_EQ(host.Snapshot("C:\\"), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, HostRemoveFile, ::testing::ValuesIn(test_cases::kRemoveFiles),
                         [](const auto& info) { return "Row" + std::to_string(info.index); });

// Windows refuses these; Wine lets them pass, so they are the test host's alone.
TEST_F(HostFiles, AReadOnlyFileIsNeitherReplacedNorRemovedAndAFolderReplacesNoFile) {
  host.AddFile("C:\\Data\\new.cfg", "new");
  const auto before = host.Snapshot("C:\\");
  EXPECT_EQ(ErrorOf([&] { host.RenameOver("C:\\Data\\new.cfg", "C:\\Data\\locked.txt"); }), rt::kErrAccessDenied);
  EXPECT_EQ(ErrorOf([&] { host.RemoveFile("C:\\Data\\locked.txt"); }), rt::kErrAccessDenied);
  EXPECT_EQ(ErrorOf([&] { host.RenameOver("C:\\Data\\Sub", "C:\\Data\\new.cfg"); }), rt::kErrAccessDenied);
  // One comparison covers the three refusals above, as none of them may leave a trace.
  EXPECT_EQ(host.Snapshot("C:\\"), before);
}

TEST_F(HostFiles, CopyReplacesTheTargetAndTakesEmbeddedSources) {
  host.OverrideEmbeddedFile(":NAMES_Aveq", "RIFF aveq");
  // The target matches the existing Alpha.TXT, which is replaced without an error, unlike in a
  // rename. The next copy uses the result as its source.
  host.Copy(":NAMES_Aveq", "C:\\Data\\Alpha.txt");
  host.Copy("C:\\Data\\Alpha.TXT", "C:\\Data\\Sub\\copy.wav");
  EXPECT_EQ(host.ReadFile("C:\\Data\\Alpha.TXT"), "RIFF aveq");
  EXPECT_EQ(host.ReadFile("C:\\Data\\Sub\\copy.wav"), "RIFF aveq");
  EXPECT_EQ(ErrorOf([&] { host.Copy(":NAMES_Aveq", "C:\\Nowhere\\x.wav"); }), rt::kErrPathNotFound);
  EXPECT_EQ(ErrorOf([&] { host.Copy("C:\\Data\\none.wav", "C:\\Data\\x.wav"); }), rt::kErrFileNotFound);
  // An existing folder is not accepted as the target, so a copy needs the full file name.
  EXPECT_EQ(ErrorOf([&] { host.Copy(":NAMES_Aveq", "C:\\Data\\Sub"); }), rt::kErrAccessDenied);
  // The failed copy from a missing source must not have created an empty target.
  EXPECT_FALSE(host.FileExists("C:\\Data\\x.wav"));
}

// MakeFolder refuses a name that is taken by a folder or by a file, and does not create missing
// parents. ShellDelete removes a folder together with its contents and matches the name without
// regard to case.
TEST_F(HostFiles, MakeFolderAndShellDelete) {
  EXPECT_EQ(ErrorOf([&] { host.MakeFolder("C:\\Data\\sub"); }), rt::kErrAlreadyExists);
  EXPECT_EQ(ErrorOf([&] { host.MakeFolder("C:\\Data\\Alpha.TXT"); }), rt::kErrAlreadyExists);
  EXPECT_EQ(ErrorOf([&] { host.MakeFolder("C:\\Nowhere\\sound"); }), rt::kErrPathNotFound);
  host.MakeFolder("C:\\Mods\\Glimmerfen\\sound");
  host.Copy("C:\\Data\\Alpha.TXT", "C:\\Mods\\Glimmerfen\\sound\\curname.wav");
  host.ShellDelete("C:\\Mods\\Glimmerfen\\SOUND");
  EXPECT_FALSE(host.FileExists("C:\\Mods\\Glimmerfen\\sound\\curname.wav"));
  EXPECT_FALSE(host.FileExists("C:\\Mods\\Glimmerfen\\sound"));
  // Deleting what is not there raises nothing, so a caller may delete without checking first.
  EXPECT_EQ(ErrorOf([&] { host.ShellDelete("C:\\Mods\\Glimmerfen\\sound"); }), 0);  // gone already
  // A file beside the deleted folder must survive.
  EXPECT_TRUE(host.FileExists("C:\\Mods\\Glimmerfen\\glimmerfen.gob"));
}

struct ShortCase {
  const char* path;
  const char* shortPath;
};

class HostShortPath : public HostFiles, public ::testing::WithParamInterface<ShortCase> {};

// The long names are added first because ShortPath needs entries that exist. The short path must
// then find an entry again, so the names work in both directions.
TEST_P(HostShortPath, GivesEightDotThreeNamesThatLeadBack) {
  const ShortCase& c = GetParam();
  host.AddFile("C:\\Data\\longextension.text", "");
  host.AddFile("C:\\Data\\x.plr.plr", "");
  host.AddFolder("D:\\Games\\JK");
  EXPECT_EQ(host.ShortPath(c.path), c.shortPath);
  EXPECT_TRUE(host.FileExists(c.shortPath));
}

// A part that does not fit loses its blanks and extra dots, is cut to six characters in capitals
// and gets ~1: "Program Files" becomes PROGRA~1, and x.plr.plr becomes XPLR~1.PLR. The extension
// is cut to three characters, as in LONGEX~1.TEX. Parts that fit, such as Alpha.TXT, keep their
// case, and a trailing backslash is kept.
INSTANTIATE_TEST_SUITE_P(Paths, HostShortPath,
                         ::testing::Values(ShortCase{"C:\\Program Files\\JK Game\\", "C:\\PROGRA~1\\JKGAME~1\\"},
                                           ShortCase{"C:\\Program Files\\JK Game\\JK.EXE",
                                                     "C:\\PROGRA~1\\JKGAME~1\\JK.EXE"},
                                           ShortCase{"C:\\Mods\\Glimmerfen", "C:\\Mods\\GLIMME~1"},
                                           ShortCase{"D:\\Games\\JK\\", "D:\\Games\\JK\\"},
                                           ShortCase{"C:\\Data\\longextension.text", "C:\\Data\\LONGEX~1.TEX"},
                                           ShortCase{"C:\\Data\\x.plr.plr", "C:\\Data\\XPLR~1.PLR"},
                                           ShortCase{"C:\\Data\\Alpha.TXT", "C:\\Data\\Alpha.TXT"}));

TEST_F(HostFiles, ShortPathOfAMissingPathRaises) {
  // The parent folder exists, so the missing last part alone is enough to raise the error.
  EXPECT_EQ(ErrorOf([&] { host.ShortPath("C:\\Program Files\\Missing Folder"); }), rt::kErrFileNotFound);
}

// ---- Write protection ---------------------------------------------------------

struct ProtectedWrite {
  const char* what;
  std::function<void(TestHost&)> write;
};

class HostWriteProtection : public HostFiles, public ::testing::WithParamInterface<ProtectedWrite> {};

// Runs the same write twice. Under protection it must be denied and change nothing; with the
// protection lifted it must succeed, which proves that the denial came from the protection and not
// from a bad path in the row.
TEST_P(HostWriteProtection, EveryWriteBelowTheProtectedPlaceIsDenied) {
  // The row that renames within the place and the one that replaces a file there both use this
  // entry as their source.
  host.AddFile("C:\\Data\\Sub\\inner.plr", "inner");
  // Set and lifted under different spellings, so the protected place is matched without regard to
  // case as well.
  host.SetWriteProtected("c:\\data", true);
  const auto before = host.Snapshot("C:\\");
  EXPECT_EQ(ErrorOf([&] { GetParam().write(host); }), rt::kErrAccessDenied) << GetParam().what;
  EXPECT_EQ(host.Snapshot("C:\\"), before) << GetParam().what;
  host.SetWriteProtected("C:\\Data", false);
  EXPECT_EQ(ErrorOf([&] { GetParam().write(host); }), 0) << GetParam().what;
}

// A rename is denied if either end lies in the protected place, so there are rows for moving in,
// out and within. The place itself can be neither renamed nor deleted.
INSTANTIATE_TEST_SUITE_P(
    Writes, HostWriteProtection,
    ::testing::Values(
        ProtectedWrite{"output", [](TestHost& h) { h.Open(1, "C:\\Data\\Alpha.TXT", rt::OpenMode::Output); }},
        ProtectedWrite{"rename within",
                       [](TestHost& h) { h.Rename("C:\\Data\\Sub\\inner.plr", "C:\\Data\\Sub\\inner.nof"); }},
        ProtectedWrite{"rename out", [](TestHost& h) { h.Rename("C:\\Data\\Alpha.TXT", "C:\\Alpha.TXT"); }},
        ProtectedWrite{"rename in",
                       [](TestHost& h) { h.Rename("C:\\Mods\\Glimmerfen\\glimmerfen.gob", "C:\\Data\\g.gob"); }},
        ProtectedWrite{"rename the place", [](TestHost& h) { h.Rename("C:\\Data", "C:\\Other"); }},
        ProtectedWrite{"copy to",
                       [](TestHost& h) { h.Copy("C:\\Mods\\Glimmerfen\\glimmerfen.gob", "C:\\Data\\Sub\\g"); }},
        ProtectedWrite{"replace within",
                       [](TestHost& h) { h.RenameOver("C:\\Data\\Sub\\inner.plr", "C:\\Data\\Alpha.TXT"); }},
        ProtectedWrite{"remove a file", [](TestHost& h) { h.RemoveFile("C:\\Data\\Alpha.TXT"); }},
        ProtectedWrite{"make folder", [](TestHost& h) { h.MakeFolder("C:\\Data\\sound"); }},
        ProtectedWrite{"delete", [](TestHost& h) { h.ShellDelete("C:\\Data\\Sub"); }},
        ProtectedWrite{"delete the place", [](TestHost& h) { h.ShellDelete("C:\\Data"); }}));

TEST_F(HostFiles, ProtectionCoversAPlaceThatDoesNotExistYet) {
  // The protection belongs to the path and not to an entry, so it already applies to the call that
  // would create the folder.
  host.SetWriteProtected("C:\\Mods\\Glimmerfen\\sound", true);
  EXPECT_EQ(ErrorOf([&] { host.MakeFolder("C:\\Mods\\Glimmerfen\\sound"); }), rt::kErrAccessDenied);
  host.MakeFolder("C:\\Mods\\Glimmerfen\\music");  // the neighbours stay writable
  // The name starts with the same letters as the protected folder. Being able to write it shows
  // that whole path parts are compared and not just the beginning of the text.
  host.Open(1, "C:\\Mods\\Glimmerfen\\soundtrack.txt", rt::OpenMode::Output);
  EXPECT_TRUE(host.FileExists("C:\\Mods\\Glimmerfen\\soundtrack.txt"));
}

// Deleting or moving C:\Data would take the protected Sub along, so both are denied although
// C:\Data itself is not protected.
TEST_F(HostFiles, ParentsOfAProtectedPlaceCannotBeRemovedOrMoved) {
  host.SetWriteProtected("C:\\Data\\Sub", true);
  EXPECT_EQ(ErrorOf([&] { host.ShellDelete("C:\\Data"); }), rt::kErrAccessDenied);
  EXPECT_EQ(ErrorOf([&] { host.Rename("C:\\Data", "C:\\Info"); }), rt::kErrAccessDenied);
  EXPECT_TRUE(host.FileExists("C:\\Data\\Sub"));
  // An error raised here would end the test as failed, so the call needs no expectation around it.
  host.Rename("C:\\Data\\Alpha.TXT", "C:\\Data\\Beta.TXT");  // beside it is writable
}

}  // namespace
