// The place numbering of a site: every place and postcode of the places/names list keeps
// its first row's anchor and page, so that the web maps link "Namen am Ort" to it after the
// list's own table is gone.

#include "exchange/placenames.h"
#include "familydb/fields.h"
#include "html/placenumbers.h"
#include "places/webmapscript.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {
class PlaceNumbersSiteTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        ASSERT_TRUE(openDatabase());
    }
};
}  // namespace

TEST_F(PlaceNumbersSiteTest, EveryPlaceAndPostcodeKeepsTheAnchorOfItsFirstRow) {
    std::unique_ptr<db::Table> t = exchange::CreateOrtNamenTable(*database);
    // Rows as the places index left them: numbered in place order, 32 rows a page.
    const struct {
        const char* name;
        QString place;
        const char* plz;
        int num, page;
        const char* lon;
        const char* lat;
    } rows[] = {
        {"Berg", QStringLiteral("Köln"), "", 1, 0, "06:57:00", "50:56:00"},
        {"Müller", QStringLiteral("Köln"), "", 2, 0, "06:57:00", "50:56:00"},
        {"Berg", QStringLiteral("Neustadt"), "91413", 3, 0, "10:35:00", "49:34:00"},
        {"Berg", QStringLiteral("Neustadt"), "97616", 33, 1, "10:13:00", "50:19:00"},
        {"Huber", QStringLiteral("O'Brien's \"Hof\""), "", 40, 1, "08:00:00", "50:00:00"},
    };
    for (const auto& r : rows) {
        t->append();
        t->setValue(f::Name, QString::fromUtf8(r.name));
        t->setValue(f::Ort, r.place);
        t->setValue(f::PLZ, QString::fromLatin1(r.plz));
        t->setValue(f::Num, r.num);
        t->setValue(f::FileNr, r.page);
        t->setValue(QStringLiteral("gLaenge"), QString::fromLatin1(r.lon));
        t->setValue(QStringLiteral("gBreite"), QString::fromLatin1(r.lat));
        t->post();
    }
    PlaceNumbers numbers(*database);
    EXPECT_EQ(numbers.Fill(*t), 4);
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + QStringLiteral("_ONaux.db")));
    EXPECT_EQ(numbers.NamesAtPlaceLink(QStringLiteral("Köln"), QString()),
              QStringLiteral("<a href='../o000000.htm#r1'>Namen am Ort</a>"));
    EXPECT_EQ(numbers.NamesAtPlaceLink(QStringLiteral("Neustadt"), QStringLiteral("97616")),
              QStringLiteral("<a href='../o000001.htm#r33'>Namen am Ort</a>"));
    EXPECT_EQ(numbers.NamesAtPlaceLink(QStringLiteral("Neustadt"), QStringLiteral("91413")),
              QStringLiteral("<a href='../o000000.htm#r3'>Namen am Ort</a>"));
    EXPECT_TRUE(numbers.NamesAtPlaceLink(QStringLiteral("Marburg"), QString()).isEmpty());
    // A web map of another person set links its places through the numbering; the quotes of
    // a place stay inside the script's strings.
    const places::OnTabScript script = places::OnTabToJsList(
        *t, QStringLiteral("Orte aus Erste"), QStringLiteral("on1_Erste/vln_gorte.js"), true, QString(),
        [&numbers](const QString& place, const QString& plz) { return numbers.NamesAtPlaceLink(place, plz); });
    EXPECT_EQ(script.placeCount, 3);  // Neustadt's rows are one run of the same Ort
    const QString text = script.lines.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("o000000.htm#r1"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("\"Hof\""))) << qPrintable(text);
    numbers.Drop();
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("_ONaux.db")));
}
