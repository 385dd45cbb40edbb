#include "report/ui/print_window.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStandardPaths>
#include <filesystem>

#include "core/safe_file.h"
#include "core/state.h"
#include "core/tables.h"
#include "dosing/usage.h"
#include "projection/ui/projection.h"
#include "platform/DocPreview.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl {

namespace {

// Where each section's box stands, in the order of ReportSections(), which
// gives its name and caption. On screen "Projection Graph" stands above
// "Scaling Potential"; the report takes the scaling-potential page first.
struct BoxPlace {
  int top;
  int width;
};
constexpr BoxPlace kBoxPlaces[] = {
    {120, 1815},  {480, 1815},  {840, 1815},  {1200, 1815}, {1560, 2175},
    {2280, 2415}, {1920, 2415}, {2640, 2415}, {3000, 2415},
};
static_assert(std::size(kBoxPlaces) == report::kReportSectionCount, "one place for each section's box");

// The place of the quotation request's box among the boxes.
size_t QuotationBox() {
  const auto& sections = report::ReportSections();
  size_t i = 0;
  while (i + 1 < sections.size() && sections[i].section != report::Section::QuotationRequest) ++i;
  return i;
}

// The folder a PDF goes to when the design has no project file.
QString FallbackPdfFolder() {
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty() || !QFileInfo(docs).isDir()) docs = QDir::homePath();
  return QDir::toNativeSeparators(docs);
}

// A reason given after a sentence of our own ends with a full stop, as every
// message of the program does.
QString Reason(QString text) {
  text = text.trimmed();
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('!')) &&
      !text.endsWith(QLatin1Char('?')))
    text += QLatin1Char('.');
  return text;
}

}  // namespace

newprint::newprint() : Form("newprint", ui::FormKind::TopLevelMaximised) {}

bool newprint::PrinterAvailable() {
  QPrinter& p = ui::ProgramPrinter();
  if (p.outputFormat() == QPrinter::PdfFormat) return !p.outputFileName().isEmpty();
  return !QPrinterInfo::availablePrinterNames().isEmpty() && p.isValid() &&
         !p.printerName().isEmpty();
}

