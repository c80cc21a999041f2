// Files of other programs (the shared test data) imported, exported as "alle Personen" and
// imported again: every marriage of the file leaves as a marriage with its year and its
// place, every person keeps every given name and every letter of the surname, and the second
// round changes nothing more. Gramps, where installed, reads every marriage of the export as
// a family event of type Marriage.

#include "importfixture.h"

#include "familydb/schema.h"
#include "platform/db/tablefile.h"

#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/personcircle.h"
#include "gedcomsummary.h"
#include "reports/sources/sourceoptions.h"
#include "grampsreader.h"
#include "support/qtprinters.h"
#include "support/testpaths.h"

#include <QDir>
#include <QHash>

namespace exchangetest {
namespace {

namespace f = familydb::fields;

QString gedcomDir() { return testsupport::sharedTestDataDir() + QStringLiteral("/gedcom/"); }

class RealRoundTrip : public ImportTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The lookup folder holds its places table, as every installation's does: the import
    // registers each place with its country there, and the export finds it again.
    void SetUp() override {
        ImportTest::SetUp();
        db::createTableFile(state().LookupDir + familydb::tables::Orte, familydb::orteDef());
    }
    QString exportAll(const QString& name) {
        const QString path = files_.path() + u'/' + name;
        database->ATab->cancelRange();
        database->ATab->first();
        familydb::PersonCircle circle(*database);
        EXPECT_TRUE(circle.BuildPersonCircle(database->ATab->value(f::PN).toInt(), {}));
        // "Quellenhinweise" as the export page has it by default.
        options.set(reports::options::SOURBox, true);
        const auto written = exchange::gedcom::WriteGedcomFile(*database, options, circle, path, {});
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

// The persons of a summary without the import's stand-ins for families without partners.
QList<NameSeen> realPersons(const GedcomSummary& s) {
    QList<NameSeen> out;
    for (const NameSeen& n : s.names)
        if (!n.fictitious) out << n;
    return out;
}

TEST_P(RealRoundTrip, MarriagesAndNamesSurviveImportExportAndReimport) {
    const QString source = gedcomDir() + QString::fromUtf8(GetParam());
    if (!QFileInfo::exists(source)) {
        if (testsupport::runningInCi()) FAIL() << "GEDCOM test data missing: " << source.toStdString();
        GTEST_SKIP() << "GEDCOM test data missing: " << source.toStdString();
    }
    const QString copy = files_.path() + u'/' + QFileInfo(source).fileName();
    ASSERT_TRUE(QFile::copy(source, copy));
    const GedcomSummary original = SummariseGedcom(copy);
    ASSERT_TRUE(importFile(copy)) << logText().left(3000).toStdString();
    const QString log = logText();
    const QString first = exportAll(QStringLiteral("erster.ged"));
    const GedcomSummary once = SummariseGedcom(first);

    // Every marriage is a marriage of the export, with the same year and a place where it
    // had one. (A file's MARR with a note or a citation but no date or place stays a
    // marriage; a couple without any marriage data leaves without one.)
    EXPECT_GE(WithDateOrPlace(once.marriages), WithDateOrPlace(original.marriages));
    EXPECT_EQ(SortedYears(once.marriages), SortedYears(original.marriages))
        << ListDifference(SortedYears(once.marriages), SortedYears(original.marriages)).toStdString();
    EXPECT_EQ(WithPlace(once.marriages), WithPlace(original.marriages)) << [&] {
        QStringList a, b;
        for (const MarriageSeen& m : once.marriages) a << m.year() + u' ' + (m.place.isEmpty() ? QString() : QStringLiteral("P"));
        for (const MarriageSeen& m : original.marriages) b << m.year() + u' ' + (m.place.isEmpty() ? QString() : QStringLiteral("P"));
        a.sort();
        b.sort();
        return ListDifference(a, b).toStdString();
    }();

    // Person by person, in the file's order: every given name, and the surname's letters.
    const QList<NameSeen> before = realPersons(original);
    const QList<NameSeen> after = realPersons(once);
    ASSERT_EQ(after.size(), before.size());
    int cut = 0;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const NameSeen& b = before[i];
        const NameSeen& a = after[i];
        // A name longer than its field is cut, and the log says so; a name with more than
        // one pair of slashes has no one surname to compare.
        const qsizetype slash = b.line.indexOf(u'/');
        const QString writtenGiven = (slash < 0 ? b.line : b.line.left(slash)).simplified();
        if (writtenGiven.size() > 45 || b.surname.size() > 30) {
            ++cut;
            continue;
        }
        if (b.line.count(u'/') > 2) continue;
        for (const QString& word : b.given) {
            EXPECT_TRUE(a.given.contains(word)) << b.line.toStdString() << " -> " << a.line.toStdString();
        }
        if (!b.surname.isEmpty()) {
            EXPECT_TRUE(a.surname.contains(b.surname)) << b.line.toStdString() << " -> " << a.line.toStdString();
        }
    }
    if (cut > 0) {
        EXPECT_TRUE(log.contains(QStringLiteral("Feld zu lang, auf"))) << cut << " long names, no log line";
    }

    // The second round changes nothing: the same marriages with the same dates and places,
    // the same names.
    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(first)) << logText().left(3000).toStdString();
    const GedcomSummary twice = SummariseGedcom(exportAll(QStringLiteral("zweiter.ged")));
    EXPECT_EQ(MarriageTexts(twice.marriages), MarriageTexts(once.marriages))
        << ListDifference(MarriageTexts(twice.marriages), MarriageTexts(once.marriages)).toStdString();
    ASSERT_EQ(twice.names.size(), once.names.size());
    // An empty surname comes back as the import's "NN." (name unknown).
    const auto surname = [](const NameSeen& n) { return n.surname == QLatin1String("NN.") ? QString() : n.surname; };
    for (qsizetype i = 0; i < once.names.size(); ++i) {
        // A surname cut to its field in the middle of a bracket is taken apart anew.
        if (once.names[i].surname.size() > 30) continue;
        EXPECT_EQ(twice.names[i].given, once.names[i].given) << once.names[i].line.toStdString();
        EXPECT_EQ(surname(twice.names[i]), surname(once.names[i])) << once.names[i].line.toStdString();
    }
}

// Every person keeps the year and place of the first birth, baptism, death and burial of the
// file; every person and family keeps each source it cites; the second round changes no date
// and no place of any event and no citation.
TEST_P(RealRoundTrip, CitationsDatesAndPlacesSurviveImportExportAndReimport) {
    const QString source = gedcomDir() + QString::fromUtf8(GetParam());
    if (!QFileInfo::exists(source)) {
        if (testsupport::runningInCi()) FAIL() << "GEDCOM test data missing: " << source.toStdString();
        GTEST_SKIP() << "GEDCOM test data missing: " << source.toStdString();
    }
    const QString copy = files_.path() + u'/' + QFileInfo(source).fileName();
    ASSERT_TRUE(QFile::copy(source, copy));
    const GedcomSummary original = SummariseGedcom(copy);
    ASSERT_TRUE(importFile(copy)) << logText().left(3000).toStdString();
    const QString first = exportAll(QStringLiteral("erster.ged"));
    const GedcomSummary once = SummariseGedcom(first);
    for (const QString& kind : original.eventPlaces.keys())
        EXPECT_GE(once.eventPlaces.value(kind), original.eventPlaces.value(kind)) << kind.toStdString();
    for (const QString& kind : original.eventYears.keys())
        EXPECT_GE(once.eventYears.value(kind), original.eventYears.value(kind)) << kind.toStdString();
    EXPECT_GE(once.citations, original.citations);

    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(first)) << logText().left(3000).toStdString();
    const GedcomSummary twice = SummariseGedcom(exportAll(QStringLiteral("zweiter.ged")));
    EXPECT_EQ(twice.citations, once.citations);
    EXPECT_EQ(twice.datesAndPlaces, once.datesAndPlaces)
        << ListDifference(twice.datesAndPlaces, once.datesAndPlaces).toStdString();
}

