// Birth, baptism, death and burial phrases: double and single events, the "aus" rule,
// event-place registers, the cause of death, the age at death, date signs and the compact
// forms with "ebd.".

#include "phrasefixture.h"

#include "common/calendar.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/lifeevents.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QScopeGuard>

#include <memory>

// File-local names of this source stay its own inside a unity batch.
namespace unit_lifeevents_test {

using namespace reports::phrases;
using namespace phrasestest;

// Tests without source notes; each writes its own persons before open().
class LifeEventTest : public PhraseTest {};

namespace {

// Expected texts write "_" for the protected blank PB, so P("_12.05.1850_in_A") shows where a line
// may not break. Ordinary blanks stay ordinary, like the one before the next event.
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
    // The birth place goes to the register FirstEventPlace and the baptism place to the one after
    // it. The size is asserted because first() needs an entry to return.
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
    // Both events have a date and a place, and the birth carries "!" in GD. The single form passes
    // over this birth and words the baptism, so A must not reach the register of the birth places.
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
    // A person with only a name yields empty strings, without a stray sign or the leading blank
    // that DeathPhraseWithCause puts before a real phrase.
    at(2);
    EXPECT_EQ(BirthBaptismPhrase(*ctx), QString());
    EXPECT_EQ(BirthOrBaptismPhrase(*ctx), QString());
    EXPECT_EQ(DeathPhraseWithCause(*ctx), QString());
    QString previous;
    EXPECT_EQ(BirthBaptismCompact(*ctx, previous), QString());
}

TEST_F(LifeEventTest, BornSomewhereOnAnUnknownDateReadsAus) {
    // GD "a" with a place and no date gives "aus" and the place, without the birth sign. This
    // holds in the double and the single form, and switching InOrt off does not turn it into a
    // comma.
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
    // The cause is free text: its braces and the backslash of \par must reach the report as
    // characters, so each is escaped. Unescaped, \par would end the paragraph.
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
    // Dates are stored as year.month.day. From 1850.05.12 to 1910.02.01 it is 59 years to 12 May
    // 1909, 8 months to 12 January and 20 days to 1 February. Parts that are zero are left out, so
    // an exact anniversary reads "1 J". With nurJahr the years are just subtracted, 1910 - 1850 =
    // 60, though the birthday was not reached. The qualifier "c", a second death date or an
    // impossible date such as 30 February yields no age.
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

TEST_F(LifeEventTest, TheAgeIsGregorianWhateverTheCalendarWindowShows) {
    // February of 1900 has 28 days in the Gregorian calendar and 29 in the Julian one, which
    // the calendar window may have switched the program's calendar state to.
    person(1, {{f::GebDat, QStringLiteral("1900.02.15")}, {f::SterDat, QStringLiteral("1950.03.10")}});
    open();
    options.set(opt::mAlter, true);
    at(1);
    CalendarState& window = Calendar();
    const bool gregorian = window.Gregorian;
    // Calendar() hands out a reference to state shared by the whole program. Set up before the
    // first change, the guard puts the old value back however the test ends.
    const auto restore = qScopeGuard([&] { window.Gregorian = gregorian; });
    window.Gregorian = false;
    // Fifty years lead to 15 February; from there 13 days to the 28th and 10 in March make 23.
    // Counting a February of 29 days would give 24, so both calendar settings must yield the same
    // 23.
    EXPECT_EQ(AgePhrase(*ctx), P(", {\\i Alter:}_50_J_23_T"));
    window.Gregorian = true;
    EXPECT_EQ(AgePhrase(*ctx), P(", {\\i Alter:}_50_J_23_T"));
}

TEST_F(LifeEventTest, DateSignsUseFixedSignsAndTheRangeEnds) {
    // Both events have a range of dates. The birth sign takes the start with "nach", the death
    // sign the end with "vor", and the place is left out.
    person(1, {{f::GebDat, QStringLiteral("1850.05.12")}, {f::GebDat2, QStringLiteral("1850.06.01")},
               {f::GebOrt, QStringLiteral("A")}, {f::SterDat, QStringLiteral("1910.02.01")},
               {f::SterDat2, QStringLiteral("1911.03.04")}});
    person(2, {{f::TaufDat, QStringLiteral("1850.05.14")}, {f::BestDat, QStringLiteral("1910.02.03")}});
    open();
    at(1);
    EXPECT_EQ(BirthDateSign(*ctx), QStringLiteral("*") + P("_nach_12.05.1850"));
    EXPECT_EQ(DeathDateSign(*ctx), kDagger + P("_vor_04.03.1911"));
    // LabelnurJ takes effect only together with the second argument: with true just the year
    // remains, without it the full date stays.
    options.set(opt::LabelnurJ, true);
    EXPECT_EQ(BirthDateSign(*ctx, true), QStringLiteral("*") + P("_nach_1850"));
    EXPECT_EQ(BirthDateSign(*ctx), QStringLiteral("*") + P("_nach_12.05.1850"));
    at(2);
    EXPECT_EQ(BirthDateSign(*ctx), QStringLiteral("~") + P("_14.05.1850"));
    EXPECT_EQ(DeathDateSign(*ctx), kDoubleDagger + P("_03.02.1910"));
    // Unlike BirthDateSign, this one puts the birth sign "*" before the baptism date, here cut to
    // its year.
    EXPECT_EQ(BirthSignDate(*ctx), QStringLiteral("*") + P("_1850"));
}

TEST_F(LifeEventTest, CompactFormsWriteEbdForARepeatedPlace) {
    person(1, {{f::GebDat, QStringLiteral("1850.05.12")}, {f::GebOrt, QStringLiteral("A{1}")},
               {f::TaufDat, QStringLiteral("1850.05.14")}, {f::TaufOrt, QStringLiteral("A{1}")},
               {f::SterDat, QStringLiteral("1910.02.01")}, {f::SterOrt, QStringLiteral("A{1}")},
               {f::BestDat, QStringLiteral("1910.02.03")}, {f::BestOrt, QStringLiteral("B")}, {f::BD, QStringLiteral("x")}});
    open();
    at(1);
    // Carries the last place from one call to the next. It starts empty so that the birth place is
    // written out; the death place becomes "ebd." only because the same variable is handed on from
    // the birth call.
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

// Source notes after the events: the references of the person's sources and marked memo
// passages signed "*" follow the birth or baptism, those signed "+" the death or burial; the
// cause of death has its keys as notes. Annotation marks are numbered in citing order.
class LifeEventNotesTest : public PhraseTest {
protected:
    // Order matters: rows and options first, then open(), then the notes, which take both database
    // and options, and last the pointer in ctx through which the phrases find them.
    void SetUp() override {
        PhraseTest::SetUp();
        // KB(*12) and the memo's Pfarr(*5) belong to the birth, StA(+7) to the death; Heimat(^3)
        // and the unsigned Brief must stay out of both. The memo passage is marked by the section
        // signs around it. Arzt is a key inside the cause of death.
        person(1, {{f::GebDat, QStringLiteral("1850.05.12")},
                   {f::GebOrt, QStringLiteral("A")},
                   {f::SterDat, QStringLiteral("1900.01.02")},
                   {f::SterOrt, QStringLiteral("B")},
                   {f::TodesUrs, QStringLiteral("Typhus /Arzt/")},
                   {f::Quellen, QStringLiteral("$ KB(*12) StA(+7) Heimat(^3) Brief")},
                   {f::Memo, QStringLiteral("Notiz \u00A7/Pfarr(*5)/\u00A7")}});
        person(2, {{f::FName, QStringLiteral("Leer")}, {f::Quellen, QStringLiteral("$ KB(*9) StA(+8)")}});
        options.set(reports::options::mDOC, true);
        options.set(reports::options::bEreig, true);
        options.set(reports::options::QuGrp, 3);
        options.set(reports::options::mBmk, false);
        options.set(opt::EinzDplBox, 1);
        open();
        notes = std::make_unique<reports::sources::SourceNotes>(*database, options);
        ctx->notes = notes.get();
    }
    // ctx holds a plain pointer, so it is cleared before the notes are destroyed, and both happen
    // before the base class tears down the rest.
    void TearDown() override {
        ctx->notes = nullptr;
        notes.reset();
        PhraseTest::TearDown();
    }
    // The note mark under QuGrp 3: a group with character style 21, bold and raised, around the
    // number.
    static QString mark(int n) { return QStringLiteral("{\\cs21\\b\\super ") + QString::number(n) + QLatin1Char('}'); }
    std::unique_ptr<reports::sources::SourceNotes> notes;
};

TEST_F(LifeEventNotesTest, EachEventPairTakesTheNotesOfItsSign) {
    const QString birth = QStringLiteral("*") + P("_12.05.1850_in_A");
    const QString death = kDagger + P("_02.01.1900_in_B");
    at(1);
    // Birth: the source list's KB(*12), then the memo's Pfarr(*5); "^" and unsigned keys
    // belong to other phrases.
    EXPECT_EQ(BirthOrBaptismPhrase(*ctx), birth + mark(1) + QLatin1Char(' ') + mark(2));
    EXPECT_EQ(DeathOrBurialPhrase(*ctx), death + mark(3));
    // Cited again: the same numbers.
    EXPECT_EQ(BirthBaptismPhrase(*ctx), birth + mark(1) + QLatin1Char(' ') + mark(2));
    EXPECT_EQ(DeathBurialPhrase(*ctx), death + mark(3));
    options.set(opt::EinzDplBox, 0);
    EXPECT_TRUE(BirthBaptismPhrase(*ctx).endsWith(mark(1) + QLatin1Char(' ') + mark(2)));
    // Five phrase calls wrote eight marks, yet the list holds only three annotations: a repeated
    // citation finds its old number.
    EXPECT_EQ(notes->AnnotationList.size(), 3);
    EXPECT_FALSE(notes->AnnotationList.join(QString()).contains(QStringLiteral("Heimat")));
    EXPECT_FALSE(notes->AnnotationList.join(QString()).contains(QStringLiteral("Brief")));
}

TEST_F(LifeEventNotesTest, CauseOfDeathKeysBecomeNotes) {
    options.set(opt::mTU, true);
    at(1);
    const QString t = DeathPhraseWithCause(*ctx);
    // The death's own note after the phrase, the cause's key as the next note inside it.
    EXPECT_TRUE(t.startsWith(QStringLiteral(" ") + kDagger + P("_02.01.1900_in_B") + mark(1) + QStringLiteral(" (Typhus")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(mark(2))) << t.toStdString();
    EXPECT_TRUE(t.endsWith(QStringLiteral(")"))) << t.toStdString();
    // The key leaves the text together with its slashes and lives on as annotation 2.
    EXPECT_FALSE(t.contains(QStringLiteral("/Arzt/"))) << t.toStdString();
    EXPECT_EQ(notes->AnnotationList.size(), 2);
}

TEST_F(LifeEventNotesTest, NoNotesForAnEmptyPhraseOrWithoutTheReportsNotes) {
    at(2);  // sources signed for birth and death, but no event data
    EXPECT_EQ(BirthOrBaptismPhrase(*ctx), QString());
    EXPECT_EQ(BirthBaptismPhrase(*ctx), QString());
    EXPECT_EQ(DeathPhraseWithCause(*ctx), QString());
    // A number taken for a phrase that stays empty would leave a gap in the report's numbering.
    EXPECT_EQ(notes->NoteCounter, 0);
    EXPECT_TRUE(notes->AnnotationList.isEmpty());

    ctx->notes = nullptr;
    options.set(opt::mTU, true);
    at(1);
    EXPECT_EQ(BirthOrBaptismPhrase(*ctx), QStringLiteral("*") + P("_12.05.1850_in_A"));
    // The keys are cut out only when there are notes to take them; without notes the cause is
    // printed as stored, slashes included.
    EXPECT_EQ(DeathPhraseWithCause(*ctx), QStringLiteral(" ") + kDagger + P("_02.01.1900_in_B") +
                                              QStringLiteral(" (Typhus /Arzt/)"));
    EXPECT_EQ(notes->NoteCounter, 0);
}

TEST_F(LifeEventNotesTest, NoteFormFollowsTheSettings) {
    struct Case {
        int form;          // QuGrp
        const char* part;  // expected in the phrase, empty: nothing after the phrase
    };
    const Case cases[] = {
        {0, ""},  // in the body text: the source list prints them, no marks here
        {1, "\\chftn {\\footnote \\pard\\plain \\s18"},
        {2, "\\chftn {\\footnote\\ftnalt \\pard\\plain \\s20"},
        {3, "{\\cs21\\b\\super 1}"},
    };
    const QString birth = QStringLiteral("*") + P("_12.05.1850_in_A");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.form);
        options.set(reports::options::QuGrp, k.form);
        // Made after QuGrp is set, and new for each form, so that the numbered form can expect a
        // 1.
        reports::sources::SourceNotes fresh(*database, options);
        ctx->notes = &fresh;
        at(1);
        const QString t = BirthOrBaptismPhrase(*ctx);
        // An empty part demands the bare phrase. The other forms are only searched for the given
        // piece, since a footnote's own text follows it.
        if (*k.part == 0) {
            EXPECT_EQ(t, birth);
        } else {
            EXPECT_TRUE(t.startsWith(birth)) << t.toStdString();
            EXPECT_TRUE(t.contains(QString::fromUtf8(k.part))) << t.toStdString();
        }
        // fresh is destroyed at the end of this pass, so ctx must point back to the fixture's
        // notes before that.
        ctx->notes = notes.get();
    }
}

}  // namespace unit_lifeevents_test
