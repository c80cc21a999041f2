// The SQL input help: the clause under the caret, the warnings for texts that do not suit
// it, and a statement composed from clicks as a user would: the template, a table of the
// database folder and one of another folder, fields, a condition with LIKE and a typed value
// (quotes in it stay part of the value), the order clause; the composed statement runs.
#include "search/sqlinputhelp.h"

#include "familydb/fields.h"
#include "platform/db/query.h"
#include "search/sqleditor.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace search;
namespace f = familydb::fields;
namespace t = familydb::tables;

const QString kTemplate = SqlInputHelpTemplate().join(u'\n');

int posOf(const QString& text, const QString& part, int offset = 0) { return int(text.indexOf(part)) + 1 + offset; }

TEST(SqlInputHelp, RegionsAndWarnings) {
    const QString text = QStringLiteral("SELECT\n a.PN\nFROM\n Ahnen a\nWHERE\n\nORDER BY\n a.PN\n");
    struct Case {
        int pos;
        int region;
    };
    const Case cases[] = {{1, 1}, {8, 2}, {posOf(text, "FROM"), 3}, {posOf(text, " Ahnen"), 4}, {posOf(text, "WHERE"), 5},
                          {posOf(text, "WHERE", 6), 6}, {posOf(text, "ORDER"), 7}, {int(text.size()), 8},
                          {int(text.size()) + 1, 8}};
    for (const Case& c : cases) {
        QString warning;
        EXPECT_EQ(LocateClauses(text, c.pos, &warning), c.region) << c.pos;
        EXPECT_TRUE(warning.isEmpty());
    }
    EXPECT_EQ(ClauseBody(text, 2), QStringLiteral(" a.PN"));
    EXPECT_EQ(ClauseBody(text, 4), QStringLiteral(" Ahnen a"));
    EXPECT_EQ(ClauseBody(text, 6), QString());
    EXPECT_EQ(ClauseBody(text, 8), QStringLiteral(" a.PN"));
    EXPECT_EQ(ReplaceClauseBody(text, QStringLiteral(" (a.PN = 1)"), 6),
              QStringLiteral("SELECT\n a.PN\nFROM\n Ahnen a\nWHERE\n (a.PN = 1)\nORDER BY\n a.PN\n"));

    const std::pair<const char*, const char*> bad[] = {
        {"FROM\n Ahnen\nWHERE\n\nORDER BY\n", "SELECT-Klausel kann nicht gefunden werden!"},
        {"SELECT\n PN\nWHERE\n\nORDER BY\n", "FROM-Klausel kann nicht gefunden werden!"},
        {"FROM\n Ahnen\nSELECT\n PN\nWHERE\n\nORDER BY\n", "Klauseln nicht in der richtigen Reihenfolge!"},
        {"SELECT\n PN\nFROM\n Ahnen\nWHERE\n", "Klauseln werden nicht durch eigene Zeilen getrennt!"},
        {"SELECT PN FROM Ahnen WHERE PN=1 ORDER BY PN", "Klauseln werden nicht durch eigene Zeilen getrennt!"},
    };
    for (const auto& [text2, warning] : bad) {
        QString w;
        EXPECT_EQ(LocateClauses(QString::fromLatin1(text2), 1, &w), -1) << text2;
        EXPECT_EQ(w, QString::fromUtf8(warning));
    }
    EXPECT_EQ(InputHelpItemText(QStringLiteral("=    (gleich)")), QStringLiteral("="));
    EXPECT_EQ(InputHelpItemText(QStringLiteral("Foko-Id")), QStringLiteral("\"Foko-Id\""));
    EXPECT_EQ(FieldReference(QStringLiteral(" "), QStringLiteral("PN")), QStringLiteral("PN"));
}

class SqlInputHelpRun : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                                {{{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Meier"}, {f::VName, "Meinrad"}, {f::Punt, "nein"}},
                                 {{f::PN, 2}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Ölberg"}, {f::VName, "Anna"}, {f::Punt, "nein"}},
                                 {{f::PN, 3}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "D'Mei"}, {f::VName, "Mei'ke"}, {f::Punt, "nein"}}});
        // A second table in another folder.
        other = home_->path() + QStringLiteral("anderer Ordner/");
        QDir().mkpath(other);
        QFile::copy(QDir(state().DatabaseDir).filePath(t::Ehen), other + QStringLiteral("Ehen.db"));
    }
    QString other;
};

