#include "core/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include <climits>

#include <fcntl.h>
#include <pwd.h>
#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scl {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempEnd = ".tmp";
constexpr std::string_view kBackupMark = "old.";

std::mutex g_spareMutex;
std::string g_spare;

fs::path SpareFolder() {
  std::lock_guard<std::mutex> hold(g_spareMutex);
  return g_spare;
}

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

int FlockRetrying(int fd, int operation) {
  int r;
  do r = ::flock(fd, operation);
  while (r != 0 && errno == EINTR);
  return r;
}

// A file system whose lock service is missing or does not answer (some
// network shares): the program goes on without locks there.
bool LocksUnsupported(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS; }

// A call the disk does not have at all (a FUSE disk that keeps no modes
// answers ENOSYS to fchmod).
bool NoSuchCall(int err) { return err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP; }

FileStamp StampOfStatus(const struct stat& st) {
  return FileStamp{st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

enum class Lock { Held, Unsupported, Busy, Failed };

// Takes a lock, waiting while another copy of the program holds it, but
// never longer than the patience: a copy stopped in the middle of a save, or
// a hung server, must not freeze this one. errno is kept for Failed.
Lock TakeLock(int fd, int operation) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + testhooks::lockPatience;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (FlockRetrying(fd, operation | LOCK_NB) == 0) return Lock::Held;
    if (LocksUnsupported(errno)) return Lock::Unsupported;
    if (errno != EWOULDBLOCK) return Lock::Failed;
    if (Clock::now() >= deadline) return Lock::Busy;
    if (testhooks::whileLockBusy && pause.count() == 1) testhooks::whileLockBusy();
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

// Flushes a folder's entries to the disk: 0, or the error number.
int FolderFlushError(const fs::path& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno;
  return ::fsync(dir.get()) == 0 ? 0 : errno;
}

bool SyncFolder(const fs::path& folder) { return FolderFlushError(folder) == 0; }

// The disk's failure to keep a folder's entries as they now stand (a file
// renamed into place), as the disk's: nullopt when it keeps them, and where
// the folder cannot be flushed at all (one the saver may not read, a disk
// that flushes no folders), where the rename stands as that disk keeps it.
std::optional<std::string> FolderNotKept(const fs::path& folder) {
  const int err = FolderFlushError(folder);
  return err == 0 ? std::nullopt : DiskFailure(err);
}

// What a save says when the disk would not make its rename lasting.
// `now`: what the file holds; `afterRestart`: what the disk may show then.
std::string RenameNotKept(const std::string& disk, const std::string& now, const std::string& afterRestart) {
  return disk + " when asked to keep the renamed file: the file holds " + now +
         ", but after a restart of the disk it may " + afterRestart + "; save it again, or save it elsewhere";
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Follows links to the file they name.
bool ResolveLinks(const fs::path& path, fs::path& target, std::string* why) {
  target = path;
  std::error_code ec;
  for (int hops = 0; fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    if (hops >= 40) {
      *why = "the link leads round in a circle";
      return false;
    }
    const fs::path to = fs::read_symlink(target, ec);
    if (ec) {
      *why = "the link cannot be read";
      return false;
    }
    target = to.is_absolute() ? to : target.parent_path() / to;
  }
  return true;
}

fs::path FolderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

// ---------------------------------------------------------------- names

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 64-bit FNV-1a, as 16 hex digits: the same on every machine and version.
std::string Fingerprint(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  static const char* const kHex = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kHex[h & 15];
  return out;
}

// The longest name a folder takes (255 on most disks, fewer on some).
std::size_t NameLimit(const fs::path& folder) {
  const long n = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return n >= 64 && n < NAME_MAX ? static_cast<std::size_t>(n) : std::size_t{NAME_MAX};
}

// What a backup's name adds to the target's: ".", ".", the identity (16),
// ".old.", the number (at most 10 digits) and ".tmp". A temporary file's name
// adds less.
constexpr std::size_t kLongestAddition = 1 + 1 + 16 + 1 + 4 + 10 + 4;

// The target's name as its temporary files and backups carry it: whole where
// their names fit the folder's limit with it, otherwise its head and "~" and
// the fingerprint of the whole name, so that two long names that begin alike
// still name their own files.
std::string NameInside(const std::string& name, std::size_t limit) {
  const std::size_t room = limit > kLongestAddition ? limit - kLongestAddition : 0;
  if (name.size() <= room) return name;
  std::size_t head = room > 17 ? room - 17 : 0;
  // Not in the middle of a character of a UTF-8 name.
  while (head > 0 && (static_cast<unsigned char>(name[head]) & 0xC0) == 0x80) --head;
  return name.substr(0, head) + "~" + Fingerprint(name);
}

// ".<name>.": what every temporary file and backup of the target named
// `name` in a folder with that name limit begins with.
std::string TempPrefix(const std::string& name, std::size_t limit) {
  return "." + NameInside(name, limit) + ".";
}

// The file a backup was taken of: its whole path, which stays the same when
// the disk is mounted again (its device and inode numbers may not).
std::string Identity(const fs::path& target) {
  std::error_code ec;
  fs::path whole = fs::absolute(target, ec);
  if (ec) whole = target;
  return Fingerprint(whole.lexically_normal().string());
}

// What earlier versions named a backup after: the device and inode.
std::string LegacyIdentity(const struct stat& st) {
  return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
}

std::string BackupPrefix(const std::string& name, const fs::path& target, std::size_t limit) {
  return TempPrefix(name, limit) + Identity(target) + "." + std::string(kBackupMark);
}

// ".<name>.<identity>.": what the temporary files of the target begin with.
// The identity tells them from the files of a project whose name only
// begins like this one's (see OwnLeftover).
std::string TemporaryPrefix(const std::string& name, const fs::path& target, std::size_t limit) {
  return TempPrefix(name, limit) + Identity(target) + ".";
}

// ---------------------------------------------------------------- whose leftover

enum class Leftover { Temporary, Backup };

// One way to read a leftover's name: whose (the project's name as leftovers
// carry it), what, and the identity it carries (empty in the names earlier
// versions gave).
struct Reading {
  Leftover kind;
  std::string project, id;
};

bool IsFingerprint(std::string_view s) {
  return s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "<device>-<inode>", the identity earlier versions gave a backup.
bool IsDeviceAndInode(std::string_view s) {
  const std::size_t dash = s.find('-');
  return dash != std::string_view::npos && AllDigits(s.substr(0, dash)) && AllDigits(s.substr(dash + 1));
}

// Every way `entry` reads as a leftover, parsed from its end:
//   .<project>.<identity>.<number>.tmp       a temporary file
//   .<project>.<identity>.old.<number>.tmp   a backup (the identity may be
//                                            an earlier version's device and
//                                            inode)
//   .<project>.<number>.tmp                  an earlier version's temporary
//   .<project>.old.<number>.tmp              an earlier version's backup
// A project's name may hold dots, so one name may read in more than one of
// these ways, each of another project.
std::vector<Reading> ReadingsOf(std::string_view entry) {
  std::vector<Reading> out;
  if (entry.size() < 2 || entry.front() != '.' || entry.size() <= kTempEnd.size() ||
      entry.substr(entry.size() - kTempEnd.size()) != kTempEnd)
    return out;
  std::string_view stem = entry.substr(1, entry.size() - 1 - kTempEnd.size());
  const std::size_t numberAt = stem.rfind('.');
  if (numberAt == std::string_view::npos || numberAt == 0 || !AllDigits(stem.substr(numberAt + 1))) return out;
  stem = stem.substr(0, numberAt);
  auto lastPart = [](std::string_view s, std::string_view& before) {
    const std::size_t dot = s.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::string_view();
    before = s.substr(0, dot);
    return s.substr(dot + 1);
  };
  std::string_view before;
  const std::string_view last = lastPart(stem, before);
  if (last == "old") {
    std::string_view project;
    const std::string_view id = lastPart(before, project);
    if (IsFingerprint(id) || IsDeviceAndInode(id))
      out.push_back({Leftover::Backup, std::string(project), std::string(id)});
    out.push_back({Leftover::Backup, std::string(before), {}});
  }
  if (IsFingerprint(last)) out.push_back({Leftover::Temporary, std::string(before), std::string(last)});
  out.push_back({Leftover::Temporary, std::string(stem), {}});
  return out;
}

// Whether the reading carries the identity of the file it names in `folder`:
// the fingerprint of its path, or (for a backup of an earlier version) the
// device and inode of the file that stands there.
bool Proven(const fs::path& folder, const Reading& r) {
  if (r.id.empty()) return false;
  const fs::path target = folder / r.project;
  if (IsFingerprint(r.id)) return r.id == Identity(target);
  struct stat st {};
  return r.kind == Leftover::Backup && ::stat(target.c_str(), &st) == 0 && r.id == LegacyIdentity(st);
}

// Whether `entry` in `folder` is a leftover of the kind given of the project
// whose name leftovers carry as `inside`. A name that carries a project's
// identity is that project's alone. One that carries none that is proven is
// this project's only when it reads as this project's and as no other
// project's that stands in the folder: ".p.scl.old.5.tmp" is an earlier
// version's backup of p.scl, or its temporary file of the project p.scl.old,
// which is that project's once p.scl.old stands beside it.
bool OwnLeftover(const fs::path& folder, std::string_view entry, const std::string& inside, Leftover kind) {
  const std::vector<Reading> readings = ReadingsOf(entry);
  for (const Reading& r : readings)
    if (Proven(folder, r)) return r.project == inside && r.kind == kind;
  bool ours = false;
  for (const Reading& r : readings) {
    if (r.project == inside) {
      ours = ours || r.kind == kind;
      continue;
    }
    struct stat st {};
    if (::lstat((folder / r.project).c_str(), &st) == 0) return false;
  }
  return ours;
}

// A backup in the spare folder, which holds those of files anywhere: it is
// the target's when it carries one of the target's identities.
bool OwnSpareBackup(std::string_view entry, const std::string& inside, const std::vector<std::string>& identities) {
  for (const Reading& r : ReadingsOf(entry))
    if (r.kind == Leftover::Backup && r.project == inside && !r.id.empty() &&
        std::find(identities.begin(), identities.end(), r.id) != identities.end())
      return true;
  return false;
}

template <class Match>
std::vector<fs::path> EntriesOf(const fs::path& folder, const Match& match) {
  std::vector<fs::path> out;
  if (folder.empty()) return out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (match(it->path().filename().string())) out.push_back(it->path());
  return out;
}

bool IsPlainFile(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Takes a dead leftover away: removed, or, where the saver may not remove it
// (another user's file in a sticky folder) but may write it, emptied through
// `fd` (open and locked, for writing when `writable`), so that it holds no
// room and no content anyone would take for the project's.
void Retire(const fs::path& p, int fd, bool writable) {
  if (::unlink(p.c_str()) == 0 || errno == ENOENT) return;
  struct stat st {};
  if (fd >= 0 && writable && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      ::ftruncate(fd, 0) == 0)
    ::fsync(fd);
}

// Opens a leftover to try its lock: for writing where the file allows it (a
// network disk takes an exclusive lock on no other descriptor), otherwise for
// reading; `writable` says which. -1 when it cannot be opened at all.
int OpenLeftover(const fs::path& p, bool& writable) {
  constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(p.c_str(), O_RDWR | kFlags);
  if (fd < 0 && errno == EACCES) fd = ::open(p.c_str(), O_WRONLY | kFlags);
  writable = fd >= 0;
  if (fd < 0 && errno == EACCES) fd = ::open(p.c_str(), O_RDONLY | kFlags);
  return fd;
}

// Takes a leftover of the target away once its lock shows that no save is at
// work on it: a save holds the lock of its temporary file and of its backup
// until it is done with them (and a reader of a kept copy a shared one, which
// keeps it too). `noOtherSave`: this save holds the target's own lock, and
// no other save of the target is at work; that stands for the leftover's
// lock where it cannot be opened, or where the disk takes no exclusive lock
// on the descriptor it can be opened with. Otherwise a leftover whose lock
// cannot be tried stays.
void RetireIfDead(const fs::path& p, bool noOtherSave) {
  bool writable = false;
  Fd fd(OpenLeftover(p, writable));
  if (fd.get() < 0) {
    if (noOtherSave && IsPlainFile(p)) ::unlink(p.c_str());
    return;
  }
  if (FlockRetrying(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (noOtherSave && (errno == EBADF || LocksUnsupported(errno)) && IsPlainFile(p)) Retire(p, fd.get(), writable);
    return;
  }
  struct stat held {}, named {};
  if (::fstat(fd.get(), &held) == 0 && S_ISREG(held.st_mode) && ::lstat(p.c_str(), &named) == 0 &&
      SameFile(held, named))
    Retire(p, fd.get(), writable);
}

// Whether a leftover's lock shows that no save is at work on it, tried
// without waiting: a shared lock, which any descriptor takes, is refused
// while a save holds it. One that cannot be opened or locked is dead only
// where `noOtherSave` (see RetireIfDead) says so.
bool ShowsNoSaveAtWork(const fs::path& p, bool noOtherSave) {
  Fd fd(::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return noOtherSave;
  if (FlockRetrying(fd.get(), LOCK_SH | LOCK_NB) == 0) return true;
  return noOtherSave && errno != EWOULDBLOCK;
}

// The leftovers of the target's kind in its folder.
std::vector<fs::path> OwnLeftovers(const fs::path& folder, const std::string& inside, Leftover kind) {
  return EntriesOf(folder, [&](const std::string& e) { return OwnLeftover(folder, e, inside, kind); });
}

// Temporary files of a save that was killed. While the target's own lock is
// held, no other save of it runs, and one that cannot even be opened goes
// too. Where the disk takes no locks at all, a live save cannot be told from
// a dead one, and nothing goes.
void RemoveDeadTemporaries(const fs::path& folder, const std::string& inside, bool targetLocked) {
  for (const fs::path& p : OwnLeftovers(folder, inside, Leftover::Temporary)) RetireIfDead(p, targetLocked);
}

// The identities a backup of `target` may carry: its path's, and (for one
// an earlier version left) the device and inode of `old`.
std::vector<std::string> IdentitiesOf(const fs::path& target, const struct stat* old) {
  std::vector<std::string> ids{Identity(target)};
  if (old) ids.push_back(LegacyIdentity(*old));
  return ids;
}

// Backups of the target, once it holds whole content again (or has held it
// all along and no other save is at work on it): those beside it and those
// of the file `target` (`old` before the save) in the spare folder. None of
// them holds anything the target does not hold more recently.
void RetireBackups(const fs::path& folder, const fs::path& spare, const fs::path& target,
                   const struct stat* old) {
  const std::string name = target.filename().string();
  const std::vector<fs::path> beside = OwnLeftovers(folder, NameInside(name, NameLimit(folder)), Leftover::Backup);
  for (const fs::path& p : beside) RetireIfDead(p, true);
  if (!beside.empty()) SyncFolder(folder);
  if (old && !spare.empty() && spare != folder) {
    const std::string there = NameInside(name, NameLimit(spare));
    const std::vector<std::string> ids = IdentitiesOf(target, old);
    for (const fs::path& p : EntriesOf(spare, [&](const std::string& e) { return OwnSpareBackup(e, there, ids); }))
      RetireIfDead(p, true);
  }
}

// The dead leftover of the target (a temporary file or a backup beside it,
// not `own`) that holds the most room: named when the disk is full. Empty
// when there is none; a live save's files are no leftovers.
std::string LeftoverHoldingRoom(const fs::path& folder, const std::string& inside, const fs::path& own,
                                bool noOtherSave) {
  fs::path largest;
  blkcnt_t most = 0;
  uid_t whose = 0;
  for (const fs::path& p : EntriesOf(folder, [&](const std::string& e) {
         return OwnLeftover(folder, e, inside, Leftover::Temporary) || OwnLeftover(folder, e, inside, Leftover::Backup);
       })) {
    struct stat st {};
    if (p == own || ::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_blocks <= most ||
        !ShowsNoSaveAtWork(p, noOtherSave))
      continue;
    largest = p;
    most = st.st_blocks;
    whose = st.st_uid;
  }
  if (largest.empty()) return {};
  const long long kb = (static_cast<long long>(most) * 512 + 1023) / 1024;
  return "\"" + largest.string() + "\", left by a save of " + UserName(whose) + " that was cut short, takes " +
         std::to_string(kb) + " kB of it";
}

// A new file prefix<number>.tmp in `folder`, locked (or unlocked where the
// disk takes no locks), created with `mode` (the umask and the folder's
// default list apply). -1 with errno set when it cannot be created; a file
// whose lock failed is never left behind.
int CreateTemporary(const fs::path& folder, const std::string& prefix, mode_t mode, fs::path& made) {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    made = folder / (prefix + std::to_string(rd()) + std::string(kTempEnd));
    Fd fd(::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Another save may have taken it for a leftover between the creation and
    // the lock: then it is no longer there, and another name is taken.
    const Lock lock = TakeLock(fd.get(), LOCK_EX);
    const int err = errno;
    struct stat held {}, named {};
    const bool stillNamed = ::fstat(fd.get(), &held) == 0 && ::lstat(made.c_str(), &named) == 0 &&
                            SameFile(held, named);
    if ((lock == Lock::Held || lock == Lock::Unsupported) && stillNamed) return fd.release();
    if (stillNamed) ::unlink(made.c_str());
    if (lock == Lock::Failed) {
      errno = err;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

// Opens the existing target and takes its exclusive lock; the path then still
// names the locked file (a save that renamed another over it in the meantime
// is followed). `st` becomes the locked file's status; `held` says whether a
// lock is held (the disk may take none). -1 with errno EWOULDBLOCK when
// another copy holds the lock longer than the patience.
int LockTarget(const fs::path& target, struct stat& st, bool& held) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    Fd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0 && errno == EACCES) fd.reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return -1;
    const Lock lock = TakeLock(fd.get(), LOCK_EX);
    if (lock == Lock::Busy) errno = EWOULDBLOCK;
    struct stat locked {}, named {};
    if ((lock != Lock::Held && lock != Lock::Unsupported) || ::fstat(fd.get(), &locked) != 0) return -1;
    if (::stat(target.c_str(), &named) == 0 && SameFile(locked, named)) {
      st = locked;
      held = lock == Lock::Held;
      return fd.release();
    }
  }
  errno = EBUSY;
  return -1;
}

// ---------------------------------------------------------------- access

// Gives the new file `to` the access-control list of `from`. True when `to`
// now grants exactly what `from` grants; a disk without lists has none to
// carry.
bool CopyAccessList(int from, const fs::path& fromPath, int to) {
  acl_t list = from >= 0 ? ::acl_get_fd(from) : ::acl_get_file(fromPath.c_str(), ACL_TYPE_ACCESS);
  if (!list) return errno == ENOTSUP || errno == ENOSYS;
  const bool onlyTheMode = ::acl_equiv_mode(list, nullptr) == 0;
  // Set even when it says no more than the mode: it takes away what the
  // folder's default list gave the new file.
  const bool set = ::acl_set_fd(to, list) == 0;
  const int err = errno;
  ::acl_free(list);
  return set || (onlyTheMode && (err == ENOTSUP || err == ENOSYS));
}

// Gives the temporary file (its owner's alone so far: made 0600, and a
// folder's default list is masked by that) the target's owner and group, then
// its list, then its mode. The group goes first while no group may open the
// file, and the list before the mode, so that no one the target's list shuts
// out can open the new file at any moment and read what is written into it
// later. False when the new file cannot grant what the target grants, or
// cannot be the target's owner's: a save keeps the project's owner.
bool CarryAccess(int temp, const struct stat& old, int targetFd, const fs::path& target) {
  struct stat made {};
  if (::fstat(temp, &made) != 0) return false;
  if (made.st_uid != old.st_uid && ::fchown(temp, old.st_uid, static_cast<gid_t>(-1)) != 0) return false;
  if (made.st_gid != old.st_gid && ::fchown(temp, static_cast<uid_t>(-1), old.st_gid) != 0) return false;
  if (testhooks::afterAccessStep) testhooks::afterAccessStep(temp);
  if (!CopyAccessList(targetFd, target, temp)) return false;
  if (testhooks::afterAccessStep) testhooks::afterAccessStep(temp);
  // A disk that keeps no modes has no fchmod at all: the new file shows the
  // mode every file there shows, which the check below compares.
  if (::fchmod(temp, old.st_mode & 07777) != 0 && !NoSuchCall(errno)) return false;
  return ::fstat(temp, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
         (made.st_mode & 07777) == (old.st_mode & 07777);
}

// Whether the file `fd` shows the owner, group and mode of `old`.
bool ShowsTheSameAccess(int fd, const struct stat& old) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_uid == old.st_uid && st.st_gid == old.st_gid &&
         (st.st_mode & 07777) == (old.st_mode & 07777);
}

// The backup is the saver's (its owner names whose save it was). It takes
// the target's group and then its list, in which the target's owner, where
// that is another user, is named with the owner's rights: exactly those who
// may read and write the project may read and write the backup. Where that
// cannot be given (the saver is not of the group, the disk holds no lists)
// it stays the saver's alone. True when it grants what the target grants.
bool GiveBackupTheTargetsAccess(int backup, const struct stat& old, int file) {
  struct stat made {};
  bool given = ::fstat(backup, &made) == 0 &&
               (made.st_gid == old.st_gid || ::fchown(backup, static_cast<uid_t>(-1), old.st_gid) == 0);
  if (testhooks::afterAccessStep) testhooks::afterAccessStep(backup);
  acl_t list = given ? ::acl_get_fd(file) : nullptr;
  const bool noLists = given && !list && NoSuchCall(errno);
  if (given && !list) given = made.st_uid == old.st_uid && ::fchmod(backup, old.st_mode & 0777) == 0;
  if (list) {
    if (made.st_uid != old.st_uid) {
      acl_entry_t owner = nullptr, named = nullptr, e;
      for (int at = ACL_FIRST_ENTRY; ::acl_get_entry(list, at, &e) == 1; at = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        ::acl_get_tag_type(e, &tag);
        if (tag == ACL_USER_OBJ) owner = e;
        if (tag == ACL_USER) {
          auto* who = static_cast<uid_t*>(::acl_get_qualifier(e));
          if (who && *who == old.st_uid) named = e;
          ::acl_free(who);
        }
      }
      acl_permset_t rights;
      given = owner && ::acl_get_permset(owner, &rights) == 0 &&
              (named || (::acl_create_entry(&list, &named) == 0 && ::acl_set_tag_type(named, ACL_USER) == 0 &&
                         ::acl_set_qualifier(named, &old.st_uid) == 0)) &&
              ::acl_set_permset(named, rights) == 0 && ::acl_calc_mask(&list) == 0;
    }
    given = given && ::acl_set_fd(backup, list) == 0;
    ::acl_free(list);
  }
  if (!given) {
    ::fchmod(backup, S_IRUSR | S_IWUSR);
    if (acl_t alone = ::acl_from_mode(S_IRUSR | S_IWUSR)) {
      ::acl_set_fd(backup, alone);
      ::acl_free(alone);
    }
  }
  if (testhooks::afterAccessStep) testhooks::afterAccessStep(backup);
  // A disk that keeps no lists, owners or modes shows the backup as it
  // shows the target: it grants what the target grants.
  return given || (noLists && ShowsTheSameAccess(backup, old));
}

// ---------------------------------------------------------------- content

bool PWriteAll(int fd, const char* data, std::size_t size, off_t at, std::string* why) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *why = WriteFailureReason(n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies bytes [begin, end) of `from` to the same places of `to`; `midway`,
// when given, runs once half of them are written.
bool CopyRange(int from, int to, off_t begin, off_t end, const std::function<void()>& midway,
               std::string* why) {
  char buf[65536];
  const off_t half = begin + (end - begin) / 2;
  bool midwayDone = !midway;
  for (off_t at = begin; at < end;) {
    if (!midwayDone && at >= half) {
      midwayDone = true;
      midway();
    }
    const off_t stop = midwayDone ? end : half;
    const std::size_t want = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(sizeof buf), stop - at));
    const ssize_t n = ::pread(from, buf, want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *why = n < 0 ? DiskFailure(errno).value_or("the content cannot be read back") : "the content cannot be read back";
      return false;
    }
    if (!PWriteAll(to, buf, static_cast<std::size_t>(n), at, why)) return false;
    at += n;
  }
  if (!midwayDone) midway();
  return true;
}

bool Sync(int fd, std::string* why) {
  if (::fsync(fd) == 0) return true;
  *why = WriteFailureReason(errno);
  return false;
}

// Writes the content of `from` over `to` from nothing, its first byte last:
// until the whole of it is on the disk the file starts with a zero byte,
// which no reader of the program's files takes.
bool WriteFirstByteLast(int from, int to, const std::function<void()>& midway, std::string* why) {
  struct stat st {};
  if (::fstat(from, &st) != 0) {
    *why = "the content cannot be read back";
    return false;
  }
  if (::ftruncate(to, 0) != 0) {
    *why = WriteFailureReason(errno);
    return false;
  }
  if (st.st_size == 0) return Sync(to, why);
  char first = 0;
  if (!PWriteAll(to, &first, 1, 0, why) || !CopyRange(from, to, 1, st.st_size, midway, why) || !Sync(to, why))
    return false;
  if (::pread(from, &first, 1, 0) != 1) {
    *why = DiskFailure(errno).value_or("the content cannot be read back");
    return false;
  }
  return PWriteAll(to, &first, 1, 0, why) && Sync(to, why);
}

// Rewrites the locked target in place with the content of `content`,
// keeping its old content in a backup (beside it, or in `spare`) until the
// target holds the new one or the old one again. The file keeps its inode,
// and with it its owner, group, mode, list and links.
//
// A target that a rewrite cut short (its first byte is zero) holds nothing a
// reader takes: no backup is made of it, and the backups of the content
// before that rewrite stay until a save works. The spare folder, which only
// the saver reads, takes the backup only of the saver's own file: a reader
// who finds it cut short then sees whose it is, and so whose data folder
// keeps its old content. Another user's file is refused before it is
// touched, as its readers could not reach its old content, nor tell where it
// is, if the save were cut short.
//
// A rewrite that fails puts the old content back by whatever write the disk
// takes: in place as it was written, or, where the disk refuses that too
// (some disks refuse every write past the first bytes of a file cut to
// nothing), by renaming the backup beside the target over it, when the
// backup grants everyone what the target granted and the target has no other
// name the rename would part it from.
bool RewriteInPlace(int file, const struct stat& old, const fs::path& target, int content,
                    const fs::path& folder, const fs::path& spare, std::string* why) {
  if ((::fcntl(file, F_GETFL) & O_ACCMODE) != O_RDWR) {
    *why = "the file cannot be read to keep its old content";
    return false;
  }
  char first = 1;
  if (old.st_size > 0 && ::pread(file, &first, 1, 0) != 1) {
    *why = DiskFailure(errno).value_or("the file cannot be read to keep its old content");
    return false;
  }
  std::function<void()> midway;
  if (testhooks::duringRewriteInPlace) midway = [file] { testhooks::duringRewriteInPlace(file); };
  if (first == 0) return WriteFirstByteLast(content, file, midway, why);

  const std::string name = target.filename().string();
  fs::path backupPath, backupFolder = folder;
  Fd backup(CreateTemporary(folder, BackupPrefix(name, target, NameLimit(folder)), S_IRUSR | S_IWUSR, backupPath));
  if (backup.get() < 0 && (errno == EACCES || errno == EPERM) && !spare.empty() && spare != folder) {
    if (old.st_uid != ::geteuid()) {
      *why = std::string(kFolderTakesNoKeptCopy);
      return false;
    }
    backupFolder = spare;
    backup.reset(CreateTemporary(spare, BackupPrefix(name, target, NameLimit(spare)), S_IRUSR | S_IWUSR, backupPath));
  }
  if (backup.get() < 0) {
    *why = DiskFailure(errno).value_or("no copy of the old content can be kept while it is rewritten");
    return false;
  }
  const bool backupGrantsTheSame = GiveBackupTheTargetsAccess(backup.get(), old, file);
  if (!CopyRange(file, backup.get(), 0, old.st_size, {}, why) || !Sync(backup.get(), why) ||
      !SyncFolder(backupFolder)) {
    if (why->empty()) *why = DiskFailure(errno).value_or("no copy of the old content can be kept while it is rewritten");
    ::unlink(backupPath.c_str());
    return false;
  }
  if (!WriteFirstByteLast(content, file, midway, why)) {
    std::string ignored;
    if (WriteFirstByteLast(backup.get(), file, {}, &ignored)) {
      ::unlink(backupPath.c_str());
      SyncFolder(backupFolder);
    } else if (backupFolder == folder && old.st_nlink <= 1 && backupGrantsTheSame &&
               ::rename(backupPath.c_str(), target.c_str()) == 0) {
      *why += "; its old content is back in it";
      if (old.st_uid != ::geteuid())
        *why += ", now as a file of yours that grants " + UserName(old.st_uid) + " what the project granted";
      if (std::optional<std::string> disk = FolderNotKept(folder))
        *why += "; but " + RenameNotKept(*disk, "its old content",
                               "be cut short again, its old content then being in \"" + backupPath.string() + "\"");
    } else {
      *why += "; its old content is kept in \"" + backupPath.string() + "\"";
    }
    return false;
  }
  ::unlink(backupPath.c_str());
  SyncFolder(backupFolder);
  return true;
}

}  // namespace

std::optional<std::string> DiskFailure(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EROFS:
      return "the disk is read-only";
    case EIO:
    case EREMOTEIO:
      return "the disk reported an input/output error";
    case EUCLEAN:
      return "the disk's file system is damaged (" + std::string(std::strerror(errorNumber)) + ")";
    case ENOTCONN:
    case ESTALE:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
    case ECONNABORTED:
    case ECONNRESET:
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case ESHUTDOWN:
      return "the disk cannot be reached (" + std::string(std::strerror(errorNumber)) + ")";
    default:
      return std::nullopt;
  }
}

std::string WriteFailureReason(int errorNumber) {
  if (errorNumber == EFBIG) return "the file is larger than this disk or this user may hold";
  if (std::optional<std::string> disk = DiskFailure(errorNumber)) return *disk;
  return "the file could not be written completely (" + std::string(std::strerror(errorNumber)) + ")";
}

std::string UserName(unsigned uid) {
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(static_cast<uid_t>(uid), &pw, buf.data(), buf.size(), &found) == 0 && found)
    return found->pw_name;
  return "user " + std::to_string(uid);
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

void SetSpareFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(g_spareMutex);
  g_spare = folder;
}

bool WriteFileSafely(const std::string& path, const FileBody& body, std::string* error, bool sync,
                     SaveCheck* check) {
  // A link is followed to the file it names: that file is the one replaced,
  // and the link stays a link.
  fs::path target;
  std::string why;
  Fd locked;
  bool checked = false;
  fs::path folder, tempPath;
  // The target's name as its leftovers carry it, once known.
  std::string inside;
  // Whether this save holds the target's lock (the disk may take none).
  bool lockHeld = false;
  auto fail = [&](const std::string& reason) {
    std::string said = reason;
    // A disk too full for the save: what a save that was cut short left of
    // this file and could not be taken away is said to hold the room.
    if (said == WriteFailureReason(ENOSPC) && !inside.empty()) {
      const std::string leftover = LeftoverHoldingRoom(folder, inside, tempPath, lockHeld);
      if (!leftover.empty()) said += "; " + leftover;
    }
    if (error) *error = said;
    // The file as this save leaves it, while its lock is still held.
    if (check && checked) check->leftAs = StampOf(target.string());
    return false;
  };
  if (!ResolveLinks(path, target, &why)) return fail(why);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists)
    if (std::optional<std::string> disk = DiskFailure(errno)) return fail(*disk);
  if (exists && S_ISDIR(old.st_mode)) return fail("the target is a folder");
  // A file the user has made read-only is refused before anything is
  // written. No write permission at all counts as read-only for every user,
  // the superuser too.
  if (exists) {
    const bool writable = ::access(target.c_str(), W_OK) == 0;
    if (!writable)
      if (std::optional<std::string> disk = DiskFailure(errno)) return fail(*disk);
    if (!writable || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return fail("the file is read-only");
  }

  folder = FolderOf(target);
  const std::string name = target.filename().string();
  const fs::path spare = SpareFolder();
  // The target stays locked until the save is over.
  if (exists && S_ISREG(old.st_mode)) {
    locked.reset(LockTarget(target, old, lockHeld));
    if (locked.get() < 0) {
      if (errno == EWOULDBLOCK) return fail(kBusyWithAnotherCopy);
      if (errno == EACCES || errno == EPERM) return fail("the file is read-only");
      return fail(DiskFailure(errno).value_or("the file cannot be replaced"));
    }
  }
  // Under the lock, the file is the one this save replaces: another save
  // that changed it since it was read here came before, and this one writes
  // nothing.
  if (check && check->readAs && locked.get() >= 0 && StampOfStatus(old) != *check->readAs) {
    check->changed = true;
    check->leftAs = StampOfStatus(old);
    return fail(std::string(kChangedByAnotherSave));
  }
  checked = true;
  if (testhooks::afterOverwriteCheck) testhooks::afterOverwriteCheck();

  inside = NameInside(name, NameLimit(folder));
  RemoveDeadTemporaries(folder, inside, lockHeld);
  // A file that holds whole content (not one a rewrite cut short), with no
  // other save at work on it, needs none of its backups: they go before the
  // room they hold is needed.
  if (lockHeld && old.st_size > 0) {
    char first = 0;
    if (::pread(locked.get(), &first, 1, 0) == 1 && first != 0) RetireBackups(folder, spare, target, &old);
  }

  // The new content goes into a temporary file beside the target when that
  // file can be made the target's owner's and grant what the target grants;
  // otherwise the target is rewritten in place from a file in memory. So is
  // a file with more than one name: a new file would part it from the others.
  Fd temp;
  if (!exists || old.st_nlink <= 1) {
    temp.reset(CreateTemporary(folder, TemporaryPrefix(name, target, NameLimit(folder)), exists ? S_IRUSR | S_IWUSR : 0666, tempPath));
    const int err = errno;
    if (temp.get() < 0 && (!exists || (err != EACCES && err != EPERM)))
      return fail(DiskFailure(err).value_or("the file cannot be created in that folder"));
  }
  struct TempGone {
    const fs::path& p;
    bool renamed = false;
    ~TempGone() {
      if (!renamed && !p.empty()) ::unlink(p.c_str());
    }
  } tempGone{tempPath};
  if (temp.get() >= 0 && exists && !CarryAccess(temp.get(), old, locked.get(), target)) {
    ::unlink(tempPath.c_str());
    tempPath.clear();
    temp.reset();
  }
  if (temp.get() < 0) {
    tempPath.clear();
    if (locked.get() < 0) return fail("the file cannot be replaced");
    temp.reset(::memfd_create("scalora-save", MFD_CLOEXEC));
    if (temp.get() < 0) return fail(WriteFailureReason(errno));
  }

  if (testhooks::beforeContent) testhooks::beforeContent(temp.get());
  if (!body(temp.get(), &why)) return fail(why.empty() ? "the file could not be written completely" : why);

  if (!tempPath.empty()) {
    if (sync && ::fsync(temp.get()) != 0) return fail(WriteFailureReason(errno));
    if (::rename(tempPath.c_str(), target.c_str()) == 0) {
      tempGone.renamed = true;
      // A rename the disk does not keep may be undone by a restart: the
      // save has not worked, and the backups the old file may need stay.
      if (sync)
        if (std::optional<std::string> disk = FolderNotKept(folder))
          return fail(RenameNotKept(*disk, "its new content", exists ? "hold its content before this save" : "be gone"));
      // The temporary file's lock, still held, now keeps other saves off
      // the new file until this one is done.
      RetireBackups(folder, spare, target, exists ? &old : nullptr);
      if (check) {
        struct stat made {};
        if (::fstat(temp.get(), &made) == 0) check->leftAs = StampOfStatus(made);
      }
      return true;
    }
    // A folder that keeps other users' files from being replaced (the sticky
    // bit) still lets the file be rewritten.
    const int err = errno;
    if (locked.get() < 0 || (err != EPERM && err != EACCES))
      return fail(DiskFailure(err).value_or("the file cannot be replaced"));
  }
  if (!RewriteInPlace(locked.get(), old, target, temp.get(), folder, spare, &why)) return fail(why);
  RetireBackups(folder, spare, target, &old);
  if (check) {
    struct stat made {};
    if (::fstat(locked.get(), &made) == 0) check->leftAs = StampOfStatus(made);
  }
  return true;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* error, bool sync,
                        SaveCheck* check) {
  return WriteFileSafely(
      path, [bytes](int fd, std::string* why) { return WriteAllTo(fd, bytes, why); }, error, sync, check);
}

std::vector<std::string> KeptCopiesOf(const std::string& path) {
  fs::path target;
  std::string why;
  std::vector<std::string> out;
  struct stat st {};
  if (!ResolveLinks(path, target, &why) || ::stat(target.c_str(), &st) != 0) return out;
  const std::string name = target.filename().string();
  const fs::path folder = FolderOf(target), spare = SpareFolder();
  std::vector<std::pair<fs::path, struct timespec>> found;
  auto take = [&](const std::vector<fs::path>& paths) {
    for (const fs::path& p : paths) {
      struct stat b {};
      // An emptied backup was retired: it holds nothing. One a save still
      // holds is no copy of a save cut short.
      if (::lstat(p.c_str(), &b) == 0 && S_ISREG(b.st_mode) && b.st_size > 0 && ShowsNoSaveAtWork(p, true))
        found.emplace_back(p, b.st_mtim);
    }
  };
  take(OwnLeftovers(folder, NameInside(name, NameLimit(folder)), Leftover::Backup));
  if (!spare.empty() && spare != folder) {
    const std::string there = NameInside(name, NameLimit(spare));
    const std::vector<std::string> ids = IdentitiesOf(target, &st);
    take(EntriesOf(spare, [&](const std::string& e) { return OwnSpareBackup(e, there, ids); }));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.second.tv_sec != b.second.tv_sec ? a.second.tv_sec > b.second.tv_sec
                                              : a.second.tv_nsec > b.second.tv_nsec;
  });
  for (const auto& f : found) out.push_back(f.first.string());
  if (testhooks::afterKeptCopiesListed) testhooks::afterKeptCopiesListed(out);
  return out;
}

bool KeptBeforeTheLastSave(const std::string& path, const std::string& copy) {
  fs::path target;
  std::string why;
  if (!ResolveLinks(path, target, &why)) return false;
  struct statx made {};
  struct stat kept {}, file {};
  if (::statx(AT_FDCWD, target.c_str(), 0, STATX_BTIME, &made) != 0 || !(made.stx_mask & STATX_BTIME) ||
      ::stat(target.c_str(), &file) != 0 || ::lstat(copy.c_str(), &kept) != 0 || kept.st_dev != file.st_dev ||
      fs::path(copy).parent_path() != FolderOf(target))
    return false;
  // A rewrite in place keeps the file and its time of making; a save that
  // renames a new file into place makes a new one. A copy kept before that
  // holds content older than what that save wrote.
  const auto madeAt = std::make_pair(static_cast<long long>(made.stx_btime.tv_sec),
                                     static_cast<long long>(made.stx_btime.tv_nsec));
  const auto keptAt = std::make_pair(static_cast<long long>(kept.st_mtim.tv_sec),
                                     static_cast<long long>(kept.st_mtim.tv_nsec));
  return keptAt < madeAt;
}

DataFileRead ReadDataFile(const std::string& path, std::size_t maxBytes,
                          const std::function<bool(std::string_view head)>& startsAsOne) {
  DataFileRead out;
  out.refusal = DataFileRead::Refusal::CannotOpen;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
    out.errorNumber = errno;
    return out;
  }
  if (!S_ISREG(st.st_mode)) return out;
  // A save holds the exclusive lock until the file is whole again; a disk
  // that takes no locks is read without.
  switch (TakeLock(fd.get(), LOCK_SH)) {
    case Lock::Held:
    case Lock::Unsupported: break;
    case Lock::Busy: out.refusal = DataFileRead::Refusal::Busy; return out;
    case Lock::Failed: return out;
  }
  if (::fstat(fd.get(), &st) != 0) return out;
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    out.refusal = DataFileRead::Refusal::TooLarge;
    return out;
  }
  char head[4096];
  ssize_t n;
  do n = ::pread(fd.get(), head, sizeof head, 0);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    out.errorNumber = errno;
    return out;
  }
  std::string_view start(head, static_cast<std::size_t>(n));
  if (!start.empty() && start.front() == '\0') {
    out.refusal = DataFileRead::Refusal::CutShort;
    return out;
  }
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  start = first == std::string_view::npos ? std::string_view() : start.substr(first, 64);
  if (!startsAsOne(start)) {
    out.refusal = DataFileRead::Refusal::NotOfItsKind;
    return out;
  }
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t r = ::pread(fd.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      out.errorNumber = errno;
      return out;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  bytes.resize(done);
  out.bytes = std::move(bytes);
  out.refusal = DataFileRead::Refusal::None;
  return out;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return StampOfStatus(st);
}

FolderLock::FolderLock(const std::string& folder) {
  // The lock is taken on a file of the folder open for writing, as a network
  // disk wants for an exclusive lock; a folder that takes no such file is
  // locked itself, which a local disk allows. Where nothing can be locked (a
  // disk without locks, another copy that holds it longer than the
  // patience), the work goes on without.
  const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
  fd_ = ::open((dir / kFolderLockName).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd_ < 0) fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0 && TakeLock(fd_, LOCK_EX) != Lock::Held) {
    ::close(fd_);
    fd_ = -1;
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace scl
