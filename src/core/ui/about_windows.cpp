/*
 * Builds the two Help windows when they load. frmabout shows the program name and the version from
 * State(), and Contacts lays out two supplier offices from SupplierOffices(). Both are MDI
 * children placed in twips. Each OK button closes its form and is also the cancel button, so
 * Escape closes it too.
 */
#include "core/ui/about_windows.h"

#include "core/contacts.h"
#include "core/state.h"
#include "platform/controls.h"
#include "platform/units.h"

namespace scl {

using namespace ui;

frmabout::frmabout() : Form("frmabout", FormKind::MdiChild) {
  setFixedSizeWindow(true);
  setMaxButton(false);
  setMinButton(false);
}

void frmabout::onLoad() {
  setCaption(QStringLiteral("About"));
  SetBackColour(this, kWhite);
  SetFont(this, QStringLiteral("MS Sans Serif"), 8.25, true, true);
  setDesignSize(4875, 2640);
  setDesignPos(1095, 1695);

  auto* name = Make<Label>(this, QStringLiteral("Label2"), 240, 240, 4455, 375);
  name->setCaption(QStringLiteral("Orlena Scalora"));
  name->setAlignment(Qt::AlignCenter);
  name->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 12, true));

  auto* version = Make<Label>(this, QStringLiteral("Label1"), 120, 840, 4575, 375);
  version->setAlignment(Qt::AlignCenter);
  version->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));
  // The version is read on each load, so it is State().ProgramVersion as it stands when the window
  // opens.
  version->setCaption(QStringLiteral("Version ") + QString::fromStdString(State().ProgramVersion.text()));

  auto* ok = Make<PictureButton>(this, QStringLiteral("Command1"), 1800, 2040, 1215, 495);
  ok->setCaption(QStringLiteral("OK"));
  ok->setPicture(AssetPath(QStringLiteral("btn-ok.svg")));
  connect(ok, &PictureButton::click, this, [this] { closeForm(); });
  setCancelButton(ok);
}

Contacts::Contacts() : Form("Contacts", FormKind::MdiChild) {
  setMaxButton(false);
  setMinButton(false);
}

void Contacts::onLoad() {
  setCaption(QStringLiteral("Contacts"));
  SetBackColour(this, kLightGrey);
  SetFont(this, QStringLiteral("MS Sans Serif"), 8.25);

  const auto& offices = SupplierOffices();
  // Only entries 0 and 1 are read, so SupplierOffices() must hold at least two. Office 0 sits at y
  // 240 and office 1 at y 2160, each with its heading at x 240 and its block at x 1080.
  for (int i = 0; i < 2; ++i) {
    const SupplierOffice& office = offices[static_cast<size_t>(i)];
    const int y = i == 0 ? 240 : 2160;
    auto* heading = MakeAt<Label>(this, QStringLiteral("Label1"), i, 240, y, 2415, 1575);
    heading->setCaption(QString::fromStdString(office.region));
    heading->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    auto* block = MakeAt<Label>(this, QStringLiteral("Label2"), i, 1080, y, 2415, 1575);
    block->setCaption(QString::fromStdString(ContactWindowBlock(office)));
    // With wrapping off, the block keeps the line breaks ContactWindowBlock puts in.
    block->setWordWrap(false);
  }
  auto* note = Make<Label>(this, QStringLiteral("Label3"), 360, 4200, 3255, 495);
  note->setCaption(
      QStringLiteral("Please contact our office for details of our world wide distribution network"));
  note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  auto* ok = Make<PictureButton>(this, QStringLiteral("Command1"), 1080, 4920, 1455, 495);
  ok->setCaption(QStringLiteral("OK"));
  SetBackColour(ok, kLightGrey);
  connect(ok, &PictureButton::click, this, [this] { closeForm(); });
  setCancelButton(ok);

  // Placed from the frame's position: top 100 twips above the frame's top,
  // left 80 twips right of its left, 4335 x 5910 twips.
  int left = 80, top = -100;
  // Without a frame the window sits at left 80, top -100. A frame at x 1000, y 500 twips gives
  // left 1080, top 400.
  if (Form* frame = Forms::frame()) {
    left = Twips(frame->x()) + 80;
    top = Twips(frame->y()) - 100;
  }
  setDesignSize(4335, 5910);
  setDesignPos(left, top);
}

}  // namespace scl
