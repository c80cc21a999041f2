#include "lists/tablelists.h"

#include "common/charadvance.h"
#include "common/dates.h"
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/registers.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"

#include <QRegularExpression>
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

// Advance widths of the printable ASCII characters, the wider of Arial and DejaVu Sans.
constexpr const AdvanceTable& kCharWidths = kWidestSansAdvances;
// The table lists' text size (\fs14: 7 points) in twips.
constexpr int kListFontTwips = 140;
// Bold letters are up to a quarter wider than regular ones (Arial Bold "i", "l").
constexpr int kBoldPercent = 125;
// Twips a column's share of the row holds beyond its text: the cell's text stands between two
// gaps of 70 (\trgaph70), and the share is the cell less 70.
constexpr int kShareBeyondText = 70;
// Room for the office's own rounding of text widths.
constexpr int kTextSlack = 20;
// A text column gives up room for a date down to this share and no further.
constexpr int kSmallestShare = 350;

int charWidth(QChar c) {
    const ushort u = c.unicode();
    if (u == 0x00A0) return kCharWidths[0];
    if (u == 0x00DF) return 636;  // ß
    if (u == 0x2020) return 556;  // †
    // Anything the table does not size counts a full em.
    const int w = CharAdvance(c, kCharWidths);
    return w >= 0 ? w : 1000;
}

// Twips the widest line of `text` takes at the lists' text size.
int textTwips(const QString& text, bool bold) {
    int widest = 0;
    for (const QString& line : text.split(u'\n')) {
        qint64 w = 0;
        for (const QChar c : line) w += charWidth(c);
        if (bold) w = w * kBoldPercent / 100;
        widest = std::max(widest, int((w * kListFontTwips + 999) / 1000));
    }
    return widest;
}

// Markup the program put into a value (bold names of the one-line table, protected blanks)
// goes; a brace or backslash of the data itself stays.
QString withoutProgramMarkup(QString v) {
    v.replace(QLatin1String("\\~"), QLatin1String(" "));
    v.replace(QChar(0x00A0), u' ');
    if (v.contains(QLatin1String("{\\"))) {
        RemoveRtfControlWords(v);
        v.remove(u'{');
        v.remove(u'}');
    }
    return v;
}

// A value as a reader sees it: without program markup, line breaks as "\n".
QString plainValue(const QString& value) {
    QString v = withoutProgramMarkup(value);
    v.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    v.replace(u'\r', u'\n');
    return v;
}

// What a value says about its column being a date column. A date is a few words: those with
// a digit hold only digits, points, dashes and slashes ("12.03.1850", "1850-1852"), the
// others are short qualifier words ("vor", "ca.", "zw.", "u.", "(?)", "...").
struct DateShape {
    bool possible = true;  // false: the value is no date
    bool digits = false;   // a word with digits
    bool dayMonthYear = false;  // a word of digits with two points
};

DateShape dateShape(const QString& plain) {
    DateShape s;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = plain.split(blanks, Qt::SkipEmptyParts);
    if (words.size() > 4) return {false, false, false};
    for (const QString& w : words) {
        const bool hasDigit = std::any_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); });
        if (!hasDigit) {
            if (w.size() > 6) return {false, false, false};
            continue;
        }
        for (const QChar c : w)
            if (!c.isDigit() && c != u'.' && c != u'-' && c != u'/') return {false, false, false};
        s.digits = true;
        if (w.count(u'.') == 2) s.dayMonthYear = true;
    }
    return s;
}

// Integer parts of `amount` in proportion to `capacities`, none above its capacity; they add
// up to `amount`, or to all capacities together when those are less.
QList<int> spreadOver(int amount, const QList<int>& capacities) {
    QList<int> parts(capacities.size(), 0);
    qint64 total = 0;
    for (const int c : capacities) total += std::max(0, c);
    if (amount <= 0 || total == 0) return parts;
    if (total <= amount) {
        for (int i = 0; i < capacities.size(); ++i) parts[i] = std::max(0, capacities[i]);
        return parts;
    }
    int given = 0;
    for (int i = 0; i < capacities.size(); ++i) {
        parts[i] = int(qint64(std::max(0, capacities[i])) * amount / total);
        given += parts[i];
    }
    // The remainder, a twip at a time, to those with the most room left.
    while (given < amount) {
        int best = -1;
        for (int i = 0; i < capacities.size(); ++i)
            if (capacities[i] - parts[i] > 0 && (best < 0 || capacities[i] - parts[i] > capacities[best] - parts[best]))
                best = i;
        if (best < 0) break;
        ++parts[best];
        ++given;
    }
    return parts;
}

// A field's value as text: a whole number of a number field in integer digits, as Kekule
// numbers are written ("1000000", not the shortest form "1e+06"), whatever its size.
QString fieldText(db::Table& table, int index) {
    const db::Field fd = table.field(index);
    if (fd.dataType() == db::FieldType::Number && !fd.isNull()) {
        const double v = fd.asFloat();
        if (std::isfinite(v) && v == std::trunc(v)) return FloatToIntText(v);
    }
    return fd.asString();
}

