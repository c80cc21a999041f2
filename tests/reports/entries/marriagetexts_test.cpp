// The marriage sentences of report entries: signs and numbers of both partners, the kind,
// the partner named once, the marriage text of a partner missing from the database (with
// bad input), the supplements' form with its prefixes, and the widow caption. A partner
// output must hide is printed as the placeholder, never with its name.

#include "marriagefixture.h"

#include "reports/entries/marriagetexts.h"
#include "reports/entries/supplementoptions.h"
#include "reports/sources/partnerlines.h"

#include "common/datevalue.h"

#include <gtest/gtest.h>

using namespace reports::entries;
using namespace marriagetest;

class MarriageTextTest : public MarriageTest {};

TEST_F(MarriageTextTest, EntryPhraseNumbersKindsAndPartnerNamedOnce) {
    family();
    const struct {
        int pn;
        const char* sex;
        int count;
        int en;
        int lastPartner;
        QString expected;
    } cases[] = {
        // His first marriage, her third: both ordinals; kind "K" after the numbers.
        {1, "m", 2, 1, 0, P("oo_1/3 K_12.05.1875_in_Neustadt mit {\\b Weber} Anna.")},
        // The divorce record of the same union: the divorce sign, no kind text, no partner again.
        {1, "m", 2, 2, 2, P("o|o_1/3_01.01.1880.")},
        // A partner output must hide.
        {1, "m", 2, 3, 2, P("oo_2/1_03.04.1895 ") + Hidden + QStringLiteral(".")},
        // Seen from the woman: her ordinal first.
        {2, "f", 1, 1, 0, P("oo_3/1 K_12.05.1875_in_Neustadt mit {\\b Brunn} Karl.")},
        // One marriage each: no numbers.
        {8, "m", 1, 5, 0, P("oo_1897 mit {\\b Brunn} Maria.")},
        // Two marriages of the person: numbers even for ordinals 1/1.
        {4, "f", 2, 5, 0, P("oo_1/1_1897 mit {\\b Lang} Peter.")},
    };
    for (const auto& c : cases) {
        onMarriage(c.pn, c.en);
        int last = c.lastPartner;
        const QString text = EheEvent(*ctx, QString::fromLatin1(c.sex), c.count, last, c.pn, 1, true, nullptr);
        EXPECT_EQ(text, c.expected) << "pn " << c.pn << " en " << c.en;
        EXPECT_FALSE(text.contains(QStringLiteral("Geheim")) || text.contains(QStringLiteral("Eva")));
    }
    // The union kind "U" takes its own sign and no kind text; "von" joins a divorce's partner.
    setMarriageField(5, f::MarriageKind, QStringLiteral("U"));
    onMarriage(8, 5);
    int last = 0;
    EXPECT_EQ(EheEvent(*ctx, QStringLiteral("m"), 1, last, 8, 1, true, nullptr), P("o-o_1897 mit {\\b Brunn} Maria."));
    EXPECT_EQ(last, 4);
    setMarriageField(5, f::MarriageKind, QStringLiteral("T"));
    onMarriage(8, 5);
    last = 0;
    EXPECT_EQ(EheEvent(*ctx, QStringLiteral("m"), 1, last, 8, 1, true, nullptr), P("o|o_1897 von {\\b Brunn} Maria."));
    // Without "' mit ' Partner" two blanks join.
    options.set(mopt::mEmit, false);
    setMarriageField(5, f::MarriageKind, QString());
    onMarriage(8, 5);
    last = 0;
    EXPECT_EQ(EheEvent(*ctx, QStringLiteral("m"), 1, last, 8, 1, true, nullptr), P("oo_1897  {\\b Brunn} Maria."));
}

TEST_F(MarriageTextTest, UnmarkedUnionWithWithheldDateAndNothingAfterIsLeftOut) {
    family();
    setMarriageField(4, f::Datum, QString());
    setMarriageField(4, f::Text, QString());
    setMarriageField(4, f::V, QString());
    onMarriage(5, 4);
    int last = 0;
    EXPECT_EQ(EheEvent(*ctx, QStringLiteral("m"), 1, last, 5, 1, true, nullptr), QString());
    setMarriageField(4, f::V, QStringLiteral("X"));
    onMarriage(5, 4);
    const QString marked = EheEvent(*ctx, QStringLiteral("m"), 1, last, 5, 1, true, nullptr);
    EXPECT_TRUE(marked.startsWith(QStringLiteral("oo")) && marked.endsWith(QStringLiteral("....")))
        << marked.toStdString();
}

