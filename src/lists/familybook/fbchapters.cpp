/*
 * Writes four parts of the family or house book: the statistics report, the house chronicle, the
 * group section and the person register. The statistics and the register draw on the work table
 * work_, whose entries hold per person the numbers Num, gen and lfd, while the chronicle takes its
 * rows from a set query and the groups from member tables in the database folder. The register
 * needs two calls in order: prepareRegister takes over the stored numbers and fills register_,
 * then writePersonRegister prints it. The chronicle, the groups and the register output return at
 * once when their option is off.
 */
#include "lists/familybook/fbgenerator.h"
#include "lists/familybook/fbshared.h"

#include "common/datevalue.h"
#include "common/fileservices.h"
#include "common/memomarkup.h"
#include "common/namekeys.h"
#include "common/showmessage.h"
#include "familydb/children.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "lists/familybook/fbsettings.h"
#include "lists/legend.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "platform/db/collation.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/marriagetexts.h"
#include "reports/entries/supplementoptions.h"
#include "reports/entries/supplements.h"
#include "reports/familybook/familybookblocks.h"
#include "reports/familybook/personline.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/sourcenotes.h"
#include "reports/statistics/lifedatastatistics.h"
#include "reports/statistics/lifedatadiagrams.h"
#include "reports/statistics/statisticsreport.h"
#include "reports/statistics/subjectcharts.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace lists::familybook {

namespace f = familydb::fields;
namespace k = keys;
namespace opt = lists::options;
using familydb::rows::number;
using familydb::rows::text;
using namespace detail;

// ------------------------------------------------------------------ statistics

void FamilyBookGenerator::writeStatisticsPart(const QString& title) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    // The persons of the book as a result table of the database folder, named by the title.
    QString stem = reports::TitleToFileStem(Transliterate(title));
    // A title that leaves no usable file name falls back to a fixed word, so an untitled family
    // book gives Familienbuch_FBU.db and the folder Familienbuch_Statistik.
    if (stem.isEmpty()) stem = houseBook_ ? QStringLiteral("Haeuserbuch") : QStringLiteral("Familienbuch");
    const QString dir = db.state().DatabaseDir;
    step(QStringLiteral("Vorbereitung Statistik-Daten"), int(work_.size()));
    reports::ListWorkTables& work = run_.appendices.work();
    // The path is joined without a separator, so DatabaseDir has to end with one.
    work.createResultTable(dir + stem + QStringLiteral("_FBU.db"));
    db::Table* t = work.listTable();
    reports::LifeDataCounts counts;
    // The full tables of a statistics run, so that the book gets every diagram of the
    // statistics windows, not the age at death alone.
    reports::StartLifeData(counts, reports::StatisticsSettingsFrom(report.options(), run_.statisticsPeriods.isEmpty()
                                                                                          ? reports::StatisticsSettings().boundaries
                                                                                          : run_.statisticsPeriods),
                           false);
    // Finishes the counts if an exception leaves the loop. It is dismissed before the regular call
    // below, so the counts are finished once on either way.
    auto finish = qScopeGuard([&counts] { reports::FinishLifeData(counts); });
    const bool all = s_.checked(k::mStatEzp);
    for (auto it = work_.cbegin(); it != work_.cend(); ++it) {
        // Without the option, persons whose Num and gen are both 0 stay out of the table and out
        // of the counts.
        if (!all && it->Num == 0 && it->gen == 0) continue;
        // Moves the database to the person before the data is collected; numbers that are not
        // found are skipped.
        if (!db.GoToValPN(it.key())) continue;
        // The result table is a by-product: if it is not there, or a row cannot be posted, the
        // person still counts in the statistics.
        if (t) {
            t->append();
            try {
                t->setValue(f::PN, it.key());
                t->setValue(f::Kek, 0);
                t->post();
            } catch (const std::exception&) {
                t->cancel();
            }
        }
        reports::CollectLifeData(db, it.key(), counts);
    }
    statisticsPersons_ = counts.persons;
    finish.dismiss();
    reports::FinishLifeData(counts);
    work.closeListTable();
    step(QStringLiteral("Statistik-Daten werden berechnet"), 0);
    const QString folder = dir + stem + QStringLiteral("_Statistik/");
    QString reason;
    // A failure here ends the part with a message, before any statistics report is opened. Errors
    // of the later pictures are only shown, and the report is still written.
    if (!reports::WriteLifeDataDiagrams(counts, folder, &reason)) {
        run_.ui.showMessage(2, reason);
        return;
    }
    // The diagrams of both statistics windows ("alle Diagramme" of each), drawn without them.
    const QString diagramTitle = title.isEmpty() ? stem : title;
    reports::SaveAllDiagramPictures(counts.tables, diagramTitle, report.options().checked(optid::ZeitDiagr),
                                    folder, QString(), &reason);
    // An empty reason means that no step has failed so far. The subject charts are drawn only
    // then, so their result cannot overwrite an earlier message.
    if (reason.isEmpty() && counts.subjects)
        reason = reports::SaveAllSubjectCharts(reports::CopySubjectRecords(*counts.subjects),
                                               counts.tables.PeriodCaptions(), diagramTitle, folder, 0, nullptr)
                     .reason;
    if (!reason.isEmpty()) run_.ui.showMessage(2, reason);
    step(QStringLiteral("Statistik-Daten werden ausgegeben"), 0);
    report.OpenReportFile(diagramTitle, reports::StatisticsReportKind);
    // If the report did not open under the statistics kind nothing is written, although the
    // pictures are already in the folder.
    if (report.OpenReportKind() != reports::StatisticsReportKind) return;
    reports::WriteStatisticsRtf(report, title, folder, counts.tables.PeriodCaptions());
}

