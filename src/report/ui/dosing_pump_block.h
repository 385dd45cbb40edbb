#pragma once
// What the dechlorination, coagulant and biocide sections of the report
// share: the skeleton of their page (the opening block with its title, the
// boxed "Pump Rate" block, the label-and-value lines) and the boxed "Dosing
// Pump Design" block. The numbers and texts come from
// dosing_pump_block_model.h; this file lays them out.
//
// A section page goes:
//   double top = BeginDosingSection(c, "...");   // frame, project block, title
//   ... the section's sentences ...
//   top = CloseDosingBlock(c, top);
//   PrintPumpRateHeading(c);
//   ... PrintLabelValue(c, "Pump Rate:", ...) and the like ...
//   CloseDosingBlock(c, top);
//   PrintPumpDesignBlock(c, rate, strength, arrangement, pumps);
// The coagulant section builds its design block from PrintPumpDesignHeading,
// PrintPumpDesignCommonSet (once per dose) and PrintPumpDesignClosing.
#include <QString>
#include <optional>

#include "report/dosing_pump_block_model.h"
#include "report/ui/report_pages.h"

namespace scl::report {

// Italic off, the page frame, the "Project Details" block, then the bold
// section title and an empty line. Returns the opening block's top.
double BeginDosingSection(PageContext& c, const QString& title);

// Closes the boxed block that began at `top` (the box rule of every report
// block) and returns the next block's top: the cursor right after the box.
double CloseDosingBlock(PageContext& c, double top);

// The bold "Pump Rate" heading and an empty line.
void PrintPumpRateHeading(PageContext& c);

// A label and its value, the value starting at 0.18 of the page width. The
// value text carries its own line end where it needs one.
void PrintLabelValue(PageContext& c, const QString& label, const QString& value);

// The design block for the chemical's arrangement, boxed from the cursor at
// entry; reads TrainCount and UnitSystem from the design. `rate` is the
// plant's kg/h, `strength` the tank's % w/v, `pumps` the common set's pumps.
void PrintPumpDesignBlock(PageContext& c, double rate, double strength, int arrangement,
                          int pumps);

// The block's parts, for the coagulant section.
void PrintPumpDesignHeading(PageContext& c);
// The three common-set lines at one rate (TrainCount and UnitSystem from the
// design).
void PrintPumpDesignCommonSet(PageContext& c, double rate, double strength, int pumps);
// Two line ends, then the box from `top`.
void PrintPumpDesignClosing(PageContext& c, double top);

// A section of one chemical dosed by one pump set (dechlorination, biocide):
// its opening sentences, the "Pump Rate" block with the pump rate and the
// usage, and the design block when there is a delivery to design for (a feed
// flow and a tank strength).
struct OneChemicalSection {
  QString title, opening, pumpRate, usage;
  std::optional<double> designRate;
  double strength = 0;
  int arrangement = 0, pumps = 1;
};
void PrintOneChemicalSection(PageContext& c, const OneChemicalSection& s);

// The design block's input as the page sees it.
PumpDesignInput PumpDesignFor(const ProjectState& st, double rate, double strength,
                              int arrangement, int pumps);

}  // namespace scl::report
