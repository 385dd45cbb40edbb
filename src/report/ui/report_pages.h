#pragma once
// The report's pages, composed into the document composer: the page frame and
// the "Project Details" block that open every page, the antiscalant
// projection page, the scaling-potential page, and BuildReport, which takes
// the sections in their order. The numbers and texts come from
// report_model.h; this file lays them out.
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

#include "core/state.h"
#include "core/tables.h"
#include "platform/DocComposer.h"
#include "report/report_model.h"

namespace scl::report {

// What a page operation works with: the document, the design, and the
// print window's choices that reach the pages.
struct PageContext {
  DocComposer& doc;
  const ProjectState& st;
  const BuiltinTables& tables;
  bool background = true;  // "Include background logo"
  // The footer's moment, read each time a frame is drawn.
  std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
  QString logoPicture = QStringLiteral(":/assets/logo.svg");
  QString backgroundPicture = QStringLiteral(":/assets/background.svg");
};

// Every page opens with these two, in this order. The "Project Details"
// block keeps with the section's first block, which follows it: `keepWith`
// twips of that block (by default its heading, the empty line under it and
// two lines) stand under it on its page, its own last line going on to the
// next page with them when the page has no room left; and that block is not
// moved whole to a page of its own, away from it, but runs on over the foot
// of the page.
void PrintPageFrame(PageContext& c);

// A text of the model that holds figures (written with a point) as the page
// prints it: with the separators of the user's locale, exactly as a window
// shows the same text (ui::BoxShown), so that a page and a window never
// disagree on a figure. Texts that are not figures (the program's version,
// the date, names and addresses the user typed, the supplier's contacts) go
// to the composer through Q and keep their points; the model's own texts
// (files, "data.csv") are never touched.
QString Fig(const std::string& text);
void PrintProjectDetails(PageContext& c, double keepWith = -1);
// Closes a boxed block whose top was `top`: a hollow rectangle from 0.03 to
// 0.97 of the page width, from the top to 150 twips above the cursor. A block
// whose text ran on to further pages is boxed on each: from its top to the
// foot of the body on its first page, from the top of the body on the others.
void CloseBlock(PageContext& c, double top);
// The frame of a page that goes on with the text of the page before: the
// page frame, with the cursor where the "Project Details" block would start.
// BuildReport has the composer draw it on every page it starts by itself.
void PrintContinuationFrame(PageContext& c);

// A line of a "Product Choice" block: a label, tabs, its value, and, after
// the value's tabs, what stands in the right-hand column. That column starts
// at 7740 twips whatever the value's width: the tabs after a short value
// ("XX mg/l") are made up to it. A line without a second column prints as
// it is.
void PrintTwoColumnLine(DocComposer& d, const QString& text);

void PrintProjection(PageContext& c);
void PrintScalingPotential(PageContext& c);

// The page operation of each section. The builder holds every section's
// own page from the start; nothing has to be registered before a report is
// built. RegisterPageOperation puts another operation in a section's place
// (an empty one prints nothing) and returns the one it replaced, so that the
// caller can put it back.
using PageOperation = std::function<void(PageContext&)>;
PageOperation RegisterPageOperation(Section s, PageOperation op);
PageOperation PageOperationFor(Section s);

// The print window's box of a section.
struct SectionBox {
  bool ticked = true;
  bool enabled = true;
};
using SectionBoxes = std::array<SectionBox, kReportSectionCount>;  // in the order of ReportSections()

// Builds the whole report: a section whose gate fails has its box disabled
// (it keeps its tick) and prints nothing; each ticked, enabled section with a
// page operation prints from the top of its own page. Nothing enables a box
// again. Returns how many sections it printed (0: the document is one blank
// page, nothing worth printing or writing).
int BuildReport(PageContext& c, SectionBoxes& boxes);

// The paper of the design's sales region in twips: Letter for the US units,
// A4 for the metric ones. The preview and the PDF file are laid out on it.
constexpr double kLetterWidth = 12240, kLetterHeight = 15840;
constexpr double kA4Width = 11906, kA4Height = 16838;
void UseRegionPaper(DocComposer& doc, const ProjectState& st);
// The page for a printer's sheet, in twips as the sheet lies (landscape
// turns it): the sheet's own size when it is as wide as an A4 sheet upright
// and no wider than one in landscape, else a page of the sheet's shape as
// wide as the nearer of the two, which printing scales to the sheet. The
// report's tables and value columns need an A4 sheet's width; its boxes,
// drawn from 0.03 to 0.97 of the page's width, hold the text between the
// margins up to the width of one in landscape.
constexpr double kLayoutMinWidth = kA4Width, kLayoutMaxWidth = kA4Height;
void UsePrinterPaper(DocComposer& doc, double widthTwips, double heightTwips);

// Where the frame stands on a page of the document's size. The footer and
// the contact block beside it start at FooterTop, 0.92 of the page height,
// or higher on a page too short for the contact block's four lines to end
// above the bottom margin there; body text stops above it. The "Project
// Details" block, and the body of a page the composer starts, begin at
// FrameBodyTop: 0.1 of the page height, or lower on a page where the logo
// and the title would reach it.
double FooterTop(const DocComposer& d);
double FrameBodyTop(const DocComposer& d);

}  // namespace scl::report
