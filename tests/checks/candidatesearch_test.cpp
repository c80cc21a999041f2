// The candidate search between two databases and inside one, and its hit list file.

#include "checks/candidatesearch.h"
#include "common/charsets.h"
#include "familydb/fields.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <set>

namespace {

using namespace checks;
namespace f = familydb::fields;
namespace t = familydb::tables;

// Builds one row for the Ahnen table from UTF-8 literals, so that umlauts reach the table intact.
// Father and mother start at 0, meaning unknown; a test that needs parents overwrites these two
// keys afterwards. An empty geb gives a person without a birth date, as persons 8 and 19 have.
QVariantMap person(int pn, const char* sex, const char* fname, const char* vname, const char* geb) {
    return {{f::PN, pn},
            {f::Vater, 0},
            {f::Mutter, 0},
            {f::Geschl, QString::fromUtf8(sex)},
            {f::FName, QString::fromUtf8(fname)},
            {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromUtf8(geb)},
            {f::GD, QStringLiteral(" ")},
            {f::Punt, QStringLiteral("nein")}};
}

// Every file of the folder with the hash of its bytes.
QMap<QString, QByteArray> folderPrint(const QString& folder) {
    // A map ordered by file name makes two prints comparable whatever order the iterator delivers.
    // A file added, removed or changed between two calls makes them differ.
    QMap<QString, QByteArray> out;
    // Hidden files are included, so a side file left behind under a dot name would show as well.
    // Subfolders are not entered.
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest need a function returning
        // void. The path in the message names the file that could not be opened.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        out.insert(it.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return out;
}

// Two databases in a temporary home and the state of one search between them. search() fills same,
// unnamed, sa, sb, index and stats; run() and the cursors that tests build themselves read these
// members, so a search() has to come first. pairs() also depends on it, through same.
class CandidateSearchTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        // The base class goes first: the lines below take the folder of A from state() and use
        // home_ and database.
        HeadlessDbTest::SetUp();
        folderA = state().DatabaseDir;
        folderB = home_->path() + QStringLiteral("Zweite/");
        QDir().mkpath(folderB);
        database->CreateMainTables(folderA);
        database->CreateMainTables(folderB);
        // A: the persons of one family book.
        testsupport::appendRows(folderA, t::Ahnen,
                                {person(1, "m", "Schmidt", "Johann", "1850.03.04"),
                                 person(2, "f", "Meier", "Anna", "1855.07.01"),
                                 person(3, "m", "Huber", "Karl", "1820.01.01"),
                                 person(4, "f", "Müller", "Maria Luise", "1870.02.02"),
                                 person(5, "m", "NN", "Otto", "1850.01.01"),
                                 person(6, "f", "", "Eva", "1850.01.01"),
                                 person(7, "m", "Alexander", "Paul", "1900.01.01"),
                                 person(8, "m", "Weiß", "Fritz", "")});
        // B: the planted clones, and near misses that must not pair.
        testsupport::appendRows(folderB, t::Ahnen,
                                {person(11, "m", "Schmitt", "Johann", "1851.03.04"),   // of 1
                                 person(12, "f", "Mayer", "Anna", "1856.07.01"),       // of 2
                                 person(13, "m", "Huber", "Karl", "1821.01.01"),       // of 3, one year apart
                                 person(14, "f", "Müller", "Luise Maria", "1870.02.02"),  // of 4, given names swapped
                                 person(15, "m", "NN", "Otto", "1850.01.01"),         // unnamed: never an A person
                                 person(16, "m", "Schmitt", "Karl", "1851.01.01"),    // scored, but below the threshold
                                 person(17, "f", "Schmidt", "Johann", "1850.03.04"),  // other sex
                                 person(18, "m", "Huber", "Karl", "1870.01.01"),      // outside the year window
                                 person(19, "m", "Weiß", "Fritz", "")});              // no dates on either side
        options.mode = ModeSimple;
        // 30 is the year window and 6 the threshold in points. Person 18, born 1870, lies 50 years
        // from person 3, born 1820, and so falls out although sex and names agree; person 13, born
        // 1821, stays.
        options.params = {6, 30};
    }

    using Pairs = std::vector<std::pair<int, int>>;

    // Turns the hits into a set, so that tests compare them without regard to order. What a set
    // would hide is checked on the way: insert() reports false for a pair already there, and that
    // fails the test.
    std::set<std::pair<int, int>> pairs(const Pairs& hits) {
        std::set<std::pair<int, int>> out;
        for (const auto& [a, b] : hits) {
            EXPECT_TRUE(out.insert({a, b}).second) << "twice: " << a << "-" << b;
            // Equal numbers are wrong only inside one database. Between two databases the numbers
            // are independent, and a pair such as 5-5 would be two different persons.
            if (same) {
                EXPECT_NE(a, b) << "self pair";
            }
        }
        return out;
    }

    // A run as the window makes it over A's summaries against `b` (B's list, or A's own in
    // one database): with `index` the selective search, without it the sequential one. A list
    // run streams its hits into the hit list file, which must hold what was heard; a step run
    // asks the cursor hit after hit.
    Pairs run(const std::vector<PersonSummary>& b, const CandidateIndex* withIndex, SearchStats& runStats,
              bool stepRun = false) {
        // The A side is always sa and the skipped persons are always unnamed, both left by the
        // last search(). For one database the caller hands over sa as b, matching same.
        HitCursor cursor(sa, unnamed, b, withIndex, options, same, stepRun);
        Pairs out;
        if (stepRun) {
            while (const auto hit = cursor.next()) out.push_back({hit->a->pn, hit->b->pn});
        } else {
            // The counter gives each list run a file name of its own, so a second run in the same
            // test cannot read the hits of the first.
            const QString path = lists_.filePath(QStringLiteral("Treffer_%1.txt").arg(++runs_));
            HitListWriter writer(path);
            StreamHitsToList(cursor, b, writer, {}, options.mode, {},
                             [&](const DuplicateHit& hit) { out.push_back({hit.a->pn, hit.b->pn}); });
            EXPECT_TRUE(writer.finish(false, 0, QDateTime::currentDateTime()));
            HitList list;
            // The writer makes no file before the first hit, so reading must fail exactly when
            // nothing was heard.
            EXPECT_EQ(ReadHitList(path, list), !out.empty());
            Pairs written;
            for (const HitListEntry& e : list.entries) written.push_back({e.pnA, e.pnB});
            // Both sides are vectors, so the file must hold the hits in the order in which they
            // were heard, not merely the same ones.
            EXPECT_EQ(written, out);
        }
        // Taken after the cursor has run to its end; before that the counts cover only the part of
        // A reached so far.
        runStats = cursor.stats();
        return out;
    }

    // The selective list run between the folders a and b.
    Pairs search(const QString& a, const QString& b) {
        // Decided first, because the lines below choose from it whether B is read at all, and
        // run() and pairs() use it afterwards.
        same = SameDatabaseFolder(a, b);
        // A test may search more than once, and numbers from an earlier search must not make
        // persons of this one count as unnamed.
        unnamed.clear();
        sa = ReadPersonSummaries(a, options.mode, options.phonetic, options.surnameA, &unnamed);
        // The unnamed persons are collected for A alone. B's stay in sb as ordinary candidates,
        // which is why person 15 still counts among the nine rows the sequential search scores
        // against.
        sb = same ? sa : ReadPersonSummaries(b, options.mode, options.phonetic, options.surnameB);
        // Built over the same vector that run() gets as b. It is kept in a member so that a test
        // can start further cursors on it after search() has returned.
        index = std::make_unique<CandidateIndex>(same ? sa : sb, options.mode);
        return run(same ? sa : sb, index.get(), stats);
    }

    QTemporaryDir lists_;
    // Number of list runs so far, used for the file names in lists_.
    int runs_ = 0;
    QString folderA, folderB;
    ComparisonOptions options;
    bool same = false;
    // Person numbers of A without a usable surname. They remain in sa; whether they are passed
    // over is settled by options.skipUnnamed.
    QSet<int> unnamed;
    std::vector<PersonSummary> sa, sb;
    std::unique_ptr<CandidateIndex> index;
    SearchStats stats;
};

