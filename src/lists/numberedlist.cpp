/*
 * Writes a person's descendants as a numbered list, either with full entries or as a schematic
 * list that names children by number only. RunNumberedDescendantListItem checks the request, opens
 * the report and starts WriteNumberedDescendantList. That run has two phases: the walk first files
 * the persons to be listed in the work table, then the rows are read back in order and each
 * becomes one entry. The order matters because an entry cites the numbers of parents and children,
 * which exist only once the walk is complete. BeginEntries and DescendantEntry let a caller with
 * its own filled work table write single entries.
 */
#include "lists/numberedlist.h"

#include "familydb/childreads.h"
#include "familydb/children.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "lists/descentleadin.h"
#include "lists/itemprotocol.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/entryparts.h"
#include "reports/entries/marriageblocks.h"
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
#include "reports/phrases/references.h"

#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <exception>
#include <memory>
#include <vector>
#include <stdexcept>

namespace lists {

namespace opt = lists::options;
namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// Ends the paragraph and opens the next at the indent of the entry text. It is added before the
// following part is known, so removeSuffix takes it off again where a part continues the line or
// nothing follows.
const QString kBodySuffix = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
// The characters a usual entry takes (head, life dates, marriages, children).
constexpr qsizetype kEntryRoom = 4096;

QString bold(const QString& s) { return QStringLiteral("{\\b ") + s + QLatin1Char('}'); }

// The bold number inside a number text (which may carry a link field around it).
QString boldPart(const QString& numberText) {
    // The four characters skipped are the opening group itself: "{\b II.3}" gives "II.3". Text
    // without a bold group gives an empty string, and a group that is never closed gives all the
    // rest.
    const qsizetype start = numberText.indexOf(QStringLiteral("{\\b "));
    if (start < 0) return QString();
    const qsizetype end = numberText.indexOf(u'}', start + 4);
    return numberText.mid(start + 4, end < 0 ? -1 : end - start - 4);
}

void stripTrailingLine(QString& s) {
    while (s.endsWith(QStringLiteral("\r\n"))) s.chop(2);
}

void removeSuffix(QString& s, const QString& suffix) {
    if (s.endsWith(suffix)) s.chop(suffix.size());
}

}  // namespace

// ---------------------------------------------------------------- texts shared with the stem lists

QString NumberingLegendText(const reports::phrases::PhraseContext& c, const reports::ReportStyles& styles) {
    // Items 0 to 2 describe the two-part number and 3 to 5 the multi-part one. Any other value
    // leaves the text empty, but the paragraph around it is still returned.
    const int item = c.number(reports::options::NFnumBox);
    QString t;
    if (item >= 0 && item <= 2) {
        static const char* const kExample[] = {"5.13", "V.13", "V.m"};
        t = QStringLiteral("Die Personenblöcke haben eine zweigliedrige Nummer der Form {\\b n.x}. Dabei ist\\par "
                           "n = die Generation, der die Person angehört") +
            (item > 0 ? QStringLiteral(", als römische Zahl") : QString()) + QStringLiteral("\\par ") +
            QStringLiteral("x = eine laufende Nummer") +
            (item == 2 ? QStringLiteral(", als Zahl im alphabetischen System a..z, aa..az, usw.") : QString()) +
            QStringLiteral("\\par ") + bold(QString::fromLatin1(kExample[item])) +
            QStringLiteral(" bezeichnet die 13. Person in der 5. Generation\\par Der Proband hat die Nummer ") +
            bold(QStringLiteral("1")) + QLatin1Char('.');
    } else if (item >= 3 && item <= 5) {
        // The items from 3 on share one text and differ in how children after the ninth are
        // counted. In the letter form a stands for 10, so the twelfth child of 135 is 135.c.
        const QString d = item == 3 ? QStringLiteral("den Buchstaben a..z.")
                                    : QStringLiteral("in Klammern gesetzten \"zweigliedrigen Ziffern\" (10), (11), "
                                                     "(12),.. usw..");
        t = QStringLiteral("Die Personenblöcke haben eine mehrgliedrige Nummer der Form {\\b nnn.nnn.nn}. Sie wird "
                           "wie folgt gebildet:\\par Die Stammperson (Stammvater bzw. Stammmutter) erhält die Nummer "
                           "1. Deren Kinder werden entsprechend der Geburtenreihenfolge durchnummeriert - und zwar "
                           "über eventuelle Mehrfachehen hinweg - mit den Ziffern 1 bis 9, \\par bei mehr als 10 "
                           "Kindern mit ") +
            d +
            QStringLiteral("\\par \\par Die Nummer eines Kindes ergibt sich durch Anhängen seiner Geburtenziffer an "
                           "die Nummer des Elters. Die Anzahl der Ziffern in der Nummer entspricht daher der "
                           "Generation, in der die Person in Bezug auf den Stammvater (Stammmutter) steht. Um die "
                           "Lesbarkeit bei höheren Generationenzahlen zu verbessern wird nach jeweils drei "
                           "Generationen ein Punkt gesetzt, z.B. ") +
            bold(QStringLiteral("121.715.514.5")) + QStringLiteral(".\\par \\par {\\i Beispiel:}") +
            QStringLiteral(" Das 3. Kind des Stammvaters erhält die Nummer ") + bold(QStringLiteral("13")) +
            QStringLiteral(", das 5. Kind der Person ") + bold(QStringLiteral("13")) + QStringLiteral(" die Nummer ") +
            bold(QStringLiteral("135")) + QStringLiteral(",\\par  deren 12. Kind die Nummer ") +
            bold(QStringLiteral("135.c")) +
            QStringLiteral(".\\par \\par Aus den Nummern zweier Nachkommen erschließt sich deren "
                           "Verwandtschaftsverhältnis.\\par Aus ") +
            bold(QStringLiteral("114.5")) + QStringLiteral(" und ") + bold(QStringLiteral("112.7")) +
            QStringLiteral(" ergibt sich, dass beide Personen denselben Großvater haben, also Vettern/Base sind.");
    }
    // The \pard after the group ends the centring, which would otherwise carry over into the
    // paragraphs that follow.
    return QStringLiteral("\\pard \\qc\\widctlpar {\\f5") + styles.sizeCaption + QLatin1Char(' ') + t +
           QStringLiteral("}\\par \\pard \\par ");
}

