#include "startup/config_file.h"

#include <cstdint>

#include "startup/debug_log.h"

namespace glimmerfen {

std::string ConfigTagOf(const std::string& source) {
  // Unsigned arithmetic wraps without undefined behaviour; the result is
  // read back as the signed 32-bit sum.
  std::uint32_t sum = source.empty() ? 0u : static_cast<unsigned char>(source[0]);
  for (unsigned char ch : source) sum += ch;
  return std::to_string(static_cast<std::int32_t>(sum));
}

void ComputeConfigTag(Program& p) {
  // Three texts that stay the same in every run of one installation.
  const std::string source = p.rt.ProgramFolder() + p.rt.ProgramName() + p.rt.ProductName();
  p.ConfigTag = ConfigTagOf(source);
}

std::string ConfigFilePath(Program& p) { return p.rt.ProgramFolder() + "\\config." + p.ConfigTag; }

void ReadConfigFile(Program& p) {
  p.GameExePath.clear();
  const std::string path = ConfigFilePath(p);
  if (!p.rt.FileExists(path)) return;
  LogSuffixed(p, path, " in existance");
  try {
    p.rt.Open(kConfigChannel, path, rt::OpenMode::Input);
  } catch (const rt::Error&) {
    return;  // unreadable: go on as without a path
  }
  LogLabelled(p, "Opened:", path);
  try {
    // An empty file reads as an empty line.
    if (!p.rt.Eof(kConfigChannel)) p.GameExePath = p.rt.LineInput(kConfigChannel);
  } catch (const rt::Error&) {
    p.GameExePath.clear();
  }
  LogLabelled(p, "Reading:", p.GameExePath);
  rt::CloseQuietly(p.rt, kConfigChannel);
  LogMessage(p, "Closed");
}

void WriteConfigFile(Program& p) {
  const std::string path = ConfigFilePath(p);
  // The new line is made whole beside the old file and put in its place in
  // one step, so a write that fails part-way (a full disk) keeps the old one.
  const std::string fresh = path + ".new";
  try {
    p.rt.Open(kConfigChannel, fresh, rt::OpenMode::Output);
  } catch (const rt::Error&) {
    return;  // a write-protected folder: keep what is there
  }
  try {
    p.rt.PrintLine(kConfigChannel, p.GameExePath);
    p.rt.Close(kConfigChannel);
    p.rt.RenameOver(fresh, path);
  } catch (const rt::Error&) {
    rt::CloseQuietly(p.rt, kConfigChannel);
    try {
      p.rt.RemoveFile(fresh);
    } catch (const rt::Error&) {
      // Left for the next write, which starts it afresh; nothing reads it.
    }
  }
}

}  // namespace glimmerfen
