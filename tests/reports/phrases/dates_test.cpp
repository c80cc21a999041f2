// Event date phrases: qualifiers, ranges, year-only mode, withheld dates, bad dates, places
// with their prepositions, and the pair rules of birth and baptism.

#include "phrasefixture.h"

#include "reports/phrases/datephrases.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/personphrases.h"

using namespace reports::phrases;
using namespace phrasestest;

// Tests store their places and persons first, then call open(), and only then set options and use
// ctx. Functions that read the current person also need at() before them.
class DatePhraseTest : public PhraseTest {};

namespace {

// Plain text with protected blanks written as "_" for readable cases.
QString P(const char* s) { return QString::fromUtf8(s).replace(QLatin1Char('_'), PB); }

}  // namespace

// No place is passed, so the expected text is the date part alone. It normally begins with a
// protected blank, ready to follow an event sign; the qualifiers x and g produce phrases without
// that blank.
TEST_F(DatePhraseTest, EventPhraseWordsQualifiersAndRanges) {
    open();
    options.set(opt::BCGrp, QStringLiteral("v.Chr."));
    const struct {
        const char* date;
        const char* q;
        const char* second;
        // Chooses between full words and short forms: the same range reads "zwischen ... und" when
        // true and "zw. ... u." when false. The qualifier v likewise moves from "vor" ahead of the
        // date to "(v)" behind it.
        bool words;
        // Cuts both dates to their years. A range within one year then collapses, so 12.05.1850 to
        // 14.05.1850 gives just 1850, while an end in 1851 keeps the range wording.
        bool yearOnly;
        const char* expected;
    } cases[] = {
        {"12.05.1850", "", "", true, false, "_12.05.1850"},
        {"12.05.1850", " ", "14.05.1850", true, false, "_zwischen_12.05.1850_und_14.05.1850"},
        {"12.05.1850", " ", "14.05.1850", false, false, "_zw._12.05.1850_u._14.05.1850"},
        {"12.05.1850", " ", "14.05.1850", true, true, "_1850"},
        {"12.05.1850", " ", "14.05.1851", true, true, "_zwischen_1850_und_1851"},
        {"12.05.1850", "x", "14.05.1850", true, false, "Gefallen_zwischen_12.05.1850_und_14.05.1850"},
        {"12.05.1850", "x", "", true, false, "Gefallen_12.05.1850"},
        {"12.05.1850", "g", "14.05.1850", true, false, "zwischen_12.05.1850_und_14.05.1850_gen."},
        {"12.05.1850", "f", "14.05.1850", true, false, "_frühestens_zwischen_12.05.1850_und_14.05.1850"},
        {"12.05.1850", "f", "14.05.1850", false, false, "_zw._12.05.1850_u._14.05.1850_(f)"},
        {"12.05.1850", "v", "", true, false, "_vor_12.05.1850"},
        {"12.05.1850", "v", "", false, false, "_12.05.1850_(v)"},
        {"12.05.1850", "c", "", true, true, "_ca._1850"},
        {"12.05.1850", "?", "", true, false, "_12.05.1850_(?)"},
        {"12.05.1850", "k", "", true, false, "_(k)_12.05.1850"},   // unknown qualifier: shown as itself
        {"12.05.1850", "{", "", true, false, "_(\\{)_12.05.1850"},  // and escaped
        {"12.05.1850", "!", "", true, false, "_..."},              // withheld
        {"12.05.1850", "V", "", true, false, "_..."},              // withheld by an upper-case qualifier
        {"12.05.1850", "V", "14.05.1850", true, false, "_..."},    // and no range either
        {"", " ", "", true, false, "_..."},
        {"  .  .    ", " ", "", true, false, "_..."},
        {"  .  .1850", " ", "", true, false, "_1850"},             // a bare year
        {"  .05.1850", " ", "", true, false, "_05.1850"},
        {"32.13.1850", " ", "", true, false, "_32.13.1850"},       // an impossible date is printed as stored
        {"  .  .-050", " ", "", true, false, "_050_v.Chr."},        // a negative year with the era suffix
        {"12.05.18{0", " ", "", true, false, "_12.05.18\\{0"},
    };
    for (const auto& c : cases) {
        // Fresh flags for each row, so nothing carries over from the row before.
        DateFlags flags;
        flags.words = c.words;
        flags.yearOnly = c.yearOnly;
        EXPECT_EQ(EventPhrase(*ctx, QString::fromUtf8(c.date), QString::fromUtf8(c.q), QString::fromUtf8(c.second),
                              flags, QString(), QString()),
                  P(c.expected))
            << c.date << " q=" << c.q << " second=" << c.second;
    }
}

