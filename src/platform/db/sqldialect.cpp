/*
 * Turns one statement of the local SQL dialect into text for SQLite or, for ALTER, CREATE and DROP
 * TABLE, into a description of the structure change. tokenize() cuts the text into tokens, and
 * Translator walks them by recursive descent with the index i_, its parse methods returning the
 * SQL for what they consumed. Tables become the schemas vln_t1, vln_t2 in the order of
 * out_.tablePaths, and parameters become ?1, ?2 in the order of out_.paramNames, so whoever runs
 * the result has to attach and bind in those orders. The connection must also know the vln_
 * functions and the collation VLN_DE that the output names.
 */
#include "platform/db/sqldialect.h"

#include "platform/db/dberror.h"

#include <QFileInfo>
#include <QHash>

namespace db {

namespace {

// ---------------------------------------------------------------- lexer

enum class Tok { End, Ident, Number, SQString, DQString, Param, Op };

// The range runs from pos up to but not including end: in "a = 1" the last token has pos 4 and end
// 5. A literal loses its quotes in text, so code that needs the words as written cuts them from
// the statement by these offsets. A "?" has an empty text.
struct Token {
    Tok kind = Tok::End;
    QString text;  // identifier, unescaped literal, operator or parameter name
    int pos = 0;   // offsets in the statement text
    int end = 0;
};

[[noreturn]] void syntaxError(const QString& message) {
    throw DbError(ErrorKind::Sql, message);
}

// isLetter() follows Unicode, so a name such as Größe needs no quotes. A digit may continue a name
// but not begin it.
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Each pass of the loop either skips a blank or a comment or appends one token. Whatever fits no
// branch raises an error, so the parser sees a complete list or none.
QList<Token> tokenize(const QString& s) {
    QList<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Tested before the operators, where "--" would become two minus signs. As a result "5--3"
        // is the number 5 followed by a comment.
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int close = int(s.indexOf(QStringLiteral("*/"), i + 2));
            if (close < 0)
                syntaxError(QStringLiteral("SQL: Kommentar ohne Ende (Position %1)").arg(i + 1));
            i = close + 2;
            continue;
        }
        Token t;
        t.pos = i;
        if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentPart(s[j]))
                ++j;
            t.kind = Tok::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            // The dot belongs to the number unless a name follows it: "1.5" and "1." are one
            // token, while "1.x" gives the number 1, a dot and the name x.
            if (j < n && s[j] == u'.' && !(j + 1 < n && isIdentStart(s[j + 1]))) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            // The exponent is taken only when a digit follows: "1e+5" is one number. In "1e" the
            // position stays at the letter and the check below refuses it.
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            // A letter that touches the digits is an error. Otherwise "12abc" would be read as the
            // number 12 with the alias abc.
            if (j < n && isIdentStart(s[j]))
                syntaxError(QStringLiteral("SQL: ungültige Zahl bei Position %1").arg(i + 1));
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'\'' || c == u'"') {
            QString value;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote stands for one quote inside the literal, so 'it''s' yields
                    // it's. The other kind of quote needs no doubling.
                    if (j + 1 < n && s[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += s[j++];
            }
            if (!closed)
                syntaxError(QStringLiteral("SQL: Zeichenkette ohne Ende (Position %1)").arg(i + 1));
            t.kind = c == u'\'' ? Tok::SQString : Tok::DQString;
            t.text = value;
            i = j;
        } else if (c == u'?') {
            t.kind = Tok::Param;
            ++i;
        } else if (c == u':' && i + 1 < n && (isIdentPart(s[i + 1]) || s[i + 1] == u'"')) {
            t.kind = Tok::Param;
            int j = i + 1;
            if (s[j] == u'"') {
                const int close = int(s.indexOf(u'"', j + 1));
                if (close < 0)
                    syntaxError(QStringLiteral("SQL: Parametername ohne Ende (Position %1)").arg(i + 1));
                t.text = s.mid(j + 1, close - j - 1);
                j = close + 1;
            } else {
                while (j < n && isIdentPart(s[j]))
                    ++j;
                t.text = s.mid(i + 1, j - i - 1);
            }
            i = j;
        } else {
            static const char* const twoChar[] = {"||", "<=", ">=", "<>", "!=", "=="};
            t.kind = Tok::Op;
            bool found = false;
            // Pairs are tried before single characters, or "<=" would come out as "<" and "=". A
            // single "|" is in neither list and is refused.
            if (i + 1 < n) {
                for (const char* op : twoChar) {
                    if (s[i] == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1])) {
                        t.text = QString::fromLatin1(op, 2);
                        i += 2;
                        found = true;
                        break;
                    }
                }
            }
            if (!found) {
                if (QStringLiteral("=<>+-*/(),.;%").contains(c)) {
                    t.text = QString(c);
                    ++i;
                } else {
                    syntaxError(QStringLiteral("SQL: unerwartetes Zeichen '%1' bei Position %2")
                                    .arg(c)
                                    .arg(i + 1));
                }
            }
        }
        t.end = i;
        out.append(t);
    }
    Token end;
    // The closing End token stands behind the last character, so an error at the end of the
    // statement still has a position, and looking ahead has something to find.
    end.kind = Tok::End;
    end.pos = end.end = n;
    out.append(end);
    return out;
}

