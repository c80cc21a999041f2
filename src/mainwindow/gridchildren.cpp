// The children, godparent and godchildren lists of the multipurpose grid: the lists are
// filled into the work tables EnfTemp.db and PatTemp.db by the database's services and shown
// in the children's layout; the children of a marriage are those of the marriage selected
// in the marriage grid, not of the first one.

#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/tforma.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "familydb/dboptions.h"

#include <QAction>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>

namespace f = familydb::fields;
namespace tables = familydb::tables;

namespace {

// These captions double as state: ChildrenViewLabel is compared with them to tell which list is
// shown, so each text must stay distinct, surrounding spaces included.
const QString kMarriageChildren = QStringLiteral(" Kinder der Ehe ");
const QString kAllChildren = QStringLiteral(" alle Kinder ");
const QString kNoMarriage = QStringLiteral(" keine Ehe definiert! ");
const QString kGodparents = QStringLiteral(" Paten ");
const QString kGodchildren = QStringLiteral(" Patenkinder ");

bool usable(const db::Table* t) { return t && t->isActive(); }

}  // namespace

bool GridArea::showsChildren() const {
    // A query result shown over the children list (F11) replaces it: the list does not
    // follow the person then, nor does it put its caption over the query's rows.
    return !external_ && !queryShown_ && shown_ &&
           (CurrentGrid.table == tables::EnfTemp || CurrentGrid.table == tables::PatTemp);
}

// Fills the work table chosen by the tag, switches the grid to the children's layout, then puts
// the marriage table back on its former row. It does nothing when no person is loaded or the
// needed work table is not open.
void GridArea::PersAbFrage2Click(int tag) {
    if (!db_.isDatabaseOpen() || !form_.CheckTablesIdle() || !usable(db_.ATab) || db_.ATab->isEmpty())
        return;
    db::Table* children = tag == 1 || tag == 2 ? db_.CTab : db_.CPTab;
    if (!usable(children))
        return;
    const int pn = db_.state().CurrentPN;
    // Read before the lists are filled: pnm and pnf choose the children, and en finds the marriage
    // row again afterwards. All three stay 0 when there is no marriage.
    int en = 0, pnm = 0, pnf = 0;
    if (usable(db_.ETab) && !db_.ETab->isEmpty()) {
        en = db_.ETab->fieldByName(f::EN).asInteger();
        pnm = db_.ETab->fieldByName(f::PNM).asInteger();
        pnf = db_.ETab->fieldByName(f::PNF).asInteger();
    }
    // Anything but "m", an empty field included, takes the other branch below.
    const bool man = db_.ATab->fieldByName(f::Geschl).asString().trimmed().toLower() == QLatin1String("m");
    int rows = 0;
    try {
        form_.DisableAnzeigen();
        // Runs on every way out of the try block, so after a DbError the displays are already
        // enabled again when the handler shows the message.
        const auto thaw = qScopeGuard([this] { form_.EnableAnzeigen(); });
        // The lists are read, never edited: the navigator only moves.
        const QList<QObject*> buttons = DBNavigator1->children();
        // The names are compared as text: "NavBtn3" stays visible, "NavBtn4" is hidden.
        for (QObject* child : buttons)
            if (auto* b = qobject_cast<QToolButton*>(child))
                b->setVisible(b->objectName() < QLatin1String("NavBtn4"));
        {
            familydb::BusyGuard busy(db_);
            switch (tag) {
            case 1:
                form_.MarriagePNM = pnm;
                form_.MarriagePNF = pnf;
                // One known parent is enough: 0 and 57 add up to 57 and list that parent's
                // children, while 0 and 0 count as no marriage.
                if (pnm + pnf <= 0) {
                    ChildrenViewLabel = kNoMarriage;
                    rows = familydb::FillChildren(db_, 0, 0, false, 1);
                } else {
                    rows = familydb::FillChildren(db_, pnm, pnf, false, 1);
                    familydb::NumberRowsBySortDat(*children);
                    ChildrenViewLabel = kMarriageChildren;
                }
                break;
            case 2:
                form_.MarriagePNM = pnm;
                form_.MarriagePNF = pnf;
                // The person takes the place that PNM or PNF has in the marriage case: for person
                // 12 the call gets 12, 0 for a man and 0, 12 otherwise.
                rows = man ? familydb::FillChildren(db_, pn, 0, true, 1) : familydb::FillChildren(db_, 0, pn, true, 1);
                familydb::NumberRowsBySortDat(*children);
                ChildrenViewLabel = kAllChildren;
                break;
            default:
                rows = tag == 4 ? familydb::FillGodparents(db_, pn, 0) : familydb::FillGodparents(db_, 0, pn);
                familydb::NumberRowsBySortDat(*children);
                ChildrenViewLabel = tag == 4 ? kGodparents : kGodchildren;
                break;
            }
            db_.GoToPN(pn);
        }
        childrenPn_ = pn;
        // Kept across ApplyGridConfig and put back, so the caption chosen above holds whatever
        // that call does to the member.
        const QString label = ChildrenViewLabel;
        ApplyGridConfig(gridconfig::GridId::ChildrenGrid, children);
        ChildrenViewLabel = label;
        children->first();
    } catch (const db::DbError& e) {
        // The method carries on after an error: the marriage row is still restored and the status
        // shows the rows counted so far, 0 if the filling itself failed.
        ui::showDbError(e);
    }
    // The marriage selected before stays selected.
    if (en > 0 && usable(db_.ETab) && !db_.ETab->isEmpty()) {
        familydb::BusyGuard busy(db_);
        // Stops on the row with the remembered EN; if that marriage is no longer found, the loop
        // ends at eof and the first row is taken.
        for (db_.ETab->first(); !db_.ETab->eof(); db_.ETab->next())
            if (db_.ETab->fieldByName(f::EN).asInteger() == en)
                break;
        if (db_.ETab->eof())
            db_.ETab->first();
    }
    finishChildrenList(rows);
}

