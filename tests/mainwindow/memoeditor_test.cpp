// The memo popup on real memo controls (plain and bound to Ahnen.db) and the enlarged memo
// editor with its caption, status line, settings file and closing question.

#include "mainwindow/memoeditor.h"
#include "mainwindow/memopopup.h"

#include "commonwin/externalfiles.h"
#include "familydb/fields.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/smallwindows.h"
#include "mainwindow/tforma.h"
#include "settings/optionids.h"
#include "platform/db/table.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "settings/inifile.h"
#include "support/familydbfixture.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>

using testsupport::CallKind;
namespace f = familydb::fields;

namespace {

// The anchor is set at start and the caret then moves with KeepAnchor, so the selection runs from
// start to start + length; length 0 drops any selection and leaves a bare caret. textCursor()
// returns a copy, so without setTextCursor() the memo would not change. Positions count QChars,
// not UTF-8 bytes.
void select(QPlainTextEdit& memo, int start, int length) {
    QTextCursor c = memo.textCursor();
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    memo.setTextCursor(c);
}

// Gives each test a popup whose current target is an empty plain memo. PopupActionClick(tag) then
// acts on that target without the menu being shown, and a test that needs another target calls
// MemoEnter again.
class MemoPopupTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        MemoPopup::Hooks hooks;
        // The hook reads the member when it is called, so a test can switch autoUnlock after SetUp
        // and the next command sees the new value.
        hooks.autoUnlock = [this] { return autoUnlock; };
        // QTemporaryDir::path() ends without a slash, so one is added to make the result a folder
        // prefix.
        hooks.documentFolder = [this] { return docs.path() + QLatin1Char('/'); };
        popup = new MemoPopup(form, hooks);
        memo = new QPlainTextEdit(form);
        // Entering the memo makes it MemoPopupTarget; the commands in the tests need this to have
        // happened first.
        popup->MemoEnter(memo);
    }
    QString text() const { return memo->toPlainText(); }

    QTemporaryDir docs;
    bool autoUnlock = false;
    MemoPopup* popup = nullptr;
    QPlainTextEdit* memo = nullptr;
};

