// The charts drawn from a table (descent lines, successions, links) and the place-change
// charts: their graphs over families with pedigree collapse, two marriages and a hidden
// person, the life places they read, and their files as the real dot renders them.

#include "chartfixture.h"

#include "charts/chartset.h"
#include "charts/graphbuild.h"
#include "charts/graphrender.h"
#include "charts/placechanges.h"
#include "charts/tablecharts.h"
#include "reports/entries/supplementoptions.h"
#include "support/outsidetools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

// File-local names of this source stay its own inside a unity batch.
namespace unit_tablecharts_test {

using namespace chartstest;

namespace {

namespace lo = charts::lifeplaceoptions;

// The result is empty when no dot is found on the search path; the rendering tests skip themselves
// on that.
QString dotProgram() { return QStandardPaths::findExecutable(QStringLiteral("dot")); }

// The exit code stays -1 until a run has ended normally, so a timeout or a crash can't be taken
// for success.
struct DotRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// No output file is given, so dot writes the picture to standard output, where it is collected.
// The arguments go as a list and not through a shell, so file names with blanks or semicolons need
// no quoting.
DotRun runDot(const QString& file, const QString& format) {
    QProcess p;
    p.start(dotProgram(), {QStringLiteral("-T") + format, file});
    DotRun r;
    // The wait fails when a minute has passed and also when the program could not be started; both
    // return the untouched result with exit code -1.
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// In Graphviz's SVG each node is a group of the class "node" whose title is the node's name. Edges
// have a class of their own and are not matched, so the length of the list is the number of nodes
// drawn.
QStringList svgNodeTitles(const QByteArray& svg) {
    QStringList titles;
    static const QRegularExpression node(QStringLiteral("<g id=\"node\\d+\" class=\"node\">\\s*<title>([^<]*)</title>"));
    auto it = node.globalMatch(QString::fromUtf8(svg));
    while (it.hasNext()) titles << it.next().captured(1);
    return titles;
}

// The direction counts: an edge from b to a does not answer for a to b. A negative kind accepts an
// edge of any kind.
bool hasEdge(const charts::ChartGraph& g, const QString& from, const QString& to, int kind = -1) {
    for (const charts::GraphEdge& e : g.edges())
        if (e.Knoten == from && e.Ziel == to && (kind < 0 || e.Art == kind)) return true;
    return false;
}

class TableChartTest : public ChartTest {
protected:
    // The base class sets up first, since the options changed here belong to the fixture. The four
    // child and place options are on and the three others off, so each test states just what it
    // changes from there.
    void SetUp() override {
        ChartTest::SetUp();
        for (const QString& id : {lo::mLoGeb, lo::mLoSter, lo::mLoKindf, lo::mLoKindm}) options.set(id, true);
        options.set(lo::mLP, false);
        options.set(reports::options::mFolgeVerw, false);
        options.set(reports::options::mbekVerw, false);
    }
    // A person table of the database folder with the rows (PN, Sort, Memo).
    QString personTable(const QString& name, const QList<std::tuple<int, QString, QString>>& rows) {
        const QString path = QDir(outDir).filePath(name);
        db::Table t;
        t.setTableName(path);
        db::TableDef def;
        // The person number has to be the first field; BadSourceTablesAreRefusedWithAMessage shows
        // that a table with another first field is refused.
        def.add(f::PN, db::FieldType::Integer).add(f::Sort, db::FieldType::Alpha, 240).add(f::Memo, db::FieldType::Memo, 1);
        t.setDefinitionForCreate(def);
        t.createTable();
        t.open();
        for (const auto& [pn, sort, memo] : rows) {
            t.append();
            t.setValue(f::PN, pn);
            t.setValue(f::Sort, sort);
            t.setValue(f::Memo, memo);
            t.post();
        }
        t.close();
        return path;
    }
    QList<charts::SourceRow> readTable(const QString& path, bool bySort) {
        QList<charts::SourceRow> rows;
        // A fatal assertion can't be used in a function that returns a value, so a failed read is
        // recorded and the test goes on with whatever rows there are.
        EXPECT_TRUE(charts::ReadSourceTable(path, bySort, user, rows));
        return rows;
    }
    void phase(int pn, const char* place, const char* from, const char* preferred) {
        testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen,
                                {{{f::PN, pn}, {f::Ort, QString::fromUtf8(place)}, {f::VonDatum, QString::fromUtf8(from)},
                                  {f::Vorzug, QString::fromUtf8(preferred)}}});
    }
    // This changes a row that is already written, so it has to run after open(). Finding the
    // person comes first because edit() and post() work on the current row of ATab. The fatal
    // assertion leaves this helper alone, not the calling test.
    void died(int pn, const char* date, const char* place) {
        db::Table* a = database->ATab;
        ASSERT_TRUE(database->GoToPN(pn));
        a->edit();
        a->setValue(f::SterDat, QString::fromUtf8(date));
        a->setValue(f::SterOrt, QString::fromUtf8(place));
        a->post();
    }
};

}  // namespace

// The cousin family: Jürgen (8) and Lina (9) hold the numbers 8/14 and 9/15, their parents
// Hans and Grete 16/28 and 17/29.
TEST_F(TableChartTest, DescentLinesRunFromTheLowestMultipleAncestorDownToTheProband) {
    cousinFamily();
    // The lines are found by the Kekule numbers, so these must be assigned before the chart is
    // made; person 1 is the proband.
    database->Kekall2(1, 10, 1);
    charts::ChartBuilder b(*database, options);
    // Hans holds two numbers, as his son Jürgen does: the line starts at Jürgen (8).
    ASSERT_TRUE(b.MakeDescentLinesChart({10, 2})) << b.failure.toStdString();
    // Node names are "P" and the person number. Of Jürgen's two numbers, 8 and 14, the node
    // carries the smaller one.
    const charts::GraphNode* start = b.graph.find(QStringLiteral("P8"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->mark, 2);
    EXPECT_EQ(start->Kek, 8);
    EXPECT_EQ(b.graph.find(QStringLiteral("P10")), nullptr) << "Hans is above the line's start";
    // Two lines run down from Jürgen and meet again in the proband: 8, 4, 2, 1 on the father's
    // side and 14, 7, 3, 1 on the mother's.
    for (const char* n : {"P4", "P7", "P2", "P3", "P1"}) EXPECT_NE(b.graph.find(QString::fromLatin1(n)), nullptr) << n;
    EXPECT_EQ(b.graph.find(QStringLiteral("P1"))->mark, 2) << "the proband ends the lines";
    EXPECT_EQ(b.graph.find(QStringLiteral("P12")), nullptr) << "the half-brother holds no Kekule number";
    EXPECT_EQ(b.graph.find(QStringLiteral("P14")), nullptr);

    // Persons of one number each give no chart and no file.
    charts::ChartBuilder none(*database, options);
    // A descent line needs a person with more than one number. Without one the call fails and
    // leaves a reason in failure.
    EXPECT_FALSE(none.MakeDescentLinesChart({1, 2, 3, 12}));
    EXPECT_FALSE(none.failure.isEmpty());
}

TEST_F(TableChartTest, SuccessionsJoinTheRowsInSortOrderAndNoteKinshipAndMemo) {
    cousinFamily();
    // The rows are stored in the order 14, 2, 1, while their sort texts give 2, 1, 14. A chart
    // that followed the stored order would fail the edge checks below.
    const QString table = personTable(QStringLiteral("@F Folge.db"),
                                      {{14, QStringLiteral("c"), QString()},
                                       {2, QStringLiteral("a"), QString()},
                                       {1, QStringLiteral("b"),
                                        QStringLiteral("Geboren im Pfarrhaus neben der alten Dorfkirche am Markt\r\nzweite Zeile\r\n")}});
    const QList<charts::SourceRow> rows = readTable(table, true);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).pn, 2);
    // The title drops the leading "@F " and the extension from the table's name.
    EXPECT_EQ(charts::SourceTableTitleName(table, true), QStringLiteral("Folge"));

