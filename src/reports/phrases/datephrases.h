#pragma once
// Event date phrases: one event (a date with its qualifier, an optional second date that
// makes a range, a place with its qualifier) or a pair of related events (birth and
// baptism, death and burial) worded for a report. Blanks of a phrase are protected, the
// place's hidden index entry follows it. Dates are given in display form.

#include "reports/phrases/phrasecontext.h"

#include <QString>

namespace reports::phrases {

// How dates are worded: a preposition before places, the year alone, qualifiers as words.
struct DateFlags {
    bool withPreposition = true;
    bool yearOnly = false;
    bool words = true;
};
// The flags of the settings ("' in ' vor Ortsangaben", "nur Jahreszahl", "Unschärfe als
// Präfix"); `labels` takes the year-only switch of chart labels instead.
DateFlags DateFlagsOf(const PhraseContext& c, bool labels = false);

// One event of a pair.
struct EventData {
    QString sign;         // settings RTF (an event sign), not escaped
    QString date;         // display form
    QString qualifier;
    QString place;        // place string as stored
    QString placeQualifier;
    QString secondDate;   // display form; the end of a range (first event only)
};

// The first or last four characters of a date text.
QString YearPartOf(const QString& date, bool fromEnd);
// True when the second date makes a range with the first (with `compareYears` only when its
// year is later).
bool HasLaterDate(const QString& first, const QString& second, bool compareYears);
// True for the qualifiers worded outside the date ("f" "g" "h" "l" "m" "p" "r" "x").
bool IsWordsQualifier(const QString& q);
// True for the qualifiers that drop the event's sign ("g" "l" "r" "x").
bool IsSignDroppingQualifier(const QString& q);

// The phrase of one event (RTF).
QString EventPhrase(PhraseContext& c, const QString& date, const QString& qualifier, const QString& secondDate,
                    const DateFlags& flags, const QString& placeQualifier, const QString& place);
// The first event, or the second when only that one has a usable date; which := 1, 2 or 3
// (none). With no usable date the first event is worded (" ..." and its place).
QString EventPairPhrase(PhraseContext& c, EventData first, EventData second, const DateFlags& flags,
                        int* which = nullptr);
// Both events when both have a date or place, else the one that has; empty when neither.
QString BothEventsPhrase(PhraseContext& c, EventData first, EventData second, const DateFlags& flags);
// What a pair phrase yields when its chosen event has neither date nor place.
QString EmptyPhrase(const PhraseContext& c, const QString& sign);
// The year of the first usable date, else of the second (" ..." when neither).
QString FirstOrSecondYearText(const PhraseContext& c, const QString& first, const QString& firstQualifier,
                              const QString& second, bool words, const QString& secondQualifier);
// The birth sign and the year of birth (or baptism) of the current person; empty without one.
QString BirthSignDate(PhraseContext& c);
// Second dates of the current person (1 birth, 2 death, display form) or of the current
// marriage (3); empty when the database has none.
QString SecondDate(PhraseContext& c, int kind);
// The year of a second date as stored; a bare year is returned whole.
QString SecondDateYear(PhraseContext& c, int kind);

}  // namespace reports::phrases
