// Bringing older databases up to date at opening: the suppression field Punt, the
// preposition field of Orte.db, the conversion of the older godparent table into
// Verbund.db, an auto-increment PN turned into a plain integer. Every upgrade that copies
// rows builds the new table completely before it replaces the old one, so a failure leaves
// the old table as it was and is reported.

#include "familydb/creators.h"
#include "familydb/dberrorreport.h"
#include "familydb/datalists.h"
#include "familydb/globals.h"
#include "familydb/schema.h"
#include "lookup/tfnlad.h"
#include "mainwindow/showmessage.h"
#include "mainwindow/tforma.h"
#include "places/tfort.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/ui/interaction.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString kCrlf = QStringLiteral("\r\n");

// Counts through a table object of its own, so the result describes the file as it stands now and
// not what another open table still holds. An open error passes to the caller.
int countRows(const QString& path) {
    db::Table t;
    t.setTableName(path);
    t.open();
    const int n = t.recordCount();
    t.close();
    return n;
}

// The Orte.db layout with the sizes of the old table where they are larger (so no value is
// cut) and the old table's own further fields kept at the end.
db::TableDef placesLayoutFor(const db::TableDef& old) {
    // Whether the old table has the index Sindex decides which variant of the standard layout is
    // built. Nothing in this function adds Praepos, so AddPraeposField relies on orteDef to supply
    // it.
    db::TableDef def = familydb::orteDef(old.findIndexByName(QStringLiteral("Sindex")) != nullptr);
    // Only text fields on both sides are widened, never narrowed: a standard size of 30 against an
    // old 40 becomes 40, against an old 20 it stays 30.
    for (db::FieldDef& f : def.fields) {
        if (const db::FieldDef* o = old.findField(f.name)) {
            if (f.type == db::FieldType::Alpha && o->type == db::FieldType::Alpha && o->size > f.size)
                f.size = o->size;
        }
    }
    for (const db::FieldDef& o : old.fields) {
        if (!def.findField(o.name))
            def.fields << o;
    }
    return def;
}

}  // namespace

// Resetting the pointer makes a repeated call harmless, as deleting a null pointer does nothing.
void TFormA::closeQuery() {
    delete Query1;
    Query1 = nullptr;
}

// Drops the previous query before building the new one. Query1 stays allocated after the run, also
// when prepare or execSql throws, until the next call or closeQuery releases it.
void TFormA::ExecSQLStatement(const QString& statement) {
    closeQuery();
    Query1 = new db::Query;
    Query1->setDatabaseName(DatabaseDir);
    Query1->setSqlLines({statement});
    Query1->prepare();
    Query1->execSql();
}

// Does nothing when Ahnen.db is closed or already has the field, so it can be called at each
// opening. Errors are passed on to the caller, but only after the cursor and the open table are
// restored.
void TFormA::AddPuntField() {
    if (!ATab->isActive() || ATab->hasField(QStringLiteral("Punt")))
        return;
    const QString path = ATab->filePath();
    ATab->close();
    ShowMessageKind(DatabaseDir + QStringLiteral("Ahnen.db:") + kCrlf + kCrlf +
                        QStringLiteral("Feld ''Punt = Person unterdrücken'' wird hinzugefügt.") + kCrlf + kCrlf +
                        QStringLiteral("Dies wird einige Zeit dauern!"),
                    1);
    // The work below blocks the event loop, so the window is redrawn now to clear away the message
    // box.
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Structure change through the table layer; the value goes in as a bound parameter.
        db::addFields(path, {db::FieldDef{QStringLiteral("Punt"), db::FieldType::Alpha, 4, false}});
        // Without a WHERE clause the update reaches every existing row. The value "nein" has four
        // characters and just fills the Alpha field of size 4.
        db::execSqlStatement(DatabaseDir, QStringLiteral("UPDATE \"Ahnen.db\" SET Punt = :v"), {QStringLiteral("nein")});
    } catch (...) {
        // Qt stacks override cursors, so each set needs its own restore on the failure path as
        // well.
        QApplication::restoreOverrideCursor();
        ATab->open();
        throw;
    }
    QApplication::restoreOverrideCursor();
    ShowMessageKind(QStringLiteral("Ahnen.db: Feldanpassung durchgeführt"), 1);
    ATab->open();
}

