// The window from its stored definition: references, handlers bound by name
// and run only inside DoEvents, drawing into the bitmap, the mouse, closing.
#include "runtime/win32/windows_api.h"

#include <string>

#include "check.h"
#include "runtime/win32/resources.h"
#include "runtime/win32/win_host.h"
#include "test_window.h"

using namespace std::string_literals;

namespace {

// Counts of each handler's runs, and whether each ran inside DoEvents.
struct Calls {
  int browse = 0, label = 0, timer = 0;
  bool outside = false;
};
bool inDoEvents = false;

struct OpenForm : TestWindow {
  Calls calls;

  OpenForm() {
    auto count = [this](int* n) {
      return [this, n] {
        ++*n;
        if (!inDoEvents) calls.outside = true;
      };
    };
    Open(rt::Handlers{{"BrowseJK_Click", count(&calls.browse)},
                      {"lbl1_Click", count(&calls.label)},
                      {"tmr1_Timer", count(&calls.timer)}});
  }
  void DoEvents() {
    inDoEvents = true;
    host.DoEvents();
    inDoEvents = false;
  }
  // Messages handled the way a dialog's own loop would: no handler may run.
  void PumpLikeADialog() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  template <typename F>
  bool DoEventsUntil(F condition) {
    for (int i = 0; i < 600 && !condition(); ++i) DoEvents();  // ~10 s at 60 per second
    return condition();
  }
};

std::wstring TextOf(HWND h) {
  wchar_t buffer[512] = {};
  GetWindowTextW(h, buffer, 512);
  return buffer;
}

}  // namespace

TEST(FormComesWithAllItsReferences) {
  OpenForm f;
  CHECK(f.c.frm1 != nullptr);
  CHECK(f.c.ListNames != nullptr);
  CHECK(f.c.tmr1 != nullptr);
  CHECK(f.c.JKPaths != nullptr);
  CHECK(f.c.BrowseJK != nullptr);
  CHECK(f.c.lbl1 != nullptr);
  CHECK(f.c.img1 != nullptr);
  CHECK(f.host.CurrentForm() == f.c.frm1);
  CHECK(!IsWindowVisible(f.form->window()));  // created hidden
  CHECK_EQ(f.c.frm1->Width(), 800.0f * 15);
  CHECK_EQ(f.c.frm1->Height(), 600.0f * 15);
  CHECK_EQ(f.c.frm1->UnitsPerPixelX(), 15.0);
  CHECK_EQ(f.c.frm1->UnitsPerPixelY(), 15.0);
  CHECK((GetWindowLongW(f.form->window(), GWL_STYLE) & WS_CLIPCHILDREN) != 0);
  CHECK(!IsWindowVisible(f.form->ControlWindow("ListNames")));  // visible=0 in the definition
  CHECK(!f.c.ListNames->Visible());
  CHECK(!f.c.tmr1->Enabled());
  f.c.frm1->SetVisible(true);
  CHECK(IsWindowVisible(f.form->window()));
  rt::IconRef big = f.host.LoadIconPicture(":icons", 32, 32);
  f.c.frm1->SetIcon(big);
  const auto* ours = dynamic_cast<const win32host::Win32Icon*>(big.get());
  CHECK(reinterpret_cast<HICON>(SendMessageW(f.form->window(), WM_GETICON, ICON_BIG, 0)) == ours->handle());
}

namespace {

// A name in the ANSI code page of the system the tests run on, as the ANSI
// calls give it, and as the controls must show it.
struct NameInCodePage {
  UINT codePage;
  const char* bytes;
  const wchar_t* shown;
};
const NameInCodePage kNames[] = {
    {1252, "Zo\xEB", L"Zo\u00EB"},
    {1251, "\xC0\xEB\xE8\xF1\xE0", L"\u0410\u043B\u0438\u0441\u0430"},  // Cyrillic
    {1253, "\xD9mega", L"\u03A9mega"},                                  // Greek
    {1250,
     "\xA3\xF3"
     "d\x9F",
     L"\u0141\u00F3d\u017A"},  // Polish
};

}  // namespace

