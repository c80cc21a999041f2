// The class indexes, group pages and names/places lists of a site over a family with a
// woman married twice (both unions marked) and once in an illegitimate union, a man with two
// given names, a hidden person who is a godparent and has places of her own, a godparent
// outside the result table, umlauts, places with additions, and group titles holding "/",
// ".." and "&". Nothing of the hidden person may appear; every table the run makes stays in
// the database folder and is gone afterwards.

#include "exchange/placenames.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "html/classpages.h"
#include "html/grouppages.h"
#include "html/nameplacelists.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/siterun.h"
#include "html/tfhtml.h"
#include "platform/db/table.h"
#include "reports/entries/connected.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "support/keepsite.h"
#include "siterunfixture.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Turns eight packed digits into the dotted form stored in the date fields, so "18200304" becomes
// "1820.03.04". It cuts by position and checks nothing, so a shorter string would give empty parts
// between the dots.
QString classStored(const QString& d) { return d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6); }

// The last argument is the place of death, not a date: it goes into SterOrt. Both parents are 0
// for everyone, so the people are tied together only through the union and connection rows added
// later.
QVariantMap classPerson(int pn, const char* sex, const QString& surname, const QString& given, const QString& born,
                        const QString& place = QString(), const QString& death = QString()) {
    return {{f::PN, pn},         {f::Vater, 0},     {f::Mutter, 0},   {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, surname}, {f::VName, given}, {f::GebDat, classStored(born)}, {f::GebOrt, place},
            {f::SterOrt, death}};
}

// enrM and enrF are the union's position in the man's and in the woman's own sequence, which
// differ for Anton and Maria: it is his first union and her second. V is "X" on every row, so the
// three unions differ in kind, not in marking.
QVariantMap classUnion(int en, int man, int woman, int enrM, int enrF, const char* kind, const QString& place = QString()) {
    return {{f::EN, en},     {f::PNM, man},      {f::PNF, woman}, {f::ENrM, enrM},
            {f::ENrF, enrF}, {f::V, "X"},        {f::Ort, place}, {f::MarriageKind, QString::fromLatin1(kind)}};
}

// Pairs a spelling as it may be entered with the form it is to be listed under. Where the two are
// equal the row merely makes the name known; "Johann" with "Johannes" shows a real change.
QVariantMap lookupRow(const QString& vorlage, const QString& vorzug) { return {{f::Vorlage, vorlage}, {f::Vorzug, vorzug}}; }

// The site test searches for this number as the literal text #P9, so a change here must be
// repeated there or that check no longer tests anything.
constexpr int kClassHidden = 9;
const QString kClassHiddenName = QStringLiteral("Zenobia");

