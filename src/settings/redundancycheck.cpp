// The redundancy check of the ancestor template: the stems of the entries walked into a
// help table, and the persons that two stems share.

#include "settings/listtemplates.h"

#include "common/showmessage.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"

#include <QFileInfo>
#include <algorithm>
#include <QHash>
#include <QSet>

namespace settings {

namespace f = familydb::fields;
namespace o = options;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// One person met in two stems. firstEntry is the list index whose stem reached the person first,
// secondEntry the index whose walk ran into that person later.
struct Redundancy {
    int pn;
    int firstEntry;
    int secondEntry;
};

// The parent who continues the stem of the given kind, with the Kekule step; 0 when none.
int nextInStem(FamilyDatabase& db, int kind, const QString& stemName, bool& mother) {
    const int father = number(db.ATab, f::Vater);
    const int mum = number(db.ATab, f::Mutter);
    mother = false;
    if (kind == 0)
        return father;
    if (kind == 1) {
        mother = true;
        return mum;
    }
    // The name stem follows the parent who carries the name.
    for (const int parent : {father, mum}) {
        // A link of zero or less means that this parent is not recorded.
        if (parent <= 0)
            continue;
        // The child's number has to be read before the move, because GoToPN changes what number()
        // and text() see.
        const int here = number(db.ATab, f::PN);
        const bool carries = db.GoToPN(parent) &&
                             text(db.ATab, f::FName).trimmed().compare(stemName, Qt::CaseInsensitive) == 0;
        // Going back also after a failed or unsuitable parent keeps the next pass, and the caller,
        // on the child's record.
        db.GoToPN(here);
        if (carries) {
            // If both links hold the same number, the person counts as the father and takes the
            // even Kekule step.
            mother = parent == mum && parent != father;
            return parent;
        }
    }
    return 0;
}

}  // namespace

