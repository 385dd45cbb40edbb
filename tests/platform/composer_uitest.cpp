// The document composer, checked on its recorded pages (no painting), and one
// PDF written and read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QSet>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "platform/DocComposer.h"
#include "platform/DocPreview.h"
#include "support/run_tool.h"

using scl::DocComposer;
using scl::DocItem;

namespace {

const QChar TAB(9);
const QChar CR(13);

std::vector<DocItem> Texts(const DocComposer& d, int page = 0) {
  std::vector<DocItem> out;
  for (const DocItem& it : d.Pages().at(static_cast<size_t>(page)).items)
    if (it.kind == DocItem::Kind::Text) out.push_back(it);
  return out;
}

const DocItem* FindText(const DocComposer& d, const QString& text, int page = 0) {
  for (const DocItem& it : d.Pages().at(static_cast<size_t>(page)).items)
    if (it.kind == DocItem::Kind::Text && it.text == text) return &it;
  return nullptr;
}

// A fresh A4 document at 12 points, the report's body font.
DocComposer Doc12() {
  DocComposer d;
  d.StartDocument();
  d.SetFontName("Arial");
  d.SetFontSize(12);
  return d;
}

using scl::test::RunTool;

// The document as the program writes it (into memory), kept in a file for
// the PDF tools.
bool WriteFile(const DocComposer& d, const QString& path) {
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  QString err;
  if (!d.WritePdf(pdf, &err)) {
    ADD_FAILURE() << err.toStdString();
    return false;
  }
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(pdf.data()) == pdf.data().size();
}

}  // namespace

TEST(Composer, FontsMapToTheMetricCompatibleFaces) {
  EXPECT_EQ(scl::DocFamilyFor("Arial"), "Liberation Sans");
  EXPECT_EQ(scl::DocFamilyFor("MS Sans Serif"), "Liberation Sans");
  EXPECT_EQ(scl::DocFamilyFor("Times New Roman"), "Liberation Serif");
  QFontInfo info(scl::DocQFont({"Arial", 12}));
  EXPECT_EQ(info.family(), "Liberation Sans");
  // 12 points are 240 twips; Arial's advance of "0" is 0.556 em.
  DocComposer d = Doc12();
  EXPECT_NEAR(d.MeasureTextWidth("0000000000"), 10 * 0.556 * 240, 5);
}

TEST(Composer, TextLeavesTheCursorAfterItAndLineEndsReturnToTheMargin) {
  DocComposer d = Doc12();
  const double y0 = d.CursorY();
  EXPECT_EQ(d.CursorX(), d.MarginLeft());
  d.PrintText("Project Details");
  EXPECT_NEAR(d.CursorX(), d.MarginLeft() + d.MeasureTextWidth("Project Details"), 0.01);
  EXPECT_EQ(d.CursorY(), y0);
  d.PrintText(QString("abc") + CR);
  EXPECT_EQ(d.CursorX(), d.MarginLeft());
  EXPECT_NEAR(d.CursorY(), y0 + d.LineHeight(), 0.01);
  // Two line ends leave an empty line; a line feed adds nothing.
  d.PrintText(QString(CR) + QChar(10) + CR);
  EXPECT_NEAR(d.CursorY(), y0 + 3 * d.LineHeight(), 0.01);
  // Text pieces joined without a line end stay on one line, touching.
  d.PrintText("100");
  d.PrintText("m3/hour");
  const DocItem* a = FindText(d, "100");
  const DocItem* b = FindText(d, "m3/hour");
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(a->x2, b->x1, 0.01);
  EXPECT_EQ(a->y1, b->y1);
}

TEST(Composer, TabsMoveToTheNextStopStrictlyRight) {
  // Stops every 900 twips, one at 1440: ... 2340, 3240, 4140 ...
  EXPECT_EQ(DocComposer::NextTabStop(0), 540);
  EXPECT_EQ(DocComposer::NextTabStop(720), 1440);
  EXPECT_EQ(DocComposer::NextTabStop(3239.9), 3240);
  EXPECT_EQ(DocComposer::NextTabStop(3240), 4140);

  // The report's caption columns line up.
  struct Case {
    QString caption;
    int tabs;
    double column;
  } cases[] = {
      {"Project:", 3, 4140},         {"Permeate Flowrate:", 2, 4140},
      {"System Recovery:", 2, 4140}, {"Water Source:", 2, 3240},
      {"Water Temperature:", 1, 3240}, {"Tarox Choice:", 3, 4140},
      {"Dosage:", 3, 4140},          {"Usage:", 3, 4140},
      {"Chemical choice:", 2, 4140},
  };
  for (const Case& c : cases) {
    DocComposer d = Doc12();
    d.PrintText(c.caption + QString(c.tabs, TAB));
    EXPECT_EQ(d.CursorX(), c.column) << c.caption.toStdString();
  }
  DocComposer d = Doc12();
  d.SetFontBold(true);
  d.PrintText("Product Choice" + QString(6, TAB));
  EXPECT_EQ(d.CursorX(), 7740);
  d.SetFontBold(false);
  d.PrintText("Dosed Solution Strength:  100%");
  EXPECT_LT(d.CursorX(), d.PageWidth() - d.MarginRight());

  // A tab with no stop left on the line continues on the next line.
  DocComposer e = Doc12();
  const double y0 = e.CursorY();
  e.SetCursorX(e.PageWidth() - e.MarginRight() - 10);
  e.PrintText(QString(TAB) + "x");
  EXPECT_NEAR(e.CursorY(), y0 + e.LineHeight(), 0.01);
  const DocItem* x = FindText(e, "x");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->x1, e.MarginLeft());
}

