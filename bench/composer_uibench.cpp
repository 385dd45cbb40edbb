#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QScrollBar>

#include "core/state.h"
#include "core/tables.h"
#include "platform/DocComposer.h"
#include "platform/DocPreview.h"
#include "report/ui/report_pages.h"

// A project title of a megabyte (a paste gone wrong) laid out by the print
// window: line breaking takes time in proportion to the text, so the
// "Project Details" block of such a title, hundreds of pages long, is laid
// out in a fraction of a second; the report's further pages repeat the block
// with the widths of its lines already known.
namespace {

// Each call a title of its own (`seed` numbers its words), so that no line of
// it has been measured before.
QString MegabyteTitle(bool blanks, int seed, int size = 1 << 20) {
  QString title;
  title.reserve(size + 32);
  qint64 word = qint64(seed) * 1000000;
  while (title.size() < size)
    title += QStringLiteral("Riverside%1").arg(word++) + (blanks ? QStringLiteral(" ") : QString());
  title.truncate(size);
  return title;
}

void LayOutDetails(benchmark::State& state, bool blanks) {
  scl::ProjectState st;
  scl::ApplyStartupValues(st);
  st.PermeateFlow = 100;
  st.Recovery = 75;
  int pages = 0;
  int seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    st.PlantName = MegabyteTitle(blanks, ++seed).toStdString();
    state.ResumeTiming();
    scl::DocComposer doc;
    scl::report::PageContext c{doc, st, scl::Tables()};
    c.clock = [] { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); };
    doc.StartDocument();
    doc.SetPageStartHook([&c] { scl::report::PrintContinuationFrame(c); });
    scl::report::PrintPageFrame(c);
    scl::report::PrintProjectDetails(c);
    doc.SetPageStartHook(nullptr);
    pages = doc.PageCount();
    benchmark::DoNotOptimize(doc.Pages().data());
  }
  state.counters["pages"] = pages;
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}

}  // namespace

// Words and blanks, as a title is typed.
static void BM_MegabyteTitleOfWords(benchmark::State& state) { LayOutDetails(state, true); }
BENCHMARK(BM_MegabyteTitleOfWords)->Unit(benchmark::kMillisecond);

// One word a megabyte long, broken between characters at every line.
static void BM_MegabyteTitleWithoutBlanks(benchmark::State& state) { LayOutDetails(state, false); }
BENCHMARK(BM_MegabyteTitleWithoutBlanks)->Unit(benchmark::kMillisecond);

// A projected design whose report holds every section the print window
// ticks at opening.
static scl::ProjectState ProjectedDesign() {
  scl::ProjectState st;
  scl::ApplyStartupValues(st);
  st.PermeateFlow = 100;
  st.Recovery = 75;
  st.ProjectionDone = 1;
  st.AntiscalantProduct = 5;
  st.AntiscalantTankConc = 100;
  for (int r = 0; r <= 99; ++r) st.AntiscalantDose(r, 5) = 12;
  return st;
}

// The whole report as the print window builds it at opening (the summary,
// antiscalant projection, scaling-potential, graph and quotation pages), each
// page with the megabyte title in its "Project Details" block.
static void BM_ReportWithMegabyteTitle(benchmark::State& state) {
  scl::ProjectState st = ProjectedDesign();
  int pages = 0;
  int seed = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    st.PlantName = MegabyteTitle(true, ++seed).toStdString();
    state.ResumeTiming();
    scl::DocComposer doc;
    scl::report::PageContext c{doc, st, scl::Tables()};
    c.clock = [] { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); };
    scl::report::SectionBoxes boxes{};
    scl::report::BuildReport(c, boxes);
    pages = doc.PageCount();
    benchmark::DoNotOptimize(doc.Pages().data());
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportWithMegabyteTitle)->Unit(benchmark::kMillisecond);

// One paint of the print window's preview, scrolled to the middle of the
// report: at a short report (a usual title, five pages) and at a long one
// (a title of two megabytes, some 3600 pages). Only the pages in view are drawn,
// so the two cost about the same; a scroll step, a tick of a section box and
// the opening each repaint the preview once.
static void BM_PreviewPaint(benchmark::State& state) {
  const bool longReport = state.range(0) == 1;
  scl::ProjectState st = ProjectedDesign();
  st.PlantName = longReport ? MegabyteTitle(true, 1001, 1 << 21).toStdString() : std::string("Riverside");
  scl::DocComposer doc;
  scl::report::PageContext c{doc, st, scl::Tables()};
  c.clock = [] { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); };
  scl::report::SectionBoxes boxes{};
  scl::report::BuildReport(c, boxes);

  // The preview at the size it has in a maximised print window on a
  // 1920 x 1080 screen.
  scl::DocPreview preview;
  preview.resize(680, 970);
  preview.setDocument(&doc);
  preview.show();
  QApplication::processEvents();
  QScrollBar* bar = preview.verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  QImage image(preview.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    preview.viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  state.counters["pages"] = doc.PageCount();
  state.counters["drawn"] = preview.lastPainted().count;
}
BENCHMARK(BM_PreviewPaint)->ArgName("long")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
