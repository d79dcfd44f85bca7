// Files on numbered channels 1 to 255: input (a file, or an embedded file
// read from memory) and output (written straight through, with no buffer
// of our own, so the log survives a crash or a kill of the program).
#pragma once

#include "runtime/win32/windows_api.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace win32host {

class FileChannels {
 public:
  FileChannels();
  ~FileChannels();
  FileChannels(const FileChannels&) = delete;
  FileChannels& operator=(const FileChannels&) = delete;

  void Open(int channel, const std::string& path, rt::OpenMode mode);
  void Close(int channel);  // a channel that is not open is left alone
  void CloseAll();

  std::string LineInput(int channel);
  std::int32_t ReadInt32(int channel);
  bool Eof(int channel);
  void Seek(int channel, std::int64_t offset);
  void Write(int channel, const std::string& bytes);

 private:
  struct Channel;
  Channel& Use(int channel);
  Channel& UseForInput(int channel);
  // The byte at the read position, refilling the buffer; false at the end.
  bool PeekByte(Channel& c, std::uint8_t* byte);

  std::array<std::unique_ptr<Channel>, 256> channels_;
};

}  // namespace win32host