// ------------------------------------------------------------------ house chronicle

void FamilyBookGenerator::writeHouseChronicle() {
    // The chronicle of the house addresses belongs to the house book only.
    if (!houseBook_ || !s_.checked(k::genM3)) return;
    reports::ReportOutput& report = run_.report;
    const reports::ReportStyles& st = report.styles;
    const QList<SetRow> rows = RunSetQuery(s_.text(k::SQLVerz), FBMenge3, run_.db.state().DatabaseDir, s_.PlaceValues(),
                                           s_.checked(k::mAlleOrte));
    // In the plain layout each person is a paragraph with hanging indent and a leading dash. In
    // the others the persons run on in one paragraph, divided by the dash in "after".
    const bool plain = ctx_->number(opt::LayoutGrp) == 0;
    const QString prefix = plain ? QStringLiteral("\\par \\pard \\fi-426\\li426\\widctlpar - ") : QString();
    const QString after = plain ? QString() : QStringLiteral(" - ");
    report.writeLine(kPageBreak + st.heading2 + kCentred + QStringLiteral("Häuserchronik") + st.body);
    step(QStringLiteral("Ausgabe Häuserchronik"), int(rows.size()));
    // An address built below contains at least the space between place and addition, so it can
    // never equal this start value and the first row gets its heading.
    QString previous = QStringLiteral("?");
    bool first = true;
    for (const SetRow& r : rows) {
        const QString address = r.Ort.trimmed() + QStringLiteral(" ") + r.Zusatz;
        // A heading is written when the address differs from the row before, so the query has to
        // deliver the rows of one address together; an address that comes back later would get a
        // second heading.
        if (address != previous) {
            if (!first) report.writeLine(QStringLiteral("\\par "));
            report.writeLine(QStringLiteral("\\par \\pard ") + st.heading3 + reports::phrases::Esc(address) + st.body);
            if (!plain) report.writeLine(QStringLiteral("\\par \\pard "));
            previous = address;
            first = false;
        }
        // A row without a person still had its address printed above, so a house with no known
        // residents appears in the chronicle.
        if (r.PN <= 0) continue;
        // The period worded as the life phase shows it ("von … bis …", "seit …", "um …").
        QString period = reports::phrases::Esc(familydb::LifePhasePeriodText(run_.db, r.vonDat, r.V, r.bisDat, r.B, r.Art));
        if (!period.isEmpty()) period += QStringLiteral(" ");
        report.writeLine(prefix + period + reports::familybook::FamilyBookPersonLine(*ctx_, r.PN, notes_.get()) + after);
    }
    report.writeLine(QStringLiteral("\\par \\pard "));
    report.writeLine(QStringLiteral("\\par \\pard \\par "));
}

