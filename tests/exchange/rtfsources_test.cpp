// The GEDCOM import with "Quellen in QuellenTabelle" unchecked: the sources become numbered
// entries of RTF source documents in the document folder, persons cite them in their source
// lists, unions in the source token of their memo, and the program's own source look-up
// finds every entry again.

#include "common/charsets.h"
#include "exchange/gedcom/rtfsources.h"
#include "exchange/gedcomxml/gedcomxmlimport.h"
#include "familydb/programcontext.h"
#include "importfixture.h"
#include "reports/output/reportoutput.h"
#include "reports/sources/sourcefile.h"
#include "settings/optionids.h"
#include "support/libreoffice.h"
#include "support/testpaths.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace {

namespace f = familydb::fields;
using exchange::gedcom::AddSourceEntryToList;
using exchange::gedcom::AddSourceToMemoToken;

const QString kDashes = QString(72, u'-');

// Two persons with umlauts and a marriage; three source records (the third cited with a
// page, so it stays a key of the source table); free citation texts under a birth and a
// marriage and an occupation; pointer citations under a death, a baptism and the family; a
// note naming two sources.
const char* kFamily =
    "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
    "0 @S1@ SOUR\n1 TITL Kirchenbuch Großenhain\n1 TEXT Taufen 1850, Seite für Seite\n2 CONT zweite Zeile: Ä Ö Ü ß\n"
    "0 @S2@ SOUR\n1 TITL Standesamt Köln\n1 TEXT Heiratsregister {Band 3}\n"
    "0 @S3@ SOUR\n1 TITL Adressbuch Müllheim\n1 TEXT Adressbuch 1900\n"
    "0 @I1@ INDI\n1 NAME Anna /Müller/\n1 SEX F\n"
    "1 BIRT\n2 DATE 1 JAN 1850\n2 SOUR Mündliche Überlieferung der Großmutter.\n3 CONT erzählt 1901\n3 PAGE 7\n"
    "1 DEAT\n2 DATE 1920\n2 SOUR @S1@\n"
    "1 SOUR @S3@\n2 PAGE 12\n"
    "1 NOTE @N1@\n"
    "1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Jörg /Schäfer/\n1 SEX M\n1 CHR\n2 DATE 1848\n2 SOUR @S1@\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE 3 MAY 1875\n2 SOUR Trauregister St. Ägidien\n"
    "1 SOUR @S2@\n"
    "0 @N1@ NOTE Taufe siehe @S1@, Adressen @S3@\n"
    "0 @I3@ INDI\n1 NAME Grete /Weiß/\n1 SEX F\n1 OCCU Näherin\n2 SOUR Zunftbuch Köln\n"
    "0 TRLR\n";

class RtfSourcesTest : public exchangetest::ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        savedProgramDir_ = Program().ProgramDir;
        Program().ProgramDir = testsupport::sourceDataDir() + QStringLiteral("/");
        savedOpener_ = reports::ReportOutput::FileOpener;
        reports::ReportOutput::FileOpener = [](const QString&) {};
        docDir = state().DatabaseDir + QStringLiteral("Dokumente/");
        QDir().mkpath(docDir);
        options.set(settings::options::DocEdit, docDir);
        importOptions.nQuTab = false;
    }
    void TearDown() override {
        run.reset();
        reports::ReportOutput::FileOpener = savedOpener_;
        Program().ProgramDir = savedProgramDir_;
        ImportTest::TearDown();
    }
    // The file dialog of each document answered with the name it proposes.
    void acceptProposedNames(int documents) {
        for (int i = 1; i <= documents; ++i)
            user.answerFile(docDir + QStringLiteral("Qu") + QString::number(i) + QStringLiteral("_DOC.rtf"));
    }
    QString document(const QString& name) const {
        QFile file(docDir + name);
        if (!file.open(QIODevice::ReadOnly)) return QString();
        return DecodeCp1252(file.readAll());
    }
    // The source table's meaning of a key; "-" when the key has no row.
    QString sourceMeaning(const QString& key) const {
        db::Table q;
        q.setDatabaseName(state().LookupDir);
        q.setTableName(familydb::tables::Quellen);
        q.setReadOnly(true);
        q.open();
        for (q.first(); !q.eof(); q.next())
            if (q.value(f::Abk).toString() == key) return q.value(f::Bedeutung).toString();
        return QStringLiteral("-");
    }
    QString unionMemo() const {
        db::Table* e = database->ETab;
        e->cancelRange();
        e->first();
        return e->value(f::Memo).toString();
    }
    // The entry as the program's source look-up reads it from the document folder.
    QString lookUp(const QString& key, int entry) const {
        const reports::sources::SourceEntryResult r = reports::sources::ReadSourceEntry(
            {docDir, state().DatabaseDir}, key, QString::number(entry), false);
        return r.opened ? r.text : QString();
    }

    QString docDir;

