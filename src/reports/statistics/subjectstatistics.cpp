/*
 * Turns the texts of a run's persons and godparents into counted entries. A text is split into
 * items, each item is replaced by its preferred form or its registered place, and the result is
 * found or appended in one category's list before its counters are raised. Godparent methods skip
 * the splitting: they choose a class text and go straight to finding and counting. Entry numbers
 * are 1-based and 0 means there is nothing to count. Each list has a hash index of positions
 * beside it, so the two must change together. Resolved texts are remembered across calls and
 * forgotten when the tables are opened or closed.
 */
#include "reports/statistics/subjectstatistics.h"

#include "common/namekeys.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "places/placeregistry.h"
#include "places/placesservice.h"
#include "places/placestring.h"
#include "platform/db/table.h"

#include <QDir>
#include <QSet>

#include <exception>

namespace reports {

namespace f = familydb::fields;

namespace {

// The texts are UTF-8 because of the umlauts, so they have to be read through QString::fromUtf8.
struct SubjectTitles {
    const char* title;
    const char* first;
    const char* second;
};

// The rows stand in the order of the Subject enumeration, because Clear uses one index for both
// the row and the record.
const SubjectTitles kSubjectTitles[SubjectCount] = {
    {"Vornamen", "Vornamen weiblich", "Vornamen männlich"},
    {"Lebensphasen", "Lebensphasen Frauen", "Lebensphasen Männer"},
    {"Todesursachen", "Todesursachen Frauen", "Todesursachen Männer"},
    {"zus.ges. Vornamen", "Zus.gesetzte Vornamen weibl.", "Zus.gesetzte Vornamen männl."},
    {"Patenverwandtschaft", "Patenverwandtschaft Mädchen", "Patenverwandtschaft Knaben"},
    {"Fam.Namen d. Paten", "Familienname der Paten, Mädchen", "Familienname der Paten, Knaben"},
    {"Vorname nach Paten", "Vorname nach Paten, Mädchen", "Vorname nach Paten, Knaben"},
    {"Orte", "Lebensorte", "Pfarreien, Amtsorte"},
};

// A capital as a name begins with it: A-Z or the accented capitals of Latin-1 (without ×).
bool beginsWithCapital(const QString& word) {
    if (word.isEmpty()) return false;
    // Only the first UTF-16 unit is tested. 0xD7 (×) lies between the two accented ranges and 0xDF
    // (ß) just behind them, so neither counts as a capital, and nor does a capital outside
    // Latin-1.
    const ushort u = word.at(0).unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xD6) || (u >= 0xD8 && u <= 0xDE);
}

// The lookup table's file in the folder, whatever the case of its name.
QString lookupTableFile(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // The directory is listed and compared by hand because a file system may distinguish case. The
    // first match wins; a missing folder lists nothing and so gives the empty path.
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return QString();
}

}  // namespace

SubjectStatistics::SubjectStatistics() { Clear(); }

// Defined here, where db::Table and places::PlaceRegistry are complete types; the header only
// declares them, and the unique_ptr members cannot destroy an incomplete type.
SubjectStatistics::~SubjectStatistics() = default;

void SubjectStatistics::Clear() {
    for (int i = 0; i < SubjectCount; ++i) {
        SubjectRecord& r = records_[i];
        r.Title = QString::fromUtf8(kSubjectTitles[i].title);
        r.CategoryTitles = {QString::fromUtf8(kSubjectTitles[i].first), QString::fromUtf8(kSubjectTitles[i].second)};
        // The lists and their indexes are emptied together: a position left in an index would
        // return the number of an entry that no longer exists.
        for (auto& c : r.Categories) c.clear();
        for (auto& index : entryIndex_[i]) index.clear();
    }
    forgetResolved();
}

void SubjectStatistics::forgetResolved() {
    for (auto& kind : resolved_)
        for (auto& memo : kind) memo.clear();
}