// ------------------------------------------------------------------ groups

namespace {

// A member table of a group, read in its sort order: the sort index is added when it is
// missing (a table another program made), else the rows come in the order of their keys.
std::unique_ptr<db::Table> openMemberTable(const QString& folder, const QString& name) {
    // Hands the open table to the caller, who owns it. A table without the fields PN and Sort
    // raises an error, which ends the whole group section, not only this table.
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(folder);
    t->setTableName(name);
    t->open();
    if (!t->hasField(f::PN) || !t->hasField(f::Sort))
        throw std::runtime_error(QStringLiteral("Tabelle %1 hat keine Felder PN und Sort").arg(name).toStdString());
    bool sorted = false;
    // The index name is compared without regard to case, so a differently written name does not
    // lead to a second index.
    for (const db::IndexDef& ix : t->indexDefs())
        if (ix.name.compare(QLatin1String("InxF2"), Qt::CaseInsensitive) == 0) sorted = true;
    if (!sorted) {
        try {
            t->addIndex(QStringLiteral("InxF2"), f::Sort + QStringLiteral(";") + f::PN, db::ixCaseInsensitive);
            sorted = true;
        } catch (const std::exception&) {
            // A table that cannot take the index (read-only file) is read by its fields.
        }
    }
    if (sorted) t->setIndexName(QStringLiteral("InxF2"));
    else t->setIndexFieldNames(f::Sort + QStringLiteral(";") + f::PN);
    return t;
}

// Takes off at most one line break at each end. At the end the form with the carriage return has
// to be tested first, because such text also ends with the short form, and cutting only that would
// leave the carriage return and line feed behind.
QString withoutOuterLineBreaks(QString m) {
    static const QString line = QStringLiteral("\\line ");
    static const QString crLine = QStringLiteral("\r\n\\line ");
    if (m.startsWith(crLine)) m.remove(0, crLine.size());
    else if (m.startsWith(line)) m.remove(0, line.size());
    if (m.endsWith(crLine)) m.chop(crLine.size());
    else if (m.endsWith(line)) m.chop(line.size());
    return m;
}

}  // namespace

