// What hiding the other players' profiles and giving them back costs on a
// real folder: for 10, 100 and 1,000 player folders of three files each, the
// median time of HideOtherProfiles followed by RestoreProfiles, and whether
// the cost per folder stays the same as the folder count grows.
#include "runtime/win32/windows_api.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/profiles.h"
#include "runtime/win32/win_host.h"
#include "state/program.h"
#include "temp_folder.h"

namespace {

std::string PlayerName(int i) {
  char name[16];
  std::snprintf(name, sizeof(name), "player%04d", i);
  return name;
}

// players\playerNNNN\{playerNNNN.plr, notes.txt, saves.dat} under root
void MakePlayers(const TempFolder& root, const std::string& players, int folders) {
  root.Folder(players);
  for (int i = 0; i < folders; ++i) {
    const std::string name = PlayerName(i);
    const std::string folder = players + "\\" + name;
    root.Folder(folder);
    root.Write(folder + "\\" + name + ".plr", "profile of " + name);
    root.Write(folder + "\\notes.txt", "notes");
    root.Write(folder + "\\saves.dat", "saves");
  }
}

// Every profile is back under its own name after a run.
bool AllBack(const std::string& players, int folders) {
  for (int i = 0; i < folders; ++i) {
    const std::string name = PlayerName(i);
    if (GetFileAttributesA((players + "\\" + name + "\\" + name + ".plr").c_str()) == INVALID_FILE_ATTRIBUTES)
      return false;
  }
  return true;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main() {
  constexpr int kRuns = 9;
  const int kFolderCounts[] = {10, 100, 1000};

  const TempFolder root;

  win32host::WinHost host;
  glimmerfen::Program p(host);
  std::printf("hide + restore, median of %d runs, 3 files per folder\n", kRuns);
  std::printf("%8s %12s %16s\n", "folders", "median ms", "ms per folder");
  double perFolder[3] = {};
  int row = 0;
  bool ok = true;
  for (int folders : kFolderCounts) {
    const std::string name = "p" + std::to_string(folders);
    MakePlayers(root, name, folders);
    const std::string players = root / name;
    std::vector<double> times;
    for (int run = 0; run <= kRuns; ++run) {  // run 0 warms the caches and is not counted
      LARGE_INTEGER start, end;
      QueryPerformanceCounter(&start);
      glimmerfen::HideOtherProfiles(p, players + "\\", PlayerName(0));
      glimmerfen::RestoreProfiles(p, players + "\\");
      QueryPerformanceCounter(&end);
      if (run > 0) times.push_back(Milliseconds(start, end));
      if (!AllBack(players, folders)) {
        std::printf("a profile did not come back (%d folders, run %d)\n", folders, run);
        ok = false;
      }
    }
    const double median = Median(times);
    perFolder[row++] = median / folders;
    std::printf("%8d %12.3f %16.5f\n", folders, median, median / folders);
    std::fflush(stdout);
  }
  if (!ok) return 1;

  const double ratio = perFolder[2] / perFolder[1];
  std::printf("per-folder cost at 1000 is %.2f times that at 100: %s\n", ratio,
              ratio <= 2.0 && ratio >= 0.5 ? "grows linearly" : "does NOT grow linearly");
  return 0;
}
