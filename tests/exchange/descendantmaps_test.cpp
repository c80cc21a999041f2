// The web maps of a person's descendants and of the moves of ancestors and descendants: who
// is walked, which places count and that a person the privacy filter holds back leaves no
// trace. The family: Hans married twice (the second union selected), a son of the first and
// a daughter of the second wife (half-siblings), and a living granddaughter.

#include "places/placesfixture.h"
#include "support/headlessdb.h"

#include "exchange/placenames.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "places/orteconstants.h"
#include "platform/db/table.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

namespace o = fields::orte;
namespace f = familydb::fields;

class DescendantMapsTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans", "1850.01.01"},
                    {2, 0, 0, "w", "Müller", "Anna", "1852.01.01"},
                    {3, 0, 0, "w", "Schulz", "Eva", "1860.01.01"},
                    {4, 1, 2, "m", "Meier", "Karl", "1880.01.01"},
                    {5, 1, 3, "w", "Meier", "Grete", "1890.01.01"},
                    {6, 4, 0, "w", "Meier", "Lea", "1990.06.01"}});
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                                {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, ""}, {f::Ort, "Bdorf"}},
                                 {{f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 3}, {f::ENrF, 1}, {f::V, "X"},
                                  {f::Ort, "Cdorf"}, {f::Datum, "1885"}}});
        ASSERT_TRUE(openDatabase());
        setPerson(1, {{f::GebOrt, "Adorf"}, {f::SterDat, "1910.05.02"}, {f::SterOrt, "Bdorf"}});
        setPerson(2, {{f::GebOrt, "Adorf"}});
        setPerson(4, {{f::GebOrt, "Adorf"}, {f::SterDat, "1950.01.01"}, {f::SterOrt, "Cdorf"}});
        setPerson(5, {{f::GebOrt, "Cdorf"}, {f::SterDat, "1960.01.01"}, {f::SterOrt, "Öhringen"}});
        setPerson(6, {{f::GebOrt, "Adorf"}, {f::SterDat, "2020.01.01"}, {f::SterOrt, "Ddorf"}});
        orte = placestest::makeOrte(state().LookupDir, {{"Adorf"}, {"Bdorf"}, {"Cdorf"}, {"Ddorf"}, {"Öhringen"}});
        const std::pair<const char*, std::pair<const char*, const char*>> coords[] = {
            {"Adorf", {"11:00:00", "49:00:00"}},
            {"Bdorf", {"12:00:00", "50:00:00"}},
            {"Cdorf", {"13:00:00", "51:00:00"}},
            {"Ddorf", {"14:00:00", "52:00:00"}},
            {"Öhringen", {"9:30:00", "49:12:00"}}};
        for (const auto& [ort, c] : coords) {
            ASSERT_TRUE(orte->locate(o::Ort, {QString::fromUtf8(ort)}));
            orte->edit();
            orte->setValue(o::gLaenge, c.first);
            orte->setValue(o::gBreite, c.second);
            orte->post();
        }
        // Persons born after 1950 are held back.
        namespace opt = familydb::options;
        options.set(opt::oLeb, true);
        options.set(opt::mPunt, true);
        options.set(opt::Edit1, QStringLiteral("1950"));
    }
    void setPerson(int pn, const QList<std::pair<QString, const char*>>& values) {
        ASSERT_TRUE(database->GoToPN(pn));
        database->ATab->edit();
        for (const auto& [field, value] : values)
            database->ATab->setValue(field, QString::fromUtf8(value));
        database->ATab->post();
    }
    void TearDown() override {
        orte.reset();
        HeadlessDbTest::TearDown();
    }
    // The weight of a place in the place lines of a script; -1 when it is not there.
    static int weight(const QStringList& lines, const QString& place) {
        for (const QString& line : lines.filter(QStringLiteral("\torte[")))
            if (line.contains(u'"' + place + u'"'))
                return line.section(u',', -1).remove(u')').remove(u';').trimmed().toInt();
        return -1;
    }
    std::unique_ptr<db::Table> orte;
};

TEST_F(DescendantMapsTest, TheDescendantsOfEachKindGenerationByGeneration) {
    struct Case {
        int generations, kind;
        QList<int> persons;
    };
    const Case cases[] = {
        {1, 0, {1}},
        {2, 0, {1, 4, 5}},  // both marriages' children
        {3, 0, {1, 4, 5, 6}},
        {3, 1, {1, 4, 5, 6}},  // everyone bears "Meier"
        {3, 2, {1, 4, 5, 6}},  // through Karl
        {3, 3, {1, 4, 5}},     // daughters only: Karl's daughter is not followed
        {3, 7, {1, 4, 5, 6}},  // an unknown kind walks all
        {0, 0, {1}},
    };
    ASSERT_TRUE(database->GoToPN(3));
    for (const Case& c : cases) {
        EXPECT_EQ(exchange::DescendantPersons(*database, 1, c.generations, c.kind), c.persons)
            << c.generations << " generations, kind " << c.kind;
        // The shown person stays.
        EXPECT_EQ(database->ATab->value(f::PN).toInt(), 3);
    }
    // The walk goes down from any person, through either parent.
    EXPECT_EQ(exchange::DescendantPersons(*database, 3, 5, 0), (QList<int>{3, 5}));
}

