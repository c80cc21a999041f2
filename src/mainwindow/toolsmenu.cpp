// The main window's external files, memo tools and small windows: opening files and web
// addresses safely, the link under the caret, the file management of "Datei" > "Löschen" /
// "Umbenennen", the help pages, the memory window, the output-file hint, the shared memo
// popup and the memo editor.

#include "commonwin/externalfiles.h"
#include "common/fileservices.h"
#include "common/memomarkup.h"
#include "common/memotools.h"
#include "familydb/sourcefield.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "lookup/tfnach.h"
#include "mainwindow/memoeditor.h"
#include "mainwindow/memopopup.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/smallwindows.h"
#include "mainwindow/editing.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"
#include "platform/db/table.h"
#include "platform/ui/dbcontrols.h"
#include "reports/output/tfdoc.h"
#include "settings/optionids.h"

#include <QAction>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

void warn(const QString& text) { ui::interaction().showMessage(int(ui::MessageKind::Warning), text); }

// Both callbacks ask for MainWindow() when they run instead of capturing it. Without a main window
// the status text is dropped and pictureList answers false, meaning the file was not taken.
externalfiles::OpenContext openContext() {
    externalfiles::OpenContext c;
    c.status = [](const QString& text) {
        if (TFormA* main = MainWindow())
            main->setStatusPanel(2, text);
    };
    c.pictureList = [](const QString& path) {
        TFormA* main = MainWindow();
        return main && main->HandlePictureListFile(path);
    };
    return c;
}

// The remembered start folder of the file management by filter number; list templates are
// remembered while the program runs.
QString* rememberedFolder(familydb::DatabaseState& state, RememberedAnswers& remembered, int k) {
    // The numbers are those of ManagedKind::number. The pointer leads into the state itself, so
    // DeleteDateienClick can both read the start folder and write the new one back; null means
    // that nothing is remembered for this kind.
    switch (k) {
    case 2: return &state.Deldb;
    case 3: return &state.Deldbf;
    case 4: return &state.Delged;
    case 5: return &state.Deltxt;
    case 6: return &state.LstFPath;
    case 8: return &state.OptFPath;
    case 9: return &state.SortFPath;
    case 10: return &state.Delrtf;
    case 12: return &remembered.listTemplateFolder;
    default: return nullptr;
    }
}

// Insert counts as editing too, because a new record already accepts values and needs no edit()
// call. A null table counts as not editing.
bool isEditing(const db::Table* t) {
    return t && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert);
}

}  // namespace

void TFormA::OpenFileExternallyDefault(const QString& path) { externalfiles::OpenFileExternally(path, openContext()); }

// The result says whether the file has been dealt with. A list reported by
// ReportMissingPictureList counts as dealt with, so the caller gets true although nothing was
// opened.
bool TFormA::HandlePictureListFile(const QString& path) {
    if (!externalfiles::IsPictureListFile(path))
        return false;
    if (externalfiles::ReportMissingPictureList(path))
        return true;
    if (PictureListHandler)
        return PictureListHandler(path, settingslink::optionInt(settings::options::AlbumArt));
    return false;
}

bool TFormA::OpenInternetUrl(const QString& address) {
    // The disclaimer check is passed as a callback, so OpenInternetUrl in externalfiles decides if
    // and when it runs.
    return externalfiles::OpenInternetUrl(address, settingslink::optionChecked(settings::options::mInternet),
                                          [this] { CheckDisclaimerDue(); }, openContext());
}

