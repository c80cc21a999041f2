// Places and dates of marriages and births through import, export and a second import: each
// value of a file of others comes back on the second round as the first export wrote it.

#include "importfixture.h"

#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/personcircle.h"
#include "gedcomsummary.h"

#include <QDir>

namespace exchangetest {
namespace {

namespace f = familydb::fields;

struct PlaceCase {
    const char* date;
    const char* place;
    const char* exportedDate;   // the marriage's DATE in the first export
    const char* exportedPlace;  // its PLAC
};

class PlaceRoundTrip : public ImportTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    QString exportAll(const QString& name) {
        const QString path = files_.path() + u'/' + name;
        database->ATab->cancelRange();
        database->ATab->first();
        familydb::PersonCircle circle(*database);
        EXPECT_TRUE(circle.BuildPersonCircle(database->ATab->value(f::PN).toInt(), {}));
        const auto written = exchange::gedcom::WriteGedcomFile(*database, options, circle, path, {});
        EXPECT_TRUE(written.ok) << written.error.toStdString();
        return path;
    }
    void freshDatabase(const QString& name) {
        database->CloseDBank();
        state().DatabaseDir = files_.path() + u'/' + name + u'/';
        QDir().mkpath(state().DatabaseDir);
        createDatabase();
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
    }
};

// A marriage and a birth with the date and place of a file of others: the first export
// writes the date and place the table holds, the second round gives the same lines again.
TEST_P(PlaceRoundTrip, MarriageAndBirthKeepDateAndPlace) {
    const PlaceCase c = GetParam();
    const QByteArray file = QByteArray("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Huber/\n1 SEX M\n1 BIRT\n2 DATE ") +
                            c.date + "\n2 PLAC " + c.place +
                            "\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Anna /Maier/\n1 SEX F\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB "
                            "@I1@\n1 WIFE @I2@\n1 MARR\n2 DATE " +
                            c.date + "\n2 PLAC " + c.place + "\n0 TRLR\n";
    ASSERT_TRUE(importBytes(file));
    const GedcomSummary once = SummariseGedcom(exportAll(QStringLiteral("erster.ged")));
    ASSERT_EQ(once.marriages.size(), 1);
    EXPECT_EQ(once.marriages[0].date, QString::fromUtf8(c.exportedDate));
    EXPECT_EQ(once.marriages[0].place, QString::fromUtf8(c.exportedPlace));
    EXPECT_EQ(once.eventPlaces.value(QStringLiteral("BIRT")), 1);
    EXPECT_EQ(once.eventYears.value(QStringLiteral("BIRT")), 1);
    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(files_.path() + QStringLiteral("/erster.ged")));
    const GedcomSummary twice = SummariseGedcom(exportAll(QStringLiteral("zweiter.ged")));
    EXPECT_EQ(twice.datesAndPlaces, once.datesAndPlaces)
        << ListDifference(twice.datesAndPlaces, once.datesAndPlaces).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceRoundTrip,
    ::testing::Values(PlaceCase{"1380/1381", "Arundel Castle", "1381", "Arundel Castle"},
                      PlaceCase{"7 Feb 1425-1426", "Windsor", "BET 07 FEB 1425 AND 1426", "Windsor"},
                      PlaceCase{"BET. 1881 - 1885", "Chester Civil Marriage", "BET 1881 AND 1885", "Chester Civil Marriage"},
                      PlaceCase{"1 JAN 1700", ",,London,England", "01 JAN 1700", "London"},
                      PlaceCase{"1 JAN 1700", ", , VA", "01 JAN 1700", "VA"},
                      PlaceCase{"1 JAN 1700", ", Wiltshire", "01 JAN 1700", "Wiltshire"},
                      PlaceCase{"1 JAN 1700", "New York, New York, New York", "01 JAN 1700", "New York"},
                      PlaceCase{"1 JAN 1700", "Oyster Bay, Nassau, New York, USA", "01 JAN 1700", "Oyster Bay, New York"},
                      PlaceCase{"1 JAN 1700", "Welsh Frankton Congregational Chapel, Cheshire.", "01 JAN 1700",
                                "Welsh Frankton Congregational Chapel"},
                      PlaceCase{"1 JAN 1700", ", Fontainebleau, 77186, Seine-et-Marne, Île-de-France, FRANCE", "01 JAN 1700",
                                "Fontainebleau, 77186"}));

}  // namespace
}  // namespace exchangetest
