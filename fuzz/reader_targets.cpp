#include "reader_targets.h"

#include <cmath>
#include <optional>

#include "core/fieldlist.h"
#include "core/profile.h"
#include "core/ranges.h"
#include "core/project_file.h"
#include "core/recent_files.h"
#include "core/state.h"
#include "core/state_check.h"
#include "entry/feed_water.h"
#include "entry/importers.h"
#include "projection/projection.h"
#include "projection/projection_display.h"

namespace scl::fuzz {

namespace {

// The state after start-up with the given profile fields (none: Europe).
ProjectState StartupState(const std::string& region = kRegionEurope, const std::string& user = {}) {
  ProjectState s;
  s.Region = region;
  s.UnitSystem = UnitSystemForRegion(s.Region);
  s.UserName = user;
  ApplyStartupValues(s);
  for (int i = 0; i <= 3; ++i) s.RecentProjectFiles[i] = kEmptyRecentEntry;
  return s;
}

std::string Finite(const ProjectState& s, const char* when) {
  const std::string bad = FirstNonFiniteVariable(s);
  return bad.empty() ? std::string() : bad + " is not finite " + when;
}

// One projection, as the projection window runs it, without the data file:
// the design's concentrate is then the projected one, and is saved with it.
std::string Project(ProjectState& s) {
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  CopyDesignConcentrate(s, t);
  return Finite(s, "after the projection");
}

// A project load as the program takes it: the read, then the work every
// window relies on after a read, then one projection.
std::string LoadAndProject(ProjectState& s, std::string_view bytes, bool* loaded, std::string* error = nullptr,
                           std::vector<std::string>* notes = nullptr) {
  const FileResult r = LoadProjectBytes(s, bytes, "project.scl");
  *loaded = r.ok;
  if (error) *error = r.error;
  if (notes) *notes = r.notes;
  if (!r.ok) return r.error.empty() ? "a refused project gives no message" : std::string();
  if (auto bad = Finite(s, "after the project was read"); !bad.empty()) return bad;
  RecalcAfterLoad(s);
  if (auto bad = Finite(s, "after the loaded analysis was worked out"); !bad.empty()) return bad;
  return Project(s);
}

// Saved, loaded and saved again: the file opens with no note (the program
// wrote nothing its reader would not take as written) and the same bytes.
std::string SavesStably(const ProjectState& s, const std::string& region = kRegionEurope) {
  const std::string first = ProjectFileBytes(s);
  ProjectState again = StartupState(region);
  bool loaded = false;
  std::string error;
  std::vector<std::string> notes;
  if (auto bad = LoadAndProject(again, first, &loaded, &error, &notes); !bad.empty()) return bad + " (saved project)";
  if (!loaded) return "a saved project does not load again: " + error;
  if (!notes.empty()) return "a saved project opens with a note: " + notes.front();
  const std::string second = ProjectFileBytes(again);
  if (second != first) return "a second save differs from the first";
  return {};
}

// The file saved from a design opens with no note and holds the same fields
// (written again, the same bytes), with no projection in between.
std::string OpensAsSaved(const ProjectState& s) {
  const std::string bytes = ProjectFileBytes(s);
  ProjectState again = StartupState();
  const FileResult r = LoadProjectBytes(again, bytes, "project.scl");
  if (!r.ok) return "a saved project does not load again: " + r.error;
  if (!r.notes.empty()) return "a saved project opens with a note: " + r.notes.front();
  if (ProjectFileBytes(again) != bytes) return "a saved project opens with other fields";
  return {};
}

std::string CheckProjectFileIn(std::string_view bytes, const std::string& region) {
  ProjectState s = StartupState(region);
  const ProjectState before = s;
  bool loaded = false;
  if (auto bad = LoadAndProject(s, bytes, &loaded); !bad.empty()) return bad;
  if (!loaded) return s == before ? std::string() : "a refused project changed the state";
  return SavesStably(s, region);
}

// A project is read in the units of whoever opens it: both regions.
std::string CheckProjectFile(std::string_view bytes) {
  if (auto bad = CheckProjectFileIn(bytes, kRegionEurope); !bad.empty()) return bad;
  if (auto bad = CheckProjectFileIn(bytes, kRegionAmerica); !bad.empty()) return bad + " (US units)";
  return {};
}

std::string CheckFieldList(std::string_view bytes) {
  // Every field as a dynamic value and in each typed conversion; what was
  // read, written and read again writes the same bytes.
  auto roundTrip = [](std::string_view in, std::string& out) {
    FieldListReader r = FieldListReader::FromBytes(in);
    FieldListWriter w;
    for (int n = 0; n < 4096 && !r.atEnd(); ++n) {
      Value v;
      try {
        v = r.next();
      } catch (const FieldListError&) {
        break;
      }
      if ((v.isNumber() || v.isDate()) && !std::isfinite(v.num())) return false;
      (void)FieldInt16(v);
      (void)FieldInt32(v);
      (void)FieldBoolean(v);
      if (!std::isfinite(FieldNumber(v))) return false;
      w.value(v);
    }
    w.endRecord();
    out = w.bytes();
    return true;
  };
  std::string first, second;
  if (!roundTrip(bytes, first)) return "a field reads as a number that is not finite";
  if (!roundTrip(first, second)) return "a written field reads as a number that is not finite";
  std::string third;
  roundTrip(second, third);
  // The first write may turn unquoted text into quoted text; from then on
  // the bytes hold still.
  if (third != second) return "field-list text written twice differs";
  return {};
}

std::string CheckProfile(std::string_view bytes) {
  const ProfileRead p = ReadProfile(std::string(bytes));
  const std::string first = ProfileBytes(p.profile);
  if (ProfileBytes(ReadProfile(first).profile) != first) return "a profile written twice differs";
  ProjectState s = StartupState(p.fieldsRead >= 2 ? p.profile.region : std::string(kRegionEurope),
                                SplitNameAndEmail(p.profile.nameAndEmail).name);
  if (auto bad = Project(s); !bad.empty()) return bad;
  return SavesStably(s);
}

std::string CheckRecentList(std::string_view bytes) {
  ProjectState s = StartupState();
  ReadRecentList(s, std::string(bytes));
  for (int i = 0; i <= 3; ++i)
    if (s.RecentProjectFiles[i].empty()) return "a recent-files entry is an empty path";
  const std::string first = RecentListBytes(s);
  ProjectState t = StartupState();
  ReadRecentList(t, first);
  if (RecentListBytes(t) != first) return "a recent-files list written twice differs";
  AddRecentProject(s, "project.scl");
  if (auto bad = Project(s); !bad.empty()) return bad;
  return SavesStably(s);
}

// Whether an import found a value of the water analysis, without which it
// is refused.
bool AnyIon(const ImportedValues& v) {
  for (const auto& x : v.Ions)
    if (x) return true;
  return false;
}

std::string CheckImport(ImportResult (*parse)(std::string_view), std::string_view bytes) {
  const ImportResult r = parse(bytes);
  ProjectState s = StartupState();
  const ProjectState before = s;
  const ApplyOutcome out = ApplyImport(s, r);
  if (!out.committed) {
    if (out.refusal.empty()) return "a refused import gives no message";
    return s == before ? std::string() : "a refused import changed the state";
  }
  // Committing nothing would still clear a fixed concentrate and the projection.
  if (!AnyIon(r.values)) return "an import without an analysis value was committed";
  if (r.values.Recovery && !(s.Recovery.num() > 0)) return "an imported recovery of 0 was committed";
  if (!(s.FlowUnit >= 1 && s.FlowUnit <= 4)) return "an import left a flow unit outside 1 to 4";
  if (auto bad = Finite(s, "after the import"); !bad.empty()) return bad;
  const double ph = s.FeedPh.num();
  if (!InRange(RangeId::FeedPh, ph)) return "an imported feed pH lies outside " + RangeEndsText(RangeId::FeedPh);
  // A committed import saves to a file that opens with no note, as it
  // stands and after one projection, and then like any other design.
  if (auto bad = OpensAsSaved(s); !bad.empty()) return bad + " (the import as committed)";
  if (auto bad = Project(s); !bad.empty()) return bad;
  return CheckProjectFile(ProjectFileBytes(s));
}

}  // namespace

const std::vector<ReaderInfo>& AllReaders() {
  static const std::vector<ReaderInfo> all = {
      {Reader::ProjectFile, "project"}, {Reader::FieldList, "fieldlist"},
      {Reader::Profile, "profile"},     {Reader::RecentList, "recent"},
      {Reader::Des, "des"},             {Reader::Rop, "rop"},
      {Reader::Html, "html"},           {Reader::PasteDow, "paste"},
      {Reader::PasteOwn, "paste_own"},
  };
  return all;
}

std::string CheckReader(Reader reader, std::string_view bytes) {
  switch (reader) {
    case Reader::ProjectFile: return CheckProjectFile(bytes);
    case Reader::FieldList: return CheckFieldList(bytes);
    case Reader::Profile: return CheckProfile(bytes);
    case Reader::RecentList: return CheckRecentList(bytes);
    case Reader::Des: return CheckImport(&ParseDesFile, bytes);
    case Reader::Rop: return CheckImport(&ParseRopFile, bytes);
    case Reader::Html: return CheckImport(&ParseProjectionHtml, bytes);
    case Reader::PasteDow: return CheckImport(&ParseProjectionText, bytes);
    case Reader::PasteOwn: return CheckImport(&ParseOwnProjectionText, bytes);
  }
  return {};
}

}  // namespace scl::fuzz
