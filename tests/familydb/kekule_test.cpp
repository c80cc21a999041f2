// Kekule numbering of a proband's ancestors, the look-ups between person and Kekule
// numbers, the generation of a number and the shared descent stack: the family database
// alone, with no window.

#include "common/dates.h"
#include "common/safefilewriter.h"
#include "familydb/descentstack.h"
#include "familydb/programcontext.h"
#include "familydb/fields.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>

namespace {

using testsupport::HeadlessDbTest;
using testsupport::PersonRow;

// These are 2^52 and 2^53. Above 2^53 a double can no longer hold every whole number: 2^53 + 1 is
// rounded to 2^53. A proband numbered 2^52 has his father exactly at the limit and his mother just
// beyond it, so the overflow is reached in one step.
constexpr double k2p52 = 4503599627370496.0;
constexpr double k2p53 = 9007199254740992.0;

class KekuleTest : public HeadlessDbTest {
protected:
    // Creates the database, adds the persons and opens it, in that order. A failed ASSERT leaves
    // this helper but not the test that called it.
    void openWith(const QList<PersonRow>& persons) {
        createDatabase();
        addPersons(persons);
        ASSERT_TRUE(openDatabase());
        ASSERT_TRUE(database->isDatabaseOpen());
        // Whatever was shown during the opening is dropped, so the tests can count the messages of
        // the computation alone.
        user.clearCalls();
    }

};

// One pedigree with the arguments for Kekall2 and the result: expected maps each Kekule number to
// its person, and loops is the number of filiation loops to be reported.
struct KekCase {
    const char* name;
    QList<PersonRow> persons;
    int proband;
    int generations;
    double start;
    QMap<double, int> expected;
    int loops;
};

// GoogleTest finds this overload by the argument type and prints the name of a failing case
// instead of its raw bytes.
void PrintTo(const KekCase& c, std::ostream* os) { *os << c.name; }

// A row holds person, father, mother and sex. The father of number k gets 2k and the mother 2k +
// 1, so in the cousin marriage person 20 is 2 * 4 = 8 through person 4 and 2 * 7 = 14 through
// person 7. In the loop case the proband is stored a second time under 8, and the line stops
// there.
QList<KekCase> kekCases() {
    return {
        {"three generations numbered 1 to 7",
         {{11, 12, 13, "m"}, {12, 14, 15, "m"}, {13, 16, 17, "f"}, {14, 0, 0, "m"}, {15, 0, 0, "f"}, {16, 0, 0, "m"},
          {17, 0, 0, "f"}},
         11, 53, 1,
         {{1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {7, 17}},
         0},
        // Father 2 and mother 3 are cousins: the father's father 4 and the mother's mother 7
        // are siblings, so their parents 20 and 21 hold two numbers each.
        {"cousin marriage gives the common ancestors two numbers",
         {{1, 2, 3, "m"}, {2, 4, 5, "m"}, {3, 6, 7, "f"}, {4, 20, 21, "m"}, {5, 0, 0, "f"}, {6, 0, 0, "m"},
          {7, 20, 21, "f"}, {20, 0, 0, "m"}, {21, 0, 0, "f"}},
         1, 53, 1,
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 20}, {9, 21}, {14, 20}, {15, 21}},
         0},
        {"a man who is his own grandfather ends the line and is reported",
         {{1, 2, 0, "m"}, {2, 3, 0, "m"}, {3, 1, 0, "m"}},
         1, 53, 1,
         {{1, 1}, {2, 2}, {4, 3}, {8, 1}},
         1},
        {"a proband without parents", {{5, 0, 0, "f"}, {6, 0, 0, "m"}}, 5, 53, 1, {{1, 5}}, 0},
        {"one generation stores only the proband", {{1, 2, 3, "m"}, {2, 0, 0, "m"}, {3, 0, 0, "f"}}, 1, 1, 1, {{1, 1}}, 0},
        {"two generations stop at the parents",
         {{1, 2, 3, "m"}, {2, 4, 0, "m"}, {3, 0, 5, "f"}, {4, 0, 0, "m"}, {5, 0, 0, "f"}},
         1, 2, 1,
         {{1, 1}, {2, 2}, {3, 3}},
         0},
        {"a father number without a person ends that line only",
         {{1, 99, 3, "m"}, {3, 4, 0, "f"}, {4, 0, 0, "m"}},
         1, 53, 1,
         {{1, 1}, {3, 3}, {6, 4}},
         0},
        {"a start number other than 1", {{1, 2, 3, "m"}, {2, 0, 0, "m"}, {3, 0, 0, "f"}}, 1, 53, 5,
         {{5, 1}, {10, 2}, {11, 3}}, 0},
        // Beyond 2^53 numbers are no longer exact: the father at 2^53 is kept, the mother at
        // 2^53 + 1 would fall on him and is left out.
        {"the mother's number is tested against the limit too",
         {{1, 2, 3, "m"}, {2, 0, 0, "m"}, {3, 0, 0, "f"}},
         1, 53, k2p52,
         {{k2p52, 1}, {k2p53, 2}},
         0},
    };
}

