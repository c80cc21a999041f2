#include "search/usagesearch.h"

#include "common/fileservices.h"
#include "common/memomarkup.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "places/placestring.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace search {

namespace f = familydb::fields;
namespace t = familydb::tables;

db::TableDef UsageDisplayTableDef() {
    db::TableDef d;
    d.add(f::PN, db::FieldType::Integer, 0, true);
    d.add(QStringLiteral("Kek"), db::FieldType::Number);
    d.add(QStringLiteral("Name"), db::FieldType::Alpha, 100);
    d.add(QStringLiteral("LebDat"), db::FieldType::Alpha, 100);
    d.add(QStringLiteral("Sort"), db::FieldType::Alpha, 240);
    d.add(QStringLiteral("Num"), db::FieldType::Integer);
    d.add(QStringLiteral("Gen"), db::FieldType::Integer);
    d.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    d.addIndex(QStringLiteral("InxF2"), QStringLiteral("Sort;PN"), db::ixCaseInsensitive);
    return d;
}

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

QString CleanUsageValue(const QString& value) {
    QString v = value;
    const qsizetype cut = v.indexOf(QStringLiteral("/$$"));
    if (cut >= 0)
        v.truncate(cut);
    if (v.endsWith(u'/'))
        v.chop(1);
    return v;
}

QString UsageHeading(const QString& value, const QString& addition) {
    QString s = QStringLiteral("Personen zu: ") + value;
    if (!addition.isEmpty())
        s += QStringLiteral(" (") + addition + QStringLiteral(")");
    return s;
}

struct UsageSearch::Impl {
    familydb::FamilyDatabase& db;
    UsageDescriberMaker makeDescriber;
    UsageDescriber describe;  // the describer of the search under way (empty between searches)
    std::unique_ptr<db::Table> persons;
    QSet<int> listed;

    Impl(familydb::FamilyDatabase& database, UsageDescriberMaker m) : db(database), makeDescriber(std::move(m)) {}

    // One describer for a whole search; a search started within another (the places search
    // adds every person at a place) keeps the outer one.
    class SearchScope {
    public:
        explicit SearchScope(Impl& impl) : impl_(impl), outer_(!impl.describe) {
            if (outer_ && impl_.makeDescriber)
                impl_.describe = impl_.makeDescriber();
        }
        ~SearchScope() {
            if (outer_)
                impl_.describe = nullptr;
        }
        SearchScope(const SearchScope&) = delete;
        SearchScope& operator=(const SearchScope&) = delete;

    private:
        Impl& impl_;
        bool outer_;
    };

