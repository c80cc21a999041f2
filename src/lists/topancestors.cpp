/*
 * Finds the ancestors at which a proband's lines end and writes them as a list, either one line
 * per person or as full entries. A walk up the ancestry collects persons with their numbers, a
 * result table in the database folder sorts them by name, and the chosen writer reads them back in
 * that order. All steps share the database's current person, so anything needed from a person
 * record must be read before the next lookup moves it. Scope guards close the report and remove
 * the table when a run ends early.
 */
#include "lists/topancestors.h"

#include "lists/alphalist.h"
#include "lists/tablelists.h"

#include "common/datevalue.h"
#include "common/dates.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "lists/itemprotocol.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "lists/worktables.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/clanentries.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <exception>
#include <tuple>

namespace lists {

namespace opt = lists::options;
namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// An entry that is filled in but parses to the value 0 counts as unknown, just like a blank one.
bool knownDate(const QString& stored) {
    return !stored.trimmed().isEmpty() && ParseDateValue(DateKeyToDisplay(stored), QString()).Value != 0;
}

// A surname stored as "verh ..." becomes "NN.", so the walk's NN test catches it and such a person
// is listed only when NN persons are wanted.
QString shownSurname(const QString& surname) {
    return surname.startsWith(QStringLiteral("verh ")) ? QStringLiteral("NN.") : surname;
}

}  // namespace

// Returns pn itself, not a date, when the person has a usable date, else 0. The four personal
// dates are tried first and the marriages only when none of them helps. The call leaves the
// database on pn, so callers must have read what they need from the previous person.
int GetFirstKnownDate(familydb::FamilyDatabase& db, int pn) {
    if (pn <= 0 || !db.GoToPN(pn)) return 0;
    for (const QString& field : {f::GebDat, f::TaufDat, f::SterDat, f::BestDat})
        if (knownDate(text(db.ATab, field))) return pn;
    familydb::DisplayEhen(db, pn);
    if (!familydb::rows::usable(db.ETab)) return 0;
    // The first marriage with a usable date ends the loop; the range on the marriage table is
    // lifted afterwards in either case.
    int found = 0;
    for (db.ETab->first(); !db.ETab->eof() && found == 0; db.ETab->next()) {
        const QString date = text(db.ETab, f::Datum).trimmed();
        if (!date.isEmpty() && ParseDateValue(date, QString()).Value > 0) found = pn;
    }
    db.ETab->cancelRange();
    return found;
}

// Follows the father's line directly and keeps each mother on a stack for later, last in, first
// out. With start 1 and a dated father, 3 is stacked and the walk moves to 2; if the father of 2
// has no date, 5 is stacked and 2 is recorded, then 5 is taken up, then 3.
TopAncestorWalk CollectTopAncestors(familydb::FamilyDatabase& db, int proband, int generations, double start,
                                    bool withNN) {
    TopAncestorWalk result;
    QSet<int> visited;
    QList<std::tuple<int, double, int>> stack;  // person, number, remaining budget
    int p = proband;
    double k = start;
    int b = generations;
    for (;;) {
        // An absent mother (0) or a used-up budget ends a branch here, so both may be stacked
        // without a check.
        if (p <= 0 || b <= 0) {
            if (stack.isEmpty()) break;
            std::tie(p, k, b) = stack.takeLast();
            continue;
        }
        // A person reached by two lines is handled once, under the number met first. The child
        // that led here the second time is not recorded either, because its line continues in the
        // part already walked.
        if (visited.contains(p) || !db.GoToPN(p)) {
            p = 0;
            continue;
        }
        visited.insert(p);
        // Parents and names are read now because the date test below moves the database to the
        // father.
        const int father = number(db.ATab, f::Vater);
        const int mother = number(db.ATab, f::Mutter);
        const QString surname = shownSurname(text(db.ATab, f::FName).trimmed());
        const QString given = text(db.ATab, f::VName).trimmed();
        // A full stack gives up the mother's line instead of growing; the loss is counted only if
        // there is a mother, and the list reports the count at its end.
        if (stack.size() < TopAncestorStackLimit) stack.append({mother, 2 * k + 1, b - 1});
        else if (mother > 0) ++result.droppedBranches;
        const int known = GetFirstKnownDate(db, father);
        // With one generation left the person is recorded even if the father has dates. For a
        // budget of 2 from number 1, persons 2 and 3 are the last that can appear.
        if (known != 0 && b != 1) {
            k *= 2;
            --b;
            p = known;
            continue;
        }
        const bool nn = surname.startsWith(QStringLiteral("NN"));
        // A person without a surname is left out even when NN persons are wanted. The third value
        // is the sort text, surname before given name.
        if (!surname.isEmpty() && (withNN || !nn)) result.persons.append({p, k, surname + u' ' + given});
        p = 0;
    }
    return result;
}