TEST_F(MemoPopupTest, CtrlHReachesReplaceAndNothingElse) {
    const QKeySequence ctrlH(Qt::CTRL | Qt::Key_H);
    QStringList withCtrlH;
    // findChildren searches recursively, so actions in submenus are covered too. Comparing the
    // whole list shows that exactly one action holds the shortcut.
    for (QAction* a : popup->PopupMenu3->findChildren<QAction*>())
        if (a->shortcut() == ctrlH)
            withCtrlH << a->text();
    EXPECT_EQ(withCtrlH, QStringList{QStringLiteral("Ersetzen...")});
    EXPECT_TRUE(popup->action(5)->shortcut().isEmpty());  // "leere Halbzeile"
    EXPECT_EQ(popup->action(31)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(popup->action(32)->shortcut(), QKeySequence(Qt::Key_F3));
    // The memo carries the shortcuts.
    EXPECT_TRUE(memo->actions().contains(popup->action(33)));
    // Anything but a memo is refused.
    QLabel label;
    popup->MemoEnter(&label);
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Memo-Enter-Fehler")});
    // A refused control does not clear the target: the memo entered in SetUp stays current.
    EXPECT_EQ(popup->MemoPopupTarget, memo);
}

TEST_F(MemoPopupTest, FormattingNeedsASelection) {
    memo->setPlainText(QStringLiteral("ab cd"));
    // Selecting 2 characters from position 3 of "ab cd" marks "cd", so tag 2 must give "ab {\\b
    // cd}". Tags 1 to 4 wrap the selection in a brace group, 6 and 8 in a pair of marks.
    struct Case {
        int tag;
        const char* expected;
    } cases[] = {{1, "ab {\\ul cd}"}, {2, "ab {\\b cd}"}, {3, "ab {\\i cd}"}, {4, "ab {\\v cd}"}, {6, "ab /*cd*/"},
                 {8, "ab /°cd°/"}};
    for (const Case& c : cases) {
        // The previous command has rewritten the text, so each case starts again from the same
        // five characters.
        memo->setPlainText(QStringLiteral("ab cd"));
        select(*memo, 3, 2);
        popup->PopupActionClick(c.tag);
        EXPECT_EQ(text(), QString::fromUtf8(c.expected)) << c.tag;
    }
    // setPlainText() also resets the cursor, so no selection is left over from the loop and the
    // command has to refuse.
    memo->setPlainText(QStringLiteral("ab cd"));
    popup->PopupActionClick(2);
    EXPECT_EQ(text(), "ab cd");
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Kein Text markiert!")});
    // A locked memo only beeps.
    memo->setReadOnly(true);
    // The selection is made on purpose: with text marked, only the lock can be the reason for the
    // refusal.
    select(*memo, 0, 2);
    popup->PopupActionClick(2);
    EXPECT_EQ(text(), "ab cd");
    EXPECT_EQ(user.beeps(), 1);
}

TEST_F(MemoPopupTest, PopupEnablesByTextAndSelection) {
    memo->clear();
    // Called directly in place of opening the menu; it works out the enabled state of the actions
    // from the target's text and selection at this moment.
    popup->PopupMenu3Popup();
    for (int tag : {21, 22, 24, 1, 25, 26, 31, 32, 33})
        EXPECT_FALSE(popup->action(tag)->isEnabled()) << tag;
    memo->setPlainText(QStringLiteral("Text"));
    select(*memo, 0, 2);
    popup->PopupMenu3Popup();
    // Tag 32, find next, is left out here because it also depends on an earlier search and is
    // checked on its own below.
    for (int tag : {21, 22, 24, 1, 25, 26, 31, 33})
        EXPECT_TRUE(popup->action(tag)->isEnabled()) << tag;
    EXPECT_FALSE(popup->action(32)->isEnabled()) << "no search done yet";
}

TEST_F(MemoPopupTest, FindFindNextAndReplace) {
    memo->setPlainText(QStringLiteral("Der Müller und der MÜLLER"));
    select(*memo, 0, 0);
    // Find next before any search has no text to repeat, so it reports an error instead of asking
    // for one.
    popup->PopupActionClick(32);
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Ungültige Suchoperation")});
    // Answers are queued before the command that asks for them. The search ignores case: "müller"
    // first hits "Müller" at position 4, and find next then reaches "MÜLLER" at 19.
    user.answerText(QStringLiteral("müller"));
    popup->PopupActionClick(31);
    EXPECT_EQ(memo->textCursor().selectedText(), "Müller");
    popup->PopupActionClick(32);
    EXPECT_EQ(memo->textCursor().selectedText(), "MÜLLER");
    user.clearCalls();
    // No third hit follows, and the search does not wrap round to the first one.
    popup->PopupActionClick(32);
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("\"müller\"\r\nkann nicht gefunden werden")});
    EXPECT_EQ(memo->textCursor().selectedText(), "MÜLLER") << "a failed search keeps the selection";

    // Replace all with a replacement that holds the search text: one pass.
    memo->setPlainText(QStringLiteral("a b a"));
    select(*memo, 0, 0);
    // The answers are used in the order asked: search text, replacement, then Yes for replacing
    // all. Inserted text must not be searched again, otherwise the "a" in each "aa" would be found
    // once more and the text would keep growing.
    user.answerText(QStringLiteral("a")).answerText(QStringLiteral("aa")).answer(ui::Answer::Yes);
    popup->PopupActionClick(33);
    EXPECT_EQ(text(), "aa b aa");
    // A single replace replaces the hit and selects the next one.
    memo->setPlainText(QStringLiteral("x x"));
    select(*memo, 0, 0);
    // No as the last answer means one replacement only: the first "x" becomes "y" and the second
    // is left selected.
    user.answerText(QStringLiteral("x")).answerText(QStringLiteral("y")).answer(ui::Answer::No);
    popup->PopupActionClick(33);
    EXPECT_EQ(text(), "y x");
    EXPECT_EQ(memo->textCursor().selectedText(), "x");
    // An empty search text searches nothing.
    user.clearCalls();
    memo->setPlainText(QStringLiteral("abc"));
    user.answerText(QString());
    popup->PopupActionClick(31);
    EXPECT_FALSE(memo->textCursor().hasSelection());
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(MemoPopupTest, SourceFileMustLieInTheDocumentFolder) {
    QTemporaryDir elsewhere;
    // Opening for writing creates an empty file, and the QFile destructor closes it at the end of
    // the lambda.
    auto touch = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(docs.filePath(QStringLiteral("Akte.rtf")));
    touch(docs.filePath(QStringLiteral("1234.rtf")));
    touch(elsewhere.filePath(QStringLiteral("Fremd.rtf")));
    // The second path begins with the document folder but leaves it through "..", so comparing the
    // beginning of the raw path would not be enough. The third file lies in the right folder and
    // fails only because its name has no letter. The accepted file loses its extension and enters
    // the text as a token with empty brackets and a blank on either side.
    struct Case {
        QString chosen;
        const char* message;
        const char* expected;
    } cases[] = {
        {elsewhere.filePath(QStringLiteral("Fremd.rtf")), "Sie dürfen nicht das Hauptverzeichnis wechseln!", "ab"},
        {docs.filePath(QStringLiteral("../x/Akte.rtf")), "Sie dürfen nicht das Hauptverzeichnis wechseln!", "ab"},
        {docs.filePath(QStringLiteral("1234.rtf")), "Der Name einer Quellen-Datei muss mindestens 1 Buchstaben enthalten!",
         "ab"},
        {docs.filePath(QStringLiteral("Akte.rtf")), "", "ab /Akte()/ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        user.clearCalls();
        memo->setPlainText(QStringLiteral("ab"));
        select(*memo, 2, 0);
        user.answerFile(c.chosen);
        popup->PopupActionClick(11);
        EXPECT_EQ(text(), QString::fromUtf8(c.expected));
        // An empty message in the table stands for no message at all, not for a message with empty
        // text.
        EXPECT_EQ(user.messages(2), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
    // A web address as a source inside a token.
    memo->setPlainText(QStringLiteral("a /KB/ b"));
    // Position 4 lies between "K" and "B". The address is still added before the closing slash and
    // does not split the word at the caret.
    select(*memo, 4, 0);
    user.answerText(QStringLiteral("www.example.org"));
    popup->PopupActionClick(14);
    EXPECT_EQ(text(), "a /KB www.example.org/ b");
}

// ---------------------------------------------------------------- bound to the person memo

class BoundMemoTest : public MemoPopupTest {
protected:
    // The person has to be in the table before findKey can make it the current record, which the
    // source and the memo then show. Entering the bound memo last moves the popup's target away
    // from the plain memo of the base fixture, which stays available as memo.
    void SetUp() override {
        MemoPopupTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans"}});
        openDatabase();
        ASSERT_TRUE(form->ATab->findKey({1}));
        source = new ui::DataSource(form->ATab, form);
        bound = new ui::DBMemo(form);
        bound->setDataSource(source);
        bound->setDataField(f::Memo);
        popup->MemoEnter(bound);
    }
    // Some tests end with the record still in edit state; the change is dropped here before the
    // base fixture takes the database down.
    void TearDown() override {
        if (form->ATab->state() != db::TableState::Browse)
            form->ATab->cancel();
        MemoPopupTest::TearDown();
    }
    ui::DataSource* source = nullptr;
    ui::DBMemo* bound = nullptr;
};

// Tag 5 inserts an empty half line. On a bound memo the table has to be in edit state first:
// without automatic unlock the command beeps and changes nothing, with it the command starts the
// edit itself.
TEST_F(BoundMemoTest, EditingStartsOnlyWithAutomaticUnlock) {
    popup->PopupActionClick(5);
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse);
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_EQ(bound->toPlainText(), QString());
    autoUnlock = true;
    popup->PopupActionClick(5);
    EXPECT_EQ(form->ATab->state(), db::TableState::Edit);
    // Read from the table and not from the control, which shows that the inserted text has reached
    // the record.
    EXPECT_EQ(form->ATab->value(f::Memo).toString(), "{\\fs09 \\line }");
}

TEST_F(BoundMemoTest, EditorCaptionStatusAndClosingQuestion) {
    auto* editor = new TFEheM(state().DatabaseDir, popup, form);
    // With the person table as source the caption needs no callback, so an empty one is passed.
    editor->bindTo(source, {});
    EXPECT_EQ(editor->captionText(), QStringLiteral("Notizen zur Person"));
    form->ATab->edit();
    // Both memos are bound to the same source and field, so text set in one has to appear in the
    // other.
    bound->setPlainText(QStringLiteral("Notiz"));
    EXPECT_EQ(editor->DBMemo1->toPlainText(), "Notiz");
    editor->UpdateStatus();
    EXPECT_EQ(editor->StatusLine->text(), QStringLiteral("Länge: 5"));
    // Only the cursor changes here, and the status line follows without another UpdateStatus()
    // call. The position shown is the start of the selection, 1, although the caret stands at 3.
    select(*editor->DBMemo1, 1, 2);
    EXPECT_EQ(editor->StatusLine->text(), QStringLiteral("Länge: 5  Position: 1"));
    // Closing while the text is edited asks; Yes stores it.
    user.answerYes();
    editor->close();
    EXPECT_EQ(user.questions(), QStringList{QStringLiteral("Tabelle Ahnen.db noch in Bearbeitung.\r\n\r\nText abspeichern?")});
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse);
    // Refreshing and finding the person again makes the check read the stored record and not what
    // was left in the edit buffer.
    form->ATab->refresh();
    ASSERT_TRUE(form->ATab->findKey({1}));
    EXPECT_EQ(form->ATab->value(f::Memo).toString(), "Notiz");
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + QStringLiteral("VLNEheM.ini")));

    // A source without a record shows "?????"; another table asks its opener.
    ui::DataSource none;
    ui::DataSource marriages(form->ETab);
    TFEheM other(state().DatabaseDir, nullptr);
    other.bindTo(&none, [] { return QStringLiteral("Ehen.db: Notizen"); });
    EXPECT_EQ(other.captionText(), QStringLiteral("?????"));
    other.bindTo(&marriages, [] { return QStringLiteral("Notizen zur Ehe"); });
    // The opener's title counts only when there is a current record, so the expected caption
    // depends on whether the marriage table has any rows.
    EXPECT_EQ(other.captionText(), form->ETab->isEmpty() ? QStringLiteral("?????") : QStringLiteral("Notizen zur Ehe"));
}

