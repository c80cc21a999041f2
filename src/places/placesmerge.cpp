/*
 * Completes an open places table from a second one and checks its place ids against a reload
 * table. MergePlacesTable opens a source file read-only and passes it to MergePlaceRecords, which
 * does the record work and also takes a source that is already open. Differing values do not
 * overwrite the target; they leave through a callback, which MergePlacesTable collects into one
 * text and writes once the records are committed. Status and counters travel in PlaceMergeResult.
 * CheckPlaceIds is independent of the merge: it walks the places, searches each id and lists the
 * misses in a file.
 */
#include "places/placesmerge.h"
#include "common/safefilewriter.h"

#include "common/coordinates.h"
#include "common/fileservices.h"
#include "familydb/schema.h"
#include "lookup/lookupmaintenance.h"
#include "places/orteconstants.h"
#include "places/reloadsearch.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QScopeGuard>

#include <cmath>

namespace places {

namespace f = fields::orte;

namespace {

const QString kCrlf = QStringLiteral("\r\n");
const QLatin1String kMemo{"Memo"};

// Degrees of a coordinate text; an unreadable text counts as zero, like an empty one.
double degreesOf(const QString& text) {
    double value = 0;
    return TryParseDegrees(text, value) ? value : 0.0;
}

// Compares canonical paths, so links and different spellings of one path count as the same file. A
// file that does not exist has an empty canonical path and equals nothing.
bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace

QString NotExtendedMessage() {
    return QStringLiteral("Die Orte-Nachschlagetabelle ist nicht erweitert!") + kCrlf + kCrlf +
           QStringLiteral("Die Ortsdaten können nicht übertragen werden!");
}

PlaceMergeResult MergePlaceRecords(db::Table& orte, db::Table& source, const QString& sourceName,
                                   const QString& statusText, const DiscrepancySink& logDiscrepancy,
                                   const std::function<QString(const QString&)>& memoText,
                                   const FieldCutSink& onCut) {
    PlaceMergeResult r;
    if (!orte.hasField(f::FokoId)) {
        r.status = PlaceMergeResult::NotExtended;
        return r;
    }
    if (!source.isActive() || !source.hasField(f::Ort)) {
        r.status = PlaceMergeResult::NotATable;
        return r;
    }
    // Only the source needs asking here, since a target without the id field has already been
    // turned away.
    const bool withIds = source.hasField(f::FokoId);
    const bool withMemo = orte.hasField(kMemo) && source.hasField(kMemo);
    // These fields are filled or compared when the place exists. Their order is also the order of
    // a place's entries in the log.
    QStringList textFields;
    for (QLatin1String name : {f::PLZ, f::Terr, f::Nat})
        if (source.hasField(name) && orte.hasField(name))
            textFields << name;
    if (withMemo)
        textFields << kMemo;
    if (withIds)
        textFields << f::FokoId;
    // Coordinates are kept apart from the texts because they are compared as numbers: two
    // spellings of the same degrees are no discrepancy.
    QStringList coordinateFields;
    if (withIds)
        for (QLatin1String name : {f::gLaenge, f::gBreite})
            if (source.hasField(name) && orte.hasField(name))
                coordinateFields << name;
    // Zusatz and Tz are written for new places only. Zusatz is part of the search key, so a match
    // already agrees on it; Tz of an existing place is neither filled nor compared.
    QStringList insertFields;
    for (QLatin1String name : {f::Zusatz, f::Tz})
        if (source.hasField(name) && orte.hasField(name))
            insertFields << name;
    insertFields << textFields << coordinateFields;
    const bool sourceHasZusatz = source.hasField(f::Zusatz);
    const QString prefix = kCrlf + QStringLiteral(">>>> Diskrepanz: ") + sourceName + QStringLiteral(" /=> ") +
                           orte.filePath() + QStringLiteral(": ");
    const auto discrepancy = [&](const QString& place, const QString& field, const QString& theirs,
                                 const QString& mine) {
        ++r.discrepancies;
        if (logDiscrepancy)
            logDiscrepancy(prefix + place + QStringLiteral(" [") + field + QStringLiteral("]"),
                           theirs + kCrlf + QStringLiteral(" /=> ") + kCrlf + mine);
    };

    orte.disableControls();
    // Declared before the transaction guard and therefore destroyed after it: the controls come
    // back only when the transaction has ended, also when an exception leaves the function.
    const auto controlsBack = qScopeGuard([&orte] { orte.enableControls(); });
    // A place hidden by a filter must not pass for a missing one and be inserted again.
    orte.setFiltered(false);
    db::TransactionGuard tx({&orte});
    for (source.first(); !source.eof(); source.next()) {
        const QString ort = source.value(f::Ort).toString();
        // A source without the Zusatz field is searched with an empty one, so it meets only places
        // that have no addition.
        const QString zusatz = sourceHasZusatz ? source.value(f::Zusatz).toString() : QString();
        if (ort.isEmpty())
            continue;
        // The memo as a reader sees it: pointers to notes and sources replaced by their texts.
        QString sourceMemo = withMemo ? source.value(kMemo).toString() : QString();
        // Resolved once, before the comparison, so that the same text is compared, logged and
        // inserted.
        if (withMemo && memoText)
            sourceMemo = memoText(sourceMemo);
        const auto sourceValue = [&](const QString& name) {
            return name == kMemo ? sourceMemo : source.value(name).toString();
        };
        // The try block encloses a single record, so one that cannot be stored is counted and the
        // loop goes on with the next.
        try {
            // Records inserted earlier in this run are found too: a second source record with the
            // same Ort and Zusatz completes or is compared with the first instead of being added
            // again.
            if (orte.locate(f::PrimaryOrder, {ort, zusatz})) {
                ++r.examined;
                orte.edit();
                // Built before any field is filled, so the label shows the place as it stood in
                // the target.
                const QString place = FormatReloadPlaceName(orte);
                bool changed = false;
                for (const QString& name : textFields) {
                    const QString theirs = sourceValue(name);
                    const QString mine = orte.value(name).toString();
                    // An empty source value carries no information: it neither clears the target's
                    // value nor counts as a discrepancy.
                    if (theirs.isEmpty())
                        continue;
                    if (mine.isEmpty()) {
                        orte.setValue(name, theirs);
                        changed = true;
                    } else if (mine != theirs) {
                        // The comparison is exact, so a difference in upper and lower case alone
                        // is logged as well.
                        discrepancy(place, name, theirs, mine);
                    }
                }
                for (const QString& name : coordinateFields) {
                    const QString theirs = source.value(name).toString();
                    const QString mine = orte.value(name).toString();
                    const double a = degreesOf(theirs);
                    const double b = degreesOf(mine);
                    // Zero means "not set" on both sides. An empty or unreadable source coordinate
                    // also ends here and leaves the target as it is.
                    if (a == 0.0)
                        continue;
                    if (b == 0.0) {
                        // The source's text is stored, not the parsed number.
                        orte.setValue(name, theirs);
                        // The tolerance absorbs rounding: 10.5000 against 10.5002 degrees passes
                        // silently, 10.5000 against 10.5004 is logged and the target's value
                        // stays.
                        changed = true;
                    } else if (std::abs(a - b) > 0.0003) {
                        discrepancy(orte.value(f::Ort).toString(), name, theirs, mine);
                    }
                }
                // A completed place is marked with the run's status; no status leaves the
                // mark it had (which may protect it from a later take-over).
                if (changed && !statusText.isEmpty())
                    orte.setValue(f::Status, statusText);
            } else {
                // Counted ahead of the post; the handler below takes it back if the record does
                // not get stored.
                ++r.inserted;
                orte.insert();
                // The table cuts a text to its field; the log names the text whole.
                const auto put = [&](const QString& name, const QString& value) {
                    const db::Field field = orte.fieldByName(name);
                    // Only Alpha fields are checked for width; a memo is not reported. With a
                    // width of 40, a text of 45 characters is reported whole together with the 40.
                    if (onCut && field.dataType() == db::FieldType::Alpha && value.size() > field.size())
                        onCut(name, value, field.size());
                    field.setValue(value);
                };
                put(f::Ort, ort);
                for (const QString& name : insertFields)
                    put(name, sourceValue(name));
            }
            orte.post();
        } catch (const db::DbError&) {
            // The state has to be read before cancel, which ends the insert. Only a failed insert
            // is taken off its counter; a failed edit stays in examined and is counted in
            // notStored as well.
            if (orte.state() == db::TableState::Insert)
                --r.inserted;
            if (orte.state() != db::TableState::Browse)
                orte.cancel();
            ++r.notStored;
        }
    }
    tx.commit();
    return r;
}

PlaceMergeResult MergePlacesTable(db::Table& orte, const QString& sourcePath, const QString& logFolder,
                                  const QString& statusText, const QString& sourceName) {
    PlaceMergeResult r;
    // Asked here as well as in MergePlaceRecords, so that an unsuitable target is refused before
    // the source is opened.
    if (!orte.hasField(f::FokoId)) {
        r.status = PlaceMergeResult::NotExtended;
        return r;
    }
    const QFileInfo info(sourcePath);
    if (!familydb::isProgramTableFile(sourcePath) || sameFile(sourcePath, orte.filePath())) {
        r.status = PlaceMergeResult::NotATable;
        return r;
    }
    db::Table source;
    source.setDatabaseName(info.absolutePath());
    source.setTableName(info.fileName());
    source.setReadOnly(true);
    try {
        source.open();
    } catch (const db::DbError& e) {
        r.status = PlaceMergeResult::CannotOpen;
        r.error = QString::fromUtf8(e.what());
        return r;
    }
    QString log;
    // The result is replaced as a whole by that of the record merge. Each head starts with a line
    // break, which leaves a blank line between log entries.
    r = MergePlaceRecords(orte, source, sourceName.isEmpty() ? info.absoluteFilePath() : sourceName, statusText,
                          [&log](const QString& head, const QString& message) { log += head + kCrlf + message + kCrlf; });
    if (r.status != PlaceMergeResult::Merged || log.isEmpty())
        return r;
    // Named after the file that was read, even when sourceName gives the log another name: Orte.db
    // leads to "GCMeldungen_Orte.db.Import.txt".
    const QString logFile =
        QDir(logFolder).filePath(QStringLiteral("GCMeldungen_") + info.fileName() + QStringLiteral(".Import.txt"));
    // The merge is already committed here, so a log that cannot be written changes neither status
    // nor counters; logFile just stays empty.
    if (WriteFileSafely(logFile, log.toUtf8()))
        r.logFile = logFile;
    return r;
}

QString PlaceMergeSummary(const QString& tableName, const PlaceMergeResult& r) {
    lookup::MergeResult counts;
    counts.examined = r.examined;
    counts.inserted = r.inserted;
    counts.discrepancies = r.discrepancies;
    counts.notStored = r.notStored;
    return lookup::MergeSummary(tableName, counts);
}

PlaceIdCheckResult CheckPlaceIds(db::Table& orte, db::Table& reload, const QString& folder, const QDate& today) {
    PlaceIdCheckResult r;
    if (!orte.hasField(f::FokoId) || !reload.hasField(f::FokoId))
        return r;
    // The reload table is searched by id once per place: without an index on the id every
    // search would read the whole table, so a table without one gets it.
    bool indexed = false;
    // Only the first field of an index counts, because a search by id alone needs the id in the
    // leading position. An index without fields yields an empty name and does not match.
    for (const db::IndexDef& ix : reload.indexDefs())
        indexed = indexed || ix.fieldList().value(0).compare(f::FokoId, Qt::CaseInsensitive) == 0;
    if (!indexed) {
        // The index is added with the table open exclusively, which takes a close and reopen on
        // either side. The earlier sharing mode is remembered and put back.
        const bool wasExclusive = reload.exclusive();
        try {
            reload.close();
            reload.setExclusive(true);
            reload.open();
            reload.addIndex(QStringLiteral("FokoInx"), f::FokoId, db::ixCaseInsensitive);
            reload.close();
            reload.setExclusive(wasExclusive);
            reload.open();
        } catch (const db::DbError&) {
            // Without the index the searches below still work, only slower.
            reload.setExclusive(wasExclusive);
            // A failed exclusive open leaves the table closed, and the searches below need it
            // open.
            if (!reload.isActive())
                reload.open();
        }
    }
    reload.setIndexFieldNames(f::FokoId);
    QFile file;
    QString text;
    const QString reloadName = QFileInfo(reload.tableName()).fileName();
    db::LocateOptions caseless;
    caseless.caseInsensitive = true;
    orte.disableControls();
    reload.disableControls();
    const auto restore = [&] {
        orte.enableControls();
        reload.enableControls();
    };
    try {
        for (orte.first(); !orte.eof(); orte.next()) {
            // The trimmed id is used for the search, while the list shows it as stored. An id of
            // blanks only is treated as empty and not counted.
            const QString id = orte.value(f::FokoId).toString().trimmed();
            if (id.isEmpty())
                continue;
            ++r.checked;
            if (reload.locate(f::FokoId, {id}, caseless))
                continue;
            ++r.missing;
            text += QString::number(r.missing) + QStringLiteral(".) Orte.db:  ") + orte.value(f::Ort).toString() +
                    QStringLiteral(" / ") + orte.value(f::Zusatz).toString() + QStringLiteral(", ") +
                    orte.value(f::FokoId).toString() + kCrlf;
        }
    } catch (...) {
        // The controls of both tables are switched back on before the exception travels on to the
        // caller.
        restore();
        throw;
    }
    restore();
    if (r.missing == 0)
        return r;
    // The file is made only after the whole pass, so a check without misses leaves none behind.
    const QString name = UniqueFileName(folder, QStringLiteral("Foko-Id_Fehler.txt"), true);
    const QString head = QStringLiteral("Folgende Foko-Ids finden sich nicht in ") + reloadName + QStringLiteral(":") +
                         kCrlf + QStringLiteral("Datum: ") + today.toString(QStringLiteral("dd.MM.yyyy")) + kCrlf + kCrlf;
    if (name.isEmpty()) {
        r.fileFailed = true;
        return r;
    }
    file.setFileName(QDir(folder).filePath(name));
    // NewOnly refuses a file that has appeared under this name since it was chosen, so nothing is
    // overwritten. On failure the counters remain valid and only fileFailed is set.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write((head + text).toUtf8()) < 0) {
        r.fileFailed = true;
        return r;
    }
    r.errorFile = file.fileName();
    return r;
}

}  // namespace places
