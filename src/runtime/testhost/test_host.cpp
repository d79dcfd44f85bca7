/*
 * Plays the outside world for a program under test: disk, channels, dialogs, mouse, child
 * processes, timers and clock are kept in one Impl, which the test sets up and inspects through
 * the same TestHost object that the program calls. A call that a test can make fail goes through
 * Impl::Check, which raises the error set by FailNext or FailWhen before the real work is done.
 * Nothing runs by itself: queued clicks, timers and window closing happen inside DoEvents, and the
 * clock moves only there and in WaitForProcess. Embedded files are the one thing read from the
 * real disk.
 */
#include "runtime/testhost/test_host.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "assets/embedded_files.h"
#include "assets/form_definition.h"
#include "runtime/testhost/channels.h"
#include "runtime/testhost/error_text.h"
#include "runtime/testhost/fake_controls.h"
#include "runtime/testhost/memory_fs.h"

#ifndef GLIMMERFEN_ASSET_DIR
#error "GLIMMERFEN_ASSET_DIR must name the folder of the embedded files"
#endif

namespace testhost {

namespace {

// Windows reports this value as the exit code of a process that is still running, so a process
// that really exits with 259 looks alive to a caller that asks only for the code.
constexpr std::uint32_t kStillActive = 259;
constexpr rt::Handle kFirstHandle = 100;

// A failure set by the test. An entry whose remaining has reached 0 stays in the list and is
// passed over.
struct Failure {
  Op op;
  std::int32_t error;
  int remaining;  // -1: every matching call
  // When empty, the entry matches whatever the path is.
  std::function<bool(const std::string&)> accept;
};

struct Process {
  ProcessScript script;
  // Raised only by GetExitCodeProcess; ProcessEnded and WaitForProcess look at it without adding
  // to it.
  int queries = 0;
  bool closed = false;
  long long endsAtMs = 0;  // for a script that runs for a time
  // It runs through the first runningPolls queries and has ended when the
  // next one comes (at once when it runs for none), or runs until endsAtMs.
  bool Ended(long long clock) const {
    // A running time takes precedence: runningPolls is not looked at when runsForMs is set.
    if (script.runsForMs > 0) return clock >= endsAtMs;
    // With runningPolls 2, the queries numbered 1 and 2 find it running and the third finds it
    // ended, since 3 > 2.
    return script.runningPolls <= 0 || queries > script.runningPolls;
  }
};

class Icon : public rt::IconPicture {
 public:
  Icon(int w, int h) : w_(w), h_(h) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }

 private:
  int w_, h_;
};

// The entries of one listing, fixed when it started.
struct Listing : rt::ListingState {
  bool started = false;
  // Kept so that DirNext is checked against the same path as the Dir that began the listing.
  std::string pattern;
  std::vector<std::string> names;
  std::size_t next = 0;
};

// The program's first item of a command line: quoted, or up to a blank.
std::string ProgramOf(const std::string& commandLine) {
  // For "a b" c with the quotes, the closing quote is at 4 and the 3 characters from 1 on give a
  // b. A quote that is never closed takes the rest of the line.
  if (!commandLine.empty() && commandLine[0] == '"') {
    const std::size_t end = commandLine.find('"', 1);
    return commandLine.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  // Without a blank, find gives npos and the whole line is taken. An unquoted path that holds a
  // blank is cut there: C:\My Tools\a.exe gives C:\My.
  return commandLine.substr(0, commandLine.find(' '));
}

}  // namespace

// Also the ControlHost handed to BuildForm, so the window's controls share the failures, event log
// and clock of the host calls.
struct TestHost::Impl : ControlHost {
  MemoryFs fs;
  ChannelTable channels;
  std::string programFolder;
  std::map<std::string, std::string> embeddedOverrides;

  std::vector<Failure> failures;
  Listing listing;

  std::deque<std::string> dialogAnswers;
  std::vector<DialogCall> dialogs;
  std::vector<MessageBoxCall> boxes;
  std::function<void(const MessageBoxCall&)> onMessageBox;
  std::vector<std::pair<std::string, int>> sounds;
  double mouseX = 0, mouseY = 0;
  int mouseButtons = 0;
  int mousePressed = 0;  // latched presses, until the next MouseButtons()

