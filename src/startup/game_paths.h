// Texts derived from GameExePath afresh at every use; never stored.
#pragma once

#include <string>

namespace glimmerfen {

// Up to and including the last backslash; "" when there is none.
std::string GameFolder(const std::string& gameExePath);
// The game folder followed by "player\".
std::string PlayersFolder(const std::string& gameExePath);

}  // namespace glimmerfen

#include "runtime/runtime.h"

namespace glimmerfen {

// Whether path names an existing file: not empty, and an entry that is not a
// folder (a folder named in ConfigFile must not pass for the game).
bool IsExistingFile(rt::Runtime& rt, const std::string& path);
// Whether path names an existing folder; a missing path is no folder.
bool IsExistingFolder(rt::Runtime& rt, const std::string& path);

}  // namespace glimmerfen
