// Playing an embedded WAV, without waiting or to its end.
#pragma once

#include <string>

namespace win32host {

// Raises for an unknown name; a failure to play (no sound device) is
// swallowed: nothing in the program depends on hearing it.
void PlayEmbeddedSound(const std::string& name, bool async);

}  // namespace win32host
