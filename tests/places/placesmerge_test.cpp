// Merging another places table into the open one, and checking place ids against the
// regional reload table.
#include "places/placesmerge.h"

#include "common/coordinates.h"
#include "familydb/schema.h"
#include "places/orteconstants.h"
#include "places/reloadsearch.h"
#include "placesfixture.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace places;
using placestest::makeOrte;
using placestest::makePlacesTable;
namespace f = fields::orte;

// Opened without text mode so that CR LF pairs are kept, because the logs are compared with them.
// A file that cannot be opened gives an empty text, which makes the comparison fail instead of
// crashing the test.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Sets fields of the record (ort, zusatz) of an open places table.
void setFields(db::Table& t, const QString& ort, const QString& zusatz, const QList<QPair<QString, QString>>& values) {
    // Returns before edit() if the record is missing, so a wrong key cannot change the record the
    // cursor happens to be on. The calling test goes on but is marked as failed.
    ASSERT_TRUE(t.locate(f::PrimaryOrder, {ort, zusatz})) << ort.toStdString();
    t.edit();
    for (const auto& [name, value] : values)
        t.setValue(name, value);
    t.post();
}

// Returns a marker text for a missing record, so that it can be told from a record whose field is
// empty. It moves the cursor of the table to the record found.
QString field(db::Table& t, const QString& ort, const QString& zusatz, const QString& name) {
    if (!t.locate(f::PrimaryOrder, {ort, zusatz}))
        return QStringLiteral("<missing>");
    return t.value(name).toString();
}

// Holds an open target table and a closed source file in separate folders, since both are called
// Orte.db. Each record plays one part: Musterstadt conflicts, Altdorf is identical, Bergheim has a
// gap in the target, and Neudorf exists in the source alone.
class PlacesMergeTest : public ::testing::Test {
protected:
    QTemporaryDir dir, other;
    std::unique_ptr<db::Table> orte, source;

    void SetUp() override {
        // The columns are place, addition, separator, postcode, country and territory.
        orte = makeOrte(dir.path(), {{"Musterstadt", "", "", "12345", "D", ""},
                                     {"Altdorf", "Lindenau", ",", "11111", "D", "BY"},
                                     {"Bergheim", "", "", "", "", ""}});
        source = makeOrte(other.path(), {{"Musterstadt", "", "", "99999", "D", "NW"},
                                         {"Altdorf", "Lindenau", ",", "11111", "D", "BY"},
                                         {"Bergheim", "", "", "50126", "", ""},
                                         {"Neudorf", "Kirche", "/", "22222", "A", "NOE"}});
        setFields(*source, "Musterstadt", "", {{f::FokoId, "MUSTAD"}, {f::gLaenge, "10:00:00"}, {f::gBreite, "50:00:00"}});
        // The longitudes agree and the latitudes are a whole degree apart, so exactly one of the
        // two coordinates is a discrepancy.
        setFields(*orte, "Musterstadt", "", {{f::gLaenge, "10:00:00"}, {f::gBreite, "51:00:00"}});
        // The source's own status is set so that the merge can be shown not to carry it into the
        // inserted record.
        setFields(*source, "Neudorf", "Kirche", {{f::FokoId, "NEUDORF"}, {f::gLaenge, "16:00:00"}, {f::Status, "zz1"}});
        // The merge is given a path and opens the file itself, so the fixture lets go of it first.
        source->close();
    }
    QString sourcePath() const { return QDir(other.path()).filePath(QStringLiteral("Orte.db")); }
};

