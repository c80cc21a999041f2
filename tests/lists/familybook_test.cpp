// The family book and the house book over families built for them: the worked numbering
// (two marriages of one man, a child's marriage beyond the cut-off year, an unmarried man
// in his own range), the house book's place and address headings, the person register,
// places that try to leave their parameter, and bad input (missing and faulty set files,
// groups, an empty cut-off year, an unwritable target folder).

#include "listfixture.h"

#include "common/buildpaths.h"
#include "familydb/creators.h"
#include "lists/familybook/fbgenerator.h"
#include "lists/familybook/fbsettings.h"
#include "lists/familybook/tfbuch.h"

#include "platform/db/query.h"
#include "support/libreoffice.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QFile>

using namespace liststest;
namespace fb = lists::familybook;
namespace fk = lists::familybook::keys;

namespace {

// Anton Bauer married Berta Kurz (1890) and Clara Lang (1905); Fritz and Greta are children
// of the first marriage; Fritz married Hanna Zorn in 1925; Emil Adler stays unmarried. Anton
// also has a betrothal with Clara that is no marriage record ("V" empty).
const QList<Person> kBauer = {
    {1, 0, 0, "m", "Bauer", "Anton", "1860.03.01", "Adorf"},
    {2, 0, 0, "f", "Kurz", "Berta", "1865.04.02", "Bdorf"},
    {3, 0, 0, "f", "Lang", "Clara", "1870.05.03", "Adorf"},
    {4, 1, 2, "m", "Bauer", "Fritz", "1892.06.04", "Adorf"},
    {5, 1, 2, "f", "Bauer", "Greta", "1894.07.05", "Adorf"},
    {6, 0, 0, "f", "Zorn", "Hanna", "1900.08.06", "Cdorf"},
    {7, 0, 0, "m", "Adler", "Emil", "1870.02.01", "Adorf"},
    {8, 0, 0, "m", "Öhler", "Jörg", "1871.01.01", "O'Brien"},
};
// The number behind each person counts that person's unions, so Anton runs 1, 2, 3 over rows 1, 2
// and 4, and Clara has 1 for the marriage and 2 for the betrothal. Row 4 is here to prove that a
// union with an empty "V" gets no block; the tests expect keys for rows 1 to 3 only.
const QList<Union> kBauerUnions = {
    {1, 1, 1, 2, 1, "X", "01.05.1890"},
    {2, 1, 2, 3, 1, "X", "02.06.1905"},
    {3, 4, 1, 6, 1, "X", "03.07.1925"},
    {4, 1, 3, 3, 2, "", "1904"},
};

// Each test builds a database, writes its set files to sqlDir, fills a settings object and calls
// runBook, which leaves the results of that run in blocks, registerLines, familyBlockCount and the
// fixture's rtf. The checks therefore speak of the latest run only, and a second runBook replaces
// what the first one left.
class FamilyBookTest : public ListTest {
protected:
    // The base SetUp has to come first, because sqlDir is built from its outDir. The set files get
    // a folder of their own, so a test decides exactly which of them exist. The legend option is
    // off here, and the test that reads the book through LibreOffice turns it on again.
    void SetUp() override {
        ListTest::SetUp();
        sqlDir = outDir + QStringLiteral("sql/");
        QDir().mkpath(sqlDir);
        options.set(lopt::mLeg, false);
    }
    // Truncate lets a test overwrite the set file that workedExample wrote. An ASSERT inside a
    // void helper leaves only the helper, so the test itself runs on after a failed open, with the
    // failure recorded.
    void writeSql(const QString& name, const QString& text) {
        QFile out(sqlDir + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
    }
    // The smallest usable setup: one place, and the second and third set switched off, so a test
    // needs no set file but that of Menge1. A test that turns genM2 or genM3 on must also provide
    // the files behind it, as the house book test does with its two Menge2 files.
    fb::FamilyBookSettings settings() {
        fb::FamilyBookSettings s(state().DatabaseDir, QString());
        s.set(fk::SQLVerz, sqlDir);
        s.places[0] = QStringLiteral("Adorf");
        s.set(fk::genM2, false);
        s.set(fk::genM3, false);
        s.set(fk::Ueberschr, QStringLiteral("Bauer"));
        return s;
    }
    // The worked example's settings: Menge1 = Anton, Fritz, Greta and Emil.
    fb::FamilyBookSettings workedExample() {
        // The rows are written before open(), and every test that builds its own family keeps this
        // order. The cut-off year 1919 set below lies between the marriages: 1890 and 1905 stay in
        // the book, 1925 falls beyond it.
        writeFamily(kBauer, kBauerUnions);
        open();
        // The wives are left out of the set on purpose: Berta and Clara reach the book only
        // through Anton's marriages. Jörg (8) is in the database but not in the set, so he must
        // not appear among the blocks.
        writeSql(fb::FBMenge1, QStringLiteral("SELECT PN FROM \"Ahnen.db\" WHERE PN IN (1, 4, 5, 7) ORDER BY PN"));
        fb::FamilyBookSettings s = settings();
        s.set(fk::mStichj, true);
        s.set(fk::StichjT, QStringLiteral("1919"));
        return s;
    }
    // Runs the book once with a queued answer for the file question. The generator is only handed
    // to the callback during the run, so what the tests need is copied out of it there. The block
    // map and register lines are cleared first: a run that stops early shows them empty and not
    // filled by the run before.
    lists::ItemResult runBook(const fb::FamilyBookSettings& s, const QString& file) {
        blocks.clear();
        registerLines.clear();
        user.answerFile(outDir + file);
        const lists::ItemResult r = fb::RunFamilyBookItem(
            run(), s,
            [this](const fb::FamilyBookGenerator& g) {
                // Families and single persons share one map, so the sign of the key keeps them
                // apart: Emil, person 7, is stored under -7 and could not collide with a marriage
                // 7. An insert under a key already present replaces the number, so the map's size
                // counts different families and persons, not blocks.
                for (const fb::Block& b : g.blocks()) blocks.insert(b.EN > 0 ? b.EN : -b.PN, b.MN);
                registerLines = g.registerLines();
                familyBlockCount = g.FamilyBlockCount();
            },
            groups);
        // The file is read back from disk, so the text checks see what was really written. Its
        // bytes are Windows-1252 and must be decoded before a search for words with umlauts can
        // succeed; an empty read leaves rtf empty too.
        const QByteArray bytes = reportstest::readBytes(outDir + file);
        rtf = bytes.isEmpty() ? QString() : DecodeCp1252(bytes);
        return r;
    }
    // Counts the persons straight from the table. Tests compare it with the size of kBauer to
    // prove that a set file or a place text holding DELETE or DROP changed nothing.
    int personCount() {
        db::Query q;
        q.setDatabaseName(state().DatabaseDir);
        q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM \"Ahnen.db\""));
        q.open();
        return q.asInteger(QStringLiteral("N"));
    }
    // The set table lies in the database folder under a fixed name and is asked for separately
    // from leftWorkTables(), so a test of tidy endings needs both checks.
    bool setTableLeft() const { return QFileInfo::exists(state().DatabaseDir + fb::SetTableName); }

