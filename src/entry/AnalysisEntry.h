#pragma once
// What the analysis windows (feed water and concentrate) share on the screen:
// the key filter that every key typed in the window passes through.
//
//   void MyWindow::onKeyPress(int& keyAscii) override { AnalysisKeyFilter(*this, keyAscii); }
//
// with setKeyPreview(true) in the load step.
namespace scl::ui {

class Form;

// A comma becomes a full stop; Backspace passes; Enter moves the focus to the
// next control as Tab does and still reaches the control; every other key
// below "." or above "9" is discarded, control keys included (so the
// clipboard's shortcuts do nothing in these windows). The space bar still
// presses the button that has the focus.
void AnalysisKeyFilter(Form& form, int& keyAscii);

}  // namespace scl::ui
