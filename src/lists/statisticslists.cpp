/*
 * Counts the life data of a set of persons and writes the result as an optional person report, an
 * optional statistics text, diagrams and a plot file. The three statistics methods differ in title
 * and walk; they pass both to run(), which resets the shared counts, prepares the phrase context,
 * calls the walk and then writes the outputs. The walks feed person after person to
 * StatisticsPersonEntry, which needs that context and so works only while run() is active. The
 * Run...Item functions ask their questions first and build a fresh StatisticsLists for the run.
 * WriteFamilyAnalysis stands apart, with a context of its own and no counting.
 */
#include "lists/statisticslists.h"

#include "common/datevalue.h"
#include "common/dates.h"
#include "common/fileservices.h"
#include "common/memomarkup.h"
#include "common/namekeys.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personcircle.h"
#include "lists/itemprotocol.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/ancestorentries.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/sourcenotes.h"
#include "reports/statistics/statisticstextreport.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <exception>

namespace lists {

namespace opt = lists::options;
namespace ropt = reports::options;
namespace f = familydb::fields;
namespace ph = reports::phrases;
using familydb::rows::number;
using familydb::rows::text;

QString AncestorStatisticsTitle(const QString& templateName) {
    // Only the last extension goes: "Stamm.neu.lvv" gives "LV Stamm.neu".
    return QStringLiteral("LV ") + QFileInfo(templateName).completeBaseName();
}

QString DescendantStatisticsTitle(const QString& familyName, const QString& birthText) {
    QString t = QStringLiteral("NF ") + familyName + QStringLiteral(" *") + birthText;
    // Works on the finished title, so a degree sign in the family name goes as well; "Meyer" with
    // "°1850" becomes "NF Meyer *1850".
    t.remove(QChar(0x00B0));
    return t;
}

QString TableStatisticsTitle(const QString& tableName) {
    QString t = QFileInfo(tableName).completeBaseName();
    // One leading "@" goes, so "@@Sippe.db" keeps its second. The test comes before the trimming,
    // so an "@" behind a leading blank stays.
    if (t.startsWith(u'@')) t.remove(0, 1);
    return t.trimmed();
}

std::pair<QString, QString> SplitAnalysisLine(const QString& line) {
    // A line of exactly 80 characters stays whole; one of 81 is split into 20 and 61.
    if (line.size() <= 80) return {line, QString()};
    return {line.left(20), line.mid(20)};
}

struct StatisticsLists::Impl {
    // Null outside run(), which makes it before the walk and drops it in its scope guard.
    std::unique_ptr<ph::PhraseContext> ctx;
};

StatisticsLists::StatisticsLists(ListRun& run) : run_(run), d_(std::make_unique<Impl>()) {}

StatisticsLists::~StatisticsLists() = default;

// Asks the report which kind is open. Without the person report the walks still visit and count
// the same persons, and their text is simply dropped.
bool StatisticsLists::printing() const { return run_.report.OpenReportKind() == ReportKindStatisticsPersons; }

// Builds the RTF text and, on the first meeting, counts the person, so it must be called even when
// nothing is printed. It dereferences the phrase context unchecked and therefore belongs inside a
// walk. When the context refuses the person, the result is empty and the person is neither counted
// nor remembered.
QString StatisticsLists::StatisticsPersonEntry(int pn, double numberValue, double k) {
    familydb::FamilyDatabase& db = run_.db;
    ph::PhraseContext& c = *d_->ctx;
    if (!c.SetPerson(pn)) return QString();
    QString t = reports::entries::KekuleNumberPrefix(c, k, numberValue);
    c.SetPerson(pn);
    t += ph::PersonNameIndexed(c);
    // The date fields below are read from the current row of ATab, so the table must stand on this
    // person first.
    db.GoToPN(pn);
    const bool yearOnly = c.on(ropt::nurJahr);
    const bool words = c.on(ropt::Unsch);
    const QString bc = c.text(ropt::BCGrp);
    int which = 3;
    // A result of 2 in `which` means the second pair of dates, the baptism, was used, and selects
    // "~" instead of "*". A date text containing "..." is left out together with its sign.
    QString birth = FirstOrSecondDateText(DateKeyToDisplay(text(db.ATab, f::GebDat)), text(db.ATab, f::GD),
                                          DateKeyToDisplay(text(db.ATab, f::TaufDat)), text(db.ATab, f::TD), words,
                                          yearOnly, bc, &which).trimmed();
    if (!birth.isEmpty() && !birth.contains(QStringLiteral("...")))
        t += (which == 2 ? QStringLiteral(" ~") : QStringLiteral(" *")) + ph::Esc(birth);
    // Reset so that the outcome for the birth cannot decide the sign of the death.
    which = 3;
    QString death = FirstOrSecondDateText(DateKeyToDisplay(text(db.ATab, f::SterDat)), text(db.ATab, f::SD),
                                          DateKeyToDisplay(text(db.ATab, f::BestDat)), text(db.ATab, f::BD), words,
                                          yearOnly, bc, &which).trimmed();
    if (!death.isEmpty() && !death.contains(QStringLiteral("...")))
        t += (which == 2 ? QStringLiteral(" b") : QStringLiteral(" \\'86")) + ph::Esc(death);
    t += QStringLiteral("\r\n\\line ");
    // counted_ lasts for the whole run, so a person reached on two lines gets the life-data lines
    // at the first place and only this note at later ones.
    if (counted_.contains(pn)) {
        t += QStringLiteral("{\\i Ahnengleichheit}, s.o.\r\n\\line ");
    } else {
        counted_.insert(pn);
        // This call also receives the run's counts, which is why it stands in the first-meeting
        // branch. Each line is cut to 90 characters before escaping; cutting afterwards could
        // split an RTF escape.
        for (const QString& line : reports::CollectLifeDataLines(db, pn, result_.counts))
            t += ph::Esc(line.left(90)) + QStringLiteral("\r\n\\line ");
    }
    // The descendant and table runs pass 0 and skip this part. For a person with the numbers 12,
    // 20 and 36, met as 12, it adds "identisch mit Kek.-Nr. 20, 36" if the numbers come in that
    // order.
    if (k >= 1) {
        bool first = true;
        for (const double other : db.FillKekBox(pn)) {
            if (other == k) continue;
            t += first ? QStringLiteral("\r\n\\line {\\i identisch mit Kek.-Nr. }") : QStringLiteral(", ");
            t += FloatToIntText(other);
            first = false;
        }
    }
    return t + QStringLiteral("\\par \\pard ");
}

// Both numbers double because the father of number n has the number 2n: a start with 1 and 5 gives
// 1/5, 2/10, 4/20. The line ends at a missing father, at a person already on it, or when the
// person's row is not found.
void StatisticsLists::WriteFatherLineStatistics(int pn, double numberValue, double k) {
    familydb::FamilyDatabase& db = run_.db;
    QSet<int> onLine;
    while (pn > 0 && !onLine.contains(pn)) {
        // A parentage cycle in the data must not walk for ever.
        onLine.insert(pn);
        // The exception leaves through run(), whose scope guard closes the report and returns to
        // the person shown before.
        if (run_.control.cancelRequested && run_.control.cancelRequested()) throw RunCancelled{};
        // A person refused here is neither counted nor printed, but the line goes on to the
        // father, with the numbers still doubled for that generation.
        if (db.GoToValPN(pn)) {
            const QString line = StatisticsPersonEntry(pn, numberValue, k);
            if (printing()) run_.report.writeLine(line + QStringLiteral("\\par "));
        }
        // Positions the row anew before the father is read, since building the entry looks up
        // other data and GoToValPN may have refused the person.
        if (!db.GoToPN(pn)) break;
        pn = number(db.ATab, f::Vater);
        numberValue *= 2;
        k *= 2;
    }
}

// The common frame of the three runs. It returns false only when the person report was wanted but
// not opened; errors and cancellation leave as exceptions. Trouble in writing the diagrams or the
// plot file is shown as a message and still gives true.
template <typename Walk> bool StatisticsLists::run(const QString& title, bool ancestorRun, Walk walk) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    // Remembered because the walk moves the current person; both the normal end and the scope
    // guard go back to it.
    const int shownPN = db.state().CurrentPN;
    counted_.clear();
    result_ = StatisticsResult();
    result_.title = title;
    result_.ancestorRun = ancestorRun;
    reports::StatisticsSettings settings;
    // With no boundaries given, the defaults of StatisticsSettings go into the call below.
    if (!PeriodBoundaries.isEmpty()) settings.boundaries = PeriodBoundaries;
    settings = reports::StatisticsSettingsFrom(report.options(), settings.boundaries);
    reports::StartLifeData(result_.counts, settings, ancestorRun);
    bool finished = false;
    // Runs on every way out, including the normal one, where it stops after releasing the context
    // and finishing the counts. Otherwise it also closes an open report with false and restores
    // the person. Exceptions of std::exception type are caught here because one escaping during
    // unwinding would end the program.
    auto undo = qScopeGuard([&] {
        d_->ctx.reset();
        reports::FinishLifeData(result_.counts);
        if (finished) return;
        try {
            if (report.isOpen()) report.CloseReportFile(false);
            if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
        } catch (const std::exception&) {
            // Undoing goes as far as it can; the error that ended the run is the one reported.
        }
    });
    int startPN = shownPN;
    if (report.options().checked(PersStat)) {
        report.OpenReportFile(StatisticsName, ReportKindStatisticsPersons);
        // The open kind tells whether the file was really opened. If not, the run ends here,
        // before anyone is counted.
        if (report.OpenReportKind() != ReportKindStatisticsPersons) return false;
        startPN = report.StartList(QStringLiteral("Statistik"), false, false);
    }
    // Made before the walk, because StatisticsPersonEntry and the descendant heading use it
    // without a check.
    d_->ctx = std::make_unique<ph::PhraseContext>(db, report.options(), &report);
    {
        // The inner block limits the guard to the walk, so it is released before the report is
        // finished, and also when the walk throws.
        familydb::FrozenDisplaysGuard frozen(db);
        walk();
    }
    if (printing()) report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
    // From here on the scope guard no longer closes the report or moves the person.
    finished = true;
    // Comes before the text, the diagrams and the plot file, which all read these counts.
    reports::FinishLifeData(result_.counts);
    if (shownPN > 0) db.GoToPN(shownPN);