// Takes the link around the caret from a line edit or a plain text memo and opens it. The result
// is true only for a file that was opened; a web address returns false even after it was handed
// on.
bool TFormA::OpenFileAtCursor(QWidget* control) {
    QString text;
    int caret = 0;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        text = edit->text();
        caret = edit->cursorPosition();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        text = memo->toPlainText();
        caret = memo->textCursor().position();
    } else {
        return false;
    }
    // A caret at the very start is passed as 1, so TildeTokenAt gets a position of at least 1.
    const QString token = TildeTokenAt(text, qMax(caret, 1)).trimmed();
    if (token.isEmpty())
        return false;
    // This has to come before the suffix test, since the end of an address can look like a file
    // suffix and would then be searched for in the media folders.
    if (IsWebAddress(token)) {
        OpenInternetUrl(token);
        return false;
    }
    const QString suffix = QFileInfo(token).suffix();
    if (suffix.isEmpty())
        return false;
    // A link names a file below the media folders; it never leaves them.
    if (token.contains(QLatin1String("..")) || QFileInfo(token).isAbsolute()) {
        // Two dots anywhere in the token lead here, so a..b.txt is refused just like ../b.txt. The
        // user sees the same message as for a file that was not found.
        warn(token + QStringLiteral("\r\n\r\n") + QStringLiteral("existiert nicht!"));
        return false;
    }
    // PictureExtensions is asked in upper case, the other lists in lower case: Foto.JPG gives
    // .jpg, which is looked up as .JPG in the first list and as .jpg in the rest. An extension
    // found in none of them keeps the document folder.
    const QString ext = QLatin1Char('.') + suffix.toLower();
    QString folder = settingslink::optionText(settings::options::DocEdit);
    if (Program().PictureExtensions.contains(ext.toUpper()) || Program().ExtraPictureExtensions.contains(ext))
        folder = settingslink::optionText(settings::options::JPGEdit);
    else if (Program().AudioExtensions.contains(ext))
        folder = settingslink::optionText(settings::options::WAVEdit);
    else if (Program().VideoExtensions.contains(ext))
        folder = settingslink::optionText(settings::options::AVIEdit);
    const QString found = folder.isEmpty() ? QString() : FindFileInPaths(QFileInfo(token).fileName(), folder);
    if (found.isEmpty()) {
        warn(token + QStringLiteral("\r\n\r\n") + QStringLiteral("existiert nicht!"));
        return false;
    }
    return externalfiles::OpenFileExternally(found, openContext());
}

// Opens a picture named in a source text. Unlike OpenFileAtCursor it returns true for a web
// address, whatever OpenInternetUrl reports.
bool TFormA::OpenPictureEntry(const QString& entry) {
    if (IsWebAddress(entry)) {
        OpenInternetUrl(entry);
        return true;
    }
    const QString folder = settingslink::optionText(settings::options::JPGEdit);
    QString found;
    // An unset picture folder, an entry with two dots or an absolute path skips the search, leaves
    // found empty and so ends in the warning below.
    if (!folder.isEmpty() && !entry.contains(QLatin1String("..")) && !QFileInfo(entry).isAbsolute()) {
        // The entry is first tried as written, including a folder part. Only an entry without a
        // suffix goes on to the extension loop: haus is retried with each extension until one
        // matches, haus.jpg is not.
        found = FindFileInPaths(entry, folder);
        // A name without its extension: the picture kinds in their order.
        for (int i = 0; found.isEmpty() && QFileInfo(entry).suffix().isEmpty() && i < Program().ExtraPictureExtensions.size(); ++i)
            found = FindFileInPaths(entry + Program().ExtraPictureExtensions.at(i), folder);
    }
    if (found.isEmpty()) {
        warn(entry + QStringLiteral("\r\n\r\n") + QStringLiteral("existiert nicht!"));
        return false;
    }
    return externalfiles::OpenFileExternally(found, openContext());
}

// The menu item "Bilder anzeigen" switches this off. If the item was not created, pictures count
// as switched on.
bool TFormA::OpenSourceFieldFile(QLineEdit* edit) {
    if (!edit || (BildAnz && !BildAnz->isChecked()))
        return false;
    const memotools::PictureReference p = memotools::PictureReferenceAt(edit->text(), edit->cursorPosition());
    return p.found && OpenPictureEntry(p.entry);
}

// True means that the caret stands in a continuation passage, not that a picture was opened. The
// F12 handler in ShowMemoEditor relies on this to stop there and not try the other lookups.
bool TFormA::OpenSourceAtCursor(QPlainTextEdit* memo) {
    if (!memo)
        return false;
    auto* sources = findChild<QLineEdit*>(QStringLiteral("EditQuellen"));
    // The sources come from the edit field, so text not yet stored in the table is included.
    // Without the field an empty text is used.
    const memotools::PassageAtCaret at = memotools::ContinuationPassageAt(
        sources ? sources->text() : QString(), memo->toPlainText(), memo->textCursor().position());
    if (!at.found)
        return false;
    if (!BildAnz || BildAnz->isChecked()) {
        // The caret used here is the one within the joined text, not the memo's own position,
        // because the reference is searched in the joined text.
        const memotools::PictureReference p = memotools::PictureReferenceAt(at.joined, at.caret);
        if (p.found)
            OpenPictureEntry(p.entry);
    }
    return true;
}

