// The texts of the report's cleaning chemical selection section.
#include <gtest/gtest.h>

#include "cleaning/cleaning_report.h"
#include "core/state.h"
#include "core/tables.h"

using namespace scl;

namespace {

// One train, two stages cleaned individually with 2 and 1 vessels of six
// 8040 elements, the tank equal to the vessels and 15 % pipework.
ProjectState Example(int16_t unitSystem = UnitsMetric) {
  // Only the fields the report reads are overridden after the start-up values. StageCount,
  // ElementsPerVessel and ElementType stay at their start-up values, and the texts below show
  // these as two stages of six 8040 elements.
  ProjectState s;
  ApplyStartupValues(s);
  s.UnitSystem = unitSystem;
  s.TrainCount = 1;
  s.VesselsPerStage[0] = 2;
  s.VesselsPerStage[1] = 1;
  // These are the array page totals. The first stage has 2 vessels × 6 elements × 22 litres = 264,
  // plus a 264 litre tank and 15 % of it as pipework (39.6), giving 567.6. The second stage is
  // half of each, giving 283.8.
  s.CleaningVolume[0] = 567.6;
  s.CleaningVolume[1] = 283.8;
  // The tanks as the array page left them, in litres (70 and 35 gallons in
  // US units).
  s.CipTankVolume[0] = unitSystem == UnitsUS ? 70.0 * 3.78541178 : 264.0;
  s.CipTankVolume[1] = unitSystem == UnitsUS ? 35.0 * 3.78541178 : 132.0;
  s.PrimaryCleaner = 2;
  s.SecondaryCleaner = 1;
  s.CleaningDesigned = true;
  return s;
}

}  // namespace

TEST(CleaningReport, WorkedExampleMetric) {
  const CleaningSelectionTexts r = CleaningSelection(Example(), Tables());
  // Automatic selection with the start-up preference gives the "based on the foulants" sentences.
  // Every paragraph ends in carriage returns, and the comparisons must match them exactly.
  EXPECT_EQ(r.selection,
            "The chemical selection comprises Klarion L743 and Klarion L521. The cleaners have "
            "been automatically selected based on the foulants. \rThe chemical selection is "
            "based on the most suitable product for the foulants.\r\r");
  EXPECT_EQ(r.array,
            "The plant consists of two stages.\rVessels To Be Cleaned:\r"
            "Stage One:\t2 vessels each containing 6- 8040 Elements\r"
            "Stage Two:\t1 vessels each containing 6- 8040 Elements\r\r\r");
  EXPECT_EQ(r.foulants,
            "No foulant has been specified.  The clean is designed for routine maintanance, or "
            "the foulant is not known.\rThe foulant level is moderate.\r\r");
  // Each quantity is litres × strength. 567.6 L at 2 % w/v is 11.352 kg, shown as 11.4, and 283.8
  // L gives 5.676, shown as 5.7. The total 17.028 shows as 17.0, so it is rounded from the exact
  // sum, not added from the shown figures (11.4 + 5.7 would give 17.1).
  EXPECT_EQ(r.quantities,
            "To clean the plant, the following quantities will be required\r"
            "Stage 1\t\t11.4kg of Klarion L743\t\t11.4kg of Klarion L521\r"
            "Stage 2\t\t5.7kg of Klarion L743\t\t5.7kg of Klarion L521\r"
            "Total\t\t\t17.0kg of Klarion L743\t\t17.0kg of Klarion L521\r\r"
            "The cleaning chemical quantities are based on the following volumes, at a strength "
            "of 2%w/v.\r");
  ASSERT_TRUE(r.volumeTable);
  EXPECT_EQ(r.stages, 2);
  EXPECT_EQ(r.volumeWord, "litres");
  ASSERT_EQ(r.volumeRows.size(), 3u);
  EXPECT_EQ(r.volumeRows[0].label, "CIP Tank");
  // The CIP tank row reads CipTankVolume. The vessel row is 2 × 6 × 22 and 1 × 6 × 22 litres. The
  // pipework row is 15 % of each tank: 264 × 0.15 = 39.6 and 132 × 0.15 = 19.8.
  EXPECT_EQ(r.volumeRows[0].values, (std::vector<std::string>{"264.0", "132.0"}));
  EXPECT_EQ(r.volumeRows[1].label, "Vessels");
  EXPECT_EQ(r.volumeRows[1].values, (std::vector<std::string>{"264.0", "132.0"}));
  EXPECT_EQ(r.volumeRows[2].label, "Pipework");
  EXPECT_EQ(r.volumeRows[2].values, (std::vector<std::string>{"39.6", "19.8"}));
  // The double space after "litres" is part of the text and must be kept.
  EXPECT_EQ(r.basis,
            "Vessel volume is based on 22.0 litres  per element\r"
            "Pipework volume is based on 15% of the CIP tank.\r");
  // The annual figure is 4 cleans × 17.028 kg = 68.112, shown as 68.1, and is stated per train.
  EXPECT_EQ(r.closing,
            "Assuming the system is cleaned 4 times per year, there is an annual requirement of "
            "68.1kg of each cleaner for each train.\r\r"
            "To assess the effect of a clean, a complete set of plant readings should be taken "
            "prior to the clean, and again after the clean.  The plant may take 24-48 hours "
            "(occasionally longer) to stabilise after the cleaning operation\r"
            "Please send the data collected to your Orlena representative for a full assessment "
            "of the clean.\r\r");
}

