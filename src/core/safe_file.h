#pragma once
// Writing a whole file safely: the target is either the old file or the
// complete new one, never something in between, and a failure says why.
//
// The new content is written into a temporary file beside the target
// (".<name>.<number>.tmp", created with the target's mode, owner and group
// before a byte goes in), flushed to the disk with its folder and renamed over
// the target. Where that cannot keep the file as it was (the saver cannot
// hand the new file to the target's owner or group, or may write the file but
// not its folder), the target is rewritten in place instead: the new content
// is made whole first (in a temporary file of the folder, or of the system's
// temporary folder), the old content is kept in a copy until the target holds
// the new one, and put back if the rewrite fails. A temporary file of the
// same target left by a save that was killed is removed by the next save.
#include <functional>
#include <string>
#include <string_view>

namespace scl {

// Writes the content into the open file `fd` (positioned at its start); false
// with a reason in *why when it could not (the write is then abandoned and
// the target left as it was). WriteAllTo gives the usual reasons.
using FileBody = std::function<bool(int fd, std::string* why)>;

// Replaces (or creates) the file at path, following links to the file they
// name. False with a reason (a phrase such as "the disk is full") in *error
// when it could not; the old file is then as it was.
// `sync` false leaves out waiting for the disk: for a file that is worked
// out again whenever it is needed (the per-recovery data file), which is
// written at every projection.
bool WriteFileSafely(const std::string& path, const FileBody& body, std::string* error = nullptr,
                     bool sync = true);

// The same with content already in memory.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                        bool sync = true);

// Writes every byte to fd; false with the reason of the failure in *why.
bool WriteAllTo(int fd, std::string_view bytes, std::string* why);

// The reason a write failed, from its error number: "the disk is full" for a
// full disk or an exhausted quota, others as they come.
std::string WriteFailureReason(int errorNumber);

namespace testhooks {
// Called with the temporary file's descriptor just before the content is
// written into it, and with the target's descriptor just before a rewrite in
// place (tests put a full disk under them). Empty in the program.
inline std::function<void(int fd)> beforeContent;
inline std::function<void(int fd)> beforeRewriteInPlace;
}  // namespace testhooks

}  // namespace scl