void SubjectStatistics::OpenLookupTables(const QString& lookupDir) {
    // Closing first means that a table missing from the new folder leaves its place empty instead
    // of keeping the one of the former folder.
    CloseLookupTables();
    forgetResolved();
    // The order is that of the item kinds 1 to 3, since resolveItems asks for table kind - 1.
    const QString names[3] = {familydb::tables::VNamen, familydb::tables::Berufe, familydb::tables::TodesUrs};
    for (int i = 0; i < 3; ++i) {
        const QString path = lookupTableFile(lookupDir, names[i]);
        if (path.isEmpty()) continue;
        auto t = std::make_unique<db::Table>();
        t->setTableName(path);
        try {
            t->setReadOnly(true);
            t->open();
            // The table is handed over after open() has succeeded, so a non-null entry in lookups_
            // stands for an open table.
            lookups_[i] = std::move(t);
        } catch (const std::exception&) {
            // A lookup table that cannot be read leaves every item unknown.
        }
    }
    const QString placesPath = lookupTableFile(lookupDir, familydb::tables::Orte);
    if (placesPath.isEmpty()) return;
    auto orte = std::make_unique<db::Table>();
    orte->setTableName(placesPath);
    try {
        // Opened without setReadOnly, unlike the three tables above, because registering a place
        // may write to it.
        orte->open();
        placeRegistry_ = std::make_unique<places::PlaceRegistry>(*orte, nullptr, [] { return true; });
        // Moving the pointer does not move the table, so the reference given to the registry stays
        // good. If the registry's constructor throws, places_ stays empty.
        places_ = std::move(orte);
    } catch (const std::exception&) {
        // Without the places table the places are counted as they are written.
        placeRegistry_.reset();
    }
}

void SubjectStatistics::CloseLookupTables() {
    forgetResolved();
    for (auto& t : lookups_) t.reset();
    // The registry goes before the table it was built on.
    placeRegistry_.reset();
    places_.reset();
}

// Registers the place, then looks its record up by Ort and Zusatz, so that spellings leading to
// the same record are counted under one text. When the record is not found or has no text, the
// cleaned form is used, and when that is empty the item as written.
QString SubjectStatistics::registeredPlace(const QString& item) {
    if (!placeRegistry_) return item;
    try {
        const places::RegisteredPlace r = placeRegistry_->RegisterPlaceString(item, QString(), 0);
        const places::ParsedPlace p = places::ParsePlaceString(QStringLiteral(" ") + r.cleaned);
        places::PlacesService service(*places_);
        if (!p.Ort.isEmpty() && service.FindPlace(p.Ort, p.Zusatz)) {
            const QString text = service.CurrentPlaceText(false).trimmed();
            if (!text.isEmpty()) return text;
        }
        return r.cleaned.isEmpty() ? item : r.cleaned;
    } catch (const std::exception&) {
        // A places table that cannot be written still lets the place be counted as written.
        return item;
    }
}

// A missing table, an empty item and a failed search all give found = false. A record may be found
// with an empty preferred form: resolveItems treats that as unknown, while compoundNameEntry still
// uses its kind.
SubjectStatistics::Lookup SubjectStatistics::lookUp(int table, const QString& item) {
    Lookup r;
    db::Table* t = table >= 0 && table < 3 ? lookups_[table].get() : nullptr;
    if (!t || item.isEmpty()) return r;
    try {
        // locate() places the table on the matching record, and the reads below take their fields
        // from there.
        if (!t->locate(f::Vorlage, {item})) return r;
    } catch (const std::exception&) {
        return r;
    }
    r.found = true;
    r.preferred = familydb::rows::text(t, f::Vorzug).trimmed();
    r.kind = familydb::rows::text(t, f::Art).trimmed();
    return r;
}

