/*
 * Lays out the boxed blocks that the dosing sections share on the report's DocComposer. Each block
 * takes the cursor at its start as its top and ends with CloseBlock from that top, so callers pass
 * the returned top from one block to the next. PrintOneChemicalSection chains the opening block,
 * the Pump Rate block and, when a design rate is given, the design block. The coagulant page calls
 * the design block's heading, common-set and closing parts itself.
 */
#include "report/ui/dosing_pump_block.h"

#include "platform/qtext.h"

namespace scl::report {

namespace {

const QString kCR(QChar(13));

// The document setting the sections reset after each block title; nothing in
// the layout depends on it.
void AfterBlockTitle(DocComposer& d) { d.SetSectionSetting(0); }

}  // namespace

PumpDesignInput PumpDesignFor(const ProjectState& st, double rate, double strength,
                              int arrangement, int pumps) {
  PumpDesignInput in;
  in.rate = rate;
  in.strength = strength;
  in.arrangement = arrangement;
  in.pumps = pumps;
  in.trains = st.TrainCount;
  in.unitSystem = st.UnitSystem;
  return in;
}

double BeginDosingSection(PageContext& c, const QString& title) {
  DocComposer& d = c.doc;
  d.SetFontItalic(false);
  PrintPageFrame(c);
  PrintProjectDetails(c);
  // The top is read after the frame and project details, so the opening block's box starts at the
  // section title and leaves them outside it.
  const double top = d.CursorY();
  d.SetFontBold(true);
  d.PrintText(title + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  AfterBlockTitle(d);
  return top;
}

double CloseDosingBlock(PageContext& c, double top) {
  CloseBlock(c, top);
  return c.doc.CursorY();
}

void PrintPumpRateHeading(PageContext& c) {
  DocComposer& d = c.doc;
  d.SetFontBold(true);
  d.PrintText("Pump Rate" + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
}

void PrintLabelValue(PageContext& c, const QString& label, const QString& value) {
  DocComposer& d = c.doc;
  d.PrintText(label);
  // The value starts at a fixed column whatever the label's length, so on a page 10000 wide it
  // starts at 1800.
  d.SetCursorX(0.18 * d.PageWidth());
  d.PrintText(value);
}

void PrintPumpDesignHeading(PageContext& c) {
  DocComposer& d = c.doc;
  d.SetFontBold(true);
  d.PrintText("Dosing Pump Design" + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  AfterBlockTitle(d);
}

void PrintPumpDesignCommonSet(PageContext& c, double rate, double strength, int pumps) {
  for (const std::string& line : CommonSetLines(PumpDesignFor(c.st, rate, strength, 1, pumps)))
    c.doc.PrintText(Fig(line));
}

void PrintPumpDesignClosing(PageContext& c, double top) {
  c.doc.PrintText(kCR + kCR);
  CloseBlock(c, top);
}

void PrintOneChemicalSection(PageContext& c, const OneChemicalSection& s) {
  double top = BeginDosingSection(c, s.title);
  c.doc.PrintText(s.opening);
  top = CloseDosingBlock(c, top);
  PrintPumpRateHeading(c);
  PrintLabelValue(c, "Pump Rate:", s.pumpRate);
  PrintLabelValue(c, "Usage:", s.usage);
  // The returned top is dropped because PrintPumpDesignBlock takes its top from the cursor, which
  // already stands just below this box.
  CloseDosingBlock(c, top);
  if (s.designRate) PrintPumpDesignBlock(c, *s.designRate, s.strength, s.arrangement, s.pumps);
}

void PrintPumpDesignBlock(PageContext& c, double rate, double strength, int arrangement,
                          int pumps) {
  const double top = c.doc.CursorY();
  PrintPumpDesignHeading(c);
  for (const std::string& line :
       PumpDesignLines(PumpDesignFor(c.st, rate, strength, arrangement, pumps)))
    c.doc.PrintText(Fig(line));
  PrintPumpDesignClosing(c, top);
}

}  // namespace scl::report
