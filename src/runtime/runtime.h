// The run-time services: the one narrow interface between the program's
// portable logic and a host (the real Win32 host, or the in-memory test host).
// It speaks platform words only (window, control, channel, listing, process);
// the program's own names live on the program's side.
//
// Conventions that every host keeps:
// - Texts are 8-bit (the system's ANSI code page at the Win32 host's ANSI calls); hosts
//   convert to 16-bit only at the controls.
// - Paths use backslashes; names compare without regard to letter case.
// - A name that begins with ':' is an embedded file wherever a file name is
//   accepted (Open for input, Copy as source, PlaySound, LoadIconPicture).
// - Every failing operation throws rt::Error with an error number and the
//   system's text for it: Error::text() is always ErrorText(number()). The
//   caller guards where it must go on.
//
// The rules below are the contract: the Win32 host is the product and keeps
// them; the test host follows it. tests/shared/host_rule_cases.h checks each
// rule on both hosts (natively against the test host, under Wine against the
// Win32 host).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace rt {

class Error : public std::runtime_error {
 public:
  Error(std::int32_t number, const std::string& text) : std::runtime_error(text), number_(number) {}
  std::int32_t number() const { return number_; }
  std::string text() const { return what(); }

 private:
  std::int32_t number_;
};

// Thrown by Runtime::End() on hosts that cannot end the process on the spot
// (the test host); the Win32 host ends the process instead.
struct ProgramEnded {};

// Error numbers: Windows' own numbering, all of them (the system error
// codes), so ErrorText gives the text a Windows user knows for each. The
// hosts' own failures use these:
// - a channel number outside 1 to 255, a channel that is not open, or one
//   that is open already when opened: kErrBadChannel (6, "The handle is
//   invalid.");
// - a channel used against its mode (reading one opened for output, printing
//   to one opened for input): kErrWrongMode, 5, what the system itself
//   answers for such a read or write;
// - reading past the end of a file: kErrHandleEof (38);
// - a property value out of range (a list index, a timer interval, a window
//   state): kErrInvalidParameter (87); a list item that is not there:
//   kErrInvalidIndex (1413);
// - a window definition that cannot be read, names another window, holds a
//   control of an unknown kind or one name twice: kErrInvalidData (13);
// - CreateForm while a window is open: kErrAlreadyExists (183).
enum ErrorNumber : std::int32_t {
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrAccessDenied = 5,
  kErrWrongMode = kErrAccessDenied,
  kErrInvalidHandle = 6,
  kErrBadChannel = kErrInvalidHandle,
  kErrInvalidData = 13,
  kErrReadFault = 30,
  kErrHandleEof = 38,
  kErrFileExists = 80,
  kErrInvalidParameter = 87,
  kErrAlreadyExists = 183,
  kErrInvalidIndex = 1413,
};

// File attribute bits, as Windows numbers them.
enum Attribute : std::int32_t {
  kAttrNormal = 0,
  kAttrReadOnly = 1,
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrFolder = 16,
  kAttrArchive = 32,
};

enum class OpenMode { Input, Output };

// Message box styles, as the Windows message box takes its style word.
enum MessageBoxStyle : std::int32_t {
  kBoxPlain = 0,         // an OK button and no icon
  kBoxStop = 16,         // OK with the stop sign
  kBoxExclamation = 48,  // OK with the exclamation mark
};

// Window states, numbered as the window's state property numbers them.
enum WindowState : std::int32_t {
  kWindowNormal = 0,
  kWindowMinimised = 1,
  kWindowMaximised = 2,
};

// Sound flags, with the bits of the system's sound call.
enum SoundFlags : std::int32_t {
  kSoundWait = 0,   // returns when the sound has played
  kSoundAsync = 1,  // returns at once; the sound plays on
};

// Colour words: 24 bits, red in the lowest byte, then green, then blue.
using Colour = std::uint32_t;

// Opaque kernel handle of a started process; 0 means none.
using Handle = std::uintptr_t;

// What the process start gives back: the process handle and a second word
// (the process id). The thread handle is released by the host at once.
struct StartedProcess {
  Handle process = 0;
  std::uint32_t second = 0;
};

// An icon image loaded from an embedded icon file at a requested size.
class IconPicture {
 public:
  virtual ~IconPicture() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};
using IconRef = std::shared_ptr<IconPicture>;

// Saved state of a folder listing, for a nested listing in between.
class ListingState {
 public:
  virtual ~ListingState() = default;
};
using ListingRef = std::shared_ptr<ListingState>;

// ---- Window and controls --------------------------------------------------

