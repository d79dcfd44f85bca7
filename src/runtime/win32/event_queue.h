// Events that arrive while messages are pumped (clicks, timer ticks) wait
// here; the program's handlers run only when it yields (DoEvents), never in
// the middle of other code, even when a dialog pumps messages meanwhile.
#pragma once

#include <deque>
#include <functional>

namespace win32host {

class EventQueue {
 public:
  // A timer tick is coalesced: one waiting tick per timer, as Windows does.
  void Post(const void* source, std::function<void()> handler, bool coalesce);
  void Drop(const void* source);  // a timer switched off takes back its tick
  void DropAll();
  // Runs the events that are waiting now; events that arrive meanwhile wait
  // for the next yield. A handler that raises leaves the rest waiting.
  void RunWaiting();

 private:
  struct Entry {
    const void* source;
    std::function<void()> handler;
  };
  std::deque<Entry> entries_;
};

}  // namespace win32host
