#include "core/numtext.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <limits>

namespace scl {

namespace {
// The characters skipped wherever they stand in a number. A carriage return is
// not one of them: it ends the number, so "12" CR LF "34" reads 12, not 1234.
bool SkippedInNumber(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Whether a number's digits (sign, digits, point, "e", exponent) stand for a
// magnitude of at least 1: the place of the first significant digit plus the
// exponent. Only asked of numbers beyond the doubles, so the answer tells an
// overflow from an underflow.
bool DecimalMagnitudeAboveOne(const std::string& buf) {
  long place = 0;  // decimal exponent of the first significant digit
  bool seenDigit = false, afterPoint = false;
  std::size_t i = 0;
  if (i < buf.size() && (buf[i] == '+' || buf[i] == '-')) ++i;
  long intDigits = 0, leadingFractionZeros = 0;
  for (; i < buf.size() && buf[i] != 'e'; ++i) {
    const char c = buf[i];
    if (c == '.') {
      afterPoint = true;
    } else if (!seenDigit && c == '0') {
      if (afterPoint) ++leadingFractionZeros;
    } else {
      if (!seenDigit && afterPoint) place = -leadingFractionZeros - 1;
      seenDigit = true;
      if (!afterPoint) ++intDigits;
    }
  }
  if (!seenDigit) return false;
  if (intDigits > 0) place = intDigits - 1;
  long exponent = 0;
  if (i < buf.size() && buf[i] == 'e') {
    ++i;
    bool neg = false;
    if (i < buf.size() && (buf[i] == '+' || buf[i] == '-')) neg = buf[i++] == '-';
    for (; i < buf.size(); ++i) exponent = std::min(exponent * 10 + (buf[i] - '0'), 100000000L);
    if (neg) exponent = -exponent;
  }
  return place + exponent >= 0;
}
}  // namespace

double ParseLeadingNumber(std::string_view text) {
  // Collect the characters that can form a number, skipping blanks, tabs and
  // line feeds wherever they stand.
  std::string buf;
  bool digits = false, point = false, exp = false, expDigits = false;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && SkippedInNumber(text[i])) ++i;
  };
  skip();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) buf += text[i++];
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (SkippedInNumber(c)) continue;
    if (std::isdigit(static_cast<unsigned char>(c))) {
      buf += c;
      (exp ? expDigits : digits) = true;
    } else if (c == '.' && !point && !exp) {
      buf += c;
      point = true;
    } else if ((c == 'E' || c == 'e') && digits && !exp) {
      // The exponent counts only when digits follow it.
      std::size_t j = i + 1;
      while (j < text.size() && SkippedInNumber(text[j])) ++j;
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
      while (j < text.size() && SkippedInNumber(text[j])) ++j;
      if (j >= text.size() || !std::isdigit(static_cast<unsigned char>(text[j]))) break;
      buf += 'e';
      exp = true;
      ++i;
      skip();
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) buf += text[i];
      else --i;
    } else {
      break;
    }
  }
  if (!digits) return 0.0;
  (void)expDigits;
  // from_chars always reads a full stop, whatever LC_NUMERIC says (strtod
  // would follow the locale); it takes no leading "+".
  const char* first = buf.c_str();
  const char* last = first + buf.size();
  if (*first == '+') ++first;
  double v = 0.0;
  const auto res = std::from_chars(first, last, v, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond the doubles: a magnitude too large reads as the largest number
    // that is written and read back as itself, one too small as 0.
    const bool negative = *first == '-';
    return DecimalMagnitudeAboveOne(buf) ? (negative ? -kLargestNumber : kLargestNumber) : 0.0;
  }
  return std::isfinite(v) ? v : 0.0;
}

bool IsNumericText(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  if (b == e) return false;
  std::size_t i = b;
  if (text[i] == '+' || text[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i < e; ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) digits = true;
    else if (c == '.' && !point) point = true;
    else break;
  }
  if (!digits) return false;
  if (i < e && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) ++i;
    bool expDigits = false;
    while (i < e && std::isdigit(static_cast<unsigned char>(text[i]))) {
      expDigits = true;
      ++i;
    }
    if (!expDigits) return false;
  }
  return i == e;
}

double RoundHalfEven(double x) {
  if (!std::isfinite(x)) return x;
  return std::nearbyint(x);  // the default rounding mode is to nearest, ties to even
}

