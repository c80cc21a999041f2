// The SQL editor's work over a small family (two marriages of one man, half-siblings, a
// hidden person, Ölberg in two spellings, an apostrophe): the presets return the rows a
// plain reading of the tables gives; a query runs exactly one read-only statement, judged by
// the engine; a command asks first and changes all or nothing; a filter is one expression in
// parentheses; failures come back in German and change nothing; the editor's files keep
// their lines.
#include "search/sqleditor.h"

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace search;

QStringList editorFieldNames(const db::Table& table) {
    QStringList names;
    for (const db::FieldDef& fd : table.definition().fields)
        names << fd.name;
    return names;
}
namespace f = familydb::fields;
namespace t = familydb::tables;

QVariantMap editorPerson(int pn, int vater, int mutter, const char* sex, const QString& fname, const char* vname,
                   const char* gebDat, const char* punt = "nein") {
    return {{f::PN, pn},
            {f::Vater, vater},
            {f::Mutter, mutter},
            {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, fname},
            {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromLatin1(gebDat)},
            {f::GebOrt, QStringLiteral("Adorf")},
            {f::Punt, QString::fromLatin1(punt)}};
}

class SqlEditorTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        const QString dir = state().DatabaseDir;
        // Hans married Anna, then Berta (the second marriage is the one shown); Karl and
        // Lena are half-siblings; Versteckt is hidden.
        testsupport::appendRows(dir, t::Ahnen,
                                {editorPerson(1, 0, 0, "m", QStringLiteral("Meier"), "Hans", "1820.05.01"),
                                 editorPerson(2, 0, 0, "w", QStringLiteral("Ölberg"), "Anna", "1822.02.03"),
                                 editorPerson(3, 0, 0, "w", QStringLiteral("ölberg"), "Berta", "1825.07.09"),
                                 editorPerson(4, 1, 2, "m", QStringLiteral("Meier"), "Karl", "1845.01.01"),
                                 editorPerson(5, 1, 3, "w", QStringLiteral("Meier"), "Lena", "1851.03.04"),
                                 editorPerson(6, 0, 0, "m", QStringLiteral("O'Brien"), "Sean", "1830.11.11"),
                                 editorPerson(7, 0, 0, "m", QStringLiteral("Müller"), "Versteckt", "1801.01.01", "ja")});
        testsupport::appendRows(dir, t::Ehen,
                                {{{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::Ort, "Adorf"}},
                                 {{f::EN, 2}, {f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 3}, {f::ENrF, 1}, {f::Ort, "Bach"}},
                                 {{f::EN, 3}, {f::PNM, 6}, {f::ENrM, 1}, {f::PNF, 7}, {f::ENrF, 1}, {f::Ort, "Zell"}}});
        testsupport::appendRows(dir, t::LebPhasen,
                                {{{f::PN, 1}, {f::Art, "B"}, {f::Folge, 1}, {f::Lebensph, "Müller"}},
                                 {{f::PN, 4}, {f::Art, "B"}, {f::Folge, 1}, {f::Lebensph, "Bauer"}},
                                 {{f::PN, 5}, {f::Art, "W"}, {f::Folge, 1}, {f::Lebensph, "Zell"}}});
        testsupport::appendRows(dir, t::Medien,
                                {{{f::PN, 1}, {f::Art, "B"}, {f::Folge, 1}, {f::Datei, "z.jpg"}},
                                 {{f::PN, 2}, {f::Art, "B"}, {f::Folge, 1}, {f::Datei, "a.jpg"}}});
        // The places: the database folder holds its own places table here.
        db::Table places;
        places.setDatabaseName(dir);
        places.setTableName(t::Orte);
        places.setDefinitionForCreate(familydb::orteDef());
        places.createTable();
        places.open();
        for (const auto& [ort, zusatz, plz] : {std::tuple{"A", "", "1"}, {"A", "Süd", "2"}, {"B", "", "1"},
                                               {"Ölberg", "", "1"}}) {
            places.append();
            places.setValue(f::Ort, QString::fromUtf8(ort));
            places.setValue(f::Zusatz, QString::fromUtf8(zusatz));
            places.setValue(f::PLZ, QString::fromLatin1(plz));
            places.post();
        }
        places.close();
        query.setDatabaseName(dir);
    }

    // The values of one column of a query result, in its order.
    QStringList column(const QString& name) {
        QStringList out;
        for (query.first(); !query.eof(); query.next())
            out << query.value(name).toString();
        return out;
    }
    // All rows of a table file read through the table layer: field -> value per row.
    QList<QVariantMap> readTable(const QString& file) {
        db::Table table;
        table.setDatabaseName(state().DatabaseDir);
        table.setTableName(file);
        table.open();
        QList<QVariantMap> rows;
        const QStringList names = editorFieldNames(table);
        for (table.first(); !table.eof(); table.next()) {
            QVariantMap row;
            for (const QString& n : names)
                row[n] = table.value(n);
            rows << row;
        }
        return rows;
    }
    QByteArray fileBytes(const QString& file) {
        QFile fl(QDir(state().DatabaseDir).filePath(file));
        return fl.open(QIODevice::ReadOnly) ? fl.readAll() : QByteArray();
    }

    db::Query query;
};