    // The statistics as text, when any of its parts is chosen (the user may cancel the file).
    reports::PlotFileParts parts;
    parts.plotValues = report.options().checked(QStringLiteral("Lplt"));
    parts.singleValues = report.options().checked(QStringLiteral("Ltst"));
    parts.lifeData = report.options().checked(QStringLiteral("LDPlot"));
    parts.subjects = report.options().checked(QStringLiteral("SachPlot"));
    if (parts.any()) {
        report.OpenReportFile(title, reports::StatisticsTextReportKind);
        // Without an opened file only this text is skipped; the diagrams and the plot file below
        // are still written.
        if (report.OpenReportKind() == reports::StatisticsTextReportKind) {
            if (run_.control.status) run_.control.status(QStringLiteral("Plot-Datei wird erstellt"));
            reports::WritePlotFile(report, result_.counts.tables, result_.counts.subjects.get(), title, parts);
            report.CloseReportFile(true);
            if (run_.control.status) run_.control.status(QString());
            if (report.options().checked(opt::MusikBox)) run_.ui.beep();
        }
    }

    // The plot file and the diagrams beside the database's tables.
    // The name comes from person data (a family name, a table's caption): only the safe
    // file-name characters stay, so no name reaches outside the database folder.
    QString stem = TransliterateNoQuotes(StatisticsName.isEmpty() ? title : StatisticsName).simplified();
    // Blanks become underscores. A name that passes the clean-up as "NF_Meyer" gives the folder
    // "NF_Meyer_Statistik" and in it the file "NF_Meyer.plt".
    stem = reports::TitleToFileStem(stem.replace(u' ', u'_'));
    // Without a fallback the folder would be called just "_Statistik" and the plot file ".plt".
    if (stem.isEmpty()) stem = QStringLiteral("Statistik");
    result_.folder = QDir(db.state().DatabaseDir).filePath(stem + QStringLiteral("_Statistik"));
    QString reason;
    // Without diagrams the run stops after the message: no plot file is written and showStatistics
    // is not called.
    if (!reports::WriteLifeDataDiagrams(result_.counts, result_.folder, &reason)) {
        run_.ui.showMessage(2, reason);
        return true;
    }
    result_.plotFile = QDir(result_.folder).filePath(stem + QStringLiteral(".plt"));
    // A failure here brings only a message; the statistics are shown all the same.
    if (!reports::WriteLifeDataPlotFile(result_.counts, title, result_.plotFile))
        run_.ui.showMessage(2, result_.plotFile + QStringLiteral(" kann nicht geschrieben werden"));
    if (showStatistics) showStatistics(result_);
    return true;
}

