// Cleaning design: solution volumes of the array page, unit conversions,
// the cleaner choice and the quantities of cleaner.
#include <gtest/gtest.h>

#include "cleaning/cleaning.h"
#include "core/numtext.h"
#include "core/state.h"

using namespace scl;

namespace {

// This is the start-up design in the given unit system, with nothing else overridden.
ProjectState Design(int16_t unitSystem = UnitsMetric) {
  ProjectState s;
  ApplyStartupValues(s);
  s.UnitSystem = unitSystem;
  return s;
}

// The array page as loaded for `st` with the given vessel counts.
ArrayPage Page(const ProjectState& st, std::array<const char*, 3> vessels) {
  // Vessel texts are as typed, element counts come from ElementsPerVessel, and the diameter text
  // is "65". All other fields keep the ArrayPage initial values.
  ArrayPage p;
  for (size_t i = 0; i < 3; ++i) {
    p.vessels[i] = vessels[i];
    p.elements[i] = std::to_string(st.ElementsPerVessel[static_cast<long>(i)]);
  }
  p.pipeDiameter = "65";
  return p;
}

}  // namespace

// ---------------------------------------------------------------- volumes

TEST(CleaningVolumes, TwoStagesIndividuallyMetricAndUS) {
  struct Case {
    int16_t units;
    std::array<const char*, 2> vessel, tank, pipe, total;
    double litres0;  // CleaningVolume(0): the shown total in litres
  } cases[] = {
      {UnitsMetric, {"264", "132"}, {"264.0", "132.0"}, {"39.6", "19.8"}, {"567.6", "283.8"}, 567.6},
      {UnitsUS, {"70", "35"}, {"70.0", "35.0"}, {"10.5", "5.3"}, {"150.5", "75.3"}, 569.70},
  };
  for (const Case& c : cases) {
    ProjectState st = Design(c.units);
    ArrayPage p = Page(st, {"2", "1", "2"});
    CalcCleaningVolumes(p, st);
    for (size_t i = 0; i < 2; ++i) {
      // Metric: vessels are 2 × 6 × 22 = 264 and 1 × 6 × 22 = 132, the automatic tank equals them,
      // pipework is 15 % (39.6 and 19.8), and the total is 264 + 264 + 39.6 = 567.6. US: vessel
      // cells round to whole gallons (69.74 gives 70, 34.87 gives 35), pipework is 10.5 and 5.25
      // shown as 5.3, and totals add the shown cells: 70 + 70 + 10.5 = 150.5 and 35 + 35 + 5.3 =
      // 75.3.
      EXPECT_EQ(p.vesselCell[i], c.vessel[i]) << c.units;
      EXPECT_EQ(p.tankCell[i], c.tank[i]) << c.units;
      EXPECT_EQ(p.pipeCell[i], c.pipe[i]) << c.units;
      EXPECT_EQ(p.totalCell[i], c.total[i]) << c.units;
      // CleaningVolume is the shown total converted to litres. In US units that is 150.5 ×
      // 3.78541178 ≈ 569.70, not the exact 567.6.
      EXPECT_DOUBLE_EQ(st.CleaningVolume[static_cast<long>(i)],
                       ParseLeadingNumber(c.total[i]) * (c.units == UnitsUS ? 3.78541178 : 1));
      // The design's tank volume follows the tank cell, in litres.
      EXPECT_DOUBLE_EQ(st.CipTankVolume[static_cast<long>(i)],
                       ParseLeadingNumber(c.tank[i]) * (c.units == UnitsUS ? 3.78541178 : 1));
    }
    // The third stage is not cleaned: its cells keep what they showed.
    EXPECT_EQ(p.vesselCell[2], "0");
    // Stage three holds vessels but lies beyond the stage count, so only stages one and two are
    // worked out.
    EXPECT_EQ(p.tankCell[2], "10");
    EXPECT_EQ(p.totalCell[2], "20");
    EXPECT_NEAR(st.CleaningVolume[0], c.litres0, 0.005);
    // The stored volume must also match the expected litres when both are formatted to two
    // decimals.
    EXPECT_EQ(FormatNumber(st.CleaningVolume[0], "0.00"), FormatNumber(c.litres0, "0.00"));
  }
}

