/*
 * Sums, for the ancestors of one person, the ages of three fathers and of three mothers and writes
 * the sums as a table into the report. The menu function settles idle tables, confirmation and
 * budget before it opens the report file, then calls the writer, which numbers the ancestors with
 * the Kekule walk, copies the numbers into memory and fills a temporary table from the person
 * records. The helpers share the position of the main person table, so values of one person must
 * be read before the next GoToPN. A scope guard drops the work tables on the way out and also
 * closes the report when the run did not finish.
 */
#include "lists/triplenumbers.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/itemprotocol.h"
#include "lists/kekulewalk.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "lists/tablelists.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"

#include <QScopeGuard>
#include <cfenv>
#include <cmath>
#include <exception>
#include <memory>

namespace lists {

namespace f = familydb::fields;
namespace opt = lists::options;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// The person's name as the entries head it (bold surname), RTF the run builds itself.
const QString kNameColumn = QStringLiteral("Name");
// Width of the name column, counted in RTF characters with the marks included; the table
// definition and fittingName must use the same figure.
constexpr int kNameSize = 250;

// The RTF name, or, when it would not fit the column (a name full of marks or braces), its
// letters as plain data cut to fit: never a group cut in half.
QString fittingName(const QString& rtf, const QString& surname, const QString& given) {
    if (rtf.size() <= kNameSize) return rtf;
    QString plain = surname.trimmed() + QStringLiteral(", ") + given.trimmed();
    QString r = reports::RtfDataText(plain);
    // One plain character can turn into several in RTF, so the length is measured afresh after
    // each cut instead of being worked out from the excess.
    while (r.size() > kNameSize) {
        plain.chop(1);
        r = reports::RtfDataText(plain);
    }
    return r;
}

// The birth (or baptism) of the person Ahnen.db stands on, as a date value.
DateValue birthValue(db::Table* a) {
    return FirstOrSecondDateValue(DateKeyToDisplay(text(a, f::GebDat)), text(a, f::GD),
                                  DateKeyToDisplay(text(a, f::TaufDat)), text(a, f::TD));
}

// A date that fails one of the three tests counts as unknown, not as approximate, and so makes the
// whole sum of its row unknown.
bool complete(const DateValue& v) { return v.Value > 0 && v.Kind == 1 && v.Missing == 0; }

// Rounds to the nearest whole number, ties to even.
QString roundedText(double v) {
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and put back afterwards. 92.5 becomes 92 and 93.5 becomes 94.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(saved);
    return QString::number(static_cast<qint64>(r));
}

// parent(x) ages summed left to right; 0 as soon as one term is not positive.
double sumOfThree(familydb::FamilyDatabase& db, int pn, int father, int mother, bool fatherSide) {
    // A missing father needs no test here: ParentAgeAtConception answers 0 for a number of 0 or
    // less, which ends the loop below.
    if (mother <= 0) return 0;
    double sum = 0;
    // With the ages 30.25, 28.5 and 33.25 the sum is 92. If one of them is unknown the answer is
    // 0, not the sum of the other two.
    for (const int p : {pn, father, mother}) {
        const double age = ParentAgeAtConception(db, p, fatherSide);
        if (age <= 0) return 0;
        sum += age;
    }
    return sum;
}

}  // namespace

double ParentAgeAtConception(familydb::FamilyDatabase& db, int pn, bool fatherSide) {
    if (pn <= 0 || !db.GoToPN(pn)) return 0;
    // The child's date and parent number are taken now, because the next GoToPN moves the same
    // table to the parent.
    const DateValue child = birthValue(db.ATab);
    const int parent = number(db.ATab, fatherSide ? f::Vater : f::Mutter);
    if (parent <= 0 || !db.GoToPN(parent)) return 0;
    const DateValue own = birthValue(db.ATab);
    if (!complete(child) || !complete(own)) return 0;
    // A child at 1850.5 and a parent at 1820.25 give 30.25 - 0.75 = 29.5. A parent dated after the
    // child gives a negative figure, which sumOfThree treats as unknown.
    return child.Value - own.Value - 0.75;
}

