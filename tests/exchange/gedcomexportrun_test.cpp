// The options of the GEDCOM export page and the export run: the five presets of "Zu
// exportierender Datenumfang" with the rules that tie the boxes together (a table of
// cases), and the run from the start button to the summary over the small family: the
// counts against the records in the file, the place-coordinate question, and the ways a run
// ends without writing (privacy question, researcher's name, cancelled or unwritable file).

#include "exchange/exportoptions.h"
#include "exchange/transfer/gedcomexportrun.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/table.h"
#include "gedcomcheck.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

using exchange::ExportBox;
using exchange::GedcomExportSettings;
namespace f = familydb::fields;
namespace opt = familydb::options;

// ---------------------------------------------------------------- presets and rules

struct Expect {
    ExportBox box;
    bool checked;
    bool enabled;
};

struct PresetCase {
    const char* name;
    std::function<void(GedcomExportSettings&)> before;  // the state before the click
    int scope;                                           // -1: no item chosen
    std::vector<Expect> expect;
    int charset = -1;  // -1: not checked
};

std::vector<PresetCase> presetCases() {
    using B = ExportBox;
    auto allOn = [](GedcomExportSettings& s) {
        for (const auto& d : exchange::ExportBoxDefs()) s.setChecked(d.box, true);
    };
    return {
        {"Grunddaten clears BDOC and every other box", allOn, 0,
         {{B::BDOC, false, true}, {B::AssoBox, false, true}, {B::MemTxt, false, true}, {B::SOURBox, false, true},
          {B::MemTxtOrte, false, false}, {B::MTextsecret, true, false}, {B::mMemoOBJE, false, false},
          {B::VollSour, false, false}, {B::NoteQs, false, false}, {B::SinText, false, false},
          {B::alsALIA, false, false}, {B::mSFld, false, true}, {B::exSPFD, false, true},
          // The VSig pair keeps exactly one box ticked; both are off while "Feld VSig" is.
          {B::FeldVSig, false, true}, {B::VSigNote, true, false}, {B::VSigREFN, false, false}}},
        {"Notizen und Quellenhinweise", allOn, 1,
         {{B::MemTxt, true, true}, {B::SOURBox, true, true}, {B::MemTxtOrte, false, true}, {B::MTextsecret, true, true},
          {B::VollSour, false, true}, {B::NoteQs, false, true}, {B::BDOC, false, true}, {B::AssoBox, false, true}},
         2},
        {"QuellenTexte und OrtsDaten", {}, 2,
         {{B::VollSour, true, true}, {B::mOrtsErg, true, true}, {B::mOrtsDS, false, true}, {B::MemTxt, true, true}},
         2},
        {"Umfassend switches OrtsErgaenzungen off", {}, 3,
         {{B::mOrtsErg, false, true}, {B::mOrtsDS, true, true}, {B::AliaBox, true, true}, {B::alsALIA, false, true},
          {B::AssoBox, true, true}, {B::mGODP, true, true}, {B::NoteQs, true, true}, {B::SinText, true, true},
          {B::MemTxtOrte, true, true}, {B::mSFld, true, true}, {B::VollSour, true, true}, {B::OBJEbox, false, true}},
         2},
        {"Umfassend und Medien keeps OrtsErgaenzungen off", {}, 4,
         {{B::mOrtsErg, false, true}, {B::OBJEbox, true, true}, {B::mMemoOBJE, true, true}, {B::mSFld, true, true}}, 2},
        {"Umfassend for the own program leaves SinText off", [](GedcomExportSettings& s) { s.setTarget(0); }, 3,
         {{B::NoteQs, true, true}, {B::SinText, false, false}, {B::SUBMbox, false, true}}},
        {"no item chosen runs the source rule only",
         [](GedcomExportSettings& s) {
             s.setChecked(ExportBox::BDOC, true);
             s.setChecked(ExportBox::NoteQs, true);
         },
         -1, {{B::BDOC, true, true}, {B::SinText, true, true}, {B::SUBMbox, false, false}}},
        {"special fields switch _HERK off and disable it",
         [](GedcomExportSettings& s) {
             s.setChecked(ExportBox::mSFld, true);
             s.setChecked(ExportBox::exSPFD, true);
         },
         -1, {{B::mSFld, false, false}, {B::exSPFD, true, true}}},
    };
}