// The given name stands in for a missing surname, and "von Berg" gives "von_Berg_SPAhn.db".
// Probands with the same surname share one path.
QString TopAncestorTablePath(familydb::FamilyDatabase& db, int proband) {
    QString name;
    if (db.GoToPN(proband)) {
        name = text(db.ATab, f::FName).trimmed();
        if (name.isEmpty()) name = text(db.ATab, f::VName).trimmed();
    }
    // A name is a file name part only: no separators, no dots, nothing the shell or the
    // folder structure reads.
    for (QChar& ch : name)
        if (!ch.isLetterOrNumber() && ch != u'-' && ch != u'_') ch = u'_';
    return QDir(db.state().DatabaseDir).filePath(name.left(60) + QStringLiteral("_SPAhn.db"));
}

// Returns the number of persons written. The walk is finished before the result table is created,
// and the report must already be open.
int WriteTopAncestorList(ListRun& run, int proband, double kek, int kind) {
    const bool oneLine = kind == ReportKindTopAncestorsPortrait || kind == ReportKindTopAncestorsLandscape;
    familydb::FamilyDatabase& db = run.db;
    reports::ReportOutput& report = run.report;
    const int shownPN = db.state().CurrentPN;
    bool finished = false;
    // Acts on an exit before `finished` is set. Being declared first, it runs last, after the
    // result table has been closed and deleted.
    auto undo = qScopeGuard([&] {
        if (finished) return;
        try {
            if (report.isOpen()) report.CloseReportFile(false);
            run.appendices.ReleaseTables();
            if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
        } catch (const std::exception&) {
            // Undoing goes as far as it can; the error that ended the run is the one reported.
        }
    });
    const int startPN = report.StartList(QStringLiteral("Spitzenahnenliste"), !oneLine, false);
    reports::phrases::PhraseContext ctx(db, report.options(), &report);
    ctx.SetPerson(proband);
    if (!oneLine)
        report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Spitzenahnenliste:   }") +
                         reports::phrases::PersonNameBold(ctx) + QStringLiteral("\\par \\par "));
    reports::phrases::WriteProtectionNotice(ctx);

    const bool withNN = run.ui.askYesNo(QStringLiteral("Spitzenahnenliste mit NN-Personen?"));
    const TopAncestorWalk walk = CollectTopAncestors(db, proband, opt::MaxGenerations, kek >= 1 ? kek : 1, withNN);

    const QString tablePath = TopAncestorTablePath(db, proband);
    ListRunTables tables(db, &run.appendices.work());
    // The person list's result table lives for this run only.
    // The one-line kinds keep it in the database folder unless the user asks to delete it.
    bool keepResult = false;
    // Set up before the table is created, so a failure while filling it also removes the file. The
    // table is closed before its file is deleted.
    auto dropResult = qScopeGuard([&] {
        try {
            run.appendices.work().closeListTable();
            if (!keepResult && QFileInfo::exists(tablePath)) db::deleteTable(tablePath);
        } catch (const std::exception&) {
            // A table that cannot be deleted stays in the database folder; the list is written.
        }
    });
    tables.CreateResultTable(tablePath);
    for (const TopAncestor& a : walk.persons) tables.AddResultRow(a.pn, a.sort, a.kek);
    db::Table* t = tables.KTab();
    int written = 0;
    if (t && oneLine) {
        t->setIndexFieldNames(f::Sort + u';' + f::PN);
        QString title = QStringLiteral("Spitzenahnenliste:   ");
        // A hidden proband is named by the placeholder only, as in every other list.
        if (ctx.SetPerson(proband) && db.GoToPN(proband))
            title += text(db.ATab, f::VName).trimmed() + u' ' + text(db.ATab, f::FName).trimmed();
        else if (ctx.person().suppressed)
            title += report.options().text(reports::options::PersUnt).trimmed();
        // The 0 stands for the wide layout, as any code other than TableListPortrait does.
        written = WriteOneLineList(run, *t, title.trimmed(),
                                   kind == ReportKindTopAncestorsPortrait ? TableListPortrait : 0, true);
        // Set only after the writer has returned, so an exception in it still deletes the table.
        // Without the mSTab option nothing is asked and the table stays.
        keepResult = true;
        const QString name = QFileInfo(tablePath).fileName();
        if (!name.startsWith(u'@') && report.options().checked(reports::options::mSTab) &&
            run.ui.askYesNo(QStringLiteral("Soll die benützte Ergebnis-/Hilfs-Tabelle\r\n\r\n") + tablePath +
                            QStringLiteral("\r\n\r\ngelöscht werden?")))
            keepResult = false;
    } else if (t) {
        // All rows are read out before the first entry is written, so the loop does not depend on
        // the table's position while entries are built.
        QList<std::pair<int, double>> rows;
        t->setIndexFieldNames(f::Sort + u';' + f::PN);
        for (t->first(); !t->eof(); t->next()) rows.append({number(t, f::PN), t->fieldByName(f::Kek).asFloat()});
        const int layout = report.options().number(opt::LayoutGrp);
        const bool filter = report.options().number(reports::options::marriage::KdSelGrp) != 0;
        // Inside this branch `kind` is the list kind for the entries and hides the report kind
        // passed in.
        const int kind = reports::phrases::listkind::AncestorList;
        for (const auto& [pn, k] : rows) {
            // A person who cannot be found is skipped without using up a running number, so the
            // entries stay numbered without gaps.
            if (!db.GoToPN(pn)) continue;
            ++written;
            report.AddSourceKeys(text(db.ATab, f::Quellen));
            // Format 'f' with no decimals keeps large numbers in full digits: 1048576 would
            // otherwise appear as "1.04858e+06".
            report.writeLine(reports::phrases::PersonNumberIndexEntry(ctx, pn, QString::number(k, 'f', 0)));
            ctx.SetPerson(pn);
            const QString entry =
                layout == 2   ? reports::entries::AncestorEntryShort(ctx, pn, k, written)
                : layout == 1 ? reports::entries::AncestorEntryChildLines(ctx, pn, filter, kind, k, written)
                              : reports::entries::AncestorEntry(ctx, pn, filter, kind, k, written);
            report.writeLine(entry + QStringLiteral("\\par "));
        }
    }
    if (walk.droppedBranches > 0)
        report.writeLine(QStringLiteral("\\pard \\widctlpar {\\i ") + QString::number(walk.droppedBranches) +
                         QStringLiteral(" Mutterlinien wurden wegen zu großer Tiefe nicht verfolgt.}\\par "));
    // The run's tables go before the report is finished; once `finished` is set, the undo guard
    // leaves the report alone.
    tables.dropRunTables();
    finished = true;
    report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
    return written;
}

// Each check can stop the item before anything is written; a missing tablesIdle callback counts as
// idle.
ItemResult RunTopAncestorListItem(ListRun& run, int pn, int kind, double k) {
    reports::ReportOutput& report = run.report;
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    report.OpenReportFile(CurrentPersonTitle(run.db, pn), kind);
    // A different kind here means that the report did not open as requested, so the writer must
    // not run.
    if (report.OpenReportKind() != kind) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Die Spitzenahnenliste"), [&] {
        // The person count is dropped and true returned, so an empty list also counts as a
        // completed run. A number below 1 starts at 1.
        WriteTopAncestorList(run, pn, k >= 1 ? k : 1, kind);
        return true;
    });
}

}  // namespace lists
