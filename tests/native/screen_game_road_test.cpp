// The whole road through Main on the test host: start-up, a press on the
// settled start picture, the game's run, the window's refusal to close while
// it runs, the restore, and the end.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "program_fixture.h"
#include "screen/main.h"

namespace glimmerfen {
namespace {

class GameRoadTest : public ::testing::Test {
 protected:
  GameRoadTest() {
    host.SetProgramFolder(kModFolder);
    host.AddFile(Mod("glimmerfen.gob"), "GOB ");
    Program tag(host);
    ComputeConfigTag(tag);
    host.AddFile(Mod("config." + tag.ConfigTag), std::string(kGameExe) + "\r\n");
    host.AddFile(kGameExe, std::string(200000, 'x'));
    for (const char* name : {"Nullwick", "Zed", "Oxa Prime"})
      host.AddFile(std::string(kPlayers) + name + "\\" + name + ".plr", std::string("profile ") + name);
    host.AddFile(std::string(kPlayers) + "Zed\\Zed.cfg", "settings");
  }
  static std::string Mod(const std::string& name) { return std::string(kModFolder) + "\\" + name; }
  static constexpr char kPlayers[] = "D:\\Games\\JK\\player\\";

  testhost::TestHost host;
};

TEST_F(GameRoadTest, APressStartsTheGameForTheChosenPlayerAndEverythingIsUndoneAfterwards) {
  const auto treeBefore = host.Snapshot("D:\\Games\\JK\\player");
  std::map<std::string, std::string> treeInGame;
  std::string soundInGame;
  long startedAt = -1, restoredAt = -1, closeRefusedAt = -1;

  testhost::ProcessScript game;
  game.runningPolls = 30;
  game.onStart = [&] {
    treeInGame = host.Snapshot("D:\\Games\\JK\\player");
    soundInGame = host.ReadFile(Mod("sound\\curname.wav"));
    startedAt = host.yields();
  };
  host.SetNextProcess(game);

  // The start picture settles at (800 - 128, 600 - 96); press inside its box
  // once it has, try to close while the game runs, close after the restore.
  host.OnYield([&](long n) {
    if (n == 400) host.SetMouse(672 + 41, 504 + 20, 2);  // the right button serves too
    if (n == 401) host.SetMouse(672 + 41, 504 + 20, 0);
    if (n == 410) {
      host.QueueClose();
      closeRefusedAt = n;
    }
    if (restoredAt < 0 && startedAt >= 0 && host.openProcessHandles() == 0) restoredAt = n;
    if (restoredAt > 0 && n == restoredAt + 5) host.QueueClose();
  });
  Main(host);

  // The game saw Nullwick's profile alone and the name recording in place.
  ASSERT_GE(startedAt, 400);
  for (const char* hidden : {"Zed\\Zed.nof", "Oxa Prime\\Oxa Prime.nof"})
    EXPECT_EQ(treeInGame.count(std::string("D:\\Games\\JK\\player\\") + hidden), 1u) << hidden;
  EXPECT_EQ(treeInGame.count("D:\\Games\\JK\\player\\Nullwick\\Nullwick.plr"), 1u);
  std::ifstream asset(std::string(GLIMMERFEN_ASSET_DIR) + "/NAMES_Orvel.wav", std::ios::binary);
  const std::string recording((std::istreambuf_iterator<char>(asset)), std::istreambuf_iterator<char>());
  EXPECT_EQ(soundInGame, recording);
  EXPECT_EQ(soundInGame.size(), 61334u + 44);  // ":NAMES_Orvel", whole

  ASSERT_EQ(host.processStarts().size(), 1u);
  EXPECT_EQ(host.processStarts()[0].commandLine,
            std::string("\"") + kGameExe + "\" -windowgui -path " + host.ShortPath(kModFolder));
  EXPECT_EQ(host.processStarts()[0].workingFolder, host.ShortPath("D:\\Games\\JK\\"));

  // The close while the game ran was refused; the one after the restore ended it.
  EXPECT_GT(closeRefusedAt, startedAt);
  EXPECT_GT(restoredAt, closeRefusedAt);
  EXPECT_FALSE(host.formOpen());
  const auto& events = host.events();
  const auto closed = std::find(events.begin(), events.end(), "frm1.Close");
  EXPECT_EQ(std::count(events.begin(), events.end(), "frm1.Close"), 1);
  EXPECT_NE(std::find(events.begin(), closed, "frm1.Enabled=1"), closed) << "closed before the restore";
  EXPECT_EQ(host.Snapshot("D:\\Games\\JK\\player"), treeBefore);
  EXPECT_FALSE(host.Exists(Mod("sound")));
  EXPECT_EQ(host.openProcessHandles(), 0);

  const std::string log = host.ReadFile(Mod("debug"));
  EXPECT_EQ(log.substr(log.rfind("Existance of:")),
            std::string("Existance of:\t") + kGameExe + "\r\n" + "D:\\Games\\JK\\player\\\r\n");
}

}  // namespace
}  // namespace glimmerfen
