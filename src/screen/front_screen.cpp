/*
 * Runs the front screen's tips, layout and text colours on the state held in Program.
 * SetUpFrontScreen comes first and measures the view; FinishFrontScreenSetUp then starts the tip
 * fade and tmr1. A click on lbl1 only turns the fade downwards: AdvanceTipFade changes the text
 * once the level has passed 0, and SetTextColours turns the levels into greys. LayOutFrontScreen
 * and tmr1_Timer place the pictures by setting targets, towards which the picture code slides
 * them.
 */
#include "screen/front_screen.h"

#include <cmath>

#include "screen/pictures.h"
#include "state/attempt.h"

namespace glimmerfen {

const char* const kTips[4] = {
    "Game Play Information\r\r"
    "All pickups like keys or batteries cannot be picked up\r"
    "just by walking into them. You need to activate them.\r\r"
    "Click here for more info...",
    "Game Play Information\r\r"
    "You can climb in certain areas like vents, but in order\r"
    "to climb you will need both hands free.\r\r"
    "Click here for more info...",
    "Game Play Information\r\r"
    "If you get into something like reading,\r"
    "you can get out by using External View (F1), Strafing, or Crouching.\r\r"
    "Click here for more info...",
    "Game Play Information\r\r"
    "When you are gonna unlock a door, be sure you\r"
    "are aiming at the lock when you activate it.\r\r"
    "Click here for more info...",
};

// The pictures' rounding of a channel; both fades keep their levels in [0, 1].
rt::Colour Grey(double level) {
  // A level of 0.5 gives 127.5, which goes to the even 128 and so to the grey 0x808080.
  const std::uint32_t n = ScaleChannel(255, level) & 0xFF;
  return n | (n << 8) | (n << 16);
}

void SetUpFrontScreen(Program& p) {
  for (int i = 0; i < 4; ++i) p.TipTexts[i] = kTips[i];
  p.ui.frm1->SetVisible(true);
  p.TipIndex = 0;
  p.TipFadeRunning = kClear;
  p.ui.lbl1->SetText(p.TipTexts[0]);
  // An icon that cannot be had leaves the window with the one it has.
  Attempt([&] { p.ui.frm1->SetIcon(p.rt.LoadIconPicture(":icons", 32, 32)); });
  // Tried apart from the large icon, so one can fail and the other still be set.
  Attempt([&] { p.ui.frm1->SetSmallIcon(p.rt.LoadIconPicture(":icons", 16, 16)); });
  MeasureView(p);
}

void FinishFrontScreenSetUp(Program& p) {
  p.tipFade.level = 0;
  p.tipFade.step = 0.01;
  // With a single entry there is nothing to choose, so the list is not shown.
  if (p.ui.ListNames->ListCount() > 1) p.ui.ListNames->SetVisible(true);
  p.ui.frm1->SetWindowState(rt::kWindowMaximised);
  p.ui.tmr1->SetInterval(5000);
  p.ui.tmr1->SetEnabled(true);
}

void MeasureView(Program& p) {
  const rt::Form& form = *p.ui.frm1;
  // Width() is in the form's own units; dividing by the units per pixel gives pixels, rounded to
  // the nearest whole one.
  p.ViewWidth = static_cast<std::int32_t>(std::nearbyint(form.Width() / form.UnitsPerPixelX()));
  p.ViewHeight = static_cast<std::int32_t>(std::nearbyint(form.Height() / form.UnitsPerPixelY()));
}

// One step of the fade. After a click the level falls by 0.1 a call, takes about eleven calls to
// pass below 0, switches to the next tip there, and needs about as many to pass 1, where
// TipFadeRunning is cleared and clicks count again.
void AdvanceTipFade(Program& p) {
  FadeLevel& f = p.tipFade;
  f.level += f.step;
  if (f.level > 1) {
    p.TipFadeRunning = kClear;
    f.level = 1;
    f.step = 0;
  } else if (f.level < 0) {
    f.level = 0;
    if (IsSet(p.TipFadeRunning)) {
      // Wraps after the fourth tip: 2 goes to 3, and 3 goes to 0.
      p.TipIndex = p.TipIndex + 1 > 3 ? 0 : p.TipIndex + 1;
      Attempt([&] { p.ui.lbl1->SetText(p.TipTexts[p.TipIndex]); });  // the next tip still fades in
      f.step = 0.1;
    } else {
      f.step = 0;
    }
  }
}

void LayOutFrontScreen(Program& p) {
  rt::ListBox& list = *p.ui.ListNames;
  const double width = list.Width(), height = list.Height();
  // Centres the list: a view 1024 wide and a list 200 wide give 512 - 100 = 412.
  list.SetLeft(static_cast<float>(p.ViewWidth / 2.0 - width / 2));
  list.SetTop(static_cast<float>(p.ViewHeight - height - 48));

  p.ui.frm1->SetDrawColour(kWhite);
  const int count = list.ListCount();
  if (count > 1) p.ui.frm1->DrawText(list.Left(), list.Top() - 16.0, "Select a Player:");

  if (count >= 1) {
    p.ui.JKPaths->SetText(p.GameExePath);
    p.ui.JKPaths->SetForeColour(kWhite);
    p.StartPicture.targetX = p.ViewWidth - 128;
    p.StartPicture.targetY = p.ViewHeight - 96;
  } else {
    p.ui.JKPaths->SetText("JK.EXE?");
    p.ui.JKPaths->SetForeColour(kLightRed);
    // Drawn anew on each call, so without an entry in the list the picture's horizontal target
    // keeps jumping.
    p.StartPicture.targetX = p.rt.Random(640);
    p.StartPicture.targetY = 500;
  }
}

void SetTextColours(Program& p) {
  p.ui.lbl1->SetForeColour(Grey(p.tipFade.level));
  p.ui.ListNames->SetForeColour(Grey(p.pictureFade.level));
}

// It also runs in the yields of the profile scans: a timer call that fails
// ends that call alone.
void tmr1_Timer(Program& p) {
  // The timer is switched off first and comes back on, at one second, only while the list is empty
  // or GameRunning is set. Otherwise it stays off and the title gets its final target.
  Attempt([&] { p.ui.tmr1->SetEnabled(false); });
  if (EntryCount(*p.ui.ListNames) >= 1 && !IsSet(p.GameRunning)) {
    // 156 is half the title's 312 columns, so the picture ends up centred.
    p.TitlePicture.targetX = p.ViewWidth / 2.0 - 156;
    p.TitlePicture.targetY = p.ViewHeight / 2.0 - 64;
  } else {
    Attempt([&] { p.ui.tmr1->SetInterval(1000); });
    Attempt([&] { p.ui.tmr1->SetEnabled(true); });
  }
}

void lbl1_Click(Program& p) {
  // A click during a running change is ignored, so each change moves on by just one tip.
  if (IsSet(p.TipFadeRunning)) return;
  p.TipFadeRunning = kSet;
  p.tipFade.step = -0.1;
}

}  // namespace glimmerfen
