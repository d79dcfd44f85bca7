#include "startup/debug_log.h"

namespace glimmerfen {

namespace {

// Every record is printed whole or not at all as far as we can tell; a failed
// write is dropped, since nothing in the program reads the log.
template <typename Write>
void Record(Program& p, Write write) {
  if (!p.debugLogOpen) return;
  try {
    write(p.rt);
  } catch (const rt::Error&) {
  }
}

}  // namespace

void OpenDebugLog(Program& p) {
  try {
    p.rt.Open(kDebugLogChannel, p.rt.ProgramFolder() + "\\debug", rt::OpenMode::Output);
    p.debugLogOpen = true;
  } catch (const rt::Error&) {
    p.debugLogOpen = false;  // a write-protected folder: go on without a log
  }
}

void CloseDebugLog(Program& p) {
  if (!p.debugLogOpen) return;
  p.debugLogOpen = false;
  rt::CloseQuietly(p.rt, kDebugLogChannel);
}

void LogLabelled(Program& p, const std::string& label, const std::string& value) {
  Record(p, [&](rt::Runtime& rt) {
    rt.Print(kDebugLogChannel, label);
    rt.PrintZone(kDebugLogChannel);
    rt.PrintLine(kDebugLogChannel, value);
  });
}

void LogJoined(Program& p, const std::string& label, const std::string& value) {
  Record(p, [&](rt::Runtime& rt) { rt.PrintLine(kDebugLogChannel, label + value); });
}

void LogSuffixed(Program& p, const std::string& value, const std::string& suffix) {
  Record(p, [&](rt::Runtime& rt) { rt.PrintLine(kDebugLogChannel, value + suffix); });
}

void LogValue(Program& p, const std::string& value) {
  Record(p, [&](rt::Runtime& rt) { rt.PrintLine(kDebugLogChannel, value); });
}

void LogMessage(Program& p, const std::string& message) {
  Record(p, [&](rt::Runtime& rt) { rt.PrintLine(kDebugLogChannel, message); });
}

}  // namespace glimmerfen
