/*
 * Ties persons to one another as father, mother, partner, child, sibling or named connection, and
 * cuts such ties again. A reference person is remembered first, together with the marriage
 * selected for that person; ref_ then serves as the fixed end of the link while the table cursors
 * move. For a new relative, StartNewRelative appends the row and PostPerson saves it, takes its
 * Kekule number and links it; AssignShownPerson links a person who already exists. Parent links
 * lie in the child's row of Ahnen.db, couples in Ehen.db and connections in VbTab, so a step must
 * first bring the right table to the right row. The pending insert, the kind of relative and the
 * next number are shared through db.editing().
 */
#include "familydb/linking.h"

#include "common/calendar.h"
#include "common/dates.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/dberrorreport.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "familydb/presets.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <cmath>
#include <tuple>

namespace familydb {

namespace {

namespace f = fields;
using rows::number;
using rows::text;
using rows::usable;

// The person number leads in both indexes, so a range on that number alone gives one person's
// marriages on the man's or the woman's side.
const QString kManIndex = QStringLiteral("PNM;ENrM");
const QString kWomanIndex = QStringLiteral("PNF;ENrF");

// A null or closed table counts as idle, so callers can pass tables that are not open.
bool busyState(const db::Table* t) {
    return t && t->isActive() && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert);
}

// Reduces the field to one lower-case letter, so " M" and "m" compare equal. An empty field stays
// empty, which the callers treat as a missing sex.
QString sexLetter(const QString& geschl) { return geschl.trimmed().left(1).toLower(); }

// The highest ordinal of pn's marriages on one side (0 when none).
int highestOrdinal(db::Table* e, const QString& index, const QString& ordinalField, int pn) {
    // Changes the index and the position of the table and restores neither. A caller that needs
    // the primary order or a certain row has to set it afterwards, as NewMarriage does.
    e->setIndexFieldNames(index);
    e->setRange({pn}, {pn});
    int highest = 0;
    for (e->first(); !e->eof(); e->next())
        highest = std::max(highest, number(e, ordinalField));
    // Without this the table would stay narrowed to one person's marriages for whoever uses it
    // next.
    e->cancelRange();
    return highest;
}

QString missingSexText() {
    return QStringLiteral("Das Feld 'Geschl' hat keinen Wert!\r\n\r\nFehlerhafter Datenbestand!");
}

void cancelIfEditing(db::Table* t) {
    if (busyState(t))
        t->cancel();
}

}  // namespace

// ---------------------------------------------------------------- reference person

ReferencePerson RememberReferencePerson(FamilyDatabase& db, double kekule) {
    // With no usable or an empty person table the result goes back unfilled.
    ReferencePerson r;
    db::Table* a = db.ATab;
    if (!usable(a) || a->isEmpty())
        return r;
    r.pn = number(a, f::PN);
    r.sex = sexLetter(text(a, f::Geschl));
    r.fname = text(a, f::FName);
    r.kekule = kekule;
    r.fatherPN = number(a, f::Vater);
    r.motherPN = number(a, f::Mutter);
    r.line = QString::number(r.pn) + QLatin1Char(' ') + r.fname + QLatin1Char(' ') + text(a, f::VName) +
             QStringLiteral(" *") + DateKeyToDisplay(text(a, f::GebDat)) + QLatin1Char(' ') + text(a, f::GebOrt);
    // The snapshot is taken while the person's row is still current, before the cursor calls
    // below. The marriage is not settled at this point, so its number is added to the snapshot at
    // the end.
    r.snapshot = FillAhnenTyp(db);
    // The marriage the user selected in the grid is the one the command acts on; restricting
    // Ehen.db to the person's marriages must not move it back to the first one.
    int selectedEN = 0;
    // The current marriage counts as selected only if the person is one of its partners. A row
    // left over from somebody else gives 0, and then the row on which DisplayEhen leaves the table
    // is taken.
    if (usable(db.ETab) && !db.ETab->isEmpty() &&
        (number(db.ETab, f::PNM) == r.pn || number(db.ETab, f::PNF) == r.pn))
        selectedEN = number(db.ETab, f::EN);
    db.GoToPN(r.pn);
    DisplayEhen(db, r.pn);
    // DisplayEhen may have left the table on another of the person's marriages, so the remembered
    // one is looked up again by its number.
    if (selectedEN > 0 && usable(db.ETab) && number(db.ETab, f::EN) != selectedEN) {
        bool found = false;
        for (db.ETab->first(); !db.ETab->eof(); db.ETab->next()) {
            found = number(db.ETab, f::EN) == selectedEN;
            if (found)
                break;
        }
        // The unsuccessful search ended behind the last row; showing the marriages again gives the
        // table a current row for the reads below.
        if (!found)
            DisplayEhen(db, r.pn);
    }
    // These two numbers become the parents of a child added later. Without a marriage only the
    // person is known, entered on the side given by the sex; any other sex letter sets neither.
    // With a marriage of man 5 and woman 8 the child gets father 5 and mother 8, whichever of them
    // is the reference person.
    if (!usable(db.ETab) || db.ETab->isEmpty()) {
        if (r.sex == QLatin1String("f"))
            r.childMotherPN = r.pn;
        else if (r.sex == QLatin1String("m"))
            r.childFatherPN = r.pn;
    } else {
        r.childFatherPN = number(db.ETab, f::PNM);
        r.childMotherPN = number(db.ETab, f::PNF);
        r.en = number(db.ETab, f::EN);
    }
    r.snapshot.fields.insert(f::EN, QString::number(r.en));
    return r;
}

