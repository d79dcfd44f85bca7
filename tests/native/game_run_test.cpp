/*
 * Follows one game from the press on the start picture's head, through the polls in the passes of
 * the program's loop, to the pass that finds it ended and gives everything back. Begin sets up a
 * game with three players, PressPass joins the press with a pass, and PassesUntilRestored runs
 * further passes while p.GameRunning is set. The host notes actions as lines of text, so the order
 * of steps is checked by comparing event lists, and it can be told to fail a chosen operation. The
 * last test uses both to break one step at a time and checks that controls, handles, log and
 * player tree still come out as they should.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game_run.h"
#include "game/profiles.h"
#include "program/pass.h"
#include "program_fixture.h"
#include "runtime/text_case.h"
#include "screen/pictures.h"
#include "startup/debug_log.h"

namespace glimmerfen {
namespace {

// The controls that go off and on together with the window frm1. Only their state is checked
// through this list; the order of switching is checked in the event lists.
const std::vector<std::string> kSwitchedControls = {"ListNames", "JKPaths", "BrowseJK", "lbl1", "img1"};

// A game folder with three players; "Aveq" (listed first, so chosen) has a
// name recording, the others have profiles to hide, one folder is named
// like a profile and one like a hidden profile.
class GameRunTest : public ProgramTest {
 protected:
  void SetUp() override { Begin(kModFolder, kGameExe); }

  // Takes the two paths as arguments so that a derived fixture can run the same set-up with other
  // folders. The window must be bound before the player list is filled.
  void Begin(const std::string& mod, const std::string& exe) {
    host.SetProgramFolder(mod);
    OpenDebugLog(p);
    p.ui = BindMainWindow(host.CreateForm("frm1", {}));
    // The pictures as the start-up leaves them, so that the program's own
    // pass can draw them; then the start picture's head at (300, 400),
    // gliding towards (310, 420).
    CreatePictureTables(p);
    LoadPixelPictures(p);
    MeasureView(p);
    SetUpPictureAnimation(p);
    p.StartPicture.ColumnOffsets[0] = 300;
    p.StartPicture.RowOffsets[0] = 400;
    p.StartPicture.targetX = 310;
    p.StartPicture.targetY = 420;
    // Both steps start positive, so the turn to -0.01 at the start of a game and back to 0.01
    // after it can be seen.
    p.pictureFade.step = p.tipFade.step = 0.01;
    // Makes random positions predictable: the result is a quarter of the bound, whatever is asked.
    host.SetRandom([](double bound) { return bound / 4; });

    p.GameExePath = exe;
    host.AddFile(exe, "MZ game");
    const std::string players = PlayersFolder(exe);
    // Adding keep.plr also creates cat\saves.plr as a folder. It matches the hide's pattern
    // without being a file and so brings about the one yield in the hide; old.nof below does the
    // same for the restore.
    for (const char* rel : {"Aveq\\Aveq.plr", "Aveq\\Aveq.cfg", "bob\\bob.plr", "bob\\extra.plr", "bob\\notes.txt",
                            "cat\\cat.plr", "cat\\saves.plr\\keep.plr"})
      host.AddFile(players + rel, rel);
    host.AddFolder(players + "bob\\old.nof");
    // The start takes the chosen player from the list's selection, so the list must be filled
    // here; the fill selects entry 0.
    FillPlayerList(p, players);
    host.ClearEvents();
    // The fill has played its own sound. Remembering the count lets SoundsSinceSetUp leave it out.
    soundsBefore = host.soundsPlayed().size();
  }

  // One pass of the program's loop.
  void Pass() { RunPass(p); }
  // By default inside the head's box wherever the head stands on its glide
  // from (300, 400) to (310, 420).
  void PressPass(double x = 341, double y = 425, int buttons = 1) {
    // The default point fits both ends of the glide: 341 lies within 300 to 382 and within 310 to
    // 392, and 425 within 400 to 439 and within 420 to 459.
    host.SetMouse(x, y, buttons);
    Pass();
    // The button is let go after the pass; still held, it could start another game in a later pass
    // once the first is restored.
    host.SetMouse(x, y, 0);
  }
  // Passes after the press until the game is restored; how many it took.
  int PassesUntilRestored(int limit = 20) {
    // Starts at 1 because the press's own pass already polled. The limit ends the loop for a game
    // that is never restored, so the test fails instead of hanging.
    int n = 1;
    while (IsSet(p.GameRunning) && n < limit) {
      Pass();
      ++n;
    }
    return n;
  }

  std::map<std::string, std::string> Players() const { return host.Snapshot(kPlayersBare); }
  std::vector<std::string> SoundsSinceSetUp() const {
    std::vector<std::string> out;
    for (std::size_t i = soundsBefore; i < host.soundsPlayed().size(); ++i)
      out.push_back(host.soundsPlayed()[i].first + " " + std::to_string(host.soundsPlayed()[i].second));
    return out;
  }
  // Holds only for the default folders. The executable is quoted, while the path after it stands
  // bare in its short form.
  std::string CommandLine() {
    return std::string("\"") + kGameExe + "\" -windowgui -path " + host.ShortPath(kModFolder);
  }
  void ExpectControlsOn(bool on) {
    EXPECT_EQ(host.control("frm1").enabled, on);
    for (const std::string& name : kSwitchedControls) EXPECT_EQ(host.control(name).enabled, on) << name;
  }
  // Builds the text the host notes for a rename, full paths on both sides, so the expected lists
  // can name files briefly.
  static std::string Rename(const std::string& rel, const std::string& from, const std::string& to) {
    return "Rename " + std::string(kPlayersFolder) + rel + from + " -> " + kPlayersFolder + rel + to;
  }

  std::size_t soundsBefore = 0;
};

// ---- The start trigger ------------------------------------------------------------

struct PressCase {
  double x, y;
  int buttons;
  bool starts;
};
void PrintTo(const PressCase& c, std::ostream* os) {
  *os << "(" << c.x << ", " << c.y << ") buttons " << c.buttons << (c.starts ? " starts" : " does not start");
}

class HitBoxTest : public GameRunTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(HitBoxTest, OnlyAPressStrictlyInsideTheHeadBoxStarts) {
  const PressCase& c = GetParam();
  host.SetMouse(c.x, c.y, c.buttons);
  // Calls the trigger directly and not a whole pass: the head then stays at exactly (300, 400),
  // and neither drawing nor polling adds events to the list.
  StartTrigger(p);
  EXPECT_EQ(host.processStarts().size(), c.starts ? 1u : 0u);
  EXPECT_EQ(IsSet(p.GameRunning), c.starts);
  if (c.starts) {
    EXPECT_EQ(SoundsSinceSetUp(), std::vector<std::string>{":thrmlpu2 1"});
    // The start logs the players folder it works on, one record a game; a press that starts
    // nothing leaves the log empty.
    EXPECT_EQ(DebugLogText(), std::string(kPlayersFolder) + "\r\n");
  } else {
    EXPECT_TRUE(host.events().empty());
    EXPECT_EQ(DebugLogText(), "");
  }
}

// Head at (300, 400): the box is 82 by 39 with every edge excluded.
INSTANTIATE_TEST_SUITE_P(Presses, HitBoxTest,
                         ::testing::Values(PressCase{301, 401, 1, true}, PressCase{381, 438, 1, true},
                                           PressCase{300.5, 400.5, 1, true}, PressCase{381.9, 438.9, 1, true},
                                           PressCase{300, 401, 1, false}, PressCase{382, 401, 1, false},
                                           PressCase{301, 400, 1, false}, PressCase{301, 439, 1, false},
                                           PressCase{340, 420, 2, true}, PressCase{340, 420, 4, true},
                                           PressCase{340, 420, 0, false}, PressCase{340, 500, 1, false}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so a
                           // decimal point cannot appear. Times ten, 300.5 becomes 3005 and stays
                           // apart from 301, which becomes 3010.
                           std::string name = "At" + std::to_string(static_cast<int>(info.param.x * 10)) + "_" +
                                              std::to_string(static_cast<int>(info.param.y * 10)) + "Buttons" +
                                              std::to_string(info.param.buttons);
                           return name;
                         });

TEST_F(GameRunTest, TheBoxTravelsWithTheHead) {
  p.StartPicture.ColumnOffsets[0] = -50;
  p.StartPicture.RowOffsets[0] = 10;
  p.StartPicture.ColumnOffsets[1] = 301;  // a column drawn elsewhere plays no part
  // This point was inside the box before the head moved, so it shows that the old place is dead.
  // The second press, at (-49, 11), is one unit inside the new corner at (-50, 10) and shows that
  // negative positions work.
  host.SetMouse(301, 401, 1);
  StartTrigger(p);
  EXPECT_TRUE(host.processStarts().empty());
  host.SetMouse(-49, 11, 1);
  StartTrigger(p);
  EXPECT_EQ(host.processStarts().size(), 1u);
}

struct RefusalCase {
  const char* name;
  std::function<void(Program&, testhost::TestHost&)> arrange;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public GameRunTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, APressThatMayNotStartDoesNothing) {
  GetParam().arrange(p, host);
  // Arranging a case, such as clearing the list, may leave events; they must not count against the
  // press. The point pressed lies well inside the box, so only the arranged condition can refuse
  // it.
  host.ClearEvents();
  host.SetMouse(340, 420, 1);
  StartTrigger(p);
  EXPECT_TRUE(host.events().empty());
  EXPECT_TRUE(SoundsSinceSetUp().empty());
  EXPECT_TRUE(host.processStarts().empty());
  EXPECT_EQ(DebugLogText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, RefusalTest,
    ::testing::Values(RefusalCase{"NoPlayerListed", [](Program& p, testhost::TestHost&) { p.ui.ListNames->Clear(); }},
                      RefusalCase{"ExecutableMissing", [](Program&, testhost::TestHost& h) { h.Remove(kGameExe); }},
                      RefusalCase{"NoExecutablePath", [](Program& p, testhost::TestHost&) { p.GameExePath = ""; }},
                      RefusalCase{"GameRunning", [](Program& p, testhost::TestHost&) { p.GameRunning = kSet; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- StartGame and RestoreAfterGame -----------------------------------------

TEST_F(GameRunTest, StartAndRestoreTakeTheirStepsInOrder) {
  const auto before = Players();
  // The first value is how many polls answer "still running". With 1, the press's pass leaves the
  // game running and the next pass finds it ended, so start and restore can be looked at
  // separately.
  host.SetNextProcess({1, 0, false, nullptr});
  PressPass();

  // Kept here because the restore sets the field back to 0, while its CloseHandle event must still
  // name this handle.
  const rt::Handle handle = p.GameProcess;
  ASSERT_NE(handle, 0u);
  // Hiding and copying the sound come before StartProcess because the game may read both as soon
  // as it runs. The controls go off even earlier, since the hide can yield and a handler could
  // otherwise act on a click. The first DoEvents belongs to the folder cat\saves.plr, the last to
  // the end of the pass.
  EXPECT_EQ(host.events(),
            (std::vector<std::string>{
                "PlaySound :thrmlpu2 1", "ListNames.Enabled=0", "JKPaths.Enabled=0", "BrowseJK.Enabled=0",
                "lbl1.Enabled=0", "img1.Enabled=0", "frm1.Enabled=0", Rename("bob\\", "bob.plr", "bob.nof"),
                Rename("bob\\", "extra.plr", "extra.nof"), Rename("cat\\", "cat.plr", "cat.nof"), "DoEvents",
                "MakeFolder " + std::string(kSoundFolder),
                "Copy :NAMES_Aveq -> " + std::string(kSoundFolder) + "\\curname.wav", "StartProcess " + CommandLine(),
                // the pass's text colours, at the levels of its fades
                "lbl1.ForeColour=030303", "ListNames.ForeColour=030303", "DoEvents"}));
  EXPECT_EQ(p.pictureFade.step, -0.01);
  EXPECT_EQ(p.tipFade.step, -0.01);
  // The title picture is sent to a place 128 to the left of the start picture's target and level
  // with it: 310 - 128 = 182.
  EXPECT_EQ(p.TitlePicture.targetX, 310 - 128);
  EXPECT_EQ(p.TitlePicture.targetY, 420);
  EXPECT_TRUE(IsSet(p.GameRunning));
  EXPECT_EQ(p.GameExitCode, kStillActive);
  ExpectControlsOn(false);
  EXPECT_EQ(DebugLogText(), std::string(kPlayersFolder) + "\r\n");

  host.ClearEvents();
  Pass();
  // The handle is closed first, then the copied sound goes and the names come back, and only after
  // that do the controls go on, so the user cannot press again while profiles are still hidden.
  // The window is enabled before the controls on it, the reverse of the start.
  EXPECT_EQ(host.events(), (std::vector<std::string>{"CloseHandle " + std::to_string(handle),
                                                     "ShellDelete " + std::string(kSoundFolder),
                                                     Rename("bob\\", "bob.nof", "bob.plr"),
                                                     Rename("bob\\", "extra.nof", "extra.plr"),
                                                     "DoEvents",  // bob\old.nof is a folder
                                                     Rename("cat\\", "cat.nof", "cat.plr"),
                                                     "tmr1.Interval=3000",
                                                     "tmr1.Enabled=1",
                                                     "frm1.Enabled=1",
                                                     "ListNames.Enabled=1",
                                                     "JKPaths.Enabled=1",
                                                     "BrowseJK.Enabled=1",
                                                     "lbl1.Enabled=1",
                                                     "img1.Enabled=1",
                                                     "DoEvents",
                                                     "frm1.BringToFront",
                                                     "PlaySound :Crystal103_FH3 1",
                                                     "lbl1.ForeColour=000000",
                                                     "ListNames.ForeColour=000000",
                                                     "DoEvents"}));
  EXPECT_EQ(p.pictureFade.step, 0.01);
  EXPECT_EQ(p.tipFade.step, 0.01);
  EXPECT_EQ(p.TitlePicture.targetX, 160);  // Random(640), a quarter of the bound here
  EXPECT_EQ(p.TitlePicture.targetY, 500);
  EXPECT_FALSE(IsSet(p.GameRunning));
  EXPECT_EQ(p.GameProcess, 0u);
  EXPECT_EQ(host.openProcessHandles(), 0);
  ExpectControlsOn(true);
  EXPECT_TRUE(host.control("tmr1").enabled);
  EXPECT_EQ(host.control("tmr1").interval, 3000);
  EXPECT_EQ(Players(), before);
  EXPECT_FALSE(host.Exists(kSoundFolder));
  // A restore without trouble writes nothing, so the log still holds the one record of the start.
  EXPECT_EQ(DebugLogText(), std::string(kPlayersFolder) + "\r\n");
}

TEST_F(GameRunTest, TheSelectedPlayerIsTheOneKept) {
  // Moves the choice away from the default entry, which shows that the start reads the selection
  // at the press and does not just take the first player.
  p.ui.ListNames->SetListIndex(1);  // bob
  host.SetNextProcess({5, 0, false, nullptr});
  PressPass();
  EXPECT_TRUE(host.Exists(std::string(kPlayersFolder) + "bob\\bob.plr"));
  EXPECT_TRUE(host.Exists(std::string(kPlayersFolder) + "Aveq\\Aveq.nof"));
  EXPECT_FALSE(host.Exists(kSoundFolder));  // "bob" has no recording
}

// What the game sees while it runs: its own profile alone, and the sound.
TEST_F(GameRunTest, TheGameSeesOnlyTheChosenProfile) {
  std::map<std::string, std::string> seen;
  bool soundThere = false;
  // With 0 polls the press's pass also restores everything, so what the game saw must be copied
  // inside the callback; after PressPass it is gone.
  host.SetNextProcess({0, 0, false, [&] {
                         seen = Players();
                         soundThere = host.Exists(std::string(kSoundFolder) + "\\curname.wav");
                       }});
  PressPass();
  std::vector<std::string> profiles;
  // Keeps only files directly in a player's folder. The test for one backslash drops
  // cat\saves.plr\keep.plr, which is never hidden, and the bytes test drops the folder saves.plr
  // itself.
  for (const auto& [path, bytes] : seen)
    if (rt::EqualNoCase(path.substr(path.size() - 4), ".plr") && bytes != "<folder>" &&
        std::count(path.begin() + std::string(kPlayersFolder).size(), path.end(), '\\') == 1)
      profiles.push_back(path);
  EXPECT_EQ(profiles, std::vector<std::string>{std::string(kPlayersFolder) + "Aveq\\Aveq.plr"});
  EXPECT_TRUE(soundThere);
}

// Handlers that run in a yield inside the two procedures find the game
// running and the window off, except at the restore's own yield.
TEST_F(GameRunTest, YieldsInsideSeeTheGameRunningUntilTheRestoreYield) {
  // The comparison operator lets EXPECT_EQ compare whole vectors, so the number and order of
  // yields are checked along with their states.
  struct Seen {
    bool running, windowOn, timerOn;
    bool operator==(const Seen& o) const {
      return running == o.running && windowOn == o.windowOn && timerOn == o.timerOn;
    }
  };
  std::vector<Seen> seen;
  // Switched off first, so that finding it on at the restore's yield proves that the restore did
  // it.
  p.ui.tmr1->SetEnabled(false);
  host.OnYield([&](long) {
    seen.push_back({IsSet(p.GameRunning), host.control("frm1").enabled, host.control("tmr1").enabled});
  });
  host.SetNextProcess({0, 0, false, nullptr});
  PressPass();
  // The restore clears the running flag and turns window and timer on before it yields. A handler
  // that ran earlier would meet a window that is still off.
  EXPECT_EQ(seen, (std::vector<Seen>{{true, false, false},    // cat\saves.plr in the hide
                                     {true, false, false},    // bob\old.nof in the restore
                                     {false, true, true},     // the restore's own yield
                                     {false, true, true}}));  // the end of the pass
}

class BlankPathsTest : public GameRunTest {
 protected:
  // Both paths hold blanks, the case in which an unquoted argument would fall apart into several.
  void SetUp() override { Begin("C:\\Mod Folder\\Glimmer Fen", "D:\\Program Files\\Jedi Knight\\JK.EXE"); }
};

TEST_F(BlankPathsTest, CommandLineQuotesTheExecutableAndUsesShortForms) {
  host.SetNextProcess({3, 0, false, nullptr});
  PressPass();
  ASSERT_EQ(host.processStarts().size(), 1u);
  const testhost::ProcessCall& call = host.processStarts()[0];
  const std::string shortMod = host.ShortPath("C:\\Mod Folder\\Glimmer Fen");
  EXPECT_EQ(shortMod.find(' '), std::string::npos);
  // The executable keeps its long form inside quotes, while the folder after -path has no quotes
  // and therefore must be the short form without blanks.
  EXPECT_EQ(call.commandLine, "\"D:\\Program Files\\Jedi Knight\\JK.EXE\" -windowgui -path " + shortMod);
  EXPECT_EQ(call.workingFolder.find(' '), std::string::npos);
  ASSERT_FALSE(call.workingFolder.empty());
  EXPECT_EQ(call.workingFolder.back(), '\\');
  // Shortening the working folder again changes nothing, which shows that it is already in short
  // form. The check after it ties it to the game's own folder, with the backslash added.
  EXPECT_TRUE(rt::EqualNoCase(host.ShortPath(call.workingFolder), call.workingFolder));
  EXPECT_TRUE(rt::EqualNoCase(host.ShortPath("D:\\Program Files\\Jedi Knight") + "\\", call.workingFolder));
  // The log names the players folder in its long form, so the short forms are used for starting
  // the process alone.
  EXPECT_EQ(DebugLogText(), "D:\\Program Files\\Jedi Knight\\player\\\r\n");
}

// ---- A start that fails ---------------------------------------------------------------

struct FailedStartCase {
  const char* name;
  // Runs after the set-up and just before the press, so the failure strikes the start and not the
  // preparation.
  std::function<void(testhost::TestHost&)> inject;
  bool fullCommandLine;  // else: as far as it was built
  std::string partial;
  std::int32_t error;
};
void PrintTo(const FailedStartCase& c, std::ostream* os) { *os << c.name; }

class FailedStartTest : public GameRunTest, public ::testing::WithParamInterface<FailedStartCase> {};

TEST_P(FailedStartTest, TellsTheUserLogsAndRestoresInTheSamePass) {
  const FailedStartCase& c = GetParam();
  const auto before = Players();
  std::string logAtTheBox;
  // Reads the log while the box is open; comparing it with the log afterwards shows which of the
  // two came first.
  host.OnMessageBox([&](const testhost::MessageBoxCall&) { logAtTheBox = DebugLogText(); });
  c.inject(host);
  PressPass();
  // One case installs a failure that lasts until it is lifted. It must be gone before the checks
  // ask the host for anything, the short path in CommandLine included.
  host.ClearFailures();

  const std::string commandLine = c.fullCommandLine ? CommandLine() : c.partial;
  // Lines within the message are parted by a lone carriage return, and the log takes the same text
  // unchanged; only the record as a whole ends in "\r\n".
  const std::string text = "Was unable to perform the execution...\rExecutioner unhappy with\r" + commandLine + "\r" +
                           host.ErrorText(c.error);
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0].text, text);
  EXPECT_EQ(host.messageBoxes()[0].style, 0);
  EXPECT_EQ(host.messageBoxes()[0].title, "FATAL");
  EXPECT_EQ(logAtTheBox, std::string(kPlayersFolder) + "\r\n");  // the record follows the box
  EXPECT_EQ(DebugLogText(), std::string(kPlayersFolder) + "\r\nERROR: " + text + "\r\n");

  // Restored in the same pass: nothing to close, the profiles back, the sound gone.
  EXPECT_FALSE(IsSet(p.GameRunning));
  EXPECT_EQ(p.GameProcess, 0u);
  // The poll runs in the same pass without a handle, so it must go straight to the restore and not
  // ask for an exit code.
  EXPECT_EQ(host.exitCodeQueries(), 0);
  const auto& ev = host.events();
  EXPECT_EQ(std::count_if(ev.begin(), ev.end(), [](const std::string& e) { return e.rfind("CloseHandle", 0) == 0; }),
            0);
  // Both events are looked up so that their positions can be compared: the user is told first and
  // the clean-up follows.
  const auto box = std::find(ev.begin(), ev.end(), "MessageBox FATAL");
  const auto del = std::find(ev.begin(), ev.end(), "ShellDelete " + std::string(kSoundFolder));
  EXPECT_TRUE(box < del && del != ev.end());
  EXPECT_EQ(Players(), before);
  EXPECT_FALSE(host.Exists(kSoundFolder));
  EXPECT_EQ(SoundsSinceSetUp(), (std::vector<std::string>{":thrmlpu2 1", ":Crystal103_FH3 1"}));
  ExpectControlsOn(true);
}

// The game folder's short form is asked for first, so failing the next request leaves the command
// line still empty. The program folder's comes later, when the quoted executable and " -path " are
// already in place, and it is picked out by its path. The message shows just what had been built
// by then.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedStartTest,
    ::testing::Values(
        FailedStartCase{"ProcessNotCreated",
                        [](testhost::TestHost& h) { h.FailNext(testhost::Op::StartProcess, rt::kErrFileNotFound); },
                        true, "", rt::kErrFileNotFound},
        FailedStartCase{"NoShortFormOfTheGameFolder",
                        [](testhost::TestHost& h) { h.FailNext(testhost::Op::ShortPath, rt::kErrPathNotFound); }, false,
                        "", rt::kErrPathNotFound},
        FailedStartCase{"NoShortFormOfTheProgramFolder",
                        [](testhost::TestHost& h) {
                          h.FailWhen(
                              testhost::Op::ShortPath,
                              [](const std::string& path) { return rt::EqualNoCase(path, kModFolder); },
                              rt::kErrAccessDenied);
                        },
                        false, std::string("\"") + kGameExe + "\" -windowgui -path ", rt::kErrAccessDenied}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameRunTest, AFailedStartAfterAGameLeavesTheOldHandleAlone) {
  host.SetNextProcess({1, 0, false, nullptr});
  PressPass();
  PassesUntilRestored();
  // Taken after the first game is over, so any further query would come from the failed start.
  // Such a query or a CloseHandle could only concern the handle of the earlier game, which is
  // already closed.
  const int queries = host.exitCodeQueries();
  host.ClearEvents();
  host.FailNext(testhost::Op::StartProcess);
  PressPass();
  EXPECT_EQ(host.exitCodeQueries(), queries);
  for (const std::string& e : host.events()) EXPECT_NE(e.rfind("CloseHandle", 0), 0u) << e;
  EXPECT_FALSE(IsSet(p.GameRunning));
  EXPECT_EQ(host.openProcessHandles(), 0);
}

// ---- The poll -----------------------------------------------------------------------------

struct GameEndCase {
  const char* name;
  testhost::ProcessScript script;
  int passes;  // the press's pass counts as the first
};
void PrintTo(const GameEndCase& c, std::ostream* os) { *os << c.name; }

class GameEndTest : public GameRunTest, public ::testing::WithParamInterface<GameEndCase> {};

// A game that answers "still running" three times is found ended by the fourth poll, so it takes 4
// passes and 4 queries. The restore happens in that very pass, and the exit code stays readable in
// p.GameExitCode.
TEST_P(GameEndTest, RestoresInThePassThatFindsTheGameEnded) {
  const GameEndCase& c = GetParam();
  host.SetNextProcess(c.script);
  PressPass();
  EXPECT_EQ(PassesUntilRestored(), c.passes);
  EXPECT_FALSE(IsSet(p.GameRunning));
  EXPECT_EQ(host.exitCodeQueries(), c.passes);  // one query a pass, never more
  EXPECT_EQ(p.GameExitCode, c.script.exitCode);
  EXPECT_EQ(host.openProcessHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Games, GameEndTest,
                         ::testing::Values(GameEndCase{"EndedBeforeTheFirstPoll", {0, 0, false, nullptr}, 1},
                                           GameEndCase{"EndedWithAnErrorCode", {0, 3, false, nullptr}, 1},
                                           GameEndCase{"RanForThreePolls", {3, 0, false, nullptr}, 4},
                                           // 259 is also a real exit code: the ended process tells it apart.
                                           GameEndCase{"ExitedWith259AtOnce", {0, kStillActive, true, nullptr}, 1},
                                           GameEndCase{"ExitedWith259Later", {2, kStillActive, true, nullptr}, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameRunTest, AFailedQueryCountsAsTheEnd) {
  host.SetNextProcess({10, 0, false, nullptr});
  PressPass();
  // The script would run for ten polls, so only the failed query can end the game here. The handle
  // was valid all the same and must still be closed, or it would leak.
  host.FailNext(testhost::Op::GetExitCode);
  Pass();
  EXPECT_FALSE(IsSet(p.GameRunning));
  EXPECT_EQ(p.GameProcess, 0u);
  EXPECT_EQ(host.openProcessHandles(), 0);
}

TEST_F(GameRunTest, ARunningGameWithoutAHandleIsRestored) {
  // Sets the flag by hand while the handle is 0, the state a failed start leaves. Without this way
  // out the window would stay disabled for good.
  p.GameRunning = kSet;
  PollGame(p);
  EXPECT_FALSE(IsSet(p.GameRunning));
  EXPECT_EQ(host.exitCodeQueries(), 0);
}

TEST_F(GameRunTest, TwoHundredGamesLeaveNoHandleAndTheTreeAsItWas) {
  const auto before = Players();
  constexpr int kGames = 200;
  for (int i = 0; i < kGames; ++i) {
    // Every fifth game ends with 259, the value that also means "still active". The other codes
    // are the loop's own number, which stays below 200 and so cannot be mistaken for it; i % 4
    // varies the length from 0 to 3 polls.
    const bool at259 = i % 5 == 0;
    host.SetNextProcess({i % 4, at259 ? kStillActive : static_cast<std::uint32_t>(i), at259, nullptr});
    PressPass();
    PassesUntilRestored();
    ASSERT_FALSE(IsSet(p.GameRunning)) << "game " << i;
  }
  EXPECT_EQ(static_cast<int>(host.processStarts().size()), kGames);
  EXPECT_EQ(host.openProcessHandles(), 0);
  EXPECT_EQ(Players(), before);
  EXPECT_FALSE(host.Exists(kSoundFolder));
  std::string log;
  for (int i = 0; i < kGames; ++i) log += std::string(kPlayersFolder) + "\r\n";
  EXPECT_EQ(DebugLogText(), log);
}

// ---- Every failing operation on the road, one at a time ---------------------------------

// What the player tree looks like after the restore: the same as before,
// byte for byte, except when a rename or a listing of the restore itself
// failed; the files it missed then keep their hidden names (".nof" in place
// of ".plr", same bytes) until the next restore gives them back. A folder
// that cannot be listed for the whole road keeps every name it had.
TEST_F(GameRunTest, FaultMatrixKeepsTheProgramRunningAndTheTreeWhole) {
  // Learns the renames from a clean run, then plays the whole road once for each fault. Each round
  // must end with the game restored, and the tree must differ from before only by the names the
  // fault explains.
  const auto before = Players();
  const auto programBefore = host.Snapshot(kModFolder);
  constexpr int kPolls = 3;  // the game answers "still running" twice

  // A clean road first, to learn every rename on it.
  host.SetNextProcess({kPolls - 1, 0, false, nullptr});
  PressPass();
  PassesUntilRestored();
  std::vector<std::pair<std::string, bool>> renames;  // from-path, in the restore
  bool restoring = false;
  // CloseHandle is the first event of the restore, so renames after it belong to the restore and
  // those before it to the hide. "Rename " is 7 characters long, which is where the from-path
  // begins.
  for (const std::string& e : host.events()) {
    if (e.rfind("CloseHandle", 0) == 0) restoring = true;
    if (e.rfind("Rename ", 0) == 0) renames.push_back({e.substr(7, e.find(" -> ") - 7), restoring});
  }
  // Three profiles are hidden and three given back. A different number would mean that the cases
  // built from this list no longer cover the road.
  ASSERT_EQ(renames.size(), 6u);
  ASSERT_EQ(Players(), before);

  // One fault and the traces it may leave: the log records it causes, the files that stay hidden
  // and whether the sound folder remains. Fields left at their defaults mean no trace.
  struct Fault {
    std::string name;
    std::function<void()> inject;  // before the press
    int failPoll = 0;              // or: the query of this pass fails
    std::vector<std::string> records;
    std::vector<std::string> leftHidden;  // the files a failed restore step leaves
    bool soundLeft = false;
    std::string unreadable = {};  // a folder that cannot be listed on the whole road
  };
  const std::string curname = std::string(kSoundFolder) + "\\curname.wav";
  auto err = [&](std::int32_t n) { return "\r" + host.ErrorText(n); };
  // A step that fails is recorded and the road goes on. Without the folder the copy fails as well,
  // so that case expects two records, the second with "path not found". Only a failed ShellDelete
  // leaves the sound behind.
  std::vector<Fault> faults = {
      {"MakeFolder",
       [&] { host.FailNext(testhost::Op::MakeFolder); },
       0,
       {"ERROR: Was unable to create folder...\r" + std::string(kSoundFolder) + err(rt::kErrAccessDenied),
        "ERROR: Was unable to copy name sound...\r:NAMES_Aveq to " + curname + err(rt::kErrPathNotFound)},
       {}},
      {"Copy",
       [&] { host.FailNext(testhost::Op::Copy); },
       0,
       {"ERROR: Was unable to copy name sound...\r:NAMES_Aveq to " + curname + err(rt::kErrAccessDenied)},
       {}},
      {"StartProcess",
       [&] { host.FailNext(testhost::Op::StartProcess); },
       0,
       {"ERROR: Was unable to perform the execution...\rExecutioner unhappy with\r" + CommandLine() +
        err(rt::kErrAccessDenied)},
       {}},
      {"ShellDelete",
       [&] { host.FailNext(testhost::Op::ShellDelete); },
       0,
       {"ERROR: Was unable to delete folder...\r" + std::string(kSoundFolder) + err(rt::kErrAccessDenied)},
       {},
       true},
  };
  // Listings that fail, in the hide (before this case's game is started) or
  // in the restore (after it), and steps that have no record of their own.
  std::size_t startsBefore = 0;
  // The start of the process parts the two halves. The count is read when a listing is made, and
  // startsBefore is set anew for each case, so one helper serves them all.
  auto inHide = [&] { return host.processStarts().size() == startsBefore; };
  // Fails listings of one pattern in one half of the road. nth = 0 fails every matching call,
  // another value only that one. The counter stands last in the condition, so only calls that
  // match are counted, and it is shared because copies of the callback must count together.
  auto failDir = [&](const std::string& pattern, bool hide, int nth = 0) {
    auto calls = std::make_shared<int>(0);
    host.FailWhen(testhost::Op::Dir, [=](const std::string& path) {
      return rt::EqualNoCase(path, pattern) && inHide() == hide && (nth == 0 || ++*calls == nth);
    });
  };
  // An empty name stands for every control. The failure acts only while the running flag is set,
  // so set-up and the checks afterwards reach the controls normally.
  auto failControls = [&](const char* control) {
    host.FailWhen(testhost::Op::ControlCall, [this, control](const std::string& name) {
      return (*control == 0 || name == control) && IsSet(p.GameRunning);
    });
  };
  const std::string outer = std::string(kPlayersFolder) + "*.*";
  const std::vector<std::string> allHidden = {std::string(kPlayersFolder) + "bob\\bob.nof",
                                              std::string(kPlayersFolder) + "bob\\extra.nof",
                                              std::string(kPlayersFolder) + "cat\\cat.nof"};
  // A listing that fails in the hide leaves its profiles under their own names, so the restore has
  // nothing to do there and the tree is unchanged. One that fails in the restore leaves its files
  // hidden: all three for the outer listing, only cat.nof for the one inside cat.
  const std::vector<Fault> stepFaults = {
      {"OuterListingInTheHide", [&] { failDir(outer, true); }, 0, {}, {}},
      {"OuterListingInTheRestore", [&] { failDir(outer, false); }, 0, {}, allHidden},
      // The outer listing's fourth call is the DirNext that would give "bob".
      {"OuterListingBreaksOffInTheHide", [&] { failDir(outer, true, 4); }, 0, {}, {}},
      {"InnerListingInTheHide", [&] { failDir(std::string(kPlayersFolder) + "bob\\*.plr", true); }, 0, {}, {}},
      {"InnerListingInTheRestore",
       [&] { failDir(std::string(kPlayersFolder) + "cat\\*.nof", false); },
       0,
       {},
       {allHidden[2]}},
      {"UnreadablePlayerFolder", nullptr, 0, {}, {}, false, std::string(kPlayersFolder) + "bob"},
      {"UnreadableFolderInAPlayerFolder", nullptr, 0, {}, {}, false, std::string(kPlayersFolder) + "cat\\saves.plr"},
      {"UnreadablePlayersFolder", nullptr, 0, {}, {}, false, kPlayersBare},
      {"PlaySound",
       [&] { host.FailWhen(testhost::Op::PlaySound, [](const std::string&) { return true; }); },
       0,
       {},
       {}},
      {"WindowCalls", [&] { failControls("frm1"); }, 0, {}, {}},
      {"TimerCalls", [&] { failControls("tmr1"); }, 0, {}, {}},
      // The chosen player cannot be read: every profile is hidden, and back.
      {"ListCalls", [&] { failControls("ListNames"); }, 0, {}, {}},
      {"EveryControlCall", [&] { failControls(""); }, 0, {}, {}},
  };
  faults.insert(faults.end(), stepFaults.begin(), stepFaults.end());
  // Failing any poll ends the game there and then, and the restore that follows is complete, so no
  // trace is expected.
  for (int poll = 1; poll <= kPolls; ++poll)
    faults.push_back({"GetExitCode#" + std::to_string(poll), nullptr, poll, {}, {}});
  for (const auto& [from, inRestore] : renames) {
    // A lambda cannot portably capture a structured binding, so the path is copied into an
    // ordinary variable first.
    const std::string path = from;
    faults.push_back({"Rename " + from,
                      [this, path] {
                        host.FailWhen(testhost::Op::Rename,
                                      [path](const std::string& f) { return rt::EqualNoCase(f, path); });
                      },
                      0,
                      {},
                      inRestore ? std::vector<std::string>{path} : std::vector<std::string>{},
                      false});
  }

  int cases = 0;
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    host.ClearFailures();
    CloseDebugLog(p);
    OpenDebugLog(p);  // each case's records alone
    startsBefore = host.processStarts().size();
    if (f.inject) f.inject();
    if (!f.unreadable.empty()) host.SetUnreadable(f.unreadable, true);
    host.SetNextProcess({kPolls - 1, 0, false, nullptr});
    // The first poll happens inside PressPass, so its failure must be armed before the press.
    // Later ones are armed just before their own pass, as the failure strikes the next query.
    if (f.failPoll == 1) host.FailNext(testhost::Op::GetExitCode);
    PressPass();
    // The bound lets the loop end even if a fault kept the game from being restored; the checks
    // below then report it.
    for (int pass = 2; IsSet(p.GameRunning) && pass <= kPolls + 1; ++pass) {
      if (f.failPoll == pass) host.FailNext(testhost::Op::GetExitCode);
      Pass();
    }
    // Lifted before the checks, because the second restore further down must be able to list and
    // rename everything.
    host.ClearFailures();
    if (!f.unreadable.empty()) host.SetUnreadable(f.unreadable, false);
    ++cases;

    // The host counts attempts, so the case in which StartProcess itself fails adds one as well.
    EXPECT_EQ(host.processStarts().size(), startsBefore + 1);  // the road went on to the start
    EXPECT_FALSE(IsSet(p.GameRunning));
    EXPECT_EQ(p.GameProcess, 0u);
    EXPECT_EQ(host.openProcessHandles(), 0);
    ExpectControlsOn(true);
    std::string log = std::string(kPlayersFolder) + "\r\n";
    for (const std::string& r : f.records) log += r + "\r\n";
    EXPECT_EQ(DebugLogText(), log);
    EXPECT_EQ(host.Exists(curname), f.soundLeft);

    auto expected = before;
    // Moves an entry of the expected tree to its hidden name with the bytes unchanged: cat.nof
    // loses its last 3 characters and gains "plr", which finds the file as it was before.
    for (const std::string& hidden : f.leftHidden) {
      // The restore's from-path is the hidden name; before held it as ".plr".
      const std::string plr = hidden.substr(0, hidden.size() - 3) + "plr";
      auto it = expected.find(plr);
      ASSERT_NE(it, expected.end()) << plr;
      expected[hidden] = it->second;
      expected.erase(it);
    }
    EXPECT_EQ(Players(), expected);
    // A plain restore must pick up whatever the faulty one missed. It also gives the next case a
    // whole tree to start from.
    RestoreProfiles(p, kPlayersFolder);  // the next game's restore mends it
    EXPECT_EQ(Players(), before);
    // The sound folder left on purpose would otherwise falsify the entry count below and the next
    // case.
    if (f.soundLeft) host.Remove(kSoundFolder);
    EXPECT_EQ(host.Snapshot(kModFolder).size(), programBefore.size());
  }
  std::printf("[ faults   ] %d cases on the road\n", cases);
  // Four recorded faults, 13 steps without a record, 3 polls and 6 renames make 26 rounds; the sum
  // guards against a group that was never added.
  EXPECT_EQ(cases, static_cast<int>(4 + stepFaults.size() + kPolls + renames.size()));
}

}  // namespace
}  // namespace glimmerfen