QString ChildWord(int count, int kind) {
    // Zero also takes the singular; WriteChildGroupHeading can pass it when none of the couple's
    // children is listed.
    const bool one = count < 2;
    switch (kind) {
    case FatherStem: return one ? QStringLiteral("Sohn") : QStringLiteral("Söhne");
    case MotherStem: return one ? QStringLiteral("Tochter") : QStringLiteral("Töchter");
    default: return one ? QStringLiteral("Kind") : QStringLiteral("Kinder");
    }
}

// Shortens a list of number texts to ranges. It trusts the given order and does not check for
// gaps, since a range names just its two ends.
QString JoinChildNumbers(const QStringList& numbers) {
    if (numbers.isEmpty()) return QString();
    const QString first = boldPart(numbers.first());
    // A number that begins with a capital has a Roman generation or stem letters before the dot,
    // and its children need not share that part. Numbers that begin otherwise become one range:
    // 5.13, 5.14 and 5.15 give "5.13 bis 5.15".
    const bool capital = !first.isEmpty() && first.at(0) >= u'A' && first.at(0) <= u'Z';
    if (!capital)
        return numbers.size() == 1 ? numbers.first() : numbers.first() + QStringLiteral(" bis ") + numbers.last();
    const auto prefix = [](const QString& numberText) {
        const QString b = boldPart(numberText);
        const qsizetype dot = b.indexOf(u'.');
        return dot < 0 ? b : b.left(dot);
    };
    QStringList runs;
    qsizetype i = 0;
    // Neighbours with the same part before the dot form a run from i to j. For II.3, II.4, II.5,
    // III.1 the first run has i=0, j=2 and n=3, the second holds one number, and the result is
    // "II.3 bis II.5, III.1". Two numbers are joined by a comma, as a range would say no more.
    while (i < numbers.size()) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && prefix(numbers.at(j + 1)) == prefix(numbers.at(i))) ++j;
        const qsizetype n = j - i + 1;
        if (n == 1) runs << numbers.at(i);
        else if (n == 2) runs << numbers.at(i) + QStringLiteral(", ") + numbers.at(j);
        else runs << numbers.at(i) + QStringLiteral(" bis ") + numbers.at(j);
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

QString ProbandStemsNotice(int n) {
    // With a single stem there is nothing to tell apart, so no notice is given.
    if (n <= 1) return QString();
    return QStringLiteral("\\qc Die ") + QString::number(n) +
           QStringLiteral(" Probandenstämme sind mit {\\u9679? }gekennzeichnet.\\par \\pard \\par ");
}