// The print is taken before the search and compared after it, so any file that reading B creates,
// changes or leaves behind would be noticed. Persons 15 to 18 must be missing from the pairs, each
// for the reason noted beside its row.
TEST_F(CandidateSearchTest, EveryPlantedPairOnceAndBStaysUntouched) {
    const auto before = folderPrint(folderB);
    const auto hits = search(folderA, folderB);
    // Pair 8-19 has no dates on either side: a missing year does not rule a pair out when the
    // names agree.
    const std::set<std::pair<int, int>> planted{{1, 11}, {2, 12}, {3, 13}, {4, 14}, {8, 19}};
    EXPECT_EQ(pairs(hits), planted);
    // Blocking: the other sex and the other surname codes are never scored.
    EXPECT_LT(stats.pairsScored, qint64(sa.size() * sb.size()));
    EXPECT_EQ(stats.aPersons, 6);  // NN and the empty surname are skipped
    EXPECT_EQ(folderPrint(folderB), before);
}

// search() passes options.phonetic on to the reading, so without it Schmidt and Schmitt, or Meier
// and Mayer, are different surnames and the pairs 1-11 and 2-12 disappear. Pair 4-14 stays, since
// only its given names are swapped.
TEST_F(CandidateSearchTest, DirectNamesNeedTheSameSurname) {
    options.phonetic = false;
    const auto hits = search(folderA, folderB);
    EXPECT_EQ(pairs(hits), (std::set<std::pair<int, int>>{{3, 13}, {4, 14}, {8, 19}}));
}

// search() collects the unnamed persons as before, but the cursor now has to compare them. Persons
// 5 and 15 agree in sex, name and birth date, so nothing but the skipping kept them apart.
TEST_F(CandidateSearchTest, UnnamedPersonsTakePartWhenAsked) {
    options.skipUnnamed = false;
    const auto hits = search(folderA, folderB);
    EXPECT_TRUE(pairs(hits).count({5, 15}));
}

TEST_F(CandidateSearchTest, OneDatabaseGivesEachPairOnceWithoutSelfPairs) {
    // The clones of B copied into A: A now holds both sides.
    QList<QVariantMap> clones{person(11, "m", "Schmitt", "Johann", "1851.03.04"),
                              person(12, "f", "Mayer", "Anna", "1856.07.01"),
                              person(13, "m", "Huber", "Karl", "1821.01.01"),
                              person(14, "f", "Müller", "Luise Maria", "1870.02.02")};
    // The numbers 11 to 14 do not occur in A yet. Person 8 gets no clone, so the pair 8-19 of the
    // two-database tests has no counterpart in the expected set.
    testsupport::appendRows(folderA, t::Ahnen, clones);
    // The same folder spelled another way still counts as the same database.
    const QString other = folderA + QStringLiteral("./");
    const auto hits = search(folderA, other);
    // An ASSERT, because pairs() looks for self pairs only while same is set; without it the check
    // below would prove less than it seems to.
    ASSERT_TRUE(same);
    EXPECT_EQ(pairs(hits), (std::set<std::pair<int, int>>{{1, 11}, {2, 12}, {3, 13}, {4, 14}}));
}

// The second run takes sa, sb and unnamed from the selective search and leaves out the index, so
// both work on identical summaries.
TEST_F(CandidateSearchTest, SequentialSearchScoresEveryPairAndFindsWhatTheSelectiveFinds) {
    const auto selective = pairs(search(folderA, folderB));
    SearchStats seqStats;
    const auto sequential = pairs(run(sb, nullptr, seqStats));
    // Only one direction is checked. The sequential search has no blocking by sex or surname code
    // and may find pairs that the index never offers.
    for (const auto& p : selective) EXPECT_TRUE(sequential.count(p)) << p.first << "-" << p.second;
    EXPECT_EQ(seqStats.aPersons, 6);
    // Every compared A person meets the whole of B. Persons 5 and 6 are skipped, which leaves 6
    // times 9, or 54 scored pairs.
    EXPECT_EQ(seqStats.pairsScored, qint64(seqStats.aPersons) * qint64(sb.size()));
}

