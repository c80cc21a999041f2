// Places, dates and citations of a file of others through import, export and a second
// import: each value comes back on the second round as the first export wrote it.

#include "importfixture.h"

#include "common/dates.h"

#include "familydb/schema.h"
#include "platform/db/tablefile.h"

#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/personcircle.h"
#include "gedcomsummary.h"
#include "grampsreader.h"
#include "reports/sources/sourceoptions.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace exchangetest {
namespace {

namespace f = familydb::fields;

struct PlaceCase {
    const char* date;
    const char* place;
    const char* exportedDate;   // the marriage's DATE in the first export
    const char* exportedPlace;  // its PLAC
};

class RoundTrip : public ImportTest {
protected:
    // The lookup folder holds its places table, as every installation's does: the import
    // registers each place with its country there, and the export finds it again.
    void SetUp() override {
        ImportTest::SetUp();
        db::createTableFile(state().LookupDir + familydb::tables::Orte, familydb::orteDef());
    }
    QString exportAll(const QString& name, const exchange::gedcom::GedcomExportOptions& exportOptions = {}) {
        const QString path = files_.path() + u'/' + name;
        database->ATab->cancelRange();
        database->ATab->first();
        familydb::PersonCircle circle(*database);
        EXPECT_TRUE(circle.BuildPersonCircle(database->ATab->value(f::PN).toInt(), {}));
        const auto written = exchange::gedcom::WriteGedcomFile(*database, options, circle, path, exportOptions);
        EXPECT_TRUE(written.ok) << written.error.toStdString();
        return path;
    }
    void freshDatabase(const QString& name) {
        database->CloseDBank();
        state().DatabaseDir = files_.path() + u'/' + name + u'/';
        QDir().mkpath(state().DatabaseDir);
        createDatabase();
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
    }
};

class PlaceRoundTrip : public RoundTrip, public ::testing::WithParamInterface<PlaceCase> {};

// A marriage and a birth with the date and place of a file of others: the first export
// writes the date and place the table holds, the second round gives the same lines again.
TEST_P(PlaceRoundTrip, MarriageAndBirthKeepDateAndPlace) {
    const PlaceCase c = GetParam();
    const QByteArray file = QByteArray("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Huber/\n1 SEX M\n1 BIRT\n2 DATE ") +
                            c.date + "\n2 PLAC " + c.place +
                            "\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Anna /Maier/\n1 SEX F\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB "
                            "@I1@\n1 WIFE @I2@\n1 MARR\n2 DATE " +
                            c.date + "\n2 PLAC " + c.place + "\n0 TRLR\n";
    ASSERT_TRUE(importBytes(file));
    const GedcomSummary once = SummariseGedcom(exportAll(QStringLiteral("erster.ged")));
    ASSERT_EQ(once.marriages.size(), 1);
    EXPECT_EQ(once.marriages[0].date, QString::fromUtf8(c.exportedDate));
    EXPECT_EQ(once.marriages[0].place, QString::fromUtf8(c.exportedPlace));
    EXPECT_EQ(once.eventPlaces.value(QStringLiteral("BIRT")), 1);
    EXPECT_EQ(once.eventYears.value(QStringLiteral("BIRT")), 1);
    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(files_.path() + QStringLiteral("/erster.ged")));
    const GedcomSummary twice = SummariseGedcom(exportAll(QStringLiteral("zweiter.ged")));
    EXPECT_EQ(twice.datesAndPlaces, once.datesAndPlaces)
        << ListDifference(twice.datesAndPlaces, once.datesAndPlaces).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceRoundTrip,
    ::testing::Values(PlaceCase{"1380/1381", "Arundel Castle", "1381", "Arundel Castle"},
                      PlaceCase{"7 Feb 1425-1426", "Windsor", "BET 07 FEB 1425 AND 1426", "Windsor"},
                      PlaceCase{"BET. 1881 - 1885", "Chester Civil Marriage", "BET 1881 AND 1885", "Chester Civil Marriage"},
                      PlaceCase{"1 JAN 1700", ",,London,England", "01 JAN 1700", "London, England"},
                      PlaceCase{"1 JAN 1700", ", , VA", "01 JAN 1700", "VA"},
                      PlaceCase{"1 JAN 1700", ", Wiltshire", "01 JAN 1700", "Wiltshire"},
                      PlaceCase{"1 JAN 1700", "New York, New York, New York", "01 JAN 1700", "New York"},
                      PlaceCase{"1 JAN 1700", "Oyster Bay, Nassau, New York, USA", "01 JAN 1700", "Oyster Bay, Nassau, New York, USA"},
                      PlaceCase{"1 JAN 1700", "Welsh Frankton Congregational Chapel, Cheshire.", "01 JAN 1700",
                                "Welsh Frankton Congregational Chapel"},
                      // A text longer than the place field keeps the whole parts that fit.
                      PlaceCase{"1 JAN 1700", ", Fontainebleau, 77186, Seine-et-Marne, Île-de-France, FRANCE", "01 JAN 1700",
                                "Fontainebleau, 77186, Seine-et-Marne"},
                      // A stored text whose last part the next import would take for a state
                      // (MA, TN) leaves with the country the places table holds for it.
                      PlaceCase{"1 JAN 1700", "Hyannis, , , MA, USA", "01 JAN 1700", "Hyannis, MA, USA"},
                      PlaceCase{"1 JAN 1700", "Dyersburg, TN, USA", "01 JAN 1700", "Dyersburg, TN, USA"},
                      // A country the lists do not know ("UK") stays in the text as it came.
                      PlaceCase{"1 JAN 1700", "Shropshire, England, UK", "01 JAN 1700", "Shropshire, England, UK"},
                      // Two territories, both kept in their order; the country is the part
                      // beyond the place field's width.
                      PlaceCase{"1 JAN 1700", "Tongeren, Limburg, Vlaams Gewest, Belgium", "01 JAN 1700",
                                "Tongeren, Limburg, Vlaams Gewest"},
                      // The part after "#" is the event's address; the comma before it parted
                      // the two and is no part of the place.
                      PlaceCase{"1 JAN 1700", "Certified copy, # Cl 513009", "01 JAN 1700", "Certified copy"},
                      // Every part beyond the first two leaves again, also those that named a
                      // region or a country.
                      PlaceCase{"1 JAN 1700", "Panama City, Bay, FL, USA", "01 JAN 1700", "Panama City, Bay, FL, USA"},
                      PlaceCase{"1 JAN 1700", "Ansbach, Mittelfranken, Bayern", "01 JAN 1700",
                                "Ansbach, Mittelfranken, Bayern"}));


