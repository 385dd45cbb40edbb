#include "core/safe_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempEnd = ".tmp";

// A descriptor closed with its owner.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

bool SyncFolder(const fs::path& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir.get() >= 0 && ::fsync(dir.get()) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ".<name>.<digits>.tmp": a temporary file of this target.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  const std::string head = "." + name + ".";
  const std::string_view end = kTempEnd;
  if (entry.size() <= head.size() + end.size() || entry.compare(0, head.size(), head) != 0 ||
      entry.compare(entry.size() - end.size(), end.size(), end) != 0)
    return false;
  for (std::size_t i = head.size(); i < entry.size() - end.size(); ++i)
    if (entry[i] < '0' || entry[i] > '9') return false;
  return true;
}

// A save holds a lock on its temporary file until it is done with it, so a
// temporary file whose lock can be taken was left by a save that was killed.
void RemoveLeftovers(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!IsTemporaryOf(entry, name)) continue;
    Fd fd(::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat held {}, named {};
    if (::fstat(fd.get(), &held) == 0 && S_ISREG(held.st_mode) && ::lstat(it->path().c_str(), &named) == 0 &&
        SameFile(held, named))
      ::unlink(it->path().c_str());
  }
}

// A new temporary file in `folder`, locked, owner-only until the caller gives
// it its mode. -1 with errno set when it cannot be created.
int CreateTemporary(const fs::path& folder, const std::string& name, fs::path& made) {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    made = folder / ("." + name + "." + std::to_string(rd()) + kTempEnd);
    Fd fd(::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Another save may have taken it for a leftover between the creation and
    // the lock: then it is no longer there, and another name is taken.
    struct stat held {}, named {};
    if (::flock(fd.get(), LOCK_EX) == 0 && ::fstat(fd.get(), &held) == 0 &&
        ::lstat(made.c_str(), &named) == 0 && SameFile(held, named)) {
      return fd.release();
    }
  }
  errno = EEXIST;
  return -1;
}

bool ReadWhole(int fd, std::string& out) {
  out.clear();
  if (::lseek(fd, 0, SEEK_SET) != 0) return false;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
}

// Writes `bytes` over the file from its start and cuts it to their length.
bool Overwrite(int fd, std::string_view bytes, std::string* why) {
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    *why = WriteFailureReason(errno);
    return false;
  }
  if (!WriteAllTo(fd, bytes, why)) return false;
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0) {
    *why = WriteFailureReason(errno);
    return false;
  }
  return true;
}

// Rewrites the target in place with the content of `content` (complete and
// on the disk), keeping the old content in a copy beside the target, or in
// `spare` when the target's folder takes no new file, until the target holds
// the new one. The file keeps its inode, and with it its owner, group, mode
// and links.
bool RewriteInPlace(const fs::path& target, int content, const fs::path& folder, const fs::path& spare,
                    std::string* why) {
  Fd file(::open(target.c_str(), O_RDWR | O_CLOEXEC));
  if (file.get() < 0) {
    *why = errno == EACCES || errno == EPERM || errno == EROFS ? "the file is read-only"
                                                                : WriteFailureReason(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "the file cannot be replaced";
    return false;
  }
  std::string oldBytes, newBytes;
  if (!ReadWhole(file.get(), oldBytes)) {
    *why = "the file cannot be read to keep its old content";
    return false;
  }
  if (!ReadWhole(content, newBytes)) {
    *why = "the new content cannot be read back";
    return false;
  }
  const std::string name = target.filename().string();
  fs::path backupPath;
  Fd backup(CreateTemporary(folder, name + ".old", backupPath));
  if (backup.get() < 0) backup.reset(CreateTemporary(spare, name + ".old", backupPath));
  if (backup.get() < 0) {
    *why = "no copy of the old content can be kept while it is rewritten";
    return false;
  }
  if (!WriteAllTo(backup.get(), oldBytes, why) || ::fsync(backup.get()) != 0) {
    if (why->empty()) *why = WriteFailureReason(errno);
    ::unlink(backupPath.c_str());
    return false;
  }
  if (testhooks::beforeRewriteInPlace) testhooks::beforeRewriteInPlace(file.get());
  if (!Overwrite(file.get(), newBytes, why)) {
    std::string ignored;
    if (Overwrite(file.get(), oldBytes, &ignored)) ::unlink(backupPath.c_str());
    else *why += "; its old content is kept in \"" + backupPath.string() + "\"";
    return false;
  }
  ::unlink(backupPath.c_str());
  return true;
}

}  // namespace

