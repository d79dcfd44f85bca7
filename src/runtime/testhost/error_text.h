// The fixed English texts that the test host gives for its error numbers,
// worded as Windows words them, so records built from them read the same.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/runtime.h"

namespace testhost {

std::string ErrorTextFor(std::int32_t number);  // "Error N" for others
[[noreturn]] void Raise(std::int32_t number);

}  // namespace testhost
