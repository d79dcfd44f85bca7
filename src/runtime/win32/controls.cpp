/*
 * Creates the window's child controls from their definitions and keeps a copy of their state
 * beside the system's. Setters first test the window handle, then change the copy and the real
 * control together; Detach clears the handle, after which setters do nothing and getters answer
 * from the copy. Setters that may be called on every pass compare with the copy first, which
 * avoids needless repaints and moves. Timer ticks are not run on arrival but posted to the event
 * queue, which must outlive the timer that refers to it.
 */
#include "runtime/win32/controls.h"

#include <cmath>

#include "runtime/win32/ansi_text.h"
#include "runtime/win32/event_queue.h"
#include "runtime/win32/resources.h"
#include "runtime/win32/win_error.h"

namespace win32host {

namespace {

constexpr rt::Colour kWhite = 0xFFFFFF, kBlack = 0x000000;
// A label lower than two lines of the control font is a one-line text.
constexpr long kTwoLines = 26;

// Raises when the window cannot be created, so the constructors can use the handle without a test.
// The id travels in the menu parameter, which for a child window is its identifier.
HWND MakeChild(HWND parent, int id, const wchar_t* cls, DWORD style, const assets::ElementDefinition& def,
               const std::string& text) {
  if (def.Number("visible", 1) != 0) style |= WS_VISIBLE;
  if (def.Number("enabled", 1) == 0) style |= WS_DISABLED;
  HWND h = CreateWindowExW(0, cls, WideFromAnsi(WithCrLf(text)).c_str(), WS_CHILD | style, def.Number("left"),
                           def.Number("top"), def.Number("width"), def.Number("height"), parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (h == nullptr) RaiseLastError();
  // A new control would otherwise draw in the old system font. The stock font belongs to the
  // system and is never deleted here.
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return h;
}

}  // namespace

// ---- FormChild --------------------------------------------------------------

FormChild::FormChild(const assets::ElementDefinition& def, rt::Colour fore, rt::Colour back)
    : enabled_(def.Number("enabled", 1) != 0),
      fore_(static_cast<rt::Colour>(def.Colour("fore", fore))),
      back_(static_cast<rt::Colour>(def.Colour("back", back))) {}

// The system does not take over a brush returned for a colour message, so it is freed here.
FormChild::~FormChild() {
  if (brush_ != nullptr) DeleteObject(brush_);
}

HBRUSH FormChild::Colours(HDC dc) {
  // Made at the first paint and kept, since the background colour does not change after
  // construction.
  if (brush_ == nullptr) brush_ = CreateSolidBrush(back_);
  SetTextColor(dc, fore_);
  SetBkColor(dc, back_);
  return brush_;
}

void FormChild::SetOn(bool on) {
  if (hwnd_ == nullptr) return;
  enabled_ = on;
  EnableWindow(hwnd_, on ? TRUE : FALSE);
}

void FormChild::SetFore(rt::Colour colour) {
  // Masked before the comparison: a stray top byte would otherwise make an unchanged colour look
  // new and repaint it on every pass.
  colour &= 0xFFFFFF;
  if (hwnd_ == nullptr || colour == fore_) return;  // set on every pass: only a change repaints
  fore_ = colour;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- TextLabel ----------------------------------------------------------------

TextLabel::TextLabel(HWND parent, int id, const assets::ElementDefinition& def, bool clickable)
    : FormChild(def, kWhite, kBlack), text_(def.Text("caption")) {
  // Without this style an '&' in a text would vanish and underline the next character.
  DWORD style = SS_NOPREFIX;
  // A height of 25 gives one line, with long paths shortened in the middle; 26 gives a wrapping
  // label.
  if (def.Number("height") < kTwoLines) style |= SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS;
  // A static control reports clicks to its parent only with this style.
  if (clickable) style |= SS_NOTIFY;
  hwnd_ = MakeChild(parent, id, L"STATIC", style, def, text_);
}

void TextLabel::SetText(const std::string& text) {
  // The copy holds the text as the program gave it, before the CR LF conversion, so equal texts
  // compare equal.
  if (hwnd_ == nullptr || text == text_) return;  // set on every pass: only a change repaints
  text_ = text;
  SetWindowTextW(hwnd_, WideFromAnsi(WithCrLf(text)).c_str());
}

// ---- ListBoxControl -------------------------------------------------------------

ListBoxControl::ListBoxControl(HWND parent, int id, const assets::ElementDefinition& def)
    : FormChild(def, kWhite, kBlack),
      left_(static_cast<float>(def.Number("left"))),
      top_(static_cast<float>(def.Number("top"))),
      width_(static_cast<float>(def.Number("width"))),
      height_(static_cast<float>(def.Number("height"))),
      placedLeft_(def.Number("left")),
      placedTop_(def.Number("top")),
      visible_(def.Number("visible", 1) != 0) {
  // The list is not sorted, which keeps the positions shown equal to those in items_.
  // LBS_NOINTEGRALHEIGHT keeps the defined height instead of cutting it to whole lines.
  hwnd_ = MakeChild(parent, id, L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, def, "");
}

void ListBoxControl::Detach() {
  // Has to come before the base call: once the handle is cleared, ListIndex can only answer from
  // its copy.
  ListIndex();  // keep the user's last choice
  FormChild::Detach();
}

void ListBoxControl::AddItem(const std::string& text) {
  if (hwnd_ == nullptr) return;
  const std::wstring wide = WideFromAnsi(text);
  const LRESULT r = SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  // Raises before the entry is recorded, so a refused text does not shift items_ against the list
  // shown.
  if (r == LB_ERR || r == LB_ERRSPACE) Raise(ERROR_NOT_ENOUGH_MEMORY);
  items_.push_back(text);
}

void ListBoxControl::Clear() {
  if (hwnd_ == nullptr) return;
  SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
  items_.clear();
  listIndex_ = -1;
}

std::string ListBoxControl::Item(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) Raise(rt::kErrInvalidIndex);
  return items_[static_cast<std::size_t>(index)];
}

int ListBoxControl::ListIndex() const {
  if (hwnd_ != nullptr) {
    // The user can change the selection without a call to this class, so the window is asked while
    // it exists and the answer is kept for later.
    const LRESULT r = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    listIndex_ = r == LB_ERR ? -1 : static_cast<int>(r);
  }
  return listIndex_;
}

void ListBoxControl::SetListIndex(int index) {
  if (hwnd_ == nullptr) return;
  const int count = static_cast<int>(items_.size());
  if (count == 0 && index <= 0) return;  // nothing to select: stays -1
  // With three entries, -1 to 2 pass; -1 clears the selection.
  if (index < -1 || index >= count) Raise(rt::kErrInvalidParameter);
  SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  listIndex_ = index;
}

void ListBoxControl::Place() {
  const long x = std::lround(left_), y = std::lround(top_);
  // Whole pixels are compared: a move from 10.2 to 10.4 stays at 10 and touches nothing, while
  // Left() still gives 10.4.
  if (x == placedLeft_ && y == placedTop_) return;  // set on every pass: only a change moves it
  placedLeft_ = x;
  placedTop_ = y;
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ListBoxControl::SetLeft(float left) {
  if (hwnd_ == nullptr) return;
  left_ = left;
  Place();
}

void ListBoxControl::SetTop(float top) {
  if (hwnd_ == nullptr) return;
  top_ = top;
  Place();
}

void ListBoxControl::SetVisible(bool visible) {
  if (hwnd_ == nullptr || visible == visible_) return;
  visible_ = visible;
  // SW_SHOWNA shows the list without activating it.
  ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

// ---- ButtonControl ----------------------------------------------------------------

ButtonControl::ButtonControl(HWND parent, int id, const assets::ElementDefinition& def)
    : FormChild(def, kBlack, kBlack) {
  hwnd_ = MakeChild(parent, id, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, def, def.Text("caption"));
}

// ---- ImageControl -------------------------------------------------------------------

ImageControl::ImageControl(HWND parent, int id, const assets::ElementDefinition& def) : FormChild(def, kBlack, kBlack) {
  hwnd_ = MakeChild(parent, id, L"STATIC", SS_BITMAP, def, "");
  const std::string picture = def.Text("picture");
  if (!picture.empty()) {
    bitmap_ = BitmapFromBmp(EmbeddedBytes(picture));
    if (bitmap_ == nullptr) Raise(ERROR_INVALID_DATA);
    SendMessageW(hwnd_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_));
  }
}

ImageControl::~ImageControl() {
  // The static control only displays the bitmap; this object owns it.
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

// ---- TimerControl --------------------------------------------------------------------

TimerControl::TimerControl(HWND parent, UINT_PTR id, const assets::ElementDefinition& def, EventQueue& events)
    : FormChild(def, kBlack, kBlack), id_(id), interval_(static_cast<int>(def.Number("interval", 0))), events_(events) {
  hwnd_ = parent;  // a timer has no window of its own; this marks it alive
  Arm();
}

// Only while the window is there (its callers test that).
void TimerControl::Arm() {
  // Stops the old timer and drops its queued ticks first, so none runs after a switch-off or a new
  // interval. Every call therefore restarts the wait from zero, even with unchanged values; an
  // interval of 0 leaves the timer stopped.
  KillTimer(hwnd_, id_);
  events_.Drop(this);
  if (enabled_ && interval_ > 0)
    if (SetTimer(hwnd_, id_, static_cast<UINT>(interval_), nullptr) == 0) RaiseLastError();
}

void TimerControl::SetEnabled(bool on) {
  if (hwnd_ == nullptr) return;
  enabled_ = on;
  Arm();
}

void TimerControl::SetInterval(int milliseconds) {
  if (hwnd_ == nullptr) return;
  // Tested before anything changes, so a refused value leaves the timer running as it was.
  if (milliseconds < 0 || milliseconds > 65535) Raise(rt::kErrInvalidParameter);
  interval_ = milliseconds;
  Arm();
}

// The window drops every waiting event after this.
void TimerControl::Detach() {
  // Needs the handle, which the base call clears.
  KillTimer(hwnd_, id_);
  FormChild::Detach();
}

void TimerControl::Tick(std::function<void()> handler) {
  // KillTimer does not remove a WM_TIMER message already waiting, so one may still arrive after
  // the timer was switched off; it is ignored here.
  if (hwnd_ == nullptr || !enabled_ || interval_ <= 0) return;
  events_.Post(this, std::move(handler), true);
}

}  // namespace win32host