TEST_F(CandidateSearchTest, SequentialSearchInOneDatabase) {
    testsupport::appendRows(folderA, t::Ahnen,
                            {person(11, "m", "Schmitt", "Johann", "1851.03.04"), person(13, "m", "Huber", "Karl", "1821.01.01")});
    // Called for what it leaves in sa, unnamed and same; its own hits are not needed. The runs
    // below then pass sa as both sides.
    search(folderA, folderA);
    ASSERT_TRUE(same);
    // The list run: each pair once, the smaller list position as A, nobody with himself.
    SearchStats seqStats;
    const auto list = pairs(run(sa, nullptr, seqStats));
    EXPECT_TRUE(list.count({1, 11}));
    EXPECT_TRUE(list.count({3, 13}));
    // A pair turned round, such as 11-1 beside 1-11, would not be caught by the set in pairs(),
    // because the two differ as ordered pairs.
    for (const auto& [a, b] : list) EXPECT_FALSE(list.count({b, a})) << a << "-" << b;
    // A step run started at person 11 compares it with the persons before it too.
    options.startPN = 11;
    const auto step = pairs(run(sa, nullptr, seqStats, true));
    EXPECT_TRUE(step.count({11, 1}));
    // The same start in a list run. Person 1 stands before person 11 in the list, so that pair
    // belongs to person 1's turn, which this run has left out, and it must not appear reversed.
    const auto fromThere = pairs(run(sa, nullptr, seqStats));
    EXPECT_FALSE(fromThere.count({11, 1}));
}

// In the mode "mit Eltern" a list run leaves out the A persons without parents: they would
// meet everybody of their sex. A step run compares them all the same, and they stay
// candidates on the B side.
TEST_F(CandidateSearchTest, ListRunByParentsSkipsPersonsWithoutParents) {
    // Persons 21, 41 and 42 agree in name, sex and birth date, so the parents alone separate them:
    // 41 has the same father and mother as 21, while 42 has neither. The parents 30 and 31 need no
    // rows of their own here.
    QVariantMap child = person(21, "m", "Kunz", "Peter", "1850.01.01");
    child[f::Vater] = 30;
    child[f::Mutter] = 31;
    testsupport::appendRows(folderA, t::Ahnen, {child});
    QVariantMap sibling = child;
    sibling[f::PN] = 41;
    testsupport::appendRows(folderB, t::Ahnen, {sibling, person(42, "m", "Kunz", "Peter", "1850.01.01")});
    options.mode = ModeParents;
    const auto list = search(folderA, folderB);
    EXPECT_EQ(pairs(list), (std::set<std::pair<int, int>>{{21, 41}}));
    // The eight persons from SetUp have no parents, which leaves person 21 as the only one
    // compared.
    EXPECT_EQ(stats.aPersons, 1);

    // The cursor is built by hand on the members search() left, with the last argument asking for
    // a step run. The index fits because it was built for the same mode.
    HitCursor step(sa, unnamed, sb, index.get(), options, same, true);
    std::set<std::pair<int, int>> stepped;
    while (const auto hit = step.next()) stepped.insert({hit->a->pn, hit->b->pn});
    EXPECT_TRUE(stepped.count({21, 41}));
    EXPECT_TRUE(stepped.count({1, 11}));  // Johann has no parents: the step run compares him
    EXPECT_FALSE(stepped.count({21, 42}));  // a known father is matched by the father
}

// The step search stops at each hit: the first comes before the rest of A is scored, and hit
// after hit it yields what the list run yields, in the same order.
TEST_F(CandidateSearchTest, CursorStopsAtEachHitInTheListRunsOrder) {
    for (const bool sequential : {false, true}) {
        SCOPED_TRACE(sequential ? "sequentiell" : "selektiv");
        const auto selective = search(folderA, folderB);
        SearchStats listStats;
        // The list to compare with comes from the same kind of search as the cursor below. run()
        // writes the sequential counts straight into listStats; the selective counts were put into
        // stats by search() and are copied on the next line.
        const auto list = sequential ? run(sb, nullptr, listStats) : selective;
        if (!sequential) listStats = stats;
        // With a single hit there would be nothing to stop between, and the order check would be
        // empty.
        ASSERT_GE(list.size(), 3u);
        HitCursor cursor(sa, unnamed, sb, sequential ? nullptr : index.get(), options, false, true);
        int calls = 0;
        // The comma operator counts the call first and then returns true.
        const auto progress = [&](int, int) { return ++calls, true; };
        std::vector<std::pair<int, int>> stepped;
        while (const auto hit = cursor.next(progress)) {
            // At the first hit the cursor must still be at person 1, with fewer pairs scored than
            // in the whole run. A cursor that searched everything in advance and handed out stored
            // hits would fail here.
            if (stepped.empty()) {
                EXPECT_EQ(hit->a->pn, 1);
                EXPECT_LT(cursor.stats().pairsScored, listStats.pairsScored);
                EXPECT_EQ(cursor.stats().aPersons, 1);
            }
            stepped.push_back({hit->a->pn, hit->b->pn});
        }
        // Compared as vectors, so the order counts as well as the content.
        EXPECT_EQ(stepped, list);
        EXPECT_EQ(cursor.stats().pairsScored, listStats.pairsScored);
        EXPECT_EQ(calls, 1);  // the end, once
        // Asking again after the end must give no hit and must not report the end a second time.
        EXPECT_FALSE(cursor.next(progress).has_value());
        EXPECT_EQ(calls, 1);
    }
}

