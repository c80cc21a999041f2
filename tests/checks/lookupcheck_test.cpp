// The lookup field check: how values are taken apart, what mode "melden" lists and what mode
// "aufnehmen" adds (whole from the reload table, with the run's stamp), per group.
#include "checks/lookupcheck.h"
#include "familydb/schema.h"
#include "plausibilityfixture.h"
#include "support/qtprinters.h"

#include <QDir>

namespace {

using namespace checkstest;

struct SplitCase {
    const char* text;
    QStringList parts;
};

class GivenNames : public ::testing::TestWithParam<SplitCase> {};
TEST_P(GivenNames, TakeTheNamesOnly) { EXPECT_EQ(checks::SplitGivenNames(QString::fromUtf8(GetParam().text)), GetParam().parts); }
INSTANTIATE_TEST_SUITE_P(Cases, GivenNames,
                         ::testing::Values(SplitCase{"Johann Georg III", {"Johann", "Georg"}},
                                           SplitCase{"Anna M. de Luise", {"Anna", "M.", "Luise"}},
                                           SplitCase{"Karl J Otto", {"Karl", "Otto"}},
                                           SplitCase{"Jürgen,Ülrich", {"Jürgen", "Ülrich"}}, SplitCase{"", {}}));

class Occupations : public ::testing::TestWithParam<SplitCase> {};
TEST_P(Occupations, OneByOne) { EXPECT_EQ(checks::SplitOccupations(QString::fromUtf8(GetParam().text)), GetParam().parts); }
INSTANTIATE_TEST_SUITE_P(Cases, Occupations,
                         ::testing::Values(SplitCase{"Bauer und Schmied", {"Bauer", "Schmied"}},
                                           SplitCase{"Müller u. Bäcker, Wirt", {"Müller", "Bäcker", "Wirt"}},
                                           SplitCase{"3 Jahre Soldat", {}}, SplitCase{"Knecht (bei Meier)", {"Knecht"}}));

class Causes : public ::testing::TestWithParam<SplitCase> {};
TEST_P(Causes, TheFirstCauseBeforeTheSlash) { EXPECT_EQ(checks::SplitCausesOfDeath(QString::fromUtf8(GetParam().text)), GetParam().parts); }
INSTANTIATE_TEST_SUITE_P(Cases, Causes,
                         ::testing::Values(SplitCase{"Typhus /Fleckfieber", {"Typhus"}},
                                           SplitCase{"\"Auszehrung\", Fieber", {"Auszehrung", "Fieber"}},
                                           SplitCase{"Schlagfluss (lt. KB)", {"Schlagfluss"}}));

class LookupCheck : public PlausiTest {
protected:
    void SetUp() override {
        PlausiTest::SetUp();
        QDir().mkpath(state().NameReloadDir = home_->path() + QStringLiteral("reload/"));
        db::Table reload;
        reload.setDatabaseName(state().NameReloadDir);
        reload.setTableName(t::VNamenNL);
        reload.setDefinitionForCreate(familydb::vNamenDef());
        reload.createTable();
        reload.close();
        testsupport::appendRows(state().NameReloadDir, t::VNamenNL,
                                {{{f::Vorlage, "Wendelin"}, {f::Vorzug, "Wendelin"}, {f::Art, "m"}, {f::Status, "xx"}}});
        for (const QString& name : {t::FNamen, t::Berufe, t::TodesUrs}) {
            db::Table table;
            familydb::createProgramTable(table, state().LookupDir, name);
            table.close();
        }
        testsupport::appendRows(state().LookupDir, t::FNamen, {{{f::Vorlage, "Müller"}, {f::Vorzug, "Müller"}}});
        testsupport::appendRows(state().LookupDir, t::Berufe, {{{f::Vorlage, "Bauer"}, {f::Vorzug, "Bauer"}, {f::Art, "BER"}}});
        const QVariantMap now{{f::ActDate, QDateTime(QDate(2026, 12, 1), QTime(10, 0))}};
        addRows(t::Ahnen, {person(1, 0, 0, "m", "Müller", "Johann Wendelin III", "1800.01.01",
                                  {{f::ActDate, now[f::ActDate]}, {f::TodesUrs, "Typhus /Fleckfieber"}}),
                           person(2, 0, 0, "f", "Möller", "Anna Kunigunde", "1802.01.01", now),
                           person(3, 0, 0, "m", "Alt", "Zacharias", "1700.01.01", {{f::ActDate, QDateTime(QDate(1990, 1, 1), QTime(1, 0))}})});
        addRows(t::LebPhasen, {{{f::PN, 1}, {f::Folge, 1}, {f::Art, "BER"}, {f::Lebensph, "Bauer und Schmied"}},
                               {{f::PN, 2}, {f::Folge, 1}, {f::Art, "BER"}, {f::Lebensph, "1 Jahr Magd"}}});
    }