TEST_F(MarriageTextTest, PartnerFromTheMarriageTextWithBadInput) {
    family();
    options.set(mopt::KindGrp, 1);
    options.set(opt::mAlter, true);
    const QString dagger(QChar(0x2020));
    const struct {
        const char* text;
        int count;
        QString expected;
    } cases[] = {
        // Surname bold, dagger, the age in years, months and days.
        {"Müller Berta *01.02.1880 +03.04.1920", 1,
         P("oo_1905 mit {\\b Müller} Berta *01.02.1880 ") + dagger + QStringLiteral("03.04.1920, 40 J 2 M 2 T.")},
        // "+<." and "+<=." read "before"; no birth date, no age.
        {"Müller Berta +<.1920", 1, P("oo_1905 mit {\\b Müller} Berta ") + dagger + QStringLiteral("vor 1920.")},
        {"Müller Berta +<=.1920", 1, P("oo_1905 mit {\\b Müller} Berta ") + dagger + QStringLiteral("vor 1920.")},
        // A birth sign without a date gives no age and no made-up one.
        {"Müller * ohne Datum +03.04.1920", 1,
         P("oo_1905 mit {\\b Müller} * ohne Datum ") + dagger + QStringLiteral("03.04.1920.")},
        // A death before the birth gives no age.
        {"Müller *01.02.1930 +03.04.1920", 1,
         P("oo_1905 mit {\\b Müller} *01.02.1930 ") + dagger + QStringLiteral("03.04.1920.")},
        // Neither does a day the month does not have.
        {"Müller *31.09.1850 +03.04.1920", 1,
         P("oo_1905 mit {\\b Müller} *31.09.1850 ") + dagger + QStringLiteral("03.04.1920.")},
        // "unbekannt" of an only marriage counts as empty; of one of several it is printed.
        {"unbekannt", 1, P("oo_1905.")},
        {"unbekannt", 2, P("oo_1/0_1905 mit unbekannt.")},
        // Typed RTF stays text.
        {"Name {\\b x}", 1, P("oo_1905 mit {\\b Name} \\{\\\\b x\\}.")},
    };
    for (const auto& c : cases) {
        setMarriageField(4, f::Text, QString::fromUtf8(c.text));
        onMarriage(5, 4);
        int last = 0;
        EXPECT_EQ(EheEvent(*ctx, QStringLiteral("m"), c.count, last, 5, 1, true, nullptr), c.expected) << c.text;
    }
    // Children from the database: the marriage text follows the date as it stands.
    options.set(mopt::KindGrp, 0);
    setMarriageField(4, f::Text, QStringLiteral("Müller Berta"));
    onMarriage(5, 4);
    int last = 0;
    EXPECT_EQ(EheEvent(*ctx, QStringLiteral("m"), 1, last, 5, 1, true, nullptr), P("oo_1905. Müller Berta."));
}

// A partner's religion ends the sentence with the headline's point: an abbreviation ("ev.")
// keeps its own point, one without gets one, and no sentence ends in "..". The marriage
// text typed with its full stop ends the sentence once too.
TEST_F(MarriageTextTest, APointEndingThePartnerEndsTheSentenceOnce) {
    family();
    options.set(mopt::mEBeruf, true);
    options.set(opt::mRel, true);
    const auto setPersonField = [this](int pn, const QString& field, const QString& value) {
        db::Table* a = database->ATab;
        ASSERT_TRUE(a->findKey({pn}));
        a->edit();
        a->setValue(field, value);
        a->post();
    };
    const struct {
        const char* religion;
        const char* end;  // how the partner's name ends the sentence
    } cases[] = {{"ev.", ", ev."}, {"rk", ", rk."}, {"", "."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.religion);
        for (int pn : {2, 8, 11}) setPersonField(pn, f::Rel, QString::fromUtf8(c.religion));
        const QString end = QString::fromUtf8(c.end);
        // The entry phrase, seen from the husband.
        onMarriage(1, 1);
        int last = 0;
        EXPECT_EQ(EheEvent(*ctx, QStringLiteral("m"), 2, last, 1, 1, true, nullptr).toStdString(),
                  (P("oo_1/3 K_12.05.1875_in_Neustadt mit {\\b Weber} Anna") + end).toStdString());
        // A child's marriage.
        onMarriage(4, 5);
        EXPECT_EQ(ChildMarriageText(*ctx, QStringLiteral("f"), 2, 1, nullptr).toStdString(),
                  (P("oo_1/1_1897 mit {\\b Lang} Peter") + end).toStdString());
        // The supplements' form with the kind's name.
        onMarriage(10, 7);
        int lastOrdinal = -1;
        EXPECT_EQ(EheEvent4(*ctx, QStringLiteral("f"), 1, lastOrdinal, 10, 1, true, nullptr).toStdString(),
                  (QStringLiteral("Verlobung: ") + P("_01.01.1870 mit {\\b Stein} Max") + end).toStdString());
    }
    // A partner missing from the database, named by a marriage text that ends with its point.
    setMarriageField(4, f::Text, QStringLiteral("Müller Berta, verw. Schulz."));
    onMarriage(5, 4);
    int last = 0;
    EXPECT_EQ(EheEvent(*ctx, QStringLiteral("m"), 1, last, 5, 1, true, nullptr).toStdString(),
              P("oo_1905. Müller Berta, verw. Schulz.").toStdString());
}

