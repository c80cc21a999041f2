/*
 * Builds family sheets as RTF: a single sheet for one person, or a set of sheets for ancestors,
 * for descendants or for the persons of a table. The item functions at the end hand an opened
 * report to a FamilySheets object, whose Write methods call prepare() and then take the body of
 * each sheet from FamilySheetText(). The phrase context, the source notes and the list's work
 * table are shared along the way, so prepare() must come before the first sheet and release()
 * before the work table is dropped. Database and context both have a current person that the parts
 * of a sheet can move, hence the repeated SetPerson() and GoToPN() calls. The preview skips
 * prepare() and sets up a context of its own.
 */
#include "lists/familysheets.h"

#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "lists/descendantwalk.h"
#include "lists/kekulewalk.h"
#include "lists/itemprotocol.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "lists/worktables.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/entryparts.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/marriagetexts.h"
#include "reports/entries/parentblocks.h"
#include "reports/entries/supplements.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listroutines.h"
#include "reports/lists/listwork.h"
#include "reports/output/preview.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/references.h"
#include "reports/sources/sourcenotes.h"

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
namespace ent = reports::entries;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// Separates two sheets of a set, so it is written ahead of a sheet only when sheets_ is above 0.
// The sets write it once more before FinishList() when mQList or mONList is checked.
const QString kPageBreak = QStringLiteral("\r\n\\par \\page\\pard");
// FamilySheetText() both appends this and strips it by exact comparison, trailing space included,
// so a changed spelling also changes what gets stripped.
const QString kParPard = QStringLiteral("\\par \\pard ");

// Takes off one occurrence at most; a repeated suffix needs a second call, and a text without it
// stays as it is.
void removeSuffix(QString& s, const QString& suffix) {
    if (s.endsWith(suffix)) s.chop(suffix.size());
}

// A run without a cancel callback, such as the preview's, can't be cancelled.
bool cancelRequested(const RunControl& control) { return control.cancelRequested && control.cancelRequested(); }

}  // namespace

// Lists five numbers at most and counts the rest: seven numbers give five of them and " sowie 2
// weitere", an empty list gives an empty text. The numbers are doubles because a Kekule number
// doubles with each generation and soon outgrows an int.
QString JoinKekuleNumbers(const QList<double>& numbers) {
    QString t;
    for (qsizetype i = 0; i < numbers.size() && i < 5; ++i) {
        if (i > 0) t += QStringLiteral(", ");
        t += FloatToIntText(numbers.at(i));
    }
    if (numbers.size() > 5)
        t += QStringLiteral(" sowie ") + QString::number(numbers.size() - 5) + QStringLiteral(" weitere");
    return t;
}

// The context keeps a raw pointer to the notes. Members are destroyed in reverse order, so
// declaring the notes first lets them outlive the context.
struct FamilySheets::Impl {
    std::unique_ptr<reports::sources::SourceNotes> notes;
    std::unique_ptr<ph::PhraseContext> ctx;
};

// Context and notes stay null until prepare() creates them, and FamilySheetText() uses the context
// without checking it.
FamilySheets::FamilySheets(ListRun& run) : run_(run), d_(std::make_unique<Impl>()) {}

// Defined here because deleting the Impl needs its complete type.
FamilySheets::~FamilySheets() = default;

// Opens the work table first, because its path goes into the report and its pointer into the
// context. The notes get their report, styles and folder before the endnote table is started, and
// the context comes last since it borrows both work table and notes. Each caller pairs this with
// release().
void FamilySheets::prepare(int pn) {
    reports::ReportOutput& report = run_.report;
    run_.appendices.work().openWorkTable();
    if (db::Table* work = run_.appendices.work().workTable()) report.workTablePath = work->filePath();
    d_->notes = std::make_unique<reports::sources::SourceNotes>(run_.db, report.options());
    d_->notes->report = &report;
    d_->notes->styles = &report.styles;
    d_->notes->outputDir = report.OutputDir;
    d_->notes->StartEndnoteTable();
    d_->ctx = std::make_unique<ph::PhraseContext>(run_.db, report.options(), &report);
    d_->ctx->workTable = run_.appendices.work().workTable();
    d_->ctx->notes = d_->notes.get();
    d_->ctx->SetPerson(pn);
}

// Cuts the context's borrowed pointers but keeps the context itself. It may run twice, as it does
// when a set finishes normally and its scope guard follows, and it does nothing when prepare() was
// never reached.
void FamilySheets::release() {
    if (d_->ctx) {
        d_->ctx->notes = nullptr;
        d_->ctx->workTable = nullptr;
        d_->ctx->numberTable = nullptr;
    }
}

