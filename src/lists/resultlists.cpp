/*
 * Turns the open result table into a numbered report in two passes: the first walks the table,
 * leaves out persons who may not be shown and stores the list numbers in the tables, the second
 * writes the entries by those numbers. The numbering has to be complete before the first entry,
 * because the entry routines work with a context that carries the same tables. The clan list adds
 * a work table whose second index puts family groups before single persons. Its numbers stay in
 * clan_, from which the marriage list later collects its unions. A standalone list brackets all
 * this with StartList and FinishList.
 */
#include "lists/resultlists.h"

#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/descentleadin.h"
#include "lists/exulbentry.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "lists/numberedlist.h"
#include "platform/db/table.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/clanentries.h"
#include "reports/entries/supplements.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"

#include "common/dates.h"
#include "familydb/personpage.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/parentblocks.h"
#include "reports/phrases/datephrases.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <exception>
#include <stdexcept>

namespace lists {

namespace opt = lists::options;
namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

// Integer division cuts the row count to its full hundred: 250 gives 200 + 100 + 1 = 301, 99 gives
// 101 and 100 gives 201. Group members count up from 1 and cannot outnumber the rows, so their
// numbers stay below this one and the two ranges never meet.
int FirstStandaloneNumber(int rows) { return (rows / 100) * 100 + 100 + 1; }

ResultLists::ResultLists(ListRun& run) : run_(run) {}
ResultLists::~ResultLists() = default;

// Null when the report has no list table open; both list writers test for that and throw before
// they start anything.
db::Table* ResultLists::table() const { return run_.appendices.work().listTable(); }

namespace {

// The rows of a table in its current index order, as PNs.
QList<int> pnsInOrder(db::Table* t) {
    // The PNs are copied out first because the callers then switch the index, look up keys and
    // edit rows, which would move the cursor of a walk still running. A PN that occurs twice is
    // returned twice.
    QList<int> pns;
    for (t->first(); !t->eof(); t->next()) pns << number(t, f::PN);
    return pns;
}

// The stem line is made for the last row of whichever index is current, so the caller's index
// decides whose line it is. The cursor stays on that row afterwards, so a caller must not count on
// its earlier position. An empty stem line writes nothing.
void writeLeadInStem(ListRun& run, reports::phrases::PhraseContext& ctx, db::Table* kTab, int kind) {
    if (!run.report.options().checked(opt::mVorspann) || !kTab || kTab->isEmpty()) return;
    kTab->last();
    const int pn = number(kTab, f::PN);
    DescentLeadIn leadIn(ctx);
    const QString line = leadIn.StemLine(pn, MembersOf(kTab), kind);
    if (!line.isEmpty()) run.report.writeLine(line + QStringLiteral("\\par \\par "));
}

}  // namespace

int ResultLists::WriteResultList(const QString& title, bool groupHeadings, bool standalone) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    db::Table* k = table();
    if (!k) throw std::runtime_error("Es ist keine Ergebnistabelle geöffnet.");
    result_.clear();
    // The value from StartList is kept only to be handed back to FinishList at the end; a list
    // inside another report uses 0 and calls neither.
    const int startPN = standalone ? report.StartList(QStringLiteral("Ergebnisliste"), true, false) : 0;
    reports::phrases::PhraseContext ctx(db, report.options(), &report);
    ctx.numberTable = k;
    reports::phrases::WriteProtectionNotice(ctx);

