#pragma once
// The SQL editor's input help without its window: where the caret stands in a statement
// laid out as four clauses (SELECT, FROM, WHERE, ORDER BY, each keyword on a line of its
// own and its body below), and the composition of the bodies from list clicks: fields into
// SELECT and ORDER BY, tables into FROM (at most two, aliases "a" and "b"), and in WHERE a
// condition in turn: field, operator, value, conjunction.
//
// Values typed into the value field are written as literals of the dialect: a number only
// when it is one, a text between single quotes with its quotes doubled, so that nothing
// typed ends the literal. A table of another folder is named by its full path between
// single quotes; the layer attaches it with a bound path, and a path holding a quote is
// refused.

#include <QString>
#include <QStringList>

namespace search {

// The nine clause boundaries (1-based positions) of a text.
struct ClauseBounds {
    int b[9] = {};
};
ClauseBounds ComputeClauseBounds(const QString& text);

// The region of position pos (1-based): 0 before SELECT, 1 the SELECT line, 2 its body, 3
// the FROM line, 4 its body, 5 WHERE, 6 its body, 7 ORDER BY, 8 its body.
int RegionOf(const ClauseBounds& bounds, int pos);

// Checks the clauses and returns the region of pos; -1 with the German warning when the
// text does not suit the help (a keyword missing, clauses out of order or not on lines of
// their own).
int LocateClauses(const QString& text, int pos, QString* warning);

// The body of an even region: from its start up to the next boundary, without the line
// break before that boundary.
QString ClauseBody(const QString& text, int region);
// The text with the body of an even region replaced (the old body and its line break out,
// the new body and a line break in). Returns the position (1-based) just behind the body.
QString ReplaceClauseBody(const QString& text, const QString& body, int region, int* endPos = nullptr);

// The composing state of the help.
struct InputHelpState {
    // 1 a field is expected in WHERE, 2 an operator, 3 a value, 4 a conjunction.
    int whereState = 1;
    // The value type of the current condition: 0 number, 1 text, 2 text after LIKE.
    int valueType = 0;
    QString alias[2] = {QStringLiteral("a"), QStringLiteral("b")};
    QString tableName[2];
    int offers = 0;  // tables offered so far (0 to 2)
};

// The item text of a list entry: in double quotes when it holds "-", the part before "(" for
// an operator entry ("=    (gleich)" gives "=").
QString InputHelpItemText(const QString& entry);
// A field's reference: alias "." field, or the field alone without alias.
QString FieldReference(const QString& alias, const QString& field);

// The outcome of a click or an entry: the new text and caret, or a message and no change.
struct InputHelpEdit {
    bool changed = false;
    QString text;
    int caret = 0;      // 1-based position behind the changed body
    QString message;    // shown instead of a change
    bool askFieldAgain = false;  // SELECT: the field seems to be there already (ask OK/Cancel)
};

// A click on a field (place 0 or 1) at caret pos. In SELECT `confirmed` says whether the user
// agreed to add a field that seems to be there already.
InputHelpEdit ClickField(InputHelpState& state, const QString& text, int pos, int place, const QString& field,
                         bool isTextField, bool confirmed = false);
// A click on an operator entry ("LIKE           (enthält)") or a conjunction ("AND").
InputHelpEdit ClickOperator(InputHelpState& state, const QString& text, int pos, const QString& entry);
InputHelpEdit ClickConjunction(InputHelpState& state, const QString& text, int pos, const QString& entry);
// Enter in the value field.
InputHelpEdit EnterValue(InputHelpState& state, const QString& text, int pos, const QString& value);
// A table chosen for place n (0 or 1): its FROM name is the bare file name in the database
// folder, else the quoted path; the FROM body is rewritten. A path with a quote is refused.
InputHelpEdit ChooseTable(InputHelpState& state, const QString& text, int place, const QString& path,
                          const QString& databaseDir);

// The operator and conjunction entries of the lists.
QStringList InputHelpOperators();
QStringList InputHelpConjunctions();

}  // namespace search