private:
    QString savedProgramDir_;
    std::function<void(const QString&)> savedOpener_;
};

TEST_F(RtfSourcesTest, SourcesBecomeNumberedEntriesCitedByPersonsAndUnion) {
    acceptProposedNames(1);
    ASSERT_TRUE(importBytes(kFamily)) << logText().toStdString();
    EXPECT_EQ(run->sourceDocuments(), QStringList{docDir + QStringLiteral("Qu1_DOC.rtf")});
    const QString rtf = document(QStringLiteral("Qu1_DOC.rtf"));
    ASSERT_FALSE(rtf.isEmpty());

    // The records with a text, in the order of their references; S3 is cited with a page.
    EXPECT_TRUE(rtf.contains(QStringLiteral("(1) Kirchenbuch Großenhain\\par \\par \\par "))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Taufen 1850, Seite für Seite")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("(2) Standesamt Köln\\par \\par \\par ")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Heiratsregister \\{Band 3\\}")));  // braces stay text
    EXPECT_FALSE(rtf.contains(QStringLiteral("Adressbuch Müllheim")));
    // The free citations: heading without its full stop, the event line with the owner.
    EXPECT_TRUE(rtf.contains(QStringLiteral("(3) Mündliche Überlieferung der Großmutter\\par \r\n"
                                            "    Geburt   /PN=1  Müller, Anna/\\par ")))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("(4) Trauregister St. Ägidien\\par \r\n"
                                            "    Trauung   /PNM=2 PNF=1/\\par ")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("(5) Zunftbuch Köln\\par \r\n"
                                            "    Lebensphase   /PN=3  Weiß, Grete/\\par ")));
    // Every entry follows a line of 72 hyphens; the document ends with one.
    EXPECT_EQ(rtf.count(kDashes), 6);
    EXPECT_TRUE(rtf.trimmed().endsWith(QString(20, u'}')));

    // The program's look-up finds each entry, a free citation with its further lines.
    EXPECT_TRUE(lookUp(QStringLiteral("Qu1_DOC"), 1).contains(QStringLiteral("Großenhain")));
    const QString third = lookUp(QStringLiteral("Qu1_DOC"), 3);
    EXPECT_TRUE(third.contains(QStringLiteral("Großmutter")) && third.contains(QStringLiteral("erzählt 1901")) &&
                third.contains(QStringLiteral("S.7")))
        << third.toStdString();
    EXPECT_FALSE(third.contains(QStringLiteral("Trauregister")));

    ASSERT_TRUE(person(QStringLiteral("Anna")));
    EXPECT_EQ(field(f::Quellen), QStringLiteral("$ Qu1_DOC(*3,+1) S3/S.12"));
    // A source named in a text: the entry, or the key of the source table.
    EXPECT_TRUE(field(f::Memo).contains(QStringLiteral("Taufe siehe /Qu1_DOC(1)/, Adressen /S3/")))
        << field(f::Memo).toStdString();
    ASSERT_TRUE(person(QStringLiteral("Jörg")));
    EXPECT_EQ(field(f::Quellen), QStringLiteral("$ Qu1_DOC(*1)"));
    EXPECT_TRUE(unionMemo().startsWith(QStringLiteral("/Qu1_DOC(oo4,oo2)/"))) << unionMemo().toStdString();

    EXPECT_EQ(sourceMeaning(QStringLiteral("Qu1_DOC")), QStringLiteral("Dokumentendatei"));
    EXPECT_EQ(sourceMeaning(QStringLiteral("S3")), QStringLiteral("Adressbuch Müllheim"));
    EXPECT_EQ(sourceMeaning(QStringLiteral("S1")), QStringLiteral("-"));
    // The occupation's life phase cites its entry in its memo's source token.
    db::Table* l = database->LTab;
    l->cancelRange();
    ASSERT_TRUE(l->locate(f::PN, {3}));
    EXPECT_EQ(l->value(f::Memo).toString(), QStringLiteral("/Qu1_DOC(^5)/"));
    EXPECT_EQ(run->sourcesStored(), 6);  // five entries and the key S3
}