TEST_F(BoundMemoTest, EditorFontSettings) {
    // Bold is stored as "1" for sizes 14 and 8 but takes effect only at 14, while italic is still
    // applied at 8. Size 10 is stored without bold, so these cases do not fix the limit between
    // the two.
    struct Case {
        const char* size;
        const char* bold;
        const char* italic;
        bool expectBold, expectItalic;
    } cases[] = {{"14", "1", "0", true, false}, {"8", "1", "1", false, true}, {"10", "0", "0", false, false}};
    for (const Case& c : cases) {
        settings::IniFile ini(state().DatabaseDir + QStringLiteral("VLNEheM.ini"));
        ini.writeString(QStringLiteral("EheMemo"), QStringLiteral("FontSize"), QString::fromLatin1(c.size));
        ini.writeString(QStringLiteral("EheMemo"), QStringLiteral("Fontbold"), QString::fromLatin1(c.bold));
        ini.writeString(QStringLiteral("EheMemo"), QStringLiteral("Fontitalic"), QString::fromLatin1(c.italic));
        ASSERT_TRUE(ini.trySave());
        // The settings must be saved before this line, because the constructor reads them: the
        // font is checked before bindTo() and FormActivate() run.
        TFEheM editor(state().DatabaseDir, popup);
        EXPECT_EQ(editor.DBMemo1->font().bold(), c.expectBold) << c.size;
        EXPECT_EQ(editor.DBMemo1->font().italic(), c.expectItalic) << c.size;
        editor.bindTo(source, {});
        editor.FormActivate();
        // The stored size is replaced by the reading size.
        EXPECT_EQ(editor.DBMemo1->font().pointSize(), editor.property("vlnScaled").toBool() ? 12 : 10);
        // Activating the editor also makes its memo the popup's target, so menu commands now act
        // on the enlarged text.
        EXPECT_EQ(popup->MemoPopupTarget, editor.DBMemo1);
    }
}

}  // namespace

