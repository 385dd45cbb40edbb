/*
 * Works out what the main window and frame show, field by field, from a read-only ProjectState:
 * command enablement, the four recent entries, the chemical labels and the caption. Product and
 * cleaner codes become names through Pick or PickTable, where TableCode turns a code outside the
 * list into an empty caption. The antiscalant and acid labels depend on whether a projection has
 * been done.
 */
#include "core/main_refresh.h"

#include <cmath>

#include "core/numtext.h"
#include "core/ranges.h"
#include "core/tables.h"

namespace scl {

namespace {

// A caption chosen by code from a list; "" for a value that is no code of it.
template <size_t N>
std::string Pick(const char* const (&names)[N], double code) {
  // The list's N names take the codes 0 to N-1: kCoagulants has five, so code 4 gives "Floccor
  // 6600" and code 5 gives "".
  const auto c = TableCode(code, 0, static_cast<int>(N) - 1);
  return c ? names[*c] : "";
}

template <class T, int Lo, int Hi>
std::string PickTable(const Arr<T, Lo, Hi>& table, double code) {
  const auto c = TableCode(code, Lo, Hi);
  return c ? std::string(table[*c]) : std::string();
}

constexpr const char* kCoagulants[] = {"Coagulant", "Floccor 6300", "Floccor 6400",
                                       "Floccor 6500", "Floccor 6600"};
constexpr const char* kBiocides[] = {"Biocide", "Biozan KQ5", "Biozan KQ20", "Biozan MT2"};
constexpr const char* kDechlor[] = {"Dechlorination", "Vodovizav 30", "Sodium Metabisulphite"};

}  // namespace

MainWindowView RefreshMainWindow(const ProjectState& s) {
  MainWindowView v;
  const BuiltinTables& t = Tables();

  // Calculate needs both the calcium and the bicarbonate of the raw analysis to be non-zero.
  v.calcEnabled = s.RawAnalysis[Ca].num() != 0 && s.RawAnalysis[HCO3].num() != 0;
  v.saveEnabled = !s.ProjectFileName.text().empty();

  // An entry holding the text "Empty" is hidden with a nullopt caption, so its label keeps what it
  // showed.
  for (int i = 0; i <= 3; ++i) {
    const std::string& entry = s.RecentProjectFiles[i];
    if (entry != "Empty") v.recent[i] = {true, entry};
    else v.recent[i] = {false, std::nullopt};
  }

  v.coagulantLabel = Pick(kCoagulants, s.CoagulantProduct);
  v.biocideLabel = Pick(kBiocides, s.BiocideProduct);
  v.dechlorLabel = Pick(kDechlor, s.DechlorProduct);

  // Before a projection the labels show generic names rather than a product or acid.
  if (s.ProjectionDone != 1) {
    v.antiscalantLabel = "Antiscalant";
    v.acidLabel = "Acid Dosing";
  } else {
    v.antiscalantLabel = t.AntiscalantName[AntiscalantProductIndex(s.AntiscalantProduct.num())];
    const double ph = s.PhCorrection.num();
    // Only pH correction codes 0, 1 and 2 set a label; any other code leaves acidLabel nullopt, so
    // the label keeps its text.
    if (ph == 0) {
      v.acidLabel = "Acid Not Required";
    } else if (ph == 1) {
      const double acid = s.AcidType.num();
      if (acid == 1) v.acidLabel = "Sulfuric Acid";
      else if (acid == 2) v.acidLabel = "Hydrochloric Acid";
      else v.acidLabel = "";  // an acid code without a name (a damaged file)
    } else if (ph == 2) {
      v.acidLabel = "Sodium Hydroxide";
    }
  }

  if (s.CleaningDesigned) {
    v.cleaningLabels = {PickTable(t.CleanerNames, s.PrimaryCleaner),
                        PickTable(t.CleanerNames, s.SecondaryCleaner)};
  } else {
    v.cleaningLabels = {"Chemical", "Cleaning"};
  }

  // The caption is built in three parts, so a window can show the flow with its own separators;
  // with the "0.0" pattern a flow of 12.34 gives "12.3".
  v.frameCaptionHead = "Orlena Scalora 3 - " + s.PlantName.text() + " - ";
  v.frameFlow = FormatNumber(s.PermeateFlow.num(), "0.0");
  v.frameFlowUnit = PickTable(s.FlowUnitNames, s.FlowUnit);
  v.frameCaption = v.frameCaptionHead + v.frameFlow + v.frameFlowUnit;
  return v;
}

}  // namespace scl
