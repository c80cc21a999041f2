#pragma once
// The subject statistics of a run: how often given names, compound given names, life phases
// (occupations), causes of death and places occur among the persons, per period, in eight
// fixed subjects of three categories each (women / men, or places of life / parishes and
// office places; category 3 gathers what the lookup tables do not know and is never shown).
// Spelling variants are counted as one through the lookup tables' preferred forms.
// A category holds at most 150 entries of at most 20 characters.

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace db { class Table; }
namespace places { class PlaceRegistry; }

namespace reports {

inline constexpr int SubjectCount = 8;
inline constexpr int SubjectCategoryLimit = 150;
inline constexpr int SubjectNameLength = 20;

// The subjects in their fixed order (0-based here; the window's items follow it).
enum Subject {
    SubjectGivenNames = 0,
    SubjectLifePhases = 1,
    SubjectCauses = 2,
    SubjectCompoundNames = 3,
    SubjectGodparentKinship = 4,
    SubjectGodparentSurnames = 5,
    SubjectGodparentGivenNames = 6,
    SubjectPlaces = 7,
};

struct SubjectEntry {
    QString Name;
    std::array<int, 10> Mentions{};  // per period, index 0 all periods
    std::array<int, 10> Combined{};  // mentions together with other items of the same text
};

struct SubjectRecord {
    QString Title;                     // the chart window's item ("Vornamen")
    std::array<QString, 2> CategoryTitles;  // categories 1 and 2
    std::array<QList<SubjectEntry>, 3> Categories;  // categories 1, 2, 3
    const QList<SubjectEntry>& category(int c) const { return Categories[std::clamp(c, 1, 3) - 1]; }
};

// Kinds of CollectSubjectItems.
enum SubjectItemKind { ItemGivenNames = 1, ItemOccupations = 2, ItemCauses = 3, ItemCompoundNames = 4, ItemPlaces = 5 };

class SubjectStatistics {
public:
    SubjectStatistics();
    ~SubjectStatistics();
    SubjectStatistics(const SubjectStatistics&) = delete;
    SubjectStatistics& operator=(const SubjectStatistics&) = delete;

    // Clears the eight records and sets their titles.
    void Clear();
    // Opens VNamen.db, Berufe.db and TodesUrs.db of the lookup folder read-only (a missing
    // table counts every item as unknown), and Orte.db for writing: every place counted is
    // made sure of in it and counted by the text of its record. Close releases them.
    void OpenLookupTables(const QString& lookupDir);
    void CloseLookupTables();

    const SubjectRecord& record(int subject) const { return records_[std::clamp(subject, 0, SubjectCount - 1)]; }

    // Splits `text` into items by kind, normalises them and counts them in `subject`;
    // category 0 lets the given-name table's kind of name decide.
    void CollectSubjectItems(int kind, int subject, int period, int category, const QString& text);
    // The 1-based entry of the (first 20 characters of) text in the category, added at the
    // end when absent and the category is not full; 0 when none.
    int FindOrAddSubjectEntry(int subject, int category, const QString& text);
    // The compound of two or more given names, shortened by the rules; category 0 (and
    // entry 0) when the text holds fewer than two names.
    std::pair<int, int> FindOrAddCompoundName(int subject, const QString& text);
    void CountSubjectEntry(int subject, int category, int entry, int period, int itemCount);

    // A person's subjects: given names (first 30 characters) and their compound, the cause
    // of death, the places of life (birth, death, origin) and of parishes (baptism, burial).
    void CollectPerson(const QString& givenNames, const QString& cause, const QString (&places)[5], int category,
                       int period);
    // A child's given names (category from the name table) when the settings ask for them.
    void CollectChildGivenNames(const QString& givenNames, int period);

    // One godparent of a child of category 1 (girls) or 2 (boys): the kinship words of the
    // child to the godparent (empty: none), counted by their class in "Patenverwandtschaft".
    void CountGodparentKinship(int category, int period, const QString& kinshipText);
    // One godparent: whose surname the godparent bears ("FName des Vaters", "FName der
    // Mutter", "andere FNamen") and whether the child bears one of the godparent's given
    // names ("VName des Paten", "andere VNamen"; a child without given names counts
    // nothing there). Empty surnames match nothing.
    void CountGodparentNames(int category, int period, const QString& childGivenNames, const QString& fatherSurname,
                             const QString& motherSurname, const QString& godparentSurname,
                             const QString& godparentGivenNames);
    // The class of kinship words: "keine" for none, "angeh." for the words of kinship by
    // marriage, "weitläufig verwandt", "Verschwägerter", "Verschwägerte".
    static QString GodparentKinshipClass(const QString& kinshipText);

    // The compound-name shortening alone ("Johann Georg Friedrich Wilhelm" -> "Joh. Georg
    // Fried Wilhe"); empty when fewer than two names remain.
    static QString ShortenCompoundName(const QString& text);

private:
    struct Lookup {
        bool found = false;
        QString preferred, kind;
    };
    Lookup lookUp(int table, const QString& item);

    // What one text of a kind gives: its distinct items with their categories and counted
    // values (a compound name's category and shortened form).
    struct Resolved {
        int category = 0;
        QString value;
        QString compound;
    };
    QList<Resolved> resolveItems(int kind, int category, const QString& input);
    std::pair<int, QString> compoundNameEntry(const QString& text);
    // The texts resolved so far, by kind (1-5) and category (0-3); forgotten when the lookup
    // tables change. Places only while no places table registers them.
    std::array<std::array<QHash<QString, QList<Resolved>>, 4>, 5> resolved_;
    void forgetResolved();

    std::array<SubjectRecord, SubjectCount> records_;
    // Each category's entries by their trimmed name, to the first such entry (1-based): a
    // run looks an item up hundreds of thousands of times.
    std::array<std::array<QHash<QString, int>, 3>, SubjectCount> entryIndex_;
    // The counted text of a place, after making sure of it in Orte.db.
    QString registeredPlace(const QString& item);

    std::array<std::unique_ptr<db::Table>, 3> lookups_;  // VNamen, Berufe, TodesUrs
    std::unique_ptr<db::Table> places_;                   // Orte.db
    std::unique_ptr<places::PlaceRegistry> placeRegistry_;
};

}  // namespace reports
