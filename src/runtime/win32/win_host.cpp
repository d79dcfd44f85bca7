/*
 * Implements the run-time interface by handing most calls to free functions of win32host or to the
 * member objects for channels, folder listing, events and pacing. What it decides itself is which
 * window counts as open, how messages, events and drawing take turns in DoEvents, and how random
 * numbers are scaled. Windows are created one at a time and kept in forms_; OpenForm and LastForm
 * look at the newest. Failures found here are raised as rt::Error through Raise.
 */
#include "runtime/win32/win_host.h"

#include "runtime/win32/windows_api.h"

#include <cmath>
#include <stdexcept>

#include "assets/form_definition.h"
#include "runtime/win32/dialogs.h"
#include "runtime/win32/files.h"
#include "runtime/win32/resources.h"
#include "runtime/win32/system.h"
#include "runtime/win32/win_error.h"

namespace win32host {

namespace {

// Mixes the performance counter, the system time and the process id by XOR. Two copies started at
// the same instant still get different seeds, because their process ids differ.
std::uint64_t Seed() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::uint64_t>(t.QuadPart) ^ (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) ^
         now.dwLowDateTime ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 16);
}

}  // namespace

WinHost::WinHost() : random_(Seed()) {}
WinHost::~WinHost() = default;

// ---- The program ---------------------------------------------------------------------

std::string WinHost::ProgramFolder() { return win32host::ProgramFolder(); }
// The win32host:: prefix is needed in these forwarders: inside the class the bare name finds the
// member itself, which would call itself without end.
std::string WinHost::ProgramName() { return win32host::ProgramName(); }
std::string WinHost::ProgramTitle() { return win32host::ProgramName(); }
std::string WinHost::ProductName() { return win32host::ProductName(); }

// ---- Files on channels ----------------------------------------------------------------

void WinHost::Open(int channel, const std::string& path, rt::OpenMode mode) { channels_.Open(channel, path, mode); }
void WinHost::Close(int channel) { channels_.Close(channel); }
std::string WinHost::LineInput(int channel) { return channels_.LineInput(channel); }
std::int32_t WinHost::ReadInt32(int channel) { return channels_.ReadInt32(channel); }
bool WinHost::Eof(int channel) { return channels_.Eof(channel); }
void WinHost::Seek(int channel, std::int64_t offset) { channels_.Seek(channel, offset); }
void WinHost::Print(int channel, const std::string& text) { channels_.Write(channel, text); }
// The line end is CR LF, joined to the text so that both go out in a single Write.
void WinHost::PrintLine(int channel, const std::string& text) { channels_.Write(channel, text + "\r\n"); }
void WinHost::PrintZone(int channel) { channels_.Write(channel, "\t"); }

// ---- Folders and files -----------------------------------------------------------------

std::string WinHost::Dir(const std::string& pattern, int attributes) { return listing_.Dir(pattern, attributes); }
std::string WinHost::DirNext() { return listing_.DirNext(); }
rt::ListingRef WinHost::SaveListing() { return listing_.Save(); }
void WinHost::RestoreListing(const rt::ListingRef& state) { listing_.Restore(state); }
int WinHost::GetAttributes(const std::string& path) { return win32host::GetAttributes(path); }
bool WinHost::FileExists(const std::string& path) { return win32host::FileExists(path); }
void WinHost::Rename(const std::string& from, const std::string& to) { win32host::Rename(from, to); }
void WinHost::RenameOver(const std::string& from, const std::string& to) { win32host::RenameOver(from, to); }
void WinHost::RemoveFile(const std::string& path) { win32host::RemoveFile(path); }
void WinHost::Copy(const std::string& from, const std::string& to) { win32host::Copy(from, to); }
void WinHost::MakeFolder(const std::string& path) { win32host::MakeFolder(path); }
void WinHost::ShellDelete(const std::string& path) { win32host::ShellDelete(path); }
std::string WinHost::ShortPath(const std::string& path) { return win32host::ShortPath(path); }

// ---- Window -----------------------------------------------------------------------------

rt::Form* WinHost::CreateForm(const std::string& name, const rt::Handlers& handlers) {
  // Checked before the definition is looked up, so a second window is refused with this error
  // whatever its name. CreateFormFrom repeats the test because it can also be called directly.
  if (OpenForm() != nullptr) Raise(rt::kErrAlreadyExists);
  const Bytes bytes = EmbeddedBytes(":{" + name);
  return CreateFormFrom(name, std::string(reinterpret_cast<const char*>(bytes.data), bytes.size), handlers);
}

