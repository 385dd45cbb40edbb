#pragma once
// "System Array Design": the first cleaning page. The array to be cleaned
// (stages, vessels, elements and their size), how the stages are cleaned, the
// CIP tank and the pipework hold-up, with the solution volume per stage and
// a schematic of the cleaning loop. Foulants opens the second page; Cancel
// drops the cleaning design.
#include <array>

#include "cleaning/cleaning.h"
#include "platform/controls.h"
#include "platform/forms.h"

namespace scl::ui {

class Cleaning1 : public Form {
  Q_OBJECT
 public:
  Cleaning1();

  // The box that last took the focus among the linked volume boxes.
  enum class VolumeBox { None, ElementLitresBox, ElementGallonsBox, TankGallonsBox, TankLitresBox };

 protected:
  void onLoad() override;
  void onUnload() override;

 private:
  void buildControls();
  void buildPanels();
  void connectHandlers();
  void loadFromState();

  // Reads the boxes and lists the calculations use, and shows the cells
  // they fill.
  void readControls();
  void showCells();
  void calcPipeworkVolume();
  void calcCleaningVolumes();
  void layoutStages();

  void openPanel(Frame* panel);
  void openTankPanel(int stage);
  void diameterUnitChosen();
  void pipeMethodChosen(int k);

  ArrayPage page_;
  VolumeBox focused_ = VolumeBox::None;
  int tankStage_ = 0;

  Image* schematicPicture_ = nullptr;
  std::array<Image*, 9> schematics_{};  // Image2 .. Image8
  ComboBox *stageCountList_ = nullptr, *arrangementList_ = nullptr, *elementSizeList_ = nullptr;
  Label* seriesWarning_ = nullptr;
  std::array<Label*, 3> stageHeads_{};
  Label *vesselsTitle_ = nullptr, *elementsTitle_ = nullptr, *vesselVolumeTitle_ = nullptr,
        *tankTitle_ = nullptr, *pipeworkTitle_ = nullptr, *totalTitle_ = nullptr;
  std::array<TextBox*, 3> vesselBoxes_{}, elementBoxes_{};
  std::array<Label*, 3> vesselVolumeCells_{}, tankCells_{}, pipeCells_{}, totalCells_{};
  PictureButton *foulantsButton_ = nullptr, *cancelButton_ = nullptr;

  Frame *pipeworkPanel_ = nullptr, *tankPanel_ = nullptr, *elementPanel_ = nullptr;
  TextBox *elementLitresBox_ = nullptr, *elementGallonsBox_ = nullptr, *tankGallonsBox_ = nullptr,
          *tankLitresBox_ = nullptr, *pipeLengthBox_ = nullptr;
  Label *tankStageCaption_ = nullptr, *pipePercentCaption_ = nullptr;
  PictureButton *tankOkButton_ = nullptr, *autoCalcButton_ = nullptr, *pipeworkOkButton_ = nullptr,
                *elementOkButton_ = nullptr;
  std::array<OptionButton*, 2> pipeMethods_{};
  VScroll* pipePercentScroll_ = nullptr;
  ComboBox *pipeLengthUnitList_ = nullptr, *pipeDiameterUnitList_ = nullptr, *pipeDiameterList_ = nullptr;
};

}  // namespace scl::ui
