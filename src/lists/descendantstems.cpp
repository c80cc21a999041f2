/*
 * Writes the descendants of several stem heads into one report, in two passes over a shared work
 * table. The first pass walks down from the heads with DescendantWalk and stores rows keyed by
 * stem * 100 + generation; the second reads the rows back in that order and writes headings, index
 * entries and entry bodies. The two Run functions check the input, open the report file and start
 * the passes inside RunListGenerator. In the table variant the report and work table stay open
 * after the stems, so that WriteUnassignedPersons can compare the table's persons with the rows
 * and then close the report.
 */
#include "lists/descendantstems.h"

#include "common/rtftext.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personcircle.h"
#include "lists/descendantwalk.h"
#include "lists/descentleadin.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "lists/numberedlist.h"
#include "lists/resultlists.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/marriageoptions.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/preview.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "settings/listtemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <exception>
#include <stdexcept>

namespace lists {

namespace opt = lists::options;
namespace ropt = reports::options;
namespace f = familydb::fields;
namespace ph = reports::phrases;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// The name of a template entry with leading characters dropped up to the first letter.
QString leadingLetters(const QString& name) {
    qsizetype i = 0;
    for (; i < name.size(); ++i) {
        const char16_t u = name.at(i).unicode();
        // Besides A to Z and a to z, the Latin-1 letters from 192 to 255 count, less the signs ×
        // (215) and ÷ (247). "? Öder" gives "Öder"; a name without such a letter gives an empty
        // string, which the caller replaces by the head's surname.
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 192 && u <= 255 && u != 215 && u != 247)) break;
    }
    return name.mid(i);
}

// The stem title of an entry: the text in braces, else the entry up to its first "," with a
// final name mark removed (empty without a comma).
QString stemTitle(const QString& entry) {
    QString t = settings::EntryStemTitle(entry);
    if (!t.isEmpty()) return t;
    const qsizetype comma = entry.indexOf(u',');
    if (comma < 0) return QString();
    t = entry.left(comma);
    // One mark at most is dropped: "Müller², Hans" gives "Müller". The empty test protects back()
    // when the entry begins with its comma.
    if (!t.isEmpty() && QStringLiteral("°¹²³").contains(t.back())) t.chop(1);
    return t;
}

}  // namespace

DescendantStemLists::DescendantStemLists(ListRun& run) : run_(run) {}

DescendantStemLists::~DescendantStemLists() = default;

