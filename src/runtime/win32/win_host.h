// The run-time services on real Win32: the host the shipped program runs on.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/win32/event_queue.h"
#include "runtime/win32/file_channels.h"
#include "runtime/win32/files.h"
#include "runtime/win32/form_window.h"
#include "runtime/win32/frame_pacer.h"

namespace win32host {

// Holds all state of the host: the channels, the folder listing, the event queue, the pacer, the
// windows and the random generator. WinMain builds one and passes it to Main as the rt::Runtime.
class WinHost : public rt::Runtime {
 public:
  WinHost();
  ~WinHost() override;

  std::string ProgramFolder() override;
  std::string ProgramName() override;
  // The same text as ProgramName; message boxes for unhandled errors carry it as their title.
  std::string ProgramTitle() override;
  std::string ProductName() override;

  void Open(int channel, const std::string& path, rt::OpenMode mode) override;
  void Close(int channel) override;
  std::string LineInput(int channel) override;
  std::int32_t ReadInt32(int channel) override;
  bool Eof(int channel) override;
  void Seek(int channel, std::int64_t offset) override;
  // Writes the text as it is; PrintLine adds CR LF, and PrintZone writes a single tab.
  void Print(int channel, const std::string& text) override;
  void PrintLine(int channel, const std::string& text) override;
  void PrintZone(int channel) override;

  // Dir, DirNext, SaveListing and RestoreListing all work on the single listing_, so nested folder
  // walks share it.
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
  std::string ShortPath(const std::string& path) override;

  // Raises when a window is still open. The host keeps ownership of the result, so the caller must
  // not delete it.
  rt::Form* CreateForm(const std::string& name, const rt::Handlers& handlers) override;
  // CreateForm with the definition given as its text (the host's tests give
  // it broken ones).
  rt::Form* CreateFormFrom(const std::string& name, const std::string& definition, const rt::Handlers& handlers);
  // Null before the first window and again once the last one has closed.
  rt::Form* CurrentForm() override;

  int MouseButtons() override;
  double MouseX() override;
  double MouseY() override;

  std::string FileDialog(const std::string& title, const std::string& startPath,
                         const std::string& proposedName) override;
  // Takes the open window as owner if it is enabled, and otherwise shows the box without an owner.
  int MessageBox(const std::string& text, rt::MessageBoxStyle style, const std::string& title) override;

  void PlaySound(const std::string& name, rt::SoundFlags flags) override;
  rt::IconRef LoadIconPicture(const std::string& name, int width, int height) override;

  rt::StartedProcess StartProcess(const std::string& commandLine, const std::string& workingFolder) override;
  bool GetExitCodeProcess(rt::Handle process, std::uint32_t* exitCode) override;
  bool ProcessEnded(rt::Handle process) override;
  bool WaitForProcess(rt::Handle process, int milliseconds) override;
  bool CloseHandle(rt::Handle handle) override;

  // Can run the program's handlers before it returns, so callers must expect shared state to have
  // changed, and the window to be gone.
  void DoEvents() override;
  // From 0 up to, but not including, a positive bound; a bound of 0 gives 0.
  double Random(double bound) override;
  std::string ErrorText(std::int32_t number) override;
  // Ends the whole process with exit code 0, also after an unhandled error.
  [[noreturn]] void End() override;

  // The window, open or closed (nullptr before the first); for the tests.
  FormWindow* LastForm() const { return forms_.empty() ? nullptr : forms_.back().get(); }

 private:
  FormWindow* OpenForm() const;
  void PumpMessages();

  FileChannels channels_;
  FolderListing listing_;
  // Declared before forms_ and so destroyed after it: the windows are built with this queue and
  // must not outlive it.
  EventQueue events_;
  FramePacer pacer_;
  // Every window made stays, closed or not: the program's references to
  // its controls must stay valid for the whole run.
  std::vector<std::unique_ptr<FormWindow>> forms_;
  // Seeded once, in the constructor, so the sequence differs from run to run.
  std::mt19937_64 random_;
};

}  // namespace win32host