std::string WriteFailureReason(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EFBIG:
      return "the file is larger than this disk or this user may hold";
    case EROFS:
      return "the disk is read-only";
    case EIO:
      return "the disk reported an error";
    default:
      return "the file could not be written completely (" + std::string(std::strerror(errorNumber)) + ")";
  }
}

bool WriteAllTo(int fd, std::string_view bytes, std::string* why) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (why) *why = WriteFailureReason(n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFileSafely(const std::string& path, const FileBody& body, std::string* error, bool sync) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // A link is followed to the file it names: that file is the one replaced,
  // and the link stays a link.
  fs::path target(path);
  std::error_code ec;
  for (int hops = 0; fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    if (hops >= 40) return fail("the link leads round in a circle");
    const fs::path to = fs::read_symlink(target, ec);
    if (ec) return fail("the link cannot be read");
    target = to.is_absolute() ? to : target.parent_path() / to;
  }
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return fail("the target is a folder");
  // A file the user has made read-only is refused before anything is
  // written. No write permission at all counts as read-only for every user,
  // the superuser too.
  if (exists && ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0))
    return fail("the file is read-only");

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = target.filename().string();
  const fs::path spare = fs::temp_directory_path(ec);
  RemoveLeftovers(folder, name);

  // The new content goes into a temporary file beside the target; in a folder
  // that takes no new file, an existing target is rewritten in place from a
  // temporary file of the system's temporary folder.
  fs::path tempPath;
  Fd temp(CreateTemporary(folder, name, tempPath));
  bool inFolder = temp.get() >= 0;
  if (!inFolder) {
    const int err = errno;
    if (!exists || (err != EACCES && err != EPERM) || spare.empty())
      return fail(err == ENOSPC || err == EDQUOT ? WriteFailureReason(err)
                                                 : "the file cannot be created in that folder");
    temp.reset(CreateTemporary(spare, name, tempPath));
    if (temp.get() < 0) return fail("the file cannot be created in that folder");
  }
  struct TempGone {
    const fs::path& p;
    bool renamed = false;
    ~TempGone() {
      if (!renamed) ::unlink(p.c_str());
    }
  } tempGone{tempPath};

  // The target's owner, group and mode, before a byte of content is written.
  // A new file takes what a new file takes here (the umask's mode).
  bool replace = inFolder;
  if (exists && inFolder) {
    struct stat made {};
    ::fstat(temp.get(), &made);
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(temp.get(), old.st_uid, old.st_gid) != 0)
      replace = false;  // the new file cannot be the owner's: rewrite in place
    if (::fchmod(temp.get(), old.st_mode & 07777) != 0) replace = false;
  } else if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temp.get(), 0666 & ~mask);
  }

  if (testhooks::beforeContent) testhooks::beforeContent(temp.get());
  std::string why;
  if (!body(temp.get(), &why)) return fail(why.empty() ? "the file could not be written completely" : why);
  if (sync && ::fsync(temp.get()) != 0) return fail(WriteFailureReason(errno));

  if (replace) {
    if (::rename(tempPath.c_str(), target.c_str()) == 0) {
      tempGone.renamed = true;
      if (sync) SyncFolder(folder);
      return true;
    }
    // A folder that keeps other users' files from being replaced (the sticky
    // bit) still lets the file be rewritten.
    if (!exists || (errno != EPERM && errno != EACCES)) return fail("the file cannot be replaced");
  }
  if (!RewriteInPlace(target, temp.get(), inFolder ? folder : spare, spare, &why)) return fail(why);
  return true;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* error, bool sync) {
  return WriteFileSafely(
      path, [bytes](int fd, std::string* why) { return WriteAllTo(fd, bytes, why); }, error, sync);
}

}  // namespace scl
