#pragma once
// The per-user data folder (the profile, the recent-file list, the
// projection's data file) of one test alone, for the life of the object:
// Qt's test locations lie under HOME, so HOME points at a temporary folder
// and is put back afterwards. Tests never share these files, neither with
// the tests before them in one process nor with tests running side by side
// in other processes.
#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

class OwnDataFolder {
 public:
  OwnDataFolder() : old_(qgetenv("HOME")) { qputenv("HOME", dir_.path().toLocal8Bit()); }
  ~OwnDataFolder() { qputenv("HOME", old_); }
  OwnDataFolder(const OwnDataFolder&) = delete;
  OwnDataFolder& operator=(const OwnDataFolder&) = delete;

 private:
  QTemporaryDir dir_;
  QByteArray old_;
};
