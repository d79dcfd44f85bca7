/*
 * Checks the front screen: the tip texts, the grey levels, the layout for different numbers of
 * players, the tip's fade, the title timer and the text colours. SetUpScreen builds the window,
 * fills the player list and runs the set-up steps in order. A test then changes the shared state p
 * or the host, calls one step or lets the host deliver an event, and reads the result from p and
 * from the host's record of the controls.
 */
#include "program_fixture.h"
#include "screen/pictures.h"

namespace glimmerfen {
namespace {

TEST(Tips, EachHasSixLinesAndItsLength) {
  // The lengths include the carriage returns; five of them separate six lines.
  const std::size_t lengths[4] = {160, 147, 160, 142};
  for (int i = 0; i < 4; ++i) {
    const std::string tip = kTips[i];
    EXPECT_EQ(tip.size(), lengths[i]) << i;
    EXPECT_EQ(std::count(tip.begin(), tip.end(), '\r'), 5) << i;
    EXPECT_EQ(tip.find('\n'), std::string::npos);
    EXPECT_EQ(tip.rfind("Game Play Information\r\r", 0), 0u);
    // The ending is 29 characters long: two carriage returns and 27 of text.
    EXPECT_EQ(tip.substr(tip.size() - 29), "\r\rClick here for more info...");
  }
}

struct GreyCase {
  double level;
  rt::Colour grey;
};

class GreyTest : public ::testing::TestWithParam<GreyCase> {};

TEST_P(GreyTest, RoundsLevelTimes255HalvesToEven) { EXPECT_EQ(Grey(GetParam().level), GetParam().grey); }

// The level is scaled to 255 and repeated in all three channels: 0.01 gives 2.55, which rounds to
// 3 and so to 0x030303.
INSTANTIATE_TEST_SUITE_P(Levels, GreyTest,
                         ::testing::Values(GreyCase{0, 0}, GreyCase{1, 0xFFFFFF}, GreyCase{0.01, 0x030303},
                                           GreyCase{0.5, 0x808080},    // 127.5 goes to 128
                                           GreyCase{0.3, 0x4C4C4C}));  // 76.5 goes to 76

class FrontScreenTest : public ProgramTest {
 protected:
  // CreateWindow comes first because the next line already uses p.ui. The names go straight into
  // the list, so the result does not depend on a players folder.
  void SetUpScreen(const std::vector<const char*>& players) {
    CreateWindow();
    for (const char* name : players) p.ui.ListNames->AddItem(name);
    p.GameExePath = kGameExe;
    CreatePictureTables(p);
    SetUpFrontScreen(p);
    SetUpPictureAnimation(p);
    FinishFrontScreenSetUp(p);
  }
};

TEST_F(FrontScreenTest, SetUpShowsTheFirstTipTheIconsAndArmsTheTimer) {
  SetUpScreen({});
  const testhost::ControlState& form = host.control("frm1");
  EXPECT_TRUE(form.visible);
  EXPECT_EQ(form.windowState, 2);
  EXPECT_EQ(form.iconSize, 32);
  EXPECT_EQ(form.smallIconSize, 16);
  EXPECT_EQ(host.control("lbl1").text, kTips[0]);
  EXPECT_EQ(host.control("tmr1").interval, 5000);
  EXPECT_TRUE(host.control("tmr1").enabled);
  EXPECT_EQ(p.ViewWidth, 800);
  EXPECT_EQ(p.ViewHeight, 600);
  // This is 400 - 156 = 244, where 156 is half of the title's 312 columns.
  EXPECT_EQ(p.TitlePicture.targetX, 800 / 2.0 - 156);
}

TEST_F(FrontScreenTest, TheMeasureRoundsToTheNearestPixel) {
  SetUpScreen({});
  host.SetDrawingArea(801, 3);
  MeasureView(p);
  EXPECT_EQ(p.ViewWidth, 801);
  EXPECT_EQ(p.ViewHeight, 3);
  // The target is worked out from ViewWidth, so it must be set again after the new measure. With
  // 801 it is 400.5 - 156 = 244.5: the half pixel is kept.
  SetUpPictureAnimation(p);
  EXPECT_EQ(p.TitlePicture.targetX, 244.5);
}

struct LayoutCase {
  const char* name;
  std::vector<const char*> players;
  bool caption;
  std::string path;
  rt::Colour colour;
  bool listShown;
};

class LayoutTest : public FrontScreenTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, FollowsTheNumberOfPlayers) {
  const LayoutCase& c = GetParam();
  SetUpScreen(c.players);
  // Replaces chance with a quarter of the bound, so a bound of 640 always gives 160. It must be
  // set before the layout draws its numbers.
  host.SetRandom([](double bound) { return bound * 0.25; });
  LayOutFrontScreen(p);