// Follows the father line of each entry that has a person. The lines share one set of counted
// persons, so an ancestor common to two entries enters the statistics once.
bool StatisticsLists::WriteAncestorStatistics(const QStringList& entries, const QString& templateName) {
    reports::ReportOutput& report = run_.report;
    return run(AncestorStatisticsTitle(templateName), true, [&] {
        if (printing())
            report.writeLine(report.styles.heading2 + QStringLiteral("\\qc\\widctlpar ") +
                             QStringLiteral("Vorfahren-Statistik nach LV (Vaterstämme):   ") +
                             ph::Esc(QFileInfo(templateName).completeBaseName()) + report.styles.body +
                             QStringLiteral("\\par "));
        for (const QString& entry : entries) {
            const int pn = settings::EntryPN(entry);
            if (pn <= 0) continue;
            if (printing())
                report.write(report.styles.heading3 + ph::Esc(settings::EntryFamilyName(entry)) + report.styles.body);
            // The first number restarts at 1 for every entry, while the second begins at the
            // entry's own Kekule number: an entry with 6 gives 1/6, 2/12, 4/24.
            WriteFatherLineStatistics(pn, 1, settings::EntryKekule(entry));
        }
    });
}

bool StatisticsLists::WriteDescendantStatistics(int pn) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    QString birth, familyName;
    // Name and birth are read before run() because they form its title. If the person is refused,
    // both stay empty and the title is just "NF  *".
    if (db.GoToValPN(pn)) {
        familyName = text(db.ATab, f::FName);
        birth = FirstOrSecondDateText(DateKeyToDisplay(text(db.ATab, f::GebDat)), text(db.ATab, f::GD),
                                      DateKeyToDisplay(text(db.ATab, f::TaufDat)), text(db.ATab, f::TD),
                                      report.options().checked(ropt::Unsch), report.options().checked(ropt::nurJahr),
                                      report.options().text(ropt::BCGrp))
                    .trimmed();
        if (birth.contains(QStringLiteral("..."))) birth.clear();
    }
    return run(DescendantStatisticsTitle(familyName, birth), false, [&] {
        ph::PhraseContext& c = *d_->ctx;
        if (printing() && c.SetPerson(pn))
            report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Nachfahren-Statistik (alle Stämme):  ") +
                             ph::PersonNameBold(c) + QStringLiteral(" *") + ph::Esc(birth) +
                             QStringLiteral("}\\par \\par "));
        familydb::PersonCircle circle(db);
        familydb::CircleOptions o;
        o.base = familydb::CircleBase::Descendants;
        o.generations = 53;
        // The whole circle is built first; the loop below then moves the current person freely.
        circle.BuildPersonCircle(pn, o);
        for (const int person : circle.persons()) {
            if (run_.control.cancelRequested && run_.control.cancelRequested()) throw RunCancelled{};
            if (!db.GoToValPN(person)) continue;
            // The person number serves as the printed number. Kekule number 0 suppresses the list
            // of further Kekule numbers.
            const QString line = StatisticsPersonEntry(person, person, 0);
            if (printing()) report.writeLine(line + QStringLiteral("\\par "));
        }
    });
}

