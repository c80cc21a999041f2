// The main window's part of opening, creating and closing a database: it clears and fills
// the display, reads the database's settings, opens the tables of the lookup and reload
// windows, and has the family database open its own tables in between. One database is
// open at a time; the program also runs with the database closed.

#include "charts/placechanges.h"
#include "checks/tfcheck.h"
#include "common/fileservices.h"
#include "familydb/creators.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "settings/relationdefs.h"
#include "mainwindow/foldercaption.h"
#include "mainwindow/querylink.h"
#include "mainwindow/maplink.h"
#include "mainwindow/tablecreators.h"
#include "mainwindow/historylists.h"
#include "exchange/tfdexch.h"
#include "familydb/dberrorreport.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "familydb/reloadfolders.h"
#include "familydb/schema.h"
#include "mainwindow/settingslink.h"
#include "settings/optionids.h"
#include "html/tfanzvbp.h"
#include "lookup/tfnach.h"
#include "lookup/tfnlad.h"
#include "lookup/tfphras.h"
#include "common/showmessage.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "mainwindow/gridarea.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/tfahnl.h"
#include "search/tfabfr.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextStream>

using familydb::showDbError;
namespace tables = familydb::tables;

namespace {

const QString kCrlf = QStringLiteral("\r\n");

bool fileExists(const QString& path) { return QFileInfo(path).isFile(); }

// The application title of an open database: its root, "../" and its last folder name
// ("/home/anna/Familie/" gives "/../Familie").
QString shortDatabaseTitle(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    const int slash = f.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return f;
    return QStringLiteral("/../") + f.mid(slash + 1);
}

// A table that cannot be created or opened ends the command, not the program: the failure
// is shown in the database error dialog and the user goes on.
template <class Command>
void reportingDbErrors(Command&& command) {
    try {
        command();
    } catch (const std::exception& e) {
        showDbError(e);
    }
}

// Links in the folder go as links: what they point to is not the program's to delete.
void emptyFolder(const QString& folder) { EmptyFolderTree(folder); }

}  // namespace



// ---------------------------------------------------------------- opening

void TFormA::openToolTable(db::Table* table, const QString& what) {
    try {
        table->open();
    } catch (const std::exception& e) {
        ShowMessageKind(what, 2);
        showDbError(e);
    }
}

void TFormA::OpenDBank() {
    // 1 to 5: a clean main window while the settings are read.
    db_.state().DatabaseOpening = true;
    if (QAction* a = menuItem(QStringLiteral("VerbPersonPerson1")))
        a->setChecked(false);
    if (QAction* a = menuItem(QStringLiteral("VerbEhePerson1")))
        a->setChecked(false);
    for (QLabel* l : {Label30, Label31}) {
        QFont f = l->font();
        f.setItalic(false);
        l->setFont(f);
    }
    if (QAction* a = menuItem(QStringLiteral("VorwrtsVerbindungen1")))
        a->setChecked(false);
    if (QAction* a = menuItem(QStringLiteral("RckwrtsVerbindungen1")))
        a->setChecked(false);
    if (programWindows().FAnzVbP)
        programWindows().FAnzVbP->close();
    ClearNavigationRing();
    InitDisplay();
    setWindowTitle(Program().ProgramTitle + QStringLiteral(": Datenbank wird geöffnet"));
    repaint();
    settingslink::setOptionChecked(settings::options::oLeb, false);

    // 6 to 8: the database's own settings.
    settingslink::readSettings(QStringLiteral("Vorlind.ini"));
    FormActivate();
    // A database without its own list gets none: numbers of another database name other persons.
    Program().ExclusionList = charts::ReadLifePlaceExclusions(db_.state().DatabaseDir);

    // 9: a database marked open was not closed properly, or another program has it.
    const bool go = db_.ConfirmOpenMarked();
    if (!go)
        UpdateFormCaption();

    if (go) {
        setStatusPanel(2, QString());
        QApplication::processEvents();
        // An error in the middle of the opening is reported and the database closed again,
        // so that no half-opened database is left behind.
        bool mainTableFailed = false;
        try {
            openTables(mainTableFailed);
        } catch (const std::exception& e) {
            db_.setMovedWhileFrozen(false);
            db_.ReportOpenFailure(e);
            CloseDBank();
        }
        if (mainTableFailed) {
            db_.state().DatabaseOpening = false;
            return;
        }
    }

    // 38
    CheckSettingsSane();
    db_.state().DatabaseOpening = false;
    Program().TempDir = familydb::processTempDir();
    emptyFolder(Program().TempDir);
}

