/*
 * Runs both sides of a test that needs a second process, with small files as the signals between
 * them. HoldOpen starts this same program again, RunChild picks the child's role from the
 * arguments, and Hold keeps the file open until LetGo makes the go file. Each HoldOpen needs its
 * LetGo, which also closes the process handle.
 */
#include "child_process.h"

#include "runtime/win32/windows_api.h"

#include <cstdlib>
#include <string>

#include "runtime/win32/system.h"

namespace {

// Opened without sharing, so no other program can read the file while it is half written. Size 0
// makes a bare signal file.
void MakeFile(const char* path, const char* bytes, DWORD size) {
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD wrote = 0;
  WriteFile(h, bytes, size, &wrote, nullptr);
  CloseHandle(h);
}

// Waits for the parent's word; gives up after a minute so a failed test
// never leaves a process behind.
void WaitForFile(const char* path) {
  // 6000 rounds of 10 ms make the minute.
  for (int i = 0; i < 6000 && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(10);
}

// The ready file is made after the open succeeded, so its existence proves the hold. Exit code 98
// means the file could not be opened.
int Hold(char** argv) {
  HANDLE held = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 98;
  MakeFile(argv[3], "", 0);
  WaitForFile(argv[4]);
  CloseHandle(held);
  return 0;
}

}  // namespace

// Exit code 99 stands for arguments that fit neither role.
int RunChild(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--hold") return Hold(argv);
  if (argc < 4 || std::string(argv[1]) != "--child") return 99;
  char folder[MAX_PATH] = {};
  const DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
  MakeFile(argv[3], folder, n);
  if (argc > 4) WaitForFile(argv[4]);
  return std::atoi(argv[2]);
}

std::uintptr_t HoldOpen(const std::string& path) {
  const std::string ready = path + ".ready";
  std::string command =
      "\"" + win32host::ProgramPath() + "\" --hold \"" + path + "\" \"" + ready + "\" \"" + path + ".go\"";
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 0;
  CloseHandle(pi.hThread);
  // The wait on the process doubles as the 10 ms pause, so 3000 rounds give the child about 30
  // seconds.
  for (int i = 0; i < 3000 && GetFileAttributesA(ready.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) {
    if (WaitForSingleObject(pi.hProcess, 10) == WAIT_OBJECT_0) break;  // it could not hold the file
  }
  DeleteFileA(ready.c_str());
  return reinterpret_cast<std::uintptr_t>(pi.hProcess);
}

// The go file is deleted after the wait, since a child that had not yet seen it would go on
// holding.
void LetGo(const std::string& path, std::uintptr_t holder) {
  const std::string go = path + ".go";
  MakeFile(go.c_str(), "", 0);
  HANDLE h = reinterpret_cast<HANDLE>(holder);
  if (h != nullptr) {
    WaitForSingleObject(h, 30000);
    CloseHandle(h);
  }
  DeleteFileA(go.c_str());
}
