// Icons from an embedded icon file (the ICO file format).
#pragma once

#include "runtime/win32/windows_api.h"

#include <string>

#include "runtime/runtime.h"
#include "runtime/win32/embedded_data.h"

namespace win32host {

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

}  // namespace win32host