TEST_F(SqlEditorTest, PresetsReturnTheRowsOfTheirTable) {
    struct Case {
        int kind;
        QString table;
        QString key;    // a field that names a row
        QString order;  // the preset's order field; empty: no order
    };
    const Case cases[] = {
        {11, t::Ehen, f::PNF, QString()},
        {12, t::Ahnen, f::PN, f::GebDat},
        {13, t::LebPhasen, f::PN, f::Lebensph},
        {14, t::Medien, f::PN, f::Datei},
        {15, t::Orte, f::Ort, f::Ort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QStringList lines = SqlEditorPresetLines(c.kind);
        ASSERT_EQ(lines.size(), 8);
        // The table, the order clause and its field stand on lines of their own.
        EXPECT_EQ(lines[2], QStringLiteral("FROM"));
        EXPECT_EQ(lines[6], QStringLiteral("ORDER BY  "));
        const SqlRunResult r = RunEditorQuery(query, lines);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        QList<QVariantMap> expected = readTable(c.table);
        EXPECT_EQ(r.rows, expected.size());
        QStringList want;
        if (!c.order.isEmpty()) {
            // German order for text keys; no two rows of the fixture share an order value
            // except where the key decides nothing (the places A and A Süd share key A).
            std::stable_sort(expected.begin(), expected.end(), [&](const QVariantMap& a, const QVariantMap& b) {
                return QString::localeAwareCompare(a[c.order].toString(), b[c.order].toString()) < 0;
            });
            for (const QVariantMap& row : expected)
                want << row[c.key].toString();
            EXPECT_EQ(column(c.key), want);
        } else {
            for (const QVariantMap& row : expected)
                want << row[c.key].toString();
            QStringList got = column(c.key);
            got.sort();
            want.sort();
            EXPECT_EQ(got, want);
        }
    }
    EXPECT_TRUE(SqlEditorPresetLines(19).isEmpty());
    EXPECT_EQ(SqlInputHelpTemplate().value(2), QStringLiteral("FROM /* Tabellennamen */"));
}

TEST_F(SqlEditorTest, QueriesFindWhatTheTablesHold) {
    struct Case {
        const char* name;
        QStringList lines;
        QString column;
        QStringList values;
    };
    const Case cases[] = {
        // Both marriages of Hans, each with its wife.
        {"join of persons and unions",
         {"SELECT a.VName, b.EN, w.VName AS Frau", "FROM Ahnen a, Ehen b, Ahnen w",
          "WHERE a.PN = b.PNM AND w.PN = b.PNF AND a.PN = 1", "ORDER BY b.EN"},
         QStringLiteral("Frau"),
         {"Anna", "Berta"}},
        // LOWER folds the umlaut: both spellings of Ölberg.
        {"lower case with umlauts",
         {"SELECT a.PN FROM Ahnen a", "WHERE LOWER(FName)='ölberg'", "ORDER BY a.PN"},
         f::PN,
         {"2", "3"}},
        // Table names in any case, with or without the extension.
        {"table names in any case", {"SELECT PN FROM \"AHNEN.DB\" WHERE Vater = 1 ORDER BY PN"}, f::PN, {"4", "5"}},
        // A doubled quote is a quote of the value.
        {"quotes in values", {"SELECT PN FROM ahnen WHERE FName = 'O''Brien'"}, f::PN, {"6"}},
        // The half-siblings share the father, not the mother.
        {"half-siblings",
         {"SELECT k.PN FROM Ahnen k, Ahnen s", "WHERE k.Vater = s.Vater AND k.Mutter <> s.Mutter AND s.PN = 4"},
         f::PN,
         {"5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SqlRunResult r = RunEditorQuery(query, c.lines);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.rows, c.values.size());
        EXPECT_EQ(column(c.column), c.values);
    }
}

TEST_F(SqlEditorTest, BadInputIsRefusedInGermanAndChangesNothing) {
    // Eleven different table files in one statement.
    QStringList from;
    for (int i = 1; i <= 11; ++i) {
        const QString name = QStringLiteral("T%1.db").arg(i);
        QFile::copy(QDir(state().DatabaseDir).filePath(t::Orte), QDir(state().DatabaseDir).filePath(name));
        from << QStringLiteral("%1 x%2").arg(name).arg(i);
    }
    const QByteArray ahnenBefore = fileBytes(t::Ahnen);
    const QList<QVariantMap> personsBefore = readTable(t::Ahnen);
    struct Case {
        const char* name;
        QStringList lines;
        bool refused;         // refused before it ran (else a failure of the statement)
        const char* message;  // part of the German message
    };
    const Case cases[] = {
        {"more tables than can be attached", {"SELECT x1.Ort FROM " + from.join(QStringLiteral(", "))}, false,
         "Zu viele Tabellen"},
        {"two statements", {"SELECT PN FROM Ahnen;", "DELETE FROM Ahnen"}, false, "nach dem Ende der Anweisung"},
        {"syntax error", {"SELECT PN FRM Ahnen"}, false, "SQL-Syntaxfehler"},
        {"unknown field", {"SELECT a.Gibtsnicht FROM Ahnen a"}, false, "Unbekanntes Feld"},
        {"drop table in query mode", {"DROP TABLE Ahnen"}, true, "nur lesende Abfragen"},
        {"update in query mode", {"UPDATE Ahnen SET FName = 'X'"}, true, "nur lesende Abfragen"},
        {"delete in query mode", {"DELETE FROM Ahnen"}, true, "nur lesende Abfragen"},
        {"unbalanced quote", {"SELECT PN FROM Ahnen WHERE FName = 'D'Angelo'"}, false, "SQL"},
        {"empty text", {"", ""}, false, "leere Anweisung"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SqlRunResult r = RunEditorQuery(query, c.lines);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
        EXPECT_FALSE(r.beepOnly);
        EXPECT_FALSE(query.isActive());
    }
    // A text of comments only runs nothing: a beep, no message, in every mode that runs SQL.
    const QStringList comments{"-- nur eine Notiz", "/* SELECT PN FROM Ahnen */"};
    const SqlRunResult q = RunEditorQuery(query, comments);
    EXPECT_FALSE(q.ok);
    EXPECT_TRUE(q.beepOnly);
    EXPECT_TRUE(q.message.isEmpty()) << q.message.toStdString();
    const int asked = int(user.questions().size());
    const SqlRunResult c = RunEditorCommand(query, comments, user);
    EXPECT_FALSE(c.ok);
    EXPECT_TRUE(c.beepOnly);
    EXPECT_EQ(user.questions().size(), asked);
    // Nothing of Ahnen.db changed, and it is still a table.
    EXPECT_TRUE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(t::Ahnen)));
    EXPECT_EQ(readTable(t::Ahnen), personsBefore);
    EXPECT_EQ(fileBytes(t::Ahnen).size(), ahnenBefore.size());
}

TEST_F(SqlEditorTest, CommandsAskFirstAndChangeAllOrNothing) {
    const QString folder = state().DatabaseDir;
    // No: nothing is created.
    user.answerNo();
    SqlRunResult r = RunEditorCommand(query, {"CREATE TABLE Notizen", "(Nr INTEGER, Text CHAR(40))"}, user);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Notizen.db"))));
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_TRUE(user.questions()[0].contains(QStringLiteral("Jetzt ausführen?")));

    // Yes: the new table file opens as a table of the program, and takes rows.
    user.answerYes();
    r = RunEditorCommand(query, {"CREATE TABLE Notizen", "(Nr INTEGER, Text CHAR(40))"}, user);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    db::Table notes;
    notes.setDatabaseName(folder);
    notes.setTableName(QStringLiteral("notizen.db"));
    ASSERT_NO_THROW(notes.open());
    EXPECT_EQ(editorFieldNames(notes), (QStringList{"Nr", "Text"}));
    notes.close();
    user.answerYes();
    r = RunEditorCommand(query, {"INSERT INTO Notizen (Nr, Text) VALUES (1, 'Ölmühle')"}, user);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.rows, 1);
    ASSERT_TRUE(RunEditorQuery(query, {"SELECT Text FROM NOTIZEN"}).ok);
    EXPECT_EQ(column(QStringLiteral("Text")), QStringList{QStringLiteral("Ölmühle")});

    // A statement that fails half-way changes no row: the second update would give two
    // persons PN 1.
    const QList<QVariantMap> before = readTable(t::Ahnen);
    user.answerYes();
    r = RunEditorCommand(query, {"UPDATE Ahnen SET PN = 1 WHERE PN IN (4, 5)"}, user);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.refused);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Die SQL-Anweisung kann nicht ausgeführt werden:")))
        << r.message.toStdString();
    EXPECT_EQ(readTable(t::Ahnen), before);

    // A SELECT belongs to the query mode; nothing is asked for it.
    const int asked = int(user.questions().size());
    r = RunEditorCommand(query, {"SELECT PN FROM Ahnen"}, user);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(user.questions().size(), asked);
}

