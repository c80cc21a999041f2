// The main window's creation, its program-wide lists, its services and the end of a run.

#include "familydb/datalists.h"
#include "settings/optionids.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "mainwindow/foldercaption.h"
#include "mainwindow/scaling.h"
#include "common/buildpaths.h"
#include "common/showmessage.h"
#include "common/dates.h"
#include "common/textroutines.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/settingslink.h"
#include "platform/interaction/interaction.h"
#include "support/familydbfixture.h"

#include <QApplication>
#include <functional>
#include <QLabel>
#include <QToolButton>
#include <QDialog>
#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLocale>
#include <QLineEdit>
#include <QLockFile>
#include <QMenuBar>

namespace {

using testsupport::FamilyDbTest;
using testsupport::PersonRow;
using testsupport::ScratchHome;

// The bytes go to the file unchanged, so a test decides on the encoding and the line ends itself.
// A failed assertion leaves only this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class MainWindowTest : public FamilyDbTest {};

TEST_F(MainWindowTest, ShowMessageKindGoesThroughTheSeamWithItsKind) {
    for (int kind : {0, 1, 2, 3, 4, 7}) {
        // The calls are cleared for each kind, so the size check proves that one message leads to
        // exactly one call.
        user.clearCalls();
        ShowMessageKind(QStringLiteral("Text %1").arg(kind), kind);
        const auto calls = user.callsOf(testsupport::CallKind::Message);
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].messageKind, kind);
        EXPECT_EQ(calls[0].text, QStringLiteral("Text %1").arg(kind));
    }
}

TEST_F(MainWindowTest, ProgramWideListsOfTheCreation) {
    EXPECT_EQ(Program().ToolWindowNames.size(), 17);
    EXPECT_EQ(Program().ToolWindowNames.first(), QStringLiteral("FamilienAnalyse"));
    EXPECT_EQ(Program().ToolWindowNames.last(), QStringLiteral("Ort ersetzen"));
    EXPECT_EQ(Program().SystemTables.size(), 25);
    EXPECT_EQ(Program().SystemTables.at(19), QStringLiteral("Schweiz.DB"));
    // The two lists run in parallel: the same position describes one kind of union, as "K" and
    // "RELI" do at 2. Inserting into only one of them would shift the names of what follows. The
    // first kind is a blank, not an empty text.
    ASSERT_EQ(Program().UnionKinds.size(), 16);
    ASSERT_EQ(Program().UnionKindNames.size(), 16);
    EXPECT_EQ(Program().UnionKinds.at(2), QStringLiteral("K"));
    EXPECT_EQ(Program().UnionKindNames.at(2), QStringLiteral("RELI"));
    EXPECT_EQ(Program().UnionKinds.at(0), QStringLiteral(" "));
    EXPECT_EQ(Program().UnionKindNames.at(15), QStringLiteral("Unbestimmte Verbindung"));
    EXPECT_TRUE(Program().PictureExtensions.contains(QStringLiteral(".PNG")));
    EXPECT_TRUE(Program().PictureExtensions.contains(QStringLiteral(".JPG")));
    // Sorting a copy and comparing it shows that the list is already in ascending order.
    QStringList sorted = Program().PictureExtensions;
    sorted.sort();
    EXPECT_EQ(Program().PictureExtensions, sorted);
    // The shipped lists: period kinds, the tag table and the name particles.
    EXPECT_TRUE(Program().PeriodKinds.contains(QStringLiteral("WOH")));
    // The tag table is kept by columns, so a row is one index into several lists. The row of
    // "OCCU" is found in column 1, and the same index then gives "BER" in column 0 and "Beruf" in
    // column 2. A missing tag would give -1, which must not reach at().
    const int occu = Program().TagShortForms[1].indexOf(QStringLiteral("OCCU"));
    ASSERT_GE(occu, 0);
    EXPECT_EQ(Program().TagShortForms[0].at(occu), QStringLiteral("BER"));
    EXPECT_EQ(Program().TagShortForms[2].at(occu), QStringLiteral("Beruf"));
    const int nati = Program().TagShortForms[1].indexOf(QStringLiteral("NATU"));
    ASSERT_GE(nati, 0);
    EXPECT_EQ(Program().TagShortForms[2].at(nati), QStringLiteral("Einbürgerung"));
    for (const char* w : {"von", "zu", "van", "de"})
        EXPECT_TRUE(Program().SmallLetterWords.contains(QString::fromLatin1(w))) << w;
}