void DescendantStemLists::WriteDescendantStemLists(const QStringList& entries, int generations, int code, bool finish,
                                                   const QSet<int>& listed, bool onlyListed) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    // The last digit is the stem kind and the rest the layout, so SchematicLayout * 10 + 2 asks
    // for schematic father stems.
    const int layout = code / 10;
    const int kind = code % 10;
    const bool schematic = layout == SchematicLayout;
    const QString title = DescendantListTitle(report.options(), kind);
    // The results describe the latest run, so a second call on the same object starts from
    // nothing.
    perStem_.clear();
    written_.clear();

    // The person shown now is kept for the undo: an exception on the way, RunCancelled included,
    // leaves finished false, and the guard then abandons the run with this person.
    const int shownPN = db.state().CurrentPN;
    bool finished = false;
    auto undo = qScopeGuard([&] {
        if (!finished) AbandonListRun(run_, shownPN);
    });
    // The schematic layout numbers with B1 to B3 and names no children in the entries; both
    // settings come back at the end of the run.
    reports::ReportOptionOverrides overrides(report.options());
    if (schematic) {
        const int item = report.options().number(ropt::NFnumBox);
        // Items 3 to 5 are kept as the user chose them; another numbering falls back to item 3 for
        // this run.
        if (item < 3 || item > 5) overrides.set(ropt::NFnumBox, 3);
        overrides.set(ropt::marriage::KindBox, 0);
    } else if (report.options().number(ropt::marriage::KindBox) < 1) {
        overrides.set(ropt::marriage::KindBox, 1);
    }

    // The start person is a member because WriteUnassignedPersons needs it for FinishList when
    // this method leaves the report open.
    startPN_ = report.StartList(title, true, false);
    run_.appendices.work().openWorkTable();
    db::Table* stab = run_.appendices.work().workTable();
    if (!stab) throw std::runtime_error("Die Arbeitstabelle der Liste ist nicht geöffnet.");
    report.workTablePath = stab->filePath();
    NumberedDescendantList writer(run_);
    ph::PhraseContext& c = writer.BeginEntries();

    DescendantWalk walk(db, report.options());
    // Name stems compare a child's surname with the head's. Both must come from SurnameByRule on
    // the same context, or a rule that alters the spelling would make equal names differ. The call
    // leaves the context set to the person tested.
    walk.surnameOf = [&c](int pn) {
        c.SetPerson(pn);
        return ph::SurnameByRule(c);
    };
    // In the schematic layout PushChildren records the children itself, family by family; in the
    // numbered layout the loop below records the persons, so the walk gets no table.
    walk.recordTable = schematic ? stab : nullptr;

    // The heads of all stems first, numbered 1, 2, 3 ... over the stems.
    QSet<int> heads;
    // Stays parallel to entries, so that an index names the same stem in both, even where an entry
    // gave no usable number.
    QList<int> headOf;
    walk.ClearGenerationCounters();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int pn = settings::EntryPN(entries.at(i));
        headOf << pn;
        heads.insert(pn);
        // AddToWorkTable takes a person once, so recording the heads first ties each to its own
        // stem before another stem can reach it. It is also the one place where the schematic
        // layout gets its heads. A person named by two entries keeps the row of the first.
        if (pn > 0 && db.GoToValPN(pn)) walk.AddToWorkTable(*stab, int(i + 1) * 100 + 1, pn, QStringLiteral("1"));
    }

    bool titleWritten = false;
    {
        familydb::FrozenDisplaysGuard frozen(db);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const int head = headOf.at(i);
            // A head passed over still uses up its stem number: with three entries and the second
            // hidden, the rows carry stems 1 and 3 and the letters skip one.
            if (head <= 0 || !db.GoToValPN(head)) continue;
            const int stem = int(i + 1);
            // The work table's Gen holds stem and generation together: 203 is generation 3 of stem
            // 2.
            const int stemBase = stem * 100;
            walk.Start();
            // The counters go by generation and ignore the stem, so without this the running
            // numbers of one stem would go on in the next. The heads keep theirs, as their rows
            // exist already.
            walk.ClearGenerationCounters();
            c.SetPerson(head);
            const QString surname = ph::SurnameByRule(c);
            QString name = leadingLetters(settings::EntryFamilyName(entries.at(i)));
            if (name.isEmpty()) name = surname;
            if (!titleWritten) {
                // The title, legend and notice open the list at its first stem written.
                WriteListTitlePage(c, title + QStringLiteral(":   ") + ph::Esc(name), QStringLiteral("Nachfahrenliste"));
                report.writeLine(NumberingLegendText(c, report.styles));
                titleWritten = true;
            }
            walk.DescendantCode = QStringLiteral("1");
            walk.PushDescendant(1, head);
            DescendantWalk::Line line;
            // The head is in heads too and has to pass the test below once; from then on a head
            // met in the walk belongs to another stem or is this one again.
            bool firstAdmitted = true;
            qint64 steps = 0;
            while (walk.Pop(line)) {
                // Asking at every 64th step keeps the cost of the callback low; the exception
                // unwinds through the undo guard.
                if (++steps % 64 == 0 && run_.control.cancelRequested && run_.control.cancelRequested())
                    throw RunCancelled{};
                // EnterPerson has to see a person before the other tests, since it keeps the path
                // by which a person below himself is recognised.
                if (line.marriage || !walk.EnterPerson(line.level, line.number)) continue;
                // Another head of the template stands in its own stem with its descendants.
                if (!firstAdmitted && heads.contains(line.number)) continue;
                if (!db.GoToValPN(line.number)) continue;
                firstAdmitted = false;
                // With a limit of 3, persons of level 4 are popped and dropped here, which ends
                // the branch.
                if (line.level > generations) continue;
                // Must follow the Pop of this person directly, because the child codes are built
                // on the code popped last. The answer is false for a person without children or
                // one whose marriages fall after the cut-off year.
                bool result = walk.PushChildren(line.number, stemBase + line.level + 1, surname, code);
                if (onlyListed) result = result && listed.contains(line.number);
                // The numbered layout makes an entry only of persons for whom PushChildren
                // answered true. A head, or a person reached a second time by another line,
                // already has a row and is not added again.
                if (!schematic && result) walk.AddToWorkTable(*stab, stemBase + line.level, line.number, line.code);
            }
        }
    }

    // Output stem by stem, generation by generation.
    QList<std::pair<int, int>> keys;
    stab->setIndexName(QStringLiteral("SecIndex"));
    // The keys are gathered before anything is written, since the output moves the table and
    // changes its index, which would upset a running loop over it.
    for (stab->first(); !stab->eof(); stab->next())
        if (number(stab, f::Gen) / 100 > 0) keys.append({number(stab, f::Gen), number(stab, f::Lfd)});
    // No stem has these letters, so the first row opens a stem heading, and the page break below
    // can tell that nothing stands before it.
    QString previousLetters = QStringLiteral("ß");
    int previousGen = -1, previousFather = 0, previousMother = 0;
    QString generationHeading;
    const bool split = report.options().checked(opt::mSplit);
    const bool flowing = report.options().number(opt::LayoutGrp) == 1;
    qint64 steps = 0;
    for (const auto& [gen, lfd] : keys) {
        if (++steps % 64 == 0 && run_.control.cancelRequested && run_.control.cancelRequested()) throw RunCancelled{};
        stab->setIndexName(QStringLiteral("SecIndex"));
        if (!stab->findKey({gen, lfd})) continue;
        const int pn = number(stab, f::PN);
        const QString sort = text(stab, f::Sort);
        const int stem = gen / 100;
        // The offset shifts the letters of the whole list; with an offset of 0 stem 2 is "B".
        const QString letters = ph::StemLetters(stem + c.StemLetterOffset);
        if (split) {
            // The stem lists add to both volume counters themselves before the volume test.
            ++report.volume.count;
            ++report.volume.total;
        }
        // A false answer ends the output early; the list is still brought to its regular end
        // below.
        if (!report.NextVolumeIfDue(int(keys.size()), ph::DescendantNumberText(c), letters, generationHeading)) break;
        // The volume step may leave the table elsewhere; the lines below rely on it standing on
        // this row.
        stab->setIndexName(QStringLiteral("SecIndex"));
        stab->findKey({gen, lfd});
        if (letters != previousLetters) {
            // The break goes between stems. If the first stem was left out, stem 2 opens the list
            // without one.
            if (stem > 1 && previousLetters != QStringLiteral("ß")) report.write(ListPageBreak);
            // Forces a generation heading under the new stem heading.
            previousGen = -1;
            if (split) {
                // The first entry of a stem takes its own count back after the volume test: a stem
                // of five entries adds four to both counters here.
                --report.volume.count;
                --report.volume.total;
            }
            const QString entry = stem - 1 < entries.size() ? entries.at(stem - 1) : QString();
            report.writeLine(QStringLiteral("\\pard ") + report.styles.heading2 + QStringLiteral("\\qc\\widctlpar ") +
                             QStringLiteral("{\\b  Stamm ") + letters + QStringLiteral(":   }") +
                             ph::Esc(stemTitle(entry)) + report.styles.body + QStringLiteral("\\par "));
            previousLetters = letters;
            // The parents remembered for the child group headings belong to the stem before and
            // must not carry over.
            previousFather = previousMother = 0;
        }
        if (gen != previousGen) {
            // The stem part is cut off for the reader: 203 prints as "3. Generation". The text is
            // kept because NextVolumeIfDue receives it for the rows that follow.
            generationHeading = QString::number(gen % 100) + QStringLiteral(". Generation");
            report.write(QStringLiteral("\\par ") + report.styles.heading3 + QStringLiteral("\\qc\\widctlpar ") +
                         generationHeading + report.styles.body);
            previousGen = gen;
        }
        if (schematic) {
            writer.WriteChildGroupHeading(pn, kind, previousFather, previousMother);
            stab->setIndexName(QStringLiteral("SecIndex"));
            stab->findKey({gen, lfd});
        }
        if (db.GoToPN(pn)) report.AddSourceKeys(text(db.ATab, f::Quellen));
        if (!schematic && report.options().checked(opt::mVorspann)) {
            DescentLeadIn leadIn(c);
            const QString block = leadIn.DescendantListLeadIn(pn);
            if (!block.isEmpty()) report.writeLine(block);
            // The row is sought again, as the lead-in works on persons of its own before
            // WriteEntryBody needs the table.
            stab->setIndexName(QStringLiteral("SecIndex"));
            stab->findKey({gen, lfd});
        }
        report.writeLine(
            ph::DottedNumberIndexEntry(c, pn, letters, ph::FormatDescendantNumber(c, gen % 100, lfd, sort)));
        writer.WriteEntryBody(gen, lfd, pn, schematic, kind, flowing);
        ++perStem_[stem];
        written_ << pn;
    }
    if (finish) {
        // From here the guard no longer abandons the run, as the report is being closed in the
        // regular way.
        finished = true;
        report.FinishList(startPN_, true, report.options().checked(opt::mAbBem));
        run_.appendices.work().dropWorkTable();
    } else {
        // The report and the work table stay open for WriteUnassignedPersons, which has an undo
        // guard of its own.
        finished = true;
    }
}

