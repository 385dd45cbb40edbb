/*
 * Builds the texts of the report's cleaning chemical selection section from the project state and
 * the built-in tables. CleaningSelection fills each block in turn: the selection sentences, the
 * array description, the foulants, the quantities and the closing notes. When several stages are
 * cleaned one by one, it also fills a per-stage volume table and its basis sentences. Fixed
 * phrases come from small lists indexed by state codes through Pick, so a code outside a list adds
 * no text. Masses are kilograms or pounds by unit system, scaled by the cleaning strength
 * percentage.
 */
#include "cleaning/cleaning_report.h"

#include <array>

#include "cleaning/cleaning.h"
#include "core/numtext.h"

namespace scl {

namespace {

constexpr char TAB = '\t';
constexpr char CR = '\r';

// The text of a code in a list, or no text for a code outside it (only a
// damaged project file holds one).
template <size_t N>
std::string Pick(const std::array<const char*, N>& list, long code) {
  // Both ends are checked, so a negative code and a code equal to N both give empty text; for
  // kStageWords, with 4 entries, code 4 gives "".
  if (code < 0 || code >= static_cast<long>(N)) return "";
  return list[static_cast<size_t>(code)];
}

std::string CleanerName(const BuiltinTables& t, int code) {
  // A cleaner code the table's range check refuses gives an empty name, so the sentence still
  // forms around a blank.
  if (!Arr<std::string, 0, 15>::inRange(code)) return "";
  return t.CleanerNames[code];
}

bool US(const ProjectState& st) { return st.UnitSystem == UnitsUS; }
// Multiplies a kilogram figure; with metric units the factor 1 leaves it as it is.
double MassFactor(const ProjectState& st) { return US(st) ? kPoundsPerKg : 1.0; }
std::string MassUnit(const ProjectState& st) { return US(st) ? "lb" : "kg"; }
std::string Whole(long n) { return std::to_string(n); }

// "11.4kg of Klarion L521"
std::string Piece(const ProjectState& st, const BuiltinTables& t, double litres, int cleaner) {
  return CleanerQuantityText(st, litres) + MassUnit(st) + " of " + CleanerName(t, cleaner);
}

// The two pieces of a quantity line, in the order the selection sentence
// and every window name the cleaners: the primary cleaner first.
std::string Pieces(const ProjectState& st, const BuiltinTables& t, double litres) {
  // Both pieces are worked out from the same litres; only the cleaner named differs.
  return Piece(st, t, litres, st.PrimaryCleaner) + TAB + TAB +
         Piece(st, t, litres, st.SecondaryCleaner);
}

// Indexed by AutoSelectCleaners: 0 for a manual selection, 1 for an automatic one.
const std::array<const char*, 2> kAutoTexts = {
    "The cleaners have been selected manually. ",
    "The cleaners have been automatically selected based on the foulants. "};
// Entry 0 is never used, because SelectionBlock adds the biocide sentence only for a code above 0.
const std::array<const char*, 3> kBiocideTexts = {"", "Biozan KQ5.", "Biozan KQ20."};
const std::array<const char*, 3> kPreferenceTexts = {"the most suitable product for the foulants.",
                                                     "powdered products only.",
                                                     "liquid products only."};
const std::array<const char*, 3> kElementTexts = {"- 8040 Elements", "- 4040 Elements",
                                                  "- 1640 Elements"};
// Entries 0 and 1 stay empty because ArrayBlock uses this list only for a count other than 1.
const std::array<const char*, 4> kStageWords = {"", "", "two", "three"};
// Indexed by the 1-based stage number, so entry 0 is never used.
const std::array<const char*, 4> kStageNumbers = {"", "One:", "Two:", "Three:"};
const std::array<const char*, 7> kPrimaryFoulantTexts = {
    "Carbonate Scale.",    "Sulphate Scale.",           "Colloidal Fouling.", "Organic Fouling.",
    "Biological Fouling.", "Iron / Manganese Fouling.", "Silica Scale."};
// Each text starts with a space because it follows "is", "are" or the previous item's separator
// with no space added.
const std::array<const char*, 7> kFurtherFoulantTexts = {
    " Carbonate Scale",    " Sulphate Scale",           " Colloidal Fouling", " Organic Fouling",
    " Biological Fouling", " Iron / Manganese Fouling", " Silica Scale"};
const std::array<const char*, 3> kLevelTexts = {"light.", "moderate.", "heavy."};
const std::array<const char*, 2> kLengthUnitTexts = {" feet of ", " meters of "};
const std::array<const char*, 2> kDiameterUnitTexts = {"inch pipe", "mm pipe"};

std::string SelectionBlock(const ProjectState& st, const BuiltinTables& t) {
  std::string s = "The chemical selection comprises " + CleanerName(t, st.PrimaryCleaner) +
                  " and " + CleanerName(t, st.SecondaryCleaner) + ". ";
  s += Pick(kAutoTexts, st.AutoSelectCleaners);
  // A biocide code past the list's end still adds the sentence, ending at "using " with no
  // product.
  if (st.PrecleanBiocide > 0)
    s += "The system will be precleaned with a biocide, using " +
         Pick(kBiocideTexts, st.PrecleanBiocide);
  s += CR;
  s += "The chemical selection is based on " + Pick(kPreferenceTexts, st.CleanerPreference);
  s += CR;
  s += CR;
  return s;
}

std::string ArrayBlock(const ProjectState& st) {
  const int n = CleaningStageCount(st);
  const std::string element = Pick(kElementTexts, st.ElementType);
  std::string s;
  // A single stage takes its counts from index 0 and has no "Stage" prefix or line end after the
  // vessels line.
  if (n == 1) {
    s += std::string("The plant consists of a single stage") + CR;
    s += "Vessels To Be Cleaned:" + std::string(1, TAB) + Whole(st.VesselsPerStage[0]) +
         " vessels each containing " + Whole(st.ElementsPerVessel[0]) + element;
  } else {
    s += "The plant consists of " + Pick(kStageWords, n) + " stages." + CR;
    s += std::string("Vessels To Be Cleaned:") + CR;
    for (int stage = 1; stage <= n; ++stage)
      s += "Stage " + Pick(kStageNumbers, stage) + TAB + Whole(st.VesselsPerStage[stage - 1]) +
           " vessels each containing " + Whole(st.ElementsPerVessel[stage - 1]) + element + CR;
  }
  s += CR;
  s += CR;
  return s;
}

std::string FoulantsBlock(const ProjectState& st) {
  std::string s;
  if (st.PrimaryFoulant == FoulMaintenance)
    s += "No foulant has been specified.  The clean is designed for routine maintanance, or the "
         "foulant is not known.";
  else
    s += "The primary foulant to be removed is " + Pick(kPrimaryFoulantTexts, st.PrimaryFoulant);
  s += CR;

  int n = 0;
  // Indexes 0 to 6 match the seven entries of kFurtherFoulantTexts.
  for (int k = 0; k <= 6; ++k)
    if (st.SecondaryFoulants[k]) ++n;
  if (n > 0) {
    s += n == 1 ? "Also present as a foulant is" : "Also present as foulants are";
    for (int k = 0; k <= 6; ++k) {
      if (!st.SecondaryFoulants[k]) continue;
      s += Pick(kFurtherFoulantTexts, k);
      // n counts the foulants still to write, so the separator depends on how many follow. With
      // three marked, the first gets ",", the second " and" and the last ".": "Also present as
      // foulants are Carbonate Scale, Sulphate Scale and Silica Scale."
      s += n == 1 ? "." : n == 2 ? " and" : ",";
      --n;
    }
    s += CR;
  } else if (st.PrimaryFoulant != FoulMaintenance) {
    s += std::string("No other foulants are believed to be present.") + CR;
  }
  s += "The foulant level is " + Pick(kLevelTexts, st.FoulingLevel);
  s += CR;
  s += CR;
  return s;
}

}  // namespace

std::string CleanerQuantityText(const ProjectState& st, double litres) {
  // Strength is percent weight per volume, so kilograms are litres times percent over 100. For
  // example, 200 litres at 2% in metric units gives 200 × 1 × 2 × 0.01 = "4.0".
  return FormatNumber(litres * MassFactor(st) * CleaningStrengthPercent(st) * 0.01, "0.0");
}

// The block texts are built first; the quantity lines, the optional volume table and the closing
// notes then share the stage count, strength and litres per train worked out below.
CleaningSelectionTexts CleaningSelection(const ProjectState& st, const BuiltinTables& t) {
  CleaningSelectionTexts r;
  r.selection = SelectionBlock(st, t);
  r.array = ArrayBlock(st);
  r.foulants = FoulantsBlock(st);

  const int n = CleaningStageCount(st);
  const int strength = CleaningStrengthPercent(st);
  const double v = CleaningLitresPerTrain(st);
  // With one stage, or stages cleaned together, the quantities are a single line for one train's
  // litres, with no table.
  const bool perStage = n > 1 && StagesCleanedIndividually(st);
  const int trains = st.TrainCount;

  std::string& q = r.quantities;
  q += std::string("To clean the plant, the following quantities will be required") + CR;
  if (perStage) {
    for (int stage = 1; stage <= n; ++stage)
      q += "Stage " + Whole(stage) + TAB + TAB + Pieces(st, t, st.CleaningVolume[stage - 1]) + CR;
    // A per-train total appears only with several trains. With one train, the plant total below
    // stands alone and a tab takes the place of " (plant)".
    if (trains > 1) q += "Total (per train)" + std::string(1, TAB) + Pieces(st, t, v) + CR;
    // The plant total scales one train's litres by the train count: 2 trains of 1000 litres give
    // the pieces for 2000 litres.
    q += "Total" + (trains > 1 ? std::string(" (plant)") : std::string(1, TAB)) + TAB + TAB +
         Pieces(st, t, v * trains) + CR + CR;
  } else {
    q += Pieces(st, t, v) + CR;
  }
  q += "The cleaning chemical quantities are based on the following volumes, at a strength of " +
       Whole(strength) + "%w/v." + CR;

  if (perStage) {
    r.volumeTable = true;
    r.stages = n;
    const bool us = US(st);
    // Litres are divided by kReportLitresPerGallon for US units, so every table value is in the
    // unit named by volumeWord.
    const double toDisplay = us ? 1 / kReportLitresPerGallon : 1.0;
    r.volumeWord = us ? "gallons" : "litres";
    const std::optional<double> d = NominalDiameter(st.PipeDiameterUnit, st.PipeDiameterIndex);
    const double pipe =
        PipeLitres(st.PipeLength, st.PipeLengthUnit, d.value_or(0), st.PipeDiameterUnit) * toDisplay;
    CleaningVolumeRow tank{"CIP Tank", {}}, vessels{"Vessels", {}}, pipework{"Pipework", {}};
    for (int stage = 1; stage <= n; ++stage) {
      const int i = stage - 1;
      tank.values.push_back(FormatNumber(st.CipTankVolume[i] * toDisplay, "0.0"));
      // Vessel litres are element litres × vessels × elements per vessel: 35 litres × 8 vessels ×
      // 6 elements gives 1680 litres.
      const double litres = static_cast<double>(ElementLitres(st)) * st.VesselsPerStage[i] *
                            st.ElementsPerVessel[i];
      vessels.values.push_back(FormatNumber(litres * toDisplay, "0.0"));
      // By percent, each stage's pipework is that share of its own tank: 15% of a 2000-litre tank
      // gives 300. Otherwise every column shows the same pipe volume.
      const double p =
          st.PipeworkByPercent ? st.PipeworkPercent * st.CipTankVolume[i] / 100 * toDisplay : pipe;
      pipework.values.push_back(FormatNumber(p, "0.0"));
    }
    r.volumeRows = {tank, vessels, pipework};

    // In US units the per-element figure is divided by kReportElementLitresPerGallon, a separate
    // constant from the one used for the table values.
    r.basis = "Vessel volume is based on " +
              FormatNumber(ElementLitres(st) / (us ? kReportElementLitresPerGallon : 1.0), "0.0") +
              (us ? " gallons" : " litres") + "  per element" + CR;
    if (st.PipeworkByPercent)
      r.basis += "Pipework volume is based on " + Whole(st.PipeworkPercent) + "% of the CIP tank.";
    else
      r.basis += "Pipework volume is based on " + NumberText(st.PipeLength) +
                 Pick(kLengthUnitTexts, st.PipeLengthUnit) + (d ? NumberText(*d) : "") +
                 Pick(kDiameterUnitTexts, st.PipeDiameterUnit);
    r.basis += CR;
  }

  std::string& c = r.closing;
  // The yearly mass is for one train: 1000 litres at 2% cleaned 4 times a year gives 1000 × 2 ×
  // 0.01 × 4 = 80.0 kg of each cleaner.
  c += "Assuming the system is cleaned " + Whole(st.CleansPerYear) +
       " times per year, there is an annual requirement of " +
       FormatNumber(v * strength * 0.01 * st.CleansPerYear * MassFactor(st), "0.0") +
       MassUnit(st) + " of each cleaner for each train." + CR + CR;
  c += "To assess the effect of a clean, a complete set of plant readings should be taken prior "
       "to the clean, and again after the clean.  The plant may take 24-48 hours (occasionally "
       "longer) to stabilise after the cleaning operation";
  c += CR;
  c += "Please send the data collected to your Orlena representative for a full assessment of "
       "the clean.";
  c += CR;
  c += CR;
  return r;
}

}  // namespace scl
