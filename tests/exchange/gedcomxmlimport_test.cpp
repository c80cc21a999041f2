// The GEDCOM XML import: a small family (three individuals, a union based on a marriage
// event, a birth with child and parent roles), files whose records are interleaved, files
// that point outside themselves, broken files and links to unknown records, and the
// citations, places and source links of the records.
#include "exportfixture.h"
#include "importfixture.h"

#include "common/dates.h"

#include "exchange/gedcomxml/gedcomxmlimport.h"
#include "exchange/gedcomxml/xmltree.h"
#include "familydb/programcontext.h"
#include "support/qtprinters.h"

#include <QRegularExpression>
#include <QUrl>

namespace exchangetest {
namespace {

using namespace exchange::gedcomxml;
namespace f = familydb::fields;

// The records go in unchecked between the header and the closing tag, so a broken piece stays
// broken; MalformedFileIsRefusedCleanly uses this for its unclosed case. The declaration promises
// UTF-8, so the umlauts in the literals must be stored as UTF-8 too.
QByteArray xmlFile(const QByteArray& records) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GEDCOM>\n<HeaderRec><FileCreation Date=\"1 JAN 2001\"/></HeaderRec>\n" +
           records + "</GEDCOM>\n";
}

// Heinrich Bäcker and Käthe Jürgens, married 1880 in Lübeck (her second marriage: ordinal
// 2), their son Fritz born 1881 with both parents named in the birth.
const QByteArray kSource =
    "<SourceRec Id=\"S1\" Type=\"Buch\"><Title>Kirchenbuch St. Marien</Title><URI>kb.pdf</URI>"
    "<Note>Taufen 1870-1890</Note></SourceRec>\n";
// The two notes take different ways: "Herkunft: " sends its text into a field of its own, while
// the second note becomes memo text in which /S1/ is a link to the source record by its Id.
const QByteArray kHeinrich =
    "<IndividualRec Id=\"I1\"><IndivName>Heinrich /Bäcker/</IndivName><Gender>M</Gender>"
    "<Note>Herkunft: Mecklenburg</Note><Note>Schmied, siehe /S1/</Note>"
    "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"S1\"/><WhereInSource>S. 5, Nr. 3</WhereInSource></Citation></Evidence>"
    "</IndividualRec>\n";
// Uses the structured name instead of the slash form. The name variation supplies the second
// surname, and ", primary" in the type of PersInfo is what marks the life phase as preferred.
const QByteArray kKaethe =
    "<IndividualRec Id=\"I2\"><IndivName><NamePart Type=\"given name\">Käthe</NamePart>"
    "<NamePart Type=\"surname\">Jürgens</NamePart>"
    "<IndNameVariation><NamePart Type=\"surname\">Jürgensen</NamePart></IndNameVariation></IndivName>"
    "<Gender>F</Gender>"
    "<PersInfo Type=\"Beruf, primary\"><Information>Näherin</Information><Date>1879</Date></PersInfo>"
    "</IndividualRec>\n";
// Carries neither parents nor dates, so whatever the tests find in those fields of Fritz must have
// come from the family and event records.
const QByteArray kFritz =
    "<IndividualRec Id=\"I3\"><IndivName>Fritz /Bäcker/</IndivName><Gender>M</Gender></IndividualRec>\n";
// The ordinal stands at the wife alone, which lets the tests tell a read ordinal (2) from the
// husband's default (1). InterleavedRecordsAreAllRead cuts the Child element out by its exact
// text, so a change of spelling here must be made there as well.
const QByteArray kFamily =
    "<FamilyRec Id=\"F1\"><HusbFath><Link Target=\"IndividualRec\" Ref=\"I1\"/></HusbFath>"
    "<WifeMoth><Link Target=\"IndividualRec\" Ref=\"I2\"/><FamilyNbr>2</FamilyNbr></WifeMoth>"
    "<Child><Link Target=\"IndividualRec\" Ref=\"I3\"/></Child>"
    "<BasedOn><Link Target=\"EventRec\" Ref=\"E2\"/></BasedOn></FamilyRec>\n";
// The postcode sits inside PlaceName, and the place field must still end up as "Lübeck" alone. The
// citation names no page, unlike the one in kHeinrich.
const QByteArray kBirth =
    "<EventRec Id=\"E1\" Type=\"birth\" VitalType=\"birth\">"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I3\"/><Role>child</Role></Participant>"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I1\"/><Role>father</Role></Participant>"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I2\"/><Role>mother</Role></Participant>"
    "<Date>12 MAR 1881</Date><Place><PlaceName>Lübeck<PlacePart Type=\"postal code\">23552</PlacePart></PlaceName></Place>"
    "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"S1\"/></Citation></Evidence>"
    "</EventRec>\n";
// The type holds a union kind and the mark ", primary"; the third role holds a code and its
// wording around " = ", of which TRZ becomes the kind of the connection.
// InterleavedRecordsAreAllRead moves the Note by its exact text.
const QByteArray kMarriage =
    "<EventRec Id=\"E2\" Type=\"Trauung, primary\" VitalType=\"marriage\">"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I1\"/><Role>husband</Role></Participant>"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I2\"/><Role>wife</Role></Participant>"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I3\"/><Role>TRZ = Trauzeuge</Role></Participant>"
    "<Date>5 MAY 1880</Date><Place><PlaceName>Lübeck</PlaceName></Place>"
    "<Note>Text: in St. Marien</Note>"
    "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"S1\"/><WhereInSource>S. 9</WhereInSource></Citation></Evidence>"
    "</EventRec>\n";

// Each test writes its XML into the temporary directory, runs an importer over it through
// importXml and then reads the tables. The lookups by given name leave the persons table on the
// record found, and field() and number() read from that record, so the order of lookups and reads
// matters.
class XmlImportTest : public ImportTest {
protected:
    // The union kinds belong to the program context and not to the fixture, so they are saved
    // before they are replaced. Places are left unregistered by default; the one test that wants
    // them in the places table changes the option before it imports.
    void SetUp() override {
        ImportTest::SetUp();
        importOptions.OrtTabGroup = exchange::gedcom::PlaceMode::None;
        // The union kinds the main window defines at its start.
        savedKinds_ = Program().UnionKinds;
        savedNames_ = Program().UnionKindNames;
        // The two lists run in parallel, and the position joins name and code: "Kirchliche
        // Trauung" at index 1 gives K, "Scheidung" at index 2 gives S, and a plain "Trauung" gives
        // the blank.
        Program().UnionKinds = {QStringLiteral(" "), QStringLiteral("K"), QStringLiteral("S")};
        Program().UnionKindNames = {QStringLiteral("Trauung"), QStringLiteral("Kirchliche Trauung"), QStringLiteral("Scheidung")};
    }
    // Runs even after a failed ASSERT, so the replaced union kinds cannot leak into tests that
    // follow in the same process.
    void TearDown() override {
        Program().UnionKinds = savedKinds_;
        Program().UnionKindNames = savedNames_;
        ImportTest::TearDown();
    }
    // Changes to importOptions, sourceStem or documentOutput must be made before the call, because
    // the importer is built, set up and run in one go. An existing file of the same name is
    // overwritten. If the file cannot be written, the result is false and xml still holds the
    // importer of an earlier call, or null.
    bool importXml(const QByteArray& bytes, const QString& name = QStringLiteral("Familie.xml")) {
        importPath = files_.path() + u'/' + name;
        QFile file(importPath);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(bytes);
        // Closing flushes the buffered bytes; the importer opens the path by itself and could
        // otherwise meet a shortened file.
        file.close();
        xml = std::make_unique<GedcomXmlImport>(*database, importOptions);
        // Without a stem the importer has to ask for one as soon as a source needs a key;
        // KeyStemIsAskedOnlyForAFileWithSources resets sourceStem to get there.
        if (sourceStem) xml->setSourceStem(*sourceStem);
        if (documentOutput) xml->setSourceDocumentOutput(documentOutput);
        return xml->ReadGedcomXml(importPath);
    }
    bool personNamed(const QString& vname) { return person(vname); }
    // The person of the given names; its field.
    QString of(const char* vname, const QString& fieldName) {
        // The marker text makes a missing person fail the comparison visibly; without it the field
        // of whichever record happens to be current would be compared.
        if (!person(QString::fromUtf8(vname))) return QStringLiteral("<keine Person>");
        return field(fieldName);
    }
    // Gives -1 for an unknown name, so a missing person does not pass for a number the import has
    // given. Like of(), it moves the current record.
    int pnOf(const char* vname) { return person(QString::fromUtf8(vname)) ? number(f::PN) : -1; }

