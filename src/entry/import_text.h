#pragma once
// Text searching and cutting as the importers of projection pages and pasted
// text use them: positions count characters from 1, 0 means "not found", and
// they are 64-bit, so a page of any length is read.
#include <cstdint>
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

// The text read line by line (lines ended by CR LF, CR or LF), each line
// followed by CR LF, as the HTML importer holds a page.
std::string JoinLinesCrLf(std::string_view bytes);

}  // namespace scl
