/*
 * Turns a key and its terms into one parameterised SELECT, keeps the history of typed terms and
 * lists a query's result as RTF or text. BuildSelectStatement only produces data: its result
 * either carries a problem text or the lines and values that PrepareQuery hands to a query.
 * PrepareQuery does not open the query, so the caller does that before WritePersonSearchList,
 * which refuses an inactive or empty one. The listing works on a scratch copy of the rows, so
 * rewriting the dates for reading never touches the query's source.
 */
#include "search/personsearch.h"
#include "common/safefilewriter.h"

#include "familydb/fields.h"
#include "lists/tablelists.h"
#include "platform/db/batchmove.h"
#include "platform/db/collation.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "search/predefinedlists.h"
#include "search/searchkeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

namespace search {

namespace {

namespace f = familydb::fields;

// The stored form of an empty date: blanks with points.
const QString kBlankDatePattern = QStringLiteral("    .  .%");
const QString kHistoryFile = QStringLiteral("Suchbegr.ini");
const QString kScratchTable = QStringLiteral("$PersSuche$.db");

// Goes by the name alone: a field with "dat" in it, such as "a.GebDat", is a date. That decides
// both how emptiness is tested and whether LOWER is applied.
bool isDateField(const QString& qualified) { return qualified.toLower().contains(QLatin1String("dat")); }

// "a.X" for every name of the list, compared in lower case.
bool listHas(const QStringList& selected, const QString& field) {
    const QString lower = field.toLower();
    for (const QString& s : selected)
        if (s.toLower() == lower)
            return true;
    return false;
}

}  // namespace

// The standard keys separate their fields with semicolons; the comma form made here is the one
// BuildSelectStatement splits again.
QStringList PersonSearchKeyTexts() {
    QStringList out;
    for (QString key : StandardSearchKeys())
        out << key.replace(QLatin1Char(';'), QStringLiteral(", "));
    return out;
}

PersonSearchStatement BuildSelectStatement(const db::TableDef& persons, const PersonSearchRequest& request) {
    PersonSearchStatement s;
    const QString keyText = request.keyText.trimmed();
    // The key box's placeholder counts as no key; otherwise it would be looked up as a field name.
    if (keyText.isEmpty() || keyText == NoKeyChosenText) {
        s.problem = QStringLiteral("Es ist kein Suchschlüssel ausgewählt!");
        return s;
    }
    // Every key field must be one the table declares; its declared spelling is written.
    for (const QString& raw : keyText.split(QLatin1Char(','))) {
        // An empty name is refused like an unknown one, so a trailing comma as in "FName," makes
        // the key invalid.
        const QString name = raw.trimmed();
        const db::FieldDef* field = name.isEmpty() ? nullptr : persons.findField(name);
        if (!field) {
            s.problem = QStringLiteral("Suchschlüssel ungültig: Das Feld \"") + name.left(40) +
                        QStringLiteral("\" gibt es in der Personentabelle nicht.");
            // A refused key leaves no half-built field list behind.
            s.keyFields.clear();
            return s;
        }
        s.keyFields << QStringLiteral("a.") + field->name;
    }
    // Empty terms are kept because a term belongs to the key field at the same position:
    // "meyer,,18%" leaves the second field unrestricted and applies 18% to the third.
    for (const QString& term : db::foldGermanCase(request.termsText).split(QLatin1Char(',')))
        s.terms << term.trimmed();

    // The conditions: one per key field that has a term; terms beyond the key are ignored.
    const int k = int(std::min(s.keyFields.size(), s.terms.size()));
    QStringList conditions;
    for (int i = 0; i < k; ++i) {
        const QString& t = s.terms[i];
        if (t.isEmpty())
            continue;
        const QString& field = s.keyFields[i];
        const bool date = isDateField(field);
        // An empty date is any text of blanks and points: "    .  ." and what follows it, but
        // also ".  .  " and ".  ." that other doors wrote.
        const QString empty = QStringLiteral("(") + field + QStringLiteral("='' OR ") + field + QStringLiteral(" IS NULL") +
                              (date ? QStringLiteral(" OR ") + field + QStringLiteral(" LIKE '") + kBlankDatePattern +
                                          QStringLiteral("' OR TRIM(BOTH ' ' FROM REPLACE(") + field +
                                          QStringLiteral(", '.', ''))=''")
                                    : QString()) +
                              QStringLiteral(")");
        // The two special terms need no parameter: "><" finds rows where the field is empty, "<>"
        // rows where it is filled. The parentheses in the emptiness test let NOT cover all its OR
        // parts.
        if (t == QLatin1String("><")) {
            conditions << empty;
            continue;
        }
        if (t == QLatin1String("<>")) {
            conditions << QStringLiteral("NOT") + empty;
            continue;
        }
        // The parameter is numbered by key position, so skipped terms leave gaps: "meyer,,18%"
        // binds t0 and t2.
        const QString param = QStringLiteral("t") + QString::number(i);
        const QString op = t.contains(QLatin1Char('%')) || t.contains(QLatin1Char('_')) ? QStringLiteral(" LIKE ")
                                                                                       : QStringLiteral(" = ");
        s.params.insert(param, t);
        // Key "FName, VName, GebDat" with "meyer, jo%, 18%" gives LOWER(a.FName) = :t0,
        // LOWER(a.VName) LIKE :t1 and a.GebDat LIKE :t2.
        conditions << (date ? field : QStringLiteral("LOWER(") + field + QStringLiteral(")")) + op + QLatin1Char(':') +
                          param;
    }
    // Terms that are all blank end here, since without a condition the statement would select the
    // whole table.
    if (conditions.isEmpty()) {
        s.problem = QStringLiteral("Es ist kein Suchbegriff eingegeben!");
        s.params.clear();
        return s;
    }

    // The shown fields: names, first event (baptism when the key names it), second event
    // (burial when the key names it).
    const bool baptism = keyText.contains(QLatin1String("TaufDat"), Qt::CaseInsensitive) ||
                         keyText.contains(QLatin1String("TaufOrt"), Qt::CaseInsensitive);
    const bool burial = keyText.contains(QLatin1String("BestDat"), Qt::CaseInsensitive) ||
                        keyText.contains(QLatin1String("BestOrt"), Qt::CaseInsensitive);
    QStringList shown{f::PN, f::FName, f::VName};
    shown << (baptism ? QStringList{f::TaufDat, f::TD, f::TaufOrt} : QStringList{f::GebDat, f::GD, f::GebOrt});
    shown << (burial ? QStringList{f::BestDat, f::BD, f::BestOrt} : QStringList{f::SterDat, f::SD, f::SterOrt});
    QStringList select;
    for (const QString& name : shown)
        select << QStringLiteral("a.") + name;
    if (request.kekuleOnly)
        select << QStringLiteral("b.") + f::Kekule;
    // Key fields outside the standard columns are added so the user sees the values that were
    // searched. Fields already shown are not repeated, and key fields beyond the last term are
    // left out.
    for (int i = 0; i < k; ++i)
        if (!listHas(select, s.keyFields[i]))
            select << s.keyFields[i];

    s.lines << QStringLiteral("SELECT ") + select.join(QStringLiteral(", "));
    QString from = QStringLiteral("FROM \"") + familydb::tables::Ahnen + QStringLiteral("\" a");
    if (request.kekuleOnly)
        from += QStringLiteral(", \"") + request.kekuleTablePath + QStringLiteral("\" b");
    s.lines << from + QStringLiteral(" WHERE ");
    QString where = conditions.join(QStringLiteral(" AND "));
    // The join condition ties each person to the row with the same number in the Kekule table,
    // which drops persons who are not in it.
    if (request.kekuleOnly)
        where.prepend(QStringLiteral("a.PN = b.PN AND "));
    s.lines << where;
    // Sorting uses the whole key, including fields that got no term.
    s.lines << QStringLiteral("ORDER BY ") + s.keyFields.join(QStringLiteral(", "));
    return s;
}

void PrepareQuery(db::Query& query, const QString& databaseDir, const PersonSearchStatement& statement) {
    query.close();
    query.setDatabaseName(databaseDir);
    query.setSqlLines(statement.lines);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        query.setParam(it.key(), it.value());
}

QString SearchTermHistory::filePath(const QString& databaseDir) {
    return QDir(databaseDir).filePath(kHistoryFile);
}

// Starts from an empty list, so nothing of a previously loaded database remains. Since the file
// has the newest text first, a duplicate further down is the older one and is dropped. Blank and
// repeated lines do not count towards the limit.
void SearchTermHistory::load(const QString& databaseDir) {
    texts_.clear();
    QFile file(filePath(databaseDir));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd() && texts_.size() < SearchTermHistoryMax) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !texts_.contains(line))
            texts_ << line;
    }
}