TEST_F(DatePhraseTest, PlacesFollowWithTheirPrepositionAndIndexEntry) {
    // The columns are name, addition, the separator between the two, preposition, postal code and
    // country. Name and addition join to "Berg/Opf." and "Au a. Inn", the spellings the cases
    // below look up. An empty preposition falls back to "in".
    places({{"Neustadt", "", "", "bei", "12345", "D"}, {"Berg", "Opf.", "/", "", "", ""}, {"Au", "Inn", "a.", "", "", ""}});
    open();
    DateFlags flags;
    // A place text may carry an address after "#", which is printed behind a comma and does not
    // disturb the lookup of the name. A place that is not in the table still prints, with "in" and
    // without a postal code even when one is asked for. A blank place qualifier adds nothing.
    const struct {
        const char* place;
        const char* pq;
        bool prep;
        bool zip;
        const char* expected;
    } cases[] = {
        {"Neustadt", "", true, false, "_12.05.1850_bei_Neustadt"},
        {"Neustadt", "", false, false, "_12.05.1850_Neustadt"},
        {"Neustadt", "", true, true, "_12.05.1850_bei_D_12345_Neustadt"},
        {"Neustadt", "?", true, false, "_12.05.1850_bei_Neustadt_(?)"},
        {"Neustadt", " ", true, false, "_12.05.1850_bei_Neustadt"},
        {"Neustadt #Hauptstr. 3", "", true, false, "_12.05.1850_bei_Neustadt,_Hauptstr._3"},
        {"Unbekannt", "", true, true, "_12.05.1850_in_Unbekannt"},
        {"Berg/Opf.", "", true, false, "_12.05.1850_in_Berg/Opf."},
        {"Au a. Inn", "", true, false, "_12.05.1850_in_Au_a._Inn"},
        {"Ort {x}", "", true, false, "_12.05.1850_in_Ort_\\{x\\}"},
    };
    for (const auto& c : cases) {
        // The flags and options outlive a single row, so both switches are set again for each one.
        flags.withPreposition = c.prep;
        options.set(opt::wPLZ, c.zip);
        EXPECT_EQ(EventPhrase(*ctx, QStringLiteral("12.05.1850"), QString(), QString(), flags,
                              QString::fromUtf8(c.pq), QString::fromUtf8(c.place)),
                  P(c.expected))
            << c.place;
    }
    options.set(opt::wPLZ, false);
    // Drops the addition, so "Berg/Opf." prints as "Berg". The preposition is still expected
    // because flags keeps the value from the last row of the table.
    options.set(opt::ohnZus, true);
    EXPECT_EQ(EventPhrase(*ctx, QStringLiteral("12.05.1850"), QString(), QString(), flags, QString(),
                          QStringLiteral("Berg/Opf.")),
              P("_12.05.1850_in_Berg"));
    // With place index entries the hidden field follows the protected phrase.
    options.set(opt::ohnZus, false);
    options.set(opt::mOrte, true);
    // Adds country and postal code to the index entry only; the visible phrase stays without them
    // because wPLZ is off.
    options.set(opt::mInxPLZ, true);
    EXPECT_EQ(EventPhrase(*ctx, QStringLiteral("12.05.1850"), QString(), QString(), flags, QString(),
                          QStringLiteral("Neustadt")),
              P("_12.05.1850_bei_Neustadt") + QStringLiteral("{\\v {\\xe {\\i Neustadt (D 12345)}}}"));
    // The entry now carries the index type xef111 instead of the italic group, which is how a
    // separate place index can tell its entries apart.
    options.set(opt::mSepInx, true);
    EXPECT_TRUE(EventPhrase(*ctx, QStringLiteral("12.05.1850"), QString(), QString(), flags, QString(),
                            QStringLiteral("Neustadt"))
                    .endsWith(QStringLiteral("{\\v {\\xe Neustadt (D 12345)\\xef111}}")));
}

TEST_F(DatePhraseTest, EachPlaceIsLookedUpOncePerRun) {
    places({{"Neustadt", "", "", "bei", "12345", "D"}});
    open();
    // Postal code and index entry both need data of the place, so a lookup for each use would show
    // in the counter.
    options.set(opt::wPLZ, true);
    options.set(opt::mOrte, true);
    DateFlags flags;
    EventPhrase(*ctx, QStringLiteral("12.05.1850"), QString(), QString(), flags, QString(), QStringLiteral("Neustadt"));
    const qint64 afterFirst = ctx->tableLookups();
    EXPECT_GT(afterFirst, 0);
    for (int i = 0; i < 5; ++i)
        EventPhrase(*ctx, QStringLiteral("12.05.1850"), QString(), QString(), flags, QString(), QStringLiteral("Neustadt"));
    EXPECT_EQ(ctx->tableLookups(), afterFirst);
    // A new name has to raise the counter. This also shows that the equal count above comes from
    // the cache and not from a counter that stands still.
    EventPhrase(*ctx, QStringLiteral("12.05.1850"), QString(), QString(), flags, QString(), QStringLiteral("Altstadt"));
    EXPECT_GT(ctx->tableLookups(), afterFirst);
}

