#pragma once
// "Biocide Dosing": the plant's online biocide programme (product, dose,
// continuous or intermittent dosing with its schedule, dilution in the tank)
// and whether the recommended programme is used; also the raw-water source
// and the feed temperature, shared with the plant and analysis windows. Every
// value is stored as its control changes; the close button also stores the
// three boxes as they stand.
//
// When the window sets one of its own controls, that control's handler runs
// at once, but only when the value really changes. While the window fills its
// controls at opening the handlers store nothing; while it shows an applied
// recommendation they store their values but leave the programme choice and
// its option alone.
#include "platform/controls.h"
#include "platform/forms.h"

namespace scl::ui {

class Biocide : public Form {
  Q_OBJECT
 public:
  Biocide();

 protected:
  void onLoad() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildControls();
  void openingSequence();

  // The window's procedures.
  void showBiocideRecommendation();
  void updateBiocideControls();
  void updateBiocidePumpRate();

  // Handlers.
  void waterSourcePicked();
  void temperatureChanged(const QString& unit);
  void temperatureSettled();
  void storeTemperature(double entered, const std::string& unit);
  void showStoredWhole(TextBox* box, int32_t stored);
  void programmeChosen(int i);
  void productPicked();
  void doseChanged();
  void modeChosen(int i);
  void minutesChanged();
  void intervalChanged();
  void storeInterval();
  void storeSchedule();
  void intervalUnitPicked();
  void intervalUnitTyped();
  void tankChanged();
  void closeClicked();

  // Setting a control from code: its handler runs only when the value changes.
  void setBox(TextBox* box, const QString& text);
  void pick(ComboBox* box, int index);
  void chooseOption(OptionButton* const (&options)[2], int index);
  // The handlers' store of the programme choice, skipped while the window
  // shows an applied recommendation.
  void storeOwnChoice();
  bool storing() const { return !isLoading_; }

  bool isLoading_ = false;
  bool showingRecommendation_ = false;

  Label *label1_ = nullptr, *label2_ = nullptr, *label5_ = nullptr, *label16_ = nullptr,
        *label9_ = nullptr, *label4_ = nullptr, *label11_ = nullptr, *label10_ = nullptr,
        *label20_ = nullptr, *label12_ = nullptr, *label6_ = nullptr, *label8_ = nullptr,
        *label13_ = nullptr, *label3_ = nullptr;
  LineShape *line1_ = nullptr, *line3_ = nullptr;
  Image* image8_ = nullptr;
  VScroll* vscroll2_ = nullptr;
  ComboBox *waterSource_ = nullptr, *combo3_ = nullptr, *combo1_ = nullptr, *combo2_ = nullptr;
  TextBox *text3_ = nullptr, *text4_ = nullptr, *text1_ = nullptr, *text2_ = nullptr;
  OptionButton* option2_[2] = {nullptr, nullptr};
  OptionButton* option1_[2] = {nullptr, nullptr};
  Frame* frame1_ = nullptr;
  PictureButton* command1_ = nullptr;
};

}  // namespace scl::ui
