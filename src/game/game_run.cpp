#include "game/game_run.h"

#include <initializer_list>

#include "game/name_sound.h"
#include "game/profiles.h"
#include "startup/debug_log.h"
#include "startup/game_paths.h"
#include "state/attempt.h"

namespace glimmerfen {

namespace {

// The hit box at the start picture's head: narrower than the picture by one
// pixel each way, every edge excluded.
constexpr double kHitWidth = 82;
constexpr double kHitHeight = 39;

// Each switch is a step of its own: a control that refuses leaves the
// others to be switched.
void SwitchControls(Program& p, bool on) {
  MainWindow& ui = p.ui;
  for (rt::Control* c : std::initializer_list<rt::Control*>{ui.ListNames, ui.JKPaths, ui.BrowseJK, ui.lbl1, ui.img1})
    Attempt([&] { c->SetEnabled(on); });
}

void SwitchWindow(Program& p, bool on) {
  Attempt([&] { p.ui.frm1->SetEnabled(on); });
}

bool GameHasEnded(Program& p) {
  if (p.GameProcess == 0) return true;  // the start failed
  try {
    if (!p.rt.GetExitCodeProcess(p.GameProcess, &p.GameExitCode)) return true;
    if (p.GameExitCode != kStillActive) return true;
    // A game may really exit with code 259, which reads like "still
    // running"; only the process itself tells the two apart.
    return p.rt.ProcessEnded(p.GameProcess);
  } catch (const rt::Error&) {
    return true;  // a failed query counts as the end of the game
  }
}

// Starts JK.EXE; on failure tells the user and the log, and leaves
// GameProcess at none so that this pass's poll restores at once.
void StartGameProcess(Program& p) {
  rt::Runtime& rt = p.rt;
  // Built step by step: when a short form cannot be had, the message
  // shows the command line as far as it was built (empty when even the
  // working folder failed).
  std::string commandLine;
  try {
    std::string workingFolder = rt.ShortPath(GameFolder(p.GameExePath));
    if (workingFolder.empty() || workingFolder.back() != '\\') workingFolder += '\\';
    commandLine = "\"" + p.GameExePath + "\" -windowgui -path ";
    commandLine += rt.ShortPath(rt.ProgramFolder());
    p.GameProcess = rt.StartProcess(commandLine, workingFolder).process;
  } catch (const rt::Error& e) {
    const std::string text = "Was unable to perform the execution...\rExecutioner unhappy with\r" + commandLine + "\r" +
                             rt.ErrorText(e.number());
    rt.MessageBox(text, rt::kBoxPlain, "FATAL");
    LogMessage(p, "ERROR: " + text);
  }
}

}  // namespace

void StartTrigger(Program& p) {
  // All four parts are read in every pass, as one bitwise AND.
  const int buttons = p.rt.MouseButtons();
  const int idle = IsSet(p.GameRunning) ? 0 : -1;
  const int listed = EntryCount(*p.ui.ListNames) >= 1 ? -1 : 0;
  const int present = IsExistingFile(p.rt, p.GameExePath) ? -1 : 0;
  if ((buttons & idle & listed & present) == 0) return;

  const PixelPicture& start = p.StartPicture;
  if (start.ColumnOffsets.empty() || start.RowOffsets.empty()) return;
  const double hx = start.ColumnOffsets[0];
  const double hy = start.RowOffsets[0];
  const double x = p.rt.MouseX();
  const double y = p.rt.MouseY();
  if (!(hx < x && x < hx + kHitWidth && hy < y && y < hy + kHitHeight)) return;

  PlaySoundEffect(p.rt, ":thrmlpu2");
  LogValue(p, PlayersFolder(p.GameExePath));
  StartGame(p, PlayersFolder(p.GameExePath));
}

void PollGame(Program& p) {
  if (!IsSet(p.GameRunning)) return;
  if (GameHasEnded(p)) RestoreAfterGame(p, PlayersFolder(p.GameExePath));
}

void StartGame(Program& p, const std::string& playersFolder) {
  p.pictureFade.step = -0.01;
  p.tipFade.step = -0.01;
  p.TitlePicture.targetX = p.StartPicture.targetX - 128;
  p.TitlePicture.targetY = p.StartPicture.targetY;
  // Set before the first yield, so a handler that runs in the scan sees it.
  p.GameRunning = kSet;
  SwitchControls(p, false);
  SwitchWindow(p, false);

  // A selection that cannot be read leaves no player chosen: every profile
  // is then hidden, and every one comes back after the game.
  std::string chosenPlayer;
  Attempt([&] { chosenPlayer = p.ui.ListNames->Item(p.ui.ListNames->ListIndex()); });
  HideOtherProfiles(p, playersFolder, chosenPlayer);
  InstallNameSound(p, chosenPlayer);
  StartGameProcess(p);
}

void RestoreAfterGame(Program& p, const std::string& playersFolder) {
  if (p.GameProcess != 0) {
    const rt::Handle process = p.GameProcess;
    p.GameProcess = 0;  // never closed twice, never queried again
    p.rt.CloseHandle(process);
  }
  RemoveNameSound(p);
  RestoreProfiles(p, playersFolder);

  p.TitlePicture.targetX = p.rt.Random(640);
  p.TitlePicture.targetY = 500;
  p.pictureFade.step = 0.01;
  p.tipFade.step = 0.01;
  Attempt([&] { p.ui.tmr1->SetInterval(3000); });
  Attempt([&] { p.ui.tmr1->SetEnabled(true); });
  p.GameRunning = kClear;
  SwitchWindow(p, true);
  SwitchControls(p, true);
  p.rt.DoEvents();
  Attempt([&] { p.ui.frm1->BringToFront(); });
  if (EntryCount(*p.ui.ListNames) >= 1) PlaySoundEffect(p.rt, ":Crystal103_FH3");
}

}  // namespace glimmerfen
