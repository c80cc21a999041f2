// What a GEDCOM file of others holds arrives and leaves again without a word lost or changed
// in meaning: one small file per kind of fact (tests/data/gedcom/cases, listed in its
// README), each imported into an empty database and exported as "alle Personen" with the
// export page's options (the defaults and "Umfassend + Medien"). Each case's fact is asserted
// in the file written, or in the tables where the export page at its defaults leaves it out,
// or as its line in the import's log; Gramps reads the export to the same counts as the file
// of others; and a second trip through a new database writes the same file again.

#include "grampsreader.h"
#include "importfixture.h"

#include "exchange/exportoptions.h"
#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/personcircle.h"
#include "familydb/schema.h"
#include "platform/db/tablefile.h"
#include "settings/optionstore.h"
#include "settings/storeoptions.h"
#include "support/qtprinters.h"
#include "support/testpaths.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>

namespace exchangetest {
namespace {

namespace f = familydb::fields;

QString caseDir() { return testsupport::testDataDir() + QStringLiteral("/gedcom/cases/"); }

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QString text = QString::fromUtf8(file.readAll());
    text.remove(u'\r');
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

// Gramps' counts of a file: persons, families, events, citations, repositories, media.
struct Counts {
    int persons, families, events, citations, repositories, objects;
    bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << c.persons << " persons, " << c.families << " families, " << c.events << " events, " << c.citations
               << " citations, " << c.repositories << " repositories, " << c.objects << " media";
}

class GedcomCases;

struct Case {
    const char* file;
    // Runs of lines the export writes (lines joined by "\n"), and texts it never writes.
    std::vector<const char*> written;
    std::vector<const char*> notWritten;
    // The import's log holds this text (nullptr: nothing asked of it).
    const char* logged = nullptr;
    // What Gramps reads of the file of others (its own reading of the file, taken once).
    Counts gramps{};
    // The page's scope for the export asserted: -1 the defaults, 4 "Umfassend + Medien".
    int scope = -1;
    // A check of the tables after the import.
    std::function<void(GedcomCases&)> tables;
};

class GedcomCases : public ImportTest {
public:
    // The lookup folder holds its places table, as every installation's does.
    void SetUp() override {
        ImportTest::SetUp();
        db::createTableFile(state().LookupDir + familydb::tables::Orte, familydb::orteDef());
    }
    void freshDatabase(const QString& name) {
        database->CloseDBank();
        state().DatabaseDir = files_.path() + u'/' + name + u'/';
        state().LookupDir = state().DatabaseDir;
        QDir().mkpath(state().DatabaseDir);
        createDatabase();
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        db::createTableFile(state().LookupDir + familydb::tables::Orte, familydb::orteDef());
    }
    // "alle Personen" with the options the export page gives a store no settings file reached,
    // after a click on `scope` (-1: none).
    QString exportAll(const QString& name, int scope) {
        const QString path = files_.path() + u'/' + name;
        database->ATab->cancelRange();
        database->ATab->first();
        familydb::PersonCircle circle(*database);
        EXPECT_TRUE(circle.BuildPersonCircle(database->ATab->value(f::PN).toInt(), {}));
        settings::OptionStore store;
        const settings::StoreOptions page{store};
        const exchange::gedcom::GedcomExportOptions o =
            scope < 0 ? exchange::GedcomExportOptionsFrom(page) : exchange::gedcomExportOptionsForScope(page, scope);
        const auto written = exchange::gedcom::WriteGedcomFile(*database, options, circle, path, o);
        EXPECT_TRUE(written.ok) << written.error.toStdString();
        return path;
    }
    familydb::FamilyDatabase& db() { return *database; }
    // A table of the lookup folder, every row as "field=value|...".
    QStringList lookupRows(const QString& table, const QStringList& fields) {
        QStringList out;
        db::Table t;
        t.setDatabaseName(state().LookupDir);
        t.setTableName(table);
        t.open();
        for (t.first(); !t.eof(); t.next()) {
            QStringList values;
            for (const QString& name : fields) values << name + u'=' + t.value(name).toString().trimmed();
            out << values.join(u'|');
        }
        return out;
    }
    QStringList personRows(const QStringList& fields) {
        QStringList out;
        db::Table* a = database->ATab;
        a->cancelRange();
        for (a->first(); !a->eof(); a->next()) {
            QStringList values;
            for (const QString& name : fields) values << name + u'=' + a->value(name).toString().trimmed();
            out << values.join(u'|');
        }
        return out;
    }
};

// The lines of a file a second trip may change by right: the day and time of writing and
// the file's own name.
QStringList comparable(const QString& path) {
    QStringList out;
    for (const QString& l : readText(path).split(u'\n'))
        if (!l.startsWith(QLatin1String("1 DATE ")) && !l.startsWith(QLatin1String("2 TIME ")) &&
            !l.startsWith(QLatin1String("1 FILE ")) && l != QLatin1String("1 SUBM @X1@"))
            out << l;
    return out;
}

Counts grampsCounts(const GrampsReading& r) {
    return {r.count(QStringLiteral("person")),   r.count(QStringLiteral("family")),
            r.count(QStringLiteral("event")),    r.count(QStringLiteral("citation")),
            r.count(QStringLiteral("repository")), r.count(QStringLiteral("object"))};
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"tod-ohne-datum.ged",
         {"1 NAME Anna /Töter/", "1 DEAT Y\n2 SOUR @S1@"},
         {"1 DEAT\n"},
         nullptr,
         {6, 0, 11, 1, 0, 0},
         -1,
         [](GedcomCases& t) {
             // Five deaths without a date are deaths: "?" beside the empty date; Jürgen lives.
             EXPECT_EQ(t.personRows({f::VName, f::SD}),
                       QStringList({"VName=Anna|SD=?", "VName=Bernd|SD=?", "VName=Clara|SD=?", "VName=Dieter|SD=?",
                                    "VName=Emil|SD=?", "VName=Jürgen|SD="}));
         }},
        {"todesursache.ged", {"1 DEAT Y\n2 CAUS Typhus"}, {}, nullptr, {1, 0, 2, 0, 0, 0}, -1, {}},
        {"bestattung.ged",
         {"1 BURI Y\n2 ADDR Friedhof an der Kirche", "1 BURI\n2 DATE 12 MAR 1990", "1 CREM Y"},
         {"Adresse zum Bestattungsort"},
         nullptr,
         {3, 0, 6, 0, 0, 0},
         -1,
         {}},
        {"ortskoordinaten.ged",
         {"2 PLAC Fürth, Bayern", "2 PLAC Schwabach, Bayern"},
         {},
         nullptr,
         {1, 0, 2, 0, 0, 0},
         -1,
         [](GedcomCases& t) {
             // The default place mode takes the file's places with their coordinates over.
             const QStringList places = t.lookupRows(familydb::tables::Orte, {f::Ort, QStringLiteral("gBreite"),
                                                                              QStringLiteral("gLaenge")});
             EXPECT_EQ(places, QStringList({"Ort=Fürth|gBreite=49:28:38|gLaenge=10:59:19",
                                            "Ort=Schwabach|gBreite=49:19:45|gLaenge=11:01:17"}));
         }},
        {"zitate-ebenen.ged",
         {"1 NAME Paul /Zitat/\n2 GIVN Paul\n2 SURN Zitat\n2 SOUR @S1@\n3 PAGE S. 1", "\n1 SOUR @S1@\n2 PAGE S. 5",
          "1 BIRT\n2 DATE 1800\n2 SOUR @S1@\n3 PAGE S. 2", "1 CHR\n2 DATE 1800\n2 SOUR @S1@\n3 PAGE S. 3",
          "1 OCCU Bäcker\n2 SOUR @S1@\n3 PAGE S. 4", "1 MARR\n2 DATE 1825\n2 SOUR @S1@\n3 PAGE S. 6",
          "1 SOUR @S1@\n2 PAGE Heiratsbuch Nr. 5"},
         {"NOTE (", "S. 1, S. 2", "Heiratsbuch_Nr"},
         nullptr,
         {2, 1, 4, 7, 0, 0},
         -1,
         {}},
        {"zitat-seiten.ged",
         {"3 PAGE Bd. 3, S. 45", "2 PAGE Nr. 5/1890", "2 PAGE S.12", "2 PAGE S. 5, (Rückseite)"},
         {"Bd.3", "Nr.5"},
         nullptr,
         {1, 0, 1, 4, 0, 0},
         -1,
         {}},
        {"zeilenumbruch.ged",
         {"NOTE Er hieß Karl-\n1 CONT Heinz und lebte 1850 -\n1 CONT 1860 in Ulm. und2.) nicht neu"},
         {"KarlHeinz"},
         nullptr,
         {},
         -1,
         {}},
        {"konfession.ged",
         {"1 RELI römisch-katholisch\n2 DATE 12 MAY 1872\n2 PLAC Köln", "1 RELI EV."},
         {"RÖ.", "Konfession: "},
         "RELI: Konfession länger als das Feld Rel (2 Zeichen), ganz in der Notiz: 1-mal",
         {2, 0, 2, 0, 0, 0},
         -1,
         {}},
        {"julianisch.ged",
         {"1 BIRT\n2 DATE @#DJULIAN@ 03 MAR 1700", "1 DEAT\n2 DATE ABT @#DJULIAN@ 1760"},
         {"Julianischer Kalender"},
         nullptr,
         {1, 0, 2, 0, 0, 0},
         -1,
         {}},
        {"datum-unlesbar.ged",
         {"1 BIRT\n2 DATE TO 1855", "1 BIRT\n2 DATE @#DHEBREW@ 1 TSH 5600", "1 DEAT\n2 DATE @#DFRENCH R@ 1 VEND 3"},
         {"Geburt von bis", "Hebräischer Kalender", "Revolutionskalender"},
         nullptr,
         {2, 0, 3, 0, 0, 0},
         -1,
         {}},
        {"ort-unsicher.ged", {"2 PLAC Fürth (?), Bayern"}, {"Fürth ,"}, nullptr, {1, 0, 1, 0, 0, 0}, -1, {}},
        {"ort-raute.ged", {"2 PLAC Haus #12, Nürnberg"}, {"ADDR"}, nullptr, {1, 0, 1, 0, 0, 0}, -1, {}},
        {"quelle-autor.ged",
         {"1 TITL Kirchenbuch Ulm\n1 AUTH Pfarramt Ulm\n1 PUBL Ulm 1900\n1 REPO @R1@\n2 CALN KB 17",
          "0 @R1@ REPO\n1 NAME Stadtarchiv Ulm"},
         {"Autor: "},
         nullptr,
         {1, 0, 0, 1, 1, 0},
         -1,
         {}},
        {"familie-zeuge.ged",
         {"1 MARR\n2 DATE 1900\n1 _ASSO @I3@\n2 RELA TRZ = Trauzeuge"},
         {},
         nullptr,
         {3, 1, 2, 0, 0, 0},
         4,
         [](GedcomCases& t) {
             db::Table* vb = t.db().VbTab;
             vb->cancelRange();
             ASSERT_EQ(vb->recordCount(), 1);
             vb->first();
             EXPECT_EQ(vb->value(f::Art).toString(), QStringLiteral("TRZ"));
             EXPECT_GT(vb->value(f::EN).toInt(), 0);
             EXPECT_EQ(vb->value(f::PN).toInt(), 0);
         }},
        {"namen-zusatz.ged",
         {"1 NAME Dr. Hans /Meier/ jun.\n2 NPFX Dr.\n2 GIVN Hans\n2 SURN Meier\n2 NSFX jun."},
         {"/Meier jun./", "Namenspräfix"},
         "NPFX: Namenspräfix ohne eigenes Feld, vor den Vornamen und in der Notiz: 1-mal",
         {},
         -1,
         {}},
        {"name-verheiratet.ged", {"1 NAME Johanna /Meier/\n2 TYPE married"}, {"TYPE aka", "Weiterer Name"}, nullptr, {}, -1, {}},
        {"familienereignisse.ged",
         {"1 ENGA\n2 DATE 1820\n2 TYPE Verlobung per Brief", "1 MARR\n2 DATE 1821", "1 SLGS\n2 DATE 1900\n2 TEMP SLAKE"},
         {"Unbestimmte Verbindung", "1 EVEN", "Ehegatten-Siegelung"},
         nullptr,
         {2, 1, 2, 0, 0, 0},
         -1,
         {}},
        {"familienbild.ged",
         {"2 DATE 1900\n1 OBJE @O1@", "1 FILE Hochzeit.jpg\n2 FORM jpg\n1 NOTE Hochzeitsbild"},
         {"~~"},
         "OBJE unter FAM: Bild der Familie als Verweis in der Notiz der Verbindung: 1-mal",
         {2, 1, 1, 0, 0, 1},
         -1,
         {}},
        {"unverheiratet.ged",
         {"1 WIFE @I2@\n1 SOUR @S1@\n2 PAGE S. 7", "1 WIFE @I4@\n1 SOUR @S1@\n2 DATA\n3 TEXT Eintrag im Register",
          "1 WIFE @I6@\n1 NOTE @N"},
         {"1 MARR", "S1/"},
         nullptr,
         {6, 3, 0, 2, 0, 0},
         -1,
         {}},
    };
    return table;
}

