#include "reports/charts/kinship.h"

#include "common/textroutines.h"
#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "reports/entries/supplementoptions.h"
#include "reports/phrases/phrasecontext.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace reports::charts {

namespace f = familydb::fields;
namespace opt = reports::options;
using familydb::rows::number;
using familydb::rows::text;

// The search and what it reads, named so that a searcher of the header can keep one.
namespace kinshipsearch {

struct Person {
    bool found = false;
    int father = 0, mother = 0;
    QString sex;  // lower-cased
};

// A spouse of a person of a marriage that counts, with the person's ordinal.
struct Spouse {
    int person, ordinal, spouse;
};

// The kinds of marriage that count for kinship by marriage: none, "F", "K", "Z".
static bool countsByMarriage(const QString& kind) {
    return kind.isEmpty() || kind == QLatin1String("F") || kind == QLatin1String("K") || kind == QLatin1String("Z");
}

static quint64 pairKey(int child, int godparent) { return (quint64(quint32(child)) << 32) | quint32(godparent); }

const Person kNoPerson;

// What a KinshipRows holds.
struct Rows {
    int parts = 0;
    // The persons in the order they were added, until their part is complete.
    std::vector<std::pair<int, Person>> added;
    // Then by number: a plain index where the numbers lie close, a hash where they lie far apart.
    std::vector<Person> byNumber;
    QHash<int, Person> byHash;
    // The spouses of the marriages that count, by person and the person's ordinal, equal
    // ordinals in the order of entry (as the index gives them).
    std::vector<Spouse> asHusband, asWife;
    QSet<quint64> godparents;

    const Person& person(int pn) const {
        if (pn <= 0) return kNoPerson;
        if (!byNumber.empty()) return size_t(pn) < byNumber.size() ? byNumber[size_t(pn)] : kNoPerson;
        const auto found = byHash.constFind(pn);
        return found == byHash.constEnd() ? kNoPerson : found.value();
    }

    void indexPersons() {
        int highest = 0;
        for (const auto& entry : added) highest = std::max(highest, entry.first);
        byNumber.clear();
        byHash.clear();
        if (size_t(highest) <= 4 * added.size() + 1024) {
            byNumber.resize(size_t(highest) + 1);
            // The first row of a number is the one a search by number finds.
            for (auto& [pn, p] : added)
                if (!byNumber[size_t(pn)].found) byNumber[size_t(pn)] = std::move(p);
        } else {
            byHash.reserve(qsizetype(added.size()));
            for (auto& [pn, p] : added)
                if (!byHash.contains(pn)) byHash.insert(pn, std::move(p));
        }
        added = {};
    }
};

struct AncestorRow {
    int gen = 0;
    double kek = 0;
    int walkedWith = 0;  // generations left when the person's ancestors were walked
};

// Person numbers (above 0) to values, for the walks of one question: open addressing, kept
// over the questions of a searcher and emptied without giving its memory back, as a walk
// meets a few dozen persons and a run asks hundreds of thousands of questions.
template <typename V>
class PersonMap {
public:
    PersonMap() { slots_.resize(64); }
    void clear() {
        for (const size_t at : used_) slots_[at].key = 0;
        used_.clear();
    }
    V* find(int key) {
        for (size_t at = home(key);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at].key == key) return &slots_[at].value;
            if (slots_[at].key == 0) return nullptr;
        }
    }
    // The value of key and true when added; the value there and false when key was there.
    std::pair<V*, bool> insert(int key, const V& value) {
        if (2 * (used_.size() + 1) > slots_.size()) grow();
        size_t at = home(key);
        for (; slots_[at].key != 0; at = (at + 1) & (slots_.size() - 1))
            if (slots_[at].key == key) return {&slots_[at].value, false};
        slots_[at] = {key, value};
        used_.push_back(at);
        return {&slots_[at].value, true};
    }

