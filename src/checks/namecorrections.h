#pragma once
// The two bulk corrections of the persons' names: the call-name coding (the many marks
// imported data use for the given name actually used become the system's own "°" after
// that name) and the surname prefixes (a family name that begins with a listed prefix gets
// the name without it, marked "°", in FName2, so the person sorts under the main name).
// Both run over all persons and report what they cannot do into
// "PlausiVornamen-Korrektur_vv.txt" and "PlausiNachnamen-Korrektur_nn.txt". Headless.

#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; }

namespace checks {

// The coding of the call name.
struct CallNameCoding {
    // The item of "Codierung durch": 0 "*", 1 "_", 2 "GROSS", 3 the double quote, 4 "'", 5 "!".
    int mark = 3;
    // "Codierung des Rufnamens": 0 both sides, 1 at the end, 2 at the beginning.
    int side = 0;
    // "codierter Rufname steht": 0 within the given names, 1 in addition to them.
    int place = 0;
    // " Codierung: " + the three choices, as messages name the coding.
    QString description() const;
};

// The outcome of coding one person's given names.
struct CallNameOutcome {
    bool changed = false;
    QString vname, vname2;  // the new values (when changed)
    QString message;        // a problem: the person stays unchanged
};

// One person's given names under the coding (pure: the table is not touched).
CallNameOutcome CodeCallName(const QString& vname, const QString& vname2, const CallNameCoding& coding);

// One family name under the prefix list: the new FName2, or a message when the sort
// position is taken; `changed` false when nothing is to be done.
struct PrefixOutcome {
    bool changed = false;
    QString fname2;
    QString message;
};
PrefixOutcome CorrectSurnamePrefix(const QString& fname, const QString& fname2, const QStringList& prefixes);

// The prefix list "SPFX.lst" of the program's data lists, each line as it stands (a
// trailing blank belongs to the prefix); false when it cannot be read.
bool LoadPrefixList(QStringList& prefixes);

struct CorrectionResult {
    int changed = 0;
    int messages = 0;
    QString errorFile;
    bool fileFailed = false;
};

// The runs over all persons. Messages and the summary go to the user as the checks do.
CorrectionResult RunCallNameCoding(familydb::FamilyDatabase& db, const CallNameCoding& coding);
CorrectionResult RunSurnamePrefixes(familydb::FamilyDatabase& db, const QStringList& prefixes);

}  // namespace checks