// Works in three steps: normalise the text by kind, split it, then resolve each item to a category
// and value. It changes no record, which is why its result can be remembered.
QList<SubjectStatistics::Resolved> SubjectStatistics::resolveItems(int kind, int category, const QString& input) {
    QString text;
    QChar separator = u',';
    switch (kind) {
    case ItemGivenNames: text = NameKey(input); separator = u' '; break;
    case ItemOccupations: text = AndListToCommas(input); break;
    case ItemCauses: text = RemoveQuotesAndBrackets(input); break;
    // The separator stays a comma here, so the blanks between given names do not split the
    // compound.
    case ItemCompoundNames: text = NameKey(input); break;
    case ItemPlaces: text = input; break;
    default: return {};
    }
    text = text.trimmed();
    QStringList items;
    if (kind == ItemPlaces) {
        // A place is one item even when it contains commas.
        items << text;
    } else {
        // The rest is trimmed after each cut, so repeated blanks between given names leave no
        // empty items. Repeated commas do: "Fieber,, Husten" gives "Fieber", "" and "Husten", and
        // the loop below skips the empty one.
        while (!text.isEmpty()) {
            const qsizetype at = text.indexOf(separator);
            if (at < 0) {
                items << text.trimmed();
                break;
            }
            items << text.left(at).trimmed();
            text = text.mid(at + 1).trimmed();
        }
    }
    // Distinct pairs of category and value, in the order found.
    QList<Resolved> pairs;
    for (const QString& item : items) {
        if (item.isEmpty()) continue;
        int cat = category;
        QString value = item;
        // An item without a preferred form goes to category 3 under its own text, even when the
        // caller gave category 1 or 2. With category 0 the table decides: kind "m" gives 2, and
        // everything else, an empty kind included, gives 1.
        if (kind <= ItemCauses) {
            const Lookup l = lookUp(kind - 1, item);
            if (l.found && !l.preferred.isEmpty()) {
                value = l.preferred;
                if (category == 0) cat = l.kind == QLatin1String("m") ? 2 : 1;
            } else {
                cat = 3;
            }
        } else if (kind == ItemCompoundNames) {
            cat = 0;
        } else if (kind == ItemPlaces) {
            value = registeredPlace(item);
        }
        // A text holds a few items: the pairs found so far are looked through.
        if (std::any_of(pairs.cbegin(), pairs.cend(),
                        [&](const Resolved& p) { return p.category == cat && p.value == value; }))
            continue;
        // Duplicates are judged by the resolved value: two spellings with the same preferred form
        // and category become one pair, so they count once and do not make the text a combined
        // one.
        Resolved r{cat, value, QString()};
        // A compound name's category and shortened form.
        if (kind == ItemCompoundNames) std::tie(r.category, r.compound) = compoundNameEntry(value);
        pairs << r;
    }
    return pairs;
}

// Resolves the text, or takes the remembered result, and then counts each pair in the subject.
// Blank texts and numbers outside the subjects or kinds are ignored.
void SubjectStatistics::CollectSubjectItems(int kind, int subject, int period, int category, const QString& input) {
    if (subject < 0 || subject >= SubjectCount || input.trimmed().isEmpty()) return;
    if (kind < ItemGivenNames || kind > ItemPlaces) return;
    // What a text gives is asked once per kind and category: the lookup tables do not
    // change during a run. A place is registered in Orte.db each time, as it comes.
    QList<Resolved> computed;
    const QList<Resolved>* pairs = nullptr;
    // The memo has places for categories 0 to 3, so another category is resolved without it.
    if ((kind == ItemPlaces && placeRegistry_) || category < 0 || category > 3) {
        computed = resolveItems(kind, category, input);
        pairs = &computed;
    } else {
        // The key is the text as passed in, before trimming or normalising, so a repeated text
        // skips that work as well.
        QHash<QString, QList<Resolved>>& memo = resolved_[kind - 1][category];
        auto found = memo.constFind(input);
        if (found == memo.constEnd()) found = memo.insert(input, resolveItems(kind, category, input));
        // This points into the memo. It stays valid through the loop because finding and counting
        // entries do not touch resolved_.
        pairs = &found.value();
    }
    // All pairs of the text count here, unknown ones too. "Anna Maria" as given names gives 2, so
    // both names are also counted as combined, even if one of them lands in category 3.
    const int n = int(pairs->size());
    for (const Resolved& r : *pairs) {
        int cat = r.category;
        int entry = 0;
        if (kind == ItemCompoundNames) entry = r.compound.isEmpty() ? 0 : FindOrAddSubjectEntry(subject, cat, r.compound);
        else entry = FindOrAddSubjectEntry(subject, cat, r.value);
        // Entry 0 arises when a compound has fewer than two names or when a new name meets a full
        // category; the mention is then dropped.
        if (cat > 0 && entry > 0) CountSubjectEntry(subject, cat, entry, period, n);
    }
}