TEST_F(SqlInputHelpRun, ComposesAStatementThatRuns) {
    InputHelpState s;
    QString text = kTemplate;
    // The first table, from the database folder.
    InputHelpEdit e = ChooseTable(s, text, 0, QDir(state().DatabaseDir).filePath(t::Ahnen), state().DatabaseDir);
    ASSERT_TRUE(e.changed) << e.message.toStdString();
    text = e.text;
    EXPECT_EQ(ClauseBody(text, 4), QStringLiteral(" Ahnen.db a"));
    // A second, from another folder: its quoted path with alias b.
    e = ChooseTable(s, text, 1, other + QStringLiteral("Ehen.db"), state().DatabaseDir);
    ASSERT_TRUE(e.changed);
    EXPECT_EQ(ClauseBody(e.text, 4), QStringLiteral(" Ahnen.db a, '") + other + QStringLiteral("Ehen.db' b"));
    // A path with a quote is not written.
    EXPECT_FALSE(ChooseTable(s, text, 1, home_->path() + QStringLiteral("O'Brien/Ehen.db"), state().DatabaseDir).changed);

    // SELECT a.PN, a.VName; a field twice asks first.
    // The caret at the start of a clause body.
    const auto body = [&](int region) { return ComputeClauseBounds(text).b[region - 1]; };
    e = ClickField(s, text, body(2), 0, f::PN, false);
    ASSERT_TRUE(e.changed);
    text = e.text;
    e = ClickField(s, text, body(2), 0, f::VName, true);
    text = e.text;
    EXPECT_EQ(ClauseBody(text, 2), QStringLiteral(" a.PN, a.VName"));
    e = ClickField(s, text, body(2), 0, f::PN, false);
    EXPECT_TRUE(e.askFieldAgain);
    EXPECT_FALSE(e.changed);

    // WHERE (a.VName LIKE '%Mei%'): a number field refuses LIKE.
    const auto where = [&] { return body(6); };
    InputHelpState numeric = s;
    InputHelpEdit n = ClickField(numeric, text, where(), 0, f::PN, false);
    n = ClickOperator(numeric, n.text, where(), QStringLiteral("LIKE           (enthält)"));
    EXPECT_EQ(n.message, QStringLiteral("Für diesen Feldtyp ist LIKE nicht erlaubt"));
    e = ClickField(s, text, where(), 0, f::VName, true);
    text = e.text;
    e = ClickOperator(s, text, where(), QStringLiteral("LIKE           (enthält)"));
    text = e.text;
    e = EnterValue(s, text, where(), QStringLiteral("Mei"));
    text = e.text;
    EXPECT_EQ(ClauseBody(text, 6), QStringLiteral(" (a.VName LIKE '%Mei%')"));
    EXPECT_EQ(s.whereState, 4);
    // OR (a.FName = 'D''Mei'): the quote stays in the value.
    text = ClickConjunction(s, text, where(), QStringLiteral("OR")).text;
    text = ClickField(s, text, where(), 0, f::FName, true).text;
    text = ClickOperator(s, text, where(), QStringLiteral("=    (gleich)")).text;
    text = EnterValue(s, text, where(), QStringLiteral("D'Mei")).text;
    EXPECT_EQ(ClauseBody(text, 6), QStringLiteral(" (a.VName LIKE '%Mei%') OR (a.FName = 'D''Mei')"));

    // ORDER BY takes only fields of SELECT.
    const int order = int(text.size()) + 1;
    EXPECT_EQ(ClickField(s, text, order, 0, f::FName, true).message, QStringLiteral("Feld 'FName' nicht unter SELECT erwähnt"));
    text = ClickField(s, text, order, 0, f::VName, true).text;
    EXPECT_EQ(ClauseBody(text, 8), QStringLiteral(" a.VName"));

    // The statement runs: Meinrad, Mei'ke by the LIKE, D'Mei by the name.
    db::Query q;
    q.setDatabaseName(state().DatabaseDir);
    const SqlRunResult r = RunEditorQuery(q, text.split(u'\n'));
    ASSERT_TRUE(r.ok) << r.message.toStdString() << "\n" << text.toStdString();
    QStringList names;
    for (; !q.eof(); q.next())
        names << q.value(f::VName).toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Mei'ke", "Meinrad"}));
}

}  // namespace