    // Hidden persons get 0; the admitted ones 1, 2, ... without gaps.
    k->setIndexName(QStringLiteral("InxF2"));
    // From here on the sort sequence lives in this list, so the index of the table may change
    // freely.
    const QList<int> order = pnsInOrder(k);
    QList<int> listed;
    QHash<int, QString> sortKeys;  // the sort group of each row, for the register "Sortierfeld"
    for (const int pn : order) {
        k->setIndexName(QString());
        if (k->findKey({pn})) sortKeys.insert(pn, text(k, f::Sort));
        const bool admitted = db.GoToValPN(pn);
        if (admitted) {
            report.AddSourceKeys(text(db.ATab, f::Quellen));
            listed << pn;
        }
        // The size of `listed` after the append is the person's number. With the order 7, 3, 9 and
        // person 3 hidden, the numbers are 1, 0 and 2.
        result_.insert(pn, admitted ? int(listed.size()) : 0);
        k->setIndexName(QString());
        if (k->findKey({pn})) {
            k->edit();
            k->setValue(f::Num, result_.value(pn));
            k->post();
        }
    }
    // An empty table still gets its title page, so the context then falls back on the current
    // person of the database.
    ctx.SetPerson(order.isEmpty() ? db.state().CurrentPN : order.first());
    WriteListTitlePage(ctx, QStringLiteral("Ergebnisliste: ") + title, QStringLiteral("Ergebnisliste"));
    writeLeadInStem(run_, ctx, k, reports::phrases::listkind::ResultList);

    const int layout = report.options().number(opt::LayoutGrp);
    const bool filter = report.options().number(reports::options::marriage::KdSelGrp) != 0;
    const int kind = reports::phrases::listkind::ResultList;
    QString lastGroup;
    int previous = 0, beforePrevious = 0;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const int pn = listed.at(i);
        const int n = int(i) + 1;
        // A long list goes on in the next volume, keeping a sort group together.
        if (!report.NextVolumeIfDue(int(listed.size()), QString::number(n),
                                    reports::phrases::SortFieldFirstPart(sortKeys.value(pn)),
                                    QStringLiteral("Ergebnisliste")))
            break;
        // After a group heading both predecessors are 0, so the first entry below it is not
        // related to a person from the group above.
        if (groupHeadings && reports::phrases::SortGroupHeading(ctx, pn, lastGroup, false, true))
            previous = beforePrevious = 0;
        if (report.options().checked(opt::mVorspann)) {
            DescentLeadIn leadIn(ctx);
            const QString block = leadIn.ClanLeadIn(pn, MembersOf(k), kind);
            if (!block.isEmpty()) report.writeLine(block);
        }
        report.writeLine(reports::phrases::PersonNumberIndexEntry(ctx, pn, QString::number(n)));
        ctx.SetPerson(pn);
        // The entry is built in its own statement, after SetPerson has made pn the person of the
        // context and before the kinship heading is worked out. Layout 1 selects the variant with
        // child lines.
        const QString entry = layout == 1 ? reports::entries::AncestorEntryChildLines(ctx, pn, filter, kind, n, n)
                                          : reports::entries::AncestorEntry(ctx, pn, filter, kind, n, n);
        report.writeLine(reports::entries::KinshipHeading(ctx, previous, pn, beforePrevious) +
                         reports::entries::QueryMemoText(ctx, nullptr, pn, false) + entry + QStringLiteral("\\par "));
        // The older value must be shifted first, or both would hold the same person. For entries
        // 12, 15, 20 the heading of 20 sees 15 as previous and 12 as the one before.
        beforePrevious = previous;
        previous = pn;
    }
    // Runs over the whole table order and not over `listed`, so a hidden person is handed to the
    // register with the number 0.
    if (report.options().checked(reports::options::mSortFdInx))
        for (const int pn : order) AddRefToGroupRegister(ctx, sortKeys.value(pn), result_.value(pn));
    if (standalone) report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
    return int(listed.size());
}

