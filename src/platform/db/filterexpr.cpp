/*
 * A filter text is read once from left to right and turned into SQL while it is being read; no
 * syntax tree is built. Lexer cuts the text into tokens, and Parser, one method per grammar level,
 * looks at a single token ahead and returns each part as a finished SQL string. Values go into one
 * shared list at the moment their "?" is written, so the list order matches the order of the
 * placeholders and must stay that way. Errors leave as DbError from whatever depth they occur, so
 * a half-built condition never reaches the caller.
 */
#include "platform/db/filterexpr.h"

#include "platform/db/dberror.h"
#include "platform/db/fieldvalue.h"
#include "platform/db/tablefile.h"

namespace db {

namespace {

// The keywords have kinds of their own, so the parser never compares words: a name in quotes or
// brackets arrives as QuotedName even when it spells a keyword.
enum class Tok { End, LParen, RParen, Op, String, Number, Name, QuotedName, And, Or, Not, Null };

struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

// Between calls i_ stands on the first character not yet read. At the end of the text next() gives
// End however often it is called.
class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}

    Token next() {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
        Token t;
        // Positions count from 1, as the user sees them in the error message.
        t.pos = i_ + 1;
        if (i_ >= s_.size())
            return t;
        const QChar c = s_[i_];
        if (c == QLatin1Char('(')) {
            ++i_;
            t.kind = Tok::LParen;
            return t;
        }
        if (c == QLatin1Char(')')) {
            ++i_;
            t.kind = Tok::RParen;
            return t;
        }
        // The longer operator wins when its two characters touch: "<=" is one token, while "< ="
        // gives two, and the second is then refused where an operand is expected.
        if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) {
            t.kind = Tok::Op;
            t.text = c;
            ++i_;
            if (i_ < s_.size()) {
                const QChar n = s_[i_];
                if ((c == QLatin1Char('<') && (n == QLatin1Char('>') || n == QLatin1Char('=')))
                    || (c == QLatin1Char('>') && n == QLatin1Char('=')) || (c == QLatin1Char('!') && n == QLatin1Char('='))) {
                    t.text += n;
                    ++i_;
                }
            }
            if (t.text == QLatin1String("!"))
                fail(t.pos, QStringLiteral("unbekannter Operator"));
            // Both spellings become one here, so the parser only has to know "<>".
            if (t.text == QLatin1String("!="))
                t.text = QStringLiteral("<>");
            return t;
        }
        if (c == QLatin1Char('\'')) {
            t.kind = Tok::String;
            t.text = quoted(QLatin1Char('\''), t.pos);
            return t;
        }
        if (c == QLatin1Char('"')) {
            t.kind = Tok::QuotedName;
            t.text = quoted(QLatin1Char('"'), t.pos);
            return t;
        }
        // Inside brackets nothing can be escaped: the first "]" ends the name. A name that
        // contains "]" has to be written in double quotes.
        if (c == QLatin1Char('[')) {
            const int close = s_.indexOf(QLatin1Char(']'), i_ + 1);
            if (close < 0)
                fail(t.pos, QStringLiteral("fehlende ]"));
            t.kind = Tok::QuotedName;
            t.text = s_.mid(i_ + 1, close - i_ - 1);
            i_ = close + 1;
            return t;
        }
        // There is no arithmetic, so a sign before a digit or point belongs to the number. Later
        // signs count only directly after an "e": "1e-5" is one token, "1-5" is "1" and "-5". The
        // scan is loose and lets "1.2.3" through as one token; for non-text fields the conversion
        // in comparison() decides whether it is a number.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')) && i_ + 1 < s_.size()
                            && (s_[i_ + 1].isDigit() || s_[i_ + 1] == QLatin1Char('.')))) {
            const int start = i_;
            ++i_;
            while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == QLatin1Char('.') || s_[i_] == QLatin1Char('e')
                                      || s_[i_] == QLatin1Char('E')
                                      || ((s_[i_] == QLatin1Char('-') || s_[i_] == QLatin1Char('+'))
                                          && (s_[i_ - 1] == QLatin1Char('e') || s_[i_ - 1] == QLatin1Char('E')))))
                ++i_;
            t.kind = Tok::Number;
            t.text = s_.mid(start, i_ - start);
            return t;
        }
        // The whole word is read before it is compared with the keywords, so "Not-Aus" or "Order"
        // stays a name. As "-" belongs to names, "Menge-5" is one name too.
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = i_;
            while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_') || s_[i_] == QLatin1Char('-')))
                ++i_;
            t.text = s_.mid(start, i_ - start);
            const QString up = t.text.toUpper();
            t.kind = up == QLatin1String("AND")   ? Tok::And
                     : up == QLatin1String("OR")  ? Tok::Or
                     : up == QLatin1String("NOT") ? Tok::Not
                     : up == QLatin1String("NULL") ? Tok::Null
                                                   : Tok::Name;
            return t;
        }
        fail(t.pos, QStringLiteral("unerwartetes Zeichen '%1'").arg(c));
    }

    [[noreturn]] void fail(int pos, const QString& why) const {
        throw DbError(ErrorKind::General, QStringLiteral("Fehler im Filterausdruck \"%1\" an Stelle %2: %3").arg(s_).arg(pos).arg(why));
    }

