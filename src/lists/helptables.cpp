/*
 * Collects the persons of an ancestor list template into one result table, a stem at a time. Build
 * walks upward from every template entry by the father, the mother or the parent who keeps the
 * surname, and hands each person it reaches to insert, which refuses a number the table already
 * holds. A refusal at the head of a stem marks the entry as redundant when recording is asked for,
 * and recordRedundancy then writes it to a text file. The walk moves the database's current person
 * all the time, so values of a person are read before the next lookup and the person shown is set
 * again at the end. ChooseHelpTablePath supplies a path that Build can take for a new table.
 */
#include "lists/helptables.h"
#include "common/safefilewriter.h"

#include "common/namekeys.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "settings/listtemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTextStream>
#include <cmath>
#include <stdexcept>

namespace lists {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

// Rounds the binary logarithm down and adds one: 5 gives 2.32, then 2, then generation 3, the same
// as 4, 6 and 7. Build compares this value with its limit.
int KekuleGeneration(double k) {
    if (k < 1) return 0;
    return int(std::floor(std::log2(k))) + 1;
}

// An empty key means that pn was not found.
QString HelpTableSortKey(ListRun& run, int pn) {
    familydb::FamilyDatabase& db = run.db;
    if (!db.GoToPN(pn)) return QString();
    reports::phrases::PhraseContext ctx(db, run.report.options(), &run.report);
    ctx.SetPerson(pn);
    const QString surname = reports::phrases::SurnameByRule(ctx);
    // The given names come from ATab and birthSortDate takes no person, so the database must stand
    // on pn again after the surname rule has run.
    db.GoToPN(pn);
    reports::ListWorkTables& work = run.appendices.work();
    const QString sort = work.normalizeSurname(surname) + QStringLiteral(" !") + text(db.ATab, f::VName) +
                         QStringLiteral(" !") + work.birthSortDate() + QStringLiteral(" !");
    // The key is cut at 240 characters, so a very long surname can push out the given names and
    // the date.
    return sort.left(240);
}

QString ChooseHelpTablePath(ListRun& run, const QString& proposedName) {
    const QString folder = run.db.state().DatabaseDir;
    ui::FileChoice choice;
    choice.title = QStringLiteral("Hilfs-Tabelle definieren");
    choice.folder = folder;
    choice.proposedName = TransliterateNoQuotes(proposedName);
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    choice.defaultSuffix = QStringLiteral("db");
    const QString chosen = run.ui.chooseSaveFile(choice);
    if (chosen.isEmpty()) return QString();
    // Only the file name of the answer counts, made safe, inside the database folder.
    QString file = QFileInfo(chosen).fileName();
    // Letters with umlauts pass, since isLetterOrNumber works on Unicode; a character such as ":"
    // becomes "_".
    for (QChar& ch : file)
        if (!ch.isLetterOrNumber() && ch != u'-' && ch != u'_' && ch != u'.' && ch != u' ' && ch != u'@') ch = u'_';
    // An answer of ".db" becomes "Hilfstabelle.db", so the name has a visible stem and does not
    // start with a dot.
    if (file.isEmpty() || file.startsWith(u'.')) file.prepend(QStringLiteral("Hilfstabelle"));
    if (QDir(QFileInfo(chosen).absolutePath()) != QDir(folder))
        run.ui.showMessage(2, QStringLiteral("Das Verzeichnis kann nicht gewechselt werden.\r\nDie Hilstabelle wird in ") +
                                  folder + QStringLiteral(" angelegt"));
    return QDir(folder).filePath(file);
}

AncestorHelpTable::AncestorHelpTable(ListRun& run) : run_(run) {}

// False means either that pn is in the table already or that the person was not found. Build has
// just gone to pn successfully when it calls this, so there a refusal stands for a duplicate. The
// row keeps the number of the stem that came first.
bool AncestorHelpTable::insert(int pn, double k) {
    familydb::FamilyDatabase& db = run_.db;
    db::Table* t = run_.appendices.work().listTable();
    t->setIndexName(QString());
    if (t->findKey({pn})) return false;
    if (!db.GoToPN(pn)) return false;
    const QString sort = HelpTableSortKey(run_, pn);
    t->append();
    t->setValue(f::PN, pn);
    t->setValue(f::Kek, k);
    t->setValue(f::Sort, sort);
    t->post();
    ++rows_;
    return true;
}

// The count goes up even after a failed write, so Build still answers HelpTableRedundant. After
// the first failure no further write is tried, and the message appears once instead of for every
// entry.
void AncestorHelpTable::recordRedundancy(int index, const QString& item) {
    ++redundancies_;
    if (fileFailed_) return;
    // The first entry of a build starts from empty content and so replaces the file of an earlier
    // build.
    const bool first = redundancies_ == 1;
    // Each entry rewrites the file with the earlier ones: never appended through a link.
    QByteArray before;
    if (!first) {
        QFile old(redundancyFile_);
        if (old.open(QIODevice::ReadOnly))
            before = old.readAll();
    }
    QString text;
    QTextStream out(&text);
    if (first) out << "In der Listenvorlage kommen folgende Personen mehrfach vor:\r\n\r\n";
    out << index << ".) " << item << "\r\n";
    out.flush();
    QString error;
    if (!WriteFileSafely(redundancyFile_, before + text.toUtf8(), &error)) {
        fileFailed_ = true;
        run_.ui.showMessage(2, QStringLiteral("Die Datei ") + redundancyFile_ +
                                   QStringLiteral(" kann nicht geschrieben werden (sie ist in Gebrauch).") +
                                   QStringLiteral("\r\n") + error);
    }
}

int AncestorHelpTable::Build(const QStringList& entries, const QString& templateName, int stemKind, int generations,
                             const QString& tablePath, bool recordRedundancies) {
    familydb::FamilyDatabase& db = run_.db;
    redundancies_ = 0;
    rows_ = 0;
    fileFailed_ = false;
    if (entries.isEmpty()) {
        run_.ui.showMessage(2, QStringLiteral("Hilfstabelle: Es ist keine Listenvorlage definiert!"));
        return HelpTableNoTemplate;
    }
    // The file name comes from the template's name only, made safe, inside the database folder.
    QString base = TransliterateNoQuotes(QFileInfo(templateName).completeBaseName());
    for (QChar& ch : base)
        if (!ch.isLetterOrNumber() && ch != u'-' && ch != u'_') ch = u'_';
    redundancyFile_ =
        QDir(db.state().DatabaseDir).filePath(QStringLiteral("LV_Redundanzen_") + base + QStringLiteral(".txt"));
    // Without a path the rows join the open result table, and its present rows then count as
    // duplicates too.
    if (!tablePath.isEmpty()) run_.appendices.work().createResultTable(tablePath);
    if (!run_.appendices.work().listTable()) throw std::runtime_error("Es ist keine Hilfstabelle geöffnet.");

    const int shownPN = db.state().CurrentPN;
    familydb::FrozenDisplaysGuard frozen(db);
    // The limit is an absolute generation taken from the first entry and holds for all stems. With
    // a first entry #8 (generation 4) and 3 generations it is 6, so numbers up to 63 are walked; a
    // later entry #16 starts in generation 5 and gets only two steps.
    const int limit = KekuleGeneration(std::max(1.0, settings::EntryKekule(entries.first()))) + generations - 1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& item = entries.at(i);
        int pn = settings::EntryPN(item);
        double k = std::max(1.0, settings::EntryKekule(item));
        QString stemSurname;
        if (stemKind == NameStems && db.GoToPN(pn)) {
            reports::phrases::PhraseContext ctx(db, run_.report.options(), &run_.report);
            ctx.SetPerson(pn);
            stemSurname = reports::phrases::SurnameByRule(ctx);
        }
        bool firstOfStem = true;
        // Each step doubles k, so a parentage cycle in the data ends at the generation limit.
        while (pn > 0 && KekuleGeneration(k) <= limit) {
            if (!db.GoToPN(pn)) break;  // a person who is gone ends the stem
            // Both parents are read now, because surnameOf below moves ATab to other persons.
            const int father = number(db.ATab, f::Vater);
            const int mother = number(db.ATab, f::Mutter);
            // Name stems store the number the database has for the person; the counted k then
            // serves only for the limit.
            const double stored = stemKind == NameStems ? db.PNToKek(pn) : k;
            // insert stands first in the condition because it must run for every person, whatever
            // the flags say. Only the head of a stem can be recorded; a duplicate higher up is
            // skipped silently, and the walk goes on past it.
            if (!insert(pn, stored) && firstOfStem && recordRedundancies) recordRedundancy(int(i) + 1, item);
            firstOfStem = false;
            if (stemKind == FatherStems) {
                pn = father;
                k *= 2;
            } else if (stemKind == MotherStems) {
                pn = mother;
                k = 2 * k + 1;
            } else {
                const auto surnameOf = [&](int p) {
                    if (p <= 0 || !db.GoToPN(p)) return QString();
                    reports::phrases::PhraseContext ctx(db, run_.report.options(), &run_.report);
                    ctx.SetPerson(p);
                    return reports::phrases::SurnameByRule(ctx);
                };
                // The father is tried first, so he wins when both parents bear the name. The
                // comparison is with the head of the stem, not with the child. From k = 6 the line
                // goes on to 12 or 13, and it ends when neither parent matches.
                if (father > 0 && surnameOf(father) == stemSurname) {
                    pn = father;
                    k *= 2;
                } else if (mother > 0 && surnameOf(mother) == stemSurname) {
                    pn = mother;
                    k = 2 * k + 1;
                } else {
                    pn = 0;
                }
            }
        }
    }
    if (shownPN > 0) db.GoToPN(shownPN);
    if (redundancies_ > 0) {
        run_.ui.showMessage(1, QString::number(redundancies_) + QStringLiteral(" LV-Redundanzen, siehe Datei\r\n\r\n") +
                                   redundancyFile_);
        return HelpTableRedundant;
    }
    return HelpTableBuilt;
}

}  // namespace lists
