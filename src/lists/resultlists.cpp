#include "lists/resultlists.h"

#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/descentleadin.h"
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
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"

#include <QScopeGuard>
#include <exception>
#include <stdexcept>

namespace lists {

namespace opt = lists::options;
namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

int FirstStandaloneNumber(int rows) { return (rows / 100) * 100 + 100 + 1; }

ResultLists::ResultLists(ListRun& run) : run_(run) {}
ResultLists::~ResultLists() = default;

db::Table* ResultLists::table() const { return run_.appendices.work().listTable(); }

namespace {

// The rows of a table in its current index order, as PNs.
QList<int> pnsInOrder(db::Table* t) {
    QList<int> pns;
    for (t->first(); !t->eof(); t->next()) pns << number(t, f::PN);
    return pns;
}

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
    const int startPN = standalone ? report.StartList(QStringLiteral("Ergebnisliste"), true, false) : 0;
    reports::phrases::PhraseContext ctx(db, report.options(), &report);
    ctx.numberTable = k;
    reports::phrases::WriteProtectionNotice(ctx);

    // Hidden persons get 0; the admitted ones 1, 2, ... without gaps.
    k->setIndexName(QStringLiteral("InxF2"));
    const QList<int> order = pnsInOrder(k);
    QList<int> listed;
    for (const int pn : order) {
        const bool admitted = db.GoToValPN(pn);
        if (admitted) {
            report.AddSourceKeys(text(db.ATab, f::Quellen));
            listed << pn;
        }
        result_.insert(pn, admitted ? int(listed.size()) : 0);
        k->setIndexName(QString());
        if (k->findKey({pn})) {
            k->edit();
            k->setValue(f::Num, result_.value(pn));
            k->post();
        }
    }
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
        if (groupHeadings && reports::phrases::SortGroupHeading(ctx, pn, lastGroup, false, true))
            previous = beforePrevious = 0;
        if (report.options().checked(opt::mVorspann)) {
            DescentLeadIn leadIn(ctx);
            const QString block = leadIn.ClanLeadIn(pn, MembersOf(k), kind);
            if (!block.isEmpty()) report.writeLine(block);
        }
        report.writeLine(reports::phrases::PersonNumberIndexEntry(ctx, pn, QString::number(n)));
        ctx.SetPerson(pn);
        const QString entry = layout == 1 ? reports::entries::AncestorEntryChildLines(ctx, pn, filter, kind, n, n)
                                          : reports::entries::AncestorEntry(ctx, pn, filter, kind, n, n);
        report.writeLine(reports::entries::KinshipHeading(ctx, previous, pn, beforePrevious) +
                         reports::entries::QueryMemoText(ctx, nullptr, pn, false) + entry + QStringLiteral("\\par "));
        beforePrevious = previous;
        previous = pn;
    }
    if (standalone) report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
    return int(listed.size());
}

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
    int alone = FirstStandaloneNumber(rows) - 1, grouped = 0;
    for (const int pn : admitted) {
        k->setIndexName(QString());
        k->findKey({pn});
        const bool standsAlone = alonesAtEnd && reports::phrases::HasNoListedRelative(ctx);
        const ClanNumber c{standsAlone ? 1 : 0, standsAlone ? ++alone : ++grouped};
        clan_.insert(pn, c);
        s->setIndexName(QString());
        if (s->findKey({pn})) {
            s->edit();
            s->setValue(f::Gen, c.gen);
            s->setValue(f::Lfd, c.lfd);
            s->post();
        }
        if (k->findKey({pn})) {
            k->edit();
            k->setValue(f::Gen, c.gen);
            k->setValue(f::Num, c.lfd);
            k->post();
        }
    }
    if (standalone) {
        ctx.SetPerson(admitted.isEmpty() ? db.state().CurrentPN : admitted.first());
        WriteListTitlePage(ctx, QStringLiteral("Sippenliste: ") + title, QStringLiteral("Personenliste"));
    }
    writeLeadInStem(run_, ctx, k, reports::phrases::listkind::ClanList);

    QList<std::pair<int, int>> keys;
    s->setIndexName(QStringLiteral("SecIndex"));
    for (s->first(); !s->eof(); s->next()) keys.append({number(s, f::Gen), number(s, f::Lfd)});
    const int layout = report.options().number(opt::LayoutGrp);
    int previousGen = 0;
    QString lastGroup;
    int previous = 0, beforePrevious = 0;
    for (const auto& [gen, lfd] : keys) {
        s->setIndexName(QStringLiteral("SecIndex"));
        if (!s->findKey({gen, lfd})) continue;
        const int pn = number(s, f::PN);
        if (!clan_.contains(pn)) continue;  // rows of an earlier list of the same file
        if (gen != previousGen) {
            report.writeLine(styled ? QStringLiteral("\\par ") + report.styles.heading2 +
                                          QStringLiteral("\\qc\\widctlpar Einzelpersonen") + report.styles.body +
                                          QStringLiteral("\\par ")
                                    : QStringLiteral("\\par \\pard \\qc\\widctlpar {\\b Einzelpersonen}\\par \\par "));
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
        s->setIndexName(QString());
        s->findKey({pn});
        ctx.SetPerson(pn);
        const QString entry = layout == 1 ? reports::entries::ClanListEntryChildLines(ctx, pn, lfd)
                                          : reports::entries::ClanListEntry(ctx, pn, lfd);
        report.writeLine(reports::entries::KinshipHeading(ctx, previous, pn, beforePrevious) +
                         reports::entries::QueryMemoText(ctx, nullptr, pn, false) + entry + QStringLiteral("\\par "));
        beforePrevious = previous;
        previous = pn;
    }
    ctx.workTable = nullptr;
    if (standalone) {
        report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
        run_.appendices.work().dropWorkTable();
    }
    return int(clan_.size());
}

}  // namespace lists