void TFormA::openTables(bool& mainTableFailed) {
    mainTableFailed = false;
    db_.state().PlaceReloadDir = familydb::usableReloadFolder(db_.state().PlaceReloadDir, familydb::placeReloadTables());
    db_.state().NameReloadDir = familydb::usableReloadFolder(db_.state().NameReloadDir, familydb::nameReloadTables());
    // 11, 12: the reload tables.
    db::Table* fort = programWindows().FFOrt->FOrtTab;
    fort->close();
    fort->setDatabaseName(db_.state().PlaceReloadDir);
    fort->setExclusive(false);
    fort->enableControls();
    db::Table* nlad = programWindows().FNLad->NLadTab;
    nlad->close();
    nlad->setDatabaseName(db_.state().NameReloadDir);
    nlad->setExclusive(false);
    nlad->setIndexFieldNames(QString());
    const QString reloadHint = QStringLiteral("Nachladetabelle \r\n") + fort->filePath() + kCrlf +
                               QStringLiteral("kann nicht geöffnet werden") + kCrlf;
    try {
        fort->setIndexFieldNames(familydb::fields::Ort + QLatin1Char(';') + familydb::fields::Zusatz);
        try {
            fort->open();
        } catch (const db::DbError& e) {
            if (e.kind() != db::ErrorKind::IndexNotFound)
                throw;
            fort->setIndexFieldNames(QString());
            fort->open();
        }
    } catch (const std::exception& e) {
        ShowMessageKind(reloadHint + QStringLiteral("Überprüfen Sie \"Einstellungen | Verzeichnisse/Pfade\"") + kCrlf +
                            QStringLiteral("und/oder die Einstellung im Fenster der Nachschlagetabelle"),
                        2);
        showDbError(e);
    }
    openToolTable(nlad, QStringLiteral("Nachladetabelle \r\n") + nlad->filePath() + kCrlf +
                            QStringLiteral("kann nicht geöffnet werden") + kCrlf +
                            QStringLiteral("Überprüfen Sie \"Einstellungen | Verzeichnisse/Pfade\""));

    // 13, 14: the places, lookup and phrase tables.
    db::Table* ort = programWindows().FOrt->OrtTab;
    ort->close();
    ort->setDatabaseName(db_.state().LookupDir);
    ort->setTableName(familydb::tables::Orte);
    ort->setExclusive(false);
    ort->setIndexFieldNames(QString());
    db::Table* nach = programWindows().FNach->NachTab;
    nach->close();
    nach->setDatabaseName(db_.state().LookupDir);
    nach->setExclusive(false);
    nach->setIndexFieldNames(QString());
    db::Table* phr = programWindows().FPhras->PhrTab;
    phr->close();
    phr->setDatabaseName(db_.state().NameReloadDir);
    try {
        phr->open();
    } catch (const std::exception& e) {
        showDbError(e);
    }
    // 16 (before the lookup tables open): a lookup folder without Quellen.db gets the table,
    // silently; an older Orte.db gets its preposition field.
    try {
        db_.PrepareLookupTables();
        ort->open();
        nach->open();
        programWindows().FAhnL->LoadSignatureCaptions();
    } catch (const std::exception& e) {
        ShowMessageKind(QStringLiteral("Nachschlagetabellen können nicht geöffnet werden"), 2);
        showDbError(e);
    }

    // 15 to 30: the family tables, with the displays frozen until the person is shown.
    ExtTab->close();
    ExtTab->setDatabaseName(db_.state().DatabaseDir);
    ExtTab->setIndexFieldNames(QString());
    familydb::FrozenDisplaysGuard frozen(db_);
    QString failures;
    const FamilyDatabase::OpenOutcome opened = db_.OpenFamilyTables(failures);
    if (opened != FamilyDatabase::OpenOutcome::Opened) {
        CloseDBank();
        frozen.release();
        // Ahnen.db could not be opened: nothing more of the opening runs. An error later in
        // the family tables was reported; the opening ends as after any error.
        mainTableFailed = opened == FamilyDatabase::OpenOutcome::MainTableFailed;
        return;
    }
    databaseOwned_ = true;
    GDat2Edit->setVisible(db_.HasSecondDates());
    SDat2Edit->setVisible(db_.HasSecondDates());
    try {
        // The user's own relation definitions (saved by the settings dialog) before the shipped ones.
        InitVerbundMenus(settings::RelationListPath(QStringLiteral("VerbPers.lst")),
                         settings::RelationListPath(QStringLiteral("VerbEhe.lst")));
    } catch (const std::exception& e) {
        ui::interaction().showMessage(0, QStringLiteral("Problem InitVerbundMenus"));
        showDbError(e);
    }
    history::add(DatabaseList, DatabaseListEntry(db_.state().DatabaseDir, db_.state().LookupDir));

    // 32, 33
    if (ort->isActive())
        programWindows().FOrt->LoadGridLayout();
    if (ETab->isActive())
        ShowMarriageGrid();
    db_.setMovedWhileFrozen(false);
    if (!failures.isEmpty())
        ShowMessageKind(failures + QStringLiteral("konnte(n) nicht geöffnet werden"), 2);

    // 34 to 36: show the person of the settings.
    try {
        DisplayEltern(db_.state().CurrentPN);
        DisplayPerson();
    } catch (const std::exception& e) {
        ShowMessageKind(QStringLiteral("Fehler bei Personenanzeige"), 2);
        showDbError(e);
    }
    UpdateFormCaption();
    show();
    QApplication::restoreOverrideCursor();
    applicationTitle_ = shortDatabaseTitle(db_.state().DatabaseDir);

    // 37
    UpdateMenuStates();
    repaint();
    db_.state().DBStatus = true;
    settingslink::writeDBStatus(db_.state());
    ListKekuleTables(KekTab->tableName());
    ValidatePersList();
    ValidateDBList();
    registerAbbreviations();
}

