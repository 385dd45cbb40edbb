#pragma once
// The report's summary page (a paragraph per chemical with its yearly
// quantity and the packs it may come in), its chemical consumption table,
// and the quotation request letter, worked out from the design. The pages in
// summary_page.cpp and quotation_page.cpp only lay these texts out.
//
// Texts are joined from their pieces with nothing added between them; "\r"
// ends a line.
#include <optional>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/tables.h"

namespace scl::report {

// A boxed block of the summary page: its bold title and its text.
struct SummaryBlock {
  std::string title;
  std::string body;
};

// The separators of a pack list: BySize for the antiscalant, biocide and
// coagulant, ByOrder for the cleaners and the dechlorination chemical.
enum class PackListStyle { BySize, ByOrder };

// The packs in which a yearly quantity (kg) of a PackSize row may come,
// largest first, ending with a full stop: "4 x 1100kg IBCs, 16 x 230kg drums,
// or 153 x 23kg pails."
std::string PackOptionsText(int packRow, double yearlyKg, PackListStyle style,
                            const ProjectState& st, const BuiltinTables& t);

// The five blocks, always in this order: "Antiscalant", "Chemical Cleaning",
// "Biocide", "Coagulant", "Dechlorination".
std::vector<SummaryBlock> SummaryBlocks(const ProjectState& st, const BuiltinTables& t);

// The "Chemical Consumption Summary" table: its rows as the composer's
// table-row texts (the header first); nothing while the enquiry's rows 0 to
// 4 hold no packs.
inline constexpr const char* kConsumptionTableFormat = "<1800|<+2000|<+2500|<2200|<2200;";
std::optional<std::vector<std::string>> ConsumptionTableRows(const ProjectState& st,
                                                             const BuiltinTables& t);

// ---------------------------------------------------------------- quotation letter

// Telephone and fax as the letter takes them from the user profile file's
// bytes (fields 6 and 7); empty without a file or where the file holds
// fewer fields.
struct LetterContact {
  std::string telephone;
  std::string fax;
};
LetterContact LetterContactFromProfile(const std::optional<std::string>& profileBytes);

// The letter's body after the "Project Details" block, in order: the title
// (printed bold), then the rest as one text.
struct QuotationLetter {
  std::string title;  // "Quotation Request"
  std::string body;   // everything after the title's line end
};
QuotationLetter QuotationLetterText(const ProjectState& st, const BuiltinTables& t,
                                    const LetterContact& contact);

}  // namespace scl::report
