/*
 * Turns source keys into RTF for reports through one table cursor that the service owns and points
 * at the abbreviations or the sources. The caller opens the wanted table first; each key then goes
 * through find, which moves the cursor, and the field values are read from the record it stands
 * on. While the table is closed, a key counts as not found and yields the text for an undefined
 * source or, for a web address in a report text, nothing.
 */
#include "lookup/reportlookup.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "lookup/lookuptables.h"
#include "platform/db/table.h"

#include <QDir>

namespace lookup {

namespace f = familydb::fields;

namespace {

// The key is data: a brace or backslash in it must not end or open an RTF group.
QString undefinedSource(const QString& key) {
    return EscapeRtfText(key) + QStringLiteral(": ") + QStringLiteral("{\\cf6 ") + QStringLiteral(" Quelle nicht definiert") +
           QStringLiteral("}");
}

}  // namespace

ReportLookup::ReportLookup(FamilyDatabase& db) : db_(db), table_(std::make_unique<db::Table>()) {}

// Defined here because the unique_ptr needs the complete db::Table to delete it, and the header
// only declares that type.
ReportLookup::~ReportLookup() = default;

bool ReportLookup::openOn(const QString& name) {
    const QString folder = db_.state().LookupDir;
    if (folder.isEmpty())
        return false;
    // Both folders are cleaned before the comparison, so a trailing slash alone does not cause a
    // reopening.
    const bool same = table_->isActive() && table_->tableName() == name &&
                      QDir::cleanPath(table_->databaseName()) == QDir::cleanPath(folder);
    if (!same) {
        table_->close();
        table_->setDatabaseName(folder);
        table_->setTableName(name);
        ResetLookupFilter();
        table_->open();
    }
    return true;
}

bool ReportLookup::OpenAbbreviationTable() { return openOn(familydb::tables::Abkuerz); }

bool ReportLookup::OpenSourceTable() { return openOn(familydb::tables::Quellen); }

// The qualified name is needed, since the member hides the free function of the same name.
void ReportLookup::ResetLookupFilter() { lookup::ResetLookupFilter(*table_); }

bool ReportLookup::find(const QString& key) {
    if (!table_->isActive())
        return false;
    return table_->locate(f::Abk, {key});
}

QString ReportLookup::SourceMeaning(const QString& key) {
    if (find(key))
        return EscapeRtfText(table_->value(f::Bedeutung).toString());
    return undefinedSource(key);
}

QString ReportLookup::SourceTextForReport(const QString& key, bool full) {
    QString result;
    if (!find(key)) {
        // An unknown key that is itself a web address gives an empty text instead of the "nicht
        // definiert" mark.
        if (!IsWebAddress(key))
            result = undefinedSource(key);
    } else {
        QString memo = table_->value(f::Memo).toString();
        const QString meaning = table_->value(f::Bedeutung).toString();
        // Tested on the plain text, because a memo without visible words can still hold RTF
        // formatting; the Bedeutung then stands in for it.
        if (RtfToPlainText(memo).trimmed().isEmpty()) {
            result = EscapeRtfText(meaning);
        } else {
            if (IsWebAddress(memo)) {
                QString stripped = memo;
                while (stripped.startsWith(QLatin1Char(' ')))
                    stripped.remove(0, 1);
                const QString firstLine = stripped.left(stripped.indexOf(QStringLiteral("\r\n")) < 0
                                                            ? stripped.size()
                                                            : stripped.indexOf(QStringLiteral("\r\n")));
                // A first line that is a web address as a whole is marked here, ahead of the token
                // walk below.
                if (IsWebAddress(firstLine) && !firstLine.contains(QStringLiteral("~~")))
                    memo = QStringLiteral("~~") + stripped;
                int pos = 0;
                NextSlashTokenPos(memo, pos);
                while (pos < memo.size()) {
                    int inResult = 0;
                    const QString token = SlashTokenAt(memo, pos + 1, &inResult);
                    const QString word = token.startsWith(QStringLiteral("$ ")) ? token.mid(2) : token;
                    if (!word.isEmpty() && IsWebAddress(word)) {
                        const int at = int(memo.indexOf(word, pos));
                        // The two characters before the word are checked so that a marked link
                        // does not get a second "~~".
                        if (at >= 0 && !memo.mid(qMax(0, at - 2), 2).contains(QStringLiteral("~~"))) {
                            memo.insert(at, QStringLiteral("~~"));
                            // Steps over the inserted mark and the word: a 20-character link found
                            // at 10 moves to 12 and the walk goes on at 32.
                            pos = at + 2 + int(word.size());
                        }
                    }
                    NextSlashTokenPos(memo, pos);
                }
            }
            const familydb::OptionSource& o = db_.options();
            if (o.checked(options::mQid) && o.checked(options::mDOC) && o.checked(options::mQbed))
                memo = QStringLiteral("[") + meaning + QStringLiteral("] ") + memo;
            // The expander returns escaped RTF, hence the other input mode; escaping it once more
            // would print its control words as text.
            if (expandAttachments) {
                result = MemoToRtf(expandAttachments(memo), o.checked(options::mSecret), true, MemoInput::EscapedRtf);
            } else {
                memo.remove(QStringLiteral("~~"));
                result = MemoToRtf(memo, o.checked(options::mSecret), true);
            }
            StripTrailingLine(result);
            if (!full && !result.isEmpty()) {
                // A break at position 0 is not cut at, as that would leave an empty text.
                // "Kirchenbuch:" followed by a second line becomes "Kirchenbuch".
                const int br = int(result.indexOf(QStringLiteral("\r\n")));
                if (br > 0)
                    result.truncate(br);
                if (result.endsWith(QLatin1Char(':')))
                    result.chop(1);
                // The cut can separate an opening brace from its closing one, which would upset
                // the rest of the report.
                result = BalanceBraces(result);
            }
        }
    }
    // One closing punctuation mark is dropped, so "S. 5.;" becomes "S. 5.".
    if (!result.isEmpty()) {
        const QChar last = result.back();
        if (last == QLatin1Char(',') || last == QLatin1Char('.') || last == QLatin1Char(':') || last == QLatin1Char(';'))
            result.chop(1);
    }
    return result;
}

}  // namespace lookup
