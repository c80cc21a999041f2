/*
 * Writes the descendants of a person as an indented RTF list, walking depth first over a stack of
 * person and marriage lines kept by walk_. A person popped from the stack is written and pushes
 * the marriages one level deeper; a marriage is written and pushes its children. The phrase
 * context ctx_ and the database position are shared by all steps and move constantly, so each step
 * sets its person again before it reads. marriagesWritten_ keeps a marriage reached twice from
 * being followed twice. RunIndentedDescendantListItem opens the report file first and then runs
 * the list inside RunListGenerator.
 */
#include "lists/indentedlist.h"

#include "common/rtftext.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "lists/itemprotocol.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/entryparts.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/marriagetexts.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/sources/sourcelines.h"

#include <QScopeGuard>
#include <algorithm>
#include <exception>

namespace lists {

namespace opt = lists::options;
namespace f = familydb::fields;
using familydb::rows::text;

namespace {

// The list kind of this list's connected-person blocks: their items joined by line breaks
// inside the descendant's indented paragraph.
constexpr int kIndentedKind = 9;

QString titleFor(const reports::ReportOptions& o, int kind) {
    static const char* const kStemNames[] = {"FName", "FName2", "FName, rechter Teil", "FName, linker Teil"};
    switch (kind) {
    case NameStem: {
        // The clamp keeps the option value inside the four names of the array.
        const int item = std::clamp(o.number(reports::options::FNGrp), 0, 3);
        return QStringLiteral("Nachfahrenliste, Namensstämme (") + QString::fromLatin1(kStemNames[item]) +
               QLatin1Char(')');
    }
    case FatherStem: return QStringLiteral("Nachfahrenliste (VaterStämme)");
    case MotherStem: return QStringLiteral("Nachfahrenliste (MutterStämme)");
    default: return QStringLiteral("Nachfahrenliste");
    }
}

}  // namespace

IndentedDescendantList::IndentedDescendantList(ListRun& run) : run_(run), walk_(run.db, run.report.options()) {}

IndentedDescendantList::~IndentedDescendantList() = default;

void IndentedDescendantList::WriteIndentedDescendantList(int proband, int generations, int kind) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    // The proband stands at level 0, so 4 generations mean levels 0 to 3, unless
    // IndentedListMaxLevel is lower.
    const int limit = std::min(generations - 1, IndentedListMaxLevel);
    const QString title = titleFor(report.options(), kind);
    // Starts below level 0 so that the proband's own entry already raises it.
    deepest_ = -1;
    entries_ = 0;
    marriagesWritten_.clear();

    const int shownPN = db.state().CurrentPN;
    bool finished = false;
    // Runs on every way out, including a cancelled run, and does nothing once finished is set. It
    // is armed before StartList, so an error while the list is being started is undone as well.
    auto undo = qScopeGuard([&] {
        if (finished) return;
        try {
            if (report.isOpen()) report.CloseReportFile(false);
            run_.appendices.ReleaseTables();
            if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
            if (report.statusText) report.statusText(QString());
        } catch (const std::exception&) {
            // Undoing goes as far as it can; the error that ended the run is the one reported.
        }
    });

    const int startPN = report.StartList(title, false, false);
    ctx_ = std::make_unique<reports::phrases::PhraseContext>(db, report.options(), &report);
    ctx_->SetPerson(proband);
    WriteListTitlePage(*ctx_, title + QStringLiteral(":   ") + reports::phrases::PersonNameBold(*ctx_),
                       QStringLiteral("Nachfahrenliste"));
    reports::phrases::WriteProtectionNotice(*ctx_);
    report.writeLine(QStringLiteral("\\qc\\widctlpar {") + report.styles.sizeCaption +
                     QStringLiteral("Die fetten Nummern bedeuten Generationen.}\\par \\par "));

    walk_.Start();
    // The walk gets its surnames through this callback, which moves ctx_ to the person asked for.
    // Code that runs after the walk cannot expect ctx_ to stand where it was.
    walk_.surnameOf = [this](int pn) {
        ctx_->SetPerson(pn);
        return reports::phrases::SurnameByRule(*ctx_);
    };
    ctx_->SetPerson(proband);
    // The proband's surname is taken once and passed along with each marriage whose children are
    // pushed, so name stems are measured against the proband, not against the parent.
    const QString surname = reports::phrases::SurnameByRule(*ctx_);
    walk_.DescendantCode = QStringLiteral("1");
    walk_.PushDescendant(0, proband);

