#include "platform/DocPreview.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/DocComposer.h"

namespace scl {

namespace {
constexpr int kGap = 12;    // pixels around and between the pages
constexpr int kShadow = 3;  // a page's shadow, right and below
}

class DocPreview::Strip : public QWidget {
 public:
  explicit Strip(DocPreview* owner) : QWidget(owner), owner_(owner) {
    setAutoFillBackground(false);
  }
  static double scaleFor(const DocComposer* d, int stripWidth) {
    if (!d || d->PageWidth() <= 0) return 1.0;
    return std::max(0.005, (stripWidth - 2.0 * kGap) / d->PageWidth());
  }
  // A page's height on screen, whole pixels, so that the strip's height and
  // the pages' places agree however long the document is.
  static int pageHeightFor(const DocComposer* d, int stripWidth) {
    return d ? static_cast<int>(d->PageHeight() * scaleFor(d, stripWidth)) : 0;
  }
  void relayout(int viewWidth) {
    const DocComposer* d = owner_->document();
    const int pages = d ? std::max(1, d->PageCount()) : 1;
    resize(viewWidth, kGap + pages * (pageHeightFor(d, viewWidth) + kGap));
    update();
  }

 protected:
  // Only the pages the exposed part of the strip shows are drawn: a report
  // of thousands of pages scrolls, opens and rebuilds as fast as a short one.
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    const QRect area = e->rect();
    p.fillRect(area, QColor(128, 128, 128));
    owner_->painted_ = {0, 0};
    const DocComposer* d = owner_->document();
    if (!d) return;
    const double s = scaleFor(d, width());
    const double pw = d->PageWidth() * s;
    const int ph = pageHeightFor(d, width());
    const int pages = std::max(1, d->PageCount());
    // Page i covers kGap + i * pitch down to ph + kShadow below that: the
    // first page drawn is the first to end below the area's top, the last
    // the last to begin above its bottom.
    const int pitch = ph + kGap;
    const int first =
        std::clamp(static_cast<int>(std::floor(double(area.top() - kGap - ph - kShadow) / pitch)) + 1,
                   0, pages);
    const int last = std::clamp(static_cast<int>(std::ceil(double(area.bottom() + 1 - kGap) / pitch)),
                                first, pages);
    owner_->painted_ = {first, last - first};
    for (int i = first; i < last; ++i) {
      const QRectF paper(kGap, kGap + double(i) * pitch, pw, ph);
      p.fillRect(paper.translated(kShadow, kShadow), QColor(80, 80, 80));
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
