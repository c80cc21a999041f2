/*
 * Spreads a person's sources text over two fields of the current record and reads it back through
 * memotools, leaving edit state and posting to the caller.
 */
#include "familydb/sourcefield.h"

#include "common/memotools.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

namespace familydb {

bool AddSourceToPerson(db::Table& persons, const QString& text, const QString& memo) {
    const db::TableState s = persons.state();
    if (s != db::TableState::Edit && s != db::TableState::Insert)
        return false;
    const db::Field sources = persons.fieldByName(fields::Quellen);
    const memotools::SourcesSplit split = memotools::SplitSourcesText(text, memo, sources.size());
    sources.setAsString(split.sources);
    // Overwrites the whole field with text built from the memo argument, so a differing field
    // value is lost; both halves of one split must be stored together.
    persons.fieldByName(fields::Memo).setAsString(split.memo);
    return true;
}

bool AddSourceToPerson(db::Table& persons, const QString& text) {
    return AddSourceToPerson(persons, text, persons.value(fields::Memo).toString());
}

QString GetSourceFileRef(db::Table& persons) {
    // Needs both fields, since the "$" may stand in the part continued in the memo.
    return memotools::SourceFileReference(persons.value(fields::Quellen).toString(),
                                          persons.value(fields::Memo).toString());
}

}  // namespace familydb