    {
        familydb::FrozenDisplaysGuard frozen(db);
        DescendantWalk::Line line;
        qint64 steps = 0;
        while (walk_.Pop(line)) {
            // Asked at every 64th line only. The exception leaves the loop, and the undo guard
            // then closes the report and returns to the person shown before.
            if (++steps % 64 == 0 && run_.control.cancelRequested && run_.control.cancelRequested())
                throw RunCancelled{};
            if (!line.marriage) {
                // A refused person gets the walk's latest cycle line in italics instead of an
                // entry, and no marriages are pushed. That ends a branch which would otherwise run
                // in a circle.
                if (!walk_.EnterPerson(line.level, line.number)) {
                    report.writeLine(RtfIndentPrologue(line.level) + QStringLiteral("\\keep\\widctlpar {\\i ") +
                                     reports::phrases::Esc(walk_.cycleLines().constLast()) + QStringLiteral("}\\par "));
                    continue;
                }
                report.writeLine(personEntry(line.number, line.level) + QStringLiteral("\\par "));
                ++entries_;
                deepest_ = std::max(deepest_, line.level);
                // personEntry has moved the database, so the person is looked up again. Someone
                // GoToValPN refuses has an entry but no marriages below it. With a limit of 3,
                // persons at level 3 are still written but their marriages are not.
                if (db.GoToValPN(line.number) && line.level + 1 <= limit)
                    walk_.PushValidMarriages(line.number, line.level + 1);
                continue;
            }
            // marriageLine reads the marriage from ETab, so this lookup must succeed first;
            // otherwise the line is dropped.
            if (!familydb::GoToEN(db, line.number)) continue;
            report.writeLine(marriageLine(line.level, line.count, line.sex));
            // Happens when both partners descend from the proband: the marriage is shown under
            // each of them, but its children follow only at the first place. The note is indented
            // at level - 1, the level of the descendant, because a marriage carries the level of
            // its children.
            if (marriagesWritten_.contains(line.number)) {
                report.writeLine(RtfIndentPrologue(line.level - 1) +
                                 QStringLiteral("{\\b {\\i == Ehengleichheit ==}} (siehe oben)\\par "));
                continue;
            }
            if (line.level <= limit) walk_.PushMarriageChildren(line.number, line.level, surname, kind);
            marriagesWritten_.insert(line.number);
        }
    }
    // From here the undo guard returns at once; closing the report is left to FinishList.
    finished = true;
    report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
}

