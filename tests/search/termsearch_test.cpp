// The term search over a small family: each kind of term finds exactly the persons a plain
// reading of the stored names gives, in the scan order; case is folded for every letter
// (umlauts too) unless it counts; a union hit adds both partners; preferred forms come
// from the lookup table; hidden persons never enter the result; typed text is data only.
#include "search/termsearch.h"

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/collation.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace search;
namespace f = familydb::fields;
namespace t = familydb::tables;

// One person of the test family. SetUp writes hidden as Punt "ja", and expected() leaves such
// persons out; fname is a QString so that the cases can test it directly.
struct Person {
    int pn;
    const char* sex;
    QString fname;
    const char* vname;
    bool hidden = false;
};

// The family: two spellings of Ölberg, an apostrophe, ß, a hidden Meier, the Mayr whom the
// lookup table files under Meier.
const QList<Person> kPersons{
    {1, "m", QStringLiteral("Meier"), "Hans"},
    {2, "w", QStringLiteral("Meyer"), "Anna"},
    {3, "m", QStringLiteral("Müller"), "Karl"},
    {4, "w", QStringLiteral("Ölberg"), "Eva"},
    {5, "m", QStringLiteral("ölberg"), "Fritz"},
    {6, "m", QStringLiteral("O'Brien"), "Sean"},
    {7, "m", QStringLiteral("Meiering"), "Paul"},
    {8, "w", QStringLiteral("Bauer"), "Grete"},
    {9, "w", QStringLiteral("Weiß"), "Rosa"},
    {10, "m", QStringLiteral("Meier"), "Versteckt", true},
    {11, "m", QStringLiteral("Mayr"), "Josef"},
    {12, "w", QStringLiteral("D'Angelo"), "Maria"},
    {13, "w", QString(), "Ohnename"},
};