// Joins the parts in a fixed order: headline and life dates, media, marriages, godparents and
// godchildren, linked persons, parents, then the partner head with its marriages. The context is
// put back on pn between parts, so a new part inserted here should do the same and not rely on
// where the previous one stopped. The text is returned, not written, which lets the report and the
// preview share it.
QString FamilySheets::FamilySheetText(int pn) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    ph::PhraseContext& c = *d_->ctx;
    reports::sources::SourceNotes* notes = d_->notes.get();
    const int kind = ph::listkind::FamilySheet2;
    report.styles.htmlMode = -1;
    // Stays set after the return; the preview saves the old value and restores it.
    report.UseMainKekuleTable = true;

    // A person that can't be set gives an empty text unless it is suppressed, and the callers
    // write whatever comes back.
    if (!c.SetPerson(pn)) {
        // A hidden person shows its placeholder and nothing of its family.
        return c.person().suppressed ? ph::Esc(c.SuppressedPersonText()) + QStringLiteral("\\par \\pard \\par ")
                                     : QString();
    }
    // Copied while the context still stands on pn, because the values are needed again near the
    // end, after other parts have used the context.
    const QString sex = c.person().Geschl;
    const int father = c.person().Vater;
    const int mother = c.person().Mutter;

    QString t = ph::PersonHeadline(c, notes);
    c.SetPerson(pn);
    t += reports::lists::BuildIndexEntry(c);
    c.SetPerson(pn);
    const QString birth = ph::BirthBaptismPhrase(c);
    if (!birth.isEmpty()) t += QStringLiteral("\\par ") + birth;
    // TaufPat is read from the current row of ATab, so the row has to be moved to pn first.
    db.GoToPN(pn);
    QString godparents = text(db.ATab, f::TaufPat).trimmed();
    if (c.on(ropt::marriage::mPatF) && !godparents.isEmpty()) {
        if (!godparents.endsWith(u'.')) godparents += u'.';
        // Escaping comes before the source keys are turned into notes; the other way round, RTF
        // brought in by the notes would be escaped too.
        godparents = ph::Esc(godparents);
        if (notes) godparents = notes->SourceKeysToNotes(godparents);
        t += QStringLiteral("{\\i \r\n\\line Paten: }") + godparents;
    } else {
        // FullStop() looks at the text so far and returns only what has to be appended to it.
        t += ph::FullStop(t);
    }
    c.SetPerson(pn);
    const QString death = ph::DeathPhraseWithCause(c).trimmed();
    if (!death.isEmpty()) t += QStringLiteral("\r\n\\line ") + death;
    while (t.endsWith(u' ') || t.endsWith(u',') || t.endsWith(u'.')) t.chop(1);
    // The loop before this takes off all trailing spaces, commas and full stops, so the paragraph
    // ends in exactly one full stop: "in Bonn. ," becomes "in Bonn.".
    t += QStringLiteral(".") + kParPard;

    // PersonMediaText() takes the notes by reference, so this part is left out when there are
    // none.
    if (c.on(opt::Folge1) && notes) {
        c.SetPerson(pn);
        const QString media = ent::PersonMediaText(c, *notes, pn);
        if (!media.isEmpty()) t += media + QStringLiteral("\\par ");
    }

    // CountXMarriages() is given only the database and the sex, so it depends on the current row
    // being pn. The count also goes to the godparents part further down.
    db.GoToPN(pn);
    const int count = familydb::CountXMarriages(db, sex);
    if (count > 0) {
        c.SetPerson(pn);
        t += ent::MarriageBlock(c, pn, count, sex, kind, notes);
    }
    // Normalises the end of the text so that one paragraph end follows whatever the marriages
    // left. The order matters: a text ending in "\\par \\par \\pard " first loses "\\par \\pard ",
    // which exposes the other "\\par " to the next call, and then gets a single kParPard back.
    StripTrailingLine(t);
    removeSuffix(t, kParPard);
    removeSuffix(t, QStringLiteral("\\par "));
    t += kParPard;

    c.SetPerson(pn);
    t += ent::GodparentsText(c, pn, count, sex, kind, notes);
    c.SetPerson(pn);
    t += ent::GodchildrenText(c, pn, kind, notes);
    StripTrailingLine(t);
    // Drops an indented paragraph that was opened at the end but received no text.
    removeSuffix(t, QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar "));
    c.SetPerson(pn);
    t += ent::LinkedPersonsBlock(c, pn, kind, false, notes);
    EndRtfBlock(t);

    // Uses the father and mother saved at the start, so it doesn't matter where the linked persons
    // left the context.
    const QString parents = ent::ParentsBlock(c, father, mother, kind);
    if (!parents.isEmpty()) t += kParPard + parents;
    c.SetPerson(pn);
    const QString parentsMarriage = ent::CoupleMarriagePhrase(c, father, mother, notes);
    if (!parentsMarriage.isEmpty()) t += parentsMarriage + kParPard;

    // Row and count are taken afresh because the parts in between may have moved the tables.
    db.GoToPN(pn);
    const int marriages = familydb::CountXMarriages(db, sex);
    c.SetPerson(pn);
    t += kParPard + ent::FamilySheetPartnerHead(c, pn, marriages, sex);
    db.GoToPN(pn);
    // The result is dropped since marriages already holds it. Repeating the call gives the
    // marriages part the same starting state in the database as the partner head had.
    familydb::CountXMarriages(db, sex);
    c.SetPerson(pn);
    t += ent::FamilySheetMarriages(c, pn, sex, marriages, notes);
    c.SetPerson(pn);
    return t + kParPard + QStringLiteral("\\par ");
}

