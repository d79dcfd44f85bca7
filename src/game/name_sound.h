// The chosen player's name recording: for the time of a game it lies as
// "sound\curname.wav" in the program folder, where the game looks for it.
#pragma once

#include <array>
#include <string>

#include "state/program.h"

namespace glimmerfen {

// One row: the recording, the whole names that select it exactly, and the
// lower-case texts that select it when found anywhere in the name.
struct NameSoundRow {
  const char* recording;
  std::array<const char*, 2> wholeNames;   // nullptr where unused
  std::array<const char*, 5> searchTexts;  // nullptr where unused
};

constexpr int kNameSoundRows = 14;
extern const std::array<NameSoundRow, kNameSoundRows> NameSoundTable;

// The recording of the first row that matches player, or "" when none does.
std::string FindNameSound(const std::string& player);

// Makes the sound folder and copies the player's recording into it; each
// failure is written to the debug log and the next step still runs.
void InstallNameSound(Program& p, const std::string& player);
// Deletes the sound folder with its file; a failure is written to the log.
void RemoveNameSound(Program& p);

}  // namespace glimmerfen
