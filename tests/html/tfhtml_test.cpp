// The window "HTML-Seiten erstellen": reached from the report menu, its proposals for title
// and subfolder, its settings file kept per database, the option files of its menu, and a
// start from the window that writes the same site as the headless run.

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/htmlsettings.h"
#include "html/siterun.h"
#include "html/siterunfixture.h"
#include "html/tfhtml.h"
#include "reports/lists/listwork.h"
#include "search/tfabfr.h"
#include "settings/optionstore.h"
#include "settings/storeoptions.h"
#include "settings/tfeinst.h"
#include "support/familydbfixture.h"
#include "support/windowdoors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace f = familydb::fields;

namespace {

// Fixture for tests of the site window. Each test gets a new database with three persons and an
// empty main folder. The window is reached through the static TFHTML::openWindow(), so tests need
// not keep a pointer, and TearDown can remove a window whichever way a test opened it, from the
// menu or by constructing it.
class HtmlWindowTest : public testsupport::FamilyDbTest {
protected:
    // The order matters: the base class provides the home folder and state, the persons must be in
    // the tables before openDatabase(), and mainPath is built from the home folder last.
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        // The second and third values are the numbers of father and mother, 0 for none. Karl (3)
        // is thus the child of Hans (1) and Anna (2), so the descendants of Hans are two persons
        // and the whole table three.
        addPersons({{1, 0, 0, "m", "Berg", "Hans", "18500101"},
                    {2, 0, 0, "f", "Müller", "Anna", "18550101"},
                    {3, 1, 2, "m", "Berg", "Karl", "18800101"}});
        openDatabase();
        // The last test puts the same two names into its own option store. Change them here and
        // there together, or the two sites it compares may differ.
        SettingsDialog()->setText(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Berg"));
        SettingsDialog()->setText(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Anna"));
        // The path ends with a slash because the tests append names such as "Abfrage/welcome.htm"
        // to it directly.
        mainPath = home_->path() + QStringLiteral("web/");
        QDir().mkpath(mainPath);
    }
    // The window goes before the base class takes the database down, since it was constructed with
    // a reference to it. Deleting is harmless when no window is open, as openWindow() is then
    // null.
    void TearDown() override {
        delete TFHTML::openWindow();
        // A window that closed itself may still wait for its deferred deletion. Outside an event
        // loop such events are delivered only when asked for by type, so this is done here, before
        // the database goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state().DestFileN.clear();
        FamilyDbTest::TearDown();
    }
    // The result table a query leaves: every person.
    void queryResult() {
        // The path is kept in the state because the tests' resultTablePath hooks read it from
        // there at the time they are called. This function must therefore run before the window is
        // opened for the query result.
        state().DestFileN = state().DatabaseDir + QStringLiteral("@Abfrage.db");
        reports::ListWorkTables work(form->database());
        work.createResultTable(state().DestFileN);
        db::Table* k = work.listTable();
        // Three rows, one for each person of SetUp. The window's label "3 Datensätze" counts them.
        for (const auto& [pn, sort] : {std::pair{1, "Berg !Hans !1850 !"}, std::pair{2, "Müller !Anna !1855 !"},
                                       std::pair{3, "Berg !Karl !1880 !"}}) {
            k->append();
            k->setValue(f::PN, pn);
            k->setValue(f::Sort, QString::fromUtf8(sort));
            k->post();
        }
        // The table is closed here, before the window is given its path.
        work.closeListTable();
    }
    // Looks the box up by object name in the window open at the moment of the call, so it also
    // works after a window was closed and another constructed. A window must be open; an unknown
    // name gives null.
    QCheckBox* check(const char* name) const { return TFHTML::openWindow()->findChild<QCheckBox*>(QString::fromLatin1(name)); }
    QSpinBox* spin(const char* name) const { return TFHTML::openWindow()->findChild<QSpinBox*>(QString::fromLatin1(name)); }

    QString mainPath;
};

}  // namespace

TEST_F(HtmlWindowTest, TheReportMenuOpensTheWindowForADescriptionsSite) {
    // The slashes separate the menu levels, the last part being the item itself.
    QAction* item = testsupport::findMenuItem(*form, QStringLiteral("Auswertungen/Beschreibungen/als HTML-Dateien"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_NE(TFHTML::openWindow(), nullptr);
    EXPECT_TRUE(TFHTML::openWindow()->isVisible());
    EXPECT_EQ(TFHTML::openWindow()->windowTitle(), QStringLiteral("HTML-Seiten erstellen"));
    EXPECT_EQ(TFHTML::openWindow()->runType(), 4);
    // The name of the database is that of its folder. It varies with the test folder, so the
    // expected subfolder is computed with SubfolderName instead of being written out.
    const QString dbName = QDir(state().DatabaseDir).dirName();
    EXPECT_TRUE(TFHTML::openWindow()->TitEdit->text().startsWith(QStringLiteral("Beschreibungen "))) << qPrintable(TFHTML::openWindow()->TitEdit->text());
    EXPECT_EQ(TFHTML::openWindow()->UntVEdit->text(), TFHTML::SubfolderName(QStringLiteral("Beschr") + dbName));
    // At least its designed size, and no control of any page squeezed below what it needs.
    EXPECT_GE(TFHTML::openWindow()->width(), 724);
    EXPECT_GE(TFHTML::openWindow()->height(), 524);
    for (int page = 0; page < TFHTML::openWindow()->PageControl1->count(); ++page) {
        // Only the current page's controls count as visible, so each page is brought to the front
        // and its events are processed, which lays it out before heights are measured.
        TFHTML::openWindow()->PageControl1->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (QWidget* w : TFHTML::openWindow()->PageControl1->currentWidget()->findChildren<QWidget*>()) {
            // Only controls that take input are measured: spin boxes, buttons, line edits and
            // combo boxes. Labels, containers and hidden controls are passed over.
            if (!w->isVisible() || !(qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                     qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) ||
                qobject_cast<QAbstractSpinBox*>(w->parentWidget()))  // a spin box's own edit
                continue;
            EXPECT_GE(w->height(), w->minimumSizeHint().height())
                << "page " << page << ": " << qPrintable(w->objectName()) << " " << w->metaObject()->className();
        }
    }
    for (const char* name : {"HtmBtn", "StdBtn", "ThemaBtn", "ResetBtn", "ResetBtn1", "ResetBtn2", "Button1", "Button12"})
        EXPECT_NE(TFHTML::openWindow()->findChild<QPushButton*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(testsupport::findMenuItem(*TFHTML::openWindow(), QStringLiteral("Datei/Einstellungen laden")), nullptr);
    EXPECT_NE(testsupport::findMenuItem(*TFHTML::openWindow(), QStringLiteral("Datei/Einstellungen speichern")), nullptr);
}

TEST_F(HtmlWindowTest, TheAncestorListsMenuOpensTheWindowForAKekuleSite) {
    // The database position and CurrentPN are both set to Karl, so that the menu item finds him
    // whichever it uses. His name then has to appear in the title and in the subfolder.
    form->database().GoToPN(3);
    state().CurrentPN = 3;
    QAction* item = testsupport::findMenuItem(*form, QStringLiteral("Auswertungen/Ahnenlisten/HTML: nach Kekule-Nummern"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_NE(TFHTML::openWindow(), nullptr);
    EXPECT_EQ(TFHTML::openWindow()->runType(), 1);
    EXPECT_EQ(TFHTML::openWindow()->runValue(), 1);
    EXPECT_EQ(TFHTML::openWindow()->TitEdit->text(), QStringLiteral("Ahnenliste nach Kekule: Berg Karl"));
    // Surname, given name and "Kek" run together without blanks: "Berg" + "Karl" + "Kek".
    EXPECT_EQ(TFHTML::openWindow()->UntVEdit->text(), QStringLiteral("BergKarlKek"));
}

TEST_F(HtmlWindowTest, StartingARunOfTheQueryResultWritesTheSiteAndOpensItsStartPage) {
    queryResult();
    QString opened;
    // OpenFileExternally is static and outlives this test. The replacement holds a reference to
    // the local variable opened, so the previous function is put back right after the click and
    // before any check.
    const auto previous = TFormA::OpenFileExternally;
    TFormA::OpenFileExternally = [&opened](const QString& path) { opened = path; };
    // The returned pointer is dropped on purpose: a constructed window is found through
    // openWindow().
    static_cast<void>(new TFHTML(form->database(), *SettingsDialog(), form));
    // The hook must be in place before OpenHtmlExport(0, 0), which fills the label from the result
    // table.
    TFHTML::openWindow()->hooks.resultTablePath = [this] { return state().DestFileN; };
    TFHTML::openWindow()->hooks.openFile = [](const QString& p) { TFormA::OpenFileExternally(p); };
    TFHTML::openWindow()->OpenHtmlExport(0, 0);
    EXPECT_EQ(TFHTML::openWindow()->UntVEdit->text(), QStringLiteral("Abfrage"));
    EXPECT_EQ(TFHTML::openWindow()->Label16->text(), QStringLiteral("3 Datensätze"));
    TFHTML::openWindow()->PathEdit->setText(mainPath);
    // Switched on before the run and checked again after it: a run must leave the user's own
    // option as it was.
    SettingsDialog()->setChecked(QStringLiteral("mBilder"), true);
    TFHTML::openWindow()->HtmBtnClick();
    TFormA::OpenFileExternally = previous;
    // The start page lies in the main folder under the proposed subfolder: mainPath, then
    // "Abfrage", then "welcome.htm". The run has finished when HtmBtnClick returns, so the path
    // can be compared at once.
    EXPECT_EQ(opened, mainPath + QStringLiteral("Abfrage/welcome.htm")) << qPrintable(user.messages().join(u'|'));
    EXPECT_TRUE(QFile::exists(opened));
    EXPECT_TRUE(SettingsDialog()->checked(QStringLiteral("mBilder")));
    // The window keeps its options in the database folder when it closes.
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + html::HtmlSettingsFileName));
}

TEST_F(HtmlWindowTest, TheDescendantMenuMakesTheSiteOfThePersonsDescendants) {
    // Each item of "HTML-Liste" opens the window with run type 2 and its stem kind.
    const struct {
        const char* path;
        int value;
    } items[] = {{"alle Nachfahren", 0}, {"NamensStämme FName", 1}, {"VaterStämme", 2}, {"MutterStämme", 3}};
    // Hans is the start person for all the items below; the site written at the end counts his
    // descendants.
    form->database().GoToPN(1);
    state().CurrentPN = 1;
    for (const auto& c : items) {
        QAction* item = testsupport::findMenuItem(
            *form, QStringLiteral("Auswertungen/Nachfahrenlisten/HTML-Liste/") + QString::fromUtf8(c.path));
        ASSERT_NE(item, nullptr) << c.path;
        ASSERT_TRUE(item->isEnabled()) << c.path;
        // The window of the item before is not closed in between, so each trigger has to set the
        // run type and the value anew.
        item->trigger();
        ASSERT_NE(TFHTML::openWindow(), nullptr);
        EXPECT_EQ(TFHTML::openWindow()->runType(), 2) << c.path;
        EXPECT_EQ(TFHTML::openWindow()->runValue(), c.value) << c.path;
    }
    for (const char* path : {"Auswertungen/Ahnenlisten/HTML: Spitzenahnen", "Auswertungen/Ahnenlisten/HTML: Stämme nach LV",
                             "Auswertungen/Ahnenlisten/HTML: nach Kekule-Nummern + LV",
                             "Auswertungen/Nachfahrenlisten/HTML-Liste/Stämme nach LV",
                             "Auswertungen/Nachfahrenlisten/HTML-Liste/Stämme aus Tabelle"}) {
        // These items are only looked up and not triggered; being present and enabled is enough
        // here.
        QAction* item = testsupport::findMenuItem(*form, QString::fromUtf8(path));
        ASSERT_NE(item, nullptr) << path;
        EXPECT_TRUE(item->isEnabled()) << path;
    }
    // "alle Nachfahren" of Hans: Hans and his son Karl; Anna is Karl's mother, not Hans's
    // descendant. The window's start writes the site and opens its start page.
    testsupport::findMenuItem(*form, QStringLiteral("Auswertungen/Nachfahrenlisten/HTML-Liste/alle Nachfahren"))->trigger();
    QString opened;
    // Set after the menu item was triggered, so that it replaces whatever the menu installed, and
    // before the click that calls it.
    TFHTML::openWindow()->hooks.openFile = [&opened](const QString& p) { opened = p; };
    TFHTML::openWindow()->PathEdit->setText(mainPath);
    // The answer is laid ready before the click, because the question comes up while HtmBtnClick
    // is running.
    user.answerNo();  // keep the help table
    TFHTML::openWindow()->HtmBtnClick();
    ASSERT_FALSE(opened.isEmpty()) << qPrintable(user.messages().join(u'|'));
    QFile start(opened);
    ASSERT_TRUE(start.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(start.readAll()).contains(QStringLiteral("2 Personen")));
}

TEST_F(HtmlWindowTest, ClosingAThemeSeriesWritesTheThemeIndex) {
    queryResult();
    static_cast<void>(new TFHTML(form->database(), *SettingsDialog(), form));
    TFHTML::openWindow()->hooks.resultTablePath = [this] { return state().DestFileN; };
    QString opened;
    // Holds only the path handed over last, so it is read after ThemaBtnClick and not after the
    // run itself.
    TFHTML::openWindow()->hooks.openFile = [&opened](const QString& p) { opened = p; };
    TFHTML::openWindow()->OpenHtmlExport(0, 0);
    TFHTML::openWindow()->PathEdit->setText(mainPath);
    // With the second entry chosen, the run does not end the work: it leaves a series open, which
    // shows ThemaBtn and makes close() return false until the series is finished.
    TFHTML::openWindow()->ThBox->setCurrentIndex(1);
    TFHTML::openWindow()->ObTitEdit->setText(QStringLiteral("Unsere Familien"));
    TFHTML::openWindow()->HtmBtnClick();
    ASSERT_TRUE(TFHTML::openWindow()->ThemaBtn->isVisible()) << qPrintable(user.messages().join(u'|'));
    EXPECT_FALSE(TFHTML::openWindow()->close());  // an open series keeps the window
    TFHTML::openWindow()->ThemaBtnClick();
    // The index of the series lies in the main folder itself, above the subfolders of its sites.
    // Its link to the one site written is therefore relative: "Abfrage/html/frames.htm".
    EXPECT_EQ(opened, QDir(mainPath).filePath(QStringLiteral("index.htm")));
    QFile index(opened);
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString page = QString::fromLatin1(index.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("Unsere Familien")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"Abfrage/html/frames.htm\">")));
}

TEST_F(HtmlWindowTest, SettingsAreKeptPerDatabaseAndOptionFilesNeedTheirMark) {
    static_cast<void>(new TFHTML(form->database(), *SettingsDialog(), form));
    TFHTML::openWindow()->OpenHtmlExport(4, -1);
    TFHTML::openWindow()->StdBtnClick();
    EXPECT_EQ(spin("HCtr")->value(), 80);
    EXPECT_EQ(spin("ICtr")->value(), 90);
    EXPECT_EQ(spin("BCtr")->value(), 230);
    // A proband option and its table counterpart exclude each other.
    check("mAT2")->click();
    // click() does nothing on a disabled box. Choosing one of the pair may disable the other, so
    // each is enabled before it is clicked, and the exclusion is then tested in both directions.
    check("mAT3")->setEnabled(true);
    check("mAT3")->click();
    EXPECT_FALSE(check("mAT2")->isChecked());
    check("mAT2")->setEnabled(true);
    check("mAT2")->click();
    EXPECT_FALSE(check("mAT3")->isChecked());
    // This box is the witness for the rest of the test: it is saved as on, must be on again in the
    // next window, is then switched off, and only a successful load may switch it back on.
    check("mStat")->setChecked(true);
    TFHTML::openWindow()->PathEdit->setText(mainPath);
    // "Einstellungen speichern" puts the mark into the name.
    user.answerFile(state().DatabaseDir + QStringLiteral("Meine.opt"));
    TFHTML::openWindow()->Einstellungenspeichern1Click();
    // The mark goes between name and extension: the answer "Meine.opt" becomes "Meine_HTM.opt".
    const QString optionFile = state().DatabaseDir + QStringLiteral("Meine_HTM.opt");
    ASSERT_TRUE(QFile::exists(optionFile));
    TFHTML::openWindow()->close();
    EXPECT_EQ(TFHTML::openWindow(), nullptr);  // released; its settings written into the database folder
    // openWindow() is already null, but the object may still be waiting for deletion; it is
    // removed before the next window is constructed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // OpenHtmlExport is not called this time: constructing the window must be enough to bring back
    // the settings of the database folder.
    static_cast<void>(new TFHTML(form->database(), *SettingsDialog(), form));
    EXPECT_TRUE(check("mStat")->isChecked());
    EXPECT_EQ(spin("BCtr")->value(), 230);
    EXPECT_EQ(TFHTML::openWindow()->PathEdit->text(), mainPath);
    // Loading: a file without the mark is refused, one with it is read.
    check("mStat")->setChecked(false);
    // A plain copy: the content is that of the accepted file and only the name lacks the mark, so
    // the refusal can rest on the name alone.
    QFile::copy(optionFile, state().DatabaseDir + QStringLiteral("Ohne.opt"));
    user.answerFile(state().DatabaseDir + QStringLiteral("Ohne.opt"));
    TFHTML::openWindow()->Einstellungenladen1Click();
    EXPECT_FALSE(check("mStat")->isChecked());
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("falsche Kennung")));
    user.answerFile(optionFile);
    TFHTML::openWindow()->Einstellungenladen1Click();
    EXPECT_TRUE(check("mStat")->isChecked());
}