    charts::ChartBuilder simple(*database, options);
    ASSERT_TRUE(simple.MakeSuccessionChart(rows, false));
    EXPECT_TRUE(hasEdge(simple.graph, QStringLiteral("P2"), QStringLiteral("P1"), charts::EdgeSuccessor));
    EXPECT_TRUE(hasEdge(simple.graph, QStringLiteral("P1"), QStringLiteral("P14"), charts::EdgeSuccessor));
    // The chain does not close: the last person has no edge back to the first.
    EXPECT_FALSE(hasEdge(simple.graph, QStringLiteral("P14"), QStringLiteral("P2")));
    for (const charts::GraphEdge& e : simple.graph.edges()) {
        if (e.Art == charts::EdgeSuccessor) {
            EXPECT_EQ(e.Beschr, QStringLiteral("Nachfolger"));
        }
    }
    // Each person comes with its parents and families: Otto's parents, his wife Anna.
    for (const char* n : {"P4", "P5", "P3", "E2"}) EXPECT_NE(simple.graph.find(QString::fromLatin1(n)), nullptr) << n;
    // The successor edges are drawn dark green and dashed.
    const QString dot = charts::WriteDigraphText(simple.graph, charts::DigraphFrame{});
    EXPECT_TRUE(dot.contains(QStringLiteral("\"P2\" -> \"P1\" [ label=\"Nachfolger\", fontcolor=darkgreen, color=darkgreen, style=dashed ];")))
        << dot.toStdString();

