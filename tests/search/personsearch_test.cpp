// The person search by key and terms: the statement binds every term and writes only
// declared fields; umlauts, ß and an apostrophe find their persons; the empty and not-empty
// terms, the Kekule join and the baptism fields; keys and terms the user mistyped are
// refused with a message; the history; the listing as RTF and as text; the window from its
// button to the person shown.
#include "search/personsearch.h"
#include "search/tfsql.h"

#include "familydb/fields.h"
#include "platform/db/collation.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "reports/reportfixture.h"

#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;

// The texts are UTF-8 and are converted as such, or the umlauts in the names would not match the
// search terms. The baptism is left empty unless given, since only one person of the family needs
// it.
QVariantMap person(int pn, const char* fname, const char* vname, const char* gebDat, const char* gebOrt = "",
                   const char* taufDat = "", const char* taufOrt = "") {
    return {{f::PN, pn},
            {f::Vater, 0},
            {f::Mutter, 0},
            {f::Geschl, QStringLiteral("m")},
            {f::FName, QString::fromUtf8(fname)},
            {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromUtf8(gebDat)},
            {f::GebOrt, QString::fromUtf8(gebOrt)},
            {f::TaufDat, QString::fromUtf8(taufDat)},
            {f::TaufOrt, QString::fromUtf8(taufOrt)},
            {f::Punt, QStringLiteral("nein")}};
}

// The family is chosen so that each search rule has someone to find or to miss: Meyer in two
// spellings, an apostrophe, umlauts and ß, a person with a baptism but no birth date, and one with
// the stored blank date. build() only makes the statement. found() also runs it and returns the
// person numbers, so a test can check the text or the result.
class PersonSearchTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        createDatabase();
        testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                                {person(1, "Meyer", "Johann", "1850.03.01", "Adorf"),
                                 person(2, "MEYER", "Josepha", "1861.01.01", "Bach"),
                                 person(3, "Meyer", "Anna", "1901.01.01", "Adorf"),
                                 person(4, "D'Angelo", "Marco", "1900.01.01", "Roma"),
                                 person(5, "Ölberg", "Eva", "", "Übach", "1799.02.02", "Kirchort"),
                                 person(6, "Strauß", "Jörg", "    .  .", ""),
                                 person(7, "Zander", "Udo", "1700.01.01", "Zell")});
        // Only persons 1 and 4 have a Kekule number, so a search joined with this table can return
        // no one else.
        testsupport::appendRows(state().DatabaseDir, t::Kekule,
                                {{{f::PN, 1}, {f::Kekule, 1.0}}, {{f::PN, 4}, {f::Kekule, 2.0}}});
        ASSERT_TRUE(openDatabase());
    }

    // The field names of the key are checked against the definition of the open person table. The
    // path of the Kekule table is passed in either case, and kekuleOnly alone decides whether it
    // is joined.
    search::PersonSearchStatement build(const QString& key, const QString& terms, bool kek = false) {
        search::PersonSearchRequest r;
        r.keyText = key;
        r.termsText = terms;
        r.kekuleOnly = kek;
        r.kekuleTablePath = QDir(state().DatabaseDir).filePath(t::Kekule);
        return search::BuildSelectStatement(database->ATab->definition(), r);
    }
    // The persons found, in the order of the result.
    QList<int> found(const QString& key, const QString& terms, bool kek = false) {
        // A problem is reported but does not stop the test. The statement text and its bound
        // values travel together in s, and PrepareQuery puts both into the query.
        const search::PersonSearchStatement s = build(key, terms, kek);
        EXPECT_TRUE(s.problem.isEmpty()) << s.problem.toStdString();
        db::Query q;
        search::PrepareQuery(q, state().DatabaseDir, s);
        q.open();
        QList<int> pns;
        // There is no call of first(), because open() already leaves the query on its first row.
        for (; !q.eof(); q.next())
            pns << q.value(f::PN).toInt();
        return pns;
    }
};