QString DescendantListTitle(const reports::ReportOptions& o, int kind) {
    static const char* const kStemNames[] = {"FName", "FName2", "FName, rechter Teil", "FName, linker Teil"};
    switch (kind) {
    case NameStem:
        // The clamp keeps an option value outside 0 to 3 from reading past the four names.
        return QStringLiteral("Nachfahrenliste, Namensstämme (") +
               QString::fromLatin1(kStemNames[std::clamp(o.number(reports::options::FNGrp), 0, 3)]) + QLatin1Char(')');
    case FatherStem: return QStringLiteral("Nachfahrenliste (VaterStämme)");
    case MotherStem: return QStringLiteral("Nachfahrenliste (MutterStämme)");
    default: return QStringLiteral("Nachfahrenliste");
    }
}

int CountBlankLeadItems(const QStringList& items) {
    return int(std::count_if(items.cbegin(), items.cend(), [](const QString& s) { return s.startsWith(u' '); }));
}

// ---------------------------------------------------------------- the list

NumberedDescendantList::NumberedDescendantList(ListRun& run) : run_(run), walk_(run.db, run.report.options()) {}

NumberedDescendantList::~NumberedDescendantList() = default;

db::Table* NumberedDescendantList::work() const { return run_.appendices.work().workTable(); }

QString NumberedDescendantList::descentPrefaceNotice() { return DescentPrefaceNotice(run_.report); }

QString DescentPrefaceNotice(reports::ReportOutput& report) {
    // The notice matters only when a descent lead-in is written at all and its limit is switched
    // on, so both options must be checked.
    if (!report.options().checked(opt::mVorspann) || !report.options().checked(opt::mMfAbst)) return QString();
    int blocks = report.options().number(opt::VorSpCtr);
    // A setting outside 1 to 99 counts as 99: both 0 and 120 give 99, while 25 stays 25.
    if (blocks < 1 || blocks > 99) blocks = 99;
    return QStringLiteral("{") + report.styles.optionalCharStyle + report.styles.sizeSmall +
           QStringLiteral(" Der Abstammungs-Vorspann ist bei Mehrfachahnen auf ") + QString::number(blocks) +
           QStringLiteral(" Abstammungslinien begrenzt. }\\par \\par ");
}

