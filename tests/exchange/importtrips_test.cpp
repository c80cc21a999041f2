// What a GEDCOM file of others brings and what the next export gives back: an "@" written as
// "@@", cross-references longer than twenty characters, file names near the file system's
// limit, place parts that repeat the place's name, and the files a run writes beside the
// data (the message log, the adoption list), which never write through a planted link.

#include "grampsreader.h"
#include "importfixture.h"

#include "exchange/gedcom/gedcomwriter.h"
#include "exchange/gedcom/worktables.h"
#include "familydb/personcircle.h"
#include "familydb/schema.h"
#include "platform/db/tablefile.h"
#include "reports/sources/sourceoptions.h"
#include "support/qtprinters.h"
#include "support/testpaths.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>

namespace exchangetest {
namespace {

namespace f = familydb::fields;

QByteArray ged(const QByteArray& body) { return "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n" + body + "0 TRLR\n"; }

QString readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

// The FAM record (its lines joined by "\n") whose wife has the given name.
QString familyOfWife(const QString& file, const QString& given) {
    const QString text = QString(file).remove(u'\r');
    const QRegularExpressionMatch wife =
        QRegularExpression("0 @(I\\d+)@ INDI\n1 NAME " + QRegularExpression::escape(given) + " ").match(text);
    if (!wife.hasMatch()) return QString();
    for (const QString& record : text.split(QRegularExpression("\n(?=0 )")))
        if (record.contains(" FAM\n") && record.contains("\n1 WIFE @" + wife.captured(1) + "@")) return record;
    return QString();
}

class ImportTrips : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        db::createTableFile(state().LookupDir + familydb::tables::Orte, familydb::orteDef());
    }
    // "alle Personen" from the first person, as the export page writes them.
    QString exportAll(const QString& name) {
        const QString path = files_.path() + u'/' + name;
        database->ATab->cancelRange();
        database->ATab->first();
        familydb::PersonCircle circle(*database);
        EXPECT_TRUE(circle.BuildPersonCircle(database->ATab->value(f::PN).toInt(), {}));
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
        db::createTableFile(state().LookupDir + familydb::tables::Orte, familydb::orteDef());
    }
};

// GEDCOM 5.5.1 writes each "@" of a text as "@@": the import keeps one, the export writes
// it doubled again, and neither changes a pointer or an address written with one "@".
TEST_F(ImportTrips, AtSignIsReadOnceAndWrittenDoubled) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Jörg /Müller/\n1 NOTE Post an info@@example.org\n"
                                "2 CONT und a@@b.de, c@@d.de\n1 NOTE @N1@\n"
                                "0 @N1@ NOTE Büro: buero@@example.org\n")));
    ASSERT_TRUE(person("Jörg"));
    const QString memo = field(f::Memo);
    EXPECT_TRUE(memo.contains("Post an info@example.org")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("a@b.de, c@d.de")) << "two addresses enclose no pointer: " << memo.toStdString();
    EXPECT_TRUE(memo.contains("Büro: buero@example.org")) << "the note record's text: " << memo.toStdString();
    EXPECT_FALSE(memo.contains("@@")) << memo.toStdString();

    const QString written = readAll(exportAll("aus.ged"));
    EXPECT_TRUE(written.contains("info@@example.org")) << written.toStdString();
    EXPECT_TRUE(written.contains("buero@@example.org")) << written.toStdString();
    EXPECT_FALSE(written.contains("@@@")) << written.toStdString();
}