// ---------------------------------------------------------------- file management

QStringList TFormA::ProtectedTableNames() const {
    // Names the tables that deleting and renaming must be told about: a fixed set plus those of
    // the listed tables that are open right now. The result changes as tables open and close, so
    // ask for it again before each use.
    QStringList names = Program().SystemTables;
    names << familydb::tables::Paten << familydb::tables::PatTemp << familydb::tables::VerbundKonv
          << familydb::tables::Phrasen << db_.state().KekTableName;
    // Open tables are reduced to their bare file names, without the folder, to match the form of
    // the other entries.
    for (const db::Table* t : {ATab, ETab, LTab, MedTab, KekTab, VbTab, PatenTab, CTab, CPTab})
        if (t && t->isActive())
            names << QFileInfo(t->tableName()).fileName();
    return names;
}

void TFormA::addToolsMenus(QMenu* datei) {
    // The sources field's own popup.
    if (auto* sources = findChild<QLineEdit*>(QStringLiteral("EditQuellen"))) {
        PopupMenu2 = new QMenu(sources);
        PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
        // The edit commands of the person's fields, enabled by the selection and clipboard.
        const char* edits[] = {"Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Alles markieren", "Alles kopieren"};
        // The list is copied into the aboutToShow handler, which runs long after this method has
        // returned.
        QList<QAction*> editItems;
        for (int tag = 1; tag <= 6; ++tag)
            editItems << addItem(PopupMenu2, QStringLiteral("Popup2Item%1").arg(tag), QString::fromUtf8(edits[tag - 1]), tag,
                                 [this, sources, tag] { PersonFieldPopupAction(*this, sources, tag); });
        connect(PopupMenu2, &QMenu::aboutToShow, this, [sources, editItems] {
            const bool selected = sources->hasSelectedText();
            const QClipboard* clip = QGuiApplication::clipboard();
            // Indexes are one less than the tags: 0 cut, 1 copy, 2 paste, 3 delete. Entries 4 and
            // 5, which select or copy everything, need no selection and stay enabled.
            editItems[0]->setEnabled(selected);
            editItems[1]->setEnabled(selected);
            editItems[2]->setEnabled(clip && !clip->text().isEmpty());
            editItems[3]->setEnabled(selected);
        });
        PopupMenu2->addSeparator();
        QMenu* insert = PopupMenu2->addMenu(QStringLiteral("Einfügen"));
        insert->setObjectName(QStringLiteral("Dateieinfgen1"));
        addItem(insert, QStringLiteral("QuellenDatei2"), QStringLiteral("Quellen-Datei"), 1, [this] { Dateieinfgen1Click(1); });
        addItem(insert, QStringLiteral("BildDatei2"), QStringLiteral("Bild-Datei"), 2, [this] { Dateieinfgen1Click(2); });
        addItem(insert, QStringLiteral("QuellenKrzel2"), QStringLiteral("Quellen-Kürzel"), 3, [this] { Dateieinfgen1Click(3); });
        // OpenSourceFieldFile and OpenSourceAtCursor read this item directly, so its checked state
        // is the setting itself. It starts checked and is not stored here.
        BildAnz = PopupMenu2->addAction(QStringLiteral("Bilder anzeigen"));
        BildAnz->setObjectName(QStringLiteral("BildAnz"));
        BildAnz->setCheckable(true);
        BildAnz->setChecked(true);
        // Without this policy the line edit would show its own standard context menu and the
        // signal below would not be emitted.
        sources->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(sources, &QWidget::customContextMenuRequested, this,
                [this, sources](const QPoint& pos) { PopupMenu2->popup(sources->mapToGlobal(pos)); });
    }

    QMenu* del = addMenu(datei, QStringLiteral("Lschen3"), QStringLiteral("Löschen"));
    QMenu* ren = addMenu(datei, QStringLiteral("Umbenennen1"), QStringLiteral("Umbenennen"));
    for (const externalfiles::ManagedKind& k : externalfiles::ManagedKinds()) {
        // The number is copied because the handlers run later and must not hold on to the loop's
        // reference. It is also the tag: kind 5 gets Del5 with tag 5 and, if renamable, Ren5 with
        // tag 105.
        const int n = k.number;
        addItem(del, QStringLiteral("Del") + QString::number(n), k.caption, n, [this, n] { DeleteDateienClick(n); });
        if (k.renamable)
            addItem(ren, QStringLiteral("Ren") + QString::number(n), k.caption, 100 + n,
                    [this, n] { DeleteDateienClick(100 + n); });
    }
}

