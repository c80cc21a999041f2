/*
 * Turns the typed text of a term search into terms, tests values against them, and says which
 * tables, fields and lookup tables such a search can use. The text goes through SplitSearchTerms,
 * terms and values through CaseForm, and the result through FirstMatchingTerm. A field name should
 * pass CheckedTermField before LookupIndexOfField, whose number then picks the lookup table and
 * the way LookupWords cuts a value.
 */
#include "search/terms.h"

#include "common/namekeys.h"
#include "familydb/fields.h"
#include "platform/db/collation.h"
#include "platform/db/table.h"

namespace search {

namespace f = familydb::fields;
namespace t = familydb::tables;

QList<TSuch> SplitSearchTerms(const QString& text) {
    QList<TSuch> terms;
    QString rest = text;
    while (!rest.isEmpty()) {
        const qsizetype comma = rest.indexOf(u',');
        // Blanks around a comma separate, they are no part of a term (a term " Meier" or
        // "Mei% " could never match the trimmed values it is compared with).
        QString term = (comma < 0 ? rest : rest.left(comma)).trimmed();
        // The two bits add up to the TermMode value that the cast below relies on: "Mei%" gives 1
        // (Begins) with "Mei", "%er" gives 2 (Ends) with "er", "%ei%" gives 3 (Contains) with
        // "ei".
        int mode = 0;
        if (term.endsWith(u'%'))
            mode += 1;
        if (term.startsWith(u'%'))
            mode += 2;
        if (mode & 1)
            term.chop(1);
        // A lone "%" sets both bits but is already gone after the chop, hence the test for an
        // empty term.
        if ((mode & 2) && !term.isEmpty())
            term.remove(0, 1);
        terms.append(TSuch{term, static_cast<TermMode>(mode)});
        // A comma at the very end leaves nothing to loop over, so "Meier," gives one term, while
        // "Meier,,Huber" gives three with an empty one in the middle.
        rest = comma < 0 ? QString() : rest.mid(comma + 1).trimmed();
    }
    return terms;
}

QString CaseForm(const QString& text, bool caseCounts) { return caseCounts ? text : db::foldGermanCase(text); }

bool TermMatches(const TSuch& term, const QString& value) {
    if (term.term.isEmpty() || value.isEmpty())
        return false;
    switch (term.mode) {
    case TermMode::Equal: return value == term.term;
    case TermMode::Begins: return value.startsWith(term.term);
    case TermMode::Ends: return value.endsWith(term.term);
    case TermMode::Contains: return value.contains(term.term);
    }
    return false;
}

int FirstMatchingTerm(const QList<TSuch>& terms, const QString& value) {
    for (qsizetype i = 0; i < terms.size(); ++i)
        if (TermMatches(terms[i], value))
            return static_cast<int>(i);
    return -1;
}

QString TermTableName(TermTable table) {
    switch (table) {
    case TermTable::Persons: return t::Ahnen;
    case TermTable::Unions: return t::Ehen;
    case TermTable::LifePhases: return t::LebPhasen;
    }
    return t::Ahnen;
}

QStringList FillTermFieldList(db::Table& table) {
    QStringList fields;
    for (const db::FieldDef& def : table.definition().fields) {
        if (def.type != db::FieldType::Alpha || def.name.size() <= 2)
            continue;
        if (def.name.contains(QLatin1String("Dat")) || def.name.contains(QLatin1String("Ort")))
            continue;
        fields << def.name;
    }
    return fields;
}

QString CheckedTermField(db::Table& table, const QString& field) {
    for (const QString& name : FillTermFieldList(table))
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return name;
    return QString();
}

int LookupIndexOfField(const QString& field) {
    // The place in this list plus one is the index, and LookupTableOfIndex and LookupWords switch
    // on the same numbers, so the order must not change alone. The comparison counts case, so pass
    // the spelling that CheckedTermField returns.
    static const QStringList fields{f::FName, f::FName2, f::VName, f::VName2, f::Lebensph, f::TodesUrs};
    const qsizetype i = fields.indexOf(field);
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

QString LookupTableOfIndex(int index) {
    switch (index) {
    case 1:
    case 2: return t::FNamen;
    case 3:
    case 4: return t::VNamen;
    case 5: return t::Berufe;
    case 6: return t::TodesUrs;
    default: return QString();
    }
}

QStringList LookupWords(const QString& value, int lookupIndex) {
    QString v = value;
    QChar separator = u',';
    switch (lookupIndex) {
    case 1:
    case 2: v = NameKey(v); break;
    case 3:
    case 4:
        v = NameKey(v);
        separator = u' ';
        break;
    case 5: v = AndListToCommas(v); break;
    case 6: v = RemoveQuotesAndBrackets(v); break;
    default: break;
    }
    QStringList words;
    // Doubled separators and blanks at the ends give empty pieces, which are dropped here.
    for (const QString& w : v.split(separator)) {
        const QString word = w.trimmed();
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

}  // namespace search
