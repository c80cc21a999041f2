/*
 * Follows one line of ancestors upwards and writes entries for its persons, either for a single
 * proband or for the entries of a template, each under its own heading. LinePersons collects
 * persons and numbers first, then WriteLine turns that list into report text. The two list writers
 * prepare what WriteLine relies on: the phrase context ctx_ with its work table, notes and number
 * table, and the reset of entries_ and cycles_. Scope guards in them take back report, tables and
 * shown person when a run throws. The menu functions check, ask and open the report before they
 * start a writer.
 */
#include "lists/stemlists.h"

#include "common/namekeys.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/children.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "lists/numberedlist.h"
#include "lists/stemdescent.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/clanentries.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/marriagetexts.h"
#include "reports/entries/parentblocks.h"
#include "reports/entries/supplements.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/references.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/sourcenotes.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <exception>

namespace lists {

namespace opt = lists::options;
namespace f = familydb::fields;
namespace lk = reports::phrases::listkind;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// Captions for the surname rules 0 to 3, picked by position, so their order has to follow the
// numbers of the FNGrp option. They serve headings; the comparison of names goes through
// SurnameByRule in surnameOf.
const char* const kSurnameRules[] = {"FName", "FName2", "FName, rechter Teil", "FName, linker Teil"};

QString surnameRuleText(const reports::ReportOptions& o) {
    // The clamp keeps the index inside the four captions: a rule of 7 shows the text of rule 3, a
    // negative one that of rule 0.
    return QString::fromLatin1(kSurnameRules[std::clamp(o.number(reports::options::FNGrp), 0, 3)]);
}

// The generation a line is measured by: that of its Kekule number. A name line of a proband
// without number keeps k = 0, whose generation is 0: no limit cuts it (a cycle still ends it).
int lineGeneration(double k) { return k > 0 ? KekuleGeneration(k) : 0; }

}  // namespace

// tables_ shares the work tables of the run's appendices, the same ones WriteStemList looks at to
// see whether it joins a list already running.
StemLists::StemLists(ListRun& run) : run_(run), tables_(run.db, &run.appendices.work()) {}

// Members are destroyed in reverse order of declaration, so notes_ goes before ctx_, and tables_
// last. The context holds plain pointers into both and owns neither; clearing them first means it
// is never destroyed with a pointer to notes that are already gone.
StemLists::~StemLists() {
    if (ctx_) {
        ctx_->workTable = nullptr;
        ctx_->numberTable = nullptr;
        ctx_->notes = nullptr;
    }
}

// Moves the person table to pn and leaves it there, so a caller reads the fields it needs
// beforehand. The context is a local one: using ctx_ would change the person a running entry works
// with, and LinePersons can be called before ctx_ exists. A number of 0 or a missing person gives
// an empty name.
QString StemLists::surnameOf(int pn) {
    if (pn <= 0 || !run_.db.GoToPN(pn)) return QString();
    reports::phrases::PhraseContext c(run_.db, run_.report.options(), &run_.report);
    c.SetPerson(pn);
    return reports::phrases::SurnameByRule(c);
}

// Father and mother lines take the parent's number as stored. A name line compares the surname of
// each parent with that of the stem, the father first, so he is followed even if the mother bears
// the name too. throughMother decides in LinePersons between the steps 2k and 2k + 1; with a
// result of 0 it has no meaning.
int StemLists::nextInLine(int stemKind, int pn, const QString& surname, bool& throughMother) {
    familydb::FamilyDatabase& db = run_.db;
    throughMother = false;
    if (!db.GoToPN(pn)) return 0;
    // Both numbers are read before surnameOf is called, because that moves the person table to the
    // parent's row.
    const int father = number(db.ATab, f::Vater);
    const int mother = number(db.ATab, f::Mutter);
    if (stemKind == FatherStems) return father;
    throughMother = true;
    if (stemKind == MotherStems) return mother;
    throughMother = false;
    if (father > 0 && surnameOf(father) == surname) return father;
    throughMother = true;
    if (mother > 0 && surnameOf(mother) == surname) return mother;
    return 0;
}

