#include "game/name_sound.h"

#include "runtime/text_case.h"
#include "startup/debug_log.h"

namespace glimmerfen {

// The order decides when a name satisfies several rows.
const std::array<NameSoundRow, kNameSoundRows> NameSoundTable = {{
    {":NAMES_Orvel", {"Nullwick"}, {"orvel", "orvo"}},
    {":NAMES_Tamsel", {"Vosk27"}, {"tamsel"}},
    {":NAMES_Hadrel", {}, {"pell", "hadrel", "hek"}},
    {":NAMES_Wembrick", {"Lord_Wembly"}, {"wembrick", "wembrik"}},
    {":NAMES_Zubbazog", {"Zubbazog"}, {}},
    {":NAMES_Tobran", {}, {"tobran"}},
    {":NAMES_Varsk", {"FizOnQR"}, {"varsk"}},
    {":NAMES_Fennard", {"Lord Fen", "Fenne Rocket"}, {"fennard", "fennerd"}},
    {":NAMES_Brixander", {}, {"chunko", "chunkomuff", "brix", "krux"}},
    // The first text is Windows-1252: "el z", o with acute accent (F3), "rbo".
    {":NAMES_Odrim", {}, {"el z\xF3rbo", "el zorbo", "wibtaxnq", "wux", "odrim"}},
    {":NAMES_Jaskel", {"Vorlii", "Qvor"}, {"serl", "jaskel", "jaskele"}},
    {":NAMES_Aveq", {"Falx"}, {"aveq"}},
    {":NAMES_Ruko", {}, {"ruko"}},
    {":NAMES_Oxa", {}, {"oxa"}},
}};

namespace {

// Unused slots are nullptr, hence the test before each comparison. FindNoCase counts positions
// from 1, so a hit at the very start is still above 0.
bool RowMatches(const NameSoundRow& row, const std::string& player) {
  for (const char* whole : row.wholeNames)
    if (whole && player == whole) return true;  // exact: "Lord Fenix" is not "Lord Fen"
  for (const char* text : row.searchTexts)
    if (text && rt::FindNoCase(player, text) > 0) return true;
  return false;
}

std::string SoundFolder(Program& p) { return p.rt.ProgramFolder() + "\\sound"; }

std::string Failure(Program& p, const rt::Error& e) { return "\r" + p.rt.ErrorText(e.number()); }

}  // namespace

// Row order outranks the kind of match: "Tamsel Orvo" holds texts of the first two rows and gets
// ":NAMES_Orvel".
std::string FindNameSound(const std::string& player) {
  for (const NameSoundRow& row : NameSoundTable)
    if (RowMatches(row, player)) return row.recording;
  return std::string();
}

void InstallNameSound(Program& p, const std::string& player) {
  const std::string recording = FindNameSound(player);
  // No row matched, so neither the folder nor the file is made.
  if (recording.empty()) return;

  try {
    p.rt.MakeFolder(SoundFolder(p));
  } catch (const rt::Error& e) {
    // A folder left by an earlier game lands here too; the copy still runs.
    LogMessage(p, "ERROR: Was unable to create folder...\r" + SoundFolder(p) + Failure(p, e));
  }
  const std::string target = SoundFolder(p) + "\\curname.wav";
  try {
    p.rt.Copy(recording, target);
  } catch (const rt::Error& e) {
    LogMessage(p, "ERROR: Was unable to copy name sound...\r" + recording + " to " + target + Failure(p, e));
  }
}

void RemoveNameSound(Program& p) {
  try {
    p.rt.ShellDelete(SoundFolder(p));  // mode 6: silent and unasked, the only delete the hosts make
  } catch (const rt::Error& e) {
    LogMessage(p, "ERROR: Was unable to delete folder...\r" + SoundFolder(p) + Failure(p, e));
  }
}

}  // namespace glimmerfen
