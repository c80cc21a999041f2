#pragma once
// A person's life places for the place-change charts: the dated places of its life (birth or
// baptism, death or burial, life phases, the birth places of its children), as the group
// "Lebensorte" of the settings chooses them, each a text "date key/place", each once, sorted
// as text so that full dates come in date order.

#include <QString>
#include <QSet>
#include <QStringList>
#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; class OptionSource; }

namespace charts {

namespace lifeplaceoptions {
inline const QString mLoGeb = QStringLiteral("mLoGeb");      // "Geburt"
inline const QString mLoSter = QStringLiteral("mLoSter");    // "Tod"
inline const QString mLoKindf = QStringLiteral("mLoKindf");  // "Kindergeb., Frauen"
inline const QString mLoKindm = QStringLiteral("mLoKindm");  // "Kindergeb., Männer"
inline const QString mLP = QStringLiteral("mLP");            // "Lebensphasen": all phases with a place
}  // namespace lifeplaceoptions

// One entry "date/place" added to `list` unless the place or the date is empty or the entry
// is there already.
void AddLifePlace(const QString& date, const QString& place, QStringList& list);
// The year part of the date key of a displayed marriage date, trimmed.
QString MarriageYearKey(const QString& marriageDate);
// The life places of pn (empty when pn does not exist). The person's record stays current.
// A collector reads the life phases through one table it opens once, for all its persons.
// Persons whose numbers the exclusion list holds (one number a line, the database's
// "LBO_Ausschluss.txt") get no places from their marriages' children.
class LifePlaceCollector {
public:
    LifePlaceCollector(familydb::FamilyDatabase& db, const familydb::OptionSource& options);
    LifePlaceCollector(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                       const QStringList& exclusionList);
    ~LifePlaceCollector();
    QStringList CollectLifePlaces(int pn);

private:
    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    std::unique_ptr<db::Table> phases_;
    QSet<int> excluded_;
};
QStringList CollectLifePlaces(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int pn);

// The exclusion list of a database folder: the person numbers of its "LBO_Ausschluss.txt",
// one a line. A folder without the file has none (another database's list never carries over).
inline const QString LifePlaceExclusionFile = QStringLiteral("LBO_Ausschluss.txt");
QStringList ReadLifePlaceExclusions(const QString& databaseDir);
// The text of "Lebensorte" > "Bildschirm" and "Textdatei": "Lebensorte:", then each entry on
// a line of its own with its "/" as three blanks, or " keine Angaben".
QString LifePlacesText(const QStringList& entries);
// An entry's date and place: the date lies before the first "/", so a place holding "/" stays whole.
QString LifePlaceDate(const QString& entry);
QString LifePlacePlace(const QString& entry);

}  // namespace charts