    QStringList entries(const QString& table, const QString& keyField) {
        QStringList out;
        db::Table t;
        t.setDatabaseName(state().LookupDir);
        t.setTableName(table);
        t.open();
        for (t.first(); !t.eof(); t.next())
            out << t.value(keyField).toString() + u'|' + (t.hasField(f::Status) ? t.value(f::Status).toString() : QString());
        t.close();
        out.sort();
        return out;
    }
};

TEST_F(LookupCheck, ReportListsTheMissingValuesOfChangedPersons) {
    checks::LookupCheckOptions o;
    o.fam.run = o.vor.run = o.tu.run = o.ber.run = true;
    ASSERT_TRUE(openDatabase());
    const checks::LookupCheckResult r = checks::RunLookupCheck(*database, o);
    EXPECT_EQ(r.errorFiles, (QStringList{"Test_FamNamen_ab.txt", "Test_VorNamen_ab.txt", "Test_TodUrsachen_ab.txt",
                                         "Test_LebPhasen_ab.txt"}));
    const QString dir = state().DatabaseDir;
    EXPECT_EQ(messageLines(dir + QStringLiteral("Test_FamNamen_ab.txt")), QStringList{"1.) PN= 2 Möller / Möller"});
    EXPECT_EQ(messageLines(dir + QStringLiteral("Test_VorNamen_ab.txt")),
              (QStringList{"1.) PN= 1 Wendelin", "2.) PN= 2 Kunigunde"}));  // Johann and Anna are known
    EXPECT_EQ(messageLines(dir + QStringLiteral("Test_TodUrsachen_ab.txt")), QStringList{"1.) PN= 1 Typhus"});
    EXPECT_EQ(messageLines(dir + QStringLiteral("Test_LebPhasen_ab.txt")), QStringList{"1.) PN= 1 Schmied"});
    EXPECT_EQ(o.fam.status, QStringLiteral("ab"));
    EXPECT_FALSE(o.fam.run);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(entries(t::FNamen, f::Vorlage), QStringList{"Müller|"});  // nothing added
}

TEST_F(LookupCheck, AddTakesTheReloadEntryOrMakesOne) {
    checks::LookupCheckOptions o;
    o.vor.run = o.ber.run = true;
    o.addMissing = true;
    ASSERT_TRUE(openDatabase());
    const checks::LookupCheckResult r = checks::RunLookupCheck(*database, o);
    EXPECT_TRUE(r.errorFiles.isEmpty());
    EXPECT_EQ(entries(t::VNamen, f::Vorlage).filter(QRegularExpression(QStringLiteral("^(Johann|Wendelin|Anna|Kunigunde)\\|"))),
              (QStringList{"Anna|", "Johann|", "Kunigunde|ab3", "Wendelin|ab1"}));
    EXPECT_EQ(entries(t::Berufe, f::Vorlage), (QStringList{"Bauer|", "Schmied|ab3"}));
    EXPECT_TRUE(user.messages().contains(QStringLiteral("1 neue Einträge in Berufe.db\r\n\r\nStatus = ab")));
    // A second run finds everything.
    checks::LookupCheckOptions again;
    again.vor.run = again.ber.run = true;
    again.vor.date = again.ber.date = QStringLiteral("01.01.1998");
    const checks::LookupCheckResult second = checks::RunLookupCheck(*database, again);
    EXPECT_TRUE(second.errorFiles.isEmpty());
    EXPECT_EQ(second.messages, 0);
}

}  // namespace
