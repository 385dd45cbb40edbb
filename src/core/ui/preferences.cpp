/*
 * Implements the user preferences child window. onLoad lays out labelled text boxes and a region
 * combo box, then fills them from the profile file when ReadProfileFile finds one, or otherwise
 * from the region held in State(). ok() gathers the fields into a Profile, asks before losing
 * characters that Windows-1252 cannot hold, and writes the file. It then copies the region, unit
 * system, name, email and company into State() and closes the window. Leaving without OK closes
 * the window without saving, and onDeactivate does the same.
 */
#include "core/ui/preferences.h"


#include "core/ui/file_commands.h"
#include "core/profile.h"
#include "core/state.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/system.h"

namespace scl {

using namespace ui;

namespace {
QString ProfilePath() { return DataFile(QString::fromLatin1(kProfileFileName)); }
}  // namespace

Preferences::Preferences() : Form("Preferences", FormKind::MdiChild) {}

void Preferences::onLoad() {
  setCaption(QStringLiteral("User Preferences"));
  SetBackColour(this, kWhite);
  SetFont(this, QStringLiteral("Times New Roman"), 9.75);

  struct Row {
    const char* label;
    const char* caption;
    const char* box;
    int y;
  };
  // Rows are 480 twips apart, except after Company Address. Its box is 855 high instead of 330, so
  // Country starts at 2760 rather than 2160.
  const Row rows[] = {
      {"Label1", "User Name", "Text1", 240},    {"Label8", "Email", "Text2", 720},
      {"Label3", "Company Name", "Text3", 1200}, {"Label4", "Company Address", "Text4", 1680},
      {"Label5", "Country", "Text5", 2760},      {"Label6", "Telephone", "Text6", 3240},
      {"Label7", "Fax", "Text7", 3720},
  };
  for (const Row& r : rows) {
    auto* l = Make<Label>(this, QString::fromLatin1(r.label), 120, r.y, 1695, 300);
    l->setCaption(QString::fromLatin1(r.caption));
    // Only Text4 is multi-line. The other rows get a single-line TextBox, and the text lambdas
    // depend on that when they look them up by type.
    if (QLatin1String(r.box) == QLatin1String("Text4"))
      Make<MultiLineTextBox>(this, QStringLiteral("Text4"), 1920, r.y, 2295, 855);
    else
      Make<TextBox>(this, QString::fromLatin1(r.box), 1920, r.y, 2295, 330);
  }
  auto* regionLabel = Make<Label>(this, QStringLiteral("Label2"), 120, 4200, 1695, 300);
  regionLabel->setCaption(QStringLiteral("Orlena Region"));
  auto* region = Make<ComboBox>(this, QStringLiteral("Combo1"), 1920, 4200, 2295, 345);
  region->setStyle(ComboBox::Style::Editable);
  auto* ok = Make<PictureButton>(this, QStringLiteral("Command1"), 4560, 3600, 1695, 495);
  ok->setCaption(QStringLiteral("OK"));
  ok->setPicture(AssetPath(QStringLiteral("btn-ok.svg")));
  // this-> is needed because the local pointer named ok hides the member function ok inside the
  // lambda.
  connect(ok, &PictureButton::click, this, [this] { this->ok(); });
  // Escape leaves without storing, as turning to another window does.
  setEscapeCloses(true);

  // The combo box offers two regions, but it is editable, so any other text can be typed in.
  region->addItems({QString::fromLatin1(kRegionEurope), QString::fromLatin1(kRegionAmerica)});

  ProjectState& s = State();
  auto text = [this](const char* name) { return findChild<TextBox*>(QString::fromLatin1(name)); };
  if (const auto bytes = ReadProfileFile(ProfilePath().toStdString())) {
    // A profile that ends early fills what it holds; the rest stays empty.
    const ProfileRead r = ReadProfile(*bytes);
    const Profile& p = r.profile;
    // The name and email are taken from the file only when at least one field was read. Otherwise
    // the name and email already in State() are shown.
    if (r.fieldsRead >= 1) {
      const NameAndEmail ne = SplitNameAndEmail(p.nameAndEmail);
      s.UserName = ne.name;
      if (ne.email) s.UserEmail = *ne.email;
    }
    text("Text1")->setText(Q(s.UserName));
    text("Text2")->setText(Q(s.UserEmail));
    region->setText(Q(p.region));
    text("Text3")->setText(Q(p.company));
    findChild<MultiLineTextBox*>(QStringLiteral("Text4"))->setText(Q(p.address));
    text("Text5")->setText(Q(p.country));
    text("Text6")->setText(Q(p.telephone));
    text("Text7")->setText(Q(p.fax));
    // Region and company are taken from the filled boxes, so State() matches what the window
    // shows.
    s.Region = region->text().toStdString();
    s.UserCompany = text("Text3")->text().toStdString();
  } else {
    // No profile yet: the region in use is offered, so that OK on an
    // untouched window does not switch the units.
    region->setText(Q(s.Region));
  }
  setDesignSize(6630, 5715);
}

void Preferences::ok() {
  auto text = [this](const char* name) {
    return findChild<TextBox*>(QString::fromLatin1(name))->text().toStdString();
  };
  const std::string region = findChild<ComboBox*>(QStringLiteral("Combo1"))->text().toStdString();
  Profile p;
  p.nameAndEmail = JoinNameAndEmail(text("Text1"), text("Text2"));
  p.region = region;
  p.company = text("Text3");
  p.address = findChild<MultiLineTextBox*>(QStringLiteral("Text4"))->text().toStdString();
  p.country = text("Text5");
  p.telephone = text("Text6");
  p.fax = text("Text7");
  // Characters the file cannot keep: the user may go back and change them.
  if (!GoOnDespiteLostCharacters(ProfileFieldsCp1252CannotHold(p))) return;
  std::string error;
  // A failed write only produces a message. The state is still updated and the window still
  // closes.
  if (!WriteProfile(p, ProfilePath().toStdString(), &error))
    MsgBox(QStringLiteral("Your preferences could not be saved in \"") + ProfilePath() +
           QStringLiteral("\": ") + Q(error) + QStringLiteral("."));

  ProjectState& s = State();
  s.Region = region;
  // The unit system follows the chosen region each time OK is pressed, even when the region was
  // not changed.
  s.UnitSystem = UnitSystemForRegion(region);
  // The quotation letter prints these: they follow what was confirmed here.
  s.UserName = text("Text1");
  s.UserEmail = text("Text2");
  s.UserCompany = text("Text3");
  closeForm();
}

}  // namespace scl
