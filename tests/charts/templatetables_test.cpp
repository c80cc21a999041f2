// Ancestor tables filled into forms: the markers found, each slot filled where its marker
// stands, a repeated marker deleted, stray "xxx" left harmless, texts fitted to their frames.

#include "chartfixture.h"

#include "charts/templatetables.h"
#include "reports/output/pagetemplate.h"
#include "settings/optioncatalogue.h"
#include "support/libreoffice.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

using namespace chartstest;

namespace {

// Adds to the chart fixture a way to install a form of the user's own and to select it through the
// option ATSch.
class TemplateTest : public ChartTest {
protected:
    // A user form in the user's header folder.
    void userForm(const QString& name, const QStringList& lines) {
        const QString dir = reports::UserHeaderDir();
        QDir().mkpath(dir);
        QFile file(dir + name + QStringLiteral(".rtf"));
        // A failed ASSERT leaves only this helper, not the calling test, which would then go on
        // with ATSch unchanged.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // One byte per character, so form text has to stay within Latin-1. The QFile closes when
        // the helper returns, so the form is complete on disk before a test fills it.
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1());
        // The option holds the bare name, without folder or ".rtf".
        options.set(QStringLiteral("ATSch"), name);
    }
};

}  // namespace

// The number must have exactly two or three digits: "xxx5" is too short, and "xxx1234" is refused,
// not read as 123. The top slot 127 is 2^7 - 1, the last of seven generations.
TEST(TemplateMarkers, OnlyTwoDigitSlotsAndThreeDigitSlotsUpTo127AreMarkers) {
    struct Case {
        const char* line;
        int slot;
        int position;
    };
    // Position is the index of the first x, so "a xxx01 b" gives 2; no marker gives slot 0 and
    // position -1. In "xxx130 xxx07" the search has to go on past the refused number and finds
    // slot 7 at index 7.
    const Case cases[] = {
        {"xxx05\\cell", 5, 0},    {"a xxx01 b", 1, 2},       {"xxx99", 99, 0},
        {"xxx100", 100, 0},        {"xxx127", 127, 0},        {"xxx128", 0, -1},
        {"xxx5 text", 0, -1},      {"xxx", 0, -1},            {"xxx00", 0, -1},
        {"xxx1234", 0, -1},        {"xxx130 xxx07", 7, 7},    {"plain text", 0, -1},
    };
    for (const Case& c : cases) {
        const charts::TemplateMarker m = charts::TemplateMarkerNumber(QString::fromLatin1(c.line));
        EXPECT_EQ(m.slot, c.slot) << c.line;
        EXPECT_EQ(m.position, c.position) << c.line;
    }
}

TEST_F(TemplateTest, TheFourGenerationFormGetsEverySlotWhereItsMarkerStands) {
    allFamilies();
    user.answerFile(outDir + QStringLiteral("Kern_ATT4.rtf"));
    ASSERT_TRUE(charts::RunTemplateTableItem(*database, *report, user, 1, 1, charts::ReportKindTemplate4))
        << user.messages().join(u'|').toStdString();
    const QString rtf = readRtf(QStringLiteral("Kern_ATT4.rtf"));
    EXPECT_FALSE(rtf.contains(QStringLiteral("xxx")));
    // Slot 5 (the father's mother, person 5): number, name, the religion dot, birth, death;
    // an odd slot has no marriage line.
    const qsizetype at = rtf.indexOf(QStringLiteral("5\\par "));
    // Stops here if the number is not found, since the cell below is cut out from this index up to
    // the next \cell.
    ASSERT_GE(at, 0) << rtf.toStdString();
    const QString cell = rtf.mid(at, rtf.indexOf(QStringLiteral("\\cell"), at) - at);
    EXPECT_TRUE(cell.contains(QStringLiteral("Lang")) || cell.contains(QStringLiteral("Kern"))) << cell.toStdString();
    // Five lines need four \par between them, the death line being ended by the cell itself. A
    // marriage line would raise the count.
    EXPECT_EQ(cell.count(QStringLiteral("\\par ")), 4) << cell.toStdString();
    EXPECT_TRUE(cell.contains(QStringLiteral(" *15.06.1834"))) << cell.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("1\\tab "))) << "the first slot of a generation carries its label";
    EXPECT_TRUE(rtf.endsWith(QString(20, u'}')));
}

