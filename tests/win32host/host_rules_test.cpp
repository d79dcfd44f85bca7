// The contract's rules (tests/shared/host_rule_cases.h) on the Win32 host,
// against a real folder and real windows. The native tests check the same
// table against the test host.
#include "runtime/win32/windows_api.h"

#include <string>

#include "check.h"
#include "runtime/win32/win_host.h"
#include "temp_folder.h"

#include "../shared/host_rule_cases.h"

namespace {

// The text is the system's own for the number: never the stand-in for a
// number the system does not know.
void CheckErrorText(win32host::WinHost& host, std::int32_t number, const std::string& text) {
  CHECK_EQ(text, host.ErrorText(number));
  CHECK(text != "Error " + std::to_string(number));
}

}  // namespace

TEST(HostRulesHoldOnTheWin32Host) {
  for (const test_cases::HostRule& r : test_cases::kHostRules) {
    check::SetContext(r.rule);
    TempFolder temp;
    temp.Write("f", "line\r\n");
    temp.Folder("sub");
    win32host::WinHost host;
    const test_cases::RuleOutcome o = test_cases::RunRule(r, host, temp.path());
    CHECK_EQ(o.error, r.error);
    if (o.error != 0) CheckErrorText(host, o.error, o.text);
    if (r.error == 0) CHECK_EQ(o.result, std::string(r.result));
  }
  check::SetContext("");
}

TEST(DefinitionRulesHoldOnTheWin32Host) {
  for (const test_cases::DefinitionRule& r : test_cases::kDefinitionRules) {
    check::SetContext(r.rule);
    win32host::WinHost host;
    std::int32_t error = 0;
    std::string kinds;
    try {
      kinds = test_cases::KindsOf(*host.CreateFormFrom("frm1", r.definition, {}));
    } catch (const rt::Error& e) {
      error = e.number();
      CheckErrorText(host, error, e.text());
    }
    CHECK_EQ(error, r.error);
    CHECK_EQ(kinds, std::string(r.kinds));
    if (r.error != 0) CHECK(host.CurrentForm() == nullptr);
  }
  check::SetContext("");
}

namespace {

// Presses and releases as the window's own messages, with the buttons left
// down; each ask first lets the window take what was posted.
struct MouseDriver {
  win32host::WinHost& host;
  HWND window;
  int down = 0;

  static WPARAM Keys(int buttons) {
    return ((buttons & 1) ? MK_LBUTTON : 0) | ((buttons & 2) ? MK_RBUTTON : 0) | ((buttons & 4) ? MK_MBUTTON : 0);
  }
  void Post(int changed, bool pressed, int buttons) {
    const UINT message = changed == 1   ? (pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                         : changed == 2 ? (pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP)
                                        : (pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP);
    PostMessageW(window, message, Keys(buttons), MAKELPARAM(10, 20));
    down = buttons;
  }
  void Down(int buttons) { Post(buttons & ~down, true, buttons); }
  void Up(int buttons) { Post(down & ~buttons, false, buttons); }
  int Ask() {
    host.DoEvents();
    return host.MouseButtons();
  }
};

}  // namespace

TEST(MouseRulesHoldOnTheWin32Host) {
  for (const test_cases::MouseRule& r : test_cases::kMouseRules) {
    check::SetContext(r.rule);
    win32host::WinHost host;
    host.CreateForm("frm1", {})->SetVisible(true);
    HWND window = host.LastForm()->window();
    // The real pointer stays off the window, so only our messages move it.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    host.DoEvents();
    MouseDriver driver{host, window};
    CHECK_EQ(test_cases::PlayMouse(r, driver), std::string(r.answers));
  }
  check::SetContext("");
}