// Dates the date fields cannot hold (free text, a B.C. year of four digits) leave as the
// same text, as date phrases, and not a second time in the note; B.C. years that fit are
// dates. The second round writes the same dates again.
TEST_F(RoundTrip, UnreadableDatesLeaveAsTheirTextAndStayTheSame) {
    const QByteArray file =
        "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Æthelred /Unræd/\n1 SEX M\n1 BIRT\n2 DATE 1076 or 1088\n"
        "2 PLAC Winchester\n1 CHR\n2 DATE ABT 560 BC\n1 DEAT\n2 DATE (abt. 945 BC (or 969))\n1 BURI\n2 DATE 1917 BC\n"
        "1 NOTE Eigene Notiz\n0 @I2@ INDI\n1 NAME Emma /von der Normandie/\n1 SEX F\n1 BIRT\n2 DATE 935/950\n"
        "0 TRLR\n";
    ASSERT_TRUE(importBytes(file));
    ASSERT_TRUE(database->ATab->findKey({1}));
    EXPECT_TRUE(IsEmptyDateText(field(f::GebDat))) << field(f::GebDat).toStdString();
    EXPECT_EQ(field(f::TaufDat), "-560.  .  ");
    EXPECT_TRUE(field(f::Memo).contains("Notiz zum Geburtsdatum: (1076 or 1088)")) << field(f::Memo).toStdString();

    const QString first = exportAll(QStringLiteral("erster.ged"));
    QFile written(first);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    for (const char* line : {"1 BIRT\r?\n2 DATE \\(1076 or 1088\\)\r?\n2 PLAC Winchester",
                             "1 CHR\r?\n2 DATE ABT 560 B\\.C\\.", "1 DEAT\r?\n2 DATE \\(abt\\. 945 BC \\(or 969\\)\\)",
                             "1 BURI\r?\n2 DATE \\(1917 BC\\)", "1 BIRT\r?\n2 DATE \\(935/950\\)"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(line)))) << line << "\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("1076 or 1088")), 1) << "the phrase is the date, not also a note line";
    EXPECT_TRUE(text.contains(QStringLiteral("Eigene Notiz")));

    const GedcomSummary once = SummariseGedcom(first);
    EXPECT_EQ(once.eventYears.value(QStringLiteral("BIRT")), 2);
    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(first));
    const QString second = exportAll(QStringLiteral("zweiter.ged"));
    const GedcomSummary twice = SummariseGedcom(second);
    EXPECT_EQ(twice.datesAndPlaces, once.datesAndPlaces)
        << ListDifference(twice.datesAndPlaces, once.datesAndPlaces).toStdString();
    QFile again(second);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(again.readAll()).count(QStringLiteral("1076 or 1088")), 1);
}


