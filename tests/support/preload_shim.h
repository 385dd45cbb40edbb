#pragma once
// What the disk shims loaded with LD_PRELOAD share: the call each stands in
// front of, and the open and open64 they both stand in front of.
#include <dlfcn.h>
#include <cstdarg>
#include <fcntl.h>
#include <sys/types.h>

namespace shim {

// The next definition of a call: the one the shim stands in front of.
template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenCall = int (*)(const char*, int, ...);

}  // namespace shim

// Defines open and open64 (inside extern "C"), each passing its name, path,
// flags and mode (given only where the call may make a file) to
// `int through(const char* name, const char* path, int flags, mode_t mode)`.
#define SCALORA_SHIM_OPEN(name, through)                                  \
  int name(const char* path, int flags, ...) {                            \
    mode_t mode = 0;                                                      \
    if (flags & (O_CREAT | O_TMPFILE)) {                                  \
      va_list ap;                                                         \
      va_start(ap, flags);                                                \
      mode = static_cast<mode_t>(va_arg(ap, int));                        \
      va_end(ap);                                                         \
    }                                                                     \
    return through(#name, path, flags, mode);                             \
  }
#define SCALORA_SHIM_OPENS(through) \
  SCALORA_SHIM_OPEN(open, through)  \
  SCALORA_SHIM_OPEN(open64, through)
