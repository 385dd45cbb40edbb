#include "core/tables.h"

namespace scl {

// Filled in by the table fills below (being written).
void FillIonTables(BuiltinTables&) {}
void FillAntiscalantData(BuiltinTables&) {}
void InitPackSizes(BuiltinTables&) {}
void FillProductConstants(BuiltinTables&) {}

const BuiltinTables& Tables() {
  static const BuiltinTables tables = [] {
    BuiltinTables t;
    FillIonTables(t);
    FillAntiscalantData(t);
    InitPackSizes(t);
    FillProductConstants(t);
    return t;
  }();
  return tables;
}

}  // namespace scl
