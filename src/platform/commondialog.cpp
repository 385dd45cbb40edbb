/*
 * Wraps Qt's file dialog and a printer set-up dialog so callers can use filters in the
 * "description|pattern" form and get open/save behaviour on top of Qt's: folder memory, default
 * extensions and an overwrite question. ParseFilter splits a filter into pairs, QtNameFilters
 * turns them into Qt name filters, and CommonDialog::run drives one dialog through them. While a
 * FileDialogScript or PrinterSetupScript exists, the globals g_files and g_printer point at the
 * newest one, and the dialogs take their answers from its queue instead of opening a window.
 */
#include "platform/commondialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <QRegularExpression>

#include "platform/forms.h"
#include "platform/msgbox.h"

namespace scl::ui {

namespace {
// Newest live script, or null; each script keeps the one before it in previous_, so scripts nest
// like a stack and are to be destroyed in reverse order of creation.
FileDialogScript* g_files = nullptr;
PrinterSetupScript* g_printer = nullptr;

// "*.scl" -> "*.[sS][cC][lL]": Qt's file dialog compares names with their
// letter case, and a project saved as "PLANT.SCL" on another system must
// still be offered.
QString EitherCase(const QString& pattern) {
  QString out;
  // Only characters whose lower and upper case differ become a bracket pair; "*", ".", "?" and
  // digits pass through unchanged.
  for (QChar c : pattern) {
    if (c.isLetter() && c.toLower() != c.toUpper())
      out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    else
      out += c;
  }
  return out;
}
}  // namespace

QList<FileFilter> ParseFilter(const QString& designFilter) {
  QList<FileFilter> out;
  const QStringList parts = designFilter.split(QLatin1Char('|'));
  // Parts are taken two at a time, so an unpaired trailing description is dropped:
  // "Text|*.txt|All" gives one filter.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter f;
    f.description = parts[i].trimmed();
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString t = p.trimmed();
      if (!t.isEmpty()) f.patterns << t;
    }
    // A pair with an empty pattern part, as in "Any|", still lists every file.
    if (f.patterns.isEmpty()) f.patterns << QStringLiteral("*");
    out << f;
  }
  // A filter with no "|" at all, such as "*.txt", becomes one filter whose description and pattern
  // are both the whole text.
  if (out.isEmpty() && !designFilter.trimmed().isEmpty())
    out << FileFilter{designFilter.trimmed(), {designFilter.trimmed()}};
  return out;
}

QStringList QtNameFilters(const QString& designFilter) {
  QStringList out;
  for (const FileFilter& f : ParseFilter(designFilter)) {
    QStringList pats;
    // "*.*" becomes "*" so names without a dot are offered too; "Text|*.txt" gives "Text
    // (*.[tT][xX][tT])".
    for (const QString& p : f.patterns) pats << (p == QLatin1String("*.*") ? QStringLiteral("*") : EitherCase(p));
    out << f.description + QStringLiteral(" (") + pats.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out;
}

bool MatchesPattern(const QString& fileName, const QString& pattern) {
  // Both forms accept any name, including one without a dot, which "*.*" as a wildcard would not.
  if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) return true;
  const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
  // Only the file name is matched, not its folder; the wildcard expression is anchored, so "*.scl"
  // does not match "a.scl.bak".
  return re.match(QFileInfo(fileName).fileName()).hasMatch();
}

QString WithDefaultExtension(const QString& path, const QString& ext) {
  // QFileInfo::suffix looks only at the file name: "a.b/report" with "txt" gives "a.b/report.txt",
  // "report." gives "report.txt", and "report.csv" stays as it is.
  if (ext.isEmpty() || path.isEmpty()) return path;
  const QFileInfo fi(path);
  if (!fi.suffix().isEmpty()) return path;
  QString p = path;
  if (p.endsWith(QLatin1Char('.'))) p.chop(1);
  return p + QLatin1Char('.') + ext;
}

QString CommonDialog::startFolder() const {
  // Example: the first run had initDir "C:/data" and the user chose a file in "C:/other"; a later
  // run with initDir still "C:/data", or empty, starts in "C:/other", while a run with initDir
  // "C:/x" starts in "C:/x".
  if (used_ && !lastFolder_.isEmpty() && (initDir.isEmpty() || initDir == firstInitDir_))
    return lastFolder_;
  if (!initDir.isEmpty()) return initDir;
  return QDir::currentPath();
}

