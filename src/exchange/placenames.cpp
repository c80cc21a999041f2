/*
 * Gathers the places where persons lived into a temporary place-name table and turns that table
 * into report appendices, place descriptions and web map scripts. Collecting moves the family
 * database from person to person, so the collectors note the shown person and marriage first and
 * return to them at the end. Each place text is looked up in the places table, and a hit adds a
 * row or raises the count of an existing one. The place-name table is a file in the database
 * folder that belongs to one run: it is created, filled, read and then deleted. The life paths of
 * the migration map bypass it and come straight from the dated places of each person.
 */
#include "exchange/placenames.h"
#include "exchange/describerows.h"
#include "exchange/reportwebmap.h"

#include "exchange/nameperiods.h"

#include "common/memomarkup.h"
#include "commonwin/externalfiles.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "settings/programcontext.h"
#include "familydb/personcircle.h"
#include "familydb/personpage.h"
#include "common/coordinates.h"
#include "common/dates.h"
#include "lists/kekulewalk.h"
#include "lists/legend.h"
#include "lists/listoptions.h"
#include "lists/mapsappendix.h"
#include "lists/worktables.h"
#include "lookup/windowservices.h"
#include "places/lifeplaces.h"
#include "places/migrationmap.h"
#include "platform/interaction/interaction.h"
#include "places/orteconstants.h"
#include "places/webmapfiles.h"
#include "places/webmapscript.h"
#include "places/placestring.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phrasecontext.h"
#include "settings/internetaddresses.h"
#include "settings/optionids.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace exchange {

namespace f = familydb::fields;
namespace o = fields::orte;
using familydb::rows::number;
using familydb::rows::text;
using familydb::rows::usable;

namespace {

// A column the table lacks reads as empty text, so tables with different sets of columns can be
// read alike.
QString field(db::Table& t, const QString& name) {
    return t.hasField(name) ? t.value(name).toString().trimmed() : QString();
}

// The year of a stored date ("yyyy.mm.dd" or a bare year) or of a display date
// ("dd.mm.yyyy"); 0 when there is none (also for years before Christ).
int storedYear(const QString& stored) {
    bool ok = false;
    // The part before the first dot is the year: "1850.03.12" and "1850" both give 1850. Text that
    // is not a plain number, such as "um 1850", gives 0.
    const int y = stored.trimmed().section(u'.', 0, 0).trimmed().toInt(&ok);
    return ok && y > 0 ? y : 0;
}
// Takes the part after the last dot, so "12.03.1850" gives 1850, where storedYear would give 12.
// The two must not be exchanged; only a bare year reads the same in both.
int displayYear(const QString& display) {
    bool ok = false;
    const int y = display.trimmed().section(u'.', -1).trimmed().toInt(&ok);
    return ok && y > 0 ? y : 0;
}

// Widens the row's period (Von, Bis) to take in the years given (0: none).
void widenPeriod(db::Table& ortNamen, int from, int to) {
    // The row must already be in edit or append state. Von and Bis are read anew for each year, so
    // the second year sees what the first one set. A row 1850 to 1860 given 1845 and 1870 becomes
    // 1845 to 1870; a row without years given 1850 and 0 becomes 1850 to 1850.
    for (const int y : {from, to}) {
        if (y <= 0)
            continue;
        const int von = number(&ortNamen, f::Von);
        const int bis = number(&ortNamen, f::Bis);
        if (von <= 0 || y < von)
            ortNamen.setValue(f::Von, y);
        if (bis <= 0 || y > bis)
            ortNamen.setValue(f::Bis, y);
    }
}

// findPlace leaves the places table on the row found, and placeRecord then reads that row, so the
// two calls belong together in this order. A place text that is blank or not found adds nothing.
void addPlace(db::Table& orte, db::Table& ortNamen, const QString& placeString, const QString& name, int from,
              int to) {
    if (placeString.trimmed().isEmpty() || !describe::findPlace(orte, placeString))
        return;
    const places::PlaceRecord r = describe::placeRecord(orte);
    const QString shown = places::FormatPlaceName(r);
    // These are the three columns of the primary index, so the table must be in primary order
    // here. The key uses the formatted name from the places table, so different spellings that
    // lead to the same place row share one entry.
    if (ortNamen.findKey({name, shown, r.PLZ})) {
        ortNamen.edit();
        ortNamen.setValue(f::Num, number(&ortNamen, f::Num) + 1);
        widenPeriod(ortNamen, from, to);
        ortNamen.post();
        return;
    }
    try {
        ortNamen.append();
        ortNamen.setValue(f::Name, name);
        ortNamen.setValue(f::Ort, shown);
        ortNamen.setValue(f::PLZ, r.PLZ);
        ortNamen.setValue(f::Nat, r.Nat);
        ortNamen.setValue(f::Terr, r.Terr);
        // The id and the coordinates are copied only where the places table has these columns;
        // otherwise they stay unset in the new row.
        for (const QString& id : {QString(o::FokoId), QString(o::gLaenge), QString(o::gBreite)})
            if (orte.hasField(id))
                ortNamen.setValue(id, field(orte, id));
        ortNamen.setValue(f::Num, 1);
        widenPeriod(ortNamen, from, to);
        ortNamen.post();
    } catch (const std::exception&) {
        // A row the table refuses is dropped and the append state ended, so the next place can
        // still be added.
        ortNamen.cancel();
    }
}

// Whether a memo holds a description: some letter left once the confidential passages
// that are not printed are gone (digits and punctuation alone describe nothing).
bool hasDescription(const QString& memo, bool withConfidential) {
    // The memo is reduced to plain text first, because the letters of RTF control words would
    // otherwise count as a description. A memo such as "1850-1900" gives false.
    const QString plain = reports::RtfFragmentToPlain(MemoToRtf(memo, withConfidential, false), true);
    for (QChar c : plain)
        if (c.isLetter())
            return true;
    return false;
}

}  // namespace

