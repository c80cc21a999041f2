/*
 * Edits a four-clause SELECT text step by step, without a window or a database. A click on a
 * field, operator or conjunction, or an entered value, finds the caret's region with
 * LocateClauses, extends that region's body and puts it back through ReplaceClauseBody. The caller
 * gets the new text and caret, a message, or an empty result when the step does not fit there.
 * Conditions in WHERE follow whereState from 1 to 4 and back to 1; this state lives in
 * InputHelpState and is not read from the text.
 */
#include "search/sqlinputhelp.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace search {

namespace {

const char* const kKeywords[4] = {"SELECT", "FROM", "WHERE", "ORDER BY"};

// Leading blanks and commas out, one blank in front.
QString normalised(QString b) {
    // Lets callers put a comma before a new field without testing for the first one: an empty body
    // plus ", a.PN" gives " a.PN".
    int i = 0;
    while (i < b.size() && (b[i] == u' ' || b[i] == u','))
        ++i;
    return QLatin1Char(' ') + b.mid(i);
}

QString quotedLiteral(const QString& v) { return QString(v).replace(QLatin1Char('\''), QStringLiteral("''")); }

InputHelpEdit replaced(const QString& text, const QString& body, int region) {
    InputHelpEdit e;
    e.changed = true;
    e.text = ReplaceClauseBody(text, body, region, &e.caret);
    return e;
}

InputHelpEdit message(const QString& text) {
    InputHelpEdit e;
    e.message = text;
    return e;
}

}  // namespace

ClauseBounds ComputeClauseBounds(const QString& text) {
    ClauseBounds c;
    const int end = int(text.size()) + 1;
    for (int k = 0; k < 4; ++k) {
        const int at = int(text.indexOf(QLatin1String(kKeywords[k])));
        if (at < 0) {
            c.b[2 * k] = c.b[2 * k + 1] = end;
            continue;
        }
        c.b[2 * k] = at + 1;
        const int br = int(text.indexOf(QLatin1Char('\n'), at));
        // br is a 0-based index, so the body's first character has the 1-based position br + 2.
        // For "SELECT\n a.PN\nFROM\n" the bounds start 1, 8, 14. Without a line break both bounds
        // of the keyword are equal, which LocateClauses refuses.
        c.b[2 * k + 1] = br < 0 ? at + 1 : br + 2;
    }
    c.b[8] = end;
    return c;
}

int RegionOf(const ClauseBounds& bounds, int pos) {
    // Counts the bounds at or before pos, which needs them ascending. With bounds 1, 8, 14,
    // position 10 gives region 2. A caret behind the last character reaches all nine bounds and is
    // capped to 8.
    int r = 0;
    for (int i = 0; i < 9; ++i)
        if (bounds.b[i] <= pos)
            ++r;
    return std::min(r, 8);
}

int LocateClauses(const QString& text, int pos, QString* warning) {
    const ClauseBounds c = ComputeClauseBounds(text);
    const int end = int(text.size()) + 1;
    auto warn = [warning](const QString& w) {
        if (warning)
            *warning = w;
        return -1;
    };
    if (c.b[0] == end && !text.contains(QLatin1String("SELECT")))
        return warn(QStringLiteral("SELECT-Klausel kann nicht gefunden werden!"));
    if (c.b[2] == end && !text.contains(QLatin1String("FROM")))
        return warn(QStringLiteral("FROM-Klausel kann nicht gefunden werden!"));
    // A missing WHERE before an ORDER BY is caught here, as its bounds equal end. A missing ORDER
    // BY passes, because b[6] to b[8] are then equal, and is caught by allThere below.
    for (int i = 0; i < 8; ++i)
        if (c.b[i] > c.b[i + 1])
            return warn(QStringLiteral("Klauseln nicht in der richtigen Reihenfolge!"));
    // Every body spans at least its line break, and all four keywords stand on lines of
    // their own.
    const bool allThere = text.contains(QLatin1String("WHERE")) && text.contains(QLatin1String("ORDER BY"));
    // A difference of 0 means the next keyword follows directly, with no line for the body; equal
    // bounds of one keyword mean that no line break follows it. An empty ORDER BY body at the end
    // of the text is allowed.
    if (!allThere || c.b[2] - c.b[1] < 1 || c.b[4] - c.b[3] < 1 || c.b[6] - c.b[5] < 1 || c.b[1] == c.b[0] ||
        c.b[3] == c.b[2] || c.b[5] == c.b[4] || c.b[7] == c.b[6])
        return warn(QStringLiteral("Klauseln werden nicht durch eigene Zeilen getrennt!"));
    return RegionOf(c, pos);
}

