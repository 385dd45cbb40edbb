#include "core/recent_files.h"

#include <filesystem>
#include <functional>
#include <string_view>

#include "core/fieldlist.h"
#include "core/safe_file.h"

namespace scl {

void AddRecentProject(ProjectState& s, const std::string& path) {
  auto& e = s.RecentProjectFiles;
  // Shifting 0..3 into 1..4 first leaves entry 4 holding the entry pushed off the end.
  for (int i = 3; i >= 0; --i) e[i + 1] = e[i];
  e[0] = path;
  // A duplicate is sought in 1..3 only; closing the gap pulls entry 4 up. Adding c to [a,b,c,d]
  // gives [c,a,b,c,d], then [c,a,b,d,d].
  for (int i = 1; i <= 3; ++i) {
    if (e[i] == e[0]) {
      for (int j = i; j <= 3; ++j) e[j] = e[j + 1];
      break;
    }
  }
}

void RemoveRecentProject(ProjectState& s, int k) {
  // Any k outside 0..3 leaves the list untouched.
  if (k < 0 || k > 3) return;
  auto& e = s.RecentProjectFiles;
  for (int i = k; i < 3; ++i) e[i] = e[i + 1];
  e[3] = kEmptyRecentEntry;
}

namespace {

constexpr std::string_view kAddressStart = "file://";

bool Plain(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '-' || c == '.' || c == '_' || c == '~';
}

std::string AsAddress(const std::string& path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out(kAddressStart);
  // Every byte outside Plain becomes %XX in upper-case hex: a blank (0x20) gives "%20", and each
  // byte of a multi-byte UTF-8 character is escaped on its own.
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (Plain(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string FromAddress(std::string_view address) {
  std::string out;
  for (std::size_t i = kAddressStart.size(); i < address.size(); ++i) {
    // A '%' without two hex digits after it is copied as it stands.
    if (address[i] == '%' && i + 2 < address.size() && HexDigit(address[i + 1]) >= 0 &&
        HexDigit(address[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(address[i + 1]) * 16 + HexDigit(address[i + 2]));
      i += 2;
    } else {
      out += address[i];
    }
  }
  return out;
}

}  // namespace

std::string RecentListBytes(const ProjectState& s) {
  FieldListWriter w;
  for (int i = 0; i <= 3; ++i) {
    const std::string& path = s.RecentProjectFiles[i];
    const bool asAddress = !Cp1252CanHold(path) || path.rfind("file:", 0) == 0;
    w.text(asAddress ? AsAddress(path) : path);
    w.endRecord();
  }
  return w.bytes();
}

bool WriteRecentList(const ProjectState& s, const std::string& file) {
  return WriteFileReplacing(file, RecentListBytes(s));
}

namespace {

bool ChangeSharedList(ProjectState& s, const std::string& file, const std::function<void(ProjectState&)>& change) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // A bare file name locks the current folder.
  FolderLock lock(folder.empty() ? std::string(".") : folder.string());
  ProjectState onDisk;
  // The list in memory is the base when the file is missing, unreadable or damaged.
  onDisk.RecentProjectFiles = s.RecentProjectFiles;
  if (const auto bytes = ReadRecentListFile(file)) {
    ProjectState read;
    if (ReadRecentList(read, *bytes)) onDisk.RecentProjectFiles = read.RecentProjectFiles;
  }
  change(onDisk);
  // Entries 4 and 5 are the memory's own (the one pushed off the end).
  for (int i = 0; i <= 3; ++i) s.RecentProjectFiles[i] = onDisk.RecentProjectFiles[i];
  s.RecentProjectFiles[4] = onDisk.RecentProjectFiles[4];
  return WriteRecentList(s, file);
}

}  // namespace

bool AddRecentProjectToFile(ProjectState& s, const std::string& path, const std::string& file) {
  return ChangeSharedList(s, file, [&](ProjectState& l) { AddRecentProject(l, path); });
}

bool RemoveRecentProjectFromFile(ProjectState& s, const std::string& path, const std::string& file) {
  return ChangeSharedList(s, file, [&](ProjectState& l) {
    for (int k = 0; k <= 3; ++k)
      if (l.RecentProjectFiles[k] == path) {
        RemoveRecentProject(l, k);
        return;
      }
  });
}

bool ReadRecentList(ProjectState& s, const std::string& bytes) {
  FieldListReader r = FieldListReader::FromBytes(bytes);
  bool ok = true;
  // Cleared first, so slots the file does not fill end as the free mark below.
  for (int i = 0; i <= 3; ++i) s.RecentProjectFiles[i].clear();
  for (int i = 0; i <= 3 && !r.atEnd(); ++i) {
    try {
      std::string entry = r.nextText();
      if (entry.rfind(kAddressStart, 0) == 0) entry = FromAddress(entry);
      s.RecentProjectFiles[i] = entry;
    } catch (const FieldListError&) {
      ok = false;
      break;
    }
  }
  for (int i = 0; i <= 3; ++i)
    if (s.RecentProjectFiles[i].empty()) s.RecentProjectFiles[i] = kEmptyRecentEntry;
  return ok;
}

// An empty head passes, so an empty file reads as four free slots.
bool StartsAsARecentList(std::string_view head) { return head.empty() || head.front() == '"'; }

std::optional<std::string> ReadRecentListFile(const std::string& file) {
  return ReadDataFile(file, kMaxSettingsFileBytes, StartsAsARecentList).bytes;
}

}  // namespace scl