TEST_F(MainWindowTest, FileDialogFiltersOfTheMediaKinds) {
    // The start and the end are compared as well as the content, because the order of the entries
    // counts: audio comes first and DOCX last.
    EXPECT_TRUE(form->OpenDialogFilter.startsWith(
        QStringLiteral("|Audio-Clips (*.wav; *.wma; *.mp3; *.mid; *.rmi; *.aif) |*.wav; *.wma; *.mp3; *.mid; *.rmi; *.aif")));
    EXPECT_TRUE(form->OpenDialogFilter.contains(QStringLiteral("|DOC-Dateien (*.doc)|*.doc")));
    EXPECT_FALSE(form->OpenDialogFilter.contains(QStringLiteral("RTF-Dateien")));
    EXPECT_TRUE(form->OpenDialogFilter.endsWith(QStringLiteral("|DOCX-Dateien (*.docx)|*.docx")));
    EXPECT_TRUE(form->OpenPictureDialogFilter.startsWith(QStringLiteral("Alle unterstützten Bildformate")));
}

TEST(TagColumns, SplitAtTabsWithMissingColumnsEmpty) {
    struct Case {
        const char* line;
        std::array<const char*, 4> columns;
    };
    const Case cases[] = {
        {"BER\tOCCU\tBeruf\tOccupation", {"BER", "OCCU", "Beruf", "Occupation"}},
        {"WOH\tRESI\tWohnort", {"WOH", "RESI", "Wohnort", ""}},
        {"MIL", {"MIL", "", "", ""}},
        {"A\tB\tC\tD\tE", {"A", "B", "C", "D"}},
        {"", {"", "", "", ""}},
    };
    QStringList lines;
    for (const Case& c : cases)
        lines << QString::fromUtf8(c.line);
    // The result is turned round: cols[k].at(i) is column k of line i. Each line has to fill all
    // four columns, or the rows after a short line would no longer match. "MIL" therefore gives
    // three empty texts, the fifth part of "A\tB\tC\tD\tE" is dropped, and even an empty line
    // keeps its row.
    const auto cols = familydb::splitTagColumns(lines);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(cols[k].at(i), QString::fromUtf8(cases[i].columns[k])) << i << ' ' << k;
    }
}

TEST(DataLists, ReadAsCodePage1252AndTheUsersCopyFirst) {
    ScratchHome home;
    const QString program = home.path() + QStringLiteral("prog/");
    writeFile(program + QStringLiteral("AF_Daten/KlBuchst.lst"), "von\r\nzu\r\n");
    // The byte E4 is "ä" in code page 1252 but is not valid UTF-8 in this place, so reading the
    // word correctly proves the decoding.
    writeFile(program + QStringLiteral("AF_Daten/GCXLPTags.lst"), "NAT\tNATI\tNationalit\xE4t\r\n");
    // The program folder is shared by the whole process and is put back at the end for the tests
    // that follow.
    const QString saved = Program().ProgramDir;
    Program().ProgramDir = program;
    QStringList lines;
    ASSERT_TRUE(familydb::readDataList(QStringLiteral("GCXLPTags.lst"), lines, nullptr));
    EXPECT_EQ(lines, QStringList{QStringLiteral("NAT\tNATI\tNationalität")});
    // The name is asked for in another case than the file has, and is still found. The list holds
    // the tag line from the call before, so the result also shows that reading replaces the
    // content and does not append.
    ASSERT_TRUE(familydb::readDataList(QStringLiteral("klbuchst.LST"), lines, nullptr));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("von"), QStringLiteral("zu")}));
    // The user's copy takes the place of the shipped list: only "van" comes back, without "von"
    // and "zu". Its line ends without a carriage return are accepted too.
    writeFile(home.path() + QStringLiteral(".local/share/Vorlind/AF_Daten/KlBuchst.lst"), "van\n");
    ASSERT_TRUE(familydb::readDataList(QStringLiteral("KlBuchst.lst"), lines, nullptr));
    EXPECT_EQ(lines, QStringList{QStringLiteral("van")});
    Program().ProgramDir = saved;
}