QString ClauseBody(const QString& text, int region) {
    if (region < 2 || region > 8 || region % 2)
        return QString();
    // The order of the bounds is not checked here; the click functions let LocateClauses accept
    // the text first.
    const ClauseBounds c = ComputeClauseBounds(text);
    const int start = c.b[region - 1];
    int stop = region == 8 ? int(text.size()) + 1 : c.b[region];
    QString body = text.mid(start - 1, stop - start);
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    return body;
}

QString ReplaceClauseBody(const QString& text, const QString& body, int region, int* endPos) {
    const ClauseBounds c = ComputeClauseBounds(text);
    const int start = c.b[region - 1];
    const int stop = region == 8 ? int(text.size()) + 1 : c.b[region];
    QString out = text;
    out.remove(start - 1, stop - start);
    // The added break keeps the next keyword on its own line. Later bounds shift with the length
    // of the body, so ClauseBounds computed earlier no longer fit the new text.
    out.insert(start - 1, body + QLatin1Char('\n'));
    if (endPos)
        *endPos = start + int(body.size());
    return out;
}

QString InputHelpItemText(const QString& entry) {
    QString i = entry;
    const int paren = int(i.indexOf(QLatin1Char('(')));
    if (paren >= 0)
        i = i.left(paren).trimmed();
    if (i.contains(QLatin1Char('-')))
        i = QLatin1Char('"') + i + QLatin1Char('"');
    return i;
}

QString FieldReference(const QString& alias, const QString& field) {
    return alias.trimmed().isEmpty() ? field : alias.trimmed() + QLatin1Char('.') + field;
}

InputHelpEdit ClickField(InputHelpState& state, const QString& text, int pos, int place, const QString& field,
                         bool isTextField, bool confirmed) {
    QString warning;
    const int region = LocateClauses(text, pos, &warning);
    if (region < 0)
        return message(warning);
    const QString i = InputHelpItemText(field);
    const QString ref = FieldReference(state.alias[place], i);
    QString b = ClauseBody(text, region);
    if (region == 2) {
        // A substring test: PN is also found in a.PNM, hence a question and not a refusal. A
        // repeated call with confirmed set adds the field.
        if (b.contains(i) && !confirmed) {
            InputHelpEdit e;
            e.askFieldAgain = true;
            e.message = QStringLiteral("Feld '") + i + QStringLiteral("' scheint bereits vorhanden zu sein!");
            return e;
        }
        return replaced(text, normalised(b + QStringLiteral(", ") + ref), region);
    }
    if (region == 8) {
        if (!ClauseBody(text, 2).contains(i))
            return message(QStringLiteral("Feld '") + i + QStringLiteral("' nicht unter SELECT erwähnt"));
        return replaced(text, normalised(b + QStringLiteral(", ") + ref), region);
    }
    if (region != 6)
        return {};
    // Opens a condition and fixes its value type for the next steps. One round on an empty body
    // gives " (a.PN", " (a.PN = ", " (a.PN = 5)" and " (a.PN = 5) AND ".
    if (state.whereState == 1) {
        state.valueType = isTextField ? 1 : 0;
        state.whereState = 2;
        return replaced(text, normalised(b + QLatin1Char('(') + ref), region);
    }
    // A field may stand where a value is expected, as in (a.PN = b.PN). Its type must agree, with
    // LIKE counting as text; a mismatch leaves the state at 3, so another choice can follow.
    if (state.whereState == 3) {
        const int fieldType = isTextField ? 1 : 0;
        const int wanted = state.valueType == 0 ? 0 : 1;
        if (fieldType != wanted)
            return message(QStringLiteral("Zu diesem Feldtyp passt ") + i + QStringLiteral(" nicht"));
        state.whereState = 4;
        return replaced(text, normalised(b + ref + QLatin1Char(')')), region);
    }
    return {};
}

InputHelpEdit ClickOperator(InputHelpState& state, const QString& text, int pos, const QString& entry) {
    QString warning;
    const int region = LocateClauses(text, pos, &warning);
    if (region < 0)
        return message(warning);
    if (region != 6 || state.whereState != 2)
        return {};
    const QString i = InputHelpItemText(entry);
    QString b = ClauseBody(text, region);
    // Matches NOT LIKE as well. Type 2 tells EnterValue to put percent signs around the value.
    if (i.contains(QLatin1String("LIKE"))) {
        if (state.valueType != 1)
            return message(QStringLiteral("Für diesen Feldtyp ist ") + i + QStringLiteral(" nicht erlaubt"));
        state.valueType = 2;
    }
    // IS NULL and IS NOT NULL take no value, so the condition is closed at once and state 3 is
    // skipped.
    if (i.contains(QLatin1String("NULL"))) {
        state.whereState = 4;
        return replaced(text, normalised(b + QLatin1Char(' ') + i + QLatin1Char(')')), region);
    }
    state.whereState = 3;
    return replaced(text, normalised(b + QLatin1Char(' ') + i + QLatin1Char(' ')), region);
}