TEST_F(PersonSearchTest, TermsAreBoundAndFieldsDeclared) {
    // "fname" is typed in the wrong case on purpose: the key fields come back in their declared
    // spelling, so the statement is written with names from the table and not with the typed ones.
    const search::PersonSearchStatement s = build(QStringLiteral("fname, VName, GebDat"), QStringLiteral("Meyer, JO%, 18%"));
    ASSERT_TRUE(s.problem.isEmpty());
    EXPECT_EQ(s.keyFields, (QStringList{"a.FName", "a.VName", "a.GebDat"}));
    ASSERT_EQ(s.lines.size(), 4);
    // A term with "%" is compared by LIKE, one without by "=". The name fields are folded with
    // LOWER to meet the folded terms, while the date field is compared as it is stored. The n-th
    // term belongs to the n-th key field and is bound as :t0, :t1 and so on.
    EXPECT_EQ(s.lines[2], QStringLiteral("LOWER(a.FName) = :t0 AND LOWER(a.VName) LIKE :t1 AND a.GebDat LIKE :t2"));
    EXPECT_EQ(s.lines[3], QStringLiteral("ORDER BY a.FName, a.VName, a.GebDat"));
    EXPECT_EQ(s.params.value(QStringLiteral("t0")).toString(), QStringLiteral("meyer"));
    EXPECT_EQ(s.params.value(QStringLiteral("t1")).toString(), QStringLiteral("jo%"));
    // Nothing typed stands in the statement's text.
    EXPECT_FALSE(s.lines.join(u' ').contains(QStringLiteral("meyer"), Qt::CaseInsensitive));
}

TEST_F(PersonSearchTest, FindsByTermsWithCaseFoldedAsTheIndexes) {
    struct Case {
        const char* key;
        const char* terms;
        QList<int> pns;
    };
    // An empty term sets no condition on its field, so ", %o%" searches the given names alone:
    // Marco, Josepha, Johann and Udo match, Jörg does not, as ö is another letter than o. They
    // come ordered by surname, giving 4, 2, 1, 7. ", _udo%" finds no one, because "_" demands a
    // letter before "udo".
    const Case cases[] = {
        // Case does not count in the terms; the key orders the result in German order, where
        // case breaks a tie only (MEYER before Meyer).
        {"FName, VName, GebDat", "meyer, jo%, 18%", {2, 1}},
        {"FName, VName, GebDat", "MEYER", {2, 3, 1}},
        // An apostrophe is a letter of the name, not the end of a text.
        {"FName, VName, GebDat", "d'angelo", {4}},
        {"FName, VName, GebDat", "D'Angelo, marco", {4}},
        // Umlauts and ß fold as the indexes fold them.
        {"FName, VName, GebDat", "ÖLBERG", {5}},
        {"FName, VName, GebDat", "ölb%", {5}},
        {"FName, VName, GebDat", "STRAUß, jÖrg", {6}},
        {"GebOrt, FName, VName", "übach", {5}},
        // A term for the second field only; "_" is one letter.
        {"FName, VName, GebDat", ", _udo%", {}},
        {"FName, VName, GebDat", ", %o%", {4, 2, 1, 7}},
        // Terms beyond the key are ignored.
        {"FName, GebDat", "zander, %, was, auch, immer", {7}},
        // Nothing matches.
        {"FName, VName, GebDat", "niemand", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.key), QString::fromUtf8(c.terms)), c.pns) << c.key << " / " << c.terms;
}

