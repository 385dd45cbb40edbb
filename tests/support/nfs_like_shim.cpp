// Loaded with LD_PRELOAD: locks as a network file system takes them. An
// exclusive lock needs a descriptor open for writing and a shared one a
// descriptor open for reading (EBADF otherwise, folders included); the rest
// is the real flock.
#include <dlfcn.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

extern "C" int flock(int fd, int operation) noexcept {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return -1;
  const int access = flags & O_ACCMODE;
  if (((operation & LOCK_EX) && access == O_RDONLY) || ((operation & LOCK_SH) && access == O_WRONLY)) {
    errno = EBADF;
    return -1;
  }
  static const auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
  return real(fd, operation);
}