// The same file with the sources in the source table: no document, every source a key, each
// citation with the sign of the event it stands under ("**" baptism, "*" birth, "+" death,
// none the person or, in the union's token, the family; "oo" the marriage).
TEST_F(RtfSourcesTest, SourceTableModeWritesNoDocument) {
    importOptions.nQuTab = true;
    ASSERT_TRUE(importBytes(kFamily)) << logText().toStdString();
    EXPECT_TRUE(run->sourceDocuments().isEmpty());
    EXPECT_TRUE(QDir(docDir).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(user.callsOf(testsupport::CallKind::SaveFile).isEmpty());
    EXPECT_EQ(sourceMeaning(QStringLiteral("Qu1_DOC")), QStringLiteral("-"));
    EXPECT_EQ(sourceMeaning(QStringLiteral("S1")), QStringLiteral("Kirchenbuch Großenhain"));
    EXPECT_EQ(sourceMeaning(QStringLiteral("S3")), QStringLiteral("Adressbuch Müllheim"));
    ASSERT_TRUE(person(QStringLiteral("Jörg")));
    EXPECT_EQ(field(f::Quellen), QStringLiteral("$ **S1"));
    ASSERT_TRUE(person(QStringLiteral("Anna")));
    EXPECT_TRUE(field(f::Quellen).startsWith(QStringLiteral("$ *Q"))) << field(f::Quellen).toStdString();
    EXPECT_TRUE(field(f::Quellen).contains(QStringLiteral("/S.7 ")));
    EXPECT_TRUE(field(f::Quellen).contains(QStringLiteral(" +S1")));
    EXPECT_TRUE(field(f::Quellen).contains(QStringLiteral(" S3/S.12")));
    EXPECT_FALSE(field(f::Quellen).contains(QStringLiteral("(")));
    EXPECT_TRUE(unionMemo().startsWith(QStringLiteral("/ooQ"))) << unionMemo().toStdString();
    EXPECT_TRUE(unionMemo().contains(QStringLiteral(" S2/"))) << unionMemo().toStdString();
    // The summary counts the rows written (three records, three free texts), also after the
    // run closed its tables.
    EXPECT_EQ(run->sourcesStored(), 6);
    EXPECT_TRUE(run->summaryText().contains(QStringLiteral("6 Quellendatensätze")));
}

// With the sources in the source table the run asks for the stem of the keys it makes: the
// answer's first six characters, or the proposed "Q" with two digits for an empty answer, a
// cancel, or an answer that does not begin with a letter.
TEST_F(RtfSourcesTest, SourceTableModeAsksForTheKeyStem) {
    importOptions.nQuTab = true;
    sourceStem.reset();
    struct Case {
        const char* what;
        const char* answer;  // nullptr: cancelled
        const char* stem;    // nullptr: the proposed one
    };
    const Case cases[] = {
        {"long answer cut to six", "Kirchenbuch", "Kirche"},
        {"short answer", "Kb", "Kb"},
        {"umlaut first", "Ämter", "Ämter"},
        {"empty answer", "", nullptr},
        {"digit first", "7er", nullptr},
        {"cancelled", nullptr, nullptr},
    };
    int n = 0;
    QSet<QString> usedStems;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        user.clearCalls();
        if (c.answer) user.answerText(QString::fromUtf8(c.answer));
        else user.cancelInput();
        // A text no earlier case stored, so that the key is new.
        const QString name = QStringLiteral("Person") + QString::number(n);
        const QByteArray ged = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME " + name.toUtf8() +
                               " /Roß/\n1 BIRT\n2 SOUR Taufbuch Fall " + QByteArray::number(n) + "\n0 TRLR\n";
        ASSERT_TRUE(importBytes(ged, QStringLiteral("Fall%1.ged").arg(n))) << logText().toStdString();
        const QList<testsupport::InteractionCall> asked = user.callsOf(testsupport::CallKind::Input);
        ASSERT_EQ(asked.size(), 1);
        // A title the dialog shows whole; the prompt says what the stem is for, with the
        // keys the preset would give.
        EXPECT_EQ(asked[0].caption, QStringLiteral("Quellenkürzel"));
        EXPECT_TRUE(asked[0].text.contains(QStringLiteral("Kürzel,\r\ndie mit diesem Stamm beginnen (z. B. ") +
                                          asked[0].inputValue + QStringLiteral(", ") + asked[0].inputValue + u'A'))
            << asked[0].text.toStdString();
        const QString preset = asked[0].inputValue;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Q[0-9]{2}$")).match(preset).hasMatch()) << preset.toStdString();
        const QString stem = c.stem ? QString::fromUtf8(c.stem) : preset;
        ASSERT_TRUE(person(name));
        // The birth's citation: its key after the birth's sign.
        ASSERT_TRUE(field(f::Quellen).startsWith(QStringLiteral("$ *"))) << field(f::Quellen).toStdString();
        const QString key = field(f::Quellen).mid(3);
        // A stem an earlier case already made a key of (two random presets may meet) gets
        // letters appended; a new stem is the key itself.
        if (usedStems.contains(stem))
            EXPECT_TRUE(key.startsWith(stem) && key.size() > stem.size()) << key.toStdString();
        else
            EXPECT_EQ(key, stem);
        usedStems << stem;
        EXPECT_EQ(sourceMeaning(key), QStringLiteral("Taufbuch Fall ") + QString::number(n));
    }
    // Sources kept in documents need no stem: nothing is asked.
    importOptions.nQuTab = false;
    user.clearCalls();
    acceptProposedNames(1);
    ASSERT_TRUE(importBytes(kFamily)) << logText().toStdString();
    EXPECT_TRUE(user.callsOf(testsupport::CallKind::Input).isEmpty());
}

