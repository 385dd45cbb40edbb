#include "core/ranges.h"

#include <gtest/gtest.h>

#include "core/numtext.h"

namespace scl {
namespace {

// One reader for every box: what a typed text becomes, or that it is refused.
TEST(TypedNumbers, ReadOrRefused) {
  struct Case {
    const char* text;
    RangeId id;
    const char* taken;  // the value as NumberText writes it, or nullptr when refused
  };
  const Case cases[] = {
      {"2,5", RangeId::CoagulantDose, "2.5"},         // a decimal comma is a point
      {" 12.5\t", RangeId::PermeateFlow, "12.5"},     // blanks at the ends
      {"12.5\r\n", RangeId::PermeateFlow, "12.5"},    // a paste's own line end
      {"12\n5", RangeId::PermeateFlow, nullptr},      // never 125
      {"12\r\n5", RangeId::VesselsPerStage, nullptr},
      {"1,2.5", RangeId::CoagulantDose, nullptr},     // comma and point: no number
      {"", RangeId::CoagulantDose, nullptr},
      {"abc", RangeId::CoagulantDose, nullptr},
      {"12 m3/hour", RangeId::PermeateFlow, nullptr},
      {"1e400", RangeId::PermeateFlow, nullptr},      // beyond the doubles
      {"99999999999", RangeId::PermeateFlow, nullptr},
      {"1e9", RangeId::PermeateFlow, "1000000000"},   // the high end is taken
      {"0", RangeId::PermeateFlow, nullptr},          // above 0 only
      {"0", RangeId::CoagulantDose, "0"},             // from 0
      {"-5", RangeId::BiocideInterval, nullptr},
      {"-5", RangeId::VesselsPerStage, nullptr},
      {"2.5", RangeId::TrainCount, nullptr},          // a count is whole
      {"40000", RangeId::EnquiryPeriodCount, nullptr},
      {"99999999999", RangeId::VesselsPerStage, nullptr},
      {"60,4", RangeId::BiocideDose, "60"},           // a whole measure is rounded ...
      {"2.5", RangeId::BiocideMinutes, "2"},          // ... a half to the even neighbour
      {"1e4", RangeId::BiocideMinutes, nullptr},      // ... and then checked
      {"1440.4", RangeId::BiocideMinutes, "1440"},
      {"100", RangeId::TemperatureC, "100"},
      {"1400", RangeId::TemperatureC, nullptr},
      {"-3", RangeId::TemperatureC, nullptr},
      {"212", RangeId::TemperatureF, "212"},
      {"20", RangeId::TemperatureF, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TypedNumber n = ReadTypedNumber(c.text, c.id);
    if (c.taken) {
      EXPECT_TRUE(n.ok()) << n.refusal;
      EXPECT_EQ(NumberText(n.value), c.taken);
    } else {
      EXPECT_EQ(n.refusal, RangeMessage(c.id));
    }
  }
}

// The message names the range in the words the user reads.
TEST(TypedNumbers, MessagesNameTheRange) {
  EXPECT_EQ(RangeMessage(RangeId::PermeateFlow),
            "The permeate flowrate must be a number above 0 and at most 1,000,000,000");
  EXPECT_EQ(RangeMessage(RangeId::TrainCount), "The number of trains must be a whole number from 1 to 100");
  EXPECT_EQ(RangeMessage(RangeId::TemperatureC), "The temperature must be a number from 0 to 100 degrees Celsius");
  EXPECT_EQ(RangeMessage(RangeId::CipTankVolume), "The CIP tank volume must be a number from 0 to 1,000,000");
  EXPECT_EQ(GroupedNumber(-1234567.5), "-1,234,567.5");
  EXPECT_EQ(GroupedNumber(100), "100");
}

// Every range is one its integer type can hold, so no whole value stored from
// the table wraps round.
TEST(TypedNumbers, WholeRangesFitTheirType) {
  for (int i = 0; i < static_cast<int>(RangeId::Count); ++i) {
    const NumberRange& r = RangeOf(static_cast<RangeId>(i));
    SCOPED_TRACE(r.what);
    EXPECT_LT(r.low, r.high);
    if (r.whole == WholeKind::Count16 || r.whole == WholeKind::Measure16) {
      EXPECT_TRUE(ToInt16(r.low) && ToInt16(r.high));
    } else if (r.whole != WholeKind::No) {
      EXPECT_TRUE(ToInt32(r.low) && ToInt32(r.high));
    }
  }
}

}  // namespace
}  // namespace scl
