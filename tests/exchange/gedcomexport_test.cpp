// The GEDCOM export of a person circle: a well-formed file for every base kind with the
// hidden person absent, names, events and places as written, the three character sets,
// confidential passages, media copied beside the file, bad memo and place input, the
// write to a temporary name, and an independent reader (Gramps) where it is installed.

#include "exportfixture.h"
#include "grampsreader.h"
#include "familydb/programcontext.h"
#include "settings/contactpreset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using exchange::gedcom::ExportCharset;
using exchange::gedcom::GedcomExportOptions;
using exchangetest::GedcomExportTest;
using familydb::CircleBase;
using familydb::CircleOptions;
using familydb::PersonCircle;
using testsupport::GedcomFileView;
using testsupport::ReadGedcomFile;
namespace f = familydb::fields;

TEST_F(GedcomExportTest, AllPersonsGivesAWellFormedFileWithNamesEventsAndFamilies) {
    const GedcomFileView v = exportCircle();
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    EXPECT_TRUE(v.bytes.startsWith("\xEF\xBB\xBF" "0 HEAD\r\n"));
    EXPECT_EQ(v.persons.size(), 15);
    EXPECT_EQ(counts.persons, 15);
    EXPECT_FALSE(v.persons.contains("@I12@"));  // hidden
    // Names with the call name and the nickname taken out of the given names.
    EXPECT_EQ(v.persons["@I3@"].name, QStringLiteral("Karl Friedrich /Müller/"));
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 _RUFNAME Karl")));
    EXPECT_EQ(v.persons["@I5@"].name, QStringLiteral("Luise /Weiß/"));
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 NICK Lu")));
    // Events: dates as GEDCOM dates, the address after "#"; the "(?)" mark stays with the
    // place's name.
    EXPECT_EQ(v.persons["@I1@"].events["BIRT"].date, QStringLiteral("05 MAR 1780"));
    EXPECT_EQ(v.persons["@I3@"].events["DEAT"].date, QStringLiteral("ABT 24 DEC 1870"));
    EXPECT_EQ(v.persons["@I3@"].events["BIRT"].place, QStringLiteral("Köln"));
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 ADDR Hohe Straße 5")));
    EXPECT_EQ(v.persons["@I4@"].events["BIRT"].place, QStringLiteral("Bonn (?)"));
    // Two marriages of 3, each its own family; the half-siblings in theirs.
    EXPECT_EQ(v.persons["@I3@"].fams.size(), 2);
    EXPECT_EQ(v.families[v.persons["@I6@"].famc.value(0)].wife, QStringLiteral("@I4@"));
    EXPECT_EQ(v.families[v.persons["@I7@"].famc.value(0)].wife, QStringLiteral("@I5@"));
    // "w" is written as F; only "f" gives FAMS lines.
    EXPECT_EQ(v.persons["@I7@"].sex, QStringLiteral("F"));
    // The unmarked couple keeps its family with the child.
    ASSERT_EQ(v.persons["@I17@"].famc.size(), 1);
    EXPECT_EQ(v.families[v.persons["@I17@"].famc[0]].husb, QStringLiteral("@I15@"));
    // The family of the hidden wife has her husband only.
    const QString hidden = v.persons["@I13@"].fams.value(0);
    EXPECT_EQ(v.families[hidden].husb, QStringLiteral("@I13@"));
    EXPECT_TRUE(v.families[hidden].wife.isEmpty());
    // The memo without its confidential passage, its empty line kept.
    EXPECT_FALSE(v.bytes.contains("Schulden"));
    EXPECT_TRUE(v.bytes.contains("Sehr flei\xC3\x9F" "ig."));
    EXPECT_TRUE(v.hasLine(QStringLiteral("1 CONT      ")));
    // The header names the file, not the folder.
    EXPECT_TRUE(v.hasLine(QStringLiteral("1 FILE Familie.ged")));
    EXPECT_FALSE(v.bytes.contains(state().DatabaseDir.toUtf8()));
}

TEST_F(GedcomExportTest, HiddenPersonIsAbsentForEveryBaseKind) {
    for (int kind = 0; kind <= 12; ++kind) {
        SCOPED_TRACE(familydb::CircleBaseCaptions().at(kind).toStdString());
        if (kind == int(CircleBase::DescentLine))
            continue;
        CircleOptions co;
        co.base = CircleBase(kind);
        co.spouses = co.children = co.connected = true;
        co.listedPersons = {12, 13, 8};
        const GedcomFileView v = exportCircle(co, 8);
        EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
        EXPECT_FALSE(v.bytes.contains("Geheim"));
        EXPECT_FALSE(v.bytes.contains("@I12@"));
    }
    // The descent line needs Kekule numbers: the hidden daughter as the proband, the line
    // from her grandfather (Kekule 4) down to her.
    database->Kekall2(12, 5, 1);
    CircleOptions line;
    line.base = CircleBase::DescentLine;
    line.kekule1 = 4;
    line.kekule2 = 1;
    line.spouses = line.children = line.connected = true;
    const GedcomFileView v = exportCircle(line, 12);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    EXPECT_TRUE(v.persons.contains("@I8@"));
    EXPECT_FALSE(v.bytes.contains("Geheim"));
    EXPECT_FALSE(v.bytes.contains("@I12@"));
}