// Builds the same family anew for each test, with the lookup tables, a result table and a site
// request. The tests either call queryClasses for the class tables alone or runSite for the whole
// site.
class ClassPagesTest : public testsupport::HeadlessDbTest {
protected:
    // The order matters: rows and lookup tables are written first, then the database is opened,
    // then the result table is made through the open database, and the dialog and request that
    // depend on those paths come last.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // Together with the year 1920 on the next line this switch sets the family apart: everyone
        // is born between 1800 and 1845 except the hidden woman, born in 1950. A new person meant
        // to be visible needs a birth year well before that limit.
        options.set(QStringLiteral("oLeb"), true);
        options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
        options.set(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Berg"));
        options.set(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Anna"));
        options.set(QStringLiteral("ZeitCtr2"), 0);
        const QString dir = state().DatabaseDir;
        // Otto Außen, number 6, is a complete person here and is left out only from the result
        // table below. That lets the godparent test tell "not in the table" from "hidden".
        testsupport::appendRows(
            dir, t::Ahnen,
            {classPerson(1, "m", QStringLiteral("Berg"), QStringLiteral("Anton"), QStringLiteral("18200304"),
                         QStringLiteral("Neustadt/Saale")),
             classPerson(2, "f", QStringLiteral("Müller"), QStringLiteral("Maria"), QStringLiteral("18220101"),
                         QStringLiteral("Köln"), QStringLiteral("Neustadt/Saale")),
             classPerson(3, "m", QStringLiteral("Huber"), QStringLiteral("Paul"), QStringLiteral("18180505"),
                         QStringLiteral("Neustadt/Aisch")),
             classPerson(4, "m", QStringLiteral("Wolf"), QStringLiteral("Xaver"), QStringLiteral("18190505")),
             classPerson(5, "m", QStringLiteral("Berg"), QStringLiteral("Johann Georg"), QStringLiteral("18450101"),
                         QStringLiteral("Köln")),
             classPerson(6, "m", QStringLiteral("Außen"), QStringLiteral("Otto"), QStringLiteral("18000101")),
             classPerson(kClassHidden, "f", QStringLiteral("Geheimnis"), kClassHiddenName, QStringLiteral("19500101"),
                         QStringLiteral("Verborgenheim"))});
        // Maria: first Paul Huber, then Anton Berg (both marked), and an illegitimate union.
        testsupport::appendRows(dir, t::Ehen,
                                {classUnion(1, 3, 2, 1, 1, "", QStringLiteral("Köln")),
                                 classUnion(2, 1, 2, 1, 2, "", QStringLiteral("Neustadt/Saale")),
                                 classUnion(3, 4, 2, 1, 3, "U")});
        // Johann Georg's godparents: the hidden woman, Paul, and Otto (not in the result table).
        testsupport::appendRows(dir, t::Verbund,
                                {{{f::PN, 5}, {f::PNV, kClassHidden}, {f::EN, 0}, {f::Art, "PAT"}},
                                 {{f::PN, 5}, {f::PNV, 3}, {f::EN, 0}, {f::Art, "PAT"}},
                                 {{f::PN, 5}, {f::PNV, 6}, {f::EN, 0}, {f::Art, "PAT"}},
                                 {{f::PN, 2}, {f::PNV, 5}, {f::EN, 2}, {f::Art, "TRZ"}},
                                 {{f::PN, 2}, {f::PNV, kClassHidden}, {f::EN, 2}, {f::Art, "TRZ"}}});
        const QString lookup = state().LookupDir;
        // The three lookup tables have to exist before rows can be appended to them, so each is
        // created empty from its own definition.
        for (const auto& [name, def] : {std::pair{t::FNamen, familydb::fNamenDef()}, std::pair{t::VNamen, familydb::vNamenDef()},
                                        std::pair{t::Orte, familydb::orteDef()}}) {
            db::Table table;
            table.setDatabaseName(lookup);
            table.setTableName(name);
            table.setDefinitionForCreate(def);
            table.createTable();
        }
        // "Geheimnis" is listed on purpose: were it missing, the surname index would leave the
        // hidden woman out for want of a lookup row, and the test would prove nothing about
        // hiding. The same holds for "Zenobia" among the given names.
        testsupport::appendRows(lookup, t::FNamen,
                                {lookupRow(QStringLiteral("Berg"), QStringLiteral("Berg")),
                                 lookupRow(QStringLiteral("Huber"), QStringLiteral("Huber")),
                                 lookupRow(QStringLiteral("Müller"), QStringLiteral("Müller")),
                                 lookupRow(QStringLiteral("Wolf"), QStringLiteral("Wolf")),
                                 lookupRow(QStringLiteral("Geheimnis"), QStringLiteral("Geheimnis"))});
        // Maria, Paul and Xaver are deliberately absent, so they must produce no row in the
        // given-name class although they are visible persons in the result table.
        testsupport::appendRows(lookup, t::VNamen,
                                {lookupRow(QStringLiteral("Johann"), QStringLiteral("Johannes")),
                                 lookupRow(QStringLiteral("Georg"), QStringLiteral("Georg")),
                                 lookupRow(QStringLiteral("Anton"), QStringLiteral("Anton")),
                                 lookupRow(QStringLiteral("Zenobia"), QStringLiteral("Zenobia"))});
        // The parts must join to the places stored with the persons: "Neustadt", "/" and "Saale"
        // give "Neustadt/Saale". Two places share the name Neustadt so that leaving off the
        // addition visibly merges them.
        testsupport::appendRows(lookup, t::Orte,
                                {{{f::Ort, "Neustadt"}, {f::Zusatz, "Saale"}, {f::Tz, "/"}},
                                 {{f::Ort, "Neustadt"}, {f::Zusatz, "Aisch"}, {f::Tz, "/"}},
                                 {{f::Ort, QStringLiteral("Köln")}, {f::Zusatz, ""}, {f::Tz, ""}}});
        // Being a fatal assertion, this ends SetUp at once when opening fails, before the next
        // lines dereference the database.
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
        // The result table holds everyone but Otto; the hidden woman is filtered by the run.
        resultPath = dir + QStringLiteral("@Ergebnis.db");
        reports::ListWorkTables work(*database);
        work.createResultTable(resultPath);
        db::Table* k = work.listTable();
        // Number 6 is skipped and the hidden woman is included. Her absence from the pages must
        // therefore come from the filter and not from the choice of rows.
        for (int pn : {1, 2, 3, 4, 5, kClassHidden}) {
            k->append();
            k->setValue(f::PN, pn);
            k->setValue(f::Sort, QStringLiteral("x !%1 !").arg(pn));
            k->post();
        }
        // The table is closed here but its file has to outlast the work object, which ends with
        // SetUp: queryClasses and the site run open it again by name.
        work.closeListTable();
        einst = std::make_unique<TFEinst>();
        einst->store().bindDatabaseState(state());
        mainPath = home_->path() + QStringLiteral("web/");
        // The site folder is made up front, because the page folders of the single tests and of
        // the full runs are all placed beneath it.
        QDir().mkpath(mainPath);
        request.window = DefaultHtmlSettings(home_->path() + QStringLiteral("prog/"), dir, QStringLiteral("Familie Berg"));
        request.window.texts[QStringLiteral("PathEdit")] = mainPath;
        request.window.texts[QStringLiteral("TitEdit")] = QStringLiteral("Familie Berg");
        request.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
        request.resultTablePath = resultPath;
        request.theme = QStringLiteral("Berg");
        // Date and time are fixed, so the text of the pages does not depend on when the test runs.
        request.today = QStringLiteral("15.12.2026");
        request.time = QStringLiteral("10:00:00");
    }
    void TearDown() override {
        // The dialog goes first because its store was bound to the database state, which the base
        // class looks after.
        einst.reset();
        HeadlessDbTest::TearDown();
    }

    // The rows of a class scratch table as "Sort|PN".
    QStringList classRows(const QString& table) {
        // A table that does not exist gives an empty list, the same as a table without rows, so
        // callers can check for "nothing listed" without caring which of the two the run left.
        // Rows come in the table's own order, which the married-names test relies on.
        QStringList rows;
        db::Table s;
        s.setDatabaseName(state().DatabaseDir);
        s.setTableName(table);
        if (!s.exists())
            return rows;
        s.open();
        for (s.first(); !s.eof(); s.next())
            rows << s.value(f::Sort).toString() + u'|' + s.value(f::PN).toString();
        return rows;
    }

    // Runs the class queries alone over the result table with the given switches.
    std::unique_ptr<ClassPages> queryClasses(const QStringList& switches, std::unique_ptr<PageFrame>& frame,
                                             std::unique_ptr<SiteOptionSource>& source) {
        // Switches are only ever turned on here, never off. A second call within one test
        // therefore adds to the switches of the first.
        for (const QString& s : switches)
            request.window.checks[s] = true;
        // The option source and the frame are handed back to the caller because the returned
        // object is built on the source by reference. The tests declare both before the classes,
        // so the classes are destroyed first.
        source = std::make_unique<SiteOptionSource>(request.window, options);
        frame = std::make_unique<PageFrame>(MakeSiteFolders(mainPath, QStringLiteral("Q")), FrameSettings{});
        // Creating the images folder also creates the missing folders above it.
        QDir().mkpath(frame->folders().images);
        auto classes = std::make_unique<ClassPages>(*database, *source, 0, 0, reports::entries::LoadRelationKinds());
        db::Table k;
        k.setDatabaseName(state().DatabaseDir);
        k.setTableName(QStringLiteral("@Ergebnis.db"));
        k.setReadOnly(true);
        k.open();
        // The result table is local and closes when this function returns, so afterwards the
        // returned object is good for its entries and counts, while the listed rows are read from
        // the scratch tables.
        classes->WriteClassPages(k, *frame);
        return classes;
    }

    // Each call makes a new SiteRun from the dialog's present settings, so a test that runs twice
    // with changed switches carries nothing over inside the run object. Settings made in options
    // alone do not pass through this constructor.
    SiteRunResult runSite() {
        SiteRun run(*database, DialogSiteSettings(*einst), themes);
        return run.Start(request);
    }

    // Walks all subfolders and returns full paths, so the results can be handed straight to the
    // page reader.
    QStringList siteFiles(const QString& folder) {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    std::unique_ptr<TFEinst> einst;
    ThemeBook themes;
    SiteRunRequest request;
    // Ends in a slash, as do the folder strings built from it, which is why names are appended to
    // it directly throughout.
    QString mainPath;
    QString resultPath;
};

// Maria has three unions, with Huber, Berg and Wolf. The one with Wolf is of kind "U", so two rows
// are expected and not three.
TEST_F(ClassPagesTest, AWomanMarriedTwiceStandsUnderBothHusbandsNamesButNotUnderAnIllegitimateUnion) {
    options.set(QStringLiteral("mEheNam"), true);
    std::unique_ptr<PageFrame> frame;
    std::unique_ptr<SiteOptionSource> source;
    auto classes = queryClasses({QStringLiteral("abfEName")}, frame, source);
    const QStringList rows = classRows(QStringLiteral("_ENamen.db"));
    ASSERT_EQ(rows.size(), 2) << qPrintable(rows.join(u'\n'));
    // The married name carries a "^" before the separator. Berg comes before Huber although Huber
    // was the first husband, so the rows follow the name and not the order of the unions.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Berg^ !")) && rows[0].endsWith(QStringLiteral("|2"))) << qPrintable(rows[0]);
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("Huber^ !")) && rows[1].endsWith(QStringLiteral("|2"))) << qPrintable(rows[1]);
    EXPECT_EQ(classes->entry(1).count, 2);
    EXPECT_TRUE(classes->entry(1).hasRows);
    // Without the option nothing is married-named.
    options.set(QStringLiteral("mEheNam"), false);
    // The class is still switched on in the window, so only the option can empty it. The call also
    // shows that the two rows of the first query do not linger in the scratch table.
    classes = queryClasses({QStringLiteral("abfEName")}, frame, source);
    EXPECT_TRUE(classRows(QStringLiteral("_ENamen.db")).isEmpty());
    EXPECT_FALSE(classes->entry(1).hasRows);
}

