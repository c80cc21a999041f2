// A file of another program with what such files bring (tests/data/gedcom/faults.ged): a
// marriage whose kind is free text, a nickname between given names, a one-letter surname,
// names and places longer than their fields, UTF-8 letters under an ANSEL header and TAB
// characters. Imported, exported without any window and imported again: every marriage
// stays a marriage with its date and place, every given name and surname letter stays, and
// nothing is cut or re-read without a line in the log. Beside it the header's MACINTOSH
// character set, the level jump said once, control characters in the data, the work tables
// of a killed import, and the log written in pieces.

#include "importfixture.h"

#include "common/dates.h"
#include "exchange/gedcom/gedcomwriter.h"
#include "exchange/gedcom/linesource.h"
#include "exchange/gedcom/worktables.h"
#include "familydb/programcontext.h"
#include "familydb/personcircle.h"
#include "familydb/runtables.h"
#include "gedcomcheck.h"
#include "gedcomsummary.h"
#include "support/qtprinters.h"
#include "support/testpaths.h"

#include <QDir>
#include <QScopeGuard>

#include <sys/stat.h>

#include <stdexcept>

namespace exchangetest {
namespace {

using namespace exchange::gedcom;
namespace f = familydb::fields;

QString fixturePath() { return testsupport::testDataDir() + QStringLiteral("/gedcom/faults.ged"); }

QByteArray ged2(const char* body) { return QByteArray("0 HEAD\n1 CHAR UTF-8\n") + body + "0 TRLR\n"; }

// The entries of a log text: each begins with the line it is about.
int entries(const QString& log) {
    int n = 0;
    for (const QString& line : log.split(u'\n'))
        if (line.startsWith(QLatin1String("Zeile "))) ++n;
    return n;
}

QByteArray fixtureBytes() {
    QFile in(fixturePath());
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class GedcomFaultsTest : public ImportTest {
protected:
    // Every person of the open database written as "alle Personen" into `path`.
    GedcomExportResult exportAll(const QString& path) {
        database->ATab->cancelRange();
        database->ATab->first();
        familydb::PersonCircle circle(*database);
        EXPECT_TRUE(circle.BuildPersonCircle(database->ATab->value(f::PN).toInt(), {}));
        return WriteGedcomFile(*database, options, circle, path, GedcomExportOptions{});
    }
    // Closes the database and opens an empty one in a folder of its own.
    void freshDatabase(const QString& name) {
        database->CloseDBank();
        state().DatabaseDir = files_.path() + u'/' + name + u'/';
        QDir().mkpath(state().DatabaseDir);
        createDatabase();
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
    }
    // The union rows, as "kind|date|place|text" in row order.
    QStringList unions() {
        QStringList out;
        db::Table* e = database->ETab;
        e->cancelRange();
        e->setIndexName(QString());
        for (e->first(); !e->eof(); e->next())
            out << e->value(f::MarriageKind).toString() + u'|' + e->value(f::Datum).toString() + u'|' +
                       e->value(f::Ort).toString() + u'|' + e->value(f::Text).toString();
        return out;
    }
};

TEST_F(GedcomFaultsTest, ImportKeepsMarriagesNamesAndSaysWhatItCutOrReadAnew) {
    ASSERT_FALSE(fixtureBytes().isEmpty()) << fixturePath().toStdString();
    for (FamilyMode mode : {FamilyMode::OwnUnionRows, FamilyMode::FamsChil, FamilyMode::HusbWifeChil}) {
        SCOPED_TRACE(int(mode));
        freshDatabase(QStringLiteral("modus%1").arg(int(mode)));
        importOptions.FamGrp = mode;
        ASSERT_TRUE(importBytes(fixtureBytes(), QStringLiteral("Fremd.ged"))) << logText().toStdString();
        // Both marriages are marriages (blank kind), with date and place; the words of
        // their kind stay in the union's text.
        QStringList u = unions();
        ASSERT_EQ(u.size(), 2) << u.join('\n').toStdString();
        for (QString& row : u) row.replace(QStringLiteral("12.05.1900"), QStringLiteral("DATUM")).replace(QStringLiteral("01.06.1920"), QStringLiteral("DATUM"));
        EXPECT_TRUE(u.contains(QStringLiteral(" |DATUM|Köln|Religious marriage"))) << u.join('\n').toStdString();
        EXPECT_TRUE(u.contains(QStringLiteral(" |DATUM|Bonn|Standesamt"))) << u.join('\n').toStdString();
        // The UTF-8 letters of a file that says ANSEL read as letters, and the log says why.
        ASSERT_TRUE(person(QStringLiteral("Ruth")));
        EXPECT_EQ(field(f::FName), QStringLiteral("Åström"));
        ASSERT_TRUE(person(QStringLiteral("Alecia \"Allie\" Clare")));
        EXPECT_EQ(field(f::FName), QStringLiteral("Wöhler"));
        const QString log = logText();
        EXPECT_EQ(log.count(QStringLiteral("als UTF-8 gelesen")), 1) << log.toStdString();
        // One letter is a surname.
        ASSERT_TRUE(person(QStringLiteral("Wei")));
        EXPECT_EQ(field(f::FName), QStringLiteral("L"));
        // The 300-character given name and birth place are cut to their fields, each with a
        // line in the log that keeps the whole text.
        database->ATab->cancelRange();
        ASSERT_TRUE(database->ATab->locate(f::FName, {QStringLiteral("Langenfeld")}));
        const int vnameSize = database->ATab->fieldByName(f::VName).size();
        EXPECT_EQ(field(f::VName).size(), vnameSize);
        EXPECT_TRUE(field(f::VName).startsWith(QStringLiteral("Maximilian Maximilian")));
        EXPECT_FALSE(field(f::GebOrt).isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Feld zu lang, auf %1 Zeichen gekürzt: VName = Maximilian").arg(vnameSize)))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("gekürzt: GebOrt = Sankt Georgen im Schwarzwald"))) << log.toStdString();
    }
}

TEST_F(GedcomFaultsTest, HeadlessExportAndReimportKeepMarriagesAndNames) {
    ASSERT_TRUE(importBytes(fixtureBytes(), QStringLiteral("Fremd.ged"))) << logText().toStdString();
    const QStringList imported = unions();
    const QString first = files_.path() + QStringLiteral("/erster.ged");
    const GedcomExportResult written = exportAll(first);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    const testsupport::GedcomFileView v = testsupport::ReadGedcomFile(first);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    // Marriages leave as MARR with their dates and places, never as a generic event.
    EXPECT_EQ(v.count(QStringLiteral("1 MARR")), 2);
    EXPECT_EQ(v.count(QStringLiteral("1 EVEN")), 0);
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 DATE 12 MAY 1900")));
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 PLAC Köln")));
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 DATE 1 JUN 1920")) || v.hasLine(QStringLiteral("2 DATE 01 JUN 1920")));
    // Every given name stays; the nickname goes to NICK; one letter is a surname.
    EXPECT_TRUE(v.hasLine(QStringLiteral("1 NAME Alecia Clare /Wöhler/"))) << v.lines.join('\n').toStdString();
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 NICK Allie")));
    EXPECT_TRUE(v.hasLine(QStringLiteral("1 NAME Wei /L/")));
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 SURN L")));
    // The TABs of the note are blanks in the file.
    EXPECT_FALSE(v.bytes.contains('\t'));
    EXPECT_TRUE(v.bytes.contains("Spalte eins und zwei"));

    // Read back into an empty database: the same unions, the same names.
    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(first)) << logText().toStdString();
    const QStringList again = unions();
    ASSERT_EQ(again.size(), imported.size());
    for (const QString& row : again) EXPECT_TRUE(row.startsWith(QStringLiteral(" |"))) << row.toStdString();
    QStringList datesAndPlaces, before;
    for (const QString& row : again) datesAndPlaces << row.section(u'|', 0, 2);
    for (const QString& row : imported) before << row.section(u'|', 0, 2);
    datesAndPlaces.sort();
    before.sort();
    EXPECT_EQ(datesAndPlaces, before);
    database->ATab->cancelRange();
    ASSERT_TRUE(database->ATab->locate(f::FName, {QStringLiteral("Wöhler")}));
    EXPECT_TRUE(field(f::VName).startsWith(QStringLiteral("Alecia Clare"))) << field(f::VName).toStdString();
    ASSERT_TRUE(person(QStringLiteral("Wei")));
    EXPECT_EQ(field(f::FName), QStringLiteral("L"));
}

// The kinds of union come with the database layer: an export run without any window writes
// the TYPE line of a kind that GEDCOM has no event for.
TEST_F(GedcomFaultsTest, HeadlessExportNamesTheUnionKind) {
    ASSERT_TRUE(importBytes(fixtureBytes(), QStringLiteral("Fremd.ged")));
    // No main window has filled the lists of union kinds in this process.
    const QStringList kinds = Program().UnionKinds, names = Program().UnionKindNames;
    Program().UnionKinds.clear();
    Program().UnionKindNames.clear();
    const auto restore = qScopeGuard([&] {
        Program().UnionKinds = kinds;
        Program().UnionKindNames = names;
    });
    struct Case {
        const char* kind;
        const char* event;
        const char* type;
    } cases[] = {{"U", "1 EVEN", "2 TYPE Uneheliche Verbindung"},
                 {"G", "1 EVEN", "2 TYPE Gemeinschaft"},
                 {"K", "1 MARR", "2 TYPE RELI"},
                 {"Z", "1 MARR", "2 TYPE CIVIL"},
                 {"S", "1 DIV", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        db::Table* e = database->ETab;
        e->cancelRange();
        e->first();
        e->edit();
        e->setValue(f::MarriageKind, QString::fromLatin1(c.kind));
        e->post();
        const QString path = files_.path() + QStringLiteral("/art-%1.ged").arg(QString::fromLatin1(c.kind));
        ASSERT_TRUE(exportAll(path).ok);
        const testsupport::GedcomFileView v = testsupport::ReadGedcomFile(path);
        const qsizetype at = v.lines.indexOf(QString::fromLatin1(c.event));
        ASSERT_GE(at, 0);
        if (c.type) {
            EXPECT_EQ(v.lines.value(at + 1), QString::fromLatin1(c.type));
        }
    }
}

// A source that is no plain file is refused before it is opened: a FIFO would wait for a
// writer and a device never ends, so the run would hang (the test then times out).
TEST_F(GedcomFaultsTest, SourcesThatAreNoPlainFilesAreRefused) {
    const QString fifo = files_.path() + QStringLiteral("/Warteschlange.ged");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = files_.path() + QStringLiteral("/Null.ged");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), link}) {
        SCOPED_TRACE(path.toStdString());
        user.clearCalls();
        EXPECT_FALSE(importFile(path));
        EXPECT_FALSE(run->started());
        ASSERT_FALSE(user.messages().isEmpty());
        EXPECT_EQ(user.messages().last(), QStringLiteral("Import nicht möglich:\r\n") + path +
                                              QStringLiteral("\r\nist keine gewöhnliche Datei"));
        EXPECT_EQ(rows(database->ATab), 0);
    }
    // A continuation file is read the same way.
    LineSource source;
    EXPECT_FALSE(source.open(fifo));
    EXPECT_FALSE(source.errorString().isEmpty());
}

// Dates the file leaves empty are stored as every post of the program writes them (the
// padded forms), so that the first plausibility check has nothing to pad: persons without
// any event, an event without a date or with an empty one, a union and life phases alike.
TEST_F(GedcomFaultsTest, EmptyDatesAreStoredInThePaddedForm) {
    ASSERT_TRUE(importBytes(ged2("0 @I1@ INDI\n1 NAME Hans /Kühn/\n1 SEX M\n1 BIRT\n2 PLAC Köln\n1 DEAT\n2 DATE\n"
                                 "1 OCCU Bäcker\n1 RESI\n2 PLAC Bonn\n1 FAMS @F1@\n"
                                 "0 @I2@ INDI\n1 NAME Grete /Öhler/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1850\n1 FAMS @F1@\n"
                                 "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 PLAC Köln\n")))
        << logText().toStdString();
    QStringList personDates{f::GebDat, f::TaufDat, f::SterDat, f::BestDat};
    if (database->HasSecondDates()) personDates << f::GebDat2 << f::SterDat2;
    db::Table* a = database->ATab;
    ASSERT_EQ(rows(a), 2);
    for (a->first(); !a->eof(); a->next())
        for (const QString& name : personDates) {
            const QString v = a->value(name).toString();
            EXPECT_TRUE(!v.isEmpty() && v == PadMissingYear(v)) << name.toStdString() << " '" << v.toStdString() << "'";
        }
    ASSERT_TRUE(person(QStringLiteral("Grete")));
    EXPECT_TRUE(field(f::GebDat).startsWith(QStringLiteral("1850"))) << field(f::GebDat).toStdString();
    db::Table* e = database->ETab;
    ASSERT_EQ(rows(e), 1);
    e->first();
    EXPECT_EQ(e->value(f::Datum).toString(), PadMissingDay(QString()));
    db::Table* l = database->LTab;
    ASSERT_EQ(rows(l), 2);
    for (l->first(); !l->eof(); l->next())
        for (const QString& name : {f::VonDatum, f::BisDatum})
            EXPECT_EQ(l->value(name).toString(), PadMissingDay(QString())) << name.toStdString();
}

TEST_F(GedcomFaultsTest, MacintoshCharacterSetWarnsAndStops) {
    QByteArray bytes = fixtureBytes();
    bytes.replace("1 CHAR ANSEL", "1 CHAR MACINTOSH");
    EXPECT_FALSE(importBytes(bytes, QStringLiteral("Mac.ged")));
    EXPECT_TRUE(run->aborted());
    EXPECT_EQ(rows(database->ATab), 0);
    EXPECT_EQ(rows(database->ETab), 0);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("MACINTOSH")));
    EXPECT_TRUE(logText().contains(QStringLiteral("MACINTOSH nicht unterstützt"))) << logText().toStdString();
}

