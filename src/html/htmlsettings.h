#pragma once
// The options of the web-site window as one value, kept in "VLNHTML.ini" of the database
// folder and in option files whose name holds "_HTM.". Keys are read without regard to
// case. The key tables below are the one list of what the file holds; the window shows
// the same values in controls of the same names.

#include "settings/optionids.h"
#include "settings/programcontext.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <span>

namespace html {

inline const QString HtmlSettingsFileName = QStringLiteral("VLNHTML.ini");

struct SettingsKey {
    const char* key;      // the key in the file
    const char* control;  // the window's control that shows it
};

// Text keys of section "HTML".
std::span<const SettingsKey> HtmlTextKeys();
// Check-box keys of section "HTML" with their defaults (the catalogue's).
struct BoolKey {
    const char* key;
    const char* control;
    bool def;
};
std::span<const BoolKey> HtmlBoolKeys();
// Integer keys of section "HTML" with their defaults (the catalogue's).
struct IntKey {
    const char* key;
    const char* control;
    int def;
};
std::span<const IntKey> HtmlIntKeys();

struct HtmlSettings {
    QHash<QString, QString> texts;  // by control name
    QHash<QString, bool> checks;    // by control name
    QHash<QString, int> numbers;    // by control name
    // The frame sizes of the file's section "HTMLCtr" (HCtrAbs, ICtrAbs, BCtrAbs).
    int topFrameHeight = settings::CatalogueDefaults().number(settings::options::TFHTML::HCtr);
    int indexFrameHeight = settings::CatalogueDefaults().number(settings::options::TFHTML::ICtr);
    int indexFrameWidth = settings::CatalogueDefaults().number(settings::options::TFHTML::BCtr);
    QString lastOptionFile;         // EinstFil
    QStringList mapTables1, mapTables2;  // GooMap Karte1.., Karte2..
    bool gmAlle1 = false, gmTableIncl1 = false, gmOrteBeschr = false;
    bool gmAlle2 = false, gmTableIncl2 = false;
    bool gmDarst1 = false;          // web maps in a window of their own

    bool checked(const QString& control) const { return checks.value(control); }
    QString text(const QString& control) const { return texts.value(control); }
    int number(const QString& control) const { return numbers.value(control); }
    bool operator==(const HtmlSettings&) const = default;
};

// The proband trees and tables and their table-set counterparts: both write the same pages,
// so each pair excludes the other (the proband option first).
struct ExclusivePair {
    const char* proband;
    const char* tableSet;
    const char* probandCaption;   // the check boxes' captions, for the message
    const char* tableSetCaption;
};
std::span<const ExclusivePair> ExclusiveTreeOptions();
// Settings that hold both options of a pair (an option file can) keep the table set alone;
// the names of the proband options taken off.
QStringList ResolveExclusiveTreeOptions(HtmlSettings& settings);
// What the run tells the user about the proband options it took off (empty for none): each
// with the table set that stays.
QString ExclusiveTreeOptionsMessage(const QStringList& dropped);

// The defaults of a database: the program folder fills the paths of shipped files (the
// page header, the style sheet), the user's data folder those of the site and the
// generated files, the database folder those of tables and option files;
// `title` is what the title field holds already; `at2` the state of "AT2" before loading.
HtmlSettings DefaultHtmlSettings(const QString& programDir, const QString& databaseDir, const QString& title = QString(),
                                 bool at2 = false);
// Reads the file over the defaults (a missing file gives the defaults).
HtmlSettings LoadHtmlSettings(const QString& file, const HtmlSettings& defaults);
// Writes every key; false (after the warning "Ini-Datei ... kann nicht geschrieben werden!")
// when the file cannot be written.
bool SaveHtmlSettings(const QString& file, const HtmlSettings& settings);

// A chosen option file name with "_HTM" before its extension unless it holds "_HTM." already.
QString HtmOptionFileName(const QString& chosen);
// True when an existing option file may be loaded (its name holds "_HTM.").
bool IsHtmOptionFileName(const QString& name);

}  // namespace html
