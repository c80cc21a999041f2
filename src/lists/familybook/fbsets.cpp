/*
 * Turns set definitions into rows of persons and couples, and builds the text keys by which book
 * blocks are sorted and divided into sections. RunSetQuery reads one SQL file, reduces it to a
 * single statement, lets ExtendSetSql widen its place conditions and collects the result as SetRow
 * values; ReadSetTable gets such rows from a picked table instead. The key builders end their
 * parts with the same separator, and the functions at the end take keys apart again by position,
 * so a change to the order of parts must be made on both sides. Unreadable files, unsuitable
 * statements and missing fields surface as SetQueryError.
 */
#include "lists/familybook/fbsets.h"

#include "common/dates.h"
#include "common/namekeys.h"
#include "familydb/fields.h"
#include "lookup/lookuptables.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"

#include <QFile>
#include <QFileInfo>
#include <exception>

namespace lists::familybook {

namespace f = familydb::fields;

namespace {

// The leading blank matters for sorting: in plain character order it comes before letters, so "Mai
// !" stands ahead of "Maier !".
const QString kSep = QStringLiteral(" !");

// The statement without a final ";" (and blanks); SetQueryError when another ";" stands
// outside quotes and comments: a set file is one statement.
QString singleStatement(const QString& text, const QString& fileName) {
    QString sql = text.trimmed();
    while (sql.endsWith(u';')) sql = sql.chopped(1).trimmed();
    // A null quote means the scan is outside a literal. A doubled quote inside a literal closes
    // and reopens it at once, so the state stays right.
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"') quote = ch;
        else if (ch == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            while (i < sql.size() && sql[i] != u'\n') ++i;
        } else if (ch == u';')
            throw SetQueryError(QStringLiteral("SQL-Datei ") + fileName +
                                QStringLiteral(": nur eine Abfrage (SELECT) ist erlaubt."));
    }
    // Tested after stripping, so a file holding nothing but blanks and semicolons ends here as
    // well.
    if (sql.isEmpty()) throw SetQueryError(QStringLiteral("SQL-Datei ") + fileName + QStringLiteral(" ist leer."));
    return sql;
}

// Counts parts from 0 and answers an empty text past the end: "A !B !" splits into "A", "B" and an
// empty last part.
QString partAt(const QString& key, int index) {
    const QStringList parts = key.split(kSep);
    return index < parts.size() ? parts[index] : QString();
}

}  // namespace

QString ExtendSetSql(const QString& sql, const QStringList& places, bool allPlaces,
                     QList<QPair<QString, QString>>& params) {
    // The first place is handed out even when the list is empty, as an empty text, so :Ort has a
    // value in every case.
    params.clear();
    params.append({QStringLiteral("Ort"), places.value(0)});
    if (!allPlaces) return sql;
    QList<int> rows;
    // Parameters are named after the row, not counted through: places "Köln", "", "Bonn" yield
    // only :Ort2. The same numbers go into the SQL text below, so both loops must use this list.
    for (int r = 1; r < places.size(); ++r)
        if (!places[r].trimmed().isEmpty()) rows << r;
    if (rows.isEmpty()) return sql;
    for (int r : rows) params.append({QStringLiteral("Ort") + QString::number(r), places[r]});
    QString text = sql;
    static const QStringList patterns{QStringLiteral("a.Ort LIKE"),   QStringLiteral("GebOrt LIKE"),
                                      QStringLiteral("TaufOrt LIKE"), QStringLiteral("SterOrt LIKE"),
                                      QStringLiteral("BestOrt LIKE"), QStringLiteral("Herkunft LIKE")};
    const QString anchor = QStringLiteral("LIKE :Ort");
    // Only the first occurrence of each pattern is widened, with case and spacing exactly as
    // listed. "a.Ort LIKE :Ort" becomes "a.Ort LIKE :Ort OR a.Ort LIKE :Ort2". No parentheses are
    // added, so a set file that joins the place test with AND has to bracket it itself.
    for (const QString& pattern : patterns) {
        const qsizetype at = text.indexOf(pattern);
        if (at < 0) continue;
        const qsizetype like = text.indexOf(anchor, at);
        if (like < 0) continue;
        QString extension;
        for (int r : rows) extension += QStringLiteral(" OR ") + pattern + QStringLiteral(" :Ort") + QString::number(r);
        text.insert(like + anchor.size(), extension);
    }
    return text;
}

