/*
 * Fills a scratch table with surname rows, tells whether it is still fresh, searches it and
 * deletes it. BuildNameList walks the persons twice: the first pass gathers the surnames by person
 * number, the second writes the rows, because a husband may stand further down the table than his
 * wife. The file name carries the surname rule, so lists for different rules lie side by side, and
 * the freshness check and the removal both depend on that name form. NameListSearch works on a
 * table the caller has already opened.
 */
#include "search/namelist.h"

#include "common/dates.h"
#include "common/namekeys.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "platform/db/table.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace search {

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;

const QString kPrefix = QStringLiteral("$NomList");
const QString Nomen = QStringLiteral("Nomen");
const QString Keku = QStringLiteral("Keku");
const QString EheName = QStringLiteral("EheName");
const QString Lfd = QStringLiteral("lfd");

bool emptyDate(const QString& d) { return IsEmptyDateText(d); }

// The first four characters are the year: "1850.03.12" with "n" gives "1850 n", and with an empty
// qualifier the trim leaves "1850".
QString yearText(const QString& date, const QString& qualifier) {
    return (date.left(4) + QLatin1Char(' ') + qualifier).trimmed();
}

// Birth (or baptism) and death (or burial) year with their qualifiers; a second date that
// lies after the first turns the qualifier into "n" (birth) or "v" (death, its year then).
void lifeYears(db::Table& p, bool secondDates, QString& birth, QString& death) {
    // Dates are compared as text, which works because the year comes first. The two halves differ:
    // a later second birth date changes only the qualifier, while a later second death date also
    // replaces the year. Births of 1850 and 1852 give "1850 n", deaths of 1900 and 1903 give "1903
    // v". The baptism and burial fallbacks ignore second dates.
    QString geb = p.value(f::GebDat).toString();
    QString gq = p.value(f::GD).toString();
    if (emptyDate(geb)) {
        geb = p.value(f::TaufDat).toString();
        gq = p.value(f::TD).toString();
    } else if (secondDates) {
        const QString geb2 = p.value(f::GebDat2).toString();
        if (!emptyDate(geb2) && geb2 > geb)
            gq = QStringLiteral("n");
    }
    birth = emptyDate(geb) ? QString() : yearText(geb, gq);
    QString ster = p.value(f::SterDat).toString();
    QString sq = p.value(f::SD).toString();
    if (emptyDate(ster)) {
        ster = p.value(f::BestDat).toString();
        sq = p.value(f::BD).toString();
    } else if (secondDates) {
        const QString ster2 = p.value(f::SterDat2).toString();
        if (!emptyDate(ster2) && ster2 > ster) {
            ster = ster2;
            sq = QStringLiteral("v");
        }
    }
    death = emptyDate(ster) ? QString() : yearText(ster, sq);
}

}  // namespace

SurnameRule SurnameByRule(int rule, NameSeparatorFinder findSeparator) {
    // Rule and finder are captured by value, so the returned function can outlive this call. It
    // reads the row the table stands on when it is called.
    return [rule, findSeparator](db::Table& p) -> QString {
        const QString fname = p.value(f::FName).toString();
        switch (rule) {
        case 1: {
            QString n = p.value(f::FName2).toString().trimmed();
            const qsizetype comma = n.indexOf(QLatin1Char(','));
            if (comma >= 0)
                n = n.left(comma);
            n = StripNameParticle(RemoveMarkerChars(n).trimmed()).trimmed();
            return n.isEmpty() ? fname : n;
        }
        case 2:
        case 3: {
            QString separator;
            // The position counts from 1 and the separator includes its blanks. For "Meyer alias
            // Schulz" with " alias " at 6, rule 2 takes mid(5 + 7), "Schulz", and rule 3 takes
            // left(5), "Meyer".
            const int at = findSeparator ? findSeparator(fname, separator) : 0;
            if (at <= 0)
                return fname;
            return rule == 2 ? fname.mid(at - 1 + separator.size()) : fname.left(at - 1);
        }
        default: return fname;
        }
    };
}

