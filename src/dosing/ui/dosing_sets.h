#pragma once
// "Chemical Dosing Summary": a grid of the five dosed chemicals (product,
// dose, tank strength, pump rate) and, below it, one frame per chemical in
// which the user lays out its dosing set: the arrangement over the trains,
// the pumps of a common set and the tank strength, with the pump ratings and
// the tank capacities for 1, 7 and 30 days. Arrangements, tank strengths and
// the acid or caustic strength are stored as they change; the pump counts
// only when the window is closed with its own button.
#include "platform/forms.h"

namespace scl {

namespace ui {
class ComboBox;
class Frame;
class Label;
class OptionButton;
class PictureButton;
class Shape;
class VScroll;
}  // namespace ui

struct DosingSetLines;

class ChemDoseSumm : public ui::Form {
  Q_OBJECT
 public:
  ChemDoseSumm();

 protected:
  void onLoad() override;

 private:
  // The controls of a frame laid out as a dosing set.
  struct SetFrame {
    ui::Frame* frame = nullptr;
    ui::OptionButton* option[3] = {};
    ui::VScroll* pumps = nullptr;
    ui::VScroll* tank = nullptr;
    ui::Label* strength = nullptr;
    ui::Label* pumpLine = nullptr;
    ui::Label* ratingLine = nullptr;
    ui::Label* oneTrainLine = nullptr;
    ui::Label* allPumpsLine = nullptr;
    ui::Label* capacity[3] = {};
    ui::Label* unit = nullptr;
  };
  struct SetFrameNames {
    const char* frame;
    const char* caption;
    const char* option;
    const char* pumps;
    const char* tank;
    const char* strength;
    const char* tankCaption;
    const char* lines[4];     // pump, rating, one pump and one train, all pumps and one train
    const char* capacity[3];  // 1, 7, 30 days
    const char* unit;
    const char* capacityCaption;
    const char* daysCaption;
    const char* dayCaptions[3];
  };

  void buildGrid();
  SetFrame buildSetFrame(const SetFrameNames& n);
  void buildCoagulantFrame();
  void wireSetFrame(SetFrame& f, int arrangementSlot, void (ChemDoseSumm::*procedure)());

  static int arrangementOf(const SetFrame& f);
  static void showLines(SetFrame& f, const DosingSetLines& lines);
  // Sets a scroll's value or chooses an option and runs its handler, also
  // when the value is the one it already has.
  static void setScroll(ui::VScroll* s, int value);
  static void chooseOption(const SetFrame& f, int index);

  // The frame procedures.
  void ShowAntiscalantDosing();
  void ShowBiocideDosing();
  void ShowCoagulantDosing();
  void ShowPhCorrectionDosing();
  void ShowDechlorDosing();

  bool antiscalantValid() const;
  void headingClick(int column);
  void hideCoveredFrames();
  void closeButton();

  void antiscalantTankChange();
  void biocideTankChange();
  void coagulantTankChange();
  void dechlorTankChange();
  void phTankChange();

  double flowToM3h_ = 0.0;
  int strengthRowOffset_ = 1;

  SetFrame anti_, bio_, dechlor_, ph_;
  ui::Frame* coagFrame_ = nullptr;
  ui::VScroll* coagPumps_ = nullptr;
  ui::VScroll* coagTank_ = nullptr;
  ui::Label* coagStrength_ = nullptr;
  ui::Label* coagPumpCount_ = nullptr;
  ui::Label* coagRatingLine_ = nullptr;
  ui::Label* coagCapacityCaption_ = nullptr;
  ui::Label* coagFlowUnits_[4] = {};
  ui::Label* coagFlows_[4][3] = {};     // Label110..113 by row, then dose column
  ui::Label* coagCapacity_[3][3] = {};  // Label67, 66, 65 by day, then dose column
  ui::ComboBox* phStrengthList_ = nullptr;

  ui::Label* heading_[5] = {};  // Label1..Label5
  ui::Shape* headingMarker_ = nullptr;
  // The grid's cells by row, each row by column (coagulant, antiscalant, biocide, dechlorination,
  // acid), and the flow lines above the grid.
  ui::Label *coagulantProduct_ = nullptr, *antiscalantProduct_ = nullptr, *biocideProduct_ = nullptr,
            *dechlorProduct_ = nullptr, *acidProduct_ = nullptr;
  ui::Label *coagulantDose_ = nullptr, *antiscalantDose_ = nullptr, *biocideDose_ = nullptr,
            *dechlorDose_ = nullptr, *acidDose_ = nullptr;
  ui::Label *coagulantStrength_ = nullptr, *antiscalantStrength_ = nullptr, *biocideStrength_ = nullptr,
            *dechlorStrength_ = nullptr, *acidStrength_ = nullptr;
  ui::Label *coagulantRate_ = nullptr, *antiscalantRate_ = nullptr, *biocideRate_ = nullptr,
            *dechlorRate_ = nullptr, *acidRate_ = nullptr;
  ui::Label *permeateFlow_ = nullptr, *permeatePerTrain_ = nullptr, *feedFlow_ = nullptr,
            *feedPerTrain_ = nullptr;
  ui::PictureButton* doneButton_ = nullptr;
};

}  // namespace scl