TEST(CleaningVolumes, OneTankForAllStagesInParallelOrSeries) {
  for (int16_t arrangement : {1, 2}) {
    ProjectState st = Design();
    st.StageCount = 3;
    st.StageArrangement = arrangement;
    ArrayPage p = Page(st, {"2", "1", "1"});
    CalcCleaningVolumes(p, st);
    // With one tank for every stage, the first tank holds all vessels: 264 + 132 + 132 = 528.
    // Pipework is 15 % of it, 79.2. The first total is tank + first-stage vessels + pipework: 528
    // + 264 + 79.2 = 871.2.
    EXPECT_EQ(p.vesselCell, (std::array<std::string, 3>{"264", "132", "132"}));
    EXPECT_EQ(p.tankCell[0], "528.0");
    EXPECT_EQ(p.pipeCell[0], "79.2");
    EXPECT_EQ(p.totalCell[0], "871.2");
    EXPECT_DOUBLE_EQ(st.CleaningVolume[0], 871.2);
    // The train's solution is the first stage's total alone.
    EXPECT_DOUBLE_EQ(CleaningLitresPerTrain(st), 871.2);
  }
}

TEST(CleaningVolumes, ManualTanksAreKeptAndPipeworkFollowsThem) {
  ProjectState st = Design();
  st.CipTankAuto = false;
  ArrayPage p = Page(st, {"2", "1", "2"});
  // With CipTankAuto false, the recalculation keeps the typed tank texts and stores them as
  // CipTankVolume.
  SetTankCell(p, st, 0, "300.0");
  SetTankCell(p, st, 1, "100.0");
  CalcCleaningVolumes(p, st);
  EXPECT_EQ(p.tankCell[0], "300.0");
  EXPECT_EQ(p.tankCell[1], "100.0");
  // Pipework follows the typed tank: 300 × 0.15 = 45.0. The total is 300 + 264 + 45 = 609, printed
  // without decimals.
  EXPECT_EQ(p.pipeCell[0], "45.0");
  EXPECT_EQ(p.totalCell[0], "609");
  EXPECT_DOUBLE_EQ(st.CipTankVolume[0], 300);
}

TEST(CleaningVolumes, PipeVolumeFromLengthAndDiameter) {
  struct Case {
    int16_t units;
    const char* length;
    int lengthUnit;
    const char* diameter;
    int diameterUnit;
    double litres;
    const char* cell;
  } cases[] = {
      {UnitsMetric, "20", 1, "65", 1, 66.3325, "66"},
      {UnitsUS, "20", 0, "2", 0, 12.34929, "3"},
      {UnitsMetric, "pipe", 1, "65", 1, 0, "0"},  // no number: no pipe
  };
  for (const Case& c : cases) {
    ProjectState st = Design(c.units);
    st.PipeworkByPercent = false;
    ArrayPage p = Page(st, {"2", "1", "2"});
    p.pipeLength = c.length;
    p.pipeLengthUnit = c.lengthUnit;
    p.pipeDiameter = c.diameter;
    p.pipeDiameterUnit = c.diameterUnit;
    EXPECT_NEAR(PipeLitres(p), c.litres, 1e-4) << c.diameter;
    CalcCleaningVolumes(p, st);
    EXPECT_EQ(p.pipeCell, (std::array<std::string, 3>{c.cell, c.cell, c.cell}));
  }
  // Nothing is worked out while the page loads.
  ProjectState st = Design();
  ArrayPage p = Page(st, {"2", "1", "2"});
  // While loading is set, CalcPipeworkVolume leaves the cell as it was.
  p.loading = true;
  CalcPipeworkVolume(p, st);
  EXPECT_EQ(p.pipeCell[0], "10");
}