namespace {

TEST_F(BoundMemoTest, SourcesFieldInsertCommands) {
    settingslink::setOptionChecked(settings::options::mEntSp, false);
    settingslink::setOptionText(settings::options::DocEdit, docs.path() + QLatin1Char('/'));
    settingslink::setOptionText(settings::options::JPGEdit, docs.path() + QLatin1Char('/'));
    for (const char* name : {"Akte.rtf", "Hof.jpg", "Hof.tif", "12.jpg"}) {
        QFile f(docs.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_NE(form->PopupMenu2, nullptr);
    EXPECT_TRUE(form->BildAnz->isChecked());
    // Not being edited and no automatic unlock: refused.
    form->Dateieinfgen1Click(1);
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Tabelle nicht im Bearbeiten-Mode")});
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse);

    form->ATab->edit();
    // The cases build on one another, as the field is never reset between them. A refused picture
    // still leaves the "&" that opens the picture part, and the next refusal adds no second one. A
    // document chosen later goes in front of the "&", and tag 3 puts " q " there, which gives two
    // blanks after "Akte()".
    struct Case {
        int tag;
        QString chosen;
        const char* message;
        const char* sources;
    } cases[] = {
        {1, docs.filePath(QStringLiteral("Akte.rtf")), "", "$ Akte()"},
        {2, docs.filePath(QStringLiteral("Hof.tif")), "Hier nicht erlaubter Bildtyp!", "$ Akte() &"},
        {2, docs.filePath(QStringLiteral("12.jpg")), "Der Name einer Bild-Datei muss mindestens 1 Buchstaben enthalten!",
         "$ Akte() &"},
        {2, docs.filePath(QStringLiteral("Hof.jpg")), "", "$ Akte() & Hof"},
        {1, docs.filePath(QStringLiteral("Akte.rtf")), "", "$ Akte() Akte() & Hof"},
        {3, QString(), "", "$ Akte() Akte()  q & Hof"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources);
        user.clearCalls();
        // Tag 3 asks for no file, so an answer queued for it would never be used.
        if (c.tag != 3)
            user.answerFile(c.chosen);
        form->Dateieinfgen1Click(c.tag);
        EXPECT_EQ(form->ATab->value(f::Quellen).toString(), QString::fromUtf8(c.sources));
        EXPECT_EQ(user.messages(2), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

}  // namespace

namespace {

TEST_F(BoundMemoTest, DraggedReferenceLeavesTheSourcesAtItsOwnPlace) {
    auto* sources = form->findChild<QLineEdit*>(QStringLiteral("EditQuellen"));
    ASSERT_NE(sources, nullptr);
    settingslink::setOptionChecked(settings::options::mEntSp, false);
    sources->setText(QStringLiteral("$ KB(13,3)"));
    sources->setCursorPosition(8);  // on the "3" after the comma
    // A memo that may not be edited: a beep and nothing moves.
    memo->setReadOnly(true);
    EXPECT_FALSE(form->DBMemo2DragDrop(memo));
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_EQ(sources->text(), "$ KB(13,3)");
    EXPECT_EQ(memo->toPlainText(), QString());

    form->ATab->edit();
    form->ATab->setValue(f::Quellen, QStringLiteral("$ KB(13,3)"));
    sources->setText(QStringLiteral("$ KB(13,3)"));
    // setText() moves the caret to the end, so the position has to be set after it.
    sources->setCursorPosition(8);
    ASSERT_TRUE(form->DBMemo2DragDrop(bound));
    // The comma goes together with the "3", leaving a well-formed reference. The moved part takes
    // the "KB" prefix along and arrives in the memo as its own token, "/KB(3)/".
    EXPECT_EQ(sources->text(), "$ KB(13)");
    EXPECT_EQ(form->ATab->value(f::Quellen).toString(), "$ KB(13)");
    EXPECT_TRUE(form->ATab->value(f::Memo).toString().startsWith(QStringLiteral(" /KB(3)/ ")));
    // A caret on no reference moves nothing.
    sources->setCursorPosition(1);
    EXPECT_FALSE(form->DBMemo2DragDrop(bound));
    EXPECT_EQ(sources->text(), "$ KB(13)");
}

}  // namespace

namespace {

TEST_F(BoundMemoTest, F12OpensPicturesNamedInTheSources) {
    QStringList launched;
    // The replacement records the local path instead of starting a program. It refers to a local
    // list, so the previous launcher is put back before the test ends.
    const externalfiles::Launcher previous = externalfiles::setLauncher([&](const QUrl& url) {
        launched << url.toLocalFile();
        return true;
    });
    QFile picture(docs.filePath(QStringLiteral("Hof.jpg")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    settingslink::setOptionText(settings::options::JPGEdit, docs.path() + QLatin1Char('/'));
    auto* sources = form->findChild<QLineEdit*>(QStringLiteral("EditQuellen"));
    ASSERT_NE(sources, nullptr);

    // The picture part of the sources field.
    sources->setText(QStringLiteral("$ KB(12) & Hof Scheune"));
    // Position 12 lies in "Hof". The field holds names without extension, so the command has to
    // find "Hof.jpg" in the picture folder itself. Position 17 lies in "Scheune", for which no
    // file exists.
    sources->setCursorPosition(12);
    EXPECT_TRUE(form->OpenSourceFieldFile(sources));
    EXPECT_EQ(launched, QStringList{docs.filePath(QStringLiteral("Hof.jpg"))});
    sources->setCursorPosition(17);
    EXPECT_FALSE(form->OpenSourceFieldFile(sources));
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Scheune\r\n\r\nexistiert nicht!")});
    sources->setCursorPosition(4);  // a numeric reference before the picture part
    EXPECT_FALSE(form->OpenSourceFieldFile(sources));
    // With BildAnz off even the existing picture is not opened; it is switched on again for the
    // passage checks below.
    form->BildAnz->setChecked(false);
    sources->setCursorPosition(12);
    EXPECT_FALSE(form->OpenSourceFieldFile(sources));
    form->BildAnz->setChecked(true);
    EXPECT_EQ(launched.size(), 1);

    // The continuation passage of the person memo.
    sources->setText(QStringLiteral("$ KB(1)"));
    // The opened column is a running total that includes the one launch from above, so only the
    // first case adds to it. In the last case the caret is inside the passage but on a reference
    // without a picture: the call returns true and opens nothing.
    struct Case {
        const char* memo;
        int caret;
        bool inside;
        int opened;
    } cases[] = {
        {"§/Band(2) & Hof/§\nNotiz", 13, true, 2},
        {"§/Band(2) & Hof/§\nNotiz", 20, false, 2},
        {"§/Band(2) & Hof\nNotiz", 13, false, 2},  // no closing mark: no passage
        {"§/Band(2)/§\nNotiz", 5, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        memo->setPlainText(QString::fromUtf8(c.memo));
        select(*memo, c.caret, 0);
        EXPECT_EQ(form->OpenSourceAtCursor(memo), c.inside);
        EXPECT_EQ(launched.size(), c.opened);
    }
    externalfiles::setLauncher(previous);
}

}  // namespace

namespace {

TEST_F(BoundMemoTest, LinkAtTheCaretStaysInsideTheMediaFolders) {
    QStringList launched;
    const externalfiles::Launcher previous = externalfiles::setLauncher([&](const QUrl& url) {
        launched << url.toString();
        return true;
    });
    QFile picture(docs.filePath(QStringLiteral("Hof.jpg")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    settingslink::setOptionText(settings::options::JPGEdit, docs.path() + QLatin1Char('/'));
    settingslink::setOptionChecked(settings::options::mInternet, false);
    // Today's date counts as a confirmed disclaimer, so no disclaimer dialog gets in the way of
    // the link checks.
    settingslink::setOptionValue(settings::options::DisclaimerDate, smallwindows::TodayDayNumber());
    // Each caret stands inside the link text behind "~~". A name without an extension, such as
    // "ohne", is passed over silently, a missing file is named in a message, and a web address is
    // refused with a message while mInternet is off.
    struct Case {
        const char* text;
        int caret;
        bool opened;
        const char* message;
    } cases[] = {
        {"Bild ~~Hof.jpg ", 8, true, ""},
        {"Bild ~~../Hof.jpg ", 8, false, "?"},  // never opened, whatever the link reads as
        {"Bild ~~Fehlt.jpg ", 8, false, "Fehlt.jpg\r\n\r\nexistiert nicht!"},
        {"Bild ~~ohne ", 8, false, ""},
        {"Netz ~~www.example.org ", 9, false,
         "Internet-Datei\r\n\r\nwww.example.org\r\n\r\nInternet-Zugang ist seitens Vorlind nicht aktiviert\r\n\r\nsiehe "
         "Einstellungen - Einstellungen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        user.clearCalls();
        // Emptied for each case, so the count below is 1 or 0 and not a running total.
        launched.clear();
        memo->setPlainText(QString::fromUtf8(c.text));
        select(*memo, c.caret, 0);
        EXPECT_EQ(form->OpenFileAtCursor(memo), c.opened);
        EXPECT_EQ(launched.size(), c.opened ? 1 : 0);
        // "?" marks the case whose message is left open; there only the return value and the
        // missing launch are checked.
        if (QLatin1String(c.message) != QLatin1String("?")) {
            EXPECT_EQ(user.messages(2), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        }
    }
    externalfiles::setLauncher(previous);
}

}  // namespace
