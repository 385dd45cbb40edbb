#pragma once
// The import window "Import": takes a feed-water analysis, with some plant
// data, from another RO design program's output (a Dow projection page or
// pasted projection text, a Hydranautics design file, a Toray CAROL file, or
// text pasted from one of our own PDF reports) into the project state.
// A cancelled dialog or a refused file changes nothing and leaves the window
// open; an import that is committed closes it.
#include <string>

#include "platform/forms.h"

namespace scl {
struct ImportResult;
}

namespace scl::ui {

class ImportData : public Form {
  Q_OBJECT
 public:
  ImportData();

 signals:
  // A result has been committed to the design (before the window closes).
  void imported();

 protected:
  void onLoad() override;

 private:
  void importFile(const QString& filter, const QString& defaultExt,
                  ImportResult (*parse)(std::string_view));
  void pasteText(ImportResult (*parse)(std::string_view));
  void finish(const ImportResult& result);
};

}  // namespace scl::ui
