/*
 * Writes and reads the seven-text profile record. Field maps indexes 0 to 6 to the members in file
 * order, and both ProfileBytes and ReadProfile walk it, so the writer and the reader can never
 * disagree on the order. Reading stops at the first field error and reports how many fields came
 * through.
 */
#include "core/profile.h"

#include "core/fieldlist.h"
#include "core/safe_file.h"

namespace scl {

NameAndEmail SplitNameAndEmail(const std::string& field1) {
  const auto at = field1.find(kNameEmailSeparator);
  if (at == std::string::npos) return {field1, std::nullopt};
  // The +3 skips the separator and only the first "###" cuts: "x###y###z" gives the name "x" and
  // the address "y###z".
  return {field1.substr(0, at), field1.substr(at + 3)};
}

std::string JoinNameAndEmail(const std::string& name, const std::string& email) {
  return name + kNameEmailSeparator + email;
}

namespace {
// i must be 0 to 6; the order here is the file's field order.
std::string* Field(Profile& p, int i) {
  std::string* fields[7] = {&p.nameAndEmail, &p.region,    &p.company, &p.address,
                            &p.country,      &p.telephone, &p.fax};
  return fields[i];
}

// A field's line breaks as the file holds them: CR LF, whatever the text box
// gave (a bare LF or CR included).
std::string WithCrLf(const std::string& t) {
  std::string out;
  out.reserve(t.size() + 8);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' || t[i] == '\n') {
      out += "\r\n";
      // A CR directly followed by LF counts as one break, so "a\r\nb", "a\nb" and "a\rb" all
      // become "a\r\nb", while "a\n\rb" holds two breaks.
      if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else {
      out += t[i];
    }
  }
  return out;
}
}  // namespace

std::vector<std::string> ProfileFieldsCp1252CannotHold(const Profile& p) {
  std::vector<std::string> out;
  const NameAndEmail ne = SplitNameAndEmail(p.nameAndEmail);
  auto check = [&](const char* name, const std::string& t) {
    if (!Cp1252CanHold(t)) out.push_back(name);
  };
  check("User Name", ne.name);
  // A field 1 without "###" has no address, which is checked as empty text.
  check("Email", ne.email.value_or(""));
  check("Orlena Region", p.region);
  check("Company Name", p.company);
  check("Company Address", p.address);
  check("Country", p.country);
  check("Telephone", p.telephone);
  check("Fax", p.fax);
  return out;
}

std::string ProfileBytes(const Profile& p) {
  // Field takes a non-const Profile, so the const argument is copied before the fields are read
  // through it.
  Profile copy = p;
  FieldListWriter w;
  for (int i = 0; i < 7; ++i) w.text(WithCrLf(*Field(copy, i)));
  w.endRecord();
  return w.bytes();
}

bool WriteProfile(const Profile& p, const std::string& file, std::string* error) {
  return WriteFileReplacing(file, ProfileBytes(p), error);
}

ProfileRead ReadProfile(const std::string& bytes) {
  ProfileRead out;
  FieldListReader r = FieldListReader::FromBytes(bytes);
  // A FieldListError ends the loop; fields read before it keep their text, later ones stay empty,
  // and fieldsRead says how far it got.
  try {
    for (int i = 0; i < 7; ++i) {
      *Field(out.profile, i) = r.nextText();
      out.fieldsRead = i + 1;
    }
  } catch (const FieldListError&) {
  }
  return out;
}

// The writer quotes every field, so a profile's first byte is a double quote.
bool StartsAsAProfile(std::string_view head) { return !head.empty() && head.front() == '"'; }

std::optional<std::string> ReadProfileFile(const std::string& file) {
  return ReadDataFile(file, kMaxSettingsFileBytes, StartsAsAProfile).bytes;
}

}  // namespace scl
