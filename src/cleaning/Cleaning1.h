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
  enum class VolumeBox { None, Text2, Text7, Text5, Text6 };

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

  Image* image1_ = nullptr;
  std::array<Image*, 9> schematics_{};  // Image2 .. Image8
  ComboBox *combo1_ = nullptr, *combo2_ = nullptr, *combo3_ = nullptr;
  Label* label21_ = nullptr;
  std::array<Label*, 4> label5_{};  // heads 0..2, vessel row title 3
  Label *label2_ = nullptr, *label3_ = nullptr, *label7_ = nullptr, *label8_ = nullptr,
        *label9_ = nullptr;
  std::array<TextBox*, 3> text1_{}, text3_{};
  std::array<Label*, 3> label25_{}, label11_{}, label12_{}, label13_{};
  PictureButton *command1_ = nullptr, *command2_ = nullptr;

  Frame *frame2_ = nullptr, *frame3_ = nullptr, *frame4_ = nullptr;
  TextBox *text2_ = nullptr, *text7_ = nullptr, *text5_ = nullptr, *text6_ = nullptr,
          *text4_ = nullptr;
  Label *label17_ = nullptr, *label14_ = nullptr;
  PictureButton *command3_ = nullptr, *command4_ = nullptr, *command5_ = nullptr,
                *command6_ = nullptr;
  std::array<OptionButton*, 2> option2_{};
  VScroll* vscroll1_ = nullptr;
  ComboBox *combo4_ = nullptr, *combo5_ = nullptr, *combo6_ = nullptr;
};

}  // namespace scl::ui