TEST_F(GedcomFaultsTest, LevelJumpIsLoggedOnceForBothPasses) {
    QByteArray bytes = fixtureBytes();
    bytes.replace("1 SEX M\r\n1 FAMS @F1@", "1 SEX M\r\n3 NOTE verirrt\r\n1 FAMS @F1@");
    ASSERT_TRUE(importBytes(bytes, QStringLiteral("Sprung.ged")));
    EXPECT_EQ(logText().count(QStringLiteral("Stufensprung von 1 auf 3")), 1) << logText().toStdString();
}

// NUL, TAB and line breaks in the data never reach the file raw: a NUL would end the line
// for many readers, a line break would start a GEDCOM line of its own.
TEST_F(GedcomFaultsTest, ControlCharactersInTheDataAreNotWrittenRaw) {
    ASSERT_TRUE(importBytes(fixtureBytes(), QStringLiteral("Fremd.ged")));
    ASSERT_TRUE(person(QStringLiteral("Wei")));
    database->ATab->edit();
    database->ATab->setValue(f::VName, QStringLiteral("Wei\tMing"));
    database->ATab->setValue(f::GebOrt, QString::fromUtf8("Pe\0king", 7));
    database->ATab->setValue(f::SterOrt, QStringLiteral("Köln\r0 @X9@ INDI"));
    database->ATab->post();
    for (ExportCharset charset : {ExportCharset::Utf8, ExportCharset::Ansi, ExportCharset::Ascii}) {
        SCOPED_TRACE(int(charset));
        const QString path = files_.path() + QStringLiteral("/kontrolle.ged");
        database->ATab->first();
        familydb::PersonCircle circle(*database);
        ASSERT_TRUE(circle.BuildPersonCircle(database->ATab->value(f::PN).toInt(), {}));
        GedcomExportOptions eo;
        eo.charset = charset;
        ASSERT_TRUE(WriteGedcomFile(*database, options, circle, path, eo).ok);
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        for (char c = 0; c < 0x20; ++c)
            if (c != '\r' && c != '\n') {
                EXPECT_FALSE(bytes.contains(c)) << "control character " << int(c);
            }
        EXPECT_FALSE(bytes.contains("\r0 @X9@")) << "a line break in a value started a record";
        const testsupport::GedcomFileView v = testsupport::ReadGedcomFile(path, charset == ExportCharset::Utf8);
        EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
        EXPECT_TRUE(v.hasLine(QStringLiteral("1 NAME Wei Ming /L/")));
    }
}