// Inserts a reference into the sources of the current person: tag 1 a source file, 2 a picture, 3
// a placeholder for a source key. It needs an open table with at least one record.
void TFormA::Dateieinfgen1Click(int tag) {
    db::Table* persons = ATab;
    if (!persons || !persons->isActive() || persons->isEmpty())
        return;
    if (!isEditing(persons)) {
        // A record that is not being edited is opened for editing only if the option mEntSp allows
        // it; otherwise the user must do so first.
        if (!settingslink::optionChecked(settings::options::mEntSp)) {
            warn(QStringLiteral("Tabelle nicht im Bearbeiten-Mode"));
            return;
        }
        try {
            persons->edit();
        } catch (const db::DbError& e) {
            ui::showDbError(e);
            return;
        }
    }
    const QString memo = persons->value(familydb::fields::Memo).toString();
    // The sources field and the memo are joined first, because a source text can continue in the
    // memo. New references are added to this joined text, not to the field alone.
    QString t = memotools::SourcesWithDollar(
        memotools::JoinSourcesText(persons->value(familydb::fields::Quellen).toString(), memo));
    // Writes the whole joined text back, together with the memo as it was read above. Each path
    // through this method calls it at most once.
    auto store = [&](const QString& text) { familydb::AddSourceToPerson(*persons, text, memo); };
    if (tag == 3) {
        if (programWindows().FNach)
            programWindows().FNach->OpenLookupTableByNumber(6);
        int caret = 0;
        store(memotools::SourcesWithKeyPlaceholder(t, &caret));
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("EditQuellen"))) {
            // The field is reloaded from the record, since what was stored there can be shorter
            // than the joined text. The caret was computed for the joined text and is therefore
            // limited to the field's length.
            edit->setText(persons->value(familydb::fields::Quellen).toString());
            edit->setCursorPosition(qMin(caret, int(edit->text().size())));
        }
        return;
    }
    const bool picture = tag == 2;
    // The mark is added only once: a text that already contains it keeps its existing picture
    // part.
    if (picture && !t.contains(QStringLiteral(" &")))
        t += QStringLiteral(" &");
    const QString folder =
        settingslink::optionText(picture ? settings::options::JPGEdit : settings::options::DocEdit);
    ui::FileChoice choice;
    choice.title = picture ? QStringLiteral("Bild-Datei einfügen") : QStringLiteral("Quellen-Datei einfügen");
    choice.folder = folder;
    choice.proposedName = picture ? QString() : QStringLiteral("Quellen-Dateien");
    choice.filters = {picture ? OpenPictureDialogFilter : QStringLiteral("Quellen-Dateien (*.rtf *.txt)")};
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty()) {
        // Cancelling the file choice still stores the prepared text, including a picture mark
        // added above.
        store(t);
        return;
    }
    // The chosen file must lie below the configured folder. With D:/Bilder, the file
    // D:/Bilder/1900/haus.jpg gives 1900/haus.jpg and passes, while D:/Texte/a.jpg gives
    // ../Texte/a.jpg and is refused. A file on another Windows drive stays absolute, hence the
    // third test; an unset folder gives an empty path and is refused too.
    const QString rel = folder.isEmpty() ? QString() : QDir(folder).relativeFilePath(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (rel.isEmpty() || rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel)) {
        warn(QStringLiteral("Sie dürfen nicht das Hauptverzeichnis wechseln!"));
        store(t);
        return;
    }
    const QString name = QFileInfo(path).fileName();
    if (picture) {
        // The type is checked again here, independent of the dialog's filter. The bitmap extension
        // is accepted in addition to the list.
        const QString ext = QLatin1Char('.') + QFileInfo(path).suffix().toLower();
        if (!Program().ExtraPictureExtensions.contains(ext) && ext != QLatin1String(".bmp")) {
            warn(QStringLiteral("Hier nicht erlaubter Bildtyp!"));
            store(t);
            return;
        }
    }
    const QString bad =
        memotools::CheckReferenceFileName(name, picture ? QStringLiteral("Bild-Datei") : QStringLiteral("Dokumentendatei"));
    if (!bad.isEmpty()) {
        warn(bad);
        // Unlike the exits above, this one leaves without storing the prepared text.
        return;
    }
    // Only the stem goes into the text, without the subfolder. OpenPictureEntry can later find a
    // picture entry that has no extension by trying the known ones.
    const QString stem = memotools::FileStem(name);
    store(picture ? memotools::SourcesWithPicture(t, stem) : memotools::SourcesWithFile(t, stem));
}