QList<SetRow> RunSetQuery(const QString& sqlDir, const QString& fileName, const QString& databaseDir,
                          const QStringList& places, bool allPlaces) {
    QString dir = sqlDir;
    if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
    QFile file(dir + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw SetQueryError(QStringLiteral("SQL-Datei ") + dir + fileName + QStringLiteral(" fehlt oder ist nicht lesbar."));
    const QString sql = singleStatement(QString::fromUtf8(file.readAll()), fileName);
    QList<QPair<QString, QString>> params;
    const QString text = ExtendSetSql(sql, places, allPlaces, params);
    QList<SetRow> rows;
    try {
        db::Query q;
        q.setDatabaseName(databaseDir);
        q.setSql(text);
        q.prepare();
        // Checked between prepare and open, so a statement of another kind is refused before it is
        // run.
        if (q.statementKind() != db::SqlStatementKind::Select)
            throw SetQueryError(QStringLiteral("SQL-Datei ") + fileName +
                                QStringLiteral(": nur eine Abfrage (SELECT) ist erlaubt."));
        const QStringList names = q.paramNames();
        // A set file need not use every place parameter; only names that occur in the statement
        // are set.
        for (const auto& [name, value] : params)
            if (names.contains(name, Qt::CaseInsensitive)) q.setParam(name, value);
        q.open();
        const bool hasPN = q.hasField(f::PN), hasOrt = q.hasField(f::Ort), hasZusatz = q.hasField(f::Zusatz);
        // Couple numbers are taken only when both columns exist; with just one of them PNM and PNF
        // keep their defaults.
        const bool couples = q.hasField(f::PNM) && q.hasField(f::PNF);
        for (q.first(); !q.eof(); q.next()) {
            SetRow r;
            if (hasPN) r.PN = q.asInteger(f::PN);
            if (hasOrt) {
                r.Ort = q.asString(f::Ort);
                // The leading blank moves the first listed place ahead of the others in sort
                // order. The comparison is exact, so a LIKE pattern such as "Köln%" moves nothing
                // for a row reading "Köln".
                if (r.Ort == places.value(0)) r.Ort.prepend(u' ');
            }
            if (hasZusatz) r.Zusatz = q.asString(f::Zusatz);
            if (couples) {
                r.PNM = q.asInteger(f::PNM);
                r.PNF = q.asInteger(f::PNF);
            }
            for (const auto& [field, target] : {std::pair{f::V, &r.V}, {f::B, &r.B}, {QStringLiteral("vonDat"), &r.vonDat},
                                                 {QStringLiteral("bisDat"), &r.bisDat}, {f::Art, &r.Art}})
                if (q.hasField(field)) *target = q.asString(field);
            rows << r;
        }
        q.close();
    } catch (const db::DbError& e) {
        throw SetQueryError(QStringLiteral("SQL-Datei ") + fileName + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    return rows;
}

QList<SetRow> ReadSetTable(const QString& path, bool houseBook) {
    db::Table t;
    const QFileInfo info(path);
    t.setDatabaseName(info.absolutePath());
    t.setTableName(info.fileName());
    t.setReadOnly(true);
    try {
        t.open();
    } catch (const std::exception& e) {
        throw SetQueryError(QStringLiteral("Tabelle ") + path + QStringLiteral(" kann nicht geöffnet werden: ") +
                            QString::fromUtf8(e.what()));
    }
    QStringList needed{f::PN, f::Kek, f::Sort};
    if (houseBook) needed << f::Ort << f::Zusatz;
    QString missing;
    for (const QString& field : needed)
        if (!t.findField(field).isValid()) missing += QStringLiteral("  ") + field;
    // The missing fields are collected first, so the user sees all of them in one message.
    if (!missing.isEmpty()) throw SetQueryError(QStringLiteral("Tabelle nicht geeignet!\r\nEs fehlen die Felder") + missing);
    QList<SetRow> rows;
    const bool hasOrt = t.findField(f::Ort).isValid();
    for (t.first(); !t.eof(); t.next()) {
        SetRow r;
        r.PN = t.fieldByName(f::PN).asInteger();
        r.Sort = t.fieldByName(f::Sort).asString();
        if (hasOrt) r.Ort = t.fieldByName(f::Ort).asString();
        if (houseBook) {
            r.Zusatz = t.fieldByName(f::Zusatz).asString();
            // For a house book the table's own Sort text is replaced: Ort "Bonn" and Zusatz "2"
            // give "Bonn !2 !", from which HouseBookGroup reads group 2.
            r.Sort = r.Ort + kSep + r.Zusatz + kSep;
        }
        rows << r;
    }
    t.close();
    return rows;
}

QString DateKeyPart(const QString& date) {
    const QString d = date.trimmed();
    if (d.isEmpty()) return QString();
    // Anything behind the first ten characters of a stored date takes no part in sorting.
    if (IsStoredDateText(d)) return d.left(10);
    const QString stored = NormaliseDisplayDate(d);
    if (stored.size() == 4 && d.size() == 4) return stored;
    return stored;
}

// The call name is the word directly before a degree sign: a cleaned text "Johann Peter° Maria"
// gives "Peter". Without the sign the whole cleaned text is used.
QString CallNameOfPerson(const QString& givenNames) {
    const QString cleaned = NameKeyKeepPrefix(givenNames);
    const qsizetype degree = cleaned.indexOf(QChar(0xB0));
    if (degree < 0) return cleaned;
    auto letter = [](QChar ch) {
        const ushort u = ch.unicode();
        // 0xD7 and 0xF7 are the multiplication and division signs, which lie among the Latin-1
        // letters.
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7);
    };
    qsizetype start = degree;
    while (start > 0 && letter(cleaned[start - 1])) --start;
    return cleaned.mid(start, degree - start);
}

// With choice 1 or 2 and no lookup table the result ends in two separators, as in "Peter ! !", and
// so fills two positions of a key. Any other choice gives an empty text without separator, so
// later parts move forward.
QString GivenNamePart(reports::phrases::PhraseContext& c, int sortChoice, db::Table* givenNames) {
    QString part;
    if (sortChoice == 1) part = CallNameOfPerson(c.person().VName) + kSep;
    else if (sortChoice == 2) part = NameKeyKeepPrefix(c.person().VName) + kSep;
    if (!part.isEmpty() && givenNames) part = lookup::PreferredGivenNames(*givenNames, part);
    if (!part.isEmpty()) part += kSep;
    return part;
}

// Uses the given names of the person currently held by the context. Prefix "Maier", call name
// "Peter" and date key "1780" under choice 1 give "Maier !Peter ! !1780 !"; an empty date still
// leaves its separator.
QString MarriageSortKey(reports::phrases::PhraseContext& c, const QString& prefix, const QString& date, int sortChoice,
                        db::Table* givenNames) {
    QString key = prefix.isEmpty() ? QString() : prefix + kSep;
    return key + GivenNamePart(c, sortChoice, givenNames) + DateKeyPart(date) + kSep;
}

QString PersonSortKey(reports::phrases::PhraseContext& c, int sortChoice, db::Table* givenNames) {
    const reports::phrases::PersonData& p = c.person();
    QString date = p.GebDat.trimmed();
    // Baptism stands in for birth when the birth date is empty or GD is "!".
    if (date.isEmpty() || p.GD.trimmed() == QLatin1String("!")) date = p.TaufDat.trimmed();
    return StripNameParticle(reports::phrases::SurnameByRule(c)) + kSep + GivenNamePart(c, sortChoice, givenNames) +
           DateKeyPart(date.left(10)) + kSep;
}

// Reads the group from the second part of a house book key, otherwise from the first: "Bonn !2
// !Markt !" gives 2. Text that is no number, or a number outside 1 to 3, gives 0.
int HouseBookGroup(const QString& key, bool houseBook) {
    QString text = key;
    if (houseBook) {
        const qsizetype at = text.indexOf(kSep);
        text = at < 0 ? QString() : text.mid(at + kSep.size());
    }
    const qsizetype end = text.indexOf(kSep);
    bool ok = false;
    const int g = (end < 0 ? text : text.left(end)).trimmed().toInt(&ok);
    return ok && g >= 1 && g <= 3 ? g : 0;
}

QString BlockSectionName(const QString& key, bool houseBook) {
    return houseBook ? partAt(key, 2) : partAt(key, 0);
}

QString BlockGroupKey(const QString& key) {
    QStringList parts = key.split(kSep);
    // The text after the last " !" is no part.
    if (!parts.isEmpty()) parts.removeLast();
    // Drops the last real part, which is the date in keys built above, so blocks differing only in
    // date share a group: "Maier !Peter ! !1780 !" becomes "Maier !Peter !", the empty part being
    // skipped.
    if (!parts.isEmpty()) parts.removeLast();
    QString group;
    for (const QString& p : parts)
        if (!p.isEmpty()) group += p + kSep;
    return group;
}

}  // namespace lists::familybook
