/*
 * Scans one table row by row and puts the persons whose field fits the query into a result table.
 * Both entry points refuse a query without field or terms, then hand RunSearch or RunSearchInto a
 * callback that runs TermSearchTable on the tables it is given. The scan compares in one of three
 * ways, fixed before the first row: by the surname rule, through the preferred forms of a lookup
 * table, or directly with the stored value. The surname rule takes precedence over the preferred
 * forms.
 */
#include "search/termsearch.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "lists/worktables.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"

#include <QHash>
#include <memory>

namespace search {

namespace f = familydb::fields;

namespace {

// The preferred forms of a lookup table by their key, read once: the exact key, and the key
// with its case folded for a search that folds case (the first entry in the table's order
// wins, as a key search would find it).
struct PreferredForms {
    QHash<QString, QString> exact;
    QHash<QString, QString> folded;

    void load(const QString& folder, const QString& tableName) {
        db::Table t;
        t.setDatabaseName(folder);
        t.setTableName(tableName);
        t.setReadOnly(true);
        t.open();
        db::ReadGuard read({&t});
        const db::Field key = t.fieldByName(f::Vorlage);
        const db::Field preferred = t.fieldByName(f::Vorzug);
        for (t.first(); !t.eof(); t.next()) {
            const QString k = key.asString().trimmed();
            const QString v = preferred.asString();
            if (!exact.contains(k))
                exact.insert(k, v);
            const QString fk = CaseForm(k, false);
            if (!folded.contains(fk))
                folded.insert(fk, v);
        }
    }
    // The preferred form of a word, or empty when the table lacks it.
    QString of(const QString& word, bool caseCounts) const {
        // QHash::value gives an empty string for a missing key, so a word without an entry and an
        // entry with an empty preferred form look the same to the caller, which skips both.
        return caseCounts ? exact.value(word) : folded.value(CaseForm(word, false));
    }
};

}  // namespace

QString TermQueryProblem(const TermQuery& q) {
    if (q.field.trimmed().isEmpty() || q.text.isEmpty())
        return QStringLiteral("Kein Suchfeld gewählt!");
    return QString();
}

int TermSearchTable(familydb::FamilyDatabase& db, const familydb::OptionSource& options, const TermQuery& q,
                    lists::ListRunTables& tables, const std::function<void(int, int)>& step) {
    const bool unions = q.table == TermTable::Unions;
    db::Table scan;
    scan.setDatabaseName(db.state().DatabaseDir);
    scan.setTableName(TermTableName(q.table));
    scan.setReadOnly(true);
    scan.open();
    // The table's own spelling is used from here on, because LookupIndexOfField compares with
    // case; an unknown field ends the run with 0 rows.
    const QString field = CheckedTermField(scan, q.field);
    if (field.isEmpty())
        return 0;
    const int lookup = LookupIndexOfField(field);
    const bool byRule = q.surnameRule && q.table == TermTable::Persons && (lookup == 1 || lookup == 2);
    const bool byPreferred = !byRule && q.byPreferredForm && lookup > 0;
    // The surname rule compares the name as typed, with its case.
    const bool caseCounts = q.caseCounts || byRule;

    QList<TSuch> terms = SplitSearchTerms(q.text);
    // Terms are folded once here and values row by row below with the same flag; folding only one
    // side would lose matches.
    for (TSuch& t : terms)
        t.term = CaseForm(t.term, caseCounts);

    // The lookup tables may lie in a folder of their own; with LookupDir empty they are read from
    // the database folder.
    PreferredForms forms;
    if (byPreferred)
        forms.load(db.state().LookupDir.isEmpty() ? db.state().DatabaseDir : db.state().LookupDir,
                   LookupTableOfIndex(lookup));
    std::unique_ptr<reports::phrases::PhraseContext> phrases;
    if (byRule)
        phrases = std::make_unique<reports::phrases::PhraseContext>(db, options);

    db::ReadGuard read({&scan});
    const db::Field value = scan.fieldByName(field);
    const db::Field pnField = unions ? db::Field() : scan.fieldByName(f::PN);
    const db::Field man = unions ? scan.fieldByName(f::PNM) : db::Field();
    const db::Field woman = unions ? scan.fieldByName(f::PNF) : db::Field();
    const int rows = scan.recordCount();
    int n = 0;
    // n is taken by reference, so a hit carries the number of the row being scanned; both partners
    // of a union get the same one.
    const auto addHit = [&] {
        if (unions) {
            const int m = man.asInteger();
            const int w = woman.asInteger();
            tables.AddResultRow(m, QString(), n);
            tables.AddResultRow(w, QString(), n);
        } else {
            tables.AddResultRow(pnField.asInteger(), QString(), n);
        }
    };
    for (scan.first(); !scan.eof(); scan.next()) {
        // Counted before any test, so step sees 1 for the first row and the return value is the
        // rows scanned, not the hits.
        ++n;
        if (step)
            step(n, rows);
        // The whole typed text is compared, not the split terms, so neither a comma nor "%" has a
        // special meaning here.
        if (byRule) {
            if (phrases->SetPerson(pnField.asInteger()) && q.text == reports::phrases::SurnameByRule(*phrases))
                addHit();
            continue;
        }
        const QString stored = value.asString().trimmed();
        if (stored.isEmpty())
            continue;
        if (!byPreferred) {
            if (FirstMatchingTerm(terms, CaseForm(stored, caseCounts)) >= 0)
                addHit();
            continue;
        }
        // A value matches when the preferred form of one of its words does; a word the lookup
        // table lacks is skipped, not compared as stored.
        for (const QString& word : LookupWords(stored, lookup)) {
            const QString preferred = forms.of(word, caseCounts);
            if (!preferred.isEmpty() && FirstMatchingTerm(terms, CaseForm(preferred, caseCounts)) >= 0)
                addHit();  // a person found twice is dropped by the result table's key
        }
    }
    return n;
}

SearchRunResult BegriffeSuchBtnClick(SearchContext& c, const TermQuery& q, bool newTable,
                                     const std::function<void(int, int)>& step) {
    if (const QString problem = TermQueryProblem(q); !problem.isEmpty()) {
        c.ui.showMessage(2, problem);
        return {};
    }
    // The callback holds c, q and step by reference, so it may run only during this call.
    return RunSearch(c, q.text, newTable, [&](lists::ListRunTables& tables) {
        TermSearchTable(c.db, c.options, q, tables, step);
    });
}

SearchRunResult RunTermSearchInto(SearchContext& c, const TermQuery& q, const QString& path, bool newTable,
                                  const std::function<void(int, int)>& step) {
    if (const QString problem = TermQueryProblem(q); !problem.isEmpty()) {
        c.ui.showMessage(2, problem);
        return {};
    }
    return RunSearchInto(c, path, newTable, [&](lists::ListRunTables& tables) {
        TermSearchTable(c.db, c.options, q, tables, step);
    });
}

}  // namespace search
