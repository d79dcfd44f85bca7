// A bitmap for a picture control from the bytes of a BMP file.
#pragma once

#include "runtime/win32/windows_api.h"

#include "runtime/win32/embedded_data.h"

namespace win32host {

// nullptr when the bytes are no BMP file Windows can take.
HBITMAP BitmapFromBmp(const Bytes& file);

}  // namespace win32host
