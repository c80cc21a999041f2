// No header of the program holds a mutable program-wide variable: a value one window sets and
// a run reads through such a variable is an input a run without that window never gets, so
// the doors would write different files. Options come from the option store, the open
// database's state from FamilyDatabase, and what a service needs is handed to it. This test
// reads every header under src/ and fails on a mutable `inline` variable at namespace scope
// (`const` and `constexpr` ones are fine, functions and class members are not looked at).
#include "support/sourcetext.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::codeOnly;

// The declaration's head (up to its initializer) without template arguments.
QString headWithoutTemplateArguments(const QString& statement) {
    QString head;
    int angle = 0;
    for (const QChar c : statement) {
        if (angle == 0 && (c == u'=' || c == u'{' || c == u';')) break;
        if (c == u'<') ++angle;
        else if (c == u'>' && angle > 0) --angle;
        else if (angle == 0) head += c;
    }
    return head;
}

// Whether a statement at namespace scope declares a mutable inline variable, or declares
// (extern) a mutable variable some source file defines: both are one value for the program.
bool mutableInlineVariable(QString statement) {
    statement = statement.simplified();
    static const QRegularExpression templateHead(QStringLiteral(R"(^(extern\s+)?template\b)"));
    if (templateHead.match(statement).hasMatch()) return false;  // a template's inline things
    static const QRegularExpression inlineWord(QStringLiteral(R"(^(\[\[[^\]]*\]\]\s*)?(inline|extern)\b)"));
    if (!inlineWord.match(statement).hasMatch()) return false;
    const QString head = headWithoutTemplateArguments(statement);
    static const QRegularExpression word(QStringLiteral(R"(\b(constexpr|constinit|const|namespace)\b)"));
    if (head.contains(u'(')) return false;  // a function
    const QRegularExpressionMatch m = word.match(head);
    if (m.hasMatch() && m.captured(1) != QLatin1String("constinit")) return false;
    return true;
}

// The mutable inline variables at namespace scope of one header: "line: declaration".
QStringList findInHeader(const QString& text) {
    const QString code = codeOnly(text);
    QStringList found;
    // One entry per open brace: whether it opened a namespace (or an extern "C" block).
    QList<bool> braces;
    auto atNamespaceScope = [&] { return std::all_of(braces.begin(), braces.end(), [](bool ns) { return ns; }); };
    QString statement;
    int statementLine = 1;
    int line = 1;
    bool lineStart = true;
    bool preprocessor = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'\n') {
            ++line;
            // A directive continues over a line ending in a backslash.
            if (!(preprocessor && i > 0 && code[i - 1] == u'\\')) preprocessor = false;
            lineStart = true;
            if (!preprocessor && atNamespaceScope()) statement += u' ';
            continue;
        }
        if (lineStart && !c.isSpace()) {
            lineStart = false;
            if (c == u'#') preprocessor = true;
        }
        if (preprocessor) continue;
        if (!atNamespaceScope()) {
            if (c == u'{') braces.append(false);
            else if (c == u'}') {
                braces.removeLast();
                if (atNamespaceScope()) statement.clear();
            }
            continue;
        }
        if (statement.trimmed().isEmpty()) statementLine = line;
        if (c == u'{') {
            static const QRegularExpression opensNamespace(QStringLiteral(R"(^(inline )?namespace\b|^extern\b)"));
            const bool ns = opensNamespace.match(statement.simplified()).hasMatch();
            if (!ns && mutableInlineVariable(statement))
                found << QString::number(statementLine) + QStringLiteral(": ") + statement.simplified();
            braces.append(ns);
            statement.clear();
        } else if (c == u'}') {
            if (!braces.isEmpty()) braces.removeLast();
            statement.clear();
        } else if (c == u';') {
            if (mutableInlineVariable(statement))
                found << QString::number(statementLine) + QStringLiteral(": ") + statement.simplified();
            statement.clear();
        } else {
            statement += c;
        }
    }
    return found;
}

TEST(ProgramWideVariables, TheScanFindsEveryKindOfMutableInlineVariable) {
    // What the scan must report and what it must leave alone, each in its own header text.
    struct Case {
        const char* what;
        const char* header;
        int found;
    };
    const Case cases[] = {
        {"a plain variable", "inline QString TodayText;\n", 1},
        {"with an initializer calling a function", "inline QString Blank = QStringLiteral(\" \");\n", 1},
        {"a pointer to a window", "class TFormA;\ninline TFormA* FormA = nullptr;\n", 1},
        {"declared here, defined in a source file", "extern QString ApplicationTitle;\n", 1},
        {"a constant declared here", "extern const QString Title;\n", 0},
        {"a function declared extern", "extern \"C\" int start(int argc);\n", 0},
        {"an explicit instantiation declared", "extern template class QList<int>;\n", 0},
        {"in a nested namespace", "namespace a {\nnamespace b::c {\ninline int Count = 0;\n}\n}\n", 1},
        {"brace-initialised", "inline std::array<QString, 2> Sizes{QStringLiteral(\"a\"), QStringLiteral(\"b\")};\n", 1},
        {"a function object", "inline std::function<void(const QString& table)> Observer;\n", 1},
        {"a reference to another variable", "inline QString& Path = Other;\n", 1},
        {"over two lines", "inline QStringList\n    Kinds;\n", 1},
        {"a const variable", "inline const QString Empty = QStringLiteral(\"  .  .\");\n", 0},
        {"a constexpr variable", "inline constexpr char16_t kDash = u'\\u2014';\n", 0},
        {"an inline function", "inline QString f(int a) { return QString::number(a); }\n", 0},
        {"a function returning a template", "inline std::vector<int> list() { return {}; }\n", 0},
        {"a class member", "class C {\n    static inline QPointer<QWidget> instance_;\n    inline int x = 0;\n};\n", 0},
        {"inside a function body", "inline void g() {\n    static int calls = 0;\n    inline_helper();\n}\n", 0},
        {"in a comment or a string", "// inline QString Old;\n/* inline int x; */\ninline const char* t = \"inline int y;\";\n", 0},
        {"in a preprocessor line", "#define V inline int v;\n", 0},
        {"an inline namespace", "inline namespace v1 {\ninline const int k = 1;\n}\n", 0},
        {"a variable template", "template <class T>\ninline constexpr bool is = false;\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findInHeader(QString::fromUtf8(c.header)).size(), c.found) << c.what;
}

TEST(ProgramWideVariables, NoHeaderHoldsAMutableInlineVariable) {
    QStringList found;
    const auto headers = testsupport::programSources({QStringLiteral("*.h")});
    for (const auto& [rel, text] : headers)
        for (const QString& hit : findInHeader(text))
            found << rel + u':' + hit;
    EXPECT_GT(headers.size(), 100) << "the scan found the sources";
    EXPECT_TRUE(found.isEmpty()) << "mutable program-wide variables (make them options, members of the "
                                    "database's state, or values handed to the service):\n"
                                 << found.join(u'\n').toStdString();
}

}  // namespace