bool SearchTermHistory::save(const QString& databaseDir) const {
    SafeFileWriter file(filePath(databaseDir));
    if (!file.open())
        return false;
    QTextStream out(file.device());
    for (const QString& t : texts_)
        out << t << '\n';
    // The stream buffers its text; it has to reach the writer's device before the commit.
    out.flush();
    return file.commit();
}

void SearchTermHistory::add(const QString& text) {
    // One line per entry: a line break in the text would split it on reading.
    QString t = text.trimmed();
    t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (t.isEmpty())
        return;
    // Removing before prepending moves a reused text to the top instead of listing it twice. The
    // comparison respects case, so "Meyer" and "meyer" are two entries.
    texts_.removeAll(t);
    texts_.prepend(t);
    while (texts_.size() > SearchTermHistoryMax)
        texts_.removeLast();
}

QString PersonSearchTitle(const QString& databaseDir) {
    // The title names the report file: the database's name, not the path to it.
    return QStringLiteral("Personensuche in ") + QDir(databaseDir).dirName();
}

QString PersonSearchHeading(const QString& keyText, const QString& termsText) {
    // The line break separates two paragraphs in the RTF report; the text listing folds it into a
    // blank.
    return QStringLiteral("Suchschlüssel = ") + keyText + QLatin1Char('\n') + QStringLiteral("Suchbegriffe = ") +
           termsText;
}

