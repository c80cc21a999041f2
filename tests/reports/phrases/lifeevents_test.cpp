// Birth, baptism, death and burial phrases: double and single events, the "aus" rule,
// event-place registers, the cause of death, the age at death, date signs and the compact
// forms with "ebd.".

#include "phrasefixture.h"

#include "reports/phrases/datephrases.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/lifeevents.h"

using namespace reports::phrases;
using namespace phrasestest;

class LifeEventTest : public PhraseTest {};

namespace {

QString P(const char* s) { return QString::fromUtf8(s).replace(QLatin1Char('_'), PB); }
const QString kDagger = QString(QChar(0x2020));
const QString kDoubleDagger = QString(QChar(0x2021));

}  // namespace

TEST_F(LifeEventTest, DoubleEventWordsBothAndRegistersBothPlaces) {
    person(1, {{f::GebDat, QStringLiteral("1850.05.12")}, {f::GebOrt, QStringLiteral("A")},
               {f::TaufDat, QStringLiteral("1850.05.14")}, {f::TaufOrt, QStringLiteral("B")}});
    open();
    options.set(opt::mOrtInx1, true);
    options.set(opt::mOrtInx2, true);
    report->CurrentIndexKey = QStringLiteral("3");
    at(1);
    EXPECT_EQ(BirthBaptismPhrase(*ctx), QStringLiteral("*") + P("_12.05.1850_in_A") + QStringLiteral(", ~") +
                                            P("_14.05.1850_in_B"));
    ASSERT_EQ(report->registers[reg::FirstEventPlace].size(), 1);
    EXPECT_EQ(report->registers[reg::FirstEventPlace].entries().first().key, QStringLiteral("A"));
    ASSERT_EQ(report->registers[reg::FirstEventPlace + 1].size(), 1);
    EXPECT_EQ(report->registers[reg::FirstEventPlace + 1].entries().first().key, QStringLiteral("B"));
    // Without an index key nothing is filed.
    report->registers[reg::FirstEventPlace].clear();
    report->CurrentIndexKey.clear();
    BirthBaptismPhrase(*ctx);
    EXPECT_TRUE(report->registers[reg::FirstEventPlace].isEmpty());
}

TEST_F(LifeEventTest, SingleEventWordsTheOneWithADateAndRegistersItsPlaceOnly) {
    person(1, {{f::TaufDat, QStringLiteral("1850.05.14")}, {f::TaufOrt, QStringLiteral("B")}, {f::GebOrt, QStringLiteral("A")},
               {f::GD, QStringLiteral("!")}, {f::GebDat, QStringLiteral("1850.05.12")}});
    person(2, {{f::FName, QStringLiteral("Leer")}});
    open();
    options.set(opt::EinzDplBox, 1);
    options.set(opt::mOrtInx1, true);
    options.set(opt::mOrtInx2, true);
    report->CurrentIndexKey = QStringLiteral("3");
    at(1);
    EXPECT_EQ(BirthBaptismPhrase(*ctx), QStringLiteral("~") + P("_14.05.1850_in_B"));
    EXPECT_TRUE(report->registers[reg::FirstEventPlace].isEmpty());
    EXPECT_EQ(report->registers[reg::FirstEventPlace + 1].size(), 1);
    EXPECT_EQ(BirthOrBaptismPhrase(*ctx), QStringLiteral("~") + P("_14.05.1850_in_B"));
    at(2);
    EXPECT_EQ(BirthBaptismPhrase(*ctx), QString());
    EXPECT_EQ(BirthOrBaptismPhrase(*ctx), QString());
    EXPECT_EQ(DeathPhraseWithCause(*ctx), QString());
    QString previous;
    EXPECT_EQ(BirthBaptismCompact(*ctx, previous), QString());
}

TEST_F(LifeEventTest, BornSomewhereOnAnUnknownDateReadsAus) {
    person(1, {{f::GD, QStringLiteral("a")}, {f::GebOrt, QStringLiteral("Hamburg")}});
    open();
    at(1);
    EXPECT_EQ(BirthBaptismPhrase(*ctx), P("aus_Hamburg"));
    options.set(opt::EinzDplBox, 1);
    EXPECT_EQ(BirthBaptismPhrase(*ctx), P("aus_Hamburg"));
    options.set(opt::InOrt, false);
    EXPECT_EQ(BirthOrBaptismPhrase(*ctx), P("aus_Hamburg"));
}

TEST_F(LifeEventTest, CauseOfDeathStandsBetweenDeathAndBurial) {
    person(1, {{f::SterDat, QStringLiteral("1910.02.01")}, {f::SterOrt, QStringLiteral("A")},
               {f::BestDat, QStringLiteral("1910.02.03")}, {f::BestOrt, QStringLiteral("A")},
               {f::TodesUrs, QStringLiteral("Typhus")}});
    person(2, {{f::SterDat, QStringLiteral("1910.02.01")}, {f::TodesUrs, QStringLiteral("Fieber {hoch} \\par")}});
    open();
    at(1);
    const QString death = kDagger + P("_01.02.1910_in_A");
    const QString burial = QStringLiteral(", ") + kDoubleDagger + P("_03.02.1910_in_A");
    EXPECT_EQ(DeathPhraseWithCause(*ctx), QStringLiteral(" ") + death + burial);
    options.set(opt::mTU, true);
    EXPECT_EQ(DeathPhraseWithCause(*ctx), QStringLiteral(" ") + death + QStringLiteral(" (Typhus)") + burial);
    at(2);
    EXPECT_EQ(DeathPhraseWithCause(*ctx),
              QStringLiteral(" ") + kDagger + P("_01.02.1910") + QStringLiteral(" (Fieber \\{hoch\\} \\\\par)"));
}

