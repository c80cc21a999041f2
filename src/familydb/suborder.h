#pragma once
// The order of a person's sub-records (marriages, life phases, media) without windows:
// reading the person's rows, numbering them (the ordinal of a marriage, the `Folge` of a
// life phase or medium), sorting them by date and writing a new order back.
//
// Writing back moves whole records: every field of a record travels with its row, not only
// the columns a grid shows, and a marriage's connected persons (Verbund.db rows with its
// `EN`) follow it to its new number. The whole write runs in one transaction over the
// tables it touches: when any step fails, nothing has changed. `Folge` values of any size
// are handled (the rows are rewritten, not shifted by a fixed offset).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace familydb {
class FamilyDatabase;
}
using familydb::FamilyDatabase;

namespace db {
class Table;
}

namespace familydb::suborder {

enum class SubTable { Marriages, LifePhases, Media };

// One row of the order window: the texts of the shown columns (by field name), and the
// record it came from (`EN` of a marriage, the stored `Folge` of a life phase or medium).
struct OrderRow {
    QMap<QString, QString> cells;
    int origin = 0;
};

// The person's rows of the table in the order the grid shows them: marriages by the
// person's ordinal (`ENrM` for a man, `ENrF` otherwise), life phases and media by `Folge`.
// Every field of the table is read into the cells (the memo too).
QList<OrderRow> LoadRows(db::Table& table, SubTable kind, int pn, bool man);
// The database's table of that kind (Ehen.db, LebPhasen.db, Medien.db).
db::Table* TableOf(FamilyDatabase& db, SubTable kind);

// Ordinals of a person's unions in the given order: (union kind `A`, mark `V`) per row. A
// row whose kind is neither "S" (Scheidung) nor "T" (Trennung) starts a new ordinal when the
// previous such row was marked "X" (or is the first); "S" and "T" rows keep the ordinal of
// the row before.
QList<int> MarriageOrdinals(const QList<QPair<QString, QString>>& kindAndMark);
// `Folge` 9, 12, 15, ... for `count` rows.
QList<int> FolgeNumbers(int count);

// Applies the numbering to the rows' cells: marriages get their ordinal in `ENrM` (man) or
// `ENrF` (otherwise), life phases and media their new `Folge`.
void Number(QList<OrderRow>& rows, SubTable kind, bool man);

// Sorts by the date column (`Datum`, for life phases `vonDatum`): rows with an earlier
// date value come first; empty dates are earliest. Stable for equal dates, so rows keep
// their order where the dates do not decide it.
void SortByDate(QList<OrderRow>& rows, SubTable kind);

// Called before each record is written while writing back (tests inject failures here).
using WriteHook = std::function<void(int step)>;

// Writes the rows back in their order. Marriages: the person's records take ascending `EN`
// in the arranged order (each record's content moves to the `EN` of its new place), the
// ordinals come from Number, and Verbund.db rows of a moved marriage follow it (`connections`
// may be null when there is no Verbund.db). Life phases and media: the person's rows are
// rewritten with `Folge` 9, 12, 15, ... in the arranged order. The cells' texts overwrite the
// fields they name (edits made in the window). Throws db::DbError (nothing changed) on
// failure. `rows` must hold exactly the person's records. The database is busy meanwhile
// (no insert defaults or redisplays), its displays frozen.
void WriteBack(FamilyDatabase& db, SubTable kind, int pn, bool man, QList<OrderRow> rows, const WriteHook& hook = {});

}  // namespace familydb::suborder