TEST(GedcomExportOptions, PresetsAndRules) {
    for (const PresetCase& c : presetCases()) {
        SCOPED_TRACE(c.name);
        GedcomExportSettings s;
        if (c.before) c.before(s);
        s.applyScope(c.scope);
        for (const Expect& e : c.expect) {
            SCOPED_TRACE(exchange::ExportBoxDefOf(e.box).name);
            EXPECT_EQ(s.checked(e.box), e.checked);
            EXPECT_EQ(s.enabled(e.box), e.enabled);
        }
        if (c.charset >= 0) {
            EXPECT_EQ(s.charset(), c.charset);
        }
        // The invariants every state keeps.
        EXPECT_NE(s.checked(ExportBox::VSigNote), s.checked(ExportBox::VSigREFN));
        if (!s.enabled(ExportBox::SinText)) {
            EXPECT_FALSE(s.checked(ExportBox::SinText));
        }
    }
}

TEST(GedcomExportOptions, TargetProgramAndSourceBoxRules) {
    GedcomExportSettings s;
    EXPECT_FALSE(s.enabled(ExportBox::SUBMbox));  // "anderes Programm" is the default
    EXPECT_FALSE(s.checked(ExportBox::SUBMbox));
    s.setChecked(ExportBox::NoteQs, true);
    EXPECT_TRUE(s.checked(ExportBox::SinText));
    EXPECT_TRUE(s.enabled(ExportBox::SinText));
    // Switching to the own program clears and disables SinText and enables SUBM.
    s.setTarget(0);
    EXPECT_FALSE(s.checked(ExportBox::SinText));
    EXPECT_FALSE(s.enabled(ExportBox::SinText));
    EXPECT_TRUE(s.enabled(ExportBox::SUBMbox));
    s.setChecked(ExportBox::SUBMbox, true);
    s.setTarget(0);
    EXPECT_TRUE(s.checked(ExportBox::SUBMbox));  // kept for the own target
    // Citations off take their dependants with them.
    s.setTarget(1);
    s.setChecked(ExportBox::VollSour, true);
    s.setChecked(ExportBox::SOURBox, false);
    for (ExportBox b : {ExportBox::VollSour, ExportBox::NoteQs, ExportBox::SinText}) {
        EXPECT_FALSE(s.checked(b));
        EXPECT_FALSE(s.enabled(b));
    }
    // The VSig pair: clicking one sets the other to its opposite.
    s.setChecked(ExportBox::FeldVSig, true);
    EXPECT_TRUE(s.enabled(ExportBox::VSigREFN));
    s.setChecked(ExportBox::VSigREFN, true);
    EXPECT_FALSE(s.checked(ExportBox::VSigNote));
    s.setChecked(ExportBox::VSigNote, true);
    EXPECT_FALSE(s.checked(ExportBox::VSigREFN));
    // Texts: the memo options follow "Memo-Texte", "als ALIA" follows the further names.
    s.setChecked(ExportBox::MemTxt, false);
    EXPECT_FALSE(s.enabled(ExportBox::MemTxtOrte));
    EXPECT_FALSE(s.enabled(ExportBox::mMemoOBJE));
    s.setChecked(ExportBox::AliaBox, false);
    EXPECT_FALSE(s.enabled(ExportBox::alsALIA));
}

TEST(GedcomExportOptions, StoredValuesAreReadWithTheirRules) {
    familydb::OptionValues o;
    // A settings file with contradictions: both VSig boxes and SinText without citations.
    for (const char* n : {"FeldVSig", "VSigNote", "VSigREFN", "SinText", "MemTxt", "AliaBox", "alsALIA"})
        o.set(QStringLiteral("TFDExch.") + QLatin1String(n), true);
    o.set(exchange::kChrSetOption, 2);
    o.set(exchange::kZielGrpOption, 1);
    GedcomExportSettings s;
    s.readFrom(o);
    EXPECT_NE(s.checked(ExportBox::VSigNote), s.checked(ExportBox::VSigREFN));
    EXPECT_FALSE(s.checked(ExportBox::SinText));
    EXPECT_EQ(s.charset(), 2);
    const auto w = s.writerOptions(o);
    EXPECT_EQ(w.charset, exchange::gedcom::ExportCharset::Utf8);
    EXPECT_TRUE(w.furtherNamesAsAlia);
    EXPECT_FALSE(w.sourceCitations);
    EXPECT_TRUE(w.identifier);
}

