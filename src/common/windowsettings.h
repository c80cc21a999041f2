#pragma once
// The small settings files of the common tool windows ("VLNKalend.ini" in the user's settings
// folder, "VLNDSchr.ini" in the folder of the open database) and the places where these
// windows find their files.
//
// The program's ini reader belongs to the settings subsystem, which builds on this library,
// so the windows reach it through WindowSettingsFile: the program installs its reader once
// at start with UseIniClassForWindowSettings<settings::IniFile>(). Any class with
// readInteger(section, key, default), writeInteger(section, key, value) and
// trySave(QString* reason) serves. Without an installed reader the windows start with their
// defaults and write nothing.

#include <QString>
#include <functional>
#include <memory>

class WindowSettingsFile {
public:
    virtual ~WindowSettingsFile() = default;
    virtual int readInteger(const QString& section, const QString& key, int def) const = 0;
    virtual void writeInteger(const QString& section, const QString& key, int value) = 0;
    // Writes the file; false (and the reason) when it cannot be written.
    virtual bool save(QString* reason) = 0;
};

template <typename Ini>
class IniWindowSettingsFile final : public WindowSettingsFile {
public:
    explicit IniWindowSettingsFile(const QString& path) : ini_(path) {}
    int readInteger(const QString& section, const QString& key, int def) const override {
        return ini_.readInteger(section, key, def);
    }
    void writeInteger(const QString& section, const QString& key, int value) override {
        ini_.writeInteger(section, key, value);
    }
    bool save(QString* reason) override { return ini_.trySave(reason); }

private:
    Ini ini_;
};

using WindowSettingsOpener = std::function<std::unique_ptr<WindowSettingsFile>(const QString& path)>;

// Installs the opener and returns the previous one.
WindowSettingsOpener SetWindowSettingsOpener(WindowSettingsOpener opener);
// The file at path through the installed opener; nullptr when none is installed.
std::unique_ptr<WindowSettingsFile> OpenWindowSettings(const QString& path);

template <typename Ini>
WindowSettingsOpener UseIniClassForWindowSettings() {
    return SetWindowSettingsOpener([](const QString& path) -> std::unique_ptr<WindowSettingsFile> {
        return std::make_unique<IniWindowSettingsFile<Ini>>(path);
    });
}

// Reads a window's settings file; nullptr when no reader is installed.
std::unique_ptr<WindowSettingsFile> ReadWindowSettings(const QString& folder, const QString& fileName);
// Writes it into its folder (created when missing); a failure is reported as
// "Ini-Datei <name> kann nicht geschrieben werden!" (warning). False on failure.
bool WriteWindowSettings(WindowSettingsFile& file, const QString& folder, const QString& fileName);

// Where the common windows find their files; each folder with its trailing "/".
struct CommonWindowPlaces {
    QString programDir;   // holds AF_Daten/ (the day lists, the script pictures)
    QString settingsDir;  // the user's settings folder, default ~/.config/Vorlind/
    QString userDataDir;  // the user's own copies of data lists, ~/.local/share/Vorlind/AF_Daten/
};
// The program's places: VORLIND_PROGRAM_DIR or the build tree's data folder, and the user's
// configuration folder. The main window sets them at start; tests point them elsewhere.
CommonWindowPlaces& commonWindowPlaces();
