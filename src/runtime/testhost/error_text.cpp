/*
 * Pairs an error number with its fixed text and throws both as an rt::Error, the way the channels,
 * files and controls of the test host report a failed call.
 */
#include "runtime/testhost/error_text.h"

namespace testhost {

std::string ErrorTextFor(std::int32_t number) {
  switch (number) {
    case rt::kErrFileNotFound: return "The system cannot find the file specified.";
    case rt::kErrPathNotFound: return "The system cannot find the path specified.";
    case rt::kErrAccessDenied: return "Access is denied.";
    case rt::kErrInvalidHandle: return "The handle is invalid.";
    case rt::kErrInvalidData: return "The data is invalid.";
    case rt::kErrReadFault: return "The system cannot read from the specified device.";
    case rt::kErrHandleEof: return "Reached the end of the file.";
    case rt::kErrFileExists: return "The file exists.";
    case rt::kErrInvalidParameter: return "The parameter is incorrect.";
    case rt::kErrAlreadyExists: return "Cannot create a file when that file already exists.";
    case rt::kErrInvalidIndex: return "Invalid index.";
    // Numbers without a case land here; kErrBadChannel and kErrWrongMode, which the channels
    // raise, are not named above.
    default: return "Error " + std::to_string(number);
  }
}

// Does not return, so callers go on after a failed check without an else.
void Raise(std::int32_t number) { throw rt::Error(number, ErrorTextFor(number)); }

}  // namespace testhost
