#include "game/profiles.h"

#include "runtime/text_case.h"
#include "startup/game_paths.h"

namespace glimmerfen {

namespace {

// Folders and files alike, hidden and system entries included.
constexpr int kListingMask = rt::kAttrFolder | rt::kAttrSystem | rt::kAttrHidden;

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

// One scan over the folders directly under playersFolder: every file in them
// that ends in `from` gets its name cut after the dot of the first `from`
// and `to` appended. The hidden state lives only in these names.
void RenameProfiles(Program& p, const std::string& playersFolder, const std::string& from,
                    const std::string& to, const std::string* skippedFolder) {
  rt::Runtime& rt = p.rt;
  for (std::string d = rt.Dir(playersFolder + "*.*", kListingMask); !d.empty(); d = rt.DirNext()) {
    if (IsDotEntry(d)) continue;
    if (skippedFolder && d == *skippedFolder) continue;  // the chosen player's own, exactly
    const std::string folder = playersFolder + d + "\\";
    if (!IsExistingFolder(rt, playersFolder + d)) continue;

    const rt::ListingRef outer = rt.SaveListing();
    for (std::string f = rt.Dir(folder + "*" + from, kListingMask); !f.empty(); f = rt.DirNext()) {
      if (IsDotEntry(f)) continue;
      if (IsExistingFolder(rt, folder + f)) {
        rt.DoEvents();  // a folder named like a profile stays as it is
        continue;
      }
      const std::size_t dot = rt::FindNoCase(f, from);  // 1-based: the first dot kept
      try {
        rt.Rename(folder + f, folder + f.substr(0, dot) + to);
      } catch (const rt::Error&) {
        // The new name exists already (or the file is in use): the file
        // keeps its name and the rest of the scan still runs.
      }
    }
    rt.RestoreListing(outer);
  }
}

}  // namespace

void FillPlayerList(Program& p, const std::string& playersFolder) {
  rt::Runtime& rt = p.rt;
  rt::ListBox& list = *p.ui.ListNames;
  std::string bare = playersFolder;
  if (!bare.empty() && bare.back() == '\\') bare.pop_back();
  if (!IsExistingFolder(rt, bare)) return;  // missing, or a file: the list stays as it is

  for (std::string name = rt.Dir(playersFolder + "*.*", kListingMask); !name.empty(); name = rt.DirNext()) {
    if (IsDotEntry(name)) continue;
    if (!IsExistingFolder(rt, playersFolder + name)) continue;
    if (!rt.FileExists(playersFolder + name + "\\" + name + ".plr")) continue;
    list.AddItem(name);
  }

  if (list.ListCount() >= 1) {
    rt.PlaySound(":Crystal103_FH3", rt::kSoundAsync);
    if (list.ListCount() > 1) list.SetVisible(true);  // never hidden again here
  }
  list.SetListIndex(0);
}

void HideOtherProfiles(Program& p, const std::string& playersFolder, const std::string& chosenPlayer) {
  RenameProfiles(p, playersFolder, ".plr", "nof", &chosenPlayer);
}

void RestoreProfiles(Program& p, const std::string& playersFolder) {
  RenameProfiles(p, playersFolder, ".nof", "plr", nullptr);
}

}  // namespace glimmerfen