class Control {
 public:
  virtual ~Control() = default;
  virtual void SetEnabled(bool on) = 0;  // the on/off state
  virtual bool Enabled() const = 0;
};

// A control that shows one text in a colour (labels, one-line text).
class TextControl : public Control {
 public:
  virtual void SetText(const std::string& text) = 0;
  virtual void SetForeColour(Colour colour) = 0;
};

class ListBox : public Control {
 public:
  virtual void AddItem(const std::string& text) = 0;  // at the end
  virtual void Clear() = 0;
  virtual int ListCount() const = 0;
  virtual std::string Item(int index) const = 0;  // kErrInvalidIndex outside 0 to ListCount() - 1
  virtual int ListIndex() const = 0;              // -1 when none is selected
  // -1 selects none; 0 on an empty list is taken and selects none; any other
  // value outside -1 to ListCount() - 1 raises kErrInvalidParameter.
  virtual void SetListIndex(int index) = 0;
  virtual void SetForeColour(Colour colour) = 0;
  // Position and size in pixels of the drawing area.
  virtual float Left() const = 0;
  virtual float Top() const = 0;
  virtual float Width() const = 0;
  virtual float Height() const = 0;
  virtual void SetLeft(float left) = 0;
  virtual void SetTop(float top) = 0;
  // Whether the list is shown; the window definition creates it hidden.
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
};

class Button : public Control {};

class Image : public Control {};

class Timer : public Control {  // Enabled() is the timer's enabled state
 public:
  // 0 to 65535; 0 never ticks; other values raise kErrInvalidParameter.
  virtual void SetInterval(int milliseconds) = 0;
  virtual int Interval() const = 0;
};

class Form : public Control {
 public:
  // Size of the drawing area in the window's own units (twips), and the
  // units per pixel.
  virtual float Width() const = 0;
  virtual float Height() const = 0;
  virtual double UnitsPerPixelX() const = 0;
  virtual double UnitsPerPixelY() const = 0;

  virtual void SetVisible(bool visible) = 0;  // the window is created hidden
  // Another value than the three raises kErrInvalidParameter.
  virtual void SetWindowState(WindowState state) = 0;
  virtual void SetIcon(const IconRef& icon) = 0;
  virtual void SetSmallIcon(const IconRef& icon) = 0;
  virtual void BringToFront() = 0;  // the window's parameterless operation

  // Drawing in pixels of the drawing area; what is drawn stays until drawn
  // over. Points and lines outside the area are clipped.
  virtual void SetDrawColour(Colour colour) = 0;
  virtual void Point(double x, double y) = 0;
  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  virtual void DrawText(double x, double y, const std::string& text) = 0;

  // The child control that the window's definition gives this name (letter
  // case counts), or nullptr when it has none; the window itself is no
  // child. Its kind is the definition's: listbox a ListBox, label a
  // TextControl, button a Button, image an Image, timer a Timer. It stays
  // valid as long as the host, also once the window is closed.
  virtual Control* FindControl(const std::string& name) = 0;
};

// The event handlers of a window, by name: "<control>_<event>", the event
// of a timer being Timer and of every other control Click.
using Handlers = std::map<std::string, std::function<void()>>;

// ---- The services ---------------------------------------------------------

class Runtime {
 public:
  virtual ~Runtime() = default;

  // The program and its installation.
  virtual std::string ProgramFolder() = 0;  // no trailing backslash
  virtual std::string ProgramName() = 0;    // the program file's name, no extension
  virtual std::string ProgramTitle() = 0;   // the program's title
  virtual std::string ProductName() = 0;    // from the program file's version record

  // Files on numbered channels (1 to 255). Output rewrites the file. A call
  // on a channel outside 1 to 255 or not open, and an Open of an open one,
  // raise kErrBadChannel; a read of an output channel or a print to an input
  // one raise kErrWrongMode. A failed Open leaves the channel free.
  virtual void Open(int channel, const std::string& path, OpenMode mode) = 0;
  // Closing a channel that is not open does nothing (one outside 1 to 255
  // raises kErrBadChannel).
  virtual void Close(int channel) = 0;
  // The bytes up to the next CR, LF or CR LF (not included), NULs included;
  // the end of the file ends the last line. Throws at the end of the file.
  virtual std::string LineInput(int channel) = 0;
  virtual std::int32_t ReadInt32(int channel) = 0;  // little-endian
  virtual bool Eof(int channel) = 0;
  virtual void Seek(int channel, std::int64_t offset) = 0;  // 0 is the first byte
  virtual void Print(int channel, const std::string& text) = 0;
  virtual void PrintLine(int channel, const std::string& text) = 0;  // text, CR LF
  virtual void PrintZone(int channel) = 0;                           // the separator between items (a tab)

