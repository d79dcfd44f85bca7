/*
 * Checks how startup keeps its configuration: the tag that ConfigTagOf derives from a text, and
 * the ConfigFile that ReadConfigFile loads into p.GameExePath and WriteConfigFile saves through a
 * temporary file and a rename. The tests put files and failures on the test host, run the calls on
 * the Program p, then compare p, the host's files and the debug log's text. Tests that look at the
 * log call OpenDebugLog before the step they check. Failed writes and odd file contents run as
 * parameter tables, so one test body holds the rule and each row holds a case.
 */
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "program_fixture.h"
#include "startup/debug_log.h"

namespace glimmerfen {
namespace {

struct TagCase {
  std::string source;
  std::string tag;
};

class ConfigTagTest : public ::testing::TestWithParam<TagCase> {};

// The tag is the decimal sum of the character codes with the first code added once more: "abc"
// gives 97 + 98 + 99 + 97 = 391. A NUL adds 0 without ending the text, so a, NUL, b gives 97 + 0 +
// 98 + 97 = 292; that row passes the length 3 because a plain literal would stop at the NUL.
TEST_P(ConfigTagTest, CountsTheFirstCharacterTwice) { EXPECT_EQ(ConfigTagOf(GetParam().source), GetParam().tag); }

INSTANTIATE_TEST_SUITE_P(Sums, ConfigTagTest,
                         ::testing::Values(TagCase{"", "0"}, TagCase{"A", "130"}, TagCase{"abc", "391"},
                                           TagCase{"\xFF", "510"},  // codes are 0 to 255, not signed chars
                                           TagCase{std::string("a\0b", 3), "292"}));

TEST(ConfigTag, WrapsAtThirtyTwoBits) {
  // 8,421,505 bytes of 255 plus the first again pass 2^31.
  const std::string source(8421505, '\xFF');
  // Worked out in 64 bits, where it cannot overflow: 2,147,484,030, which is 382 past 2^31. The
  // low 32 bits read as a signed number give -2147483266, so the expected tag starts with a minus
  // sign.
  const std::int64_t sum = 255LL * 8421506;
  const auto expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum & 0xFFFFFFFF));
  EXPECT_LT(expected, 0);
  EXPECT_EQ(ConfigTagOf(source), std::to_string(expected));
}

using ConfigFileTest = ProgramTest;

TEST_F(ConfigFileTest, TheTagIsTheSameInEveryRunAndFitsAFileName) {
  Program again(host);
  ComputeConfigTag(again);
  EXPECT_EQ(again.ConfigTag, p.ConfigTag);
  // The set holds the characters Windows forbids in file names, and the blank.
  EXPECT_EQ(p.ConfigTag.find_first_of(" \\/:*?\"<>|"), std::string::npos);
}

TEST_F(ConfigFileTest, NoFileLeavesThePathEmptyAndLogsNothing) {
  OpenDebugLog(p);
  // The stale value shows that a read without a file clears the path instead of leaving it alone.
  p.GameExePath = "stale";
  ReadConfigFile(p);
  EXPECT_EQ(p.GameExePath, "");
  EXPECT_EQ(DebugLogText(), "");
}

TEST_F(ConfigFileTest, ReadWritesItsFourRecordsAndTakesOnlyTheFirstLine) {
  // The commas in the path check that the line is read whole and not split into fields. The first
  // log record joins path and suffix directly, while the two labelled ones put a tab after the
  // label.
  host.AddFile(ConfigPath(), "D:\\Games, and more\\JK.EXE\r\nsecond line\r\n");
  OpenDebugLog(p);
  ReadConfigFile(p);
  EXPECT_EQ(p.GameExePath, "D:\\Games, and more\\JK.EXE");
  EXPECT_EQ(DebugLogText(), ConfigPath() + " in existance\r\n" + "Opened:\t" + ConfigPath() + "\r\n" +
                                "Reading:\tD:\\Games, and more\\JK.EXE\r\n" + "Closed\r\n");
}