// EventPairPhrase words one event of the two and reports its choice through the optional last
// argument; BothEventsPhrase joins with a comma each event that has something to show.
TEST_F(DatePhraseTest, PairRulesChooseTheEventWithADate) {
    open();
    DateFlags flags;
    // Fills sign, date, qualifier and place of an event and leaves its last two fields empty.
    const auto ev = [](const char* sign, const char* date, const char* q, const char* place) {
        return EventData{QString::fromUtf8(sign), QString::fromUtf8(date), QString::fromUtf8(q),
                         QString::fromUtf8(place), QString(), QString()};
    };
    // Receives 1 for the first event, 2 for the second and 3 when neither has anything to word.
    int which = 0;
    // Birth date only, baptism place only: both are worded.
    EXPECT_EQ(BothEventsPhrase(*ctx, ev("*", "12.05.1850", "", ""), ev("~", "", "", "A"), flags),
              QStringLiteral("*") + P("_12.05.1850") + QStringLiteral(", ~") + P("_..._in_A"));
    // The birth wins by its date, and the baptism, which has only a place, is left out.
    EXPECT_EQ(EventPairPhrase(*ctx, ev("*", "12.05.1850", "", ""), ev("~", "", "", "A"), flags, &which),
              QStringLiteral("*") + P("_12.05.1850"));
    EXPECT_EQ(which, 1);
    // A withheld birth date: the baptism is worded, the withheld date never.
    EXPECT_EQ(EventPairPhrase(*ctx, ev("*", "12.05.1850", "!", ""), ev("~", "14.05.1850", "", ""), flags, &which),
              QStringLiteral("~") + P("_14.05.1850"));
    EXPECT_EQ(which, 2);
    // Without a place nothing of the withheld birth remains, so its sign goes as well and no comma
    // is left over.
    EXPECT_EQ(BothEventsPhrase(*ctx, ev("*", "12.05.1850", "!", ""), ev("~", "14.05.1850", "", ""), flags),
              QStringLiteral("~") + P("_14.05.1850"));
    // A withheld date with a place keeps the place only.
    EXPECT_EQ(BothEventsPhrase(*ctx, ev("*", "12.05.1850", "S", "B"), ev("~", "14.05.1850", "", ""), flags),
              QStringLiteral("*") + P("_..._in_B") + QStringLiteral(", ~") + P("_14.05.1850"));
    // Nothing at all: the empty phrase of the first event, and no pair text.
    EXPECT_EQ(EventPairPhrase(*ctx, ev("*", "", "", ""), ev("~", "", "", ""), flags, &which), EmptyPhrase(*ctx, QStringLiteral("*")));
    EXPECT_EQ(which, 3);
    // Unlike the pair phrase above, which falls back to the empty phrase of the first event, this
    // one returns no text at all.
    EXPECT_EQ(BothEventsPhrase(*ctx, ev("*", "", "", ""), ev("~", "", "", ""), flags), QString());
    // A sign-dropping qualifier drops the sign.
    EXPECT_EQ(EventPairPhrase(*ctx, ev("*", "12.05.1850", "x", ""), ev("~", "", "", ""), flags),
              P("Gefallen_12.05.1850"));
}

// The second argument selects the event, 1 for birth and 2 for death. Dates are stored year first
// and printed day first, so 1911.03.04 comes out as 04.03.1911.
TEST_F(DatePhraseTest, SecondDatesAndTheirYears) {
    person(1, {{f::GebDat, QStringLiteral("1850.05.12")}, {f::GebDat2, QStringLiteral("1851")},
               {f::SterDat, QStringLiteral("1910.02.01")}, {f::SterDat2, QStringLiteral("1911.03.04")}});
    // A second date made only of blanks and dots counts as no date, so both functions must return
    // an empty string.
    person(2, {{f::GebDat, QStringLiteral("1850.05.12")}, {f::GebDat2, QStringLiteral("    .  .")}});
    open();
    at(1);
    EXPECT_EQ(SecondDateYear(*ctx, 1), QStringLiteral("1851"));
    EXPECT_EQ(SecondDateYear(*ctx, 2), QStringLiteral("1911"));
    EXPECT_EQ(SecondDate(*ctx, 2), QStringLiteral("04.03.1911"));
    at(2);
    EXPECT_EQ(SecondDateYear(*ctx, 1), QString());
    EXPECT_EQ(SecondDate(*ctx, 1), QString());
}

