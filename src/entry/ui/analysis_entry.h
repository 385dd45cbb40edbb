#pragma once
// What the analysis windows (feed water and concentrate) share on the screen:
// the key filter that every key typed in the window passes through.
//
//   void MyWindow::onKeyPress(int& keyAscii) override { AnalysisKeyFilter(*this, keyAscii); }
//
// with setKeyPreview(true) in the load step.
namespace scl::ui {

class Form;

// The keys of FilterAnalysisKey pass (digits, separators, sign, exponent and
// control keys, so that the clipboard's shortcuts, select all and undo work
// as in every box); Enter moves the focus to the next control as Tab does and
// still reaches the control; every other key is discarded. The space bar
// still presses the button that has the focus.
void AnalysisKeyFilter(Form& form, int& keyAscii);

}  // namespace scl::ui
