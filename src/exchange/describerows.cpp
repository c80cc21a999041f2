/*
 * Small helpers for printing described places: they read fields leniently, fill a temporary
 * place-name table and write the RTF of headings. DescriptionTable owns that temporary table from
 * its creation until its destructor closes it and deletes the file. findPlace leaves the places
 * table on the row it found, so placeRecord and memoOf can read that row straight afterwards.
 * sectionHeading keeps its state in the report's AppendixStarted flag.
 */
#include "exchange/describerows.h"

#include "exchange/placenames.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "places/orteconstants.h"
#include "places/placestring.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"

namespace exchange::describe {

namespace f = familydb::fields;
using familydb::rows::number;

namespace {
const QString kPageBreak = QStringLiteral("\r\n\\par \\page\\pard");
}  // namespace

QString field(db::Table& t, const QString& name) {
    return t.hasField(name) ? t.value(name).toString().trimmed() : QString();
}

places::PlaceRecord placeRecord(db::Table& orte) {
    namespace o = ::fields::orte;
    places::PlaceRecord r;
    r.Ort = field(orte, o::Ort);
    // Taken without the trimming and the missing-field check that field() gives the other values.
    r.Zusatz = orte.value(QString(o::Zusatz)).toString();
    r.Tz = field(orte, o::Tz);
    r.PLZ = field(orte, o::PLZ);
    r.Nat = field(orte, o::Nat);
    r.Terr = field(orte, o::Terr);
    return r;
}

QString memoOf(db::Table& t) { return t.hasField(f::Memo) ? t.value(f::Memo).toString() : QString(); }

bool insertRow(db::Table& ortNamen, const std::initializer_list<std::pair<QString, QVariant>>& values) {
    try {
        ortNamen.append();
        for (const auto& [name, value] : values)
            if (ortNamen.hasField(name))
                ortNamen.setValue(name, value);
        ortNamen.post();
        return true;
    } catch (const std::exception&) {
        // The exception can come before a row is pending, so cancel only when the table has left
        // Browse; it can then take the next row.
        if (ortNamen.state() != db::TableState::Browse)
            ortNamen.cancel();
        return false;
    }
}

// Copies the numbers out first, so a caller's loop does not depend on the cursor of the work
// table, which stands at the end afterwards.
QList<int> workPersons(db::Table* work) {
    QList<int> persons;
    if (!work || !work->isActive())
        return persons;
    for (work->first(); !work->eof(); work->next())
        persons << number(work, f::PN);
    return persons;
}

QStringList commaParts(const QString& s) {
    QStringList parts;
    for (const QString& p : s.split(u','))
        parts << p.trimmed();
    return parts;
}

void sectionHeading(reports::ReportOutput& report, const QString& title) {
    if (report.AppendixStarted)
        report.write(kPageBreak);
    report.AppendixStarted = true;
    report.writeLine(report.styles.heading2 + QStringLiteral("\\qc\\widctlpar ") + reports::RtfDataText(title) +
                     report.styles.body + QStringLiteral("\\par "));
}

void entryHeading(reports::ReportOutput& report, const QString& title) {
    report.writeLine(report.styles.heading3 + QStringLiteral("\\qc\\widctlpar ") + reports::RtfDataText(title) +
                     report.styles.body + QStringLiteral("\\keep\\widctlpar {\\par "));
}

DescriptionTable::DescriptionTable(familydb::FamilyDatabase& db) : table_(CreateOrtNamenTable(db)) {}

DescriptionTable::~DescriptionTable() {
    // The path is read while the table is still open, because the file can only be deleted after
    // closing. Exceptions stop here, since one leaving a destructor would end the program.
    const QString path = table_->filePath();
    try {
        table_->close();
        db::deleteTable(path);
    } catch (...) {
    }
}

bool findPlace(db::Table& orte, const QString& placeString) {
    namespace o = fields::orte;
    const places::ParsedPlace p = places::ParsePlaceString(placeString);
    if (p.Ort.isEmpty())
        return false;
    orte.setIndexFieldNames(o::PrimaryOrder);
    if (!orte.findKey({p.Ort, p.Zusatz}))
        return false;
    if (p.PLZ.isEmpty())
        return true;
    // Steps through the neighbours with the same name and addition, which PrimaryOrder must keep
    // together. With postcodes 11111 and 22222 stored and 22222 wanted, one next() reaches the
    // match.
    for (; !orte.eof() && field(orte, o::Ort) == p.Ort && field(orte, o::Zusatz) == p.Zusatz; orte.next())
        if (field(orte, o::PLZ) == p.PLZ)
            return true;
    // No postcode matched and the loop has moved the cursor past the group, so the place is looked
    // up again by name and addition alone. A differing postcode therefore does not make the answer
    // false.
    return orte.findKey({p.Ort, p.Zusatz});
}

}  // namespace exchange::describe
