// Services of the main window that every subsystem calls: freezing the displays during
// bulk work, positioning on a person, the status bar and caption, forcing changes to disk,
// the idle check, and the parts of the person display that the database needs.

#include "familydb/connections.h"
#include "mainwindow/foldercaption.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/maplink.h"
#include "maps/tfkarte.h"
#include "common/dates.h"
#include "familydb/fields.h"
#include "familydb/linking.h"
#include "common/fileservices.h"
#include "mainwindow/recordstatus.h"
#include "mainwindow/historylists.h"
#include "common/textroutines.h"
#include "familydb/programcontext.h"
#include "mainwindow/settingslink.h"
#include "settings/optionids.h"
#include "lookup/tfnach.h"
#include "common/showmessage.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "mainwindow/smallwindows.h"
#include "mainwindow/tfwaiv.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QApplication>
#include <QScopeGuard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

// ---------------------------------------------------------------- displays

void TFormA::UpdateStatusleiste(int panel) {
    QString text;
    try {
        // The counter names the record of the person shown. While a run has moved the
        // person table elsewhere (a walk, a look-up between two displays) its position says
        // nothing about that person: the panel waits and counts again once it stands there.
        const int shown = db_.state().CurrentPN;
        if (ATab->isActive() && !ATab->isEmpty() && ATab->state() == db::TableState::Browse && shown > 0 &&
            ATab->fieldByName(familydb::fields::PN).asInteger() != shown) {
            setStatusPanel(panel, QString());
            if (statusTimer_ && panel == 1)
                statusTimer_->start();
            return;
        }
        text = recordstatus::RecordPositionText(*ATab);
    } catch (const std::exception&) {
        text.clear();
    }
    setStatusPanel(panel, text);
}

void TFormA::CancelPendingRecordCounter() {
    if (statusTimer_)
        statusTimer_->stop();
}

QString DatabaseFolderCaption(const QString& folder) {
    // A path that fits is shown whole: a cut one ("/../home/...") reads as another folder.
    constexpr int kRoom = 70;
    if (folder.size() <= kRoom)
        return folder;
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString tail;
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        const QString longer = QLatin1Char('/') + parts[i] + tail;
        if (!tail.isEmpty() && longer.size() + 1 > kRoom)
            break;
        tail = longer;
    }
    return QChar(0x2026) + tail + (folder.endsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString());
}

bool SameFolder(const QString& a, const QString& b) {
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

QString DatabaseListEntry(const QString& databaseDir, const QString& lookupDir) {
    if (lookupDir.isEmpty() || SameFolder(databaseDir, lookupDir))
        return databaseDir;
    return databaseDir + QStringLiteral(" | ") + lookupDir;
}

void TFormA::UpdateFormCaption() {
    QString caption;
    if (ATab->isActive()) {
        caption = Program().ProgramTitle;
        if (!Program().ProgramTitle.contains(Program().ProgramVersion))
            caption += QLatin1Char(' ') + Program().ProgramVersion;
        caption += QStringLiteral(":  ") + DatabaseFolderCaption(db_.state().DatabaseDir);
        // The lookup folder only where it is another one.
        if (programWindows().FOrt && programWindows().FOrt->OrtTab->isActive() &&
            !SameFolder(db_.state().LookupDir, db_.state().DatabaseDir))
            caption += QStringLiteral(" | ") + DatabaseFolderCaption(db_.state().LookupDir);
    } else {
        caption = Program().ProgramTitle + QStringLiteral(":   Datenbank geschlossen");
    }
    setWindowTitle(caption);
    repaint();
}

bool TFormA::SaveTableChanges(db::Table* table) {
    if (!table || !table->isActive())
        return false;
    table->flushBuffers();
    return true;
}

void TFormA::SaveMainTableChanges() {
    for (db::Table* t : {ATab, ETab, LTab, MedTab, KekTab, VbTab})
        SaveTableChanges(t);
    if (programWindows().FOrt)
        SaveTableChanges(programWindows().FOrt->OrtTab);
    if (programWindows().FNach)
        SaveTableChanges(programWindows().FNach->NachTab);
}

void TFormA::CheckDisclaimerDue() {
    if (!smallwindows::NoticeDue(settingslink::optionValue(settings::options::DisclaimerDate).toDouble(), smallwindows::TodayDayNumber()))
        return;
    TFWaiv waiver(this);
    if (ui::interaction().execDialog(waiver) == QDialog::Accepted)
        waiver.OkBtnClick();
}

void TFormA::ClearNavigationRing() { navigationRing_.clear(); }

// ---------------------------------------------------------------- idle checks

bool TFormA::EditingTablesList(QString& list) {
    list = familydb::EditingTablesList(database());
    return !list.isEmpty();
}

bool TFormA::CheckTablesIdle() { return familydb::CheckTablesIdle(database()); }

void TFormA::AutoShowFile(const QString& path) {
    if (settingslink::optionChecked(settings::options::mWORD) && OpenFileExternally)
        OpenFileExternally(path);
}

void TFormA::FenstMenuClick(const QString& entry) {
    // The map window's caption names its map, so it is found by its entry, not by its caption.
    if (entry == maps::TFKarte::kWindowListName) {
        if (maplink::existingMapWindow())
            maplink::Landkarte1Click(*this);
        return;
    }
    const int pos = Program().ToolWindowNames.indexOf(entry);
    if (pos < 0)
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == entry && w != this) {
            w->show();
            w->raise();
            return;
        }
    }
}

void TFormA::FenstMenuClose() {
    ClosingAllWindows = true;
    const auto cleared = qScopeGuard([this] { ClosingAllWindows = false; });
    try {
        const QStringList names = history::names(WindowList);
        for (const QString& name : names) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w != this && w->windowTitle() == name)
                    w->close();
            }
            history::remove(WindowList, name);
        }
    } catch (const std::exception&) {
    }
}

void TFormA::FindUndefinedRelationKinds() {
    auto codes = [](const QList<QStringList>& rows) {
        QStringList list;
        for (const QStringList& row : rows)
            if (!row.isEmpty() && !row.first().trimmed().isEmpty())
                list << row.first().trimmed();
        return list;
    };
    const familydb::connections::UndefinedRelationKinds r =
        familydb::connections::FindUndefinedRelationKinds(db_, codes(PersonRelations), codes(MarriageRelations));
    UndefinedPersonRelations = r.person;
    UndefinedMarriageRelations = r.marriage;
    // The grid's connection rows are restricted to the person again.
    if (Grid)
        Grid->PersonShown();
}
