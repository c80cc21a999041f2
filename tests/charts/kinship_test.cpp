// Kinship between two persons of one family as the user meets it: the words of every key
// from 101 to 402 and beyond, half-siblings, in-laws with and without their generations, a
// son-in-law, the second wife, the exchange marriage that makes double cousins
// ("zweifach"), godparents; the preview text, the report of the lines, and the charts of
// every kind drawn by the real dot.
//
//   Adam (100) oo Auguste (101): Bernd (110), Bruno (111)
//   Bernd oo Berta (112): Conrad (120), Clemens (121)          Bruno oo Bettina (113): Cäcilie (122)
//   Conrad oo (1.) Dora (130): Emil (1), Elke (2)               Cäcilie oo Xaver (123)
//   Conrad oo (2.) Doris (131): Egon (3)                        Clemens oo Claudia (132): Erwin (4)
//   Otto (170) oo Olga (171): Frieda (140), Fritz (141)
//   Emil oo Frieda: Gustav (10), Gisela (11)    Elke oo Fritz: Gerd (12)   (Gustav and Gerd are double cousins)
//   Gustav oo Hanna (150): Ida (20)   Ida oo Jakob (160): Kurt (30)   Gisela oo Hugo (142)   Gerd: Jens (21)
//   Clemens is Emil's godfather. Ülrike (199) and Udo (198) are each other's parent (a parentage
//   cycle); Ute (300) is related to nobody.

#include "chartfixture.h"

#include "charts/graphbuild.h"
#include "familydb/dboptions.h"
#include "charts/graphrender.h"
#include "charts/kinshiplines.h"
#include "charts/nodepictures.h"
#include "reports/charts/kinship.h"
#include "reports/entries/supplementoptions.h"
#include "settings/optionids.h"
#include "support/outsidetools.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <functional>

// File-local names of this source stay its own inside a unity batch.
namespace unit_kinship_test {

using namespace chartstest;

namespace {

using reports::charts::GetInLawKinshipText;
using reports::charts::GetKinshipText;
using reports::charts::KinshipResult;

// The numbers at the start of a row are the person, the father and the mother, with 0 for a parent
// not recorded, and the last text is the birth date. Expected words, chart nodes and reported
// ancestors below are derived from these links, so a changed parent moves results in several
// tests. Jens (21) has a father but no mother.
const QList<Person> kKin = {
    {100, 0, 0, "m", "Kern", "Adam", "1780.01.01"},      {101, 0, 0, "f", "Ast", "Auguste", "1782.01.01"},
    {110, 100, 101, "m", "Kern", "Bernd", "1810.01.01"}, {111, 100, 101, "m", "Kern", "Bruno", "1812.01.01"},
    {112, 0, 0, "f", "Bär", "Berta", "1811.01.01"},      {113, 0, 0, "f", "Dorn", "Bettina", "1813.01.01"},
    {120, 110, 112, "m", "Kern", "Conrad", "1840.01.01"}, {121, 110, 112, "m", "Kern", "Clemens", "1842.01.01"},
    {122, 111, 113, "f", "Kern", "Cäcilie", "1845.01.01"}, {123, 0, 0, "m", "Zorn", "Xaver", "1843.01.01"},
    {130, 0, 0, "f", "Öhler", "Dora", "1845.01.01"},     {131, 0, 0, "f", "Sauer", "Doris", "1850.01.01"},
    {132, 0, 0, "f", "Quast", "Claudia", "1846.01.01"},  {1, 120, 130, "m", "Kern", "Emil", "1870.01.01"},
    {2, 120, 130, "f", "Kern", "Elke", "1872.01.01"},    {3, 120, 131, "m", "Kern", "Egon", "1880.01.01"},
    {4, 121, 132, "m", "Kern", "Erwin", "1875.01.01"},   {170, 0, 0, "m", "Weiß", "Otto", "1840.01.01"},
    {171, 0, 0, "f", "Rau", "Olga", "1842.01.01"},       {140, 170, 171, "f", "Weiß", "Frieda", "1871.01.01"},
    {141, 170, 171, "m", "Weiß", "Fritz", "1869.01.01"}, {10, 1, 140, "m", "Kern", "Gustav", "1895.01.01"},
    {11, 1, 140, "f", "Kern", "Gisela", "1897.01.01"},   {12, 141, 2, "m", "Weiß", "Gerd", "1896.01.01"},
    {142, 0, 0, "m", "Jung", "Hugo", "1895.01.01"},      {150, 0, 0, "f", "Lenz", "Hanna", "1896.01.01"},
    {20, 10, 150, "f", "Kern", "Ida", "1920.01.01"},     {160, 0, 0, "m", "Mohr", "Jakob", "1918.01.01"},
    {30, 160, 20, "m", "Mohr", "Kurt", "1945.01.01"},    {21, 12, 0, "m", "Weiß", "Jens", "1925.01.01"},
    {199, 198, 0, "f", "Schleife", "Ülrike", "1900.01.01"}, {198, 0, 199, "m", "Schleife", "Udo", "1930.01.01"},
    {300, 0, 0, "f", "Fremd", "Ute", "1900.01.01"},
};
// Each row gives the marriage's own number, then the husband with the count of this marriage among
// his, then the wife with hers. Conrad (120) stands in row 4 with count 1 and in row 5 with count
// 2, which is where "2. Ehefrau" for Doris comes from. The marriage number returns in the charts
// as the node name: row 4 is E4.
const QList<Union> kKinUnions = {
    {1, 100, 1, 101, 1, "X", "1808"},  {2, 110, 1, 112, 1, "X", "1838"},  {3, 111, 1, 113, 1, "X", "1840"},
    {4, 120, 1, 130, 1, "X", "1868"},  {5, 120, 2, 131, 1, "X", "1878"},  {6, 121, 1, 132, 1, "X", "1872"},
    {7, 123, 1, 122, 1, "X", "1866"},  {8, 170, 1, 171, 1, "X", "1866"},  {9, 1, 1, 140, 1, "X", "1893"},
    {10, 141, 1, 2, 1, "X", "1894"},   {11, 10, 1, 150, 1, "X", "1918"},  {12, 160, 1, 20, 1, "X", "1942"},
    {13, 142, 1, 11, 1, "X", "1920"},
};

// The result is empty when no dot is found on the PATH. The two tests that draw charts test for
// this first and skip themselves.
QString dotProgram() { return QStandardPaths::findExecutable(QStringLiteral("dot")); }

struct DotRun {
    // Stays -1 when dot cannot be started, does not finish in time or crashes, so a comparison
    // with 0 fails in these cases too.
    int exitCode = -1;
    QByteArray out, err;
};

// Runs dot a second time, apart from the program's own renderer, on a chart file already written.
// No output file is named, so dot writes the picture to standard output, where it can be checked
// for being empty.
DotRun runDot(const QString& file, const QString& format) {
    QProcess p;
    // A relative name inside the chart file is resolved against the working directory, so dot is
    // started in the folder of the file.
    p.setWorkingDirectory(QFileInfo(file).absolutePath());
    p.start(dotProgram(), {QStringLiteral("-T") + format, file});
    DotRun r;
    // The wait also returns false when the program could not be started. The result then keeps
    // exit code -1 and empty buffers, and the destructor of the process ends a dot that is still
    // running.
    if (!p.waitForFinished(60000)) return r;
    // After a crash the exit code of QProcess means nothing, so it is replaced by -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// GoogleTest makes a new fixture object and calls SetUp before each TEST_F, so the tests do not
// depend on the order they run in for the family's rows. The test of the picture band is a plain
// TEST because it needs no database.
class KinshipChartTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        writeFamily(kKin, kKinUnions);
        // Clemens (121) as godfather of Emil (1). The link is a row of its own beside the uncle
        // relation that follows from the parents, so the pair can yield "Onkel väterlicherseits,
        // Pate" when godparents are asked for and the uncle alone when they are not.
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                                {{{f::PN, 1}, {f::PNV, 121}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}}});
        // Emil's preferred picture (the file is made by the test that switches pictures on);
        // Conrad's cannot be found.
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Medien,
                                {{{f::PN, 1}, {f::Folge, 1}, {f::Datei, QStringLiteral("emil kern.jpg")}, {f::Vorzug, QStringLiteral("X")}},
                                 {{f::PN, 120}, {f::Folge, 1}, {f::Datei, QStringLiteral("fehlt.jpg")}, {f::Vorzug, QStringLiteral("X")}}});
        // Comes after the tables are filled, so that the opened database holds the family, the
        // godfather and the picture rows from the start.
        open();
        // Both limits are set to 6 explicitly because CalcKinship takes them from the options, and
        // the preview test expects the two sixes in its heading.
        options.set(charts::kinshipoptions::Gen1ctr, 6);
        options.set(charts::kinshipoptions::Gen2ctr, 6);
    }
    const QString PB = familydb::ProtectedBlank(options);
};

}  // namespace