TEST_F(HtmlWindowTest, ThePictureOverviewIsOfferedWhenPicturesArePossibleAndWrittenByTheStart) {
    queryResult();
    // These four options together decide whether pictures can occur. All are off at first, so the
    // overview must not be offered; switching on one of them is enough to offer it.
    SettingsDialog()->setChecked(QStringLiteral("mBild"), false);
    SettingsDialog()->setValue(QStringLiteral("BildGrp"), 0);
    SettingsDialog()->setChecked(QStringLiteral("mQBild"), false);
    SettingsDialog()->setValue(QStringLiteral("AlbumArt"), 0);
    static_cast<void>(new TFHTML(form->database(), *SettingsDialog(), form));
    TFHTML::openWindow()->hooks.resultTablePath = [this] { return state().DestFileN; };
    TFHTML::openWindow()->hooks.openFile = [](const QString&) {};
    TFHTML::openWindow()->OpenHtmlExport(0, 0);
    QComboBox* structure = TFHTML::openWindow()->findChild<QComboBox*>(QStringLiteral("BildAlbGlied"));
    ASSERT_NE(structure, nullptr);
    EXPECT_FALSE(check("mBildAlb")->isEnabled());
    // Memo pictures make an overview possible; its structure counts with the overview on.
    SettingsDialog()->setChecked(QStringLiteral("mBild"), true);
    // The options were changed behind the window's back; opening the export again makes it judge
    // them anew.
    TFHTML::openWindow()->OpenHtmlExport(0, 0);
    EXPECT_TRUE(check("mBildAlb")->isEnabled());
    // Set to off first, so that the later setChecked(true) is a real change and the dependent
    // controls are tested in both states.
    check("mBildAlb")->setChecked(false);
    EXPECT_FALSE(structure->isEnabled());
    EXPECT_FALSE(check("mBildAlbJPGKomm")->isEnabled());
    check("mBildAlb")->setChecked(true);
    EXPECT_TRUE(structure->isEnabled());
    EXPECT_TRUE(check("mBildAlbJPGKomm")->isEnabled());
    TFHTML::openWindow()->PathEdit->setText(mainPath);
    TFHTML::openWindow()->HtmBtnClick();
    // The persons show no picture: the overview says so, and so is the user told.
    const QString overview = mainPath + QStringLiteral("Abfrage/html/bldinx.htm");
    QFile page(overview);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << qPrintable(user.messages().join(u'|'));
    EXPECT_TRUE(QString::fromLatin1(page.readAll()).contains(QStringLiteral("Mangels Bilder")));
    // An overview without pictures is still written as a page, but the user also gets a message,
    // so both are checked.
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Mangels Bilder konnte keine Bilderübersicht erstellt werden.")))
        << qPrintable(user.messages().join(u'|'));
}