// Returns the new table open, in the database folder and owned by the caller, who also has to
// remove the file, as DropOrtNamenTable does. Since the file name is fixed, two such tables cannot
// be in use side by side in one database.
std::unique_ptr<db::Table> CreateOrtNamenTable(familydb::FamilyDatabase& db) {
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(db.state().DatabaseDir);
    t->setTableName(familydb::tables::OrtNamen);
    db::TableDef def;
    def.add(f::Name, db::FieldType::Alpha, 40, true)
        .add(f::Ort, db::FieldType::Alpha, 60, true)
        .add(f::PLZ, db::FieldType::Alpha, 6)
        .add(QString(o::FokoId), db::FieldType::Alpha, 16)
        .add(QString(o::gLaenge), db::FieldType::Alpha, 10)
        .add(QString(o::gBreite), db::FieldType::Alpha, 10)
        .add(f::Terr, db::FieldType::Alpha, 15)
        .add(f::Nat, db::FieldType::Alpha, 3)
        .add(f::Rel, db::FieldType::Alpha, 2)
        .add(f::Art, db::FieldType::Alpha, 2)
        .add(f::Von, db::FieldType::Integer)
        .add(f::Bis, db::FieldType::Integer)
        .add(f::Num, db::FieldType::Integer)
        .add(f::FileNr, db::FieldType::Integer);
    // One row per name, place and postcode. addPlace relies on this key to find the row it has to
    // count up.
    def.addIndex(QStringLiteral("PrimaryIndex"), f::Name + u';' + f::Ort + u';' + f::PLZ, db::ixPrimary | db::ixUnique);
    // Brings the rows of one place together across names; WritePlaceDescriptions walks the table
    // in this order.
    def.addIndex(QStringLiteral("InxOrt"), f::Ort + u';' + f::PLZ + u';' + f::Name);
    def.addIndex(QStringLiteral("Inx2Ort"), f::Ort + u';' + f::Name);
    t->setDefinitionForCreate(def);
    // The listener is told before createTable, so it learns that the file is being replaced while
    // the new one has not been made yet.
    db.listener().tableFileReplaced(t->filePath());
    t->createTable();
    t->open();
    return t;
}

std::unique_ptr<db::Table> OpenPlacesForReading(familydb::FamilyDatabase& db) {
    return OpenTableForReading(db.state().LookupDir, familydb::tables::Orte);
}

// A missing file and a table that fails to open both give null, so callers test the pointer and
// need no exception handling. The file name is matched without regard to case.
std::unique_ptr<db::Table> OpenTableForReading(const QString& folder, const QString& name) {
    const QString path = db::findFileNoCase(folder, name);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto t = std::make_unique<db::Table>();
    t->setTableName(path);
    t->setReadOnly(true);
    try {
        t->open();
    } catch (const std::exception&) {
        return nullptr;
    }
    return t;
}

