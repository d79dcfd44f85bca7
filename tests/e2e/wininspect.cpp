// wininspect: acts on another program's windows the way a user would, for the
// end-to-end tests. Runs under Wine in the same prefix as the program.
//
//   wininspect [--exe-in FOLDER] [--utf8] COMMAND ARGS...
//     wait TITLE TIMEOUT_MS        wait for a visible window; print its controls
//     gone TITLE TIMEOUT_MS        wait until no visible window has that title
//     press TITLE BUTTON_TEXT      click the button with that text ("&" ignored)
//     filedialog TITLE PATH        type PATH as the file name and press Open
//     close TITLE                  ask the window to close (WM_CLOSE)
//     cputime TITLE                user + kernel CPU ms of the owning process
//     handles TITLE                handles the owning process holds
//     client TITLE                 client area on screen: x y width height
//     enabled TITLE                1 when the window takes input, else 0
//     controls TITLE               every control: id, class, visible, enabled,
//                                  its rectangle on screen (left top right
//                                  bottom, right and bottom outside), text
//     item TITLE TEXT              the list box entry with that text: the centre
//                                  of its row on screen (x y), its index, and 1
//                                  when it is the selected one
//     at X Y                       the window under a point of the screen: 1 when
//                                  it is ours, its top-level title, and the id of
//                                  the control there (0: the window itself)
//     items TITLE                  every entry of the list box, one a line
//     list                         every top-level window: pid, visible, title
//     shortpath PATH               the system's short form of a path
//     errortext NUMBER             the system's text for an error number
//     codepage                     the system's ANSI code page (GetACP)
//
// --exe-in keeps to windows of processes whose program file lies under FOLDER,
// so tests that share one Wine prefix never act on each other's windows.
// Texts are read in UTF-16 and printed, as the arguments are taken, in the
// system's ANSI code page, or in UTF-8 with --utf8 (what the window shows,
// whatever the code page can spell).
// Control texts are printed one per line as "class<TAB>text", the text with
// backslash, CR, LF, TAB and other control bytes escaped C-style.
// Exit codes: 0 done, 1 timed out or not found, 2 usage or system error.
// <shellapi.h> needs the types that <windows.h> brings in first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_exeFolder;   // empty: any process
UINT g_codePage = CP_ACP;  // of the texts printed and the arguments taken

std::string Narrow(const wchar_t* text, int length) {
  if (length <= 0) return "";
  const int n = WideCharToMultiByte(g_codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(g_codePage, 0, text, length, &out[0], n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return L"";
  const int n = MultiByteToWideChar(g_codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(g_codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string ProcessImage(DWORD pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!h) return "";
  wchar_t buf[MAX_PATH * 2];
  DWORD size = MAX_PATH * 2;
  std::string result;
  if (QueryFullProcessImageNameW(h, 0, buf, &size)) result = Narrow(buf, static_cast<int>(size));
  CloseHandle(h);
  return result;
}

bool OwnedByWatchedProcess(HWND hwnd) {
  if (g_exeFolder.empty()) return true;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  std::string image = LowerAscii(ProcessImage(pid));
  std::string folder = LowerAscii(g_exeFolder);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return image.compare(0, folder.size(), folder) == 0;
}

// A window's text through WM_GETTEXT, which also works across processes.
std::string TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return "";
  std::vector<wchar_t> buf(length + 2);
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG, 2000,
                           &got))
    return "";
  return Narrow(buf.data(), static_cast<int>(got));
}

// A top-level window's title (read by the system, also across processes).
std::string TitleOf(HWND hwnd) {
  wchar_t buf[512];
  int n = GetWindowTextW(hwnd, buf, 512);
  return Narrow(buf, n);
}

std::string ClassOf(HWND hwnd) {
  char buf[256];
  int n = GetClassNameA(hwnd, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

struct TopSearch {
  std::string title;
  bool visibleOnly;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<TopSearch*>(param);
  if (s->visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
  if (TitleOf(hwnd) != s->title) return TRUE;
  if (OwnedByWatchedProcess(hwnd)) s->found.push_back(hwnd);
  return TRUE;
}

HWND FindTop(const std::string& title) {
  TopSearch s{title, true, {}};
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&s));
  return s.found.empty() ? nullptr : s.found.front();
}

// Polls until the condition holds or the deadline passes.
template <class Condition>
bool WaitFor(DWORD timeoutMs, Condition condition) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(50);
  }
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> all;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&all));
  return all;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string WithoutAmpersands(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '&') out += c;
  return out;
}

