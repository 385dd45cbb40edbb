// Loaded with LD_PRELOAD: a disk whose lock service does not answer. Every
// flock fails with the error SCALORA_LOCK_ERROR names (ENOLCK, EOPNOTSUPP or
// ENOSYS; ENOLCK when unset).
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/file.h>

extern "C" int flock(int fd, int operation) noexcept {
  (void)fd;
  (void)operation;
  const char* name = std::getenv("SCALORA_LOCK_ERROR");
  errno = name && std::strcmp(name, "EOPNOTSUPP") == 0 ? EOPNOTSUPP : name && std::strcmp(name, "ENOSYS") == 0 ? ENOSYS : ENOLCK;
  return -1;
}
