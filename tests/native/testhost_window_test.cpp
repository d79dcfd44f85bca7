// The test host's window: made from a definition, its controls recording what
// the program does to them, drawing on real pixels, and the event yield that
// alone runs the handlers, at the virtual time they are due.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "error_of.h"
#include "program/main.h"
#include "runtime/testhost/test_host.h"

namespace {

using testhost::TestHost;

// The tests read these values back and rely on them: BrowseJK starting off, tmr1 starting off with
// interval 250, and ListNames at 300, 420. A change here must be matched in the expectations
// below.
constexpr char kDefinition[] =
    "# a window for the host's own tests\n"
    "form frm1 caption=\"Test window\" width=640 height=480\n"
    "listbox ListNames left=300 top=420 width=200 height=120 visible=0\n"
    "label JKPaths left=8 top=16 width=680 height=18\n"
    "button BrowseJK caption=Browse... left=696 top=12 width=96 height=26 enabled=0\n"
    "label lbl1 caption=\"first tip\" left=8 top=52 width=440 height=110\n"
    "image img1 left=556 top=52 width=236 height=114\n"
    "timer tmr1 interval=250 enabled=0\n";

class HostWindow : public ::testing::Test {
 protected:
  // The override has to be in place before Create(), because CreateForm("frm1") reads its
  // definition from the embedded name ":{frm1".
  HostWindow() { host.OverrideEmbeddedFile(":{frm1", kDefinition); }

  // Kept out of the constructor so that a test can set up the host first, as HostTimer does with
  // SetMsPerYield. The handlers only append to ran or call OnTimer, so ran shows which handlers
  // ran and in what order.
  void Create() {
    ui = glimmerfen::BindMainWindow(
        host.CreateForm("frm1", {
                                    {"lbl1_Click", [this] { ran.push_back("lbl1_Click"); }},
                                    {"BrowseJK_Click", [this] { ran.push_back("BrowseJK_Click"); }},
                                    {"tmr1_Timer", [this] { OnTimer(); }},
                                }));
  }
  // The entry is added before rearm runs, so inside rearm ran.size() already counts the current
  // firing. The time in the entry is the virtual clock, as in "tmr1_Timer@16".
  void OnTimer() {
    ran.push_back("tmr1_Timer@" + std::to_string(host.clockMs()));
    if (rearm) rearm();
  }
  // Yields until the handlers have run n times or limit yields have passed.
  void YieldUntil(std::size_t n, int limit) {
    // The limit turns a handler that does not run into a failed expectation instead of an endless
    // loop.
    for (int i = 0; i < limit && ran.size() < n; ++i) host.DoEvents();
  }

