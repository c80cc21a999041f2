// The commands of the list template pages: adding and removing entries, loading and saving
// template files and tables, removing persons without parents, restoring the templates of
// an opened database (see listtemplates.h).

#include "settings/listtemplates.h"

#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"

#include <QDir>
#include <QFileInfo>

namespace settings {

namespace f = familydb::fields;
namespace o = options;
using familydb::rows::text;

// ---------------------------------------------------------------- commands

void ListTemplates::refreshLabel(TemplateKind kind) {
    // Rebuilds the count line, for example "3 Einträge, sortiert". It also clears building, the
    // flag by which the page enables its abort button.
    ListTemplate& t = get(kind);
    QString label = QString::number(t.entries.size()) + QStringLiteral(" Einträge") +
                    (IsSorted(t.entries) ? QStringLiteral(", sortiert") : QStringLiteral(", nicht sortiert"));
    // The abort is reported once: the prefix goes into this label and the flag is reset, so the
    // next refresh shows the plain count. Both kinds share the flag, so whichever is refreshed
    // first takes it.
    if (abort_) {
        label.prepend(QStringLiteral("abgebrochen: "));
        abort_ = false;
    }
    t.label = label;
    t.building = false;
    // Comes last because the page reads the entries, status and label when it is told of a change.
    // Callers therefore set the status before they call refreshLabel.
    notify(kind);
}

// Only recounts the entries; the dialog's hook for refreshing the counts uses it for both kinds.
void ListTemplates::LstComboBoxDropDown(TemplateKind kind) { refreshLabel(kind); }

// A checkTablesIdle hook that returns false stops the command before anything has changed; without
// a hook it goes ahead. Ancestor entries also carry the number parsed from the shown Kekule text,
// with an empty text standing in when no hook supplies one.
void ListTemplates::LstAddBtnClick(TemplateKind kind) {
    if (checkTablesIdle && !checkTablesIdle())
        return;
    if (kind == TemplateKind::Ancestors)
        AddAncestorEntry(FamilyNameByRule(), StrToFloatOrZero(shownKekuleText ? shownKekuleText() : QString()));
    else
        AddDescendantEntry(FamilyNameByRule());
    refreshLabel(kind);
}

// row counts from 0 and comes from the list's selection, which is -1 when nothing is selected.
// Such a row, or one past the end, leaves the template and its changed flag as they are.
void ListTemplates::LstDelBtnClick(TemplateKind kind, int row) {
    ListTemplate& t = get(kind);
    if (row < 0 || row >= t.entries.size())
        return;
    t.entries.removeAt(row);
    // Commands that alter the entries directly call indexDirty afterwards; keep the two together
    // when adding a new one.
    indexDirty(kind);
    changedFlag(kind) = true;
    t.status = QStringLiteral("Listenvorlage geändert");
    refreshLabel(kind);
}

// Starts an unnamed, empty template. The changed flag drops, so a following load does not ask
// about overwriting. The remembered folder stays, so the next file dialog opens where the last one
// was.
void ListTemplates::LstClearBtnClick(TemplateKind kind) {
    ListTemplate& t = get(kind);
    t.entries.clear();
    indexDirty(kind);
    const bool anc = kind == TemplateKind::Ancestors;
    options_.setValue(options_.require(anc ? o::mSort : o::mSort2), false);
    (anc ? options_.databaseState().LstFileN : options_.databaseState().LstFileN2).clear();
    changedFlag(kind) = false;
    t.status = QStringLiteral("Listenvorlage leer");
    options_.setValue(options_.require(anc ? o::LstEdit : o::LstEdit2), QString());
    refreshLabel(kind);
}

// Tag 1 appends to the ancestor template; any other tag, and any tag for descendants, replaces the
// entries. When replacing, the old rows go before the file is read, so a file that cannot be
// opened leaves an empty template.
void ListTemplates::LoadTemplateFile(TemplateKind kind, const QString& path, int tag) {
    const bool anc = kind == TemplateKind::Ancestors;
    const bool adding = anc && tag == 1;
    ListTemplate& t = get(kind);
    const int editIdx = options_.require(anc ? o::LstEdit : o::LstEdit2);
    if (!adding) {
        options_.setValue(editIdx, QString());
        t.entries.clear();
        indexDirty(kind);
    }
    options_.setValue(options_.require(anc ? o::mSort : o::mSort2), false);
    t.status = QStringLiteral("Listenvorlage leer");
    refreshLabel(kind);

    const QFileInfo info(path);
    (anc ? options_.databaseState().LstFileN : options_.databaseState().LstFileN2) = path;
    (anc ? options_.databaseState().LstFPath : options_.databaseState().LstFPath2) = info.absolutePath() + u'/';
    // Read before the field receives the new file name, because the check below compares with the
    // name shown so far and puts it back on a mismatch.
    const QString oldText = options_.text(anc ? o::LstEdit : o::LstEdit2);
    const QString oldExt = QFileInfo(oldText).suffix().isEmpty() ? QString()
                                                                  : u'.' + QFileInfo(oldText).suffix().toLower();
    // Both endings are compared in lower case and with their dot, so a file ending in .LVX matches
    // a template ending in .lvx.
    const QString newExt = info.suffix().isEmpty() ? QString() : u'.' + info.suffix().toLower();
    options_.setValue(editIdx, info.fileName());
    // The ending stands for the name-stem kind and possibly the family-name rule (see
    // KindOfExtension), so appending is allowed only between files with the same ending. If the
    // shown name has no ending, there is nothing to compare and the file is accepted.
    if (adding && !oldExt.isEmpty() && oldExt != newExt) {
        ShowMessageKind(QStringLiteral("Die geladene Datei ") + info.fileName() + QStringLiteral(" passt nicht zu *") +
                            oldExt + QStringLiteral("\r\nLaden Sie eine mit Endung ") + oldExt + u'!',
                        3);
        options_.setValue(editIdx, oldText);
        return;
    }
    // The lines go into a local list first, so a failed read adds nothing to the entries.
    QStringList lines;
    if (!ReadTemplateFile(path, lines)) {
        ShowMessageKind(QStringLiteral("Datei kann nicht geöffnet werden: \r\n\r\n") + path, 2);
        notify(kind);
        return;
    }
    if (adding)
        t.entries += lines;
    else
        t.entries = lines;
    indexDirty(kind);
    // The result is not used here: the rows stay loaded whatever the check returns. Saving, in
    // contrast, stops when it returns false.
    ValidateTemplate(t.entries);
    changedFlag(kind) = false;
    t.status = QStringLiteral("Listenvorlage geladen");
    refreshLabel(kind);
    // rule starts at -1, and a value below 0 leaves the family-name rule as the user set it. An
    // ending that KindOfExtension does not know changes neither option, so the user is asked to
    // set them.
    int kindIndex = 0, rule = -1;
    if (KindOfExtension(kind, newExt, kindIndex, rule)) {
        options_.setValue(options_.require(anc ? o::LVGrp : o::LVGrp2), kindIndex);
        if (rule >= 0)
            options_.setValue(options_.require(o::FNGrp), rule);
    } else {
        ShowMessageKind(QStringLiteral("Sie müssen Stämme und evtl. Familiennamenregel einstellen!"), 1);
    }
}

// Tag 0 loads and tag 1 adds. The question about unsaved changes comes first in both cases, and
// declining it leaves everything as it was.
void ListTemplates::ListenvorlageLaden1Click(int tag) {
    if (options_.databaseState().AncestorTemplateChanged) {
        ui::interaction().beep();
        if (!ui::interaction().askOkCancel(QStringLiteral("Soll Listenvorlage überschrieben werden?")))
            return;
    }
    ui::FileChoice choice;
    choice.title = QStringLiteral("ListenVorlage laden");
    choice.folder = options_.databaseState().LstFPath;
    choice.filters = {QStringLiteral("Listenvorlage (*.lv*; *.ln*)")};
    // For tag 0 the list is emptied before the file dialog opens, so cancelling that dialog ends
    // with an empty template. For tag 1 the rows stay.
    if (tag == 0) {
        options_.setValue(options_.require(o::LstEdit), QString());
        anc_.entries.clear();
        indexDirty(TemplateKind::Ancestors);
    }
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty()) {
        refreshLabel(TemplateKind::Ancestors);
        return;
    }
    // The guard lasts until the function returns. It is created after the file dialog has closed,
    // so the wait cursor covers only the loading.
    familydb::WaitCursorGuard wait;
    LoadTemplateFile(TemplateKind::Ancestors, path, tag);
}

