// The main window's side of the Kekule numbering: the Kekule box of the shown person, the
// choice of the Kekule table, and what the window shows while the database computes.

#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/dberrorreport.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "lookup/tfnach.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>

namespace {

// QLineEdit hands out its palette as const, so a copy is changed and set back. Only the Base role,
// the background behind the text, differs afterwards.
void setEditColour(QLineEdit* edit, const QColor& colour) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, colour);
    edit->setPalette(p);
}

// The tables of the lookup and reload windows, whose displays follow the family tables'.
QList<db::Table*> windowTables() {
    // Built afresh on each call, because a window pointer may be null; its table is then left out.
    QList<db::Table*> list;
    if (programWindows().FOrt)
        list << programWindows().FOrt->OrtTab;
    if (programWindows().FNach)
        list << programWindows().FNach->NachTab;
    if (programWindows().FFOrt)
        list << programWindows().FFOrt->FOrtTab;
    return list;
}

}  // namespace

// ---------------------------------------------------------------- the database's listener

void TFormA::freezeDisplays() {
    for (db::Table* t : windowTables())
        t->disableControls();
}

void TFormA::thawDisplays() {
    for (db::Table* t : windowTables())
        t->enableControls();
}

void TFormA::statusText(int panel, const QString& text) { setStatusPanel(panel, text); }

void TFormA::tableFileReplaced(const QString& path) {
    // QFileInfo compares the files and not the strings, so two spellings of one path still match.
    // The table is closed so that it does not go on reading from a file that has been replaced.
    if (ExtTab->isActive() && QFileInfo(ExtTab->filePath()) == QFileInfo(path))
        ExtTab->close();
}

void TFormA::showFile(const QString& path) { AutoShowFile(path); }

void TFormA::kekuleStarted() {
    // The red field marks a running computation until kekuleFinished turns it white. repaint()
    // draws at once, where update() would wait for an event loop that may not run meanwhile.
    setEditColour(neuKekEdit, Qt::red);
    repaint();
}

void TFormA::kekuleProgress(int stored) { AnzKekLabel->setText(QStringLiteral("n=%1").arg(stored)); }

void TFormA::kekuleFinished(int pn) {
    setEditColour(neuKekEdit, Qt::white);
    repaint();
    DisplayEltern(pn);
}

QString TFormA::chosenKekuleTable() const { return KekTabBox->currentText(); }

// ---------------------------------------------------------------- the Kekule box

int TFormA::FillKekBox(int pn) { return ShowKekNumbers(db_.FillKekBox(pn)); }

// Returns how many numbers there are, whether or not the box had to be refilled.
int TFormA::ShowKekNumbers(const QList<double>& numbers) {
    QStringList items;
    for (double k : numbers)
        items << FloatToIntText(k);
    // The counts are compared first: three items against two numbers end in a refill without a
    // look at the texts. An empty box and an empty list count as the same, and the result is 0.
    bool same = KekBox->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = KekBox->itemText(i) == items[i];
    if (same) {
        // Refilling the same numbers would only lay out the box's text again (every display
        // of the person): the first number is chosen as a refill chooses it.
        if (!items.isEmpty() && KekBox->currentIndex() != 0)
            KekBox->setCurrentIndex(0);
        return numbers.size();
    }
    KekBox->clear();
    KekBox->addItems(items);
    return numbers.size();
}

// ---------------------------------------------------------------- choice of the table

void TFormA::ListKekuleTables(const QString& tableName) {
    const QStringList tables = db_.ListKekuleTables();
    // Clearing and refilling would otherwise signal changes of the choice. The list therefore
    // changes without a table being opened; a caller that wants that calls KekTabBoxClick
    // afterwards, as KekTabBoxExit does.
    const QSignalBlocker block(KekTabBox);
    KekTabBox->clear();
    KekTabBox->addItems(tables);
    // The search respects case. A name not found gives -1 and the first table is chosen; with no
    // tables the box stays empty.
    const int i = tables.indexOf(tableName);
    if (i >= 0)
        KekTabBox->setCurrentIndex(i);
    else if (!tables.isEmpty())
        KekTabBox->setCurrentIndex(0);
}

// Remembers the name before the user edits it, so that KekTabBoxExit can return to it when the new
// one is refused or not created.
void TFormA::KekTabBoxEnter() { db_.state().KekTableName = KekTabBox->currentText(); }

void TFormA::KekTabBoxExit() {
    QString name = KekTabBox->currentText().trimmed();
    // A name typed without a suffix gets the table suffix; one with a different suffix keeps it
    // and fails the check below.
    if (QFileInfo(name).suffix().isEmpty())
        name += familydb::tables::TableSuffix;
    // Path separators, colons and spaces are not allowed, so the name cannot lead out of the
    // database folder it is appended to.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.\\-]+$"));
    const bool accepted = allowed.match(name).hasMatch() &&
                          name.startsWith(familydb::tables::KekulePrefix, Qt::CaseInsensitive) &&
                          name.endsWith(familydb::tables::TableSuffix, Qt::CaseInsensitive);
    if (!accepted) {
        ShowMessageKind(QStringLiteral("Tabellenname ") + name + QStringLiteral(" ungültig"), 2);
        ListKekuleTables(db_.state().KekTableName);
        KekTabBoxClick();
        return;
    }
    // Folder and name are joined without a separator, so DatabaseDir must already end in one.
    if (!QFileInfo::exists(db_.state().DatabaseDir + name)) {
        if (ui::interaction().askYesNo(QStringLiteral("Soll neue Tabelle\r\n\r\n") + name + QStringLiteral("\r\n\r\n") +
                                       QStringLiteral("angelegt werden?"))) {
            db_.KekuleNeu(db_.state().DatabaseDir, name);
            ListKekuleTables(name);
        } else {
            ListKekuleTables(db_.state().KekTableName);
        }
    } else {
        // KekTabBoxClick reads the box again, so the trimmed and completed name has to be written
        // back first.
        KekTabBox->setEditText(name);
    }
    KekTabBoxClick();
}

void TFormA::KekTabBoxClick() {
    const QString name = KekTabBox->currentText();
    if (!name.isEmpty() && QFileInfo::exists(db_.state().DatabaseDir + name)) {
        familydb::WaitCursorGuard wait;
        // Kept before setTableName overwrites it, for the way back when opening fails.
        const QString previous = KekTab->tableName();
        KekTab->close();
        KekTab->setDatabaseName(db_.state().DatabaseDir);
        KekTab->setTableName(name);
        KekTab->setExclusive(true);
        try {
            KekTab->open();
        } catch (const std::exception& e) {
            // A file of that name that is no table (or one another program holds): the
            // user learns why, and the Kekule table in use stays open.
            wait.release();
            familydb::showDbError(e);
            // An empty previous name means there is nothing to reopen. A second failure is
            // swallowed, the user having seen the first, and KekTableName is unchanged because it
            // is set only after a successful open.
            KekTab->setTableName(previous);
            try {
                if (!previous.isEmpty())
                    KekTab->open();
            } catch (const std::exception&) {
            }
            ListKekuleTables(previous);
            return;
        }
        db_.state().KekTableName = name;
        ShowKekule(db_.state().CurrentPN);
    } else {
        // An empty name ends here too, for instance when the folder holds no Kekule table.
        ShowMessageKind(QStringLiteral("Tabelle ") + name + QStringLiteral(" existiert nicht"), 2);
    }
}