// The code holds the layout in its tens and the kind in its units, so 12 means layout 1 and kind
// 2. The steps depend on their order: the work table is opened before the context that points to
// it, filled before it is read back, and dropped last.
void NumberedDescendantList::WriteNumberedDescendantList(int proband, int generations, int code) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    const int layout = code / 10;
    const int kind = code % 10;
    const bool schematic = layout == SchematicLayout;
    const QString title = DescendantListTitle(report.options(), kind);
    entries_ = 0;

    // Taken before anything moves the main table, so that an abandoned run can return to the
    // person shown.
    const int shownPN = db.state().CurrentPN;
    bool finished = false;
    // Covers each way out before the flag is set, a cancel as well as an error.
    auto undo = qScopeGuard([&] {
        if (!finished) AbandonListRun(run_, shownPN);
    });

    // The children inside an entry are written at least short; the schematic layout names
    // them by number only. Both settings come back at the end of the run.
    reports::ReportOptionOverrides overrides(report.options());
    if (schematic) overrides.set(reports::options::marriage::KindBox, 0);
    else if (report.options().number(reports::options::marriage::KindBox) < 1)
        overrides.set(reports::options::marriage::KindBox, 1);

    const int startPN = report.StartList(title, false, false);
    run_.appendices.work().openWorkTable();
    db::Table* stab = work();
    if (!stab) throw std::runtime_error("Die Arbeitstabelle der Liste ist nicht geöffnet.");
    ctx_ = std::make_unique<reports::phrases::PhraseContext>(db, report.options(), &report);
    ctx_->workTable = stab;
    ctx_->SetPerson(proband);
    WriteListTitlePage(*ctx_, title + QStringLiteral(":   ") + reports::phrases::PersonNameBold(*ctx_),
                       QStringLiteral("Nachfahrenliste"));
    report.writeLine(NumberingLegendText(*ctx_, report.styles));
    if (!schematic) {
        const QString notice = descentPrefaceNotice();
        if (!notice.isEmpty()) report.writeLine(notice);
    }

    // The walk and the entries read the family tables in one read each, not one per question.
    std::optional<familydb::FamilyReadGuard> familyRead;
    // Held in an optional, as is the memory map below, so that both can end before the list is
    // closed and not only when the method returns.
    familyRead.emplace(db);
    // The walk and the entries look up persons and marriages all over their files: the
    // pages are read through a memory map meanwhile, not copied out of the system's file
    // cache one by one.
    std::optional<db::MappedReadsOf> mappedReads;
    mappedReads.emplace(std::initializer_list<const db::Table*>{db.ATab, db.ETab, db.LTab}, qint64(1) << 30);
    // Nothing in the run writes Ahnen.db or Ehen.db: what the reads have read once stays
    // good until the end, for the walk and for the entries alike.
    ctx_->childReads().KeepRows(true);
    walk_.UseReads(ctx_->childReads());
    // The walk is a member and stays, while the context that owns these reads is replaced by the
    // next run or by BeginEntries. The walk therefore returns to its own reads on every exit.
    auto forgetReads = qScopeGuard([this] {
        ctx_->childReads().KeepRows(false);
        walk_.UseOwnReads();
    });
    walk_.Start();
    walk_.ClearGenerationCounters();
    // Each call leaves the context on the person asked about, so code that needs another person
    // must call SetPerson first, as the lines below do for the proband.
    walk_.surnameOf = [this](int pn) {
        ctx_->SetPerson(pn);
        return reports::phrases::SurnameByRule(*ctx_);
    };
    // In the schematic layout the walk is given the table, as childless persons need a row too,
    // and the loop below adds none. The proband is nobody's child in this walk, so that row is
    // added by hand.
    walk_.recordTable = schematic ? stab : nullptr;
    ctx_->SetPerson(proband);
    const QString surname = reports::phrases::SurnameByRule(*ctx_);
    walk_.DescendantCode = QStringLiteral("1");
    if (schematic) walk_.AddToWorkTable(*stab, 1, proband, QStringLiteral("1"));
    // The first line on the stack; without it the loop would end at once.
    walk_.PushDescendant(1, proband);

    {
        familydb::FrozenDisplaysGuard frozen(db);
        // The work table's rows of the whole walk go in one transaction, not one per person.
        db::TransactionGuard rows({stab});
        DescendantWalk::Line line;
        qint64 steps = 0;
        // Without the privacy filter every stored person is shown: the walk's own read of
        // the person answers, and Ahnen.db is not searched for each.
        const bool filtered = db.options().checked(familydb::options::oLeb);
        // A work table without rows at the start holds only the rows of this walk: whether
        // a person has one is known without searching the table for each.
        const bool ownRowsOnly = !schematic && stab->isEmpty();
        QSet<int> rowsWritten;
        while (walk_.Pop(line)) {
            // The caller is asked for a cancel at every 64th line only, which keeps the cost of
            // asking low. The callback may be unset and is tested before it is called. Throwing
            // skips the commit below.
            if (++steps % 64 == 0 && run_.control.cancelRequested && run_.control.cancelRequested())
                throw RunCancelled{};
            if (line.marriage || !walk_.EnterPerson(line.level, line.number)) continue;
            if (filtered ? !db.GoToValPN(line.number) : !ctx_->childReads().Person(line.number).found) continue;
            // Checked when a line is taken off, not when it is pushed. With 3 generations a person
            // at level 3 still has children pushed at level 4, which tells whether there are any,
            // and those lines are dropped here.
            if (line.level > generations) continue;
            const bool hasChildren = walk_.PushChildren(line.number, line.level + 1, surname, code);
            // In the numbered layout a person without children gets no row and so no entry or
            // number; such a person is named within the parent's entry.
            if (schematic || !hasChildren) continue;
            if (!ownRowsOnly) {
                walk_.AddToWorkTable(*stab, line.level, line.number, line.code);
            } else if (!rowsWritten.contains(line.number) &&
                       walk_.AppendToWorkTable(*stab, line.level, line.number, line.code)) {
                rowsWritten.insert(line.number);
            }
        }
        rows.commit();
    }

    // Rows are written generation by generation; the writers move the table, so each row is
    // found again by its key before going on.
    QList<std::pair<int, int>> keys;
    QList<int> pns;  // the person of each key
    listed_.clear();
    // This index runs by generation and then by running number, which gives the order of the
    // entries.
    stab->setIndexName(QStringLiteral("SecIndex"));
    for (stab->first(); !stab->eof(); stab->next()) {
        const int gen = number(stab, f::Gen);
        const int lfd = number(stab, f::Lfd);
        // A Gen of 100 or more carries a stem number in its hundreds. Such rows get no entry from
        // this method but still go into listed_, so that their numbers can be cited.
        if (gen / 100 == 0) {
            keys.append({gen, lfd});
            pns.append(number(stab, f::PN));
        }
        listed_.insert(number(stab, f::PN), {gen, lfd, text(stab, f::Sort)});
    }
    // From here numberTextOf answers from memory and leaves the work table where it stands. That
    // holds only as long as no row is added or changed.
    listedKnown_ = true;
    ctx_->listedRows = &listed_;
    // The context outlives this method, so its pointers are cleared before the rows they refer to
    // are emptied.
    auto forget = qScopeGuard([this] {
        ctx_->listedRows = nullptr;
        ctx_->lastListed = nullptr;
        listedKnown_ = false;
        listed_.clear();
    });

    // No generation is -1, so the first entry gets a generation heading too.
    int previousGen = -1, previousFather = 0, previousMother = 0;
    // The reference numbers every entry files (the entry's person, its children, partners)
    // go into their table together after the last entry: a child filed under its parent's
    // entry and again with its own is written once.
    run_.appendices.HoldReferences();
    // After a cancel or an error the held references are dropped instead of written.
    auto dropReferences = qScopeGuard([this] { run_.appendices.DropHeldReferences(); });
    // The entries look their numbers up in the work table, which nothing writes any more.
    db::ReadGuard numbers({stab});
    for (qsizetype at = 0; at < keys.size(); ++at) {
        const auto [gen, lfd] = keys.at(at);
        if (++entries_ % 64 == 0 && run_.control.cancelRequested && run_.control.cancelRequested())
            throw RunCancelled{};
        // The entry's row is known from the read above: the work table keeps the order the
        // entries' look-ups of listed persons use and is not moved back and forth.
        const int pn = pns.at(at);
        const QString sort = listed_.value(pn).sort;
        if (gen != previousGen) {
            report.write(QStringLiteral("\\par ") + report.styles.heading3 + QStringLiteral("\\qc\\widctlpar ") +
                         QString::number(gen) + QStringLiteral(". Generation") + report.styles.body);
            // Generation 1 has no child group heading to stand between the generation's title and
            // the entry, so an empty paragraph takes its place.
            if (schematic && gen == 1) report.writeLine(QStringLiteral("\\par "));
            previousGen = gen;
        }
        if (schematic && gen > 1) {
            WriteChildGroupHeading(pn, kind, previousFather, previousMother);
        }
        // The sources are collected here, while the main table stands on the person; the lead-in
        // and the entry look up others.
        if (db.GoToPN(pn)) report.AddSourceKeys(text(db.ATab, f::Quellen));
        if (!schematic && report.options().checked(opt::mVorspann)) {
            DescentLeadIn leadIn(*ctx_);
            const QString block = leadIn.DescendantListLeadIn(pn);
            if (!block.isEmpty()) report.writeLine(block);
        }
        report.writeLine(reports::phrases::PersonNumberIndexEntry(
            *ctx_, pn, reports::phrases::FormatDescendantNumber(*ctx_, gen % 100, lfd, sort)));
        WriteEntryBody(gen, lfd, pn, schematic, kind, report.options().number(opt::LayoutGrp) == 1);
    }
    run_.appendices.WriteHeldReferences();
    // The last entry is written, so the map and the shared read end here, in reverse order of
    // their start and before the list is closed.
    mappedReads.reset();
    familyRead.reset();
    entries_ = int(keys.size());
    // Cycles met by the walk are reported below the entries. The lines are escaped, since braces
    // or backslashes in them would be read as RTF.
    for (const QString& cycle : walk_.cycleLines())
        report.writeLine(QStringLiteral("\\pard \\widctlpar {\\i ") + reports::phrases::Esc(cycle) +
                         QStringLiteral("}\\par "));
    // The context stays alive after the table object is gone, so it must not keep the pointer.
    ctx_->workTable = nullptr;
    // Set before the closing step: from here the run is closed by FinishList, and the guard must
    // not abandon it as well.
    finished = true;
    report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
    // The closing run kept or deleted the work table's file; the table object goes too, so
    // the next list starts on a fresh table.
    run_.appendices.work().dropWorkTable();
}

