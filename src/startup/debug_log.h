// The debug log, "debug" in the program folder: one record a line, in five
// forms. A log that cannot be opened or written never stops the program.
#pragma once

#include <string>

#include "state/program.h"

namespace glimmerfen {

constexpr int kDebugLogChannel = 1;

void OpenDebugLog(Program& p);
void CloseDebugLog(Program& p);

void LogLabelled(Program& p, const std::string& label, const std::string& value);   // label, zone, value
void LogJoined(Program& p, const std::string& label, const std::string& value);     // label run into value
void LogSuffixed(Program& p, const std::string& value, const std::string& suffix);  // suffix begins with a blank
void LogValue(Program& p, const std::string& value);
void LogMessage(Program& p, const std::string& message);

}  // namespace glimmerfen
