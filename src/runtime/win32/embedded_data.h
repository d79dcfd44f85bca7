// The embedded files' bytes, straight from the program file's RCDATA
// resources (mapped for the whole run, so pointers stay valid).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace win32host {

struct Bytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// The bytes of a colon name; raises "file not found" for an unknown name.
Bytes EmbeddedBytes(const std::string& name);

}  // namespace win32host
