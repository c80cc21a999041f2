#pragma once
// The header of the planted source: constants and functions only.
#include <QString>

namespace lists {

inline constexpr int kColumns = 3;
QString nextTitle();

}  // namespace lists