// Registers the union kinds and the media file kinds as abbreviations in the reload table
// of abbreviations. A missing reload table only means they are not registered.
void TFormA::registerAbbreviations() {
    try {
        programWindows().FNLad->OpenAbbreviationReload(db_.state().NameReloadDir);
    } catch (const std::exception&) {
        return;
    }
    for (int i = 0; i < Program().UnionKinds.size() && i < Program().UnionKindNames.size(); ++i)
        programWindows().FNLad->AddAbbreviation(Program().UnionKinds[i], Program().UnionKindNames[i]);
    auto addKinds = [](const QStringList& exts, const QString& word) {
        for (const QString& e : exts)
            programWindows().FNLad->AddAbbreviation(e.toUpper(), e.toLower() + word);
    };
    addKinds(Program().AudioExtensions, QStringLiteral("-Audiodatei"));
    addKinds(Program().VideoExtensions, QStringLiteral("-Videodatei"));
    addKinds(Program().PictureExtensions, QStringLiteral("-Bilddatei"));
    addKinds(Program().DocumentExtensions, QStringLiteral("-Dokument"));
}

void TFormA::CheckSettingsSane() {
    if (settingslink::settingsReached())
        return;
    ShowMessageKind(QStringLiteral("Initialisierungsfehler!\r\n\r\nDie Benutzerdaten erhalten Voreinstellungswerte."), 3);
    CloseDBank();
    settingslink::readSettings(QStringLiteral("FXXXXXX.ini"));
    settingslink::writeSettings(db_.state().DatabaseDir, false);
    OpenDBank();
}

// ---------------------------------------------------------------- closing

void TFormA::closeTable(db::Table* table) {
    if (!table)
        return;
    try {
        table->close();
    } catch (const std::exception&) {
    }
}

void TFormA::CloseFindWindows() { querylink::CloseFindWindows(*this); }