// LOWER in a statement and the fold of the terms are one rule, the rule of the
// case-insensitive indexes: a folded term meets every spelling of the name.
TEST_F(PersonSearchTest, LowerInAStatementFoldsAsTheTerms) {
    for (const char* text : {"WEIẞ", "Straße", "ÖLBERG", "Ærø", "D'Angelo", "ÉLISE"}) {
        db::Query q;
        q.setDatabaseName(state().DatabaseDir);
        // The table only supplies the one row that the result needs; the text that is folded comes
        // from the parameter. SQLite's built-in LOWER changes ASCII letters only, so it would
        // leave Ö, Æ, É and ẞ as they are and fail here.
        q.setSql(QStringLiteral("SELECT LOWER(:t) AS L FROM \"Ahnen.db\" a WHERE a.PN = 1"));
        q.setParam(QStringLiteral("t"), QString::fromUtf8(text));
        q.open();
        EXPECT_EQ(q.value(QStringLiteral("L")).toString(), db::foldGermanCase(QString::fromUtf8(text))) << text;
    }
}

TEST_F(PersonSearchTest, EmptyAndNotEmptyTermsAndTheStoredBlankDate) {
    // "><": empty, missing, or the stored blank date with points.
    EXPECT_EQ(found(QStringLiteral("GebDat, FName"), QStringLiteral("><")), (QList<int>{5, 6}));
    // Übach sorts with U, before Zell.
    EXPECT_EQ(found(QStringLiteral("GebOrt, FName, VName"), QStringLiteral("<>")), (QList<int>{3, 1, 2, 4, 5, 7}));
    // Person 6 is the only one without a birth place. Together with the list above, the two terms
    // split the seven persons with no one missing and no one in both.
    EXPECT_EQ(found(QStringLiteral("GebOrt, FName, VName"), QStringLiteral("><")), (QList<int>{6}));
}

// "><" finds an empty date in every form a database may hold (the padded stored form, and
// the trimmed and short forms older doors wrote); "<>" finds exactly the others.
TEST_F(PersonSearchTest, EmptyDateTermFindsEveryFormOfTheEmptyDate) {
    // The rows are appended to the table file behind the database's back, so it is closed first
    // and opened again to read them.
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                            {person(8, "Ulm", "Ute", ".  .  "), person(9, "Ulm", "Udo", "    .  .  "),
                             person(10, "Ulm", "Uwe", ".  .")});
    ASSERT_TRUE(openDatabase());
    const QList<int> empty = found(QStringLiteral("GebDat, FName"), QStringLiteral("><"));
    // Compared as a set: the key sorts by the stored text, and the different blank forms need not
    // sort together. What counts is who is found.
    EXPECT_EQ(QSet<int>(empty.begin(), empty.end()), (QSet<int>{5, 6, 8, 9, 10}));
    const QList<int> dated = found(QStringLiteral("GebDat, FName"), QStringLiteral("<>"));
    // With the five above this makes ten, the whole table, so no date counts as both empty and
    // filled and none falls between.
    EXPECT_EQ(QSet<int>(dated.begin(), dated.end()), (QSet<int>{1, 2, 3, 4, 7}));
}

TEST_F(PersonSearchTest, KekuleJoinAndBaptismFields) {
    // "%" matches any surname, so whatever narrows the result here is the join alone.
    const search::PersonSearchStatement s = build(QStringLiteral("FName, VName, GebDat"), QStringLiteral("%"), true);
    EXPECT_TRUE(s.lines[0].contains(QStringLiteral("b.Kekule")));
    EXPECT_TRUE(s.lines[2].startsWith(QStringLiteral("a.PN = b.PN AND ")));
    // The result keeps the order of the key, D'Angelo before Meyer, and not that of the Kekule
    // numbers, which would put person 1 first.
    EXPECT_EQ(found(QStringLiteral("FName, VName, GebDat"), QStringLiteral("%"), true), (QList<int>{4, 1}));

    // A key with baptism fields changes the selected columns as well: date, qualifier and place of
    // the baptism stand where the search otherwise shows those of the birth. Only person 5 has a
    // baptism place, "Kirchort".
    const search::PersonSearchStatement taufe = build(QStringLiteral("TaufOrt, TaufDat, FName"), QStringLiteral("kirch%"));
    EXPECT_TRUE(taufe.lines[0].startsWith(QStringLiteral("SELECT a.PN, a.FName, a.VName, a.TaufDat, a.TD, a.TaufOrt, "
                                                         "a.SterDat, a.SD, a.SterOrt")))
        << taufe.lines[0].toStdString();
    EXPECT_EQ(found(QStringLiteral("TaufOrt, TaufDat, FName"), QStringLiteral("kirch%")), (QList<int>{5}));
}

