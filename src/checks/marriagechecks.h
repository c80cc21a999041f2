#pragma once
// The two checks of marriage numbers that an import asks for: every partner of a marriage
// has his number of this marriage (ENrM, ENrF), and the numbers of a person's marriages
// follow their dates. They look at the marriages from a first marriage number on (the
// imported ones) and write what they find into an error file. Headless.

#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; }

namespace checks {

struct MarriageCheckResult {
    int errors = 0;
    QStringList lines;  // one per error, as written into the file
    QString errorFile;  // written when errors > 0 (empty when it could not be written)
};

// CheckMarriageNumbers: marriages from firstEN on whose man or woman has no number of it.
int CheckMarriageNumbers(familydb::FamilyDatabase& db, int firstEN, QStringList& lines);
// CheckMarriageOrder: persons of those marriages whose marriage numbers contradict the
// order of the marriage dates (marriages without a year are left out).
int CheckMarriageOrder(familydb::FamilyDatabase& db, int firstEN, QStringList& lines);

// Both checks; the lines go into "Ehen-Fehler.txt" in the database folder.
MarriageCheckResult CheckImportedMarriages(familydb::FamilyDatabase& db, int firstEN);

}  // namespace checks
