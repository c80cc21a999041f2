#pragma once
// The source keys a row of the family tables cites, and the renaming of keys in those
// citations. A person's source field ("Quellen") names its sources after its "$" (a key, a
// key with a location "KB/S.5", a key with entries "KB(12,14)"), and the marked passages of
// the person's memo ("§/ ... /§") continue that field; every text field (memos, additions,
// union texts) may cite a source inline as a slash token ("/KB(12)/"). The own-format
// export carries the sources its rows cite; the import renames a key that means another
// source in the receiving database, in every citation of the rows it appends.

#include <QHash>
#include <QString>
#include <QStringList>

namespace db { class Table; }

namespace exchange::transfer {

// Keys of a text in the source-field form: the reference words after its first "$" (a
// numbered entry counts for the key before its bracket; web addresses are no keys). With
// `dollarBefore` the whole text is read as if a "$" stood in front of it.
QStringList sourceKeysOfReferences(const QString& text, bool dollarBefore = false);
// The same text with every reference to a key of `renamed` (old key -> new key) written
// with its new key; event signs, locations and entries stay as they were.
QString renameSourceReferences(const QString& text, const QHash<QString, QString>& renamed, bool dollarBefore = false);
// The same for the slash tokens of a text ("/KB(12)/" -> "/KBA(12)/").
QString renameSourceTokens(const QString& text, const QHash<QString, QString>& renamed);

// The keys the current record cites, each once, in the order met.
QStringList citedSourceKeys(db::Table& row);
// Writes the record's citations of the keys of `renamed` with their new keys; the record
// must be editing or inserting. True when a field changed.
bool renameCitedSourceKeys(db::Table& row, const QHash<QString, QString>& renamed);

}  // namespace exchange::transfer
