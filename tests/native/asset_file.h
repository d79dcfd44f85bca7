// The generated asset files, read straight from the build's asset folder
// (not through a host): what the program's copies are compared with.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string AssetPath(const std::string& file) { return std::string(GLIMMERFEN_ASSET_DIR) + "/" + file; }

// The file's bytes; "" when it is missing.
inline std::string ReadAsset(const std::string& file) {
  std::ifstream in(AssetPath(file), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
