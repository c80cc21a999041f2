// The plausibility check over a family with planted faults: each group finds exactly the
// planted ones, in its own file; the edge cases of dates, parentage and child births one by
// one; an error file that cannot be written is never reported as a passed test.
#include "plausibilityfixture.h"

#include "platform/ui/datasource.h"
#include "support/qtprinters.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gmock/gmock.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_plausibility_test {

namespace {

using namespace checkstest;

const QVariantMap kChangedNow{{f::ActDate, QDateTime(QDate(2026, 12, 1), QTime(10, 0))}};

QVariantMap with(QVariantMap base, const QVariantMap& more) {
    for (auto it = more.constBegin(); it != more.constEnd(); ++it) base.insert(it.key(), it.value());
    return base;
}

bool anyContains(const QStringList& list, const QString& part) {
    for (const QString& s : list)
        if (s.contains(part)) return true;
    return false;
}

// Each line must match its pattern in full; "SPAN" stands for a span "years:months:days".
void expectLines(const QStringList& lines, const QStringList& patterns) {
    ASSERT_EQ(lines.size(), patterns.size()) << lines.join(u'\n').toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        QString p = QRegularExpression::escape(patterns[i]);
        p.replace(QStringLiteral("SPAN"), QStringLiteral("-?\\d+:-?\\d+:-?\\d+"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + p + QStringLiteral("$")).match(lines[i]).hasMatch())
            << lines[i].toStdString() << "\n  expected " << patterns[i].toStdString();
    }
}

// A family with a faultless core (three generations, a godparent, a life phase) and faults
// planted beside it, each listed with the line it must give:
//   20 Emil: born on 31.02.                     -> DatumsFehler Geburt
//   21 Fritz: his own father                    -> eigener Vater, and himself at Kekule 2 ... 32
//   22 Hans, 23 Paul: each the other's father   -> a loop, each at Kekule 4 and 16
//   31 Luise: dead before her daughter 32's birth -> Tod ... seit Kindsgeburt
//   41 Käthe: mother at 9                        -> Alter bei Kindsgeburt
//   51 Anna: mother at 61                        -> Alter bei Kindsgeburt
//   60 Paul, 61 Berta: the same couple marked "X" twice -> wie vorherg. Ehe, once per pass
//   3 Karl's second life phase: a residence without place -> Wohnort ohne Ortsangabe
//   70 Lotte: no family name, not married, but changed in 1990, before the group date:
//      nothing.
class PlantedFaults : public PlausiTest {
protected:
    void SetUp() override {
        PlausiTest::SetUp();
        const QVariantMap now = kChangedNow;
        addRows(t::Ahnen,
                {person(1, 0, 0, "m", "Müller", "Johann", "1780.03.05",
                        with(now, {{f::SterDat, "1850.02.02"}, {f::SD, " "}, {f::BestDat, "1850.02.04"}, {f::BD, " "}})),
                 person(2, 0, 0, "f", "Böhm", "Anna", "1785.01.01", now),
                 person(3, 1, 2, "m", "Müller", "Karl", "1810.06.01", now),
                 person(4, 0, 0, "f", "Schäfer", "Maria", "1812.01.01", now),
                 person(5, 3, 4, "m", "Müller", "Otto", "1835.04.04", now),
                 person(6, 3, 4, "f", "Müller", "Grete", "1837.05.05", now),
                 person(20, 0, 0, "m", "Fehler", "Emil", "1850.02.31", now),
                 person(21, 21, 0, "m", "Selbst", "Fritz", "1850.01.01", now),
                 person(22, 23, 0, "m", "Kreis", "Hans", "1900.01.01", now),
                 person(23, 22, 0, "m", "Kreis", "Paul", "1901.01.01", now),
                 person(30, 0, 0, "m", "Spät", "Jürgen", "1800.01.01", now),
                 person(31, 0, 0, "f", "Früh", "Luise", "1805.01.01", with(now, {{f::SterDat, "1840.01.01"}, {f::SD, " "}})),
                 person(32, 30, 31, "f", "Spät", "Ida", "1841.06.01", now),
                 person(40, 0, 0, "m", "Jung", "Karl", "1850.01.01", now),
                 person(41, 0, 0, "f", "Jung", "Käthe", "1860.01.01", now),
                 person(42, 40, 41, "m", "Jung", "Otto", "1869.06.01", now),
                 person(50, 0, 0, "m", "Alt", "Hans", "1800.01.01", now),
                 person(51, 0, 0, "f", "Alt", "Anna", "1800.01.01", now),
                 person(52, 50, 51, "f", "Alt", "Eva", "1861.06.01", now),
                 person(60, 0, 0, "m", "Zwei", "Paul", "1800.01.01", now),
                 person(61, 0, 0, "f", "Zwei", "Berta", "1802.01.01", now),
                 person(70, 0, 0, "f", "", "Lotte", "1900.01.01", {{f::ActDate, QDateTime(QDate(1990, 1, 1), QTime(9, 0))}})});
        addRows(t::Ehen, {marriage(1, 1, 2, 1, "X", "01.05.1805"), marriage(3, 1, 4, 1, "X", "01.05.1834"),
                          marriage(30, 1, 31, 1, "X", "01.05.1825"), marriage(40, 1, 41, 1, "X", "01.05.1880"),
                          marriage(50, 1, 51, 1, "X", "01.05.1820"), marriage(60, 1, 61, 1, "X", "01.01.1825"),
                          marriage(60, 2, 61, 2, "X", "01.01.1830")});
        addRows(t::LebPhasen,
                {{{f::PN, 3}, {f::Folge, 1}, {f::Art, "BER"}, {f::Lebensph, "Bauer"}, {f::Ort, "Köln"},
                  {f::VonDatum, "  .  .1835"}, {f::V, " "}, {f::BisDatum, "  .  .1860"}, {f::B, " "}},
                 {{f::PN, 3}, {f::Folge, 2}, {f::Art, "WOH"}, {f::Lebensph, ""}, {f::Ort, ""}}});
        addRows(t::Verbund, {connection(5, 1, "PAT"), connection(20, 1, "PAT")});
    }
};