QList<StemPerson> StemLists::LinePersons(int stemKind, int pn, int limit, double k, double c, const QString& surname) {
    familydb::FamilyDatabase& db = run_.db;
    QList<StemPerson> line;
    QSet<int> seen;
    while (pn > 0 && lineGeneration(k) <= limit && !seen.contains(pn)) {
        if (!db.GoToPN(pn)) break;  // a person number that names nobody ends the line
        seen.insert(pn);
        line.append({pn, k, c});
        bool throughMother = false;
        pn = nextInLine(stemKind, pn, surname, throughMother);
        if (throughMother) {
            // A name line keeps k = 0 for a proband without number.
            if (k > 0 || stemKind != NameStems) k = 2 * k + 1;
            c = 2 * c + 1;
        } else {
            k *= 2;
            c *= 2;
        }
    }
    // Holds when the next parent already stands in the line: for the chain 7, 12, 7 the list keeps
    // 7 and 12, and the message names 7. An unknown parent leaves pn at 0 and adds no message.
    if (pn > 0 && seen.contains(pn) && db.GoToPN(pn))
        cycles_ << QStringLiteral("Die Stammlinie kehrt bei PN ") + QString::number(pn) +
                       QStringLiteral(" zu sich selbst zurück (zirkuläre Abstammung); sie endet dort.");
    return line;
}

// Needs ctx_, so one of the list writers must have set it up. Any layout value other than 1 and 2
// falls to the full entry, and the short form takes no filter.
QString StemLists::entryText(int pn, double k, double c) {
    reports::phrases::PhraseContext& x = *ctx_;
    const bool filter = x.number(reports::options::marriage::KdSelGrp) != 0;
    // A name line without Kekule numbers shows 0 at every entry: the position numbers along
    // the line (1, 3, 6, 12, ...) would read as Kekule numbers the persons do not have.
    const bool unnumbered = k <= 0;
    if (unnumbered) c = 0;
    QString text;
    switch (x.number(opt::LayoutGrp)) {
    case 1: text = reports::entries::AncestorEntryChildLines(x, pn, filter, lk::AncestorList, k, c); break;
    case 2: text = reports::entries::AncestorEntryShort(x, pn, k, c); break;
    default: text = reports::entries::AncestorEntry(x, pn, filter, lk::AncestorList, k, c); break;
    }
    if (unnumbered) {
        // The prefix for the numbers 0 and 0 is built with the same context as the entry, so that
        // it can be found again in the finished text. The bold 0 goes in front of the tab command
        // that ends the prefix: start of the match, plus its length, minus the five characters of
        // that command. Without a match the text stays as it is.
        const QString bare = reports::entries::KekuleNumberPrefix(x, 0, 0);
        const qsizetype at = text.indexOf(bare);
        if (at >= 0) text.insert(at + bare.size() - QStringLiteral("\\tab ").size(), QStringLiteral("{\\b 0}"));
    }
    return text;
}

// Siblings get the proband's own k and c, since they share his place in the line: with k = 4 each
// of their entries is built with 4. Persons refused by GoToValPN are skipped and do not count in
// entries_.
void StemLists::writeProbandAndSiblings(int pn, double k, double c) {
    familydb::FamilyDatabase& db = run_.db;
    for (const int p : ProbandAndFullSiblings(db, pn)) {
        if (!db.GoToValPN(p)) continue;
        // Quellen is read from the row GoToValPN has just chosen, before entryText gets a chance
        // to move the table.
        run_.report.AddSourceKeys(text(db.ATab, f::Quellen));
        run_.report.writeLine(entryText(p, k, c) + QStringLiteral("\\par "));
        ++entries_;
    }
}

