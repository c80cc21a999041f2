/*
 * Turns editor text into database calls and reports the outcome as an SqlRunResult. Queries and
 * commands use a db::Query passed in by the caller: it is closed and unprepared before new text is
 * set, then prepared so that the statement can be classified, and only then opened or executed.
 * Filters go to a db::Table, whose former filter is restored after an error. A DbError from
 * preparing, running or filtering becomes German text or a flag in the result.
 */
#include "search/sqleditor.h"
#include "common/safefilewriter.h"

#include "familydb/familydatabase.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace search {

SqlEditorMode SqlEditorModeOfKind(int kind) {
    if (kind >= 20 && kind <= 29)
        return SqlEditorMode::Filter;
    if (kind >= 30 && kind <= 39)
        return SqlEditorMode::Command;
    return SqlEditorMode::Query;
}

// A filter kind maps to the query kind ten below it: 21 becomes 11. Code 29 keeps its value
// although SqlEditorModeOfKind counts it as a filter kind.
int SqlEditorGridCode(int kind) { return kind >= 20 && kind <= 28 ? kind - 10 : kind; }

QString SqlEditorCaption(SqlEditorMode mode, const QString& gridTableFile) {
    switch (mode) {
    case SqlEditorMode::Query: return QStringLiteral("SQL-Editor: Abfragen");
    case SqlEditorMode::Command: return QStringLiteral("SQL-Editor: andere Befehle");
    case SqlEditorMode::Filter: break;
    }
    return gridTableFile.isEmpty() ? QStringLiteral("Filter-Editor: keine Tabelle gewählt!")
                                   : QStringLiteral("Filter-Editor: ") + gridTableFile;
}

// Keywords and body lines alternate, the layout LocateClauses of the input help accepts: a line
// break behind the keyword and at least one line before the next one.
QStringList SqlEditorStartLines() {
    return {QStringLiteral("SELECT"), QString(), QStringLiteral("FROM"), QString(), QStringLiteral("WHERE "),
            QString(), QStringLiteral("ORDER BY"), QString()};
}

QStringList SqlEditorPresetLines(int kind) {
    // The fields carry the prefix "a." because the table text declares that alias; the two must
    // change together. An empty order, as for kind 11, leaves a bare ORDER BY that
    // WithoutEmptyClauses drops before the run.
    auto preset = [](const char* fields, const char* table, const char* order) {
        return QStringList{QStringLiteral("SELECT"), QString::fromLatin1(fields), QStringLiteral("FROM"),
                           QString::fromLatin1(table), QStringLiteral("WHERE"), QString(),
                           QStringLiteral("ORDER BY  "), QString::fromLatin1(order)};
    };
    switch (kind) {
    case 11: return preset(" a.PNM, a.ENrM, a.PNF, a.ENrF , a.A, a.Datum, a.Ort, a.Text", " Ehen a", "");
    case 12: return preset(" a.PN, a.FName, a.VName, a.GebDat, a.GebOrt, a.SterDat, a.SterOrt", " Ahnen a", " a.GebDat");
    case 13:
        return preset(" a.PN, a.Art, a.Folge, a.Vorzug, a.vonDatum, a.V, a.bisDatum, a.B, a.LebensPh, a.Ort, a.Zusatz",
                      " LebPhasen a", " a.LebensPh");
    case 14: return preset(" a.PN, a.Art, a.Folge, a.Vorzug, a.Datum, a.D, a.Datei, a.Text", " Medien a", " a.Datei");
    case 15: return preset(" a.Ort, a.Zusatz, a.Nat, a.Terr, a.PLZ, a.Status", " Orte a", " a.Ort");
    default: return {};
    }
}

QStringList SqlInputHelpTemplate() {
    return {QStringLiteral("SELECT /* Felder der Ergebnistabelle */"),
            QString(),
            QStringLiteral("FROM /* Tabellennamen */"),
            QString(),
            QStringLiteral("WHERE /* Suchbedingungen */"),
            QString(),
            QStringLiteral("ORDER BY /* Felder, nach denen das Ergebnis sortiert wird */"),
            QString()};
}