// Keys of other programs may be longer than GEDCOM's twenty characters; two that agree in
// their first twenty are two persons, each with his own data and his own place in the family.
TEST_F(ImportTrips, LongCrossReferencesAreToldApartWhole) {
    ASSERT_TRUE(importBytes(ged("0 @I_Familie_Mueller_Vater_1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n"
                                "1 BIRT\n2 DATE 1850\n1 FAMS @F_Familie_Mueller_Ehe_0001@\n"
                                "0 @I_Familie_Mueller_Vater_2@ INDI\n1 NAME Peter /Müller/\n1 SEX M\n"
                                "1 BIRT\n2 DATE 1880\n1 FAMC @F_Familie_Mueller_Ehe_0001@\n"
                                "0 @I_Familie_Mueller_Mutter@ INDI\n1 NAME Anna /Schmidt/\n1 SEX F\n"
                                "1 FAMS @F_Familie_Mueller_Ehe_0001@\n"
                                "0 @F_Familie_Mueller_Ehe_0001@ FAM\n1 HUSB @I_Familie_Mueller_Vater_1@\n"
                                "1 WIFE @I_Familie_Mueller_Mutter@\n1 CHIL @I_Familie_Mueller_Vater_2@\n"
                                "0 @F_Familie_Mueller_Ehe_0002@ FAM\n1 HUSB @I_Familie_Mueller_Vater_2@\n1 MARR\n2 DATE 1905\n")));
    EXPECT_EQ(run->personsCreated(), 3);
    EXPECT_FALSE(logText().contains("doppelt")) << logText().toStdString();
    ASSERT_TRUE(person("Hans"));
    const int hans = number(f::PN);
    EXPECT_TRUE(field(f::GebDat).contains("1850")) << field(f::GebDat).toStdString();
    ASSERT_TRUE(person("Peter"));
    EXPECT_TRUE(field(f::GebDat).contains("1880")) << field(f::GebDat).toStdString();
    EXPECT_EQ(number(f::Vater), hans) << "the child keeps his father";
    EXPECT_GT(number(f::Mutter), 0) << "the child keeps his mother";
    // Two unions: the parents', and Peter's own (not one of a person with himself).
    db::Table* e = database->ETab;
    int selfUnions = 0, unions = 0;
    for (e->cancelRange(), e->first(); !e->eof(); e->next()) {
        ++unions;
        if (e->value(f::PNM).toInt() > 0 && e->value(f::PNM).toInt() == e->value(f::PNF).toInt()) ++selfUnions;
    }
    EXPECT_EQ(unions, 2);
    EXPECT_EQ(selfUnions, 0);
}

// A file name as long as the file system takes: the run's own files (its place table, its
// log, its lists) get names the file system takes too, and two such names stay apart.
TEST_F(ImportTrips, LongFileNameIsImported) {
    const QString name = QString(230, u'l') + QStringLiteral(".ged");
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Anna /Lang/\n1 BIRT\n2 PLAC Köln\n1 XYZQ unbekannt\n"
                                "1 FAMC @F1@\n2 PEDI adopted\n"
                                "0 @I2@ INDI\n1 NAME Otto /Lang/\n1 SEX M\n1 FAMS @F1@\n"
                                "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"),
                            name))
        << logText().left(2000).toStdString();
    EXPECT_EQ(run->personsCreated(), 2);
    ASSERT_TRUE(person("Anna"));
    EXPECT_EQ(field(f::GebOrt).trimmed(), "Köln");
    EXPECT_TRUE(logText().contains("XYZQ")) << "the log of the long name is written";
    for (const QString& made : {exchange::gedcom::worktables::PlaceTableName(name),
                                exchange::gedcom::ImportLog::logPathFor(importPath)}) {
        EXPECT_LE(QFileInfo(made).fileName().toUtf8().size(), 200) << made.toStdString();
    }
    const QString other = QString(229, u'l') + QStringLiteral("m.ged");
    EXPECT_NE(exchange::gedcom::worktables::PlaceTableName(name), exchange::gedcom::worktables::PlaceTableName(other));
    EXPECT_EQ(QDir(state().DatabaseDir).entryList({QStringLiteral("ADOP-Liste_*")}, QDir::Files).size(), 1);
}

// A second place part that repeats the place's name is left out, as the decomposition has
// it; the log names each such part, once per place text.
TEST_F(ImportTrips, RepeatedPlacePartIsNamedInTheLog) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Anna /Ort/\n1 BIRT\n2 PLAC Dubuque, Dubuque, IA, USA\n"
                                "1 DEAT\n2 PLAC West Palm Beach, Palm Beach, FL, USA\n"
                                "0 @I2@ INDI\n1 NAME Berta /Ort/\n1 BIRT\n2 PLAC Dubuque, Dubuque, IA, USA\n"
                                "1 DEAT\n2 PLAC Fürth, Bayern\n")));
    ASSERT_TRUE(person("Anna"));
    EXPECT_EQ(field(f::GebOrt).trimmed(), "Dubuque, IA, USA");
    const QString log = logText();
    EXPECT_EQ(log.count("Ortsteil \"Dubuque\" wiederholt den Ortsnamen"), 1) << log.toStdString();
    EXPECT_EQ(log.count("Ortsteil \"Palm Beach\" wiederholt den Ortsnamen"), 1) << log.toStdString();
    EXPECT_FALSE(log.contains("Ortsteil \"Bayern\"")) << "a part that repeats nothing stays";
}

