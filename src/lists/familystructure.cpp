/*
 * Draws a person's ancestors as a character chart in the report and follows it with a register of
 * the chart's lines by family name. WriteFamilyStructureList runs one line at a time: stepFather
 * or stepName picks the parent to follow and stacks the other one, AdvanceStructureLine draws the
 * parent reached, and the frame stacked last starts the next line once the current one ends. Each
 * chart line consists of two fixed-width buffers, conn_ for the bars above and entry_ for the
 * persons, which must be written before they are cleared. The steps work through shared members
 * (person_, gen_, kek_, stack_, pending_), so their order matters.
 */
#include "lists/familystructure.h"

#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"

#include <QScopeGuard>
#include <algorithm>
#include <exception>

namespace lists {

namespace opt = lists::options;
namespace f = familydb::fields;
namespace ph = reports::phrases;
using familydb::rows::number;
using familydb::rows::text;

namespace {

constexpr int kStackFrames = 256;
constexpr int kLineLimit = 500;
// The count stands at 1 after a header, so the 61st chart line of the first page brings it to 62
// and moves to a new page.
constexpr int kPageLines = 62;

QString blankLine() { return QString(StructureLineWidth, u' '); }

// Cuts only on the right: the blanks on the left hold the columns of the chart in place.
QString trimmedRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}

}  // namespace

// The phrase context lives from the start of WriteFamilyStructureList to its end.
// StructureFamilyName dereferences it for any pn of 1 or more, so such calls belong inside a run.
struct FamilyStructureList::Impl {
    std::unique_ptr<ph::PhraseContext> ctx;
};

FamilyStructureList::FamilyStructureList(ListRun& run) : run_(run), d_(std::make_unique<Impl>()) {}

FamilyStructureList::~FamilyStructureList() = default;

// The name that decides whether a line goes on. No person gives an empty name, and a suppressed
// person gives the placeholder text, which is then compared like any other name.
QString FamilyStructureList::StructureFamilyName(int pn) {
    if (pn < 1) return QString();
    ph::PhraseContext& c = *d_->ctx;
    if (!c.SetPerson(pn)) return c.person().suppressed ? c.SuppressedPersonText() : QString();
    if (kind_ == ReportKindStructureFName) return ph::WithoutNameMarks(c.person().FName).trimmed();
    return ph::WithoutNameMarks(ph::SurnameByRule(c)).trimmed();
}

// Columns count from 1. Text overwrites what is there and is clipped at both ends, so the buffer
// keeps its width.
void FamilyStructureList::put(QString& buffer, int col, const QString& t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        const qsizetype at = col - 1 + i;
        if (at >= 0 && at < buffer.size()) buffer[at] = t.at(i);
    }
}

// lastColumn is the column of the last character: "42" with lastColumn 6 and width 6 fills columns
// 1 to 6 with four blanks and 42. Longer text is cut to the width.
void FamilyStructureList::putRight(QString& buffer, int lastColumn, int width, const QString& t) {
    put(buffer, lastColumn - width + 1, t.rightJustified(width, u' ', true));
}

void FamilyStructureList::ClearStructureLines() {
    conn_ = blankLine();
    entry_ = blankLine();
}

// The report gets the line escaped for RTF with the control words of tail behind it; plain_ keeps
// the bare line.
void FamilyStructureList::writeOut(const QString& line, const QString& tail) {
    run_.report.writeLine(ph::Esc(line) + tail);
    plain_ << line;
}

// A full stack refuses the frame, and the callers then end the current line through continue_. The
// message appears once, until a push finds the stack empty again.
bool FamilyStructureList::push(const Frame& frame) {
    if (stack_.size() >= kStackFrames) {
        if (!stackWarned_) run_.ui.showMessage(2, QStringLiteral("ToStack: StackOverflow"));
        stackWarned_ = true;
        return false;
    }
    if (stack_.isEmpty()) stackWarned_ = false;
    stack_.append(frame);
    return true;
}

void FamilyStructureList::StartStructureLine() {
    ClearStructureLines();
    ++lineCounter_;
    const bool wasOverflow = overflow_;
    overflow_ = lineCounter_ >= kLineLimit - int(stack_.size());
    // Kept from the first overflow only; the closing note of the chart names this line.
    if (overflow_ && !wasOverflow && firstLineWithoutBranches_ == 0) firstLineWithoutBranches_ = lineCounter_ + 1;
    put(entry_, 11, stemName_.left(25));
    putRight(entry_, 6, 6, QString::number(lineCounter_));
    putRight(entry_, 9, 3, QString::number(gen_));
    // A stacked person is still to be drawn further down, so its generation needs a bar through
    // this line. The mark stays until a line starts in that column or a change of name clears it.
    for (const Frame& fr : stack_)
        if (fr.gen >= 0 && fr.gen <= StructureMaxGeneration) pending_[fr.gen] = true;
    for (int g = std::max(startGen_, 0); g <= std::min(gen_, StructureMaxGeneration); ++g)
        if (pending_[g]) {
            put(conn_, column(g), QStringLiteral("|"));
            put(entry_, column(g), QStringLiteral("|"));
        }
    register_.append({lineCounter_, person_, gen_, kek_, stemName_});
}