// Common ending of a new list and a refreshed one. ChildrenViewLabel must be final by now, since
// it is copied to the visible caption here.
void GridArea::finishChildrenList(int rows) {
    form_.setStatusPanel(1, QStringLiteral("Ergebnis %1 Datensätze").arg(rows));
    GridLabel->setText(ChildrenViewLabel);
    if (QAction* a = form_.menuItem(QStringLiteral("Nachlauf1")))
        a->setEnabled(false);
    MarkRowsWithDescendants();
    form_.DisplayEhePartner();
}

// Refills only lists held in EnfTemp, so godparents and godchildren stay as they are when the
// person changes.
void GridArea::RefreshChildrenList() {
    if (!showsChildren() || CurrentGrid.table != tables::EnfTemp || !usable(db_.CTab) ||
        !db_.options().checked(familydb::options::dKind))
        return;
    const int pn = db_.state().CurrentPN;
    if (pn <= 0 || !usable(db_.ATab) || !db_.GoToPN(pn))
        return;
    childrenPn_ = pn;
    int rows = 0;
    {
        familydb::BusyGuard busy(db_);
        const bool man = db_.ATab->fieldByName(f::Geschl).asString().trimmed().toLower() == QLatin1String("m");
        int pnm = 0, pnf = 0;
        // Read after GoToPN, from the row the marriage table stands on at that point.
        if (usable(db_.ETab) && !db_.ETab->isEmpty()) {
            pnm = db_.ETab->fieldByName(f::PNM).asInteger();
            pnf = db_.ETab->fieldByName(f::PNF).asInteger();
        }
        // The caption decides what is refilled and may change with the person: " Kinder der Ehe "
        // becomes " keine Ehe definiert! " for someone without a marriage, and turns back at the
        // next person who has one.
        if (ChildrenViewLabel == kAllChildren) {
            rows = man ? familydb::FillChildren(db_, pn, 0, true, 1) : familydb::FillChildren(db_, 0, pn, true, 1);
        } else if ((ChildrenViewLabel == kMarriageChildren || ChildrenViewLabel == kNoMarriage) && pnm + pnf > 0) {
            rows = familydb::FillChildren(db_, pnm, pnf, false, 1);
            ChildrenViewLabel = kMarriageChildren;
        } else {
            rows = familydb::FillChildren(db_, 0, 0, false, 1);
            if (ChildrenViewLabel == kMarriageChildren)
                ChildrenViewLabel = kNoMarriage;
        }
        familydb::NumberRowsBySortDat(*db_.CTab);
        db_.CTab->first();
        db_.GoToPN(pn);
    }
    DBGrid1->setDataSource(shown_);
    layColumns();
    finishChildrenList(rows);
}

// Looks up the other parent by moving the person table there and back, so the person shown is
// noted first and the displays are frozen meanwhile.
QString GridArea::ChildOtherParentText() {
    if (!showsChildren() || ChildrenViewLabel != kAllChildren || !usable(db_.CTab) || db_.CTab->isEmpty() ||
        !usable(db_.ATab) || db_.ATab->isEmpty())
        return QString();
    const int person = db_.ATab->fieldByName(f::PN).asInteger();
    const bool man = db_.ATab->fieldByName(f::Geschl).asString().trimmed().toLower() == QLatin1String("m");
    const int other = db_.CTab->fieldByName(f::PNE).asInteger();
    QString text;
    {
        familydb::BusyGuard busy(db_);
        familydb::FrozenDisplaysGuard frozen(db_);
        if (other > 0 && db_.GoToPN(other)) {
            // With a record found, the heading follows the other parent's own sex; any value but
            // "f" gives "Kindsvater".
            const bool female = db_.ATab->fieldByName(f::Geschl).asString().trimmed().toLower() == QLatin1String("f");
            text = (female ? QStringLiteral("Kindsmutter: \r\n") : QStringLiteral("Kindsvater: \r\n")) +
                   form_.PersonShortText(other);
        } else {
            // Without a record the heading is inferred from the person shown: a man's child lacks
            // its "Kindsmutter", and no name follows.
            text = man ? QStringLiteral("Kindsmutter: ") : QStringLiteral("Kindsvater: ");
        }
        // The return move and the clearing of the moved mark must both happen before the guards
        // end, so the detour leaves no trace of a change of person.
        db_.GoToPN(person);
        db_.setMovedWhileFrozen(false);
    }
    return text;
}