double NewRelativeKekule(int kind, double k, double unchanged) {
    // Zero means that the reference person has no number, so none can be derived and the caller's
    // value is handed back.
    if (k == 0)
        return unchanged;
    switch (kind) {
    case KindFather: return 2 * k;
    case KindMother: return 2 * k + 1;
    // In a couple the man has the even number and the woman the odd one after it: 6 gives 7, and 7
    // gives 6. The proband's 1 gives 0, which StoreKekuleRow turns down because it is below 1.
    case KindPartner: return std::fmod(k, 2.0) < 0.1 ? k + 1 : k - 1;
    case KindChild: return 0;
    default: return unchanged;
    }
}

// Answers false both for a number that may not be stored and for a failed write. The lower bound
// also keeps out the 0 that stands for "no number".
bool StoreKekuleRow(FamilyDatabase& db, int pn, double k) {
    // Past the limit a double no longer tells a father's number from a mother's.
    if (k < 1 || k > db.KekLimit() || !usable(db.KekTab))
        return false;
    return db.StorePK(pn, k);
}

// ---------------------------------------------------------------- couple records

int NewMarriage(FamilyDatabase& db, int man, int woman) {
    // Each partner counts marriages separately: a man with marriages 1 and 2 who marries a woman
    // without any gets ordinal 3, she gets 1. Both ordinals are worked out before the append,
    // because the search moves the cursor and changes the index.
    db::Table* e = db.ETab;
    const int manOrdinal = highestOrdinal(e, kManIndex, f::ENrM, man) + 1;
    const int womanOrdinal = highestOrdinal(e, kWomanIndex, f::ENrF, woman) + 1;
    e->setIndexName(QString());
    e->append();
    e->setValue(f::PNM, man);
    e->setValue(f::ENrM, manOrdinal);
    e->setValue(f::PNF, woman);
    e->setValue(f::ENrF, womanOrdinal);
    e->setValue(f::V, QStringLiteral("X"));
    e->post();
    // EN is not set above, so the number of the new marriage is read back from the row once it is
    // posted.
    const int en = number(e, f::EN);
    e->flushBuffers();
    ShowMessageKind(QStringLiteral("Neue Ehe angelegt für: \r\n\r\n") + QString::number(man) + QLatin1Char(' ') +
                        PersonLine(db, man) + QStringLiteral("\r\n") + QStringLiteral(" oo ") +
                        QStringLiteral("\r\n") + QString::number(woman) + QLatin1Char(' ') + PersonLine(db, woman) +
                        QStringLiteral("\r\n\r\n") +
                        QStringLiteral("Den neuen Ehedatensatz sollten Sie jetzt gleich ergänzen"),
                    1);
    GoToEN(db, en);
    return en;
}

// On success Ehen.db stands on the couple's marriage in primary order without a range. On failure
// the index and the position stay changed. An unknown partner, number 0, never matches, so a
// marriage with an open side is not taken for that of a couple.
bool MarriageOfCouple(FamilyDatabase& db, int man, int woman) {
    db::Table* e = db.ETab;
    if (man <= 0 || woman <= 0 || !usable(e))
        return false;
    e->setIndexFieldNames(kManIndex);
    e->setRange({man}, {man});
    for (e->first(); !e->eof(); e->next()) {
        if (number(e, f::PNF) == woman) {
            // The number is saved before the range and the index are dropped, because the row is
            // found again through it in the primary order.
            const int en = number(e, f::EN);
            e->cancelRange();
            e->setIndexName(QString());
            e->findKey({en});
            return true;
        }
    }
    e->cancelRange();
    return false;
}