// Reads all person numbers before the run starts, so the table object is already gone when the
// walk begins. A table without the person-number field brings a message and false, and nothing is
// counted.
bool StatisticsLists::WriteTableStatistics(const QString& tablePath) {
    reports::ReportOutput& report = run_.report;
    familydb::FamilyDatabase& db = run_.db;
    QList<int> persons;
    {
        db::Table t;
        t.setTableName(tablePath);
        t.open();
        if (!t.hasField(f::PN)) {
            run_.ui.showMessage(2, QStringLiteral("Tabelle nicht geeignet!"));
            return false;
        }
        for (t.first(); !t.eof(); t.next()) persons << number(&t, f::PN);
    }
    // Puts duplicates side by side: 7, 3, 7 becomes 3, 7, 7, and the second 7 gets the
    // "Ahnengleichheit" note without being counted again.
    std::sort(persons.begin(), persons.end());
    return run(TableStatisticsTitle(tablePath), false, [&] {
        if (printing())
            report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Sippenliste-Statistik:  ") +
                             ph::Esc(QFileInfo(tablePath).fileName()) + QStringLiteral("}\\par \\par "));
        for (const int person : persons) {
            if (run_.control.cancelRequested && run_.control.cancelRequested()) throw RunCancelled{};
            if (person <= 0 || !db.GoToValPN(person)) continue;
            const QString line = StatisticsPersonEntry(person, person, 0);
            if (printing()) report.writeLine(line + QStringLiteral("\\par "));
        }
    });
}

