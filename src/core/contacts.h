#pragma once
// The supplier's two offices: the one contact text that Help > Contact Us
// shows and that every report page prints in its footer.
#include <array>
#include <string>

namespace scl {

struct SupplierOffice {
  std::string region;   // the heading in the contacts window
  std::string company;
  std::string street;
  std::string town;     // town, state or county and postcode
  std::string country;
  std::string phone;
  std::string fax;
  std::string email;
};

// The first office, then the second: the contacts window lists them in this
// order and the footer gives them its two columns in the same order.
const std::array<SupplierOffice, 2>& SupplierOffices();

// The contacts window's block of an office, one item a line: company,
// street, town, country, telephone, fax and e-mail.
std::string ContactWindowBlock(const SupplierOffice& office);

// The footer's four lines of an office: street; town (and, for the second
// office, the country); "Phone: " and the number; "Fax:   " and the number.
std::array<std::string, 4> FooterContactLines(const SupplierOffice& office, bool withCountry);

}  // namespace scl
