/*
 * Keeps a fixed table of channel slots, each with a shared file node and a position of its own.
 * Open fills a slot once CheckFree has passed it, Get and Reading guard the calls that use it, and
 * Close puts a fresh Channel in its place, which lets go of the file. Two channels on one node
 * share its bytes but not their positions.
 */
#include "runtime/testhost/channels.h"

#include <algorithm>

#include "runtime/testhost/error_text.h"

namespace testhost {

void ChannelTable::CheckFree(int channel) const {
  if (channel < kFirst || channel > kLast || channels_[channel].open) Raise(rt::kErrBadChannel);
}

void ChannelTable::Open(int channel, const std::string& path, NodeRef file, rt::OpenMode mode) {
  CheckFree(channel);
  Channel& c = channels_[channel];
  c.open = true;
  c.mode = mode;
  c.file = std::move(file);
  c.pos = 0;
  c.path = path;
  // The node itself is emptied, so another channel open on the same file sees no bytes from here
  // on.
  if (mode == rt::OpenMode::Output) c.file->bytes.clear();
}

ChannelTable::Channel& ChannelTable::Get(int channel) {
  if (channel < kFirst || channel > kLast || !channels_[channel].open) Raise(rt::kErrBadChannel);
  return channels_[channel];
}

ChannelTable::Channel& ChannelTable::Reading(int channel) {
  Channel& c = Get(channel);
  if (c.mode != rt::OpenMode::Input) Raise(rt::kErrWrongMode);
  return c;
}

void ChannelTable::Close(int channel) {
  if (channel < kFirst || channel > kLast) Raise(rt::kErrBadChannel);
  channels_[channel] = Channel();
}

void ChannelTable::CloseAll() {
  for (Channel& c : channels_) c = Channel();
}

std::string ChannelTable::LineInput(int channel) {
  Channel& c = Reading(channel);
  const std::string& bytes = c.file->bytes;
  if (c.pos >= bytes.size()) Raise(rt::kErrHandleEof);
  std::size_t end = bytes.find_first_of("\r\n", c.pos);
  if (end == std::string::npos) end = bytes.size();
  std::string line = bytes.substr(c.pos, end - c.pos);
  c.pos = end;
  if (c.pos < bytes.size()) {
    // CR, LF and CR LF each end one line. With "a\r\nb" the first call returns "a" and moves from
    // 1 past both characters to 3. A last line without an ending is returned as it is.
    const bool cr = bytes[c.pos] == '\r';
    ++c.pos;
    if (cr && c.pos < bytes.size() && bytes[c.pos] == '\n') ++c.pos;
  }
  return line;
}

std::int32_t ChannelTable::ReadInt32(int channel) {
  Channel& c = Reading(channel);
  const std::string& bytes = c.file->bytes;
  // Seek may have put the position past the end, so that is tested first; otherwise the unsigned
  // subtraction would wrap to a huge count.
  if (c.pos >= bytes.size() || bytes.size() - c.pos < 4) Raise(rt::kErrHandleEof);
  std::uint32_t v = 0;
  // The lowest byte comes first in the file: 01 02 00 00 gives 513. The cast keeps bytes from 0x80
  // up from being sign-extended into the higher ones.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[c.pos + i]);
  c.pos += 4;
  return static_cast<std::int32_t>(v);
}

bool ChannelTable::Eof(int channel) {
  Channel& c = Get(channel);
  return c.pos >= c.file->bytes.size();
}

void ChannelTable::Seek(int channel, std::int64_t offset) {
  Channel& c = Get(channel);
  if (offset < 0) Raise(rt::kErrInvalidParameter);
  c.pos = static_cast<std::size_t>(offset);
}

void ChannelTable::Write(int channel, const std::string& text) {
  Channel& c = Get(channel);
  if (c.mode != rt::OpenMode::Output) Raise(rt::kErrWrongMode);
  std::string& bytes = c.file->bytes;
  // A position past the end is first filled up with zero bytes. With 3 bytes, position 5 and "ab",
  // the file grows to 5 and then to 7; inside the file the text overwrites, so "XY" at 1 turns
  // "abcd" into "aXYd".
  if (bytes.size() < c.pos) bytes.resize(c.pos, '\0');
  bytes.replace(c.pos, std::min(text.size(), bytes.size() - c.pos), text);
  c.pos += text.size();
}

std::string ChannelTable::PathOf(int channel) const {
  if (channel < kFirst || channel > kLast || !channels_[channel].open) return "";
  return channels_[channel].path;
}

int ChannelTable::OpenCount() const {
  int n = 0;
  for (const Channel& c : channels_) n += c.open ? 1 : 0;
  return n;
}

}  // namespace testhost