TEST_F(ConfigFileTest, WriteLeavesOneLineThatReadsBackUnchanged) {
  host.AddFile(ConfigPath(), "old\r\nsecond\r\n");
  // The trailing blank and the comma must survive both directions, so neither the write nor the
  // read may trim or split.
  p.GameExePath = "C:\\Program Files\\A, B\\JK.EXE ";
  WriteConfigFile(p);
  EXPECT_EQ(host.ReadFile(ConfigPath()), "C:\\Program Files\\A, B\\JK.EXE \r\n");
  ReadConfigFile(p);
  EXPECT_EQ(p.GameExePath, "C:\\Program Files\\A, B\\JK.EXE ");
}

TEST_F(ConfigFileTest, AWriteGoesThroughATemporaryFileThatTakesTheOldOnesPlaceAndLeavesNothingBehind) {
  host.AddFile(ConfigPath(), "D:\\Old\\JK.EXE\r\n");
  p.GameExePath = kGameExe;
  WriteConfigFile(p);
  // The rename is the one event expected, which rules out a separate removal of the old file
  // before the new one is in place.
  EXPECT_EQ(host.events(), std::vector<std::string>{"RenameOver " + ConfigPath() + ".new -> " + ConfigPath()});
  EXPECT_EQ(host.Snapshot(kModFolder),
            (std::map<std::string, std::string>{{Mod("glimmerfen.gob"), "GOB "},
                                                {ConfigPath(), std::string(kGameExe) + "\r\n"}}));
  EXPECT_EQ(host.openChannels(), 0);
}

// A write that fails at any step leaves the earlier ConfigFile byte for byte.
struct FailedWrite {
  const char* name;
  std::function<void(testhost::TestHost&)> fail;
  bool temporaryLeft = false;  // its removal failed too: left for the next write
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// the struct's raw bytes.
void PrintTo(const FailedWrite& c, std::ostream* os) { *os << c.name; }

class ConfigFileFailedWriteTest : public ProgramTest, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(ConfigFileFailedWriteTest, KeepsTheEarlierFileWhole) {
  const std::string earlier = "D:\\Old, Games\\JK.EXE\r\nsecond line\r\n";
  host.AddFile(ConfigPath(), earlier);
  // Taken before the failure is set up, so it is the state that the failed write must leave
  // behind.
  auto before = host.Snapshot(kModFolder);
  GetParam().fail(host);
  p.GameExePath = kGameExe;
  WriteConfigFile(p);
  // The rename comes after the text is written and the channel closed, so a temporary file that
  // stays behind holds the complete new line.
  if (GetParam().temporaryLeft) before[ConfigPath() + ".new"] = std::string(kGameExe) + "\r\n";
  EXPECT_EQ(host.Snapshot(kModFolder), before);
  EXPECT_EQ(host.ReadFile(ConfigPath()), earlier);
  EXPECT_EQ(host.openChannels(), 0);

