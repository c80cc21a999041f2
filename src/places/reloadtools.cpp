/*
 * Works on tables that the caller owns and keeps: every routine takes them by reference and leaves
 * user messages to the caller. Opening and rebuilding both close the table first, because folder,
 * name, order and exclusive mode are set while it is closed. Taking values over and building the
 * copy text instead need open tables standing on a record. Database errors travel up to the caller
 * after local clean-up, except while single indexes are added, where they are swallowed.
 */
#include "places/reloadtools.h"

#include "commonwin/datasetservices.h"
#include "places/orteconstants.h"
#include "places/placeregistry.h"
#include "places/reloadsearch.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"

#include <QDir>
#include <QFileInfo>

namespace places {

namespace f = fields::orte;

namespace {
const QLatin1String kLfdNr{"lfdNr"};
const QString kCrlf = QStringLiteral("\r\n");

// A failure, for instance duplicate keys under the unique primary index, ends only this one index,
// so the caller goes on to the next.
void tryAddIndex(db::Table& t, const QString& name, const QString& fields, unsigned options) {
    try {
        t.addIndex(name, fields, options);
    } catch (const db::DbError&) {
    }
}
}  // namespace

QString MissingReloadTableMessage(const QString& path) {
    return QStringLiteral("Nachladetabelle ") + kCrlf + kCrlf + path + kCrlf + kCrlf + QStringLiteral("existiert nicht!");
}

bool OpenReloadFile(db::Table& reload, const QString& folder, const QString& name) {
    if (reload.isActive())
        reload.close();
    reload.setFiltered(false);
    reload.setIndexFieldNames(f::PrimaryOrder);
    const QString path = QDir(folder).filePath(name);
    // Folder and name are assigned only after this test, so a missing file leaves the table closed
    // but still bound to its former folder and name.
    if (!QFileInfo::exists(path))
        return false;
    reload.setDatabaseName(folder);
    reload.setTableName(name);
    try {
        reload.open();
    } catch (const db::DbError&) {
        reload.setIndexFieldNames(QString());
        throw;
    }
    return true;
}

void RebuildReloadIndexes(db::Table& reload) {
    if (reload.isActive())
        reload.close();
    // The order is cleared first so that this open does not depend on an index that may be damaged
    // or absent.
    reload.setIndexFieldNames(QString());
    reload.setExclusive(true);
    reload.open();
    DropAllIndexes(reload);
    const unsigned primary = db::ixPrimary | db::ixUnique;
    if (reload.hasField(kLfdNr))
        tryAddIndex(reload, QStringLiteral("PrimaryIndex"), kLfdNr, primary);
    else
        tryAddIndex(reload, QStringLiteral("PrimaryIndex"), f::PrimaryOrder, primary);
    if (reload.hasField(f::FokoId)) {
        tryAddIndex(reload, QStringLiteral("Sindex0"), f::FokoId, db::ixCaseInsensitive);
        tryAddIndex(reload, QStringLiteral("Sindex1"), QStringLiteral("Ort;PLZ"), db::ixCaseInsensitive);
        tryAddIndex(reload, QStringLiteral("Sindex2"), f::PrimaryOrder, db::ixCaseInsensitive);
    }
    reload.close();
    reload.setIndexFieldNames(f::PrimaryOrder);
    reload.open();
}

bool TakeOverReloadValues(db::Table& orte, db::Table& reload, const QDate& today) {
    if (!orte.isActive() || !reload.isActive() || !orte.hasField(f::FokoId) || !reload.hasField(f::FokoId) ||
        orte.isEmpty() || reload.isEmpty())
        return false;
    try {
        // A record already being edited or inserted is not put into edit again; its pending input
        // is posted together with the values taken over.
        if (orte.state() == db::TableState::Browse)
            orte.edit();
        orte.setValue(f::Status, QStringLiteral("8") + MakeStatusStamp(today));
        // Id and coordinates overwrite what is there, even with an empty reload value, whereas the
        // next loop fills gaps only: a postcode "01067" stays, an empty one is replaced.
        for (QLatin1String name : {f::FokoId, f::gLaenge, f::gBreite})
            if (reload.hasField(name) && orte.hasField(name))
                orte.setValue(name, reload.value(name).toString());
        for (QLatin1String name : {f::PLZ, f::Terr, f::Nat})
            if (reload.hasField(name) && orte.value(name).toString().isEmpty())
                orte.setValue(name, reload.value(name).toString());
        orte.post();
    } catch (const db::DbError&) {
        if (orte.state() != db::TableState::Browse)
            orte.cancel();
        throw;
    }
    return true;
}

QString ReloadCopyText(db::Table& reload, int tag) {
    if (!reload.isActive() || reload.isEmpty())
        return {};
    const auto text = [&](QLatin1String name) {
        return reload.hasField(name) ? reload.value(name).toString().trimmed() : QString();
    };
    QString s = FormatReloadPlaceName(reload);
    // With Nat "D", PLZ "01067", place text "Dresden" and Terr "SAC", tag 1 gives "D 01067
    // Dresden" and tag 2 "D 01067 Dresden SAC".
    if (tag == 1 || tag == 2)
        s = text(f::Nat) + u' ' + text(f::PLZ) + u' ' + s;
    if (tag == 2)
        s += u' ' + text(f::Terr);
    return s.trimmed();
}

}  // namespace places
