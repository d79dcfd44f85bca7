#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "asset_file.h"
#include "assets/embedded_files.h"
#include "game/name_sound.h"
#include "program_fixture.h"
#include "runtime/text_case.h"
#include "startup/debug_log.h"

namespace glimmerfen {
namespace {

// Adding this file to the host also makes the sound folder exist, which is how the failure tests
// set up a left-over folder.
constexpr char kCurName[] = "C:\\Mods\\Glimmerfen\\sound\\curname.wav";

// ---- The lookup -----------------------------------------------------------------

struct LookupCase {
  std::string player;
  // A colon and the recording's name, or empty when no row matches the player.
  std::string recording;
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << '"' << c.player << "\" -> " << c.recording; }

class FindNameSoundTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(FindNameSoundTest, FirstMatchingRowGivesTheRecording) {
  EXPECT_EQ(FindNameSound(GetParam().player), GetParam().recording);
}

INSTANTIATE_TEST_SUITE_P(Players, FindNameSoundTest,
                         ::testing::Values(
                             // Whole names select only as the whole, exact text.
                             LookupCase{"Nullwick", ":NAMES_Orvel"}, LookupCase{"nullwick", ""},
                             LookupCase{"Nullwick2", ""}, LookupCase{"FizOnQR", ":NAMES_Varsk"},
                             LookupCase{"Qvor", ":NAMES_Jaskel"}, LookupCase{"Vosk27", ":NAMES_Tamsel"},
                             LookupCase{"vosk27", ""}, LookupCase{"Lord_Wembly", ":NAMES_Wembrick"},
                             LookupCase{"Falx", ":NAMES_Aveq"}, LookupCase{"Vorlii", ":NAMES_Jaskel"},
                             LookupCase{"Fenne Rocket", ":NAMES_Fennard"}, LookupCase{"Lord Fen", ":NAMES_Fennard"},
                             LookupCase{"Lord Fenix", ""}, LookupCase{"Zubbazog", ":NAMES_Zubbazog"},
                             LookupCase{"zubbazog", ""}, LookupCase{"zubbazog2", ""},
                             // Search texts match anywhere, ignoring case; the first row wins.
                             LookupCase{"oxa_tamsel", ":NAMES_Tamsel"}, LookupCase{"brixoxa", ":NAMES_Brixander"},
                             LookupCase{"shekel", ":NAMES_Hadrel"}, LookupCase{"boxart", ":NAMES_Oxa"},
                             LookupCase{"ORVEL", ":NAMES_Orvel"}, LookupCase{"TheOrvoKid", ":NAMES_Orvel"},
                             LookupCase{"Tobran the Red", ":NAMES_Tobran"}, LookupCase{"xVARSKx", ":NAMES_Varsk"},
                             LookupCase{"Fennerd", ":NAMES_Fennard"}, LookupCase{"ChunkoMuff", ":NAMES_Brixander"},
                             LookupCase{"Serlio", ":NAMES_Jaskel"}, LookupCase{"Rukola", ":NAMES_Ruko"},
                             LookupCase{"Odrim", ":NAMES_Odrim"}, LookupCase{"wux", ":NAMES_Odrim"},
                             LookupCase{"Wembrik", ":NAMES_Wembrick"}, LookupCase{"Aveq", ":NAMES_Aveq"},
                             // Each holds one search text of its row and none of an earlier row.
                             LookupCase{"Spellbinder", ":NAMES_Hadrel"}, LookupCase{"Hadrelion", ":NAMES_Hadrel"},
                             LookupCase{"Wembricks", ":NAMES_Wembrick"}, LookupCase{"Fennardo", ":NAMES_Fennard"},
                             LookupCase{"Kruxton", ":NAMES_Brixander"}, LookupCase{"Wibtaxnq99", ":NAMES_Odrim"},
                             LookupCase{"Jaskelton", ":NAMES_Jaskel"},
                             // Row 10 takes either form of its accented text, the accented
                             // capital too (Windows-1252 D3 folds to F3).
                             LookupCase{"el z\xF3rbo", ":NAMES_Odrim"}, LookupCase{"Mr El Zorbo", ":NAMES_Odrim"},
                             LookupCase{"EL Z\xD3RBO", ":NAMES_Odrim"}, LookupCase{"el z\xF2rbo", ""},
                             LookupCase{"", ""}, LookupCase{"Nobody", ""}));

TEST(NameSoundTableTest, RowsAreWellFormed) {
  ASSERT_EQ(NameSoundTable.size(), 14u);
  for (const NameSoundRow& row : NameSoundTable) {
    SCOPED_TRACE(row.recording);
    EXPECT_EQ(std::string(row.recording).rfind(":NAMES_", 0), 0u);
    EXPECT_NE(assets::FindEmbeddedFile(row.recording), nullptr);  // a recording that ships
    // Both lists of a row may hold null slots, but a row with nothing in either could never be
    // selected.
    bool any = false;
    for (const char* w : row.wholeNames) any |= w != nullptr;
    for (const char* s : row.searchTexts) {
      if (!s) continue;
      any = true;
      // Lower case, so that matching ignores the case of the name only.
      std::string lower = s;
      // tolower is undefined for negative values, hence the cast to unsigned char. In the default
      // C locale it leaves bytes above 7F alone, so this check covers plain letters only.
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_EQ(lower, s);
      // Compares the two lookups with each other and not with row.recording, because an earlier
      // row may also match the text and win.
      EXPECT_EQ(FindNameSound(s), FindNameSound(rt::UpperCase(s)));
    }
    EXPECT_TRUE(any);
  }
  // Index 9 is the row 10 named above. Spelling the text as byte escapes keeps the comparison
  // independent of the encoding this source is saved in.
  EXPECT_EQ(std::string(NameSoundTable[9].searchTexts[0]), std::string("\x65\x6C\x20\x7A\xF3\x72\x62\x6F"));
}

// ---- Install and remove -----------------------------------------------------

class NameSoundTest : public ProgramTest {
 protected:
  // The log has to be open before a test body runs, since nearly every test here reads it back.
  NameSoundTest() { OpenDebugLog(p); }
  // The tail of a log record: a carriage return and the host's text for the number. The expected
  // logs add the closing "\r\n" themselves.
  std::string Err(std::int32_t number) { return "\r" + host.ErrorText(number); }
};

TEST_F(NameSoundTest, AMatchCopiesTheRecordingAndTheRemovalDeletesTheFolder) {
  InstallNameSound(p, "Falx");
  EXPECT_EQ(host.events(), (std::vector<std::string>{"MakeFolder " + std::string(kSoundFolder),
                                                     std::string("Copy :NAMES_Aveq -> ") + kCurName}));
  const std::string bytes = host.ReadFile(kCurName);
  EXPECT_EQ(bytes, ReadAsset("NAMES_Aveq.wav"));
  EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0);
  host.ClearEvents();
  RemoveNameSound(p);
  EXPECT_EQ(host.events(), std::vector<std::string>{"ShellDelete " + std::string(kSoundFolder)});
  EXPECT_FALSE(host.Exists(kSoundFolder));
  EXPECT_EQ(DebugLogText(), "");
}

TEST_F(NameSoundTest, NoMatchTouchesNothingButTheRemovalStillRuns) {
  // A file that the install did not put there tells apart leaving the folder alone from recreating
  // it. The removal later takes it too, since it deletes the whole folder whether or not a name
  // matched.
  host.AddFile(std::string(kSoundFolder) + "\\keep.txt", "left by someone");
  InstallNameSound(p, "Lord Fenix");
  EXPECT_TRUE(host.events().empty());
  EXPECT_EQ(host.ReadFile(std::string(kSoundFolder) + "\\keep.txt"), "left by someone");
  RemoveNameSound(p);
  EXPECT_FALSE(host.Exists(kSoundFolder));
  EXPECT_EQ(DebugLogText(), "");
}

TEST_F(NameSoundTest, RemovingAFolderThatIsNotThereIsNoFailure) {
  RemoveNameSound(p);
  EXPECT_EQ(DebugLogText(), "");
}

// Each failure writes exactly one record and the next step still runs.
struct FailureCase {
  const char* name;
  std::string player;
  bool folderLeftOver;                  // a sound folder with an old curname.wav exists already
  std::optional<testhost::Op> failing;  // none: the left-over folder itself fails
  // Handed to FailNext together with failing, and unused when failing is empty.
  std::int32_t error;
  bool removeToo;
  std::string record;  // without the error text, which the host gives
  std::int32_t recordError;
  // Empty when one record is expected; the test then ignores secondError.
  std::string secondRecord = {};
  std::int32_t secondError = 0;
  // Not looked at when removeToo is set, because the test returns before the file checks.
  bool copied = true;  // curname.wav holds the row's recording afterwards
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const std::string kCreateFailed = std::string("ERROR: Was unable to create folder...\r") + kSoundFolder;
const std::string kDeleteFailed = std::string("ERROR: Was unable to delete folder...\r") + kSoundFolder;
std::string CopyFailed(const std::string& recording) {
  return "ERROR: Was unable to copy name sound...\r" + recording + " to " + kCurName;
}

// NameSoundTest is not a parameterised fixture, so WithParamInterface is what adds GetParam.
class NameSoundFailureTest : public NameSoundTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NameSoundFailureTest, WritesTheRecordAndGoesOn) {
  const FailureCase& c = GetParam();
  // Must come before the install: the folder this creates is what makes MakeFolder fail with
  // "already exists".
  if (c.folderLeftOver) host.AddFile(kCurName, "old recording");
  if (c.failing) host.FailNext(*c.failing, c.error);
  InstallNameSound(p, c.player);
  if (c.removeToo) RemoveNameSound(p);

