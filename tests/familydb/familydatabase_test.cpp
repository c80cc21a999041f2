// The family database without any window: a generated tree of 10,000 persons is opened,
// the Kekule table of a proband computed and the privacy filter asked for every person;
// the opening of the family tables, the listener calls and the guards of paired calls.

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QSet>

#include <stdexcept>

namespace {

using testsupport::HeadlessDbTest;
namespace fields = familydb::fields;
namespace tables = familydb::tables;

// The cast yields null as long as the running instance is a plain QCoreApplication. If the test
// program were started with a graphical application, this check would fail, and the tests below
// would no longer show that the database works without one.
TEST(HeadlessProgram, RunsWithACoreApplicationOnly) {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
}

// The stored year of a date field, 0 when the date is empty.
int storedYear(const QString& date) {
    // Trimming comes before the comparison, so a field that holds just the separating dots and
    // blanks counts as empty, the same as a blank one.
    const QString t = date.trimmed();
    if (t.isEmpty() || t == QLatin1String(".  ."))
        return 0;
    // The year is expected in the first four characters: "1875.03.12" gives 1875. Text there that
    // is no number makes toInt return 0, so an unreadable year is treated like an empty date.
    return t.left(4).trimmed().toInt();
}

// The generated persons are made once and shared by the tests of this suite, while the database
// files are written afresh before each test. A test may therefore change the database but must
// leave data_ as it is, because the expected values are computed from it.
class GeneratedDatabaseTest : public HeadlessDbTest {
protected:
    static void SetUpTestSuite() { data_ = new benchgen::FamilyData(benchgen::generateFamily(10000, 1850)); }
    static void TearDownTestSuite() {
        // The suite owns the data. The pointer is cleared after the delete so that it does not
        // dangle if the suite is set up again in a repeated run.
        delete data_;
        data_ = nullptr;
    }

    void SetUp() override {
        // The base fixture is set up first, because the steps below already use its folder and its
        // database object.
        HeadlessDbTest::SetUp();
        benchgen::writeFamilyDatabase(state().DatabaseDir, *data_, benchgen::WriteMode::RawSqlite);
        // The tables the generator does not write, as a new database has them.
        database->KekuleNeu(state().DatabaseDir, tables::Kekule);
        // The files are only put in place here; opening is left to the test, which calls
        // openDatabase itself and checks the result.
        database->PatenNeu(state().DatabaseDir);
    }

