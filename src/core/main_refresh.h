#pragma once
// What the main window and the frame show of the project state: which
// commands are enabled, the recent-file entries, the product names under the
// chemical containers of the process diagram and the frame's caption. The
// main window applies the result at each of its activations; nothing here
// changes the state.
#include <array>
#include <optional>
#include <string>

#include "core/state.h"

namespace scl {

struct RecentEntryView {
  bool visible = false;
  // The path shown; nullopt for a hidden entry, which keeps its caption.
  std::optional<std::string> caption;
};

struct MainWindowView {
  bool calcEnabled = false;      // menu "&Calculate"
  bool saveEnabled = false;      // menu "&Save" and the toolbar's save button
  std::array<RecentEntryView, 4> recent;
  std::string coagulantLabel;    // Label1
  std::string biocideLabel;      // Label2
  std::string antiscalantLabel;  // Label3
  // Label4; nullopt: the label keeps what it showed (a projection with a
  // pH correction that has no name).
  std::optional<std::string> acidLabel;
  std::string dechlorLabel;      // Label5
  std::array<std::string, 2> cleaningLabels;  // Label6(0), Label6(1)
  std::string frameCaption;      // MDImain, its figure with a point
  // The caption in its three parts: the words up to the flow (the plant's
  // name as typed), the flow in "0.0" and the unit's name after it. A window
  // shows the flow with the locale's separators, and only the flow.
  std::string frameCaptionHead, frameFlow, frameFlowUnit;
};

// The view of the state s. A code outside its table gives an empty caption.
MainWindowView RefreshMainWindow(const ProjectState& s);

}  // namespace scl
