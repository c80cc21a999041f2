// No file of the program holds hidden state: a value one window sets and a run reads through
// a variable that lives as long as the program is an input a run without that window never
// gets, so the doors would write different files. Options come from the option store, the
// open database's state from FamilyDatabase, program-wide values from ProgramContext, what a
// window remembers is a member of that window, and what a service needs is handed to it.
//
// The scan (common/statescan.h says precisely what it counts as state) reads every header and
// source under src/: mutable variables at namespace scope, mutable static class members and
// mutable function-local statics. The few that stay are listed with their reason, one a line,
// in programwidevariables_allowed.txt beside this test; an entry that names nothing the scan
// finds fails too, so the list stays true.
#include "common/statescan.h"
#include "support/testpaths.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

struct Counts {
    int namespaceScope = 0;
    int members = 0;
    int locals = 0;
};

Counts countState(const char* text) {
    Counts n;
    for (const statescan::Finding& f : statescan::findState(QString::fromUtf8(text))) {
        if (f.kind == QLatin1String("namespace")) ++n.namespaceScope;
        else if (f.kind == QLatin1String("member")) ++n.members;
        else if (f.kind == QLatin1String("local")) ++n.locals;
    }
    return n;
}

QString sourceRoot() { return QDir::cleanPath(testsupport::sourceDataDir() + QStringLiteral("/..")); }

TEST(ProgramWideVariables, TheScanFindsEveryKindOfMutableInlineVariable) {
    // What the scan must report at namespace scope and what it must leave alone, each in its
    // own header text.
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
        {"in a comment or a string",
         "// inline QString Old;\n/* inline int x; */\ninline const char* const t = \"inline int y;\";\n", 0},
        {"in a preprocessor line", "#define V inline int v;\n", 0},
        {"an inline namespace", "inline namespace v1 {\ninline const int k = 1;\n}\n", 0},
        {"a variable template", "template <class T>\ninline constexpr bool is = false;\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countState(c.header).namespaceScope, c.found) << c.what;
}

TEST(ProgramWideVariables, TheScanFindsStaticMembersFileScopeAndFunctionLocalState) {
    // Source texts with what the scan must count at namespace scope, as static members and as
    // function-local statics.
    struct Case {
        const char* what;
        const char* text;
        Counts expected;
    };
    const Case cases[] = {
        {"a variable in an anonymous namespace", "namespace {\nQString g_path;\n}\n", {1, 0, 0}},
        {"a static variable at file scope", "static int calls = 0;\n", {1, 0, 0}},
        {"a plain variable with parentheses and a literal", "QString name(QStringLiteral(\"x\"));\n", {1, 0, 0}},
        {"a pointer to const can be pointed elsewhere", "const char* title = \"Ahnen\";\n", {1, 0, 0}},
        {"an array of pointers to const", "static const char* names[] = {\"a\", \"b\"};\n", {1, 0, 0}},
        {"a constant pointer to const", "static const char* const names[] = {\"a\", \"b\"};\n", {0, 0, 0}},
        {"a pointer to a function", "void (*hook)(int) = nullptr;\n", {1, 0, 0}},
        {"a constant pointer to a function", "void (*const hook)(int) = &f;\n", {0, 0, 0}},
        {"a reference to const", "const QString& dir = folder();\n", {0, 0, 0}},
        {"constinit does not make it constant", "constinit int counter = 0;\n", {1, 0, 0}},
        {"a mutable global static", "Q_GLOBAL_STATIC(QStringList, kinds)\nvoid f() {}\n", {1, 0, 0}},
        {"a global static of a const table", "Q_GLOBAL_STATIC(const QStringList, kinds)\nint f();\n", {0, 0, 0}},
        {"functions declared and defined",
         "QString f(int a = 0);\nstatic void g(const QString& s = \"x\") { h(s); }\nint C::k() const { return 1; }\n",
         {0, 0, 0}},
        {"an operator", "bool operator<(const A& a, const A& b) { return a.x < b.x; }\n", {0, 0, 0}},
        {"a constructor with an initializer list",
         "C::C(int a) : a_(a), b_{a, 2} { static int made = 0; ++made; }\n", {0, 0, 1}},
        {"a macro before a class",
         "Q_DECLARE_METATYPE(Foo)\nclass W : public QWidget {\n    Q_OBJECT\npublic:\n    static W* instance();\n"
         "    static QPointer<W> last_;\nsignals:\n    void changed();\n};\n",
         {0, 1, 0}},
        {"a static member declared and defined",
         "struct S {\n    static int count;\n    static const int limit = 3;\n    static constexpr int k = 2;\n};\n"
         "int S::count = 0;\n",
         {0, 1, 0}},
        {"a static member function defined in the class",
         "struct S {\n    static int twice(int a) { static QHash<int, int> memo; return 2 * a; }\n};\n", {0, 0, 1}},
        {"a nested class's static member", "class A {\n    struct B {\n        static inline QString text;\n    };\n};\n",
         {0, 1, 0}},
        {"function-local statics of every form",
         "QString f() {\n    static QString last;\n    static thread_local QStringList seen;\n    thread_local int n = 0;\n"
         "    static QRegularExpression re(QStringLiteral(\"x\"));\n    static QHash<int, int> table{{1, 2}};\n"
         "    static QString built = [] { static int inner = 0; return QString(); }();\n"
         "    switch (n) { case 1: static int one = 1; break; }\n    return last;\n}\n",
         {0, 0, 8}},
        {"constant function-local statics",
         "QString f() {\n    static const QString dash = QStringLiteral(\"-\");\n    static constexpr int k = 4;\n"
         "    static const QHash<int, int> table = [] { QHash<int, int> t; return t; }();\n"
         "    auto x = static_cast<int>(k);\n    static_assert(sizeof(int) == 4);\n    return dash;\n}\n",
         {0, 0, 0}},
        {"a local class's static member function",
         "void f() {\n    struct L {\n        static int g() { return 1; }\n    };\n}\n", {0, 0, 0}},
        {"a variable initialised by a lambda holding a static",
         "QString text = [] { static int calls = 0; return QString::number(++calls); }();\n", {1, 0, 1}},
        {"braces and quotes in literals", "const QString a = \"{\";\nconst QChar b = u'{';\nstatic int c = 0;\n",
         {1, 0, 0}},
        {"types, aliases and enums",
         "class F;\nstruct P { int x = 0; QString s; };\nusing L = QList<int>;\ntypedef int T;\nenum class E { A, B };\n"
         "template <class T> T g(T t) { return t; }\n",
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Counts n = countState(c.text);
        EXPECT_EQ(n.namespaceScope, c.expected.namespaceScope) << c.what << ": namespace scope";
        EXPECT_EQ(n.members, c.expected.members) << c.what << ": static members";
        EXPECT_EQ(n.locals, c.expected.locals) << c.what << ": function-local statics";
    }
}

TEST(ProgramWideVariables, TheScanNamesWhatItFinds) {
    const QList<statescan::Finding> found = statescan::findState(QStringLiteral(
        "namespace commands {\nnamespace {\n\nfamilydb::ReplaceState g_replace;\n}\n"
        "class TFGBild {\n    static inline QPointer<TFGBild> instance_;\n};\n"
        "int TFormA::remembered() {\n    static int generations = 4;\n    return generations;\n}\n}\n"));
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].key, QStringLiteral("g_replace"));
    EXPECT_EQ(found[0].line, 4);
    EXPECT_EQ(found[1].key, QStringLiteral("TFGBild::instance_"));
    EXPECT_EQ(found[1].kind, QStringLiteral("member"));
    EXPECT_EQ(found[2].key, QStringLiteral("TFormA::remembered()::generations"));
    EXPECT_EQ(found[2].line, 10);
}