TEST_F(HtmlWindowTest, QuellenhinweiseLinksThePersonsSourcesToTheSourceTextPages) {
    queryResult();
    familydb::FamilyDatabase& db = form->database();
    // The edit below works on the record the table stands on, so Hans must be found first. The
    // text after the "$", KB01, comes back as the anchor name and as the link target.
    ASSERT_TRUE(db.GoToPN(1));
    db.ATab->edit();
    db.ATab->setValue(f::Quellen, QStringLiteral("$ KB01"));
    db.ATab->post();
    // Source notes "einfügen" as "Anmerkungen / Hyperlinks".
    SettingsDialog()->setChecked(QStringLiteral("mDOC"), true);
    SettingsDialog()->setItemIndex(QStringLiteral("QuGrp"), 3);
    static_cast<void>(new TFHTML(db, *SettingsDialog(), form));
    TFHTML::openWindow()->hooks.resultTablePath = [this] { return state().DestFileN; };
    TFHTML::openWindow()->hooks.openFile = [](const QString&) {};
    TFHTML::openWindow()->OpenHtmlExport(0, 0);
    // Asserted before use, since the next line would otherwise call through a null pointer.
    ASSERT_NE(check("mHtmNotes"), nullptr);
    check("mHtmNotes")->setChecked(true);
    TFHTML::openWindow()->PathEdit->setText(mainPath);
    TFHTML::openWindow()->HtmBtnClick();
    QFile texts(mainPath + QStringLiteral("Abfrage/html/t000000.htm"));
    ASSERT_TRUE(texts.open(QIODevice::ReadOnly)) << qPrintable(user.messages().join(u'|'));
    EXPECT_TRUE(QString::fromLatin1(texts.readAll()).contains(QStringLiteral("<a name=\"KB01\"></a>")));
    // Both ends are checked: the anchor in the text page above and the link in the person page
    // here. The two pages lie in the same folder, so the link carries no path.
    QFile persons(mainPath + QStringLiteral("Abfrage/html/p000000.htm"));
    ASSERT_TRUE(persons.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(persons.readAll()).contains(QStringLiteral("<a href=\"t000000.htm#KB01\"")));
    // The run must not switch the user's option off.
    EXPECT_TRUE(SettingsDialog()->checked(QStringLiteral("mDOC")));
}