TEST_F(DescendantMapsTest, TheDescendantsPlacesLeaveTheHiddenPersonOut) {
    const exchange::AncestorPlacesScript s = exchange::DescendantPlacesMap(
        *database, *orte, 1, 3, 0, QStringLiteral("Nachfahren-Orte für Hans </script> Meier, 3 Gen."), true, QString());
    ASSERT_TRUE(s.built);
    // Hans: Adorf, the selected union in Cdorf, Bdorf; Karl: Adorf, Cdorf; Grete: Cdorf,
    // Öhringen. Lea (born 1990) adds neither Adorf nor Ddorf.
    EXPECT_EQ(s.placeCount, 4);
    EXPECT_EQ(weight(s.lines, "Adorf"), 2);
    EXPECT_EQ(weight(s.lines, "Bdorf"), 1);
    EXPECT_EQ(weight(s.lines, "Cdorf"), 3);
    EXPECT_EQ(weight(s.lines, "Öhringen"), 1);
    EXPECT_EQ(weight(s.lines, "Ddorf"), -1);
    // The title is escaped like every text of the script.
    const QString all = s.lines.join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("</script>")));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("OrtNamen.db")));

    // Without the filter Lea's places count.
    options.set(familydb::options::oLeb, false);
    const exchange::AncestorPlacesScript open =
        exchange::DescendantPlacesMap(*database, *orte, 1, 3, 0, QStringLiteral("Nachfahren-Orte"), true, QString());
    EXPECT_EQ(weight(open.lines, "Adorf"), 3);
    EXPECT_EQ(weight(open.lines, "Ddorf"), 1);
}

TEST_F(DescendantMapsTest, TheMovesOfTheDescendantsAndOfTheAncestors) {
    auto name = [this](int pn) {
        return database->GoToPN(pn) ? database->ATab->value(f::VName).toString() : QString();
    };
    const exchange::MigrationScript down = exchange::PersonMigrationScript(
        *database, *orte, exchange::DescendantPersons(*database, 1, 3, 0), QStringLiteral("Ortswechsel der Nachfahren"),
        true, false, name);
    EXPECT_EQ(down.moved, 3);
    const QStringList persons = down.lines.filter(QStringLiteral("\tpersonne["));
    EXPECT_EQ(persons, (QStringList{"\tpersonne[0] = new person(1, \"Hans\", \"#FF0000\", \"\"); ",
                                    "\tpersonne[1] = new person(2, \"Karl\", \"#00FF00\", \"\"); ",
                                    "\tpersonne[2] = new person(3, \"Grete\", \"#0000FF\", \"\"); "}))
        << persons.join(u'\n').toStdString();
    // Hans: Adorf to Cdorf at his second marriage, then Bdorf; the first union is not selected.
    const QStringList paths = down.lines.filter(QStringLiteral("\tligne["));
    ASSERT_EQ(paths.size(), 4);
    EXPECT_TRUE(paths.at(0).startsWith(QStringLiteral("\tligne[0] = new Linie(1, 0, 49.000000, 11.000000, 51.000000, "
                                                      "13.000000")))
        << paths.at(0).toStdString();
    EXPECT_FALSE(down.lines.join(u'\n').contains(QStringLiteral("Lea")));
    EXPECT_FALSE(down.lines.join(u'\n').contains(QStringLiteral("52.000000")));

    // Karl's ancestors in the order of their Kekule numbers: Karl, his father, his mother;
    // the work table is gone again.
    const QList<int> up = exchange::AncestorPersons(*database, 4, 2);
    EXPECT_EQ(up, (QList<int>{4, 1, 2}));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("_KkScr.db")));
    const exchange::MigrationScript ancestors = exchange::PersonMigrationScript(
        *database, *orte, up, QStringLiteral("Ortswechsel der Vorfahren"), true, false, name);
    // Anna never moved.
    EXPECT_EQ(ancestors.moved, 2);
    EXPECT_EQ(ancestors.lines.filter(QStringLiteral("\tpersonne[")).size(), 2);
}

}  // namespace