TEST_F(TemplateTest, RepeatedMarkersStrayMarkersAndTheUsersOwnWidths) {
    allFamilies();
    // The markers stand in the order 5, 5, 2, 1, so filling must go by their place in the form and
    // not by slot number. The third paragraph mixes two strays with a real marker on one line.
    userForm(QStringLiteral("_SchabloneT"),
             {QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}}"),
              QStringLiteral("{\\header Kopf}"), QStringLiteral("\\pard A xxx05 B"), QStringLiteral("\\par xxx05 C"),
              QStringLiteral("\\par stray xxx and xxx130 then xxx02"), QStringLiteral("\\par xxx01"), QStringLiteral("}")});
    user.answerFile(outDir + QStringLiteral("Kern_ATTB.rtf"));
    ASSERT_TRUE(charts::RunTemplateTableItem(*database, *report, user, 1, 1, charts::ReportKindTemplateUser))
        << user.messages().join(u'|').toStdString();
    const QString rtf = readRtf(QStringLiteral("Kern_ATTB.rtf"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("A 5\\par "))) << rtf.toStdString();
    // Two spaces remain, the one before the deleted marker and the one after it.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\par  C"))) << "the repeated marker is deleted: " << rtf.toStdString();
    // The strays stay as they were typed and do not stop the search, so xxx02 behind them is still
    // filled.
    EXPECT_TRUE(rtf.contains(QStringLiteral("stray xxx and xxx130 then 2\\par "))) << rtf.toStdString();
    EXPECT_EQ(rtf.count(QStringLiteral("Johann")), 2) << "slotArray 2 and 1 (the men)";
    EXPECT_TRUE(rtf.endsWith(QString(20, u'}')));

}

TEST_F(TemplateTest, AMissingFormIsReportedAndLeavesNoReportOpen) {
    allFamilies();
    options.set(QStringLiteral("ATSch"), QStringLiteral("_GibtEsNicht"));
    // Calls the writer itself, past the menu item, to see that a failure inside it does not leave
    // the shared report open for the next caller.
    EXPECT_FALSE(charts::WriteTemplateAncestorTable(*database, *report, user, charts::ReportKindTemplateUser, 7, 1, 1));
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Templ-Fehler"))) << user.messages().join(u'|').toStdString();
    EXPECT_FALSE(report->isOpen());
    // From the menu the report is refused before any file is chosen.
    user.clearCalls();
    // No file answer is queued, because the item must give up before it asks for one.
    EXPECT_FALSE(charts::RunTemplateTableItem(*database, *report, user, 1, 1, charts::ReportKindTemplateUser));
    EXPECT_FALSE(report->isOpen());
    ASSERT_FALSE(user.messages().isEmpty());
}

TEST_F(TemplateTest, ShippedFormsCutLongNamesToTheirFrameTheUsersFormDoesNot) {
    person(1, {{f::FName, QStringLiteral("Hohenzollern-Sigmaringen")},
               {f::VName, QStringLiteral("Friedrich Wilhelm Maximilian Ferdinand Karl")}});
    open();
    // A form with slot 1 alone, so the name can only come from the person set up above.
    userForm(QStringLiteral("_SchabloneW"), {QStringLiteral("{\\rtf1\\ansi"), QStringLiteral("\\pard xxx01"), QStringLiteral("}")});
    user.answerFile(outDir + QStringLiteral("W_ATTB.rtf"));
    ASSERT_TRUE(charts::RunTemplateTableItem(*database, *report, user, 1, 1, charts::ReportKindTemplateUser));
    const QString own = readRtf(QStringLiteral("W_ATTB.rtf"));
    EXPECT_TRUE(own.contains(QStringLiteral("Maximilian Ferdinand Karl"))) << own.toStdString();

    // Same person and same database as before; the form is the only thing that changes, so a
    // shorter name must be due to it.
    user.answerFile(outDir + QStringLiteral("W_ATT4.rtf"));
    ASSERT_TRUE(charts::RunTemplateTableItem(*database, *report, user, 1, 1, charts::ReportKindTemplate4));
    const QString shipped = readRtf(QStringLiteral("W_ATT4.rtf"));
    // The surname comes through whole and the cut falls among the forenames.
    EXPECT_TRUE(shipped.contains(QStringLiteral("Hohenzollern-Sigmaringen"))) << shipped.toStdString();
    EXPECT_FALSE(shipped.contains(QStringLiteral("Ferdinand Karl"))) << "cut to 200 pixels";
    const auto width = charts::TemplateTextWidth();
    // Guards the check above: only a text wider than 200 pixels has to be cut, so with a narrower
    // one the test would show nothing.
    EXPECT_GT(width(QStringLiteral("Hohenzollern-Sigmaringen Friedrich Wilhelm Maximilian Ferdinand Karl")), 200);
    EXPECT_EQ(width(QStringLiteral("iiii")), width(QStringLiteral("iiii"))) << "measured the same each time";
}

