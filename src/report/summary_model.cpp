/*
 * Works out the texts of the report's summary page, its consumption table and the quotation letter
 * from a ProjectState and the BuiltinTables. PlantOf derives the feed flow, flow conversion and
 * weight unit once. Each chemical's block and the table take their quantities from that Plant in
 * kg and convert to the display unit only when formatting. A block appends the packs a quantity
 * may come in, through PackOptionsText, only while that chemical's enquiry row asks for nothing.
 * The letter instead lists the rows that do ask, through RequestedPackSize.
 */
#include "report/summary_model.h"

#include <algorithm>
#include <cmath>

#include "cleaning/cleaning.h"
#include "core/enums.h"
#include "core/numtext.h"
#include "core/profile.h"
#include "core/ranges.h"
#include "dosing/biocide_model.h"
#include "dosing/dechlor_model.h"
#include "dosing/dosing_sets.h"
#include "dosing/usage.h"
#include "projection/projection.h"
#include "report/report_model.h"

namespace scl::report {

namespace {

// The pack row of the product an enquiry row asks for.
int EnquiryPackRow(const ProjectState& st, int row) {
  // Any other row maps to -1, which RequestedPackSize passes on to PackSizeOf unchanged.
  switch (row) {
    // The antiscalant is stored as a number and mapped through AntiscalantProductIndex first; the
    // other products are used as their stored codes.
    case EnqAntiscalant: return PackRowAntiscalant(AntiscalantProductIndex(st.AntiscalantProduct.num()));
    case EnqCoagulant: return PackRowCoagulant(st.CoagulantProduct);
    case EnqBiocide: return PackRowBiocide(st.BiocideProduct);
    case EnqPrimaryCleaner: return PackRowCleaner(st.PrimaryCleaner);
    case EnqSecondaryCleaner: return PackRowCleaner(st.SecondaryCleaner);
    case EnqDechlor: return PackRowDechlor(st.DechlorProduct);
    default: return -1;
  }
}

// The size of the packs an enquiry row asks for, when it asks for any: a
// quantity above 0 (a negative one, stored by older versions, orders
// nothing) of a pack the product has. A pack type the product lacks (the
// product changed after the enquiry) asks for nothing until the enquiry
// window has been confirmed again.
std::optional<int> RequestedPackSize(const ProjectState& st, const BuiltinTables& t, int row) {
  // Written as a negated test so that a NaN quantity also counts as no request.
  if (!(st.EnquiryQty[row].num() > 0)) return std::nullopt;
  // A pack code that TableCode rejects for the range 0 to 5 becomes -1.
  const int pack = TableCode(st.EnquiryPack[row].num(), 0, 5).value_or(-1);  // a PackTypeIndex
  const int size = PackSizeOf(t, EnquiryPackRow(st, row), st.UnitSystem, pack);
  // A size of 0 or less means the product's row has no pack of that type.
  if (size <= 0) return std::nullopt;
  return size;
}

// An enquiry row that asks for nothing: its quantity is 0 or empty.
// A negative quantity (stored by older versions) orders nothing: it is not a
// request either.
bool Unrequested(const ProjectState& st, int row) { return !(st.EnquiryQty[row].num() > 0); }

// The quantities every paragraph shares.
struct Plant {
  double feedFlow = 0;    // in the plant's flow unit
  double flowFactor = 0;  // to m3/h
  double f = 1;           // weight factor
  std::string u;          // "lb" or "kg"
  // A mass flow of `dose` mg/l over a year, kg.
  double yearlyKg(double dose) const { return feedFlow * dose * 8760 * flowFactor / 1000; }
  // Like yearlyKg but over 24 hours: mg/l times m3/h gives g/h, so 100 m3/h at 2 mg/l is 100 × 2 ×
  // 24 / 1000 = 4.8 kg a day.
  double dailyKg(double dose) const { return feedFlow * dose * 24 * flowFactor / 1000; }
};

// Feed flow is the permeate flow divided by the recovery fraction, so 75 at 75 % recovery gives
// 100. A recovery of 0 or less leaves the feed at 0, and every quantity built on it is then 0
// rather than a division by zero.
Plant PlantOf(const ProjectState& st) {
  Plant p;
  const double recovery = st.Recovery.num();
  p.feedFlow = recovery > 0 ? st.PermeateFlow.num() / (recovery / 100) : 0;
  // The factor converts one unit of the plant's flow unit, so feedFlow × flowFactor is the feed in
  // m3/h.
  p.flowFactor = FlowToM3PerHour(1, st.FlowUnit);
  p.f = WeightFactor(st.UnitSystem);
  p.u = WeightUnit(st.UnitSystem);
  return p;
}

// A code outside 0 to 15 gives an empty name instead of indexing past the table.
std::string CleanerName(const BuiltinTables& t, int code) {
  return code >= 0 && code <= 15 ? t.CleanerNames[code] : std::string();
}

// Works as CleanerName does, for antiscalant codes 0 to 10.
std::string AntiscalantNameOf(const BuiltinTables& t, int code) {
  return code >= 0 && code <= 10 ? t.AntiscalantName[code] : std::string();
}

std::string AntiscalantBlock(const ProjectState& st, const BuiltinTables& t, const Plant& pl) {
  const AntiscalantFeed feed = AntiscalantFeedDose(st);
  // Without a valid feed dose there is no quantity, so the block is this one sentence.
  if (!feed.valid) return "The antiscalant calculation has not been completed for this project.";
  const double dose = feed.dose;
  // A is in kg. Only the printed figure is scaled by pl.f, because PackOptionsText takes kg and
  // converts by itself.
  const double A = pl.yearlyKg(dose);
  std::string s = t.AntiscalantName[feed.product] + " is the selected product at a dose of " +
                  FormatNumber(dose, "0.00") +
                  "mg/l. Assuming the plant operates continuously, then this will require " +
                  FormatNumber(A * pl.f, "0") + pl.u + " of antiscalant per year. ";
  // Packs are suggested only when the antiscalant's enquiry row asks for nothing; otherwise the
  // text ends after the yearly quantity's trailing space.
  if (Unrequested(st, EnqAntiscalant))
    s += "This may be supplied in " +
         PackOptionsText(PackRowAntiscalant(feed.product), A, PackListStyle::BySize, st, t);
  return s;
}

std::string CleaningBlock(const ProjectState& st, const BuiltinTables& t, const Plant& pl) {
  if (!st.CleaningDesigned)
    return "The chemical cleaning calculation has not been completed for this project.";
  const double V = CleaningLitresPerTrain(st);
  // Solution litres per train times a strength of (FoulingLevel + 1) percent, for every train. For
  // example, 500 l, FoulingLevel 1 and 2 trains give 500 × 2 × 0.01 × 2 = 20 kg per clean of each
  // cleaner.
  const double Qc = V * (st.FoulingLevel + 1) * 0.01 * st.TrainCount;
  // Both cleaners get the same yearly quantity, so 20 kg per clean at 4 cleans a year is 80 kg.
  const double Qy = Qc * st.CleansPerYear;
  const std::string P = CleanerName(t, st.PrimaryCleaner);
  const std::string S = CleanerName(t, st.SecondaryCleaner);
  std::string s;
  // A PrecleanBiocide of 0 or less adds no preclean sentence.
  if (st.PrecleanBiocide > 0)
    s += "The system will be precleaned with a biocide, using " +
         std::string(CipBiocideCaption(st.PrecleanBiocide)) + ". ";
  s += P + " and " + S + " have been selected as cleaners for this system. ";
  const std::string perClean = FormatNumber(Qc * pl.f, "0.0") + pl.u;
  s += "To clean the entire system, " + perClean + " of " + P + " and " + perClean + " of " + S +
       " is required. ";
  s += "Assuming the system is cleaned " + std::to_string(st.CleansPerYear) +
       " times per year, there is an annual requirement of " + FormatNumber(Qy * pl.f, "0.0") +
       pl.u + " of each cleaner. ";

  // The two cleaners share one pack list only when their pack sizes agree for every type from 1 to
  // 5. Any difference gives each cleaner its own list, each gated by its own enquiry row.
  const int rowP = PackRowCleaner(st.PrimaryCleaner), rowS = PackRowCleaner(st.SecondaryCleaner);
  bool same = true;
  for (int type = 1; type <= 5; ++type)
    same = same && PackSizeOf(t, rowP, st.UnitSystem, type) == PackSizeOf(t, rowS, st.UnitSystem, type);
  if (!same) {
    if (Unrequested(st, EnqPrimaryCleaner))
      s += "The " + P + " may be supplied in " +
           PackOptionsText(rowP, Qy, PackListStyle::ByOrder, st, t) + " ";
    if (Unrequested(st, EnqSecondaryCleaner))
      s += "The " + S + " may be supplied in " +
           PackOptionsText(rowS, Qy, PackListStyle::ByOrder, st, t) + " ";
  } else if (st.EnquiryPack[EnqPrimaryCleaner].num() == 0 ||
             st.EnquiryPack[EnqSecondaryCleaner].num() == 0) {
    s += "This may be supplied in " + PackOptionsText(rowP, Qy, PackListStyle::ByOrder, st, t) + " ";
  }
  return s;
}

std::string BiocideBlock(const ProjectState& st, const BuiltinTables& t, const Plant& pl) {
  const int bio = st.BiocideProduct;
  // A BiocideProduct of 0 means none is selected.
  if (bio == 0)
    return "No biocide has been selected for this system. It is always recommended that a "
           "biocide injection point be included to allow for the retrofit of a biocide system "
           "at a later date.";
  // A programme without dosing minutes or an interval doses nothing: no
  // sentence about a schedule, a yearly quantity or packs is built on it.
  if (!BiocideDoses(st))
    return std::string(BiocideCaption(bio)) +
           " has been selected for intermittent dosing, but no dosing time and interval have "
           "been set.";
  std::string s = std::string(BiocideCaption(bio)) + " has been selected at a dose of " +
                  std::to_string(st.BiocideDose) + "mg/l";
  // A falsy intermittent flag means continuous dosing, so no minutes or interval are printed.
  if (!st.BiocideIntermittent.truthy()) {
    s += " continuously.";
  } else {
    // The interval and its unit text are joined with nothing between them.
    s += " for " + std::to_string(st.BiocideMinutes) + " minutes every " +
         PlainText(st.BiocideInterval) + BiocideIntervalUnitText(st.BiocideIntervalUnit) + ".";
  }
  // The same unrounded daily average as the usage summary and the table.
  const double Y = BiocideDailyKg(st, pl.feedFlow * pl.flowFactor) * 365;
  s += " ";
  s += "Assuming the plant operates continuously, then this will require " +
       FormatNumber(Y * pl.f, "0.0") + pl.u + " of biocide each year. ";
  if (Unrequested(st, EnqBiocide))
    s += "This may be supplied in " +
         PackOptionsText(PackRowBiocide(bio), Y, PackListStyle::BySize, st, t);
  return s;
}

std::string CoagulantBlock(const ProjectState& st, const BuiltinTables& t, const Plant& pl) {
  // A CoagulantProduct of 0 means none is selected, and no quantity is worked out.
  const int coag = st.CoagulantProduct;
  if (coag == 0)
    return "No coagulant has been selected for this system. It is always recommended that a "
           "coagulant injection point be included to allow for the retrofit of a coagulant "
           "system at a later date.";
  // CoagulantDose[2] is the dose printed as the average. The yearly mass is raised by the filter
  // loss, so a 10 % loss multiplies it by 1.1.
  const double C = pl.yearlyKg(st.CoagulantDose[2]) * (1 + st.FilterLossPct / 100.0);
  std::string s = std::string(CoagulantCaption(coag)) + " is the selected product at an average dose of " +
                  NumberText(st.CoagulantDose[2]) +
                  "mg/l. Assuming the plant operates continuously, then this will require " +
                  FormatNumber(C * pl.f, "0.0") + pl.u + " of product per year. ";
  if (Unrequested(st, EnqCoagulant))
    s += "This may be supplied in " +
         PackOptionsText(PackRowCoagulant(coag), C, PackListStyle::BySize, st, t);
  return s;
}

std::string DechlorBlock(const ProjectState& st, const BuiltinTables& t, const Plant& pl) {
  const int product = st.DechlorProduct;
  if (product == 0) return "No dechlorination has been selected for this system.";
  // K scales the chlorine dose to the product's mass, and it enters both the printed dose and the
  // yearly mass.
  const double K = DechlorProductFactor(product);
  const double dose = st.FreeChlorine * st.DechlorRatio * K;
  // This is the printed dose, FreeChlorine × DechlorRatio × K, taken over a year. For example, 1
  // mg/l of chlorine at ratio 3 with K of 1 is 3 mg/l.
  double D = pl.yearlyKg(st.DechlorRatio * st.FreeChlorine) * K;
  // Only at DechlorPoint 0 does the filter loss raise the quantity.
  if (st.DechlorPoint == 0) D *= 1 + st.FilterLossPct / 100.0;
  // Products 1 and 2 are named; any other code leaves "mg/l of" followed straight by the line end
  // CR.
  std::string s = "The raw water will be dechlorinated using " + FormatNumber(dose, "0.0") +
                  "mg/l of" +
                  (product == 1   ? " Vodovizav 30."
                   : product == 2 ? " sodium bisulphite, supplied as sodium metabisulphite."
                                  : "") +
                  CR;
  // In the unit of the consumption table on the same page.
  s += "Assuming the plant operates continuously, then this will require " +
       FormatNumber(D * pl.f, "0.0") + pl.u + " each year. ";
  if (Unrequested(st, EnqDechlor))
    s += "This may be supplied in " +
         PackOptionsText(PackRowDechlor(product), D, PackListStyle::ByOrder, st, t);
  return s;
}

}  // namespace

// Converts the kg quantity to the display unit and lists, for each pack type present in the row,
// how many packs of that size hold it.
std::string PackOptionsText(int packRow, double yearlyKg, PackListStyle style,
                            const ProjectState& st, const BuiltinTables& t) {
  const int us = st.UnitSystem;
  // Pack sizes are in the unit system's weight unit, so US quantities are turned into pounds
  // before dividing.
  const double Q = us == UnitsUS ? yearlyKg * kPoundsPerKg : yearlyKg;
  const std::string u = WeightUnit(us);
  std::string out;
  bool printed = false;
  // Only types 4 down to 1 are listed; type 5 never is.
  for (int type = 4; type >= 1; --type) {
    const int s = PackSizeOf(t, packRow, us, type);
    if (s <= 0) continue;
    // The name follows the size: 1000 or more gives totes (US) or IBCs, 120 to 999 drums, 55 to
    // 119 carboys, and below 55 pails.
    std::string name = us == UnitsUS ? " totes" : " IBCs";
    if (s < 1000) name = " drums";
    if (s < 120) name = " carboys";
    if (s < 55) name = " pails";
    const std::string item =
        FormatNumber(Q / s + 0.49999, "0") + " x " + std::to_string(s) + u + name;
    // BySize puts ", " before every later pack under 1000 and "or " before a later pail. So a drum
    // after an IBC reads ", 16 x 230kg drums", and a pail after that reads ", or ...".
    if (style == PackListStyle::BySize) {
      if (printed) {
        if (s < 1000) out += ", ";
        if (s < 55) out += "or ";
      }
      out += item;
    } else {
      if (printed && s < 55) out += "or ";
      out += item;
      if (s > 55) out += ", ";
    }
    printed = true;
  }
  // With no pack at all the result is only ".".
  return out + ".";
}

std::vector<SummaryBlock> SummaryBlocks(const ProjectState& st, const BuiltinTables& t) {
  // One Plant is shared by all five blocks.
  const Plant pl = PlantOf(st);
  return {
      {"Antiscalant", AntiscalantBlock(st, t, pl)},
      {"Chemical Cleaning", CleaningBlock(st, t, pl)},
      {"Biocide", BiocideBlock(st, t, pl)},
      {"Coagulant", CoagulantBlock(st, t, pl)},
      {"Dechlorination", DechlorBlock(st, t, pl)},
  };
}

std::optional<std::vector<std::string>> ConsumptionTableRows(const ProjectState& st,
                                                             const BuiltinTables& t) {
  double asked = 0;
  // Only rows 0 to 4 count, and each negative quantity counts as 0.
  for (int r = 0; r <= 4; ++r) asked += std::max(0.0, st.EnquiryQty[r].num());
  // Without a positive total there is no table.
  if (!(asked > 0)) return std::nullopt;

  const Plant pl = PlantOf(st);
  // P is the number of days in the chosen period, used for the second column.
  const int P = SummaryPeriodDays(st.SummaryPeriod);
  static constexpr const char* kPeriodWords[] = {"", "day", "week", "month", "quarter"};
  // A period outside 1 to 4 leaves the header reading " per " with no word.
  const char* word = st.SummaryPeriod >= 1 && st.SummaryPeriod <= 4 ? kPeriodWords[st.SummaryPeriod] : "";

  std::vector<std::string> rows;
  auto row = [&](const std::string& c1, const std::string& c2, const std::string& c3,
                 const std::string& c4) {
    // Each row is the format prefix, then the four cells each followed by "|", then " ;".
    rows.push_back(std::string(kConsumptionTableFormat) + c1 + "|" + c2 + "|" + c3 + "|" + c4 +
                   "| ;");
  };
  auto daily = [&](const std::string& c1, const std::string& c2, double d) {
    // d is kg a day. Both columns are scaled by pl.f, one over P days and one over 365.
    row(c1, c2, FormatNumber(d * pl.f * P, "0.0"), FormatNumber(d * pl.f * 365, "0.0"));
  };
  row("Chemical", "Product ", pl.u + " per " + word, pl.u + " per year");

  // The antiscalant row appears only with a valid feed dose, as in its block.
  if (const AntiscalantFeed feed = AntiscalantFeedDose(st); feed.valid)
    daily("Antiscalant", t.AntiscalantName[feed.product], pl.dailyKg(feed.dose));
  if (st.CoagulantProduct > 0)
    daily("Coagulant", CoagulantCaption(st.CoagulantProduct),
          pl.dailyKg(st.CoagulantDose[2]) * (1 + st.FilterLossPct / 100.0));
  if (st.BiocideProduct > 0)
    daily("Biocide", BiocideCaption(st.BiocideProduct),
          BiocideDailyKg(st, pl.feedFlow * pl.flowFactor));
  if (st.CleaningDesigned) {
    // k is one train's clean, the same as Qc in CleaningBlock before it is multiplied by the
    // trains.
    const double k = CleaningLitresPerTrain(st) * (st.FoulingLevel + 1) * 0.01;
    // The primary and secondary rows carry the same figures. The year column, × trains × cleans
    // per year, equals the block's annual requirement.
    for (int code : {static_cast<int>(st.PrimaryCleaner), static_cast<int>(st.SecondaryCleaner)})
      row("Cleaner", CleanerName(t, code), FormatNumber(k * pl.f, "0.0") + " per train clean",
          FormatNumber(k * pl.f * st.TrainCount * st.CleansPerYear, "0.0"));
  }
  if (st.DechlorProduct > 0) {
    const double K = DechlorProductFactor(st.DechlorProduct);
    // Same as DechlorBlock, but per day.
    double d = pl.dailyKg(st.DechlorRatio * st.FreeChlorine) * K;
    if (st.DechlorPoint == 0) d *= 1 + st.FilterLossPct / 100.0;
    static constexpr const char* kNames[] = {"", "Vodovizav 30", "Sodium Bisulphite"};
    // Codes above 2 give an empty product name.
    daily("Dechlorination", st.DechlorProduct <= 2 ? kNames[st.DechlorProduct] : "", d);
  }
  return rows;
}

// ---------------------------------------------------------------- quotation letter

LetterContact LetterContactFromProfile(const std::optional<std::string>& profileBytes) {
  LetterContact c;
  // Without profile bytes the telephone and fax stay empty.
  if (!profileBytes) return c;
  const ProfileRead read = ReadProfile(*profileBytes);
  // The telephone needs at least 6 fields read and the fax at least 7, so a short file leaves them
  // empty.
  if (read.fieldsRead >= 6) c.telephone = read.profile.telephone;
  if (read.fieldsRead >= 7) c.fax = read.profile.fax;
  return c;
}

QuotationLetter QuotationLetterText(const ProjectState& st, const BuiltinTables& t,
                                    const LetterContact& contact) {
  QuotationLetter l;
  l.title = "Quotation Request";
  std::string& s = l.body;
  // The body opens with a line end, then the sender lines, each closed by CR.
  s += CR;
  s += "From " + st.UserName + CR;
  s += "email " + st.UserEmail + CR;
  s += "Company " + st.UserCompany + CR;
  s += "Tel " + contact.telephone + CR;
  s += "Fax " + contact.fax + CR;
  s += "Attn Sales Department";
  s += CR;
  s += CR;
  s += "Could you please give your best price and delivery for the following items:";
  s += CR;
  s += CR;

  static constexpr const char* kDechlorNames[] = {"Not Selected", "Vodovizav 30",
                                                  "Sodium Metabisulfite"};
  struct Row {
    int row;
    std::string name;
  };
  // Mapped as in EnquiryPackRow, so the printed name matches the pack row the request is sized
  // from.
  const int as = AntiscalantProductIndex(st.AntiscalantProduct.num());
  const int dechlor = st.DechlorProduct;
  // The rows are in enquiry order, each with the product name printed on its line.
  const Row rows[] = {
      {EnqAntiscalant, AntiscalantNameOf(t, as)},
      {EnqCoagulant, CoagulantCaption(st.CoagulantProduct)},
      {EnqBiocide, BiocideCaption(st.BiocideProduct)},
      {EnqPrimaryCleaner, CleanerName(t, st.PrimaryCleaner)},
      {EnqSecondaryCleaner, CleanerName(t, st.SecondaryCleaner)},
      {EnqDechlor, dechlor >= 0 && dechlor <= 2 ? kDechlorNames[dechlor] : ""},
  };
  const char* unit = st.UnitSystem == UnitsUS ? " lb" : " kg";
  // A request for a pack the product does not have is left out.
  for (const Row& r : rows) {
    const std::optional<int> size = RequestedPackSize(st, t, r.row);
    if (!size) continue;
    // The requested quantity comes through NumberText, and the unit text starts with a space,
    // giving for example "4 x 1100 kg packs of".
    s += NumberText(st.EnquiryQty[r.row].num()) + " x " + std::to_string(*size) + unit + " packs of " +
         r.name + CR;
  }

  static constexpr const char* kTerms[] = {"ex-works ", "C&F ", "CIF ", "FOB Port ", "Delivered "};
  s += "Please provide your quote ";
  // A terms code outside 0 to 4 adds no terms word.
  if (st.DeliveryTerms >= 0 && st.DeliveryTerms <= 4) s += kTerms[st.DeliveryTerms];
  // Every code above 0, that is all but ex-works, is followed by the destination.
  if (st.DeliveryTerms > 0) s += st.DeliveryDestination;

  // Only enquiry mode 0 adds the sentence on how long the chemicals last.
  if (st.EnquiryMode == 0) {
    static constexpr const char* kUnits[] = {" days.", " weeks.", " months.", " years."};
    s += CR;
    s += CR;
    // A negative count from an older file orders nothing: it reads 0.
    s += "This is sufficient chemical for " + std::to_string(std::max<int>(st.EnquiryPeriodCount, 0));
    // A unit code outside 0 to 3 leaves the count with no unit and no full stop.
    if (st.EnquiryPeriodUnit >= 0 && st.EnquiryPeriodUnit <= 3) s += kUnits[st.EnquiryPeriodUnit];
    s += CR;
  }
  return l;
}

}  // namespace scl::report