HWND RequireTop(const std::string& title) {
  HWND hwnd = FindTop(title);
  if (!hwnd) std::fprintf(stderr, "wininspect: no window titled \"%s\"\n", title.c_str());
  return hwnd;
}

int Wait(const std::string& title, DWORD timeoutMs) {
  HWND hwnd = nullptr;
  if (!WaitFor(timeoutMs, [&] { return (hwnd = FindTop(title)) != nullptr; })) {
    std::fprintf(stderr, "wininspect: timed out waiting for \"%s\"\n", title.c_str());
    return 1;
  }
  for (HWND child : Children(hwnd)) std::printf("%s\t%s\n", ClassOf(child).c_str(), Escaped(TextOf(child)).c_str());
  return 0;
}

int Gone(const std::string& title, DWORD timeoutMs) {
  if (WaitFor(timeoutMs, [&] { return FindTop(title) == nullptr; })) return 0;
  std::fprintf(stderr, "wininspect: \"%s\" still there\n", title.c_str());
  return 1;
}

// Posted: a click that closes a modal box, or opens one, must not hold us.
void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

int Press(const std::string& title, const std::string& buttonText) {
  HWND hwnd = RequireTop(title);
  if (!hwnd) return 1;
  for (HWND child : Children(hwnd)) {
    if (LowerAscii(ClassOf(child)) != "button") continue;
    if (WithoutAmpersands(TextOf(child)) != WithoutAmpersands(buttonText)) continue;
    Click(child);
    return 0;
  }
  std::fprintf(stderr, "wininspect: no button \"%s\" in \"%s\"\n", buttonText.c_str(), title.c_str());
  return 1;
}

// The file-name box of a common file dialog: the combo box cmb13 (0x47C) with
// its edit inside, the old-style edit edt1 (0x480), else the first edit.
HWND FileNameBox(HWND dialog) {
  if (HWND combo = GetDlgItem(dialog, 0x47C)) {
    for (HWND child : Children(combo))
      if (LowerAscii(ClassOf(child)) == "edit") return child;
    if (LowerAscii(ClassOf(combo)) == "edit") return combo;
  }
  if (HWND edit = GetDlgItem(dialog, 0x480)) return edit;
  for (HWND child : Children(dialog))
    if (LowerAscii(ClassOf(child)) == "edit" && IsWindowVisible(child)) return child;
  return nullptr;
}

int FileDialog(const std::string& title, const std::string& path) {
  HWND dialog = RequireTop(title);
  if (!dialog) return 1;
  HWND box = FileNameBox(dialog);
  if (!box) {
    std::fprintf(stderr, "wininspect: no file-name box in \"%s\"\n", title.c_str());
    return 1;
  }
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(path).c_str()), SMTO_ABORTIFHUNG, 2000,
                      &ignored);
  HWND open = GetDlgItem(dialog, IDOK);
  if (!open) {
    std::fprintf(stderr, "wininspect: no Open button in \"%s\"\n", title.c_str());
    return 1;
  }
  Click(open);
  return 0;
}

int Close(const std::string& title) {
  HWND hwnd = RequireTop(title);
  if (!hwnd) return 1;
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  return 0;
}

// The start of a process entry of the system's process list (the 32-bit
// layout of SYSTEM_PROCESS_INFORMATION, as far as we read it).
struct ProcessEntry {
  ULONG nextEntryOffset;
  ULONG numberOfThreads;
  LARGE_INTEGER workingSetPrivateSize;
  ULONG hardFaultCount;
  ULONG numberOfThreadsHighWatermark;
  ULONGLONG cycleTime;
  LARGE_INTEGER createTime;
  LARGE_INTEGER userTime;
  LARGE_INTEGER kernelTime;
  USHORT imageNameLength;
  USHORT imageNameMaximumLength;
  PWSTR imageNameBuffer;
  LONG basePriority;
  HANDLE uniqueProcessId;
  HANDLE inheritedFromUniqueProcessId;
  ULONG handleCount;
};
static_assert(sizeof(void*) != 4 ||
                  (offsetof(ProcessEntry, uniqueProcessId) == 68 && offsetof(ProcessEntry, handleCount) == 76),
              "the 32-bit layout of the process list");