// The standard events of a person that the program keeps as life phases leave with their
// tag, the value of their own line and their TYPE in their places: an adoption once came
// back as "EVEN" typed "Y", a described event ("1 EVEN Umzug" with "2 TYPE LVG") with its
// description as the TYPE.
TEST_F(RoundTrip, IndividualEventsLeaveWithTheirTagValueAndType) {
    struct Event {
        const char* line;  // the event's own line as the file has it
        const char* type;  // its TYPE, or none
    };
    const Event events[] = {
        {"1 ADOP Y", nullptr},      {"1 ADOP", "Stiefkind"},     {"1 CHRA", nullptr}, {"1 CONF", nullptr},
        {"1 FCOM", nullptr},        {"1 ORDN", nullptr},         {"1 NATU", nullptr}, {"1 EMIG", nullptr},
        {"1 IMMI", nullptr},        {"1 CENS", nullptr},         {"1 PROB", nullptr}, {"1 WILL", nullptr},
        {"1 GRAD", nullptr},        {"1 RETI", nullptr},         {"1 EVEN", "Auszeichnung"},
        {"1 EVEN Umzug nach Ulm", "LVG"}, {"1 EMIG Y", "Nach Amerika"},
    };
    QByteArray file = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jörg /Kühn/\n1 SEX M\n";
    for (std::size_t i = 0; i < std::size(events); ++i) {
        file += QByteArray(events[i].line) + '\n';
        if (events[i].type) file += QByteArray("2 TYPE ") + events[i].type + '\n';
        file += "2 DATE " + QByteArray::number(int(i) + 1) + " JAN 1850\n";
    }
    file += "0 TRLR\n";
    ASSERT_TRUE(importBytes(file)) << logText().toStdString();
    for (const QString& name : {QStringLiteral("erster.ged"), QStringLiteral("zweiter.ged")}) {
        SCOPED_TRACE(name.toStdString());
        if (name.startsWith(u'z')) {
            freshDatabase(QStringLiteral("zweite"));
            ASSERT_TRUE(importFile(files_.path() + QStringLiteral("/erster.ged")));
        }
        QFile written(exportAll(name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(written.readAll()).split(QStringLiteral("\r\n"));
        for (std::size_t i = 0; i < std::size(events); ++i) {
            SCOPED_TRACE(events[i].line);
            // The event is found by its date; its own line is the level-1 line above it.
            const qsizetype date = lines.indexOf(QStringLiteral("2 DATE %1 JAN 1850").arg(int(i) + 1, 2, 10, QLatin1Char('0')));
            ASSERT_GE(date, 0) << lines.join('\n').toStdString();
            qsizetype head = date;
            while (head > 0 && !lines[head].startsWith(QLatin1String("1 "))) --head;
            EXPECT_EQ(lines[head], QString::fromUtf8(events[i].line));
            const QStringList details = lines.mid(head + 1, date - head - 1);
            if (events[i].type) EXPECT_EQ(details, QStringList{QStringLiteral("2 TYPE ") + QString::fromUtf8(events[i].type)});
            else if (QByteArray(events[i].line).endsWith(" Y")) EXPECT_TRUE(details.isEmpty()) << details.join('|').toStdString();
        }
    }
}

struct PhraseCase {
    const char* event;     // the event's line: "1 MARR" of the family, "1 OCCU Müller" of Hans
    const char* date;      // its DATE value in the file
    const char* exported;  // the DATE value of the first export (a pattern)
    const char* phrase;    // the text that must leave once, as the date or in the note
};

class DatePhraseRoundTrip : public RoundTrip, public ::testing::WithParamInterface<PhraseCase> {};

// A date with a phrase, a bare phrase and a date the reader cannot parse keep their text
// for the union events (each its own union row) and the life phases as for births and
// deaths: a date that has no field to go to leaves as the event's date phrase, a phrase
// beside a date in the note; either once, and the second round writes the same again.
TEST_P(DatePhraseRoundTrip, UnionEventsAndLifePhasesKeepTheirDatePhrases) {
    const PhraseCase c = GetParam();
    const QByteArray event = QByteArray(c.event) + "\n2 DATE " + c.date + "\n2 PLAC Stetten\n";
    const bool family = QByteArray(c.event).startsWith("1 MARR") || QByteArray(c.event).startsWith("1 ENGA") ||
                        QByteArray(c.event).startsWith("1 DIV");
    const QByteArray file = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Huber/\n1 SEX M\n" +
                            (family ? QByteArray() : event) +
                            "1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Anna /Maier/\n1 SEX F\n1 FAMS @F1@\n"
                            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" +
                            (family ? event : QByteArray()) + "0 TRLR\n";
    ASSERT_TRUE(importBytes(file)) << logText().toStdString();
    const QString phrase = QString::fromUtf8(c.phrase);
    const auto written = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString first = exportAll(QStringLiteral("erster.ged"));
    const QString once = written(first);
    const QString head = QString::fromUtf8(c.event).section(u' ', 0, 1);
    const QRegularExpression dated(QRegularExpression::escape(head) + QStringLiteral("[^\n]*\r?\n(2 TYPE [^\n]*\r?\n)?2 DATE ") +
                                   QString::fromUtf8(c.exported) + QStringLiteral("\r?\n"));
    EXPECT_TRUE(once.contains(dated)) << once.toStdString();
    EXPECT_EQ(once.count(phrase), 1) << once.toStdString();

    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(first));
    const QString twice = written(exportAll(QStringLiteral("zweiter.ged")));
    EXPECT_TRUE(twice.contains(dated)) << twice.toStdString();
    EXPECT_EQ(twice.count(phrase), 1) << twice.toStdString();
    EXPECT_EQ(SummariseGedcom(files_.path() + QStringLiteral("/zweiter.ged")).datesAndPlaces,
              SummariseGedcom(first).datesAndPlaces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatePhraseRoundTrip,
    ::testing::Values(PhraseCase{"1 MARR", "INT 1850 (laut Kirchenbuch)", "1850", "laut Kirchenbuch"},
                      PhraseCase{"1 MARR", "(zur Erntezeit)", "\\(zur Erntezeit\\)", "zur Erntezeit"},
                      PhraseCase{"1 MARR", "1076 or 1088", "\\(1076 or 1088\\)", "1076 or 1088"},
                      PhraseCase{"1 ENGA", "(nach dem Krieg)", "\\(nach dem Krieg\\)", "nach dem Krieg"},
                      PhraseCase{"1 ENGA", "Ostern 1850", "\\(Ostern 1850\\)", "Ostern 1850"},
                      PhraseCase{"1 DIV", "INT 1901 (laut Urteil)", "1901", "laut Urteil"},
                      PhraseCase{"1 DIV", "bald nach 1900", "\\(bald nach 1900\\)", "bald nach 1900"},
                      PhraseCase{"1 OCCU Müller", "(in jungen Jahren)", "\\(in jungen Jahren\\)", "in jungen Jahren"},
                      PhraseCase{"1 OCCU Müller", "1850 oder 1851", "\\(1850 oder 1851\\)", "1850 oder 1851"},
                      // An occupation's single year is the year it was held "in".
                      PhraseCase{"1 OCCU Müller", "INT 1852 (laut Zunftbuch)", "(FROM )?1852", "laut Zunftbuch"},
                      PhraseCase{"1 RESI", "(im Winter)", "\\(im Winter\\)", "im Winter"},
                      PhraseCase{"1 RESI", "1860 oder 1861", "\\(1860 oder 1861\\)", "1860 oder 1861"}));

// Gramps reads the date phrases of our export as the events' dates in words: the marriage
// stays a Marriage with its text date, the engagement and the occupation keep theirs.
TEST_F(RoundTrip, GrampsReadsTheDatePhrasesOfUnionEventsAndLifePhases) {
    VORLIND_REQUIRE_GRAMPS();
    const QByteArray file =
        "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Huber/\n1 SEX M\n1 OCCU Müller\n2 DATE 1850 oder 1851\n"
        "1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Anna /Maier/\n1 SEX F\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 ENGA\n2 DATE (nach dem Krieg)\n1 MARR\n2 DATE (zur Erntezeit)\n"
        "2 PLAC Stetten\n0 TRLR\n";
    ASSERT_TRUE(importBytes(file));
    const GrampsReading g = ReadWithGramps(exportAll(QStringLiteral("gramps.ged")));
    ASSERT_TRUE(g.ran) << g.failure.toStdString() << g.log.left(2000).toStdString();
    for (const char* text : {"zur Erntezeit", "nach dem Krieg", "1850 oder 1851"})
        EXPECT_TRUE(g.xml.contains(QRegularExpression(QStringLiteral("<datestr val=\"[^\"]*") + QString::fromUtf8(text))))
            << text << "\n" << g.xml.left(4000).toStdString();
    EXPECT_TRUE(g.xml.contains(QRegularExpression(QStringLiteral("<type>Marriage</type>\\s*<datestr val=\"[^\"]*zur Erntezeit"))))
        << g.xml.left(4000).toStdString();
}

// The titles of the sources each INDI and FAM record of a written file cites, by record.
QMap<QString, QStringList> CitedTitles(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    QHash<QString, QString> titles;
    QString record;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("0 "))) record = line.section(u' ', 1, 1);
        else if (line.startsWith(QLatin1String("1 TITL ")) && !record.isEmpty()) titles.insert(record, line.mid(7));
    }
    QMap<QString, QStringList> cited;
    QString owner;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("0 "))) {
            const QString kind = line.section(u' ', 2, 2);
            owner = kind == QLatin1String("INDI") || kind == QLatin1String("FAM") ? line.section(u' ', 1, 1) : QString();
            continue;
        }
        static const QRegularExpression sour(QStringLiteral("^\\d+ SOUR (@[^@]+@)"));
        const QRegularExpressionMatch m = sour.match(line);
        if (owner.isEmpty() || !m.hasMatch()) continue;
        const QString title = titles.value(m.captured(1), m.captured(1));
        if (!cited[owner].contains(title)) cited[owner] << title;
    }
    for (QStringList& list : cited) list.sort();
    return cited;
}