int DescendantStemLists::WriteUnassignedPersons(const QList<int>& tablePersons) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    const int shownPN = db.state().CurrentPN;
    bool finished = false;
    const QString path = QDir(db.state().DatabaseDir).filePath(QStringLiteral("_NFLScr.db"));
    auto undo = qScopeGuard([&] {
        try {
            // The table is closed before its file and the side files SQLite may keep next to it
            // are deleted. This also runs after success, and it catches exceptions because none
            // may leave a scope guard.
            run_.appendices.work().closeListTable();
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QString::fromLatin1(suffix));
        } catch (const std::exception&) {
            // The scratch table goes as far as it can; the list run is undone below.
        }
        if (!finished) AbandonListRun(run_, shownPN);
    });
    // The entries of the stems and the children their unions marked "X" name.
    db::Table* stab = run_.appendices.work().workTable();
    familydb::PersonCircle circle(db);
    // The rows of the stems seed the circle, so this method has to run while the work table of
    // WriteDescendantStemLists is still there.
    if (stab)
        for (stab->first(); !stab->eof(); stab->next()) circle.AddToWorkList(number(stab, f::PN), 0);
    circle.ExtendPersonCircle(false, false, true, false);
    QSet<int> reached;
    // Both the work list and the circle's persons count as reached; leaving out either would list
    // persons twice in the report.
    for (const auto& [pn, gen] : circle.workList()) reached.insert(pn);
    for (const int pn : circle.persons()) reached.insert(pn);

    run_.appendices.work().createResultTable(path);
    db::Table* k = run_.appendices.work().listTable();
    int remaining = 0;
    for (const int pn : tablePersons) {
        // Passes over invalid numbers, persons the stems have reached and numbers the database
        // does not know.
        if (pn <= 0 || reached.contains(pn) || !db.GoToPN(pn)) continue;
        k->setIndexName(QString());
        // A person who occurs twice in the chosen table is listed once.
        if (k->findKey({pn})) continue;
        k->append();
        k->setValue(f::PN, pn);
        // Sorts by surname, given names and birth date. In plain character order the blank of " !"
        // comes before letters, so "Berg" with any given name stands before "Berger".
        k->setValue(f::Sort, reports::NormalizeSurname(text(db.ATab, f::FName)) + QStringLiteral(" !") +
                                 text(db.ATab, f::VName) + QStringLiteral(" !") + reports::BirthSortDate(db));
        k->post();
        ++remaining;
    }
    int written = 0;
    // Without remaining persons the section is left out, page break and heading included, and the
    // answer is 0.
    if (remaining > 0) {
        report.write(ListPageBreak);
        if (run_.control.status) run_.control.status(QStringLiteral("Nicht Zuordenbare werden erstellt"));
        report.writeLine(report.styles.heading2 + QStringLiteral("\\qc\\widctlpar Nicht zuordenbare Personen") +
                         report.styles.body + QStringLiteral("\\par "));
        ResultLists clan(run_);
        written = clan.WriteClanList(QString(), true, false);
    }
    if (run_.control.status) run_.control.status(QStringLiteral("Aufräumen"));
    finished = true;
    run_.appendices.work().closeListTable();
    // Without a start person from the stem pass the person shown at the start of this method is
    // used.
    report.FinishList(startPN_ > 0 ? startPN_ : shownPN, true, report.options().checked(opt::mAbBem));
    run_.appendices.work().dropWorkTable();
    if (run_.control.status) run_.control.status(QString());
    return written;
}