  std::string expected = c.record + Err(c.recordError) + "\r\n";
  if (!c.secondRecord.empty()) expected += c.secondRecord + Err(c.secondError) + "\r\n";
  EXPECT_EQ(DebugLogText(), expected);
  if (c.removeToo) return;
  // substr(1) drops the colon, turning ":NAMES_Aveq" into "NAMES_Aveq.wav". It would throw on an
  // empty result, so a case that reaches this line with copied set needs a player that matches a
  // row.
  if (c.copied)
    EXPECT_EQ(host.ReadFile(kCurName), ReadAsset(std::string(FindNameSound(c.player)).substr(1) + ".wav"));
  else if (c.folderLeftOver)
    EXPECT_EQ(host.ReadFile(kCurName), "old recording");  // a failed copy leaves the old file
  else
    EXPECT_FALSE(host.Exists(kCurName));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, NameSoundFailureTest,
    ::testing::Values(FailureCase{"ExistingFolderStillGetsTheCopy", "Qvor", true, std::nullopt, 0, false, kCreateFailed,
                                  rt::kErrAlreadyExists},
                      FailureCase{"FailedCopyOfRow12",
                                  "Falx",
                                  false,
                                  testhost::Op::Copy,
                                  rt::kErrAccessDenied,
                                  false,
                                  CopyFailed(":NAMES_Aveq"),
                                  rt::kErrAccessDenied,
                                  {},
                                  0,
                                  false},
                      FailureCase{"FailedCopyKeepsAnOldFile", "Falx", true, testhost::Op::Copy, rt::kErrAccessDenied,
                                  false, kCreateFailed, rt::kErrAlreadyExists, CopyFailed(":NAMES_Aveq"),
                                  rt::kErrAccessDenied, false},
                      FailureCase{"FailedFolderThenTheCopyFailsToo", "shekel", false, testhost::Op::MakeFolder,
                                  rt::kErrAccessDenied, false, kCreateFailed, rt::kErrAccessDenied,
                                  CopyFailed(":NAMES_Hadrel"), rt::kErrPathNotFound, false},
                      FailureCase{"FailedDelete", "Nobody", false, testhost::Op::ShellDelete, rt::kErrAccessDenied,
                                  true, kDeleteFailed, rt::kErrAccessDenied}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NameSoundTest, AFailedDeleteLeavesTheFolderForTheNextGame) {
  InstallNameSound(p, "Qvor");
  host.FailNext(testhost::Op::ShellDelete);
  RemoveNameSound(p);
  EXPECT_TRUE(host.Exists(kCurName));
  InstallNameSound(p, "Falx");  // the next game: the folder exists, the copy replaces
  EXPECT_EQ(host.ReadFile(kCurName), ReadAsset("NAMES_Aveq.wav"));
  EXPECT_EQ(DebugLogText(),
            kDeleteFailed + Err(rt::kErrAccessDenied) + "\r\n" + kCreateFailed + Err(rt::kErrAlreadyExists) + "\r\n");
}

}  // namespace
}  // namespace glimmerfen