TEST_F(PlantedFaults, EachGroupFindsExactlyThePlantedFaults) {
    checks::PlausiOptions o = allGroups();
    const checks::PlausiResult r = run(o);
    const QString dir = state().DatabaseDir;

    EXPECT_EQ(r.persons.file, dir + QStringLiteral("PlausiPersonen_ab.txt"));
    expectLines(withoutNumbers(messageLines(r.persons.file)),
                {"PN= 20 DatumsFehler Geburt: 31.02.1850", "PN= 21 eigener Vater",
                 "PN= 21 Filiationsfehler: Kekule-Position 2", "PN= 21 Filiationsfehler: Kekule-Position 4",
                 "PN= 21 Filiationsfehler: Kekule-Position 8", "PN= 21 Filiationsfehler: Kekule-Position 16",
                 "PN= 21 Filiationsfehler: Kekule-Position 32", "PN= 22 Filiationsfehler: Kekule-Position 4",
                 "PN= 22 Filiationsfehler: Kekule-Position 16", "PN= 23 Filiationsfehler: Kekule-Position 4",
                 "PN= 23 Filiationsfehler: Kekule-Position 16"});
    expectLines(withoutNumbers(messageLines(r.unions.file)),
                {"PN= 60 wie vorherg. Ehe:  PNM=60 PNF=61", "PN= 61 wie vorherg. Ehe:  PNM=60 PNF=61"});
    expectLines(withoutNumbers(messageLines(r.phases.file)), {"PN= 3 Wohnort ohne Ortsangabe:  Folge=2"});
    expectLines(withoutNumbers(messageLines(r.children.file)),
                {"PN= 31 Tod SPAN seit Kindsgeburt Kind-PN=32 Partner-PN=30",
                 "PN= 41 Alter bei Kindsgeburt: SPAN Kind-PN=42 Partner-PN=40",
                 "PN= 51 Alter bei Kindsgeburt: SPAN Kind-PN=52 Partner-PN=50"});
    EXPECT_THAT(messageLines(r.children.file)[1].toStdString(), ::testing::HasSubstr("Alter bei Kindsgeburt: 9:"));
    EXPECT_THAT(messageLines(r.children.file)[2].toStdString(), ::testing::HasSubstr("Alter bei Kindsgeburt: 61:"));
    EXPECT_THAT(messageLines(r.children.file)[0].toStdString(), ::testing::HasSubstr("Tod -1:"));

    // The groups that found faults carry the run's stamp; each summary went to the user.
    EXPECT_EQ(o.ahn.status, QStringLiteral("ab"));
    EXPECT_FALSE(o.ahn.run);
    EXPECT_EQ(o.ahn.date, QStringLiteral("15.12.2026"));
    EXPECT_EQ(r.errorFiles(), (QStringList{"PlausiPersonen_ab.txt", "PlausiEhen_ab.txt", "PlausiLebPhasen_ab.txt",
                                           "PlausiKindGeb_ab.txt"}));
    EXPECT_TRUE(anyContains(user.messages(), QStringLiteral("11 Fehler in Test Ahnen.db, siehe Datei")));
    EXPECT_TRUE(anyContains(user.messages(), QStringLiteral("3 Fehler in Test Kinder, siehe Datei")));
}

