#pragma once
// Editing a person without a window: the snapshot of the person an entry starts from, the
// defaults of a new person, the dates typed into the date edits and their stored form, the
// plausibility messages after a post of a person, a marriage or a life phase, the record
// events of marriages and life phases, the age typed into the age field, and the test for
// keys that do not change a text.
//
// The window keeps the edits and shows what these services answer; a test drives the same
// services on a fixture database with a scripted user.

#include "familydb/familydatabase.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace familydb {

// The kinds of new person (NewRelativeKind).
enum RelativeKind {
    KindNone = 0,
    KindFather = 1,
    KindMother = 2,
    KindPartner = 3,
    KindChild = 4,
    KindSibling = 5,
    KindConnectedPerson = 6,    // connected to the person
    KindConnectedMarriage = 7,  // connected to a marriage of the person
    KindSingle = 8,
};

// A copy of a person's record and preferred life phase (the AhnenTyp snapshot), read by
// the presets of a new person and by the linking of relatives.
struct PersonSnapshot {
    int pn = 0;
    QHash<QString, QString> fields;  // Ahnen.db field name -> its text
    QString lifePhase, lifePhaseKind, lifePhasePlace, lifePhaseAddition;
    QString value(const QString& field) const { return fields.value(field); }
};
// The snapshot of the current Ahnen.db row; LebPhasen.db is left restricted to the person.
PersonSnapshot FillAhnenTyp(FamilyDatabase& db);

// The plausibility limits of the checks window, in years.
struct PlausibilityLimits {
    double maxLA{};
    double minHA{};
    double maxGebTauf{};
    double maxTodBest{};
    // Read from the options; a limit that is empty or no number reads as the installed
    // default (defaultOptions(): the option catalogue's), 0 without one. Both "," and "."
    // are taken as the decimal separator.
    static PlausibilityLimits fromOptions(const OptionSource& options);
};

// The texts of the date edits of a person, in display form.
struct PersonDateInputs {
    QString birth, baptism, death, burial, birth2, death2;
};
// A typed date in display form: "d.m.yyyy" with one- or two-digit day and month gets its
// zeros; the text of a masked edit (blanks as "_") goes through NormaliseDateInput.
QString NormaliseTypedDate(const QString& typed);
// The date edits filled from the stored fields of the current Ahnen.db row.
PersonDateInputs DateInputsFromRecord(FamilyDatabase& db);
// Every typed date that is no valid date (after the input's normalisation), in the order
// birth, baptism, death, burial (and the two second dates when the database has them).
QStringList InvalidDateInputs(FamilyDatabase& db, const PersonDateInputs& dates);

// ---- the person's record events

// The defaults of a new person in Ahnen.db, which must be inserting: PN := LastPN + 1 (and
// LastPN with it), no parents, today as first entry and last change, the researcher, Punt
// "nein", the sex by kind (father "m", mother "f", partner the other sex of the reference
// person, "f" for a reference person of another sex than "f") and a child's family name
// from the snapshot when its father is known.
void NewPersonDefaults(FamilyDatabase& db, int kind, const QString& referenceSex,
                       const PersonSnapshot& snapshot, int childFatherPN, const QString& researcher);
// Before the post of a person: the typed dates are normalised, written in stored form into
// their fields, the qualifiers lower-cased and ActDate set. While the database is busy only
// the stored dates get blanks for a missing year (an importer's post).
void PersonBeforePost(FamilyDatabase& db, PersonDateInputs& dates);
// After the post of a person (Ahnen.db on the posted row): the plausibility messages, each
// beginning "PN <number> Fehler", in the order they are shown. Parses the person's dates.
// Ehen.db is left restricted to the person's marriages.
QStringList PersonPlausibility(FamilyDatabase& db, const PlausibilityLimits& limits);

// ---- marriages and life phases

// A new marriage (Ehen.db inserting) of the person of sex `sex`: no man, no woman, couple
// record, and the person on the side of the sex ("m" as man, any other as woman).
void MarriageInsertDefaults(FamilyDatabase& db, int pn, const QString& sex);
// Before the post of a marriage: dates padded, qualifier lower-case, kind and couple mark
// upper-case.
void MarriageBeforePost(FamilyDatabase& db);
// After the post of a marriage (Ehen.db on it), for the person pn shown (Ahnen.db on pn):
// the plausibility messages; nothing while busy.
QStringList MarriagePlausibility(FamilyDatabase& db, int pn, const PlausibilityLimits& limits);
// Before the post of a life phase: dates padded, qualifiers lower-case, kind and preferred
// mark upper-case, "§" in the text becomes "und".
void LifePhaseBeforePost(FamilyDatabase& db);
// After the post of a life phase (LebPhasen.db on it), for the person pn shown (Ahnen.db
// on pn): the plausibility messages; nothing while busy.
QStringList LifePhasePlausibility(FamilyDatabase& db, int pn, const PlausibilityLimits& limits);
// Sets ActDate of the persons (0 skipped) to now and posts them. Ahnen.db returns to the
// person it stood on.
void TouchActDate(FamilyDatabase& db, int pn, int otherPn = 0);

// Shows messages one after another as plain boxes with OK.
void ShowPlainMessages(const QStringList& messages);

// ---- the date edits

// A date edit with its qualifier.
struct DateEdit {
    QString text;
    QString qualifier;
};
// The birth or death side of the age entry: the first date, its second date (a range) and
// the fallback (baptism, burial).
struct EventDates {
    DateEdit first;
    QString second;
    DateEdit fallback;
};
// What an age typed into the age field gives.
struct AgeOutcome {
    enum Kind { NoAge, Unchanged, BirthComputed, DeathComputed, NotComputable } kind = NoAge;
    QString date;       // the computed display date, day and month blanked when the age lacked them
    QString qualifier;  // "e" for a computed date
};
// The missing birth (from an exact death date) or death (from an exact birth date) for the
// age text typed; NotComputable when the known date is not exact; NoAge when the text is no
// age.
AgeOutcome DateFromAge(const QString& ageText, const EventDates& birth, const EventDates& death);
// The message shown for NotComputable.
QString AgeNotComputableText();

// Leaving a baptism (burial) edit: when its date is valid and not empty and the birth
// (death) edit is empty, the date is copied there and the birth (death) qualifier becomes
// the baptism (burial) qualifier upper-cased (withheld), or "!" with `markCopied` when the
// baptism (burial) has none. False when nothing is copied.
bool CopySecondToFirstDate(const DateEdit& second, DateEdit& first, bool markCopied);

// Key codes of the editing rules (the virtual-key numbers that stored key settings use).
namespace keys {
constexpr int Back = 8, Tab = 9, Enter = 13, Shift = 16, Capital = 20, Escape = 27, PageUp = 33,
              PageDown = 34, Left = 37, Up = 38, Right = 39, Down = 40, F1 = 112, F12 = 123, Scroll = 145;
}
// True for keys that do not change a text: navigation keys (tab, shift, caps lock, page
// up/down, arrows, F1 to F12) and keys with Alt or Ctrl, except Ctrl with V, X, F7 and F9.
bool IsNonEditingKey(int key, bool alt, bool ctrl);

}  // namespace familydb
