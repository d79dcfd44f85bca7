// The road from a press on the start picture to the end of the game and
// back to the front screen.
#pragma once

#include <cstdint>
#include <string>

#include "state/program.h"

namespace glimmerfen {

// Exit code the kernel reports while a process still runs.
constexpr std::uint32_t kStillActive = 259;

// Each pass: a press inside the start picture's head box starts a game when
// no game runs, a player is listed and the game executable exists.
void StartTrigger(Program& p);
// Each pass while GameRunning is set: restores once the game has ended.
void PollGame(Program& p);

void StartGame(Program& p, const std::string& playersFolder);
void RestoreAfterGame(Program& p, const std::string& playersFolder);

}  // namespace glimmerfen
