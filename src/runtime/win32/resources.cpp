// The program file's own resources: the embedded files' bytes, and the
// bitmaps, icons and sounds made from them.
#include "runtime/win32/resources.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "assets/embedded_files.h"
#include "runtime/win32/win_error.h"

namespace win32host {

Bytes EmbeddedBytes(const std::string& name) {
  const assets::EmbeddedFile* file = assets::FindEmbeddedFile(name);
  if (file == nullptr) Raise(rt::kErrFileNotFound);
  HRSRC found = FindResourceA(nullptr, file->resource, MAKEINTRESOURCEA(10));  // RCDATA
  if (found == nullptr) RaiseLastError();
  HGLOBAL loaded = LoadResource(nullptr, found);
  if (loaded == nullptr) RaiseLastError();
  Bytes bytes;
  bytes.data = static_cast<const std::uint8_t*>(LockResource(loaded));
  bytes.size = SizeofResource(nullptr, found);
  if (bytes.data == nullptr) RaiseLastError();
  return bytes;
}

HBITMAP BitmapFromBmp(const Bytes& file) {
  constexpr std::size_t kFileHeader = 14;
  if (file.data == nullptr || file.size < kFileHeader + sizeof(BITMAPINFOHEADER) || file.data[0] != 'B' ||
      file.data[1] != 'M')
    return nullptr;
  std::uint32_t bitsOffset;
  std::memcpy(&bitsOffset, file.data + 10, 4);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(file.data + kFileHeader);
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biCompression != BI_RGB)
    return nullptr;
  const std::size_t stride = ((static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  const std::size_t rows = static_cast<std::size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  if (bitsOffset > file.size || stride * rows > file.size - bitsOffset) return nullptr;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return nullptr;
  std::memcpy(bits, file.data + bitsOffset, stride * rows);
  return bitmap;
}

namespace {

constexpr std::size_t kHeader = 6, kEntry = 16;

unsigned Word(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Dword(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Entry {
  int width, height, bits;
  std::uint32_t size, offset;
};

bool ReadEntry(const Bytes& file, int index, Entry* e) {
  const std::uint8_t* p = file.data + kHeader + kEntry * static_cast<std::size_t>(index);
  e->width = p[0] == 0 ? 256 : p[0];
  e->height = p[1] == 0 ? 256 : p[1];
  e->bits = static_cast<int>(Word(p + 6));
  e->size = Dword(p + 8);
  e->offset = Dword(p + 12);
  return e->offset <= file.size && e->size <= file.size - e->offset && e->size > 0;
}

}  // namespace

int ChooseIconImage(const Bytes& file, int width, int height) {
  if (file.data == nullptr || file.size < kHeader || Word(file.data) != 0 || Word(file.data + 2) != 1) return -1;
  const int count = static_cast<int>(Word(file.data + 4));
  if (file.size < kHeader + kEntry * static_cast<std::size_t>(count)) return -1;
  int best = -1;
  long bestScore = 0;
  for (int i = 0; i < count; ++i) {
    Entry e;
    if (!ReadEntry(file, i, &e)) continue;
    // Nearness of size first (a larger image shrinks better than a smaller
    // one grows), then colour depth.
    const long dw = e.width - width, dh = e.height - height;
    const long distance = std::labs(dw) + std::labs(dh);
    const long larger = (dw < 0 || dh < 0) ? 1 : 0;
    const long score = (distance * 2 + larger) * 1000 - e.bits;
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

rt::IconRef LoadIconPicture(const std::string& name, int width, int height) {
  const Bytes file = EmbeddedBytes(name);
  const int index = ChooseIconImage(file, width, height);
  Entry e;
  if (index < 0 || !ReadEntry(file, index, &e)) Raise(ERROR_INVALID_DATA);
  HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(file.data + e.offset), e.size, TRUE, 0x00030000, width,
                                        height, LR_DEFAULTCOLOR);
  if (icon == nullptr) RaiseLastError();
  return std::make_shared<Win32Icon>(icon, width, height);
}

void PlayEmbeddedSound(const std::string& name, bool async) {
  // The resource stays mapped for the whole run, so the asynchronous
  // playback may go on reading it.
  const Bytes bytes = EmbeddedBytes(name);
  PlaySoundA(reinterpret_cast<LPCSTR>(bytes.data), nullptr,
             SND_MEMORY | (async ? SND_ASYNC : SND_SYNC) | SND_NODEFAULT);
}

}  // namespace win32host