private:
    struct Slot {
        int key = 0;
        V value{};
    };
    size_t home(int key) const { return size_t((quint32(key) * 2654435769u) >> 7) & (slots_.size() - 1); }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        std::vector<size_t> was;
        was.swap(used_);
        for (const size_t at : was) insert(old[at].key, old[at].value);
    }
    std::vector<Slot> slots_;
    std::vector<size_t> used_;
};

struct CommonAncestor {
    int a1 = 0, a2 = 0, pn = 0;
    double number = 0;
    int key() const { return pn > 0 ? KinshipKey(a1, a2) : 0; }
};

// One search: the persons and marriages read through cursors of its own (the main window's
// tables do not move), each person read once. A searcher keeps one over the questions of a run.
class KinshipSearch {
public:
    // Over `rows` where given: a cursor is opened only for a table they do not hold.
    explicit KinshipSearch(familydb::FamilyDatabase& db, std::shared_ptr<const KinshipRows> rows = nullptr)
        : blank_(familydb::ProtectedBlank(db.options())), rows_(std::move(rows)) {
        persons_ = holds(KinshipRows::Persons) ? nullptr : familydb::SecondCursor(db, db.ATab, QStringLiteral("KinshipPersons"));
        marriages_ = holds(KinshipRows::Marriages) ? nullptr
                                                   : familydb::SecondCursor(db, db.ETab, QStringLiteral("KinshipMarriages"));
        links_ = holds(KinshipRows::Godparents) ? nullptr : familydb::SecondCursor(db, db.VbTab, QStringLiteral("KinshipLinks"));
    }
    // The protected blank of the kinship words, by the run's options.
    const QString& blank() const { return blank_; }

    bool usable() const { return persons_ != nullptr || holds(KinshipRows::Persons); }
    // The cursors the search reads through, for one read over a question.
    QList<db::Table*> tables() const {
        QList<db::Table*> t;
        for (db::Table* c : {persons_, marriages_, links_})
            if (c) t << c;
        return t;
    }

    // Reads the persons, the marriages that count and the godparent links once, whole, with
    // one question each; the search then asks no table. A table that cannot be read so is
    // asked through its cursor as before.
    void readWhole() {
        if (!persons_) return;
        const auto column = [](const QString& name) { return ::db::quoteIdent(name); };
        auto whole = std::make_shared<KinshipRows>();
        try {
            ::db::ReadStatement rows(*persons_, QStringLiteral("SELECT ") + column(f::PN) + u',' + column(f::Vater) + u',' +
                                                    column(f::Mutter) + u',' + column(f::Geschl) +
                                                    QStringLiteral(" FROM main.data ORDER BY rowid"));
            ::db::ReadGuard read({persons_});
            ::db::ReadStatement::Run run(rows);
            whole->d_->added.reserve(size_t(std::max<qint64>(0, persons_->recordCount())));
            while (rows.step())
                whole->addPerson(int(rows.integer(0)), int(rows.integer(1)), int(rows.integer(2)), rows.text(3));
            whole->complete(KinshipRows::Persons);
        } catch (const std::exception&) {
            whole->d_->added = {};
        }
        if (marriages_) {
            try {
                ::db::ReadStatement rows(*marriages_,
                                         QStringLiteral("SELECT ") + column(f::PNM) + u',' + column(f::ENrM) + u',' +
                                             column(f::PNF) + u',' + column(f::ENrF) + u',' + column(f::V) + u',' +
                                             column(f::MarriageKind) + QStringLiteral(" FROM main.data ORDER BY rowid"));
                ::db::ReadGuard read({marriages_});
                ::db::ReadStatement::Run run(rows);
                while (rows.step())
                    whole->addMarriage(int(rows.integer(0)), int(rows.integer(1)), int(rows.integer(2)),
                                       int(rows.integer(3)), rows.text(4), rows.text(5));
                whole->complete(KinshipRows::Marriages);
            } catch (const std::exception&) {
                whole->d_->asHusband = {};
                whole->d_->asWife = {};
            }
        }
        if (links_) {
            try {
                ::db::ReadStatement rows(*links_, QStringLiteral("SELECT ") + column(f::PN) + u',' + column(f::PNV) +
                                                      QStringLiteral(" FROM main.data WHERE ") + column(f::Art) +
                                                      QStringLiteral(" COLLATE VLN_DE = ?"));
                ::db::ReadGuard read({links_});
                ::db::ReadStatement::Run run(rows);
                rows.bind(1, familydb::kGodparentKind);
                while (rows.step()) whole->addGodparent(int(rows.integer(0)), int(rows.integer(1)));
                whole->complete(KinshipRows::Godparents);
            } catch (const std::exception&) {
                whole->d_->godparents.clear();
            }
        }
        rows_ = std::move(whole);
    }