void FamilyBookGenerator::writeGroupSection() {
    if (!s_.checked(k::mGrupp) || groups_.isEmpty()) return;
    reports::ReportOutput& report = run_.report;
    reports::ReportOptions& o = report.options();
    const reports::ReportStyles& st = report.styles;
    namespace ro = reports::options;
    const QString dir = run_.db.state().DatabaseDir;
    const bool twoColumns = s_.checked(k::mGrp2spaltig);
    const bool plain = ctx_->number(opt::LayoutGrp) == 0;
    const QString prefix = plain ? QStringLiteral("\\par \\pard \\fi-426\\li426\\widctlpar - ") : QString();
    const QString after = plain ? QString() : QStringLiteral(" - ");
    const QString leadBreak = plain ? QString() : QStringLiteral("\r\n\\line ");
    // The query window's three options hold for a group only; the user's come back after.
    const QHash<QString, QVariant> saved = o.overrides();
    // While a member table is read, the context points to it as number table. The guard puts back
    // the old pointer and the user's options also when an exception ends the loop, so the context
    // does not keep the address of a destroyed table.
    db::Table* const savedNumberTable = ctx_->numberTable;
    auto restore = qScopeGuard([&] {
        ctx_->numberTable = savedNumberTable;
        o.setOverrides(saved);
    });
    for (const BookGroup& g : groups_) {
        o.override(ro::mFolgeVerw, g.followKinship);
        o.override(ro::mKTabMemo, g.tableMemo);
        o.override(ro::mVorlauffett, false);
        step(QStringLiteral("Ausgabe ") + g.title, 0);
        report.writeLine(kPageBreak);
        report.writeLine(st.heading2 + kCentred + reports::phrases::Esc(g.title) + st.body);
        if (twoColumns) report.writeLine(QStringLiteral("\\par ") + kColumns2);
        for (const QString& name : g.tables) {
            std::unique_ptr<db::Table> member = openMemberTable(dir, name);
            // Set before the lines are built, so that the phrases see the member table, not the
            // book's own, as the number table.
            ctx_->numberTable = member.get();
            step(QStringLiteral("Ausgabe ") + g.title, member->recordCount());
            report.writeLine(QStringLiteral("\\par \\pard \\keepn\\widctlpar ") + st.heading3 +
                             reports::phrases::Esc(TableNameFromText(name)) + st.body);
            // The last two persons written, for the kinship text. With the members 12, 15 and 20,
            // person 15 is compared with 12 and a 0, and person 20 with 15 and 12. Both start
            // again at 0 in each table, so no kinship is worded across tables.
            int previous = 0, beforePrevious = 0;
            bool first = true;
            for (member->first(); !member->eof(); member->next()) {
                const int pn = number(member.get(), f::PN);
                // Rows without a person number are passed over and do not become the previous
                // person.
                if (pn <= 0) continue;
                const QString memo = withoutOuterLineBreaks(reports::entries::QueryMemoText(*ctx_, notes_.get(), pn, false));
                const QString line = reports::familybook::FamilyBookPersonLine(*ctx_, pn, notes_.get());
                // The first person has nobody before them, so there is no kinship text, and the
                // memo goes into a paragraph above the line. For later persons kinship and memo
                // follow the line in italics.
                if (first) {
                    QString text;
                    if (!memo.isEmpty())
                        text = QStringLiteral("\\keepn\\widctlpar \\par ") + memo + QStringLiteral("\\keepn\\widctlpar ") +
                               QStringLiteral("\\par ") + leadBreak;
                    report.writeLine(text + prefix + line + after);
                    first = false;
                } else {
                    const QString kin = reports::entries::KinshipText(*ctx_, previous, pn, beforePrevious);
                    QString text = prefix + line;
                    if (!kin.isEmpty()) text += QStringLiteral(", {\\i ") + kin + QStringLiteral("}");
                    if (!memo.isEmpty()) text += QStringLiteral(". {\\i ") + memo + QStringLiteral("}");
                    report.writeLine(text + after);
                }
                beforePrevious = previous;
                previous = pn;
            }
            // Has to come before the table is closed and destroyed at the end of this round.
            ctx_->numberTable = savedNumberTable;
            member->close();
            report.writeLine(QStringLiteral("\\par \\pard "));
        }
        report.writeLine(QStringLiteral("\\par \\pard \\par "));
    }
    if (twoColumns) report.writeLine(kSectionEnd);
}

// ------------------------------------------------------------------ register

QString FamilyBookGenerator::referenceOf(int pn, const Work& w) {
    // The order of the tests decides the number. An entry with Num 2 and lfd 35 refers to 35, one
    // with Num 0, gen 7 and lfd 40 refers to 7, and one with both at 0 gets the person link with
    // its lfd.
    if (w.Num >= 1) return reports::phrases::MarriageNumberLink(*ctx_, QString::number(w.lfd));
    if (w.gen >= 1) return reports::phrases::MarriageNumberLink(*ctx_, QString::number(w.gen));
    return reports::familybook::FamilyBookNumberLink(*ctx_, pn, w.lfd);
}