  TestHost host;
  glimmerfen::MainWindow ui;
  std::vector<std::string> ran;
  // Empty unless a test sets it; the timer then stays on and goes on firing. A test uses it to
  // switch the timer off or give it a new interval from inside its own event.
  std::function<void()> rearm;
};

TEST_F(HostWindow, DefinitionGivesEveryControlItsStartingState) {
  Create();
  // The controls have different pointer types, so each is cast to void* to fit into one braced
  // list.
  for (void* ref : {static_cast<void*>(ui.frm1), static_cast<void*>(ui.ListNames), static_cast<void*>(ui.tmr1),
                    static_cast<void*>(ui.JKPaths), static_cast<void*>(ui.BrowseJK), static_cast<void*>(ui.lbl1),
                    static_cast<void*>(ui.img1)})
    EXPECT_NE(ref, nullptr);
  EXPECT_FALSE(host.control("frm1").visible);  // hidden until shown
  EXPECT_FALSE(ui.ListNames->Visible());
  EXPECT_EQ(ui.ListNames->Left(), 300);
  EXPECT_EQ(ui.ListNames->Top(), 420);
  EXPECT_EQ(ui.ListNames->Width(), 200);
  EXPECT_EQ(ui.ListNames->Height(), 120);
  EXPECT_FALSE(ui.BrowseJK->Enabled());
  EXPECT_TRUE(ui.lbl1->Enabled());
  EXPECT_EQ(host.control("lbl1").text, "first tip");
  EXPECT_EQ(host.control("lbl1").kind, "label");
  EXPECT_EQ(ui.tmr1->Interval(), 250);
  EXPECT_FALSE(ui.tmr1->Enabled());
  EXPECT_EQ(ui.ListNames->ListIndex(), -1);
  EXPECT_EQ(host.CurrentForm(), ui.frm1);
  // Making the window records nothing, so a test may compare the whole event list right after
  // Create() without clearing it first.
  EXPECT_TRUE(host.events().empty());
}

TEST_F(HostWindow, TheStoredDefinitionMakesTheWindow) {
  TestHost plain;  // no override: the program's own embedded definition
  const glimmerfen::MainWindow real = glimmerfen::BindMainWindow(plain.CreateForm("frm1", {}));
  EXPECT_NE(real.img1, nullptr);
  EXPECT_FALSE(real.tmr1->Enabled());
  EXPECT_EQ(plain.control("ListNames").kind, "listbox");
}

// What the host refuses of a definition is in the shared rule table
// (host_rules_test.cpp); what the program needs of it, in screen_main_test.cpp.

TEST_F(HostWindow, SettersRecordWhatTheProgramDid) {
  Create();
  ui.ListNames->SetEnabled(false);
  // The window is already enabled, yet the call appears in the list: the host records calls, not
  // changes of state.
  ui.frm1->SetEnabled(true);
  ui.tmr1->SetInterval(3000);
  ui.tmr1->SetEnabled(true);
  ui.frm1->BringToFront();
  // Red is the low byte, so this is red FF, green 7F, blue 7F. The event shows the value in hex
  // without a prefix.
  ui.lbl1->SetForeColour(0x7F7FFF);
  ui.JKPaths->SetText("JK.EXE?");
  ui.ListNames->AddItem("bob");
  ui.ListNames->SetListIndex(0);
  ui.ListNames->SetLeft(299.5f);
  ui.frm1->SetWindowState(rt::kWindowMaximised);
  EXPECT_EQ(host.events(),
            (std::vector<std::string>{"ListNames.Enabled=0", "frm1.Enabled=1", "tmr1.Interval=3000", "tmr1.Enabled=1",
                                      "frm1.BringToFront", "lbl1.ForeColour=7F7FFF", "JKPaths.Text=JK.EXE?",
                                      "ListNames.AddItem bob", "ListNames.ListIndex=0", "ListNames.Left=299.5",
                                      "frm1.WindowState=2"}));
  EXPECT_EQ(host.control("frm1").broughtToFront, 1);
  EXPECT_EQ(host.control("frm1").windowState, 2);
  EXPECT_EQ(host.control("lbl1").foreColour, 0x7F7FFFu);
  EXPECT_EQ(host.control("JKPaths").text, "JK.EXE?");
}

TEST_F(HostWindow, ListBoxIndexRules) {
  Create();
  ui.ListNames->SetListIndex(0);  // on an empty list: taken, selects none
  EXPECT_EQ(ui.ListNames->ListIndex(), -1);
  // Caught by hand instead of with EXPECT_THROW, because the error's number and text are checked
  // as well.
  try {
    ui.ListNames->Item(0);
    ADD_FAILURE() << "no error for an item of an empty list";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), rt::kErrInvalidIndex);
    EXPECT_EQ(e.text(), "Invalid index.");
  }
  ui.ListNames->AddItem("alpha");
  ui.ListNames->AddItem("bob");
  ui.ListNames->SetListIndex(1);
  EXPECT_EQ(ui.ListNames->Item(ui.ListNames->ListIndex()), "bob");
  EXPECT_THROW(ui.ListNames->Item(2), rt::Error);
  EXPECT_THROW(ui.ListNames->Item(-1), rt::Error);
  EXPECT_THROW(ui.ListNames->SetListIndex(2), rt::Error);
  // Clearing drops the selection along with the items; entry 1 was selected above, and the index
  // must go back to -1.
  ui.ListNames->Clear();
  EXPECT_EQ(ui.ListNames->ListCount(), 0);
  EXPECT_EQ(ui.ListNames->ListIndex(), -1);
}

TEST_F(HostWindow, IconsKeepTheirSize) {
  Create();
  ui.frm1->SetIcon(host.LoadIconPicture(":icons", 32, 32));
  ui.frm1->SetSmallIcon(host.LoadIconPicture(":icons", 16, 16));
  EXPECT_EQ(host.control("frm1").iconSize, 32);
  EXPECT_EQ(host.control("frm1").smallIconSize, 16);
  EXPECT_THROW(host.LoadIconPicture(":nothing", 32, 32), rt::Error);
}

TEST_F(HostWindow, SizeIsTheDrawingAreaInTwips) {
  Create();
  // The definition says 640 by 480, but a fresh host has a drawing area of 800 by 600, and the
  // form's size follows the drawing area.
  EXPECT_EQ(ui.frm1->Width() / ui.frm1->UnitsPerPixelX(), 800);
  EXPECT_EQ(ui.frm1->Height() / ui.frm1->UnitsPerPixelY(), 600);
  host.SetDrawingArea(101, 51);
  // A pixel is 15 twips here, so 101 pixels give 1515.
  EXPECT_EQ(ui.frm1->Width(), 101 * 15);
  EXPECT_EQ(host.canvas().width(), 101);
  host.SetDrawingArea(0, 0);
  EXPECT_EQ(ui.frm1->Width(), 0);
  ui.frm1->Line(0, 0, 10, 10);  // nothing to draw on, and no harm
  ui.frm1->Point(0, 0);
  EXPECT_EQ(host.linesDrawn(), 1);
}

