// Loaded with LD_PRELOAD: a disk that has shut down. Once SCALORA_DISK_DOWN is
// set (the process may set it midway), every read, write, flush, cut,
// removal and rename of a file under the folder SCALORA_DISK, and every file
// made there, fails with an input/output error (EIO); a file already there
// still opens, as one the system holds in memory does, unless
// SCALORA_DISK_DOWN is "all". SCALORA_DISK_DOWN "folder-flush" is a disk that
// takes every write, but once a file has been renamed there fails to flush
// the folder's entries (which would make the rename lasting).
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "preload_shim.h"

namespace {

using shim::Real;

bool Down(const char* mode) {
  const char* down = std::getenv("SCALORA_DISK_DOWN");
  return down && (mode ? std::strcmp(down, mode) == 0 : std::strcmp(down, "folder-flush") != 0);
}

bool Under(const char* path) {
  const char* disk = std::getenv("SCALORA_DISK");
  if (!disk || !*disk || !path) return false;
  char whole[PATH_MAX];
  std::string p = path;
  if (p[0] != '/' && getcwd(whole, sizeof whole)) p = std::string(whole) + "/" + p;
  return p.compare(0, std::strlen(disk), disk) == 0;
}

bool OnTheDisk(const char* path) { return Down(nullptr) && Under(path); }

bool UnderAt(int fd) {
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return Under(path);
}

bool DownAt(int fd) { return Down(nullptr) && UnderAt(fd); }

bool& Renamed() {
  static bool renamed = false;
  return renamed;
}

// A folder on the disk whose entries it fails to flush.
bool FolderFlushFailsAt(int fd) {
  struct stat st {};
  return Down("folder-flush") && Renamed() && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && UnderAt(fd);
}

bool AllDown() { return Down("all"); }

int Fail() {
  errno = EIO;
  return -1;
}

// A file made on the disk once it is down fails, and with it every file
// there when all of it is down.
int OpenThrough(const char* name, const char* path, int flags, mode_t mode) {
  if ((flags & (O_CREAT | O_TMPFILE)) && OnTheDisk(path)) return Fail();
  if (AllDown() && OnTheDisk(path)) return Fail();
  return Real<shim::OpenCall>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

SCALORA_SHIM_OPENS(OpenThrough)

ssize_t read(int fd, void* buf, size_t n) {
  return DownAt(fd) ? Fail() : Real<ssize_t (*)(int, void*, size_t)>("read")(fd, buf, n);
}
ssize_t pread(int fd, void* buf, size_t n, off_t at) {
  return DownAt(fd) ? Fail() : Real<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, buf, n, at);
}
ssize_t pread64(int fd, void* buf, size_t n, off_t at) {
  return DownAt(fd) ? Fail() : Real<ssize_t (*)(int, void*, size_t, off_t)>("pread64")(fd, buf, n, at);
}
ssize_t write(int fd, const void* buf, size_t n) {
  return DownAt(fd) ? Fail() : Real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, n);
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  return DownAt(fd) ? Fail() : Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buf, n, at);
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  return DownAt(fd) ? Fail() : Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64")(fd, buf, n, at);
}
int fsync(int fd) { return DownAt(fd) || FolderFlushFailsAt(fd) ? Fail() : Real<int (*)(int)>("fsync")(fd); }
int fdatasync(int fd) { return DownAt(fd) ? Fail() : Real<int (*)(int)>("fdatasync")(fd); }
int ftruncate(int fd, off_t length) noexcept {
  return DownAt(fd) ? Fail() : Real<int (*)(int, off_t)>("ftruncate")(fd, length);
}
int ftruncate64(int fd, off_t length) noexcept {
  return DownAt(fd) ? Fail() : Real<int (*)(int, off_t)>("ftruncate64")(fd, length);
}
int rename(const char* from, const char* to) noexcept {
  if (OnTheDisk(from) || OnTheDisk(to)) return Fail();
  const int r = Real<int (*)(const char*, const char*)>("rename")(from, to);
  if (r == 0 && Under(to)) Renamed() = true;
  return r;
}
int unlink(const char* path) noexcept {
  return OnTheDisk(path) ? Fail() : Real<int (*)(const char*)>("unlink")(path);
}

}  // extern "C"
