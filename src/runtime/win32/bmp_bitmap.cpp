/*
 * Checks the headers of a BMP image held in memory, makes a DIB section of the same format and
 * copies the pixel rows into it; the caller owns the returned bitmap.
 */
#include "runtime/win32/bmp_bitmap.h"

#include <cstring>

namespace win32host {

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
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 = 3
  // words, so 12 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  const std::size_t rows = static_cast<std::size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  // The offset is tested first, so the subtraction after it cannot wrap below zero.
  if (bitsOffset > file.size || stride * rows > file.size - bitsOffset) return nullptr;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return nullptr;
  std::memcpy(bits, file.data + bitsOffset, stride * rows);
  return bitmap;
}

}  // namespace win32host
