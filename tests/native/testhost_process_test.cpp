// Started processes on the test host, and the other scripted services:
// dialogs, sounds, random numbers and the end of the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_of.h"
#include "runtime/testhost/test_host.h"

namespace {

using testhost::ProcessScript;
using testhost::TestHost;

// The exit code Windows reports for a process that is still running. A process can also end with
// this very number, so the code alone does not prove that it runs; ProcessEnded is asked beside
// it.
constexpr std::uint32_t kStillActive = 259;

class HostProcess : public ::testing::Test {
 protected:
  // StartProcess raises file not found unless both the program file and the working folder exist,
  // so Start depends on these entries. The player folder serves as a path that exists but is no
  // program file.
  HostProcess() {
    host.AddFile("D:\\Program Files\\Jedi Knight\\JK.EXE", "MZ");
    host.AddFolder("D:\\Program Files\\Jedi Knight\\player");
  }
  rt::StartedProcess Start() {
    return host.StartProcess("\"D:\\Program Files\\Jedi Knight\\JK.EXE\" -windowgui -path C:\\Mods\\GLIMME~1",
                             "D:\\PROGRA~1\\JEDIKN~1\\");
  }
  // Queries the exit code and then ProcessEnded, in that order, because each query may use up one
  // of the script's running polls. Results are appended to ended, so pass an empty vector.
  std::vector<std::uint32_t> Poll(rt::Handle h, int times, std::vector<bool>* ended) {
    std::vector<std::uint32_t> codes;
    for (int i = 0; i < times; ++i) {
      // A value no script here uses, so a query that returned true without writing the code would
      // show up in the comparison.
      std::uint32_t code = 1234;
      EXPECT_TRUE(host.GetExitCodeProcess(h, &code));
      codes.push_back(code);
      ended->push_back(host.ProcessEnded(h));
    }
    return codes;
  }
  TestHost host;
};

TEST_F(HostProcess, StartRecordsTheCallAndGivesFreshHandles) {
  const rt::StartedProcess first = Start();
  const rt::StartedProcess second = Start();
  // On a fresh host the process handles count up from 100, one for each start.
  EXPECT_EQ(first.process, 100u);
  EXPECT_EQ(second.process, 101u);
  EXPECT_NE(first.second, second.second);
  ASSERT_EQ(host.processStarts().size(), 2u);
  EXPECT_EQ(host.processStarts()[0].workingFolder, "D:\\PROGRA~1\\JEDIKN~1\\");
  EXPECT_EQ(host.events()[0], "StartProcess " + host.processStarts()[0].commandLine);
  // One per start: two starts count as 2, although each also gives a value in second.
  EXPECT_EQ(host.openProcessHandles(), 2);
}

struct StartCase {
  const char* commandLine;
  const char* workingFolder;
  int error;
};

// Each case gets a new fixture and so a new host, which is why the counts below can be absolute.
class HostStart : public HostProcess, public ::testing::WithParamInterface<StartCase> {};

TEST_P(HostStart, NeedsTheProgramFileAndTheWorkingFolder) {
  const StartCase& c = GetParam();
  EXPECT_EQ(ErrorOf([&] { host.StartProcess(c.commandLine, c.workingFolder); }), c.error) << c.commandLine;
  // A failed start must leave no handle open; a successful one leaves exactly one.
  EXPECT_EQ(host.openProcessHandles(), c.error ? 0 : 1);
  EXPECT_EQ(host.processStarts().size(), 1u);  // the attempt is recorded either way
}

// Paths match without regard to case and also by short names such as PROGRA~1. An empty working
// folder is accepted, while a missing one fails even with a good program. A folder given as the
// program, or an empty command line, fails as file not found.
INSTANTIATE_TEST_SUITE_P(
    Starts, HostStart,
    ::testing::Values(StartCase{"\"D:\\Program Files\\Jedi Knight\\JK.EXE\" -windowgui", "D:\\", 0},
                      StartCase{"\"d:\\program files\\jedi knight\\jk.exe\"", "", 0},
                      StartCase{"D:\\PROGRA~1\\JEDIKN~1\\JK.EXE -path x", "D:\\", 0},
                      // unquoted, the first item ends at the blank
                      StartCase{"D:\\Program Files\\Jedi Knight\\JK.EXE", "D:\\", rt::kErrFileNotFound},
                      StartCase{"\"D:\\Program Files\\Jedi Knight\\JK2.EXE\"", "D:\\", rt::kErrFileNotFound},
                      StartCase{"\"D:\\Program Files\\Jedi Knight\\player\"", "D:\\", rt::kErrFileNotFound},
                      StartCase{"\"D:\\Program Files\\Jedi Knight\\JK.EXE\"", "D:\\Nowhere\\", rt::kErrFileNotFound},
                      StartCase{"", "D:\\", rt::kErrFileNotFound}));

struct PollCase {
  const char* name;
  ProcessScript script;
  std::vector<std::uint32_t> codes;
  std::vector<bool> ended;  // after each query
};

class HostPoll : public HostProcess, public ::testing::WithParamInterface<PollCase> {};

TEST_P(HostPoll, AnswersStillActiveForTheRunningPollsThenTheExitCode) {
  const PollCase& c = GetParam();
  host.SetNextProcess(c.script);
  const rt::Handle h = Start().process;
  // Asked before any query, so only a script with no running polls has ended here.
  EXPECT_EQ(host.ProcessEnded(h), c.script.runningPolls == 0);
  std::vector<bool> ended;
  EXPECT_EQ(Poll(h, static_cast<int>(c.codes.size()), &ended), c.codes);
  EXPECT_EQ(ended, c.ended);
  // Only the exit code queries count; the ProcessEnded calls made between them do not.
  EXPECT_EQ(host.exitCodeQueries(), static_cast<int>(c.codes.size()));
}

// In TwoPolls the first two queries give 259 and the process still counts as running after the
// second; the third gives 7 and ends it. In RealCode259 every query gives 259, and only
// ProcessEnded tells the one running poll from the real end.
INSTANTIATE_TEST_SUITE_P(
    Scripts, HostPoll,
    ::testing::Values(PollCase{"Default", {}, {259, 259, 259, 0, 0}, {false, false, false, true, true}},
                      PollCase{"EndedAtOnce", {0, 3, false, nullptr}, {3, 3}, {true, true}},
                      PollCase{"TwoPolls", {2, 7, false, nullptr}, {259, 259, 7}, {false, false, true}},
                      PollCase{"RealCode259", {1, kStillActive, true, nullptr}, {259, 259, 259}, {false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostProcess, AScriptAppliesToTheNextStartOnly) {
  // Used up by the first start: its first query gives 9 at once, while the second start falls back
  // to the default script, whose first query is still active.
  host.SetNextProcess({0, 9, false, nullptr});
  const rt::Handle first = Start().process;
  const rt::Handle second = Start().process;
  std::uint32_t a = 0, b = 0;
  host.GetExitCodeProcess(first, &a);
  host.GetExitCodeProcess(second, &b);
  EXPECT_EQ(a, 9u);
  EXPECT_EQ(b, kStillActive);
}

TEST_F(HostProcess, TheGameSeesTheFilesAsTheyAreAtTheStart) {
  host.AddFile("D:\\Program Files\\Jedi Knight\\player\\bob\\bob.plr", "b");
  bool sawProfile = false;
  ProcessScript script;
  // Runs inside StartProcess, before it returns. It captures by reference, so the locals must
  // outlive the start.
  script.onStart = [&] {
    sawProfile = host.Exists("D:\\Program Files\\Jedi Knight\\player\\bob\\bob.plr");
    host.AddFile("D:\\Program Files\\Jedi Knight\\player\\bob\\bob.plr", "played");  // the game saves
  };
  host.SetNextProcess(script);
  // Must come before Start: the callback looks for bob.plr, and the rename has moved it away by
  // then.
  host.Rename("D:\\Program Files\\Jedi Knight\\player\\bob\\bob.plr",
              "D:\\Program Files\\Jedi Knight\\player\\bob\\bob.nof");
  Start();
  EXPECT_FALSE(sawProfile);
  EXPECT_EQ(host.ReadFile("D:\\Program Files\\Jedi Knight\\player\\bob\\bob.plr"), "played");
}

TEST_F(HostProcess, AWaitMovesTheClockToTheGamesEndOrByItsTimeAndNeverSleeps) {
  ProcessScript played;
  // With a run time set, the end follows the host's clock and not the number of queries.
  played.runsForMs = 2500;
  host.SetNextProcess(played);
  const rt::Handle h = Start().process;
  EXPECT_FALSE(host.WaitForProcess(h, 1000));
  EXPECT_EQ(host.clockMs(), 1000);
  std::uint32_t code = 0;
  EXPECT_TRUE(host.GetExitCodeProcess(h, &code));
  EXPECT_EQ(code, kStillActive);  // however often it is asked
  EXPECT_FALSE(host.WaitForProcess(h, 1000));
  // The clock stands at 2000, so only 500 of the 1000 ms pass before the game ends at 2500.
  EXPECT_TRUE(host.WaitForProcess(h, 1000));  // wakes at the end, not at the time
  EXPECT_EQ(host.clockMs(), 2500);
  EXPECT_TRUE(host.WaitForProcess(h, 1000));  // ended already: at once
  EXPECT_EQ(host.clockMs(), 2500);
  EXPECT_TRUE(host.GetExitCodeProcess(h, &code));
  EXPECT_EQ(code, 0u);
  // The exit code query just before leaves no event, so the last wait is still the newest one.
  EXPECT_EQ(host.events().back(), "WaitForProcess " + std::to_string(h) + " 1000");
  EXPECT_EQ(host.yields(), 0);
}

TEST_F(HostProcess, AWaitWithoutAGameOrWithAMessageWaiting) {
  EXPECT_FALSE(host.WaitForProcess(0, 300));  // time alone
  EXPECT_EQ(host.clockMs(), 300);
  // A closed handle waits like no process at all: the full time passes, 300 + 300 = 600, and the
  // answer is false.
  const rt::Handle closed = Start().process;
  host.CloseHandle(closed);
  EXPECT_FALSE(host.WaitForProcess(closed, 300));
  EXPECT_EQ(host.clockMs(), 600);
  host.QueueClose();  // a message waits: no time passes
  EXPECT_FALSE(host.WaitForProcess(Start().process, 300));
  EXPECT_EQ(host.clockMs(), 600);
}

TEST_F(HostProcess, AClosedOrUnknownHandleAnswersFalse) {
  const rt::Handle h = Start().process;
  std::uint32_t code = 0;
  // Only one process was started, so h + 1 is a handle never given out.
  EXPECT_FALSE(host.GetExitCodeProcess(h + 1, &code));
  EXPECT_FALSE(host.CloseHandle(h + 1));
  EXPECT_TRUE(host.CloseHandle(h));
  EXPECT_EQ(host.openProcessHandles(), 0);
  EXPECT_FALSE(host.CloseHandle(h));
  EXPECT_FALSE(host.GetExitCodeProcess(h, &code));
  // False here does not mean still running; a closed handle gives the same answer.
  EXPECT_FALSE(host.ProcessEnded(h));
  EXPECT_EQ(host.events().back(), "CloseHandle " + std::to_string(h));
}

// ---- Dialogs, sounds, random numbers, the end --------------------------------------

TEST(HostServices, FileDialogAnswersInOrderThenCancels) {
  TestHost host;
  host.QueueFileDialogAnswer("D:\\Games\\JK\\JK.EXE");
  EXPECT_EQ(host.FileDialog("Locate JK.EXE", "D:\\*.exe", "JK.EXE"), "D:\\Games\\JK\\JK.EXE");
  // The single queued answer is used up, so this call returns the empty string of a cancelled
  // dialog, yet it is recorded like the first.
  EXPECT_EQ(host.FileDialog("Locate JK.EXE", "D:\\*.exe", "JK.EXE"), "");
  ASSERT_EQ(host.fileDialogs().size(), 2u);
  EXPECT_EQ(host.fileDialogs()[1].startPath, "D:\\*.exe");
  EXPECT_EQ(host.events(), (std::vector<std::string>{"FileDialog Locate JK.EXE", "FileDialog Locate JK.EXE"}));
}

TEST(HostServices, MessageBoxCallbackActsBeforeTheAnswer) {
  TestHost host;
  host.AddFile("C:\\Mods\\Glimmerfen\\debug", "");
  std::string seen;
  host.OnMessageBox([&](const testhost::MessageBoxCall& call) { seen = call.title + "|" + call.text; });
  // With no answer set up, the box returns 1, the OK button. The callback has filled seen by the
  // time the call returns.
  EXPECT_EQ(host.MessageBox("Glimmerfen.gob not found in\rC:\\Mods", rt::kBoxPlain, "FATAL"), 1);
  EXPECT_EQ(seen, "FATAL|Glimmerfen.gob not found in\rC:\\Mods");
  EXPECT_EQ(host.messageBoxes().at(0).style, 0);
}

TEST(HostServices, SoundsOfKnownNamesPlayAndUnknownOnesRaise) {
  TestHost host;
  host.PlaySound(":Crystal103_FH3", rt::kSoundAsync);
  EXPECT_EQ(ErrorOf([&] { host.PlaySound(":NAMES_Nobody", rt::kSoundAsync); }), rt::kErrFileNotFound);
  // The sound that raised is not in the list.
  EXPECT_EQ(host.soundsPlayed(), (std::vector<std::pair<std::string, int>>{{":Crystal103_FH3", 1}}));
  EXPECT_EQ(host.events()[0], "PlaySound :Crystal103_FH3 1");
}

TEST(HostServices, RandomIsRepeatableAndBelowTheBound) {
  // Two fresh hosts must give the same sequence, draw by draw, from 0 up to but not including the
  // bound.
  TestHost a, b;
  for (int i = 0; i < 1000; ++i) {
    const double x = a.Random(640);
    EXPECT_EQ(x, b.Random(640));
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 640.0);
  }
  // The replacement receives the bound and its result is returned as it is: 640 / 2 = 320.
  a.SetRandom([](double bound) { return bound / 2; });
  EXPECT_EQ(a.Random(640), 320.0);
}

TEST(HostServices, EndClosesWhatIsOpenAndThrows) {
  TestHost host;
  host.CreateForm("frm1", {});
  host.Open(1, "C:\\Mods\\Glimmerfen\\debug", rt::OpenMode::Output);
  host.Print(1, "last record");
  EXPECT_THROW(host.End(), rt::ProgramEnded);
  EXPECT_EQ(host.openChannels(), 0);
  EXPECT_EQ(host.CurrentForm(), nullptr);
  // The text printed before End must be in the file although the program never closed the channel.
  EXPECT_EQ(host.ReadFile("C:\\Mods\\Glimmerfen\\debug"), "last record");
  EXPECT_EQ(host.events().back(), "End");
}

TEST(HostServices, ProgramFolderHasNoTrailingBackslashAndExists) {
  TestHost host;
  EXPECT_EQ(host.ProgramFolder(), "C:\\Mods\\Glimmerfen");
  host.SetProgramFolder("E:\\Other Mod\\");
  EXPECT_EQ(host.ProgramFolder(), "E:\\Other Mod");
  // Setting the program folder also creates it, and FileExists answers true for a folder.
  EXPECT_TRUE(host.FileExists("E:\\Other Mod"));
  host.Open(1, "debug", rt::OpenMode::Output);  // relative: in the program folder
  // Opening for output creates the file at once, before anything is printed.
  EXPECT_TRUE(host.Exists("E:\\Other Mod\\debug"));
}

}  // namespace
