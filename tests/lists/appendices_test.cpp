// The name-to-place/occupation appendix: one male line's generations 5, 4 and 3 with the
// same place and occupation merge to "5 - 3"; another line of the surname becomes "Kern*";
// without Kekule numbers the rows widen to " 3 - 5"; a man without a preferred occupation
// gets his death place with " (?)", without places "unbekannt"; a woman without one no row.

#include "listfixture.h"

#include "lists/appendices.h"

using namespace liststest;

namespace {

// Fixture for the name-to-place/occupation lists. lineFamily() builds the persons, and the tests
// then either call the fill and merge steps directly or let the closing appendix run both on a
// work table.
class NameProfessionTest : public ListTest {
protected:
    // Appends one occupation phase, a row with Art "B", straight to the table of life phases. An X
    // in Vorzug marks the preferred one, and an empty Vorzug an ordinary one.
    void phase(int pn, int folge, const char* occupation, const char* place, bool preferred) {
        testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen,
                                {{{f::PN, pn}, {f::Folge, folge}, {f::Art, QStringLiteral("B")},
                                  {f::Lebensph, QString::fromUtf8(occupation)}, {f::Ort, QString::fromUtf8(place)},
                                  {f::Vorzug, preferred ? QStringLiteral("X") : QString()}}});
    }
    void lineFamily() {
        // 3 Anton (8) <- 4 Bernd (16) <- 5 Carl (32); 6 Dieter (12) a Kern of another line;
        // 7 Emil without phases but a death place, 8 Franz without anything, 9 Gisela.
        writeFamily({{3, 4, 0, "m", "Kern", "Anton", "1900.01.01"}, {4, 5, 0, "m", "Kern", "Bernd", "1870.01.01"},
                     {5, 0, 0, "m", "Kern", "Carl", "1840.01.01"},  {6, 0, 0, "m", "Kern", "Dieter", "1872.01.01"},
                     {7, 0, 0, "m", "Lang", "Emil", "1850.01.01"},  {8, 0, 0, "m", "Ohne", "Franz", "1850.01.01"},
                     {9, 0, 0, "f", "Roth", "Gisela", "1850.01.01"}},
                    {});
        for (int pn : {3, 4, 5}) phase(pn, 1, "Bauer", "Adorf", true);
        phase(6, 1, "Müller", "Öhringen", true);
        // Gisela's only occupation is not marked as preferred. As a woman she then gets no row,
        // while Emil and Franz get theirs from the death place or as "unbekannt".
        phase(9, 1, "Näherin", "Adorf", false);
        open();
        // The death place is set after open(), since ATab belongs to the opened database. GoToPN
        // puts it on Emil first, so that the edit changes his record.
        database->GoToPN(7);
        database->ATab->edit();
        database->ATab->setValue(f::SterOrt, QStringLiteral("Bdorf"));
        database->ATab->post();
    }
};

}  // namespace

TEST_F(NameProfessionTest, OneMaleLineMergesToARangeOldestFirst) {
    lineFamily();
    bool withKekule = false;
    // Each entry holds person number, Kekule number and generation. Here the generation is 0 and
    // has to come from the Kekule number. Dieter (12) stands between Anton and Bernd, so the merge
    // must also join rows that are not neighbours.
    QList<lists::NameProfessionRow> rows = lists::FillNameProfessionRows(
        *database, {{3, 8, 0}, {6, 12, 0}, {4, 16, 0}, {5, 32, 0}, {7, 10, 0}, {8, 11, 0}, {9, 13, 0}}, &withKekule);
    ASSERT_TRUE(withKekule);
    lists::MergeNameProfessionRows(rows, true, [this](double k) { return int(database->Gen(k)); });
    QStringList shown;
    for (const auto& r : rows) shown << r.name + u'|' + r.place + u'|' + r.occupation + u'|' + r.gen;
    // 8, 16 and 32 double each time, so they are one male line, in generations 3, 4 and 5. 12 also
    // lies in generation 3 but not on that line, and gets the star.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Kern|Adorf|Bauer|5 - 3"), QStringLiteral("Kern*|Öhringen|Müller|3"),
                                  QStringLiteral("Lang|Bdorf (?)||3"), QStringLiteral("Ohne|unbekannt||3")}))
        << shown.join(u'\n').toStdString();
}

TEST_F(NameProfessionTest, WithoutKekuleNumbersRowsWidenTheirRange) {
    lineFamily();
    // Starts with the opposite of the expected value, so the assertion holds only if the call
    // really sets the flag.
    bool withKekule = true;
    QList<lists::NameProfessionRow> rows =
        lists::FillNameProfessionRows(*database, {{5, 0, 5}, {3, 0, 3}, {4, 0, 4}, {6, 0, 4}}, &withKekule);
    ASSERT_FALSE(withKekule);
    // The callback returns 0 for any number, so the expected generations can only come from the
    // entries. Starting at 5, the range takes in 3 and 4 and ends as " 3 - 5".
    lists::MergeNameProfessionRows(rows, false, [](double) { return 0; });
    QStringList shown;
    for (const auto& r : rows) shown << r.name + u'|' + r.place + u'|' + r.occupation + u'|' + r.gen;
    // Without Kekule numbers the lines of one surname cannot be told apart, so Dieter's row is a
    // plain "Kern" without the star.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Kern|Adorf|Bauer| 3 - 5"), QStringLiteral("Kern|Öhringen|Müller| 4")}))
        << shown.join(u'\n').toStdString();
}

TEST_F(NameProfessionTest, ClosingAppendixWritesTheTableAndDropsIt) {
    lineFamily();
    user.answerFile(outDir + QStringLiteral("Anhang.rtf"));
    report->OpenReportFile(QStringLiteral("Anhang"), 4);
    ASSERT_TRUE(report->isOpen());
    // The work table must be open before workTable() is used. It is filled by hand with one male
    // line, so the appendix has something to read without a list run before it.
    run().appendices.work().openWorkTable();
    db::Table* stab = run().appendices.work().workTable();
    for (const auto& [pn, k] : QList<std::pair<int, double>>{{3, 8}, {4, 16}, {5, 32}}) {
        stab->append();
        stab->setValue(f::PN, pn);
        stab->setValue(f::Kek, k);
        stab->post();
    }
    // The appendix goes into the open report, so it is written before the report is closed and the
    // file read back.
    lists::WriteNameProfessionList(*database, *report, run().appendices);
    report->CloseReportFile(false);
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Anhang.rtf")));
    EXPECT_TRUE(plain().contains(QStringLiteral("Namen-zu-Orte/Berufe-Liste"))) << plain().toStdString();
    EXPECT_TRUE(plain().contains(QStringLiteral("5 - 3"))) << plain().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(lists::OrtBerufeTableName)));
}
