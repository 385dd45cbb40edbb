/*
 * Turns the project state into the texts and figures of the report pages: the sections' order and
 * gates, the page frame and project block, the projection page's product figures and analysis
 * table, the scaling-potential sections and a proposed PDF path. Texts are assembled from pieces
 * joined with TAB and CR, and numbers go through FormatNumber or PlainText. ComputeProductFigures
 * feeds ProductChoiceTexts, and ComputeToleratedLevels feeds ScalingPotentialSections. Both read
 * the design recovery's row of the projection's per-recovery tables. The PDF name path runs
 * ProposePdfPath, then FileNameFromTitle, then OneLine; ReportTitle uses OneLine directly.
 */
#include "report/report_model.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/chemistry.h"
#include "core/contacts.h"
#include "core/enums.h"
#include "core/numtext.h"
#include "core/project_name.h"
#include "dosing/dosing_sets.h"
#include "dosing/usage.h"
#include "projection/projection.h"
#include "projection/projection_display.h"

namespace scl::report {

namespace {

// n tab characters; a count of 0 gives an empty string.
std::string Tabs(int n) { return std::string(static_cast<size_t>(n), TAB); }

// Two decimals, as every table cell and rate on these pages shows them.
std::string F2(double x) { return FormatNumber(x, "0.00"); }

// The product code as an index that the tables accept, or 0.
int ProductIndex(const ProjectState& st) { return AntiscalantProductIndex(st.AntiscalantProduct.num()); }

// Index 0 means no product the tables accept, so the name is left empty rather than read from the
// table.
std::string ProductName(const ProjectState& st, const BuiltinTables& t) {
  const int p = ProductIndex(st);
  return p ? t.AntiscalantName[p] : std::string();
}

// An out-of-range flow unit adds no unit text instead of indexing past the names.
std::string FlowUnitName(const ProjectState& st) {
  return decltype(st.FlowUnitNames)::inRange(st.FlowUnit) ? st.FlowUnitNames[st.FlowUnit]
                                                            : std::string();
}

// Shorthand so the formulas below read as arithmetic on plain doubles.
double Num(const Value& v) { return v.num(); }

}  // namespace

// ---------------------------------------------------------------- sections

const std::array<SectionInfo, kReportSectionCount>& ReportSections() {
  // Built once on first call; the array order is the print order, so reordering entries changes
  // the report.
  static const std::array<SectionInfo, kReportSectionCount> kSections = {{
      {Section::Summary, "Check6", "Summary Page"},
      {Section::Dechlorination, "Check7", "Dechlorination"},
      {Section::Coagulant, "Check8", "Coagulant"},
      {Section::Biocide, "Check9", "Biocide "},
      {Section::AntiscalantProjection, "check1", "Antiscalant Projection"},
      {Section::ScalingPotential, "Check2", "Scaling Potential"},
      {Section::ProjectionGraph, "Check3", "Projection Graph"},
      {Section::CleaningInstructions, "Check10", "Cleaning Instructions"},
      {Section::QuotationRequest, "Check11", "Chemical Quotation Request"},
  }};
  return kSections;
}

// Summary and quotation request always pass; chemical sections pass only for a product number
// above 0; the three projection pages need ProjectionDone exactly 1.
bool SectionGate(Section s, const ProjectState& st) {
  switch (s) {
    case Section::Summary:
    case Section::QuotationRequest:
      return true;
    case Section::Dechlorination:
      return st.DechlorProduct > 0;
    case Section::Coagulant:
      return st.CoagulantProduct > 0;
    case Section::Biocide:
      return st.BiocideProduct > 0;
    case Section::AntiscalantProjection:
    case Section::ScalingPotential:
    case Section::ProjectionGraph:
      return st.ProjectionDone == 1;
    case Section::CleaningInstructions:
      return st.CleaningDesigned;
  }
  // Reached only for a value outside the enumerators, which is never offered.
  return false;
}

bool QuotationTickedAtOpening(const ProjectState& st) {
  // Rows EnqAntiscalant through EnqSecondaryCleaner are summed with negatives floored at 0, so one
  // positive quantity is enough to tick the box.
  double sum = 0;
  // A negative quantity (stored by older versions) asks for nothing.
  for (int row = EnqAntiscalant; row <= EnqSecondaryCleaner; ++row)
    sum += std::max(0.0, st.EnquiryQty[row].num());
  return sum > 0;
}

std::optional<std::string> ProjectionPagesNote(const ProjectState& st) {
  // Uses the same gate as the three pages, so the note appears exactly when they are left out.
  if (SectionGate(Section::AntiscalantProjection, st)) return std::nullopt;
  const std::string pages =
      "The Antiscalant Projection, Scaling Potential and Projection Graph pages are left out: ";
  // A reported block chooses between the two reasons; with no block the projection simply has not
  // been run for the present design.
  if (const auto block = WhatBlocksTheProjection(st)) {
    if (*block == ProjectionBlock::NoAnalysis)
      return pages + "the design has no analysis with calcium and bicarbonate to project. Enter it in Raw Water "
                     "and Calculate to bring them back.";
    return pages + "Calculate refuses the analysis, whose bicarbonate and pH do not belong together. Correct "
                   "them in Raw Water and Calculate to bring them back.";
  }
  return pages + "the projection has not been worked out for the design as it stands. Calculate brings them back.";
}

std::string QuotationNote(const ProjectState& st, const BuiltinTables& t) {
  const std::string again = "confirm the quotation enquiry again in the Chemical Usage Summary.";
  // Each change kind names what differs and how to restore it; None and Unconfirmed fall through
  // to the generic text after the switch.
  switch (EnquiryChangeSinceConfirmed(st, t)) {
    case EnquiryChange::Units: return "The enquiry was confirmed in the other units: " + again;
    case EnquiryChange::Chemicals: return "The design's chemicals have changed: " + again;
    case EnquiryChange::AwaitsProjection:
      return "Left out until the projection is worked out, as the antiscalant ordered depends on it: Calculate "
             "brings it back.";
    case EnquiryChange::Usage: return "The design's chemical usage has changed: " + again;
    case EnquiryChange::None:
    case EnquiryChange::Unconfirmed: break;
  }
  return "The enquiry has not been checked against this design: " + again;
}

// ---------------------------------------------------------------- page frame

std::string ReportDateText(int year, int month, int day, int hour, int minute) {
  // A month outside 1..12 prints an empty abbreviation rather than reading past the table.
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* mon = (month >= 1 && month <= 12) ? kMonths[month - 1] : "";
  char buf[64];
  // Month 3, day 5, hour 9 and minute 7 give "05-Mar-", the four-digit year, two blanks and
  // "9:07"; the 64-byte buffer holds any int fields, as snprintf truncates.
  std::snprintf(buf, sizeof buf, "%02d-%s-%04d  %d:%02d", day, mon, year, hour, minute);
  return buf;
}

std::string PlainText(const Value& v) {
  // Numbers take their plain text form, anything else its stored text.
  if (v.isNumber()) return NumberText(v.num());
  return v.text();
}

const ContactColumns& SupplierContacts() {
  // The offices of the contacts window, the first one's country left out.
  static const ContactColumns kContacts = {FooterContactLines(SupplierOffices()[0], false),
                                           FooterContactLines(SupplierOffices()[1], true)};
  return kContacts;
}

std::vector<std::string> ProjectDetailsLines(const ProjectState& st) {
  std::vector<std::string> lines;
  lines.push_back("Project:" + Tabs(3) + st.PlantName.text() + CR);
  const std::string unit = FlowUnitName(st);
  // The unit text is joined without a blank, so "1000" and the unit name print run together.
  std::string flow = "Permeate Flowrate:" + Tabs(2) + PlainText(st.PermeateFlow) + unit;
  // With more than one train the per-train flow is added: 1000 across 4 trains prints "250.0".
  if (st.TrainCount > 1) {
    flow += "  This is split into " + std::to_string(st.TrainCount) + " trains of " +
            FormatNumber(st.PermeateFlow.num() / st.TrainCount, "0.0") + unit;
  }
  lines.push_back(flow + CR);
  lines.push_back("System Recovery:" + Tabs(2) + PlainText(st.Recovery) + "%" + CR);
  // A lone CR entry makes the block's closing empty line.
  lines.push_back(std::string(1, CR));
  return lines;
}

// ---------------------------------------------------------------- projection page

ProductFigures ComputeProductFigures(const ProjectState& st, const BuiltinTables& t) {
  ProductFigures f;
  const double rec = Num(st.Recovery);
  const int p = ProductIndex(st);
  // Without a product index the untreatable level is reported, so the page shows that no dose
  // applies.
  f.levelNeeded = p ? st.AntiscalantDose(RecoveryRow(rec), p).num() : kUntreatableLevel;
  const AntiscalantFeed feed = AntiscalantFeedDose(st);
  f.workable = feed.treatable;
  // An unworkable feed leaves every rate at its default 0, which the page prints as "XX" and zero
  // rates.
  if (!f.workable) return f;
  f.feedDose = feed.dose;
  const double flowM3h = FlowToM3PerHour(st.PermeateFlow.num(), st.FlowUnit);
  // Permeate m3/h × 100 / recovery is the feed flow, and × mg/l / 1000 gives kg/h: 75 m3/h at 75 %
  // is 100 m3/h, and at 3 mg/l that is 0.3 kg/h.
  f.productRate = flowM3h * 100 / rec * f.feedDose / 1000;
  // 0.3 kg/h gives 7.2 kg/day.
  f.dailyProduct = 24 * f.productRate;
  const double conc = Num(st.AntiscalantTankConc);
  const double sg = t.AntiscalantSG[p];
  // kg/h of product is turned into l/h of dosed solution through the tank strength and specific
  // gravity: 0.3 kg/h at 10 % and SG 1.2 is 2.5 l/h; a missing strength or gravity gives 0 rather
  // than a division by zero.
  f.solutionRate = (conc > 0 && sg > 0) ? f.productRate * 100 / conc / sg : 0;
  return f;
}

std::string MembraneText(int type) {
  static const char* const kTexts[] = {
      "High Rejectin Seawater membrane",
      "Standard Seawater membrane.",
      "High Rejection polyamide membrane.",
      "Standard Rejection polyamide membrane.",
      "Low Rejection polyamide membrane.",
      "High Rejection cellulose acetate membrane",
      "Standard Rejection cellulose acetate membrane",
      "Low Rejection cellulose acetate membrane",
      "Non-standard membrane",
  };
  // Types 0 to 8 have texts; any other number adds nothing to the sentence.
  return (type >= 0 && type <= 8) ? kTexts[type] : "";
}

std::string AnalysisParagraph(const ProjectState& st) {
  std::string s =
      "The projection is based on the following feed water analysis. The adjusted feed is the "
      "analysis after pH correction, and any ions have been added to balance the analysis. ";
  // A concentrate entered by hand (BrineFixed 1) needs no membrane sentence.
  if (Num(st.BrineFixed) == 1) {
    s += "The concentrate analysis has been manually input.";
  } else {
    s += "The concentrate analysis has been calculated based on the adjusted feed, using typical "
         "rejections of a ";
    const double m = Num(st.MembraneType);
    // Only a whole-number membrane type is looked up, so a fractional value ends the sentence
    // without a membrane name.
    if (m == std::floor(m)) s += MembraneText(static_cast<int>(m));
  }
  return s + CR;
}

std::vector<std::array<std::string, 5>> AnalysisTableRows(const ProjectState& st) {
  static const char* const kNames[] = {"Calcium",   "Magnesium", "Sodium",    "Potassium",
                                       "Iron",      "Manganese", "Barium",    "Strontium",
                                       "Aluminium", "Chloride",  "Sulfate",   "Bicarbonate",
                                       "Nitrate",   "Fluoride",  "Silica",    "Phosphate"};
  // kNames is indexed by the ion's number, while kOrder sets the order in which rows print.
  static const int kOrder[] = {Na, K, Ca, Mg, Fe, Mn, Ba, Sr, Al, Cl, SO4, HCO3, NO3, F, PO4, SiO2};
  std::vector<std::array<std::string, 5>> rows;
  rows.push_back({"Ion", "Feed Water", "Adjusted Feed", "Concentrate", " "});
  for (int ion : kOrder)
    rows.push_back({kNames[ion], F2(st.RawAnalysis[ion].num()), F2(st.DosedAnalysis[ion].num()),
                    F2(st.BrineAnalysis[ion].num()), "mg/l"});
  double rawTds = 0;
  // Feed TDS is the sum of the 16 raw ion entries, indices 0 to 15, while the adjusted and
  // concentrate TDS are the stored totals.
  for (int i = 0; i <= 15; ++i) rawTds += st.RawAnalysis[i].num();
  rows.push_back({"TDS", F2(rawTds), F2(Num(st.DosedTDS)), F2(Num(st.BrineTDS)), " "});
  const int row = RecoveryRow(Num(st.Recovery));
  // The concentrate pH is the one projected at the design recovery's row.
  rows.push_back({"pH", F2(Num(st.FeedPh)), F2(Num(st.AdjustedFeedPh)), F2(st.PhByRecovery[row].num()), " "});
  return rows;
}

std::string AnalysisTableRowText(const std::array<std::string, 5>& c) {
  // The format string is prefixed to every row, and the cells are separated by "|" and closed by
  // ";".
  return std::string(kAnalysisTableFormat) + c[0] + "|" + c[1] + "|" + c[2] + "|" + c[3] + "|" +
         c[4] + ";";
}

std::vector<std::string> ProductChoiceTexts(const ProjectState& st, const BuiltinTables& t) {
  const ProductFigures f = ComputeProductFigures(st, t);
  std::vector<std::string> out;
  out.push_back("Tarox Choice:" + Tabs(3) + ProductName(st, t) + Tabs(3) +
                "Dosed Solution Strength:  " + PlainText(st.AntiscalantTankConc) + "%" + CR);
  // This entry has no CR, so the pump-rate text that follows prints on the same line.
  out.push_back("Dosage:" + Tabs(3) + (f.workable ? F2(f.feedDose) + "mg/l" : "XX mg/l") + Tabs(3));
  // Pump rate and usage follow the region: US gallons per day and pounds for any region but
  // Europe.
  if (st.Region != kRegionEurope) {
    out.push_back("Pump Rate:" + Tabs(1) + F2(UsGallonsPerDay(f.solutionRate)) + "USGPD" + CR);
    out.push_back("Usage:" + Tabs(3) + F2(kPoundsPerKg * f.dailyProduct) + " lb per day" + CR);
  } else {
    out.push_back("Pump Rate:" + Tabs(1) + F2(f.solutionRate) + " l/hour" + CR);
    out.push_back("Usage:" + Tabs(3) + F2(f.dailyProduct) + " kg per day" + CR);
  }

  // Dosing arrangement. A train or pump count below 1 counts as 1.
  const bool metric = st.UnitSystem == UnitsMetric;
  const std::string unit = metric ? "l/hour" : "USGPD";
  const int trains = std::max<int>(1, st.TrainCount);
  const int pumps = std::max<int>(1, st.PumpCount[PumpAntiscalant]);
  // Divides the solution rate by the number of pumps sharing it: 12 l/h with 3 trains gives 4.00
  // l/hour per pump.
  auto rate = [&](double divisor) {
    const double lph = f.solutionRate / divisor;
    return F2(metric ? lph : UsGallonsPerDay(lph)) + unit + CR;
  };
  // The sentence prints the stored train count, while the rate divides by the count clamped to at
  // least 1.
  const std::string trainText = std::to_string(st.TrainCount);
  switch (st.DosingArrangement[ArrAntiscalant]) {
    case 0:
      out.push_back(std::string("There is one dosing pump and chemical tank per membrane train.") + CR);
      out.push_back("With " + trainText + " trains, each pump will deliver " + rate(trains));
      break;
    // With 12 l/h, 2 pumps and 3 trains: all trains running gives 6 per pump, all pumps on one
    // train 2, one pump on one train 4.
    case 1:
      out.push_back("There is a common dosing set for all the membrane trains, comprising of " +
                    PumpCountText(pumps) + "." + CR);
      if (pumps > 1)
        out.push_back("With " + PumpCountText(pumps) +
                      " and all trains operating, each pump will deliver " + rate(pumps));
      out.push_back("With all pumps and one train operating each pump will deliver " +
                    rate(static_cast<double>(pumps) * trains));
      out.push_back("With one pump and one train operating each pump will deliver " + rate(trains));
      break;
    case 2:
      out.push_back(
          std::string("There is one dosing pump per membrane train, using a common chemical tank "
                      "for all trains.") +
          CR);
      out.push_back("With " + trainText + " trains, each pump will deliver " + rate(trains));
      break;
    // Any other arrangement number adds no dosing lines.
    default:
      break;
  }
  // Why no product is offered for a concentrate beyond reach.
  if (const auto beyond = BeyondReachNote(st)) out.push_back(CR + *beyond + CR);
  return out;
}

PhDoseTexts PhCorrectionDoseTexts(const ProjectState& st) {
  const double corr = Num(st.PhCorrection);
  const double acid = Num(st.AcidType);
  // The dose is already of the 100 % chemical, as the feed-water window
  // works it out and every window shows it. Older files may hold a caustic
  // dose as the negative of the alkalinity change: its size is the dose.
  const std::string dose = F2(std::fabs(Num(st.PhChemicalDose)));
  // Correction 1 is an acid chosen by AcidType 1 or 2, and correction 2 is caustic; every other
  // pairing returns two empty texts.
  if (corr == 1 && acid == 1) return {"Sulfuric acid", dose + "ppm 100% H2SO4"};
  if (corr == 1 && acid == 2) return {"Hydrochloric acid", dose + "ppm 100% HCl"};
  if (corr == 2) return {"Sodium hydroxide", dose + "ppm 100% NaOH"};
  return {};
}

std::optional<std::string> PhCorrectionText(const ProjectState& st) {
  const double corr = Num(st.PhCorrection);
  // A correction of 0, a negative value or a non-number means no pH section at all.
  if (!(corr > 0)) return std::nullopt;
  const PhDoseTexts d = PhCorrectionDoseTexts(st);
  std::string s = "Chemical choice:" + Tabs(2);
  // With no known chemical its line is skipped, so "Dosage:" follows "Chemical choice:" on the
  // same line.
  if (!d.chemical.empty()) s += d.chemical + CR;
  s += "Dosage:" + Tabs(3) + d.amount;
  return s;
}

// ---------------------------------------------------------------- scaling potential

double ToleratedBariumSaturation(double dose, double factor, double exponent, double highest) {
  // Inverts the power term of the barium sulphate dose curve.
  double s = 1;
  // The curve is dose = factor × s^exponent, so s = (dose/factor)^(1/exponent): factor 2, exponent
  // 2 and dose 8 give 2; otherwise s stays 1.
  if (dose > 0 && factor > 0 && exponent != 0) s = std::pow(dose / factor, 1 / exponent);
  // An overflow or NaN counts as the product's highest saturation.
  if (!std::isfinite(s)) s = highest;
  // The upper bound is at least 1, so a highest below 1 cannot invert the clamp range.
  return std::clamp(s, 1.0, std::max(1.0, highest));
}

double ToleratedStrontiumSaturation(double dose, double factor, double rate, double highest) {
  // Inverts the exponential term of the strontium sulphate dose curve. Below
  // a saturation of 1 the level would come out negative.
  double s = 1;
  // The curve is dose = factor × e^(rate × s), so s = ln(dose/factor)/rate: dose/factor = e with
  // rate 0.5 gives 2.
  if (dose > 0 && factor > 0 && rate != 0) s = std::log(dose / factor) / rate;
  if (!std::isfinite(s)) s = highest;
  return std::clamp(s, 1.0, std::max(1.0, highest));
}

ToleratedLevels ComputeToleratedLevels(const ProjectState& st, const BuiltinTables& t) {
  ToleratedLevels lv;
  const int p = ProductIndex(st);
  const double rec = Num(st.Recovery);
  // Without a product or with a recovery of 100 or more (or no number) every level stays empty.
  if (!p || !(rec < 100)) return lv;
  const int R = RecoveryRow(rec);
  const auto& a = st.AntiscalantData;
  const double D = st.AntiscalantDose(R, p).num();
  const double I = st.IonicStrength[R].num();
  // At 75 % recovery this is 0.25, turning a concentrate level into the feed level.
  const double toFeed = (100 - rec) / 100;  // 1 / concentration factor
  const double caMgl = st.BrineAnalysis[Ca].num();
  const double so4Mgl = st.BrineAnalysis[SO4].num();
  // Concentrate mg/l divided by 1000 × the ion's weight; a missing weight gives 0, which skips the
  // blocks that need it.
  const double so4 = t.IonWeight[SO4] > 0 ? so4Mgl / (1000 * t.IonWeight[SO4]) : 0;
  const double ca = t.IonWeight[Ca] > 0 ? caMgl / (1000 * t.IonWeight[Ca]) : 0;
  const double T = Num(st.TemperatureC);
  // The solubility products are the projection's own. An ionic strength
  // they have no value for (below 0, or no number) gives no level.
  const bool ionic = I >= 0 && std::isfinite(I);

  if (ionic && so4 > 0) {
    const double sBa = ToleratedBariumSaturation(D, a(p, SiBaSO4, TermPowFactor),
                                                 a(p, SiBaSO4, TermPowExponent),
                                                 a(p, SiBaSO4, TermHighest));
    const double kBa = CalcKspBaSO4(Ionic{I}, Celsius{T});
    // Barium that brings the product of barium and sulphate to Ksp × tolerated saturation, back in
    // mg/l and carried to the feed.
    lv.barium = 1000 * t.IonWeight[Ba] * kBa * sBa / so4 * toFeed;
    const double sSr = ToleratedStrontiumSaturation(D, a(p, SiSrSO4, TermExpFactor),
                                                    a(p, SiSrSO4, TermExpRate),
                                                    a(p, SiSrSO4, TermHighest));
    const double kSr = CalcKspSrSO4(Ionic{I}, Celsius{T});
    lv.strontium = 1000 * t.IonWeight[Sr] * kSr * sSr / so4 * toFeed;
  }
  if (ionic && ca > 0) {
    // Fluoride is given the product's highest saturation only when the dose reaches its minimum
    // level, with 0.01 of slack; otherwise plain saturation 1.
    const double sF =
        D > a(p, SiCaF2, TermMinLevel) - 0.01 ? a(p, SiCaF2, TermHighest) : 1.0;
    const double kF = CalcKspCaF2(Ionic{I}, Celsius{T});
    const double q = kF * sF / ca;
    // With Ksp = [Ca][F]², fluoride is the square root of Ksp × s / [Ca]; a negative quotient
    // leaves the level empty.
    if (q >= 0) lv.fluoride = 1000 * t.IonWeight[F] * std::sqrt(q) * toFeed;
  }
  if (caMgl > 0) {
    // Doubling search on the phosphate level until the calcium phosphate
    // index reaches the product's limit for it (held in log10 units, as the
    // page's verdict compares it). Bounded: a water in which it never does
    // prints "n/a".
    const double pH = st.PhByRecovery[R].num();
    const double stop = a(p, SiCaPO4, TermHighest);
    // Doubled before use, so trials run 0.1, 0.2, 0.4 ... over 40 steps.
    double trial = 0.05;
    for (int i = 0; i < kPhosphateSearchLimit; ++i) {
      trial *= 2;
      // Trials whose saturation pH lies above the water's pH cannot scale and are passed over.
      if (CalcPhcCaPO4(caMgl, trial, Celsius{T}) > pH) continue;
      const double ip = CalcIpCaPO4(caMgl, trial, pH, Ionic{I}, Celsius{T});
      const double k = CalcKspCaPO4(caMgl, trial, pH, Ionic{I}, Celsius{T});
      if (!(ip > 0 && k > 0)) continue;
      if (std::log10(ip / k) < stop) continue;
      // The trial before the one that reached the limit, halved back, is reported as the tolerated
      // level in the feed.
      lv.phosphate = trial / 2 * toFeed;
      break;
    }
  }
  for (auto* v : {&lv.barium, &lv.strontium, &lv.fluoride, &lv.phosphate})
    if (*v && !std::isfinite(**v)) v->reset();
  return lv;
}

std::vector<ScalingSection> ScalingPotentialSections(const ProjectState& st,
                                                     const BuiltinTables& t) {
  const int p = ProductIndex(st);
  const int R = RecoveryRow(Num(st.Recovery));
  const std::string name = ProductName(st, t);
  const auto& a = st.AntiscalantData;
  // With no product every limit is 0, so every verdict reads "outside".
  auto limit = [&](int j) { return p ? a(p, j, TermHighest) : 0.0; };
  auto value = [&](int j) { return st.ScalingValue(R, j).num(); };
  auto verdict = [&](int j, bool plural) {
    // Strict: a value equal to its limit is reported as outside.
    const bool within = limit(j) > value(j);
    return std::string("This is ") + (within ? "within" : "outside") +
           (plural ? " the limits of " : " the limit of ") + name;
  };
  // Scaling values are fractions; 0.85 prints "85.00%.".
  auto pct = [&](int j) { return F2(100 * value(j)) + "%."; };
  auto level = [](const std::optional<double>& v, const char* fmt) {
    // The trailing blank keeps "n/a" apart from the "mg/l" that follows.
    return v ? FormatNumber(*v, fmt) : std::string("n/a ");
  };
  const std::string P2 = std::string(1, CR) + CR;
  const double brineTds = Num(st.BrineTDS);
  const double caMgl = st.BrineAnalysis[Ca].num();
  const double T = Num(st.TemperatureC);
  const double pH = st.PhByRecovery[R].num();
  const ToleratedLevels lv = ComputeToleratedLevels(st, t);
  const std::string tolerate = "At these design conditions and product dose, ";

  std::vector<ScalingSection> out;
  // 1. Calcium carbonate index.
  {
    // Above 10000 mg/l in the concentrate the Stiff and Davies index replaces the Langelier index,
    // worked from the concentrate at this recovery.
    const bool sdi = brineTds > 10000;
    const double idx =
        sdi ? CalcStiffDavies(pH, caMgl, st.BrineAnalysis[HCO3].num(), Celsius{T}, Ionic{st.IonicStrength[R].num()})
            : CalcLsi(pH, caMgl, st.BrineAnalysis[HCO3].num(), Celsius{T}, brineTds);
    const std::string abbr = sdi ? "S&DI" : "LSI";
    out.push_back({sdi ? "Stiff and Davies Index (S&DI)" : "Langelier Saturation Index (LSI)",
                   "The reject stream has a " + abbr + " of " + F2(idx) + "." + CR + name +
                       " has a limit of " + F2(limit(SiLsi)) + P2});
  }
  out.push_back({"Calcium Carbonate Precipitation Potential (CCPP)",
                 "The concentrate has a CCPP of " + FormatNumber(value(SiCcpp), "0") + "mg/l." +
                     CR + verdict(SiCcpp, true) + P2});
  out.push_back({"Calcium Sulfate", "The concentrate has a calcium sulfate saturation of   " +
                                        pct(SiCaSO4) + CR + verdict(SiCaSO4, true) + P2});
  // Barium, strontium, fluoride and phosphate each print either their saturation verdict or, when
  // absent from the feed, the level the product would tolerate.
  if (st.RawAnalysis[Ba].num() > 0)
    out.push_back({"Barium Sulfate", "The concentrate has a barium sulphate saturation of " +
                                         pct(SiBaSO4) + CR + verdict(SiBaSO4, true) + P2});
  else
    out.push_back({"Barium Sulfate", std::string("No Barium was included in the feed water analysis.") +
                                         CR + tolerate + level(lv.barium, "0.000") +
                                         "mg/l of barium could be tolerated" + P2});
  if (st.RawAnalysis[Sr].num() > 0)
    out.push_back({"Strontium Sulfate", "The reject stream has a Strontium Sulfate saturation of " +
                                            pct(SiSrSO4) + CR + verdict(SiSrSO4, false) + P2});
  else
    out.push_back({"Strontium Sulfate",
                   std::string("No strontium was included in the feed water analysis.") + CR +
                       tolerate + level(lv.strontium, "0.0") +
                       "mg/l of strontium could be tolerated" + P2});
  if (st.RawAnalysis[F].num() > 0)
    out.push_back({"Calcium Fluoride", "The reject stream has a Calcium Fluoride saturation of " +
                                           pct(SiCaF2) + CR + verdict(SiCaF2, false) + P2});
  else
    out.push_back({"Calcium Fluoride",
                   std::string("No fluoride was included in the feed water analysis.") + CR +
                       tolerate + level(lv.fluoride, "0.0") +
                       "mg/l of fluoride could be tolerated" + P2});
  {
    std::string body = "The reject stream has a Silica level of " +
                       F2(st.BrineAnalysis[SiO2].num()) + "mg/l." + CR;
    // Only product index 4 is judged against its silica limit; for the others the solubility
    // itself is printed.
    if (p == 4)
      body += verdict(SiSiO2, false) + P2;
    else
      body += "Silica has a solubility of " + FormatNumber(st.ScalingLimit(R, SiSiO2).num(), "0.0") +
              "mg/l at this temperature and brine pH." + P2;
    out.push_back({"Silica", body});
  }
  out.push_back({"Magnesium Hydroxide",
                 "The reject stream has a Magnesium Hydroxide saturation level of " + pct(SiMgOH2) +
                     P2});
  if (st.RawAnalysis[PO4].num() > 0)
    out.push_back({"Calcium Phosphate", "The reject stream has a Calcium Phosphate saturation of " +
                                            pct(SiCaPO4) + CR + verdict(SiCaPO4, false) + P2});
  else
    out.push_back({"Calcium Phosphate",
                   std::string("No phosphate was included in the feed water analysis.") + CR +
                       tolerate + level(lv.phosphate, "0.0") +
                       "mg/l of phosphate could be tolerated" + P2});
  // Always nine sections, in a fixed order: carbonate index, CCPP, the three sulphates, fluoride,
  // silica, magnesium hydroxide, phosphate.
  return out;
}

// ---------------------------------------------------------------- PDF export

std::string ProposePdfPath(const std::string& projectFile, const std::string& title,
                           const std::string& fallbackFolder,
                           const std::function<bool(const std::string&)>& exists) {
  std::string folder, base;
  char sep = '/';
  const bool none = !HasProjectFile(projectFile);
  if (none) {
    folder = fallbackFolder;
    base = FileNameFromTitle(title);
    if (base.empty()) base = "Unknown";
    // A fallback folder written only with backslashes keeps them; any forward slash keeps "/".
    if (folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos) sep = '\\';
  } else {
    const size_t cut = projectFile.find_last_of("/\\");
    if (cut != std::string::npos) {
      // The separator found in the project path is reused when the name is joined back.
      sep = projectFile[cut];
      folder = projectFile.substr(0, cut);
      base = projectFile.substr(cut + 1);
    } else {
      folder = fallbackFolder;
      base = projectFile;
    }
    const size_t dot = base.find_last_of('.');
    // A dot at position 0 is not taken as an extension, so ".plan" keeps its whole name.
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    if (base.empty()) base = "Unknown";
  }
  auto join = [&](const std::string& name) {
    // With no folder the proposal is the bare file name.
    if (folder.empty()) return name;
    if (folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + sep + name;
  };
  // The name, its number and ".pdf" within the bytes a name may have: a long
  // base loses its tail, never in the middle of a character.
  auto named = [&](const std::string& number) {
    // 255 bytes less the number and ".pdf": a 300-byte base with number "12" keeps 249 bytes.
    std::size_t room = kMaxFileNameBytes - number.size() - 4;
    std::string b = base;
    if (b.size() > room) {
      while (room > 0 && (static_cast<unsigned char>(b[room]) & 0xC0) == 0x80) --room;
      b.erase(room);
    }
    return join(b + number + ".pdf");
  };
  std::string proposal = named({});
  // Numbers 1, 2, ... are tried only while a check was given and reports the name taken, stopping
  // after 99999.
  for (int n = 1; exists && exists(proposal) && n < 100000; ++n) proposal = named(std::to_string(n));
  return proposal;
}

namespace {

// The title with every control character a blank, runs of blanks one, and
// no blank at either end.
std::string OneLine(const std::string& text, const char* alsoBlank = "") {
  std::string out;
  bool blank = false;
  for (const char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    // Control bytes, DEL, blanks and the extra characters all count as separators.
    if (u < 0x20 || u == 0x7F || ch == ' ' || std::strchr(alsoBlank, ch) != nullptr) {
      // A separator is remembered only after some text, so leading blanks vanish, and it is
      // emitted only before the next character, so trailing ones do too; "  a\t\tb " becomes "a
      // b".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += ch;
  }
  return out;
}

// True for any byte that is not a 10xxxxxx continuation byte.
bool Utf8Start(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }

}  // namespace

std::string FileNameFromTitle(const std::string& title) {
  std::string name = OneLine(title, "/\\:*?\"<>|");
  // At most kFileNameChars characters: after the last whole word in them.
  size_t chars = 0, end = name.size(), lastBlank = std::string::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    if (!Utf8Start(name[i])) continue;
    // next is one past the character's last byte, so the byte limit is checked on whole
    // characters.
    size_t next = i + 1;
    while (next < name.size() && !Utf8Start(name[next])) ++next;
    // The cut falls before the 81st character or before a character whose last byte would pass
    // byte 240.
    if (chars == kFileNameChars || next > kFileNameBytes) {
      end = i;
      break;
    }
    if (name[i] == ' ') lastBlank = i;
    ++chars;
  }
  if (end < name.size()) {
    // A cut inside a word moves back to the last blank; a single long first word is cut where the
    // limit fell.
    if (name[end] != ' ' && lastBlank != std::string::npos) end = lastBlank;
    name.erase(end);
  }
  // No blank or dot at either end (a leading dot hides the file, a trailing
  // one is dropped by some systems).
  const size_t first = name.find_first_not_of(" .");
  // A title of only blanks and dots gives an empty name.
  if (first == std::string::npos) return {};
  name = name.substr(first, name.find_last_not_of(" .") - first + 1);
  // The device names, with or without an extension after them.
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  // The stem is compared in upper case up to its first dot, trailing blanks removed.
  for (char& ch : stem) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  bool device = std::find_if(std::begin(kDevices), std::end(kDevices),
                             [&](const char* d) { return stem == d; }) != std::end(kDevices);
  // COM1 to COM9 and LPT1 to LPT9 count as devices as well.
  device |= stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
            stem[3] >= '1' && stem[3] <= '9';
  // The underscore goes right after the stem: "con.txt" becomes "con_.txt" and "Com1" becomes
  // "Com1_".
  if (device) name.insert(stem.size(), "_");
  return name;
}

std::string ReportTitle(const ProjectState& st) {
  // Line breaks and tabs in the plant name collapse to single blanks, so the title is one line.
  const std::string title = OneLine(st.PlantName.text());
  return title.empty() ? std::string("Orlena Scalora") : title;
}

}  // namespace scl::report
