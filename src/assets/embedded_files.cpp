/*
 * Ties each colon name to its asset file and resource name in one constant table, and finds an
 * entry by walking that table from the top.
 */
#include "assets/embedded_files.h"

namespace assets {

const EmbeddedFile kEmbeddedFiles[] = {
    {":binpics", "binpics.bin", "BINPICS"},
    {":icons", "icons.ico", "ICONS"},
    {":thrmlpu2", "thrmlpu2.wav", "THRMLPU2"},
    {":Crystal103_FH3", "Crystal103_FH3.wav", "CRYSTAL103_FH3"},
    {":NAMES_Orvel", "NAMES_Orvel.wav", "NAMES_ORVEL"},
    {":NAMES_Tamsel", "NAMES_Tamsel.wav", "NAMES_TAMSEL"},
    {":NAMES_Hadrel", "NAMES_Hadrel.wav", "NAMES_HADREL"},
    {":NAMES_Wembrick", "NAMES_Wembrick.wav", "NAMES_WEMBRICK"},
    {":NAMES_Zubbazog", "NAMES_Zubbazog.wav", "NAMES_ZUBBAZOG"},
    {":NAMES_Tobran", "NAMES_Tobran.wav", "NAMES_TOBRAN"},
    {":NAMES_Varsk", "NAMES_Varsk.wav", "NAMES_VARSK"},
    {":NAMES_Fennard", "NAMES_Fennard.wav", "NAMES_FENNARD"},
    {":NAMES_Brixander", "NAMES_Brixander.wav", "NAMES_BRIXANDER"},
    {":NAMES_Odrim", "NAMES_Odrim.wav", "NAMES_ODRIM"},
    {":NAMES_Jaskel", "NAMES_Jaskel.wav", "NAMES_JASKEL"},
    {":NAMES_Aveq", "NAMES_Aveq.wav", "NAMES_AVEQ"},
    {":NAMES_Ruko", "NAMES_Ruko.wav", "NAMES_RUKO"},
    {":NAMES_Oxa", "NAMES_Oxa.wav", "NAMES_OXA"},
    {":{frm1", "frm1.def", "FORM_FRM1"},
    {":{1}", "img1.bmp", "FORM_1"},
};

// Worked out here because the header declares the array without a bound, so sizeof cannot be used
// on it elsewhere; a row added above is counted by itself.
const std::size_t kEmbeddedFileCount = sizeof(kEmbeddedFiles) / sizeof(kEmbeddedFiles[0]);

// The pointer leads into the constant table, so it stays valid for the whole run. Case counts:
// ":icons" is found, ":ICONS" is not.
const EmbeddedFile* FindEmbeddedFile(const std::string& name) {
  for (const EmbeddedFile& f : kEmbeddedFiles)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace assets