int SubjectStatistics::FindOrAddSubjectEntry(int subject, int category, const QString& text) {
    if (subject < 0 || subject >= SubjectCount || category < 1 || category > 3) return 0;
    if (text.trimmed().isEmpty()) return 0;
    // Longer texts that agree in their first 20 characters share one entry.
    const QString name = text.left(SubjectNameLength);
    QList<SubjectEntry>& entries = records_[subject].Categories[category - 1];
    QHash<QString, int>& index = entryIndex_[subject][category - 1];
    // The first entry whose trimmed name is the name.
    if (const auto found = index.constFind(name); found != index.constEnd()) return found.value();
    // A full category refuses new names, while names it already holds have returned above and go
    // on being counted.
    if (entries.size() >= SubjectCategoryLimit) return 0;
    SubjectEntry e;
    e.Name = name;
    entries << e;
    // A name with blanks around it is never found, but the entry it adds may be the first of
    // its trimmed name.
    const QString key = name.trimmed();
    // The size after appending is the 1-based number of the new entry. An existing key is kept, so
    // it goes on pointing to the first entry of that name.
    if (!index.contains(key)) index.insert(key, int(entries.size()));
    return int(entries.size());
}

QString SubjectStatistics::ShortenCompoundName(const QString& text) {
    const QString t = text.trimmed();
    if (!t.contains(u' ')) return QString();
    QStringList kept;
    for (const QString& raw : t.split(u' ', Qt::SkipEmptyParts)) {
        const QString w = raw.trimmed();
        // Drops lower-case words and those of one or two characters, such as particles and
        // initials.
        if (w.size() > 2 && beginsWithCapital(w)) kept << w;
    }
    QString joined = kept.join(u' ');
    if (!joined.contains(u' ')) return QString();
    static const std::pair<const char*, const char*> abbreviations[] = {
        {"Johan", "Joh."}, {"Micha", "Mich."}, {"Margar", "Marg."}, {"Kathar", "Kath."}, {"Magdal", "Magd."},
        {"Barbara", "Barb."}};
    for (const auto& [prefix, shortForm] : abbreviations)
        ReplaceWordByPrefix(joined, QLatin1String(prefix), QLatin1String(shortForm));
    // "Joh. Georg Friedrich Wilhelm" has 28 characters, so each word is cut to five, giving "Joh.
    // Georg Fried Wilhe" with 22. FindOrAddSubjectEntry then keeps the first 20 of these.
    if (joined.size() > 23) {
        QStringList cut;
        for (const QString& w : joined.split(u' ', Qt::SkipEmptyParts)) cut << w.left(5);
        joined = cut.join(u' ');
    }
    return joined.trimmed();
}

// Finds or adds the entry without counting it; raising its counters is left to the caller.
std::pair<int, int> SubjectStatistics::FindOrAddCompoundName(int subject, const QString& text) {
    const auto [category, shortened] = compoundNameEntry(text);
    if (shortened.isEmpty()) return {0, 0};
    return {category, FindOrAddSubjectEntry(subject, category, shortened)};
}

std::pair<int, QString> SubjectStatistics::compoundNameEntry(const QString& text) {
    const QString shortened = ShortenCompoundName(text);
    if (shortened.isEmpty()) return {0, QString()};
    // The kind of the first name decides the category.
    QString first = text.trimmed();
    for (const QString& w : text.trimmed().split(u' ', Qt::SkipEmptyParts))
        if (w.size() > 2 && beginsWithCapital(w)) {
            first = w;
            break;
        }
    const Lookup l = lookUp(0, first);
    int category = 3;
    // Only "f" and "m" decide; an unknown name or another kind gives category 3, unlike single
    // given names, where a known name of another kind falls to 1.
    if (l.found) category = l.kind == QLatin1String("f") ? 1 : l.kind == QLatin1String("m") ? 2 : 3;
    return {category, shortened};
}

void SubjectStatistics::CountSubjectEntry(int subject, int category, int entry, int period, int itemCount) {
    if (subject < 0 || subject >= SubjectCount || category < 1 || category > 3) return;
    QList<SubjectEntry>& entries = records_[subject].Categories[category - 1];
    if (entry < 1 || entry > entries.size()) return;
    SubjectEntry& e = entries[entry - 1];
    // Index 0 is the total and is raised for each mention. Period 0 must not count as a table
    // period, or the total would be raised twice; a period above 9 raises the total alone.
    const bool inTable = period > 0 && period < int(e.Mentions.size());
    ++e.Mentions[0];
    if (inTable) ++e.Mentions[period];
    if (itemCount > 1) {
        ++e.Combined[0];
        if (inTable) ++e.Combined[period];
    }
}

