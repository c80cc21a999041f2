// The details under the events of an imported person or family: dates with their
// qualifiers and periods, causes, types, notes, later marriages and family events in the
// marriage memo, and the citations of sources with their pages and data.
#include "common/memomarkup.h"
#include "importfixture.h"

#include "exchange/gedcom/recordroutines.h"
#include "support/qtprinters.h"

namespace exchangetest {
namespace {

using namespace exchange::gedcom;
namespace f = familydb::fields;

QByteArray ged(const char* body) { return QByteArray("0 HEAD\n1 CHAR UTF-8\n") + body + "0 TRLR\n"; }

// A page leaves as it came, apart from the "S." before a bare number: its location form
// reads back to the same text.
TEST(PageReferences, LocationsOfPagesKeepTheirText) {
    struct Case {
        const char16_t* value;
        const char16_t* page;
        const char16_t* written;  // what the export writes back
    } cases[] = {
        {u"12, 15", u"S.12/15", u"S.12, 15"},
        {u"Bd. 3, S. 12", u"Bd._3/S._12", u"Bd. 3, S. 12"},
        {u"Nr. 5/1890", u"Nr._5\uFF0F1890", u"Nr. 5/1890"},
        {u"Nr. 4 (Rückseite)", u"Nr._4_\uFF08Rückseite\uFF09", u"Nr. 4 (Rückseite)"},
        {u"S. 5, (Rand), a_b,c ~x*", u"S._5\uFF0C_\uFF08Rand\uFF09/a\uFF3Fb\uFF0Cc_\uFF5Ex\uFF0A", u"S. 5, (Rand), a_b,c ~x*"},
        {u"12/", u"S.12\uFF0F", u"S.12/"},
        {u"  ", u"", u""},
        {u"1855", u"1855", u"1855"},
        {u"06.1855", u"06.1855", u"06.1855"},
        {u"123", u"S.123", u"S.123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.value).toStdString());
        const QString page = NormalisePage(QString::fromUtf16(c.value));
        EXPECT_EQ(page, QString::fromUtf16(c.page));
        EXPECT_EQ(decodeSourceLocation(page), QString::fromUtf16(c.written));
        // Nothing in the location parts a reference or a source token.
        for (const QChar sep : {u' ', u',', u'(', u')', u'[', u']', u'~'}) EXPECT_FALSE(page.contains(sep));
    }
    // A location typed by hand reads as it always did.
    EXPECT_EQ(decodeSourceLocation(QStringLiteral("Bd.3/S.12_f")), QStringLiteral("Bd.3, S.12 f"));
}

TEST(PageReferences, ShortFormOfPages) {
    struct Case {
        const char* value;
        const char* page;
    } cases[] = {
        {"  ", ""},
        // A citation's year or month as the export writes it back stays a date; a page
        // number of other length is still a page.
        {"1855", "1855"},
        {"06.1855", "06.1855"},
        {"123", "S.123"},
        {"18550", "S.18550"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalisePage(QString::fromUtf8(c.value)), QString::fromUtf8(c.page)) << c.value;
}

TEST_F(ImportTest, DatesCausesAndNotesOfThePersonEvents) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Johann /Müller/\n1 SEX M\n"
                                "1 BIRT\n2 DATE 12 MAY 1850\n2 NOTE im Pfarrhaus\n3 CONT zweite Zeile\n2 CAUS Fieber\n"
                                "1 CHR\n2 DATE ABT 1850\n"
                                "1 BAPM\n2 DATE 3 JUN 1850\n"
                                "1 DEAT\n2 DATE BEF 1920\n2 CAUS Lungenentzündung\n"
                                "1 BURI\n2 DATE 4 APR 1919\n2 RELI ev.\n"
                                "0 @I2@ INDI\n1 NAME Anna /Schäfer/\n1 SEX F\n"
                                "1 BIRT\n2 DATE BET 1850 AND 1852\n"
                                "1 DEAT\n2 DATE 2 (unleserlich)\n")));
    ASSERT_TRUE(person("Johann"));
    struct Case {
        const QString& field;
        const char* value;
    } cases[] = {
        {f::GebDat, "1850.05.12"}, {f::GD, ""},
        // The later baptism makes the date "about 1850" exact and replaces it.
        {f::TaufDat, "1850.06.03"}, {f::TD, ""},
        {f::SterDat, "1920.  .  "}, {f::SD, "v"},
        {f::BestDat, "1919.04.04"}, {f::BD, ""},
        {f::TodesUrs, "Lungenentzündung"},
    };
    for (const Case& c : cases) EXPECT_EQ(field(c.field), QString::fromUtf8(c.value)) << c.field.toStdString();
    const QString memo = field(f::Memo);
    EXPECT_TRUE(memo.contains("Notiz zur Geburt: im Pfarrhaus\r\nzweite Zeile")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("Notiz zur Bestattung: ev.")) << memo.toStdString();
    // A cause of death under the birth is refused and logged.
    EXPECT_TRUE(logText().contains("hier ungültig")) << logText().toStdString();