TEST_F(ClassPagesTest, LookupClassesListOnlyPreferredFormsOfVisiblePersons) {
    std::unique_ptr<PageFrame> frame;
    std::unique_ptr<SiteOptionSource> source;
    auto classes = queryClasses({QStringLiteral("abfVName"), QStringLiteral("abfFName")}, frame, source);
    const QStringList given = classRows(QStringLiteral("_VNamen.db"));
    // Two given names, both known: two rows under the preferred forms; Maria and Paul are
    // not in the lookup table; the hidden Zenobia is not listed although her name is.
    QStringList keys;
    // Keeps the text before the first "!" and the person number after the "|", so a row starting
    // "Johannes !" and ending "|5" becomes "Johannes|5". The middle of the sort key is dropped
    // because this test makes no claim about it.
    for (const QString& r : given)
        keys << r.section(u'!', 0, 0).trimmed() + u'|' + r.section(u'|', 1);
    keys.sort();
    // Person 5 was entered as "Johann Georg": each name is looked up separately, and "Johann"
    // appears only as its preferred form "Johannes".
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Anton|1"), QStringLiteral("Georg|5"), QStringLiteral("Johannes|5")}));
    QStringList surnames;
    for (const QString& r : classRows(QStringLiteral("_FNamen.db")))
        surnames << r.section(u'!', 0, 0).trimmed() + u'|' + r.section(u'|', 1);
    surnames.sort();
    EXPECT_EQ(surnames, (QStringList{QStringLiteral("Berg|1"), QStringLiteral("Berg|5"), QStringLiteral("Huber|3"),
                                     QStringLiteral("Müller|2"), QStringLiteral("Wolf|4")}));
    // The count is of rows, not of different names: Berg stands for both Anton and Johann Georg,
    // so four surnames give five.
    EXPECT_EQ(classes->entry(0).count, 5);
}