    const Person& person(int pn) {
        if (holds(KinshipRows::Persons)) return rows_->d_->person(pn);
        auto it = cache_.find(pn);
        if (it != cache_.end()) return *it;
        Person p;
        if (pn > 0 && persons_) {
            persons_->setIndexName(QString());
            if (persons_->findKey({pn})) {
                p.found = true;
                p.father = number(persons_, f::Vater);
                p.mother = number(persons_, f::Mutter);
                p.sex = text(persons_, f::Geschl).trimmed().toLower();
            }
        }
        return *cache_.insert(pn, p);
    }

    // The spouses of pn's marked marriages of the kinds that count for kinship by marriage
    // (none, "F", "K", "Z"), in the order of pn's ordinal. `asMan` chooses the man's index.
    QList<int> spouses(int pn, bool asMan) {
        QList<int> result;
        if (pn <= 0) return result;
        if (holds(KinshipRows::Marriages)) {
            const std::vector<Spouse>& side = asMan ? rows_->d_->asHusband : rows_->d_->asWife;
            for (auto s = std::lower_bound(side.begin(), side.end(), pn,
                                           [](const Spouse& x, int person) { return x.person < person; });
                 s != side.end() && s->person == pn; ++s)
                result << s->spouse;
            return result;
        }
        if (!marriages_) return result;
        marriages_->setIndexFieldNames(asMan ? QStringLiteral("PNM;ENrM") : QStringLiteral("PNF;ENrF"));
        marriages_->setRange({pn, 0}, {pn, 100});
        for (marriages_->first(); !marriages_->eof(); marriages_->next()) {
            if (text(marriages_, f::V).trimmed().toUpper() != QLatin1String("X")) continue;
            if (!countsByMarriage(text(marriages_, f::MarriageKind).trimmed().toUpper())) continue;
            const int spouse = number(marriages_, asMan ? f::PNF : f::PNM);
            if (spouse > 0) result << spouse;
        }
        marriages_->cancelRange();
        return result;
    }

    // True when Verbund.db has a godparent link with godchild `child` and godparent `godparent`.
    bool godparentLink(int child, int godparent) {
        if (child <= 0 || godparent <= 0) return false;
        if (holds(KinshipRows::Godparents)) return rows_->d_->godparents.contains(pairKey(child, godparent));
        if (!links_) return false;
        return links_->locate(QStringLiteral("PN;PNV;Art"), {child, godparent, familydb::kGodparentKind});
    }

    // The ancestor table of x: the person itself (generation 1, number 1) and its
    // ancestors within `generations`, fathers walked first; a person reached twice keeps
    // the number of the first path. Under pedigree collapse a person is reached on many
    // paths: its ancestors are walked again only when it is reached with more generations
    // left than before (a walk with fewer would only meet rows already taken), so each
    // ancestor is walked about once instead of once per path.
    void fillAncestors(int x, int generations) {
        // Asked again for the same person (the godparents of one child), the table stands.
        if (x > 0 && x == filledFor_ && generations == filledWith_) return;
        filledFor_ = x;
        filledWith_ = generations;
        table_.clear();
        std::vector<WalkItem>& stack = stack_;
        stack.clear();
        int current = x;
        int remaining = generations;
        double k = 1;
        for (;;) {
            if (current >= 1 && remaining >= 1) {
                const Person& p = person(current);
                if (!p.found) {
                    current = 0;
                    continue;
                }
                const auto [row, added] = table_.insert(current, {generations - remaining + 1, k, remaining});
                if (!added) {
                    if (row->walkedWith >= remaining) {
                        current = 0;
                        continue;
                    }
                    row->walkedWith = remaining;
                }
                stack.push_back({p.mother, remaining - 1, 2 * k + 1});
                current = p.father;
                k = 2 * k;
                --remaining;
            } else {
                if (stack.empty()) break;
                const WalkItem it = stack.back();
                stack.pop_back();
                current = it.pn;
                remaining = it.remaining;
                k = it.k;
            }
        }
    }