// One of the system's lists (NtQuerySystemInformation of that kind), asked
// again in a larger buffer until it fits; empty when it cannot be had.
std::vector<unsigned char> SystemInformation(ULONG kind) {
  using QueryFn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return {};
  std::vector<unsigned char> buf(1 << 16);
  ULONG needed = 0;
  LONG status;
  while ((status = query(kind, buf.data(), buf.size(), &needed)) ==
         static_cast<LONG>(0xC0000004L))  // too small: grow and ask again
    buf.resize(buf.size() * 2);
  if (status < 0) return {};
  return buf;
}

// The owner's entry of the process list. Wine answers GetProcessTimes and
// GetProcessHandleCount for other processes with zeros or stale values, but
// fills the process list from the real thread times.
bool OwnerEntry(HWND hwnd, ProcessEntry* out) {
  const ULONG kSystemProcessInformation = 5;
  const std::vector<unsigned char> buf = SystemInformation(kSystemProcessInformation);
  if (buf.empty()) return false;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  for (size_t offset = 0;;) {
    ProcessEntry entry;
    std::memcpy(&entry, buf.data() + offset, sizeof entry);
    if (reinterpret_cast<ULONG_PTR>(entry.uniqueProcessId) == pid) {
      *out = entry;
      return true;
    }
    if (entry.nextEntryOffset == 0) return false;
    offset += entry.nextEntryOffset;
  }
}

int CpuTime(const std::string& title) {
  HWND hwnd = RequireTop(title);
  if (!hwnd) return 1;
  ProcessEntry entry;
  if (!OwnerEntry(hwnd, &entry)) {
    std::fprintf(stderr, "wininspect: the owner is not in the process list\n");
    return 2;
  }
  const unsigned long long ticks = entry.userTime.QuadPart + entry.kernelTime.QuadPart;
  std::printf("%llu\n", ticks / 10000ULL);
  return 0;
}

// One entry of the system's handle list (its 32-bit layout).
struct HandleEntry {
  ULONG ownerPid;
  UCHAR objectType;
  UCHAR flags;
  USHORT value;
  PVOID object;
  ULONG access;
};
static_assert(sizeof(void*) != 4 || sizeof(HandleEntry) == 16, "the 32-bit layout of the handle list");

// The handles the process holds, counted in the system's handle list. Wine's
// process list gives the size of the process's handle table instead, which
// only ever doubles; -1 when the list cannot be had.
long OpenHandles(DWORD pid) {
  const ULONG kSystemHandleInformation = 16;
  const std::vector<unsigned char> buf = SystemInformation(kSystemHandleInformation);
  if (buf.empty()) return -1;
  ULONG count = 0;
  std::memcpy(&count, buf.data(), sizeof count);
  const size_t first = sizeof(ULONG_PTR);  // the entries follow the count, aligned
  if (first + static_cast<size_t>(count) * sizeof(HandleEntry) > buf.size()) return -1;
  long held = 0;
  for (ULONG i = 0; i < count; ++i) {
    HandleEntry entry;
    std::memcpy(&entry, buf.data() + first + i * sizeof entry, sizeof entry);
    if (entry.ownerPid == pid) ++held;
  }
  return held;
}

int Handles(const std::string& title) {
  HWND hwnd = RequireTop(title);
  if (!hwnd) return 1;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  const long held = OpenHandles(pid);
  if (held >= 0) {
    std::printf("%ld\n", held);
    return 0;
  }
  ProcessEntry entry;
  if (!OwnerEntry(hwnd, &entry)) {
    std::fprintf(stderr, "wininspect: the owner is not in the process list\n");
    return 2;
  }
  std::printf("%lu\n", entry.handleCount);
  return 0;
}

int Client(const std::string& title) {
  HWND hwnd = RequireTop(title);
  if (!hwnd) return 1;
  RECT r;
  POINT origin{0, 0};
  if (!GetClientRect(hwnd, &r) || !ClientToScreen(hwnd, &origin)) return 2;
  std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, r.right - r.left, r.bottom - r.top);
  return 0;
}

int Enabled(const std::string& title) {
  HWND hwnd = RequireTop(title);
  if (!hwnd) return 1;
  std::printf("%d\n", IsWindowEnabled(hwnd) ? 1 : 0);
  return 0;
}

