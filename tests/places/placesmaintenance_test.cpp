// Upkeep of the places table against the family database: places no field uses (report
// and delete), the replace tool over the seven place fields, normalising, and creating or
// copying places tables.
#include "places/placesmaintenance.h"

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "places/orteconstants.h"
#include "places/placeregistry.h"
#include "placesfixture.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_placesmaintenance_test {

namespace {

using namespace places;
namespace ff = familydb::fields;
namespace f = fields::orte;

// The literals hold umlauts and ß as UTF-8 bytes, so they are decoded explicitly instead of
// relying on a default conversion.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Gives each test a fresh family database with three persons, two marriages and two phases, plus
// an open places table of twelve records. The counts and record positions expected below (12, 9,
// "Ahnen.db/1/GebOrt") come straight from this data, so a changed or added row in SetUp shifts
// them.
class PlacesMaintenanceTest : public testsupport::HeadlessDbTest {
protected:
    // The order matters: the persons are added before the database is opened, while setPerson,
    // addMarriage and addPhase work on the tables of the open database. The places table is built
    // last and is independent of them.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans"}, {2, 0, 0, "w", "Huber", "Anna"}, {3, 1, 2, "m", "Meier", "Karl"}});
        // A failed opening must stop here, because the helpers below dereference database and its
        // tables; the assertion returns from SetUp and gtest then skips the test body.
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        // Person 1: birth, baptism, death, burial, origin; persons 2 and 3 some of them.
        setPerson(1, {u8("D 12345 Musterstadt"), u8("Musterstadt #3"), u8("Lindenau, Musterstadt"),
                      u8("Bergheim (?)"), u8("musterdorf")});
        // Birth and death are the two fields of this person that a replacement of "Musterstadt"
        // hits. The burial text "Musterstadt, Lindenau" uses the place too, but it is a different
        // text to the replace tool and has to survive.
        setPerson(2, {u8("Musterstadt"), u8(""), u8("Musterstadt #3"), u8("Musterstadt, Lindenau"), u8("")});
        setPerson(3, {u8(""), u8("Neustadt a.d. Weinstraße"), u8(""), u8(""), u8("A-Wien")});
        addMarriage(1, 2, u8("Musterstadt"));
        addMarriage(3, 2, u8("Talheim #Kirche"));
        addPhase(1, u8("Musterstadt #3"));
        addPhase(3, u8("Au"));

        // Names repeat on purpose: a record is identified by place and addition together, so
        // "Musterstadt" and "Musterstadt, Lindenau" are two records. "Ungenutzt" (twice) and
        // "Verwaist" are the records without a use in the data above.
        orte = placestest::makeOrte(state().LookupDir, {
            {"Musterstadt", "", "", "12345", "D"},
            {"Musterstadt", "Lindenau", ","},
            {"Lindenau", "Musterstadt", ","},
            {"Bergheim"},
            {"Musterdorf"},
            {"Neustadt", "Weinstraße", "a.d."},
            {"Wien", "", "", "", "A"},
            {"Talheim"},
            {"Au"},
            {"Ungenutzt"},
            {"Ungenutzt", "Oberdorf", ","},
            {"Verwaist"},
        });
    }