// Works in three steps: enter the admitted persons in the work table, give each a group and a
// number, then write them in the order of those two values. The marriage list, if chosen, follows
// before the report is finished, so it becomes part of the same list.
int ResultLists::WriteClanList(const QString& title, bool styled, bool standalone) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    db::Table* k = table();
    if (!k) throw std::runtime_error("Es ist keine Ergebnistabelle geöffnet.");
    clan_.clear();
    const int startPN = standalone ? report.StartList(QStringLiteral("Sippenliste"), true, false) : 0;
    run_.appendices.work().openWorkTable();
    db::Table* s = run_.appendices.work().workTable();
    reports::phrases::PhraseContext ctx(db, report.options(), &report);
    ctx.numberTable = k;
    ctx.workTable = s;
    reports::phrases::WriteProtectionNotice(ctx);

    k->setIndexName(QStringLiteral("InxF2"));
    const QList<int> order = pnsInOrder(k);
    // Counts hidden and repeated rows too. That keeps it an upper bound for the group numbers, on
    // which the start of the second range relies.
    const int rows = int(order.size());
    QList<int> admitted;
    for (const int pn : order) {
        if (!db.GoToValPN(pn)) continue;
        report.AddSourceKeys(text(db.ATab, f::Quellen));
        s->setIndexName(QString());
        if (s->findKey({pn})) continue;  // a person in the table twice is listed once
        s->append();
        s->setValue(f::PN, pn);
        s->post();
        admitted << pn;
    }
    // Standing alone is judged against the whole list, so all persons are entered first.
    const bool alonesAtEnd = report.options().checked(mEinz);
    // Both counters stand one below their first number because they are raised before use: 250
    // rows set `alone` to 300, and the first single person gets 301.
    int alone = FirstStandaloneNumber(rows) - 1, grouped = 0;
    for (const int pn : admitted) {
        k->setIndexName(QString());
        // HasNoListedRelative receives no PN, only the context, whose numberTable is this table.
        // The lookup is the step that puts the person in place for it.
        k->findKey({pn});
        const bool standsAlone = alonesAtEnd && reports::phrases::HasNoListedRelative(ctx);
        // Only the chosen counter moves, so neither range has gaps. With three rows 12, 15, 20 and
        // only 15 alone, the results are (0, 1), (1, 101) and (0, 2).
        const ClanNumber c{standsAlone ? 1 : 0, standsAlone ? ++alone : ++grouped};
        clan_.insert(pn, c);
        s->setIndexName(QString());
        if (s->findKey({pn})) {
            s->edit();
            // Gen and Lfd form the key that SecIndex is searched by below; since single persons
            // have Gen 1, they sort behind the groups with Gen 0.
            s->setValue(f::Gen, c.gen);
            s->setValue(f::Lfd, c.lfd);
            s->post();
        }
        // A table the user chose may lack the result table's number columns.
        if (k->findKey({pn}) && (k->hasField(f::Gen) || k->hasField(f::Num))) {
            k->edit();
            if (k->hasField(f::Gen)) k->setValue(f::Gen, c.gen);
            if (k->hasField(f::Num)) k->setValue(f::Num, c.lfd);
            k->post();
        }
    }
    // Unlike the result list, a clan list inside another report gets no title page.
    if (standalone) {
        ctx.SetPerson(admitted.isEmpty() ? db.state().CurrentPN : admitted.first());
        WriteListTitlePage(ctx, QStringLiteral("Sippenliste: ") + title, QStringLiteral("Personenliste"));
    }
    writeLeadInStem(run_, ctx, k, reports::phrases::listkind::ClanList);

    // The keys are collected before writing, because the loop below moves the work table to other
    // rows and changes its index.
    QList<std::pair<int, int>> keys;
    s->setIndexName(QStringLiteral("SecIndex"));
    for (s->first(); !s->eof(); s->next()) keys.append({number(s, f::Gen), number(s, f::Lfd)});
    const int layout = report.options().number(opt::LayoutGrp);
    int previousGen = 0;
    QString lastGroup;
    int previous = 0, beforePrevious = 0;
    for (const auto& [gen, lfd] : keys) {
        // Has to be set on each pass, since the previous pass left the table on the index used for
        // the lookup by PN.
        s->setIndexName(QStringLiteral("SecIndex"));
        if (!s->findKey({gen, lfd})) continue;
        const int pn = number(s, f::PN);
        if (!clan_.contains(pn)) continue;  // rows of an earlier list of the same file
        // Groups have Gen 0, the starting value, so they get no heading; the first person with Gen
        // 1 triggers it once. If nobody belongs to a group, it stands before the first entry.
        if (gen != previousGen) {
            report.writeLine(styled ? QStringLiteral("\\par ") + report.styles.heading2 +
                                          QStringLiteral("\\qc\\widctlpar Einzelpersonen") + report.styles.body +
                                          QStringLiteral("\\par ")
                                    : QStringLiteral("\\par \\pard \\qc\\widctlpar {\\b Einzelpersonen}\\par \\par "));
            // Forgetting the last sort group lets its heading appear again below "Einzelpersonen",
            // even if the last group member had the same sort field.
            lastGroup.clear();
            previousGen = gen;
        }
        if (styled && reports::phrases::SortGroupHeading(ctx, pn, lastGroup, false, true))
            previous = beforePrevious = 0;
        if (report.options().checked(opt::mVorspann)) {
            DescentLeadIn leadIn(ctx);
            const QString block = leadIn.ClanLeadIn(pn, MembersOf(k), reports::phrases::listkind::ClanList);
            if (!block.isEmpty()) report.writeLine(block);
        }
        report.writeLine(reports::phrases::PersonNumberIndexEntry(ctx, pn, QString::number(lfd)));
        // Puts the work table on this person's row before the entry is built, as the entry
        // routines receive it through ctx.workTable.
        s->setIndexName(QString());
        s->findKey({pn});
        ctx.SetPerson(pn);
        // The ExulB option takes precedence over the layout choice, which counts only when that
        // option is off.
        const QString entry = ctx.on(opt::ExulB) ? ExulBClanEntry(ctx, pn, lfd)
                              : layout == 1 ? reports::entries::ClanListEntryChildLines(ctx, pn, lfd)
                                            : reports::entries::ClanListEntry(ctx, pn, lfd);
        report.writeLine(reports::entries::KinshipHeading(ctx, previous, pn, beforePrevious) +
                         reports::entries::QueryMemoText(ctx, nullptr, pn, false) + entry + QStringLiteral("\\par "));
        beforePrevious = previous;
        previous = pn;
        if (report.options().checked(reports::options::mSortFdInx)) {
            k->setIndexName(QString());
            if (k->findKey({pn})) AddRefToGroupRegister(ctx, text(k, f::Sort), lfd);
        }
    }
    // The context lets go of the work table here, before a standalone list drops it below.
    ctx.workTable = nullptr;
    if (report.options().checked(mEList)) WriteMarriageList(styled);
    if (standalone) {
        report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
        run_.appendices.work().dropWorkTable();
    }
    return int(clan_.size());
}