int Controls(const std::string& title) {
  HWND hwnd = RequireTop(title);
  if (!hwnd) return 1;
  for (HWND child : Children(hwnd)) {
    RECT r;
    if (!GetWindowRect(child, &r)) continue;
    std::printf("%d\t%s\t%d\t%d\t%ld\t%ld\t%ld\t%ld\t%s\n", GetDlgCtrlID(child), ClassOf(child).c_str(),
                IsWindowVisible(child) ? 1 : 0, IsWindowEnabled(child) ? 1 : 0, r.left, r.top, r.right, r.bottom,
                Escaped(TextOf(child)).c_str());
  }
  return 0;
}

// The list's messages that answer in their result, or fill a text buffer,
// are carried across processes; item rectangles are not, so the row is
// worked out from the row height and the first row shown.
bool ListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutW(list, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &r)) return false;
  *result = static_cast<LRESULT>(r);
  return *result != LB_ERR;
}

// The list boxes of a window.
std::vector<HWND> ListBoxes(HWND hwnd) {
  std::vector<HWND> lists;
  for (HWND child : Children(hwnd))
    if (LowerAscii(ClassOf(child)) == "listbox") lists.push_back(child);
  return lists;
}

// The text of a list's entry; false when it cannot be read.
bool EntryText(HWND list, LRESULT index, std::string* text) {
  LRESULT length = 0;
  if (!ListMessage(list, LB_GETTEXTLEN, index, 0, &length)) return false;
  // Asked in the wide form: Wine hands an ANSI request to another
  // process's Unicode list without converting the entry.
  std::vector<wchar_t> wide(length + 2);
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(wide.data()), SMTO_ABORTIFHUNG, 2000,
                           &got) ||
      static_cast<LRESULT>(got) == LB_ERR)
    return false;
  *text = Narrow(wide.data(), static_cast<int>(got));
  return true;
}

int Item(const std::string& title, const std::string& text) {
  HWND hwnd = RequireTop(title);
  if (!hwnd) return 1;
  for (HWND list : ListBoxes(hwnd)) {
    LRESULT count = 0, top = 0, height = 0, selected = 0;
    if (!ListMessage(list, LB_GETCOUNT, 0, 0, &count) || !ListMessage(list, LB_GETTOPINDEX, 0, 0, &top) ||
        !ListMessage(list, LB_GETITEMHEIGHT, 0, 0, &height))
      return 2;
    if (!ListMessage(list, LB_GETCURSEL, 0, 0, &selected)) selected = -1;
    for (LRESULT i = 0; i < count; ++i) {
      std::string entry;
      if (!EntryText(list, i, &entry) || entry != text) continue;
      RECT client;
      GetClientRect(list, &client);
      POINT centre{client.right / 2, static_cast<LONG>((i - top) * height + height / 2)};
      ClientToScreen(list, &centre);
      std::printf("%ld %ld %ld %d\n", centre.x, centre.y, static_cast<long>(i), i == selected ? 1 : 0);
      return 0;
    }
  }
  std::fprintf(stderr, "wininspect: no list entry \"%s\" in \"%s\"\n", text.c_str(), title.c_str());
  return 1;
}

int Items(const std::string& title) {
  HWND hwnd = RequireTop(title);
  if (!hwnd) return 1;
  for (HWND list : ListBoxes(hwnd)) {
    LRESULT count = 0;
    if (!ListMessage(list, LB_GETCOUNT, 0, 0, &count)) return 2;
    for (LRESULT i = 0; i < count; ++i) {
      std::string entry;
      if (!EntryText(list, i, &entry)) return 2;
      std::printf("%s\n", Escaped(entry).c_str());
    }
  }
  return 0;
}

int At(long x, long y) {
  HWND hit = WindowFromPoint(POINT{x, y});
  if (!hit) {
    std::printf("0\t\t0\n");
    return 0;
  }
  HWND top = GetAncestor(hit, GA_ROOT);
  std::printf("%d\t%s\t%d\n", OwnedByWatchedProcess(top) ? 1 : 0, Escaped(TitleOf(top)).c_str(),
              hit == top ? 0 : GetDlgCtrlID(hit));
  return 0;
}

int ShortPath(const std::string& path) {
  wchar_t buf[MAX_PATH * 4];
  const DWORD n = GetShortPathNameW(Wide(path).c_str(), buf, MAX_PATH * 4);
  if (n == 0 || n >= MAX_PATH * 4) {
    std::fprintf(stderr, "wininspect: no short form of \"%s\" (error %lu)\n", path.c_str(), GetLastError());
    return 1;
  }
  std::printf("%s\n", Narrow(buf, static_cast<int>(n)).c_str());
  return 0;
}