void TFormA::CloseDBank() {
    // 1
    XBildPanel->hide();
    if (programWindows().FCheck)
        programWindows().FCheck->close();
    maplink::closeMapWindow(*this);
    // The finder windows read the database through tables of their own; the name lists
    // are scratch files of this database.
    querylink::CloseSearchWindows(*this, db_.state().DatabaseDir);
    FenstMenuClose();
    // 2
    applicationTitle_ = QStringLiteral("DB geschlossen");
    Memo1->clear();
    Memo3->clear();
    Memo2->clear();
    LPEdit->clear();
    // 3
    db_.CloseDBank();
    if (programWindows().FNach)
        closeTable(programWindows().FNach->NachTab);
    if (programWindows().FOrt)
        closeTable(programWindows().FOrt->OrtTab);
    if (programWindows().FFOrt)
        closeTable(programWindows().FFOrt->FOrtTab);
    if (programWindows().FNLad)
        closeTable(programWindows().FNLad->NLadTab);
    if (programWindows().FPhras)
        closeTable(programWindows().FPhras->PhrTab);
    closeTable(ExtTab);
    // A result table the grid shows belongs to this database: it is not shown over the next.
    if (Grid)
        Grid->CloseExternalTable();
    // 4: the settings are written only for a database this program had open; a database
    // another program holds keeps its own settings file and open mark.
    const bool owned = databaseOwned_;
    if (owned)
        settingslink::writeSettings(db_.state().DatabaseDir, true);
    if (programWindows().FDExch)
        closeTable(programWindows().FDExch->WTab);
    // 5
    db_.RemoveWorkTables();
    // 6, 7
    QApplication::restoreOverrideCursor();
    UpdateFormCaption();
    GridLabel->clear();
    if (QAction* a = menuItem(QStringLiteral("Nachlauf1")))
        a->setEnabled(false);
    db_.state().DBStatus = false;
    if (owned)
        settingslink::writeDBStatus(db_.state());
    databaseOwned_ = false;
    // 8
    InitDisplay();
    if (!Program().TempDir.isEmpty())
        emptyFolder(Program().TempDir);
}

// ---------------------------------------------------------------- new databases

void TFormA::NewDatabase(const std::function<bool()>& moreQuestions) {
    const QString previous = db_.state().DatabaseDir;
    if (isDatabaseOpen())
        CloseDBank();
    if (!db_.DefDBank()) {
        ShowMessageKind(QStringLiteral("Pfade wurden nicht definiert!"), 2);
        return;
    }
    const bool overwrite = fileExists(db_.state().DatabaseDir + familydb::tables::Ahnen);
    if (overwrite) {
        ui::interaction().beep();
        const QString q = QStringLiteral("Soll die bereits existierende Datenbank im Verzeichnis\r\n\r\n") + db_.state().DatabaseDir +
                          kCrlf + kCrlf + QStringLiteral("tatsächlich überschrieben und damit vernichtet werden?");
        if (!ui::interaction().askYesNo(q, ui::QuestionKind::Warning)) {
            db_.state().DatabaseDir = previous;
            return;
        }
    }
    // Nothing is made before every question is answered: a cancel leaves no half-made
    // database behind that a later opening would find without its lookup tables.
    if (moreQuestions && !moreQuestions()) {
        db_.state().DatabaseDir = previous;
        return;
    }
    if (overwrite)
        DeleteOtherFiles(db_.state().DatabaseDir);
    db_.CreateMainTables(db_.state().DatabaseDir);
    if (programWindows().FDExch) {
        programWindows().FDExch->Edit1->setText(QStringLiteral("unbekannt"));
        programWindows().FDExch->Edit2->setText(QStringLiteral("unbekannt"));
        // A new database starts clean: nothing of the last database's import stays in view.
        programWindows().FDExch->ClearRunDisplay();
    }
    if (db_.state().DatabaseDir != previous)
        settingslink::writeSettings(db_.state().DatabaseDir, false);
    InitDisplay();
}

void TFormA::DeleteOtherFiles(const QString& folder) {
    const QStringList others = db_.OtherTableFiles(folder);
    if (others.isEmpty())
        return;
    const QString q = QStringLiteral("Sollen die übrigen Dateien in\r\n\r\n") + folder + kCrlf + kCrlf +
                      QStringLiteral("gelöscht werden?") + kCrlf + kCrlf + others.join(kCrlf);
    if (!ui::interaction().askYesNo(q, ui::QuestionKind::Warning))
        return;
    for (const QString& name : others) {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(folder + name + suffix);
    }
}

void TFormA::mainTablesCreated(const QString& /*folder*/) {
    history::clear(PersonHistory);
    history::save(PersonHistory, db_.state().DatabaseDir + QStringLiteral("Vorlind.ini"), QStringLiteral("PersList"));
    CreateMediaFolders();
    settingslink::setKeepMediaFolders(true);
}

// The opening asks to create the lookup tables when one of them is missing: what exists
// (the sources, abbreviations, places the user keeps) stays.
void TFormA::createLookupTables(const QString& folder) { CreateLookupTables(folder, true); }