TEST(ProgramWideVariables, TheTreeScanFailsOnAPlantedVariableAndOnAStaleEntry) {
    // A small tree: one kept variable with its reason, one planted at file scope, and an
    // allow-list entry for a variable that is gone.
    const QString fixture = testsupport::testDataDir() + QStringLiteral("/statescan");
    const statescan::TreeScan scan = statescan::scanTree(fixture, fixture + QStringLiteral("/allowed.txt"));
    EXPECT_EQ(scan.files, 2);
    ASSERT_EQ(scan.unlisted.size(), 1) << scan.unlisted.join(u'\n').toStdString();
    EXPECT_TRUE(scan.unlisted[0].startsWith(QStringLiteral("src/lists/planted.cpp:10: namespace g_lastTitle:")))
        << scan.unlisted[0].toStdString();
    EXPECT_EQ(scan.stale, QStringList{QStringLiteral("src/lists/planted.cpp g_gone")});
    EXPECT_EQ(scan.malformed, QStringList{QStringLiteral("src/lists/planted.h g_noReason")});
}

TEST(ProgramWideVariables, NoFileHoldsHiddenStateThatTheAllowListDoesNotGiveAReason) {
    const QString root = sourceRoot();
    const statescan::TreeScan scan =
        statescan::scanTree(root, root + QStringLiteral("/tests/common/programwidevariables_allowed.txt"));
    EXPECT_GT(scan.files, 500) << "the scan found the sources";
    EXPECT_TRUE(scan.unlisted.isEmpty())
        << "hidden state (make it a member of the window, the database's state, ProgramContext or the run that owns "
           "it; make a table const; or give it its reason in tests/common/programwidevariables_allowed.txt):\n"
        << scan.unlisted.join(u'\n').toStdString();
    EXPECT_TRUE(scan.stale.isEmpty()) << "allow-list entries that name nothing the scan finds:\n"
                                      << scan.stale.join(u'\n').toStdString();
    EXPECT_TRUE(scan.malformed.isEmpty()) << "allow-list entries without a reason:\n"
                                          << scan.malformed.join(u'\n').toStdString();
}

}  // namespace
