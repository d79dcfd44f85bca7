/*
 * Keeps handlers in order of arrival, each tagged with a source pointer that is only compared, and
 * runs them when asked.
 */
#include "runtime/win32/event_queue.h"

#include <algorithm>

namespace win32host {

void EventQueue::Post(const void* source, std::function<void()> handler, bool coalesce) {
  if (coalesce && std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.source == source; }))
    return;
  entries_.push_back(Entry{source, std::move(handler)});
}

void EventQueue::Drop(const void* source) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.source == source; }),
                 entries_.end());
}

void EventQueue::DropAll() { entries_.clear(); }

void EventQueue::RunWaiting() {
  // Counted once at the start, so events posted by a handler wait. The empty test covers handlers
  // that drop entries.
  std::size_t count = entries_.size();
  while (count-- > 0 && !entries_.empty()) {
    // Taken out before the call, because the handler may itself change the queue.
    std::function<void()> handler = std::move(entries_.front().handler);
    entries_.pop_front();
    if (handler) handler();
  }
}

}  // namespace win32host
