#include "platform/DocPreview.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include "platform/DocComposer.h"

namespace scl {

namespace {
constexpr int kGap = 12;  // pixels around and between the pages
}

class DocPreview::Strip : public QWidget {
 public:
  explicit Strip(DocPreview* owner) : QWidget(owner), owner_(owner) {
    setAutoFillBackground(false);
  }
  double scale() const {
    const DocComposer* d = owner_->document();
    if (!d || d->PageWidth() <= 0) return 1.0;
    return std::max(0.005, (width() - 2.0 * kGap) / d->PageWidth());
  }
  void relayout(int viewWidth) {
    const DocComposer* d = owner_->document();
    const int pages = d ? std::max(1, d->PageCount()) : 1;
    const double s = d ? std::max(0.005, (viewWidth - 2.0 * kGap) / d->PageWidth()) : 1.0;
    const int pageH = d ? static_cast<int>(d->PageHeight() * s) : 0;
    resize(viewWidth, kGap + pages * (pageH + kGap));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    const DocComposer* d = owner_->document();
    if (!d) return;
    const double s = scale();
    const double pw = d->PageWidth() * s, ph = d->PageHeight() * s;
    const int pages = std::max(1, d->PageCount());
    for (int i = 0; i < pages; ++i) {
      const QRectF paper(kGap, kGap + i * (ph + kGap), pw, ph);
      p.fillRect(paper.translated(3, 3), QColor(80, 80, 80));
      p.fillRect(paper, Qt::white);
      if (i >= d->PageCount()) continue;
      p.save();
      p.translate(paper.topLeft());
      p.scale(s, s);
      d->PaintPage(p, i);
      p.restore();
    }
  }

 private:
  DocPreview* owner_;
};

DocPreview::DocPreview(QWidget* parent) : QScrollArea(parent) {
  strip_ = new Strip(this);
  setWidget(strip_);
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Always there, so the pages' width does not change when it would appear.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setBackgroundRole(QPalette::Dark);
}

void DocPreview::setDocument(const DocComposer* doc) {
  doc_ = doc;
  refresh();
}

void DocPreview::refresh() {
  // The viewport's width as the current size gives it (the viewport itself
  // may not have followed a resize yet).
  const int w = maximumViewportSize().width() - verticalScrollBar()->sizeHint().width();
  strip_->relayout(std::max(w, 1));
}

void DocPreview::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  refresh();
}

}  // namespace scl
