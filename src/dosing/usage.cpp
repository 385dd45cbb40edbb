/*
 * Works out the chemical usage summary from a project's state and manages the quotation enquiry
 * built on it. ComputeUsage runs the coagulant, biocide, antiscalant and pH, dechlorination and
 * cleaning sections in turn. Each section reads the shared UsageInputs and fills its own rows,
 * enquiry captions, pack lists and daily kilograms in UsageAmounts. CalcEnquiryQuantities turns
 * those daily amounts into pack counts and comments, EnquiryPeriodRefusal finds the longest period
 * whose packs stay in range, and StoreEnquiry writes a checked enquiry into the state.
 * EnquiryBasis flattens what an enquiry depends on into a "name value; ..." text, which is
 * compared part by part with the copy in EnquiryConfirmedFor to tell whether and how the design
 * changed. SettleEnquiry recomputes a period-based enquiry against the current design.
 */
#include "dosing/usage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/enums.h"
#include "cleaning/cleaning.h"
#include "core/numtext.h"
#include "core/ranges.h"
#include "dosing/biocide_model.h"
#include "dosing/dosing_sets.h"
#include "projection/projection.h"

namespace scl {

namespace {

// Strings as a product code picks them; nothing for a code outside the list.
template <size_t N>
const char* Pick(const char* const (&names)[N], int code) {
  return code >= 0 && code < static_cast<int>(N) ? names[code] : "";
}

const char* const kCoagulantCaptions[] = {"Not Selected", "Floccor 6300", "Floccor 6400",
                                          "Floccor 6500", "Floccor 6600"};
const char* const kBiocideCaptions[] = {"Not Selected", "Biozan KQ5", "Biozan KQ20", "Biozan MT2"};
const char* const kDechlorCaptions[] = {"Not Selected", "Vodovizav 30", "SMBS"};
// SMBS (code 2) gets a blank enquiry caption; its enquiry row is hidden, and only product 1 ever
// gets dechlorination quantities.
const char* const kDechlorEnquiryCaptions[] = {"Not Selected", "Vodovizav 30", " "};
const char* const kCipCaptions[] = {"Not Selected", "Biozan KQ5", "Biozan KQ20", "Biozan TS",
                                    "Biozan TL"};
// Indexed by CIP biocide code, like kCipPerLitre below, and the two agree: code 1 is 600mg/l,
// which is 0.0006 kg per litre.
const char* const kCipApplication[] = {" ", "600mg/l", "150mg/l", "2%", "10%"};
// kg of CIP biocide product per litre of cleaning solution.
constexpr double kCipPerLitre[] = {0, 0.0006, 0.00015, 0.02, 0.1};

constexpr const char* kNotSelected = "Not Selected";
constexpr const char* kNotCalculated = "Not Calculated";
constexpr const char* kNotRequired = "Not Required";
constexpr const char* kNa = "n/a";
constexpr const char* kBlank = " ";

std::string F1(double x) { return FormatNumber(x, "0.0"); }

// A count typed into the enquiry: below 0 (or no number) it is 0.
// A period count or a quantity typed: its number (a whole period count
// rounded), or 0 when it is no number of its range.
double EnquiryNumber(const std::string& text, RangeId id, const NumberSeparators& seps) {
  const TypedNumber n = ReadTypedNumber(text, id, seps);
  return n.ok() ? n.value : 0.0;
}

// A code from the state, by the one rule every reader takes (TableCode); a
// value that is no code of the window's list counts as none (0).
int CodeWithin(const Value& v, int highest) { return TableCode(v.num(), 0, highest).value_or(0); }

// The product per litre of solution of a CIP biocide code (0 outside).
double CipPerLitre(int code) {
  return code >= 0 && code <= 4 ? kCipPerLitre[code] : 0.0;
}

}  // namespace

const char* CoagulantCaption(int code) { return Pick(kCoagulantCaptions, code); }
const char* BiocideCaption(int code) { return Pick(kBiocideCaptions, code); }
const char* CipBiocideCaption(int code) { return Pick(kCipCaptions, code); }

// Days in a summary period, by its code; any other code gives 0, which makes every per-period
// figure 0.0 while the per-year figures still hold.
int SummaryPeriodDays(int summaryPeriod) {
  switch (summaryPeriod) {
    case 1: return 1;
    case 2: return 7;
    case 3: return 30;
    case 4: return 91;
    default: return 0;
  }
}

// Days in an enquiry period unit, from days through years, counting a month as 30 days and a year
// as 365; an unknown unit gives 0 days and so 0 packs.
int EnquiryUnitDays(int unit) {
  switch (unit) {
    case 0: return 1;
    case 1: return 7;
    case 2: return 30;
    case 3: return 365;
    default: return 0;
  }
}

double WeightFactor(int unitSystem) { return unitSystem == UnitsUS ? kPoundsPerKg : 1.0; }
const char* WeightUnit(int unitSystem) { return unitSystem == UnitsUS ? "lb" : "kg"; }

double FeedFlowM3h(const ProjectState& st) {
  const double recovery = st.Recovery.num();
  // A recovery that is zero, negative or not a number gives no feed flow instead of a division by
  // it; the negated test also catches NaN.
  if (!(recovery > 0)) return 0;
  // Feed is permeate over recovery: 75 m3/h of permeate at 75% recovery is a 100 m3/h feed.
  return FlowToM3PerHour(st.PermeateFlow.num(), st.FlowUnit) / (recovery / 100);
}

std::string UsageFigure(double dailyKg, int days, int unitSystem) {
  // For example, 2.4 kg a day over a 30-day period is "72.0kg"; in US units the kilograms are
  // scaled to pounds before the one-decimal rounding.
  return F1(dailyKg * days * WeightFactor(unitSystem)) + WeightUnit(unitSystem);
}

int PackSizeOf(const BuiltinTables& t, int packRow, int unitSystem, int packType) {
  // A row, unit system or pack type outside the table gives size 0, which every caller treats as
  // no pack.
  if (packRow < 0 || packRow > 60 || unitSystem < 0 || unitSystem > 2 || packType < 0 ||
      packType > 5)
    return 0;
  return t.PackSize(packRow, unitSystem, packType);
}

std::string PackKind(int size, int unitSystem) {
  // Sizes below 55 are pails, 55 to 119 carboys and 120 to 999 drums; 1000 or more is a tote in US
  // units, otherwise an IBC.
  if (size < 55) return " pail";
  if (size < 120) return " carboy";
  if (size < 1000) return " drum";
  return unitSystem == UnitsUS ? " tote" : " IBC";
}

std::vector<std::string> PackListItems(int packRow, int unitSystem, const BuiltinTables& t) {
  std::vector<std::string> items;
  // Pack types 1 to 5 are tried in order, and a type of size 0 gets no item; an item reads like
  // "25kg pail".
  for (int type = 1; type <= 5; ++type) {
    const int s = PackSizeOf(t, packRow, unitSystem, type);
    if (s > 0)
      items.push_back(std::to_string(s) + WeightUnit(unitSystem) + PackKind(s, unitSystem));
  }
  return items;
}

namespace {

// What every section of the usage summary is worked out from.
struct UsageInputs {
  const ProjectState& st;
  const BuiltinTables& t;
  int us;      // UnitSystem
  int period;  // days of the summary period
  double Q;    // RO feed, m3/h
  // The per-period and per-year figures of a chemical dosed daily.
  void figures(OnlineRowView& row, double daily) const {
    row.perPeriod = UsageFigure(daily, period, us);
    row.perYear = UsageFigure(daily, 365, us);
  }
};

template <class Row>
void BlankFigures(Row& row) {
  row.perPeriod = kBlank;
  row.perYear = kBlank;
}

void CoagulantUsage(const UsageInputs& in, UsageView& v) {
  const ProjectState& st = in.st;
  const BuiltinTables& t = in.t;
  const int us = in.us;
  const double Q = in.Q;
  UsageAmounts& a = v.amounts;
  // ---- Coagulant: a code outside the list counts as none.
  const int coag = CodeWithin(st.CoagulantProduct, 4);
  v.coagulant.product.text = CoagulantCaption(coag);
  v.caption[EnqCoagulant] = CoagulantCaption(coag);
  v.packItems[EnqCoagulant] = PackListItems(PackRowCoagulant(coag), us, t);
  // The second size is the one offered first.
  if (!v.packItems[EnqCoagulant].empty())
    v.packChosen[EnqCoagulant] = v.packItems[EnqCoagulant].size() > 1 ? 1 : 0;
  if (coag != 0) {
    v.coagulant.dose = NumberText(st.CoagulantDose[2]) + "mg/l";
    // Q in m3/h times a dose in mg/l (g/m3) is grams an hour, and ×24/1000 turns it into kg a day
    // before the filter loss is added: 100 m3/h at 5 mg/l is 12 kg a day, or 13.2 with a 10% loss.
    a.dailyCoagulantKg = Q * st.CoagulantDose[2] * 24 / 1000 * (1 + st.FilterLossPct / 100.0);
    in.figures(v.coagulant, a.dailyCoagulantKg);
  } else {
    v.coagulant.product.red = true;
    v.coagulant.dose = kNa;
    BlankFigures(v.coagulant);
    // No coagulant also disables its pack list in the enquiry.
    v.coagulantPackEnabled = false;
  }
}

void BiocideUsage(const UsageInputs& in, UsageView& v) {
  const ProjectState& st = in.st;
  const BuiltinTables& t = in.t;
  const int us = in.us;
  const double Q = in.Q;
  UsageAmounts& a = v.amounts;
  // ---- Biocide.
  const int bio = CodeWithin(st.BiocideProduct, 3);
  v.biocide.product.text = BiocideCaption(bio);
  v.caption[EnqBiocide] = BiocideCaption(bio);
  v.packItems[EnqBiocide] = PackListItems(PackRowBiocide(bio), us, t);
  // The biocide offers its first pack size, unlike the coagulant's second.
  if (!v.packItems[EnqBiocide].empty()) v.packChosen[EnqBiocide] = 0;
  if (bio != 0) {
    // The daily average is kept unrounded: rounding it before multiplying
    // would give the period and the year figures another programme's figures.
    // A programme without minutes or an interval doses nothing: no figures,
    // nothing to order.
    if (BiocideDoses(st)) {
      v.biocide.dose = std::to_string(st.BiocideDose) + "mg/l";
      // The per-period and per-year figures are both scaled from this one daily amount.
      a.dailyBiocideKg = BiocideDailyKg(st, Q);
      in.figures(v.biocide, a.dailyBiocideKg);
    } else {
      v.biocide.dose = kNa;
      BlankFigures(v.biocide);
    }
  } else {
    v.biocide.product.red = true;
    v.biocide.dose = kNa;
    BlankFigures(v.biocide);
  }
}

void AntiscalantAndPhUsage(const UsageInputs& in, UsageView& v) {
  const ProjectState& st = in.st;
  const BuiltinTables& t = in.t;
  const int us = in.us;
  const double Q = in.Q;
  UsageAmounts& a = v.amounts;
  // ---- Antiscalant and pH correction: only with a valid projection and a
  // product that can treat the water at the design recovery.
  const AntiscalantFeed feed = AntiscalantFeedDose(st);
  // An invalid feed leaves the antiscalant and pH rows "Not Calculated", sets no daily kilograms
  // for them and builds no antiscalant pack list.
  if (feed.valid) {
    const int p = feed.product;
    const double d = feed.dose;
    // This uses the same kg-a-day rule as the coagulant, but without the filter-loss allowance.
    a.dailyAntiscalantKg = Q * d * 24 / 1000;
    v.antiscalant.product.text = t.AntiscalantName[p];
    v.caption[EnqAntiscalant] = t.AntiscalantName[p];
    v.antiscalant.dose = F1(d) + "mg/l";
    in.figures(v.antiscalant, a.dailyAntiscalantKg);
    v.packItems[EnqAntiscalant] = PackListItems(PackRowAntiscalant(p), us, t);
    if (!v.packItems[EnqAntiscalant].empty()) v.packChosen[EnqAntiscalant] = 0;

    // pH code 1 doses the acid chosen by AcidType and code 2 doses NaOH; an acid type outside 1..2
    // leaves the product name empty while the dose is still shown.
    const int ph = CodeWithin(st.PhCorrection, 2);
    if (ph == 1 || ph == 2) {
      const int acid = CodeWithin(st.AcidType, 2);
      v.ph.product.text = ph == 2 ? "NaOH" : acid == 1 ? "H2SO4" : acid == 2 ? "HCl" : "";
      v.ph.dose = F1(st.PhChemicalDose.num()) + "mg/l";
      a.dailyPhChemicalKg = Q * st.PhChemicalDose.num() * 24 / 1000;
      in.figures(v.ph, a.dailyPhChemicalKg);
    } else {
      v.ph.product.text = kNotRequired;
      v.ph.dose = kNa;
      BlankFigures(v.ph);
    }
  } else {
    v.antiscalant.product = {kNotCalculated, true};
    v.ph.product = {kNotCalculated, true};
    v.caption[EnqAntiscalant] = kNotCalculated;
    v.antiscalant.dose = kBlank;
    v.ph.dose = kBlank;
    BlankFigures(v.antiscalant);
    BlankFigures(v.ph);
  }
}

void DechlorUsage(const UsageInputs& in, UsageView& v) {
  const ProjectState& st = in.st;
  const BuiltinTables& t = in.t;
  const int us = in.us;
  const double Q = in.Q;
  UsageAmounts& a = v.amounts;
  // ---- Dechlorination.
  const int dechlor = CodeWithin(st.DechlorProduct, 2);
  // C is the free chlorine and R the dechlorination ratio, so C × R is the chemical dose in mg/l.
  const double C = st.FreeChlorine, R = st.DechlorRatio;
  v.dechlor.product.text = Pick(kDechlorCaptions, dechlor);
  v.caption[EnqDechlor] = Pick(kDechlorEnquiryCaptions, dechlor);
  // Product 1 shows C × R divided by 0.3, to one decimal, so 1 mg/l of chlorine at ratio 3 is
  // 10.0mg/l; product 2 shows C × R itself.
  v.dechlor.dose = dechlor == 0   ? std::string(kNa)
                   : dechlor == 1 ? F1(C * R / 0.3) + "mg/l"
                                  : NumberText(C * R) + "mg/l";
  if (dechlor != 0) {
    // The daily kg follow the other online chemicals: 100 m3/h with R 3 and C 1 gives 7.2 kg,
    // which becomes 24 kg for product 1 after the 0.3 division.
    double A = Q * R * 24 * C / 1000;
    // Only dechlorination point 0 adds the filter loss, as the coagulant always does.
    if (st.DechlorPoint == 0) A *= 1 + st.FilterLossPct / 100.0;
    if (dechlor == 1) A /= 0.3;
    a.dailyDechlorKg = A;
    in.figures(v.dechlor, A);
  } else {
    v.dechlor.product.red = true;
    BlankFigures(v.dechlor);
  }
  // SMBS hides the enquiry row; CalcEnquiryQuantities also applies that row only to product 1.
  v.dechlorRowVisible = dechlor != 2;
  v.packItems[EnqDechlor] = PackListItems(PackRowDechlor(dechlor), us, t);
  if (!v.packItems[EnqDechlor].empty()) v.packChosen[EnqDechlor] = 0;
}

void CleaningUsage(const UsageInputs& in, UsageView& v) {
  const ProjectState& st = in.st;
  const BuiltinTables& t = in.t;
  const int us = in.us;
  UsageAmounts& a = v.amounts;
  // ---- Cleaning chemicals.
  auto cleanerName = [&](int code) -> std::string {
    // Cleaner codes 0..15 index the name table; any other code names nothing.
    return code >= 0 && code <= 15 ? t.CleanerNames[code] : std::string();
  };
  v.primary.product.text = cleanerName(st.PrimaryCleaner);
  v.secondary.product.text = cleanerName(st.SecondaryCleaner);
  v.caption[EnqPrimaryCleaner] = v.primary.product.text;
  v.caption[EnqSecondaryCleaner] = v.secondary.product.text;
  // The cleaner pack lists are built even when no cleaning is designed.
  v.packItems[EnqPrimaryCleaner] = PackListItems(PackRowCleaner(st.PrimaryCleaner), us, t);
  v.packItems[EnqSecondaryCleaner] = PackListItems(PackRowCleaner(st.SecondaryCleaner), us, t);
  for (int row : {EnqPrimaryCleaner, EnqSecondaryCleaner})
    if (!v.packItems[row].empty()) v.packChosen[row] = 0;

  if (st.CleaningDesigned) {
    const double V = CleaningLitresPerTrain(st);
    // This volume is kept for the enquiry, where it drives the cleaner packs and comments; it is
    // set only when a cleaning is designed.
    a.cleanVolumePerTrain = V;
    // The fouling level plus one is the solution strength in percent, and K is the kg of cleaner
    // per clean of one train: level 1 with 1000 litres gives 2% and 20 kg.
    const double s = st.FoulingLevel + 1;
    const double K = s * V * 0.01;
    const double f = WeightFactor(us);
    const std::string u = WeightUnit(us);
    for (CleaningRowView* row : {&v.primary, &v.secondary}) {
      row->application = NumberText(s) + "%";
      row->perClean = F1(K * f) + u;
      // The yearly figure scales one train's clean by cleans a year and by the train count, while
      // the per-clean figure stays per train; both cleaners get the same figures.
      row->perYear = F1(K * st.CleansPerYear * st.TrainCount * f) + u;
    }
    // The code is limited to 0..4, so the kCipApplication index below stays inside the table.
    const int cip = CodeWithin(st.PrecleanBiocide, 4);
    v.cip.product.text = CipBiocideCaption(cip);
    v.caption[EnqPrecleanBiocide] = CipBiocideCaption(cip);
    v.cip.application = kCipApplication[cip];
    if (cip == 0) {
      v.cip.perClean = kBlank;
      v.cip.perYear = kBlank;
    } else {
      const double c = CipPerLitre(cip);
      // This is c kg per litre times the litres of every clean of every train: code 1 with 1000
      // litres, 4 cleans and 2 trains gives 0.6 kg a clean and 4.8 kg a year.
      const double yearKg = c * st.CleansPerYear * V * st.TrainCount;
      if (us == UnitsUS) {
        // The per-clean figure is rounded in kilograms first, then turned
        // into pounds.
        v.cip.perClean = NumberText(ParseLeadingNumber(F1(c * V)) * kPoundsPerKg) + "lb";
        v.cip.perYear = F1(yearKg * kPoundsPerKg) + "lb";
      } else {
        v.cip.perClean = F1(c * V) + "kg";
        v.cip.perYear = F1(yearKg) + "kg";
      }
    }
  } else {
    // Without a designed cleaning, all three cleaning rows read "Not Calculated" in red and are
    // hidden.
    for (CleaningRowView* row : {&v.primary, &v.secondary, &v.cip}) {
      row->product = {kNotCalculated, true};
      row->application = kBlank;
      row->perClean = kBlank;
      row->perYear = kBlank;
    }
    v.cleaningRowsVisible = false;
  }
}

}  // namespace

UsageView ComputeUsage(const ProjectState& st, const BuiltinTables& t) {
  UsageView v;
  // The inputs are built once, so every section uses the same feed flow, period and unit system;
  // each section writes only its own rows, captions, pack lists and amounts.
  const UsageInputs in{st, t, st.UnitSystem, SummaryPeriodDays(st.SummaryPeriod), FeedFlowM3h(st)};
  CoagulantUsage(in, v);
  BiocideUsage(in, v);
  AntiscalantAndPhUsage(in, v);
  DechlorUsage(in, v);
  CleaningUsage(in, v);
  return v;
}

// ---------------------------------------------------------------- enquiry

EnquiryUpdate CalcEnquiryQuantities(const EnquiryControls& c, const UsageAmounts& a,
                                    const ProjectState& st, const BuiltinTables& t) {
  EnquiryUpdate out;
  const int us = st.UnitSystem;
  const double f = WeightFactor(us);
  // The antiscalant pack row comes from the stored product setting through
  // AntiscalantProductIndex.
  const int p = AntiscalantProductIndex(st.AntiscalantProduct.num());

  struct Online {
    int row;
    int packRow;
    double daily;
  };
  // These are the online chemicals with their pack rows and daily kg; the pre-clean biocide row
  // never gets a quantity or a comment here.
  const Online online[] = {
      {EnqAntiscalant, PackRowAntiscalant(p), a.dailyAntiscalantKg},
      {EnqCoagulant, PackRowCoagulant(CodeWithin(st.CoagulantProduct, 4)), a.dailyCoagulantKg},
      {EnqBiocide, PackRowBiocide(CodeWithin(st.BiocideProduct, 3)), a.dailyBiocideKg},
      {EnqDechlor, PackRowDechlor(CodeWithin(st.DechlorProduct, 2)), a.dailyDechlorKg},
  };
  auto size = [&](int row, int packRow) {
    const int chosen = c.packChosen[static_cast<size_t>(row)];
    // A chosen list index i stands for pack type i + 1; no choice (negative) is size 0, meaning no
    // pack.
    return chosen < 0 ? 0 : PackSizeOf(t, packRow, us, chosen + 1);
  };
  auto applies = [&](const Online& o, int S) {
    // A row is worked out only when its chemical is used and has a pack size, and the
    // dechlorination row only for product 1.
    return o.daily > 0 && S > 0 && (o.row != EnqDechlor || st.DechlorProduct == 1);
  };
  // A count of packs or periods out of its range (a negative one among them)
  // orders nothing while it is typed: it counts as 0.
  std::array<double, kEnquiryRows> q{};
  for (int r = 0; r < kEnquiryRows; ++r)
    q[static_cast<size_t>(r)] = EnquiryNumber(c.quantityText[static_cast<size_t>(r)], RangeId::EnquiryQuantity, c.seps);
  // The written quantity is read back into q, so the comments below describe what the box will
  // show rather than the unrounded figure.
  auto write = [&](int row, double packs) {
    out.quantityText[static_cast<size_t>(row)] = FormatNumber(packs, "0");
    q[static_cast<size_t>(row)] = ParseLeadingNumber(*out.quantityText[static_cast<size_t>(row)]);
  };

  // The cleaner per clean of one train, kg.
  const double perClean = (st.FoulingLevel + 1) * a.cleanVolumePerTrain * 0.01;
  const int cleanerRows[2][2] = {{EnqPrimaryCleaner, PackRowCleaner(st.PrimaryCleaner)},
                                 {EnqSecondaryCleaner, PackRowCleaner(st.SecondaryCleaner)}};

  // Quantities are written only in sufficient-for mode; otherwise the typed quantities stand and
  // only the comments are worked out.
  if (c.sufficientFor) {
    const double days = EnquiryNumber(c.periodText, RangeId::EnquiryPeriodCount, c.seps) * EnquiryUnitDays(c.periodUnit);
    for (const Online& o : online) {
      const int S = size(o.row, o.packRow);
      // Adding 0.49 before rounding to a whole pack rounds nearly every part pack up: 30 days at
      // 12 kg a day in 25 kg packs is 14.4 packs, plus 0.49 is 14.89, written as 15.
      if (applies(o, S)) write(o.row, 0.49 + days * o.daily * f / S);
    }
    // Cleans in the period (none without cleans a year).
    const double cleans =
        st.CleansPerYear != 0 ? RoundHalfEven(0.49 + days / (365.0 / st.CleansPerYear)) : 0;
    for (const auto& cr : cleanerRows) {
      const int S = size(cr[0], cr[1]);
      // The cleaner packs cover one train's cleans; a row without a pack size gets no quantity.
      if (S > 0) write(cr[0], 0.49 + cleans * perClean * f / S);
    }
  }

  for (const Online& o : online) {
    const int S = size(o.row, o.packRow);
    if (applies(o, S))
      out.comment[static_cast<size_t>(o.row)] =
          FormatNumber(S * q[static_cast<size_t>(o.row)] / (f * o.daily), "0.0") + " days";
  }
  // The cleaner comments need a designed cleaning volume; a row without a pack size still gets a
  // comment, worked out with size 0.
  if (a.cleanVolumePerTrain > 0 && perClean > 0) {
    for (const auto& cr : cleanerRows) {
      const int S = size(cr[0], cr[1]);
      out.comment[static_cast<size_t>(cr[0])] =
          "Sufficient chemical for " +
          FormatNumber(S * q[static_cast<size_t>(cr[0])] / (perClean * f) - 0.49, "0") +
          " clean(s).";
    }
  }
  return out;
}

std::optional<std::string> EnquiryPeriodRefusal(const EnquiryControls& c, double periods, const UsageAmounts& a,
                                                const ProjectState& st, const BuiltinTables& t) {
  // Every quantity grows with the period, so the largest period that fits is
  // found by halving.
  auto fits = [&](double n) {
    // Each trial runs the full calculation on a copy of the controls, in sufficient-for mode with
    // the period written in default separators, so the caller's controls stay as they are.
    EnquiryControls e = c;
    e.sufficientFor = true;
    e.periodText = NumberText(n);
    e.seps = {};
    const EnquiryUpdate u = CalcEnquiryQuantities(e, a, st, t);
    for (const auto& q : u.quantityText)
      if (q && !InRange(RangeId::EnquiryQuantity, ParseLeadingNumber(*q))) return false;
    return true;
  };
  if (fits(periods)) return std::nullopt;
  // Period 0 is taken to fit, and only whole periods are tried.
  double low = 0, high = periods;  // low fits, high does not
  while (high - low > 1) {
    // For example, 100 periods that fit up to 37 try 50 (no), 25 and 37 (yes), then 43, 40 and 38
    // (no), stopping with low at 37.
    const double mid = std::floor((low + high) / 2);
    (fits(mid) ? low : high) = mid;
  }
  static const char* const kUnits[] = {"days", "weeks", "months", "years"};
  const char* unit = c.periodUnit >= 0 && c.periodUnit <= 3 ? kUnits[c.periodUnit] : "periods";
  return "A supply for " + GroupedNumber(periods, c.seps) + " " + unit + " would need more than " +
         GroupedNumber(RangeOf(RangeId::EnquiryQuantity).high, c.seps) +
         " packs of a chemical: the largest period that fits is " + GroupedNumber(low, c.seps) + " " + unit;
}

std::optional<std::string> StoreEnquiry(ProjectState& st, const EnquiryControls& c,
                                        const std::string& destination) {
  const TypedNumber period = ReadTypedNumber(c.periodText, RangeId::EnquiryPeriodCount, c.seps);
  // Nothing is written unless the period and every non-blank quantity read in range; the first
  // refusal is returned and the state stays as it was.
  if (!period.ok()) return period.refusal;
  std::array<double, kEnquiryRows> q{};
  for (int r = 0; r < kEnquiryRows; ++r) {
    const std::string& text = c.quantityText[static_cast<size_t>(r)];
    // A blank box orders nothing and is stored as 0.
    if (text.find_first_not_of(" \t") == std::string::npos) continue;  // nothing ordered
    const TypedNumber n = ReadTypedNumber(text, RangeId::EnquiryQuantity, c.seps);
    if (!n.ok()) return n.refusal;
    q[static_cast<size_t>(r)] = n.value;
  }
  st.DeliveryDestination = destination;
  for (int r = 0; r < kEnquiryRows; ++r) {
    st.EnquiryQty[r] = Value(q[static_cast<size_t>(r)]);
    const int chosen = c.packChosen[static_cast<size_t>(r)];
    // The pack type is stored 1-based, or 0 when no pack is chosen; SettleEnquiry reads it back
    // the same way.
    st.EnquiryPack[r] = Value(chosen < 0 ? 0 : chosen + 1);
  }
  // Mode 0 is sufficient-for and mode 1 is typed quantities.
  st.EnquiryMode = c.sufficientFor ? 0 : 1;
  st.EnquiryPeriodCount = static_cast<int16_t>(period.value);
  st.EnquiryPeriodUnit = static_cast<int16_t>(c.periodUnit < 0 ? 0 : c.periodUnit);
  return std::nullopt;
}

// ---------------------------------------------------------------- enquiry and design

std::string EnquiryBasis(const ProjectState& st, const BuiltinTables& t) {
  // The basis lists, in a fixed order, the unit system, each chemical's pack row, the settings the
  // cleaners use and the daily amounts. Part names must stay as written, because NamesAChemical
  // and the change checks look parts up by name.
  const UsageAmounts a = ComputeUsage(st, t).amounts;
  const int p = AntiscalantProductIndex(st.AntiscalantProduct.num());
  std::string b = "units " + std::to_string(st.UnitSystem);
  auto add = [&b](const char* what, double x) { b += std::string("; ") + what + " " + NumberText(x); };
  add("antiscalant", PackRowAntiscalant(p));
  add("coagulant", PackRowCoagulant(CodeWithin(st.CoagulantProduct, 4)));
  add("biocide", PackRowBiocide(CodeWithin(st.BiocideProduct, 3)));
  add("dechlorination", PackRowDechlor(CodeWithin(st.DechlorProduct, 2)));
  add("first cleaner", PackRowCleaner(st.PrimaryCleaner));
  add("second cleaner", PackRowCleaner(st.SecondaryCleaner));
  // The pre-clean biocide is recorded by its code rather than by a pack row.
  add("pre-clean biocide", st.PrecleanBiocide);
  add("cleans a year", st.CleansPerYear);
  add("fouling", st.FoulingLevel);
  add("antiscalant a day", a.dailyAntiscalantKg);
  add("coagulant a day", a.dailyCoagulantKg);
  add("biocide a day", a.dailyBiocideKg);
  add("dechlorination a day", a.dailyDechlorKg);
  add("cleaning solution", a.cleanVolumePerTrain);
  return b;
}

namespace {

// The parts of a basis, "name value" each, in their order.
struct BasisPart {
  std::string name, value;
};
std::vector<BasisPart> BasisParts(const std::string& basis) {
  std::vector<BasisPart> parts;
  size_t from = 0;
  while (from < basis.size()) {
    size_t end = basis.find("; ", from);
    if (end == std::string::npos) end = basis.size();
    const std::string part = basis.substr(from, end - from);
    // Splitting at the last blank lets names hold spaces, so "first cleaner 3" gives the name
    // "first cleaner" and the value "3"; a part with no blank keeps an empty value.
    const size_t blank = part.rfind(' ');
    if (blank == std::string::npos) parts.push_back({part, {}});
    else parts.push_back({part.substr(0, blank), part.substr(blank + 1)});
    // This steps past the two-character "; " separator.
    from = end + 2;
  }
  return parts;
}

bool SameFigure(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const double x = ParseLeadingNumber(a), y = ParseLeadingNumber(b);
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  // Figures count as the same within a relative 1e-9 (absolute below 1), so "0.1" and "0.10"
  // match; texts that are not finite numbers match only when identical.
  return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
}

// Whether any row of the enquiry asks for a pack.
bool AsksForPacks(const ProjectState& st) {
  for (int r = 0; r < kEnquiryRows; ++r)
    if (st.EnquiryQty[r].num() > 0) return true;
  return false;
}

// The parts that name what is ordered (product, pack row) and the unit system;
// the others are the consumption.
bool NamesAChemical(const std::string& name) {
  return name.find(" a day") == std::string::npos && name != "cleans a year" && name != "fouling" &&
         name != "cleaning solution" && name != "units";
}

}  // namespace

bool SameEnquiryBasis(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const std::vector<BasisPart> x = BasisParts(a), y = BasisParts(b);
  // Bases with different part counts never match, nor does an empty basis with a different text.
  if (x.size() != y.size() || x.empty()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i].name != y[i].name || !SameFigure(x[i].value, y[i].value)) return false;
  return true;
}