// The parents of the last person of a name line, when its entry was a full one.
void StemLists::writeParentsBlock(int pn) {
    familydb::FamilyDatabase& db = run_.db;
    reports::phrases::PhraseContext& x = *ctx_;
    if (!db.GoToPN(pn)) return;
    const int father = number(db.ATab, f::Vater);
    const int mother = number(db.ATab, f::Mutter);
    // One known parent is enough for the block; with neither, not even an empty paragraph is
    // written.
    if (father <= 0 && mother <= 0) return;
    const int layout = x.number(opt::LayoutGrp);
    QString parents = layout == 1   ? reports::entries::ParentsBlockCompact(x, father, mother, 1)
                      : layout == 2 ? reports::entries::ParentsBlockShort(x, father, mother)
                                    : reports::entries::ParentsBlock(x, father, mother, 1);
    QString block;
    if (!parents.isEmpty()) block = QStringLiteral("\\keep\\widctlpar ") + parents;
    const QString marriage = reports::entries::CoupleMarriagePhrase(x, father, mother, x.notes);
    if (!marriage.isEmpty()) block += marriage + QStringLiteral("\r\n\\line ");
    // The last condition tests the wording of the parents text. It depends on the phrase used by
    // the block functions, so a change of that phrase there also changes when children are listed
    // here.
    if (layout != 2 && x.number(reports::options::marriage::KindBox) != 0 &&
        !parents.contains(QStringLiteral("nicht bek"))) {
        int count = 0;
        const QString children = reports::entries::ChildEntry(x, father, mother, 1, x.notes, &count);
        if (count > 0) {
            // The marriage part ends with a line break, while the children open a paragraph of
            // their own; the break is taken off first so that no blank line stands between them.
            StripTrailingLine(block);
            const QString word = count == 1 ? QStringLiteral("Kind") : QStringLiteral("Kinder");
            block += QStringLiteral("\\par \\pard \\li1134\\widctlpar ") +
                     (layout == 1 ? QStringLiteral("{\\i ") + word + QStringLiteral(":}")
                                  : QStringLiteral("{\\i ") + word + QStringLiteral(" dieses Paares:}")) +
                     children;
        }
    }
    if (!block.isEmpty())
        run_.report.writeLine(QStringLiteral("\\pard \\li1134\\widctlpar ") + block + QStringLiteral("\\par \\par "));
}

// Works on a finished list, so the entry code may move the person table without disturbing the
// walk. The result counts the persons reached, hidden ones included, while entries_ counts
// entries: a line of 4 with one hidden person and no siblings answers 4 and adds 3.
int StemLists::WriteLine(int stemKind, int pn, int limit, bool siblings, double k, double c, const QString& surname) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    reports::phrases::PhraseContext& x = *ctx_;
    const QList<StemPerson> line = LinePersons(stemKind, pn, limit, k, c, surname);
    const bool withSiblings = siblings && x.on(opt::mPGeschw);
    // Nothing in this class sets the flag to true; that is left to the phrase code which builds an
    // entry. Clearing it here keeps the value of an earlier line from deciding about the parents
    // block at the end.
    x.LastEntryWritten = false;
    int visited = 0;
    int last = 0;
    for (const StemPerson& p : line) {
        // Throwing, instead of returning, leaves finished unset in the list writer, so its undo
        // guard runs. The test stands between persons, which means that an entry once begun is
        // completed.
        if (run_.control.cancelRequested && run_.control.cancelRequested()) throw RunCancelled{};
        ++visited;
        last = p.pn;
        if (!db.GoToValPN(p.pn)) {
            // Passed over without an entry; the line goes on through the parents.
            x.LastEntryWritten = false;
            continue;
        }
        // A line without Kekule numbers files no number register entries (its numbers are 0).
        const QString number = FloatToIntText(p.k);
        // A hidden first person has already raised visited to 1, so the next one arrives with 2
        // and no siblings are written: they belong to the start of the line alone.
        if (visited == 1 && withSiblings) {
            report.writeLine(reports::phrases::PersonNumberIndexEntry(x, p.pn, number));
            writeProbandAndSiblings(p.pn, p.k, p.c);
            continue;
        }
        // A person the report file holds already gets its short reference and ends the line.
        const bool stop = reports::phrases::IsListed(x, p.pn);
        // The calls before may have moved the person table; it is put back on this person before
        // Quellen is read.
        db.GoToPN(p.pn);
        report.AddSourceKeys(text(db.ATab, f::Quellen));
        report.writeLine(reports::phrases::PersonNumberIndexEntry(x, p.pn, number));
        report.writeLine(entryText(p.pn, p.k, p.c) + QStringLiteral("\\par "));
        ++entries_;
        if (stop) {
            x.LastEntryWritten = false;
            return visited;
        }
    }
    // The parents of the last person close a name line that ends for want of a parent of the
    // name (not one cut at the generation limit).
    bool throughMother = false;
    // Asking nextInLine once more tells the ends of a line apart: at the generation limit or in a
    // cycle it still finds a parent and no block follows, at a true end it answers 0. A hidden
    // last person has cleared LastEntryWritten and gets no block either.
    if (stemKind == NameStems && last > 0 && x.LastEntryWritten && nextInLine(stemKind, last, surname, throughMother) <= 0)
        writeParentsBlock(last);
    return visited;
}