// Writes one sheet into the report the caller has opened. Unlike the sets it neither starts nor
// finishes a list and doesn't drop the work table. The guard also runs on an exception: it
// releases the context, clears the status and returns to the person shown before.
void FamilySheets::WriteFamilySheet(int pn) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    const int shownPN = db.state().CurrentPN;
    auto back = qScopeGuard([&] {
        release();
        if (run_.control.status) run_.control.status(QString());
        if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
    });
    // Declared after the guard above and so destroyed before it: the freeze ends first, then the
    // database goes back to shownPN.
    familydb::FrozenDisplaysGuard frozen(db);
    report.styles.pictureCounter = 0;
    if (run_.control.status) run_.control.status(QStringLiteral("Familienblatt wird erstellt"));
    prepare(pn);
    ph::PhraseContext& c = *d_->ctx;

    QString kekuleLine;
    // An empty list or a first number of 0 means the person has no Kekule number, and the line is
    // left out of the heading.
    const QList<double> numbers = db.FillKekBox(pn);
    if (!numbers.isEmpty() && numbers.first() > 0)
        kekuleLine = QStringLiteral("Kekule-Nr. ") + JoinKekuleNumbers(numbers) + QStringLiteral("\\par ");
    c.SetPerson(pn);
    report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Familienblatt:  }") + ph::PersonNameBold(c) +
                     QStringLiteral("\\par ") + kekuleLine + QStringLiteral("\\pard \\par "));
    report.writeLine(FamilySheetText(pn));
    sheets_ = 1;
}

// Gives the bold descendant number, preceded by an empty bookmark when mBmk or mPageRef is
// checked. Only the last two digits of the generation count: generation 3 with running number 12
// gets the bookmark G3_12, and 103 would give the same.
QString FamilySheets::descendantHead(int gen, int lfd, const QString& sort) {
    ph::PhraseContext& c = *d_->ctx;
    QString n = QStringLiteral("{\\b ") + ph::Esc(ph::FormatDescendantNumber(c, gen % 100, lfd, sort)) +
                QLatin1Char('}');
    const auto& o = run_.report.options();
    if (o.checked(ropt::mBmk) || o.checked(ropt::mPageRef)) {
        // The leading space ends the RTF control word the name is appended to; without it the name
        // would run into "bkmkstart".
        const QString name = QStringLiteral(" G") + QString::number(gen % 100) + QLatin1Char('_') + QString::number(lfd);
        n = QStringLiteral("{\\*\\bkmkstart") + name + QStringLiteral("}{\\*\\bkmkend") + name + QLatin1Char('}') + n;
    }
    return n;
}