// The titles of the sources each person (by name) and each family (by its partners' names)
// of an export cites, wherever in the record the citation stands.
QMap<QString, QStringList> CitedSourceTitles(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QHash<QString, QString> titles, nameOf;
    QList<std::pair<QString, QStringList>> records;  // record xref or "FAM <partners>", cited xrefs
    QString current, kind;
    QStringList partners;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        static const QRegularExpression re(QStringLiteral("^(\\d+) +(@[^@]+@ +)?(\\S+) ?(.*)$"));
        const auto m = re.match(line);
        if (!m.hasMatch()) continue;
        const int level = m.captured(1).toInt();
        const QString tag = m.captured(3), value = m.captured(4).trimmed();
        if (level == 0) {
            current = m.captured(2).trimmed();
            kind = tag;
            if (tag == QLatin1String("INDI") || tag == QLatin1String("FAM")) records.append({current, {}});
            continue;
        }
        if (kind == QLatin1String("SOUR") && level == 1 && tag == QLatin1String("TITL")) titles.insert(current, value);
        if (kind == QLatin1String("INDI") && level == 1 && tag == QLatin1String("NAME") && !nameOf.contains(current))
            nameOf.insert(current, value.section(u'/', 0, 0).trimmed());
        if (kind == QLatin1String("FAM") && level == 1 && (tag == QLatin1String("HUSB") || tag == QLatin1String("WIFE")))
            records.last().second << u'=' + value;
        if ((kind == QLatin1String("INDI") || kind == QLatin1String("FAM")) && tag == QLatin1String("SOUR"))
            records.last().second << value;
    }
    QMap<QString, QStringList> out;
    for (const auto& [xref, cited] : records) {
        QString key = nameOf.value(xref);
        QStringList sources;
        for (const QString& c : cited) {
            if (c.startsWith(u'=')) key += (key.isEmpty() ? QString() : QStringLiteral(" + ")) + nameOf.value(c.mid(1));
            else if (!sources.contains(titles.value(c, c))) sources << titles.value(c, c);
        }
        sources.sort();
        out.insert(key, sources);
    }
    return out;
}