  // The next write, with nothing failing, takes the new path.
  host.ClearFailures();
  // Undoes the WriteProtectedFolder row. In the row that left a temporary file, the write below
  // also has to cope with that file being there already.
  host.SetWriteProtected(kModFolder, false);
  WriteConfigFile(p);
  EXPECT_EQ(host.ReadFile(ConfigPath()), std::string(kGameExe) + "\r\n");
  EXPECT_FALSE(host.Exists(ConfigPath() + ".new"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ConfigFileFailedWriteTest,
    ::testing::Values(
        FailedWrite{"OpenOfTheTemporaryFile", [](testhost::TestHost& h) { h.FailNext(testhost::Op::Open); }},
        FailedWrite{"Print", [](testhost::TestHost& h) { h.FailNext(testhost::Op::Write, 112); }},  // disk full
        FailedWrite{"Close", [](testhost::TestHost& h) { h.FailNext(testhost::Op::Close, 112); }},
        FailedWrite{"Replace", [](testhost::TestHost& h) { h.FailNext(testhost::Op::RenameOver, 32); }},
        FailedWrite{"ReplaceAndTheCleanUp",
                    [](testhost::TestHost& h) {
                      // Failures are armed by kind of operation, so the second one waits until the
                      // write tries to remove the temporary file after the failed rename.
                      h.FailNext(testhost::Op::RenameOver);
                      h.FailNext(testhost::Op::RemoveFile);
                    },
                    true},
        FailedWrite{"WriteProtectedFolder", [](testhost::TestHost& h) { h.SetWriteProtected(kModFolder, true); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadBytes {
  const char* name;
  std::string bytes;
  std::string path;  // what the read gives
};

class ConfigFileBytesTest : public ProgramTest, public ::testing::WithParamInterface<BadBytes> {};

TEST_P(ConfigFileBytesTest, AnyBytesGiveATextAndTheStepsGoOn) {
  host.AddFile(ConfigPath(), GetParam().bytes);
  OpenDebugLog(p);
  ReadConfigFile(p);
  EXPECT_EQ(p.GameExePath, GetParam().path);
  EXPECT_NE(DebugLogText().find("Closed\r\n"), std::string::npos);
  // LocateGameExe works on the controls of the window, so the window has to exist first. No answer
  // is queued for the dialog, which counts as cancelled and leaves the path as read; the write
  // below therefore stores that same text.
  CreateWindow();
  LocateGameExe(p);  // names no file: the dialog, cancelled
  EXPECT_EQ(host.fileDialogs().size(), 1u);
  WriteConfigFile(p);
  EXPECT_EQ(host.ReadFile(ConfigPath()), GetParam().path + "\r\n");
}

std::string RandomBytes(std::size_t n) {
  // The fixed seed makes every call return the same bytes. The Binary row depends on this, as it
  // calls the function once for the file and once for the expected path.
  std::mt19937 gen(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// Gives the expected first line. Without a line end find_first_of returns npos, and substr then
// yields the whole text.
std::string UpToLineEnd(const std::string& s) { return s.substr(0, s.find_first_of("\r\n")); }

INSTANTIATE_TEST_SUITE_P(Bytes, ConfigFileBytesTest,
                         ::testing::Values(BadBytes{"Empty", "", ""}, BadBytes{"NoLineEnd", "D:\\JK.EXE", "D:\\JK.EXE"},
                                           BadBytes{"LineFeedOnly", "D:\\JK.EXE\nmore", "D:\\JK.EXE"},
                                           BadBytes{"LongLine", std::string(1 << 20, 'x'), std::string(1 << 20, 'x')},
                                           BadBytes{"NulBytes", std::string("D:\\J\0K.EXE\r\n", 12),
                                                    std::string("D:\\J\0K.EXE", 10)},
                                           BadBytes{"Binary", RandomBytes(4096), UpToLineEnd(RandomBytes(4096))}),
                         [](const ::testing::TestParamInfo<BadBytes>& info) { return std::string(info.param.name); });

TEST_F(ConfigFileTest, AWriteProtectedFolderStopsNeitherTheLogNorTheConfiguration) {
  host.AddFile(ConfigPath(), "D:\\JK.EXE\r\n");
  // Stands where the debug log goes. Its text must be unchanged at the end, so neither opening the
  // log nor the dropped message may empty or extend it.
  host.AddFile(std::string(kModFolder) + "\\debug", "earlier run\r\n");
  host.SetWriteProtected(kModFolder, true);
  OpenDebugLog(p);
  LogMessage(p, "dropped");
  ReadConfigFile(p);
  EXPECT_EQ(p.GameExePath, "D:\\JK.EXE");
  p.GameExePath = "E:\\other\\JK.EXE";
  WriteConfigFile(p);
  CloseDebugLog(p);
  EXPECT_EQ(host.ReadFile(ConfigPath()), "D:\\JK.EXE\r\n");
  EXPECT_EQ(DebugLogText(), "earlier run\r\n");
}

TEST_F(ConfigFileTest, AFailingLogWriteIsDroppedAndTheNextRecordLands) {
  OpenDebugLog(p);
  host.FailNext(testhost::Op::Write);
  LogValue(p, "lost");
  LogLabelled(p, "Opened:", "x");
  LogJoined(p, "Non-Existant:", "");
  LogSuffixed(p, "y", " in existance");
  // Compares from "Opened:" onward, so the test does not settle what the failed record left before
  // it. If that label were absent, substr would throw and the test would fail.
  EXPECT_EQ(DebugLogText().substr(DebugLogText().find("Opened:")), "Opened:\tx\r\nNon-Existant:\r\ny in existance\r\n");
}

}  // namespace
}  // namespace glimmerfen
