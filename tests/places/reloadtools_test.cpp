// The reload window's table work: switching tables, rebuilding indexes, taking values over
// into a places record, and the copy texts.
#include "places/reloadtools.h"

#include "familydb/schema.h"
#include "places/orteconstants.h"
#include "places/placeregistry.h"
#include "places/reloadsearch.h"
#include "placesfixture.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace places;
using placestest::makeOrte;
using placestest::makePlacesTable;
namespace f = fields::orte;

// Writes each index as name=fields. Sorting makes the comparison independent of the order in which
// the table lists its indexes.
QStringList indexSummary(db::Table& t) {
    QStringList out;
    for (const db::IndexDef& ix : t.indexDefs())
        out << ix.name + u'=' + ix.fields;
    out.sort();
    return out;
}

// Changes the record found by its Ort value and posts it. A failed ASSERT here leaves only this
// helper, so the calling test carries on with the record unchanged.
void setFields(db::Table& t, const QString& ort, const QList<QPair<QString, QString>>& values) {
    ASSERT_TRUE(t.locate(f::Ort, {ort})) << ort.toStdString();
    t.edit();
    for (const auto& [name, value] : values)
        t.setValue(name, value);
    t.post();
}

TEST(ReloadTools, OpensATableOfTheFolderAndRefusesOneThatIsNotThere) {
    QTemporaryDir dir;
    // The table is closed straight away, so that OpenReloadFile() below has to open it by folder
    // and name through a separate table object.
    makePlacesTable(dir.path(), QStringLiteral("Spezial.db"), ReloadPlacesWithIdsDef(), {{"Musterstadt"}, {"Bergheim"}})
        ->close();
    db::Table reload;
    // The missing name is tried first, while the table object is still closed, so isActive() shows
    // that a refusal leaves it closed.
    EXPECT_FALSE(OpenReloadFile(reload, dir.path(), QStringLiteral("Fehlt.db")));
    EXPECT_FALSE(reload.isActive());
    ASSERT_TRUE(OpenReloadFile(reload, dir.path(), QStringLiteral("Spezial.db")));
    EXPECT_TRUE(reload.isActive());
    EXPECT_EQ(reload.indexFieldNames(), QStringLiteral("Ort;Zusatz"));
    reload.first();
    // Bergheim was added second; finding it first shows that the order on Ort and Zusatz is really
    // in effect.
    EXPECT_EQ(reload.value(f::Ort).toString(), QStringLiteral("Bergheim"));
    EXPECT_EQ(MissingReloadTableMessage(QStringLiteral("/x/Fehlt.db")),
              QStringLiteral("Nachladetabelle \r\n\r\n/x/Fehlt.db\r\n\r\nexistiert nicht!"));
}

