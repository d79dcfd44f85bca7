// Starting a process and watching it end: the test program itself serves
// as the child (see child_process.h).
#include "runtime/win32/windows_api.h"

#include <cstdio>
#include <string>

#include "check.h"
#include "runtime/win32/system.h"
#include "runtime/win32/win_host.h"
#include "temp_folder.h"

using namespace std::string_literals;

namespace {

// Waits for a condition with a deadline; the machines are shared and slow.
template <typename F>
bool WaitFor(F condition) {
  for (int i = 0; i < 3000; ++i) {
    if (condition()) return true;
    Sleep(10);
  }
  return condition();
}

}  // namespace

TEST(StartedProcessRunsInItsFolderAndReportsItsExitCode) {
  TempFolder temp;
  temp.Folder("game dir");
  win32host::WinHost host;
  const std::string command =
      "\"" + win32host::ProgramPath() + "\" --child 7 \"" + (temp / "cwd.txt") + "\" \"" + (temp / "go") + "\"";
  const rt::StartedProcess p = host.StartProcess(command, temp / "game dir");
  CHECK(p.process != 0);
  CHECK(p.second != 0);
  CHECK(WaitFor([&] { return temp.Exists("cwd.txt") && !temp.Read("cwd.txt").empty(); }));
  std::uint32_t code = 0;
  CHECK(host.GetExitCodeProcess(p.process, &code));
  CHECK_EQ(code, 259u);  // still active: it waits for the go file
  CHECK(!host.ProcessEnded(p.process));
  temp.Write("go", "");
  CHECK(WaitFor([&] { return host.ProcessEnded(p.process); }));
  CHECK(host.GetExitCodeProcess(p.process, &code));
  CHECK_EQ(code, 7u);
  CHECK_EQ(temp.Read("cwd.txt"), temp / "game dir");
  CHECK(host.CloseHandle(p.process));
}

TEST(StartingAMissingProgramRaises) {
  TempFolder temp;
  win32host::WinHost host;
  CHECK_RAISES(host.StartProcess("\"" + (temp / "JK.EXE") + "\" -windowgui", temp.path()), rt::kErrFileNotFound);
  const std::string self = "\"" + win32host::ProgramPath() + "\" --child 0 x";
  CHECK_RAISES(host.StartProcess(self, temp / "no such folder"), ERROR_DIRECTORY);
}

TEST(AWaitForAProcessReturnsAtItsEndAtAMessageOrAfterTheTime) {
  TempFolder temp;
  win32host::WinHost host;
  const std::string command =
      "\"" + win32host::ProgramPath() + "\" --child 3 \"" + (temp / "cwd.txt") + "\" \"" + (temp / "go") + "\"";
  const rt::StartedProcess p = host.StartProcess(command, temp.path());
  CHECK(WaitFor([&] { return temp.Exists("cwd.txt"); }));
  // Still running: the time passes (measured by the tick, not asserted on).
  DWORD before = GetTickCount();
  CHECK(!host.WaitForProcess(p.process, 50));
  std::printf("note: a wait of 50 ms on a running process took %lu ms\n", GetTickCount() - before);
  CHECK(!host.ProcessEnded(p.process));
  // A message for the program wakes it at once.
  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  CHECK(!host.WaitForProcess(p.process, 60000));
  MSG msg;
  CHECK(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
  // Its end wakes it long before the time.
  temp.Write("go", "");
  before = GetTickCount();
  CHECK(host.WaitForProcess(p.process, 60000));
  std::printf("note: the wait woke %lu ms after the go\n", GetTickCount() - before);
  CHECK(host.ProcessEnded(p.process));
  CHECK(host.WaitForProcess(p.process, 60000));  // ended already: at once
  CHECK(host.CloseHandle(p.process));
  CHECK(!host.WaitForProcess(0, 10));  // no process: the time alone
}
