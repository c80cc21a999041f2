// The result and clan lists of a result table: hidden persons keep number 0 and the others
// stay gapless; persons standing alone go after the next full hundred above the table size;
// an empty table writes a list without entries.

#include "listfixture.h"

#include "lists/resultlists.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "reports/output/registers.h"
#include "support/libreoffice.h"

#include <QDir>
#include <QScopeGuard>
#include <map>

using namespace liststest;

namespace {

// Each test sets up the family first, then options, the result table and the report file, and only
// then runs a list. The lists return how many persons got a number. readReport() loads the closed
// file into rtf, the text plain() works on.
class ResultListTest : public ListTest {
protected:
    // Fills the report file's result table with (PN, Sort) rows.
    void fillResultTable(const QList<std::pair<int, QString>>& rows) {
        // The table is created in the database folder, so the family must be set up before this
        // call; listTable() then hands out the table just made.
        run().appendices.work().createResultTable(QDir(state().DatabaseDir).filePath(QStringLiteral("_Erg.db")));
        db::Table* t = run().appendices.work().listTable();
        // A failed ASSERT leaves only this helper, not the test that called it; here it keeps the
        // loop from using a null table.
        ASSERT_NE(t, nullptr);
        for (const auto& [pn, sort] : rows) {
            t->append();
            t->setValue(f::PN, pn);
            // The register test below expects the text before " !" as the group: "Kern !Max" is
            // filed under "Kern". Rows are stored in the order given, so any sorted order has to
            // come from the list.
            t->setValue(f::Sort, sort);
            t->post();
        }
    }
    void readReport(const QString& file) {
        rtf = DecodeCp1252(reportstest::readBytes(outDir + file));
    }
};

// Max and his father Otto are a family; Sophie (Otto's first wife, union not selected) and
// Hans (whose son is not listed) stand alone; Maria (born 1920) is hidden.
const QList<std::pair<int, QString>> kRows = {
    {1, QStringLiteral("Kern !Max")},     {14, QStringLiteral("Kern !Maria")}, {2, QStringLiteral("Kern !Otto")},
    {13, QStringLiteral("Jäger !Sophie")}, {10, QStringLiteral("Kern !Hans")},
};

}  // namespace

TEST_F(ResultListTest, HiddenPersonsKeepZeroAndTheOthersStayGapless) {
    // Hiding depends on the two options together: with the limit 1900, Maria, born 1920, is
    // hidden.
    cousinFamily();
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1900"));
    fillResultTable(kRows);
    openReport(QStringLiteral("Ergebnis.rtf"), 4);
    lists::ResultLists lists(run());
    // Five rows give 4, because the hidden person is not counted. The last argument true also
    // finishes the report, so the file can be read without closing it here.
    EXPECT_EQ(lists.WriteResultList(QStringLiteral("Abfrage"), true, true), 4);
    const QHash<int, int>& n = lists.resultNumbers();
    // Sorted: Jäger Sophie, Kern Hans, Kern Maria (hidden), Kern Max, Kern Otto.
    EXPECT_EQ(n.value(13), 1);
    EXPECT_EQ(n.value(10), 2);
    // Maria stands between Hans and Max in sort order, but her zero uses up no number: Max follows
    // Hans's 2 with 3.
    EXPECT_EQ(n.value(14), 0);
    EXPECT_EQ(n.value(1), 3);
    EXPECT_EQ(n.value(2), 4);
    readReport(QStringLiteral("Ergebnis.rtf"));
    EXPECT_TRUE(plain().contains(QStringLiteral("Ergebnisliste: Abfrage"))) << plain().toStdString();
    EXPECT_FALSE(plain().contains(QStringLiteral("Maria"))) << plain().toStdString();
}

TEST_F(ResultListTest, ClanListPutsPersonsStandingAloneAfterTheNextHundred) {
    cousinFamily();
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1900"));
    options.set(lists::mEinz, true);
    fillResultTable(kRows);
    openReport(QStringLiteral("Sippe.rtf"), 4);
    lists::ResultLists lists(run());
    // Five rows lie below the first full hundred, so the persons standing alone start at 101,
    // while the family counts from 1.
    EXPECT_EQ(lists.WriteClanList(QStringLiteral("Abfrage"), false, true), 4);
    const auto& c = lists.clanNumbers();
    // Unlike the result list, which reports 0 for her, the clan list must have no entry at all for
    // the hidden person.
    EXPECT_FALSE(c.contains(14));
    EXPECT_EQ(c.value(1).gen, 0);
    EXPECT_EQ(c.value(1).lfd, 1);
    EXPECT_EQ(c.value(2).lfd, 2);
    // Generation 1 marks the persons standing alone here, 0 the family's father and son. Sophie
    // comes before Hans because Jäger sorts before Kern.
    EXPECT_EQ(c.value(13).gen, 1);
    EXPECT_EQ(c.value(13).lfd, 101);
    EXPECT_EQ(c.value(10).lfd, 102);
    readReport(QStringLiteral("Sippe.rtf"));
    const QString text = plain();
    // Sophie and Hans share one heading, and it must come after the family block.
    EXPECT_EQ(text.count(QStringLiteral("Einzelpersonen")), 1) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("Otto")), text.indexOf(QStringLiteral("Einzelpersonen")));
    EXPECT_TRUE(leftWorkTables().isEmpty() || !leftWorkTables().contains(QStringLiteral("_WorkScr.db")));

    struct Case {
        int rows, first;
    };
    // The hundred must lie strictly above the row count: 99 rows still give 101, but exactly 100
    // rows already give 201.
    for (const Case k : {Case{0, 101}, Case{99, 101}, Case{100, 201}, Case{250, 301}})
        EXPECT_EQ(lists::FirstStandaloneNumber(k.rows), k.first) << k.rows;
}

