#pragma once
// The two file dialogs of the GEDCOM exchange: the choice of the file to import and the
// choice (and creation) of the file to export into, both through the interaction seam.

#include "common/safefilewriter.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace exchange::gedcom {

// The filter list of the exchange window's file dialogs; index 3 is "GEDCOM-Dateien (*.ged)".
const QStringList& ExchangeFileFilters();

// "GEDCOM-Datei laden": starts in the folder of the last GEDCOM file with an empty name.
// The chosen file becomes the last GEDCOM file; empty when the user cancelled.
QString ChooseGedcomOpenFile(QString& lastGedcomFile);

// "XML-Datei laden": starts in the folder of the last exchange file and proposes its name,
// with the XML filter. The chosen file becomes the last exchange file; empty when the user
// cancelled.
QString ChooseXmlFile(QString& lastExchangeFile);

// "GEDCOM-Datei speichern": proposes the family name as a name key without accents (or
// "NNNN"), with ".ged", made unique in the folder when `uniqueNames`; the name can name no
// other folder. The chosen file is created and returned open for writing and becomes the
// last GEDCOM file (the new file takes the name at commit(); a link planted under the name
// is refused); null when the user cancelled or the file cannot be created (then named
// in the file-in-use message).
std::unique_ptr<SafeFileWriter> ChooseGedcomSaveFile(const QString& familyName, QString& lastGedcomFile, bool uniqueNames);

// The file name proposed for an export of a person with that family name.
QString ProposedGedcomName(const QString& familyName);

}  // namespace exchange::gedcom
