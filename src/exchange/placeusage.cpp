/*
 * Finds the persons linked to a place through their own place fields, their life phases and their
 * unions, and writes them as rows of a display table. A place is either matched by walking the
 * database tables directly, or looked up in an index that one such walk has filled beforehand. The
 * matching methods all end in AddPerson, which looks the person up, has a describer produce the
 * texts and inserts the row. The set of persons already listed is shared state: CreateDisplayTable
 * clears it, so it has to run before persons are added to a new display table. Reading goes
 * through separate read-only cursors instead of the database's own tables.
 */
#include "exchange/placeusage.h"

#include "common/fileservices.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "places/placestring.h"
#include "platform/db/dberror.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "reports/lists/listwork.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/phrasecontext.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace exchange {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// The place fields of a person that link it to a place, in the order they are read.
const QString* const kPersonPlaceFields[] = {&f::GebOrt, &f::TaufOrt, &f::SterOrt, &f::BestOrt, &f::Herkunft};

// A table without the field yields an empty string, which the callers treat as no place at all.
QString usageText(db::Table& table, const QString& field) {
    return table.hasField(field) ? table.value(field).toString() : QString();
}

}  // namespace

// PN is the unique primary key, so a person can have only one row. The sort index appends PN so
// that persons with equal sort texts still have a fixed order.
db::TableDef UsageDisplayTableDef() {
    db::TableDef d;
    d.add(f::PN, db::FieldType::Integer, 0, true);
    d.add(f::Kek, db::FieldType::Number);
    d.add(f::Name, db::FieldType::Alpha, 100);
    d.add(f::LebDat, db::FieldType::Alpha, 100);
    d.add(f::Sort, db::FieldType::Alpha, 240);
    d.add(f::Num, db::FieldType::Integer);
    d.add(f::Gen, db::FieldType::Integer);
    d.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    d.addIndex(UsageSortIndex, f::Sort + u';' + f::PN, db::ixCaseInsensitive);
    return d;
}

// Replaces each character other than ASCII letters, digits and Latin-1 letters by '$'; 215 and 247
// are the multiplication and division signs that lie among those letters. "Bad Ems/Lahn" becomes
// "_Pers_Bad$Ems$Lahn.db". The mapping is not reversible: "A B" and "A-B" give the same file name.
QString UsageDisplayFileName(const QString& value) {
    QString name = value;
    for (QChar& c : name) {
        const ushort u = c.unicode();
        const bool asciiLetterOrDigit = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        const bool latin1Letter = u >= 192 && u <= 255 && u != 215 && u != 247;
        if (!asciiLetterOrDigit && !latin1Letter)
            c = u'$';
    }
    return QStringLiteral("_Pers_") + name + QStringLiteral(".db");
}

// Works in two stages: the maker captures `db` and `options` by reference, so both must outlive
// it, and each call builds a new phrase context. The describer it returns shares ownership of that
// context, so one context serves all persons of a run.
UsageDescriberMaker UsageDescriberFor(familydb::FamilyDatabase& db, const familydb::OptionSource& options) {
    return [&db, &options]() -> UsageDescriber {
        auto context = std::make_shared<reports::phrases::PhraseContext>(db, options);
        return [&db, context](db::Table& person) {
            UsageRowTexts texts;
            const QString fname = person.value(f::FName).toString();
            const QString vname = person.value(f::VName).toString();
            texts.name = fname + u' ' + vname;
            // When the context does not accept the person, only the life dates stay empty; name
            // and sort text are still filled.
            if (context->SetPerson(person.value(f::PN).toInt())) {
                QString dates = reports::phrases::LifeDatesSummary(*context, true);
                // Takes the brackets out and turns the dagger (U+2020) into a plus sign: a summary
                // "(*1800 †1870)" would become "*1800 +1870".
                dates.remove(u'(').remove(u')');
                dates.replace(QChar(0x2020), u'+');
                texts.lebDat = dates.trimmed();
            }
            // BirthSortDate receives only the database, not this cursor's row. The date is
            // therefore appended only while ATab stands on the same person; otherwise another
            // person's date could get into the key, which then ends after the given name.
            texts.sort = reports::NormalizeSurname(fname) + QStringLiteral(" !") + vname + QStringLiteral(" !") +
                         (db.ATab->value(f::PN) == person.value(f::PN) ? reports::BirthSortDate(db) : QString());
            return texts;
        };
    };
}

