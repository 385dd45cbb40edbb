#pragma once
// Whether a design has a project file yet: the start-up design's name
// ("Unknown.scl"), a New design's ("Unknown") and none at all name no file.
// Every caller (Save, the proposed PDF name) asks this one rule.
#include <string>

namespace scl {

inline bool HasProjectFile(const std::string& projectFileName) {
  return !projectFileName.empty() && projectFileName != "Unknown" && projectFileName != "Unknown.scl";
}

}  // namespace scl
