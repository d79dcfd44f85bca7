// The embedded files: reached by their colon names from the program file's
// resources, whole.
#include <cstring>
#include <string>

#include "assets/embedded_files.h"
#include "check.h"
#include "runtime/win32/resources.h"
#include "runtime/win32/system.h"
#include "runtime/win32/win_host.h"

using namespace std::string_literals;

// Checks each file twice: as bytes in memory, then through a channel, where only the position of
// the end is tested.
TEST(EveryEmbeddedFileOpensWhole) {
  struct Case {
    const char* name;
    std::size_t size;
    // An empty text makes the comparison below zero bytes long, so it accepts any content.
    std::string magic;  // the format's first bytes
  };
  const Case cases[] = {
      {":binpics", 93152, ""},
      {":icons", 48702, "\0\0\1\0"s},
      {":thrmlpu2", 96844, "RIFF"},
      {":Crystal103_FH3", 1087532, "RIFF"},
      {":NAMES_Orvel", 44 + 61334, "RIFF"},
      {":NAMES_Tamsel", 44 + 61058, "RIFF"},
      {":NAMES_Hadrel", 44 + 62470, "RIFF"},
      {":NAMES_Wembrick", 44 + 63138, "RIFF"},
      {":NAMES_Zubbazog", 44 + 73514, "RIFF"},
      {":NAMES_Tobran", 44 + 59202, "RIFF"},
      {":NAMES_Varsk", 44 + 74868, "RIFF"},
      {":NAMES_Fennard", 44 + 74868, "RIFF"},
      {":NAMES_Brixander", 44 + 82108, "RIFF"},
      {":NAMES_Odrim", 44 + 73552, "RIFF"},
      {":NAMES_Jaskel", 44 + 79474, "RIFF"},
      {":NAMES_Aveq", 44 + 70920, "RIFF"},
      {":NAMES_Ruko", 44 + 76184, "RIFF"},
      {":NAMES_Oxa", 44 + 72236, "RIFF"},
      {":{frm1", 358, "form frm1"},
      {":{1}", 27982, "BM"},
  };
  // Fails when a file is embedded without a row here, or a row outlives its file.
  CHECK_EQ(sizeof(cases) / sizeof(cases[0]), assets::kEmbeddedFileCount);
  win32host::WinHost host;
  for (const Case& c : cases) {
    check::SetContext(c.name);
    CHECK(assets::FindEmbeddedFile(c.name) != nullptr);
    const win32host::Bytes bytes = win32host::EmbeddedBytes(c.name);
    CHECK_EQ(bytes.size, c.size);
    // The size is compared first, so memcmp never reads past the end of a file shorter than its
    // magic.
    CHECK(bytes.size >= c.magic.size() && std::memcmp(bytes.data, c.magic.data(), c.magic.size()) == 0);
    // Through a channel: the end lies exactly at the size.
    host.Open(9, c.name, rt::OpenMode::Input);
    CHECK(!host.Eof(9));
    // One byte before the end is not yet the end. For the 358 bytes of ":{frm1" the channel must
    // say no at 357 and yes at 358.
    host.Seek(9, static_cast<std::int64_t>(c.size) - 1);
    CHECK(!host.Eof(9));
    host.Seek(9, static_cast<std::int64_t>(c.size));
    CHECK(host.Eof(9));
    host.Close(9);
  }
  check::SetContext("");
  // Names must match exactly: neither a trailing blank nor a missing colon is forgiven.
  CHECK_RAISES(win32host::EmbeddedBytes(":binpics "), rt::kErrFileNotFound);
  CHECK_RAISES(win32host::EmbeddedBytes("binpics"), rt::kErrFileNotFound);
}

// Reads the file through to its end as 32-bit values: 93152 bytes / 4 = 23288 values with no rest.
// A rest of one to three bytes would make the last ReadInt32 raise.
TEST(PicturesReadAsValuesToTheLastOne) {
  win32host::WinHost host;
  host.Open(2, ":binpics", rt::OpenMode::Input);
  const win32host::Bytes bytes = win32host::EmbeddedBytes(":binpics");
  int count = 0;
  bool same = true;
  while (!host.Eof(2)) {
    const std::int32_t v = host.ReadInt32(2);
    std::int32_t expected;
    // Copied rather than read through a cast pointer, because the bytes need not be aligned for a
    // 32-bit value.
    std::memcpy(&expected, bytes.data + 4 * count, 4);
    // Gathered in one flag, so the loop counts as one check instead of 23288.
    same = same && v == expected;
    ++count;
  }
  CHECK_EQ(count, 23288);
  CHECK(same);
  CHECK_RAISES(host.ReadInt32(2), rt::kErrHandleEof);
  host.Close(2);
}

TEST(ProgramFacts) {
  win32host::WinHost host;
  const std::string folder = host.ProgramFolder();
  CHECK(!folder.empty() && folder.back() != '\\');
  // Ties the three together: the folder has no trailing backslash and the name no extension, so
  // joining them must give the full path.
  CHECK_EQ(folder + "\\" + host.ProgramName() + ".exe", win32host::ProgramPath());
  CHECK_EQ(host.ProgramName(), "win32host_tests"s);
  CHECK_EQ(host.ProgramTitle(), host.ProgramName());
  CHECK_EQ(host.ProductName(), "Glimmerfen"s);
}

// Of 20000 evenly spread draws about 312 fall in each stretch of 10 out of 640, so missing the
// lowest or the highest stretch by chance is practically impossible.
TEST(RandomStaysBelowItsBound) {
  win32host::WinHost host;
  // Both start outside the range, so the first draw replaces them.
  double low = 1e9, high = -1;
  for (int i = 0; i < 20000; ++i) {
    const double r = host.Random(640);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  CHECK(low >= 0 && low < 10);
  CHECK(high < 640 && high > 630);
}
