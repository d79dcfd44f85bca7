// Injected failures: each operation kind fails exactly the calls it names,
// before the call has done anything, with the number and the system's text.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "program/main.h"
#include "runtime/testhost/test_host.h"

namespace {

using testhost::Op;
using testhost::TestHost;

// A host on which every call below succeeds when nothing is injected.
class Ready {
 public:
  // Prepares something for each call to work on. old.plr, the folder gone, config.new and
  // spare.txt are separate entries, since the calls that rename, delete or replace use them up.
  // Three channels stay open: 3 for reading and seeking, 4 to be closed, 5 to be written.
  Ready() {
    host.OverrideEmbeddedFile(":NAMES_Aveq", "RIFF");
    host.AddFile("D:\\Games\\JK\\JK.EXE", "MZ");
    // The first line is what the Read call compares with.
    host.AddFile("C:\\Data\\read.txt", "line\r\n1234");
    host.AddFile("C:\\Data\\old.plr", "old");
    host.AddFolder("C:\\Data\\gone");
    host.AddFile("C:\\Data\\config.new", "new");
    host.AddFile("C:\\Data\\spare.txt", "spare");
    host.Open(3, "C:\\Data\\read.txt", rt::OpenMode::Input);
    host.Open(4, "C:\\Data\\closing.txt", rt::OpenMode::Output);
    host.Open(5, "C:\\Data\\written.txt", rt::OpenMode::Output);
    ui = glimmerfen::BindMainWindow(host.CreateForm("frm1", {}));
    process = host.StartProcess("\"D:\\Games\\JK\\JK.EXE\" -windowgui", "D:\\Games\\JK\\").process;
  }
  // Declared before ui, so it is constructed first and destroyed last; the window's controls come
  // from it.
  TestHost host;
  glimmerfen::MainWindow ui;
  // The handle used by GetExitCode and finally closed by CloseHandle.
  rt::Handle process = 0;
};

// Pairs a kind of operation with a call that triggers it. The call returns true on success; most
// kinds report a failure by throwing rt::Error, and the comma expressions give true once a call
// without a useful result has returned.
struct Call {
  const char* name;
  Op op;
  std::function<bool(Ready&)> call;  // false: failed the way a kernel function fails
};

// One call of every kind, in an order in which each can succeed.
const std::vector<Call>& Calls() {
  // A function-local static is built on first use, so the suite's instantiation can ask for its
  // size during static initialization without depending on the order of globals. The order of the
  // rows matters: Dir and Attributes need old.plr before Rename takes it away, ControlCall needs
  // the window that CreateForm closes, and CloseHandle comes last because GetExitCode needs the
  // open handle.
  static const std::vector<Call> calls = {
      {"Open", Op::Open, [](Ready& r) { return r.host.Open(6, "C:\\Data\\read.txt", rt::OpenMode::Input), true; }},
      {"Read", Op::Read, [](Ready& r) { return r.host.LineInput(3) == "line"; }},
      {"Write", Op::Write, [](Ready& r) { return r.host.PrintLine(5, "x"), true; }},
      {"Close", Op::Close, [](Ready& r) { return r.host.Close(4), true; }},
      {"Seek", Op::Seek, [](Ready& r) { return r.host.Seek(3, 0), true; }},
      {"Dir", Op::Dir, [](Ready& r) { return r.host.Dir("C:\\Data\\*.plr", 0) == "old.plr"; }},
      {"Attributes", Op::Attributes, [](Ready& r) { return r.host.GetAttributes("C:\\Data\\old.plr") != 0; }},
      {"Rename", Op::Rename, [](Ready& r) { return r.host.Rename("C:\\Data\\old.plr", "C:\\Data\\old.nof"), true; }},
      {"Copy", Op::Copy, [](Ready& r) { return r.host.Copy(":NAMES_Aveq", "C:\\Data\\curname.wav"), true; }},
      {"MakeFolder", Op::MakeFolder, [](Ready& r) { return r.host.MakeFolder("C:\\Data\\sound"), true; }},
      {"ShellDelete", Op::ShellDelete, [](Ready& r) { return r.host.ShellDelete("C:\\Data\\gone"), true; }},
      {"RenameOver", Op::RenameOver,
       [](Ready& r) { return r.host.RenameOver("C:\\Data\\config.new", "C:\\Data\\read.txt"), true; }},
      {"RemoveFile", Op::RemoveFile, [](Ready& r) { return r.host.RemoveFile("C:\\Data\\spare.txt"), true; }},
      {"ShortPath", Op::ShortPath, [](Ready& r) { return !r.host.ShortPath("C:\\Data").empty(); }},
      {"StartProcess", Op::StartProcess,
       [](Ready& r) { return r.host.StartProcess("D:\\Games\\JK\\JK.EXE", "D:\\Games\\JK").process != 0; }},
      {"GetExitCode", Op::GetExitCode,
       [](Ready& r) {
         std::uint32_t code = 0;
         return r.host.GetExitCodeProcess(r.process, &code);
       }},
      {"PlaySound", Op::PlaySound, [](Ready& r) { return r.host.PlaySound(":thrmlpu2", rt::kSoundAsync), true; }},
      {"LoadIcon", Op::LoadIcon, [](Ready& r) { return r.host.LoadIconPicture(":icons", 16, 16) != nullptr; }},
      {"ControlCall", Op::ControlCall, [](Ready& r) { return r.ui.lbl1->SetText("tip"), true; }},
      {"CreateForm", Op::CreateForm,
       [](Ready& r) {
         r.host.QueueClose();  // one window at a time
         r.host.DoEvents();
         return r.host.CreateForm("frm1", {}) != nullptr;
       }},
      {"CloseHandle", Op::CloseHandle, [](Ready& r) { return r.host.CloseHandle(r.process); }},
  };
  return calls;
}

// The parameter is an index into Calls(), which keeps the std::function objects out of the
// parameter and lets the name generator look up the row's name.
class HostInjectedFailure : public ::testing::TestWithParam<std::size_t> {};

// Arms one kind of failure, then runs the complete list on one host. The armed kind must fail once
// and the others must succeed, so a failure that hits the wrong kind shows up under the name of
// the call it hit.
TEST_P(HostInjectedFailure, HitsOnlyTheCallsOfItsKind) {
  const Call& injected = Calls()[GetParam()];
  const Op op = injected.op;
  Ready r;
  r.host.FailNext(op, rt::kErrAccessDenied);
  for (const Call& c : Calls()) {
    bool ok = false;
    // Stays 0 unless an rt::Error arrives, which tells a thrown failure from one reported by the
    // return value.
    int error = 0;
    try {
      ok = c.call(r);
    } catch (const rt::Error& e) {
      error = e.number();
      EXPECT_EQ(e.text(), "Access is denied.");
    }
    // These two report failure by returning false and throw nothing, so the expected number for
    // them is 0.
    const bool kernel = c.op == Op::GetExitCode || c.op == Op::CloseHandle;
    if (c.op == op) {
      EXPECT_FALSE(ok) << c.name;
      EXPECT_EQ(error, kernel ? 0 : rt::kErrAccessDenied) << c.name;
      // The repeat shows that the failure was used up, and also that the failed call changed
      // nothing it needs: Rename, for instance, can work now only if old.plr is still there.
      EXPECT_TRUE(c.call(r)) << "only the next call fails: " << c.name;
    } else {
      EXPECT_TRUE(ok) << c.name << " failed under injection " << injected.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ops, HostInjectedFailure, ::testing::Range<std::size_t>(0, Calls().size()),
                         [](const auto& info) { return std::string(Calls()[info.param].name); });

// A failed call has done nothing: the file system and the process table are
// as they were.
TEST(HostInjectedFailureEffects, AFailedCallLeavesEverythingAsItWas) {
  Ready r;
  const auto before = r.host.Snapshot("C:\\");
  // Counted before the failures are armed; a StartProcess that failed halfway would leave one
  // handle more.
  const int handles = r.host.openProcessHandles();
  // One failure for each of eight kinds, and each is used up by one of the eight calls below.
  for (Op op : {Op::Open, Op::Rename, Op::Copy, Op::MakeFolder, Op::ShellDelete, Op::StartProcess, Op::RenameOver,
                Op::RemoveFile})
    r.host.FailNext(op, rt::kErrInvalidData);
  // Opening for output empties a file, so "old" would be lost if the failure came after the
  // truncation. The snapshot comparison would show it.
  EXPECT_THROW(r.host.Open(6, "C:\\Data\\old.plr", rt::OpenMode::Output), rt::Error);
  EXPECT_THROW(r.host.Rename("C:\\Data\\old.plr", "C:\\Data\\old.nof"), rt::Error);
  EXPECT_THROW(r.host.Copy(":NAMES_Aveq", "C:\\Data\\old.plr"), rt::Error);
  EXPECT_THROW(r.host.MakeFolder("C:\\Data\\sound"), rt::Error);
  EXPECT_THROW(r.host.ShellDelete("C:\\Data\\gone"), rt::Error);
  EXPECT_THROW(r.host.StartProcess("D:\\Games\\JK\\JK.EXE", ""), rt::Error);
  EXPECT_THROW(r.host.RenameOver("C:\\Data\\config.new", "C:\\Data\\old.plr"), rt::Error);
  EXPECT_THROW(r.host.RemoveFile("C:\\Data\\spare.txt"), rt::Error);
  EXPECT_EQ(r.host.Snapshot("C:\\"), before);
  EXPECT_EQ(r.host.openProcessHandles(), handles);
  // The three channels that Ready opened; the failed Open on channel 6 must not have claimed it.
  EXPECT_EQ(r.host.openChannels(), 3);
}

TEST(HostInjectedFailureEffects, CountAndPredicateChooseTheCalls) {
  Ready r;
  // The last argument is the number of calls to fail: the first two GetAttributes calls below
  // throw and the third succeeds.
  r.host.FailNext(Op::Attributes, rt::kErrReadFault, 2);
  // The predicate receives the path of the call. Unlike FailNext, the rule is not used up and
  // holds until ClearFailures.
  r.host.FailWhen(
      Op::Rename, [](const std::string& path) { return path.find("\\locked\\") != std::string::npos; },
      rt::kErrAccessDenied);
  r.host.AddFile("C:\\Data\\locked\\a.plr", "a");
  r.host.AddFile("C:\\Data\\free\\b.plr", "b");
  EXPECT_THROW(r.host.GetAttributes("C:\\Data"), rt::Error);
  EXPECT_THROW(r.host.GetAttributes("C:\\Data"), rt::Error);
  EXPECT_EQ(r.host.GetAttributes("C:\\Data"), rt::kAttrFolder);
  for (int i = 0; i < 3; ++i)  // every time, not only once
    EXPECT_THROW(r.host.Rename("C:\\Data\\locked\\a.plr", "C:\\Data\\locked\\a.nof"), rt::Error);
  // The rule is still in force here, but this path does not contain the locked folder, so the
  // rename goes through.
  r.host.Rename("C:\\Data\\free\\b.plr", "C:\\Data\\free\\b.nof");
  r.host.ClearFailures();
  // Works only if the three failed attempts left a.plr in place under its own name.
  r.host.Rename("C:\\Data\\locked\\a.plr", "C:\\Data\\locked\\a.nof");
  EXPECT_TRUE(r.host.Exists("C:\\Data\\locked\\a.nof"));
}

TEST(HostInjectedFailureEffects, AControlFailureCanNameOneControl) {
  Ready r;
  // For ControlCall the predicate receives the control's name, so a single control can fail while
  // lbl1 on the same window keeps working.
  r.host.FailWhen(Op::ControlCall, [](const std::string& name) { return name == "ListNames"; });
  EXPECT_THROW(r.ui.ListNames->ListCount(), rt::Error);
  EXPECT_THROW(r.ui.ListNames->AddItem("bob"), rt::Error);
  r.ui.lbl1->SetText("still fine");
  // The failed AddItem must not have added its entry.
  EXPECT_EQ(r.host.control("ListNames").items.size(), 0u);
}

struct TextCase {
  std::int32_t number;
  const char* text;
};

class HostErrorText : public ::testing::TestWithParam<TextCase> {};

// Numbers in the table have a fixed sentence; one without a sentence falls back to "Error " and
// the number, as 4242 shows.
TEST_P(HostErrorText, IsTheTextWindowsGives) {
  TestHost host;
  EXPECT_EQ(host.ErrorText(GetParam().number), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, HostErrorText,
                         ::testing::Values(TextCase{2, "The system cannot find the file specified."},
                                           TextCase{3, "The system cannot find the path specified."},
                                           TextCase{5, "Access is denied."},
                                           TextCase{183, "Cannot create a file when that file already exists."},
                                           TextCase{6, "The handle is invalid."}, TextCase{13, "The data is invalid."},
                                           TextCase{38, "Reached the end of the file."},
                                           TextCase{87, "The parameter is incorrect."},
                                           TextCase{1413, "Invalid index."}, TextCase{4242, "Error 4242"}));

}  // namespace