TEST(Composer, LongTextWrapsAtABlankInsideTheMargins) {
  DocComposer d = Doc12();
  QString text;
  for (int i = 0; i < 40; ++i) text += QString("word%1 ").arg(i);
  text += "end";
  d.PrintText(text);
  const double right = d.PageWidth() - d.MarginRight();
  const auto runs = Texts(d);
  ASSERT_GE(runs.size(), 3u);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_LE(runs[i].x2, right + 0.01);
    EXPECT_FALSE(runs[i].text.startsWith(' '));
    if (i > 0) {
      EXPECT_EQ(runs[i].x1, d.MarginLeft());
      EXPECT_NEAR(runs[i].y1, runs[i - 1].y1 + d.LineHeight(), 0.01);
    }
  }
  // No word is split and none is lost.
  QStringList words;
  for (const auto& r : runs) words += r.text.split(' ', Qt::SkipEmptyParts);
  EXPECT_EQ(words.size(), 41);
  EXPECT_EQ(words.back(), "end");

  // Text that starts late on a line moves whole to the next line when its
  // first word does not fit; a word wider than a line is split.
  DocComposer e = Doc12();
  e.SetCursorX(right - 100);
  e.PrintText("Sulfate");
  const DocItem* sulfate = FindText(e, "Sulfate");
  ASSERT_TRUE(sulfate);
  EXPECT_EQ(sulfate->x1, e.MarginLeft());
  DocComposer f = Doc12();
  f.PrintText(QString(200, 'W'));
  for (const auto& r : Texts(f)) EXPECT_LE(r.x2, right + 0.01);
  EXPECT_GT(Texts(f).size(), 1u);

  // A value after a label and its tabs wraps under itself, in the value
  // column, a word too long for that column broken there; a line end goes
  // back to the margin.
  DocComposer g = Doc12();
  g.PrintText("Project:" + QString(3, TAB) + text + " " + QString(120, 'W') + CR + "Next");
  const auto lines = Texts(g);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, "Project:");
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].x1, 4140) << lines[i].text.toStdString();
    EXPECT_LE(lines[i].x2, right + 0.01);
  }
  EXPECT_EQ(lines.back().text, "Next");
  EXPECT_EQ(lines.back().x1, g.MarginLeft());

  // A value that is one word wider than its column starts on its label's
  // line: the column's next line is no wider, so nothing is gained by
  // leaving the label without its value.
  DocComposer h = Doc12();
  h.PrintText("Project:" + QString(3, TAB) + QString(150, 'W'));
  const auto cut = Texts(h);
  ASSERT_GE(cut.size(), 3u);
  EXPECT_EQ(cut[1].y1, cut[0].y1);
  for (size_t i = 1; i < cut.size(); ++i) {
    EXPECT_EQ(cut[i].x1, 4140);
    EXPECT_LE(cut[i].x2, right + 0.01);
  }
}

// A block that reaches the foot of a page moves whole to the next page when
// it fits there, box and all; one longer than a page stays split, but its
// heading goes over with its first line.
TEST(Composer, BlocksHoldTogetherAcrossABreak) {
  constexpr double kBodyTop = 3000;
  auto framed = [] {
    auto d = std::make_unique<DocComposer>(Doc12());
    DocComposer* p = d.get();
    d->SetPageStartHook([p] {
      p->SetCursorY(300);
      p->PrintText("FRAME");
      p->SetCursorY(kBodyTop);
    });
    d->SetFigureX1(357);
    d->SetFigureX2(11549);
    d->SetFillPattern(1);
    return d;
  };
  auto block = [](DocComposer& d, int lines) {
    const double top = d.CursorY();
    d.SetFontBold(true);
    d.PrintText("Heading" + QString(CR));
    d.SetFontBold(false);
    d.PrintText(QString(CR));
    for (int i = 1; i <= lines; ++i) d.PrintText(QString("Line %1").arg(i) + CR);
    d.PrintText(QString(CR));
    d.SetFigureY1(top);
    d.SetFigureY2(d.CursorY() - 150);
    d.DrawBlockBox();
  };
  auto boxes = [](const DocComposer& d, int page) {
    std::vector<DocItem> out;
    for (const DocItem& it : d.Pages()[static_cast<size_t>(page)].items)
      if (it.kind == DocItem::Kind::Rect) out.push_back(it);
    return out;
  };
  const double bottom = DocComposer::DefaultMarginBottom();
  for (const int room : {1, 2, 3, 5}) {
    SCOPED_TRACE(room);
    // A block of six lines where `room` lines are left above the foot.
    auto d = framed();
    d->SetCursorY(d->PageHeight() - bottom - room * d->LineHeight() - 1);
    block(*d, 6);
    ASSERT_EQ(d->PageCount(), 2);
    EXPECT_TRUE(boxes(*d, 0).empty());
    EXPECT_EQ(Texts(*d, 0).size(), 0u);
    const DocItem* heading = FindText(*d, "Heading", 1);
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->y1, kBodyTop);
    for (int i = 1; i <= 6; ++i) {
      const DocItem* line = FindText(*d, QString("Line %1").arg(i), 1);
      ASSERT_TRUE(line) << i;
      EXPECT_NEAR(line->y1, kBodyTop + (i + 1) * d->LineHeight(), 0.01);
    }
    const auto box = boxes(*d, 1);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].y1, kBodyTop);
    EXPECT_NEAR(box[0].y2, kBodyTop + 9 * d->LineHeight() - 150, 0.01);
    // What follows goes on under the moved block.
    EXPECT_NEAR(d->CursorY(), kBodyTop + 9 * d->LineHeight(), 0.01);
    block(*d, 1);
    EXPECT_EQ(boxes(*d, 1).size(), 2u);
  }
  // Longer than a page, with room for its heading only: the heading goes
  // over with the first line, the box begins on the next page, and nothing
  // is lost.
  auto d = framed();
  d->SetCursorY(d->PageHeight() - bottom - 2.5 * d->LineHeight());
  block(*d, 80);
  ASSERT_EQ(d->PageCount(), 3);
  EXPECT_EQ(Texts(*d, 0).size(), 0u);
  EXPECT_TRUE(boxes(*d, 0).empty());
  const DocItem* heading = FindText(*d, "Heading", 1);
  const DocItem* first = FindText(*d, "Line 1", 1);
  ASSERT_TRUE(heading && first);
  EXPECT_EQ(heading->y1, kBodyTop);
  EXPECT_NEAR(first->y1, kBodyTop + 2 * d->LineHeight(), 0.01);
  int lines = 0;
  for (int p = 1; p < 3; ++p) {
    for (const DocItem& it : Texts(*d, p)) lines += it.text.startsWith("Line ");
    ASSERT_EQ(boxes(*d, p).size(), 1u);
    EXPECT_EQ(boxes(*d, p)[0].y1, kBodyTop);
  }
  EXPECT_EQ(lines, 80);
}