// ---------------------------------------------------------------- questions

QString KindText(int kind) {
    switch (kind) {
    case KindFather: return QStringLiteral("Vater");
    case KindMother: return QStringLiteral("Mutter");
    case KindPartner: return QStringLiteral("Partner");
    case KindChild: return QStringLiteral("Kind");
    case KindSibling: return QStringLiteral("Geschwister");
    default: return QString();
    }
}

bool ConfirmNewPerson(const QString& kindText) {
    return ui::interaction().askYesNo(QStringLiteral("Soll neue Person als ") + kindText +
                                      QStringLiteral(" angelegt werden?"));
}

bool ConfirmDetach(const QString& text) {
    return ui::interaction().askYesNo(QStringLiteral("Soll die Verbindung zu ") + text +
                                      QStringLiteral(" gelöst werden?"));
}

// Compares the remembered person with the one now current in Ahnen.db, so the caller must already
// stand on the second person. The result is empty when either of them has no usable date.
QString AgeDifferenceText(FamilyDatabase& db, const PersonSnapshot& first) {
    db::Table* a = db.ATab;
    if (!usable(a) || a->isEmpty())
        return QString();
    const DateField one = FirstOrSecondDateField(DateKeyToDisplay(first.value(f::GebDat)), first.value(f::GD), QString(),
                                                 DateKeyToDisplay(first.value(f::TaufDat)), first.value(f::TD));
    const DateField two = FirstOrSecondDateField(DateKeyToDisplay(text(a, f::GebDat)), text(a, f::GD),
                                                 db.SecondDate(1), DateKeyToDisplay(text(a, f::TaufDat)),
                                                 text(a, f::TD));
    if (one.Kind == 0 || two.Kind == 0)
        return QString();
    // As for ages: a date that is no date gives no difference rather than a made-up one.
    if (!IsValidDateText(one.DateText) || !IsValidDateText(two.DateText))
        return QString();
    CalendarState calendar;
    // A difference of ages is the same whoever is the elder: it is counted from the earlier
    // birth, so that no part of it comes out negative.
    const auto order = [&calendar](const QString& date) {
        // The date texts do not sort by time, so they are split into year, month and day and
        // compared in that order: (1850, 3, 1) comes before (1850, 12, 5). The tuple copies the
        // values, because the next call overwrites the shared calendar state.
        calendar.SetCalendarDate(date);
        return std::tuple(calendar.Year, calendar.Month, calendar.Day);
    };
    const bool secondEarlier = order(two.DateText) < order(one.DateText);
    const QString& earlier = secondEarlier ? two.DateText : one.DateText;
    const QString& later = secondEarlier ? one.DateText : two.DateText;
    return DateDifference(calendar, earlier, later, true);
}

QString AgeDifferenceText(FamilyDatabase& db, const ReferencePerson& ref) { return AgeDifferenceText(db, ref.snapshot); }

// Identity is tested before the question, so that nobody can become their own parent or partner. A
// "no" changes no data.
bool ConfirmAssignment(FamilyDatabase& db, const ReferencePerson& ref, int pn, const QString& kindText) {
    if (pn == ref.pn) {
        ui::interaction().beep();
        ShowMessageKind(QStringLiteral("Dieselbe Person!!"), 3);
        return false;
    }
    const bool yes = ui::interaction().askYesNo(
        QStringLiteral("Soll diese Person der Person\r\r") + ref.line + QStringLiteral("\r\r") + QStringLiteral("als ") +
        kindText + QStringLiteral(" zugeordnet werden?") + QStringLiteral("\r\r") +
        QStringLiteral("Altersunterschied =") + AgeDifferenceText(db, ref));
    if (!yes)
        ShowMessageKind(QStringLiteral("Zuordnungsvorgang bitte mit \"P1 merken\" neu beginnen!"), 1);
    return yes;
}

// ---------------------------------------------------------------- idle checks

