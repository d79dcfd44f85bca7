// The run-time services: the one narrow interface between the program's
// portable logic and a host (the real Win32 host, or the in-memory test host).
//
// Conventions that every host keeps:
// - Texts are 8-bit (the system's ANSI code page at the Win32 host's ANSI calls); hosts
//   convert to 16-bit only at the controls.
// - Paths use backslashes; names compare without regard to letter case.
// - A name that begins with ':' is an embedded file wherever a file name is
//   accepted (Open for input, Copy as source, PlaySound, LoadIconPicture).
// - Every failing operation throws rt::Error with the error number and the
//   system's text for it; the caller guards where it must go on.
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
  Error(std::int32_t number, const std::string& text)
      : std::runtime_error(text), number_(number) {}
  std::int32_t number() const { return number_; }
  std::string text() const { return what(); }

 private:
  std::int32_t number_;
};

// Thrown by Runtime::End() on hosts that cannot end the process on the spot
// (the test host); the Win32 host ends the process instead.
struct ProgramEnded {};

// Error numbers the hosts raise for their own failures (Windows numbering,
// so the system's text for them is the one a Windows user knows).
enum ErrorNumber : std::int32_t {
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrAccessDenied = 5,
  kErrInvalidHandle = 6,
  kErrBadFormat = 11,
  kErrInvalidData = 13,
  kErrReadFault = 30,
  kErrHandleEof = 38,
  kErrFileExists = 80,
  kErrInvalidParameter = 87,
  kErrAlreadyExists = 183,
  kErrBadChannel = 52,  // "Bad file name or number" (a channel that is not open)
  kErrBadPropertyValue = 380,  // "Invalid property value"
  kErrBadIndex = 381,          // "Invalid property array index" (a list item that is not there)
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
  virtual std::string Item(int index) const = 0;  // throws for a bad index
  virtual int ListIndex() const = 0;              // -1 when none is selected
  virtual void SetListIndex(int index) = 0;       // -1 selects none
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
  virtual void SetWindowState(int state) = 0;  // 0 normal, 1 minimised, 2 maximised
  virtual void SetIcon(const IconRef& icon) = 0;
  virtual void SetSmallIcon(const IconRef& icon) = 0;
  virtual void BringToFront() = 0;  // the window's parameterless operation

  // Drawing in pixels of the drawing area; what is drawn stays until drawn
  // over. Points and lines outside the area are clipped.
  virtual void SetDrawColour(Colour colour) = 0;
  virtual void Point(double x, double y) = 0;
  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  virtual void DrawText(double x, double y, const std::string& text) = 0;
};

// The event handlers of a window, by name: "<control>_<event>".
using Handlers = std::map<std::string, std::function<void()>>;

// The references that creating a window from its definition gives back.
struct FormControls {
  Form* frm1 = nullptr;
  ListBox* ListNames = nullptr;
  Timer* tmr1 = nullptr;
  TextControl* JKPaths = nullptr;
  Button* BrowseJK = nullptr;
  TextControl* lbl1 = nullptr;
  Image* img1 = nullptr;
};

// ---- The services ---------------------------------------------------------

class Runtime {
 public:
  virtual ~Runtime() = default;

  // The program and its installation.
  virtual std::string ProgramFolder() = 0;  // no trailing backslash
  virtual std::string ProgramName() = 0;    // the program file's name, no extension
  virtual std::string ProgramTitle() = 0;   // the program's title
  virtual std::string ProductName() = 0;    // from the program file's version record

  // Files on numbered channels (1 to 255). Output rewrites the file.
  virtual void Open(int channel, const std::string& path, OpenMode mode) = 0;
  virtual void Close(int channel) = 0;
  // The bytes up to the next CR, LF or CR LF (not included), NULs included;
  // the end of the file ends the last line. Throws at the end of the file.
  virtual std::string LineInput(int channel) = 0;
  virtual std::int32_t ReadInt32(int channel) = 0;  // little-endian
  virtual bool Eof(int channel) = 0;
  virtual void Seek(int channel, std::int64_t offset) = 0;  // 0 is the first byte
  virtual void Print(int channel, const std::string& text) = 0;
  virtual void PrintLine(int channel, const std::string& text) = 0;  // text, CR LF
  virtual void PrintZone(int channel) = 0;  // the separator between items (a tab)

  // Folders and files.
  // First entry of a listing of pattern ("folder\*.plr") under an attribute
  // mask (hidden 2, system 4 and folder 16 admit those entries); "." and ".."
  // are given like the file system gives them; "" when there is none.
  // The pattern is matched against long names only (Windows also matches 8.3
  // short names, so "x.plrx" would pass "*.plr"). The entries are fixed when the listing starts, so renaming while it is
  // open neither skips nor repeats one.
  virtual std::string Dir(const std::string& pattern, int attributes) = 0;
  virtual std::string DirNext() = 0;  // "" at the end
  virtual ListingRef SaveListing() = 0;
  virtual void RestoreListing(const ListingRef& state) = 0;
  virtual int GetAttributes(const std::string& path) = 0;  // throws when missing
  virtual bool FileExists(const std::string& path) = 0;  // any entry, folder too
  virtual void Rename(const std::string& from, const std::string& to) = 0;  // never replaces
  virtual void Copy(const std::string& from, const std::string& to) = 0;  // replaces
  virtual void MakeFolder(const std::string& path) = 0;
  // Deletes a folder with its contents through the shell; a path that does
  // not exist is deleted already.
  virtual void ShellDelete(const std::string& path, int mode) = 0;
  virtual std::string ShortPath(const std::string& path) = 0;

  // Window.
  virtual FormControls CreateForm(const std::string& name, const Handlers& handlers) = 0;
  virtual Form* CurrentForm() = 0;  // the open form, or none

  // Mouse, in pixels of the drawing area; buttons not 0 while any is down.
  virtual int MouseButtons() = 0;
  virtual double MouseX() = 0;
  virtual double MouseY() = 0;

  // Dialogs (both wait for the user).
  virtual std::string FileDialog(const std::string& title, const std::string& startPath,
                                 const std::string& proposedName) = 0;  // "" when cancelled
  virtual int MessageBox(const std::string& text, int style, const std::string& title) = 0;

  // Sound and icons from embedded files.
  virtual void PlaySound(const std::string& name, int flags) = 0;  // never waits
  virtual IconRef LoadIconPicture(const std::string& name, int width, int height) = 0;

  // Processes and the two kernel functions the program calls.
  virtual StartedProcess StartProcess(const std::string& commandLine,
                                      const std::string& workingFolder) = 0;
  virtual bool GetExitCodeProcess(Handle process, std::uint32_t* exitCode) = 0;
  virtual bool ProcessEnded(Handle process) = 0;  // a wait of zero milliseconds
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
