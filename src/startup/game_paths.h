// Texts derived from GameExePath afresh at every use; never stored.
#pragma once

#include <string>

namespace glimmerfen {

// Up to and including the last backslash; "" when there is none.
std::string GameFolder(const std::string& gameExePath);
// The game folder followed by "player\".
std::string PlayersFolder(const std::string& gameExePath);

}  // namespace glimmerfen