// Without the period kinds and the tag table the program still starts, with empty lists
// and one warning for each; a missing list of name particles is silent.
TEST(MainWindowStart, MissingDataListsGiveWarningsAndEmptyLists) {
    ScratchHome home;
    const QString program = home.path() + QStringLiteral("prog/");
    QDir().mkpath(program + QStringLiteral("AF_Daten"));
    // The variable has to be set before the windows are created, because the lists are loaded
    // during the creation. It points to a program folder whose data folder exists but is empty.
    qputenv("VORLIND_PROGRAM_DIR", program.toUtf8());
    testsupport::ScriptedInteraction user;
    {
        // The guard lasts until the windows are destroyed, so messages from their end still reach
        // the scripted user.
        testsupport::InteractionGuard guard(user);
        TFormA* form = CreateProgramWindows(nullptr);
        EXPECT_TRUE(Program().PeriodKinds.isEmpty());
        for (const QStringList& c : Program().TagShortForms)
            EXPECT_TRUE(c.isEmpty());
        EXPECT_TRUE(Program().SmallLetterWords.isEmpty());
        const QStringList warnings = user.messages(2);
        // Two warnings for three missing lists: the name particles must not add a third. The size
        // is asserted because the next lines index into the list.
        ASSERT_EQ(warnings.size(), 2);
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("AbkPerioden.lst")));
        EXPECT_TRUE(warnings[1].contains(QStringLiteral("GCXLPTags.lst")));
        EXPECT_NE(form->menuBar(), nullptr);
        DestroyProgramWindows();
    }
    // Later tests have to find the program's normal data again.
    qunsetenv("VORLIND_PROGRAM_DIR");
}

// Freezing is counted: after three calls of DisableAnzeigen the first two thaws change nothing
// visible, and the third one wakes the tables.
TEST_F(MainWindowTest, NestedFreezesThawAtTheOutermostEnable) {
    createDatabase();
    openDatabase();
    for (int i = 0; i < 3; ++i)
        form->DisableAnzeigen();
    // The database is told that it moved during the freeze, so the last thaw also runs with that
    // mark set.
    form->database().setMovedWhileFrozen(true);
    EXPECT_TRUE(form->ATab->controlsDisabled());
    // An inner service's thaw leaves its caller's freezing in place.
    form->EnableAnzeigen();
    form->EnableAnzeigen();
    EXPECT_TRUE(form->ATab->controlsDisabled());
    // Freezing the displays is not the same as being busy; the freeze that is still open does not
    // count as work.
    EXPECT_FALSE(form->database().isBusy());
    form->EnableAnzeigen();
    for (db::Table* t : {form->ATab, form->ETab, form->LTab, form->MedTab, form->VbTab, form->CTab, form->CPTab})
        EXPECT_FALSE(t->controlsDisabled()) << t->objectName().toStdString();
}

// The check answers true and says nothing while no table is being edited. Otherwise it names the
// tables in one warning, in the singular for one table and in the plural for more, with the names
// three blanks apart.
TEST_F(MainWindowTest, IdleCheckNamesTheTablesInEditing) {
    createDatabase();
    addPersons({{1, 0, 0, "m"}});
    openDatabase();
    EXPECT_TRUE(form->CheckTablesIdle());
    EXPECT_TRUE(user.messages().isEmpty());

    form->ATab->edit();
    EXPECT_FALSE(form->CheckTablesIdle());
    EXPECT_EQ(user.messages(2),
              QStringList{QStringLiteral("Tabelle \r\n\r\nAhnen.db\r\n\r\n ist noch in Bearbeitung!")});

    user.clearCalls();
    form->ETab->append();
    EXPECT_FALSE(form->CheckTablesIdle());
    EXPECT_EQ(user.messages(2),
              QStringList{QStringLiteral("Tabellen \r\n\r\nAhnen.db   Ehen.db\r\n\r\n sind noch in Bearbeitung!")});
    // Both edits are dropped so that the fixture does not close the database over unfinished
    // records.
    form->ETab->cancel();
    form->ATab->cancel();
}

