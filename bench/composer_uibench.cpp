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
// out in a fraction of a second.
namespace {

QString MegabyteTitle(bool blanks) {
  QString title;
  title.reserve(1 << 20);
  int word = 0;
  while (title.size() < (1 << 20))
    title += blanks ? QStringLiteral("Riverside%1 ").arg(word++) : QStringLiteral("Riverside");
  title.truncate(1 << 20);
  return title;
}

void LayOutDetails(benchmark::State& state, bool blanks) {
  scl::ProjectState st;
  scl::ApplyStartupValues(st);
  st.PlantName = MegabyteTitle(blanks).toStdString();
  st.PermeateFlow = 100;
  st.Recovery = 75;
  int pages = 0;
  for (auto _ : state) {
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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