TEST_F(KinshipChartTest, KinshipWordsOfEveryKeyAndRelation) {
    // Words asks for blood, in-law and godparent terms. Chain asks for the link between two
    // persons through a common spouse, such as two wives of one husband, which a separate function
    // answers.
    enum How { Words, Chain };
    struct Case {
        const char* what;
        // The expected word says what p2 is to p1: 1 and 10 give "Sohn" because Gustav is the son
        // of Emil. Swapping the numbers asks a different question, as the godfather and godchild
        // rows show.
        int p1, p2;
        // A default QString stands for no kinship term. Qt compares a null string and an empty one
        // as equal, so the functions may return either.
        QString expected;
        How how = Words;
        // With 0 the relations by marriage drop out: Hugo (142) is "Schwiegersohn" to Emil at 6
        // and nothing at 0.
        int inLaw = 6;
        // Leaves out degrees that have no word of their own. Cäcilie (122) is then an empty text
        // to Emil instead of "Verwandte 5. Grades".
        bool restricted = false;
        bool godparents = false;
    };
    // Read after SetUp has run. It hides the fixture's member of the same name, which is
    // initialised earlier, when the fixture object is constructed.
    const QString PB = familydb::ProtectedBlank(options);
    // The key is a1 times 100 plus a2, the steps from p1 and from p2 up to the common ancestor,
    // both counting the person itself. Emil, Conrad, Bernd, Adam make a1=4 and Cäcilie, Bruno,
    // Adam make a2=3, hence 403; the degree leaves out the two persons, 3 + 2 = 5. "zweifach
    // Schwager" needs two separate ways: Fritz is the brother of Emil's wife Frieda and the
    // husband of Emil's sister Elke. For the double cousins the side is Gustav's mother's, so the
    // ancestor found first is on the side of Otto and Olga.
    const Case cases[] = {
        {"101 the person itself", 1, 1, QStringLiteral("selbst")},
        {"102 son", 1, 10, QStringLiteral("Sohn")},
        {"102 daughter", 1, 11, QStringLiteral("Tochter")},
        {"103 granddaughter", 1, 20, QStringLiteral("Enkelin")},
        {"104 great-grandson", 1, 30, QStringLiteral("Urenkel")},
        {"201 father", 1, 120, QStringLiteral("Vater")},
        {"201 mother", 1, 130, QStringLiteral("Mutter")},
        {"202 sister", 1, 2, QStringLiteral("Schwester")},
        {"202 half-brother by the second wife", 1, 3, QStringLiteral("Halb-Bruder")},
        {"202 half-brother seen from him", 3, 1, QStringLiteral("Halb-Bruder")},
        // Gerd is also the nephew of Emil's wife: the same key as the blood line adds nothing.
        {"203 nephew", 1, 12, QStringLiteral("Neffe")},
        {"204 great-nephew", 1, 21, QStringLiteral("Großneffe")},
        {"301 grandfather", 1, 110, QStringLiteral("Großvater väterlicherseits")},
        {"302 uncle", 1, 121, QStringLiteral("Onkel väterlicherseits")},
        {"303 cousin", 1, 4, QStringLiteral("Vetter väterlicherseits")},
        {"401 great-grandfather", 1, 100, QStringLiteral("Urgroßvater väterlicherseits")},
        {"402 great-uncle", 1, 111, QStringLiteral("Großonkel väterlicherseits")},
        {"403 a degree without a word", 1, 122, QStringLiteral("Verwandte 5.") + PB + QStringLiteral("Grades (a1=4, a2=3)")},
        {"403 with restricted terms", 1, 122, QString(), Words, 6, true},
        {"wife", 1, 140, QStringLiteral("Ehefrau")},
        {"son-in-law", 1, 142, QStringLiteral("Schwiegersohn")},
        {"daughter-in-law", 1, 150, QStringLiteral("Schwiegertochter")},
        {"grandson-in-law", 1, 160, QStringLiteral("Schwiegerenkel")},
        {"mother-in-law", 1, 171, QStringLiteral("Schwiegermutter")},
        {"son-in-law without in-law generations", 1, 142, QString(), Words, 0},
        {"father-in-law", 1, 170, QStringLiteral("Schwiegervater")},
        {"stepmother", 1, 131, QStringLiteral("Stiefmutter")},
        {"stepdaughter", 131, 2, QStringLiteral("Stieftochter")},
        {"aunt by marriage", 1, 132, QStringLiteral("angeheiratete Tante väterlicherseits")},
        {"great-aunt by marriage", 1, 113, QStringLiteral("angeheiratete Großtante väterlicherseits")},
        {"in-law of a degree without a word", 1, 123,
         QStringLiteral("Verschwägerter 5.") + PB + QStringLiteral("Grades (a1=4, a2=3)")},
        {"in-law of a degree without a word, restricted", 1, 123, QString(), Words, 6, true},
        {"exchange marriage: brother-in-law twice", 1, 141, QStringLiteral("zweifach Schwager")},
        {"exchange marriage without in-law generations", 1, 141, QString(), Words, 0},
        {"double cousins: the first common ancestor names them", 10, 12, QStringLiteral("Vetter mütterlicherseits")},
        {"godfather", 1, 121, QStringLiteral("Onkel väterlicherseits, Pate"), Words, 6, false, true},
        {"godchild", 121, 1, QStringLiteral("Neffe, Patenkind"), Words, 6, false, true},
        {"no kinship", 1, 300, QString()},
        {"a parentage cycle ends", 199, 198, QStringLiteral("Vater")},
        {"second wife of the first husband", 130, 131, QStringLiteral("2.") + PB + QStringLiteral("Ehefrau des Ehemanns"),
         Chain},
        {"first wife seen from the second", 131, 130, QStringLiteral("1.") + PB + QStringLiteral("Ehefrau des Ehemanns"),
         Chain},
        {"no spouse chain between a man and a woman", 130, 120, QString(), Chain},
        {"number 0", 0, 1, QString()},
        {"negative number", 1, -4, QString()},
    };
    // One searcher kept over all the questions, as a statistics run keeps it, answers each as
    // a search of its own does; so does one that read the tables whole when it was made.
    reports::charts::KinshipSearcher kept(*database);
    // Differs from the searcher above just in when the tables are read, so the same rows must give
    // the same words through either.
    reports::charts::KinshipSearcher wholeTables(*database, reports::charts::KinshipSearcher::Reads::WholeTablesOnce);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString got;
        if (c.how == Chain) {
            // The chain rows are put to this function alone; the two searchers are not asked about
            // them.
            got = GetInLawKinshipText(*database, c.p1, c.p2);
        } else {
            got = GetKinshipText(*database, c.p1, c.p2, c.inLaw, 6, c.godparents, c.restricted);
            // The searcher has answered the rows before this one by now. If this check fails while
            // the one on the free function holds, look for something carried over from an earlier
            // question; the order of the rows then matters for finding it.
            EXPECT_EQ(kept.Text(c.p1, c.p2, c.inLaw, 6, c.godparents, c.restricted), c.expected);
            EXPECT_EQ(wholeTables.Text(c.p1, c.p2, c.inLaw, 6, c.godparents, c.restricted), c.expected) << "tables read whole";
        }
        EXPECT_EQ(got, c.expected);
    }
}

