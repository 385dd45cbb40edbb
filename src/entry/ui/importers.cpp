/*
 * Builds the import window's headings, instructions and buttons, and ties each button to one
 * parser. File buttons go through importFile, which asks for a file with the program's open dialog
 * and reads it. Paste buttons go through pasteText, which parses the clipboard text. Both end in
 * finish, which applies the parsed result to the project state. A refused file or import shows an
 * error and leaves the window open; a committed one emits imported, reports what was left
 * unchanged in one message, and closes the window.
 */
#include "entry/ui/importers.h"

#include <QFile>
#include <QStringList>

#include "core/state.h"
#include "entry/importers.h"
#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/system.h"
#include "platform/units.h"

namespace scl::ui {

namespace {


// Every refusal in this window appears the same way: an exclamation box with an OK button and the
// caption "Error".
void ShowError(const QString& text) { MsgBox(text, MsgStyle::ExclamationOk, "Error"); }

}  // namespace

ImportData::ImportData() : Form("ImportData", FormKind::MdiMaximised) {}

void ImportData::onLoad() {
  setCaption("Import");
  setDesignSize(9090, 7590);
  SetBackColour(this, kWhite);
  setEscapeCloses(true);

  // The layout helpers put headings and instruction texts in a left column (x 360, width 5640) and
  // buttons in a right column (x 6240), in the units of setDesignSize.
  auto heading = [this](const char* name, const char* caption, int y) {
    Label* l = Make<Label>(this, name, 360, y, 5640, 315);
    l->setCaption(caption);
    SetFont(l, "MS Sans Serif", 9.75, true);
  };
  auto text = [this](const char* name, const QString& caption, int y, int h) {
    Label* l = Make<Label>(this, name, 360, y, 5640, h);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setCaption(caption);
  };
  auto button = [this](const char* name, const char* caption, int y) {
    PictureButton* b = Make<PictureButton>(this, name, 6240, y, 2295, 375);
    b->setCaption(caption);
    return b;
  };

  // Each source gets a section with a heading, its instructions and one or two buttons, and the
  // sections are divided by lines.
  heading("Label5", "Import Dow Projection", 120);
  text("Label6",
       "Click the button below, and navigate to the Dow program directory (normally "
       "c:\\programfiles\\Rosa5). Because of the way Rosa saves data, it is not possible to import "
       "these files directly. Instead, the HTML file that is generated will be used.",
       480, 1095);
  PictureButton* html = button("Command3", "Import Dow Projection", 1200);
  text("Label9",
       "Copy and paste a Dow projection. From Rosa 6, right click the Dow projection which includes "
       "the analysis.  Click \"select all\". Right click again and click \"Copy\".",
       1680, 1215);
  PictureButton* pasteDow = button("Command5", "Paste Dow Projection", 2400);
  Make<LineShape>(this, "Line1", 0, 0, 0, 0)->setLine(0, 3000, 9960, 3000);

  heading("Label3", "Import Hydranautics File", 3120);
  text("Label4",
       "Click the button below, and select the Hydranautics data file to open.  Some parameters  are "
       "not included by Hydranautics, so check the water analysis to ensure all available data is "
       "present.",
       3480, 1095);
  PictureButton* des = button("Command2", "Import Hydranautics File", 4080);
  Make<LineShape>(this, "Line3", 0, 0, 0, 0)->setLine(-120, 4680, 9840, 4680);

  heading("Label8", "Import Toray File", 4800);
  text("Label7", "Click the button below, and select the Toray data file to open. ", 5040, 435);
  PictureButton* rop = button("Command4", "ImportToray File", 5520);
  PictureButton* pasteOwn = button("Command6", "Paste Scalora PDF", 6240);

  // Each button pairs a dialog filter and default extension with its parser, which receives the
  // whole file or pasted text as one string_view.
  connect(des, &PictureButton::click, this,
          [this] { importFile("Hydranautics File(*.des)| *.des", "des", &ParseDesFile); });
  connect(html, &PictureButton::click, this,
          [this] { importFile("Dow Projection(*.html)| *.html", "html", &ParseProjectionHtml); });
  connect(rop, &PictureButton::click, this,
          [this] { importFile("CAROL File(*.ROP)| *.ROP", "ROP", &ParseRopFile); });
  connect(pasteDow, &PictureButton::click, this, [this] { pasteText(&ParseProjectionText); });
  connect(pasteOwn, &PictureButton::click, this, [this] { pasteText(&ParseOwnProjectionText); });
}

void ImportData::importFile(const QString& filter, const QString& defaultExt,
                            ImportResult (*parse)(std::string_view)) {
  CommonDialog& dialog = ProgramDialog();
  dialog.filter = filter;
  // ProgramDialog returns a reference that is reused, so the name and title left by an earlier use
  // are cleared before the dialog opens.
  dialog.filterIndex = 1;
  dialog.defaultExt = defaultExt;
  dialog.fileName.clear();
  dialog.dialogTitle.clear();
  dialog.fileMustExist = true;
  if (!dialog.showOpen(this)) return;  // cancelled: nothing changes

  // The chosen path is encoded for the file system before reading. When the file is refused,
  // read.bytes is empty and refusal holds the reason in local 8-bit text.
  const ImportFileRead read = ReadImportFile(QFile::encodeName(dialog.fileName).toStdString());
  if (!read.bytes) {
    ShowError(QString::fromLocal8Bit(read.refusal.c_str()));
    return;
  }
  finish(parse(*read.bytes));
}

void ImportData::pasteText(ImportResult (*parse)(std::string_view)) {
  // The parser sees a view of this local string, which lives until finish returns.
  const std::string text = ClipboardText().toStdString();
  finish(parse(text));
}

void ImportData::finish(const ImportResult& result) {
  const ApplyOutcome outcome = ApplyImport(State(), result);
  if (!outcome.committed) {
    ShowError(Q(outcome.refusal));
    return;  // nothing has changed; the window stays open for another try
  }
  // The signal goes out before any message box or closing, so listeners update while this window
  // still exists.
  emit imported();
  if (outcome.phReset) ShowError(kPhResetMessage);
  // What was left as it was, in one message: the values not found first,
  // then the notes.
  QStringList paragraphs;
  // Missing names from parsing and from applying are merged into one sentence, with the parser's
  // names first. For example, if the parser lacks "Ba" and applying lacks "Sr", the sentence ends
  // "...: Ba, Sr.".
  if (!result.notFound.empty() || !outcome.notFound.empty()) {
    QStringList names;
    for (const std::string& n : result.notFound) names << Q(n);
    for (const std::string& n : outcome.notFound) names << Q(n);
    paragraphs << "These values were not found and have been left as they were: " + names.join(", ") + ".";
  }
  for (const std::string& note : result.notes) paragraphs << Q(note);
  for (const std::string& note : outcome.notes) paragraphs << Q(note);
  // Paragraphs are separated by a blank line. When there is nothing to report, no box appears, and
  // the window closes either way.
  if (!paragraphs.isEmpty()) MsgBox(paragraphs.join("\n\n"), MsgStyle::ExclamationOk, "Import");
  closeForm();
}

}  // namespace scl::ui
