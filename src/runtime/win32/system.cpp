// The system around the program: the program file's path, names and version
// record, and the game's process.
#include "runtime/win32/system.h"

#include "runtime/win32/windows_api.h"

#include <cstdio>
#include <vector>

#include "runtime/win32/win_error.h"

namespace win32host {

// GetModuleFileNameA cuts a path that does not fit and returns the buffer's size, so n equal to
// the size means "try again": the buffer grows 260, 520, 1040 and so on. A failed call gives an
// empty string.
std::string ProgramPath() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  const std::size_t slash = path.find_last_of('\\');
  // The cut drops the backslash too: "C:\Games\a.exe" gives "C:\Games", and "C:\a.exe" gives "C:".
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string ProgramName() {
  const std::string path = ProgramPath();
  const std::size_t slash = path.find_last_of('\\');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // Only the last extension goes: "a.b.exe" becomes "a.b".
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string ProductName() {
  const std::string path = ProgramPath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return std::string();
  std::vector<char> info(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data())) return std::string();

  struct Translation {
    WORD language, codePage;
  };
  Translation* translations = nullptr;
  UINT bytes = 0;
  std::vector<std::string> keys;
  // The size test makes sure that one whole entry is there before translations[0] is read.
  if (VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &bytes) &&
      bytes >= sizeof(Translation)) {
    char key[64];
    std::snprintf(key, sizeof(key), "\\StringFileInfo\\%04x%04x\\ProductName", translations[0].language,
                  translations[0].codePage);
    keys.push_back(key);
  }
  // Tried after the file's own translation: US English with code page 1252 (hex 04e4), then with
  // Unicode (04b0).
  keys.push_back("\\StringFileInfo\\040904e4\\ProductName");
  keys.push_back("\\StringFileInfo\\040904b0\\ProductName");
  for (const std::string& key : keys) {
    char* value = nullptr;
    UINT length = 0;
    // The value points into info, so it is copied into the returned string before info is freed.
    if (VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) && value != nullptr &&
        length > 0)
      return std::string(value);
  }
  return std::string();
}

namespace {
HANDLE AsHandle(rt::Handle h) { return reinterpret_cast<HANDLE>(h); }
}  // namespace

// The caller owns the returned process handle and releases it with CloseProcessHandle; the thread
// handle is closed here. A NUL inside either string raises before anything is started.
rt::StartedProcess StartProcess(const std::string& commandLine, const std::string& workingFolder) {
  CheckPath(commandLine);
  CheckPath(workingFolder);
  // CreateProcess may write into the command line.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  // With no application name given, Windows takes the program from the start of the command line,
  // so a path with spaces needs quotes there. An empty working folder makes the child start in
  // this process's current one.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.empty() ? nullptr : workingFolder.c_str(), &si, &pi))
    RaiseLastError();
  ::CloseHandle(pi.hThread);
  rt::StartedProcess started;
  started.process = reinterpret_cast<rt::Handle>(pi.hProcess);
  started.second = pi.dwProcessId;
  return started;
}

// Succeeds for a running process too, with STILL_ACTIVE (259) as the code. On failure *exitCode is
// left as it was.
bool GetExitCode(rt::Handle process, std::uint32_t* exitCode) {
  DWORD code = 0;
  if (!::GetExitCodeProcess(AsHandle(process), &code)) return false;
  if (exitCode != nullptr) *exitCode = code;
  return true;
}

bool ProcessEnded(rt::Handle process) { return WaitForSingleObject(AsHandle(process), 0) == WAIT_OBJECT_0; }

// A zero process waits for messages alone, and a negative time counts as 0. Messages left in the
// queue end the wait at once, so a loop around this call has to pump them.
bool WaitForProcess(rt::Handle process, int milliseconds) {
  const DWORD ms = milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0;
  HANDLE h = AsHandle(process);
  DWORD woke = MsgWaitForMultipleObjectsEx(process != 0 ? 1 : 0, &h, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  // A handle the kernel refuses must not turn the caller's loop into a spin.
  if (woke == WAIT_FAILED) MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  // With no handle in the wait, WAIT_OBJECT_0 stands for a message, hence the test of process.
  return process != 0 && woke == WAIT_OBJECT_0;
}

bool CloseProcessHandle(rt::Handle handle) { return ::CloseHandle(AsHandle(handle)) != FALSE; }

}  // namespace win32host
