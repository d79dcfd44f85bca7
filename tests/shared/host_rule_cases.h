// The rules of the run-time contract (runtime.h) that a caller relies on, as
// cases: one table for the native tests, which check it against the test
// host, and for the Windows build's tests under Wine, which check it against
// the Win32 host. Where the hosts once disagreed, the row holds the Win32
// host's rule.
#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "runtime/runtime.h"

namespace test_cases {

// Each call runs on a fresh host and a folder that each suite prepares: "f"
// is a file holding "line\r\n", "sub" an empty folder, nothing else is there.
using RuleCall = std::string (*)(rt::Runtime& rt, const std::string& folder);

// The call is a plain function pointer, so a row's lambda can capture nothing; all it works on
// comes from the host and the folder passed in.
struct HostRule {
  const char* rule;
  std::int32_t error;  // what the call raises; 0: nothing
  // Rows that expect an error hold "" here, which is also what RunRule leaves in the result when
  // the call raises.
  const char* result;  // without an error: what the call gives
  RuleCall call;
};

// What a rule's call did on a host: the error's number and text, or the result.
struct RuleOutcome {
  // The defaults describe a call that raised nothing and gave an empty string, so RunRule fills in
  // only what happened.
  std::int32_t error = 0;
  std::string text;
  std::string result;
};

// Only rt::Error counts as an outcome. Other exceptions, such as the std::logic_error from Find,
// pass through to the suite, so a broken case is not taken for a host's answer.
inline RuleOutcome RunRule(const HostRule& r, rt::Runtime& rt, const std::string& folder) {
  RuleOutcome o;
  try {
    o.result = r.call(rt, folder);
  } catch (const rt::Error& e) {
    o.error = e.number();
    o.text = e.text();
  }
  return o;
}

// A control of the open window by name and kind; a missing one ends the case.
template <class Kind>
Kind& Find(rt::Form* form, const char* name) {
  // A cast of a null pointer gives null again, so one check covers no window, no control of that
  // name, and a control of another kind.
  Kind* c = form != nullptr ? dynamic_cast<Kind*>(form->FindControl(name)) : nullptr;
  if (c == nullptr) throw std::logic_error(std::string("no control ") + name);
  return *c;
}

// The first cast that fits decides. A text control is reported as "label", the word the
// definitions use, and a null pointer as "none", so a lookup that finds nothing can be compared
// like any other.
inline const char* KindOf(const rt::Control* c) {
  if (c == nullptr) return "none";
  if (dynamic_cast<const rt::ListBox*>(c)) return "listbox";
  if (dynamic_cast<const rt::TextControl*>(c)) return "label";
  if (dynamic_cast<const rt::Button*>(c)) return "button";
  if (dynamic_cast<const rt::Image*>(c)) return "image";
  if (dynamic_cast<const rt::Timer*>(c)) return "timer";
  return "other";
}

constexpr rt::OpenMode kIn = rt::OpenMode::Input;
constexpr rt::OpenMode kOut = rt::OpenMode::Output;

// The program's own window, from its stored definition.
inline rt::Form* Window(rt::Runtime& rt) { return rt.CreateForm("frm1", {}); }

// The kind of the window's control of that name, or "none".
inline std::string KindIn(rt::Runtime& rt, const char* name) { return KindOf(Window(rt)->FindControl(name)); }

// Opens channel 3 on path and closes it again.
inline void OpenAndClose(rt::Runtime& rt, const std::string& path, rt::OpenMode mode) {
  // With kOut on a name that is not in the folder, this creates the file. If Open raises, Close is
  // not reached and the error goes on to RunRule.
  rt.Open(3, path, mode);
  rt.Close(3);
}

// Where the host's call returns nothing, a row uses the comma operator: the call runs first, then
// the empty string is returned. In a row that expects an error, that string is not reached. Steps
// before the last one in a call only prepare the state that the rule is about.
inline const HostRule kHostRules[] = {
    // Channels.
    {"a channel never opened gives no line", rt::kErrBadChannel, "",
     [](rt::Runtime& rt, const std::string&) { return rt.LineInput(3); }},
    {"a channel never opened takes no print", rt::kErrBadChannel, "",
     [](rt::Runtime& rt, const std::string&) { return rt.Print(5, "x"), std::string(); }},
    {"channel 0 is none", rt::kErrBadChannel, "",
     [](rt::Runtime& rt, const std::string& d) { return rt.Open(0, d + "\\f", kIn), std::string(); }},
    {"channel 256 is none", rt::kErrBadChannel, "",
     [](rt::Runtime& rt, const std::string& d) { return rt.Open(256, d + "\\f", kIn), std::string(); }},
    {"an open channel is not opened again", rt::kErrBadChannel, "",
     [](rt::Runtime& rt, const std::string& d) {
       rt.Open(3, d + "\\f", kIn);
       return rt.Open(3, d + "\\f", kIn), std::string();
     }},
    {"the refused second open leaves the first one open", 0, "line",
     [](rt::Runtime& rt, const std::string& d) {
       rt.Open(3, d + "\\f", kIn);
       try {
         // This open names another path, so the line read afterwards shows that channel 3 still
         // belongs to "f". The file holds "line\r\n", and the line comes back without its ending.
         rt.Open(3, d + "\\sub", kIn);
       } catch (const rt::Error&) {
       }
       return rt.LineInput(3);
     }},
    {"an input channel takes no print", rt::kErrWrongMode, "",
     [](rt::Runtime& rt, const std::string& d) {
       rt.Open(3, d + "\\f", kIn);
       return rt.Print(3, "x"), std::string();
     }},
    {"an output channel gives no line", rt::kErrWrongMode, "",
     [](rt::Runtime& rt, const std::string& d) {
       // "out" is not in the prepared folder, so opening it for output also creates it. The
       // channel is open, which is why the error is the wrong mode and not a bad channel.
       rt.Open(4, d + "\\out", kOut);
       return rt.LineInput(4);
     }},
    {"a closed channel gives no line", rt::kErrBadChannel, "",
     [](rt::Runtime& rt, const std::string& d) {
       OpenAndClose(rt, d + "\\f", kIn);
       return rt.LineInput(3);
     }},
    {"a closed channel has no end", rt::kErrBadChannel, "",
     [](rt::Runtime& rt, const std::string& d) {
       OpenAndClose(rt, d + "\\f", kIn);
       // Eof raises before there is a value to convert; a host that answered instead would give a
       // non-empty result with error 0, and the row would fail.
       return std::to_string(rt.Eof(3));
     }},
    {"a closed channel takes no line", rt::kErrBadChannel, "",
     [](rt::Runtime& rt, const std::string& d) {
       // Opened for output, so that the mode would allow a print: the refusal can then come only
       // from the channel being closed.
       OpenAndClose(rt, d + "\\out", kOut);
       return rt.PrintLine(3, "x"), std::string();
     }},
    {"a closed channel has no place", rt::kErrBadChannel, "",
     [](rt::Runtime& rt, const std::string& d) {
       OpenAndClose(rt, d + "\\f", kIn);
       return rt.Seek(3, 0), std::string();
     }},
    {"closing a closed channel does nothing", 0, "",
     [](rt::Runtime& rt, const std::string& d) {
       OpenAndClose(rt, d + "\\f", kIn);
       return rt.Close(3), std::string();
     }},
    {"closing a channel never opened does nothing", 0, "",
     [](rt::Runtime& rt, const std::string&) { return rt.Close(5), std::string(); }},
    {"closing channel 0 is refused", rt::kErrBadChannel, "",
     [](rt::Runtime& rt, const std::string&) { return rt.Close(0), std::string(); }},
    {"a closed channel opens again", 0, "line",
     [](rt::Runtime& rt, const std::string& d) {
       OpenAndClose(rt, d + "\\f", kIn);
       rt.Open(3, d + "\\f", kIn);
       return rt.LineInput(3);
     }},
    {"no line past the end", rt::kErrHandleEof, "",
     [](rt::Runtime& rt, const std::string& d) {
       rt.Open(3, d + "\\f", kIn);
       // Takes the only line of "f", so the next read starts at the end of the file.
       rt.LineInput(3);
       return rt.LineInput(3);
     }},
    {"a missing file is not opened", rt::kErrFileNotFound, "",
     [](rt::Runtime& rt, const std::string& d) { return rt.Open(6, d + "\\missing", kIn), std::string(); }},
    {"no output into a missing folder", rt::kErrPathNotFound, "",
     [](rt::Runtime& rt, const std::string& d) {
       // The folder itself is missing here, which has its own error; a missing file in a folder
       // that exists gives kErrFileNotFound, as in the row before.
       return rt.Open(6, d + "\\no\\such\\folder", kOut), std::string();
     }},
    {"a folder is no file to read", rt::kErrAccessDenied, "",
     [](rt::Runtime& rt, const std::string& d) { return rt.Open(6, d + "\\sub", kIn), std::string(); }},
    {"an embedded file is not written", rt::kErrAccessDenied, "",
     [](rt::Runtime& rt, const std::string&) { return rt.Open(6, ":binpics", kOut), std::string(); }},
    {"an unknown embedded name is not opened", rt::kErrFileNotFound, "",
     [](rt::Runtime& rt, const std::string&) { return rt.Open(6, ":nosuch", kIn), std::string(); }},
    {"failed opens leave the channel free", 0, "",
     [](rt::Runtime& rt, const std::string& d) {
       // Two opens that fail in different ways, one on disk and one on an embedded name. A host
       // that kept channel 6 after either would refuse the last open with kErrBadChannel.
       for (const std::string& path : {d + "\\missing", std::string(":nosuch")}) try {
           rt.Open(6, path, kIn);
         } catch (const rt::Error&) {
         }
       return rt.Open(6, ":binpics", kIn), std::string();
     }},

    // Listings.
    {"a folder that is not there lists nothing", 0, "",
     [](rt::Runtime& rt, const std::string& d) { return rt.Dir(d + "\\missing\\*.plr", 22); }},
    {"a file lists nothing as a folder", 0, "",
     [](rt::Runtime& rt, const std::string& d) { return rt.Dir(d + "\\f\\*.*", 22); }},
    {"a pattern without a match lists nothing", 0, "",
     [](rt::Runtime& rt, const std::string& d) { return rt.Dir(d + "\\*.nof", 22); }},
    {"the next entry after the end is none", 0, "",
     [](rt::Runtime& rt, const std::string& d) {
       // The listing ends without giving an entry. Asking on must give an empty string again, not
       // an error, so a caller can loop until the string is empty.
       rt.Dir(d + "\\*.nof", 22);
       return rt.DirNext();
     }},
    {"the next entry with no listing started is none", 0, "",
     [](rt::Runtime& rt, const std::string&) { return rt.DirNext(); }},

    // The window and its controls (the program's own definition).
    {"one window at a time", rt::kErrAlreadyExists, "",
     [](rt::Runtime& rt, const std::string&) {
       // The first window stays open, as nothing here closes it, so the second call meets it.
       Window(rt);
       return Window(rt), std::string();
     }},
    {"one window at a time, whatever its name", rt::kErrAlreadyExists, "",
     [](rt::Runtime& rt, const std::string&) {
       Window(rt);
       // On a host without a window this name gives kErrFileNotFound, as the next row shows.
       // Getting kErrAlreadyExists here means that the open window is checked before the
       // definition is looked up.
       return rt.CreateForm("nosuch", {}), std::string();
     }},
    {"a window without a definition", rt::kErrFileNotFound, "",
     [](rt::Runtime& rt, const std::string&) { return rt.CreateForm("nosuch", {}), std::string(); }},
    {"the window is the open form", 0, "same",
     [](rt::Runtime& rt, const std::string&) {
       // Compared by address: CurrentForm() must give the very object that CreateForm returned,
       // not another one for the same window.
       rt::Form* w = Window(rt);
       return std::string(rt.CurrentForm() == w ? "same" : "other");
     }},
    {"a name the definition lacks finds nothing", 0, "none",
     [](rt::Runtime& rt, const std::string&) { return KindIn(rt, "nosuch"); }},
    {"the window is no child of itself", 0, "none",
     [](rt::Runtime& rt, const std::string&) { return KindIn(rt, "frm1"); }},
    {"control names keep their letter case", 0, "none",
     [](rt::Runtime& rt, const std::string&) { return KindIn(rt, "LISTNAMES"); }},
    {"no item in an empty list", rt::kErrInvalidIndex, "",
     [](rt::Runtime& rt, const std::string&) { return Find<rt::ListBox>(Window(rt), "ListNames").Item(0); }},
    {"the first entry of an empty list selects none", 0, "-1",
     [](rt::Runtime& rt, const std::string&) {
       rt::ListBox& list = Find<rt::ListBox>(Window(rt), "ListNames");
       // Index 0 is accepted on an empty list but selects nothing, so the index reads -1
       // afterwards. With two items, index 2 is an error, as a later row shows.
       list.SetListIndex(0);
       return std::to_string(list.ListIndex());
     }},
    {"no item before the first", rt::kErrInvalidIndex, "",
     [](rt::Runtime& rt, const std::string&) {
       rt::ListBox& list = Find<rt::ListBox>(Window(rt), "ListNames");
       list.AddItem("a");
       // -1 is also what ListIndex() gives when nothing is selected, so a caller has to check for
       // it before passing the index to Item.
       return list.Item(-1);
     }},
    {"no item after the last", rt::kErrInvalidIndex, "",
     [](rt::Runtime& rt, const std::string&) {
       rt::ListBox& list = Find<rt::ListBox>(Window(rt), "ListNames");
       list.AddItem("a");
       list.AddItem("b");
       // Items count from 0, so with two of them 0 and 1 are valid and 2 is the first index past
       // the end.
       return list.Item(2);
     }},
    {"no selection after the last", rt::kErrInvalidParameter, "",
     [](rt::Runtime& rt, const std::string&) {
       rt::ListBox& list = Find<rt::ListBox>(Window(rt), "ListNames");
       list.AddItem("a");
       list.AddItem("b");
       // The same index 2 as above, but selecting reports kErrInvalidParameter where reading
       // reports kErrInvalidIndex. A caller that tells errors apart by number must know which call
       // it made.
       return list.SetListIndex(2), std::string();
     }},
    {"the longest timer interval", 0, "65535",
     [](rt::Runtime& rt, const std::string&) {
       rt::Timer& timer = Find<rt::Timer>(Window(rt), "tmr1");
       // The limit itself is allowed and kept unchanged; the next row takes 65536, one more, and
       // is refused.
       timer.SetInterval(65535);
       return std::to_string(timer.Interval());
     }},
    {"no timer interval beyond the longest", rt::kErrInvalidParameter, "",
     [](rt::Runtime& rt, const std::string&) {
       return Find<rt::Timer>(Window(rt), "tmr1").SetInterval(65536), std::string();
     }},
    {"no negative timer interval", rt::kErrInvalidParameter, "",
     [](rt::Runtime& rt, const std::string&) {
       return Find<rt::Timer>(Window(rt), "tmr1").SetInterval(-1), std::string();
     }},
    {"no window state beyond the three", rt::kErrInvalidParameter, "",
     [](rt::Runtime& rt, const std::string&) {
       // The cast is needed because 3 is no named state; maximised, the highest of the three, is
       // 2.
       return Window(rt)->SetWindowState(static_cast<rt::WindowState>(3)), std::string();
     }},
    {"no buttons while no window is open", 0, "0",
     [](rt::Runtime& rt, const std::string&) { return std::to_string(rt.MouseButtons()); }},
};

// Window definitions, each given as the stored definition of "frm1": what
// CreateForm raises, and without an error the kinds of the controls named
// "a" to "e" and of "zz", which none has.
struct DefinitionRule {
  const char* rule;
  const char* definition;
  std::int32_t error;
  // Six words in the order a, b, c, d, e, zz, as KindsOf joins them, or "" where CreateForm
  // raises.
  const char* kinds;
};

// The accepted rows show what may be left out: a control needs no more than its kind and name, and
// a window needs no controls. Each refused row breaks one rule of the format and expects the same
// kErrInvalidData, so the rows differ in their cause, not in their error.
inline const DefinitionRule kDefinitionRules[] = {
    {"a window alone", "form frm1\n", 0, "none none none none none none"},
    {"every kind of control",
     "# a comment line\nform frm1 caption=\"A window\"\nlistbox a\nlabel b caption=\"x y\"\nbutton c\n"
     "image d\ntimer e interval=100\n",
     0, "listbox label button image timer none"},
    {"a control of an unknown kind", "form frm1\nlabel a\nslider s\n", rt::kErrInvalidData, ""},
    {"one name twice", "form frm1\nlabel a\nbutton a\n", rt::kErrInvalidData, ""},
    {"a control named as the window", "form frm1\nlabel frm1\n", rt::kErrInvalidData, ""},
    {"the definition of another window", "form frm2\nlabel a\n", rt::kErrInvalidData, ""},
    {"an open quote", "form frm1 caption=\"x\n", rt::kErrInvalidData, ""},
    {"a control before the window", "label a\nform frm1\n", rt::kErrInvalidData, ""},
    {"no window at all", "", rt::kErrInvalidData, ""},
};

// The result has six words whatever the window holds, since a name not found adds "none". A window
// with only a label "a" gives "label none none none none none".
inline std::string KindsOf(rt::Form& form) {
  std::string kinds;
  for (const char* name : {"a", "b", "c", "d", "e", "zz"})
    kinds += std::string(kinds.empty() ? "" : " ") + KindOf(form.FindControl(name));
  return kinds;
}

// The mouse-press latch, as steps: "d<b>" a button goes down, leaving the
// buttons <b> down; "u<b>" one is let go, leaving <b>; "?" asks
// MouseButtons(). The answers, in order, joined by blanks.
struct MouseRule {
  const char* rule;
  // The number is the whole set of buttons left down after the step, added up as bits, not the
  // button that moved: "d1 d3" presses 1 and then 2 while 1 is still held.
  const char* steps;
  const char* answers;
};

// An ask gives the buttons down now joined with those pressed since the last ask, and then forgets
// the presses. In "d2 d6 u2 ? u0 ?" button 4 is already up at the first ask but was pressed since
// the start, so the answer is 2 + 4 = 6. After "u0" nothing is down or newly pressed, so the
// second is 0.
inline const MouseRule kMouseRules[] = {
    {"nothing pressed", "? ?", "0 0"},
    {"a button held down is seen at every ask", "d1 ? ? u0 ?", "1 1 0"},
    {"a click between two asks counts once", "d4 u0 ? ?", "4 0"},
    {"buttons down together join", "d1 d3 ? u2 u0 ?", "3 0"},
    {"two clicks between two asks join", "d1 u0 d2 u0 ? ?", "3 0"},
    {"a click while another button is held", "d2 d6 u2 ? u0 ?", "6 0"},
};

// Plays the steps against a suite's driver: Down(b) and Up(b) with the
// buttons left down, Ask() for MouseButtons().
template <class Driver>
std::string PlayMouse(const MouseRule& rule, Driver& driver) {
  std::istringstream steps(rule.steps);
  std::string step, answers;
  while (steps >> step) {
    if (step == "?") {
      // The blank goes before each answer but the first, so the text matches the table's answers
      // without trimming.
      answers += (answers.empty() ? "" : " ") + std::to_string(driver.Ask());
    } else {
      // What follows the letter is read as a decimal number; a step without one makes std::stoi
      // throw, which ends the case instead of playing it wrongly.
      const int buttons = std::stoi(step.substr(1));
      if (step[0] == 'd')
        driver.Down(buttons);
      else
        driver.Up(buttons);
    }
  }
  return answers;
}

}  // namespace test_cases