// Every case through the import and the export: its fact in the file (or the tables, or the
// log), a submitter record with a name, and nothing more in the file than GEDCOM allows.
TEST_F(GedcomCases, EachCaseKeepsItsFact) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.file);
        freshDatabase(QString::fromLatin1(c.file).section(u'.', 0, 0));
        const QString source = caseDir() + QString::fromLatin1(c.file);
        ASSERT_TRUE(QFileInfo::exists(source)) << source.toStdString();
        const QString copy = files_.path() + u'/' + QString::fromLatin1(c.file);
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(source, copy));
        ASSERT_TRUE(importFile(copy)) << logText().toStdString();
        if (c.tables) c.tables(*this);
        if (c.logged) {
            EXPECT_TRUE(logText().contains(QString::fromUtf8(c.logged))) << logText().toStdString();
        }
        const QString text = readText(exportAll(QStringLiteral("aus.ged"), c.scope));
        for (const char* run : c.written) EXPECT_TRUE(text.contains(QString::fromUtf8(run))) << run << "\n" << text.toStdString();
        for (const char* absent : c.notWritten)
            EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent << "\n" << text.toStdString();
        // GEDCOM requires the submitter's name.
        static const QRegularExpression submitter(QStringLiteral("0 @X1@ SUBM\n1 NAME \\S"));
        EXPECT_TRUE(submitter.match(text).hasMatch()) << text.toStdString();
    }
}