// The adoption list goes into the database folder, not beside the file of others.
TEST_F(ImportTrips, AdoptionListGoesIntoTheDatabaseFolder) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Vater /A/\n1 SEX M\n1 FAMS @F1@\n"
                                "0 @I2@ INDI\n1 NAME Kind /A/\n1 FAMC @F1@\n2 PEDI adopted\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n")));
    const QString list = state().DatabaseDir + "ADOP-Liste_Stamm.txt";
    EXPECT_TRUE(readAll(list).contains("PEDI $PNR=")) << list.toStdString();
    EXPECT_FALSE(QFileInfo::exists(files_.path() + "/ADOP-Liste_Stamm.txt"));
}

// A GEDCOM file on a read-only medium (a folder of someone else's archive): its log goes to
// the database folder, and the user hears where and why, never a word of a text system.
TEST_F(ImportTrips, ReadOnlyFolderKeepsTheLogInTheDatabaseFolder) {
    const QString folder = files_.path() + "/archiv";
    QDir().mkpath(folder);
    QFile file(folder + "/Fremd.ged");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ged("0 @I1@ INDI\n1 NAME Anna /Fremd/\n1 XYZQ unbekannt\n"));
    file.close();
    // Permissions do not bind the super-user; the immutable flag does (ext4 and most Linux file
    // systems), so a run as root makes the folder unwritable that way.
    const bool root = geteuid() == 0;
    const auto chattr = [&](const char* flag) {
        return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(flag), folder}) == 0;
    };
    if (root) {
        if (!chattr("+i")) GTEST_SKIP() << "the file system takes no immutable flag, and root writes into read-only folders";
    } else {
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const bool ok = importFile(folder + "/Fremd.ged");
    if (root)
        chattr("-i");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(ok);
    const QString log = state().DatabaseDir + "GCMeldungen_Fremd.ged.txt";
    EXPECT_EQ(run->log().logPath(), log);
    EXPECT_TRUE(readAll(log).contains("XYZQ")) << log.toStdString();
    const QStringList said = user.messages();
    ASSERT_FALSE(said.isEmpty());
    for (const QString& m : said) EXPECT_FALSE(m.contains("Textsystem")) << m.toStdString();
    EXPECT_TRUE(said.join('\n').contains("schreibgeschützt")) << said.join('\n').toStdString();
}

// A link planted under the name of the log or of the adoption list: the file it points to
// keeps its bytes, the user is told, and the log's messages are kept in the database folder.
TEST_F(ImportTrips, PlantedLinksAreNotWrittenThrough) {
    const QString outside = files_.path() + "/fremd.txt";
    {
        QFile target(outside);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("unberührt\n");
    }
    const QString gedcom = files_.path() + "/Stamm.ged";
    ASSERT_TRUE(QFile::link(outside, exchange::gedcom::ImportLog::logPathFor(gedcom)));
    ASSERT_TRUE(QFile::link(outside, state().DatabaseDir + "ADOP-Liste_Stamm.txt"));
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Vater /A/\n1 SEX M\n1 FAMS @F1@\n1 XYZQ unbekannt\n"
                                "0 @I2@ INDI\n1 NAME Kind /A/\n1 FAMC @F1@\n2 PEDI adopted\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n")));
    EXPECT_EQ(readAll(outside), "unberührt\n");
    EXPECT_TRUE(QFileInfo(state().DatabaseDir + "ADOP-Liste_Stamm.txt").isSymLink()) << "the link stays a link";
    EXPECT_EQ(run->log().logPath(), state().DatabaseDir + "GCMeldungen_Stamm.ged.txt");
    EXPECT_TRUE(readAll(run->log().logPath()).contains("XYZQ"));
    const QString said = user.messages().join('\n');
    EXPECT_TRUE(said.contains("Verknüpfung")) << said.toStdString();
    EXPECT_EQ(user.messages().size(), 2) << said.toStdString();
}

