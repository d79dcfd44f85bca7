// The whole road through Main on the test host: start-up, a press on the
// settled start picture, the game's run, the window's refusal to close while
// it runs, the restore, and the end.
#include <algorithm>
#include <map>

#include "asset_file.h"
#include "program/main.h"
#include "program_fixture.h"

namespace glimmerfen {
namespace {

// Main makes its own Program; the fixture's serves for the configuration's
// path.
class GameRoadTest : public ProgramTest {
 protected:
  GameRoadTest() {
    host.AddFile(ConfigPath(), std::string(kGameExe) + "\r\n");
    AddGame({"Nullwick", "Zed", "Oxa Prime"});
    host.AddFile(std::string(kPlayersFolder) + "Zed\\Zed.cfg", "settings");
  }
};

TEST_F(GameRoadTest, APressStartsTheGameForTheChosenPlayerAndEverythingIsUndoneAfterwards) {
  const auto treeBefore = host.Snapshot(kPlayersBare);
  std::map<std::string, std::string> treeInGame;
  std::string soundInGame;
  long startedAt = -1, restoredAt = -1, closeRefusedAt = -1;

  testhost::ProcessScript game;
  game.runningPolls = 30;
  game.onStart = [&] {
    treeInGame = host.Snapshot(kPlayersBare);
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
    EXPECT_EQ(treeInGame.count(std::string(kPlayersFolder) + hidden), 1u) << hidden;
  EXPECT_EQ(treeInGame.count(std::string(kPlayersFolder) + "Nullwick\\Nullwick.plr"), 1u);
  EXPECT_EQ(soundInGame, ReadAsset("NAMES_Orvel.wav"));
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
  EXPECT_EQ(host.Snapshot(kPlayersBare), treeBefore);
  EXPECT_FALSE(host.Exists(Mod("sound")));
  EXPECT_EQ(host.openProcessHandles(), 0);

  const std::string log = DebugLogText();
  EXPECT_EQ(log.substr(log.rfind("Existance of:")),
            std::string("Existance of:\t") + kGameExe + "\r\n" + kPlayersFolder + "\r\n");
}

}  // namespace
}  // namespace glimmerfen
