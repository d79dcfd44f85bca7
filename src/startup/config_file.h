// ConfigFile, "config.<ConfigTag>" in the program folder: one line, the
// game executable's path, carried from one run to the next.
#pragma once

#include <string>

#include "state/program.h"

namespace glimmerfen {

constexpr int kConfigChannel = 10;

// The text form of the sum over source: the first character's code, then
// every character's code again (the first included), wrapping at 32 bits.
std::string ConfigTagOf(const std::string& source);

// Sets ConfigTag from the three installation texts of the run-time services.
void ComputeConfigTag(Program& p);

std::string ConfigFilePath(Program& p);

// Empties GameExePath, then reads it from ConfigFile when that exists, with
// the four records of the read. Any bytes in the file are taken as they are.
void ReadConfigFile(Program& p);

// Writes GameExePath as the file's one line, through "<ConfigFile>.new"
// that then takes its place. A failed write leaves the earlier file, or
// none, for the next run.
void WriteConfigFile(Program& p);

}  // namespace glimmerfen
