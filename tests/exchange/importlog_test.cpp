// The message log beside the imported file: its header, the entry layout with the line,
// the "$" under the column a message points at and where in the file the line stood.
#include "readerfixture.h"

#include "common/dates.h"
#include "familydb/programcontext.h"
#include "support/qtprinters.h"

#include <QFileInfo>

namespace exchangetest {
namespace {

class ImportLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        today_.emplace(QStringLiteral("14.12.2026"));
        savedTitle_ = Program().ProgramTitle;
        Program().ProgramTitle = QStringLiteral("Vorlind");
    }
    void TearDown() override {
        today_.reset();
        Program().ProgramTitle = savedTitle_;
    }
    QTemporaryDir dir;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
    std::optional<FixedToday> today_;  // the day every dated head shows
    QString savedTitle_;
};

// The entry of an unknown level-2 tag under the birth of person 17 (I5), line 230, pass 1.
TEST_F(ImportLogTest, UnknownLevel2TagEntryByteForByte) {
    QByteArray file = "0 HEAD\n1 CHAR UTF-8\n0 @I5@ INDI\n1 NAME Anna /Müller/\n";
    for (int i = 5; i < 229; ++i) file += "1 NOTE Zeile\n";
    file += "1 BIRT\n2 XXXX 1850\n0 TRLR\n";
    ReaderRun run;
    run.open(writeFile(dir, "Stamm.ged", file));
    int level = 0, keyword = 0;
    for (int i = 0; i < 229; ++i) {
        ASSERT_TRUE(run.reader->ReadGedcomLine(level, keyword));
        // What the level-0 handler keeps of the person.
        if (keyword == kw::INDI) {
            run.ctx.currentPersonXref = run.reader->xref();
            run.ctx.currentPerson = 17;
        }
    }
    ASSERT_EQ(run.ctx.lineNumber, 229);
    ASSERT_TRUE(run.reader->ReadGedcomLine(level, keyword));  // the next known line: TRLR
    EXPECT_EQ(keyword, kw::TRLR);

    const QString log = run.logText();
    const QString entry = QStringLiteral("Zeile 230: 2 XXXX 1850\n") + QString(11, u' ') + QStringLiteral("  $       ") +
                          QStringLiteral("hier unbekannt @I5@ INDI.BIRT.noKey PN=17\n");
    EXPECT_TRUE(log.endsWith(QStringLiteral("- 1. Durchlauf:\n\n") + entry)) << log.toStdString();
    EXPECT_EQ(QFileInfo(run.log.logPath()).fileName(), "GCMeldungen_Stamm.ged.txt");
    EXPECT_EQ(run.log.count(), 1);
}

