/*
 * Finds and renames the source keys that a table row cites. One walker steps through text in
 * source-field form and reports the keys with their positions; collecting and renaming are both
 * built on it, so they agree on what counts as a key. Slash tokens are brought into the same form
 * by reading their word as if "$ " stood before it. The two row functions first take the joined
 * sources text, where the row has both Quellen and Memo, and then the slash tokens of the text
 * fields.
 */
#include "exchange/transfer/sourcecitations.h"

#include "common/memomarkup.h"
#include "common/memotools.h"
#include "familydb/fields.h"
#include "familydb/sourcefield.h"
#include "platform/db/table.h"

#include <algorithm>
#include <vector>

namespace exchange::transfer {

namespace f = familydb::fields;

namespace {

const QString kDollar = QStringLiteral("$ ");

// The keys of a source-form text with the 0-based position of each in the text.
template <typename Visit>
void forEachKeyReference(const QString& text, Visit&& visit) {
    const int n = int(text.size());
    int p = 1;
    while (p <= n) {
        const SourceReferencePart part = ParseSourceReference(text, p);
        // Positions for the parser are 1-based. Going on by at least one character makes the loop
        // end even where the parser does not advance.
        p = std::max(p + 1, part.nextPosition);
        if (!part.found || part.numeric || IsWebAddress(part.entry))
            continue;
        // The parser takes the event signs off the front of the word; the key follows them.
        qsizetype at = part.position - 1;
        while (at < text.size() && (text[at] == u'*' || text[at] == u'o' || text[at] == u'+' || text[at] == u'^'))
            ++at;
        // A key is reported just when it really stands at this index, because renaming overwrites
        // the text there by position and length.
        if (QStringView(text).mid(at, part.entry.size()) == part.entry)
            visit(part.entry, at);
    }
}

bool isTextField(db::Table& row, int i) {
    const db::FieldType type = row.field(i).dataType();
    return type == db::FieldType::Alpha || type == db::FieldType::Memo;
}

void addOnce(QStringList& keys, const QStringList& found) {
    for (const QString& k : found)
        if (!keys.contains(k))
            keys << k;
}

}  // namespace

QStringList sourceKeysOfReferences(const QString& text, bool dollarBefore) {
    QStringList keys;
    if (text.isEmpty())
        return keys;
    forEachKeyReference(dollarBefore ? kDollar + text : text, [&keys](const QString& key, qsizetype) {
        if (!keys.contains(key))
            keys << key;
    });
    return keys;
}

QString renameSourceReferences(const QString& text, const QHash<QString, QString>& renamed, bool dollarBefore) {
    if (renamed.isEmpty() || !(dollarBefore || text.contains(u'$')))
        return text;
    const QString source = dollarBefore ? kDollar + text : text;
    struct Change {
        qsizetype at;
        qsizetype length;
        QString key;
    };
    std::vector<Change> changes;
    forEachKeyReference(source, [&](const QString& key, qsizetype at) {
        const auto it = renamed.constFind(key);
        if (it != renamed.constEnd())
            changes.push_back({at, key.size(), *it});
    });
    if (changes.empty())
        return text;
    QString out = source;
    // Replacing from the last hit to the first keeps the earlier positions valid when a new key
    // has another length. With KB renamed to KBA, "$ KB/S.5" becomes "$ KBA/S.5".
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        out.replace(it->at, it->length, it->key);
    return dollarBefore ? out.mid(kDollar.size()) : out;
}

QString renameSourceTokens(const QString& text, const QHash<QString, QString>& renamed) {
    if (renamed.isEmpty() || !text.contains(u'/'))
        return text;
    const int n = int(text.size());
    QString out;
    int copied = 0;  // the text before this index is in `out` already
    int pos = 0;     // 1-based: the slash that opens a token
    for (;;) {
        NextSlashTokenPos(text, pos);
        if (pos >= n)
            break;
        const QString token = SlashTokenAt(text, pos + 1);
        if (token.isEmpty())
            continue;
        // The token's word begins right after its opening slash.
        const QString word = token.mid(kDollar.size());
        const QString changed = renameSourceReferences(word, renamed, true);
        // With KB renamed to KBA, "/KB(12)/" is met at pos 1 with a word of 6 characters: "/" is
        // copied, then "KBA(12)", `copied` becomes 7, and the closing slash follows with the rest.
        if (changed != word) {
            out += QStringView(text).mid(copied, pos - copied);
            out += changed;
            copied = pos + int(word.size());
        }
        pos += int(word.size()) + 1;  // the closing mark
    }
    // A rename sets `copied` above 0, as pos is 1-based, so 0 means that nothing was changed.
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

QStringList citedSourceKeys(db::Table& row) {
    QStringList keys;
    if (row.hasField(f::Quellen) && row.hasField(f::Memo))
        keys = sourceKeysOfReferences(
            memotools::JoinSourcesText(row.value(f::Quellen).toString(), row.value(f::Memo).toString()));
    for (int i = 0; i < row.fieldCount(); ++i) {
        if (!isTextField(row, i))
            continue;
        const QString text = row.field(i).value().toString();
        if (text.contains(u'/'))
            addOnce(keys, sourceKeysOfReferences(CollectSlashTokens(text, true)));
    }
    return keys;
}

bool renameCitedSourceKeys(db::Table& row, const QHash<QString, QString>& renamed) {
    if (renamed.isEmpty())
        return false;
    bool changed = false;
    if (row.hasField(f::Quellen) && row.hasField(f::Memo)) {
        // The person's whole sources text: a longer key may move its end into the memo's
        // continuation passage.
        const QString whole = memotools::JoinSourcesText(row.value(f::Quellen).toString(), row.value(f::Memo).toString());
        const QString renamedWhole = renameSourceReferences(whole, renamed);
        if (renamedWhole != whole)
            changed = familydb::AddSourceToPerson(row, renamedWhole);
    }
    // This loop reads the fields after the sources text has been written back, so it works on the
    // memo as that step left it and does not overwrite it with an older text.
    for (int i = 0; i < row.fieldCount(); ++i) {
        if (!isTextField(row, i))
            continue;
        const db::Field field = row.field(i);
        const QString text = field.value().toString();
        const QString next = renameSourceTokens(text, renamed);
        if (next != text) {
            field.setValue(next);
            changed = true;
        }
    }
    return changed;
}

}  // namespace exchange::transfer