// Three godparents are recorded and one survives: number 9 is hidden, number 6 is not in the
// result table, number 3 is kept. Of the two witnesses to union 2 only number 5 is visible.
TEST_F(ClassPagesTest, GodparentsAndWitnessesOnlyWhenVisibleAndInTheResultTable) {
    std::unique_ptr<PageFrame> frame;
    std::unique_ptr<SiteOptionSource> source;
    auto classes = queryClasses({QStringLiteral("abfPaten"), QStringLiteral("abfTrauzg")}, frame, source);
    const QStringList godparents = classRows(QStringLiteral("_Paten.db"));
    ASSERT_EQ(godparents.size(), 1) << qPrintable(godparents.join(u'\n'));
    EXPECT_TRUE(godparents[0].endsWith(QStringLiteral("|3")));  // Paul; Otto is not in the table
    const QStringList witnesses = classRows(QStringLiteral("_TrauZg.db"));
    ASSERT_EQ(witnesses.size(), 1) << qPrintable(witnesses.join(u'\n'));
    EXPECT_TRUE(witnesses[0].endsWith(QStringLiteral("|5")));
}

TEST_F(ClassPagesTest, PlaceClassesUseThePlacesTableAndTheNameAloneWhenAdditionsAreOff) {
    // The second pass runs over the tables the first one left, so it also checks that places with
    // additions are replaced and not merely added to.
    for (const bool nameOnly : {false, true}) {
        options.set(QStringLiteral("ohnZus"), nameOnly);
        std::unique_ptr<PageFrame> frame;
        std::unique_ptr<SiteOptionSource> source;
        auto classes = queryClasses({QStringLiteral("abfGeb"), QStringLiteral("abfOrte")}, frame, source);
        // A set is used because Köln is the birthplace of both Maria and Johann Georg. Xaver has
        // no birthplace, and the exact comparison also shows that he adds no empty entry.
        QSet<QString> births;
        for (const QString& r : classRows(QStringLiteral("_GOrte.db")))
            births.insert(r.section(u'!', 0, 0).trimmed());
        if (nameOnly)
            EXPECT_EQ(births, (QSet<QString>{QStringLiteral("Neustadt"), QStringLiteral("Köln")}));
        else
            EXPECT_EQ(births, (QSet<QString>{QStringLiteral("Neustadt/Saale"), QStringLiteral("Neustadt/Aisch"),
                                             QStringLiteral("Köln")}));
        // All places: Maria's birth, death and both marked unions' places; none of the hidden woman.
        const QStringList all = classRows(QStringLiteral("_Orte.db"));
        for (const QString& r : all)
            EXPECT_FALSE(r.contains(QStringLiteral("Verborgenheim"))) << qPrintable(r);
        // Maria's four mentions are Köln twice and Neustadt/Saale twice, so two rows mean that a
        // person is listed once per place. The result is the same without additions. The pattern
        // is tied to the end of the row so that only the person number can match.
        EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("\\|2$"))).size(), 2) << qPrintable(all.join(u'\n'));
    }
}

