/*
 * Looks up an embedded file by name and returns a view of its resource bytes; each step that fails
 * raises, so a returned view has a non-null pointer.
 */
#include "runtime/win32/embedded_data.h"

#include "runtime/win32/windows_api.h"

#include "assets/embedded_files.h"
#include "runtime/runtime.h"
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
  // This is a pointer into the loaded resource, not a copy, so the receiver has nothing to free.
  bytes.data = static_cast<const std::uint8_t*>(LockResource(loaded));
  bytes.size = SizeofResource(nullptr, found);
  if (bytes.data == nullptr) RaiseLastError();
  return bytes;
}

}  // namespace win32host
