// Playing an embedded WAV without waiting.
#pragma once

#include <string>

namespace win32host {

// Raises for an unknown name; a failure to play (no sound device) is
// swallowed: nothing in the program depends on hearing it.
void PlayEmbeddedSound(const std::string& name);

}  // namespace win32host
