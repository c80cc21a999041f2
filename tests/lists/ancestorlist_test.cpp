// The ancestor list of the cousin-marriage family: the closing figures worked out by hand,
// back references and implex ranges, hidden persons, bad input, and a run that fails or is
// cancelled in the middle.

#include "listfixture.h"

#include "lists/ancestorlist.h"
#include "reports/output/reportkinds.h"

#include <QRegularExpression>
#include <stdexcept>

using namespace liststest;

namespace {

// The RTF's braces balance when escaped braces are not counted.
bool bracesBalance(const QString& rtf) {
    // Counts the open groups and skips the character after each backslash, so \{ and \} do not
    // count, nor does the second half of \\. A closing brace without an open one fails at once:
    // "}{" has equal numbers of both but is refused.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf.at(i);
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'{') ++depth;
        if (c == u'}' && --depth < 0) return false;
    }
    return depth == 0;
}

}  // namespace

TEST_F(ListTest, ClosingLinesGiveTheHandComputedFigures) {
    cousinFamily();
    struct Case {
        bool implex;
        bool siblings;
        const char* persons;
        const char* share;
    };
    // The share is the part of the filled places that repeats a person: (15 - 11) / 15 = 26,67%.
    // Listing the siblings adds the sister to the persons but no place, so (15 - 12) / 15 =
    // 20,00%. The implex option changes only how the repeats are printed, and the first two cases
    // therefore expect equal figures.
    const Case cases[] = {{true, false, "11 Personen", "26,67% Implex"},
                          {false, false, "11 Personen", "26,67% Implex"},
                          {true, true, "12 Personen", "20,00% Implex"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Both options are set in each pass, because the values of the pass before would otherwise
        // still be in force.
        options.set(lopt::mImplex, c.implex);
        options.set(lopt::mPGeschw, c.siblings);
        ASSERT_EQ(runItem(1, 0, QStringLiteral("Kern%1_AL.rtf").arg(++n)), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        const QString text = plain();
        EXPECT_TRUE(text.contains(QStringLiteral("5 Generationen"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.persons))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("15 belegte Ahnentafelplätze"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.share))) << text.toStdString();
        // The headings in order, each once.
        qsizetype at = 0;
        for (int g = 0; g <= 4; ++g) {
            const QString heading = QString::number(g) + QStringLiteral(". Generation");
            EXPECT_EQ(text.count(heading), 1) << heading.toStdString();
            const qsizetype found = text.indexOf(heading);
            // "at - 1" lets the first heading stand at position 0, where a comparison with "at"
            // itself would fail.
            EXPECT_GT(found, at - 1) << heading.toStdString();
            at = found;
        }
        // Jürgen and Lina at their second places (the cousin marriage) refer back.
        EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b 14}\\tab {\\b = }{\\b 8}"))) << rtf.toStdString();
        // A father has twice the Kekule number of his child, a mother one more. So 14 and 15 are
        // the parents of 7, and 8 and 9 those of 4: the same couple, which makes 4 and 7 siblings
        // and their children 2 and 3 cousins.
        EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b 15}\\tab {\\b = }{\\b 9}")));
        if (c.implex) {
            // Their parents' second places only repeat Jürgen's ancestry: one range line.
            EXPECT_TRUE(rtf.contains(QStringLiteral("28\\tab ... 29 = Implex\\par "))) << rtf.toStdString();
            EXPECT_FALSE(rtf.contains(QStringLiteral("{\\b 28}")));
        } else {
            EXPECT_FALSE(rtf.contains(QStringLiteral("= Implex")));
            // Without the range line each repeated place gets its own reference: 28 and 29, the
            // parents of 14, point to 16 and 17, the parents of 8. With 14 and 15 these are the
            // four repeats between 15 places and 11 persons.
            EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b 28}\\tab {\\b = }{\\b 16}")));
            EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b 29}\\tab {\\b = }{\\b 17}")));
        }
        // The proband's sister stands beside him with his number; the half-brother does not.
        EXPECT_EQ(text.contains(QStringLiteral("Kern Maria")), c.siblings);
        EXPECT_FALSE(text.contains(QStringLiteral("1\tKern Fritz")));
        // The run has to clear away its work tables and leave the current person at the proband,
        // or the next pass would start from changed conditions.
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
        EXPECT_EQ(database->state().CurrentPN, 1);
    }
}

TEST_F(ListTest, AHiddenPersonAppearsOnlyAsTheReplacementText) {
    cousinFamily();
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1900"));
    // With siblings listed, Maria would appear beside her brother. Without this option her absence
    // would prove nothing about the protection.
    options.set(lopt::mPGeschw, true);
    user.answerYes();  // "Personen ab Geburtsjahr 1900 werden nicht dargestellt. Weitermachen?"
    ASSERT_EQ(runItem(1, 0, QStringLiteral("Geschuetzt_AL.rtf")), lists::ItemResult::Written);
    // The notice about the birth year comes as a question, which the queued yes answers, so the
    // list of plain messages must stay empty.
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'\n').toStdString();
    EXPECT_FALSE(rtf.contains(QStringLiteral("Maria")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("1920")));
    EXPECT_TRUE(plain().contains(QStringLiteral("***Datenschutz!***")));
    EXPECT_TRUE(plain().contains(QStringLiteral("Personen ab Geburtsjahr 1900 werden nicht dargestellt")));
    // The rest of the list is unchanged.
    EXPECT_TRUE(plain().contains(QStringLiteral("Kern Max")));
}

