#include "search/predefinedlists.h"

#include "common/dates.h"
#include "familydb/databasestate.h"
#include "lists/tablelists.h"
#include "platform/db/batchmove.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <algorithm>

namespace search {

QString ListCatalogueFolder(const QString& programDir) {
    return QDir(programDir).filePath(QStringLiteral("AF_Daten/AF_Listen")) + QLatin1Char('/');
}

namespace {

bool readText(const QString& path, QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QStringDecoder(QStringConverter::Latin1).decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return true;
}

}  // namespace

QList<ListCatalogueEntry> ReadListCatalogue(const QString& folder, QString* problem) {
    QList<ListCatalogueEntry> entries;
    QString text;
    if (!readText(QDir(folder).filePath(QStringLiteral("Listen.txt")), text)) {
        if (problem)
            *problem = QStringLiteral("Der Listen-Katalog ") + QDir(folder).filePath(QStringLiteral("Listen.txt")) +
                       QStringLiteral(" kann nicht gelesen werden!");
        return entries;
    }
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        bool ok = false;
        ListCatalogueEntry e;
        e.FN = cells.value(0).trimmed().toInt(&ok);
        if (!ok || cells.size() < 4)
            continue;
        e.Listenart = cells.value(1).trimmed();
        e.Titel = cells.value(2).trimmed();
        e.Datei = cells.value(3).trimmed();
        e.Format = cells.value(4).trimmed();
        e.Defaults = cells.value(5).trimmed();
        e.Memo = cells.value(6).trimmed().replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        entries << e;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ListCatalogueEntry& a, const ListCatalogueEntry& b) { return a.FN < b.FN; });
    return entries;
}

QList<ListParameter> ParseDefaults(const QString& defaults, const QStringList& names) {
    const QStringList parts = defaults.split(QLatin1Char(';'));
    QList<ListParameter> out;
    for (int i = 0; i < names.size() && i < 4; ++i) {
        ListParameter p;
        p.name = names[i];
        const QString entry = i < parts.size() ? parts[i] : QString();
        if (!entry.isEmpty()) {
            p.integer = entry.at(0) == QLatin1Char('I') || entry.at(0) == QLatin1Char('i');
            p.defaultValue = entry.mid(1);
        }
        out << p;
    }
    return out;
}

int ListReportKind(const ListCatalogueEntry& entry) {
    return entry.Format.trimmed().toUpper() == QStringLiteral("H") ? 19 : 20;
}

bool LoadListQuery(db::Query& query, const QString& catalogueFolder, const ListCatalogueEntry& entry,
                   const familydb::DatabaseState& state, const QString& todayText, QString* problem) {
    query.close();
    query.unprepare();
    query.clearSql();
    // The list file is one of the catalogue's own files: a name that leaves its folder is
    // refused.
    const QString name = entry.Datei;
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(u'.')) {
        if (problem)
            *problem = QStringLiteral("Ungültiger Dateiname der Liste: ") + name;
        return false;
    }
    QString text;
    if (!readText(QDir(catalogueFolder).filePath(name), text)) {
        if (problem)
            *problem = QStringLiteral("Die SQL-Datei ") + QDir(catalogueFolder).filePath(name) +
                       QStringLiteral(" kann nicht gelesen werden!");
        return false;
    }
    // The year is a number the program writes, never typed text.
    const QString year = todayText.mid(6, 4);
    static const QRegularExpression digits(QStringLiteral("^\\d{4}$"));
    text.replace(QStringLiteral("AYEAR"), digits.match(year).hasMatch() ? year : QStringLiteral("0"));
    query.setDatabaseName(state.DatabaseDir);
    query.clearTableMap();
    // The places table lives in the lookup folder, the Kekule table is the one in use; the
    // statement names them by file name and the query attaches the right files.
    if (QDir::cleanPath(state.LookupDir) != QDir::cleanPath(state.DatabaseDir))
        query.mapTable(QStringLiteral("Orte.db"), QDir(state.LookupDir).filePath(QStringLiteral("Orte.db")));
    if (!state.KekTableName.isEmpty())
        query.mapTable(QStringLiteral("Kekule.db"), QDir(state.DatabaseDir).filePath(state.KekTableName));
    query.setSql(text.trimmed());
    return true;
}