// For callers that fill the work table themselves. The known rows are forgotten, so numbers are
// searched in the table each time, and the table must be open before DescendantEntry is called.
reports::phrases::PhraseContext& NumberedDescendantList::BeginEntries() {
    listedKnown_ = false;
    listed_.clear();
    ctx_ = std::make_unique<reports::phrases::PhraseContext>(run_.db, run_.report.options(), &run_.report);
    ctx_->workTable = work();
    return *ctx_;
}

QString NumberedDescendantList::DescendantEntryHead(int gen, int lfd) {
    db::Table* stab = work();
    // Takes the sort text from the row the work table stands on, so the caller must have found the
    // row of gen and lfd before.
    return DescendantEntryHead(gen, lfd, stab ? text(stab, f::Sort) : QString());
}

QString NumberedDescendantList::DescendantEntryHead(int gen, int lfd, const QString& sort) {
    // The hundreds are the stem and the rest is the generation: 203 is generation 3 of stem 2.
    // Below 100 there is no stem, and the number stands without letters.
    const int stem = gen / 100;
    const QString letters = stem > 0 ? reports::phrases::StemLetters(qint64(stem) + ctx_->StemLetterOffset) : QString();
    QString n = reports::phrases::Esc(reports::phrases::FormatDescendantNumber(*ctx_, gen % 100, lfd, sort));
    if (stem > 0) n = letters + QLatin1Char('.') + n;
    n = bold(n);
    const auto& o = run_.report.options();
    if (o.checked(reports::options::mBmk) || o.checked(reports::options::mPageRef)) {
        // The leading blank ends the RTF control word before the name. Generation 3 with running
        // number 7 gives G3_7; with a stem its letters follow the G, which keeps equal numbers of
        // two stems apart.
        const QString name = QStringLiteral(" G") + letters + QString::number(gen % 100) + QLatin1Char('_') +
                             QString::number(lfd);
        n = QStringLiteral("{\\*\\bkmkstart") + name + QStringLiteral("}{\\*\\bkmkend") + name + QLatin1Char('}') + n;
    }
    // The negative first-line indent hangs the number in the margin, and the tab brings the
    // headline to the same indent as the body text below it.
    return QStringLiteral("\r\n\\pard \\fi-1134\\li1134\\keep\\widctlpar ") + n + QStringLiteral("\\tab ");
}