// A citation below a tag the import does not know (a social security number, a cause of
// death or a medical note of another program) still cites its source for the person; the
// citations of a family's engagement, licence and divorce are the family's. Both leave with
// their record and come back the same.
TEST_F(RealRoundTrip, CitationsUnderUnknownTagsAndOfEveryFamilyEventLeaveWithTheirRecord) {
    const QByteArray file =
        "0 HEAD\n1 CHAR UTF-8\n"
        "0 @S1@ SOUR\n1 TITL Sterberegister Köln\n"
        "0 @S2@ SOUR\n1 TITL Rentenversicherung\n"
        "0 @S3@ SOUR\n1 TITL Arztbrief\n"
        "0 @S4@ SOUR\n1 TITL Verlobungsanzeige\n"
        "0 @S5@ SOUR\n1 TITL Standesamt Bonn\n"
        "0 @S6@ SOUR\n1 TITL Heiratslizenz\n"
        "0 @S7@ SOUR\n1 TITL Scheidungsurteil\n"
        "0 @I1@ INDI\n1 NAME Jürgen /Weiß/\n1 SEX M\n1 FAMS @F1@\n"
        "1 RESI\n2 DATE 1920\n2 PLAC Köln\n"
        "1 SSN 123-45-6789\n2 SOUR @S2@\n3 PAGE Nr. 7\n2 NOTE nicht übernommen\n"
        "1 _DCAUSE Schlaganfall\n2 SOUR @S1@\n3 PAGE Bd. 2\n3 _APID 1,2\n"
        "1 _MDCL Diabetes\n2 SOUR @S3@\n2 NOTE auch nicht\n"
        "0 @I2@ INDI\n1 NAME Änne /Groß/\n1 SEX F\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
        "1 ENGA\n2 DATE 1 MAR 1899\n2 SOUR @S4@\n"
        "1 MARR\n2 DATE 10 APR 1899\n2 PLAC Bonn\n2 SOUR @S5@\n"
        "1 MARL\n2 DATE 1899\n2 SOUR @S6@\n"
        "1 DIV\n2 DATE 1910\n2 SOUR @S7@\n"
        "0 TRLR\n";
    ASSERT_TRUE(importBytes(file, QStringLiteral("Weiss.ged"))) << logText().toStdString();
    ASSERT_TRUE(person(QStringLiteral("Jürgen")));
    // The pages stay with their sources, as written; the unknown tags' other lines are not read.
    EXPECT_TRUE(field(f::Quellen).contains(QStringLiteral("/Nr._7"))) << field(f::Quellen).toStdString();
    EXPECT_TRUE(field(f::Quellen).contains(QStringLiteral("/Bd._2"))) << field(f::Quellen).toStdString();
    EXPECT_FALSE(field(f::Memo).contains(QStringLiteral("nicht"))) << field(f::Memo).toStdString();

    const QMap<QString, QStringList> expected{
        {QStringLiteral("Jürgen"),
         {QStringLiteral("Arztbrief"), QStringLiteral("Rentenversicherung"), QStringLiteral("Sterberegister Köln")}},
        {QStringLiteral("Änne"), {}},
        {QStringLiteral("Jürgen + Änne"),
         {QStringLiteral("Heiratslizenz"), QStringLiteral("Scheidungsurteil"), QStringLiteral("Standesamt Bonn"),
          QStringLiteral("Verlobungsanzeige")}}};
    const QString first = exportAll(QStringLiteral("erster.ged"));
    EXPECT_EQ(CitedSourceTitles(first), expected);

    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(first)) << logText().left(3000).toStdString();
    EXPECT_EQ(CitedSourceTitles(exportAll(QStringLiteral("zweiter.ged"))), expected);
}