    // Kept beyond importXml so that a test can still ask for counts, error text, summary and log;
    // the next call replaces it.
    std::unique_ptr<GedcomXmlImport> xml;
    reports::ReportOutput* documentOutput = nullptr;
    QStringList savedKinds_, savedNames_;
};

// The whole small family: persons, names, parents, the union with its kind, ordinal and
// text, the birth with place and citation, the witness and the life phase.
TEST_F(XmlImportTest, SmallFamilyGivesPersonsLinksAndUnion) {
    ASSERT_TRUE(importXml(xmlFile(kSource + kHeinrich + kKaethe + kFritz + kFamily + kBirth + kMarriage)))
        << (xml->errorText()).toStdString();
    EXPECT_EQ(xml->personsCreated(), 3);
    EXPECT_EQ(xml->unionsCreated(), 1);
    EXPECT_EQ(rows(database->ATab), 3);

    // The numbers are fetched first because each lookup moves the persons table; the fields of
    // Fritz are read further down after a lookup of their own.
    const int heinrich = pnOf("Heinrich"), kaethe = pnOf("Käthe"), fritz = pnOf("Fritz");
    EXPECT_EQ(of("Heinrich", f::FName), QStringLiteral("Bäcker"));
    EXPECT_EQ(of("Heinrich", f::Geschl), QStringLiteral("m"));
    EXPECT_EQ(of("Heinrich", f::Herkunft), QStringLiteral("Mecklenburg"));
    EXPECT_EQ(of("Käthe", f::FName), QStringLiteral("Jürgens"));
    EXPECT_EQ(of("Käthe", f::FName2), QStringLiteral("Jürgensen"));
    EXPECT_EQ(of("Käthe", f::Geschl), QStringLiteral("f"));

    // The child has both parents; only the child (role "child") received the birth.
    ASSERT_TRUE(person(QStringLiteral("Fritz")));
    // The birth event names the parents as well. That the family record alone is enough for the
    // father is shown by LinksToUnknownIdsAreReported, where no birth exists.
    EXPECT_EQ(number(f::Vater), heinrich);
    EXPECT_EQ(number(f::Mutter), kaethe);
    // Person dates are stored year first: 12 MAR 1881 becomes 1881.03.12. The union further down
    // keeps its date day first, as 05.05.1880.
    EXPECT_EQ(field(f::GebDat), QStringLiteral("1881.03.12"));
    EXPECT_EQ(field(f::GebOrt), QStringLiteral("Lübeck"));
    EXPECT_TRUE(field(f::Quellen).startsWith(u'$')) << (field(f::Quellen)).toStdString();
    // A source with a URI is cited by its file name with the key in brackets; the key here is the
    // record's own Id.
    EXPECT_TRUE(field(f::Quellen).contains(QStringLiteral("kb.pdf(S1)"))) << (field(f::Quellen)).toStdString();
    // These calls move the table away from Fritz, so his fields have to be read before them.
    EXPECT_TRUE(IsEmptyDateText(of("Heinrich", f::GebDat)));
    EXPECT_TRUE(IsEmptyDateText(of("Käthe", f::GebDat)));

    // The union of the marriage event: husband, wife with her ordinal, kind, date, place, text.
    db::Table* e = database->ETab;
    ASSERT_EQ(rows(e), 1);
    e->first();
    EXPECT_EQ(e->value(f::PNM).toInt(), heinrich);
    EXPECT_EQ(e->value(f::PNF).toInt(), kaethe);
    // The husband's entry has no FamilyNbr and counts as his first union, while the wife's 2 is
    // taken from the file.
    EXPECT_EQ(e->value(f::ENrM).toInt(), 1);
    EXPECT_EQ(e->value(f::ENrF).toInt(), 2);
    EXPECT_EQ(e->value(f::V).toString(), QStringLiteral("X"));
    EXPECT_EQ(e->value(f::Datum).toString(), QStringLiteral("05.05.1880"));
    EXPECT_EQ(e->value(f::Ort).toString(), QStringLiteral("Lübeck"));
    // The opening "Text: " chooses this field and is dropped. A note without it goes into the
    // memo, as "Aufgebot" does in UnionCitationsWithoutFile.
    EXPECT_EQ(e->value(f::Text).toString(), QStringLiteral("in St. Marien"));
    // In a union the key is preceded by "oo", so the citation reads /kb.pdf(ooS1)/ where the
    // child's birth has kb.pdf(S1).
    EXPECT_TRUE(e->value(f::Memo).toString().startsWith(QStringLiteral("/kb.pdf(oo"))) << (e->value(f::Memo).toString()).toStdString();

    // The witness is connected to the union.
    db::Table* vb = database->VbTab;
    ASSERT_EQ(rows(vb), 1);
    vb->first();
    EXPECT_EQ(vb->value(f::Art).toString(), QStringLiteral("TRZ"));
    EXPECT_EQ(vb->value(f::PNV).toInt(), fritz);
    // The connection is tied to the union by its number, not just to a person.
    EXPECT_EQ(vb->value(f::EN).toInt(), e->value(f::EN).toInt());

    // Her occupation as a preferred life phase.
    db::Table* l = database->LTab;
    ASSERT_EQ(rows(l), 1);
    l->first();
    EXPECT_EQ(l->value(f::PN).toInt(), kaethe);
    EXPECT_EQ(l->value(f::Lebensph).toString(), QStringLiteral("Näherin"));
    EXPECT_EQ(l->value(f::Vorzug).toString(), QStringLiteral("X"));
    // "Beruf, primary" is taken apart: the word gives the kind BER, the mark gives the X in the
    // preference field.
    EXPECT_EQ(l->value(f::Art).toString(), QStringLiteral("BER"));
    EXPECT_EQ(l->value(f::Folge).toInt(), 9);

    // The source became a key; his note's link names it, his citation carries the page.
    ASSERT_TRUE(person(QStringLiteral("Heinrich")));
    // The /S1/ of the note has been exchanged for file name and key between the same slashes, so
    // the text stays a link after the record Ids of the file are gone.
    EXPECT_TRUE(field(f::Memo).contains(QStringLiteral("Schmied, siehe /kb.pdf("))) << (field(f::Memo)).toStdString();
    EXPECT_TRUE(field(f::Memo).contains(QStringLiteral(")/"))) << (field(f::Memo)).toStdString();
    EXPECT_EQ(xml->sourcesRead(), 1);
    // A finished run must leave no work tables behind. The names are appended directly, so
    // DatabaseDir has to end with a separator for this check to look in the right place.
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("_Work.db")));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("_Sources.db")));
}

