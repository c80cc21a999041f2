#pragma once
// The compact entry of the short-form ancestor list: a head line (number, name, birth),
// godparents, death, media, the marriages with a pointer to a partner's own number instead
// of the partner's description, the children of each marriage that are ancestors too, the
// sources, and for a multiple ancestor its measures and further numbers. A person met again
// gets a one-line back reference to its first place.

#include "lists/implexmeasures.h"

#include <QString>

namespace reports {
namespace phrases { class PhraseContext; }
namespace sources { class SourceNotes; }
}  // namespace reports

namespace lists {

class ShortFormEntries {
public:
    // `numbers` is the chosen table of numbers (main or work table), `workNumbers` the run's
    // Kekule work table (counts of places), `workTable` the list work table of persons
    // written (PN, gen, Kek, Num, Sort).
    ShortFormEntries(reports::phrases::PhraseContext& c, reports::sources::SourceNotes& notes, NumberTable numbers,
                     NumberTable workNumbers, db::Table* workTable);

    // The whole entry of pn at place k; `entry` is the running entry number (1: the full
    // marriage block). A person written before gives the back reference.
    QString ShortFormEntry(int pn, int entry, double k);

    QString ShortEntryHead(bool already, double k);
    // The marriages of the current person; `continuation` receives the marriage with the
    // partner at the neighbouring place (written at the end of the husband's entry).
    QString ShortMarriageLines(int pn, int marriages, const QString& sex, double k, QString& continuation);
    QString ShortChildrenLines(int pn, const QString& sex, int marriages, double k);

private:
    QString marriageText(const QString& sex, int marriages, int partner, double partnerNumber);
    QString listedChildren(int father, int mother, int& count);
    bool written(int pn, double& firstNumber);
    void addWorkRow(int pn, double k, int places);

    reports::phrases::PhraseContext& c_;
    reports::sources::SourceNotes& notes_;
    NumberTable numbers_;
    NumberTable workNumbers_;
    db::Table* work_;
};

}  // namespace lists