private:
    // Expects i_ on the opening quote and leaves it behind the closing one. A quote followed by
    // another is content: '' gives the empty text, '''' a single quote. pos is where the literal
    // starts, so a missing end is reported there and not at the end of the filter.
    QString quoted(QChar q, int pos) {
        QString out;
        ++i_;
        for (;;) {
            if (i_ >= s_.size())
                fail(pos, QStringLiteral("fehlendes Anführungszeichen"));
            const QChar ch = s_[i_++];
            if (ch == q) {
                if (i_ < s_.size() && s_[i_] == q) {
                    out += q;
                    ++i_;
                    continue;
                }
                return out;
            }
            out += ch;
        }
    }

    QString s_;
    int i_ = 0;
};

// field is an index into the table's fields and stays -1 for literals and NULL. quoted tells '12*'
// from a bare number, as only quoted text can be a prefix pattern.
struct Operand {
    enum Kind { Field, Literal, Null } kind = Literal;
    int field = -1;
    QString text;      // literal text
    bool quoted = false;
    bool number = false;
};

// How deep NOT and parentheses may nest. The parser recurses once per level, and a broken
// or hostile filter must end in a filter error, not in an overflow of the stack; the
// condition made from it must also stay within what SQLite's parser takes (a chain of
// some 18 NOTs is beyond it), so that a filter refused there never replaces the old one.
constexpr int kMaxFilterNesting = 16;

// cur_ is the token not yet consumed; each method starts on its first token and leaves cur_ behind
// its last. The constructor already reads a token, so it can throw. def is held by reference and
// must outlive the parser.
class Parser {
public:
    Parser(const QString& text, const TableDef& def, bool ci) : lex_(text), def_(def), ci_(ci) { advance(); }

    SqlCondition parse() {
        SqlCondition c;
        c.sql = expression(c.params);
        // Without this check the rest of a filter such as "A = 1 B = 2" would be dropped silently.
        if (cur_.kind != Tok::End)
            lex_.fail(cur_.pos, QStringLiteral("unerwartetes Zeichen nach dem Ausdruck"));
        return c;
    }

private:
    void advance() { cur_ = lex_.next(); }

    // A chain "a OR b OR c" stays one flat group: nesting it pair by pair would make
    // SQLite's parser run out of stack after some 90 terms.
    QString expression(QList<BoundValue>& params) {
        // AND binds tighter because each term collects its own factors first: A = 1 OR B = 2 AND C
        // = 3 becomes ((A = ?) OR ((B = ?) AND (C = ?))). Groups bring their own parentheses, so
        // callers can embed them anywhere.
        QStringList terms{term(params)};
        while (cur_.kind == Tok::Or) {
            advance();
            terms.append(term(params));
        }
        return terms.size() == 1 ? terms.first() : QLatin1Char('(') + terms.join(QLatin1String(" OR ")) + QLatin1Char(')');
    }

