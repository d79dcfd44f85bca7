// The generated asset files: exact sizes, well-formed headers, and content
// that the program can use (pictures with drawn and undrawn points, a window
// definition whose controls stay clear of the pictures' resting places).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "asset_file.h"
#include "assets/embedded_files.h"
#include "assets/form_definition.h"

namespace {

// Joins two bytes into a number, low byte first, as the WAV, icon and bitmap headers store them:
// 11 2B gives 0x2B11 = 11025. The cast to uint8_t comes first because a plain char of 0x80 or more
// can be negative and would fill the upper bits with ones. Nothing here checks the length, so a
// caller asserts the file's size before reading.
std::uint32_t U16(const std::string& s, std::size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8;
}
std::uint32_t U32(const std::string& s, std::size_t at) { return U16(s, at) | U16(s, at + 2) << 16; }
// Same bytes as U32 but signed: FF FF FF FF reads as -1. The pictures need this, as their points
// may be negative, and so do bitmap heights, whose sign carries the row order.
std::int32_t I32(const std::string& s, std::size_t at) { return std::int32_t(U32(s, at)); }

struct AssetSize {
  const char* file;
  std::size_t bytes;
};

const AssetSize kAssetSizes[] = {
    {"binpics.bin", 93152},
    {"icons.ico", 48702},
    {"thrmlpu2.wav", 96844},
    {"Crystal103_FH3.wav", 1087532},
    {"NAMES_Orvel.wav", 61378},
    {"NAMES_Tamsel.wav", 61102},
    {"NAMES_Hadrel.wav", 62514},
    {"NAMES_Wembrick.wav", 63182},
    {"NAMES_Zubbazog.wav", 73558},
    {"NAMES_Tobran.wav", 59246},
    {"NAMES_Varsk.wav", 74912},
    {"NAMES_Fennard.wav", 74912},
    {"NAMES_Brixander.wav", 82152},
    {"NAMES_Odrim.wav", 73596},
    {"NAMES_Jaskel.wav", 79518},
    {"NAMES_Aveq.wav", 70964},
    {"NAMES_Ruko.wav", 76228},
    {"NAMES_Oxa.wav", 72280},
    {"frm1.def", 358},
    {"img1.bmp", 27982},
};

TEST(EmbeddedAssets, EveryEntryHasItsFileAtItsExactSize) {
  // Fatal on purpose: an embedded file added without a row here, or a row left behind, stops the
  // test before single files are compared.
  ASSERT_EQ(assets::kEmbeddedFileCount, sizeof(kAssetSizes) / sizeof(kAssetSizes[0]));
  for (std::size_t i = 0; i < assets::kEmbeddedFileCount; ++i) {
    const assets::EmbeddedFile& entry = assets::kEmbeddedFiles[i];
    SCOPED_TRACE(entry.name);
    const AssetSize* expected = nullptr;
    for (const AssetSize& a : kAssetSizes)
      if (std::string(a.file) == entry.file) expected = &a;
    ASSERT_NE(expected, nullptr) << "no expected size for " << entry.file;
    // Opening with ate puts the read position at the end, so tellg gives the size without loading
    // the file.
    std::ifstream in(AssetPath(entry.file), std::ios::binary | std::ios::ate);
    ASSERT_TRUE(in.good()) << "missing " << AssetPath(entry.file);
    EXPECT_EQ(std::size_t(in.tellg()), expected->bytes);
  }
}

TEST(EmbeddedAssets, ProgramResourcesCarryEveryEntryAndTheIcon) {
  std::string rc = ReadAsset("glimmerfen.rc");
  ASSERT_FALSE(rc.empty());
  std::set<std::string> lines;
  std::istringstream in(rc);
  for (std::string line; std::getline(in, line);) {
    // The file is read in binary and getline removes only the line feed, so with CRLF line ends a
    // carriage return would stay and no line would match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.insert(line);
  }
  for (std::size_t i = 0; i < assets::kEmbeddedFileCount; ++i) {
    const assets::EmbeddedFile& entry = assets::kEmbeddedFiles[i];
    // The whole line must match, spacing and quotes included, because the set holds complete lines
    // and is not searched for parts of them.
    std::string want = std::string(entry.resource) + " RCDATA \"" + entry.file + "\"";
    EXPECT_EQ(lines.count(want), 1u) << want;
  }
  EXPECT_EQ(lines.count("1 ICON \"icons.ico\""), 1u);
  EXPECT_EQ(lines.count("1 24 \"glimmerfen.manifest\""), 1u);
}

// ---- Sounds ---------------------------------------------------------------

struct WavCase {
  const char* file;
  std::uint32_t channels, rate, dataBytes;
};

const WavCase kWavCases[] = {
    {"thrmlpu2.wav", 2, 11025, 24200 * 4},    {"Crystal103_FH3.wav", 2, 16000, 271872 * 4},
    {"NAMES_Orvel.wav", 1, 11025, 61334},     {"NAMES_Tamsel.wav", 1, 11025, 61058},
    {"NAMES_Hadrel.wav", 1, 11025, 62470},    {"NAMES_Wembrick.wav", 1, 11025, 63138},
    {"NAMES_Zubbazog.wav", 1, 11025, 73514},  {"NAMES_Tobran.wav", 1, 11025, 59202},
    {"NAMES_Varsk.wav", 1, 11025, 74868},     {"NAMES_Fennard.wav", 1, 11025, 74868},
    {"NAMES_Brixander.wav", 1, 11025, 82108}, {"NAMES_Odrim.wav", 1, 11025, 73552},
    {"NAMES_Jaskel.wav", 1, 11025, 79474},    {"NAMES_Aveq.wav", 1, 11025, 70920},
    {"NAMES_Ruko.wav", 1, 11025, 76184},      {"NAMES_Oxa.wav", 1, 11025, 72236},
};

// GoogleTest finds this by name when it prints a parameter; without it a failure would show the
// raw bytes of the struct.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.file; }

class WavAsset : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavAsset, HasTheCanonicalHeaderAndAudibleSamples) {
  const WavCase& c = GetParam();
  std::string w = ReadAsset(c.file);
  // Must stay fatal: a missing file reads as "" and would otherwise be indexed past its end by the
  // header checks below.
  ASSERT_EQ(w.size(), 44u + c.dataBytes);
  EXPECT_EQ(w.compare(0, 4, "RIFF"), 0);
  // The RIFF size leaves out its own field and the tag before it, 8 bytes: 96844 - 8 = 96836 for
  // thrmlpu2.wav.
  EXPECT_EQ(U32(w, 4), w.size() - 8);
  EXPECT_EQ(w.compare(8, 8, "WAVEfmt "), 0);
  EXPECT_EQ(U32(w, 16), 16u);
  EXPECT_EQ(U16(w, 20), 1u);  // PCM
  EXPECT_EQ(U16(w, 22), c.channels);
  EXPECT_EQ(U32(w, 24), c.rate);
  // Bytes per second, then bytes per frame, both derived from 16-bit samples: 11025 * 2 channels *
  // 2 = 44100 and 2 * 2 = 4 for thrmlpu2.wav.
  EXPECT_EQ(U32(w, 28), c.rate * c.channels * 2);
  EXPECT_EQ(U16(w, 32), c.channels * 2);
  EXPECT_EQ(U16(w, 34), 16u);
  // The data chunk follows at once and runs to the end: no other chunk.
  EXPECT_EQ(w.compare(36, 4, "data"), 0);
  EXPECT_EQ(U32(w, 40), w.size() - 44);
  int loudest = 0;
  for (std::size_t at = 44; at + 1 < w.size(); at += 2) {
    // The int16_t cast restores the sign that U16 drops, and the wider int lets -32768 be negated
    // without overflow. A full-scale sample of either sign therefore reaches at least 32767 and
    // fails the clipping check.
    int v = std::int16_t(U16(w, at));
    loudest = std::max(loudest, v < 0 ? -v : v);
  }
  EXPECT_GT(loudest, 3000) << "silent";
  EXPECT_LT(loudest, 32767) << "clipped";
}

