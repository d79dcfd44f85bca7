// Numbered file channels over the in-memory files: what is printed lands in
// the file at once, and a file read sees its bytes as they are at each call.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/runtime.h"
#include "runtime/testhost/memory_fs.h"

namespace testhost {

class ChannelTable {
 public:
  static constexpr int kFirst = 1;
  static constexpr int kLast = 255;

  void CheckFree(int channel) const;  // raises unless 1..255 and not open
  // file: the entry to read or write; an output file is emptied here.
  void Open(int channel, const std::string& path, NodeRef file, rt::OpenMode mode);
  void Close(int channel);  // one that is not open: nothing to do
  void CloseAll();

  std::string LineInput(int channel);
  std::int32_t ReadInt32(int channel);
  bool Eof(int channel);
  void Seek(int channel, std::int64_t offset);
  void Write(int channel, const std::string& text);

  std::string PathOf(int channel) const;  // "" when not open
  int OpenCount() const;

 private:
  struct Channel {
    bool open = false;
    rt::OpenMode mode = rt::OpenMode::Input;
    NodeRef file;
    std::size_t pos = 0;
    std::string path;
  };
  Channel& Get(int channel);
  Channel& Reading(int channel);

  std::array<Channel, kLast + 1> channels_;
};

}  // namespace testhost
