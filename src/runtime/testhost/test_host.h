// The test host: the run-time services over an in-memory file system with
// Windows semantics, recorded controls and drawing, scripted dialogs, mouse,
// timer and processes, and an injectable failure for every operation that
// can fail. It never waits: time is virtual and advances at each yield.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/canvas.h"
#include "runtime/runtime.h"

namespace testhost {

// Operations that a test can make fail.
enum class Op {
  Open,
  Read,
  Write,
  Close,
  Seek,
  Dir,
  Attributes,
  Rename,
  Copy,
  MakeFolder,
  ShellDelete,
  ShortPath,
  StartProcess,
  GetExitCode,
  CloseHandle,
  PlaySound,
  LoadIcon,
  CreateForm,
  ControlCall,
  RenameOver,
  RemoveFile,
};

// The recorded state of one control (and of the window, under its own name).
struct ControlState {
  std::string name;
  std::string kind;  // form, listbox, label, button, image, timer
  bool enabled = true;
  bool visible = true;
  std::string text;
  rt::Colour foreColour = 0;
  float left = 0, top = 0, width = 0, height = 0;  // as defined; the window's size is the drawing area's
  std::vector<std::string> items;                  // list boxes
  int listIndex = -1;
  int interval = 0;     // timers
  int windowState = 0;  // the window
  int iconSize = 0, smallIconSize = 0;
  int broughtToFront = 0;
};

struct TextDraw {
  double x, y;
  std::string text;
  rt::Colour colour;
};

struct DialogCall {
  std::string title, startPath, proposedName;
};

struct MessageBoxCall {
  std::string text;
  rt::MessageBoxStyle style;
  std::string title;
};

struct ProcessCall {
  std::string commandLine, workingFolder;
};

// How the next started process behaves.
struct ProcessScript {
  int runningPolls = 3;           // exit-code queries that answer 259 first
  std::uint32_t exitCode = 0;     // then this code
  bool endedAt259 = false;        // a game that really exits with code 259
  std::function<void()> onStart;  // runs when the process starts (what the game sees)
  // Above 0: it runs for this long on the virtual clock instead (a game
  // that is played for a while), however often it is asked.
  long long runsForMs = 0;
};

class TestHost : public rt::Runtime {
 public:
  TestHost();
  ~TestHost() override;

  // ---- Set-up and inspection --------------------------------------------
  void SetProgramFolder(const std::string& path);  // default "C:\Mods\Glimmerfen", created
  // Relative paths resolve against the program folder; "\x" against the root
  // of its drive.

  // Gives a known embedded name other bytes for this host (a test's own
  // window definition, a broken picture file); throws std::invalid_argument
  // for a name the program does not carry.
  void OverrideEmbeddedFile(const std::string& name, const std::string& bytes);
  int openChannels() const;  // file channels open now

  // Paths are absolute ("C:\..."), compared without regard to case; parents
  // are created as folders. Listing order is stable: names sorted without
  // regard to case.
  void AddFolder(const std::string& path, int attributes = rt::kAttrFolder);
  void AddFile(const std::string& path, const std::string& bytes, int attributes = rt::kAttrArchive);
  void Remove(const std::string& path);  // with everything below it
  bool Exists(const std::string& path) const;
  std::string ReadFile(const std::string& path) const;  // throws std::runtime_error when missing
  // Every entry below root (root excluded): its full path as stored (stored
  // letter case), with "<folder>" for folders and the bytes for files.
  std::map<std::string, std::string> Snapshot(const std::string& root) const;
  // Writes (open for output, rename, copy, make folder, delete) below path fail
  // with "access denied" while set.
  void SetWriteProtected(const std::string& path, bool on);
  // A folder that cannot be listed, as one of mode 000 under Wine: listing it
  // raises access denied, and so does every path inside it (which does not
  // exist for FileExists); the folder itself still answers, as read-only.
  void SetUnreadable(const std::string& path, bool on);

  // Failures: the next `count` calls of op fail with the error number; a
  // predicate limits it to the calls whose (first) path it accepts.
  // Read is LineInput and ReadInt32, Write the three prints, Dir also DirNext,
  // ControlCall every call on a control (the predicate gets its name). The
  // predicate of a channel call gets the channel's path, of StartProcess the
  // command line.
  // GetExitCode and CloseHandle fail as the kernel functions do: they answer
  // false instead of raising.
  void FailNext(Op op, std::int32_t error = rt::kErrAccessDenied, int count = 1);
  void FailWhen(Op op, std::function<bool(const std::string& path)> accept, std::int32_t error = rt::kErrAccessDenied);
  void ClearFailures();

  // Dialogs: answers are taken in order; with none queued the file dialog is
  // cancelled ("") and a message box answers 1 (OK).
  void QueueFileDialogAnswer(const std::string& answer);
  const std::vector<DialogCall>& fileDialogs() const;
  const std::vector<MessageBoxCall>& messageBoxes() const;
  // Runs at each message box, before it answers (a test can act as the user).
  void OnMessageBox(std::function<void(const MessageBoxCall&)> f);

  const std::vector<std::pair<std::string, int>>& soundsPlayed() const;

