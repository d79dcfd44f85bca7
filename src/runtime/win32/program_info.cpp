/*
 * Works out the program's folder and name from the full path of its module, and reads the product
 * name from its version record. The other three functions each ask ProgramPath afresh, so nothing
 * is cached. An empty string stands for a failure or a missing part.
 */
#include "runtime/win32/program_info.h"

#include "runtime/win32/windows_api.h"

#include <cstdio>
#include <vector>

namespace win32host {

std::string ProgramPath() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    // A count equal to the buffer size means the path was cut, so the buffer doubles (260, 520,
    // 1040) until the count is smaller.
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string ProgramName() {
  const std::string path = ProgramPath();
  const std::size_t slash = path.find_last_of('\\');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // Cuts at the last dot, so "game.v2.exe" gives "game.v2".
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string ProductName() {
  const std::string path = ProgramPath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return std::string();
  std::vector<char> info(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data())) return std::string();

  struct Translation {
    WORD language, codePage;
  };
  Translation* translations = nullptr;
  UINT bytes = 0;
  std::vector<std::string> keys;
  if (VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &bytes) &&
      bytes >= sizeof(Translation)) {
    char key[64];
    // The record's first language and code page form the key: 0x0409 and 0x04b0 give "040904b0".
    std::snprintf(key, sizeof(key), "\\StringFileInfo\\%04x%04x\\ProductName", translations[0].language,
                  translations[0].codePage);
    keys.push_back(key);
  }
  // Fallbacks under US English, code pages 1252 (04e4) and 1200 (04b0), tried after the record's
  // own pair.
  keys.push_back("\\StringFileInfo\\040904e4\\ProductName");
  keys.push_back("\\StringFileInfo\\040904b0\\ProductName");
  for (const std::string& key : keys) {
    char* value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) && value != nullptr &&
        length > 0)
      return std::string(value);
  }
  return std::string();
}

}  // namespace win32host
