#pragma once
// The preview of a composed document: its pages one under the other, each
// scaled to the width of the view, drawn from the composer's recorded pages
// (the same drawing that goes to the printer and to a PDF file).
#include <QScrollArea>

namespace scl {

class DocComposer;

class DocPreview : public QScrollArea {
  Q_OBJECT
 public:
  explicit DocPreview(QWidget* parent = nullptr);
  void setDocument(const DocComposer* doc);
  const DocComposer* document() const { return doc_; }
  // Call after the document has been rebuilt.
  void refresh();
  // The pages the last paint drew: the first one's index and how many. Only
  // the pages in view are drawn, whatever the document's length.
  struct PaintedPages {
    int first = 0;
    int count = 0;
  };
  PaintedPages lastPainted() const { return painted_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  class Strip;
  const DocComposer* doc_ = nullptr;
  Strip* strip_ = nullptr;
  PaintedPages painted_;
};

}  // namespace scl
