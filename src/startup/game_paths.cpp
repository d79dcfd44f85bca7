#include "startup/game_paths.h"

namespace glimmerfen {

std::string GameFolder(const std::string& gameExePath) {
  const std::size_t last = gameExePath.rfind('\\');
  return last == std::string::npos ? std::string() : gameExePath.substr(0, last + 1);
}

std::string PlayersFolder(const std::string& gameExePath) { return GameFolder(gameExePath) + "player\\"; }

}  // namespace glimmerfen

namespace glimmerfen {

bool IsExistingFile(rt::Runtime& rt, const std::string& path) {
  if (path.empty() || !rt.FileExists(path)) return false;
  try {
    return (rt.GetAttributes(path) & rt::kAttrFolder) == 0;
  } catch (const rt::Error&) {
    return false;
  }
}

}  // namespace glimmerfen