// Depends on clan_ from a preceding WriteClanList. Without listed persons or marked unions the
// heading is still written and the answer is 0.
int ResultLists::WriteMarriageList(bool styled) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    // (stored date key, EN) of each union once, whichever partner brought it in.
    QList<std::pair<QString, int>> unions;
    QSet<int> seen;
    for (auto it = clan_.cbegin(); it != clan_.cend(); ++it) {
        if (!db.GoToValPN(it.key())) continue;
        // Sets the marriage table to this person's unions; the range is lifted again after the
        // loop so that it does not restrict the next reads.
        familydb::DisplayEhen(db, it.key());
        if (!familydb::rows::usable(db.ETab)) continue;
        for (db.ETab->first(); !db.ETab->eof(); db.ETab->next()) {
            if (text(db.ETab, f::V).trimmed().toUpper() != QLatin1String("X")) continue;
            const int en = number(db.ETab, f::EN);
            // If 12 and 15 are both listed and share union 40, it turns up in both ranges and is
            // taken the first time only.
            if (seen.contains(en)) continue;
            seen.insert(en);
            unions.append({DisplayToDateKey(text(db.ETab, f::Datum)), en});
        }
        db.ETab->cancelRange();
    }
    // clan_ is a hash without a fixed order, so the sequence comes from this sort alone. Unions
    // with equal date keys are ordered by EN.
    std::sort(unions.begin(), unions.end());
    report.writeLine(styled ? QStringLiteral("\\pard ") + report.styles.heading2 + QStringLiteral("\\qc\\widctlpar Ehenliste") +
                                  report.styles.body + QStringLiteral("\\par ")
                            : QStringLiteral("\\pard \\qc\\widctlpar {\\b Ehenliste}\\par \\par "));
    reports::phrases::PhraseContext ctx(db, report.options(), &report);
    int written = 0;
    for (const auto& u : unions) {
        // MarriageListEntry reads the current row of the marriage table, so the union must be
        // found first; one that cannot be found is passed over.
        if (!familydb::GoToEN(db, u.second)) continue;
        const QString entry = MarriageListEntry(ctx);
        // An entry withheld for its date leaves no empty paragraph and is not counted.
        if (entry.isEmpty()) continue;
        report.writeLine(QStringLiteral("\\pard \\keepn\\widctlpar ") + entry + QStringLiteral("\\par \\par "));
        ++written;
    }
    return written;
}

