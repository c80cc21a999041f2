/*
 * Keeps two pieces of state for the tool windows: the installed opener, which creates settings
 * file objects, and the set of folders the windows use. Reading and opening go through the opener
 * and give nullptr while it is unset, so callers have to test the result. Writing works on a file
 * object the caller already holds and reports a failure to the user itself.
 */
#include "common/windowsettings.h"

#include "common/buildpaths.h"

#include "platform/interaction/interaction.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Held inside the function so that it exists at the first call, even one made during static
// initialization.
WindowSettingsOpener& opener() {
    static WindowSettingsOpener current;
    return current;
}

QString withSlash(const QString& folder) {
    // An empty folder stays empty; a slash added to it would turn a relative name into one at the
    // file system root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

}  // namespace

WindowSettingsOpener SetWindowSettingsOpener(WindowSettingsOpener next) {
    WindowSettingsOpener previous = std::move(opener());
    opener() = std::move(next);
    return previous;
}

std::unique_ptr<WindowSettingsFile> OpenWindowSettings(const QString& path) {
    // Calling an empty std::function would throw, hence the test first.
    if (!opener())
        return nullptr;
    return opener()(path);
}

std::unique_ptr<WindowSettingsFile> ReadWindowSettings(const QString& folder, const QString& fileName) {
    return OpenWindowSettings(withSlash(folder) + fileName);
}

bool WriteWindowSettings(WindowSettingsFile& file, const QString& folder, const QString& fileName) {
    QString reason;
    // The folder has to exist before the save, and a failed mkpath skips the save altogether.
    const bool ok = (folder.isEmpty() || QDir().mkpath(folder)) && file.save(&reason);
    if (!ok)
        ui::interaction().showMessage(int(ui::MessageKind::Warning),
                                      QStringLiteral("Ini-Datei ") + fileName +
                                          QStringLiteral(" kann nicht geschrieben werden!"));
    return ok;
}

CommonWindowPlaces& commonWindowPlaces() {
    // Worked out once, at the first call; a later change of the environment variable has no
    // effect. Callers receive a reference to this one object, so a change made through it is seen
    // by all later callers.
    static CommonWindowPlaces places = [] {
        CommonWindowPlaces p;
        QString program = qEnvironmentVariable("VORLIND_PROGRAM_DIR");
        if (program.isEmpty())
            program = QString::fromUtf8(common::buildDataDir());
        p.programDir = withSlash(program);
        QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        p.settingsDir = withSlash(config + QStringLiteral("/Vorlind"));
        QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (data.isEmpty())
            data = QDir::homePath() + QStringLiteral("/.local/share");
        p.userDataDir = withSlash(data + QStringLiteral("/Vorlind/AF_Daten"));
        return p;
    }();
    return places;
}