TEST_F(GedcomExportTest, CharacterSets) {
    GedcomExportOptions eo;
    eo.charset = ExportCharset::Ansi;
    GedcomFileView v = exportCircle({}, 8, eo);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    EXPECT_TRUE(v.bytes.startsWith("0 HEAD\r\n"));
    const int ch = v.lines.indexOf(QStringLiteral("1 CHAR ANSI"));
    ASSERT_GE(ch, 0);
    EXPECT_EQ(v.lines.value(ch + 1), QStringLiteral("2 VERS 1252"));
    EXPECT_TRUE(v.bytes.contains("M\xFCller"));  // cp1252

    eo.charset = ExportCharset::Ascii;
    v = exportCircle({}, 8, eo);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    EXPECT_TRUE(v.hasLine(QStringLiteral("1 CHAR ASCII")));
    EXPECT_FALSE(v.hasLine(QStringLiteral("2 VERS 1252")));
    for (char c : v.bytes)
        ASSERT_EQ(c & 0x80, 0) << "8-bit byte in an ASCII file";
    EXPECT_TRUE(v.bytes.contains("Karl Friedrich /Mueller/"));
}

TEST_F(GedcomExportTest, DetailedHeaderCarriesTheSchemaOfOwnTags) {
    GedcomExportOptions eo;
    EXPECT_EQ(exportCircle({}, 8, eo).count(QStringLiteral("1 _SCHEMA")), 0);
    eo.detailedHeader = true;
    eo.godparents = false;
    const GedcomFileView v = exportCircle({}, 8, eo);
    EXPECT_EQ(v.count(QStringLiteral("1 _SCHEMA")), 1);
    EXPECT_TRUE(v.hasLine(QStringLiteral("3 _RUFNAME")));
    EXPECT_FALSE(v.hasLine(QStringLiteral("3 _GODP")));
    EXPECT_TRUE(v.hasLine(QStringLiteral("3 _ASSO @<XREF:INDI>@")));
}

