#include "lists/tablelists.h"

#include "common/dates.h"
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/registers.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace lists {

namespace opt = lists::options;

namespace {

constexpr int kPortraitWidth = 9140;
constexpr int kWideWidth = 13400;
constexpr int kEmptyWeight = 8;

struct Column {
    int index;
    QString name;   // as stored
    QString lower;  // for the name rules
};

// The printed columns from field `from` (0-based) on: memo fields only with the memo option.
QList<Column> printedColumns(db::Table& t, int from, bool memo) {
    QList<Column> cols;
    for (int i = std::max(0, from); i < t.fieldCount(); ++i) {
        const db::Field fd = t.field(i);
        if (fd.dataType() == db::FieldType::Memo && !memo) continue;
        cols.append({i, fd.fieldName(), fd.fieldName().toLower()});
    }
    return cols;
}

bool isDateKey(const QString& lowerName, const QString& v) {
    return lowerName.contains(QLatin1String("dat")) && v.size() > 4 && v.at(4) == u'.' && IsDigitsDotsDashes(v);
}

// The genealogical sign before a date column's value ("*", "†", "oo" and a protected blank).
QString dateSign(const QString& lowerName) {
    if (lowerName == QLatin1String("gebdat")) return QStringLiteral("*\\~");
    if (lowerName == QLatin1String("sterdat")) return QString(QChar(0x2020)) + QStringLiteral("\\~");
    if (lowerName == QLatin1String("ehedat")) return QStringLiteral("oo\\~");
    return QString();
}

QString rtfLineBreaks(QString v) {
    v.replace(QLatin1String("\r\n"), QLatin1String("\\line "));
    v.replace(u'\n', QLatin1String("\\line "));
    v.replace(u'\r', QLatin1String("\\line "));
    return v;
}

// Asks whether to go on after `done` of `total` rows; false to stop.
bool askContinue(ui::Interaction& ui, const QString& title, int done, int total) {
    return ui.askYesNo(title + QStringLiteral(":\r\n\r\nEs wurden bereits ") + QString::number(done) +
                           QStringLiteral(" Zeilen von ") + QString::number(total) +
                           QStringLiteral(" ausgegeben.\r\n\r\nFortsetzung gewünscht?"),
                       ui::QuestionKind::Warning);
}

}  // namespace

QString TooManyFieldsMessage(int fields) {
    return QStringLiteral("Die Tabelle hat ") + QString::number(fields) + QStringLiteral(" Felder; eine TabellenListe kann höchstens ") +
           QString::number(TableListMaxFields) + QStringLiteral(" Felder ausgeben.");
}

QList<int> TableListColumnWeights(db::Table& table, int reportCode) {
    QList<int> weights;
    const bool portrait = reportCode == TableListPortrait;
    const bool empty = table.recordCount() == 0;
    for (int i = 0; i < table.fieldCount(); ++i) {
        if (empty) {
            weights << kEmptyWeight;
            continue;
        }
        const db::Field fd = table.field(i);
        const QString n = fd.fieldName().toLower();
        int a = n.contains(QLatin1String("jahr")) ? 4 : n.contains(QLatin1String("dat")) ? 12 : fd.size() - 1;
        if (n.contains(QLatin1String("ort"))) a = std::min(a, portrait ? 18 : 25);
        if (n.contains(QLatin1String("zusatz"))) a = std::min(a, 12);
        int b = n.contains(QLatin1String("memo")) ? 80 : n.contains(QLatin1String("kek")) ? 8 : a;
        b = std::min(b, portrait ? 30 : 35);
        weights << std::max(kEmptyWeight, b);
    }
    return weights;
}

QString TableColumnAlignment(const QString& fieldName, bool previousRight) {
    const QString n = fieldName.toLower();
    for (const char* part : {"dat", "pn", "lfd", "nr", "kek"})
        if (n.contains(QLatin1String(part))) return QStringLiteral("\\qr ");
    if (n == QLatin1String("ehe") || n == QLatin1String("jahre")) return QStringLiteral("\\qr ");
    return previousRight ? QStringLiteral("\\ql ") : QString();
}

QString CsvQuote(const QString& value, const QString& separator, bool guardFormula) {
    QString v = value;
    // Markup the program put into a value (bold names of the one-line table, protected
    // blanks) goes; a brace or backslash of the data itself stays.
    v.replace(QLatin1String("\\~"), QLatin1String(" "));
    v.replace(QChar(0x00A0), u' ');
    if (v.contains(QLatin1String("{\\"))) {
        RemoveRtfControlWords(v);
        v.remove(u'{');
        v.remove(u'}');
    }
    if (guardFormula && !v.isEmpty()) {
        const QChar c = v.at(0);
        if (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r') v.prepend(u'\'');
    }
    const bool quote = v.contains(u'"') || (!separator.isEmpty() && v.contains(separator)) || v.contains(u'\r') ||
                       v.contains(u'\n');
    if (!quote) return v;
    v.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + v + u'"';
}

TableListOutcome WriteTableAsRtf(reports::ReportOutput& out, ui::Interaction& ui, db::Table& table, int reportCode,
                                 bool closeReport, const QString& title) {
    TableListOutcome result;
    if (table.fieldCount() > TableListMaxFields) {
        ui.showMessage(2, TooManyFieldsMessage(table.fieldCount()));
        return result;
    }
    const reports::ReportOptions& o = out.options();
    const bool memo = o.checked(opt::mTLMemo);
    const bool signs = o.checked(opt::mTLgenZeich);
    auto status = qScopeGuard([&] {
        if (out.statusText) out.statusText(QString());
    });
    if (out.statusText) out.statusText(QStringLiteral("TabellenListe wird erstellt"));

    if (!title.isEmpty())
        out.writeLine(QStringLiteral("\\pard ") + out.styles.heading2 + QStringLiteral("\\qc\\widctlpar ") +
                      reports::RtfDataText(title) + out.styles.body + QStringLiteral("\\par "));
    else
        out.writeLine(QStringLiteral("\\pard \\par "));

    const QList<int> allWeights = TableListColumnWeights(table, reportCode);
    int sum = 0;
    for (const int w : allWeights) sum += w;
    const QList<Column> cols = printedColumns(table, 0, memo);
    QList<int> weights;
    for (const Column& c : cols) weights << allWeights.value(c.index, kEmptyWeight);
    const double available =
        (reportCode == TableListPortrait ? kPortraitWidth : kWideWidth) - 70.0 * table.fieldCount() + 70.0;
    out.writeLine(QStringLiteral("{\\fs14 ") + reports::RtfTableRowDefinition(weights, sum > 0 ? available / sum : 0));
    out.writeLine(QStringLiteral("\\pard "));

    QStringList align;
    bool previousRight = false;
    for (const Column& c : cols) {
        const QString a = TableColumnAlignment(c.name, previousRight);
        previousRight = a == QLatin1String("\\qr ");
        align << a;
    }
    QString header = QStringLiteral("\\pard \\sa120\\widctlpar \\intbl {\\b \\trhdr ");
    for (int i = 0; i < cols.size(); ++i) header += align[i] + reports::RtfDataText(cols[i].name) + QStringLiteral("\\cell ");
    out.writeLine(header + QStringLiteral("\\row }"));

    const int total = table.recordCount();
    for (table.first(); !table.eof(); table.next()) {
        QString row = QStringLiteral("\\pard \\sa60\\widctlpar \\intbl ");
        for (int i = 0; i < cols.size(); ++i) {
            const Column& c = cols[i];
            QString v = table.field(c.index).asString();
            if (isDateKey(c.lower, v)) v = DateKeyToDisplay(v);
            QString cell = c.lower.contains(QLatin1String("nam")) || c.lower.contains(QLatin1String("partner"))
                               ? InlineMarkupToRtf(v)
                               : reports::RtfDataText(v);
            if (signs && !v.isEmpty()) cell.prepend(dateSign(c.lower));
            bool whole = false;
            const int years = v.trimmed().toInt(&whole);
            if (c.lower == QLatin1String("jahre") && whole && years % 25 == 0)
                cell = QStringLiteral("{\\b ") + cell + u'}';
            row += align[i] + rtfLineBreaks(cell) + QStringLiteral("\\cell ");
        }
        out.writeLine(row + QStringLiteral("\\row "));
        ++result.rows;
        if (result.rows == TableListRtfAskAfter && total > result.rows && !askContinue(ui, title, result.rows, total))
            break;
    }
    out.writeLine(QStringLiteral("\\pard "));
    out.writeLine(QStringLiteral("}"));
    if (o.checked(opt::MusikBox)) ui.beep();
    result.written = true;
    if (closeReport) out.CloseReportFile(true);
    return result;
}

TableListOutcome WriteTableAsText(reports::ReportOutput& out, ui::Interaction& ui, db::Table& table, int firstField,
                                  const QString& title, const QString& separator) {
    TableListOutcome result;
    if (table.fieldCount() > TableListMaxFields) {
        ui.showMessage(2, TooManyFieldsMessage(table.fieldCount()));
        return result;
    }
    const reports::ReportOptions& o = out.options();
    const bool signs = o.checked(opt::mTLgenZeich);
    // The guard is on unless the user asked for raw values (an unknown option reads off).
    const bool guard = !o.checked(opt::mTLFormelRoh);
    auto status = qScopeGuard([&] {
        if (out.statusText) out.statusText(QString());
    });
    if (out.statusText) out.statusText(QStringLiteral("TabellenListe") + title + QStringLiteral(" wird erstellt"));

    const QList<Column> cols = printedColumns(table, firstField - 1, o.checked(opt::mTLMemo));
    QStringList header;
    for (const Column& c : cols) header << CsvQuote(c.name, separator, guard);
    out.writeLine(header.join(separator));
    const int total = table.recordCount();
    for (table.first(); !table.eof(); table.next()) {
        QStringList line;
        for (const Column& c : cols) {
            QString v = table.field(c.index).asString();
            if (signs && !v.isEmpty()) v = dateSign(c.lower) + v;
            if (isDateKey(c.lower, v)) v = DateKeyToDisplay(v);
            line << CsvQuote(v, separator, guard);
        }
        out.writeLine(line.join(separator));
        ++result.rows;
        if (result.rows == TableListTextAskAfter && total > result.rows && !askContinue(ui, title, result.rows, total))
            break;
    }
    out.writeLine(QString());
    if (o.checked(opt::MusikBox)) ui.beep();
    result.written = true;
    return result;
}

TableListOutcome PrintTableList(reports::ReportOutput& out, ui::Interaction& ui, db::Table& table) {
    const int rows = table.recordCount();
    if (rows > 500 &&
        !ui.askYesNo(QStringLiteral("Möchten Sie wirklich ") + QString::number(rows) + QStringLiteral(" Einträge auslisten??"),
                     ui::QuestionKind::Confirmation))
        return {};
    const QString title = table.tableName();
    out.OpenReportFile(title, TableListPortrait);
    if (out.OpenReportKind() != TableListPortrait) return {};
    table.first();
    const TableListOutcome r = WriteTableAsRtf(out, ui, table, TableListPortrait, true, title);
    // A refused table leaves the report open with its heading alone.
    if (!r.written) out.CloseReportFile(false);
    return r;
}

}  // namespace lists
