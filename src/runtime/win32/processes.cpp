#include "runtime/win32/processes.h"

#include "runtime/win32/windows_api.h"

#include <vector>

#include "runtime/win32/win_error.h"

namespace win32host {

namespace {
HANDLE AsHandle(rt::Handle h) { return reinterpret_cast<HANDLE>(h); }
}  // namespace

rt::StartedProcess StartProcess(const std::string& commandLine, const std::string& workingFolder) {
  CheckPath(commandLine);
  CheckPath(workingFolder);
  // CreateProcess may write into the command line.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.empty() ? nullptr : workingFolder.c_str(), &si, &pi))
    RaiseLastError();
  ::CloseHandle(pi.hThread);
  rt::StartedProcess started;
  started.process = reinterpret_cast<rt::Handle>(pi.hProcess);
  started.second = pi.dwProcessId;
  return started;
}

bool GetExitCode(rt::Handle process, std::uint32_t* exitCode) {
  DWORD code = 0;
  if (!::GetExitCodeProcess(AsHandle(process), &code)) return false;
  // A null exitCode is allowed and leaves just the answer whether the query worked.
  if (exitCode != nullptr) *exitCode = code;
  return true;
}

// A timeout of zero makes the wait a poll; a failed wait also counts as not ended.
bool ProcessEnded(rt::Handle process) { return WaitForSingleObject(AsHandle(process), 0) == WAIT_OBJECT_0; }

bool WaitForProcess(rt::Handle process, int milliseconds) {
  const DWORD ms = milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0;
  HANDLE h = AsHandle(process);
  DWORD woke = MsgWaitForMultipleObjectsEx(process != 0 ? 1 : 0, &h, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  // A handle the kernel refuses must not turn the caller's loop into a spin.
  if (woke == WAIT_FAILED) MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  return process != 0 && woke == WAIT_OBJECT_0;
}

bool CloseProcessHandle(rt::Handle handle) { return ::CloseHandle(AsHandle(handle)) != FALSE; }

}  // namespace win32host