// The checks and the question come before the copy, so a refusal leaves no scratch file and no
// report. Kind 21 goes through the text branch, all other kinds through the RTF branch.
int WritePersonSearchList(reports::ReportOutput& out, ui::Interaction& ui, db::Query& query, int kind,
                          const QString& title, const QString& heading, const QString& scratchFolder) {
    if (!query.isActive() || query.isEmpty()) {
        ui.showMessage(2, QStringLiteral("Keine Ergebnismenge!"));
        return 0;
    }
    const int rows = query.recordCount();
    // 500 rows are listed without asking, 501 bring up the question.
    if (rows > PersonSearchAskAbove &&
        !ui.askYesNo(QStringLiteral("Möchten Sie wirklich ") + QString::number(rows) + QStringLiteral(" Zeilen auslisten??")))
        return 0;
    // The writers walk a table: the rows are copied once into a scratch table.
    const QString scratch = db::tablePath(scratchFolder, kScratchTable);
    if (QFileInfo::exists(scratch))
        db::deleteTable(scratch);
    // Guards run in reverse order of declaration: the table is closed by the later guard before
    // this one deletes its file. Exceptions are swallowed because one leaving a destructor would
    // end the program.
    auto drop = qScopeGuard([&scratch] {
        try {
            if (QFileInfo::exists(scratch))
                db::deleteTable(scratch);
        } catch (const std::exception&) {
            // A scratch file left behind is replaced by the next listing.
        }
    });
    query.first();
    db::batchMove(query, scratch, db::BatchMode::Copy);
    // Puts the caller's query back on its first row after the copy.
    query.first();
    // The dates as a user reads them, not in their stored form.
    ShowDatesAsRead(scratch);
    db::Table table;
    table.setTableName(scratch);
    table.open();
    auto closeTable = qScopeGuard([&table] { table.close(); });

    if (kind == PersonSearchCsv) {
        out.OpenTextOutputFile(title, kind);
        // Nothing is written unless the output is now open with the requested kind.
        if (out.OpenReportKind() != kind || !out.isOpen())
            return 0;
        // The path is taken while the file is open and used after it is closed, so the opener gets
        // a finished file. After an exception the file is closed but not opened for the user.
        const QString path = out.OutputFileName();
        lists::TableListOutcome r;
        try {
            r = lists::WriteTableAsText(out, ui, table, 1, title + QLatin1Char(' ') + heading.simplified());
        } catch (...) {
            out.CloseReportFile(false);
            throw;
        }
        out.CloseReportFile(false);
        if (reports::ReportOutput::FileOpener)
            reports::ReportOutput::FileOpener(path);
        return r.rows;
    }
    out.OpenReportFile(title, kind);
    if (out.OpenReportKind() != kind)
        return 0;
    try {
        // Title and heading are data and pass through RtfDataText, so a backslash or brace in them
        // is not read as an RTF command.
        out.writeLine(QStringLiteral("\\pard ") + out.styles.heading2 + QStringLiteral("\\qc\\widctlpar ") +
                      reports::RtfDataText(title) + out.styles.body + QStringLiteral("\\par "));
        for (const QString& line : heading.split(QLatin1Char('\n')))
            out.writeLine(QStringLiteral("\\pard \\par ") + reports::RtfDataText(line) + QStringLiteral("\\par "));
        return lists::WriteTableAsRtf(out, ui, table, kind, true, QString()).rows;
    } catch (...) {
        // The exception can arrive with the report open or already closed, so the state is asked
        // before closing.
        if (out.isOpen())
            out.CloseReportFile(false);
        throw;
    }
}

}  // namespace search