// Records of every kind may follow each other in any order: a family before its persons, an
// individual after a family, events before individuals.
TEST_F(XmlImportTest, InterleavedRecordsAreAllRead) {
    // The family names its child before the parents, and the marriage's citation comes first.
    QByteArray family = kFamily;
    const QByteArray child = "<Child><Link Target=\"IndividualRec\" Ref=\"I3\"/></Child>";
    // QByteArray::replace changes nothing when the text is not found. If kFamily were reworded
    // without this literal, the child would keep its old place and the test would lose its point
    // silently.
    family.replace(child, "");
    family.replace("<HusbFath>", child + "<HusbFath>");
    QByteArray marriage = kMarriage;
    // The note is taken out and put back just before the closing tag, behind Evidence, so the
    // citation reaches the union before its text does.
    marriage.replace("<Note>Text: in St. Marien</Note>", "");
    marriage.replace("</EventRec>", "<Note>Text: in St. Marien</Note></EventRec>");
    // Nearly each link points forward here: the marriage names a source and persons that follow
    // later, and the family comes before its three members. Links therefore cannot be resolved
    // while reading straight through.
    ASSERT_TRUE(importXml(xmlFile(marriage + family + kFritz + kBirth + kHeinrich + kSource + kKaethe)))
        << (xml->errorText()).toStdString();
    EXPECT_EQ(rows(database->ATab), 3);
    EXPECT_EQ(rows(database->ETab), 1);
    const int heinrich = pnOf("Heinrich"), kaethe = pnOf("Käthe");
    ASSERT_TRUE(person(QStringLiteral("Fritz")));
    EXPECT_EQ(number(f::Vater), heinrich);
    EXPECT_EQ(number(f::Mutter), kaethe);
    EXPECT_EQ(field(f::GebDat), QStringLiteral("1881.03.12"));
    EXPECT_EQ(rows(database->VbTab), 1);
    EXPECT_EQ(rows(database->LTab), 1);
    database->ETab->first();
    EXPECT_EQ(database->ETab->value(f::Text).toString(), QStringLiteral("in St. Marien"));
    EXPECT_TRUE(database->ETab->value(f::Memo).toString().startsWith(QStringLiteral("/kb.pdf(ooS1)/")))
        << database->ETab->value(f::Memo).toString().toStdString();
}