TEST_F(ResultListTest, EmptyResultTableWritesNoEntry) {
    cousinFamily();
    // The table exists but has no rows, so both lists must cope with finding nothing to read.
    fillResultTable({});
    openReport(QStringLiteral("Leer.rtf"), 4);
    lists::ResultLists lists(run());
    EXPECT_EQ(lists.WriteClanList(QStringLiteral("leer"), true, true), 0);
    // The first list has finished its report, so the second needs a file of its own; both run on
    // the same empty table.
    openReport(QStringLiteral("Leer2.rtf"), 4);
    lists::ResultLists again(run());
    EXPECT_EQ(again.WriteResultList(QStringLiteral("leer"), false, true), 0);
}

TEST_F(ResultListTest, MarriageListNamesEachSelectedUnionOnceInDateOrder) {
    cousinFamily();
    options.set(lists::mEList, true);
    // Otto and Anna (1889) and Paul and Emma (1858) are selected; Otto's first marriage to
    // Sophie (1884) is not.
    fillResultTable({{2, QStringLiteral("Kern !Otto")}, {3, QStringLiteral("Lang !Anna")},
                     {4, QStringLiteral("Kern !Paul")}, {13, QStringLiteral("Jäger !Sophie")}});
    openReport(QStringLiteral("Ehen.rtf"), 4);
    lists::ResultLists lists(run());
    // Rows alone do not decide which marriages appear: Otto and Sophie are both in the table, yet
    // 1884 must stay out, while Paul's 1858 marriage must appear although Emma has no row.
    EXPECT_EQ(lists.WriteClanList(QStringLiteral("Ehen"), false, true), 4);
    readReport(QStringLiteral("Ehen.rtf"));
    const QString text = plain();
    const qsizetype at = text.indexOf(QStringLiteral("Ehenliste"));
    ASSERT_GE(at, 0) << text.toStdString();
    // Only the text from the marriage heading on is searched, so years in the person entries
    // before it cannot disturb the counts.
    const QString marriages = text.mid(at);
    EXPECT_EQ(marriages.count(QStringLiteral("1889")), 1) << marriages.toStdString();
    EXPECT_EQ(marriages.count(QStringLiteral("1858")), 1) << marriages.toStdString();
    EXPECT_FALSE(marriages.contains(QStringLiteral("1884"))) << marriages.toStdString();
    // By name Otto comes before Paul, which would put 1889 first; only date order gives 1858
    // before 1889.
    EXPECT_LT(marriages.indexOf(QStringLiteral("1858")), marriages.indexOf(QStringLiteral("1889")));
}

TEST_F(ResultListTest, WithTwoHundredFiftyRowsTheStandingAloneStartAt301) {
    // The persons hold bare pointers into these byte arrays, so the list must outlive their use.
    // Being static it keeps its contents when the test is repeated in one process, hence the
    // clear().
    static QList<QByteArray> given;
    given.clear();
    QList<Person> persons;
    QList<std::pair<int, QString>> rows;
    // Zero padding makes text order equal number order; without it P10 would sort before P2 and
    // the numbers expected below would shift.
    for (int i = 1; i <= 250; ++i) given << QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
    // Persons 1 and 2 are father and son; the other 248 have nobody in the list.
    for (int i = 1; i <= 250; ++i) {
        persons.append({i, i == 2 ? 1 : 0, 0, "m", "Solo", given[i - 1].constData(), ""});
        rows.append({i, QStringLiteral("Solo !") + QString::fromLatin1(given[i - 1])});
    }
    writeFamily(persons, {});
    open();
    options.set(lists::mEinz, true);
    fillResultTable(rows);
    openReport(QStringLiteral("Solo.rtf"), 4);
    lists::ResultLists lists(run());
    EXPECT_EQ(lists.WriteClanList(QStringLiteral("Solo"), false, true), 250);
    const auto& c = lists.clanNumbers();
    EXPECT_EQ(c.value(1).lfd, 1);
    EXPECT_EQ(c.value(2).lfd, 2);
    EXPECT_EQ(c.value(3).gen, 1);
    EXPECT_EQ(c.value(3).lfd, 301);
    // The 248 persons standing alone take 301 to 548: person 250 is the 248th, and 301 + 247 =
    // 548. Numbers 3 to 300 stay unused.
    EXPECT_EQ(c.value(250).lfd, 548);
}

