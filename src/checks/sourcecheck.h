#pragma once
// The source checks: persons whose day-exact birth, death or union has no source reference
// with its event sign (lists "Quellen<kind>_<stamp>.txt"), and the RTF source documents of
// the document folder whose entries break the entry layout (a numbered header in brackets,
// then the separator line or, after one paragraph, an empty one) into
// "PlausiDok-Dateien_<stamp>.txt". Headless.

#include "checks/plausibility.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; }

namespace checks {

struct SourceLineOptions {
    bool gebTauf = false, todBest = false, ehenPsch = false, quZoo = false;
    QString date = CheckOptionDefault("QZDat");
    QString status = CheckOptionDefault("QZStat");
};

struct SourceLineResult {
    QStringList lists[4];   // the entries of the four lists
    QStringList files;      // names written
    QString stamp;
};

SourceLineResult RunSourceLineCheck(familydb::FamilyDatabase& db, SourceLineOptions& options);

// The entries of one RTF source document that break the layout: their numbers with their
// brackets ("(12)", "[7]"). special: a file beginning "B_", "V_" or "X_", whose entries may
// end right after the header.
QStringList FaultySourceEntries(const QByteArray& rtf, bool special);

struct SourceFileOptions {
    QString documentFolder;                       // TFEinst.DocEdit
    QString date = CheckOptionDefault("QDDat");  // files changed on or after it
    QString status = CheckOptionDefault("QDStat");
};

// The source-file check over the document folder and its direct subfolders (names longer
// than two characters); a file that cannot be read is named as such.
GroupOutcome RunSourceFileCheck(familydb::FamilyDatabase& db, SourceFileOptions& options);

}  // namespace checks
