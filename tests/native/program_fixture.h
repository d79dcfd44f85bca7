// A program folder on the test host with the window created, for the tests
// of the start-up and the front screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "program/main.h"
#include "runtime/testhost/test_host.h"
#include "screen/front_screen.h"
#include "startup/config_file.h"
#include "startup/game_paths.h"
#include "startup/locate_game.h"
#include "state/program.h"

namespace glimmerfen {

constexpr char kModFolder[] = "C:\\Mods\\Glimmerfen";
constexpr char kSoundFolder[] = "C:\\Mods\\Glimmerfen\\sound";
constexpr char kGameExe[] = "D:\\Games\\JK\\JK.EXE";
// kGameExe's players folder written out, so that the tests check the
// program's own derivation of it; bare, as the folder itself is named.
constexpr char kPlayersFolder[] = "D:\\Games\\JK\\player\\";
constexpr char kPlayersBare[] = "D:\\Games\\JK\\player";

// The two byte patterns of unpatched game executables, at kPatternOffset.
inline const std::string kUnpatched1("\xB8\x00\x01\x00\x00", 5);
inline const std::string kUnpatched2("\x00\x00\x00\xEB\x03", 5);

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : p(host) {
    host.SetProgramFolder(kModFolder);
    host.AddFile(Mod("glimmerfen.gob"), "GOB ");
    ComputeConfigTag(p);
  }

  void CreateWindow() { CreateMainWindow(p); }

  // A game folder with JK.EXE and one folder per player.
  void AddGame(std::initializer_list<const char*> players, const std::string& exe = kGameExe) {
    host.AddFile(exe, std::string(200000, 'x'));
    const std::string folder = PlayersFolder(exe);
    host.AddFolder(folder);
    for (const char* name : players)
      host.AddFile(folder + name + "\\" + name + ".plr", std::string("profile of ") + name);
  }

  static std::string Mod(const std::string& name) { return std::string(kModFolder) + "\\" + name; }
  std::string ConfigPath() const { return Mod("config." + p.ConfigTag); }
  // In the program folder of the moment: a test may move it.
  std::string DebugLogText() { return host.ReadFile(host.ProgramFolder() + "\\debug"); }

  testhost::TestHost host;
  Program p;
};

}  // namespace glimmerfen