TEST(CleaningReport, WorkedExampleUS) {
  // This is the same design with UnitsUS: quantities print in pounds and volumes in gallons.
  const CleaningSelectionTexts r = CleaningSelection(Example(UnitsUS), Tables());
  EXPECT_NE(r.quantities.find("Stage 1\t\t25.0lb of Klarion L743\t\t25.0lb of Klarion L521\r"),
            std::string::npos);
  EXPECT_NE(r.quantities.find("Stage 2\t\t12.5lb of"), std::string::npos);
  EXPECT_NE(r.quantities.find("Total\t\t\t37.5lb of"), std::string::npos);
  EXPECT_NE(r.closing.find("requirement of 149.8lb of each"), std::string::npos);
  EXPECT_EQ(r.volumeWord, "gallons");
  // The tanks were stored as 70 and 35 gallons converted to litres, and they print back exactly.
  EXPECT_EQ(r.volumeRows[0].values, (std::vector<std::string>{"70.0", "35.0"}));  // gallons
  // The vessel row converts the litre volumes: 264 / 3.78541178 ≈ 69.74 gives 69.7, and 132 gives
  // ≈ 34.87, so 34.9. Pipework is 15 % of the gallon tanks: 10.5, and 5.25, which shows as 5.3.
  EXPECT_EQ(r.volumeRows[1].values, (std::vector<std::string>{"69.7", "34.9"}));
  EXPECT_EQ(r.volumeRows[2].values, (std::vector<std::string>{"10.5", "5.3"}));
  // 22 litres per element / 3.78541178 ≈ 5.81, printed with one decimal as 5.8.
  EXPECT_EQ(r.basis.substr(0, r.basis.find('\r')),
            "Vessel volume is based on 5.8 gallons  per element");
}

TEST(CleaningReport, TrainsOnTheTotalLines) {
  ProjectState st = Example();
  // With more than one train the single Total line becomes a per-train line and a plant line. The
  // plant line is 3 × 17.028 = 51.084, shown as 51.1.
  st.TrainCount = 3;
  const CleaningSelectionTexts r = CleaningSelection(st, Tables());
  EXPECT_NE(r.quantities.find("\rTotal (per train)\t17.0kg of Klarion L743\t\t17.0kg of "
                              "Klarion L521\r"),
            std::string::npos);
  EXPECT_NE(r.quantities.find("\rTotal (plant)\t\t51.1kg of Klarion L743\t\t51.1kg of Klarion "
                              "L521\r\r"),
            std::string::npos);
  // The yearly figure stays per train.
  EXPECT_NE(r.closing.find("of 68.1kg of each cleaner for each train."), std::string::npos);
}