// Everything before the first letter is dropped, as in "123 Berg", which gives "Berg". Blanks and
// quotes vanish and "ü" becomes "ue". A text without letters, such as "--", gives an empty name,
// so a caller has to be ready for that.
TEST(HtmlWindowNames, SubfoldersBeginWithALetter) {
    const struct {
        const char* text;
        const char* folder;
    } cases[] = {
        {"Berg Hans", "BergHans"}, {"123 Berg", "Berg"}, {"\"Berg\"", "Berg"}, {"", ""}, {"--", ""},
        {"Müller", "Mueller"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFHTML::SubfolderName(QString::fromUtf8(c.text)), QString::fromUtf8(c.folder)) << c.text;
}

// One source per option: a run from a fresh settings folder, given the site window's options as
// its settings file leaves them with the same few changed, writes the site the window writes
// after those changes were clicked.
TEST_F(HtmlWindowTest, TheWindowWritesTheSiteOfAFreshSettingsFolderWithItsOwnOptionsChanged) {
    queryResult();
    const QString title = QStringLiteral("Familie Berg");
    // Each door writes into its own main folder, so neither site can overwrite the other.
    for (const char* folder : {"fenster", "ohne"})
        QDir().mkpath(mainPath + QString::fromLatin1(folder));
    // The window's door: its own options changed through its controls.
    static_cast<void>(new TFHTML(form->database(), *SettingsDialog(), form));
    TFHTML* window = TFHTML::openWindow();
    window->hooks.resultTablePath = [this] { return state().DestFileN; };
    window->hooks.openFile = [](const QString&) {};
    window->OpenHtmlExport(0, 0);
    window->PathEdit->setText(mainPath + QStringLiteral("fenster/"));
    window->TitEdit->setText(title);
    // A click toggles, so this switches the box off only because it is on by default. The headless
    // side below sets the same two options to false outright.
    check("mFrames")->click();
    check("mZMark")->click();
    spin("colmaxCtr")->setValue(3);
    // Read after OpenHtmlExport has proposed it, then passed to the headless run as well, so that
    // both sites get the same folder name.
    const QString theme = window->UntVEdit->text();
    // The button itself is clicked here, not the method behind it, so its connection is tested
    // too.
    window->HtmBtn->click();
    ASSERT_TRUE(QFile::exists(mainPath + QStringLiteral("fenster/") + theme + QStringLiteral("/welcome.htm")))
        << qPrintable(user.messages().join(u'|'));

    // The headless door: a store no settings file reached, and the window's settings file
    // as a fresh database folder gives it, with the same changes.
    settings::OptionStore fresh;
    fresh.bindDatabaseState(state());
    // The same names as SetUp gives the settings dialog; the fresh store knows nothing of that
    // dialog.
    fresh.setValue(fresh.require(settings::options::TFDExch::Nachname), QStringLiteral("Berg"));
    fresh.setValue(fresh.require(settings::options::TFDExch::Vorname), QStringLiteral("Anna"));
    html::SiteRunRequest r;
    // Run type and value must match the OpenHtmlExport(0, 0) of the window above.
    r.runType = 0;
    r.runValue = 0;
    // The folder "keine" does not exist, so nothing is read and the defaults remain, as with a new
    // database folder.
    r.window = html::LoadHtmlSettings(home_->path() + QStringLiteral("keine/VLNHTML.ini"),
                                      html::DefaultHtmlSettings(Program().ProgramDir, state().DatabaseDir));
    // The keys are the object names of the window's controls, the same names check() and spin()
    // look up. Only the main folder differs between the two runs.
    r.window.texts[QStringLiteral("PathEdit")] = mainPath + QStringLiteral("ohne/");
    r.window.texts[QStringLiteral("TitEdit")] = title;
    r.window.checks[QStringLiteral("mFrames")] = false;
    r.window.checks[QStringLiteral("mZMark")] = false;
    r.window.numbers[QStringLiteral("colmaxCtr")] = 3;
    r.resultTablePath = state().DestFileN;
    r.theme = theme;
    r.headerFolder = Program().ProgramDir + QStringLiteral("AF_Texte/Header/");
    {
        // The database is given only the address of this object, so it must live until the old
        // options are put back; both happen inside this block.
        settings::StoreOptions source(fresh);
        familydb::FamilyDatabase& database = form->database();
        const familydb::OptionSource& before = database.options();
        database.setOptions(&source);
        html::ThemeBook themes;
        const html::SiteRunResult result = html::SiteRun(database, html::SiteSettings{fresh, nullptr, {}, {}}, themes).Start(r);
        // Put back before the assertion, which leaves the function when it fails and would
        // otherwise leave the database pointing to a destroyed object.
        database.setOptions(&before);
        ASSERT_EQ(result.outcome, html::SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    }

    // The keys are paths relative to the site's folder, so the two maps can be compared although
    // the folders differ.
    const QMap<QString, QByteArray> windowSite = sitetest::SiteFiles(mainPath + QStringLiteral("fenster/") + theme);
    const QMap<QString, QByteArray> headlessSite = sitetest::SiteFiles(mainPath + QStringLiteral("ohne/") + theme);
    // Without this check two empty sites would count as equal and the loop below would test
    // nothing.
    ASSERT_FALSE(windowSite.isEmpty());
    // The key lists are compared as well, because the loop walks only the window's files and would
    // miss an extra file of the headless site.
    EXPECT_EQ(windowSite.keys(), headlessSite.keys());
    for (auto it = windowSite.cbegin(); it != windowSite.cend(); ++it)
        EXPECT_EQ(it.value(), headlessSite.value(it.key())) << qPrintable(it.key());
    // The changes reached the pages: no frames.
    EXPECT_FALSE(windowSite.value(QStringLiteral("index.htm")).contains("<frameset"));
}