TEST_F(ListTest, AProbandWithoutAncestorsIsOneGenerationOnePersonOnePlace) {
    writeFamily({{1, 0, 0, "m", "Einzel", "Egon", "1850.01.01"}}, {});
    open();
    // The sibling option is on although there are no siblings, so the count of persons must stay
    // at one.
    options.set(lopt::mPGeschw, true);
    ASSERT_EQ(runItem(1, 0, QStringLiteral("Einzel_AL.rtf")), lists::ItemResult::Written);
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("1 Generationen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 Personen")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 belegte Ahnentafelplätze")));
    // One person on one place repeats nobody, so the closing lines leave the share out instead of
    // giving 0%.
    EXPECT_FALSE(text.contains(QStringLiteral("Implex")));
    EXPECT_TRUE(text.contains(QStringLiteral("Einzel Egon")));
}

TEST_F(ListTest, ParentsNamingNobodyOrACycleEndTheirBranch) {
    // Father 99 names nobody: an unknown parent. Karl's father line 3 -> 4 -> 3 is a cycle.
    writeFamily({{1, 99, 2, "m", "Kern", "Max", "1890.01.01"},
                 {2, 3, 0, "f", "Lang", "Anna", "1865.01.01"},
                 {3, 4, 0, "m", "Lang", "Karl", "1835.01.01"},
                 {4, 3, 0, "m", "Lang", "Fritz", "1810.01.01"}},
                {});
    open();
    // The largest budget allowed, so the generation limit cannot be what ends the branch. The
    // cycle closes at place 24, in generation 4, and has to be recognised as such.
    options.set(lopt::GenCtr, 53);
    ASSERT_EQ(runItem(1, 0, QStringLiteral("Schleife_AL.rtf")), lists::ItemResult::Written);
    const QString text = plain();
    // Places 1, 3 (Anna), 6 (Karl), 12 (Fritz); Karl again at 24 ends the branch.
    EXPECT_TRUE(text.contains(QStringLiteral("4 belegte Ahnentafelplätze"))) << text.toStdString();
    // The message names the person and the place where he comes up again: 6 is Karl, 12 his father
    // Fritz, and 24 would be Karl once more.
    EXPECT_TRUE(text.contains(QStringLiteral("Filiationsfehler: Person 3 ist ihr eigener Vorfahr (Kekule-Nr. 24)")))
        << text.toStdString();
    // The unknown father would have place 2. He gets no entry, and the mother's side goes on all
    // the same.
    EXPECT_FALSE(rtf.contains(QStringLiteral("{\\b 2}\\tab")));
    EXPECT_TRUE(leftWorkTables().isEmpty());
}

TEST_F(ListTest, ABudgetBeyondExactNumbersIsRefusedBeforeAFileIsMade) {
    cousinFamily();
    // The start number 0 stands for a walk without one, which counts from 1. A double holds each
    // whole number exactly only up to 2^53, about 9.007e15, so a start of 1e17 is refused even
    // with 10 generations.
    struct Case {
        int generations;
        double start;
        bool refused;
    };
    // A start number that leaves room is no reason to refuse: the walk ends the lines whose
    // numbers would grow too large (see TheGenerationLimitIsWhereTheNumbersRunOut).
    for (const Case c : {Case{60, 0, true}, Case{54, 0, true}, Case{53, 0, false}, Case{53, 3, false}, Case{52, 3, false},
                         Case{10, 1e17, true}}) {
        SCOPED_TRACE(c.generations);
        options.set(lopt::GenCtr, c.generations);
        // Cleared in each pass, so that the message count below belongs to this case alone.
        user.clearCalls();
        lists::ListRunTables none(*database, nullptr);
        lists::KekuleWalk walk(*database, none, user);
        EXPECT_EQ(walk.CheckBudget(c.generations, c.start >= 1 ? c.start : 1), !c.refused);
        EXPECT_EQ(user.messages().size(), c.refused ? 1 : 0);
    }
    options.set(lopt::GenCtr, 60);
    user.clearCalls();
    // The same refusal through the whole run: it ends as Stopped with a single message, before the
    // user is asked for a file name and before a report is opened.
    EXPECT_EQ(lists::RunAncestorListItem(run(), 1, 0), lists::ItemResult::Stopped);
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().first().contains(QStringLiteral("höchstens 53 Generationen")));
    EXPECT_TRUE(user.callsOf(testsupport::CallKind::SaveFile).isEmpty());
    EXPECT_FALSE(report->isOpen());
    EXPECT_TRUE(QDir(outDir).entryList(QDir::Files).isEmpty());
}

