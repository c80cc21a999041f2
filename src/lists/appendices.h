#pragma once
// The name-to-place/occupation appendix ("Namen-zu-Orte/Berufe-Liste") that closes ancestor
// and descendant lists: per family name the places and occupations of the list's persons
// and the generations in which they hold them. In an ancestor list the rows of one male line
// with the same place and occupation merge into one generation range, the oldest generation
// first ("5 - 3"); another line of the same surname becomes a group of its own (the name
// with "*"). Without Kekule numbers equal rows widen a range of generations (" 3 - 5").
//
// The rows are merged in memory, then written as the RTF table of the table "OrtBerufe.db"
// (made in the database folder for the table writer and deleted afterwards). Persons the
// privacy filter hides give no row.

#include <QList>
#include <QString>
#include <functional>

namespace familydb { class FamilyDatabase; }
namespace reports {
class ListAppendices;
class ReportOutput;
}  // namespace reports

namespace lists {

inline const QString OrtBerufeTableName = QStringLiteral("OrtBerufe.db");

// One person of the report's list work table: its Kekule number (0 without) and generation.
struct ListedPerson {
    int pn = 0;
    double kek = 0;
    int gen = 0;
};

struct NameProfessionRow {
    QString name;
    double kek = 0;  // the negated Kekule number, or a running count for persons without one
    QString place;
    QString occupation;
    QString gen;
};

// The rows of the persons (one per preferred life phase; a man without a preferred one gets
// his death or birth place with " (?)" or "unbekannt"); `withKekule` tells whether the last
// person walked had a Kekule number.
QList<NameProfessionRow> FillNameProfessionRows(familydb::FamilyDatabase& db, const QList<ListedPerson>& persons,
                                                bool* withKekule = nullptr);
// The two merge passes; the rows come back in the order they are written ("Name;Kek" with
// Kekule numbers, else "Name;Gen"). `generationOf` gives the generation of a Kekule number.
void MergeNameProfessionRows(QList<NameProfessionRow>& rows, bool withKekule,
                             const std::function<int(double)>& generationOf);

// The appendix into the open report from the persons of the report's list work table;
// `kekuleOf` gives a person's Kekule number when its row has none (null: none).
void WriteNameProfessionList(familydb::FamilyDatabase& db, reports::ReportOutput& report,
                             reports::ListAppendices& appendices,
                             const std::function<double(int pn)>& kekuleOf = nullptr);

}  // namespace lists