TEST(Composer, ParagraphsAreAlignedAndEndTheirLine) {
  DocComposer d = Doc12();
  const double left = d.MarginLeft(), right = d.PageWidth() - d.MarginRight();
  struct Case {
    int align;
    double expectLeft;
  };
  const double w = d.MeasureTextWidth("Title");
  for (const Case& c : {Case{0, left}, Case{1, (left + right - w) / 2}, Case{2, right - w}}) {
    DocComposer e = Doc12();
    e.SetTextAlignment(c.align);
    const double y0 = e.CursorY();
    e.SetCursorX(0.03 * e.PageWidth());
    e.PrintParagraph("Title");
    const DocItem* t = FindText(e, "Title");
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->x1, c.expectLeft, 0.01) << c.align;
    EXPECT_EQ(t->y1, y0);
    EXPECT_EQ(e.CursorX(), e.MarginLeft());
    EXPECT_NEAR(e.CursorY(), y0 + e.LineHeight(), 0.01);
  }
  // Flush right: two paragraphs end at the right margin, one under the other.
  d.SetFontSize(6);
  d.SetTextAlignment(2);
  d.SetCursorY(0.92 * d.PageHeight());
  d.PrintParagraph("14-Dec-2026  9:05");
  d.PrintParagraph("Version -3.11");
  const DocItem* a = FindText(d, "14-Dec-2026  9:05");
  const DocItem* b = FindText(d, "Version -3.11");
  EXPECT_NEAR(a->x2, right, 0.01);
  EXPECT_NEAR(b->x2, right, 0.01);
  EXPECT_NEAR(b->y1 - a->y1, d.LineHeight(), 0.01);
}

TEST(Composer, TableRowsFollowTheirColumnFormat) {
  DocComposer d = Doc12();
  d.PrintText("Intro" + QString(CR));
  const double top = d.CursorY();
  const QString fmt = "<2000|>+2200|>+2200|>2200|<2200;";
  d.AddTableRow(fmt + "Ion|Feed Water|Adjusted Feed|Concentrate| ;");
  EXPECT_NEAR(d.CursorY(), top + d.LineHeight(), 0.01);
  EXPECT_EQ(d.CursorX(), d.MarginLeft());
  d.AddTableRow(fmt + "Sodium|10.00|12.50|40.00|mg/l;");
  EXPECT_NEAR(d.CursorY(), top + 2 * d.LineHeight(), 0.01);

  const double L = d.MarginLeft();
  const DocItem* ion = FindText(d, "Ion");
  const DocItem* feed = FindText(d, "10.00");
  const DocItem* conc = FindText(d, "40.00");
  const DocItem* unit = FindText(d, "mg/l");
  ASSERT_TRUE(ion && feed && conc && unit);
  // Left columns start inside their column, right columns end inside it.
  EXPECT_GT(ion->x1, L);
  EXPECT_LT(ion->x1, L + 200);
  EXPECT_LT(feed->x2, L + 4200);
  EXPECT_GT(feed->x2, L + 4000);
  EXPECT_LT(conc->x2, L + 8600);
  EXPECT_GT(conc->x2, L + 8400);
  EXPECT_GT(unit->x1, L + 8600);
  EXPECT_EQ(feed->y1, top + d.LineHeight());
  // A single blank is an empty cell: nothing drawn.
  EXPECT_EQ(FindText(d, " "), nullptr);
  // The widest table of the report ends inside the 0.97 box of an A4 page.
  EXPECT_LE(L + 10800, 0.97 * d.PageWidth());

  // Other formats of the report: 5 columns of 500.. and 1800..
  DocComposer e = Doc12();
  e.AddTableRow("<500|>+2200|>+2200|>2200|<2200;A|1.00|2.00|3.00| ;");
  const DocItem* three = FindText(e, "3.00");
  ASSERT_TRUE(three);
  EXPECT_NEAR(three->x2, e.MarginLeft() + 7100 - 60, 0.5);
  e.AddTableRow("<1800|<+2000|<+2500|<2200|<2200;Cleaner|Tarox|Two|Three| ;");
  const DocItem* threeWord = FindText(e, "Three");
  ASSERT_TRUE(threeWord);
  EXPECT_NEAR(threeWord->x1, e.MarginLeft() + 6300 + 60, 0.5);
}