QString ResultLists::MarriageListEntry(reports::phrases::PhraseContext& c) {
    familydb::FamilyDatabase& db = run_.db;
    db::Table* e = db.ETab;
    const int man = number(e, f::PNM);
    const int woman = number(e, f::PNF);
    const QString note = text(e, f::Text);
    const QString kind = text(e, f::MarriageKind).trimmed();
    const QString date = reports::phrases::EventPhrase(c, text(e, f::Datum), text(e, f::D),
                                                       reports::phrases::SecondDate(c, 3),
                                                       reports::phrases::DateFlagsOf(c), text(e, f::O),
                                                       text(e, f::Ort)) +
                         QLatin1Char(' ');
    if (date.contains(QStringLiteral("..."))) return QString();
    const QString numbers = familydb::EheNummern(db, man, woman);
    // Numbers and kind share one pair of brackets, and trimming removes the blank when one is
    // missing. If both are empty, no brackets appear.
    QString kindText = (numbers + QLatin1Char(' ') + kind).trimmed();
    if (!kindText.isEmpty()) kindText = QLatin1Char('(') + kindText + QLatin1Char(')');
    const QString numbersText = numbers.isEmpty() ? QString() : QLatin1Char('(') + numbers + QLatin1Char(')');
    const auto& o = run_.report.options();
    namespace mo = reports::options::marriage;
    QString t;
    // Kinds U, T and S have an introductory text of their own, so only the numbers follow the
    // date; any other kind is printed in the brackets.
    if (kind.toUpper() == QLatin1String("U")) t = o.text(mo::Zunehel) + date + numbersText;
    else if (kind.toUpper() == QLatin1String("T") || kind.toUpper() == QLatin1String("S"))
        t = o.text(mo::Zschei) + date + numbersText;
    else t = o.text(mo::Zverh) + date + kindText;
    t += QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
    // In a note that stands for a missing partner, each plus sign becomes a dagger. The couple
    // branch prints the note unchanged.
    const QString shownNote = QString(note).replace(u'+', QChar(0x2020));
    const bool noteShown = !note.trimmed().isEmpty() && note.trimmed() != QLatin1String("unbekannt");
    // With both partners known the note is an extra that depends on mEText. With one known it
    // takes the place of the other, whatever that option says, unless it is blank or "unbekannt".
    // If neither PN is set, the text ends after the date line.
    if (man > 0 && woman > 0) {
        if (o.checked(mo::mEText) && !note.trimmed().isEmpty())
            t += reports::phrases::Esc(note) + QStringLiteral("\r\n\\line ");
        t += reports::entries::FatherMotherLines(c, man, woman, 1);
    } else if (man > 0) {
        t += reports::entries::FatherMotherLines(c, man, 0, 1);
        if (noteShown) t += QStringLiteral("\r\n\\line {\\i Sie: }") + reports::phrases::Esc(shownNote);
    } else if (woman > 0) {
        // Here the note comes before the woman's lines, so the man stands first as in the other
        // branches.
        if (noteShown) t += QStringLiteral("{\\i Er:  }") + reports::phrases::Esc(shownNote);
        t += QStringLiteral("\r\n\\line ") + reports::entries::FatherMotherLines(c, 0, woman, 1);
    }
    return t;
}

}  // namespace lists