// The stem is asked when the first new source of a file needs a key, once per run: a file
// without sources, and a file whose sources the table holds already, import without the
// question. (An unexpected question fails the case.)
TEST_F(RtfSourcesTest, KeyStemIsAskedOnlyForAFileThatBringsNewSources) {
    importOptions.nQuTab = true;
    sourceStem.reset();
    const QByteArray family = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jürgen /Müller/\n1 SEX M\n1 FAMS @F1@\n"
                              "0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
                              "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1870\n0 TRLR\n";
    const QByteArray record = "0 HEAD\n1 CHAR UTF-8\n0 @S7@ SOUR\n1 TITL Kirchenbuch Trier\n"
                              "0 @I1@ INDI\n1 NAME Käthe /Roß/\n1 BIRT\n2 DATE 1850\n2 SOUR @S7@\n0 TRLR\n";
    // Two free citations: one question serves both keys.
    const QByteArray citations = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Öda /Kühn/\n"
                                 "1 BIRT\n2 SOUR Taufbuch Lübeck\n1 DEAT\n2 SOUR Sterbebuch Lübeck\n0 TRLR\n";
    QByteArray again = citations;
    again.replace("Öda", "Ida");
    struct Case {
        const char* what;
        QByteArray file;
        const char* answer;   // nullptr: nothing may be asked
        const char* person;   // the person whose source list is looked at; nullptr: none
        const char* sources;  // the list it holds
    };
    const Case cases[] = {
        {"no sources", family, nullptr, "Jürgen", ""},
        {"a source record", record, "Kb", "Käthe", "$ *S7"},
        {"free citations", citations, "Lüb", "Öda", "$ *Lüb +LübA"},
        {"the same sources again", again, nullptr, "Ida", "$ *Lüb +LübA"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.clearCalls();
        if (c.answer) user.answerText(QString::fromUtf8(c.answer));
        ASSERT_TRUE(importBytes(c.file, QStringLiteral("Datei%1.ged").arg(++n))) << logText().toStdString();
        EXPECT_EQ(user.callsOf(testsupport::CallKind::Input).size(), c.answer ? 1 : 0);
        ASSERT_TRUE(person(QString::fromUtf8(c.person)));
        EXPECT_EQ(field(f::Quellen), QString::fromUtf8(c.sources));
    }
}

// The GEDCOM XML import keeps its sources in the same documents through the same writer: a
// source with a text becomes an entry that persons and unions cite; a source without a text,
// or one cited with a place in it, stays a key of the source table; a cancelled run deletes
// its document again.
TEST_F(RtfSourcesTest, XmlImportWritesTheSameDocuments) {
    // The union kinds the main window defines at its start.
    struct KindsGuard {
        QStringList kinds = Program().UnionKinds, names = Program().UnionKindNames;
        ~KindsGuard() {
            Program().UnionKinds = kinds;
            Program().UnionKindNames = names;
        }
    } kindsGuard;
    Program().UnionKinds = {QStringLiteral(" "), QStringLiteral("K"), QStringLiteral("S")};
    Program().UnionKindNames = {QStringLiteral("Trauung"), QStringLiteral("Kirchliche Trauung"), QStringLiteral("Scheidung")};
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GEDCOM>\n"
        "<SourceRec Id=\"S1\"><Title>Kirchenbuch Großenhain</Title><Note>Taufen 1850, Seite für Seite</Note></SourceRec>"
        "<SourceRec Id=\"S2\"><Title>Adressbuch Müllheim</Title></SourceRec>"
        "<SourceRec Id=\"S3\"><Title>Standesamt Köln</Title><Note>Heiratsregister {Band 3}</Note></SourceRec>"
        "<IndividualRec Id=\"I1\"><IndivName>Anna /Müller/</IndivName><Gender>F</Gender>"
        "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"S1\"/></Citation>"
        "<Citation><Link Target=\"SourceRec\" Ref=\"S2\"/></Citation>"
        "<Citation><Link Target=\"SourceRec\" Ref=\"S3\"/><WhereInSource>S. 12</WhereInSource></Citation></Evidence>"
        "</IndividualRec>"
        "<IndividualRec Id=\"I2\"><IndivName>Jörg /Schäfer/</IndivName><Gender>M</Gender></IndividualRec>"
        "<FamilyRec Id=\"F1\"><HusbFath><Link Target=\"IndividualRec\" Ref=\"I2\"/></HusbFath>"
        "<WifeMoth><Link Target=\"IndividualRec\" Ref=\"I1\"/></WifeMoth>"
        "<BasedOn><Link Target=\"EventRec\" Ref=\"E1\"/></BasedOn></FamilyRec>"
        "<EventRec Id=\"E1\" Type=\"Trauung\" VitalType=\"marriage\">"
        "<Participant><Link Target=\"IndividualRec\" Ref=\"I2\"/><Role>husband</Role></Participant>"
        "<Participant><Link Target=\"IndividualRec\" Ref=\"I1\"/><Role>wife</Role></Participant>"
        "<Date>5 MAY 1875</Date>"
        "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"S1\"/></Citation></Evidence></EventRec>\n"
        "</GEDCOM>\n";
    const QString path = files_.path() + QStringLiteral("/Familie.xml");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }
    // A cancel after the first record: no document stays, the source table has no row for it.
    {
        acceptProposedNames(1);
        exchange::gedcomxml::GedcomXmlImport cancelled(*database, importOptions);
        int polls = 0;
        cancelled.setAbortPoll([&] { return ++polls > 4; });
        EXPECT_FALSE(cancelled.ReadGedcomXml(path));
        EXPECT_TRUE(cancelled.aborted());
        EXPECT_TRUE(QDir(docDir).entryList(QDir::Files).isEmpty()) << QDir(docDir).entryList(QDir::Files).join(u' ').toStdString();
        EXPECT_EQ(sourceMeaning(QStringLiteral("Qu1_DOC")), QStringLiteral("-"));
        EXPECT_EQ(rows(database->ATab), 0);
    }

    acceptProposedNames(1);
    exchange::gedcomxml::GedcomXmlImport run(*database, importOptions);
    ASSERT_TRUE(run.ReadGedcomXml(path)) << run.errorText().toStdString();
    EXPECT_TRUE(user.callsOf(testsupport::CallKind::Input).isEmpty());
    const QString rtf = document(QStringLiteral("Qu1_DOC.rtf"));
    ASSERT_FALSE(rtf.isEmpty());
    EXPECT_TRUE(rtf.contains(QStringLiteral("(1) Kirchenbuch Großenhain\\par \\par \\par "))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Taufen 1850, Seite für Seite")));
    // Cited with a page, S3 stays a key; S2 has no text.
    EXPECT_FALSE(rtf.contains(QStringLiteral("Standesamt Köln")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("Adressbuch")));
    EXPECT_TRUE(rtf.trimmed().endsWith(u'}'));
    EXPECT_EQ(sourceMeaning(QStringLiteral("Qu1_DOC")), QStringLiteral("Dokumentendatei"));
    EXPECT_EQ(sourceMeaning(QStringLiteral("S1")), QStringLiteral("-"));
    EXPECT_EQ(sourceMeaning(QStringLiteral("S2")), QStringLiteral("Adressbuch Müllheim"));
    EXPECT_EQ(sourceMeaning(QStringLiteral("S3")), QStringLiteral("Standesamt Köln"));

    ASSERT_TRUE(person(QStringLiteral("Anna")));
    const QString sources = field(f::Quellen);
    EXPECT_TRUE(sources.contains(QStringLiteral("Qu1_DOC(1)"))) << sources.toStdString();
    EXPECT_TRUE(sources.contains(QStringLiteral(" S2"))) << sources.toStdString();
    EXPECT_TRUE(sources.contains(QStringLiteral(" S3/S. 12"))) << sources.toStdString();
    EXPECT_TRUE(unionMemo().startsWith(QStringLiteral("/Qu1_DOC(oo1)/"))) << unionMemo().toStdString();
    // The program's own look-up finds the entry the citations name.
    EXPECT_TRUE(lookUp(QStringLiteral("Qu1_DOC"), 1).contains(QStringLiteral("Kirchenbuch Großenhain")))
        << lookUp(QStringLiteral("Qu1_DOC"), 1).toStdString();
}

// After every 300th entry a further document starts; the numbers go on and the citation
// names the document that holds the entry.
TEST_F(RtfSourcesTest, EntryThreeHundredAndOneOpensTheSecondDocument) {
    QByteArray ged = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= 305; ++i)
        ged += "0 @S" + QByteArray::number(1000 + i) + "@ SOUR\n1 TITL Quelle Nr. " + QByteArray::number(i) +
               "\n1 TEXT Text " + QByteArray::number(i) + "\n";
    ged += "0 @I1@ INDI\n1 NAME Änne /Groß/\n1 BIRT\n2 SOUR @S1002@\n1 DEAT\n2 SOUR @S1305@\n0 TRLR\n";
    acceptProposedNames(2);
    ASSERT_TRUE(importBytes(ged)) << logText().toStdString();
    EXPECT_EQ(run->sourceDocuments(), (QStringList{docDir + QStringLiteral("Qu1_DOC.rtf"),
                                                   docDir + QStringLiteral("Qu2_DOC.rtf")}));
    const QString first = document(QStringLiteral("Qu1_DOC.rtf"));
    const QString second = document(QStringLiteral("Qu2_DOC.rtf"));
    EXPECT_TRUE(first.contains(QStringLiteral("(300) Quelle Nr. 300")));
    EXPECT_FALSE(first.contains(QStringLiteral("(301)")));
    EXPECT_TRUE(second.contains(QStringLiteral("(301) Quelle Nr. 301")));
    EXPECT_TRUE(second.contains(QStringLiteral("(305) Quelle Nr. 305")));
    EXPECT_TRUE(first.trimmed().endsWith(QString(20, u'}')));
    EXPECT_TRUE(lookUp(QStringLiteral("Qu2_DOC"), 305).contains(QStringLiteral("Text 305")));
    ASSERT_TRUE(person(QStringLiteral("Änne")));
    EXPECT_EQ(field(f::Quellen), QStringLiteral("$ Qu1_DOC(*2) Qu2_DOC(+305)"));
    EXPECT_EQ(sourceMeaning(QStringLiteral("Qu1_DOC")), QStringLiteral("Dokumentendatei"));
    EXPECT_EQ(sourceMeaning(QStringLiteral("Qu2_DOC")), QStringLiteral("Dokumentendatei"));
}