TEST_F(ClassPagesTest, ConnectionKindTablesKeepToPlainNamesAndTooManyKindsAreRefused) {
    // Umlauts become two letters and every other character unfit for a plain file name becomes one
    // underscore: the space, "&" and space in "Lehrer & Schüler" give three. An empty title still
    // yields "_", so a stem is never empty.
    const struct {
        const char* plural;
        const char* stem;
    } cases[] = {
        {"Vormünder", "Vormuender"},       {"a/b", "a_b"},      {"..", "__"},
        {"Lehrer & Schüler", "Lehrer___Schueler"}, {"", "_"},   {"C:\\x", "C__x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeTableStem(QString::fromUtf8(c.plural)), QString::fromLatin1(c.stem)) << c.plural;
    // The number is padded to two digits and the minus sign is not counted among them.
    EXPECT_EQ(ClassPageNumber(-5), QStringLiteral("-05"));
    EXPECT_EQ(ClassPageNumber(7), QStringLiteral("07"));
    EXPECT_EQ(ClassPageNumber(99), QStringLiteral("99"));
    // The kinds of the table stay in the database folder, each under a name of its own.
    reports::entries::RelationKinds kinds;
    // These two titles differ only in the direction of their slashes, and both slashes turn into
    // underscores. They share one stem, so the class tables need something more than the stem to
    // stay apart.
    kinds.person = {{QStringLiteral("AAA"), {}, {}, {}, QStringLiteral("../Böse/Namen")},
                    {QStringLiteral("BBB"), {}, {}, {}, QStringLiteral("..\\Böse\\Namen")}};
    kinds.marriage = {{QStringLiteral("CCC"), {}, {}, {}, QStringLiteral("A & B")}};
    testsupport::appendRows(state().DatabaseDir, t::Verbund,
                            {{{f::PN, 1}, {f::PNV, 3}, {f::EN, 0}, {f::Art, "AAA"}},
                             {{f::PN, 1}, {f::PNV, 4}, {f::EN, 0}, {f::Art, "BBB"}},
                             {{f::PN, 2}, {f::PNV, 1}, {f::EN, 2}, {f::Art, "CCC"}}});
    // The connection rows were appended after SetUp had opened the database, so it is closed and
    // opened again to work with the extended table.
    database->CloseDBank();
    ASSERT_TRUE(openDatabase());
    request.window.checks[QStringLiteral("abfPPers")] = true;
    request.window.checks[QStringLiteral("abfEPers")] = true;
    const SiteOptionSource source(request.window, options);
    PageFrame frame(MakeSiteFolders(mainPath, QStringLiteral("Q")), FrameSettings{});
    QDir().mkpath(frame.folders().images);
    // The kinds are passed in directly instead of being loaded as in queryClasses, so the test
    // decides their titles and their number.
    ClassPages classes(*database, source, 0, 0, kinds);
    db::Table k;
    k.setDatabaseName(state().DatabaseDir);
    k.setTableName(QStringLiteral("@Ergebnis.db"));
    k.open();
    classes.WriteClassPages(k, frame);
    // The fixed classes take indexes 0 to 18. The two person kinds follow as 19 and 20 and the
    // marriage kind as 21.
    EXPECT_EQ(classes.lastIndex(), 21);
    QSet<QString> tables;
    for (int i = 19; i <= 21; ++i) {
        const QString name = classes.entry(i).table;
        EXPECT_FALSE(name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral(".."))) << qPrintable(name);
        EXPECT_TRUE(classes.entry(i).hasRows) << i;
        EXPECT_TRUE(QFile::exists(state().DatabaseDir + name)) << qPrintable(name);
        tables.insert(name);
    }
    // The set would shrink if two kinds had been given the same table, so three entries prove that
    // the names are distinct.
    EXPECT_EQ(tables.size(), 3);
    // Only the table name is made plain; the caption keeps the title as it was entered.
    EXPECT_EQ(classes.entry(21).caption, QStringLiteral("A & B"));
    classes.DropClassTables();
    for (const QString& name : tables)
        EXPECT_FALSE(QFile::exists(state().DatabaseDir + name));
    // Had a title been used as a path, its "../" could have led out of the database folder, so the
    // home folder is searched for leftovers too.
    EXPECT_TRUE(QDir(home_->path()).entryList({QStringLiteral("*Namen*")}).isEmpty());

    // 82 kinds: the run is refused with a message, nothing is written.
    reports::entries::RelationKinds many;
    // Even numbers go to the marriage kinds and odd ones to the person kinds, 41 each, so the
    // limit has to be applied to the sum of both lists.
    for (int i = 0; i < 82; ++i)
        (i % 2 ? many.person : many.marriage) << QStringList{QStringLiteral("K%1").arg(i), {}, {}, {}, QStringLiteral("Art %1").arg(i)};
    // Earlier messages are cleared so that the last one can only come from the check below.
    user.clearCalls();
    EXPECT_FALSE(RelationKindsFitClasses(many));
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("82"))) << qPrintable(user.messages().last());
    // With one kind fewer there are 81, which fill indexes 19 to 99 exactly, the last that two
    // digits can number.
    many.person.removeLast();
    EXPECT_TRUE(RelationKindsFitClasses(many));
}