// Writes into the report the caller has already opened and leaves it open. Lines after "Legende:"
// are treated as memo text with source keys; the others are copied, with headings in bold.
void StatisticsLists::WriteFamilyAnalysis(const QStringList& memoLines, int pn) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    const int startPN = report.StartList(QStringLiteral("Familien-Analyse"), false, false);
    ph::PhraseContext c(db, report.options(), &report);
    c.SetPerson(pn);
    report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Familien-Analyse:   }") + ph::PersonNameBold(c) +
                     QStringLiteral("\\par \\pard \\par "));
    reports::sources::SourceNotes notes(db, report.options());
    notes.report = &report;
    notes.styles = &report.styles;
    bool legend = false;
    // A start value unlike a single blank, so the first line does not count as following a blank
    // one.
    QString previousHead = QStringLiteral("$");
    for (qsizetype i = 0; i < memoLines.size(); ++i) {
        const QString& line = memoLines.at(i);
        auto [head, tail] = SplitAnalysisLine(line);
        // Cleared before the line is formatted, whereas "Legende:" sets the flag only after its
        // own formatting; so neither of the two marker lines is handled as legend text.
        if (line == QLatin1String("Daten zur Familienanalyse:")) legend = false;
        QString out = ph::Esc(head);
        if (legend) {
            // In the legend, the line after one that consists of a single blank is bold.
            if (previousHead == QLatin1String(" ")) out = QStringLiteral("{\\b ") + out + QLatin1Char('}');
            // The head is already escaped and may carry the bold group, so the converter is told
            // to expect RTF.
            out = MemoToRtf(out, report.options().checked(ropt::mSecret), true, MemoInput::EscapedRtf);
            // Every line gets its own line break when written below, so one left by the conversion
            // would add an empty line.
            StripTrailingLine(out);
            out = notes.SourceKeysToNotes(out);
        } else if (i >= 2 && !head.isEmpty() && head.at(0).isUpper() && !head.contains(u'=')) {
            // From the third line on, a head that starts with a capital and has no "=" counts as a
            // heading: "Kinder" is bold, "Kinder = 4" is not. For a split line only the first 20
            // characters are tested and set in bold.
            out = QStringLiteral("{\\b ") + out + QLatin1Char('}');
        }
        if (line == QLatin1String("Legende:")) legend = true;
        report.writeLine(out + ph::Esc(tail) + QStringLiteral("\\line "));
        previousHead = head;
    }
    report.writeLine(QStringLiteral("\\par \\par \\par "));
    report.FinishList(startPN, true, false);
}

