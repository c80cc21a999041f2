// The picture viewer (zoom steps, lists with missing files, unreadable and huge pictures,
// the slide show), the list composer, and the signpost window (its index, the search from
// three characters, executing a menu command, windows released after the index was built).

#include "common/windowsettings.h"
#include "exchange/tfdexch.h"
#include "familydb/programcontext.h"
#include "familydb/picturelists.h"
#include "mainwindow/pictureviewer.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/signpost.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

// Fixture for tests that share program-wide state: the picture list and current picture in
// Program(), the window places, and the single instances of viewer and signpost. SetUp brings the
// state to a known start and TearDown removes the windows and puts the places back, so the tests
// do not depend on their order.
class PictureWindowTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        // A copy of the whole structure is kept before its settings directory is pointed into the
        // scratch folder, so the user's real window settings stay out of the tests.
        savedPlaces_ = commonWindowPlaces();
        commonWindowPlaces().settingsDir = scratch_.path() + QStringLiteral("/config/");
        // The closing slash is part of the value, since the tests append bare file names to it.
        pictures = scratch_.path() + QStringLiteral("/Bilder/");
        QDir().mkpath(pictures);
        // Program() outlives a single test; a list left by an earlier one would change which
        // picture comes next.
        Program().PictureList.clear();
        Program().PictureListFile.clear();
        Program().CurrentPictureDir.clear();
        Program().CurrentPictureName.clear();
        Program().SinglePictureMode = true;
    }
    void TearDown() override {
        // The windows go first, while the scratch settings directory is still in force and the
        // base fixture is still set up. Either may not have been opened, hence the check for null.
        if (TFGBild* v = TFGBild::Instance())
            delete v;
        if (TFWegW* w = TFWegW::Instance())
            delete w;
        commonWindowPlaces() = savedPlaces_;
        FamilyDbTest::TearDown();
    }
    // Saves a plain picture in the format its name's ending asks for and returns the full path.
    // The check is an EXPECT because gtest allows a fatal ASSERT only in functions that return
    // void.
    QString picture(const QString& name, QSize size = QSize(300, 200)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        const QString path = pictures + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Deletes its folder when the fixture is destroyed, which is after TearDown has closed the
    // windows.
    QTemporaryDir scratch_;
    CommonWindowPlaces savedPlaces_;
    QString pictures;
};

TEST_F(PictureWindowTest, ZoomCommandsStepTheWidthAndComeBack) {
    createDatabase();
    openDatabase();
    const QString path = picture(QStringLiteral("Oma.png"));
    ASSERT_TRUE(form->ShowSinglePicture(path));
    TFGBild* viewer = TFGBild::Instance();
    ASSERT_NE(viewer, nullptr);
    // A picture of 300 pixels starts at its own size, the 100% the title shows at the end.
    EXPECT_EQ(viewer->geometryOfPicture().width(), 300);
    struct Step {
        int tag;
        // The steps run on one viewer, so each width results from the one before: tag 1 goes 300,
        // 400, 600, tag 2 takes the same steps back, and tag 3 leaves the picture at its original
        // 300.
        int width;
    } steps[] = {{1, 400}, {1, 600}, {2, 400}, {2, 300}, {3, 300}};
    for (const Step& s : steps) {
        viewer->groesser1Click(s.tag);
        // The computed geometry and the label that carries the picture are compared separately, as
        // one could change without the other.
        EXPECT_EQ(viewer->geometryOfPicture().width(), s.width) << s.tag;
        EXPECT_EQ(viewer->Image1->width(), s.width) << s.tag;
    }
    EXPECT_TRUE(viewer->windowTitle().startsWith(QStringLiteral("Oma.png 300:200 # 100%")));
    // a single picture shows its comment without a position in a list
    EXPECT_TRUE(Program().SinglePictureMode);
    // In a list the comment begins with a position such as "2/2", so a slash here would mean that
    // the single picture is treated as part of one.
    EXPECT_FALSE(viewer->Memo1->toPlainText().contains(u'/'));
}