// The header names the program and its version and no maker's address that nobody
// entered; the researcher's home page leaves only when it was entered, never as the preset
// example the contact page starts with.
TEST_F(GedcomExportTest, HeaderAndSubmitterPublishNothingPlaceholderLike) {
    struct Case {
        QString homePage;
        QStringList www;  // the submitter's WWW lines
    };
    const Case cases[] = {{settings::kContactHomePagePreset, {}},
                          {QStringLiteral("  ") + settings::kContactHomePagePreset + QStringLiteral(" "), {}},
                          {QString(), {}},
                          {QStringLiteral("https://kuehn.example.net/"), {QStringLiteral("1 WWW https://kuehn.example.net/")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.homePage.toStdString());
        GedcomExportOptions eo;
        eo.vorname = QStringLiteral("Jörg");
        eo.nachname = QStringLiteral("Kühn");
        eo.netAddress = c.homePage;
        const GedcomFileView v = exportCircle({}, 8, eo);
        const QStringList header = RecordOf(v, QStringLiteral("0 HEAD"));
        EXPECT_TRUE(header.contains(QStringLiteral("1 SOUR VORLIND"))) << header.join('\n').toStdString();
        EXPECT_TRUE(header.contains(QStringLiteral("2 VERS ") + Program().ProgramVersion)) << header.join('\n').toStdString();
        EXPECT_TRUE(header.contains(QStringLiteral("2 NAME Vorlind")));
        for (const QString& line : header)
            for (const char* tag : {" CORP", " ADDR", " WWW", " PHON", " EMAIL"})
                EXPECT_FALSE(line.contains(QLatin1String(tag))) << line.toStdString();
        const QStringList submitter = RecordOf(v, QStringLiteral("0 @X1@ SUBM"));
        ASSERT_FALSE(submitter.isEmpty());
        EXPECT_EQ(submitter.filter(QRegularExpression(QStringLiteral("^1 WWW"))), c.www) << submitter.join('\n').toStdString();
    }
}

TEST_F(GedcomExportTest, WriteErrorLeavesNoFileAndIsReported) {
    // The target's folder is a file: nothing can be written there.
    const QString blocker = state().DatabaseDir + QStringLiteral("kein-ordner");
    QFile b(blocker);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    PersonCircle circle(*database);
    circle.BuildPersonCircle(8, {});
    const auto r = exchange::gedcom::WriteGedcomFile(*database, options, circle, blocker + QStringLiteral("/x.ged"), {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(blocker + QStringLiteral("/x.ged")));
    // A target that is a folder cannot take the file: the folder is left as it was.
    const QString folderTarget = state().DatabaseDir + QStringLiteral("export/Ordner.ged");
    ASSERT_TRUE(QDir().mkpath(folderTarget));
    const auto r2 = exchange::gedcom::WriteGedcomFile(*database, options, circle, folderTarget, {});
    EXPECT_FALSE(r2.ok);
    EXPECT_TRUE(QFileInfo(folderTarget).isDir());
    // A successful export leaves the file under its name and no temporary file beside it.
    exportCircle();
    EXPECT_EQ(QDir(state().DatabaseDir + QStringLiteral("export")).entryList(QDir::Files),
              QStringList{QStringLiteral("Familie.ged")});
}

class GedcomBadInputTest : public GedcomExportTest {
protected:
    QString outsideFile() const { return state().LookupDir + QStringLiteral("privat/schluessel.jpg"); }
    void extraRows() override {
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(dir, familydb::tables::Ahnen,
            {{{f::PN, 20}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, " "}, {f::FName, "Leer"}, {f::VName, "Kim"},
              {f::GebDat, "1900.01.01"}, {f::GebOrt, "Ulm#Am Markt 1 (?)"}, {f::Punt, "nein"},
              {f::Memo, "Bild ~~ ohne Namen und ~~foto.jpg /°Ein Foto°/ Mitte ~~weg.png Rest /* offen bis zum Ende"}},
             {{f::PN, 21}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "w"}, {f::FName, "Wehr"}, {f::VName, "Ida"},
              {f::GebDat, "1901.01.01"}, {f::GebOrt, "(?) Ort #"}, {f::Punt, "nein"},
              {f::Memo, QString(300, QChar(0x20AC)) + QStringLiteral(" ") + QString(120, QLatin1Char('a'))}}});
        testsupport::appendRows(dir, familydb::tables::Ahnen,
            {testsupport::exportPerson(30, 0, 0, "m", "Kern", "Jakob", "1880.01.01"),
             testsupport::exportPerson(31, 0, 0, "f", "Stein", "Rosa", "1882.01.01")});
        QVariantMap civil = testsupport::exportUnion(30, 1, 31, 1, "X", "10.10.1905", "Trier");
        civil.insert(f::MarriageKind, "Z");
        QVariantMap divorce = testsupport::exportUnion(30, 1, 31, 1, "", "  .  .1920");
        divorce.insert(f::MarriageKind, "S");
        testsupport::appendRows(dir, familydb::tables::Ehen,
                                {testsupport::exportUnion(22, 1, 21, 1, "X", "  .  .1920"), civil, divorce});
        testsupport::appendRows(dir, familydb::tables::Medien,
            {{{f::PN, 20}, {f::Folge, 1}, {f::Art, "JPG"}, {f::Datei, "portrait.jpg"}, {f::Text, "Kim 1920"}},
             {{f::PN, 20}, {f::Folge, 2}, {f::Art, "JPG"}, {f::Datei, ""}},
             {{f::PN, 20}, {f::Folge, 3}, {f::Art, "JPG"}, {f::Datei, "alt/fehlt.jpg"}, {f::Text, "verloren"}},
             {{f::PN, 20}, {f::Folge, 4}, {f::Art, "JPG"}, {f::Datei, "https://example.org/bilder/hof.jpg"}},
             {{f::PN, 20}, {f::Folge, 5}, {f::Art, "JPG"}, {f::Datei, outsideFile()}}});
        // A life phase whose place has an address and whose addition is a second one.
        testsupport::appendRows(dir, familydb::tables::LebPhasen,
                                {{{f::PN, 20}, {f::Folge, 1}, {f::Art, "BER"}, {f::Lebensph, "Bäcker"},
                                  {f::Ort, "Ulm#Hof"}, {f::Zusatz, "Haus 3"}}});
        QFile pic(dir + QStringLiteral("portrait.jpg"));
        ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
        pic.write("jpeg");
        pic.close();
        // A file outside the media folder, named by its full path.
        QDir().mkpath(QFileInfo(outsideFile()).absolutePath());
        QFile outside(outsideFile());
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write("privat");
        outside.close();
        QFile foto(dir + QStringLiteral("foto.jpg"));
        ASSERT_TRUE(foto.open(QIODevice::WriteOnly));
        foto.write("jpeg2");
    }
};

