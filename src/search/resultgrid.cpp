/*
 * Moves a result table between its file and a list of text rows that can be edited and searched in
 * memory. Loading reduces each Sort text to its block name and looks up name and years in the
 * family database, moving that database's cursor. Saving deletes the stored rows and appends the
 * listed ones with sort keys built from block name and row number. Columns the grid does not
 * handle pass through `kept`.
 */
#include "search/resultgrid.h"
#include "common/safefilewriter.h"

#include "common/textroutines.h"
#include "familydb/dberrorreport.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "search/resulttables.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace search {

namespace f = familydb::fields;

namespace {
// The columns the grid itself fills on saving; every other column's values travel in `kept`.
bool GridOwnColumn(const QString& name) {
    // Loading and saving both ask this, so they agree on which columns travel in `kept`. Gen is
    // not named here and therefore does.
    return name.compare(f::PN, Qt::CaseInsensitive) == 0 || name.compare(f::Kek, Qt::CaseInsensitive) == 0 ||
           name.compare(f::Sort, Qt::CaseInsensitive) == 0 || name.compare(f::Num, Qt::CaseInsensitive) == 0 ||
           name.compare(f::Memo, Qt::CaseInsensitive) == 0;
}
}  // namespace

// Undoes SavedRowSortKey: in "A !00001 !" the first "!" is at index 2, so "A " is taken and
// trimmed to "A". Without a "!", "Abc1" gives "Abc"; an empty text stays empty.
QString BlockNameOfSort(const QString& sort) {
    const qsizetype bang = sort.indexOf(u'!');
    if (bang >= 0)
        return sort.left(bang).trimmed();
    return sort.left(qMax<qsizetype>(0, sort.size() - 1));
}

// The 9 is " !" twice plus five digits, so the key just fits the column: at size 250 the block
// keeps at most 241 characters. The zeros make text order equal row order within a block, as
// "00002" sorts before "00010".
QString SavedRowSortKey(const QString& block, int row, int sortSize) {
    return block.left(qMax(0, sortSize - 9)) + QStringLiteral(" !") + IntToStrZeroPad(row, 5) + QStringLiteral(" !");
}

// The PN and Kekule cells are filled even when the person is not found. On success the database's
// cursor stays on `pn`, so a caller that needs the old position must restore it.
bool FillGridRow(familydb::FamilyDatabase& db, int pn, ResultGridRow& row) {
    row.pn = QString::number(pn);
    row.kek = FloatToIntText(db.PNToKek(pn));
    row.name.clear();
    row.birth.clear();
    row.death.clear();
    if (pn <= 0 || !db.GoToPN(pn))
        return false;
    db::Table* a = db.ATab;
    row.name = a->fieldByName(f::FName).asString() + QStringLiteral(", ") + a->fieldByName(f::VName).asString();
    row.birth = a->fieldByName(f::GebDat).asString().left(4);
    row.death = a->fieldByName(f::SterDat).asString().left(4);
    return true;
}

ResultGridLoad LoadResultGrid(familydb::FamilyDatabase& db, const QString& path, const QString& errorFolder, int shownPn,
                              ui::Interaction& ui) {
    ResultGridLoad load;
    try {
        db::Table t;
        t.setTableName(path);
        t.setReadOnly(true);
        t.open();
        const bool bySort = t.hasField(f::Sort);
        if (bySort)
            t.setIndexFieldNames(f::Sort + u';' + f::PN);
        db::ReadGuard read({&t});
        const db::Field pn = t.fieldByName(f::PN);
        const db::Field sort = t.findField(f::Sort);
        const db::Field memo = t.findField(f::Memo);
        QList<db::Field> further;
        for (int i = 0; i < t.fieldCount(); ++i) {
            const db::Field column = t.field(i);
            if (!GridOwnColumn(column.fieldName()))
                further << column;
        }
        for (t.first(); !t.eof(); t.next()) {
            ResultGridRow row;
            const int n = pn.asInteger();
            if (!FillGridRow(db, n, row))
                load.missing << n;
            row.block = sort.isValid() ? BlockNameOfSort(sort.asString()) : QString();
            row.memo = memo.isValid() ? memo.asString() : QString();
            // Null values stay out of `kept`, so saving leaves those columns of the new record
            // unset.
            for (const db::Field& column : further)
                if (!column.isNull())
                    row.kept.insert(column.fieldName(), column.value());
            load.rows << row;
        }
    } catch (const std::exception& e) {
        familydb::showDbError(e);
        return load;
    }
    if (load.rows.isEmpty()) {
        ResultGridRow row;
        if (shownPn > 0)
            FillGridRow(db, shownPn, row);
        load.rows << row;
    }
    if (shownPn > 0)
        db.GoToPN(shownPn);
    if (load.missing.isEmpty())
        return load;
    const QString name = QFileInfo(path).fileName();
    const QString file = QDir(errorFolder).filePath(name + QStringLiteral("_Fehler.txt"));
    SafeFileWriter out(file);
    bool written = false;
    if (out.open()) {
        QTextStream s(out.device());
        s << "Folgende Personen der Tabelle \"" << name << "\" sind in \"Ahnen.db\" nicht enthalten:\n\n";
        int n = 0;
        for (int pn : load.missing)
            s << ++n << ".) " << pn << '\n';
        s.flush();
        written = out.commit();
    }
    if (!written) {
        ui.showMessage(2, QStringLiteral("Fehlerdatei ") + file + QStringLiteral(" kann nicht geöffnet werden"));
    } else {
        load.errorFile = file;
        ui.showMessage(2, QString::number(load.missing.size()) +
                              QStringLiteral(" Personen sind in Ahnen.db nicht enthalten, siehe Datei\r\n\r\n") + file);
    }
    return load;
}