// The line is walked once to fill the Kekule work table and again by WriteLine. The table comes
// first so that the numbers of persons further up are at hand through numberTable when the first
// entry is built.
int StemLists::WriteStemList(int stemKind, int proband, double k) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    const reports::ReportOptions& o = report.options();
    entries_ = 0;
    cycles_.clear();
    const int shownPN = db.state().CurrentPN;
    bool finished = false;
    // Runs on every exit but does nothing once finished is set. The exceptions are caught inside
    // because a scope guard acts in a destructor, where one that escapes would end the program.
    auto undo = qScopeGuard([&] {
        if (finished) return;
        try {
            tables_.dropRunTables();
            if (report.isOpen()) report.CloseReportFile(false);
            report.UseMainKekuleTable = true;
            if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
        } catch (const std::exception&) {
            // Undoing goes as far as it can; the error that ended the run is the one reported.
        }
    });
    // A further stem list in a report that is still open joins its output: the persons
    // written there stay written.
    db::Table* running = run_.appendices.work().workTable();
    const bool joining = report.isOpen() && running && running->isActive();
    // A joined list leaves the running report as it is and returns to the person shown now; a new
    // one gets its start person from StartList.
    const int startPN =
        joining ? shownPN
                : report.StartList(stemKind == MotherStems ? QStringLiteral("Mutterstammliste") : QStringLiteral("Stammliste"),
                                   false, true);
    tables_.OpenWorkTable();
    notes_ = std::make_unique<reports::sources::SourceNotes>(db, o);
    notes_->StartEndnoteTable();
    ctx_ = std::make_unique<reports::phrases::PhraseContext>(db, o, &report);
    ctx_->workTable = tables_.STab();
    ctx_->notes = notes_.get();

    const int generations = std::max(1, o.number(opt::GenCtr));
    const int g = KekuleGeneration(k > 0 ? k : 1);
    // The proband's own generation counts as the first: with 4 generations and a start in
    // generation g, the last one allowed is g + 3. A proband without number is measured as if he
    // had number 1.
    const int limit = g + generations - 1;
    ctx_->SetPerson(proband);
    const QString name = reports::phrases::PersonNameBold(*ctx_);
    QString caption = stemKind == FatherStems   ? QStringLiteral("Vaterstamm:   ")
                      : stemKind == MotherStems ? QStringLiteral("Mutterstamm:   ")
                                                : QStringLiteral("Namensstamm (") + surnameRuleText(o) +
                                                      QStringLiteral("):  ");
    report.writeLine(report.styles.heading2 + QStringLiteral("\\qc\\widctlpar ") + caption + name + report.styles.body +
                     QStringLiteral("\\par \\pard "));
    reports::phrases::WriteProtectionNotice(*ctx_);

    // The line's persons with their numbers in the Kekule work table.
    const double start = stemKind == NameStems ? k : std::max(1.0, k);
    const QString surname = stemKind == NameStems ? surnameOf(proband) : QString();
    tables_.CreateKekuleWorkTable();
    for (const StemPerson& p : LinePersons(stemKind, proband, limit, start, 1, surname))
        if (!tables_.AddKekuleRow(p.pn, p.k)) break;
    ctx_->numberTable = tables_.KTab();
    // Decided by k and not by start: a line that merely counts from 1 has numbers of its own,
    // which say nothing about the main Kekule table.
    report.UseMainKekuleTable = k > 0;
    // LinePersons has left the person table at the upper end of the line, so it is set back to the
    // proband.
    db.GoToPN(proband);

    const QString lines = StemDescentLinesText(*ctx_, report.styles, start, 1);
    if (!lines.isEmpty()) report.write(lines);
    {
        familydb::FrozenDisplaysGuard frozen(db);
        WriteLine(stemKind, proband, limit, false, start, 1, surname);
    }
    for (const QString& line : cycles_) report.writeLine(QStringLiteral("\\par ") + reports::phrases::Esc(line));
    // The context lets go of the number table before dropRunTables removes it.
    ctx_->numberTable = nullptr;
    tables_.dropRunTables();
    finished = true;
    report.FinishList(startPN, false, o.checked(opt::mAbBem));
    report.UseMainKekuleTable = true;
    return entries_;
}

