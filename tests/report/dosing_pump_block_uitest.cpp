// The "Dosing Pump Design" block and the section skeleton as composed.
#include <gtest/gtest.h>

#include "core/enums.h"
#include "core/tables.h"
#include "report/ui/dosing_pump_block.h"

using namespace scl;
using namespace scl::report;

namespace {

// Returns the first text item whose text matches exactly, or nullptr when none does; the pointer
// refers into page.items, so it holds only while the page is not changed.
const DocItem* FindText(const DocPage& page, const QString& text) {
  for (const DocItem& it : page.items)
    if (it.kind == DocItem::Kind::Text && it.text == text) return &it;
  return nullptr;
}

// Collects the rectangle items in the page's item order, so index 0 is the first box placed on the
// page.
std::vector<const DocItem*> Rects(const DocPage& page) {
  std::vector<const DocItem*> out;
  for (const DocItem& it : page.items)
    if (it.kind == DocItem::Kind::Rect) out.push_back(&it);
  return out;
}

// Leaves every other field of ProjectState at its default, so the block depends only on the train
// count and the unit system.
ProjectState Plant(int trains, int units) {
  ProjectState st;
  st.TrainCount = static_cast<int16_t>(trains);
  st.UnitSystem = static_cast<int16_t>(units);
  return st;
}

}  // namespace

// The three group lines keep fixed ratios to the rate 0.24 with 2 trains and 2 pumps: per pump
// 0.24/2 = 0.12, all pumps on one train 0.12/2 = 0.06, one pump on one train 0.24/2 = 0.12.
TEST(PumpDesignBlockPage, BoxedBlockUnderItsBoldHeading) {
  DocComposer d;
  d.StartDocument();
  d.SetFontSize(12);
  ProjectState st = Plant(2, UnitsMetric);
  PageContext c{d, st, Tables()};
  d.SetCursorY(5000);
  PrintPumpDesignBlock(c, 0.24, 100, 1, 2);

  const DocPage& page = d.Pages().back();
  EXPECT_EQ(page.lines(),
            QStringList({"Dosing Pump Design",
                         "There is a common dosing set for all the membrane trains.",
                         "With 2 pumps, each pump will deliver 0.12l/hour",
                         "With all pumps and one train operating each pump will deliver 0.06l/hour",
                         "With one pump and one train operating each pump will deliver 0.12l/hour"}));
  const DocItem* heading = FindText(page, "Dosing Pump Design");
  ASSERT_TRUE(heading);
  EXPECT_TRUE(heading->font.bold);
  const DocItem* first = FindText(page, "With 2 pumps, each pump will deliver 0.12l/hour");
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->font.bold);
  // The block must hand the document back with bold off, or the next section's body text would
  // print bold.
  EXPECT_FALSE(d.FontBold());

  // The box: across 0.03..0.97 of the width, from the block's top to 150
  // twips above the cursor left after the two closing line ends.
  const auto rects = Rects(page);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_DOUBLE_EQ(rects[0]->x1, 0.03 * d.PageWidth());
  EXPECT_DOUBLE_EQ(rects[0]->x2, 0.97 * d.PageWidth());
  EXPECT_DOUBLE_EQ(rects[0]->y1, 5000);
  // The box's bottom follows the cursor where the block leaves it, so the cursor must not move
  // between the call and this check.
  EXPECT_DOUBLE_EQ(rects[0]->y2, d.CursorY() - 150);
  EXPECT_EQ(rects[0]->fill, 1);
  const DocItem* last =
      FindText(page, "With one pump and one train operating each pump will deliver 0.12l/hour");
  ASSERT_TRUE(last);
  EXPECT_GT(rects[0]->y2, last->y2);  // the closing empty lines stay inside the box
}

// Arrangement 4 matches no known wording, so no group lines are printed, but the heading and the
// box are still drawn.
TEST(PumpDesignBlockPage, UnknownArrangementKeepsHeadingAndEmptyLinesBoxed) {
  DocComposer d;
  d.StartDocument();
  d.SetFontSize(12);
  ProjectState st = Plant(1, UnitsUS);
  PageContext c{d, st, Tables()};
  d.SetCursorY(3000);
  PrintPumpDesignBlock(c, 0.24, 100, 4, 1);
  const DocPage& page = d.Pages().back();
  EXPECT_EQ(page.lines(), QStringList({"Dosing Pump Design"}));
  const auto rects = Rects(page);
  ASSERT_EQ(rects.size(), 1u);
  // Heading, empty line and the two closing line ends: four lines, less 150.
  EXPECT_NEAR(rects[0]->y2 - rects[0]->y1, 4 * d.LineHeight() - 150, 1.0);
}

TEST(PumpDesignBlockPage, SkeletonLabelValueAndCoagulantParts) {
  DocComposer d;
  d.StartDocument();
  ProjectState st = Plant(3, UnitsUS);
  st.PlantName = "Test plant";
  PageContext c{d, st, Tables()};
  // With both pictures cleared, no logo or background items land on the page, so the only
  // rectangles counted are the section's boxes.
  c.logoPicture.clear();
  c.backgroundPicture.clear();
  // The returned top is the title's own y1, so the first box starts at the bold title.
  double top = BeginDosingSection(c, "Dechlorination");
  const DocItem* title = FindText(d.Pages().back(), "Dechlorination");
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->font.bold);
  EXPECT_DOUBLE_EQ(title->y1, top);
  // CloseDosingBlock returns the cursor after the box, which becomes the top of the next block.
  top = CloseDosingBlock(c, top);
  EXPECT_DOUBLE_EQ(top, d.CursorY());
  PrintPumpRateHeading(c);
  // The trailing carriage return acts as a line end, so the stored value text is "1.00USGPD"
  // without it.
  PrintLabelValue(c, "Pump Rate:", QString("1.00USGPD") + QChar(13));
  const DocItem* value = FindText(d.Pages().back(), "1.00USGPD");
  ASSERT_TRUE(value);
  EXPECT_DOUBLE_EQ(value->x1, 0.18 * d.PageWidth());
  top = CloseDosingBlock(c, top);

  // The coagulant's design block: heading, a titled group, closing.
  PrintPumpDesignHeading(c);
  PrintPumpDesignCommonSet(c, 0.24, 50, 2);
  PrintPumpDesignClosing(c, top);
  const QStringList lines = d.Pages().back().lines();
  const int at = static_cast<int>(lines.indexOf("Dosing Pump Design"));
  ASSERT_GE(at, 0);
  // Checks that the three group lines after the heading exist before indexing them; with 3 trains,
  // 1.52/3 gives 0.51 and 1.52*2/3 gives 1.01.
  ASSERT_GE(lines.size(), at + 4);
  EXPECT_EQ(lines[at + 1], "With 2 pumps, each pump will deliver 1.52USGPD");
  EXPECT_EQ(lines[at + 2], "With all pumps and one train operating each pump will deliver 0.51USGPD");
  EXPECT_EQ(lines[at + 3], "With one pump and one train operating each pump will deliver 1.01USGPD");
  EXPECT_EQ(Rects(d.Pages().back()).size(), 4u);  // details, opening, pump rate, design
}
