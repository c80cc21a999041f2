#pragma once
// The program-wide context every run needs, set up without any window: the program folder,
// today's date and the answers for options nobody set. The main window's start-up, headless
// runs and the bench programs call the same routine, so that a run with an empty settings
// folder gives what the window's run gives.

#include "familydb/dboptions.h"

#include <QString>
#include <QVariant>

namespace settings {

struct OptionDef;

// What an option reads as when no settings file set it: for an option kept in a settings
// file the default a reader gives a missing key (its placeholders filled in, {DatabaseDir}
// with `databaseDir`), for any other option its design value.
QVariant CatalogueDefault(const OptionDef& def, const QString& databaseDir = QString());

// The option catalogue's defaults as an option source (an id it does not know answers
// false, 0 or empty).
const familydb::OptionSource& CatalogueDefaults();

// The text of an option as a run reads it: what `options` holds, or the catalogue's default
// where it holds nothing (an empty edit, an option the source does not know). The windows
// that show such an edit and the services that read it without a window both read it here.
QString TextOrDefault(const familydb::OptionSource& options, const QString& id);

// Sets ProgramDir (and ProgramDrive), CurrentYear, installs the catalogue's
// defaults as the answers of options nobody set (familydb::setDefaultOptions) and names the
// folders file choices open in (the user's folder of generated files; never the program
// folder for what is written); makes the default folders of generated files and of sites.
void PrepareProgramContext();

}  // namespace settings