// Citations that other programs write under a line without an event of its own (SEX) or
// one level deeper (under a date, a place, a name's alias) still cite the source for the
// person or the family, and do so again after the second round.
TEST_F(RoundTrip, CitationsUnderAnyLineOfARecordAreKept) {
    const QByteArray file =
        "0 HEAD\n1 CHAR UTF-8\n0 @S1@ SOUR\n1 TITL Kirchenbuch Stetten\n0 @S2@ SOUR\n1 TITL Volkszählung 1850\n"
        "0 @S3@ SOUR\n1 TITL Sterberegister Köln\n0 @S4@ SOUR\n1 TITL Ehevertrag\n0 @S5@ SOUR\n1 TITL Taufregister\n"
        "0 @I1@ INDI\n1 NAME Hans /Huber/\n2 ALIA Johann /Huber/\n3 SOUR @S5@\n1 SEX M\n2 SOUR @S1@\n"
        "1 DEAT\n2 DATE 1 JAN 1900\n3 SOUR @S3@\n4 PAGE Nr. 12\n2 PLAC Köln\n3 SOUR @S2@\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Anna /Maier/\n1 SEX F\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1880\n3 SOUR @S4@\n0 TRLR\n";
    ASSERT_TRUE(importBytes(file));
    options.set(reports::options::SOURBox, true);
    const QString first = exportAll(QStringLiteral("erster.ged"));
    const QMap<QString, QStringList> once = CitedTitles(first);
    const QStringList hans{"Kirchenbuch Stetten", "Sterberegister Köln", "Taufregister", "Volkszählung 1850"};
    EXPECT_EQ(once.value(QStringLiteral("@I1@")), hans);
    ASSERT_EQ(once.size(), 2) << "Hans and the family cite, Anna does not";
    const QString family = once.firstKey().startsWith(QLatin1String("@F")) ? once.firstKey() : once.lastKey();
    EXPECT_EQ(once.value(family), QStringList{"Ehevertrag"});

    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(first));
    options.set(reports::options::SOURBox, true);
    const QMap<QString, QStringList> twice = CitedTitles(exportAll(QStringLiteral("zweiter.ged")));
    EXPECT_EQ(twice.values(), once.values());
}

