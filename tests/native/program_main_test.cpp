/*
 * Runs the program's Main on a simulated host and checks what a start-up leaves in the debug log,
 * the configuration file and the window, then tests BindMainWindow by itself. A test first
 * prepares files, faults and dialog answers on the host, because Main keeps control until it
 * returns or throws. While the loop runs, a test acts through the OnYield callback, which receives
 * the number of the yield and can queue a close, move the mouse or take a reading. The results are
 * read from the host afterwards.
 */
#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "program/main.h"
#include "program_fixture.h"
#include "startup/patch_check.h"

namespace glimmerfen {
namespace {

// Main makes its own Program; the fixture's serves for the configuration's
// path.
class MainTest : public ProgramTest {
 protected:
  // Runs Main; the window is closed in the yield numbered closeAt.
  void RunMain(long closeAt) {
    // The close has to come from inside a yield, since Main does not return while its loop runs.
    // The yield that queues it is also the last: closeAt 50 leaves host.yields() at 50.
    host.OnYield([this, closeAt](long n) {
      if (n == closeAt) host.QueueClose();
    });
    Main(host);
  }
};

TEST_F(MainTest, WithoutTheArchiveOnlyTheMessageIsShown) {
  host.Remove(Mod("glimmerfen.gob"));
  // An earlier log is planted so that its unchanged text proves Main stopped before it opened the
  // log for writing.
  host.AddFile(Mod("debug"), "the run before\r\n");
  EXPECT_THROW(Main(host), rt::ProgramEnded);
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0].title, "FATAL");
  EXPECT_EQ(host.messageBoxes()[0].style, 0);
  EXPECT_EQ(host.messageBoxes()[0].text, std::string("Glimmerfen.gob not found in\r") + kModFolder);
  EXPECT_FALSE(host.formOpen());
  EXPECT_EQ(DebugLogText(), "the run before\r\n");
  // The test adds no configuration file, so finding one here would mean that Main had created it.
  EXPECT_FALSE(host.Exists(ConfigPath()));
}

TEST_F(MainTest, StartUpLogsInOrderAndTheLoopRunsUntilTheWindowCloses) {
  AddGame({"Alpha", "Beta"});
  host.AddFile(ConfigPath(), std::string(kGameExe) + "\r\n");
  RunMain(50);
  // The whole log is compared, so an added, missing or reordered line fails the test.
  EXPECT_EQ(DebugLogText(), ConfigPath() + " in existance\r\n" + "Opened:\t" + ConfigPath() + "\r\n" + "Reading:\t" +
                                kGameExe + "\r\n" + "Closed\r\n" + "Existance of:\t" + kGameExe + "\r\n");
  EXPECT_EQ(host.ReadFile(ConfigPath()), std::string(kGameExe) + "\r\n");
  EXPECT_EQ(host.yields(), 50);
  EXPECT_FALSE(host.formOpen());
  EXPECT_EQ(host.control("ListNames").items, (std::vector<std::string>{"Alpha", "Beta"}));
  // No file dialog means the path came from the configuration and the user was not asked.
  EXPECT_TRUE(host.fileDialogs().empty());
  // The debug log was closed: the channel can be opened again.
  EXPECT_NO_THROW(host.Open(1, Mod("debug"), rt::OpenMode::Input));
}

TEST_F(MainTest, AFirstRunAsksForTheGameAndRemembersTheAnswer) {
  AddGame({"Alpha"});
  // The answer must be waiting before Main runs, because the dialog is opened during start-up. No
  // configuration file is added, which is what leads to the question.
  host.QueueFileDialogAnswer(kGameExe);
  RunMain(3);
  EXPECT_EQ(DebugLogText(), std::string("Non-Existant:\r\nExistance of:\t") + kGameExe + "\r\n");
  EXPECT_EQ(host.ReadFile(ConfigPath()), std::string(kGameExe) + "\r\n");
}

TEST_F(MainTest, ARefusedExecutableEndsTheStartUpBeforeTheConfigurationIsWritten) {
  // The buffer has to reach past kPatternOffset, or replace would throw std::out_of_range.
  std::string bytes(200000, '\0');
  bytes.replace(kPatternOffset, 5, kUnpatched1);
  host.AddFile(kGameExe, bytes);
  // The second line serves as a marker: a rewrite that stores the path alone would lose it.
  host.AddFile(ConfigPath(), std::string(kGameExe) + "\r\nsecond line\r\n");
  EXPECT_THROW(RunMain(3), rt::ProgramEnded);
  const std::string log = DebugLogText();
  const std::string last = UnpatchedMessage(kGameExe) + "\r\n";
  // Without this check a short log would make the unsigned subtraction below wrap round, and
  // substr would throw instead of reporting a plain failure.
  ASSERT_GE(log.size(), last.size());
  EXPECT_EQ(log.substr(log.size() - last.size()), last);
  EXPECT_EQ(host.ReadFile(ConfigPath()), std::string(kGameExe) + "\r\nsecond line\r\n");  // not rewritten
  EXPECT_EQ(host.messageBoxes().at(0).style, 48);
  EXPECT_EQ(host.control("tmr1").interval, 0);  // no screen set-up
}