ItemResult RunDescendantStemListsItem(ListRun& run, const QStringList& entries, const QString& templateName,
                                      int layout, int kind) {
    reports::ReportOutput& report = run.report;
    // A layout other than SchematicLayout is taken as numbered and the kind is held within 0 to 3,
    // so that code and report kind below cannot run into each other.
    layout = layout == SchematicLayout ? SchematicLayout : NumberedLayout;
    kind = std::clamp(kind, 0, 3);
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    if (entries.isEmpty()) {
        run.ui.showMessage(2, QStringLiteral("GetLV2item: Es ist keine Listenvorlage definiert!"));
        return ItemResult::Stopped;
    }
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    reports::ReportOptionOverrides overrides(report.options());
    overrides.set(settings::options::mAusTab, false);
    // Kind 2 gives 67 in the numbered and 87 in the schematic layout.
    const int reportKind = (layout == SchematicLayout ? ReportKindSchematicStems : ReportKindNumberedStems) + kind;
    report.OpenReportFile(QFileInfo(templateName).completeBaseName(), reportKind);
    // If the report now open is not of this kind, for instance after a cancelled save dialog,
    // nothing may be written.
    if (report.OpenReportKind() != reportKind) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Die Nachfahrenliste"), [&] {
        DescendantStemLists stems(run);
        stems.WriteDescendantStemLists(entries, report.options().number(opt::GenCtr), layout * 10 + kind, true);
        return true;
    });
}

