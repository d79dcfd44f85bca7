/*
 * Reads the executable at one or two fixed offsets and ends the program when the bytes there mark
 * an unpatched build. The verdict starts as accept and only a full match clears it, so a read
 * error or a short line passes. The message is shown and logged before the program ends.
 */
#include "startup/patch_check.h"

#include "startup/config_file.h"
#include "startup/debug_log.h"

namespace glimmerfen {

const char kPatchSiteAddress[] = "https://www.jkhub.net";

namespace {

const unsigned char kUnpatched1[5] = {0xB8, 0x00, 0x01, 0x00, 0x00};
const unsigned char kUnpatched2[5] = {0x00, 0x00, 0x00, 0xEB, 0x03};

bool Matches(const std::string& line, const unsigned char (&pattern)[5]) {
  if (line.size() < 5) return false;
  // The cast matters where char is signed: 0xB8 would read as -72 and never equal 184.
  for (int i = 0; i < 5; ++i)
    if (static_cast<unsigned char>(line[i]) != pattern[i]) return false;
  return true;
}

// The line at offset, or "" when nothing can be read there.
std::string LineAt(rt::Runtime& rt, long offset) {
  rt.Seek(kConfigChannel, offset);
  if (rt.Eof(kConfigChannel)) return std::string();
  return rt.LineInput(kConfigChannel);
}

}  // namespace

std::string UnpatchedMessage(const std::string& gameExePath) {
  return std::string("This does not look like a properly patched JK.EXE") + "\r" + gameExePath + "\r" +
         "Please use the Unofficial Patch from 2006 or later" + "\r" + "from " + kPatchSiteAddress;
}

void PatchCheck(Program& p) {
  Flag verdict = kSet;  // accept
  bool open = false;
  try {
    p.rt.Open(kConfigChannel, p.GameExePath, rt::OpenMode::Input);
    open = true;
    const std::string line = LineAt(p.rt, kPatternOffset);
    if (Matches(line, kUnpatched1)) verdict = kClear;
    // This pattern alone does not refuse; the byte at kHeaderByteOffset must also be 5. An empty
    // line there counts as 0 and accepts.
    if (Matches(line, kUnpatched2)) {
      const std::string header = LineAt(p.rt, kHeaderByteOffset);
      const unsigned char first = header.empty() ? 0 : static_cast<unsigned char>(header[0]);
      if (first == 5) verdict = kClear;
    }
  } catch (const rt::Error&) {
    // Not readable at the offsets: no pattern there, so accepted.
  }
  // ConfigFile is read and written on this same channel, so it is freed on either verdict.
  if (open) rt::CloseQuietly(p.rt, kConfigChannel);
  if (IsSet(verdict)) return;
  const std::string message = UnpatchedMessage(p.GameExePath);
  p.rt.MessageBox(message, rt::kBoxExclamation, "FATAL");
  LogMessage(p, message);
  p.rt.End();
}

}  // namespace glimmerfen