TEST_F(PersonSearchTest, MistypedKeysAndTermsAreRefusedWithAMessage) {
    const QString thousand(1000, u'x');
    struct Case {
        QString key, terms;
        const char* message;  // part of the message; "" runs
    };
    // The key is held to a stricter rule than the terms. Its names become part of the statement,
    // so anything but declared fields is refused, even when it only follows a valid one. Terms are
    // bound as values: a thousand letters or a quote with OR are just a name that nobody has.
    // Terms made only of blanks and commas count as none.
    const Case cases[] = {
        {QStringLiteral("FName, Hobby"), QStringLiteral("meyer, golf"), "Hobby"},
        {QStringLiteral("FName; DROP TABLE x"), QStringLiteral("meyer"), "gibt es"},
        {QStringLiteral("FName, VName) OR (1=1"), QStringLiteral("a, b"), "gibt es"},
        {search::NoKeyChosenText, QStringLiteral("meyer"), "kein Suchschlüssel"},
        {QString(), QStringLiteral("meyer"), "kein Suchschlüssel"},
        {thousand, QStringLiteral("meyer"), "gibt es"},
        {QStringLiteral("FName, VName"), QStringLiteral(" , "), "kein Suchbegriff"},
        {QStringLiteral("FName, VName"), QString(), "kein Suchbegriff"},
        {QStringLiteral("FName, VName"), thousand, ""},
        {QStringLiteral("FName, VName"), QStringLiteral("x' OR '1'='1"), ""},
    };
    for (const Case& c : cases) {
        const search::PersonSearchStatement s = build(c.key, c.terms);
        // An empty message marks a case that must run. A refused case must leave no statement
        // lines, so that a caller who overlooks the problem has nothing to execute.
        if (*c.message) {
            EXPECT_TRUE(s.problem.contains(QString::fromUtf8(c.message))) << s.problem.toStdString();
            EXPECT_TRUE(s.lines.isEmpty());
            // A message names at most a short piece of what was typed.
            EXPECT_LT(s.problem.size(), 120);
        } else {
            EXPECT_TRUE(s.problem.isEmpty()) << s.problem.toStdString();
            // The accepted odd terms also go through the database, which shows that they run
            // without an error and match nobody. With the quote read as SQL, the condition could
            // hold for other rows.
            EXPECT_EQ(found(c.key, c.terms), QList<int>{});
        }
    }
}

TEST_F(PersonSearchTest, HistoryKeepsNewestFirstWithoutDuplicatesAndAtMost32) {
    // A database without saved terms gives an empty history. Of 33 additions the first falls out
    // at the limit of 32. Adding "  term 20 " then trims the blanks, finds the entry already there
    // and moves it to the front, so the number stays 32.
    search::SearchTermHistory h;
    h.load(state().DatabaseDir);
    EXPECT_TRUE(h.texts().isEmpty());
    for (int i = 1; i <= 33; ++i)
        h.add(QStringLiteral("term %1").arg(i));
    h.add(QStringLiteral("  term 20 "));
    ASSERT_EQ(h.texts().size(), 32);
    EXPECT_EQ(h.texts().first(), QStringLiteral("term 20"));
    EXPECT_EQ(h.texts().count(QStringLiteral("term 20")), 1);
    EXPECT_FALSE(h.texts().contains(QStringLiteral("term 1")));  // the oldest went
    // Saved and loaded by database folder, so the terms belong to one database. The second object
    // starts empty and must get the same texts in the same order from the file.
    ASSERT_TRUE(h.save(state().DatabaseDir));
    search::SearchTermHistory back;
    back.load(state().DatabaseDir);
    EXPECT_EQ(back.texts(), h.texts());
}