TEST_F(ClassPagesTest, TheSiteWithEveryClassGroupAndListHidesTheHiddenPersonEverywhere) {
    for (const char* id : {"abfFName", "abfEName", "abfVName", "abfLebensphasen", "abfTU", "abfOrte", "abfGeb", "abfTauf",
                           "abfSter", "abfBest", "abfHerk", "abfWohn", "abfHeir", "abfSignatur", "abfVSig", "abfStatus",
                           "abfForscher", "abfPaten", "abfTrauzg", "abfPPers", "abfEPers", "mGrupp"})
        request.window.checks[QString::fromLatin1(id)] = true;
    // The run takes its settings from the dialog while the shared options are a separate object,
    // so these switches are set in both.
    options.set(QStringLiteral("mEheNam"), true);
    einst->setChecked(QStringLiteral("mEheNam"), true);
    einst->setChecked(QStringLiteral("mONList"), true);
    options.set(QStringLiteral("mONList"), true);
    options.set(QStringLiteral("ONBox"), 1);
    einst->setChecked(QStringLiteral("mLeg"), true);
    einst->setValue(QStringLiteral("ZeitCtr2"), 0);
    // Two groups with titles a file name must not take as they stand.
    const QString dir = state().DatabaseDir;
    // Each element table lists the hidden woman between two visible persons, so she has to be
    // dropped from the middle of a list and not just from its end.
    for (const QString& element : {QStringLiteral("Erste.db"), QStringLiteral("Zweite & Dritte.db")}) {
        reports::ListWorkTables work(*database);
        work.createResultTable(dir + element);
        db::Table* k = work.listTable();
        for (int pn : {2, kClassHidden, 5}) {
            k->append();
            k->setValue(f::PN, pn);
            k->setValue(f::Sort, QStringLiteral("s !%1 !").arg(pn));
            k->post();
        }
        work.closeListTable();
    }
    // The titles hold path parts and an ampersand, while the second group reuses an element of the
    // first, so one table has to serve two groups.
    request.groups = {{QStringLiteral("../Nachbarn/..& Freunde"), QStringLiteral("g1.lst"), false, false,
                       {QStringLiteral("Erste.db"), QStringLiteral("Zweite & Dritte.db")}},
                      {QStringLiteral("A/B"), QStringLiteral("g2.lst"), false, false, {QStringLiteral("Erste.db")}}};
    for (const bool frames : {true, false}) {
        request.window.checks[QStringLiteral("mFrames")] = frames;
        // Each mode gets a theme of its own and thus its own folder, so the second site cannot
        // pass on pages left by the first.
        request.theme = frames ? QStringLiteral("Berg") : QStringLiteral("BergOhne");
        const QStringList runTables = {QStringLiteral("_*"), QStringLiteral("OrtNamen*")};
        // The folder is listed before the run and compared afterwards, so a table that was already
        // there is not taken for a leftover.
        const QStringList before = QDir(dir).entryList(runTables, QDir::Files);
        const SiteRunResult r = runSite();
        ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
        const QString html = mainPath + request.theme + QStringLiteral("/html/");
        // Only the first class index changes its name with the mode; the other pages in the list
        // below are expected under the same name either way.
        const QString sep = frames ? QStringLiteral("frames") : QStringLiteral("unten");
        for (const QString& page :
             {QStringLiteral("merkmaleindex.htm"), QStringLiteral("orteindex.htm"), QStringLiteral("verbundenepersonenindex.htm"),
              QStringLiteral("kninx00") + sep + QStringLiteral(".htm"), QStringLiteral("kninx01unten.htm"),
              QStringLiteral("k000000.htm"), QStringLiteral("gninx00unten.htm"), QStringLiteral("gninx01unten.htm"),
              QStringLiteral("j000000.htm"), QStringLiteral("namorteindex.htm"), QStringLiteral("noindexunten.htm"),
              QStringLiteral("onindexunten.htm"), QStringLiteral("n000000.htm"), QStringLiteral("o000000.htm")})
            EXPECT_TRUE(QFile::exists(html + page)) << qPrintable(page);
        // The bar of the frame set, or the start page without frames, leads to the groups and
        // the names and places, and every page it links is there.
        const QString siteFolder = mainPath + request.theme + u'/';
        // With frames the menu lies in the html folder and links its neighbours directly. Without
        // them the start page lies one level higher, so its links begin with "html/".
        const QString menu = sitetest::ReadSitePage(frames ? html + QStringLiteral("jumps.htm") : siteFolder + QStringLiteral("welcome.htm"));
        const QStringList menuPages =
            frames ? QStringList{QStringLiteral("gninx00frames.htm"), QStringLiteral("gninx01frames.htm"),
                                 QStringLiteral("namorteindex.htm"), QStringLiteral("orteindex.htm")}
                   : QStringList{QStringLiteral("html/gninx00unten.htm"), QStringLiteral("html/gninx01unten.htm"),
                                 QStringLiteral("html/noindexunten.htm"), QStringLiteral("html/onindexunten.htm"),
                                 QStringLiteral("html/onlegend.htm"), QStringLiteral("html/orteindex.htm")};
        for (const QString& page : menuPages)
            EXPECT_TRUE(menu.contains(QStringLiteral("href=\"") + page + u'"')) << qPrintable(page) << qPrintable(menu);
        // Captures the file part of a link and stops at "#", so "a.htm#r1" gives "a.htm". Links
        // holding a colon, such as full web addresses, and links within the same page do not
        // match, since there is no local file to check.
        const QRegularExpression menuLink(QStringLiteral("href=\"([^\":#]+)[\"#]"));
        int menuLinks = 0;
        for (auto it = menuLink.globalMatch(menu); it.hasNext(); ++menuLinks) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFile::exists((frames ? html : siteFolder) + target)) << qPrintable(target);
        }
        // Guards the loop above, which would pass without checking anything if the pattern matched
        // no link.
        EXPECT_GE(menuLinks, menuPages.size());
        const QString merkmale = sitetest::ReadSitePage(html + QStringLiteral("merkmaleindex.htm"));
        // The umlaut may be written as a numeric or as a named entity; both show the same letter,
        // so either is accepted.
        EXPECT_TRUE(merkmale.contains(QStringLiteral(">Ge&#228;nderte&nbsp;Namen</a>")) ||
                    merkmale.contains(QStringLiteral(">Ge&auml;nderte&nbsp;Namen</a>")))
            << qPrintable(merkmale);
        // The group titles reach the pages escaped; no file is made outside the site and the
        // database folder keeps no table of the run.
        const QString groupList = sitetest::ReadSitePage(html + QStringLiteral("gninx00unten.htm"));
        EXPECT_TRUE(groupList.contains(QStringLiteral("Zweite &amp; Dritte"))) << qPrintable(groupList);
        const QString groupPage = sitetest::ReadSitePage(html + QStringLiteral("j000000.htm"));
        EXPECT_TRUE(groupPage.contains(QStringLiteral("..&amp;&nbsp;Freunde"))) << qPrintable(groupPage);
        // Taken as a path from the site folder, the first group's title would lead to exactly this
        // place.
        EXPECT_FALSE(QDir(home_->path() + QStringLiteral("Nachbarn")).exists());
        EXPECT_EQ(QDir(dir).entryList(runTables, QDir::Files), before);
        // The names/places pages hold Maria's surname and her places; the o page anchors are
        // the ones the place index links.
        const QString names = sitetest::ReadSitePage(html + QStringLiteral("n000000.htm"));
        EXPECT_TRUE(names.contains(QStringLiteral("M&#252;ller")) || names.contains(QStringLiteral("M&uuml;ller")))
            << qPrintable(names);
        const QString placeIndex = sitetest::ReadSitePage(html + QStringLiteral("onindexunten.htm"));
        const QString placesPage = sitetest::ReadSitePage(html + QStringLiteral("o000000.htm"));
        // Captures the page and the anchor separately, so that each link of the place index can be
        // followed to a page that really holds that anchor.
        const QRegularExpression link(QStringLiteral("href=\"(o\\d{6}\\.htm)#(r\\d+)\""));
        int links = 0;
        for (auto it = link.globalMatch(placeIndex); it.hasNext();) {
            const auto m = it.next();
            ++links;
            EXPECT_TRUE(sitetest::ReadSitePage(html + m.captured(1)).contains(QStringLiteral("<a name=\"") + m.captured(2) + u'"'))
                << qPrintable(m.captured(0));
        }
        EXPECT_GE(links, 2);
        // Every file of the site is read, not only the pages named above, so a trace of the hidden
        // woman in an unexpected place is found too.
        for (const QString& file : siteFiles(mainPath + request.theme)) {
            const QString text = sitetest::ReadSitePage(file);
            EXPECT_FALSE(text.contains(kClassHiddenName)) << qPrintable(file);
            EXPECT_FALSE(text.contains(QStringLiteral("Geheimnis"))) << qPrintable(file);
            EXPECT_FALSE(text.contains(QStringLiteral("Verborgenheim"))) << qPrintable(file);
            // The closing quote keeps the search to person 9 and would let longer numbers such as
            // 90 pass.
            EXPECT_FALSE(text.contains(QStringLiteral("#P9\""))) << qPrintable(file);
        }
        testsupport::KeepSiteCopy("VORLIND_KEEP_CLASS_SITE", mainPath + request.theme, request.theme);
    }
}