// Works in two steps: first all place texts and years are read from the person, marriage and life
// phase tables, then each is looked up and stored. The result counts the non-blank place texts
// looked up, not the rows written, so places the places table lacks are included.
int CollectPersonPlaces(familydb::FamilyDatabase& db, db::Table& orte, db::Table& ortNamen, int pn,
                        const PersonPlaceChoice& choice, const QString& name) {
    if (!usable(db.ATab))
        return 0;
    familydb::FrozenDisplaysGuard frozen(db);
    // Noted before GoToPN moves the tables; 0 means nothing was shown, and then nothing is
    // restored.
    const int shownPn = usable(db.ATab) && !db.ATab->isEmpty() ? number(db.ATab, f::PN) : 0;
    const int shownEn = usable(db.ETab) && !db.ETab->isEmpty() ? number(db.ETab, f::EN) : 0;
    // Each place with the years it was met in (from, to; 0 when undated).
    struct Met {
        QString place;
        int from = 0;
        int to = 0;
    };
    QList<Met> strings;
    if (db.GoToPN(pn)) {
        const std::pair<QString, QString> events[] = {
            {f::GebOrt, f::GebDat}, {f::TaufOrt, f::TaufDat}, {f::SterOrt, f::SterDat}, {f::BestOrt, f::BestDat}};
        // The person's own dates are stored with the year first, unlike the marriage and life
        // phase dates below, which are read as display dates. Each event gives one year, so the
        // second is 0.
        for (const auto& [place, date] : events)
            strings << Met{text(db.ATab, place), storedYear(text(db.ATab, date)), 0};
        if (usable(db.ETab)) {
            // Must come before the loop, which takes the marriage rows from first to last without
            // checking whose they are.
            familydb::DisplayEhen(db, pn);
            for (db.ETab->first(); !db.ETab->eof(); db.ETab->next())
                if (choice.allUnions || text(db.ETab, f::V).trimmed().toUpper() == QLatin1String("X"))
                    strings << Met{text(db.ETab, f::Ort),
                                   db.ETab->hasField(f::Datum) ? displayYear(text(db.ETab, f::Datum)) : 0, 0};
        }
        if (usable(db.LTab)) {
            // A range applies to the index in use, so the old range is cancelled and the primary
            // order set before the person's number can limit the rows.
            db.LTab->cancelRange();
            db.LTab->setIndexName(QString());
            db.LTab->setRange({pn}, {pn});
            for (db.LTab->first(); !db.LTab->eof(); db.LTab->next()) {
                if (!choice.allPhases && text(db.LTab, f::Vorzug).trimmed().toUpper() != QLatin1String("X"))
                    continue;
                QString place = text(db.LTab, f::Ort);
                const QString addition = db.LTab->hasField(f::Zusatz) ? text(db.LTab, f::Zusatz).trimmed() : QString();
                // "Berg" with the addition "Kr. Nord" becomes "Berg/Kr. Nord". An addition without
                // a place is ignored, since it could not be looked up by itself.
                if (!addition.isEmpty() && !place.trimmed().isEmpty())
                    place = place.trimmed() + u'/' + addition;
                strings << Met{place, db.LTab->hasField(f::VonDatum) ? displayYear(text(db.LTab, f::VonDatum)) : 0,
                               db.LTab->hasField(f::BisDatum) ? displayYear(text(db.LTab, f::BisDatum)) : 0};
            }
            // Life phases are left as the person page leaves them: no range, primary order.
            db.LTab->cancelRange();
        }
    }
    int looked = 0;
    for (const Met& m : strings) {
        if (m.place.trimmed().isEmpty())
            continue;
        ++looked;
        addPlace(orte, ortNamen, m.place, name, m.from, m.to);
    }
    // Back on the shown person with its marriages, on the marriage shown before.
    if (shownPn > 0 && db.GoToPN(shownPn))
        familydb::RestEN(db, shownPn, shownEn);
    return looked;
}

int DeleteShortPeriods(db::Table& ortNamen, int minYears) {
    // A minimum of 0 or less switches the thinning off, so rows without years survive then.
    if (minYears <= 0 || !ortNamen.isActive())
        return 0;
    int deleted = 0;
    ortNamen.setIndexName(QString());
    // The loop has no step of its own: deleting already moves on to the next row, and a further
    // next() would skip one.
    for (ortNamen.first(); !ortNamen.eof();) {
        const int von = number(&ortNamen, f::Von);
        const int bis = number(&ortNamen, f::Bis);
        // A row lacking either end goes as well, since its length is unknown. With a minimum of
        // 10, 1850 to 1859 is deleted (9 years) and 1850 to 1860 stays.
        if (von <= 0 || bis <= 0 || bis - von < minYears) {
            ortNamen.deleteRecord();  // stands on the next row afterwards
            ++deleted;
        } else {
            ortNamen.next();
        }
    }
    return deleted;
}