TEST_F(HostWindow, DrawingLandsOnPixelsAndTextsKeepTheirColour) {
  Create();
  host.SetDrawingArea(40, 30);
  ui.frm1->SetDrawColour(0x0000FF);  // red
  // Drawing coordinates are pixels, although Width() and Height() answer in twips: this point is
  // read back at 3, 4 of the canvas.
  ui.frm1->Point(3, 4);
  ui.frm1->Point(-1, 4);  // outside: counted, not drawn
  ui.frm1->SetDrawColour(0xFFFFFF);
  // Both ends belong to the line: on a canvas 40 wide, the pixels at 0 and at 39 are both checked
  // below.
  ui.frm1->Line(0, 10, 39, 10);
  ui.frm1->DrawText(5, 6, "Select a Player:");
  EXPECT_EQ(host.canvas().ColourAt(3, 4), 0x0000FFu);
  EXPECT_EQ(host.canvas().ColourAt(2, 4), 0u);
  EXPECT_EQ(host.canvas().ColourAt(0, 10), 0xFFFFFFu);
  EXPECT_EQ(host.canvas().ColourAt(39, 10), 0xFFFFFFu);
  EXPECT_EQ(host.pointsDrawn(), 2);
  EXPECT_EQ(host.linesDrawn(), 1);
  ASSERT_EQ(host.texts().size(), 1u);
  EXPECT_EQ(host.texts()[0].text, "Select a Player:");
  EXPECT_EQ(host.texts()[0].colour, 0xFFFFFFu);
}

TEST_F(HostWindow, AfterTheWindowClosesCallsChangeNothing) {
  Create();
  ui.ListNames->AddItem("bob");
  // Queuing alone closes nothing; the window goes in the next DoEvents().
  host.QueueClose();
  host.DoEvents();
  EXPECT_EQ(host.CurrentForm(), nullptr);
  EXPECT_FALSE(host.formOpen());
  host.ClearEvents();
  ui.ListNames->AddItem("cat");
  ui.ListNames->SetEnabled(false);
  ui.frm1->BringToFront();
  ui.frm1->Point(1, 1);
  EXPECT_TRUE(host.events().empty());
  // The pointers in ui can still be read after the close and give the last state: "bob" is there,
  // "cat" was ignored.
  EXPECT_EQ(ui.ListNames->ListCount(), 1);
  EXPECT_EQ(ui.ListNames->Item(0), "bob");
  EXPECT_TRUE(ui.ListNames->Enabled());
  EXPECT_EQ(host.pointsDrawn(), 0);
}

// ---- The event yield ----------------------------------------------------------

struct TimerCase {
  int interval;
  int msPerYield;
  long firstYield;  // 0: never within the yields tried
};

class HostTimer : public HostWindow, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(HostTimer, FiresAtTheFirstYieldWhenItsPeriodHasRunOut) {
  const TimerCase& c = GetParam();
  // The length of a yield sets how finely due times are met, since timers are looked at only when
  // a yield has moved the clock.
  host.SetMsPerYield(c.msPerYield);
  Create();
  ui.tmr1->SetInterval(c.interval);
  ui.tmr1->SetEnabled(true);
  long firedAt = 0;
  rearm = [&] {
    // yields() already counts the yield that is running, so a timer firing in the very first one
    // gives 1, and 0 is free to mean that it has not fired.
    firedAt = host.yields();
    ui.tmr1->SetEnabled(false);
  };
  for (int i = 0; i < 1000 && firedAt == 0; ++i) host.DoEvents();
  EXPECT_EQ(firedAt, c.firstYield);
}

// The expected yield is the interval divided by the length of a yield, rounded up: 5000 / 16 =
// 312.5 gives 313, and 17 / 16 gives 2. An interval shorter than a yield fires at the first one,
// and interval 0 never fires.
INSTANTIATE_TEST_SUITE_P(Intervals, HostTimer,
                         ::testing::Values(TimerCase{5000, 16, 313}, TimerCase{3000, 16, 188}, TimerCase{1000, 16, 63},
                                           TimerCase{16, 16, 1}, TimerCase{17, 16, 2}, TimerCase{10, 100, 1},
                                           TimerCase{0, 16, 0}));

TEST_F(HostWindow, HandlersRunOnlyInsideTheYield) {
  Create();
  ui.tmr1->SetInterval(16);
  ui.tmr1->SetEnabled(true);
  host.QueueClick("lbl1");
  for (int i = 0; i < 5; ++i) ui.ListNames->AddItem("x");  // time does not pass outside a yield
  EXPECT_TRUE(ran.empty());
  host.DoEvents();
  // The clock moves to 16 before the handlers run, so an interval of 16 is due in this same yield,
  // after the click.
  EXPECT_EQ(ran, (std::vector<std::string>{"lbl1_Click", "tmr1_Timer@16"}));
}

