/*
 * Swaps the text before a caret for a stock phrase and keeps the phrase table filled. The path
 * runs from FindPhraseFragment, which cuts the fragment, over FindPhrase, which places the table
 * on it, to ApplyPhrase, which needs the same unchanged text because a fragment carries bare
 * positions. Single new phrases and imported ones both go through AddPhrase, so trimming and the
 * handling of refused rows are the same for both.
 */
#include "lookup/phrases.h"

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "lookup/lookupmaintenance.h"
#include "platform/db/table.h"

#include <QFileInfo>

namespace lookup {

namespace {

// Digits, blanks, full stops and letters beyond Latin-1 end a fragment. 215 and 247 are the
// multiplication and division signs, which lie among the Latin-1 letters.
bool isPhraseWordChar(QChar c) {
    const ushort u = c.unicode();
    if (c == QLatin1Char('-') || c == QLatin1Char(':') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    return u >= 192 && u <= 255 && u != 215 && u != 247;
}

}  // namespace

PhraseFragment FindPhraseFragment(const QString& text, int caret, PhraseBoundary mode) {
    PhraseFragment r;
    const int c = qBound(0, caret, int(text.size()));
    r.end = c + 1;
    int i = c - 1;  // 0-based index of the character before the caret
    while (i >= 0) {
        const QChar ch = text.at(i);
        const bool boundary = mode == PhraseBoundary::NonAlpha ? !isPhraseWordChar(ch) : ch == QLatin1Char('\n');
        if (boundary)
            break;
        --i;
    }
    // In "Er war Sch" with the caret at 10, end is 11 and the loop stops at the blank with i = 6,
    // so start is 8 and the text is "Sch".
    r.start = i + 2;  // the position after the boundary (1 when the text start was reached)
    r.text = text.mid(r.start - 1, r.end - r.start);
    return r;
}

QString ApplyPhrase(const QString& text, const PhraseFragment& fragment, const QString& phrase, int* caret) {
    QString out = text;
    const int start = qBound(0, fragment.start - 1, int(out.size()));
    // With a caret right after a boundary start equals end, so nothing is removed and the phrase
    // is just inserted.
    out.remove(start, qMax(0, fragment.end - fragment.start));
    out.insert(start, phrase);
    if (caret)
        *caret = start + int(phrase.size());
    return out;
}

bool FindPhrase(db::Table& table, const QString& fragment) {
    if (table.findKey({fragment}))
        return true;
    table.findNearest({fragment});
    return false;
}

bool AddPhrase(db::Table& table, const QString& phrase) {
    const QString p = phrase.trimmed();
    if (p.isEmpty())
        return false;
    table.insert();
    try {
        table.setValue(familydb::fields::Phrase, p);
        table.post();
    } catch (const db::DbError&) {
        // Leaves the insert state after a refused row, so that the next insert of an import starts
        // clean.
        table.cancel();
        return false;
    }
    return true;
}

PhraseImport ImportPhrases(db::Table& table, const QString& path) {
    PhraseImport r;
    if (!IsImportableTableFile(path) || !familydb::isProgramTableFile(path))
        return r;
    db::Table source;
    const QFileInfo info(path);
    source.setDatabaseName(info.absolutePath());
    source.setTableName(info.fileName());
    try {
        source.open();
    } catch (const db::DbError&) {
        return r;
    }
    if (!source.hasField(familydb::fields::Phrase))
        return r;
    r.done = true;
    // AddPhrase deals with a refused or blank row itself, so such a row raises read but not
    // inserted and the loop still reaches the commit.
    db::TransactionGuard tx({&table});
    for (source.first(); !source.eof(); source.next()) {
        ++r.read;
        if (AddPhrase(table, source.value(familydb::fields::Phrase).toString()))
            ++r.inserted;
    }
    tx.commit();
    return r;
}

QString PhraseImportSummary(const PhraseImport& r) {
    const QString br = QStringLiteral("\r\n\r\n");
    return QStringLiteral("Phrasen.db:") + br + QString::number(r.read) + QStringLiteral(" Datensätze eingelesen") + br +
           QString::number(r.inserted) + QStringLiteral(" Datensätze eingefügt");
}

}  // namespace lookup
