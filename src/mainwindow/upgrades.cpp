// The main window's part of bringing a database up to date at opening: the preposition
// field of Orte.db (the places window's table) and the relation kinds of the connected
// persons' menus. The upgrade copies all rows into a new table before it replaces the old
// one, so a failure leaves the old table as it was and is reported.

#include "familydb/dberrorreport.h"
#include "familydb/datalists.h"
#include "familydb/fields.h"
#include "familydb/globals.h"
#include "settings/settingsglobals.h"
#include "familydb/schema.h"
#include "lookup/tfnlad.h"
#include "common/showmessage.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "places/tfort.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString kCrlf = QStringLiteral("\r\n");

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
    db::TableDef def = familydb::orteDef(old.findIndexByName(QStringLiteral("Sindex")) != nullptr);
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

void TFormA::AddPraeposField() {
    db::Table* ort = programWindows().FOrt->OrtTab;
    if (!ort->isActive() || ort->hasField(familydb::fields::Praepos))
        return;
    ShowMessageKind(QStringLiteral("Orte.db: Feld ''Praepos'' wird hinzugefügt\r\n\r\nDies könnte einige Zeit dauern!"), 1);
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = ort->filePath();
    const db::TableDef old = ort->definition();
    const int before = ort->recordCount();
    ort->close();
    QString failure;
    int after = -1;
    try {
        // All rows go in one transaction into a new file that replaces the old one only
        // when complete; a failure leaves the old table untouched.
        db::restructureTable(path, placesLayoutFor(old));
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

// ---------------------------------------------------------------- relation kinds

void TFormA::InitVerbundMenus(const QString& personFile, const QString& marriageFile) {
    QStringList p = {QStringLiteral("ADO\tAdoptiv-Vater/Mutter\tAdoptivvater\tAdoptivmutter\tAdoptiveltern\tAdoptivvater von\tAdoptivmutter von"),
                     QStringLiteral("VOM\tVormund\tVormund\tVormund\tVormünder\tMündel\tMündel"),
                     QStringLiteral("PAT\tPate\tPate\tPatin\tPaten\tPate von\tPatin von")};
    QStringList e = {QStringLiteral("TRZ\tTrauzeuge\tTrauzeuge\tTrauzeugin\tTrauzeugen\tTrauzeuge bei\tTrauzeugin bei")};
    familydb::readTextLines(personFile, p);
    familydb::readTextLines(marriageFile, e);
    if (!RelationPopup) {
        RelationPopup = new QMenu(this);
        RelationPopup->setObjectName(QStringLiteral("RelationPopup"));
    }
    RelationPopup->clear();
    PersonRelationCount = p.size();
    PersonRelations.clear();
    MarriageRelations.clear();

    bool reloadOpen = false;
    const QString reloadPath = db_.state().NameReloadDir + familydb::tables::AbkuerzNL;
    if (QFileInfo(reloadPath).isFile()) {
        try {
            programWindows().FNLad->OpenAbbreviationReload(db_.state().NameReloadDir);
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
            if (!parts[0].isEmpty() && !parts[1].isEmpty()) {
                QAction* a = RelationPopup->addAction(parts[0] + QLatin1Char('\t') + parts[1]);
                a->setObjectName(QStringLiteral("Relation_") + parts[0]);
                if (reloadOpen)
                    programWindows().FNLad->AddAbbreviation(parts[0], parts[1]);
            }
        }
    };
    fill(p, PersonRelations);
    RelationPopup->addSeparator();
    fill(e, MarriageRelations);
}
