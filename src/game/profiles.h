// The players' profiles under the game's "player\" folder: listing the
// players, and hiding every other player's profile file for the time of a
// game by renaming "*.plr" to "*.nof" (and back).
#pragma once

#include <string>

#include "state/program.h"

namespace glimmerfen {

// playersFolder always ends in a backslash.
void FillPlayerList(Program& p, const std::string& playersFolder);
void HideOtherProfiles(Program& p, const std::string& playersFolder, const std::string& chosenPlayer);
void RestoreProfiles(Program& p, const std::string& playersFolder);

}  // namespace glimmerfen