    static benchgen::FamilyData* data_;
};

benchgen::FamilyData* GeneratedDatabaseTest::data_ = nullptr;

TEST_F(GeneratedDatabaseTest, KekuleTableOfAProbandMatchesItsPedigree) {
    ASSERT_TRUE(openDatabase()) << failures.toStdString();
    EXPECT_EQ(failures, QString());
    EXPECT_EQ(database->LastPN(), data_->personCount());
    // A result of 0 or less is taken as no usable proband and ends the test before anything is
    // computed for it.
    const int proband = benchgen::probandWithAncestors(*data_, 20);
    ASSERT_GT(proband, 0);

    // Kekall2 counts the proband as the first generation, so 21 means him and 20 generations of
    // ancestors, the depth asked of the generator below. The highest number possible is then 2^21
    // - 1 = 2097151.
    database->Kekall2(proband, 21, 1);

    // The Kekule number is the key and not the person, because one ancestor can hold several
    // numbers. A double carries whole numbers exactly up to 2^53, far beyond the range of an int.
    QMap<double, int> expected;
    for (const benchgen::KekuleEntry& e : benchgen::kekuleAncestors(*data_, proband, 20))
        expected.insert(e.kekule, e.pn);
    QMap<double, int> stored;
    db::Table* k = database->KekTab;
    k->setIndexName(QString());
    // The order in which the records come does not matter, since the map sorts them by number
    // before the comparison.
    for (k->first(); !k->eof(); k->next())
        stored.insert(k->fieldByName(fields::Kekule).asFloat(), k->fieldByName(fields::PN).asInteger());
    EXPECT_EQ(stored.size(), expected.size());
    EXPECT_TRUE(stored == expected) << "the Kekule table differs from the generated pedigree";
    const QList<int> pns = expected.values();
    // Fewer different persons than numbers means that at least one ancestor was reached by two
    // lines. Without such a person the comparison above would not cover repeated ancestors.
    EXPECT_LT(QSet<int>(pns.begin(), pns.end()).size(), expected.size()) << "the proband's pedigree collapses";
    EXPECT_EQ(database->KekToPN(1), proband);
    EXPECT_EQ(database->PNToKek(proband), 1.0);
    EXPECT_EQ(database->lastLoopCount(), 0);
    EXPECT_FALSE(database->ATab->controlsDisabled());
    EXPECT_FALSE(database->isBusy());
    EXPECT_TRUE(user.messages(3).isEmpty());
}

TEST_F(GeneratedDatabaseTest, PrivacyFilterOverEveryPerson) {
    ASSERT_TRUE(openDatabase());
    // Despite its name, markedOnly does not limit the filter to marked persons. It hides those
    // marked "ja" in addition, and the year limit still applies to the others.
    struct Rule {
        const char* name;
        bool on;
        bool markedOnly;
        int limit;
    };
    const Rule rules[] = {{"filter off", false, false, 0}, {"born before 1900", true, false, 1900},
                          {"suppressed persons and born before 1950", true, true, 1950}};
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.name);
        // Clearing first keeps the options of the previous rule from reaching into this one.
        options.clear();
        options.set(familydb::options::oLeb, r.on);
        options.set(familydb::options::mPunt, r.markedOnly);
        options.set(familydb::options::Edit1, QString::number(r.limit));
        int shown = 0, hidden = 0, mismatches = 0;
        for (const benchgen::Person& p : data_->persons) {
            // GoToValPN does two things: it moves ATab to the person and returns whether the
            // person may be shown. The next check relies on the move having happened even when the
            // answer is false.
            const bool visible = database->GoToValPN(p.pn);
            ASSERT_EQ(database->ATab->fieldByName(fields::PN).asInteger(), p.pn) << "positioned also when hidden";
            bool expected = true;
            if (r.on) {
                const int second = storedYear(p.gebDat2);
                // The second birth date wins over the first when it has a year. With 1890 in
                // gebDat, 1905 in gebDat2 and a limit of 1900 the person is hidden.
                const int birth = second > 0 ? second : storedYear(p.gebDat);
                const int baptism = storedYear(p.taufDat);
                // The mark is tested before the years, so a marked person born in 1800 stays
                // hidden under the limit 1950. Otherwise the birth year decides, then the baptism
                // year, and a person with neither is hidden. A year equal to the limit is hidden
                // too.
                if (r.markedOnly && p.punt.trimmed() == QLatin1String("ja"))
                    expected = false;
                else if (birth > 0)
                    expected = birth < r.limit;
                else if (baptism > 0)
                    expected = baptism < r.limit;
                else
                    expected = false;
            }
            // The counter rises only when the results differ, because && skips its right side
            // otherwise. The first five differences are printed in detail, the rest are just
            // counted for the check after the loop.
            if (visible != expected && ++mismatches <= 5)
                ADD_FAILURE() << "PN " << p.pn << " birth " << p.gebDat.toStdString() << " / "
                              << p.gebDat2.toStdString() << " baptism " << p.taufDat.toStdString();
            (visible ? shown : hidden) += 1;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(shown + hidden, data_->personCount());
        if (r.on) {
            // Both groups must occur, or a filter that shows or hides everybody could pass
            // unnoticed when the data happens to suit it.
            EXPECT_GT(shown, 0);
            EXPECT_GT(hidden, 0);
        } else {
            EXPECT_EQ(hidden, 0);
        }
    }
    EXPECT_FALSE(database->GoToValPN(data_->personCount() + 1)) << "a missing person";
}

// ---------------------------------------------------------------- opening and closing