TEST_F(PlacesMergeTest, FillsEmptyFieldsKeepsFilledOnesAndLogsTheirDifferences) {
    // The third argument is the folder for the log, the fourth the status text stamped on records
    // the merge has changed.
    const PlaceMergeResult r = MergePlacesTable(*orte, sourcePath(), dir.path(), QStringLiteral("ab"));
    ASSERT_EQ(r.status, PlaceMergeResult::Merged);
    // Examined counts the source records that already have a partner in the target: Musterstadt,
    // Altdorf and Bergheim. Neudorf is counted under inserted instead.
    EXPECT_EQ(r.examined, 3);
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.notStored, 0);
    // Musterstadt: PLZ and latitude differ (kept, logged); Terr and the id were empty (filled).
    EXPECT_EQ(field(*orte, "Musterstadt", "", f::PLZ), "12345");
    EXPECT_EQ(field(*orte, "Musterstadt", "", f::Terr), "NW");
    EXPECT_EQ(field(*orte, "Musterstadt", "", f::FokoId), "MUSTAD");
    EXPECT_EQ(field(*orte, "Musterstadt", "", f::gBreite), "51:00:00");
    // One filled field is enough for the stamp, even though other fields of the same record were
    // in conflict and kept.
    EXPECT_EQ(field(*orte, "Musterstadt", "", f::Status), "ab");
    // Postcode and latitude. The filled territory and id are no conflicts, and neither is the
    // equal longitude.
    EXPECT_EQ(r.discrepancies, 2);
    // Altdorf is the same in both: examined, not stamped. Bergheim got its postcode: stamped.
    EXPECT_EQ(field(*orte, "Altdorf", "Lindenau", f::Status), "");
    EXPECT_EQ(field(*orte, "Bergheim", "", f::PLZ), "50126");
    EXPECT_EQ(field(*orte, "Bergheim", "", f::Status), "ab");
    // Neudorf is new: inserted with its fields, without the source's status.
    EXPECT_EQ(field(*orte, "Neudorf", "Kirche", f::Tz), "/");
    EXPECT_EQ(field(*orte, "Neudorf", "Kirche", f::Terr), "NOE");
    EXPECT_EQ(field(*orte, "Neudorf", "Kirche", f::FokoId), "NEUDORF");
    EXPECT_EQ(field(*orte, "Neudorf", "Kirche", f::gLaenge), "16:00:00");
    EXPECT_EQ(field(*orte, "Neudorf", "Kirche", f::Status), "");

    ASSERT_EQ(r.logFile, QDir(dir.path()).filePath(QStringLiteral("GCMeldungen_Orte.db.Import.txt")));
    const QString log = readAll(r.logFile);
    // The source stands on the left of the arrow and the target on the right, for the paths as
    // well as the values: 99999 was offered, 12345 was kept.
    EXPECT_TRUE(log.contains(QStringLiteral(">>>> Diskrepanz: ") + sourcePath() + QStringLiteral(" /=> ") +
                             orte->filePath() + QStringLiteral(": Musterstadt [PLZ]\r\n99999\r\n /=> \r\n12345")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(": Musterstadt [gBreite]\r\n50:00:00\r\n /=> \r\n51:00:00"))) << log.toStdString();

    // The summary has no line for records not stored while that count is zero; the test with the
    // refused insert shows the line appearing.
    const QString notice = PlaceMergeSummary(QStringLiteral("Orte.db"), r);
    EXPECT_EQ(notice, QStringLiteral("Orte.db:\r\n\r\n3 Datensätze geprüft / geändert\r\n\r\n1 Datensätze eingefügt"
                                     "\r\n\r\n2 Diskrepanzen festgestellt"));
}

TEST_F(PlacesMergeTest, LeavesTheSourceAsItWas) {
    // The source is read from disk, as the merge works on the file behind this path and not on a
    // table held by the test.
    const QByteArray before = readAll(sourcePath()).toUtf8();
    MergePlacesTable(*orte, sourcePath(), dir.path(), QStringLiteral("ab"));
    EXPECT_EQ(readAll(sourcePath()).toUtf8(), before);
}