// Nothing outside the file is read: neither an external entity nor an external DTD; the
// entity's reference is dropped and said in the log.
TEST_F(XmlImportTest, ExternalEntitiesAreNeverRead) {
    QTemporaryDir outside;
    // The file really exists and can be read. Its absence from the fields then proves that it was
    // not opened, and not merely that it was not found.
    const QString secretPath = outside.path() + QStringLiteral("/geheim.txt");
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("GEHEIMNIS");
    secret.close();
    const QByteArray url = QUrl::fromLocalFile(secretPath).toEncoded();
    // The same file serves as external DTD and as entity x. The text refers to x twice, in the
    // name and in the note, and to pw once, which makes the three references the log has to
    // report.
    const QByteArray file =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE GEDCOM SYSTEM \"" + url + "\" [\n"
        "<!ENTITY x SYSTEM \"" + url + "\">\n<!ENTITY pw SYSTEM \"file:///etc/passwd\">\n]>\n"
        "<GEDCOM><IndividualRec Id=\"I1\"><IndivName>Anna &x; &pw; /Weiß/</IndivName><Gender>F</Gender>"
        "<Note>Notiz &x;</Note></IndividualRec></GEDCOM>\n";
    // Dropped references are no error: the import goes on and the rest of the name is still split
    // at its slashes.
    ASSERT_TRUE(importXml(file)) << xml->errorText().toStdString();
    ASSERT_EQ(rows(database->ATab), 1);
    database->ATab->first();
    for (const QString& name : {f::VName, f::FName, f::Memo}) {
        EXPECT_FALSE(field(name).contains(QStringLiteral("GEHEIM"))) << name.toStdString();
        // "root:" would betray the content of the system's password file, the target of the second
        // entity.
        EXPECT_FALSE(field(name).contains(QStringLiteral("root:"))) << name.toStdString();
    }
    EXPECT_EQ(field(f::FName), QStringLiteral("Weiß"));
    ASSERT_TRUE(xml->logWritten());
    // Closed first, so that buffered lines are written out before the log text is read and
    // compared.
    xml->log().close();
    EXPECT_TRUE(logText().contains(QStringLiteral("3 Verweise auf Inhalte außerhalb der Datei nicht gelesen")))
        << logText().toStdString();
}

// The document is tiny and well formed, but its entities grow tenfold per level. The parser has to
// give up with an error text instead of running out of memory or time.
TEST(XmlTree, EntityBombEndsAsACleanError) {
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
    char prev = 'a';
    // Ten entities, b to k, each made of ten references to the one before: b is 10 times a, c is
    // 100 times a, and k is 10 to the power of 10 times a. With a few dozen letters in a, the
    // single &k; would need hundreds of gigabytes.
    for (char c = 'b'; c <= 'k'; ++c) {
        // Starting from a QByteArray makes + append the letter; a bare literal plus a char would
        // only shift the pointer.
        bomb += QByteArray("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i) bomb += QByteArray("&") + prev + ";";
        bomb += "\">\n";
        prev = c;
    }
    bomb += "]>\n<r>&k;</r>\n";
    const XmlLoadResult r = ParseXmlTree(bomb);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

// A broken file gives a clean error and leaves every table untouched, work tables included.
TEST_F(XmlImportTest, MalformedFileIsRefusedCleanly) {
    // One person is put in beforehand so that "untouched" can be measured: with empty tables, a
    // run that wiped them would look the same as one that did nothing.
    database->CloseDBank();
    addPersons({{1, 0, 0, "m", "Alt", "Otto"}});
    ASSERT_TRUE(openDatabase());
    // The unclosed case begins with a complete record, Heinrich, so a reader that stored persons
    // while parsing would be caught by the row count. Two roots fail because an XML document has
    // exactly one root element.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"unclosed", xmlFile(kHeinrich + "<IndividualRec Id=\"I2\"><IndivName>Anna")},
        {"mismatched", "<GEDCOM><IndividualRec Id=\"I1\"></FamilyRec></GEDCOM>"},
        {"empty", ""},
        {"text only", "kein XML"},
        {"two roots", "<GEDCOM/><GEDCOM/>"},
    };
    for (const auto& c : cases) {
        // Each call builds a new importer, so the error text checked next belongs to this case and
        // is not left over from the previous one.
        EXPECT_FALSE(importXml(c.bytes)) << c.name;
        EXPECT_FALSE(xml->errorText().isEmpty()) << c.name;
        EXPECT_EQ(rows(database->ATab), 1) << c.name;
        // The highest person number must not move either; a refused file may not use up numbers.
        EXPECT_EQ(database->LastPN(), 1) << c.name;
        EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("_Work.db"))) << c.name;
    }
    EXPECT_FALSE(importXml(QByteArray(), QStringLiteral("fehlt/nirgends.xml")));
}

