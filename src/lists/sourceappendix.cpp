/*
 * Renders sources in two ways: as numbered note lines, inside a report or in a file of their own,
 * and as a table of persons with the sources cited for their life events. The notes path runs
 * through callbacks on the report, which hand the collected notes to the appendix writers during
 * closing; both writers share the line and section helpers. The register path loads each person of
 * a table, parses the source field, sorts the references into event cells and writes them out as
 * RTF rows.
 */
#include "lists/sourceappendix.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "lists/listoptions.h"
#include "platform/db/table.h"
#include "familydb/guards.h"
#include "platform/interaction/interaction.h"
#include "reports/output/registers.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QMap>
#include <QScopeGuard>
#include <exception>

namespace lists {

namespace opt = lists::options;
namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

namespace {

constexpr int kSourcesRegister = 6;
// The sum of the weights in SourceRegisterColumns: 6 + 6 + 50 + 30 + 30 + 30 + 100 = 252. Change
// both together, or the table no longer fills the intended width.
constexpr int kRegisterWeightSum = 252;
constexpr int kPortraitWidth = 8720;
constexpr int kWideWidth = 12980;
const QString kSpacer = QStringLiteral("\\pard {\\fs6 \\par }");

// The order follows the last four register columns; CellCount gives the array size in RegisterRow
// and must stay last.
enum Cell { Birth, Death, Marriage, Other, CellCount };

struct RegisterRow {
    QString name;  // the source key; empty for the person's own row
    QString cells[CellCount];
};

// Event kinds 2 and 3 are marriage and death, while the cells put death first, so a cast will not
// do. Unknown kinds land in Other.
Cell cellOf(const reports::sources::SourceRef& r) {
    switch (r.eventKind) {
    case 1: return Birth;
    case 2: return Marriage;
    case 3: return Death;
    default: return Other;
    }
}

void appendTo(QString& cell, const QString& entry) { cell = (cell + QLatin1Char(' ') + entry).trimmed(); }

}  // namespace

// ------------------------------------------------------------------ notes appendix

QString SourceNoteLine(int n, const QString& noteText, bool shortened) {
    QString t = noteText;
    // The line break form is turned into a paragraph first, so either one ends the short text.
    // Keeping at + 5 characters leaves the paragraph mark and its blank in place: "A\par B"
    // becomes "A\par ".
    if (shortened) {
        t.replace(QLatin1String("\r\n\\line "), QLatin1String("\\par "));
        const qsizetype at = t.indexOf(QLatin1String("\\par "));
        if (at >= 0) t.truncate(at + 5);
        else t += kSpacer;
    }
    QString line = QStringLiteral("{{\\cs21\\super {\\b ") + QString::number(n) + QStringLiteral("}}") + t;
    // Of the three groups opened above two are closed, so the outer one spans the note text and is
    // closed here, except for a web address. Balancing runs last over the whole line because
    // cutting the text may have left a group open.
    if (!IsWebAddress(t)) line += QLatin1Char('}');
    line += kSpacer;
    return BalanceBraces(line);
}

namespace {

// Three columns win when both options are set; with neither, the notes run in one column.
void writeColumnSection(reports::ReportOutput& out) {
    const reports::ReportOptions& o = out.options();
    if (o.checked(opt::mQ3sp))
        out.writeLine(QStringLiteral("\\par \\sect \\sectd \\sbknone\\linex0\\cols3\\colsx170 \\pard "));
    else if (o.checked(opt::mQ2sp))
        out.writeLine(QStringLiteral("\\par \\sect \\sectd \\sbknone\\linex0\\cols2\\colsx170 \\pard "));
    else
        out.writeLine(QStringLiteral("\\par \\sect \\sectd \\sbknone \\pard "));
}

void writeSectionEnd(reports::ReportOutput& out) {
    out.writeLine(QStringLiteral("\\par "));
    out.writeLine(QStringLiteral("\\pard \\sect \\sectd \\sbknone\\pard \\pard \\sect \\sectd \\sbknone\\pard "));
}

const QString kPlainHeading = QStringLiteral("\\pard \\qc\\widctlpar {\\b \\fs24 Anmerkungen, Quellenangaben}");

}  // namespace

bool WriteSourcesAppendix(reports::ReportOutput& out, const QStringList& notes, bool styled, bool shortened) {
    if (notes.isEmpty()) return false;
    // The first appendix gets no page break from here; later ones start on a new page because the
    // flag is set.
    if (out.AppendixStarted) out.write(QStringLiteral("\r\n\\par \\page\\pard"));
    out.AppendixStarted = true;
    if (styled)
        out.writeLine(out.styles.heading2 + QStringLiteral("\\qc\\widctlpar Anmerkungen, Quellenangaben") + out.styles.body);
    else
        out.writeLine(kPlainHeading + out.styles.body);
    out.writeLine(QStringLiteral("\\par "));
    writeColumnSection(out);
    for (qsizetype i = 0; i < notes.size(); ++i) out.writeLine(SourceNoteLine(int(i + 1), notes.at(i), shortened));
    writeSectionEnd(out);
    return true;
}

// Without byKey or an open note table the answer is simply 1 to notes.size(). Otherwise the order
// comes from sorting the note table, and rows without a source key are passed over. The table's
// index is put back on return.
QList<int> SourcesFileNoteOrder(db::Table* endNotes, const QStringList& notes, bool byKey, QStringList& problems) {
    QList<int> order;
    if (!byKey || !endNotes || !endNotes->isActive()) {
        for (int n = 1; n <= notes.size(); ++n) order << n;
        return order;
    }
    const QString savedIndex = endNotes->indexName();
    endNotes->setIndexFieldNames(f::QFN + QStringLiteral(";") + f::Qid);
    auto restore = qScopeGuard([&] { endNotes->setIndexName(savedIndex); });
    for (endNotes->first(); !endNotes->eof(); endNotes->next()) {
        if (text(endNotes, f::QFN).isEmpty()) continue;
        const int num = number(endNotes, f::Num);
        // Guards the access to notes.at(num - 1) below. The message counts from 0: with 5 notes, a
        // row with number 6 is reported as EndNList[5].
        if (num < 1 || num > notes.size()) {
            problems << QStringLiteral("EndNList[") + QString::number(num - 1) + QStringLiteral("] Fehler");
            continue;
        }
        // A repeated reference whose note only points back ("wie Anm. 3") adds nothing here.
        if (number(endNotes, f::Qid) < 0 && notes.at(num - 1).contains(QStringLiteral("wie Anm"))) continue;
        order << num;
    }
    return order;
}

bool WriteSourcesAppendixFile(reports::ReportOutput& out, ui::Interaction& ui, reports::sources::SourceNotes& notes,
                              bool show) {
    const QStringList& list = notes.AnnotationList;
    if (list.isEmpty()) return false;
    const QString reportFile = out.OutputFileName();
    out.OpenReportFile(reports::ReportBaseName(reportFile), ReportKindSourcesFile);
    if (out.OpenReportKind() != ReportKindSourcesFile) return false;  // the user cancelled
    familydb::WaitCursorGuard cursor;
    if (out.statusText) out.statusText(QStringLiteral("Quellenausgabe wird erstellt"));
    out.styles.htmlMode = -1;
    out.styles.pictureCounter = 0;
    out.writeLine(kPlainHeading + out.styles.body);
    out.writeLine(QStringLiteral("\\par "));
    out.WriteTocField(1);
    writeColumnSection(out);
    QStringList problems;
    const QList<int> order = SourcesFileNoteOrder(notes.table(), list, out.options().checked(reports::options::mQid), problems);
    for (const QString& p : problems) ui.showMessage(2, p);
    for (const int n : order) out.writeLine(SourceNoteLine(n, list.at(n - 1), false));
    writeSectionEnd(out);
    out.WriteTocField(2);
    out.CloseAppendixFile(show, reportFile);
    return true;
}

// The callbacks read AnnotationList when they are called, so notes collected after this call are
// included. In phase 0 ownFile is passed on as shortened; any other phase writes the separate
// file.
void InstallSourcesAppendix(reports::ReportOutput& out, ui::Interaction& ui, reports::sources::SourceNotes& notes) {
    out.closing.annotationsCollected = [&notes] { return !notes.AnnotationList.isEmpty(); };
    out.closing.sourcesAppendix = [&out, &ui, &notes](int show, bool ownFile, int phase) {
        if (phase == 0) WriteSourcesAppendix(out, notes.AnnotationList, true, ownFile);
        else WriteSourcesAppendixFile(out, ui, notes, show != 0);
    };
}

void UninstallSourcesAppendix(reports::ReportOutput& out) {
    out.closing.annotationsCollected = nullptr;
    out.closing.sourcesAppendix = nullptr;
}

// ------------------------------------------------------------------ source register

int WriteSourceRegister(ListRun& run, db::Table& persons, int reportCode, const QString& title) {
    // Writes a heading, the column titles, and per person one own row plus one row for each key
    // cited with a number. References are gathered per person first, because several may share a
    // cell and the own row must come out before the keyed ones.
    familydb::FamilyDatabase& db = run.db;
    reports::ReportOutput& out = run.report;
    const reports::ReportOptions& o = out.options();
    const bool registerKeys = o.checked(reports::options::mQuellInx);
    int written = 0;
    bool finished = false;
    const int shownPN = db.state().CurrentPN;
    auto undo = qScopeGuard([&] {
        if (finished) return;
        try {
            if (out.isOpen()) out.CloseReportFile(false);
            if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
        } catch (const std::exception&) {
            // Undoing goes as far as it can; the error that ended the run is the one reported.
        }
    });
    const int startPN = out.StartList(QStringLiteral("Quellenverzeichnis"), false, false);
    reports::phrases::PhraseContext ctx(db, o, &out);

    if (!title.isEmpty())
        out.writeLine(QStringLiteral("\\pard ") + out.styles.heading2 + QStringLiteral("\\qc\\widctlpar ") +
                      reports::RtfDataText(title) + out.styles.body + QStringLiteral("\\par "));
    else
        out.writeLine(QStringLiteral("\\pard \\par "));
    QList<int> weights;
    QString header = QStringLiteral("\\pard \\sa120\\widctlpar \\intbl {\\b ");
    for (const SourceRegisterColumn& c : SourceRegisterColumns) {
        weights << c.weight;
        header += QString::fromLatin1(c.name) + QStringLiteral("\\cell ");
    }
    const double total = reportCode == 19 ? kPortraitWidth : kWideWidth;
    // total is a double, so the portrait scale is 8720 / 252 = 34.6 rather than 34. The
    // small-print group opened here stays open until the closing brace after the last person.
    out.writeLine(QStringLiteral("{\\fs14 ") + reports::RtfTableRowDefinition(weights, total / kRegisterWeightSum));
    out.writeLine(QStringLiteral("\\pard "));
    out.writeLine(header + QStringLiteral("\\row }"));

    for (persons.first(); !persons.eof(); persons.next()) {
        const int pn = number(&persons, f::PN);
        const double kek = persons.findField(f::Kek).isValid() ? persons.fieldByName(f::Kek).asFloat() : 0;
        if (pn <= 0 || !db.GoToValPN(pn)) continue;
        const QString sources = text(db.ATab, f::Quellen);
        out.CurrentIndexKey = QString::number(pn);
        ctx.SetPerson(pn);
        const QString name = reports::phrases::NameIndexEntry(ctx, ctx.person().FName, ctx.person().VName) +
                             reports::phrases::PersonNameBold(ctx);

        RegisterRow own;
        QMap<QString, RegisterRow> keyed;  // by the key in lower case: the register's name order
        for (const reports::sources::SourceRef& r : reports::sources::SourceReferences(sources)) {
            // The parser also hands out the key word before a bracket; the bracket part
            // that follows carries it.
            const QChar after = r.endPosition >= 1 && r.endPosition <= sources.size() ? sources.at(r.endPosition - 1) : QChar();
            if (!r.numeric && r.entry == r.key && (after == u'(' || after == u'[')) continue;
            const Cell cell = cellOf(r);
            if (r.numeric && !r.key.isEmpty()) {
                // Keys that differ only in case share a row, and the name shows the spelling met
                // last.
                RegisterRow& row = keyed[r.key.toLower()];
                row.name = r.key;
                appendTo(row.cells[cell], r.entry);
                if (registerKeys)
                    out.registers[kSourcesRegister].add(r.key + (r.squareBrackets ? u'[' : u'(') + r.entry +
                                                            (r.squareBrackets ? u']' : u')'),
                                                        QString::number(pn));
            } else {
                // A numeric reference without a key also comes here. An empty entry falls back to
                // the word, and if that is empty too, nothing is registered.
                const QString entry = r.entry.isEmpty() ? r.word : r.entry;
                appendTo(own.cells[cell], entry);
                if (registerKeys && !entry.isEmpty()) out.registers[kSourcesRegister].add(entry, QString::number(pn));
            }
        }
        const auto cells = [](const RegisterRow& row) {
            return reports::RtfDataText(row.cells[Birth]) + QStringLiteral("\\cell ") +
                   reports::RtfDataText(row.cells[Death]) + QStringLiteral("\\cell ") +
                   reports::RtfDataText(row.cells[Marriage]) + QStringLiteral("\\cell ") +
                   reports::RtfDataText(row.cells[Other]) + QStringLiteral("\\cell ");
        };
        const QString rowStart = QStringLiteral("\\pard \\sa60\\widctlpar \\intbl ");
        // Written even when the person cites no source. name goes in unescaped because the phrase
        // functions already deliver RTF; escaping would show its control words as text.
        out.writeLine(rowStart + QStringLiteral("{\\b ") + QString::number(pn) + QStringLiteral("}\\cell ") +
                      (kek == 0 ? QString() : FloatToIntText(kek)) + QStringLiteral("\\cell ") + name +
                      QStringLiteral("\\cell ") + cells(own) + QStringLiteral("\\row "));
        // PN and Kek stay empty and the source key takes the name column, so the row reads as a
        // continuation of the person above.
        for (const RegisterRow& row : keyed)
            out.writeLine(rowStart + QStringLiteral("\\cell \\cell ") + reports::RtfDataText(row.name) +
                          QStringLiteral("\\cell ") + cells(row) + QStringLiteral("\\row "));
        ++written;
    }
    out.writeLine(QStringLiteral("\\pard }"));
    // Set before FinishList, so that an error in there does not make the guard try to close the
    // report again.
    finished = true;
    out.FinishList(startPN, true, o.checked(opt::mAbBem));
    return written;
}

}  // namespace lists