    // A group member table as the searches make it: PN, Kek, Sort, Num, Gen, Memo.
    void memberTable(const QString& name, const QList<std::pair<int, QString>>& rows) {
        db::TableDef def;
        def.add(QStringLiteral("PN"), db::FieldType::Integer, 0, true)
            .add(QStringLiteral("Kek"), db::FieldType::Number)
            .add(QStringLiteral("Sort"), db::FieldType::Alpha, 240)
            .add(QStringLiteral("Num"), db::FieldType::Integer)
            .add(QStringLiteral("Gen"), db::FieldType::Integer)
            .add(QStringLiteral("Memo"), db::FieldType::Memo, 240);
        // The primary key on PN means a person can stand only once in a member table; the same
        // person may still appear in several tables, as Emil could in two groups.
        def.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("PN"), db::ixPrimary | db::ixUnique);
        db::Table t;
        t.setDatabaseName(state().DatabaseDir);
        t.setTableName(name);
        t.setDefinitionForCreate(def);
        t.createTable();
        t.open();
        int n = 0;
        for (const auto& [pn, memo] : rows) {
            t.append();
            t.setValue(QStringLiteral("PN"), pn);
            // The running number is padded to five digits so that text order equals list order:
            // row 1 gives "A !00001 !" and row 10 "A !00010 !", whereas unpadded "10" would sort
            // before "2". Callers thus fix the print order by the order of their rows, independent
            // of the person numbers.
            t.setValue(QStringLiteral("Sort"), QStringLiteral("A !%1 !").arg(++n, 5, 10, QLatin1Char('0')));
            t.setValue(QStringLiteral("Memo"), memo);
            t.post();
        }
    }

    // Ends with a slash, because file names are simply appended to it.
    QString sqlDir;
    // Asked by the book for its groups when mGrupp is set. It is empty unless a test assigns a
    // function, and one test relies on that: groups wanted but no source stops the book.
    fb::GroupSource groups;
    QMap<int, int> blocks;  // EN (or -PN of a single person) -> block number
    QList<fb::RegisterLine> registerLines;
    // Not reset by runBook, so after a run that never reaches the callback it still holds the
    // value of the run before.
    int familyBlockCount = 0;
};

}  // namespace