// Checks the text by fragments. They are matched with their CR LF line ends, so a changed line
// break fails here just as a changed word does.
TEST_F(KinshipChartTest, ThePreviewNamesBothPersonsTheWordsAndTheCommonAncestor) {
    KinshipResult r;
    // The second person is printed first, as (2), and the first one after "zu", because the word
    // describes the second as seen from the first. The result pointer is optional: the calls
    // further down leave it out.
    const QString uncle = charts::CalcKinship(*database, options, 1, 121, &r);
    EXPECT_TRUE(uncle.startsWith(QStringLiteral("Verwandtschaftsbeziehung (Blutsverwandtschaft über 6 Generationen, "
                                                 "Verschwägerungen über 6 Generationen):\r\n\r\n(2) PN=121: Kern, Clemens")))
        << uncle.toStdString();
    EXPECT_TRUE(uncle.contains(QStringLiteral("\r\nzu\r\n(1) PN=1: Kern, Emil"))) << uncle.toStdString();
    // The godfather term is part of the text though this call passes no flag for it.
    EXPECT_TRUE(uncle.contains(QStringLiteral("= Onkel väterlicherseits, Pate\r\n\r\nGemeinsamer Vorfahre:\r\nPN=110: Kern, Bernd")))
        << uncle.toStdString();
    // Bernd and Berta are both common ancestors of Emil and Clemens; the one reported is Bernd,
    // the father.
    EXPECT_EQ(r.ancestorBlood, 110);
    // Parent and child name no common ancestor.
    const QString father = charts::CalcKinship(*database, options, 1, 120);
    // The line end directly after the word makes sure that nothing is appended to it.
    EXPECT_TRUE(father.contains(QStringLiteral("= Vater\r\n"))) << father.toStdString();
    EXPECT_FALSE(father.contains(QStringLiteral("Gemeinsamer")));
    // The spouse chain with the linking husband; the protected blank is a plain one here.
    const QString wives = charts::CalcKinship(*database, options, 130, 131);
    // Doris is person (2) and Dora person (1), so the sentence reads from the second wife to the
    // first. Conrad is the husband who links them, and his name follows in the bracket.
    EXPECT_TRUE(wives.contains(QStringLiteral("= 2. Ehefrau des Ehemanns von (1) ( = Kern, Conrad")))
        << wives.toStdString();
    // An in-law line names its ancestor as the spouse's.
    const QString sonInLaw = charts::CalcKinship(*database, options, 1, 141);
    // Otto is the father of Emil's wife Frieda and of Fritz. He is no ancestor of Emil, which is
    // why the heading has to say that he comes in through the marriage of (1).
    EXPECT_TRUE(sonInLaw.contains(QStringLiteral("Gemeinsamer Schwieger-Vorfahre, aus Ehe von (1):\r\nPN=170: Weiß, Otto")))
        << sonInLaw.toStdString();
    EXPECT_TRUE(charts::CalcKinship(*database, options, 1, 300).contains(QStringLiteral("= nicht verwandt\r\n")));
    // Number 0 is answered like a stranger. GetKinshipText gives an empty text for both questions,
    // while the preview puts "nicht verwandt" in its place.
    EXPECT_TRUE(charts::CalcKinship(*database, options, 0, 1).contains(QStringLiteral("= nicht verwandt\r\n")));
    const QString preview = charts::KinshipPreviewText(*database, options, 1, 4);
    // The rows of Emil and Erwin hold a birth date and no other, so neither a dagger nor "+..."
    // may turn up in their preview.
    EXPECT_FALSE(preview.contains(u'†'));
    EXPECT_FALSE(preview.contains(QStringLiteral("+..."))) << preview.toStdString();
}