// Texts that change with the person or the work (the person's Kekule numbers and their
// count, the generation, paths in the status line, the grid's caption) are cut at their
// place: the window keeps its width and the save button stays under the pointer, also when
// the window stands at its narrowest and a count merely gains digits.
TEST_F(MainWindowTest, LongTextsNeitherWidenTheWindowNorMoveTheSaveButton) {
    form->resize(760, 560);
    // The window must really be shown and its events handled, or the layout would not yet have
    // given the button its place.
    form->show();
    QApplication::processEvents();
    auto* save = form->findChild<QToolButton*>(QStringLiteral("PersNavBtn7"));
    ASSERT_NE(save, nullptr);
    // 300 equal letters offer no place to break the path, so a label that asked for its full text
    // width would widen the window.
    const QString path = QStringLiteral("/home/benutzer/Vorlind_Daten/AF_DBank/") + QString(300, u'x') + QStringLiteral(".rtf");
    struct Case {
        const char* what;
        std::function<void(const QString&)> set;
        QString shortText, longText;
    };
    const QList<Case> cases{
        {"count of the Kekule numbers", [this](const QString& t) { form->AnzKekLabel->setText(t); }, QStringLiteral("n=9"),
         QStringLiteral("n=123456")},
        {"Kekule numbers of the person", [this](const QString& t) { form->mKekLabel->setText(t); }, QStringLiteral("2"),
         QString(40, u'9')},
        {"generation", [this](const QString& t) { form->GLabel->setText(t); }, QStringLiteral("3"), QString(40, u'9')},
        {"status line", [this](const QString& t) { form->setStatusPanel(1, t); form->setStatusPanel(2, t); }, QString(),
         path},
        {"grid caption", [this](const QString& t) { form->Grid->GridLabel->setText(t); }, QStringLiteral(" Ehen "),
         QStringLiteral(" Extern: ") + path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The short text is set before the window is narrowed, because the smallest width is
        // computed from the texts shown at that moment. Starting from a long text could hide a
        // later growth.
        c.set(c.shortText);
        // The narrowest the window can be with the short text.
        form->resize(form->minimumSizeHint().width(), 560);
        QApplication::processEvents();
        const int width = form->width();
        // The position is taken relative to the window, so a move of the window on the screen does
        // not disturb the comparison.
        const QPoint at = save->mapTo(form, QPoint(0, 0));
        c.set(c.longText);
        QApplication::processEvents();
        EXPECT_EQ(form->width(), width);
        EXPECT_EQ(save->mapTo(form, QPoint(0, 0)), at);
        // Going back to the short text keeps one case from influencing the width of the next.
        c.set(c.shortText);
    }
}

TEST_F(MainWindowTest, GoToPNAndTheStatusBar) {
    createDatabase();
    addPersons({{4, 0, 0, "m"}, {9, 0, 0, "f"}, {12, 0, 0, "m"}});
    openDatabase();
    EXPECT_TRUE(form->database().GoToPN(9));
    form->UpdateStatusleiste(1);
    // The counter shows the place in the table, not the person number: 9 is the second of the
    // three persons 4, 9 and 12.
    EXPECT_EQ(form->statusPanel(1), QStringLiteral("Datensatz 2 von 3"));
    EXPECT_FALSE(form->database().GoToPN(5));
    EXPECT_EQ(form->ATab->fieldByName(QStringLiteral("PN")).asInteger(), 9) << "a failed search stays";
}

// The record counter names the person shown: a run that has moved the person table when
// the counter's moment comes (a walk starting at the first record) does not make it say
// "Datensatz 1"; it counts once the table stands on the person again.
TEST_F(MainWindowTest, TheRecordCounterNamesThePersonShown) {
    createDatabase();
    addPersons({{4, 0, 0, "m"}, {9, 0, 0, "f"}, {12, 0, 0, "m"}});
    openDatabase();
    // This makes 12 the current person, which is what the counter has to agree with before it
    // counts.
    form->DisplayEltern(12);
    ASSERT_EQ(state().CurrentPN, 12);
    form->DisableAnzeigen();
    form->ATab->first();  // what a walk of another run does, the displays frozen
    // The table now stands on person 4 while 12 is still the person shown. Counting here would
    // give 1 of 3; after the return to 12 the same call gives 3 of 3.
    form->UpdateStatusleiste(1);
    EXPECT_NE(form->statusPanel(1), QStringLiteral("Datensatz 1 von 3"));
    form->database().GoToPN(12);
    form->UpdateStatusleiste(1);
    EXPECT_EQ(form->statusPanel(1), QStringLiteral("Datensatz 3 von 3"));
    form->EnableAnzeigen();
}

TEST_F(MainWindowTest, CaptionOfOpenAndClosedDatabase) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vorlind:   Datenbank geschlossen"));
    createDatabase();
    openDatabase();
    // The version is added to the program title, followed by the database folder and the lookup
    // folder.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vorlind 15.0:  ") + state().DatabaseDir + QStringLiteral(" | ") + state().LookupDir);
    EXPECT_EQ(form->applicationTitle(), QStringLiteral("/../db"));
    // A title that already carries the version must not get it a second time. The title is shared
    // by the whole program, so it is set back before the test goes on.
    Program().ProgramTitle = QStringLiteral("Vorlind15.0");
    form->UpdateFormCaption();
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Vorlind15.0:  "))) << "no second version number";
    Program().ProgramTitle = QStringLiteral("Vorlind");
    form->CloseDBank();
    EXPECT_EQ(form->applicationTitle(), QStringLiteral("DB geschlossen"));
}

