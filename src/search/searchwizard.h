#pragma once
// The search wizard ("SuchExperte") without its window: conditions typed per field
// ("Mei%" begins with, "%er" ends with, "%ei%" contains, "Meier" equal, "<>" not empty,
// "><" empty), the walk over one table that copies the chosen fields of every matching row
// into a new result table and may replace the matched text, and the equivalent SELECT for
// the SQL editor.
//
// Replacing changes the user's data, so it is guarded:
// - it is refused on a "<>" criterion (its "hit" is the first two characters of any value)
//   and on the table's key fields and the link fields that tie rows together (PN, Vater,
//   Mutter, PNM, PNF, ...);
// - the number of rows it will change is counted first and shown in the question before
//   anything is written;
// - all replacements of a run are written in one transaction: a failure leaves the table as
//   it was.
// The built SELECT writes each typed text as a literal with its quotes doubled.
//
// A row that cannot be written into the result table (a failing write, a key the table
// refuses) is dropped. The first time in a run the user hears the error sound and is asked,
// with OK and Cancel, whether to go on; Cancel ends the run with the result so far.

#include "platform/db/tabledef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Table;
}
namespace ui {
class Interaction;
}

namespace search {

// One condition (the program's TDaten record).
struct TDaten {
    QString search;       // the typed text without its leading and trailing "%"
    QString replacement;  // "Ersetzen durch"
    int mode = 0;         // 0 equal, 1 begins with, 2 ends with, 3 contains
    int hitPos = 0;       // 1-based position of the hit, set on every evaluation
    int hitLen = 0;       // length of the search text
};

TDaten ParseCondition(const QString& typed, const QString& replacement = QString());
// The text unchanged when case counts, else its lower case (umlauts too).
QString FoldCase(const QString& text, bool caseCounts);
// Evaluates one criterion on a field value and records the hit.
bool EvaluateCriterion(TDaten& c, const QString& value, bool caseCounts);
// The value with the recorded hit replaced (every occurrence of the matched text, in the
// value's own case; a replacement that contains it is applied in one pass).
QString ReplaceHits(const QString& value, const TDaten& c);

// The preset of a date field's condition in step 4.
QString DateConditionPreset(const QString& table, const QString& field);

struct WizardCondition {
    QString field;
    QString typed;  // "Suchen nach" as typed
    QString replacement;
};

// Why a replace may not run (empty when it may): a "<>" criterion, a key or link field.
QString ReplaceRefusal(const db::Table& table, const QList<WizardCondition>& conditions);

struct WizardResult {
    bool ran = false;
    int hits = 0;      // rows copied into the result table
    int changed = 0;   // rows changed by the replacement
    int dropped = 0;   // matching rows the result table could not take
    bool stopped = false;  // the user ended the run at a dropped row (Cancel)
    QString message;   // German, for a refusal or failure
};

// The question shown the first time in a run that a matching row cannot be written into the
// result table; `firstValue` is the row's value of the first result field.
QString ResultPostingErrorText(const QString& firstValue);
// The note after a run that went on past dropped rows: how many hits the result lacks.
QString DroppedHitsText(int dropped);

// Creates the result table at resultPath (replaced when it exists) with the result fields of
// `table`, then Kek and Sort, no index, and leaves it open in `result`.
void CreateWizardResultTable(const db::Table& table, const QStringList& resultFields, const QString& resultPath,
                             db::Table& result);

// Walks the table (its whole content, primary order) and writes the result table at
// resultPath (replaced when it exists): the result fields, then Kek and Sort, no index.
// With `replace`, first refuses as ReplaceRefusal says, counts the rows to change, asks the
// user, and writes all changes in one transaction.
WizardResult RunWizardSearch(db::Table& table, const QStringList& resultFields, const QList<WizardCondition>& conditions,
                             bool caseCounts, bool replace, const QString& resultPath, ui::Interaction& user);
// The same walk into a result table the caller created (CreateWizardResultTable) and holds
// open; its fields other than Kek and Sort are the result fields.
WizardResult RunWizardSearch(db::Table& table, db::Table& result, const QList<WizardCondition>& conditions,
                             bool caseCounts, bool replace, ui::Interaction& user);

// The run with "mit Bestätigung": it stops at every matching row, with the hit recorded in
// each criterion, until the user goes on ("Weitersuchen") or, with replace, has the hits of
// that row replaced ("Ersetzen"). Replace is refused as ReplaceRefusal says; each confirmed
// row is written on its own, all its fields or none. The result table gets each hit's row
// when the run stops there.
class WizardStepRun {
public:
    WizardStepRun();
    ~WizardStepRun();
    WizardStepRun(const WizardStepRun&) = delete;
    WizardStepRun& operator=(const WizardStepRun&) = delete;

    // Creates the result table (replaced when it exists) and stands before the first row of
    // the whole table in primary order. False, with *message, when refused or failed. `user`
    // is asked when a hit cannot be written into the result table.
    bool start(db::Table& table, const QStringList& resultFields, const QList<WizardCondition>& conditions,
               bool caseCounts, bool replace, const QString& resultPath, ui::Interaction& user,
               QString* message = nullptr);
    // Goes on to the next matching row, copies it into the result table and stops there;
    // false at the end of the table, and when the user ended the run at a hit the result
    // table could not take (stopped()).
    bool nextHit();
    bool stopped() const { return stopped_; }
    int dropped() const { return dropped_; }
    // The result table while the run lasts (nullptr before start and after finish).
    db::Table* resultTable() const { return result_.get(); }
    bool onHit() const { return onHit_; }
    bool atEnd() const { return atEnd_; }
    bool replacing() const { return replace_; }
    // The criteria with the hits recorded for the current row, and the value of criterion
    // i's field there.
    const QList<TDaten>& criteria() const { return criteria_; }
    QString hitValue(int i) const;
    // Replaces the hits of the current row; true when the row changed. False with *message
    // after a failure (the row unchanged).
    bool replaceCurrent(QString* message = nullptr);
    int hits() const { return hits_; }
    int changed() const { return changed_; }
    // Closes the result table; the run is over.
    void finish();

private:
    bool matchesCurrent();

    db::Table* table_ = nullptr;
    ui::Interaction* user_ = nullptr;
    std::unique_ptr<db::Table> result_;
    db::TableDef def_;  // the result table's layout
    QList<WizardCondition> conditions_;
    QList<TDaten> criteria_;
    bool caseCounts_ = true;
    bool replace_ = false;
    bool started_ = false;
    bool onHit_ = false;
    bool atEnd_ = false;
    bool stopped_ = false;
    bool errorShown_ = false;  // the posting error of this run was shown
    int hits_ = 0;
    int changed_ = 0;
    int dropped_ = 0;
};

// The SELECT of the method "SQL-Abfrage" (lines separated by CR LF); a memo condition with
// case ignored gives the memo warning in *warning (the statement is built all the same).
QString BuildSearchSql(const db::Table& table, const QString& tableName, const QStringList& resultFields,
                       const QList<WizardCondition>& conditions, bool caseCounts, QString* warning = nullptr);

}  // namespace search