// Words that end or structure a clause and so can be neither a bare column nor an alias.
bool isReserved(const QString& word) {
    // Without this list "FROM A WHERE" would take WHERE as the alias of A. Only unquoted words are
    // tested against it, so a table or an alias spelled like one of them can still be written in
    // double quotes.
    static const QStringList words = {
        "SELECT", "FROM",    "WHERE",  "GROUP",   "BY",       "HAVING",  "ORDER",   "UNION",
        "INTERSECT", "EXCEPT", "MINUS", "ALL",    "DISTINCT", "AS",      "ON",      "JOIN",
        "INNER",  "LEFT",    "RIGHT",  "FULL",    "OUTER",    "CROSS",   "NATURAL", "USING",
        "AND",    "OR",      "NOT",    "IN",      "IS",       "NULL",    "LIKE",    "ESCAPE",
        "BETWEEN", "EXISTS", "CASE",   "WHEN",    "THEN",     "ELSE",    "END",     "ASC",
        "DESC",   "ASCENDING", "DESCENDING", "INSERT", "INTO", "VALUES", "UPDATE", "SET",
        "DELETE", "ALTER",   "TABLE",  "ADD",     "DROP",     "CREATE"};
    for (const QString& w : words)
        if (word.compare(w, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString quoteId(const QString& name) {
    QString q = name;
    // Doubling the quotes keeps a name from ending its own quoting: a"b becomes "a""b". The next
    // function does the same for text literals with single quotes.
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteLiteral(const QString& value) {
    QString q = value;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The default alias of a table file: its name without the extension.
QString defaultAliasOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    // Only the last extension goes: "Ahnen.db" gives Ahnen, "a.b.db" gives a.b. A name that begins
    // with its only dot is kept whole, so the alias does not become empty.
    return dot > 0 ? name.left(dot) : name;
}

// ---------------------------------------------------------------- parser

// How deep expressions, parentheses and sub-selects may nest. Real statements stay far
// below (SQLite's own parser refuses more than about 90 nested parentheses); the parser
// recurses once per level, and a hostile or broken text must end in an SQL error, not in
// an overflow of the stack.
constexpr int kMaxNesting = 100;

// Serves one statement: i_ and out_ are not set back, so run() is called once per object. The
// tokens are cut in the constructor, which therefore already throws on an unclosed string or a
// character that fits nowhere.
class Translator {
public:
    Translator(const QString& text, SqlTableResolver& resolver)
        : text_(text), toks_(tokenize(text)), resolver_(resolver) {}

    TranslatedSql run() {
        // Both errors are of the kind Sql, but a text that holds only comments carries
        // kOnlyCommentsCode, so a caller can tell it from a blank one.
        if (peek().kind == Tok::End) {
            if (!text_.trimmed().isEmpty())
                throw DbError(ErrorKind::Sql, QStringLiteral("SQL: die Anweisung enthält nur Kommentare"),
                              kOnlyCommentsCode);
            syntaxError(QStringLiteral("SQL: leere Anweisung"));
        }
        // An opening parenthesis is accepted for the form "(SELECT ...) UNION (SELECT ...)".
        if (isKw("SELECT") || isOp("(")) {
            out_.kind = SqlStatementKind::Select;
            out_.sql = parseSelectStatement();
        } else if (isKw("INSERT")) {
            out_.kind = SqlStatementKind::Insert;
            out_.sql = parseInsert();
        } else if (isKw("UPDATE")) {
            out_.kind = SqlStatementKind::Update;
            out_.sql = parseUpdate();
        } else if (isKw("DELETE")) {
            out_.kind = SqlStatementKind::Delete;
            out_.sql = parseDelete();
        } else if (isKw("ALTER")) {
            out_.kind = SqlStatementKind::AlterTable;
            parseAlter();
        } else if (isKw("CREATE")) {
            out_.kind = SqlStatementKind::CreateTable;
            parseCreate();
        } else if (isKw("DROP")) {
            out_.kind = SqlStatementKind::DropTable;
            parseDrop();
        } else {
            fail(QStringLiteral("Anweisung nicht unterstützt"));
        }
        // One closing semicolon is allowed and then the text must end, so a second statement
        // behind it is refused and not silently dropped.
        if (isOp(";"))
            ++i_;
        if (peek().kind != Tok::End)
            fail(QStringLiteral("unerwartete Angabe nach dem Ende der Anweisung"));
        return out_;
    }

private:
    // Counts one level of nesting for as long as it lives.
    class Nesting {
    public:
        explicit Nesting(Translator& t) : t_(t) {
            // A constructor that throws leaves no object whose destructor could count down, so the
            // level is given back before the error. Level 100 still passes and level 101 fails.
            if (++t_.depth_ > kMaxNesting) {
                --t_.depth_;
                t_.fail(QStringLiteral("zu tief geschachtelt (höchstens %1 Ebenen)").arg(kMaxNesting));
            }
        }
        ~Nesting() { --t_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Translator& t_;
    };

    // ---- token helpers
    const Token& peek(int ahead = 0) const {
        // Looking past the end yields the End token, so tests several tokens ahead need no length
        // check of their own.
        const int k = std::min(i_ + ahead, int(toks_.size()) - 1);
        return toks_[k];
    }
    const Token& take() {
        const Token& t = peek();
        // End is not consumed, which keeps i_ inside the list however often a method takes a
        // token.
        if (t.kind != Tok::End)
            ++i_;
        return t;
    }
    bool isKw(const char* word, int ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char* op, int ahead = 0) const {
        const Token& t = peek(ahead);
        // The kind is compared too: a text literal that contains just a parenthesis is not an
        // operator.
        return t.kind == Tok::Op && t.text == QLatin1String(op);
    }
    bool acceptKw(const char* word) {
        if (!isKw(word))
            return false;
        ++i_;
        return true;
    }
    bool acceptOp(const char* op) {
        if (!isOp(op))
            return false;
        ++i_;
        return true;
    }
    void expectKw(const char* word) {
        if (!acceptKw(word))
            fail(QStringLiteral("%1 erwartet").arg(QLatin1String(word)));
    }
    void expectOp(const char* op) {
        if (!acceptOp(op))
            fail(QStringLiteral("'%1' erwartet").arg(QLatin1String(op)));
    }
    [[noreturn]] void fail(const QString& what) const {
        // The message names the token at i_. Methods that have already consumed the wrong token
        // step i_ back first, so that the user sees the word at fault. Positions count from 1.
        const Token& t = peek();
        const QString near = t.kind == Tok::End ? QStringLiteral("Ende der Anweisung")
                                                : QStringLiteral("'%1'").arg(text_.mid(t.pos, t.end - t.pos));
        syntaxError(QStringLiteral("SQL-Syntaxfehler: %1 bei %2 (Position %3)").arg(what, near).arg(t.pos + 1));
    }
    QString sourceText(int fromTok, int toTok) const {
        if (toTok <= fromTok)
            return QString();
        // The range leaves out toTok itself. Runs of blanks and line breaks shrink to one blank,
        // so an expression written over two lines gives a one-line column name.
        const int a = toks_[fromTok].pos;
        const int b = toks_[toTok - 1].end;
        return text_.mid(a, b - a).simplified();
    }

    // ---- tables
    int tableIndex(const QString& path) {
        // A path that is already listed keeps its index, so in "Ahnen A, Ahnen B" both stand for
        // vln_t1 and the file takes one place. The comparison is exact and relies on the resolver
        // spelling a file the same way each time.
        for (int k = 0; k < out_.tablePaths.size(); ++k)
            if (out_.tablePaths[k] == path)
                return k;
        out_.tablePaths.append(path);
        return int(out_.tablePaths.size()) - 1;
    }
    static QString schemaOf(int index) { return QStringLiteral("vln_t%1").arg(index + 1); }

    // A table reference: a quoted file name or path, or a name with optional extension.
    // Returns the resolved path.
    QString parseTableName() {
        const Token& t = peek();
        QString name;
        if (t.kind == Tok::SQString || t.kind == Tok::DQString) {
            name = take().text;
        } else if (t.kind == Tok::Ident && !isReserved(t.text)) {
            name = take().text;
            if (isOp(".") && peek(1).kind == Tok::Ident && !isOp(".", 2)) {
                // Ahnen.db: the extension belongs to the name, unless a column follows
                // (Ahnen.db.PN is handled by the column parser).
                i_ += 1;
                name += QLatin1Char('.') + take().text;
            }
        } else {
            fail(QStringLiteral("Tabellenname erwartet"));
        }
        if (name.trimmed().isEmpty())
            fail(QStringLiteral("leerer Tabellenname"));
        return resolver_.resolvePath(name);
    }

    // An optional alias after a table or a result column.
    bool parseAlias(QString& alias) {
        // After AS even a reserved word is taken as a name: "PN AS Order" works. Without AS only
        // an unreserved word or a name in double quotes counts, so that the next clause can begin.
        if (acceptKw("AS")) {
            const Token& t = take();
            if (t.kind == Tok::Ident || t.kind == Tok::DQString || t.kind == Tok::SQString) {
                alias = t.text;
                return true;
            }
            --i_;
            fail(QStringLiteral("Aliasname erwartet"));
        }
        const Token& t = peek();
        if ((t.kind == Tok::Ident && !isReserved(t.text)) || t.kind == Tok::DQString) {
            alias = take().text;
            return true;
        }
        return false;
    }

    // The alias a qualifier stands for: a table file ("Ahnen.db", a path) stands for its
    // default alias, anything else is an alias.
    QString qualifierAlias(const QString& qualifier, bool quoted) {
        // The alias is built from the resolved path, exactly as parseTablePrimary() builds it for
        // a table without an alias, so "Ahnen.db".PN finds the table listed as Ahnen. An unquoted
        // qualifier cannot contain these characters and passes as it is.
        if (quoted && (qualifier.contains(QLatin1Char('.')) || qualifier.contains(QLatin1Char('/')) ||
                       qualifier.contains(QLatin1Char('\\'))))
            return defaultAliasOf(resolver_.resolvePath(qualifier));
        return qualifier;
    }

    // ---- parameters
    QString parameter(const Token& t) {
        int index = -1;
        // A repeated name shares one number, and each "?" gets a new one: "A = :n OR B = :N OR C =
        // ?" yields ?1, ?1 and ?2. Because the numbers are explicit, the output may change the
        // order of operands, as POSITION does, without mixing up the values. sqlParameterNames()
        // has to count by the same rule.
        if (!t.text.isEmpty()) {
            for (int k = 0; k < out_.paramNames.size(); ++k)
                if (out_.paramNames[k].compare(t.text, Qt::CaseInsensitive) == 0)
                    index = k;
        }
        if (index < 0) {
            out_.paramNames.append(t.text);
            index = int(out_.paramNames.size()) - 1;
        }
        return QStringLiteral("?%1").arg(index + 1);
    }

    // ---- SELECT
    // What ORDER BY needs to know about the SELECT it sorts: whether every row source is a
    // table file, and which result names stand for something other than a plain column.
    struct SelectShape {
        // Set to false as soon as FROM holds a sub-select or the SELECT itself stands in
        // parentheses.
        bool tablesOnly = true;
        QStringList expressionAliases;
    };

    // The German order for an ORDER BY term: a plain column of a table file already sorts by
    // its declared order (text columns are declared with VLN_DE, numbers compare as numbers),
    // and naming the collation again would keep SQLite from walking the column's index for
    // a number column; every other term (an expression, a result name of an expression, a
    // column of a sub-select or of a compound SELECT) is given the German order explicitly.
    bool sortsByDeclaredOrder(const SelectShape& shape, bool compound, int start, int end) const {
        if (compound || !shape.tablesOnly || !isColumnSpan(start, end))
            return false;
        // Only a term of one token can mean a result name. With "UPPER(Name) AS N", "ORDER BY N"
        // sorts an expression and gets the collation, while "ORDER BY A.N" still means the field.
        if (end - start == 1 && shape.expressionAliases.contains(toks_[start].text, Qt::CaseInsensitive))
            return false;
        return true;
    }

    QString parseSelectStatement() {
        const Nesting level(*this);
        SelectShape shape;
        // A sub-select notes its aliases and sources in its own shape, so they do not affect the
        // ORDER BY of the SELECT around it. The pointer is put back on an error too, because the
        // shape lives in this call's frame.
        SelectShape* outer = shape_;
        shape_ = &shape;
        QString sql;
        try {
            sql = parseSelectCore();
        } catch (...) {
            shape_ = outer;
            throw;
        }
        shape_ = outer;
        bool compound = false;
        while (true) {
            // Members are joined in a flat row, which SQLite evaluates from left to right. MINUS
            // goes out as EXCEPT, the word SQLite has for it.
            QString op;
            if (acceptKw("UNION"))
                op = acceptKw("ALL") ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            else if (acceptKw("INTERSECT"))
                op = QStringLiteral(" INTERSECT ");
            else if (acceptKw("EXCEPT") || acceptKw("MINUS"))
                op = QStringLiteral(" EXCEPT ");
            else
                break;
            compound = true;
            sql += op + parseSelectCore();
        }
        if (isKw("ORDER")) {
            ++i_;
            expectKw("BY");
            QStringList terms;
            do {
                const int start = i_;
                QString term = parseExpr();
                // A lone number such as 2 names a result column by its position and goes out
                // without a collation. "PN+2" also ends in a number token, but its translation
                // contains blanks and so counts as an expression.
                const bool positional = toks_[i_ - 1].kind == Tok::Number && !term.contains(QLatin1Char(' '));
                if (!positional && !sortsByDeclaredOrder(shape, compound, start, i_))
                    term += QStringLiteral(" COLLATE VLN_DE");
                // The direction follows the collation, because SQLite expects COLLATE as part of
                // the term and DESC or ASC behind it.
                if (acceptKw("DESC") || acceptKw("DESCENDING"))
                    term += QStringLiteral(" DESC");
                else if (acceptKw("ASC") || acceptKw("ASCENDING"))
                    term += QStringLiteral(" ASC");
                terms.append(term);
            } while (acceptOp(","));
            sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
        }
        return sql;
    }

    QString parseSelectCore() {
        if (acceptOp("(")) {
            // A parenthesised member of a compound select.
            if (shape_)
                shape_->tablesOnly = false;
            QString inner = parseSelectStatement();
            expectOp(")");
            // SQLite takes no parentheses around a member of a compound SELECT, so the member is
            // wrapped as a sub-select. This also keeps an ORDER BY inside the parentheses legal.
            return QStringLiteral("SELECT * FROM (") + inner + QLatin1Char(')');
        }
        expectKw("SELECT");
        QString sql = QStringLiteral("SELECT ");
        if (acceptKw("DISTINCT"))
            sql += QStringLiteral("DISTINCT ");
        else
            acceptKw("ALL");
        QStringList columns;
        do {
            columns.append(parseResultColumn());
        } while (acceptOp(","));
        sql += columns.join(QStringLiteral(", "));
        if (acceptKw("FROM"))
            sql += QStringLiteral(" FROM ") + parseFromList();
        if (acceptKw("WHERE"))
            sql += QStringLiteral(" WHERE ") + parseExpr();
        if (isKw("GROUP")) {
            ++i_;
            expectKw("BY");
            QStringList terms;
            do {
                terms.append(parseExpr());
            } while (acceptOp(","));
            sql += QStringLiteral(" GROUP BY ") + terms.join(QStringLiteral(", "));
        }
        if (acceptKw("HAVING"))
            sql += QStringLiteral(" HAVING ") + parseExpr();
        return sql;
    }

    QString parseResultColumn() {
        if (acceptOp("*"))
            return QStringLiteral("*");
        // qualifier.*
        {
            // The star forms are recognised by looking ahead before parseExpr() is called, since
            // an expression cannot end in ".*". Three tokens make A.* and five make Ahnen.db.*,
            // where the extension is dropped to match the default alias.
            const Token& q = peek();
            if ((q.kind == Tok::Ident || q.kind == Tok::DQString || q.kind == Tok::SQString) && isOp(".", 1) &&
                isOp("*", 2)) {
                const QString alias = qualifierAlias(q.text, q.kind != Tok::Ident);
                i_ += 3;
                return quoteId(alias) + QStringLiteral(".*");
            }
            if (q.kind == Tok::Ident && isOp(".", 1) && peek(2).kind == Tok::Ident && isOp(".", 3) && isOp("*", 4)) {
                const QString alias = q.text;  // Ahnen.db.*
                i_ += 5;
                return quoteId(alias) + QStringLiteral(".*");
            }
        }
        const int start = i_;
        const QString expr = parseExpr();
        const int end = i_;
        QString alias;
        if (parseAlias(alias)) {
            // An alias of a plain column is left out of the list: sorting by it is sorting by the
            // field, whose declared order already applies.
            if (shape_ && !isColumnSpan(start, end))
                shape_->expressionAliases.append(alias);
            return expr + QStringLiteral(" AS ") + quoteId(alias);
        }
        // An expression without an alias is named by its source text, so "SELECT A + 1" gives a
        // column called A + 1 and not the translated form with its added quotes and parentheses.
        if (!isColumnSpan(start, end))
            return expr + QStringLiteral(" AS ") + quoteId(sourceText(start, end));
        return expr;
    }

    bool isColumnSpan(int start, int end) const {
        // The test looks only at the shape of the tokens: one for PN, three for A.PN, five for
        // Ahnen.db.PN. A single quoted token does not count, because parsePrimary() turns it into
        // a text literal.
        auto nameTok = [&](int k) {
            const Tok kind = toks_[k].kind;
            return kind == Tok::Ident || kind == Tok::DQString || kind == Tok::SQString;
        };
        const int len = end - start;
        if (len == 1)
            return toks_[start].kind == Tok::Ident;
        if (len == 3)
            return nameTok(start) && toks_[start + 1].text == QLatin1String(".") && nameTok(start + 2);
        if (len == 5)
            return toks_[start].kind == Tok::Ident && toks_[start + 1].text == QLatin1String(".") &&
                   toks_[start + 2].kind == Tok::Ident && toks_[start + 3].text == QLatin1String(".") &&
                   nameTok(start + 4);
        return false;
    }

    QString parseFromList() {
        QStringList items;
        do {
            items.append(parseFromItem());
        } while (acceptOp(","));
        return items.join(QStringLiteral(", "));
    }

    QString parseFromItem() {
        QString sql = parseTablePrimary();
        while (true) {
            // NATURAL is consumed before it is known whether a join follows. If none does, the
            // index goes back so that the caller meets the word itself.
            const int save = i_;
            const bool natural = acceptKw("NATURAL");
            QString join;
            if (acceptKw("INNER")) {
                join = QStringLiteral("INNER JOIN");
            } else if (acceptKw("LEFT")) {
                acceptKw("OUTER");
                join = QStringLiteral("LEFT JOIN");
            } else if (acceptKw("RIGHT")) {
                acceptKw("OUTER");
                join = QStringLiteral("RIGHT JOIN");
            } else if (acceptKw("FULL")) {
                acceptKw("OUTER");
                join = QStringLiteral("FULL JOIN");
            } else if (acceptKw("CROSS")) {
                join = QStringLiteral("CROSS JOIN");
            } else if (isKw("JOIN")) {
                // The word is only looked at here, because the expectKw() below consumes JOIN for
                // all the forms.
                join = QStringLiteral("JOIN");
            } else {
                i_ = save;
                break;
            }
            expectKw("JOIN");
            if (natural)
                join.prepend(QStringLiteral("NATURAL "));
            sql += QLatin1Char(' ') + join + QLatin1Char(' ') + parseTablePrimary();
            if (acceptKw("ON")) {
                sql += QStringLiteral(" ON ") + parseExpr();
            } else if (acceptKw("USING")) {
                expectOp("(");
                QStringList cols;
                do {
                    // USING takes bare names, so parseTargetColumn() drops a qualifier if one is
                    // written.
                    cols.append(quoteId(parseTargetColumn()));
                } while (acceptOp(","));
                expectOp(")");
                sql += QStringLiteral(" USING (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
            }
        }
        return sql;
    }

    QString parseTablePrimary() {
        if (acceptOp("(")) {
            if (!isKw("SELECT") && !isOp("("))
                fail(QStringLiteral("SELECT erwartet"));
            // Columns that come out of a sub-select are not treated as fields with a declared
            // order, so ORDER BY will name the German collation for them.
            if (shape_)
                shape_->tablesOnly = false;
            QString inner = parseSelectStatement();
            expectOp(")");
            QString alias;
            QString sql = QLatin1Char('(') + inner + QLatin1Char(')');
            if (parseAlias(alias))
                sql += QStringLiteral(" AS ") + quoteId(alias);
            return sql;
        }
        const QString path = parseTableName();
        const int index = tableIndex(path);
        QString alias;
        // A table without an alias gets its file name: FROM "Ahnen.db" becomes "vln_t1"."data" AS
        // "Ahnen". Without it qualified columns would find nothing, since in SQLite the table is
        // called data in each file.
        if (!parseAlias(alias))
            alias = defaultAliasOf(path);
        return quoteId(schemaOf(index)) + QStringLiteral(".\"data\" AS ") + quoteId(alias);
    }

    // ---- expressions
    QString parseExpr() {
        // Expressions inside parentheses, function arguments and CASE branches come back through
        // here, so this one counter covers them. NOT and the signs recurse past it and count for
        // themselves.
        const Nesting level(*this);
        return parseOr();
    }

    // A chain "a OR b OR c" stays one flat group: nesting it pair by pair would make
    // SQLite's parser run out of stack after some 90 terms.
    QString parseOr() {
        // Groups of two or more terms are put in parentheses, so the output keeps the grouping
        // found here whatever surrounds it: "a OR b AND c" becomes (a OR (b AND c)), with the
        // names quoted.
        QStringList terms{parseAnd()};
        while (acceptKw("OR"))
            terms.append(parseAnd());
        return terms.size() == 1 ? terms.first() : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }

    QString parseAnd() {
        QStringList terms{parseNot()};
        while (acceptKw("AND"))
            terms.append(parseNot());
        return terms.size() == 1 ? terms.first() : QLatin1Char('(') + terms.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }

    QString parseNot() {
        if (acceptKw("NOT")) {
            const Nesting level(*this);
            return QStringLiteral("(NOT ") + parseNot() + QLatin1Char(')');
        }
        return parsePredicate();
    }

    // Reads one operand and at most one test behind it. In "a = b = c" the second "=" stays
    // unread, and the caller reports it because it expects something else there.
    QString parsePredicate() {
        const QString l = parseAdditive();
        const Token& t = peek();
        if (t.kind == Tok::Op) {
            static const char* const ops[] = {"=", "==", "<>", "!=", "<", ">", "<=", ">="};
            for (const char* op : ops) {
                if (t.text == QLatin1String(op)) {
                    ++i_;
                    QString sqlOp = QString::fromLatin1(op);
                    // The spellings "!=" and "==" are brought to the standard ones, so the SQL has
                    // one form for each comparison.
                    if (sqlOp == QLatin1String("!="))
                        sqlOp = QStringLiteral("<>");
                    if (sqlOp == QLatin1String("=="))
                        sqlOp = QStringLiteral("=");
                    if (isKw("ANY") || isKw("ALL") || isKw("SOME"))
                        return quantified(l, sqlOp);
                    return QLatin1Char('(') + l + QLatin1Char(' ') + sqlOp + QLatin1Char(' ') + parseAdditive() +
                           QLatin1Char(')');
                }
            }
            return l;
        }
        // The blank test goes through vln_blank instead of SQLite's IS NULL, which would miss the
        // empty texts that the table layer stores. No other use of IS is accepted, so "A IS 5" is
        // a syntax error.
        if (acceptKw("IS")) {
            const bool negate = acceptKw("NOT");
            expectKw("NULL");
            return negate ? QStringLiteral("(NOT vln_blank(") + l + QStringLiteral("))")
                          : QStringLiteral("vln_blank(") + l + QLatin1Char(')');
        }
        // A NOT behind the operand must belong to LIKE, BETWEEN or IN. If none of them follows,
        // the index goes back so that the error names the NOT.
        const int save = i_;
        const bool negate = acceptKw("NOT");
        const QString notText = negate ? QStringLiteral("NOT ") : QString();
        if (acceptKw("LIKE")) {
            QString sql = QLatin1Char('(') + l + QLatin1Char(' ') + notText + QStringLiteral("LIKE ") + parseAdditive();
            if (acceptKw("ESCAPE"))
                sql += QStringLiteral(" ESCAPE ") + parseAdditive();
            return sql + QLatin1Char(')');
        }
        if (acceptKw("BETWEEN")) {
            // The limits are read with parseAdditive(). An AND chain would otherwise swallow the
            // word that separates them: in "x BETWEEN 1 AND 5" the first limit must stop after the
            // 1.
            const QString low = parseAdditive();
            expectKw("AND");
            const QString high = parseAdditive();
            return QLatin1Char('(') + l + QLatin1Char(' ') + notText + QStringLiteral("BETWEEN ") + low +
                   QStringLiteral(" AND ") + high + QLatin1Char(')');
        }
        if (acceptKw("IN")) {
            expectOp("(");
            QString list;
            if (isKw("SELECT")) {
                list = parseSelectStatement();
            } else {
                QStringList items;
                do {
                    items.append(parseExpr());
                } while (acceptOp(","));
                list = items.join(QStringLiteral(", "));
            }
            expectOp(")");
            return QLatin1Char('(') + l + QLatin1Char(' ') + notText + QStringLiteral("IN (") + list +
                   QStringLiteral("))");
        }
        if (negate) {
            i_ = save;
            fail(QStringLiteral("LIKE, BETWEEN oder IN erwartet"));
        }
        return l;
    }

    // x op ANY (SELECT ...) and x op ALL (SELECT ...) become EXISTS tests over the
    // sub-select, whose one column a CTE names.
    QString quantified(const QString& l, const QString& op) {
        // ANY and SOME ask whether a row exists that passes the comparison, ALL whether none
        // exists that fails it. On an empty sub-select ALL is therefore true and ANY false.
        const bool all = isKw("ALL");
        ++i_;
        expectOp("(");
        if (!isKw("SELECT"))
            fail(QStringLiteral("SELECT erwartet"));
        const QString sub = parseSelectStatement();
        expectOp(")");
        // The CTE renames the one column of the sub-select. If it kept a name such as PN, an
        // unqualified PN in the left operand would be found here and no longer in the outer
        // statement.
        const QString with = QStringLiteral("WITH \"vln_q\"(\"vln_v\") AS (") + sub +
                             QStringLiteral(") SELECT 1 FROM \"vln_q\" WHERE ");
        const QString cmp = l + QLatin1Char(' ') + op + QStringLiteral(" \"vln_q\".\"vln_v\"");
        if (all)
            return QStringLiteral("(NOT EXISTS (") + with + QStringLiteral("NOT (") + cmp + QStringLiteral(")))");
        return QStringLiteral("(EXISTS (") + with + cmp + QStringLiteral("))");
    }

    QString parseAdditive() {
        QString l = parseMultiplicative();
        // The loop groups from the left: "10 - 4 - 3" becomes ((10 - 4) - 3), which is 3.
        // Recursion on the right side would give 9.
        while (isOp("+") || isOp("-")) {
            const QString op = take().text;
            l = QLatin1Char('(') + l + QLatin1Char(' ') + op + QLatin1Char(' ') + parseMultiplicative() + QLatin1Char(')');
        }
        return l;
    }

    QString parseMultiplicative() {
        QString l = parseConcat();
        while (isOp("*") || isOp("/") || isOp("%")) {
            const QString op = take().text;
            l = QLatin1Char('(') + l + QLatin1Char(' ') + op + QLatin1Char(' ') + parseConcat() + QLatin1Char(')');
        }
        return l;
    }

    QString parseConcat() {
        // Joining texts binds tighter than multiplying and adding, as in SQLite itself: "A + B ||
        // C" adds A to the joined text of B and C.
        QString l = parseUnary();
        while (acceptOp("||"))
            l = QLatin1Char('(') + l + QStringLiteral(" || ") + parseUnary() + QLatin1Char(')');
        return l;
    }

    QString parseUnary() {
        // The parentheses matter for doubled signs: "- -5" becomes (-(-5)). Written without them,
        // the two minus signs would touch and start a comment in SQLite.
        if (acceptOp("-")) {
            const Nesting level(*this);
            return QStringLiteral("(-") + parseUnary() + QLatin1Char(')');
        }
        // A leading plus changes nothing and is left out of the output.
        if (acceptOp("+")) {
            const Nesting level(*this);
            return parseUnary();
        }
        return parsePrimary();
    }

    QString columnName(const Token& t) {
        if (t.kind != Tok::Ident && t.kind != Tok::DQString && t.kind != Tok::SQString)
            fail(QStringLiteral("Feldname erwartet"));
        return t.text;
    }

    QString parsePrimary() {
        const Token& t = peek();
        switch (t.kind) {
        case Tok::Number:
            ++i_;
            return t.text;
        case Tok::Param:
            ++i_;
            return parameter(t);
        case Tok::SQString:
        case Tok::DQString:
            // A quoted token is a qualifier when a dot follows, otherwise a text, with double
            // quotes as well as single ones. So "Ahnen" alone is sent as a literal, and a field in
            // double quotes needs a qualifier, as in A."Name".
            if (isOp(".", 1)) {
                const QString alias = qualifierAlias(t.text, true);
                i_ += 2;
                return quoteId(alias) + QLatin1Char('.') + quoteId(columnName(take()));
            }
            ++i_;
            return quoteLiteral(t.text);
        case Tok::Op:
            if (acceptOp("(")) {
                if (isKw("SELECT")) {
                    const QString sub = parseSelectStatement();
                    expectOp(")");
                    return QLatin1Char('(') + sub + QLatin1Char(')');
                }
                // A list of several values in parentheses stays together as a row value. With one
                // item these are ordinary parentheses.
                QStringList items;
                do {
                    items.append(parseExpr());
                } while (acceptOp(","));
                expectOp(")");
                return QLatin1Char('(') + items.join(QStringLiteral(", ")) + QLatin1Char(')');
            }
            fail(QStringLiteral("Ausdruck erwartet"));
        case Tok::End:
            fail(QStringLiteral("Ausdruck erwartet"));
        case Tok::Ident:
            break;
        }
        // Words that stand for a value are tried before the check for reserved words further down,
        // which would refuse NULL, CASE and EXISTS.
        const QString word = t.text.toUpper();
        if (word == QLatin1String("NULL")) {
            ++i_;
            return QStringLiteral("NULL");
        }
        if (word == QLatin1String("TRUE") || word == QLatin1String("FALSE")) {
            ++i_;
            return word == QLatin1String("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
        }
        if (word == QLatin1String("CURRENT_DATE")) {
            ++i_;
            // SQLite's own CURRENT_DATE is in UTC. At 00:30 in a zone one hour ahead it would
            // still give yesterday, so the local date is asked for explicitly.
            return QStringLiteral("date('now','localtime')");
        }
        if (word == QLatin1String("CURRENT_TIMESTAMP")) {
            ++i_;
            // Local time again, with a T between date and time and with milliseconds, where
            // SQLite's keyword would give UTC with a blank and whole seconds.
            return QStringLiteral("strftime('%Y-%m-%dT%H:%M:%f','now','localtime')");
        }
        if (word == QLatin1String("CASE"))
            return parseCase();
        if (word == QLatin1String("EXISTS")) {
            ++i_;
            expectOp("(");
            const QString sub = parseSelectStatement();
            expectOp(")");
            return QStringLiteral("EXISTS (") + sub + QLatin1Char(')');
        }
        if (isOp("(", 1))
            return parseFunction(word);
        if (isOp(".", 1)) {
            // alias.column, or table file name with extension: Ahnen.db.PN
            if (peek(2).kind == Tok::Ident && isOp(".", 3)) {
                const QString alias = t.text;
                i_ += 4;
                return quoteId(alias) + QLatin1Char('.') + quoteId(columnName(take()));
            }
            const QString alias = t.text;
            i_ += 2;
            return quoteId(alias) + QLatin1Char('.') + quoteId(columnName(take()));
        }
        if (isReserved(t.text))
            fail(QStringLiteral("Ausdruck erwartet"));
        ++i_;
        return quoteId(t.text);
    }

    QString parseCase() {
        expectKw("CASE");
        QString sql = QStringLiteral("CASE");
        // With a value behind CASE the branches are compared with it, without one they are
        // conditions. Either way at least one WHEN has to follow.
        if (!isKw("WHEN"))
            sql += QLatin1Char(' ') + parseExpr();
        if (!isKw("WHEN"))
            fail(QStringLiteral("WHEN erwartet"));
        while (acceptKw("WHEN")) {
            sql += QStringLiteral(" WHEN ") + parseExpr();
            expectKw("THEN");
            sql += QStringLiteral(" THEN ") + parseExpr();
        }
        if (acceptKw("ELSE"))
            sql += QStringLiteral(" ELSE ") + parseExpr();
        expectKw("END");
        return sql + QStringLiteral(" END");
    }

    QString parseFunction(const QString& word) {
        // The functions with their own syntax, with words such as FROM, IN or AS between the
        // arguments, are handled one by one. The others are looked up in the table further down,
        // by the name in capitals that the caller passes.
        ++i_;  // name
        expectOp("(");
        if (word == QLatin1String("SUBSTRING") || word == QLatin1String("SUBSTR")) {
            const QString value = parseExpr();
            QString start, length;
            // Both spellings lead to the same call: SUBSTRING(x FROM 2 FOR 3) and SUBSTR(x, 2, 3)
            // become substr(x, 2, 3). Without a length the rest of the text is meant.
            if (acceptKw("FROM") || acceptOp(",")) {
                start = parseExpr();
                if (acceptKw("FOR") || acceptOp(","))
                    length = parseExpr();
            } else {
                fail(QStringLiteral("FROM erwartet"));
            }
            expectOp(")");
            return QStringLiteral("substr(") + value + QStringLiteral(", ") + start +
                   (length.isEmpty() ? QString() : QStringLiteral(", ") + length) + QLatin1Char(')');
        }
        if (word == QLatin1String("TRIM")) {
            QString fn = QStringLiteral("trim");
            bool sideGiven = false;
            if (acceptKw("LEADING")) {
                fn = QStringLiteral("ltrim");
                sideGiven = true;
            } else if (acceptKw("TRAILING")) {
                fn = QStringLiteral("rtrim");
                sideGiven = true;
            } else if (acceptKw("BOTH")) {
                sideGiven = true;
            }
            // Whether the first expression is the set of characters or the value shows only when
            // FROM follows it. The dialect names the characters first and SQLite names them last:
            // TRIM(LEADING '0' FROM Nr) becomes ltrim("Nr", '0').
            QString chars, value;
            if (acceptKw("FROM")) {
                value = parseExpr();
            } else {
                QString first = parseExpr();
                if (acceptKw("FROM")) {
                    chars = first;
                    value = parseExpr();
                } else {
                    if (sideGiven)
                        fail(QStringLiteral("FROM erwartet"));
                    value = first;
                }
            }
            expectOp(")");
            return fn + QLatin1Char('(') + value + (chars.isEmpty() ? QString() : QStringLiteral(", ") + chars) +
                   QLatin1Char(')');
        }
        if (word == QLatin1String("EXTRACT")) {
            const Token& part = take();
            // The position in this list is the first argument of vln_extract, from 0 for YEAR to 5
            // for SECOND. The order is thus part of the agreement with that function and must not
            // change on one side alone.
            static const QStringList parts = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
            if (part.kind != Tok::Ident || !parts.contains(part.text.toUpper()))
                fail(QStringLiteral("YEAR, MONTH, DAY, HOUR, MINUTE oder SECOND erwartet"));
            expectKw("FROM");
            const QString value = parseExpr();
            expectOp(")");
            return QStringLiteral("vln_extract(%1, ").arg(parts.indexOf(part.text.toUpper())) + value + QLatin1Char(')');
        }
        if (word == QLatin1String("POSITION")) {
            // The needle is read with parseAdditive(), since a full expression would take the IN
            // for a test of its own. instr() wants the text first: POSITION('b' IN 'abc') becomes
            // instr('abc', 'b'), which is 2.
            const QString needle = parseAdditive();
            expectKw("IN");
            const QString hay = parseExpr();
            expectOp(")");
            return QStringLiteral("instr(") + hay + QStringLiteral(", ") + needle + QLatin1Char(')');
        }
        if (word == QLatin1String("CAST")) {
            const QString value = parseExpr();
            expectKw("AS");
            const Token& type = take();
            if (type.kind != Tok::Ident)
                fail(QStringLiteral("Datentyp erwartet"));
            // Sizes may follow the type, as in VARCHAR(20) or NUMERIC(10, 2). castTo() decides
            // whether they matter.
            QList<int> args;
            if (acceptOp("(")) {
                do {
                    const Token& a = take();
                    if (a.kind != Tok::Number)
                        fail(QStringLiteral("Zahl erwartet"));
                    args.append(a.text.toInt());
                } while (acceptOp(","));
                expectOp(")");
            }
            expectOp(")");
            return castTo(value, type.text.toUpper(), args);
        }
        struct Fn {
            const char* dialect;
            const char* sqlite;
            int minArgs;
            int maxArgs;
            bool aggregate;
        };
        // Names that are not listed here are refused, even if SQLite knows them. MIN and MAX are
        // held to one argument because SQLite treats the forms with more as ordinary functions of
        // one row and not as aggregates.
        static const Fn functions[] = {
            {"COUNT", "count", 0, 1, true},       {"MIN", "min", 1, 1, true},
            {"MAX", "max", 1, 1, true},           {"SUM", "sum", 1, 1, true},
            {"AVG", "avg", 1, 1, true},           {"UPPER", "upper", 1, 1, false},
            {"LOWER", "lower", 1, 1, false},      {"CHAR_LENGTH", "length", 1, 1, false},
            {"CHARACTER_LENGTH", "length", 1, 1, false}, {"LENGTH", "length", 1, 1, false},
            {"COALESCE", "coalesce", 2, 32, false}, {"NULLIF", "nullif", 2, 2, false},
            {"ABS", "abs", 1, 1, false},          {"ROUND", "round", 1, 2, false},
            {"REPLACE", "replace", 3, 3, false},  {"LTRIM", "ltrim", 1, 2, false},
            {"RTRIM", "rtrim", 1, 2, false},      {"IFNULL", "ifnull", 2, 2, false},
        };
        const Fn* fn = nullptr;
        for (const Fn& f : functions)
            if (word == QLatin1String(f.dialect))
                fn = &f;
        if (!fn) {
            // The name and the parenthesis are already consumed, so two steps back let the message
            // show the function's name.
            --i_;
            --i_;
            fail(QStringLiteral("unbekannte Funktion"));
        }
        QString sql = QLatin1String(fn->sqlite) + QLatin1Char('(');
        int count = 0;
        if (fn->aggregate && acceptOp("*")) {
            if (word != QLatin1String("COUNT"))
                fail(QStringLiteral("'*' nur in COUNT erlaubt"));
            sql += QLatin1Char('*');
            // The star counts as one argument so that it passes the range check below.
            count = 1;
        } else if (!isOp(")")) {
            if (fn->aggregate && acceptKw("DISTINCT"))
                sql += QStringLiteral("DISTINCT ");
            else if (fn->aggregate)
                acceptKw("ALL");
            QStringList args;
            do {
                args.append(parseExpr());
            } while (acceptOp(","));
            count = int(args.size());
            sql += args.join(QStringLiteral(", "));
        }
        expectOp(")");
        // COUNT has 0 as its minimum in the table, but empty parentheses are refused here all the
        // same. COUNT(*) and COUNT(x) both arrive with a count of 1.
        if (count < fn->minArgs || count > fn->maxArgs || (word == QLatin1String("COUNT") && count == 0))
            fail(QStringLiteral("falsche Zahl von Argumenten für %1").arg(word));
        return sql + QLatin1Char(')');
    }

    QString castTo(const QString& value, const QString& type, const QList<int>& args) {
        if (type == QLatin1String("CHAR") || type == QLatin1String("VARCHAR") ||
            type == QLatin1String("CHARACTER")) {
            if (args.isEmpty())
                return QStringLiteral("CAST(") + value + QStringLiteral(" AS TEXT)");
            // A size cuts the text: casting 'abcdef' to CHAR(3) gives substr(CAST('abcdef' AS
            // TEXT), 1, 3), which is abc. SQLite's own CAST ignores such a size. The number is
            // filled in before the pieces are joined, so a percent sign in the value is not taken
            // for a placeholder.
            return QStringLiteral("substr(CAST(") + value + QStringLiteral(" AS TEXT), 1, %1)").arg(args.first());
        }
        if (type == QLatin1String("SMALLINT") || type == QLatin1String("INTEGER") || type == QLatin1String("INT") ||
            type == QLatin1String("BOOLEAN"))
            return QStringLiteral("CAST(") + value + QStringLiteral(" AS INTEGER)");
        // Precision and scale have no effect: a cast to NUMERIC(10, 2) does not round to two
        // places.
        if (type == QLatin1String("FLOAT") || type == QLatin1String("NUMERIC") || type == QLatin1String("DECIMAL") ||
            type == QLatin1String("MONEY") || type == QLatin1String("DOUBLE") || type == QLatin1String("REAL"))
            return QStringLiteral("CAST(") + value + QStringLiteral(" AS REAL)");
        // SQLite has no date type, and its CAST to DATE would make a number of the text, so dates
        // and timestamps go through functions of their own.
        if (type == QLatin1String("DATE"))
            return QStringLiteral("vln_date(") + value + QLatin1Char(')');
        if (type == QLatin1String("TIMESTAMP"))
            return QStringLiteral("vln_timestamp(") + value + QLatin1Char(')');
        fail(QStringLiteral("unbekannter Datentyp %1").arg(type));
    }

    // ---- writing statements
    struct Target {
        QString path;
        int index = -1;
        TableDef def;
        QString alias;
    };

    Target parseTarget(bool withAlias) {
        Target t;
        t.path = parseTableName();
        // The callers read the target before any other table, so it gets index 0 and the schema
        // vln_t1. A sub-select that names the same file shares that entry.
        t.index = tableIndex(t.path);
        t.def = resolver_.definition(t.path);
        out_.targetPath = t.path;
        out_.targetTable = t.index;
        if (!withAlias || !parseAlias(t.alias))
            t.alias = defaultAliasOf(t.path);
        return t;
    }

    int fieldOf(const Target& t, const QString& name) {
        const int f = t.def.fieldIndex(name);
        // An unknown field raises FieldNotFound instead of the general syntax error, so callers
        // can tell a wrong name from a wrong statement.
        if (f < 0)
            throw DbError(ErrorKind::FieldNotFound,
                          QStringLiteral("Feld %1 nicht gefunden in %2").arg(name, QFileInfo(t.path).fileName()));
        return f;
    }

    // A column on the left of SET or in an INSERT column list: name, "name", 'name' or
    // qualifier.name.
    QString parseTargetColumn() {
        const Token& t = take();
        if (t.kind != Tok::Ident && t.kind != Tok::DQString && t.kind != Tok::SQString) {
            --i_;
            fail(QStringLiteral("Feldname erwartet"));
        }
        if (!isOp("."))
            return t.text;
        // The qualifier is read and dropped, because the statement has just one target: A.Ort and
        // Ahnen.db.Ort both give Ort. The test below skips the extension in the longer form.
        ++i_;
        if (peek().kind == Tok::Ident && isOp(".", 1)) {  // Ahnen.db.Feld
            i_ += 2;
        }
        return columnName(take());
    }

    QString fitted(const Target& t, int field, const QString& value) const {
        // A counter field needs its table, while the other types also pass their position in the
        // definition, from which the type and size of the field can be looked up.
        if (t.def.fields[field].type == FieldType::AutoInc)
            return QStringLiteral("vln_autoinc(%1, %2)").arg(value).arg(t.index);
        return QStringLiteral("vln_fit(%1, %2, %3)").arg(value).arg(t.index).arg(field);
    }

    QString parseInsert() {
        expectKw("INSERT");
        expectKw("INTO");
        const Target t = parseTarget(false);
        QList<int> columns;
        // A parenthesis followed by SELECT opens the source of the rows and not a list of fields,
        // as in INSERT INTO T (SELECT ...).
        if (isOp("(") && !isKw("SELECT", 1)) {
            ++i_;
            do {
                const int f = fieldOf(t, parseTargetColumn());
                if (columns.contains(f))
                    fail(QStringLiteral("Feld doppelt genannt"));
                columns.append(f);
            } while (acceptOp(","));
            expectOp(")");
        } else {
            // Without a list the values belong to all fields in the order of the table.
            for (int f = 0; f < t.def.fields.size(); ++f)
                columns.append(f);
        }
        QString source;
        if (acceptKw("VALUES")) {
            QStringList rows;
            do {
                expectOp("(");
                QStringList values;
                do {
                    values.append(parseExpr());
                } while (acceptOp(","));
                expectOp(")");
                // The count is checked for each row of VALUES. A SELECT as source is not counted
                // here: SQLite compares its columns with the names in the WITH clause.
                if (values.size() != columns.size())
                    fail(QStringLiteral("%1 Werte für %2 Felder").arg(values.size()).arg(columns.size()));
                rows.append(QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')'));
            } while (acceptOp(","));
            source = QStringLiteral("VALUES ") + rows.join(QStringLiteral(", "));
        } else if (isKw("SELECT") || isOp("(")) {
            source = parseSelectStatement();
        } else {
            fail(QStringLiteral("VALUES oder SELECT erwartet"));
        }
        QStringList srcCols, dstCols, values;
        for (int k = 0; k < columns.size(); ++k)
            srcCols.append(QStringLiteral("\"vln_c%1\"").arg(k + 1));
        // Every field of the table is written, also the ones the statement leaves out, so that
        // vln_fit and vln_autoinc see them too. For a table with PN, Name and Ort, the list (Ort,
        // PN) makes vln_c1 the Ort and vln_c2 the PN. The SELECT then delivers vln_c2, NULL and
        // vln_c1 in table order, each inside its function.
        for (int f = 0; f < t.def.fields.size(); ++f) {
            dstCols.append(quoteId(t.def.fields[f].name));
            const int k = int(columns.indexOf(f));
            values.append(fitted(t, f, k >= 0 ? srcCols[k] : QStringLiteral("NULL")));
        }
        // The source becomes a CTE whose columns have fixed names, so the outer SELECT can address
        // them whether they come from VALUES or from any SELECT.
        return QStringLiteral("WITH \"vln_src\"(") + srcCols.join(QStringLiteral(", ")) + QStringLiteral(") AS (") +
               source + QStringLiteral(") INSERT INTO ") + quoteId(schemaOf(t.index)) + QStringLiteral(".\"data\" (") +
               dstCols.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") + values.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM \"vln_src\"");
    }

    QString parseUpdate() {
        expectKw("UPDATE");
        const Target t = parseTarget(true);
        expectKw("SET");
        QStringList sets;
        do {
            const int f = fieldOf(t, parseTargetColumn());
            // The sign is consumed here, before parseExpr() starts. Read as part of an expression,
            // "Ort = 'Ulm'" would turn into a comparison.
            if (!acceptOp("=") && !acceptOp("=="))
                fail(QStringLiteral("'=' erwartet"));
            const QString value = parseExpr();
            // SQLite wants a bare column name on the left, so the name comes from the definition,
            // in its spelling and without the qualifier.
            sets.append(quoteId(t.def.fields[f].name) + QStringLiteral(" = ") + fitted(t, f, value));
        } while (acceptOp(","));
        QString sql = QStringLiteral("UPDATE ") + quoteId(schemaOf(t.index)) + QStringLiteral(".\"data\" AS ") +
                      quoteId(t.alias) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        if (acceptKw("WHERE"))
            sql += QStringLiteral(" WHERE ") + parseExpr();
        return sql;
    }

    QString parseDelete() {
        expectKw("DELETE");
        expectKw("FROM");
        const Target t = parseTarget(true);
        QString sql = QStringLiteral("DELETE FROM ") + quoteId(schemaOf(t.index)) + QStringLiteral(".\"data\" AS ") +
                      quoteId(t.alias);
        // The condition is optional, and without it the statement covers all rows of the table.
        if (acceptKw("WHERE"))
            sql += QStringLiteral(" WHERE ") + parseExpr();
        return sql;
    }

    FieldDef parseFieldDefinition(const QString& name) {
        const Token& type = take();
        if (type.kind != Tok::Ident) {
            --i_;
            fail(QStringLiteral("Datentyp erwartet"));
        }
        QList<int> args;
        if (acceptOp("(")) {
            do {
                const Token& a = take();
                if (a.kind != Tok::Number) {
                    --i_;
                    fail(QStringLiteral("Zahl erwartet"));
                }
                args.append(a.text.toInt());
            } while (acceptOp(","));
            expectOp(")");
        }
        FieldDef def;
        if (!fieldDefFromSqlType(type.text, args, def)) {
            // Goes back to the type name for the message. A type without sizes is one token. With
            // n sizes there are the name, two parentheses, n numbers and n - 1 commas, so 2n + 2
            // in all: VARCHAR(300) takes four.
            i_ -= args.isEmpty() ? 1 : 2 * int(args.size()) + 2;
            fail(QStringLiteral("unbekannter Datentyp oder ungültige Größe"));
        }
        def.name = name;
        // Both words are checked before any is consumed. NOT with something else behind it stays
        // where it is and fails in the caller.
        if (isKw("NOT") && isKw("NULL", 1)) {
            i_ += 2;
            def.required = true;
        }
        return def;
    }

    void parseAlter() {
        expectKw("ALTER");
        expectKw("TABLE");
        // Structure statements record the path alone: no entry in tablePaths and no SQL text are
        // produced, since SQLite does not run them in this form.
        out_.targetPath = parseTableName();
        do {
            SqlAlterAction action;
            if (acceptKw("ADD")) {
                acceptKw("COLUMN");
                action.add = true;
                // The name is read first, as the argument of the call, and the type behind it
                // afterwards. The actions are kept in the order in which they are written.
                action.field = parseFieldDefinition(parseTargetColumn());
            } else if (acceptKw("DROP")) {
                acceptKw("COLUMN");
                action.add = false;
                action.name = parseTargetColumn();
            } else {
                fail(QStringLiteral("ADD oder DROP erwartet"));
            }
            out_.alterActions.append(action);
        } while (acceptOp(","));
    }

    void parseCreate() {
        expectKw("CREATE");
        expectKw("TABLE");
        out_.targetPath = parseTableName();
        expectOp("(");
        TableDef def;
        do {
            if (isKw("PRIMARY")) {
                ++i_;
                expectKw("KEY");
                expectOp("(");
                QStringList keys;
                do {
                    const QString name = parseTargetColumn();
                    // The key can name only fields that were defined before it in the list,
                    // because the definition is searched as far as it has been read.
                    if (def.fieldIndex(name) < 0)
                        throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Feld %1 nicht gefunden").arg(name));
                    // The spelling of the definition is used, not that of the key clause. The
                    // names are then joined with semicolons for addIndex().
                    keys.append(def.fields[def.fieldIndex(name)].name);
                } while (acceptOp(","));
                expectOp(")");
                if (def.primaryIndex())
                    fail(QStringLiteral("zweiter Primärschlüssel"));
                def.addIndex(QStringLiteral("PrimaryIndex"), keys.join(QLatin1Char(';')), ixPrimary | ixUnique);
                // In a do-while loop continue jumps to the condition, so the comma behind the key
                // clause is still consumed and more fields may follow.
                continue;
            }
            const QString name = parseTargetColumn();
            if (def.fieldIndex(name) >= 0)
                fail(QStringLiteral("Feld doppelt genannt"));
            def.fields.append(parseFieldDefinition(name));
        } while (acceptOp(","));
        expectOp(")");
        if (def.fields.isEmpty())
            fail(QStringLiteral("Felder erwartet"));
        out_.createDef = def;
    }

    void parseDrop() {
        expectKw("DROP");
        expectKw("TABLE");
        out_.targetPath = parseTableName();
    }

    QString text_;
    // Not changed after construction, so the references that peek() and take() return stay valid
    // while i_ moves on.
    QList<Token> toks_;
    // Held by reference: the resolver has to live as long as the translator, which asks it for
    // paths and definitions while parsing.
    SqlTableResolver& resolver_;
    // Index of the next unread token. Looking ahead leaves it alone, and methods that try a
    // reading and give it up set it back.
    int i_ = 0;
    int depth_ = 0;
    SelectShape* shape_ = nullptr;  // the SELECT whose columns and sources are being read
    TranslatedSql out_;
};

}  // namespace

bool fieldDefFromSqlType(const QString& typeName, const QList<int>& args, FieldDef& out) {
    const QString t = typeName.toUpper();
    // Works on a copy and hands it over at the end, so a refused type leaves the caller's
    // definition as it was. Only the name is carried over from it, and the other properties start
    // from their defaults.
    FieldDef def;
    def.name = out.name;
    auto noArgs = [&] { return args.isEmpty(); };
    if (t == QLatin1String("CHAR") || t == QLatin1String("VARCHAR") || t == QLatin1String("CHARACTER") ||
        t == QLatin1String("ALPHA")) {
        // The size is required here, unlike in CAST: VARCHAR alone and VARCHAR(300) are both
        // refused.
        if (args.size() != 1 || args[0] < 1 || args[0] > 255)
            return false;
        def.type = FieldType::Alpha;
        def.size = args[0];
    } else if (t == QLatin1String("SMALLINT") || t == QLatin1String("SHORT")) {
        if (!noArgs())
            return false;
        def.type = FieldType::SmallInt;
    } else if (t == QLatin1String("INTEGER") || t == QLatin1String("INT") || t == QLatin1String("LONG")) {
        if (!noArgs())
            return false;
        def.type = FieldType::Integer;
    } else if (t == QLatin1String("FLOAT") || t == QLatin1String("NUMERIC") || t == QLatin1String("DECIMAL") ||
               t == QLatin1String("MONEY") || t == QLatin1String("DOUBLE") || t == QLatin1String("NUMBER") ||
               t == QLatin1String("REAL")) {
        // Up to two numbers are accepted for forms such as NUMERIC(10, 2), but they are not
        // stored.
        if (args.size() > 2)
            return false;
        def.type = FieldType::Number;
    } else if (t == QLatin1String("DATE")) {
        if (!noArgs())
            return false;
        def.type = FieldType::Date;
    } else if (t == QLatin1String("TIMESTAMP")) {
        if (!noArgs())
            return false;
        def.type = FieldType::Timestamp;
    } else if (t == QLatin1String("BOOLEAN") || t == QLatin1String("LOGICAL")) {
        if (!noArgs())
            return false;
        def.type = FieldType::Logical;
    } else if (t == QLatin1String("AUTOINC")) {
        if (!noArgs())
            return false;
        def.type = FieldType::AutoInc;
    } else if (t == QLatin1String("MEMO")) {
        if (args.size() > 1 || (args.size() == 1 && (args[0] < 0 || args[0] > 240)))
            return false;
        def.type = FieldType::Memo;
        def.size = args.isEmpty() ? 0 : args[0];
    } else if (t == QLatin1String("BLOB")) {
        // BLOB(size, subtype): 1 memo, 3 formatted memo; 2 binary, 4 OLE, 5 graphic.
        if (args.size() > 2 || (!args.isEmpty() && (args[0] < 0 || args[0] > 240)))
            return false;
        // Without a second number the subtype is 2, so BLOB and BLOB(10) are binary. BLOB(10, 1)
        // becomes a memo with size 10, while for the binary kinds the size is checked but not
        // kept.
        const int subtype = args.size() == 2 ? args[1] : 2;
        if (subtype < 1 || subtype > 5)
            return false;
        if (subtype == 1 || subtype == 3) {
            def.type = FieldType::Memo;
            def.size = args.isEmpty() ? 0 : args[0];
        } else {
            def.type = FieldType::Blob;
        }
    } else {
        return false;
    }
    out = def;
    return true;
}

TranslatedSql translateSql(const QString& text, SqlTableResolver& resolver) {
    // A fresh translator for each statement. Its errors pass through to the caller, so a
    // half-finished result does not get out.
    Translator translator(text, resolver);
    return translator.run();
}

QStringList sqlParameterNames(const QString& text) {
    QStringList names;
    // Works on the tokens alone, so it needs no resolver and finds the names in a statement whose
    // tables do not exist. An unclosed string or comment still raises an error.
    for (const Token& t : tokenize(text)) {
        if (t.kind != Tok::Param)
            continue;
        bool known = false;
        // The same rule as in Translator::parameter(): names match without regard to case, and
        // each "?" adds an empty entry. Entry 0 of the list therefore belongs to ?1 in the
        // translated text.
        if (!t.text.isEmpty())
            for (const QString& n : names)
                if (n.compare(t.text, Qt::CaseInsensitive) == 0)
                    known = true;
        if (!known)
            names.append(t.text);
    }
    return names;
}

}  // namespace db