TEST(GedcomExportOptions, PlaceAndSpecialFieldChoicesReachTheWriter) {
    familydb::OptionValues o;
    GedcomExportSettings s;
    EXPECT_FALSE(s.writerOptions(o).placeRecords);
    for (ExportBox b : {ExportBox::mOrtsDS, ExportBox::mOrtsErg, ExportBox::MemTxt, ExportBox::MemTxtOrte, ExportBox::exSPFD})
        s.setChecked(b, true);
    s.specialFieldTag = QStringLiteral("EIGN");
    s.personSpecialFields = {QString(), QStringLiteral("Memo")};
    const auto w = s.writerOptions(o);
    EXPECT_TRUE(w.placeRecords);
    EXPECT_TRUE(w.placeDetails);
    EXPECT_EQ(w.placeMemoTexts, s.checked(ExportBox::MemTxtOrte));
    EXPECT_TRUE(w.specialFields);
    EXPECT_EQ(w.specialFieldTag, QStringLiteral("EIGN"));
    EXPECT_EQ(w.personSpecialFields.value(1), QStringLiteral("Memo"));
}

// ---------------------------------------------------------------- the run

class GedcomExportRunTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        testsupport::createExportFamily(state().DatabaseDir);
        options.set(opt::oLeb, true);
        options.set(opt::mPunt, true);
        options.set(opt::Edit1, QStringLiteral("1950"));
        options.set(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Forscher"));
        options.set(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Jörg"));
        database->setOptions(&options);
        ASSERT_TRUE(openDatabase());
        state().CurrentPN = 8;
        database->GoToPN(8);
        out = state().DatabaseDir + QStringLiteral("export/Familie.ged");
        QDir().mkpath(state().DatabaseDir + QStringLiteral("export"));
    }
    exchange::GedcomExportRunResult run(familydb::CircleOptions co = {}) {
        return exchange::RunGedcomExport(*database, options, settings, co, last);
    }
    // The work tables a run might leave in the database folder.
    QStringList workTables() const {
        return QDir(state().DatabaseDir).entryList({QStringLiteral("_*.db")}, QDir::Files);
    }
    GedcomExportSettings settings;
    QString out, last;
};

TEST_F(GedcomExportRunTest, SummaryCountsMatchTheRecordsWritten) {
    settings.applyScope(4);
    for (int base : {0, 1, 5}) {
        SCOPED_TRACE(base);
        user.clearCalls();
        user.answerYes().answerFile(out).answerYes();  // privacy, file, places without coordinates
        familydb::CircleOptions co;
        co.base = familydb::CircleBase(base);
        co.spouses = true;
        const auto r = run(co);
        ASSERT_EQ(r.status, exchange::GedcomExportRunResult::Written) << r.error.toStdString();
        const testsupport::GedcomFileView v = testsupport::ReadGedcomFile(out, true);
        EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
        auto records = [&v](const QString& tag) {
            int n = 0;
            for (const QString& l : v.lines)
                if (l.startsWith(QLatin1String("0 @")) && l.endsWith(u' ' + tag)) ++n;
            return n;
        };
        EXPECT_EQ(r.counts.persons, records(QStringLiteral("INDI")));
        EXPECT_EQ(r.counts.families, records(QStringLiteral("FAM")));
        EXPECT_EQ(r.counts.sources, records(QStringLiteral("SOUR")));
        EXPECT_EQ(r.counts.media, records(QStringLiteral("OBJE")));
        int notes = 0;
        for (const QString& l : v.lines)
            if (l.startsWith(QLatin1String("0 @N"))) ++notes;
        EXPECT_EQ(r.counts.notes, notes);
        // The widest preset writes the memo texts, but not their confidential passages.
        if (base != 5) {
            EXPECT_TRUE(v.bytes.contains("Bauer in K"));
        }
        EXPECT_FALSE(v.bytes.contains("Schulden"));
        // The hidden person is dropped and not counted.
        EXPECT_FALSE(v.persons.contains(QStringLiteral("@I12@")));
        EXPECT_GT(r.counts.persons, 0);
        ASSERT_EQ(user.messages(1).size(), 1);
        EXPECT_EQ(user.messages(1).first(), exchange::GedcomExportSummary(r.counts, out));
        EXPECT_TRUE(user.messages(1).first().startsWith(QString::number(r.counts.persons) +
                                                          QStringLiteral(" Personendatensätze\r\n\r\n")));
        EXPECT_TRUE(workTables().isEmpty()) << workTables().join(' ').toStdString();
    }
}

