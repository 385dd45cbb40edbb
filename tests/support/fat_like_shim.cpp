// Loaded with LD_PRELOAD: a disk as a FAT disk through FUSE behaves.
//  - Once a file is cut to nothing (ftruncate to 0), every write into it past
//    its first byte is refused (EPERM), until another file is renamed over it.
//  - Unless SCALORA_FAT_KEEPS_MODES is "1": it keeps no modes or lists. fchmod
//    answers ENOSYS, the list calls ENOTSUP, and every new file shows the
//    mode every file there shows (0644).
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

#include "preload_shim.h"

namespace {

using shim::Real;

bool KeepsModes() {
  const char* v = std::getenv("SCALORA_FAT_KEEPS_MODES");
  return v && std::strcmp(v, "1") == 0;
}

using Inode = std::pair<dev_t, ino_t>;
std::set<Inode>& CutFiles() {
  static std::set<Inode> cut;
  return cut;
}

bool IsCut(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && CutFiles().count({st.st_dev, st.st_ino}) > 0;
}

void NoteCut(int fd) {
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) CutFiles().insert({st.st_dev, st.st_ino});
}

// A new file shows the mode every file there shows.
int OpenThrough(const char* name, const char* path, int flags, mode_t mode) {
  const int fd = Real<shim::OpenCall>(name)(path, flags, mode);
  if (fd >= 0 && (flags & O_CREAT) && !KeepsModes()) Real<int (*)(int, mode_t)>("fchmod")(fd, 0644);
  return fd;
}

}  // namespace

extern "C" {

int fchmod(int fd, mode_t mode) noexcept {
  if (!KeepsModes()) {
    errno = ENOSYS;
    return -1;
  }
  return Real<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

acl_t acl_get_fd(int fd) {
  if (!KeepsModes()) {
    errno = ENOTSUP;
    return nullptr;
  }
  return Real<acl_t (*)(int)>("acl_get_fd")(fd);
}

acl_t acl_get_file(const char* path, acl_type_t type) {
  if (!KeepsModes()) {
    errno = ENOTSUP;
    return nullptr;
  }
  return Real<acl_t (*)(const char*, acl_type_t)>("acl_get_file")(path, type);
}

int acl_set_fd(int fd, acl_t list) {
  if (!KeepsModes()) {
    errno = ENOTSUP;
    return -1;
  }
  return Real<int (*)(int, acl_t)>("acl_set_fd")(fd, list);
}

SCALORA_SHIM_OPENS(OpenThrough)

int ftruncate(int fd, off_t length) noexcept {
  const int r = Real<int (*)(int, off_t)>("ftruncate")(fd, length);
  if (r == 0 && length == 0) NoteCut(fd);
  return r;
}

int ftruncate64(int fd, off_t length) noexcept {
  const int r = Real<int (*)(int, off_t)>("ftruncate64")(fd, length);
  if (r == 0 && length == 0) NoteCut(fd);
  return r;
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  if (at > 0 && IsCut(fd)) {
    errno = EPERM;
    return -1;
  }
  return Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  if (at > 0 && IsCut(fd)) {
    errno = EPERM;
    return -1;
  }
  return Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64")(fd, buf, n, at);
}

ssize_t write(int fd, const void* buf, size_t n) {
  if (IsCut(fd) && lseek(fd, 0, SEEK_CUR) > 0) {
    errno = EPERM;
    return -1;
  }
  return Real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, n);
}

}  // extern "C"
