// The document window answers its requests from the source files of the document folder:
// a numbered reference shows its entry and remembers the file for the hand-off, and a key
// whose file cannot be opened gives the warning instead of an empty window; the unused-entry
// scan reads the special source files through the same reader.

#include "lookup/lookupmaintenance.h"
#include "lookup/lookuptables.h"
#include "lookup/windowservices.h"
#include "common/memomarkup.h"
#include "familydb/fields.h"
#include "lookup/tfnach.h"
#include "lookup/tfnlad.h"
#include "mainwindow/memoeditor.h"
#include "mainwindow/programwindows.h"
#include "places/tfort.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/sourcedoclink.h"
#include "reports/output/tfdoc.h"
#include "settings/optionids.h"
#include "platform/db/table.h"
#include "platform/ui/dbcontrols.h"
#include "support/familydbfixture.h"
#include "support/windowdoors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Tests the path from a source reference in a text to the window that shows it. Most tests create
// and open a database, point the DocEdit option at a "docs" folder, write a small source file
// there, and only then ask for an entry through an edit field, a signal or F12 in a memo. What
// came of it is read from the document window's memo, its entry history, the lookup window's
// visibility and the messages the scripted user collected. The document window is either built by
// the test and connected by hand, or taken from programWindows().
class SourceDocLinkTest : public testsupport::FamilyDbTest {
protected:
    // Needs the "docs" folder to exist, because QFile creates the file but no folder; that is why
    // the tests call mkpath first. The name is joined to folder() without a separator. The file is
    // closed when f goes out of scope, so the content is complete before a test reads it. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void writeSourceFile(const QString& name, const QByteArray& content) {
        QFile f(folder(QStringLiteral("docs")) + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

TEST_F(SourceDocLinkTest, ANumberedReferenceShowsItsEntryAndAnUnreadableKeyWarns) {
    createDatabase();
    openDatabase();
    QDir().mkpath(folder(QStringLiteral("docs")));
    settingslink::setOptionText(settings::options::DocEdit, folder(QStringLiteral("docs")));
    // Entries are parted by lines of dashes and begin with their number in parentheses. 7 stands
    // before the wanted 12, so taking the first entry fails, and 120 begins with the digits 12 and
    // follows directly, so a loose number match or a read past the closing dashes would bring
    // "Hans" into the memo.
    writeSourceFile(QStringLiteral("KB.txt"),
                    "---------------\r\n(7) Trauung 1700\r\n---------------\r\n(12) Taufe der Anna 1712\r\n"
                    "---------------\r\n(120) Taufe des Hans 1720\r\n");
    TFDOC doc(form->database());
    // This window is built by the test, so its requests must be connected here before the first
    // lookup. The tests that use FDOC from programWindows() make no such call.
    sourcedoclink::connectDocumentWindow(form, &doc);

    QLineEdit edit;
    // The slashes stand at positions 7 and 14. Caret 11 is therefore inside the parentheses and
    // caret 15 directly behind the reference, and both have to find KB(12).
    edit.setText(QStringLiteral("Quelle /KB(12)/ gelesen"));
    edit.setCursorPosition(11);  // between "1" and "2"
    ASSERT_TRUE(doc.LookUpSourceAtCaret(&edit));
    EXPECT_TRUE(doc.Memo1->toPlainText().contains(QStringLiteral("Taufe der Anna 1712")))
        << doc.Memo1->toPlainText().toStdString();
    EXPECT_FALSE(doc.Memo1->toPlainText().contains(QStringLiteral("Hans")));
    EXPECT_TRUE(doc.ShownFileName().endsWith(QStringLiteral("KB.txt"))) << doc.ShownFileName().toStdString();
    EXPECT_EQ(doc.EntryHistory().size(), 1);

    // The caret just after the closing "/" still stands on the reference.
    edit.setCursorPosition(15);
    ASSERT_TRUE(doc.LookUpSourceAtCaret(&edit));
    EXPECT_TRUE(doc.Memo1->toPlainText().contains(QStringLiteral("Taufe der Anna 1712")));
    EXPECT_EQ(doc.EntryHistory().size(), 1) << "the same entry again is not added twice";

    edit.setText(QStringLiteral("/XY(3)/"));
    edit.setCursorPosition(4);  // before "3"
    // The result is true although no XY.txt exists: it tells that a reference stood at the caret,
    // not that an entry was shown. The failure is seen only in the message and in the unchanged
    // history.
    ASSERT_TRUE(doc.LookUpSourceAtCaret(&edit));
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("Quellen-Datei kann nicht geöffnet werden")))
        << user.messages().join(u'|').toStdString();
    EXPECT_EQ(doc.EntryHistory().size(), 1) << "nothing shown for a file that cannot be opened";
}

