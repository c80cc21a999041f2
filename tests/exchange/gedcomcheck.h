#pragma once
// Reads a written GEDCOM file back for the tests: the structural checks every export must
// pass (line length, CONC breaks, levels, pointers defined once and resolvable) and a
// per-person view (name, sex, the four events, parents and unions) that a round trip
// compares with the database the file came from.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

struct GedcomEvent {
    QString date, place;
};

struct GedcomPerson {
    QString name, sex;
    QMap<QString, GedcomEvent> events;  // BIRT, CHR, DEAT, BURI
    QStringList famc, fams;
};

struct GedcomFamily {
    QString husb, wife;
    QStringList children;
};

struct GedcomFileView {
    QByteArray bytes;
    QStringList lines;  // without line ends, decoded as UTF-8 (or Latin-1 for 8-bit files)
    QStringList problems;
    QMap<QString, GedcomPerson> persons;   // by xref
    QMap<QString, GedcomFamily> families;  // by xref
    QMap<QString, QString> records;        // xref -> record tag
    int count(const QString& prefix) const {
        int n = 0;
        for (const QString& l : lines)
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    bool hasLine(const QString& line) const { return lines.contains(line); }
};

// Reads the file and checks it; every fault found goes into `problems`.
inline GedcomFileView ReadGedcomFile(const QString& path, bool utf8 = true) {
    GedcomFileView v;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        v.problems << QStringLiteral("cannot open ") + path;
        return v;
    }
    v.bytes = f.readAll();
    QByteArray body = v.bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    if (body.contains("\xEF\xBB\xBF"))
        v.problems << QStringLiteral("byte-order mark inside the file");
    const QList<QByteArray> raw = body.split('\n');
    static const QRegularExpression lineRe(QStringLiteral("^(\\d{1,2}) (@[^@ ]+@ )?([A-Za-z0-9_]+)( (.*))?$"));
    static const QRegularExpression pointerRe(QStringLiteral("^@[^@#][^@]*@$"));
    int previousLevel = -1;
    QString previousValue;
    QStringList pointers;
    QString currentXref, currentTag, lastEvent;
    for (int i = 0; i < raw.size(); ++i) {
        QByteArray b = raw.at(i);
        if (b.endsWith('\r'))
            b.chop(1);
        if (b.isEmpty() && i == raw.size() - 1)
            break;
        if (b.size() > 255)
            v.problems << QStringLiteral("line %1 has %2 bytes").arg(i + 1).arg(b.size());
        const QString line = utf8 ? QString::fromUtf8(b) : QString::fromLatin1(b);
        v.lines << line;
        const auto m = lineRe.match(line);
        if (!m.hasMatch()) {
            v.problems << QStringLiteral("line %1 malformed: ").arg(i + 1) + line;
            continue;
        }
        const int level = m.captured(1).toInt();
        const QString xref = m.captured(2).trimmed();
        const QString tag = m.captured(3);
        const QString value = m.captured(5);
        if (level > previousLevel + 1)
            v.problems << QStringLiteral("line %1 jumps a level").arg(i + 1);
        if (tag == QLatin1String("CONC") &&
            (previousValue.endsWith(QLatin1Char(' ')) || value.startsWith(QLatin1Char(' '))))
            v.problems << QStringLiteral("line %1: CONC break beside a blank").arg(i + 1);
        previousLevel = level;
        previousValue = value;
        if (level == 0) {
            currentXref = xref;
            currentTag = tag;
            if (!xref.isEmpty()) {
                if (v.records.contains(xref))
                    v.problems << QStringLiteral("record defined twice: ") + xref;
                v.records.insert(xref, tag);
            }
            if (tag == QLatin1String("INDI"))
                v.persons.insert(xref, {});
            if (tag == QLatin1String("FAM"))
                v.families.insert(xref, {});
            continue;
        }
        // "@<XREF:INDI>@" in the header's schema of own tags stands for any pointer of that
        // kind; it points at nothing.
        if (pointerRe.match(value).hasMatch() && !value.startsWith(QLatin1String("@<XREF:")))
            pointers << value;
        if (currentTag == QLatin1String("INDI")) {
            GedcomPerson& p = v.persons[currentXref];
            if (level == 1) {
                lastEvent = tag;
                if (tag == QLatin1String("NAME") && p.name.isEmpty()) p.name = value;
                if (tag == QLatin1String("SEX")) p.sex = value;
                if (tag == QLatin1String("FAMC")) p.famc << value;
                if (tag == QLatin1String("FAMS")) p.fams << value;
            } else if (level == 2 && QStringList{"BIRT", "CHR", "DEAT", "BURI"}.contains(lastEvent)) {
                if (tag == QLatin1String("DATE")) p.events[lastEvent].date = value;
                if (tag == QLatin1String("PLAC")) p.events[lastEvent].place = value;
            }
        } else if (currentTag == QLatin1String("FAM") && level == 1) {
            GedcomFamily& fam = v.families[currentXref];
            if (tag == QLatin1String("HUSB")) fam.husb = value;
            if (tag == QLatin1String("WIFE")) fam.wife = value;
            if (tag == QLatin1String("CHIL")) fam.children << value;
        }
    }
    for (const QString& p : pointers)
        if (!v.records.contains(p))
            v.problems << QStringLiteral("pointer to a missing record: ") + p;
    if (v.lines.isEmpty() || v.lines.first() != QLatin1String("0 HEAD"))
        v.problems << QStringLiteral("the file does not begin with 0 HEAD");
    if (v.lines.isEmpty() || v.lines.last() != QLatin1String("0 TRLR"))
        v.problems << QStringLiteral("the file does not end with 0 TRLR");
    return v;
}

}  // namespace testsupport
