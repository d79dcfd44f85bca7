// What the host takes from the program file's own resources: the embedded
// files' bytes, and the bitmaps, icons and sounds made from them.
#pragma once

#include "runtime/win32/windows_api.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/runtime.h"

namespace win32host {

// The embedded files' bytes, straight from the program file's RCDATA
// resources (mapped for the whole run, so pointers stay valid).
struct Bytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// The bytes of a colon name; raises "file not found" for an unknown name.
Bytes EmbeddedBytes(const std::string& name);

// A bitmap for a picture control from the bytes of a BMP file; nullptr when
// the bytes are no BMP file Windows can take.
HBITMAP BitmapFromBmp(const Bytes& file);

// Icons from an embedded icon file (the ICO file format).
class Win32Icon : public rt::IconPicture {
 public:
  Win32Icon(HICON icon, int width, int height) : icon_(icon), width_(width), height_(height) {}
  ~Win32Icon() override { DestroyIcon(icon_); }
  Win32Icon(const Win32Icon&) = delete;
  Win32Icon& operator=(const Win32Icon&) = delete;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  HICON handle() const { return icon_; }

 private:
  HICON icon_;
  int width_, height_;
};

// The index in the icon file's directory of the image that suits the size
// best: the exact size at the most colours, else the nearest size (larger
// before smaller); -1 when the file holds no usable image.
int ChooseIconImage(const Bytes& file, int width, int height);

rt::IconRef LoadIconPicture(const std::string& name, int width, int height);

// Playing an embedded WAV, without waiting or to its end. Raises for an
// unknown name; a failure to play (no sound device) is swallowed: nothing in
// the program depends on hearing it.
void PlayEmbeddedSound(const std::string& name, bool async);

}  // namespace win32host
