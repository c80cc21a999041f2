// The descendant walk and the indented descendant list: descendant codes (child numbers
// beyond 9, marriage letters of B3, the points before generations 4, 7, 10), cousins who
// marry ("Ehengleichheit"), the 18-level limit, a parentage cycle, children without sort
// dates and names that need escaping.

#include "listfixture.h"

#include "lists/descendantwalk.h"
#include "lists/indentedlist.h"
#include "support/libreoffice.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/entries/entrypartsoptions.h"
#include "reports/entries/marriageoptions.h"
#include "reports/sources/sourceoptions.h"

#include <QRegularExpression>

using namespace liststest;

namespace {

// The numbered walk's driver loop: every person popped, as "PN:code".
QStringList walkCodes(lists::DescendantWalk& w, int proband, int generations, int code = 0) {
    // The set-up calls come before the first push, which puts the start person on level 1 with
    // code "1". Tests call this repeatedly on one walk, so nothing of an earlier run may remain
    // after them.
    w.Start();
    w.ClearGenerationCounters();
    w.DescendantCode = QStringLiteral("1");
    w.PushDescendant(1, proband);
    QStringList codes;
    lists::DescendantWalk::Line l;
    while (w.Pop(l)) {
        // A refused person is neither listed nor expanded. Without the skip, a cycle or a second
        // path to the same person would be followed again.
        if (!w.EnterPerson(l.level, l.number)) continue;
        codes << QString::number(l.number) + u':' + l.code;
        // The limit is tested on the parent's level, so persons down to level generations + 1 can
        // appear: with 5, a parent on level 5 still pushes children on level 6.
        if (l.level <= generations) w.PushChildren(l.number, l.level + 1, QString(), code);
    }
    return codes;
}

}  // namespace