int WriteTripleNumbers(ListRun& run, int proband, double start) {
    familydb::FamilyDatabase& db = run.db;
    reports::ReportOutput& out = run.report;
    const reports::ReportOptions& o = out.options();
    start = start < 1 ? 1 : start;
    int written = 0;
    bool finished = false;
    const int shownPN = db.state().CurrentPN;
    ListRunTables tables(db, nullptr);
    std::unique_ptr<db::Table> drz;
    // Declared after drz and tables, so it runs before either is destroyed. The tables go and
    // UseMainKekuleTable returns to true on each way out; closing the report and going back to the
    // shown person happen only while finished is false. An exception leaving a destructor during
    // unwinding would end the program, so none may escape.
    auto undo = qScopeGuard([&] {
        try {
            db::dropRunTable(drz);
            tables.dropRunTables();
            out.UseMainKekuleTable = true;
            if (finished) return;
            if (out.isOpen()) out.CloseReportFile(false);
            if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
        } catch (const std::exception&) {
            // Undoing goes as far as it can; the error that ended the run is the one reported.
        }
    });
    const int startPN = out.StartList(QStringLiteral("Dreierzahlen"), false, false);
    // Kekule numbers are doubles, exact up to 2^53: the key holds them as they are, so that
    // numbers past 2^31 keep their order and none falls onto another.
    db::TableDef def;
    // The sums are text columns so that an unknown one can stay blank beside a known one.
    def.add(f::Kek, db::FieldType::Number, 0, true)
        .add(kNameColumn, db::FieldType::Alpha, kNameSize)
        .add(QStringLiteral("Väter"), db::FieldType::Alpha, 5)
        .add(QStringLiteral("Mütter"), db::FieldType::Alpha, 5);
    def.addIndex(QStringLiteral("PrimaryIndex"), f::Kek, db::ixPrimary | db::ixUnique);
    drz = std::make_unique<db::Table>();
    drz->setDatabaseName(db.state().DatabaseDir);
    drz->setTableName(TripleNumberTableName);
    drz->setDefinitionForCreate(def);
    db.listener().tableFileReplaced(drz->filePath());
    drz->createTable();
    drz->open();

    reports::phrases::PhraseContext ctx(db, o, &out);
    ctx.SetPerson(proband);
    out.writeLine(out.styles.heading2 + QStringLiteral("\\qc\\widctlpar Dreierzahlen: ") +
                  reports::phrases::PersonNameBold(ctx) + out.styles.body + QStringLiteral("\\par "));
    reports::phrases::WriteProtectionNotice(ctx);
    out.UseMainKekuleTable = start > 1;

    {
        // The frozen displays and the walk last only for this block; both are gone before the
        // table is written out and the work tables are dropped.
        familydb::FrozenDisplaysGuard frozen(db);
        KekuleWalk walk(db, tables, run.ui, &run.control);
        // Leaving here keeps finished false, so the guard closes the report opened for this list.
        if (!walk.BuildKekuleWorkTable(proband, o.number(opt::GenCtr), start)) return 0;
        tables.OpenKekuleWorkTable();
        QList<std::pair<double, int>> rows;
        // The numbers are copied out first, so the loop over the persons does not depend on the
        // position or index of the number table.
        for (db::Table* k = tables.KTab(); k && !k->eof(); k->next())
            rows.append({k->fieldByName(f::Kek).asFloat(), number(k, f::PN)});
        for (const auto& [kek, pn] : rows) {
            if (!db.GoToValPN(pn)) continue;
            // These four values must be read before sumOfThree, which leaves the person table on
            // some parent.
            const int father = number(db.ATab, f::Vater);
            const int mother = number(db.ATab, f::Mutter);
            const QString surname = text(db.ATab, f::FName);
            const QString given = text(db.ATab, f::VName);
            const double s = sumOfThree(db, pn, father, mother, true);
            const double t = sumOfThree(db, pn, father, mother, false);
            // Each sum is either 0 or positive, so the total is 0 exactly when both are unknown.
            if (s + t <= 0) continue;
            ctx.SetPerson(pn);
            const QString name = fittingName(reports::phrases::PersonNameBold(ctx), surname, given);
            drz->append();
            try {
                drz->setValue(f::Kek, kek);
                drz->setValue(kNameColumn, name);
                drz->setValue(QStringLiteral("Väter"), s > 0 ? roundedText(s) : QString());
                drz->setValue(QStringLiteral("Mütter"), t > 0 ? roundedText(t) : QString());
                drz->post();
                ++written;
            } catch (const std::exception&) {
                // A refused row is dropped and not counted; the remaining ancestors are still
                // written.
                drz->cancel();
            }
        }
    }
    drz->setIndexName(QString());
    drz->first();
    // The report page is upright: the table keeps within its text width.
    WriteTableAsRtf(out, run.ui, *drz, TableListPortrait, false, QString(), {kNameColumn});
    db::dropRunTable(drz);
    tables.dropRunTables();
    // From here on the guard leaves the report and the shown person alone, even if FinishList
    // throws.
    finished = true;
    out.FinishList(startPN, true, o.checked(opt::mAbBem));
    return written;
}

ItemResult RunTripleNumbersItem(ListRun& run, int pn, double k) {
    reports::ReportOutput& report = run.report;
    // The callback is optional; without one the tables count as idle.
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    {
        // This walk serves only for the budget check, which comes before the report file is opened
        // so that a refusal does not leave an opened file behind.
        ListRunTables none(run.db, nullptr);
        KekuleWalk walk(run.db, none, run.ui);
        if (!walk.CheckBudget(report.options().number(opt::GenCtr), k >= 1 ? k : 1)) return ItemResult::Stopped;
    }
    report.OpenReportFile(CurrentPersonTitle(run.db, pn), ReportKindTripleNumbers);
    // OpenReportFile hands back no result here, so the kind of the open report tells whether the
    // file was opened for this list.
    if (report.OpenReportKind() != ReportKindTripleNumbers) return ItemResult::Stopped;
    try {
        WriteTripleNumbers(run, pn, k);
        return ItemResult::Written;
    } catch (const RunCancelled&) {
        // The writer has been unwound by now, so its guard has already done the clearing up when
        // the message appears.
        run.ui.showMessage(1, QStringLiteral("Die Dreierzahlen wurden abgebrochen."));
        return ItemResult::Cancelled;
    } catch (const std::exception& e) {
        run.ui.showMessage(3, QStringLiteral("Die Dreierzahlen konnten nicht erstellt werden:\r\n\r\n") +
                                  QString::fromLocal8Bit(e.what()));
        return ItemResult::Failed;
    }
}

}  // namespace lists
