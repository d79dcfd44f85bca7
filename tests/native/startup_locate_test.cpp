/*
 * Checks how startup finds the game's executable and whether it accepts it. GameFolder and
 * PlayersFolder split the path; LocateGameExe tests the configured path, falls back to a file
 * dialog and fills ListNames with the players; BrowseJK_Click asks again and rewrites the
 * ConfigFile; PatchCheck reads bytes of the executable and ends the program for an unpatched
 * build. Dialog answers are queued on the host before the call that shows the dialog, and the
 * results are read from p, the controls, the message boxes and the debug log.
 */
#include "program_fixture.h"
#include "startup/debug_log.h"
#include "startup/game_paths.h"
#include "startup/patch_check.h"

namespace glimmerfen {
namespace {

struct PathCase {
  std::string exe, gameFolder, playersFolder;
};

class GamePathsTest : public ::testing::TestWithParam<PathCase> {};

// The folder keeps its trailing backslash, so names can be appended directly. A path without a
// backslash has an empty folder, which makes the players folder relative: "JK.EXE" gives
// "player\".
TEST_P(GamePathsTest, FolderIsUpToTheLastBackslash) {
  EXPECT_EQ(GameFolder(GetParam().exe), GetParam().gameFolder);
  EXPECT_EQ(PlayersFolder(GetParam().exe), GetParam().playersFolder);
}

INSTANTIATE_TEST_SUITE_P(Paths, GamePathsTest,
                         ::testing::Values(PathCase{"D:\\Games\\JK\\JK.EXE", "D:\\Games\\JK\\",
                                                    "D:\\Games\\JK\\player\\"},
                                           PathCase{"JK.EXE", "", "player\\"}, PathCase{"", "", "player\\"},
                                           PathCase{"C:\\", "C:\\", "C:\\player\\"}));

// Opens the log and creates the window before each test, since LocateGameExe writes records to the
// one and fills ListNames in the other.
class LocateTest : public ProgramTest {
 protected:
  void SetUp() override {
    OpenDebugLog(p);
    CreateWindow();
  }
};

TEST_F(LocateTest, AConfiguredExecutableIsLoggedAndItsPlayersListed) {
  AddGame({"Alpha", "Beta"});
  p.GameExePath = kGameExe;
  LocateGameExe(p);
  // A single record is expected: a path that passes the test is logged once and brings up no
  // dialog.
  EXPECT_EQ(DebugLogText(), std::string("Existance of:\t") + kGameExe + "\r\n");
  EXPECT_TRUE(host.fileDialogs().empty());
  EXPECT_EQ(host.control("ListNames").items, (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(LocateTest, WithoutAPathTheDialogStartsInTheProgramFolder) {
  AddGame({"Alpha"}, "E:\\Other\\jk_launch.exe");
  host.QueueFileDialogAnswer("E:\\Other\\jk_launch.exe");
  LocateGameExe(p);
  ASSERT_EQ(host.fileDialogs().size(), 1u);
  EXPECT_EQ(host.fileDialogs()[0].title, "Find JK.EXE");
  EXPECT_EQ(host.fileDialogs()[0].startPath, std::string(kModFolder) + "\\*.exe");
  EXPECT_EQ(host.fileDialogs()[0].proposedName, "JK.EXE");
  EXPECT_EQ(p.GameExePath, "E:\\Other\\jk_launch.exe");  // its name is never tested
  // Two records, because the dialog's answer goes through the same existence test as the
  // configured path. The first ends right after its label, as the configured path was empty.
  EXPECT_EQ(DebugLogText(), "Non-Existant:\r\nExistance of:\tE:\\Other\\jk_launch.exe\r\n");
  EXPECT_EQ(host.control("ListNames").items, std::vector<std::string>{"Alpha"});
}

// One pair of configured path and dialog answer, neither of which names a usable file. An empty
// answer stands for a cancelled dialog.
struct RefusedAnswer {
  const char* name;
  std::string configured;  // GameExePath before
  std::string answer;
};

class LocateRefusedTest : public LocateTest, public ::testing::WithParamInterface<RefusedAnswer> {};

TEST_P(LocateRefusedTest, ARefusedAnswerListsNothingAndKeepsThePath) {
  // The game folder and a player exist but JK.EXE does not. If a refused path were used after all,
  // Alpha would turn up in the list and the test would fail.
  host.AddFolder("D:\\Games\\JK");
  host.AddFolder("D:\\Games\\JK\\player\\Alpha");
  host.AddFile("D:\\Games\\JK\\player\\Alpha\\Alpha.plr", "a");
  p.GameExePath = GetParam().configured;
  host.QueueFileDialogAnswer(GetParam().answer);
  LocateGameExe(p);
  EXPECT_EQ(p.GameExePath, GetParam().configured);
  // The raw answer stays in DialogExePath even when it is refused; GameExePath changes only on
  // acceptance. The refused answer gets no log record of its own.
  EXPECT_EQ(p.DialogExePath, GetParam().answer);
  EXPECT_EQ(host.control("ListNames").items.size(), 0u);
  EXPECT_EQ(DebugLogText(), "Non-Existant:" + GetParam().configured + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LocateRefusedTest,
    ::testing::Values(RefusedAnswer{"Cancelled", "", ""},
                      RefusedAnswer{"MissingFile", "D:\\Games\\JK\\JK.EXE", "D:\\Games\\JK\\JK.EXE"},
                      RefusedAnswer{"AFolder", "D:\\Games\\JK", "D:\\Games\\JK"},
                      RefusedAnswer{"DeviceName", "NUL", "CON"},
                      RefusedAnswer{"TrailingBlank", "D:\\Games\\JK\\JK.EXE ", ""},
                      RefusedAnswer{"Relative", "JK.EXE", ""}),
    [](const ::testing::TestParamInfo<RefusedAnswer>& info) { return std::string(info.param.name); });

TEST_F(LocateTest, BrowseCancelledClearsTheListAndRewritesTheConfiguration) {
  AddGame({"Alpha"});
  p.GameExePath = kGameExe;
  // Fills the list with Alpha first, so that the empty list further down is the work of the
  // cancelled browse.
  LocateGameExe(p);
  const std::string logBefore = DebugLogText();
  host.QueueClick("BrowseJK");
  // The queued click is delivered here, which runs the button's handler through the window's event
  // path instead of calling it directly.
  host.DoEvents();
  ASSERT_EQ(host.fileDialogs().size(), 1u);
  EXPECT_EQ(host.fileDialogs()[0].startPath, "D:\\Games\\JK\\*.exe");
  EXPECT_EQ(host.control("ListNames").items.size(), 0u);
  EXPECT_EQ(p.GameExePath, kGameExe);
  // The file did not exist before, so its presence shows that browsing writes the configuration
  // even when the path stays the same.
  EXPECT_EQ(host.ReadFile(ConfigPath()), std::string(kGameExe) + "\r\n");
  EXPECT_EQ(DebugLogText(), logBefore);
}

TEST_F(LocateTest, BrowseTakesAnAnswerWithoutAPatchCheckAndRefillsTheList) {
  AddGame({"Alpha"});
  AddGame({"Gamma", "Delta"}, "E:\\JK2\\unpatched.exe");
  std::string bytes(170000, '\0');
  // Puts the first refused pattern into the chosen file. PatchCheck would answer it with a message
  // box and end the program, so the empty list of boxes shows that browsing does not run it.
  bytes.replace(kPatternOffset, 5, kUnpatched1);
  host.AddFile("E:\\JK2\\unpatched.exe", bytes);
  p.GameExePath = kGameExe;
  LocateGameExe(p);
  host.QueueFileDialogAnswer("E:\\JK2\\unpatched.exe");
  BrowseJK_Click(p);
  EXPECT_EQ(p.GameExePath, "E:\\JK2\\unpatched.exe");
  // The players were added as Gamma, Delta and are listed in name order. Alpha belongs to the
  // earlier game and must be gone.
  EXPECT_EQ(host.control("ListNames").items, (std::vector<std::string>{"Delta", "Gamma"}));
  EXPECT_TRUE(host.messageBoxes().empty());
  EXPECT_EQ(host.ReadFile(ConfigPath()), "E:\\JK2\\unpatched.exe\r\n");
}

TEST_F(LocateTest, BrowseWithoutAFolderInThePathStartsWithThePatternAlone) {
  // GameFolder gives an empty text here, so nothing stands in front of the pattern.
  p.GameExePath = "JK.EXE";
  BrowseJK_Click(p);
  ASSERT_EQ(host.fileDialogs().size(), 1u);
  EXPECT_EQ(host.fileDialogs()[0].startPath, "*.exe");
}

// ---- The patch check ------------------------------------------------------

struct PatchCase {
  const char* name;
  std::size_t size;       // of the executable
  std::string atPattern;  // bytes at the pattern's offset
  int headerByte;         // at the header offset, -1 for none written
  bool refused;
};

class PatchCheckTest : public ProgramTest, public ::testing::WithParamInterface<PatchCase> {};

// Builds an executable filled with 'M', sets the header byte and the pattern, and runs PatchCheck
// on it. The program's end arrives as rt::ProgramEnded; another exception would not be caught and
// would fail the test.
TEST_P(PatchCheckTest, RefusesOnlyTheTwoUnpatchedBuilds) {
  const PatchCase& c = GetParam();
  std::string bytes(c.size, 'M');
  // The index is not bounds-checked, so a file too short to hold the header offset needs -1 here,
  // as the TinyFile row has.
  if (c.headerByte >= 0) bytes[kHeaderByteOffset] = static_cast<char>(c.headerByte);
  if (!c.atPattern.empty()) bytes.replace(kPatternOffset, c.atPattern.size(), c.atPattern);
  // replace lengthens the string when a pattern runs past its end; this restores the exact size
  // the row asks for.
  bytes.resize(c.size);
  host.AddFile(kGameExe, bytes);
  p.GameExePath = kGameExe;
  OpenDebugLog(p);
  bool ended = false;
  try {
    PatchCheck(p);
  } catch (const rt::ProgramEnded&) {
    ended = true;
  }
  EXPECT_EQ(ended, c.refused);
  if (c.refused) {
    const std::string m = UnpatchedMessage(kGameExe);
    ASSERT_EQ(host.messageBoxes().size(), 1u);
    EXPECT_EQ(host.messageBoxes()[0].title, "FATAL");
    EXPECT_EQ(host.messageBoxes()[0].style, 48);
    EXPECT_EQ(host.messageBoxes()[0].text, m);
    // The log gets the same text as the message box, as one record. An accepted file leaves no
    // record at all.
    EXPECT_EQ(DebugLogText(), m + "\r\n");
  } else {
    EXPECT_TRUE(host.messageBoxes().empty());
    EXPECT_EQ(DebugLogText(), "");
  }
  // The channel is free again on both outcomes.
  EXPECT_NO_THROW(host.Open(kConfigChannel, kGameExe, rt::OpenMode::Input));
}

// The first pattern is refused whatever the header byte, the second only together with header byte
// 5. Five bytes are compared: a file that ends after four of them passes, and further bytes after
// the fifth make no difference. Rows with NUL bytes give the length 5, because a plain literal
// would stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Executables, PatchCheckTest,
    ::testing::Values(PatchCase{"Pattern1", 200000, kUnpatched1, 'M', true},
                      PatchCase{"Pattern1WhateverTheHeader", 200000, kUnpatched1, 5, true},
                      PatchCase{"Pattern2WithHeader5", 200000, kUnpatched2, 5, true},
                      PatchCase{"Pattern2WithOtherHeader", 200000, kUnpatched2, 4, false},
                      PatchCase{"Pattern2WithLineEndAtHeader", 200000, kUnpatched2, '\n', false},
                      PatchCase{"OneByteOff", 200000, std::string("\xB8\x00\x01\x00\x01", 5), 5, false},
                      PatchCase{"Patched", 200000, "", 5, false},
                      PatchCase{"EndsFourBytesAfter", kPatternOffset + 4, kUnpatched1.substr(0, 4), 5, false},
                      PatchCase{"EndsAtTheOffset", kPatternOffset, "", 5, false},
                      PatchCase{"TinyFile", 10, "", -1, false},
                      PatchCase{"LineEndInside", 200000, std::string("\xB8\x00\r\x00\x00", 5), 5, false},
                      PatchCase{"Pattern1ThenMore", 200000, kUnpatched1 + "\xFF\xFF", 5, true}),
    [](const ::testing::TestParamInfo<PatchCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, PatchCheckAcceptsAMissingOrUnreadableExecutable) {
  // An empty path, a missing file and a folder: three paths that cannot be opened as an
  // executable. The path is added to the failure message, as the loop would not tell them apart.
  for (const std::string& path : {std::string(), std::string("D:\\nothing\\JK.EXE"), std::string(kModFolder)}) {
    p.GameExePath = path;
    EXPECT_NO_THROW(PatchCheck(p)) << path;
  }
  host.AddFile(kGameExe, std::string(200000, 'x'));
  // This time the file exists and is large enough, so the injected open failure is the one reason
  // it cannot be read.
  host.FailNext(testhost::Op::Open);
  p.GameExePath = kGameExe;
  EXPECT_NO_THROW(PatchCheck(p));
  EXPECT_TRUE(host.messageBoxes().empty());
}

}  // namespace
}  // namespace glimmerfen
