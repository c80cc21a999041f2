/*
 * Decides which folder the reload tables are used from. A folder below ProgramDir is mapped to the
 * same relative path under the user's data location, and each requested table missing there is
 * copied from the shipped one or created empty. Other folders, and those whose copy cannot be
 * made, come back unchanged.
 */
#include "familydb/reloadfolders.h"

#include "familydb/creators.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace familydb {

QStringList placeReloadTables() {
    return {tables::Deutschland, tables::Terland, tables::Spezial};
}

QStringList nameReloadTables() {
    return {tables::BerufeNL, tables::VNamenNL, tables::TodesUrsNL, tables::AbkuerzNL, tables::Phrasen};
}

QString usableReloadFolder(const QString& folder, const QStringList& tables) {
    const QString program = withSlash(QDir::cleanPath(Program().ProgramDir));
    const QString given = withSlash(QDir::cleanPath(folder));
    // The closing slashes keep /opt/app2/ from passing as a folder below /opt/app/.
    if (Program().ProgramDir.isEmpty() || !given.startsWith(program))
        return folder;
    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dataRoot.isEmpty())
        return folder;
    // With ProgramDir /opt/app/ and /opt/app/AF_Daten/AF_NLOrte/ given, mid() leaves
    // AF_Daten/AF_NLOrte/.
    const QString own = withSlash(QDir::cleanPath(dataRoot + QLatin1Char('/') + given.mid(program.size())));
    if (!QDir().mkpath(own))
        return folder;
    for (const QString& name : tables) {
        // A copy already present is kept, so entries registered in it survive later calls.
        const QString target = own + name;
        if (QFileInfo::exists(target))
            continue;
        const QString shipped = db::findFileNoCase(given, name);
        try {
            if (QFileInfo::exists(shipped) && db::isTableFile(shipped)) {
                db::copyTable(shipped, target);
            } else {
                db::Table creator;
                createProgramTable(creator, own, name);
            }
        } catch (const std::exception&) {
            // The opening reports a table it cannot open.
        }
    }
    return own;
}

}  // namespace familydb