// An empty answer means that the person is not listed, and the callers use it as that test.
QString NumberedDescendantList::numberTextOf(int pn) {
    db::Table* stab = work();
    if (!stab || pn <= 0) return QString();
    if (listedKnown_) {
        const auto it = listed_.constFind(pn);
        return it == listed_.cend() ? QString()
                                    : reports::phrases::DescendantNumberText(*ctx_, it->gen, it->lfd, it->sort);
    }
    // The empty name selects the key by person. This search moves the table, and the number is
    // then read from the row found, so a caller that needs another row must look it up again.
    stab->setIndexName(QString());
    if (!stab->findKey({pn})) return QString();
    return reports::phrases::DescendantNumberText(*ctx_);
}

QString NumberedDescendantList::DescendantEntry(int gen, int lfd, int pn, bool showParents, bool flowing) {
    familydb::FamilyDatabase& db = run_.db;
    namespace ent = reports::entries;
    const int listKind = reports::phrases::listkind::DescendantList;
    // An unknown person gives an empty entry, before any setting of the report is touched.
    if (!db.GoToPN(pn)) return QString();
    // Read at once, because the phrases and look-ups below may move the main table to other
    // persons.
    const QString sex = text(db.ATab, f::Geschl);
    const int father = number(db.ATab, f::Vater);
    const int mother = number(db.ATab, f::Mutter);
    // Valid for the index entries made while this entry is built, and cleared at its end so that
    // it does not reach later text.
    run_.report.CurrentIndexKey = QLatin1Char(' ') + numberTextOf(pn) + QLatin1Char(' ');
    QString entry;
    if (listedKnown_) {
        entry = DescendantEntryHead(gen, lfd, listed_.value(pn).sort);
    } else {
        // The number look-up above has moved the table to another index, so the entry's own row is
        // searched again before its head is read.
        work()->setIndexName(QStringLiteral("SecIndex"));
        work()->findKey({gen, lfd});
        entry = DescendantEntryHead(gen, lfd);
    }
    // An entry grows from many pieces: room for a usual one at once.
    entry.reserve(kEntryRoom);
    ctx_->SetPerson(pn);
    entry += reports::phrases::PersonHeadline(*ctx_, nullptr);
    ctx_->SetPerson(pn);
    entry += reports::lists::BuildIndexEntry(*ctx_);
    run_.appendices.StoreRefNumber(pn, gen, true);

    if (showParents) {
        const QString f = numberTextOf(father);
        const QString m = numberTextOf(mother);
        // With only one parent listed the other text is empty, so joining the two gives just the
        // one number.
        const QString parents = !f.isEmpty() && !m.isEmpty() ? f + QStringLiteral(" und ") + m : f + m;
        // Any sex value other than "m" is worded as a daughter.
        if (!parents.isEmpty())
            entry += (sex == QLatin1String("m") ? QStringLiteral(" (Sohn von ") : QStringLiteral(" (Tochter von ")) +
                     parents + QLatin1Char(')');
    }
    ctx_->SetPerson(pn);
    const QString birth = reports::phrases::BirthBaptismPhrase(*ctx_);
    if (!birth.isEmpty()) entry += (flowing ? QStringLiteral(", ") : QStringLiteral("\r\n\\line ")) + birth;
    db.GoToPN(pn);
    QString godparents = text(db.ATab, f::TaufPat).trimmed();
    if (run_.report.options().checked(reports::options::marriage::mPatF) && !godparents.isEmpty()) {
        if (!godparents.endsWith(u'.')) godparents += u'.';
        entry += (flowing ? QStringLiteral(", {\\i Paten: }") : QStringLiteral("{\\i \r\n\\line Paten: }")) +
                 reports::phrases::Esc(godparents);
    } else {
        entry += reports::phrases::FullStop(entry);
    }
    ctx_->SetPerson(pn);
    QString death = reports::phrases::DeathPhraseWithCause(*ctx_);
    // In the line layout the phrase starts a line of its own and loses its outer blanks; in
    // flowing text they separate it from what stands before.
    if (!flowing) death = death.trimmed();
    if (!death.isEmpty()) entry += flowing ? death : QStringLiteral("\r\n\\line ") + death;
    while (entry.endsWith(u' ') || entry.endsWith(u',') || entry.endsWith(u'.')) entry.chop(1);
    // The loop above has removed blanks, commas and stops from the end, so exactly one full stop
    // closes the life dates whichever parts were present: "1850, " ends as "1850."
    entry += QLatin1Char('.') + kBodySuffix;

    db.GoToPN(pn);
    // The unions the count looks at come from the run's reads: the partners are filed
    // without a walk of Ehen.db, which the marriage lines below search for themselves.
    const QList<familydb::ChildReads::MarriageRow> unions = ctx_->childReads().CountedMarriages(pn, sex);
    const int count = int(std::count_if(unions.cbegin(), unions.cend(), familydb::ChildReads::IsSelected));
    // Without one Ehen.db is left on the person's range, as the count leaves it.
    if (count <= 0) familydb::CountXMarriages(db, sex);
    if (count > 0) {
        // Both sides of each selected union are filed without asking which of them is the person
        // of this entry.
        for (const familydb::ChildReads::MarriageRow& u : unions) {
            if (!familydb::ChildReads::IsSelected(u)) continue;
            run_.appendices.StoreRefNumber(u.pnm, -10, false);
            run_.appendices.StoreRefNumber(u.pnf, -10, false);
        }
        // The marriage lines continue directly after the life dates, so the paragraph opened above
        // is taken back first.
        removeSuffix(entry, kBodySuffix);
        entry += flowing ? ent::PartnerAndChildLines(*ctx_, pn, count, listKind, false, sex)
                         : ent::MarriageBlock(*ctx_, pn, count, sex, listKind, nullptr);
    }
    if (!flowing) {
        // Taken off and added again, so that exactly one break stands here whether or not the
        // marriage part ended with its own.
        removeSuffix(entry, kBodySuffix);
        entry += kBodySuffix;
    }
    entry += ent::GodparentsText(*ctx_, pn, count, sex, listKind, nullptr);
    if (!flowing && run_.report.options().number(reports::options::marriage::KindBox) > 0)
        entry += ent::PartnerAndChildrenBlock(*ctx_, pn, sex, count, false, listKind, nullptr, &run_.appendices);
    // The line end must go first: the suffix is recognised only at the very end of the text, and a
    // break with nothing after it would leave an empty paragraph.
    stripTrailingLine(entry);
    removeSuffix(entry, kBodySuffix);
    run_.report.CurrentIndexKey.clear();
    return entry;
}