void FamilyBookGenerator::prepareRegister() {
    // The builders stored in the work table where each spouse was written in full.
    db::Table* stab = tables_.STab();
    // Done before the register option is tested, so the numbers in work_ are brought up to date
    // even for a book without a register. Rows whose person is not in work_ are ignored, and if a
    // person has several rows the last one read counts.
    if (stab) {
        stab->setIndexFieldNames(f::PN);
        for (stab->first(); !stab->eof(); stab->next()) {
            const auto it = work_.find(number(stab, f::PN));
            if (it != work_.end()) it->lfd = number(stab, f::Lfd);
        }
    }
    if (!s_.checked(k::mFBPersReg)) return;
    step(QStringLiteral("STab wird sortiert"), int(work_.size()));
    reports::phrases::PhraseContext& c = *ctx_;
    const bool singles = s_.checked(k::mEinz5);
    struct Entry {
        QString key;
        QString ref;
    };
    QList<Entry> entries;
    for (auto it = work_.cbegin(); it != work_.cend(); ++it) {
        const int pn = it.key();
        const Work& w = it.value();
        // Persons with Num 0 come in only with the option for single persons, and an lfd of 0
        // keeps anyone out, since there would be no number to refer to.
        if (!(w.Num > 0 || singles) || w.lfd == 0 || !c.SetPerson(pn)) continue;
        // Life dates, given name and reference are fetched before the marriages are walked,
        // because that loop makes the husbands the current person.
        const QString lifeDates = reports::phrases::LifeDatesSummary(c, c.on(opt::mInxNZus));
        const QString given = c.person().VName;
        const QString ref = referenceOf(pn, w);
        // The separator divides the surname from the rest; the output splits the key at its first
        // occurrence.
        entries.append({reports::NormalizeSurname(reports::phrases::SurnameByRule(c)) + kSep + given + lifeDates, ref});
        // With this option a woman is entered again under the surname of each husband who can be
        // set. Anna Weber, married to a Schulz, also stands under Schulz as ^Anna, with the same
        // life dates and the same reference.
        if (!s_.checked(k::mENam) || c.person().Geschl != QLatin1String("f")) continue;
        for (const auto& m : marriagesOf(run_.db, pn)) {
            // Left out are records that are no marriage, those marked U and those without a
            // partner number.
            if (!m.isMarriage() || m.A.trimmed().toUpper() == QLatin1String("U") || m.PNM <= 0) continue;
            if (!c.SetPerson(m.PNM)) continue;
            entries.append({reports::NormalizeSurname(reports::phrases::SurnameByRule(c)) + kSep + QStringLiteral("^") +
                                given + lifeDates,
                            ref});
        }
        c.SetPerson(pn);
    }
    // Brings equal keys next to each other, which the merging below relies on; entries with equal
    // keys keep the order in which they were collected.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return lessKey(a.key, b.key); });
    for (const Entry& e : entries) {
        // Persons with the same surname, given name and life dates share one line with several
        // references. The lines are appended to register_, which is not emptied here.
        if (register_.isEmpty() || register_.last().key != e.key) register_.append({e.key, {}});
        register_.last().refs << e.ref;
    }
    // Each line's references ascending by their number.
    for (RegisterLine& line : register_) {
        // Reads the number out of the finished RTF reference: from the last bold mark, three
        // characters long with its space, up to the closing brace. Bold 12 gives 12, and a
        // reference without such a number counts as 0 and goes first. Comparing as numbers puts 9
        // before 12, which a text comparison would not.
        auto numberOf = [](const QString& ref) {
            const qsizetype b = ref.lastIndexOf(QStringLiteral("\\b "));
            if (b < 0) return 0;
            const qsizetype end = ref.indexOf(u'}', b);
            bool ok = false;
            const int n = ref.mid(b + 3, end - b - 3).trimmed().toInt(&ok);
            return ok ? n : 0;
        };
        std::stable_sort(line.refs.begin(), line.refs.end(),
                         [&](const QString& a, const QString& b) { return numberOf(a) < numberOf(b); });
    }
}