ItemResult RunDescendantStemsFromTableItem(ListRun& run, const QString& title, int layout, int kind,
                                           const std::function<QStringList()>& chooseAndBuild,
                                           const std::function<void()>& restoreTemplate,
                                           const std::function<QString()>& titleAfterChoice) {
    reports::ReportOutput& report = run.report;
    layout = layout == SchematicLayout ? SchematicLayout : NumberedLayout;
    kind = std::clamp(kind, 0, 3);
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    // "Kinder" and the user's template come back whatever happens below.
    reports::ReportOptionOverrides overrides(report.options());
    // Setting the option to its own value changes nothing yet, but it makes the overrides remember
    // it, so a change made while the template is built is undone too.
    overrides.set(reports::options::marriage::KindBox, report.options().number(reports::options::marriage::KindBox));
    overrides.set(settings::options::mAusTab, true);
    // Declared after the overrides and so run before them: first the list table is closed and the
    // template restored, then the options come back.
    auto restore = qScopeGuard([&] {
        run.appendices.work().closeListTable();
        if (restoreTemplate) restoreTemplate();
    });
    const QStringList entries = chooseAndBuild ? chooseAndBuild() : QStringList();
    if (entries.isEmpty()) return ItemResult::Stopped;
    QList<int> persons;
    // The persons are copied out now because the list table is closed next and
    // WriteUnassignedPersons later opens its own in that place. The list keeps the table's order,
    // the set serves the look-up for each person walked.
    if (db::Table* t = run.appendices.work().listTable())
        for (t->first(); !t->eof(); t->next()) persons << number(t, f::PN);
    const QSet<int> listed(persons.cbegin(), persons.cend());
    run.appendices.work().closeListTable();
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    const int reportKind = (layout == SchematicLayout ? ReportKindSchematicStems : ReportKindNumberedStems) + kind;
    // Without a title of its own the list is named after the template just built or chosen.
    const QString reportTitle = title.isEmpty() && titleAfterChoice ? titleAfterChoice() : title;
    report.OpenReportFile(reportTitle, reportKind);
    if (report.OpenReportKind() != reportKind) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Die Nachfahrenliste"), [&] {
        DescendantStemLists stems(run);
        // finish is false here, so the call after it must follow: it writes the rest and closes
        // the report.
        stems.WriteDescendantStemLists(entries, report.options().number(opt::GenCtr), layout * 10 + kind, false,
                                       listed, true);
        stems.WriteUnassignedPersons(persons);
        return true;
    });
}

}  // namespace lists