TEST_F(GedcomBadInputTest, MemoPlaceAndSexInputGiveAWellFormedFile) {
    GedcomExportOptions eo;
    eo.mediaInNotes = true;
    const GedcomFileView v = exportCircle({}, 8, eo);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    // Empty sex is unknown; "w" is F; neither gets FAMS.
    EXPECT_EQ(v.persons["@I20@"].sex, QStringLiteral("U"));
    EXPECT_EQ(v.persons["@I21@"].sex, QStringLiteral("F"));
    EXPECT_TRUE(v.persons["@I21@"].fams.isEmpty());
    // Places: the address, the place with its mark; an empty address writes nothing.
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 ADDR Am Markt 1 (?)")));
    EXPECT_EQ(v.persons["@I20@"].events["BIRT"].place, QStringLiteral("Ulm"));
    EXPECT_EQ(v.persons["@I21@"].events["BIRT"].place, QStringLiteral("Ort (?)"));
    // An event has one address: the life phase's addition continues the one after "#".
    const int hof = v.lines.indexOf(QStringLiteral("2 ADDR Hof"));
    ASSERT_GE(hof, 0);
    EXPECT_EQ(v.lines.mid(hof, 3), (QStringList{"2 ADDR Hof", "3 CONT Haus 3", "2 PLAC Ulm"}));
    EXPECT_FALSE(v.hasLine(QStringLiteral("2 ADDR Haus 3")));
    // The bare "~~" gives no media record; the named one does, with its caption; the open
    // confidential passage hides the rest of the memo.
    EXPECT_EQ(v.count(QStringLiteral("0 @O")), 2);
    EXPECT_TRUE(v.hasLine(QStringLiteral("1 FILE ./Familie-Dateien/Bilder/foto.jpg")));
    EXPECT_TRUE(v.hasLine(QStringLiteral("1 NOTE Ein Foto"))) << v.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(v.bytes.contains("offen bis"));
    // The media table: the row without a file is skipped, the other copied into Bilder.
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 FILE ./Familie-Dateien/Bilder/portrait.jpg")));
    EXPECT_EQ(v.lines.count(QStringLiteral("1 OBJE")), 4);
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + QStringLiteral("export/Familie-Dateien/Bilder/portrait.jpg")));
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + QStringLiteral("export/Familie-Dateien/Bilder/foto.jpg")));
    // A file found nowhere keeps the reference the database holds (never a path to a copy
    // that was not made), and is named in the result; a web address is no file to copy.
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 FILE alt/fehlt.jpg")));
    EXPECT_TRUE(v.hasLine(QStringLiteral("1 FILE weg.png")));
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 FILE https://example.org/bilder/hof.jpg")));
    EXPECT_FALSE(v.bytes.contains("-Dateien/Bilder/fehlt.jpg"));
    EXPECT_FALSE(v.bytes.contains("-Dateien/Bilder/weg.png"));
    // A file outside the media folder is not copied, whatever its path says.
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 FILE ") + outsideFile()));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("export/Familie-Dateien/Bilder/schluessel.jpg")));
    EXPECT_EQ(result.missingMedia,
              (QStringList{QStringLiteral("alt/fehlt.jpg"), outsideFile(), QStringLiteral("weg.png")}));
}

TEST_F(GedcomBadInputTest, WithoutCopyingMediaReferencesStayAsStored) {
    GedcomExportOptions eo;
    eo.copyMedia = false;
    const GedcomFileView v = exportCircle({}, 8, eo);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 FILE portrait.jpg")));
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 FILE alt/fehlt.jpg")));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("export/Familie-Dateien")));
    EXPECT_TRUE(result.missingMedia.isEmpty());
}

