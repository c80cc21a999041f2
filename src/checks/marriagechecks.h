#pragma once
// The checks of the marriage structure that an import asks for: every partner of a marriage
// has his number of this marriage (ENrM, ENrF), and the numbers of a person's marriages
// follow their dates. They look at the marriages from a first marriage number on (the
// imported ones) and write what they find into an error file. Besides, every child's
// parents get a marriage when they have none. Headless.

#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; }

namespace checks {

struct MarriageCheckResult {
    int errors = 0;
    QStringList lines;  // one per error, as written into the file
    QString errorFile;  // written when errors > 0
    // When the file could not be written the user is told, and errors is 0 and lines empty.
};

// The checks append their lines to `lines`, numbered on from its size, and answer how many
// they added.
// CheckMarriageNumbers: marriages from firstEN on whose man or woman has no number of it,
// one line per marriage with the husband, his number and the wife
// ("1.### EheNr-Fehler: PN= 4 EheNr. 2 mit PN= 6").
int CheckMarriageNumbers(familydb::FamilyDatabase& db, int firstEN, QStringList& lines);
// CheckMarriageOrder: marriages from firstEN on dated before the dated marriage of the same
// person that precedes them in the numbering (undated ones are left out); a marriage with a
// husband is judged on his side, one without on the wife's
// ("2.<<< EhenFolge-Fehler: PN= 4 EheNr. 2 mit PN= 6").
int CheckMarriageOrder(familydb::FamilyDatabase& db, int firstEN, QStringList& lines);

// CheckMultipleXMarriages: over all marriages, by husband and his numbers: a marriage
// marked "X" whose wife is the wife of his previous "X" marriage
// ("3.~~~ X-Ehen mehrfach: PN= 4 EheNr. 2 mit PN= 6"); A, A is reported, A, B, A is not.
int CheckMultipleXMarriages(familydb::FamilyDatabase& db, QStringList& lines);

// Which of the structure tests a run makes.
struct MarriageStructureTests {
    bool numbers = true;   // mEhenNr
    bool order = true;     // mEhenSeq
    bool multipleX = true; // mXEhen
};

struct MarriageStructureResult {
    int errors = 0;
    QStringList lines;
    QString errorFile;        // EheFehler.txt when lines were written
    bool fileFailed = false;  // the file could not be written: nothing is reported as passed
};

// The structure tests over all marriages, each with its summary for the user ("<n>
// Ehen-Nr-Fehler" or "Ehen-Nr.-Test OK", the same for the order and the "X" marriages, and
// "insgesamt <n> Ehen-Struktur-Fehler, siehe Datei" with the file). The lines go into
// "EheFehler.txt"; a test is called OK only when the file of the run was written or not due.
MarriageStructureResult CheckMarriageStructure(familydb::FamilyDatabase& db, const MarriageStructureTests& tests,
                                               const QString& progressText);

// Both checks; the lines go into "EheFehler.txt" in the database folder (the 8-bit code
// page, CR LF, under the head "Ehen-Struktur-Test führte zu folgenden Meldungen:" and the
// date).
MarriageCheckResult CheckImportedMarriages(familydb::FamilyDatabase& db, int firstEN);

struct ParentMarriageResult {
    int created = 0;      // marriages inserted
    QStringList lines;    // "Neue Ehe erstellt für: ..." per marriage, as in the file
    QString errorFile;    // "KinderEheFehler.txt" when marriages were created
    bool fileFailed = false;  // the file could not be written, so nothing was created
};

// Creates the marriage of the parents of every person from firstPN on who has a father or
// a mother but no marriage of exactly these two (any marriage counts, marked "X" or not; a
// person with only a mother needs a marriage of hers without husband, one with only a
// father one of his without wife). The new marriage is marked "X" and numbered after the
// parents' highest numbers; with only one parent it says "unbekannt" when the children are
// taken from the marriage memo. Each is listed in "KinderEheFehler.txt" in the database
// folder, which is written before the first marriage is inserted: when it cannot be
// written, nothing is created. The marriages are inserted in one transaction (inside the
// caller's, when one is open). Progress goes to the interaction seam under progressText;
// withMessages shows the summary.
ParentMarriageResult CreateMissingParentMarriages(familydb::FamilyDatabase& db, int firstPN,
                                                  const QString& progressText, bool withMessages);

}  // namespace checks