const auto fileTestName = [](const ::testing::TestParamInfo<const char*>& info) {
    QString name = QFileInfo(QString::fromUtf8(info.param)).completeBaseName();
    name.replace(u'-', u'_');
    name.replace(u'.', u'_');
    return QFileInfo(QString::fromUtf8(info.param)).path().toStdString() + "_" + name.toStdString();
};

INSTANTIATE_TEST_SUITE_P(
    Files, RealRoundTrip,
    ::testing::Values("real/kennedy.ged", "real/lotr-ftree.ged", "real/japanese-imperial-paf22.ged",
                      "real/german-paf-tbinder.ged", "real/john_of_sea_20101009.ged", "encoding/willis.ged",
                      "encoding/willis-ansel.ged", "encoding/ansi-cp1252-ftm17.ged", "encoding/ibmpc-cp437-broskeep.ged",
                      "encoding/ANSEL.GED", "vendor/ancestry-2025-export.ged", "vendor/familysearch-2025-export.ged",
                      "vendor/gramps-2025-export.ged", "vendor/myheritage-2025-export.ged",
                      "vendor/rootsmagic-2026-export.ged", "vendor/vendor-heredis.ged", "vendor/vendor-paf5.ged",
                      "vendor/vendor-tmg12.ged", "vendor/legacycustomtags.ged", "vendor/ftmcustomtags.ged",
                      "real/royal92.ged", "real/pres2020.ged", "real/queen.ged", "real/IvarKingOfDublin.ged",
                      "real/bourbon.ged", "real/washington.ged", "real/gedcom4j-551-sample1-descendants.ged",
                      "real/gedcom4j-551-sample3-burzyn.ged"),
    fileTestName);