TEST(TextsReachTheControlsConverted) {
  static const NameInCodePage kPlain = {0, "Zoe", L"Zoe"};  // a code page of no row
  const NameInCodePage* name = &kPlain;
  for (const NameInCodePage& row : kNames)
    if (row.codePage == GetACP()) name = &row;
  check::SetContext("code page " + std::to_string(GetACP()));
  const std::wstring shown = name->shown;
  OpenForm f;
  f.c.lbl1->SetText("Game Play Information\r\rClick here");
  CHECK(TextOf(f.form->ControlWindow("lbl1")) == L"Game Play Information\r\n\r\nClick here");
  f.c.JKPaths->SetText("C:\\Spiele\\"s + name->bytes + "\\JK.EXE");
  CHECK(TextOf(f.form->ControlWindow("JKPaths")) == L"C:\\Spiele\\" + shown + L"\\JK.EXE");
  CHECK(TextOf(f.form->ControlWindow("BrowseJK")) == L"Browse...");
  f.c.ListNames->AddItem(name->bytes);
  f.c.ListNames->AddItem("Odrim");
  wchar_t item[64] = {};
  SendMessageW(f.form->ControlWindow("ListNames"), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(item));
  CHECK(std::wstring(item) == shown);
  CHECK_EQ(f.c.ListNames->Item(0), std::string(name->bytes));  // the chosen player, byte for byte
  CHECK_EQ(f.c.ListNames->ListCount(), 2);
}

TEST(ListBoxIndexAndPlace) {
  OpenForm f;
  rt::ListBox* list = f.c.ListNames;
  CHECK_NO_RAISE(list->SetListIndex(0));  // nothing listed yet
  CHECK_EQ(list->ListIndex(), -1);
  CHECK_RAISES(list->Item(0), rt::kErrInvalidIndex);
  list->AddItem("a");
  list->AddItem("b");
  list->SetListIndex(1);
  CHECK_EQ(list->ListIndex(), 1);
  CHECK_RAISES(list->Item(2), rt::kErrInvalidIndex);
  CHECK_RAISES(list->Item(-1), rt::kErrInvalidIndex);
  CHECK_RAISES(list->SetListIndex(2), rt::kErrInvalidParameter);
  list->Clear();
  CHECK_EQ(list->ListCount(), 0);
  CHECK_EQ(list->ListIndex(), -1);
  list->SetLeft(300.5f);
  list->SetTop(431.4f);
  CHECK_EQ(list->Left(), 300.5f);
  CHECK_EQ(list->Width(), 200.0f);
  CHECK_EQ(list->Height(), 120.0f);
  RECT r;
  GetWindowRect(f.form->ControlWindow("ListNames"), &r);
  MapWindowPoints(nullptr, f.form->window(), reinterpret_cast<POINT*>(&r), 2);
  CHECK(r.left == 300 || r.left == 301);  // halves may go either way
  CHECK_EQ(r.top, 431L);
  CHECK_EQ(r.right - r.left, 200L);
  CHECK_EQ(r.bottom - r.top, 120L);
  list->SetVisible(true);
  CHECK(list->Visible());
}

TEST(ClicksRunTheirHandlersOnlyInsideDoEvents) {
  OpenForm f;
  f.c.frm1->SetVisible(true);
  SendMessageW(f.form->ControlWindow("BrowseJK"), BM_CLICK, 0, 0);
  HWND label = f.form->ControlWindow("lbl1");
  SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  f.PumpLikeADialog();
  CHECK_EQ(f.calls.browse, 0);
  CHECK_EQ(f.calls.label, 0);
  f.DoEvents();
  CHECK_EQ(f.calls.browse, 1);
  CHECK_EQ(f.calls.label, 1);
  f.DoEvents();
  CHECK_EQ(f.calls.browse, 1);  // each click runs once
  CHECK(!f.calls.outside);
}

TEST(TimerTicksOnlyInsideDoEvents) {
  OpenForm f;
  rt::Timer* t = f.c.tmr1;
  t->SetInterval(50);
  t->SetEnabled(true);
  Sleep(150);  // ticks are due, but nothing runs without a yield
  f.PumpLikeADialog();
  CHECK_EQ(f.calls.timer, 0);
  CHECK(f.DoEventsUntil([&] { return f.calls.timer > 0; }));
  CHECK(!f.calls.outside);
  // A tick that waits when the timer is switched off is taken back.
  t->SetEnabled(false);
  const int before = f.calls.timer;
  PostMessageW(f.form->window(), WM_TIMER, 0, 0);  // no timer has id 0
  for (int i = 0; i < 3; ++i) f.DoEvents();
  CHECK_EQ(f.calls.timer, before);
  // Enabled with interval 0: does nothing.
  t->SetInterval(0);
  t->SetEnabled(true);
  CHECK_EQ(t->Interval(), 0);
  CHECK(t->Enabled());
  Sleep(60);
  for (int i = 0; i < 3; ++i) f.DoEvents();
  CHECK_EQ(f.calls.timer, before);
}

