#include "entry/feed_water.h"

#include <algorithm>
#include <cmath>

#include "core/chemistry.h"
#include "core/numtext.h"
#include "core/project_file.h"
#include "core/ranges.h"

namespace scl {

namespace {

constexpr int kLastIon = 15;  // rows 0..15 of an analysis are entered

bool IsCation(int i) { return i >= Ca && i <= Al; }
bool IsAnion(int i) { return (i >= Cl && i <= F) || i == PO4; }

double Weight(int ion) { return Tables().IonWeight[ion]; }
double Charge(int ion) { return Tables().IonCharge[ion]; }

double RawTdsOf(const ProjectState& s) {
  double sum = 0;
  for (int i = 0; i <= kLastIon; ++i) sum += s.RawAnalysis[i].num();
  return sum;
}

// Mol/l of ion i at c mg/l.
double Molar(int ion, double c) {
  const double mw = Weight(ion);
  return mw > 0 ? c / (1000.0 * mw) : 0.0;
}

// Ionic strength of the raw analysis in mol per kg of water. The molality
// factor has no meaning once the dissolved solids reach a million mg/l; such
// an analysis (which the entry rules refuse, but a file may hold) and a
// negative sum are taken as 0 so that the constants stay defined.
double RawIonicStrength(const ProjectState& s, double rawTds) {
  double ionic = 0;
  if (rawTds < kMaxDissolvedSolids) {
    double sum = 0;
    for (int i = 0; i <= kLastIon; ++i) sum += Charge(i) * Charge(i) * Molar(i, s.RawAnalysis[i].num());
    ionic = 0.5 * sum * 1000000.0 / (1000000.0 - rawTds);
  }
  return std::isfinite(ionic) && ionic >= 0 ? ionic : 0.0;
}

std::string Ppm(double v, std::string_view pattern) { return FormatNumber(v, pattern) + "ppm"; }

CarbonateColumn Column(double co2, double co3, double h, double oh, bool feedFormats) {
  CarbonateColumn c;
  c.co2 = 62000.0 * co2;
  c.co3 = 60000.0 * co3;
  c.h = 1000.0 * h;
  c.oh = 17000.0 * oh;
  c.co2Text = Ppm(c.co2, feedFormats ? "0.00" : "0.0000");
  c.co3Text = Ppm(c.co3, "0.0000");
  c.hText = Ppm(c.h, "0.0000");
  c.ohText = Ppm(c.oh, "0.0000");
  return c;
}

// Saturation of a salt, 0 when one of its ions is absent or the solubility
// product is not positive.
double Saturation(double product, double ksp) { return ksp > 0 ? product / ksp : 0.0; }

}  // namespace

// ---------------------------------------------------------------- units

double IonMglToCaCO3(int ion, double mgl) {
  const double mw = Weight(ion);
  return mw > 0 ? 50.0 * Charge(ion) * mgl / mw : 0.0;
}

double IonMglToMeq(int ion, double mgl) {
  const double mw = Weight(ion);
  return mw > 0 ? Charge(ion) * mgl / mw : 0.0;
}

double IonCaCO3ToMgl(int ion, double asCaCO3) {
  const double z = Charge(ion);
  return z != 0 ? asCaCO3 / 50.0 * Weight(ion) / z : 0.0;
}

double IonMeqToMgl(int ion, double meq) {
  const double z = Charge(ion);
  return z != 0 ? meq * Weight(ion) / z : 0.0;
}

IonRowTexts FormatIonRow(int ion, double mgl, bool entered) {
  const bool trace = entered && (ion == Mn || ion == Ba || ion == Sr);
  return {FormatNumber(mgl, trace ? "0.000" : "0.00"),
          FormatNumber(IonMglToCaCO3(ion, mgl), trace ? "0.000" : "0.00"),
          FormatNumber(IonMglToMeq(ion, mgl), trace ? "0.0000" : "0.000")};
}

// ---------------------------------------------------------------- balance

BalanceAnion BalanceAnionFromText(std::string_view text) {
  if (text == "Chloride") return BalanceAnion::Chloride;
  if (text == "Sulphate") return BalanceAnion::Sulphate;
  return BalanceAnion::None;
}

BalanceCation BalanceCationFromText(std::string_view text) {
  if (text == "Sodium") return BalanceCation::Sodium;
  if (text == "Calcium") return BalanceCation::Calcium;
  return BalanceCation::None;
}

BalanceResult BalanceIons(ProjectState& s, double totalCations, double totalAnions,
                          BalanceAnion anion, BalanceCation cation) {
  BalanceResult b;
  const double d = totalCations - totalAnions;
  b.difference = d;

  // The fixed divisors are the mg/l as CaCO3 of 1 mg/l of each balancing ion.
  if (d > 0) {
    if (anion == BalanceAnion::Chloride) b.anionAmount = d / 1.41;
    else if (anion == BalanceAnion::Sulphate) b.anionAmount = d / 1.04;
  } else if (d < 0) {
    if (cation == BalanceCation::Sodium) b.cationAmount = -d / 2.13;
    else if (cation == BalanceCation::Calcium) b.cationAmount = -d / 2.49;
  }

  for (int i = 0; i <= kLastIon; ++i) s.FeedAnalysis[i] = s.RawAnalysis[i].num();

  if (d > 0 && anion != BalanceAnion::None) {
    b.addedTo = anion == BalanceAnion::Chloride ? Cl : SO4;
    b.added = b.anionAmount;
  } else if (d < 0 && cation != BalanceCation::None) {
    b.addedTo = cation == BalanceCation::Sodium ? Na : Ca;
    b.added = b.cationAmount;
  }
  if (b.addedTo >= 0) s.FeedAnalysis[b.addedTo] = s.FeedAnalysis[b.addedTo].num() + b.added;

  b.anionSide = d >= 0;
  b.anionAmountText = FormatNumber(b.anionAmount, "0.0");
  b.cationAmountText = FormatNumber(b.cationAmount, "0.0");

  if (totalCations <= 0 || totalAnions <= 0) {
    b.frame = FrameVisibility::Keep;
  } else {
    const double r = totalCations / totalAnions;
    b.frame = (r > 0.98 && r < 1.02) ? FrameVisibility::Hide : FrameVisibility::Show;
  }
  return b;
}

// ---------------------------------------------------------------- the calculation

FeedWaterResult RecalcRawWater(ProjectState& s, BalanceAnion anion, BalanceCation cation) {
  FeedWaterResult r;
  const auto& raw = s.RawAnalysis;

  // 1. Dissolved solids.
  r.rawTds = RawTdsOf(s);
  s.RawTDS = r.rawTds;
  s.DosedTDS = r.rawTds;

  // 2. Totals.
  for (int i = 0; i <= kLastIon; ++i) {
    const double c = raw[i].num();
    if (IsCation(i)) {
      r.cationsCaCO3 += IonMglToCaCO3(i, c);
      r.cationsMeq += IonMglToMeq(i, c);
    } else if (IsAnion(i)) {
      r.anionsCaCO3 += IonMglToCaCO3(i, c);
      r.anionsMeq += IonMglToMeq(i, c);
    }
  }

  // 3. Ionic strength in mol per kg of water.
  const double ionic = RawIonicStrength(s, r.rawTds);
  r.ionicStrength = ionic;
  s.IonicStrength[0] = ionic;

  // 4. Balance.
  r.balance = BalanceIons(s, r.cationsCaCO3, r.anionsCaCO3, anion, cation);

  // 5. The dosed analysis starts as the balanced feed.
  for (int i = 0; i <= kLastIon; ++i) s.DosedAnalysis[i] = s.FeedAnalysis[i].num();

  // 6. Constants.
  const double t = s.TemperatureC.num();
  const double tk = t + 273.0;
  const double k1 = CalcK1Cond(Ionic{ionic}, Celsius{t});
  const double k2 = CalcK2Cond(Ionic{ionic}, Celsius{t});
  const double kw = CalcKw(Celsius{t});
  // A temperature at or below absolute zero, or a pH so far out that its
  // hydrogen ion is no number (values only a damaged file can hold), leaves the
  // carbonate system at 0 rather than filling the analyses with nonsense.
  auto usable = [](double x) { return std::isfinite(x) && x > 0; };
  const bool constants = tk > 0 && usable(k1) && usable(k2) && usable(kw);

  // 7. Carbonate system at the feed pH.
  const double feedPh = s.FeedPh.num();
  const double h = std::pow(10.0, -feedPh);
  const bool feedDefined = constants && usable(h);
  double ct = 0, taFeed = 0;
  if (feedDefined) {
    const double oh = kw / h;
    const double hco3 = s.DosedAnalysis[HCO3].num() / 61000.0;
    const double alk = hco3 * (1.0 + 2.0 * k2 / h);
    const double co2 = h * hco3 / k1;
    const double co3 = k2 * hco3 / h;
    ct = hco3 + co2 + co3;
    taFeed = alk + oh - h;
    r.feed = Column(co2, co3, h, oh, true);
  } else {
    r.feed = Column(0, 0, 0, 0, true);
  }
  for (Analysis* a : {&s.RawAnalysis, &s.FeedAnalysis, &s.DosedAnalysis}) {
    (*a)[CO2] = r.feed.co2;
    (*a)[CO3] = r.feed.co3;
  }

  // 8. pH correction in a closed system: the total carbonate stays. A dosed
  // pH left on the wrong side of a changed feed pH is brought back into the
  // mode's range first: an acid never raises the pH, a caustic never lowers it.
  const int correction = static_cast<int>(s.PhCorrection.num());
  if (correction == 1 || correction == 2)
    s.DosedPh = DosedPhInRange(correction, feedPh, s.DosedPh.num());
  const double hd = std::pow(10.0, -s.DosedPh.num());
  if (correction > 0 && feedDefined && usable(hd)) {
    const double ohd = kw / hd;
    const double hco3d = ct / (1.0 + hd / k1 + k2 / hd);
    const double co3d = ct / (1.0 + hd / k2 + hd * hd / (k1 * k2));
    const double co2d = ct / (1.0 + k1 / hd + k1 * k2 / (hd * hd));
    const double taDosed = hco3d * (1.0 + 2.0 * k2 / hd) + ohd - hd;
    r.dosedComputed = true;
    r.dosed = Column(co2d, co3d, hd, ohd, false);
    s.DosedAnalysis[CO2] = r.dosed.co2;
    s.DosedAnalysis[CO3] = r.dosed.co3;
    s.DosedAnalysis[HCO3] = 61000.0 * hco3d;

    const int acid = static_cast<int>(s.AcidType.num());
    const char* chemical = nullptr;
    // The alkalinity the chemical removes (acid) or adds (caustic); never
    // below 0, so no dose and no dosed ion turns negative at the range's end.
    const double removed = std::max(0.0, taFeed - taDosed);
    const double added = std::max(0.0, taDosed - taFeed);
    if (correction == 1 && acid == 1) {
      r.dose = 48500.0 * removed;
      s.DosedAnalysis[SO4] = s.DosedAnalysis[SO4].num() + 48000.0 * removed;
      chemical = "ppm 100% Sulfuric Acid";
    } else if (correction == 1 && acid == 2) {
      r.dose = 36500.0 * removed;
      s.DosedAnalysis[Cl] = s.DosedAnalysis[Cl].num() + 35500.0 * removed;
      chemical = "ppm 100% Hydrochloric Acid";
    } else if (correction == 2) {
      r.dose = 40000.0 * added;
      s.DosedAnalysis[Na] = s.DosedAnalysis[Na].num() + 22990.0 * added;
      chemical = "ppm 100% Sodium Hydroxide";
    }
    if (chemical) {
      r.doseComputed = true;
      s.PhChemicalDose = r.dose;
      r.doseText = FormatNumber(r.dose, "0.0") + chemical;
    }
  }

  // 9. Scaling of the raw water at the feed pH.
  const double caMg = raw[Ca].num(), so4Mg = raw[SO4].num(), baMg = raw[Ba].num(),
               srMg = raw[Sr].num(), fMg = raw[F].num(), hco3Mg = raw[HCO3].num();
  const double ca = Molar(Ca, caMg), so4 = Molar(SO4, so4Mg), ba = Molar(Ba, baMg),
               sr = Molar(Sr, srMg), f = Molar(F, fMg);
  if (caMg > 0 && so4Mg > 0) r.satCaSO4 = Saturation(ca * so4, CalcKspCaSO4(Ionic{ionic}, Celsius{t}));
  if (baMg > 0 && so4Mg > 0) r.satBaSO4 = Saturation(ba * so4, CalcKspBaSO4(Ionic{ionic}, Celsius{t}));
  if (srMg > 0 && so4Mg > 0) r.satSrSO4 = Saturation(sr * so4, CalcKspSrSO4(Ionic{ionic}, Celsius{t}));
  if (caMg > 0 && fMg > 0) r.satCaF2 = Saturation(ca * f * f, CalcKspCaF2(Ionic{ionic}, Celsius{t}));
  r.lsi = CalcLsi(feedPh, caMg, hco3Mg, Celsius{t}, s.DosedTDS.num());
  r.stiffDavies = CalcStiffDavies(feedPh, caMg, hco3Mg, Celsius{t}, Ionic{ionic});
  if (caMg > 0 && hco3Mg > 0) {
    const double alk = CcppAlkalinity(feedPh, hco3Mg, raw[CO3].num(), Ionic{ionic}, Celsius{t});
    r.ccpp = CalcCcpp(feedPh, caMg, alk, Ionic{ionic}, Celsius{t});
  }

  r.rawTdsText = FormatNumber(r.rawTds, "0.00");
  r.cationsCaCO3Text = FormatNumber(r.cationsCaCO3, "0.00");
  r.cationsMeqText = FormatNumber(r.cationsMeq, "0.00");
  r.anionsCaCO3Text = FormatNumber(r.anionsCaCO3, "0.00");
  r.anionsMeqText = FormatNumber(r.anionsMeq, "0.00");
  r.ionicStrengthText = FormatNumber(r.ionicStrength, "0.000");
  r.satCaSO4Text = FormatNumber(r.satCaSO4, "0.00%");
  r.satBaSO4Text = FormatNumber(r.satBaSO4, "0.00%");
  r.satSrSO4Text = FormatNumber(r.satSrSO4, "0.00%");
  r.satCaF2Text = FormatNumber(r.satCaF2, "0.00%");
  r.lsiText = FormatNumber(r.lsi, "0.00");
  r.stiffDaviesText = FormatNumber(r.stiffDavies, "0.00");
  r.ccppText = FormatNumber(r.ccpp, "0.0");
  return r;
}

BalanceAnion DesignBalanceAnion(const ProjectState& s) {
  return s.BalancingAnion == 1 ? BalanceAnion::Sulphate : BalanceAnion::Chloride;
}

BalanceCation DesignBalanceCation(const ProjectState& s) {
  return s.BalancingCation == 1 ? BalanceCation::Calcium : BalanceCation::Sodium;
}

void RecalcAfterLoad(ProjectState& s) {
  // The design is worked out at the temperature it holds, as a read of its
  // file works it out: the Celsius value follows the entered temperature and
  // unit, whatever left it behind.
  if (!s.TemperatureEntered.isEmpty()) {
    const double c = TemperatureToC(s.TemperatureEntered.num(), s.TemperatureUnit.text());
    if (std::isfinite(c)) s.TemperatureC = c;
  }
  RecalcRawWater(s, DesignBalanceAnion(s), DesignBalanceCation(s));
}

void ResetFeedToRaw(ProjectState& s) {
  for (int i = 0; i <= kLastIon; ++i) s.FeedAnalysis[i] = s.RawAnalysis[i].num();
}

// ---------------------------------------------------------------- entry rules

std::optional<Refusal> CheckIonEntry(const ProjectState& s, int ion, double mgl) {
  if (!std::isfinite(mgl) || mgl < 0)
    return Refusal{"A concentration cannot be negative", "Raw Water Error"};
  // Summed as a project file holds them: a design whose file Open would
  // refuse is never taken.
  double tds = 0;
  for (int i = 0; i <= kLastIon; ++i) tds += FeedAsFileHolds(i == ion ? mgl : s.RawAnalysis[i].num());
  if (tds >= kMaxDissolvedSolids)
    return Refusal{"The total dissolved solids must be below 1,000,000 mg/l", "Raw Water Error"};
  return std::nullopt;
}

int FilterAnalysisKey(int keyAscii) {
  // Control characters are no part of a number: the clipboard's shortcuts,
  // select all and undo (and Backspace, Enter, Delete) do what they do in
  // every box.
  if ((keyAscii >= 0 && keyAscii < 32) || keyAscii == 127) return keyAscii;
  // A comma stays a comma: the locale's reading decides what it separates.
  if (keyAscii == ',' || keyAscii == '-' || keyAscii == '+' || keyAscii == 'e' || keyAscii == 'E') return keyAscii;
  // The group and decimal separators of every locale, as their keyboards
  // type them: the one reader of the boxes decides what they mean here.
  for (int separator : {int{' '}, int{'\''}, 0x00A0, 0x202F, 0x2019, 0x066B, 0x066C})
    if (keyAscii == separator) return keyAscii;
  if (keyAscii < '.' || keyAscii > '9') return 0;
  return keyAscii;
}

std::optional<Refusal> CheckFeedPh(double ph) {
  if (!InRange(RangeId::FeedPh, ph)) {
    const NumberRange& r = RangeOf(RangeId::FeedPh);
    return Refusal{"pH must be between " + NumberText(r.low) + " and " + NumberText(r.high), "pH out of range"};
  }
  return std::nullopt;
}

bool TemperatureUsable(double entered, std::string_view unit) {
  return InRange(TemperatureRange(unit), entered);
}

// ---------------------------------------------------------------- pH spin

PhSpinSetup PhSpinFor(int mode, double feedPh, double previousDosedPh) {
  PhSpinSetup p;
  if (mode != 1 && mode != 2) return p;
  auto whole = [](double x) { return static_cast<int>(std::clamp(RoundHalfEven(x), -32768.0, 32767.0)); };
  double start;
  if (mode == 1) {
    p.top = whole(10.0 * feedPh - 1.0);
    p.bottom = 40;
    const double feedTenth = RoundHalfEven(10.0 * feedPh) / 10.0;
    start = previousDosedPh < feedTenth ? 10.0 * previousDosedPh : 10.0 * feedPh - 1.0;
  } else {
    p.top = 110;
    // Never below the lowest dosed pH a file or a box takes (an acid feed
    // dosed with caustic starts there).
    p.bottom = std::max(whole(10.0 * feedPh + 1.0), static_cast<int>(std::lround(10.0 * RangeOf(RangeId::DosedPh).low)));
    start = previousDosedPh > feedPh ? 10.0 * previousDosedPh : 10.0 * feedPh + 1.0;
  }
  p.changeRange = true;
  p.changeValue = true;
  // A dosed pH remembered from another mode, a projection or a file can lie
  // outside the range: it goes to the nearer end.
  p.value = std::clamp(whole(start), std::min(p.top, p.bottom), std::max(p.top, p.bottom));
  return p;
}

bool PhCorrectionHasRange(int mode, double feedPh) {
  const PhSpinSetup p = PhSpinFor(mode, feedPh, feedPh);
  if (!p.changeRange) return false;
  // The dosed pH is one a pH box takes (4 to 12): an acid needs a feed above
  // 4.0, a caustic one below 12.0.
  return mode == 1 ? p.top >= 40 : p.bottom <= 120;
}

std::string NoPhCorrectionText(int mode, double feedPh) {
  return std::string(mode == 1 ? "Acid cannot lower" : "Caustic cannot raise") + " a feed pH of " +
         FormatNumber(feedPh, "0.00") + " within the pH range of " + RangeEndsText(RangeId::DosedPh) +
         ": the dosed pH stays the feed pH and no chemical is dosed";
}

double DosedPhInRange(int mode, double feedPh, double dosedPh) {
  const PhSpinSetup p = PhSpinFor(mode, feedPh, dosedPh);
  if (!p.changeRange) return dosedPh;
  if (!PhCorrectionHasRange(mode, feedPh)) return feedPh;
  const double lo = std::min(p.top, p.bottom) / 10.0, hi = std::max(p.top, p.bottom) / 10.0;
  const double kept = std::isfinite(dosedPh) ? std::clamp(dosedPh, lo, hi) : mode == 1 ? hi : lo;
  // Above a feed pH of 10.9 the caustic's range lies below the feed; an acid's
  // never lies above it. The dosed pH then stays the feed's: no chemical
  // moves the pH the wrong way.
  if (mode == 1 && kept > feedPh) return feedPh;
  if (mode == 2 && kept < feedPh) return feedPh;
  return kept;
}

// ---------------------------------------------------------------- carbon dioxide

double FeedCarbonDioxide(const ProjectState& s) {
  const double t = s.TemperatureC.num();
  const double k1 = CalcK1Cond(Ionic{RawIonicStrength(s, RawTdsOf(s))}, Celsius{t});
  const double h = std::pow(10.0, -s.FeedPh.num());
  const double co2 = 62000.0 * h * (s.RawAnalysis[HCO3].num() / 61000.0) / k1;
  return std::isfinite(co2) && k1 > 0 ? co2 : 0.0;
}

std::optional<Refusal> CheckProjectedAnalysis(const ProjectState& s, const NumberSeparators& seps) {
  const double co2 = FeedCarbonDioxide(s);
  if (!(co2 > kMaxCarbonDioxide)) return std::nullopt;
  auto decimals = [&](double x) {
    std::string t = FormatNumber(x, "0.00");
    if (const auto point = t.find('.'); point != std::string::npos) t.replace(point, 1, seps.decimal);
    return t;
  };
  return Refusal{GroupedNumber(RoundHalfEven(s.RawAnalysis[HCO3].num() * 100) / 100, seps) +
                     " mg/l of Bicarbonate at a pH of " + decimals(s.FeedPh.num()) + " gives " +
                     GroupedNumber(RoundHalfEven(co2), seps) +
                     " mg/l of carbon dioxide. A sample open to the air holds no such amount (the "
                     "projection takes at most " +
                     GroupedNumber(kMaxCarbonDioxide, seps) +
                     " mg/l), so this bicarbonate and this pH cannot belong together.  Please check "
                     "the bicarbonate and the pH",
                 "Raw Water Error"};
}

// ---------------------------------------------------------------- calculate

CalculateOutcome RunCalculateChecks(ProjectState& s, double cationsShown, double anionsShown,
                                    double tdsShown, double temperatureShown,
                                    const std::string& unit, BalanceAnion anion,
                                    BalanceCation cation, const NumberSeparators& seps) {
  CalculateOutcome out;

  // 0. An analysis the projection refuses is refused before anything is
  // stored.
  if (const auto refused = CheckProjectedAnalysis(s, seps)) {
    out.refused = true;
    out.messages.push_back({refused->text, refused->title});
    return out;
  }

  // 1. Balance.
  if (cationsShown != 0 && anionsShown != 0) {
    const double ratio = cationsShown / anionsShown;
    if (ratio < 0.95 || ratio > 1.05)
      out.messages.push_back(
          {"The analysis does not balance.  Please check the water analysis", "Imbalance"});
  } else {
    out.messages.push_back({"Incomplete analysis", "Incomplete Analysis"});
  }

  // 2. Dissolved solids as shown.
  s.RawTDS = tdsShown;

  // 3. Temperature: the one rule of every window, the range of its unit.
  if (InRange(TemperatureRange(unit), temperatureShown)) {
    s.TemperatureEntered = temperatureShown;
    s.TemperatureUnit = unit;
    s.TemperatureC = TemperatureToC(temperatureShown, unit);
  } else {
    out.messages.push_back({RangeMessage(TemperatureRange(unit)), "Temperature"});
  }

  // 4.-6. The least calcium, bicarbonate and sulphate the projection can take.
  struct Minimum {
    int ion;
    const char* text;
    bool CalculateOutcome::*flag;
  };
  const Minimum minimums[] = {
      {Ca, "There must be at least 0.1mg/l of Calcium", &CalculateOutcome::calciumRaised},
      {HCO3, "There must be at least 0.1mg/l of Bicarbonate", &CalculateOutcome::bicarbonateRaised},
      {SO4, "There must be at least 0.1mg/l of Sulphate", &CalculateOutcome::sulphateRaised},
  };
  for (const Minimum& m : minimums) {
    if (s.RawAnalysis[m.ion].num() == 0) {
      out.messages.push_back({m.text, "Raw Water Error"});
      s.RawAnalysis[m.ion] = 0.1;
      out.*(m.flag) = true;
      out.result = RecalcRawWater(s, anion, cation);
      out.recalculated = true;
    }
  }
  return out;
}

}  // namespace scl
