// The fixed English texts that the test host gives for its error numbers,
// worded as Windows words them, so records built from them read the same.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/runtime.h"

namespace testhost {

// Raised by a list box for an index it does not hold, and for a selection
// outside the list.
constexpr std::int32_t kErrBadIndex = 381;
constexpr std::int32_t kErrBadPropertyValue = 380;

std::string ErrorTextFor(std::int32_t number);  // "Error N" for others
[[noreturn]] void Raise(std::int32_t number);

}  // namespace testhost
