#include "entry/import_text.h"

namespace scl {

TextPos FindText(std::string_view text, TextPos start, std::string_view key) {
  if (start < 1) start = 1;
  if (start > static_cast<TextPos>(text.size())) return 0;
  const auto at = text.find(key, static_cast<std::size_t>(start - 1));
  return at == std::string_view::npos ? 0 : static_cast<TextPos>(at) + 1;
}

std::string_view CutText(std::string_view text, TextPos start, TextPos len) {
  if (start < 1 || len <= 0 || start > static_cast<TextPos>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(len));
}

std::string JoinLinesCrLf(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 32 + 2);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      out.append(bytes.substr(i));
      out += "\r\n";
      break;
    }
    out.append(bytes.substr(i, end - i));
    out += "\r\n";
    i = end + 1;
    if (bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return out;
}

}  // namespace scl
