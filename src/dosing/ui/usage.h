#pragma once
// "Chemical Usage Summary": the consumption of each online chemical per
// chosen period and per year, the cleaning chemicals per clean and per year,
// and the "Chemical Quotation Enquiry" frame that turns the consumption into
// packs to ask a supplier for. Everything is worked out once, when the
// window opens (dosing/usage.h); the period list and the delivery terms are
// stored as they are chosen, the rest of the enquiry on the frame's confirm
// button.
#include <QString>
#include <array>
#include <optional>

#include "dosing/usage.h"
#include "platform/controls.h"
#include "platform/forms.h"

namespace scl::ui {

class ChemUseSum2 : public Form {
  Q_OBJECT
 public:
  ChemUseSum2();

  // The consumption this opening works with.
  const UsageAmounts& amounts() const { return view_.amounts; }

 protected:
  void onLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildTables();
  void buildEnquiry();
  void showUsage();
  void periodChosen();
  void termsChosen();
  void calcEnquiryQuantities();
  EnquiryControls enquiryControls() const;
  void storeEnquiry();

  UsageView view_;
  bool loading_ = false;
  int shownPeriodUnit_ = -1;  // the period unit the quantities stand on
  std::optional<QString> periodRefusal(double periods) const;      // the load step recomputes the enquiry once, at its end
  bool calculating_ = false;  // the boxes written by a recalculation start none of their own

  // Online table (antiscalant, coagulant, biocide, dechlorination, acid) and
  // cleaning table (first cleaner, second cleaner, CIP biocide): product,
  // dose or application, per period or per clean, per year.
  std::array<std::array<Label*, 4>, 5> online_{};
  std::array<std::array<Label*, 4>, 3> cleaning_{};
  ComboBox* periodList_ = nullptr;
  PictureButton *closeButton_ = nullptr, *enquiryButton_ = nullptr, *confirmButton_ = nullptr;

  // Enquiry frame.
  Frame* enquiryFrame_ = nullptr;
  std::array<OptionButton*, 2> enquiryModes_{};
  TextBox* periodCountBox_ = nullptr;
  ComboBox* periodUnit_ = nullptr;
  ComboBox* deliveryTerms_ = nullptr;
  TextBox* destinationBox_ = nullptr;
  // By enquiry row 0..6.
  std::array<Label*, kEnquiryRows> caption_{};
  std::array<TextBox*, kEnquiryRows> quantityBoxes_{};
  std::array<ComboBox*, kEnquiryRows> packLists_{};
  std::array<Label*, kEnquiryRows> comment_{};  // none for row 5
};

}  // namespace scl::ui
