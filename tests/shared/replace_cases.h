// Replacing and removing single files: one table for the test host and for
// the Win32 host under Wine. Every case starts in a folder that holds the
// file "old.cfg" ("old"), the file "new.cfg" ("new") and the folder "Sub".
#pragma once

#include "runtime/runtime.h"

namespace test_cases {

struct RenameOverCase {
  const char* from;
  const char* to;
  int error;
  const char* holder;  // where "new" is afterwards ("new.cfg" when it failed)
};

inline constexpr RenameOverCase kRenameOvers[] = {
    {"new.cfg", "old.cfg", 0, "old.cfg"},
    {"new.cfg", "fresh.cfg", 0, "fresh.cfg"},
    {"new.cfg", "NEW.CFG", 0, "NEW.CFG"},  // its own name
    {"new.cfg", "Sub\\old.cfg", 0, "Sub\\old.cfg"},
    {"missing.cfg", "old.cfg", rt::kErrFileNotFound, "new.cfg"},
    {"new.cfg", "Sub", rt::kErrAccessDenied, "new.cfg"},  // never a folder
    {"new.cfg", "Nowhere\\old.cfg", rt::kErrPathNotFound, "new.cfg"},
};

struct RemoveFileCase {
  const char* path;
  int error;
};

inline constexpr RemoveFileCase kRemoveFiles[] = {
    {"old.cfg", 0},
    {"missing.cfg", rt::kErrFileNotFound},
    {"Nowhere\\old.cfg", rt::kErrPathNotFound},
    {"Sub", rt::kErrAccessDenied},  // a folder is no file
};

}  // namespace test_cases
