/*
 * Writes the numbered list of a person's ancestors into a report. WriteAncestorList has KekuleWalk
 * fill the run's tables, writeRows then steps through the number table and either writes an entry
 * or lets the place join an implex range, and writeClosingBlock adds the counts. The work table,
 * looked up by person, doubles as shared state: with implex folding on, its Gen field marks
 * persons whose place was already handled. The pending range, last number and last generation
 * index carry over between rows, so rows have to be handled in number order. A run that ends early
 * goes through UndoEarlyEndedAncestorList.
 */
#include "lists/ancestorlist.h"

#include "lists/sourceappendix.h"

#include "common/textroutines.h"
#include "familydb/childreads.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "lists/sourceappendix.h"
#include "platform/db/table.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/clanentries.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/sources/sourcenotes.h"

#include <QScopeGuard>
#include <cmath>
#include <exception>

namespace lists {

namespace opt = lists::options;
namespace f = familydb::fields;
using familydb::rows::number;

namespace {

// Limits the children taken from the couple; a person that ProbandAndFullSiblings puts in front
// comes on top of this number.
constexpr int kMaxSiblings = 100;

}  // namespace

AncestorList::AncestorList(ListRun& run) : run_(run), tables_(run.db, &run.appendices.work()) {}

// The context holds bare pointers to the run's tables, so they are cleared before the members are
// destroyed. ctx_ is null when no run got as far as creating it.
AncestorList::~AncestorList() {
    if (ctx_) {
        ctx_->workTable = nullptr;
        ctx_->numberTable = nullptr;
    }
}

bool AncestorList::WriteAncestorList(int proband, double kek) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    const reports::ReportOptions& o = report.options();
    const int generations = o.number(opt::GenCtr);
    // With kek 0 the proband is number 1 and the main table is not used; with kek 5 it is listed
    // as 5 and its parents as 10 and 11.
    start_ = kek >= 1 ? kek : 1;
    useMainTable_ = kek > 0;
    // One object can write several lists, so the state of the previous run is reset here. The
    // negative generation index makes the first shown row write a heading, and writeClosingBlock
    // reads it as no generation at all.
    counts_ = Counts();
    cycles_.clear();
    range_ = ImplexRange();
    lastNumber_ = 0;
    lastGenIndex_ = -10;
    shortReference_ = false;
    stopped_ = false;

    // Held as a copy, so options switched during the run do not change what the undo puts back.
    const QHash<QString, QVariant> savedOverrides = report.options().overrides();
    const int shownPN = db.state().CurrentPN;
    bool finished = false;
    // Whatever ends the run early (a refused budget, the user's cancel, an error) closes the
    // report file, drops every table of the run and puts back options and person.
    auto undo = qScopeGuard([&] {
        // ctx_ is read when the guard runs, not when it is declared, so a context created further
        // down is released as well.
        if (!finished) UndoEarlyEndedAncestorList(run_, tables_, ctx_.get(), &savedOverrides, shownPN);
    });

    KekuleWalk walk(db, tables_, run_.ui, &run_.control);
    // Comes before StartList and the tables, so a refused run has not started a list; the guard
    // above still runs.
    if (!walk.CheckBudget(generations, start_)) return false;

    const int startPN = report.StartList(QStringLiteral("Ahnenliste"), true, false);
    tables_.OpenWorkTable();
    db::Table* work = tables_.STab();
    if (work) report.workTablePath = work->filePath();
    notes_ = std::make_unique<reports::sources::SourceNotes>(db, report.options());
    notes_->StartEndnoteTable();
    // The closing run writes the notes collected as annotations, in the report and in a
    // file of their own, while the notes live.
    InstallSourcesAppendix(report, run_.ui, *notes_);
    // Declared after the undo guard and therefore run before it: on an early end the hook is gone
    // by the time the report file is closed. On success it stays installed until FinishList has
    // returned.
    auto appendixHook = qScopeGuard([&] { UninstallSourcesAppendix(report); });
    ctx_ = std::make_unique<reports::phrases::PhraseContext>(db, report.options(), &report);
    ctx_->workTable = work;
    ctx_->notes = notes_.get();
    ctx_->RepeatIsReferenceOnly = true;