// The sources field writes its references without slashes; F12 anywhere on "Qu1_DOC(3)"
// shows entry 3 of the file of Qu1_DOC, as it does for "/KB(12)/".
TEST_F(SourceDocLinkTest, F12InTheSourcesFieldShowsAReferenceWithoutSlashes) {
    // The expected token is the reference with "$ " put before it, its own kind of bracket kept.
    // The caret in the token does not depend on the caret in the text: it lands behind the first
    // digit. In "$ Qu1_DOC(3)" the bracket is at 9, which gives 11 for caret 9 as well as caret 2;
    // in "$ KB(12)" it is at 4, which gives 6.
    struct Case {
        const char* text;
        int caret;
        const char* token;  // empty: no reference there
        int caretInToken;
    } cases[] = {
        {"Qu1_DOC(3)", 9, "$ Qu1_DOC(3)", 11},
        {"Qu1_DOC(3)", 2, "$ Qu1_DOC(3)", 11},
        {"KB(12), Qu1_DOC[3]", 15, "$ Qu1_DOC[3]", 11},
        {"KB(12), Qu1_DOC[3]", 1, "$ KB(12)", 6},
        {"Kirchenbuch Altdorf", 4, "", 0},
        {"KB(12), Qu1_DOC(3)", 7, "", 0},  // on the blank between them
    };
    for (const Case& c : cases) {
        const sourcedoclink::PlainReference r = sourcedoclink::PlainReferenceAt(QString::fromUtf8(c.text), c.caret);
        EXPECT_EQ(r.token, QString::fromUtf8(c.token)) << c.text << " at " << c.caret;
        // Without a token there is no position to compare, so the rows with an empty token check
        // only that nothing was found.
        if (*c.token) {
            EXPECT_EQ(r.caretInToken, c.caretInToken) << c.text << " at " << c.caret;
        }
    }

    createDatabase();
    openDatabase();
    QDir().mkpath(folder(QStringLiteral("docs")));
    settingslink::setOptionText(settings::options::DocEdit, folder(QStringLiteral("docs")));
    writeSourceFile(QStringLiteral("Qu1_DOC.txt"),
                    "---------------\r\n(2) Heiratsregister 1801\r\n---------------\r\n(3) Sterberegister 1844\r\n");
    TFDOC* doc = programWindows().FDOC;
    ASSERT_NE(doc, nullptr);
    QLineEdit edit;
    edit.setObjectName(QStringLiteral("EditQuellen"));
    edit.setText(QStringLiteral("Qu1_DOC(3)"));
    // Caret 3 is within the key, before the bracket, so the number 3 has to be taken from the
    // whole reference and not from the text at the caret.
    edit.setCursorPosition(3);
    ASSERT_TRUE(sourcedoclink::showEntryAtCaret(&edit));
    EXPECT_TRUE(doc->Memo1->toPlainText().contains(QStringLiteral("Sterberegister 1844"))) << doc->Memo1->toPlainText().toStdString();
    EXPECT_FALSE(doc->Memo1->toPlainText().contains(QStringLiteral("Heiratsregister")));
}

// The lookup window's unused-entry scan reads the special source files through the reader
// the program installs: an entry found, a number missing, a file that does not exist.
TEST_F(SourceDocLinkTest, TheUnusedEntryScanReadsTheSpecialSourceFiles) {
    createDatabase();
    openDatabase();
    QDir().mkpath(folder(QStringLiteral("docs")));
    settingslink::setOptionText(settings::options::DocEdit, folder(QStringLiteral("docs")));
    writeSourceFile(QStringLiteral("B_DOC.txt"), "---------------\r\n(1) Taufregister $ KB7\r\n");
    const lookup::SourceFileEntryReader& read = lookup::windowServices().readSourceFileEntry;
    ASSERT_TRUE(read);
    const lookup::SourceFileEntry found = read(QStringLiteral("B_DOC"), 1);
    EXPECT_TRUE(found.opened);
    EXPECT_TRUE(found.rtf.contains(QStringLiteral("KB7"))) << found.rtf.toStdString();
    // A missing number is reported as text in rtf, while a missing file is told by opened being
    // false. V_DOC has no file because this test writes only B_DOC.txt.
    EXPECT_TRUE(read(QStringLiteral("B_DOC"), 2).rtf.contains(QStringLiteral("Eintrag 2 nicht gefunden")));
    EXPECT_FALSE(read(QStringLiteral("V_DOC"), 1).opened);
    lookup::UnusedOptions options;
    options.readSourceFileEntry = read;
    // The file writes "$ KB7" and the collected set is asked for "kb7": used keys are gathered in
    // lower case, so a comparison with them has to use lower case too.
    EXPECT_TRUE(lookup::CollectUsedEntries(form->database(), lookup::KindSources, options).contains(QStringLiteral("kb7")));
}

