// A disk that fails on request, for the preference store's tests: it sits in front of
// SQLite's own file layer (as the default) and makes chosen writes or syncs fail.
#pragma once

namespace wb::faulty_disk {

enum class Fault { None, Write, Sync };

// Installs the layer once; until a fault is armed, every call passes straight through.
void install();
// Every later write (or sync) of any database file fails until `arm(Fault::None)`.
void arm(Fault fault);
// How many calls failed since the last arm.
int failures();

}  // namespace wb::faulty_disk
