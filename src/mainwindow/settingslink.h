#pragma once
// What the family database needs of the settings: reading and writing the database
// settings file, the database's open mark, and the options it reads or sets. One place, so
// that the family database does not depend on how the settings store is organised.

#include "familydb/databasestate.h"
#include "familydb/dboptions.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace settingslink {

// Reads the database settings file (database folder + fileName) into the options and globals.
void readSettings(const QString& fileName);
// Writes the database settings of `folder` (with the database state when withState).
void writeSettings(const QString& folder, bool withState);
// Writes the open mark (DBStatus) into the database settings file.
void writeDBStatus(const familydb::DatabaseState& state);
// The setting "Skaliert" of the program settings file.
bool readScalingSetting();
// The next settings reading keeps the media folders (a new database was created).
void setKeepMediaFolders(bool on);

bool optionChecked(const QString& name);
void setOptionChecked(const QString& name, bool on);
int optionInt(const QString& name);
QString optionText(const QString& name);
// The entries of a list option (the chosen map series, ...).
QStringList optionList(const QString& name);
void setOptionText(const QString& name, const QString& text);
// Any option by its id (a check box's bool, an item index, a text, a number).
QVariant optionValue(const QString& name);
void setOptionValue(const QString& name, const QVariant& value);
// Writes the archive names and the dates of the last backup and restore into the database
// settings file at once (after a backup or restore run). A file that cannot be written is
// told in a warning (the names and dates stay in the options for this run); false then.
bool writeArchiveCounters();
// The text of the chosen item of a combo box or radio group option.
QString optionItemText(const QString& name);
// The generation offset of the settings ("GenBias").

// A changed list template is not saved; clearing forgets the change.
bool listTemplateChanged();
void clearListTemplateChanged();

// The report output: reset at Init, closed (and shown) at the end of a run.
void resetReportState();
void closeReportFile();

// The settings have reached the option controls (their event-sign edits no longer show
// their own names).
bool settingsReached();

// The short-hint and automatic-unlock options applied again (the main window's activation).
void applyActivationOptions();

// Row 1..18 of the internet address table.
QString internetAddress(int row);

// The options of the main window's settings dialog as the family database reads them.
const familydb::OptionSource& einstOptions();

// The audio option "Meldungen mit Audio-Untermalung".
inline bool musikBox() { return optionChecked(QStringLiteral("MusikBox")); }

}  // namespace settingslink

class QWidget;
class TFormA;

namespace settingslink {

// Creates the settings dialog among the windows of the start and hands it to the main window.
void createSettingsWindow(TFormA& main);
// The option source over a main window's settings dialog (TFormA::einstOptions).
std::unique_ptr<familydb::OptionSource> makeEinstOptions(const TFormA& main);
// The start-up sequence after the windows exist: the program settings, the history menus,
// then the last database (or why none can be opened).
void runStartup(TFormA* main);

}  // namespace settingslink
