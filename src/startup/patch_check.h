// Refuses a game executable that shows one of the two byte patterns of
// builds without the community's unofficial patch.
#pragma once

#include <string>

#include "state/program.h"

namespace glimmerfen {

// Where the message sends the user for the patch.
extern const char kPatchSiteAddress[];

constexpr long kPatternOffset = 169074;
constexpr long kHeaderByteOffset = 134;

// The message shown (and logged) when the executable is refused.
std::string UnpatchedMessage(const std::string& gameExePath);

// Returns when GameExePath is accepted (an executable that is missing,
// unreadable or too short holds neither pattern); on a refusal shows the
// message, logs it and ends the program.
void PatchCheck(Program& p);

}  // namespace glimmerfen
