// A stand-in for the game, for the end-to-end tests only (never shipped).
// It shows no window. At start it writes "standin-report.txt" in its working
// folder with what it was given and what it finds:
//
//   started_at_ms=<the wall clock at start, ms since 1970>
//   command_line=<the command line exactly as received>
//   working_folder=<the current folder>
//   player_file=<path under the working folder>\t<size>   (one per file, sorted)
//   name_sound=<folder after -path>\sound\curname.wav
//   name_sound_size=<size, or -1 when missing>
//   name_sound_crc32=<CRC-32 of the whole file, 8 hex digits; 0 when missing>
//
// Then it waits until the file "standin-stop" appears in the working folder,
// or until exit_after_ms have passed (from "standin-config.txt": a line
// "exit_after_ms=N", 0 for no limit, default 60000), writes "standin-exit.txt"
// ("exit_at_ms=<the wall clock>") and exits with 0. The wall clock lets a test
// measure what happens around the game against its own clock.
//
// With "hold_name_sound=1" in "standin-config.txt" it first starts a copy of
// itself ("JK.EXE --hold <file>") that opens the name sound without letting
// anyone delete it (no FILE_SHARE_DELETE), as a program that still plays it
// would. That holder writes "standin-holding.txt" once it holds the file, and
// lets go and writes "standin-released.txt" when "standin-release" appears in
// the working folder (or after 120 s), so it outlives the game.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A number from "standin-config.txt", or the fallback.
unsigned long ConfigValue(const std::string& wanted, unsigned long fallback) {
  unsigned long result = fallback;
  FILE* f = std::fopen("standin-config.txt", "rb");
  if (!f) return result;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    std::string text(line);
    const size_t eq = text.find('=');
    if (eq == std::string::npos) continue;
    if (text.substr(0, eq) == wanted) result = std::strtoul(text.c_str() + eq + 1, nullptr, 10);
  }
  std::fclose(f);
  return result;
}

// Splits a command line the simple way: blanks separate, double quotes group.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

std::string PathArgument(const std::string& commandLine) {
  const std::vector<std::string> words = Words(commandLine);
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == "-path") return words[i + 1];
  return "";
}

void ListFiles(const std::string& folder, std::vector<std::string>& out) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ListFiles(path, out);
    } else {
      const unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      out.push_back(path + "\t" + std::to_string(size));
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

unsigned long long WallClockMs() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const unsigned long long ticks = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return (ticks - 116444736000000000ULL) / 10000ULL;  // 100 ns since 1601 -> ms since 1970
}

// The CRC-32 of zlib and PNG (reflected, polynomial 0xEDB88320).
unsigned long Crc32(unsigned long crc, const unsigned char* data, size_t size) {
  crc = ~crc & 0xFFFFFFFFUL;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320UL & (0UL - (crc & 1UL)));
  }
  return ~crc & 0xFFFFFFFFUL;
}

// Size and checksum of a file; size -1 when missing.
long long CheckFile(const std::string& path, unsigned long* crc) {
  *crc = 0;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  unsigned char buf[8192];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) *crc = Crc32(*crc, buf, n);
  std::fseek(f, 0, SEEK_END);
  const long long size = std::ftell(f);
  std::fclose(f);
  return size;
}

void WriteReport(unsigned long long startedAtMs) {
  const std::string commandLine = GetCommandLineA();
  char cwd[MAX_PATH * 2] = {};
  GetCurrentDirectoryA(sizeof cwd, cwd);

  std::vector<std::string> players;
  ListFiles("player", players);
  std::sort(players.begin(), players.end());

  const std::string sound = PathArgument(commandLine) + "\\sound\\curname.wav";
  unsigned long crc = 0;
  const long long soundSize = CheckFile(sound, &crc);

  // Written aside and moved into place, so a reader never sees half of it.
  FILE* f = std::fopen("standin-report.tmp", "wb");
  if (!f) return;
  std::fprintf(f, "started_at_ms=%llu\r\n", startedAtMs);
  std::fprintf(f, "command_line=%s\r\n", commandLine.c_str());
  std::fprintf(f, "working_folder=%s\r\n", cwd);
  for (const std::string& p : players) std::fprintf(f, "player_file=%s\r\n", p.c_str());
  std::fprintf(f, "name_sound=%s\r\n", sound.c_str());
  std::fprintf(f, "name_sound_size=%lld\r\n", soundSize);
  std::fprintf(f, "name_sound_crc32=%08lx\r\n", crc);
  std::fclose(f);
  MoveFileExA("standin-report.tmp", "standin-report.txt", MOVEFILE_REPLACE_EXISTING);
}

// A file of "key=value" lines, written aside ("<name>.tmp") and moved into
// place whole.
void WriteFields(const std::string& name, const std::string& fields) {
  const std::string temporary = name.substr(0, name.rfind('.')) + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return;
  std::fputs(fields.c_str(), f);
  std::fclose(f);
  MoveFileExA(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Waits until the file exists or the time (0: none) has passed.
void WaitForFile(const char* name, unsigned long ms) {
  const DWORD start = GetTickCount();
  while (GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES) {
    if (ms != 0 && GetTickCount() - start >= ms) break;
    Sleep(10);
  }
}

int Hold(const std::string& path) {
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    WriteFields("standin-holding.txt", "held=0\r\nerror=" + std::to_string(GetLastError()) + "\r\n");
    return 1;
  }
  WriteFields("standin-holding.txt", "held=1\r\npid=" + std::to_string(GetCurrentProcessId()) + "\r\n");
  WaitForFile("standin-release", 120000);
  CloseHandle(held);
  WriteFields("standin-released.txt", "released_at_ms=" + std::to_string(WallClockMs()) + "\r\n");
  return 0;
}

// Starts the holder of the name sound and waits until it holds it.
void StartHolder(const std::string& sound) {
  char self[MAX_PATH * 2] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string command = std::string("\"") + self + "\" --hold \"" + sound + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  WaitForFile("standin-holding.txt", 30000);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> words = Words(GetCommandLineA());
  if (words.size() == 3 && words[1] == "--hold") return Hold(words[2]);
  const unsigned long long startedAtMs = WallClockMs();
  const unsigned long exitAfterMs = ConfigValue("exit_after_ms", 60000);
  WriteReport(startedAtMs);
  if (ConfigValue("hold_name_sound", 0) != 0) StartHolder(PathArgument(GetCommandLineA()) + "\\sound\\curname.wav");
  WaitForFile("standin-stop", exitAfterMs);
  WriteFields("standin-exit.txt", "exit_at_ms=" + std::to_string(WallClockMs()) + "\r\n");
  return 0;
}
