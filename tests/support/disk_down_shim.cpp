// Loaded with LD_PRELOAD: a disk that has shut down. Once SCALORA_DISK_DOWN is
// set (the process may set it midway), every read, write, flush, cut,
// removal and rename of a file under the folder SCALORA_DISK, and every file
// made there, fails with an input/output error (EIO); a file already there
// still opens, as one the system holds in memory does, unless
// SCALORA_DISK_DOWN is "all".
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

#include "preload_shim.h"

namespace {

using shim::Real;

bool OnTheDisk(const char* path) {
  const char* disk = std::getenv("SCALORA_DISK");
  if (!std::getenv("SCALORA_DISK_DOWN") || !disk || !*disk || !path) return false;
  char whole[PATH_MAX];
  std::string p = path;
  if (p[0] != '/' && getcwd(whole, sizeof whole)) p = std::string(whole) + "/" + p;
  return p.compare(0, std::strlen(disk), disk) == 0;
}

bool DownAt(int fd) {
  if (!std::getenv("SCALORA_DISK_DOWN")) return false;
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return OnTheDisk(path);
}

bool AllDown() {
  const char* down = std::getenv("SCALORA_DISK_DOWN");
  return down && std::strcmp(down, "all") == 0;
}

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
int fsync(int fd) { return DownAt(fd) ? Fail() : Real<int (*)(int)>("fsync")(fd); }
int fdatasync(int fd) { return DownAt(fd) ? Fail() : Real<int (*)(int)>("fdatasync")(fd); }
int ftruncate(int fd, off_t length) noexcept {
  return DownAt(fd) ? Fail() : Real<int (*)(int, off_t)>("ftruncate")(fd, length);
}
int ftruncate64(int fd, off_t length) noexcept {
  return DownAt(fd) ? Fail() : Real<int (*)(int, off_t)>("ftruncate64")(fd, length);
}
int rename(const char* from, const char* to) noexcept {
  return OnTheDisk(from) || OnTheDisk(to) ? Fail() : Real<int (*)(const char*, const char*)>("rename")(from, to);
}
int unlink(const char* path) noexcept {
  return OnTheDisk(path) ? Fail() : Real<int (*)(const char*)>("unlink")(path);
}

}  // extern "C"