// The list run writes its hits as it finds them: the file is the one written hit by hit,
// byte for byte, also when it goes out in several pieces and persons have many hits.
TEST(HitListFile, StreamedListEqualsTheListWrittenHitByHit) {
    QTemporaryDir dir;
    // Makes count persons with consecutive numbers. The remainders vary the lines: two forms of
    // the given name, birth years 1850 to 1852, all inside the window, and a death date for each
    // fifth person. The first one, i = 0, is Jörg Peter, born 1850, with a death date.
    auto summaries = [](int first, int count, const char* name) {
        std::vector<PersonSummary> out;
        for (int i = 0; i < count; ++i) {
            PersonRecord r;
            r.pn = first + i;
            r.geschl = QStringLiteral("m");
            r.fname = QString::fromUtf8(name);
            r.vname = i % 2 ? QStringLiteral("Jörg") : QStringLiteral("Jörg Peter");
            r.gebDat = QStringLiteral("%1.01.01").arg(1850 + i % 3);
            r.sterDat = i % 5 ? QString() : QStringLiteral("1910.02.03");
            out.push_back(BuildPersonSummary(r, ModeSimple, true, {}));
        }
        return out;
    };
    // Müller and Mueller are meant to meet through the phonetic code. 200 by 200 persons give
    // 40,000 possible pairs, and the low threshold of 2 points turns more than half of them into
    // hits.
    const std::vector<PersonSummary> a = summaries(1, 200, "Müller"), b = summaries(1001, 200, "Mueller");
    const QSet<int> nobodySkipped;
    ComparisonOptions options;
    options.params = {2, 30};
    HitListHeader header;
    header.folderA = QStringLiteral("/daten/Bäcker/");
    header.folderB = QStringLiteral("/daten/B/");
    header.start = QDateTime(QDate(2026, 12, 15), QTime(11, 0, 0));
    const QDateTime end(QDate(2026, 12, 15), QTime(11, 5, 0));

    // Every hit at first, as the step run finds them.
    HitCursor stepping(a, nobodySkipped, b, nullptr, options, false, false);
    // The hits refer to their persons in a and b, which therefore stay unchanged until both lists
    // are written.
    std::vector<DuplicateHit> hits;
    while (const auto hit = stepping.next()) hits.push_back(*hit);
    // More than 20,000 hits are needed, so that the file outgrows one piece and each person has
    // many hits.
    ASSERT_GT(hits.size(), a.size() * b.size() / 2);
    HitListWriter oneByOne(dir.path() + QStringLiteral("/einzeln.txt"));
    for (const DuplicateHit& h : hits)
        ASSERT_TRUE(oneByOne.addHit(header, h.score, FormatSummaryLine(*h.a, true, ModeSimple), FormatSummaryLine(*h.b, false, ModeSimple)));
    ASSERT_TRUE(oneByOne.finish(false, 0, end));

    // The first cursor has run to its end, so the streamed list needs a new one with the same
    // arguments. Header and end time are shared as well, as both appear in the text and would
    // otherwise make the files differ.
    HitCursor cursor(a, nobodySkipped, b, nullptr, options, false, false);
    HitListWriter streamed(dir.path() + QStringLiteral("/am-stueck.txt"));
    int heard = 0;
    StreamHitsToList(cursor, b, streamed, header, ModeSimple, {}, [&](const DuplicateHit&) { ++heard; });
    ASSERT_FALSE(streamed.failed());
    ASSERT_TRUE(streamed.finish(false, 0, end));
    EXPECT_EQ(heard, int(hits.size()));
    EXPECT_EQ(streamed.hits(), int(hits.size()));

    // Gives an empty array if the file cannot be opened; the size check below then fails, so two
    // unreadable files cannot pass as equal.
    auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray expected = bytes(oneByOne.path()), written = bytes(streamed.path());
    // 2 << 20 is 2,097,152 bytes.
    EXPECT_GT(expected.size(), 2 << 20);  // more than one piece
    EXPECT_TRUE(expected.contains(QStringLiteral("Müller, Jörg").toUtf8()));  // UTF-8
    // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both arrays, several megabytes,
    // on a difference. The sizes are enough to start looking.
    EXPECT_TRUE(written == expected) << written.size() << " bytes against " << expected.size();
}

// Anna Weber under each of the numbers: any two of them are a hit.
std::vector<PersonSummary> annaWeber(std::initializer_list<int> numbers) {
    // One record is reused and only its number changes. A number given twice yields two entries,
    // and there are no dates that could rule a pair out.
    PersonRecord r;
    r.geschl = QStringLiteral("f");
    r.fname = QStringLiteral("Weber");
    r.vname = QStringLiteral("Anna");
    std::vector<PersonSummary> out;
    for (const int pn : numbers) {
        r.pn = pn;
        out.push_back(BuildPersonSummary(r, ModeSimple, true, {}));
    }
    return out;
}

// A list that cannot be created stops the streamed run at its first hit.
TEST(HitListFile, StreamedListIntoAnUnwritableFolder) {
    // Two entries in b make two hits possible. With one, a run that stops after the first hit
    // could not be told from a run that simply goes on.
    const std::vector<PersonSummary> a = annaWeber({1}), b = annaWeber({2, 2});
    ComparisonOptions options;
    options.params = {2, 30};
    const QSet<int> nobodySkipped;
    HitCursor cursor(a, nobodySkipped, b, nullptr, options, false, false);
    HitListWriter writer(QStringLiteral("/nonexistent-folder/Treffer_X_00001.txt"));
    int heard = 0;
    StreamHitsToList(cursor, b, writer, {}, ModeSimple, {}, [&](const DuplicateHit&) { ++heard; });
    EXPECT_TRUE(writer.failed());
    // The hit callback still hears the first hit, although it could not be written; the writer
    // counts only what it has taken, hence 0 below.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(writer.hits(), 0);
}

TEST(HitListFile, EditedListRoundTrip) {
    QTemporaryDir dir;
    // A point in the folder name does not move the "_bearb".
    const QString folder = dir.path() + QStringLiteral("/Familie.alt/");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("Treffer_Dubletten_00001.txt");
    // The suffix goes before the extension of the file name. Cutting at the first point of the
    // whole path would land inside "Familie.alt".
    EXPECT_EQ(EditedHitListFileName(path), folder + QStringLiteral("Treffer_Dubletten_00001_bearb.txt"));
    HitListHeader header;
    header.folderA = header.folderB = folder;
    header.start = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    HitListWriter writer(path);
    ASSERT_TRUE(writer.addHit(header, 12, QStringLiteral("PNA=1: Schmidt, Johann;  *1850"), QStringLiteral("PNB=11: Schmitt, Johann;  *1851")));
    ASSERT_TRUE(writer.addHit(header, 9, QStringLiteral("PNA=2: Meier, Anna;  *1855"), QStringLiteral("PNB=12: Mayer, Anna;  *1856")));
    ASSERT_TRUE(writer.addHit(header, 8, QStringLiteral("PNA=3: Huber, Karl;  *1820"), QStringLiteral("PNB=13: Huber, Karl;  *1821")));
    ASSERT_TRUE(writer.finish(false, 0, header.start.addSecs(5)));
    HitList list;
    ASSERT_TRUE(ReadHitList(path, list));
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(HitListBoxText(list.entries[1]), QStringLiteral("2.) 9 P: A=2: Meier, Anna;  *1855 _ B=12: Mayer, Anna;  *1856"));
    // Removing the middle entry leaves the numbers 1 and 3, so the renumbering on saving has
    // something to do.
    list.entries.erase(list.entries.begin() + 1);
    const QString edited = EditedHitListFileName(path);
    // 60 seconds after the start of 10:00:00 gives the 10:01:00 expected in the closing line.
    ASSERT_TRUE(SaveEditedHitList(edited, list, header.start.addSecs(60)));
    HitList back;
    ASSERT_TRUE(ReadHitList(edited, back));
    EXPECT_EQ(back.header.first(), QStringLiteral("Bearbeitete Trefferliste:"));
    EXPECT_TRUE(back.header.contains(QStringLiteral("Beginn: 15.12.2026 10:00:00")));
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0].pnA, 1);
    EXPECT_EQ(back.entries[1].number, 2);  // renumbered
    EXPECT_EQ(back.entries[1].pnB, 13);
    EXPECT_EQ(back.entries[1].lineA, QStringLiteral("PNA=3: Huber, Karl;  *1820"));
    // The closing line of the edited list replaces the ending that finish() wrote; the start time
    // stays in the header.
    EXPECT_EQ(back.tail, QStringList{QStringLiteral("Bearbeitet: 15.12.2026 10:01:00")});
    // Saved again unchanged, the file is the same.
    QFile first(edited);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    first.close();
    // Saving a list that is already an edited one must not add a second heading or a second
    // closing line. The time passed is the same as before, because it is part of the text.
    ASSERT_TRUE(SaveEditedHitList(edited, back, header.start.addSecs(60)));
    QFile second(edited);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), bytes);
}