// The title bar and the list of recent databases show a folder as it is: whole while it
// fits (no cut that reads "/../home/..."), and a lookup folder that is the database's own
// once, not twice.
TEST(DatabaseCaption, FoldersAreShownWholeAndOnce) {
    const QString usual = QStringLiteral("/tmp/vln/home/Vorlind_Daten/AF_DBank/");
    EXPECT_EQ(DatabaseFolderCaption(usual), usual);
    const QString deep = QStringLiteral("/home/anna/Dokumente/Genealogie/Familie Müller-Lüdenscheidt/Zweig Westfalen/AF_DBank/");
    // This path has 85 characters and the caption at most 72, so it is cut at the front and begins
    // with the ellipsis character. The last folders stay whole, as they are what tells one
    // database from another.
    const QString shown = DatabaseFolderCaption(deep);
    EXPECT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/Zweig Westfalen/AF_DBank/"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral(".."))) << shown.toStdString();
    EXPECT_LE(shown.size(), 72);

    struct Case {
        const char* database;
        const char* lookup;
        const char* entry;
    } cases[] = {
        {"/h/AF_DBank/", "/h/AF_DBank/", "/h/AF_DBank/"},
        {"/h/AF_DBank/", "/h/AF_DBank", "/h/AF_DBank/"},
        {"/h/AF_DBank/", "/h/./AF_DBank/", "/h/AF_DBank/"},
        {"/h/AF_DBank/", "", "/h/AF_DBank/"},
        {"/h/AF_DBank/", "/h/Nachschlage/", "/h/AF_DBank/ | /h/Nachschlage/"},
    };
    // The folders are compared by their meaning, not letter by letter: a missing slash at the end
    // or a "./" in between still means the same folder, and an empty lookup folder adds nothing.
    // Only a really different one is appended after " | ".
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseListEntry(QString::fromUtf8(c.database), QString::fromUtf8(c.lookup)), QString::fromUtf8(c.entry))
            << c.database << " " << c.lookup;
}

// The question about closing also does the closing: after "no" the database stays open and the
// call returns false, after "yes" it is already closed when the call returns true.
TEST_F(MainWindowTest, ClosingAsksAndAnswerNoKeepsTheDatabaseOpen) {
    createDatabase();
    openDatabase();
    user.answerNo();
    EXPECT_FALSE(form->FormCloseQuery());
    EXPECT_EQ(user.questions(), QStringList{QStringLiteral("Soll Sitzung tatsächlich beendet werden?")});
    EXPECT_TRUE(form->isDatabaseOpen());
    user.answerYes();
    EXPECT_TRUE(form->FormCloseQuery());
    EXPECT_FALSE(form->isDatabaseOpen());
    EXPECT_FALSE(state().DBStatus);
}