QString EditingTablesList(FamilyDatabase& db) {
    QString list;
    const std::pair<db::Table*, const QString&> main[] = {{db.ATab, tables::Ahnen},
                                                          {db.LTab, tables::LebPhasen},
                                                          {db.ETab, tables::Ehen},
                                                          {db.MedTab, tables::Medien},
                                                          {db.VbTab, tables::Verbund}};
    for (const auto& [t, name] : main) {
        // The three blanks are also the mark of a second entry: after trimming, one name has no
        // double blank inside, while two names are still parted by three. CheckTablesIdle relies
        // on this to choose between singular and plural.
        if (busyState(t))
            list += QStringLiteral("   ") + name;
    }
    return list.trimmed();
}

bool CheckTablesIdle(FamilyDatabase& db) {
    const QString list = EditingTablesList(db);
    if (list.isEmpty())
        return true;
    if (list.contains(QStringLiteral("  ")))
        ShowMessageKind(QStringLiteral("Tabellen \r\n\r\n") + list + QStringLiteral("\r\n\r\n") +
                            QStringLiteral(" sind noch in Bearbeitung!"),
                        2);
    else
        ShowMessageKind(QStringLiteral("Tabelle \r\n\r\n") + list + QStringLiteral("\r\n\r\n") +
                            QStringLiteral(" ist noch in Bearbeitung!"),
                        2);
    return false;
}

bool CheckPersonIdle(FamilyDatabase& db) {
    if (!busyState(db.ATab))
        return true;
    ShowMessageKind(QStringLiteral("Tabelle \r\n\r\n") + tables::Ahnen + QStringLiteral("\r\n\r\n") +
                        QStringLiteral(" ist noch in Bearbeitung!"),
                    2);
    return false;
}

// ---------------------------------------------------------------- the session

bool PersonEditSession::StartNewRelative(int kind, double kekule) {
    db::Table* a = db_.ATab;
    if (!usable(a) || !CheckTablesIdle(db_) || db_.editing().InsertPending)
        return false;
    // A relative needs a current person to relate to; only a single person can be entered into an
    // empty table.
    if (kind != KindSingle && a->isEmpty())
        return false;
    const QString caption = (kind == KindConnectedPerson || kind == KindConnectedMarriage) ? connectionCaption
                                                                                          : KindText(kind);
    if (kind != KindSingle && !ConfirmNewPerson(caption))
        return false;
    // This must come before the append, which makes the new row the current one and would leave
    // the reference person's fields out of reach.
    ref_ = RememberReferencePerson(db_, kekule);
    // Remembering has just brought Ehen.db to the reference person's marriages, so an empty table
    // here means that there is no couple to take the child.
    if (kind == KindChild && (!usable(db_.ETab) || db_.ETab->isEmpty())) {
        ShowMessageKind(QStringLiteral("Keine Ehe definiert!"), 2);
        return false;
    }
    if (kind == KindConnectedMarriage && ref_.en == 0) {
        ShowMessageKind(QStringLiteral("Es ist keine Ehe ausgewählt!\r\n\r\nDer Vorgang wird abgebrochen."), 2);
        return false;
    }
    kind_ = kind;
    db_.editing().NewRelativeKind = kind;
    db_.editing().CurrentKekule = 0;
    // The number is worked out now and kept until the person is posted: the father of number 4
    // gets 8, the mother 9. A reference person without a number leaves the earlier NextKekule in
    // place.
    db_.editing().NextKekule = NewRelativeKekule(kind, ref_.kekule, db_.editing().NextKekule);
    a->append();
    NewPersonDefaults(db_, kind, ref_.sex, ref_.snapshot, ref_.childFatherPN, researcher);
    // A sibling's link consists of the parent fields alone, so it is complete here and
    // LinkNewRelative has no case for it.
    if (kind == KindSibling) {
        a->setValue(f::Vater, ref_.fatherPN);
        a->setValue(f::Mutter, ref_.motherPN);
    }
    // From here on PostPerson treats the row as a new relative and not as an edit, and a second
    // StartNewRelative is refused until the row is posted or cancelled.
    db_.editing().InsertPending = true;
    lifePhasePresetWanted_ = false;
    if (!presetsEachTime && !presetMarks.isEmpty())
        lifePhasePresetWanted_ = ApplyPresetToPerson(db_, presetMarks, kind, ref_.snapshot);
    return true;
}

// Applies the presets to the row still being inserted, for the case where StartNewRelative left
// them out. It also decides anew whether PostPerson adds the life phase, so emptied marks withdraw
// an earlier request.
bool PersonEditSession::ApplyPresetsNow() {
    db::Table* a = db_.ATab;
    if (!db_.editing().InsertPending || kind_ == KindNone || !usable(a) || a->state() != db::TableState::Insert)
        return false;
    lifePhasePresetWanted_ = !presetMarks.isEmpty() && ApplyPresetToPerson(db_, presetMarks, kind_, ref_.snapshot);
    return true;
}