    // PersonNameBold receives only the context, so the person must be set there first.
    ctx_->SetPerson(proband);
    const QString name = reports::phrases::PersonNameBold(*ctx_);
    WriteListTitlePage(*ctx_, QStringLiteral("Ahnenliste: ") + name, QStringLiteral("Ahnenliste"));
    reports::phrases::WriteProtectionNotice(*ctx_);
    report.UseMainKekuleTable = useMainTable_;

    {
        familydb::FrozenDisplaysGuard frozen(db);
        walk.BuildKekuleWorkTable(proband, generations, start_);
        cycles_ = walk.cycleLines();
        tables_.OpenKekuleWorkTable();
        ctx_->numberTable = tables_.KTab();
        writeRows();
    }
    // No entry or heading follows the last row, so a range still pending is written here.
    if (o.checked(opt::mImplex)) report.write(ImplexRangeLine());
    writeClosingBlock();

    // The context lets go of the number table before dropRunTables removes it.
    ctx_->numberTable = nullptr;
    tables_.dropRunTables();
    // Must follow writeClosingBlock, which is where the persons are counted.
    report.listedPersons = counts_.persons;
    finished = true;
    report.FinishList(startPN, true, o.checked(opt::mAbBem));
    // The closing run kept or deleted the work table's file; the table object goes too, so
    // the next list starts on a fresh table even when no closing writer released it.
    run_.appendices.work().dropWorkTable();
    return true;
}

// Walks the number table once. The loop header has no step, because the look-ups made for a row
// move the table; the position is found again by number at the end of the body.
void AncestorList::writeRows() {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    db::Table* t = tables_.KTab();
    if (!t) return;
    const bool implex = ctx_->on(opt::mImplex);
    const bool siblings = ctx_->on(opt::mPGeschw);
    t->setIndexName(QString());
    counts_.places = t->recordCount();
    // start_ is at least 1, so the logarithm is defined and not negative.
    const double lnStart = std::log(start_);
    qint64 row = 0;
    for (t->first(); !t->eof() && !stopped_;) {
        const double k = t->fieldByName(f::Kek).asFloat();
        const int pn = number(t, f::PN);
        ++row;
        AncestorListRowProgress(run_.control, row, counts_.places);
        // A person who must not be shown (the proband too) leaves the place empty: no
        // heading, no placeholder.
        if (db.GoToValPN(pn)) {
            const int genIndex = KekuleGenerationIndex(k, lnStart);
            if (genIndex != lastGenIndex_) {
                lastGenIndex_ = genIndex;
                // Ends a pending range at the last number of the old generation, so that no range
                // runs across a heading.
                report.write(ImplexRangeLine());
                if (shortReference_) report.write(QStringLiteral("\\par "));
                shortReference_ = false;
                heading_ = FloatToIntText(db.Gen(k)) + QStringLiteral(". Generation");
                report.write(report.styles.heading3 + QStringLiteral("\\qc\\widctlpar ") + heading_ +
                             report.styles.body + QStringLiteral("\\par "));
            }
            // Reads the record GoToValPN has just moved to, so it has to come before look-ups that
            // could move ATab.
            report.AddSourceKeys(familydb::rows::text(db.ATab, f::Quellen));
            int gen = 0;
            double first = 0;
            // Hidden rows count too, so a hidden proband does not pass its special treatment on to
            // the next row.
            if (row == 1) {
                if (siblings) WriteProbandAndSiblings(pn, k, -1);
                else writeEntry(pn, k);
            } else if (implex && k > 1 && workRow(pn, gen, first)) {
                // A repeated ancestor: when its child is itself a repetition here, the place
                // only extends the implex range; else it is the entry point of the repetition
                // and the entry writer gives the short back reference.
                const double child = std::floor(k / 2);
                // Example: a person holds 4 and 6, with 4 in its work row, and its father holds 8
                // and 12. At 8 the child's place is 4, the recorded one, so an entry is written;
                // at 12 the child's place is 6, which differs from 4, so a range starts.
                const int childPN = tables_.FindPNByKek(child);
                int childGen = 0;
                double childFirst = 0;
                if (workRow(childPN, childGen, childFirst) && childGen >= 1 && childFirst != child)
                    StartImplexRange(k);
                else
                    writeEntry(pn, k);
                // Marked after the decision, so that the parents' rows, which have higher numbers,
                // find the mark on their child.
                setRecurred(pn);
            } else {
                writeEntry(pn, k);
            }
        }
        // Set for hidden places as well and only after the row is done, so a range written by the
        // next row ends at this number.
        lastNumber_ = k;
        // The look-ups moved the table to other indexes: back to the number order and on.
        t->setIndexName(QString());
        // If the number cannot be found again there is no position to continue from, and the walk
        // ends.
        if (!t->findKey({k})) break;
        t->next();
    }
}

