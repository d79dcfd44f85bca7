#include "child_process.h"

#include "runtime/win32/windows_api.h"

#include <cstdlib>
#include <string>

int RunChild(int argc, char** argv) {
  if (argc < 4 || std::string(argv[1]) != "--child") return 99;
  char folder[MAX_PATH] = {};
  const DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
  HANDLE h = CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    DWORD wrote = 0;
    WriteFile(h, folder, n, &wrote, nullptr);
    CloseHandle(h);
  }
  // Waits for the parent's word; gives up after a minute so a failed test
  // never leaves a process behind.
  for (int i = 0; argc > 4 && i < 6000 && GetFileAttributesA(argv[4]) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(10);
  return std::atoi(argv[2]);
}