// Each test gets the family, three unions and a name lookup table on disk, then a context for the
// search. The result goes to a table file that the tests read back, so they check what was really
// written.
class TermSearchTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        const QString dir = state().DatabaseDir;
        QList<QVariantMap> rows;
        for (const Person& p : kPersons)
            rows << QVariantMap{{f::PN, p.pn},           {f::Vater, 0},
                                {f::Mutter, 0},          {f::Geschl, QString::fromLatin1(p.sex)},
                                {f::FName, p.fname},     {f::VName, QString::fromUtf8(p.vname)},
                                {f::GebDat, "1850.01.01"}, {f::Punt, p.hidden ? "ja" : ""}};
        testsupport::appendRows(dir, t::Ahnen, rows);
        // Only unions 1 and 2 have "Mühle" in their text, and union 2 joins person 3 to the hidden
        // person 10. Union 3 is there to be missed.
        testsupport::appendRows(dir, t::Ehen,
                                {{{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::Text, "Hochzeit in der Mühle"}},
                                 {{f::EN, 2}, {f::PNM, 3}, {f::ENrM, 1}, {f::PNF, 10}, {f::ENrF, 1}, {f::Text, "an der Mühle"}},
                                 {{f::EN, 3}, {f::PNM, 6}, {f::ENrM, 1}, {f::PNF, 9}, {f::ENrF, 1}, {f::Text, "Kirche"}}});
        // The family-name lookup table: Mayr and Meier are filed under Meier.
        db::Table names;
        // The lookup table lives in its own folder, not in the database folder, and is created
        // here from the schema's definition before the database is opened.
        names.setDatabaseName(state().LookupDir);
        names.setTableName(t::FNamen);
        names.setDefinitionForCreate(familydb::fNamenDef());
        names.createTable();
        names.open();
        // Meyer is filed under itself, so a search for the preferred form Meier must pass over
        // person 2. Meiering gets no entry at all.
        for (const auto& [key, preferred] : {std::pair{"Mayr", "Meier"}, std::pair{"Meier", "Meier"},
                                             std::pair{"Meyer", "Meyer"}}) {
            names.append();
            names.setValue(f::Vorlage, QString::fromUtf8(key));
            names.setValue(f::Vorzug, QString::fromUtf8(preferred));
            names.post();
        }
        names.close();
        options.set(familydb::options::oLeb, true);
        options.set(familydb::options::mPunt, true);
        options.set(familydb::options::Edit1, QStringLiteral("2100"));
        ASSERT_TRUE(openDatabase());
        // The context is made from the open database and *work, so both must exist first; TearDown
        // lets go in the reverse order.
        work = std::make_unique<reports::ListWorkTables>(*database);
        context = std::make_unique<SearchContext>(SearchContext{*database, options, user, *work});
        // Only the path is set here. The file comes into being with the first run that writes a
        // result, which lets a test check that a refused run left none.
        target = QDir(dir).filePath(QStringLiteral("Ergebnis.db"));
    }
    void TearDown() override {
        context.reset();
        work.reset();
        HeadlessDbTest::TearDown();
    }

    // The rows of the result table: PN -> Kek.
    QMap<int, double> result(const QString& path) const {
        // The map is sorted by PN, not by the order of the rows; the scan order is checked through
        // the Kek values instead.
        QMap<int, double> rows;
        db::Table r;
        // The table name is a full path, so no database folder is set.
        r.setTableName(path);
        r.open();
        for (r.first(); !r.eof(); r.next())
            rows.insert(r.value(f::PN).toInt(), r.value(f::Kek).toDouble());
        return rows;
    }

    // Runs the query into target and reads the table back. A run that did not take place also
    // gives an empty map, so tests that care about the difference call RunTermSearchInto() and
    // look at ran. With newTable false the hits are added to the table already there.
    QMap<int, double> search(const TermQuery& q, bool newTable = true) {
        const SearchRunResult r = RunTermSearchInto(*context, q, target, newTable);
        if (!r.ran)
            return {};
        return result(target);
    }

    // Sets only what a surname search needs; table and byPreferredForm keep their defaults, and
    // tests that need others set them afterwards.
    static TermQuery byName(const QString& text, bool caseCounts) {
        TermQuery q;
        q.field = f::FName;
        q.text = text;
        q.caseCounts = caseCounts;
        return q;
    }

    std::unique_ptr<reports::ListWorkTables> work;
    std::unique_ptr<SearchContext> context;
    QString target;
};

// What a plain reading of the names gives: the visible persons whose name fits.
QSet<int> expected(const std::function<bool(const QString&)>& fits) {
    // Works out the answer from kPersons alone, without any code of the search. Hidden persons and
    // the empty surname of person 13 are dropped before the predicate is asked.
    QSet<int> pns;
    for (const Person& p : kPersons)
        if (!p.hidden && !p.fname.isEmpty() && fits(p.fname))
            pns.insert(p.pn);
    return pns;
}

// Drops the scan positions, so that only the set of persons is compared.
QSet<int> keysOf(const QMap<int, double>& rows) {
    const QList<int> keys = rows.keys();
    return QSet<int>(keys.begin(), keys.end());
}