namespace {

// A private type distinguishes these drags from ordinary text drags. The caret position it carries
// is not read by the drop, which takes the position from the sources field itself.
const char* const kReferenceMime = "application/x-vorlind-source-reference";

// Starts the drag of a source reference from the sources field and takes its drops on the
// memos that accept them.
class SourceReferenceDrag : public QObject {
public:
    // The main window is the parent and so owns the filter, which keeps main_ valid for the
    // filter's lifetime.
    SourceReferenceDrag(TFormA& main, QLineEdit* sources) : QObject(&main), main_(main), sources_(sources) {}

protected:
    // One filter serves both ends: mouse moves on the sources field start a drag, and drag events
    // on a memo or its viewport finish it. Returning true keeps the event from the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == sources_ && event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            // The option noQuZdrag works in reverse: when checked, it turns dragging off.
            if ((move->buttons() & Qt::LeftButton) && !settingslink::optionChecked(settings::options::noQuZdrag) && !sources_->text().isEmpty()) {
                auto* drag = new QDrag(sources_);
                auto* data = new QMimeData;
                data->setData(QString::fromLatin1(kReferenceMime), QByteArray::number(sources_->cursorPosition()));
                drag->setMimeData(data);
                drag->exec(Qt::MoveAction);
                // Consuming the move keeps the line edit from also changing its text selection
                // with the mouse.
                return true;
            }
            return false;
        }
        // A plain text memo receives drag and drop events at its viewport, whose parent widget is
        // the memo. Both objects are therefore accepted as the watched one.
        auto* memo = qobject_cast<QPlainTextEdit*>(watched);
        if (!memo)
            if (auto* viewport = qobject_cast<QWidget*>(watched))
                memo = qobject_cast<QPlainTextEdit*>(viewport->parentWidget());
        if (!memo)
            return false;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // The cast holds for both event types, since QDragEnterEvent derives from
            // QDragMoveEvent.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Only a reference from the sources field is taken.
            if (drag->mimeData()->hasFormat(QString::fromLatin1(kReferenceMime)) && drag->source() == sources_) {
                drag->acceptProposedAction();
                return true;
            }
            // Other drags, such as plain text, go on to the memo's own handling.
            return false;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            // source() is null for a drag from another application, so a reference from a second
            // running program is not taken even though its type matches.
            if (drop->mimeData()->hasFormat(QString::fromLatin1(kReferenceMime)) && drop->source() == sources_) {
                // The drop is consumed whatever the result, so the memo does not try to insert the
                // reference itself.
                main_.DBMemo2DragDrop(memo);
                drop->acceptProposedAction();
                return true;
            }
        }
        return false;
    }

private:
    TFormA& main_;
    QLineEdit* sources_;
};

SourceReferenceDrag* referenceDrag(TFormA& main) {
    // The class has no Q_OBJECT, so findChild cannot recognise its type; the object name is what
    // identifies the filter. Keep it the same as the name set below.
    auto* drag = main.findChild<SourceReferenceDrag*>(QStringLiteral("SourceReferenceDrag"));
    if (!drag) {
        // The sources field must exist before the first call, because it is looked up and given
        // its filter only when the object is created.
        auto* sources = main.findChild<QLineEdit*>(QStringLiteral("EditQuellen"));
        drag = new SourceReferenceDrag(main, sources);
        drag->setObjectName(QStringLiteral("SourceReferenceDrag"));
        if (sources)
            sources->installEventFilter(drag);
    }
    return drag;
}

}  // namespace

// Makes a memo a target for source references. Repeated calls for the same memo do no harm, since
// Qt keeps a filter object only once per watched object.
void TFormA::AcceptSourceReferenceDrops(QPlainTextEdit* memo) {
    if (!memo)
        return;
    SourceReferenceDrag* drag = referenceDrag(*this);
    memo->setAcceptDrops(true);
    memo->installEventFilter(drag);
    memo->viewport()->installEventFilter(drag);
}

