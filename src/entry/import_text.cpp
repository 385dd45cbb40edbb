#include "entry/import_text.h"

#include <algorithm>
#include <cctype>

#include "core/fieldlist.h"
#include "core/numtext.h"
#include "core/ranges.h"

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
bool Separator(char c) { return c == '.' || c == ','; }

// What the separators of a run of digits, points and commas say.
enum class Shown {
  Nothing,      // no separator: a whole number
  Point,        // the point is the decimal sign
  Comma,        // the comma is
  Either,       // one separator before three digits: thousands or decimals
  NoNumber,     // the separators stand where neither sign could put them
};

Shown ShownBy(std::string_view run) {
  const std::size_t points = static_cast<std::size_t>(std::count(run.begin(), run.end(), '.'));
  const std::size_t commas = static_cast<std::size_t>(std::count(run.begin(), run.end(), ','));
  if (points + commas == 0) return Shown::Nothing;
  if (points > 0 && commas > 0) {
    const auto decimal = DecimalOfTwoSeparators(run);
    return !decimal ? Shown::NoNumber : *decimal == '.' ? Shown::Point : Shown::Comma;
  }
  const char sign = points > 0 ? '.' : ',';
  const Shown asSign = sign == '.' ? Shown::Point : Shown::Comma;
  // One kind more than once separates thousands, and the other is the sign.
  if (points + commas > 1) return GroupedInThousands(run, sign) ? (sign == '.' ? Shown::Comma : Shown::Point) : Shown::NoNumber;
  // One separator: thousands only before exactly three digits.
  const std::string_view fraction = run.substr(run.find(sign) + 1);
  return fraction.size() == 3 && GroupedInThousands(run, sign) ? Shown::Either : asSign;
}

// A space that may group thousands at `at`: a blank, a no-break space (byte
// A0 of Windows-1252) or one written as an HTML entity; its length, or 0.
std::size_t GroupSpaceAt(std::string_view t, std::size_t at) {
  if (at >= t.size()) return 0;
  if (t[at] == ' ' || t[at] == '\xA0') return 1;
  if (t[at] != '&') return 0;
  static const char* const kEntities[] = {"&nbsp;", "&#160;", "&#xa0;", "&#8239;", "&#x202f;", "&thinsp;",
                                          "&#8201;", "&#x2009;"};
  for (const char* e : kEntities) {
    const std::string_view entity(e);
    if (t.size() - at < entity.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < entity.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(t[at + i])) == entity[i];
    if (same) return entity.size();
  }
  return 0;
}

// The length of a space at `at`: a blank, a tab or a no-break space (see
// GroupSpaceAt); 0 for anything else.
std::size_t SpaceAt(std::string_view t, std::size_t at) {
  return at < t.size() && Blank(t[at]) ? 1 : GroupSpaceAt(t, at);
}

// Where the spaces and line ends that start at `at` end.
std::size_t PastSpacesAt(std::string_view t, std::size_t at) {
  while (at < t.size()) {
    if (t[at] == '\r' || t[at] == '\n') ++at;
    else if (const std::size_t space = SpaceAt(t, at)) at += space;
    else break;
  }
  return at;
}

std::size_t DigitsAt(std::string_view t, std::size_t at) {
  std::size_t n = 0;
  while (at + n < t.size() && Digit(t[at + n])) ++n;
  return n;
}

// The run of a number at `at`: digits and separators. A space (see
// GroupSpaceAt) inside it groups thousands only between a first group of one
// to three digits, or a group of three, and a group of exactly three that
// the next character does not continue with a digit; and only before any
// point or comma. Any other space, and a line end, ends the number, so that
// a whole number never runs into the next column ("4166   20.10") or line.
// `at` is left where the run stops.
std::string NumberRun(std::string_view cut, std::size_t& at) {
  std::string run;
  bool separator = false;
  std::size_t group = 0;  // digits since the start or the last space
  bool spaced = false;
  while (at < cut.size()) {
    const char c = cut[at];
    if (Digit(c)) {
      run += c;
      ++group;
      ++at;
      continue;
    }
    if (Separator(c)) {
      separator = true;
      run += c;
      ++at;
      continue;
    }
    const std::size_t space = GroupSpaceAt(cut, at);
    if (!space || separator || group == 0 || group > 3 || (spaced && group != 3)) break;
    if (DigitsAt(cut, at + space) != 3) break;
    spaced = true;
    group = 0;
    at += space;
  }
  return run;
}

}  // namespace

DecimalSign DecimalSignOf(std::string_view text) {
  bool point = false, comma = false;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!Digit(text[i]) && !Separator(text[i])) {
      ++i;
      continue;
    }
    // A run of digits and separators that stands alone: no letter or digit
    // joined to it on either side ("m3", "1.5em", "SO4" are no numbers).
    const bool joinedBefore = i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1]));
    std::size_t end = i;
    while (end < text.size() && (Digit(text[end]) || Separator(text[end]))) ++end;
    const bool joinedAfter = end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]));
    std::string_view run = text.substr(i, end - i);
    i = end;
    while (!run.empty() && Separator(run.front())) run.remove_prefix(1);
    while (!run.empty() && Separator(run.back())) run.remove_suffix(1);
    if (joinedBefore || joinedAfter || run.empty()) continue;
    const Shown shown = ShownBy(run);
    point = point || shown == Shown::Point;
    comma = comma || shown == Shown::Comma;
  }
  if (point == comma) return DecimalSign::Unknown;
  return point ? DecimalSign::Point : DecimalSign::Comma;
}