    charts::ChartBuilder extended(*database, options);
    // With true, a note is put between two neighbours when there is something to say about them.
    // The method needs a setting for this that the user may have switched off, so the next check
    // makes sure that it does not stay changed.
    ASSERT_TRUE(extended.MakeSuccessionChart(rows, true));
    EXPECT_FALSE(options.checked(reports::options::mFolgeVerw)) << "the user's option is left as it was";
    // A note is named after the predecessor and the successor, so N2_1 stands between P2 and P1.
    // It takes over the link: two edges lead through the note and the direct one is gone.
    const charts::GraphNode* note = extended.graph.find(QStringLiteral("N2_1"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Art, charts::NodeNote);
    // The kinship comes first, split by SuccessionNoteWords, then the memo of the successor's row.
    // The first memo line has 56 characters and is broken at a blank; the line break at the end of
    // the memo adds no empty line.
    EXPECT_EQ(note->label, (QStringList{QStringLiteral("Sohn"), QStringLiteral("des Vorgängers"),
                                        QStringLiteral("Geboren im Pfarrhaus neben der alten"), QStringLiteral("Dorfkirche am Markt"),
                                        QStringLiteral("zweite Zeile")}));
    EXPECT_TRUE(hasEdge(extended.graph, QStringLiteral("P2"), QStringLiteral("N2_1"), charts::EdgeSuccessor));
    EXPECT_TRUE(hasEdge(extended.graph, QStringLiteral("N2_1"), QStringLiteral("P1"), charts::EdgeSuccessor));
    EXPECT_FALSE(hasEdge(extended.graph, QStringLiteral("P2"), QStringLiteral("P1")));
    EXPECT_NE(extended.graph.find(QStringLiteral("N1_14")), nullptr) << "Maria is Max's sister";
}

TEST_F(TableChartTest, NoteWordsAndMemoBreakWhereTheChartWantsThem) {
    struct Case {
        const char* words;
        const char* note;
    };
    // The break replaces the second blank from the end, so the last two words stay together: in
    // "Sohn des Vorgängers" that is the blank after "Sohn". Without a second blank, or with one as
    // early as the second character, the text stays on one line.
    const Case cases[] = {
        {"Sohn des Vorgängers", "Sohn\ndes Vorgängers"},
        {"Halb-Bruder des Vorgängers, Neffe der Vor-Vorgängerin", "Halb-Bruder des Vorgängers, Neffe\nder Vor-Vorgängerin"},
        {"ab cd", "ab cd"},  // one blank only
        {"a b c", "a b c"},  // the second blank from the end is the second character
        {"Sohn", "Sohn"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charts::SuccessionNoteWords(QString::fromUtf8(c.words)), QString::fromUtf8(c.note)) << c.words;
    EXPECT_EQ(charts::SuccessionNoteMemo(QStringLiteral("kurz")), QStringLiteral("kurz"));
    // Windows line ends become plain ones, and the empty lines at the end are dropped, as they
    // would make the note box taller for nothing.
    EXPECT_EQ(charts::SuccessionNoteMemo(QStringLiteral("eins\r\nzwei\r\n\r\n")), QStringLiteral("eins\nzwei"));
    // A word is not cut in two: 40 characters without a blank stay whole, and the break comes at
    // the blank after them.
    EXPECT_EQ(charts::SuccessionNoteMemo(QString(40, u'x') + QStringLiteral(" y")), QString(40, u'x') + QStringLiteral("\ny"));
}

TEST_F(TableChartTest, LinksShowOnlyTheRelativesThatAreInTheTableToo) {
    cousinFamily();
    // Otto, his wife Anna, his father Paul and his first wife Sophie (that marriage not
    // selected); their children Max, Maria and Fritz are not in the table.
    const QString table = personTable(QStringLiteral("Links.db"), {{2, QStringLiteral("a"), QString()},
                                                                   {3, QStringLiteral("b"), QString()},
                                                                   {4, QStringLiteral("c"), QString()},
                                                                   {13, QStringLiteral("d"), QString()}});
    QList<int> persons;
    for (const charts::SourceRow& r : readTable(table, true)) persons << r.pn;
    charts::ChartBuilder b(*database, options);
    ASSERT_TRUE(b.MakeTableLinksChart(persons));
    // E2 and E3 are family nodes. Paul's family is drawn although his wife is not in the table,
    // because he and his child Otto both are. Sophie stands as a person without any family node
    // being required for her.
    for (const char* n : {"P2", "P3", "P4", "P13", "E2", "E3"}) EXPECT_NE(b.graph.find(QString::fromLatin1(n)), nullptr) << n;
    for (const char* n : {"P1", "P14", "P12", "P5", "E1"}) EXPECT_EQ(b.graph.find(QString::fromLatin1(n)), nullptr) << n;
    // Kinship runs through the family node: parent to family, then family to child. A direct edge
    // between two persons would not say which marriage a child belongs to.
    EXPECT_TRUE(hasEdge(b.graph, QStringLiteral("P4"), QStringLiteral("E3"), charts::EdgeFather));
    EXPECT_TRUE(hasEdge(b.graph, QStringLiteral("E3"), QStringLiteral("P2"), charts::EdgeChild));
    EXPECT_TRUE(hasEdge(b.graph, QStringLiteral("P2"), QStringLiteral("E2"), charts::EdgeFather));
    EXPECT_TRUE(hasEdge(b.graph, QStringLiteral("P3"), QStringLiteral("E2"), charts::EdgeMother));
    EXPECT_FALSE(hasEdge(b.graph, QStringLiteral("E2"), QStringLiteral("P1")));
}

TEST_F(TableChartTest, BadSourceTablesAreRefusedWithAMessage) {
    open();
    db::Table wrong;
    wrong.setTableName(outDir + QStringLiteral("Falsch.db"));
    db::TableDef def;
    // Both fields have usable types, but PN is in second place, and that alone must be enough for
    // a refusal.
    def.add(QStringLiteral("Name"), db::FieldType::Alpha, 20).add(f::PN, db::FieldType::Integer);
    wrong.setDefinitionForCreate(def);
    wrong.createTable();
    // The structure of this table is right and it has no rows, so it passes the check of the
    // fields and fails on being empty.
    const QString empty = personTable(QStringLiteral("Leer.db"), {});
    QList<charts::SourceRow> rows;
    EXPECT_FALSE(charts::ReadSourceTable(outDir + QStringLiteral("Falsch.db"), false, user, rows));
    EXPECT_FALSE(charts::ReadSourceTable(outDir + QStringLiteral("fehlt.db"), false, user, rows));
    EXPECT_FALSE(charts::ReadSourceTable(empty, false, user, rows));
    const QStringList said = user.messages(2);
    // Three refusals give three messages in the order of the calls, so no failure is silent and
    // none is reported twice.
    ASSERT_EQ(said.size(), 3);
    EXPECT_TRUE(said.at(0).contains(QStringLiteral("1. Feld muss")));
    EXPECT_TRUE(said.at(1).endsWith(QStringLiteral("ist nicht definiert!")));
    EXPECT_TRUE(said.at(2).endsWith(QStringLiteral("ist leer!")));
}

// A man born at Adorf, living at "Berg/Tal" from 1875 (his preferred life phase), dying there;
// married 1880 at Adorf, where his first child after the marriage was born.
TEST_F(TableChartTest, LifePlacesFollowTheOptionsAndDateTheMansFirstChildByTheMarriage) {
    writeFamily({{600, 0, 0, "m", "Weber", "Georg", "1850.03.01", "Adorf"},
                 {601, 0, 0, "f", "Vogt", "Rosa", "1855.01.01", "Cburg"},
                 {602, 600, 601, "f", "Weber", "Anna", "1881.05.05", "Adorf"},
                 {603, 600, 601, "m", "Weber", "Karl", "1884.02.02", "Dhausen"},
                 {604, 600, 601, "m", "Weber", "Voreilig", "1870.01.01", "Früh"}},
                {});
    // The marriage is stored as day, month and year, unlike the birth dates of the persons. The
    // collected entry uses just its year.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                            {{{f::EN, 1}, {f::PNM, 600}, {f::ENrM, 1}, {f::PNF, 601}, {f::ENrF, 1}, {f::V, QStringLiteral("X")},
                              {f::Datum, QStringLiteral("12.04.1880")}, {f::Ort, QStringLiteral("Adorf")}}});
    phase(600, "Berg/Tal", "1875", "X");
    phase(600, "Nebenort", "1890", "");
    open();
    // The death is entered after open(), because died() edits the person's row through the opened
    // database.
    died(600, "1920.01.01", "Berg/Tal");
    const QStringList georg = charts::CollectLifePlaces(*database, options, 600);
    ASSERT_FALSE(georg.isEmpty());
    // An entry is the date, a slash and the place. Since the date begins with the year, sorting
    // the entries as text sorts them by time, and the birth comes first.
    EXPECT_EQ(georg.first(), QStringLiteral("1850.03.01/Adorf"));
    EXPECT_TRUE(georg.contains(QStringLiteral("1880/Adorf"))) << georg.join(u'|').toStdString();
    EXPECT_TRUE(georg.contains(QStringLiteral("1884.02.02/Dhausen")));
    EXPECT_TRUE(georg.contains(QStringLiteral("1920.01.01/Berg/Tal")));
    EXPECT_FALSE(georg.join(u'|').contains(QStringLiteral("Früh"))) << "a child born before the marriage";
    EXPECT_FALSE(georg.join(u'|').contains(QStringLiteral("Nebenort"))) << "only the preferred phase";
    // Strictly rising order proves two things at once: the list is sorted, and no entry appears
    // twice.
    for (qsizetype i = 1; i < georg.size(); ++i) EXPECT_LT(georg.at(i - 1), georg.at(i));
    // The place begins after the first slash. Splitting at the last one would turn "Berg/Tal" into
    // "Tal".
    EXPECT_EQ(charts::LifePlacePlace(QStringLiteral("1920.01.01/Berg/Tal")), QStringLiteral("Berg/Tal"));

    // The mother's children count with their own birth dates; switched off they are gone.
    EXPECT_TRUE(charts::CollectLifePlaces(*database, options, 601).contains(QStringLiteral("1881.05.05/Adorf")));
    options.set(lo::mLoKindf, false);
    options.set(lo::mLoKindm, false);
    // This option lifts the restriction to the preferred phase, so "Nebenort", which has no mark,
    // now appears. Dhausen came in through a child alone and is gone with the child options.
    options.set(lo::mLP, true);
    const QStringList plain = charts::CollectLifePlaces(*database, options, 600);
    EXPECT_FALSE(plain.join(u'|').contains(QStringLiteral("Dhausen")));
    EXPECT_TRUE(plain.join(u'|').contains(QStringLiteral("Nebenort"))) << "all phases";
    EXPECT_TRUE(charts::CollectLifePlaces(*database, options, 999).isEmpty());
}