void NumberedDescendantList::WriteEntryBody(int gen, int lfd, int pn, bool schematic, int kind, bool flowing) {
    // Parents are left out in the schematic layout, where the heading of the child group names
    // them.
    QString entry = DescendantEntry(gen, lfd, pn, !schematic, flowing);
    if (schematic) {
        stripTrailingLine(entry);
        entry += kBodySuffix + ChildNumbersText(pn, kind);
    }
    stripTrailingLine(entry);
    // \fs04 is a font size of 2 points, so entries of the schematic list are set apart by a narrow
    // gap instead of a full blank line.
    run_.report.write(schematic ? QStringLiteral("{\\fs04 \\par }") : QStringLiteral("\\par "));
    entry += QStringLiteral("\\par ");
    run_.report.writeLine(entry);
}

// Writes "child or children of these parents" above the first entry of each group. It compares
// with the parents of the entry before, so siblings share a heading only when they follow one
// another.
void NumberedDescendantList::WriteChildGroupHeading(int pn, int kind, int& previousFather, int& previousMother) {
    familydb::FamilyDatabase& db = run_.db;
    if (!db.GoToPN(pn)) return;
    const int father = number(db.ATab, f::Vater);
    const int mother = number(db.ATab, f::Mutter);
    // Both parents must match; half-siblings start a new group.
    if (father == previousFather && mother == previousMother) return;
    // Gives the parent's name with the list number behind it, or an empty text for a parent who is
    // not recorded or not found. It moves the main table and the context, so the father and mother
    // were read before.
    const auto parentText = [this, &db](int parent, bool& listed) {
        listed = false;
        if (parent <= 0 || !db.GoToPN(parent)) return QString();
        ctx_->SetPerson(parent);
        QString t = reports::phrases::PersonNameVariantsIndexed(*ctx_);
        const QString n = numberTextOf(parent);
        listed = !n.isEmpty();
        if (listed) t += QStringLiteral(" (") + n + QLatin1Char(')');
        return t;
    };
    bool fatherListed = false, motherListed = false;
    const QString ft = parentText(father, fatherListed);
    const QString mt = parentText(mother, motherListed);
    QString t;
    // A listed father comes first; otherwise the mother leads, so a heading can read "mother (5.3)
    // und father" when the descent runs through her.
    if (fatherListed) t = mt.isEmpty() ? ft : ft + QStringLiteral(" und ") + mt;
    else t = ft.isEmpty() ? mt : mt + QStringLiteral(" und ") + ft;

    // Only children with a place in the list count, as the number decides between singular and
    // plural in the heading.
    int listed = 0;
    const QList<int> kids = ctx_->childReads().Children(father, mother, false);
    if (listedKnown_) {
        for (int c : kids)
            if (listed_.contains(c)) ++listed;
    } else {
        db::Table* stab = work();
        stab->setIndexName(QString());
        for (int c : kids)
            if (stab->findKey({c})) ++listed;
    }
    if (!t.isEmpty()) {
        // \keepn holds the heading on the same page as what follows. The string is used twice:
        // before the centred text, and after it to return to the plain body format.
        const QString par = QStringLiteral("\\pard\\plain \\keepn\\widctlpar \\f5") + run_.report.styles.sizeBody +
                            QStringLiteral("\\lang1031 ");
        run_.report.write(QStringLiteral("\\par "));
        run_.report.writeLine(par + QStringLiteral("\\qc\\widctlpar {\\b ") + ChildWord(listed, kind) +
                              QStringLiteral("} von ") + t + QStringLiteral("\\par ") + par);
    }
    // Remembered even when no heading text came about, so the next sibling does not try again.
    previousFather = father;
    previousMother = mother;
}

