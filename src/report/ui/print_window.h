#pragma once
// The print window "Printing .....": the report's sections as check boxes,
// the preview of the report, "Print ", "Cancel" and "Create Adobe PDF".
// It reads the design and writes none of it. It is built afresh at each
// opening and closes after printing, on "Cancel" and when another window of
// the program becomes the active one (never because of its own message boxes
// or save dialog).
#include <array>
#include <functional>

#include "platform/DocComposer.h"
#include "platform/commondialog.h"
#include "platform/forms.h"
#include "report/ui/report_pages.h"

class QProgressDialog;

class QScrollArea;

namespace scl {

class DocPreview;
namespace ui {
class CheckBox;
class Label;
class PictureButton;
}  // namespace ui

// Writes the report as a PDF file, as "Create Adobe PDF" does: the pages are
// drawn into memory one by one, each told to `progress` first (which stops
// the writing by answering false), and the whole file is then put in place
// by the program's safe writer, as a project file is (a temporary file
// renamed over the target, or the target rewritten in place where the folder
// takes no new file). False, with a sentence that says why, when the file was
// not written; the old file of that name is then as it was.
bool WriteReportPdf(const DocComposer& doc, const QString& file, QString* error = nullptr,
                    const DocComposer::PdfProgress& progress = {});

class newprint : public ui::Form {
  Q_OBJECT
 public:
  newprint();

  // The document the preview shows and "Create Adobe PDF" writes.
  const DocComposer& document() const { return doc_; }

  // The texts the window shows.
  static constexpr const char* kNoPrinter = "No printer is installed";
  static constexpr const char* kNoPrinterMessage =
      "No printer is installed, so the report cannot be printed. Use \"Create Adobe PDF\" to "
      "keep it as a PDF file.";
  static constexpr const char* kNoSectionMessage =
      "No section of the report is ticked, so there is nothing to print or to write as a PDF "
      "file. Tick the sections the report should hold.";
  // The window's size when it is not maximised: room for every control.
  static constexpr int kDesignWidth = 10320, kDesignHeight = 9000;
  // The column of boxes and buttons left of the preview, in twips.
  static constexpr int kColumnWidth = 3000, kColumnHeight = 8535;

  // How long writing a PDF file runs before its progress dialog shows.
  static constexpr int kPdfProgressDelayMs = 500;
  // For tests: while set, called at each step of writing a PDF file with its
  // progress dialog, which it may cancel as the user would.
  static inline std::function<void(QProgressDialog&)> pdfProgressHook;

  // Whether the program's printer can take a print job.
  static bool PrinterAvailable();

 protected:
  void onLoad() override;
  void onDeactivate() override { closeForm(); }
  void resizeEvent(QResizeEvent* e) override;

 private:
  void BuildReport();
  void Rebuild();     // a box's click: clear the document and build it again
  void PrintClick();  // "Print "
  void ExportPdf();   // "Create Adobe PDF"

  DocComposer doc_;
  DocPreview* preview_ = nullptr;
  QScrollArea* column_ = nullptr;
  std::array<ui::CheckBox*, report::kReportSectionCount> boxes_{};  // in the order of ReportSections()
  report::SectionBoxes sections_{};
  int printedSections_ = 0;               // of the document as last built
  ui::CheckBox* background_ = nullptr;    // Check4
  ui::Label* printerLabel_ = nullptr;     // Label1
  ui::Label* enquiryNote_ = nullptr;      // Label2: the enquiry must be confirmed again
  ui::Label* projectionNote_ = nullptr;   // Label3: the projection's pages are left out
  ui::CommonDialog dialog_;               // CmDialog1
};

}  // namespace scl
