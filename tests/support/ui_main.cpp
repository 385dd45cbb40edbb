#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The window tests' texts are written as US English shows numbers (a point
// before the decimals, a comma between thousands). Every test begins in that
// locale, whatever the machine's, and a test that means another sets it
// itself; the next test begins in US English again. The C library keeps the
// machine's locale, as it does in the program.
class UsEnglishForEachTest : public ::testing::EmptyTestEventListener {
  static void Set() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void OnTestStart(const ::testing::TestInfo&) override { Set(); }
  void OnTestEnd(const ::testing::TestInfo&) override { Set(); }
};

}  // namespace

// One QApplication for every window test. Per-user files go to Qt's test
// locations under a HOME of this run's own, never to the real user's data
// folder nor to one that another run of the tests (running side by side, or
// left behind by an earlier one) writes or has written. Fixtures that write
// such files take a folder of their own on top (support/own_data_folder.h).
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QTemporaryDir home;
  if (home.isValid()) qputenv("HOME", home.path().toLocal8Bit());
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new UsEnglishForEachTest);
  return RUN_ALL_TESTS();
}