TEST_F(MainWindowTest, MenusCarryTheirNamesAndLaterWorkIsDisabled) {
    struct Item {
        const char* name;
        const char* caption;
        bool enabled;
    };
    const Item items[] = {
        {"Datei1", "&Datei", true},
        {"openDB", "DatenBank ö&ffnen", true},
        {"DatenBankschlieen1", "DatenBank s&chließen", true},
        {"alle1", "&Alles", true},
        {"DBankneu", "&HauptTabellen", true},
        {"Quellendb2", "Quellen.db", true},
        {"Sichern1", "Daten &sichern", true},
        {"berprfungen1", "Über&prüfungen", true},
        {"Auswertungen1", "&Auswertungen", true},
        {"PersonenVergleich1", "&PersonenVergleich", true},
        {"Filterzurcksetzen1", "Alle Filter zurücksetzen", true},
        {"zurcksetzen1", "zurücksetzen", false},
    };
    // The states are computed without a database having been opened in this test, so the expected
    // values are those of a closed database.
    form->UpdateMenuStates();
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        QAction* a = form->menuItem(QString::fromLatin1(i.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(a->isEnabled(), i.enabled);
    }
    // This item exists but is hidden, so it is checked apart from the table, which looks at texts
    // and enabled states.
    EXPECT_FALSE(form->menuItem(QStringLiteral("RAMBelegung1"))->isVisible());
}

TEST_F(MainWindowTest, MemoryAndOldNewsItemsAreHiddenFromTheStart) {
    // Before the window was ever activated: no menu state update has run yet.
    for (const char* name : {"RAMBelegung1", "NeuinVersion141"}) {
        QAction* a = form->menuItem(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->isVisible()) << name;
    }
    // Activation must not bring the two items back, so they are checked again after it.
    form->FormActivate();
    EXPECT_FALSE(form->menuItem(QStringLiteral("RAMBelegung1"))->isVisible());
    EXPECT_FALSE(form->menuItem(QStringLiteral("NeuinVersion141"))->isVisible());
}

TEST_F(MainWindowTest, SecondDateItemOnlyForTablesWithoutThem) {
    createDatabase();
    openDatabase();
    form->FormActivate();
    // A newly created database already has the second date fields, so there is nothing to add and
    // the item stays hidden.
    EXPECT_FALSE(form->menuItem(QStringLiteral("ZweiteDatumsfelderhinzufgen1"))->isVisible());
    EXPECT_TRUE(form->database().HasSecondDates());
    // isHidden() is asked because isVisible() would also be false for a field that is merely
    // waiting for its window to be shown.
    EXPECT_FALSE(form->GDat2Edit->isHidden());
}

TEST(Scaling, ScalesOnceByScreenHeightUpToAQuarter) {
    struct Case {
        int w, h;
        bool on;
        QSize expected;
    };
    // A window of 880 x 660 without limits of its own: 1024 x 768 grows it by 768/660 and
    // limits it to 23/24 of the screen; a large screen grows it by 1.25 at most.
    const Case cases[] = {
        {1024, 768, true, QSize(981, 736)},
        {1920, 1200, true, QSize(1100, 825)},
        {880, 660, true, QSize(880, 660)},
        {1920, 1200, false, QSize(880, 660)},
    };
    const bool saved = Program().ScalingOn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        // Each case needs a fresh window, since one that has been scaled keeps its size on a
        // second call.
        QWidget w;
        w.resize(880, 660);
        Program().ScalingOn = c.on;
        ScaleFormToScreen(&w, c.w, c.h, 96);
        EXPECT_EQ(w.size(), c.expected);
        ScaleFormToScreen(&w, c.w, c.h, 96);
        EXPECT_EQ(w.size(), c.expected) << "a window is scaled once";
    }
    Program().ScalingOn = saved;
}