void TFormA::CreateMediaFolders() {
    const QString q = QStringLiteral("Sollen in \r\n\r\n") + db_.state().DatabaseDir + kCrlf + kCrlf +
                      QStringLiteral(" eigene Verzeichnisse für Bilder, Dokumente, usw. angelegt werden?");
    if (!ui::interaction().askYesNo(q))
        return;
    for (const char* sub : {"Audios", "Bilder", "Bilder/Orte", "Bilder/Personen", "Bilder/Sachen", "Bilder/Quellen",
                            "Dokumente", "Dokumente/Quellen", "Bilder/Karten", "Videos"})
        QDir().mkpath(db_.state().DatabaseDir + QString::fromLatin1(sub));
    settingslink::setOptionText(settings::options::WAVEdit, db_.state().DatabaseDir + QStringLiteral("Audios/"));
    settingslink::setOptionText(settings::options::JPGEdit, db_.state().DatabaseDir + QStringLiteral("Bilder/"));
    settingslink::setOptionText(settings::options::DocEdit, db_.state().DatabaseDir + QStringLiteral("Dokumente/"));
    settingslink::setOptionText(settings::options::AVIEdit, db_.state().DatabaseDir + QStringLiteral("Videos/"));
}

void TFormA::CreateLookupTables(const QString& folder, bool missingOnly) {
    const auto wanted = [&](const QString& name) { return !missingOnly || !fileExists(folder + name); };
    namespace t = familydb::tables;
    if (wanted(t::FNamen))
        familydb::FNamenNeu(folder, false);
    if (wanted(t::VNamen))
        familydb::VNamenNeu(folder, false);
    if (wanted(t::TodesUrs))
        familydb::TodesUrsNeu(folder, false);
    if (wanted(t::Berufe))
        familydb::BerufeNeu(folder, false);
    if (wanted(t::Orte))
        familydb::OrteNeu(folder, false);
    if (wanted(t::Abkuerz))
        AbkuerzNeu(folder, true, false);
    if (wanted(t::Quellen))
        QuellenNeu(folder, true, false);
}

bool TFormA::AskNewLookupFolder() {
    const QString previous = db_.state().LookupDir;
    if (!db_.DefNTBank(1)) {
        ShowMessageKind(QStringLiteral("Pfade wurden nicht definiert!"), 2);
        return false;
    }
    if (fileExists(db_.state().LookupDir + familydb::tables::Orte)) {
        ui::interaction().beep();
        const QString q = QStringLiteral("Sollen die bereits existierenden Nachschlagetabellen im Verzeichnis\r\n\r\n") +
                          db_.state().LookupDir + kCrlf + kCrlf +
                          QStringLiteral("tatsächlich überschrieben und damit vernichtet werden?");
        if (!ui::interaction().askYesNo(q, ui::QuestionKind::Warning)) {
            db_.state().LookupDir = previous;
            return false;
        }
    }
    return true;
}

void TFormA::NewLookupTables() {
    if (!AskNewLookupFolder())
        return;
    if (isDatabaseOpen())
        CloseDBank();
    CreateLookupTables(db_.state().LookupDir);
}

// ---------------------------------------------------------------- menu "Datei"

void TFormA::DBankneuClick() {
    reportingDbErrors([&] {
        NewDatabase();
        if (!isDatabaseOpen())
            OpenDBank();
    });
}

void TFormA::alle1Click() {
    reportingDbErrors([&] {
        // Both folders are asked before anything is made; the lookup tables are proposed in the
        // database's folder.
        const QString previousLookup = db_.state().LookupDir;
        bool lookupChosen = false;
        NewDatabase([&] {
            db_.state().LookupDir = db_.state().DatabaseDir;
            lookupChosen = AskNewLookupFolder();
            if (!lookupChosen)
                db_.state().LookupDir = previousLookup;
            return lookupChosen;
        });
        if (lookupChosen)
            CreateLookupTables(db_.state().LookupDir);
        if (!isDatabaseOpen())
            OpenDBank();
    });
}

void TFormA::alleNTClick() {
    reportingDbErrors([&] {
        NewLookupTables();
        if (!isDatabaseOpen())
            OpenDBank();
    });
}

void TFormA::LookupTableItemClick(int kind) {
    reportingDbErrors([&] {
        if (isDatabaseOpen())
            CloseDBank();
        if (db_.DefNTBank(kind)) {
            switch (kind) {
            case 1: familydb::OrteNeu(db_.state().LookupDir, true); break;
            case 2: familydb::FNamenNeu(db_.state().LookupDir, true); break;
            case 3: familydb::VNamenNeu(db_.state().LookupDir, true); break;
            case 4: familydb::TodesUrsNeu(db_.state().LookupDir, true); break;
            case 5: familydb::BerufeNeu(db_.state().LookupDir, true); break;
            case 6: AbkuerzNeu(db_.state().LookupDir, true, true); break;
            case 7: QuellenNeu(db_.state().LookupDir, true, true); break;
            default: break;
            }
        }
        OpenDBank();
    });
}

