// One brackish water, acid-dosed, worked out from the chemistry's formulas by
// pinned_water.py beside this file, without the program: the concentrate pH,
// the twelve scaling indices, every product's level, every column of
// "data.csv" (found by its name) and the analysis table's calcium carbonate
// index must come out as worked there, at recoveries whose carbonate is small
// and large beside their CO2, both calcium carbonate indices, calcium phosphate with and
// without an ion product and the iron and manganese rule. Any constant of
// those formulas that moves moves a figure of this table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "projection/pinned_water_expected.h"
#include "projection/projection.h"
#include "projection/projection_display.h"

using namespace scl;

namespace {

ProjectState PinnedState() {
  ProjectState s;
  s.Region = kRegionEurope;
  s.UnitSystem = UnitsMetric;
  ApplyStartupValues(s);
  for (int k = 0; k <= 17; ++k) {
    s.RawAnalysis[k] = pinned::kRaw[k];
    s.FeedAnalysis[k] = pinned::kFeed[k];
    s.DosedAnalysis[k] = pinned::kDosed[k];
  }
  s.FeedPh = pinned::kFeedPh;
  s.DosedPh = pinned::kDosedPh;
  s.PhCorrection = 1;  // sulphuric acid
  s.AcidType = 1;
  s.TemperatureC = pinned::kTemperatureC;
  s.TemperatureEntered = pinned::kTemperatureC;
  s.MembraneType = pinned::kMembrane;
  s.CoagulantProduct = 0;
  return s;
}

// The figures agree to nine significant digits: far finer than any constant
// of the formulas can move them, far coarser than the order of operations.
::testing::AssertionResult Close(double actual, double expected) {
  const double tol = 1e-9 * std::fabs(expected);
  if (std::fabs(actual - expected) <= tol) return ::testing::AssertionSuccess();
  std::ostringstream os;
  os.precision(17);
  os << actual << " where " << expected << " was worked out";
  return ::testing::AssertionFailure() << os.str();
}

// "data.csv" as rows of fields; the header row's names are quoted.
std::vector<std::vector<std::string>> Records(const std::string& text) {
  std::vector<std::vector<std::string>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::string x;
    std::istringstream ls(line);
    while (std::getline(ls, x, ',')) {
      if (x.size() >= 2 && x.front() == '"') x = x.substr(1, x.size() - 2);
      f.push_back(x);
    }
    out.push_back(f);
  }
  return out;
}

}  // namespace

TEST(PinnedWater, ProjectionGivesTheHandWorkedFigures) {
  ProjectState s = PinnedState();
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  const auto data = Records(DataFileText(s, t));
  ASSERT_EQ(data.size(), 101u);
  const std::vector<std::string>& header = data[0];

  for (const pinned::Row& r : pinned::kRows) {
    const int i = r.recovery;
    SCOPED_TRACE("recovery " + std::to_string(i));
    EXPECT_TRUE(Close(s.PhByRecovery[i].num(), r.pH)) << "pH";
    for (int sc = 1; sc <= 12; ++sc) EXPECT_TRUE(Close(s.ScalingValue(i, sc).num(), r.value[sc])) << "index " << sc;
    for (int p = 1; p <= 9; ++p) EXPECT_TRUE(Close(s.AntiscalantDose(i, p).num(), r.dose[p])) << "product " << p;
    for (int c = 0; c < 24; ++c) {
      const auto at = std::find(header.begin(), header.end(), pinned::kColumns[c]);
      ASSERT_NE(at, header.end()) << pinned::kColumns[c];
      const std::string& field = data[static_cast<size_t>(i) + 1][static_cast<size_t>(at - header.begin())];
      EXPECT_TRUE(Close(std::strtod(field.c_str(), nullptr), r.data[c])) << pinned::kColumns[c];
    }
  }
  for (int p = 1; p <= 9; ++p) EXPECT_EQ(s.AntiscalantMaxRecovery[p].num(), pinned::kMaxRecovery[p]) << "product " << p;

  // The analysis tables at the design recovery: the raw and balanced waters'
  // Langelier index takes the dosed feed's dissolved solids, and the balanced
  // and dosed saturations are worked out at the feed's ionic strength.
  s.Recovery = pinned::kDesignRow;
  CopyDesignConcentrate(s, t);
  const AnalysisTables v = FillAnalysisTables(s, pinned::kDesignRow);
  ASSERT_FALSE(v.stiffDavies);
  const char* const column[4] = {"raw", "balanced", "dosed", "reject"};
  for (int c = 0; c < 4; ++c) {
    EXPECT_TRUE(Close(v.carbonateIndex[c], pinned::kCarbonateIndex[c])) << column[c];
    for (int r = 0; r < 7; ++r)
      EXPECT_TRUE(Close(v.saturation[r][c], pinned::kSaturation[r][c])) << "saturation row " << r << ", " << column[c];
  }
}