// Links to records the file does not have are reported and passed over.
TEST_F(XmlImportTest, LinksToUnknownIdsAreReported) {
    // The unknown child I99 stands before the known I3, so Fritz gets his father only if the
    // import carries on after the failed link. Neither link in BasedOn leads to an event: E77 does
    // not exist, and the other has a target of no known kind.
    const QByteArray family =
        "<FamilyRec Id=\"F1\"><HusbFath><Link Target=\"IndividualRec\" Ref=\"I1\"/></HusbFath>"
        "<Child><Link Target=\"IndividualRec\" Ref=\"I99\"/></Child>"
        "<Child><Link Target=\"IndividualRec\" Ref=\"I3\"/></Child>"
        "<BasedOn><Link Target=\"EventRec\" Ref=\"E77\"/><Link Target=\"Nirgends\" Ref=\"E2\"/></BasedOn></FamilyRec>\n";
    // Two events with unknown participants, one for each path: the filled VitalType leads to the
    // vital events, the empty one to the life phases. Each path reports under its own name in the
    // log.
    const QByteArray event =
        "<EventRec Id=\"E5\" Type=\"death\" VitalType=\"death\">"
        "<Participant><Link Target=\"IndividualRec\" Ref=\"I42\"/></Participant><Date>1900</Date></EventRec>\n"
        "<EventRec Id=\"E6\" Type=\"Beruf: Schmied\" VitalType=\"\">"
        "<Participant><Link Target=\"IndividualRec\" Ref=\"I43\"/></Participant></EventRec>\n";
    ASSERT_TRUE(importXml(xmlFile(kHeinrich + kFritz + family + event))) << (xml->errorText()).toStdString();
    // Unknown Ids create no placeholder persons; just the two individual records count.
    EXPECT_EQ(rows(database->ATab), 2);
    const int heinrich = pnOf("Heinrich");
    ASSERT_TRUE(person(QStringLiteral("Fritz")));
    EXPECT_EQ(number(f::Vater), heinrich);
    // No event and no link found: a plain union of the couple.
    EXPECT_EQ(rows(database->ETab), 1);
    // A life phase needs its person, so the occupation of the unknown I43 is not stored.
    EXPECT_EQ(rows(database->LTab), 0);
    ASSERT_TRUE(xml->logWritten());
    xml->log().close();
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("I99"))) << (log).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Personen-Fehler in DoVitalEvent"))) << (log).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Personen-Fehler in DoLPEventRec"))) << (log).toStdString();
}

// A cancel after the first record takes back everything the run wrote.
TEST_F(XmlImportTest, CancelLeavesTheTablesAsBefore) {
    database->CloseDBank();
    addPersons({{1, 0, 0, "m", "Alt", "Otto"}});
    ASSERT_TRUE(openDatabase());
    // File and importer are set up by hand because importXml starts the run at once and leaves no
    // moment to install the abort poll.
    importPath = files_.path() + QStringLiteral("/Familie.xml");
    QFile file(importPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xmlFile(kSource + kHeinrich + kKaethe + kFritz + kFamily + kBirth + kMarriage));
    file.close();
    xml = std::make_unique<GedcomXmlImport>(*database, importOptions);
    // With the stem given, the run has no reason to stop for a question before the cancel takes
    // effect.
    xml->setSourceStem(QStringLiteral("Q"));
    int polls = 0;
    // The first three polls let the run continue; the fourth and later ones answer true. The
    // counter is captured by reference so that it keeps counting between the calls.
    xml->setAbortPoll([&] { return ++polls > 3; });
    // A cancel returns false just as a broken file does; aborted() tells the two apart.
    EXPECT_FALSE(xml->ReadGedcomXml(importPath));
    EXPECT_TRUE(xml->aborted());
    EXPECT_EQ(rows(database->ATab), 1);
    EXPECT_EQ(rows(database->ETab), 0);
    EXPECT_EQ(rows(database->LTab), 0);
    // Otto's number is still the highest, so the numbers given to the cancelled persons are free
    // again.
    EXPECT_EQ(database->LastPN(), 1);
    EXPECT_TRUE(xml->summaryText().contains(QStringLiteral("ABGEBROCHEN")));
}