TEST_F(PictureWindowTest, StepsShowThePositionAndTheSlideShowStopsOnAListOfMissingFiles) {
    createDatabase();
    openDatabase();
    picture(QStringLiteral("a.png"));
    picture(QStringLiteral("b.png"));
    // Opening one picture also makes its neighbours in the folder reachable, which is why the step
    // below finds b.png without any list having been loaded.
    ASSERT_TRUE(form->ShowSinglePicture(pictures + QStringLiteral("a.png")));
    TFGBild* viewer = TFGBild::Instance();
    viewer->nextClick(0);
    EXPECT_EQ(Program().CurrentPictureName, QStringLiteral("b.png"));
    // b.png is the second of the two files in the folder.
    EXPECT_TRUE(viewer->Memo1->toPlainText().startsWith(QStringLiteral("2/2  ")));

    // a list whose files are all gone: one warning per entry, then the slide show stops
    Program().PictureList = {QStringLiteral("x.jpg"), QStringLiteral("y.jpg")};
    // The current name must be an entry of the new list, since the viewer steps on from it.
    Program().CurrentPictureName = QStringLiteral("x.jpg");
    viewer->automatisch1Click();
    EXPECT_TRUE(viewer->slideShowRunning());
    user.clearCalls();
    // The tick is called directly so the test need not wait for the timer. It goes through both
    // entries in this one call, with a warning for each, and must then give up; otherwise it would
    // go round the list of missing files without end.
    viewer->TimerTick();
    EXPECT_FALSE(viewer->slideShowRunning());
    EXPECT_EQ(user.messages(2).size(), 2);
}

