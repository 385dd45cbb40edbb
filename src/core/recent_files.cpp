#include "core/recent_files.h"

#include "core/fieldlist.h"

namespace scl {

void AddRecentProject(ProjectState& s, const std::string& path) {
  auto& e = s.RecentProjectFiles;
  for (int i = 3; i >= 0; --i) e[i + 1] = e[i];
  e[0] = path;
  for (int i = 1; i <= 3; ++i) {
    if (e[i] == e[0]) {
      for (int j = i; j <= 3; ++j) e[j] = e[j + 1];
      break;
    }
  }
}

void RemoveRecentProject(ProjectState& s, int k) {
  if (k < 0 || k > 3) return;
  auto& e = s.RecentProjectFiles;
  for (int i = k; i < 3; ++i) e[i] = e[i + 1];
  e[3] = kEmptyRecentEntry;
}

std::string RecentListBytes(const ProjectState& s) {
  FieldListWriter w;
  for (int i = 0; i <= 3; ++i) {
    w.text(s.RecentProjectFiles[i]);
    w.endRecord();
  }
  return w.bytes();
}

bool WriteRecentList(const ProjectState& s, const std::string& file) {
  return WriteFileReplacing(file, RecentListBytes(s));
}

bool ReadRecentList(ProjectState& s, const std::string& bytes) {
  FieldListReader r = FieldListReader::FromBytes(bytes);
  bool ok = true;
  for (int i = 0; i <= 3; ++i) s.RecentProjectFiles[i].clear();
  for (int i = 0; i <= 3 && !r.atEnd(); ++i) {
    try {
      s.RecentProjectFiles[i] = r.nextText();
    } catch (const FieldListError&) {
      ok = false;
      break;
    }
  }
  for (int i = 0; i <= 3; ++i)
    if (s.RecentProjectFiles[i].empty()) s.RecentProjectFiles[i] = kEmptyRecentEntry;
  return ok;
}

}  // namespace scl
