#pragma once
// The sentence a report prints for one record of Ehen.db from the point of view of one of
// the two partners: the sign of the kind of union, the marriage numbers of both partners,
// the kind, date and place, the source notes of the marriage, then the partner (reference,
// name, parents, life dates) or, for a partner missing from the database, the marriage text,
// and a closing full stop. Five forms share that skeleton (person entry, marriage
// supplements, children lists, the short plain line, a couple's marked marriage), and the
// widow caption of ancestor tables.
//
// The builders read the current record of Ehen.db (the caller positions it). Every partner is
// asked through the privacy filter: one output must hide is printed as the placeholder of
// the settings. The context is left on the partner; callers return to their person.

#include <QString>

namespace reports::phrases { class PhraseContext; }
namespace reports::sources { class SourceNotes; }
namespace familydb { class FamilyDatabase; }

namespace reports::entries {

// The fields of one Ehen.db record the marriage texts read.
struct MarriageRecord {
    int EN = 0;
    int PNM = 0, PNF = 0;    // the man and the woman
    int ENrM = 0, ENrF = 0;  // their ordinals of this marriage
    QString A;               // kind of union as stored
    QString V;               // "X": the record counts as a marriage
    QString Datum, D, Ort, O, Text, Memo;
    bool valid = false;
    bool isMarriage() const { return V.trimmed().toUpper() == QLatin1String("X"); }
    // The person's side by sex: "m" is the man, any other text the woman.
    int partner(const QString& sex) const { return sex == QLatin1String("m") ? PNF : PNM; }
    int ownOrdinal(const QString& sex) const { return sex == QLatin1String("m") ? ENrM : ENrF; }
    int partnerOrdinal(const QString& sex) const { return sex == QLatin1String("m") ? ENrF : ENrM; }
};
// The current record of Ehen.db (not valid when the table stands on none).
MarriageRecord CurrentMarriage(familydb::FamilyDatabase& db);

// The sign of the kind of union: "U" the unmarried union's, "T" and "S" the divorce's, any
// other kind the marriage's (settings RTF).
QString UnionSign(phrases::PhraseContext& c, const QString& kind);
// The marriage numbers: a protected blank, own "/" partner's ordinal when the person has more
// than one marriage or either ordinal is above 1; else empty.
QString MarriageNumbers(const phrases::PhraseContext& c, int marriageCount, int ownOrdinal, int partnerOrdinal);

// The age a marriage text tells of a partner missing from the database: the worded difference
// of the dates after "*" (the one after the first ">" when the first "*" stands before it) and
// after "+". Empty unless both dates are complete.
QString marriageTextAge(const QString& text);

// The full phrase of a person entry. lastPartner is 0 before a person's first marriage and
// passed on unchanged; a partner named in the record before is not named again.
QString EheEvent(phrases::PhraseContext& c, const QString& sex, int marriageCount, int& lastPartner, int personPN,
                 int listKind, bool withPartnerDates, sources::SourceNotes* notes);
// The phrase of the marriage supplements: the name of the kind of union instead of its sign,
// and the partner named once per own ordinal. lastOrdinal is -1 before the first record.
QString EheEvent4(phrases::PhraseContext& c, const QString& sex, int marriageCount, int& lastOrdinal, int personPN,
                  int listKind, bool withOccupation, sources::SourceNotes* notes);
// The compact phrase printed under a child in children lists.
QString ChildMarriageText(phrases::PhraseContext& c, const QString& sex, int marriageCount, int listKind,
                          sources::SourceNotes* notes);
// A plain line with fixed signs ("oo", "o-o", "o/o") for the short entry layout, no full stop;
// previousPlace is the place before, printed again as "ebd.".
QString MarriagePlainText(phrases::PhraseContext& c, const QString& sex, int marriageCount, QString& previousPlace);
// The phrase of the couple's first marriage marked "X" without partner text; empty when there
// is none. Source notes come from the person the context stands on. Ehen.db is left on the
// record, restricted to the man's marriages.
QString CoupleMarriagePhrase(phrases::PhraseContext& c, int manPN, int womanPN, sources::SourceNotes* notes);
// dateText + ": " + the surname the current person bore at that date: a woman's husband's
// surname after a marriage marked "X", with "Witwe " once he had died, "(?) " after it when
// his death date is not exact. The context returns to the person.
QString WidowText(phrases::PhraseContext& c, const QString& dateText);

}  // namespace reports::entries