TEST(DrawingLandsInTheBitmapAndStays) {
  OpenForm f;
  rt::Form* form = f.c.frm1;
  form->SetVisible(true);
  form->SetDrawColour(0x0000FF);  // red, in the low byte
  form->Point(10, 10);
  form->Point(20.4, 30.6);
  form->Point(-5, 10);
  form->Point(800, 10);
  CHECK_EQ(f.form->PixelAt(10, 10), 0x0000FFu);
  CHECK_EQ(f.form->PixelAt(20, 31), 0x0000FFu);
  CHECK_EQ(f.form->PixelAt(799, 10), 0u);
  form->SetDrawColour(0x00FF00);
  form->Line(-50, 40, 5000, 40);  // clipped at both ends
  form->Line(100, -10, 100, 1e6);
  CHECK_EQ(f.form->PixelAt(0, 40), 0x00FF00u);
  CHECK_EQ(f.form->PixelAt(799, 40), 0x00FF00u);
  CHECK_EQ(f.form->PixelAt(100, 0), 0x00FF00u);
  CHECK_EQ(f.form->PixelAt(100, 599), 0x00FF00u);
  form->SetDrawColour(0xFFFFFF);
  form->DrawText(200, 200, "Select a Player:");
  int white = 0;
  for (int y = 200; y < 216; ++y)
    for (int x = 200; x < 300; ++x) white += f.form->PixelAt(x, y) == 0xFFFFFFu;
  CHECK(white > 20);
  CHECK_EQ(f.form->PixelAt(150, 150), 0u);  // the rest stays black

  f.DoEvents();  // shows it
  CHECK_EQ(f.form->ShownPixelAt(10, 10), 0x0000FFu);
  CHECK_EQ(f.form->ShownPixelAt(0, 40), 0x00FF00u);
  // Drawn again in the same colours: what is shown stays as it was.
  form->SetDrawColour(0x0000FF);
  form->Point(10, 10);
  f.DoEvents();
  CHECK_EQ(f.form->ShownPixelAt(10, 10), 0x0000FFu);
  CHECK_EQ(f.form->PixelAt(20, 31), 0x0000FFu);  // kept between passes
  // Blanked and drawn again within one pass (the erase lines do that):
  // shown as it ends up, both ways.
  form->SetDrawColour(0);
  form->Line(0, 10, 799, 10);
  form->SetDrawColour(0x0000FF);
  form->Point(10, 10);
  form->Point(11, 10);
  f.DoEvents();
  CHECK_EQ(f.form->ShownPixelAt(10, 10), 0x0000FFu);
  CHECK_EQ(f.form->ShownPixelAt(11, 10), 0x0000FFu);
  form->SetDrawColour(0);
  form->Point(10, 10);
  f.DoEvents();
  CHECK_EQ(f.form->ShownPixelAt(10, 10), 0u);
  // What the screen itself shows, read back from the window.
  HDC dc = GetDC(f.form->window());
  const COLORREF atScreen = GetPixel(dc, 11, 10);
  ReleaseDC(f.form->window(), dc);
  CHECK_EQ(static_cast<std::uint32_t>(atScreen), 0x0000FFu);
}

TEST(ResizingKeepsTheContentAndNothingCrashesAtZeroSize) {
  OpenForm f;
  rt::Form* form = f.c.frm1;
  form->SetVisible(true);
  form->SetDrawColour(0x123456);
  form->Point(5, 6);
  HWND h = f.form->window();
  RECT outer, client;
  GetWindowRect(h, &outer);
  GetClientRect(h, &client);
  SetWindowPos(h, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top + 50,
               SWP_NOMOVE | SWP_NOZORDER);
  CHECK_EQ(form->Width(), 900.0f * 15);
  CHECK_EQ(form->Height(), 650.0f * 15);
  CHECK_EQ(f.form->PixelAt(5, 6), 0x123456u);
  form->Point(850, 640);
  CHECK_EQ(f.form->PixelAt(850, 640), 0x123456u);

  ShowWindow(h, SW_MINIMIZE);
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);  // a zero area even without a window manager
  form->Point(5, 6);
  form->Line(-10, -10, 1000, 1000);
  form->Line(0, 3, 900, 3);
  form->DrawText(1, 1, "x");
  f.DoEvents();
  CHECK_EQ(form->Width(), 0.0f);
  ShowWindow(h, SW_RESTORE);
  SetWindowPos(h, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
  CHECK_EQ(form->Width(), static_cast<float>(client.right * 15));
  CHECK_EQ(f.form->PixelAt(5, 6), 0x123456u);  // kept while minimised
  form->Point(7, 7);
  CHECK_EQ(f.form->PixelAt(7, 7), 0x123456u);
}