TEST_F(PlantedFaults, AFaultlessGroupSaysOkAndLeavesItsStampAndOlderFile) {
    // Only the life-phase group, after the faulty phase is mended.
    QFile older(state().DatabaseDir + QStringLiteral("PlausiLebPhasen_ab.txt"));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("eine alte Datei\r\n");
    older.close();
    ASSERT_TRUE(openDatabase());
    db::Table* l = database->LTab;
    ASSERT_TRUE(l->locate(f::PN + QStringLiteral(";") + f::Folge, {3, 2}));
    l->edit();
    l->setValue(f::Ort, QStringLiteral("Bonn"));
    l->post();
    checks::PlausiOptions o;
    o.phas.run = true;
    const checks::PlausiResult r = run(o);
    EXPECT_TRUE(r.phases.ran);
    EXPECT_EQ(r.phases.messages, 0);
    EXPECT_TRUE(r.phases.file.isEmpty());
    EXPECT_EQ(o.phas.status, QStringLiteral("aa"));
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Test LebPhasen.db OK")));
    EXPECT_FALSE(anyContains(user.messages(), QStringLiteral("Fehler in")));
    QFile check(older.fileName());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("eine alte Datei\r\n"));
}

TEST_F(PlantedFaults, AnErrorFileThatCannotBeWrittenIsNeverAPassedTest) {
    // A folder where the file should go: the file cannot be made (a locked file acts alike).
    ASSERT_TRUE(QDir().mkpath(state().DatabaseDir + QStringLiteral("PlausiPersonen_ab.txt")));
    checks::PlausiOptions o;
    o.ahn.run = true;
    const checks::PlausiResult r = run(o);
    EXPECT_TRUE(r.persons.fileFailed);
    EXPECT_TRUE(r.persons.file.isEmpty());
    EXPECT_EQ(o.ahn.status, QStringLiteral("aa"));  // no stamp of a run that could not report
    const QStringList shown = user.messages();
    EXPECT_FALSE(anyContains(shown, QStringLiteral(" OK")));
    EXPECT_TRUE(anyContains(shown, QStringLiteral("PlausiPersonen_ab.txt")));
    EXPECT_TRUE(anyContains(shown, QStringLiteral("konnte nicht geschrieben werden")));
}