TEST(TemporaryFolder, OnePerProgramAndLeftoversOfEndedProgramsAreRemoved) {
    ScratchHome home;
    // The process keeps its temporary folder once it has one. Dropping it first makes the next
    // request create one below the scratch home and clear up there.
    familydb::removeProcessTempDir();
    const QString root = home.path() + QStringLiteral(".cache/Vorlind/");
    // A folder whose program ended (its lock can be taken) and one of a running program.
    QDir().mkpath(root + QStringLiteral("AF_Temp-1/sub"));
    writeFile(root + QStringLiteral("AF_Temp-1/a.txt"), "x");
    QDir().mkpath(root + QStringLiteral("AF_Temp-2"));
    // The lock file lies beside the folder, not in it. Holding it until the end of the test plays
    // the part of a program that is still running.
    QLockFile running(root + QStringLiteral("AF_Temp-2.lock"));
    ASSERT_TRUE(running.tryLock(0));
    // A leftover that is a link to the user's own files: the link goes, the files stay.
    writeFile(home.path() + QStringLiteral("Eigenes/brief.txt"), "x");
    ASSERT_TRUE(QFile::link(home.path() + QStringLiteral("Eigenes"), root + QStringLiteral("AF_Temp-3")));

    const QString mine = familydb::processTempDir();
    EXPECT_TRUE(mine.startsWith(root + QStringLiteral("AF_Temp-")));
    EXPECT_TRUE(mine.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(mine).isDir());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("AF_Temp-1"))) << "left by an ended program";
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("AF_Temp-2"))) << "another running program's";
    // isSymLink() asks about the link itself, while exists() would follow it to the user's folder.
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("AF_Temp-3")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("Eigenes/brief.txt"))) << "behind a link";
    // A second request returns the same folder and does not create another.
    EXPECT_EQ(familydb::processTempDir(), mine);
    familydb::removeProcessTempDir();
    EXPECT_FALSE(QFileInfo::exists(mine));
}

TEST(ProgramFolder, EnvironmentFirstThenTheBuildTreeData) {
    ScratchHome home;
    QDir().mkpath(home.path() + QStringLiteral("p/AF_Daten"));
    qputenv("VORLIND_PROGRAM_DIR", (home.path() + QStringLiteral("p")).toUtf8());
    // The variable is given without a slash at the end and the folder comes back with one, so file
    // names can be appended directly.
    EXPECT_EQ(familydb::locateProgramDir(), home.path() + QStringLiteral("p/"));
    qunsetenv("VORLIND_PROGRAM_DIR");
    EXPECT_EQ(familydb::locateProgramDir(), QDir::cleanPath(QString::fromUtf8(common::buildDataDir())) + QLatin1Char('/'));
    // The default database folder follows the home folder and does not depend on where the program
    // lies.
    EXPECT_EQ(familydb::defaultDatabaseDir(), home.path() + QStringLiteral("Vorlind_Daten/AF_DBank/"));
}

}  // namespace

