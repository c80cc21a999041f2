/*
 * Splits C++ text into statements at braces and semicolons and reports the variables that can
 * change and outlive a call. Scanner keeps a stack of scopes, and the innermost one decides which
 * check a finished statement goes through. The free helpers above it work on the text of one
 * statement: they peel off prefixes, drop template arguments, then read the name, the constness
 * and whether it is a function. scanTree() runs this over a source tree and compares the findings
 * with an allow-list by path and key.
 */
#include "common/statescan.h"

#include "support/sourcetext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace statescan {

// Comments and literals blanked out, so that braces and semicolons in them do not count.
using testsupport::codeOnly;

namespace {

// The declaration's head (up to its initializer) without template arguments.
QString headWithoutTemplateArguments(const QString& statement) {
    // The end marks count only outside angle brackets. `static QHash<QString, int> cache = {}`
    // becomes `static QHash cache`, so neither a comma nor a `const` among template arguments
    // reaches the later checks.
    QString head;
    int angle = 0;
    for (const QChar c : statement) {
        if (angle == 0 && (c == u'=' || c == u'{' || c == u';')) break;
        if (c == u'<') ++angle;
        else if (c == u'>' && angle > 0) --angle;
        else if (angle == 0) head += c;
    }
    return head.simplified();
}

// The length of a balanced parenthesis group starting at `from` (which holds '('), or -1.
qsizetype groupEnd(const QString& s, qsizetype from) {
    // The result is an index into `s`, one past the matching ')', so the caller can hand it to
    // left() and mid(). For `AB(c(d))e` from 2 the depth runs 1, 2, 1, 0 and the result is 8.
    int depth = 0;
    for (qsizetype k = from; k < s.size(); ++k) {
        if (s[k] == u'(') ++depth;
        else if (s[k] == u')' && --depth == 0) return k + 1;
    }
    return -1;
}

// The statement without what precedes its declaration: attributes, access specifiers and
// macro invocations (`Q_OBJECT`, `QT_BEGIN_NAMESPACE`, `Q_DECLARE_METATYPE(T)`,
// `VORLIND_BENCH_PROGRAM(...)`);
// the invocations with arguments are added to `macros`.
QString peeled(QString s, QStringList* macros = nullptr) {
    // Single blanks matter beyond this function: opensNamespace() and className() match or split
    // on exactly one.
    s = s.simplified();
    static const QRegularExpression attribute(QStringLiteral(R"(^\[\[[^\]]*\]\]\s*)"));
    // The `(?!:)` keeps a qualified name such as `signals::Hub` from being read as an access
    // specifier.
    static const QRegularExpression access(
        QStringLiteral(R"(^(public|protected|private|signals|Q_SIGNALS|Q_SLOTS)(\s+(slots|Q_SLOTS))?\s*:(?!:)\s*)"));
    static const QRegularExpression macro(QStringLiteral(R"(^([A-Z][A-Z0-9_]+)\s*)"));
    // Prefixes come in any order and number, as in `public: Q_OBJECT [[maybe_unused]] static int
    // n`, so matching starts over after each cut. A match is never empty, so the loop ends.
    for (;;) {
        if (const auto m = attribute.match(s); m.hasMatch()) {
            s = s.mid(m.capturedLength());
            continue;
        }
        if (const auto m = access.match(s); m.hasMatch()) {
            s = s.mid(m.capturedLength());
            continue;
        }
        if (const auto m = macro.match(s); m.hasMatch()) {
            // The match includes trailing blanks, so `after` is the next character to look at, and
            // `NAME (x)` counts as an invocation too.
            const qsizetype after = m.capturedLength();
            if (after < s.size() && s[after] == u'(') {
                const qsizetype end = groupEnd(s, after);
                // The group can be open because a brace or semicolon inside the arguments ended
                // the statement early. What is left is returned as it stands.
                if (end < 0) return s;
                if (macros) macros->append(s.left(end));
                s = s.mid(end).trimmed();
                continue;
            }
            // Without arguments, a word in capitals is dropped only with a Qt prefix, since it may
            // just as well be a type: `FILE* log` has to keep its `FILE`.
            if (m.captured(1).startsWith(QLatin1String("Q_")) || m.captured(1).startsWith(QLatin1String("QT_"))) {
                // Q_OBJECT, Q_GADGET, QT_BEGIN_NAMESPACE
                s = s.mid(after);
                continue;
            }
        }
        return s;
    }
}

QRegularExpression leadingWord(const char* words) {
    // `words` is a regular expression alternation, so it may hold patterns like
    // `extern\s+template`. The word boundary keeps `class` from matching `classes`.
    return QRegularExpression(QStringLiteral("^(%1)\\b").arg(QLatin1String(words)));
}

bool opensNamespace(const QString& s) {
    // The body of an `extern "C"` block is still namespace scope. The `$` excludes `extern "C" int
    // f()`, whose brace opens a function.
    static const QRegularExpression re(QStringLiteral(R"(^(inline )?namespace\b|^extern\s*"[^"]*"\s*$)"));
    return re.match(s).hasMatch();
}

// Without a leading `template <...>`.
QString withoutTemplateHead(const QString& s) {
    if (!s.startsWith(QLatin1String("template"))) return s;
    int angle = 0;
    // Starts behind the eight letters of `template` and stops where the outermost bracket closes:
    // `template <template <class> class C> struct X` counts 1, 2, 1, 0 and leaves `struct X`.
    for (qsizetype k = 8; k < s.size(); ++k) {
        if (s[k] == u'<') ++angle;
        else if (s[k] == u'>' && --angle == 0) return s.mid(k + 1).trimmed();
    }
    return s;
}

// The name a class head declares ("" for an anonymous one), or a null string when the
// statement does not open a class.
QString className(const QString& statement) {
    const QString s = withoutTemplateHead(statement);
    static const QRegularExpression classKey = leadingWord("class|struct|union");
    // Callers tell the two results apart with isNull(); isEmpty() would treat an anonymous class
    // as no class.
    if (!classKey.match(s).hasMatch()) return QString();
    const QString head = headWithoutTemplateArguments(s);
    if (head.contains(u'(')) return QString();  // a function returning a class
    // Matches a single colon and not `::`, so `class A::B : public C` is cut to `class A::B`.
    static const QRegularExpression base(QStringLiteral(R"((?<!:):(?!:).*$)"));
    QString names = head;
    names.remove(base);
    QStringList words = names.split(u' ', Qt::SkipEmptyParts);
    words.removeFirst();
    words.removeAll(QStringLiteral("final"));
    // The last word is taken because an export macro may stand between the class key and the name.
    return words.isEmpty() ? QStringLiteral("") : words.last();
}

// The declarator part of a head: up to the first parenthesis that opens arguments, so that
// `T x(a, b)` and `f(int a)` keep `T x` and `f`; a pointer to a function `T (*p)(int)` stays.
QString declaratorPart(const QString& head) {
    static const QRegularExpression pointerToFunction(QStringLiteral(R"(\(\s*[*&])"));
    const qsizetype open = head.indexOf(u'(');
    // The search begins at the first parenthesis but may hit a later one, as in `void each(void
    // (*cb)(int))`. Comparing the positions tells that parameter from a declarator; with no match
    // the position is -1 and never equals `open`.
    if (open < 0 || pointerToFunction.match(head, open).capturedStart() == open) return head;
    return head.left(open).trimmed();
}

// Whether a head (template arguments removed) declares a function rather than a variable.
// `T x(42)` and `T x("...")` are variables initialised with parentheses.
bool declaresFunction(const QString& head) {
    // The word alone has to decide: the head of `T& operator=(const T&)` is cut at the '=' and has
    // no parenthesis left.
    static const QRegularExpression op(QStringLiteral(R"(\boperator\b)"));
    if (op.match(head).hasMatch()) return true;
    const qsizetype open = head.indexOf(u'(');
    if (open < 0 || declaratorPart(head) == head) return false;
    const QString arguments = head.mid(open + 1).trimmed();
    if (!arguments.isEmpty() && arguments[0].isDigit()) return false;
    // A default argument does not get here with its quotes: `f(const char* s = "x")` arrives as
    // `f(const char* s` and still reads as a function.
    if (arguments.contains(u'"') && !arguments.contains(u'=')) return false;
    return true;
}

// The name a head declares: the last name of its first declarator.
QString declaredName(const QString& head) {
    static const QRegularExpression pointerToFunction(QStringLiteral(R"(\(\s*[*&]\s*([\w:]+))"));
    if (const auto m = pointerToFunction.match(head); m.hasMatch()) return m.captured(1);
    QString d = declaratorPart(head);
    static const QRegularExpression brackets(QStringLiteral(R"(\[[^\]]*\])"));
    // `int a[4], b` becomes `int a, b`, then `int a`, and gives `a`. The array bounds must go
    // first, because the name is matched at the end of the text.
    d.remove(brackets);
    d = d.section(u',', 0, 0);
    static const QRegularExpression name(QStringLiteral(R"(([\w:~]+)\s*$)"));
    const auto m = name.match(d);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Whether a variable's head declares it unchangeable: constexpr, or const at its top level.
bool isConstant(const QString& head) {
    static const QRegularExpression constexprWord(QStringLiteral(R"(\bconstexpr\b)"));
    static const QRegularExpression constWord(QStringLiteral(R"(\bconst\b)"));
    if (constexprWord.match(head).hasMatch()) return true;
    static const QRegularExpression pointerToFunction(QStringLiteral(R"(\(\s*([*&][^)]*)\))"));
    // For a function pointer the const must stand inside the parentheses: `void (*const
    // hook)(int)` is constant, `const T* (*hook)(int)` is not.
    if (const auto m = pointerToFunction.match(head); m.hasMatch())
        return m.captured(1).startsWith(u'&') || constWord.match(m.captured(1)).hasMatch();
    const QString d = declaratorPart(head);
    // The last `*` or `&` separates the variable from what it refers to. In `const char* p` only `
    // p` follows the star, so it is state; in `const T* const p` the second const follows it. A
    // reference cannot be reseated, so there the const is looked for in front.
    const qsizetype pos = std::max(d.lastIndexOf(u'*'), d.lastIndexOf(u'&'));
    if (pos < 0) return constWord.match(d).hasMatch();
    if (d[pos] == u'&') return constWord.match(d.left(pos)).hasMatch();
    return constWord.match(d.mid(pos + 1)).hasMatch();
}

// Meant for one run() per object: the scope stack and the findings are not reset, which is why
// findState() makes a new Scanner for each text.
class Scanner {
public:
    // Line numbers are counted on this blanked text, so they match the source only as long as
    // codeOnly() keeps the line breaks.
    explicit Scanner(const QString& text) : code_(codeOnly(text)) {}

    QList<Finding> run() {
        // The file itself is the bottom scope. It is never popped, so scopes_.last() is valid
        // throughout the scan.
        scopes_.append({Kind::Namespace, QString()});
        int line = 1;
        bool lineStart = true;
        bool preprocessor = false;
        for (qsizetype i = 0; i < code_.size(); ++i) {
            const QChar c = code_[i];
            if (c == u'\n') {
                ++line;
                // A directive continues over a line ending in a backslash.
                if (!(preprocessor && i > 0 && code_[i - 1] == u'\\')) preprocessor = false;
                lineStart = true;
                // The line break becomes a blank, or `static` at the end of one line would run
                // into `int` on the next.
                if (!preprocessor) statement_ += u' ';
                continue;
            }
            if (lineStart && !c.isSpace()) {
                lineStart = false;
                if (c == u'#') preprocessor = true;
            }
            // Directive text stays out of statements and scopes; the brace in `#define BEGIN {`
            // would otherwise open a scope that nothing closes.
            if (preprocessor) continue;
            if (!started_ && !c.isSpace()) {
                started_ = true;
                statementLine_ = line;
            }
            if (c == u'{') {
                // The statement must still be there when the brace is classified, so clearing
                // comes second.
                openBrace();
                clearStatement();
            } else if (c == u'}') {
                // A surplus closing brace leaves the bottom scope in place.
                if (scopes_.size() > 1) scopes_.removeLast();
                clearStatement();
            } else if (c == u';') {
                endStatement();
                clearStatement();
            } else {
                statement_ += c;
            }
        }
        return found_;
    }

private:
    // Block covers whatever is neither of the other two: function bodies and the blocks in them,
    // enum bodies and brace initializers. Only `static` and `thread_local` declarations are
    // reported there.
    enum class Kind { Namespace, Class, Block };
    struct Scope {
        Kind kind;
        QString owner;  // the class of a class scope; the function (or variable) of a block
    };

    void clearStatement() {
        statement_.clear();
        started_ = false;
    }

    // The statement without its leading macros; a `Q_GLOBAL_STATIC` among them at namespace
    // scope is checked as the variable it declares.
    QString declarationOf(const QString& statement, Kind scope) {
        QStringList macros;
        const QString s = peeled(statement, &macros);
        if (scope == Kind::Namespace) {
            // `Q_GLOBAL_STATIC(Cache, cache)` gives type `Cache` and key `cache`; the `\w*` lets
            // variants such as Q_GLOBAL_STATIC_WITH_ARGS match as well.
            static const QRegularExpression globalStatic(QStringLiteral(R"(^Q_GLOBAL_STATIC\w*\s*\(([^,]*),\s*(\w+))"));
            for (const QString& m : macros)
                if (const auto g = globalStatic.match(m); g.hasMatch() && !g.captured(1).trimmed().startsWith(QLatin1String("const ")))
                    report("namespace", g.captured(2), m);
        }
        return s;
    }

    // Most statements of a function body declare nothing the scan looks at; they are passed
    // over without the work of reading them.
    bool plainBlockStatement(bool braceFollows) const {
        // A plain substring test is enough here. `static_cast` gets through it and is then turned
        // away by the whole-word match in checkLocal().
        if (statement_.contains(QLatin1String("static")) || statement_.contains(QLatin1String("thread_local")))
            return false;
        return !braceFollows || !(statement_.contains(QLatin1String("class")) ||
                                  statement_.contains(QLatin1String("struct")) ||
                                  statement_.contains(QLatin1String("union")));
    }

    void openBrace() {
        // A copy, because appending to scopes_ below may move the elements a reference would point
        // to.
        const Scope top = scopes_.last();
        if (top.kind == Kind::Block && plainBlockStatement(true)) {
            // Each path through this function appends exactly one scope, since the matching '}'
            // removes one.
            scopes_.append({Kind::Block, top.owner});
            return;
        }
        const QString s = declarationOf(statement_, top.kind);
        if (top.kind == Kind::Block) {
            const QString name = className(s);
            if (!name.isNull()) {
                // A local class extends the key: `static int n` in method `g` of a struct `S`
                // inside `f` becomes `f()::S::g()::n`.
                scopes_.append({Kind::Class, top.owner + QStringLiteral("()::") + name});
                return;
            }
            // The declaration is checked now, before its initializer's contents: run() clears the
            // text after the brace, so the closing `;` no longer sees it.
            checkLocal(s, top.owner);
            scopes_.append({Kind::Block, top.owner});
            return;
        }
        if (top.kind == Kind::Namespace && opensNamespace(s)) {
            scopes_.append({Kind::Namespace, QString()});
            return;
        }
        if (const QString name = className(s); !name.isNull()) {
            scopes_.append({Kind::Class, top.kind == Kind::Class ? top.owner + QStringLiteral("::") + name : name});
            return;
        }
        const QString plain = withoutTemplateHead(s);
        const QString head = headWithoutTemplateArguments(plain);
        static const QRegularExpression enumKey = leadingWord("enum");
        if (enumKey.match(plain).hasMatch() || head.isEmpty()) {
            scopes_.append({Kind::Block, top.owner});
            return;
        }
        if (declaresFunction(head)) {
            // Cutting to the declarator first keeps declaredName() from picking a function pointer
            // parameter: `void each(void (*cb)(int))` must give `each`, not `cb`.
            QString function = declaredName(declaratorPart(head));
            // A method defined in its class gets the class name here, while `void C::f()` outside
            // already has it, so both forms lead to the same key `C::f()::n`.
            if (top.kind == Kind::Class && !function.contains(QLatin1String("::")))
                function = top.owner + QStringLiteral("::") + function;
            scopes_.append({Kind::Block, function});
            return;
        }
        // A variable with a brace or lambda initializer.
        if (top.kind == Kind::Class) checkMember(s, top.owner);
        else checkNamespaceVariable(s);
        // Statics inside the initializer are keyed by the variable: `auto next = [] { static int n
        // = 0; ... }` reports `next()::n`.
        scopes_.append({Kind::Block, declaredName(head)});
    }

    void endStatement() {
        const Scope& top = scopes_.last();
        if (top.kind == Kind::Block && plainBlockStatement(false)) return;
        const QString s = declarationOf(statement_, top.kind);
        // Usual after a brace initializer: the '}' of `int x{1};` cleared the text, so nothing is
        // left for the semicolon.
        if (s.isEmpty()) return;
        if (top.kind == Kind::Namespace) checkNamespaceVariable(s);
        else if (top.kind == Kind::Class) checkMember(s, top.owner);
        else checkLocal(s, top.owner);
    }

    void report(const char* kind, const QString& key, const QString& declaration) {
        found_.append({statementLine_, QLatin1String(kind), key, declaration.simplified()});
    }

    void checkNamespaceVariable(QString s) {
        // A namespace-scope variable needs no keyword, so this check works by exclusion: what
        // survives all the tests below is reported.
        static const QRegularExpression notVariable =
            leadingWord("using|typedef|template|namespace|friend|static_assert|class|struct|union|enum|"
                        "extern\\s+template|concept|module|import|export");
        if (notVariable.match(s).hasMatch()) return;
        static const QRegularExpression externC(QStringLiteral(R"(^extern\s*"[^"]*"\s*)"));
        s.remove(externC);
        const QString head = headWithoutTemplateArguments(s);
        // Skips remains after a closing brace, such as the `)` left over from `auto x = make([] {
        // ... });`.
        if (head.isEmpty() || !(head[0].isLetter() || head[0] == u'_' || head[0] == u':')) return;
        if (declaresFunction(head)) return;
        static const QRegularExpression word(QStringLiteral(R"([A-Za-z_]\w*)"));
        if (declaratorPart(head).count(word) < 2) return;  // a type and a name at least
        const QString name = declaredName(head);
        // `T C::x = ...;` defines a static member its class declares (and is reported with).
        if (name.isEmpty() || name.contains(QLatin1String("::")) || isConstant(head)) return;
        report("namespace", name, head);
    }

    void checkMember(const QString& s, const QString& owner) {
        static const QRegularExpression staticWord(QStringLiteral(R"(\bstatic\b)"));
        const auto m = staticWord.match(s);
        if (!m.hasMatch()) return;
        // Text before `static` is dropped: `inline static int n = 0` in class `C` gives the head
        // `static int n` and the key `C::n`.
        const QString head = headWithoutTemplateArguments(s.mid(m.capturedStart()));
        if (declaresFunction(head) || isConstant(head)) return;
        const QString name = declaredName(head);
        if (!name.isEmpty()) report("member", owner + QStringLiteral("::") + name, head);
    }

    void checkLocal(const QString& s, const QString& owner) {
        // In a function body a `static` declares a variable only: a local function cannot be static.
        static const QRegularExpression staticWord(QStringLiteral(R"(\b(static|thread_local)\b)"));
        const auto m = staticWord.match(s);
        if (!m.hasMatch()) return;
        // There is no function test as in the other two checks, so `static T x(y);` is reported
        // here although its parentheses hold no literal.
        const QString head = headWithoutTemplateArguments(s.mid(m.capturedStart()));
        if (isConstant(head)) return;
        const QString name = declaredName(head);
        if (!name.isEmpty()) report("local", owner + QStringLiteral("()::") + name, head);
    }

    const QString code_;
    QList<Scope> scopes_;
    // The text since the last brace or semicolon, without directives.
    QString statement_;
    // Needed beside statement_, which may already hold blanks before the first real character.
    bool started_ = false;
    int statementLine_ = 1;
    QList<Finding> found_;
};

}  // namespace

QList<Finding> findState(const QString& text) { return Scanner(text).run(); }

TreeScan scanTree(const QString& root, const QString& allowListPath) {
    TreeScan result;
    // path -> key -> whether the scan met it
    QHash<QString, QHash<QString, bool>> allowed;
    QFile list(allowListPath);
    if (!list.open(QIODevice::ReadOnly)) {
        // Nothing is scanned in this case, and `unlisted` and `stale` stay empty, so a caller has
        // to look at `malformed` as well.
        result.malformed << QStringLiteral("cannot read ") + allowListPath;
        return result;
    }
    for (const QString& raw : QString::fromUtf8(list.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        // Path, key and at least one word of reason. A shorter entry is not stored, so the
        // variable it names also turns up as unlisted.
        if (parts.size() < 3) {
            result.malformed << line;
            continue;
        }
        allowed[parts[0]].insert(parts[1], false);
    }
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext()) paths << it.next();
    // QDirIterator promises no order; sorting keeps the report the same from run to run.
    paths.sort();
    for (const QString& path : paths) {
        // Relative to `root`, not to `root`/src, so the list's paths begin with `src/`.
        const QString rel = QDir(root).relativeFilePath(path);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            // Entries for a file that cannot be read are never marked as met and therefore appear
            // as stale too.
            result.malformed << QStringLiteral("cannot read ") + rel;
            continue;
        }
        ++result.files;
        // Looked up with find(), because operator[] would add an empty entry for each path the
        // list does not name.
        auto kept = allowed.find(rel);
        for (const Finding& hit : findState(QString::fromUtf8(f.readAll()))) {
            // Matching goes by key, not by line, so entries survive edits that move code; one
            // entry covers all findings with that key in the file.
            if (kept != allowed.end() && kept->contains(hit.key)) {
                (*kept)[hit.key] = true;
                continue;
            }
            // The last three texts go in with one call, so a `%1` inside a declaration is not
            // taken for a place marker.
            result.unlisted << QStringLiteral("%1:%2: %3 %4: %5").arg(rel).arg(hit.line).arg(hit.kind, hit.key, hit.declaration);
        }
    }
    for (auto p = allowed.cbegin(); p != allowed.cend(); ++p)
        for (auto k = p->cbegin(); k != p->cend(); ++k)
            if (!k.value()) result.stale << p.key() + u' ' + k.key();
    // QHash iterates in no fixed order, so the stale entries are sorted afterwards.
    result.stale.sort();
    return result;
}

}  // namespace statescan
