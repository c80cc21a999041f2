#pragma once
// Source keys that carry an event sign ("*" birth, "oo" marriage, "+" death, "^" burial) in
// the slash tokens of memos, and the gathering of a person's source references from the
// source field, the marked memo passages, the marriage memos and the life-phase memos.

#include <QString>
#include <QStringList>

namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb

namespace reports::phrases {
class PhraseContext;
}

namespace reports::sources {

// The text without the slash tokens that carry one of the signs (blank, "*", "o" for "oo",
// "+", "^"); a set holding the blank removes every token. Without `force` only when the
// options "einfügen", "...-zeichen beim Ereignis" and "Quellenangaben unterdrücken" are set
// and notes are written (else the text comes back unchanged).
QString StripEventSignKeys(const QString& text, const QString& signs, bool force,
                           const familydb::OptionSource* options = nullptr);
// The words of the slash tokens carrying one of the signs ("*", "o", "+", "^"), separated by
// blanks.
QString CollectEventSignKeys(const QString& text, const QString& signs);
// True when a text is not empty and begins with "/".
bool StartsWithSlash(const QString& text);

// The person's source text: the source field and the marked memo passages, with the
// marriage-signed keys of the marriage memos and the burial-signed keys of the life-phase
// memos merged in (one reference per source file collecting the entries of several events).
QString PersonSourceKeys(const QString& sourceField, const QString& personMemo, const QStringList& marriageMemos,
                         const QStringList& phaseMemos);
// The same for person pn read from the family database (its marriages in the person's own
// order, its life phases); the main tables' cursors are not moved. The report's context
// reads through the tables it keeps open for the run.
QString PersonSourceKeys(phrases::PhraseContext& c, int pn);
QString PersonSourceKeys(familydb::FamilyDatabase& db, int pn);

}  // namespace reports::sources
