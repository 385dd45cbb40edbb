// What the main window and the frame show, as a function of the state.
#include <gtest/gtest.h>

#include <functional>

#include "core/main_refresh.h"
#include "core/state.h"

using namespace scl;

namespace {

// Region is set first and the unit system is taken from it before ApplyStartupValues runs. All
// four recent slots, 0 to 3, hold "Empty", which RecentEntries shows to be a hidden entry.
ProjectState Fresh(const char* region = kRegionEurope) {
  ProjectState s;
  s.Region = region;
  s.UnitSystem = UnitSystemForRegion(s.Region);
  for (int i = 0; i <= 3; ++i) s.RecentProjectFiles[i] = "Empty";
  ApplyStartupValues(s);
  return s;
}

}  // namespace

// A fresh state holds neither calcium nor bicarbonate, and the calculate command needs both (see
// CaptionAndCommands), so it stays disabled. The caption is the head, then the flow with one
// decimal, then the unit glued to it with no space.
TEST(RefreshMainWindow, FreshStartWithTheDefaults) {
  const MainWindowView v = RefreshMainWindow(Fresh());
  EXPECT_EQ(v.frameCaption, "Orlena Scalora 3 - Unknown - 100.0m3/hour");
  // In its parts, so that a window shows the flow, and only the flow, in its locale.
  EXPECT_EQ(v.frameCaptionHead, "Orlena Scalora 3 - Unknown - ");
  EXPECT_EQ(v.frameFlow, "100.0");
  EXPECT_EQ(v.frameFlowUnit, "m3/hour");
  EXPECT_FALSE(v.calcEnabled);
  EXPECT_TRUE(v.saveEnabled);  // "Unknown.scl"
  // Fresh filled every slot with "Empty", so every entry is hidden and has no caption at all.
  for (const auto& r : v.recent) {
    EXPECT_FALSE(r.visible);
    EXPECT_FALSE(r.caption.has_value());
  }
  EXPECT_EQ(v.coagulantLabel, "Coagulant");
  EXPECT_EQ(v.biocideLabel, "Biocide");
  EXPECT_EQ(v.dechlorLabel, "Dechlorination");
  EXPECT_EQ(v.antiscalantLabel, "Antiscalant");
  EXPECT_EQ(v.acidLabel, "Acid Dosing");
  EXPECT_EQ(v.cleaningLabels[0], "Chemical");
  EXPECT_EQ(v.cleaningLabels[1], "Cleaning");

  // The flow unit in the caption follows the unit system that Fresh took from the region.
  const MainWindowView us = RefreshMainWindow(Fresh(kRegionAmerica));
  EXPECT_EQ(us.frameCaption, "Orlena Scalora 3 - Unknown - 100.0USGPD");
}

// Each case edits its own fresh state, and the caption is checked only where one is given.
// Calculate needs both calcium and bicarbonate; an empty Value counts as missing. Save needs a
// file name: an empty text and an empty Value both disable it, while "Unknown" enables it.
TEST(RefreshMainWindow, CaptionAndCommands) {
  struct Case {
    const char* what;
    std::function<void(ProjectState&)> set;
    bool calc, save;
    const char* caption;
  };
  const Case cases[] = {
      {"calcium only", [](ProjectState& s) { s.RawAnalysis[Ca] = 80; }, false, true, nullptr},
      {"bicarbonate only", [](ProjectState& s) { s.RawAnalysis[HCO3] = 200; }, false, true, nullptr},
      {"both", [](ProjectState& s) { s.RawAnalysis[Ca] = 80; s.RawAnalysis[HCO3] = 200; }, true,
       true, nullptr},
      {"empty calcium", [](ProjectState& s) { s.RawAnalysis[Ca] = Value(); s.RawAnalysis[HCO3] = 200; },
       false, true, nullptr},
      {"no file name", [](ProjectState& s) { s.ProjectFileName = ""; }, false, false, nullptr},
      {"empty file name", [](ProjectState& s) { s.ProjectFileName = Value(); }, false, false, nullptr},
      {"new projection", [](ProjectState& s) { s.ProjectFileName = "Unknown"; }, false, true, nullptr},
      {"title and m3/day", [](ProjectState& s) {
         // The flow is shown with one decimal: 2400.05 gives "2400.1".
         s.PlantName = "Plant A"; s.PermeateFlow = 2400.05; s.FlowUnit = FlowM3PerDay; },
       false, true, "Orlena Scalora 3 - Plant A - 2400.1m3/day"},
      {"USGPM", [](ProjectState& s) { s.PermeateFlow = 0; s.FlowUnit = FlowUSGPM; },
       false, true, "Orlena Scalora 3 - Unknown - 0.0USGPM"},
      {"unit without a name", [](ProjectState& s) { s.FlowUnit = 7; },
       false, true, "Orlena Scalora 3 - Unknown - 100.0"},
      {"unit outside the table", [](ProjectState& s) { s.FlowUnit = 42; },
       false, true, "Orlena Scalora 3 - Unknown - 100.0"},
  };
  // A unit code with no name (7) or beyond the table (42) leaves the caption ending at the number.
  for (const Case& c : cases) {
    ProjectState s = Fresh();
    c.set(s);
    const MainWindowView v = RefreshMainWindow(s);
    EXPECT_EQ(v.calcEnabled, c.calc) << c.what;
    EXPECT_EQ(v.saveEnabled, c.save) << c.what;
    if (c.caption) {
      EXPECT_EQ(v.frameCaption, c.caption) << c.what;
    }
  }
}