TEST_F(GedcomExportRunTest, DecliningTheCoordinateQuestionDeletesTheFileAndTheWorkTables) {
    settings.applyScope(2);  // with place supplements; the fixture's places have no coordinates
    ASSERT_FALSE(exchange::PlacesTableHasCoordinates(*database));
    user.answerYes().answerFile(out).answerNo();
    const auto r = run();
    EXPECT_EQ(r.status, exchange::GedcomExportRunResult::Stopped);
    ASSERT_EQ(user.questions().size(), 2);
    EXPECT_TRUE(user.questions().last().startsWith(QStringLiteral("Die Ausgabe mit Ortskoordinaten")));
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(workTables().isEmpty()) << workTables().join(' ').toStdString();
    EXPECT_TRUE(user.messages(1).isEmpty());
    EXPECT_FALSE(database->isBusy());
    // Yes writes the file.
    user.clearCalls();
    user.answerYes().answerFile(out).answerYes();
    EXPECT_EQ(run().status, exchange::GedcomExportRunResult::Written);
    EXPECT_TRUE(QFileInfo(out).size() > 0);
    // A places table with coordinates: no question.
    db::Table orte;
    orte.setDatabaseName(state().LookupDir);
    orte.setTableName(familydb::tables::Orte);
    orte.setDefinitionForCreate(familydb::orteDef());
    orte.createTable();
    orte.close();
    ASSERT_TRUE(exchange::PlacesTableHasCoordinates(*database));
    user.clearCalls();
    user.answerYes().answerFile(out);
    EXPECT_EQ(run().status, exchange::GedcomExportRunResult::Written);
    EXPECT_EQ(user.questions().size(), 1);  // the privacy question only
}

TEST_F(GedcomExportRunTest, DecliningKeepsAFileThatWasThereBefore) {
    settings.applyScope(3);
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("0 HEAD\r\n0 TRLR\r\n");
    old.close();
    user.answerYes().answerFile(out).answerNo();
    run();
    QFile again(out);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("0 HEAD\r\n0 TRLR\r\n"));
}