TEST(Composer, FiguresAndPicturesAreRecordedWhereTheCornersSay) {
  DocComposer d = Doc12();
  d.SetFigureX1(357);
  d.SetFigureY1(1000);
  d.SetFigureX2(11549);
  d.SetFigureY2(3000);
  d.SetFillPattern(1);
  const double x = d.CursorX(), y = d.CursorY();
  d.DrawFigure(2);
  d.SetFillPattern(7);
  d.DrawFigure(1);
  d.DrawPicture(":/nowhere.svg");
  // Drawing does not move the cursor.
  EXPECT_EQ(d.CursorX(), x);
  EXPECT_EQ(d.CursorY(), y);
  const auto& items = d.Pages()[0].items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, DocItem::Kind::Rect);
  EXPECT_EQ(items[0].fill, 1);
  EXPECT_EQ(items[0].y2, 3000);
  EXPECT_EQ(items[1].kind, DocItem::Kind::Line);
  EXPECT_EQ(items[2].kind, DocItem::Kind::Picture);
  // Nothing is drawn past the page.
  d.SetFigureY2(d.PageHeight() + 5000);
  d.DrawFigure(2);
  EXPECT_EQ(d.Pages()[0].items.back().y2, d.PageHeight());
}

TEST(Composer, TextReachingTheBottomMarginContinuesOnANewPage) {
  DocComposer d = Doc12();
  QString text;
  for (int i = 1; i <= 80; ++i) text += QString("Line %1").arg(i) + CR;
  d.PrintText(text);
  ASSERT_EQ(d.PageCount(), 2);
  const double bottom = d.PageHeight() - d.MarginBottom();
  for (int p = 0; p < d.PageCount(); ++p)
    for (const DocItem& it : Texts(d, p)) EXPECT_LE(it.y2, bottom + 0.01);
  // Nothing is lost, nothing repeated: the second page takes up at the top.
  const auto first = Texts(d, 0), second = Texts(d, 1);
  EXPECT_EQ(first.size() + second.size(), 80u);
  EXPECT_EQ(second.front().text, QString("Line %1").arg(first.size() + 1));
  EXPECT_EQ(second.front().y1, d.MarginTop());
  EXPECT_EQ(second.front().x1, d.MarginLeft());

  // Table rows break the same way.
  DocComposer e = Doc12();
  for (int i = 0; i < 80; ++i) e.AddTableRow(QString("<2000|>2200;Row|%1;").arg(i));
  EXPECT_EQ(e.PageCount(), 2);
  for (const DocItem& it : Texts(e, 1)) EXPECT_LE(it.y2, bottom + 0.01);

  // Text placed low by the caller (a footer) stays where it is put when it
  // fits above the bottom margin.
  DocComposer f = Doc12();
  f.SetFontSize(6);
  f.SetCursorY(0.92 * f.PageHeight());
  for (int i = 0; i < 4; ++i) f.PrintText("Contact line" + QString(CR));
  EXPECT_EQ(f.PageCount(), 1);

  // A block box whose block ran on to the next pages: from its top to the
  // foot of the body on the first page, from the top on the last.
  DocComposer g = Doc12();
  const double top = g.CursorY() + 10000;
  g.SetCursorY(top);
  g.PrintText(text);
  g.SetFigureX1(357);
  g.SetFigureY1(top);
  g.SetFigureX2(11549);
  g.SetFigureY2(g.CursorY() - 150);
  g.DrawBlockBox();
  ASSERT_EQ(g.PageCount(), 3);
  const DocItem& firstBox = g.Pages()[0].items.back();
  EXPECT_EQ(firstBox.kind, DocItem::Kind::Rect);
  EXPECT_EQ(firstBox.y1, top);
  EXPECT_EQ(firstBox.y2, bottom);
  const DocItem& box = g.Pages().back().items.back();
  EXPECT_EQ(box.y1, g.MarginTop());
  EXPECT_EQ(box.y2, g.CursorY() - 150);
}

// Text that runs on to pages the composer starts gets each page's frame from
// the page-start hook, and a block box is drawn on every page of its block.
TEST(Composer, PagesStartedAtABreakGetTheFrameAndBlocksABoxOnEachPage) {
  constexpr double kBodyTop = 3000;
  DocComposer d = Doc12();
  int frames = 0;
  d.SetPageStartHook([&] {
    ++frames;
    // A frame that changes every setting the text relies on, and whose own
    // text lies below the bottom margin.
    d.SetFontSize(6);
    d.SetFontBold(false);
    d.SetFontItalic(true);
    d.SetTextAlignment(2);
    d.SetFigureX1(100);
    d.SetFigureY1(100);
    d.SetFigureX2(2000);
    d.SetFigureY2(800);
    d.SetFillPattern(0);
    d.DrawFigure(2);
    d.SetCursorY(d.PageHeight() - 300);
    d.PrintParagraph("FRAME");
    d.SetCursorY(kBodyTop);
  });
  d.PrintText("Before the block" + QString(CR));
  const double top = d.CursorY();
  d.SetFontBold(true);
  d.SetFigureX1(357);
  d.SetFigureX2(11549);
  d.SetFillPattern(1);
  QString text;
  for (int i = 1; i <= 120; ++i) text += QString("Line %1").arg(i) + CR;
  d.PrintText(text);
  const double tableFrom = d.CursorY();
  for (int i = 0; i < 40; ++i) d.AddTableRow(QString("<2000|>2200;Row|%1;").arg(i));
  d.PrintText(QString(CR));
  d.SetFigureY1(top);
  d.SetFigureY2(d.CursorY() - 150);
  d.DrawBlockBox();

  ASSERT_EQ(d.PageCount(), 4);
  EXPECT_EQ(frames, 3);  // the frame's own text started no page
  EXPECT_GT(tableFrom, kBodyTop);
  EXPECT_FALSE(d.IsContinuationPage(0));
  const double bottom = d.PageHeight() - d.MarginBottom();
  int lines = 0, rows = 0;
  for (int p = 0; p < d.PageCount(); ++p) {
    SCOPED_TRACE(p);
    const auto& items = d.Pages()[static_cast<size_t>(p)].items;
    if (p > 0) {
      EXPECT_TRUE(d.IsContinuationPage(p));
      // The frame comes first; the text goes on at the body's top with its
      // own settings.
      ASSERT_GE(items.size(), 3u);
      EXPECT_EQ(items[0].kind, DocItem::Kind::Rect);
      EXPECT_EQ(items[0].fill, 0);
      EXPECT_EQ(items[1].text, "FRAME");
      EXPECT_EQ(items[2].y1, kBodyTop);
      EXPECT_LE(items[2].x1, d.MarginLeft() + 60);  // a line or a table cell
      EXPECT_EQ(items[2].font.size, 12);
      EXPECT_TRUE(items[2].font.bold);
      EXPECT_FALSE(items[2].font.italic);
    }
    // One block box on each page, holding every text of the block there.
    std::vector<DocItem> boxes;
    for (const DocItem& it : items)
      if (it.kind == DocItem::Kind::Rect && it.fill == 1) boxes.push_back(it);
    ASSERT_EQ(boxes.size(), 1u);
    const DocItem& b = boxes[0];
    EXPECT_EQ(b.y1, p == 0 ? top : kBodyTop);
    if (p < d.PageCount() - 1) {
      EXPECT_EQ(b.y2, bottom);
    } else {
      EXPECT_EQ(b.y2, d.CursorY() - 150);
    }
    for (const DocItem& it : items) {
      if (it.kind != DocItem::Kind::Text || it.text == "FRAME" || it.text == "Before the block")
        continue;
      lines += it.text.startsWith("Line ");
      rows += it.text == "Row";
      EXPECT_GE(it.y1, b.y1) << it.text.toStdString();
      EXPECT_LE(it.y2, b.y2) << it.text.toStdString();
    }
  }
  EXPECT_EQ(lines, 120);
  EXPECT_EQ(rows, 40);
  // The document's settings are the text's, not the frame's.
  EXPECT_TRUE(d.FontBold());
  EXPECT_EQ(d.FontSize(), 12);
  EXPECT_EQ(d.TextAlignment(), 0);
  EXPECT_EQ(d.FigureX1(), 357);
}