TEST_F(KinshipChartTest, TheReportWritesEachLineFromTheAncestorDownToBothPersons) {
    // Gerd (12) is in none of the three questions below. Were the record shown to be left on a
    // person of a report, the check at the end would find a number other than 12.
    database->GoToPN(12);
    const int shownBefore = database->ATab->fieldByName(f::PN).asInteger();
    // The file name has to be supplied before the run that will use it, and anew for each of the
    // three reports.
    user.answerFile(outDir + QStringLiteral("Linien_VWL.rtf"));
    ASSERT_TRUE(charts::RunKinshipLinesItem(*database, *report, user, 1, 4, QStringLiteral("Kern, Emil")));
    // The run leaves the report open, so it is closed here before the file is read back.
    report->CloseReportFile(false);
    const QString rtf = readRtf(QStringLiteral("Linien_VWL.rtf"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b Verwandtschaftslinien}"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("= Vetter väterlicherseits\\par "))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Abstammungslinien:")));
    // Conrad married twice: his line names the marriage Emil comes from; the columns run
    // from Bernd down to Emil and to Erwin.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\tab 0 Kern, Bernd\\tab 0 Kern, Bernd\\par ")) ) << rtf.toStdString();
    // A row holds one generation of both lines, the first person's on the left: Bernd beside
    // Bernd, Conrad beside Clemens, Emil beside Erwin. Clemens married once and so stands without
    // a marriage in brackets.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\tab 0 Kern, Conrad (1/1)\\tab 0 Kern, Clemens\\par "))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\tab 0 Kern, Emil\\tab 0 Kern, Erwin\\par "))) << rtf.toStdString();
    // Emil and Erwin are related by blood alone, so the heading for lines by marriage must not
    // appear at all.
    EXPECT_FALSE(rtf.contains(QStringLiteral("Schwiegerlinien:")));
    EXPECT_TRUE(user.messages().isEmpty());

    // The exchange marriage: a line through Emil's wife with the couple at its end.
    user.answerFile(outDir + QStringLiteral("Schwager_VWL.rtf"));
    ASSERT_TRUE(charts::RunKinshipLinesItem(*database, *report, user, 1, 141, QStringLiteral("Kern, Emil")));
    report->CloseReportFile(false);
    const QString inLaw = readRtf(QStringLiteral("Schwager_VWL.rtf"));
    EXPECT_TRUE(inLaw.contains(QStringLiteral("Schwiegerlinien:"))) << inLaw.toStdString();
    // The marriage sign may stand in either column: followed by a tab there is another column
    // after it, followed by the paragraph end it is in the last.
    EXPECT_TRUE(inLaw.contains(QStringLiteral("\\tab oo\\tab ")) || inLaw.contains(QStringLiteral("\\tab oo\\par ")))
        << inLaw.toStdString();

    // No common ancestor: the warning, said in the report as well.
    user.answerFile(outDir + QStringLiteral("Fremd_VWL.rtf"));
    // The missing ancestor does not make the run fail: it returns true and still writes a report.
    // The chart of the same pair behaves differently, as its builder returns false.
    ASSERT_TRUE(charts::RunKinshipLinesItem(*database, *report, user, 1, 300, QStringLiteral("Kern, Emil")));
    report->CloseReportFile(false);
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Kein gemeinsamer Vorfahre feststellbar.")});
    EXPECT_TRUE(readRtf(QStringLiteral("Fremd_VWL.rtf")).contains(QStringLiteral("= nicht verwandt")));
    EXPECT_EQ(database->ATab->fieldByName(f::PN).asInteger(), shownBefore) << "the frame goes back to the person";
}