// The lowest start decides: entries numbered 4, 5, 6 are measured from 4, but 4, 2 from 1, because
// a later number is smaller than the first. With 3 generations the limit is then the generation of
// that number plus 2. Numbers below 1 count as 1, and an empty template gives the plain number of
// generations.
int TemplateStemLimit(const QStringList& entries, int generations) {
    if (entries.isEmpty()) return generations;
    double a = std::max(1.0, settings::EntryKekule(entries.first()));
    for (qsizetype i = 1; i < entries.size(); ++i)
        if (settings::EntryKekule(entries.at(i)) < a) a = 1;
    return KekuleGeneration(a) + std::max(1, generations) - 1;
}

// Entries must hold at least one item, since the first one is read without a test;
// RunStemTemplateItem turns an empty template away beforehand. The help table has to be built
// before the report is started, as numberTable points to it during the whole run.
int StemLists::WriteStemsByTemplate(int stemKind, const QStringList& entries, const QString& templateName,
                                    const QString& helpTablePath) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    const reports::ReportOptions& o = report.options();
    entries_ = 0;
    cycles_.clear();
    const int shownPN = db.state().CurrentPN;
    reports::ListWorkTables& work = run_.appendices.work();
    // The help table is the run's: closed and deleted on every path out.
    auto dropHelp = qScopeGuard([&] {
        try {
            if (ctx_) ctx_->numberTable = nullptr;
            work.closeListTable();
            QFile::remove(helpTablePath);
        } catch (const std::exception&) {
            // A help table that cannot be removed stays in the database folder.
        }
    });
    bool finished = false;
    auto undo = qScopeGuard([&] {
        if (finished) return;
        try {
            if (report.isOpen()) report.CloseReportFile(false);
            report.UseMainKekuleTable = true;
            if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
        } catch (const std::exception&) {
            // Undoing goes as far as it can; the error that ended the run is the one reported.
        }
    });

    const int generations = std::max(1, o.number(opt::GenCtr));
    AncestorHelpTable help(run_);
    // This return leaves finished unset, so the undo guard also closes the report that the caller
    // has opened.
    if (help.Build(entries, templateName, stemKind, generations, helpTablePath, true) == HelpTableNoTemplate) return -1;

    const int startPN = report.StartList(
        stemKind == MotherStems ? QStringLiteral("Mütterstammliste") : QStringLiteral("Stammliste"), true, false);
    tables_.OpenWorkTable();
    notes_ = std::make_unique<reports::sources::SourceNotes>(db, o);
    notes_->StartEndnoteTable();
    ctx_ = std::make_unique<reports::phrases::PhraseContext>(db, o, &report);
    ctx_->workTable = tables_.STab();
    ctx_->notes = notes_.get();
    ctx_->numberTable = work.listTable();
    report.UseMainKekuleTable = false;

    // The same start number that TemplateStemLimit works out for itself. Both must follow one
    // rule, because the descent lines are drawn from a while the stems are cut by the limit.
    double a = std::max(1.0, settings::EntryKekule(entries.first()));
    for (qsizetype i = 1; i < entries.size(); ++i)
        if (settings::EntryKekule(entries.at(i)) < a) a = 1;
    const int limit = TemplateStemLimit(entries, generations);
    const QString base = reports::phrases::Esc(QFileInfo(templateName).completeBaseName());

    if (stemKind != FatherStems)
        report.writeLine(report.styles.heading2 + QStringLiteral("\\qc\\widctlpar Ahnenliste") + report.styles.body +
                         QStringLiteral("\\pard \\qc\\widctlpar {\\b ") +
                         (stemKind == MotherStems ? QStringLiteral("nach Mutter-Stämmen:   ")
                                                  : QStringLiteral("nach Namensstämmen (") + surnameRuleText(o) +
                                                        QStringLiteral("):   ")) +
                         base + QStringLiteral("}\\par \\par "));
    static const char* const kTitles[] = {"Ahnenliste nach Vater-Stämmen:   ", "Ahnenliste nach Mutter-Stämmen:   ",
                                          "Ahnenliste nach Namensstämmen:   "};
    // The titles are picked by stem kind in the order father, mother, name; the clamp keeps an
    // unexpected kind inside the array.
    WriteListTitlePage(*ctx_, QString::fromUtf8(kTitles[std::clamp(stemKind, 0, 2)]) + base,
                       QStringLiteral("Ahnenstammliste"));
    const int leads = CountBlankLeadItems(entries);
    const QString stemsNotice = ProbandStemsNotice(leads);
    if (!stemsNotice.isEmpty()) report.writeLine(stemsNotice);
    const QString preface = DescentPrefaceNotice(report);
    if (!preface.isEmpty()) report.writeLine(preface);
    reports::phrases::WriteProtectionNotice(*ctx_);

    bool firstWritten = true;
    const int helpRows = help.rows();
    {
        familydb::FrozenDisplaysGuard frozen(db);
        for (const QString& item : entries) {
            const int pn = settings::EntryPN(item);
            const double k = std::max(1.0, settings::EntryKekule(item));
            // Such a stem would yield an empty line. Skipping it here, before the volume check and
            // the heading, avoids a heading with nothing below it.
            if (KekuleGeneration(k) > limit) continue;
            // A refusal ends the loop but not the run: the stems written so far are still finished
            // and closed in the normal way below.
            if (!report.NextVolumeIfDue(helpRows, item.trimmed(), QString())) break;
            QString heading = reports::phrases::Esc(item.trimmed());
            // Entries that begin with a blank are marked with a bullet, provided the template has
            // more than one of them. In father stems the number follows, so k = 4 puts the bullet
            // and a 4 before the name.
            if (leads > 1 && item.startsWith(u' '))
                heading.prepend(stemKind == FatherStems ? QStringLiteral("{\\u9679? }") + FloatToIntText(k) + u' '
                                                        : QStringLiteral("{\\u9679? }"));
            report.write(report.styles.heading3 + heading + report.styles.body);
            const QString surname = stemKind == NameStems ? surnameOf(pn) : QString();
            const QString lines = StemDescentLinesText(*ctx_, report.styles, k, a);
            if (!lines.isEmpty()) report.write(lines);
            const int before = entries_;
            // Siblings are offered to the first stem actually written, which need not be the first
            // entry, as those beyond the limit are skipped.
            WriteLine(stemKind, pn, limit, firstWritten, k, 1, surname);
            firstWritten = false;
            // NextVolumeIfDue is called once per stem, however many entries the stem has. The rest
            // is added here: 5 entries add 4 to both counters, a single one adds nothing.
            if (o.checked(opt::mSplit) && entries_ - before > 1) {
                report.volume.count += entries_ - before - 1;
                report.volume.total += entries_ - before - 1;
            }
        }
    }
    for (const QString& line : cycles_) report.writeLine(QStringLiteral("\\par ") + reports::phrases::Esc(line));
    ctx_->numberTable = nullptr;
    finished = true;
    report.FinishList(startPN, true, o.checked(opt::mAbBem));
    report.UseMainKekuleTable = true;
    // The work table stays until FinishList has returned, so it is still there while the report is
    // being closed.
    run_.appendices.work().dropWorkTable();
    return entries_;
}