bool PersonEditSession::StartSinglePerson(double kekule) {
    if (!usable(db_.ATab))
        return false;
    return StartNewRelative(KindSingle, kekule);
}

bool PersonEditSession::StartEdit() {
    db::Table* a = db_.ATab;
    if (!usable(a) || a->isEmpty())
        return false;
    // A row already being edited or inserted is left as it is, since switching the mode again
    // could disturb the pending input; the call still succeeds.
    if (a->state() == db::TableState::Browse)
        a->edit();
    lifePhasePresetWanted_ = false;
    return true;
}

bool PersonEditSession::PostPerson(PersonDateInputs dates) {
    db::Table* a = db_.ATab;
    if (!busyState(a))
        return false;
    // The checks run before anything is written. A refusal leaves the row in its editing state
    // with the input kept, so the user can correct it and post again.
    const QStringList invalid = InvalidDateInputs(db_, dates);
    if (!invalid.isEmpty()) {
        ShowMessageKind(QStringLiteral("ungültiges Datum: ") + invalid.join(QStringLiteral(", ")) +
                            QStringLiteral("\r\n\r\nDie Person wird nicht gespeichert."),
                        2);
        return false;
    }
    const QString sex = sexLetter(text(a, f::Geschl));
    if (sex.isEmpty()) {
        ShowMessageKind(missingSexText(), 2);
        return false;
    }
    // This has to be read before the post, which ends the insert state. Without it the new person
    // would be saved like an edited one and never linked.
    const bool inserting = a->state() == db::TableState::Insert && db_.editing().InsertPending;
    if (inserting && kind_ == KindPartner && sex == ref_.sex) {
        ShowMessageKind(QStringLiteral("Der Partner muss heterosexuell sein!"), 2);
        return false;
    }
    PersonBeforePost(db_, dates);
    try {
        a->post();
        a->flushBuffers();
    } catch (const std::exception& e) {
        // The pending flag and the kind are left untouched here, so the same person can be posted
        // again or cancelled.
        showDbError(e);
        return false;
    }
    // Plausibility messages come after the save and do not hold it back.
    ShowPlainMessages(PersonPlausibility(db_, limits));
    if (!inserting)
        return true;
    db_.editing().InsertPending = false;
    newPN_ = number(a, f::PN);
    if (lifePhasePresetWanted_ && !presetMarks.isEmpty())
        ApplyPresetToLifePhase(db_, presetMarks, kind_, ref_.snapshot, newPN_);
    lifePhasePresetWanted_ = false;
    // The number comes before the link because it depends only on ref_ and the kept NextKekule,
    // not on the rows that LinkNewRelative moves to. A single person has nobody to be linked with
    // and gets no number here.
    if (kind_ != KindSingle) {
        TakeNewRelativeKekule(kind_, newPN_);
        LinkNewRelative(kind_, newPN_, sex);
    }
    db_.editing().NewRelativeKind = 0;
    kind_ = 0;
    // Linking a father or mother moves Ahnen.db to the reference person, so the new person is made
    // current again.
    db_.GoToPN(newPN_);
    return true;
}

void PersonEditSession::CancelPerson() {
    db::Table* a = db_.ATab;
    // Read before the flags are cleared: a cancelled insert goes back to the reference person,
    // whereas a cancelled edit stays on its own row.
    const bool inserting = db_.editing().InsertPending;
    cancelIfEditing(a);
    lifePhasePresetWanted_ = false;
    db_.editing().InsertPending = false;
    db_.editing().NewRelativeKind = 0;
    kind_ = 0;
    if (inserting && ref_.pn > 0)
        db_.GoToPN(ref_.pn);
}

void PersonEditSession::Remember(double kekule) { ref_ = RememberReferencePerson(db_, kekule); }