// Returns 1 when the template is empty, -1 when there is no work object or the file choice was
// cancelled, 0 when no person is shared, and 2 when the report found some. With 0 and 2 the table
// has been built and is left open for the caller to close. tablePath is written only after the
// path is settled.
int ListTemplates::BuildAncestorHelpTable(int kind, bool askName, QString* tablePath) {
    if (anc_.entries.isEmpty()) {
        ShowMessageKind(QStringLiteral("Hilfstabelle: Es ist keine Listenvorlage definiert!"), 2);
        return 1;
    }
    if (!work_)
        return -1;
    QString path = db_.state().DatabaseDir + QStringLiteral("@ Hilfstabelle.db");
    if (askName) {
        ui::FileChoice choice;
        choice.title = QStringLiteral("Hilfstabelle speichern");
        choice.folder = db_.state().DatabaseDir;
        choice.proposedName = QFileInfo(path).fileName();
        choice.filters = {QStringLiteral("Tabellen (*.db)")};
        path = ui::interaction().chooseSaveFile(choice);
        if (path.isEmpty()) {
            ShowMessageKind(QStringLiteral("Abbruch"), 1);
            return -1;
        }
    }
    if (tablePath)
        *tablePath = path;
    // The depth is kept within 2 to 53 generations. A stem starting at Kekule number 1 stays below
    // 2^53 in generation 53, which a double still holds exactly.
    const int depth = std::clamp(options_.intValue(o::LVCtr), 2, 53);
    familydb::WaitCursorGuard wait;
    familydb::FrozenDisplaysGuard frozen(db_);
    // The walk moves the cursor of the shared person table, so the displayed person is remembered
    // and restored before each later stage.
    const int shown = number(db_.ATab, f::PN);
    // The table is addressed by its path only; its name never becomes part of a statement.
    work_->createResultTable(path);
    db::Table* t = work_->listTable();
    QHash<int, int> stemOf;  // person -> the entry whose stem holds it first
    QList<Redundancy> redundancies;
    {
        db::TransactionGuard tx({t});
        int index = 0, pn = 0;
        QString name;
        double kek = 0;
        while (GetLVitem(index, pn, name, kek)) {
            // Entries without a person number, or whose person is not found, add no row and do not
            // stop the run.
            if (pn <= 0 || !db_.GoToPN(pn))
                continue;
            const QString stemName = text(db_.ATab, f::FName).trimmed();
            // An entry without a positive Kekule number starts at 1. Its father then gets 2 and
            // its mother 3; an entry starting at 5 passes 10 or 11 to the next generation.
            double k = kek > 0 ? kek : 1;
            // The set is new for each entry, so it catches loops within one stem, while stemOf
            // catches meetings between stems.
            QSet<int> walked;  // a cycle of parent links ends the walk
            for (int generation = 1; pn > 0 && generation <= depth && !walked.contains(pn); ++generation) {
                walked.insert(pn);
                const auto first = stemOf.constFind(pn);
                // Each person gets one row in the table at most. If entry 1 walks persons 10, 20,
                // 30 and entry 2 walks 15, 20, the second walk records person 20 with entries 1
                // and 2 and stops, so person 30 is not reported separately.
                if (first != stemOf.constEnd()) {
                    if (first.value() != index)
                        redundancies.append({pn, first.value(), index});
                    break;  // the rest of this line is that stem's already
                }
                stemOf.insert(pn, index);
                t->append();
                t->setValue(f::PN, pn);
                t->setValue(f::Kek, k);
                t->setValue(f::Num, index);
                t->setValue(f::Gen, generation);
                // The name of the entry's own person marks every row of the stem, including rows
                // of ancestors who bear another name.
                t->setValue(f::Sort, stemName);
                t->post();
                bool mother = false;
                // This relies on db_ standing on pn. The GoToPN in the following condition then
                // prepares the record for the next generation.
                const int next = nextInStem(db_, kind, stemName, mother);
                if (next <= 0 || !db_.GoToPN(next))
                    break;
                k = 2 * k + (mother ? 1 : 0);
                pn = next;
            }
        }
        tx.commit();
    }
    db_.GoToPN(shown);
    if (redundancies.isEmpty())
        return 0;
    QStringList report{QStringLiteral("Redundanzen der Listenvorlage ") + options_.text(o::LstEdit).trimmed() +
                           QLatin1Char(':'),
                       QString()};
    for (const Redundancy& r : redundancies) {
        QString person = QStringLiteral("PN ") + QString::number(r.pn);
        if (db_.GoToPN(r.pn))
            person += QLatin1Char(' ') + text(db_.ATab, f::FName).trimmed() + QStringLiteral(", ") +
                      text(db_.ATab, f::VName).trimmed();
        report << person + QStringLiteral(": im Stamm von Eintrag ") + QString::number(r.firstEntry) +
                      QStringLiteral(" und von Eintrag ") + QString::number(r.secondEntry);
    }
    db_.GoToPN(shown);
    const QString file = db_.state().DatabaseDir + QStringLiteral("Redundanzen.txt");
    // When the report cannot be written, the count is still shown, but without a file name, and
    // the file is not opened. The result stays 2.
    const bool written = WriteTemplateFile(file, report);
    ShowMessageKind(QString::number(redundancies.size()) + QStringLiteral(" Redundanzen gefunden") +
                        (written ? QStringLiteral("\r\n\r\nsiehe ") + file : QString()),
                    1);
    if (written)
        db_.listener().showFile(file);
    return 2;
}

void ListTemplates::VFLVRedundanzBtnClick() {
    QString path;
    const int result = BuildAncestorHelpTable(options_.intValue(o::LVGrp), true, &path);
    // Both codes are returned before a table is created, so there is nothing to close or to offer
    // for keeping.
    if (result == 1 || result == -1)
        return;
    if (result == 0)
        ShowMessageKind(QStringLiteral("Redundanztest ok"), 1);
    // The table is closed before the question, so that a deletion does not meet a table still in
    // use here.
    if (work_)
        work_->closeListTable();
    if (!ui::interaction().askYesNo(QStringLiteral("Soll die Hilfstabelle ") + QFileInfo(path).fileName() +
                                    QStringLiteral(" bewahrt werden?"))) {
        try {
            db::deleteTable(path);
        } catch (const std::exception&) {
            // A help table that cannot be deleted stays; nothing depends on it.
        }
    }
    if (displayPerson)
        displayPerson();
}

}  // namespace settings
