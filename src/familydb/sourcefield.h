#pragma once
// The person's sources as one text: the field Quellen of Ahnen.db holds as much as fits,
// the rest stands as a continuation passage ("§/" ... "/§") at the top of the person's memo.
// These services store and read that text on the current record of Ahnen.db.

#include <QString>

namespace db { class Table; }

namespace familydb {

// Stores the whole sources text of the current person: the field Quellen and the
// continuation passage at the top of the memo. memo is the memo as the user sees it (the
// memo control, or the field Memo when the caller passes that). Ahnen.db must be in edit or
// insert state: false (nothing written) otherwise.
bool AddSourceToPerson(db::Table& persons, const QString& text, const QString& memo);
// The same, with the memo taken from the record's field Memo.
bool AddSourceToPerson(db::Table& persons, const QString& text);

// The source-document reference of the current person: the whole sources text from its
// first "$" on; empty when there is none.
QString GetSourceFileRef(db::Table& persons);

}  // namespace familydb
