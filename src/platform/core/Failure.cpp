#include "core/Failure.h"

#include "core/Log.h"

namespace wb {

std::string describeFailure(const std::exception_ptr& failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "an unknown exception";
}

// Once per distinct line: a hook that throws every frame would otherwise fill the log.
void logFailure(std::string_view where, const std::exception_ptr& failure) {
  log::once(std::string(where) + " failed: " + describeFailure(failure));
}

}  // namespace wb
