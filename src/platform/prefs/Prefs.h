// The running engine's preference store, as game code reaches it.
#pragma once

#include "prefs/PreferenceStore.h"

namespace wb {

// The store the engine was given; an in-memory one when it was given none (as in unit tests).
PreferenceStore& prefs();

}  // namespace wb