// A document of an earlier import is not proposed again: its entries stay what the earlier
// persons cite.
TEST_F(RtfSourcesTest, AnEarlierDocumentIsNotOverwritten) {
    {
        QFile old(docDir + QStringLiteral("Qu1_DOC.rtf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("{\\rtf1 alt}");
    }
    user.answerFile(docDir + QStringLiteral("Qu2_DOC.rtf"));
    ASSERT_TRUE(importBytes(kFamily)) << logText().toStdString();
    const QList<testsupport::InteractionCall> dialogs = user.callsOf(testsupport::CallKind::SaveFile);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].fileChoice.proposedName, QStringLiteral("Qu2_DOC.rtf"));
    EXPECT_EQ(document(QStringLiteral("Qu1_DOC.rtf")), QStringLiteral("{\\rtf1 alt}"));
    ASSERT_TRUE(person(QStringLiteral("Jörg")));
    EXPECT_EQ(field(f::Quellen), QStringLiteral("$ Qu2_DOC(*1)"));
}

// A name chosen in the dialog that cannot be a key is refused and the dialog comes again; a
// cancelled dialog stops the import, which then leaves nothing behind.
TEST_F(RtfSourcesTest, UnusableNameAskedAgainAndCancelStopsTheImport) {
    user.answerFile(docDir + QStringLiteral("Meine Quellen.rtf")).answerFile(docDir + QStringLiteral("Qu_neu.rtf"));
    ASSERT_TRUE(importBytes(kFamily)) << logText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(docDir + QStringLiteral("Meine Quellen.rtf")));
    EXPECT_TRUE(user.messages().join(u'|').contains(QStringLiteral("kann nicht als Quellenkürzel dienen")));
    ASSERT_TRUE(person(QStringLiteral("Jörg")));
    EXPECT_EQ(field(f::Quellen), QStringLiteral("$ Qu_neu(*1)"));

    // A second import whose dialog is cancelled.
    user.answerFile(QString());
    EXPECT_FALSE(importBytes(kFamily, QStringLiteral("Zweit.ged")));
    EXPECT_TRUE(run->aborted());
    EXPECT_EQ(rows(database->ATab), 3);
    EXPECT_EQ(QDir(docDir).entryList(QDir::Files), QStringList{QStringLiteral("Qu_neu.rtf")});
}