// Places longer than their 40-character field are cut after the last whole part that fits,
// the same for a person's event, a marriage and a life phase, also when the comma stands
// right after the field's end; the log names each cut.
TEST_F(ImportTrips, PlaceCutKeepsWholePartsInEveryPlaceField) {
    struct Cut {
        const char* place;
        const char* stored;
    };
    const Cut cuts[] = {
        {"Oberammergau Kloster Ettal, Graswang Ost, Bayern", "Oberammergau Kloster Ettal, Graswang Ost"},
        {"Oberammergau Kloster Ettal, Graswang Osts, Bayern", "Oberammergau Kloster Ettal"},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.place);
        freshDatabase(QString::fromUtf8(c.stored).left(5) + QString::number(qstrlen(c.place)));
        const QByteArray place(c.place);
        ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Hans /Ort/\n1 SEX M\n1 BIRT\n2 PLAC " + place +
                                    "\n1 RESI\n2 DATE 1900\n2 PLAC " + place + "\n1 FAMS @F1@\n"
                                    "0 @I2@ INDI\n1 NAME Eva /Ort/\n1 SEX F\n1 FAMS @F1@\n"
                                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 PLAC " + place + "\n")));
        ASSERT_TRUE(person("Hans"));
        EXPECT_EQ(field(f::GebOrt).trimmed(), QString::fromUtf8(c.stored)) << "birth";
        const int pn = number(f::PN);
        db::Table* e = database->ETab;
        e->cancelRange();
        ASSERT_EQ(e->recordCount(), 1);
        e->first();
        EXPECT_EQ(e->value(f::Ort).toString().trimmed(), QString::fromUtf8(c.stored)) << "marriage";
        db::Table* l = database->LTab;
        l->cancelRange();
        int phases = 0;
        for (l->first(); !l->eof(); l->next()) {
            if (l->value(f::PN).toInt() != pn) continue;
            ++phases;
            EXPECT_EQ(l->value(f::Ort).toString().trimmed(), QString::fromUtf8(c.stored)) << "life phase";
        }
        EXPECT_EQ(phases, 1);
        EXPECT_EQ(logText().count("Feld zu lang, auf 40 Zeichen gekürzt"), 3) << logText().toStdString();
    }
}

// A blank line of a note (an empty CONT) stays a blank line, in a person's note and in a
// note record.
TEST_F(ImportTrips, EmptyContinuationLineIsKept) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Jörg /Müller/\n1 NOTE Erste Zeile\n2 CONT\n2 CONT Dritte Zeile\n"
                                "1 NOTE @N1@\n"
                                "0 @N1@ NOTE Absatz eins\n1 CONT\n1 CONT Absatz zwei\n")));
    ASSERT_TRUE(person("Jörg"));
    const QString memo = field(f::Memo);
    EXPECT_TRUE(memo.contains("Erste Zeile\r\n\r\nDritte Zeile")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("Absatz eins\r\n\r\nAbsatz zwei")) << memo.toStdString();
}

// A family whose only datum is a citation leaves without a marriage nobody recorded: the
// citation stands at the family's level. A recorded marriage keeps its citation under it.
TEST_F(ImportTrips, FamilyCitationWithoutMarriageStaysAtTheFamily) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Hans /Bauer/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
                                "0 @I2@ INDI\n1 NAME Eva /Bauer/\n1 SEX F\n1 FAMS @F1@\n"
                                "0 @I3@ INDI\n1 NAME Anna /Weber/\n1 SEX F\n1 FAMS @F2@\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 SOUR @S1@\n"
                                "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 MARR\n2 DATE 12 MAY 1890\n2 SOUR @S1@\n"
                                "0 @S1@ SOUR\n1 TITL Kirchenbuch Ulm\n")));
    const QString written = readAll(exportAll("aus.ged"));
    const QString withEva = familyOfWife(written, "Eva"), withAnna = familyOfWife(written, "Anna");
    ASSERT_FALSE(withEva.isEmpty()) << written.toStdString();
    ASSERT_FALSE(withAnna.isEmpty()) << written.toStdString();
    EXPECT_FALSE(withEva.contains("1 MARR")) << withEva.toStdString();
    EXPECT_TRUE(withEva.contains("\n1 SOUR @S")) << withEva.toStdString();
    EXPECT_TRUE(withAnna.contains("1 MARR\n2 DATE 12 MAY 1890")) << withAnna.toStdString();
    EXPECT_TRUE(withAnna.contains("\n2 SOUR @S")) << withAnna.toStdString();
}

