#pragma once
// Writing a whole file safely: the target is either the old file or the
// complete new one, never something in between, and a failure says why.
//
// Every save of an existing file holds an exclusive lock on it from start to
// end, and every reader of the program's files (ReadDataFile) a shared one,
// so a reader never sees a save half done and two saves go one after the
// other. Neither waits more than a few seconds for a lock another copy holds
// (it then gives up, changing nothing); on a disk that takes no locks at all
// (some network shares) both go on without.
//
// The new content is written into a temporary file beside the target
// (".<name>.<identity>.<number>.tmp", the identity a fingerprint of the
// target's whole path), flushed to the disk and renamed over the target; the
// save has worked once the disk has flushed the folder too (a disk that
// fails that flush is named, and the user is told what the file may hold). Before a byte goes in, the temporary file takes the
// target's owner and group (it is made owner-only, and stays so until it has
// that group), then its access-control list, then its mode. A new file takes
// what a new file takes in its folder.
//
// Where the rename cannot keep the file as it was (the saver may write the
// file but not its folder, or cannot give the new file the target's owner,
// group or list, or the folder keeps others' files from being replaced, or
// the file has more than one name), the target is rewritten in place
// instead, which keeps its owner, group, mode, list and links: the old
// content is first copied into a backup beside the target
// (".<name>.<identity>.old.<number>.tmp", the same identity, which a
// remount keeps), or in the spare folder when
// the target's folder takes no new file and the target is the saver's own,
// and flushed to the disk; then the target is cut to nothing and written
// with its first byte last, so a rewrite that is cut short leaves a file that
// no reader takes (ReadDataFile says so; KeptCopiesOf then finds the backup),
// never a mix of two saves. The backup is the saver's, with the target's
// group and list (naming the target's owner), or the saver's alone where
// that cannot be given. A file that a rewrite cut short is rewritten without
// a backup of it: the backups of the content before stay. A rewrite that
// fails puts the old content back: in place where the disk takes it, or else
// by renaming the backup over the target where the backup grants everyone
// what the target granted (the file is then the saver's; the target's owner
// keeps its rights through the list); the backup goes once the target holds
// the new or the old content, flushed.
//
// A disk that keeps no modes or owners of its own (some FUSE disks answer
// ENOSYS to fchmod) shows every file alike: where the new file already shows
// the target's owner, group and mode, a rename loses nothing, and the save
// goes by rename.
//
// A name too long to carry whole in those names (they must fit the folder's
// limit) is carried as its head, "~" and a fingerprint of the whole name.
//
// Whatever a save that was killed or failed left of the same target
// (temporary files and backups, in the target's folder and in the spare
// folder) is dead once the target holds whole content and no other save is
// at work on it, as the leftover's own lock shows: a save holds the lock of
// its temporary file and backup until it is done with them. A file is the
// target's leftover by its name read from its end, when it names the target
// and carries the target's identity; a name that carries no identity proven
// to be the target's (as earlier versions named their files, or as a save
// through another path to the folder names them) is the target's only when
// it carries no other project's identity either and reads as no other
// project's that stands beside it. So "p.scl.old", and a project named
// "p.scl", a dot and an identity, keep their files from a save of "p.scl".
// A save that finds a leftover dead removes it before it needs the room,
// and a save that works retires the backups it has made stale. What
// the saver may not remove (another user's file in a sticky folder) is
// emptied where the saver may write it; what is left and holds the room a
// save needed is named in its message.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scl {

// Writes the content into the open file `fd` (positioned at its start); false
// with a reason in *why when it could not (the write is then abandoned and
// the target left as it was). WriteAllTo gives the usual reasons.
using FileBody = std::function<bool(int fd, std::string* why)>;