QString NumberedDescendantList::ChildNumbersText(int pn, int kind) {
    familydb::FamilyDatabase& db = run_.db;
    if (!db.GoToPN(pn)) return QString();
    const bool man = text(db.ATab, f::Geschl) == QLatin1String("m");
    // The children are asked for by this person alone, with 0 for the other parent. Their order
    // matters, as JoinChildNumbers may name just the first and the last.
    const QList<int> kids = ctx_->childReads().Children(man ? pn : 0, man ? 0 : pn, true);
    QStringList numbers;
    for (int c : kids) {
        const QString n = numberTextOf(c);
        // Children without a place in the list have no number and are left out, so the word in
        // front counts only the listed ones.
        if (!n.isEmpty()) numbers << n;
    }
    if (numbers.isEmpty()) return QString();
    return QStringLiteral("{\\i ") + ChildWord(int(numbers.size()), kind) + QStringLiteral("}: ") +
           JoinChildNumbers(numbers);
}

ItemResult RunNumberedDescendantListItem(ListRun& run, int pn, int code) {
    reports::ReportOutput& report = run.report;
    // A tens digit other than the schematic layout becomes the numbered one, and the kind is held
    // within 0 to 3. A code ending in 7 thus runs as kind 3.
    const int layout = code / 10 == SchematicLayout ? SchematicLayout : NumberedLayout;
    const int kind = std::clamp(code % 10, 0, 3);
    // This check and the user's confirmation come before the report is opened, so stopping here
    // leaves no report behind.
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    // Each layout has its own base, to which the kind is added, so the four kinds of a layout have
    // report kinds of their own.
    const int reportKind = (layout == SchematicLayout ? ReportKindSchematicList : ReportKindNumberedList) + kind;
    report.OpenReportFile(CurrentPersonTitle(run.db, pn), reportKind);
    // Opening gives no answer of its own here; if the report now open is not of the requested
    // kind, the list must not be written into it.
    if (report.OpenReportKind() != reportKind) return ItemResult::Stopped;
    // The list object lives inside the callback, so its walk and context are gone before
    // RunListGenerator continues.
    return RunListGenerator(run, QStringLiteral("Die Nachfahrenliste"), [&] {
        NumberedDescendantList list(run);
        list.WriteNumberedDescendantList(pn, report.options().number(opt::GenCtr), layout * 10 + kind);
        return true;
    });
}

}  // namespace lists