// Runs the same family twice, with and without a separate number range for single persons, and
// compares the number of each block. Both runs must also leave the database folder without work
// tables, since the second would otherwise start on the remains of the first.
TEST_F(FamilyBookTest, WorkedExampleNumbersFamiliesThenSinglesFromTheNextHundred) {
    fb::FamilyBookSettings s = workedExample();
    struct Case {
        bool ownRange;
        int a, b, c, emil;
    };
    // With the own range the two visible marriages take 1 and 2, and Emil starts the next hundred
    // with 101. Without it all blocks share one sequence in name order: Adler comes before Bauer,
    // so Emil gets 1 and Anton's marriages 2 and 3. The 1925 marriage is hidden in both cases and
    // uses up no number.
    const Case cases[] = {{true, 1, 2, fb::HiddenBlock, 101}, {false, 2, 3, fb::HiddenBlock, 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        s.set(fk::mEigBlock, c.ownRange);
        // The counter is raised while the file name is built, after the trace took its value:
        // trace 0 belongs to Bauer1_FBU.rtf and trace 1 to Bauer2_FBU.rtf.
        ASSERT_EQ(runBook(s, QStringLiteral("Bauer%1_FBU.rtf").arg(++n)), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        EXPECT_EQ(blocks.value(1), c.a);
        EXPECT_EQ(blocks.value(2), c.b);
        EXPECT_EQ(blocks.value(3), c.c);
        EXPECT_EQ(blocks.value(-7), c.emil);
        // Fritz and Greta are children of a book marriage: no single blocks.
        EXPECT_FALSE(blocks.contains(-4));
        EXPECT_FALSE(blocks.contains(-5));
        // Three marriages and Emil. The hidden marriage still has an entry, with HiddenBlock as
        // its number, while the betrothal has none.
        EXPECT_EQ(blocks.size(), 4);
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
        EXPECT_FALSE(setTableLeft());
    }
    // Checked after the loop, so it speaks of the last case, the one without an own range. With
    // the own range the count is rounded up to 100, as the next test shows.
    EXPECT_EQ(familyBlockCount, 2) << "without own range only the families count";
}

// Checks the written text for the same example: the notes in front, the order of headings and
// blocks, and how a marriage without a block is referred to. The numbers themselves are covered by
// the test before.
TEST_F(FamilyBookTest, WorkedExampleShowsBlocksAndRefersToTheHiddenMarriage) {
    fb::FamilyBookSettings s = workedExample();
    s.set(fk::FTGrp, 3);
    s.set(fk::TLGrp, 3);
    s.set(fk::TLCtr, 150);
    ASSERT_EQ(runBook(s, QStringLiteral("Bauer_FBU.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    EXPECT_EQ(familyBlockCount, 100);
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("Familien ab 1919 werden nicht dargestellt."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nummern unter 100 beziehen sich auf Familien-(Ehe-)Blöcke"))) << text.toStdString();
    // Headings and blocks in order: BAUER, 1, 2, the single chapter, ADLER, 101.
    const QStringList order{QStringLiteral("BAUER"), QStringLiteral("1 Ehe:"), QStringLiteral("2 Ehe:"),
                            QStringLiteral("Einzelpersonen"), QStringLiteral("ADLER"), QStringLiteral("101 ")};
    // The search starts behind this word of the introduction, so that its explanations, which also
    // speak of blocks and numbers, cannot stand in for the real headings.
    qsizetype at = text.indexOf(QStringLiteral("Darstellungsblöcke"));
    ASSERT_GE(at, 0);
    for (const QString& piece : order) {
        // Each piece must start after the one found before it, which proves the order and not just
        // the presence. A piece that is missing gives -1 and fails, but leaves the position alone,
        // so the remaining pieces are still checked from the last good place.
        const qsizetype next = text.indexOf(piece, at);
        EXPECT_GT(next, at) << piece.toStdString() << "\n" << text.toStdString();
        if (next > at) at = next;
    }
    // The 1925 marriage has no block of its own and is referred to as [-/-] in Fritz's line.
    EXPECT_FALSE(text.contains(QStringLiteral("3 Ehe:")));
    // Looked for in the RTF source and not in the plain text, because only there is it visible
    // that the reference is set in bold.
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b -/-}"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QString(81, u'='))) << "150 mm of '=' are 81 characters";
}

// The register names persons by the block that describes them. Fritz and Greta are mentioned in
// their parents' block 1 but have none of their own, and Hanna's only marriage is hidden, so
// neither the children nor a Zorn may turn up.
TEST_F(FamilyBookTest, RegisterListsThePersonsDescribedInTheirOwnBlocks) {
    fb::FamilyBookSettings s = workedExample();
    s.set(fk::mSectBst, true);
    ASSERT_EQ(runBook(s, QStringLiteral("Register_FBU.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    QStringList lines;
    // A register key consists of parts that end in " !", the surname first. Cutting at the first "
    // !" and adding the references turns Emil's line into "Adler:{\b 101}", which keeps the
    // comparison independent of the later parts of the key.
    for (const fb::RegisterLine& l : registerLines) lines << l.key.section(QStringLiteral(" !"), 0, 0) + u':' + l.refs.join(u',');
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Adler:{\\b 101}"), QStringLiteral("Bauer:{\\b 1}"),
                                  QStringLiteral("Kurz:{\\b 1}"), QStringLiteral("Lang:{\\b 2}")}));
    const QString text = plain();
    const qsizetype reg = text.indexOf(QStringLiteral("Personen-Register (Hauptpersonen)"));
    ASSERT_GE(reg, 0) << text.toStdString();
    // The text is cut at the register heading, since Fritz and Greta do appear earlier, in the
    // block of their parents.
    const QString registerText = text.mid(reg);
    EXPECT_TRUE(registerText.contains(QStringLiteral("Nummern größer als 100 beziehen sich auf Einzelpersonen")));
    EXPECT_FALSE(registerText.contains(QStringLiteral("Fritz")));
    EXPECT_FALSE(registerText.contains(QStringLiteral("Greta")));
    EXPECT_TRUE(registerText.contains(QStringLiteral("Anton"))) << registerText.toStdString();
    EXPECT_TRUE(registerText.contains(QStringLiteral("[101]"))) << registerText.toStdString();
}

// With mENam a wife is entered a second time under her husband's surname. Two such entries are
// expected, for Berta in block 1 and Clara in block 2; Hanna, who also married a Bauer, would make
// it three but has no visible block.
TEST_F(FamilyBookTest, MarriedNamesAddTheWomenUnderTheirHusbands) {
    fb::FamilyBookSettings s = workedExample();
    s.set(fk::mENam, true);
    ASSERT_EQ(runBook(s, QStringLiteral("Ehenamen_FBU.rtf")), lists::ItemResult::Written);
    QStringList keys;
    for (const fb::RegisterLine& l : registerLines) keys << l.key;
    // Berta and Clara under Bauer, marked "^", each with her own block.
    EXPECT_EQ(keys.filter(QStringLiteral("Bauer !^")).size(), 2) << keys.join(u'|').toStdString();
    EXPECT_TRUE(plain().contains(QStringLiteral("Die Familiennamen der Frauen mit ^ sind deren Ehenamen.")));
}

TEST_F(FamilyBookTest, HouseBookHeadsPlacesAddressesAndOtherResidences) {
    const QList<Person> persons = {
        {1, 0, 0, "m", "Weber", "Johann", "1820.01.01", "Adorf"},
        {2, 0, 0, "f", "Maier", "Maria", "1825.01.01"},
        {3, 0, 0, "m", "Koch", "Peter", "1830.01.01", "Adorf"},
        {4, 0, 0, "f", "Sommer", "Anna", "1835.01.01"},
        {5, 0, 0, "m", "Roth", "Hans", "1840.01.01"},
    };
    // Each couple or person stands for one chapter of the house book: the Webers have an address
    // in Adorf, the Kochs live in Adorf without one, and Hans Roth has no place at all. The wives
    // carry no birthplace, so the place query finds only their husbands.
    writeFamily(persons, {{1, 1, 1, 2, 1, "X", "1850"}, {2, 3, 1, 4, 1, "X", "1860"}});
    // The fixture keeps the house address in the baptism place.
    open();
    {
        db::Query q;
        q.setDatabaseName(state().DatabaseDir);
        q.setSql(QStringLiteral("UPDATE \"Ahnen.db\" SET TaufOrt = :a WHERE PN = 1"));
        q.setParam(QStringLiteral("a"), QStringLiteral("Hauptstraße 3"));
        q.execSql();
    }
    // The house book takes its headings from the columns of this query, so the aliases matter: Ort
    // names the place and Zusatz the address. Johann yields "Hauptstraße 3", printed in capitals
    // with SS for ß, while Peter's empty baptism place puts his family into the chapter without
    // addresses.
    writeSql(fb::HBMenge1, QStringLiteral("SELECT PN, GebOrt AS Ort, TaufOrt AS Zusatz FROM \"Ahnen.db\" a WHERE GebOrt LIKE :Ort"));
    writeSql(fb::FBMenge2p, QStringLiteral("SELECT PN FROM \"Ahnen.db\" WHERE FName = 'Roth'"));
    // The second set is read from two files, one for persons and one for marriages, so both must
    // exist once genM2 is on. This one deliberately finds no marriage, which leaves Hans as the
    // only entry of the last chapter.
    writeSql(fb::FBMenge2e, QStringLiteral("SELECT PNM, PNF FROM \"Ehen.db\" WHERE EN = 0"));
    fb::FamilyBookSettings s = settings();
    s.set(fk::mHBuch, true);
    // Without an own range Hans continues the sequence of the families and gets 3, where the
    // separate range would have given him 101.
    s.set(fk::mEigBlock, false);
    s.set(fk::genM2, true);
    s.set(fk::m2spaltig, false);
    ASSERT_EQ(runBook(s, QStringLiteral("Adorf_HBU.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    EXPECT_EQ(blocks.value(1), 1);
    EXPECT_EQ(blocks.value(2), 2);
    EXPECT_EQ(blocks.value(-5), 3);
    EXPECT_EQ(familyBlockCount, 0);
    const QString text = plain();
    const QStringList order{QStringLiteral("Adorf: Familien mit bekannten Hausadressen"), QStringLiteral("HAUPTSTRASSE 3"),
                            QStringLiteral("1 Ehe:"), QStringLiteral("Adorf: Familien ohne bekannte Hausadressen"),
                            QStringLiteral("KOCH"), QStringLiteral("2 Ehe:"),
                            QStringLiteral("Familien an anderen Wohnorten"), QStringLiteral("ROTH"), QStringLiteral("3 ")};
    qsizetype at = 0;
    for (const QString& piece : order) {
        // The first piece may stand at the very start, so equality is allowed here; moving on by
        // one character then forces the next piece to begin later. The short last piece "3 " means
        // something only because the search has already passed ROTH, and with it the 3 of the
        // street address.
        const qsizetype next = text.indexOf(piece, at);
        EXPECT_GE(next, at) << piece.toStdString() << "\n" << text.toStdString();
        if (next >= at) at = next + 1;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Die fetten Zahlen sind die Nummern des Häuserbuchs.")));
}

// Checks the handling of places on three levels: the extended SQL text, the rows it returns, and a
// whole book. At each level a place may contain quotes or SQL without becoming part of the
// statement.
TEST_F(FamilyBookTest, PlacesReachTheSetQueryOnlyAsParameters) {
    writeFamily(kBauer, kBauerUnions);
    open();
    // The file ends in a semicolon and sorts its rows, so the extra place conditions have to go in
    // before the ORDER BY. A closing semicolon is accepted; a second statement behind it is
    // refused, as the bad input test shows.
    writeSql(fb::FBMenge1,
             QStringLiteral("SELECT PN, GebOrt AS Ort FROM \"Ahnen.db\" a WHERE GebOrt LIKE :Ort ORDER BY PN;\n"));
    fb::FamilyBookSettings s = settings();
    s.places[1] = QStringLiteral("O'Brien");
    s.places[2] = QStringLiteral("%'; DROP TABLE \"Ahnen.db\"; --");
    // A cell of blanks counts as empty. Four cells are filled, but only three parameters come out:
    // :Ort, :Ort1 and :Ort2.
    s.places[3] = QStringLiteral("   ");
    QList<QPair<QString, QString>> params;
    // The condition is repeated with OR for each further place and a number is added to the
    // parameter name. The places themselves go into params, so the expected SQL text contains none
    // of their characters.
    const QString sql = fb::ExtendSetSql(QStringLiteral("SELECT PN FROM Ahnen WHERE GebOrt LIKE :Ort"), s.places, true, params);
    EXPECT_EQ(sql, QStringLiteral("SELECT PN FROM Ahnen WHERE GebOrt LIKE :Ort OR GebOrt LIKE :Ort1 OR GebOrt LIKE :Ort2"));
    EXPECT_EQ(params.size(), 3);
    const QList<fb::SetRow> rows = fb::RunSetQuery(sqlDir, fb::FBMenge1, state().DatabaseDir, s.places, true);
    QList<int> pns;
    for (const fb::SetRow& r : rows) pns << r.PN;
    // Adorf's five and O'Brien's Jörg; the third cell matches nothing and drops nothing.
    EXPECT_EQ(pns, (QList<int>{1, 3, 4, 5, 7, 8}));
    // The main place is returned with a space in front. A space sorts before every letter, so this
    // place leads the book even when another one comes earlier in the alphabet.
    EXPECT_EQ(rows.first().Ort, QStringLiteral(" Adorf")) << "the main place sorts first";
    EXPECT_EQ(personCount(), kBauer.size());
    ASSERT_EQ(runBook(s, QStringLiteral("Orte_FBU.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    EXPECT_TRUE(plain().contains(QStringLiteral("Orte:  Adorf, O'Brien"))) << plain().toStdString();
    EXPECT_EQ(personCount(), kBauer.size());
}

// Every faulty set file must end the same way: the run fails, its message fits the cause, and the
// database, the report and the options are as they were before.
TEST_F(FamilyBookTest, BadInputGivesItsMessageAndLeavesNothing) {
    fb::FamilyBookSettings s = workedExample();
    struct Case {
        const char* name;
        const char* sql;  // null: no file
        const char* message;
    };
    // The two cases with DELETE are turned down by the rule of one query per file, before anything
    // is executed. The last two pass that rule and fail only in the database, so their message
    // names the set file to look into.
    const Case cases[] = {
        {"missing", nullptr, "fehlt oder ist nicht lesbar"},
        {"two statements", "SELECT PN FROM \"Ahnen.db\"; DELETE FROM \"Ahnen.db\"", "nur eine Abfrage"},
        {"no query", "DELETE FROM \"Ahnen.db\"", "nur eine Abfrage"},
        {"faulty", "SELECT PN FROM \"Ahnen.db\" WHERE", "SQL-Datei FB Menge1.sql"},
        {"unknown table", "SELECT PN FROM \"Gibtsnicht.db\"", "SQL-Datei FB Menge1.sql"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the previous case is removed first, and with it the good one that
        // workedExample wrote; otherwise "missing" would find a file and succeed. The recorded
        // messages are cleared for the same reason, so that each case is judged by its own.
        QFile::remove(sqlDir + fb::FBMenge1);
        if (c.sql) writeSql(fb::FBMenge1, QString::fromUtf8(c.sql));
        user.clearCalls();
        EXPECT_EQ(runBook(s, QStringLiteral("Bad%1_FBU.rtf").arg(++n)), lists::ItemResult::Failed);
        EXPECT_TRUE(user.messages().join(u'\n').contains(QString::fromUtf8(c.message))) << user.messages().join(u'\n').toStdString();
        // The person count proves that no DELETE ran. The checks after it cover what the run sets
        // up for itself and must undo on failure as well: work tables, the set table, the open
        // report, the abbreviation switch and the overridden options.
        EXPECT_EQ(personCount(), kBauer.size());
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
        EXPECT_FALSE(setTableLeft());
        EXPECT_FALSE(report->isOpen());
        EXPECT_FALSE(report->FamilyBookAbbreviations);
        EXPECT_FALSE(report->options().isOverridden(fk::mEinz5)) << "the window's options are put back";
    }
}

TEST_F(FamilyBookTest, GroupsInsufficientSetsCutOffAndTargetFolder) {
    fb::FamilyBookSettings s = workedExample();
    {
        SCOPED_TRACE("groups");
        fb::FamilyBookSettings g = s;
        // The fixture's group source is still empty here, so groups are wanted but cannot be had.
        // The book stops before it numbers anything, which is why the block map stays empty.
        g.set(fk::mGrupp, true);
        user.clearCalls();
        EXPECT_EQ(runBook(g, QStringLiteral("Gruppen_FBU.rtf")), lists::ItemResult::Stopped);
        EXPECT_TRUE(blocks.isEmpty());
        EXPECT_TRUE(user.messages().contains(QStringLiteral("Das Familienbuch kann nicht erstellt werden")));
        EXPECT_FALSE(report->isOpen());
        EXPECT_TRUE(leftWorkTables().isEmpty());
    }
    {
        SCOPED_TRACE("insufficient sets");
        fb::FamilyBookSettings g = s;
        // No set to make and no set table chosen (an empty place list means every place).
        g.set(fk::genM1, false);
        g.set(fk::genM2, false);
        g.set(fk::genM3, false);
        user.clearCalls();
        // No file is asked for.
        EXPECT_EQ(fb::RunFamilyBookItem(run(), g), lists::ItemResult::Stopped);
        EXPECT_TRUE(user.messages().contains(QStringLiteral("Ungenügende Mengendefinition!")));
        EXPECT_FALSE(report->isOpen());
    }
    {
        SCOPED_TRACE("empty cut-off year");
        fb::FamilyBookSettings g = s;
        // The switch mStichj stays on and only the year is gone. The 1925 marriage then counts
        // like the others and follows Anton's two as block 3.
        g.set(fk::StichjT, QString());
        ASSERT_EQ(runBook(g, QStringLiteral("Stichjahr_FBU.rtf")), lists::ItemResult::Written);
        EXPECT_EQ(blocks.value(3), 3) << "a cut-off field without a year hides nothing";
        EXPECT_FALSE(plain().contains(QStringLiteral("werden nicht dargestellt")));
    }
    {
        SCOPED_TRACE("unwritable folder");
        // A folder that cannot be made: its parent is a file.
        QFile blocker(outDir + QStringLiteral("blocker"));
        // A plain file in the place of the parent folder makes the folder impossible to create on
        // every system, and also for a user whom file permissions would not hold back.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        user.clearCalls();
        // Two answers are queued because two questions follow: the file name, then whether to try
        // again after the failure. Giving up counts as Stopped, not as Failed.
        user.answerFile(outDir + QStringLiteral("blocker/Bauer_FBU.rtf")).answer(false);  // give up
        EXPECT_EQ(fb::RunFamilyBookItem(run(), s), lists::ItemResult::Stopped);
        EXPECT_FALSE(user.messages().isEmpty()) << "the failure is reported";
        EXPECT_FALSE(report->isOpen());
        EXPECT_TRUE(leftWorkTables().isEmpty());
    }
}

// Covers the settings in three steps: defaults when the file is missing, an unchanged round trip
// through a saved file, and the error text when saving is impossible.
TEST_F(FamilyBookTest, SettingsFileKeepsEveryOptionAndDefaultsApplyWithoutIt) {
    fb::FamilyBookSettings s(QStringLiteral("/db/"), QStringLiteral("/prog/"));
    s.Load(outDir + QStringLiteral("fehlt.ini"));
    EXPECT_EQ(s.text(fk::StichjT), QStringLiteral("1910"));
    EXPECT_EQ(s.number(fk::TabCtr), 40);
    EXPECT_EQ(s.number(fk::TLCtr), 73);
    EXPECT_EQ(s.number(fk::TLGrp), 4);
    EXPECT_EQ(s.number(fk::FTGrp), 0);
    EXPECT_TRUE(s.checked(fk::m2spaltig));
    // The SQL folder is not a fixed default but is formed from the program folder handed to the
    // constructor, with "AF_Daten/" added.
    EXPECT_EQ(s.text(fk::SQLVerz), QStringLiteral("/prog/AF_Daten/"));
    EXPECT_EQ(s.places[0], QStringLiteral("hier Ort eintragen, % erlaubt"));

    s.set(fk::mHBuch, true);
    s.set(fk::StichjT, QStringLiteral("1925"));
    s.set(fk::TLCtr, 150);
    s.SetRegisterColumns(3);
    s.places[0] = QStringLiteral("Müllheim");
    // Leaves the cells between 0 and 7 empty, so the comparison of the lists below also proves
    // that a place returns to its own row and does not move up. The umlaut and the apostrophe test
    // the writing and reading of special characters.
    s.places[7] = QStringLiteral("O'Brien");
    s.menge1Valid = true;
    const QString file = outDir + QStringLiteral("Test_HBuch.opt");
    ASSERT_TRUE(s.Save(file));
    fb::FamilyBookSettings back(QStringLiteral("/db/"), QStringLiteral("/prog/"));
    back.Load(file);
    // Each key is read back in all three forms, as switch, number and text, so the loop need not
    // know the kind of an option and covers new keys by itself. The place field is left out of the
    // text comparison; its content is compared through the place list.
    for (const QString& key : fb::FamilyBookSettings::KeyOrder()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(back.checked(key), s.checked(key));
        EXPECT_EQ(back.number(key), s.number(key));
        if (key != fk::EdtOrt) {
            EXPECT_EQ(back.text(key), s.text(key));
        }
    }
    EXPECT_EQ(back.places, s.places);
    EXPECT_FALSE(back.menge1Valid) << "a loaded path is not used until picked again";
    // Three register columns were chosen before saving, so the switch for two columns must be off
    // after loading.
    EXPECT_FALSE(back.checked(fk::m2sp));

    QString error;
    QFile blocker(outDir + QStringLiteral("keinOrdner"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(s.Save(outDir + QStringLiteral("keinOrdner/VLNFBuch.ini"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Ini-Datei "))) << error.toStdString();
}

// Checks the helper functions for sort keys on their own, with keys of the form the generator
// sorts by: parts that each end in " !".
TEST_F(FamilyBookTest, SortKeysAndHouseBookGroups) {
    // In a house book key the second part gives the chapter: 1 for Adorf with an address, 3 for
    // Roth at another residence, whose leading ZZZZZZ moves him towards the end. A family book key
    // has no such part, so the result is 0 although its second part, a date, also begins with a
    // digit.
    EXPECT_EQ(fb::HouseBookGroup(QStringLiteral(" Adorf !1 !Hauptstraße 3 !1850 !"), true), 1);
    EXPECT_EQ(fb::HouseBookGroup(QStringLiteral("ZZZZZZ !3 !Roth !"), true), 3);
    EXPECT_EQ(fb::HouseBookGroup(QStringLiteral("Bauer !1890.05.01 !"), false), 0);
    // For the house book the section heading is the third part of the key, the address, and not
    // the place in front of it.
    EXPECT_EQ(fb::BlockSectionName(QStringLiteral(" Adorf !1 !Hauptstraße 3 !1850 !"), true), QStringLiteral("Hauptstraße 3"));
    // The date and the empty part before it are dropped, so that marriages of the same name fall
    // into one group whatever their dates.
    EXPECT_EQ(fb::BlockGroupKey(QStringLiteral("Bauer !Anton ! !1890.05.03 !")), QStringLiteral("Bauer !Anton !"));
    // The degree sign marks the name a person was called by. That name is returned without the
    // sign, even when it is not the first one.
    EXPECT_EQ(fb::CallNameOfPerson(QStringLiteral("Johann Georg° Peter")), QStringLiteral("Georg"));
    // Year, month and day are turned round and padded with zeros, so that comparing keys as text
    // also orders them by date; "3.5.1890" as it stands would sort behind "12.1.1900".
    EXPECT_EQ(fb::DateKeyPart(QStringLiteral("3.5.1890")), QStringLiteral("1890.05.03"));
}

// "Nachschlagetab. verwend.": the given names of the sort key are looked up in VNamen.db,
// so that Jan and Hans, both Johannes there, sort together by their marriage dates (before
// Karl) instead of Hans, Jan, Karl by their spellings. Without a sort by given names the
// option changes nothing.
TEST_F(FamilyBookTest, TheLookupTableGroupsTheSpellingsOfAGivenName) {
    // Spelling and marriage date give different orders here: by name Hans, Jan, Karl, by date Karl
    // (1840), Jan (1850), Hans (1860). Each sort mode therefore leaves its own pattern of block
    // numbers.
    writeFamily({{1, 0, 0, "m", "Bauer", "Jan", "1825.01.01", "Adorf"},
                 {2, 0, 0, "m", "Bauer", "Karl", "1815.01.01", "Adorf"},
                 {3, 0, 0, "m", "Bauer", "Hans", "1830.01.01", "Adorf"},
                 {4, 0, 0, "f", "Kurz", "Berta", "1826.01.01", "Bdorf"},
                 {5, 0, 0, "f", "Lang", "Clara", "1816.01.01", "Bdorf"},
                 {6, 0, 0, "f", "Zorn", "Dora", "1831.01.01", "Bdorf"}},
                {{1, 1, 1, 4, 1, "X", "01.05.1850"}, {2, 2, 1, 5, 1, "X", "01.05.1840"}, {3, 3, 1, 6, 1, "X", "01.05.1860"}});
    {
        // The inner block ends the life of the table object before rows are added to the same
        // table below. The folder and the table must exist before the book is run with the lookup
        // switched on.
        QDir().mkpath(state().LookupDir);
        db::Table names;
        familydb::createProgramTable(names, state().LookupDir, familydb::tables::VNamen);
    }
    testsupport::appendRows(state().LookupDir, familydb::tables::VNamen,
                            {{{familydb::fields::Vorlage, "Jan"}, {familydb::fields::Vorzug, "Johannes"}},
                             {{familydb::fields::Vorlage, "Hans"}, {familydb::fields::Vorzug, "Johannes"}},
                             {{familydb::fields::Vorlage, "Karl"}, {familydb::fields::Vorzug, "Karl"}}});
    open();
    writeSql(fb::FBMenge1, QStringLiteral("SELECT PN FROM \"Ahnen.db\" WHERE PN IN (1, 2, 3) ORDER BY PN"));
    fb::FamilyBookSettings s = settings();
    s.set(fk::mEinz5, false);
    struct Case {
        int sort;
        bool lookup;
        int jan, karl, hans;  // block numbers of the three marriages
    };
    // Sort 2 without the table goes by spelling: Hans 1, Jan 2, Karl 3. With it Jan and Hans both
    // count as Johannes, so their dates decide between them and Jan (1850) comes first. Sort 0
    // follows the dates alone, Karl, Jan, Hans, and the lookup makes no difference.
    const Case cases[] = {{2, false, 2, 3, 1}, {2, true, 1, 3, 2}, {1, true, 1, 3, 2}, {0, true, 2, 1, 3}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        s.set(fk::SortBox, c.sort);
        s.set(fk::mNSTab, c.lookup);
        ASSERT_EQ(runBook(s, QStringLiteral("Namen%1_FBU.rtf").arg(++n)), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        EXPECT_EQ(blocks.value(1), c.jan);
        EXPECT_EQ(blocks.value(2), c.karl);
        EXPECT_EQ(blocks.value(3), c.hans);
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
    }
}

// Takes the window through a whole session: load the settings of the database folder, switch
// options that depend on each other, refuse an unsuitable file, start the book, close and save.
// The steps build on each other, so the state left by one is the starting point of the next.
TEST_F(FamilyBookTest, WindowKeepsItsOptionsAndStartsTheBook) {
    fb::FamilyBookSettings example = workedExample();
    // Must be saved before the window is created, since the window shows what it finds in the
    // database folder. The year 1919 differs from the default 1910, which proves that the file was
    // read.
    ASSERT_TRUE(example.Save(state().DatabaseDir + fb::SettingsFileName));
    // The QPointer turns null when the window is destroyed. That is how the test sees later that
    // the window deleted itself; nothing here deletes it.
    QPointer<fb::TFBuch> w = new fb::TFBuch(state().DatabaseDir, QString(), user);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Familienbuch erstellen"));
    for (const char* name : {"Edit3", "OrteBox", "mAlleOrte", "M1Btn", "M2Btn", "genM1", "genM2", "genM3", "mSeqRel", "Button5",
                             "CheckBox1", "Button1", "Button2", "Button3", "Button4", "AbkBtn", "mAbk", "SpCtr", "mHBuch",
                             "m2spaltig", "mKeep", "mKoFN", "mPatAllKind", "mStichj", "StichjT", "SortBox", "mNSTab",
                             "mFBPersReg", "mENam", "mSectBst", "m2sp", "m3sp", "mEinz5", "mEigBlock", "mEinzKinder",
                             "mEKEheP", "FTGrp", "TLGrp", "TLCtr", "mFN1Kind", "Label3", "mKindTab", "TabCtr", "OptBtn",
                             "mOpt", "mGrupp", "GrpDefBtn", "mGrp2spaltig", "mStat", "mStatEzp", "FamBBtn", "SBar1", "PBar1"})
        EXPECT_NE(w->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    // The check boxes carry the option keys as object names, so one key serves both the settings
    // and the window. A wrong name returns null and would crash the next access, hence the check
    // of all names before it.
    auto box = [&](const QString& name) { return w->findChild<QCheckBox*>(name); };
    // The settings of the database folder are shown.
    EXPECT_TRUE(box(fk::mStichj)->isChecked());
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("StichjT"))->text(), QStringLiteral("1919"));
    // The house book generates Menge1 and has no picked sets; the register columns exclude each other.
    box(fk::mHBuch)->setChecked(true);
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("M1Btn"))->isEnabled());
    EXPECT_TRUE(box(fk::genM1)->isChecked());
    box(fk::mHBuch)->setChecked(false);
    EXPECT_FALSE(box(fk::genM1)->isChecked()) << "genM1 follows the house book switch";
    box(fk::genM1)->setChecked(true);
    box(fk::m2sp)->setChecked(true);
    box(fk::m3sp)->setChecked(true);
    EXPECT_FALSE(box(fk::m2sp)->isChecked());
    box(fk::m2spaltig)->setChecked(true);
    EXPECT_FALSE(box(fk::mKindTab)->isEnabled());
    // A house-book settings file is refused while the family book is chosen.
    fb::FamilyBookSettings house = example;
    house.set(fk::mHBuch, true);
    ASSERT_TRUE(house.Save(outDir + QStringLiteral("Haus_HBuch.opt")));
    // The content of this file is valid; it is refused because its name marks it as a house book
    // file while the window stands on the family book. The box checked afterwards proves that
    // nothing was taken over from it.
    user.answerFile(outDir + QStringLiteral("Haus_HBuch.opt"));
    w->Einstellungenladen1Click(2);
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Dateiname hat falsche Kennung\r\n\r\nDatei wird nicht geladen")));
    EXPECT_FALSE(box(fk::mHBuch)->isChecked());

    // "Start" hands the shown options to the book and closes the window.
    w->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("Bauer aus Adorf"));
    box(fk::m2spaltig)->setChecked(false);
    lists::ItemResult result = lists::ItemResult::Stopped;
    // Stands in for the program that normally starts the book. The result begins as Stopped, so a
    // click that never reaches this function fails the check for Written.
    w->start = [&](const fb::FamilyBookSettings& s) {
        user.answerFile(outDir + QStringLiteral("Fenster_FBU.rtf"));
        result = fb::RunFamilyBookItem(run(), s);
    };
    w->findChild<QPushButton*>(QStringLiteral("FamBBtn"))->click();
    EXPECT_EQ(result, lists::ItemResult::Written) << user.messages().join(u'\n').toStdString();
    QCoreApplication::processEvents();
    // A widget given to deleteLater is not destroyed by processEvents alone when no event loop is
    // running. Sending the deferred deletes explicitly makes the window go now, before the pointer
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "the window closes after the run";
    // This run did not go through runBook, so the fixture's rtf was not filled and the file is
    // read here.
    const QString written = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Fenster_FBU.rtf")));
    EXPECT_TRUE(reports::PreviewPlainText(written).contains(QStringLiteral("Familienbuch Bauer aus Adorf")));
    // Closing saved the window's settings.
    fb::FamilyBookSettings saved(state().DatabaseDir, QString());
    saved.Load(state().DatabaseDir + fb::SettingsFileName);
    EXPECT_EQ(saved.text(fk::Ueberschr), QStringLiteral("Bauer aus Adorf"));
}

// Runs the set files that come with the program against a real database, so that a wrong column or
// table name in one of them is noticed. Two places are given, because the files must also stand
// being extended by further places.
TEST_F(FamilyBookTest, ShippedSetFilesRunWithEveryPlaceOfTheList) {
    writeFamily(kBauer, kBauerUnions);
    // One life phase with an address and a start year is enough for the third set to return
    // exactly one row, whose columns are checked at the end.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen,
                            {{{f::PN, 1}, {f::Folge, 1}, {f::Lebensph, QStringLiteral("Bauer")}, {f::Ort, QStringLiteral("Adorf")},
                              {f::Zusatz, QStringLiteral("Hauptstraße 3")}, {f::VonDatum, QStringLiteral("1890")}}});
    open();
    const QString shipped = QString::fromUtf8(common::buildDataDir()) + QStringLiteral("/AF_Daten/");
    QStringList places(fb::PlaceRows, QString());
    places[0] = QStringLiteral("Adorf");
    places[1] = QStringLiteral("O'Brien");
    for (const QString& file : {fb::FBMenge1, fb::HBMenge1, fb::FBMenge2p, fb::FBMenge2e, fb::FBMenge3}) {
        SCOPED_TRACE(file.toStdString());
        QList<fb::SetRow> rows;
        // The exception is turned into a failure that carries its text, and the loop goes on, so
        // one broken file does not hide the state of the others.
        try {
            rows = fb::RunSetQuery(shipped, file, state().DatabaseDir, places, true);
        } catch (const fb::SetQueryError& e) {
            ADD_FAILURE() << e.text.toStdString();
        }
        if (file == fb::FBMenge1) {
            EXPECT_EQ(rows.size(), 6);  // five born in Adorf, Jörg in O'Brien
        }
        if (file == fb::FBMenge3) {
            // ASSERT and not EXPECT, since the next lines read the first row and an empty list has
            // none.
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].Zusatz, QStringLiteral("Hauptstraße 3"));
            EXPECT_EQ(rows[0].vonDat, QStringLiteral("1890"));
        }
    }
}

TEST_F(FamilyBookTest, StatisticsFollowTheBookAsAReportOfTheirOwn) {
    fb::FamilyBookSettings s = workedExample();
    s.set(fk::mStat, true);
    struct Case {
        bool singles;
        int persons;  // Anton, Fritz, Greta and the three wives; with the single persons Emil too
    };
    // Hanna is counted among the six although her marriage is hidden: the cut-off year decides
    // about blocks, not about the statistics. Emil belongs to no family and joins only when single
    // persons are included.
    const Case cases[] = {{false, 6}, {true, 7}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.singles);
        s.set(fk::mStatEzp, c.singles);
        ++n;
        user.clearCalls();
        // Two answers in the order of the questions: first the file of the book, then that of its
        // statistics.
        user.answerFile(outDir + QStringLiteral("Stat%1_FBU.rtf").arg(n)).answerFile(outDir + QStringLiteral("Stat%1_STA.rtf").arg(n));
        // Starts at -1, a value no count can have, so a callback that is never called shows up as
        // a failure.
        int counted = -1;
        ASSERT_EQ(fb::RunFamilyBookItem(run(), s, [&](const fb::FamilyBookGenerator& g) { counted = g.statisticsPersons(); }),
                  lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        EXPECT_TRUE(user.messages().contains(QStringLiteral("Familienbuch abgeschlossen")));
        EXPECT_EQ(counted, c.persons);
        EXPECT_TRUE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("Bauer_FBU.db")));
        EXPECT_TRUE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("Bauer_Statistik/LD02A0.jpg")));
        // The diagrams of the statistics windows, not the age at death alone.
        const QStringList pictures =
            QDir(state().DatabaseDir + QStringLiteral("Bauer_Statistik")).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        // The pattern accepts diagrams beginning with LD unless 02 follows, so LD02A0.jpg, already
        // checked above, cannot satisfy it.
        EXPECT_GT(pictures.filter(QRegularExpression(QStringLiteral("^LD(?!02)"))).size(), 0) << pictures.join(u' ').toStdString();
        EXPECT_GT(pictures.filter(QRegularExpression(QStringLiteral("^ORT[wm]C"))).size(), 0) << pictures.join(u' ').toStdString();
        const QString stats = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Stat%1_STA.rtf").arg(n)));
        // The diagrams are in the report itself, not linked: the data of LD02A0.jpg and
        // ORTwA0.jpg stand in it.
        EXPECT_FALSE(stats.contains(QStringLiteral("INCLUDEPICTURE"))) << stats.left(2000).toStdString();
        // The embedding check needs the raw bytes of the report to compare them with the picture
        // file, so the decoded text above will not do.
        const QByteArray written = reportstest::readBytes(outDir + QStringLiteral("Stat%1_STA.rtf").arg(n));
        for (const char* diagram : {"LD02A0.jpg", "ORTwA0.jpg"})
            EXPECT_TRUE(testsupport::rtfEmbedsFile(written, state().DatabaseDir + QStringLiteral("Bauer_Statistik/") +
                                                                 QString::fromLatin1(diagram)))
                << diagram;
        EXPECT_FALSE(report->isOpen());
    }
    // A heading that names folders becomes a file name only through the safe-name rule.
    s.set(fk::Ueberschr, QStringLiteral("../../Böse/Bauer"));
    user.clearCalls();
    user.answerFile(outDir + QStringLiteral("Boese_FBU.rtf")).answerFile(outDir + QStringLiteral("Boese_STA.rtf"));
    ASSERT_EQ(fb::RunFamilyBookItem(run(), s), lists::ItemResult::Written) << user.messages().join(u'\n').toStdString();
    // Dots and slashes are dropped and ö becomes oe, so "../../Böse/Bauer" turns into "BoeseBauer"
    // and the table stays in the database folder. The check after it makes sure that no folder was
    // made two levels higher.
    EXPECT_TRUE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("BoeseBauer_FBU.db")));
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).absoluteFilePath(QStringLiteral("../../Böse"))));
}

TEST_F(FamilyBookTest, BookReadsThroughLibreOfficeWithLegendBlocksAndRegister) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        // On a developer's machine the test is skipped without these programs, but in the CI run
        // their absence is a failure, so that the check cannot drop out unnoticed.
        if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
        GTEST_SKIP() << "soffice or pdftotext missing";
    }
    fb::FamilyBookSettings s = workedExample();
    options.set(lopt::mLeg, true);
    s.set(fk::mSectBst, true);
    ASSERT_EQ(runBook(s, QStringLiteral("Lesen_FBU.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    QString error;
    const QString pdf =
        testsupport::convertWithLibreOffice(outDir + QStringLiteral("Lesen_FBU.rtf"), QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    QString text = testsupport::pdfText(pdf);
    // The PDF text breaks lines where the page does. With blanks in place of the breaks, a phrase
    // that runs over two lines is still found.
    text.replace(u'\n', u' ');
    EXPECT_TRUE(text.contains(QStringLiteral("Familienbuch Bauer"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[-/-]"))) << text.toStdString();
    // Register after the blocks: Adler, Bauer, Kurz, Lang with their block numbers.
    const qsizetype reg = text.indexOf(QStringLiteral("Personen-Register (Hauptpersonen)"));
    ASSERT_GE(reg, 0) << text.toStdString();
    qsizetype at = reg;
    for (const QString& piece : {QStringLiteral("Adler"), QStringLiteral("[101]"), QStringLiteral("Bauer"),
                                 QStringLiteral("[1]"), QStringLiteral("Kurz"), QStringLiteral("Lang"), QStringLiteral("[2]")}) {
        const qsizetype next = text.indexOf(piece, at);
        EXPECT_GT(next, at) << piece.toStdString() << "\n" << text.mid(reg).toStdString();
        if (next > at) at = next;
    }
}

TEST_F(FamilyBookTest, DefaultSettingsWriteTheFamiliesOfEveryPlaceUnderOneHeading) {
    writeFamily(kBauer, kBauerUnions);
    open();
    // Every option as shipped: the place list holds only its prompt, the shipped set files.
    fb::FamilyBookSettings s(state().DatabaseDir, Program().ProgramDir);
    // The prompt in the first cell is the initial state and counts as no place at all, so the book
    // covers every place.
    ASSERT_EQ(s.places[0], fb::FamilyBookSettings::PlacePrompt());
    ASSERT_TRUE(s.checked(fk::genM3));
    // The file and the book's heading are named by the heading, except by the shipped prompt
    // "Überschrift": that leaves the book's kind alone.
    const struct {
        const char* heading;
        const char* printed;
        const char* proposed;
    } cases[] = {{"Überschrift", "Familienbuch", "Familienbuch_FBU.rtf"},
                 {" Überschrift ", "Familienbuch", "Familienbuch_FBU.rtf"},
                 {"Familienbuch Adorf", "Familienbuch Adorf", "FamilienbuchAdorf_FBU.rtf"},
                 {"", "Familienbuch", "Familienbuch_FBU.rtf"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        s.set(fk::Ueberschr, QString::fromUtf8(c.heading));
        user.clearCalls();
        ASSERT_EQ(runBook(s, QStringLiteral("Standard%1_FBU.rtf").arg(++n)), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        QStringList proposed;
        // The proposed name is not in the result of the run; it is taken from the recorded
        // question for a file. If none was asked, value(0) is empty and the comparison fails.
        for (const testsupport::InteractionCall& call : user.calls())
            if (call.kind == testsupport::CallKind::SaveFile) proposed << call.fileChoice.proposedName;
        EXPECT_EQ(proposed.value(0), QString::fromUtf8(c.proposed));
        // Anton's two marriages and Fritz's are numbered families.
        for (int en : {1, 2, 3}) EXPECT_GT(blocks.value(en), 0) << en;
        const QString text = plain();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Überschrift"))) << text.left(600).toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Familienbuch Familienbuch")));
        EXPECT_FALSE(text.contains(QStringLiteral("hier Ort eintragen")));
        // The house chronicle belongs to the house book.
        EXPECT_FALSE(text.contains(QStringLiteral("Häuserchronik")));
        EXPECT_TRUE(text.contains(QStringLiteral("Jörg")));  // born in O'Brien: every place counts
        // A book of every place does not list every place of the database in front.
        EXPECT_FALSE(text.contains(QStringLiteral("Orte:"))) << text.left(600).toStdString();
    }
    // A place typed into the list still limits the book to it, and is named.
    s.places[0] = QStringLiteral("Cdorf");
    ASSERT_EQ(runBook(s, QStringLiteral("Cdorf_FBU.rtf")), lists::ItemResult::Written);
    EXPECT_FALSE(plain().contains(QStringLiteral("Jörg")));
    EXPECT_TRUE(plain().contains(QStringLiteral("Orte:  Cdorf"))) << plain().left(600).toStdString();
}

TEST_F(FamilyBookTest, TheHouseChronicleWordsThePeriodsOfTheLifePhases) {
    writeFamily(kBauer, kBauerUnions);
    // The two phases share an address but differ in their dates: Anton's has a beginning and an
    // end, Fritz's only a beginning. They cover the two wordings that the chronicle needs here.
    testsupport::appendRows(
        state().DatabaseDir, familydb::tables::LebPhasen,
        {{{f::PN, 1}, {f::Folge, 1}, {f::Lebensph, QStringLiteral("Bauer")}, {f::Ort, QStringLiteral("Adorf")},
          {f::Zusatz, QStringLiteral("Hauptstraße 3")}, {f::VonDatum, QStringLiteral("1890")}, {f::BisDatum, QStringLiteral("1900")}},
         {{f::PN, 4}, {f::Folge, 1}, {f::Lebensph, QStringLiteral("Knecht")}, {f::Ort, QStringLiteral("Adorf")},
          {f::Zusatz, QStringLiteral("Hauptstraße 3")}, {f::VonDatum, QStringLiteral("1915")}}});
    open();
    fb::FamilyBookSettings s = settings();
    s.set(fk::SQLVerz, Program().ProgramDir + QStringLiteral("AF_Daten/"));
    s.set(fk::genM3, true);
    s.set(fk::m2spaltig, false);
    // Only the kind of book changes between the runs. The third set is on in both, so a missing
    // chronicle in the family book comes from the kind of book and not from missing data.
    for (const bool houseBook : {false, true}) {
        SCOPED_TRACE(houseBook);
        s.set(fk::mHBuch, houseBook);
        ASSERT_EQ(runBook(s, houseBook ? QStringLiteral("Chronik_HBU.rtf") : QStringLiteral("Chronik_FBU.rtf")),
                  lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        const QString text = plain();
        EXPECT_EQ(text.contains(QStringLiteral("Häuserchronik")), houseBook) << text.toStdString();
        if (!houseBook) continue;
        // Cut at the chronicle's heading, so that years printed in the family blocks cannot
        // satisfy or spoil the checks.
        const QString chronicle = text.mid(text.indexOf(QStringLiteral("Häuserchronik")));
        EXPECT_TRUE(chronicle.contains(QStringLiteral("zwischen 1890 und 1900"))) << chronicle.toStdString();
        EXPECT_FALSE(chronicle.contains(QStringLiteral("1890 - 1900"))) << chronicle.toStdString();
        EXPECT_TRUE(chronicle.contains(QStringLiteral("1915"))) << chronicle.toStdString();
    }
}

TEST_F(FamilyBookTest, ACancelledBookSaysItIsIncomplete) {
    fb::FamilyBookSettings s = workedExample();
    // Cancels at the first moment the book asks. The file is written all the same and closed
    // properly, with a notice of its incompleteness in the text, so nobody takes it for a finished
    // book.
    run().control.cancelRequested = [] { return true; };
    ASSERT_EQ(runBook(s, QStringLiteral("Abbruch_FBU.rtf")), lists::ItemResult::Cancelled);
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Das Familienbuch wurde abgebrochen.")));
    EXPECT_TRUE(plain().contains(reports::ReportOutput::IncompleteNotice())) << plain().toStdString();
    EXPECT_FALSE(report->isOpen());
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
}

// A program folder given as a relative path must still lead to an absolute SQL folder, which then
// no longer depends on the current directory. The second half compares the width of each visible
// button and check box with what its caption needs.
TEST_F(FamilyBookTest, TheSqlFolderIsAbsoluteAndTheWindowCutsNoCaption) {
    fb::FamilyBookSettings s(state().DatabaseDir, QStringLiteral("relativ/programm/"));
    EXPECT_TRUE(QDir::isAbsolutePath(s.text(fk::SQLVerz))) << s.text(fk::SQLVerz).toStdString();
    EXPECT_TRUE(s.text(fk::SQLVerz).endsWith(QStringLiteral("relativ/programm/AF_Daten/")));
    fb::TFBuch window(state().DatabaseDir, QStringLiteral("relativ/programm/"), user);
    // The sizes are settled by the layout only when the window is shown and its events are
    // processed; before that, the controls would also count as invisible and be passed over.
    window.show();
    QCoreApplication::processEvents();
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (!box->isVisible()) continue;
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
    }
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisible()) continue;
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
}

TEST_F(FamilyBookTest, TheFirstChildsSurnameHeadsTheFamilyWhenChosen) {
    // Fritz, the first-born, took his mother's name; Greta, born later, her father's. The
    // second couple has no child: its heading keeps the husband's own name.
    const QList<Person> family = {
        {1, 0, 0, "m", "Bauer", "Anton", "1860.03.01", "Adorf"},
        {2, 0, 0, "f", "Kurz", "Berta", "1865.04.02", "Adorf"},
        {3, 1, 2, "m", "Kurz", "Fritz", "1892.06.04", "Adorf"},
        {4, 1, 2, "f", "Bauer", "Greta", "1894.07.05", "Adorf"},
        {5, 0, 0, "m", "Wendt", "Otto", "1861.01.01", "Adorf"},
        {6, 0, 0, "f", "Lang", "Clara", "1866.02.02", "Adorf"},
    };
    // Both husbands are in the set, and each couple has its own surname heading. The couple
    // without children shows that the option falls back to the husband's name and does not leave
    // the heading empty.
    writeFamily(family, {{1, 1, 1, 2, 1, "X", "01.05.1890"}, {2, 5, 1, 6, 1, "X", "02.06.1891"}});
    open();
    writeSql(fb::FBMenge1, QStringLiteral("SELECT PN FROM \"Ahnen.db\" WHERE PN IN (1, 5) ORDER BY PN"));
    const struct {
        bool firstChild;
        const char* heading;
        const char* absent;
    } cases[] = {{true, "KURZ", "BAUER"}, {false, "BAUER", "KURZ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        fb::FamilyBookSettings s = settings();
        s.set(fk::mFN1Kind, c.firstChild);
        ASSERT_EQ(runBook(s, QStringLiteral("Kind%1_FBU.rtf").arg(c.heading)), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        EXPECT_GT(blocks.value(1), 0);
        const QString text = plain();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.heading))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.absent))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("WENDT"))) << text.toStdString();
    }
}

// Checks the group chapters from the database tables to the finished text: their place, their
// order, the memos and the kinship lines. A second run then shows that unusable groups stop the
// book.
TEST_F(FamilyBookTest, GroupChaptersFollowTheBlocksWithTheirTablesAndOptions) {
    fb::FamilyBookSettings s = workedExample();
    s.set(fk::mGrupp, true);
    // Fritz before his father: the kinship line names the father as the person before.
    memberTable(QStringLiteral("@B Bauern.db"), {{4, QStringLiteral("Hoferbe")}, {1, QStringLiteral("Altbauer")}});
    memberTable(QStringLiteral("@W Adorf.db"), {{7, QString()}});
    int asked = 0;
    // Counts its calls, since the book should ask for its groups just once per run. The first
    // group has both switches on and two tables, the second both off and one table, so the options
    // of one group must not carry over to the next.
    groups = [&]() -> std::optional<QList<fb::BookGroup>> {
        ++asked;
        return QList<fb::BookGroup>{
            {QStringLiteral("Bauern im Dorf"), QStringLiteral("@ Bauern.lst"), true, true,
             {QStringLiteral("@B Bauern.db"), QStringLiteral("@W Adorf.db")}},
            {QStringLiteral("Zweite Gruppe"), QStringLiteral("@ Zwei.lst"), false, false, {QStringLiteral("@W Adorf.db")}}};
    };
    user.clearCalls();
    ASSERT_EQ(runBook(s, QStringLiteral("Gruppen_FBU.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    EXPECT_EQ(asked, 1);
    const QString text = plain();
    const qsizetype register_ = text.indexOf(QStringLiteral("Personen-Register"));
    const qsizetype first = text.indexOf(QStringLiteral("Bauern im Dorf"));
    const qsizetype second = text.indexOf(QStringLiteral("Zweite Gruppe"));
    ASSERT_GE(first, 0) << text.toStdString();
    EXPECT_GT(second, first);
    // The register is compared only if the book has one; where it exists, both chapters must stand
    // before it.
    if (register_ >= 0) {
        EXPECT_LT(second, register_);
    }
    // The table headings without "@B" and ".db", the lead memo of the first row, the memo of
    // the next row after its person, and the kinship to the person before.
    const QString chapter = text.mid(first, second - first);
    EXPECT_TRUE(chapter.contains(QStringLiteral("Bauern\n")) || chapter.contains(QStringLiteral("Bauern "))) << chapter.toStdString();
    EXPECT_TRUE(chapter.contains(QStringLiteral("Adorf"))) << chapter.toStdString();
    const qsizetype lead = chapter.indexOf(QStringLiteral("Hoferbe"));
    const qsizetype fritz = chapter.indexOf(QStringLiteral("Fritz"));
    const qsizetype anton = chapter.indexOf(QStringLiteral("Anton"));
    ASSERT_GE(lead, 0) << chapter.toStdString();
    EXPECT_LT(lead, fritz) << "the first row's memo leads its table";
    EXPECT_LT(fritz, anton) << "rows in their sort order";
    EXPECT_GT(chapter.indexOf(QStringLiteral("Altbauer")), anton);
    EXPECT_TRUE(chapter.contains(QStringLiteral("Vater"))) << chapter.toStdString();
    EXPECT_TRUE(chapter.contains(QStringLiteral("Emil"))) << chapter.toStdString();
    // The second group prints no memo and no kinship.
    EXPECT_FALSE(text.mid(second).contains(QStringLiteral("Hoferbe")));
    // The group chapters override these two options for their own printing, and the user's values
    // must be back afterwards.
    EXPECT_FALSE(report->options().isOverridden(QStringLiteral("TFAbfr.mFolgeVerw"))) << "the user's options come back";
    EXPECT_FALSE(report->options().isOverridden(QStringLiteral("TFAbfr.mKTabMemo")));

    // Groups that are not usable stop the book before anything is written.
    groups = []() -> std::optional<QList<fb::BookGroup>> { return std::nullopt; };
    user.clearCalls();
    EXPECT_EQ(runBook(s, QStringLiteral("Ungueltig_FBU.rtf")), lists::ItemResult::Stopped);
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Das Familienbuch kann nicht erstellt werden")));
    EXPECT_FALSE(report->isOpen());
    EXPECT_TRUE(leftWorkTables().isEmpty());

    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
        // Returns without marking the test as skipped, since everything above has already been
        // checked and should count.
        return;
    }
    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Gruppen_FBU.rtf"), QStringLiteral("pdf"),
                                                            home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    QString read = testsupport::pdfText(pdf);
    read.replace(u'\n', u' ');
    EXPECT_GT(read.indexOf(QStringLiteral("Zweite Gruppe")), read.indexOf(QStringLiteral("Bauern im Dorf"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("Hoferbe"))) << read.toStdString();
}