// Writes one entry for each place that has a printable description and returns their number. The
// heading waits for the first such place, so a list without descriptions leaves no empty appendix.
int WritePlaceDescriptions(reports::ReportOutput& report, db::Table& orte, db::Table& ortNamen) {
    namespace opt = reports::options;
    if (!report.isOpen())
        return 0;
    const bool confidential = report.options().checked(opt::mSecret);
    const bool pictures = report.options().checked(opt::mBild);
    const reports::ReportStyles& s = report.styles;
    ortNamen.setIndexName(QStringLiteral("InxOrt"));
    QSet<QString> written;
    int count = 0;
    for (ortNamen.first(); !ortNamen.eof(); ortNamen.next()) {
        QString place = text(&ortNamen, f::Ort), zusatz, tz, suffix;
        // Splits the display form in place: afterwards place holds the bare name and zusatz the
        // addition, the two values the key search needs.
        places::SplitPlaceName(place, zusatz, tz, suffix);
        orte.setIndexFieldNames(o::PrimaryOrder);
        if (!orte.findKey({place, zusatz}))
            continue;
        const places::PlaceRecord r = describe::placeRecord(orte);
        const QString shown = places::FormatPlaceName(r);
        const QString key = shown + u' ' + text(&ortNamen, f::PLZ);
        if (written.contains(key))
            continue;
        // Marked before the memo is examined, so a place without a description is not converted
        // again for the next surname met there.
        written.insert(key);
        const QString memo = orte.hasField(f::Memo) ? orte.value(f::Memo).toString() : QString();
        if (!hasDescription(memo, confidential))
            continue;
        if (count == 0) {
            // The page break is written only when something stands in the appendix already; the
            // first part has to start without one.
            if (report.AppendixStarted)
                report.write(QStringLiteral("\r\n\\par \\page\\pard"));
            report.AppendixStarted = true;
            report.writeLine(s.heading2 + QStringLiteral("\\qc\\widctlpar Ortsbeschreibungen") + s.body +
                             QStringLiteral("\\par "));
        }
        ++count;
        // The brace opened here is closed by the last writeLine of the loop, so both lines have to
        // be written for each place.
        report.writeLine(s.heading3 + QStringLiteral("\\qc\\widctlpar ") + reports::RtfDataText(shown) + s.body +
                         QStringLiteral("\\keep\\widctlpar {\\par "));
        QString postcode = r.PLZ;
        // Nat "D" and postcode "12345" give "D-12345"; with the territory "BY" the line reads
        // "D-12345, BY." and each missing part is left out with its separator.
        if (!postcode.isEmpty() && !r.Nat.isEmpty())
            postcode = r.Nat + u'-' + postcode;
        QStringList lead;
        if (!postcode.isEmpty())
            lead << postcode;
        if (!r.Terr.isEmpty())
            lead << r.Terr;
        QString body = lead.isEmpty() ? QString() : reports::RtfDataText(lead.join(QStringLiteral(", ")) + u'.');
        body += QStringLiteral("\\line ") + MemoToRtf(memo.trimmed(), confidential, pictures);
        // Also changes the line breaks that came with the memo, so the whole description consists
        // of paragraphs.
        body.replace(QStringLiteral("\\line "), QStringLiteral("\\par "));
        report.writeLine(body + QStringLiteral("}\\pard \\par \\par "));
    }
    return count;
}

// Returns the number of listed persons found in the database, including those without any place.
// With byName the rows are kept apart by normalized surname; otherwise all persons share AnyName,
// which leaves one row per place and postcode.
int CollectListPlaces(familydb::FamilyDatabase& db, db::Table& orte, db::Table& ortNamen, db::Table& work,
                      const PersonPlaceChoice& choice, bool byName) {
    if (!work.isActive() || !usable(db.ATab))
        return 0;
    familydb::FrozenDisplaysGuard frozen(db);
    const int shownPn = usable(db.ATab) && !db.ATab->isEmpty() ? number(db.ATab, f::PN) : 0;
    const int shownEn = usable(db.ETab) && !db.ETab->isEmpty() ? number(db.ETab, f::EN) : 0;
    QList<int> persons;
    // The person numbers are copied first, so the walk over the persons does not depend on the
    // position of the work table.
    for (work.first(); !work.eof(); work.next())
        persons << number(&work, f::PN);
    int walked = 0;
    for (int pn : persons) {
        if (!db.GoToPN(pn))
            continue;
        ++walked;
        const QString name = byName ? reports::NormalizeSurname(text(db.ATab, f::FName)) : AnyName;
        CollectPersonPlaces(db, orte, ortNamen, pn, choice, name);
    }
    // CollectPersonPlaces returns only to the person it started from, which here is the listed
    // person itself. Going back to the person shown before the whole walk has to happen at this
    // level.
    if (shownPn > 0 && db.GoToPN(shownPn))
        familydb::RestEN(db, shownPn, shownEn);
    return walked;
}