// A cancel in the middle of the second pass takes back the documents with the rows.
TEST_F(RtfSourcesTest, AbortedImportDeletesItsDocuments) {
    acceptProposedNames(1);
    run = std::make_unique<exchange::gedcom::GedcomImport>(*database, importOptions);
    run->setSourceStem(QStringLiteral("Q"));
    int polls = 0;
    run->setAbortPoll([&] { return ++polls > 1 && run->context().firstPass == false; }, 1);
    const QString path = files_.path() + QStringLiteral("/Stamm.ged");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kFamily);
    }
    EXPECT_FALSE(run->GedComImp(path));
    EXPECT_TRUE(run->aborted());
    EXPECT_FALSE(QFileInfo::exists(docDir + QStringLiteral("Qu1_DOC.rtf")));
    EXPECT_EQ(sourceMeaning(QStringLiteral("Qu1_DOC")), QStringLiteral("-"));
    EXPECT_EQ(rows(database->ATab), 0);
}

// A source text may name attachments; one that leads out of the media folders is refused
// and its file never read into the document.
TEST_F(RtfSourcesTest, AttachmentOutsideTheFoldersIsNotRead) {
    {
        QFile secret(state().DatabaseDir + QStringLiteral("geheim.txt"));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("GEHEIMNIS");
    }
    const QByteArray ged = "0 HEAD\n1 CHAR UTF-8\n0 @S1@ SOUR\n1 TITL Akte\n1 TEXT Siehe ~~../geheim.txt und ~~" +
                           (state().DatabaseDir + QStringLiteral("geheim.txt")).toUtf8() +
                           "\n0 @I1@ INDI\n1 NAME Eva /Roß/\n1 SOUR @S1@\n0 TRLR\n";
    acceptProposedNames(1);
    ASSERT_TRUE(importBytes(ged)) << logText().toStdString();
    const QString rtf = document(QStringLiteral("Qu1_DOC.rtf"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("(1) Akte")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("GEHEIMNIS")));
    EXPECT_TRUE(logText().contains(QStringLiteral("Dateiverweis nicht übernommen")));
    ASSERT_TRUE(person(QStringLiteral("Eva")));
    EXPECT_EQ(field(f::Quellen), QStringLiteral("$ Qu1_DOC(1)"));
}