// Called once before each pair of conn_ and entry_ is written, since the call itself counts the
// line. With continuing set it does nothing more until the page is full.
void FamilyStructureList::WriteStructureHeader(bool continuing) {
    ++pageLines_;
    if (continuing && pageLines_ < kPageLines) return;
    // The header is composed in the same two buffers, so the unfinished line is set aside and put
    // back at the end. On a page change its bars are written at the foot of the old page, and the
    // caller writes them again below the new header.
    const QString keptConn = conn_, keptEntry = entry_;
    if (continuing) writeOut(trimmedRight(conn_));
    ClearStructureLines();
    for (int tens = 0; tens <= 4; ++tens) put(entry_, column(tens * 10), QString::number(tens));
    const QString tensLine = trimmedRight(entry_);
    run_.report.writeLine((continuing ? QStringLiteral("\\page ") : QString()) + ph::Esc(tensLine) +
                          QStringLiteral("\\par "));
    plain_ << tensLine;
    ClearStructureLines();
    put(entry_, 1, QStringLiteral(" Zeile Gn Familienname"));
    for (int g = 0; g <= StructureMaxGeneration; ++g) put(entry_, column(g), QString::number(g % 10));
    writeOut(trimmedRight(entry_), QStringLiteral("\\par \\pard \\sl-120\\slmult0 "));
    pageLines_ = 1;
    conn_ = keptConn;
    entry_ = keptEntry;
}

// Draws the person the step has just reached; without a parent (person_ 0) the line stays as it
// is.
void FamilyStructureList::AdvanceStructureLine() {
    if (person_ <= 0) return;
    if (const auto it = drawn_.constFind(person_); it != drawn_.constEnd()) {
        pointer_ = trimmedRight(entry_) + QStringLiteral("-> Zeile ") + QString::number(it.value());
        // A generation beyond the limit ends the loop of the line in WriteFamilyStructureList;
        // pointer_ is then written in place of entry_.
        gen_ = limit_ + 1;
        stack_.resize(std::min(stack_.size(), stackTopBeforeStep_));
        return;
    }
    const bool within = gen_ <= limit_;
    // A new family name gets its own line: the old one is written first, then the new one starts
    // with the parent's name and hangs below the child by a bar in the child's column.
    if (nameChange_ && within) {
        WriteStructureHeader(true);
        writeOut(trimmedRight(conn_));
        writeOut(trimmedRight(entry_));
        ClearStructureLines();
        if (previousGen_ >= 0 && previousGen_ <= StructureMaxGeneration) pending_[previousGen_] = false;
        stemName_ = StructureFamilyName(person_).left(64);
        StartStructureLine();
        put(conn_, column(previousGen_), QStringLiteral("|"));
        // A partner stacked in this step has the same generation, so StartStructureLine has set a
        // bar here. It is blanked because the new person is joined from the child, not from above.
        put(conn_, column(gen_), QStringLiteral(" "));
        if (previousGen_ >= 0 && previousGen_ <= StructureMaxGeneration) pending_[previousGen_] = false;
    }
    // The person is filed with the line it is drawn in (after a change of name, the new one).
    drawn_.insert(person_, lineCounter_);
    if (within) {
        put(entry_, column(gen_) - 1, QStringLiteral("-o"));
    } else {
        // Beyond the limit a ">" in the last permitted column shows that the ancestry goes on.
        const int limitColumn = column(limit_);
        if (conn_.at(limitColumn - 2) == u'|') put(entry_, limitColumn - 1, QStringLiteral(" "));
        put(entry_, limitColumn, QStringLiteral(">"));
    }
}

// Moves one generation up. Doubling gives the father's Kekule number, and the mother's is one
// more: from 5 the father is 10 and the mother 11. Both parents come back as 0 when the person is
// not found.
void FamilyStructureList::beginStep(int& father, int& mother) {
    familydb::FamilyDatabase& db = run_.db;
    previousGen_ = gen_;
    ++gen_;
    kek_ *= 2;
    stackTopBeforeStep_ = stack_.size();
    father = 0;
    mother = 0;
    if (db.GoToPN(person_)) {
        father = number(db.ATab, f::Vater);
        mother = number(db.ATab, f::Mutter);
    }
}