  std::function<void(long)> onYield;
  std::deque<std::string> clicks;
  bool closeQueued = false;
  bool destroyQueued = false;
  int msPerYield = 16;
  long yieldCount = 0;
  long long clock = 0;

  ProcessScript nextScript;  // for the next start only, then the default again
  std::map<rt::Handle, Process> processes;
  rt::Handle nextHandle = kFirstHandle;
  std::vector<ProcessCall> starts;
  int exitQueries = 0;

  Drawing drawing;
  std::vector<std::unique_ptr<FormInstance>> forms;  // all ever made: references stay valid
  // Points into forms and stays set after the window closes, so use FormOpen() to learn whether
  // there is a window.
  FormInstance* current = nullptr;

  std::vector<std::string> eventLog;
  // The fixed seed gives the same sequence in every run.
  std::mt19937 generator{20240601u};
  std::function<double(double)> random;

  // The first matching entry raises, so one call uses up at most one failure. After FailNext(op,
  // 5, 2) and FailNext(op, 53, 1), two calls raise 5, the third raises 53 and the fourth goes
  // through.
  void Check(Op op, const std::string& path) {
    for (Failure& f : failures) {
      if (f.op != op || f.remaining == 0) continue;
      if (f.accept && !f.accept(path)) continue;
      // Counted down before Raise, which does not come back. An entry of -1 is left alone and so
      // never runs out.
      if (f.remaining > 0) --f.remaining;
      Raise(f.error);
    }
  }
  // For the kernel functions, which fail by answering false.
  bool Fails(Op op, const std::string& path) {
    // The number of the failure is lost here; the caller learns only that there was one.
    try {
      Check(op, path);
      return false;
    } catch (const rt::Error&) {
      return true;
    }
  }

  void BeforeControlCall(const std::string& control) override { Check(Op::ControlCall, control); }
  void Record(const std::string& event) override { eventLog.push_back(event); }
  long long ClockMs() const override { return clock; }

  bool FormOpen() const { return current && current->open; }

  // The process behind a handle that is not closed, or null.
  Process* Held(rt::Handle handle) {
    auto it = processes.find(handle);
    return it != processes.end() && !it->second.closed ? &it->second : nullptr;
  }

  // Looks only at the overrides and the table, without opening the file behind the name.
  bool KnownEmbedded(const std::string& name) const {
    return embeddedOverrides.count(name) || assets::FindEmbeddedFile(name);
  }
  // An override wins over the table; otherwise the file is read afresh from the asset folder on
  // each call.
  std::string Embedded(const std::string& name) const {
    auto it = embeddedOverrides.find(name);
    if (it != embeddedOverrides.end()) return it->second;
    const assets::EmbeddedFile* entry = assets::FindEmbeddedFile(name);
    if (!entry) Raise(rt::kErrFileNotFound);
    // Binary mode keeps line ends and control bytes as they are on a Windows build too.
    std::ifstream in(std::string(GLIMMERFEN_ASSET_DIR) + "/" + entry->file, std::ios::binary);
    if (!in) Raise(rt::kErrFileNotFound);
    std::ostringstream bytes;
    // An empty file makes this insertion set the stream's fail bit, but str() still gives the
    // right, empty result.
    bytes << in.rdbuf();
    return bytes.str();
  }

