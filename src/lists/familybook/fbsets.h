#pragma once
// The person and marriage sets of a family book or house book: the SQL set files ("FB
// Menge1.sql", "HB Menge1.sql", "FB Menge2p.sql", "FB Menge2e.sql", "FB Menge3.sql") run
// against the database folder with the place list, a picked result table read as a set,
// and the sort keys that fix the order of the book.
//
// A set file is the user's text: it runs only as one SELECT statement, the places of the
// place list reach it only as bound parameters (":Ort" for the main place, ":Ort1" ... for
// the further rows), and nothing of it can change a table. A missing file, a second
// statement, a statement that is no query or an SQL error raise SetQueryError before any
// row is read.

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace familydb { class FamilyDatabase; }
namespace db { class Table; }
namespace reports::phrases { class PhraseContext; }

namespace lists::familybook {

inline const QString FBMenge1 = QStringLiteral("FB Menge1.sql");
inline const QString HBMenge1 = QStringLiteral("HB Menge1.sql");
inline const QString FBMenge2p = QStringLiteral("FB Menge2p.sql");
inline const QString FBMenge2e = QStringLiteral("FB Menge2e.sql");
inline const QString FBMenge3 = QStringLiteral("FB Menge3.sql");
inline const QString SetTableName = QStringLiteral("$SQLTemp$.db");

class SetQueryError : public std::runtime_error {
public:
    explicit SetQueryError(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// One row of a set (the columns a set file or table may give; absent ones stay empty).
struct SetRow {
    int PN = 0;
    QString Ort, Zusatz;
    QString Sort;
    int PNM = 0, PNF = 0;               // couples ("FB Menge2e.sql")
    QString V, B, vonDat, bisDat;       // residence periods ("FB Menge3.sql")
    QString Art;                        // the life phase's kind, when the set names it
};

// The SQL text of a set file with the place extension: for each of the column patterns
// "a.Ort LIKE", "GebOrt LIKE", "TaufOrt LIKE", "SterOrt LIKE", "BestOrt LIKE",
// "Herkunft LIKE" found in the text, " OR <pattern> :Ort<n>" for every filled further row,
// inserted after the first "LIKE :Ort" behind the pattern. `params` receives the names and
// values to bind (":Ort" first). Only with allPlaces; rows blank after trimming are left
// out, the cells are passed untrimmed.
QString ExtendSetSql(const QString& sql, const QStringList& places, bool allPlaces, QList<QPair<QString, QString>>& params);

// Runs the set file `fileName` of folder `sqlDir` over the tables of `databaseDir` and reads
// its rows. `mainPlace` marks the rows whose Ort equals the main place with a leading blank
// (so the main place sorts first). Raises SetQueryError.
QList<SetRow> RunSetQuery(const QString& sqlDir, const QString& fileName, const QString& databaseDir,
                          const QStringList& places, bool allPlaces);

// Reads a picked result table as a set; `houseBook` needs Ort and Zusatz. Raises
// SetQueryError ("Tabelle nicht geeignet!...") when fields are missing.
QList<SetRow> ReadSetTable(const QString& path, bool houseBook);

// ---- sort keys (each part followed by " !")
// Dates of keys: "yyyy.mm.dd" from a stored or a display date; empty for none.
QString DateKeyPart(const QString& date);
// The given-name part of the current person by the sort choice (0 none, 1 call name,
// 2 given names), followed by " !" when not empty. With `givenNames` (VNamen.db open,
// "Nachschlagetab. verwend.") each name is replaced by its preferred form first, so that
// spellings of one name sort together.
QString GivenNamePart(reports::phrases::PhraseContext& c, int sortChoice, db::Table* givenNames = nullptr);
// The call name of the current person: the word before the first "°", else the given names.
QString CallNameOfPerson(const QString& givenNames);
// prefix + " !" (when not empty) + given-name part + date key + " !".
QString MarriageSortKey(reports::phrases::PhraseContext& c, const QString& prefix, const QString& date,
                        int sortChoice, db::Table* givenNames = nullptr);
// surname by the rule without a leading particle + " !" + given-name part + birth (else
// baptism) date + " !".
QString PersonSortKey(reports::phrases::PhraseContext& c, int sortChoice, db::Table* givenNames = nullptr);
// The house book's group digit of a block key (1, 2, 3; 0 for anything else).
int HouseBookGroup(const QString& key, bool houseBook);
// The section name of a block key: the first part (family book), the third part (house book).
QString BlockSectionName(const QString& key, bool houseBook);
// Every non-empty part of a key but the last, each followed by " !".
QString BlockGroupKey(const QString& key);

}  // namespace lists::familybook
