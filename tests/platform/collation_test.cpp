// German text order: the C++ comparison and the SQLite collations must agree, and place
// umlauts, ß and case where a German reader expects them.
#include "platform/db/collation.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>

namespace {

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

struct OrderCase {
    const char* a;
    const char* b;
    int caseSensitive;    // expected sign of compareGerman(a, b)
    int caseInsensitive;  // expected sign of compareGermanCaseInsensitive(a, b)
};

const OrderCase kOrderCases[] = {
    {"Muller", "Müller", -1, -1},     // plain letter before its umlaut form
    {"Müller", "Mumm", -1, -1},       // ü sorts with u, so Müller lies before Mumm
    {"mueller", "Muller", -1, -1},    // ue is two letters, not ü
    {"Aerger", "Ärger", -1, -1},      // Ä with A: "arger" after "aerger"
    {"Ärger", "Azur", -1, -1},
    {"Strasse", "Straße", -1, -1},    // ß as ss, the plain spelling first
    {"Straße", "Strassen", -1, -1},   // ... but still before a longer word
    {"Müller", "müller", -1, 0},      // upper before lower; equal when case folds
    {"MÜLLER", "müller", -1, 0},
    {"Mül", "Müller", -1, -1},        // a prefix comes first
    {"Zander", "Ärger", 1, 1},        // Ä does not sort after Z as in code point order
    {"Öhler", "Ohm", -1, -1},         // ö with o: "ohler" < "ohm"
    {"Éclair", "Eclair", 1, 1},       // accented letters behave like umlauts
    {"", "A", -1, -1},
    {"9", "A", -1, -1},               // digits before letters
    {"Abc", "Abc", 0, 0},
};

TEST(GermanOrder, PairsCompareAsAGermanReaderExpects) {
    for (const OrderCase& c : kOrderCases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        SCOPED_TRACE(QStringLiteral("%1 vs %2").arg(a, b).toStdString());
        EXPECT_EQ(sign(db::compareGerman(a, b)), c.caseSensitive);
        EXPECT_EQ(sign(db::compareGerman(b, a)), -c.caseSensitive);
        EXPECT_EQ(sign(db::compareGermanCaseInsensitive(a, b)), c.caseInsensitive);
        EXPECT_EQ(sign(db::compareGermanCaseInsensitive(b, a)), -c.caseInsensitive);
    }
}

TEST(GermanOrder, DistinctTextsNeverTieCaseSensitively) {
    // An index needs a total order: two different texts must not be "equal".
    const QStringList texts = {QStringLiteral("Maße"), QStringLiteral("Masse"), QStringLiteral("MASSE"),
                               QStringLiteral("masse"), QStringLiteral("Maße "), QStringLiteral("Maβe")};
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            if (a != b) {
                EXPECT_NE(db::compareGerman(a, b), 0) << a.toStdString() << " / " << b.toStdString();
            }
        }
    }
}

QStringList sortedBySqlite(const QStringList& words, const char* collation) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    db::registerCollations(db);
    sqlite3_exec(db, "CREATE TABLE t(w TEXT)", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?)", -1, &ins, nullptr);
    for (const QString& w : words) {
        const QByteArray u = w.toUtf8();
        sqlite3_bind_text(ins, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    const QByteArray sql = QByteArray("SELECT w FROM t ORDER BY w COLLATE ") + collation + ", w";
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &sel, nullptr);
    QStringList out;
    while (sqlite3_step(sel) == SQLITE_ROW)
        out.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0))));
    sqlite3_finalize(sel);
    sqlite3_close(db);
    return out;
}

TEST(GermanOrder, SqliteCollationsSortLikeTheCppComparison) {
    const QStringList words = {QStringLiteral("Mumm"),   QStringLiteral("Zander"), QStringLiteral("müller"),
                               QStringLiteral("Muller"), QStringLiteral("Ärger"),  QStringLiteral("Müller"),
                               QStringLiteral("Azur"),   QStringLiteral("Aerger"), QStringLiteral("Straße"),
                               QStringLiteral("Strasse"), QStringLiteral("mueller"), QStringLiteral("Øster")};
    QStringList expected = words;
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return db::compareGerman(a, b) < 0; });
    EXPECT_EQ(sortedBySqlite(words, "VLN_DE"), expected);
    EXPECT_EQ(expected,
              (QStringList{QStringLiteral("Aerger"), QStringLiteral("Ärger"), QStringLiteral("Azur"),
                           QStringLiteral("mueller"), QStringLiteral("Muller"), QStringLiteral("Müller"),
                           QStringLiteral("müller"), QStringLiteral("Mumm"), QStringLiteral("Øster"),
                           QStringLiteral("Strasse"), QStringLiteral("Straße"), QStringLiteral("Zander")}));
    // Case-insensitive: the two Müller spellings are equal, the final ", w" orders them.
    QStringList ci = sortedBySqlite(words, "VLN_CI");
    EXPECT_EQ(ci.indexOf(QStringLiteral("Müller")) + 1, ci.indexOf(QStringLiteral("müller")));
}

struct PrefixCase {
    const char* text;
    const char* prefix;
    bool caseInsensitive;
    bool expected;
};

const PrefixCase kPrefixCases[] = {
    {"Müller", "Mül", false, true},  {"Muller", "Mül", false, false}, {"müller", "Mül", false, false},
    {"müller", "Mül", true, true},   {"Müller", "", false, true},     {"Mü", "Müller", false, false},
    {"Straße", "Stras", false, false}, {"Strasse", "Stras", false, true},
};

TEST(GermanOrder, PrefixMatchKeepsAccentsAndFoldsCaseOnRequest) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    db::registerCollations(db);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT vln_startswith(?, ?, ?)", -1, &s, nullptr), SQLITE_OK);
    for (const PrefixCase& c : kPrefixCases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
        EXPECT_EQ(db::germanStartsWith(QString::fromUtf8(c.text), QString::fromUtf8(c.prefix), c.caseInsensitive), c.expected);
        sqlite3_bind_text(s, 1, c.text, -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, c.prefix, -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 3, c.caseInsensitive ? 1 : 0);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(s, 0) != 0, c.expected);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

}  // namespace
