#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>

#include "core/state.h"
#include "core/tables.h"
#include "platform/DocComposer.h"
#include "report/report_pages.h"

// A project title of a megabyte (a paste gone wrong) laid out by the print
// window: line breaking takes time in proportion to the text, so the
// "Project Details" block of such a title, hundreds of pages long, is laid
// out in a fraction of a second; the report's further pages repeat the block
// with the widths of its lines already known.
namespace {

// Each call a title of its own (`seed` numbers its words), so that no line of
// it has been measured before.
QString MegabyteTitle(bool blanks, int seed) {
  QString title;
  title.reserve((1 << 20) + 32);
  qint64 word = qint64(seed) * 1000000;
  while (title.size() < (1 << 20))
    title += QStringLiteral("Riverside%1").arg(word++) + (blanks ? QStringLiteral(" ") : QString());
  title.truncate(1 << 20);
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

// The whole report as the print window builds it at opening (the summary,
// antiscalant projection, scaling-potential, graph and quotation pages), each
// page with the megabyte title in its "Project Details" block.
static void BM_ReportWithMegabyteTitle(benchmark::State& state) {
  scl::ProjectState st;
  scl::ApplyStartupValues(st);
  st.PermeateFlow = 100;
  st.Recovery = 75;
  st.ProjectionDone = 1;
  st.AntiscalantProduct = 5;
  st.AntiscalantTankConc = 100;
  for (int r = 0; r <= 99; ++r) st.AntiscalantDose(r, 5) = 12;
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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
