// Steps of a road that must go on when one of them fails: while profiles are
// hidden, a game runs or the start-up has not yet kept its settings, an
// error from the platform ends the step that raised it, never the program.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace glimmerfen {

// Runs step; an rt::Error it raises ends that step alone. Gives whether the
// step ran to its end.
template <typename Step>
bool Attempt(Step&& step) {
  try {
    step();
    return true;
  } catch (const rt::Error&) {
    return false;
  }
}

// A sound effect is never worth a step of the road: one that cannot be
// played is left out.
inline void PlaySoundEffect(rt::Runtime& rt, const std::string& name) {
  Attempt([&] { rt.PlaySound(name, rt::kSoundAsync); });
}

// A list's entry count; a list that cannot be asked counts as empty.
inline int EntryCount(const rt::ListBox& list) {
  int count = 0;
  Attempt([&] { count = list.ListCount(); });
  return count;
}

}  // namespace glimmerfen