// What is kept with what follows moves with it on to the new page: from the
// last keep point on this page, or the page's last line without one.
TEST(Composer, KeptWithWhatFollowsMovesOnToTheNewPage) {
  for (const bool point : {true, false}) {
    SCOPED_TRACE(point ? "from the keep point" : "the last line");
    DocComposer d = Doc12();
    d.SetPageStartHook([&] {
      d.PrintText("FRAME");
      d.SetCursorY(2000);
    });
    const double bottom = d.PageHeight() - d.MarginBottom();
    EXPECT_FALSE(d.KeepWithPrevious(bottom - d.CursorY()));  // room enough
    int n = 0;
    while (d.CursorY() + 4 * d.LineHeight() < bottom) d.PrintText(QString("Line %1").arg(++n) + CR);
    if (point) d.SetKeepPoint();
    d.PrintText(QString("Heading") + CR + "Last words" + CR);
    const double gap = bottom - d.CursorY();
    ASSERT_EQ(d.PageCount(), 1);
    EXPECT_TRUE(d.KeepWithPrevious(gap + 1));
    ASSERT_EQ(d.PageCount(), 2);
    d.PrintText("What follows");
    const auto moved = Texts(d, 1);
    const QStringList expected = point ? QStringList{"FRAME", "Heading", "Last words", "What follows"}
                                       : QStringList{"FRAME", "Last words", "What follows"};
    ASSERT_EQ(moved.size(), static_cast<size_t>(expected.size()));
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(moved[i].text, expected[static_cast<int>(i)]);
    EXPECT_EQ(moved[1].y1, 2000);
    EXPECT_EQ(moved.back().y1, moved[moved.size() - 2].y2);
    EXPECT_EQ(Texts(d, 0).back().text, point ? QString("Line %1").arg(n) : QString("Heading"));
  }
}

// A block kept with the next one: the next block, which fits on a page of
// its own but not under it, starts under it and runs on over the foot of the
// page instead of moving away whole; and without room under it for the
// height asked, its last line goes on to the next page to stand with the
// next block, the kept block boxed on both pages.
TEST(Composer, ABlockKeptWithTheNextOneHoldsIt) {
  constexpr double kBodyTop = 3000;
  for (const int keptLines : {3, 43}) {
    SCOPED_TRACE(keptLines);
    DocComposer d = Doc12();
    d.SetPageStartHook([&] {
      d.PrintText("FRAME");
      d.SetCursorY(kBodyTop);
    });
    d.SetFigureX1(357);
    d.SetFigureX2(11549);
    d.SetFillPattern(1);
    const double lh = d.LineHeight(), bottom = d.PageHeight() - d.MarginBottom();
    auto block = [&](const QString& title, int lines, bool keep) {
      const double top = d.CursorY();
      d.SetFontBold(true);
      d.PrintText(title + CR);
      d.SetFontBold(false);
      d.PrintText(QString(CR));
      for (int i = 1; i <= lines; ++i) d.PrintText(QString("%1 line %2").arg(title).arg(i) + CR);
      d.PrintText(QString(CR));
      if (keep) d.KeepWithNext(4 * lh);
      d.SetFigureY1(top);
      d.SetFigureY2(d.CursorY() - 150);
      d.DrawBlockBox();
    };
    d.SetCursorY(kBodyTop);
    block("Kept", keptLines, true);
    // A block as high as the page's body less three lines.
    const int nextLines = static_cast<int>((bottom - kBodyTop) / lh) - 6;
    block("Next", nextLines, false);
    ASSERT_EQ(d.PageCount(), 2);
    const int keptPage = keptLines == 3 ? 0 : 1;  // where the kept block's last line stands
    const DocItem* last = FindText(d, QString("Kept line %1").arg(keptLines), keptPage);
    ASSERT_TRUE(last);
    const DocItem* next = FindText(d, "Next", keptPage);
    ASSERT_TRUE(next) << "the next block moved away from the kept one";
    EXPECT_NEAR(next->y1, last->y2 + lh, 0.5);  // after the empty line that ends the block
    if (keptLines == 43) {
      EXPECT_EQ(last->y1, kBodyTop);
      EXPECT_TRUE(FindText(d, "Kept line 42", 0));
    }
    // Boxes: each block's on every page it has text on.
    int boxes[2] = {0, 0};
    for (int p = 0; p < 2; ++p)
      for (const DocItem& it : d.Pages()[static_cast<size_t>(p)].items) boxes[p] += it.kind == DocItem::Kind::Rect;
    EXPECT_EQ(boxes[0], keptLines == 3 ? 2 : 1);
    EXPECT_EQ(boxes[1], keptLines == 3 ? 1 : 2);
    int lines = 0;
    for (int p = 0; p < 2; ++p)
      for (const DocItem& it : Texts(d, p)) lines += it.text.startsWith("Next line ");
    EXPECT_EQ(lines, nextLines);
  }
}