// A statement over a cross join of the persons runs for years; the editor's cancel check
// ends it. A query comes back cancelled with a message; a command that had changed rows
// before the check answered leaves every row as it was. The query runs normally afterwards.
TEST_F(SqlEditorTest, LongStatementsEndAtTheCancelCheckAndChangeNothing) {
    const QList<QVariantMap> before = readTable(t::Ahnen);
    struct Case {
        const char* what;
        QStringList lines;
        bool command;
    };
    const Case cases[] = {
        {"query", {"SELECT a.PN FROM Ahnen a, Ahnen b, Ahnen c, Ahnen d, Ahnen e, Ahnen f, Ahnen g, Ahnen h"}, false},
        {"sorted query", {"SELECT a.PN, b.FName FROM Ahnen a, Ahnen b, Ahnen c, Ahnen d, Ahnen e, Ahnen f, Ahnen g",
                          "ORDER BY b.FName, c.PN"}, false},
        // Each row's new name counts its own cross join: the first rows are written long
        // before the last one.
        {"command", {"UPDATE Ahnen SET FName = (SELECT count(*) FROM Ahnen a, Ahnen b, Ahnen c, Ahnen d, Ahnen e",
                     "WHERE a.PN <= Ahnen.PN)"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        query.setCancelCheck([&asked] { return ++asked >= 5; });
        if (c.command)
            user.answerYes();
        const SqlRunResult r = c.command ? RunEditorCommand(query, c.lines, user) : RunEditorQuery(query, c.lines);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(asked, 5);
        EXPECT_TRUE(r.message.contains(QStringLiteral("abgebrochen"))) << r.message.toStdString();
        EXPECT_FALSE(query.isActive());
        EXPECT_EQ(readTable(t::Ahnen), before);
    }
    query.setCancelCheck({});
    const SqlRunResult after = RunEditorQuery(query, {"SELECT PN FROM Ahnen ORDER BY PN"});
    ASSERT_TRUE(after.ok) << after.message.toStdString();
    EXPECT_EQ(after.rows, 7);
}

TEST_F(SqlEditorTest, FilterIsOneExpressionOnTheTable) {
    db::Table places;
    places.setDatabaseName(state().DatabaseDir);
    places.setTableName(t::Orte);
    places.open();
    struct Case {
        QStringList lines;
        bool ok;
        int rows;
    };
    const Case cases[] = {
        // Lines are joined without a blank: "Ort='A'AND PLZ='1'".
        {{"Ort='A'", "AND PLZ='1'"}, true, 1},
        {{"Ort='A' OR PLZ='1'"}, true, 4},
        {{"Ort='Ölberg'"}, true, 1},
        // A quote of the value is doubled; the value is bound, never part of SQL.
        {{"Ort='x'' OR ''1''=''1'"}, true, 0},
        {{"Ort='A' AND"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        const SqlRunResult r = ApplyEditorFilter(places, c.lines);
        EXPECT_EQ(r.ok, c.ok) << r.message.toStdString();
        if (c.ok) {
            EXPECT_EQ(r.rows, c.rows);
            EXPECT_EQ(places.filter(), QLatin1Char('(') + c.lines.join(QString()) + QLatin1Char(')'));
        } else {
            // The malformed filter leaves the former one in force.
            EXPECT_TRUE(r.message.startsWith(QStringLiteral("Der Filter kann nicht gesetzt werden")));
            EXPECT_EQ(places.filter(), QStringLiteral("(Ort='x'' OR ''1''=''1')"));
            EXPECT_TRUE(places.filtered());
            EXPECT_EQ(places.recordCount(), 0);
        }
    }
}

TEST_F(SqlEditorTest, FilesKeepTheirLines) {
    const QString path = QDir(state().DatabaseDir).filePath(QStringLiteral("Ölberg Liste.sql"));
    const QStringList lines{"SELECT a.PN", "FROM Ahnen a", "WHERE a.FName = 'Müller'", "", "ORDER BY a.PN"};
    ASSERT_TRUE(SaveEditorFile(path, lines));
    QStringList read{"unverändert"};
    ASSERT_TRUE(LoadEditorFile(path, read));
    EXPECT_EQ(read, lines);
    EXPECT_EQ(EditorFileLabel(path), QStringLiteral("Ölberg Liste "));
    // A file written in the Windows code page reads with its umlauts.
    const QString old = QDir(state().DatabaseDir).filePath(QStringLiteral("alt.fil"));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Ort='M\xfcnchen'\r\n");
    f.close();
    ASSERT_TRUE(LoadEditorFile(old, read));
    EXPECT_EQ(read, QStringList{QStringLiteral("Ort='München'")});
    // A file that cannot be read changes nothing; one that cannot be written says so.
    QStringList kept{"bleibt"};
    EXPECT_FALSE(LoadEditorFile(QDir(state().DatabaseDir).filePath(QStringLiteral("fehlt.sql")), kept));
    EXPECT_EQ(kept, QStringList{QStringLiteral("bleibt")});
    EXPECT_FALSE(SaveEditorFile(QDir(state().DatabaseDir).filePath(QStringLiteral("kein/Ordner/x.sql")), lines));
}

TEST(SqlEditorModes, KindsOpenTheirModeAndGrid) {
    struct Case {
        int kind;
        SqlEditorMode mode;
        int grid;
    };
    const Case cases[] = {{10, SqlEditorMode::Query, 10},  {12, SqlEditorMode::Query, 12},
                          {19, SqlEditorMode::Query, 19},  {20, SqlEditorMode::Filter, 10},
                          {22, SqlEditorMode::Filter, 12}, {24, SqlEditorMode::Filter, 14},
                          {29, SqlEditorMode::Filter, 29}, {30, SqlEditorMode::Command, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(SqlEditorModeOfKind(c.kind), c.mode);
        EXPECT_EQ(SqlEditorGridCode(c.kind), c.grid);
    }
    EXPECT_EQ(SqlEditorCaption(SqlEditorMode::Filter), QStringLiteral("Filter-Editor: keine Tabelle gewählt!"));
    EXPECT_EQ(SqlEditorCaption(SqlEditorMode::Filter, QStringLiteral("Ahnen.db")), QStringLiteral("Filter-Editor: Ahnen.db"));
    EXPECT_EQ(EditorFilterExpression({"  "}), QString());
    // Empty clauses of a preset are left out when it runs; written ones stay.
    const std::pair<QStringList, QString> clauses[] = {
        {{"SELECT PN", "FROM Ahnen", "WHERE", "", "ORDER BY  ", ""}, "SELECT PN\nFROM Ahnen\n"},
        {{"SELECT PN", "FROM Ahnen", "WHERE", "", "ORDER BY  ", " PN"}, "SELECT PN\nFROM Ahnen\nORDER BY  \n PN"},
        {{"SELECT PN", "FROM Ahnen", "WHERE PN = 1", "ORDER BY"}, "SELECT PN\nFROM Ahnen\nWHERE PN = 1\n"},
        {{"SELECT PN FROM Ahnen WHERE FName = 'WHERE'"}, "SELECT PN FROM Ahnen WHERE FName = 'WHERE'"},
    };
    for (const auto& [lines, text] : clauses)
        EXPECT_EQ(WithoutEmptyClauses(lines).join(u'\n'), text);
}

}  // namespace