TEST_F(ResultListTest, TheSortFieldRegisterFilesEachListedPersonUnderItsGroup) {
    cousinFamily();
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1900"));
    options.set(reports::options::mSortFdInx, true);
    fillResultTable(kRows);
    openReport(QStringLiteral("Gruppen.rtf"), 4);
    lists::ResultLists lists(run());
    // Written into a running list, so the register can be read before the closing run.
    EXPECT_EQ(lists.WriteResultList(QStringLiteral("Gruppen"), true, false), 4);
    // Maps each group of register 10 to its references joined by commas, so two groups mean two
    // keys.
    std::map<QString, QString> filed;
    for (const reports::RegisterEntry* e : report->registers[10].sorted()) filed[e->key] = e->refs.join(u',');
    // Jäger Sophie 1, Kern Hans 2, Max 3, Otto 4; the hidden Maria (number 0) adds nothing.
    ASSERT_EQ(filed.size(), 2u);
    EXPECT_TRUE(filed[QStringLiteral("Jäger")].contains(QStringLiteral("1")));
    const QString kern = filed[QStringLiteral("Kern")];
    for (const char* n : {"2", "3", "4"}) EXPECT_TRUE(kern.contains(QString::fromLatin1(n))) << kern.toStdString();
    // The numbers given run from 1 to 4, so a digit 0 could only come from the hidden person.
    EXPECT_FALSE(kern.contains(QStringLiteral("0"))) << kern.toStdString();
    // The list was run with false as its last argument and left the file open; it must be closed
    // before its text, register included, is read back.
    report->CloseReportFile(false);
    readReport(QStringLiteral("Gruppen.rtf"));
    EXPECT_TRUE(plain().contains(QStringLiteral("Sortierfeld"))) << plain().right(800).toStdString();
}

TEST_F(ResultListTest, TheExulBLayoutOfTheClanList) {
    writeFamily(kCousinFamily, kCousinUnions);
    // Ida is a child of Otto (2) and Anna (3), which gives the entry its father and mother lines.
    // She is added before open(), like the rest of the family.
    person(20, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Ida")}, {f::Vater, 2}, {f::Mutter, 3},
                {f::Geschl, QStringLiteral("f")}, {f::GebDat, QStringLiteral("1895.04.04")},
                {f::Status, QStringLiteral("ledig")}, {f::Rel, QStringLiteral("ev")},
                {f::Herkunft, QStringLiteral("Wörth {Pfalz}")}, {f::TaufPat, QStringLiteral("Grete Haas")}});
    open();
    for (const char* id : {"mStatus", "mRel", "mHerk", "mPatF", "mHerkInx"}) options.set(QString::fromLatin1(id), true);
    options.set(lopt::ExulB, true);
    fillResultTable({{2, QStringLiteral("Kern !Otto")}, {3, QStringLiteral("Lang !Anna")},
                     {20, QStringLiteral("Kern !Ida")}});
    openReport(QStringLiteral("Exul.rtf"), 34);
    lists::ResultLists lists(run());
    EXPECT_EQ(lists.WriteClanList(QStringLiteral("Exulanten"), false, true), 3);
    readReport(QStringLiteral("Exul.rtf"));
    const QString text = plain();
    const qsizetype ida = text.indexOf(QStringLiteral("Ida"));
    ASSERT_GE(ida, 0) << text.toStdString();
    // The window of 400 characters from her name keeps the checks close to Ida's entry.
    const QString entry = text.mid(ida, 400);
    // Braces are group marks in RTF, so "{Pfalz}" is found in the text only if the writer escaped
    // them.
    for (const char* part : {"<ledig>", ", ev.", ", aus Wörth {Pfalz}", "Paten: Grete Haas", "Vater: ", "Mutter: "})
        EXPECT_TRUE(entry.contains(QString::fromUtf8(part))) << part << "\n" << entry.toStdString();
    EXPECT_LT(entry.indexOf(QStringLiteral("Vater: ")), entry.indexOf(QStringLiteral("Mutter: ")));

    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        // The checks on the RTF text have already run by now. Without the tools the PDF part is
        // skipped on a developer's machine but fails in CI.
        if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
        GTEST_SKIP() << "soffice or pdftotext missing";
    }
    QString error;
    const QString pdf =
        testsupport::convertWithLibreOffice(outDir + QStringLiteral("Exul.rtf"), QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString office = testsupport::pdfText(pdf);
    // The same special characters must also survive a real word processor's reading of the file,
    // not just the test's own decoding.
    for (const char* part : {"Sippenliste: Exulanten", "<ledig>", "aus Wörth {Pfalz}", "Paten:"})
        EXPECT_TRUE(office.contains(QString::fromUtf8(part))) << part << "\n" << office.toStdString();
}