// A block whose text ends on the next page at the very height its top was
// read at on the page before is boxed from that top: the position read for
// its box's bottom is not taken for its top.
TEST(Composer, ABlockEndingAtTheHeightOfItsTopIsStillBoxedFromItsTop) {
  constexpr double kBodyTop = 3000;
  DocComposer d = Doc12();
  d.SetPageStartHook([&] { d.SetCursorY(kBodyTop); });
  double top = kBodyTop;
  for (int i = 0; i < 3; ++i) top += d.LineHeight();  // where three lines of the next page end
  d.SetCursorY(top);
  d.SetFigureY1(d.CursorY());
  d.SetFigureX1(357);
  d.SetFigureX2(11549);
  const double bottom = d.PageHeight() - d.MarginBottom();
  const int first = static_cast<int>((bottom - top) / d.LineHeight());
  // Its last line empty, as a block's is: the box ends 150 above the cursor.
  for (int i = 1; i <= first + 2; ++i) d.PrintText(QString("Line %1").arg(i) + CR);
  d.PrintText(QString(CR));
  ASSERT_EQ(d.PageCount(), 2);
  ASSERT_EQ(d.CursorY(), top);
  d.SetFigureY2(d.CursorY() - 150);
  d.DrawBlockBox();
  for (int p = 0; p < d.PageCount(); ++p) {
    SCOPED_TRACE(p);
    std::vector<QRectF> boxes;
    for (const DocItem& it : d.Pages()[static_cast<size_t>(p)].items)
      if (it.kind == DocItem::Kind::Rect) boxes.emplace_back(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2));
    for (const DocItem& it : Texts(d, p)) {
      const QRectF t(QPointF(it.x1 + 1, it.y1 + 1), QPointF(it.x2 - 1, it.y2 - 1));
      EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const QRectF& b) { return b.contains(t); }))
          << it.text.toStdString();
    }
  }
}

TEST(Composer, RoomForAFigureIsMadeOnANewPage) {
  DocComposer d = Doc12();
  int frames = 0;
  d.SetPageStartHook([&] {
    ++frames;
    d.SetCursorY(2000);
  });
  const double bottom = d.PageHeight() - d.MarginBottom();
  d.SetCursorY(bottom - 3000);
  EXPECT_FALSE(d.EnsureRoom(3000));  // just fits
  EXPECT_EQ(d.PageCount(), 1);
  d.PrintText("x");
  EXPECT_TRUE(d.EnsureRoom(3001));
  EXPECT_EQ(d.PageCount(), 2);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(d.CursorY(), 2000);
  EXPECT_EQ(d.CursorX(), d.MarginLeft());
  EXPECT_TRUE(d.IsContinuationPage(1));
  // At the top of the body a new page would not give more room.
  EXPECT_FALSE(d.EnsureRoom(1e6));
  EXPECT_EQ(d.PageCount(), 2);
}

TEST(Composer, BlockBoxesStayInsideTheBody) {
  // A block whose top was read just where no further line fits has nothing
  // on that page: its box begins on the next page.
  DocComposer d = Doc12();
  const double bottom = d.PageHeight() - d.MarginBottom();
  d.SetCursorY(bottom - 100);
  const double top = d.CursorY();
  d.PrintText("Heading" + QString(CR) + CR);
  d.SetFigureX1(357);
  d.SetFigureY1(top);
  d.SetFigureX2(11549);
  d.SetFigureY2(d.CursorY() - 150);
  d.SetFillPattern(1);
  d.DrawBlockBox();
  ASSERT_EQ(d.PageCount(), 2);
  for (const DocItem& it : d.Pages()[0].items) EXPECT_NE(it.kind, DocItem::Kind::Rect);
  ASSERT_EQ(d.Pages()[1].items.back().kind, DocItem::Kind::Rect);
  EXPECT_EQ(d.Pages()[1].items.back().y1, d.MarginTop());

  // Line ends that carry the cursor past the body's bottom do not carry the
  // box into the footer; a box that would begin below the body is not drawn.
  DocComposer e = Doc12();
  e.SetCursorY(bottom - 2 * e.LineHeight() - 10);
  const double top2 = e.CursorY();
  e.PrintText("Last line" + QString(CR) + CR + CR + CR);
  e.SetFigureX1(357);
  e.SetFigureY1(top2);
  e.SetFigureX2(11549);
  e.SetFigureY2(e.CursorY() - 150);
  e.DrawBlockBox();
  ASSERT_EQ(e.PageCount(), 1);
  EXPECT_EQ(e.Pages()[0].items.back().y2, bottom);
  const size_t count = e.Pages()[0].items.size();
  e.SetFigureY1(e.CursorY());
  e.SetFigureY2(e.CursorY() + 500);
  e.DrawBlockBox();
  EXPECT_EQ(e.Pages()[0].items.size(), count);
}

