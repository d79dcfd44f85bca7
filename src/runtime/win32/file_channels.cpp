/*
 * Each channel number indexes a slot that owns one open file or embedded file. Input goes through
 * PeekByte, which serves bytes from a window in memory and refills it at the channel's own
 * position; LineInput and ReadInt32 advance that position themselves. Output has no window: Write
 * goes to the handle at the system's file pointer, which Seek moves. Failures leave through Raise
 * or RaiseLastError.
 */
#include "runtime/win32/file_channels.h"

#include "assets/embedded_files.h"
#include "runtime/win32/files.h"
#include "runtime/win32/resources.h"
#include "runtime/win32/win_error.h"

namespace win32host {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;

[[noreturn]] void BadChannel() { Raise(rt::kErrBadChannel); }
[[noreturn]] void PastEnd() { Raise(rt::kErrHandleEof); }
[[noreturn]] void WrongMode() { Raise(rt::kErrWrongMode); }
}  // namespace

// Owns the handle, so resetting the slot closes the file. For an embedded file, window points at
// bytes the channel does not own.
struct FileChannels::Channel {
  rt::OpenMode mode = rt::OpenMode::Input;
  HANDLE file = INVALID_HANDLE_VALUE;  // none for an embedded file
  // Input: a window of the file [start, start + size) in `buffer`, or the
  // whole embedded file.
  std::vector<std::uint8_t> buffer;
  const std::uint8_t* window = nullptr;
  std::int64_t windowStart = 0;
  std::size_t windowSize = 0;
  // The next byte to read, for input only; it may lie outside the window or past the end of the
  // file.
  std::int64_t position = 0;

  ~Channel() {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  }
};

FileChannels::FileChannels() = default;
FileChannels::~FileChannels() { CloseAll(); }

void FileChannels::Open(int channel, const std::string& path, rt::OpenMode mode) {
  // The range test comes first so that the slot is never indexed out of bounds. Slot 0 exists but
  // is refused, and a channel already open must be closed before it is opened again.
  if (channel < 1 || channel > 255 || channels_[channel]) BadChannel();
  auto c = std::make_unique<Channel>();
  c->mode = mode;
  if (assets::IsEmbeddedName(path)) {
    if (mode != rt::OpenMode::Input) Raise(rt::kErrAccessDenied);
    const Bytes bytes = EmbeddedBytes(path);
    c->window = bytes.data;
    c->windowSize = bytes.size;
  } else {
    CheckPath(path);
    // Input needs an existing file and lets others go on writing to it; output creates the file or
    // empties an existing one, and others may only read it meanwhile.
    if (mode == rt::OpenMode::Input)
      c->file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    else
      c->file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
    if (c->file == INVALID_HANDLE_VALUE) RaiseLastError();
  }
  // The slot is filled last, so an Open that fails leaves the channel free.
  channels_[channel] = std::move(c);
}

void FileChannels::Close(int channel) {
  if (channel < 1 || channel > 255) BadChannel();
  channels_[channel].reset();  // not open: nothing to do
}

void FileChannels::CloseAll() {
  for (auto& c : channels_) c.reset();
}

FileChannels::Channel& FileChannels::Use(int channel) {
  if (channel < 1 || channel > 255 || !channels_[channel]) BadChannel();
  return *channels_[channel];
}

FileChannels::Channel& FileChannels::UseForInput(int channel) {
  Channel& c = Use(channel);
  if (c.mode != rt::OpenMode::Input) WrongMode();
  return c;
}

// Does not advance the position. A refill starts exactly there: after a full first window [0,
// 65536), the next begins at 65536. A Seek therefore needs no change to the window.
bool FileChannels::PeekByte(Channel& c, std::uint8_t* byte) {
  if (c.position >= c.windowStart && c.position < c.windowStart + static_cast<std::int64_t>(c.windowSize)) {
    *byte = c.window[c.position - c.windowStart];
    return true;
  }
  if (c.file == INVALID_HANDLE_VALUE) return false;  // past the end of an embedded file
  c.buffer.resize(kBufferSize);
  LARGE_INTEGER to;
  to.QuadPart = c.position;
  if (!SetFilePointerEx(c.file, to, nullptr, FILE_BEGIN)) RaiseLastError();
  DWORD got = 0;
  if (!ReadFile(c.file, c.buffer.data(), static_cast<DWORD>(c.buffer.size()), &got, nullptr)) RaiseLastError();
  c.window = c.buffer.data();
  c.windowStart = c.position;
  c.windowSize = got;
  // The window is now empty, so the next call reads the file again and finds bytes appended since.
  if (got == 0) return false;
  *byte = c.window[0];
  return true;
}

std::string FileChannels::LineInput(int channel) {
  Channel& c = UseForInput(channel);
  std::uint8_t b = 0;
  // Only a read that starts at the end raises. An empty line gives "", and a last line without a
  // line end is returned as it is.
  if (!PeekByte(c, &b)) PastEnd();
  std::string line;
  while (PeekByte(c, &b)) {
    ++c.position;
    if (b == '\n') break;
    if (b == '\r') {
      // CR LF counts as one line end, and a lone CR or LF also ends the line: "a\r\nb" gives "a"
      // and leaves the position at 3, on the "b".
      if (PeekByte(c, &b) && b == '\n') ++c.position;
      break;
    }
    line += static_cast<char>(b);
  }
  return line;
}

// Reads four bytes, lowest first: 01 02 00 00 gives 513, and FF FF FF FF gives -1.
std::int32_t FileChannels::ReadInt32(int channel) {
  Channel& c = UseForInput(channel);
  std::uint32_t value = 0;
  const std::int64_t start = c.position;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t b = 0;
    if (!PeekByte(c, &b)) {
      // A number cut short consumes nothing; the position goes back to where it began.
      c.position = start;
      PastEnd();
    }
    value |= static_cast<std::uint32_t>(b) << (8 * i);
    ++c.position;
  }
  return static_cast<std::int32_t>(value);
}

bool FileChannels::Eof(int channel) {
  Channel& c = Use(channel);
  if (c.mode != rt::OpenMode::Input) return true;
  // An embedded file's window is the whole file, and stays.
  if (c.file == INVALID_HANDLE_VALUE) return c.position >= static_cast<std::int64_t>(c.windowSize);
  // Asks for the size as it is now, not as it was at Open, so a file that grows stops being at its
  // end.
  LARGE_INTEGER size;
  if (!GetFileSizeEx(c.file, &size)) RaiseLastError();
  return c.position >= size.QuadPart;
}

void FileChannels::Seek(int channel, std::int64_t offset) {
  Channel& c = Use(channel);
  if (offset < 0) Raise(rt::kErrInvalidParameter);
  // For input any offset from 0 up is accepted, even past the end; a later read there raises
  // unless the file has grown.
  if (c.mode == rt::OpenMode::Input) {
    c.position = offset;
    return;
  }
  LARGE_INTEGER to;
  to.QuadPart = offset;
  if (!SetFilePointerEx(c.file, to, nullptr, FILE_BEGIN)) RaiseLastError();
}

void FileChannels::Write(int channel, const std::string& bytes) {
  Channel& c = Use(channel);
  if (c.mode != rt::OpenMode::Output) WrongMode();
  if (!WriteAll(c.file, bytes.data(), bytes.size())) RaiseLastError();
}

}  // namespace win32host