    ASSERT_TRUE(person("Anna"));
    EXPECT_EQ(field(f::GebDat), "1850.  .  ");
    if (database->HasSecondDates()) {
        EXPECT_EQ(field(f::GebDat2), "1852.  .  ");
    } else {
        EXPECT_TRUE(field(f::Memo).contains("Geburt zwischen")) << field(f::Memo).toStdString();
    }
    // The phrase in brackets is kept as a note of the date.
    EXPECT_TRUE(field(f::Memo).contains("Notiz zum Todessdatum: (unleserlich)")) << field(f::Memo).toStdString();
}

// Trees merged by other programs carry a second birth or death of a person. The first one
// read stays, a later one fills only what is missing or makes a date more exact, and the
// rest of it is kept in the memo.
TEST_F(ImportTest, ASecondEventOfAKindKeepsTheFirstAndNotesTheRest) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Mary /Boleyn/\n1 SEX F\n"
                                "1 BIRT\n2 DATE ABT 1499\n2 PLAC Blickling Hall, Norfolk\n"
                                "1 DEAT\n2 DATE 19 JUL 1543\n2 PLAC Hungerford\n2 CAUS Fieber\n"
                                "1 BIRT\n2 DATE 1504\n2 PLAC Norfolk, England\n2 ADDR Hauptstraße 3\n"
                                "1 DEAT\n2 DATE 1543\n2 PLAC Hungerford\n2 CAUS Pest\n"
                                "1 BURI\n2 DATE 1543\n1 BURI\n2 DATE BEF 1544\n"
                                "0 @I2@ INDI\n1 NAME Anne /Cary/\n"
                                "1 BIRT Y\n1 BIRT\n2 PLAC Hever\n1 BIRT\n2 DATE 1501\n2 PLAC Kent\n"
                                "1 CHR\n2 DATE ABT 1501\n1 BAPM\n2 DATE 3 JUN 1501\n")));
    ASSERT_TRUE(person("Mary"));
    struct Case {
        const QString& field;
        const char* value;
    } mary[] = {
        {f::GebDat, "1499.  .  "}, {f::GebOrt, "Blickling Hall, Norfolk"}, {f::SterDat, "1543.07.19"},
        {f::SterOrt, "Hungerford"}, {f::TodesUrs, "Fieber"}, {f::BestDat, "1543.  .  "},
    };
    for (const Case& c : mary) EXPECT_EQ(field(c.field), QString::fromUtf8(c.value)) << c.field.toStdString();
    const QStringList lines = field(f::Memo).split("\r\n");
    for (const char* line : {"Weiteres Geburtsdatum: 1504", "Weiterer Geburtsort: Norfolk, England # Hauptstraße 3",
                             "Weitere Todesursache: Pest", "Weiteres Bestattungsdatum: vor 1544"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << field(f::Memo).toStdString();
    // The same place again and a coarser form of the kept date say nothing new.
    EXPECT_FALSE(field(f::Memo).contains("Sterbeort")) << field(f::Memo).toStdString();
    EXPECT_FALSE(field(f::Memo).contains("Sterbedatum")) << field(f::Memo).toStdString();

    // A birth without details leaves everything to the next; the place of the second and the
    // date of the third fill what was missing; the baptism "about" is made exact.
    ASSERT_TRUE(person("Anne"));
    EXPECT_EQ(field(f::GebDat), "1501.  .  ");
    EXPECT_EQ(field(f::GebOrt), "Hever");
    EXPECT_EQ(field(f::TaufDat), "1501.06.03");
    EXPECT_EQ(field(f::TD), "");
    EXPECT_TRUE(field(f::Memo).split("\r\n").contains("Weiterer Geburtsort: Kent")) << field(f::Memo).toStdString();
}

// A date the fields cannot hold is read once: its refusal is logged once, under the line,
// and the value is kept whole as the date's phrase, for a person's events and a marriage.
TEST_F(ImportTest, AnUnreadableDateIsLoggedOnceAndKeptAsItsPhrase) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Jörg /Weiß/\n1 SEX M\n1 FAMS @F1@\n"
                                "1 BIRT\n2 DATE ABOUT 1850\n"
                                "1 DEAT\n2 DATE 3 MAR 1901\n"
                                "1 BURI\n2 DATE 1076 or 1088\n"
                                "0 @I2@ INDI\n1 NAME Käthe /Groß/\n1 SEX F\n1 FAMS @F1@\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 12 X 1875\n")));
    const QString log = logText();
    EXPECT_EQ(log.count(QStringLiteral("Feldlänge")), 2) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("ABOUT 1850")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("12 X 1875")), 1) << log.toStdString();
    ASSERT_TRUE(person("Jörg"));
    EXPECT_EQ(field(f::SterDat), "1901.03.03");
    const QString memo = field(f::Memo);
    EXPECT_TRUE(memo.contains("Notiz zum Geburtsdatum: (ABOUT 1850)")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("Notiz zum Bestattungsdatum: (1076 or 1088)")) << memo.toStdString();
    EXPECT_FALSE(memo.contains("Todessdatum")) << memo.toStdString();
    db::Table* e = database->ETab;
    e->cancelRange();
    ASSERT_EQ(e->recordCount(), 1);
    e->first();
    const QString marriageMemo = e->value(f::Memo).toString();
    EXPECT_TRUE(marriageMemo.contains("(12 X 1875)")) << marriageMemo.toStdString();
}

