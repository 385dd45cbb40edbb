#pragma once
// A bare frame with an MDI area for window tests that show one design window
// as a child, as the program's own frame would.
#include <QMdiArea>
#include <QVBoxLayout>

#include "platform/forms.h"

namespace scl::test {

class TestMdiFrame : public ui::Form {
 public:
  // width and height in pixels; tight: no margin around the MDI area.
  TestMdiFrame(const QString& name, int width, int height, bool tight = false)
      : Form(name, ui::FormKind::Frame), width_(width), height_(height), tight_(tight) {}

 protected:
  void onLoad() override {
    auto* lay = new QVBoxLayout(this);
    if (tight_) lay->setContentsMargins(0, 0, 0, 0);
    auto* area = new QMdiArea(this);
    lay->addWidget(area);
    resize(width_, height_);
    ui::Forms::setMdiArea(area, this);
  }

 private:
  int width_, height_;
  bool tight_;
};

}  // namespace scl::test
