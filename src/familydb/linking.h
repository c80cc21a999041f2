#pragma once
// Entering and linking relatives of the shown person (the reference person) without a
// window: the reference memory, the Kekule number of a new ancestor, couple records, the
// links written into Ahnen.db, Ehen.db, Verbund.db and the Kekule table, the questions
// asked, and the whole course of a new person from the insert to the link
// (PersonEditSession). The window shows what the session leaves current.

#include "familydb/editing.h"

#include <QString>
#include <QStringList>

namespace familydb {

// What is remembered of the reference person when an entry starts.
struct ReferencePerson {
    int pn = 0;
    QString sex;  // first letter of Geschl, lower case
    QString fname;
    double kekule = 0;
    QString line;  // PN, names, birth date and place, for the questions
    int en = 0;    // the selected marriage, 0 none
    int childFatherPN = 0, childMotherPN = 0;  // the parents a new child gets
    int fatherPN = 0, motherPN = 0;            // the reference person's own parents
    PersonSnapshot snapshot;
};
// The reference memory of the current Ahnen.db person, with its Kekule number `kekule`.
// Ehen.db is left restricted to the person's marriages, on the first one.
ReferencePerson RememberReferencePerson(FamilyDatabase& db, double kekule);

// The Kekule number of a new relative of a person numbered k: father 2k, mother 2k + 1,
// partner k + 1 for an even and k - 1 for an odd k, child 0; other kinds and k = 0 answer
// `unchanged`.
double NewRelativeKekule(int kind, double k, double unchanged);
// Stores pn with Kekule number k (k >= 1) in the current Kekule table; a failure leaves the
// person without number. False when nothing was stored.
bool StoreKekuleRow(FamilyDatabase& db, int pn, double k);

// A new couple record of man and woman with each one's next ordinal, reported to the user
// ("Neue Ehe angelegt für: ..."). Answers its EN.
int NewMarriage(FamilyDatabase& db, int man, int woman);
// Whether a marriage row of this man and this woman exists (any ordinal, couple mark or
// not); Ehen.db then stands on it, on its primary index without range.
bool MarriageOfCouple(FamilyDatabase& db, int man, int woman);

// The questions of the linking.
bool ConfirmNewPerson(const QString& kindText);
bool ConfirmDetach(const QString& text);
// The difference of the birth (or baptism) dates of the reference person and of the
// current Ahnen.db person, as " 25 J 3 M" (empty when either is unknown), counted from the
// earlier of the two.
QString AgeDifferenceText(FamilyDatabase& db, const ReferencePerson& ref);
// The same with the birth fields (GebDat, GD, TaufDat, TD) of `first` for the reference person.
QString AgeDifferenceText(FamilyDatabase& db, const PersonSnapshot& first);
// "Dieselbe Person!!" for pn = the reference person; else the question whether pn becomes
// the reference person's relative of `kindText`. False when refused or declined.
bool ConfirmAssignment(FamilyDatabase& db, const ReferencePerson& ref, int pn, const QString& kindText);

// The caption of a kind in the questions ("Vater", "Mutter", "Partner", "Kind",
// "Geschwister").
QString KindText(int kind);

// The checks that no main table is being edited (Ahnen.db, LebPhasen.db, Ehen.db,
// Medien.db, Verbund.db): the list of busy tables, and the warning shown when there is one.
QString EditingTablesList(FamilyDatabase& db);
bool CheckTablesIdle(FamilyDatabase& db);
// Only Ahnen.db.
bool CheckPersonIdle(FamilyDatabase& db);

// The relation codes (Art) of the connections of person pn to the reference person
// (Verbund.db PN) or to its marriage referenceEN (EN), in the order found.
QStringList ConnectionKindsBetween(FamilyDatabase& db, int referencePN, int referenceEN, int pn);

// One entry of a person from its start to the link.
class PersonEditSession {
public:
    explicit PersonEditSession(FamilyDatabase& db) : db_(db) {}

    // The presets of new persons (the settings' marks, column by column; empty: none) and
    // whether they are confirmed per person (then they are not applied here).
    QStringList presetMarks;
    bool presetsEachTime = false;
    // The researcher's sign written into new persons and the plausibility limits.
    QString researcher;
    PlausibilityLimits limits;
    // The code and wording of the connection kind of kinds 6 and 7.
    QString connectionKind, connectionCaption;

    const ReferencePerson& reference() const { return ref_; }
    int newPN() const { return newPN_; }
    bool lifePhasePresetWanted() const { return lifePhasePresetWanted_; }

    // "neu als": after the idle check and the question, Ahnen.db inserts a new person of the
    // kind with its defaults and presets (for a sibling the reference person's parents).
    // The current Ahnen.db row is the reference person, with Kekule number `kekule`. False
    // when nothing was started.
    bool StartNewRelative(int kind, double kekule);
    // The presets confirmed for the person being inserted (presetsEachTime): the marks of
    // presetMarks are applied now. False when no new relative is being inserted.
    bool ApplyPresetsNow();
    // A single new person without links.
    bool StartSinglePerson(double kekule);
    // Ahnen.db into edit state (the shown person is changed).
    bool StartEdit();
    // Posts the person being edited or inserted with the typed dates: invalid dates, a
    // missing sex and a new partner of the reference person's sex are refused with a
    // message and nothing is stored; else the plausibility messages follow the post, and a
    // new relative gets its preset life phase, Kekule number and links. False when nothing
    // was stored.
    bool PostPerson(PersonDateInputs dates);
    // Cancels the edit or insert; after an insert Ahnen.db returns to the reference person.
    void CancelPerson();

    // "zuordnen als": the current Ahnen.db person becomes the reference person's relative
    // of the kind (remembered before with Remember). False when nothing was linked.
    void Remember(double kekule);
    bool AssignShownPerson(int kind);
    // "lösen zu": cuts the reference person's link to its father, mother or the partner of
    // the selected marriage. False when nothing was changed.
    bool Detach(int kind);
    // "lösen zu" of a connection (kind 6 of the reference person, 7 of its selected
    // marriage) of `connectionKind` to person pn: asks, then deletes that Verbund.db row.
    // "Beziehung nicht definiert!" when there is none. False when nothing was deleted.
    bool DetachConnection(int kind, int pn);

private:
    bool LinkNewRelative(int kind, int newPN, const QString& newSex);
    void TakeNewRelativeKekule(int kind, int pn);

    FamilyDatabase& db_;
    ReferencePerson ref_;
    int kind_ = 0;
    int newPN_ = 0;
    bool lifePhasePresetWanted_ = false;
};

}  // namespace familydb