void PersonEditSession::TakeNewRelativeKekule(int kind, int pn) {
    // Worked out again from the reference person, so the mother of number 6 gets 13 here too.
    // NextKekule is used only when that person has no number, and it is spent afterwards so that
    // it cannot pass to a later relative.
    db_.editing().CurrentKekule = NewRelativeKekule(kind, ref_.kekule, db_.editing().NextKekule);
    db_.editing().NextKekule = 0;
    if (db_.editing().CurrentKekule > db_.KekLimit()) {
        // The father's 2k and the mother's 2k + 1 would be one and the same double: the
        // relative is linked but gets no number rather than a wrong or shared one.
        ShowMessageKind(QStringLiteral("Kekule-Überlauf ") + FloatToIntText(db_.editing().CurrentKekule) +
                            QStringLiteral("\r\n\r\nDie Person erhält keine Kekule-Nummer."),
                        2);
        db_.editing().CurrentKekule = 0;
        return;
    }
    StoreKekuleRow(db_, pn, db_.editing().CurrentKekule);
}

bool PersonEditSession::AssignShownPerson(int kind) {
    db::Table* a = db_.ATab;
    if (!usable(a) || a->isEmpty() || !CheckTablesIdle(db_) || ref_.pn == 0)
        return false;
    // The person shown is the one to be linked; the number is kept because linking may move the
    // table to the reference person.
    const int pn = number(a, f::PN);
    const bool connection = kind == KindConnectedPerson || kind == KindConnectedMarriage;
    if (connection && (connectionKind.isEmpty() || !usable(db_.VbTab)))
        return false;
    if (kind == KindConnectedMarriage && ref_.en == 0) {
        ShowMessageKind(QStringLiteral("Es ist keine Ehe ausgewählt!\r\n\r\nDer Vorgang wird abgebrochen."), 2);
        return false;
    }
    if (!ConfirmAssignment(db_, ref_, pn, connection ? connectionCaption : KindText(kind)))
        return false;
    if (connection) {
        // A connection names persons, whatever their sex.
        db_.editing().NewRelativeKind = kind;
        // The empty sex is accepted because LinkNewRelative asks for one only when the kind is not
        // a connection.
        const bool linked = LinkNewRelative(kind, pn, QString());
        db_.editing().NewRelativeKind = 0;
        return linked;
    }
    const QString sex = sexLetter(text(a, f::Geschl));
    if (sex.isEmpty()) {
        ShowMessageKind(missingSexText(), 2);
        return false;
    }
    if (kind == KindFather && sex != QLatin1String("m")) {
        ui::interaction().beep();
        ShowMessageKind(QStringLiteral("Der Vater sollte eigentlich männlich sein!! Oder?"), 3);
        return false;
    }
    if (kind == KindMother && sex != QLatin1String("f")) {
        ui::interaction().beep();
        ShowMessageKind(QStringLiteral("Die Mutter sollte eigentlich weiblich sein!! Oder?"), 3);
        return false;
    }
    if (kind == KindPartner && sex == ref_.sex) {
        ShowMessageKind(QStringLiteral("Der Partner sollte eigentlich heterosexuell sein."), 2);
        return false;
    }
    if (kind == KindSibling) {
        // The shown person gets the reference person's parents.
        a->edit();
        a->setValue(f::Vater, ref_.fatherPN);
        a->setValue(f::Mutter, ref_.motherPN);
        a->post();
        return true;
    }
    db_.editing().NewRelativeKind = kind;
    // A child is left out because no number follows from that of its parent; the other kinds that
    // get this far are given one before the link is made.
    if (kind != KindChild)
        TakeNewRelativeKekule(kind, pn);
    const bool linked = LinkNewRelative(kind, pn, sex);
    db_.editing().NewRelativeKind = 0;
    return linked;
}

