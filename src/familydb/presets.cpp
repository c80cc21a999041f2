/*
 * Carries marked values from a snapshot of one person into a new person row and a new life-phase
 * row. A grid of marks steers this: the kind selects the column, and each grid row stands for one
 * value. ApplyPresetToPerson fills the row being inserted without posting it and reports whether a
 * life-phase value is marked. ApplyPresetToLifePhase appends and posts a row of its own for the
 * given person number.
 */
#include "familydb/presets.h"

#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

namespace familydb {

namespace {

namespace f = fields;

// The fields of the new person each row takes over (rows 1 to 12; a place with its qualifier).
const QList<QStringList>& rowFields() {
    // An entry's position is its grid row minus 1, so the order must agree with PresetRowHeading
    // and with the stored marks.
    static const QList<QStringList> rows{
        {f::FName},   {f::FName2},   {f::Rel},  {f::Herkunft}, {f::GebOrt, f::GO}, {f::TaufOrt, f::TO},
        {f::SterOrt, f::SO}, {f::BestOrt, f::BO}, {f::Signatur}, {f::VSig}, {f::Status}, {f::Quellen},
    };
    return rows;
}

}  // namespace

// Kinds 7 and 8 move down to columns 6 and 7, so kinds 6 and 7 share column 6. The result 0 means
// no column, and both Apply functions then do nothing.
int PresetColumn(int kind) {
    if (kind >= 1 && kind <= 6)
        return kind;
    if (kind == 7 || kind == 8)
        return kind - 1;
    return 0;
}

bool PresetMarked(const QStringList& marks, int column, int row) {
    if (column < 1 || column > kPresetColumnCount || row < 1 || row > kPresetRowCount)
        return false;
    // Marks lie column after column: row 1 of column 2 follows the last row of column 1. Cells
    // beyond the end of a shorter list count as unmarked.
    const int cell = (column - 1) * kPresetRowCount + (row - 1);
    return cell < marks.size() && !marks.at(cell).trimmed().isEmpty();
}

QString PresetRowHeading(int row) {
    static const char* const headings[] = {"FName",     "FName2",   "Religion", "Herkunft", "GeburtsOrt", "TaufOrt",
                                     "SterbeOrt", "BestattungsOrt", "Signatur", "VSig", "Status", "Quellen",
                                     "Lebensphase", "Ort", "Zusatz", ""};
    return row >= 1 && row <= kPresetRowCount ? QString::fromLatin1(headings[row - 1]) : QString();
}

QString PresetColumnHeading(int column) {
    static const char* const headings[] = {"Vater",       "Mutter",           "Partner",     "Kind",
                                     "Geschwister", "Verbundene Person", "EinzelPerson"};
    return column >= 1 && column <= kPresetColumnCount ? QString::fromLatin1(headings[column - 1]) : QString();
}

bool ApplyPresetToPerson(FamilyDatabase& db, const QStringList& marks, int kind, const PersonSnapshot& snapshot) {
    db::Table* a = db.ATab;
    // Requiring the Insert state keeps a preset from overwriting a person already stored.
    if (!rows::usable(a) || a->state() != db::TableState::Insert)
        return false;
    const int column = PresetColumn(kind);
    if (column == 0)
        return false;
    bool lifePhase = false;
    for (int row = 1; row <= kPresetRowCount; ++row) {
        if (!PresetMarked(marks, column, row))
            continue;
        if (row <= rowFields().size()) {
            for (const QString& field : rowFields().at(row - 1)) {
                if (a->hasField(field))
                    a->setValue(field, snapshot.value(field));
            }
        } else if (row <= 15) {
            lifePhase = true;
        }
    }
    return lifePhase;
}

int NextFolge(db::Table* table, int pn) {
    table->setIndexName(QString());
    table->setRange({pn}, {pn});
    // The last row in the range supplies the number, which relies on the index ordering a person's
    // rows by Folge. A last value of 9 gives 12; no rows give 9.
    int highest = 0;
    if (!table->isEmpty()) {
        table->last();
        highest = rows::number(table, f::Folge);
    }
    table->cancelRange();
    return highest > 0 ? highest + 3 : 9;
}

bool ApplyPresetToLifePhase(FamilyDatabase& db, const QStringList& marks, int kind, const PersonSnapshot& snapshot,
                            int pn) {
    db::Table* l = db.LTab;
    const int column = PresetColumn(kind);
    if (!rows::usable(l) || column == 0)
        return false;
    bool any = false;
    for (int row = 13; row <= 15; ++row)
        any = any || PresetMarked(marks, column, row);
    if (!any)
        return false;
    // Without a life phase or its place there is nothing worth a row.
    if (snapshot.lifePhase.trimmed().isEmpty() && snapshot.lifePhasePlace.trimmed().isEmpty())
        return false;
    // This has to run before append, because it moves the table and changes its index and range.
    const int folge = NextFolge(l, pn);
    try {
        l->append();
        l->setValue(f::PN, pn);
        l->setValue(f::Folge, folge);
        l->setValue(f::Vorzug, QStringLiteral("X"));
        if (PresetMarked(marks, column, 13)) {
            l->setValue(f::Lebensph, snapshot.lifePhase);
            if (!snapshot.lifePhase.trimmed().isEmpty())
                l->setValue(f::Art, snapshot.lifePhaseKind);
        }
        if (PresetMarked(marks, column, 14))
            l->setValue(f::Ort, snapshot.lifePhasePlace);
        // The place is read back from the new row, so this must follow the step for row 14; an
        // addition is not stored without a place.
        if (PresetMarked(marks, column, 15) && !rows::text(l, f::Ort).trimmed().isEmpty())
            l->setValue(f::Zusatz, snapshot.lifePhaseAddition);
        l->post();
        l->flushBuffers();
        return true;
    } catch (const std::exception&) {
        // An error can also come when no insert is open, for example from flushBuffers after post,
        // so only a row still being inserted is cancelled.
        if (l->state() == db::TableState::Insert)
            l->cancel();
        return false;
    }
}

}  // namespace familydb
