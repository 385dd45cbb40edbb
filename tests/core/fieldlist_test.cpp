#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "core/fieldlist.h"

using namespace scl;

namespace {

std::vector<Value> ReadAll(const std::string& utf8) {
  FieldListReader r(utf8);
  std::vector<Value> out;
  while (!r.atEnd()) out.push_back(r.next());
  return out;
}

// Every kind a record can hold, with the awkward texts.
std::vector<Value> MixedRecord() {
  return {Value("plain"),
          Value("a, comma"),
          Value("two\r\nlines"),
          Value("say \"hi\""),
          Value("\""),
          Value(""),
          Value(),
          Value::boolean(true),
          Value::boolean(false),
          Value(Date{2026, 12, 14}),
          Value(0.1),
          Value(1e-07),
          Value(123456789012345.0),
          Value(-7.5),
          Value(100),
          Value("12.5"),  // numeric text stays text
          Value("Grüße 25 °C"),
          Value()};
}

void ExpectSameValues(const std::vector<Value>& got, const std::vector<Value>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].kind(), want[i].kind()) << "field " << i;
    EXPECT_EQ(got[i].text(), want[i].text()) << "field " << i;
    EXPECT_EQ(got[i].num(), want[i].num()) << "field " << i;
  }
}

void RoundTrip() {
  const auto values = MixedRecord();
  FieldListWriter w;
  for (const auto& v : values) w.value(v);
  w.endRecord();
  w.text("second");
  w.endRecord();

  // Through the on-disk encoding and back.
  FieldListReader r = FieldListReader::FromBytes(w.bytes());
  std::vector<Value> got;
  for (std::size_t i = 0; i < values.size(); ++i) got.push_back(r.next());
  ExpectSameValues(got, values);
  EXPECT_EQ(r.nextText(), "second");
  EXPECT_TRUE(r.atEnd());
}

}  // namespace

TEST(FieldListText, WritesEachKindInItsForm) {
  FieldListWriter w;
  w.text("a, \"b\"");
  w.number(0.1);
  w.number(1e-07);
  w.number(123456789012345.0);
  w.number(100);
  w.integer(-3);
  w.boolean(true);
  w.boolean(false);
  w.date(Date{2026, 3, 9});
  w.empty();
  w.endRecord();
  w.empty();
  w.endRecord();
  EXPECT_EQ(w.utf8(),
            "\"a, \"\"b\"\"\",0.1,1E-07,123456789012345,100,-3,#TRUE#,#FALSE#,#2026-03-09#,\r\n\r\n");
}

TEST(FieldListText, RoundTripKeepsValuesAndKinds) { RoundTrip(); }

TEST(FieldListText, RoundTripUnderAGermanNumericLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
    GTEST_SKIP() << "no German locale here";
  FieldListWriter w;
  w.number(0.1);
  w.number(1234.5);
  EXPECT_EQ(w.utf8(), "0.1,1234.5");
  RoundTrip();
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FieldListText, ReadsTheFormsOfOlderFiles) {
  // A line end counts like a comma; blanks before fields and after closing
  // quotes are skipped; ".5" and exponents read as numbers; a lone LF or CR
  // ends a line too.
  const auto got = ReadAll("\"Version 3\" , .5,1.5E+03\r\n\r\n  #TRUE#,abc def ,\"x\"\n-2\r#2001-02-03 10:20:30#");
  ExpectSameValues(got, {Value("Version 3"), Value(0.5), Value(1500.0), Value(), Value::boolean(true),
                         Value("abc def"), Value("x"), Value(-2.0), Value(Date{2001, 2, 3})});
}

TEST(FieldListText, QuotedFieldHoldsCommasAndLineBreaks) {
  FieldListReader r("\"a,b\r\nc\",\"\",,\"end\"\r\n");
  EXPECT_EQ(r.next(), Value("a,b\r\nc"));
  EXPECT_EQ(r.next(), Value(""));
  EXPECT_TRUE(r.next().isEmpty());
  EXPECT_EQ(r.nextText(), "end");
  EXPECT_TRUE(r.atEnd());
}

TEST(FieldListText, ReadingPastTheEndOrAnOpenQuoteIsAnError) {
  FieldListReader r("1\r\n");
  EXPECT_EQ(r.nextNumber(), 1);
  EXPECT_THROW(r.next(), FieldListError);
  FieldListReader open("\"never closed, \r\n");
  EXPECT_THROW(open.next(), FieldListError);
}