TEST_F(HostWindow, AOneShotTimerRearmedInItsHandlerFiresAgainAfterTheNewInterval) {
  Create();
  ui.tmr1->SetInterval(160);
  ui.tmr1->SetEnabled(true);
  rearm = [&] {
    ui.tmr1->SetEnabled(false);  // every event first disables it
    // The third firing leaves the timer off. YieldUntil asks for four within 6400 ms, so an
    // unwanted fourth, due by 3184, would show up.
    if (ran.size() < 3) {
      ui.tmr1->SetInterval(1000);
      ui.tmr1->SetEnabled(true);
    }
  };
  YieldUntil(4, 400);
  // Each new period counts from the yield that fired, not from the exact due time: 160 + 1000 =
  // 1160 is met at 1168, and 1168 + 1000 = 2168 at 2176. Counting from 1160 would give 2160.
  EXPECT_EQ(ran, (std::vector<std::string>{"tmr1_Timer@160", "tmr1_Timer@1168", "tmr1_Timer@2176"}));
}

TEST_F(HostWindow, APeriodStartsWhenTheTimerIsSwitchedOn) {
  Create();
  ui.tmr1->SetInterval(100);
  for (int i = 0; i < 20; ++i) host.DoEvents();  // disabled: nothing
  EXPECT_TRUE(ran.empty());
  ui.tmr1->SetEnabled(true);  // at 320
  ui.tmr1->SetEnabled(true);  // already on: the period goes on
  rearm = [&] { ui.tmr1->SetEnabled(false); };
  YieldUntil(1, 20);
  // Switched on at 320, the timer is due at 420, and the first yield at or after that is 27 * 16 =
  // 432. Had the period begun with SetInterval at 0, it would have fired at 336.
  EXPECT_EQ(ran, std::vector<std::string>{"tmr1_Timer@432"});
}

TEST_F(HostWindow, ClicksOnSwitchedOffControlsOrWindowAreDropped) {
  Create();
  host.QueueClick("BrowseJK");  // off in the definition
  host.DoEvents();
  ui.frm1->SetEnabled(false);
  host.QueueClick("lbl1");
  host.DoEvents();
  ui.frm1->SetEnabled(true);
  ui.BrowseJK->SetEnabled(true);
  host.DoEvents();  // the dropped clicks do not come back
  EXPECT_TRUE(ran.empty());
  host.QueueClick("BrowseJK");
  host.DoEvents();
  EXPECT_EQ(ran, std::vector<std::string>{"BrowseJK_Click"});
  // An unknown name is refused at once, so a misspelt control in a test cannot pass for a dropped
  // click.
  EXPECT_THROW(host.QueueClick("nothing"), std::invalid_argument);
}

TEST_F(HostWindow, AYieldRunsClicksThenTimersThenTheClose) {
  Create();
  ui.tmr1->SetInterval(16);
  ui.tmr1->SetEnabled(true);
  host.ClearEvents();
  // Queued before the click on purpose: the order within a yield is fixed and does not follow the
  // order of queuing.
  host.QueueClose();
  host.QueueClick("lbl1");
  host.DoEvents();
  EXPECT_EQ(host.events(), (std::vector<std::string>{"DoEvents", "lbl1_Click", "tmr1_Timer", "frm1.Close"}));
  host.DoEvents();  // no window, no timer
  // The two entries are the click and the first firing. With an interval of 16 a live timer would
  // have fired again in the second yield.
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(HostWindow, ACloseWhileTheWindowIsOffIsDropped) {
  Create();
  ui.frm1->SetEnabled(false);
  host.QueueClose();
  host.DoEvents();
  ui.frm1->SetEnabled(true);
  // The close was dropped, not put off: switching the window on again and yielding does not bring
  // it back, and only a newly queued close works.
  host.DoEvents();
  EXPECT_EQ(host.CurrentForm(), ui.frm1);
  host.QueueClose();
  host.DoEvents();
  EXPECT_EQ(host.CurrentForm(), nullptr);
}

TEST_F(HostWindow, TheYieldCallbackComesBeforeTheClockMoves) {
  Create();
  std::vector<std::pair<long, long long>> calls;
  // The callback gets the number of the yield now starting, while the clock still shows the end of
  // the one before: yield 2 sees 16, and the clock reads 32 once it is over.
  host.OnYield([&](long n) { calls.emplace_back(n, host.clockMs()); });
  host.DoEvents();
  host.DoEvents();
  EXPECT_EQ(calls, (std::vector<std::pair<long, long long>>{{1, 0}, {2, 16}}));
  EXPECT_EQ(host.clockMs(), 32);
  EXPECT_EQ(host.yields(), 2);
}

}  // namespace
