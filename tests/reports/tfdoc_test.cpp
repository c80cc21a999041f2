// The document window: its history of entries (eight kept, "<" and ">" wrapping), the
// requests it makes for entries to be read again, the recent documents, the hand-off of the
// source file to the desktop, F12 on a source token and its settings file.

#include "common/memomarkup.h"
#include "common/windowsettings.h"
#include "commonwin/safeopen.h"
#include "reports/output/tfdoc.h"
#include "settings/inifile.h"
#include "support/headlessdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Makes an entry in RTF markup whose marker, number and first line all derive from `number`: 3
// gives "(3) Taufe Nr. 3", then a second line with a bold word. Without `file` the entry names no
// source file.
FoundSourceEntry entry(const QString& key, int number, const QString& file = QString()) {
    FoundSourceEntry e;
    e.key = key;
    e.entry = QString::number(number);
    e.text = QStringLiteral("\\pard (") + e.entry + QStringLiteral(") Taufe Nr. ") + e.entry +
             QStringLiteral("\\par Pate: Hans {\\b Meier}\\par ");
    e.fileName = file;
    return e;
}

// Runs the window with its two outward paths replaced by recorders: requests for entries go into
// lists and files to be opened into `opened`. Nothing answers a request, so the tests see what the
// window does by itself. New entries appear only when a test calls ShowFoundSourceEntry.
class DocWindowTest : public testsupport::HeadlessDbTest {
protected:
    // The window is built on the database of the base class, so that must be set up first. The
    // connection and the opener both capture `this`.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        window = std::make_unique<TFDOC>(*database);
        QObject::connect(window.get(), &TFDOC::sourceEntryRequested, [this](const SourceEntryCall& call, bool own) {
            requests << call;
            ownMemo << own;
        });
        // Replaces the opener of the whole process, so no desktop program starts. Returning true
        // reports success to the window, and the opener it replaces is kept for TearDown.
        previousOpener = commonwin::setDocumentOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    // The opener goes back first because the recorder points into this object. The window is
    // destroyed before the base class takes down the database it was built on.
    void TearDown() override {
        commonwin::setDocumentOpener(previousOpener);
        window.reset();
        HeadlessDbTest::TearDown();
    }
    // The key and entry the reader would parse from a request, with the caret the window gave.
    static QString parsed(const SourceEntryCall& call) {
        // Checks text and caret together: a caret at the wrong place would give another key or
        // none, even if the text were right. The result looks like "KB|2".
        const SourceReferencePart part = ParseSourceReference(call.text, call.caretPos);
        return part.key + QLatin1Char('|') + part.entry;
    }

    std::unique_ptr<TFDOC> window;
    // Filled in step with `ownMemo`: the same index in both lists belongs to the same request.
    QList<SourceEntryCall> requests;
    // True for a request that came from the window's own memo, false for the others.
    QList<bool> ownMemo;
    QStringList opened;
    commonwin::DocumentOpener previousOpener;
};

TEST_F(DocWindowTest, NineEntriesKeepTheLastEightAndTheArrowsWrapAround) {
    for (int i = 1; i <= 9; ++i)
        window->ShowFoundSourceEntry(entry(QStringLiteral("KB"), i));
    QStringList expected;
    // The history label carries a blank on both sides, and the request is formed by putting "$"
    // before it.
    for (int i = 2; i <= 9; ++i)
        expected << QStringLiteral(" KB(%1) ").arg(i);
    EXPECT_EQ(window->EntryHistory(), expected);
    // The index counts from 0, so 7 is the newest of the eight labels.
    EXPECT_EQ(window->HistoryIndex(), 7);
    EXPECT_FALSE(window->MinusBtn->isHidden());
    EXPECT_FALSE(window->PlusBtn->isHidden());
    EXPECT_EQ(window->CntLabel->text(), QStringLiteral("8"));

    // ">" on the last label wraps to the first (entry 2).
    window->PlusBtn->click();
    // Showing nine entries asked for nothing. This is the first request, made by the click.
    ASSERT_EQ(requests.size(), 1);
    // The position moves with the click itself, without waiting for the entry to be shown again.
    EXPECT_EQ(window->HistoryIndex(), 0);
    EXPECT_EQ(requests.last().text, QStringLiteral("$ KB(2) "));
    EXPECT_EQ(parsed(requests.last()), QStringLiteral("KB|2"));
    EXPECT_FALSE(requests.last().inLookupTable);
    EXPECT_TRUE(requests.last().showUnknown);

    // "<" on the first label wraps to the last (entry 9).
    window->MinusBtn->click();
    EXPECT_EQ(window->HistoryIndex(), 7);
    EXPECT_EQ(parsed(requests.last()), QStringLiteral("KB|9"));
    // Seven steps lead from index 7 down to 0 without wrapping, and the next click wraps.
    for (int i = 0; i < 7; ++i)
        window->MinusBtn->click();
    EXPECT_EQ(window->HistoryIndex(), 0);
    EXPECT_EQ(parsed(requests.last()), QStringLiteral("KB|2"));
    window->MinusBtn->click();
    EXPECT_EQ(window->HistoryIndex(), 7);
    EXPECT_EQ(parsed(requests.last()), QStringLiteral("KB|9"));
    // None of the arrow requests may be marked as coming from the memo.
    EXPECT_EQ(ownMemo, QList<bool>(requests.size(), false));
}