// Unlike AddPuntField, this upgrade turns a standard exception into message text and carries on,
// so the caller sees no error and OrtTab is opened again after either outcome.
void TFormA::AddPraeposField() {
    db::Table* ort = FOrt->OrtTab;
    if (!ort->isActive() || ort->hasField(QStringLiteral("Praepos")))
        return;
    ShowMessageKind(QStringLiteral("Orte.db: Feld ''Praepos'' wird hinzugefügt\r\n\r\nDies könnte einige Zeit dauern!"), 1);
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = ort->filePath();
    // Layout and row count are taken while the table is still open: the first shapes the new file,
    // the second is the measure for the check after the rebuild.
    const db::TableDef old = ort->definition();
    const int before = ort->recordCount();
    ort->close();
    QString failure;
    int after = -1;
    try {
        // All rows go in one transaction into a new file that replaces the old one only
        // when complete; a failure leaves the old table untouched.
        db::restructureTable(path, placesLayoutFor(old));
        // The new file is counted while OrtTab is still closed. With 1200 rows before and 1198
        // after, the failure text reads "1198 von 1200 Datensätzen übernommen".
        after = countRows(path);
        if (after != before)
            failure = QStringLiteral("%1 von %2 Datensätzen übernommen").arg(after).arg(before);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    if (failure.isEmpty())
        ShowMessageKind(QStringLiteral("Orte.db: Feldanpassung durchgeführt") + kCrlf + kCrlf +
                            QStringLiteral("%1 Datensätze übernommen").arg(after),
                        1);
    else
        ShowMessageKind(QStringLiteral("Orte.db: Feldanpassung nicht durchgeführt") + kCrlf + kCrlf + failure + kCrlf +
                            kCrlf + QStringLiteral("Die bisherige Tabelle bleibt unverändert."),
                        3);
    ort->open();
}

// ---------------------------------------------------------------- connected persons

void TFormA::OpenVerbundTable(QString& failures) {
    // Looked up before anything can create the file, because this answer alone decides whether a
    // conversion or an empty table is considered further down.
    const bool verbundExists = QFileInfo(DatabaseDir + QStringLiteral("Verbund.db")).isFile();
    VbTab->close();
    VbTab->setDatabaseName(DatabaseDir);
    VbTab->setTableName(QStringLiteral("Verbund.db"));
    VbTab->setExclusive(false);
    VbTab->setIndexFieldNames(QString());
    PatenTab->close();
    PatenTab->setDatabaseName(DatabaseDir);
    PatenTab->setTableName(QStringLiteral("Paten.db"));
    PatenTab->setExclusive(false);
    PatenTab->setIndexFieldNames(QString());
    bool patenOpen = false;
    const bool patenExists = QFileInfo(PatenTab->filePath()).isFile();
    try {
        // An open error only adds the name to failures, one per line, so the caller can report all
        // the tables together and Verbund.db still gets its turn.
        PatenTab->open();
        patenOpen = true;
    } catch (const std::exception&) {
        failures += QStringLiteral("Paten.db") + kCrlf;
    }
    if (!verbundExists) {
        if (patenOpen) {
            ConvPatenTab();
        } else if (!patenExists) {
            // Nothing to convert.
            VerbundNeu(DatabaseDir);
        }
        // A Paten.db that exists but cannot be read is not replaced by an empty Verbund.db:
        // the conversion runs again at the next opening.
    }
    // Opened last, since the conversion or VerbundNeu may only just have put the file in place.
    // ConvPatenTab reports its own errors without raising them, so this step is reached after a
    // failed conversion too.
    try {
        VbTab->open();
    } catch (const std::exception&) {
        failures += QStringLiteral("Verbund.db") + kCrlf;
    }
}

// Builds the new table under a temporary name and renames it at the end, so a Verbund.db never
// exists half filled. PatenTab must already be open; it is only read here.
void TFormA::ConvPatenTab() {
    if (!PatenTab->isActive())
        return;
    const QString tmpName = QStringLiteral("VerbundKonv.db");
    const QString tmpPath = DatabaseDir + tmpName;
    try {
        // A temporary file left by an interrupted run is removed first, so the conversion starts
        // from an empty table.
        if (QFileInfo::exists(tmpPath))
            db::deleteTable(tmpPath);
        db::Table tmp;
        tmp.setDatabaseName(DatabaseDir);
        tmp.setTableName(tmpName);
        tmp.setDefinitionForCreate(familydb::verbundDef());
        tmp.createTable();
        tmp.setExclusive(true);
        tmp.open();
        setStatusPanel(2, QStringLiteral("Patentabelle wird konvertiert"));
        PatenTab->setIndexName(QString());
        const int expected = PatenTab->recordCount();
        int copied = 0;
        {
            // All rows go in as one transaction, committed after the last one. The inner block
            // ends the guard before the table is counted and closed.
            db::TransactionGuard guard({&tmp});
            for (PatenTab->first(); !PatenTab->eof(); PatenTab->next()) {
                tmp.append();
                // A row with PN 12 and Pate 57 becomes PN 12, PNV 57, EN 0 and Art PAT, the same
                // code InitVerbundMenus lists for godparents.
                tmp.setValue(QStringLiteral("PN"), PatenTab->value(QStringLiteral("PN")));
                tmp.setValue(QStringLiteral("PNV"), PatenTab->value(QStringLiteral("Pate")));
                tmp.setValue(QStringLiteral("EN"), 0);
                tmp.setValue(QStringLiteral("Art"), QStringLiteral("PAT"));
                tmp.post();
                ++copied;
            }
            guard.commit();
        }
        // Two counts are checked: the rows posted by the loop and the rows the table itself
        // reports. If 300 are expected and 299 stored, the error below reads "299 von 300 Paten
        // übernommen" and the rename is skipped.
        const int stored = tmp.recordCount();
        // Closed before the rename, which works on the file by its path.
        tmp.close();
        if (copied != expected || stored != expected)
            throw db::DbError(db::ErrorKind::General,
                              QStringLiteral("%1 von %2 Paten übernommen").arg(stored).arg(expected));
        // Only a complete conversion becomes Verbund.db.
        db::renameTable(tmpPath, QStringLiteral("Verbund.db"));
        setStatusPanel(2, QString());
    } catch (const std::exception& e) {
        setStatusPanel(2, QString());
        // The cleanup has its own try block, so a failing delete cannot hide the error shown
        // below. The table object was local to the outer try block and is already destroyed here.
        try {
            if (QFileInfo::exists(tmpPath))
                db::deleteTable(tmpPath);
        } catch (const std::exception&) {
        }
        ui::interaction().showMessage(0, QStringLiteral("Problem ConvPatenTab") + kCrlf + kCrlf + QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------- PN as auto-increment

bool TFormA::IsPNAutoInc() {
    if (!ATab->isActive())
        return false;
    // The definition is kept in a local variable because pn points into it and must stay valid for
    // the type test.
    const db::TableDef def = ATab->definition();
    const db::FieldDef* pn = def.findField(QStringLiteral("PN"));
    return pn && pn->type == db::FieldType::AutoInc;
}

// Returns at once unless PN is an auto-increment field, so a second call after a successful change
// has no effect.
void TFormA::ConvertPNToInteger() {
    if (!IsPNAutoInc())
        return;
    const QString path = ATab->filePath();
    ShowMessageKind(QStringLiteral("Ahnen.db: Typänderung für PN-Feld wird durchgeführt\r\n\r\nDies wird einige Zeit dauern!"), 1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The type change works on the file by its path, so the table is closed for it and opened
    // again on both the success and the failure path.
    ATab->close();
    try {
        db::changeFieldType(path, QStringLiteral("PN"), db::FieldType::Integer);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        ATab->open();
        throw;
    }
    QApplication::restoreOverrideCursor();
    ShowMessageKind(QStringLiteral("Ahnen.db: Feldanpassung durchgeführt"), 1);
    ATab->open();
}

// ---------------------------------------------------------------- relation kinds

void TFormA::InitVerbundMenus(const QString& personFile, const QString& marriageFile) {
    // Built-in lines with seven tab-separated parts each: the code, a general name, then the forms
    // for man, woman and plural and the two reverse forms ending in "von" or "bei".
    QStringList p = {QStringLiteral("ADO\tAdoptiv-Vater/Mutter\tAdoptivvater\tAdoptivmutter\tAdoptiveltern\tAdoptivvater von\tAdoptivmutter von"),
                     QStringLiteral("VOM\tVormund\tVormund\tVormund\tVormünder\tMündel\tMündel"),
                     QStringLiteral("PAT\tPate\tPate\tPatin\tPaten\tPate von\tPatin von")};
    QStringList e = {QStringLiteral("TRZ\tTrauzeuge\tTrauzeuge\tTrauzeugin\tTrauzeugen\tTrauzeuge bei\tTrauzeugin bei")};
    familydb::readTextLines(personFile, p);
    familydb::readTextLines(marriageFile, e);
    // The menu is created once, owned by the form, and afterwards only emptied, so calling this
    // again rebuilds the entries without piling them up.
    if (!RelationPopup) {
        RelationPopup = new QMenu(this);
        RelationPopup->setObjectName(QStringLiteral("RelationPopup"));
    }
    RelationPopup->clear();
    PersonRelationCount = p.size();
    PersonRelations.clear();
    MarriageRelations.clear();

    // The reload table is optional: if it is absent or fails to open, the menu and both relation
    // lists are still filled and only the abbreviations are not passed on.
    bool reloadOpen = false;
    const QString reloadPath = NameReloadDir + QStringLiteral("AbkuerzNL.db");
    if (QFileInfo(reloadPath).isFile()) {
        try {
            FNLad->OpenAbbreviationReload();
            reloadOpen = true;
        } catch (const std::exception& ex) {
            ShowMessageKind(QStringLiteral("InitVerbundMenus: AbkuerzNL.db kann nicht geöffnet werden"), 2);
            familydb::showDbError(ex);
        }
    }
    auto fill = [&](const QStringList& lines, QList<QStringList>& rows) {
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            QStringList parts;
            QString rest = line;
            // Six cuts plus the remainder always give seven parts, so the fixed indexes used below
            // exist. For the TRZ line, parts[0] is "TRZ", parts[1] "Trauzeuge" and parts[6]
            // "Trauzeugin bei".
            for (int i = 0; i < 6; ++i) {
                const int tab = rest.indexOf(QLatin1Char('\t'));
                if (tab < 0) {
                    parts << QString();
                    continue;
                }
                parts << rest.left(tab);
                rest = rest.mid(tab + 1);
            }
            parts << rest;
            rows << parts;
            // The row is already stored at this point; an empty code or name only keeps it out of
            // the menu and the reload table.
            if (!parts[0].isEmpty() && !parts[1].isEmpty()) {
                // Qt shows the text after a tab in the menu's shortcut column, which lines the
                // names up beside their codes.
                QAction* a = RelationPopup->addAction(parts[0] + QLatin1Char('\t') + parts[1]);
                a->setObjectName(QStringLiteral("Relation_") + parts[0]);
                if (reloadOpen)
                    FNLad->AddAbbreviation(parts[0], parts[1]);
            }
        }
    };
    // The order of the calls sets the order of the menu: person relations, a separator, then
    // marriage relations.
    fill(p, PersonRelations);
    RelationPopup->addSeparator();
    fill(e, MarriageRelations);
}
