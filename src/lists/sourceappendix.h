#pragma once
// Two outputs about sources:
//  - the appendix "Anmerkungen, Quellenangaben" of a report: every numbered note of the body
//    once, in number order, each line with its braces balanced, so that a note quoting text
//    with a stray brace cannot swallow the rest of the document;
//  - the source register "Quellenverzeichnis": a small-print table that shows, for every
//    person of a list table (PN, Kek), which sources support birth, marriages, death and
//    other facts: the person's own row, then one row per source key it cites with a number.
// Note texts are RTF the program built; every data text of the register is escaped.

#include "lists/ancestorlist.h"

#include <QString>
#include <QStringList>

namespace db { class Table; }
namespace reports { class ReportOutput; }

namespace lists {

namespace options {
inline const QString mQ3sp = QStringLiteral("mQ3sp");  // sources appendix "3-spaltig"
inline const QString mQ2sp = QStringLiteral("mQ2sp");  // sources appendix "2-spaltig"
}  // namespace options

// One note n as its appendix line; `shortened` keeps the first paragraph only.
QString SourceNoteLine(int n, const QString& noteText, bool shortened);

// Writes the appendix of `notes` (note n at position n - 1) into the open report: a heading
// (styled as a second-level heading or plain bold), the column section of the options, the
// notes. Nothing without notes; answers whether it wrote.
bool WriteSourcesAppendix(reports::ReportOutput& out, const QStringList& notes, bool styled, bool shortened);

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