bool CommonDialog::showOpen(QWidget* parent) { return run(false, parent); }
bool CommonDialog::showSave(QWidget* parent) { return run(true, parent); }

bool CommonDialog::run(bool save, QWidget* parent) {
  const QString start = startFolder();
  // Recorded on every run until one succeeds, so cancelled runs keep updating the folder that
  // counts as "the same" initial folder.
  if (!used_) firstInitDir_ = initDir;
  // The loop repeats only when the user declines to replace an existing file; every other path
  // returns.
  for (;;) {
    QString chosen;
    if (g_files) {
      // In script mode each pass is recorded and consumes one answer, so a declined overwrite
      // consumes the next queued path as well.
      g_files->asked_.push_back({save, filter, defaultExt, start, dialogTitle,
                                 fileName.isEmpty() ? QString() : QFileInfo(fileName).fileName()});
      if (!g_files->queue_.empty()) {
        chosen = g_files->queue_.front();
        g_files->queue_.pop_front();
      }
    } else {
      if (!parent && Forms::active()) parent = Forms::active()->window();
      QFileDialog dlg(parent, dialogTitle.isEmpty() ? (save ? QStringLiteral("Save As")
                                                            : QStringLiteral("Open"))
                                                    : dialogTitle);
      dlg.setOption(QFileDialog::DontUseNativeDialog, true);
      dlg.setOption(QFileDialog::DontConfirmOverwrite, true);  // asked below, by MsgBox
      dlg.setOption(QFileDialog::HideNameFilterDetails, true);
      dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
      dlg.setFileMode(save ? QFileDialog::AnyFile
                           : (fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
      const QStringList filters = QtNameFilters(filter);
      if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex is 1-based and clamped: with two filters, 0 selects the first and 5 the
        // second.
        dlg.selectNameFilter(filters.value(std::clamp(filterIndex, 1, int(filters.size())) - 1));
      }
      dlg.setDirectory(start);
      if (!fileName.isEmpty()) dlg.selectFile(QFileInfo(fileName).fileName());
      if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
      chosen = dlg.selectedFiles().first();
    }
    if (chosen.isEmpty()) return false;
    if (save) {
      chosen = WithDefaultExtension(chosen, defaultExt);
      if (overwritePrompt && QFileInfo::exists(chosen)) {
        const QString q = QFileInfo(chosen).fileName() +
                          QStringLiteral(" already exists.\nDo you want to replace it?");
        // Yes replaces the file that is there: No is the default.
        if (MsgBox(q, MsgStyle::ExclamationYesNo,
                   dialogTitle.isEmpty() ? QStringLiteral("Save As") : dialogTitle,
                   MsgAnswer::No) != MsgAnswer::Yes)
          continue;  // back to the dialog
      }
    } else if (!QFileInfo::exists(chosen)) {
      // Open: a typed name that does not exist is tried with the default extension, so "plant"
      // finds "plant.scl"; if neither exists the name stays as typed.
      const QString withExt = WithDefaultExtension(chosen, defaultExt);
      if (QFileInfo::exists(withExt)) chosen = withExt;
    }
    // fileName and the folder memory change only here, on success.
    fileName = chosen;
    used_ = true;
    lastFolder_ = QFileInfo(chosen).absolutePath();
    return true;
  }
}

CommonDialog& ProgramDialog() {
  // One instance shared by every caller, so its folder memory carries from one file command to the
  // next.
  static CommonDialog d;
  return d;
}

FileDialogScript::FileDialogScript() : previous_(g_files) { g_files = this; }
FileDialogScript::FileDialogScript(std::initializer_list<QString> answers)
    : queue_(answers), previous_(g_files) {
  g_files = this;
}
FileDialogScript::~FileDialogScript() { g_files = previous_; }

QPrinter& ProgramPrinter() {
  // Created on first call and kept until the program ends, so set-up choices persist between
  // calls.
  static QPrinter* p = new QPrinter(QPrinter::HighResolution);
  return *p;
}

PrinterSetupScript::PrinterSetupScript() : previous_(g_printer) { g_printer = this; }
PrinterSetupScript::~PrinterSetupScript() { g_printer = previous_; }

bool ShowPrinterSetup(QWidget* parent) {
  if (g_printer) {
    // Counted on every call, including those that cancel.
    ++g_printer->shown_;
    QString name;
    if (!g_printer->queue_.empty()) {
      name = g_printer->queue_.front();
      g_printer->queue_.pop_front();
    }
    if (name.isEmpty()) return false;
    // The queued name is set without checking that such a printer is installed.
    ProgramPrinter().setPrinterName(name);
    return true;
  }
  if (!parent && Forms::active()) parent = Forms::active()->window();
  // Scalora's own printer object: choosing here never touches the system's
  // default printer.
  PrinterSetupDialog dlg(ProgramPrinter(), parent);
  return dlg.exec() == QDialog::Accepted;
}

// A set-up, not a print: the printer, the paper and its orientation, with OK
// and Cancel. Page ranges and copies belong to printing and are not offered.
PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), printer_(printer) {
  setObjectName(QStringLiteral("PrinterSetup"));
  setWindowTitle(QStringLiteral("Printer Setup"));
  setModal(true);
  setMinimumWidth(360);
  auto* form = new QFormLayout;

  printers_ = new QComboBox(this);
  printers_->setObjectName(QStringLiteral("Printer"));
  const QStringList names = QPrinterInfo::availablePrinterNames();
  if (names.isEmpty()) {
    printers_->addItem(QStringLiteral("No printer is installed"));
    printers_->setEnabled(false);
  } else {
    printers_->addItems(names);
    // Selection order: the printer's current name if listed, else the system default, else the
    // first entry (indexOf gives -1, raised to 0).
    const int at = names.indexOf(printer.printerName());
    const QString fallback = QPrinterInfo::defaultPrinterName();
    printers_->setCurrentIndex(at >= 0 ? at : std::max(0, static_cast<int>(names.indexOf(fallback))));
  }
  form->addRow(QStringLiteral("Printer:"), printers_);

  paper_ = new QComboBox(this);
  paper_->setObjectName(QStringLiteral("Paper"));
  fillPapers();
  // Connected only after both boxes are filled, so adding the printer names above cannot call
  // fillPapers while paper_ does not yet exist.
  connect(printers_, &QComboBox::currentIndexChanged, this, [this] { fillPapers(); });
  form->addRow(QStringLiteral("Paper:"), paper_);

  portrait_ = new QRadioButton(QStringLiteral("Portrait"), this);
  portrait_->setObjectName(QStringLiteral("Portrait"));
  landscape_ = new QRadioButton(QStringLiteral("Landscape"), this);
  landscape_->setObjectName(QStringLiteral("Landscape"));
  (printer.pageLayout().orientation() == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
  auto* orientation = new QHBoxLayout;
  orientation->addWidget(portrait_);
  orientation->addWidget(landscape_);
  orientation->addStretch();
  form->addRow(QStringLiteral("Orientation:"), orientation);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(form);
  lay->addWidget(buttons);
}

void PrinterSetupDialog::fillPapers() {
  // The chosen printer's own sizes; without a printer the usual ones.
  QList<QPageSize> sizes;
  if (printers_->isEnabled()) sizes = QPrinterInfo::printerInfo(printers_->currentText()).supportedPageSizes();
  if (sizes.isEmpty())
    for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A3,
                                     QPageSize::A5, QPageSize::Executive})
      sizes << QPageSize(id);
  // On the first fill the box is empty and the printer's page size is used; later fills keep
  // whatever the user had chosen.
  const QPageSize current = paper_->count() > 0 ? paper_->currentData().value<QPageSize>()
                                                : printer_.pageLayout().pageSize();
  paper_->clear();
  int chosen = 0;
  for (const QPageSize& size : sizes) {
    // When the kept size is not among the new printer's sizes, the first size is chosen.
    if (size.isEquivalentTo(current)) chosen = paper_->count();
    paper_->addItem(size.name(), QVariant::fromValue(size));
  }
  paper_->setCurrentIndex(chosen);
}

void PrinterSetupDialog::accept() {
  // With no printer installed the disabled box only holds a notice, so the printer name is left
  // unchanged.
  if (printers_->isEnabled()) printer_.setPrinterName(printers_->currentText());
  const QPageSize size = paper_->currentData().value<QPageSize>();
  if (size.isValid()) printer_.setPageSize(size);
  printer_.setPageOrientation(landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
  QDialog::accept();
}

}  // namespace scl::ui