    // The list must hold five texts in the order birth, baptism, death, burial, origin, because
    // they are paired by position with the field names; a shorter list would be read past its end.
    void setPerson(int pn, const QStringList& placesOfPerson) {
        db::Table& a = *database->ATab;
        a.setIndexName(QString());
        // The assertion leaves just this helper, not SetUp; it keeps edit() from changing whatever
        // record the cursor stood on when the person does not exist.
        ASSERT_TRUE(a.findKey({pn}));
        a.edit();
        const QStringList names{ff::GebOrt, ff::TaufOrt, ff::SterOrt, ff::BestOrt, ff::Herkunft};
        // All five fields are written in one edit, empty texts included, so a person ends up with
        // exactly the places given.
        for (int i = 0; i < names.size(); ++i)
            a.setValue(names[i], placesOfPerson[i]);
        a.post();
    }
    // Appends one marriage with order number 1 for both partners. The tables are read by position
    // later, so the first call gives "Ehen.db/0" and the second "Ehen.db/1".
    void addMarriage(int man, int woman, const QString& place) {
        db::Table& e = *database->ETab;
        // A range left on the table would restrict the records it works with, so it is lifted
        // before appending.
        e.cancelRange();
        e.append();
        e.setValue(QStringLiteral("PNM"), man);
        e.setValue(QStringLiteral("ENrM"), 1);
        e.setValue(QStringLiteral("PNF"), woman);
        e.setValue(QStringLiteral("ENrF"), 1);
        e.setValue(QStringLiteral("V"), QStringLiteral("X"));
        e.setValue(ff::Ort, place);
        e.post();
    }
    // Works like addMarriage for a phase of one person; just the person number and the place are
    // set, since the tests read nothing else of it.
    void addPhase(int pn, const QString& place) {
        db::Table& l = *database->LTab;
        l.cancelRange();
        l.append();
        l.setValue(QStringLiteral("PN"), pn);
        l.setValue(ff::Ort, place);
        l.post();
    }

    // Every place field of the three tables, "table/record/field=value", in table order.
    QStringList allPlaceFields() {
        QStringList out;
        for (const PlaceFieldsOfTable& t : PlaceFields(*database)) {
            // Range and index are reset because a leftover restriction or order would drop records
            // or shift the positions, and two snapshots could then no longer be compared entry by
            // entry.
            t.table->cancelRange();
            t.table->setIndexName(QString());
            // Counts records from zero and restarts for each table, so "Ahnen.db/0/..." is person
            // 1. Replacing a place leaves the person numbers alone, so a position means the same
            // record before and after.
            int n = 0;
            for (t.table->first(); !t.table->eof(); t.table->next(), ++n)
                for (const QString& fld : t.fields)
                    out << QStringLiteral("%1/%2/%3=%4").arg(t.table->tableName()).arg(n).arg(fld, t.table->value(fld).toString());
        }
        return out;
    }

    std::unique_ptr<db::Table> orte;
};

// Checks which names are read out of a place text, without looking at the places table.
// UnusedPlaces has to recognise the same spellings as uses, so a form dropped here could make a
// used place look unused.
TEST_F(PlacesMaintenanceTest, PlaceNamesAsTheGrammarReadsThem) {
    // contains() compares exactly and ignores further names in the result, so these checks demand
    // that a name is present, not that it is the only one.
    const auto has = [](const char* text, const char* name) {
        return PlaceNamesOfField(u8(text)).contains(u8(name));
    };
    EXPECT_TRUE(has("D 12345 Musterstadt", "Musterstadt"));
    EXPECT_TRUE(has("12345 Musterstadt", "Musterstadt"));
    EXPECT_TRUE(has("Musterstadt (?)", "Musterstadt"));
    // The question mark is removed even inside a word, so the doubtful spelling still counts as a
    // use of "Musterstadt".
    EXPECT_TRUE(has("Muster?stadt", "Musterstadt"));
    EXPECT_TRUE(has("Musterstadt, Lindenau #3", "Musterstadt"));
    // The spelling comes back as written. Matching it with the table's capitalised entry is left
    // to the comparison in UnusedPlaces, where "musterdorf" protects "Musterdorf".
    EXPECT_TRUE(has("musterstadt", "musterstadt"));
    EXPECT_TRUE(has("A-Wien", "Wien"));
    EXPECT_TRUE(has("Au", "Au"));
    EXPECT_TRUE(has("Bad Tölz", "Bad Tölz"));
    // A text with nothing before the # names no place, just like a null text, so neither can count
    // as a use.
    EXPECT_TRUE(PlaceNamesOfField(QStringLiteral("#")).isEmpty());
    EXPECT_TRUE(PlaceNamesOfField(QString()).isEmpty());
}