void FamilyBookGenerator::writePersonRegister() {
    if (!s_.checked(k::mFBPersReg)) return;
    reports::ReportOutput& report = run_.report;
    const reports::ReportStyles& st = report.styles;
    report.writeLine(kPageBreak + st.heading2 + kCentred + QStringLiteral("Personen-Register (Hauptpersonen)") + st.body);
    report.writeLine(houseBook_ ? QStringLiteral("\\par \\qc\\widctlpar Die fetten Zahlen sind die Nummern des Häuserbuchs.")
                                : QStringLiteral("\\par \\qc\\widctlpar Die fetten Zahlen sind die Nummern des Familienbuchs."));
    // Printed only when single persons are included, have their own block and family blocks exist.
    // With 120 blocks the note says that numbers above 120 mean single persons.
    if (s_.checked(k::mEinz5) && s_.checked(k::mEigBlock) && familyBlockCount_ > 0)
        report.writeLine(QStringLiteral("\\par \\qc\\widctlpar Nummern größer als {\\b ") + QString::number(familyBlockCount_) +
                         QStringLiteral("} beziehen sich auf Einzelpersonen"));
    if (s_.checked(k::mENam))
        report.writeLine(QStringLiteral("\\par \\qc\\widctlpar Die Familiennamen der Frauen mit ^ sind deren Ehenamen."));
    report.writeLine(QStringLiteral("\\par \\par "));
    // One column is the default; if both column options are set, three columns win over two.
    QString columns = QStringLiteral("\\sect \\sectd \\sbknone \\pard ");
    if (s_.checked(k::m3sp)) columns = QStringLiteral("\\sect \\sectd \\sbknone\\linex0\\cols3\\colsx170 \\pard ");
    else if (s_.checked(k::m2sp)) columns = kColumns2;
    report.writeLine(QStringLiteral("\\par ") + columns);
    // Start values for "nothing written yet", so that the first line opens its letter and its
    // surname.
    QChar previousLetter(u'$');
    QString previousSurname = QStringLiteral("$");
    bool firstLetter = true;
    for (const RegisterLine& line : register_) {
        const QChar letter = IndexLetter(line.key);
        if (letter != previousLetter) {
            // The gap at a new letter is written even when the letter headings are switched off;
            // only the very first letter goes without the extra paragraph.
            report.writeLine(firstLetter ? kRegisterIndent : QStringLiteral("\\par ") + kRegisterIndent);
            if (s_.checked(k::mSectBst))
                report.writeLine(QStringLiteral("{\\fs24 {\\b ") + reports::phrases::Esc(QString(letter)) +
                                 QStringLiteral("}}\\par \\par "));
            previousLetter = letter;
            firstLetter = false;
        }
        const QString surname = line.key.section(kSep, 0, 0);
        // Surnames are compared in transliterated form, so spellings that come out the same share
        // one heading, printed in the spelling met first.
        if (Transliterate(surname) != previousSurname) {
            report.writeLine(QStringLiteral("\\pard \\fi-180\\li180\\widctlpar {\\b ") + reports::phrases::Esc(surname) +
                             QStringLiteral("}\\par "));
            previousSurname = Transliterate(surname);
        }
        QString refs;
        // Each reference gets its own brackets, so two of them read [12] [35].
        for (const QString& r : line.refs) refs += QStringLiteral(" [") + r + QStringLiteral("]");
        const qsizetype at = line.key.indexOf(kSep);
        // Everything after the first separator is the name with the life dates; a key without a
        // separator leaves it empty and the line shows the references alone.
        const QString name = at < 0 ? QString() : line.key.mid(at + kSep.size());
        report.writeLine(kRegisterIndent + InlineMarkupToRtf(name) + refs + QStringLiteral("\\par "));
    }
    report.writeLine(QStringLiteral("\\par \\par \\pard "));
    report.writeLine(kSectionEnd);
    report.writeLine(kSectionEnd);
}

}  // namespace lists::familybook