// Replaces (or creates) the file at path, following links to the file they
// name. False with a reason (a phrase such as "the disk is full") in *error
// when it could not; the old file is then as it was, unless the reason says
// where its old content is kept.
// `sync` false leaves out waiting for the disk: for a file that is worked
// out again whenever it is needed (the per-recovery data file), which is
// written at every projection.
// What tells one content of a file from the next: its inode (a save by
// rename gives a new one), size and time of its last change.
struct FileStamp {
  unsigned long long inode = 0;
  long long size = 0, seconds = 0, nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file path names (links followed); nullopt without one.
std::optional<FileStamp> StampOf(const std::string& path);

// A save of a file that this copy read or saved earlier: the save compares
// the file it holds locked with the stamp it was read as, and writes nothing
// when another save has changed it since; check and write are one step, so
// no save can come between them.
struct SaveCheck {
  // The file as it was read or last saved here; nullopt: no check.
  std::optional<FileStamp> readAs;
  // Set when the file was found changed (nothing was written).
  bool changed = false;
  // The file as the save found it changed, or as it left it otherwise
  // (taken under the lock, so that no other save's content is taken for this
  // one's); nullopt when the save never held it.
  std::optional<FileStamp> leftAs;
};

// The reason a save gives when its SaveCheck found the file changed.
inline constexpr std::string_view kChangedByAnotherSave =
    "it has been changed by another save since it was read here; nothing was written";

bool WriteFileSafely(const std::string& path, const FileBody& body, std::string* error = nullptr,
                     bool sync = true, SaveCheck* check = nullptr);

// The same with content already in memory.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                        bool sync = true, SaveCheck* check = nullptr);

// The reason a rewrite is refused, before the file is touched, when its
// folder takes no backup and the file is not the saver's own: a backup in the
// saver's own folder would be out of its readers' reach if the save were cut
// short, and they could not tell whose it is (a save of the owner's own file
// leaves the file the owner's, which tells them).
inline constexpr std::string_view kFolderTakesNoKeptCopy =
    "its folder does not let you keep a copy of its old content beside it while it is rewritten, and the "
    "others who may read it could not reach that copy if the save were cut short";

// Writes every byte to fd; false with the reason of the failure in *why.
bool WriteAllTo(int fd, std::string_view bytes, std::string* why);

// The reason a write failed, from its error number: "the disk is full" for a
// full disk or an exhausted quota, the disk's error where the disk failed,
// others as they come.
std::string WriteFailureReason(int errorNumber);

// The disk's own failure behind an error number (an input/output error, a
// full or read-only disk, a disk that cannot be reached), said as the
// disk's; nullopt for an error of the file or of the user's rights.
std::optional<std::string> DiskFailure(int errorNumber);

// The name of a user, or "user <number>" for one without a name.
std::string UserName(unsigned uid);

// The folder that takes the backup of a file rewritten in place when the
// file's own folder takes no new file: the per-user data folder, set at
// start-up. Without one such a file cannot be rewritten.
void SetSpareFolder(const std::string& folder);

// The backups of `path` that a rewrite in place cut short has left (beside
// it and in the spare folder), newest first: each holds the content the file
// had before that rewrite. An emptied (retired) backup is none.
std::vector<std::string> KeptCopiesOf(const std::string& path);

// Whether a kept copy of `path` is older than the last save that worked: the
// file that stands there was made (by a save that renamed it into place)
// after the copy was kept. Known where the disk tells when a file was made,
// for copies beside the file (on its disk, by its clock); false otherwise.
bool KeptBeforeTheLastSave(const std::string& path, const std::string& copy);

// Reading one of the program's files whole, under a shared lock. The file is
// refused, from its size and its first bytes alone, when it is larger than
// maxBytes or does not start as one of its kind (`startsAsOne` is given its
// first bytes after blanks and line ends, at most 64; empty for a file of
// blanks only). A file that starts with a zero byte is one whose rewrite was
// cut short.
struct DataFileRead {
  // CutShort: the file starts with a zero byte (a rewrite was cut short).
  // Busy: another copy of the program held the file's lock longer than the
  // patience.
  enum class Refusal { None, CannotOpen, TooLarge, NotOfItsKind, CutShort, Busy };
  std::optional<std::string> bytes;  // the whole file when it was taken
  Refusal refusal = Refusal::None;
  // The error number of a read that failed (CannotOpen), 0 otherwise.
  int errorNumber = 0;
};
DataFileRead ReadDataFile(const std::string& path, std::size_t maxBytes,
                          const std::function<bool(std::string_view head)>& startsAsOne);

// The largest file of each kind the program takes: no design comes near it.
inline constexpr std::size_t kMaxProjectFileBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;  // profile, recent list

// Why a save or a read gave up waiting for a lock: another copy held it for
// longer than the patience (a few seconds), and nothing was changed.
inline constexpr const char* kBusyWithAnotherCopy =
    "another copy of Scalora is saving or reading it; nothing was changed";

// The file of a folder that FolderLock locks.
inline constexpr const char* kFolderLockName = ".scalora.lock";

// An exclusive lock on a folder while the object lives: running copies of the
// program that read, change and write a shared file of the folder take it in
// turn. Without the folder nothing is locked.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

namespace testhooks {
// Called with the descriptor the content is about to be written into (the
// temporary file, or the memory file a rewrite in place starts from), and
// with the target's descriptor in the middle of a rewrite in place (cut to
// nothing, half the new content written). Empty in the program.
inline std::function<void(int fd)> beforeContent;
inline std::function<void(int fd)> duringRewriteInPlace;
// Called with the new file (temporary or backup) after each step that gives
// it the target's access.
inline std::function<void(int fd)> afterAccessStep;
// How long a save or a read waits for a lock another copy holds.
inline std::chrono::milliseconds lockPatience{3000};
// Called once a lock is found held by another copy, before the first wait.
inline std::function<void()> whileLockBusy;
// Called when a save holds the file's lock and has checked it against the
// stamp it was read as (SaveCheck), before it writes anything.
inline std::function<void()> afterOverwriteCheck;
// Called with what KeptCopiesOf found, before it gives it.
inline std::function<void(const std::vector<std::string>& copies)> afterKeptCopiesListed;
}  // namespace testhooks

}  // namespace scl