// A missing file gives null, while an error from open() passes on to the caller. Each call makes a
// new table object, so moving it does not shift another cursor.
std::unique_ptr<db::Table> DatabaseTableCursor(familydb::FamilyDatabase& db, const QString& name) {
    const QString folder = db.state().DatabaseDir;
    if (!QFileInfo::exists(QDir(folder).filePath(name)))
        return nullptr;
    auto table = std::make_unique<db::Table>();
    table->setDatabaseName(folder);
    table->setTableName(name);
    table->setReadOnly(true);
    table->open();
    return table;
}

// A missing table counts as one without rows. `step` runs before each row, and `row` must leave
// the cursor where it is, because the loop continues from there with next().
void WalkDatabaseTable(familydb::FamilyDatabase& db, const QString& name, const std::function<void()>& step,
                       const std::function<void(db::Table&)>& row) {
    std::unique_ptr<db::Table> table = DatabaseTableCursor(db, name);
    if (!table)
        return;
    for (table->first(); !table->eof(); table->next()) {
        if (step)
            step();
        row(*table);
    }
}

// ------------------------------------------------------------------ the index

PlacePersonIndex::PlacePersonIndex(familydb::FamilyDatabase& db) {
    // Links are stored as they are met, so a person born and buried in the same place is entered
    // twice under it; at() removes the repetition. The index is a snapshot: changes made to the
    // tables afterwards do not show in it.
    const auto add = [this](const QString& placeString, int pn) {
        if (pn <= 0 || placeString.isEmpty())
            return;
        places::PlaceMatchKey key = places::PlaceMatchKeyOf(placeString);
        byOrt_[key.ort].append(Link{std::move(key.zusatz), pn});
    };
    WalkDatabaseTable(db, t::Ahnen, {}, [&](db::Table& a) {
        for (const QString* field : kPersonPlaceFields)
            add(usageText(a, *field), a.value(f::PN).toInt());
    });
    WalkDatabaseTable(db, t::LebPhasen, {}, [&](db::Table& l) { add(usageText(l, f::Ort), l.value(f::PN).toInt()); });
    // A union links its place to both partners; a partner number of 0 is dropped by `add`.
    WalkDatabaseTable(db, t::Ehen, {}, [&](db::Table& e) {
        const QString place = usageText(e, f::Ort);
        add(place, e.value(f::PNM).toInt());
        add(place, e.value(f::PNF).toInt());
    });
}

// Looks up the lower-cased place name first and compares additions only among the links found
// there. A person counts as seen only after a match: if person 7 has two links and the first one's
// addition fails, the second can still list 7, and a third would be skipped. The result keeps the
// order in which the index was filled.
QList<int> PlacePersonIndex::at(const QString& place, const QString& addition, int comparison) const {
    QList<int> persons;
    QSet<int> seen;
    const auto found = byOrt_.constFind(place.toLower());
    if (found == byOrt_.cend())
        return persons;
    for (const Link& link : *found) {
        if (seen.contains(link.pn) ||
            !places::PlaceKeyMatches(place, addition, places::PlaceMatchKey{place.toLower(), link.zusatz}, comparison))
            continue;
        seen.insert(link.pn);
        persons << link.pn;
    }
    return persons;
}

// ------------------------------------------------------------------ the display table

struct PlaceUsage::Impl {
    familydb::FamilyDatabase& db;
    UsageDescriberMaker makeDescriber;
    UsageDescriber describe;  // the describer of the run under way (empty between runs)
    std::unique_ptr<db::Table> persons;
    // Persons already written to the current display table. It spares a second lookup and insert,
    // and it belongs to one display table at a time.
    QSet<int> listed;

