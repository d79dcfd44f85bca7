// Runs every registered test; a child mode serves the process tests.
#include "runtime/win32/windows_api.h"

#include <cstdio>
#include <exception>

#include "check.h"
#include "child_process.h"

namespace check {

namespace {
int passed = 0;
int failed = 0;
const char* current = "";
std::string context;
}  // namespace

// The list is built on the first call, so code that runs during static initialisation in another
// source file can already use it.
std::vector<Test>& Tests() {
  static std::vector<Test> tests;
  return tests;
}

void SetContext(const std::string& c) { context = c; }

void Report(bool ok, const char* file, int line, const std::string& what) {
  if (ok) {
    ++passed;
    return;
  }
  ++failed;
  std::printf("FAIL %s (%s:%d)%s%s: %s\n", current, file, line, context.empty() ? "" : " ", context.c_str(),
              what.c_str());
  // Flushed at once so that the line survives if the test then crashes the process.
  std::fflush(stdout);
}

std::string Show(const char* s) { return Show(std::string(s)); }

std::string Show(const std::string& s) {
  std::string out = "\"";
  // Taken as unsigned so that byte 0xEB prints as \xEB; a negative char would widen to FFFFFFEB.
  // Quotes and backslashes go through unescaped.
  for (unsigned char c : s) {
    if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof(hex), "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace check

int main(int argc, char** argv) {
  if (argc > 1) return RunChild(argc, argv);
  if (GetACP() != 1252) std::printf("note: the ANSI code page is %u, not 1252\n", GetACP());
  // With any argument-free run, W32HOST_VERBOSE=1 names each test as it goes.
  const bool verbose = GetEnvironmentVariableA("W32HOST_VERBOSE", nullptr, 0) > 0;
  for (const check::Test& t : check::Tests()) {
    check::current = t.name;
    // A context set by the previous test must not label this one's failures.
    check::context.clear();
    if (verbose) std::printf("%lu %s\n", GetTickCount(), t.name);
    std::fflush(stdout);
    try {
      // An exception ends this test alone and counts as one failure; the loop goes on with the
      // next.
      t.run();
    } catch (const rt::Error& e) {
      check::Report(false, __FILE__, __LINE__, "unexpected error " + std::to_string(e.number()) + ": " + e.text());
    } catch (const std::exception& e) {
      // The place printed is this handler, not where the exception was thrown; the test's name is
      // the real lead.
      check::Report(false, __FILE__, __LINE__, std::string("unexpected exception: ") + e.what());
    }
  }
  std::printf("%d passed, %d failed\n", check::passed, check::failed);
  return check::failed == 0 ? 0 : 1;
}
