#include "common/windowsettings.h"
#include "settings/inifile.h"
#include "mainwindow/htmlexportmenu.h"
#include "mainwindow/querylink.h"
#include "mainwindow/maplink.h"
#include "mainwindow/startup.h"
#include "mainwindow/commands.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/lastresort.h"

#include "checks/marriagechecks.h"
#include "checks/tfcheck.h"
#include "exchange/tfdexch.h"
#include "familydb/programcontext.h"
#include "settings/tfeinst.h"
#include "familydb/paths.h"
#include "mainwindow/settingslink.h"
#include "html/tfanzvbp.h"
#include "lookup/tfnach.h"
#include "lookup/tfnlad.h"
#include "lookup/tfphras.h"
#include "mainwindow/lookuphooks.h"
#include "mainwindow/previewlink.h"
#include "mainwindow/reportlink.h"
#include "mainwindow/sourcedoclink.h"
#include "mainwindow/placeweblink.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "mainwindow/tsplashform.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "charts/implex.h"
#include "charts/tfahnt.h"
#include "charts/tfsyn.h"
#include "charts/tfzeitm.h"
#include "lists/descentlines.h"
#include "reports/output/tfahnl.h"
#include "reports/output/tfdoc.h"
#include "search/tfeditor.h"
#include "search/tfabfr.h"
#include "platform/ui/qttranslations.h"
#include "commonwin/dberrordialog.h"
#include "familydb/dberrorreport.h"
#include "familydb/familydatabase.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/widgetinteraction.h"

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLabel>

namespace {

// The open family database the main window shows; it outlives the windows.
std::unique_ptr<FamilyDatabase>& programDatabase() {
    static std::unique_ptr<FamilyDatabase> database;
    return database;
}

// Every event and every slot a queued signal reaches passes through notify: a failure that a
// handler did not catch (a damaged page read by any window, a settings file that cannot be
// written, memory exhausted) is shown there, and the program goes on, instead of the
// exception leaving the event loop and ending the program. Writes in progress have rolled
// back through their guards on the way out.
class ProgramApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        return deliverReportingFailures([&] { return QApplication::notify(receiver, event); });
    }
};

}  // namespace

ProgramWindows& programWindows() {
    static ProgramWindows windows;
    return windows;
}

namespace {

// The widget interaction becomes the default once per run: making it the default again
// would destroy the instance that the splash window hands the user back to.
// The checks window: the open database, its edits kept in the settings, and the jumps of
// its error lines to the person, the place and the lookup entry they name.
void connectCheckWindow(TFormA& main, ProgramWindows& windows) {
    TFCheck* check = windows.FCheck;
    if (!check)
        return;
    check->setDatabase(&main.database());
    check->readOption = [](const QString& id) { return QVariant(settingslink::optionText(id)); };
    check->writeOption = [](const QString& id, const QVariant& value) { settingslink::setOptionValue(id, value); };
    check->documentFolders = [] { return QStringList{settingslink::optionText(QStringLiteral("DocEdit"))}; };
    // The settings reader names the error file shown last; the box then holds it alone.
    if (main.settingsDialog())
        main.settingsDialog()->hooks.loadErrorFile = [check](const QString& name) {
            check->ComboBox1->clear();
            check->ShowErrorFile(name.isEmpty() ? QStringLiteral("(leer)") : name);
        };
    QObject::connect(check, &TFCheck::personRequested, &main, [m = &main](int pn) {
        if (m->database().ATab && m->database().ATab->isActive())
            m->DisplayEltern(pn);
    });
    QObject::connect(check, &TFCheck::placeRequested, &main, [&windows](const QString& place) {
        if (windows.FOrt)
            windows.FOrt->LookUpPlace(place, true);
    });
    QObject::connect(check, &TFCheck::lookupEntryRequested, &main,
                     [&windows](const QString& table, const QString& templateText, const QString& preferred) {
        if (!windows.FNach)
            return;
        const QStringList tables{QStringLiteral("fnamen.db"), QStringLiteral("vnamen.db"), QStringLiteral("todesurs.db"),
                                 QStringLiteral("berufe.db"), QStringLiteral("abkuerz.db"), QStringLiteral("quellen.db")};
        const int n = int(tables.indexOf(table.trimmed().toLower()));
        if (n < 0)
            return;
        windows.FNach->OpenLookupTableByNumber(n + 1);
        db::Table* t = windows.FNach->NachTab;
        if (!t || !t->isActive() || t->fieldCount() == 0)
            return;
        const QString first = t->field(0).fieldName();
        const bool twoKeys = t->hasField(QStringLiteral("Vorzug")) && !preferred.isEmpty();
        if (twoKeys && t->locate(first + QStringLiteral(";Vorzug"), {templateText, preferred}))
            return;
        t->locate(first, {templateText});  // a failing search leaves the table where it is
    });
}

void useWidgetInteractionOnce() {
    static bool done = false;
    if (!done)
        ui::useWidgetInteractionByDefault();
    done = true;
}

}  // namespace

