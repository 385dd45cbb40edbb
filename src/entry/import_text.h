#pragma once
// Text searching and cutting as the importers of projection pages and pasted
// text use them: positions count characters from 1, 0 means "not found", and
// they are 64-bit, so a page of any length is read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scl {

using TextPos = std::int64_t;

// Position of the first occurrence of key at or after start (case-sensitive),
// or 0. A start below 1 is taken as 1.
TextPos FindText(std::string_view text, TextPos start, std::string_view key);

// The characters from position start, at most len of them; it stops at the
// end of the text. A start below 1 or a negative length gives nothing.
std::string_view CutText(std::string_view text, TextPos start, TextPos len);

// How a document writes its decimals, as its own numbers show it.
enum class DecimalSign { Unknown, Point, Comma };

// The decimal sign the numbers of a text agree on. A number shows it when it
// holds a point and a comma (the later one is the decimal sign), when one
// separator stands in it more than once (it then separates thousands), or
// when its one separator cannot separate thousands (it is not followed by
// three digits, or more than three digits or a lone 0 stand before it).
// Unknown when no number shows it, or when numbers disagree.
DecimalSign DecimalSignOf(std::string_view text);

// The number a cut starts with, read to its own end: blanks, tabs and line
// ends before it are skipped, then an optional sign, digits with points and
// commas, and an exponent written with E. A space (a blank, a no-break space,
// or one written as an HTML entity) groups thousands only before a group of
// exactly three digits and before any point or comma ("4 166,00" is 4166);
// any other space, and a line end, ends the number. A separator is read as
// the number itself shows it, or else as the document's sign does.
struct CutNumber {
  std::optional<double> value;  // none: no number, or not read for sure
  // When the cut starts with a number that cannot be read for sure, its
  // text as the document writes it, and whether it is a thousands-or-decimals puzzle ("4,166" in a
  // document whose numbers do not settle it) or no number as written at all
  // ("1,23,4", or "1,5" among numbers with a decimal point).
  std::string unclear;
  bool twoReadings = false;
};
CutNumber ReadCutNumber(std::string_view cut, DecimalSign sign);

// The unit word after a number that starts at or after position start: the
// run of characters up to the next blank, tab, no-break space or line end
// that follows the number's digits and separators on the same line; empty
// when the line ends first.
std::string WordAfterNumber(std::string_view text, TextPos start);

// Position of the first occurrence of a label at or after start, where a
// blank of the label may also stand in the text as a tab or a no-break space
// (byte A0): text copied from a browser, a spreadsheet or a PDF viewer
// separates its columns so. The match is as long as the label. 0 when none.
TextPos FindLabel(std::string_view text, TextPos start, std::string_view label);

// The first position at or after start that holds no space: blanks, tabs,
// line ends and no-break spaces (byte A0 or an HTML entity) are passed over.
// One past the text when only spaces follow.
TextPos PastSpaces(std::string_view text, TextPos start);

// The flow unit (1 m3/hour, 2 m3/day, 3 USGPM, 4 USGPD) that a unit word
// names, in any case, in full or in its usual short forms ("m3/h", "m3/hr",
// "m3/d", "gpm", "gpd"), with the cubed sign written "3" or as the
// superscript three (in Windows-1252 or in UTF-8), and MGD, million US
// gallons a day, as USGPD; `factor` turns a flow in the word's unit into one
// in `unit`. Nothing for any other word.
struct FlowUnitWord {
  int unit;
  double factor;
};
std::optional<FlowUnitWord> FlowUnitOfWord(std::string_view word);

// A page or pasted text in Windows-1252, as the importers search it. A text
// that is UTF-8 holding characters beyond ASCII is converted, its narrow
// no-break space and thin space, which that code page lacks, becoming its
// no-break space, so that they still group thousands and part columns; any
// other text is taken as Windows-1252 already (a lone byte A0 is its
// no-break space).
std::string ImportTextToCp1252(std::string_view text);

// The text read line by line (lines ended by CR LF, CR or LF), each line
// followed by CR LF, as the HTML importer holds a page.
std::string JoinLinesCrLf(std::string_view bytes);

}  // namespace scl