// Gramps reads each export to the counts it reads of the file of others.
TEST_F(GedcomCases, GrampsReadsTheSameCountsAsInTheFileOfOthers) {
    VORLIND_REQUIRE_GRAMPS();
    for (const Case& c : cases()) {
        if (c.gramps == Counts{}) continue;  // nothing Gramps counts
        SCOPED_TRACE(c.file);
        freshDatabase(QString::fromLatin1(c.file).section(u'.', 0, 0));
        const QString copy = files_.path() + u'/' + QString::fromLatin1(c.file);
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(caseDir() + QString::fromLatin1(c.file), copy));
        ASSERT_TRUE(importFile(copy)) << logText().toStdString();
        const GrampsReading read = ReadWithGramps(exportAll(QStringLiteral("aus.ged"), -1));
        ASSERT_TRUE(read.ran) << read.failure.toStdString();
        EXPECT_EQ(grampsCounts(read), c.gramps) << read.log.toStdString();
    }
}

// The case files and a real file of others through two trips, with the page's defaults and
// with "Umfassend + Medien": the second export is the first, line by line.
TEST_F(GedcomCases, SecondTripChangesNothing) {
    QStringList files;
    for (const Case& c : cases()) files << caseDir() + QString::fromLatin1(c.file);
    // (The trips of german-paf-tbinder with the defaults are ImportTrips' test, read by Gramps.)
    for (const char* real : {"/gedcom/real/kennedy.ged"}) {
        const QString path = testsupport::sharedTestDataDir() + QString::fromLatin1(real);
        if (QFileInfo::exists(path)) files << path;
        else if (testsupport::runningInCi()) ADD_FAILURE() << "GEDCOM test data missing: " << path.toStdString();
    }
    int round = 0;
    for (const QString& source : files) {
        for (int scope : {-1, 4}) {
            SCOPED_TRACE(QFileInfo(source).fileName().toStdString() + " scope " + std::to_string(scope));
            ++round;
            freshDatabase(QStringLiteral("eins%1").arg(round));
            const QString copy = files_.path() + QStringLiteral("/fremd%1.ged").arg(round);
            ASSERT_TRUE(QFile::copy(source, copy));
            ASSERT_TRUE(importFile(copy));
            const QString first = exportAll(QStringLiteral("erster%1.ged").arg(round), scope);
            freshDatabase(QStringLiteral("zwei%1").arg(round));
            ASSERT_TRUE(importFile(first));
            const QString second = exportAll(QStringLiteral("zweiter%1.ged").arg(round), scope);
            const QStringList once = comparable(first), twice = comparable(second);
            qsizetype at = 0;
            while (at < once.size() && at < twice.size() && once[at] == twice[at]) ++at;
            EXPECT_EQ(twice.size(), once.size());
            EXPECT_EQ(at, once.size()) << "first: " << once.value(at).toStdString() << "\nsecond: " << twice.value(at).toStdString();
        }
    }
}

}  // namespace
}  // namespace exchangetest
