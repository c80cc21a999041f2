#pragma once
// The result list ("Ergebnisliste") and the clan list ("Sippenliste") of a result table,
// usually the answer of a query. The result list numbers the admitted persons in the table's
// sort order and writes one entry each; the clan list numbers the members of family groups
// first and, when asked, the persons standing alone (no parent, partner or child in the
// list) from the next full hundred above the table's size on, under "Einzelpersonen".
//
// A hidden person keeps the list number 0 and the others stay gapless. Both lists read the
// result table the report file's list tables hold open.

#include "lists/ancestorlist.h"

#include <QHash>
#include <QList>
#include <QString>

namespace reports::phrases { class PhraseContext; }

namespace lists {

inline const QString mEinz = QStringLiteral("mEinz");    // query window: "Einzelpersonen am Ende"
inline const QString mEList = QStringLiteral("mEList");  // query window: "Ehenliste im Anhang"

struct ClanNumber {
    int gen = 0;  // 0 member of a family group, 1 standing alone
    int lfd = 0;  // list number
};

// The first number of the persons standing alone: the next full hundred above `rows`, + 1.
int FirstStandaloneNumber(int rows);

class ResultLists {
public:
    explicit ResultLists(ListRun& run);
    ~ResultLists();
    ResultLists(const ResultLists&) = delete;
    ResultLists& operator=(const ResultLists&) = delete;

    // Writes the result table as a result list; `standalone` starts and finishes the list
    // (and closes the report). Answers the number of entries.
    int WriteResultList(const QString& title, bool groupHeadings, bool standalone);
    // Writes it as a clan list.
    int WriteClanList(const QString& title, bool styled, bool standalone);

    // The unions marked "X" of the persons of the last clan list, in date order, under
    // "Ehenliste"; answers the number written.
    int WriteMarriageList(bool styled);
    // The text of the current Ehen.db row for the marriage list (empty when its date phrase
    // holds "...").
    QString MarriageListEntry(reports::phrases::PhraseContext& c);

    // The clan numbers of the last clan list by PN (hidden persons are absent).
    const QHash<int, ClanNumber>& clanNumbers() const { return clan_; }
    // The result-list numbers of the last result list by PN (0 for hidden persons).
    const QHash<int, int>& resultNumbers() const { return result_; }

private:
    db::Table* table() const;

    ListRun& run_;
    QHash<int, ClanNumber> clan_;
    QHash<int, int> result_;
};

}  // namespace lists
