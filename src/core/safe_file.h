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
// (".<name>.<number>.tmp"), flushed to the disk with its folder and renamed
// over the target. Before a byte goes in, the temporary file takes the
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
// (".<name>.<identity>.old.<number>.tmp", the identity a
// fingerprint of the target's whole path, which a remount keeps), or in the spare folder when
// the target's folder takes no new file and the target is the saver's alone,
// and flushed to the disk; then the target is cut to nothing and written
// with its first byte last, so a rewrite that is cut short leaves a file that
// no reader takes (ReadDataFile says so; KeptCopiesOf then finds the backup),
// never a mix of two saves. The backup is the saver's, with the target's
// group and list (naming the target's owner), or the saver's alone where
// that cannot be given. A file that a rewrite cut short is rewritten without
// a backup of it: the backups of the content before stay. A rewrite that
// fails puts the old content back; the backup goes once the target holds the
// new or the old content, flushed.
//
// A name too long to carry whole in those names (they must fit the folder's
// limit) is carried as its head, "~" and a fingerprint of the whole name.
//
// Whatever a save that was killed or failed left of the same target
// (temporary files and backups, in the target's folder and in the spare
// folder) goes with the next save of it that works.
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
bool WriteFileSafely(const std::string& path, const FileBody& body, std::string* error = nullptr,
                     bool sync = true);

// The same with content already in memory.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                        bool sync = true);

// The reason a rewrite is refused, before the file is touched, when its
// folder takes no backup and others may read the file: a backup in the
// saver's own folder would be out of their reach if the save were cut short.
inline constexpr std::string_view kFolderTakesNoKeptCopy =
    "its folder does not let you keep a copy of its old content beside it while it is rewritten, and the "
    "others who may read it could not reach that copy if the save were cut short";

// Writes every byte to fd; false with the reason of the failure in *why.
bool WriteAllTo(int fd, std::string_view bytes, std::string* why);

// The reason a write failed, from its error number: "the disk is full" for a
// full disk or an exhausted quota, others as they come.
std::string WriteFailureReason(int errorNumber);

// The folder that takes the backup of a file rewritten in place when the
// file's own folder takes no new file: the per-user data folder, set at
// start-up. Without one such a file cannot be rewritten.
void SetSpareFolder(const std::string& folder);

// The backups of `path` that a rewrite in place cut short has left (beside
// it and in the spare folder), newest first: each holds the content the file
// had before that rewrite.
std::vector<std::string> KeptCopiesOf(const std::string& path);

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
};
DataFileRead ReadDataFile(const std::string& path, std::size_t maxBytes,
                          const std::function<bool(std::string_view head)>& startsAsOne);

// The largest file of each kind the program takes: no design comes near it.
inline constexpr std::size_t kMaxProjectFileBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;  // profile, recent list

// What tells one content of a file from the next: its inode (a save by
// rename gives a new one), size and time of its last change.
struct FileStamp {
  unsigned long long inode = 0;
  long long size = 0, seconds = 0, nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file path names (links followed); nullopt without one.
std::optional<FileStamp> StampOf(const std::string& path);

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
}  // namespace testhooks

}  // namespace scl