bool PersonEditSession::LinkNewRelative(int kind, int newPN, const QString& newSex) {
    db::Table* a = db_.ATab;
    const bool connection = kind == KindConnectedPerson || kind == KindConnectedMarriage;
    if (newSex.isEmpty() && !connection) {
        ShowMessageKind(missingSexText(), 2);
        return false;
    }
    switch (kind) {
    case KindFather:
    case KindMother: {
        // The parent's number is stored in the child's row, so the table has to go back to the
        // reference person, who is the child here.
        if (!db_.GoToPN(ref_.pn))
            return false;
        a->edit();
        a->setValue(kind == KindFather ? f::Vater : f::Mutter, newPN);
        a->post();
        const int vater = number(a, f::Vater);
        const int mutter = number(a, f::Mutter);
        // As soon as both parents are known they also need a couple record. If father 5 was there
        // and mother 8 has just been added, a marriage of 5 and 8 is created unless one exists;
        // with one parent still 0 nothing happens.
        if (vater > 0 && mutter > 0 && !MarriageOfCouple(db_, vater, mutter))
            NewMarriage(db_, vater, mutter);
        break;
    }
    case KindPartner: {
        if (newSex == ref_.sex) {
            ShowMessageKind(QStringLiteral("Der Partner muss heterosexuell sein!"), 2);
            return false;
        }
        // The man of the couple is whoever is male; of two persons without "m" the one
        // that is not female.
        const bool newIsMan = newSex == QLatin1String("m") ||
                              (ref_.sex != QLatin1String("m") && newSex != QLatin1String("f"));
        // For a reference person 5 with "f" and a new person 9 with "m", the man is 9 and the
        // woman 5.
        const int man = newIsMan ? newPN : ref_.pn;
        const int woman = newIsMan ? ref_.pn : newPN;
        bool filled = false;
        if (ref_.en > 0 && GoToEN(db_, ref_.en)) {
            db::Table* e = db_.ETab;
            const bool refIsMan = !newIsMan;
            const QString refSide = refIsMan ? f::PNM : f::PNF;
            const QString otherSide = refIsMan ? f::PNF : f::PNM;
            const QString otherOrdinal = refIsMan ? f::ENrF : f::ENrM;
            // A marriage whose other side is still open, such as one left by Detach, is filled
            // instead of adding a second record. If the other side is taken, this is a further
            // marriage and gets a row of its own.
            if (number(e, refSide) == ref_.pn && number(e, otherSide) == 0) {
                e->edit();
                e->setValue(otherSide, newPN);
                // An ordinal already in the row is kept; only a missing one becomes 1.
                if (number(e, otherOrdinal) == 0)
                    e->setValue(otherOrdinal, 1);
                if (text(e, f::Text).trimmed() == QLatin1String("unbekannt"))
                    e->setValue(f::Text, QString());
                e->post();
                e->flushBuffers();
                filled = true;
            }
        }
        // The new marriage becomes the remembered one, so later steps with the same reference
        // person act on it.
        if (!filled)
            ref_.en = NewMarriage(db_, man, woman);
        break;
    }
    case KindChild: {
        if (!db_.GoToPN(newPN))
            return false;
        a->edit();
        // Only empty parent fields are filled, so a father or mother already entered for the child
        // is not replaced.
        if (number(a, f::Vater) == 0)
            a->setValue(f::Vater, ref_.childFatherPN);
        if (number(a, f::Mutter) == 0)
            a->setValue(f::Mutter, ref_.childMotherPN);
        a->post();
        break;
    }
    case KindConnectedPerson:
    case KindConnectedMarriage: {
        db::Table* v = db_.VbTab;
        if (!usable(v))
            return false;
        const bool ofMarriage = kind == KindConnectedMarriage;
        // The range covers the links of this person with this kind of connection, which is enough
        // to find a duplicate without reading the whole table.
        v->setIndexFieldNames(QStringLiteral("PNV;Art"));
        v->setRange({newPN, connectionKind}, {newPN, connectionKind});
        bool exists = false;
        for (v->first(); !v->eof() && !exists; v->next()) {
            exists = ofMarriage ? number(v, f::EN) == ref_.en : number(v, f::PN) == ref_.pn;
            if (exists)
                break;
        }
        v->cancelRange();
        if (exists) {
            ShowMessageKind(QStringLiteral("Zuordnung existiert bereits"), 2);
            return false;
        }
        v->append();
        v->setValue(f::Art, connectionKind);
        v->setValue(f::PNV, newPN);
        // A link names either a person or a marriage, and the unused field holds 0. The searches
        // for connections depend on this, since they look up one field or the other.
        v->setValue(f::PN, ofMarriage ? 0 : ref_.pn);
        v->setValue(f::EN, ofMarriage ? ref_.en : 0);
        v->post();
        break;
    }
    default: break;
    }
    a->flushBuffers();
    return true;
}

QStringList ConnectionKindsBetween(FamilyDatabase& db, int referencePN, int referenceEN, int pn) {
    QStringList codes;
    db::Table* v = db.VbTab;
    if (!usable(v) || pn <= 0)
        return codes;
    const struct {
        const char* index;
        int key;
    } passes[] = {{"PN;Art", referencePN}, {"EN;Art", referenceEN}};
    for (const auto& p : passes) {
        // Zero is skipped because it marks the unused field: searching for EN 0 would find the
        // links that belong to persons, not to a marriage.
        if (p.key <= 0)
            continue;
        // Clears a range that may be left from an earlier use before the index changes, because a
        // range belongs to the index it was set on.
        v->cancelRange();
        v->setIndexFieldNames(QString::fromLatin1(p.index));
        v->setRange({p.key}, {p.key});
        for (v->first(); !v->eof(); v->next()) {
            const QString code = text(v, f::Art).trimmed();
            // A kind found through both the person and the marriage is listed once, in the order
            // first met.
            if (number(v, f::PNV) == pn && !codes.contains(code))
                codes << code;
        }
        v->cancelRange();
    }
    v->setIndexName(QString());
    return codes;
}

