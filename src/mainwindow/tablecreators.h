#pragma once
// Creators of the lookup tables that belong to the lookup windows (the places window and
// the lookup window create them with their own table components). With show set they
// report "Tabelle <name> in <folder> generiert".

#include <QString>

namespace familydb {

void OrteNeu(const QString& folder, bool show);
void BerufeNeu(const QString& folder, bool show);
void FNamenNeu(const QString& folder, bool show);
void VNamenNeu(const QString& folder, bool show);
void TodesUrsNeu(const QString& folder, bool show);

}  // namespace familydb
