#include "runtime/win32/form_window.h"

#include <windowsx.h>

#include "runtime/win32/ansi_text.h"
#include "runtime/win32/event_queue.h"
#include "runtime/win32/resources.h"
#include "runtime/win32/win_error.h"

namespace win32host {

namespace {

const wchar_t kClassName[] = L"GlimmerfenWindow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int kFirstControlId = 100;

// The class is registered once per process. The flag is set only after success, so a later window
// tries again after a failure.
void RegisterWindowClass(WNDPROC procedure) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  wc.lpszClassName = kClassName;
  if (RegisterClassExW(&wc) == 0) RaiseLastError();
  registered = true;
}

// Left is 1, right 2 and middle 4, so left and middle held together give 5.
int MouseBits(WPARAM keys) {
  return ((keys & MK_LBUTTON) ? 1 : 0) | ((keys & MK_RBUTTON) ? 2 : 0) | ((keys & MK_MBUTTON) ? 4 : 0);
}

}  // namespace

FormWindow::FormWindow(const assets::FormDefinition& definition, const rt::Handlers& handlers, EventQueue& events)
    : events_(events), handlers_(handlers) {
  const assets::ElementDefinition& form = definition.form;
  back_ = static_cast<rt::Colour>(form.Colour("back", 0x000000));
  enabled_ = form.Number("enabled", 1) != 0;
  RegisterWindowClass(&FormWindow::Procedure);

  const int width = static_cast<int>(form.Number("width", 640));
  const int height = static_cast<int>(form.Number("height", 480));
  RECT frame = {0, 0, width, height};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  HWND hwnd = CreateWindowExW(0, kClassName, WideFromAnsi(form.Text("caption", form.name)).c_str(), kStyle,
                              CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                              nullptr, GetModuleHandleW(nullptr), this);
  if (hwnd == nullptr) RaiseLastError();
  // The frame may differ from what AdjustWindowRectEx assumed: make the
  // client area exactly the size asked for.
  RECT client;
  GetClientRect(hwnd_, &client);
  if (client.right != width || client.bottom != height) {
    RECT outer;
    GetWindowRect(hwnd_, &outer);
    SetWindowPos(hwnd_, nullptr, 0, 0, (outer.right - outer.left) + width - client.right,
                 (outer.bottom - outer.top) + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  GetClientRect(hwnd_, &client);
  clientWidth_ = client.right;
  clientHeight_ = client.bottom;
  surface_.Resize(clientWidth_, clientHeight_, back_);
  if (!enabled_) EnableWindow(hwnd_, FALSE);

  try {
    CreateControls(definition);
  } catch (...) {
    DestroyWindow(hwnd_);  // no window may outlive a failed creation
    throw;
  }
}

FormWindow::~FormWindow() {
  // DestroyWindow sends WM_DESTROY before it returns, so Destroyed runs while the members it uses
  // still exist.
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void FormWindow::CreateControls(const assets::FormDefinition& definition) {
  int id = kFirstControlId;
  for (const assets::ElementDefinition& e : definition.controls) {
    // A timer's event is its tick; every other control's is a click.
    const std::string event = e.name + (e.kind == "timer" ? "_Timer" : "_Click");
    const bool hasHandler = handlers_.count(event) != 0;
    std::unique_ptr<FormChild> child;
    rt::Control* control = nullptr;
    auto keep = [&](auto made) {
      control = made.get();
      child = std::move(made);
    };
    if (e.kind == "listbox") {
      keep(std::make_unique<ListBoxControl>(hwnd_, id, e));
    } else if (e.kind == "label") {
      keep(std::make_unique<TextLabel>(hwnd_, id, e, hasHandler));
    } else if (e.kind == "button") {
      keep(std::make_unique<ButtonControl>(hwnd_, id, e));
    } else if (e.kind == "image") {
      keep(std::make_unique<ImageControl>(hwnd_, id, e));
    } else if (e.kind == "timer") {
      auto c = std::make_unique<TimerControl>(hwnd_, static_cast<UINT_PTR>(id), e, events_);
      timers_.push_back(c.get());
      keep(std::move(c));
    } else {
      Raise(rt::kErrInvalidData);  // a kind this host does not make
    }
    if (hasHandler) child->handler = event;
    childByName_[e.name] = child.get();
    controlByName_[e.name] = control;
    children_.push_back(std::move(child));
    ++id;
  }
}

rt::Control* FormWindow::FindControl(const std::string& name) {
  auto it = controlByName_.find(name);
  return it == controlByName_.end() ? nullptr : it->second;
}

HWND FormWindow::ControlWindow(const std::string& name) const {
  auto it = childByName_.find(name);
  return it == childByName_.end() ? nullptr : it->second->window();
}

FormChild* FormWindow::ChildOf(HWND window) const {
  // A timer answers with the window itself, which is no child.
  if (window == nullptr || window == hwnd_) return nullptr;
  for (const auto& c : children_)
    if (c->window() == window) return c.get();
  return nullptr;
}

// The handler is looked up by name when the function runs, not when it is made. The function holds
// this, so it must not run after the form is gone; Destroyed drops the queued ones.
std::function<void()> FormWindow::Call(const std::string& handler) {
  return [this, handler] {
    auto it = handlers_.find(handler);
    if (it != handlers_.end() && it->second) it->second();
  };
}

// ---- rt::Form -------------------------------------------------------------------

void FormWindow::SetEnabled(bool on) {
  if (hwnd_ == nullptr) return;
  enabled_ = on;
  EnableWindow(hwnd_, on ? TRUE : FALSE);
}

void FormWindow::SetVisible(bool visible) {
  if (hwnd_ == nullptr) return;
  visible_ = visible;
  if (!visible) {
    ShowWindow(hwnd_, SW_HIDE);
    return;
  }
  ShowWindow(hwnd_, windowState_ == rt::kWindowMaximised   ? SW_SHOWMAXIMIZED
                    : windowState_ == rt::kWindowMinimised ? SW_SHOWMINIMIZED
                                                           : SW_SHOW);
  UpdateWindow(hwnd_);
}

void FormWindow::SetWindowState(rt::WindowState state) {
  if (hwnd_ == nullptr) return;
  if (state != rt::kWindowNormal && state != rt::kWindowMinimised && state != rt::kWindowMaximised)
    Raise(rt::kErrInvalidParameter);
  windowState_ = state;
  if (visible_)
    ShowWindow(hwnd_, state == rt::kWindowMaximised   ? SW_MAXIMIZE
                      : state == rt::kWindowMinimised ? SW_MINIMIZE
                                                      : SW_RESTORE);
}

void FormWindow::SetIcon(const rt::IconRef& icon) { ShowIcon(ICON_BIG, icon, &icon_); }

void FormWindow::SetSmallIcon(const rt::IconRef& icon) { ShowIcon(ICON_SMALL, icon, &smallIcon_); }

void FormWindow::ShowIcon(WPARAM which, const rt::IconRef& icon, rt::IconRef* held) {
  if (hwnd_ == nullptr) return;
  const auto* ours = dynamic_cast<const Win32Icon*>(icon.get());
  // The window gets the new handle before the held reference is replaced, so it never shows an
  // icon whose last reference has just gone. A null icon, or one of another type, clears the
  // picture.
  SendMessageW(hwnd_, WM_SETICON, which, reinterpret_cast<LPARAM>(ours != nullptr ? ours->handle() : nullptr));
  *held = icon;
}

void FormWindow::BringToFront() {
  if (hwnd_ == nullptr) return;
  SetForegroundWindow(hwnd_);
  BringWindowToTop(hwnd_);
}

void FormWindow::SetDrawColour(rt::Colour colour) {
  drawColour_ = colour & 0xFFFFFF;
  surface_.canvas().SetColour(drawColour_);
}

// Once the window is gone the canvas has no area, so these draw nothing.
void FormWindow::Point(double x, double y) { surface_.canvas().Point(x, y); }

void FormWindow::Line(double x1, double y1, double x2, double y2) { surface_.canvas().Line(x1, y1, x2, y2); }

void FormWindow::DrawText(double x, double y, const std::string& text) { surface_.DrawText(x, y, text, drawColour_); }

// A left press and release between two calls leaves buttons_ at 0 and pressed_ at 1: this call
// returns 1 and the next returns 0. A button still held is reported each time.
int FormWindow::TakeMouseButtons() {
  const int b = buttons_ | pressed_;
  pressed_ = 0;
  return b;
}

void FormWindow::PresentChanges() {
  if (hwnd_ != nullptr && !IsIconic(hwnd_)) surface_.PresentChanges(hwnd_);
}

// ---- The window procedure ------------------------------------------------------------

LRESULT CALLBACK FormWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The first message that carries the this pointer. Messages before it find no user data and get
  // the default handling, as do those that follow Destroyed.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr || self->hwnd_ != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;  // the bitmap covers the whole client area
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      surface_.Paint(dc, ps.rcPaint);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_SIZE:
      clientWidth_ = LOWORD(lParam);
      clientHeight_ = HIWORD(lParam);
      surface_.Resize(clientWidth_, clientHeight_, back_);
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      if (FormChild* child = ChildOf(reinterpret_cast<HWND>(lParam)))
        if (HBRUSH brush = child->Colours(reinterpret_cast<HDC>(wParam))) return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_COMMAND:
      // BN_CLICKED and STN_CLICKED are both 0; list boxes never send 0.
      if (HIWORD(wParam) == BN_CLICKED)
        if (FormChild* child = ChildOf(reinterpret_cast<HWND>(lParam)))
          if (!child->handler.empty()) events_.Post(child, Call(child->handler), false);
      return 0;
    case WM_TIMER:
      for (TimerControl* t : timers_)
        if (t->id() == wParam && !t->handler.empty()) t->Tick(Call(t->handler));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: Mouse(message, wParam, lParam); return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd_) buttons_ = 0;  // the up will not reach us
      return 0;
    case WM_CLOSE:
      // While the window is switched off (a game runs) it must stay.
      if (IsWindowEnabled(hwnd_)) DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY: Destroyed(); return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// wParam gives the buttons as they are after the event, so an up message no longer includes its
// own button. The coordinates are read as signed, since a captured mouse can be left of or above
// the client area and give negative values.
void FormWindow::Mouse(UINT message, WPARAM wParam, LPARAM lParam) {
  mouseX_ = GET_X_LPARAM(lParam);
  mouseY_ = GET_Y_LPARAM(lParam);
  buttons_ = MouseBits(wParam);
  const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
                    message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
  if (down) {
    pressed_ |= buttons_;
    // The capture lasts until the last button is up. Left down, right down, left up gives buttons_
    // 1, 3, 2 and keeps it; right up gives 0 and releases it.
    if (GetCapture() != hwnd_) SetCapture(hwnd_);
  } else if (buttons_ == 0 && GetCapture() == hwnd_) {
    ReleaseCapture();
  }
}

// Runs inside DestroyWindow. Queued events go first of all that could still call a handler, and
// hwnd_ is cleared last because the lines before it need the handle.
void FormWindow::Destroyed() {
  for (auto& c : children_) c->Detach();
  events_.DropAll();
  buttons_ = pressed_ = 0;
  // No message reaches Handle after this, so no WM_SIZE gives the canvas an
  // area again: drawing stops here.
  surface_.canvas().Attach(nullptr, 0, 0, 0);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
}

}  // namespace win32host