TEST_F(HeadlessDbTest, OpeningOpensTheFamilyTablesAndCreatesTheWorkTables) {
    createDatabase();
    // A row holds the person, the father, the mother and the sex, so 1 is the child of 2 and 3,
    // and 0 stands for an unknown parent.
    testsupport::appendPersons(state().DatabaseDir, {{1, 2, 3, "m"}, {2, 0, 0, "m"}, {3, 0, 0, "f"}});
    ASSERT_TRUE(openDatabase());
    EXPECT_EQ(failures, QString());
    for (db::Table* t : {database->ATab, database->ETab, database->LTab, database->MedTab, database->KekTab,
                         database->VbTab, database->PatenTab, database->CTab, database->CPTab})
        EXPECT_TRUE(t->isActive()) << t->objectName().toStdString();
    EXPECT_EQ(database->LastPN(), 3);
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + tables::EnfTemp));
    EXPECT_FALSE(database->ATab->controlsDisabled()) << "the opening thaws what it froze";

    // Closing comes first so that no table is still open on a file that is about to be deleted.
    database->CloseDBank();
    database->RemoveWorkTables();
    EXPECT_FALSE(database->isDatabaseOpen());
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + tables::EnfTemp));
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + tables::PatTemp));
}

TEST_F(HeadlessDbTest, MissingTablesBesideAhnenAreNamedTogether) {
    createDatabase();
    QFile::remove(state().DatabaseDir + tables::Ehen);
    QFile::remove(state().DatabaseDir + tables::LebPhasen);
    ASSERT_TRUE(openDatabase());
    // Missing side tables do not stop the opening. Their names are gathered in failures, one per
    // line, and the result is still true.
    EXPECT_EQ(failures, QStringLiteral("Ehen.db\r\nLebPhasen.db\r\n"));
    EXPECT_TRUE(database->isDatabaseOpen());
}

TEST_F(HeadlessDbTest, AMissingAhnenEndsTheOpeningWithEverythingClosedAndThawed) {
    createDatabase();
    QFile::remove(state().DatabaseDir + tables::Ahnen);
    EXPECT_FALSE(openDatabase());
    EXPECT_FALSE(database->isDatabaseOpen());
    // ETab stands for the other tables: after the failed opening none of them may stay open on its
    // own.
    EXPECT_FALSE(database->ETab->isActive());
    EXPECT_FALSE(database->ATab->controlsDisabled());
    // The cause itself, not a guess at another program.
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).first().startsWith(QStringLiteral("Datenbank kann nicht geöffnet werden!\r\n\r\n")));
    EXPECT_TRUE(user.messages(2).first().contains(QStringLiteral("existiert nicht"))) << user.messages(2).first().toStdString();
}

TEST_F(HeadlessDbTest, AnExistingDatabaseIsFoundAndAMissingOneOfferedWithoutAWindow) {
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + tables::Ahnen));
    // The answers are queued in the order in which the questions come, so swapping these two lines
    // would refuse the database and accept the lookup tables.
    user.answerYes();  // a new database in the folder
    user.answerNo();   // no lookup tables (they belong to the lookup windows)
    // The result is false although the files exist afterwards: it tells whether the database was
    // there before the call, not whether it was created.
    EXPECT_FALSE(database->DBankExists());
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + tables::Ahnen));
    EXPECT_EQ(user.questions().size(), 2);
}

// ---------------------------------------------------------------- listener and guards

struct RecordingListener : familydb::DatabaseListener {
    // All recorded calls share one list, so a test can compare their order as well as their
    // number.
    QStringList calls;
    bool throwOnReplace = false;
    void freezeDisplays() override { calls << QStringLiteral("freeze"); }
    void thawDisplays() override { calls << QStringLiteral("thaw"); }
    void statusText(int panel, const QString& text) override { calls << QStringLiteral("status %1 %2").arg(panel).arg(text); }
    // This call is not recorded, so it does not appear in the expected lists; it serves to throw
    // from the middle of a computation.
    void tableFileReplaced(const QString&) override {
        if (throwOnReplace)
            throw std::runtime_error("Datenträger voll");
    }
    void kekuleStarted() override { calls << QStringLiteral("started"); }
    void kekuleFinished(int pn) override { calls << QStringLiteral("finished %1").arg(pn); }
    QString chosenKekuleTable() const override { return QStringLiteral("KekNeu.db"); }
};