TEST_F(DocWindowTest, AnEntryShownAgainBecomesCurrentWithoutASecondLabel) {
    window->ShowFoundSourceEntry(entry(QStringLiteral("KB"), 1));
    EXPECT_TRUE(window->MinusBtn->isHidden()) << "one label: no arrows";
    EXPECT_TRUE(window->CntLabel->isHidden());
    window->ShowFoundSourceEntry(entry(QStringLiteral("KB"), 2));
    // The kind of brackets belongs to the identity of an entry: KB(1) and KB[1] have the same key
    // and number but get separate labels.
    FoundSourceEntry square = entry(QStringLiteral("KB"), 1);
    square.squareBrackets = true;
    window->ShowFoundSourceEntry(square);
    EXPECT_EQ(window->EntryHistory(),
              (QStringList{QStringLiteral(" KB(1) "), QStringLiteral(" KB(2) "), QStringLiteral(" KB[1] ")}));
    // The label is found again at index 0, so the position jumps back there and the list keeps its
    // three labels.
    window->ShowFoundSourceEntry(entry(QStringLiteral("KB"), 1));
    EXPECT_EQ(window->EntryHistory().size(), 3);
    EXPECT_EQ(window->HistoryIndex(), 0);
    // A working copy is named in the label, not in the history.
    FoundSourceEntry copy = entry(QStringLiteral("KB"), 2);
    copy.fromWorkingCopy = true;
    window->ShowFoundSourceEntry(copy);
    EXPECT_EQ(window->DocLabel->text(), QStringLiteral(" KB(2)  (Kopie)"));
    // The copy is matched with the label KB(2) at index 1. If "(Kopie)" were part of the
    // comparison, a fourth label would be added.
    EXPECT_EQ(window->HistoryIndex(), 1);
    EXPECT_EQ(window->EntryHistory().size(), 3);
}

TEST_F(DocWindowTest, TheMemoShowsTheEntryAsPlainTextAndTheCaptionTellsSpecialFiles) {
    // A special file changes the caption, while the block count and the marker position appear in
    // FndLabel as "cnt=2 snumb=77".
    FoundSourceEntry e = entry(QStringLiteral("B_Mueller"), 3);
    e.special = true;
    e.blockCount = 2;
    e.markerPosition = 77;
    window->ShowFoundSourceEntry(e);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Eintrag aus Sonderdatei"));
    const QString memo = window->Memo1->toPlainText();
    // Each \par became a line break, and the group around the bold word vanished with its control
    // word.
    EXPECT_TRUE(memo.startsWith(QStringLiteral("(3) Taufe Nr. 3\nPate: Hans Meier"))) << memo.toStdString();
    EXPECT_TRUE(memo.endsWith(QString(75, QLatin1Char('-'))));
    EXPECT_FALSE(memo.contains(QLatin1Char('\\')));
    EXPECT_EQ(window->FndLabel->text(), QStringLiteral("cnt=2 snumb=77"));

    // With plainText set, braces and the backslash are ordinary characters and must survive. Only
    // the line ends are unified, from \r\n to \n.
    FoundSourceEntry plain;
    plain.key = QStringLiteral("KB");
    plain.entry = QStringLiteral("5");
    plain.plainText = true;
    plain.text = QStringLiteral("(5) Brief {an} \\ Anna\r\nzweite Zeile");
    window->ShowFoundSourceEntry(plain);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Eintrag aus Quellen-Datei"));
    EXPECT_TRUE(window->Memo1->toPlainText().startsWith(QStringLiteral("(5) Brief {an} \\ Anna\nzweite Zeile")));

    // The last argument is the count that FndLabel shows, and without a marker position there is
    // no "snumb" part.
    window->ShowEntryNotFound(QStringLiteral("KB"), QStringLiteral("99"), false, 4);
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("Eintrag nicht gefunden"));
    EXPECT_EQ(window->FndLabel->text(), QStringLiteral("cnt=4"));
    // The two labels are those of the special entry and of the plain one.
    EXPECT_EQ(window->EntryHistory().size(), 2) << "an entry not found enters no history";
}