// The descendant template has no adding mode, so this command empties the list before it asks for
// a file and passes tag 0.
void ListTemplates::ListenVorlageLaden2Click() {
    if (options_.databaseState().DescendantTemplateChanged) {
        ui::interaction().beep();
        if (!ui::interaction().askOkCancel(QStringLiteral("Soll Listenvorlage überschrieben werden?")))
            return;
    }
    ui::FileChoice choice;
    choice.title = QStringLiteral("ListenVorlage laden");
    choice.folder = options_.databaseState().LstFPath2;
    choice.filters = {QStringLiteral("Listenvorlage (*.lv*; *.ln*)")};
    options_.setValue(options_.require(o::LstEdit2), QString());
    desc_.entries.clear();
    indexDirty(TemplateKind::Descendants);
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty()) {
        refreshLabel(TemplateKind::Descendants);
        return;
    }
    familydb::WaitCursorGuard wait;
    LoadTemplateFile(TemplateKind::Descendants, path, 0);
}

// The ending of the chosen path is replaced by the one for the current name-stem kind and
// family-name rule, from which a later load sets these options again. Only the last suffix is
// dropped: "a.b.txt" keeps "a.b" and gets the new ending.
bool ListTemplates::SaveTemplateFile(TemplateKind kind, const QString& path) {
    const bool anc = kind == TemplateKind::Ancestors;
    const QString ext = TemplateExtension(kind, options_.intValue(anc ? o::LVGrp : o::LVGrp2),
                                          options_.intValue(o::FNGrp));
    const QFileInfo info(path);
    const QString folder = info.absolutePath() + u'/';
    const QString name = info.completeBaseName() + ext;
    // Name, folder and changed flag are updated only after a successful write, so after a failure
    // the template still counts as unsaved if it did before.
    if (!WriteTemplateFile(folder + name, get(kind).entries)) {
        ui::interaction().showMessage(3, QStringLiteral("Speicherung nicht möglich!"));
        return false;
    }
    (anc ? options_.databaseState().LstFPath : options_.databaseState().LstFPath2) = folder;
    (anc ? options_.databaseState().LstFileN : options_.databaseState().LstFileN2) = folder + name;
    options_.setValue(options_.require(anc ? o::LstEdit : o::LstEdit2), name);
    changedFlag(kind) = false;
    setStatus(kind, QStringLiteral("Listenvorlage gespeichert"));
    return true;
}