// The exclusion list of the database folder: Georg (600) listed there keeps his own places
// but none of his children's; Rosa is not listed and keeps hers. A folder without the file
// has no list, and the text of "Lebensorte" shows the entries with blanks for "/".
TEST_F(TableChartTest, TheExclusionListTakesTheChildrensPlacesFromThePersonsListed) {
    writeFamily({{600, 0, 0, "m", "Weber", "Georg", "1850.03.01", "Adorf"},
                 {601, 0, 0, "f", "Vogt", "Rosa", "1855.01.01", "Cburg"},
                 {602, 600, 601, "m", "Weber", "Karl", "1884.02.02", "Dhausen"}},
                {});
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                            {{{f::EN, 1}, {f::PNM, 600}, {f::ENrM, 1}, {f::PNF, 601}, {f::ENrF, 1}, {f::V, QStringLiteral("X")},
                              {f::Datum, QStringLiteral("12.04.1880")}, {f::Ort, QStringLiteral("Adorf")}}});
    open();
    // Checked before the file is written, as a missing list is the normal case and must read as an
    // empty one.
    EXPECT_TRUE(charts::ReadLifePlaceExclusions(state().DatabaseDir).isEmpty());
    {
        // The block closes the file at its end, so its contents are written out before they are
        // read back.
        QFile file(state().DatabaseDir + charts::LifePlaceExclusionFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes mix both kinds of line end, an empty line, surrounding blanks and a line that
        // is no number. Empty lines vanish and blanks are trimmed, but the text line stays in the
        // list: reading does not check for numbers.
        file.write("600\r\n\r\n  17 \nkeine Zahl\n");
    }
    const QStringList list = charts::ReadLifePlaceExclusions(state().DatabaseDir);
    EXPECT_EQ(list, (QStringList{"600", "17", "keine Zahl"}));
    // The first two cases differ in the list alone, so they show that the list takes the child's
    // place from person 600. The third uses the same list for his wife, who is not on it and keeps
    // the place of the same child.
    const struct Case {
        int pn;
        bool listed;  // the exclusion list in force
        bool childPlace;
    } cases[] = {{600, false, true}, {600, true, false}, {601, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        charts::LifePlaceCollector collector(*database, options, c.listed ? list : QStringList());
        const QStringList places = collector.CollectLifePlaces(c.pn);
        EXPECT_EQ(places.contains(QStringLiteral("1884.02.02/Dhausen")), c.childPlace) << places.join(u'|').toStdString();
        EXPECT_FALSE(places.isEmpty()) << "the person's own birth place stays";
    }
    // Each slash becomes three blanks, the one inside "Berg/Tal" as well, so the text is for
    // reading and can't be split back into date and place.
    EXPECT_EQ(charts::LifePlacesText({QStringLiteral("1850.03.01/Adorf"), QStringLiteral("1920/Berg/Tal")}),
              QStringLiteral("Lebensorte:\r\n1850.03.01   Adorf\r\n1920   Berg   Tal"));
    EXPECT_EQ(charts::LifePlacesText({}), QStringLiteral("Lebensorte: keine Angaben"));
}

TEST_F(TableChartTest, PlaceChangesDrawEveryMoveOnceBetweenDistinctPlaces) {
    // Places that need quoting, begin with a digit or differ only in punctuation.
    writeFamily({{700, 701, 702, "m", "Öhler", "Jörg", "1850.03.01", "3 Eichen"},
                 {701, 0, 0, "m", "Öhler", "Paul", "1820.01.01", "Sankt-Georgen"},
                 {702, 0, 0, "f", "Haas", "Grete \"Gretl\"", "1825.01.01", "Sankt Georgen"},
                 {703, 0, 0, "m", "Einzel", "Egon", "1830.01.01", "Nirgends"}},
                {});
    // Each of the three relatives gets one phase in a place other than the birth place, which
    // makes exactly one move each.
    phase(700, "Back\\slash", "1875", "X");
    phase(701, "3 Eichen", "1849", "X");
    phase(702, "3 Eichen", "1849", "X");
    open();
    died(700, "1920.01.01", "Back\\slash");
    charts::ChartBuilder b(*database, options);
    ASSERT_TRUE(b.MakePlaceChangeChart(700, 2, 0, 1, {})) << b.failure.toStdString();
    EXPECT_EQ(b.generationSpan, 2);
    // The last place is that of the person the chart starts from, where he moved in 1875 and died
    // in 1920.
    EXPECT_EQ(b.lastPlace, QStringLiteral("Back\\slash"));
    // "Sankt-Georgen" and "Sankt Georgen" must stay two boxes. Node names are cleaned of special
    // characters, so the two could easily end up with the same name and merge into one place.
    EXPECT_EQ(b.graph.countKind(charts::NodePlace), 4) << "3 Eichen, Back\\slash, Sankt-Georgen, Sankt Georgen";
    // One node for each move: the son in 1875, the father in 1849 and the mother in 1849. The
    // son's death in 1920 adds none, since it happened where he already lived.
    EXPECT_EQ(b.graph.countKind(charts::NodeMoveMan), 2);
    EXPECT_EQ(b.graph.countKind(charts::NodeMoveWoman), 1);
    EXPECT_EQ(b.graph.countKind(charts::NodeMan) + b.graph.countKind(charts::NodeWoman), 0);
    // A move is named after the person number and the year, and the year is also the last line of
    // its box.
    EXPECT_EQ(b.graph.find(QStringLiteral("P700_1875"))->label.last(), QStringLiteral("1875"));
    EXPECT_TRUE(hasEdge(b.graph, QStringLiteral("P700_1875"), QStringLiteral("O_Back_slash"), charts::NodeMoveMan));
    // The place box lists the surnames met there with their years.
    bool eichen = false;
    // The box is looked up by its text, so the test does not depend on the name made for a place
    // that begins with a digit. The flag then proves that the box was there at all.
    for (const charts::GraphNode& n : b.graph.nodes())
        if (n.Text == QStringLiteral("3 Eichen")) {
            eichen = true;
            // The first line is the place, then come the surnames in order. Father and son share
            // one line: the father came in 1849 and the son left in 1875, hence 1849-1875. The
            // mother has a single year there.
            EXPECT_EQ(n.label, (QStringList{QStringLiteral("3 Eichen"), QStringLiteral("Haas 1849"),
                                            QStringLiteral("Öhler 1849-1875")}));
        }
    EXPECT_TRUE(eichen);

    // The father line ends at a parentage cycle; a person with one place adds nothing.
    charts::ChartBuilder single(*database, options);
    // Having just one place is no failure: the call succeeds and the graph stays empty. A person
    // who can't be found, as with 0 or 999 below, makes the call fail.
    ASSERT_TRUE(single.MakePlaceChangeChart(703, 0, 0, 0, {}));
    EXPECT_TRUE(single.graph.nodes().isEmpty());
    charts::ChartBuilder missing(*database, options);
    EXPECT_FALSE(missing.MakePlaceChangeChart(0, 3, 0, 2, {}));
    EXPECT_FALSE(missing.MakePlaceChangeChart(999, 3, 0, 0, {}));
}

TEST_F(TableChartTest, ParentageCyclesEndTheStemWalks) {
    // Persons 800 and 801 are entered as each other's father, so a walk up the fathers comes back
    // to where it began.
    writeFamily({{800, 801, 0, "m", "Kreis", "Anton", "1900.01.01", "Adorf"},
                 {801, 800, 802, "m", "Kreis", "Berthold", "1870.01.01", "Bdorf"},
                 {802, 0, 0, "f", "Kreis", "Cilli", "1875.01.01", "Cdorf"}},
                {});
    phase(800, "Bdorf", "1920", "X");
    phase(801, "Adorf", "1890", "X");
    open();
    // Six generations are allowed, so a walk that did not notice the cycle would meet both men
    // three times. The count has to stay at two moves in each of the variants.
    for (const int variant : {1, 2, 3}) {
        SCOPED_TRACE(variant);
        charts::ChartBuilder b(*database, options);
        ASSERT_TRUE(b.MakePlaceChangeChart(800, 6, 0, variant, {}));
        EXPECT_EQ(b.graph.countKind(charts::NodeMoveMan), 2);
    }
}

TEST_F(TableChartTest, EveryTableAndPlaceChartRendersWithTheRealDot) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    cousinFamily();
    // The quotes, the backslash and the semicolon in these places have a meaning in the dot
    // language. If one reached the file unescaped, dot would stop with an error or read the label
    // wrongly.
    phase(2, "Adorf \"Nord\"", "1889", "X");
    phase(3, "Back\\slash", "1890", "X");
    phase(4, "Adorf \"Nord\"", "1860", "X");
    phase(1, "Bärental;Süd", "1915", "X");
    // The cases that follow descent lines find them by these numbers, so they are assigned before
    // the loop.
    database->Kekall2(1, 10, 1);
    options.set(charts::graphoptions::Dot_prg, dotProgram());
    options.set(charts::graphoptions::mgdot, true);
    options.set(charts::graphoptions::FrmGrp, 5);
    // Blanks and a semicolon in the table's name reach the chart title and test its quoting as
    // well. The memo brings quotes, a line break and a backslash into a note.
    const QString table = personTable(QStringLiteral("Tab elle; 1.db"), {{2, QStringLiteral("a"), QStringLiteral("Notiz \"zitiert\"\r\nmit \\ Strich")},
                                                                      {10, QStringLiteral("b"), QString()},
                                                                      {1, QStringLiteral("c"), QString()},
                                                                      {3, QStringLiteral("d"), QString()}});
    exchange::CommandRunner runner;
    runner.timeoutMs = 60000;
    struct Case {
        int tag;
        QString titleStart;
    };
    const Case cases[] = {
        {54, QStringLiteral("Abstammungslinien der Personen aus Tab elle; 1.db")},
        {80, QStringLiteral("Abfolge Tab elle; 1")},
        {81, QStringLiteral("Abfolge Tab elle; 1")},
        {110, QStringLiteral("Verknüpfungen in Tab elle; 1.db")},
        {60, QStringLiteral("Ortswechsel von Max Kern, Bärental;Süd")},
        {61, QStringLiteral("Ortswechsel der Vorfahren von Max Kern, Bärental;Süd (max. 3 Generationen)")},
        {62, QStringLiteral("Ortswechsel im Vaterstamm von Max Kern")},
        {63, QStringLiteral("Ortswechsel im Namensstamm (FName) von Max Kern")},
        {64, QStringLiteral("Ortswechsel in der Abstammungslinie von Otto Kern")},
        {65, QStringLiteral("Ortswechsel in Abstammungslinien von Personen in Tab elle; 1.db")},
        {66, QStringLiteral("Ortswechsel von Personen in Tabelle Tab elle; 1.db")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        charts::ChartRequest request;
        request.tag = c.tag;
        // Case 64 draws the line of descent of Otto, person 2, as its title says; the other cases
        // that start from a person use Max, person 1.
        request.pn = c.tag == 64 ? 2 : 1;
        request.generations = 3;
        request.sourceTable = table;
        request.gdotPath = outDir + QStringLiteral("Grafik %1; p.gdot").arg(c.tag);
        const charts::RenderResult r = charts::RunChart(*database, options, user, runner, request);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The request asks for "Grafik" and the file is looked for as "grafik": the name is
        // written in lower case, which matters where file names are case-sensitive.
        const QString gdot = outDir + QStringLiteral("grafik %1; p.gdot").arg(c.tag);
        QFile file(gdot);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("label=\"\\n") + c.titleStart)) << text.right(400).toStdString();
        const DotRun svg = runDot(gdot, QStringLiteral("svg"));
        EXPECT_EQ(svg.exitCode, 0);
        // dot can warn about a file and still exit with 0, so the error output has to be empty
        // too.
        EXPECT_TRUE(svg.err.isEmpty()) << svg.err.toStdString();
        // This counts lines that begin with one quoted name followed directly by its label. An
        // edge line has an arrow and a second name in between and is not counted.
        const int nodes = static_cast<int>(text.count(QRegularExpression(QStringLiteral("^\"[^\"]+\" \\[ label="),
                                                                           QRegularExpression::MultilineOption)));
        EXPECT_GT(nodes, 0);
        // A name used in an edge without a line of its own would make dot invent a plain node. The
        // picture would then have more nodes than the file declares.
        EXPECT_EQ(svgNodeTitles(svg.out).size(), nodes) << "every node drawn once";
        const DotRun png = runDot(gdot, QStringLiteral("png"));
        EXPECT_EQ(png.exitCode, 0);
        EXPECT_TRUE(png.err.isEmpty()) << png.err.toStdString();
        EXPECT_TRUE(png.out.startsWith("\x89PNG"));
    }
    // Checked after the loop, so a message from any of the runs above fails the test.
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    // The table was given the result table's columns and stays where it was.
    EXPECT_TRUE(QFileInfo::exists(table));
}

