/*
 * Holds the current person for the phrase builders and the look-ups they share. SetPerson and its
 * relatives stand Ahnen.db on a record, check whether it may be shown and copy the requested field
 * groups into person_. Position serials and keptPersons_ save repeated reads while they still
 * match. Places, Kekule numbers and extra tables are looked up on demand and remembered, failures
 * included. Data text is stripped of internal markers on reading, so NameMarkupToRtf at the end
 * expands only markers the program set itself.
 */
#include "reports/phrases/phrasecontext.h"

#include "common/charclasses.h"
#include "common/dates.h"
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "familydb/childreads.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "lookup/reportlookup.h"
#include "places/orteconstants.h"
#include "places/placesservice.h"
#include "places/placestring.h"
#include "platform/db/table.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phraseoptions.h"

namespace reports::phrases {

namespace f = familydb::fields;
namespace opt = reports::options;


QString Esc(const QString& s) { return EscapeRtfText(s); }

PhraseContext::PhraseContext(familydb::FamilyDatabase& db_, const familydb::OptionSource& opts,
                             ReportOutput* out)
    : database(db_), options(opts), report(out) {
    // SurnameByRule hands these words to the search for a separator inside a surname.
    separatorWords = {QStringLiteral("alias"),   QStringLiteral("früher"), QStringLiteral("gen."),
                      QStringLiteral("nachher"), QStringLiteral("später"), QStringLiteral("war"),
                      QStringLiteral("wird")};
}

PhraseContext::~PhraseContext() = default;

familydb::ChildReads& PhraseContext::childReads() {
    // Created on first use and then kept by the context, so later calls share one object.
    // readsKept() looks at the pointer without creating it.
    if (!childReads_) childReads_ = std::make_unique<familydb::ChildReads>(database);
    return *childReads_;
}

lookup::ReportLookup& PhraseContext::sourceLookup() {
    if (!sourceLookup_) sourceLookup_ = std::make_unique<lookup::ReportLookup>(database);
    return *sourceLookup_;
}

bool PhraseContext::readsKept() const { return childReads_ && childReads_->keepsRows(); }

bool PhraseContext::SetPerson(int pn, PersonFields need) {
    countLookup();
    // Only persons who were found and may be shown enter keptPersons_, so GoToPN is enough here
    // and the check made by GoToValPN need not be repeated. If a wanted group is missing or the
    // move fails, the normal path below takes over.
    if (keepDepth_ > 0 && pn > 0) {
        const auto kept = keptPersons_.find(pn);
        const auto groups = static_cast<quint8>(need);
        // Ahnen.db is put on the person as a search would (callers read the record it
        // stands on); a key found before in the same read costs no statement, and the
        // fields are not read again.
        if (kept != keptPersons_.end() && (kept->second.fields & groups) == groups && database.ATab &&
            database.GoToPN(pn)) {
            person_ = kept->second;
            // Serial 0 means that the record cannot be recognised again, which forces takePerson
            // past its shortcut. It is used when the table is not in Browse state.
            readSerial_ = database.ATab->state() == db::TableState::Browse ? database.ATab->positionSerial() : 0;
            return true;
        }
    }
    return takePerson(pn, pn > 0 && database.ATab && database.GoToValPN(pn), need);
}

// Saves the search when the table already stands on pn in Browse state; otherwise it falls back to
// SetPerson. The permission check is still made, by MayShowCurrentPerson.
bool PhraseContext::SetPersonStoodOn(int pn) {
    db::Table* a = database.ATab;
    if (pn <= 0 || !a || !a->isActive() || a->eof() || a->state() != db::TableState::Browse ||
        familydb::rows::number(a, f::PN) != pn)
        return SetPerson(pn);
    countLookup();
    return takePerson(pn, database.MayShowCurrentPerson(), PersonFields::All);
}

// Fills person_ in one of three ways: completing the person already held, taking a kept copy, or
// reading the record afresh. The table must already stand where the search left it, since the
// fields are read from its current row. Returns whether the person may be used.
bool PhraseContext::takePerson(int pn, bool allowed, PersonFields need) {
    const auto groups = static_cast<quint8>(need);
    // GoToValPN stands on the person also when it is hidden; a missing person leaves the
    // table where it was, so nothing of another person may be read then.
    const bool found = pn > 0 && database.ATab && database.ATab->isActive() && !database.ATab->eof() &&
                       familydb::rows::number(database.ATab, f::PN) == pn;
    // The same person again (the next part of an entry), its record not left since: only
    // what the earlier read left out is read.
    if (allowed && found && person_.valid && person_.PN == pn && readSerial_ != 0 &&
        readSerial_ == database.ATab->positionSerial() && database.ATab->state() == db::TableState::Browse) {
        // Only the groups not yet read are fetched, so a caller that first asked for the name and
        // then for everything does not read the name twice.
        if ((person_.fields & groups) != groups)
            readGroups(groups & ~person_.fields);
        return true;
    }
    const bool listKeep = childReads_ && childReads_->keepsRows();
    const bool keep = listKeep || keepDepth_ > 0;
    // Kept persons belong to one keeping period of childReads_. When its serial changes, or
    // nothing is being kept any more, the copies are dropped so that old data is not carried on.
    if (listKeep && keptSerial_ != childReads_->keepSerial()) {
        keptPersons_.clear();
        keptSerial_ = childReads_->keepSerial();
    } else if (!keep && !keptPersons_.empty()) {
        keptPersons_.clear();
    }
    const auto kept = keep && allowed && found ? keptPersons_.find(pn) : keptPersons_.end();
    if (kept != keptPersons_.end()) {
        person_ = kept->second;
        if ((person_.fields & groups) != groups) {
            readGroups(groups & ~person_.fields);
            // The completed copy goes back into the store, otherwise the next visit would have to
            // read the same groups again.
            kept->second = person_;
        }
    } else {
        readCurrent(pn, allowed && found, groups);
        if (keep && allowed && found) {
            // At the limit the whole store is emptied, not just one entry; the persons are simply
            // read again when needed. A list that keeps rows without keepPersons() has no such
            // limit.
            if (keepDepth_ > 0 && keptPersons_.size() >= kMaxKeptPersons) keptPersons_.clear();
            keptPersons_.emplace(pn, person_);
        }
    }
    // Hidden and missing persons are both invalid, and this flag tells them apart: found but not
    // allowed gives the placeholder text, not found gives nothing.
    person_.suppressed = found && !allowed;
    readSerial_ = person_.valid && database.ATab->state() == db::TableState::Browse ? database.ATab->positionSerial() : 0;
    return person_.valid;
}

void PhraseContext::takeKeptPerson(const PersonData& kept) {
    countLookup();
    person_ = kept;
    // The table may stand elsewhere: the next search for this person reads it again.
    readSerial_ = 0;
}

// Takes over a person read elsewhere, but only while the table stands on that same record;
// otherwise person_ stays as it was. The serial stored with it lets takePerson reuse the data
// until the table moves.
void PhraseContext::takePersonStoodOn(const PersonData& read) {
    db::Table* a = database.ATab;
    if (!read.valid || read.suppressed || !a || !a->isActive() || a->eof() || a->state() != db::TableState::Browse ||
        familydb::rows::number(a, f::PN) != read.PN)
        return;
    person_ = read;
    readSerial_ = a->positionSerial();
}

// Calls nest: each true needs its own false, and only the last false clears the store. It is left
// alone while childReads_ still keeps rows, and a surplus false has no effect.
void PhraseContext::keepPersons(bool keep) {
    if (keep) {
        ++keepDepth_;
        return;
    }
    if (keepDepth_ > 0 && --keepDepth_ == 0 && !(childReads_ && childReads_->keepsRows())) keptPersons_.clear();
}

bool PhraseContext::TakeCurrentPerson() {
    if (!database.ATab || !database.ATab->isActive() || database.ATab->eof())
        return SetPerson(0);
    return SetPerson(familydb::rows::number(database.ATab, f::PN));
}

namespace {

// Data text without the program's internal markers, so nothing typed can pose as one.
QString clean(db::Table* t, const QString& field) {
    return textclass::withoutInternalMarkers(familydb::rows::text(t, field));
}

}  // namespace

void PhraseContext::readCurrent(int pn, bool allowed, quint8 groups) {
    // Starting from an empty record keeps fields of the previous person from showing through. PN
    // is set even when reading is not allowed, because SuppressedPersonText compares it with the
    // table's row.
    person_ = PersonData{};
    person_.PN = pn;
    if (!allowed)
        return;
    person_.valid = true;
    readGroups(groups);
}

// Reads from the current row without checking it, so the table must stand on person_.PN. The masks
// take the smaller groups out of the larger ones, so each block runs only for its own bits and a
// group already read is not read again.
void PhraseContext::readGroups(quint8 groups) {
    db::Table* a = database.ATab;
    constexpr auto name = static_cast<quint8>(PersonFields::Name);
    constexpr auto life = static_cast<quint8>(PersonFields::Life) & ~name;
    constexpr auto texts = static_cast<quint8>(PersonFields::All) & ~static_cast<quint8>(PersonFields::Life);
    if (groups & name) {
        person_.Vater = familydb::rows::number(a, f::Vater);
        person_.Mutter = familydb::rows::number(a, f::Mutter);
        person_.Geschl = clean(a, f::Geschl);
        person_.FName = clean(a, f::FName);
        person_.FName2 = clean(a, f::FName2);
        person_.VName = clean(a, f::VName);
        person_.VName2 = clean(a, f::VName2);
        person_.Rel = clean(a, f::Rel);
    }
    if (groups & life) {
        person_.GebDat = clean(a, f::GebDat);
        person_.GD = clean(a, f::GD);
        person_.GebOrt = clean(a, f::GebOrt);
        person_.GO = clean(a, f::GO);
        person_.TaufDat = clean(a, f::TaufDat);
        person_.TD = clean(a, f::TD);
        person_.TaufOrt = clean(a, f::TaufOrt);
        person_.TO = clean(a, f::TO);
        person_.SterDat = clean(a, f::SterDat);
        person_.SD = clean(a, f::SD);
        person_.SterOrt = clean(a, f::SterOrt);
        person_.SO = clean(a, f::SO);
        person_.BestDat = clean(a, f::BestDat);
        person_.BD = clean(a, f::BD);
        person_.BestOrt = clean(a, f::BestOrt);
        person_.BO = clean(a, f::BO);
        // The second dates exist only in some databases. Both the stored field and the value from
        // SecondDate are kept, with 1 for birth and 2 for death.
        if (database.HasSecondDates()) {
            person_.GebDat2Stored = clean(a, f::GebDat2);
            person_.SterDat2Stored = clean(a, f::SterDat2);
            person_.GebDat2 = textclass::withoutInternalMarkers(database.SecondDate(1));
            person_.SterDat2 = textclass::withoutInternalMarkers(database.SecondDate(2));
        }
    }
    if (groups & texts) {
        person_.TodesUrs = clean(a, f::TodesUrs);
        person_.Herkunft = clean(a, f::Herkunft);
        person_.Quellen = clean(a, f::Quellen);
        person_.Memo = clean(a, f::Memo);
    }
    // Recording the groups lets takePerson and SetPerson see what is still missing.
    person_.fields |= groups;
}

QString PhraseContext::SuppressedPersonText() const {
    if (!on(opt::mPersName))
        return text(opt::PersUnt);
    // The user chose to show the names of hidden persons, and nothing more.
    if (!database.ATab || !database.ATab->isActive() || database.ATab->eof() ||
        familydb::rows::number(database.ATab, f::PN) != person_.PN)
        return text(opt::PersUnt);
    // The names come straight from the table, because person_ holds none for a hidden person. That
    // is why the row is compared with person_.PN first; on any other row the replacement text is
    // used.
    const QString surname = clean(database.ATab, f::FName).trimmed();
    const QString given = clean(database.ATab, f::VName).trimmed();
    QString name = surname.isEmpty() ? QString() : QStringLiteral("{\\b ") + Esc(surname) + QStringLiteral("}");
    if (!given.isEmpty())
        name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + Esc(given);
    return QStringLiteral("(") + name + QStringLiteral(")");
}

// The table stays the caller's: only the pointer is stored, so it must outlive its use here. While
// it is active it takes precedence over the context's own cursor.
void PhraseContext::usePlacesTable(db::Table* places) { keptOrte_ = places; }

db::Table* PhraseContext::placesTable() {
    if (keptOrte_ && keptOrte_->isActive())
        return keptOrte_;
    if (orteTried_)
        return orte_.get();
    // Set before the attempt, so every early return below counts as the one try. A missing folder
    // or table is then not searched for again for each place.
    orteTried_ = true;
    const QString folder = database.state().LookupDir;
    if (folder.isEmpty())
        return nullptr;
    // A cursor of its own, so the places window's table keeps its order, filter and row.
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(folder);
    t->setTableName(QString(::tables::Orte));
    if (!t->exists())
        return nullptr;
    try {
        t->setReadOnly(true);
        t->open();
    } catch (...) {
        return nullptr;
    }
    orte_ = std::move(t);
    return orte_.get();
}

db::Table* PhraseContext::RunTable(const QString& tableName, const QString& indexName) {
    // Each pair of table and index has its own cursor, shared by all callers that ask for the
    // pair, so none of them can rely on the row another left. The context owns it.
    const QString key = tableName + QLatin1Char('|') + indexName;
    auto it = runTables_.find(key);
    if (it != runTables_.end())
        return it->second.get();
    std::unique_ptr<db::Table> t;
    const QString folder = database.state().DatabaseDir;
    if (!folder.isEmpty()) {
        t = std::make_unique<db::Table>();
        t->setDatabaseName(folder);
        t->setTableName(tableName);
        // A table the layout lacks (or one that cannot be opened) gives the callers nothing.
        try {
            if (t->exists()) {
                t->setReadOnly(true);
                t->setIndexName(indexName);
                t->open();
            } else {
                t.reset();
            }
        } catch (const std::exception&) {
            t.reset();
        }
    }
    // A null entry is stored as well, so a table that is missing or failed to open is not tried
    // again.
    return runTables_.emplace(key, std::move(t)).first->second.get();
}

PlaceInfo PhraseContext::Place(const QString& placeString) {
    // Results are kept under the text exactly as passed in, before trimming and splitting, and
    // places that were not found are kept too.
    auto it = places_.constFind(placeString);
    if (it != places_.constEnd())
        return it.value();
    PlaceInfo info;
    QString name = textclass::trimmedRight(placeString);
    places::SplitPlaceName(name, info.Zusatz, info.Tz, info.Suffix);
    info.Ort = name;
    if (db::Table* t = info.Ort.isEmpty() ? nullptr : placesTable()) {
        try {
            countLookup();
            bool found = places::FindPlace(*t, info.Ort, info.Zusatz);
            // A place whose addition is not in the table falls back to the entry without it, so it
            // still gets country, postcode and preposition.
            if (!found && !info.Zusatz.isEmpty()) {
                countLookup();
                found = places::FindPlace(*t, info.Ort, QString());
            }
            if (found) {
                info.found = true;
                info.Nat = familydb::rows::text(t, f::Nat).trimmed();
                info.PLZ = familydb::rows::text(t, f::PLZ).trimmed();
                info.Praepos = familydb::rows::text(t, f::Praepos).trimmed();
            }
        } catch (...) {
            // A failing look-up gives the defaults: no postcode, the preposition "in".
            info.found = false;
        }
    }
    return places_.insert(placeString, info).value();
}

// The answer is remembered for each person, including "no" after a failed search. A first query
// moves KekTab, so callers must not depend on its row or index.
bool PhraseContext::HasKekuleNumber(int pn) {
    auto it = kekule_.constFind(pn);
    if (it != kekule_.constEnd())
        return it.value();
    bool has = false;
    if (pn > 0 && database.KekTab && database.KekTab->isActive()) {
        countLookup();
        try {
            // findKey searches by the active index, so the index on PN has to be chosen first.
            database.KekTab->setIndexName(f::InxPN);
            has = database.KekTab->findKey({pn});
        } catch (...) {
            has = false;
        }
    }
    kekule_.insert(pn, has);
    return has;
}

QString PhraseContext::CurrentIndexKey() const { return report ? report->CurrentIndexKey : QString(); }

void PhraseContext::SetCurrentIndexKey(const QString& key) {
    if (report) report->CurrentIndexKey = key;
}
bool PhraseContext::FamilyBookAbbreviations() const { return report && report->FamilyBookAbbreviations; }
QString PhraseContext::StemPrefix() const { return report ? report->styles.stemPrefix : QString(); }
// Without a report this is false, just as the neighbouring getters give empty or false values.
bool PhraseContext::HtmlRun() const { return report && !report->styles.rtf(); }

void PhraseContext::File(int n, const QString& key, const QString& ref) {
    // A missing report, a register number outside 0 to kRegisterCount - 1 or an empty key is
    // ignored silently, so callers need not test for them.
    if (!report || n < 0 || n >= kRegisterCount || key.isEmpty())
        return;
    report->registers[n].add(key, ref);
}

// ---------------------------------------------------------------- name marks

QString NameMarkupToRtf(const QString& input) {
    // The user's marks are converted as everywhere; the program's own markers pass through
    // and are expanded with them.
    return InlineMarkupToRtf(input, QChar(kCloseGroup), [](QChar c, QString& r) {
        switch (c.unicode()) {
        case kOpenBold: r += QLatin1String("{\\b "); return true;
        case kOpenUnderline: r += QLatin1String("{\\ul "); return true;
        case kCloseGroup: r += u'}'; return true;
        default: return false;
        }
    });
}

}  // namespace reports::phrases