// Two sources of one title (one census, two publishers) stay two sources through export
// and import whether or not the sources leave with their texts: without "mit Quellentexten"
// the two leave with their whole texts, the other sources with their titles and their
// publication lines.
TEST_F(RoundTrip, SourcesOfOneTitleStayTwoSourcesWithOrWithoutTheirTexts) {
    const QByteArray file =
        "0 HEAD\n1 CHAR UTF-8\n"
        "0 @S1@ SOUR\n1 TITL 1920 Volkszählung\n1 PUBL Ancestry, Provo\n"
        "0 @S2@ SOUR\n1 TITL 1920 Volkszählung\n1 PUBL FamilySearch, Salt Lake City\n"
        "0 @S3@ SOUR\n1 TITL Kirchenbuch Stetten\n1 PUBL Pfarramt\n"
        "0 @I1@ INDI\n1 NAME Hans /Huber/\n1 SEX M\n1 SOUR @S1@\n1 SOUR @S3@\n"
        "0 @I2@ INDI\n1 NAME Anna /Maier/\n1 SEX F\n1 SOUR @S2@\n0 TRLR\n";
    for (const bool texts : {false, true}) {
        SCOPED_TRACE(texts ? "mit Quellentexten" : "ohne Quellentexte");
        const QString tag = texts ? QStringLiteral("-texte") : QString();
        freshDatabase(QStringLiteral("erste") + tag);
        ASSERT_TRUE(importBytes(file));
        exchange::gedcom::GedcomExportOptions withTexts;
        withTexts.fullSourceTexts = texts;
        const QString first = exportAll(QStringLiteral("erster") + tag + QStringLiteral(".ged"), withTexts);
        QFile written(first);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        EXPECT_EQ(text.count(QStringLiteral("1 TITL 1920 Volkszählung")), 2);
        EXPECT_TRUE(text.contains(QStringLiteral("Ancestry, Provo")));
        EXPECT_TRUE(text.contains(QStringLiteral("FamilySearch, Salt Lake City")));
        // The publication is a line of the source record whether or not the texts leave.
        EXPECT_TRUE(text.contains(QStringLiteral("1 TITL Kirchenbuch Stetten\r\n1 PUBL Pfarramt"))) << text.toStdString();

        freshDatabase(QStringLiteral("zweite") + tag);
        ASSERT_TRUE(importFile(first));
        const QMap<QString, QStringList> twice =
            CitedTitles(exportAll(QStringLiteral("zweiter") + tag + QStringLiteral(".ged"), withTexts));
        ASSERT_EQ(twice.size(), 2);
        const QStringList hans = twice.first(), anna = twice.last();
        EXPECT_EQ(hans, (QStringList{"1920 Volkszählung", "Kirchenbuch Stetten"}));
        EXPECT_EQ(anna, QStringList{"1920 Volkszählung"});
        ASSERT_TRUE(person(QStringLiteral("Hans")));
        const QString hansSources = field(f::Quellen);
        ASSERT_TRUE(person(QStringLiteral("Anna")));
        const QString annaKey = field(f::Quellen).remove(u'$').trimmed();
        ASSERT_FALSE(annaKey.isEmpty());
        EXPECT_FALSE(hansSources.split(u' ').contains(annaKey)) << hansSources.toStdString() << " / " << annaKey.toStdString();
    }
}