TEST_F(DocWindowTest, RecentDocumentsAreNewestFirstAndAskForTheirEntry) {
    window->ShowFoundSourceEntry(entry(QStringLiteral("KB"), 1));
    window->ShowFoundSourceEntry(entry(QStringLiteral("BR"), 7));
    // Showing KB(1) again moves it to the top instead of listing it twice. This differs from the
    // arrow history, where a label keeps its place.
    window->ShowFoundSourceEntry(entry(QStringLiteral("KB"), 1));
    EXPECT_EQ(window->documentList().Names(),
              (QStringList{QStringLiteral("KB(1) Taufe Nr. 1"), QStringLiteral("BR(7) Taufe Nr. 7")}));
    window->DOCMenuClick(QStringLiteral("BR(7) Taufe Nr. 7"));
    ASSERT_EQ(requests.size(), 1);
    // The list name is sent whole after "$ ", and the reader takes just "BR" and "7" from it, so
    // the words behind the bracket do no harm.
    EXPECT_EQ(requests.last().text, QStringLiteral("$ BR(7) Taufe Nr. 7"));
    EXPECT_EQ(parsed(requests.last()), QStringLiteral("BR|7"));
    window->Lschen1Click();
    EXPECT_TRUE(window->documentList().Names().isEmpty());
}

TEST_F(DocWindowTest, RefreshRepeatsTheLastOutsideCallAndF12InTheMemoIsNotRemembered) {
    QLineEdit sources;
    sources.setText(QStringLiteral("Taufe /KB(12)/ und mehr"));
    // The caret stands inside the number, and still the whole token is read: 12, not 1 or 2.
    sources.setCursorPosition(11);  // between "1" and "2" of "KB(12)"
    ASSERT_TRUE(window->LookUpSourceAtCaret(&sources));
    ASSERT_EQ(requests.size(), 1);
    // The request names the field it came from, which the repeated call below has to name again.
    EXPECT_EQ(requests.last().edit, &sources);
    EXPECT_EQ(parsed(requests.last()), QStringLiteral("KB|12"));
    EXPECT_FALSE(ownMemo.last());

    window->Memo1->setPlainText(QStringLiteral("siehe /BR[3]/"));
    QTextCursor c = window->Memo1->textCursor();
    // Position 10 lies inside the square brackets, so this also covers the second kind of token.
    c.setPosition(10);  // before "3"
    window->Memo1->setTextCursor(c);
    ASSERT_TRUE(window->LookUpSourceAtCaret(window->Memo1));
    EXPECT_TRUE(ownMemo.last());
    EXPECT_EQ(parsed(requests.last()), QStringLiteral("BR|3"));

    // The memo's request was the latest one, yet the line edit's comes back. Otherwise following a
    // reference inside the memo would change what a refresh shows.
    window->RefreshBtn->click();
    EXPECT_EQ(requests.last().edit, &sources) << "the memo's own call is not the last call";
    EXPECT_EQ(parsed(requests.last()), QStringLiteral("KB|12"));

    // No token at the caret: false, nothing asked.
    sources.setText(QStringLiteral("kein Verweis"));
    sources.setCursorPosition(3);
    const auto count = requests.size();
    EXPECT_FALSE(window->LookUpSourceAtCaret(&sources));
    EXPECT_EQ(requests.size(), count);
}