rt::Form* WinHost::CreateFormFrom(const std::string& name, const std::string& text, const rt::Handlers& handlers) {
  if (OpenForm() != nullptr) Raise(rt::kErrAlreadyExists);
  assets::FormDefinition definition;
  try {
    // A std::runtime_error from the parser becomes the program's "invalid data" error; other
    // exceptions pass through unchanged. Nothing has been added to forms_ yet, so a broken
    // definition leaves the host as it was.
    definition = assets::ParseFormDefinition(text);
  } catch (const std::runtime_error&) {
    Raise(rt::kErrInvalidData);
  }
  if (definition.form.name != name) Raise(rt::kErrInvalidData);  // the definition of another window
  // forms_ owns the window and the caller gets a plain pointer. Growth of the vector moves the
  // owning pointers and not the windows, so earlier pointers stay good.
  forms_.push_back(std::make_unique<FormWindow>(definition, handlers, events_));
  return forms_.back().get();
}

// Looking at the last window is enough: a new one is made only once its predecessor is no longer
// alive.
FormWindow* WinHost::OpenForm() const {
  FormWindow* form = LastForm();
  return form != nullptr && form->alive() ? form : nullptr;
}

rt::Form* WinHost::CurrentForm() { return OpenForm(); }

int WinHost::MouseButtons() {
  FormWindow* form = OpenForm();
  return form != nullptr ? form->TakeMouseButtons() : 0;
}

// Reads the last window even after it has closed, unlike MouseButtons, which gives 0 then. Before
// the first window the position is 0.
double WinHost::MouseX() {
  FormWindow* form = LastForm();
  return form != nullptr ? form->MouseX() : 0.0;
}

double WinHost::MouseY() {
  FormWindow* form = LastForm();
  return form != nullptr ? form->MouseY() : 0.0;
}

// ---- Dialogs --------------------------------------------------------------------------------

std::string WinHost::FileDialog(const std::string& title, const std::string& startPath,
                                const std::string& proposedName) {
  FormWindow* form = OpenForm();
  return ShowFileDialog(form != nullptr ? form->window() : nullptr, title, startPath, proposedName);
}

int WinHost::MessageBox(const std::string& text, rt::MessageBoxStyle style, const std::string& title) {
  FormWindow* form = OpenForm();
  // A disabled window, such as one beneath another modal dialog, is not used as the owner; the box
  // then opens without one. The same holds when no window is open, for instance when start-up
  // fails.
  HWND owner = form != nullptr && IsWindowEnabled(form->window()) ? form->window() : nullptr;
  return ShowMessageBox(owner, text, style, title);
}

// ---- Sound, icons, processes ------------------------------------------------------------------

void WinHost::PlaySound(const std::string& name, rt::SoundFlags flags) {
  // Only the asynchronous bit is passed on; other flags have no effect here.
  PlayEmbeddedSound(name, (flags & rt::kSoundAsync) != 0);
}

rt::IconRef WinHost::LoadIconPicture(const std::string& name, int width, int height) {
  return win32host::LoadIconPicture(name, width, height);
}

rt::StartedProcess WinHost::StartProcess(const std::string& commandLine, const std::string& workingFolder) {
  return win32host::StartProcess(commandLine, workingFolder);
}

bool WinHost::GetExitCodeProcess(rt::Handle process, std::uint32_t* exitCode) { return GetExitCode(process, exitCode); }

bool WinHost::ProcessEnded(rt::Handle process) { return win32host::ProcessEnded(process); }
bool WinHost::WaitForProcess(rt::Handle process, int milliseconds) {
  return win32host::WaitForProcess(process, milliseconds);
}
bool WinHost::CloseHandle(rt::Handle handle) { return CloseProcessHandle(handle); }

// ---- Events ------------------------------------------------------------------------------------

void WinHost::PumpMessages() {
  MSG msg;
  // PeekMessageW returns at once when the queue is empty, so this drains what is there and does
  // not wait. The null window takes in messages for all windows of this thread.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;  // nobody here ends by a quit message
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// One turn of the program's loop: drain the messages, run the waiting events, then let the pacer
// present and wait.
void WinHost::DoEvents() {
  PumpMessages();
  events_.RunWaiting();
  // Messages or events may just have closed the window, and without one there is nothing to pace.
  if (OpenForm() == nullptr) return;
  pacer_.Pace(
      [this] {
        // The window is asked for again, since the pumping handed to the pacer can close it too.
        if (FormWindow* form = OpenForm()) form->PresentChanges();
      },
      [this] { PumpMessages(); });
}

double WinHost::Random(double bound) {
  // 53 random bits: a real from 0 up to, not including, 1.
  const double unit = static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
  double r = unit * bound;
  // The product is rounded and could land on the bound itself: with the smallest positive double
  // as bound, a unit of 0.75 rounds back up to it, and nextafter turns that into 0. A unit of 0.5
  // with bound 640 simply gives 320.
  if (bound > 0 && r >= bound) r = std::nextafter(bound, 0.0);
  return r;
}

// The cast undoes the one in Raise, so a number above the signed range finds its text again.
std::string WinHost::ErrorText(std::int32_t number) { return SystemErrorText(static_cast<std::uint32_t>(number)); }

void WinHost::End() {
  // ExitProcess does not unwind the stack, so the host's destructor does not run on this path and
  // the channels have to be closed here.
  channels_.CloseAll();
  ExitProcess(0);
}

}  // namespace win32host
