#pragma once
// FieldListText: the text form of every data file the program writes and
// reads (project file, profile, recent-files list) and of two foreign analysis
// formats. One record per line ended by CR LF, fields separated by commas:
// texts in double quotes, numbers with a full stop and at most 15 significant
// digits, flags as #TRUE# / #FALSE#, dates as #yyyy-mm-dd#, an empty value as
// an empty field.
//
// On disk the files are Windows-1252; in memory the program works in UTF-8.
// FieldListWriter::bytes() and FieldListReader::FromBytes() convert.
//
// A double quote inside a text is written doubled and a doubled quote inside
// a quoted field reads as one. Files written before never hold one (they
// could not), so they read exactly as before.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/safe_file.h"
#include "core/value.h"

namespace scl {

// Windows-1252 <-> UTF-8. A character that Windows-1252 cannot hold is
// written as "?"; bytes that are not valid UTF-8 are written as "?" too.
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8);
// True when every character of the text survives the way to Windows-1252 and
// back, so that writing it loses nothing.
bool Cp1252CanHold(std::string_view utf8);

// Whether bytes are valid UTF-8 holding at least one character beyond ASCII:
// a foreign file that passes is UTF-8 text (plain ASCII reads the same either
// way, and Windows-1252 text with accents almost never passes).
bool IsUtf8BeyondAscii(std::string_view bytes);
// A foreign file's text in UTF-8: as it stands when IsUtf8BeyondAscii,
// otherwise read as Windows-1252.
std::string ForeignTextToUtf8(std::string_view bytes);

class FieldListWriter {
 public:
  void text(std::string_view utf8);  // quoted; a double quote inside is doubled
  void number(double x);             // plain 15-digit form, full stop
  void integer(long long i);
  void boolean(bool b);              // #TRUE# / #FALSE#
  void date(const Date& d);          // #yyyy-mm-dd#
  void empty();                      // nothing between the commas
  void value(const Value& v);        // in the form of the kind it holds
  void endRecord();                  // CR LF

  const std::string& utf8() const { return out_; }  // the records so far
  std::string bytes() const { return Utf8ToCp1252(out_); }

 private:
  void separate();
  std::string out_;
  bool fieldInRecord_ = false;
};

// Raised when a field is read after the end of the text, or a quoted field
// is never closed.
class FieldListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads fields one after another; a line end counts exactly like a comma, so
// it does not matter on which line a field stands. A quoted field may hold
// commas and line breaks. CR LF, a lone CR and a lone LF all end a line.
//
// Another program's file (Source::Foreign) is read as that program writes:
// its texts are never escaped, so a double quote ends a quoted text only
// where a comma, a line end or the end of the text follows it (blanks
// between allowed); any other double quote is the text's own ("Pump 8" line"
// is the text Pump 8" line, where the program's own files would end it after
// the 8 and leave the rest a field of its own). And a run of CRs before an LF
// is one line end: a file whose line ends were converted twice holds CR CR
// LF, which would otherwise read an empty field after every line.
class FieldListReader {
 public:
  enum class Source { Own, Foreign };
  explicit FieldListReader(std::string utf8, Source source = Source::Own)
      : in_(std::move(utf8)), foreign_(source == Source::Foreign) {}
  static FieldListReader FromBytes(std::string_view cp1252) {
    return FieldListReader(Cp1252ToUtf8(cp1252));
  }

  // True when no further field can be read (the text has ended).
  bool atEnd() const { return pos_ >= in_.size(); }

  // How the last field read was ended: by a comma, by a line end (a record
  // of the file ends there), by the end of the text, or by nothing of these
  // (a quoted text followed by other characters).
  enum class Ended { Comma, LineEnd, TextEnd, Other };
  Ended lastEnded() const { return lastEnded_; }

  // The next field as a dynamic value: a quoted field is always text; an
  // unquoted one is empty, #TRUE#/#FALSE# a Boolean, #yyyy-mm-dd# (with or
  // without a time, which is dropped) a date, a number when it reads wholly
  // as one, text otherwise. Throws FieldListError at the end of the text.
  Value next();

  // The next field as next() reads it, with the characters it was written
  // as (a quoted field's text, an unquoted field's characters without the
  // blanks around them) and whether it was quoted. A reader that checks how
  // a value was written looks at these: "02" is the number 2, written as no
  // program writes a number.
  struct Written {
    Value value;
    std::string text;
    bool quoted = false;
  };
  Written nextWritten();

  // The next field converted into a typed target. A text target takes the
  // field's characters as they stand (an unquoted 1.50 gives "1.50", not the
  // number's text; an empty field gives the empty text). Numeric targets: a
  // field that is not a number gives 0, an empty field 0; a whole-number
  // target rounds half to even and throws FieldListError when the value does
  // not fit.
  std::string nextText();
  double nextNumber();
  int16_t nextInt16();
  int32_t nextInt32();
  bool nextBoolean();
  void skip() { (void)next(); }

 private:
  Value nextField(bool asCharacters);
  void skipBlanks();
  bool atLineEnd() const;
  void consumeSeparator();
  bool closesText(std::size_t quote) const;
  std::string in_;
  bool foreign_ = false;
  std::size_t pos_ = 0;
  Ended lastEnded_ = Ended::Other;
  // The last field read: whether it was quoted, and where an unquoted
  // field's characters stand in in_.
  bool lastQuoted_ = false;
  std::size_t lastStart_ = 0, lastSize_ = 0;
};

// Conversions a typed target applies to a read value (shared with readers
// that keep a value in a holder first).
double FieldNumber(const Value& v);                 // a text by its leading number, else 0
std::optional<int16_t> FieldInt16(const Value& v);  // nullopt when it does not fit
std::optional<int32_t> FieldInt32(const Value& v);
bool FieldBoolean(const Value& v);

// Whole files. ReadFileBytes gives nullopt when the file cannot be opened or
// read; files are written by WriteFileReplacing (core/safe_file.h).
std::optional<std::string> ReadFileBytes(const std::string& path);

}  // namespace scl
