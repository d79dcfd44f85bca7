// Finding the game executable: through ConfigFile, or with the file dialog
// "Find JK.EXE" at start-up and whenever BrowseJK is pressed.
#pragma once

#include "state/program.h"

namespace glimmerfen {

// Puts the dialog's answer into DialogExePath; true when it is accepted (not
// empty, and naming an existing file).
bool AskForGameExe(Program& p, const std::string& startPath);

// Start-up: when GameExePath names no existing file, offers the dialog;
// lists the players of an executable that is found.
void LocateGameExe(Program& p);

// The click handler of BrowseJK: clears the list, offers the dialog in the
// game folder, takes an accepted answer without a patch check, and writes
// ConfigFile in every case.
void BrowseJK_Click(Program& p);

}  // namespace glimmerfen