  const testhost::ControlState& list = host.control("ListNames");
  EXPECT_EQ(list.left, 800 / 2.0f - list.width / 2);
  EXPECT_EQ(list.top, 600 - list.height - 48);
  EXPECT_EQ(list.visible, c.listShown);
  EXPECT_EQ(host.control("JKPaths").text, c.path);
  EXPECT_EQ(host.control("JKPaths").foreColour, c.colour);
  if (c.caption) {
    ASSERT_EQ(host.texts().size(), 1u);
    EXPECT_EQ(host.texts()[0].text, "Select a Player:");
    EXPECT_EQ(host.texts()[0].x, list.left);
    EXPECT_EQ(host.texts()[0].y, list.top - 16);
    EXPECT_EQ(host.texts()[0].colour, kWhite);
  } else {
    EXPECT_TRUE(host.texts().empty());
  }
  if (c.players.empty()) {
    EXPECT_EQ(p.StartPicture.targetX, 160);  // a random x below 640
    EXPECT_EQ(p.StartPicture.targetY, 500);
  } else {
    EXPECT_EQ(p.StartPicture.targetX, 800 - 128);
    EXPECT_EQ(p.StartPicture.targetY, 600 - 96);
  }
}

// GameExePath is set in all three cases, so the light red "JK.EXE?" follows from the empty list
// and not from a missing path. A single player needs no choice, hence neither caption nor list.
INSTANTIATE_TEST_SUITE_P(Players, LayoutTest,
                         ::testing::Values(LayoutCase{"None", {}, false, "JK.EXE?", kLightRed, false},
                                           LayoutCase{"One", {"Alpha"}, false, kGameExe, kWhite, false},
                                           LayoutCase{"Two", {"Alpha", "Beta"}, true, kGameExe, kWhite, true}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(FrontScreenTest, AClickFadesTheTipOutAndTheNextInWrappingAfterTheFourth) {
  SetUpScreen({"Alpha"});
  p.tipFade = {1.0, 0.0};
  std::vector<std::int32_t> shown;
  for (int change = 0; change < 5; ++change) {
    host.QueueClick("lbl1");
    host.DoEvents();
    EXPECT_TRUE(IsSet(p.TipFadeRunning));
    // The handler is called directly while the fade runs. The step must stay at -0.1, and the pass
    // count below would show a restart.
    lbl1_Click(p);  // a click during the change changes nothing
    EXPECT_EQ(p.tipFade.step, -0.1);
    int passes = 0;
    // The limit of 100 turns a fade that never ends into a failure instead of a hang.
    while (IsSet(p.TipFadeRunning) && passes < 100) {
      AdvanceTipFade(p);
      ++passes;
    }
    // Ten subtractions of 0.1 from 1.0 leave about 1.4e-16 in a double, and ten additions from 0
    // stop just short of 1, so each direction needs an eleventh pass.
    EXPECT_EQ(passes, 22);  // 11 out, 11 in
    EXPECT_EQ(p.tipFade.level, 1.0);
    shown.push_back(p.TipIndex);
    EXPECT_EQ(host.control("lbl1").text, kTips[p.TipIndex]);
  }
  EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 3, 0, 1}));
}

TEST_F(FrontScreenTest, ASlowFadeOutWithoutAChangeLeavesTheTipOff) {
  SetUpScreen({"Alpha"});
  // No click came first, so no change of tip is pending: at the bottom the fade has to stop, with
  // the same tip index. From 0.05 in steps of 0.01, ten passes are more than enough.
  p.tipFade = {0.05, -0.01};
  for (int i = 0; i < 10; ++i) AdvanceTipFade(p);
  EXPECT_EQ(p.tipFade.level, 0.0);
  EXPECT_EQ(p.tipFade.step, 0.0);
  EXPECT_EQ(p.TipIndex, 0);
}

struct TimerCase {
  const char* name;
  bool player;
  bool gameRunning;
  bool centred;
};

class TimerTest : public FrontScreenTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTest, CentresTheTitleOnceOrRearmsItself) {
  SetUpScreen({});
  // The player is added after the set-up, so the timer has to look at the list when it fires.
  if (GetParam().player) p.ui.ListNames->AddItem("Alpha");
  p.GameRunning = GetParam().gameRunning ? kSet : kClear;
  // Centring would never give -7 here, so finding it again proves that the target was left alone.
  p.TitlePicture.targetX = p.TitlePicture.targetY = -7;
  // One yield now advances the clock by the timer's whole interval, so a single DoEvents is enough
  // to make it due.
  host.SetMsPerYield(5000);
  host.DoEvents();  // the 5000 ms timer fires
  if (GetParam().centred) {
    // The centred target is (244, 236) for the 800 by 600 area.
    EXPECT_EQ(p.TitlePicture.targetX, 800 / 2.0 - 156);
    EXPECT_EQ(p.TitlePicture.targetY, 600 / 2.0 - 64);
    EXPECT_FALSE(host.control("tmr1").enabled);
  } else {
    EXPECT_EQ(p.TitlePicture.targetX, -7);
    // When it cannot centre yet, the timer tries again after one second instead of five.
    EXPECT_EQ(host.control("tmr1").interval, 1000);
    EXPECT_TRUE(host.control("tmr1").enabled);
  }
}

INSTANTIATE_TEST_SUITE_P(States, TimerTest,
                         ::testing::Values(TimerCase{"PlayerListed", true, false, true},
                                           TimerCase{"NoPlayer", false, false, false},
                                           TimerCase{"GameRunning", true, true, false}),
                         [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(FrontScreenTest, TextColoursFollowBothFades) {
  SetUpScreen({"Alpha"});
  // The two levels differ so that a mix-up of the fades would show: 0.5 gives grey 0x80 for the
  // tip, 1 gives white for the list.
  p.tipFade.level = 0.5;
  p.pictureFade.level = 1;
  SetTextColours(p);
  EXPECT_EQ(host.control("lbl1").foreColour, 0x808080u);
  EXPECT_EQ(host.control("ListNames").foreColour, 0xFFFFFFu);
}

}  // namespace
}  // namespace glimmerfen