TEST_F(ClassPagesTest, NamesPlacesPagesBreakOnlyAtANewNameAndEscapeEveryPlace) {
    // The final digit decides for the whole text: "Berg 2" gets a fixed space, "von Berg" keeps
    // its plain one. In "A & B 1" all three spaces are fixed and the ampersand is escaped without
    // being escaped a second time.
    EXPECT_EQ(NbspIfEndsWithDigit(QStringLiteral("Berg 2")), QStringLiteral("Berg&nbsp;2"));
    EXPECT_EQ(NbspIfEndsWithDigit(QStringLiteral("von Berg")), QStringLiteral("von Berg"));
    EXPECT_EQ(NbspIfEndsWithDigit(QStringLiteral("A & B 1")), QStringLiteral("A&nbsp;&amp;&nbsp;B&nbsp;1"));
    EXPECT_EQ(NbspIfEndsWithDigit(QString()), QString());
    // The researcher export's table: 40 rows of one name, then 5 of another.
    {
        // The block ends the table object's life before the lists below work on the same table.
        auto table = exchange::CreateOrtNamenTable(*database);
        for (int i = 0; i < 45; ++i) {
            table->append();
            table->setValue(f::Name, i < 40 ? QStringLiteral("Abel") : QStringLiteral("Zorn"));
            // The first place holds an apostrophe, quotation marks and a tag. The others have
            // two-digit numbers, "Ort01" to "Ort44", so their order as text is also their order as
            // numbers, and all 45 places differ.
            table->setValue(f::Ort, i == 0 ? QStringLiteral("O'Brien's \"Hof\" <b>") : QStringLiteral("Ort%1").arg(i, 2, 10, QChar(u'0')));
            table->setValue(f::Von, 1800);
            table->setValue(f::Bis, 1850);
            table->post();
        }
    }
    options.set(QStringLiteral("mONList"), true);
    request.window.checks[QStringLiteral("mFrames")] = false;
    const SiteOptionSource source(request.window, options);
    FrameSettings plain;
    // The window switch and the frame settings are separate inputs here, so both have to say that
    // there are no frames.
    plain.frames = false;
    PageFrame frame(MakeSiteFolders(mainPath, QStringLiteral("N")), plain);
    QDir().mkpath(frame.folders().images);
    {
        NamesPlacesLists lists(*database, source, frame, {}, 3);
        // The lists below are written from what this call prepares, so the test stops here if it
        // fails.
        ASSERT_TRUE(lists.WriteNamesPlacesTable(QStringLiteral("Namen/Orte"), QString()));
        lists.WriteNamesPlacesList(QStringLiteral("Namen-Orte-Liste"), false, lists.NamesPlacesColumns());
        lists.WritePlacesIndex(QStringLiteral("Orte/Namen"), QStringLiteral("Ortsnamen"), false, QStringLiteral("o"),
                               QStringLiteral("onindex.htm"));
        lists.WritePlacesNamesList(QStringLiteral("Orte-Namen-Liste"), false, lists.PlacesNamesColumns());
    }
    const QString html = frame.folders().html;
    const QString first = sitetest::ReadSitePage(html + QStringLiteral("n000000.htm"));
    const QString second = sitetest::ReadSitePage(html + QStringLiteral("n000001.htm"));
    // All 40 rows of Abel stay on one page and Zorn starts the next, because a page may end only
    // where the name changes.
    EXPECT_EQ(first.count(QStringLiteral("<tr valign=\"top\">")), 40);
    EXPECT_EQ(second.count(QStringLiteral("<tr valign=\"top\">")), 5);
    // Anchors count rows from 1 and run on across pages: Zorn begins at row 41, hence r41 on the
    // second page, and the way back leads to r1.
    EXPECT_TRUE(first.contains(QStringLiteral("href=\"n000001.htm#r41\"")));
    EXPECT_TRUE(second.contains(QStringLiteral("href=\"n000000.htm#r1\"")));
    EXPECT_TRUE(second.contains(QStringLiteral("<a name=\"r41\"></a><b>Zorn</b>")));
    const QString names = sitetest::ReadSitePage(html + QStringLiteral("noindexunten.htm"));
    EXPECT_TRUE(names.contains(QStringLiteral("href=\"n000001.htm#r41\">Zorn</a>"))) << qPrintable(names);
    EXPECT_TRUE(names.contains(QStringLiteral("2 Familiennamen")));
    EXPECT_FALSE(QFile::exists(html + QStringLiteral("noindexframes.htm")));
    // 45 places of 45 rows: two o pages, the first place escaped wherever it stands.
    EXPECT_TRUE(QFile::exists(html + QStringLiteral("o000001.htm")));
    for (const QString& page : {QStringLiteral("o000000.htm"), QStringLiteral("onindexunten.htm"), QStringLiteral("n000000.htm")}) {
        const QString text = sitetest::ReadSitePage(html + page);
        EXPECT_TRUE(text.contains(QStringLiteral("O&#39;Brien&#39;s &quot;Hof&quot; &lt;b&gt;"))) << qPrintable(page);
        // The pages use bold tags of their own around names, so a bare tag proves nothing. Only
        // the tag next to a quotation mark, as it stands in the raw place name, would show
        // unescaped text.
        EXPECT_FALSE(text.contains(QStringLiteral("<b>\"")) || text.contains(QStringLiteral("\" <b>"))) << qPrintable(page);
    }
    EXPECT_TRUE(sitetest::ReadSitePage(html + QStringLiteral("namorteindex.htm")).contains(QStringLiteral("<em>2 Verweise</em>")));
    // The export's table is a working table as well and must be gone from the database folder once
    // the lists are finished.
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + t::OrtNamen));
}

}  // namespace
