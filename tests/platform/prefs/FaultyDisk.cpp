/*
 * Wraps SQLite's default file layer in a copy whose open hook gives each file its own method
 * table. Most calls are forwarded unchanged to the file record below, while writes and syncs first
 * ask whether a fault is armed. Installing makes the copy the default, and arming picks the fault
 * and restarts the count. The armed fault, the count and the file-size limit are shared by the
 * whole process, so they apply to every open file at once. A connection opened before the install
 * stays on the old layer.
 */
#include "FaultyDisk.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <atomic>
#include <cstring>

namespace wb::faulty_disk {
namespace {

std::atomic<Fault> armed{Fault::None};
std::atomic<int> failed{0};
rlimit sizeLimitBefore{};
sqlite3_vfs* below = nullptr;
sqlite3_vfs layer;

// Our file record, followed in the same allocation by the file record of the layer below.
struct File {
  // Must stay the first member: SQLite hands back a pointer to this base, and `of` casts it to the
  // whole record.
  sqlite3_file base;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* real(sqlite3_file* f) { return of(f)->real(); }

bool fails(Fault fault) {
  if (armed.load() != fault) return false;
  ++failed;
  return true;
}

int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
  return real(f)->pMethods->xRead(real(f), out, n, at);
}
int write(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
  if (fails(Fault::Write)) return SQLITE_IOERR_WRITE;
  // A size fault is not decided here. The write goes down and the kernel's limit judges it, so one
  // that fits under the cap still succeeds, and the count is taken from the result.
  int rc = real(f)->pMethods->xWrite(real(f), in, n, at);
  if (rc != SQLITE_OK && armed.load() == Fault::FileSize) ++failed;  // EFBIG: an I/O error
  return rc;
}
int truncate(sqlite3_file* f, sqlite3_int64 size) {
  return real(f)->pMethods->xTruncate(real(f), size);
}
int sync(sqlite3_file* f, int flags) {
  if (fails(Fault::Sync)) return SQLITE_IOERR_FSYNC;
  return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
  return real(f)->pMethods->xFileSize(real(f), size);
}
int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int checkReservedLock(sqlite3_file* f, int* out) {
  return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
  return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int deviceCharacteristics(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int shmUnmap(sqlite3_file* f, int deleteFlag) {
  return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return real(f)->pMethods->xFetch(real(f), at, n, out);
}
int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  return real(f)->pMethods->xUnfetch(real(f), at, p);
}

// The entries are positional. The leading 3 is the interface version, which tells SQLite that the
// shared-memory and fetch entries are there to call.
const sqlite3_io_methods kMethods = {
    3,      close,       read,     write,      truncate,    sync,        fileSize,
    lock,   unlock,      checkReservedLock,    fileControl, sectorSize,  deviceCharacteristics,
    shmMap, shmLock,     shmBarrier,           shmUnmap,    fetch,       unfetch,
};

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = of(f);
  // The layer below receives its own vfs pointer, not ours, and opens into the tail of the
  // allocation.
  int rc = below->xOpen(below, name, file->real(), flags, outFlags);
  // SQLite calls close only on a file whose methods are set.
  file->base.pMethods = file->real()->pMethods ? &kMethods : nullptr;
  return rc;
}

}  // namespace

void install() {
  // A second pass would find our own layer as the default and set `below` to it, so `open` would
  // call itself without end.
  if (below) return;
  below = sqlite3_vfs_find(nullptr);
  std::memcpy(&layer, below, sizeof layer);
  // SQLite allocates this many bytes per file. If our record took 8 and the layer below asked for
  // 120, the total would be 128, with the real record at byte 8.
  layer.szOsFile = static_cast<int>(sizeof(File)) + below->szOsFile;
  layer.zName = "wb-faulty-disk";
  layer.pNext = nullptr;
  layer.xOpen = open;
  sqlite3_vfs_register(&layer, 1);
}

void arm(Fault fault, long long fileSizeLimit) {
  // Restored before the limit is read again below; otherwise arming twice in a row would save the
  // lowered cap as the original.
  if (armed.load() == Fault::FileSize) setrlimit(RLIMIT_FSIZE, &sizeLimitBefore);
  // Disarming clears the count too, so read `failures` before it.
  failed = 0;
  armed = fault;
  if (fault == Fault::FileSize) {
    // Past the limit a write fails with EFBIG rather than the signal that would end the test.
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &sizeLimitBefore);
    rlimit cap = sizeLimitBefore;
    // Only the soft limit moves. The hard one stays, which lets an unprivileged process raise the
    // soft limit back later.
    cap.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
    setrlimit(RLIMIT_FSIZE, &cap);
  }
}

int failures() { return failed.load(); }

}  // namespace wb::faulty_disk