QString NameListTableName(int surnameRule) { return kPrefix + QString::number(surnameRule) + t::TableSuffix; }

// Every value other than 1 means name, given name, birth. The build defines its two indexes from
// this same function, so a search order and its index cannot drift apart.
QString NameListIndexFields(int sortKind) {
    return sortKind == 1 ? QStringLiteral("Nomen;GebDat;VName") : QStringLiteral("Nomen;VName;GebDat");
}

QString BuildNameList(familydb::FamilyDatabase& database, const NameListBuild& build) {
    const QString dir = database.state().DatabaseDir;
    const bool secondDates = database.HasSecondDates();
    db::Table persons;
    persons.setDatabaseName(dir);
    persons.setTableName(t::Ahnen);
    persons.open();
    // The rule number in the build only picks the file name; the surnames come from this function.
    // The caller has to pass a function that matches the number.
    const auto surnameOf = [&](db::Table& p) {
        return build.surname ? build.surname(p) : p.value(f::FName).toString();
    };

    // Every person's surname by the rule, and each woman's husbands in the order of her
    // marriages (married, not annulled, husband known).
    QHash<int, QString> surnames;
    surnames.reserve(persons.recordCount());
    for (persons.first(); !persons.eof(); persons.next())
        surnames.insert(persons.value(f::PN).toInt(), surnameOf(persons));
    QHash<int, QList<std::pair<int, int>>> husbands;  // woman -> (her ordinal, husband)
    {
        db::Table unions;
        unions.setDatabaseName(dir);
        unions.setTableName(t::Ehen);
        // Without a marriage table the map stays empty and each person gets just the one row.
        if (unions.exists()) {
            unions.open();
            // A filter applies only where the table has its field. Both comparisons ignore case; a
            // blank "V" drops the marriage, a blank "A" keeps it.
            const bool hasMark = unions.hasField(QStringLiteral("V"));
            const bool hasKind = unions.hasField(QStringLiteral("A"));
            for (unions.first(); !unions.eof(); unions.next()) {
                const int man = unions.value(f::PNM).toInt();
                if (man <= 0)
                    continue;
                if (hasMark && unions.value(QStringLiteral("V")).toString().toUpper() != QStringLiteral("X"))
                    continue;
                if (hasKind && unions.value(QStringLiteral("A")).toString().toUpper() == QStringLiteral("U"))
                    continue;
                husbands[unions.value(f::PNF).toInt()].append({unions.value(f::ENrF).toInt(), man});
            }
        }
    }

    db::Table names;
    names.setDatabaseName(dir);
    names.setTableName(NameListTableName(build.surnameRule));
    db::TableDef def;
    def.add(Lfd, db::FieldType::AutoInc, 0, true)
        .add(Nomen, db::FieldType::Alpha, 60)
        .add(f::VName, db::FieldType::Alpha, 60)
        .add(f::GebDat, db::FieldType::Alpha, 10)
        .add(f::GebOrt, db::FieldType::Alpha, 40)
        .add(f::SterDat, db::FieldType::Alpha, 10)
        .add(f::SterOrt, db::FieldType::Alpha, 40)
        .add(f::PN, db::FieldType::Integer, 0, true)
        .add(Keku, db::FieldType::Alpha, 20)
        .add(EheName, db::FieldType::Logical);
    def.addIndex(QStringLiteral("PrimaryIndex"), Lfd, db::ixPrimary | db::ixUnique)
        .addIndex(QStringLiteral("InxNomVNam"), NameListIndexFields(0), db::ixCaseInsensitive)
        .addIndex(QStringLiteral("InxNomGebdat"), NameListIndexFields(1), db::ixCaseInsensitive);
    names.setDefinitionForCreate(def);
    names.createTable();
    names.open();

    // All rows go into one transaction, committed after the last person.
    db::TransactionGuard write({&names});
    for (persons.first(); !persons.eof(); persons.next()) {
        const int pn = persons.value(f::PN).toInt();
        const QString kek = build.kekuleText ? build.kekuleText(pn) : QString();
        QString birth, death;
        lifeYears(persons, secondDates, birth, death);
        // Writes one row for the current person. The rows of a woman differ only in the surname
        // and the flag derived from its "^"; the two date columns hold year texts such as "1850
        // n", not full dates.
        const auto addRow = [&](const QString& nomen) {
            names.append();
            names.setValue(Nomen, nomen);
            names.setValue(f::VName, persons.value(f::VName));
            names.setValue(f::GebDat, birth);
            names.setValue(f::GebOrt, persons.value(f::GebOrt));
            names.setValue(f::SterDat, death);
            names.setValue(f::SterOrt, persons.value(f::SterOrt));
            names.setValue(f::PN, pn);
            names.setValue(Keku, kek);
            names.setValue(EheName, nomen.contains(QLatin1Char('^')));
            names.post();
        };
        addRow(surnames.value(pn));
        if (persons.value(f::Geschl).toString() == QStringLiteral("f")) {
            QList<std::pair<int, int>> hers = husbands.value(pn);
            // The marriages were collected in table order, so they are sorted by her ordinal here;
            // equal ordinals keep their table order. A husband without a person record gets no
            // row. A woman born Meyer who married Schulz is listed as "Meyer" and "Schulz^".
            std::stable_sort(hers.begin(), hers.end(), [](auto a, auto b) { return a.first < b.first; });
            for (const auto& [ordinal, man] : hers)
                if (surnames.contains(man))
                    addRow(surnames.value(man) + QLatin1Char('^'));
        }
        if (build.step)
            build.step();
    }
    write.commit();
    return names.filePath();
}