TEST_F(ListTest, NamesWithBracesAndBackslashesStayData) {
    // These names would damage the RTF if written raw: "{Vater" opens a group, "M\ax}" closes one,
    // and the backslash at the end of "Otto\" would swallow the character after it.
    writeFamily({{1, 2, 0, "m", "Kern{\\b}", "M\\ax}", "1890.01.01"}, {2, 0, 0, "m", "{Vater", "Otto\\", "1860.01.01"}},
                {});
    open();
    options.set(lopt::mPersInx, true);
    ASSERT_EQ(runItem(1, 0, QStringLiteral("Klammern_AL.rtf")), lists::ItemResult::Written);
    // The list's body, from its title to the document's closing braces, is balanced.
    const qsizetype body = rtf.lastIndexOf(QLatin1Char('\n'), rtf.indexOf(QStringLiteral("Ahnenliste: ")));
    // The run of 20 closing braces marks the end of the document. The body is cut off before it,
    // since the groups these braces close were opened ahead of the title.
    const qsizetype end = rtf.lastIndexOf(QString(20, QLatin1Char('}')));
    // lastIndexOf gives -1 when nothing is found, so these two checks stop the test before mid()
    // cuts a meaningless piece.
    ASSERT_GT(body, 0);
    ASSERT_GT(end, body);
    EXPECT_TRUE(bracesBalance(rtf.mid(body, end - body))) << rtf.toStdString();
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("Kern{\\b} M\\ax}"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("{Vater Otto\\")));
    // A report file named after such a person keeps to plain characters in its folder.
    for (const QString& name : {QStringLiteral("Kern{\\b}"), QStringLiteral("../../etc/passwd"), QStringLiteral("{}\\")}) {
        const QString stem = reports::TitleToFileStem(name);
        EXPECT_FALSE(stem.contains(u'/') || stem.contains(u'\\') || stem.contains(u'.') || stem.contains(u'{'))
            << stem.toStdString();
    }
    EXPECT_EQ(lists::CurrentPersonTitle(*database, 2), QStringLiteral("{Vater"));
    database->ATab->edit();
    database->ATab->setValue(f::FName, QStringLiteral("{}\\"));
    database->ATab->setValue(f::VName, QString());
    database->ATab->post();
    // Once the braces and the backslash are dropped, nothing is left of this name, and the title
    // falls back to "Person" with the person number.
    EXPECT_EQ(lists::CurrentPersonTitle(*database, 2), QStringLiteral("Person2"));
}

TEST_F(ListTest, AFailingOrCancelledRunLeavesNoTableOptionOrPersonChanged) {
    cousinFamily();
    options.set(reports::options::mSplit, true);
    for (const bool fail : {true, false}) {
        SCOPED_TRACE(fail);
        // Table position and state are both set to person 5, so the check at the end of the loop
        // can tell whether the run put the table back.
        ASSERT_TRUE(database->GoToPN(5));
        database->state().CurrentPN = 5;
        user.clearCalls();
        // One hook serves both endings: in the first pass it throws, as a fault in the generator
        // would, and in the second it asks for a cancel. The same cleanup is expected after
        // either.
        run().control.cancelRequested = [fail]() -> bool {
            if (fail) throw std::runtime_error("Testfehler im Generator");
            return true;
        };
        user.answerFile(outDir + (fail ? QStringLiteral("Fehler_AL.rtf") : QStringLiteral("Abbruch_AL.rtf")));
        user.answerYes();  // split the output into volumes: the run overrides options for it
        const lists::ItemResult r = lists::RunAncestorListItem(run(), 5, 0);
        EXPECT_EQ(r, fail ? lists::ItemResult::Failed : lists::ItemResult::Cancelled);
        const QStringList shown = user.messages();
        ASSERT_FALSE(shown.isEmpty());
        // The exception must not leave RunAncestorListItem. Its text reaches the user as the last
        // message, and the return value tells failure from cancel.
        EXPECT_TRUE(shown.last().contains(fail ? QStringLiteral("Testfehler im Generator") : QStringLiteral("abgebrochen")))
            << shown.join(u'\n').toStdString();
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
        // The overrides made for the split output belong to this run alone. One left behind would
        // change the options of the next report.
        EXPECT_TRUE(report->options().overrides().isEmpty());
        EXPECT_FALSE(report->isOpen());
        EXPECT_EQ(familydb::rows::number(database->ATab, f::PN), 5);
    }
}

TEST_F(ListTest, ListsFollowEachOtherAlsoWithoutClosingWriters) {
    cousinFamily();
    run();
    report->closing = reports::ClosingWriters();  // a caller that wires no appendix writers
    // The second pass is the real check: a work table or an open report left by the first would
    // get in its way.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(runItem(1, 0, QStringLiteral("Folge%1_AL.rtf").arg(n)), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        EXPECT_TRUE(plain().contains(QStringLiteral("11 Personen")));
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
    }
}
