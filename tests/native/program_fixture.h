// A program folder on the test host with the window created, for the tests
// of the start-up and the front screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/testhost/test_host.h"
#include "screen/front_screen.h"
#include "screen/program.h"
#include "startup/config_file.h"
#include "startup/locate_game.h"

namespace glimmerfen {

constexpr char kModFolder[] = "C:\\Mods\\Glimmerfen";
constexpr char kGameExe[] = "D:\\Games\\JK\\JK.EXE";

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : p(host) {
    host.SetProgramFolder(kModFolder);
    host.AddFile(std::string(kModFolder) + "\\glimmerfen.gob", "GOB ");
    ComputeConfigTag(p);
  }

  void CreateWindow() {
    p.ui = host.CreateForm("frm1", {
                                       {"BrowseJK_Click", [this] { BrowseJK_Click(p); }},
                                       {"lbl1_Click", [this] { lbl1_Click(p); }},
                                       {"tmr1_Timer", [this] { tmr1_Timer(p); }},
                                   });
  }

  // A game folder with JK.EXE and one folder per player.
  void AddGame(std::initializer_list<const char*> players, const std::string& exe = kGameExe) {
    host.AddFile(exe, std::string(200000, 'x'));
    const std::string folder = exe.substr(0, exe.rfind('\\') + 1) + "player\\";
    host.AddFolder(folder);
    for (const char* name : players)
      host.AddFile(folder + name + "\\" + name + ".plr", std::string("profile of ") + name);
  }

  std::string ConfigPath() const { return std::string(kModFolder) + "\\config." + p.ConfigTag; }
  std::string DebugLogText() const { return host.ReadFile(std::string(kModFolder) + "\\debug"); }

  testhost::TestHost host;
  Program p;
};

}  // namespace glimmerfen