namespace {

const QString kNotPossible = QStringLiteral("Statistik-Erstellung nicht möglich!");

// On No it shows the refusal itself, so callers just stop without a further message.
bool askWithBeep(ListRun& run, const QString& question) {
    if (run.report.options().checked(opt::MusikBox)) run.ui.beep();
    if (run.ui.askYesNo(question, ui::QuestionKind::Warning)) return true;
    run.ui.showMessage(2, kNotPossible);
    return false;
}

bool confirmLookups(ListRun& run) {
    return askWithBeep(run, QStringLiteral("Sind Sie sicher, dass die Nachschlagetabellen für\r\n\r\n"
                                           "Vornamen, Berufe und Todesursachen\r\n\r\nin Ordnung sind?"));
}

// The output name, periods and callback are set before `write`, because run() reads them. The
// result passed to `show` lives inside `stats` and ends with this lambda, so the receiver must
// copy what it wants to keep.
ItemResult runStatistics(ListRun& run, const QString& name, const std::function<void(const StatisticsResult&)>& show,
                         const std::function<bool(StatisticsLists&)>& write) {
    return RunListGenerator(run, QStringLiteral("Die Statistik"), [&] {
        StatisticsLists stats(run);
        stats.StatisticsName = name;
        stats.PeriodBoundaries = run.statisticsPeriods;
        stats.showStatistics = show;
        return write(stats);
    });
}

}  // namespace

ItemResult RunAncestorStatisticsItem(ListRun& run, const QStringList& entries, const QString& templateName,
                                     const std::function<void(const StatisticsResult&)>& show) {
    // An unset tablesIdle counts as idle.
    if (run.report.tablesIdle && !run.report.tablesIdle()) return ItemResult::Stopped;
    if (entries.isEmpty()) {
        run.ui.showMessage(2, QStringLiteral("GetLVitem: Es ist keine Listenvorlage definiert!"));
        return ItemResult::Stopped;
    }
    // The lookup question appears only after the first one has been passed.
    if (!ConfirmSuppressedPersons(run.report.options(), run.ui) || !confirmLookups(run)) return ItemResult::Stopped;
    // The run follows fathers only, so the template should list father stems. The extension ".lvv"
    // in any case, or the list kind 0, settles that; otherwise the user is asked.
    const bool fatherStems = templateName.endsWith(QStringLiteral(".lvv"), Qt::CaseInsensitive) ||
                             run.report.options().number(settings::options::LVGrp) == 0;
    if (!fatherStems &&
        !askWithBeep(run, QStringLiteral("Sind Sie sicher, dass die Listenvorlage\r\n\r\n") + templateName +
                              QStringLiteral("\r\n\r\nnach Vaterstämmen erzeugt ist?")))
        return ItemResult::Stopped;
    const QString stem = QFileInfo(templateName).completeBaseName();
    return runStatistics(run, QStringLiteral("VF_") + stem, show,
                         [&](StatisticsLists& s) { return s.WriteAncestorStatistics(entries, templateName); });
}

ItemResult RunDescendantStatisticsItem(ListRun& run, int pn, const std::function<void(const StatisticsResult&)>& show) {
    if (run.report.tablesIdle && !run.report.tablesIdle()) return ItemResult::Stopped;
    if (!ConfirmSuppressedPersons(run.report.options(), run.ui) || !confirmLookups(run)) return ItemResult::Stopped;
    QString name = QStringLiteral("NF_");
    // When the person is not found, the output name stays "NF_".
    if (run.db.GoToPN(pn)) name += text(run.db.ATab, f::FName).trimmed();
    return runStatistics(run, name, show, [&](StatisticsLists& s) { return s.WriteDescendantStatistics(pn); });
}

ItemResult RunTableStatisticsItem(ListRun& run, const std::function<void(const StatisticsResult&)>& show) {
    if (run.report.tablesIdle && !run.report.tablesIdle()) return ItemResult::Stopped;
    if (!ConfirmSuppressedPersons(run.report.options(), run.ui) || !confirmLookups(run)) return ItemResult::Stopped;
    // The table is chosen last, after all questions are answered; an empty choice ends the item
    // without a message.
    const QString path = ChooseListTable(run);
    if (path.isEmpty()) return ItemResult::Stopped;
    return runStatistics(run, TableNameFromText(QFileInfo(path).fileName()), show,
                         [&](StatisticsLists& s) { return s.WriteTableStatistics(path); });
}

}  // namespace lists