TEST(CleaningVolumes, TextThatIsNoNumberGivesZeroVolumes) {
  ProjectState st = Design();
  ArrayPage p = Page(st, {"many", "1", "2"});
  p.elements[1] = "";
  // A non-numeric vessel count, or an empty element count, makes that stage's vessel volume 0.
  // Stage one's automatic tank, pipework and total then follow as 0 too.
  CalcCleaningVolumes(p, st);
  EXPECT_EQ(p.vesselCell[0], "0");
  EXPECT_EQ(p.vesselCell[1], "0");
  EXPECT_EQ(p.totalCell[0], "0");
  // A fractional count counts as typed.
  p.vessels[0] = "1.5";
  p.elements[1] = "6";
  CalcCleaningVolumes(p, st);
  // 1.5 vessels × 6 elements × 22 litres = 198.
  EXPECT_EQ(p.vesselCell[0], "198");
}

TEST(CleaningVolumes, DamagedDesignStaysInItsArrays) {
  ProjectState st = Design();
  st.StageCount = 7;
  st.ElementType = 9;
  ArrayPage p = Page(st, {"2", "1", "1"});
  // A stage count above 3 and an element type outside the table must not index past the arrays.
  // The count is clamped to 3.
  EXPECT_NO_THROW(CalcCleaningVolumes(p, st));
  EXPECT_EQ(CleaningStageCount(st), 3);
  EXPECT_EQ(p.vesselCell[2], "0");
  st.StageCount = "";
  // An empty StageCount counts as a single stage.
  EXPECT_EQ(CleaningStageCount(st), 1);
}

// ---------------------------------------------------------------- conversions

TEST(CleaningUnits, LinkedBoxesAndTypedCounts) {
  // 20 gal ≈ 75.7 L, shown as "76". 76 L ≈ 20.08 gal, shown as "20.1". 22 L ≈ 5.81 gal. 5.81 gal ≈
  // 21.99 L, shown as "22.0".
  EXPECT_EQ(GallonsToLitresText(20, "0"), "76");
  EXPECT_EQ(LitresToGallonsText(76, "0.0"), "20.1");
  EXPECT_EQ(LitresToGallonsText(22, "0.00"), "5.81");
  EXPECT_EQ(GallonsToLitresText(5.81, "0.0"), "22.0");
  // TypedLitres accepts only a whole, non-negative number in range. "2,5e2" reads as 2.5e2 = 250,
  // which is whole.
  EXPECT_EQ(TypedLitres("22"), 22);
  EXPECT_EQ(TypedLitres("22.5"), std::nullopt);  // a whole measure is never rounded
  EXPECT_EQ(TypedLitres("2,5e2"), 250);  // a decimal comma is a point
  EXPECT_EQ(TypedLitres("-5"), std::nullopt);
  EXPECT_EQ(TypedLitres("99999999999"), std::nullopt);
  // TypedCount needs the whole text to be a whole number inside the VesselsPerStage range. It
  // refuses trailing words, out-of-range values, negative numbers, commas and embedded newlines.
  EXPECT_EQ(TypedCount("8", RangeId::VesselsPerStage), 8);
  for (const char* refused : {"8 vessels", "40000", "-5", "2,5", "1\n2"})
    EXPECT_EQ(TypedCount(refused, RangeId::VesselsPerStage), std::nullopt) << refused;
  EXPECT_EQ(CleaningUnitWord(UnitsUS), "(gallons)");
  EXPECT_EQ(CleaningUnitWord(UnitsMetric), "(litres)");
}

TEST(CleaningUnits, DiameterListsAndPositionCarriedAcross) {
  // NominalDiameter(unit, position): position 4 is 2 inch or 65 mm. The inch list reaches position
  // 9 (10 inch). The mm list ends at position 7, and negative positions give nothing.
  EXPECT_EQ(NominalDiameter(0, 4), 2.0);
  EXPECT_EQ(NominalDiameter(1, 4), 65.0);
  EXPECT_EQ(NominalDiameter(0, 9), 10.0);
  EXPECT_EQ(NominalDiameter(1, 8), std::nullopt);
  EXPECT_EQ(NominalDiameter(1, -1), std::nullopt);
  // A position carried to the other unit's list is clamped to that list's last entry: 9 becomes 7
  // in the mm list, while 7 carried to inches stays 7.
  EXPECT_EQ(CarriedDiameterPosition(4, 1), 4);
  EXPECT_EQ(CarriedDiameterPosition(9, 1), 7);  // 10 inch has no place in the mm list
  EXPECT_EQ(CarriedDiameterPosition(7, 0), 7);
}

