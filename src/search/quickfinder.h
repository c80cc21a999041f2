#pragma once
// The quick finder's search without a window: a search key as the order of a table object
// on Ahnen.db, the nearest entry to the typed text, the candidate lines around it and the
// completion of the typed key fields. The window (TFind) runs one search per keystroke, so
// the work is bounded: the list starts two records before the hit and holds at most four
// times the chosen length.
//
// The finder reads through a table object of its own on Ahnen.db: the index it builds lies
// in the file and serves the main window as well, but the cursor the main window follows
// is never moved by typing.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Table;
}

namespace search {

// The list lengths of the length box (Min 0..3).
inline constexpr int FinderListLengths[4] = {64, 150, 300, 1000};

// The fields one candidate line shows, chosen from the key's fields.
struct FinderDisplayFields {
    QString surname, givenName;
    QString firstDate, firstQualifier, firstPlace;
    QString secondDate, secondQualifier, secondPlace;
    QStringList extra;  // key fields among the first three that are no name, place or date
};
FinderDisplayFields SetDisplayFields(const QString& indexFieldList);

struct FinderOptions {
    int listLength = 64;     // chosen length
    int visibleRows = 0;     // rows the list shows at once
    bool kekuleOnly = false; // "nur Kekule-Pers."
    // The Kekule text of a person ("12", "12/3", "" without a number); none: always "".
    std::function<QString(int pn)> kekuleText;
    // The line of the record the table stands on; none: AddCandidateLine. The Kekule text is
    // then the table's own business, and kekuleOnly reads it after the last "#".
    std::function<QString(db::Table&)> lineOf;
};

struct FinderResult {
    QStringList lines;    // candidate lines ("{PN}" inside, never drawn)
    QList<int> pns;       // the person of each line
    int selected = -1;    // the line of the hit
    QString completion;   // the hit's values of the key fields typed so far, joined by ", "
    QString newText;      // set when the text asked for completion: the text to show instead
};

// The text ends in two blanks: the user asks for the completion of what he typed.
bool AsksForCompletion(const QString& text);

// One search of the typed text on the table's current order. With `previousCompletion`
// and a text ending in two blanks only `newText` is set (the window sets it, which
// searches again). A table without a current key gives an empty result.
FinderResult FinderSearch(db::Table& table, const QString& text, const QString& previousCompletion,
                          const FinderOptions& options);

// One candidate line of the record the table stands on.
QString AddCandidateLine(db::Table& table, const FinderDisplayFields& fields, const QString& kekule);

// The person number between "{" and "}" of a line; 0 when unreadable.
int LinePersonNumber(const QString& line);

// A candidate line as a list shows it: the hidden person number and the markers between the
// columns left out, the Kekule number (after the last "#") in brackets at the end.
QString ShownCandidateLine(const QString& line);

}  // namespace search