// ------------------------------------------------------------------ menu items

ItemResult RunStemListItem(ListRun& run, int pn, double k, int stemKind) {
    // The report kind is the base plus the stem kind, so the stem kinds have to stay 0, 1 and 2.
    // The count of entries is not used: a list without entries is a success too.
    return RunKekuleListItem(run, pn, k, ReportKindStemList + stemKind, [&] {
        StemLists list(run);
        list.WriteStemList(stemKind, pn, k);
        return true;
    });
}

// The questions come before the report is opened, so a refusal or a cancelled file choice leaves
// no report behind. The help table's path is settled here, but the table itself is built inside
// the run.
ItemResult RunStemTemplateItem(ListRun& run, int stemKind, bool round, const QStringList& entries,
                               const QString& templateName) {
    reports::ReportOutput& report = run.report;
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    if (entries.isEmpty()) {
        run.ui.showMessage(2, QStringLiteral("Hilfstabelle: Es ist keine Listenvorlage definiert!"));
        return ItemResult::Stopped;
    }
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;

    const QString helpTable = ChooseHelpTablePath(run, QFileInfo(templateName).completeBaseName() + QStringLiteral(".db"));
    if (helpTable.isEmpty()) {
        run.ui.showMessage(1, QStringLiteral("Abbruch"));
        return ItemResult::Stopped;
    }

    const int kind = (round ? ReportKindStemRound : ReportKindStemList) + stemKind;
    // "Umlauf": the short entry, the age at death, no header line; put back afterwards.
    const QHash<QString, QVariant> saved = report.options().overrides();
    // The whole set of overrides is put back, not just the three changed below, and this happens
    // on each way out, also when the report did not open.
    auto restore = qScopeGuard([&] { report.options().setOverrides(saved); });
    if (round) {
        report.options().override(opt::LayoutGrp, 2);
        report.options().override(reports::options::mAlter, true);
        report.options().override(reports::options::mKopfZeil, false);
    }
    report.OpenReportFile(QFileInfo(templateName).completeBaseName(), kind);
    // The kind now open is the test of success: if it is not the one asked for, the report was not
    // opened and nothing may be written.
    if (report.OpenReportKind() != kind) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Die Stammliste"), [&] {
        StemLists list(run);
        return list.WriteStemsByTemplate(stemKind, entries, templateName, helpTable) >= 0;
    });
}