TEST_F(PlacesMergeTest, CoordinatesWithinATenthOfAMinuteCountAsEqual) {
    // The limit lies between one and two seconds: 1/3600 of a degree is about 0.00028 and passes
    // as equal, 2/3600 is about 0.00056 and is reported. In both cases the target keeps its own
    // value; the limit merely decides whether the difference is logged. Zero or empty means "no
    // coordinate", so it is overwritten on the target side and ignored on the source side.
    struct Case {
        const char* mine;
        const char* theirs;
        const char* after;
        int discrepancies;
    } cases[] = {
        {"51:00:00", "51:00:01", "51:00:00", 0},  // 0.00028 degrees apart
        {"51:00:00", "51:00:02", "51:00:00", 1},  // 0.00056 degrees apart
        {"", "51:00:02", "51:00:02", 0},          // empty counts as zero: taken over
        {"0:00:00", "51:00:02", "51:00:02", 0},
        {"51:00:00", "", "51:00:00", 0},          // a zero source changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theirs);
        // New folders for each case, so that no value or log of the previous case is left in the
        // tables.
        QTemporaryDir a, b;
        auto target = makeOrte(a.path(), {{"Musterstadt"}});
        auto from = makeOrte(b.path(), {{"Musterstadt"}});
        setFields(*target, "Musterstadt", "", {{f::gBreite, c.mine}});
        setFields(*from, "Musterstadt", "", {{f::gBreite, c.theirs}});
        // Closed for the same reason as in the fixture: the merge opens the file by its path.
        from->close();
        const PlaceMergeResult r =
            MergePlacesTable(*target, QDir(b.path()).filePath(QStringLiteral("Orte.db")), a.path(), QStringLiteral("s"));
        // The count is checked beside the value because rows one and two end with the same
        // latitude and differ just in this number.
        EXPECT_EQ(r.discrepancies, c.discrepancies);
        EXPECT_EQ(field(*target, "Musterstadt", "", f::gBreite), c.after);
    }
}

TEST_F(PlacesMergeTest, AnInsertTheTableRefusesIsCountedAsNotStored) {
    // A target whose place ids are unique, and Bergheim already holds the id of the new Neudorf.
    QTemporaryDir third;
    db::TableDef def = familydb::orteDef();
    // The unique index is what makes the table refuse: Neudorf is a new place by its key, but its
    // id is already taken by Bergheim.
    def.addIndex(QStringLiteral("IdIndex"), QStringLiteral("Foko-Id"), db::ixUnique);
    auto target = makePlacesTable(third.path(), QStringLiteral("Orte.db"), def, {{"Bergheim"}});
    setFields(*target, "Bergheim", "", {{f::FokoId, "NEUDORF"}});
    const PlaceMergeResult r = MergePlacesTable(*target, sourcePath(), third.path(), QStringLiteral("ab"));
    // A refused record does not turn the whole merge into a failure; it shows up in its own
    // counter.
    ASSERT_EQ(r.status, PlaceMergeResult::Merged);
    EXPECT_EQ(r.notStored, 1);
    EXPECT_EQ(r.inserted, 2) << "Musterstadt and Altdorf, not Neudorf";
    // Bergheim was there from the start and two were added; the refused Neudorf leaves no
    // half-written record behind.
    EXPECT_EQ(target->recordCount(), 3);
    EXPECT_EQ(field(*target, "Neudorf", "Kirche", f::Ort), "<missing>");
    EXPECT_TRUE(PlaceMergeSummary(QStringLiteral("Orte.db"), r).endsWith(QStringLiteral("1 Datensätze nicht gespeichert")));
}

