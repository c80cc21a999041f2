#pragma once
// The stem lists: one line of ancestors followed upwards instead of the whole ancestry.
//  - the father line (each person's father), the mother line (each person's mother) and the
//    name line (the parent who bears the stem's surname by the surname rule: the father while
//    he bears it, else the mother);
//  - single ("Vaterstamm", "Mutterstamm", "Namensstamm", report kinds 41 to 43) from the
//    person shown, or one line per entry of the ancestor list template under its own heading
//    ("Ahnenliste nach Vater-Stämmen" ...), and the "Umlauf" variant of the template lists
//    (kinds 31 to 33) with the short entry;
//  - each person of a line carries its Kekule number k (father line 2k, mother line 2k + 1,
//    the name line either) and a position number c that starts at 1 and follows the same rule.
//
// A line ends at the generation limit, at an unknown parent, at a person who is gone, and
// after the short reference of a person the report file already holds. A person met twice
// in one line (a parentage cycle) ends the line too; for a proband without Kekule number
// (k = 0, which stays 0 along the line) the limit is taken from the position number, so
// such a line also ends. Persons who may not be shown are passed over without an entry and
// the line goes on through their parents.

#include "lists/ancestorlist.h"
#include "lists/helptables.h"
#include "lists/itemprotocol.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace lists {

// Report kinds: single and template stem lists 41 (father), 42 (mother), 43 (name);
// the "Umlauf" variant 31, 32, 33.
inline constexpr int ReportKindStemList = 41;
inline constexpr int ReportKindStemRound = 31;

// One person of a line with its numbers.
struct StemPerson {
    int pn = 0;
    double k = 0;
    double c = 0;
};

class StemLists {
public:
    explicit StemLists(ListRun& run);
    ~StemLists();
    StemLists(const StemLists&) = delete;
    StemLists& operator=(const StemLists&) = delete;

    // The persons of the line of `stemKind` (AncestorStemKind) from pn with numbers k and c
    // up to generation `limit`, name lines by `surname`. Hidden persons are part of the line.
    QList<StemPerson> LinePersons(int stemKind, int pn, int limit, double k, double c, const QString& surname);

    // A single stem list of `proband` (number k in the main Kekule table, 0 without one)
    // into the open report; the report stays open for further lists of its kind. Answers
    // the number of entries written.
    int WriteStemList(int stemKind, int proband, double k);

    // One line per entry of the ancestor template `entries` ("Name, Given [PN] #k"), each
    // under its heading, with the persons of every stem gathered first in the help table at
    // `helpTablePath` (dropped at the end). Closes the report. Answers the number of entries
    // written, -1 when the help table could not be built (no template).
    int WriteStemsByTemplate(int stemKind, const QStringList& entries, const QString& templateName,
                             const QString& helpTablePath);

    // The line writer: entries of the line from pn, `siblings` for the proband's full
    // siblings beside the first person. Answers the persons visited.
    int WriteLine(int stemKind, int pn, int limit, bool siblings, double k, double c, const QString& surname);

    // Entries written by the last list, and the lines cut at a person met twice.
    int entries() const { return entries_; }
    const QStringList& cycles() const { return cycles_; }

private:
    QString entryText(int pn, double k, double c);
    void writeProbandAndSiblings(int pn, double k, double c);
    void writeParentsBlock(int pn);
    QString surnameOf(int pn);
    // The next person of a line after pn (0 at its end); `throughMother` when it is pn's mother.
    int nextInLine(int stemKind, int pn, const QString& surname, bool& throughMother);

    ListRun& run_;
    ListRunTables tables_;
    std::unique_ptr<reports::phrases::PhraseContext> ctx_;
    std::unique_ptr<reports::sources::SourceNotes> notes_;
    int entries_ = 0;
    QStringList cycles_;
};

// The generation limit of a template: from its first entry's number, or from 1 when a later
// entry has a smaller number.
int TemplateStemLimit(const QStringList& entries, int generations);

// The menu items. A single stem of pn (number k) in report kind 41 + stemKind; the report
// stays open. The template lists ask for the help table's file in the database folder
// (cancel: "Abbruch", nothing written) and write report kind 41 + stemKind, or with
// `round` ("AhnenListenUmlauf nach LV") 31 + stemKind with the short entry, "mit
// Altersangabe" on and "Kopfzeile in Dokumenten" off for the run.
ItemResult RunStemListItem(ListRun& run, int pn, double k, int stemKind);
ItemResult RunStemTemplateItem(ListRun& run, int stemKind, bool round, const QStringList& entries,
                               const QString& templateName);
// "Stämme nach LV" and "AhnenListenUmlauf nach LV" with the loaded ancestor template: the
// stems follow the template's extension (".lvv" father, ".lvm" mother, ".lvn<d>" name stems
// with surname rule d for the run), any other extension the settings' "Art der Ahnenliste:".
ItemResult RunStemTemplateMenuItem(ListRun& run, bool round, const QStringList& entries, const QString& templateName);
// The stem kind of a template name (-1: by the settings) and its surname rule (-1: none).
std::pair<int, int> TemplateStemKind(const QString& templateName);

}  // namespace lists