    // Breadth-first upward from s: the first person of the ancestor table met. A person is
    // queued once: breadth-first, its first queuing has the most generations left, and a
    // later one could neither be met first nor reach anyone sooner.
    CommonAncestor findCommonAncestor(int s, int generations) {
        CommonAncestor result;
        if (s <= 0) return result;
        std::vector<std::pair<int, int>>& queue = queue_;
        queue.clear();
        queued_.clear();
        queued_.insert(s, 0);
        queue.push_back({s, generations});
        const auto enqueue = [&](int pn, int remaining) {
            if (pn <= 0 || !queued_.insert(pn, 0).second) return;
            queue.push_back({pn, remaining});
        };
        for (size_t next = 0; next < queue.size(); ++next) {
            const auto [pn, remaining] = queue[next];
            if (remaining <= 0) break;
            if (const AncestorRow* row = table_.find(pn)) {
                result.a1 = row->gen;
                result.number = row->kek;
                result.pn = pn;
                result.a2 = generations - remaining + 1;
                break;
            }
            const Person& p = person(pn);
            const int father = p.father, mother = p.mother;
            enqueue(father, remaining - 1);
            enqueue(mother, remaining - 1);
        }
        return result;
    }

private:
    bool holds(KinshipRows::Part part) const { return rows_ && rows_->holds(part); }

    QString blank_;
    // The rows read whole (by readWhole or by the run): a person, spouse or link not there is
    // not in the table.
    std::shared_ptr<const KinshipRows> rows_;
    db::Table* persons_ = nullptr;
    db::Table* marriages_ = nullptr;
    db::Table* links_ = nullptr;
    // The persons read through the cursor.
    QHash<int, Person> cache_;
    PersonMap<AncestorRow> table_;
    PersonMap<int> queued_;
    struct WalkItem {
        int pn;
        int remaining;
        double k;
    };
    std::vector<WalkItem> stack_;
    std::vector<std::pair<int, int>> queue_;
    // The person and generations the ancestor table holds (0: none).
    int filledFor_ = 0, filledWith_ = 0;
};

}  // namespace kinshipsearch

using kinshipsearch::CommonAncestor;
using kinshipsearch::KinshipSearch;
using kinshipsearch::Person;

namespace {

QString degreeSuffix(int a1, int a2, const QString& blank) {
    return QStringLiteral(" ") + QString::number(a1 + a2 - 2) + QStringLiteral(".") + blank +
           QStringLiteral("Grades (a1=") + QString::number(a1) + QStringLiteral(", a2=") + QString::number(a2) +
           QStringLiteral(")");
}

// Adds a word of a line by marriage to the text: "zweifach " before a word found already.
void addWord(QString& text, const QString& word) {
    if (text.isEmpty()) {
        text = word;
        return;
    }
    if (word.isEmpty()) return;
    const qsizetype at = text.indexOf(word);
    if (at >= 0) text.insert(at, QStringLiteral("zweifach "));
    else text += QStringLiteral(", ") + word;
}

}  // namespace

QString GetKinshipSide(double number) {
    qint64 b = qint64(std::trunc(number)) / 2;
    QString side;
    while (b > 1) {
        if (b == 2 || b == 3) side.prepend(b % 2 == 0 ? QStringLiteral("väterlicher") : QStringLiteral("mütterlicher"));
        b /= 2;
    }
    return side.isEmpty() ? QString() : QStringLiteral(" ") + side + QStringLiteral("seits");
}

