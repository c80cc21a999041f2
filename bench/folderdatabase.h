#pragma once
// Opens the family database of a folder the way the export and circle benches take it: the
// data and lookup tables in that folder, with the given options.

#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"

#include <QFileInfo>
#include <QString>
#include <cstdio>

// The folder's absolute path with its trailing "/", or an empty text after printing that the
// database did not open.
inline QString OpenFolderDatabase(FamilyDatabase& database, familydb::OptionValues& options, const QString& path) {
    database.setOptions(&options);
    QString folder = QFileInfo(path).absoluteFilePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    database.state().DatabaseDir = folder;
    database.state().LookupDir = folder;
    QString failures;
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "cannot open the database in %s\n", qPrintable(folder));
        return QString();
    }
    return folder;
}