namespace {

// The place-name table of one appendix: made, filled from the list and deleted again.
class ListPlaces {
public:
    // Without a places table or a usable work table nothing is created and table() stays null,
    // which callers must test. Union and life phase choices come from the report's options.
    ListPlaces(familydb::FamilyDatabase& db, reports::ReportOutput& report, reports::ListAppendices& lists, bool byName)
        : orte_(OpenPlacesForReading(db)) {
        db::Table* work = lists.work().workTable();
        if (!orte_ || !usable(work))
            return;
        namespace opt = reports::options;
        PersonPlaceChoice choice;
        choice.allUnions = report.options().checked(opt::mPart);
        choice.allPhases = report.options().checked(opt::mLP);
        table_ = CreateOrtNamenTable(db);
        CollectListPlaces(db, *orte_, *table_, *work, choice, byName);
    }
    // The table file lasts as long as this object, so whatever reads it has to finish before the
    // object goes out of scope.
    ~ListPlaces() { DropOrtNamenTable(table_); }
    ListPlaces(const ListPlaces&) = delete;
    ListPlaces& operator=(const ListPlaces&) = delete;
    db::Table* table() { return table_.get(); }
    db::Table* orte() { return orte_.get(); }

private:
    std::unique_ptr<db::Table> orte_;
    std::unique_ptr<db::Table> table_;
};

}  // namespace

namespace {
// The name of the regional places reload table of the places reload window.
const QString ReloadTableOption = settings::options::TFFOrt::N1Name;
}  // namespace

// As in ListPlaces, table() stays null when the places table or the work table is missing.
NamePlaceRun::NamePlaceRun(familydb::FamilyDatabase& db, reports::ReportOutput& report, reports::ListAppendices& lists)
    : orte_(OpenPlacesForReading(db)) {
    db::Table* work = lists.work().workTable();
    if (!orte_ || !usable(work))
        return;
    table_ = CreateOrtNamenTable(db);
    try {
        fill(db, report, *work);
    } catch (...) {
        // Nothing half-made stays behind: the table goes with the error.
        drop();
        throw;
    }
}

// The order of the steps matters. Short periods are removed before the place additions, so the
// length is measured before merged rows widen each other's periods, and ids are looked up last,
// for the rows that remain under their final place names.
void NamePlaceRun::fill(familydb::FamilyDatabase& db, reports::ReportOutput& report, db::Table& work) {
    namespace opt = reports::options;
    const familydb::OptionSource& exch = db.options();
    // An option the database's source does not hold reads as the catalogue's default.
    const auto exchangeFlag = [&exch](const QString& id) {
        return (exch.text(id).isEmpty() ? settings::CatalogueDefaults() : exch).checked(id);
    };
    const NamePlaceRule rule =
        report.options().number(opt::ONBox) == 0 ? NamePlaceRule::FokoRule : NamePlaceRule::AllAtPlace;
    FillNamePlaceTable(db, report.options(), *orte_, *table_, work, rule,
                       exchangeFlag(nameperiodoptions::mFOKOLebph));
    // Kept for the caller, which uses it to decide whether the list shows the kind of event.
    minYears_ = report.options().number(opt::ZeitCtr2);
    // Covers the passes that change existing rows; the filling above runs before it. An exception
    // on the way leaves by skipping the commit at the end.
    db::TransactionGuard tx{table_.get()};
    DeleteShortPeriods(*table_, minYears_);
    if (report.options().checked(opt::mZus)) {
        // Places Orte.db lacks are completed from the regional reload table in use.
        QString reloadName = db.options().text(ReloadTableOption);
        if (reloadName.trimmed().isEmpty())
            reloadName = familydb::tables::Deutschland;
        const QString reloadPath = db::findFileNoCase(db.state().PlaceReloadDir, reloadName);
        db::Table reload;
        // The reload table is optional: with no folder set, no file found or a failed open it
        // stays inactive, and a null pointer is passed on below.
        if (!db.state().PlaceReloadDir.isEmpty() && !reloadPath.isEmpty() && QFileInfo(reloadPath).isFile()) {
            reload.setTableName(reloadPath);
            reload.setReadOnly(true);
            try {
                reload.open();
            } catch (const std::exception&) {
                // Without it the additions come from Orte.db alone.
            }
        }
        additions_ = AddPlaceAdditions(*orte_, reload.isActive() ? &reload : nullptr, *table_);
    }
    if (orte_->hasField(QString(o::gLaenge))) {
        // The id look-up orders Orte.db by name and postcode and gives the table that order
        // when it lacks it, which the read-only handle cannot.
        const bool withCode = exchangeFlag(nameperiodoptions::mFOKOmark);
        db::Table ids;
        ids.setTableName(orte_->filePath());
        try {
            ids.open();
        } catch (const std::exception&) {
        }
        // If the writable handle could not be opened, the look-up works with the read-only one.
        AddFokoIds(ids.isActive() ? ids : *orte_, *table_, withCode);
    }
    tx.commit();
}

// A null pointer is accepted, so dropping twice does no harm. The path has to be read before the
// table is closed and released.
void DropOrtNamenTable(std::unique_ptr<db::Table>& table) {
    if (!table)
        return;
    const QString path = table->filePath();
    try {
        table->close();
        db::deleteTable(path);
    } catch (...) {
        // The table is made afresh by the next run.
    }
    table.reset();
}

