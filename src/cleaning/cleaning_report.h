#pragma once
// The texts of the report's "Cleaning Chemical Selection" section, worked out
// from the cleaning design. The page (report/ui/cleaning_page.cpp) lays them out
// in four boxed blocks. Texts are joined from pieces with nothing added
// between them: "\t" steps to the next tab stop and "\r" ends a line.
#include <string>
#include <vector>

#include "core/state.h"
#include "core/tables.h"

namespace scl {

struct CleaningVolumeRow {
  std::string label;                 // "CIP Tank", "Vessels", "Pipework"
  std::vector<std::string> values;   // one per stage, "0.0"
};

struct CleaningSelectionTexts {
  // Block 1, after its bold title "Cleaning Chemical Selection" and two line ends.
  std::string selection;
  // Block 2, after its bold title "Array Details", a line end, bold off and a
  // line end.
  std::string array;
  // Block 3, likewise after "Foulants".
  std::string foulants;
  // Block 4: the quantities up to and including the strength sentence.
  std::string quantities;
  // Only when each of several stages is cleaned on its own: the volume table
  // (a column per stage) and the two sentences on what it rests on.
  bool volumeTable = false;
  int stages = 1;
  std::vector<CleaningVolumeRow> volumeRows;
  std::string volumeWord;  // written straight after each row's last value
  std::string basis;
  // The yearly requirement and the two notes to the reader.
  std::string closing;
};

// The heading texts of the blocks.
inline constexpr const char* kCleaningSelectionTitle = "Cleaning Chemical Selection";
inline constexpr const char* kArrayDetailsTitle = "Array Details";
inline constexpr const char* kFoulantsTitle = "Foulants";

// Kilograms (pounds in US units, at 2.2 lb per kg) of each cleaner for
// `litres` of solution, as printed: "0.0".
std::string CleanerQuantityText(const ProjectState& st, double litres);

CleaningSelectionTexts CleaningSelection(const ProjectState& st, const BuiltinTables& tables);

}  // namespace scl