TEST_F(DocWindowTest, TheHandOffOpensTheSourceFileAndPutsTheMarkerOnTheClipboard) {
    const QString file = home_->path() + QStringLiteral("KB.txt");
    {
        // The inner block closes the file, so its content is written before the window looks at
        // it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("---------------\r\n(12) Taufe\r\n");
    }
    window->ShowFoundSourceEntry(entry(QStringLiteral("KB"), 12, file));
    // The marker for the clipboard is built from this number and bracket kind, not from the shown
    // label, which is why the later call with true gives "[12]" for the same entry.
    window->SetLastEntry(QStringLiteral("12"), false);
    // A known text beforehand proves that the marker was really put there by the hand-off.
    QApplication::clipboard()->setText(QStringLiteral("vorher"));
    ASSERT_TRUE(window->WordBtnClick());
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("(12)"));

    window->SetLastEntry(QStringLiteral("12"), true);
    ASSERT_TRUE(window->WordBtnClick());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("[12]"));

    // "markiert": the whole entry, as the memo shows it.
    window->markiert->setChecked(true);
    ASSERT_TRUE(window->WordBtnClick());
    // The copy has the line breaks of the plain text and ends with the last of them. It contains
    // no markup and no line of dashes.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("(12) Taufe Nr. 12\nPate: Hans Meier\n"));
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(DocWindowTest, AVanishedOrRefusedSourceFileIsNotHandedOn) {
    const QString file = home_->path() + QStringLiteral("KB.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("(1) Eintrag\r\n");
    }
    window->ShowFoundSourceEntry(entry(QStringLiteral("KB"), 1, file));
    window->SetLastEntry(QStringLiteral("1"), false);
    // The file is removed after the entry was shown, so the check has to be made when the button
    // is used.
    ASSERT_TRUE(QFile::remove(file));
    QApplication::clipboard()->setText(QStringLiteral("vorher"));
    EXPECT_FALSE(window->WordBtnClick());
    EXPECT_TRUE(opened.isEmpty());
    // A failed hand-off must leave the user's clipboard as it was, so nothing may be copied before
    // the file has been checked.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("vorher"));
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).first().contains(QStringLiteral("nicht vorhanden"))) << user.messages(2).first().toStdString();

    // A "source file" that is a script is never handed to the desktop.
    const QString script = home_->path() + QStringLiteral("KB.rtf");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name ends in .rtf, so only the first bytes can give the script away.
        f.write("#!/bin/sh\necho boom\n");
    }
    window->ShowFoundSourceEntry(entry(QStringLiteral("KB"), 1, script));
    EXPECT_FALSE(window->WordBtnClick());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(user.messages(2).size(), 2);

    // Nothing shown yet: nothing to open.
    TFDOC fresh(*database);
    EXPECT_FALSE(fresh.WordBtnClick());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DocWindowTest, SizeAndPlaceAreKeptInTheDatabaseFolder) {
    // The window settings go through an opener that is shared by all windows. The earlier one is
    // kept and put back when the test ends.
    const WindowSettingsOpener previous = UseIniClassForWindowSettings<settings::IniFile>();
    window->resize(900, 600);
    ASSERT_TRUE(window->WriteWindowSettings());
    const QString ini = state().DatabaseDir + QStringLiteral("FDOC.ini");
    ASSERT_TRUE(QFile::exists(ini));
    settings::IniFile file(ini);
    EXPECT_EQ(file.readInteger(QStringLiteral("Fenster"), QStringLiteral("Width"), 0), 900);
    EXPECT_EQ(file.readInteger(QStringLiteral("Fenster"), QStringLiteral("Height"), 0), 600);

    // A second window has not seen the resize, so its size can only come from the file.
    TFDOC other(*database);
    other.ReadWindowSettings();
    EXPECT_EQ(other.width(), 900);
    EXPECT_EQ(other.height(), 600);

    // A size below the minimum is raised to it.
    {
        settings::IniFile small(ini);
        small.writeInteger(QStringLiteral("Fenster"), QStringLiteral("Width"), 100);
        small.writeInteger(QStringLiteral("Fenster"), QStringLiteral("Height"), 50);
        // The values are in the file only after saving, and ReadWindowSettings reads the file.
        ASSERT_TRUE(small.trySave(nullptr));
    }
    other.ReadWindowSettings();
    EXPECT_EQ(other.width(), TFDOC::MinWidth);
    EXPECT_EQ(other.height(), TFDOC::MinHeight);

    // A settings file that cannot be written is reported, on leaving the window as on closing it.
    QFile::remove(ini);
    // A folder takes the place of the ini file, so writing to that name must fail. The file has to
    // be removed first, and "belegt" keeps the folder from being empty.
    ASSERT_TRUE(QDir().mkpath(ini + QStringLiteral("/belegt")));
    // Messages add up over the test, so the list is emptied to count from here: one for the direct
    // call and a second for closing.
    user.clearCalls();
    EXPECT_FALSE(window->WriteWindowSettings());
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_EQ(user.messages(2).at(0), QStringLiteral("Ini-Datei FDOC.ini kann nicht geschrieben werden!"));
    window->show();
    window->close();
    EXPECT_EQ(user.messages(2).size(), 2);
    SetWindowSettingsOpener(previous);
}