TEST_F(TermSearchTest, EachTermFindsExactlyThePersonsWhoseNameFitsInScanOrder) {
    // Far longer than any name here, to show that such a term simply finds nothing, with or
    // without a "%".
    const QString longTerm = QString(300, u'M');
    struct Case {
        QString text;
        bool caseCounts;
        std::function<bool(const QString&)> fits;
    };
    // Several texts come in both case modes: "ölberg" finds only person 5 when case counts, but 4
    // and 5 when folded. In the list "Mei%, %er , Bauer" the hits are joined and the blanks around
    // commas ignored: 1 and 7 by the first term, 1, 2, 3 and 8 by the second; Bauer fits two terms
    // and still gives one row.
    const QList<Case> cases{
        {QStringLiteral("Mei%"), true, [](const QString& n) { return n.startsWith(QLatin1String("Mei")); }},
        {QStringLiteral("mei%"), false, [](const QString& n) { return n.toLower().startsWith(QLatin1String("mei")); }},
        {QStringLiteral("%er"), true, [](const QString& n) { return n.endsWith(QLatin1String("er")); }},
        {QStringLiteral("%ei%"), true, [](const QString& n) { return n.contains(QLatin1String("ei")); }},
        {QStringLiteral("Meier"), true, [](const QString& n) { return n == QLatin1String("Meier"); }},
        {QStringLiteral("meier"), true, [](const QString&) { return false; }},
        {QStringLiteral("O'Brien"), true, [](const QString& n) { return n == QLatin1String("O'Brien"); }},
        {QStringLiteral("D'Angelo"), false, [](const QString& n) { return n == QLatin1String("D'Angelo"); }},
        {QStringLiteral("ölberg"), true, [](const QString& n) { return n == QStringLiteral("ölberg"); }},
        {QStringLiteral("Ölberg"), true, [](const QString& n) { return n == QStringLiteral("Ölberg"); }},
        {QStringLiteral("ölberg"), false, [](const QString& n) { return n.toLower() == QStringLiteral("ölberg"); }},
        {QStringLiteral("WEISS"), false, [](const QString&) { return false; }},  // ß is no "ss"
        {QStringLiteral("weiß"), false, [](const QString& n) { return n.toLower() == QStringLiteral("weiß"); }},
        {QStringLiteral("Mei%, %er , Bauer"), true,
         [](const QString& n) { return n.startsWith(QLatin1String("Mei")) || n.endsWith(QLatin1String("er")); }},
        {QStringLiteral("%"), true, [](const QString&) { return false; }},
        {QStringLiteral(",,"), true, [](const QString&) { return false; }},
        {longTerm, false, [](const QString&) { return false; }},
        {longTerm + u'%', false, [](const QString&) { return false; }},
    };
    // The scan position of every person: Ahnen.db is read in the order of its numbers.
    QMap<int, int> position;
    // The map sorts the numbers, so the loop below can count them up in scan order. Hidden persons
    // count as well: Mayr stays at position 11 although person 10 before him is never a hit.
    for (const Person& p : kPersons)
        position.insert(p.pn, 0);
    int n = 0;
    for (auto it = position.begin(); it != position.end(); ++it)
        it.value() = ++n;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString() + (c.caseCounts ? " (case counts)" : " (case folded)"));
        // Each case writes a new table, so hits of the case before cannot slip in.
        const QMap<int, double> rows = search(byName(c.text, c.caseCounts));
        EXPECT_EQ(keysOf(rows), expected(c.fits));
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            EXPECT_EQ(it.value(), position.value(it.key())) << "PN " << it.key();
    }
}