void newprint::onLoad() {
  setCaption("Printing .....");
  // The system's window colour (the buttons keep their face colour).
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColourFromNumber(ui::kSysWindow));
  setPalette(pal);
  setAutoFillBackground(true);
  // Tall enough for the buttons under the boxes: a user who restores the
  // window from maximised still reaches "Print ", "Cancel" and the PDF.
  setDesignSize(kDesignWidth, kDesignHeight);

  // The boxes and buttons stand in a column of their own beside the preview,
  // which scrolls when the window is lower than the column (a small screen, a
  // large scale), so that every one of them can be reached.
  column_ = new QScrollArea(this);
  column_->setObjectName("ControlColumn");
  column_->setFrameShape(QFrame::NoFrame);
  column_->setFocusPolicy(Qt::NoFocus);
  column_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column_->viewport()->setAutoFillBackground(false);
  auto* column = new QWidget;
  column->setAutoFillBackground(false);
  column->setFixedSize(ui::Px(kColumnWidth), ui::Px(kColumnHeight));
  column_->setWidget(column);

  for (size_t i = 0; i < boxes_.size(); ++i) {
    const report::SectionInfo& section = report::ReportSections()[i];
    const BoxPlace& at = kBoxPlaces[i];
    auto* box = ui::Make<ui::CheckBox>(column, section.box, 240, at.top, at.width, 375);
    box->setCaption(section.caption);
    box->setValue(1);
    box->setStyleSheet("background-color: white;");
    boxes_[i] = box;
  }
  boxes_[QuotationBox()]->setValue(0);
  background_ = ui::Make<ui::CheckBox>(column, "Check4", 240, 4320, 2535, 255);
  background_->setCaption("Include background logo");
  background_->setValue(1);
  background_->setStyleSheet("background-color: white;");

  // Where "Print " goes; without a printer the window says so.
  printerLabel_ = ui::Make<ui::Label>(column, "Label1", 120, 4800, 2295, 495);
  printerLabel_->setTransparent(false);
  ui::SetBackColour(printerLabel_, 0xFFFFFF);
  printerLabel_->setWordWrap(true);
  printerLabel_->setCaption(PrinterAvailable() ? ui::ProgramPrinter().printerName()
                                               : QString(kNoPrinter));

  auto* print = ui::Make<ui::PictureButton>(column, "Command1", 240, 7200, 855, 570);
  print->setCaption("Print ");
  auto* cancel = ui::Make<ui::PictureButton>(column, "Command3", 1200, 7200, 855, 570);
  cancel->setCaption("Cancel");
  auto* pdf = ui::Make<ui::PictureButton>(column, "Command2", 240, 7920, 1815, 495);
  pdf->setCaption("Create Adobe PDF");
  for (ui::PictureButton* b : {print, cancel, pdf}) ui::SetFont(b, "Arial", 8.25, true);

  preview_ = new DocPreview(this);
  preview_->setObjectName("VSPrinter2");
  ui::Place(preview_, 3000, 120, 6735, 8175);
  preview_->setDocument(&doc_);
  preview_->show();

  dialog_.defaultExt = "pdf";
  dialog_.filter = "PDF Files (*.pdf)| *.pdf";
  dialog_.overwritePrompt = true;  // an existing file is replaced only on a Yes

  // The quotation request asks for the design's own chemicals: a confirmed
  // enquiry is worked out again for the design as it stands, and one that
  // cannot be is not printed until it is confirmed again. It is offered
  // ticked when the enquiry holds packs.
  enquiryNote_ = ui::Make<ui::Label>(column, "Label2", 240, 3360, 2535, 900);
  enquiryNote_->setWordWrap(true);
  const bool confirmAgain = SettleEnquiry(State(), Tables()) == EnquiryFit::NeedsConfirming;
  if (confirmAgain) enquiryNote_->setCaption(Q(report::QuotationNote(State(), Tables())));
  enquiryNote_->setVisible(confirmAgain);
  if (confirmAgain) boxes_[QuotationBox()]->setEnabled(false);
  else if (report::QuotationTickedAtOpening(State())) boxes_[QuotationBox()]->setValue(1);

  // The projection's pages are left out while the projection is not worked
  // out: the window says which, why, and what brings them back.
  projectionNote_ = ui::Make<ui::Label>(column, "Label3", 240, 5400, 2535, 1695);
  projectionNote_->setWordWrap(true);
  const auto leftOut = report::ProjectionPagesNote(State());
  if (leftOut) projectionNote_->setCaption(Q(*leftOut));
  projectionNote_->setVisible(leftOut.has_value());

  // The report prints the concentrate and pH of the design recovery: hand the
  // projection's current values over first, as leaving its window does.
  HandOverProjection();

  // Built once here; from now on every box's click rebuilds it. The preview
  // and the PDF file are on the paper of the design's region.
  report::UseRegionPaper(doc_, State());
  BuildReport();
  for (ui::CheckBox* box : boxes_) connect(box, &ui::CheckBox::click, this, &newprint::Rebuild);
  connect(background_, &ui::CheckBox::click, this, &newprint::Rebuild);
  connect(print, &ui::PictureButton::click, this, &newprint::PrintClick);
  connect(cancel, &ui::PictureButton::click, this, [this] { closeForm(); });
  setCancelButton(cancel);
  connect(pdf, &ui::PictureButton::click, this, &newprint::ExportPdf);
}

void newprint::BuildReport() {
  for (size_t i = 0; i < boxes_.size(); ++i) sections_[i].ticked = boxes_[i]->value() == 1;
  report::PageContext ctx{doc_, State(), Tables()};
  ctx.background = background_->value() == 1;
  ctx.logoPicture = ui::AssetPath("logo.svg");
  ctx.backgroundPicture = ui::AssetPath("background.svg");
  printedSections_ = report::BuildReport(ctx, sections_);
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (!sections_[i].enabled) boxes_[i]->setEnabled(false);
  if (preview_) preview_->refresh();
}

void newprint::Rebuild() {
  doc_.ClearDocument();
  BuildReport();
}