namespace {

// Both save commands run through here. A missing name or a failed validation ends the command
// before the file dialog opens. The ending proposed here is only a suggestion, since
// SaveTemplateFile derives it again.
void saveCommand(ListTemplates& t, TemplateKind kind) {
    const bool anc = kind == TemplateKind::Ancestors;
    OptionStore& opts = t.options();
    const QString edit = opts.text(anc ? o::LstEdit : o::LstEdit2);
    if (edit.isEmpty()) {
        ui::interaction().beep();
        ui::interaction().showMessage(3, QStringLiteral("Kein Name angegeben - Speicherung unmöglich!"));
        return;
    }
    if (!t.ValidateTemplate(t.entries(kind)))
        return;
    const QString ext = TemplateExtension(kind, opts.intValue(anc ? o::LVGrp : o::LVGrp2),
                                          opts.intValue(o::FNGrp));
    ui::FileChoice choice;
    choice.title = QStringLiteral("ListenVorlage speichern");
    choice.folder = opts.databaseState().LstFPath;
    choice.proposedName = QFileInfo(edit).completeBaseName() + ext;
    choice.filters = {anc ? QStringLiteral("LV Vorfahren (*.lv*)") : QStringLiteral("LV Nachfahren (*.ln*)")};
    const QString path = ui::interaction().chooseSaveFile(choice);
    if (!path.isEmpty())
        t.SaveTemplateFile(kind, path);
}

}  // namespace

void ListTemplates::ListenvorlageSpeichern1Click() { saveCommand(*this, TemplateKind::Ancestors); }
void ListTemplates::ListenVorlageSpeichern2Click() { saveCommand(*this, TemplateKind::Descendants); }

