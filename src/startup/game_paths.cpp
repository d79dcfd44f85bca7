/*
 * Cuts folder names out of the game path as plain text, and asks the file system whether a path
 * names a file or a folder.
 */
#include "startup/game_paths.h"

namespace glimmerfen {

std::string GameFolder(const std::string& gameExePath) {
  const std::size_t last = gameExePath.rfind('\\');
  // Keeps the backslash so callers can append directly: "C:\JK\JK.EXE" gives "C:\JK\".
  return last == std::string::npos ? std::string() : gameExePath.substr(0, last + 1);
}

std::string PlayersFolder(const std::string& gameExePath) { return GameFolder(gameExePath) + "player\\"; }

}  // namespace glimmerfen

namespace glimmerfen {

namespace {

// -1 for a path that does not exist (or vanished between the two asks).
int AttributesOf(rt::Runtime& rt, const std::string& path) {
  if (path.empty() || !rt.FileExists(path)) return -1;
  try {
    return rt.GetAttributes(path);
  } catch (const rt::Error&) {
    return -1;
  }
}

}  // namespace

bool IsExistingFile(rt::Runtime& rt, const std::string& path) {
  const int attributes = AttributesOf(rt, path);
  return attributes >= 0 && (attributes & rt::kAttrFolder) == 0;
}

bool IsExistingFolder(rt::Runtime& rt, const std::string& path) {
  const int attributes = AttributesOf(rt, path);
  // The sign is tested first: -1 has every bit set, so the mask alone would take a missing path
  // for a folder.
  return attributes >= 0 && (attributes & rt::kAttrFolder) != 0;
}

}  // namespace glimmerfen
