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
#include "core/ranges.h"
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
  void temperatureUnitPicked();
  void storeTemperature(double entered, const std::string& unit);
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
  // Shows a stored value: a box left showing it stores nothing.
  void showBox(TextBox* box, const QString& text);
  void pick(ComboBox* box, int index);
  void chooseOption(OptionButton* const (&options)[2], int index);
  // The handlers' store of the programme choice, skipped while the window
  // shows an applied recommendation.
  void storeOwnChoice();
  bool storing() const { return !isLoading_; }

  bool isLoading_ = false;
  bool showingRecommendation_ = false;
  TemperatureUnitPicks unitPicks_;  // the figures the temperature's unit picks show

  Label *title_ = nullptr, *feedFlowHeading_ = nullptr, *feedFlow_ = nullptr, *feedFlowUnit_ = nullptr,
        *pumpRateCaption_ = nullptr, *dilutionNote_ = nullptr, *strengthHeading_ = nullptr,
        *strengthCaption_ = nullptr, *waterSourceHeading_ = nullptr, *temperatureHeading_ = nullptr,
        *productHeading_ = nullptr, *doseHeading_ = nullptr, *doseUnit_ = nullptr,
        *minutesEveryCaption_ = nullptr;
  LineShape *waterLine_ = nullptr, *dosingLine_ = nullptr;
  Image* tankPicture_ = nullptr;
  VScroll* strengthScroll_ = nullptr;
  ComboBox *waterSource_ = nullptr, *temperatureUnit_ = nullptr, *product_ = nullptr,
           *intervalUnit_ = nullptr;
  TextBox *temperatureBox_ = nullptr, *doseBox_ = nullptr, *minutesBox_ = nullptr, *intervalBox_ = nullptr;
  OptionButton* programmeOptions_[2] = {nullptr, nullptr};
  OptionButton* modeOptions_[2] = {nullptr, nullptr};
  Frame* modeFrame_ = nullptr;
  PictureButton* doneButton_ = nullptr;
};

}  // namespace scl::ui