// Two persons each with a picture IMG_0001.jpg of their own folder, a third naming the file
// through "..", a fourth by a bare name that lies in a subfolder: each copy is the file its
// row names, and the one leading out of the media folder is not copied.
class GedcomMediaPathTest : public GedcomExportTest {
protected:
    void extraRows() override {
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(dir, familydb::tables::Ahnen,
                                {testsupport::exportPerson(40, 0, 0, "m", "Schulz", "Paul", "1900.01.01"),
                                 testsupport::exportPerson(41, 40, 0, "f", "Müller", "Jörg", "1921.01.01")});
        testsupport::appendRows(dir, familydb::tables::Medien,
            {{{f::PN, 40}, {f::Folge, 1}, {f::Art, "JPG"}, {f::Datei, "Schulz/IMG_0001.jpg"}},
             {{f::PN, 41}, {f::Folge, 1}, {f::Art, "JPG"}, {f::Datei, "Müller\\IMG_0001.jpg"}},
             {{f::PN, 41}, {f::Folge, 2}, {f::Art, "JPG"}, {f::Datei, "Schulz/../../geheim.jpg"}},
             {{f::PN, 40}, {f::Folge, 2}, {f::Art, "JPG"}, {f::Datei, "hof.jpg"}}});
        const std::pair<const char*, const char*> files[] = {{"Schulz/IMG_0001.jpg", "schulz"},
                                                              {"Müller/IMG_0001.jpg", "mueller"},
                                                              {"Alt/hof.jpg", "hof"},
                                                              {"../geheim.jpg", "geheim"}};
        for (const auto& [name, content] : files) {
            const QString path = dir + QString::fromUtf8(name);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }
    QByteArray copied(const QString& relative) const {
        QFile file(state().DatabaseDir + QStringLiteral("export/Familie-Dateien/Bilder/") + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(keine Kopie)");
    }
};

TEST_F(GedcomMediaPathTest, EachCopyIsTheFileItsRowNames) {
    const GedcomFileView v = exportCircle({}, 40);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    struct Case {
        const char* line;
        const char* copy;
        const char* content;
    };
    const Case cases[] = {
        {"2 FILE ./Familie-Dateien/Bilder/Schulz/IMG_0001.jpg", "Schulz/IMG_0001.jpg", "schulz"},
        {"2 FILE ./Familie-Dateien/Bilder/Müller/IMG_0001.jpg", "Müller/IMG_0001.jpg", "mueller"},
        // A bare name is still found in a subfolder of the media folder.
        {"2 FILE ./Familie-Dateien/Bilder/hof.jpg", "hof.jpg", "hof"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(v.hasLine(QString::fromUtf8(c.line))) << v.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(copied(QString::fromUtf8(c.copy)), QByteArray(c.content));
    }
    // Out of the media folder: no copy, the reference as stored, named as missing.
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 FILE Schulz/../../geheim.jpg")));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("export/Familie-Dateien/geheim.jpg")));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("export/geheim.jpg")));
    EXPECT_EQ(result.missingMedia, QStringList{QStringLiteral("Schulz/../../geheim.jpg")});
}

// Besides those rows, names whose folders are not all there: a folder missing below the media
// folder, one missing inside a folder that exists, and a "folder" that is the picture file
// itself. Each is a file found nowhere, while the files of the folders that exist, named
// before and after them, are still copied.
class GedcomMediaFolderTest : public GedcomMediaPathTest {
protected:
    void extraRows() override {
        GedcomMediaPathTest::extraRows();
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Medien,
            {{{f::PN, 40}, {f::Folge, 3}, {f::Art, "JPG"}, {f::Datei, "Fehlt/IMG_0001.jpg"}},
             {{f::PN, 40}, {f::Folge, 4}, {f::Art, "JPG"}, {f::Datei, "Schulz/Fehlt/IMG_0001.jpg"}},
             {{f::PN, 40}, {f::Folge, 5}, {f::Art, "JPG"}, {f::Datei, "Schulz/IMG_0001.jpg/IMG_0002.jpg"}},
             {{f::PN, 41}, {f::Folge, 3}, {f::Art, "JPG"}, {f::Datei, "Fehlt/IMG_0002.jpg"}},
             {{f::PN, 41}, {f::Folge, 4}, {f::Art, "JPG"}, {f::Datei, "Schulz/IMG_0001.jpg"}}});
    }
};

TEST_F(GedcomMediaFolderTest, AFileInAMissingFolderIsMissing) {
    const GedcomFileView v = exportCircle({}, 40);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    for (const char* name : {"Fehlt/IMG_0001.jpg", "Schulz/Fehlt/IMG_0001.jpg", "Schulz/IMG_0001.jpg/IMG_0002.jpg",
                             "Fehlt/IMG_0002.jpg"})
        EXPECT_TRUE(v.hasLine(QStringLiteral("2 FILE ") + QString::fromUtf8(name))) << name;
    EXPECT_EQ(v.lines.count(QStringLiteral("2 FILE ./Familie-Dateien/Bilder/Schulz/IMG_0001.jpg")), 2);
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 FILE ./Familie-Dateien/Bilder/Müller/IMG_0001.jpg")));
    EXPECT_EQ(copied(QStringLiteral("Schulz/IMG_0001.jpg")), QByteArray("schulz"));
    EXPECT_EQ(result.missingMedia,
              (QStringList{QStringLiteral("Fehlt/IMG_0001.jpg"), QStringLiteral("Schulz/Fehlt/IMG_0001.jpg"),
                           QStringLiteral("Schulz/IMG_0001.jpg/IMG_0002.jpg"), QStringLiteral("Schulz/../../geheim.jpg"),
                           QStringLiteral("Fehlt/IMG_0002.jpg")}));
}

TEST_F(GedcomBadInputTest, UnionsOfOneCoupleAreEventsOfOneFamily) {
    const GedcomFileView v = exportCircle();
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    ASSERT_EQ(v.persons["@I30@"].fams.size(), 1);
    const QString fam = v.persons["@I30@"].fams[0];
    EXPECT_EQ(v.families[fam].wife, QStringLiteral("@I31@"));
    const int at = v.lines.indexOf(QStringLiteral("0 ") + fam + QStringLiteral(" FAM"));
    ASSERT_GE(at, 0);
    const QStringList record = v.lines.mid(at, 9);
    EXPECT_TRUE(record.contains(QStringLiteral("2 TYPE CIVIL"))) << record.join('\n').toStdString();
    EXPECT_TRUE(record.contains(QStringLiteral("2 DATE 10 OCT 1905")));
    EXPECT_TRUE(record.contains(QStringLiteral("1 DIV")));
    // A family that only a woman spelled "w" belongs to has no FAMS line with her, but its
    // WIFE pointer is there.
    EXPECT_EQ(v.families[QStringLiteral("@F%1@").arg(1 + 7)].wife, QStringLiteral("@I21@"));
}

// Gramps from Debian reads the UTF-8 export: same persons, families and names.
TEST_F(GedcomExportTest, GrampsReadsTheExport) {
    VORLIND_REQUIRE_GRAMPS();
    const GedcomFileView v = exportCircle();
    ASSERT_TRUE(v.problems.isEmpty());
    const exchangetest::GrampsReading g = exchangetest::ReadWithGramps(out);
    ASSERT_TRUE(g.ran) << g.failure.toStdString() << g.log.toStdString();
    EXPECT_EQ(g.count(QStringLiteral("person")), v.persons.size());
    EXPECT_EQ(g.count(QStringLiteral("family")), v.families.size());
    for (const char* name : {"Müller", "Weiß", "Schäfer", "Böhm"})
        EXPECT_TRUE(g.xml.contains(QStringLiteral("<surname>") + QString::fromUtf8(name) + QStringLiteral("</surname>"))) << name;
    EXPECT_TRUE(g.xml.contains(QStringLiteral("<first>Karl Friedrich</first>")));
    // Gramps names the lines it did not take; only the program's own underscore tags may be
    // among them.
    for (const QString& tag : g.ignoredTags())
        EXPECT_TRUE(tag.startsWith(QLatin1Char('_'))) << tag.toStdString();
}

// Rows stored in another order than their keys (edited, deleted and added again): the life
// phases and the pictures of a person come out in the order of their numbers, and so do the
// persons (48 is stored after 50). So many godparents that their sex is read in one walk over
// the persons rather than one look-up each; one of them has his sex in capitals with a blank.
class GedcomStoredOrderTest : public GedcomExportTest {
protected:
    void extraRows() override {
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(dir, familydb::tables::Ahnen,
                                {testsupport::exportPerson(50, 0, 0, "m", "Brandt", "Otto", "1890.01.01"),
                                 testsupport::exportPerson(48, 0, 0, "f", "Achtundvierzig", "Berta", "1861.01.01"),
                                 testsupport::exportPerson(49, 0, 0, "M ", "Neunundvierzig", "Carl", "1862.01.01")});
        QList<QVariantMap> godparents;
        for (const int pnv : {1, 2, 3, 4, 5, 49})
            godparents.append({{f::PN, 17}, {f::PNV, pnv}, {f::EN, 0}, {f::Art, "PAT"}});
        testsupport::appendRows(dir, familydb::tables::Verbund, godparents);
        testsupport::appendRows(dir, familydb::tables::LebPhasen,
                                {{{f::PN, 50}, {f::Folge, 3}, {f::Art, "BER"}, {f::Lebensph, "Phase drei"}},
                                 {{f::PN, 50}, {f::Folge, 1}, {f::Art, "BER"}, {f::Lebensph, "Phase eins"}},
                                 {{f::PN, 50}, {f::Folge, 2}, {f::Art, "BER"}, {f::Lebensph, "Phase zwei"}}});
        testsupport::appendRows(dir, familydb::tables::Medien,
                                {{{f::PN, 50}, {f::Folge, 2}, {f::Art, "JPG"}, {f::Datei, "zweites.jpg"}},
                                 {{f::PN, 50}, {f::Folge, 1}, {f::Art, "JPG"}, {f::Datei, "erstes.jpg"}}});
    }
};

TEST_F(GedcomStoredOrderTest, LifePhasesAndPicturesFollowTheirNumbers) {
    const GedcomFileView v = exportCircle({}, 50);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    const auto firstLineWith = [&](const char* text) {
        for (qsizetype i = 0; i < v.lines.size(); ++i)
            if (v.lines.at(i).contains(QString::fromUtf8(text)))
                return i;
        return qsizetype(-1);
    };
    const qsizetype one = firstLineWith("Phase eins"), two = firstLineWith("Phase zwei"), three = firstLineWith("Phase drei");
    ASSERT_GE(one, 0);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    const qsizetype first = firstLineWith("2 FILE erstes.jpg"), second = firstLineWith("2 FILE zweites.jpg");
    ASSERT_GE(first, 0);
    EXPECT_LT(first, second);
}

// Notes of every kind: the family's memos, a memo larger than the writer's buffer (over a
// megabyte, with umlauts and empty lines), and a picture caption with a slash, which becomes a
// note only while the media records are written.
class GedcomNoteRecordsTest : public GedcomExportTest {
protected:
    void extraRows() override {
        QString big;
        for (int i = 0; big.size() < 1200000; ++i)
            big += QStringLiteral("Zeile %1 über Höfe und Äcker, ohne Ende fortgesetzt ").arg(i) +
                   (i % 50 == 49 ? QStringLiteral("\n\n") : QStringLiteral("\n"));
        bigMemo = big.trimmed();
        QVariantMap large = testsupport::exportPerson(40, 0, 0, "m", "Lang", "Leo", "1890.01.01");
        large.insert(f::Memo, bigMemo);
        QVariantMap pictured = testsupport::exportPerson(41, 0, 0, "f", "Bild", "Berta", "1891.01.01");
        pictured.insert(f::Memo, QStringLiteral("Vorher ~~hof.jpg /°Der Hof/Stall°/ nachher"));
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, {large, pictured});
    }
    QString bigMemo;
};

TEST_F(GedcomNoteRecordsTest, NoteRecordsFollowEveryOtherRecordInTheirNumbersOrder) {
    GedcomExportOptions eo;
    eo.mediaInNotes = true;
    eo.citationsInTexts = true;
    const GedcomFileView v = exportCircle({}, 40, eo);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    ASSERT_GE(counts.notes, 3);
    // The level-0 lines: every other record first, then the notes N1, N2, ... and the trailer.
    QStringList heads;
    for (const QString& l : v.lines)
        if (l.startsWith(QLatin1String("0 ")))
            heads << l;
    ASSERT_EQ(heads.last(), QStringLiteral("0 TRLR"));
    const qsizetype firstNote = heads.size() - 1 - counts.notes;
    for (int k = 1; k <= counts.notes; ++k)
        EXPECT_TRUE(heads.at(firstNote + k - 1).startsWith(QStringLiteral("0 @N%1@ NOTE").arg(k))) << heads.at(firstNote + k - 1).left(60).toStdString();
    EXPECT_FALSE(heads.at(firstNote - 1).contains(QLatin1String(" NOTE")));
    // Every note is pointed at exactly once.
    for (int k = 1; k <= counts.notes; ++k) {
        const QString pointer = QStringLiteral(" NOTE @N%1@").arg(k);
        EXPECT_EQ(std::count_if(v.lines.cbegin(), v.lines.cend(), [&](const QString& l) { return l.endsWith(pointer); }), 1) << k;
    }
    // A record's text read back from its continued lines.
    const auto noteText = [&](const QString& ident) {
        const QStringList record = RecordOf(v, QStringLiteral("0 ") + ident + QStringLiteral(" NOTE"));
        QString text = record.value(0).mid(QStringLiteral("0 ").size() + ident.size() + QStringLiteral(" NOTE ").size());
        for (const QString& l : record.mid(1)) {
            if (l.startsWith(QLatin1String("1 CONC ")))
                text += l.mid(7);
            else if (l.startsWith(QLatin1String("1 CONT")))
                text += u'\n' + l.mid(7);
        }
        return text;
    };
    const QStringList leo = RecordOf(v, QStringLiteral("0 @I40@ INDI"));
    const auto leoNote = std::find_if(leo.cbegin(), leo.cend(), [](const QString& l) { return l.startsWith(QLatin1String("1 NOTE @N")); });
    ASSERT_NE(leoNote, leo.cend());
    QString expected = bigMemo;
    expected.replace(QStringLiteral("\n\n"), QStringLiteral("\n     \n"));  // an empty line keeps its place
    EXPECT_EQ(noteText(leoNote->mid(7)), expected);
    // The caption's note, met while the picture's record was written, stands with the others.
    const QStringList picture = RecordOf(v, QStringLiteral("0 @O1@ OBJE"));
    const auto captionNote = std::find_if(picture.cbegin(), picture.cend(), [](const QString& l) { return l.startsWith(QLatin1String("1 NOTE @N")); });
    ASSERT_NE(captionNote, picture.cend()) << picture.join(u'|').toStdString();
    EXPECT_EQ(noteText(captionNote->mid(7)), QStringLiteral("Der Hof/Stall"));
}

// Couples with several unions: one family each. Paul and Rosa have none marked, two of them
// of one year before a later one; Emil and Frieda have an earlier unmarked one and two marked.
class GedcomFamilyChoiceTest : public GedcomExportTest {
protected:
    void extraRows() override {
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(dir, familydb::tables::Ahnen,
                                {testsupport::exportPerson(70, 0, 0, "m", "Lang", "Paul", "1880.01.01"),
                                 testsupport::exportPerson(71, 0, 0, "f", "Kurz", "Rosa", "1882.01.01"),
                                 testsupport::exportPerson(72, 0, 0, "m", "Hahn", "Emil", "1880.01.01"),
                                 testsupport::exportPerson(73, 0, 0, "f", "Huhn", "Frieda", "1882.01.01")});
        const auto numbered = [](int en, QVariantMap row) {
            row.insert(f::EN, en);
            return row;
        };
        testsupport::appendRows(dir, familydb::tables::Ehen,
                                {numbered(901, testsupport::exportUnion(70, 1, 71, 1, "", "  .  .1910")),
                                 numbered(902, testsupport::exportUnion(70, 2, 71, 2, "", "  .  .1905")),
                                 numbered(903, testsupport::exportUnion(70, 3, 71, 3, "", "  .  .1905")),
                                 numbered(904, testsupport::exportUnion(72, 1, 73, 1, "", "  .  .1900")),
                                 numbered(905, testsupport::exportUnion(72, 2, 73, 2, "X", "  .  .1920")),
                                 numbered(906, testsupport::exportUnion(72, 3, 73, 3, "X", "  .  .1910"))});
    }
};

TEST_F(GedcomFamilyChoiceTest, ACoupleKeepsItsMarkedOrElseItsFirstUnion) {
    const GedcomFileView v = exportCircle({}, 70);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    // The first by date, of two of one date the one of the lower number; the first marked.
    EXPECT_EQ(v.persons["@I70@"].fams, QStringList{QStringLiteral("@F902@")});
    EXPECT_EQ(v.persons["@I71@"].fams, QStringList{QStringLiteral("@F902@")});
    EXPECT_EQ(v.persons["@I72@"].fams, QStringList{QStringLiteral("@F905@")});
    for (const int en : {901, 903, 904, 906})
        EXPECT_FALSE(v.families.contains(QStringLiteral("@F%1@").arg(en))) << en;
}

// Links stored in another order than their numbers: a person's connected persons, and a
// family's, come out in the order of the links' numbers.
class GedcomLinkOrderTest : public GedcomExportTest {
protected:
    void extraRows() override {
        QList<QVariantMap> links;
        for (const auto& [vn, pnv] : {std::pair{30, 3}, {10, 1}, {20, 2}})
            links.append({{f::VN, vn}, {f::PN, 17}, {f::PNV, pnv}, {f::EN, 0}, {f::Art, "VOM"}});
        for (const auto& [vn, pnv] : {std::pair{25, 5}, {15, 4}})
            links.append({{f::VN, vn}, {f::PN, 0}, {f::PNV, pnv}, {f::EN, 1}, {f::Art, "TRZ"}});
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund, links);
    }
    // The numbers of the persons the lines beginning with `head` point at, from line `from`
    // until the next record.
    static QList<int> pointers(const GedcomFileView& v, qsizetype from, const QString& head) {
        QList<int> numbers;
        for (qsizetype i = from + 1; i < v.lines.size() && !v.lines.at(i).startsWith(QLatin1String("0 ")); ++i)
            if (v.lines.at(i).startsWith(head))
                numbers << v.lines.at(i).mid(head.size()).chopped(1).toInt();
        return numbers;
    }
};

