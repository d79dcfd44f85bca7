// Folder listings the way the program's Dir works: the whole listing is read
// when it starts, so renaming entries while it is open neither skips nor
// repeats one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace win32host {

class FolderListing {
 public:
  std::string Dir(const std::string& pattern, int attributes);
  std::string DirNext();
  rt::ListingRef Save() const;
  void Restore(const rt::ListingRef& state);

 private:
  // The names are shared, not copied, by a saved state: the scans save and
  // restore the outer listing once for every folder in it.
  struct State : rt::ListingState {
    std::shared_ptr<const std::vector<std::string>> names;
    std::size_t next = 0;
  };
  State state_;
};

}  // namespace win32host
