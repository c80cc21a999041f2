#pragma once
// The sort key of a result table: for every row, the parts of the chosen sort fields in
// order, each followed by " !", written into Sort; the table then counts as sorted and is
// ordered by its case-insensitive index on Sort;PN (the German order of the table layer,
// umlauts and ß with their base letters). The chosen fields can be saved to and loaded from
// a sort settings file ("*.sor").
//
// Parts by field: "FName" the surname by the surname rule, cleaned for sorting; "FName2" the
// surname by the rule without a leading particle; "GebDat", "TaufDat", "SterDat", "BestDat"
// the sortable date of the pair (birth or baptism, death or burial) as "yyyy.mm.dd", "..."
// when both are empty; "VName" the given names or "(leer)"; other fields of Ahnen.db their
// text; fields of Ehen.db from the person's first union marked "X" (dates as "yyyy.mm.dd"),
// nothing without one; "LebOrt" and fields of LebPhasen.db from the person's preferred life
// phase, nothing without one.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; class OptionSource; }
namespace ui { class Interaction; }

namespace search {

inline const QString SortSeparator = QStringLiteral(" !");
inline const QString LifePlaceSortField = QStringLiteral("LebOrt");
inline const QString SortSettingsSection = QStringLiteral("Einstellungen");

// The selectable sort fields: for Ahnen.db, Ehen.db and LebPhasen.db a header line
// "----- aus <table>:" and every text field whose name is longer than two characters, the
// place field of LebPhasen.db named "LebOrt".
QStringList FillSortFieldList(familydb::FamilyDatabase& db);

// 1 Ahnen.db, 2 Ehen.db, 3 LebPhasen.db, 4 none (such a field adds nothing).
int SortFieldTable(familydb::FamilyDatabase& db, const QString& field);

// The sortable date of a pair of stored dates (the first unless it is empty).
QString SortableDate(const QString& firstStored, const QString& secondStored);

// Builds the keys of persons; made once per sort run (its cursors and look-ups are reused).
class SortKeyBuilder {
public:
    SortKeyBuilder(familydb::FamilyDatabase& db, const familydb::OptionSource& options);
    ~SortKeyBuilder();
    SortKeyBuilder(const SortKeyBuilder&) = delete;
    SortKeyBuilder& operator=(const SortKeyBuilder&) = delete;

    // The key of pn for the chosen fields, cut to `size` (a cut key keeps size - 2
    // characters and ends in " !"); empty and false when the person does not exist.
    bool SortKey(int pn, const QStringList& fields, int size, QString& key);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes the keys of every row of the open result table (rows of missing persons keep
// their key and Kek; Kek of the others becomes the person's first Kekule number) and orders
// the table by Sort. An empty list only orders. False after "Sortierung: Problem
// Sortierindex" when the table has no sort index. The main tables move: callers freeze
// the displays and return to their person (SortResultTable does both).
bool Sortierung(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ui::Interaction& ui,
                db::Table& table, const QStringList& fields, const std::function<void(int, int)>& step = {});

// "Tabelle sortieren": "Sortierfeld leer, Tabelle kann nicht sortiert werden" for an empty
// list; otherwise Sortierung with the displays frozen and the person shown kept.
bool SortResultTable(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ui::Interaction& ui,
                     db::Table& table, const QStringList& fields, const std::function<void(int, int)>& step = {});

// The sort settings file: section "Einstellungen" erased and written anew ("Ini-Datei
// <path> kann nicht geschrieben werden!" on failure); read back ("<path> existiert nicht!"
// for a missing file, then false).
bool SaveSortSettings(const QString& path, const QStringList& fields, ui::Interaction& ui);
bool LoadSortSettings(const QString& path, QStringList& fields, ui::Interaction& ui);

}  // namespace search
