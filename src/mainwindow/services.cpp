// Services of the main window that every subsystem calls: freezing the displays during
// bulk work, positioning on a person, the status bar and caption, forcing changes to disk,
// the idle check, and the parts of the person display that the database needs.

#include "familydb/connections.h"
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
#include "familydb/globals.h"
#include "settings/settingsglobals.h"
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
#include <QComboBox>
#include <QDate>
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

void TFormA::UpdateFormCaption() {
    QString caption;
    if (ATab->isActive()) {
        caption = ProgramTitle;
        if (!ProgramTitle.contains(ProgramVersion))
            caption += QLatin1Char(' ') + ProgramVersion;
        caption += QStringLiteral(":  ") + ShortenPathForDisplay(db_.state().DatabaseDir);
        if (programWindows().FOrt && programWindows().FOrt->OrtTab->isActive())
            caption += QStringLiteral(" | ") + ShortenPathForDisplay(db_.state().LookupDir);
    } else {
        caption = ProgramTitle + QStringLiteral(":   Datenbank geschlossen");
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
    if (!smallwindows::NoticeDue(DisclaimerDate, smallwindows::TodayDayNumber()))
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
    const int pos = ToolWindowNames.indexOf(entry);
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