// Until ProjectionDone is set, both labels keep their generic texts whatever the codes are. Once
// it is set, a pH correction of 0 (or empty, which counts as zero) gives "Acid Not Required".
// Correction 1 names the acid by its code: 1 sulfuric, 2 hydrochloric. Correction 2 gives sodium
// hydroxide. Antiscalant codes 1, 5 and 9 name a product, and 0, 10, 99 and -3 give an empty
// label.
TEST(RefreshMainWindow, AntiscalantAndAcidContainers) {
  struct Case {
    int16_t done;
    Value ph, acid, product;
    const char* label3;
    const char* label4;  // nullptr: unchanged
  };
  const Case cases[] = {
      {0, 1, 1, 5, "Antiscalant", "Acid Dosing"},
      {0, 2, 1, 5, "Antiscalant", "Acid Dosing"},
      {1, 0, 1, 5, "Tarox 2500", "Acid Not Required"},
      {1, Value(), 1, 1, "Tarox 2100", "Acid Not Required"},
      {1, 1, 1, 9, "Tarox 2700", "Sulfuric Acid"},
      {1, 1, 2, 5, "Tarox 2500", "Hydrochloric Acid"},
      {1, 2, 1, 5, "Tarox 2500", "Sodium Hydroxide"},
      {1, 3, 1, 5, "Tarox 2500", nullptr},
      {1, 1, 7, 5, "Tarox 2500", ""},  // an acid outside the table: empty, not stale
      {1, 1, Value(), 5, "Tarox 2500", ""},
      {1, 0, 1, 0, "", "Acid Not Required"},   // no product
      {1, 0, 1, 10, "", "Acid Not Required"},
      {1, 0, 1, 99, "", "Acid Not Required"},  // outside the table
      {1, 0, 1, -3, "", "Acid Not Required"},
  };
  for (const Case& c : cases) {
    ProjectState s = Fresh();
    s.ProjectionDone = c.done;
    s.PhCorrection = c.ph;
    s.AcidType = c.acid;
    s.AntiscalantProduct = c.product;
    const MainWindowView v = RefreshMainWindow(s);
    EXPECT_EQ(v.antiscalantLabel, c.label3) << c.done << " " << c.ph.text() << " " << c.product.text();
    // A null label4 expects acidLabel to hold no value at all, which is not the same as an empty
    // text.
    if (c.label4) {
      EXPECT_EQ(v.acidLabel, std::optional<std::string>(c.label4)) << c.ph.text();
    } else {
      EXPECT_FALSE(v.acidLabel.has_value()) << c.ph.text() << " " << c.acid.text();
    }
  }
}

// Coagulant codes 1, 2 and 4, biocide codes 1 to 3 and dechlorination codes 1 and 2 name products.
// Dechlorination 0 keeps the generic label. Any other code gives an empty label rather than a
// stale or generic one.
TEST(RefreshMainWindow, ProductContainersByCode) {
  struct Case {
    int16_t coag, bio, dechlor;
    const char *l1, *l2, *l5;
  };
  const Case cases[] = {
      {1, 1, 1, "Floccor 6300", "Biozan KQ5", "Vodovizav 30"},
      {4, 3, 2, "Floccor 6600", "Biozan MT2", "Sodium Metabisulphite"},
      {2, 2, 0, "Floccor 6400", "Biozan KQ20", "Dechlorination"},
      {5, 4, 3, "", "", ""},       // codes from a damaged file
      {-1, -1, -1, "", "", ""},
  };
  for (const Case& c : cases) {
    ProjectState s = Fresh();
    s.CoagulantProduct = c.coag;
    s.BiocideProduct = c.bio;
    s.DechlorProduct = c.dechlor;
    const MainWindowView v = RefreshMainWindow(s);
    EXPECT_EQ(v.coagulantLabel, c.l1);
    EXPECT_EQ(v.biocideLabel, c.l2);
    EXPECT_EQ(v.dechlorLabel, c.l5);
  }
}

// Cleaner names replace "Chemical" and "Cleaning" only once CleaningDesigned is true. Cleaner 1
// gives L521 and cleaner 11 gives L522.
TEST(RefreshMainWindow, CleaningContainer) {
  ProjectState s = Fresh();
  s.PrimaryCleaner = 1;
  s.SecondaryCleaner = 11;
  EXPECT_EQ(RefreshMainWindow(s).cleaningLabels[0], "Chemical");  // not designed yet
  s.CleaningDesigned = true;
  auto v = RefreshMainWindow(s);
  EXPECT_EQ(v.cleaningLabels[0], "Klarion L521");
  EXPECT_EQ(v.cleaningLabels[1], "Klarion L522");
  s.PrimaryCleaner = 0;    // designed, no cleaner chosen
  s.SecondaryCleaner = 40; // outside the table
  v = RefreshMainWindow(s);
  EXPECT_EQ(v.cleaningLabels[0], "");
  EXPECT_EQ(v.cleaningLabels[1], "");
}

// An entry is hidden only when it holds "Empty". Its caption is the whole path, and an empty
// string is still a visible entry.
TEST(RefreshMainWindow, RecentEntries) {
  ProjectState s = Fresh();
  s.RecentProjectFiles[0] = "/home/a/plant.scl";
  s.RecentProjectFiles[1] = "/home/a/sea.scl";
  s.RecentProjectFiles[2] = "Empty";
  s.RecentProjectFiles[3] = "";  // a short list: an entry with an empty caption
  const MainWindowView v = RefreshMainWindow(s);
  EXPECT_TRUE(v.recent[0].visible);
  EXPECT_EQ(v.recent[0].caption, "/home/a/plant.scl");
  EXPECT_EQ(v.recent[1].caption, "/home/a/sea.scl");
  EXPECT_FALSE(v.recent[2].visible);
  EXPECT_TRUE(v.recent[3].visible);
  EXPECT_EQ(v.recent[3].caption, "");
}
