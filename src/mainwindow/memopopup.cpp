/*
 * Provides one context menu, with its shortcuts, for many memos. MemoEnter() prepares a memo once
 * and makes it the target; from then on focus changes and right clicks move the target, and every
 * command acts on it. A command runs through PopupActionClick(), which checks that the memo may be
 * edited and has a selection where one is needed. Text commands work on a MemoText copy of text
 * and selection that is written back in one go, while clipboard commands act on the widget
 * directly. Search text, replacement and the kind of the last search are kept between calls, which
 * is what "Weitersuchen" relies on.
 */
#include "mainwindow/memopopup.h"

#include "common/memotools.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QImageReader>
#include <QMenu>
#include <QPlainTextEdit>
#include <QEvent>
#include <QTextBlock>

namespace {

using memotools::MemoText;

// Takes text and selection as plain values: a selection from 5 to 10 becomes start 5 and length 5.
// Without a selection the start is the cursor position and the length 0.
MemoText readMemo(const QPlainTextEdit& memo) {
    const QTextCursor c = memo.textCursor();
    return MemoText{memo.toPlainText(), c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void writeMemo(QPlainTextEdit& memo, const MemoText& m) {
    // setPlainText() drops the undo history and resets the cursor, so it is avoided when only the
    // selection changes, as after a search.
    if (memo.toPlainText() != m.text)
        memo.setPlainText(m.text);
    QTextCursor c = memo.textCursor();
    // Positions are limited to the text, because QTextCursor does not accept one beyond the end.
    // Start first and end with KeepAnchor leaves the cursor behind the selected text.
    c.setPosition(qBound(0, m.selStart, int(m.text.size())));
    if (m.selLength > 0)
        c.setPosition(qBound(0, m.selStart + m.selLength, int(m.text.size())), QTextCursor::KeepAnchor);
    memo.setTextCursor(c);
}

void warn(const QString& text) { ui::interaction().showMessage(int(ui::MessageKind::Warning), text); }

struct Item {
    // The command number that ties an entry to its rules, its action and its case in
    // PopupActionClick(). It must be unique, since action() returns the first match.
    int tag;
    // Becomes the action's object name; action() passes over actions without one.
    const char* name;
    const char* caption;
    const char* submenu;  // "" for the top level
};

// The items in menu order.
const Item kItems[] = {
    {11, "Quellendatei1", "Quellen-Datei", "Einfügen"},
    {12, "QuellenKrzel1", "Quellen-Kürzel", "Einfügen"},
    {15, "DokumentenDatei1", "Dokumenten-Datei", "Einfügen"},
    {13, "BildDatei1", "Bild-Datei", "Einfügen"},
    {16, "AudioDatei1", "Audio-Datei", "Einfügen"},
    {17, "VideoDatei1", "Video-Datei", "Einfügen"},
    {141, "alsDokument1", "als ~~Dokument", "Internet-Adresse"},
    {14, "alsQuelle1", "als /Quelle/", "Internet-Adresse"},
    {1, "unterstreichen1", "unterstreichen", "Formatierung"},
    {2, "fett1", "fett", "Formatierung"},
    {3, "kursiv1", "kursiv", "Formatierung"},
    {4, "versteckt1", "versteckt", "Formatierung"},
    {5, "leereHalbzeile1", "leere Halbzeile", "Formatierung"},
    {6, "vertraulich1", "vertraulich  /*...*/", "Formatierung"},
    {8, "Bildunterschrift1", "Bildunterschrift /°...°/", "Formatierung"},
    {7, "entfernen1", "entfernen", "Formatierung"},
    {21, "Ausschneiden1", "Ausschneiden", ""},
    {22, "Kopieren1", "Kopieren", ""},
    {23, "Einfgen2", "Einfügen", ""},
    {24, "Lschen1", "Löschen", ""},
    {25, "Allesmarkieren1", "Alles markieren", ""},
    {26, "Alleskopieren1", "Alles kopieren", ""},
    {31, "Suchen1", "Suchen...", ""},
    {32, "Weitersuchen1", "Weitersuchen", ""},
    {33, "Ersetzen1", "Ersetzen...", ""},
    {0, "Schriftart1", "Schriftart", ""},
};

// Tag 5 is left out on purpose: the half line is inserted at the cursor and needs no selected
// text.
bool needsSelection(int tag) { return (tag >= 1 && tag <= 4) || (tag >= 6 && tag <= 8) || tag == 21 || tag == 24; }
// These commands skip the check for editing at the start. Most leave the text alone; replacing
// (33) does change it and makes the check itself in replaceSelectionThenFind(), once a match is
// found.
bool alwaysActs(int tag) { return tag == 0 || tag == 22 || tag == 25 || tag == 26 || tag == 31 || tag == 32 || tag == 33; }

// The path of a chosen file relative to its folder; empty when it lies outside.
QString insideFolder(const QString& folder, const QString& path) {
    if (folder.isEmpty())
        return QString();
    // For the folder "/data/pics" the file "/data/pics/a/b.jpg" gives "a/b.jpg", while
    // "/data/x.jpg" gives "../x.jpg" and is refused below.
    const QString rel = QDir(folder).relativeFilePath(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // An absolute result occurs on Windows when the file is on another drive, where no relative
    // path exists.
    if (rel.isEmpty() || rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel))
        return QString();
    return rel;
}

}  // namespace

MemoPopup::MemoPopup(QWidget* owner, Hooks hooks) : QObject(owner), hooks_(std::move(hooks)), owner_(owner) {
    setObjectName(QStringLiteral("MemoPopup"));
    PopupMenu3 = new QMenu(owner);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    // Submenus are created when their first entry turns up and found again by caption.
    QHash<QString, QMenu*> submenus;
    QString lastSub;
    for (const Item& it : kItems) {
        const QString sub = QString::fromUtf8(it.submenu);
        QMenu* parent = PopupMenu3;
        if (!sub.isEmpty()) {
            if (sub == QLatin1String("Internet-Adresse")) {
                QMenu*& m = submenus[sub];
                if (!m) {
                    // This submenu hangs inside "Einfügen", so an "Einfügen" entry must come
                    // earlier in kItems or the lookup gives nullptr. value() is used because it
                    // does not insert, which could invalidate the reference m into the hash.
                    m = submenus.value(QStringLiteral("Einfügen"))->addMenu(sub);
                    m->setObjectName(QStringLiteral("InternetAdresse1"));
                }
                parent = m;
            } else {
                QMenu*& m = submenus[sub];
                if (!m) {
                    m = PopupMenu3->addMenu(sub);
                    m->setObjectName(sub == QLatin1String("Einfügen") ? QStringLiteral("Einfgen1")
                                                                       : QStringLiteral("Formatierung1"));
                }
                parent = m;
            }
        } else if (!lastSub.isEmpty() || it.tag == 31 || it.tag == 0) {
            // A line goes before the first top-level entry after a submenu and before tags 31 and
            // 0. This yields the groups 21 to 26, 31 to 33 and the font entry.
            PopupMenu3->addSeparator();
        }
        lastSub = sub;
        QAction* a = parent->addAction(QString::fromUtf8(it.caption));
        a->setObjectName(QString::fromLatin1(it.name));
        a->setProperty("Tag", it.tag);
        // The shortcut works only while a widget that carries the action has the focus.
        // MemoEnter() therefore adds these actions to each memo, and several memos in one window
        // do not compete for the same key.
        a->setShortcutContext(Qt::WidgetShortcut);
        const int tag = it.tag;
        connect(a, &QAction::triggered, this, [this, tag] { PopupActionClick(tag); });
        if (tag == 12) {
            // The separator below "Quellen-Kürzel", hidden with it for the sources table.
            QAction* sep = parent->addSeparator();
            sep->setObjectName(QStringLiteral("N12"));
        }
    }
    // One key, one command: Ctrl+H replaces, as in every editor; the half line has no key.
    action(31)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    action(32)->setShortcut(QKeySequence(Qt::Key_F3));
    action(33)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
}

// Searches the submenus too. The test for a valid "Tag" matters for tag 0: a separator has no such
// property, and its missing value would convert to 0 as well. A number that is not in kItems gives
// nullptr, so callers that use the result directly must pass a listed one.
QAction* MemoPopup::action(int tag) const {
    for (QAction* a : PopupMenu3->findChildren<QAction*>())
        if (a->property("Tag").isValid() && a->property("Tag").toInt() == tag && !a->objectName().isEmpty())
            return a;
    return nullptr;
}

void MemoPopup::MemoEnter(QWidget* control) {
    auto* memo = qobject_cast<QPlainTextEdit*>(control);
    if (!memo) {
        ui::interaction().showMessage(0, QStringLiteral("Memo-Enter-Fehler"));
        return;
    }
    // The target is set before the early return, so a memo that is already prepared becomes the
    // target again on each call.
    MemoPopupTarget = memo;
    if (memo->property("vlnMemoPopup").toBool())
        return;
    // Marks the memo as prepared. Without it every entry would add another connection, and one
    // right click would open the menu several times.
    memo->setProperty("vlnMemoPopup", true);
    for (const Item& it : kItems)
        if (QAction* a = action(it.tag); a && !a->shortcut().isEmpty())
            memo->addAction(a);
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo, &QWidget::customContextMenuRequested, this, [this, memo](const QPoint& pos) {
        // A right click need not move the focus, so the memo is made the target here before the
        // entries are enabled for it.
        MemoEnter(memo);
        PopupMenu3Popup();
        PopupMenu3->popup(memo->mapToGlobal(pos));
    });
    memo->installEventFilter(this);
}

bool MemoPopup::eventFilter(QObject* watched, QEvent* event) {
    // The memo that gets the focus is the one the shortcuts act on.
    if (event->type() == QEvent::FocusIn)
        if (auto* memo = qobject_cast<QPlainTextEdit*>(watched))
            MemoPopupTarget = memo;
    return QObject::eventFilter(watched, event);
}

// Empty for a memo without data binding or without a table; a comparison with a table name then
// simply fails.
QString MemoPopup::tableNameOfTarget() const {
    auto* bound = qobject_cast<ui::DBMemo*>(MemoPopupTarget.data());
    if (!bound || !bound->dataSource() || !bound->dataSource()->table())
        return QString();
    return QFileInfo(bound->dataSource()->table()->tableName()).fileName();
}

// Sets the entries for the current target and has to run before the menu opens. Without a target
// the entries handled in the loops below are disabled.
void MemoPopup::PopupMenu3Popup() {
    QPlainTextEdit* memo = MemoPopupTarget;
    const bool selected = memo && memo->textCursor().hasSelection();
    const bool hasText = memo && !memo->toPlainText().isEmpty();
    for (int tag : {21, 22, 24, 1, 2, 3, 4, 6, 7, 8})
        action(tag)->setEnabled(selected);
    for (int tag : {25, 26, 31, 33})
        action(tag)->setEnabled(hasText);
    // Searching on needs an earlier search or replace, because it reuses that search text.
    action(32)->setEnabled(hasText && LastFindDialog != FindKind::None);
    // In the sources table itself a reference to a source is not offered: the source file and "als
    // /Quelle/" disappear, together with the separator.
    const bool sourcesTable = tableNameOfTarget().compare(QStringLiteral("Quellen.db"), Qt::CaseInsensitive) == 0;
    action(14)->setVisible(!sourcesTable);
    action(11)->setVisible(!sourcesTable);
    if (QAction* sep = PopupMenu3->findChild<QAction*>(QStringLiteral("N12")))
        sep->setVisible(!sourcesTable);
    // In the lookup window's own memo a source key makes no sense.
    action(12)->setVisible(!(memo && memo->property("vlnLookupMemo").toBool()));
}

// True when the target may be changed now, if need be after switching its record to editing. A
// refusal beeps, except when there is no target at all.
bool MemoPopup::ensureEditable() {
    QPlainTextEdit* memo = MemoPopupTarget;
    if (!memo)
        return false;
    if (auto* bound = qobject_cast<ui::DBMemo*>(memo); bound && bound->dataSource()) {
        ui::DataSource* src = bound->dataSource();
        if (src->isEditing())
            return true;
        // The hook must agree before edit() is tried; without a hook a record that is not being
        // edited stays locked.
        if (hooks_.autoUnlock && hooks_.autoUnlock() && src->edit())
            return true;
        ui::interaction().beep();
        return false;
    }
    // An unbound memo has no record state, so its read-only flag alone decides.
    if (!memo->isReadOnly())
        return true;
    ui::interaction().beep();
    return false;
}

void MemoPopup::PopupActionClick(int tag) {
    QPlainTextEdit* memo = MemoPopupTarget;
    if (!memo)
        return;
    // The check for editing comes before the one for a selection, so a locked record beeps and the
    // message about missing text does not appear.
    if (!alwaysActs(tag) && !ensureEditable())
        return;
    if (needsSelection(tag) && !memo->textCursor().hasSelection()) {
        warn(QStringLiteral("Kein Text markiert!"));
        return;
    }
    // A snapshot of text and selection. Cases that end with break change it and have it written
    // back at the bottom; cases that return have acted on the memo themselves or changed nothing.
    MemoText m = readMemo(*memo);
    switch (tag) {
    case 1: memotools::WrapSelection(m, QStringLiteral("{\\ul "), QStringLiteral("}")); break;
    case 2: memotools::WrapSelection(m, QStringLiteral("{\\b "), QStringLiteral("}")); break;
    case 3: memotools::WrapSelection(m, QStringLiteral("{\\i "), QStringLiteral("}")); break;
    case 4: memotools::WrapSelection(m, QStringLiteral("{\\v "), QStringLiteral("}")); break;
    case 5: memotools::InsertHalfLine(m); break;
    case 6: memotools::WrapSelection(m, QStringLiteral("/*"), QStringLiteral("*/")); break;
    case 7: memotools::RemoveMarksFromSelection(m); break;
    case 8: memotools::CaptionSelection(m); break;
    case 21: memo->cut(); return;
    case 22: memo->copy(); return;
    case 23: memo->paste(); return;
    case 24: memo->textCursor().removeSelectedText(); return;
    case 25: memo->selectAll(); return;
    case 26:
        memo->selectAll();
        memo->copy();
        return;
    case 31:
    case 33: {
        // The dialog works on a copy, so cancelling keeps the search text of the last search.
        QString search = SearchText;
        if (!ui::interaction().inputText(tag == 31 ? QStringLiteral("Suchen") : QStringLiteral("Ersetzen"),
                                         QStringLiteral("Suchen nach:"), search))
            return;
        SearchText = search;
        if (tag == 31) {
            LastFindDialog = FindKind::Find;
            findNext();
            return;
        }
        QString replacement = ReplaceText;
        if (!ui::interaction().inputText(QStringLiteral("Ersetzen"), QStringLiteral("Ersetzen durch:"), replacement))
            return;
        ReplaceText = replacement;
        // Remembered before the question below, so "Weitersuchen" is available even if that
        // question is cancelled.
        LastFindDialog = FindKind::Replace;
        const ui::Answer all = ui::interaction().askYesNoCancel(QStringLiteral("Alle Fundstellen ersetzen?"));
        if (all == ui::Answer::Cancel)
            return;
        // Selects the first match, which replaceSelectionThenFind() expects as its starting point.
        // The search begins at the cursor or behind the selection, so replacing all leaves matches
        // before that point untouched.
        if (!findNext())
            return;
        replaceSelectionThenFind(all == ui::Answer::Yes);
        return;
    }
    case 32:
        if (LastFindDialog == FindKind::None) {
            warn(QStringLiteral("Ungültige Suchoperation"));
            return;
        }
        findNext();
        return;
    case 0: {
        QFontDialog dialog(memo->font(), owner_);
        if (ui::interaction().execDialog(dialog) == QDialog::Accepted)
            memo->setFont(dialog.selectedFont());
        return;
    }
    case 11:
    case 13:
    case 15:
    case 16:
    case 17:
        insertFile(tag);
        return;
    case 12:
        // The source table is opened before the key is inserted; the snapshot m was taken before
        // that and is the text that gets written back.
        if (hooks_.openSourceTable)
            hooks_.openSourceTable();
        memotools::InsertIntoSourceToken(m, QStringLiteral("quq"), memotools::TokenInsert::SourceKey);
        break;
    case 14:
    case 141:
        insertWebAddress(tag);
        return;
    default:
        return;
    }
    writeMemo(*memo, m);
}

bool MemoPopup::findNext(bool fromStart) {
    QPlainTextEdit* memo = MemoPopupTarget;
    if (!memo || SearchText.isEmpty())
        return false;
    const QTextCursor c = memo->textCursor();
    // Starting behind the current selection is what moves the search forward: in "abab" with "ab"
    // selected at 0 the search starts at 2 and finds the second match instead of the same one.
    const int from = fromStart ? 0 : (c.hasSelection() ? c.selectionEnd() : c.position());
    const int at = memotools::FindText(memo->toPlainText(), SearchText, from, MatchCase);
    if (at < 0) {
        ui::interaction().showMessage(0, QLatin1Char('"') + SearchText + QStringLiteral("\"\r\n") +
                                             QStringLiteral("kann nicht gefunden werden"));
        return false;
    }
    memo->setFocus();
    // The text is passed on unchanged, so writeMemo() only moves the selection and the undo
    // history survives.
    writeMemo(*memo, MemoText{memo->toPlainText(), at, int(SearchText.size())});
    return true;
}

// Expects the match to be selected, as findNext() leaves it. With all set, everything from there
// on is replaced; otherwise this one match is, and the next is selected without a message if there
// is none.
void MemoPopup::replaceSelectionThenFind(bool all) {
    QPlainTextEdit* memo = MemoPopupTarget;
    if (!memo)
        return;
    MemoText m = readMemo(*memo);
    // Guards against replacing something else: unless the selection equals the search text, under
    // the same rule for case as the search, nothing happens.
    if (m.selected().compare(SearchText, MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
        return;
    if (!ensureEditable())
        return;
    if (all) {
        // One pass from the selection on: a replacement that contains the search text is not
        // searched again.
        memotools::ReplaceAllText(m.text, SearchText, ReplaceText, m.selStart, MatchCase);
        // The selection length belongs to the old text and is dropped; the cursor stays where the
        // first replacement begins.
        m.selLength = 0;
        writeMemo(*memo, m);
        return;
    }
    m.text.replace(m.selStart, m.selLength, ReplaceText);
    // The search goes on behind the inserted text. Replacing "ab" by "xab" in "abab" gives
    // "xabab", and from position 3 the next match is the old second "ab", not the one just
    // inserted.
    m.selStart += int(ReplaceText.size());
    m.selLength = 0;
    writeMemo(*memo, m);
    const int at = memotools::FindText(m.text, SearchText, m.selStart, MatchCase);
    if (at >= 0)
        writeMemo(*memo, MemoText{m.text, at, int(SearchText.size())});
}

// Needs a target, which PopupActionClick() has checked. Tag 11 puts a file name into a source
// reference, the other tags insert a link with a path relative to their folder.
void MemoPopup::insertFile(int tag) {
    QPlainTextEdit* memo = MemoPopupTarget;
    MemoText m = readMemo(*memo);
    // A link must not land inside a source reference, so this is checked before the user has to
    // choose a file. Tag 11 is exempt because it writes into such a reference.
    if (tag != 11 && memotools::SourceTokenAround(m.text, m.selStart).found) {
        warn(tag == 13 ? QStringLiteral("Einfügen eines Bildes zwischen /.../ nicht möglich!")
                       : QStringLiteral("Einfügen eines Mediums zwischen /.../ nicht möglich!"));
        return;
    }
    ui::FileChoice choice;
    QString folder;
    if (tag == 11) {
        folder = hooks_.documentFolder ? hooks_.documentFolder() : QString();
        choice.title = QStringLiteral("Quellen-Datei einfügen");
        choice.filters = {QStringLiteral("Quellen-Dateien (*.rtf *.txt)")};
    } else if (tag == 13) {
        folder = hooks_.pictureFolder ? hooks_.pictureFolder() : QString();
        choice.title = QStringLiteral("Bild-Datei einfügen");
        choice.filters = {QStringLiteral("Bilder (*.jpg *.jpeg *.png *.gif *.bmp *.tif *.tiff)")};
    } else {
        folder = hooks_.mediaFolder ? hooks_.mediaFolder(tag) : QString();
        choice.title = tag == 15 ? QStringLiteral("Dokumenten-Datei einfügen")
                                 : tag == 16 ? QStringLiteral("Audio-Datei einfügen") : QStringLiteral("Video-Datei einfügen");
        choice.filters = {QStringLiteral("Alle Dateien (*)")};
    }
    choice.folder = folder;
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty())
        return;
    // The dialog lets the user leave the start folder, so the choice is checked afterwards. If no
    // folder is known, the result is empty too and the file is refused.
    const QString rel = insideFolder(folder, path);
    if (rel.isEmpty()) {
        warn(QStringLiteral("Sie dürfen nicht das Hauptverzeichnis wechseln!"));
        return;
    }
    const QString fileName = QFileInfo(path).fileName();
    if (tag == 11) {
        const QString bad = memotools::CheckReferenceFileName(fileName, QStringLiteral("Quellen-Datei"));
        // The check returns the message to show; an empty text means that the name is acceptable.
        if (!bad.isEmpty()) {
            warn(bad);
            return;
        }
        memotools::InsertIntoSourceToken(m, memotools::FileStem(fileName), memotools::TokenInsert::SourceFile);
    } else {
        QString caption;
        // Only pictures bring a caption along, taken from the comment stored in the image file;
        // the other kinds are linked with an empty one.
        if (tag == 13)
            caption = memotools::CaptionFromComment(QImageReader(path).text(QStringLiteral("Comment")).trimmed());
        // The whole relative path is tested, so a space in a subfolder such as "Alte Bilder/a.jpg"
        // is refused as well.
        if (rel.contains(u' ')) {
            warn(QStringLiteral("Der Name einer Datei darf keine Leerzeichen enthalten!"));
            return;
        }
        memotools::InsertLink(m, rel, caption);
    }
    writeMemo(*memo, m);
}

void MemoPopup::insertWebAddress(int tag) {
    QPlainTextEdit* memo = MemoPopupTarget;
    QString address;
    if (!ui::interaction().inputText(QStringLiteral("Einfügen"), QStringLiteral("Geben Sie die Internet-Adresse ein:"),
                                     address))
        return;
    // Trimming comes first so that an entry of blanks counts as empty and leaves the memo
    // unchanged.
    address = address.trimmed();
    if (address.isEmpty())
        return;
    MemoText m = readMemo(*memo);
    if (tag == 141) {
        // The trailing space separates the address from the text that follows it.
        const QString link = QStringLiteral("~~") + address + QLatin1Char(' ');
        m.text.insert(m.selStart, link);
        // The cursor ends up behind the link: at position 10 an address of 20 characters makes a
        // link of 23, and the cursor goes to 33. Text that was selected is kept and merely moves
        // behind the link.
        m.selStart += int(link.size());
        m.selLength = 0;
    } else {
        memotools::InsertIntoSourceToken(m, address, memotools::TokenInsert::WebAddress);
    }
    writeMemo(*memo, m);
}