TEST(CleaningLayout, ColumnsPictureAndWarning) {
  struct Case {
    int stages;
    int16_t arrangement;
    std::array<bool, 3> column, cells;
    bool list, warning;
    int picture;
  } cases[] = {
      {1, 2, {true, false, false}, {true, false, false}, false, false, 2},
      {2, 0, {true, true, false}, {true, true, false}, true, false, 3},
      {2, 1, {true, true, false}, {true, false, false}, true, false, 4},
      {2, 2, {true, true, false}, {true, false, false}, true, true, 5},
      {3, 0, {true, true, true}, {true, true, true}, true, false, 6},
      {3, 1, {true, true, true}, {true, false, false}, true, false, 7},
      {3, 2, {true, true, true}, {true, false, false}, true, true, 8},
  };
  for (const Case& c : cases) {
    ProjectState st = Design();
    st.StageCount = c.stages;
    st.StageArrangement = c.arrangement;
    // Only the first cell column is used when several stages share one tank (arrangement 1 or 2).
    // The arrangement list appears for more than one stage, and the series warning only for
    // arrangement 2 with more than one stage. Pictures run 2 to 8 in the order of the cases.
    const StageLayout l = LayoutStagesFor(st);
    EXPECT_EQ(l.column, c.column) << c.stages << "/" << c.arrangement;
    EXPECT_EQ(l.cells, c.cells) << c.stages << "/" << c.arrangement;
    EXPECT_EQ(l.arrangementList, c.list);
    EXPECT_EQ(l.seriesWarning, c.warning);
    EXPECT_EQ(l.picture, c.picture);
  }
  // SchematicFile gives a file for pictures such as 2 and 8, and an empty string for 9.
  EXPECT_STREQ(SchematicFile(2), "cip-1-stage.svg");
  EXPECT_STREQ(SchematicFile(8), "cip-3-stages-series.svg");
  EXPECT_STREQ(SchematicFile(9), "");
}

// ---------------------------------------------------------------- cleaner choice

TEST(CleanerChoice, RulesByFoulantsAndPreference) {
  struct Case {
    int primaryFoulant;
    std::vector<int> further;
    int preference;
    int16_t primary, secondary;
  } cases[] = {
      {FoulMaintenance, {}, PreferOptimum, 6, 7},
      {FoulMaintenance, {}, PreferLiquid, 1, 2},
      {FoulCarbonate, {}, PreferOptimum, 2, 1},
      {FoulCarbonate, {}, PreferPowdered, 7, 6},
      {FoulCarbonate, {FoulSilica}, PreferOptimum, 2, 8},
      {FoulCarbonate, {FoulSilica}, PreferLiquid, 2, 11},
      {FoulCarbonate, {FoulSulphate, FoulBiological}, PreferOptimum, 2, 5},  // sulphate rule first
      {FoulCarbonate, {FoulBiological}, PreferOptimum, 2, 6},
      {FoulCarbonate, {FoulBiological}, PreferLiquid, 2, 1},
      {FoulIronManganese, {}, PreferOptimum, 10, 6},
      {FoulIronManganese, {FoulSilica}, PreferOptimum, 10, 8},
      {FoulIronManganese, {FoulSulphate}, PreferOptimum, 10, 5},
      {FoulIronManganese, {FoulSulphate}, PreferPowdered, 10, 6},
      {FoulIronManganese, {FoulSulphate, FoulBiological}, PreferOptimum, 10, 6},
      {FoulIronManganese, {}, PreferLiquid, 2, 1},
      {FoulSulphate, {FoulIronManganese}, PreferOptimum, 5, 10},
      {FoulSulphate, {FoulIronManganese}, PreferLiquid, 5, 2},
      {FoulOrganic, {FoulIronManganese}, PreferOptimum, 6, 10},
      {FoulColloidal, {}, PreferPowdered, 6, 7},
      {FoulBiological, {}, PreferLiquid, 1, 2},
      {FoulSilica, {}, PreferOptimum, 8, 7},
      {FoulSilica, {}, PreferLiquid, 11, 2},
  };
  for (const Case& c : cases) {
    Arr<bool, 0, 7> flags;
    for (int k : c.further) flags[k] = true;
    // ChooseCleaners(primary foulant, further-foulant flags, preference, kept). For these valid
    // codes the kept pair {0, 0} never shows in the result.
    const CleanerChoice got = ChooseCleaners(c.primaryFoulant, flags, c.preference, {0, 0});
    EXPECT_EQ(got.primary, c.primary) << c.primaryFoulant << "/" << c.preference;
    EXPECT_EQ(got.secondary, c.secondary) << c.primaryFoulant << "/" << c.preference;
  }
}