// Writes heading, number line and body of one sheet. Which arguments count depends on the kind:
// kek for ancestors, generation and running for descendants, running alone for a table; callers
// pass 0 for the others. The index key is set before FamilySheetText() because that builds the
// person's index entry.
void FamilySheets::writeSetSheet(int pn, int kind, int running, int generation, double kek) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    ph::PhraseContext& c = *d_->ctx;
    const auto& o = report.options();
    const bool marks = o.checked(ropt::mBmk) || o.checked(ropt::mPageRef);
    QString numberText;
    c.SetPerson(pn);
    QString name = ph::PersonNameText(c);
    if (kind == AncestorSheetSet) {
        const QList<double> numbers = db.FillKekBox(pn);
        if (!numbers.isEmpty() && numbers.first() > 0) {
            const QString first = FloatToIntText(numbers.first());
            if (marks)
                numberText = QStringLiteral("{\\*\\bkmkstart K") + first + QStringLiteral("}{\\*\\bkmkend K") + first +
                             QLatin1Char('}');
            numberText += QStringLiteral("{\\b ") + first + QLatin1Char('}');
            // At most four numbers are passed on, so JoinKekuleNumbers() never adds its own
            // "sowie" here. With seven numbers the line shows the first in bold, four more, and
            // then " sowie 2 weitere" from the next statement.
            if (numbers.size() > 1) numberText += QStringLiteral(", ") + JoinKekuleNumbers(numbers.mid(1, 4));
            if (numbers.size() > 5)
                numberText += QStringLiteral(" sowie ") + QString::number(numbers.size() - 5) + QStringLiteral(" weitere");
            c.SetCurrentIndexKey(QLatin1Char(' ') + ph::KekuleNumberLink(c, first, ph::listkind::AncestorList));
            ph::PrefixVolumeToIndexKey(c);
        }
        name.replace(u':', u' ');
        // The heading carries the number under which the walk reached the person, while the number
        // line below it starts with the first one from FillKekBox().
        report.write(report.styles.heading3 + QStringLiteral("\\qc\\widctlpar ") + FloatToIntText(db.Gen(kek)) +
                     QStringLiteral(". Generation: ") + FloatToIntText(kek) + QLatin1Char(' ') + name.trimmed() +
                     report.styles.body + QStringLiteral("\\par "));
    } else if (kind == DescendantSheetSet) {
        // Reads Sort from the row the work table stands on, so the caller must have found this
        // person's row just before. Without a table the sort text is empty.
        db::Table* stab = run_.appendices.work().workTable();
        const QString sort = stab ? text(stab, f::Sort) : QString();
        numberText = descendantHead(generation, running, sort);
        const QString bold = ph::Esc(ph::FormatDescendantNumber(c, generation % 100, running, sort));
        name.replace(u':', u' ');
        report.write(report.styles.heading3 + QStringLiteral("\\qc\\widctlpar ") + QString::number(generation % 100) +
                     QStringLiteral(". Generation: ") + bold + QLatin1Char(' ') + name.trimmed() + report.styles.body +
                     QStringLiteral("\\par "));
        c.SetCurrentIndexKey(QLatin1Char(' ') + ph::DescendantNumberText(c, generation, running, sort) +
                             QLatin1Char(' '));
        ph::PrefixVolumeToIndexKey(c);
    } else {
        c.SetPerson(pn);
        QString heading = name + ph::Esc(ph::LifeDatesSummary(c, o.checked(ropt::mInxNZus)));
        heading.remove(QStringLiteral(": "));
        report.write(report.styles.heading3 + QStringLiteral("\\qc\\widctlpar ") + QStringLiteral("Familienblatt ") +
                     QString::number(running) + QStringLiteral(": ") + heading + report.styles.body +
                     QStringLiteral("\\par "));
        c.SetCurrentIndexKey(QLatin1Char(' ') + ph::PersonNumberLink(c, running, QString()));
    }
    // Written for all three kinds. A table sheet has no number, so there it is only an empty
    // paragraph.
    report.writeLine(QStringLiteral("{\\b ") + numberText + QStringLiteral("}\\par "));
    report.writeLine(FamilySheetText(pn));
    ++sheets_;
}

// Records a person in the work table, which the ancestor and table sets search to give nobody a
// second sheet. A person the context can't be set to gets no row.
void FamilySheets::enterIntoWorkTable(int pn, double kek) {
    ph::PhraseContext& c = *d_->ctx;
    if (!c.SetPerson(pn)) return;
    try {
        ent::EnterIntoWorkTable(c, pn, kek);
    } catch (const std::exception&) {
        // A person the table holds already stays as it is (the row was cancelled).
    }
}

// Tells the descendant set whether a person already has an entry in the reference table; that set
// calls StoreRefNumber() after each sheet. Without an open reference table the answer is no. The
// index is switched for the search only and reset before returning.
bool FamilySheets::referenced(int pn) {
    db::Table* t = run_.appendices.referenceTable();
    if (!t || !t->isActive()) return false;
    t->setIndexName(QStringLiteral("InxPN"));
    const bool found = t->findKey({pn});
    t->setIndexName(QString());
    return found;
}