bool NameListIsCurrent(const QString& databaseDir, int surnameRule) {
    const QDir dir(databaseDir);
    const QFileInfo list(dir.filePath(NameListTableName(surnameRule)));
    if (!list.exists())
        return false;
    // In write-ahead mode a change can sit in the "-wal" file while the main file keeps its old
    // time, so both are compared. Equal times count as current.
    for (const QString& name : {t::Ahnen, t::Ehen})
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            const QFileInfo source(dir.filePath(name + suffix));
            if (source.exists() && source.lastModified() > list.lastModified())
                return false;
        }
    return true;
}

QString NameListLine(db::Table& n) {
    const auto text = [&](const QString& name) { return n.value(name).toString(); };
    // Six characters of the year text keep the year, the blank and the first character of the
    // qualifier. The person number follows in braces after 23 blanks.
    return text(Nomen) + QStringLiteral(", ") + text(f::VName) + QStringLiteral(" *") + text(f::GebDat).left(6) +
           QStringLiteral(" &") + text(f::GebOrt) + QStringLiteral(" +") + text(f::SterDat).left(6) +
           QStringLiteral(" §") + text(f::SterOrt) + QString(23, QLatin1Char(' ')) + QLatin1Char('{') +
           QString::number(n.value(f::PN).toInt()) + QStringLiteral("} #") + text(Keku);
}

FinderResult NameListSearch(db::Table& names, const QString& text, const QString& previousCompletion,
                            const FinderOptions& options) {
    // Works on a copy of the options; a line function set by the caller is replaced, so matching
    // sees the name list's own layout.
    FinderOptions o = options;
    o.lineOf = [](db::Table& n) { return NameListLine(n); };
    return FinderSearch(names, text, previousCompletion, o);
}

void RemoveNameLists(const QString& databaseDir) {
    const QDir dir(databaseDir);
    const QStringList found =
        dir.entryList({kPrefix + QStringLiteral("*") + t::TableSuffix}, QDir::Files);
    for (const QString& name : found) {
        // The wildcard also matches names with other text in the middle, so only digits between
        // prefix and suffix qualify: "$NomList2.db" goes, "$NomListAlt.db" and "$NomList.db" stay.
        const QString base = name.mid(kPrefix.size(), name.size() - kPrefix.size() - t::TableSuffix.size());
        bool digits = !base.isEmpty();
        for (QChar c : base)
            digits = digits && c.isDigit();
        if (!digits)
            continue;
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(dir.filePath(name + suffix));
    }
}

}  // namespace search