TEST(Composer, DocumentOperations) {
  DocComposer d;
  d.StartDocument();
  EXPECT_TRUE(d.IsDocumentOpen());
  EXPECT_EQ(d.PageCount(), 1);
  d.PrintText("one");
  d.SetFontBold(true);
  d.SetCursorY(5000);
  d.NewPage();
  EXPECT_EQ(d.PageCount(), 2);
  EXPECT_EQ(d.CursorY(), d.MarginTop());
  EXPECT_EQ(d.CursorX(), d.MarginLeft());
  EXPECT_TRUE(d.FontBold());  // settings persist across pages
  d.EndDocument();
  EXPECT_FALSE(d.IsDocumentOpen());
  EXPECT_EQ(d.PageCount(), 2);
  d.ClearDocument();
  EXPECT_EQ(d.PageCount(), 0);
  d.StartDocument();
  EXPECT_EQ(d.PageCount(), 1);
  EXPECT_TRUE(d.Pages()[0].items.empty());
}

TEST(Composer, PdfIsWrittenAndReadsBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  DocComposer d = Doc12();
  d.PrintText("First page" + QString(TAB) + "tabbed" + CR);
  d.AddTableRow("<2000|>+2200;Sodium|12.50;");
  d.NewPage();
  d.SetTextAlignment(1);
  d.PrintParagraph("Second page");
  d.EndDocument();
  d.SetTitle("Riverside: stage 2");
  const QString path = dir.filePath("out.pdf");
  ASSERT_TRUE(WriteFile(d, path));
  const QString info = RunTool("pdfinfo", {path});
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Riverside: stage 2\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2")));
  EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
  const QString text = RunTool("pdftotext", {"-layout", path, "-"});
  EXPECT_TRUE(text.contains("First page")) << text.toStdString();
  EXPECT_TRUE(text.contains("tabbed"));
  EXPECT_TRUE(text.contains(QRegularExpression("Sodium\\s+12.50")));
  const QStringList pages = text.split(QChar(12));
  ASSERT_GE(pages.size(), 2);
  EXPECT_TRUE(pages[1].contains("Second page"));
}

// The writing tells of each page before drawing it and of the end; stopped,
// it says so and gives no document. (Putting the file in place, and keeping
// the old one when the writing stops or fails, is the print window's.)
TEST(Composer, PdfWritingTellsEachPageAndStopsWhenAsked) {
  DocComposer d = Doc12();
  d.PrintText("One");
  d.NewPage();
  d.PrintText("Two");
  d.NewPage();
  d.PrintText("Three");
  d.EndDocument();
  std::vector<std::pair<int, int>> told;
  QString err;
  QBuffer whole;
  whole.open(QIODevice::WriteOnly);
  ASSERT_TRUE(d.WritePdf(whole, &err, [&](int page, int pages) {
    told.emplace_back(page, pages);
    return true;
  })) << err.toStdString();
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  EXPECT_TRUE(whole.data().startsWith("%PDF"));
  for (const int stopAt : {0, 2, 3}) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    err.clear();
    EXPECT_FALSE(d.WritePdf(out, &err, [&](int page, int) { return page < stopAt; })) << stopAt;
    EXPECT_EQ(err, "The writing was stopped.");
  }
}

namespace {

// The bounding box and amount of ink on a page image.
struct Ink {
  QRect box;
  int count = 0;
  QSet<int> rows;  // the rows that hold ink
};
Ink InkOf(const QImage& img) {
  Ink ink;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        ink.box = ink.box.united(QRect(x, y, 1, 1));
        ++ink.count;
        ink.rows.insert(y);
      }
  return ink;
}

}  // namespace

TEST(Composer, PreviewDrawingAndPdfLookTheSame) {
  DocComposer d = Doc12();
  d.SetFontBold(true);
  d.PrintText("Project Details" + QString(CR) + CR);
  d.SetFontBold(false);
  d.PrintText("Project:" + QString(3, TAB) + "Riverside" + CR);
  d.AddTableRow("<2000|>+2200|>+2200;Sodium|180.00|702.00;");
  d.SetFigureX1(357);
  d.SetFigureY1(d.MarginTop());
  d.SetFigureX2(11549);
  d.SetFigureY2(d.CursorY() + 200);
  d.DrawFigure(2);
  d.SetFontSize(32);
  d.SetTextAlignment(2);
  d.SetCursorY(8000);
  d.PrintParagraph("Flush right");

  // The preview's drawing, at 72 dpi.
  const double s = 72.0 / 1440.0;
  QImage shown(qRound(d.PageWidth() * s), qRound(d.PageHeight() * s), QImage::Format_RGB32);
  shown.fill(Qt::white);
  {
    QPainter p(&shown);
    p.scale(s, s);
    d.PaintPage(p, 0);
  }
  // The PDF, rasterised at 72 dpi.
  QTemporaryDir dir;
  ASSERT_TRUE(WriteFile(d, dir.filePath("p.pdf")));
  QProcess::execute("pdftoppm", {"-r", "72", "-png", "-singlefile", dir.filePath("p.pdf"),
                                 dir.filePath("p")});
  QImage printed(dir.filePath("p.png"));
  ASSERT_FALSE(printed.isNull());
  const Ink a = InkOf(shown), b = InkOf(printed);
  ASSERT_GT(a.count, 100);
  EXPECT_LE(std::abs(a.box.left() - b.box.left()), 2);
  EXPECT_LE(std::abs(a.box.top() - b.box.top()), 2);
  EXPECT_LE(std::abs(a.box.right() - b.box.right()), 2);
  EXPECT_LE(std::abs(a.box.bottom() - b.box.bottom()), 2);
  // The same lines of ink: text rows and box edges in the same places.
  const QSet<int> both = QSet<int>(a.rows).intersect(b.rows);
  EXPECT_GE(both.size(), 0.9 * std::max(a.rows.size(), b.rows.size()));
}

