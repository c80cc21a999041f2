// Option files of the display options and the temporary options of report runs.
//
// A report that needs other options applies an option file and gives the user's options
// back afterwards. The options in force before each application are kept in memory, one
// entry per application, so applications nest and a failed run still restores them (see
// TemporaryOptions). Only the outermost application writes "_SaveOpt.opt" into the database
// folder, and only with the user's own options: should the program end in the middle of a
// run, that file holds the user's options and the next restore takes them from there.

#include "common/fileservices.h"
#include "familydb/programcontext.h"
#include "platform/interaction/interaction.h"
#include "settings/inifile.h"
#include "settings/settingsfiles.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"

#include <QFile>
#include <QFileInfo>

using namespace settings;

namespace {

QString saveOptFile(const familydb::DatabaseState& st) { return st.DatabaseDir + QStringLiteral("_SaveOpt.opt"); }

}  // namespace

const IniFile* TFEinst::userOptionsWhileApplied() const {
    for (const auto& saved : savedOptions_)
        if (saved)
            return saved.get();
    return nullptr;
}

void TFEinst::ApplyOptionFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        savedOptions_.push_back(nullptr);  // the current options stay in force
        return;
    }
    auto current = std::make_unique<IniFile>();
    WriteDisplayOptions(*this, *current);
    if (!userOptionsWhileApplied() && !dbState().DatabaseDir.isEmpty() && QFileInfo(dbState().DatabaseDir).isDir()) {
        IniFile file(saveOptFile(dbState()));
        file.clear();
        WriteDisplayOptions(*this, file);
        file.save();
    }
    savedOptions_.push_back(std::move(current));
    try {
        ReadDisplayOptions(*this, IniFile(path));
    } catch (...) {
        RestoreSavedOptions();
        throw;
    }
    if (hooks.loadSignatureCaptions)
        hooks.loadSignatureCaptions();
}

void TFEinst::RestoreSavedOptions() {
    if (savedOptions_.empty()) {
        // Left behind by a run that never came back: the user's options.
        const QString path = saveOptFile(dbState());
        if (dbState().DatabaseDir.isEmpty() || !QFileInfo(path).isFile())
            return;
        ReadDisplayOptions(*this, IniFile(path));
        QFile::remove(path);
        return;
    }
    std::unique_ptr<IniFile> saved = std::move(savedOptions_.back());
    savedOptions_.pop_back();
    if (!saved)
        return;  // its option file was missing: nothing was changed
    ReadDisplayOptions(*this, *saved);
    if (!userOptionsWhileApplied() && !dbState().DatabaseDir.isEmpty())
        QFile::remove(saveOptFile(dbState()));
}

bool TFEinst::SaveOptionFile(const QString& path) {
    IniFile ini(path);
    ini.eraseSection(QStringLiteral("Einstellungen"));
    WriteDisplayOptions(*this, ini);
    if (!ini.trySave()) {
        showMessage(2, QStringLiteral("Ini-Datei ") + path + QStringLiteral(" kann nicht geschrieben werden!"));
        return false;
    }
    dbState().OptFileN = path;
    dbState().OptFPath = FolderOf(path);
    PageCont1Change();
    return true;
}

bool TFEinst::LoadOptionFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        showMessage(2, path + QStringLiteral(" existiert nicht!"));
        return false;
    }
    dbState().OptFileN = path;
    dbState().OptFPath = FolderOf(path);
    ReadDisplayOptions(*this, IniFile(path));
    PageCont1Change();
    return true;
}

QStringList TFEinst::OpenDialogFilters() {
    return {QStringLiteral("Alle Dateien (*.*)"),        QStringLiteral("Tabellen (*.db)"),
            QStringLiteral("Optionen (*.opt)"),          QStringLiteral("Text (*.txt)"),
            QStringLiteral("Liste (*.lst)"),             QStringLiteral("Listenvorlage (*.lv*; *.ln*)"),
            QStringLiteral("AT-Schablonen (_S*.rtf)"),   QStringLiteral("Rich Text Format (*.rtf)"),
            QStringLiteral("WORD Dokument (*.doc)"),     QStringLiteral("Exe-Dateien (*.exe)")};
}

QStringList TFEinst::SaveDialogFilters() {
    return {QStringLiteral("Alle Dateien (*.*)"),   QStringLiteral("Tabellen (*.db)"),
            QStringLiteral("Optionen (*.opt)"),     QStringLiteral("Text (*.txt)"),
            QStringLiteral("Liste (*.lst)"),        QStringLiteral("LV Vorfahren (*.lv*)"),
            QStringLiteral("LV Nachfahren (*.ln*)"), QStringLiteral("HTML-Seite (*.htm)"),
            QStringLiteral("Grafik-Vorlage (*.gdot)")};
}

void TFEinst::OptionenSpeichern1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("PersonenOptionen speichern");
    choice.folder = dbState().OptFPath;
    choice.proposedName = UniqueFileName(dbState().OptFPath, QFileInfo(dbState().OptFileN).fileName(), checked("mUniqFil"));
    choice.filters = SaveDialogFilters();
    choice.filterIndex = 2;  // "Optionen (*.opt)"
    QString path = ui::interaction().chooseSaveFile(choice);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".opt");
    SaveOptionFile(path);
}

void TFEinst::OptionenLaden1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("PersonenOptionen laden");
    choice.folder = dbState().OptFPath;
    choice.proposedName = dbState().OptFileN;
    choice.filters = OpenDialogFilters();
    choice.filterIndex = 2;
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (!path.isEmpty())
        LoadOptionFile(path);
}

namespace settings {

TemporaryOptions::TemporaryOptions(TFEinst& einst, const QString& optionFile)
    : einst_(einst), depth_(einst.temporaryOptionDepth()) {
    einst_.ApplyOptionFile(optionFile);
}

TemporaryOptions::~TemporaryOptions() {
    // Back to the options in force when this guard began, also past applications inside
    // the run that were never restored.
    while (einst_.temporaryOptionDepth() > depth_) {
        try {
            einst_.RestoreSavedOptions();
        } catch (...) {
            // A destructor must not throw; the options kept in memory cannot fail to
            // read, only a handler of another window could.
        }
    }
}

}  // namespace settings
