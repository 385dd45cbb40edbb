#pragma once
// A dynamic value of the project state: empty, a number, a text, a date or a
// Boolean, keeping the kind its writer stored. Empty counts as 0 in
// arithmetic and as "" in text; the project file writes text quoted, numbers
// bare, Booleans as #TRUE#/#FALSE# and dates as #yyyy-mm-dd#, so the kind
// matters.
#include <compare>
#include <string>
#include <string_view>

namespace scl {

struct Date {
  int year = 1899, month = 12, day = 30;
  // Serial day number (0 = 1899-12-30), the count that dates in the
  // project files and the date arithmetic rest on.
  double serial() const;
  static Date fromSerial(double serial);
  bool operator==(const Date&) const = default;
};

class Value {
 public:
  enum class Kind { Empty, Number, Text, Date, Boolean };

  Value() = default;
  Value(double d) : kind_(Kind::Number), num_(d) {}
  Value(int i) : kind_(Kind::Number), num_(i) {}
  Value(long i) : kind_(Kind::Number), num_(static_cast<double>(i)) {}
  Value(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
  Value(const char* s) : kind_(Kind::Text), text_(s) {}
  Value(std::string_view s) : kind_(Kind::Text), text_(s) {}
  Value(Date d) : kind_(Kind::Date), num_(d.serial()) {}
  static Value boolean(bool b) {
    Value v;
    v.kind_ = Kind::Boolean;
    v.num_ = b ? -1.0 : 0.0;
    return v;
  }
  Value(bool) = delete;  // say Value::boolean(b): a flag and a number are different kinds

  Kind kind() const { return kind_; }
  bool isEmpty() const { return kind_ == Kind::Empty; }
  bool isNumber() const { return kind_ == Kind::Number; }
  bool isText() const { return kind_ == Kind::Text; }
  bool isDate() const { return kind_ == Kind::Date; }
  bool isBoolean() const { return kind_ == Kind::Boolean; }

  // Arithmetic value: empty 0, Boolean -1/0, date its serial number, text its
  // leading number (0 when it starts with none).
  double num() const;
  // Text value: empty "", number in its plain 15-digit form, Boolean
  // "True"/"False", date yyyy-mm-dd.
  std::string text() const;
  Date date() const;  // a date, or the date of a number's serial day
  bool truthy() const { return num() != 0.0; }

  operator double() const { return num(); }

  bool operator==(const Value& o) const;  // same kind and same content

 private:
  Kind kind_ = Kind::Empty;
  double num_ = 0.0;
  std::string text_;
};

}  // namespace scl