// The tens digit of tag selects the kind and the units digit the source. 11 is ancestors from a
// table; 22 gives 22 / 10 = 2, descendants, and 22 % 10 = 2, a group list. False means that the
// user declined or cancelled; true is returned even if no row was read.
bool ListTemplates::LoadTemplateFromTable(int tag) {
    const TemplateKind kind = tag / 10 == 1 ? TemplateKind::Ancestors : TemplateKind::Descendants;
    const bool anc = kind == TemplateKind::Ancestors;
    if (changedFlag(kind)) {
        ui::interaction().beep();
        if (!ui::interaction().askOkCancel(QStringLiteral("Soll Listenvorlage überschrieben werden?")))
            return false;
    }
    options_.setValue(options_.require(anc ? o::LstEdit : o::LstEdit2), QString());
    get(kind).entries.clear();
    indexDirty(kind);
    options_.setValue(options_.require(anc ? o::mSort : o::mSort2), false);
    get(kind).status = QStringLiteral("Listenvorlage leer");
    refreshLabel(kind);

    const bool groupList = tag % 10 == 2;
    ui::FileChoice choice;
    choice.title = groupList ? QStringLiteral("ListenVorlage aus GruppenListe laden")
                             : QStringLiteral("ListenVorlage aus Tabelle laden");
    choice.filters = {groupList ? QStringLiteral("Liste (*.lst)") : QStringLiteral("Tabellen (*.db)")};
    choice.folder = db_.state().DatabaseDir;
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty())
        return false;

    // The loop below moves the database from person to person. The number of the person on display
    // is kept so that GoToPN can return there at the end, and the displays stay frozen meanwhile.
    const int shown = familydb::rows::number(db_.ATab, f::PN);
    familydb::FrozenDisplaysGuard frozen(db_);
    familydb::WaitCursorGuard wait;
    const QFileInfo info(path);
    options_.databaseState().LstFileN = path;
    options_.databaseState().LstFPath = info.absolutePath() + u'/';
    QStringList names;
    // A group list names several tables, while a single table becomes a list of one name, so both
    // sources share the loop.
    if (groupList)
        ReadTemplateFile(path, names);
    else
        names << info.fileName();
    for (QString name : names) {
        // A line may have the form key=name, of which only the part after the first equals sign
        // counts: "1=Sub\x.db" ends up as "Sub/x.db". Lines that do not end in .db are passed over
        // without a message.
        const qsizetype eq = name.indexOf(u'=');
        if (eq >= 0)
            name = name.mid(eq + 1);
        name = name.trimmed();
        if (QFileInfo(name).suffix().toLower() != QLatin1String("db"))
            continue;
        // A name from a list file stays inside the list's folder.
        name.replace(u'\\', u'/');
        // Inner steps have to be resolved before the test: "a/../../x.db" becomes "../x.db", which
        // the prefix check then catches. Untouched, the leading "a" would hide the way out of the
        // folder.
        name = QDir::cleanPath(name);
        if (QDir::isAbsolutePath(name) || name == QLatin1String("..") || name.startsWith(QLatin1String("../")))
            continue;
        // The name may contain a subfolder, so the joined path is split again: for "Sub/x.db" the
        // database is the folder Sub and the table is x.db.
        const QFileInfo tableFile(options_.databaseState().LstFPath + name);
        db::Table table;
        table.setDatabaseName(tableFile.absolutePath());
        table.setTableName(tableFile.fileName());
        // A table that cannot be opened is skipped, and the remaining names are still read.
        try {
            table.open();
        } catch (const std::exception&) {
            continue;
        }
        const QList<db::IndexDef> indexes = table.indexDefs();
        // The last index sets the row order and with it the order of the new entries. If it cannot
        // be selected, the table is read in the order it already has.
        if (!indexes.isEmpty()) {
            try {
                table.setIndexFieldNames(indexes.last().fields);
            } catch (const std::exception&) {
            }
        }
        if (!table.hasField(f::PN))
            continue;
        for (table.first(); !table.eof(); table.next()) {
            // The move comes first because FamilyNameByRule takes no person argument and works
            // from the current one. A table supplies no Kekule number, so ancestor entries get 0.
            db_.GoToPN(table.value(f::PN).toInt());
            if (anc)
                AddAncestorEntry(FamilyNameByRule(), 0);
            else
                AddDescendantEntry(FamilyNameByRule());
        }
    }
    // The name is stored without the table's ending; saving adds the one for the chosen kind and
    // rule.
    options_.setValue(options_.require(anc ? o::LstEdit : o::LstEdit2), info.completeBaseName());
    db_.GoToPN(shown);
    if (displayPerson)
        displayPerson();
    return true;
}