TEST_F(ImportTest, MarriageDatesTypesAndFamilyEventsInTheMarriageMemo) {
    importOptions.FamGrp = FamilyMode::FamsChil;
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Otto /Brandt/\n1 SEX M\n1 FAMS @F1@\n"
                                "0 @I2@ INDI\n1 NAME Grete /Kühn/\n1 SEX F\n1 FAMS @F1@\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                                "1 ENGA\n2 DATE 1 MAR 1899\n"
                                "1 MARR\n2 DATE 10 APR 1899\n2 PLAC Stetten\n2 TYPE CIVIL\n"
                                "1 MARR\n2 DATE 12 MAY 1900\n2 PLAC Berlin\n2 TYPE RELI\n"
                                "1 DIV\n2 DATE FROM 1910 TO 1911\n")));
    db::Table* e = database->ETab;
    ASSERT_EQ(rows(e), 1);
    e->first();
    EXPECT_EQ(e->value(f::Datum).toString(), "10.04.1899");
    EXPECT_EQ(e->value(f::Ort).toString(), "Stetten");
    EXPECT_EQ(e->value(f::MarriageKind).toString(), "Z");
    const QString memo = e->value(f::Memo).toString();
    const QStringList lines = memo.split("\r\n");
    // The second wedding is a line of its own with its place after a blank; a church wedding
    // after a civil one is named.
    EXPECT_TRUE(lines.contains("Heirat am 12.05.1900 Berlin (Kirchliche Trauung)")) << memo.toStdString();
    EXPECT_TRUE(memo.contains(" am ") && memo.contains("1899")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("zwischen") && memo.contains("1910") && memo.contains("1911")) << memo.toStdString();
}