bool SetParameterValues(db::Query& query, const QList<ListParameter>& params, const QStringList& texts,
                        QString* problem) {
    for (int i = 0; i < params.size(); ++i) {
        const QString typed = texts.value(i);
        if (params[i].integer) {
            bool ok = false;
            const int n = typed.trimmed().toInt(&ok);
            if (!ok) {
                if (problem)
                    *problem = QStringLiteral("'") + typed + QStringLiteral("' ist kein gültiger ganzzahliger Wert für ") +
                               params[i].name;
                return false;
            }
            query.setParam(params[i].name, n);
        } else {
            query.setParam(params[i].name, typed);
        }
    }
    return true;
}

int JoinWarningLevel(const QString& sql, int persons) {
    if (!sql.contains(QStringLiteral("JOIN")) || persons <= 1000)
        return 0;
    return persons < 4001 ? 1 : 2;
}

QString JoinWarningText(int level) {
    if (level == 1)
        return QStringLiteral("Die Abfrage kann u.U. mehrere Minuten dauern!\r\n\r\nTrotzdem starten?");
    if (level == 2)
        return QStringLiteral("Die Abfrage kann u.U. sehr lange (Minuten/Stunden!) dauern!\r\n\r\nTrotzdem starten?");
    return QString();
}

QString ParameterLine(const QList<ListParameter>& params, const QStringList& texts) {
    QStringList parts;
    for (int i = 0; i < params.size(); ++i)
        parts << params[i].name + QStringLiteral(" = ") + texts.value(i);
    return parts.join(QStringLiteral("    "));
}

bool IsDateColumn(const QString& column) {
    return column.contains(QLatin1String("dat"), Qt::CaseInsensitive) &&
           !column.contains(QLatin1String("datei"), Qt::CaseInsensitive);
}

void ShowDatesAsRead(const QString& tablePath) {
    db::Table table;
    table.setTableName(tablePath);
    table.open();
    QList<int> columns;
    const db::TableDef def = table.definition();
    for (int i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].type == db::FieldType::Alpha && IsDateColumn(def.fields[i].name))
            columns << i;
    if (columns.isEmpty() || table.isEmpty())
        return;
    db::TransactionGuard transaction{&table};
    for (table.first(); !table.eof(); table.next()) {
        bool editing = false;
        for (int c : std::as_const(columns)) {
            const QString value = table.field(c).asString();
            const QString shown = ShownDate(value);
            if (shown == value)
                continue;
            if (!editing)
                table.edit();
            editing = true;
            table.field(c).setValue(shown);
        }
        if (editing)
            table.post();
    }
    transaction.commit();
}

bool WriteListReport(reports::ReportOutput& out, ui::Interaction& user, db::Query& query, const QString& title,
                     int kind, const QString& parameterLine, const QString& tempDir) {
    const int n = query.isActive() ? query.recordCount() : 0;
    if (n == 0) {
        // Said with its reason: the list ran, and nothing met its conditions.
        user.showMessage(2, QStringLiteral("Keine Ergebnismenge!\r\n\r\nKeine Zeile erfüllt die Bedingungen der Liste.") +
                                (parameterLine.isEmpty() ? QString() : QStringLiteral("\r\n") + parameterLine));
        return false;
    }
    if (n > 500 && !user.askYesNo(QStringLiteral("Möchten Sie wirklich ") + QString::number(n) +
                                  QStringLiteral(" Zeilen auslisten??")))
        return false;
    // The writer lays out a table; the result is copied once into one beside the run.
    const QString path = QDir(tempDir).filePath(QStringLiteral("ListenErgebnis.db"));
    const auto drop = [&path] {
        try {
            if (QFileInfo::exists(path))
                db::deleteTable(path);
        } catch (const db::DbError&) {
            // The next run replaces it.
        }
    };
    drop();
    db::batchMove(query, path, db::BatchMode::Copy);
    const auto cleanup = qScopeGuard(drop);
    query.first();
    ShowDatesAsRead(path);
    db::Table table;
    table.setDatabaseName(QFileInfo(path).absolutePath());
    table.setTableName(QFileInfo(path).fileName());
    table.setReadOnly(true);
    table.open();
    out.OpenReportFile(title, kind);
    if (out.OpenReportKind() != kind)
        return false;
    out.writeLine(QStringLiteral("\\pard ") + out.styles.heading2 + QStringLiteral("\\qc\\widctlpar ") +
                  reports::RtfDataText(title) + out.styles.body + QStringLiteral("\\par "));
    if (!parameterLine.isEmpty())
        out.writeLine(QStringLiteral("\\pard\\qc ") + reports::RtfDataText(parameterLine) + QStringLiteral("\\par \\par "));
    const lists::TableListOutcome written = lists::WriteTableAsRtf(out, user, table, kind, false, QString());
    table.close();
    out.CloseReportFile(true);
    return written.written;
}

}  // namespace search