// Size and place are read from "FDOC.ini" at every activation, not only when the window is
// first shown: what was written there while the window stood behind another (another run on
// the same database folder) is taken up when the user comes back to it.
TEST_F(DocWindowTest, EveryActivationReadsTheSettingsFileAgain) {
    const WindowSettingsOpener previous = UseIniClassForWindowSettings<settings::IniFile>();
    // Activation arrives through the event loop, so the call alone is not enough. Events are
    // processed in slices of up to 50 ms until the widget is active or 5 seconds have passed, and
    // the result tells which of the two it was.
    const auto activate = [](QWidget& w) {
        w.activateWindow();
        QElapsedTimer waited;
        waited.start();
        while (!w.isActiveWindow() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return w.isActiveWindow();
    };
    const QString ini = state().DatabaseDir + QStringLiteral("FDOC.ini");
    window->show();
    ASSERT_TRUE(activate(*window));
    window->resize(700, 300);
    // A plain window that takes the activation away, so that the document window can lose it and
    // get it back.
    QWidget other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(activate(other));
    // Leaving the window wrote its size.
    {
        settings::IniFile written(ini);
        EXPECT_EQ(written.readInteger(QStringLiteral("Fenster"), QStringLiteral("Width"), 0), 700);
        // Plays the part of another run: the file now says 910 by 420 while the window still
        // measures 700 by 300.
        written.writeInteger(QStringLiteral("Fenster"), QStringLiteral("Width"), 910);
        written.writeInteger(QStringLiteral("Fenster"), QStringLiteral("Height"), 420);
        ASSERT_TRUE(written.trySave(nullptr));
    }
    // Changing the file alone does not touch the window. The new size waits for the next
    // activation.
    EXPECT_EQ(window->width(), 700);
    ASSERT_TRUE(activate(*window));
    EXPECT_EQ(window->width(), 910);
    EXPECT_EQ(window->height(), 420);
    // And again: every time the window comes back to the front.
    ASSERT_TRUE(activate(other));
    {
        settings::IniFile written(ini);
        // The width alone is changed this time, to 800, so the 910 read before cannot pass for a
        // fresh read.
        written.writeInteger(QStringLiteral("Fenster"), QStringLiteral("Width"), 800);
        ASSERT_TRUE(written.trySave(nullptr));
    }
    ASSERT_TRUE(activate(*window));
    EXPECT_EQ(window->width(), 800);
    EXPECT_TRUE(user.messages(2).isEmpty()) << user.messages(2).join(u'|').toStdString();
    // Closing writes the settings too, so it has to come before the earlier opener is put back.
    window->close();
    SetWindowSettingsOpener(previous);
}

}  // namespace