TEST_F(ImportTest, CitationsUnderEventsCarryTheirPagesAndDates) {
    ASSERT_TRUE(importBytes(ged("0 @S1@ SOUR\n1 TITL Kirchenbuch Stetten\n"
                                "0 @S2@ SOUR\n1 TITL Standesamt Berlin\n"
                                "0 @I1@ INDI\n1 NAME Otto /A/\n"
                                "1 BIRT\n2 DATE 1850\n2 SOUR @S1@\n3 PAGE 12, 15\n3 DATA\n4 DATE 1 FEB 1850\n"
                                "1 SOUR @S2@\n2 PAGE Bd. 3, S. 12\n"
                                "1 DEAT\n2 SOUR @S1@\n3 PAGE 12, 15\n"
                                "0 @I2@ INDI\n1 NAME Eva /B/\n1 DEAT\n2 SOUR Grabstein\n3 TEXT hier ruht\n")));
    ASSERT_TRUE(person("Otto"));
    // Each citation is a word of its own with the sign of its event ("*" birth, "+" death,
    // none the person) and its pages as written, the same page twice once.
    EXPECT_EQ(field(f::Quellen), "$ *S1/S.12/15/01.02.1850 S2/Bd._3/S._12 +S1/S.12/15");
    EXPECT_EQ(field(f::GebDat), "1850.  .  ");
    ASSERT_TRUE(person("Eva"));
    EXPECT_EQ(field(f::Quellen), "$ +Q");
    EXPECT_TRUE(field(f::Memo).contains("hier ruht")) << field(f::Memo).toStdString();
}

TEST_F(ImportTest, LifePhaseDatesTypesAndCauses) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Karl /Vogt/\n"
                                "1 OCCU Müller\n2 DATE FROM 1880 TO 1890\n2 TYPE Hauptberuf\n"
                                "1 EVEN\n2 TYPE Auswanderung\n2 DATE 1892\n2 CAUS Armut\n")));
    db::Table* l = database->LTab;
    ASSERT_EQ(rows(l), 2);
    l->first();
    // The type of an attribute goes in front of its value.
    EXPECT_EQ(l->value(f::Lebensph).toString(), "Hauptberuf: Müller");
    EXPECT_EQ(l->value(f::VonDatum).toString(), "  .  .1880");
    EXPECT_EQ(l->value(f::BisDatum).toString(), "  .  .1890");
    l->next();
    EXPECT_EQ(l->value(f::Lebensph).toString(), "Auswanderung");
    EXPECT_EQ(l->value(f::VonDatum).toString(), "  .  .1892");
    EXPECT_TRUE(l->value(f::Memo).toString().contains("Ursache: Armut")) << l->value(f::Memo).toString().toStdString();
}

TEST_F(ImportTest, MediaRecordsUnderEventsGoToTheMemo) {
    ASSERT_TRUE(importBytes(ged("0 @O1@ OBJE\n1 FILE grab.jpg\n"
                                "0 @I1@ INDI\n1 NAME Otto /A/\n1 BURI\n2 OBJE @O1@\n1 BIRT\n2 OBJE @O9@\n")));
    ASSERT_TRUE(person("Otto"));
    EXPECT_EQ(field(f::Memo), "Bild zur Bestattung: ~~grab.jpg ") << "an unknown pointer writes nothing";
}

