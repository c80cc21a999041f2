#pragma once
// The one record of run state that the GEDCOM reader, the import driver and the level
// handlers share for a whole import. The driver resets the pass-wide fields at the start of
// each pass, a level-0 line those of a record.

#include "exchange/gedcom/keywords.h"

#include <QString>
#include <QStringList>

#include <array>

namespace exchange::gedcom {

struct GedcomImportContext {
    bool firstPass = true;   // true in the first pass, false in the second

    // ---- the current line (the reader sets them)
    int lineLevel = 0;       // 0 to 6
    int lineKeyword = 0;     // keyword number; 146 an unknown underscore tag; 0 none (handlers drop a line so)
    // The decoded line as the reader leaves it: leading blanks removed, padded to at least
    // six characters, long standard tags shortened; handlers cut and rewrite it.
    QString lineText;
    QString logLine;         // copy of the line text taken before dispatch, shown in messages
    qint64 lineNumber = 0;   // physical lines read in this pass, skipped ones included

    // ---- where the line stands
    int recordKind = 0;      // keyword of the last level-0 line (INDI, FAM, HEAD, ...)
    int level1Context = 0;   // structure opened by the last level-1 line
    int level2Context = 0;   // structure opened by the last level-2 line
    int level3Context = 0;   // the last level-3 line
    // Keywords of the last level-0, level-1 and level-2 lines as read (log, ignored keywords).
    std::array<int, 3> messagePath{0, 0, 0};
    // Blank none, "p" person, "e" marriage, "g" life phase, "n" note record, "o" place record.
    QChar memoTarget = u' ';

    // ---- the record being read
    int currentPerson = 0;          // PN of the INDI record
    QString currentPersonXref;      // its cross-reference (without "@")
    QChar currentPersonSex = u'u';  // "m", "f", else "u"
    QString currentFamilyXref;      // cross-reference of the FAM record
    bool familyActive = false;      // the FAM record got a marriage row
    int familiesCreated = 0;
    QString currentPlaceXref;       // cross-reference of the _LOC record (second pass)
    // Ident of the current row of the note, source and place work tables (the log names it).
    QString currentNoteIdent;
    QString currentSourceIdent;
    QString currentPlaceIdent;
    // PNM and PNF of the current union row (the log names them for FAM records).
    int currentUnionHusband = 0;
    int currentUnionWife = 0;

    // ---- counters of the record
    int nameCount = 0;
    int marriageCount = 0;
    int fictitiousFathers = 0;
    int lifePhaseSequence = 6;
    int mediaSequence = 6;
    bool firstOccupation = true;
    int famsOrdinal = 0;

    // ---- pending values, written when their structure is complete
    struct PendingPlace {
        QString place;
        QString postcode;
    };
    int pendingPlacesPerson = 0;
    PendingPlace birthPlace, baptismPlace, deathPlace, burialPlace;
    // A person may carry an event kind twice (a second BIRT from a merged tree). Per kind
    // (birth, baptism, death, burial): how many were met in the record, and which of them
    // gave the row its date, place and cause (0: none yet). A later one goes to the memo.
    struct EventTake {
        int count = 0;
        int dateFrom = 0;
        int placeFrom = 0;
        int causeFrom = 0;
        int furtherPlaceLine = 0;  // the later one whose place started a memo line
    };
    std::array<EventTake, 4> personEvents{};
    int pendingMarriage = 0;  // EN of the marriage whose place is pending (0: the current row)
    PendingPlace marriagePlace;
    int pendingLifePhasePerson = 0;
    PendingPlace lifePhasePlace;
    QString lifePhaseAddition;
    QStringList pendingChildren;   // children of the FAM record that got no parent yet
    QString pendingAdoptionLine;
    QString furtherNameGiven, furtherNameNote, furtherNameType;

    bool placeTableFilled = false;  // the place work table has received records

    // ---- the end of the run
    bool endFlag = false;    // TRLR or TRAI read, or the input ended
    bool abortFlag = false;  // the import is to stop

    // Clears what belongs to one record (a level-0 line).
    void startRecord(int keyword) {
        recordKind = keyword;
        messagePath = {keyword, 0, 0};
        level1Context = level2Context = 0;
        memoTarget = u' ';
    }
};

}  // namespace exchange::gedcom
