#include "entry/import_text.h"

#include <cctype>

#include "core/numtext.h"

namespace scl {

TextPos FindText(std::string_view text, TextPos start, std::string_view key) {
  if (start < 1) start = 1;
  if (start > static_cast<TextPos>(text.size())) return 0;
  const auto at = text.find(key, static_cast<std::size_t>(start - 1));
  return at == std::string_view::npos ? 0 : static_cast<TextPos>(at) + 1;
}

std::string_view CutText(std::string_view text, TextPos start, TextPos len) {
  if (start < 1 || len <= 0 || start > static_cast<TextPos>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(len));
}

namespace {
bool Blank(char c) { return c == ' ' || c == '\t'; }
bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
}  // namespace

std::optional<double> ReadCutNumber(std::string_view cut) {
  // A number starts with an optional sign, then digits, or a point and digits.
  bool sign = false, point = false;
  for (const char c : cut) {
    if (Blank(c) || c == '\n') continue;
    if (Digit(c)) return ParseLeadingNumber(cut);
    if ((c == '+' || c == '-') && !sign && !point) sign = true;
    else if (c == '.' && !point) point = true;
    else break;
  }
  return std::nullopt;
}

std::string WordAfterNumber(std::string_view text, TextPos start) {
  if (start < 1 || start > static_cast<TextPos>(text.size())) return {};
  std::size_t i = static_cast<std::size_t>(start - 1);
  while (i < text.size() && (Blank(text[i]) || text[i] == '\n')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && (Digit(text[i]) || text[i] == '.' || Blank(text[i]))) ++i;
  std::size_t end = i;
  while (end < text.size() && !Blank(text[end]) && text[end] != '\r' && text[end] != '\n') ++end;
  return std::string(text.substr(i, end - i));
}

std::optional<int> FlowUnitOfWord(std::string_view word) {
  std::string w;
  for (const char c : word) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Name {
    const char* word;
    int unit;
  };
  static const Name names[] = {{"m3/hour", 1}, {"m3/h", 1},  {"m3/day", 2}, {"m3/d", 2},
                               {"usgpm", 3},   {"gpm", 3},   {"usgpd", 4},  {"gpd", 4}};
  for (const Name& n : names)
    if (w == n.word) return n.unit;
  return std::nullopt;
}

std::string JoinLinesCrLf(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 32 + 2);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      out.append(bytes.substr(i));
      out += "\r\n";
      break;
    }
    out.append(bytes.substr(i, end - i));
    out += "\r\n";
    i = end + 1;
    if (bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return out;
}

}  // namespace scl