TEST_F(ImportLogTest, HeaderNamesTheOptionsOfTheRun) {
    GedcomImportContext ctx;
    ImportOptions o;
    o.imSPFD = true;
    o.mCopyMed = true;
    o.mCopyDubl = true;
    o.mNO_MREL = false;
    KeywordTable k;
    ImportLog log(ctx, k, o);
    log.setImportedFile(dir.path() + "/Stamm.ged");
    log.LogImportMessage(QString(), 0, QString());  // opens the log, only counts
    EXPECT_EQ(log.count(), 1);
    log.close();
    QFile f(log.logPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    const QStringList expected{
        "Import von Stamm.ged am 14.12.2026 durch Vorlind " + Program().ProgramVersion + " mit den Optionen",
        "- Zeichensatz : automatisch",
        "- Orte-Nachschlagetabelle: Orte übernehmen",
        "- Decodierg. Familien / Filiationen: Aus HUSB, WIFE, CHIL; eigene Ehen-Datensätze für Ehen-Ereignisse",
        "- Quellen in QuellenTabelle",
        "- Signatur übernehmen",
        "- Spezialfelder verwenden",
        "- Mediendateien übernehmen",
        "  Dubletten nicht überschr.",
        "- Ignorieren: _FREL, _STAT unter FAM, _UID",
        "",
        "führte zu folgenden Meldungen:",
        "",
        "- 1. Durchlauf:",
        "",
        ""};
    EXPECT_EQ(lines, expected);
}

TEST_F(ImportLogTest, EntryForms) {
    GedcomImportContext ctx;
    ImportOptions o;
    o.nurListe = true;
    KeywordTable k;
    ImportLog log(ctx, k, o);
    log.setImportedFile(dir.path() + "/x.ged");

    // Nothing while the header or a submitter is read, not even the file.
    ctx.recordKind = kw::HEAD;
    log.LogImportMessage("1 CHAR FOO", 3, "unbekannt");
    ctx.recordKind = kw::SUBM;
    log.LogImportMessage("1 NAME", 3, "unbekannt");
    EXPECT_EQ(log.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(log.logPath()));

    // Pointer 3 on line 7: the "$" under the third character of the line text.
    ctx.recordKind = 0;
    ctx.lineNumber = 7;
    log.LogImportMessage("1 FOO x", 3, "hier unbekannt");
    // A discrepancy has no pointer field; position 100 gives blanks without "$".
    ctx.recordKind = kw::FAM;
    ctx.currentFamilyXref = "F2";
    ctx.messagePath = {kw::FAM, kw::MARR, 0};
    ctx.lineKeyword = kw::DATE;
    ctx.currentUnionHusband = 4;
    ctx.currentUnionWife = 9;
    log.LogImportMessage("Diskrepanz Ort", 3, "Ort weicht ab");
    log.LogImportMessage("2 DATE x", 100, "Datum ungültig");
    // Without a line text the message follows the prefix.
    ctx.recordKind = kw::SOUR;
    ctx.currentSourceIdent = "S1";
    ctx.messagePath = {kw::SOUR, kw::TITL, 0};
    log.LogImportMessage(QString(), 1, "zu lang");
    ctx.recordKind = kw::OBJE;  // media objects are rows of the note table
    ctx.currentNoteIdent = "M1";
    ctx.lineNumber = 0;
    log.LogImportMessage("1 FILE", 1, "fehlt");
    // A second pass is announced once.
    log.startSecondPass();
    ctx.recordKind = kw::Unknown;
    log.LogImportMessage("_XY   a", 1, "m");
    EXPECT_EQ(log.count(), 6);

    log.close();
    QFile f(log.logPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith("Auslistung von x.ged am ")) << text.toStdString();
    const QString body = text.mid(text.indexOf("- 1. Durchlauf:\n\n") + 17);
    const QStringList expected{
        "Zeile 7: 1 FOO x",
        QString(9, u' ') + "  $       hier unbekannt       ",
        "Zeile 7: Diskrepanz Ort",
        "Ort weicht ab @F2@ FAM.MARR.DATE PNM/PNF=4/9",
        "Zeile 7: 2 DATE x",
        QString(9, u' ') + QString(10, u' ') + "Datum ungültig @F2@ FAM.MARR.DATE PNM/PNF=4/9",
        "Zeile 7: zu lang @S1@ SOUR TITL noKey",
        "1 FILE",
        "$         fehlt @M1@ SOUR TITL noKey",
        "",
        "- 2. Durchlauf:",
        "",
        "_XY   a",
        "$         m _USC    ",
        ""};
    EXPECT_EQ(body.split(u'\n'), expected);
    EXPECT_EQ(log.FamilyPartnersText("Unbenützter Familiendatensatz"), "");
    ctx.currentUnionHusband = ctx.currentUnionWife = 0;
    EXPECT_EQ(log.FamilyPartnersText("x"), "");
}

TEST_F(ImportLogTest, LogThatCannotBeCreatedIsReportedOnceAndStaysOff) {
    GedcomImportContext ctx;
    ImportOptions o;
    KeywordTable k;
    ImportLog log(ctx, k, o);
    log.setImportedFile(dir.path() + "/missing-folder/x.ged");
    log.LogImportMessage("1 FOO", 3, "hier unbekannt");
    log.LogImportMessage("1 BAR", 3, "hier unbekannt");
    EXPECT_EQ(log.count(), -9999);
    EXPECT_TRUE(log.isOff());
    EXPECT_EQ(user.messages().size(), 1);
}

}  // namespace
}  // namespace exchangetest
