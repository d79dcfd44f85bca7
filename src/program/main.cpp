#include "program/main.h"

#include <stdexcept>

#include "game/game_run.h"
#include "program/pass.h"
#include "screen/front_screen.h"
#include "screen/pictures.h"
#include "startup/config_file.h"
#include "startup/debug_log.h"
#include "startup/locate_game.h"
#include "startup/patch_check.h"

namespace glimmerfen {

namespace {

// The longest sleep on a game whose window is gone; its end, or a message,
// wakes it sooner.
constexpr int kGameWaitMs = 1000;

// Without the modification's archive there is nothing to start.
void CheckDataArchive(rt::Runtime& rt) {
  const std::string folder = rt.ProgramFolder();
  if (rt.FileExists(folder + "\\glimmerfen.gob")) return;
  rt.MessageBox("Glimmerfen.gob not found in\r" + folder, rt::kBoxPlain, "FATAL");
  rt.End();
}

template <class Kind>
Kind* Bind(rt::Form& form, const char* name) {
  Kind* control = dynamic_cast<Kind*>(form.FindControl(name));
  if (control == nullptr)
    throw std::logic_error(std::string("the window definition has no control ") + name + " of its kind");
  return control;
}

}  // namespace

MainWindow BindMainWindow(rt::Form* frm1) {
  if (frm1 == nullptr) throw std::logic_error("no window to bind");
  MainWindow ui;
  ui.frm1 = frm1;
  ui.ListNames = Bind<rt::ListBox>(*frm1, "ListNames");
  ui.tmr1 = Bind<rt::Timer>(*frm1, "tmr1");
  ui.JKPaths = Bind<rt::TextControl>(*frm1, "JKPaths");
  ui.BrowseJK = Bind<rt::Button>(*frm1, "BrowseJK");
  ui.lbl1 = Bind<rt::TextControl>(*frm1, "lbl1");
  ui.img1 = Bind<rt::Image>(*frm1, "img1");
  return ui;
}

void CreateMainWindow(Program& p) {
  const rt::Handlers handlers = {
      {"BrowseJK_Click", [&p] { BrowseJK_Click(p); }},
      {"lbl1_Click", [&p] { lbl1_Click(p); }},
      {"tmr1_Timer", [&p] { tmr1_Timer(p); }},
  };
  p.ui = BindMainWindow(p.rt.CreateForm("frm1", handlers));
}

void Main(rt::Runtime& rt) {
  Program p(rt);
  CheckDataArchive(rt);       // 1
  CreatePictureTables(p);     // 2
  OpenDebugLog(p);            // 3
  LoadPixelPictures(p);       // 4
  ComputeConfigTag(p);        // 5
  ReadConfigFile(p);          // 5 and 6: emptied, then read
  CreateMainWindow(p);        // 7
  LocateGameExe(p);           // 8
  PatchCheck(p);              // 9
  WriteConfigFile(p);         // 10
  SetUpFrontScreen(p);        // 11a
  SetUpPictureAnimation(p);   // 11b
  FinishFrontScreenSetUp(p);  // 11c

  do {
    RunPass(p);
  } while (rt.CurrentForm() != nullptr);

  // The switched-off window refuses to close while a game runs; should it be
  // gone all the same, keep watching the game and undo the preparations once
  // it has ended, so no profile stays hidden. Without a window nothing paces
  // the yield, so sleep on the game between polls instead of spinning.
  while (IsSet(p.GameRunning)) {
    rt.DoEvents();
    PollGame(p);
    if (IsSet(p.GameRunning)) rt.WaitForProcess(p.GameProcess, kGameWaitMs);
  }

  CloseDebugLog(p);
  p.TitlePicture.Release();
  p.StartPicture.Release();
}

}  // namespace glimmerfen