// A table the database could not open (its file missing, or damaged so that it is no table
// at all): the groups that read it did not run. They never say "OK", they tell the user,
// and they stay checked with their date for the next run; the other groups run as usual.
TEST_F(PlantedFaults, AGroupWhoseTableCouldNotBeOpenedNeverPasses) {
    const QString unions = state().DatabaseDir + t::Ehen;
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        if (database->ATab->isActive()) database->CloseDBank();
        if (damaged) {
            QFile file(unions);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            const QByteArray garbage(int(std::max<qint64>(file.size(), 4096)), '\xA5');
            file.write(garbage);
        } else {
            ASSERT_TRUE(QFile::remove(unions));
        }
        user.clearCalls();
        ASSERT_TRUE(openDatabase());
        ASSERT_FALSE(database->ETab->isActive());
        checks::PlausiOptions o = allGroups();
        o.mEhenStruktur = true;
        o.mEinzPers = true;
        const checks::PlausiResult r = run(o);
        const QStringList shown = user.messages();
        // Without the marriages nobody is called isolated; the user learns why the test was left out.
        EXPECT_FALSE(anyContains(messageLines(r.persons.file), QStringLiteral("Isolierte Person")))
            << messageLines(r.persons.file).join(u'\n').toStdString();
        EXPECT_TRUE(anyContains(shown, QStringLiteral("Isolierte Personen: die Tabelle Ehen.db konnte nicht geöffnet werden")))
            << shown.join(u'\n').toStdString();
        for (const char* passed : {"Test Ehen.db OK", "Test Kinder OK", "Ehen-Nr.-Test OK", "Ehen-Folge-Test OK"})
            EXPECT_FALSE(anyContains(shown, QString::fromUtf8(passed))) << passed;
        EXPECT_TRUE(anyContains(shown, QStringLiteral("Test Ehen.db: die Tabelle Ehen.db konnte nicht geöffnet werden")))
            << shown.join(u'\n').toStdString();
        EXPECT_TRUE(anyContains(shown, QStringLiteral("Test Kinder: die Tabelle Ehen.db konnte nicht geöffnet werden")));
        EXPECT_FALSE(r.unions.ran);
        EXPECT_FALSE(r.children.ran);
        for (const checks::CheckGroupEdits* g : {&o.ehe, &o.childs}) {
            EXPECT_TRUE(g->run);
            EXPECT_EQ(g->date, QStringLiteral("01.01.1998"));
            EXPECT_EQ(g->status, QStringLiteral("aa"));
        }
        EXPECT_TRUE(o.mEhenStruktur);
        // The persons' group read its own table.
        EXPECT_TRUE(r.persons.ran);
        EXPECT_FALSE(o.ahn.run);
    }
}

// The error files are made anew: a link planted under the name of one is refused, and the
// file it points to (outside the database folder) stays as it was.
TEST_F(PlantedFaults, AnErrorFileNeverWritesThroughALinkPlantedUnderItsName) {
    const QString outside = home_->path() + QStringLiteral("anderswo/");
    ASSERT_TRUE(QDir().mkpath(outside));
    const QStringList names{"PlausiPersonen_ab.txt", "EheFehler.txt"};
    for (const QString& name : names) {
        QFile victim(outside + name);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("fremde Daten\n");
        victim.close();
        ASSERT_TRUE(QFile::link(outside + name, state().DatabaseDir + name));
    }
    checks::PlausiOptions o;
    o.ahn.run = true;
    o.mEhenStruktur = true;  // 60 and 61 are marked "X" twice in a row
    const checks::PlausiResult r = run(o);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile victim(outside + name);
        ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
        EXPECT_EQ(victim.readAll(), QByteArray("fremde Daten\n"));
        EXPECT_TRUE(QFileInfo(state().DatabaseDir + name).isSymLink());
        EXPECT_TRUE(anyContains(user.messages(), name));
    }
    EXPECT_TRUE(r.persons.fileFailed);
    EXPECT_FALSE(anyContains(user.messages(), QStringLiteral(" OK")));
}

// Windows follow the tables through their data sources (and the main window through the
// person table's state). A run that pads the stored dates of every person posts each of them:
// the windows hear nothing per record, only the one wake at the end of the run.
TEST_F(PlantedFaults, TheRunTellsTheWindowsOnceNotPerRecord) {
    ASSERT_TRUE(openDatabase());
    int sourceStates = 0, sourceData = 0, tableStates = 0;
    std::vector<std::unique_ptr<ui::DataSource>> sources;
    for (db::Table* table : {database->ATab, database->ETab, database->LTab}) {
        auto source = std::make_unique<ui::DataSource>(table);
        QObject::connect(source.get(), &ui::DataSource::stateChanged, [&sourceStates] { ++sourceStates; });
        QObject::connect(source.get(), &ui::DataSource::dataChanged, [&sourceData] { ++sourceData; });
        sources.push_back(std::move(source));
    }
    const db::Subscription personState = database->ATab->stateChanged.subscribe([&tableStates] { ++tableStates; });
    checks::PlausiOptions o = allGroups();
    const checks::PlausiResult r = run(o);
    ASSERT_GE(r.paddedDates, 20);  // every person of the family was posted
    EXPECT_EQ(sourceStates, 0);
    EXPECT_EQ(tableStates, 0);
    EXPECT_LE(sourceData, 3);  // one wake per table
    EXPECT_FALSE(database->ATab->controlsDisabled());
}

