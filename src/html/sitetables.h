#pragma once
// The name table "_Auxi.db" of a site run: one row per surname group (or sub-group of a
// large group) with the index page that lists it, its entry number there and its size.

#include <QString>

namespace html::names {

inline const QString NameTableName = QStringLiteral("_Auxi.db");
inline const QString Name = QStringLiteral("Name");      // group name: SortGroupKey, or SubgroupKey after splitting
inline const QString FileNr = QStringLiteral("FileNr");  // number of the index page listing the group
inline const QString FN = QStringLiteral("FN");          // entry number of the group on the index pages
inline const QString Anz = QStringLiteral("Anz");        // persons of the group

// A group over this many persons is cut into sub-groups of at most kSubgroupSize.
inline constexpr int kLargeGroup = 250;
inline constexpr int kSubgroupSize = 249;
// An index page closes before the group that brings its sum above this.
inline constexpr int kIndexPageSum = 512;
// Persons a person page holds.
inline constexpr int kPersonsPerPage = 32;

}  // namespace html::names