namespace {

// The engine's own words for the failures a user meets most, in German.
QString germanEngineText(const QString& engine) {
    struct Pattern {
        const char* regex;
        const char* german;
    };
    // The first match wins, so the specific "near" pattern must stand before the general one
    // ending in "syntax error", which would match the same text. Thus near "FORM": syntax error
    // gives Syntaxfehler bei 'FORM'.
    static const Pattern patterns[] = {
        {R"(^no such column: (.+)$)", "Unbekanntes Feld: %1"},
        {R"(^ambiguous column name: (.+)$)", "Mehrdeutiger Feldname: %1 (Tabellenkürzel davorsetzen)"},
        {R"(^no such function: (.+)$)", "Unbekannte Funktion: %1"},
        {R"(^misuse of aggregate(?: function)?:? ?(.*)$)", "Falsch verwendete Zusammenfassung %1"},
        {R"(^near \"(.+)\": syntax error$)", "Syntaxfehler bei '%1'"},
        {R"(^(.*)syntax error$)", "Syntaxfehler %1"},
        {R"(^datatype mismatch$)", "Datentypen passen nicht zusammen"},
        {R"(^wrong number of arguments to function (.+)\(\)$)", "Falsche Anzahl von Argumenten für %1"},
        {R"(^(?:sub-select|SELECTs to the left and right of .+) returns? (\d+) columns?.*$)",
         "Die Teilabfrage liefert eine falsche Anzahl von Spalten (%1)"},
    };
    for (const Pattern& p : patterns) {
        const QRegularExpression re(QString::fromLatin1(p.regex));
        const QRegularExpressionMatch m = re.match(engine.trimmed());
        if (m.hasMatch())
            return QString::fromUtf8(p.german).arg(m.lastCapturedIndex() >= 1 ? m.captured(1) : QString()).trimmed();
    }
    return engine;
}

// Decides by the opening words, or by a closing "syntax error", whether germanEngineText is tried.
// A new pattern there needs its opening here too, or it is never reached.
bool looksEnglish(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(no such|near |ambiguous|misuse|datatype|wrong number|sub-select|"
                                                      "SELECTs|.*syntax error$)"));
    return re.match(text.trimmed()).hasMatch();
}

}  // namespace

db::Query& MainQuery(familydb::FamilyDatabase& database) {
    if (!database.Query1)
        database.Query1 = new db::Query;
    // Set on each call, not only on creation, so a changed DatabaseDir takes effect. The query
    // stays in database.Query1 and later calls return the same object, so callers share its text
    // and result.
    database.Query1->setDatabaseName(database.state().DatabaseDir);
    return *database.Query1;
}

QString SqlEditorErrorText(const db::DbError& error) {
    QStringList parts;
    for (const db::ErrorEntry& e : error.entries()) {
        QString m = e.message.trimmed();
        if (m.isEmpty())
            continue;
        if (looksEnglish(m))
            m = germanEngineText(m);
        // The statement itself is shown once, below the reasons.
        if (!parts.contains(m))
            parts << m;
    }
    if (parts.isEmpty())
        parts << QStringLiteral("Unbekannter Fehler der Datenbank");
    return QStringLiteral("Die SQL-Anweisung kann nicht ausgeführt werden:\r\n") + parts.join(QStringLiteral("\r\n"));
}