int SaveResultGrid(const QString& path, const QList<ResultGridRow>& rows, ui::Interaction& ui) {
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        ui.showMessage(2, QStringLiteral("Keine Tabelle ausgewählt!"));
        return -1;
    }
    int stored = 0;
    try {
        db::Table t;
        t.setTableName(path);
        // The result-table columns the table lacks (Memo above all) are added; its own
        // columns and its file stay.
        if (!EnsureResultTableColumns(t, ui))
            return -1;
        if (!t.isActive())
            t.open();
        // EnsureResultTableColumns may have left the table ordered by Sort; the order is reset so
        // that findKey below can look up a PN.
        t.setIndexName(QString());
        // 250 is the width of a Sort column added by EnsureResultTableColumns. A table's own
        // narrower column sets the limit instead: at 240 the block is cut to 231 characters.
        int sortSize = 250;
        for (const db::FieldDef& def : t.definition().fields)
            if (def.name == f::Sort)
                sortSize = def.size;
        db::TransactionGuard write({&t});
        // No t.next() here: deleting brings the following record up, and stepping on as well would
        // skip it.
        for (t.first(); !t.eof();)
            t.deleteRecord();
        // The messages wait until after the commit, so the transaction does not stay open while
        // the user reads them.
        QList<QString> duplicates;
        for (int r = 1; r <= rows.size(); ++r) {
            const ResultGridRow& row = rows.at(r - 1);
            if (row.pn.trimmed().isEmpty())
                continue;
            const int pn = row.pn.trimmed().toInt();
            if (t.findKey({pn})) {
                duplicates << QStringLiteral("Dublette: PN=") + row.pn.trimmed() + QStringLiteral(" in Zeile ") + QString::number(r);
                continue;
            }
            t.append();
            t.setValue(f::PN, pn);
            t.setValue(f::Kek, row.kek.trimmed().toDouble());
            // Key and Num take the grid's row number, not the count stored. If row 2 is blank,
            // rows 1 and 3 get 00001 and 00003, and their order still holds.
            t.setValue(f::Sort, SavedRowSortKey(row.block, r, sortSize));
            t.setValue(f::Num, r);
            t.setValue(f::Memo, row.memo);
            for (auto it = row.kept.cbegin(); it != row.kept.cend(); ++it)
                if (const db::Field column = t.findField(it.key()); column.isValid() && !GridOwnColumn(it.key()))
                    column.setValue(it.value());
            t.post();
            ++stored;
        }
        // An exception before this line leaves the guard uncommitted, so the deletion of the old
        // rows does not stand either.
        write.commit();
        for (const QString& d : duplicates)
            ui.showMessage(0, d);
    } catch (const std::exception& e) {
        familydb::showDbError(e);
        return -1;
    }
    return stored;
}

QString& GridCell(ResultGridRow& row, int column) {
    switch (column) {
    case 1: return row.pn;
    case 2: return row.kek;
    case 3: return row.block;
    case 4: return row.name;
    case 5: return row.birth;
    case 6: return row.death;
    default: return row.memo;
    }
}

QString GridCell(const ResultGridRow& row, int column) { return GridCell(const_cast<ResultGridRow&>(row), column); }

// The start row itself is tried, so continuing a search means passing the row beyond the last hit.
// Downwards, a start below 1 begins at row 1 and one past the end finds nothing; upwards, a start
// past the end begins at the last row. An empty text matches the first row tried.
int FindInGridColumn(const QList<ResultGridRow>& rows, int column, int start, bool down, const QString& text,
                     bool matchCase) {
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (down) {
        for (int r = qMax(1, start); r <= rows.size(); ++r)
            if (GridCell(rows.at(r - 1), column).contains(text, cs))
                return r;
    } else {
        for (int r = qMin(start, int(rows.size())); r >= 1; --r)
            if (GridCell(rows.at(r - 1), column).contains(text, cs))
                return r;
    }
    return 0;
}

// An empty text would be found at index 0 and insert the replacement there, so it counts as not
// found. With matchCase off, replacing "ANNA" by "Eva" turns "Anna anna" into "Eva anna".
bool ReplaceFirst(QString& cell, const QString& text, const QString& replacement, bool matchCase) {
    const qsizetype at = cell.indexOf(text, 0, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (at < 0 || text.isEmpty())
        return false;
    cell.replace(at, text.size(), replacement);
    return true;
}

}  // namespace search