    // A cursor of its own over a table of the database folder; null when the file is missing.
    std::unique_ptr<db::Table> cursor(const QString& name) const {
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

    db::Table* personCursor() {
        if (!persons)
            persons = cursor(t::Ahnen);
        return persons.get();
    }

    static QString text(db::Table& table, const QString& field) {
        return table.hasField(field) ? table.value(field).toString() : QString();
    }

    // Walks every row of a table of the database, if it exists.
    void walk(const QString& name, const std::function<void()>& step, const std::function<void(db::Table&)>& row) {
        std::unique_ptr<db::Table> table = cursor(name);
        if (!table)
            return;
        for (table->first(); !table->eof(); table->next()) {
            if (step)
                step();
            row(*table);
        }
    }
};

UsageSearch::UsageSearch(familydb::FamilyDatabase& db, UsageDescriber describe)
    : d(std::make_unique<Impl>(db, [describe = std::move(describe)] { return describe; })) {}

UsageSearch::UsageSearch(familydb::FamilyDatabase& db, UsageDescriberMaker makeDescriber)
    : d(std::make_unique<Impl>(db, std::move(makeDescriber))) {}

UsageSearch::~UsageSearch() = default;

void UsageSearch::CreateDisplayTable(db::Table& display, const QString& path) {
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

bool UsageSearch::AddPerson(db::Table& display, int pn) {
    if (pn <= 0 || d->listed.contains(pn))
        return false;
    db::Table* person = d->personCursor();
    if (!person)
        return false;
    person->setIndexName(QString());
    if (!person->findKey({pn}))
        return false;
    const Impl::SearchScope scope(*d);
    const UsageRowTexts texts = d->describe ? d->describe(*person) : UsageRowTexts{};
    const double kek = d->db.PNToKek(pn);
    try {
        display.insert();
        display.setValue(f::PN, pn);
        if (kek > 0)
            display.setValue(QStringLiteral("Kek"), kek);
        display.setValue(QStringLiteral("Name"), texts.name.left(100));
        display.setValue(QStringLiteral("LebDat"), texts.lebDat.left(100));
        display.setValue(QStringLiteral("Sort"), texts.sort.left(240));
        display.post();
    } catch (const db::DbError&) {
        if (display.state() != db::TableState::Browse)
            display.cancel();
        return false;
    }
    d->listed.insert(pn);
    return true;
}

void UsageSearch::AddAllPersonsAtPlace(db::Table& display, const QString& place, const QString& addition,
                                       int comparison, const std::function<void()>& step) {
    const Impl::SearchScope scope(*d);
    const auto matches = [&](const QString& value) {
        return !value.isEmpty() && places::PlaceMatches(place, addition, value, comparison);
    };
    d->walk(t::Ahnen, step, [&](db::Table& a) {
        for (const QString& field : {f::GebOrt, f::TaufOrt, f::SterOrt, f::BestOrt, f::Herkunft})
            if (matches(Impl::text(a, field))) {
                AddPerson(display, a.value(f::PN).toInt());
                break;
            }
    });
    d->walk(t::LebPhasen, step, [&](db::Table& l) {
        if (matches(Impl::text(l, f::Ort)))
            AddPerson(display, l.value(f::PN).toInt());
    });
    d->walk(t::Ehen, step, [&](db::Table& e) {
        if (matches(Impl::text(e, f::Ort))) {
            AddPerson(display, e.value(f::PNM).toInt());
            AddPerson(display, e.value(f::PNF).toInt());
        }
    });
}

void UsageSearch::AddListPersonsAtPlace(db::Table& display, db::Table& list, const QString& place,
                                        const QString& addition, int comparison, const std::function<void()>& step) {
    const Impl::SearchScope scope(*d);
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
        table->setIndexFieldNames(keyField);
        table->setRange({pn}, {pn});
        for (table->first(); !table->eof(); table->next())
            if (matches(Impl::text(*table, f::Ort)))
                return true;
        return false;
    };
    const std::unique_ptr<db::Table> phases = d->cursor(t::LebPhasen);
    const std::unique_ptr<db::Table> unions = d->cursor(t::Ehen);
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
        for (const QString& field : {f::GebOrt, f::TaufOrt, f::SterOrt, f::BestOrt, f::Herkunft})
            if (matches(Impl::text(*person, field))) {
                linked = true;
                break;
            }
        linked = linked || anyRowAt(phases.get(), f::PN, pn) || anyRowAt(unions.get(), f::PNM, pn) ||
                 anyRowAt(unions.get(), f::PNF, pn);
        if (linked)
            AddPerson(display, pn);
    }
}

namespace {

// A source text as the search compares it: " oo" as a blank; a text marked as a reference
// list ("$ ..." of the slash tokens and of the person's sources) without its first two
// characters.
QString prepared(QString text, bool dropMark) {
    text.replace(QStringLiteral(" oo"), QStringLiteral(" "));
    if (dropMark && !text.isEmpty())
        text.remove(0, 2);
    return text;
}

// The source-document reference of a person: its sources and the marked passages of its
// memo, from the first "$" on.
QString sourceFileReference(const QString& sources, const QString& memo) {
    const QString all = (sources + u' ' + CollectMarkedPassages(memo, true)).trimmed();
    const qsizetype dollar = all.indexOf(u'$');
    return dollar < 0 ? QString() : all.mid(dollar);
}

}  // namespace