// Builds the whole entry as one paragraph without its closing "\par ", which the caller adds. The
// calls in between may move ctx_ or the database, so SetPerson or GoToPN comes again before each
// part; leaving one out could mix in data of another person.
QString IndentedDescendantList::personEntry(int pn, int level) {
    namespace ent = reports::entries;
    familydb::FamilyDatabase& db = run_.db;
    QString t = RtfIndentPrologue(level) + QStringLiteral("\\keep\\widctlpar ");
    // This return comes before the register and reference steps, so a suppressed person enters
    // neither through this method.
    if (!db.GoToValPN(pn)) {
        ctx_->SetPerson(pn);
        return t + ctx_->SuppressedPersonText();
    }
    // Level 2 with an offset of 1 is generation 3. This number is used for the register key, the
    // stored reference and the bold figure, which therefore agree.
    const int generation = level + db.generationOffset();
    // The register files the person under its generation number.
    run_.report.CurrentIndexKey = QString::number(generation);
    run_.appendices.StoreRefNumber(pn, generation, false);
    ctx_->SetPerson(pn);
    // Kept as a copy, because ctx_ may show another person by the time the sex is needed again.
    const QString sex = ctx_->person().Geschl;
    // CountXMarriages receives no person number, so the database has to stand on pn.
    db.GoToPN(pn);
    const int marriages = familydb::CountXMarriages(db, sex);
    // The partners of the selected marriages go into the register with the descendant.
    if (marriages > 0) ent::RegisterXMarriagePartners(*ctx_, &run_.appendices);
    ctx_->SetPerson(pn);
    // With a negative offset the first generations can be 0 or less; they are written without a
    // number.
    if (generation > 0) t += QStringLiteral("{\\b ") + QString::number(generation) + QStringLiteral("} ");
    t += reports::phrases::PersonHeadline(*ctx_, nullptr);
    ctx_->SetPerson(pn);
    const QString birth = reports::phrases::BirthBaptismPhrase(*ctx_);
    if (!birth.isEmpty()) t += QStringLiteral(", ") + birth;
    ctx_->SetPerson(pn);
    const QString god = ctx_->on(reports::options::marriage::mPatF) ? ent::GodparentFieldText(*ctx_, nullptr) : QString();
    if (!god.isEmpty())
        t += QStringLiteral("\r\n\\line {\\i Paten: }") + god;
    else
        t += reports::phrases::FullStop(t);
    ctx_->SetPerson(pn);
    const QString death = reports::phrases::DeathPhraseWithCause(*ctx_).trimmed();
    if (!death.isEmpty()) t += QStringLiteral("\r\n\\line ") + death;
    while (t.endsWith(u' ') || t.endsWith(u',') || t.endsWith(u'.')) t.chop(1);
    // The loop above took off trailing spaces, commas and full stops, so the text gets exactly one
    // full stop whether or not a godparent or death part came last.
    t += QStringLiteral(".\r\n\\line ");
    // Godparents, godchildren and linked persons in the list's running form: every paragraph
    // of these blocks becomes a line of the descendant's indented paragraph.
    ctx_->SetPerson(pn);
    t += ent::GodparentsText(*ctx_, pn, marriages, sex, kIndentedKind, nullptr);
    // A "\par " left inside would end the descendant's paragraph too early.
    t.replace(QStringLiteral("\\par "), QStringLiteral("\r\n\\line "));
    ctx_->SetPerson(pn);
    t += ent::GodchildrenText(*ctx_, pn, kIndentedKind, nullptr);
    StripTrailingLine(t);
    ctx_->SetPerson(pn);
    t += ent::LinkedPersonsBlock(*ctx_, pn, kIndentedKind, false, nullptr);
    // The source keys are read from ATab directly, so the database must be back on pn after the
    // blocks of other persons.
    db.GoToPN(pn);
    run_.report.AddSourceKeys(text(db.ATab, f::Quellen));
    // The caller closes the paragraph right after this text; a line break left at the end would
    // show as an empty line.
    StripTrailingLine(t);
    ctx_->SetPerson(pn);
    return t;
}

// Expects ETab to stand on the marriage. A count of 0 or less gives an empty text.
QString IndentedDescendantList::marriageLine(int level, int count, const QString& sex) {
    if (count <= 0) return QString();
    familydb::FamilyDatabase& db = run_.db;
    // The descendant is the partner on the side of the given sex; any value other than "m" takes
    // the PNF field. This and the marriage number are read before EheEvent, which could move the
    // table.
    const int descendant = familydb::rows::number(db.ETab, sex == QLatin1String("m") ? f::PNM : f::PNF);
    const int en = familydb::rows::number(db.ETab, f::EN);
    QString t = RtfIndentPrologue(level - 1);
    int lastPartner = 0;
    const QString event = reports::entries::EheEvent(*ctx_, sex, count, lastPartner, descendant,
                                                     reports::phrases::listkind::DescendantList, true, nullptr);
    // A marriage without event text still gets a line, so that the children below it have a parent
    // line to hang under.
    t += (event.isEmpty() ? QStringLiteral("oo ... mit unbek. Partner(in)") : event) + QStringLiteral("\r\n\\line ");
    t += reports::sources::MarriageWitnessesText(*ctx_, descendant, en, false, kIndentedKind);
    StripTrailingLine(t);
    return t + QStringLiteral("\\par ");
}

ItemResult RunIndentedDescendantListItem(ListRun& run, int pn, int kind) {
    reports::ReportOutput& report = run.report;
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    // The clamp keeps the report code within four consecutive kinds, one for each list variant.
    const int code = ReportKindIndentedList + std::clamp(kind, 0, 3);
    report.OpenReportFile(CurrentPersonTitle(run.db, pn), code);
    // The kind of the open report shows whether the file was really opened for this list; if it
    // differs, nothing is written.
    if (report.OpenReportKind() != code) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Die Nachfahrenliste"), [&] {
        // The list object lives for this one run only, so its walk and its set of written
        // marriages start fresh.
        IndentedDescendantList list(run);
        list.WriteIndentedDescendantList(pn, report.options().number(opt::GenCtr), kind);
        return true;
    });
}

}  // namespace lists