// The document as a word processor shows it: LibreOffice reads the entries with their umlauts.
TEST_F(RtfSourcesTest, LibreOfficeReadsTheDocument) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
        GTEST_SKIP() << "soffice or pdftotext missing";
    }
    acceptProposedNames(1);
    ASSERT_TRUE(importBytes(kFamily)) << logText().toStdString();
    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(docDir + QStringLiteral("Qu1_DOC.rtf"), QStringLiteral("pdf"),
                                                            home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = testsupport::pdfText(pdf);
    for (const char* s : {"(1) Kirchenbuch Großenhain", "zweite Zeile: Ä Ö Ü ß", "Heiratsregister {Band 3}",
                          "(3) Mündliche Überlieferung der Großmutter", "/PN=1 Müller, Anna/", "erzählt 1901",
                          "(4) Trauregister St. Ägidien", "/PNM=2 PNF=1/"})
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(s).simplified())) << s << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\\par")));
}

// Real files: every entry a person's source list or a union's memo cites is found by the
// program's look-up in the document that the citation names.
TEST_F(RtfSourcesTest, RealFilesCiteOnlyEntriesTheLookUpFinds) {
    const QString dir = testsupport::sharedTestDataDir() + QStringLiteral("/gedcom/real/");
    if (!QFileInfo::exists(dir)) {
        if (testsupport::runningInCi()) FAIL() << "GEDCOM test data missing: " << dir.toStdString();
        GTEST_SKIP() << "GEDCOM test data missing";
    }
    static const QRegularExpression citation(QStringLiteral("(Qu\\d+_DOC)\\(([^)]*)\\)"));
    for (const char* name : {"pres2020.ged", "kennedy.ged"}) {
        SCOPED_TRACE(name);
        for (const QString& old : QDir(docDir).entryList(QDir::Files)) QFile::remove(docDir + old);
        database->ATab->cancelRange();
        const int before = rows(database->ATab);
        const int unionsBefore = rows(database->ETab);
        acceptProposedNames(30);
        ASSERT_TRUE(importFile(dir + QString::fromUtf8(name))) << logText().toStdString();
        while (user.pendingAnswers() > 0) (void)user.chooseSaveFile(ui::FileChoice{});  // the answers not needed
        ASSERT_FALSE(run->sourceDocuments().isEmpty());
        QStringList texts;
        db::Table* a = database->ATab;
        for (a->first(); !a->eof(); a->next())
            if (a->value(f::PN).toInt() > before) texts << a->value(f::Quellen).toString() + a->value(f::Memo).toString();
        db::Table* e = database->ETab;
        e->cancelRange();
        for (e->first(); !e->eof(); e->next())
            if (e->value(f::EN).toInt() >= run->firstNewEN()) texts << e->value(f::Memo).toString();
        EXPECT_GE(rows(e), unionsBefore);
        int cited = 0;
        QHash<QString, int> highest;
        for (const QString& text : std::as_const(texts)) {
            for (auto it = citation.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                for (QString entry : m.captured(2).split(u',')) {
                    while (!entry.isEmpty() && !entry.at(0).isDigit()) entry.remove(0, 1);
                    const QString found = lookUp(m.captured(1), entry.toInt());
                    ++cited;
                    EXPECT_FALSE(found.isEmpty() || found.contains(QStringLiteral("nicht gefunden")))
                        << m.captured(0).toStdString();
                    int& top = highest[m.captured(1)];
                    top = std::max(top, entry.toInt());
                }
            }
        }
        EXPECT_GT(cited, 0);
        // Entry n lies in document (n - 1) / 300 + 1 of the run.
        for (auto it = highest.cbegin(); it != highest.cend(); ++it)
            EXPECT_LE(it.value(), it.key().mid(2, it.key().indexOf(u'_') - 2).toInt() * 300) << it.key().toStdString();
    }
}

