/*
 * Searches a db::Table row by row for rows that meet all conditions, copies them into a result
 * table and, if asked, replaces the matched text; the same conditions can also be written as an
 * SQL SELECT. ParseCondition turns typed text into a TDaten, EvaluateCriterion records in it where
 * the value matched, and ReplaceHits uses that record, so a row has to be evaluated before it is
 * replaced. RunWizardSearch walks the whole table in one transaction. WizardStepRun stops at each
 * hit instead: start, then nextHit with an optional replaceCurrent, and finish at the end.
 */
#include "search/searchwizard.h"

#include "common/dates.h"
#include "familydb/fields.h"
#include "platform/db/collation.h"
#include "platform/db/dberror.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QFileInfo>

namespace search {

namespace f = familydb::fields;

// The percent signs at the ends choose the comparison, 1 for a trailing one and 2 for a leading
// one: "Mey%" gives 1 (begins with), "%mann" 2 (ends with), "%ey%" 3 (contains), plain text 0
// (equal). One sign is taken off per end; any other stays in the search text as an ordinary
// character.
TDaten ParseCondition(const QString& typed, const QString& replacement) {
    TDaten d;
    d.replacement = replacement;
    QString s = typed;
    // The trailing sign goes first, so a lone "%" becomes mode 1 with an empty search text, which
    // matches any value.
    if (s.endsWith(QLatin1Char('%')) && s.size() > 0) {
        d.mode += 1;
        s.chop(1);
    }
    if (s.startsWith(QLatin1Char('%'))) {
        d.mode += 2;
        s.remove(0, 1);
    }
    d.search = s;
    return d;
}

// Positions found in the folded text are later applied to the unfolded value by ReplaceHits, so
// folding must not change the length of a text.
QString FoldCase(const QString& text, bool caseCounts) { return caseCounts ? text : db::foldGermanCase(text); }

// Leaves the hit in `c` for ReplaceHits: hitPos counts from 1, with 0 or less meaning not found,
// and hitLen is the length of the search text. The return value alone decides the match, since
// mode 0 sets hitPos before it compares.
bool EvaluateCriterion(TDaten& c, const QString& value, bool caseCounts) {
    const QString s = FoldCase(c.search, caseCounts);
    const QString v = FoldCase(value, caseCounts);
    c.hitLen = int(s.size());
    switch (c.mode) {
    case 0:
        c.hitPos = 1;
        // An empty date in any of its forms counts as empty.
        if (s == QStringLiteral("<>"))
            return !IsEmptyDateText(v);
        if (s == QStringLiteral("><"))
            return IsEmptyDateText(v);
        return s == v;
    case 1:
        // A first occurrence further back gives a position above 1 and so no match; text at the
        // very start is found first in any case.
        c.hitPos = int(v.indexOf(s)) + 1;
        return c.hitPos == 1;
    case 2:
        // The position where the text must start to end flush with the value: "mann" in "Hoffmann"
        // gives 8 - 4 + 1 = 5. A search text longer than the value gives 0 or less, which the next
        // line rejects before calling mid().
        c.hitPos = int(v.size() - s.size()) + 1;
        return c.hitPos >= 1 && v.mid(c.hitPos - 1, s.size()) == s;
    default:
        c.hitPos = int(v.indexOf(s)) + 1;
        return c.hitPos > 0;
    }
}

// Replaces all occurrences of the matched text, not just the recorded one. The text is cut from
// the value itself, so after a search that ignores case, occurrences in another spelling stay. An
// empty value becomes the replacement as a whole, which is how empty fields get filled.
QString ReplaceHits(const QString& value, const TDaten& c) {
    if (value.isEmpty())
        return c.replacement;
    const QString m = c.hitPos >= 1 ? value.mid(c.hitPos - 1, c.hitLen) : QString();
    // No recorded hit, or an empty search text as from a lone "%", leaves a filled value as it is.
    if (m.isEmpty())
        return value;
    // One pass from left to right: each occurrence replaced once, the scan going on behind
    // the inserted text (the same result as repeating the search whenever the replacement
    // does not contain the match, and an end when it does).
    QString out;
    // With "Berlin, Berlin", match "Berlin" and replacement "Bonn", hits at 0 and 8 move `from` to
    // 6 and then 14, giving "Bonn, Bonn".
    int from = 0;
    for (int at = int(value.indexOf(m, from)); at >= 0; at = int(value.indexOf(m, from))) {
        out += value.mid(from, at - from) + c.replacement;
        from = at + int(m.size());
    }
    return out + value.mid(from);
}

// Any field with "dat" in its name, in either case, is taken for a date. The preset has four
// blanks before the first point for the table Ahnen and two for other tables.
QString DateConditionPreset(const QString& table, const QString& field) {
    if (!field.toLower().contains(QStringLiteral("dat")))
        return QString();
    return table.compare(familydb::tables::Ahnen, Qt::CaseInsensitive) == 0 ? QStringLiteral("    .  .")
                                                                             : QStringLiteral("  .  .");
}

namespace {

// Ignores case, so a condition that spells a field name differently is still caught by
// ReplaceRefusal.
bool isLinkField(const QString& name) {
    static const QStringList links{f::PN, f::Vater, f::Mutter, f::PNM, f::PNF, f::ENrM, f::ENrF, f::EN, f::PNV, f::PNE,
                                   f::Pate, f::Kekule};
    return links.contains(name, Qt::CaseInsensitive);
}

}  // namespace

// Takes the field definitions from the source, so values can be copied by name without conversion
// of their own; names the source lacks are left out. A file already at resultPath is deleted, and
// `result` comes back open.
void CreateWizardResultTable(const db::Table& table, const QStringList& resultFields, const QString& resultPath,
                             db::Table& result) {
    db::TableDef def;
    const db::TableDef source = table.definition();
    for (const QString& name : resultFields) {
        const int at = source.fieldIndex(name);
        if (at < 0)
            continue;
        db::FieldDef fd = source.fields[at];
        // The copy is a plain list of hits: a field may stay empty, and a number the source table
        // counts up itself becomes an ordinary integer, so the source row's value can be written
        // into it.
        fd.required = false;
        if (fd.type == db::FieldType::AutoInc)
            fd.type = db::FieldType::Integer;
        def.fields << fd;
    }
    def.fields << db::FieldDef{QStringLiteral("Kek"), db::FieldType::Number, 0, false}
               << db::FieldDef{QStringLiteral("Sort"), db::FieldType::Alpha, 240, false};
    const QFileInfo fi(resultPath);
    if (fi.exists())
        db::deleteTable(fi.absoluteFilePath());
    result.setDatabaseName(fi.absolutePath());
    result.setTableName(fi.fileName());
    result.setDefinitionForCreate(def);
    result.createTable();
    result.open();
}

QString ResultPostingErrorText(const QString& firstValue) {
    return QStringLiteral("Indexfehler, Duplikat ") + firstValue +
           QStringLiteral("\r\n\r\nSie sollten für die Ergebnistabelle\r\nein anderes 1.Feld definieren und neu beginnen");
}

QString DroppedHitsText(int dropped) {
    return QString::number(dropped) + QStringLiteral(" Treffer konnten nicht in die Ergebnistabelle geschrieben werden.");
}

namespace {

// These two columns are added by CreateWizardResultTable and are not copied from the source row.
bool isWizardResultColumn(const QString& name) {
    return name != QStringLiteral("Kek") && name != QStringLiteral("Sort");
}

// Copies the current row of `table` into the result table. A row the result table does not
// take is dropped; the first time in a run the user hears the error sound and chooses
// between going on (true) and ending the run (false).
bool copyWizardResultRow(const db::Table& table, const db::TableDef& def, db::Table& result, ui::Interaction& user,
                         bool& errorShown, int& hits, int& dropped) {
    // The return value says whether the run goes on, not whether the row was written; `hits` and
    // `dropped` keep the two cases apart.
    try {
        result.append();
        for (const db::FieldDef& fd : def.fields)
            if (isWizardResultColumn(fd.name))
                result.setValue(fd.name, table.value(fd.name));
        result.post();
        // A handler that aborts the post leaves the row unwritten, as a failure does.
        if (result.state() == db::TableState::Browse) {
            ++hits;
            return true;
        }
    } catch (const db::DbError&) {
    }
    // Discards the half-filled row, so that the next append starts from the browse state.
    if (result.state() != db::TableState::Browse)
        result.cancel();
    ++dropped;
    // The question comes once per run; later dropped rows are only counted.
    if (errorShown)
        return true;
    errorShown = true;
    // The value of the first copied column names the refused row in the message.
    QString first;
    for (const db::FieldDef& fd : def.fields)
        if (isWizardResultColumn(fd.name)) {
            first = table.value(fd.name).toString();
            break;
        }
    user.beep();
    return user.askOkCancel(ResultPostingErrorText(first), ui::QuestionKind::Error);
}

}  // namespace

// Gives the reason for the first condition that rules out a replace, or an empty string. Fields of
// primary and unique indexes are refused along with the link fields, because changing them could
// collide with other rows or move the row in the primary order the walk follows.
QString ReplaceRefusal(const db::Table& table, const QList<WizardCondition>& conditions) {
    QStringList keys;
    for (const db::IndexDef& ix : table.indexDefs())
        if (ix.isPrimary() || ix.isUnique())
            keys += ix.fieldList();
    for (const WizardCondition& c : conditions) {
        // For "<>" the recorded hit has the length of the sign itself, 2, so in "Anna" it would
        // cover "An", text the user never searched for.
        if (c.typed.trimmed() == QStringLiteral("<>"))
            return QStringLiteral("Ersetzen ist bei der Bedingung <> (nicht leeres Feld) nicht möglich: ") + c.field;
        if (keys.contains(c.field, Qt::CaseInsensitive) || isLinkField(c.field))
            return QStringLiteral("Das Feld ") + c.field +
                   QStringLiteral(" ist ein Schlüssel- oder Verknüpfungsfeld und kann nicht ersetzt werden!");
    }
    return QString();
}

namespace {

// Refuses a replace that may not run and asks for the one that may, naming the rows it will
// change. Empty when the run may go on, else the message for the user.
QString checkWizardReplace(db::Table& table, const QList<WizardCondition>& conditions, QList<TDaten>& criteria,
                           bool caseCounts, ui::Interaction& user) {
    QString why = ReplaceRefusal(table, conditions);
    if (!why.isEmpty())
        return why;
    // A trial walk that writes nothing. It evaluates all criteria of a row even after one has
    // failed, as the real run does, and counts a row once, however many of its fields would
    // change; matching rows that would stay the same are not counted.
    int toChange = 0;
    for (table.first(); !table.eof(); table.next()) {
        bool all = true;
        for (int i = 0; i < criteria.size(); ++i)
            if (!EvaluateCriterion(criteria[i], table.value(conditions[i].field).toString(), caseCounts))
                all = false;
        if (!all)
            continue;
        for (int i = 0; i < criteria.size(); ++i) {
            const QString v = table.value(conditions[i].field).toString();
            if (ReplaceHits(v, criteria[i]) != v) {
                ++toChange;
                break;
            }
        }
    }
    // A refusal by the user comes back as a message too, so the caller stops in the same way as
    // for a forbidden field.
    if (!user.askYesNo(QString::number(toChange) + QStringLiteral(" Datensätze werden geändert.\r\n\r\nErsetzen starten?"),
                       ui::QuestionKind::Warning))
        return QStringLiteral("Ersetzen abgebrochen");
    return QString();
}

// A range or filter left on the table would hide rows from the search. The primary order also
// keeps the walk steady during a replace: its fields may not be replaced, so an edited row keeps
// its place and is neither skipped nor met twice.
void wholeTableInPrimaryOrder(db::Table& table) {
    table.cancelRange();
    table.setFiltered(false);
    table.setIndexFieldNames(QString());
}

WizardResult walkWizardSearch(db::Table& table, db::Table& result, const QList<WizardCondition>& conditions,
                              QList<TDaten>& criteria, bool caseCounts, bool replace, ui::Interaction& user) {
    WizardResult r;
    const auto matches = [&]() {
        bool all = true;
        for (int i = 0; i < criteria.size(); ++i)
            if (!EvaluateCriterion(criteria[i], table.value(conditions[i].field).toString(), caseCounts))
                all = false;  // the later criteria still record their hits
        return all;
    };
    bool errorShown = false;
    const db::TableDef def = result.definition();
    try {
        // With a replace, both tables share one transaction, so the copied rows and the changes
        // stand or fall together; a plain search writes to the result table alone.
        db::TransactionGuard tx(replace ? std::initializer_list<db::Table*>{&table, &result}
                                        : std::initializer_list<db::Table*>{&result});
        for (table.first(); !table.eof(); table.next()) {
            if (!matches())
                continue;
            // The copy comes before the replace, so the result table shows the values as they were
            // found. A dropped row still goes on to the replace below.
            if (!copyWizardResultRow(table, def, result, user, errorShown, r.hits, r.dropped)) {
                // Cancel: the run ends here, with what it wrote and replaced so far.
                r.stopped = true;
                break;
            }
            if (!replace)
                continue;
            // Editing starts at the first field that really changes and ends with one post, so a
            // row whose replacement equals its old text is not written.
            bool edited = false;
            for (int i = 0; i < criteria.size(); ++i) {
                const QString v = table.value(conditions[i].field).toString();
                const QString n = ReplaceHits(v, criteria[i]);
                if (n == v)
                    continue;
                if (!edited)
                    table.edit();
                edited = true;
                table.setValue(conditions[i].field, n);
            }
            if (edited) {
                table.post();
                ++r.changed;
            }
        }
        // Also reached after the user's cancel, which keeps the rows written and replaced up to
        // then.
        tx.commit();
    } catch (const db::DbError& e) {
        // `tx` has already been destroyed here without a commit. A row still being edited is given
        // up, and `changed` returns to 0 because its count belonged to that transaction; `ran` is
        // not set.
        if (table.state() != db::TableState::Browse)
            table.cancel();
        r.message = QStringLiteral("Die Suche wurde abgebrochen, nichts wurde ersetzt:\r\n") + e.message();
        r.changed = 0;
        return r;
    }
    r.ran = true;
    return r;
}

// The criteria of the conditions, with the table on its whole primary order. The rows a
// replace changes are counted before anything is written: a message when it may not run.
QString prepareWizardSearch(db::Table& table, const QList<WizardCondition>& conditions, bool caseCounts,
                            bool replace, ui::Interaction& user, QList<TDaten>& criteria) {
    // Appends, so `criteria` must come in empty; from then on criteria[i] belongs to
    // conditions[i].
    for (const WizardCondition& c : conditions)
        criteria << ParseCondition(c.typed, c.replacement);
    wholeTableInPrimaryOrder(table);
    return replace ? checkWizardReplace(table, conditions, criteria, caseCounts, user) : QString();
}

}  // namespace

// An empty message from the preparation means go. The result table is created after that, so a
// refused or declined replace leaves an earlier file at resultPath untouched.
WizardResult RunWizardSearch(db::Table& table, const QStringList& resultFields, const QList<WizardCondition>& conditions,
                             bool caseCounts, bool replace, const QString& resultPath, ui::Interaction& user) {
    WizardResult r;
    QList<TDaten> criteria;
    r.message = prepareWizardSearch(table, conditions, caseCounts, replace, user, criteria);
    if (!r.message.isEmpty())
        return r;
    db::Table result;
    CreateWizardResultTable(table, resultFields, resultPath, result);
    return walkWizardSearch(table, result, conditions, criteria, caseCounts, replace, user);
}

// Writes into a result table the caller has already opened. Its columns decide what is copied:
// apart from Kek and Sort, each is read from the source field of the same name.
WizardResult RunWizardSearch(db::Table& table, db::Table& result, const QList<WizardCondition>& conditions,
                             bool caseCounts, bool replace, ui::Interaction& user) {
    WizardResult r;
    QList<TDaten> criteria;
    r.message = prepareWizardSearch(table, conditions, caseCounts, replace, user, criteria);
    if (!r.message.isEmpty())
        return r;
    return walkWizardSearch(table, result, conditions, criteria, caseCounts, replace, user);
}

// ------------------------------------------------------------------ a run that stops at each hit

WizardStepRun::WizardStepRun() = default;
// Defined here because destroying result_ needs the complete type db::Table.
WizardStepRun::~WizardStepRun() = default;

// Ends an earlier run, then sets up a new one without moving to a hit; the first nextHit does
// that. The table and the interaction object are kept as pointers and must outlive the run. Unlike
// RunWizardSearch it counts no rows beforehand and holds no transaction across hits, since each
// replace is a separate step.
bool WizardStepRun::start(db::Table& table, const QStringList& resultFields, const QList<WizardCondition>& conditions,
                          bool caseCounts, bool replace, const QString& resultPath, ui::Interaction& user,
                          QString* message) {
    finish();
    QString none;
    // Gives the messages below a place to go even when the caller passed no pointer.
    QString& why = message ? *message : none;
    why.clear();
    if (replace) {
        why = ReplaceRefusal(table, conditions);
        if (!why.isEmpty())
            return false;
    }
    table_ = &table;
    user_ = &user;
    conditions_ = conditions;
    criteria_.clear();
    for (const WizardCondition& c : conditions)
        criteria_ << ParseCondition(c.typed, c.replacement);
    caseCounts_ = caseCounts;
    replace_ = replace;
    hits_ = changed_ = dropped_ = 0;
    onHit_ = false;
    atEnd_ = false;
    stopped_ = false;
    errorShown_ = false;
    started_ = false;
    try {
        result_ = std::make_unique<db::Table>();
        CreateWizardResultTable(table, resultFields, resultPath, *result_);
        def_ = result_->definition();
        wholeTableInPrimaryOrder(table);
    } catch (const db::DbError& e) {
        // With table_ and result_ empty, nextHit, hitValue and replaceCurrent return at once after
        // a failed start.
        result_.reset();
        table_ = nullptr;
        why = e.message();
        return false;
    }
    return true;
}

// The hits recorded in criteria_ describe the row the table stands on, so the cursor must not move
// between this call and replaceCurrent.
bool WizardStepRun::matchesCurrent() {
    bool all = true;
    for (int i = 0; i < criteria_.size(); ++i)
        if (!EvaluateCriterion(criteria_[i], table_->value(conditions_[i].field).toString(), caseCounts_))
            all = false;  // the later criteria still record their hits
    return all;
}

bool WizardStepRun::nextHit() {
    onHit_ = false;
    if (!table_ || !result_ || atEnd_)
        return false;
    // The first call begins at the first row; later ones step off the previous hit, which would
    // otherwise be found again.
    if (!started_) {
        table_->first();
        started_ = true;
    } else if (!table_->eof()) {
        table_->next();
    }
    for (; !table_->eof(); table_->next()) {
        if (!matchesCurrent())
            continue;
        if (!copyWizardResultRow(*table_, def_, *result_, *user_, errorShown_, hits_, dropped_)) {
            // Cancel: the run ends with the result so far.
            stopped_ = true;
            // Makes later calls return false as well, so a cancelled run cannot be resumed;
            // stopped_ tells it apart from a normal end.
            atEnd_ = true;
            return false;
        }
        onHit_ = true;
        return true;
    }
    atEnd_ = true;
    return false;
}

// Reads the live row, and is empty once replaceCurrent has succeeded, because that ends the hit.
QString WizardStepRun::hitValue(int i) const {
    if (!onHit_ || !table_ || i < 0 || i >= conditions_.size())
        return QString();
    return table_->value(conditions_[i].field).toString();
}

// False can mean three things: no hit to replace, a database error, or replacements equal to the
// old text. Only the error fills `message`.
bool WizardStepRun::replaceCurrent(QString* message) {
    if (message)
        message->clear();
    if (!onHit_ || !replace_ || !table_)
        return false;
    bool edited = false;
    try {
        // One row, the user's confirmation given: its fields change together or not at all.
        db::TransactionGuard tx({table_});
        for (int i = 0; i < criteria_.size(); ++i) {
            const QString v = table_->value(conditions_[i].field).toString();
            const QString n = ReplaceHits(v, criteria_[i]);
            if (n == v)
                continue;
            if (!edited)
                table_->edit();
            edited = true;
            table_->setValue(conditions_[i].field, n);
        }
        if (edited)
            table_->post();
        tx.commit();
    } catch (const db::DbError& e) {
        if (table_->state() != db::TableState::Browse)
            table_->cancel();
        if (message)
            *message = QStringLiteral("Nichts wurde ersetzt:\r\n") + e.message();
        // onHit_ stays set after an error, so the same hit can be tried again or left with
        // nextHit.
        return false;
    }
    if (edited)
        ++changed_;
    // The recorded positions belonged to the old text, so this hit cannot be replaced a second
    // time.
    onHit_ = false;
    return edited;
}

// May be called at any time, also without a run. The counters keep their values until the next
// start, so totals can still be read afterwards.
void WizardStepRun::finish() {
    if (result_)
        result_->close();
    result_.reset();
    table_ = nullptr;
    onHit_ = false;
}

// Builds the text without running it. A field the table does not declare is treated as plain text,
// and `warning` is written only for a memo field compared without regard to case.
QString BuildSearchSql(const db::Table& table, const QString& tableName, const QStringList& resultFields,
                       const QList<WizardCondition>& conditions, bool caseCounts, QString* warning) {
    const db::TableDef def = table.definition();
    QStringList parts;
    bool memoWarned = false;
    for (const WizardCondition& c : conditions) {
        const int at = def.fieldIndex(c.field);
        const db::FieldType type = at >= 0 ? def.fields[at].type : db::FieldType::Alpha;
        const QString t = c.typed;
        // Doubled quotes keep a value such as O'Neil inside its literal: 'O''Neil'.
        const QString literal = QString(t).replace(QLatin1Char('\''), QStringLiteral("''"));
        if (type != db::FieldType::Alpha && type != db::FieldType::Memo) {
            // A number is written only when it is one; anything else becomes a quoted text.
            bool number = false;
            t.trimmed().toDouble(&number);
            parts << c.field + QStringLiteral(" = ") + (number ? t.trimmed() : QLatin1Char('\'') + literal + QLatin1Char('\''));
            continue;
        }
        // Opens the bracket on both sides of a comparison, giving LOWER(field) = LOWER('text') or,
        // when case counts, (field) = ('text').
        QString p = caseCounts ? QStringLiteral("(") : QStringLiteral("LOWER(");
        if (type == db::FieldType::Memo) {
            if (!caseCounts && !memoWarned && warning)
                *warning = QStringLiteral("Memo-Felder können in SQL nicht unabhängig\r\nvon Groß-Kleinschreibung verglichen werden!");
            memoWarned = true;
            p = QStringLiteral("(");
        }
        // A percent sign counts here wherever it stands and stays in the literal, as LIKE reads it
        // as the wildcard.
        if (t.contains(QLatin1Char('%')))
            parts << p + c.field + QStringLiteral(") LIKE ") + p + QLatin1Char('\'') + literal + QStringLiteral("')");
        else if ((t == QStringLiteral("><") || t == QStringLiteral("<>")) && c.field.contains(QLatin1String("dat"), Qt::CaseInsensitive)) {
            // An empty date is any text of blanks and points, in whichever form it was stored.
            const QString empty = QStringLiteral("(") + p + c.field + QStringLiteral(") IS NULL OR TRIM(BOTH ' ' FROM REPLACE(") +
                                  c.field + QStringLiteral(", '.', '')) = '')");
            // The outer brackets around the OR let NOT turn the whole test round and keep it one
            // unit among the parts joined by AND. A stored "  .  ." loses its points, is trimmed
            // to nothing and so counts as empty.
            parts << (t == QStringLiteral("><") ? empty : QStringLiteral("NOT ") + empty);
        } else if (t == QStringLiteral("><"))
            parts << p + c.field + QStringLiteral(") IS NULL");
        else if (t == QStringLiteral("<>"))
            parts << p + c.field + QStringLiteral(") IS NOT NULL");
        else
            parts << p + c.field + QStringLiteral(") = ") + p + QLatin1Char('\'') + literal + QStringLiteral("')");
    }
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("SELECT") + crlf + resultFields.join(QStringLiteral(", ")) + crlf + QStringLiteral("FROM ") + crlf +
           QLatin1Char(' ') + tableName + QLatin1Char(' ') + crlf + QStringLiteral("WHERE ") + crlf +
           parts.join(QStringLiteral(" AND ")) + crlf;
}

}  // namespace search
