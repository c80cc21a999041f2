#pragma once
// Carrying data from database B into database A in the comparison window: a person field by
// a click, every empty person field at once, and single fields, whole records and blocks of
// marriages, life phases and media. Only A's tables are written; each transfer is one
// transaction. B's tables are read where they stand (the current record is the selected one).

#include <QString>
#include <QStringList>

namespace db { class Table; }

namespace checks {

// Put before a B value that a block transfer did not carry because A already holds a value.
inline const QString TransferMark = QStringLiteral("<< ");

// Whether a grid cell counts as empty for a transfer: blank, or an empty date in any of its
// forms ("    .  ." of Ahnen.db, "  .  ." of the detail tables, ".  .  " and ".  ." that older
// doors wrote).
bool IsEmptyTransferCell(const QString& text);
// The text without its leading transfer marks.
QString StripTransferMarks(QString text);

enum class DetailKind { Marriage, LifePhase, Medium };

// The fields a field-wise or block transfer may carry: text and memo fields but `Punt`.
bool IsTransferableField(const db::Table& table, const QString& field);

// The value a single-field transfer stores: B's value, or with `add` (and both not empty)
// A's value, ", " and B's value.
QString CombinedTransferValue(const QString& a, const QString& b, bool add);

// One person field of B's current person into A's current person (ActDate set to now);
// false when both are empty, the field is PN or the post fails (A's edit cancelled).
bool TransferPersonField(db::Table& a, const db::Table& b, const QString& field, bool add);

// A's current person gets `parentPN` as its "Vater" or "Mutter" (`field`), with ActDate set
// to now, in one transaction; false when the field is neither or the post fails (A's edit
// cancelled).
bool TransferParent(db::Table& a, const QString& field, int parentPN);

// Every person field in `fields` that is empty in A and filled in B; the fields A already
// holds (and B holds too) are listed in `kept`. Returns the number of fields carried.
int BlockTransferPerson(db::Table& a, const db::Table& b, const QStringList& fields, QStringList* kept = nullptr);

// One field of B's selected detail record into A's selected one (replacing or adding).
bool TransferDetailField(db::Table& a, const db::Table& b, const QString& field, bool add);

// The empty fields of A's selected detail record filled from B's; `kept` gets the fields A
// already holds. Returns the number of fields carried.
int BlockTransferRecord(db::Table& a, const db::Table& b, const QStringList& fields, QStringList* kept = nullptr);

struct WholeRecordResult {
    bool stored = false;
    bool alreadyHeld = false;  // A holds the same row already: nothing was added
    int folge = 0;  // life phases and media: the Folge it was stored under
    QString error;
};

// What a whole-record copy is called in the window's messages: "Ehe", "Lebensphase", "Medium".
QString DetailKindText(DetailKind kind);

// A copy of B's selected detail record appended to A for the person pnA: every field by name
// but auto-increment fields. A marriage goes to the partner side of A's sex (a woman's
// marriage gets PNF = pnA; across two databases the other partner becomes 0); a life phase or
// medium whose PN and Folge A already holds is stored under the next free Folge. A row that A
// already holds for pnA is never added twice (`alreadyHeld`): a marriage with the same partner
// and date, a life phase with the same kind, text, dates and place, a medium with the same file.
WholeRecordResult CopyWholeRecord(db::Table& a, const db::Table& b, DetailKind kind, int pnA, const QString& sexA,
                                  bool sameDatabase);

}  // namespace checks