bool PersonEditSession::DetachConnection(int kind, int pn) {
    db::Table* v = db_.VbTab;
    const bool ofMarriage = kind == KindConnectedMarriage;
    if ((kind != KindConnectedPerson && !ofMarriage) || !usable(v) || !CheckTablesIdle(db_) || ref_.pn == 0)
        return false;
    const int key = ofMarriage ? ref_.en : ref_.pn;
    bool found = false;
    // Without a key or a kind there is nothing to search for, and the call ends with the message
    // that the connection is not defined.
    if (key != 0 && !connectionKind.isEmpty()) {
        v->setIndexFieldNames(ofMarriage ? QStringLiteral("EN;Art") : QStringLiteral("PN;Art"));
        v->setRange({key, connectionKind}, {key, connectionKind});
        for (v->first(); !v->eof(); v->next()) {
            if (number(v, f::PNV) == pn) {
                found = true;
                break;
            }
        }
    }
    bool removed = false;
    if (!found) {
        ShowMessageKind(QStringLiteral("Beziehung nicht definiert!"), 2);
    } else if (ConfirmDetach(connectionCaption + QLatin1Char(' ') + QString::number(pn))) {
        BusyGuard busy(db_);
        // Deletes the row on which the search stopped. The range is therefore kept during the
        // question and lifted only afterwards, so that the cursor stays on the found link.
        v->deleteRecord();
        v->flushBuffers();
        removed = true;
    }
    v->cancelRange();
    v->setIndexName(QString());
    return removed;
}

bool PersonEditSession::Detach(int kind) {
    db::Table* a = db_.ATab;
    if (!CheckTablesIdle(db_) || ref_.pn == 0)
        return false;
    if (kind == KindPartner) {
        // The question names the partner of the selected marriage, so the user sees which
        // link is cut when the person has several marriages. Ehen.db still stands on that
        // row (remembering keeps it there) and is not moved before the answer.
        int partner = 0;
        db::Table* selected = db_.ETab;
        if (ref_.en > 0 && usable(selected) && !selected->isEmpty() && number(selected, f::EN) == ref_.en)
            partner = number(selected, f::PNM) == ref_.pn ? number(selected, f::PNF) : number(selected, f::PNM);
        QString caption = KindText(kind);
        if (partner > 0)
            caption += QLatin1Char(' ') + QString::number(partner) + QLatin1Char(' ') + PersonLine(db_, partner);
        if (!ConfirmDetach(caption.trimmed()))
            return false;
        // The marriage is looked up by number after the answer, so the change goes to the
        // remembered row even if the table has moved since.
        if (ref_.en == 0 || !GoToEN(db_, ref_.en)) {
            ShowMessageKind(QStringLiteral("Es ist keine Ehe ausgewählt!\r\n\r\nDer Vorgang wird abgebrochen."), 2);
            return false;
        }
        BusyGuard busy(db_);
        db::Table* e = db_.ETab;
        e->edit();
        // Only the partner's side is cleared; the marriage, its ordinals and the reference
        // person's side remain. With man 5 as reference person and woman 8, PNF becomes 0, and
        // LinkNewRelative can later enter another partner in the same row.
        if (number(e, f::PNM) == ref_.pn)
            e->setValue(f::PNF, 0);
        else
            e->setValue(f::PNM, 0);
        e->post();
        e->flushBuffers();
        return true;
    }
    if (!ConfirmDetach(KindText(kind)))
        return false;
    BusyGuard busy(db_);
    if (kind != KindFather && kind != KindMother)
        return false;
    // The parent link lies in the reference person's row, while another person may be shown at the
    // moment.
    if (!db_.GoToPN(ref_.pn))
        return false;
    a->edit();
    // Only this one field is cleared. The parent's own row and the marriage of the parents stay as
    // they are.
    a->setValue(kind == KindFather ? f::Vater : f::Mutter, 0);
    a->post();
    a->flushBuffers();
    return true;
}

}  // namespace familydb
