#pragma once
// The projection window "Dose Rate Projection": every activation runs the
// whole projection and shows the scaling bars, the analysis tables, the chosen
// product, its dose and the dosing-pump rate at the design recovery. Losing
// activation hands the design concentrate and a recalculated dosed pH to the
// project state and hides the window.
#include <optional>
#include <string>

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
  // recovery and AdjustedFeedPh the pH the feed was dosed to (see
  // HandOver); the user's DosedPh is left as it is.
  void handOver();

  // The tables of the last run.
  const ProjectionTables& tables() const { return tables_; }

  // Whether the design's analysis may be projected; where it may not, the
  // refusal has been shown and ProjectionDone cleared. Every way into the
  // window asks it first (its show gate), and so does each activation.
  static bool MayProject();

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
  void doseTexts();
  void feedFlowText();
  void pumpRateText();
  void showProjection();
  void fillTables();
  void showDataFileNote();
  void productChange();
  void recoveryUpdate();
  void dilutionChange();
  void maximise();
  void closeAndShow(const QString& next);

  ProjectionTables tables_;
  double flowToM3h_ = 0.0;
  // The feed dose and the feed flow as their captions show them, rounded.
  double shownFeedDose_ = 0.0, shownFeedFlow_ = 0.0;
  bool closing_ = false;

  ui::Image* backgroundPicture_ = nullptr;
  ui::Image* analysisPicture_ = nullptr;
  ui::Image* indexPicture_ = nullptr;
  ui::Frame* dosageFrame_ = nullptr;
  ui::Frame* indexFrame_ = nullptr;
  ui::Frame* recoveryFrame_ = nullptr;
  ui::Frame* applicationFrame_ = nullptr;
  ui::Frame* selectionFrame_ = nullptr;
  ui::Frame* analysisFrame_ = nullptr;
  ui::ComboBox* productList_ = nullptr;
  ui::TextBox* recoveryBox_ = nullptr;
  ui::TextBox* brineLevelBox_ = nullptr;
  ui::TextBox* dilutionBox_ = nullptr;
  ui::VScroll* recoveryScroll_ = nullptr;
  ui::VScroll* dilutionScroll_ = nullptr;
  ui::Label* flowHeading_ = nullptr;
  ui::Label* doseUnit_ = nullptr;
  ui::Label* brineFixedNote_ = nullptr;
  ui::Label* feedFlow_ = nullptr;
  ui::Label* dilutionHeading_ = nullptr;
  ui::Label* feedFlowUnit_ = nullptr;
  ui::Label* pumpRateHeading_ = nullptr;
  ui::Label* pumpRateLitres_ = nullptr;
  ui::Label* pumpRateLitresUnit_ = nullptr;
  ui::Label* pumpRateGallons_ = nullptr;
  ui::Label* pumpRateGallonsUnit_ = nullptr;
  ui::Label* feedDose_ = nullptr;
  ui::Label* pumpRateMl_ = nullptr;
  ui::Label* pumpRateMlUnit_ = nullptr;
  ui::Label* coagulantNotice_ = nullptr;
  ui::Label* beyondReachNote_ = nullptr;
  ui::Label* dataFileNote_ = nullptr;
  // The last activation's note on its data file, and the file.
  std::optional<std::string> dataNote_;
  std::string dataPath_;
  ui::PictureButton* maximiseButton_ = nullptr;
  ui::Shape* bars_[kScalingIndexCount] = {};
  ui::Label* barCaptions_[19] = {};
  ui::Label* analysisCells_[88] = {};
  ui::Label* indexCells_[40] = {};
  ui::Label* carbonateCaption_ = nullptr;
};

// The hand-over of the projection window when it is open (the print window
// calls it before it builds the report); nothing when it is not.
void HandOverProjection();

}  // namespace scl