    Impl(familydb::FamilyDatabase& database, UsageDescriberMaker m) : db(database), makeDescriber(std::move(m)) {}

    // Opened on first use and then kept. AddPerson and AddListPersonsAtPlace move this same
    // cursor, so neither may rely on its position after calling the other.
    db::Table* personCursor() {
        if (!persons)
            persons = DatabaseTableCursor(db, t::Ahnen);
        return persons.get();
    }
};

// Scopes nest: `outer_` is determined before a describer is made, so only the outermost scope
// creates one and inner scopes reuse it. A walk that adds 50 persons thus makes one describer,
// whereas AddPerson called alone makes one for that person. Without a maker the describer stays
// empty.
PlaceUsage::DescriberScope::DescriberScope(PlaceUsage& usage) : usage_(usage), outer_(!usage.d->describe) {
    if (outer_ && usage_.d->makeDescriber)
        usage_.d->describe = usage_.d->makeDescriber();
}

// Only the scope that made the describer drops it, so the next run starts with a new one.
PlaceUsage::DescriberScope::~DescriberScope() {
    if (outer_)
        usage_.d->describe = nullptr;
}

PlaceUsage::PlaceUsage(familydb::FamilyDatabase& db, UsageDescriberMaker makeDescriber)
    : d(std::make_unique<Impl>(db, std::move(makeDescriber))) {}

PlaceUsage::~PlaceUsage() = default;

// The table is closed before its files are deleted and created afresh. The set of listed persons
// is cleared last, so it stays unchanged if an earlier step throws.
void PlaceUsage::CreateDisplayTable(db::Table& display, const QString& path) {
    const QFileInfo info(path);
    display.close();
    DeleteFilesWithBaseName(info.absoluteFilePath());
    display.setDatabaseName(info.absolutePath());
    display.setTableName(info.fileName());
    display.setDefinitionForCreate(UsageDisplayTableDef());
    display.createTable();
    display.open();
    d->listed.clear();
}

// Answers true only when a row was written; a person who is invalid, already listed, not found or
// refused by the table gives false.
bool PlaceUsage::AddPerson(db::Table& display, int pn) {
    if (pn <= 0 || d->listed.contains(pn))
        return false;
    db::Table* person = d->personCursor();
    if (!person)
        return false;
    // The empty index name selects the primary key, which findKey needs to search by PN.
    person->setIndexName(QString());
    if (!person->findKey({pn}))
        return false;
    const DescriberScope scope(*this);
    const UsageRowTexts texts = d->describe ? d->describe(*person) : UsageRowTexts{};
    const double kek = d->db.PNToKek(pn);
    try {
        display.insert();
        display.setValue(f::PN, pn);
        if (kek > 0)
            display.setValue(f::Kek, kek);
        // The cuts equal the field widths in UsageDisplayTableDef, so a change to one needs the
        // other.
        display.setValue(f::Name, texts.name.left(100));
        display.setValue(f::LebDat, texts.lebDat.left(100));
        display.setValue(f::Sort, texts.sort.left(240));
        display.post();
    } catch (const db::DbError&) {
        // A failed insert or post can leave the table in edit state; cancelling returns it to
        // browsing so that the next person can be inserted.
        if (display.state() != db::TableState::Browse)
            display.cancel();
        return false;
    }
    // Entered only after the post, so a person whose row failed can be tried again.
    d->listed.insert(pn);
    return true;
}

