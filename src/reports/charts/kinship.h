#pragma once
// Kinship words between two persons of the family database: blood kinship through the
// nearest common ancestor within a number of generations, kinship by marriage through a
// marked spouse of either person, the spouse chain of two persons of the same sex, and
// godparent links. Person 1 is the reference person; the words describe person 2 as seen
// from person 1 ("Onkel väterlicherseits": person 2 is the uncle of person 1 on the father's
// side).
//
// The search reads persons, marriages and connections through cursors of its own, so the
// main window's tables stay where the caller left them, or works over rows a run has read
// already (KinshipRows).

#include <QString>

#include <memory>

namespace familydb { class FamilyDatabase; }
namespace reports::phrases { class PhraseContext; }

namespace reports::charts {

// a1 * 100 + a2: a1 the generation of the common ancestor counted from person 1, a2 from
// person 2, each person being generation 1 of its own count (101 the person itself, 102
// person 2 is a child of person 1, 201 a parent).
inline int KinshipKey(int a1, int a2) { return a1 * 100 + a2; }

// What one search found: the two persons, the spouses used for the lines by marriage, and
// for the blood line, the line through the spouse of 1 and the line through the spouse of 2
// the common ancestor and the key (0 when none).
struct KinshipResult {
    int person1 = 0, person2 = 0;
    int spouse1 = 0, spouse2 = 0;
    int ancestorBlood = 0, ancestorSpouse1 = 0, ancestorSpouse2 = 0;
    int keyBlood = 0, keySpouse1 = 0, keySpouse2 = 0;
};

// " väterlicherseits", " mütterlicherseits", " väterlichermütterlicherseits" ... for the
// ancestor number in person 1's tree (father of k 2k, mother 2k+1); empty below 4.
QString GetKinshipSide(double number);
// The blood kinship word of key a1/a2 for a male or female person 2. Keys without a word of
// their own give "Verwandter"/"Verwandte" with the degree (after `blank`, the protected blank
// of the options), or nothing when restricted.
QString GetBloodKinshipWord(int a1, int a2, bool male, bool restricted, double number, const QString& blank);
// The word of kinship by marriage; line 1: key found between the spouse of person 1 and
// person 2, line 2: between person 1 and the spouse of person 2.
QString GetInLawKinshipWord(int a1, int a2, bool male, bool restricted, double number, int line,
                            const QString& blank);

// The kinship words of person 2 with respect to person 1: blood line within
// `bloodGenerations`, lines by marriage within `inLawGenerations`, with the godparent links
// when asked. Empty when there is none or a number is 0 or less. `result` may be null.
QString GetKinshipText(familydb::FamilyDatabase& db, int person1, int person2, int inLawGenerations,
                       int bloodGenerations, bool withGodparents, bool restricted, KinshipResult* result = nullptr);
namespace kinshipsearch { class KinshipSearch; struct Rows; }

// The rows a kinship search reads (each person's parents and sex, the marriages, the
// godparent links), handed over by a run that reads those tables anyway (a statistics run):
// a searcher over them asks no table for what they hold. Rows are added in the order of
// entry; a table's rows count once its part is marked complete, and a part not complete is
// asked through the searcher's own cursor as before.
class KinshipRows {
public:
    enum Part { Persons = 1, Marriages = 2, Godparents = 4 };
    KinshipRows();
    ~KinshipRows();
    KinshipRows(const KinshipRows&) = delete;
    KinshipRows& operator=(const KinshipRows&) = delete;

    // Room for `persons` rows of Ahnen.db.
    void reserve(qsizetype persons);
    // A row of Ahnen.db; a number met again keeps its first row, a number of 0 or less is
    // passed over.
    void addPerson(int pn, int father, int mother, const QString& sex);
    // A row of Ehen.db as stored: husband and wife with their ordinals, the mark "X" of a
    // chosen marriage and the kind of marriage.
    void addMarriage(int husband, int husbandOrdinal, int wife, int wifeOrdinal, const QString& selected,
                     const QString& kind);
    // A godparent row of Verbund.db: godchild and godparent.
    void addGodparent(int child, int godparent);
    // Every row of the part has been added.
    void complete(Part part);
    bool holds(Part part) const;

private:
    friend class kinshipsearch::KinshipSearch;
    std::unique_ptr<kinshipsearch::Rows> d_;
};

// GetKinshipText for the many questions of one run during which nothing writes the persons,
// marriages or connections (a statistics run): each person is read once for the run, and
// person 1's ancestors are walked once while person 1 and the generations stay the same.
class KinshipSearcher {
public:
    // How the rows are read: as the questions ask for them, or every person, counting
    // marriage and godparent link once, whole, when the searcher is made (a run that asks
    // for many persons spread over the tree).
    enum class Reads { AsAsked, WholeTablesOnce };
    explicit KinshipSearcher(familydb::FamilyDatabase& db, Reads reads = Reads::AsAsked);
    // Over rows the run has read already; what they do not hold is asked as it is needed.
    KinshipSearcher(familydb::FamilyDatabase& db, std::shared_ptr<const KinshipRows> rows);
    ~KinshipSearcher();
    KinshipSearcher(const KinshipSearcher&) = delete;
    KinshipSearcher& operator=(const KinshipSearcher&) = delete;
    QString Text(int person1, int person2, int inLawGenerations, int bloodGenerations, bool withGodparents,
                 bool restricted, KinshipResult* result = nullptr);

private:
    std::unique_ptr<kinshipsearch::KinshipSearch> search_;
};

// The spouse chain of two persons of the same sex ("2.~Ehefrau des Ehemanns": person 2 is
// the second wife of person 1's husband); `linkingSpouse` receives that spouse. Empty when
// there is none.
QString GetInLawKinshipText(familydb::FamilyDatabase& db, int person1, int person2, int* linkingSpouse = nullptr);
// The kinship of a partner to the person for a marriage text, with the option
// "Verwandtschaften" on: ", " + words (or " (" + words + ")"), empty otherwise. With the
// couple filter the words of the marriage itself ("Ehemann", "Ehefrau") are left out, so
// only a kinship beside the marriage is printed.
QString GetSpouseKinshipText(phrases::PhraseContext& c, int person, int partner, bool withGodparents = false,
                             bool inParentheses = false, bool coupleFilter = true);

}  // namespace reports::charts