TEST_F(TermSearchTest, AnEmptyTermOrFieldIsRefusedBeforeAnyTableIsWritten) {
    // The first pair lacks the text, the second the field; either one is enough to refuse the run.
    for (const auto& [field, text] : {std::pair{f::FName, QString()}, std::pair{QString(), QStringLiteral("Meier")}}) {
        TermQuery q = byName(text, true);
        q.field = field;
        const SearchRunResult r = RunTermSearchInto(*context, q, target, true);
        EXPECT_FALSE(r.ran);
    }
    // Both refusals give the same message, one for each round.
    EXPECT_EQ(user.messages(), QStringList(2, QStringLiteral("Kein Suchfeld gewählt!")));
    // A new table was asked for, yet the check comes before the target is created.
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(TermSearchTest, AFieldThatIsNoSearchableTextFieldOfTheTableIsNeverRead) {
    // Only fields of the table's searchable list are read: a typed field name is no SQL.
    for (const QString& field : {QStringLiteral("FName; DROP TABLE data"), QStringLiteral("GebDat"),
                                 QStringLiteral("PN"), QStringLiteral("\"FName\"")}) {
        // On FName this term would hit Meier, Müller and others, so no rows for the two altered
        // spellings of FName means that the field was turned away, not that the term missed.
        TermQuery q = byName(QStringLiteral("%e%"), false);
        q.field = field;
        const SearchRunResult r = RunTermSearchInto(*context, q, target, true);
        // Unlike an empty field, an unknown one is not refused: the run takes place and writes a
        // result without rows.
        EXPECT_TRUE(r.ran) << field.toStdString();
        EXPECT_EQ(r.rows, 0) << field.toStdString();
    }
    // All 13 persons, the hidden one included, are still in the table after the field name with
    // DROP TABLE in it.
    EXPECT_EQ(database->ATab->recordCount(), kPersons.size());
    // The field is found whatever its case.
    TermQuery q = byName(QStringLiteral("Meier"), true);
    q.field = QStringLiteral("fname");
    EXPECT_EQ(keysOf(search(q)), QSet<int>{1});
}

TEST_F(TermSearchTest, AUnionHitAddsBothPartnersButNeverAHiddenOne) {
    TermQuery q;
    // The field must belong to the table searched; Text is a field of the unions.
    q.table = TermTable::Unions;
    q.field = f::Text;
    q.text = QStringLiteral("%mühle%");
    q.caseCounts = false;
    const QMap<int, double> rows = search(q);
    // Union 1: Meier and Meyer; union 2: Müller and the hidden Meier (left out).
    EXPECT_EQ(keysOf(rows), (QSet<int>{1, 2, 3}));
    // Here Kek is the position of the union, not of the person: both partners of union 1 get 1,
    // and Müller gets 2 from union 2.
    EXPECT_EQ(rows.value(1), 1);
    EXPECT_EQ(rows.value(2), 1);
    EXPECT_EQ(rows.value(3), 2);
}

TEST_F(TermSearchTest, PreferredFormsComeFromTheLookupTableWithCaseFoldedOrCounting) {
    TermQuery q = byName(QStringLiteral("Meier"), true);
    // The term is now compared with the preferred form of each stored name: Mayr leads to Meier
    // and is a hit, Meyer leads to Meyer and is not.
    q.byPreferredForm = true;
    // Mayr is filed under Meier; Meiering is not in the lookup table and is no hit.
    EXPECT_EQ(keysOf(search(q)), (QSet<int>{1, 11}));
    // Case counts against the preferred form too, so "meier" misses "Meier" until caseCounts is
    // switched off.
    q.text = QStringLiteral("meier");
    EXPECT_TRUE(search(q).isEmpty());
    q.caseCounts = false;
    EXPECT_EQ(keysOf(search(q)), (QSet<int>{1, 11}));
}

TEST_F(TermSearchTest, AppendingAddsOnlyNewPersonsWithTheirScanPositions) {
    EXPECT_EQ(keysOf(search(byName(QStringLiteral("Meier"), true))), QSet<int>{1});
    // The second run finds 1, 7 and 11. Person 1 is already in the table and keeps his row; the
    // other two are added.
    const QMap<int, double> rows = search(byName(QStringLiteral("Mei%, Mayr"), true), false);
    EXPECT_EQ(keysOf(rows), (QSet<int>{1, 7, 11}));
    EXPECT_EQ(rows.value(1), 1);
    // The position is the place in Ahnen.db, not the row in the result: Meiering gets 7 although
    // he is only the second hit.
    EXPECT_EQ(rows.value(7), 7);
    EXPECT_EQ(rows.value(11), 11);
}

TEST_F(TermSearchTest, TheButtonAsksAboutHiddenPersonsAndForTheTargetNamedAfterTheTerms) {
    // The answers are lined up before the click, in the order of the questions: first the one
    // about hidden persons, then the file name.
    user.answerYes().answerFile(target);
    const SearchRunResult r = BegriffeSuchBtnClick(*context, byName(QStringLiteral("Mül%"), true), true);
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(keysOf(result(target)), QSet<int>{3});
    ASSERT_EQ(user.callsOf(testsupport::CallKind::SaveFile).size(), 1);
    const ui::FileChoice choice = user.callsOf(testsupport::CallKind::SaveFile).first().fileChoice;
    EXPECT_EQ(choice.title, QStringLiteral("Ziel-Tabelle definieren"));
    // In the proposed file name ü is written as ue, so "Mül%" leads to "Muel.db".
    EXPECT_EQ(choice.proposedName, QStringLiteral("Muel.db"));  // the terms as typed, "%" dropped
    EXPECT_EQ(state().DestFileN, target);
    // The person shown before is shown again.
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), state().CurrentPN);
}