TFormA* CreateProgramWindows(TSplashForm* splash) {
    auto step = [splash](int n) {
        if (splash)
            splash->ShowNextStep(n);
    };
    useWidgetInteractionOnce();
    familydb::setDbErrorReporter([](const std::exception& e) { showFailure(e); });
    // Messages are accompanied by a sound only when the audio option asks for it; the
    // system beep is the sound.
    ui::setMessageSoundPlayer([](ui::MessageSound, bool) {
        if (settingslink::musikBox())
            ui::interaction().beep();
    });
    if (!programDatabase())
        programDatabase() = std::make_unique<FamilyDatabase>();
    auto* main = new TFormA(*programDatabase());
    ProgramWindows& windows = programWindows();
    main->database().setOptions(&main->einstOptions());
    // The services the lookup, phrase and places windows offer through their buttons are
    // there before the windows, which enable those buttons when they are made.
    main->installUsageDisplay();
    windows.FZeitM = new TFZeitM(main);
    windows.FPhras = new TFPhras(main->database(), main);
    step(4);
    windows.FCheck = new TFCheck(main);
    step(6);
    windows.FAbfr = new TFAbfr(main);
    querylink::install(*main, *windows.FAbfr);
    step(10);
    windows.FAhnL = new TFAhnL(main);
    windows.FDOC = new TFDOC(main->database(), main);
    sourcedoclink::connectDocumentWindow(main, windows.FDOC);
    QObject::connect(windows.FDOC, &TFDOC::fileAtCaretRequested, main, [main](QWidget* c) { main->OpenFileAtCursor(c); });
    QObject::connect(windows.FDOC, &TFDOC::windowOpened, main, [main] { if (main->WindowList) main->WindowList->AddName(QStringLiteral("Dokument")); });
    QObject::connect(windows.FDOC, &TFDOC::windowClosed, main, [main] { if (main->WindowList) main->WindowList->RemoveName(QStringLiteral("Dokument")); });
    step(20);
    settingslink::createSettingsWindow(*main);
    windows.FAhnT = new TFAhnT(main);
    step(40);
    windows.FSyn = new TFSyn(main);
    step(50);
    windows.FNach = new TFNach(main->database(), main);
    windows.FNLad = new TFNLad(main);
    step(60);
    // The places window's web commands find their hooks when it builds its menus.
    placeweblink::install(*main);
    windows.FOrt = new TFOrt(main);
    step(70);
    windows.FFOrt = new TFFOrt(main);
    connectCheckWindow(*main, windows);
    windows.FAnzVbP = new TFAnzVbP(main);
    QObject::connect(windows.FAnzVbP, &TFAnzVbP::personClicked, main, [main](int pn) { main->DisplayEltern(pn); });
    step(80);
    windows.FEditor = new TFEditor(main);
    step(90);
    windows.FDExch = new TFDExch(main);
    windows.FDExch->setDatabase(&main->database());
    windows.FDExch->afterImport = [main] { main->DisplayEltern(main->database().state().CurrentPN); };
    windows.FDExch->openNamesPlacesSite = [main] { OpenHtmlExportClick(*main, 3, 0); };
    windows.FDExch->backupCommand = [main] { main->Sichern1Click(); };
    windows.FDExch->closeFindWindows = [main] { main->CloseFindWindows(); };
    windows.FDExch->checkImportedMarriages = [main](int firstEN, QString& file) {
        const checks::MarriageCheckResult r = checks::CheckImportedMarriages(main->database(), firstEN);
        file = r.errorFile;
        if (!file.isEmpty()) main->AutoShowFile(file);
        return r.errors;
    };
    windows.FDExch->createMissingParentMarriages = [main](int firstPN, const QString& progressText, QString& file) {
        const checks::ParentMarriageResult r =
            checks::CreateMissingParentMarriages(main->database(), firstPN, progressText, false);
        file = r.errorFile;
        return r.created;
    };
    windows.FDExch->ReportUnknownRelationKinds = [main] {
        main->FindUndefinedRelationKinds();
        const int n = int(main->UndefinedPersonRelations.size() + main->UndefinedMarriageRelations.size());
        if (n > 0)
            ui::interaction().showMessage(2, QString::number(n) + QStringLiteral(" unbekannte ART-Bezeichnungen in Verbund.db"));
    };
    // The end points of "Abstammungslinie": the person remembered as person 1 and the shown one.
    windows.FDExch->descentLineEnds = [main] {
        familydb::FamilyDatabase& db = main->database();
        const int first = commands::RememberedPerson1(*main);
        return std::pair<double, double>{first > 0 ? db.PNToKek(first) : 1.0, db.PNToKek(db.state().CurrentPN)};
    };
    windows.FDExch->restoreCommand = [main] { main->Wiederherstellen1Click(); };
    windows.FDExch->reportOutput = [main] { return &main->Report(); };
    windows.FDExch->mapsSource = [main] { return reportlink::mapsSource(main->database()); };
    installBackupPageOptions(*windows.FDExch);
    windows.FDExch->mediaFolders = [main] {
        // A media folder setting that is empty or missing stands for the database folder,
        // which the table group already saves: such a group has nothing of its own.
        const familydb::media::MediaFolders f = main->Grid->mediaFolders();
        const QString db = main->database().state().DatabaseDir;
        QStringList out;
        for (const QString& folder : {f.document, f.picture, f.audio, f.video})
            out << (folder == db ? QString() : folder);
        return out;
    };
    installLookupHooks(*main, *windows.FNach, *windows.FPhras);
    maplink::install(*main);
    previewlink::install(*main);
    // The short-form list's sibling list comes with the parents' kinship of the analyses.
    lists::ListImplexTables() = charts::WriteListImplexTables;
    return main;
}

