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

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  class Strip;
  const DocComposer* doc_ = nullptr;
  Strip* strip_ = nullptr;
};

}  // namespace scl