void NamePlaceRun::drop() { DropOrtNamenTable(table_); }

NamePlaceRun::~NamePlaceRun() { drop(); }

// Builds the table through NamePlaceRun, then writes the optional legend, the lists and the maps
// from it. The run object deletes the table file on return, so all output has to be written inside
// this function.
void WriteListPlaceNameLists(familydb::FamilyDatabase& db, reports::ReportOutput& report,
                             reports::ListAppendices& lists, const lists::MapsAppendixSource* maps) {
    namespace opt = reports::options;
    if (report.statusText)
        report.statusText(QStringLiteral("OrteNamenListe wird erstellt"));
    // Clears the status text on every exit, including the early return without a table and an
    // exception.
    const auto clearStatus = qScopeGuard([&report] {
        if (report.statusText)
            report.statusText(QString());
    });
    NamePlaceRun run(db, report, lists);
    if (!run.table())
        return;
    reports::PlaceNameListLayout layout;
    layout.placesOnly = report.options().checked(opt::mOrteListRed);
    // The kind is kept by one-year rows, and any minimum above 0 has deleted these, as their
    // length is 0. The column would then have nothing to show.
    layout.withKind = run.minYears() <= 0;
    layout.withCoordinates = run.orte()->hasField(QString(o::gLaenge));
    if (report.options().checked(lists::options::mLeg) && !run.table()->isEmpty() && report.isOpen()) {
        // The legend gets a page of its own in front of the lists: the page break that would
        // otherwise start the lists starts the legend, and the legend's own closing break
        // starts the lists, so no empty page stands between them.
        // Without a legend file the break already written is the one the lists start with.
        if (report.AppendixStarted) {
            report.write(QStringLiteral("\r\n\\par \\page\\pard"));
            report.AppendixStarted = false;
        }
        reports::phrases::PhraseContext ctx(db, report.options(), &report);
        if (lists::CopyLegendTextFile(ctx, QStringLiteral("ON_Leg.txt"))) {
            report.writeLine(QStringLiteral("\r\n\\par \\page\\pard"));
            report.writeLine(QStringLiteral("\\pard "));
        }
    }
    lists.WritePlaceNameList(*run.table(), layout);
    const QString title = QStringLiteral("Orte aus Orte-zu-Namen-Liste");
    // The raster maps need the source of the maps as well as both options; the web map below
    // depends on mONL and on its own check.
    if (maps && report.options().checked(opt::mKarte) && report.options().checked(opt::mONL))
        lists::WriteMapsAppendix(report, title, *run.table(), *maps);
    if (report.options().checked(opt::mONL))
        WriteReportWebMapIfWanted(report, *run.table(), title);
}

void WriteListPersonPlaceMaps(familydb::FamilyDatabase& db, reports::ReportOutput& report,
                              reports::ListAppendices& lists, const lists::MapsAppendixSource& maps) {
    namespace opt = reports::options;
    const bool rasterMaps = report.options().checked(opt::mKarte);
    const bool webMap = report.options().checked(opt::mGoogleM);
    // Tested before the table is built, because building it walks every person of the list.
    if (!report.options().checked(opt::mVorkP) || (!rasterMaps && !webMap))
        return;
    // Collected without surnames, so a place with one postcode appears once with the count of all
    // persons' events there.
    ListPlaces places(db, report, lists, false);
    if (!places.table())
        return;
    const QString title = QStringLiteral("Orte, an denen Personen vorkommen");
    if (rasterMaps)
        lists::WriteMapsAppendix(report, title, *places.table(), maps);
    if (webMap)
        WriteReportWebMapIfWanted(report, *places.table(), title);
}

void WriteListPlaceDescriptions(familydb::FamilyDatabase& db, reports::ReportOutput& report,
                                reports::ListAppendices& lists) {
    ListPlaces places(db, report, lists, false);
    if (places.table())
        WritePlaceDescriptions(report, *places.orte(), *places.table());
}

