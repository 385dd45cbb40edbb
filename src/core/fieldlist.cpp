/*
 * Converts text between Windows-1252 bytes and UTF-8, and writes and reads comma-separated field
 * lists in which texts are double-quoted and booleans and dates are wrapped in hash signs.
 * FieldListWriter appends to a buffer, putting a comma before every field but the first of a
 * record and CR LF at each record's end. FieldListReader moves a position through its input one
 * field per call, consuming the comma or line end that follows. In foreign mode a quote inside a
 * text is not doubled, and it closes the text only before a comma, a line end or the end of the
 * input.
 */
#include "core/fieldlist.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>


#include "core/numtext.h"

namespace scl {

namespace {

// Unicode code points of Windows-1252 bytes 0x80..0x9F. The five undefined
// bytes map to the C1 control of the same value, so every byte of a file
// reads back as itself.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Picks one to four bytes by the code point's range; for example 0xE9 becomes 0xC3 0xA9 (0xC0 |
// 0xE9 >> 6, then 0x80 | 0xE9 & 0x3F).
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Code points below 0x80 and from 0xA0 to 0xFF are their own Windows-1252 byte; the rest are
// searched for in the 0x80..0x9F table, and any not found there become '?'.
char ToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// "#TRUE#", "#FALSE#", "#yyyy-mm-dd#" or "#yyyy-mm-dd hh:mm:ss#".
std::optional<Value> HashValue(std::string_view f) {
  // Besides the forms above, "#NULL#" reads as an empty value.
  if (f.size() < 3 || f.front() != '#' || f.back() != '#') return std::nullopt;
  const std::string_view in = f.substr(1, f.size() - 2);
  if (in == "TRUE") return Value::boolean(true);
  if (in == "FALSE") return Value::boolean(false);
  if (in == "NULL") return Value();
  int y = 0, m = 0, d = 0;
  // Reads n decimal digits starting at offset at, failing if the text is too short or holds a
  // non-digit there.
  auto digits = [&](std::size_t at, std::size_t n, int& out) {
    if (at + n > in.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (in[i] < '0' || in[i] > '9') return false;
      out = out * 10 + (in[i] - '0');
    }
    return true;
  };
  // The month must be 1..12 and the day 1..31, whatever the month. Anything after the ten date
  // characters must begin with a space, and the rest is not read, so a time never enters the Date.
  if (in.size() >= 10 && digits(0, 4, y) && in[4] == '-' && digits(5, 2, m) && in[7] == '-' &&
      digits(8, 2, d) && m >= 1 && m <= 12 && d >= 1 && d <= 31 &&
      (in.size() == 10 || in[10] == ' '))
    return Value(Date{y, m, d});
  return std::nullopt;
}

}  // namespace

// Bytes below 0x80 are copied, 0x80..0x9F go through the table, and 0xA0..0xFF equal their code
// point and so take two UTF-8 bytes.
std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) out += ch;
    else if (b < 0xA0) AppendUtf8(out, kCp1252High[b - 0x80]);
    else AppendUtf8(out, b);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      // A run of plain ASCII (all of a data file, most of a project) is
      // copied at once.
      std::size_t end = i + 1;
      while (end < s.size() && static_cast<unsigned char>(s[end]) < 0x80) ++end;
      out.append(s, i, end - i);
      i = end;
      continue;
    }
    // The lead byte gives the sequence length; a continuation byte or any other invalid lead gives
    // 0.
    int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    char32_t c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cb & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (cb & 0x3F);
    }
    // A broken sequence costs one '?' and one byte, and the next byte is tried afresh as a lead,
    // so its stray continuation bytes each become '?' as well.
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    // A character with no Windows-1252 byte also becomes '?'.
    out += ToCp1252(c);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// The round trip returns the input only if every character has a Windows-1252 byte; invalid UTF-8
// or an unmappable character turns into '?' and the comparison fails.
bool Cp1252CanHold(std::string_view utf8) { return Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8; }

