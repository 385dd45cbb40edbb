/*
 * Converts dates to and from serial day numbers counted from 1899-12-30, using the civil-day
 * algorithm. Value keeps numbers, Booleans and dates alike in num_ and text in text_. num, text
 * and date therefore choose by kind: they read num_ directly or convert the text.
 */
#include "core/value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/numtext.h"

namespace scl {

namespace {
// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
long DaysFromCivil(int y, int m, int d) {
  // Jan and Feb count as months of the previous year, so each year starts in March and a leap day
  // falls at its end.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}
void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}
// A serial is the difference of two day counts. For example, 1900-01-01 gives 2.
const long kSerialEpoch = DaysFromCivil(1899, 12, 30);
}  // namespace

double Date::serial() const { return static_cast<double>(DaysFromCivil(year, month, day) - kSerialEpoch); }

Date Date::fromSerial(double serial) {
  // Dates run from 100-01-01 to 9999-12-31; a number outside that range (or
  // not a number) would overflow the conversion to a day count, so it is held
  // to the nearest end (NaN to the day 0).
  constexpr double kFirstDay = -657434, kLastDay = 2958465;
  if (std::isnan(serial)) serial = 0;
  serial = std::clamp(serial, kFirstDay, kLastDay);
  Date d;
  // Flooring sends a fractional serial to its own day. For example, 2.75 gives 1900-01-01 and -0.5
  // gives 1899-12-29.
  CivilFromDays(static_cast<long>(std::floor(serial)) + kSerialEpoch, d.year, d.month, d.day);
  return d;
}

double Value::num() const {
  switch (kind_) {
    case Kind::Empty: return 0.0;
    case Kind::Text: return ParseLeadingNumber(text_);
    // A Number returns its value, a Boolean returns -1 or 0, and a Date returns its serial.
    default: return num_;
  }
}

std::string Value::text() const {
  switch (kind_) {
    case Kind::Empty: return {};
    case Kind::Text: return text_;
    case Kind::Number: return NumberText(num_);
    // Any nonzero num_ counts as True.
    case Kind::Boolean: return num_ != 0.0 ? "True" : "False";
    case Kind::Date: {
      const Date d = date();
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
      return buf;
    }
  }
  return {};
}

Date Value::date() const { return Date::fromSerial(num()); }

bool Value::operator==(const Value& o) const {
  // Values of different kinds never compare equal, even with the same number. For example, a Date
  // and a Number with the same serial differ.
  if (kind_ != o.kind_) return false;
  if (kind_ == Kind::Text) return text_ == o.text_;
  if (kind_ == Kind::Empty) return true;
  // For Number, Date and Boolean this is plain double equality.
  return num_ == o.num_;
}

}  // namespace scl