// With the privacy filter on, the report names no hidden person: each stands as "..." in its
// column and in the heading (Ida, 1920, and Kurt, 1945, are hidden by the birth year 1900;
// Gustav, 1895, is shown).
TEST_F(KinshipChartTest, TheLinesNameNoHiddenPerson) {
    // The filter takes two options, the switch and the year; the year is given as text.
    options.set(familydb::options::oLeb, true);
    options.set(familydb::options::Edit1, QStringLiteral("1900"));
    user.answerFile(outDir + QStringLiteral("Privat_VWL.rtf"));
    ASSERT_TRUE(charts::RunKinshipLinesItem(*database, *report, user, 1, 30, QStringLiteral("Kern, Emil")));
    report->CloseReportFile(false);
    const QString rtf = readRtf(QStringLiteral("Privat_VWL.rtf"));
    // Guards against a filter that hides too much: Gustav lies on the line between Emil and the
    // hidden Ida and has to keep his name.
    EXPECT_TRUE(rtf.contains(QStringLiteral("Kern, Gustav"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("..."))) << rtf.toStdString();
    // The surname is tested through "Mohr", which Kurt has and no shown person of this line does.
    // "Kern" would prove nothing for Ida, since Emil and Gustav bear it too.
    for (const char* hidden : {"Ida", "Kurt", "Mohr"})
        EXPECT_FALSE(rtf.contains(QString::fromUtf8(hidden))) << hidden << "\n" << rtf.toStdString();
}

TEST_F(KinshipChartTest, TheKinshipLinesChartJoinsBothPersonsThroughTheirAncestors) {
    // A builder keeps its graph, the kinship words and the failure text as members that are read
    // after the call. A new one is made for each question here, so nothing of an earlier chart can
    // satisfy a check.
    charts::ChartBuilder b(*database, options);
    ASSERT_TRUE(b.MakeKinshipLinesChart(1, 4, 6, 6, false));
    QStringList nodes;
    for (const charts::GraphNode& n : b.graph.nodes()) nodes << n.Knoten;
    // Sorted because the order in which nodes are added is not under test. The sort is by text, so
    // P132 comes before P4. P stands before a person's number and E before a marriage's: E2, E4
    // and E6 are rows 2, 4 and 6 of the marriages. Conrad's second marriage, E5 with Doris (P131),
    // must be absent, since Emil does not descend from it.
    nodes.sort();
    // Bernd and Berta over Conrad (with Dora) and Clemens (with Claudia) down to Emil and Erwin.
    EXPECT_EQ(nodes, (QStringList{"E2", "E4", "E6", "P1", "P110", "P112", "P120", "P121", "P130", "P132", "P4"}));
    EXPECT_EQ(b.kinshipText, QStringLiteral("Vetter väterlicherseits"));
    // Both persons asked about carry mark 2, the same value the descent and kinship charts give to
    // Emil.
    EXPECT_EQ(b.graph.find(QStringLiteral("P1"))->mark, 2);
    EXPECT_EQ(b.graph.find(QStringLiteral("P4"))->mark, 2);

    // A married couple related only by marriage: the couple's marriage node and both lines.
    charts::ChartBuilder spouses(*database, options);
    // Emil and Fritz are brothers-in-law by two marriages, so two links have to be drawn: E9,
    // where Frieda is the sister of Fritz, and E10, where Elke is the sister of Emil. Otto (P170)
    // is there as the father of Frieda and Fritz.
    ASSERT_TRUE(spouses.MakeKinshipLinesChart(1, 141, 6, 6, false));
    EXPECT_NE(spouses.graph.find(QStringLiteral("E9")), nullptr) << "Emil oo Frieda";
    EXPECT_NE(spouses.graph.find(QStringLiteral("E10")), nullptr) << "Fritz oo Elke";
    EXPECT_NE(spouses.graph.find(QStringLiteral("P170")), nullptr);

    charts::ChartBuilder none(*database, options);
    EXPECT_FALSE(none.MakeKinshipLinesChart(1, 300, 6, 6, false));
    EXPECT_EQ(none.failure, QStringLiteral("Kein gemeinsamer Vorfahre feststellbar."));
    charts::ChartBuilder zero(*database, options);
    // Number 0 is refused with false, whereas one person asked twice is a valid question and gives
    // a chart with the word "selbst".
    EXPECT_FALSE(zero.MakeKinshipLinesChart(0, 1, 6, 6, false));
    charts::ChartBuilder self(*database, options);
    EXPECT_TRUE(self.MakeKinshipLinesChart(1, 1, 6, 6, false));
    EXPECT_EQ(self.kinshipText, QStringLiteral("selbst"));
}

// Calls the builders directly and looks at the graph, so these rules are checked even where dot is
// not installed.
TEST_F(KinshipChartTest, SinglePersonBuildersFollowTheirRules) {
    // Family sheet "erweitert" of Conrad: both wives with their children.
    charts::ChartBuilder sheet(*database, options);
    ASSERT_TRUE(sheet.MakeFamilySheetChart(120, true));
    for (const char* n : {"P130", "P131", "P1", "P2", "P3", "P110", "P112", "E4", "E5"})
        EXPECT_NE(sheet.graph.find(QString::fromLatin1(n)), nullptr) << n;
    // "normal" of Emil: the wife with her parents.
    charts::ChartBuilder normal(*database, options);
    // The smaller sheet still reaches one generation both ways: Emil's parents Conrad and Dora,
    // and his children Gustav and Gisela.
    ASSERT_TRUE(normal.MakeFamilySheetChart(1, false));
    for (const char* n : {"P140", "P170", "P171", "P10", "P11", "P120", "P130"})
        EXPECT_NE(normal.graph.find(QString::fromLatin1(n)), nullptr) << n;

    // The descent lines run down to the proband of the main Kekule table.
    database->Kekall2(1, 10, 1);
    charts::ChartBuilder descent(*database, options);
    ASSERT_TRUE(descent.MakePersonDescentChart(110)) << descent.failure.toStdString();
    EXPECT_NE(descent.graph.find(QStringLiteral("P120")), nullptr);
    EXPECT_EQ(descent.graph.find(QStringLiteral("P1"))->mark, 2);
    EXPECT_EQ(descent.graph.find(QStringLiteral("P121")), nullptr) << "Clemens holds no Kekule number";
    charts::ChartBuilder fromProband(*database, options);
    // Emil is the proband himself, so there is no line from him down to the proband, and the
    // builder says so in its failure text.
    EXPECT_FALSE(fromProband.MakePersonDescentChart(1));
    EXPECT_TRUE(fromProband.failure.startsWith(QStringLiteral("Es kann keine Abstammungslinie ermittelt werden.")));
    charts::ChartBuilder outside(*database, options);
    // Hanna is the wife of Emil's son and not an ancestor of his, so she has no line down to him
    // either.
    EXPECT_FALSE(outside.MakePersonDescentChart(150));

    // The kinship chart: the ancestors over two generations with their descendants.
    charts::ChartBuilder kin(*database, options);
    // The persons named below hang on different ancestors of Emil: Clemens and his son Erwin on
    // Bernd; Elke, Egon and Elke's son Gerd on Conrad.
    ASSERT_TRUE(kin.MakeKinshipChart(1, 3, 4, 0, 0));
    for (const char* n : {"P110", "P121", "P4", "P2", "P3", "P12"})
        EXPECT_NE(kin.graph.find(QString::fromLatin1(n)), nullptr) << n;
    EXPECT_EQ(kin.graph.find(QStringLiteral("P1"))->mark, 2);
    // Father stems: only sons at every level below the ancestors.
    charts::ChartBuilder sons(*database, options);
    // The last argument, 2, selects the father stems. They end with Gustav, whose one child Ida is
    // a daughter.
    ASSERT_TRUE(sons.MakeDescendantChart(100, 5, 2));
    int children = 0;
    for (const charts::GraphEdge& e : sons.graph.edges()) {
        // Edges of other kinds are passed over, so the count and the test for men concern children
        // alone and say nothing about wives.
        if (e.Art != charts::EdgeChild) continue;
        ++children;
        EXPECT_EQ(sons.graph.find(e.Ziel)->Art, charts::NodeMan) << e.Ziel.toStdString();
    }
    EXPECT_EQ(children, 8);  // Bernd, Bruno; Conrad, Clemens; Emil, Egon, Erwin; Gustav
    // Cäcilie and Elke are the daughters within these stems. With Elke left out, her son Gerd is
    // not reached either, which is why the count above stays at 8.
    EXPECT_EQ(sons.graph.find(QStringLiteral("P122")), nullptr);
    EXPECT_EQ(sons.graph.find(QStringLiteral("P2")), nullptr);
}

// Takes each kind through the whole way from request to picture, then gives the chart file to dot
// again to see that it is accepted without a complaint.
TEST_F(KinshipChartTest, EveryChartKindOfTheMenuRendersWithTheRealDot) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    // Needed for the row with tag 44, the descent lines, which are drawn from the stored Kekule
    // numbers.
    database->Kekall2(1, 10, 1);
    options.set(charts::graphoptions::Dot_prg, dotProgram());
    options.set(charts::graphoptions::GrafArt, 0);
    options.set(charts::graphoptions::mgdot, true);
    // 5 selects svg; the picture test below uses 2 for png.
    options.set(charts::graphoptions::FrmGrp, 5);
    exchange::CommandRunner runner;
    runner.timeoutMs = 60000;
    struct Case {
        // Selects the kind of chart. Neighbouring numbers can be variants of one kind: 20 to 23
        // are the descendant chart in full, by name stems, by father stems and by mother stems.
        int tag;
        // The person the chart is about. For tag 130 it is the second of the two, with Emil as the
        // first through person1.
        int pn;
        int generations;
        // Compared as the beginning of the title, so a row may stop early: that of tag 20 ends at
        // the bracket and leaves what follows unchecked.
        QString titleStart;
    };
    const Case cases[] = {
        {10, 1, 4, QStringLiteral("Ahnentafel Emil Kern (4 Generationen)")},
        {20, 100, 5, QStringLiteral("Nachfahrentafel Adam Kern (")},
        {21, 100, 5, QStringLiteral("Nachfahrentafel, Namensstämme (FName) Adam Kern")},
        {22, 100, 5, QStringLiteral("Nachfahrentafel (VaterStämme) Adam Kern")},
        {23, 100, 5, QStringLiteral("Nachfahrentafel (MutterStämme) Adam Kern")},
        {30, 1, 0, QStringLiteral("Familienblatt Emil Kern")},
        {31, 120, 0, QStringLiteral("Familienblatt Conrad Kern")},
        {44, 110, 0, QStringLiteral("Abstammungslinien für Bernd Kern")},
        {70, 1, 3, QStringLiteral("Verwandtschaft von Emil Kern (3 Vorfahren-, dann +3 Nachfahren-Generationen)")},
        {71, 1, 3, QStringLiteral("Verwandtschaft von Emil Kern, Namensstämme (FName) (3 Vorfahren-")},
        {90, 1, 3, QStringLiteral("Sanduhrtafel für Emil Kern (3 Vorfahren- und 3 Nachfahren-Generationen)")},
        {91, 120, 3, QStringLiteral("Sanduhrtafel für Conrad Kern, Namensstämme (FName)")},
        {100, 1, 4, QStringLiteral("Familienstruktur Emil Kern (4 Generationen)")},
        {130, 4, 0, QStringLiteral("Verwandtschaftslinien für Emil Kern / Erwin Kern (Vetter väterlicherseits)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        charts::ChartRequest request;
        request.tag = c.tag;
        request.pn = c.pn;
        request.person1 = 1;
        request.generations = c.generations;
        // The same for all rows. It shows in the titles of tags 70 and 90, next to the ancestor
        // generations from the row.
        request.descendantGenerations = 3;
        request.gdotPath = outDir + QStringLiteral("Grafik %1; p%2.gdot").arg(c.tag).arg(c.pn);
        const charts::RenderResult r = charts::RunChart(*database, options, user, runner, request);
        // The rest of the loop reads the file this run writes, so the test stops here if the run
        // failed.
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The file is written under a lower-case name: "Grafik 10; p1.gdot" is asked for and
        // "grafik 10; p1.gdot" is found. Where file names are case-sensitive, opening the
        // requested spelling would fail.
        const QString gdot = outDir + QStringLiteral("grafik %1; p%2.gdot").arg(c.tag).arg(c.pn);
        QFile file(gdot);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The title follows a backslash and an n, the line break of the dot language, not a real
        // line end in the file.
        EXPECT_TRUE(text.contains(QStringLiteral("label=\"\\n") + c.titleStart)) << text.right(400).toStdString();
        for (const char* format : {"svg", "png"}) {
            const DotRun run = runDot(gdot, QString::fromLatin1(format));
            EXPECT_EQ(run.exitCode, 0) << format;
            // dot can print a warning and still exit with 0, so text on the error channel counts
            // as a failure of its own.
            EXPECT_TRUE(run.err.isEmpty()) << format << ": " << run.err.toStdString();
            EXPECT_FALSE(run.out.isEmpty());
        }
        if (c.tag == 100) {
            EXPECT_TRUE(text.contains(QStringLiteral("shape=point")));
            EXPECT_TRUE(text.contains(QStringLiteral("shape=plaintext, fontcolor=blue")));
        }
    }
    // Besides checking the good runs, this makes sure that the three messages counted below come
    // from the three failing ones.
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();

    // Bad input: a missing person, no common ancestor and an unwritable folder end with a
    // message and no picture.
    charts::ChartRequest missing;
    missing.tag = 30;
    missing.pn = 999;
    missing.gdotPath = outDir + QStringLiteral("fb_p999.gdot");
    EXPECT_FALSE(charts::RunChart(*database, options, user, runner, missing).ok);
    charts::ChartRequest strangers;
    strangers.tag = 130;
    strangers.person1 = 1;
    strangers.pn = 300;
    strangers.gdotPath = outDir + QStringLiteral("vwl_p300.gdot");
    EXPECT_FALSE(charts::RunChart(*database, options, user, runner, strangers).ok);
    // The lack of a common ancestor has to be noticed before the chart file is written.
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("vwl_p300.gdot")));
    charts::ChartRequest nowhere;
    nowhere.tag = 20;
    nowhere.pn = 100;
    nowhere.generations = 3;
    // The proc file system of Linux lets nobody create folders in it, so the write fails even when
    // the tests run as root.
    nowhere.gdotPath = QStringLiteral("/proc/nicht-schreibbar/nf_p100.gdot");
    EXPECT_FALSE(charts::RunChart(*database, options, user, runner, nowhere).ok);
    const QStringList said = user.messages(2);
    // Stops the test on a wrong count, because the next lines index the list. The messages stand
    // in the order of the three runs.
    ASSERT_EQ(said.size(), 3) << said.join(u'|').toStdString();
    EXPECT_EQ(said[0], QStringLiteral("Person 999 ist nicht vorhanden."));
    EXPECT_EQ(said[1], QStringLiteral("Kein gemeinsamer Vorfahre feststellbar."));
    EXPECT_TRUE(said[2].startsWith(QStringLiteral("Die Grafik-Datei"))) << said[2].toStdString();
}

