// The main window's part of bringing a database up to date at opening: the relation kinds
// of the connected persons' menus.

#include "familydb/dberrorreport.h"
#include "familydb/datalists.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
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

// ---------------------------------------------------------------- relation kinds

void TFormA::InitVerbundMenus(const QString& personFile, const QString& marriageFile) {
    // Each line holds seven fields separated by tabs: the short code, the name for the menu and
    // five further wordings. These built-in kinds are in the lists before readTextLines gets them.
    QStringList p = {QStringLiteral("ADO\tAdoptiv-Vater/Mutter\tAdoptivvater\tAdoptivmutter\tAdoptiveltern\tAdoptivvater von\tAdoptivmutter von"),
                     QStringLiteral("VOM\tVormund\tVormund\tVormund\tVormünder\tMündel\tMündel"),
                     QStringLiteral("PAT\tPate\tPate\tPatin\tPaten\tPate von\tPatin von")};
    QStringList e = {QStringLiteral("TRZ\tTrauzeuge\tTrauzeuge\tTrauzeugin\tTrauzeugen\tTrauzeuge bei\tTrauzeugin bei")};
    familydb::readTextLines(personFile, p);
    familydb::readTextLines(marriageFile, e);
    // The menu object is made once and only emptied on later calls, so pointers to it stay valid;
    // the actions it owned are deleted by clear().
    if (!RelationPopup) {
        RelationPopup = new QMenu(this);
        RelationPopup->setObjectName(QStringLiteral("RelationPopup"));
    }
    RelationPopup->clear();
    PersonRelationCount = p.size();
    // fill appends, so without emptying both lists a second call would double the rows.
    PersonRelations.clear();
    MarriageRelations.clear();

    // Stays false when the table is absent or cannot be opened; the menu and the rows are then
    // built all the same, only without AddAbbreviation.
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
            // Six cuts and the rest give exactly seven parts, so parts[0] and parts[1] exist even
            // in a line without tabs. The line of "VOM" gives parts[0] = "VOM", parts[1] =
            // "Vormund" and parts[6] = "Mündel".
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
            // The row is kept even if code or name is empty and no menu entry follows, so a menu
            // position need not equal a row index.
            rows << parts;
            if (!parts[0].isEmpty() && !parts[1].isEmpty()) {
                // Qt shows the text after a tab in the menu's shortcut column, which sets the name
                // apart from the code.
                QAction* a = RelationPopup->addAction(parts[0] + QLatin1Char('\t') + parts[1]);
                a->setObjectName(QStringLiteral("Relation_") + parts[0]);
                if (reloadOpen)
                    programWindows().FNLad->AddAbbreviation(parts[0], parts[1]);
            }
        }
    };
    // Person kinds stand above the separator and marriage kinds below it, so the order of these
    // calls fixes the menu's layout.
    fill(p, PersonRelations);
    RelationPopup->addSeparator();
    fill(e, MarriageRelations);
}