// Works in two stages: the walk fills a Kekule table, then its rows are read into memory and
// written as sheets. False is returned only when CheckBudget() refuses the run; cancelling leaves
// by exception. In both cases the guard undoes what was begun.
bool FamilySheets::WriteAncestorSheetSet(int pn, double k) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    // Anything below 1 starts at 1. A higher start numbers pn itself with it: with 4, the parents
    // become 8 and 9.
    const double start = k >= 1 ? k : 1;
    const int generations = report.options().number(opt::GenCtr);
    const int shownPN = db.state().CurrentPN;
    sheets_ = 0;
    ListRunTables tables(db, &run_.appendices.work());
    bool finished = false;
    auto undo = qScopeGuard([&] {
        release();
        if (finished) return;
        // The guard runs in a destructor, possibly while another exception is under way; one
        // escaping from here would end the program.
        try {
            tables.dropRunTables();
            if (report.isOpen()) report.CloseReportFile(false);
            run_.appendices.ReleaseTables();
            run_.appendices.work().dropWorkTable();
            if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
        } catch (const std::exception&) {
            // Undoing goes as far as it can; the error that ended the run is the one reported.
        }
    });
    KekuleWalk walk(db, tables, run_.ui, &run_.control);
    // Asked before StartList(), so a refused run has written nothing yet.
    if (!walk.CheckBudget(generations, start)) return false;
    report.styles.pictureCounter = 0;
    const int startPN = report.StartList(QStringLiteral("FamilienBlattSatz_VF"), true, false);
    prepare(pn);
    ph::PhraseContext& c = *d_->ctx;
    c.SetPerson(pn);
    WriteListTitlePage(c, QStringLiteral("Familienblattsatz Vorfahren: ") + ph::PersonNameBold(c),
                       QStringLiteral("Familienblattsatz"));
    {
        familydb::FrozenDisplaysGuard frozen(db);
        walk.BuildKekuleWorkTable(pn, generations, start);
        tables.OpenKekuleWorkTable();
        db::Table* kt = tables.KTab();
        // Copied out first, so the sheets may move the tables without disturbing the loop, and the
        // total is known for NextVolumeIfDue().
        QList<std::pair<double, int>> rows;
        kt->setIndexName(QString());
        for (kt->first(); !kt->eof(); kt->next()) rows.append({kt->fieldByName(f::Kek).asFloat(), number(kt, f::PN)});
        db::Table* stab = run_.appendices.work().workTable();
        for (const auto& [kek, person] : rows) {
            if (cancelRequested(run_.control)) throw RunCancelled{};
            // findKey() searches the index in force, and a sheet written in between may have
            // changed it, so it is reset on each pass.
            stab->setIndexName(QString());
            if (stab->findKey({person})) continue;  // an implex ancestor: its sheet stands at its first number
            if (!db.GoToValPN(person)) continue;
            // A refusal ends the loop but not the run: the sheets written so far are kept and the
            // list is finished as usual.
            if (!report.NextVolumeIfDue(int(rows.size()), FloatToIntText(kek), QString())) break;
            if (sheets_ > 0) report.write(kPageBreak);
            report.AddSourceKeys(text(db.ATab, f::Quellen));
            writeSetSheet(person, AncestorSheetSet, 0, 0, kek);
            enterIntoWorkTable(person, kek);
        }
    }
    tables.dropRunTables();
    if (report.options().checked(ropt::mQList) || report.options().checked(ropt::mONList)) report.write(kPageBreak);
    release();
    // Set before FinishList(), so from here on the guard only releases the context and an error
    // while finishing no longer triggers the undo.
    finished = true;
    report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
    run_.appendices.work().dropWorkTable();
    return true;
}

void FamilySheets::undoSet(int shownPN) { AbandonListRun(run_, shownPN); }