// Gramps reads the export of a file of others: every marriage is a family event of type
// Marriage there, none a generic event.
TEST_F(ImportTest, GrampsReadsEveryMarriageOfTheExportAsAMarriage) {
    VORLIND_REQUIRE_GRAMPS();
    const QString source = gedcomDir() + QStringLiteral("vendor/rootsmagic-2026-export.ged");
    if (!QFileInfo::exists(source)) {
        if (testsupport::runningInCi()) FAIL() << "GEDCOM test data missing: " << source.toStdString();
        GTEST_SKIP() << "GEDCOM test data missing";
    }
    const QString copy = files_.path() + QStringLiteral("/fremd.ged");
    ASSERT_TRUE(QFile::copy(source, copy));
    const GedcomSummary original = SummariseGedcom(copy);
    ASSERT_GT(original.marriages.size(), 0);
    ASSERT_TRUE(importFile(copy));
    database->ATab->cancelRange();
    database->ATab->first();
    familydb::PersonCircle circle(*database);
    ASSERT_TRUE(circle.BuildPersonCircle(database->ATab->value(f::PN).toInt(), {}));
    const QString out = files_.path() + QStringLiteral("/export.ged");
    ASSERT_TRUE(exchange::gedcom::WriteGedcomFile(*database, options, circle, out, {}).ok);
    const GrampsReading g = ReadWithGramps(out);
    ASSERT_TRUE(g.ran) << g.failure.toStdString() << g.log.left(2000).toStdString();
    static const QRegularExpression marriage(QStringLiteral("<type>Marriage</type>"));
    EXPECT_EQ(int(g.xml.count(marriage)), int(original.marriages.size())) << g.log.left(2000).toStdString();
}

// Gramps reads our export of a file with empty leading place parts and a file with hyphen
// spans and cut places: every marriage with a date or place in the file is a Marriage there
// with a date and a place.
TEST_F(RealRoundTrip, GrampsKeepsTheMarriageDatesAndPlacesOfOurExport) {
    VORLIND_REQUIRE_GRAMPS();
    for (const char* name : {"real/washington.ged", "real/gedcom4j-551-sample1-descendants.ged"}) {
        SCOPED_TRACE(name);
        const QString source = gedcomDir() + QString::fromUtf8(name);
        if (!QFileInfo::exists(source)) {
            if (testsupport::runningInCi()) FAIL() << "GEDCOM test data missing: " << source.toStdString();
            GTEST_SKIP() << "GEDCOM test data missing";
        }
        freshDatabase(QFileInfo(source).completeBaseName());
        const QString copy = files_.path() + u'/' + QFileInfo(source).fileName();
        ASSERT_TRUE(QFile::copy(source, copy));
        const GedcomSummary original = SummariseGedcom(copy);
        ASSERT_TRUE(importFile(copy));
        const QString out = exportAll(QFileInfo(source).completeBaseName() + QStringLiteral("-export.ged"));
        const GrampsReading g = ReadWithGramps(out);
        ASSERT_TRUE(g.ran) << g.failure.toStdString() << g.log.left(2000).toStdString();
        static const QRegularExpression marriage(QStringLiteral("<type>Marriage</type>"));
        static const QRegularExpression dated(QStringLiteral("<type>Marriage</type>\\s*<date"));
        static const QRegularExpression placed(
            QStringLiteral("<type>Marriage</type>\\s*(<date[^>]*>(</date\\w+>)?\\s*)?<place hlink"));
        EXPECT_GE(int(g.xml.count(marriage)), WithDateOrPlace(original.marriages));
        // A date with a year is a date there, one the import could not read ("Ann Sheen")
        // a date in words; "NOT MARRIED" is no date.
        const int withDate = int(std::count_if(original.marriages.cbegin(), original.marriages.cend(), [](const MarriageSeen& m) {
            return !m.date.trimmed().isEmpty() && !m.date.contains(QLatin1String("NOT MARRIED"));
        }));
        EXPECT_EQ(int(g.xml.count(dated)), withDate);
        EXPECT_EQ(int(g.xml.count(placed)), WithPlace(original.marriages));
    }
}

}  // namespace
}  // namespace exchangetest
