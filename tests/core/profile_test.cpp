/*
 * Checks the user profile record: field one holds a name and an optional e-mail joined by "###",
 * and ProfileBytes writes seven quoted texts as one CR LF record. ReadProfile reads them back and
 * reports how many fields it got, and a separate check names the fields Windows-1252 cannot hold.
 */
#include <gtest/gtest.h>

#include "core/profile.h"

using namespace scl;

// Only the first "###" splits, so the rest, later separators included, is the e-mail. No separator
// means no e-mail, while "###" alone gives an empty one.
TEST(Profile, FieldOneSplitsAtTheFirstSeparator) {
  struct Case { const char* field; const char* name; const char* email; };  // email nullptr: none
  const Case cases[] = {
      {"Ann Lee###ann@example.com", "Ann Lee", "ann@example.com"},
      {"Ann###a###b@example.com", "Ann", "a###b@example.com"},   // e-mail holding "###"
      {"Ann###Lee###ann@example.com", "Ann", "Lee###ann@example.com"},  // name holding "###"
      {"Ann Lee", "Ann Lee", nullptr},
      {"###", "", ""},
      {"", "", nullptr},
  };
  for (const auto& c : cases) {
    const NameAndEmail ne = SplitNameAndEmail(c.field);
    EXPECT_EQ(ne.name, c.name) << c.field;
    EXPECT_EQ(ne.email.has_value(), c.email != nullptr) << c.field;
    if (c.email && ne.email) {
      EXPECT_EQ(*ne.email, c.email) << c.field;
    }
  }
  EXPECT_EQ(JoinNameAndEmail("Ann Lee", "ann@example.com"), "Ann Lee###ann@example.com");
}

TEST(Profile, EmptyWindowWritesTheSeparatorAndSixEmptyTexts) {
  Profile p;
  p.nameAndEmail = JoinNameAndEmail("", "");
  EXPECT_EQ(ProfileBytes(p), "\"###\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
}

// The quoted address keeps its CR LF breaks, and records after the first are ignored.
TEST(Profile, AddressOverThreeLinesReadsBackWithTheFieldsAfterIt) {
  Profile p{"Ann Lee###ann@example.com", "Europe", "Aqua Ltd", "1 Quay Road\r\nDock 4\r\nPortmore",
            "Ireland", "+353 1 234", "+353 1 235"};
  const std::string bytes = ProfileBytes(p);
  EXPECT_EQ(bytes,
            "\"Ann Lee###ann@example.com\",\"Europe\",\"Aqua Ltd\",\"1 Quay Road\r\nDock 4\r\nPortmore\","
            "\"Ireland\",\"+353 1 234\",\"+353 1 235\"\r\n");
  const ProfileRead back = ReadProfile(bytes + "\"ignored\",\"too\"\r\n");
  ASSERT_TRUE(back.complete());
  EXPECT_EQ(back.profile.address, p.address);
  EXPECT_EQ(back.profile.fax, p.fax);
  EXPECT_EQ(back.profile.region, "Europe");
}

// Only two of the seven fields are present, yet the fields read are kept in the profile.
TEST(Profile, ShortFileTellsHowFarItWasRead) {
  const ProfileRead r = ReadProfile("\"Ann###a@b\",\"Continental America\"\r\n");
  EXPECT_EQ(r.fieldsRead, 2);
  EXPECT_FALSE(r.complete());
  EXPECT_EQ(r.profile.region, "Continental America");
}

// The Ł and Ź in these texts lie outside Windows-1252, but the é in "Café" does not. The fields
// are named by their window labels.
TEST(Profile, NamesTheFieldsTheFileCannotKeep) {
  Profile p{"Łukasz###l@x.pl", "Europe + Middle East", "Wody Café", "ul. Źródlana 1", "Polska", "1", "2"};
  EXPECT_EQ(ProfileFieldsCp1252CannotHold(p), (std::vector<std::string>{"User Name", "Company Address"}));
}
