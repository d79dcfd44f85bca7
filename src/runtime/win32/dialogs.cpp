/*
 * Shows the system's file and message dialogs over an owner window and waits for the answer. A
 * start path is split into the folder to open in and the pattern that becomes the first filter.
 * The file dialog works in ANSI, so the chosen path comes back in the program's own encoding,
 * while message texts are converted to UTF-16.
 */
#include "runtime/win32/dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "runtime/win32/ansi_text.h"

namespace win32host {

namespace {

// The folder and the pattern of a start path ("" and the whole text when it
// names no folder).
void SplitStartPath(const std::string& startPath, std::string* folder, std::string* pattern) {
  // "C:\Games\*.exe" gives "C:\Games" and "*.exe"; "C:\*.exe" leaves "C:", which gets its
  // backslash back below.
  const std::size_t slash = startPath.find_last_of("\\/");
  if (slash == std::string::npos) {
    folder->clear();
    *pattern = startPath;
  } else {
    *folder = startPath.substr(0, slash);
    *pattern = startPath.substr(slash + 1);
    if (folder->size() == 2 && (*folder)[1] == ':') *folder += '\\';  // "C:" alone is the drive's current folder
  }
  if (pattern->empty()) *pattern = "*.*";
}

}  // namespace

std::string ShowFileDialog(HWND owner, const std::string& title, const std::string& startPath,
                           const std::string& proposedName) {
  std::string folder, pattern;
  SplitStartPath(startPath, &folder, &pattern);
  // "Programs (*.exe)\0*.exe\0All files (*.*)\0*.*\0\0"
  std::string filter = "Programs (" + pattern + ")";
  // Zeros are appended as single characters, because appending a literal would stop at its first
  // zero.
  filter += '\0';
  filter += pattern;
  filter += '\0';
  filter += "All files (*.*)";
  filter += '\0';
  filter += "*.*";
  filter += '\0';
  // The second zero in a row ends the filter list.
  filter += '\0';

  std::vector<char> file(32768, '\0');
  // The buffer carries the proposed name in and the chosen path out. At least one zero stays
  // behind the name, so it is terminated even when cut.
  proposedName.copy(file.data(), std::min(proposedName.size(), file.size() - 1));

  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameA(&ofn)) return std::string();  // cancelled, or no dialog could be shown
  return std::string(file.data());
}

int ShowMessageBox(HWND owner, const std::string& text, int style, const std::string& title) {
  // The answer is the system's number for the button pressed.
  return MessageBoxW(owner, WideFromAnsi(WithCrLf(text)).c_str(), WideFromAnsi(title).c_str(),
                     static_cast<UINT>(style));
}

}  // namespace win32host
