/*
 * Walks the design's number-holding variables in a fixed order and reports the first one that
 * holds an infinity or NaN, named with its indices. Walker keeps only the first find: once found
 * is set, every later check returns at once. Integer, bool and plain text fields are not walked.
 */
#include "core/state_check.h"

#include <cmath>

namespace scl {

namespace {

class Walker {
 public:
  std::string found;

  void check(const char* name, double x, long i = -1, long j = -1, long k = -1) {
    // A negative index means no index, so a NaN at PhByRecovery row 12 is reported as
    // "PhByRecovery(12)".
    if (!found.empty() || std::isfinite(x)) return;
    found = name;
    for (long n : {i, j, k})
      if (n >= 0) found += "(" + std::to_string(n) + ")";
  }
  // A Value of another kind is skipped.
  void check(const char* name, const Value& v, long i = -1, long j = -1) {
    // A text's number is its leading number, always finite; only the kinds
    // that hold a number are checked.
    if (v.isNumber() || v.isDate()) check(name, v.num(), i, j);
  }
  template <class T, int Lo, int Hi>
  void check(const char* name, const Arr<T, Lo, Hi>& a) {
    // Bounds are inclusive, so every slot from Lo to Hi is checked, slot 18 of an analysis
    // included.
    for (long i = Lo; i <= Hi; ++i) check(name, a[i], i);
  }
  template <class T, int Lo1, int Hi1, int Lo2, int Hi2>
  void check(const char* name, const Arr2<T, Lo1, Hi1, Lo2, Hi2>& a) {
    // Rows form the outer loop, so the first bad row is reported before later columns are checked.
    for (long i = Lo1; i <= Hi1; ++i)
      for (long j = Lo2; j <= Hi2; ++j) check(name, a(i, j), i, j);
  }
};

}  // namespace

std::string FirstNonFiniteVariable(const ProjectState& s) {
  Walker w;
// The # turns the field name into the text that is reported.
#define SCL_CHECK(var) w.check(#var, s.var)
  SCL_CHECK(PlantName);
  SCL_CHECK(UserNote);
  SCL_CHECK(PreparedBy);
  SCL_CHECK(PermeateFlow);
  SCL_CHECK(WaterSourceText);
  SCL_CHECK(MembraneType);
  SCL_CHECK(ProjectionDate);
  SCL_CHECK(RawAnalysis);
  SCL_CHECK(FeedAnalysis);
  SCL_CHECK(DosedAnalysis);
  SCL_CHECK(BrineAnalysis);
  SCL_CHECK(RawTDS);
  SCL_CHECK(DosedTDS);
  SCL_CHECK(BrineTDS);
  SCL_CHECK(BrineAlkalinity);
  SCL_CHECK(IonicStrength);
  SCL_CHECK(TemperatureEntered);
  SCL_CHECK(TemperatureC);
  SCL_CHECK(FeedPh);
  SCL_CHECK(DosedPh);
  SCL_CHECK(AdjustedFeedPh);
  SCL_CHECK(PhCorrection);
  SCL_CHECK(AcidType);
  SCL_CHECK(PhChemicalDose);
  SCL_CHECK(Recovery);
  SCL_CHECK(PhByRecovery);
  SCL_CHECK(ScalingValue);
  SCL_CHECK(ScalingLimit);
  SCL_CHECK(AntiscalantDose);
  SCL_CHECK(CcppByRecovery);
  SCL_CHECK(AntiscalantMaxRecovery);
  SCL_CHECK(BrineFixed);
  // The three-index table has no Walker overload, so it is walked here with its product, index and
  // term all reported. Three bounds are given: products 0 to 10, indices 0 to kScalingIndexCount
  // and terms 0 to 8.
  for (long i = 0; i <= 10; ++i)
    for (long j = 0; j <= kScalingIndexCount; ++j)
      for (long k = 0; k <= 8; ++k) w.check("AntiscalantData", s.AntiscalantData(i, j, k), i, j, k);
  SCL_CHECK(AntiscalantProduct);
  SCL_CHECK(AntiscalantTankConc);
  SCL_CHECK(ProjectFileName);
  SCL_CHECK(ProgramVersion);
  SCL_CHECK(CoagulantDose);
  SCL_CHECK(DechlorRatio);
  SCL_CHECK(FreeChlorine);
  SCL_CHECK(BiocideOwnChoice);
  SCL_CHECK(BiocideIntermittent);
  SCL_CHECK(BiocideInterval);
  SCL_CHECK(BiocideTankConc);
  SCL_CHECK(EnquiryQty);
  SCL_CHECK(EnquiryPack);
  SCL_CHECK(StageCount);
  SCL_CHECK(CipTankVolume);
  SCL_CHECK(CleaningVolume);
  SCL_CHECK(PipeLength);
#undef SCL_CHECK
  // The empty text when every checked number is finite.
  return w.found;
}

}  // namespace scl
