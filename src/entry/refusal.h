#pragma once
// An entry the model refuses: the window shows the text in a message box with
// the title, and keeps the value it had.
#include <string>

namespace scl {

struct Refusal {
  std::string text, title;
};

}  // namespace scl
