#include "core/profile.h"

#include "core/fieldlist.h"

namespace scl {

NameAndEmail SplitNameAndEmail(const std::string& field1) {
  const auto at = field1.find(kNameEmailSeparator);
  if (at == std::string::npos) return {field1, std::nullopt};
  return {field1.substr(0, at), field1.substr(at + 3)};
}

std::string JoinNameAndEmail(const std::string& name, const std::string& email) {
  return name + kNameEmailSeparator + email;
}

namespace {
std::string* Field(Profile& p, int i) {
  std::string* fields[7] = {&p.nameAndEmail, &p.region,    &p.company, &p.address,
                            &p.country,      &p.telephone, &p.fax};
  return fields[i];
}
}  // namespace

std::string ProfileBytes(const Profile& p) {
  Profile copy = p;
  FieldListWriter w;
  for (int i = 0; i < 7; ++i) w.text(*Field(copy, i));
  w.endRecord();
  return w.bytes();
}

bool WriteProfile(const Profile& p, const std::string& file, std::string* error) {
  return WriteFileReplacing(file, ProfileBytes(p), error);
}

ProfileRead ReadProfile(const std::string& bytes) {
  ProfileRead out;
  FieldListReader r = FieldListReader::FromBytes(bytes);
  try {
    for (int i = 0; i < 7; ++i) {
      *Field(out.profile, i) = r.nextText();
      out.fieldsRead = i + 1;
    }
  } catch (const FieldListError&) {
  }
  return out;
}

}  // namespace scl