TEST_F(CandidateSearchTest, ReadOnlyFolderB) {
    const auto before = folderPrint(folderB);
    // Without write permission on the folder no file can be created in it, so a search that needs
    // a lock or side file next to B's tables would fail here.
    QFile::setPermissions(folderB, QFile::ReadOwner | QFile::ExeOwner);
    const auto hits = search(folderA, folderB);
    // Given back before the checks, so that the temporary home can be cleared away whatever they
    // find.
    QFile::setPermissions(folderB, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(pairs(hits).size(), 5u);
    EXPECT_EQ(folderPrint(folderB), before);
}

TEST_F(CandidateSearchTest, BWithAnotherLayoutIsRefusedByName) {
    const QString odd = home_->path() + QStringLiteral("Fremd/");
    QDir().mkpath(odd);
    // An Ahnen table with only the number and the surname. It opens like any other, so the
    // difference shows only when the reading asks for the fields that are missing.
    db::Table table;
    table.setDatabaseName(odd);
    table.setTableName(t::Ahnen);
    db::FieldDef pn, fname;
    pn.name = f::PN;
    pn.type = db::FieldType::Integer;
    fname.name = f::FName;
    fname.size = 40;
    table.definitionForCreate().fields = {pn, fname};
    table.createTable();
    // Closed before the reading, which opens the table by itself.
    table.close();
    try {
        ReadPersonSummaries(odd, ModeSimple, true, {});
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        // The message has to name a missing field, so that the user learns what does not fit.
        EXPECT_TRUE(e.message().contains(f::Vater)) << e.message().toStdString();
    }
}

TEST_F(CandidateSearchTest, FullModeTakesTheSelectedMarriageAndPreferredPhase) {
    // Person 1 has two marriages, and the mark in V, not the order, decides: 1890 in Bonn wins
    // over 1872 in Köln. Person 2 has only the unmarked row and still gets its year, so the mark
    // is a preference and not a condition.
    testsupport::appendRows(folderA, t::Ehen,
                            {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, QStringLiteral(" ")},
                              {f::Datum, QStringLiteral("01.05.1872")}, {f::Ort, QStringLiteral("Köln")}},
                             {{f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 4}, {f::ENrF, 1}, {f::V, QStringLiteral("X")},
                              {f::Datum, QStringLiteral("01.05.1890")}, {f::Ort, QStringLiteral("Bonn")}}});
    // The phase marked in Vorzug supplies occupation and place together. Of "Schmied, Meister" the
    // summary keeps the part before the comma.
    testsupport::appendRows(folderA, t::LebPhasen,
                            {{{f::PN, 1}, {f::Folge, 1}, {f::Vorzug, QStringLiteral("X")},
                              {f::Lebensph, QStringLiteral("Schmied, Meister")}, {f::Ort, QStringLiteral("Ahrweiler")}},
                             {{f::PN, 1}, {f::Folge, 2}, {f::Lebensph, QStringLiteral("Rentner")}}});
    const auto summaries = ReadPersonSummaries(folderA, ModeFull, true, {});
    ASSERT_FALSE(summaries.empty());
    const PersonSummary& s = summaries.front();
    EXPECT_EQ(s.pn, 1);
    EXPECT_EQ(s.marriageYear, 1890);
    EXPECT_EQ(s.marriagePlace, QStringLiteral("Bonn"));
    EXPECT_EQ(s.occupation, QStringLiteral("Schmied"));
    EXPECT_EQ(s.residence, QStringLiteral("Ahrweiler"));
    // The wife of both marriages: her only one.
    EXPECT_EQ(summaries[1].marriageYear, 1872);
}

