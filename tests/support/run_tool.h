#pragma once
// Runs a command-line tool (pdftotext, pdfinfo ...) and gives its standard
// output; a tool that does not end within a minute gives what it wrote so far.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace scl::test {

inline QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace scl::test
