// Files on numbered channels, against files of a temporary folder.
#include <string>
#include <vector>

#include "check.h"
#include "runtime/win32/win_host.h"
#include "temp_folder.h"

namespace {

using namespace std::string_literals;

// Works on channel 5 and leaves it open, so the caller has to close it before calling this again
// on the same host, because opening a channel in use raises kErrBadChannel. Eof is asked before
// each read, so an empty file gives an empty list instead of an end-of-file error.
std::vector<std::string> ReadAllLines(win32host::WinHost& host, const std::string& path) {
  std::vector<std::string> lines;
  host.Open(5, path, rt::OpenMode::Input);
  while (!host.Eof(5)) lines.push_back(host.LineInput(5));
  return lines;  // channel 5 left open for the caller's last read
}

}  // namespace

TEST(LineInputSplitsAtEveryKindOfLineEnd) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF", "abc\r\ndef\r\n", {"abc", "def"}},  {"LF, last line unended", "abc\ndef", {"abc", "def"}},
      {"lone CR", "a\rb\r\nc\n", {"a", "b", "c"}},  {"empty lines", "\r\n\r\n", {"", ""}},
      {"LF then CR is two ends", "\n\r", {"", ""}}, {"NUL bytes inside", "x\0y\0\r\nz"s, {"x\0y\0"s, "z"}},
      {"8-bit bytes", "Zo\xEB\r\n", {"Zo\xEB"}},    {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    check::SetContext(c.what);
    TempFolder temp;
    temp.Write("f.txt", c.bytes);
    win32host::WinHost host;
    CHECK_EQ(ReadAllLines(host, temp / "f.txt"), c.lines);
    CHECK_RAISES(host.LineInput(5), rt::kErrHandleEof);
    host.Close(5);
  }
  check::SetContext("");
}

TEST(PrintedLinesReadBackWhole) {
  TempFolder temp;
  win32host::WinHost host;
  host.Open(1, temp / "log", rt::OpenMode::Output);
  host.Print(1, "Opened:");
  // The zone comes out as one tab, and Print adds no line end, so these three calls build a single
  // line of the file.
  host.PrintZone(1);
  host.PrintLine(1, "C:\\a\0b"s);
  host.PrintLine(1, "");
  host.PrintLine(1, "Closed");
  // Written through at once: another reader sees it while the file is open.
  CHECK_EQ(ReadWholeFile(temp / "log"), "Opened:\tC:\\a\0b\r\n\r\nClosed\r\n"s);
  host.Close(1);
  CHECK_EQ(ReadAllLines(host, temp / "log"), (std::vector<std::string>{"Opened:\tC:\\a\0b"s, "", "Closed"}));
}

TEST(OutputRewritesTheFile) {
  TempFolder temp;
  // Longer than the text that replaces it, so old bytes would still show after "new" if opening
  // for output did not cut the file.
  temp.Write("config", "a much longer first content\r\n");
  win32host::WinHost host;
  host.Open(10, temp / "config", rt::OpenMode::Output);
  host.PrintLine(10, "new");
  host.Close(10);
  CHECK_EQ(temp.Read("config"), "new\r\n"s);
}

TEST(SeekAndReadAtAnOffset) {
  TempFolder temp;
  std::string bytes;
  for (int i = 0; i < 16; ++i) bytes += static_cast<char>(0xF0 + i);
  temp.Write("bin", bytes);
  win32host::WinHost host;
  host.Open(10, temp / "bin", rt::OpenMode::Input);
  host.Seek(10, 5);
  // Bytes 5 to 8 are F5 F6 F7 F8 and the first one is the lowest, which gives 0xF8F7F6F5. The top
  // bit is set, so the value is negative as a 32-bit integer, hence the cast.
  CHECK_EQ(host.ReadInt32(10), static_cast<std::int32_t>(0xF8F7F6F5u));
  host.Seek(10, 0);
  CHECK_EQ(host.ReadInt32(10), static_cast<std::int32_t>(0xF3F2F1F0u));
  // Two bytes left: no value, and the two bytes are still there to read.
  host.Seek(10, 14);
  CHECK_RAISES(host.ReadInt32(10), rt::kErrHandleEof);
  CHECK_EQ(host.LineInput(10), "\xFE\xFF"s);
  CHECK(host.Eof(10));
  host.Seek(10, 100);  // beyond the end: at the end
  CHECK(host.Eof(10));
  CHECK_RAISES(host.LineInput(10), rt::kErrHandleEof);
  CHECK_RAISES(host.Seek(10, -1), rt::kErrInvalidParameter);
  host.Close(10);
}

TEST(VeryLongLinesAcrossTheReadBuffer) {
  TempFolder temp;
  const std::string longLine(150000, 'x');
  temp.Write("long", longLine + "\r\nend");
  win32host::WinHost host;
  host.Open(2, temp / "long", rt::OpenMode::Input);
  CHECK_EQ(host.LineInput(2).size(), longLine.size());
  CHECK_EQ(host.LineInput(2), "end"s);
  // Of the 150000 bytes of x, 80000 remain from here, and the read must return just those, not the
  // whole line.
  host.Seek(2, 70000);  // past the first buffer's worth
  CHECK_EQ(host.LineInput(2).size(), longLine.size() - 70000);
  // A CR LF split by the buffer's edge is still one line end.
  host.Close(2);
  // With 65535 bytes of y the CR sits at offset 65535 and the LF at 65536, on either side of the
  // 64 KB mark. Taken as two line ends, they would put an empty line before "z".
  const std::string edge = std::string(65535, 'y') + "\r\n" + "z";
  temp.Write("edge", edge);
  CHECK_EQ(ReadAllLines(host, temp / "edge"), (std::vector<std::string>{std::string(65535, 'y'), "z"}));
  host.Close(5);
}

// What a misused channel raises is in the shared rule table (host_rules_test.cpp).
