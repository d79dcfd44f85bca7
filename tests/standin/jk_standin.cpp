// A stand-in for the game, for the end-to-end tests only (never shipped).
// It shows no window. At start it writes "standin-report.txt" in its working
// folder with what it was given and what it finds:
//
//   command_line=<the command line exactly as received>
//   working_folder=<the current folder>
//   player_file=<path under the working folder>\t<size>   (one per file, sorted)
//   name_sound=<folder after -path>\sound\curname.wav
//   name_sound_size=<size, or -1 when missing>
//   name_sound_riff_wave=<1 when the first 44 bytes hold RIFF, WAVE and "fmt ">
//
// Then it waits until the file "standin-stop" appears in the working folder,
// or until exit_after_ms have passed (from "standin-config.txt": lines
// "exit_after_ms=N", 0 for no limit, default 60000; "exit_code=N", default 0),
// and exits with exit_code.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Settings {
  unsigned long exitAfterMs = 60000;
  unsigned long exitCode = 0;
};

Settings ReadSettings() {
  Settings s;
  FILE* f = std::fopen("standin-config.txt", "rb");
  if (!f) return s;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    std::string text(line);
    const size_t eq = text.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = text.substr(0, eq);
    const unsigned long value = std::strtoul(text.c_str() + eq + 1, nullptr, 10);
    if (key == "exit_after_ms") s.exitAfterMs = value;
    if (key == "exit_code") s.exitCode = value;
  }
  std::fclose(f);
  return s;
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
      const unsigned long long size =
          (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      out.push_back(path + "\t" + std::to_string(size));
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

// Size, and whether the header looks like a WAV file; size -1 when missing.
long long CheckWave(const std::string& path, bool* riffWave) {
  *riffWave = false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  unsigned char head[44] = {};
  const size_t got = std::fread(head, 1, sizeof head, f);
  std::fseek(f, 0, SEEK_END);
  const long long size = std::ftell(f);
  std::fclose(f);
  *riffWave = got == sizeof head && std::equal(head, head + 4, "RIFF") &&
              std::equal(head + 8, head + 12, "WAVE") && std::equal(head + 12, head + 16, "fmt ");
  return size;
}

void WriteReport() {
  const std::string commandLine = GetCommandLineA();
  char cwd[MAX_PATH * 2] = {};
  GetCurrentDirectoryA(sizeof cwd, cwd);

  std::vector<std::string> players;
  ListFiles("player", players);
  std::sort(players.begin(), players.end());

  const std::string sound = PathArgument(commandLine) + "\\sound\\curname.wav";
  bool riffWave = false;
  const long long soundSize = CheckWave(sound, &riffWave);

  // Written aside and moved into place, so a reader never sees half of it.
  FILE* f = std::fopen("standin-report.tmp", "wb");
  if (!f) return;
  std::fprintf(f, "command_line=%s\r\n", commandLine.c_str());
  std::fprintf(f, "working_folder=%s\r\n", cwd);
  for (const std::string& p : players) std::fprintf(f, "player_file=%s\r\n", p.c_str());
  std::fprintf(f, "name_sound=%s\r\n", sound.c_str());
  std::fprintf(f, "name_sound_size=%lld\r\n", soundSize);
  std::fprintf(f, "name_sound_riff_wave=%d\r\n", riffWave ? 1 : 0);
  std::fclose(f);
  MoveFileExA("standin-report.tmp", "standin-report.txt", MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const Settings settings = ReadSettings();
  WriteReport();
  const DWORD start = GetTickCount();
  while (GetFileAttributesA("standin-stop") == INVALID_FILE_ATTRIBUTES) {
    if (settings.exitAfterMs != 0 && GetTickCount() - start >= settings.exitAfterMs) break;
    Sleep(50);
  }
  return static_cast<int>(settings.exitCode);
}