void ListTemplates::ListenvorlageausTabelleLaden(int tag) {
    const TemplateKind kind = tag / 10 == 1 ? TemplateKind::Ancestors : TemplateKind::Descendants;
    if (!LoadTemplateFromTable(tag))
        return;
    changedFlag(kind) = false;
    get(kind).status = QStringLiteral("Listenvorlage geladen");
    refreshLabel(kind);
    // Unlike a template file, a table has no ending that tells the name-stem kind and the rule, so
    // the user has to set both before saving.
    ShowMessageKind(kind == TemplateKind::Ancestors
                        ? QStringLiteral("Die Tabelle wurde geladen.\r\n\r\nBitte noch Stämme und "
                                         "Familiennamenregel einstellen\r\nund dann die Liste abspeichern.")
                        : QStringLiteral("Die Listenvorlage wurde geladen.\r\n\r\nBitte noch Stämme und "
                                         "Familiennamenregel einstellen\r\nund dann die Liste abspeichern."),
                    1);
}

// Writes the person number and a sort text for each entry to a new table at path. Without a work_
// object it does nothing. The person on display is restored afterwards, as when loading from a
// table.
void ListTemplates::SaveTemplateTable(TemplateKind kind, const QString& path) {
    if (!work_)
        return;
    const bool anc = kind == TemplateKind::Ancestors;
    familydb::WaitCursorGuard wait;
    const int shown = familydb::rows::number(db_.ATab, f::PN);
    familydb::FrozenDisplaysGuard frozen(db_);
    // The table is addressed by its path only; its name never becomes part of a statement.
    work_->createResultTable(path);
    db::Table* t = work_->listTable();
    {
        // The inner block ends the transaction guard before closeListTable closes the table it
        // refers to.
        db::TransactionGuard tx({t});
        int index = 0, pn = 0;
        QString name;
        double kek = 0;
        while (anc ? GetLVitem(index, pn, name, kek) : GetLV2item(index, pn, name)) {
            QString sort;
            // GoToPN must succeed before the sort text is built, since surname, first name and
            // birth date are read from the current person. An entry with no number or an unknown
            // person is sorted by its index instead, padded to five digits: 7 gives "00007 !", and
            // so 00010 follows 00009 as text.
            if (pn > 0 && db_.GoToPN(pn))
                sort = work_->normalizeSurname(SurnameByRule()) + QStringLiteral(" !") + text(db_.ATab, f::VName) +
                       QStringLiteral(" !") + work_->birthSortDate() + QStringLiteral(" !");
            else
                sort = IntToStrZeroPad(index, 5) + QStringLiteral(" !");
            // A row that the table rejects is cancelled and left out, which ends the pending
            // append so that the next entry can start its own.
            try {
                t->append();
                t->setValue(f::PN, pn);
                t->setValue(f::Sort, sort);
                t->post();
            } catch (const std::exception&) {
                t->cancel();
            }
        }
        tx.commit();
    }
    work_->closeListTable();
    db_.GoToPN(shown);
    if (displayPerson)
        displayPerson();
}

// Here tag is simply 1 for ancestors and anything else for descendants, not the two-digit code of
// the loading commands. An empty or invalid template ends the command before the file dialog.
void ListTemplates::alsTabelle1Click(int tag) {
    const TemplateKind kind = tag == 1 ? TemplateKind::Ancestors : TemplateKind::Descendants;
    if (get(kind).entries.isEmpty()) {
        ui::interaction().beep();
        ui::interaction().showMessage(3, QStringLiteral("Es ist keine Listenvorlage vorhanden!"));
        return;
    }
    if (!ValidateTemplate(get(kind).entries))
        return;
    const QString edit = options_.text(kind == TemplateKind::Ancestors ? o::LstEdit : o::LstEdit2);
    ui::FileChoice choice;
    choice.title = QStringLiteral("ListenVorlage als Tabelle speichern");
    choice.folder = db_.state().DatabaseDir;
    // An ancestor template named "Meier.lvx" is proposed as "@ LVV Meier.db".
    choice.proposedName = (kind == TemplateKind::Ancestors ? QStringLiteral("@ LVV ") : QStringLiteral("@ LVN ")) +
                          QFileInfo(edit).completeBaseName() + QStringLiteral(".db");
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    const QString path = ui::interaction().chooseSaveFile(choice);
    if (!path.isEmpty())
        SaveTemplateTable(kind, path);
}