TEST_F(SourceDocLinkTest, APlainKeyGoesToTheSourcesTableAsTheCallerAsks) {
    createDatabase();
    openDatabase();
    {
        // The block ends the life of this table object before the lookup window opens the same
        // table. The record is stored by post().
        db::Table sources;
        sources.setDatabaseName(state().LookupDir);
        sources.setTableName(familydb::tables::Quellen);
        sources.open();
        sources.append();
        sources.setValue(familydb::fields::Abk, QStringLiteral("KB"));
        sources.setValue(familydb::fields::Bedeutung, QStringLiteral("Kirchenbuch Altdorf"));
        sources.post();
    }
    TFDOC doc(form->database());
    sourcedoclink::connectDocumentWindow(form, &doc);
    TFNach* nach = programWindows().FNach;
    ASSERT_NE(nach, nullptr);
    QLineEdit edit;
    edit.setObjectName(QStringLiteral("EditQuellen"));

    // showUnknown matters here for a key the table has: /KB/ brings up the window with true and
    // not with false, while the missing /XY/ brings it up even with false. inLookupTable outweighs
    // both, so /KB/ with showUnknown true then gives only the message.
    struct Case {
        const char* what;
        const char* text;
        bool showUnknown;
        bool inLookupTable;
        bool windowShown;
        const char* message;
    } cases[] = {
        {"a known key, shown all the same", "/KB/", true, false, true, nullptr},
        {"a known key, not shown", "/KB/", false, false, false, nullptr},
        {"a missing key, shown as missing", "/XY/", false, false, true, nullptr},
        {"a key in a lookup table's own memo", "/KB/", true, true, false,
         "In Nachschlagetabellen können keine Quellenkürzel angezeigt werden!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share the program's one lookup window. Left visible by the first row, it would
        // make the second row, which expects no window, fail.
        nach->hide();
        user.clearCalls();
        edit.setText(QString::fromUtf8(c.text));
        SourceEntryCall call;
        call.edit = &edit;
        // SlashTokenAt also fills call.caretPos. Position 2 lies between the two letters of the
        // key in each row.
        call.text = SlashTokenAt(edit.text(), 2, &call.caretPos);
        call.showUnknown = c.showUnknown;
        call.inLookupTable = c.inLookupTable;
        // Emitting the signal directly lets each row set the flags itself. The checks below rely
        // on the handler having finished when emit returns.
        emit doc.sourceEntryRequested(call, false);
        EXPECT_EQ(nach->isVisible(), c.windowShown);
        if (c.windowShown) {
            EXPECT_EQ(QFileInfo(nach->NachTab->tableName()).fileName(), familydb::tables::Quellen);
        }
        if (c.message)
            EXPECT_EQ(user.messages(1), QStringList{QString::fromUtf8(c.message)});
        else
            EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    }
}

TEST_F(SourceDocLinkTest, F12InTheMemoEditorShowsTheEntryOfASourceKey) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Berg", "Karl"}});
    openDatabase();
    QDir().mkpath(folder(QStringLiteral("docs")));
    settingslink::setOptionText(settings::options::DocEdit, folder(QStringLiteral("docs")));
    writeSourceFile(QStringLiteral("KB.txt"), "---------------\r\n(12) Taufe der Anna 1712\r\n");
    TFDOC* doc = programWindows().FDOC;
    ASSERT_NE(doc, nullptr);
    // The enlarged memo of a sources entry that names an entry of a source file.
    TFNach* nach = programWindows().FNach;
    nach->OpenLookupTableByNumber(6);
    ASSERT_TRUE(nach->NachTab->isActive());
    nach->NachTab->append();
    nach->NachTab->setValue(familydb::fields::Abk, QStringLiteral("AB"));
    nach->NachTab->setValue(familydb::fields::Memo, QStringLiteral("siehe /KB(12)/"));
    nach->NachTab->post();
    TFEheM* editor = form->ShowMemoEditor(nach->DataSource1, [] { return QString(); });
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->DBMemo1->toPlainText(), QStringLiteral("siehe /KB(12)/"));
    // With "/" at 6 and "(" at 9, position 11 is between the digits of 12. The text is compared
    // first because this position means something only in exactly that text.
    QTextCursor cursor = editor->DBMemo1->textCursor();
    cursor.setPosition(11);
    editor->DBMemo1->setTextCursor(cursor);
    testsupport::pressKey(editor->DBMemo1, Qt::Key_F12);
    EXPECT_TRUE(doc->Memo1->toPlainText().contains(QStringLiteral("Taufe der Anna 1712")))
        << doc->Memo1->toPlainText().toStdString() << "|" << editor->DBMemo1->toPlainText().toStdString() << "|"
        << editor->DBMemo1->textCursor().position() << user.messages().join(u'|').toStdString();
}

}  // namespace

