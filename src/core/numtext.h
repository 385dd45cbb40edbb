#pragma once
// Numbers to and from text, independent of the machine's locale: a full stop
// is always the decimal point.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scl {

// The largest number whose 15-digit text reads back as itself
// (1.79769313486231E+308; the largest double writes as ...232E+308, which is
// beyond the doubles when read).
inline constexpr double kLargestNumber = 1.79769313486231e308;

// Leading number of a text: blanks, tabs and line feeds are skipped anywhere;
// an optional sign, digits, one full stop and an exponent written with E are
// taken as far as they go; a text that starts with no number reads as 0. A
// number beyond the doubles reads as +-kLargestNumber, one too small for them
// as 0: the result is always finite.
double ParseLeadingNumber(std::string_view text);

// The numeric test of the entry fields: true when the whole text (blanks at
// either end allowed) is one number; a comma is not a decimal point here.
bool IsNumericText(std::string_view text);

// Round to the nearest whole number, a value exactly halfway to the even
// neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double x);
// The same, into a 16- or 32-bit integer; nullopt when it does not fit (or is
// not finite), so that no caller stores a wrapped-round number.
std::optional<int16_t> ToInt16(double x);
std::optional<int32_t> ToInt32(double x);

// Display formats "0", "0.0", "0.00", "0.000", "0.0000", "0.00%" and
// "0.00E+00": the decimal value, as read to 15 significant digits, rounded
// half away from zero; never "-0". Any other pattern of zeros, one optional
// point and an optional trailing % or E+00 is accepted too.
std::string FormatNumber(double x, std::string_view pattern);

// Plain number text: up to 15 significant digits, no trailing zeros, no
// leading zero dropped ("0.1"), exponent form outside 1E-05 .. 1E+15 as
// "1E-07" / "1.5E+15"; never "-0". A magnitude above kLargestNumber (whose
// 15 digits would read as beyond the doubles) is written as kLargestNumber,
// so that every text it gives reads back as a number that writes it again.
std::string NumberText(double x);

}  // namespace scl
