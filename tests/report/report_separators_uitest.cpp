// The report's figures in the user's locale: a page prints a figure exactly
// as the window that shows it does, with the locale's separators, while the
// texts that are not figures (the program's version, a title the user typed)
// and the per-recovery data file keep their points.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include "app/form_list.h"
#include "core/state.h"
#include "core/tables.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "report/ui/report_pages.h"
#include "support/own_data_folder.h"
#include "support/start_design.h"
#include "support/worked_water.h"

using namespace scl;
using namespace scl::ui;
using namespace scl::report;

namespace {

class ReportSeparators : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterForms();
    ProjectState& s = State();
    test::StartMetricDesign(s);
    test::PutWorkedAnalysis(s);
    s.PermeateFlow = 1234.5;
    s.FlowUnit = FlowM3PerHour;
    s.Recovery = 75;
    // A biocide programme, for its page and its window's pump rate.
    s.BiocideOwnChoice = 1;
    test::PutKq20(s);
    // Texts that hold digits and points but are no figures.
    s.PlantName = "Unit 2.5";
    s.ProgramVersion = "3.2.1";
    Forms::show("MDImain");
    Forms::runQueue();
    QApplication::setActiveWindow(Forms::find("MDImain"));
  }
  void TearDown() override {
    Forms::resetForTests();
    QLocale::setDefault(startLocale_);
  }

  // The text of a control of a window, opened and closed around the reading.
  QString shown(const char* form, const char* control) {
    Forms::show(form);
    Forms::runQueue();
    Form* f = Forms::find(form);
    if (!f) return QStringLiteral("<no window>");
    QString t;
    if (auto* l = f->findChild<Label*>(control)) t = l->text();
    else if (auto* b = f->findChild<TextBox*>(control)) t = b->text();
    Forms::close(form);
    Forms::runQueue();
    return t;
  }

  OwnDataFolder data_;
  QLocale startLocale_;
};

QDateTime FixedClock() { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); }

// Every text of every page, a line each.
QString ReportText() {
  ui::InitAssets();
  DocComposer doc;
  PageContext c{doc, State(), Tables()};
  c.clock = FixedClock;
  SectionBoxes boxes{};  // every section its design allows
  BuildReport(c, boxes);
  QStringList all;
  for (const DocPage& p : doc.Pages()) all += p.lines();
  return all.join('\n');
}

// The figures of a text that keep the model's point, or a comma that groups
// no thousands, where the locale has other separators: "4.17" under de_DE.
QStringList ForeignFigures(const QString& text) {
  const QLocale locale;
  QStringList out;
  for (qsizetype i = 1; i + 1 < text.size(); ++i) {
    const QChar c = text[i];
    if ((c != '.' && c != ',') || !text[i - 1].isDigit() || !text[i + 1].isDigit()) continue;
    auto digit = [&](qsizetype k) { return k < text.size() && text[k].isDigit(); };
    const bool grouping = digit(i + 1) && digit(i + 2) && digit(i + 3) && !digit(i + 4);
    const bool own = QString(c) == locale.decimalPoint() || (QString(c) == locale.groupSeparator() && grouping);
    if (!own) out += text.mid(std::max<qsizetype>(0, i - 12), 24);
  }
  return out;
}

QString FileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<unread>");
}

}  // namespace

// A dose, the Adjusted Feed TDS and a pump rate read on the page as the
// window shows them; no figure of any page keeps the model's point; the
// footer's version, the project title and "data.csv" are the same in every
// locale.
TEST_F(ReportSeparators, PagesShowTheWindowsFiguresInTheLocale) {
  QString pointData;
  for (const char* name : {"en_US", "de_DE", "fr_FR"}) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    const bool point = QLocale().decimalPoint() == ".";
    MessageBoxScript unasked;

    const QString tds = shown("RawWater", "Text38");          // the feed water's TDS
    const QString dose = shown("Calculated", "Label18");      // the antiscalant's feed dose
    const QString adjusted = shown("Calculated", "Label23_84");  // the adjusted feed's TDS, "0.0"
    const QString rateLine = shown("Biocide", "Label9");     // "Pump Rate:  x l/hour"
    const QString rate = rateLine.mid(rateLine.indexOf(':') + 1).trimmed();
    for (const QString& figure : {tds, dose, adjusted, rate}) {
      EXPECT_TRUE(figure.contains(QLocale().decimalPoint())) << figure.toStdString();
      if (!point) {
        EXPECT_FALSE(figure.contains('.')) << figure.toStdString();
      }
    }

    const QString text = ReportText();
    EXPECT_TRUE(text.contains("Dosage: " + dose + "mg/l")) << dose.toStdString();
    // The analysis table: the feed water's TDS as its window shows it, the
    // adjusted feed's with the window's figure and one decimal more.
    const QRegularExpressionMatch row =
        QRegularExpression("TDS " + QRegularExpression::escape(tds) + " (\\S+) ").match(text);
    ASSERT_TRUE(row.hasMatch()) << tds.toStdString();
    EXPECT_EQ(row.captured(1).chopped(1), adjusted);
    EXPECT_TRUE(text.contains(QRegularExpression("Pump Rate: " + QRegularExpression::escape(rate) + "\\n")))
        << rate.toStdString();
    EXPECT_TRUE(text.contains("Orlena Scalora Version -3.2.1"));
    EXPECT_TRUE(text.contains("Project: Unit 2.5"));

    QString figures = text;
    figures.remove("Orlena Scalora Version -3.2.1").remove("Project: Unit 2.5");
    EXPECT_EQ(ForeignFigures(figures), QStringList());

    // The projection's data file is written with the point whatever the locale.
    const QString data = FileText(DataFile("data.csv"));
    EXPECT_TRUE(data.contains(QRegularExpression("\\d\\.\\d")));
    if (point) pointData = data;
    else EXPECT_EQ(data, pointData);
    EXPECT_EQ(unasked.texts(), QStringList());
  }
}