TEST_F(PlacesMaintenanceTest, ReportsOnlyPlacesNoFieldUses) {
    // Collects the paths passed to the callback, to show below that it is called once and with the
    // path that is also returned.
    QStringList opened;
    // The time is passed in as a fixed value so that the date line of the report can be compared
    // exactly; the single-digit hour, minute and second show that they are padded with zeros.
    const UnusedPlacesRun run = UnusedPlaces(*database, *orte, false, QDateTime(QDate(2026, 12, 24), QTime(9, 5, 7)),
                                             [&](const QString& p) { opened << p; });
    ASSERT_TRUE(run.ran);
    // "D 12345 Musterstadt", "Bergheim (?)", "musterdorf", "A-Wien" and "Au" all count as
    // uses; a name is used whatever its addition.
    EXPECT_EQ(run.names, (QStringList{QStringLiteral("Ungenutzt"), QStringLiteral("Ungenutzt"), QStringLiteral("Verwaist")}));
    // With the delete flag false the run just reports, so all twelve records remain although three
    // are unused.
    EXPECT_EQ(orte->recordCount(), 12);
    ASSERT_EQ(opened, QStringList{run.reportFile});
    // absolutePath() has no trailing slash while the database folder is held with one, hence the
    // added slash. The report belongs beside the family database, not in the look-up folder.
    EXPECT_EQ(QFileInfo(run.reportFile).absolutePath() + u'/', QFileInfo(state().DatabaseDir).absoluteFilePath());
    QFile file(run.reportFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Text mode turns CR LF into LF on reading, so splitting at LF leaves no stray CR at the line
    // ends.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    EXPECT_TRUE(lines[0].startsWith(u8("3 unbenützte Einträge in "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Datum: 24.12.2026  09:05:07"));
    // The names start at index 3, after the title, the date and one line that is not checked here;
    // three are taken because the title announces three.
    EXPECT_EQ(lines.mid(3, 3), run.names);

    // A second report gets a new file and keeps the first.
    const UnusedPlacesRun again = UnusedPlaces(*database, *orte, false, QDateTime::currentDateTime());
    EXPECT_NE(again.reportFile, run.reportFile);
    EXPECT_TRUE(QFile::exists(run.reportFile));
}

// Follows the delete mode through refusal, deletion and a second run on the already reduced table.
TEST_F(PlacesMaintenanceTest, DeletesUnusedPlacesAfterTheQuestion) {
    // Answers are scripted before the call that asks, since the question is put while UnusedPlaces
    // is running. A No must give ran == false and leave the table untouched.
    user.answerNo();
    EXPECT_FALSE(UnusedPlaces(*database, *orte, true, QDateTime::currentDateTime()).ran);
    EXPECT_EQ(orte->recordCount(), 12);

    user.answerYes();
    const UnusedPlacesRun run = UnusedPlaces(*database, *orte, true, QDateTime::currentDateTime());
    // The three names are "Ungenutzt" twice and "Verwaist": both records of a name go when no
    // field uses that name, so 12 - 3 = 9 stay.
    EXPECT_EQ(run.names.size(), 3);
    EXPECT_EQ(orte->recordCount(), 9);
    // The search is by name alone, so for "Musterstadt" it is enough that one of its two records
    // is found; that both stayed follows from the count of nine.
    for (const char* kept : {"Musterstadt", "Lindenau", "Bergheim", "Musterdorf", "Wien", "Au", "Talheim"})
        EXPECT_TRUE(orte->locate(f::Ort, {u8(kept)})) << kept;
    EXPECT_FALSE(orte->locate(f::Ort, {QStringLiteral("Verwaist")}));

    // Nothing left to delete.
    user.answerYes();
    // Nothing is unused any more, and the user is told so instead of getting a report of zero
    // entries; the last notice is the one compared.
    UnusedPlaces(*database, *orte, true, QDateTime::currentDateTime());
    EXPECT_EQ(user.messages(1).last(), u8("Keine gelöschten Einträge"));
}

TEST_F(PlacesMaintenanceTest, RefusedWhileAMainTableIsEdited) {
    // An open edit on one main table is enough to block both tools, even though UnusedPlaces would
    // merely read here.
    database->ATab->edit();
    EXPECT_FALSE(UnusedPlaces(*database, *orte, false, QDateTime::currentDateTime()).ran);
    EXPECT_FALSE(ReplacePlace(*database, QStringLiteral("Musterstadt"), QStringLiteral("Neustadt")).ran);
    // Two refusals, two warnings: each tool tells the user itself.
    EXPECT_EQ(user.messages(2).size(), 2);
    // Ends the edit without posting, so that the teardown does not meet a table in edit state.
    database->ATab->cancel();
}

// Needs no database, because ReplacePlaceInText works on plain texts. It decides for a single
// field what ReplacePlace then does for whole tables.
TEST(ReplacePlaceInText, SuffixRules) {
    struct Case {
        const char* value;
        const char* from;
        const char* to;
        bool match;
        const char* result;
    };
    // If the searched text has no # suffix, the field's suffix is ignored in the comparison and
    // carried over: "Musterstadt #3" becomes "Neustadt #3". If it has one, name and suffix must
    // both agree and the suffix is replaced as well: "Musterstadt #3" becomes "Neustadt". Outer
    // blanks and the gap before the # are normalised, so "  Musterstadt   #3 " gives "Neustadt
    // #3". Case counts, and a text with an addition is a different place.
    const Case cases[] = {
        {"Musterstadt", "Musterstadt", "Neustadt", true, "Neustadt"},
        {"Musterstadt #3", "Musterstadt", "Neustadt", true, "Neustadt #3"},
        {"  Musterstadt   #3 ", "Musterstadt", "Neustadt", true, "Neustadt #3"},
        {"Musterstadt, Lindenau", "Musterstadt", "Neustadt", false, ""},
        {"musterstadt", "Musterstadt", "Neustadt", false, ""},
        {"Musterstadt #3", "Musterstadt #3", "Neustadt", true, "Neustadt"},
        {"Musterstadt #4", "Musterstadt #3", "Neustadt", false, ""},
        {"Musterstadt", "Musterstadt #3", "Neustadt", false, ""},
        {"", "Musterstadt", "Neustadt", false, ""},
    };
    for (const Case& c : cases) {
        QString result;
        EXPECT_EQ(ReplacePlaceInText(u8(c.value), u8(c.from), u8(c.to), result), c.match) << c.value << " / " << c.from;
        // The result is compared for matches alone; what it holds after a mismatch is not
        // specified, so callers must look at the return value first.
        if (c.match) {
            EXPECT_EQ(result, u8(c.result)) << c.value;
        }
    }
}

// Compares full snapshots of the place fields from before and after, so an unwanted change in a
// neighbouring field shows up as well as a missing one.
TEST_F(PlacesMaintenanceTest, ReplaceChangesExactlyTheMatchingFields) {
    const QStringList before = allPlaceFields();
    QStringList passes;
    int steps = 0;
    const ReplaceRun run = ReplacePlace(*database, QStringLiteral("Musterstadt"), QStringLiteral("Neustadt"),
                                        [&](const QString& t, int n) { passes << QStringLiteral("%1:%2").arg(t).arg(n); },
                                        [&] { ++steps; });
    ASSERT_TRUE(run.ran);
    EXPECT_FALSE(run.failed);
    // The number is the count of records in the table, not of matches: three persons, two phases,
    // two marriages. The step callback runs once per record, which gives 3 + 2 + 2 = 7.
    EXPECT_EQ(passes, (QStringList{QStringLiteral("Ahnen.db:3"), QStringLiteral("LebPhasen.db:2"), QStringLiteral("Ehen.db:2")}));
    EXPECT_EQ(steps, 7);
    const QStringList after = allPlaceFields();
    // Equal sizes are required first, because the loop reads both lists with one index.
    ASSERT_EQ(before.size(), after.size());
    QStringList changed;
    for (int i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed << after[i];
    // "D 12345 Musterstadt", "Lindenau, Musterstadt" and "Musterstadt, Lindenau" are missing from
    // this list: they name the place but are not equal to it, so they stay as they are.
    EXPECT_EQ(changed, (QStringList{
                           QStringLiteral("Ahnen.db/0/TaufOrt=Neustadt #3"),
                           QStringLiteral("Ahnen.db/1/GebOrt=Neustadt"),
                           QStringLiteral("Ahnen.db/1/SterOrt=Neustadt #3"),
                           QStringLiteral("LebPhasen.db/0/Ort=Neustadt #3"),
                           QStringLiteral("Ehen.db/0/Ort=Neustadt"),
                       }));
    // Person 2 matched twice and was posted once.
    EXPECT_EQ(run.changedRecords, 4);
    // One field each for person 1, the first phase and the first marriage, and two for person 2.
    EXPECT_EQ(run.changedFields, 5);
    // The busy mark taken for the run has to be given back, or later tools would find the database
    // occupied.
    EXPECT_FALSE(database->isBusy());
}

TEST_F(PlacesMaintenanceTest, ReplaceWithSuffixAndRefusedEmptyFrom) {
    const QStringList before = allPlaceFields();
    // Null, blanks and a lone # all leave no name to search for. The sample data has empty place
    // fields, so a run that accepted such a text and matched them would show up in the snapshot.
    for (const QString& empty : {QString(), QStringLiteral("   "), QStringLiteral("#")})
        EXPECT_FALSE(ReplacePlace(*database, empty, QStringLiteral("Neustadt")).ran);
    EXPECT_EQ(allPlaceFields(), before);

    const ReplaceRun run = ReplacePlace(*database, QStringLiteral("Musterstadt #3"), QStringLiteral("Neustadt"));
    // With the suffix in the searched text just the fields reading "Musterstadt #3" match: the
    // baptism of person 1, the death of person 2 and the first phase. Plain "Musterstadt" stays,
    // as the last check shows.
    EXPECT_EQ(run.changedFields, 3);
    const QStringList after = allPlaceFields();
    EXPECT_TRUE(after.contains(QStringLiteral("Ahnen.db/0/TaufOrt=Neustadt")));
    EXPECT_TRUE(after.contains(QStringLiteral("Ahnen.db/1/GebOrt=Musterstadt")));
}

TEST_F(PlacesMaintenanceTest, FailedPostEndsTheRunAndLeavesTheDatabaseUsable) {
    // The engine refuses the second person's record.
    database->ATab->beforePost.subscribe(database.get(), [](db::Table& t) {
        // Person 1's birth text does not match, so that record posts normally with its baptism
        // changed. Person 2's birth place becomes "Kaputt", and the exception therefore comes in
        // the middle of the first pass, with one record already written.
        if (t.value(ff::GebOrt).toString() == QStringLiteral("Kaputt"))
            throw db::DbError(db::ErrorKind::General, QStringLiteral("Schreibfehler"));
    });
    const ReplaceRun run = ReplacePlace(*database, QStringLiteral("Musterstadt"), QStringLiteral("Kaputt"));
    EXPECT_TRUE(run.failed);
    // The exception does not reach the caller; it is turned into one error message and the failed
    // flag.
    EXPECT_EQ(user.messages(3).size(), 1);
    EXPECT_FALSE(database->isBusy());
    // The refused record must be taken out of edit state, since an edit left open would make the
    // next tool refuse to start.
    EXPECT_EQ(database->ATab->state(), db::TableState::Browse);
    // Passes after the failure did not run.
    EXPECT_TRUE(allPlaceFields().contains(QStringLiteral("Ehen.db/0/Ort=Musterstadt")));
}

TEST_F(PlacesMaintenanceTest, NormaliseGivesSeparatorsAndDegreeForm) {
    // Records written before the rules were in force: a coordinate in decimal degrees and
    // an addition without separator.
    orte->setIndexFieldNames(f::PrimaryOrder);
    ASSERT_TRUE(orte->findKey({QStringLiteral("Talheim")}));
    orte->edit();
    // Decimal degrees as raw input: 9.5 is 9 degrees and 0.5 * 60 = 30 minutes, so normalising
    // must produce "09:30:00".
    orte->setValue(f::gLaenge, QStringLiteral("9.5"));
    orte->post();
    orte->append();
    orte->setValue(f::Ort, QStringLiteral("Roh"));
    orte->setValue(f::Zusatz, QStringLiteral("Nirgends"));
    orte->post();
    // Confirms the starting point: without the rules, posting adds no separator, so the one found
    // later comes from the steps below.
    EXPECT_EQ(orte->value(f::Tz).toString(), QString());

    // The rules go in after the raw records are written; installed earlier, they would act on
    // those posts and leave nothing to normalise.
    InstallPlacesTableRules(*orte, {});
    // The result counts the records gone through, twelve plus the new "Roh", not the two that
    // needed a change.
    EXPECT_EQ(NormalisePlaces(*orte), 13);
    ASSERT_TRUE(orte->findKey({QStringLiteral("Talheim")}));
    EXPECT_EQ(orte->value(f::gLaenge).toString(), QStringLiteral("09:30:00"));
    ASSERT_TRUE(orte->findKey({QStringLiteral("Roh")}));
    EXPECT_EQ(orte->value(f::Tz).toString(), QStringLiteral("/"));
}

TEST_F(PlacesMaintenanceTest, NewAndSaveAsRefuseWhatWouldLoseData) {
    // "Neu..." on an existing file.
    EXPECT_FALSE(CreatePlacesTable(orte->filePath(), orte.get()));
    EXPECT_EQ(orte->recordCount(), 12);
    // A name not yet used in the look-up folder; with it the same call that was just refused has
    // to succeed.
    const QString fresh = QDir(state().LookupDir).filePath(QStringLiteral("AndereOrte.db"));
    ASSERT_TRUE(CreatePlacesTable(fresh, orte.get()));
    db::Table created;
    created.setTableName(fresh);
    created.open();
    EXPECT_EQ(created.recordCount(), 0);
    // A new table is empty but has the place-id field, which merging requires of its target.
    EXPECT_TRUE(created.hasField(f::FokoId));
    created.close();

    // "Speichern unter..." onto the open table or a table of the family database.
    EXPECT_FALSE(SavePlacesTableAs(*orte, orte->filePath(), state().DatabaseDir));
    // The second target is refused because it is a table of the family database; writing places
    // over it would destroy the persons.
    EXPECT_FALSE(SavePlacesTableAs(*orte, QDir(state().DatabaseDir).filePath(QStringLiteral("Ahnen.db")), state().DatabaseDir));
    // One warning from the refused creation and two from the refused copies.
    EXPECT_EQ(user.messages(2).size(), 3);

    // A copy; an existing target only after Yes, and then replaced whole.
    const QString copyPath = QDir(home_->path()).filePath(QStringLiteral("Kopie.db"));
    ASSERT_TRUE(SavePlacesTableAs(*orte, copyPath, state().DatabaseDir));
    // The first copy needed no answer because the target did not exist; from here on the file is
    // there and the question is asked.
    user.answerNo();
    EXPECT_FALSE(SavePlacesTableAs(*orte, copyPath, state().DatabaseDir));
    user.answerYes();
    EXPECT_TRUE(SavePlacesTableAs(*orte, copyPath, state().DatabaseDir));
    db::Table copy;
    copy.setTableName(copyPath);
    copy.open();
    // Twelve and not twenty-four: the second copy replaced the file instead of adding to it.
    EXPECT_EQ(copy.recordCount(), 12);
    copy.setIndexFieldNames(f::PrimaryOrder);
    // Looking up name and addition together shows that the copy kept the two-part key order, not
    // just the rows.
    EXPECT_TRUE(copy.findKey({QStringLiteral("Musterstadt"), QStringLiteral("Lindenau")}));
}

// Uses a bare table without a database, as the refusal has to come from opening the file itself.
TEST(PlacesTableInput, AFileThatIsNotATable) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Orte.db"));
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("Das ist keine Tabelle, nur Text.\n");
    // Closing writes the buffered text to disk, so that the table really meets these bytes when it
    // opens the file.
    junk.close();
    db::Table t;
    t.setTableName(path);
    EXPECT_THROW(t.open(), db::DbError);
    // After the exception the table must not count as open, or a caller that catches the error
    // could go on to read from it.
    EXPECT_FALSE(t.isActive());
    // The look-up and the registration are not reached with it: the callers open first.
}

}  // namespace

}  // namespace unit_placesmaintenance_test
