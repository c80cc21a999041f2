#pragma once
// The descent lead-in ("Abstammungsvorspann") of lists of many persons of one clan: before
// a person's entry, every line of descent from its stem ancestor (its most distant ancestor
// that is a member of the list) down to a chosen Kekule number, so that the reader sees how
// the person hangs on the clan. The same walk gives the stem ancestor line ("StammVater:" /
// "StammMutter:") and the entries of the generations register.
//
// The upward walk numbers the person 1 and every ancestor reached only through members of
// the list 2k (father) and 2k + 1 (mother). It is bounded: a person met again among its own
// descendants (a parentage cycle) ends that branch with a line, and no number passes the
// range a double holds exactly.

#include "settings/optionids.h"
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }
namespace reports::phrases { class PhraseContext; }

namespace lists {

namespace options {
using settings::options::mVorspann;
using settings::options::aKekEdit;
using settings::options::VorSpCtr;
using settings::options::mGenReg;
using settings::options::mRegFN;
using settings::options::mInxNZus;
}  // namespace options

// The numbered ancestors of one person (number -> PN, ascending) and the cycles met.
struct ListedAncestors {
    QMap<double, int> rows;
    QStringList problems;
    // The ancestor at the highest number and all its numbers (ascending); 0 without rows.
    int stemAncestor() const;
    QList<double> linesOf(int pn) const;
};

// Whether a person is a member of the list.
using ListMembership = std::function<bool(int pn)>;
// Membership by the PN of a result or work table (left on the member's row).
ListMembership MembersOf(db::Table* table);

// The upward walk from pn with start number `start`, over members only.
ListedAncestors WalkListedAncestors(familydb::FamilyDatabase& db, const ListMembership& member, int pn,
                                    double start = 1);

class DescentLeadIn {
public:
    explicit DescentLeadIn(reports::phrases::PhraseContext& c);

    // "StammVater: " / "StammMutter: ", the stem ancestor's reference of kind `kind`, name
    // with variants and birth; empty when the person has no stem ancestor but itself.
    QString StemLine(int pn, const ListMembership& member, int kind);
    // The RTF block of a result (kind 7) or clan (kind 4) list; empty when no line reaches
    // down to the threshold. A parentage cycle met on the way adds a line after it.
    QString ClanLeadIn(int pn, const ListMembership& member, int kind);
    // The same lines for a web page: names and places escaped, `linkTag` opens the link to a
    // person ("<a href=...>"; empty: the name stands without a link).
    QString ClanLeadInHtml(int pn, const ListMembership& member, const std::function<QString(int)>& linkTag);
    // The RTF block of the descendant lists: references by descendant number (read from the
    // context's work table, which is also the membership), no generation numbers.
    QString DescendantListLeadIn(int pn);

    // Cycle lines met by the walks so far.
    const QStringList& problems() const { return problems_; }

private:
    struct Item {
        bool also = false;  // the separator "auch:"
        int generation = 0;
        double number = 0;
        int pn = 0;
    };
    QList<Item> items(const ListedAncestors& a, int& lines, int& shown);
    void fileGenerationEntries(int pn, const ListedAncestors& a, const QString& reference);
    QString blockStart() const;
    QString limitSentence(int shown, int lines) const;

    reports::phrases::PhraseContext& c_;
    QStringList problems_;
};

}  // namespace lists