// "benutzerdefiniert" works for a new user: the form the setting names before the user
// changes it, from a new settings file or from none, is shipped.
TEST_F(TemplateTest, TheUsersFormOfANewAccountIsShipped) {
    allFamilies();
    // Both defaults are read from the catalogue, so a changed default is tested without touching
    // this code. No userForm() call is made, since the named form has to be there already.
    const settings::OptionDef* def = settings::Catalogue::instance().find(QStringLiteral("ATSch"));
    ASSERT_NE(def, nullptr);
    for (const QString& name : {def->readDefault, def->design.toString()}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(name.isEmpty());
        options.set(QStringLiteral("ATSch"), name);
        user.clearCalls();
        // The form name goes into the file name, so two different defaults do not write to the
        // same file.
        user.answerFile(outDir + name + QStringLiteral("_ATTB.rtf"));
        ASSERT_TRUE(charts::RunTemplateTableItem(*database, *report, user, 1, 1, charts::ReportKindTemplateUser))
            << user.messages().join(u'|').toStdString();
        const QString rtf = readRtf(name + QStringLiteral("_ATTB.rtf"));
        EXPECT_FALSE(rtf.contains(QStringLiteral("xxx")));
        EXPECT_TRUE(rtf.contains(QStringLiteral("Kern"))) << rtf.left(400).toStdString();
    }
}

// The seven-generation form on the page as LibreOffice lays it out: every date written into
// the form is there to read, those of the sixth and seventh generation (whose cells are far
// narrower than a line with tab stops) as well as the others.
TEST_F(TemplateTest, EveryDateOfTheSevenGenerationFormIsOnThePage) {
    // Layout can only be judged with both outside programs. On the CI machine a missing one is a
    // failure, so the check cannot drop out unnoticed; elsewhere the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
        GTEST_SKIP() << "soffice or pdftotext missing";
    }
    // Seven full generations, person k with Kekule number k, each born and died on a day of
    // its own; every couple married.
    QList<QVariantMap> unions;
    // For k = 5 the generation is 3, the birth year 1960 - 90 + 5 = 1875 and the death year 1936.
    // Month 6 and day 6 give 1875.06.06, printed day first. Days stop at 27 and so exist in every
    // month. Month and day together repeat only after 108 persons, and then the years differ, so
    // all 254 dates are distinct.
    for (int k = 1; k <= 127; ++k) {
        const int generation = int(std::log2(k)) + 1;
        const int born = 1960 - 30 * generation + k % 7;
        const QString day = QStringLiteral("%1.%2").arg(k % 12 + 1, 2, 10, QChar(u'0')).arg(k % 27 + 1, 2, 10, QChar(u'0'));
        person(k, {{f::FName, k % 2 == 0 || k == 1 ? QStringLiteral("Kühn") : QStringLiteral("Öhler")},
                   {f::VName, QStringLiteral("Person%1").arg(k)},
                   {f::Geschl, k % 2 == 0 || k == 1 ? QStringLiteral("m") : QStringLiteral("f")},
                   {f::Vater, k < 64 ? 2 * k : 0},
                   {f::Mutter, k < 64 ? 2 * k + 1 : 0},
                   {f::GebDat, QString::number(born) + u'.' + day},
                   {f::SterDat, QString::number(born + 61) + u'.' + day}});
        // Each even k is a husband, k + 1 his wife and k / 2 their child. The marriage has a year
        // only, with day and month blank, so it does not fit the date pattern below and cannot
        // disturb the count.
        if (k >= 2 && k % 2 == 0)
            unions << QVariantMap{{f::EN, k / 2}, {f::PNM, k}, {f::ENrM, 1}, {f::PNF, k + 1}, {f::ENrF, 1}, {f::V, "X"},
                                  {f::Datum, QStringLiteral("  .  .%1").arg(1960 - 30 * (int(std::log2(k)) + 1) + 25)}};
    }
    // Added once the loop has written all persons, and before the database is opened.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen, unions);
    open();
    user.answerFile(outDir + QStringLiteral("Kuehn_ATT7.rtf"));
    ASSERT_TRUE(charts::RunTemplateTableItem(*database, *report, user, 1, 1, charts::ReportKindTemplate7))
        << user.messages().join(u'|').toStdString();
    const QString rtf = readRtf(QStringLiteral("Kuehn_ATT7.rtf"));
    static const QRegularExpression date(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4}"));
    QSet<QString> written;
    for (auto it = date.globalMatch(rtf); it.hasNext();) written << it.next().captured(0);
    // Must hold before the page is looked at: a date missing from the RTF would otherwise never be
    // searched for. The set merges equal dates, so the count also relies on the distinct dates
    // made above.
    ASSERT_EQ(written.size(), 2 * 127) << "each person's birth and death";

    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Kuehn_ATT7.rtf"), QStringLiteral("pdf"),
                                                            outDir, error);
    // An empty path means the conversion failed, and error then says why.
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString page = testsupport::pdfText(pdf);
    QStringList missing;
    // A date counts as present only if its ten characters stand together in the page text; one cut
    // off or broken over two lines is missing. All misses are gathered first, so one failure names
    // every date concerned.
    for (const QString& d : written)
        if (!page.contains(d)) missing << d;
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " dates not on the page: " << missing.join(u' ').toStdString();
}