TEST_F(PlantedFaults, ClearTextLinesNameEachPersonOnce) {
    checks::PlausiOptions o;
    o.childs.run = true;
    o.mPNs = true;
    const checks::PlausiResult r = run(o);
    const QStringList lines = messageLines(r.children.file);
    ASSERT_GE(lines.size(), 4);
    EXPECT_THAT(lines[0].toStdString(), ::testing::HasSubstr("PN= 31 Tod"));
    EXPECT_EQ(lines[1], QStringLiteral("     PN= 31 = Früh, Luise *01.01.1805 +01.01.1840 "));
    EXPECT_EQ(lines[2], QStringLiteral("     PN= 32 = Spät, Ida *01.06.1841 "));
    EXPECT_EQ(lines[3], QStringLiteral("     PN= 30 = Spät, Jürgen *01.01.1800 "));
}

// ---------------------------------------------------------------- the edge cases one by one

struct EdgeCase {
    const char* name;
    QList<QVariantMap> persons;
    QList<QVariantMap> marriages;
    const char* groupDate;
    QStringList personLines;  // patterns, as expectLines reads them
    QStringList childLines;
};

class PlausiEdge : public PlausiTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(PlausiEdge, GivesExactlyItsLines) {
    const EdgeCase& c = GetParam();
    addRows(t::Ahnen, c.persons);
    if (!c.marriages.isEmpty()) addRows(t::Ehen, c.marriages);
    checks::PlausiOptions o;
    o.ahn.run = o.childs.run = true;
    o.ahn.date = o.childs.date = QString::fromLatin1(c.groupDate);
    o.mEinzPers = o.mSansPlace = false;  // the cases are small families, not whole trees
    const checks::PlausiResult r = run(o);
    if (c.personLines.isEmpty()) {
        EXPECT_TRUE(r.persons.file.isEmpty()) << messageLines(r.persons.file).join(u'\n').toStdString();
    } else {
        expectLines(withoutNumbers(messageLines(r.persons.file)), c.personLines);
    }
    if (c.childLines.isEmpty()) {
        EXPECT_TRUE(r.children.file.isEmpty()) << messageLines(r.children.file).join(u'\n').toStdString();
    } else {
        expectLines(withoutNumbers(messageLines(r.children.file)), c.childLines);
    }
}

const QVariantMap kNow = kChangedNow;
const QVariantMap kIn1997{{f::ActDate, QDateTime(QDate(1997, 6, 1), QTime(9, 0))}};