TEST(FieldListText, TypedTargets) {
  FieldListReader r("abc,,\"12.5\",2.5,40000,#TRUE#,1,\"False\"");
  EXPECT_EQ(r.nextNumber(), 0);     // not a number
  EXPECT_EQ(r.nextNumber(), 0);     // empty
  EXPECT_EQ(r.nextNumber(), 12.5);  // numeric text
  EXPECT_EQ(r.nextInt16(), 2);      // half to even
  EXPECT_THROW(r.nextInt16(), FieldListError);
  EXPECT_TRUE(r.nextBoolean());
  EXPECT_TRUE(r.nextBoolean());
  EXPECT_FALSE(r.nextBoolean());

  // A text target keeps an unquoted field's own characters, not the text of
  // the number they make.
  FieldListReader t("1.50,007, 1E3 ,,\"2.50\"\r\n");
  for (const char* want : {"1.50", "007", "1E3", "", "2.50"}) EXPECT_EQ(t.nextText(), want);
  EXPECT_TRUE(t.atEnd());
}

// A field read with what it was written as: the value next() gives, the
// characters without the blanks around them or the quotes, and whether it
// was quoted ("02" is the number 2, as no program writes it).
TEST(FieldListText, AFieldKeepsWhatItWasWrittenAs) {
  FieldListReader r(" 02 ,\"0,5\"\r\n\t1.50\n,\"\"");
  struct Want {
    Value value;
    const char* text;
    bool quoted;
  };
  const Want want[] = {{Value(2.0), "02", false}, {Value(std::string("0,5")), "0,5", true},
                       {Value(1.5), "1.50", false}, {Value(), "", false}, {Value(std::string()), "", true}};
  for (const Want& w : want) {
    const FieldListReader::Written f = r.nextWritten();
    EXPECT_EQ(f.value, w.value) << w.text;
    EXPECT_EQ(f.text, w.text);
    EXPECT_EQ(f.quoted, w.quoted) << w.text;
  }
  EXPECT_TRUE(r.atEnd());
}

TEST(FieldListText, Windows1252OnDisk) {
  EXPECT_EQ(Utf8ToCp1252("€ é °"), "\x80 \xE9 \xB0");
  EXPECT_EQ(Cp1252ToUtf8("\x80 \xE9 \xB0 \x93q\x94"), "€ é ° “q”");
  EXPECT_EQ(Utf8ToCp1252("ł"), "?");  // not in the code page
}

// Where a field ends tells the readers whether a record ends there: a line
// end, the end of the text (a file cut inside its record), or a comma; a
// quoted comma or line break is the text's own.
TEST(FieldListText, EachFieldSaysHowItEnded) {
  using Ended = FieldListReader::Ended;
  FieldListReader r("1,\"a,b\"\r\n\"c\r\nd\"\n,#TRU");
  const Ended want[] = {Ended::Comma, Ended::LineEnd, Ended::LineEnd, Ended::Comma, Ended::TextEnd};
  for (const Ended e : want) {
    (void)r.next();
    EXPECT_EQ(r.lastEnded(), e);
  }
  EXPECT_TRUE(r.atEnd());
}

// Another program's file writes its texts unescaped, and its line ends may
// have been converted twice: there a double quote ends a text only where a
// separator follows it, and CR CR LF is one line end. The program's own files
// read as they always did.
TEST(FieldListText, AForeignFileKeepsAQuoteInsideItsTextAndReadsCrCrLfAsOneLineEnd) {
  FieldListReader foreign("\"Pump 8\" line\" ,\"\"\"\r\r\n1\r\r\n\r\n\"a \"\"b\"\r\r\r\n2\r3\r\n\"end",
                          FieldListReader::Source::Foreign);
  const std::vector<Value> want = {Value("Pump 8\" line"), Value("\""),       Value(1.0), Value(),
                                   Value("a \"\"b"),      Value(2.0),       Value(3.0)};
  for (const Value& v : want) EXPECT_EQ(foreign.next(), v);
  EXPECT_THROW(foreign.next(), FieldListError);  // a quoted text never closed

  // Own files: a doubled quote is one, a quote ends the text, and CR CR LF
  // is a lone CR and a CR LF.
  ExpectSameValues(ReadAll("\"Pump 8\" line\",\"a \"\"b\"\"\"\r\r\n1"),
                   {Value("Pump 8"), Value("line\""), Value("a \"b\""), Value(), Value(1.0)});
}
