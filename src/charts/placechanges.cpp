/*
 * Gathers the dated places of a person's life as sorted "date/place" strings. LifePlaceCollector
 * takes them from the person's own record, the life phases and the birth places of the children,
 * as the options allow, and passes each through AddLifePlace, which drops incomplete and repeated
 * ones. Collecting moves the shared database position from person to person and finally returns it
 * to the one asked for. The free functions take entries apart, read the exclusion file and format
 * the list for display.
 */
#include "charts/placechanges.h"

#include "common/dates.h"
#include "familydb/children.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/globals.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <algorithm>

namespace charts {

namespace f = familydb::fields;
namespace lo = lifeplaceoptions;
using familydb::rows::number;
using familydb::rows::text;

// A date field holding only the dots of its mask counts as empty. The entry keeps date and place
// untrimmed, so two entries that differ only in blanks both stay.
void AddLifePlace(const QString& date, const QString& place, QStringList& list) {
    const QString d = date.trimmed();
    if (place.trimmed().isEmpty() || d.isEmpty() || d == QLatin1String(".  .")) return;
    const QString entry = date + u'/' + place;
    if (!list.contains(entry)) list << entry;
}

// Keeps what stands before the first dot of the date key: "1850.03.12" gives "1850". A key without
// a dot is kept whole.
QString MarriageYearKey(const QString& marriageDate) {
    const QString key = DisplayToDateKey(marriageDate);
    const qsizetype dot = key.indexOf(u'.');
    return (dot < 0 ? key : key.left(dot)).trimmed();
}

// Both parts split at the first slash, so a place may contain slashes itself: "1850/Halle/Saale"
// gives "1850" and "Halle/Saale". Without a slash the whole entry is the date and the place is
// empty.
QString LifePlaceDate(const QString& entry) { return entry.section(u'/', 0, 0); }
QString LifePlacePlace(const QString& entry) {
    const qsizetype slash = entry.indexOf(u'/');
    return slash < 0 ? QString() : entry.mid(slash + 1);
}

namespace {

// The date that counts for an event: the first date (birth, death) when there is one, else
// the second (baptism, burial).
QString countingDate(db::Table* a, const QString& first, const QString& second) {
    const QString d = text(a, first).trimmed();
    return d.isEmpty() ? text(a, second).trimmed() : d;
}

}  // namespace

LifePlaceCollector::LifePlaceCollector(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : LifePlaceCollector(db, options, ::ExclusionList) {}

LifePlaceCollector::LifePlaceCollector(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                       const QStringList& exclusionList)
    : db_(db), options_(options) {
    // Lines that are not a positive whole number are ignored.
    for (const QString& line : exclusionList) {
        bool ok = false;
        const int n = line.trimmed().toInt(&ok);
        if (ok && n > 0) excluded_.insert(n);
    }
    // A second, read-only table object on the same table as LTab, so that the filter and row
    // position set for each person leave LTab alone.
    if (db_.LTab && db_.LTab->isActive()) {
        phases_ = std::make_unique<db::Table>();
        phases_->setDatabaseName(db_.LTab->databaseName());
        phases_->setTableName(db_.LTab->tableName());
        phases_->setReadOnly(true);
        try {
            phases_->open();
        } catch (const std::exception&) {
            // If the table cannot be opened, collecting goes on without the life phases.
            phases_.reset();
        }
    }
}

LifePlaceCollector::~LifePlaceCollector() = default;

QStringList LifePlaceCollector::CollectLifePlaces(int pn) {
    QStringList list;
    if (pn <= 0 || !db_.GoToPN(pn)) return list;
    db::Table* a = db_.ATab;
    const QString sex = text(a, f::Geschl).trimmed().toLower();
    if (options_.checked(lo::mLoGeb)) AddLifePlace(countingDate(a, f::GebDat, f::TaufDat), text(a, f::GebOrt), list);
    if (options_.checked(lo::mLoSter)) AddLifePlace(countingDate(a, f::SterDat, f::BestDat), text(a, f::SterOrt), list);
    if (phases_) {
        const bool allPhases = options_.checked(lo::mLP);
        phases_->setFilter(f::PN + QStringLiteral(" = ") + QString::number(pn));
        phases_->setFiltered(true);
        for (phases_->first(); !phases_->eof(); phases_->next()) {
            const QString place = phases_->value(f::Ort).toString();
            if (place.trimmed().isEmpty()) continue;
            // Unless all phases are asked for, only those marked X count.
            if (!allPhases && phases_->value(f::V).toString().trimmed().toUpper() != QLatin1String("X")) continue;
            // The start date is preferred; the end date stands in when there is none.
            QString from = phases_->value(f::VonDatum).toString();
            if (from.trimmed().isEmpty()) from = phases_->value(f::BisDatum).toString();
            AddLifePlace(DisplayToDateKey(from), place, list);
        }
    }
    // The children's birth places: a woman's with the child's birth date; a man's only from
    // the marriage on, the first child born at the marriage place dated by the marriage year.
    const bool woman = sex == QLatin1String("f");
    const bool man = sex == QLatin1String("m");
    // The exclusion list affects only the children's birth places; the person's own places and
    // phases are already in the list.
    if (!excluded_.contains(pn) &&
        ((woman && options_.checked(lo::mLoKindf)) || (man && options_.checked(lo::mLoKindm)))) {
        db_.GoToPN(pn);
        struct Couple {
            int pnm, pnf;
            QString year, place;
        };
        // The couples are copied out first, so the walk over ETab is finished before FillChildren
        // and GoToPN move the database on. The children's numbers are copied for the same reason.
        QList<Couple> couples;
        if (familydb::CountXMarriages(db_, text(a, f::Geschl)) > 0)
            for (db_.ETab->first(); !db_.ETab->eof(); db_.ETab->next()) {
                if (text(db_.ETab, f::V).trimmed().toUpper() != QLatin1String("X")) continue;
                // Marriages of kind U are left out for a man but count for a woman.
                if (man && text(db_.ETab, f::MarriageKind).trimmed().toUpper() == QLatin1String("U")) continue;
                couples.append({number(db_.ETab, f::PNM), number(db_.ETab, f::PNF), MarriageYearKey(text(db_.ETab, f::Datum)),
                                text(db_.ETab, f::Ort)});
            }
        for (const Couple& c : couples) {
            QList<int> kids;
            if (familydb::FillChildren(db_, c.pnm, c.pnf, false, 0) > 0 && familydb::rows::usable(db_.CTab))
                for (db_.CTab->first(); !db_.CTab->eof(); db_.CTab->next()) kids << number(db_.CTab, f::PN);
            bool first = true;
            for (const int kid : kids) {
                if (!db_.GoToPN(kid)) continue;
                // `a` is the shared person table, so after GoToPN(kid) it reads the child's
                // record, no longer the parent's.
                const QString born = text(a, f::GebOrt);
                if (woman) {
                    AddLifePlace(text(a, f::GebDat), born, list);
                    continue;
                }
                QString date = countingDate(a, f::GebDat, f::TaufDat);
                // Compared as text: with the year "1850" a child of "1849.12.30" is skipped, while
                // "1850.02.01" is longer than the year and so counts. A child without a date is
                // skipped whenever the year is known.
                if (date < c.year) continue;
                // Only the first child that counts can take the marriage year. Married 1850 and
                // first child born 1852 at the same place gives 1850 as the date; if that child
                // was born elsewhere, later ones keep their own dates.
                if (first && !c.year.isEmpty() && c.place == born) date = c.year;
                first = false;
                AddLifePlace(date, born, list);
            }
        }
    }
    list.sort();
    // The loops above leave the database on a child, so the position is set back for the caller.
    db_.GoToPN(pn);
    return list;
}

// Builds a collector, and with it opens the phase table, on each call; for many persons one
// LifePlaceCollector used repeatedly saves that.
QStringList CollectLifePlaces(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int pn) {
    LifePlaceCollector collector(db, options);
    return collector.CollectLifePlaces(pn);
}

// A missing or unreadable file gives the same empty list as a file without entries.
QStringList ReadLifePlaceExclusions(const QString& databaseDir) {
    QStringList lines;
    if (databaseDir.isEmpty()) return lines;
    QFile f(QDir(databaseDir).filePath(LifePlaceExclusionFile));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

QString LifePlacesText(const QStringList& entries) {
    QString text = QStringLiteral("Lebensorte:");
    if (entries.isEmpty()) return text + QStringLiteral(" keine Angaben");
    for (QString line : entries) text += QStringLiteral("\r\n") + line.replace(u'/', QStringLiteral("   "));
    return text;
}

}  // namespace charts