// Moves the reference at the caret of the sources field into the memo. DropSourceReference
// computes both new texts first, so a drop that does not apply ends before anything is changed.
bool TFormA::DBMemo2DragDrop(QPlainTextEdit* memo) {
    auto* sources = findChild<QLineEdit*>(QStringLiteral("EditQuellen"));
    if (!memo || !sources || !ATab || !ATab->isActive())
        return false;
    const memotools::ReferenceDrop d =
        memotools::DropSourceReference(sources->text(), sources->cursorPosition(), memo->toPlainText());
    if (!d.done)
        return false;
    // The memo's record must be editable.
    if (auto* bound = qobject_cast<ui::DBMemo*>(memo); bound && bound->dataSource()) {
        ui::DataSource* src = bound->dataSource();
        // A record already being edited passes at once. Otherwise mEntSp must be checked and
        // edit() must succeed; with the option off, edit() is not even tried.
        if (!src->isEditing() && !(settingslink::optionChecked(settings::options::mEntSp) && src->edit())) {
            ui::interaction().beep();
            return false;
        }
    } else if (memo->isReadOnly()) {
        ui::interaction().beep();
        return false;
    }
    QString text = d.memo;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));  // the control's own line breaks
    memo->setPlainText(text);
    try {
        // The memo can be bound to another table than the person, so the person record needs its
        // own edit mode before its sources can be written.
        if (!isEditing(ATab))
            ATab->edit();
        ATab->setValue(familydb::fields::Quellen, d.sources);
    } catch (const db::DbError& e) {
        ui::showDbError(e);
        return false;
    }
    // The field follows only after the table has accepted the value; a database error leaves the
    // reference visible there.
    sources->setText(d.sources);
    return true;
}

