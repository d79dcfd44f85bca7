#include "runtime/win32/sound.h"

#include "runtime/win32/windows_api.h"

#include "runtime/win32/embedded_data.h"

namespace win32host {

void PlayEmbeddedSound(const std::string& name, bool async) {
  // The resource stays mapped for the whole run, so the asynchronous
  // playback may go on reading it.
  const Bytes bytes = EmbeddedBytes(name);
  PlaySoundA(reinterpret_cast<LPCSTR>(bytes.data), nullptr,
             SND_MEMORY | (async ? SND_ASYNC : SND_SYNC) | SND_NODEFAULT);
}

}  // namespace win32host