TEST_F(ImportTest, AddressesJoinTheirEventsPlace) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Otto /A/\n"
                                "1 BIRT\n2 PLAC Neustadt\n2 ADDR Hauptstraße 3, 2. Stock\n3 CITY Neustadt\n3 POST 12345\n"
                                "1 DEAT\n2 ADDR Gartenweg 1\n3 CONT hinten\n2 PLAC Altdorf\n"
                                "1 BURI\n2 ADDR\n3 CITY Ulm\n2 DATE 1920\n"
                                "0 @I2@ INDI\n1 NAME Eva /B/\n")));
    ASSERT_TRUE(person("Otto"));
    // The address before or after the place, cut at its first comma.
    EXPECT_EQ(field(f::GebOrt), "Neustadt # Hauptstraße 3");
    EXPECT_EQ(field(f::SterOrt), "Altdorf # Gartenweg 1");
    // The lines below an empty address are consumed; the line after them counts again.
    EXPECT_EQ(field(f::BestDat), "1920.  .  ");
    // An ADDR given by its sub-lines is a whole address: nothing to report.
    EXPECT_FALSE(logText().contains("ADDR muss einen Wert haben")) << logText().toStdString();
}

// The city of a life phase's address stands for its place and is read as a place line is,
// so that the export's PLAC line brings back the same text.
TEST_F(ImportTest, TheCityOfALifePhaseIsReadAsItsPlaceLineWouldBe) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Otto /A/\n"
                                "1 RESI\n2 DATE 1682\n2 ADDR Le Château\n3 CITY Versailles,Yvelines\n3 POST 78000\n"
                                "1 OCCU Gärtner\n2 PLAC Versailles,Yvelines\n")));
    db::Table* l = database->LTab;
    ASSERT_EQ(rows(l), 2);
    QStringList places;
    for (l->first(); !l->eof(); l->next()) places << l->value(f::Ort).toString();
    ASSERT_FALSE(places.first().isEmpty());
    EXPECT_EQ(places.first(), places.last());
}

// GEDCOM 5.5.1 writes an address as an empty ADDR line with ADR1, CITY, POST below it; only
// an ADDR with no value anywhere is a fault, and its message names the ADDR line.
TEST_F(ImportTest, AnAddressByItsSubLinesIsValidAndItsStreetJoinsThePlace) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Otto /A/\n"
                                "1 BIRT\n2 PLAC Neustadt\n2 ADDR\n3 ADR1 Hauptstraße 3\n3 CITY Neustadt\n3 POST 12345\n"
                                "1 DEAT\n2 PLAC Altdorf\n2 ADDR\n3 ADR1\n2 DATE 1920\n"
                                "1 BURI\n2 PLAC Ulm\n2 ADDR\n3 CTRY Deutschland\n")));
    ASSERT_TRUE(person("Otto"));
    EXPECT_EQ(field(f::GebOrt), "Neustadt # Hauptstraße 3");
    EXPECT_EQ(field(f::SterOrt), "Altdorf");
    EXPECT_EQ(field(f::BestOrt), "Ulm");
    const QString log = logText();
    // One message, for the death's ADDR whose only sub-line is empty (line 13 of the file).
    EXPECT_EQ(log.count("ADDR muss einen Wert haben"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("Zeile 13: 2 ADDR")) << log.toStdString();
}

// The descriptor of a birth, baptism, death or burial is kept in the memo, not reported as
// unknown; under an event the import does not know it still is.
TEST_F(ImportTest, TypesOfThePersonsEventsAreKept) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Otto /A/\n"
                                "1 BIRT\n2 TYPE Totgeburt\n2 DATE 1850\n"
                                "1 CHR\n2 TYPE Nottaufe\n"
                                "1 DEAT\n2 TYPE gefallen\n"
                                "1 BURI\n2 TYPE Seebestattung\n"
                                "1 EVEN Weiß\n2 TYPE Hautfarbe\n")));
    ASSERT_TRUE(person("Otto"));
    const QString memo = field(f::Memo);
    for (const char* part : {"Notiz zur Geburt: Totgeburt", "Notiz zur Taufe: Nottaufe", "Notiz zum Tod: gefallen",
                             "Notiz zur Bestattung: Seebestattung"})
        EXPECT_TRUE(memo.contains(QString::fromUtf8(part))) << part << " in " << memo.toStdString();
    EXPECT_EQ(field(f::GebDat), "1850.  .  ");
    EXPECT_FALSE(logText().contains("Type hier nicht bekannt")) << logText().toStdString();
}

}  // namespace
}  // namespace exchangetest
