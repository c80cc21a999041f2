// The family database's link to the settings: the settings files are read and written by
// the settings subsystem through the main window's settings dialog, and the main window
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
#include "search/tfabfr.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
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
#include "settings/optionids.h"

namespace optid = settings::options;

namespace settingslink {

namespace {

// The option functions below ask this first. A true answer also proves that the dialog exists, so
// they may use its pointer without a further test. An unknown id or a missing dialog leads to a
// neutral value on reading and to no action on writing.
bool known(const TFEinst* einst, const QString& id) { return einst && einst->store().indexOf(id) >= 0; }
bool known(const QString& id) { return known(SettingsDialog(), id); }

// The options of one main window's settings dialog. Each read looks the id up once: the
// report and site builders read options for every entry they write.
class EinstOptions : public familydb::OptionSource {
public:
    // Keeps a reference to the main window and not to the dialog, which is asked for at each read.
    // A source made before the dialog is set therefore works as soon as there is one, but the main
    // window must outlive it.
    explicit EinstOptions(const TFormA& main) : main_(main) {}
    // An unknown id yields an invalid QVariant, which converts to false here, and to 0 and an
    // empty text in the two functions below.
    bool checked(const QString& id) const override { return valueOf(id).toBool(); }
    int number(const QString& id) const override { return valueOf(id).toInt(); }
    QString text(const QString& id) const override { return valueOf(id).toString(); }

private:
    // The option's value; empty for an unknown id or without a settings dialog.
    QVariant valueOf(const QString& id) const {
        const TFEinst* e = main_.settingsDialog();
        const int index = e ? e->store().indexOf(id) : -1;
        return index < 0 ? QVariant() : e->store().value(index);
    }
    const TFormA& main_;
};

}  // namespace

// The caller owns the source, which must not be used after the main window is gone.
std::unique_ptr<familydb::OptionSource> makeEinstOptions(const TFormA& main) {
    return std::make_unique<EinstOptions>(main);
}

// Without a settings dialog there is nowhere to put the values, so the call does nothing;
// writeSettings does the same for lack of a source.
void readSettings(const QString& fileName) {
    if (SettingsDialog())
        settings::ReadSettings(*SettingsDialog(), fileName);
}

void writeSettings(const QString& folder, bool withState) {
    if (SettingsDialog())
        settings::WriteSettings(*SettingsDialog(), folder, withState);
}

// Does not test for the dialog, since the state to write comes from the caller.
void writeDBStatus(const familydb::DatabaseState& state) { settings::WriteDBStatus(state); }

bool readScalingSetting() { return settings::ReadScalingSetting(); }

void setKeepMediaFolders(bool on) {
    if (TFEinst* e = SettingsDialog())
        e->store().databaseState().KeepMediaFolders = on;
}

bool optionChecked(const QString& name) {
    const TFEinst* e = SettingsDialog();
    return known(e, name) && e->checked(name);
}
// An unknown id is ignored without a message, as in setOptionText and setOptionValue, so a caller
// cannot tell from the call whether the option was set.
void setOptionChecked(const QString& name, bool on) {
    if (known(name))
        SettingsDialog()->setChecked(name, on);
}
bool writeArchiveCounters() {
    // Nothing to write counts as success, so no warning appears when there is no dialog.
    if (!SettingsDialog())
        return true;
    QString reason;
    if (settings::WriteArchiveCounters(*SettingsDialog(), &reason))
        return true;
    ui::interaction().showMessage(int(ui::MessageKind::Warning),
                                  QStringLiteral("Ini-Datei ") + SettingsDialog()->dbState().DatabaseDir +
                                      QStringLiteral("Vorlind.ini kann nicht geschrieben werden!\r\n\r\n") + reason);
    return false;
}
// A result of 0 has several meanings: the value 0, a value that is not a number, an unknown id or
// no dialog. Callers that must tell them apart need optionValue, which gives an invalid QVariant
// for the last two.
int optionInt(const QString& name) {
    const TFEinst* e = SettingsDialog();
    return known(e, name) ? e->value(name).toInt() : 0;
}
QString optionText(const QString& name) {
    const TFEinst* e = SettingsDialog();
    return known(e, name) ? e->text(name) : QString();
}
QStringList optionList(const QString& name) {
    const TFEinst* e = SettingsDialog();
    return known(e, name) ? e->list(name) : QStringList();
}
void setOptionText(const QString& name, const QString& text) {
    if (known(name))
        SettingsDialog()->setText(name, text);
}
void setOptionValue(const QString& name, const QVariant& value) {
    if (known(name))
        SettingsDialog()->setValue(name, value);
}
QVariant optionValue(const QString& name) { return known(name) ? SettingsDialog()->value(name) : QVariant(); }
QString optionItemText(const QString& name) { return known(name) ? SettingsDialog()->selectedText(name) : QString(); }

// One changed template of either kind is enough. The two flags are part of the database state held
// by the store, and clearListTemplateChanged resets both together.
bool listTemplateChanged() {
    const TFEinst* e = SettingsDialog();
    if (!e)
        return false;
    const familydb::DatabaseState& state = e->store().databaseState();
    return state.AncestorTemplateChanged || state.DescendantTemplateChanged;
}
void clearListTemplateChanged() {
    TFEinst* e = SettingsDialog();
    if (!e)
        return;
    familydb::DatabaseState& state = e->store().databaseState();
    state.AncestorTemplateChanged = false;
    state.DescendantTemplateChanged = false;
}

// Depends on the main window, not on the dialog. While there is no main window there is no report
// to reset, and closeReportFile follows the same rule.
void resetReportState() {
    if (TFormA* main = MainWindow())
        reportlink::reset(*main);
}
void closeReportFile() {
    if (TFormA* main = MainWindow())
        reportlink::closeReport(*main);
}

// Rows count from 1 while the list counts from 0, so row 1 reads entry 0. With 5 stored entries,
// row 6 falls back to the default address. A stored entry that is empty is returned as it is and
// not replaced by the default.
QString internetAddress(int row) {
    const QStringList rows = known(optid::IntNetGrid) ? SettingsDialog()->list(optid::IntNetGrid) : QStringList();
    return row >= 1 && row <= rows.size() ? rows.at(row - 1) : settings::DefaultInternetAddress(row);
}

// The fallback is static, so the returned reference stays valid. A caller that keeps a reference
// obtained before the main window exists keeps the empty source, so it should ask again instead of
// storing it early.
const familydb::OptionSource& einstOptions() {
    if (const TFormA* main = MainWindow())
        return main->einstOptions();
    // Without the main window no option is set (and nothing here can change that).
    static const struct : familydb::OptionSource {
        bool checked(const QString&) const override { return false; }
        int number(const QString&) const override { return 0; }
        QString text(const QString&) const override { return QString(); }
    } none;
    return none;
}

// Without a dialog there are no controls to wait for, so the answer is true.
bool settingsReached() {
    const TFEinst* einst = SettingsDialog();
    return !einst || einst->settingsReached();
}

// Creates the dialog, hands it to the main window, binds the database state and then fills the
// hooks through which the dialog acts on the program. FAbfr and FDOC are looked up once, here, so
// they must already exist to be linked. The other tool windows are looked up inside the hooks at
// each call and may be missing or made later.
void createSettingsWindow(TFormA& main) {
    auto* einst = new TFEinst(&main);
    main.setSettingsDialog(einst);
    // The query window keeps its chosen sort fields and controls in the settings.
    if (programWindows().FAbfr)
        programWindows().FAbfr->setSettingsDialog(einst);
    // The hooks copy this pointer and are called long after this function has returned, so the
    // main window must live as long as they can be called.
    TFormA* f = &main;
    einst->store().bindDatabaseState(f->database().state());
    settings::SettingsHooks& h = einst->hooks;
    h.init = [f] { f->Init(); };
    h.dbankExists = [f] { return f->database().DBankExists(); };
    h.openDBank = [f] { f->OpenDBank(); };
    h.closeDBank = [f] { f->CloseDBank(); };
    h.validateDBList = [f] { f->ValidateDBList(); };
    h.attachHistoryMenus = [f] { f->AttachHistoryMenus(); };
    // In Qt, x and y include the window frame while width and height do not. The setter below uses
    // move and resize, which follow the same convention, so storing and restoring does not shift
    // the window or make it grow.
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
    // A width of 0 means that it is not known, either because the person table is closed or
    // because it lacks the field.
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
    // Judged by whether the open table has the field, not by its contents, so a table with the
    // field but no values still answers true.
    h.placesHaveCoordinates = [] {
        return programWindows().FOrt && programWindows().FOrt->OrtTab->isActive() && programWindows().FOrt->OrtTab->hasField(familydb::fields::GLaenge);
    };
    h.reloadPlacesHaveCoordinates = [] {
        return programWindows().FFOrt && programWindows().FFOrt->FOrtTab->isActive() && programWindows().FFOrt->FOrtTab->hasField(familydb::fields::GLaenge);
    };
    h.setPlacesReloadTableName = [](const QString& name) {
        // An empty name is ignored, so the table keeps the name it had.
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
    h.closeMapViewer = [f] { maplink::closeMapWindow(*f); };
    h.refreshMapList = [f] { maplink::refreshMapMenu(*f); };
    attachListTemplates(*f, *einst);
}

void applyActivationOptions() {
    if (!SettingsDialog())
        return;
    // Calls the dialog's click handlers directly, so the options take effect by the same path as a
    // click of the user.
    SettingsDialog()->HintBoxClick();
    SettingsDialog()->mEntSpClick();
}

// Needs the settings dialog to exist already; without it the start-up sequence is skipped.
void runStartup(TFormA*) {
    if (SettingsDialog())
        settings::RunStartup(*SettingsDialog());
}

}  // namespace settingslink