EnquiryChange EnquiryChangeSinceConfirmed(const ProjectState& st, const BuiltinTables& t) {
  const std::string now = EnquiryBasis(st, t);
  // The checks below run from broadest to narrowest, so a change of units is reported over a
  // change of chemicals, and that over a change of usage.
  if (SameEnquiryBasis(st.EnquiryConfirmedFor, now)) return EnquiryChange::None;
  const std::vector<BasisPart> was = BasisParts(st.EnquiryConfirmedFor), is = BasisParts(now);
  // A basis of another layout (or none) tells nothing of what it was for.
  bool sameLayout = was.size() == is.size();
  for (size_t i = 0; sameLayout && i < was.size(); ++i) sameLayout = was[i].name == is[i].name;
  // An empty or differently laid-out confirmed basis is reported as unconfirmed.
  if (!sameLayout) return EnquiryChange::Unconfirmed;
  auto differs = [&](auto&& which) {
    for (size_t i = 0; i < was.size(); ++i)
      if (which(was[i].name) && !SameFigure(was[i].value, is[i].value)) return true;
    return false;
  };
  if (differs([](const std::string& n) { return n == "units"; })) return EnquiryChange::Units;
  if (differs(NamesAChemical)) return EnquiryChange::Chemicals;
  // Without a finished projection, an enquiry confirmed with antiscalant in use is reported as
  // waiting for the projection rather than as a usage change.
  if (st.ProjectionDone != 1)
    for (const BasisPart& p : was)
      if (p.name == "antiscalant a day" && ParseLeadingNumber(p.value) > 0) return EnquiryChange::AwaitsProjection;
  return EnquiryChange::Usage;
}