// Both table layouts start with an additional index that the expected list lacks. The rebuild has
// to remove it, restore the layout's own indexes and leave the table open in its usual order with
// all three rows.
TEST(ReloadTools, RebuildingTheIndexesDropsStrayOnesAndKeepsEveryRow) {
    struct Case {
        const char* name;
        bool withIds;
        QStringList expected;
    } cases[] = {
        {"plain", false, {"PrimaryIndex=Ort;Zusatz"}},
        {"with ids", true,
         {"PrimaryIndex=Ort;Zusatz", "Sindex0=Foko-Id", "Sindex1=Ort;PLZ", "Sindex2=Ort;Zusatz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        db::TableDef def = c.withIds ? ReloadPlacesWithIdsDef() : familydb::reloadPlacesDef();
        // Alt on PLZ plays the stray index. It is part of the definition before the table is
        // created, so it exists when the rebuild starts.
        def.addIndex(QStringLiteral("Alt"), QStringLiteral("PLZ"), db::ixNone);
        auto reload = makePlacesTable(dir.path(), QStringLiteral("Deutschland.db"), def,
                                      {{"Musterstadt", "", "", "12345"}, {"Bergheim"}, {"Talheim"}});
        RebuildReloadIndexes(*reload);
        EXPECT_TRUE(reload->isActive());
        EXPECT_EQ(indexSummary(*reload), c.expected);
        EXPECT_EQ(reload->recordCount(), 3);
        EXPECT_EQ(reload->indexFieldNames(), QStringLiteral("Ort;Zusatz"));
        reload->first();
        EXPECT_EQ(reload->value(f::Ort).toString(), QStringLiteral("Bergheim"));
    }
}

// The two records differ on purpose. PLZ is filled on both sides, so 12345 stays and 99999 is
// ignored, while the empty Nat and Terr take D and NW. The id ALT and the longitude 1:00:00 are
// replaced although they were filled, and the empty latitude is filled in.
TEST(ReloadTools, TakingValuesOverFillsOnlyEmptyCodesButAlwaysTheIdAndCoordinates) {
    QTemporaryDir dir;
    auto orte = makeOrte(dir.path(), {{"Musterstadt", "", "", "12345", "", ""}});
    setFields(*orte, "Musterstadt", {{f::FokoId, "ALT"}, {f::gLaenge, "1:00:00"}});
    auto reload = makePlacesTable(dir.path(), QStringLiteral("Deutschland.db"), ReloadPlacesWithIdsDef(),
                                  {{"Musterstadt", "", "", "99999", "D", "NW"}});
    setFields(*reload, "Musterstadt", {{f::FokoId, "MUSTAD"}, {f::gLaenge, "7:00:00"}, {f::gBreite, "51:00:00"}});
    // The values pass between the current records of the two tables, so both are positioned before
    // the call.
    orte->first();
    reload->first();
    // The date is handed in rather than taken from the clock, so the status text can be compared
    // with a fixed value.
    ASSERT_TRUE(TakeOverReloadValues(*orte, *reload, QDate(2026, 12, 24)));
    EXPECT_EQ(orte->value(f::Status).toString(), QStringLiteral("86C24"));
    EXPECT_EQ(orte->value(f::FokoId).toString(), QStringLiteral("MUSTAD"));
    EXPECT_EQ(orte->value(f::gLaenge).toString(), QStringLiteral("7:00:00"));
    EXPECT_EQ(orte->value(f::gBreite).toString(), QStringLiteral("51:00:00"));
    EXPECT_EQ(orte->value(f::PLZ).toString(), QStringLiteral("12345"));
    EXPECT_EQ(orte->value(f::Nat).toString(), QStringLiteral("D"));
    EXPECT_EQ(orte->value(f::Terr).toString(), QStringLiteral("NW"));
    // Browse state means that no edit is left pending on the places record.
    EXPECT_EQ(orte->state(), db::TableState::Browse);

    // A reload table without ids has nothing to give.
    auto plain = makePlacesTable(dir.path(), QStringLiteral("Spezial.db"), familydb::reloadPlacesDef(), {{"Musterstadt"}});
    EXPECT_FALSE(TakeOverReloadValues(*orte, *plain, QDate(2026, 12, 24)));
}

// Each tag adds to the one before: 0 gives the display name, 1 puts country and postcode in front,
// 2 also appends the territory. For Altdorf the name "Altdorf, Lindenau" grows to "D 11111
// Altdorf, Lindenau" and then gains " BY".
TEST(ReloadTools, CopyTextsOfTheThreeItems) {
    QTemporaryDir dir;
    auto reload = makePlacesTable(dir.path(), QStringLiteral("Deutschland.db"), ReloadPlacesWithIdsDef(),
                                  {{"Altdorf", "Lindenau", ",", "11111", "D", "BY"}, {"Talheim", "", "", "", "", ""}});
    struct Case {
        const char* ort;
        int tag;
        const char* text;
    } cases[] = {
        {"Altdorf", 0, "Altdorf, Lindenau"},
        {"Altdorf", 1, "D 11111 Altdorf, Lindenau"},
        {"Altdorf", 2, "D 11111 Altdorf, Lindenau BY"},
        {"Talheim", 2, "Talheim"},  // empty codes leave no stray blanks at the ends
    };
    for (const Case& c : cases) {
        // The copy text is built from the current record, so the table must stand on the wanted
        // place first; a failed look-up ends the test.
        ASSERT_TRUE(reload->locate(f::Ort, {QString::fromUtf8(c.ort)}));
        EXPECT_EQ(ReloadCopyText(*reload, c.tag), QString::fromUtf8(c.text)) << c.ort << " tag " << c.tag;
    }
}

}  // namespace