// Returns the places in date order and leaves the shown person and marriage as they were. A place
// that was not found stays in the list without coordinates, so the caller has to check located.
QList<places::LifePlace> PersonLifePlaces(familydb::FamilyDatabase& db, db::Table& orte, int pn, bool allPhases) {
    QList<places::LifePlace> life;
    if (!usable(db.ATab))
        return life;
    familydb::FrozenDisplaysGuard frozen(db);
    const int shownPn = !db.ATab->isEmpty() ? number(db.ATab, f::PN) : 0;
    const int shownEn = usable(db.ETab) && !db.ETab->isEmpty() ? number(db.ETab, f::EN) : 0;
    // Birth (or baptism), the marked marriages, the life phases (the preferred one unless
    // all are wanted) and death (or burial), in date order, every event counted; the places
    // table is only read.
    places::LifePlaceRules rules;
    rules.mapReading = true;
    rules.marriages = true;
    rules.allPhases = allPhases;
    places::LifePlaceCollector collector(db, rules, QStringList());
    collector.setPlacesTable(&orte);
    // Replaces the collector's look-up by the one the place-name table uses and passes the place
    // text on unchanged as the name.
    collector.setPlaceFinder([](db::Table& table, const QString& place, QString& name) {
        name = place;
        return describe::findPlace(table, place);
    });
    for (const places::DatedLifePlace& d : collector.CollectDatedPlaces(pn, true)) {
        places::LifePlace p;
        p.dateKey = d.date;
        p.place = d.place;
        if (d.found) {
            p.lon = d.longitude;
            p.lat = d.latitude;
            // Only 0/0 means no coordinates. A place on the zero meridian, with longitude 0 and
            // latitude 51, still counts as located.
            p.located = p.lon != 0 || p.lat != 0;
        }
        life << p;
    }
    if (shownPn > 0 && db.GoToPN(shownPn))
        familydb::RestEN(db, shownPn, shownEn);
    return life;
}

// Runs in two passes: the first collects each person's life and numbers the distinct located
// places, the second writes the path of each person. Place lines come before the path lines in the
// script.
MigrationScript PersonMigrationScript(familydb::FamilyDatabase& db, db::Table& orte, const QList<int>& pns,
                                      const QString& title, bool standardMarker, bool allPhases,
                                      const std::function<QString(int)>& nameOf,
                                      const std::function<QString(int)>& personData) {
    MigrationScript r;
    QList<QList<places::LifePlace>> lives;
    QStringList placeLines;
    QHash<QString, int> seen;
    QList<places::WebMapPlace> located;
    for (int pn : pns) {
        // A person the privacy filter holds back neither moves nor marks a place.
        if (!db.GoToValPN(pn)) {
            // An empty life keeps lives in step with pns, since the second pass reads both with
            // the same index.
            lives << QList<places::LifePlace>();
            continue;
        }
        lives << PersonLifePlaces(db, orte, pn, allPhases);
        for (const places::LifePlace& p : lives.last()) {
            if (!p.located)
                continue;
            // seen holds the index of each place in located. A place met again only gains weight:
            // three events in one place give one marker with weight 3.
            if (seen.contains(p.place)) {
                auto& w = located[seen.value(p.place)];
                w.weight = *w.weight + 1;
                continue;
            }
            places::WebMapPlace w;
            // The shown number starts at 1 while the index stored in seen starts at 0; both are
            // taken before the place is appended.
            w.num = int(located.size()) + 1;
            w.lat = p.lat;
            w.lng = p.lon;
            w.latgms = FormatDegrees(p.lat);
            w.lnggms = FormatDegrees(p.lon);
            w.place = p.place;
            w.weight = 1;
            seen.insert(p.place, int(located.size()));
            located << w;
        }
    }
    r.lines = places::StartWebMapScript(standardMarker);
    r.lines << QStringLiteral("doHeatMap = true;") << places::WebMapTitleLine(title) << QString();
    for (int i = 0; i < located.size(); ++i)
        r.lines << places::WebMapPlaceLine(i, located.at(i));
    r.lines << places::MigrationDefinitions();
    // Declared outside the loop, so it is shared by the paths of all persons and not reset for
    // each.
    int lineIndex = 0;
    const bool single = pns.size() == 1;
    for (int i = 0; i < pns.size(); ++i) {
        // The colour follows the number of paths written so far, so persons without a path use up
        // no colour.
        const QString colour = places::PathColour(r.moved);
        // A single person gets 0. Otherwise it is the position in pns, so the third person keeps 3
        // even if the second has no path.
        const int nump = single ? 0 : i + 1;
        QStringList path;
        if (!places::PersonPathLines(lives.at(i), colour, nump, lineIndex, path))
            continue;
        r.lines << path << places::PersonLine(r.moved, nump, nameOf ? nameOf(pns.at(i)) : QString(), colour,
                                              personData ? personData(pns.at(i)) : QString());
        ++r.moved;
    }
    return r;
}

// The optional built flag tells a work table that could not be made from one that holds nobody;
// both return an empty list.
QList<int> AncestorPersons(familydb::FamilyDatabase& db, int pn, int generations, bool* built) {
    QList<int> persons;
    if (built)
        *built = false;
    lists::ListRunTables tables(db, nullptr);
    lists::KekuleWalk walk(db, tables, ui::interaction());
    if (!walk.BuildKekuleWorkTable(pn, generations, 1))
        return persons;
    if (built)
        *built = true;
    tables.OpenKekuleWorkTable();
    db::Table* k = tables.KTab();
    for (k->first(); !k->isEmpty() && !k->eof(); k->next())
        persons << k->value(f::PN).toInt();
    return persons;
}