TEST(TermSplitting, TermsModesAndBlanks) {
    // The place of the "%" sets the mode: at the end Begins, in front Ends, on both sides
    // Contains, none Equal. Blanks around a term go before this is decided, so "Mei% " still
    // counts as Begins.
    const QList<TSuch> terms = SplitSearchTerms(QStringLiteral("Mei% , %er,%ei%, Meier,,%"));
    // Empty pieces are kept as terms without text: the gap between two commas as Equal, a lone "%"
    // as Contains. The search itself must pass over them, as its cases ",," and "%" expect no
    // hits.
    const QList<TSuch> want{{QStringLiteral("Mei"), TermMode::Begins},    {QStringLiteral("er"), TermMode::Ends},
                            {QStringLiteral("ei"), TermMode::Contains},   {QStringLiteral("Meier"), TermMode::Equal},
                            {QString(), TermMode::Equal},                  {QString(), TermMode::Contains}};
    EXPECT_EQ(terms, want);
    // A "%" inside a term is an ordinary character.
    EXPECT_EQ(SplitSearchTerms(QStringLiteral("10%ig")), (QList<TSuch>{{QStringLiteral("10%ig"), TermMode::Equal}}));
    EXPECT_TRUE(TermMatches({QStringLiteral("10%ig"), TermMode::Equal}, QStringLiteral("10%ig")));
    // If the inner "%" stood for other characters, "10xig" would fit as well.
    EXPECT_FALSE(TermMatches({QStringLiteral("10%ig"), TermMode::Equal}, QStringLiteral("10xig")));
}

}  // namespace

namespace {

// The search folds case exactly as the case-insensitive indexes compare: two texts are
// equal folded when, and only when, the sort index holds them equal.
TEST(CaseFolding, FoldedEqualityIsTheEqualityOfTheCaseInsensitiveOrder) {
    // The groups differ by one doubtful point each: umlaut or plain vowel, ß, ẞ or ss, apostrophe
    // or none, accent or none.
    const QStringList texts{QStringLiteral("Ölberg"), QStringLiteral("ölberg"), QStringLiteral("OLBERG"),
                            QStringLiteral("Weiß"),   QStringLiteral("WEISS"),  QStringLiteral("weiss"),
                            QStringLiteral("WEIẞ"),   QStringLiteral("Ærø"),    QStringLiteral("æRØ"),
                            QStringLiteral("D'Angelo"), QStringLiteral("d'angelo"), QStringLiteral("Dangelo"),
                            QStringLiteral("Élise"),  QStringLiteral("élise"),  QStringLiteral("Elise")};
    // Every text is paired with every other and with itself, in both orders. The test does not say
    // which pairs are equal, only that folding and index agree on it; a change to one of the two
    // functions therefore needs the same change in the other.
    for (const QString& a : texts)
        for (const QString& b : texts)
            EXPECT_EQ(db::foldGermanCase(a) == db::foldGermanCase(b), db::compareGermanCaseInsensitive(a, b) == 0)
                << a.toStdString() << " / " << b.toStdString();
}

}  // namespace