// The lines of an export a second trip may change by right: the day and time of writing, the
// file's own name, and the persons' pointers to the submitter: the test has no researcher's
// contact data, so the submitter record of the first export names nobody, and the second
// import has no researcher to give the persons.
QStringList comparableLines(const QString& path) {
    QStringList out;
    for (const QString& l : readAll(path).split(QRegularExpression("\r?\n")))
        if (!l.startsWith("1 DATE ") && !l.startsWith("2 TIME ") && !l.startsWith("1 FILE ") && l != "1 SUBM @X1@")
            out << l;
    return out;
}

// A file of others imported and exported, the export imported into a new database and
// exported again: the second export is the first, line by line.
TEST_F(ImportTrips, SecondTripChangesNothing) {
    const QByteArray file = ged(
        "0 @I1@ INDI\n1 NAME Jörg /Müller/\n1 SEX M\n1 BIRT\n2 DATE 3 MAR 1850\n2 PLAC Dubuque, Dubuque, IA, USA\n"
        "1 DEAT\n2 DATE 1910\n1 CREM\n2 DATE 1910\n2 PLAC Köln\n1 RELI r.k.\n2 DATE 12 MAY 1872\n"
        "1 NOTE Post an info@@example.org\n2 CONT\n2 CONT Zweiter Absatz\n1 NOTE @N1@\n"
        "1 SOUR @S1@\n2 PAGE 12\n2 DATA\n3 DATE 25 JUN 1855\n"
        "1 FAMS @F1@\n1 FAMS @F2@\n"
        "0 @I2@ INDI\n1 NAME Anna /Weiß/\n1 NAME Anna /Müller/\n2 TYPE married\n1 SEX F\n1 NOTE @N1@\n1 SOUR @S1@\n2 DATA\n3 DATE 25 JUN 1855\n1 FAMS @F1@\n"
        "0 @I3@ INDI\n1 NAME Berta /Schäfer/\n1 SEX F\n1 NOTE @N1@\n1 SOUR @S1@\n2 DATA\n3 DATE 1855\n1 FAMS @F2@\n"
        "0 @I4@ INDI\n1 NAME Carl /Müller/\n1 SEX M\n1 BIRT\n2 DATE 1875\n1 BARM\n2 DATE 12 JUN 1888\n2 PLAC Köln\n"
        "1 FAMC @F1@\n"
        "0 @I5@ INDI\n1 NAME Dora /Müller/\n1 SEX F\n1 BIRT\n2 DATE 1885\n1 BLES\n2 DATE 1886\n"
        "1 BASM\n2 DATE 1897\n2 PLAC Ulm\n1 FAMC @F2@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 SOUR @S1@\n"
        "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I5@\n1 MARR\n2 DATE 1884\n2 PLAC West Palm Beach, Palm Beach, FL, USA\n"
        "0 @N1@ NOTE Gemeinsame Notiz mit a@@b.de\n"
        "0 @S1@ SOUR\n1 TITL Kirchenbuch Ulm\n");
    ASSERT_TRUE(importBytes(file));
    EXPECT_TRUE(logText().contains("Notiz @N1@ wird von 3 Datensätzen genannt und steht in jedem als Kopie"))
        << logText().toStdString();
    const QString first = exportAll("erster.ged");
    freshDatabase("zweite");
    ASSERT_TRUE(importFile(first)) << logText().left(2000).toStdString();
    const QString second = exportAll("zweiter.ged");
    const QStringList once = comparableLines(first), twice = comparableLines(second);
    EXPECT_EQ(twice, once) << "first:\n" << once.join('\n').toStdString() << "\nsecond:\n" << twice.join('\n').toStdString();
    // What the first trip keeps at all.
    const QString text = once.join('\n');
    // The note record three persons share comes as a copy to each; the log says so.
    EXPECT_EQ(text.count("Gemeinsame Notiz mit a@@b.de"), 3) << text.toStdString();
    EXPECT_TRUE(text.contains("info@@example.org")) << text.toStdString();
    EXPECT_TRUE(text.contains("2 PAGE S.12, 25.06.1855")) << text.toStdString();
    EXPECT_TRUE(text.contains("2 PAGE 25.06.1855")) << "a citation's day is no page: " << text.toStdString();
    EXPECT_TRUE(text.contains("2 PAGE 1855\n")) << "nor is its year: " << text.toStdString();
    // A married name leaves as a NAME line with its type, not as a note.
    EXPECT_TRUE(text.contains("1 NAME Anna /Müller/\n2 TYPE married")) << text.toStdString();
    EXPECT_EQ(text.count("Weiterer Name: "), 0) << text.toStdString();
    // The religion keeps the day it was taken, under its line.
    EXPECT_TRUE(text.contains("1 RELI RK.\n2 DATE 12 MAY 1872")) << text.toStdString();
    EXPECT_EQ(text.count("\n1 MARR"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("\n1 CREM\n2 DATE 1910\n2 PLAC Köln")) << text.toStdString();
    EXPECT_FALSE(text.contains("1 BURI")) << text.toStdString();
    EXPECT_FALSE(text.contains("Feuerbestattung")) << "the mark of the cremation is no note";
    // The tags that joined the keyword table leave as they came.
    EXPECT_TRUE(text.contains("\n1 BARM\n2 TYPE Bar Mizwa\n2 DATE 12 JUN 1888\n2 PLAC Köln")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n1 BLES\n2 TYPE Segnung\n2 DATE 1886")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n1 BASM\n2 TYPE Bat Mizwa\n2 DATE 1897\n2 PLAC Ulm")) << text.toStdString();
}