// A note of a citation and its continuation lines are not read: the continuation does not
// join the family's source mark in its memo, and the family still cites its source after
// the second round.
TEST_F(RoundTrip, TheNoteOfACitationLeavesTheSourceMarkWhole) {
    const QByteArray file =
        "0 HEAD\n1 CHAR UTF-8\n0 @S9@ SOUR\n1 TITL Stammrolle\n"
        "0 @I1@ INDI\n1 NAME Hans /Huber/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Anna /Maier/\n1 SEX F\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
        "1 SOUR @S9@\n2 NOTE Der Sohn war noch nicht best\n3 CONC ätigt\n3 CONT zweite Zeile\n2 DATA\n3 TEXT Eintrag 12\n"
        "4 CONC 3\n"
        "0 TRLR\n";
    ASSERT_TRUE(importBytes(file));
    database->ETab->first();
    ASSERT_FALSE(database->ETab->eof());
    const QString memo = database->ETab->value(f::Memo).toString();
    EXPECT_FALSE(memo.contains(QStringLiteral("ätigt"))) << memo.toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("zweite Zeile"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("Eintrag 123"))) << "the TEXT of the citation and its continuation stay";
    options.set(reports::options::SOURBox, true);
    const QString first = exportAll(QStringLiteral("erster.ged"));
    const QMap<QString, QStringList> once = CitedTitles(first);
    ASSERT_EQ(once.size(), 1);
    EXPECT_EQ(once.first(), QStringList{"Stammrolle"});
    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(first));
    options.set(reports::options::SOURBox, true);
    EXPECT_EQ(CitedTitles(exportAll(QStringLiteral("zweiter.ged"))).values(), once.values());
}

}  // namespace
}  // namespace exchangetest