TEST_F(LifeEventTest, AgeAtDeathOnlyFromExactValidDates) {
    const struct {
        const char* geb;
        const char* gd;
        const char* ster;
        const char* ster2;
        bool yearOnly;
        const char* age;
    } cases[] = {
        {"1850.05.12", "", "1910.02.01", "", false, ", {\\i Alter:}_59_J_8_M_20_T"},
        {"1850.05.12", "", "1851.05.12", "", false, ", {\\i Alter:}_1_J"},
        {"1850.05.12", "c", "1910.02.01", "", false, ""},
        {"1850.05.12", "", "1910.02.01", "1910.03.01", false, ""},
        {"1850", "", "1910.02.01", "", false, ", {\\i Alter:}_60_J"},  // a bare year: whole years
        {"1850.05.12", "", "1910.02.01", "", true, ", {\\i Alter:}_60_J"},
        {"1850.13.32", "", "1910.02.01", "", false, ""},
        {"1850.05.12", "", "1850.02.30", "", false, ""},
    };
    int pn = 0;
    for (const auto& c : cases)
        person(++pn, {{f::GebDat, QString::fromUtf8(c.geb)}, {f::GD, QString::fromUtf8(c.gd)},
                      {f::SterDat, QString::fromUtf8(c.ster)}, {f::SterDat2, QString::fromUtf8(c.ster2)}});
    open();
    options.set(opt::mAlter, true);
    pn = 0;
    for (const auto& c : cases) {
        options.set(opt::nurJahr, c.yearOnly);
        at(++pn);
        EXPECT_EQ(AgePhrase(*ctx), P(c.age)) << c.geb << " - " << c.ster;
        // The age closes the death phrase.
        EXPECT_TRUE(DeathPhraseWithCause(*ctx).endsWith(P(c.age)));
    }
    options.set(opt::mAlter, false);
    EXPECT_EQ(AgePhrase(*ctx), QString());
}

TEST_F(LifeEventTest, DateSignsUseFixedSignsAndTheRangeEnds) {
    person(1, {{f::GebDat, QStringLiteral("1850.05.12")}, {f::GebDat2, QStringLiteral("1850.06.01")},
               {f::GebOrt, QStringLiteral("A")}, {f::SterDat, QStringLiteral("1910.02.01")},
               {f::SterDat2, QStringLiteral("1911.03.04")}});
    person(2, {{f::TaufDat, QStringLiteral("1850.05.14")}, {f::BestDat, QStringLiteral("1910.02.03")}});
    open();
    at(1);
    EXPECT_EQ(BirthDateSign(*ctx), QStringLiteral("*") + P("_nach_12.05.1850"));
    EXPECT_EQ(DeathDateSign(*ctx), kDagger + P("_vor_04.03.1911"));
    options.set(opt::LabelnurJ, true);
    EXPECT_EQ(BirthDateSign(*ctx, true), QStringLiteral("*") + P("_nach_1850"));
    EXPECT_EQ(BirthDateSign(*ctx), QStringLiteral("*") + P("_nach_12.05.1850"));
    at(2);
    EXPECT_EQ(BirthDateSign(*ctx), QStringLiteral("~") + P("_14.05.1850"));
    EXPECT_EQ(DeathDateSign(*ctx), kDoubleDagger + P("_03.02.1910"));
    EXPECT_EQ(BirthSignDate(*ctx), QStringLiteral("*") + P("_1850"));
}

TEST_F(LifeEventTest, CompactFormsWriteEbdForARepeatedPlace) {
    person(1, {{f::GebDat, QStringLiteral("1850.05.12")}, {f::GebOrt, QStringLiteral("A{1}")},
               {f::TaufDat, QStringLiteral("1850.05.14")}, {f::TaufOrt, QStringLiteral("A{1}")},
               {f::SterDat, QStringLiteral("1910.02.01")}, {f::SterOrt, QStringLiteral("A{1}")},
               {f::BestDat, QStringLiteral("1910.02.03")}, {f::BestOrt, QStringLiteral("B")}, {f::BD, QStringLiteral("x")}});
    open();
    at(1);
    QString previous;
    const QString birth = BirthBaptismCompact(*ctx, previous);
    EXPECT_TRUE(birth.startsWith(QStringLiteral("*") + PB + QStringLiteral("A\\{1\\}"))) << birth.toStdString();
    EXPECT_TRUE(birth.contains(QStringLiteral("~") + PB + QStringLiteral("ebd."))) << birth.toStdString();
    const QString death = DeathBurialCompact(*ctx, previous);
    EXPECT_TRUE(death.startsWith(kDagger + PB + QStringLiteral("ebd."))) << death.toStdString();
    // The burial's sign is dropped by its qualifier; its place is new.
    EXPECT_FALSE(death.contains(QStringLiteral("b") + PB)) << death.toStdString();
    EXPECT_TRUE(death.contains(PB + QStringLiteral("B"))) << death.toStdString();
    EXPECT_TRUE(bracesBalance(birth) && bracesBalance(death));
}
