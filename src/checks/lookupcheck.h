#pragma once
// The lookup field check: the family names, given names, causes of death, occupations,
// source keys, places and abbreviations the family tables use, against their lookup tables.
// A missing value is reported into "Test_<kind word>_<stamp>.txt" (mode "melden") or added
// to the lookup table (mode "aufnehmen"), taken whole from the reload table when that holds
// it. Each group tests the persons changed since its date. Headless: the lookup tables are
// opened from the lookup folder, the reload tables from the name reload folder.

#include "checks/plausibility.h"

#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; }

namespace checks {

struct LookupCheckOptions {
    // In the order they run.
    CheckGroupEdits fam = CheckGroupDefaults("FDat", "FStat"), vor = CheckGroupDefaults("VDat", "VStat"),
                    tu = CheckGroupDefaults("TDat", "TStat"), ber = CheckGroupDefaults("BDat", "BStat"),
                    quel = CheckGroupDefaults("QDat", "QStat"), ortF = CheckGroupDefaults("ODat", "OStat"),
                    abk = CheckGroupDefaults("AbkDat", "AbkStat");
    bool addMissing = false;  // "aufnehmen" (else "melden")
    bool mMed = true, mKlam = true;  // the memo tests of the lookup entries
};

struct LookupCheckResult {
    QStringList errorFiles;  // names in the database folder
    int added = 0;           // entries added to the lookup tables
    int messages = 0;
    bool fileFailed = false;
};

// The given names of a text as the given-name group takes them: commas are blanks; parts
// shorter than two characters, roman numerals and parts not beginning with a capital are left
// out.
QStringList SplitGivenNames(const QString& text);
// The occupations of a life-phase text (" und ", " u. " and commas separate; parts that begin
// with a digit are left out).
QStringList SplitOccupations(const QString& text);
// The causes of death of a text: the part before " /", without quotes and brackets, split at
// commas.
QStringList SplitCausesOfDeath(const QString& text);

LookupCheckResult RunLookupCheck(familydb::FamilyDatabase& db, LookupCheckOptions& options);

// The hidden command "Special" of the source group: every source key of a person changed since
// the group's date that Abkuerz.db holds (and Quellen.db does not) is moved into Quellen.db,
// whole, and deleted from Abkuerz.db. The group's date and status move on as after a run.
// Returns the entries moved; nothing happens unless the source group is checked.
int RunSpecialSourceKeys(familydb::FamilyDatabase& db, LookupCheckOptions& options);

}  // namespace checks