// Follows the father and stacks the mother, unless branching has stopped or the limit is passed.
// Only the kind ReportKindStructureFather starts a new line when the father's name differs from
// the stem.
void FamilyStructureList::stepFather() {
    familydb::FamilyDatabase& db = run_.db;
    int father = 0, mother = 0;
    beginStep(father, mother);
    if (mother > 0 && db.GoToPN(mother) && !overflow_ && gen_ <= limit_)
        if (!push({mother, kek_ + 1, gen_})) continue_ = false;
    person_ = father > 0 && db.GoToPN(father) ? father : 0;
    nameChange_ = false;
    if (kind_ == ReportKindStructureFather && person_ > 0) nameChange_ = StructureFamilyName(person_) != stemName_;
}

// Follows the parent who carries the stem name, the father if both do, and stacks the other. If
// neither does, a new name starts with the father, or with the mother when there is no father.
void FamilyStructureList::stepName() {
    familydb::FamilyDatabase& db = run_.db;
    int father = 0, mother = 0;
    beginStep(father, mother);
    if (father > 0 && !db.GoToPN(father)) father = 0;
    if (mother > 0 && !db.GoToPN(mother)) mother = 0;
    const QString fatherName = StructureFamilyName(father);
    const QString motherName = StructureFamilyName(mother);
    const bool canPush = !overflow_ && gen_ <= limit_;
    nameChange_ = false;
    if (fatherName != stemName_ && motherName != stemName_) {
        nameChange_ = true;
        if (father > 0) {
            if (mother > 0 && canPush && !push({mother, kek_ + 1, gen_})) continue_ = false;
            person_ = father;
        } else {
            person_ = mother;
            kek_ += 1;
        }
    } else if (fatherName != stemName_) {
        // The father is stacked before kek_ is raised for the mother: from person 3 his frame
        // keeps 6 and the line goes on with 7.
        if (father > 0 && canPush && !push({father, kek_, gen_})) continue_ = false;
        person_ = mother;
        kek_ += 1;
    } else {
        if (mother > 0 && canPush && !push({mother, kek_ + 1, gen_})) continue_ = false;
        person_ = father;
    }
    // A person without the followed parent ends the line; no new name is taken then.
    if (person_ <= 0) nameChange_ = false;
}