  // A failure raised by Check comes before any byte is written. Tests can aim it at one file,
  // because the channel's path is what accept sees.
  void Write(int channel, const std::string& text) {
    Check(Op::Write, channels.PathOf(channel));
    channels.Write(channel, text);
  }
};

// The program folder is set in the body because it needs impl_; from then on relative paths have a
// base.
TestHost::TestHost() : impl_(std::make_unique<Impl>()) { SetProgramFolder("C:\\Mods\\Glimmerfen"); }
// Defined here because unique_ptr can destroy Impl only where its definition is known.
TestHost::~TestHost() = default;

// ---- Set-up and inspection --------------------------------------------------

void TestHost::SetProgramFolder(const std::string& path) {
  // A trailing separator names the same folder and is not kept.
  impl_->fs.AddFolder(path, rt::kAttrFolder);
  impl_->fs.SetBase(path);
  // The folder must exist by now, since StoredPath gives names in the case they were made with:
  // after C:\Mods was made, setting c:\mods yields C:\Mods.
  impl_->programFolder = impl_->fs.StoredPath(path);
}

// Only a name in the table can be overridden, so a misspelled one throws at once. A channel that
// is already open keeps its own copy of the old bytes. Window definitions are read the same way
// and can be replaced too.
void TestHost::OverrideEmbeddedFile(const std::string& name, const std::string& bytes) {
  if (!assets::FindEmbeddedFile(name)) throw std::invalid_argument("no embedded file " + name);
  impl_->embeddedOverrides[name] = bytes;
}

int TestHost::openChannels() const { return impl_->channels.OpenCount(); }

void TestHost::AddFolder(const std::string& path, int attributes) { impl_->fs.AddFolder(path, attributes); }
void TestHost::AddFile(const std::string& path, const std::string& bytes, int attributes) {
  impl_->fs.AddFile(path, bytes, attributes);
}
void TestHost::Remove(const std::string& path) { impl_->fs.Remove(path); }
bool TestHost::Exists(const std::string& path) const { return impl_->fs.Find(path) != nullptr; }

// Reads the node directly, without Check, so looking at a file uses up no failure set for the
// program.
std::string TestHost::ReadFile(const std::string& path) const {
  NodeRef node = impl_->fs.Find(path);
  if (!node || node->IsFolder()) throw std::runtime_error("no file " + path);
  return node->bytes;
}

std::map<std::string, std::string> TestHost::Snapshot(const std::string& root) const {
  return impl_->fs.Snapshot(root);
}

void TestHost::SetWriteProtected(const std::string& path, bool on) { impl_->fs.SetWriteProtected(path, on); }
void TestHost::SetUnreadable(const std::string& path, bool on) { impl_->fs.SetUnreadable(path, on); }

// A count of zero or less adds nothing; stored as it is, -1 would mean a failure without end.
void TestHost::FailNext(Op op, std::int32_t error, int count) {
  if (count > 0) impl_->failures.push_back({op, error, count, nullptr});
}
// Lasts until ClearFailures. A later entry for the same call and path gets no turn, because Check
// stops at the first match.
void TestHost::FailWhen(Op op, std::function<bool(const std::string& path)> accept, std::int32_t error) {
  impl_->failures.push_back({op, error, -1, std::move(accept)});
}
void TestHost::ClearFailures() { impl_->failures.clear(); }

void TestHost::QueueFileDialogAnswer(const std::string& answer) { impl_->dialogAnswers.push_back(answer); }
const std::vector<DialogCall>& TestHost::fileDialogs() const { return impl_->dialogs; }
const std::vector<MessageBoxCall>& TestHost::messageBoxes() const { return impl_->boxes; }
void TestHost::OnMessageBox(std::function<void(const MessageBoxCall&)> f) { impl_->onMessageBox = std::move(f); }
const std::vector<std::pair<std::string, int>>& TestHost::soundsPlayed() const { return impl_->sounds; }

void TestHost::SetMouse(double x, double y, int buttons) {
  impl_->mouseX = x;
  impl_->mouseY = y;
  // Must run before mouseButtons is overwritten, as it looks for bits that go from up to down. A
  // press of 1 followed by a release to 0 between two reads leaves 1 latched, so the next
  // MouseButtons() gives 1 and the one after it 0.
  if ((buttons & ~impl_->mouseButtons) != 0) impl_->mousePressed |= buttons;
  impl_->mouseButtons = buttons;
}

void TestHost::OnYield(std::function<void(long yieldNumber)> f) { impl_->onYield = std::move(f); }

// The name can be checked only while a window is open. Otherwise the click waits for the next
// DoEvents, which passes over a name the window of that moment lacks and drops the click when
// there is no window.
void TestHost::QueueClick(const std::string& controlName) {
  if (impl_->FormOpen() && !impl_->current->states.count(controlName))
    throw std::invalid_argument("the window has no control " + controlName);
  impl_->clicks.push_back(controlName);
}

void TestHost::QueueClose() { impl_->closeQueued = true; }
// Differs from QueueClose in that it also works on a disabled window. Each is a flag, so queueing
// twice before a DoEvents counts once.
void TestHost::QueueDestroy() { impl_->destroyQueued = true; }
void TestHost::SetMsPerYield(int ms) { impl_->msPerYield = ms; }
long TestHost::yields() const { return impl_->yieldCount; }
long long TestHost::clockMs() const { return impl_->clock; }

// Holds one script, not a queue: a second call before the start replaces the first.
void TestHost::SetNextProcess(ProcessScript script) { impl_->nextScript = std::move(script); }
const std::vector<ProcessCall>& TestHost::processStarts() const { return impl_->starts; }
// A process that has ended still counts until CloseHandle succeeds for it, which shows handles the
// program forgot.
int TestHost::openProcessHandles() const {
  int n = 0;
  for (const auto& [handle, p] : impl_->processes) n += p.closed ? 0 : 1;
  return n;
}
int TestHost::exitCodeQueries() const { return impl_->exitQueries; }

// Gives the state in the latest window, even after that window has closed.
ControlState& TestHost::control(const std::string& name) {
  if (!impl_->current) throw std::logic_error("no window has been created");
  auto it = impl_->current->states.find(name);
  if (it == impl_->current->states.end()) throw std::invalid_argument("no control " + name);
  return it->second;
}

void TestHost::SetDrawingArea(int width, int height) { impl_->drawing.Resize(width, height); }

const rt::Canvas& TestHost::canvas() const { return impl_->drawing.canvas; }
const std::vector<TextDraw>& TestHost::texts() const { return impl_->drawing.texts; }
void TestHost::ClearTexts() { impl_->drawing.texts.clear(); }
long TestHost::pointsDrawn() const { return impl_->drawing.points; }
long TestHost::linesDrawn() const { return impl_->drawing.lines; }
bool TestHost::formOpen() const { return impl_->FormOpen(); }

const std::vector<std::string>& TestHost::events() const { return impl_->eventLog; }
void TestHost::ClearEvents() { impl_->eventLog.clear(); }

void TestHost::SetRandom(std::function<double(double bound)> f) { impl_->random = std::move(f); }

// ---- The program and its files ----------------------------------------------

std::string TestHost::ProgramFolder() { return impl_->programFolder; }
std::string TestHost::ProgramName() { return "glimmerfen"; }
std::string TestHost::ProgramTitle() { return "glimmerfen"; }
std::string TestHost::ProductName() { return "Glimmerfen"; }

void TestHost::Open(int channel, const std::string& path, rt::OpenMode mode) {
  impl_->Check(Op::Open, path);
  // Comes before PrepareWrite, which makes a missing file, so an open refused for its channel
  // number leaves no new file behind.
  impl_->channels.CheckFree(channel);
  NodeRef file;
  if (assets::IsEmbeddedName(path)) {
    if (mode != rt::OpenMode::Input) Raise(rt::kErrAccessDenied);  // embedded files are read-only
    // A private node holds a copy of the bytes, since an embedded file has no entry in the file
    // system.
    file = std::make_shared<Node>();
    file->bytes = impl_->Embedded(path);
  } else if (mode == rt::OpenMode::Input) {
    MemoryFs::Place place = impl_->fs.Locate(path);
    if (place.denied) Raise(rt::kErrAccessDenied);
    // With no folder None, the valid path C:\None\a.txt raises path not found. A missing file in
    // an existing folder, or a path Windows could not hold, raises file not found.
    if (!place.node) Raise(place.parts.valid && !place.parent ? rt::kErrPathNotFound : rt::kErrFileNotFound);
    if (place.node->IsFolder()) Raise(rt::kErrAccessDenied);
    file = place.node;
  } else {
    file = impl_->fs.PrepareWrite(path);
  }
  impl_->channels.Open(channel, path, file, mode);
}

void TestHost::Close(int channel) {
  // A failure raised here leaves the channel open, and openChannels still counts it.
  impl_->Check(Op::Close, impl_->channels.PathOf(channel));
  impl_->channels.Close(channel);
}

std::string TestHost::LineInput(int channel) {
  impl_->Check(Op::Read, impl_->channels.PathOf(channel));
  return impl_->channels.LineInput(channel);
}

// Shares Op::Read with LineInput, so either call can use up a failure set for reading.
std::int32_t TestHost::ReadInt32(int channel) {
  impl_->Check(Op::Read, impl_->channels.PathOf(channel));
  return impl_->channels.ReadInt32(channel);
}

bool TestHost::Eof(int channel) { return impl_->channels.Eof(channel); }

void TestHost::Seek(int channel, std::int64_t offset) {
  impl_->Check(Op::Seek, impl_->channels.PathOf(channel));
  impl_->channels.Seek(channel, offset);
}

void TestHost::Print(int channel, const std::string& text) { impl_->Write(channel, text); }
// Text and line end go out in one Write, so a failure is counted once per line and cannot leave
// half of it written.
void TestHost::PrintLine(int channel, const std::string& text) { impl_->Write(channel, text + "\r\n"); }
void TestHost::PrintZone(int channel) { impl_->Write(channel, "\t"); }

// ---- Folders and files --------------------------------------------------------

std::string TestHost::Dir(const std::string& pattern, int attributes) {
  // A failure set by the test raises before the reset below, so the earlier listing survives it,
  // unlike one that List raises.
  impl_->Check(Op::Dir, pattern);
  const std::size_t split = pattern.find_last_of("\\/");
  const std::string folder = split == std::string::npos ? impl_->programFolder : pattern.substr(0, split + 1);
  const std::string names = split == std::string::npos ? pattern : pattern.substr(split + 1);
  Listing& l = impl_->listing;
  l = Listing();  // a listing that fails leaves none open
  l.started = true;
  l.pattern = pattern;
  l.names = impl_->fs.List(folder, names, attributes);
  return l.names.empty() ? "" : l.names[l.next++];
}

// Past the last name it goes on answering with an empty string and raises nothing of its own.
std::string TestHost::DirNext() {
  Listing& l = impl_->listing;
  impl_->Check(Op::Dir, l.pattern);
  if (!l.started) return "";
  return l.next < l.names.size() ? l.names[l.next++] : "";
}

// A copy with its position, so a Dir made inside another listing can be undone by RestoreListing
// and the outer one goes on where it stopped.
rt::ListingRef TestHost::SaveListing() { return std::make_shared<Listing>(impl_->listing); }

void TestHost::RestoreListing(const rt::ListingRef& state) {
  if (!state) {
    impl_->listing = Listing();
    return;
  }
  const auto* saved = dynamic_cast<const Listing*>(state.get());
  if (!saved) throw std::invalid_argument("a listing state of another host");
  // Copied, not moved, so the same saved state can be restored again.
  impl_->listing = *saved;
}

int TestHost::GetAttributes(const std::string& path) {
  impl_->Check(Op::Attributes, path);
  const MemoryFs::Place place = impl_->fs.Locate(path);
  if (place.denied) Raise(rt::kErrAccessDenied);
  // A missing folder on the way gives this same error, whereas Open for input tells the two cases
  // apart.
  if (!place.node) Raise(rt::kErrFileNotFound);
  return place.node->attributes | (place.node->unreadable ? rt::kAttrReadOnly : 0);
}

// True for folders as well, and not subject to failures set by the test.
bool TestHost::FileExists(const std::string& path) { return impl_->fs.Find(path) != nullptr; }

void TestHost::Rename(const std::string& from, const std::string& to) {
  // Recorded before the check, so a refused attempt shows in the event log too. RenameOver,
  // RemoveFile, Copy, MakeFolder and ShellDelete keep this order.
  impl_->Record("Rename " + from + " -> " + to);
  impl_->Check(Op::Rename, from);
  impl_->fs.Rename(from, to);
}

void TestHost::RenameOver(const std::string& from, const std::string& to) {
  impl_->Record("RenameOver " + from + " -> " + to);
  // Has an Op of its own, so a test can fail this and leave plain Rename working. As there, accept
  // sees the old name, not the new one.
  impl_->Check(Op::RenameOver, from);
  impl_->fs.Rename(from, to, true);
}

void TestHost::RemoveFile(const std::string& path) {
  impl_->Record("RemoveFile " + path);
  impl_->Check(Op::RemoveFile, path);
  impl_->fs.RemoveFile(path);
}

void TestHost::Copy(const std::string& from, const std::string& to) {
  impl_->Record("Copy " + from + " -> " + to);
  impl_->Check(Op::Copy, from);
  std::string bytes;
  // The copy has the archive bit in any case and takes over the source's other bits, so a copy of
  // a read-only file is read-only. An embedded source adds none.
  int attributes = rt::kAttrArchive;
  if (assets::IsEmbeddedName(from)) {
    bytes = impl_->Embedded(from);
  } else {
    NodeRef source = impl_->fs.Find(from);
    if (!source) Raise(rt::kErrFileNotFound);
    if (source->IsFolder()) Raise(rt::kErrAccessDenied);
    // Taken before PrepareWrite: a bad source raises while the target is still untouched, and
    // copying a file onto itself keeps its bytes.
    bytes = source->bytes;
    attributes |= source->attributes;
  }
  NodeRef target = impl_->fs.PrepareWrite(to);
  target->bytes = bytes;
  target->attributes = attributes;
}

void TestHost::MakeFolder(const std::string& path) {
  impl_->Record("MakeFolder " + path);
  impl_->Check(Op::MakeFolder, path);
  impl_->fs.MakeFolder(path);
}

void TestHost::ShellDelete(const std::string& path) {
  impl_->Record("ShellDelete " + path);
  impl_->Check(Op::ShellDelete, path);
  impl_->fs.Delete(path);
}

std::string TestHost::ShortPath(const std::string& path) {
  impl_->Check(Op::ShortPath, path);
  return impl_->fs.ShortPath(path);
}

// ---- Window ---------------------------------------------------------------------

rt::Form* TestHost::CreateForm(const std::string& name, const rt::Handlers& handlers) {
  impl_->Check(Op::CreateForm, name);
  // One window at a time; the last one must have closed before the next is made.
  if (impl_->FormOpen()) Raise(rt::kErrAlreadyExists);
  const std::string text = impl_->Embedded(":{" + name);
  assets::FormDefinition definition;
  try {
    definition = assets::ParseFormDefinition(text);
  } catch (const std::runtime_error&) {
    // Turns the parser's exception into a numbered error, the kind the program can meet on any
    // host call.
    Raise(rt::kErrInvalidData);
  }
  if (definition.form.name != name) Raise(rt::kErrInvalidData);  // the definition of another window
  // Parsing and building come before any change to the host, so a failed creation leaves the old
  // window state and drawing as they were.
  std::unique_ptr<FormInstance> form = BuildForm(definition, handlers, *impl_, impl_->drawing);
  impl_->drawing.Resize(impl_->drawing.width, impl_->drawing.height);  // a fresh surface
  impl_->mousePressed = 0;                                             // a new window has seen no press
  // Stays valid after the move below, which hands over ownership but leaves the object where it
  // is.
  impl_->current = form.get();
  impl_->forms.push_back(std::move(form));
  return impl_->current->window;
}

rt::Form* TestHost::CurrentForm() { return impl_->FormOpen() ? impl_->current->window : nullptr; }

int TestHost::MouseButtons() {
  const int buttons = impl_->mouseButtons | impl_->mousePressed;
  // Cleared even when no window is open and the answer is 0. A button still held goes on being
  // reported through mouseButtons.
  impl_->mousePressed = 0;
  return impl_->FormOpen() ? buttons : 0;
}
double TestHost::MouseX() { return impl_->mouseX; }
double TestHost::MouseY() { return impl_->mouseY; }

std::string TestHost::FileDialog(const std::string& title, const std::string& startPath,
                                 const std::string& proposedName) {
  // Kept before the answer is looked for, so a dialog without a queued answer is listed too.
  impl_->dialogs.push_back({title, startPath, proposedName});
  impl_->Record("FileDialog " + title);
  if (impl_->dialogAnswers.empty()) return "";
  std::string answer = impl_->dialogAnswers.front();
  impl_->dialogAnswers.pop_front();
  return answer;
}

int TestHost::MessageBox(const std::string& text, rt::MessageBoxStyle style, const std::string& title) {
  impl_->boxes.push_back({text, style, title});
  impl_->Record("MessageBox " + title);
  // Runs while the program is still inside the call, so a test can look at or change the host as
  // if the box were showing. The result is 1 whatever the style.
  if (impl_->onMessageBox) impl_->onMessageBox(impl_->boxes.back());
  return 1;
}

void TestHost::PlaySound(const std::string& name, rt::SoundFlags flags) {
  impl_->Record("PlaySound " + name + " " + std::to_string(flags));
  impl_->Check(Op::PlaySound, name);
  // Embedded names are looked up in the table, others on the disk. A sound that is missing or made
  // to fail is in the event log but not in soundsPlayed.
  if (assets::IsEmbeddedName(name) ? !impl_->KnownEmbedded(name) : !impl_->fs.Find(name)) Raise(rt::kErrFileNotFound);
  impl_->sounds.emplace_back(name, flags);
}

rt::IconRef TestHost::LoadIconPicture(const std::string& name, int width, int height) {
  impl_->Check(Op::LoadIcon, name);
  // Only embedded names work here; a path on the disk is not looked up.
  if (!impl_->KnownEmbedded(name)) Raise(rt::kErrFileNotFound);
  if (width <= 0 || height <= 0) Raise(rt::kErrInvalidParameter);
  return std::make_shared<Icon>(width, height);
}

// ---- Processes --------------------------------------------------------------------

rt::StartedProcess TestHost::StartProcess(const std::string& commandLine, const std::string& workingFolder) {
  // Lists attempts, so a start that fails below is in processStarts as well.
  impl_->starts.push_back({commandLine, workingFolder});
  impl_->Record("StartProcess " + commandLine);
  impl_->Check(Op::StartProcess, commandLine);
  // A relative program name resolves against the program folder, not against workingFolder, and
  // the test must have added the file.
  NodeRef program = impl_->fs.Find(ProgramOf(commandLine));
  if (!program || program->IsFolder()) Raise(rt::kErrFileNotFound);
  if (!workingFolder.empty()) {
    NodeRef folder = impl_->fs.Find(workingFolder);
    if (!folder || !folder->IsFolder()) Raise(rt::kErrFileNotFound);
  }
  // Reached only when the start succeeds; after a failed one the script still waits for the next
  // start.
  ProcessScript script = std::exchange(impl_->nextScript, ProcessScript());
  const rt::Handle handle = impl_->nextHandle++;
  Process& process = impl_->processes[handle];
  process.script = std::move(script);
  // A start at clock 160 with runsForMs 500 ends at 660.
  process.endsAtMs = impl_->clock + process.script.runsForMs;
  // The handle is already entered and nextScript reset, so onStart may set the script of a
  // following process or even start one: inserting into a map leaves this reference valid.
  if (process.script.onStart) process.script.onStart();
  // The process number is derived from the handle but differs from it: handle 100 gets 4000,
  // handle 102 gets 4008.
  return {handle, static_cast<std::uint32_t>(4000 + 4 * (handle - kFirstHandle))};
}

bool TestHost::GetExitCodeProcess(rt::Handle process, std::uint32_t* exitCode) {
  // Counts every call, even one that fails; the process's own queries grow only when an answer is
  // given, so failures do not bring its end nearer.
  ++impl_->exitQueries;
  if (impl_->Fails(Op::GetExitCode, "")) return false;
  auto it = impl_->processes.find(process);
  if (it == impl_->processes.end() || it->second.closed || !exitCode) return false;
  Process& p = it->second;
  // Counted before Ended is asked, which its polling rule relies on. With endedAt259 the answer
  // stays 259 after the end, and only ProcessEnded or WaitForProcess shows the difference.
  ++p.queries;
  *exitCode = !p.Ended(impl_->clock) || p.script.endedAt259 ? kStillActive : p.script.exitCode;
  return true;
}

bool TestHost::ProcessEnded(rt::Handle process) {
  // A closed or unknown handle gives false, the same answer as a running process.
  const Process* p = impl_->Held(process);
  return p != nullptr && p->Ended(impl_->clock);
}

bool TestHost::WaitForProcess(rt::Handle process, int milliseconds) {
  Impl& h = *impl_;
  h.Record("WaitForProcess " + std::to_string(process) + " " + std::to_string(milliseconds));
  // Queued window events end the wait at once with the clock unmoved. They are not handled here,
  // so a caller that loops must call DoEvents to get past them.
  const bool messageWaiting = !h.clicks.empty() || h.closeQueued || h.destroyQueued;
  if (!ProcessEnded(process) && !messageWaiting) {
    // A negative wait counts as 0.
    long long until = h.clock + std::max(milliseconds, 0);
    // The clock stops at the end of the process: at 100, a wait of 50 for one ending at 120 moves
    // it to 120 and gives true. A process that ends by polls uses the whole wait and comes no
    // nearer to its end.
    if (const Process* p = h.Held(process); p != nullptr && p->script.runsForMs > 0)
      until = std::min(until, p->endsAtMs);
    h.clock = until;
  }
  return ProcessEnded(process);
}

bool TestHost::CloseHandle(rt::Handle handle) {
  impl_->Record("CloseHandle " + std::to_string(handle));
  if (impl_->Fails(Op::CloseHandle, "")) return false;
  auto it = impl_->processes.find(handle);
  if (it == impl_->processes.end() || it->second.closed) return false;
  // The entry stays in the map, so a second close of the same handle finds it closed and gives
  // false.
  it->second.closed = true;
  return true;
}

// ---- Events and the rest ----------------------------------------------------------

void TestHost::DoEvents() {
  Impl& h = *impl_;
  h.Record("DoEvents");
  const long number = ++h.yieldCount;
  // Runs before the queues are read, so a click or close queued by the hook takes effect in this
  // same yield; the clock has not yet moved.
  if (h.onYield) h.onYield(number);
  h.clock += h.msPerYield;

  // A name without a handler is passed over and not recorded, so the event log shows only handlers
  // that ran.
  auto runHandler = [&](FormInstance& form, const std::string& name) {
    auto it = form.handlers.find(name);
    if (it == form.handlers.end() || !it->second) return;
    h.Record(name);
    it->second();
  };

  std::deque<std::string> clicks;
  // Taken out first: a handler may queue clicks or call DoEvents itself, and neither repeats the
  // clicks of this round. New ones wait for the next DoEvents.
  clicks.swap(h.clicks);
  for (const std::string& name : clicks) {
    // Once a handler has closed the window, the remaining clicks are lost.
    if (!h.FormOpen()) break;
    // Fetched again for each click, as the handler before it may have opened another window.
    FormInstance& form = *h.current;
    auto state = form.states.find(name);
    // A click on a disabled control, or on any control of a disabled window, is dropped and not
    // kept for later.
    if (state == form.states.end() || !state->second.enabled || !form.states.at(form.name).enabled) continue;
    runHandler(form, name + "_Click");
  }

  if (h.FormOpen()) {
    FormInstance& form = *h.current;
    for (FakeTimer* timer : form.timers) {
      if (!TimerDue(*timer, h.clock)) continue;
      // Noted before the handler runs, since the handler may call DoEvents and reach this loop
      // again for the same timer. A timer fires at most once per pass, however far the clock has
      // jumped.
      TimerFired(*timer, h.clock);
      runHandler(form, TimerName(*timer) + "_Timer");
    }
  }

  if (h.destroyQueued) {
    h.destroyQueued = false;
    if (h.FormOpen()) {
      // Only the flag changes; the instance stays in forms, so its control states can still be
      // read.
      h.current->open = false;
      h.Record(h.current->name + ".Destroy");
    }
  }

  // Comes after the destroy, so when both are queued the close finds no window and is dropped. A
  // disabled window drops it too.
  if (h.closeQueued) {
    h.closeQueued = false;
    if (h.FormOpen() && h.current->states.at(h.current->name).enabled) {
      h.current->open = false;
      h.Record(h.current->name + ".Close");
    }
  }
}

double TestHost::Random(double bound) {
  if (impl_->random) return impl_->random(bound);
  // The generator gives 0 to 4294967295, so the quotient stays below 1 and the result below a
  // positive bound: 2147483648 with bound 10 gives 5.
  return impl_->generator() / 4294967296.0 * bound;
}

std::string TestHost::ErrorText(std::int32_t number) { return ErrorTextFor(number); }

void TestHost::End() {
  impl_->Record("End");
  // Goes straight to the channel table, so a failure set for Op::Close does not stop the program
  // from ending.
  impl_->channels.CloseAll();
  if (impl_->current) impl_->current->open = false;
  // Does not return: the exception unwinds the program's calls up to whoever started it.
  throw rt::ProgramEnded{};
}

}  // namespace testhost