TEST_F(MarriageTextTest, SupplementsFormNamesKindsAndPrefixesOrdinals) {
    family();
    // A woman's engagement, church wedding (own ordinals 1, 1) and divorce (own ordinal 2).
    const struct {
        int en;
        QString expected;
    } cases[] = {
        {7, QStringLiteral("Verlobung: ") + P("_01.01.1870 mit {\\b Stein} Max.")},
        {8, QStringLiteral("Kirchliche Trauung: ") + P("_01.06.1870.")},
        {9, QStringLiteral("(2/1)") + PB + QStringLiteral("Scheidung: ") + P("_01.01.1880 von {\\b Stein} Max.")},
    };
    int lastOrdinal = -1;
    for (const auto& c : cases) {
        onMarriage(10, c.en);
        EXPECT_EQ(EheEvent4(*ctx, QStringLiteral("f"), 1, lastOrdinal, 10, 1, false, nullptr), c.expected) << c.en;
    }
    EXPECT_EQ(lastOrdinal, 2);
    // A kind outside the list of union kinds takes the sign form.
    setMarriageField(8, f::MarriageKind, QStringLiteral("Q"));
    onMarriage(10, 8);
    lastOrdinal = -1;
    EXPECT_EQ(EheEvent4(*ctx, QStringLiteral("f"), 1, lastOrdinal, 10, 1, false, nullptr),
              P("oo Q_01.06.1870 mit {\\b Stein} Max."));
}

TEST_F(MarriageTextTest, CompactAndPlainFormsHideTheHiddenPartner) {
    family();
    onMarriage(4, 6);
    const QString child = ChildMarriageText(*ctx, QStringLiteral("f"), 2, 1, nullptr);
    EXPECT_TRUE(child.startsWith(P("oo_2/1_1920 mit "))) << child.toStdString();
    EXPECT_TRUE(child.endsWith(Hidden + QStringLiteral("."))) << child.toStdString();
    onMarriage(4, 6);
    QString previous;
    const QString plain = MarriagePlainText(*ctx, QStringLiteral("f"), 2, previous);
    EXPECT_TRUE(plain.startsWith(P("oo_2/1"))) << plain.toStdString();
    EXPECT_TRUE(plain.endsWith(QStringLiteral(" ") + Hidden)) << plain.toStdString();
    for (const QString& t : {child, plain})
        EXPECT_FALSE(t.contains(QStringLiteral("Geheim")) || t.contains(QStringLiteral("Otto"))) << t.toStdString();
    // The plain line repeats a place as "ebd.".
    previous.clear();
    onMarriage(1, 1);
    const QString first = MarriagePlainText(*ctx, QStringLiteral("m"), 2, previous);
    EXPECT_TRUE(first.contains(QStringLiteral("Neustadt"))) << first.toStdString();
    onMarriage(1, 1);
    const QString second = MarriagePlainText(*ctx, QStringLiteral("m"), 2, previous);
    EXPECT_TRUE(second.contains(QStringLiteral("ebd.")) && !second.contains(QStringLiteral("Neustadt")))
        << second.toStdString();
}

TEST_F(MarriageTextTest, CoupleMarriagePhraseFindsTheMarkedUnion) {
    family();
    at(1);
    EXPECT_EQ(CoupleMarriagePhrase(*ctx, 1, 2, nullptr), P("oo_1/3 K_12.05.1875_in_Neustadt."));
    EXPECT_EQ(CoupleMarriagePhrase(*ctx, 1, 12, nullptr), QString());
    EXPECT_EQ(CoupleMarriagePhrase(*ctx, 0, 0, nullptr), QString());
    // His second union: the product of the ordinals is 2, so the numbers print.
    EXPECT_EQ(CoupleMarriagePhrase(*ctx, 1, 7, nullptr), P("oo_2/1_03.04.1895."));
}

TEST_F(MarriageTextTest, WidowTextByDateAndHusband) {
    family();
    const struct {
        int pn;
        const char* date;
        QString expected;
    } cases[] = {
        {2, "01.01.1920", QStringLiteral("01.01.1920: Witwe Brunn")},  // husband died 1910
        {2, "01.01.1900", QStringLiteral("01.01.1900: Brunn")},        // married, husband alive
        {2, "01.01.1870", QStringLiteral("01.01.1870: Weber")},        // before the marriage
        {2, "1920", QStringLiteral("1920: Brunn")},                    // a bare year is no plain date
        {1, "01.01.1920", QStringLiteral("01.01.1920: Brunn")},        // a man keeps his name
        {12, "01.01.1970", QStringLiteral("01.01.1970: ") + Hidden},   // a hidden husband lends no name
    };
    for (const auto& c : cases) {
        at(c.pn);
        EXPECT_EQ(WidowText(*ctx, QString::fromLatin1(c.date)), c.expected) << c.pn << " " << c.date;
        EXPECT_EQ(ctx->person().PN, c.pn);
    }
}

