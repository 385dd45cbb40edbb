// The report's summary page, its consumption table and the quotation
// request letter, as texts worked out from the design.
#include <gtest/gtest.h>

#include "core/enums.h"
#include "core/profile.h"
#include "core/state.h"
#include "core/tables.h"
#include "report/summary_model.h"

using namespace scl;
using namespace scl::report;

namespace {

// 100 m3/hour at 75 % recovery, metric.
ProjectState Plant(int unitSystem = UnitsMetric) {
  ProjectState s;
  s.UnitSystem = static_cast<int16_t>(unitSystem);
  ApplyStartupValues(s);
  s.FlowUnit = FlowM3PerHour;
  return s;
}

std::string Block(const ProjectState& s, const char* title) {
  for (const SummaryBlock& b : SummaryBlocks(s, Tables()))
    if (b.title == title) return b.body;
  ADD_FAILURE() << "no block " << title;
  return {};
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST(SummaryPage, BlocksInTheirOrderWithNothingDesigned) {
  const ProjectState s = Plant();
  const auto blocks = SummaryBlocks(s, Tables());
  ASSERT_EQ(blocks.size(), 5u);
  const std::pair<const char*, const char*> expected[] = {
      {"Antiscalant", "The antiscalant calculation has not been completed for this project."},
      {"Chemical Cleaning",
       "The chemical cleaning calculation has not been completed for this project."},
      {"Biocide",
       "No biocide has been selected for this system. It is always recommended that a biocide "
       "injection point be included to allow for the retrofit of a biocide system at a later "
       "date."},
      {"Coagulant",
       "No coagulant has been selected for this system. It is always recommended that a "
       "coagulant injection point be included to allow for the retrofit of a coagulant system at "
       "a later date."},
      {"Dechlorination", "No dechlorination has been selected for this system."},
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(blocks[i].title, expected[i].first);
    EXPECT_EQ(blocks[i].body, expected[i].second);
  }
}

TEST(SummaryPage, Antiscalant) {
  ProjectState s = Plant();
  s.ProjectionDone = 1;
  s.AntiscalantDose(75, 5) = 12;
  EXPECT_EQ(Block(s, "Antiscalant"),
            "Tarox 2500 is the selected product at a dose of 3.00mg/l. Assuming the plant "
            "operates continuously, then this will require 3504kg of antiscalant per year. This "
            "may be supplied in 4 x 1100kg IBCs, 16 x 230kg drums, or 153 x 23kg pails.");
  // Asked for in the enquiry: no pack sentence.
  s.EnquiryQty[EnqAntiscalant] = 2;
  EXPECT_EQ(Block(s, "Antiscalant"),
            "Tarox 2500 is the selected product at a dose of 3.00mg/l. Assuming the plant "
            "operates continuously, then this will require 3504kg of antiscalant per year. ");
  // A product whose largest pack is a drum.
  s.EnquiryQty[EnqAntiscalant] = Value();
  s.AntiscalantProduct = 1;
  s.AntiscalantDose(75, 1) = 12;
  EXPECT_TRUE(Has(Block(s, "Antiscalant"), "This may be supplied in 15 x 250kg drums, or 153 x 23kg pails."));
  // US units: pounds.
  s.UnitSystem = UnitsUS;
  EXPECT_TRUE(Has(Block(s, "Antiscalant"), "this will require 7709lb of antiscalant per year."))
      << Block(s, "Antiscalant");
  // Not completed: no projection, or a product that cannot treat the water.
  for (auto change : {+[](ProjectState& p) { p.ProjectionDone = 0; },
                      +[](ProjectState& p) { p.AntiscalantDose(75, 1) = 999; },
                      +[](ProjectState& p) { p.Recovery = 100; }}) {
    ProjectState t = s;
    change(t);
    EXPECT_EQ(Block(t, "Antiscalant"), "The antiscalant calculation has not been completed for this project.");
  }
}

TEST(SummaryPage, ChemicalCleaning) {
  ProjectState s = Plant();
  s.CleaningDesigned = true;
  s.CleaningVolume[0] = 1000;
  s.CleaningVolume[1] = 400;
  s.StageCount = 2;
  s.StageArrangement = 1;  // cleaned together: the first volume alone
  s.FoulingLevel = 1;
  s.TrainCount = 2;
  s.CleansPerYear = 4;
  s.PrimaryCleaner = 1;
  s.SecondaryCleaner = 2;
  s.PrecleanBiocide = 1;
  EXPECT_EQ(Block(s, "Chemical Cleaning"),
            "The system will be precleaned with a biocide, using Biozan KQ5. Klarion L521 and "
            "Klarion L743 have been selected as cleaners for this system. To clean the entire "
            "system, 40.0kg of Klarion L521 and 40.0kg of Klarion L743 is required. Assuming the "
            "system is cleaned 4 times per year, there is an annual requirement of 160.0kg of "
            "each cleaner. This may be supplied in 1 x 200kg drums, or 8 x 20kg pails. ");
  // Stages cleaned on their own add up.
  s.StageArrangement = 0;
  EXPECT_TRUE(Has(Block(s, "Chemical Cleaning"), "56.0kg of Klarion L521"));
  // Identical packs: once both cleaner rows hold a pack type, no sentence.
  s.EnquiryPack[EnqPrimaryCleaner] = 1;
  EXPECT_TRUE(Has(Block(s, "Chemical Cleaning"), "This may be supplied in"));
  s.EnquiryPack[EnqSecondaryCleaner] = 2;
  EXPECT_FALSE(Has(Block(s, "Chemical Cleaning"), "supplied in"));
  // Different packs (Klarion P451 has no drum in kg): one sentence each,
  // unless that cleaner's row asks for packs.
  s.SecondaryCleaner = 6;
  s.PrecleanBiocide = 0;
  std::string b = Block(s, "Chemical Cleaning");
  EXPECT_TRUE(Has(b, "The Klarion L521 may be supplied in 2 x 200kg drums, or 12 x 20kg pails. "
                     "The Klarion P451 may be supplied in 12 x 20kg pails. "))
      << b;
  EXPECT_FALSE(Has(b, "precleaned"));
  s.EnquiryQty[EnqPrimaryCleaner] = 3;
  b = Block(s, "Chemical Cleaning");
  EXPECT_FALSE(Has(b, "The Klarion L521 may be supplied"));
  EXPECT_TRUE(Has(b, "The Klarion P451 may be supplied in 12 x 20kg pails. "));
  // US units.
  s.UnitSystem = UnitsUS;
  EXPECT_TRUE(Has(Block(s, "Chemical Cleaning"), "annual requirement of 492.8lb of each cleaner."));
}

TEST(SummaryPage, Biocide) {
  ProjectState s = Plant();
  s.BiocideProduct = 2;
  s.BiocideDose = 50;
  EXPECT_EQ(Block(s, "Biocide"),
            "Biozan KQ20 has been selected at a dose of 50mg/l continuously. Assuming the plant "
            "operates continuously, then this will require 58400.0kg of biocide each year. This "
            "may be supplied in 59 x 1000kg IBCs, 292 x 200kg drums, or 2920 x 20kg pails.");
  // A negative quantity from an older version is no request: the packs print.
  s.EnquiryQty[EnqBiocide] = -7;
  EXPECT_TRUE(Has(Block(s, "Biocide"), "This may be supplied in 59 x 1000kg IBCs"));
  // Intermittent in US units: 2.2 x the unrounded kilograms. Every 14 days,
  // 336 hours and 2 weeks are the same programme.
  s.UnitSystem = UnitsUS;
  s.BiocideIntermittent = 1;
  s.BiocideMinutes = 60;
  s.EnquiryQty[EnqBiocide] = 1;
  const std::tuple<int, double, const char*> programmes[] = {
      {1, 14, "every 14 days."}, {0, 336, "every 336 hours."}, {2, 2, "every 2 weeks."}};
  for (const auto& [unit, interval, words] : programmes) {
    s.BiocideIntervalUnit = static_cast<int16_t>(unit);
    s.BiocideInterval = interval;
    EXPECT_EQ(Block(s, "Biocide"),
              std::string("Biozan KQ20 has been selected at a dose of 50mg/l for 60 minutes ") +
                  words +
                  " Assuming the plant operates continuously, then this will require 382.4lb of "
                  "biocide each year. ");
  }
  // An interval as typed prints as typed; no interval (or no minutes) doses
  // nothing, and no schedule, quantity or pack sentence is built on it.
  s.BiocideInterval = Value("1/2");
  EXPECT_TRUE(Has(Block(s, "Biocide"), "every 1/2 weeks."));
  for (int minutes : {60, 0}) {
    s.BiocideMinutes = minutes;
    s.BiocideInterval = minutes ? Value() : Value(2);
    EXPECT_EQ(Block(s, "Biocide"),
              "Biozan KQ20 has been selected for intermittent dosing, but no dosing time and "
              "interval have been set.");
  }
}

TEST(SummaryPage, CoagulantAndDechlorination) {
  ProjectState s = Plant();
  s.CoagulantProduct = 1;
  s.CoagulantDose[2] = 0.5;
  EXPECT_EQ(Block(s, "Coagulant"),
            "Floccor 6300 is the selected product at an average dose of 0.5mg/l. Assuming the "
            "plant operates continuously, then this will require 601.5kg of product per year. "
            "This may be supplied in 1 x 1000kg IBCs, 3 x 220kg drums, or 31 x 20kg pails.");

  s.DechlorProduct = 1;
  s.DechlorPoint = 1;
  EXPECT_EQ(Block(s, "Dechlorination"),
            "The raw water will be dechlorinated using 6.0mg/l of Vodovizav 30.\r"
            "Assuming the plant operates continuously, then this will require 7008.0kg each "
            "year. This may be supplied in 7 x 1100kg IBCs, 31 x 230kg drums, or 281 x 25kg "
            "pails.");
  s.DechlorPoint = 0;  // before the media filters: the filter loss too
  EXPECT_TRUE(Has(Block(s, "Dechlorination"), "require 7218.2kg each year."));
  // US units: the year's figure in pounds, as the consumption table gives it.
  s.UnitSystem = UnitsUS;
  s.DechlorPoint = 1;
  EXPECT_TRUE(Has(Block(s, "Dechlorination"),
                  "require 15417.6lb each year. This may be supplied in 7 x 2500lb totes, 31 x "
                  "500lb drums, or 343 x 45lb pails."));
  s.DechlorProduct = 2;
  s.EnquiryQty[EnqDechlor] = 1;
  EXPECT_EQ(Block(s, "Dechlorination"),
            "The raw water will be dechlorinated using 1.8mg/l of sodium bisulphite, supplied as "
            "sodium metabisulphite.\rAssuming the plant operates continuously, then this will "
            "require 4625.3lb each year. ");
}

TEST(SummaryPage, PackListStyles) {
  ProjectState s = Plant(UnitsUS);
  // Row 28 (Klarion L967) in pounds: 350, 100 and 45.
  EXPECT_EQ(PackOptionsText(28, 1000, PackListStyle::BySize, s, Tables()),
            "7 x 350lb drums, 22 x 100lb carboys, or 49 x 45lb pails.");
  EXPECT_EQ(PackOptionsText(28, 1000, PackListStyle::ByOrder, s, Tables()),
            "7 x 350lb drums, 22 x 100lb carboys, or 49 x 45lb pails.");
  // A single pail; a row with no packs prints the full stop alone.
  EXPECT_EQ(PackOptionsText(60, 45, PackListStyle::ByOrder, s, Tables()), "3 x 45lb pails.");
  EXPECT_EQ(PackOptionsText(99, 45, PackListStyle::BySize, s, Tables()), ".");
  // Any part of a pack above 0.00001 is a whole pack.
  s.UnitSystem = UnitsMetric;
  EXPECT_EQ(PackOptionsText(60, 25.001, PackListStyle::ByOrder, s, Tables()), "2 x 25kg pails.");
  EXPECT_EQ(PackOptionsText(60, 25, PackListStyle::ByOrder, s, Tables()), "1 x 25kg pails.");
}

TEST(ConsumptionTable, Rows) {
  ProjectState s = Plant();
  // Only the dechlorination chemical asked for: no table.
  s.EnquiryQty[EnqDechlor] = 4;
  EXPECT_FALSE(ConsumptionTableRows(s, Tables()));
  s.EnquiryQty[EnqPrecleanBiocide] = 4;
  EXPECT_FALSE(ConsumptionTableRows(s, Tables()));

  // A negative quantity from an older version asks for nothing, and does not
  // cancel a request of another row.
  s.EnquiryQty[EnqAntiscalant] = -1;
  s.EnquiryQty[EnqCoagulant] = 1;
  s.ProjectionDone = 1;
  s.AntiscalantDose(75, 5) = 1.25;  // 1.0 kg a day
  s.CleaningDesigned = true;
  s.CleaningVolume[0] = 1000;
  s.StageCount = 1;
  s.FoulingLevel = 1;
  s.TrainCount = 2;
  s.CleansPerYear = 4;
  s.PrimaryCleaner = 1;
  s.SecondaryCleaner = 7;
  s.DechlorProduct = 1;
  s.CoagulantProduct = 3;
  s.CoagulantDose[2] = 2;
  s.BiocideProduct = 1;
  s.BiocideDose = 200;
  s.BiocideIntermittent = 1;
  s.BiocideMinutes = 30;
  s.BiocideInterval = 1;
  s.BiocideIntervalUnit = 1;
  const auto rows = ConsumptionTableRows(s, Tables());
  ASSERT_TRUE(rows);
  const std::string f = kConsumptionTableFormat;
  const std::vector<std::string> expected = {
      f + "Chemical|Product |kg per month|kg per year| ;",
      f + "Antiscalant|Tarox 2500|30.0|365.0| ;",
      f + "Coagulant|Floccor 6500|197.8|2406.1| ;",
      // 640 kg a day for 30 minutes a day: 13.3 kg, not rounded here.
      f + "Biocide|Biozan KQ5|400.0|4866.7| ;",
      f + "Cleaner|Klarion L521|20.0 per train clean|160.0| ;",
      f + "Cleaner|Klarion P673|20.0 per train clean|160.0| ;",
      // The factor of a 30 % solution, as in the usage window and the paragraph.
      f + "Dechlorination|Vodovizav 30|576.0|7008.0| ;",
  };
  EXPECT_EQ(*rows, expected);

  // US units, a quarter of 91 days.
  s.UnitSystem = UnitsUS;
  s.SummaryPeriod = 4;
  const auto us = ConsumptionTableRows(s, Tables());
  ASSERT_TRUE(us);
  EXPECT_EQ((*us)[0], f + "Chemical|Product |lb per quarter|lb per year| ;");
  EXPECT_EQ((*us)[1], f + "Antiscalant|Tarox 2500|200.2|803.0| ;");
  s.SummaryPeriod = 3;
  EXPECT_EQ((*ConsumptionTableRows(s, Tables()))[1], f + "Antiscalant|Tarox 2500|66.0|803.0| ;");

  // Only the cleaners: the header still follows the period; an antiscalant
  // that cannot treat the water has no row.
  s.UnitSystem = UnitsMetric;
  s.SummaryPeriod = 1;
  s.AntiscalantDose(75, 5) = 999;
  s.CoagulantProduct = 0;
  s.BiocideProduct = 0;
  s.DechlorProduct = 0;
  const auto cleaners = ConsumptionTableRows(s, Tables());
  ASSERT_TRUE(cleaners);
  ASSERT_EQ(cleaners->size(), 3u);
  EXPECT_EQ((*cleaners)[0], f + "Chemical|Product |kg per day|kg per year| ;");
  EXPECT_EQ((*cleaners)[1], f + "Cleaner|Klarion L521|20.0 per train clean|160.0| ;");
}

// ---------------------------------------------------------------- letter

namespace {

ProjectState Enquired(int unitSystem = UnitsMetric) {
  ProjectState s = Plant(unitSystem);
  s.UserName = "Ana Ruiz";
  s.UserEmail = "ana@example.com";
  s.UserCompany = "Ruiz Water";
  s.AntiscalantProduct = 5;
  s.EnquiryQty[EnqAntiscalant] = 4;
  s.EnquiryPack[EnqAntiscalant] = 2;
  return s;
}

const LetterContact kContact{"555-0100", "555-0101"};

}  // namespace

TEST(QuotationLetter, WholeLetter) {
  ProjectState s = Enquired();
  s.CoagulantProduct = 0;
  s.EnquiryQty[EnqCoagulant] = 1.5;
  s.EnquiryPack[EnqCoagulant] = 3;
  s.PrimaryCleaner = 2;
  s.EnquiryQty[EnqPrimaryCleaner] = 2;
  s.EnquiryPack[EnqPrimaryCleaner] = 0;  // no pack: the request is left out
  s.EnquiryQty[EnqPrecleanBiocide] = 9;  // never listed
  s.EnquiryQty[EnqBiocide] = -2;         // nor a negative quantity
  s.DechlorProduct = 2;
  s.EnquiryQty[EnqDechlor] = 3;
  s.EnquiryPack[EnqDechlor] = 1;
  s.DeliveryTerms = 2;
  s.DeliveryDestination = "Port Said";
  const QuotationLetter l = QuotationLetterText(s, Tables(), kContact);
  EXPECT_EQ(l.title, "Quotation Request");
  EXPECT_EQ(l.body,
            "\rFrom Ana Ruiz\remail ana@example.com\rCompany Ruiz Water\rTel 555-0100\r"
            "Fax 555-0101\rAttn Sales Department\r\r"
            "Could you please give your best price and delivery for the following items:\r\r"
            "4 x 230 kg packs of Tarox 2500\r"
            "1.5 x 1000 kg packs of Not Selected\r"
                  "3 x 25 kg packs of Sodium Metabisulfite\r"
            "Please provide your quote CIF Port Said\r\r"
            "This is sufficient chemical for 1 months.\r");
}

TEST(QuotationLetter, TermsPeriodAndUnits) {
  ProjectState s = Enquired();
  s.DeliveryDestination = "Aqaba";
  auto tail = [&] {
    const std::string body = QuotationLetterText(s, Tables(), {}).body;
    return body.substr(body.find("Please provide"));
  };
  EXPECT_EQ(tail(), "Please provide your quote ex-works \r\rThis is sufficient chemical for 1 months.\r");
  const std::pair<int, const char*> terms[] = {
      {1, "C&F Aqaba"}, {3, "FOB Port Aqaba"}, {4, "Delivered Aqaba"}, {7, "Aqaba"}};
  for (const auto& [code, text] : terms) {
    s.DeliveryTerms = static_cast<int16_t>(code);
    EXPECT_EQ(tail().substr(0, tail().find('\r')), std::string("Please provide your quote ") + text);
  }
  s.EnquiryPeriodCount = 3;
  const std::pair<int, const char*> units[] = {
      {0, "3 days.\r"}, {1, "3 weeks.\r"}, {3, "3 years.\r"}, {9, "3\r"}};
  for (const auto& [unit, text] : units) {
    s.EnquiryPeriodUnit = static_cast<int16_t>(unit);
    EXPECT_TRUE(Has(tail(), std::string("This is sufficient chemical for ") + text)) << unit;
  }
  // Quantities typed: the letter ends with the quote line.
  s.EnquiryMode = 1;
  s.DeliveryTerms = 0;
  EXPECT_EQ(tail(), "Please provide your quote ex-works ");
  // No quantities at all: the quote line follows the request's empty line.
  s.EnquiryQty[EnqAntiscalant] = 0;
  EXPECT_TRUE(Has(QuotationLetterText(s, Tables(), {}).body,
                  "following items:\r\rPlease provide your quote ex-works "));
  // US units: pounds.
  ProjectState us = Enquired(UnitsUS);
  EXPECT_TRUE(Has(QuotationLetterText(us, Tables(), {}).body, "4 x 500 lb packs of Tarox 2500\r"));
  // Codes outside the tables have no pack: the request is left out.
  us.AntiscalantProduct = 40;
  us.EnquiryPack[EnqAntiscalant] = 12;
  EXPECT_FALSE(Has(QuotationLetterText(us, Tables(), {}).body, " packs of "));
}

TEST(QuotationLetter, TelephoneAndFaxFromTheProfile) {
  Profile p;
  p.nameAndEmail = "Ana Ruiz###ana@example.com";
  p.region = "Europe + Middle East";
  p.telephone = "+44 1 2345";
  p.fax = "+44 1 2346";
  const LetterContact c = LetterContactFromProfile(ProfileBytes(p));
  EXPECT_EQ(c.telephone, "+44 1 2345");
  EXPECT_EQ(c.fax, "+44 1 2346");
  // No file, or one of five fields: nothing after "Tel " and "Fax ".
  for (const std::optional<std::string>& bytes :
       {std::optional<std::string>(), std::optional<std::string>("\"a\",\"b\",\"c\",\"d\",\"e\"\r\n")}) {
    const LetterContact none = LetterContactFromProfile(bytes);
    EXPECT_EQ(none.telephone, "");
    EXPECT_EQ(none.fax, "");
  }
  const std::string body = QuotationLetterText(Enquired(), Tables(), {}).body;
  EXPECT_TRUE(Has(body, "\rTel \rFax \rAttn Sales Department\r"));
}