TEST(CleaningReport, OneLineWithoutTableForOneStageOrOneTank) {
  struct Case {
    int stages;
    int16_t arrangement;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}};
  for (const Case& c : cases) {
    ProjectState st = Example();
    st.StageCount = c.stages;
    st.StageArrangement = c.arrangement;
    // The one line is the first stage alone: 567.6 L × 2 % = 11.352 kg, shown as 11.4, whatever
    // the train count.
    st.TrainCount = 4;  // does not enter the one line
    const CleaningSelectionTexts r = CleaningSelection(st, Tables());
    EXPECT_EQ(r.quantities,
              "To clean the plant, the following quantities will be required\r"
              "11.4kg of Klarion L743\t\t11.4kg of Klarion L521\r"
              "The cleaning chemical quantities are based on the following volumes, at a "
              "strength of 2%w/v.\r")
        << c.stages;
    // Without the volume table the basis text is empty too.
    EXPECT_FALSE(r.volumeTable);
    EXPECT_TRUE(r.basis.empty());
  }
  ProjectState st = Example();
  st.StageCount = 1;
  // For a single stage the vessel count sits on the same line as the heading, with no stage label.
  st.VesselsPerStage[0] = 8;
  EXPECT_EQ(CleaningSelection(st, Tables()).array,
            "The plant consists of a single stage\rVessels To Be Cleaned:\t8 vessels each "
            "containing 6- 8040 Elements\r\r");
  st.StageCount = 3;
  st.StageArrangement = 1;
  // ElementType 2 prints as 1640 elements, and the stage count and stage names are written in
  // words.
  st.ElementType = 2;
  EXPECT_NE(CleaningSelection(st, Tables()).array.find(
                "The plant consists of three stages.\r"),
            std::string::npos);
  EXPECT_NE(CleaningSelection(st, Tables()).array.find(
                "Stage Three:\t2 vessels each containing 6- 1640 Elements\r"),
            std::string::npos);
}

// The expected texts give the foulant codes: 0 carbonate, 1 sulphate, 2 colloidal, 3 organic, 4
// biological, 5 iron / manganese, 6 silica, 7 none specified. The levels are 0 light, 1 moderate,
// 2 heavy.
TEST(CleaningReport, FoulantSentences) {
  struct Case {
    int primary;
    std::vector<int> further;
    int16_t level;
    const char* text;
  } cases[] = {
      {7, {}, 0,
       "No foulant has been specified.  The clean is designed for routine maintanance, or the "
       "foulant is not known.\rThe foulant level is light.\r\r"},
      {0, {}, 2,
       "The primary foulant to be removed is Carbonate Scale.\rNo other foulants are believed "
       "to be present.\rThe foulant level is heavy.\r\r"},
      {3, {0}, 1,
       "The primary foulant to be removed is Organic Fouling.\rAlso present as a foulant is "
       "Carbonate Scale.\rThe foulant level is moderate.\r\r"},
      {7, {0, 6}, 1,
       "No foulant has been specified.  The clean is designed for routine maintanance, or the "
       "foulant is not known.\rAlso present as foulants are Carbonate Scale and Silica "
       "Scale.\rThe foulant level is moderate.\r\r"},
      {4, {0, 1, 6}, 1,
       "The primary foulant to be removed is Biological Fouling.\rAlso present as foulants are "
       "Carbonate Scale, Sulphate Scale and Silica Scale.\rThe foulant level is moderate.\r\r"},
      {6, {0, 1, 2, 5}, 1,
       "The primary foulant to be removed is Silica Scale.\rAlso present as foulants are "
       "Carbonate Scale, Sulphate Scale, Colloidal Fouling and Iron / Manganese Fouling.\r"
       "The foulant level is moderate.\r\r"},
  };
  for (const Case& c : cases) {
    ProjectState st = Example();
    st.PrimaryFoulant = c.primary;
    st.FoulingLevel = c.level;
    // One further foulant gives "a foulant is". Two are joined by "and", and three or more take
    // commas with "and" before the last.
    for (int k : c.further) st.SecondaryFoulants[k] = true;
    EXPECT_EQ(CleaningSelection(st, Tables()).foulants, c.text);
  }
}

