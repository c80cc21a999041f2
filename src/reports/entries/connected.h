#pragma once
// The connected persons of a report entry (Verbund.db): the persons linked to a person or to
// one of its marriages by a relation kind (godparents, guardians, adoptive parents, witnesses
// and the kinds the user defines), worded with the relation words of the settings, their list
// references, life data, parents and the link's memo; and the same texts for the window
// "Verbundene Personen" of the main window (layout kind 8).
//
// Every connected person is asked through the privacy filter: a person output must hide is
// printed as the placeholder, never with its data. The builders move Ahnen.db, Ehen.db,
// Verbund.db and the work table PatTemp.db; they return to the person (and marriage) they
// were called for.

#include <QList>
#include <QString>
#include <QStringList>

namespace reports::phrases { class PhraseContext; }
namespace reports::sources { class SourceNotes; }

namespace reports::entries {

// The relation kinds of the settings: the person-to-person rows and the marriage-to-person
// rows, each row its cells code, meaning, singular male, singular female, plural, inverse
// male, inverse female. The row order is the print order of the kinds.
struct RelationKinds {
    QList<QStringList> person;
    QList<QStringList> marriage;
};
// The kinds of the definition files the settings keep (the built-in kinds for a file that
// cannot be read), as the settings dialog and a store without it hold them.
RelationKinds LoadRelationKinds();
// Rows from TAB-joined lines (the form of the definition files and the settings grids).
QList<QStringList> RelationRows(const QStringList& lines);

// The switches of a connected-persons block.
struct LinkedPersonsFlags {
    bool registers = false;           // file the pairs into the relation registers
    bool withoutMarriages = false;    // leave out the persons linked to the person's marriages
    bool withoutWitnesses = false;    // "TRZ" (written with the marriages instead)
    bool withoutGodchildren = false;  // inverse "PAT" (written in the text body instead)
    bool withoutGodparents = false;   // "PAT" (written in the text body instead)
    bool eachOnOwnLine = false;       // several persons of a kind each on a line of its own
};

// The block of connected persons at the end of person pn's entry: the person's own links,
// the links of its marriages, the links pointing at the person, the marriage kinds; each kind
// with its relation heading and its persons. Ends with the layout's separator; empty when the
// person has no links. `notes` (may be null) turns source keys of memos into notes.
QString LinkedPersonsText(phrases::PhraseContext& c, const RelationKinds& kinds, int pn, int layoutKind,
                          const LinkedPersonsFlags& flags, sources::SourceNotes* notes = nullptr);

// The persons linked to marriage en of person pn, each kind headed by its relation word,
// " bei " and the short marriage text. Empty for en 0 or a marriage without links.
QString MarriageLinkedPersonsText(phrases::PhraseContext& c, const RelationKinds& kinds, int pn, int en,
                                  bool registers, bool withoutWitnesses, bool eachOnOwnLine, int layoutKind,
                                  sources::SourceNotes* notes = nullptr);

// "{\i " + relation word + ": }" of a kind for person pn (its sex chooses the word; plural
// only for the forward direction); a code of no row prints "(Kein Eintrag vorhanden)". List
// kind 8 puts "__" in front. The context is left on pn.
QString LinkedPersonRelation(phrases::PhraseContext& c, const RelationKinds& kinds, int pn, const QString& code,
                             bool inverse, bool plural, int listKind);

// One connected person pn of mainPn: list reference, name, kinship to mainPn, birth or
// baptism, and, for a person not in the list, death or burial; parents' reference; the
// link's memo (`memo`, plain text from Verbund.db) when withMemo.
QString LinkedPersonLine(phrases::PhraseContext& c, int pn, int mainPn, int listKind, bool withParents,
                         bool withMemo, const QString& memo = QString(), sources::SourceNotes* notes = nullptr);

// The reference of pn in a list of the given kind, whatever "eingeschränkt" says; empty for
// pn 0 and for kinds without references.
QString PersonListRef(phrases::PhraseContext& c, int pn, int listKind);

// The current marriage of Ehen.db as union sign, kind and date phrase ("oo 12.5.1850 in X").
QString ShortMarriageText(phrases::PhraseContext& c);
// The current marriage as " (" date phrase, husband " mit " wife (or the marriage text),
// union sign and numbers ")" for a person connected through it.
QString ConnectedMarriageText(phrases::PhraseContext& c, int listKind, bool withLifeDates,
                              sources::SourceNotes* notes = nullptr);

// ---- the window "Verbundene Personen"

// One row of Verbund.db as the main window's grid shows it.
struct LinkRow {
    int PN = 0;   // the person the link belongs to (0 for a marriage link)
    int PNV = 0;  // the connected person
    int EN = 0;   // the marriage of a marriage link
    QString Art;  // relation code
    QString Memo;
};
// The text of the linked-persons window for the link row the grid stands on while person pn
// is shown: with `ownLinks` (the grid shows the person's own links) the connected person,
// else the person or marriage the link points from. Returns to pn.
QString LinkedPersonsPanelText(phrases::PhraseContext& c, const RelationKinds& kinds, int pn, const LinkRow& link,
                               bool ownLinks);
// The text of the window for the persons linked to marriage en of person pn (each on its own
// line, no registers); empty for en 0.
QString MarriageLinksPanelText(phrases::PhraseContext& c, const RelationKinds& kinds, int pn, int en);

// A text of the builders above as the window shows it: plain text, a text that begins with the
// "__" of a relation word on a line of its own, and the death sign of the settings as "+".
QString LinkedPersonsWindowText(const QString& rtf, const QString& deathSign);

}  // namespace reports::entries
