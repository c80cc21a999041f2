// The family database's link to the settings: the settings files are read and written by
// the settings subsystem through the one settings dialog FEinst, and the main window
// answers the settings' hooks.

#include "mainwindow/maplink.h"
#include "mainwindow/settingslink.h"
#include "familydb/fields.h"

#include "commonwin/fenstlist.h"

#include <QMenu>
#include "familydb/programcontext.h"
#include "mainwindow/personoptions.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "lookup/tfnlad.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "reports/output/tfahnl.h"
#include "reports/output/tfdoc.h"
#include "settings/inifile.h"
#include "settings/internetaddresses.h"
#include "mainwindow/listtemplatelink.h"
#include "mainwindow/reportlink.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QComboBox>
#include <QMenu>

namespace settingslink {

namespace {

bool known(const QString& id) { return FEinst && FEinst->store().indexOf(id) >= 0; }

}  // namespace

void readSettings(const QString& fileName) {
    if (FEinst)
        settings::ReadSettings(*FEinst, fileName);
}

void writeSettings(const QString& folder, bool withState) {
    if (FEinst)
        settings::WriteSettings(*FEinst, folder, withState);
}

void writeDBStatus(const familydb::DatabaseState& state) { settings::WriteDBStatus(state); }

bool readScalingSetting() { return settings::ReadScalingSetting(); }

void setKeepMediaFolders(bool on) {
    if (FEinst)
        FEinst->store().databaseState().KeepMediaFolders = on;
}

bool optionChecked(const QString& name) { return known(name) && FEinst->checked(name); }
void setOptionChecked(const QString& name, bool on) {
    if (known(name))
        FEinst->setChecked(name, on);
}
void writeArchiveCounters() {
    if (FEinst)
        settings::WriteArchiveCounters(*FEinst);
}
int optionInt(const QString& name) { return known(name) ? FEinst->value(name).toInt() : 0; }
QString optionText(const QString& name) { return known(name) ? FEinst->text(name) : QString(); }
QStringList optionList(const QString& name) { return known(name) ? FEinst->list(name) : QStringList(); }
void setOptionText(const QString& name, const QString& text) {
    if (known(name))
        FEinst->setText(name, text);
}
void setOptionValue(const QString& name, const QVariant& value) {
    if (known(name))
        FEinst->setValue(name, value);
}
QVariant optionValue(const QString& name) { return known(name) ? FEinst->value(name) : QVariant(); }
QString optionItemText(const QString& name) { return known(name) ? FEinst->selectedText(name) : QString(); }

bool listTemplateChanged() {
    if (!FEinst)
        return false;
    const familydb::DatabaseState& state = FEinst->store().databaseState();
    return state.AncestorTemplateChanged || state.DescendantTemplateChanged;
}
void clearListTemplateChanged() {
    if (!FEinst)
        return;
    familydb::DatabaseState& state = FEinst->store().databaseState();
    state.AncestorTemplateChanged = false;
    state.DescendantTemplateChanged = false;
}

void resetReportState() {
    if (FormA)
        reportlink::reset(*FormA);
}
void closeReportFile() {
    if (FormA)
        reportlink::closeReport(*FormA);
}

QString internetAddress(int row) {
    const QStringList rows = known(QStringLiteral("IntNetGrid")) ? FEinst->list(QStringLiteral("IntNetGrid")) : QStringList();
    return row >= 1 && row <= rows.size() ? rows.at(row - 1) : settings::DefaultInternetAddress(row);
}

const familydb::OptionSource& einstOptions() {
    struct EinstOptions : familydb::OptionSource {
        bool checked(const QString& id) const override { return optionChecked(id); }
        int number(const QString& id) const override { return optionInt(id); }
        QString text(const QString& id) const override { return optionText(id); }
    };
    static const EinstOptions options;
    return options;
}

bool settingsReached() { return !FEinst || FEinst->settingsReached(); }

void createSettingsWindow(QWidget* parent) {
    auto* einst = new TFEinst(parent);
    TFormA* f = FormA;
    if (!f)
        return;
    einst->store().bindDatabaseState(f->database().state());
    settings::SettingsHooks& h = einst->hooks;
    h.init = [f] { f->Init(); };
    h.dbankExists = [f] { return f->database().DBankExists(); };
    h.openDBank = [f] { f->OpenDBank(); };
    h.closeDBank = [f] { f->CloseDBank(); };
    h.validateDBList = [f] { f->ValidateDBList(); };
    h.attachHistoryMenus = [f] { f->AttachHistoryMenus(); };
    h.mainWindowGeometry = [f] { return QRect(f->x(), f->y(), f->width(), f->height()); };
    h.setMainWindowGeometry = [f](const QRect& r) {
        f->move(r.x(), r.y());
        f->resize(r.width(), r.height());
    };
    h.kekuleTableBoxText = [f] { return f->KekTabBox->currentText(); };
    h.displayPerson = [f] { f->DisplayPerson(); };
    h.applyShowHints = [f](bool on) { f->applyShowHints(on); };
    // Without an open database there is no person to judge and no lamp to show.
    h.checkArchivGesetz = [f] { return f->isDatabaseOpen() && f->database().CheckArchivGesetz(); };
    h.showArchiveLamp = [f](bool visible, bool free) { f->ShowArchiveLamp(visible && f->isDatabaseOpen(), free); };
    h.addShownPersonToHistory = [f] { f->AddToPersList(); };
    h.kekuleGeneration = [f](double k) { return static_cast<int>(f->database().Gen(k)); };
    // The options whose consumers are the person page and the grid's table.
    h.applyAutoEdit = [f](bool on) { ApplyAutoEdit(*f, on); };
    h.eventExample = [f] { return BuildEventExample(f->database(), f->database().options()); };
    h.researcherFieldWidth = [f] {
        if (!f->ATab->isActive())
            return 0;
        const db::TableDef def = f->ATab->definition();
        const db::FieldDef* fd = def.findField(familydb::fields::Forscher);
        return fd ? fd->size : 0;
    };
    h.personHistory = f->PersonHistory;
    h.databaseList = f->DatabaseList;
    if (programWindows().FDOC)
        h.documentList = &programWindows().FDOC->documentList();
    h.loadSignatureCaptions = [] {
        if (programWindows().FAhnL)
            programWindows().FAhnL->LoadSignatureCaptions();
    };
    h.placesHaveCoordinates = [] {
        return programWindows().FOrt && programWindows().FOrt->OrtTab->isActive() && programWindows().FOrt->OrtTab->hasField(familydb::fields::GLaenge);
    };
    h.reloadPlacesHaveCoordinates = [] {
        return programWindows().FFOrt && programWindows().FFOrt->FOrtTab->isActive() && programWindows().FFOrt->FOrtTab->hasField(familydb::fields::GLaenge);
    };
    h.setPlacesReloadTableName = [](const QString& name) {
        if (programWindows().FFOrt && !name.isEmpty())
            programWindows().FFOrt->FOrtTab->setTableName(name);
    };
    h.placeReloadFolderChanged = [](const QString& folder) {
        if (programWindows().FFOrt)
            programWindows().FFOrt->RebindReloadFolder(folder);
    };
    h.nameReloadFolderChanged = [](const QString& folder) {
        if (programWindows().FNLad)
            programWindows().FNLad->RebindReloadFolder(folder);
    };
    // A new maps folder closes the map window; "Erneuern" of the map list rebuilds its map menu.
    h.closeMapViewer = [] { maplink::closeMapWindow(); };
    h.refreshMapList = [] { maplink::refreshMapMenu(); };
    attachListTemplates(*f, *einst);
}

void applyActivationOptions() {
    if (!FEinst)
        return;
    FEinst->HintBoxClick();
    FEinst->mEntSpClick();
}

void runStartup(TFormA*) {
    if (FEinst)
        settings::RunStartup(*FEinst);
}

}  // namespace settingslink