// The given text has to be the beginning of a word in the row, not the other way round: "Geb"
// matches, the longer "Geburtstag" does not. Case counts ("child" is found, "Child" is not), and
// the empty text gives -1 although it formally begins each word.
TEST(XmlWords, PrefixOfARowWord) {
    const struct {
        WordRow row;
        const char* text;
        int index;
    } cases[] = {
        {WordRow::Birth, "Geb", 1},         {WordRow::Birth, "Geburtstag", -1}, {WordRow::Birth, "birth", 0},
        {WordRow::Birth, "", -1},           {WordRow::PrincipalRole, "child", 0}, {WordRow::PrincipalRole, "Child", -1},
        {WordRow::PrincipalRole, "Person", 3}, {WordRow::Picture, "picture", 2}, {WordRow::Marriage, "marr", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndexOfWordPrefix(c.row, QString::fromUtf8(c.text)), c.index) << c.text;
}

// Names: the slash form, text without slashes, and the structured form with a type.
TEST_F(XmlImportTest, NameForms) {
    ASSERT_TRUE(importXml(xmlFile(
        "<IndividualRec Id=\"I1\"><IndivName>Karl /Meier/</IndivName></IndividualRec>"
        "<IndividualRec Id=\"I2\"><IndivName>Karl Ohneslash</IndivName><Note>zwei</Note></IndividualRec>"
        "<IndividualRec Id=\"I3\"><IndivName Type=\"birth\"><NamePart Type=\"given name\">Eva</NamePart>"
        "<NamePart Type=\"surname\">Roth</NamePart></IndivName></IndividualRec>")));
    // The lookup by "Karl" is unambiguous because the name without slashes is not stored at all,
    // so the second individual has no given name.
    EXPECT_EQ(of("Karl", f::FName), QStringLiteral("Meier"));
    // With both name fields empty, the note is the one handle left to find this person.
    ASSERT_TRUE(database->ATab->locate(f::Memo, {QStringLiteral("zwei")}));
    EXPECT_TRUE(field(f::VName).isEmpty());
    EXPECT_TRUE(field(f::FName).isEmpty());
    // The type "birth" puts both name parts in quotation marks, which belong to the stored value
    // and therefore to the search.
    ASSERT_TRUE(database->ATab->locate(f::FName, {QStringLiteral("\"Roth\"")}));
    EXPECT_EQ(field(f::VName), QStringLiteral("\"Eva\""));
}

// Citations of a person: sign and page, a file with two keys, and a picture source.
TEST_F(XmlImportTest, PersonCitations) {
    // A1 and A2 differ in their path but end in the same file name, K1 has no file, and P1 is a
    // picture whose title begins with a year. Each case is cited or linked by the person below.
    const QByteArray sources =
        "<SourceRec Id=\"K1\"><Title>Taufbuch</Title></SourceRec>"
        "<SourceRec Id=\"A1\" Type=\"Akte\"><Title>Akte eins</Title><URI>akte.pdf</URI></SourceRec>"
        "<SourceRec Id=\"A2\" Type=\"Akte\"><Title>Akte zwei</Title><URI>C:\\Daten\\akte.pdf</URI></SourceRec>"
        "<SourceRec Id=\"P1\" Type=\"image\"><Title>1900: Hochzeitsbild</Title><URI>../../bild.jpeg</URI></SourceRec>";
    // The person record itself cites nothing but the picture. K1, A1 and A2 arrive through the
    // birth and the death and still have to be gathered in the person's source field.
    const QByteArray persons =
        "<IndividualRec Id=\"I1\"><IndivName>Ulla /Weber/</IndivName><Note>Foto /P1/, Akte /A1/</Note>"
        "<Changed Date=\"3 FEB 2001\"/><Enrichment><Citation><Link Target=\"SourceRec\" Ref=\"P1\"/></Citation></Enrichment></IndividualRec>"
        "<EventRec Id=\"E1\" Type=\"Geburt\" VitalType=\"birth\"><Participant><Link Target=\"IndividualRec\" Ref=\"I1\"/></Participant>"
        "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"K1\"/><WhereInSource>S. 5</WhereInSource></Citation></Evidence></EventRec>"
        "<EventRec Id=\"E2\" Type=\"Tod\" VitalType=\"death\"><Participant><Link Target=\"IndividualRec\" Ref=\"I1\"/></Participant>"
        "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"A1\"/></Citation><Citation><Link Target=\"SourceRec\" Ref=\"A2\"/>"
        "</Citation></Evidence></EventRec>";
    ASSERT_TRUE(importXml(xmlFile(sources + persons))) << (xml->errorText()).toStdString();
    ASSERT_TRUE(person(QStringLiteral("Ulla")));
    const QString q = field(f::Quellen);
    EXPECT_TRUE(q.startsWith(QStringLiteral("$ "))) << (q).toStdString();
    // Without a file the key stands alone, followed by a slash and the page from WhereInSource.
    EXPECT_TRUE(q.contains(QStringLiteral("*K1/S. 5"))) << (q).toStdString();
    // Both keys share one file entry, as in akte.pdf(A1,+A2), because the folders of the URIs are
    // dropped. The pattern admits capital letters after each key, since the import may extend it.
    EXPECT_TRUE(q.contains(QRegularExpression(QStringLiteral("akte\\.pdf\\(A1[A-Z]*,\\+A2[A-Z]*\\)")))) << (q).toStdString();
    // A note's link to a picture is its attachment with the caption, one to a file its key.
    EXPECT_TRUE(field(f::Memo).contains(QRegularExpression(
        QStringLiteral("^Foto ~~bild\\.jpeg /\u00b01900: Hochzeitsbild\u00b0/, Akte /akte\\.pdf\\(A1[A-Z]*\\)/$"))))
        << field(f::Memo).toStdString();
    // The date comes from the Changed element: 3 FEB 2001 is stored as 03.02.2001.
    EXPECT_EQ(field(f::FstDate), QStringLiteral("03.02.2001"));
    // The picture source became a medium, by its bare file name.
    db::Table* m = database->MedTab;
    ASSERT_EQ(rows(m), 1);
    m->first();
    EXPECT_EQ(m->value(f::Datei).toString(), QStringLiteral("bild.jpeg"));
    // Here the extension jpeg is shortened to three capitals, JPE.
    EXPECT_EQ(m->value(f::Art).toString(), QStringLiteral("JPE"));
    EXPECT_EQ(m->value(f::Folge).toInt(), 9);
    // The medium keeps the title without the leading "1900: ", whereas the caption in the memo
    // above shows it in full.
    EXPECT_EQ(m->value(f::Text).toString(), QStringLiteral("Hochzeitsbild"));
}

// The stem of new source keys is asked only when a source needs a key: a file without
// sources imports without the question, one with a source asks once.
TEST_F(XmlImportTest, KeyStemIsAskedOnlyForAFileWithSources) {
    // Makes importXml pass no stem, so the importer must ask as soon as it needs one.
    sourceStem.reset();
    ASSERT_TRUE(importXml(xmlFile(kHeinrich + kKaethe + kFritz + kFamily))) << xml->errorText().toStdString();
    // Heinrich cites S1 and links to it in a note, but the file has no such record. A mere
    // reference does not bring up the question.
    EXPECT_TRUE(user.callsOf(testsupport::CallKind::Input).isEmpty());

    // The record of calls is emptied and the answer laid ready before the second import, so the
    // single question counted below belongs to that run.
    user.clearCalls();
    user.answerText(QStringLiteral("Kb"));
    ASSERT_TRUE(importXml(xmlFile(kSource + kHeinrich), QStringLiteral("Quellen.xml"))) << xml->errorText().toStdString();
    const QList<testsupport::InteractionCall> asked = user.callsOf(testsupport::CallKind::Input);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Quellenkürzel"));
}

// Union citations without file: the later one stands first.
TEST_F(XmlImportTest, UnionCitationsWithoutFile) {
    // The event type lacks ", primary" and the note lacks "Text: ", so the preference stays blank
    // and the note belongs in the memo behind the citations.
    ASSERT_TRUE(importXml(xmlFile(
        "<SourceRec Id=\"K1\"><Title>Buch eins</Title></SourceRec><SourceRec Id=\"K2\"><Title>Buch zwei</Title></SourceRec>"
        + kHeinrich + kKaethe +
        "<FamilyRec Id=\"F1\"><HusbFath><Link Target=\"IndividualRec\" Ref=\"I1\"/></HusbFath>"
        "<WifeMoth><Link Target=\"IndividualRec\" Ref=\"I2\"/></WifeMoth>"
        "<BasedOn><Link Target=\"EventRec\" Ref=\"E1\"/></BasedOn></FamilyRec>"
        "<EventRec Id=\"E1\" Type=\"Trauung\" VitalType=\"marriage\"><Note>Aufgebot</Note>"
        "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"K1\"/></Citation>"
        "<Citation><Link Target=\"SourceRec\" Ref=\"K2\"/></Citation></Evidence></EventRec>")))
        << (xml->errorText()).toStdString();
    db::Table* e = database->ETab;
    ASSERT_EQ(rows(e), 1);
    e->first();
    // K1 is cited first in the file yet stands second here, because a new citation is put in front
    // of those present. The two share one pair of slashes, and the note follows on a line of its
    // own.
    EXPECT_TRUE(e->value(f::Memo).toString().contains(QRegularExpression(QStringLiteral("^/ooK2[A-Z]* ooK1[A-Z]*/ \r\nAufgebot$"))))
        << (e->value(f::Memo).toString()).toStdString();
    EXPECT_EQ(e->value(f::V).toString().trimmed(), QString());
}

// A family based on a marriage and a divorce gives two unions, only the primary one
// preferred; an event without "VitalType" gives nothing, one with an empty "VitalType" a
// life phase of its first participant; a "Text" source keeps no file.
TEST_F(XmlImportTest, UnionsLifePhasesAndEventKinds) {
    // E3 has a type but no VitalType attribute, while in E4 the attribute is present and empty.
    // The import has to keep these two apart: the first is ignored, the second becomes a life
    // phase.
    ASSERT_TRUE(importXml(xmlFile(
        "<SourceRec Id=\"T1\" Type=\"Text\"><Title>Brief</Title><URI>brief.pdf</URI></SourceRec>"
        + kHeinrich + kKaethe +
        "<FamilyRec Id=\"F1\"><HusbFath><Link Target=\"IndividualRec\" Ref=\"I1\"/></HusbFath>"
        "<WifeMoth><Link Target=\"IndividualRec\" Ref=\"I2\"/></WifeMoth>"
        "<BasedOn><Link Target=\"EventRec\" Ref=\"E1\"/><Link Target=\"EventRec\" Ref=\"E2\"/></BasedOn></FamilyRec>"
        "<EventRec Id=\"E1\" Type=\"Kirchliche Trauung, primary\" VitalType=\"marriage\"><Date>1880</Date></EventRec>"
        "<EventRec Id=\"E2\" Type=\"Scheidung\" VitalType=\"marriage\"><Date>1890</Date></EventRec>"
        "<EventRec Id=\"E3\" Type=\"death\"><Participant><Link Target=\"IndividualRec\" Ref=\"I1\"/></Participant>"
        "<Date>1900</Date></EventRec>"
        "<EventRec Id=\"E4\" Type=\"Wohnort: Hafenstraße 3\" VitalType=\"\">"
        "<Participant><Link Target=\"IndividualRec\" Ref=\"I1\"/></Participant>"
        "<Date>FROM 1885 TO 1895</Date><Place><PlaceName>Kiel</PlaceName></Place>"
        "<Note>Der Ort ist unsicher.</Note><Note>Miete /T1/</Note></EventRec>")))
        << xml->errorText().toStdString();
    db::Table* e = database->ETab;
    ASSERT_EQ(rows(e), 2);
    // The unions stand in the order of the links in BasedOn, so the first row is the church
    // wedding and the next one the divorce.
    e->first();
    EXPECT_EQ(e->value(f::MarriageKind).toString(), QStringLiteral("K"));
    EXPECT_EQ(e->value(f::V).toString(), QStringLiteral("X"));
    e->next();
    EXPECT_EQ(e->value(f::MarriageKind).toString(), QStringLiteral("S"));
    EXPECT_EQ(e->value(f::V).toString().trimmed(), QString());
    // A bare year keeps the day-first form with blanks for day and month.
    EXPECT_EQ(e->value(f::Datum).toString(), QStringLiteral("  .  .1890"));
    // The word "death" in the type of E3 is not enough to set a date of death.
    EXPECT_TRUE(IsEmptyDateText(of("Heinrich", f::SterDat)));

    db::Table* l = database->LTab;
    const int heinrich = pnOf("Heinrich");
    // The table also holds Käthe's occupation from her own record, so the count is limited to
    // Heinrich's person number.
    l->setRange({heinrich}, {heinrich});
    ASSERT_EQ(l->recordCount(), 1);
    l->first();
    EXPECT_EQ(l->value(f::Art).toString(), QStringLiteral("WOH"));
    // "Wohnort: Hafenstraße 3" is split at the colon into the kind WOH and this text; of the
    // period from 1885 to 1895, the start goes into VonDatum.
    EXPECT_EQ(l->value(f::Lebensph).toString(), QStringLiteral("Hafenstraße 3"));
    EXPECT_EQ(l->value(f::Ort).toString(), QStringLiteral("Kiel"));
    EXPECT_EQ(l->value(f::VonDatum).toString(), QStringLiteral("  .  .1885"));
    EXPECT_EQ(l->value(f::Vorzug).toString().trimmed(), QString());
    // Takes the last line of the memo. The link stays /T1/ because the source is of type "Text";
    // with another type it would have been given the file name brief.pdf.
    EXPECT_EQ(l->value(f::Memo).toString().section(QStringLiteral("\r\n"), -1), QStringLiteral("Miete /T1/"));
    // Lifts the limit again, since the table object belongs to the database and other readers
    // would see just the range.
    l->cancelRange();
}

// "Ortsbez. direkt abspeichern": a place name with its postcode goes into the places table;
// territory and state parts have no effect.
TEST_F(XmlImportTest, PlacesAreRegisteredWithTheirPostcode) {
    // The places table has to exist before the import, which writes into it in this mode. The
    // option overrides the default from SetUp and must therefore be set ahead of importXml.
    CreatePlacesTable(state().LookupDir);
    importOptions.OrtTabGroup = exchange::gedcom::PlaceMode::StoreDirectly;
    ASSERT_TRUE(importXml(xmlFile(
        kFritz + "<EventRec Id=\"E1\" Type=\"Taufe\" VitalType=\"baptism\">"
                 "<Participant><Link Target=\"IndividualRec\" Ref=\"I3\"/><Role>Kind</Role></Participant>"
                 "<Date>ABT 1881</Date><Religion> rk </Religion><Note>Paten: Onkel Karl</Note>"
                 "<Place><PlaceName>Lübeck<PlacePart Type=\"postal code\">23552</PlacePart>"
                 "<PlacePart Type=\"territory\">Schleswig-Holstein</PlacePart>"
                 "<PlacePart Type=\"state\">Deutschland</PlacePart></PlaceName></Place></EventRec>")))
        << xml->errorText().toStdString();
    ASSERT_TRUE(person(QStringLiteral("Fritz")));
    EXPECT_EQ(field(f::TaufOrt), QStringLiteral("Lübeck"));
    // "ABT 1881" leaves its trace in this field as "u".
    EXPECT_EQ(field(f::TD), QStringLiteral("u"));
    // The blanks around the religion in the file are removed.
    EXPECT_EQ(field(f::Rel), QStringLiteral("rk"));
    // The whole note is kept, including "Paten: ", unlike "Herkunft: ", which is cut off when it
    // selects its field.
    EXPECT_EQ(field(f::TaufPat), QStringLiteral("Paten: Onkel Karl"));
    // The places are read through a table object of the test's own, because they lie in the lookup
    // directory and not in the database under test.
    db::Table orte;
    orte.setDatabaseName(state().LookupDir);
    orte.setTableName(familydb::tables::Orte);
    orte.open();
    ASSERT_TRUE(orte.locate(f::Ort, {QStringLiteral("Lübeck")}));
    EXPECT_EQ(orte.value(f::PLZ).toString(), QStringLiteral("23552"));
    EXPECT_FALSE(orte.locate(f::Ort, {QStringLiteral("Schleswig-Holstein")}));
}

// Associations connect two individuals; an association or event whose partner is unknown is
// passed over; an event type of no row writes no event data but keeps its citation; Ids
// alike in their first twenty characters stay two persons.
TEST_F(XmlImportTest, AssociationsAndUnknownEventTypes) {
    // The two long Ids share 26 characters and differ in the last one, so keys cut to twenty would
    // merge Ida and Ina. Ida's association also names Ina before her record has come.
    ASSERT_TRUE(importXml(xmlFile(
        "<SourceRec Id=\"K1\"><Title>Chronik</Title></SourceRec>"
        "<IndividualRec Id=\"Person_mit_langer_Kennung_1\"><IndivName>Ida /Lang/</IndivName>"
        "<AssocIndiv><Association>PAT = Patin</Association><Link Target=\"IndividualRec\" Ref=\"Person_mit_langer_Kennung_2\"/></AssocIndiv>"
        "<AssocIndiv><Association>PAT = Patin</Association><Link Target=\"IndividualRec\" Ref=\"X9\"/></AssocIndiv>"
        "</IndividualRec>"
        "<IndividualRec Id=\"Person_mit_langer_Kennung_2\"><IndivName>Ina /Lang/</IndivName></IndividualRec>"
        "<EventRec Id=\"E1\" Type=\"Geburtstag\" VitalType=\"birth\"><Date>1901</Date>"
        "<Participant><Link Target=\"IndividualRec\" Ref=\"Person_mit_langer_Kennung_2\"/></Participant>"
        "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"K1\"/></Citation></Evidence></EventRec>")))
        << xml->errorText().toStdString();
    EXPECT_EQ(rows(database->ATab), 2);
    const int ida = pnOf("Ida"), ina = pnOf("Ina");
    EXPECT_NE(ida, ina);
    db::Table* vb = database->VbTab;
    // The association with X9 leaves no row, so the one row must be the link to Ina.
    ASSERT_EQ(rows(vb), 1);
    vb->first();
    EXPECT_EQ(vb->value(f::Art).toString(), QStringLiteral("PAT"));
    // The direction matters: PN is the person whose record holds the association, PNV the partner
    // it names.
    EXPECT_EQ(vb->value(f::PN).toInt(), ida);
    EXPECT_EQ(vb->value(f::PNV).toInt(), ina);
    EXPECT_EQ(xml->connectionsCreated(), 1);
    ASSERT_TRUE(person(QStringLiteral("Ina")));
    // "Geburtstag" is longer than the word it would have to begin, as the XmlWords test shows, so
    // the date 1901 is not stored although VitalType says birth.
    EXPECT_TRUE(IsEmptyDateText(field(f::GebDat)));
    // The citation survives without its event and so lacks the "*" that stands before K1 in
    // PersonCitations.
    EXPECT_EQ(field(f::Quellen), QStringLiteral("$ K1"));
}

}  // namespace
}  // namespace exchangetest
