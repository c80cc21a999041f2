#pragma once
// The ancestor card list ("Ahnenkarteiliste") that closes a list-template run: the places
// the list's persons met, per family name with the centuries of their periods, written as
// the dBase table "AKListe.dbf" (code page 437) beside the report file for card-index
// programs, and as an RTF table in the report, read back from that file.

#include "exchange/nameperiods.h"

#include <QString>

namespace familydb { class FamilyDatabase; }
namespace reports {
class ListAppendices;
class ReportOutput;
}  // namespace reports

namespace exchange {

inline const QString CardListFileName = AKListeFileName;

// The width weight of a card-list column from its field width: at least 8, at most 30, and
// 22 for widths from 18 to 25.
int CardColumnWeight(int fieldWidth);

// Writes the card list of the persons of the report's list work table; nothing without
// places. Answers the number of rows.
int WriteAncestorCardList(familydb::FamilyDatabase& db, reports::ReportOutput& report,
                          reports::ListAppendices& lists);

}  // namespace exchange
