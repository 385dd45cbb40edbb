#pragma once
// The projection window "Dose Rate Projection": every activation runs the
// whole projection and shows the scaling bars, the analysis tables, the chosen
// product, its dose and the dosing-pump rate at the design recovery. Losing
// activation hands the design concentrate and a recalculated dosed pH to the
// project state and hides the window.
#include "platform/forms.h"
#include "projection/projection.h"

namespace scl {

namespace ui {
class ComboBox;
class Frame;
class Image;
class Label;
class PictureButton;
class Shape;
class TextBox;
class VScroll;
}  // namespace ui

class Calculated : public ui::Form {
  Q_OBJECT
 public:
  Calculated();

  // The hand-over: BrineAnalysis 0..15 := the concentrate at the design
  // recovery and AdjustedFeedPh recalculated from its carbon dioxide (see
  // HandOver); the user's DosedPh is left as it is.
  void handOver();

  // The tables of the last run.
  const ProjectionTables& tables() const { return tables_; }

 protected:
  void onLoad() override;
  void onActivate() override;
  void onDeactivate() override;
  void onUnload() override;

 private:
  void buildBars();
  void buildIndexTable();
  void buildAnalysisTable();
  void buildSelection();
  void buildApplication();

  int product() const;
  void doseTexts(double threshold);
  void feedFlowText();
  void pumpRateText();
  void showProjection();
  void fillTables();
  void productChange();
  void recoveryUpdate();
  void dilutionChange();
  void maximise();
  void closeAndShow(const QString& next);

  ProjectionTables tables_;
  double flowToM3h_ = 0.0;
  bool closing_ = false;

  ui::Image* image1_ = nullptr;
  ui::Image* image2_ = nullptr;
  ui::Image* image3_ = nullptr;
  ui::Frame* frame1_ = nullptr;
  ui::Frame* frame3_ = nullptr;
  ui::Frame* frame4_ = nullptr;
  ui::Frame* frame5_ = nullptr;
  ui::Frame* frame7_ = nullptr;
  ui::Frame* frame8_ = nullptr;
  ui::ComboBox* combo1_ = nullptr;
  ui::TextBox* text1_ = nullptr;
  ui::TextBox* text2_ = nullptr;
  ui::TextBox* text5_ = nullptr;
  ui::VScroll* vscroll1_ = nullptr;
  ui::VScroll* vscroll2_ = nullptr;
  ui::Label* label1_ = nullptr;
  ui::Label* label4_ = nullptr;
  ui::Label* label7_ = nullptr;
  ui::Label* label8_ = nullptr;
  ui::Label* label9_ = nullptr;
  ui::Label* label11_ = nullptr;
  ui::Label* label12_ = nullptr;
  ui::Label* label13_ = nullptr;
  ui::Label* label14_ = nullptr;
  ui::Label* label15_ = nullptr;
  ui::Label* label16_ = nullptr;
  ui::Label* label18_ = nullptr;
  ui::Label* label19_ = nullptr;
  ui::Label* label20_ = nullptr;
  ui::Label* label22_ = nullptr;
  ui::PictureButton* command2_ = nullptr;
  ui::Shape* bars_[12] = {};
  ui::Label* label21_[19] = {};
  ui::Label* label23_[88] = {};
  ui::Label* label24_[40] = {};
  ui::Label* label26_ = nullptr;
};

// The hand-over of the projection window when it is open (the print window
// calls it before it builds the report); nothing when it is not.
void HandOverProjection();

}  // namespace scl