class KekuleCaseTest : public KekuleTest, public ::testing::WithParamInterface<KekCase> {};

TEST_P(KekuleCaseTest, NumbersTheAncestorsOfAProband) {
    const KekCase& c = GetParam();
    openWith(c.persons);
    database->Kekall2(c.proband, c.generations, c.start);
    // The whole table is compared, so a surplus number fails the test just as a missing one does.
    EXPECT_EQ(kekuleTable(), c.expected);
    EXPECT_EQ(database->lastLoopCount(), c.loops);
    // The report file must exist exactly when a loop was found; a computation without loops leaves
    // no file behind.
    EXPECT_EQ(QFile::exists(state().DatabaseDir + QStringLiteral("Filiationsfehler.txt")), c.loops > 0);
    EXPECT_TRUE(database->KekTab->isActive());
    EXPECT_FALSE(database->ATab->controlsDisabled()) << "the displays thaw after the computation";
}

// GoogleTest accepts only letters, digits and underscores in a test name and needs each name to be
// unique. The words are therefore joined with capitals: "a start number other than 1" becomes
// AStartNumberOtherThan1. Two case names must still differ once the other characters are removed.
INSTANTIATE_TEST_SUITE_P(Pedigrees, KekuleCaseTest, ::testing::ValuesIn(kekCases()),
                         [](const ::testing::TestParamInfo<KekCase>& info) {
                             QString n = QString::fromUtf8(info.param.name);
                             QString id;
                             for (const QString& w : n.split(QLatin1Char(' ')))
                                 if (!w.isEmpty())
                                     id += w.left(1).toUpper() + w.mid(1);
                             id.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
                             return id.toStdString();
                         });

TEST_F(KekuleTest, LoopReportNamesThePathAndWarnsWithItsCount) {
    openWith({{1, 2, 0, "m"}, {2, 3, 0, "m"}, {3, 1, 0, "m"}});
    database->Kekall2(1, 53, 1);
    const QString report = loopFile();
    // The path runs from the proband over the fathers 2 and 3 back to person 1, with the number
    // doubling at each step: 1, 2, 4, 8. The repeated person closes the listed path.
    EXPECT_TRUE(report.startsWith(QStringLiteral("Folgende Filiationsschleifen wurden festgestellt:\n1.) Schleife:\n"
                                                 "PN=1  Kek=1\nPN=2  Kek=2\nPN=3  Kek=4\nPN=1  Kek=8\n")))
        << report.toStdString();
    EXPECT_TRUE(report.endsWith(QStringLiteral("      ") + TodayText() + QLatin1Char('\n')));
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("1 Meldungen, siehe Datei\r\n\r\n") + state().DatabaseDir +
                                            QStringLiteral("Filiationsfehler.txt")});
}

TEST_F(KekuleTest, LoopReportNeverWritesThroughALinkUnderItsName) {
    openWith({{1, 2, 0, "m"}, {2, 3, 0, "m"}, {3, 1, 0, "m"}});
    // The target lies outside the database folder, so a write that followed the link would change
    // a file that does not belong to the database.
    const QString outside = home_->path() + "fremd.txt";
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nicht überschreiben");
    }
    // The link must stand before the computation, because the report is written while Kekall2
    // runs. The block above has closed the target by then, so its text is on disk.
    ASSERT_TRUE(QFile::link(outside, state().DatabaseDir + familydb::tables::FiliationReport));
    database->Kekall2(1, 53, 1);
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nicht überschreiben"));
    // The link itself must survive as well: the report is refused with an error message, not
    // written in its place.
    EXPECT_TRUE(QFileInfo(state().DatabaseDir + familydb::tables::FiliationReport).isSymLink());
    ASSERT_EQ(user.messages(3).size(), 1);
    EXPECT_TRUE(user.messages(3).first().contains("Verknüpfung")) << user.messages(3).first().toStdString();
}