namespace {

TEST_F(MainWindowTest, DisclaimerComesBackAfterSixtyDays) {
    // The option stores the confirmation as a number of days counted from 30 December 1899, so
    // today is computed the same way.
    const double today = static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    struct Case {
        double confirmed;
        bool shown;
    };
    // Sixty days after the confirmation the notice is not yet due, after 61 it is. A stored 0 lies
    // so far back that it also makes the notice appear, and it is what an acceptance without the
    // tick leaves behind.
    const Case cases[] = {{today - 60, false}, {today - 61, true}, {0, true}, {today, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(today - c.confirmed);
        user.clearCalls();
        settingslink::setOptionValue(settings::options::DisclaimerDate, c.confirmed);
        // An answer is queued only where a dialog is expected, so none is left over for the next
        // case.
        if (c.shown)
            user.answerDialog(QDialog::Accepted);
        form->CheckDisclaimerDue();
        const auto dialogs = user.callsOf(testsupport::CallKind::Dialog);
        ASSERT_EQ(dialogs.size(), c.shown ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(dialogs[0].text, QStringLiteral("Haftungsausschluss"));
            EXPECT_EQ(settingslink::optionValue(settings::options::DisclaimerDate).toDouble(), 0) << "confirmed without the box: shown again next time";
        }
    }
    // Ticking "Diesen Hinweis nicht mehr anzeigen" confirms it for today.
    settingslink::setOptionValue(settings::options::DisclaimerDate, 0.0);
    // The function works on the open dialog before it is accepted, so the box is already ticked
    // when the result is evaluated and today's number is stored in place of 0.
    user.answerDialog(QDialog::Accepted, [](QDialog& d) {
        d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    });
    form->CheckDisclaimerDue();
    EXPECT_EQ(settingslink::optionValue(settings::options::DisclaimerDate).toDouble(), today);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, MessagesSoundOnlyWithTheAudioOption) {
    // The test calls the installed player itself, so what is checked is the program's own decision
    // whether to sound.
    const ui::MessageSoundPlayer& play = ui::messageSoundPlayer();
    ASSERT_TRUE(play) << "the program installs the player of message sounds";
    struct Case {
        bool audio;
        ui::MessageSound sound;
        int beeps;
    };
    const Case cases[] = {{true, ui::MessageSound::Standard, 1},  {true, ui::MessageSound::Error, 1},
                          {true, ui::MessageSound::SystemExit, 1}, {false, ui::MessageSound::Standard, 0},
                          {false, ui::MessageSound::Error, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audio);
        settingslink::setOptionChecked(QStringLiteral("MusikBox"), c.audio);
        user.clearCalls();
        // The second argument is true only for the exit sound. With the option on, each of the
        // three kinds gives one beep; with it off, the two kinds tried give none.
        play(c.sound, c.sound == ui::MessageSound::SystemExit);
        EXPECT_EQ(user.callsOf(testsupport::CallKind::Beep).size(), c.beeps);
    }
}

}  // namespace

namespace {

// Notes every tooltip request that reaches the watched widget.
class TooltipProbe : public QObject {
public:
    int seen = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ToolTip)
            ++seen;
        // Returning false passes the event on, so counting does not change what the widget does
        // with it.
        return false;
    }
};

TEST_F(MainWindowTest, ShortHintsFollowTheirOptionAlsoAfterActivation) {
    QWidget probe;
    probe.setToolTip(QStringLiteral("Kurzhinweis"));
    TooltipProbe watcher;
    probe.installEventFilter(&watcher);
    auto askForHint = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QCoreApplication::sendEvent(&probe, &help);
    };
    // Switching on first makes the following switch to off a real change, whatever value the
    // option had before.
    settingslink::setOptionChecked(QStringLiteral("HintBox"), true);
    settingslink::setOptionChecked(QStringLiteral("HintBox"), false);
    askForHint();
    // With the option off the request is held back before it reaches the probe's filter, so the
    // count stays at 0.
    EXPECT_EQ(watcher.seen, 0);
    settingslink::setOptionChecked(QStringLiteral("HintBox"), true);
    askForHint();
    EXPECT_EQ(watcher.seen, 1);
    // Activating the window applies the option again, whatever happened in between.
    settingslink::setOptionChecked(QStringLiteral("HintBox"), false);
    // This switches the hints on past the option, which still says off. Activation has to win the
    // option back, so the last request is not counted and the number stays at 1.
    form->applyShowHints(true);
    form->FormActivate();
    askForHint();
    EXPECT_EQ(watcher.seen, 1);
    // The hints act on the whole application, so they are left switched on for later tests.
    settingslink::setOptionChecked(QStringLiteral("HintBox"), true);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, GermanFormatsDoNotDependOnTheProcessLocale) {
    // A QLocale made without arguments takes over the current default, which is set again at the
    // end.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Init runs again under the American locale, where "1,5" would not mean one and a half. The
    // comma and the German date order must therefore come from the program's own settings.
    form->Init();
    EXPECT_EQ(TodayText(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(StrToFloatOrZero(QStringLiteral("1,5")), 1.5);
    EXPECT_EQ(DecimalSeparator, QLatin1Char(','));
    // The program keeps its formats to itself: the process locale stays as it was.
    EXPECT_EQ(QLocale().language(), QLocale::English);
    QLocale::setDefault(before);
}

}  // namespace