void SubjectStatistics::CollectPerson(const QString& givenNames, const QString& cause, const QString (&places)[5],
                                      int category, int period) {
    // Cut once, so the single names and the compound are taken from the same text.
    const QString given = givenNames.left(30);
    CollectSubjectItems(ItemGivenNames, SubjectGivenNames, period, category, given);
    CollectSubjectItems(ItemCompoundNames, SubjectCompoundNames, period, category, given);
    CollectSubjectItems(ItemCauses, SubjectCauses, period, category, cause);
    // Places 0 to 2 are places of life (category 1), and 3 and 4 are parishes (category 2); the
    // person's own category does not apply to them.
    for (int i = 0; i < 5; ++i)
        if (!places[i].trimmed().isEmpty())
            CollectSubjectItems(ItemPlaces, SubjectPlaces, period, i < 3 ? 1 : 2, places[i].trimmed());
}

void SubjectStatistics::CollectChildGivenNames(const QString& givenNames, int period) {
    CollectSubjectItems(ItemGivenNames, SubjectGivenNames, period, 0, givenNames);
    CollectSubjectItems(ItemCompoundNames, SubjectCompoundNames, period, 0, givenNames);
}

QString SubjectStatistics::GodparentKinshipClass(const QString& kinshipText) {
    QString text = kinshipText.trimmed();
    if (text.isEmpty()) return QStringLiteral("keine");
    // The longer form is replaced first. The other way round, "angeheirateter" would become
    // "angeh.r".
    ReplaceAll(text, QStringLiteral("angeheirateter"), QStringLiteral("angeh."));
    ReplaceAll(text, QStringLiteral("angeheiratete"), QStringLiteral("angeh."));
    if (text.contains(QStringLiteral("Verwandt"))) return QStringLiteral("weitläufig verwandt");
    // Tested before the shorter word, which it contains; otherwise "Verschwägerter" would be
    // classed as "Verschwägerte".
    if (text.contains(QStringLiteral("Verschwägerter"))) return QStringLiteral("Verschwägerter");
    if (text.contains(QStringLiteral("Verschwägerte"))) return QStringLiteral("Verschwägerte");
    return text;
}

void SubjectStatistics::CountGodparentKinship(int category, int period, const QString& kinshipText) {
    const int entry = FindOrAddSubjectEntry(SubjectGodparentKinship, category, GodparentKinshipClass(kinshipText));
    // An item count of 1 leaves the combined counters alone: a godparent has one kinship class.
    if (entry > 0) CountSubjectEntry(SubjectGodparentKinship, category, entry, period, 1);
}

void SubjectStatistics::CountGodparentNames(int category, int period, const QString& childGivenNames,
                                            const QString& fatherSurname, const QString& motherSurname,
                                            const QString& godparentSurname, const QString& godparentGivenNames) {
    const QString surname = godparentSurname.trimmed();
    QString surnameClass = QStringLiteral("andere FNamen");
    // The father's surname is compared first, so when both parents bear the same name the
    // godparent counts under the father.
    if (!surname.isEmpty() && surname == fatherSurname.trimmed()) surnameClass = QStringLiteral("FName des Vaters");
    else if (!surname.isEmpty() && surname == motherSurname.trimmed())
        surnameClass = QStringLiteral("FName der Mutter");
    int entry = FindOrAddSubjectEntry(SubjectGodparentSurnames, category, surnameClass);
    if (entry > 0) CountSubjectEntry(SubjectGodparentSurnames, category, entry, period, 1);

    const QStringList words = RemoveMarkerChars(childGivenNames).split(u' ', Qt::SkipEmptyParts);
    // The surname class has been counted by now; a child without given names only skips the second
    // subject.
    if (words.isEmpty()) return;
    // The child is named after the godparent when any of its given names is one of the
    // godparent's (not only its last one).
    bool named = false;
    for (const QString& w : words)
        if (godparentGivenNames.contains(w)) named = true;
    entry = FindOrAddSubjectEntry(SubjectGodparentGivenNames, category,
                                  named ? QStringLiteral("VName des Paten") : QStringLiteral("andere VNamen"));
    if (entry > 0) CountSubjectEntry(SubjectGodparentGivenNames, category, entry, period, 1);
}

}  // namespace reports