TEST(CleaningReport, SelectionParagraph) {
  ProjectState st = Example();
  // AutoSelectCleaners 0 gives "selected manually". PrecleanBiocide 2 and 1 each add the biocide
  // sentence, with a different product name. CleanerPreference 1 and 2 give the powdered-only and
  // liquid-only sentences.
  st.AutoSelectCleaners = 0;
  st.PrecleanBiocide = 2;
  st.CleanerPreference = 1;
  EXPECT_EQ(CleaningSelection(st, Tables()).selection,
            "The chemical selection comprises Klarion L743 and Klarion L521. The cleaners have "
            "been selected manually. The system will be precleaned with a biocide, using "
            "Biozan KQ20.\rThe chemical selection is based on powdered products only.\r\r");
  // No cleaner chosen yet prints empty names.
  st.PrimaryCleaner = 0;
  st.SecondaryCleaner = 0;
  st.PrecleanBiocide = 1;
  st.CleanerPreference = 2;
  EXPECT_EQ(CleaningSelection(st, Tables()).selection,
            "The chemical selection comprises  and . The cleaners have been selected manually. "
            "The system will be precleaned with a biocide, using Biozan KQ5.\rThe chemical "
            "selection is based on liquid products only.\r\r");
}

TEST(CleaningReport, PipeworkFromThePipe) {
  for (int16_t units : {UnitsMetric, UnitsUS}) {
    ProjectState st = Example(units);
    // Pipework now comes from the pipe instead of a percent of the tank. Unit 1 is metres and
    // millimetres, and position 4 in the mm list is 65 mm.
    st.PipeworkByPercent = false;
    st.PipeLength = 20;
    st.PipeLengthUnit = 1;
    st.PipeDiameterUnit = 1;
    st.PipeDiameterIndex = 4;
    const CleaningSelectionTexts r = CleaningSelection(st, Tables());
    // 3.14 × 0.0325² m² × 20 m = 0.0663325 m³, shown as 66.3 litres. In US units it is ÷
    // 3.78541178 ≈ 17.52, shown as 17.5 gallons. Both stages get the same pipe volume.
    const char* cell = units == UnitsUS ? "17.5" : "66.3";
    EXPECT_EQ(r.volumeRows[2].values, (std::vector<std::string>{cell, cell}));
    EXPECT_NE(r.basis.find("\rPipework volume is based on 20 meters of 65mm pipe\r"),
              std::string::npos);
  }
  ProjectState st = Example();
  st.PipeworkByPercent = false;
  st.PipeLength = 12.5;
  // Unit 0 is feet and inches, and position 0 of the inch list is 0.5 inch. The length keeps its
  // decimal, 12.5.
  st.PipeLengthUnit = 0;
  st.PipeDiameterUnit = 0;
  st.PipeDiameterIndex = 0;
  EXPECT_NE(CleaningSelection(st, Tables()).basis.find(
                "Pipework volume is based on 12.5 feet of 0.5inch pipe\r"),
            std::string::npos);
  // A position outside the list (a damaged file) prints no diameter and no pipe.
  st.PipeDiameterUnit = 1;
  // The mm list only has positions 0 to 7, so 9 is outside it.
  st.PipeDiameterIndex = 9;
  const CleaningSelectionTexts r = CleaningSelection(st, Tables());
  EXPECT_NE(r.basis.find("12.5 feet of mm pipe\r"), std::string::npos);
  EXPECT_EQ(r.volumeRows[2].values[0], "0.0");
}