// Makes three passes, over persons, life phases and unions. The scope spans them all so that they
// share one describer, and AddPerson drops persons met in more than one pass.
void PlaceUsage::AddAllPersonsAtPlace(db::Table& display, const QString& place, const QString& addition,
                                      int comparison, const std::function<void()>& step) {
    const DescriberScope scope(*this);
    const auto matches = [&](const QString& value) {
        return !value.isEmpty() && places::PlaceMatches(place, addition, value, comparison);
    };
    WalkDatabaseTable(d->db, t::Ahnen, step, [&](db::Table& a) {
        for (const QString* field : kPersonPlaceFields)
            if (matches(usageText(a, *field))) {
                AddPerson(display, a.value(f::PN).toInt());
                break;
            }
    });
    WalkDatabaseTable(d->db, t::LebPhasen, step, [&](db::Table& l) {
        if (matches(usageText(l, f::Ort)))
            AddPerson(display, l.value(f::PN).toInt());
    });
    WalkDatabaseTable(d->db, t::Ehen, step, [&](db::Table& e) {
        if (matches(usageText(e, f::Ort))) {
            AddPerson(display, e.value(f::PNM).toInt());
            AddPerson(display, e.value(f::PNF).toInt());
        }
    });
}

// Needs no table walk for matching, so it suits asking for many places in turn; the result
// reflects the tables as they were when the index was built.
void PlaceUsage::AddAllPersonsAtPlace(db::Table& display, const PlacePersonIndex& index, const QString& place,
                                      const QString& addition, int comparison) {
    const DescriberScope scope(*this);
    for (int pn : index.at(place, addition, comparison))
        AddPerson(display, pn);
}

// Goes by the list's persons instead of by the tables, so rows are added in list order. The list's
// cursor is moved and ends behind its last row.
void PlaceUsage::AddListPersonsAtPlace(db::Table& display, db::Table& list, const QString& place,
                                       const QString& addition, int comparison, const std::function<void()>& step) {
    const DescriberScope scope(*this);
    const auto matches = [&](const QString& value) {
        return !value.isEmpty() && places::PlaceMatches(place, addition, value, comparison);
    };
    db::Table* person = d->personCursor();
    if (!person)
        return;
    // The person's life phases and marriages, each read through a cursor of its own over
    // the rows of that person.
    const auto anyRowAt = [&](db::Table* table, const QString& keyField, int pn) {
        if (!table || !table->hasField(keyField))
            return false;
        // The index has to be chosen before the range, since the range values apply to its fields.
        // The unions cursor is switched between the two partner fields this way.
        table->setIndexFieldNames(keyField);
        table->setRange({pn}, {pn});
        for (table->first(); !table->eof(); table->next())
            if (matches(usageText(*table, f::Ort)))
                return true;
        return false;
    };
    const std::unique_ptr<db::Table> phases = DatabaseTableCursor(d->db, t::LebPhasen);
    const std::unique_ptr<db::Table> unions = DatabaseTableCursor(d->db, t::Ehen);
    for (list.first(); !list.eof(); list.next()) {
        if (step)
            step();
        const int pn = list.value(f::PN).toInt();
        if (pn <= 0 || d->listed.contains(pn))
            continue;
        person->setIndexName(QString());
        if (!person->findKey({pn}))
            continue;
        bool linked = false;
        for (const QString* field : kPersonPlaceFields)
            if (matches(usageText(*person, *field))) {
                linked = true;
                break;
            }
        // Evaluation stops at the first hit, so life phases and unions are searched only when the
        // person's own fields did not match.
        linked = linked || anyRowAt(phases.get(), f::PN, pn) || anyRowAt(unions.get(), f::PNM, pn) ||
                 anyRowAt(unions.get(), f::PNF, pn);
        if (linked)
            AddPerson(display, pn);
    }
}

// ------------------------------------------------------------------ the descriptions' table

PlaceDisplayTable::PlaceDisplayTable(familydb::FamilyDatabase& db, PlaceUsage& usage)
    : table_(std::make_unique<db::Table>()),
      path_(QDir(db.state().DatabaseDir).filePath(UsageDisplayFileName(QStringLiteral("Orte")))) {
    // Creating the table also clears the set of listed persons in `usage`, which starts a new
    // listing there.
    usage.CreateDisplayTable(*table_, path_);
}

PlaceDisplayTable::~PlaceDisplayTable() {
    // A destructor must not let an exception out, so a failed close or delete is passed over;
    // CreateDisplayTable removes leftover files of that name the next time.
    try {
        table_->close();
        db::deleteTable(path_);
    } catch (...) {
    }
}

}  // namespace exchange