QString GetBloodKinshipWord(int a1, int a2, bool male, bool restricted, double number, const QString& blank) {
    const auto pick = [male](const char* m, const char* w) { return QString::fromUtf8(male ? m : w); };
    switch (KinshipKey(a1, a2)) {
    case 101: return QStringLiteral("selbst");
    case 102: return pick("Sohn", "Tochter");
    case 103: return pick("Enkel", "Enkelin");
    case 104: return pick("Urenkel", "Urenkelin");
    case 201: return pick("Vater", "Mutter");
    case 202: return pick("Bruder", "Schwester");
    case 203: return pick("Neffe", "Nichte");
    case 204: return pick("Großneffe", "Großnichte");
    case 301: return pick("Großvater", "Großmutter") + GetKinshipSide(number);
    case 302: return pick("Onkel", "Tante") + GetKinshipSide(number);
    case 303: return pick("Vetter", "Base") + GetKinshipSide(number);
    case 401: return pick("Urgroßvater", "Urgroßmutter") + GetKinshipSide(number);
    case 402: return pick("Großonkel", "Großtante") + GetKinshipSide(number);
    default:
        if (restricted) return QString();
        return pick("Verwandter", "Verwandte") + degreeSuffix(a1, a2, blank);
    }
}

QString GetInLawKinshipWord(int a1, int a2, bool male, bool restricted, double number, int line,
                            const QString& blank) {
    const auto pick = [male](const char* m, const char* w) { return QString::fromUtf8(male ? m : w); };
    const bool first = line == 1;
    switch (KinshipKey(a1, a2)) {
    case 101: return pick("Ehemann", "Ehefrau");
    case 102: return first ? pick("Stiefsohn", "Stieftochter") : pick("Schwiegersohn", "Schwiegertochter");
    case 103: return first ? pick("Stiefenkel", "Stiefenkelin") : pick("Schwiegerenkel", "Schwiegerenkelin");
    case 201: return first ? pick("Schwiegervater", "Schwiegermutter") : pick("Stiefvater", "Stiefmutter");
    case 202: return pick("Schwager", "Schwägerin");
    case 203:
        return first ? pick("Neffe", "Nichte") + QStringLiteral(" des Ehepartners")
                     : pick("Ehemann der Nichte", "Ehefrau des Neffen");
    case 302: return pick("angeheirateter Onkel", "angeheiratete Tante") + GetKinshipSide(number);
    case 402: return pick("angeheirateter Großonkel", "angeheiratete Großtante") + GetKinshipSide(number);
    default: {
        if (restricted) return QString();
        QString word = pick("Verschwägerter", "Verschwägerte") + degreeSuffix(a1, a2, blank);
        const int key = KinshipKey(a1, a2);
        if (key == 301 || key == 303 || key == 401) word += GetKinshipSide(number);
        return word;
    }
    }
}