// A column's value as the list shows it: a stored date in display form.
QString shownValue(db::Table& table, const Column& c) {
    const QString v = fieldText(table, c.index);
    return isDateKey(c.lower, v) ? DateKeyToDisplay(v) : v;
}

// The shares of the printed columns in twips; a cell is its share + 70 wide, the first from
// -70 on. The weights scaled to the available width give each its share; together they take
// what the scaled printed weights take (the whole page when every field is printed), to the
// twip, whatever the rounding of the single shares. A date column then gets the room its
// widest date (with its sign) needs on one line: a column counts as one of dates when every
// value in it has the shape of a date, and its name holds "dat" (as the names of the date
// fields do) or a value is a whole date with day, month and year. The room comes from the
// other columns where their share is more than their own widest value needs, then, when
// that is not enough, from them down to a small share; a list whose dates fit keeps the
// shares of its weights.
QList<int> columnShares(db::Table& table, const QList<Column>& cols, const QList<int>& weights, double factor,
                        bool signs) {
    QList<int> shares;
    QList<double> exact;
    double scaled = 0;
    for (const int w : weights) {
        exact << w * factor;
        shares << int(std::lround(w * factor));
        scaled += w * factor;
    }
    int missing = int(std::lround(scaled));
    for (const int s : shares) missing -= s;
    // The twips the rounding lost (or added) go to (or come from) the shares it moved most, one
    // each: every share stays within a twip of its weight's.
    while (missing != 0) {
        const int step = missing > 0 ? 1 : -1;
        int most = 0;
        for (int i = 1; i < shares.size(); ++i)
            if (step * (exact[i] - shares[i]) > step * (exact[most] - shares[most])) most = i;
        shares[most] += step;
        missing -= step;
    }
    if (shares.isEmpty() || table.recordCount() == 0) return shares;

    const int n = int(cols.size());
    QList<int> needed(n, 0);
    QList<DateShape> shape(n);
    for (int i = 0; i < n; ++i) needed[i] = textTwips(cols[i].name, true);
    for (table.first(); !table.eof(); table.next()) {
        for (int i = 0; i < n; ++i) {
            const QString v = shownValue(table, cols[i]);
            if (v.trimmed().isEmpty()) continue;
            const QString plain = plainValue(signs ? dateSign(cols[i].lower) + v : v);
            needed[i] = std::max(needed[i], textTwips(plain, false));
            if (!shape[i].possible) continue;
            const DateShape s = dateShape(plain);
            shape[i].possible = s.possible;
            shape[i].digits = shape[i].digits || s.digits;
            shape[i].dayMonthYear = shape[i].dayMonthYear || s.dayMonthYear;
        }
    }
    table.first();

    QList<int> want(n, 0);      // what each date column lacks
    QList<int> spare(n, 0);     // what a text column has beyond its own needs
    QList<int> yielding(n, 0);  // what it has beyond the smallest share
    int lacking = 0;
    for (int i = 0; i < n; ++i) {
        const int share = needed[i] + kShareBeyondText + kTextSlack;
        const bool date = shape[i].possible && shape[i].digits &&
                          (cols[i].lower.contains(QLatin1String("dat")) || shape[i].dayMonthYear);
        if (date) {
            want[i] = std::max(0, share - shares[i]);
            lacking += want[i];
        } else {
            spare[i] = std::max(0, shares[i] - share);
            yielding[i] = std::max(0, shares[i] - kSmallestShare);
        }
    }
    if (lacking == 0) return shares;
    int gained = 0;
    for (QList<int>* room : {&spare, &yielding}) {
        const QList<int> taken = spreadOver(lacking - gained, *room);
        for (int i = 0; i < n; ++i) {
            shares[i] -= taken[i];
            gained += taken[i];
            yielding[i] -= taken[i];
        }
        if (gained == lacking) break;
    }
    const QList<int> given = spreadOver(gained, want);
    for (int i = 0; i < n; ++i) shares[i] += given[i];
    return shares;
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
    QString v = withoutProgramMarkup(value);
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
                                 bool closeReport, const QString& title, const QStringList& rtfColumns) {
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
    const QList<int> shares = columnShares(table, cols, weights, sum > 0 ? available / sum : 0, signs);
    out.writeLine(QStringLiteral("{\\fs14 ") + reports::RtfTableRowDefinition(shares, 1.0));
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
            const QString v = shownValue(table, c);
            QString cell = rtfColumns.contains(c.name, Qt::CaseInsensitive) ? v
                           : c.lower.contains(QLatin1String("nam")) || c.lower.contains(QLatin1String("partner"))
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
            QString v = fieldText(table, c.index);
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