// The contact page left empty (or at its preset word) does not refuse the export: the run
// asks for the researcher's name and writes it as the submitter; only a cancelled question
// or an empty answer stops it, before any file is chosen.
TEST_F(GedcomExportRunTest, AMissingResearcherNameIsAskedForInTheExport) {
    settings.applyScope(1);
    for (const char* name : {"", "Nachname"}) {
        SCOPED_TRACE(name);
        options.set(QStringLiteral("TFDExch.Nachname"), QString::fromUtf8(name));
        user.clearCalls();
        user.answerYes().answerText(QStringLiteral("Erika Zielińska")).answerFile(out);
        const auto r = run();
        ASSERT_EQ(r.status, exchange::GedcomExportRunResult::Written) << r.error.toStdString();
        EXPECT_TRUE(user.messages(3).isEmpty()) << user.messages(3).join('|').toStdString();
        const testsupport::GedcomFileView v = testsupport::ReadGedcomFile(out, true);
        EXPECT_TRUE(v.lines.contains(QStringLiteral("1 NAME Erika Zielińska"))) << v.lines.join('\n').toStdString();

        user.clearCalls();
        user.answerYes().cancelInput();
        EXPECT_EQ(run().status, exchange::GedcomExportRunResult::Stopped);
        EXPECT_TRUE(user.callsOf(testsupport::CallKind::SaveFile).isEmpty());

        user.clearCalls();
        user.answerYes().answerText(QStringLiteral("  "));
        EXPECT_EQ(run().status, exchange::GedcomExportRunResult::Stopped);
        EXPECT_TRUE(user.callsOf(testsupport::CallKind::SaveFile).isEmpty());
        EXPECT_EQ(user.messages(2).size(), 1);
    }
    // A filled page is not asked about.
    options.set(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Forscher"));
    user.clearCalls();
    user.answerYes().answerFile(out);
    EXPECT_EQ(run().status, exchange::GedcomExportRunResult::Written);
    EXPECT_TRUE(user.callsOf(testsupport::CallKind::Input).isEmpty());
    EXPECT_TRUE(testsupport::ReadGedcomFile(out, true).lines.contains(QStringLiteral("1 NAME Jörg Forscher")));
}

// Names in Cyrillic and Polish letters: UTF-8 (the default) keeps them all without a word; a
// narrower set the user chooses writes them as "?" and says how many letters it lost, the
// same number the UTF-8 file holds.
TEST_F(GedcomExportRunTest, ANarrowerCharacterSetWarnsWithTheLettersItCannotHold) {
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                            {testsupport::exportPerson(18, 8, 0, "m", "Петров", "Иван", "1870.01.01", "Łódź")});
    ASSERT_TRUE(openDatabase());
    database->GoToPN(8);
    GedcomExportSettings fresh;
    EXPECT_EQ(fresh.charset(), 2) << "UTF-8 is the default";
    settings.applyScope(0);
    settings.setCharset(2);
    user.answerYes().answerFile(out);
    const familydb::CircleOptions everyone;  // all persons
    auto r = run(everyone);
    ASSERT_EQ(r.status, exchange::GedcomExportRunResult::Written);
    EXPECT_EQ(r.counts.unrepresentable, 0);
    EXPECT_TRUE(user.messages(2).isEmpty());
    QFile utf8(out);
    ASSERT_TRUE(utf8.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(utf8.readAll());
    ASSERT_TRUE(text.contains(QStringLiteral("Иван"))) << "the person is in the circle";
    // What cp1252 cannot hold: the Cyrillic letters, "Ł" and "ź" (it has the "ó").
    int lost = 0, lostInAscii = 0;
    for (const QChar c : text) {
        const bool cyrillicOrL = (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) || c == QChar(0x0141);
        if (cyrillicOrL || c == QChar(0x017A)) ++lost;
        // ASCII spells "ó" and "ź" as "o" and "z"; "Ł" has no plain letter in it.
        if (cyrillicOrL) ++lostInAscii;
    }
    ASSERT_GT(lost, 0);

    for (int charset : {1, 0}) {
        SCOPED_TRACE(charset);
        settings.setCharset(charset);
        user.clearCalls();
        user.answerYes().answerFile(out);
        r = run(everyone);
        ASSERT_EQ(r.status, exchange::GedcomExportRunResult::Written);
        ASSERT_EQ(user.messages(2).size(), 1);
        const int expected = charset == 1 ? lost : lostInAscii;
        EXPECT_EQ(r.counts.unrepresentable, expected);
        EXPECT_TRUE(user.messages(2).first().startsWith(QString::number(expected) + QStringLiteral(" Zeichen sind im Zeichensatz ") +
                                                        (charset == 1 ? QStringLiteral("ANSI") : QStringLiteral("ASCII"))))
            << user.messages(2).first().toStdString();
    }
}

TEST_F(GedcomExportRunTest, RunsThatEndBeforeWriting) {
    // The privacy question declined.
    user.clearCalls();
    user.answerNo();
    EXPECT_EQ(run().status, exchange::GedcomExportRunResult::Stopped);
    EXPECT_TRUE(user.callsOf(testsupport::CallKind::SaveFile).isEmpty());
    // A cancelled file dialog.
    user.clearCalls();
    user.answerYes().answerFile(QString());
    EXPECT_EQ(run().status, exchange::GedcomExportRunResult::Stopped);
    EXPECT_FALSE(QFileInfo::exists(out));
    // A file that cannot be written: a folder of that name, and a folder without write rights.
    user.clearCalls();
    QDir().mkpath(out);
    user.answerYes().answerFile(out);
    EXPECT_EQ(run().status, exchange::GedcomExportRunResult::Stopped);
    EXPECT_TRUE(user.messages(1).isEmpty());
    EXPECT_EQ(user.messages().size(), 1);
    QDir(out).removeRecursively();
    // A file below a file: no rights make that writable.
    QFile plain(state().DatabaseDir + QStringLiteral("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString below = plain.fileName() + QStringLiteral("/Familie.ged");
    user.clearCalls();
    user.answerYes().answerFile(below);
    EXPECT_EQ(run().status, exchange::GedcomExportRunResult::Stopped);
    EXPECT_TRUE(user.messages(1).isEmpty());
    EXPECT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().first().contains(below));
}

}  // namespace