TEST_F(MarriageTextTest, PartnerPartsCountsParentsAndName) {
    family();
    using namespace reports::sources;
    at(1);
    EXPECT_EQ(CountXMarriages(*ctx, QStringLiteral("m")), 2);  // the divorce record is no marriage
    at(10);
    EXPECT_EQ(CountXMarriages(*ctx, QStringLiteral("f")), 1);

    options.set(mopt::mPElt, true);
    at(4);
    EXPECT_EQ(PartnerParentsInline(*ctx, 1, nullptr), QStringLiteral(" <{\\b Brunn} Karl und {\\b Weber} Anna>"));
    EXPECT_EQ(ctx->person().PN, 4);
    // Family sheets and the family book print no partner's parents.
    EXPECT_EQ(PartnerParentsInline(*ctx, 2, nullptr), QString());
    EXPECT_EQ(PartnerParentsInline(*ctx, 5, nullptr), QString());
    // A hidden parent is the placeholder.
    at(13);
    EXPECT_EQ(PartnerParentsInline(*ctx, 1, nullptr), QStringLiteral(" <") + Hidden + QStringLiteral(" und {\\b Alt} Rosa>"));
    // In the entry phrase the parents follow the partner's name.
    onMarriage(8, 5);
    int last = 0;
    EXPECT_EQ(EheEvent(*ctx, QStringLiteral("m"), 1, last, 8, 1, true, nullptr),
              P("oo_1897 mit {\\b Brunn} Maria <{\\b Brunn} Karl und {\\b Weber} Anna>."));
    options.set(mopt::mPElt, false);

    // The partner's name without bold; a dagger when the partner died before the exact date.
    at(1);
    EXPECT_EQ(MarriagePartnerName(*ctx, QString(), ParseDateValue(QStringLiteral("01.01.1920"), QString()), false, nullptr),
              QString(QChar(0x2020)) + QStringLiteral("Brunn Karl"));
    EXPECT_EQ(MarriagePartnerName(*ctx, QString(), ParseDateValue(QStringLiteral("01.01.1900"), QString()), false, nullptr),
              QStringLiteral("Brunn Karl"));
    // A bare year is no exact reference date.
    EXPECT_EQ(MarriagePartnerName(*ctx, QString(), ParseDateValue(QStringLiteral("1920"), QString()), true, nullptr),
              QStringLiteral("Brunn Karl"));
    ctx->SetPerson(3);
    EXPECT_EQ(MarriagePartnerName(*ctx, QString(), DateValue{}, false, nullptr), Hidden);
}

TEST_F(MarriageTextTest, CousinMarriageNamesTheKinshipBesideTheMarriage) {
    family();
    options.set(reports::options::mVerw, true);
    onMarriage(9, 11);
    int last = 0;
    EXPECT_EQ(EheEvent(*ctx, QStringLiteral("m"), 1, last, 9, 1, true, nullptr),
              P("oo_1920 mit {\\b Brunn} Frieda, Base mütterlicherseits."));
    options.set(reports::options::mVerw, false);
    onMarriage(9, 11);
    last = 0;
    EXPECT_EQ(EheEvent(*ctx, QStringLiteral("m"), 1, last, 9, 1, true, nullptr), P("oo_1920 mit {\\b Brunn} Frieda."));
}

TEST_F(MarriageTextTest, PlainFormKeepsAMarkedUnionWithoutDateAndPlace) {
    family();
    // Peter and Maria: marked, no date, no place. The short entry still names the union.
    setMarriageField(5, f::Datum, QString());
    onMarriage(8, 5);
    QString previous;
    const QString plain = MarriagePlainText(*ctx, QStringLiteral("m"), 1, previous);
    EXPECT_EQ(plain, QStringLiteral("oo {\\b Brunn}, Maria")) << plain.toStdString();
    // With a place only: the place without a date mark.
    setMarriageField(5, f::Ort, QStringLiteral("Hamm"));
    onMarriage(8, 5);
    EXPECT_EQ(MarriagePlainText(*ctx, QStringLiteral("m"), 1, previous), P("oo_Hamm {\\b Brunn}, Maria"));
    // A withheld date still drops the line.
    setMarriageField(5, f::Datum, QStringLiteral("1897"));
    setMarriageField(5, f::D, QStringLiteral("!"));
    onMarriage(8, 5);
    EXPECT_EQ(MarriagePlainText(*ctx, QStringLiteral("m"), 1, previous), QString());
}