void FamilyStructureList::WriteFamilyStructureList(int startPN, int kind, int generations, double startK) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    kind_ = kind;
    if (startK < 1) startK = 1;
    const int shownPN = db.state().CurrentPN;
    bool finished = false;
    // Runs on every exit. After an error or a cancel it closes the report as unfinished and shows
    // the earlier person again; exceptions are swallowed here so that the first error gets
    // through.
    auto undo = qScopeGuard([&] {
        if (run_.control.status) run_.control.status(QString());
        if (finished) return;
        try {
            if (report.isOpen()) report.CloseReportFile(false);
            if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
        } catch (const std::exception&) {
            // Undoing goes as far as it can; the error that ended the run is the one reported.
        }
    });
    familydb::FrozenDisplaysGuard frozen(db);
    d_->ctx = std::make_unique<ph::PhraseContext>(db, report.options(), &report);
    static const char* const kStemNames[] = {"FName", "FName2", "FName, rechter Teil", "FName, linker Teil"};
    const QString rule = QString::fromLatin1(kStemNames[std::clamp(report.options().number(reports::options::FNGrp), 0, 3)]);
    QString title;
    switch (kind) {
    case ReportKindStructureFName: title = QStringLiteral("VaterStämme"); break;
    case ReportKindStructureName: title = QStringLiteral("NamensStämme (") + rule + QLatin1Char(')'); break;
    default: title = QStringLiteral("VaterStämme (") + rule + QLatin1Char(')'); break;
    }
    if (run_.control.status) run_.control.status(QStringLiteral("FamilienStrukturListe wird erstellt"));
    // The chart and its register stand in the template's fixed-pitch font.
    report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b FamilienStrukturListe:  }") + title +
                     QStringLiteral("\\par \\par \\pard \\sl-140\\slmult0 \\f2\\fs14 "));
    plain_.clear();
    register_.clear();
    drawn_.clear();
    stack_.clear();
    pageLines_ = 0;
    ClearStructureLines();
    WriteStructureHeader(false);

    startGen_ = int(db.Gen(startK));
    gen_ = startGen_;
    // With a start in generation 2 and generations 4 the limit is 6, so five generations are
    // drawn, unless StructureMaxGeneration is lower.
    limit_ = std::min(startGen_ + std::max(generations, 0), StructureMaxGeneration);
    lineCounter_ = 0;
    continue_ = true;
    overflow_ = false;
    firstLineWithoutBranches_ = 0;
    std::fill(std::begin(pending_), std::end(pending_), false);
    person_ = startPN;
    kek_ = startK;
    bool first = true;
    qint64 steps = 0;
    for (;;) {
        // Cancelling is looked at once every 64 passes; the exception leaves the clean-up to the
        // guard above.
        if (++steps % 64 == 0 && run_.control.cancelRequested && run_.control.cancelRequested()) throw RunCancelled{};
        stemName_ = StructureFamilyName(person_).left(64);
        StartStructureLine();
        if (gen_ <= limit_) {
            if (!first) put(conn_, column(gen_), QStringLiteral("|"));
            put(entry_, column(gen_), QStringLiteral("o"));
            if (gen_ >= 0) pending_[gen_] = false;
        } else {
            // Frames are stacked only within the limit, so this branch is reached only when the
            // starting generation itself lies beyond StructureMaxGeneration.
            put(conn_, column(limit_), QStringLiteral("|"));
            put(entry_, column(limit_), QStringLiteral(">"));
        }
        first = false;
        while (person_ > 0 && continue_ && gen_ <= limit_) {
            if (kind_ == ReportKindStructureName) stepName();
            else stepFather();
            AdvanceStructureLine();
        }
        WriteStructureHeader(true);
        writeOut(trimmedRight(conn_));
        const double lastKek = kek_;
        const QString lineName = stemName_;
        // The next frame is taken before entry_ is written, because it may still add a mark to the
        // line just ended.
        const bool popped = !stack_.isEmpty();
        if (popped) {
            const Frame fr = stack_.takeLast();
            person_ = fr.pn;
            kek_ = fr.kek;
            gen_ = fr.gen;
            // The step that found no father has already doubled kek_, so the match is the mother
            // of the line's last person: if 5 has no father, kek_ stands at 10 and her frame at
            // 11. A hyphen before her column shows that the same name goes on with her.
            if (kind_ == ReportKindStructureFather && StructureFamilyName(person_) == lineName && kek_ == lastKek + 1 &&
                gen_ <= limit_)
                put(entry_, column(gen_) - 1, QStringLiteral("-"));
        }
        writeOut(pointer_.isEmpty() ? trimmedRight(entry_) : pointer_);
        ClearStructureLines();
        pointer_.clear();
        continue_ = true;
        if (!popped) break;
    }
    if (overflow_ || firstLineWithoutBranches_ > 0)
        report.writeLine(QStringLiteral("\\par {\\b Abbruch wegen Überlänge, ab Zeile ") +
                         QString::number(firstLineWithoutBranches_) +
                         QStringLiteral(" wurden keine neuen Abzweige mehr angelegt}\\par \\par "));

    // The register: every line by family name (lines of one name in their order).
    std::stable_sort(register_.begin(), register_.end(), [](const RegisterRow& a, const RegisterRow& b) {
        return QString::localeAwareCompare(a.name.toLower(), b.name.toLower()) < 0;
    });
    report.writeLine(QStringLiteral("\r\n\\par \\page\\pard\\pard \\tab {\\b Register zur FamilienStrukturListe}\\par "
                                    "\\par \\pard \\f2\\fs14 "));
    QString head = blankLine();
    put(head, 1, QStringLiteral(" Zeile Gn Familienname"));
    put(head, 37, QStringLiteral("Kekule-Nr."));
    writeOut(trimmedRight(head));
    for (const RegisterRow& r : register_) {
        QString line = blankLine();
        putRight(line, 6, 6, QString::number(r.line));
        putRight(line, 9, 3, QString::number(r.gen));
        put(line, 11, r.name.left(25));
        put(line, 37, FloatToIntText(r.kek));
        writeOut(trimmedRight(line));
    }
    d_->ctx.reset();
    // Set before closing, so that an error while closing does not make the guard close the report
    // a second time.
    finished = true;
    report.CloseReportFile(true);
    if (shownPN > 0) db.GoToPN(shownPN);
}

// An unknown kind becomes ReportKindStructureFather. All questions come before the report is
// opened, so a stop there leaves no file begun.
ItemResult RunFamilyStructureListItem(ListRun& run, int pn, int kind, double k) {
    reports::ReportOutput& report = run.report;
    if (kind < ReportKindStructureFName || kind > ReportKindStructureName) kind = ReportKindStructureFather;
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    if (!CheckKekuleNumber(run.db, pn, k, run.ui)) return ItemResult::Stopped;
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    report.OpenReportFile(CurrentPersonTitle(run.db, pn), kind);
    if (report.OpenReportKind() != kind) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Die FamilienStrukturListe"), [&] {
        FamilyStructureList list(run);
        // The option counts the starting generation too, while the list expects the generations
        // above it: 5 becomes 4.
        list.WriteFamilyStructureList(pn, kind, report.options().number(opt::GenCtr) - 1, k);
        return true;
    });
}

}  // namespace lists