// An import killed in its middle leaves its work tables and their journal files; the next
// opening of the database removes them, and a finished run leaves no journal behind.
TEST_F(GedcomFaultsTest, WorkTablesOfAKilledImportGoAtTheNextOpening) {
    const QString dir = state().DatabaseDir;
    const QStringList names{worktables::Notes, worktables::Sources, worktables::PlaceTableName(QStringLiteral("Stamm.ged")),
                            worktables::ImportFamilies};
    // What the run does before it writes: the journal, then the tables; the kill leaves
    // them with a SQLite journal beside one of them.
    ASSERT_TRUE(familydb::BeginRunTables(dir, names));
    {
        auto notes = CreateNotesWorkTable(*database);
        auto sources = CreateSourcesWorkTable(*database);
        auto places = CreatePlaceWorkTable(*database, QStringLiteral("Stamm.ged"));
        auto families = CreateImportFamilyTable(*database);
    }
    QFile stray(dir + worktables::Notes + QStringLiteral("-journal"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("x");
    stray.close();
    // A table of the user's that happens to lie there, and a name in the journal that
    // leads out of the folder, are left alone.
    QFile own(dir + QStringLiteral("Eigene.txt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    QFile journal(dir + familydb::kRunTablesJournal);
    ASSERT_TRUE(journal.open(QIODevice::Append));
    journal.write("../Ahnen.db\n/etc/passwd\n");
    journal.close();
    for (const QString& n : names) ASSERT_TRUE(QFileInfo::exists(dir + n)) << n.toStdString();

    database->CloseDBank();
    ASSERT_TRUE(openDatabase()) << failures.toStdString();
    for (const QString& n : names) EXPECT_FALSE(QFileInfo::exists(dir + n)) << n.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir + worktables::Notes + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(dir + familydb::kRunTablesJournal));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("Eigene.txt")));
    EXPECT_TRUE(QFileInfo::exists(dir + familydb::tables::Ahnen));

    // A whole run, and a run that ends in an error, leave no journal and no work table.
    ASSERT_TRUE(importBytes(fixtureBytes(), QStringLiteral("Stamm.ged")));
    EXPECT_FALSE(QFileInfo::exists(dir + familydb::kRunTablesJournal));
    for (const QString& n : {worktables::Notes, worktables::Sources, worktables::ImportFamilies}) {
        EXPECT_FALSE(QFileInfo::exists(dir + n)) << n.toStdString();
    }
    importPath = files_.path() + QStringLiteral("/Fehler.ged");
    QFile file(importPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fixtureBytes());
    file.close();
    run = std::make_unique<GedcomImport>(*database, importOptions);
    run->setSourceStem(QStringLiteral("Q"));
    GedcomImport* r = run.get();
    r->setAbortPoll([r]() -> bool {
        if (!r->context().firstPass) throw std::runtime_error("Datenträger voll");
        return false;
    }, 1);
    EXPECT_THROW(r->GedComImp(importPath), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(dir + familydb::kRunTablesJournal));
}

// The log gathers its messages and writes them in pieces; after a run that ends in an
// exception every message is in the file all the same.
TEST_F(GedcomFaultsTest, ImportLogIsWrittenInPiecesAndCompleteAfterAnError) {
    QByteArray body;
    const int persons = 3000;
    for (int i = 1; i <= persons; ++i)
        body += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Anna /Muster/\n1 XYZQ unbekannt\n";
    const QByteArray bytes = "0 HEAD\n1 CHAR UTF-8\n" + body + "0 TRLR\n";
    ASSERT_TRUE(importBytes(bytes, QStringLiteral("Viele.ged")));
    const int messages = run->log().count();
    ASSERT_GE(messages, persons);
    EXPECT_LE(run->log().fileWrites(), messages / 100) << "one write per message";
    EXPECT_EQ(entries(logText()), messages);

    // The same file, and an error in the middle of the second pass.
    importPath = files_.path() + QStringLiteral("/Abbruch.ged");
    QFile file(importPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    run = std::make_unique<GedcomImport>(*database, importOptions);
    run->setSourceStem(QStringLiteral("Q"));
    GedcomImport* r = run.get();
    int polls = 0;
    r->setAbortPoll([r, &polls]() -> bool {
        if (!r->context().firstPass && ++polls == 20) throw std::runtime_error("Datenträger voll");
        return false;
    }, 10);
    EXPECT_THROW(r->GedComImp(importPath), std::runtime_error);
    // The run object still lives: what it logged is in the file.
    const int logged = r->log().count();
    ASSERT_GT(logged, 0);
    EXPECT_EQ(entries(logText()), logged);
}

// Two cross-references that agree in their last ten characters are two persons.
TEST_F(GedcomFaultsTest, LongCrossReferencesThatDifferInFrontAreTwoPersons) {
    ASSERT_TRUE(importBytes(ged2("0 @A123456789@ INDI\n1 NAME Anton /Erst/\n1 FAMS @F1@\n"
                                 "0 @C123456789@ INDI\n1 NAME Clara /Zweit/\n1 FAMS @F1@\n"
                                 "0 @B123456789@ INDI\n1 NAME Bruno /Erst/\n1 FAMC @F1@\n"
                                 "0 @F1@ FAM\n1 HUSB @A123456789@\n1 WIFE @C123456789@\n1 CHIL @B123456789@\n"),
                            QStringLiteral("Lang.ged")));
    EXPECT_EQ(rows(database->ATab), 3);
    ASSERT_TRUE(person(QStringLiteral("Anton")));
    const int anton = number(f::PN);
    ASSERT_TRUE(person(QStringLiteral("Clara")));
    const int clara = number(f::PN);
    EXPECT_NE(anton, clara);
    ASSERT_TRUE(person(QStringLiteral("Bruno")));
    EXPECT_EQ(number(f::Vater), anton);
    EXPECT_EQ(number(f::Mutter), clara);
}

}  // namespace
}  // namespace exchangetest