// First walks the descendants and numbers them in the work table, then writes the sheets in order
// of generation and running number. Kind and surname go to PushChildren(), which decides who is
// entered. Cancelling throws, and the guard then abandons the run.
bool FamilySheets::WriteDescendantSheetSet(int pn, int generations, int kind) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    const int shownPN = db.state().CurrentPN;
    sheets_ = 0;
    bool finished = false;
    auto undo = qScopeGuard([&] {
        release();
        if (!finished) undoSet(shownPN);
    });
    static const char* const kStemNames[] = {"FName", "FName2", "FName, rechter Teil", "FName, linker Teil"};
    // The title names the chosen line of descent; for name stems FNGrp picks the wording, clamped
    // to 0 to 3 so that it stays inside the array.
    QString title;
    switch (kind) {
    case NameStem:
        title = QStringLiteral("Familienblattsatz Nachfahren, Namensstämme (") +
                QString::fromLatin1(kStemNames[std::clamp(report.options().number(ropt::FNGrp), 0, 3)]) +
                QLatin1Char(')');
        break;
    case FatherStem: title = QStringLiteral("Familienblattsatz Nachfahren, VaterStämme"); break;
    case MotherStem: title = QStringLiteral("Familienblattsatz Nachfahren, MutterStämme"); break;
    default: title = QStringLiteral("Familienblattsatz Nachfahren, komplett"); break;
    }
    report.styles.pictureCounter = 0;
    const int startPN = report.StartList(title, true, false);
    prepare(pn);
    ph::PhraseContext& c = *d_->ctx;
    c.SetPerson(pn);
    WriteListTitlePage(c, title + QStringLiteral(":   ") + ph::PersonNameBold(c), QStringLiteral("Familienblattsatz"));
    db::Table* stab = run_.appendices.work().workTable();
    if (!stab) throw std::runtime_error("Die Arbeitstabelle der Liste ist nicht geöffnet.");

    DescendantWalk walk(db, report.options());
    walk.Start();
    walk.ClearGenerationCounters();
    // Moves the shared context to the person asked about, so code that follows a call must set its
    // own person again. The captured context lives as long as the walk.
    walk.surnameOf = [&c](int person) {
        c.SetPerson(person);
        return ph::SurnameByRule(c);
    };
    c.SetPerson(pn);
    const QString surname = ph::SurnameByRule(c);
    walk.DescendantCode = QStringLiteral("1");
    walk.PushDescendant(1, pn);
    {
        familydb::FrozenDisplaysGuard frozen(db);
        DescendantWalk::Line line;
        qint64 steps = 0;
        while (walk.Pop(line)) {
            // Single steps are cheap, so the callback is asked only every 64th time.
            if (++steps % 64 == 0 && cancelRequested(run_.control)) throw RunCancelled{};
            if (line.marriage || !walk.EnterPerson(line.level, line.number)) continue;
            if (!db.GoToValPN(line.number)) continue;
            // Children are pushed without looking at the limit and dropped here: with three
            // generations, those of level 3 are pushed as level 4 and end at this line.
            if (line.level > generations) continue;
            // A person for whom PushChildren() returns false is not entered in the work table and
            // therefore gets no sheet.
            if (walk.PushChildren(line.number, line.level + 1, surname, kind))
                walk.AddToWorkTable(*stab, line.level, line.number, line.code);
        }
    }

    // The keys are collected first because writing a sheet changes the table's index and row.
    // Integer division keeps generations below 100: 7 stays, 107 is left out.
    QList<std::pair<int, int>> keys;
    stab->setIndexName(QStringLiteral("SecIndex"));
    for (stab->first(); !stab->eof(); stab->next())
        if (number(stab, f::Gen) / 100 == 0) keys.append({number(stab, f::Gen), number(stab, f::Lfd)});
    for (const auto& [gen, lfd] : keys) {
        if (cancelRequested(run_.control)) throw RunCancelled{};
        stab->setIndexName(QStringLiteral("SecIndex"));
        if (!stab->findKey({gen, lfd})) continue;
        const int person = number(stab, f::PN);
        if (referenced(person)) continue;
        if (!report.NextVolumeIfDue(int(keys.size()), ph::DescendantNumberText(c), QString())) break;
        // Finds the row again, since starting a new volume may have moved the table and
        // writeSetSheet() reads Sort from the current row.
        stab->setIndexName(QStringLiteral("SecIndex"));
        stab->findKey({gen, lfd});
        if (db.GoToPN(person)) report.AddSourceKeys(text(db.ATab, f::Quellen));
        if (sheets_ > 0) report.write(kPageBreak);
        writeSetSheet(person, DescendantSheetSet, lfd, gen, 0);
        run_.appendices.StoreRefNumber(person, -10, false);
        // Cleared so that nothing written after this sheet carries the person's index key.
        c.SetCurrentIndexKey(QString());
    }
    for (const QString& cycle : walk.cycleLines())
        report.writeLine(QStringLiteral("\\pard \\widctlpar {\\i ") + ph::Esc(cycle) + QStringLiteral("}\\par "));
    if (report.options().checked(ropt::mQList) || report.options().checked(ropt::mONList)) report.write(kPageBreak);
    release();
    finished = true;
    report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
    run_.appendices.work().dropWorkTable();
    return true;
}