// Removes the ancestor entries whose person has 0 as both father and mother. An entry whose person
// cannot be found is kept, because nothing is known about the parents.
void ListTemplates::noEinzelpersClick() {
    if (anc_.entries.isEmpty())
        return;
    familydb::FrozenDisplaysGuard frozen(db_);
    const int shown = familydb::rows::number(db_.ATab, f::PN);
    QStringList report{QStringLiteral("Gelöschte Einzelpersonen:"), QString()};
    int index = 0, pn = 0;
    QString name;
    double kek = 0;
    int removed = 0;
    while (GetLVitem(index, pn, name, kek)) {
        if (!db_.GoToPN(pn) || familydb::rows::number(db_.ATab, f::Vater) != 0 ||
            familydb::rows::number(db_.ATab, f::Mutter) != 0)
            continue;
        // GetLVitem has already moved index past the entry it returned, hence index - 1. Removal
        // shifts the later rows up, so index has to step back: with index 3, row 2 is removed,
        // index becomes 2, and the next read gets the row that was 3. Without the step back that
        // row would be missed.
        report << anc_.entries.at(index - 1);
        anc_.entries.removeAt(index - 1);
        --index;
        ++removed;
    }
    indexDirty(TemplateKind::Ancestors);
    if (removed == 0) {
        ui::interaction().showMessage(0, QStringLiteral("In der LV sind keine Einzelpersonen enthalten"));
    } else {
        options_.databaseState().AncestorTemplateChanged = true;
        anc_.status = QStringLiteral("Listenvorlage geändert");
        anc_.label = QString::number(anc_.entries.size()) + QStringLiteral(" Einträge");
        // The suffix follows the full template name, so "Meier.lvx" gives
        // "Meier.lvxGelöschteEinzelp.txt". DatabaseDir is joined without a separator and so has to
        // end in one. The report is shown only if it could be written.
        const QString file = db_.state().DatabaseDir + QFileInfo(options_.text(o::LstEdit)).fileName() +
                             QStringLiteral("GelöschteEinzelp.txt");
        if (WriteTemplateFile(file, report))
            db_.listener().showFile(file);
        notify(TemplateKind::Ancestors);
    }
    db_.GoToPN(shown);
    if (displayPerson)
        displayPerson();
}

// Reloads both templates from the names and folders held in the options. It shows no message of
// its own: a file that is missing or unreadable empties the name field and leaves an empty
// template.
void ListTemplates::RestoreListTemplates() {
    for (TemplateKind kind : {TemplateKind::Ancestors, TemplateKind::Descendants}) {
        const bool anc = kind == TemplateKind::Ancestors;
        ListTemplate& t = get(kind);
        t.entries.clear();
        indexDirty(kind);
        options_.setValue(options_.require(anc ? o::mSort : o::mSort2), false);
        const int editIdx = options_.require(anc ? o::LstEdit : o::LstEdit2);
        QString name = options_.text(anc ? o::LstEdit : o::LstEdit2);
        // Trailing blanks would make the file lookup miss, and a name made only of blanks counts
        // as no name.
        while (name.endsWith(u' '))
            name.chop(1);
        t.status = QStringLiteral("Listenvorlage leer");
        if (!name.isEmpty()) {
            // Folder and name are joined directly; the load and save commands store the folder
            // with its closing slash.
            const QString path = (anc ? options_.databaseState().LstFPath : options_.databaseState().LstFPath2) + name;
            QStringList lines;
            if (QFileInfo(path).isFile() && ReadTemplateFile(path, lines)) {
                t.entries = lines;
                t.status = QStringLiteral("Listenvorlage geladen");
                int kindIndex = 0, rule = -1;
                const QString fileName = anc ? options_.databaseState().LstFileN : options_.databaseState().LstFileN2;
                const QString ext = u'.' + QFileInfo(fileName).suffix();
                if (KindOfExtension(kind, ext, kindIndex, rule)) {
                    options_.setValue(options_.require(anc ? o::LVGrp : o::LVGrp2), kindIndex);
                    if (rule >= 0)
                        options_.setValue(options_.require(o::FNGrp), rule);
                }
            } else {
                options_.setValue(editIdx, QString());
            }
        }
        // Restored rows count as unchanged, so the next load does not ask about overwriting them.
        changedFlag(kind) = false;
        refreshLabel(kind);
    }
}

}  // namespace settings