  // Folders and files.
  // First entry of a listing of pattern ("folder\*.plr") under an attribute
  // mask (hidden 2, system 4 and folder 16 admit those entries); "." and ".."
  // are given like the file system gives them; "" when there is none.
  // The pattern is matched against long names only (Windows also matches 8.3
  // short names, so "x.plrx" would pass "*.plr"). The entries are fixed when
  // the listing starts, so renaming while it is open neither skips nor
  // repeats one. A folder that is not there, a file in its place, or a
  // pattern no entry can match lists nothing: "". Any other failure (a folder
  // that may not be read) raises rt::Error with the system's number.
  virtual std::string Dir(const std::string& pattern, int attributes) = 0;
  virtual std::string DirNext() = 0;  // "" at the end, and with no listing started
  virtual ListingRef SaveListing() = 0;
  virtual void RestoreListing(const ListingRef& state) = 0;
  virtual int GetAttributes(const std::string& path) = 0;                   // throws when missing
  virtual bool FileExists(const std::string& path) = 0;                     // any entry, folder too
  virtual void Rename(const std::string& from, const std::string& to) = 0;  // never replaces
  // Puts from in to's place in one step, replacing a file there (never a
  // folder); what it moves is on the disk when it returns.
  virtual void RenameOver(const std::string& from, const std::string& to) = 0;
  virtual void RemoveFile(const std::string& path) = 0;                   // a file, not a folder; throws when missing
  virtual void Copy(const std::string& from, const std::string& to) = 0;  // replaces
  virtual void MakeFolder(const std::string& path) = 0;
  // Deletes a folder with its contents through the shell, silently and
  // without asking; a path that does not exist is deleted already.
  virtual void ShellDelete(const std::string& path) = 0;
  virtual std::string ShortPath(const std::string& path) = 0;

  // Window: created hidden from the stored definition ":{<name>", whose
  // window must carry that name; its controls are asked for by name
  // (Form::FindControl) and the handlers are bound by their names. Raises
  // kErrAlreadyExists while a window is open (a new one may follow a closed
  // one), kErrFileNotFound when no definition has the name, kErrInvalidData
  // for a definition it cannot use. The window stays valid as long as the
  // host.
  virtual Form* CreateForm(const std::string& name, const Handlers& handlers) = 0;
  virtual Form* CurrentForm() = 0;  // the open form, or none

  // Mouse, in pixels of the drawing area, as the window's own messages tell
  // it. Buttons (1 left, 2 right, 4 middle): those down now, joined with
  // every button pressed since the last call, so a press let go between two
  // calls still counts, once; each call clears that latch. 0 while no window
  // is open.
  virtual int MouseButtons() = 0;
  virtual double MouseX() = 0;
  virtual double MouseY() = 0;

  // Dialogs (both wait for the user).
  virtual std::string FileDialog(const std::string& title, const std::string& startPath,
                                 const std::string& proposedName) = 0;  // "" when cancelled
  virtual int MessageBox(const std::string& text, MessageBoxStyle style, const std::string& title) = 0;

  // Sound and icons from embedded files.
  virtual void PlaySound(const std::string& name, SoundFlags flags) = 0;
  virtual IconRef LoadIconPicture(const std::string& name, int width, int height) = 0;

  // Processes and the two kernel functions the program calls.
  virtual StartedProcess StartProcess(const std::string& commandLine, const std::string& workingFolder) = 0;
  virtual bool GetExitCodeProcess(Handle process, std::uint32_t* exitCode) = 0;
  virtual bool ProcessEnded(Handle process) = 0;  // a wait of zero milliseconds
  // Sleeps until the process ends, a message arrives for the program or the
  // time has passed, and tells whether the process has ended; runs no
  // handler. A process of 0 waits for messages and time alone.
  virtual bool WaitForProcess(Handle process, int milliseconds) = 0;
  virtual bool CloseHandle(Handle handle) = 0;

  // Events: runs the handlers of what is due, shows what was drawn once,
  // paced to the display, and returns.
  virtual void DoEvents() = 0;

  virtual double Random(double bound) = 0;  // from 0 up to bound
  virtual std::string ErrorText(std::int32_t number) = 0;
  [[noreturn]] virtual void End() = 0;  // closes what is open and ends
};

// Closes a channel on a clean-up path, where a failure to close changes
// nothing that the caller could still act on.
inline void CloseQuietly(Runtime& rt, int channel) {
  try {
    rt.Close(channel);
  } catch (const Error&) {
  }
}

}  // namespace rt