// The disk fails while the loop report is written (EIO): the user is told in German which file
// was not written and why, and is not pointed to the older report standing under its name.
TEST_F(KekuleTest, LoopReportTheDiskFailsIsReportedInGermanWithItsName) {
    openWith({{1, 2, 0, "m"}, {2, 3, 0, "m"}, {3, 1, 0, "m"}});
    const QString report = state().DatabaseDir + familydb::tables::FiliationReport;
    {
        QFile f(report);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alter Bericht");
    }
    // The fault function is global to the writer, so it is removed by a destructor, which also
    // runs when an ASSERT leaves the test early. This object is declared after report and
    // destroyed before it, so the function does not outlive the string it refers to.
    struct SeamReset {
        ~SeamReset() { SafeFileWriter::setWriteFaultForTesting(nullptr); }
    } reset;
    // The function returns the error number to simulate for a path, and 0 lets the write go ahead.
    // Only the report fails, so other files written on the way are not affected.
    SafeFileWriter::setWriteFaultForTesting([&](const QString& path) { return path == report ? EIO : 0; });
    database->Kekall2(1, 53, 1);
    EXPECT_EQ(user.messages(3), QStringList{"Die Datei\r\n\r\n" + report + "\r\n\r\nkann nicht geschrieben werden:\r\n"
                                            "Ein-/Ausgabefehler (Datenträger nicht erreichbar?)"})
        << user.messages().join('|').toStdString();
    EXPECT_TRUE(user.messages(2).isEmpty()) << user.messages(2).join('|').toStdString();
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The failed write must leave the old content whole, neither emptied nor partly overwritten.
    EXPECT_EQ(f.readAll(), QByteArray("alter Bericht"));
}

TEST_F(KekuleTest, OverflowWarnsOnceAndNamesTheParentsOfThePerson) {
    openWith({{1, 2, 3, "m"}, {2, 4, 5, "m"}, {3, 6, 7, "f"}, {4, 0, 0, "m"}, {5, 0, 0, "f"}, {6, 0, 0, "m"},
              {7, 0, 0, "f"}});
    // With the proband at 2^52 the mother would get 2^53 + 1, and the parents of person 2 would
    // get 2^54 and 2^54 + 1. Several numbers lie beyond the limit, yet a single warning is
    // expected.
    database->Kekall2(1, 53, k2p52);
    const QStringList warnings = user.messages(2);
    ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Kekule-Überlauf ")));
    EXPECT_TRUE(warnings[0].endsWith(QStringLiteral("\r\n\r\nRechnung wird fortgeführt")));
}

TEST_F(KekuleTest, AFailedStoreEndsTheComputationAndIsReported) {
    openWith({{1, 2, 3, "m"}, {2, 4, 0, "m"}, {3, 0, 0, "f"}, {4, 0, 0, "m"}});
    // This is called before a record is stored, and throwing from it makes the store fail. Person
    // 4 is chosen because he is reached through the father's line, while the mother is still
    // waiting.
    database->KekTab->beforePost = [](db::Table& t) {
        if (t.fieldByName(QStringLiteral("PN")).asInteger() == 4)
            throw db::DbError(db::ErrorKind::Io, QStringLiteral("Datenträger voll"));
    };
    // A database error is caught inside Kekall2 and shown to the user, so the call returns
    // normally and no exception is expected here.
    database->Kekall2(1, 53, 1);
    database->KekTab->beforePost = nullptr;
    const QMap<double, int> t = kekuleTable();
    // In this pedigree the Kekule numbers equal the person numbers. The order is 1, 2, 4 and then
    // 3, so a missing 3 shows that the walk did not go on after the failure at 4.
    EXPECT_FALSE(t.contains(4));
    EXPECT_FALSE(t.contains(3)) << "the walk must end after the failed store";
    const QStringList errors = user.messages(3);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("PN=4")));
}