TEST(Composer, PreviewShowsWholePagesAcrossItsWidth) {
  DocComposer d = Doc12();
  d.PrintText("Page one");
  d.NewPage();
  d.PrintText("Page two");
  scl::DocPreview preview;
  preview.setDocument(&d);
  preview.show();
  for (QSize size : {QSize(300, 400), QSize(700, 500), QSize(450, 900)}) {
    preview.resize(size);
    QApplication::processEvents();
    QWidget* strip = preview.widget();
    EXPECT_LE(strip->width(), preview.viewport()->width());
    // Two pages, each as tall as its width says, one under the other.
    const double s = (strip->width() - 24.0) / d.PageWidth();
    EXPECT_NEAR(strip->height(), 12 + 2 * (d.PageHeight() * s + 12), 3);
    // The page's right edge lies inside the strip: grey beyond it.
    const QImage img = strip->grab().toImage();
    EXPECT_EQ(QColor(img.pixel(img.width() - 4, 40)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(img.pixel(img.width() - 20, 40)), QColor(Qt::white));
  }
}

// The frame drawn at a break has its own style: the hook starts from a
// document's first settings whatever the text was set in (a break inside
// an underlined title does not underline the frame), and the text goes on
// in its own.
TEST(Composer, TheFrameAtABreakHasItsOwnStyle) {
  DocComposer d = Doc12();
  scl::DocFont atHook;
  int alignmentAtHook = -1, fillAtHook = -1;
  d.SetPageStartHook([&] {
    atHook = d.Font();
    alignmentAtHook = d.TextAlignment();
    fillAtHook = d.FillPattern();
    d.PrintText("FRAME");
    d.SetCursorY(2000);
  });
  d.SetFontSize(14);
  d.SetFontBold(true);
  d.SetFontItalic(true);
  d.SetFontUnderline(true);
  d.SetTextAlignment(1);
  d.SetFillPattern(0);
  QString text;
  for (int i = 1; i <= 80; ++i) text += QString("Maximum Dose %1").arg(i) + CR;
  d.PrintText(text);
  ASSERT_GE(d.PageCount(), 2);
  EXPECT_EQ(atHook, scl::DocFont{});
  EXPECT_EQ(alignmentAtHook, 0);
  EXPECT_EQ(fillAtHook, 1);
  const auto texts = Texts(d, 1);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "FRAME");
  EXPECT_EQ(texts[0].font, scl::DocFont{});
  EXPECT_TRUE(texts[1].font.underline && texts[1].font.bold && texts[1].font.italic);
  EXPECT_EQ(texts[1].font.size, 14);
  EXPECT_TRUE(d.FontUnderline());
  EXPECT_EQ(d.TextAlignment(), 1);
  EXPECT_EQ(d.FillPattern(), 0);
}

// Every line of a wrapped text is drawn in the direction of the whole text,
// not of its own first letter: a Latin title whose second line begins with
// Arabic words keeps the title's order there (the Arabic words first, at the
// line's left), and an Arabic title reads right to left on every line.
TEST(Composer, WrappedLinesKeepTheDirectionOfTheirText) {
  const QString arabic = QString::fromUtf8("\u0645\u064A\u0627\u0647 \u0627\u0644\u0628\u062D\u0631");
  const QString tail = QString::fromUtf8(" \u2014 Phase 2 (2027)");
  DocComposer d = Doc12();
  const double width = d.PageWidth() - d.MarginLeft() - d.MarginRight();
  // Latin words that fill the line, so that the Arabic ones begin the next.
  QString lead = "Project:";
  while (d.MeasureTextWidth(lead + " Riverside " + arabic.section(' ', 0, 0)) <= width)
    lead += " Riverside";
  lead += " Riverside";
  d.PrintText(lead + " " + arabic + tail + CR);
  const std::vector<DocItem> latin = Texts(d);
  d.PrintText(arabic + " " + lead + " " + arabic + CR);
  const std::vector<DocItem> all = Texts(d);
  const std::vector<DocItem> rtl(all.begin() + static_cast<std::ptrdiff_t>(latin.size()), all.end());
  ASSERT_EQ(latin.size(), 2u);
  ASSERT_EQ(rtl.size(), 2u);
  EXPECT_EQ(latin[1].text, arabic + tail);
  for (const DocItem& it : latin) EXPECT_FALSE(it.rightToLeft) << it.text.toStdString();
  for (const DocItem& it : rtl) EXPECT_TRUE(it.rightToLeft) << it.text.toStdString();

  // As drawn: the left of the line that begins with Arabic shows the Arabic
  // words as they show alone.
  auto draw = [](const DocComposer& doc) {
    const double s = 0.1;
    QImage img(qRound(doc.PageWidth() * s), qRound(doc.PageHeight() * s), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(s, s);
    doc.PaintPage(p, 0);
    return img;
  };
  DocComposer alone = Doc12();
  alone.SetCursorY(latin[1].y1);
  alone.PrintText(arabic);
  const QImage line = draw(d), words = draw(alone);
  const QRect part(qRound(latin[1].x1 * 0.1), qRound(latin[1].y1 * 0.1),
                   qRound(alone.MeasureTextWidth(arabic) * 0.1), qRound((latin[1].y2 - latin[1].y1) * 0.1));
  const Ink a = InkOf(line.copy(part)), b = InkOf(words.copy(part));
  ASSERT_GT(b.count, 20);
  EXPECT_NEAR(a.count, b.count, 0.1 * b.count);
  EXPECT_EQ(a.box, b.box);
}
