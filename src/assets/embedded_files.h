// The program's embedded files: each colon name, the file under src/assets/
// that holds its bytes, and the resource name that carries it in the
// Windows program file (RCDATA). Both hosts look names up here.
#pragma once

#include <cstddef>
#include <string>

namespace assets {

struct EmbeddedFile {
  const char* name;      // as the program names it, colon first
  const char* file;      // under src/assets/
  const char* resource;  // RCDATA name in the program file
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

// Whether a name is an embedded file's (colon first) rather than a path.
inline bool IsEmbeddedName(const std::string& name) { return !name.empty() && name[0] == ':'; }

// The entry for a colon name (matched exactly), or nullptr.
const EmbeddedFile* FindEmbeddedFile(const std::string& name);

}  // namespace assets
