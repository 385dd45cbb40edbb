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

// The number a cut starts with, read as ParseLeadingNumber reads it (blanks,
// tabs and line feeds skipped), or nothing when the cut starts with no
// number: a cut of blanks and a colon is no value, not 0.
std::optional<double> ReadCutNumber(std::string_view cut);

// The unit word after a number that starts at or after position start: the
// run of characters up to the next blank, tab or line end that follows the
// number's digits on the same line; empty when the line ends first.
std::string WordAfterNumber(std::string_view text, TextPos start);

// The flow unit code (1 m3/hour, 2 m3/day, 3 USGPM, 4 USGPD) that a unit word
// names, in any case, in full or in its usual short form ("m3/h", "m3/d",
// "gpm", "gpd"); nothing for any other word.
std::optional<int> FlowUnitOfWord(std::string_view word);

// The text read line by line (lines ended by CR LF, CR or LF), each line
// followed by CR LF, as the HTML importer holds a page.
std::string JoinLinesCrLf(std::string_view bytes);

}  // namespace scl