// Only the last extension counts, in upper or lower case: "Mueller.LVV" gives father stems,
// "x.lvn2" name stems with rule 2. A plain "lvn" without its digit is not recognised and falls
// back to the settings.
std::pair<int, int> TemplateStemKind(const QString& templateName) {
    const QString ext = QFileInfo(templateName).suffix().toLower();
    if (ext == QStringLiteral("lvv")) return {FatherStems, -1};
    if (ext == QStringLiteral("lvm")) return {MotherStems, -1};
    if (ext.size() == 4 && ext.startsWith(QStringLiteral("lvn")) && ext.at(3).isDigit())
        return {NameStems, ext.at(3).digitValue()};
    return {-1, -1};
}

ItemResult RunStemTemplateMenuItem(ListRun& run, bool round, const QStringList& entries, const QString& templateName) {
    auto [stemKind, rule] = TemplateStemKind(templateName);
    // The surname rule of a name-stem template holds for this run only.
    reports::ReportOutput& report = run.report;
    // Saved here as well as in RunStemTemplateItem: the inner guard goes back to a state that
    // still holds the surname rule, and this one then removes the rule.
    const QHash<QString, QVariant> saved = report.options().overrides();
    auto restore = qScopeGuard([&] { report.options().setOverrides(saved); });
    if (rule >= 0) report.options().override(settings::options::FNGrp, rule);
    if (stemKind < 0) stemKind = std::clamp(report.options().number(settings::options::LVGrp), 0, 2);
    return RunStemTemplateItem(run, stemKind, round, entries, templateName);
}

}  // namespace lists