TEST_F(PersonSearchTest, ListsAsRtfAndAsTextWithTheKeyAndTerms) {
    const search::PersonSearchStatement s = build(QStringLiteral("FName, VName, GebDat"), QStringLiteral("meyer"));
    db::Query q;
    search::PrepareQuery(q, state().DatabaseDir, s);
    q.open();
    // The listing gets a folder of its own for its helper table, so the check below can demand
    // that nothing at all is left in it.
    const QString scratch = home_->path() + QStringLiteral("scratch/");
    QDir().mkpath(scratch);

    // The answer to the file question has to be set before the call that asks it.
    user.answerFile(outDir + QStringLiteral("suche.rtf"));
    // The result is the number of persons written, here the three Meyers. The braces in the
    // heading are there because they open and close groups in RTF and would break the document if
    // written as typed.
    EXPECT_EQ(search::WritePersonSearchList(*report, user, q, search::PersonSearchPortrait, QStringLiteral("Personensuche"),
                                            search::PersonSearchHeading(QStringLiteral("FName, VName, GebDat"),
                                                                        QStringLiteral("meyer {x}")),
                                            scratch),
              3);
    const QString rtf = QString::fromLatin1(reportstest::readBytes(outDir + QStringLiteral("suche.rtf")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Suchbegriffe = meyer \\{x\\}"))) << "typed braces are escaped";
    EXPECT_TRUE(rtf.contains(QStringLiteral("Josepha")));
    EXPECT_TRUE(QDir(scratch).entryList(QDir::Files).isEmpty()) << "the scratch table is removed";

    // The same open query is listed a second time without being rewound here. The count must again
    // be 3, so the listing has to start at the first row itself and not where the query happens to
    // stand.
    user.answerFile(outDir + QStringLiteral("suche.txt"));
    EXPECT_EQ(search::WritePersonSearchList(*report, user, q, search::PersonSearchCsv, QStringLiteral("Personensuche"),
                                            QString(), scratch),
              3);
    ASSERT_FALSE(opened.isEmpty());
    QFile text(opened.last());
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString content = QString::fromLatin1(text.readAll());
    // The columns of the text form are separated by tabs, surname first.
    EXPECT_TRUE(content.contains(QStringLiteral("Meyer\tJohann\t")));
}

TEST_F(PersonSearchTest, ListingAnEmptyOrHugeResultAsksOrWarns) {
    db::Query none;
    search::PrepareQuery(none, state().DatabaseDir, build(QStringLiteral("FName"), QStringLiteral("niemand")));
    none.open();
    // An empty result returns 0 and is explained by a message to the user.
    EXPECT_EQ(search::WritePersonSearchList(*report, user, none, search::PersonSearchPortrait, QStringLiteral("x"),
                                            QString(), outDir),
              0);
    EXPECT_TRUE(user.messages().join(u' ').contains(QStringLiteral("Keine Ergebnismenge!")));
}

// Adds the search window to the family. The window reaches the rest of the program through its
// hooks: displayPerson writes the person numbers into shown, where a test can read which person a
// click led to, and report lends the fixture's report to the listing.
class TFSQLTest : public PersonSearchTest {
protected:
    void SetUp() override {
        PersonSearchTest::SetUp();
        window = std::make_unique<TFSQL>();
        window->setDatabase(database.get());
        window->hooks.displayPerson = [this](int pn) { shown << pn; };
        window->hooks.report = [this] { return report.get(); };
    }
    void TearDown() override {
        // The window holds a plain pointer to the database, so it has to go before the base class
        // takes the database down. Left to the member's own destructor, it would outlive it.
        window.reset();
        PersonSearchTest::TearDown();
    }
    std::unique_ptr<TFSQL> window;
    QList<int> shown;
};

TEST_F(TFSQLTest, SearchShowsRowsParentsAndThePersonAndKeepsTheTerms) {
    window->ShowSearch();
    EXPECT_EQ(window->ComboBox1->count(), 20);
    window->ShowSearch();
    EXPECT_EQ(window->ComboBox1->count(), 20) << "opening again adds no keys";
    window->ComboBox1->setCurrentIndex(0);
    window->Edit1->setEditText(QStringLiteral("meyer, jo%"));
    // The result menu is off until a search has found something, and the same check after the
    // click expects it on.
    EXPECT_FALSE(window->Abfrage1->isEnabled());
    window->AnwendenBtn->click();
    ASSERT_EQ(window->rowCount(), 2);
    // Row 0 is Josepha: "MEYER" sorts before "Meyer", and surname comes before given name in the
    // key. Johann is therefore row 1, and the click on that row below must show person 1.
    EXPECT_EQ(window->rowPerson(0), 2);
    EXPECT_EQ(window->cellText(1, f::VName), QStringLiteral("Johann"));
    EXPECT_EQ(window->StatusPanel1->text(), QStringLiteral("Ergebnis: 2 Datensätze"));
    EXPECT_TRUE(window->Abfrage1->isEnabled());
    window->DBGrid1CellClick(1);
    EXPECT_EQ(shown, QList<int>{1});
    EXPECT_EQ(window->history().texts().value(0), QStringLiteral("meyer, jo%"));
    // isVisibleTo asks about the button's own state within the window, so the answer does not
    // depend on whether the window is on a screen.
    EXPECT_TRUE(window->Button4->isVisibleTo(window.get()));

    // The same terms again keep one entry; nothing found says so.
    window->AnwendenBtn->click();
    EXPECT_EQ(window->history().texts().size(), 1);
    window->Edit1->setEditText(QStringLiteral("niemand"));
    window->AnwendenBtn->click();
    // A search without a result also clears the rows of the one before, so the grid does not show
    // persons who do not match the terms.
    EXPECT_EQ(window->rowCount(), 0);
    EXPECT_TRUE(user.messages().join(u' ').contains(QStringLiteral("Nichts gefunden")));

    // The history survives the window.
    window->close();
    // Read back from the database folder with a new object after the window is closed. A search
    // that found nothing is remembered too, and the newest stands first.
    search::SearchTermHistory back;
    back.load(state().DatabaseDir);
    EXPECT_EQ(back.texts(), (QStringList{"niemand", "meyer, jo%"}));
}

// The search grid and its printed list show a person's dates as a user reads them, never
// in their stored form ("1850.03.01").
TEST_F(TFSQLTest, GridAndListShowDatesAsTheyAreRead) {
    window->ShowSearch();
    window->ComboBox1->setCurrentIndex(0);
    window->Edit1->setEditText(QStringLiteral("meyer"));
    window->AnwendenBtn->click();
    ASSERT_EQ(window->rowCount(), 3);
    QStringList births;
    for (int r = 0; r < 3; ++r)
        births << window->cellText(r, f::GebDat);
    // Sorted as text, so the day comes first and the order is not that of the years: 01.01.1861,
    // 01.01.1901, 01.03.1850.
    births.sort();
    EXPECT_EQ(births, (QStringList{"01.01.1861", "01.01.1901", "01.03.1850"}));

    // "%" lists all seven persons, among them one with an empty birth date and one with the stored
    // blank date, whose points must not reach the page.
    const search::PersonSearchStatement s = build(QStringLiteral("FName, VName, GebDat"), QStringLiteral("%"));
    db::Query q;
    search::PrepareQuery(q, state().DatabaseDir, s);
    q.open();
    user.answerFile(outDir + QStringLiteral("daten.rtf"));
    ASSERT_EQ(search::WritePersonSearchList(*report, user, q, search::PersonSearchPortrait, QStringLiteral("Personensuche"),
                                            QString(), home_->path()),
              7);
    const QString rtf = QString::fromLatin1(reportstest::readBytes(outDir + QStringLiteral("daten.rtf")));
    // The loop variable hides the fixture's list of the same name; within this loop, shown is the
    // expected text.
    for (const char* shown : {"01.03.1850", "01.01.1700", "01.01.1900"})
        EXPECT_TRUE(rtf.contains(QString::fromLatin1(shown))) << shown;
    for (const char* stored : {"1850.03.01", "1700.01.01", "    .  .", ".  ."})
        EXPECT_FALSE(rtf.contains(QString::fromLatin1(stored))) << stored;
}

// The listed result is proposed under the database's name, not under its folder path.
TEST_F(TFSQLTest, TheListIsNamedAfterTheDatabase) {
    window->ShowSearch();
    window->ComboBox1->setCurrentIndex(0);
    window->Edit1->setEditText(QStringLiteral("meyer"));
    window->AnwendenBtn->click();
    ASSERT_GT(window->rowCount(), 0);
    user.answerFile(outDir + QStringLiteral("liste.rtf"));
    window->alsListeausgeben1Click(search::PersonSearchPortrait);
    const QString name = QDir(state().DatabaseDir).dirName();
    ASSERT_FALSE(name.isEmpty());
    QString proposed;
    // Goes through the recorded questions to the user and keeps the name proposed in the last one
    // that asked for a file to save.
    for (const testsupport::InteractionCall& call : user.calls())
        if (call.kind == testsupport::CallKind::SaveFile)
            proposed = call.fileChoice.proposedName;
    EXPECT_EQ(proposed, QStringLiteral("Personensuchein") + name + QStringLiteral("_TLH.rtf"));
    // The proposal is only a suggestion: the file is written under the name the user answered.
    EXPECT_TRUE(QFileInfo::exists(outDir + QStringLiteral("liste.rtf")));
}

TEST_F(TFSQLTest, AnOwnKeyWithAMissingFieldIsRefusedAndNothingRuns) {
    window->ShowSearch();
    // The key box takes typed text besides its ready keys, so the field check has to happen when
    // the search starts. The valid first field does not save the key.
    window->ComboBox1->setEditText(QStringLiteral("FName, Spitzname"));
    window->Edit1->setEditText(QStringLiteral("meyer, hansi"));
    window->AnwendenBtn->click();
    EXPECT_EQ(window->rowCount(), 0);
    EXPECT_TRUE(user.messages().join(u' ').contains(QStringLiteral("Spitzname")));
    EXPECT_TRUE(window->history().texts().isEmpty()) << "a refused search is not remembered";
    // The button must work again after a refusal, or the user could not correct the key and repeat
    // the search.
    EXPECT_TRUE(window->AnwendenBtn->isEnabled());
}

}  // namespace

namespace {

// The window on a database without persons: a search finds nothing and says so.
class TFSQLEmptyTest : public reportstest::ReportTest {};

TEST_F(TFSQLEmptyTest, EmptyDatabaseFindsNothing) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    // A local window is destroyed at the end of the test body, before the fixture takes the
    // database down, so no TearDown is needed. Its hooks are left unset: neither the search nor
    // the listing may depend on them when there is no row.
    TFSQL window;
    window.setDatabase(database.get());
    window.ShowSearch();
    window.ComboBox1->setCurrentIndex(0);
    window.Edit1->setEditText(QStringLiteral("meyer"));
    window.AnwendenBtn->click();
    EXPECT_EQ(window.rowCount(), 0);
    EXPECT_TRUE(user.messages().join(u' ').contains(QStringLiteral("Nichts gefunden")));
    window.alsListeausgeben1Click(search::PersonSearchPortrait);
    EXPECT_TRUE(user.messages().join(u' ').contains(QStringLiteral("Keine Ergebnismenge!")));
}

}  // namespace
