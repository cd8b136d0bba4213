// What the engine does with an exception that game code lets out of a hook, a call by name,
// an event, a timer, a routine or a queued event: it stops there, is logged once, and the
// frame goes on.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace wb {

// What an exception says: its what() text, or "an unknown exception".
std::string describeFailure(const std::exception_ptr& failure);

// Runs `work`; whatever it throws is logged once as "<where> failed: <why>".
template <class Work>
void guarded(std::string_view where, Work&& work);

void logFailure(std::string_view where, const std::exception_ptr& failure);

template <class Work>
void guarded(std::string_view where, Work&& work) {
  try {
    work();
  } catch (...) {
    logFailure(where, std::current_exception());
  }
}

}  // namespace wb