// ---------------------------------------------------------------- the citation rules

TEST(RtfSourceCitations, PersonSourceList) {
    struct Case {
        const char* list;
        char sign;
        const char* key;
        int entry;
        const char* expected;
    };
    const Case cases[] = {
        {"", 'a', "Qu1_DOC", 3, "$ Qu1_DOC(*3)"},
        {"$ Qu1_DOC(*3)", 'c', "Qu1_DOC", 7, "$ Qu1_DOC(*3,+7)"},  // the death entry joins the bracket
        {"$ Qu1_DOC(*3)", 'a', "Qu1_DOC", 3, "$ Qu1_DOC(*3)"},     // not twice
        {"$ Qu1_DOC(*3)", 'p', "Qu1_DOC", 4, "$ Qu1_DOC(*3,^4)"},
        {"$ Qu1_DOC(*3)", ' ', "Qu1_DOC", 5, "$ Qu1_DOC(*3,5)"},
        {"$ Qu1_DOC2(*3)", 'e', "Qu1_DOC", 9, "$ Qu1_DOC2(*3) Qu1_DOC(oo9)"},  // another key's bracket
        {"$ XQu1_DOC(*3)", 'b', "Qu1_DOC", 2, "$ XQu1_DOC(*3) Qu1_DOC(*2)"},
        {"Kirchenbuch $ Q12/S.4", 'd', "Qu2_DOC", 301, "Kirchenbuch $ Q12/S.4 Qu2_DOC(+301)"},
        {"Notiz", 'g', "Qu1_DOC", 1, "Notiz$ Qu1_DOC(^1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddSourceEntryToList(QString::fromUtf8(c.list), QChar(c.sign), QString::fromUtf8(c.key), c.entry),
                  QString::fromUtf8(c.expected))
            << c.list << " + " << c.entry;
}

TEST(RtfSourceCitations, MemoSourceToken) {
    struct Case {
        const char* memo;
        const char* document;
        const char* key;
        const char* sign;
        const char* expected;
    };
    const Case cases[] = {
        {"", "Qu1_DOC", "4", "oo", "/Qu1_DOC(oo4)/"},
        {"Trauzeuge: Karl", "Qu1_DOC", "4", "oo", "/Qu1_DOC(oo4)/\r\nTrauzeuge: Karl"},
        {"/Qu1_DOC(oo4)/\r\nText", "Qu1_DOC", "2", "oo", "/Qu1_DOC(oo4,oo2)/\r\nText"},
        {"/Qu1_DOC(oo4)/", "Qu1_DOC", "4", "oo", "/Qu1_DOC(oo4)/"},
        {"/ooQ12/ Rest", "Qu1_DOC", "4", "oo", "/ooQ12 Qu1_DOC(oo4)/\r\nRest"},
        {"/Qu1_DOC(^1)/", "", "Q5", "^", "/Qu1_DOC(^1) ^Q5/"},
        {"/Qu1_DOC(^1) ^Q5/", "", "Q5", "^", "/Qu1_DOC(^1) ^Q5/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddSourceToMemoToken(QString::fromUtf8(c.memo), QString::fromUtf8(c.document),
                                       QString::fromUtf8(c.key), QString::fromUtf8(c.sign)),
                  QString::fromUtf8(c.expected))
            << c.memo;
}

}  // namespace