void TFormA::DeleteDateienClick(int tag) {
    // The hundreds digit selects renaming and the rest is the kind: 105 renames kind 5, while 5
    // deletes files of kind 5. An unknown kind ends the call.
    const bool rename = tag / 100 == 1;
    const externalfiles::ManagedKind* kind = externalfiles::ManagedKindByNumber(tag % 100);
    if (!kind)
        return;
    ui::FileChoice choice;
    if (kind->tables)
        choice.title = rename ? QStringLiteral("Tabelle umbenennen") : QStringLiteral("Tabelle löschen");
    else
        choice.title = rename ? QStringLiteral("Datei umbenennen") : QStringLiteral("Datei löschen");
    QString* startFolder = rememberedFolder(db_.state(), remembered, kind->number);
    const QString& sqlFile = db_.state().SQLName;
    // Kind 11 starts in the folder of the current SQL file and has no remembered folder. Any kind
    // without a usable folder starts in the database folder.
    choice.folder = kind->number == 11 ? QFileInfo(sqlFile).absolutePath() : (startFolder ? *startFolder : QString());
    if (choice.folder.isEmpty() || (kind->number == 11 && sqlFile.isEmpty()))
        choice.folder = db_.state().DatabaseDir;
    choice.filters = {kind->filter};
    const QStringList files = ui::interaction().chooseOpenFiles(choice);
    for (const QString& path : files) {
        // If the chosen file is the one open as external table, the table is closed first so that
        // it does not hold the file while it is renamed or deleted. Absolute paths are compared,
        // as the two can be written differently.
        if (kind->tables && ExtTab && ExtTab->isActive() &&
            QFileInfo(ExtTab->filePath()).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
            ExtTab->close();
        // Fetched anew for each file, because the set of open tables can change during the loop.
        const QStringList protectedNames = ProtectedTableNames();
        if (rename)
            externalfiles::RenameManaged(*kind, path, protectedNames);
        else
            externalfiles::DeleteManaged(*kind, path, protectedNames);
        // The folder is remembered for every file handled, whatever the outcome. Cancelling the
        // choice gives an empty list, so the old folder stays.
        if (startFolder)
            *startFolder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    }
}

void TFormA::NachTabClick(int tag) {
    if (programWindows().FNach)
        programWindows().FNach->OpenLookupTableByNumber(tag);
}

// ---------------------------------------------------------------- help

void TFormA::Hilfe1Click() {
    // An empty path is the sign that the page is not available; it must not reach
    // OpenFileExternally.
    const QString page = externalfiles::HelpPagePath();
    if (page.isEmpty()) {
        warn(QStringLiteral("Die Hilfeseiten sind nicht installiert."));
        return;
    }
    externalfiles::OpenFileExternally(page, openContext());
}

void TFormA::AnleitungenMusterlisten1Click() {
    const QString page = externalfiles::HelpPagePath(QStringLiteral("Anleitungen.htm"));
    if (page.isEmpty()) {
        warn(QStringLiteral("Die Anleitungen sind nicht installiert."));
        return;
    }
    externalfiles::OpenFileExternally(page, openContext());
}

// ---------------------------------------------------------------- small windows

void TFormA::RAMBelegung1Click() {
    // show() returns at once, so the window is created on the heap to outlive this method.
    auto* w = new TFMemory(this);
    w->show();
}

void TFormA::ShowOutputFileHint() {
    // The hint is tied to the close button: as long as that is hidden, no notice appears, even if
    // one is due.
    if (!FileCloseBtn || FileCloseBtn->isHidden())
        return;
    // The option holds a day number. A value that is not a number reads as 0.
    if (!smallwindows::NoticeDue(settingslink::optionValue(settings::options::OutputHintDate).toDouble(), smallwindows::TodayDayNumber()))
        return;
    // The dialog lives only for this call. OkBtnClick runs solely after acceptance, so closing the
    // hint any other way skips it.
    TFHinw hint(this);
    if (ui::interaction().execDialog(hint) == QDialog::Accepted)
        hint.OkBtnClick();
}

// ---------------------------------------------------------------- memos

MemoPopup* TFormA::memoPopup() {
    // Created on first use and then shared by MemoEnter and the memo editor. The hooks read the
    // options at each call, so changed settings take effect without rebuilding the popup.
    if (!memoPopup_) {
        MemoPopup::Hooks hooks;
        hooks.autoUnlock = [] { return settingslink::optionChecked(settings::options::mEntSp); };
        hooks.documentFolder = [] { return settingslink::optionText(settings::options::DocEdit); };
        hooks.pictureFolder = [] { return settingslink::optionText(settings::options::JPGEdit); };
        // Tag 16 selects the audio folder and 17 the video folder; any other tag gets the document
        // folder.
        hooks.mediaFolder = [](int tag) {
            return settingslink::optionText(tag == 16   ? settings::options::WAVEdit
                                            : tag == 17 ? settings::options::AVIEdit
                                                        : settings::options::DocEdit);
        };
        hooks.openSourceTable = [] {
            if (programWindows().FNach)
                programWindows().FNach->OpenLookupTableByNumber(6);
        };
        memoPopup_ = new MemoPopup(this, hooks);
    }
    return memoPopup_;
}

void TFormA::MemoEnter(QWidget* memo) { memoPopup()->MemoEnter(memo); }

TFEheM* TFormA::ShowMemoEditor(ui::DataSource* source, std::function<QString()> caption) {
    // Only one editor is kept. A different source closes it and clears the pointer, so that the
    // next block builds a new one; with the same source the window is reused and the caption
    // passed in is ignored.
    if (MemoEditor && MemoEditor->source() != source) {
        MemoEditor->close();
        MemoEditor = nullptr;
    }
    if (!MemoEditor) {
        MemoEditor = new TFEheM(db_.state().DatabaseDir, memoPopup(), this);
        // Decided once when the editor is created. This holds because an editor stays with one
        // source and is replaced when the source changes.
        const bool personMemo = source && source->table() == ATab;
        MemoEditor->onF12 = [this, personMemo, source](ui::DBMemo* memo) {
            // The person memo's continuation passage first, then the entry of a source key at
            // the caret, then a link at the caret.
            if (personMemo && OpenSourceAtCursor(memo))
                return;
            TFNach* nach = programWindows().FNach;
            // Tells the lookup whether the memo belongs to the lookup window's own table; without
            // that window the answer is false.
            const bool inLookupTable = nach && source == nach->DataSource1;
            if (TFDOC* doc = programWindows().FDOC; doc && doc->LookUpSourceAtCaret(memo, inLookupTable))
                return;
            OpenFileAtCursor(memo);
        };
        MemoEditor->bindTo(source, std::move(caption));
    }
    MemoEditor->show();
    // An editor that was already open may lie behind other windows, where show() alone would not
    // bring it forward.
    MemoEditor->raise();
    MemoEditor->activateWindow();
    return MemoEditor;
}