// Three stems: Otto (50) with his children, his son Karl (52) as a stem of his own, and Egon
// (80), unrelated. Karl stands on his own chart, pointed to from his father's.
TEST_F(TableChartTest, TheChartSetDrawsOneChartPerStemWithPointersBetweenThem) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    // Karl (52) is a child in the first family and the husband in the second, which makes him the
    // link between two charts. The third marriage has no wife on record, so Egon's chart is built
    // from an incomplete family.
    writeFamily({{50, 0, 0, "m", "Kern", "Otto", "1850.01.01"},     {51, 0, 0, "f", "Lang", "Anna", "1852.01.01"},
                 {52, 50, 51, "m", "Kern", "Karl", "1875.01.01"},   {53, 50, 51, "f", "Kern", "Grete", "1877.01.01"},
                 {60, 0, 0, "f", "Roth", "Emma", "1876.01.01"},     {61, 52, 60, "f", "Kern", "Käthe", "1900.01.01"},
                 {80, 0, 0, "m", "Allein", "Egon", "1900.01.01"},   {81, 80, 0, "f", "Allein", "Erna", "1925.01.01"}},
                {{1, 50, 1, 51, 1, "X", "1874"}, {2, 52, 1, 60, 1, "X", "1899"}, {3, 80, 1, 0, 0, "X", "1924"}});
    open();
    options.set(charts::graphoptions::Dot_prg, dotProgram());
    options.set(charts::graphoptions::mgdot, true);
    options.set(charts::graphoptions::FrmGrp, 2);  // png
    exchange::CommandRunner runner;
    runner.timeoutMs = 60000;
    charts::ChartSetRequest set;
    set.founders = {50, 52, 80, 999};  // a person the database does not hold is no stem
    // The titles belong to the founders by position. An empty one is filled with the founder's
    // name, so chart 2 is headed "Karl Kern". The list may be shorter than the founders.
    set.stemTitles = {QStringLiteral("Stamm \"Otto\""), QString(), QStringLiteral("Egon")};
    set.generations = 3;
    set.folder = outDir + QStringLiteral("satz mit; blank");
    QDir().mkpath(set.folder);
    const charts::ChartSetResult r = charts::RunDescendantChartSet(*database, options, user, runner, set);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Four founders are asked for and three charts made: 999 is passed over without failing the
    // set, and the "von 3" in the titles counts the charts really drawn.
    ASSERT_EQ(r.pictures.size(), 3);
    // The file names carry the chart's position in the set and the founder's person number, so
    // they stay distinct within the folder.
    const QString base = set.folder + QStringLiteral("/nfs_tafel");
    const QStringList files = {base + QStringLiteral("1_p50.gdot"), base + QStringLiteral("2_p52.gdot"),
                               base + QStringLiteral("3_p80.gdot")};
    QStringList texts;
    for (const QString& file : files) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        texts << QString::fromUtf8(f.readAll());
        for (const char* format : {"svg", "png"}) {
            const DotRun run = runDot(file, QString::fromLatin1(format));
            EXPECT_EQ(run.exitCode, 0) << format;
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        }
    }
    // The quotes in the title are written with a backslash before them, as a bare quote would end
    // the label.
    EXPECT_TRUE(texts.at(0).contains(QStringLiteral("Nachfahrentafel 1 von 3:  Stamm \\\"Otto\\\" (3 Generationen)")))
        << texts.at(0).right(300).toStdString();
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("Nachfahrentafel 2 von 3:  Karl Kern (3 Generationen)")));
    // Chart 1 points down from Karl to chart 2, chart 2 up from Karl to chart 1.
    EXPECT_TRUE(texts.at(0).contains(QStringLiteral("\"To2Fm1\" [ label=\"Tafel 2\"")));
    // A pointer node is named by where it leads and where it stands: To2Fm1 is on chart 1 and
    // leads to chart 2, while Fm1To2 is its counterpart on chart 2. The edge runs out of Karl on
    // his father's chart and into him on his own.
    EXPECT_TRUE(texts.at(0).contains(QStringLiteral("\"P52\" -> \"To2Fm1\"")));
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("\"Fm1To2\" [ label=\"Tafel 1\"")));
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("\"Fm1To2\" -> \"P52\"")));
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("\"P61\"")));
    // Egon's stem is related to neither of the others, so his chart has no pointer. The heading
    // does not disturb the check, since "Nachfahrentafel " has a small "t".
    EXPECT_FALSE(texts.at(2).contains(QStringLiteral("Tafel ")));
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(QStringLiteral("_NfsScr.db"))))
        << "the help table is removed";

    // Without a template there is nothing to draw.
    user.clearCalls();
    // An empty request names no founder, so the set fails before drawing. The calls recorded so
    // far were cleared first, so the list compared next holds this run's message alone.
    EXPECT_FALSE(charts::RunDescendantChartSet(*database, options, user, runner, charts::ChartSetRequest{}).ok);
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Es ist keine Listenvorlage für Nachfahren definiert!")});
}

}  // namespace unit_tablecharts_test