// A child's code is the parent's code, a point where a new group of three begins, the marriage
// letter if there is one, and the child's sign. The function works on these values alone and needs
// no database.
TEST(DescendantCode, ChildNumbersPointsAndMarriageLetters) {
    struct Case {
        const char* parent;
        int generation, letter, child;
        const char* code;
    };
    // Children 10 to 35 take the letters a to z, so 12 is "c" and 35 is "z"; from 36 the number
    // stands in brackets, as no single sign is left. Marriage letters go on like spreadsheet
    // columns, 2 being B and 27 AA, and letter 0 adds nothing.
    const Case cases[] = {
        {"1", 2, 0, 3, "13"},        {"13", 3, 0, 5, "135"},     {"135", 4, 0, 12, "135.c"},
        {"1", 2, 0, 9, "19"},        {"1", 2, 0, 10, "1a"},      {"1", 2, 0, 11, "1b"},
        {"1", 2, 0, 35, "1z"},       {"1", 2, 0, 36, "1(36)"},   {"1", 2, 2, 3, "1B3"},
        {"1", 2, 27, 1, "1AA1"},     {"121", 4, 0, 7, "121.7"},  {"121.715", 7, 0, 5, "121.715.5"},
        {"121.715.514", 10, 0, 5, "121.715.514.5"},              {"12", 3, 0, 1, "121"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lists::ChildDescendantCode(QString::fromUtf8(c.parent), c.generation, c.letter, c.child),
                  QString::fromUtf8(c.code))
            << c.parent << " " << c.generation << " " << c.child;
}

// The stack keeps its entries as text lines, "P" for a person and "E" for a marriage, with the
// level and the number in front. The code comes last in a person line, so it can be of any length.
TEST(DescendantStack, LinesKeepLongCodesAndRefuseBrokenNumbers) {
    const QString longCode = QString(300, u'1');
    lists::DescendantWalk::Line l = lists::DescendantWalk::ParsePersonLine(QStringLiteral("P   4    12345 ") + longCode);
    EXPECT_EQ(l.level, 4);
    EXPECT_EQ(l.number, 12345);
    EXPECT_EQ(l.code, longCode);  // not cut at 75 characters
    l = lists::DescendantWalk::ParseMarriageLine(QStringLiteral("E   2       17   2   m"));
    EXPECT_TRUE(l.marriage);
    EXPECT_EQ(l.number, 17);
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(l.sex, QStringLiteral("m"));
    // A level that is not a number must throw. Read as 0, it would put the person on a wrong
    // generation without any notice.
    EXPECT_ANY_THROW(lists::DescendantWalk::ParsePersonLine(QStringLiteral("P   x    12345 1")));
}

TEST_F(ListTest, ElevenChildrenAndDeepGenerationsGetTheirCodes) {
    QList<Person> persons{{1, 0, 0, "m", "Berg", "Karl", "1800.01.01"}, {2, 0, 0, "f", "Roth", "Eva", "1802.01.01"}};
    // The rows below get raw pointers into these byte arrays. The list is therefore filled
    // completely before the first pointer is taken, and being static it outlives the rows; clear()
    // keeps a repeated run from adding to the old entries.
    static QList<QByteArray> born;
    born.clear();
    for (int i = 0; i < 11; ++i) born << QStringLiteral("1830.%1.01").arg(i + 1, 2, 10, QLatin1Char('0')).toUtf8();
    // The children are PN 10 to 20, born in months 01 to 11. The padded month keeps the order of
    // the dates the same whether compared as text or as dates.
    for (int i = 0; i < 11; ++i) persons.append({10 + i, 1, 2, "m", "Berg", "Kind", born[i].constData()});
    // A line of single children below the 11th child down to generation 11.
    for (int g = 3; g <= 11; ++g) persons.append({100 + g, g == 3 ? 20 : 100 + g - 1, 0, "m", "Berg", "Enkel", ""});
    writeFamily(persons, {{1, 1, 1, 2, 1, "X", "1829"}});
    open();
    lists::DescendantWalk w(*database, report->options());
    const QStringList codes = walkCodes(w, 1, 53);
    QStringList children;
    for (int i = 0; i < 11; ++i) children << QString::number(10 + i) + u':' + u'1' + QString("123456789ab").at(i);
    ASSERT_GE(codes.size(), 12);
    // Children in birth order, each with its digit or letter.
    QStringList firstLevel;
    // Numbers below 100 are the founder and his children, so this leaves out the line of single
    // descendants, and the comparison covers one generation in walk order.
    for (const QString& c : codes)
        if (c.section(u':', 0, 0).toInt() < 100 && c != QStringLiteral("1:1")) firstLevel << c;
    EXPECT_EQ(firstLevel, children);
    EXPECT_TRUE(codes.contains(QStringLiteral("103:1b1")));
    EXPECT_TRUE(codes.contains(QStringLiteral("104:1b1.1")));
    // Seven generations give seven signs, grouped from the left as 1b1, 111 and 1. The point
    // belongs to the first sign of generations 4, 7 and 10, not to the end of 3, 6 and 9: PN 103
    // has none.
    EXPECT_TRUE(codes.contains(QStringLiteral("107:1b1.111.1")));
    EXPECT_TRUE(codes.contains(QStringLiteral("110:1b1.111.111.1")));
    // The founder, eleven children and nine persons in generations 3 to 11 make 21, so nobody is
    // missing or listed twice.
    EXPECT_EQ(codes.size(), 1 + 11 + 9);
}

// The letter tells the marriage, but the child number runs on through the father's marriages:
// Conrad, the first child with Ida, is "1B3" and not "1B1".
TEST_F(ListTest, NumberingB3LettersTheMarriages) {
    writeFamily({{1, 0, 0, "m", "Berg", "Karl", "1800.01.01"},
                 {2, 0, 0, "f", "Roth", "Eva", "1802.01.01"},
                 {3, 0, 0, "f", "Haas", "Ida", "1805.01.01"},
                 {11, 1, 2, "m", "Berg", "Adam", "1825.01.01"},
                 {12, 1, 2, "f", "Berg", "Berta", "1827.01.01"},
                 {13, 1, 3, "m", "Berg", "Conrad", "1835.01.01"}},
                {{1, 1, 1, 2, 1, "X", "1824"}, {2, 1, 2, 3, 1, "X", "1834"}});
    open();
    options.set(reports::options::NFnumBox, lists::NumberingB3);
    lists::DescendantWalk w(*database, report->options());
    EXPECT_EQ(walkCodes(w, 1, 5),
              (QStringList{QStringLiteral("1:1"), QStringLiteral("11:1A1"), QStringLiteral("12:1A2"),
                           QStringLiteral("13:1B3")}));
    // The formatter works on the context's current person, so that is set first. The walk's code
    // keeps the capital letter, and the printed form has a small one.
    ctx->SetPerson(1);
    EXPECT_EQ(reports::phrases::FormatDescendantNumber(*ctx, 2, 1, QStringLiteral("1A1")), QStringLiteral("1a1"));
    // B1 numbers the same children without letters.
    options.set(reports::options::NFnumBox, 3);
    // The same walk object follows the changed option, so the numbering is read during the run and
    // not fixed at construction. mid(1) drops the founder, whose code is the same in both
    // numberings.
    EXPECT_EQ(walkCodes(w, 1, 5).mid(1), (QStringList{QStringLiteral("11:11"), QStringLiteral("12:12"),
                                                      QStringLiteral("13:13")}));
}

// With a record table attached, the walk also writes its numbers there, and this test checks those
// rows and not the returned codes.
TEST_F(ListTest, SchematicNumbersReserveABlockPerFamily) {
    cousinFamily();
    auto work = makeTable(QStringLiteral("_NumTest.db"), [] {
        db::TableDef d;
        d.add(f::PN, db::FieldType::Integer, 0, true)
            .add(f::Sort, db::FieldType::Alpha, 240)
            .add(f::Gen, db::FieldType::Integer)
            .add(f::Lfd, db::FieldType::Integer);
        // The unique index on PN allows one row per person, which is what the map below relies on.
        d.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
        return d;
    }(), {});
    lists::DescendantWalk w(*database, report->options());
    // The walk gets a bare pointer and does not own the table. The table is declared before the
    // walk and so is destroyed after it.
    w.recordTable = work.get();
    // Otto's children: Fritz (first marriage), Max, Maria, in birth order 2.1 to 2.3.
    walkCodes(w, 2, 3, lists::SchematicLayout * 10);
    QMap<int, int> lfd;
    for (work->first(); !work->eof(); work->next())
        lfd.insert(familydb::rows::number(work.get(), f::PN), familydb::rows::number(work.get(), f::Lfd));
    // A person without a row would give 0 from value(), so these checks also fail when a record
    // was never written.
    EXPECT_EQ(lfd.value(12), 1);
    EXPECT_EQ(lfd.value(1), 2);
    EXPECT_EQ(lfd.value(14), 3);
}

// The cut-off year itself still counts as inside: the marriage of 1889 falls away with 1885 and
// stays with 1889. The options change after the walk is built and must still take effect.
TEST_F(ListTest, CutOffYearDropsLateMarriagesAndTheirChildren) {
    cousinFamily();
    lists::DescendantWalk w(*database, report->options());
    options.set(settings::options::mEStichj, true);
    options.set(QStringLiteral("EStichjT"), 1885);
    // Otto's selected marriage is of 1889: no children are pushed.
    EXPECT_FALSE(w.MarriageBeforeCutoff(2));
    // Fritz, Otto's child from the first marriage, is missing here too: once the selected marriage
    // is too late, no child is followed.
    EXPECT_EQ(walkCodes(w, 2, 5), QStringList{QStringLiteral("2:1")});
    options.set(QStringLiteral("EStichjT"), 1889);
    EXPECT_TRUE(w.MarriageBeforeCutoff(2));
}

// ------------------------------------------------------------------ indented list

class IndentedListTest : public ListTest {
protected:
    // The file name is queued before the item runs, since the item asks for it on the way. The
    // text is decoded from Windows-1252, and an empty or absent file clears it, so a failed run
    // cannot be judged by the output of an earlier one.
    lists::ItemResult runIndented(int pn, const QString& file, int kind = 0) {
        user.answerFile(outDir + file);
        const lists::ItemResult r = lists::RunIndentedDescendantListItem(run(), pn, kind);
        rtf = reportstest::readBytes(outDir + file).isEmpty() ? QString()
                                                               : DecodeCp1252(reportstest::readBytes(outDir + file));
        return r;
    }
};

// Paul and Emma's grandchildren Carl and Dora are cousins and marry each other; their
// children Kurt and Klara descend from Paul twice.
const QList<Person> kCousinsMarry = {
    {1, 0, 0, "m", "Kern", "Paul", "1800.01.01"},  {2, 0, 0, "f", "Roth", "Emma", "1802.01.01"},
    {3, 1, 2, "m", "Kern", "Anton", "1825.01.01"}, {4, 1, 2, "f", "Kern", "Berta", "1827.01.01"},
    {5, 3, 6, "m", "Kern", "Carl", "1850.01.01"},  {6, 0, 0, "f", "Haas", "Ida", "1826.01.01"},
    {7, 8, 4, "f", "Wörle", "Dora", "1852.01.01"}, {8, 0, 0, "m", "Wörle", "Ulf", "1824.01.01"},
    {9, 5, 7, "m", "Kern", "Kurt", "1875.01.01"},  {10, 5, 7, "f", "Kern", "Klara", ""},
};
// Carl comes from Anton's marriage and Dora from Berta's, so the couple of the last row is reached
// by two paths, through the husband and through the wife.
const QList<Union> kCousinsMarryUnions = {
    {1, 1, 1, 2, 1, "X", "1824"}, {2, 3, 1, 6, 1, "X", "1849"},
    {3, 8, 1, 4, 1, "X", "1848"}, {4, 5, 1, 7, 1, "X", "1874"},
};

TEST_F(IndentedListTest, CousinsMarriedToEachOtherGiveEhengleichheitOnce) {
    writeFamily(kCousinsMarry, kCousinsMarryUnions);
    open();
    // The family has four generations. A budget of ten makes sure that the second path ends
    // because of the repeated couple and not at the limit.
    options.set(lopt::GenCtr, 10);
    ASSERT_EQ(runIndented(1, QStringLiteral("Kern_NLe.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    const QString text = plain();
    // The first path, through Carl, prints the children. The second, through Dora, prints the note
    // in their place, which is why Kurt and Klara also appear once each.
    EXPECT_EQ(text.count(QStringLiteral("== Ehengleichheit ==")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Kurt")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Klara")), 1);
    // Pre-order: Anton's line with Carl and the children comes before Berta's.
    EXPECT_LT(text.indexOf(QStringLiteral("Kurt")), text.indexOf(QStringLiteral("Berta")));
    EXPECT_LT(text.indexOf(QStringLiteral("Berta")), text.indexOf(QStringLiteral("Ehengleichheit")));
    EXPECT_TRUE(text.contains(QStringLiteral("Die fetten Nummern bedeuten Generationen.")));
    // The list uses work tables in the database folder while it runs, and none may remain after a
    // finished report.
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
}

TEST_F(IndentedListTest, GenerationBudgetStopsAtEighteenLevels) {
    QList<Person> chain;
    static QList<QByteArray> given;
    given.clear();
    for (int i = 0; i < 25; ++i) given << QStringLiteral("G%1").arg(i).toUtf8();
    // Person i + 1 has person i as father; for the first one that is 0, no father. The result is a
    // line of 25 generations, longer than the list will print.
    for (int i = 0; i < 25; ++i)
        chain.append({i + 1, i, 0, "m", "Kette", given[i].constData(), ""});
    QList<Union> unions;
    // Each man gets a marriage with partner 0, an unknown wife, as the children here have no
    // mother.
    for (int i = 0; i < 25; ++i) unions.append({i + 1, i + 1, 1, 0, 0, "X", ""});
    writeFamily(chain, unions);
    open();
    struct Case {
        int budget, deepest;
    };
    // Levels count from 0, so a budget of 5 ends at level 4, and 53 is held at level 17, the
    // eighteenth. A budget of 1 leaves the start person alone.
    for (const Case c : {Case{53, 17}, Case{18, 17}, Case{5, 4}, Case{1, 0}}) {
        options.set(lopt::GenCtr, c.budget);
        lists::IndentedDescendantList list(run());
        openReport(QStringLiteral("Kette%1.rtf").arg(c.budget), lists::ReportKindIndentedList);
        list.WriteIndentedDescendantList(1, c.budget, 0);
        EXPECT_EQ(list.deepestLevel(), c.deepest) << c.budget;
        // One person stands on each level of the chain, so the entries are the deepest level plus
        // one; a higher count would mean that somebody was printed twice.
        EXPECT_EQ(list.entries(), c.deepest + 1) << c.budget;
    }
}

// The cycle is in both fathers' fields, so there is no person from whom the walk could start
// outside it. The budget of 53 is far above the few persons, so a cycle ended by the limit alone
// would show as repeated entries.
TEST_F(IndentedListTest, BadInputEndsCleanly) {
    // A parentage cycle: Jon is Tim's father and Tim Jon's; children without sort dates;
    // names with braces, a backslash and letters outside Latin-1.
    writeFamily({{1, 2, 4, "m", "Zyk{el", "Jon\\", ""},
                 {2, 1, 3, "m", "Zyk}el", "Tim", ""},
                 {3, 0, 0, "f", "Łęcka", "Σοφία", ""},
                 {4, 0, 0, "f", "Ruß", "Ann", ""},
                 {5, 1, 3, "f", "Zyk{el", "Ohne", ""},
                 {6, 1, 3, "f", "Zyk{el", "Datum", ""}},
                {{1, 1, 1, 3, 1, "X", ""}, {2, 2, 1, 4, 1, "X", ""}});
    open();
    options.set(lopt::GenCtr, 53);
    ASSERT_EQ(runIndented(1, QStringLiteral("Zyklus.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    const QString text = plain();
    EXPECT_EQ(text.count(QStringLiteral("ist sein eigener Nachfahr")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Ohne")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Datum")), 1);
    // The brace is part of the surname and a control character in RTF. Unescaped, it would open a
    // group and vanish from the plain text.
    EXPECT_TRUE(text.contains(QStringLiteral("Zyk{el"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Σοφία")));

    // The same cycle in the numbered walk ends too.
    lists::DescendantWalk w(*database, report->options());
    const QStringList codes = walkCodes(w, 1, 53);
    // Four persons descend from Jon, himself included. The cycle is reported once, and the bound
    // of ten rules out a walk that circles until generation 53.
    EXPECT_EQ(w.cycleLines().size(), 1);
    EXPECT_LT(codes.size(), 10);
}

// ------------------------------------------------------------------ read through LibreOffice

class IndentedListLibreOfficeTest : public IndentedListTest {
protected:
    // Without the two programs the tests are skipped on a developer's machine but fail in CI,
    // where a silent skip would hide that the check no longer runs. FAIL() returns at once, so the
    // skip is not reached there.
    void SetUp() override {
        IndentedListTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
            GTEST_SKIP() << "soffice or pdftotext missing";
        }
    }
};

TEST_F(IndentedListLibreOfficeTest, PersonAtTwoPlacesHasOneRegisterLineWithBothGenerations) {
    // Carl (generation 3) marries Eva (generation 4), the granddaughter of his aunt Berta:
    // Eva stands at her own entry and in Carl's marriage line. Names carry braces, a
    // backslash, a dagger and letters outside Latin-1.
    writeFamily({{1, 0, 0, "m", "Kern", "Paul", "1800.01.01"},
                 {2, 0, 0, "f", "Roth", "Emma", "1802.01.01"},
                 {3, 1, 2, "m", "Kern", "Anton", "1825.01.01"},
                 {4, 1, 2, "f", "Kern", "Berta", "1827.01.01"},
                 {5, 3, 6, "m", "Kern", "Carl", "1850.01.01"},
                 {6, 0, 0, "f", "Haas", "Ida", "1826.01.01"},
                 {7, 8, 4, "f", "Wörle{x}", "Dora\\y", "1848.01.01"},
                 {8, 0, 0, "m", "Wörle{x}", "Ulf", "1824.01.01"},
                 {9, 0, 7, "f", "Łęcka", "Eva†Σοφία", "1870.01.01"},
                 {11, 5, 9, "m", "Kern", "Kurt", "1895.01.01"}},
                {{1, 1, 1, 2, 1, "X", "1824"}, {2, 3, 1, 6, 1, "X", "1849"}, {3, 8, 1, 4, 1, "X", "1847"},
                 {4, 0, 0, 7, 1, "X", "1869"}, {5, 5, 1, 9, 1, "X", "1894"}});
    open();
    // With Paul as 1, Carl is generation 3, and Eva comes fourth through Berta and Dora. Another
    // offset would shift both numbers expected in the register.
    options.set(familydb::options::GenBiasBox, 1);  // "Bias für Gen.zählung" 1: Paul is generation 1
    options.set(lopt::mPersInx, true);
    ASSERT_EQ(runIndented(1, QStringLiteral("Kern_NLe.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Kern_NLe.rtf"),
                                                            QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = testsupport::pdfText(pdf);
    for (const char* s : {"Wörle{x}", "Dora\\y", "Łęcka", "Eva†Σοφία", "Die fetten Nummern bedeuten Generationen."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    const qsizetype persons = text.indexOf(QStringLiteral("Personen-Register"));
    ASSERT_GT(persons, 0) << text.toStdString();
    // Eva's name also stands in the list itself, so the single register line can be counted only
    // from the heading onwards.
    const QString register0 = text.mid(persons);
    EXPECT_EQ(register0.count(QString::fromUtf8("Eva†Σοφία")), 1) << register0.toStdString();
    // The PDF text may put any blanks between the name and the numbers, hence the loose spacing.
    // The closing word boundary keeps a number such as 41 from passing as 4.
    EXPECT_TRUE(register0.contains(QRegularExpression(QString::fromUtf8("Eva†Σοφία\\s+3,\\s*4\\b"))))
        << register0.toStdString();
    // RTF control words in the visible text would mean that they were escaped like data or that a
    // name broke the markup.
    for (const char* markup : {"\\par", "\\line", "widctlpar"}) EXPECT_FALSE(text.contains(QString::fromLatin1(markup)));
}

// Hans Kern's descendants in the cousin family, with what the indented list prints beside
// the names: Paul is Max's godfather, Karl witnessed Paul's wedding with Emma, Paul's
// godparent field names Grete Haas, and Max is linked to his half-brother Fritz (whose
// parents' marriage is not selected, so he has no entry of his own).
TEST_F(IndentedListTest, TheGenerationOffsetAndTheBlocksBesideTheNames) {
    // Paul is taken out of the shared family and written again by hand, because his new record
    // also fills the godparent field.
    QList<Person> family = kCousinFamily;
    family.removeIf([](const Person& p) { return p.pn == 4; });
    writeFamily(family, kCousinUnions);
    person(4, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Paul")}, {f::Vater, 8}, {f::Mutter, 9},
               {f::Geschl, QStringLiteral("m")}, {f::GebDat, QStringLiteral("1830.01.20")},
               {f::TaufPat, QStringLiteral("Grete Haas")}});
    // The first and third rows tie a person to a person: Max (1) to Paul (4) and to Fritz (12).
    // The witness row has PN 0 and names the marriage in EN, so Karl (6) belongs to wedding 3 and
    // to neither partner alone.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                            {{{f::PN, 1}, {f::PNV, 4}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}},
                             {{f::PN, 0}, {f::PNV, 6}, {f::EN, 3}, {f::Art, QStringLiteral("TRZ")}},
                             {{f::PN, 1}, {f::PNV, 12}, {f::EN, 0}, {f::Art, QStringLiteral("FRD")}}});
    open();
    for (const QString& o : {reports::options::marriage::mPatF, reports::options::mPatT, reports::options::mPatK,
                             reports::options::mTRZ, reports::options::entryparts::mVerbP, reports::options::mPersInx})
        options.set(o, true);

    // The offset of the settings numbers the generations: 0 leaves the start person without
    // a number, 2 starts at 2.
    for (const int offset : {0, 2}) {
        SCOPED_TRACE(offset);
        options.set(familydb::options::GenBiasBox, offset);
        const QString file = QStringLiteral("Versatz%1_NLe.rtf").arg(offset);
        ASSERT_EQ(runIndented(10, file), lists::ItemResult::Written) << user.messages().join(u'\n').toStdString();
        // The search starts behind the legend, so that an earlier mention of Hans, as in a title,
        // is not taken for his entry.
        const qsizetype hans = rtf.indexOf(QStringLiteral("Hans"), rtf.indexOf(QStringLiteral("fetten Nummern")));
        ASSERT_GT(hans, 0) << rtf.toStdString();
        // Goes back from the name to the start of its paragraph; the first 60 characters from
        // there hold the generation number, if there is one.
        const QString hansHead = rtf.mid(rtf.lastIndexOf(QStringLiteral("\\keep\\widctlpar "), hans), 60);
        EXPECT_EQ(hansHead.contains(QStringLiteral("{\\b 2}")), offset == 2) << hansHead.toStdString();
        EXPECT_FALSE(hansHead.contains(QStringLiteral("{\\b 0}"))) << hansHead.toStdString();
        // The bold surname before the given name marks Max's own entry. He is also named as a
        // godchild in Paul's, which comes earlier.
        const qsizetype max = rtf.indexOf(QStringLiteral("{\\b Kern} Max"), hans);  // his own entry
        const QString maxHead = rtf.mid(rtf.lastIndexOf(QStringLiteral("\\keep\\widctlpar "), max), 60);
        // Max stands four generations below Hans.
        EXPECT_TRUE(maxHead.contains(QStringLiteral("{\\b ") + QString::number(4 + offset) + u'}'))
            << maxHead.toStdString();
    }

    const QString text = plain();
    // Cuts out one entry, from its name to the name that follows it in the list. The checks are
    // EXPECT, as ASSERT cannot be used in a function that returns a value; if a name is missing,
    // the empty result makes the later checks fail too.
    const auto between = [&text](const QString& from, const QString& to) {
        const qsizetype at = text.indexOf(from);
        const qsizetype end = text.indexOf(to, at);
        EXPECT_GE(at, 0) << from.toStdString() << "\n" << text.toStdString();
        EXPECT_GT(end, at) << to.toStdString() << "\n" << text.toStdString();
        return at < 0 || end < 0 ? QString() : text.mid(at, end - at);
    };
    // Paul's entry: the godparent field and his godchild Max.
    const QString paul = between(QStringLiteral("Kern Paul"), QStringLiteral("Roth Emma"));
    EXPECT_TRUE(paul.contains(QStringLiteral("Paten: Grete Haas"))) << paul.toStdString();
    EXPECT_TRUE(paul.contains(QStringLiteral("Max"))) << paul.toStdString();
    // Paul's marriage line names the witness.
    const QString wedding = between(QStringLiteral("Roth Emma"), QStringLiteral("Kern Otto"));
    EXPECT_TRUE(wedding.contains(QStringLiteral("Trauzeuge"))) << wedding.toStdString();
    EXPECT_TRUE(wedding.contains(QStringLiteral("Karl"))) << wedding.toStdString();
    // Max's entry: his godfather and the linked half-brother.
    const QString max = between(QStringLiteral("Kern Max"), QStringLiteral("Kern Maria"));
    EXPECT_TRUE(max.contains(QStringLiteral("Paul"))) << max.toStdString();
    EXPECT_TRUE(max.contains(QStringLiteral("Fritz"))) << max.toStdString();
    // The partners of the selected marriages stand in the person register.
    const qsizetype persons = text.indexOf(QStringLiteral("Personen-Register"));
    ASSERT_GT(persons, 0) << text.right(1500).toStdString();
    // These surnames stand in the list as well, so the search is limited to the text from the
    // register heading on.
    for (const char* partner : {"Roth", "Haas", "Wörle"})
        EXPECT_TRUE(text.mid(persons).contains(QString::fromUtf8(partner))) << partner << "\n" << text.mid(persons).toStdString();
}