void TFormA::Nachladetabellen3Click() {
    reportingDbErrors([&] {
        if (isDatabaseOpen())
            CloseDBank();
        const QString folder = ui::interaction().chooseFolder(QStringLiteral("Pfad der Nachladetabellen definieren"),
                                                              db_.state().PlaceReloadDir);
        if (!folder.isEmpty()) {
            db_.state().PlaceReloadDir = familydb::withSlash(QDir::cleanPath(folder));
            NachladeOrteNeu(db_.state().PlaceReloadDir);
        }
        if (!isDatabaseOpen())
            OpenDBank();
    });
}

void TFormA::LeerePhrasenTabelle1Click() {
    reportingDbErrors([&] {
        if (isDatabaseOpen())
            CloseDBank();
        PhrasenNeu(db_.state().NameReloadDir, false, true);
        if (!isDatabaseOpen())
            OpenDBank();
    });
}

bool TFormA::confirmUnsavedLists() {
    if (settingslink::listTemplateChanged()) {
        if (!ui::interaction().askOkCancel(QStringLiteral("Geänderte Listenvorlage ist nicht gespeichert!"),
                                           ui::QuestionKind::Warning))
            return false;
        settingslink::clearListTemplateChanged();
    }
    if (programWindows().FAbfr && programWindows().FAbfr->PlaceListChanged) {
        if (!ui::interaction().askOkCancel(QStringLiteral("Geänderte OrteListe ist nicht gespeichert!"),
                                           ui::QuestionKind::Warning))
            return false;
        programWindows().FAbfr->PlaceListChanged = false;
    }
    return true;
}

void TFormA::openDBClick() {
    reportingDbErrors([&] {
        if (!confirmUnsavedLists())
            return;
        // The folders are chosen first: "Abbrechen" keeps the open database open.
        familydb::DatabaseState& state = db_.state();
        const QString openDir = state.DatabaseDir, openLookupDir = state.LookupDir;
        const bool chosen = db_.DefDBank() && db_.DefNTBank(1);
        const QString newDir = state.DatabaseDir, newLookupDir = state.LookupDir;
        state.DatabaseDir = openDir;
        state.LookupDir = openLookupDir;
        if (!chosen) {
            ShowMessageKind(QStringLiteral("Pfade wurden nicht definiert!"), 2);
            return;
        }
        if (isDatabaseOpen()) {
            CloseDBank();
            history::clear(PersonHistory);
        }
        state.DatabaseDir = newDir;
        state.LookupDir = newLookupDir;
        Init();
        if (db_.DBankExists())
            OpenDBank();
    });
}

void TFormA::DatenBankschlieen1Click() { CloseDBank(); }

void TFormA::DBMenuClick(const QString& entry) {
    if (!confirmUnsavedLists())
        return;
    CloseDBank();
    history::clear(PersonHistory);
    const int bar = entry.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        db_.state().DatabaseDir = entry.left(bar).trimmed();
        db_.state().LookupDir = entry.mid(bar + 1).trimmed();
    } else if (!entry.trimmed().isEmpty()) {
        // A database whose lookup tables lie in its own folder.
        db_.state().DatabaseDir = entry.trimmed();
        db_.state().LookupDir = entry.trimmed();
    }
    Init();
    if (db_.DBankExists())
        OpenDBank();
    UpdateMenuStates();
}

void TFormA::ShowMarriageGrid() {
    if (Grid)
        Grid->ShowMarriageGrid();
}

void TFormA::ValidateDBList() {
    const QStringList entries = history::names(DatabaseList);
    for (const QString& e : entries) {
        const int bar = e.indexOf(QLatin1Char('|'));
        const QString db = bar >= 0 ? e.left(bar).trimmed() : e.trimmed();
        const QString lk = bar >= 0 ? e.mid(bar + 1).trimmed() : QString();
        if (!QFileInfo(db).isDir() || (!lk.isEmpty() && !QFileInfo(lk).isDir()))
            history::remove(DatabaseList, e);
    }
}
