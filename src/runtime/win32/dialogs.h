// The two dialogs that wait for the user.
#pragma once

#include "runtime/win32/windows_api.h"

#include <string>

namespace win32host {

// startPath is "folder\*.exe" or "*.exe": the dialog opens in the folder and
// filters by the pattern. "" when cancelled.
std::string ShowFileDialog(HWND owner, const std::string& title, const std::string& startPath,
                           const std::string& proposedName);
int ShowMessageBox(HWND owner, const std::string& text, int style, const std::string& title);

}  // namespace win32host
