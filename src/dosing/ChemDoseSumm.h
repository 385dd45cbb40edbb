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
  void closeButton();

  void antiscalantTankChange();
  void biocideTankChange();
  void coagulantTankChange();
  void dechlorTankChange();
  void phTankChange();

  double flowToM3h_ = 0.0;
  int strengthRowOffset_ = 1;

  SetFrame anti_, bio_, dechlor_, ph_;
  ui::Frame* frame3_ = nullptr;
  ui::VScroll* vscroll5_ = nullptr;
  ui::VScroll* vscroll6_ = nullptr;
  ui::Label* label78_ = nullptr;
  ui::Label* label77_ = nullptr;
  ui::Label* label76_ = nullptr;
  ui::Label* label73_ = nullptr;
  ui::Label* label71_[4] = {};
  ui::Label* coagFlows_[4][3] = {};     // Label110..113 by row, then dose column
  ui::Label* coagCapacity_[3][3] = {};  // Label67, 66, 65 by day, then dose column
  ui::ComboBox* combo1_ = nullptr;

  ui::Label* heading_[5] = {};  // Label1..Label5
  ui::Shape* shape22_ = nullptr;
  ui::Label *label7_ = nullptr, *label8_ = nullptr, *label9_ = nullptr, *label10_ = nullptr,
            *label11_ = nullptr, *label12_ = nullptr, *label13_ = nullptr, *label14_ = nullptr,
            *label15_ = nullptr, *label16_ = nullptr, *label21_ = nullptr, *label22_ = nullptr,
            *label23_ = nullptr, *label24_ = nullptr, *label25_ = nullptr, *label26_ = nullptr,
            *label27_ = nullptr, *label28_ = nullptr, *label29_ = nullptr, *label30_ = nullptr,
            *label31_ = nullptr, *label32_ = nullptr, *label33_ = nullptr, *label34_ = nullptr;
  ui::PictureButton* command1_ = nullptr;
};

}  // namespace scl
