#pragma once
// The user profile "scalora.dat" in the per-user data folder: one record of
// seven quoted texts. Field 1 joins the user name and the e-mail address with
// "###"; field 4, the company address, may hold line breaks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scl {

inline constexpr const char* kProfileFileName = "scalora.dat";
inline constexpr const char* kNameEmailSeparator = "###";

struct Profile {
  std::string nameAndEmail;  // field 1
  std::string region;        // field 2
  std::string company;       // field 3
  std::string address;       // field 4
  std::string country;       // field 5
  std::string telephone;     // field 6
  std::string fax;           // field 7
};

// Field 1 cut at the first "###": the name before it and the e-mail address
// after the three characters. Without "###" the whole field is the name and
// there is no e-mail address (the caller keeps the one it had).
struct NameAndEmail {
  std::string name;
  std::optional<std::string> email;
};
NameAndEmail SplitNameAndEmail(const std::string& field1);
std::string JoinNameAndEmail(const std::string& name, const std::string& email);

// The preferences window's names of the fields whose text holds characters
// that the file's Windows-1252 cannot keep (they would be written as "?").
std::vector<std::string> ProfileFieldsCp1252CannotHold(const Profile& p);

// The file's bytes (Windows-1252, CR LF).
std::string ProfileBytes(const Profile& p);
bool WriteProfile(const Profile& p, const std::string& file, std::string* error = nullptr);

// Reads the seven fields in order; whatever follows them is ignored.
// fieldsRead tells how many were read before the text ended or turned out
// damaged; complete is true when all seven were read.
struct ProfileRead {
  Profile profile;
  int fieldsRead = 0;
  bool complete() const { return fieldsRead == 7; }
};
ProfileRead ReadProfile(const std::string& bytes);

// The first bytes of a profile: its first quoted field.
bool StartsAsAProfile(std::string_view head);
// The profile file's bytes (see ReadDataFile): nullopt when it cannot be read,
// is larger than kMaxSettingsFileBytes or does not start as a profile.
std::optional<std::string> ReadProfileFile(const std::string& file);

}  // namespace scl