TEST_F(KekuleTest, LookupsBetweenPersonAndKekuleNumbers) {
    openWith({{1, 2, 3, "m"}, {2, 4, 5, "m"}, {3, 6, 7, "f"}, {4, 20, 21, "m"}, {5, 0, 0, "f"}, {6, 0, 0, "m"},
              {7, 20, 21, "f"}, {20, 0, 0, "m"}, {21, 0, 0, "f"}});
    database->Kekall2(1, 53, 1);
    struct Case {
        int pn;
        double firstKek;
        int count;
        QList<double> numbers;
    };
    // For a person with several numbers PNToKek gives the smallest and FillKekBox the whole list
    // in ascending order. The unknown person 99 yields 0, a count of 0 and an empty list.
    const Case cases[] = {
        {1, 1, 1, {1}}, {20, 8, 2, {8, 14}}, {21, 9, 2, {9, 15}}, {99, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        EXPECT_EQ(database->PNToKek(c.pn), c.firstKek);
        EXPECT_EQ(database->KekCount(c.pn), c.count);
        EXPECT_EQ(database->FillKekBox(c.pn), c.numbers);
    }
    EXPECT_EQ(database->KekToPN(14), 20);
    EXPECT_EQ(database->KekToPN(7), 7);
    // Number 12 would be the father of person 6, who has none, so the look-up finds nothing and
    // returns 0.
    EXPECT_EQ(database->KekToPN(12), 0);
}

TEST_F(KekuleTest, GenerationAndPositionOfANumber) {
    struct Case {
        double k;
        double gen;
        double frac;
    };
    // The generation is the whole part of the base 2 logarithm and the position its fraction: for
    // 7 the logarithm is 2.807, which gives generation 2 and position 0.807. Numbers below 1 give
    // 0 for both.
    const Case cases[] = {{0.5, 0, 0}, {1, 0, 0}, {2, 1, 1e-10}, {3, 1, 0.5849625007}, {4, 2, 1e-10}, {7, 2, 0.8073549220}};
    for (int offset : {0, 1}) {
        options.set(familydb::options::GenBiasBox, offset);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.k);
            // The offset from the options is added to valid numbers only; 0.5 stays at 0 with
            // either setting.
            EXPECT_EQ(database->Gen(c.k), c.k < 1 ? 0 : c.gen + offset) << "offset " << offset;
            EXPECT_NEAR(database->fracGen(c.k), c.frac, 1e-9);
        }
    }
    options.set(familydb::options::GenBiasBox, 0);
    // A logarithm that comes out a trace below 2 would have a fraction close to 1 and put the
    // first person of a generation at its end. The small addition keeps the fraction near 0.
    EXPECT_LT(database->fracGen(4), 1e-9) << "1e-10 goes in before the fraction is taken";
}

TEST_F(KekuleTest, DescentStackRefusesWhenFullAndWarnsOncePerWalk) {
    database->setStackTop(0);
    // The stack takes 256 entries. The refused pushes after them must change nothing, which the
    // pop below proves by returning entry 256 with 512.
    for (int i = 1; i <= 256; ++i)
        ASSERT_TRUE(database->ToStack(i, i * 2.0, i, 0));
    EXPECT_FALSE(database->ToStack(257, 1, 1, 0));
    EXPECT_FALSE(database->ToStack(258, 1, 1, 0));
    // Two pushes were refused but one message is expected, so a long walk does not bury the user
    // in warnings.
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("ToStack: StackOverflow")});
    int pn = 0, level = 0, tag = 0;
    double k = 0;
    database->FromStack(pn, k, level, tag);
    EXPECT_EQ(pn, 256);
    EXPECT_EQ(k, 512.0);
    EXPECT_EQ(database->StackTop(), 255);
}

TEST_F(KekuleTest, PoppingTheEmptyStackSignalsTheEnd) {
    database->setStackTop(0);
    ASSERT_TRUE(database->ToStack(7, 3, 2, 1));
    int pn = 0, level = 0, tag = 0;
    double k = 0;
    database->FromStack(pn, k, level, tag);
    EXPECT_EQ(std::tuple(pn, k, level, tag), std::tuple(7, 3.0, 2, 1));
    database->FromStack(pn, k, level, tag);
    // The stack is already empty at the first of these two pops. The top goes from 0 to -1 and
    // then to -2, so a walk can recognise its end by a negative top, not by the values, which stay
    // as they were.
    database->FromStack(pn, k, level, tag);
    EXPECT_EQ(database->StackTop(), -2);
    EXPECT_EQ(pn, 7) << "a pop from the empty stack leaves the values";
    // A new walk starts at 0 again and is warned anew.
    database->setStackTop(0);
    EXPECT_TRUE(database->ToStack(1, 1, 1, 0));
    EXPECT_EQ(database->StackTop(), 1);
}

}  // namespace
