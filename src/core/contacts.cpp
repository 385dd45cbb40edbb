/*
 * Holds the supplier's two office records in one function-local static array and formats an office
 * two ways: as the contacts window's multi-line block, or as the footer's four lines. Both
 * formatters read only the office passed in.
 */
#include "core/contacts.h"

namespace scl {

const std::array<SupplierOffice, 2>& SupplierOffices() {
  // Built on the first call and returned by reference, so every caller shares this one array for
  // the rest of the run.
  static const std::array<SupplierOffice, 2> kOffices = {{
      {"Americas", "Orlena Technologies Inc", "2150 Lakeview Parkway", "Springfield, IL 62704", "USA",
       "(217) 555-0142", "(217) 555-0143", "americas@orlena.example"},
      {"Europe", "Orlena Technologies Ltd", "14 Harbour Road", "Portsmouth, PO1 3AB", "United Kingdom",
       "+44 23 9200 0150", "+44 23 9200 0151", "europe@orlena.example"},
  }};
  return kOffices;
}

std::string ContactWindowBlock(const SupplierOffice& o) {
  return o.company + "\n" + o.street + "\n" + o.town + "\n" + o.country + "\nPhone: " + o.phone +
         "\nFax: " + o.fax + "\n" + o.email;
}

// With withCountry the second line is the town, ", " and the country; without it, the town alone.
std::array<std::string, 4> FooterContactLines(const SupplierOffice& o, bool withCountry) {
  return {o.street, withCountry ? o.town + ", " + o.country : o.town, "Phone: " + o.phone,
          "Fax:   " + o.fax};
}

}  // namespace scl