namespace {

// A memo of a lookup or places window with a text and the caret at a position.
void placeCaret(QPlainTextEdit* memo, int position) {
    // textCursor() returns a copy, so moving it changes nothing in the memo until setTextCursor()
    // hands it back.
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(position);
    memo->setTextCursor(cursor);
}

}  // namespace

TEST_F(SourceDocLinkTest, F12InTheMemosOfTheLookupAndPlacesWindows) {
    createDatabase();
    openDatabase();
    QDir().mkpath(folder(QStringLiteral("docs")));
    settingslink::setOptionText(settings::options::DocEdit, folder(QStringLiteral("docs")));
    writeSourceFile(QStringLiteral("KB.txt"), "---------------\r\n(12) Taufe der Anna 1712\r\n");
    TFDOC* doc = programWindows().FDOC;
    TFNach* nach = programWindows().FNach;
    TFOrt* places = programWindows().FOrt;
    ASSERT_TRUE(doc && nach && places);
    nach->OpenLookupTableByNumber(6);
    places->show();
    // The table may already be open once the window is shown, so it is opened only if it is not
    // active.
    if (!places->OrtTab->isActive())
        places->OrtTab->open();
    // One record each whose memo the key is pressed in.
    auto addRecord = [](db::Table& t, const QString& keyField, const QString& key) {
        // The new record stays the current one after post(), and the loop below relies on this
        // when it calls edit() on the same table.
        t.append();
        t.setValue(keyField, key);
        t.post();
    };
    addRecord(*nach->NachTab, familydb::fields::Abk, QStringLiteral("AB"));
    addRecord(*places->OrtTab, QStringLiteral("Ort"), QStringLiteral("Altdorf"));
    TFNLad* reload = programWindows().FNLad;
    ASSERT_NE(reload, nullptr);
    reload->OpenReloadTable(5);
    addRecord(*reload->NLadTab, familydb::fields::Abk, QStringLiteral("Kb."));
    struct Key {
        const char* what;
        db::Table* table;
        QPlainTextEdit* memo;
        const char* text;
        int caret;
        const char* shown;    // expected in the document window, or nullptr
        const char* message;  // expected information, or nullptr
    } keys[] = {
        {"a file entry in the lookup window's memo", nach->NachTab, nach->DBMemo1, "siehe /KB(12)/", 11,
         "Taufe der Anna 1712", nullptr},
        {"a plain key in the lookup window's memo", nach->NachTab, nach->DBMemo1, "siehe /KB/", 8, nullptr,
         "In Nachschlagetabellen können keine Quellenkürzel angezeigt werden!"},
        {"a file entry in the places window's memo", places->OrtTab, places->DBMemo1, "Kirche: /KB(12)/", 13,
         "Taufe der Anna 1712", nullptr},
        {"a file entry in the name reload window's memo", reload->NLadTab, reload->DBMemo1, "aus /KB(12)/", 9,
         "Taufe der Anna 1712", nullptr},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.what);
        // The document window is shared by all rows and several expect the same entry, so text
        // left from the row before would pass for a new result. The plain key's row needs an empty
        // memo as well.
        doc->Memo1->clear();
        user.clearCalls();
        // The text goes through the table and not into the memo, so the memo shows a stored record
        // as in use. The comparison after post() makes sure the window has followed before the
        // caret is placed.
        k.table->edit();
        k.table->setValue(familydb::fields::Memo, QString::fromUtf8(k.text));
        k.table->post();
        ASSERT_EQ(k.memo->toPlainText(), QString::fromUtf8(k.text));
        placeCaret(k.memo, k.caret);
        testsupport::pressKey(k.memo, Qt::Key_F12);
        if (k.shown) {
            EXPECT_TRUE(doc->Memo1->toPlainText().contains(QString::fromUtf8(k.shown)))
                << doc->Memo1->toPlainText().toStdString();
        } else {
            EXPECT_TRUE(doc->Memo1->toPlainText().isEmpty());
        }
        if (k.message) {
            EXPECT_EQ(user.messages(1), QStringList{QString::fromUtf8(k.message)});
        }
    }
}
