// A disk that fails on request, for the preference store's tests: it sits in front of
// SQLite's own file layer (as the default) and makes chosen writes or syncs fail, or fills up
// as a full disk does, through a file-size limit.
#pragma once

namespace wb::faulty_disk {

// FileSize: no file grows past the size given when armed (the process's file-size limit),
// as a full disk refuses the next block.
enum class Fault { None, Write, Sync, FileSize };

// Installs the layer once; until a fault is armed, every call passes straight through.
void install();
// Every later write (or sync) of any database file fails until `arm(Fault::None)`.
void arm(Fault fault, long long fileSizeLimit = 0);
// How many calls failed since the last arm.
int failures();

}  // namespace wb::faulty_disk