CutNumber ReadCutNumber(std::string_view cut, DecimalSign sign) {
  CutNumber out;
  std::size_t at = PastSpacesAt(cut, 0);
  const std::size_t begin = at;
  std::string number;
  if (at < cut.size() && (cut[at] == '+' || cut[at] == '-')) number += cut[at++];
  std::string run = NumberRun(cut, at);
  // A separator at either end separates nothing ("0." where a cut ends at
  // the point); a run without a digit is no number.
  while (!run.empty() && Separator(run.back())) run.pop_back();
  if (std::none_of(run.begin(), run.end(), Digit)) return out;
  const Shown shown = ShownBy(run);
  const Shown bySign = sign == DecimalSign::Point ? Shown::Point
                       : sign == DecimalSign::Comma ? Shown::Comma
                                                    : Shown::Either;
  Shown decimal = shown;
  if (shown == Shown::Either) decimal = bySign;
  else if ((shown == Shown::Point || shown == Shown::Comma) && bySign != Shown::Either && bySign != shown)
    decimal = Shown::NoNumber;  // the document's other numbers use the other sign
  if (decimal == Shown::Either || decimal == Shown::NoNumber) {
    // The number as the document writes it, without a separator it ends on.
    std::string_view written = cut.substr(begin, at - begin);
    while (!written.empty() && Separator(written.back())) written.remove_suffix(1);
    out.unclear = std::string(written);
    out.twoReadings = decimal == Shown::Either;
    return out;
  }
  const char dec = decimal == Shown::Comma ? ',' : '.';
  for (const char c : run) {
    if (c == dec) number += '.';
    else if (Digit(c)) number += c;
  }
  // An exponent straight after the digits goes with them.
  if (at < cut.size() && (cut[at] == 'E' || cut[at] == 'e')) number += cut.substr(at);
  out.value = ParseLeadingNumber(number);
  return out;
}

std::string WordAfterNumber(std::string_view text, TextPos start) {
  if (start < 1 || start > static_cast<TextPos>(text.size())) return {};
  std::size_t i = PastSpacesAt(text, static_cast<std::size_t>(start - 1));
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  (void)NumberRun(text, i);
  while (const std::size_t space = SpaceAt(text, i)) i += space;
  std::size_t end = i;
  while (end < text.size() && !SpaceAt(text, end) && text[end] != '\r' && text[end] != '\n') ++end;
  return std::string(text.substr(i, end - i));
}

TextPos FindLabel(std::string_view text, TextPos start, std::string_view label) {
  if (start < 1) start = 1;
  if (start > static_cast<TextPos>(text.size())) return 0;
  const auto same = [](char t, char l) { return l == ' ' ? Blank(t) || t == '\xA0' : t == l; };
  const auto from = text.begin() + (start - 1);
  const auto at = std::search(from, text.end(), label.begin(), label.end(), same);
  return at == text.end() ? 0 : static_cast<TextPos>(at - text.begin()) + 1;
}

TextPos PastSpaces(std::string_view text, TextPos start) {
  if (start < 1) start = 1;
  const std::size_t i = PastSpacesAt(text, static_cast<std::size_t>(start - 1));
  return static_cast<TextPos>(std::min(i, text.size())) + 1;
}

std::optional<FlowUnitWord> FlowUnitOfWord(std::string_view word) {
  std::string w;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // The superscript three, in Windows-1252, in UTF-8 or as an HTML entity.
    auto at = [&](std::string_view form) { return word.substr(i, form.size()) == form; };
    std::size_t skip = 0;
    if (at("\xB3")) skip = 1;
    else if (at("\xC2\xB3")) skip = 2;
    else if (at("&sup3;")) skip = 6;
    else if (at("&#179;")) skip = 6;
    if (skip) {
      w += '3';
      i += skip - 1;
      continue;
    }
    w += static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
  }
  struct Name {
    const char* word;
    int unit;
    double factor;
  };
  static const Name names[] = {{"m3/hour", 1, 1}, {"m3/hr", 1, 1}, {"m3/h", 1, 1}, {"m3/day", 2, 1},
                               {"m3/d", 2, 1},    {"usgpm", 3, 1}, {"gpm", 3, 1},  {"usgpd", 4, 1},
                               {"gpd", 4, 1},     {"mgd", 4, 1e6}};
  for (const Name& n : names)
    if (w == n.word) return FlowUnitWord{n.unit, n.factor};
  return std::nullopt;
}

std::string ImportTextToCp1252(std::string_view text) {
  if (!IsUtf8BeyondAscii(text)) return std::string(text);
  std::string t(text);
  for (const char* narrow : {"\xE2\x80\xAF", "\xE2\x80\x89"})
    for (std::size_t at = t.find(narrow); at != std::string::npos; at = t.find(narrow, at + 2))
      t.replace(at, 3, "\xC2\xA0");
  return Utf8ToCp1252(t);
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