TEST_F(MainTest, AWriteProtectedProgramFolderDoesNotStopTheProgram) {
  AddGame({"Alpha"});
  host.AddFile(ConfigPath(), std::string(kGameExe) + "\r\n");
  host.SetWriteProtected(kModFolder, true);
  RunMain(20);
  EXPECT_EQ(host.yields(), 20);
  // The missing log shows that the protection took effect, so the 20 yields really ran without
  // one.
  EXPECT_FALSE(host.Exists(Mod("debug")));
}

TEST_F(MainTest, AWindowGoneWhileTheGameRunsSleepsOnTheGameAndRestoresAtItsEnd) {
  AddGame({"Nullwick", "Zed"});
  host.AddFile(ConfigPath(), std::string(kGameExe) + "\r\n");
  testhost::ProcessScript played;
  // The game's length is set in clock time and not in polls, so that the number of polls Main
  // makes can be measured.
  played.runsForMs = 60000;  // a minute of play
  long long startedAtMs = -1;
  played.onStart = [&] { startedAtMs = host.clockMs(); };
  host.SetNextProcess(played);
  long destroyedAt = -1;
  host.OnYield([&](long n) {
    // The picture's corner rests at (672, 504), so this press lands 41 pixels in and 20 down. The
    // 400 yields before it give the picture time to get there.
    if (n == 400) host.SetMouse(672 + 41, 504 + 20, 1);  // the start picture at rest
    if (n == 401) host.SetMouse(0, 0, 0);
    // Testing destroyedAt makes this happen once, in the first yield after the game has started.
    if (startedAtMs >= 0 && destroyedAt < 0) {
      host.QueueDestroy();
      destroyedAt = n;
    }
  });
  Main(host);

  ASSERT_GE(startedAtMs, 0);
  const auto& events = host.events();
  const auto gone = std::find(events.begin(), events.end(), "frm1.Destroy");
  ASSERT_NE(gone, events.end());
  // Counting starts at the destroy event, so waits made while the window still stood are left out.
  // rfind with position 0 is a test for a prefix.
  const long waits =
      std::count_if(gone, events.end(), [](const std::string& e) { return e.rfind("WaitForProcess", 0) == 0; });
  // A yield of 16 ms after every poll would have run 3,750 times.
  EXPECT_GE(waits, 60);
  // Sixty seconds in at most 62 yields means about one yield a second once the window is gone.
  EXPECT_LE(host.yields() - destroyedAt, 62);
  EXPECT_GE(host.clockMs() - startedAtMs, 60000);
  // Undone once the game had ended: handle closed, profiles back, sound gone.
  EXPECT_EQ(host.openProcessHandles(), 0);
  EXPECT_TRUE(host.Exists(std::string(kPlayersFolder) + "Zed\\Zed.plr"));
  EXPECT_FALSE(host.Exists(Mod("sound")));
}

// A call that fails during the start-up, before ConfigFile is written:
// the window still comes up, the loop runs, and ConfigFile keeps the path.
struct StartUpFault {
  // The name also becomes the suffix of the test's name, so it must be unique and hold only
  // letters, digits or underscores.
  const char* name;
  std::function<void(testhost::TestHost&)> inject;
  std::vector<std::string> listed;  // the players ListNames holds
};

// Lets GoogleTest print a case by its name; without it a failure would show the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const StartUpFault& f) { return os << f.name; }

class StartUpFaultTest : public MainTest, public ::testing::WithParamInterface<StartUpFault> {};

TEST_P(StartUpFaultTest, TheWindowComesUpAndConfigFileKeepsThePath) {
  AddGame({"Alpha", "Beta"});
  host.AddFile(ConfigPath(), std::string(kGameExe) + "\r\n");
  // The fault goes in after the files are in place and before Main, so that it strikes during
  // start-up.
  GetParam().inject(host);
  RunMain(30);
  EXPECT_EQ(host.yields(), 30);
  EXPECT_EQ(host.ReadFile(ConfigPath()), std::string(kGameExe) + "\r\n");
  EXPECT_EQ(host.control("ListNames").items, GetParam().listed);
  EXPECT_EQ(host.control("tmr1").interval, 5000);  // the set-up ran to its end
}

