#pragma once
// The person search by a key and terms ("Personensuche über Abfrage") without a window: the
// key is a list of fields of Ahnen.db ("FName, VName, GebDat"), the terms one per key field,
// separated by commas. The search is one local SQL statement over Ahnen.db (joined with the
// current Kekule table for "nur Kekule-Pers."), ordered by the key.
//
// Nothing typed becomes SQL text: every key field must be a field Ahnen.db declares and is
// written with the declared spelling; every term is a bound parameter. Text fields compare
// with the case folded by the table layer's German case fold on both sides (LOWER in the
// statement, db::foldGermanCase on the term), so umlauts and ß match as the indexes do;
// "%" and "_" are the wildcards of LIKE; date fields compare with their stored form.

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db { class Query; struct TableDef; }
namespace reports { class ReportOutput; }
namespace ui { class Interaction; }

namespace search {

// The key box's text before a choice.
inline const QString NoKeyChosenText = QStringLiteral("Suchindex auswählen");
// The most texts the term history keeps.
inline constexpr int SearchTermHistoryMax = 32;
// Rows above which a listing asks first.
inline constexpr int PersonSearchAskAbove = 500;
// Report kinds of the listing: portrait, landscape, CSV text.
inline constexpr int PersonSearchPortrait = 19;
inline constexpr int PersonSearchLandscape = 20;
inline constexpr int PersonSearchCsv = 21;

// The twenty standard keys as the key box shows them ("FName, VName, GebDat", ...).
QStringList PersonSearchKeyTexts();

struct PersonSearchRequest {
    QString keyText;    // "FName, VName, GebDat"
    QString termsText;  // "meyer, jo%, 18%"
    bool kekuleOnly = false;
    QString kekuleTablePath;  // the current Kekule table (with kekuleOnly)
};

struct PersonSearchStatement {
    QString problem;         // why it cannot run (a message for the user); empty when it can
    QStringList keyFields;   // "a." + declared field name, in key order
    QStringList terms;       // folded and trimmed, in order
    QStringList lines;       // the statement's lines (terms as parameters :t0, :t1, ...)
    QVariantMap params;      // parameter name -> bound value
};

// Builds the statement of a request against the person table's description. A key naming
// a field Ahnen.db does not have, a missing key or a request without any term refuse with
// a message and build no lines.
PersonSearchStatement BuildSelectStatement(const db::TableDef& persons, const PersonSearchRequest& request);

// Points the query at the folder and gives it the statement's lines and values.
void PrepareQuery(db::Query& query, const QString& databaseDir, const PersonSearchStatement& statement);

// The terms history: newest first, no duplicates, at most SearchTermHistoryMax, kept as
// plain lines in "Suchbegr.ini" of the database folder.
class SearchTermHistory {
public:
    static QString filePath(const QString& databaseDir);
    // An unreadable or missing file gives an empty list.
    void load(const QString& databaseDir);
    // False when the file cannot be written.
    bool save(const QString& databaseDir) const;
    // Puts the trimmed text on top (an equal older entry removed) and cuts the list.
    void add(const QString& text);
    void clear() { texts_.clear(); }
    const QStringList& texts() const { return texts_; }

private:
    QStringList texts_;
};

// "Personensuche in " + the database's name (its folder's name, without the path).
QString PersonSearchTitle(const QString& databaseDir);
// The heading addition: the key and the terms as typed (data, escaped when written).
QString PersonSearchHeading(const QString& keyText, const QString& termsText);

// Lists the open query's rows in the report output: kind 19 or 20 as an RTF table, 21 as
// tab-separated text (opened by the desktop afterwards). The rows are copied once into a
// scratch table in `scratchFolder` that the writers walk; it is removed afterwards. Above
// PersonSearchAskAbove rows the user is asked first. Answers the rows written (0 when
// nothing was written).
int WritePersonSearchList(reports::ReportOutput& out, ui::Interaction& ui, db::Query& query, int kind,
                          const QString& title, const QString& heading, const QString& scratchFolder);

}  // namespace search