namespace {

QString kinshipText(KinshipSearch& search, int person1, int person2, int inLawGenerations, int bloodGenerations,
                    bool withGodparents, bool restricted, KinshipResult* result) {
    KinshipResult local;
    KinshipResult& r = result ? *result : local;
    r = KinshipResult{};
    if (person1 <= 0 || person2 <= 0) return QString();
    r.person1 = person1;
    r.person2 = person2;
    if (!search.usable()) return QString();
    const Person p1 = search.person(person1);
    const Person p2 = search.person(person2);
    const bool male = p2.sex == QLatin1String("m");

    // Blood line.
    QString words;
    search.fillAncestors(person1, bloodGenerations);
    const CommonAncestor blood = search.findCommonAncestor(person2, bloodGenerations);
    r.keyBlood = blood.key();
    if (r.keyBlood > 0) {
        words = GetBloodKinshipWord(blood.a1, blood.a2, male, restricted, blood.number, search.blank());
        r.ancestorBlood = blood.pn;
        if (r.keyBlood == 202 && (p1.father != p2.father || p1.mother != p2.mother))
            words.prepend(QStringLiteral("Halb-"));
    }

    // A person is itself, not also kin by marriage to itself through a marriage of cousins.
    if (r.keyBlood == 101) return words;

    // Line 2: person 1's ancestors met from a spouse of person 2.
    for (const int spouse : search.spouses(person2, male)) {
        const CommonAncestor a = search.findCommonAncestor(spouse, inLawGenerations);
        if (a.key() <= 0 || a.key() == r.keyBlood) continue;
        r.spouse2 = spouse;
        r.keySpouse2 = a.key();
        r.ancestorSpouse2 = a.pn;
        addWord(words, GetInLawKinshipWord(a.a1, a.a2, male, restricted, a.number, 2, search.blank()));
        break;
    }
    // Line 1: the ancestors of a spouse of person 1 met from person 2; nothing further when
    // the two are married to each other.
    if (r.keySpouse2 != 101) {
        for (const int spouse : search.spouses(person1, p1.sex == QLatin1String("m"))) {
            search.fillAncestors(spouse, bloodGenerations);
            const CommonAncestor a = search.findCommonAncestor(person2, inLawGenerations);
            if (a.key() <= 0 || a.key() == r.keyBlood) continue;
            r.spouse1 = spouse;
            r.keySpouse1 = a.key();
            r.ancestorSpouse1 = a.pn;
            addWord(words, GetInLawKinshipWord(a.a1, a.a2, male, restricted, a.number, 1, search.blank()));
            break;
        }
    }

    if (withGodparents) {
        if (search.godparentLink(person1, person2)) {
            if (!words.isEmpty()) words += QStringLiteral(", ");
            words += male ? QStringLiteral("Pate") : QStringLiteral("Patin");
        }
        if (search.godparentLink(person2, person1))
            words += words.isEmpty() ? QStringLiteral("Patenkind") : QStringLiteral(", Patenkind");
    }
    return words.trimmed();
}

}  // namespace

QString GetKinshipText(familydb::FamilyDatabase& db, int person1, int person2, int inLawGenerations,
                       int bloodGenerations, bool withGodparents, bool restricted, KinshipResult* result) {
    KinshipSearch search(db);
    // A question reads up to thousands of rows: in one read, not one per row.
    const db::ReadGuard read(search.tables());
    return kinshipText(search, person1, person2, inLawGenerations, bloodGenerations, withGodparents, restricted,
                       result);
}

KinshipSearcher::KinshipSearcher(familydb::FamilyDatabase& db, Reads reads) : search_(std::make_unique<KinshipSearch>(db)) {
    if (reads == Reads::WholeTablesOnce) search_->readWhole();
}

KinshipSearcher::KinshipSearcher(familydb::FamilyDatabase& db, std::shared_ptr<const KinshipRows> rows)
    : search_(std::make_unique<KinshipSearch>(db, std::move(rows))) {}

KinshipSearcher::~KinshipSearcher() = default;

KinshipRows::KinshipRows() : d_(std::make_unique<kinshipsearch::Rows>()) {}

KinshipRows::~KinshipRows() = default;

void KinshipRows::reserve(qsizetype persons) { d_->added.reserve(size_t(std::max<qsizetype>(0, persons))); }

void KinshipRows::addPerson(int pn, int father, int mother, const QString& sex) {
    if (pn <= 0) return;
    d_->added.emplace_back(pn, Person{true, father, mother, sex.trimmed().toLower()});
}

void KinshipRows::addMarriage(int husband, int husbandOrdinal, int wife, int wifeOrdinal, const QString& selected,
                              const QString& kind) {
    if (husband <= 0 || wife <= 0) return;
    if (selected.trimmed().toUpper() != QLatin1String("X")) return;
    if (!kinshipsearch::countsByMarriage(kind.trimmed().toUpper())) return;
    // The ordinals the index range of the cursor takes: 0 to 100.
    if (husbandOrdinal >= 0 && husbandOrdinal <= 100) d_->asHusband.push_back({husband, husbandOrdinal, wife});
    if (wifeOrdinal >= 0 && wifeOrdinal <= 100) d_->asWife.push_back({wife, wifeOrdinal, husband});
}