TEST(CleanerChoice, DesignIsUpdatedAndBadCodesChangeNothing) {
  ProjectState st = Design();
  // SelectCleaners writes the choice for the design's own foulants and preference into
  // PrimaryCleaner and SecondaryCleaner.
  SelectCleaners(st);  // start-up: maintenance clean, optimum
  EXPECT_EQ(st.PrimaryCleaner, 6);
  EXPECT_EQ(st.SecondaryCleaner, 7);
  Arr<bool, 0, 7> none;
  const CleanerChoice kept{3, 4};
  // Foulant codes 8 and -1 and preferences 3 and -1 are out of range, so the kept pair comes back
  // unchanged.
  for (auto [foulant, preference] : {std::pair{8, 0}, {-1, 0}, {0, 3}, {0, -1}}) {
    const CleanerChoice got = ChooseCleaners(foulant, none, preference, kept);
    EXPECT_EQ(got.primary, 3);
    EXPECT_EQ(got.secondary, 4);
  }
}

// ---------------------------------------------------------------- quantities

TEST(CleaningQuantities, TrainPlantAndYear) {
  struct Case {
    int stages;
    int16_t arrangement, trains, level, cleans;
    double litres, kgTrain, kgPlant, kgYear;
  } cases[] = {
      // 567.6 + 283.8 litres at 2 %: 17.028 kg a clean.
      {2, 0, 1, 1, 4, 851.4, 17.028, 17.028, 68.112},
      {2, 0, 3, 1, 4, 851.4, 17.028, 51.084, 68.112},
      {2, 1, 1, 1, 4, 567.6, 11.352, 11.352, 45.408},   // parallel: the first stage alone
      {1, 0, 2, 0, 12, 567.6, 5.676, 11.352, 68.112},   // one stage, light fouling
      {3, 0, 1, 2, 1, 951.4, 28.542, 28.542, 28.542},   // third stage counts, heavy fouling
  };
  for (const Case& c : cases) {
    ProjectState st = Design();
    st.CleaningVolume[0] = 567.6;
    st.CleaningVolume[1] = 283.8;
    // Volumes are set directly, bypassing the page. Stage three's 100 litres only count when
    // StageCount is 3.
    st.CleaningVolume[2] = 100;
    st.StageCount = c.stages;
    st.StageArrangement = c.arrangement;
    st.TrainCount = c.trains;
    st.FoulingLevel = c.level;
    st.CleansPerYear = c.cleans;
    // Litres per train add the stage volumes, or take the first stage alone for arrangement 1. The
    // strength is level + 1 %. Examples: 851.4 × 2 % = 17.028 kg, × 3 trains = 51.084, × 4 cleans
    // = 68.112. 567.6 × 1 % = 5.676 kg, × 2 trains = 11.352, × 12 cleans = 68.112. 951.4 × 3 % =
    // 28.542 kg.
    const CleanerQuantities q = CleaningQuantities(st);
    EXPECT_NEAR(q.litresPerTrain, c.litres, 1e-9);
    EXPECT_EQ(q.strengthPercent, c.level + 1);
    EXPECT_NEAR(q.kgPerTrain, c.kgTrain, 1e-9);
    EXPECT_NEAR(q.kgPerPlant, c.kgPlant, 1e-9);
    EXPECT_NEAR(q.kgPerTrainYear, c.kgYear, 1e-9);
    EXPECT_NEAR(q.kgPerPlantYear, c.kgPlant * c.cleans, 1e-9);
  }
}
