/*
 * Collects the persons whose records use a given value, such as a place, a name, a source or an
 * abbreviation, into a display table. Find cleans the value, chooses by kind which tables to walk
 * and which fields to compare, and passes the person numbers of matching rows to AddPerson. The
 * place search and the display rows themselves are handled by the PlaceUsage object inside Impl.
 * Find keeps no record of persons already passed on, so someone who matches in two tables reaches
 * AddPerson twice.
 */
#include "search/usagesearch.h"

#include "common/memomarkup.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

namespace search {

namespace f = familydb::fields;
namespace t = familydb::tables;

// Cuts at the first "/$$" and then drops one closing slash: "Buch/$$12" and "Buch/" both give
// "Buch". The cut comes first, so a slash it leaves at the end is removed as well.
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
    exchange::PlaceUsage usage;

    Impl(familydb::FamilyDatabase& database, UsageDescriberMaker m) : db(database), usage(database, std::move(m)) {}

    // A field the table lacks reads as empty text, which the comparison in Find counts as no
    // match.
    static QString text(db::Table& table, const QString& field) {
        return table.hasField(field) ? table.value(field).toString() : QString();
    }

    void walk(const QString& name, const std::function<void()>& step, const std::function<void(db::Table&)>& row) {
        exchange::WalkDatabaseTable(db, name, step, row);
    }
};

// Wraps the ready describer in a maker, so both constructors feed PlaceUsage the same way; each
// call of this maker returns a copy of the one describer.
UsageSearch::UsageSearch(familydb::FamilyDatabase& db, UsageDescriber describe)
    : d(std::make_unique<Impl>(db, [describe = std::move(describe)] { return describe; })) {}

UsageSearch::UsageSearch(familydb::FamilyDatabase& db, UsageDescriberMaker makeDescriber)
    : d(std::make_unique<Impl>(db, std::move(makeDescriber))) {}

// Defined here because destroying the owned Impl needs its complete type.
UsageSearch::~UsageSearch() = default;

void UsageSearch::CreateDisplayTable(db::Table& display, const QString& path) {
    d->usage.CreateDisplayTable(display, path);
}

bool UsageSearch::AddPerson(db::Table& display, int pn) { return d->usage.AddPerson(display, pn); }

void UsageSearch::AddAllPersonsAtPlace(db::Table& display, const QString& place, const QString& addition,
                                       int comparison, const std::function<void()>& step) {
    d->usage.AddAllPersonsAtPlace(display, place, addition, comparison, step);
}

void UsageSearch::AddListPersonsAtPlace(db::Table& display, db::Table& list, const QString& place,
                                        const QString& addition, int comparison, const std::function<void()>& step) {
    d->usage.AddListPersonsAtPlace(display, list, place, addition, comparison, step);
}

namespace {

// A source text as the search compares it: " oo" as a blank; a text marked as a reference
// list ("$ ..." of the slash tokens and of the person's sources) without its first two
// characters.
QString prepared(QString text, bool dropMark) {
    // Done before the mark is dropped. With dropMark, "$ 12 oo" becomes "$ 12 " and then "12 ";
    // the two characters go without a test, so callers set the flag just for texts that begin with
    // the mark.
    text.replace(QStringLiteral(" oo"), QStringLiteral(" "));
    if (dropMark && !text.isEmpty())
        text.remove(0, 2);
    return text;
}

// The source-document reference of a person: its sources and the marked passages of its
// memo, from the first "$" on.
QString sourceFileReference(const QString& sources, const QString& memo) {
    // Whatever stands before the first "$" is discarded: "Kirchenbuch $ 5" gives "$ 5". Without a
    // "$" the result is empty and never counts as a match.
    const QString all = (sources + u' ' + CollectMarkedPassages(memo, true)).trimmed();
    const qsizetype dollar = all.indexOf(u'$');
    return dollar < 0 ? QString() : all.mid(dollar);
}

}  // namespace

// Returns the row count of the display table, not the number of matches in this run.
int UsageSearch::Find(db::Table& display, const UsageQuery& q, const std::function<void()>& step) {
    // A named local, so the scope lasts until Find returns and spans all the walks below.
    const exchange::PlaceUsage::DescriberScope scope(d->usage);
    const QString v = CleanUsageValue(q.value);
    // A value that is empty after cleaning searches nothing; the rows already in the display are
    // reported, or 0 if it is not active.
    if (v.isEmpty())
        return display.isActive() ? display.recordCount() : 0;
    const auto has = [&](const QString& text) { return !text.isEmpty() && ContainsWholeWord(v, text) > 0; };
    // A marriage row names two persons, and a match in it adds both partners.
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
        // Cause of death has no second field; the empty name makes the walk skip the second
        // comparison.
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
        // The parameter hides the function of the same name inside this lambda; the calls further
        // down still reach the function. The addition matters here just for the comparison by
        // entry.
        const auto matches = [&](const QString& prepared) {
            if (prepared.isEmpty())
                return false;
            return q.sourceByEntry ? HasSourceReference(prepared, v, q.addition) : ContainsWholeWord(v, prepared) > 0;
        };
        d->walk(t::Ahnen, step, [&](db::Table& a) {
            const QString memo = text(a, f::Memo);
            // The memo is split so that no passage is examined twice: marked passages go into the
            // source reference, and slash tokens are collected from what remains. The tests are
            // joined by "or", so a row adds its person once however many of them match.
            if (matches(prepared(sourceFileReference(text(a, f::Quellen), memo), true)) ||
                matches(prepared(CollectSlashTokens(RemoveMarkedPassages(memo), true), true)) ||
                matches(prepared(CollectSlashTokens(text(a, f::TaufPat), true), true)) ||
                matches(prepared(CollectSlashTokens(text(a, f::TodesUrs), true), true)))
                AddPerson(display, a.value(f::PN).toInt());
        });
        d->walk(t::LebPhasen, step, [&](db::Table& l) {
            // Texts of life phases and marriages are compared in full, without dropping two
            // leading characters as for the person's texts.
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
            // The break after the first matching field keeps a row from adding its person once per
            // field.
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
        // Both tables carry the abbreviation in the same field and the person in PN, so one
        // handler serves them.
        for (const QString& name : {t::LebPhasen, t::Medien})
            d->walk(name, step, [&](db::Table& r) {
                if (has(text(r, f::Art)))
                    AddPerson(display, r.value(f::PN).toInt());
            });
        // A row here links two persons, PN and PNV, and both are added.
        d->walk(t::Verbund, step, [&](db::Table& c) {
            if (has(text(c, f::Art))) {
                AddPerson(display, c.value(f::PN).toInt());
                AddPerson(display, c.value(f::PNV).toInt());
            }
        });
        break;
    case UsagePhrase:
        d->walk(t::Ahnen, step, [&](db::Table& a) {
            // The phrase is looked for in names as well as in the memo and the short fields; again
            // the first hit ends the row.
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
