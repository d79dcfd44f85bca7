#include "game/profiles.h"

#include "runtime/text_case.h"
#include "startup/game_paths.h"
#include "state/attempt.h"

namespace glimmerfen {

namespace {

// Folders and files alike, hidden and system entries included.
constexpr int kListingMask = rt::kAttrFolder | rt::kAttrSystem | rt::kAttrHidden;

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

// Calls each(name) for every entry of one listing but "." and "..". A folder
// that cannot be listed (access denied, a sharing violation, a path too long,
// a device not ready, ...) counts as an empty one, and a listing that breaks
// off ends there: the caller passes that folder by and goes on. Gives false
// when the listing could not even be started.
template <typename Each>
bool ForEachEntry(rt::Runtime& rt, const std::string& pattern, Each each) {
  std::string name;
  if (!Attempt([&] { name = rt.Dir(pattern, kListingMask); })) return false;
  while (!name.empty()) {
    if (!IsDotEntry(name)) each(name);
    if (!Attempt([&] { name = rt.DirNext(); })) break;
  }
  return true;
}

// One scan over the folders directly under playersFolder: every file in them
// that ends in `from` gets its name cut after the dot of the first `from`
// and `to` appended. The hidden state lives only in these names.
void RenameProfiles(Program& p, const std::string& playersFolder, const std::string& from, const std::string& to,
                    const std::string* skippedFolder) {
  rt::Runtime& rt = p.rt;
  ForEachEntry(rt, playersFolder + "*.*", [&](const std::string& d) {
    if (skippedFolder && d == *skippedFolder) return;  // the chosen player's own, exactly
    const std::string folder = playersFolder + d + "\\";
    if (!IsExistingFolder(rt, playersFolder + d)) return;

    const rt::ListingRef outer = rt.SaveListing();
    ForEachEntry(rt, folder + "*" + from, [&](const std::string& f) {
      if (IsExistingFolder(rt, folder + f)) {
        rt.DoEvents();  // a folder named like a profile stays as it is
        return;
      }
      const std::size_t dot = rt::FindNoCase(f, from);  // 1-based: the first dot kept
      // When the new name exists already (or the file is in use) the file
      // keeps its name and the rest of the scan still runs.
      Attempt([&] { rt.Rename(folder + f, folder + f.substr(0, dot) + to); });
    });
    rt.RestoreListing(outer);
  });
}

}  // namespace

void FillPlayerList(Program& p, const std::string& playersFolder) {
  rt::Runtime& rt = p.rt;
  rt::ListBox& list = *p.ui.ListNames;
  std::string bare = playersFolder;
  if (!bare.empty() && bare.back() == '\\') bare.pop_back();
  if (!IsExistingFolder(rt, bare)) return;  // missing, or a file: the list stays as it is

  const bool listed = ForEachEntry(rt, playersFolder + "*.*", [&](const std::string& name) {
    if (!IsExistingFolder(rt, playersFolder + name)) return;
    if (!rt.FileExists(playersFolder + name + "\\" + name + ".plr")) return;
    Attempt([&] { list.AddItem(name); });
  });
  if (!listed) return;  // a folder that cannot be listed counts as a missing one

  if (EntryCount(list) >= 1) {
    PlaySoundEffect(rt, ":Crystal103_FH3");
    if (EntryCount(list) > 1) Attempt([&] { list.SetVisible(true); });  // never hidden again here
  }
  Attempt([&] { list.SetListIndex(0); });
}

void HideOtherProfiles(Program& p, const std::string& playersFolder, const std::string& chosenPlayer) {
  RenameProfiles(p, playersFolder, ".plr", "nof", &chosenPlayer);
}

void RestoreProfiles(Program& p, const std::string& playersFolder) {
  RenameProfiles(p, playersFolder, ".nof", "plr", nullptr);
}

}  // namespace glimmerfen
