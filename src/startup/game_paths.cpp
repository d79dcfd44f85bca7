#include "startup/game_paths.h"

namespace glimmerfen {

std::string GameFolder(const std::string& gameExePath) {
  const std::size_t last = gameExePath.rfind('\\');
  return last == std::string::npos ? std::string() : gameExePath.substr(0, last + 1);
}

std::string PlayersFolder(const std::string& gameExePath) { return GameFolder(gameExePath) + "player\\"; }

}  // namespace glimmerfen
