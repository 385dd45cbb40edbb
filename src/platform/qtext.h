#pragma once
// Text between the model (UTF-8 std::string) and Qt.
#include <QString>
#include <string>

namespace scl {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

}  // namespace scl