// The volume check comes first, so the pending range line, the index entry and the entry follow
// any change of volume together. When it returns false nothing is written and stopped_ ends the
// row loop.
void AncestorList::writeEntry(int pn, double k) {
    reports::ReportOutput& report = run_.report;
    const QString kText = FloatToIntText(k);
    if (!report.NextVolumeIfDue(static_cast<int>(counts_.places), kText, QString(), heading_)) {
        stopped_ = true;
        return;
    }
    report.write(ImplexRangeLine());
    report.writeLine(reports::phrases::PersonNumberIndexEntry(*ctx_, pn, kText));
    report.writeLine(entryText(pn, k, -1) + QStringLiteral("\\par "));
}

QString AncestorList::entryText(int pn, double a, double b) {
    namespace lk = reports::phrases::listkind;
    QString text;
    switch (ctx_->number(opt::LayoutGrp)) {
    case 1: text = reports::entries::AncestorEntryChildLines(*ctx_, pn, true, lk::AncestorList, a, b); break;
    case 2: text = reports::entries::AncestorEntryShort(*ctx_, pn, a, b); break;
    default: text = reports::entries::AncestorEntry(*ctx_, pn, true, lk::AncestorList, a, b); break;
    }
    // Only set here, never cleared: one repeat is enough for the extra paragraph before the next
    // generation heading, which resets it.
    if (ctx_->LastEntryWasRepeat) shortReference_ = true;
    return text;
}

QList<int> ProbandAndFullSiblings(familydb::FamilyDatabase& db, int pn) {
    QList<int> persons;
    if (db.GoToPN(pn)) {
        // Both parents are read before the children are looked up; one known parent is enough for
        // the look-up.
        const int father = number(db.ATab, f::Vater);
        const int mother = number(db.ATab, f::Mutter);
        if (father > 0 || mother > 0) {
            // Read-only: the list writes no children table for the proband's siblings.
            familydb::ChildReads reads(db);
            for (const int child : reads.Children(father, mother, false)) {
                if (persons.size() >= kMaxSiblings) break;
                persons << child;
            }
        }
    }
    // Without known parents (or a proband missing among the couple's children) the proband
    // is still written.
    if (!persons.contains(pn)) persons.prepend(pn);
    return persons;
}

// Every person gets the same numbers a and b, and a b of -1 is what the row loop passes. Entries
// go straight to the report, without the volume check and index entry of writeEntry.
void AncestorList::WriteProbandAndSiblings(int pn, double a, double b) {
    familydb::FamilyDatabase& db = run_.db;
    for (const int p : ProbandAndFullSiblings(db, pn)) {
        if (db.GoToValPN(p)) run_.report.AddSourceKeys(familydb::rows::text(db.ATab, f::Quellen));
        run_.report.writeLine(entryText(p, a, b) + QStringLiteral("\\par "));
    }
}

// The first number wins: after Start(12), a Start(13) changes nothing, and the end is supplied
// later by Line.
void ImplexRange::Start(double k) {
    if (pending_) return;
    pending_ = true;
    start_ = k;
}

// Clearing pending_ first means that of two callers in a row, heading and entry, only the first
// gets the text. Start 12 and last 13 give "12", a tab, then "... 13 = Implex".
QString ImplexRange::Line(const QString& stemPrefix, double last) {
    if (!pending_) return QString();
    pending_ = false;
    const QString first = stemPrefix + FloatToIntText(start_);
    // The hanging indent is 1134 twips, about 2 cm; a number text longer than 10 characters is
    // followed by a blank instead of the tab.
    const QString separator = first.size() <= 10 ? QStringLiteral("\\tab ") : QStringLiteral(" ");
    QString line = QStringLiteral("\r\n\\pard \\fi-1134\\li1134\\keep\\widctlpar ") + first + separator;
    if (start_ != last) line += QStringLiteral("... ") + stemPrefix + FloatToIntText(last) + QLatin1Char(' ');
    return line + QStringLiteral("= Implex\\par ");
}