void newprint::PrintClick() {
  if (printedSections_ == 0) {
    ui::MsgBox(kNoSectionMessage);
    return;
  }
  if (!PrinterAvailable()) {
    ui::MsgBox(kNoPrinterMessage);
    return;
  }
  // The pages are laid out afresh for the printer's own paper, so that they
  // keep their proportions and margins on it, whatever paper the preview is.
  QPrinter& printer = ui::ProgramPrinter();
  const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Point);
  doc_.ClearDocument();
  report::UsePrinterPaper(doc_, paper.width() * 20, paper.height() * 20);
  BuildReport();
  QString error;
  const bool printed = doc_.Print(printer, &error);
  if (!printed) {
    report::UseRegionPaper(doc_, State());
    Rebuild();
    ui::MsgBox("The report could not be printed. " + Reason(error), ui::MsgStyle::CriticalOk);
    return;
  }
  closeForm();
}

bool WriteReportPdf(const DocComposer& doc, const QString& file, QString* error,
                    const DocComposer::PdfProgress& progress) {
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  QString why;
  bool written = doc.WritePdf(pdf, &why, progress);
  if (written) {
    std::string reason;
    written = WriteFileReplacing(QFile::encodeName(file).toStdString(),
                                 std::string_view(pdf.data().constData(), size_t(pdf.data().size())),
                                 &reason);
    why = QString::fromStdString(reason);  // a clause: made a sentence of its own
    if (!why.isEmpty()) why[0] = why[0].toUpper();
  }
  if (!written && error) *error = Reason(why);
  return written;
}

void newprint::ExportPdf() {
  if (printedSections_ == 0) {
    ui::MsgBox(kNoSectionMessage);
    return;
  }
  // A design not saved yet is proposed under its title.
  const std::string proposal = report::ProposePdfPath(
      State().ProjectFileName.text(), State().PlantName.text(), FallbackPdfFolder().toStdString(),
      [](const std::string& p) {
        std::error_code ec;
        return std::filesystem::exists(p, ec);
      });
  const QString proposed = QString::fromStdString(proposal);
  dialog_.fileName = proposed;
  dialog_.initDir = QFileInfo(QDir::fromNativeSeparators(proposed)).absolutePath();
  if (!dialog_.showSave(this)) return;  // cancelled: nothing written, nothing said
  const QString file = dialog_.fileName;
  // Written behind a progress dialog that shows when the writing takes more
  // than a moment; a cancel or a failure leaves the old file as it was.
  QString error;
  bool written = false;
  {
    QProgressDialog progress(QStringLiteral("Writing the report to ") + file,
                             QStringLiteral("Cancel"), 0, std::max(1, doc_.PageCount()), this);
    progress.setObjectName("PdfProgress");
    progress.setWindowTitle(QString::fromLatin1(ui::kProgramTitle));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(kPdfProgressDelayMs);
    written = WriteReportPdf(doc_, file, &error, [&](int page, int pages) {
      progress.setValue(std::min(page, pages));
      if (pdfProgressHook) pdfProgressHook(progress);
      return !progress.wasCanceled();
    });
    if (progress.wasCanceled()) return;  // nothing written, nothing said
  }  // the dialog goes before any message
  if (!written) {
    ui::MsgBox("The PDF file " + file + " could not be written. " + error,
               ui::MsgStyle::CriticalOk);
    return;
  }
  ui::MsgBox("Projection written to " + file, ui::MsgStyle::InformationOk);
}

void newprint::resizeEvent(QResizeEvent* e) {
  Form::resizeEvent(e);
  if (column_) column_->setGeometry(0, 0, ui::Px(kColumnWidth), height());
  if (!preview_) return;
  // The preview is 0.9 of the window's height and 0.7 of that wide: the
  // shape of a page.
  const int h = static_cast<int>(0.9 * window()->frameGeometry().height());
  const int w = static_cast<int>(0.7 * h);
  preview_->setGeometry(ui::Px(3000), ui::Px(120), std::max(w, 1), std::max(h, 1));
}

}  // namespace scl