// Needs a PN column; without one it shows a message and returns false before a list is started.
// Sort is optional and only affects order and volume labels. The persons are read into memory and
// the table is closed before the first sheet.
bool FamilySheets::WriteTableSheetSet(const QString& path) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    const int shownPN = db.state().CurrentPN;
    sheets_ = 0;
    bool finished = false;
    auto undo = qScopeGuard([&] {
        release();
        if (!finished) undoSet(shownPN);
    });
    db::Table table;
    table.setTableName(path);
    table.open();
    if (!table.hasField(f::PN)) {
        run_.ui.showMessage(2, QStringLiteral("Tabelle nicht geeignet!"));
        return false;
    }
    const bool sorted = table.hasField(f::Sort);
    if (sorted && CheckAllSortsMarked(table)) {
        bool has = false;
        for (const auto& def : table.indexDefs()) has = has || def.name == QLatin1String("InxF2");
        if (!has) {
            // Adding the index needs exclusive use, and the mode is changed only while the table
            // is closed, hence the two rounds of closing and opening. Afterwards the table is
            // shared again.
            table.close();
            table.setExclusive(true);
            table.open();
            table.addIndex(QStringLiteral("InxF2"), f::Sort + QStringLiteral(";") + f::PN, db::ixCaseInsensitive);
            table.close();
            table.setExclusive(false);
            table.open();
        }
    }
    // The persons in the order of the table's Sort values (row order without them); the
    // sheets move no table of the user's.
    QList<std::pair<int, QString>> persons;
    for (table.first(); !table.eof(); table.next())
        persons.append({number(&table, f::PN), sorted ? text(&table, f::Sort) : QString()});
    table.close();
    // A stable sort keeps persons with equal Sort values in row order; upper and lower case count
    // as equal.
    if (sorted)
        std::stable_sort(persons.begin(), persons.end(),
                         [](const auto& a, const auto& b) { return a.second.compare(b.second, Qt::CaseInsensitive) < 0; });

    report.styles.pictureCounter = 0;
    const int startPN = report.StartList(QStringLiteral("FamilienBlattSatz_Tab"), true, false);
    // A table has no root person, so the context starts on the person shown when the run began.
    prepare(shownPN);
    report.writeLine(report.styles.heading2 + QStringLiteral("\\qc\\widctlpar ") +
                     QStringLiteral("Familienblattsatz nach Tabelle: ") + ph::Esc(QFileInfo(path).fileName()) +
                     report.styles.body + QStringLiteral("\\par "));
    report.WriteTocField(1);
    db::Table* stab = run_.appendices.work().workTable();
    int running = 0;
    {
        familydb::FrozenDisplaysGuard frozen(db);
        for (const auto& [person, sort] : persons) {
            if (cancelRequested(run_.control)) throw RunCancelled{};
            stab->setIndexName(QString());
            // Rows without a usable number and persons who already had a sheet are passed over
            // before the counter moves: the rows 5, 5, 9 give sheet 1 for person 5 and sheet 2 for
            // person 9.
            if (person <= 0 || stab->findKey({person})) continue;
            // A person the table names but the database no longer holds, or one output must
            // hide, gets no sheet.
            if (!db.GoToValPN(person)) continue;
            ++running;
            if (!report.NextVolumeIfDue(int(persons.size()), QString::number(running), ph::SortFieldFirstPart(sort)))
                break;
            if (sheets_ > 0) report.write(kPageBreak);
            report.AddSourceKeys(text(db.ATab, f::Quellen));
            // Entered before the sheet is written, unlike in the ancestor set, and with 0 because
            // a table gives no Kekule number.
            enterIntoWorkTable(person, 0);
            writeSetSheet(person, TableSheetSet, running, 0, 0);
            d_->ctx->SetCurrentIndexKey(QString());
        }
    }
    if (report.options().checked(ropt::mQList) || report.options().checked(ropt::mONList)) report.write(kPageBreak);
    release();
    finished = true;
    report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
    run_.appendices.work().dropWorkTable();
    return true;
}

// ---------------------------------------------------------------- the preview