TEST_F(PlacesMergeTest, RefusesWhatItCannotMerge) {
    // A target without place ids is not extended: nothing changes.
    db::TableDef plain;
    // These are the text fields without place id and coordinates, which is what makes the table
    // count as not extended.
    for (const char* name : {"Ort", "Zusatz", "Tz", "PLZ", "Nat", "Terr", "Status"})
        plain.add(name, db::FieldType::Alpha, 30);
    plain.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("Ort;Zusatz"), db::ixPrimary | db::ixUnique);
    QTemporaryDir third;
    auto notExtended = makePlacesTable(third.path(), QStringLiteral("Alt.db"), plain, {{"Musterstadt"}});
    PlaceMergeResult r = MergePlacesTable(*notExtended, sourcePath(), third.path(), QStringLiteral("s"));
    EXPECT_EQ(r.status, PlaceMergeResult::NotExtended);
    EXPECT_EQ(notExtended->recordCount(), 1);
    // The source offers 99999 for this place, so the empty postcode shows that the merge stopped
    // before the first record rather than skipping just the ids.
    EXPECT_EQ(field(*notExtended, "Musterstadt", "", f::PLZ), "");
    EXPECT_TRUE(NotExtendedMessage().startsWith(QStringLiteral("Die Orte-Nachschlagetabelle ist nicht erweitert!\r\n\r\n")));

    // The open table itself, a file that is no table, a file that does not exist.
    EXPECT_EQ(MergePlacesTable(*orte, orte->filePath(), dir.path(), {}).status, PlaceMergeResult::NotATable);
    // The name ends in .db while the content is plain text, so the refusal must come from the
    // content and not from the extension.
    const QString text = QDir(other.path()).filePath(QStringLiteral("Liste.db"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Ort;Zusatz\nMusterstadt;\n");
    file.close();
    EXPECT_EQ(MergePlacesTable(*orte, text, dir.path(), {}).status, PlaceMergeResult::NotATable);
    // A path without a file gives the same status as a file that is no table, so callers need one
    // branch for both.
    EXPECT_EQ(MergePlacesTable(*orte, QDir(other.path()).filePath(QStringLiteral("Fehlt.db")), dir.path(), {}).status,
              PlaceMergeResult::NotATable);
    // After three refusals in a row the open table still answers and has its three records.
    EXPECT_EQ(orte->recordCount(), 3);
}

// Sets up a places table with three ids and a reload table that knows two of them, the second file
// lying in the same folder under another name.
class PlaceIdCheckTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<db::Table> orte, reload;

    void SetUp() override {
        // Bergheim gets no id below, so it must not be counted as checked.
        orte = makeOrte(dir.path(), {{"Musterstadt"}, {"Altdorf", "Lindenau", ","}, {"Bergheim"}, {"Talheim"}});
        setFields(*orte, "Musterstadt", "", {{f::FokoId, "MUSTAD"}});
        setFields(*orte, "Altdorf", "Lindenau", {{f::FokoId, "ALTDORF"}});
        setFields(*orte, "Talheim", "", {{f::FokoId, "TALHEIM"}});
        // A reload table without an order on the id: the check makes one.
        db::TableDef def;
        for (const char* name : {"Ort", "Zusatz", "Tz", "PLZ", "Nat", "Terr", "Foko-Id"})
            def.add(name, db::FieldType::Alpha, 30);
        // Place and addition form the sole index, so a lookup by id has no order to use until the
        // check adds one.
        def.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("Ort;Zusatz"), db::ixPrimary | db::ixUnique);
        reload = makePlacesTable(dir.path(), QStringLiteral("Deutschland.db"), def, {{"Musterstadt"}, {"Talheim"}});
        // Written in lower case on purpose, against "MUSTAD" in the places table: the ids are to
        // be matched without regard to case.
        setFields(*reload, "Musterstadt", "", {{f::FokoId, "mustad"}});
        setFields(*reload, "Talheim", "", {{f::FokoId, "TALHEIM"}});
    }
};