TEST_F(PictureWindowTest, BadPicturesWarnInsteadOfShowing) {
    createDatabase();
    openDatabase();
    // A file with a picture's ending and text inside, to tell "cannot be read" from "does not
    // exist".
    QFile broken(pictures + QStringLiteral("kaputt.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("kein Bild");
    broken.close();
    struct Case {
        QString path;
        QString message;
    } cases[] = {
        {pictures + "fehlt.jpg", pictures + "fehlt.jpg existiert nicht!"},
        {pictures + "kaputt.jpg", pictures + "kaputt.jpg kann nicht als Bild gelesen werden!"},
    };
    for (const Case& c : cases) {
        user.clearCalls();
        // The call returns true in both cases, so its result says nothing about whether a picture
        // is visible; the warning is what tells them apart.
        EXPECT_TRUE(form->ShowSinglePicture(c.path));
        // Compares the whole list, so a second message for the same picture would fail too.
        EXPECT_EQ(user.messages(2), QStringList{c.message});
    }
}

TEST_F(PictureWindowTest, AHugePictureIsNotDecodedWhole) {
    createDatabase();
    openDatabase();
    // At one bit per pixel the picture takes 20000 * 20000 / 8 = 50 million bytes here. Decoded at
    // 32 bits per pixel it would need 1.6 billion.
    QImage huge(20000, 20000, QImage::Format_Mono);
    huge.fill(0);
    const QString path = pictures + QStringLiteral("riesig.png");
    ASSERT_TRUE(huge.save(path));
    // Releases those 50 million bytes before the viewer starts its work.
    huge = QImage();
    user.clearCalls();
    ASSERT_TRUE(form->ShowSinglePicture(path));
    // Its format cannot be decoded reduced: it is refused with a warning instead of being
    // decoded at 400 million pixels.
    EXPECT_EQ(user.messages(2), QStringList{path + " kann nicht als Bild gelesen werden!"});
    // The viewer window itself exists although the picture was refused; its picture label has to
    // be empty.
    TFGBild* viewer = TFGBild::Instance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->Image1->pixmap().isNull());
}

TEST_F(PictureWindowTest, TheComposerTransfersMovesAndRemovesEntries) {
    createDatabase();
    openDatabase();
    // Opened without a parent, so no other object deletes the composer; the test does so at its
    // end, and TearDown does not look after it.
    TFGAlb& alb = TFGAlb::Open(form->database(), nullptr);
    alb.SrcList->addItems({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    // The source list was filled from outside the composer's own handlers, so the buttons have to
    // be brought up to date by hand.
    alb.UpdateButtons();
    // Nothing is selected in the source and the destination is empty, so there is nothing to
    // include and nothing to transfer.
    EXPECT_FALSE(alb.IncludeBtn->isEnabled());
    EXPECT_FALSE(alb.XferBtn->isEnabled());
    alb.SrcList->item(0)->setSelected(true);
    alb.SrcList->item(2)->setSelected(true);
    alb.IncludeBtnClick();
    alb.IncludeBtnClick();  // entries already there are not added twice
    auto dst = [&] {
        QStringList l;
        for (int i = 0; i < alb.DstList->count(); ++i)
            l << alb.DstList->item(i)->text();
        return l;
    };
    EXPECT_EQ(dst(), (QStringList{"a.jpg", "c.jpg"}));
    // Including everything adds just the missing b.jpg, at the end: the entries already there keep
    // their places and the order of the source is not restored.
    alb.IncAllBtnClick();
    EXPECT_EQ(dst(), (QStringList{"a.jpg", "c.jpg", "b.jpg"}));
    // Moves and removals act on the selection, so it is cleared first to leave exactly one entry
    // selected.
    alb.DstList->clearSelection();
    alb.DstList->item(2)->setSelected(true);
    alb.MoveBtnClick(-1);
    EXPECT_EQ(dst(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    // The selection travels with the entry. That lets the repeated calls carry b.jpg from row 1 to
    // row 0 without selecting it again, and the further one finds it at the top.
    alb.MoveBtnClick(-1);
    alb.MoveBtnClick(-1);  // at the top nothing moves
    EXPECT_EQ(dst(), (QStringList{"b.jpg", "a.jpg", "c.jpg"}));
    EXPECT_EQ(alb.DstList->currentRow(), 0);
    alb.DstList->clearSelection();
    // Row 1 is a.jpg after the moves, so b.jpg and c.jpg remain.
    alb.DstList->item(1)->setSelected(true);
    alb.ExcludeBtnClick();
    EXPECT_EQ(dst(), (QStringList{"b.jpg", "c.jpg"}));
    EXPECT_TRUE(alb.XferBtn->isEnabled());
    // a missing picture's preview says so
    EXPECT_EQ(alb.FileLabel->text(), QStringLiteral("Bild existiert nicht"));
    // without a loaded list, "Liste" is refused
    alb.FillBtnClick();
    // Compares the last message only, as earlier steps may have reported something.
    EXPECT_EQ(user.messages(2).last(), QStringLiteral("Keine BildListe definiert!"));
    // Reached even after a failed check, since the checks above do not end the test.
    delete &alb;
}

TEST_F(PictureWindowTest, TheViewerSavesItsListUnderThePrefix) {
    createDatabase();
    openDatabase();
    picture(QStringLiteral("a.png"));
    ASSERT_TRUE(form->ShowSinglePicture(pictures + QStringLiteral("a.png")));
    TFGBild* viewer = TFGBild::Instance();
    // The list was built from the folder, which holds this one picture.
    ASSERT_EQ(Program().PictureList, QStringList{"a.png"});
    // The answer for the file dialog has to be laid ready before the command that opens it.
    user.answerFile(scratch_.path() + QStringLiteral("/Familie.txt"));
    viewer->BildListeSpeichernunter1Click();
    // The name chosen was Familie.txt; the prefix goes before the file name and not before the
    // folder, and the program remembers the changed path.
    EXPECT_EQ(Program().PictureListFile, scratch_.path() + QStringLiteral("/BL_Familie.txt"));
    EXPECT_TRUE(QFile::exists(Program().PictureListFile));
    EXPECT_TRUE(user.messages().contains(QStringLiteral("BL_ wurde hinzugefügt:   BL_Familie.txt")));
}

// ---------------------------------------------------------------- signpost

QStringList texts(const QList<signpost::Entry>& entries) {
    QStringList out;
    for (const signpost::Entry& e : entries)
        out << e.text;
    return out;
}

TEST_F(PictureWindowTest, TheSignpostIndexesItselfAndSearchesFromThreeCharacters) {
    createDatabase();
    openDatabase();
    // Goes through the real menu item, so its connection to the window is tested along with the
    // index.
    QAction* item = form->menuItem(QStringLiteral("Wegweiser1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    TFWegW* w = TFWegW::Instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), QSize(600, 230));
    const QStringList all = texts(w->index());
    // The signpost lists its own controls too; a button appears in square brackets.
    EXPECT_TRUE(all.contains(QStringLiteral("Wegweiser - [Aktualisieren]")));
    // The prefix is derived from the current title and not written out, because the title may
    // carry more than the window's name.
    const QString mainPrefix = signpost::WindowPrefix(form->windowTitle());
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const QString& t) {
        return t.startsWith(mainPrefix) && t.contains(QStringLiteral(">>Wegweiser<<"));
    })) << "the main window's menu items are indexed under " << qPrintable(mainPrefix);
    // The caption of the signpost's own search field must not turn up as an entry.
    for (const QString& t : all)
        EXPECT_FALSE(t.contains(QStringLiteral("Suche:"))) << qPrintable(t);
    // sorted without regard to case
    QStringList sorted = all;
    // A stable sort leaves entries that differ just in case in the order they already have, so the
    // comparison does not demand an order among them.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(all, sorted);

    // Two characters or none give no hits; from three on the search runs without regard to case,
    // as "akt" and "SPEICHER" show.
    struct Case {
        const char* search;
        bool some;
    } cases[] = {{"Ak", false}, {"", false}, {"akt", true}, {"SPEICHER", true}};
    for (const Case& c : cases) {
        // Setting the text is enough to start the search; no button is pressed.
        w->Edit1->setText(QString::fromUtf8(c.search));
        EXPECT_EQ(!w->hits().isEmpty(), c.some) << c.search;
        EXPECT_EQ(w->Label2->text(), QString::number(w->hits().size()) + QStringLiteral(" Einträge von ") +
                                         QString::number(w->index().size()));
        // An empty result passes this loop, which is why the number of hits is checked first.
        for (const signpost::Entry& e : w->hits())
            EXPECT_TRUE(e.text.contains(QString::fromUtf8(c.search), Qt::CaseInsensitive));
    }
    // Shortening the text after a search with hits must empty the result again; the two-character
    // case above ran before there were any.
    w->Edit1->setText(QStringLiteral("Ak"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("0 Einträge von ") + QString::number(w->index().size()));
}

// Builds a window by hand with one example of each kind of control the index covers or leaves out.
// It needs no database and the window is never shown, so being on screen is no condition for an
// entry.
TEST(SignpostIndex, WalksMenusPagesAndLabelledControls) {
    QMainWindow window;
    // The blanks and the part after the dash must not reach the entries, which all begin with
    // "Einstellungen".
    window.setWindowTitle(QStringLiteral("  Einstellungen  - Optionen"));
    QMenu* datei = window.menuBar()->addMenu(QStringLiteral("&Datei"));
    datei->addAction(QStringLiteral("&Speichern"));
    datei->addSeparator();
    QMenu* hidden = datei->addMenu(QStringLiteral("Versteckt"));
    hidden->addAction(QStringLiteral("Geheim"));
    // The submenu is hidden through its own action while the item inside stays visible by itself,
    // so the walk has to stop at the submenu to keep "Geheim" out.
    hidden->menuAction()->setVisible(false);
    datei->addAction(QStringLiteral("Unsichtbar"))->setVisible(false);
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    auto* tabs = new QTabWidget(central);
    auto* page = new QWidget;
    auto* group = new QGroupBox(QStringLiteral("Bilder"), page);
    auto* groupLayout = new QVBoxLayout(group);
    auto* check = new QCheckBox(QStringLiteral("JPG-Kommentar"), group);
    groupLayout->addWidget(check);
    groupLayout->addWidget(new QCheckBox(QString(), group));  // no caption: not indexed
    auto* combo = new QComboBox(page);
    combo->addItems({QStringLiteral("parallel"), QStringLiteral("seriell")});
    auto* edit = new QLineEdit(page);
    auto* label = new QLabel(QStringLiteral("&Name:"), page);
    // The buddy is what ties a label to a control that can take the focus; the label below has
    // none.
    label->setBuddy(edit);
    new QLabel(QStringLiteral("ohne Ziel"), page);  // no focus control: not indexed
    auto* search = new QPushButton(QStringLiteral("Durchsuchen..."), page);  // file choosers are left out
    Q_UNUSED(search);
    tabs->addTab(page, QStringLiteral("Alben"));
    layout->addWidget(tabs);
    window.setCentralWidget(central);

    const QStringList all = texts(signpost::BuildIndex({&window}));
    // The marks show the kind: >>menu item<<, <check box>, =label=, «choice of a combo box». A
    // control on a tab is expected twice, once with the page's caption and once without, so it can
    // be found either way.
    const QStringList expected = {
        "Einstellungen - Alben",
        "Einstellungen - Alben - Bilder - <JPG-Kommentar>",
        "Einstellungen - Alben - =Name:=",
        "Einstellungen - Alben - «parallel»",
        "Einstellungen - Alben - «seriell»",
        "Einstellungen - Bilder - <JPG-Kommentar>",
        "Einstellungen - Datei - >>Speichern<<",
        "Einstellungen - =Name:=",
        "Einstellungen - «parallel»",
        "Einstellungen - «seriell»",
    };
    // Tests for presence and not for equality, so further entries are allowed.
    for (const QString& e : expected)
        EXPECT_TRUE(all.contains(e)) << qPrintable(e) << "\n" << qPrintable(all.join(u'\n'));
    for (const QString& t : all) {
        EXPECT_FALSE(t.contains(QStringLiteral("Geheim"))) << qPrintable(t);
        EXPECT_FALSE(t.contains(QStringLiteral("Unsichtbar"))) << qPrintable(t);
        EXPECT_FALSE(t.contains(QStringLiteral("ohne Ziel"))) << qPrintable(t);
        // The first letter is left out so that either spelling of it would be caught.
        EXPECT_FALSE(t.contains(QStringLiteral("urchsuchen"))) << qPrintable(t);
        // Empty brackets would come from the check box without a caption.
        EXPECT_FALSE(t.endsWith(QStringLiteral("<>"))) << qPrintable(t);
    }
    // The prefix is the part before the dash with the outer blanks removed.
    EXPECT_EQ(signpost::WindowPrefix(QStringLiteral("  Vorlind 15.0  - DB offen ")), QStringLiteral("Vorlind 15.0"));
}

TEST_F(PictureWindowTest, SignpostEntriesRunCommandsAndSurviveReleasedWindows) {
    createDatabase();
    openDatabase();
    // Has no parent, so the test decides when the window goes away; that moment is needed below.
    auto* other = new QMainWindow;
    other->setWindowTitle(QStringLiteral("Probe"));
    int runs = 0;
    QAction* run = other->menuBar()->addMenu(QStringLiteral("Test"))->addAction(QStringLiteral("Ausführen"));
    QObject::connect(run, &QAction::triggered, [&runs] { ++runs; });
    QAction* off = other->menuBar()->actions().first()->menu()->addAction(QStringLiteral("Abgeschaltet"));
    // Disabled but visible: the item stays in the index, and it is the attempt to run it that is
    // refused.
    off->setEnabled(false);
    auto* tabs = new QTabWidget(other);
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    auto* box = new QCheckBox(QStringLiteral("Markieren"), page2);
    tabs->addTab(page1, QStringLiteral("Eins"));
    // The first page stays in front, so choosing the check box on the second one must change the
    // page.
    tabs->addTab(page2, QStringLiteral("Zwei"));
    other->setCentralWidget(tabs);

    TFWegW& w = TFWegW::Open(form);
    // Rebuilds the index after the extra window is complete. The window is not handed over, so the
    // signpost has to find it among the application's windows.
    w.AktaulBtnClick();
    // Does what a user does: type a text, select the hit and release the mouse on it. The text
    // must match exactly one entry, otherwise row 0 could be another one.
    auto pick = [&](const QString& text) {
        w.Edit1->setText(text);
        EXPECT_EQ(w.hits().size(), 1) << qPrintable(text);
        w.ListBox2->setCurrentRow(0);
        w.ListBoxMouseUp(w.ListBox2);
    };
    user.clearCalls();
    // A menu command is run after a confirmation, so the answer has to be ready before the first
    // pick.
    user.answerYes();
    pick(QStringLiteral("Probe - Test - >>Ausführen<<"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(user.questions(), QStringList{"Soll der Menupunkt ausgeführt werden?"});
    pick(QStringLiteral(">>Abgeschaltet<<"));
    EXPECT_EQ(user.messages().last(), QStringLiteral("Der Menüpunkt ist derzeit nicht aktiv"));
    pick(QStringLiteral("Probe - Zwei - <Markieren>"));
    // The full entry names the page, which keeps the shorter entry of the same check box out of
    // the hits.
    EXPECT_EQ(tabs->currentWidget(), page2);
    EXPECT_EQ(box->window(), other);

    // the window is released after the index was built: a warning, nothing else
    w.Edit1->setText(QStringLiteral("Probe - Zwei - <Markieren>"));
    // The hit is already in the list when its window and controls are destroyed, so from here on
    // the entry refers to an object that is gone and must notice it.
    delete other;
    user.clearCalls();
    w.ListBox2->setCurrentRow(0);
    w.ListBoxMouseUp(w.ListBox2);
    EXPECT_EQ(user.messages(2), QStringList{"Objekt nicht sichtbar oder nicht (mehr) existent"});
}

}  // namespace

// Captions carry blanks for their tab's width, line breaks and accelerators; an entry shows
// every part once, trimmed, with single blanks between its words and no empty part.
TEST(SignpostIndex, CaptionPartsAreTrimmedAndEmptyPartsLeftOut) {
    // Each row gives the captions of a tab, a group and a check box with the entry they should
    // produce. The raw texts hold accelerators, outer and double blanks and a line break:
    // "Zwei\nZeilen" becomes "Zwei Zeilen", and a tab of blanks vanishes together with its
    // separator.
    struct Case {
        const char* tab;
        const char* group;
        const char* check;
        const char* expected;
    } cases[] = {
        {" &Anhänge   ", "", "Bilder", "Einstellungen - Anhänge - <Bilder>"},
        {"Alben", "  Seiten ", " mit  Kommentar ", "Einstellungen - Alben - Seiten - <mit Kommentar>"},
        {"   ", "", "Nur", "Einstellungen - <Nur>"},
        {"Zwei\nZeilen", "", "&Laden", "Einstellungen - Zwei Zeilen - <Laden>"},
        {"Web", "Titel", "  ", nullptr},  // a check box without a caption has no entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        QWidget window;
        window.setWindowTitle(QStringLiteral(" Einstellungen "));
        auto* layout = new QVBoxLayout(&window);
        auto* tabs = new QTabWidget(&window);
        layout->addWidget(tabs);
        auto* page = new QWidget;
        QWidget* holder = page;
        // An empty group text means no group box at all, with the check box directly on the page,
        // and not a group without a title.
        if (*c.group) {
            auto* group = new QGroupBox(QString::fromUtf8(c.group), page);
            new QVBoxLayout(group);
            holder = group;
        }
        auto* check = new QCheckBox(QString::fromUtf8(c.check), holder);
        // The layout exists only on the group box; the page itself has none.
        if (holder != page)
            holder->layout()->addWidget(check);
        tabs->addTab(page, QString::fromUtf8(c.tab));
        const QList<signpost::Entry> index = signpost::BuildIndex({&window});
        QStringList checkEntries;
        for (const signpost::Entry& e : index) {
            EXPECT_FALSE(e.text.contains(QStringLiteral("  "))) << qPrintable(e.text);
            EXPECT_FALSE(e.text.endsWith(QLatin1Char(' ')) || e.text.startsWith(QLatin1Char(' '))) << qPrintable(e.text);
            // Two dashes with a blank between them would be the trace of an empty part that was
            // joined in.
            EXPECT_FALSE(e.text.contains(QStringLiteral("- -"))) << qPrintable(e.text);
            // Entries are picked by the object they lead to and not by their text, so a wrong text
            // cannot hide an entry from the check.
            if (e.object == check)
                checkEntries << e.text;
        }
        const bool pageIndexed = std::any_of(index.begin(), index.end(), [&](const signpost::Entry& e) { return e.object == page; });
        EXPECT_EQ(pageIndexed, !QString::fromUtf8(c.tab).trimmed().isEmpty()) << "a page without a caption has no entry of its own";
        // The check box may have several entries, so the expected one has to be among them. A null
        // expectation asks for none at all.
        if (c.expected)
            EXPECT_TRUE(checkEntries.contains(QString::fromUtf8(c.expected))) << qPrintable(checkEntries.join(u'\n'));
        else
            EXPECT_TRUE(checkEntries.isEmpty()) << qPrintable(checkEntries.join(u'\n'));
    }
    // The joining is also tested without any widgets: accelerators and outer blanks go, and parts
    // that are empty or blank leave no separator behind.
    EXPECT_EQ(signpost::JoinCaptionParts({QStringLiteral("Einstellungen"), QStringLiteral(" &Anhänge   ")}),
              QStringLiteral("Einstellungen - Anhänge"));
    EXPECT_EQ(signpost::JoinCaptionParts({QStringLiteral("A"), QString(), QStringLiteral(" "), QStringLiteral("B")}),
              QStringLiteral("A - B"));
}

// An entry of a window that is hidden (never shown, as the data exchange is until it is
// asked for) shows that window and puts the focus on the control.
TEST_F(PictureWindowTest, SignpostEntryOfAHiddenWindowShowsItAndFocusesTheControl) {
    createDatabase();
    openDatabase();
    TFDExch* exchange = programWindows().FDExch;
    ASSERT_NE(exchange, nullptr);
    // Hidden explicitly, so the test does not depend on how the fixture left the window.
    exchange->hide();
    ASSERT_FALSE(exchange->isVisible());
    TFWegW& w = TFWegW::Open(form);
    w.AktaulBtnClick();
    // The entry is written as a label; choosing it must lead to the edit field that belongs to
    // that label.
    w.Edit1->setText(QStringLiteral("Datenaustausch - =Letzte Wiederherstellung="));
    ASSERT_EQ(w.hits().size(), 1) << qPrintable(texts(w.index()).filter(QStringLiteral("Datenaustausch")).join(u'\n'));
    user.clearCalls();
    w.ListBox2->setCurrentRow(0);
    w.ListBoxMouseUp(w.ListBox2);
    EXPECT_TRUE(exchange->isVisible());
    // Asks the window for its focus widget and not the field for hasFocus(), which would also
    // require the window to be active on the desktop.
    EXPECT_EQ(exchange->focusWidget(), exchange->Edit2);
    EXPECT_TRUE(user.messages().isEmpty()) << qPrintable(user.messages().join(u'\n'));
}