    QString term(QList<BoundValue>& params) {
        QStringList factors{factor(params)};
        while (cur_.kind == Tok::And) {
            advance();
            factors.append(factor(params));
        }
        return factors.size() == 1 ? factors.first()
                                   : QLatin1Char('(') + factors.join(QLatin1String(" AND ")) + QLatin1Char(')');
    }

    QString factor(QList<BoundValue>& params) {
        // depth_ counts the factor() calls still open. The 16th nested NOT or parenthesis meets
        // depth_ 15 and passes, the 17th meets 16 and fails. "NOT (" uses two levels.
        if ((cur_.kind == Tok::Not || cur_.kind == Tok::LParen) && depth_ >= kMaxFilterNesting)
            lex_.fail(cur_.pos, QStringLiteral("zu tief geschachtelt (höchstens %1 Ebenen)").arg(kMaxFilterNesting));
        // The destructor lowers the count on every way out, exceptions included.
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(++d) {}
            ~Level() { --depth; }
        } level(depth_);
        // NOT covers only the next factor: in NOT A = 1 AND B = 2 it applies to A alone. As
        // coalesce turns NULL into 0 before the NOT, NOT Menge > 5 also finds rows whose Menge is
        // blank.
        if (cur_.kind == Tok::Not) {
            advance();
            // A blank compared gives NULL; NOT of it stays "no match" (coalesce).
            return QStringLiteral("(NOT coalesce(%1, 0))").arg(factor(params));
        }
        if (cur_.kind == Tok::LParen) {
            advance();
            QString inner = expression(params);
            if (cur_.kind != Tok::RParen)
                lex_.fail(cur_.pos, QStringLiteral("fehlende )"));
            advance();
            return inner;
        }
        return comparison(params);
    }

    // Names are looked up here, so only fields of the table get into the SQL.
    Operand operand() {
        Operand o;
        switch (cur_.kind) {
        case Tok::Name:
        case Tok::QuotedName: {
            o.kind = Operand::Field;
            o.field = def_.fieldIndex(cur_.text);
            if (o.field < 0)
                throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Feld \"%1\" im Filterausdruck nicht gefunden").arg(cur_.text));
            break;
        }
        case Tok::String:
            o.kind = Operand::Literal;
            o.text = cur_.text;
            o.quoted = true;
            break;
        case Tok::Number:
            o.kind = Operand::Literal;
            o.text = cur_.text;
            o.number = true;
            break;
        case Tok::Null:
            o.kind = Operand::Null;
            break;
        default:
            lex_.fail(cur_.pos, QStringLiteral("Feldname oder Wert erwartet"));
        }
        advance();
        return o;
    }

    // Needed when the operands change sides: 5 < Menge becomes Menge > 5. "=" and "<>" read the
    // same both ways.
    static QString flip(const QString& op) {
        if (op == QLatin1String("<"))
            return QStringLiteral(">");
        if (op == QLatin1String(">"))
            return QStringLiteral("<");
        if (op == QLatin1String("<="))
            return QStringLiteral(">=");
        if (op == QLatin1String(">="))
            return QStringLiteral("<=");
        return op;
    }

    // SQLite takes an explicit COLLATE on the left operand for the whole comparison, so the right
    // side needs none.
    QString columnExpr(int field) const {
        const FieldDef& f = def_.fields[field];
        QString e = quoteIdent(f.name);
        if (isTextType(f.type))
            e += ci_ ? QStringLiteral(" COLLATE VLN_CI") : QStringLiteral(" COLLATE VLN_DE");
        return e;
    }

    QString comparison(QList<BoundValue>& params) {
        const int pos = cur_.pos;
        Operand left = operand();
        if (cur_.kind != Tok::Op)
            lex_.fail(cur_.pos, QStringLiteral("Vergleichsoperator erwartet"));
        QString op = cur_.text;
        advance();
        Operand right = operand();
        // Swapping first means the cases below find the field on the left; 'Mei*' = Name works as
        // a prefix test too.
        if (left.kind != Operand::Field && right.kind == Operand::Field) {
            std::swap(left, right);
            op = flip(op);
        }
        if (left.kind != Operand::Field)
            lex_.fail(pos, QStringLiteral("ein Vergleich braucht ein Feld"));
        const FieldDef& f = def_.fields[left.field];
        if (f.type == FieldType::Blob)
            lex_.fail(pos, QStringLiteral("Feld %1 kann nicht verglichen werden").arg(f.name));
        const QString col = columnExpr(left.field);

        // IS and IS NOT treat NULL as a value: two blanks are equal, a blank and a filled field
        // differ. With the order operators a NULL on either side matches nothing.
        if (right.kind == Operand::Field) {
            const FieldDef& g = def_.fields[right.field];
            if (op == QLatin1String("="))
                return QStringLiteral("(%1 IS %2)").arg(col, quoteIdent(g.name));
            if (op == QLatin1String("<>"))
                return QStringLiteral("(%1 IS NOT %2)").arg(col, quoteIdent(g.name));
            return QStringLiteral("(%1 %2 %3)").arg(col, op, quoteIdent(g.name));
        }

        if (isTextType(f.type)) {
            const QString value = right.kind == Operand::Null ? QString(QLatin1String("")) : right.text;
            // 'Mei*' binds "Mei". Only the last star is taken off, and with "<" or ">" it is an
            // ordinary character. The function gets the bare column, so the case rule is passed as
            // 1 or 0 instead of a collation.
            if (right.quoted && value.endsWith(QLatin1Char('*')) && (op == QLatin1String("=") || op == QLatin1String("<>"))) {
                params.append(BoundValue{value.left(value.size() - 1), FieldType::Memo});
                const QString test = QStringLiteral("vln_startswith(%1, ?, %2)").arg(quoteIdent(f.name)).arg(ci_ ? 1 : 0);
                return op == QLatin1String("=") ? QStringLiteral("(%1 = 1)").arg(test) : QStringLiteral("(%1 = 0)").arg(test);
            }
            // Text literals are not cut to the field size: a longer literal simply
            // matches nothing with =.
            params.append(BoundValue{value, FieldType::Memo});
            return QStringLiteral("(%1 %2 ?)").arg(col, op);
        }

        // NULL leaves value invalid, the same as a literal that normalizes to blank, so both take
        // the branch below. A literal that does not fit the field raises DbError there.
        QVariant value;
        if (right.kind == Operand::Literal) {
            value = normalizeFieldValue(f, right.text);
        }
        if (!value.isValid()) {
            if (op == QLatin1String("="))
                return QStringLiteral("(%1 IS NULL)").arg(col);
            if (op == QLatin1String("<>"))
                return QStringLiteral("(%1 IS NOT NULL)").arg(col);
            // Nothing is less or greater than a blank, so the condition is constantly false and
            // binds no value.
            return QStringLiteral("(0)");
        }
        params.append(BoundValue{value, f.type});
        // A plain "<> ?" would give NULL for blank rows and lose them; with IS NOT, Menge <> 5
        // finds them as well.
        if (op == QLatin1String("<>"))
            return QStringLiteral("(%1 IS NOT ?)").arg(col);
        return QStringLiteral("(%1 %2 ?)").arg(col, op);
    }

    Lexer lex_;
    const TableDef& def_;
    bool ci_;
    Token cur_;
    int depth_ = 0;
};

}  // namespace

SqlCondition parseFilterExpression(const QString& expression, const TableDef& def, bool caseInsensitive) {
    // A blank filter means no filter. The parser would reject it, as it expects an operand.
    if (expression.trimmed().isEmpty())
        return SqlCondition{};
    Parser p(expression, def, caseInsensitive);
    return p.parse();
}

}  // namespace db