int UsageSearch::Find(db::Table& display, const UsageQuery& q, const std::function<void()>& step) {
    const Impl::SearchScope scope(*d);
    const QString v = CleanUsageValue(q.value);
    if (v.isEmpty())
        return display.isActive() ? display.recordCount() : 0;
    const auto has = [&](const QString& text) { return !text.isEmpty() && ContainsWholeWord(v, text) > 0; };
    const auto addPair = [&](db::Table& e) {
        AddPerson(display, e.value(f::PNM).toInt());
        AddPerson(display, e.value(f::PNF).toInt());
    };
    const auto text = &Impl::text;

    switch (q.kind) {
    case UsagePlace:
        AddAllPersonsAtPlace(display, v, q.addition, q.placeComparison, step);
        break;
    case UsageFamilyName:
    case UsageGivenName:
    case UsageCauseOfDeath: {
        const QString first = q.kind == UsageFamilyName ? f::FName : q.kind == UsageGivenName ? f::VName : f::TodesUrs;
        const QString second = q.kind == UsageFamilyName ? f::FName2 : q.kind == UsageGivenName ? f::VName2 : QString();
        d->walk(t::Ahnen, step, [&](db::Table& a) {
            if (has(text(a, first)) || (!second.isEmpty() && has(text(a, second))))
                AddPerson(display, a.value(f::PN).toInt());
        });
        break;
    }
    case UsageOccupation:
        d->walk(t::LebPhasen, step, [&](db::Table& l) {
            if (has(text(l, f::Lebensph)))
                AddPerson(display, l.value(f::PN).toInt());
        });
        break;
    case UsageSource: {
        const auto matches = [&](const QString& prepared) {
            if (prepared.isEmpty())
                return false;
            return q.sourceByEntry ? HasSourceReference(prepared, v, q.addition) : ContainsWholeWord(v, prepared) > 0;
        };
        d->walk(t::Ahnen, step, [&](db::Table& a) {
            const QString memo = text(a, f::Memo);
            if (matches(prepared(sourceFileReference(text(a, f::Quellen), memo), true)) ||
                matches(prepared(CollectSlashTokens(RemoveMarkedPassages(memo), true), true)) ||
                matches(prepared(CollectSlashTokens(text(a, f::TaufPat), true), true)) ||
                matches(prepared(CollectSlashTokens(text(a, f::TodesUrs), true), true)))
                AddPerson(display, a.value(f::PN).toInt());
        });
        d->walk(t::LebPhasen, step, [&](db::Table& l) {
            if (matches(prepared(CollectSlashTokens(text(l, f::Memo), true), false)))
                AddPerson(display, l.value(f::PN).toInt());
        });
        d->walk(t::Ehen, step, [&](db::Table& e) {
            if (matches(prepared(CollectSlashTokens(text(e, f::Memo), true), false)) ||
                matches(prepared(CollectSlashTokens(text(e, f::Text), true), false)))
                addPair(e);
        });
        break;
    }
    case UsageAbbreviation:
        d->walk(t::Ahnen, step, [&](db::Table& a) {
            for (const QString& field : {f::Signatur, f::VSig, f::Status, f::Forscher})
                if (has(text(a, field))) {
                    AddPerson(display, a.value(f::PN).toInt());
                    break;
                }
        });
        d->walk(t::Ehen, step, [&](db::Table& e) {
            if (has(text(e, f::MarriageKind)))
                addPair(e);
        });
        for (const QString& name : {t::LebPhasen, t::Medien})
            d->walk(name, step, [&](db::Table& r) {
                if (has(text(r, f::Art)))
                    AddPerson(display, r.value(f::PN).toInt());
            });
        d->walk(t::Verbund, step, [&](db::Table& c) {
            if (has(text(c, f::Art))) {
                AddPerson(display, c.value(f::PN).toInt());
                AddPerson(display, c.value(f::PNV).toInt());
            }
        });
        break;
    case UsagePhrase:
        d->walk(t::Ahnen, step, [&](db::Table& a) {
            for (const QString& field : {f::Memo, f::FName, f::FName2, f::VName, f::VName2, f::TaufPat, f::TodesUrs,
                                         f::Signatur, f::VSig, f::Status, f::Forscher})
                if (has(text(a, field))) {
                    AddPerson(display, a.value(f::PN).toInt());
                    break;
                }
        });
        d->walk(t::Ehen, step, [&](db::Table& e) {
            if (has(text(e, f::Memo)))
                addPair(e);
        });
        d->walk(t::LebPhasen, step, [&](db::Table& l) {
            if (has(text(l, f::Memo)))
                AddPerson(display, l.value(f::PN).toInt());
        });
        break;
    default:
        break;  // another table: nothing is searched
    }
    return display.recordCount();
}

}  // namespace search
