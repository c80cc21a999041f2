#pragma once
// Two outputs about sources:
//  - the appendix "Anmerkungen, Quellenangaben" of a report: every numbered note of the body
//    once, in number order, each line with its braces balanced, so that a note quoting text
//    with a stray brace cannot swallow the rest of the document;
//  - the source register "Quellenverzeichnis": a small-print table that shows, for every
//    person of a list table (PN, Kek), which sources support birth, marriages, death and
//    other facts: the person's own row, then one row per source key it cites with a number.
// Note texts are RTF the program built; every data text of the register is escaped.

#include "settings/optionids.h"
#include "lists/ancestorlist.h"

#include <QString>
#include <QStringList>

namespace db { class Table; }
namespace reports {
class ReportOutput;
namespace sources { class SourceNotes; }
}  // namespace reports
namespace ui { class Interaction; }

namespace lists {

namespace options {
using settings::options::mQ3sp;
using settings::options::mQ2sp;
}  // namespace options

// One note n as its appendix line; `shortened` keeps the first paragraph only.
QString SourceNoteLine(int n, const QString& noteText, bool shortened);

// Writes the appendix of `notes` (note n at position n - 1) into the open report: a heading
// (styled as a second-level heading or plain bold), the column section of the options, the
// notes. Nothing without notes; answers whether it wrote.
bool WriteSourcesAppendix(reports::ReportOutput& out, const QStringList& notes, bool styled, bool shortened);

// Report kind of the sources appendix in a file of its own ("<report>_SRC.rtf").
inline constexpr int ReportKindSourcesFile = 403;

// The note numbers of the appendix file in their order: with `byKey` ("Quellenkürzel") the
// notes of the note table in the order of source key and entry, a repeated reference whose
// note only points back ("wie Anm") left out, rows naming no collected note answered in
// `problems` ("EndNList[i] Fehler"); otherwise every note in number order.
QList<int> SourcesFileNoteOrder(db::Table* endNotes, const QStringList& notes, bool byKey, QStringList& problems);

// The full appendix in a report file of its own (kind 403), named after the report the notes
// belong to (closed before): plain heading, contents blocks, every note whole. Nothing without
// notes or when the user cancels the file; the output name goes back to the report's.
bool WriteSourcesAppendixFile(reports::ReportOutput& out, ui::Interaction& ui, reports::sources::SourceNotes& notes,
                              bool show);

// Lets the closing run of `out` write the appendix of `notes`: inside the report (shortened to
// each note's first paragraph when the full text goes to its own file), and after the report
// is closed into its own file. Uninstall before `notes` goes.
void InstallSourcesAppendix(reports::ReportOutput& out, ui::Interaction& ui, reports::sources::SourceNotes& notes);
void UninstallSourcesAppendix(reports::ReportOutput& out);

// The register's columns and their width weights.
struct SourceRegisterColumn {
    const char* name;
    int weight;
};
inline constexpr SourceRegisterColumn SourceRegisterColumns[] = {
    {"PN", 6}, {"Kek", 6}, {"Name", 50}, {"Geburt", 30}, {"Tod", 30}, {"Ehen", 30}, {"Sonstiges", 100}};

// Writes the source register of the persons of `persons` (fields PN and Kek, in its current
// order) into the open report of `run` and finishes the list (the report file is closed).
// Hidden persons are left out. Answers the number of persons written.
int WriteSourceRegister(ListRun& run, db::Table& persons, int reportCode, const QString& title);

}  // namespace lists