void AncestorList::StartImplexRange(double k) { range_.Start(k); }

QString AncestorList::ImplexRangeLine() { return range_.Line(run_.report.styles.stemPrefix, lastNumber_); }

// Finds the person's row by key and moves the work table there. On false, gen and kek keep the
// caller's values.
bool AncestorList::workRow(int pn, int& gen, double& kek) {
    db::Table* w = tables_.STab();
    if (pn <= 0 || !familydb::rows::usable(w)) return false;
    w->setIndexName(QString());
    if (!w->findKey({pn})) return false;
    gen = number(w, f::Gen);
    kek = w->fieldByName(f::Kek).asFloat();
    return true;
}

void AncestorList::setRecurred(int pn) {
    db::Table* w = tables_.STab();
    if (pn <= 0 || !familydb::rows::usable(w)) return;
    w->setIndexName(QString());
    // A row already marked is left alone, which saves a write at each further place of the person.
    if (!w->findKey({pn}) || number(w, f::Gen) >= 1) return;
    w->edit();
    try {
        w->setValue(f::Gen, 1);
        w->post();
    } catch (...) {
        // Takes the table out of edit mode before the error travels on.
        w->cancel();
        throw;
    }
}

void AncestorList::writeClosingBlock() {
    reports::ReportOutput& report = run_.report;
    for (const QString& line : cycles_) report.writeLine(QStringLiteral("\\par ") + reports::phrases::Esc(line));
    db::Table* w = tables_.STab();
    // The index counts from 0, so a last index of 4 means 5 generations.
    counts_.generations = lastGenIndex_ < 0 ? 0 : lastGenIndex_ + 1;
    counts_.persons = familydb::rows::usable(w) ? w->recordCount() : 0;
    report.writeLine(QStringLiteral("\\par \\pard "));
    report.writeLine(QString::number(counts_.generations) + QStringLiteral(" Generationen\\par "));
    report.writeLine(QString::number(counts_.persons) + QStringLiteral(" Personen\\par "));
    report.writeLine(QString::number(counts_.places) + QStringLiteral(" belegte Ahnentafelplätze"));
    // The share of places that bring no new person: 30 places with 24 persons give 6 / 30, written
    // as "20,00% Implex". Zero places are caught before the division.
    counts_.implexPercent =
        counts_.places > 0 ? double(counts_.places - counts_.persons) / double(counts_.places) * 100.0 : 0.0;
    if (counts_.implexPercent > 0)
        report.writeLine(QStringLiteral("\\par ") + QString::number(counts_.implexPercent, 'f', 2).replace(u'.', u',') +
                         QStringLiteral("% Implex\\par \\par "));
}

void UndoEarlyEndedAncestorList(ListRun& run, ListRunTables& tables, reports::phrases::PhraseContext* ctx,
                                const QHash<QString, QVariant>* savedOverrides, int shownPN) {
    familydb::FamilyDatabase& db = run.db;
    reports::ReportOutput& report = run.report;
    // WriteAncestorList calls this from a scope guard's destructor, where an escaping exception
    // would terminate the program. A step that throws also skips the steps after it.
    try {
        // The pointers are cleared before the tables behind them are dropped; ctx is null when the
        // run ended before creating one.
        if (ctx) {
            ctx->workTable = nullptr;
            ctx->numberTable = nullptr;
        }
        tables.dropRunTables();
        if (savedOverrides) report.options().setOverrides(*savedOverrides);
        report.volume.active = false;
        report.workTablePath.clear();
        if (report.isOpen()) report.CloseReportFile(false);
        run.appendices.ReleaseTables();
        run.appendices.work().dropWorkTable();
        report.UseMainKekuleTable = true;
        if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
        if (report.statusText) report.statusText(QString());
    } catch (const std::exception&) {
        // Undoing goes as far as it can; the error that ended the run is the one reported.
    }
}

}  // namespace lists
