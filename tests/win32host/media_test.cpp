// Icons chosen from an icon file, and sounds that never stop the program.
#include "runtime/win32/windows_api.h"

#include <string>
#include <vector>

#include "check.h"
#include "runtime/win32/resources.h"
#include "runtime/win32/win_host.h"

namespace {

// One square picture of the directory: its side in pixels and its colour depth in bits.
struct Image {
  int size, bits;
};

// An icon file's directory with placeholder image bytes.
std::vector<std::uint8_t> IconFile(const std::vector<Image>& images) {
  // The header takes six bytes: a zero word, type 1 for icons, and the number of entries, whose
  // high byte stays 0.
  std::vector<std::uint8_t> f = {0, 0, 1, 0, static_cast<std::uint8_t>(images.size()), 0};
  // Image data starts after the header and 16 bytes per entry, so at 6 + 16 * 9 = 150 for nine
  // images.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const Image& i : images) {
    // The format keeps a side in one byte, so 256 is written as 0.
    const std::uint8_t side = static_cast<std::uint8_t>(i.size == 256 ? 0 : i.size);
    const std::uint32_t size = 40;
    // Only the low two bytes of the offset are written, which is enough while the file stays below
    // 64 KB; nine images end at 150 + 9 * 40 = 510.
    const std::uint8_t e[16] = {side,
                                side,
                                0,
                                0,
                                1,
                                0,
                                static_cast<std::uint8_t>(i.bits),
                                0,
                                static_cast<std::uint8_t>(size),
                                0,
                                0,
                                0,
                                static_cast<std::uint8_t>(offset),
                                static_cast<std::uint8_t>(offset >> 8),
                                0,
                                0};
    f.insert(f.end(), e, e + 16);
    offset += size;
  }
  // Zeros fill the file up to the last offset, so each entry points at bytes that exist.
  f.resize(offset, 0);
  return f;
}

}  // namespace

TEST(IconImageChoice) {
  const std::vector<Image> nine = {{16, 8},  {16, 24}, {16, 32}, {32, 8}, {32, 24},
                                   {32, 32}, {64, 8},  {64, 24}, {64, 32}};
  struct Case {
    std::vector<Image> images;
    int size;
    // The index of the entry in the directory, counted from 0, or -1 when there is none to choose.
    int expected;
  };
  const Case cases[] = {
      {nine, 32, 5},  // exact size, most colours
      {nine, 16, 2},
      {nine, 64, 8},
      {nine, 48, 8},  // as near to 32 as to 64: the larger
      {nine, 20, 2},  // nearest
      {nine, 256, 8},
      {{{32, 8}, {16, 32}}, 32, 0},  // size before colours
      {{{64, 24}, {256, 32}}, 128, 0},
      {{}, 32, -1},
  };
  for (const Case& c : cases) {
    check::SetContext("size " + std::to_string(c.size) + " of " + std::to_string(c.images.size()));
    const std::vector<std::uint8_t> file = IconFile(c.images);
    CHECK_EQ(win32host::ChooseIconImage(win32host::Bytes{file.data(), file.size()}, c.size, c.size), c.expected);
  }
  check::SetContext("");
  std::vector<std::uint8_t> bad = IconFile(nine);
  bad[2] = 2;  // a cursor file, not an icon file
  CHECK_EQ(win32host::ChooseIconImage(win32host::Bytes{bad.data(), bad.size()}, 32, 32), -1);
  std::vector<std::uint8_t> cut = IconFile(nine);
  // 40 bytes hold the header and two whole entries (6 + 2 * 16 = 38), while the count still says
  // nine.
  cut.resize(40);  // the directory runs past the end
  CHECK_EQ(win32host::ChooseIconImage(win32host::Bytes{cut.data(), cut.size()}, 32, 32), -1);
}

TEST(EmbeddedIconsLoadAtTheirSizes) {
  win32host::WinHost host;
  for (int size : {32, 16}) {
    check::SetContext("size " + std::to_string(size));
    rt::IconRef icon = host.LoadIconPicture(":icons", size, size);
    CHECK(icon != nullptr);
    const auto* ours = dynamic_cast<const win32host::Win32Icon*>(icon.get());
    CHECK(ours != nullptr && ours->handle() != nullptr);
    CHECK_EQ(icon->Width(), size);
    ICONINFO info = {};
    // GetIconInfo hands out new bitmaps that the caller must delete, hence the two DeleteObject
    // calls below.
    if (ours != nullptr && GetIconInfo(ours->handle(), &info)) {
      BITMAP bm = {};
      // A black and white icon has no colour bitmap; its mask stacks two halves and so has double
      // height, but the width still matches.
      GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
      CHECK_EQ(static_cast<int>(bm.bmWidth), size);
      if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
      if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    }
  }
  check::SetContext("");
  CHECK_RAISES(host.LoadIconPicture(":nosuch", 32, 32), rt::kErrFileNotFound);
}

TEST(SoundsNeverStopTheProgram) {
  win32host::WinHost host;
  CHECK_NO_RAISE(host.PlaySound(":thrmlpu2", rt::kSoundAsync));
  CHECK_NO_RAISE(host.PlaySound(":Crystal103_FH3", rt::kSoundAsync));  // cuts the first one short
  CHECK_RAISES(host.PlaySound(":nosuch", rt::kSoundAsync), rt::kErrFileNotFound);
  // A null name stops the sound still playing asynchronously, so it does not run on into the next
  // test.
  PlaySoundA(nullptr, nullptr, 0);
}