INSTANTIATE_TEST_SUITE_P(Sounds, WavAsset, ::testing::ValuesIn(kWavCases),
                         [](const ::testing::TestParamInfo<WavCase>& info) {
                           // Test names may not contain a dot, so the extension is cut off:
                           // "Crystal103_FH3.wav" becomes Crystal103_FH3.
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

// ---- Icon -----------------------------------------------------------------

TEST(IconAsset, ListsNinePlainBitmapsBackToBack) {
  std::string ico = ReadAsset("icons.ico");
  // A 6-byte header and nine 16-byte directory entries, 150 bytes, must be present before any of
  // them is read.
  ASSERT_GE(ico.size(), 6u + 9 * 16);
  EXPECT_EQ(U16(ico, 0), 0u);
  EXPECT_EQ(U16(ico, 2), 1u);
  ASSERT_EQ(U16(ico, 4), 9u);
  std::set<std::pair<int, int>> seen;
  // Where the next image has to begin. It starts right behind the directory at 150 and moves on by
  // each image's size, so a gap or an overlap between images shows up as a wrong offset.
  std::size_t next = 6 + 9 * 16;
  for (int i = 0; i < 9; ++i) {
    std::size_t e = 6 + 16 * i;
    int size = std::uint8_t(ico[e]), bpp = int(U16(ico, e + 6));
    SCOPED_TRACE(std::to_string(size) + "x" + std::to_string(size) + "@" + std::to_string(bpp));
    EXPECT_EQ(std::uint8_t(ico[e + 1]), size);
    EXPECT_EQ(std::uint8_t(ico[e + 2]), 0);  // 0 colours: 256 or more
    EXPECT_EQ(U16(ico, e + 4), 1u);
    seen.insert({size, bpp});
    std::size_t bytes = U32(ico, e + 8), offset = U32(ico, e + 12);
    // Bitmap rows are padded to a multiple of 4 bytes. At 16 pixels and 24 bits a colour row is 48
    // bytes and needs no padding, while a mask row of 16 / 8 = 2 bytes grows to 4.
    std::size_t rowBytes = (std::size_t(size) * bpp / 8 + 3) / 4 * 4;
    std::size_t maskRow = (std::size_t(size) / 8 + 3) / 4 * 4;
    std::size_t palette = bpp == 8 ? 1024 : 0;
    // Header, palette if there is one, then colour and mask rows. The 16-pixel 8-bit image takes
    // 40 + 1024 + (16 + 4) * 16 = 1384 bytes.
    EXPECT_EQ(bytes, 40 + palette + (rowBytes + maskRow) * size);
    EXPECT_EQ(offset, next);
    next = offset + bytes;
    // Fatal, so that the header and mask reads below stay inside the file.
    ASSERT_LE(next, ico.size());
    EXPECT_NE(ico.compare(offset, 4, "\x89PNG"), 0);
    EXPECT_EQ(U32(ico, offset), 40u);
    EXPECT_EQ(I32(ico, offset + 4), size);
    // An icon's bitmap header counts the colour rows and the mask rows together, hence twice the
    // visible height.
    EXPECT_EQ(I32(ico, offset + 8), 2 * size);
    EXPECT_EQ(U16(ico, offset + 14), std::uint32_t(bpp));
    EXPECT_EQ(U32(ico, offset + 16), 0u);  // uncompressed
    // The mask: the corners show the desktop, the middle shows the emblem.
    std::size_t mask = offset + 40 + palette + rowBytes * size;
    // Rows are stored bottom up and the leftmost pixel is the highest bit. For size 16 the point
    // (15, 15) lies in the first stored row, byte 1, bit 0. A set bit means transparent.
    auto transparent = [&](int x, int y) {
      std::size_t at = mask + std::size_t(size - 1 - y) * maskRow + x / 8;
      return (std::uint8_t(ico[at]) >> (7 - x % 8)) & 1;
    };
    EXPECT_TRUE(transparent(0, 0));
    EXPECT_TRUE(transparent(size - 1, size - 1));
    EXPECT_FALSE(transparent(size / 2, size / 2));
  }
  EXPECT_EQ(next, ico.size());
  // Nine entries were asserted above and nine pairs are wanted, so equal sets also rule out a
  // repeated size and depth.
  std::set<std::pair<int, int>> want;
  for (int size : {16, 32, 64})
    for (int bpp : {8, 24, 32}) want.insert({size, bpp});
  EXPECT_EQ(seen, want);
}

// ---- The two pictures -----------------------------------------------------

struct PictureCase {
  const char* name;
  // first counts 32-bit values, not bytes. The start picture begins at 19968 = 312 * 64, right
  // where the title picture ends.
  std::size_t first, columns, rows;
};

const PictureCase kPictures[] = {
    {"TitlePicture", 0, 312, 64},
    {"StartPicture", 19968, 83, 40},
};

TEST(PictureAsset, HoldsBothPicturesWithDrawnAndUndrawnPoints) {
  std::string bin = ReadAsset("binpics.bin");
  // 19968 + 83 * 40 = 23288 values of 4 bytes, so the second picture ends exactly at the end of
  // the file.
  ASSERT_EQ(bin.size(), 23288u * 4);
  for (const PictureCase& p : kPictures) {
    SCOPED_TRACE(p.name);
    // Points run row by row from the top of each picture's block. Column 2, row 1 of the start
    // picture is at byte 4 * (19968 + 83 + 2) = 80212.
    auto value = [&](std::size_t c, std::size_t r) { return I32(bin, 4 * (p.first + p.columns * r + c)); };
    int drawn = 0, zero = 0, negative = 0, black = 0;
    for (std::size_t r = 0; r < p.rows; ++r)
      for (std::size_t c = 0; c < p.columns; ++c) {
        std::int32_t v = value(c, r);
        if (v > 0) ++drawn;
        // Zero counts as undrawn, so a black point needs something above its low 24 bits to stay
        // positive, as 0x01000000 does. Such points are counted in drawn as well.
        if (v > 0 && (v & 0xFFFFFF) == 0) ++black;
        if (v == 0) ++zero;
        if (v < 0) ++negative;
      }
    EXPECT_GT(drawn, int(p.columns * p.rows / 4));
    EXPECT_GT(zero, 0);
    EXPECT_GT(negative, 0);
    EXPECT_GT(black, 0) << "no point drawn in black";
    // Transparent corners, so each picture shows its own shape.
    for (auto corner : {std::make_pair(std::size_t(0), std::size_t(0)), std::make_pair(p.columns - 1, p.rows - 1)})
      EXPECT_LE(value(corner.first, corner.second), 0);
  }
}

// ---- The window definition ------------------------------------------------

struct Box {
  long left, top, right, bottom;  // right and bottom exclusive
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

Box BoxOf(const assets::ElementDefinition& e) {
  long l = e.Number("left"), t = e.Number("top");
  return {l, t, l + e.Number("width"), t + e.Number("height")};
}

struct ControlCase {
  const char* name;
  const char* kind;
};

const ControlCase kControls[] = {
    {"ListNames", "listbox"}, {"tmr1", "timer"}, {"JKPaths", "label"},
    {"BrowseJK", "button"},   {"lbl1", "label"}, {"img1", "image"},
};

class WindowDefinition : public ::testing::Test {
 protected:
  void SetUp() override { def_ = assets::ParseFormDefinition(ReadAsset("frm1.def")); }
  // Throws because the fatal GoogleTest assertions work only in functions returning void.
  // GoogleTest reports the exception as a failure of the running test, and the message names the
  // absent control.
  const assets::ElementDefinition& Get(const char* name) {
    const assets::ElementDefinition* e = def_.Find(name);
    if (!e) throw std::runtime_error(std::string("no ") + name);
    return *e;
  }
  assets::FormDefinition def_;
};

TEST_F(WindowDefinition, DefinesTheWindowAndItsSixControls) {
  EXPECT_EQ(def_.form.kind, "form");
  EXPECT_EQ(def_.form.name, "frm1");
  EXPECT_EQ(def_.form.Text("caption"), "Glimmerfen");
  EXPECT_EQ(def_.form.Number("width"), 800);
  EXPECT_EQ(def_.form.Number("height"), 600);
  // The second argument differs from the expected 0, here and in the visible and enabled checks
  // below, so a pass cannot come from that argument being handed back.
  EXPECT_EQ(def_.form.Colour("back", 1), 0u);
  ASSERT_EQ(def_.controls.size(), sizeof(kControls) / sizeof(kControls[0]));
  for (const ControlCase& c : kControls) {
    const assets::ElementDefinition* e = def_.Find(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->kind, c.kind) << c.name;
  }
  EXPECT_EQ(Get("ListNames").Number("visible", 1), 0);
  EXPECT_GT(Get("ListNames").Number("width"), 0);
  EXPECT_GT(Get("ListNames").Number("height"), 0);
  EXPECT_EQ(Get("tmr1").Number("enabled", 1), 0);
  EXPECT_EQ(Get("BrowseJK").Text("caption"), "Browse...");
  EXPECT_NE(assets::FindEmbeddedFile(Get("img1").Text("picture")), nullptr);
}

TEST_F(WindowDefinition, ImageControlFitsItsPicture) {
  const assets::ElementDefinition& img = Get("img1");
  // Follows the chain the definition sets up: the control's picture text, the embedded entry of
  // that name, then that entry's file.
  const assets::EmbeddedFile* file = assets::FindEmbeddedFile(img.Text("picture"));
  ASSERT_NE(file, nullptr);
  std::string bmp = ReadAsset(file->file);
  // 54 bytes are the 14-byte file header and the 40-byte info header. Width and height sit at 18
  // and 22 within them.
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(I32(bmp, 18), img.Number("width"));
  EXPECT_EQ(I32(bmp, 22), img.Number("height"));
}

TEST_F(WindowDefinition, ControlsStayInsideTheWindowAndClearOfThePictures) {
  const long w = def_.form.Number("width"), h = def_.form.Number("height");
  // Where the pictures come to rest: the title centred and ending at
  // mid-height, the start plate at its target near the lower right. The
  // list box is placed by the program every pass, centred near the bottom.
  const Box title{w / 2 - 156, h / 2 - 64, w / 2 + 156, h / 2};
  const Box start{w - 128, h - 96, w - 128 + 83, h - 96 + 40};
  const assets::ElementDefinition& list = Get("ListNames");
  const long lw = list.Number("width"), lh = list.Number("height");
  // Adding lw after the halving keeps the full width when it is odd: 101 gives 350 to 451, not 350
  // to 450. The bottom margin is 48 and the heading takes 16 above the list.
  const Box listBox{w / 2 - lw / 2, h - lh - 48 - 16, w / 2 - lw / 2 + lw, h - 48};  // with its heading
  EXPECT_FALSE(listBox.Overlaps(title));
  EXPECT_FALSE(listBox.Overlaps(start));
  const char* placed[] = {"JKPaths", "BrowseJK", "lbl1", "img1"};
  for (const char* a : placed) {
    Box box = BoxOf(Get(a));
    SCOPED_TRACE(a);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, w);
    EXPECT_LE(box.bottom, h);
    EXPECT_GT(box.right, box.left);
    EXPECT_GT(box.bottom, box.top);
    EXPECT_FALSE(box.Overlaps(title));
    EXPECT_FALSE(box.Overlaps(start));
    EXPECT_FALSE(box.Overlaps(listBox));
    for (const char* b : placed) {
      // Takes each pair once, from the name that sorts first, and never compares a control with
      // itself: six pairs for the four controls.
      if (std::strcmp(a, b) < 0) {
        EXPECT_FALSE(box.Overlaps(BoxOf(Get(b)))) << "overlaps " << b;
      }
    }
  }
}

// ---- The image control's picture ------------------------------------------

TEST(BannerAsset, IsAn8BitBitmapWithAFullPalette) {
  std::string bmp = ReadAsset("img1.bmp");
  // 1078 bytes of headers and palette plus 236 * 114 = 26904 pixels. The width is a multiple of 4,
  // so the rows carry no padding.
  ASSERT_EQ(bmp.size(), 27982u);
  EXPECT_EQ(bmp.compare(0, 2, "BM"), 0);
  EXPECT_EQ(U32(bmp, 2), bmp.size());
  EXPECT_EQ(U32(bmp, 10), 14u + 40 + 1024);
  EXPECT_EQ(U32(bmp, 14), 40u);
  EXPECT_EQ(I32(bmp, 18), 236);
  EXPECT_EQ(I32(bmp, 22), 114);
  EXPECT_EQ(U16(bmp, 26), 1u);
  EXPECT_EQ(U16(bmp, 28), 8u);
  EXPECT_EQ(U32(bmp, 30), 0u);
  // Collects the distinct palette indices in use; the pixels start at 1078, the offset checked
  // above.
  std::set<char> used(bmp.begin() + 1078, bmp.end());
  EXPECT_GT(used.size(), 16u) << "an all but empty picture";
}

}  // namespace