TEST_F(PlaceIdCheckTest, ListsTheIdsTheReloadTableDoesNotKnowAndKeepsEveryRunsFile) {
    const QDate day(2026, 12, 14);
    const PlaceIdCheckResult first = CheckPlaceIds(*orte, *reload, dir.path(), day);
    // Four places, but Bergheim has no id to look up, so three are checked. "MUSTAD" finds
    // "mustad" and "TALHEIM" finds itself, which leaves "ALTDORF" as the one missing.
    EXPECT_EQ(first.checked, 3);
    EXPECT_EQ(first.missing, 1);
    ASSERT_EQ(first.errorFile, QDir(dir.path()).filePath(QStringLiteral("Foko-Id_Fehler.txt")));
    // The heading names the reload table and the entry names the places table. The date is the one
    // passed in. Name and addition are joined by a slash here, although this record's own
    // separator is a comma; the id follows after the comma.
    EXPECT_EQ(readAll(first.errorFile), QStringLiteral("Folgende Foko-Ids finden sich nicht in Deutschland.db:\r\n"
                                                       "Datum: 14.12.2026\r\n\r\n"
                                                       "1.) Orte.db:  Altdorf / Lindenau, ALTDORF\r\n"));
    bool ordered = false;
    // Looks for an index on the id field alone; one that merely contains the id among other fields
    // would not satisfy the comparison.
    for (const db::IndexDef& ix : reload->indexDefs())
        ordered = ordered || ix.fields.compare(f::FokoId, Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(ordered) << "the reload table got an order on the id";

    // The index now exists already, so this also runs the check on a table that needs no new one.
    // The second report gets a different name, as earlier results must not be overwritten.
    const PlaceIdCheckResult second = CheckPlaceIds(*orte, *reload, dir.path(), day);
    EXPECT_FALSE(second.errorFile.isEmpty());
    EXPECT_NE(second.errorFile, first.errorFile);
    EXPECT_TRUE(QFile::exists(first.errorFile));
}

TEST_F(PlaceIdCheckTest, WritesNothingWhenEveryIdIsKnownAndReportsAnUnwritableFolder) {
    // Taking away Altdorf's id removes the one unknown id, and the number checked drops from three
    // to two.
    setFields(*orte, "Altdorf", "Lindenau", {{f::FokoId, ""}});
    const PlaceIdCheckResult ok = CheckPlaceIds(*orte, *reload, dir.path(), QDate(2026, 1, 1));
    EXPECT_EQ(ok.checked, 2);
    EXPECT_EQ(ok.missing, 0);
    // No missing id, no file: an empty path together with fileFailed == false means there was
    // nothing to write.
    EXPECT_TRUE(ok.errorFile.isEmpty());
    EXPECT_FALSE(ok.fileFailed);

    // Puts the unknown id back, since without something to report no file would be attempted and
    // the bad folder would go unnoticed.
    setFields(*orte, "Altdorf", "Lindenau", {{f::FokoId, "ALTDORF"}});
    const PlaceIdCheckResult failed =
        CheckPlaceIds(*orte, *reload, QDir(dir.path()).filePath(QStringLiteral("fehlt/nicht")), QDate(2026, 1, 1));
    // The ids are still compared and counted when the folder does not exist; just the report is
    // lost. An empty path with fileFailed == true tells this from the clean result above.
    EXPECT_EQ(failed.missing, 1);
    EXPECT_TRUE(failed.fileFailed);
    EXPECT_TRUE(failed.errorFile.isEmpty());
}

}  // namespace