bool FamilySheetPreviewText(familydb::FamilyDatabase& db, reports::ReportOutput& report, int pn, QString& text) {
    // Cleared before the first check, so a return of false leaves the caller with an empty text
    // and not an old one.
    text.clear();
    if (report.tablesIdle && !report.tablesIdle()) return false;
    reports::ReportOptionOverrides overrides(report.options());
    for (const QString& id : {ropt::mNamen, ropt::mOrte, ropt::mBerufe, ropt::mBmk, ropt::mPageRef})
        overrides.set(id, false);
    overrides.set(ropt::QuGrp, 0);
    // Plain characters for the signs the preview cannot show as RTF escapes.
    const QString marriage = report.options().text(ropt::marriage::Zverh);
    if (marriage.contains(QStringLiteral("\\u8734?"))) overrides.set(ropt::marriage::Zverh, QStringLiteral("oo"));
    const QString burial = report.options().text(ropt::Zbest);
    if (burial.contains(QStringLiteral("\\u9645?"))) overrides.set(ropt::Zbest, QString(QChar(0x2021)));
    // FamilySheetText() changes report fields that a report still open relies on, so both are
    // saved here and put back on every way out.
    const QString indexKey = report.CurrentIndexKey;
    const bool mainTable = report.UseMainKekuleTable;
    auto restore = qScopeGuard([&] {
        report.CurrentIndexKey = indexKey;
        report.UseMainKekuleTable = mainTable;
    });
    familydb::FrozenDisplaysGuard frozen(db);
    // Ends before the freeze does, so the database returns to pn while the displays are still
    // frozen.
    auto back = qScopeGuard([&] { db.GoToPN(pn); });
    // No work table and no report behind the phrases: a report file left open (a single
    // sheet) keeps its work table, registers and notes, which the preview must not touch; in
    // a preview no person is listed.
    reports::sources::SourceNotes notes(db, report.options());
    notes.styles = &report.styles;
    notes.outputDir = report.OutputDir;

    // The sheet's body as the report writes it, from a run of its own.
    reports::ListAppendices appendices(db, report);
    // The empty control means no status messages and no cancelling.
    ListRun run{db, report, appendices, ui::interaction(), {}};
    FamilySheets sheets(run);
    // Takes the place of prepare(), which would open the work table and start the endnotes. The
    // object's own notes stay null, so FamilySheetText() hands none to its parts and leaves out
    // the media block; only the context knows the local notes.
    sheets.d_->ctx = std::make_unique<ph::PhraseContext>(db, report.options(), nullptr);
    sheets.d_->ctx->notes = &notes;
    QString rtf = sheets.FamilySheetText(pn);
    sheets.release();
    // Matches four backslashes in a row, so the pair inside the SEQ text is left for its own
    // removal. Line breaks go before that removal, as one in the middle would prevent the match.
    rtf.replace(QStringLiteral("\\\\\\\\"), QStringLiteral("/"));
    rtf.remove(QStringLiteral("\r\n"));
    rtf.remove(QStringLiteral("SEQ Abb. \\\\* ARABIC "));
    text = reports::PreviewPlainText(rtf);
    return true;
}

// ---------------------------------------------------------------- the menu items

ItemResult RunFamilySheetItem(ListRun& run, int pn) {
    reports::ReportOutput& report = run.report;
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    report.OpenReportFile(CurrentPersonTitle(run.db, pn), ReportKindFamilySheet);
    // OpenReportFile() gives no result here; comparing the kind of the open report shows whether
    // the wanted one is really open.
    if (report.OpenReportKind() != ReportKindFamilySheet) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Das Familienblatt"), [&] {
        FamilySheets sheets(run);
        sheets.WriteFamilySheet(pn);
        return true;
    });
}

// Leaves the opening of the report to RunKekuleListItem() and supplies only the generator, whose
// false means the run was refused.
ItemResult RunAncestorSheetSetItem(ListRun& run, int pn, double k) {
    return RunKekuleListItem(
        run, pn, k, ReportKindAncestorSheetSet,
        [&] {
            FamilySheets sheets(run);
            return sheets.WriteAncestorSheetSet(pn, k);
        },
        QStringLiteral("Der Familienblattsatz"));
}

ItemResult RunDescendantSheetSetItem(ListRun& run, int pn, int kind) {
    reports::ReportOutput& report = run.report;
    // The kind is added to the base report kind, so base to base + 3 belong to these sets;
    // clamping keeps a stray value from reaching another report kind.
    kind = std::clamp(kind, 0, 3);
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    const int reportKind = ReportKindDescendantSheetSet + kind;
    report.OpenReportFile(CurrentPersonTitle(run.db, pn), reportKind);
    if (report.OpenReportKind() != reportKind) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Der Familienblattsatz"), [&] {
        FamilySheets sheets(run);
        return sheets.WriteDescendantSheetSet(pn, report.options().number(opt::GenCtr), kind);
    });
}

ItemResult RunTableSheetSetItem(ListRun& run) {
    reports::ReportOutput& report = run.report;
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    const QString path = ChooseListTable(run);
    // With no table chosen the item stops before any report is opened.
    if (path.isEmpty()) return ItemResult::Stopped;
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    // The report takes the table's file name without its last extension: "a.b.db" gives "a.b".
    report.OpenReportFile(QFileInfo(path).completeBaseName(), ReportKindTableSheetSet);
    if (report.OpenReportKind() != ReportKindTableSheetSet) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Der Familienblattsatz"), [&] {
        FamilySheets sheets(run);
        return sheets.WriteTableSheetSet(path);
    });
}

}  // namespace lists