BOOL CALLBACK PrintTop(HWND hwnd, LPARAM) {
  const std::string title = TitleOf(hwnd);
  if (title.empty() || !OwnedByWatchedProcess(hwnd)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  std::printf("%lu\t%d\t%s\t%s\n", pid, IsWindowVisible(hwnd) ? 1 : 0, ClassOf(hwnd).c_str(), Escaped(title).c_str());
  return TRUE;
}

int ErrorText(unsigned long number) {
  char* text = nullptr;
  const DWORD n =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                     nullptr, number, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string s = n != 0 && text != nullptr ? std::string(text, n) : "";
  if (text != nullptr) LocalFree(text);
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  if (s.empty()) return 1;
  std::printf("%s\n", Escaped(s).c_str());
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: wininspect [--exe-in FOLDER] wait|gone TITLE MS | press TITLE BUTTON |\n"
               "       filedialog TITLE PATH | close|cputime|handles|client|enabled|controls TITLE |\n"
               "       item TITLE TEXT | items TITLE | at X Y | list | shortpath PATH | errortext NUMBER |\n"
               "       codepage\n");
  return 2;
}

}  // namespace

// The arguments after the options, in the code page the options ask for
// (taken from the wide command line, so --utf8 loses nothing).
std::vector<std::string> Arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> all(wide + (count > 0 ? 1 : 0), wide + count);
  LocalFree(wide);
  std::size_t first = 0;
  std::wstring exeFolder;
  for (; first < all.size(); ++first) {
    if (all[first] == L"--utf8") {
      g_codePage = CP_UTF8;
    } else if (all[first] == L"--exe-in" && first + 1 < all.size()) {
      exeFolder = all[++first];
    } else {
      break;
    }
  }
  g_exeFolder = Narrow(exeFolder.data(), static_cast<int>(exeFolder.size()));
  std::vector<std::string> args;
  for (std::size_t i = first; i < all.size(); ++i)
    args.push_back(Narrow(all[i].data(), static_cast<int>(all[i].size())));
  return args;
}

int main() {
  const std::vector<std::string> args = Arguments();
  if (args.empty()) return Usage();
  const std::string& cmd = args[0];
  const size_t n = args.size();
  int rc;
  if (cmd == "list" && n == 1) {
    EnumWindows(PrintTop, 0);
    rc = 0;
  } else if (cmd == "wait" && n == 3) {
    rc = Wait(args[1], std::strtoul(args[2].c_str(), nullptr, 10));
  } else if (cmd == "gone" && n == 3) {
    rc = Gone(args[1], std::strtoul(args[2].c_str(), nullptr, 10));
  } else if (cmd == "press" && n == 3) {
    rc = Press(args[1], args[2]);
  } else if (cmd == "filedialog" && n == 3) {
    rc = FileDialog(args[1], args[2]);
  } else if (cmd == "close" && n == 2) {
    rc = Close(args[1]);
  } else if (cmd == "cputime" && n == 2) {
    rc = CpuTime(args[1]);
  } else if (cmd == "handles" && n == 2) {
    rc = Handles(args[1]);
  } else if (cmd == "client" && n == 2) {
    rc = Client(args[1]);
  } else if (cmd == "shortpath" && n == 2) {
    rc = ShortPath(args[1]);
  } else if (cmd == "errortext" && n == 2) {
    rc = ErrorText(std::strtoul(args[1].c_str(), nullptr, 10));
  } else if (cmd == "enabled" && n == 2) {
    rc = Enabled(args[1]);
  } else if (cmd == "controls" && n == 2) {
    rc = Controls(args[1]);
  } else if (cmd == "item" && n == 3) {
    rc = Item(args[1], args[2]);
  } else if (cmd == "items" && n == 2) {
    rc = Items(args[1]);
  } else if (cmd == "codepage" && n == 1) {
    std::printf("%u\n", GetACP());
    rc = 0;
  } else if (cmd == "at" && n == 3) {
    rc = At(std::strtol(args[1].c_str(), nullptr, 10), std::strtol(args[2].c_str(), nullptr, 10));
  } else {
    return Usage();
  }
  std::fflush(stdout);
  return rc;
}