// True only when the text holds at least one multibyte sequence and every sequence is valid;
// all-ASCII text gives false.
bool IsUtf8BeyondAscii(std::string_view s) {
  bool beyond = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    beyond = true;
    int len = 0;
    char32_t c = 0;
    // Starting the two-byte range at 0xC2 rejects overlong leads. Leads from 0xF5 up, and stray
    // continuation bytes, fail at once.
    if (b >= 0xC2 && b <= 0xDF) len = 2, c = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) len = 3, c = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) len = 4, c = b & 0x07;
    else return false;
    if (i + static_cast<std::size_t>(len) > s.size()) return false;
    for (int k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cb & 0xC0) != 0x80) return false;
      c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(len);
  }
  return beyond;
}

// A lone byte 0xE9 is not valid UTF-8, so such a file is taken as Windows-1252 and that byte
// becomes 0xC3 0xA9. All-ASCII input comes back unchanged either way.
std::string ForeignTextToUtf8(std::string_view bytes) {
  return IsUtf8BeyondAscii(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

// ---------------------------------------------------------------- writer

void FieldListWriter::separate() {
  // The first field of a record gets no comma; every later one is preceded by one.
  if (fieldInRecord_) out_ += ',';
  fieldInRecord_ = true;
}

void FieldListWriter::text(std::string_view s) {
  separate();
  out_ += '"';
  for (char c : s) {
    // Each quote is doubled, so a"b is written as "a""b".
    if (c == '"') out_ += '"';
    out_ += c;
  }
  out_ += '"';
}

void FieldListWriter::number(double x) {
  separate();
  out_ += NumberText(x);
}

void FieldListWriter::integer(long long i) {
  separate();
  out_ += std::to_string(i);
}

void FieldListWriter::boolean(bool b) {
  separate();
  out_ += b ? "#TRUE#" : "#FALSE#";
}

void FieldListWriter::date(const Date& d) {
  separate();
  char buf[24];
  std::snprintf(buf, sizeof buf, "#%04d-%02d-%02d#", d.year, d.month, d.day);
  out_ += buf;
}

// Only the separator is written, leaving nothing between the commas; the reader reads that back as
// an empty value.
void FieldListWriter::empty() { separate(); }

void FieldListWriter::value(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Empty: empty(); break;
    case Value::Kind::Number: number(v.num()); break;
    case Value::Kind::Text: text(v.text()); break;
    case Value::Kind::Date: date(v.date()); break;
    case Value::Kind::Boolean: boolean(v.truthy()); break;
  }
}

void FieldListWriter::endRecord() {
  // Resetting the flag keeps the next record's first field free of a leading comma.
  out_ += "\r\n";
  fieldInRecord_ = false;
}

// ---------------------------------------------------------------- reader

void FieldListReader::skipBlanks() {
  while (pos_ < in_.size() && IsBlank(in_[pos_])) ++pos_;
}

bool FieldListReader::atLineEnd() const { return pos_ < in_.size() && IsLineEnd(in_[pos_]); }

// One comma, or one line end (CR LF counts as one), if it stands here.
void FieldListReader::consumeSeparator() {
  // Other stays when nothing recognised follows, such as a stray character after a closing quote.
  lastEnded_ = Ended::Other;
  if (pos_ >= in_.size()) {
    lastEnded_ = Ended::TextEnd;
  } else if (in_[pos_] == ',') {
    ++pos_;
    lastEnded_ = Ended::Comma;
  } else if (in_[pos_] == '\r') {
    // For example, "\r\r\n" ends one line in a foreign file. In any other file the first CR ends a
    // line by itself and the "\r\n" after it ends a second, empty one.
    std::size_t end = pos_ + 1;
    if (foreign_)
      while (end < in_.size() && in_[end] == '\r') ++end;
    // CR LF; in a foreign file also CR CR LF (and any run of CRs before an
    // LF). A CR that no LF follows ends a line on its own.
    pos_ = end < in_.size() && in_[end] == '\n' ? end + 1 : pos_ + 1;
    lastEnded_ = Ended::LineEnd;
  } else if (in_[pos_] == '\n') {
    ++pos_;
    lastEnded_ = Ended::LineEnd;
  }
}

// Whether the double quote at `quote` ends a quoted text of a foreign file:
// a comma, a line end or the end of the text follows it, after any blanks.
bool FieldListReader::closesText(std::size_t quote) const {
  std::size_t at = quote + 1;
  while (at < in_.size() && IsBlank(in_[at])) ++at;
  return at >= in_.size() || in_[at] == ',' || IsLineEnd(in_[at]);
}

Value FieldListReader::next() { return nextField(false); }

Value FieldListReader::nextField(bool asCharacters) {
  // Asking for a field past the last one throws instead of returning an empty value.
  if (atEnd()) throw FieldListError("the file ends before all of its data was read");
  skipBlanks();
  if (pos_ < in_.size() && in_[pos_] == '"') {
    std::string text;
    ++pos_;
    for (;;) {
      if (pos_ >= in_.size()) throw FieldListError("a quoted text is never closed");
      const char c = in_[pos_++];
      if (c != '"') {
        text += c;
      } else if (foreign_) {
        if (closesText(pos_ - 1)) break;
        text += '"';  // never escaped: a quote inside the text
      } else if (pos_ < in_.size() && in_[pos_] == '"') {
        text += '"';  // a doubled quote stands for one
        ++pos_;
      } else {
        break;
      }
    }
    // Blanks after the closing quote are skipped before the separator is consumed.
    skipBlanks();
    consumeSeparator();
    lastQuoted_ = true;
    // A quoted field is always text, even "007" or "", which stays an empty text rather than an
    // empty value.
    return Value(std::move(text));
  }
  const std::size_t start = pos_;
  while (pos_ < in_.size() && in_[pos_] != ',' && !IsLineEnd(in_[pos_])) ++pos_;
  std::string_view f(in_.data() + start, pos_ - start);
  while (!f.empty() && IsBlank(f.back())) f.remove_suffix(1);
  consumeSeparator();
  lastQuoted_ = false;
  // The raw span is kept so that nextWritten can return the characters exactly as they were
  // written.
  lastStart_ = start;
  lastSize_ = f.size();
  if (f.empty()) return Value();
  // A text target takes the characters as they stand: "007" stays "007".
  if (asCharacters) return Value(std::string(f));
  // Hash forms are tried first, then numbers, and anything else is text; an unhashed TRUE
  // therefore stays text.
  if (auto h = HashValue(f)) return *h;
  if (IsNumericText(f)) return Value(ParseLeadingNumber(f));
  return Value(std::string(f));
}

FieldListReader::Written FieldListReader::nextWritten() {
  Written w;
  w.value = nextField(false);
  w.quoted = lastQuoted_;
  // An unquoted 1.50 gives the number 1.5 and the text "1.50"; a quoted field gives its unescaped
  // contents.
  w.text = lastQuoted_ ? w.value.text() : in_.substr(lastStart_, lastSize_);
  return w;
}

std::string FieldListReader::nextText() { return nextField(true).text(); }
double FieldListReader::nextNumber() { return FieldNumber(next()); }

int16_t FieldListReader::nextInt16() {
  // When ToInt16 yields no value the read fails with an error rather than a clamped number.
  if (auto v = FieldInt16(next())) return *v;
  throw FieldListError("a whole number in the file is out of range");
}

int32_t FieldListReader::nextInt32() {
  if (auto v = FieldInt32(next())) return *v;
  throw FieldListError("a whole number in the file is out of range");
}

bool FieldListReader::nextBoolean() { return FieldBoolean(next()); }

double FieldNumber(const Value& v) { return v.num(); }
std::optional<int16_t> FieldInt16(const Value& v) { return ToInt16(v.num()); }
std::optional<int32_t> FieldInt32(const Value& v) { return ToInt32(v.num()); }

bool FieldBoolean(const Value& v) {
  if (v.isText()) {
    const std::string t = v.text();
    // Only these three spellings of each word count; any other text falls through to num().
    if (t == "True" || t == "TRUE" || t == "true") return true;
    if (t == "False" || t == "FALSE" || t == "false") return false;
  }
  return v.num() != 0.0;
}

// ---------------------------------------------------------------- files

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::error_code ec;
  // The error_code overload keeps this check from throwing, and a directory is refused before an
  // ifstream is tried on it.
  if (std::filesystem::is_directory(std::filesystem::path(path), ec)) return std::nullopt;
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // The whole file is copied through its buffer; an empty file yields an empty string, and only a
  // read error (bad) yields no value.
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

}  // namespace scl
