#pragma once
// The common dialog: open and save file dialogs and the printer set-up.
//
// Filters are written as the designs write them, description and pattern
// separated by "|", pairs one after another:
//   "Scalora (*.scl)| *.scl"   or   "Text (*.txt)|*.txt|All files (*.*)|*.*"
// Several patterns in one pair are separated by ";". Extensions match in
// either case ("*.rop" lists "PLANT.ROP"). A chosen name without extension
// gets the default extension (save), or is found with it (open). The dialog
// opens in the initial folder; when the caller gives the same initial folder
// again, it opens in the folder last chosen instead.
//
// Tests answer the dialogs with FileDialogScript and PrinterSetupScript; no
// window is shown while one exists.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QComboBox;
class QPrinter;
class QRadioButton;
class QWidget;

namespace scl::ui {

struct FileFilter {
  QString description;
  QStringList patterns;  // "*.scl", trimmed
};
QList<FileFilter> ParseFilter(const QString& designFilter);
// The filter as Qt's file dialog takes it, each pattern matching either case.
QStringList QtNameFilters(const QString& designFilter);
// Whether a file name matches one pattern ("*.scl", "*.*", "data?.csv"),
// ignoring letter case.
bool MatchesPattern(const QString& fileName, const QString& pattern);
// A path with the default extension added when it has none.
QString WithDefaultExtension(const QString& path, const QString& ext);

class CommonDialog {
 public:
  QString filter;          // the design's form (see above)
  int filterIndex = 1;     // 1-based, as the designs count
  QString defaultExt;      // "scl", without the point
  QString initDir;         // the folder to open in
  QString fileName;        // in: proposed name; out: the chosen full path
  QString dialogTitle;
  bool overwritePrompt = false;  // save: ask before replacing a file
  bool fileMustExist = false;    // open: only existing files

  // Each returns false when the user cancels; fileName then is unchanged.
  bool showOpen(QWidget* parent = nullptr);
  bool showSave(QWidget* parent = nullptr);

  // The folder a dialog starts in (what the last-folder rule gives).
  QString startFolder() const;

 private:
  bool run(bool save, QWidget* parent);
  QString firstInitDir_;
  QString lastFolder_;
  bool used_ = false;
};

// The common dialog every file command shares (CmDialog1 of the main window).
CommonDialog& ProgramDialog();

// What a file dialog was asked with, as the script records it.
struct FileDialogAsked {
  bool save;
  QString filter;
  QString defaultExt;
  QString startFolder;
  QString title;
  QString proposedName;  // the file name the dialog offers (without its folder)
};

// While one exists, file dialogs are not shown: each takes the next queued
// path (an empty path cancels; an empty queue cancels) and is recorded.
class FileDialogScript {
 public:
  FileDialogScript();
  explicit FileDialogScript(std::initializer_list<QString> answers);
  ~FileDialogScript();
  FileDialogScript(const FileDialogScript&) = delete;
  FileDialogScript& operator=(const FileDialogScript&) = delete;
  void answer(const QString& path) { queue_.push_back(path); }
  void cancel() { queue_.push_back(QString()); }
  const std::vector<FileDialogAsked>& asked() const { return asked_; }

 private:
  friend class CommonDialog;
  std::deque<QString> queue_;
  std::vector<FileDialogAsked> asked_;
  FileDialogScript* previous_;
};

// The printer Scalora prints to. The printer set-up changes this one only,
// never the system's default printer.
QPrinter& ProgramPrinter();
// Shows the printer set-up for ProgramPrinter(); false on cancel.
bool ShowPrinterSetup(QWidget* parent = nullptr);

// The printer set-up: the printer, the paper and its orientation, OK and
// Cancel. OK puts the choice into the printer it was given.
class PrinterSetupDialog : public QDialog {
  Q_OBJECT
 public:
  PrinterSetupDialog(QPrinter& printer, QWidget* parent = nullptr);
  void accept() override;

 private:
  void fillPapers();
  QPrinter& printer_;
  QComboBox* printers_ = nullptr;
  QComboBox* paper_ = nullptr;
  QRadioButton* portrait_ = nullptr;
  QRadioButton* landscape_ = nullptr;
};

// While one exists, the printer set-up is not shown: it takes the next
// queued answer (a printer name to choose, or an empty name to cancel).
class PrinterSetupScript {
 public:
  PrinterSetupScript();
  ~PrinterSetupScript();
  void choose(const QString& printerName) { queue_.push_back(printerName); }
  void cancel() { queue_.push_back(QString()); }
  int shown() const { return shown_; }

 private:
  friend bool ShowPrinterSetup(QWidget*);
  std::deque<QString> queue_;
  int shown_ = 0;
  PrinterSetupScript* previous_;
};

}  // namespace scl::ui
