/*
 * Works out the cleaning design from ProjectState: the solution volume and cleaner quantities, the
 * text cells of the array page held in ArrayPage, the stage layout and schematic, and the two
 * cleaners chosen from the foulants. The state keeps volumes in litres, while the page's cells
 * show litres or US gallons. CalcCleaningVolumes fills the vessel, tank, pipework and total cells
 * in that order, reading each figure back from its rounded caption, and stores the totals in
 * CleaningVolume. ChooseCleaners looks the primary cleaner up in a table, picks its partner, then
 * corrects the partner with rules applied in order, and SelectCleaners writes the pair back into
 * the state.
 */
#include "cleaning/cleaning.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"
#include "core/ranges.h"

namespace scl {

// ---------------------------------------------------------------- quantities

int CleaningStageCount(const ProjectState& st) { return NearestRowWithin(st.StageCount.num(), 1, 3, 1); }

// Arrangement 0 cleans each stage on its own; 1 (parallel) and 2 (series) share one tank.
bool StagesCleanedIndividually(const ProjectState& st) { return st.StageArrangement == 0; }

// With individual cleaning, all stages up to the stage count are summed, e.g. 3 stages of 100, 50
// and 30 L give 180 L. Otherwise only stage 0 counts, because its tank cell already holds every
// stage's vessel volume.
double CleaningLitresPerTrain(const ProjectState& st) {
  double v = st.CleaningVolume[0];
  if (StagesCleanedIndividually(st))
    for (int s = 1; s < CleaningStageCount(st); ++s) v += st.CleaningVolume[s];
  return v;
}

// FoulingLevel 0..2 (light, moderate, heavy) gives 1, 2 or 3 %.
int CleaningStrengthPercent(const ProjectState& st) { return st.FoulingLevel + 1; }

double CleanerKgForLitres(const ProjectState& st, double litres) {
  // For example, 500 L at 2 % takes 500 * 2 * 0.01 = 10 kg of each cleaner.
  return litres * CleaningStrengthPercent(st) * 0.01;
}

CleanerQuantities CleaningQuantities(const ProjectState& st) {
  CleanerQuantities q;
  q.litresPerTrain = CleaningLitresPerTrain(st);
  q.strengthPercent = CleaningStrengthPercent(st);
  q.kgPerTrain = CleanerKgForLitres(st, q.litresPerTrain);
  // A train count of zero or less is taken as a single train.
  const int trains = std::max<int>(st.TrainCount, 1);
  q.kgPerPlant = q.kgPerTrain * trains;
  // For example, 10 kg per train and 4 cleans per year give 40 kg per train each year.
  q.kgPerTrainYear = q.kgPerTrain * st.CleansPerYear;
  q.kgPerPlantYear = q.kgPerPlant * st.CleansPerYear;
  return q;
}

// ---------------------------------------------------------------- units

double CleaningDisplayFactor(int16_t unitSystem) {
  return unitSystem == UnitsUS ? kCleaningPageGallonsPerLitre : 1.0;
}

std::string CleaningUnitWord(int16_t unitSystem) {
  return unitSystem == UnitsUS ? "(gallons)" : "(litres)";
}

// ---------------------------------------------------------------- the array page

const std::array<const char*, 3> kStageCountItems = {"One Stage", "Two Stages", "Three Stages"};
const std::array<const char*, 3> kArrangementItems = {"Clean each stage individually",
                                                      "Clean all stages in parallel",
                                                      "Clean all stages in series"};
const std::array<const char*, 3> kElementSizeItems = {"8\" diamater 8040 element",
                                                      "4\" diamater 4040 element",
                                                      "16\" diamater 1640 element"};
const std::array<const char*, 2> kPipeLengthUnitItems = {"Feet", "Meters"};
const std::array<const char*, 2> kPipeDiameterUnitItems = {"Inch", "mm"};
const std::array<const char*, 10> kInchDiameters = {"0.5", "0.75", "1", "1.5", "2",
                                                    "3",   "4",    "6", "8",   "10"};
const std::array<const char*, 8> kMillimetreDiameters = {"15", "20",  "25",  "50",
                                                         "65", "80", "100", "150"};

// Unit 0 gives the 10 inch sizes; any other unit gives the 8 millimetre sizes.
int DiameterListCount(int16_t diameterUnit) {
  return diameterUnit == 0 ? static_cast<int>(kInchDiameters.size())
                           : static_cast<int>(kMillimetreDiameters.size());
}

std::optional<double> NominalDiameter(int16_t diameterUnit, int index) {
  if (index < 0 || index >= DiameterListCount(diameterUnit)) return std::nullopt;
  return ParseLeadingNumber(diameterUnit == 0 ? kInchDiameters[static_cast<size_t>(index)]
                                              : kMillimetreDiameters[static_cast<size_t>(index)]);
}

// For example, position 9 ("10" inch) carried into the 8-item mm list becomes position 7 ("150").
int CarriedDiameterPosition(int position, int16_t newUnit) {
  return std::min(position, DiameterListCount(newUnit) - 1);
}

int32_t ElementLitres(const ProjectState& st) {
  // Only ElementType 0..4 index the element volume table.
  if (st.ElementType < 0 || st.ElementType > 4) return 0;
  return st.ElementVolume[st.ElementType];
}

void SetTankCell(ArrayPage& page, ProjectState& st, int stage, const std::string& caption) {
  // at() throws for a stage outside 0..2.
  auto& cell = page.tankCell.at(static_cast<size_t>(stage));
  // An unchanged caption returns early, so the stored litres are not recomputed from a rounded
  // figure that has not changed.
  if (cell == caption) return;
  cell = caption;
  // The cell shows the page's unit; the design keeps litres, whatever the
  // unit of whoever opens it next.
  st.CipTankVolume[stage] =
      ParseLeadingNumber(caption) * (st.UnitSystem == UnitsUS ? kLitresPerUsGallon : 1.0);
}

void ShowTankCell(ArrayPage& page, const ProjectState& st, int stage) {
  // US units show gallons to one decimal place; otherwise the litres are shown through NumberText.
  const double litres = st.CipTankVolume[stage];
  page.tankCell.at(static_cast<size_t>(stage)) =
      st.UnitSystem == UnitsUS ? FormatNumber(litres * CleaningDisplayFactor(st.UnitSystem), "0.0")
                               : NumberText(litres);
}

double PipeLitres(double length, int lengthUnit, double diameter, int diameterUnit) {
  // The diameter is converted to millimetres, then to metres. For example, 1 inch gives 0.0254 m,
  // and 20 m of it holds 20 * 0.0254² * 3.14 / 4 * 1000 ≈ 10.1 L.
  const double d = diameter * (diameterUnit == 0 ? 25.4 : 1.0) / 1000.0;
  const double metres = length * (lengthUnit == 0 ? 0.3048 : 1.0);
  // Length times cross-section gives cubic metres; times 1000 gives litres.
  return metres * (d * d * 3.14 / 4) * 1000;
}

double PipeLitres(const ArrayPage& page) {
  return PipeLitres(ParseLeadingNumber(page.pipeLength), page.pipeLengthUnit,
                    ParseLeadingNumber(page.pipeDiameter), page.pipeDiameterUnit);
}

void CalcPipeworkVolume(ArrayPage& page, const ProjectState& st) {
  if (page.loading) return;
  // The same whole-unit figure goes into all three stages' pipework cells.
  const std::string cell = FormatNumber(PipeLitres(page) * CleaningDisplayFactor(st.UnitSystem), "0");
  for (auto& c : page.pipeCell) c = cell;
}

void CalcCleaningVolumes(ArrayPage& page, ProjectState& st) {
  auto num = [](const std::string& s) { return ParseLeadingNumber(s); };
  // An automatic tank starts stage 0 at "0", so the shared-tank branch below can add each stage's
  // vessels onto it.
  if (st.CipTankAuto) SetTankCell(page, st, 0, "0");
  const double f = CleaningDisplayFactor(st.UnitSystem);
  const double litres = ElementLitres(st);
  const double percent = st.PipeworkPercent;
  for (int s = 0; s < CleaningStageCount(st); ++s) {
    const size_t i = static_cast<size_t>(s);
    // Vessels times elements per vessel times litres per element, e.g. 8 * 6 * 37 = 1776 L, shown
    // as "469" gallons in US units.
    const double v = num(page.vessels[i]) * num(page.elements[i]) * litres;
    page.vesselCell[i] = FormatNumber(f * v, "0");
    if (st.StageArrangement == 0) {
      // The tank holds what its stage's vessels hold, read back from the rounded vessel cell.
      if (st.CipTankAuto) SetTankCell(page, st, s, FormatNumber(num(page.vesselCell[i]), "0.0"));
      // For example, 10 % of a tank cell of 469.0 gives a pipework cell of 46.9.
      if (st.PipeworkByPercent)
        page.pipeCell[i] = FormatNumber(percent * num(page.tankCell[i]) / 100, "0.0");
    } else {
      // One tank serves every stage: the first stage's tank holds them all.
      if (st.CipTankAuto)
        SetTankCell(page, st, 0,
                    FormatNumber(num(page.tankCell[0]) + num(page.vesselCell[i]), "0.0"));
      // This is recomputed on each pass, so after the last stage it covers the full shared tank.
      if (st.PipeworkByPercent)
        page.pipeCell[0] = FormatNumber(percent * num(page.tankCell[0]) / 100, "0.0");
    }
  }
  // With a fixed pipe the cells come from the pipework panel instead; they are left unchanged
  // while the page loads.
  if (!st.PipeworkByPercent) CalcPipeworkVolume(page, st);
  // Shown gallons go back to litres with kLitresPerUsGallon, not the display factor's inverse.
  const double toLitres = st.UnitSystem == UnitsUS ? kLitresPerUsGallon : 1.0;
  // All three stages are stored, including stages beyond the stage count, whose cells keep what
  // they held before.
  for (int s = 0; s <= 2; ++s) {
    const size_t i = static_cast<size_t>(s);
    const double total = num(page.vesselCell[i]) + num(page.tankCell[i]) + num(page.pipeCell[i]);
    st.CleaningVolume[s] = total * toLitres;
    page.totalCell[i] = NumberText(total);
  }
}

std::optional<int16_t> TypedCount(const std::string& text, RangeId id, const NumberSeparators& seps) {
  // The text must read as a number within the range of `id`, and the result must convert to a
  // 16-bit count, or nullopt is returned.
  const TypedNumber n = ReadTypedNumber(text, id, seps);
  return n.ok() ? ToInt16(n.value) : std::nullopt;
}

std::optional<int32_t> TypedLitres(const std::string& text, const NumberSeparators& seps) {
  // Element litres are checked against the ElementVolume range before conversion to a 32-bit whole
  // number.
  const TypedNumber n = ReadTypedNumber(text, RangeId::ElementVolume, seps);
  return n.ok() ? ToInt32(n.value) : std::nullopt;
}

std::string LitresToGallonsText(double litres, const char* format) {
  return FormatNumber(litres / kLitresPerUsGallon, format);
}

std::string GallonsToLitresText(double gallons, const char* format) {
  return FormatNumber(gallons * kLitresPerUsGallon, format);
}

StageLayout LayoutStagesFor(const ProjectState& st) {
  StageLayout l;
  const int n = CleaningStageCount(st);
  // The clamp only guards the choice of picture; the flags below use the raw arrangement.
  const int arrangement = std::clamp<int>(st.StageArrangement, 0, 2);
  for (int s = 1; s <= 2; ++s) {
    // For example, with two stages column 1 is shown and column 2 hidden, and column 1's cells
    // appear only for individual cleaning.
    l.column[static_cast<size_t>(s)] = s + 1 <= n;
    l.cells[static_cast<size_t>(s)] = s + 1 <= n && st.StageArrangement == 0;
  }
  if (n == 1) {
    l.picture = 2;
  } else {
    l.arrangementList = true;
    // Two stages take pictures 3..5 and three stages take 6..8, one per arrangement, e.g. three
    // stages in series give 6 + 2 = 8.
    l.picture = (n == 2 ? 3 : 6) + arrangement;
    l.seriesWarning = st.StageArrangement == 2;
  }
  return l;
}

const char* SchematicFile(int picture) {
  static const std::array<const char*, 7> files = {
      "cip-1-stage.svg",           "cip-2-stages-individual.svg", "cip-2-stages-parallel.svg",
      "cip-2-stages-series.svg",   "cip-3-stages-individual.svg", "cip-3-stages-parallel.svg",
      "cip-3-stages-series.svg"};
  // Pictures 2..8 map onto the seven files in order; any other number gives an empty name.
  if (picture < 2 || picture > 8) return "";
  return files[static_cast<size_t>(picture - 2)];
}

// ---------------------------------------------------------------- the foulants page

const std::array<const char*, 8> kPrimaryFoulantCaptions = {
    "Carbonate Scale",    "Sulphate Scale",           "Colloidal Fouling",
    "Organic Fouling",    "Biological Fouling",       "Iron / Manganese Fouling",
    "Silica Scale",       "Maintainance Clean"};
const std::array<const char*, 7> kSecondaryFoulantCaptions = {
    "Carbonate Scale",    "Sulphate Scale",         "Colloidal Fouling", "Organic Fouling",
    "Biological Fouling", "Iron/Manganese Fouling", "Silica Scale"};
const std::array<const char*, 3> kPreferenceCaptions = {"Select optimum cleaner",
                                                        "Select only powdered cleaners",
                                                        "Select only liquid cleaners"};
const std::array<const char*, 3> kFoulingLevelCaptions = {"Light Fouling", "Moderate Fouling",
                                                          "Heavy Fouling"};
const std::array<const char*, 3> kPrecleanItems = {"Not used", "Biozan KQ5", "Biozan KQ20"};

CleanerChoice ChooseCleaners(int primaryFoulant, const Arr<bool, 0, 7>& secondaryFoulants,
                             int preference, CleanerChoice current) {
  // Primary cleaner by primary foulant (rows) and preference (columns).
  static constexpr int16_t kPrimary[8][3] = {
      {2, 7, 2}, {5, 6, 5}, {1, 6, 1}, {6, 6, 1}, {6, 6, 1}, {10, 10, 2}, {8, 8, 11}, {6, 6, 1}};
  // An out-of-table foulant or preference returns `current` unchanged.
  if (primaryFoulant < 0 || primaryFoulant > 7 || preference < 0 || preference > 2) return current;
  CleanerChoice c = current;
  // For example, Silica Scale (6) with the optimum preference (0) gives primary 8, whose partner
  // below is 7.
  c.primary = kPrimary[primaryFoulant][preference];

  // Its partner.
  switch (c.primary) {
    case 1: case 5: case 11: c.secondary = 2; break;
    case 6: case 8: case 9: c.secondary = 7; break;
    case 2: case 3: c.secondary = 1; break;
    case 7: case 10: c.secondary = 6; break;
    default: break;  // 4 has no partner: the secondary stays
  }

  // The further foulants correct the partner, each rule on the result of the
  // ones before.
  const bool iron = secondaryFoulants[FoulIronManganese];
  const bool silica = secondaryFoulants[FoulSilica];
  const bool sulphate = secondaryFoulants[FoulSulphate];
  const bool biological = secondaryFoulants[FoulBiological];
  const bool liquidOnly = preference == PreferLiquid;
  const bool powderedOnly = preference == PreferPowdered;
  int16_t& s = c.secondary;
  // Order matters: in the example above, an iron tick turns partner 7 into 10, which no later rule
  // touches.
  if (iron && s == 7) s = 10;
  if (iron && s == 2 && !liquidOnly) s = 10;
  if (silica && s == 6) s = 8;
  if (silica && s == 1 && !liquidOnly) s = 8;
  // With only liquid cleaners allowed, silica moves partner 1 to 11 instead of 8.
  if (silica && s == 1 && liquidOnly) s = 11;
  if (sulphate && s == 1) s = 5;
  // Sulphate moves partner 6 to 5 only when there is no biological fouling and powdered-only is
  // not chosen.
  if (!biological && sulphate && s == 6 && !powderedOnly) s = 5;
  if (biological && s == 1 && !liquidOnly) s = 6;
  return c;
}

void SelectCleaners(ProjectState& st) {
  // Passing the state's current cleaners lets a primary of code 4 keep the secondary already held.
  const CleanerChoice c = ChooseCleaners(st.PrimaryFoulant, st.SecondaryFoulants,
                                         st.CleanerPreference,
                                         CleanerChoice{st.PrimaryCleaner, st.SecondaryCleaner});
  st.PrimaryCleaner = c.primary;
  st.SecondaryCleaner = c.secondary;
}

}  // namespace scl