// A real file of others through two trips, read by Gramps: both exports hold every person
// of the file and the same families, and the second export is the first.
TEST_F(ImportTrips, RealFileSurvivesTwoTripsForGramps) {
    VORLIND_REQUIRE_GRAMPS();
    const QString source = testsupport::sharedTestDataDir() + QStringLiteral("/gedcom/real/german-paf-tbinder.ged");
    if (!QFileInfo::exists(source)) {
        if (testsupport::runningInCi()) FAIL() << "GEDCOM test data missing: " << source.toStdString();
        GTEST_SKIP() << "GEDCOM test data missing: " << source.toStdString();
    }
    const QString copy = files_.path() + QStringLiteral("/german-paf-tbinder.ged");
    ASSERT_TRUE(QFile::copy(source, copy));
    const GrampsReading original = ReadWithGramps(copy);
    ASSERT_TRUE(original.ran) << original.failure.toStdString();
    ASSERT_TRUE(importFile(copy));
    const QString first = exportAll(QStringLiteral("erster.ged"));
    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(first));
    const QString second = exportAll(QStringLiteral("zweiter.ged"));
    const GrampsReading once = ReadWithGramps(first), twice = ReadWithGramps(second);
    ASSERT_TRUE(once.ran) << once.failure.toStdString();
    ASSERT_TRUE(twice.ran) << twice.failure.toStdString();
    EXPECT_EQ(once.count("person"), original.count("person"));
    EXPECT_EQ(twice.count("person"), once.count("person"));
    EXPECT_EQ(twice.count("family"), once.count("family"));
    EXPECT_EQ(twice.count("event"), once.count("event"));
    EXPECT_EQ(twice.count("note"), once.count("note"));
    EXPECT_EQ(twice.count("citation"), once.count("citation"));
    const QStringList a = comparableLines(first), b = comparableLines(second);
    EXPECT_EQ(b, a);
    EXPECT_FALSE(readAll(second).contains("@@@@"));
}

}  // namespace
}  // namespace exchangetest
