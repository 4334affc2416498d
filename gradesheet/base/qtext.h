#pragma once

#include <QString>
#include <string>

namespace gradesheet {

/// The model's UTF-8 text as a Qt string.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace gradesheet