// Accepts whatever path it is given, so a fault set with it does not depend on the file involved.
const auto kAnyPath = [](const std::string&) { return true; };

// A fault on the players folder costs the list its names, while a missing sound or icon leaves
// both players listed.
INSTANTIATE_TEST_SUITE_P(
    Faults, StartUpFaultTest,
    ::testing::Values(
        StartUpFault{"UnreadablePlayersFolder", [](testhost::TestHost& h) { h.SetUnreadable(kPlayersBare, true); }, {}},
        StartUpFault{"PlayersFolderListingInUse",
                     [](testhost::TestHost& h) { h.FailWhen(testhost::Op::Dir, kAnyPath, 32); },
                     {}},
        StartUpFault{
            "NoSound", [](testhost::TestHost& h) { h.FailWhen(testhost::Op::PlaySound, kAnyPath); }, {"Alpha", "Beta"}},
        StartUpFault{
            "NoIcon", [](testhost::TestHost& h) { h.FailWhen(testhost::Op::LoadIcon, kAnyPath); }, {"Alpha", "Beta"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainTest, TheFirstPassDrawsNothingAndDrawingStartsWithTheSecond) {
  AddGame({"Alpha"});
  host.AddFile(ConfigPath(), std::string(kGameExe) + "\r\n");
  // The value -1 cannot be a count of points, so a yield that was never reached is not mistaken
  // for one that drew nothing.
  long pointsAfterFirst = -1, pointsAfterSecond = -1;
  host.OnYield([&](long n) {
    if (n == 1) pointsAfterFirst = host.pointsDrawn();
    if (n == 2) {
      pointsAfterSecond = host.pointsDrawn();
      host.QueueClose();
    }
  });
  Main(host);
  EXPECT_EQ(pointsAfterFirst, 0);
  EXPECT_GT(pointsAfterSecond, 0);
}

// The window's six controls are bound by name and kind; a definition that
// lacks one, or gives one another kind, is our own fault and stops loudly.
struct BindCase {
  const char* what;
  // The form's text, with one entry a line: the kind, then the name.
  const char* definition;
  bool binds;
};

class BindMainWindowTest : public ::testing::TestWithParam<BindCase> {};

// This is a macro because adjacent string literals are joined by the compiler, which a constant
// pointer would not allow.
#define CONTROLS_BUT_TIMER "listbox ListNames\nlabel JKPaths\nbutton BrowseJK\nlabel lbl1\nimage img1\n"

TEST_P(BindMainWindowTest, FindsEachControlOfItsKindOrStops) {
  testhost::TestHost host;
  // The override must come before CreateForm, which builds the window from this definition.
  host.OverrideEmbeddedFile(":{frm1", GetParam().definition);
  rt::Form* form = host.CreateForm("frm1", {});
  if (!GetParam().binds) {
    EXPECT_THROW(BindMainWindow(form), std::logic_error) << GetParam().what;
    return;
  }
  const MainWindow ui = BindMainWindow(form);
  EXPECT_EQ(ui.frm1, form);
  EXPECT_EQ(ui.ListNames, form->FindControl("ListNames"));
  EXPECT_EQ(ui.tmr1, form->FindControl("tmr1"));
  EXPECT_EQ(ui.JKPaths, form->FindControl("JKPaths"));
  EXPECT_EQ(ui.BrowseJK, form->FindControl("BrowseJK"));
  EXPECT_EQ(ui.lbl1, form->FindControl("lbl1"));
  EXPECT_EQ(ui.img1, form->FindControl("img1"));
}

INSTANTIATE_TEST_SUITE_P(Definitions, BindMainWindowTest,
                         ::testing::Values(BindCase{"all six", "form frm1\n" CONTROLS_BUT_TIMER "timer tmr1\n", true},
                                           BindCase{"no timer", "form frm1\n" CONTROLS_BUT_TIMER, false},
                                           BindCase{"timer of another kind",
                                                    "form frm1\n" CONTROLS_BUT_TIMER "label tmr1\n", false},
                                           BindCase{"a list of another kind",
                                                    "form frm1\nlabel ListNames\nlabel JKPaths\n"
                                                    "button BrowseJK\nlabel lbl1\nimage img1\ntimer tmr1\n",
                                                    false}));

// Uses the definition the host holds when nothing overrides it. The suite name does not clash with
// the parameterised one, which GoogleTest registers as Definitions/BindMainWindowTest.
TEST(BindMainWindowTest, TheStoredDefinitionBinds) {
  testhost::TestHost host;
  EXPECT_NO_THROW(BindMainWindow(host.CreateForm("frm1", {})));
  EXPECT_THROW(BindMainWindow(nullptr), std::logic_error);
}

}  // namespace
}  // namespace glimmerfen