namespace {

// Finds a menu item by its visible texts, one menu level per part of the path:
// "EintragsHistoryListe/Löschen" looks for the submenu and then searches "Löschen" within it. The
// result is null if a part is missing.
QAction* popupItem(QMenu* menu, const QString& path) {
    const QString first = path.section(u'/', 0, 0);
    for (QAction* a : menu->actions()) {
        // The "&" marks a keyboard shortcut in the item text and is taken out before comparing.
        if (QString(a->text()).remove(u'&') != first)
            continue;
        if (!path.contains(u'/'))
            return a;
        // The first item that matches decides. If it has no submenu the search ends with null,
        // without trying later items of the same name.
        return a->menu() ? popupItem(a->menu(), path.section(u'/', 1)) : nullptr;
    }
    return nullptr;
}

}  // namespace

TEST_F(DocWindowTest, EveryButtonAndPopupItemReachesItsWork) {
    const QString file = state().DatabaseDir + QStringLiteral("KB.txt");
    // An empty file is enough: it has to exist for the hand-off to go through, and its content is
    // not read back here.
    QFile(file).open(QIODevice::WriteOnly);
    window->ShowFoundSourceEntry(entry(QStringLiteral("KB"), 1, file));
    // Two entries are needed because the arrows stay hidden with a single label. The position is
    // now on KB(2), so "<" leads to KB(1) and ">" back again.
    window->ShowFoundSourceEntry(entry(QStringLiteral("KB"), 2, file));
    // One row for each way into the window's work. Either `button` or `popup` is set and the other
    // is null, and the loop chooses by `button`.
    struct Door {
        const char* name;
        QPushButton* button;  // or a popup item by path
        const char* popup;
        // Brings the window into the state the row needs. The rows run in order on the same
        // window, so later ones build on what earlier ones left.
        std::function<void()> before;
        // The expected state before the click. A row with false checks only that the item is
        // disabled.
        bool enabled;
        std::function<void()> after;
    };
    // Fills the places where a row has nothing to do, since calling an empty std::function would
    // throw.
    const auto nothing = [] {};
    const Door doors[] = {
        // The arrows ask for the neighbouring entry of the history to be read again.
        {"<", window->MinusBtn, nullptr, nothing, true, [&] { EXPECT_EQ(parsed(requests.last()), "KB|1"); }},
        {">", window->PlusBtn, nullptr, nothing, true, [&] { EXPECT_EQ(parsed(requests.last()), "KB|2"); }},
        {"Anzeige in WORD", window->WordBtn, nullptr, [&] { opened.clear(); }, true,
         [&] { EXPECT_EQ(opened, QStringList{file}); }},
        {"Kopieren without a selection", nullptr, "Kopieren", [&] { window->PopupMenu1Popup(); }, false, nothing},
        {"Kopieren", nullptr, "Kopieren",
         [&] {
             QTextCursor c = window->Memo1->textCursor();
             c.setPosition(0);
             // Keeping the anchor at 0 selects the first three characters, which is the size
             // expected on the clipboard afterwards.
             c.setPosition(3, QTextCursor::KeepAnchor);
             window->Memo1->setTextCursor(c);
             // The items are enabled or disabled when the menu is about to open, so this has to
             // run after the selection is made.
             window->PopupMenu1Popup();
         },
         true, [&] { EXPECT_EQ(QApplication::clipboard()->text().size(), 3); }},
        {"Alles kopieren", nullptr, "Alles kopieren", nothing, true,
         [&] { EXPECT_EQ(QApplication::clipboard()->text(), window->Memo1->toPlainText()); }},
        {"EintragsHistoryListe/Löschen", nullptr, "EintragsHistoryListe/Löschen", nothing, true,
         [&] { EXPECT_EQ(window->documentList().Count(), 0); }},
    };
    for (const Door& door : doors) {
        // Names the row in each failure message, as the checks below are the same lines for all
        // rows.
        SCOPED_TRACE(door.name);
        door.before();
        if (door.button) {
            EXPECT_EQ(door.button->isEnabled(), door.enabled);
            EXPECT_FALSE(door.button->isHidden());
            door.button->click();
        } else {
            QAction* item = popupItem(window->PopupMenu1, QString::fromUtf8(door.popup));
            // Without the item the next line would use a null pointer, so a path that is not found
            // ends the test here.
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->isEnabled(), door.enabled);
            if (item->isEnabled())
                item->trigger();
        }
        door.after();
    }
}