TEST_F(GedcomLinkOrderTest, LinksFollowTheirNumbers) {
    const GedcomFileView v = exportCircle({}, 1);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    const qsizetype kurt = v.lines.indexOf(QStringLiteral("0 @I17@ INDI"));
    ASSERT_GE(kurt, 0);
    EXPECT_EQ(pointers(v, kurt, QStringLiteral("1 ASSO @I")), (QList<int>{1, 2, 3})) << v.lines.join('\n').toStdString();
    const qsizetype family = v.lines.indexOf(QStringLiteral("0 @F1@ FAM"));
    ASSERT_GE(family, 0) << v.lines.join('\n').toStdString();
    EXPECT_EQ(pointers(v, family, QStringLiteral("1 _ASSO @I")), (QList<int>{4, 5})) << v.lines.join('\n').toStdString();
}

TEST_F(GedcomStoredOrderTest, PersonsInNumberOrderAndGodparentsByTheirSex) {
    const GedcomFileView v = exportCircle({}, 1);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    QList<int> numbers;
    for (const QString& line : v.lines)
        if (line.startsWith(QLatin1String("0 @I")) && line.endsWith(QLatin1String("@ INDI")))
            numbers << line.mid(4, line.size() - 10).toInt();
    ASSERT_TRUE(numbers.contains(48) && numbers.contains(49) && numbers.contains(50)) << v.lines.join('\n').toStdString();
    EXPECT_TRUE(std::is_sorted(numbers.cbegin(), numbers.cend())) << v.lines.join('\n').toStdString();
    const qsizetype berta = v.lines.indexOf(QStringLiteral("0 @I48@ INDI"));
    EXPECT_EQ(v.lines.value(berta + 1), QStringLiteral("1 NAME Berta /Achtundvierzig/"));
    const qsizetype kurt = v.lines.indexOf(QStringLiteral("0 @I17@ INDI"));
    ASSERT_GE(kurt, 0);
    const std::pair<int, const char*> expected[] = {{1, "godfather"}, {2, "godmother"}, {3, "godfather"},
                                                    {4, "godmother"}, {5, "godmother"}, {49, "godfather"}};
    for (const auto& [pn, kind] : expected) {
        const qsizetype asso = v.lines.indexOf(QStringLiteral("1 ASSO @I%1@").arg(pn), kurt);
        ASSERT_GT(asso, kurt) << pn;
        EXPECT_TRUE(v.lines.value(asso + 1).endsWith(QLatin1String(kind))) << pn << " " << v.lines.value(asso + 1).toStdString();
    }
}

}  // namespace
