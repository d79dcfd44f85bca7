/*
 * Settles which executable GameExePath names and fills the player list from its folder. A dialog
 * answer waits in DialogExePath and moves on only once it names an existing file, so a cancelled
 * dialog keeps the earlier path. The start-up search does not save its result; the click handler
 * does.
 */
#include "startup/locate_game.h"

#include "game/profiles.h"
#include "startup/config_file.h"
#include "startup/debug_log.h"
#include "startup/game_paths.h"
#include "state/attempt.h"

namespace glimmerfen {

namespace {
const char kDialogTitle[] = "Find JK.EXE";
const char kProposedName[] = "JK.EXE";
}  // namespace

bool AskForGameExe(Program& p, const std::string& startPath) {
  // A dialog that cannot be shown answers like a cancelled one.
  p.DialogExePath.clear();
  Attempt([&] { p.DialogExePath = p.rt.FileDialog(kDialogTitle, startPath, kProposedName); });
  return !p.DialogExePath.empty() && IsExistingFile(p.rt, p.DialogExePath);
}

void LocateGameExe(Program& p) {
  if (IsExistingFile(p.rt, p.GameExePath)) {
    LogLabelled(p, "Existance of:", p.GameExePath);
    FillPlayerList(p, PlayersFolder(p.GameExePath));
    return;
  }
  LogJoined(p, "Non-Existant:", p.GameExePath);
  // A refusal leaves the non-existing path in GameExePath and fills in no players.
  if (!AskForGameExe(p, p.rt.ProgramFolder() + "\\*.exe")) return;
  p.GameExePath = p.DialogExePath;
  LogLabelled(p, "Existance of:", p.GameExePath);
  FillPlayerList(p, PlayersFolder(p.GameExePath));
}

void BrowseJK_Click(Program& p) {
  Attempt([&] { p.ui.ListNames->Clear(); });
  // GameFolder keeps the last backslash: "C:\JK\JK.EXE" gives "C:\JK\*.exe", and a path without
  // one gives "*.exe".
  if (AskForGameExe(p, GameFolder(p.GameExePath) + "*.exe")) {
    p.GameExePath = p.DialogExePath;
    FillPlayerList(p, PlayersFolder(p.GameExePath));
  }
  WriteConfigFile(p);
}

}  // namespace glimmerfen