// The summaries come in person-number order, also for persons entered out of that order, and
// carry the second surname only under the rule that takes it.
TEST_F(CandidateSearchTest, SummariesInPersonNumberOrder) {
    // Person 10 is appended before person 9, and both after 11 to 19, so neither the order of
    // entry nor a plain append gives the expected list.
    QVariantMap late = person(10, "m", "Schmitt", "Hans", "1851.01.01");
    late[f::FName2] = QStringLiteral("Schmied, Meyer");
    testsupport::appendRows(folderB, t::Ahnen, {late, person(9, "f", "Weber", "Eva", "")});
    std::vector<int> numbers;
    for (const PersonSummary& s : ReadPersonSummaries(folderB, ModeSimple, false, {})) numbers.push_back(s.pn);
    EXPECT_EQ(numbers, (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // Under this rule person 10 takes the surname from FName2, up to the comma: "Schmied" and not
    // "Schmitt". Person 9 has no second surname and keeps the one from FName. Sorted by number,
    // they stand at positions 1 and 0.
    const auto byFName2 = ReadPersonSummaries(folderB, ModeSimple, false, {RuleFName2, QStringLiteral("wird")});
    ASSERT_GE(byFName2.size(), 2u);
    EXPECT_EQ(byFName2[1].surname, QStringLiteral("Schmied"));
    EXPECT_EQ(byFName2[0].surname, QStringLiteral("Weber"));
}

// The store reads a database once and hands out what it read while nothing changed; a write
// to the file, another mode or surname rule, or a cancelled reading makes it read again.
TEST_F(CandidateSearchTest, StoreReadsAgainOnlyWhenTheDatabaseChanged) {
    SummaryStore store;
    // Looks a person up in the list the store holds now. The dash stands for a person not found,
    // which keeps that apart from an empty given name.
    auto givenNamesOf = [&](int pn) {
        for (const PersonSummary& s : store.list())
            if (s.pn == pn) return s.givenNames;
        return QStringLiteral("-");
    };
    store.summaries(folderB, ModeSimple, true, {});
    EXPECT_EQ(store.reads(), 1);
    EXPECT_EQ(store.list().size(), 9u);
    EXPECT_TRUE(store.unnamed().contains(15));
    store.summaries(folderB, ModeSimple, true, {});
    EXPECT_EQ(store.reads(), 1);

    // A person of B written through a table of its own right after the reading.
    ASSERT_TRUE(testsupport::updatePerson(folderB, 13, {{f::VName, QStringLiteral("Konrad")}}));
    store.summaries(folderB, ModeSimple, true, {});
    EXPECT_EQ(store.reads(), 2);
    EXPECT_EQ(givenNamesOf(13), QStringLiteral("Konrad"));

    struct Case {
        const char* what;
        int mode;
        bool phonetic;
        SurnameSetting setting;
        // The total of readings expected after this call, not the number this call makes.
        int reads;
    };
    // The cases build on one another and cannot be reordered: each differs from the call before it
    // in at most one argument, and the total rises by one exactly when something differs. The
    // first repeats the last call above, so it stays at 2.
    for (const Case& c : {Case{"the same again", ModeSimple, true, {}, 2},
                          Case{"other mode", ModeParents, true, {}, 3},
                          Case{"other name treatment", ModeParents, false, {}, 4},
                          Case{"other surname rule", ModeParents, false, {RuleRightPart, QStringLiteral("wird")}, 5},
                          Case{"other divider", ModeParents, false, {RuleRightPart, QStringLiteral("genannt")}, 6},
                          Case{"unchanged", ModeParents, false, {RuleRightPart, QStringLiteral("genannt")}, 6}}) {
        SCOPED_TRACE(c.what);
        store.summaries(folderB, c.mode, c.phonetic, c.setting);
        EXPECT_EQ(store.reads(), c.reads);
    }
    // Another folder is another database.
    store.summaries(folderA, ModeParents, false, {RuleRightPart, QStringLiteral("genannt")});
    EXPECT_EQ(store.reads(), 7);
    EXPECT_EQ(store.list().front().pn, 1);

    // A cancelled reading leaves nothing kept behind.
    QList<QVariantMap> many;
    for (int pn = 100; pn < 700; ++pn) many << person(pn, "m", "Schmidt", "Hans", "1850.01.01");
    testsupport::appendRows(folderB, t::Ahnen, many);
    // The callback returns false, which cancels the reading. 600 added rows give it something to
    // interrupt.
    const auto& cancelled = store.summaries(folderB, ModeSimple, true, {}, [](int, int) { return false; });
    EXPECT_TRUE(cancelled.empty());
    EXPECT_TRUE(store.unnamed().isEmpty());
    store.summaries(folderB, ModeSimple, true, {});
    // The cancelled reading counts as the eighth. The same arguments again must make a ninth,
    // since an empty result kept as valid would hide the whole database.
    EXPECT_EQ(store.reads(), 9);
    // The 9 persons from SetUp and the 600 added, numbered 100 to 699.
    EXPECT_EQ(store.list().size(), 609u);

    // Nothing of B stays open once the store lets go.
    store.clear();
    // SQLite keeps this shared-memory file beside a database in write-ahead mode and removes it
    // when the last connection closes, so its absence shows that no connection is left.
    EXPECT_FALSE(QFile::exists(folderB + QStringLiteral("Ahnen.db-shm")));
}

// Direct names make the surname itself the key of the index. The name holds both kinds of
// quotation mark, so a key pasted into quoted text would break on one or the other.
TEST_F(CandidateSearchTest, SurnamesWithQuotesAreOrdinaryKeys) {
    testsupport::appendRows(folderA, t::Ahnen, {person(20, "m", "O'Brien \"Jr\"", "Sean", "1880.01.01")});
    testsupport::appendRows(folderB, t::Ahnen, {person(30, "m", "O'Brien \"Jr\"", "Sean", "1880.01.01")});
    options.phonetic = false;
    const auto hits = search(folderA, folderB);
    EXPECT_TRUE(pairs(hits).count({20, 30}));
}

TEST(SameDatabaseFolder, CanonicalPaths) {
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QDir().mkpath(root + QStringLiteral("Familie"));
    QDir().mkpath(root + QStringLiteral("familie2"));
    // A link to Familie under another name; it must count as the same database, because the
    // comparison follows it to the real folder.
    QFile::link(root + QStringLiteral("Familie"), root + QStringLiteral("Verweis"));
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // "familie2" differs from "Familie" by more than its spelling and must stay a different
    // folder. "fehlt" does not exist, and a missing folder is not the same as an existing one.
    const Case cases[] = {
        {"Familie/", "Familie/", true},         {"Familie/", "Familie", true},
        {"Familie/", "familie2/../Familie/", true}, {"Familie/", "Verweis/", true},
        {"Familie/", "familie2/", false},       {"Familie/", "fehlt/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameDatabaseFolder(root + QString::fromUtf8(c.a), root + QString::fromUtf8(c.b)), c.same)
            << c.a << " " << c.b;
}

// ---- the hit list file

TEST(HitListFile, SummaryLines) {
    PersonSummary s;
    s.pn = 12;
    s.surname = QStringLiteral("Schmidt");
    s.givenNames = QStringLiteral("Johann");
    s.birthYear = 1850;
    s.deathYear = 1910;
    s.marriageYear = 1875;
    s.residence = QStringLiteral("Köln");
    // Copies that differ in one point: working adds an occupation, and bare has nothing but its
    // number.
    PersonSummary working = s;
    working.occupation = QStringLiteral("Bauer");
    PersonSummary bare;
    bare.pn = 3;
    struct Case {
        PersonSummary s;
        bool isA;
        int mode;
        const char* line;
    };
    // The simple mode leaves out residence and marriage even when they are filled in. In the full
    // mode the place stands alone or after "in" behind an occupation. Years of 0 are dropped, and
    // for a person without names the separators remain, as in "PNB=3: , ; ".
    const Case cases[] = {
        {s, true, ModeSimple, "PNA=12: Schmidt, Johann;  *1850 +1910"},
        {s, false, ModeFull, "PNB=12: Schmidt, Johann; Köln *1850 +1910 oo1875"},
        {working, true, ModeFull, "PNA=12: Schmidt, Johann; Bauer in Köln *1850 +1910 oo1875"},
        {bare, false, ModeParents, "PNB=3: , ; "},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatSummaryLine(c.s, c.isA, c.mode), QString::fromUtf8(c.line)) << c.line;
}

TEST(HitListFile, Names) {
    struct Case {
        const char* b;
        bool same;
        int start;
        const char* name;
    };
    // The list goes into the folder of A and is named after the last folder of B, with or without
    // a closing slash or surrounding blanks. In one database the name is Dubletten. The start
    // number is filled up to five digits, so 250 becomes 00250.
    const Case cases[] = {
        {"/daten/Familie/", false, 250, "/a/Treffer_Familie_00250.txt"},
        {" /daten/Familie ", false, 1, "/a/Treffer_Familie_00001.txt"},
        {"/a/", true, 1, "/a/Treffer_Dubletten_00001.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitListFileName(QStringLiteral("/a/"), QString::fromUtf8(c.b), c.same, c.start), QString::fromUtf8(c.name));
}

TEST(HitListFile, WrittenReadEditedAndWrittenBack) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Treffer_Dubletten_00001.txt");
    HitListHeader header;
    header.folderA = QStringLiteral("/daten/A/");
    header.folderB = QStringLiteral("/daten/Müller/");
    // The fields not set here keep their defaults, and these supply the lines on method, year
    // difference, threshold and surname rules in the expected text.
    header.countA = 8;
    header.countB = 9;
    header.start = QDateTime(QDate(2026, 12, 15), QTime(11, 0, 0));
    HitListWriter writer(path);
    EXPECT_FALSE(QFile::exists(path));  // no hit, no file
    ASSERT_TRUE(writer.addHit(header, 14, QStringLiteral("PNA=1: Huber, Karl;  *1820"), QStringLiteral("PNB=13: Huber, Karl;  *1821")));
    ASSERT_TRUE(writer.addHit(header, 6, QStringLiteral("PNA=2: Иванова, Анна;  *1855"), QStringLiteral("PNB=12: 王, 安娜;  *1856")));
    // Cancelled at person 5, on the following day: from 11:00:00 to 13:02:03 a day later is
    // 26:02:03, so the hours of the duration run past 24 instead of starting again.
    ASSERT_TRUE(writer.finish(true, 5, QDateTime(QDate(2026, 12, 16), QTime(13, 2, 3))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // The whole file, split at CR LF. The empty string at the end comes from the line break after
    // the last line, and a line ended by LF alone would not be split and would show up as a
    // difference.
    const QStringList expected{
        "Der Personenvergleich zwischen den Datenbanken", "A=/daten/A/ 8 Datensätze", "beginnend bei PNA=1",
        "B=/daten/Müller/ 9 Datensätze", "Suchparameter:", "Verfahren=selektiv, vereinfacht", "Jahresdifferenz=30",
        "Schwellwert=10 Punkte", "FName A: FName, \"wird\", phonetisch", "FName B: FName, \"wird\", phonetisch",
        "Beginn: 15.12.2026 11:00:00", "führte zu folgenden Treffern:", "",
        "1.) 14 Punkte:", "PNA=1: Huber, Karl;  *1820", "PNB=13: Huber, Karl;  *1821", "",
        "2.) 6 Punkte:", "PNA=2: Иванова, Анна;  *1855", "PNB=12: 王, 安娜;  *1856", "",
        "Suche abgebrochen bei PNA=5", "Ende: 16.12.2026 13:02:03", "Dauer: 26:02:03", ""};
    // UTF-8: Cyrillic and CJK names stay readable (Windows-1252 made them "???").
    EXPECT_EQ(QString::fromUtf8(bytes).split(QStringLiteral("\r\n")), expected);
    EXPECT_TRUE(bytes.contains("Datens\xc3\xa4tze"));
    // No line of the expected text has a question mark, so one in the file could only be a
    // character lost in encoding.
    EXPECT_FALSE(bytes.contains('?'));
    // The only file in the folder: written new and moved into place.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Treffer_Dubletten_00001.txt")});

    HitList list;
    ASSERT_TRUE(ReadHitList(path, list));
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[1].pnA, 2);
    EXPECT_EQ(list.entries[1].pnB, 12);
    EXPECT_EQ(list.entries[1].score, 6);
    list.entries.erase(list.entries.begin());  // "Eintrag löschen"
    // Written over the file it was read from. Unlike SaveEditedHitList, this keeps header and
    // ending as they were and renumbers the entries alone.
    ASSERT_TRUE(WriteHitList(path, list));
    HitList again;
    ASSERT_TRUE(ReadHitList(path, again));
    ASSERT_EQ(again.entries.size(), 1u);
    EXPECT_EQ(again.entries[0].number, 1);  // renumbered
    EXPECT_EQ(again.entries[0].pnB, 12);
    EXPECT_EQ(again.entries[0].lineA, QStringLiteral("PNA=2: Иванова, Анна;  *1855"));
    EXPECT_EQ(again.header, list.header);
    EXPECT_EQ(again.tail, list.tail);
    {
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains(QStringLiteral("王, 安娜").toUtf8()));
    }

    // A list an older version wrote in Windows-1252 is still read.
    const QString old = dir.path() + QStringLiteral("/Treffer_Alt_00001.txt");
    QFile oldFile(old);
    ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly));
    // Windows-1252 has no Cyrillic, so the name checked below is exchanged for one with an umlaut.
    // The single bytes for ä and ü are not valid UTF-8 in this text, which is what sets such a
    // file apart from a new one.
    oldFile.write(EncodeCp1252(expected.join(QStringLiteral("\r\n")).replace(QStringLiteral("Иванова, Анна"), QStringLiteral("Müller, Anna"))));
    oldFile.close();
    HitList older;
    ASSERT_TRUE(ReadHitList(old, older));
    ASSERT_EQ(older.entries.size(), 2u);
    EXPECT_EQ(older.entries[1].lineA, QStringLiteral("PNA=2: Müller, Anna;  *1855"));
}

TEST(HitListFile, UnwritableFolderIsReportedOnce) {
    HitListWriter writer(QStringLiteral("/nonexistent-folder/Treffer_X_00001.txt"));
    EXPECT_FALSE(writer.addHit({}, 10, QStringLiteral("PNA=1: "), QStringLiteral("PNB=2: ")));
    EXPECT_TRUE(writer.failed());
    // The failure lasts: a second hit is refused as well, and the count stays at 0.
    EXPECT_FALSE(writer.addHit({}, 10, QStringLiteral("PNA=1: "), QStringLiteral("PNB=2: ")));
    EXPECT_EQ(writer.hits(), 0);
}

// A link planted under the list's name (to a file outside A's folder) is not written
// through: the list is refused, by the window's step run and list run alike, and the file the
// link points to keeps its bytes.
TEST(HitListFile, PlantedLinkIsRefusedAndItsTargetUntouched) {
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("fremd.txt"));
    // The literal is split after \xfc because a hex escape takes in all the hex digits that
    // follow, and the "be" of the next word would be read as part of it. The lone byte also makes
    // any rewriting of the file as UTF-8 visible.
    const QByteArray kept = "nicht \xfc" "berschreiben\r\n";
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kept);
    }
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("A"))));
    const QString path = dir.filePath(QStringLiteral("A/Treffer_Dubletten_00001.txt"));
    ASSERT_TRUE(QFile::link(outside, path));
    const std::vector<PersonSummary> a = annaWeber({1}), b = annaWeber({2});
    ComparisonOptions options;
    options.params = {2, 30};
    const QSet<int> nobodySkipped;
    // Both rounds use the same link and target, so the second also shows that the first has left
    // them usable.
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "list run" : "step run");
        HitCursor cursor(a, nobodySkipped, b, nullptr, options, false, !streamed);
        {
            // The writer lives in a block of its own, so that it is destroyed before the link and
            // its target are examined.
            HitListWriter writer(path);
            if (streamed) {
                StreamHitsToList(cursor, b, writer, {}, ModeSimple);
            } else {
                const auto hit = cursor.next();
                ASSERT_TRUE(hit.has_value());
                EXPECT_FALSE(writer.addHit({}, hit->score, FormatSummaryLine(*hit->a, true, ModeSimple),
                                           FormatSummaryLine(*hit->b, false, ModeSimple)));
            }
            EXPECT_TRUE(writer.failed());
            // finish() must report the failure too, since a caller that looks only at the end
            // would otherwise take the list as written.
            EXPECT_FALSE(writer.finish(false, 0, QDateTime::currentDateTime()));
        }
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kept);
    }
    // Nothing but the link may be in the folder. Hidden and system files are listed as well, so a
    // temporary file left by a refused list would be found.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("A"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("Treffer_Dubletten_00001.txt")});
}