void DestroyProgramWindows() {
    // The tool windows are children of the main window and go with it.
    delete MainWindow();
    lists::ListImplexTables() = nullptr;
    programDatabase().reset();
    familydb::setDbErrorReporter(nullptr);
    ui::setMessageSoundPlayer({});
}

void SetProgramIdentity() {
    QApplication::setApplicationName(QStringLiteral("Vorlind"));
    // The display name follows the application name; set on its own it would be appended to
    // every window title on X11 ("Einstellungen - Optionen — Vorlind").
}

int RunProgram(int argc, char** argv) {
    ui::preferGermanDatesInQtWidgets();
    ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlind"));
    ui::installQtGermanTranslations(app);
    // The common tool windows keep their small settings files through the program's ini reader.
    UseIniClassForWindowSettings<settings::IniFile>();
    useWidgetInteractionOnce();
    auto* splash = new TSplashForm;
    splash->ShowNextStep(2);
    SetProgramIdentity();
    TFormA* main = CreateProgramWindows(splash);
    splash->Label1->setText(QStringLiteral("Datenbank wird geöffnet"));
    splash->ShowNextStep(100);
    settingslink::runStartup(main);
    delete programWindows().FAhnT;
    splash->close();
    delete splash;
    main->show();
    const int code = app.exec();
    DestroyProgramWindows();
    familydb::removeProcessTempDir();
    return code;
}