QList<int> DescendantPersons(familydb::FamilyDatabase& db, int pn, int generations, int kind) {
    // A kind outside 0 to 3 is treated as 0, and below at least one generation is collected.
    if (kind < 0 || kind > 3)
        kind = 0;
    QList<std::pair<int, int>> byGeneration;
    {
        familydb::FrozenDisplaysGuard frozen(db);
        const int shownPn = usable(db.ATab) && !db.ATab->isEmpty() ? number(db.ATab, f::PN) : 0;
        const int shownEn = usable(db.ETab) && !db.ETab->isEmpty() ? number(db.ETab, f::EN) : 0;
        familydb::PersonCircle circle(db);
        circle.CollectDescendants(pn, kind, 1, std::max(generations, 1));
        // The generation is put first in the pair because the sort below compares the first member
        // before the second.
        for (const auto& [person, gen] : circle.workList())
            byGeneration.append({gen, person});
        if (shownPn > 0 && db.GoToPN(shownPn))
            familydb::RestEN(db, shownPn, shownEn);
    }
    // Orders by generation, then by person number: person 15 in generation 2, 40 in 1 and 7 in 2
    // come out as 40, 7, 15.
    std::sort(byGeneration.begin(), byGeneration.end());
    QList<int> persons;
    for (const auto& [gen, person] : byGeneration)
        persons << person;
    return persons;
}

// Fills a place-name table of its own, turns it into the script and deletes the file again.
// Persons GoToValPN does not let through are left out, and an empty list still gives a built
// result.
AncestorPlacesScript PersonsPlacesMap(familydb::FamilyDatabase& db, db::Table& orte, const QList<int>& persons,
                                      const QString& title, bool standardMarker, const QString& govBase,
                                      const std::function<QString(const QString&, const QString&)>& namesAtPlace) {
    AncestorPlacesScript r;
    r.built = true;
    std::unique_ptr<db::Table> ortNamen = CreateOrtNamenTable(db);
    const QString path = ortNamen->filePath();
    {
        db::TransactionGuard t{ortNamen.get()};
        for (int person : persons)
            if (db.GoToValPN(person))
                CollectPersonPlaces(db, orte, *ortNamen, person, {});
        // The rows are committed and the guard is gone before the script is made from the table.
        t.commit();
    }
    const places::OnTabScript s =
        places::OnTabToJsList(*ortNamen, title, QStringLiteral("vln_gorte.js"), standardMarker, govBase, namesAtPlace);
    // The table object is released first so that its file is no longer open when it is deleted;
    // the path was noted earlier for this.
    ortNamen.reset();
    db::deleteTable(path);
    r.lines = s.lines;
    r.placeCount = s.placeCount;
    return r;
}

// Unlike OpenTableForReading, a table that cannot be opened raises its exception to the caller. A
// table without a PN column gives an empty list.
QList<int> TablePersons(const QString& path, bool bySort) {
    db::Table persons;
    persons.setDatabaseName(QFileInfo(path).path());
    persons.setTableName(QFileInfo(path).fileName());
    persons.setReadOnly(true);
    persons.open();
    QList<int> pns;
    if (!persons.hasField(f::PN))
        return pns;
    if (bySort && persons.hasField(QStringLiteral("Sort")) && !persons.isEmpty()) {
        persons.first();
        // The first row decides: only when its Sort is filled does the table switch to that order,
        // otherwise the rows keep their own.
        if (!persons.value(QStringLiteral("Sort")).toString().trimmed().isEmpty())
            persons.setIndexFieldNames(QStringLiteral("Sort"));
    }
    for (persons.first(); !persons.eof(); persons.next()) {
        const int pn = persons.value(f::PN).toInt();
        // Rows without a positive person number are skipped; a person listed twice is returned
        // twice.
        if (pn > 0)
            pns << pn;
    }
    return pns;
}

AncestorPlacesScript AncestorPlacesMap(familydb::FamilyDatabase& db, db::Table& orte, int pn, int generations,
                                       const QString& title, bool standardMarker, const QString& govBase) {
    bool built = false;
    const QList<int> persons = AncestorPersons(db, pn, generations, &built);
    if (!built)
        return {};
    return PersonsPlacesMap(db, orte, persons, title, standardMarker, govBase);
}

AncestorPlacesScript DescendantPlacesMap(familydb::FamilyDatabase& db, db::Table& orte, int pn, int generations,
                                         int kind, const QString& title, bool standardMarker, const QString& govBase) {
    // There is no such check for descendants: with nobody collected the map is still built, only
    // without places.
    return PersonsPlacesMap(db, orte, DescendantPersons(db, pn, generations, kind), title, standardMarker, govBase);
}

}  // namespace exchange