TEST(HitListFile, NotAHitList) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/x.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("irgendein Text\r\n");
    file.close();
    HitList list;
    // A readable text without entries and a missing file give the same answer, false.
    EXPECT_FALSE(ReadHitList(path, list));
    EXPECT_FALSE(ReadHitList(dir.path() + QStringLiteral("/fehlt.txt"), list));
}

}  // namespace

namespace {

TEST(CandidateIndex, ConditionsOfEachMode) {
    // Builds a summary directly, without reading or phonetics: the code is given ready-made and
    // serves as surname too. A 0 stands for an unknown year or parent.
    auto s = [](int pn, const char* sex, const char* code, int born, int died, int married, int father, int mother) {
        PersonSummary p;
        p.pn = pn;
        p.sex = QString::fromLatin1(sex);
        p.surname = p.surnameCode = QString::fromLatin1(code);
        p.birthYear = born;
        p.deathYear = died;
        p.marriageYear = married;
        p.father = father;
        p.mother = mother;
        return p;
    };
    // Row 1 is the full match, and each other row departs from it in what one of the cases tests:
    // years at or beyond the window, sex, surname code, a missing or different parent, or no data
    // at all.
    const std::vector<PersonSummary> b{s(1, "m", "SMT", 1850, 1910, 1875, 5, 6), s(2, "m", "SMT", 1881, 1941, 0, 5, 0),
                                       s(3, "m", "SMT", 1850, 1990, 1875, 0, 6), s(4, "f", "SMT", 1850, 1910, 1875, 5, 6),
                                       s(5, "m", "MR", 1850, 1910, 1875, 5, 6),  s(6, "m", "SMT", 0, 0, 0, 0, 0),
                                       s(7, "m", "SMT", 1850, 1910, 1920, 7, 6)};
    struct Case {
        const char* what;
        int mode;
        PersonSummary a;
        std::vector<int> expected;
    };
    // The window includes its ends: from 1851 and 1911, row 2 with 1881 and 1941 is exactly 30
    // years away and stays, while row 3 with death in 1990 falls out. Row 6 without years is
    // offered only when the person sought has none either. For the marriage in 1876, row 7 with
    // 1920 is 44 years off. By parents the surname code plays no part, so row 5 joins in; row 2,
    // whose mother is unknown, does not meet a person with both parents known.
    const Case cases[] = {
        {"birth and death windows (30 years either way)", ModeSimple, s(0, "m", "SMT", 1851, 1911, 0, 0, 0), {1, 2, 7}},
        {"marriage window in the full mode", ModeFull, s(0, "m", "SMT", 1851, 1911, 1876, 0, 0), {1}},
        {"no years: every row of sex and code", ModeSimple, s(0, "m", "SMT", 0, 0, 0, 0, 0), {1, 2, 3, 6, 7}},
        {"parents: both must match", ModeParents, s(0, "m", "", 0, 0, 0, 5, 6), {1, 5}},
        {"parents: the mother alone", ModeParents, s(0, "m", "", 0, 0, 0, 0, 6), {1, 3, 5, 7}},
        {"parents unknown: every row of the sex", ModeParents, s(0, "f", "", 0, 0, 0, 0, 0), {4}},
    };
    for (const Case& c : cases) {
        // The index is built for one mode, so each case needs its own.
        const CandidateIndex index(b, c.mode);
        std::vector<int> got;
        for (const PersonSummary* p : index.candidates(c.a, 30)) got.push_back(p->pn);
        // The numbers are compared as a vector, so the candidates also have to come in the order
        // of the list.
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

}  // namespace