TEST_F(HeadlessDbTest, KekuleComputationTellsTheListenerAndUsesTheChosenTable) {
    createDatabase();
    testsupport::appendPersons(state().DatabaseDir, {{1, 2, 3, "m"}, {2, 0, 0, "m"}, {3, 0, 0, "f"}});
    ASSERT_TRUE(openDatabase());
    RecordingListener listener;
    database->setListener(&listener);
    database->Kekall2(1, 53, 1);
    // The listener is a local object and the database outlives it, so it is taken off before the
    // test ends.
    database->setListener(nullptr);
    // The second status call has an empty text and clears panel 2 again. The thaw comes last,
    // after the listener has been told that the computation is finished.
    EXPECT_EQ(listener.calls, (QStringList{QStringLiteral("started"), QStringLiteral("status 2 Kekule-Nummern werden berechnet"),
                                           QStringLiteral("freeze"), QStringLiteral("status 2 "),
                                           QStringLiteral("finished 1"), QStringLiteral("thaw")}));
    EXPECT_EQ(database->KekTab->tableName(), QStringLiteral("KekNeu.db"));
    EXPECT_EQ(database->KekCount(3), 1);
}

TEST_F(HeadlessDbTest, AnErrorInTheMiddleOfTheKekuleComputationLeavesNothingFrozen) {
    createDatabase();
    testsupport::appendPersons(state().DatabaseDir, {{1, 0, 0, "m"}});
    ASSERT_TRUE(openDatabase());
    RecordingListener listener;
    listener.throwOnReplace = true;
    database->setListener(&listener);
    // The exception from the listener passes through Kekall2 to the caller, so the thaw has to
    // happen while the stack unwinds.
    EXPECT_THROW(database->Kekall2(1, 53, 1), std::runtime_error);
    database->setListener(nullptr);
    EXPECT_FALSE(database->ATab->controlsDisabled());
    EXPECT_EQ(listener.calls.count(QStringLiteral("freeze")), listener.calls.count(QStringLiteral("thaw")));
}

TEST_F(HeadlessDbTest, GuardsUndoTheirPairOnEveryWayOut) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    db::Table* a = database->ATab;
    {
        familydb::FrozenDisplaysGuard outer(*database);
        {
            familydb::FrozenDisplaysGuard inner(*database);
            EXPECT_TRUE(a->controlsDisabled());
        }
        EXPECT_TRUE(a->controlsDisabled()) << "the inner thaw keeps the outer freezing";
        try {
            // This guard is destroyed before the handler runs, so its thaw has already taken place
            // when the check after the block is made.
            familydb::FrozenDisplaysGuard thrown(*database);
            throw std::runtime_error("x");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(a->controlsDisabled());
    }
    EXPECT_FALSE(a->controlsDisabled());

    EXPECT_FALSE(database->isBusy());
    {
        familydb::BusyGuard outer(*database);
        {
            familydb::BusyGuard inner(*database);
            EXPECT_TRUE(database->isBusy());
            // A thaw inside bulk work forgets a quiet move, never the bulk work.
            database->DisableAnzeigen();
            // This thaw is paired with the freeze above it, yet it must not touch the busy state,
            // which belongs to the two guards.
            database->EnableAnzeigen();
            EXPECT_TRUE(database->isBusy());
        }
        EXPECT_TRUE(database->isBusy()) << "an inner service never clears its caller's state";
        try {
            familydb::BusyGuard thrown(*database);
            throw std::runtime_error("x");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(database->isBusy());
    }
    EXPECT_FALSE(database->isBusy());

    // Without a graphical application there is no cursor to change.
    familydb::WaitCursorGuard wait;
    // After the explicit release the destructor still runs at the end of the scope, so the guard
    // has to cope with both.
    wait.release();
}

}  // namespace
