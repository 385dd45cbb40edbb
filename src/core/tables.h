#pragma once
// The built-in constant tables: ions, membranes, antiscalant products, pack
// sizes and product constants. Built once, never changed. The projection works
// on its own copy of AntiscalantData (ProjectState::AntiscalantData), reset
// from this constant at the start of every run.
#include <string>

#include "core/checked_array.h"
#include "core/enums.h"

namespace scl {

using AntiscalantDataTable = Arr3<double, 0, 10, 0, kScalingIndexCount, 0, 8>;

struct BuiltinTables {
  Arr<double, 0, 18> IonWeight;  // g/mol by IonIndex
  Arr<int, 0, 18> IonCharge;     // absolute valence by IonIndex
  Arr2<double, 0, 10, 0, 17> MembraneRejection;  // (MembraneTypeCode, IonIndex)
  Arr<std::string, 0, 10> MembraneNames;         // the plant window's list, by MembraneTypeCode

  Arr<std::string, 0, 10> AntiscalantName;
  Arr<double, 0, 10> AntiscalantSG;
  Arr<double, 0, 10> AntiscalantMinDose;
  Arr<double, 0, 10> AntiscalantMinDoseSea;
  Arr<double, 0, 10> CoagulantIncompatible;
  Arr<double, 0, 10> AntiscalantDoseFactor;
  AntiscalantDataTable AntiscalantData;  // (AntiscalantCode, ScalantIndex, DoseCurveTerm)

  Arr3<int, 0, 60, 0, 2, 0, 5> PackSize;  // (PackProductRow, UnitSystemCode, PackTypeIndex)
  Arr<std::string, 0, 15> CleanerNames;   // by CleanerCode 1..kCleanerCount
  Arr<double, 0, 5> CoagulantSG;          // by coagulant product code
  Arr<double, 0, 5> BiocideSG;            // by biocide product code
};

// The tables, filled on first use by the fill steps of each table.
const BuiltinTables& Tables();

// The fill steps themselves, exposed so a test can replay them.
void FillIonTables(BuiltinTables& t);
void FillAntiscalantData(BuiltinTables& t);
void InitPackSizes(BuiltinTables& t);
void FillProductConstants(BuiltinTables& t);

}  // namespace scl
