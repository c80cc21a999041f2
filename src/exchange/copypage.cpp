// The page "&Kopieren" of the data exchange window: the last SQL result of the main window
// or a single table, copied into a table file or a text file by the action chosen.
#include "exchange/backup/tablecopyrun.h"
#include "exchange/tfdexch.h"
#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace exchange::backup;

// Builds the page with "SQL - Abfrageergebnis" and "als Zieltabelle neu anlegen" preselected. The
// handlers work with the positions of the radio buttons, not with their captions, so reordering
// the texts changes what a click does.
QWidget* TFDExch::buildCopyTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet6"));
    auto* v = new QVBoxLayout(page);
    SourceGrp = radioGroup(QStringLiteral("SourceGrp"), QStringLiteral("Quelltabelle(n)"),
                           {QStringLiteral("SQL - Abfrageergebnis"), QStringLiteral("einzelne Tabelle")});
    setItemIndex(SourceGrp, 0);
    // These four entries must keep the order of the modes array in runTableCopy, which is indexed
    // with the chosen position.
    ActionGrp = radioGroup(QStringLiteral("ActionGrp"), QStringLiteral("Aktion"),
                           {QStringLiteral("der Zieltabelle hinzufügen"), QStringLiteral("die Zieltabelle aktualisieren"),
                            QStringLiteral("beides"), QStringLiteral("als Zieltabelle neu anlegen")});
    setItemIndex(ActionGrp, 3);
    CopyBtn = new QPushButton(QStringLiteral("Start"), page);
    CopyBtn->setObjectName(QStringLiteral("CopyBtn"));
    v->addWidget(SourceGrp);
    v->addWidget(ActionGrp);
    v->addWidget(CopyBtn);
    v->addStretch(1);
    connect(CopyBtn, &QPushButton::clicked, this, [this] { CopyBtnClick(); });
    return page;
}

// Only position 1 leads to the single table; every other value, including no selection, copies the
// query result.
void TFDExch::CopyBtnClick() {
    ClearRunDisplay();
    if (itemIndex(SourceGrp) == 1)
        CopySingleTable();
    else
        CopyQueryResult();
}

namespace {

// Proposes the last target again: "/data/Orte.db" gives the folder "/data" and the name "Orte.db".
// With no earlier target both stay empty and the dialog picks its own start.
ui::FileChoice targetChoice(const QString& last) {
    ui::FileChoice c;
    c.title = QStringLiteral("Ziel-Tabelle definieren");
    c.folder = last.isEmpty() ? QString() : QFileInfo(last).absolutePath();
    c.proposedName = QFileInfo(last).fileName();
    c.filters = {QStringLiteral("Tabellen (*.db)"), QStringLiteral("Text (*.txt)")};
    c.defaultSuffix = QStringLiteral("db");
    return c;
}

}  // namespace

void TFDExch::CopyQueryResult() {
    if (!database_ || !database_->Query1)
        return;
    // The query is closed before the dialog appears, so it is closed after a cancel as well, and
    // runTableCopy passes it on in that state.
    database_->Query1->close();
    const QString target = ui::interaction().chooseSaveFile(targetChoice(lastCopyTarget));
    if (target.isEmpty())
        return;
    // Remembered before the file type is checked, so a rejected name is proposed again and can be
    // corrected.
    lastCopyTarget = target;
    runTableCopy(nullptr, database_->Query1, target);
}

// Asks for the source first and checks its type before asking for the target, so a wrong source
// costs the user only one dialog. Cancelling either dialog ends the run without a message.
void TFDExch::CopySingleTable() {
    ui::FileChoice c;
    c.title = QStringLiteral("Quell-Tabelle definieren");
    c.folder = lastCopySource.isEmpty() ? QString() : QFileInfo(lastCopySource).absolutePath();
    c.proposedName = QFileInfo(lastCopySource).fileName();
    c.filters = {QStringLiteral("Tabellen (*.db)")};
    c.defaultSuffix = QStringLiteral("db");
    const QString source = ui::interaction().chooseOpenFile(c);
    if (source.isEmpty())
        return;
    lastCopySource = source;
    const CopyFileType type = copyFileType(source);
    // The dialog filter does not force a type, since a name can be typed in; hence the check on
    // the result.
    if (type != CopyFileType::Table && type != CopyFileType::DBase) {
        ui::interaction().showMessage(2, QStringLiteral("Ungültiger Dateityp!"));
        return;
    }
    const QString target = ui::interaction().chooseSaveFile(targetChoice(lastCopyTarget));
    if (target.isEmpty())
        return;
    lastCopyTarget = target;
    // The table lives on the stack, which suffices because runTableCopy finishes before it
    // returns. Read-only must be set before the table is opened there.
    db::Table table;
    table.setTableName(source);
    table.setReadOnly(true);
    runTableCopy(&table, nullptr, target);
}

// Common end of both copy ways. Exactly one of `table` and `query` has to be given: a non-null
// table wins, otherwise the query is dereferenced unchecked.
void TFDExch::runTableCopy(db::Table* table, db::Query* query, const QString& target) {
    if (copyFileType(target) == CopyFileType::Invalid) {
        ui::interaction().showMessage(2, QStringLiteral("Ungültiger Dateityp!"));
        return;
    }
    static const db::BatchMode modes[] = {db::BatchMode::Append, db::BatchMode::Update, db::BatchMode::AppendUpdate,
                                          db::BatchMode::Copy};
    const int action = itemIndex(ActionGrp);
    // A position outside 0 to 3, such as -1 for no selection, falls back to 3, which creates the
    // target anew.
    const db::BatchMode mode = modes[action >= 0 && action < 4 ? action : 3];
    TableCopyResult r;
    {
        // The button, the cursor and the bar come back whatever the copy does.
        CopyBtn->setEnabled(false);
        // The guard ends with this block, so the normal cursor is back before one of the messages
        // below opens.
        familydb::WaitCursorGuard cursor;
        showProgress(QStringLiteral("Tabelle ") + QFileInfo(target).fileName() + QStringLiteral(" wird kopiert"), 100, 0);
        // Opening the source lies inside the try as well, so a table that cannot be opened is
        // reported in the same way as a failed copy. The exception becomes an ordinary result, and
        // the lines that restore the page still run.
        try {
            if (table && !table->isActive())
                table->open();
            r = table ? RunTableCopy(*table, target, mode) : RunTableCopy(*query, target, mode);
        } catch (const std::exception& e) {
            r.ok = false;
            r.error = QString::fromLocal8Bit(e.what());
        }
        CopyBtn->setEnabled(true);
        showProgress(QString(), 100, 0);
    }
    if (!r.ok) {
        ui::interaction().showMessage(3, r.error);
        return;
    }
    ui::interaction().showMessage(1, QString::number(r.moved) + QStringLiteral(" Datensätze nach ")
                                         + QStringLiteral("\r\n\r\n") + target + QStringLiteral("\r\n\r\n")
                                         + QStringLiteral("kopiert"));
}
