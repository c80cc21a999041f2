#include "search/quickfinder.h"

#include "familydb/fields.h"
#include "platform/db/collation.h"
#include "platform/db/table.h"

#include <QVariantList>

namespace search {

namespace f = familydb::fields;

FinderDisplayFields SetDisplayFields(const QString& indexFieldList) {
    FinderDisplayFields d;
    const QStringList fields = indexFieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const auto has = [&](const QString& name) { return fields.contains(name, Qt::CaseInsensitive); };
    d.surname = has(f::FName2) ? f::FName2 : f::FName;
    d.givenName = has(f::VName2) ? f::VName2 : f::VName;
    if (has(f::TaufDat) || has(f::TaufOrt)) {
        d.firstDate = f::TaufDat, d.firstQualifier = f::TD, d.firstPlace = f::TaufOrt;
    } else {
        d.firstDate = f::GebDat, d.firstQualifier = f::GD, d.firstPlace = f::GebOrt;
    }
    if (has(f::BestDat) || has(f::BestOrt)) {
        d.secondDate = f::BestDat, d.secondQualifier = f::BD, d.secondPlace = f::BestOrt;
    } else {
        d.secondDate = f::SterDat, d.secondQualifier = f::SD, d.secondPlace = f::SterOrt;
    }
    for (int i = 0; i < fields.size() && i < 3; ++i) {
        const QString& name = fields[i];
        if (!name.contains(QStringLiteral("Name")) && !name.contains(QStringLiteral("Ort")) &&
            !name.contains(QStringLiteral("Dat")))
            d.extra << name;
    }
    return d;
}

QString AddCandidateLine(db::Table& table, const FinderDisplayFields& d, const QString& kekule) {
    const auto text = [&](const QString& name) { return table.value(name).toString(); };
    QString line;
    for (const QString& extra : d.extra)
        line += text(extra) + QStringLiteral(" | ");
    line += text(d.surname) + QStringLiteral(", ") + text(d.givenName);
    line += QStringLiteral(" *") + text(d.firstDate).left(4) + QLatin1Char(' ') + text(d.firstQualifier);
    line += QStringLiteral(" &") + text(d.firstPlace);
    line += QStringLiteral(" +") + text(d.secondDate).left(4) + QLatin1Char(' ') + text(d.secondQualifier);
    line += QStringLiteral(" §") + text(d.secondPlace);
    line += QString(23, QLatin1Char(' ')) + QLatin1Char('{') + QString::number(table.value(f::PN).toInt()) +
            QStringLiteral("} #") + kekule;
    return line;
}

int LinePersonNumber(const QString& line) {
    const qsizetype open = line.indexOf(QLatin1Char('{'));
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('}'), open);
    if (close < 0)
        return 0;
    bool ok = false;
    const int pn = line.mid(open + 1, close - open - 1).toInt(&ok);
    return ok && pn > 0 ? pn : 0;
}

QString ShownCandidateLine(const QString& line) {
    const qsizetype open = line.indexOf(QLatin1Char('{'));
    const qsizetype hash = line.lastIndexOf(QLatin1Char('#'));
    QString head = (open < 0 ? line : line.left(open)).trimmed();
    head.replace(QStringLiteral(" &"), QStringLiteral("  "));
    head.replace(QStringLiteral(" §"), QStringLiteral("  "));
    const QString kek = hash < 0 ? QString() : line.mid(hash + 1);
    return kek.isEmpty() ? head : head + QStringLiteral("   [") + kek + QLatin1Char(']');
}

bool AsksForCompletion(const QString& text) { return text.endsWith(QStringLiteral("  ")); }

FinderResult FinderSearch(db::Table& table, const QString& text, const QString& previousCompletion,
                          const FinderOptions& options) {
    FinderResult r;
    if (AsksForCompletion(text) && !previousCompletion.isEmpty()) {
        r.newText = previousCompletion + QStringLiteral(", ");
        r.completion = previousCompletion;
        return r;
    }
    const QStringList keyFields = table.isActive() ? table.indexFields() : QStringList();
    if (keyFields.isEmpty() || table.indexFieldNames().isEmpty() || table.isEmpty())
        return r;

    // At most three typed values; what follows a third comma is ignored.
    const QStringList parts = text.split(QLatin1Char(','));
    QStringList values;
    for (int i = 0; i < parts.size() && i < 3; ++i)
        values << parts[i].trimmed();
    QVariantList key;
    for (int i = 0; i < keyFields.size(); ++i)
        key << (i < values.size() ? values[i] : QString());
    table.findNearest(key);

    // The hit's values of the typed fields; the last field of the key is never completed.
    QStringList completed;
    for (int i = 0; i < values.size() && i + 1 < keyFields.size(); ++i)
        completed << table.value(keyFields[i]).toString();
    r.completion = completed.join(QStringLiteral(", "));

    const int back = -table.moveBy(-2);
    const FinderDisplayFields display = SetDisplayFields(keyFields.join(QLatin1Char(';')));
    const int n = options.listLength > 0 ? options.listLength : FinderListLengths[0];
    const int lower = std::max(n, options.visibleRows + 1);
    const int upper = 4 * n;
    const QString& first = keyFields.first();
    QString previous;
    bool havePrevious = false;
    int visited = 0;
    int hitLine = -1;
    while (!table.eof()) {
        const QString current = db::foldGermanCase(table.value(first).toString());
        if (havePrevious && r.lines.size() >= lower && current != previous)
            break;
        if (r.lines.size() >= upper)
            break;
        if (visited++ == back)
            hitLine = int(r.lines.size());
        const int pn = table.value(f::PN).toInt();
        QString line;
        QString kek;
        if (options.lineOf) {
            line = options.lineOf(table);
            kek = line.mid(line.lastIndexOf(QLatin1Char('#')) + 1);
        } else {
            kek = options.kekuleText ? options.kekuleText(pn) : QString();
        }
        if (!options.kekuleOnly || !kek.isEmpty()) {
            r.lines << (options.lineOf ? line : AddCandidateLine(table, display, kek));
            r.pns << pn;
        }
        previous = current;
        havePrevious = true;
        table.next();
    }
    // The line of the hit (a person may have several lines in the name list); when the hit
    // itself was left out, the line after it, else the last.
    if (!r.lines.isEmpty())
        r.selected = std::min(hitLine < 0 ? back : hitLine, int(r.lines.size()) - 1);
    return r;
}

}  // namespace search