std::optional<int16_t> ToInt16(double x) {
  const double r = RoundHalfEven(x);
  if (!std::isfinite(r) || r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

std::optional<int32_t> ToInt32(double x) {
  const double r = RoundHalfEven(x);
  if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(r);
}

namespace {

// The value as it reads to 15 significant digits: its digits (no leading
// zeros, at most 15) and the decimal exponent of the first digit.
struct Decimal {
  bool negative = false;
  std::string digits;  // empty for zero
  int exponent = 0;    // value = 0.d1d2d3... x 10^(exponent+1)
};

Decimal ToDecimal15(double x) {
  Decimal d;
  if (x == 0.0 || !std::isfinite(x)) return d;
  // The same digits as printf's "%.14e" (both round the binary value
  // correctly), without its locale and format parsing: this runs for every
  // number of every file and display.
  char buf[40];
  const auto end = std::to_chars(buf, buf + sizeof buf - 1, x, std::chars_format::scientific, 14).ptr;
  *end = '\0';
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) d.digits += *p;
  d.exponent = std::atoi(p + 1);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Rounds the decimal, half away from zero, so that its last kept digit has the
// place value 10^place. Returns the kept digits as a string of an integer
// (that integer times 10^place is the value) without sign.
std::string RoundAtPlace(const Decimal& d, int place) {
  // Number of digits to keep: those with exponent >= place.
  const int keep = d.exponent - place + 1;
  if (d.digits.empty() || keep < 0) return "0";
  std::string kept = d.digits.substr(0, static_cast<std::size_t>(std::min<int>(keep, static_cast<int>(d.digits.size()))));
  while (static_cast<int>(kept.size()) < keep) kept += '0';
  const bool roundUp = keep < static_cast<int>(d.digits.size()) && d.digits[static_cast<std::size_t>(keep)] >= '5';
  if (kept.empty()) kept = "0";
  if (roundUp) {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<std::size_t>(i)] == '9') {
        kept[static_cast<std::size_t>(i)] = '0';
      } else {
        ++kept[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  const auto nz = kept.find_first_not_of('0');
  return nz == std::string::npos ? "0" : kept.substr(nz);
}

std::string FixedText(const Decimal& d, int decimals, int minIntDigits) {
  std::string digits = RoundAtPlace(d, -decimals);
  const bool zero = digits == "0";
  while (static_cast<int>(digits.size()) < decimals + minIntDigits) digits.insert(digits.begin(), '0');
  std::string out;
  if (d.negative && !zero) out += '-';
  const std::size_t intLen = digits.size() - static_cast<std::size_t>(decimals);
  out += digits.substr(0, intLen);
  if (decimals > 0) {
    out += '.';
    out += digits.substr(intLen);
  }
  return out;
}

}  // namespace

std::string FormatNumber(double x, std::string_view pattern) {
  if (!std::isfinite(x)) return {};
  bool percent = false;
  std::string_view body = pattern;
  if (!body.empty() && body.back() == '%') {
    percent = true;
    body.remove_suffix(1);
  }
  const auto ePos = body.find_first_of("Ee");
  std::string_view expPart;
  if (ePos != std::string_view::npos) {
    expPart = body.substr(ePos);
    body = body.substr(0, ePos);
  }
  const auto dot = body.find('.');
  const int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(body.size() - dot - 1);
  const int intDigits = static_cast<int>(dot == std::string_view::npos ? body.size() : dot);

  if (!expPart.empty()) {
    // Scientific: mantissa with intDigits (1) before the point.
    const int expDigits = static_cast<int>(expPart.size()) - 2;  // "E+00" -> 2
    Decimal d = ToDecimal15(x);
    int exponent = 0;
    std::string mant;
    if (d.digits.empty()) {
      mant = std::string(static_cast<std::size_t>(1 + decimals), '0');
    } else {
      exponent = d.exponent;
      Decimal m = d;
      m.exponent = 0;
      mant = RoundAtPlace(m, -decimals);
      if (static_cast<int>(mant.size()) > 1 + decimals) {  // 9.995 -> 10.00
        ++exponent;
        m.exponent = -1;
        mant = RoundAtPlace(m, -decimals);
      }
    }
    std::string out;
    if (d.negative && mant.find_first_not_of('0') != std::string::npos) out += '-';
    out += mant.substr(0, 1);
    if (decimals > 0) out += '.' + mant.substr(1);
    out += expPart[0];
    out += exponent < 0 ? '-' : '+';
    std::string e = std::to_string(std::abs(exponent));
    while (static_cast<int>(e.size()) < expDigits) e.insert(e.begin(), '0');
    out += e;
    return out;
  }

  // A percentage shifts the decimal point of the value as read, so that a
  // value near the top of the range does not overflow to infinity on the way.
  Decimal d = ToDecimal15(x);
  if (percent && !d.digits.empty()) d.exponent += 2;
  std::string out = FixedText(d, decimals, intDigits);
  if (percent) out += '%';
  return out;
}

std::string NumberText(double x) {
  if (!std::isfinite(x)) return {};
  if (std::fabs(x) > kLargestNumber) x = std::copysign(kLargestNumber, x);
  Decimal d = ToDecimal15(x);
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  const int e = d.exponent;
  const int n = static_cast<int>(d.digits.size());
  if (e >= 15 || e < -5) {
    out += d.digits.substr(0, 1);
    if (n > 1) out += '.' + d.digits.substr(1);
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    return out + buf;
  }
  if (e < 0) {
    out += "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d.digits;
  } else if (n <= e + 1) {
    out += d.digits + std::string(static_cast<std::size_t>(e + 1 - n), '0');
  } else {
    out += d.digits.substr(0, static_cast<std::size_t>(e + 1)) + '.' + d.digits.substr(static_cast<std::size_t>(e + 1));
  }
  return out;
}

}  // namespace scl