  // The buttons down from now on; a button that goes down is latched until
  // MouseButtons() is next asked, as the window's messages latch it.
  void SetMouse(double x, double y, int buttons);

  // Events. Each yield first runs the OnYield callback, then advances the
  // clock by the yield's time step, then runs what is due in this order:
  // queued clicks, due timer events, a queued close.
  void OnYield(std::function<void(long yieldNumber)> f);
  void QueueClick(const std::string& controlName);  // runs "<name>_Click"
  void QueueClose();
  // The window goes at the next yield even while it is switched off, as
  // when the system takes it down ("<window>.Destroy").
  void QueueDestroy();
  void SetMsPerYield(int ms);  // default 16
  long yields() const;
  long long clockMs() const;

  // Processes.
  void SetNextProcess(ProcessScript script);  // applies to the next start only
  const std::vector<ProcessCall>& processStarts() const;
  int openProcessHandles() const;  // started and not yet closed
  int exitCodeQueries() const;

  // Controls and drawing (valid once the window exists; they stay valid
  // after it is closed, and calls on them then change nothing).
  ControlState& control(const std::string& name);
  void SetDrawingArea(int width, int height);  // pixels; default 800 by 600
  const rt::Canvas& canvas() const;
  const std::vector<TextDraw>& texts() const;  // every text drawn
  void ClearTexts();
  long pointsDrawn() const;
  long linesDrawn() const;
  bool formOpen() const;

  // Everything the program did that tests check the order of, one entry
  // each, controls by the names their definition gives them:
  // "<control>.Enabled=0", "<window>.Enabled=1", "DoEvents",
  // "PlaySound <name> <flags>", "Rename <from> -> <to>", "Copy <from> -> <to>",
  // "MakeFolder <path>", "ShellDelete <path>", "StartProcess <cmd>",
  // "CloseHandle <n>", "MessageBox <title>", "FileDialog <title>",
  // "RenameOver <from> -> <to>", "RemoveFile <path>", "WaitForProcess <n> <ms>",
  // "<timer>.Interval=3000", "<timer>.Enabled=1", "<window>.BringToFront".
  // A control's entry is written when the call changes it (not once the window
  // is closed); the other calls are written when they are made, also when
  // they then fail. The event yield also writes "<control>_Click" and
  // "<timer>_Timer" before it runs those handlers, "<window>.Close" when the
  // window closes; End() writes "End". Drawing is not written here.
  const std::vector<std::string>& events() const;
  void ClearEvents();

  // Random reals: from a fixed seed unless set.
  void SetRandom(std::function<double(double bound)> f);

  // ---- The run-time services ---------------------------------------------
  std::string ProgramFolder() override;
  std::string ProgramName() override;   // "glimmerfen"
  std::string ProgramTitle() override;  // "glimmerfen"
  std::string ProductName() override;   // "Glimmerfen"

  void Open(int channel, const std::string& path, rt::OpenMode mode) override;
  void Close(int channel) override;
  std::string LineInput(int channel) override;
  std::int32_t ReadInt32(int channel) override;
  bool Eof(int channel) override;
  void Seek(int channel, std::int64_t offset) override;
  void Print(int channel, const std::string& text) override;
  void PrintLine(int channel, const std::string& text) override;
  void PrintZone(int channel) override;

  std::string Dir(const std::string& pattern, int attributes) override;
  std::string DirNext() override;
  rt::ListingRef SaveListing() override;
  void RestoreListing(const rt::ListingRef& state) override;
  int GetAttributes(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void RenameOver(const std::string& from, const std::string& to) override;
  void RemoveFile(const std::string& path) override;
  void Copy(const std::string& from, const std::string& to) override;
  void MakeFolder(const std::string& path) override;
  void ShellDelete(const std::string& path) override;
  std::string ShortPath(const std::string& path) override;  // "~1" forms of long names; fails when missing

  rt::Form* CreateForm(const std::string& name, const rt::Handlers& handlers) override;
  rt::Form* CurrentForm() override;

  int MouseButtons() override;
  double MouseX() override;
  double MouseY() override;

  std::string FileDialog(const std::string& title, const std::string& startPath,
                         const std::string& proposedName) override;
  int MessageBox(const std::string& text, rt::MessageBoxStyle style, const std::string& title) override;

  void PlaySound(const std::string& name, rt::SoundFlags flags) override;  // never waits
  rt::IconRef LoadIconPicture(const std::string& name, int width, int height) override;

  rt::StartedProcess StartProcess(const std::string& commandLine, const std::string& workingFolder) override;
  bool GetExitCodeProcess(rt::Handle process, std::uint32_t* exitCode) override;
  bool ProcessEnded(rt::Handle process) override;
  // Never sleeps: the clock moves on to the process's end or by the time,
  // whichever comes first; a queued click or close is a message waiting.
  bool WaitForProcess(rt::Handle process, int milliseconds) override;
  bool CloseHandle(rt::Handle handle) override;

  void DoEvents() override;
  double Random(double bound) override;
  std::string ErrorText(std::int32_t number) override;
  [[noreturn]] void End() override;  // throws rt::ProgramEnded

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace testhost