void KinshipRows::addGodparent(int child, int godparent) {
    d_->godparents.insert(kinshipsearch::pairKey(child, godparent));
}

void KinshipRows::complete(Part part) {
    if (part == Persons) d_->indexPersons();
    if (part == Marriages)
        // By person and ordinal, equal ordinals in the order of entry (as the index).
        for (auto* side : {&d_->asHusband, &d_->asWife})
            std::stable_sort(side->begin(), side->end(), [](const kinshipsearch::Spouse& x, const kinshipsearch::Spouse& y) {
                return x.person != y.person ? x.person < y.person : x.ordinal < y.ordinal;
            });
    d_->parts |= part;
}

bool KinshipRows::holds(Part part) const { return (d_->parts & part) != 0; }

QString KinshipSearcher::Text(int person1, int person2, int inLawGenerations, int bloodGenerations,
                              bool withGodparents, bool restricted, KinshipResult* result) {
    return kinshipText(*search_, person1, person2, inLawGenerations, bloodGenerations, withGodparents, restricted,
                       result);
}

QString GetInLawKinshipText(familydb::FamilyDatabase& db, int person1, int person2, int* linkingSpouse) {
    if (linkingSpouse) *linkingSpouse = 0;
    if (person1 <= 0 || person2 <= 0) return QString();
    KinshipSearch search(db);
    if (!search.usable()) return QString();
    const db::ReadGuard read(search.tables());
    const Person p1 = search.person(person1);
    const Person p2 = search.person(person2);
    if (!p1.found || !p2.found || p1.sex != p2.sex) return QString();
    const bool firstIsMan = p1.sex == QLatin1String("m");
    QList<int> spouses = search.spouses(person1, firstIsMan);
    if (spouses.size() > 25) spouses = spouses.mid(0, 25);
    QString result;
    for (int n = 1; n <= spouses.size(); ++n) {
        const int spouse = spouses[n - 1];
        // The spouse's marriages, seen from the other side.
        const QList<int> partners = search.spouses(spouse, !firstIsMan);
        const qsizetype m = partners.indexOf(person2);
        if (m < 0) continue;
        if (linkingSpouse) *linkingSpouse = spouse;
        const QString ordinal = n == 1 ? QString() : QString::number(n) + QStringLiteral(".") + search.blank();
        result = QString::number(m + 1) + QStringLiteral(".") + search.blank() +
                 (firstIsMan ? QStringLiteral("Ehemann der ") + ordinal + QStringLiteral("Ehefrau")
                             : QStringLiteral("Ehefrau des ") + ordinal + QStringLiteral("Ehemanns"));
    }
    return result;
}

QString GetSpouseKinshipText(phrases::PhraseContext& c, int person, int partner, bool withGodparents,
                             bool inParentheses, bool coupleFilter) {
    if (!c.on(opt::mVerw) || person <= 0 || partner <= 0) return QString();
    KinshipResult r;
    QString words = GetKinshipText(c.database, person, partner, 5, 5, withGodparents, c.on(opt::mbekVerw), &r);
    if (coupleFilter && (r.keySpouse1 == 101 || r.keySpouse2 == 101)) {
        if (r.keyBlood > 0) {
            for (const char* w : {", Ehemann", "Ehemann", ", Ehefrau", "Ehefrau"}) words.remove(QString::fromUtf8(w));
        } else {
            words.clear();
        }
    }
    words = words.trimmed();
    if (words.startsWith(u',')) words = words.mid(1).trimmed();
    if (words.isEmpty()) return QString();
    return inParentheses ? QStringLiteral(" (") + words + QStringLiteral(")") : QStringLiteral(", ") + words;
}

}  // namespace reports::charts