namespace {

// The text rule, field by field, through the merge of open tables with the discrepancies
// caught as they are reported.
TEST(PlaceRecordsMerge, TextFieldConflicts) {
    // Each row gives the field, the target's value, the source's value and the expected outcome.
    // No row is both logged and stamped, because one differing field either fills a gap or is a
    // conflict that changes nothing.
    struct Case {
        const char* field;
        const char* mine;
        const char* theirs;
        const char* after;
        bool logged;
        bool stamped;
    } cases[] = {
        {"PLZ", "12345", "99999", "12345", true, false},       // both filled and different: kept, logged
        {"PLZ", "", "99999", "99999", false, true},            // empty: filled, stamped
        {"PLZ", "12345", "", "12345", false, false},           // an empty source value changes nothing
        {"PLZ", "12345", "12345", "12345", false, false},      // equal: nothing
        {"Terr", "BY", "NW", "BY", true, false},
        {"Nat", "", "A", "A", false, true},
        {"Foko-Id", "MUSTAD", "ANDERS", "MUSTAD", true, false},
        {"Memo", "", "@N1@ und mehr", "Alte Stadt und mehr", false, true},  // pointers resolved
        {"Memo", "eigene Notiz", "@N1@", "eigene Notiz", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.mine + " <- " + c.theirs);
        QTemporaryDir a, b;
        auto target = makeOrte(a.path(), {{"Musterstadt"}});
        // The additional Neudorf gives each case an insert as well, so the counters are checked
        // with one examined and one inserted record.
        auto from = makeOrte(b.path(), {{"Musterstadt"}, {"Neudorf"}});
        setFields(*target, "Musterstadt", "", {{c.field, c.mine}});
        setFields(*from, "Musterstadt", "", {{c.field, c.theirs}});
        QStringList heads, messages;
        // Takes two open tables, unlike MergePlacesTable, which takes a path. Log and memo
        // handling come in as callbacks: the first receives head and message of a discrepancy, the
        // second turns pointers in the source's memo into text.
        const PlaceMergeResult r = MergePlaceRecords(
            *target, *from, QStringLiteral("Quelle.db"), QStringLiteral("st"),
            [&](const QString& head, const QString& message) {
                heads << head;
                messages << message;
            },
            [](const QString& memo) { return QString(memo).replace(QStringLiteral("@N1@"), QStringLiteral("Alte Stadt")); });
        ASSERT_EQ(r.status, PlaceMergeResult::Merged);
        // A record counts as examined even if nothing in it changed, as in the rows with equal or
        // empty source values.
        EXPECT_EQ(r.examined, 1);
        EXPECT_EQ(r.inserted, 1);
        EXPECT_EQ(field(*target, "Musterstadt", "", c.field), c.after);
        EXPECT_EQ(field(*target, "Musterstadt", "", f::Status), c.stamped ? "st" : "");
        // Asserted before heads.first() is used below, which must not be called on an empty list.
        ASSERT_EQ(heads.size(), c.logged ? 1 : 0);
        EXPECT_EQ(r.discrepancies, heads.size());
        if (c.logged) {
            // The source appears under the label passed in, "Quelle.db", while the target appears
            // with its file path.
            EXPECT_EQ(heads.first(), QStringLiteral("\r\n>>>> Diskrepanz: Quelle.db /=> ") + target->filePath() +
                                         QStringLiteral(": Musterstadt [") + c.field + u']');
            // Just the end of the message, the kept target value, is compared with the table row.
            // The source's part can differ from the row, because a memo has its pointers resolved:
            // "@N1@" becomes "Alte Stadt".
            EXPECT_TRUE(messages.first().endsWith(QStringLiteral("\r\n /=> \r\n") + c.mine)) << messages.first().toStdString();
        }
        // The inserted place has no status.
        EXPECT_EQ(field(*target, "Neudorf", "", f::Status), "");
    }
}

// Without a place-id field in the source, neither ids nor coordinates are merged.
TEST(PlaceRecordsMerge, CoordinatesOnlyWithIdsInBothTables) {
    QTemporaryDir a, b;
    auto target = makeOrte(a.path(), {{"Musterstadt"}});
    // Starts from the full definition and takes out the id field alone. The source thus still has
    // its coordinate fields, and their absence cannot be the reason why the longitude is not
    // merged.
    db::TableDef plain = familydb::orteDef();
    plain.fields.erase(std::remove_if(plain.fields.begin(), plain.fields.end(),
                                      [](const db::FieldDef& d) { return d.name == QLatin1String("Foko-Id"); }),
                       plain.fields.end());
    auto from = makePlacesTable(b.path(), QStringLiteral("Orte.db"), plain, {{"Musterstadt"}});
    setFields(*from, "Musterstadt", "", {{f::gLaenge, "11:00:00"}, {f::PLZ, "12345"}});
    // The target's fields are empty, so no discrepancy arises and no reporting callback is needed.
    const PlaceMergeResult r = MergePlaceRecords(*target, *from, QStringLiteral("Quelle.db"), QString(), nullptr);
    EXPECT_EQ(r.examined, 1);
    // The longitude stays empty although the target has a gap and the source a value, while the
    // postcode of the same record is filled. The condition on the id therefore holds back the
    // coordinates, not the record.
    EXPECT_EQ(field(*target, "Musterstadt", "", f::gLaenge), "");
    EXPECT_EQ(field(*target, "Musterstadt", "", f::PLZ), "12345");
}

}  // namespace