InputHelpEdit ClickConjunction(InputHelpState& state, const QString& text, int pos, const QString& entry) {
    QString warning;
    const int region = LocateClauses(text, pos, &warning);
    if (region < 0)
        return message(warning);
    if (region != 6 || state.whereState != 4)
        return {};
    state.whereState = 1;
    return replaced(text, normalised(ClauseBody(text, region) + QLatin1Char(' ') + InputHelpItemText(entry) + QLatin1Char(' ')),
                    region);
}

InputHelpEdit EnterValue(InputHelpState& state, const QString& text, int pos, const QString& value) {
    QString warning;
    const int region = LocateClauses(text, pos, &warning);
    if (region < 0)
        return message(warning);
    if (region != 6 || state.whereState != 3)
        return {};
    const QString v = value.trimmed();
    const QString b = ClauseBody(text, region);
    QString body;
    if (state.valueType == 0) {
        // Accepts -2 and 3.5 but not 3,5 or .5; the number goes into the statement unquoted.
        static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
        if (!number.match(v).hasMatch())
            return message(QStringLiteral("'") + v + QStringLiteral("' ist keine Zahl"));
        body = b + v + QLatin1Char(')');
    } else if (state.valueType == 1) {
        body = b + QLatin1Char('\'') + quotedLiteral(v) + QStringLiteral("')");
    } else {
        body = b + QStringLiteral("'%") + quotedLiteral(v) + QStringLiteral("%')");
    }
    // Set only after the number check, so a refused entry can be typed again.
    state.whereState = 4;
    return replaced(text, body, region);
}

InputHelpEdit ChooseTable(InputHelpState& state, const QString& text, int place, const QString& path,
                          const QString& databaseDir) {
    QString warning;
    // Position 1 is arbitrary: only the check of the clauses matters here, so the caret may stand
    // anywhere.
    if (LocateClauses(text, 1, &warning) < 0)
        return message(warning);
    if (path.contains(QLatin1Char('\'')) || path.contains(QLatin1Char('"')))
        return message(QStringLiteral("Ein Tabellenpfad mit Anführungszeichen kann nicht verwendet werden:\r\n") + path);
    const QFileInfo fi(path);
    const bool inDatabase = QDir::cleanPath(fi.absolutePath()) == QDir::cleanPath(QFileInfo(databaseDir).absoluteFilePath());
    const QString name = inDatabase ? fi.fileName() : QLatin1Char('\'') + fi.absoluteFilePath() + QLatin1Char('\'');
    state.tableName[place] = name;
    const QString old = ClauseBody(text, 4).trimmed();
    const int comma = int(old.indexOf(QLatin1Char(',')));
    QString e1 = comma >= 0 ? old.left(comma).trimmed() : old;
    QString e2 = comma >= 0 ? old.mid(comma + 1).trimmed() : QString();
    (place == 0 ? e1 : e2) = name + QLatin1Char(' ') + state.alias[place];
    QString body = e1;
    if (place > 0 || comma >= 0)
        body += QStringLiteral(", ") + e2;
    if (!body.startsWith(QLatin1Char(' ')))
        body.prepend(QLatin1Char(' '));
    InputHelpEdit e = replaced(text, body, 4);
    // The caret goes to the end of the SELECT body.
    const ClauseBounds c = ComputeClauseBounds(e.text);
    // This position is the line break behind the SELECT body and still belongs to region 2, so a
    // field click made there adds to SELECT.
    e.caret = c.b[1] + int(ClauseBody(e.text, 2).size());
    return e;
}

// ClickOperator recognises LIKE and NULL in the entry, and InputHelpItemText cuts it at the
// bracket; new entries must suit both.
QStringList InputHelpOperators() {
    return {QStringLiteral("=    (gleich)"),          QStringLiteral("<>  (ungleich)"),
            QStringLiteral(">    (größer)"),          QStringLiteral(">=  (größer oder gleich)"),
            QStringLiteral("<    (kleiner)"),         QStringLiteral("<=  (kleiner oder gleich)"),
            QStringLiteral("LIKE           (enthält)"), QStringLiteral("NOT LIKE  (enthält nicht)"),
            QStringLiteral("IS NULL"),                QStringLiteral("IS NOT NULL")};
}

QStringList InputHelpConjunctions() {
    return {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("AND NOT"), QStringLiteral("OR NOT")};
}

}  // namespace search