void TakeEnquiryAsRead(ProjectState& st, const BuiltinTables& t) {
  // What the file says stands as written (a save after the read writes the
  // same bytes); a file that says nothing of an enquiry that asks for packs
  // gets the design's basis.
  if (!st.EnquiryConfirmedFor.empty() || st.ProjectionDone != 1) return;
  if (AsksForPacks(st)) st.EnquiryConfirmedFor = EnquiryBasis(st, t);
}

EnquiryFit SettleEnquiry(ProjectState& st, const BuiltinTables& t) {
  if (!AsksForPacks(st)) return EnquiryFit::NothingAsked;
  // In typed-quantity mode nothing is recomputed: the enquiry is current only while the design's
  // basis matches the confirmed one.
  if (st.EnquiryMode != 0)
    return SameEnquiryBasis(st.EnquiryConfirmedFor, EnquiryBasis(st, t)) ? EnquiryFit::Current
                                                                        : EnquiryFit::NeedsConfirming;

  // The enquiry as the summary would work it out with the stored period and
  // packs.
  EnquiryControls c;
  c.sufficientFor = true;
  // A negative stored period counts as 0, and a unit outside 0..3 counts as months (2).
  c.periodText = std::to_string(std::max<int>(st.EnquiryPeriodCount, 0));
  c.periodUnit = st.EnquiryPeriodUnit >= 0 && st.EnquiryPeriodUnit <= 3 ? st.EnquiryPeriodUnit : 2;
  for (int r = 0; r < kEnquiryRows; ++r) {
    const double pack = st.EnquiryPack[r].num();
    // Stored pack types 1..5 become list indices 0..4; anything else means no pack.
    c.packChosen[static_cast<size_t>(r)] = pack >= 1 && pack <= 5 ? static_cast<int>(pack) - 1 : -1;
  }
  const EnquiryUpdate u = CalcEnquiryQuantities(c, ComputeUsage(st, t).amounts, st, t);
  // A row the period does not work out (the pre-clean biocide's, a row
  // without a pack) keeps the quantity typed for it, as the summary does:
  // it is the design's only while the design needs the same chemicals.
  const bool sameChemicals = SameEnquiryBasis(st.EnquiryConfirmedFor, EnquiryBasis(st, t));
  std::array<double, kEnquiryRows> q{};
  for (int r = 0; r < kEnquiryRows; ++r) {
    const auto& text = u.quantityText[static_cast<size_t>(r)];
    if (!text) {
      q[static_cast<size_t>(r)] = st.EnquiryQty[r].num();
      if (q[static_cast<size_t>(r)] > 0 && !sameChemicals) return EnquiryFit::NeedsConfirming;
      continue;
    }
    q[static_cast<size_t>(r)] = ParseLeadingNumber(*text);
    // A recomputed quantity out of range leaves the stored enquiry as it was and asks for
    // confirming.
    if (!InRange(RangeId::EnquiryQuantity, q[static_cast<size_t>(r)])) return EnquiryFit::NeedsConfirming;
  }
  // Quantities are written back only after every row has passed, so a NeedsConfirming return never
  // changes EnquiryQty.
  for (int r = 0; r < kEnquiryRows; ++r)
    if (u.quantityText[static_cast<size_t>(r)]) st.EnquiryQty[r] = Value(q[static_cast<size_t>(r)]);
  return EnquiryFit::Current;
}

}  // namespace scl