// A second date matters only when its year differs: birth 1850 with 1851 shows the earlier year as
// "1850 (n)", death 1910 with 1911 the later one as "1911 (v)". Baptism stands in for a missing or
// withheld birth, and burial for a missing death. A death without a birth gets the dagger, and if
// nothing may be shown the summary is empty, without brackets.
TEST_F(DatePhraseTest, LifeDatesSummaryTable) {
    const struct {
        const char* geb;
        // Qualifier of the birth date: "?" is printed behind the year, while "!" and an upper-case
        // letter such as "T" withhold the date.
        const char* gd;
        const char* geb2;
        const char* taufe;
        const char* td;
        const char* ster;
        const char* sd;
        const char* ster2;
        const char* best;
        const char* expected;
    } cases[] = {
        {"1850", "?", "", "", "", "1910", "", "", "", " (1850 (?)-1910)"},
        {"1850.05.12", "", "1851", "", "", "", "", "", "", " (1850 (n))"},
        {"1850.05.12", "", "1850.06.01", "", "", "", "", "", "", " (1850)"},
        {"", "", "", "", "", "1910", "", "1911", "", " (\u20201911 (v))"},
        {"", "", "", "", "", "", "", "", "1910", " (\u20201910)"},
        {"1850", "!", "", "", "", "", "", "", "", ""},
        {"1850", "!", "", "1851.01.02", "", "", "", "", "", " (1851)"},
        {"1850", "!", "", "1851.01.02", "!", "", "", "", "", ""},
        {"1850", "T", "", "", "", "1910", "", "", "", " (\u20201910)"},
        {"", "", "", "", "", "", "", "", "", ""},
    };
    int pn = 0;
    for (const auto& c : cases)
        person(++pn, {{f::GebDat, QString::fromUtf8(c.geb)}, {f::GD, QString::fromUtf8(c.gd)},
                      {f::GebDat2, QString::fromUtf8(c.geb2)}, {f::TaufDat, QString::fromUtf8(c.taufe)},
                      {f::TD, QString::fromUtf8(c.td)}, {f::SterDat, QString::fromUtf8(c.ster)},
                      {f::SD, QString::fromUtf8(c.sd)}, {f::SterDat2, QString::fromUtf8(c.ster2)},
                      {f::BestDat, QString::fromUtf8(c.best)}});
    open();
    // Persons were numbered from 1 in table order, so restarting the counter pairs each row with
    // its own person again.
    pn = 0;
    for (const auto& c : cases) {
        at(++pn);
        EXPECT_EQ(LifeDatesSummary(*ctx, true), QString::fromUtf8(c.expected)) << "person " << pn;
        // With false as its second argument the summary is empty whatever dates the person has.
        EXPECT_EQ(LifeDatesSummary(*ctx, false), QString());
    }
}

TEST_F(DatePhraseTest, APersonsPhrasesQueryTheirOnePlaceOnce) {
    places({{"Neustadt", "", "", "bei", "12345", "D"}});
    // Both persons get the same data, so any difference in their lookup counts comes from the
    // cache. All four events name the same place, two of them without a date.
    for (int pn = 1; pn <= 2; ++pn)
        person(pn, {{f::FName, QStringLiteral("Meier")}, {f::GebDat, QStringLiteral("1850.05.12")},
                    {f::GebOrt, QStringLiteral("Neustadt")}, {f::TaufOrt, QStringLiteral("Neustadt")},
                    {f::SterDat, QStringLiteral("1910.02.01")}, {f::SterOrt, QStringLiteral("Neustadt")},
                    {f::BestOrt, QStringLiteral("Neustadt")}});
    open();
    // Turns on the options for postal codes and for place and person index entries together, so
    // that many parts of the phrase ask for the same place.
    for (const QString& id : {opt::wPLZ, opt::mOrte, opt::mOrteInx, opt::mOrtInx1, opt::mOrtInx2, opt::mOrtInx3,
                              opt::mOrtInx4, opt::mNamen, opt::mPersInx})
        options.set(id, true);
    report->CurrentIndexKey = QStringLiteral("1");
    // Taken after open() and the setup, so that only the lookups of the phrases are counted.
    const qint64 before = ctx->tableLookups();
    const QString first = PersonPhrases(*ctx, 1);
    EXPECT_TRUE(first.contains(P("bei_D_12345_Neustadt"))) << first.toStdString();
    // The person through the privacy filter, and the place once for its four events.
    EXPECT_EQ(ctx->tableLookups() - before, 2);
    // The next person of the run finds the place in the run's cache.
    const qint64 second = ctx->tableLookups();
    PersonPhrases(*ctx, 2);
    // The single lookup left is the one for the person.
    EXPECT_EQ(ctx->tableLookups() - second, 1);
}