TEST(NodePictures, TheBandLeavesRoomForTheLabelLines) {
    struct Case {
        int lines;
        // The path of the program is an input to the height: the two rows with 4 lines differ in
        // it alone and give 196 and 260, as the height of a line is taken as 0.56 for one and 0.67
        // for the other.
        const char* dot;
        int band;
    };
    const Case cases[] = {
        {3, "/usr/bin/dot", 131},  // 3 x 0.56 x 400 / (6.8 - 1.68) = 131.25
        {4, "/usr/bin/dot", 196},  // 896 / 4.56 = 196.49
        {2, "/usr/bin/dot", 79},   // 448 / 5.68 = 78.87
        {4, "C:/Graphviz 2.26/bin/dot", 260},  // 4 x 0.67 x 400 / (6.8 - 2.68) = 260.19
        {0, "/usr/bin/dot", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(charts::NodePictureBandHeight(c.lines, QString::fromLatin1(c.dot)), c.band);
    }
    // A tall picture is scaled to 400 pixels high; a wide one is cut at 1000.
    QImage tall(300, 600, QImage::Format_RGB32);
    tall.fill(Qt::black);
    const QImage node = charts::NodePictureImage(tall, 131, QColor(0xE0, 0xF0, 0xFF));
    // 400 rows of picture and 131 of band make 531. The scaled picture starts at the left edge and
    // is 200 wide, so column 600 lies beside it and is white, while row 450 lies below it and has
    // the band's colour.
    EXPECT_EQ(node.size(), QSize(1000, 531));
    EXPECT_EQ(node.pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(node.pixelColor(10, 450), QColor(0xE0, 0xF0, 0xFF));
    EXPECT_EQ(node.pixelColor(600, 10), QColor(Qt::white));
    QImage wide(3000, 400, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    // A band of 0 adds no rows, so the height stays at 400.
    EXPECT_EQ(charts::NodePictureImage(wide, 0, Qt::white).size(), QSize(1000, 400));
}

TEST_F(KinshipChartTest, PicturesGoIntoThePersonBoxesAndLeaveNothingBehind) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    const QString pictures = outDir + QStringLiteral("Bilder/");
    QDir().mkpath(pictures);
    QImage photo(240, 320, QImage::Format_RGB32);
    photo.fill(QColor(200, 120, 40));
    // The name has to match the media row written in SetUp. The file named in Conrad's row is not
    // created, which gives the case of a picture that cannot be found.
    ASSERT_TRUE(photo.save(pictures + QStringLiteral("emil kern.jpg"), "JPG"));
    options.set(settings::options::JPGEdit, pictures);
    options.set(charts::graphoptions::pBilder, true);
    options.set(charts::graphoptions::Dot_prg, dotProgram());
    options.set(charts::graphoptions::FrmGrp, 2);  // png
    options.set(charts::graphoptions::mgdot, true);
    // A folder apart from the source pictures, so that a converted picture found or missing here
    // can come from a chart run alone.
    const QString folder = outDir + QStringLiteral("chart/");
    QDir().mkpath(folder);
    exchange::CommandRunner runner;
    runner.timeoutMs = 60000;
    charts::ChartRequest request;
    request.tag = 10;
    request.pn = 1;
    // Two generations bring in Emil's parents, and with them Conrad, whose picture is missing.
    request.generations = 2;
    request.gdotPath = folder + QStringLiteral("at_p1.gdot");
    const charts::RenderResult r = charts::RunChart(*database, options, user, runner, request);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    QFile gdot(folder + QStringLiteral("at_p1.gdot"));
    ASSERT_TRUE(gdot.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(gdot.readAll());
    // The picture is named without a folder and as png although the source is a jpg: the node
    // refers to the converted copy beside the chart file.
    static const QRegularExpression node(QStringLiteral("\"P1\" \\[ label=\"[^\"]*\", shape=box, image=\"emil kern.png\", "
                                                       "imagescale=true, labelloc=b, height=1.6, fixedsize=true, "));
    EXPECT_TRUE(node.match(text).hasMatch()) << text.toStdString();
    // The picture was made at the size of the Part while the layout ran, then removed; the
    // person without a findable picture is drawn without one.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("emil kern.png")));
    // The single match is Emil's. The attribute imagescale does not count, since the equals sign
    // does not follow "image" there.
    EXPECT_EQ(text.count(QStringLiteral("image=")), 1);
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    QImage drawn(r.picture);
    EXPECT_FALSE(drawn.isNull());

    // Kept with svg, which names its pictures; 4 label lines give a 196-pixel band.
    options.set(charts::graphoptions::FrmGrp, 5);
    const charts::RenderResult svg = charts::RunChart(*database, options, user, runner, request);
    ASSERT_TRUE(svg.ok) << svg.message.toStdString();
    const QImage made(folder + QStringLiteral("emil kern.png"));
    // The height is 400 + 196 = 596. The photo is just 320 high, yet its part of the node image
    // has the full 400 rows.
    EXPECT_EQ(made.size(), QSize(1000, 596));
    // Charts without pictures do not make them.
    options.set(charts::graphoptions::FrmGrp, 2);
    // The option for pictures is still on, so it is the kind of chart that decides here. The new
    // path keeps the check from reading the chart file of the runs before.
    request.tag = 100;
    request.gdotPath = folder + QStringLiteral("fs_p1.gdot");
    ASSERT_TRUE(charts::RunChart(*database, options, user, runner, request).ok);
    QFile fs(folder + QStringLiteral("fs_p1.gdot"));
    ASSERT_TRUE(fs.open(QIODevice::ReadOnly));
    EXPECT_FALSE(fs.readAll().contains("image="));
}

}  // namespace unit_kinship_test
