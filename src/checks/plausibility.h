#pragma once
// The plausibility check: the dates, spans, qualifiers, names, places, sexes, links, loops
// and child births of the persons, unions and life phases changed since each group's date,
// each group into its own error file "Plausi<kind word>_<stamp>.txt" in the database folder.
// The run reads the family tables once into memory (one read transaction) and tests there;
// the only data it writes are stored dates brought to their padded form. Headless: the check
// window passes its controls as PlausiOptions and shows what comes back.

#include "checks/checklog.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace familydb { class FamilyDatabase; class OptionSource; }

namespace checks {

// The catalogue's default of the checks window's edit `control` ("TFCheck.<control>").
QString CheckOptionDefault(const char* control);

// The eight thresholds of the tab "Personen&Daten", in years. Their defaults are the option
// catalogue's ("TFCheck.maxLA" ...): a default-constructed value holds them, so a run without
// the window reads what the window shows before any settings file.
struct CheckThresholds {
    CheckThresholds();
    // The edits' texts as the option store holds them; an empty one reads as its default.
    static CheckThresholds fromOptions(const familydb::OptionSource& options);
    double maxLA, minHA, maxGebTauf, maxTodBest, minChild, maxChild, delChild, maxKind;
    // An edit's text as a number of years: a comma counts as the decimal point; a text that
    // does not parse gives 0 (for maxKind 50).
    static double parse(const QString& text, bool maxKind = false);

private:
    struct Unread {};
    explicit CheckThresholds(Unread) : maxLA(0), minHA(0), maxGebTauf(0), maxTodBest(0), minChild(0), maxChild(0),
                                       delChild(0), maxKind(0) {}
};

// One check group's controls: runs when `run` is set; its date and status edits, which the
// run updates as the window shows them afterwards (date := today, status := the stamp when
// errors were found).
struct CheckGroupEdits {
    bool run = false;
    QString date;
    QString status;
};
// A group that does not run, its date and stamp at the catalogue's defaults of the edits.
CheckGroupEdits CheckGroupDefaults(const char* dateControl, const char* statusControl);

// The check boxes of the tab "&Plausibilität" (the window's own choices, not kept across runs)
// start as below; the groups' dates and stamps and the thresholds are options of the catalogue.
struct PlausiOptions {
    // The groups' dates and stamps and the thresholds at the catalogue's defaults.
    PlausiOptions();
    // The groups' dates and stamps ("TFCheck.ADat", "TFCheck.AStat" ...) and the thresholds as
    // the option store holds them; no group is set to run.
    static PlausiOptions fromOptions(const familydb::OptionSource& options);

    CheckGroupEdits ahn, ehe, phas, childs;  // Ahnen.db, Ehen.db, LebPhasen.db, Kindergeburten
    bool mFName = true, mSansDate = true, mSansPlace = true, mNumWert = true, mEinzPers = true, mVNSex = true,
         mEltSex = true, mKonf = true, mPatB = true, mFiliat = true, mRef = true, mMed = true, mMedList = false,
         mVBild = true, mKlam = true, mGCkonf = true;
    // The marriage structure first: numbers, order, repeated "X" unions, missing parental unions.
    bool mEhenStruktur = false, mEhenNr = true, mEhenSeq = true, mXEhen = true, mKindEhen = true;
    bool mPNs = false;  // clear-text lines of the persons named
    CheckThresholds limits;

private:
    struct Unread {};
    explicit PlausiOptions(Unread) {}
};

// What one group left.
struct GroupOutcome {
    bool ran = false;
    int messages = 0;
    bool fileFailed = false;  // the error file could not be created or written
    QString file;             // full path when messages were written
    QString stamp;
};

struct PlausiResult {
    GroupOutcome persons, unions, phases, children;
    int marriageStructureErrors = 0;
    QString marriageErrorFile;      // EheFehler.txt when written
    int parentMarriagesCreated = 0;
    QString parentMarriageFile;     // KinderEheFehler.txt when written
    QStringList mediaLists;         // the media lists written
    int paddedDates = 0;            // records whose stored dates were padded
    // The error files written, in order (names without folder), for the window's list.
    QStringList errorFiles() const;
};

// Runs the checked groups in their order (marriage structure, persons, unions, life phases,
// child births). Each group's summary goes to the user through ShowMessageKind: "<title> OK"
// only when the group ended and no message was due; a file that could not be written is
// reported as such, never as "OK"; a group whose table could not be opened tells so and stays
// checked with its date. The displays of the database stay frozen for the whole run and wake
// once at its end. `progress` (may be empty) hears the number of records done of a walk.
PlausiResult RunPlausibility(familydb::FamilyDatabase& db, PlausiOptions& options,
                             const std::function<void(int done, int total)>& progress = {});

// The qualifiers GEDCOM can carry on a single date: blank, c, e, g, i, n, s, u, v.
bool IsGedcomQualifier(const QString& qualifier);

// The ancestors of pn within `generations` are walked (father line first, mothers from a
// stack); each Kekule position at which pn itself appears again is returned. The walk is
// bounded by the generations, so a loop is found and never followed for ever.
QList<double> FiliationLoopPositions(int pn, int generations, const std::function<int(int)>& father,
                                     const std::function<int(int)>& mother);

}  // namespace checks
