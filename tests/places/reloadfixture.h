/*
 * Turns a text file of places into an open database table that searches can run on. The rows are
 * read and split first, then posted one by one into a new table in the caller's folder. The caller
 * receives ownership of the table, already sorted and standing on its first record.
 */
#pragma once
// A regional reload table of real places of Germany (tests/data/germanplaces.txt: name,
// addition, separator, postcode, state, and coordinates for the larger towns), in the fuller
// layout with place ids.

#include "support/testpaths.h"
#include "common/coordinates.h"
#include "places/orteconstants.h"
#include "places/reloadsearch.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

#include <memory>

namespace placestest {

inline QString germanPlacesFile() {
    return QDir(testsupport::testDataDir()).filePath(QStringLiteral("germanplaces.txt"));
}

// The rows of the file (split at "|"), comments left out.
inline QList<QStringList> germanPlaceRows() {
    QList<QStringList> rows;
    QFile f(germanPlacesFile());
    // An unreadable file gives an empty list, which the row count check in makeGermanReloadTable()
    // reports with the path.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Empty parts are kept, so "Erlangen|||91052|BY||" gives seven fields and the positions
        // stay fixed.
        rows << line.split(u'|');
    }
    return rows;
}

inline std::unique_ptr<db::Table> makeGermanReloadTable(const QString& folder,
                                                        const QString& name = QStringLiteral("Deutschland.db")) {
    namespace f = fields::orte;
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(folder);
    t->setTableName(name);
    t->setDefinitionForCreate(places::ReloadPlacesWithIdsDef());
    t->createTable();
    t->open();
    const QList<QStringList> rows = germanPlaceRows();
    // EXPECT is used because ASSERT needs a function returning void; filling goes on after a
    // failure.
    EXPECT_GT(rows.size(), 250) << germanPlacesFile().toStdString();
    for (const QStringList& r : rows) {
        t->append();
        t->setValue(f::Ort, r[0]);
        t->setValue(f::Zusatz, r[1]);
        t->setValue(f::Tz, r[2]);
        t->setValue(f::PLZ, r[3]);
        t->setValue(f::Terr, r[4]);
        t->setValue(f::Nat, QStringLiteral("D"));
        // A row without a latitude leaves both coordinates and the place id unset, since the id is
        // computed from them.
        if (!r[5].isEmpty()) {
            const double lat = r[5].toDouble(), lon = r[6].toDouble();
            t->setValue(f::gBreite, FormatDegrees(lat));
            t->setValue(f::gLaenge, FormatDegrees(lon));
            t->setValue(f::FokoId, FokoId(r[0], lat, lon));
        }
        t->post();
    }
    // The order is chosen before first(), so that the table stands on the first record of that
    // order.
    t->setIndexFieldNames(f::PrimaryOrder);
    t->first();
    return t;
}

}  // namespace placestest