QStringList WithoutEmptyClauses(const QStringList& lines) {
    // Joined first, because the whitespace in the patterns must span line breaks: a preset's
    // WHERE, its empty body line and ORDER BY lie on three lines. Preset 11 loses both keywords;
    // preset 12 loses only WHERE, since a.GebDat follows its ORDER BY.
    QString text = lines.join(QLatin1Char('\n'));
    // A WHERE or ORDER BY keyword with nothing behind it (as the presets leave them for the
    // user to fill in) is left out; anything written after it keeps it.
    static const QRegularExpression emptyOrder(QStringLiteral("\\bORDER\\s+BY\\s*;?\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression emptyWhere(QStringLiteral("\\bWHERE\\s*(?=ORDER\\s+BY\\b|;?\\s*$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    text.replace(emptyOrder, QString());
    text.replace(emptyWhere, QString());
    return text.split(QLatin1Char('\n'));
}

namespace {

// A failed run: its German message, or only a beep when the text held nothing to run.
void setFailure(SqlRunResult& r, const db::DbError& e) {
    // The whole list is searched for the comments-only code first, because such a run yields no
    // message. Cancelling is told apart next, so that it is not reported as a broken statement.
    for (const db::ErrorEntry& entry : e.entries()) {
        if (entry.nativeCode == db::kOnlyCommentsCode) {
            r.beepOnly = true;
            r.message.clear();
            return;
        }
    }
    if (db::isCancelled(e)) {
        r.cancelled = true;
        r.message = QStringLiteral("Die Anweisung wurde abgebrochen; es wurde nichts geändert.");
        return;
    }
    r.message = SqlEditorErrorText(e);
}

}  // namespace

SqlRunResult RunEditorQuery(db::Query& query, const QStringList& lines, bool countRows) {
    SqlRunResult r;
    // Drops the former result and compiled statement before the text changes, so an error below
    // cannot leave the old rows open.
    query.close();
    query.unprepare();
    query.setSqlLines(WithoutEmptyClauses(lines));
    try {
        query.prepare();
        // The engine judges the compiled statement; a text that reads like a SELECT but
        // writes (or a structure statement) is refused before it runs.
        if (query.statementKind() != db::SqlStatementKind::Select || !query.isReadOnly()) {
            query.unprepare();
            r.refused = true;
            r.message = QStringLiteral("Im Abfragemodus sind nur lesende Abfragen (SELECT) erlaubt.\r\n"
                                       "Anweisungen, die Tabellen ändern, gehören unter \"andere Befehle\".");
            return r;
        }
        query.open();
        r.rows = countRows ? query.recordCount() : -1;
        r.ok = true;
    } catch (const db::DbError& e) {
        query.close();
        query.unprepare();
        setFailure(r, e);
    }
    return r;
}

SqlRunResult RunEditorCommand(db::Query& query, const QStringList& lines, ui::Interaction& user) {
    SqlRunResult r;
    query.close();
    query.unprepare();
    // The text goes in as typed, without WithoutEmptyClauses: taking an unfinished WHERE off a
    // DELETE would turn it into a deletion of every row.
    query.setSqlLines(lines);
    try {
        // Compiled before the question, so the user is asked only about a statement that prepares
        // without error and is not a SELECT.
        query.prepare();
        if (query.statementKind() == db::SqlStatementKind::Select) {
            query.unprepare();
            r.refused = true;
            r.message = QStringLiteral("Eine Abfrage (SELECT) liefert eine Ergebnismenge:\r\n"
                                       "bitte unter \"Abfragen\" ausführen.");
            return r;
        }
    } catch (const db::DbError& e) {
        query.unprepare();
        setFailure(r, e);
        return r;
    }
    if (!user.askYesNo(QStringLiteral("Die Anweisung kann Tabellen der Datenbank verändern.\r\n\r\nJetzt ausführen?"),
                       ui::QuestionKind::Warning)) {
        query.unprepare();
        // Refused with an empty message marks the user's No; the refusal of a SELECT carries a
        // text.
        r.refused = true;
        return r;
    }
    try {
        // One statement, applied by the layer inside its own savepoint: all of it or none.
        query.execSql();
        r.rows = query.rowsAffected();
        r.ok = true;
    } catch (const db::DbError& e) {
        setFailure(r, e);
    }
    query.close();
    query.unprepare();
    return r;
}

QString EditorFilterExpression(const QStringList& lines) {
    // A line break adds no blank: "PN > 5" and " AND PN < 9" give "(PN > 5 AND PN < 9)" only
    // because the second line brings its own.
    const QString joined = lines.join(QString());
    if (joined.trimmed().isEmpty())
        return QString();
    return QLatin1Char('(') + joined + QLatin1Char(')');
}

SqlRunResult ApplyEditorFilter(db::Table& table, const QStringList& lines) {
    SqlRunResult r;
    const QString oldFilter = table.filter();
    const bool oldOn = table.filtered();
    const QString expression = EditorFilterExpression(lines);
    try {
        table.setFilter(expression);
        table.setFiltered(true);
        r.rows = table.recordCount();
        r.ok = true;
    } catch (const db::DbError& e) {
        try {
            // Switched off while the text is swapped, so the failed expression is not applied
            // again; the old switch state comes last. If even this fails, the filter is switched
            // off.
            table.setFiltered(false);
            table.setFilter(oldFilter);
            table.setFiltered(oldOn);
        } catch (const db::DbError&) {
            table.setFiltered(false);
        }
        r.message = QStringLiteral("Der Filter kann nicht gesetzt werden:\r\n") + e.message();
    }
    return r;
}

bool LoadEditorFile(const QString& path, QStringList& lines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // Files written elsewhere may be in the Windows code page; UTF-8 is tried first.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a lazy object; the assignment to QString does the decoding, so hasError has a
    // meaning only after this line.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QStringDecoder(QStringConverter::Latin1).decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // SaveEditorFile ends the last line with a break too, so splitting leaves one empty entry at
    // the end: "a\nb\n" gives a, b and an empty one, which is dropped. An empty file gives an
    // empty list.
    QStringList read = text.split(QLatin1Char('\n'));
    if (!read.isEmpty() && read.last().isEmpty())
        read.removeLast();
    lines = read;
    return true;
}

bool SaveEditorFile(const QString& path, const QStringList& lines) {
    SafeFileWriter f(path);
    if (!f.open())
        return false;
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    if (!f.write(out))
        return false;
    return f.commit();
}

QString EditorFileLabel(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // The first dot counts, not the last: ehen.alt.sql gives "ehen ". A name without a dot is kept
    // whole.
    const int dot = name.indexOf(QLatin1Char('.'));
    return (dot >= 0 ? name.left(dot) : name) + QLatin1Char(' ');
}

}  // namespace search