TEST(MouseFromTheWindowsOwnMessages) {
  OpenForm f;
  HWND h = f.form->window();
  // The real pointer stays off the window, so only our messages move it.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  f.c.frm1->SetVisible(true);
  f.DoEvents();
  PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
  f.DoEvents();
  CHECK_EQ(f.host.MouseX(), 30.0);
  CHECK_EQ(f.host.MouseY(), 40.0);
  CHECK_EQ(f.host.MouseButtons(), 0);
  PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(31, 41));
  f.DoEvents();
  CHECK_EQ(f.host.MouseButtons(), 1);
  CHECK_EQ(f.host.MouseButtons(), 1);  // still down
  CHECK_EQ(f.host.MouseX(), 31.0);
  PostMessageW(h, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(31, 41));
  f.DoEvents();
  CHECK_EQ(f.host.MouseButtons(), 3);
  PostMessageW(h, WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(31, 41));
  PostMessageW(h, WM_RBUTTONUP, 0, MAKELPARAM(31, 41));
  f.DoEvents();
  CHECK_EQ(f.host.MouseButtons(), 0);
  // A click quicker than one pass still counts, once.
  PostMessageW(h, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(50, 60));
  PostMessageW(h, WM_MBUTTONUP, 0, MAKELPARAM(50, 60));
  f.DoEvents();
  CHECK_EQ(f.host.MouseButtons(), 4);
  CHECK_EQ(f.host.MouseButtons(), 0);
  CHECK_EQ(f.host.MouseY(), 60.0);
}

TEST(ClosingIsRefusedWhileSwitchedOffAndLeavesTheControlsUsable) {
  OpenForm f;
  f.c.frm1->SetVisible(true);
  f.c.ListNames->AddItem("Orvel");
  f.c.ListNames->SetListIndex(0);
  f.c.tmr1->SetInterval(1000);
  f.c.frm1->SetEnabled(false);
  SendMessageW(f.form->window(), WM_CLOSE, 0, 0);
  CHECK(f.host.CurrentForm() == f.c.frm1);
  CHECK(!f.c.frm1->Enabled());
  f.c.frm1->SetEnabled(true);
  SendMessageW(f.form->window(), WM_CLOSE, 0, 0);
  CHECK(f.host.CurrentForm() == nullptr);
  // Every call now does nothing; getters give the last values.
  f.c.ListNames->AddItem("more");
  f.c.ListNames->Clear();
  CHECK_EQ(f.c.ListNames->ListCount(), 1);
  CHECK_EQ(f.c.ListNames->Item(0), "Orvel"s);
  CHECK_EQ(f.c.ListNames->ListIndex(), 0);
  f.c.ListNames->SetLeft(5);
  f.c.lbl1->SetText("gone");
  f.c.lbl1->SetEnabled(false);
  CHECK(f.c.lbl1->Enabled());
  f.c.tmr1->SetEnabled(true);
  CHECK(!f.c.tmr1->Enabled());
  CHECK_EQ(f.c.tmr1->Interval(), 1000);
  CHECK_EQ(f.c.frm1->Width(), 800.0f * 15);
  f.c.frm1->SetDrawColour(0xFFFFFF);
  f.c.frm1->Point(1, 1);
  f.c.frm1->DrawText(1, 1, "x");
  f.c.frm1->BringToFront();
  f.DoEvents();
  CHECK_EQ(f.host.MouseButtons(), 0);
  // A new window may follow the closed one.
  CHECK_RAISES(f.host.CreateForm("nosuch", {}), rt::kErrFileNotFound);
  CHECK_NO_RAISE(f.host.CreateForm("frm1", {}));
  CHECK(f.host.CurrentForm() != nullptr && f.host.CurrentForm() != f.c.frm1);
}
