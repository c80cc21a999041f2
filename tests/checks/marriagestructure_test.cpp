// The marriage structure over all marriages, as the plausibility run asks for it: numbers,
// order by date and couples marked "X" twice in a row, with the summaries the user sees and
// "EheFehler.txt" that lists them.
#include "checks/marriagechecks.h"
#include "plausibilityfixture.h"
#include "support/qtprinters.h"

#include <QDir>

// File-local names of this source stay its own inside a unity batch.
namespace unit_marriagestructure_test {

namespace {

using namespace checkstest;

struct StructureCase {
    const char* name;
    QList<QVariantMap> marriages;
    QStringList lines;  // EheFehler.txt without numbers
};

class MarriageStructure : public PlausiTest, public ::testing::WithParamInterface<StructureCase> {
protected:
    void addCouples() {
        // Men 1, 2, 10; women 3, 4, 5, 11, 12.
        addRows(t::Ahnen, {person(1, 0, 0, "m", "Bär", "Otto", "1860.01.01"), person(2, 0, 0, "m", "Roth", "Paul", "1860.01.01"),
                           person(3, 0, 0, "f", "Kühn", "Anna", "1862.01.01"), person(4, 0, 0, "f", "Weiß", "Berta", "1862.01.01"),
                           person(5, 0, 0, "f", "Groß", "Eva", "1862.01.01"), person(10, 0, 0, "m", "Fuß", "Hans", "1850.01.01"),
                           person(11, 0, 0, "f", "Lang", "Ida", "1855.01.01"), person(12, 0, 0, "f", "Öhler", "Ute", "1856.01.01")});
    }
};

TEST_P(MarriageStructure, ListsExactlyTheFaults) {
    const StructureCase& c = GetParam();
    addCouples();
    addRows(t::Ehen, c.marriages);
    ASSERT_TRUE(openDatabase());
    const checks::MarriageStructureResult r = checks::CheckMarriageStructure(*database, {}, QStringLiteral("Ehen-Struktur"));
    EXPECT_EQ(r.errors, c.lines.size());
    if (c.lines.isEmpty()) {
        EXPECT_TRUE(r.errorFile.isEmpty());
        EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("EheFehler.txt")));
        EXPECT_EQ(user.messages(), (QStringList{"Ehen-Nr.-Test OK", "Ehen-Folge-Test OK", "X-Ehen-Test OK"}));
        return;
    }
    QStringList lines = messageLines(r.errorFile);
    // "1.### EheNr-Fehler: ..." : the number runs over the three tests of the run.
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(QString::number(i + 1) + u'.')) << lines[i].toStdString();
        lines[i] = lines[i].mid(lines[i].indexOf(u'.') + 1);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(user.messages().last().startsWith(QStringLiteral("insgesamt ") + QString::number(c.lines.size()) +
                                                  QStringLiteral(" Ehen-Struktur-Fehler, siehe Datei")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarriageStructure,
    ::testing::Values(
        StructureCase{"faultless", {marriage(1, 1, 3, 1, "X", "01.01.1885"), marriage(1, 2, 4, 1, "X", "01.01.1890")}, {}},
        // A wife without her number, the husband's number 3 is named.
        StructureCase{"wifeWithoutNumber", {marriage(1, 3, 3, 0, "X", "01.01.1885")}, {"### EheNr-Fehler: PN= 1 EheNr. 3 mit PN= 3"}},
        // Numbered 1 (1900), 2 (1890): reported once, on the second.
        StructureCase{"husbandsOrderAgainstTheDates",
                      {marriage(1, 1, 3, 1, "X", "01.01.1900"), marriage(1, 2, 4, 1, "X", "01.01.1890")},
                      {"<<< EhenFolge-Fehler: PN= 1 EheNr. 2 mit PN= 4"}},
        // Without husband: the wife's pass reports it, with 0 as the other person.
        StructureCase{"wifeWithoutHusbandRunsBack",
                      {marriage(0, 0, 5, 1, "X", "01.01.1900"), marriage(0, 0, 5, 2, "X", "01.01.1880")},
                      {"<<< EhenFolge-Fehler: PN= 5 EheNr. 2 mit PN= 0"}},
        // The stored form of an empty date is no date: it takes no part in the order.
        StructureCase{"paddedEmptyDateIsUndated",
                      {marriage(1, 1, 3, 1, "X", "01.01.1890"), marriage(1, 2, 4, 1, "X", "  .  ."),
                       marriage(1, 3, 5, 1, "X", "01.01.1895")},
                      {}},
        // Two marriages of one man on the same day (a record and its church wedding, or two
        // entries of one event) are in order whichever number each carries.
        StructureCase{"twoMarriagesOnTheSameDay",
                      {marriage(1, 1, 3, 1, "X", "01.01.1890"), marriage(1, 2, 4, 1, "X", "01.01.1890"),
                       marriage(2, 2, 5, 1, "X", "01.05.1895"), marriage(2, 1, 5, 2, "", "01.05.1895")},
                      {}},
        StructureCase{"sameWifeMarkedTwiceInARow",
                      {marriage(10, 1, 11, 1, "X", "01.01.1880"), marriage(10, 2, 11, 2, "X", "01.01.1885")},
                      {"~~~ X-Ehen mehrfach: PN= 10 EheNr. 2 mit PN= 11"}},
        StructureCase{"anotherWifeBetween",
                      {marriage(10, 1, 11, 1, "X", "01.01.1880"), marriage(10, 2, 12, 1, "X", "01.01.1885"),
                       marriage(10, 3, 11, 2, "X", "01.01.1890")},
                      {}},
        StructureCase{"unmarkedUnionsDoNotCount",
                      {marriage(10, 1, 11, 1, "", "01.01.1880"), marriage(10, 2, 11, 2, "X", "01.01.1885")}, {}},
        // All three tests in one file, numbered on.
        StructureCase{"allThree",
                      {marriage(1, 0, 3, 1, "X", "01.01.1885"), marriage(2, 1, 4, 1, "X", "01.01.1900"),
                       marriage(2, 2, 5, 1, "X", "01.01.1890"), marriage(10, 1, 11, 1, "X", "01.01.1880"),
                       marriage(10, 2, 11, 2, "X", "01.01.1885")},
                      {"### EheNr-Fehler: PN= 1 EheNr. 0 mit PN= 3", "<<< EhenFolge-Fehler: PN= 2 EheNr. 2 mit PN= 5",
                       "~~~ X-Ehen mehrfach: PN= 10 EheNr. 2 mit PN= 11"}}),
    [](const ::testing::TestParamInfo<StructureCase>& info) { return std::string(info.param.name); });

TEST_F(PlausiTest, TheStructureRunsFirstAndCreatesTheMissingParentalMarriages) {
    addRows(t::Ahnen, {person(1, 0, 0, "m", "Bär", "Otto", "1860.01.01"), person(2, 0, 0, "f", "Kühn", "Anna", "1862.01.01"),
                       person(3, 1, 2, "f", "Bär", "Ida", "1890.01.01"), person(4, 0, 0, "f", "Weiß", "Berta", "1862.01.01"),
                       person(5, 1, 4, "m", "Bär", "Emil", "1892.01.01")});
    // Otto has unions 1 and 2 (with Anna, marked "Y"); his son with Berta has no parental union.
    addRows(t::Ehen, {marriage(1, 1, 2, 1, "Y", "01.01.1885"), marriage(1, 2, 2, 2, "", "01.01.1886")});
    checks::PlausiOptions o;
    o.mEhenStruktur = true;
    const checks::PlausiResult r = run(o);
    EXPECT_FALSE(o.mEhenStruktur);
    EXPECT_EQ(r.marriageStructureErrors, 0);
    EXPECT_EQ(r.parentMarriagesCreated, 1);
    EXPECT_EQ(messageLines(r.parentMarriageFile),
              QStringList{"Neue Ehe erstellt für: 1) PN= 5  Vater= 1  Mutter= 4  Bär Emil"});
    db::Table* e = database->ETab;
    ASSERT_TRUE(e->locate(f::PNM + QStringLiteral(";") + f::PNF, {1, 4}));
    EXPECT_EQ(e->value(f::ENrM).toInt(), 3);  // after his unions 1 and 2
    EXPECT_EQ(e->value(f::V).toString(), QStringLiteral("X"));
}

TEST_F(PlausiTest, AStructureFileThatCannotBeWrittenPassesNoTest) {
    addRows(t::Ahnen, {person(1, 0, 0, "m", "Bär", "Otto", "1860.01.01"), person(3, 0, 0, "f", "Kühn", "Anna", "1862.01.01")});
    addRows(t::Ehen, {marriage(1, 0, 3, 1, "X", "01.01.1885")});
    ASSERT_TRUE(QDir().mkpath(state().DatabaseDir + QStringLiteral("EheFehler.txt")));
    ASSERT_TRUE(openDatabase());
    const checks::MarriageStructureResult r = checks::CheckMarriageStructure(*database, {}, QStringLiteral("Ehen-Struktur"));
    EXPECT_TRUE(r.fileFailed);
    for (const QString& m : user.messages()) EXPECT_FALSE(m.contains(QStringLiteral("OK"))) << m.toStdString();
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().front().contains(QStringLiteral("EheFehler.txt")));
}

}  // namespace

}  // namespace unit_marriagestructure_test