INSTANTIATE_TEST_SUITE_P(
    Cases, PlausiEdge,
    ::testing::Values(
        EdgeCase{"day31OfFebruary", {person(1, 0, 0, "m", "Bär", "Otto", "1850.02.31", kNow)}, {}, "01.01.1998",
                 {"PN= 1 DatumsFehler Geburt: 31.02.1850"}, {}},
        EdgeCase{"day29OfFebruaryInALeapYearIsADate", {person(1, 0, 0, "m", "Bär", "Otto", "1848.02.29", kNow)}, {}, "01.01.1998", {}, {}},
        EdgeCase{"day29OfFebruaryInACommonYear", {person(1, 0, 0, "m", "Bär", "Otto", "1850.02.29", kNow)}, {}, "01.01.1998",
                 {"PN= 1 DatumsFehler Geburt: 29.02.1850"}, {}},
        // The group date with a two-digit year is 1998: a change of 1997 is not tested.
        EdgeCase{"twoDigitYearOfTheGroupDate",
                 {person(1, 0, 0, "m", "", "Otto", "1850.01.01", kIn1997), person(2, 0, 0, "m", "", "Paul", "1850.01.01", kNow)},
                 {}, "01.01.98", {"PN= 2 Person ohne Familiennamen"}, {}},
        EdgeCase{"ownMother",
                 {person(1, 0, 1, "f", "Bär", "Anna", "1850.01.01", kNow)}, {}, "01.01.1998",
                 {"PN= 1 eigene Mutter", "PN= 1 Filiationsfehler: Kekule-Position 3", "PN= 1 Filiationsfehler: Kekule-Position 7",
                  "PN= 1 Filiationsfehler: Kekule-Position 15", "PN= 1 Filiationsfehler: Kekule-Position 31",
                  "PN= 1 Filiationsfehler: Kekule-Position 63"},
                 {}},
        // A grandfather who is his own grandson's son: the loop is found and the walk ends.
        EdgeCase{"loopOverThreeGenerations",
                 {person(1, 3, 0, "m", "Ring", "Hans", "1900.01.01", kNow), person(2, 1, 0, "m", "Ring", "Paul", "1920.01.01", kNow),
                  person(3, 2, 0, "m", "Ring", "Emil", "1940.01.01", kNow)},
                 {}, "01.01.1998",
                 {"PN= 1 Filiationsfehler: Kekule-Position 8", "PN= 2 Filiationsfehler: Kekule-Position 8",
                  "PN= 3 Filiationsfehler: Kekule-Position 8"},
                 {}},
        EdgeCase{"birthAfterTheMothersDeath",
                 {person(1, 0, 0, "m", "Bär", "Otto", "1800.01.01", kNow),
                  person(2, 0, 0, "f", "Bär", "Anna", "1805.01.01", with(kNow, {{f::SterDat, "1840.01.01"}, {f::SD, " "}})),
                  person(3, 1, 2, "f", "Bär", "Ida", "1840.06.01", kNow)},
                 {marriage(1, 1, 2, 1, "X", "01.05.1825")}, "01.01.1998", {},
                 {"PN= 2 Tod SPAN seit Kindsgeburt Kind-PN=3 Partner-PN=1"}},
        // The father may die up to 0.75 years before the birth; 0.8 years is too long.
        EdgeCase{"fatherDeadHalfAYearBefore",
                 {person(1, 0, 0, "m", "Bär", "Otto", "1800.01.01", with(kNow, {{f::SterDat, "1840.01.01"}, {f::SD, " "}})),
                  person(2, 0, 0, "f", "Bär", "Anna", "1805.01.01", kNow), person(3, 1, 2, "f", "Bär", "Ida", "1840.07.01", kNow)},
                 {marriage(1, 1, 2, 1, "X", "01.05.1825")}, "01.01.1998", {}, {}},
        EdgeCase{"fatherDeadTenMonthsBefore",
                 {person(1, 0, 0, "m", "Bär", "Otto", "1800.01.01", with(kNow, {{f::SterDat, "1840.01.01"}, {f::SD, " "}})),
                  person(2, 0, 0, "f", "Bär", "Anna", "1805.01.01", kNow), person(3, 1, 2, "f", "Bär", "Ida", "1840.11.01", kNow)},
                 {marriage(1, 1, 2, 1, "X", "01.05.1825")}, "01.01.1998", {},
                 {"PN= 1 Tod SPAN seit Kindsgeburt Kind-PN=3 Partner-PN=2"}},
        EdgeCase{"motherAged9",
                 {person(1, 0, 0, "m", "Bär", "Otto", "1850.01.01", kNow), person(2, 0, 0, "f", "Bär", "Anna", "1860.01.01", kNow),
                  person(3, 1, 2, "m", "Bär", "Karl", "1869.06.01", kNow)},
                 {marriage(1, 1, 2, 1, "X", "01.05.1880")}, "01.01.1998", {},
                 {"PN= 2 Alter bei Kindsgeburt: SPAN Kind-PN=3 Partner-PN=1"}},
        EdgeCase{"motherAged61",
                 {person(1, 0, 0, "m", "Bär", "Otto", "1800.01.01", kNow), person(2, 0, 0, "f", "Bär", "Anna", "1800.01.01", kNow),
                  person(3, 1, 2, "f", "Bär", "Eva", "1861.06.01", kNow)},
                 {marriage(1, 1, 2, 1, "X", "01.05.1820")}, "01.01.1998", {},
                 {"PN= 2 Alter bei Kindsgeburt: SPAN Kind-PN=3 Partner-PN=1"}},
        EdgeCase{"motherAged40IsFine",
                 {person(1, 0, 0, "m", "Bär", "Otto", "1800.01.01", kNow), person(2, 0, 0, "f", "Bär", "Anna", "1800.01.01", kNow),
                  person(3, 1, 2, "f", "Bär", "Eva", "1840.06.01", kNow)},
                 {marriage(1, 1, 2, 1, "X", "01.05.1820")}, "01.01.1998", {}, {}},
        // Twins have no birth gap; a child without birth date suspends the gap for the next.
        EdgeCase{"twinsAndAnUndatedChild",
                 {person(1, 0, 0, "m", "Bär", "Otto", "1800.01.01", kNow), person(2, 0, 0, "f", "Bär", "Anna", "1805.01.01", kNow),
                  person(3, 1, 2, "f", "Bär", "Eva", "1830.06.01", kNow), person(4, 1, 2, "f", "Bär", "Ida", "1830.06.01", kNow),
                  person(5, 1, 2, "m", "Bär", "Emil", "", with(kNow, {{f::TaufDat, "1830.08.01"}, {f::TD, " "}, {f::Rel, "?"}})), person(6, 1, 2, "m", "Bär", "Karl", "1830.10.01", kNow)},
                 {marriage(1, 1, 2, 1, "X", "01.05.1825")}, "01.01.1998", {},
                 {"PN= 1 Geburtsabstand: SPAN Kind-PN=6 Partner-PN=2"}},
        EdgeCase{"qualifierBeforeIsNoGedcomQualifier",
                 {person(1, 0, 0, "m", "Bär", "Otto", "1850.01.01", with(kNow, {{f::GD, "<"}})),
                  person(2, 0, 0, "m", "Bär", "Paul", "1850.01.01", with(kNow, {{f::GD, "u"}}))},
                 {}, "01.01.1998", {"PN= 1 Geburt: Datumsunschärfe '<' nicht gedcomkonform: "}, {}}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- age at marriage

struct UnionAgeCase {
    const char* name;
    const char* husbandBirth;
    const char* wifeBirth;
    QStringList lines;   // patterns, as expectLines reads them
    const char* age;     // the span the line names, from its start
};

class UnionAge : public PlausiTest, public ::testing::WithParamInterface<UnionAgeCase> {};

// Married on 01.06.1862; the least age at marriage is 15 years.
TEST_P(UnionAge, TheLeastAgeAtMarriage) {
    const UnionAgeCase& c = GetParam();
    addRows(t::Ahnen, {person(1, 0, 0, "m", "Bär", "Otto", c.husbandBirth, kChangedNow),
                       person(2, 0, 0, "f", "Kühn", "Anna", c.wifeBirth, kChangedNow)});
    addRows(t::Ehen, {marriage(1, 1, 2, 1, "X", "01.06.1862")});
    checks::PlausiOptions o;
    o.ehe.run = true;
    const checks::PlausiResult r = run(o);
    if (c.lines.isEmpty()) {
        EXPECT_TRUE(r.unions.file.isEmpty()) << messageLines(r.unions.file).join(u'\n').toStdString();
        EXPECT_TRUE(user.messages().contains(QStringLiteral("Test Ehen.db OK")));
        return;
    }
    const QStringList lines = withoutNumbers(messageLines(r.unions.file));
    expectLines(lines, c.lines);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_THAT(lines.first().toStdString(), ::testing::HasSubstr(std::string("Heiratsalter: ") + c.age));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnionAge,
    ::testing::Values(UnionAgeCase{"husbandAt12", "1850.01.01", "1840.01.01", {"PN= 1 Fehler Heiratsalter: SPAN PNM=1 PNF=2"}, "12:"},
                      UnionAgeCase{"wifeAt10", "1830.01.01", "1852.01.01", {"PN= 2 Fehler Heiratsalter: SPAN PNM=1 PNF=2"}, "10:"},
                      UnionAgeCase{"bothAt22", "1840.01.01", "1840.01.01", {}, ""}),
    [](const ::testing::TestParamInfo<UnionAgeCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace unit_plausibility_test
