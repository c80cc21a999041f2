#pragma once
// Descendant stem lists ("Stämme nach LV", "Stämme aus Tabelle"): in one report, the
// descendants of each stem head named in the descendant list template, each stem under a
// heading " Stamm " with its letters (A, B, ... Z, AA ...), numbered and laid out like the
// numbered or the schematic descendant list; the bold numbers carry the stem letters
// ("A.2.3"). A stem head that descends from another head stands in its own stem only.
// After a template built from a table, the persons of the table that no stem reached
// follow under "Nicht zuordenbare Personen" as a clan list.
//
// A stem whose head the privacy filter hides is left out entirely; hidden persons inside a
// stem are no entries and their descendants are not followed. The options the run changes
// ("NF-Nummerierung" for the schematic layout, "Kinder") are restored on every path.

#include "lists/ancestorlist.h"
#include "lists/itemprotocol.h"

#include <QSet>
#include <functional>
#include <QString>
#include <QStringList>

namespace lists {

// Report kinds: numbered 65 to 68, schematic 85 to 88 (all, name, father, mother stems).
inline constexpr int ReportKindNumberedStems = 65;
inline constexpr int ReportKindSchematicStems = 85;

class DescendantStemLists {
public:
    explicit DescendantStemLists(ListRun& run);
    ~DescendantStemLists();
    DescendantStemLists(const DescendantStemLists&) = delete;
    DescendantStemLists& operator=(const DescendantStemLists&) = delete;

    // The stems of the template `entries` (lines "Name, Vornamen ... [PN] {title}") for
    // `generations` generations; code = layout * 10 + stem kind. With `onlyListed` (the
    // option "nur Personen aus Tabelle") only persons of `listed` become entries. With
    // finish the list ends and the report closes.
    void WriteDescendantStemLists(const QStringList& entries, int generations, int code, bool finish,
                                  const QSet<int>& listed = {}, bool onlyListed = false);
    // The persons of `tablePersons` that are neither an entry of the stems written nor a
    // child of an admitted entry's union marked "X", under "Nicht zuordenbare Personen"; the
    // list ends and the report closes. Answers how many were written.
    int WriteUnassignedPersons(const QList<int>& tablePersons);

    // Entries written per stem (by stem number), and the persons written.
    const QHash<int, int>& entriesPerStem() const { return perStem_; }
    const QList<int>& writtenPersons() const { return written_; }

private:
    ListRun& run_;
    QHash<int, int> perStem_;
    QList<int> written_;
    int startPN_ = 0;
};

// "nummeriert" / "schematisch" > "Stämme nach LV": the template's stems, report kind 65 or
// 85 + stem kind; the title is the template's name.
ItemResult RunDescendantStemListsItem(ListRun& run, const QStringList& entries, const QString& templateName,
                                      int layout, int kind);
// "Stämme aus Tabelle": `chooseAndBuild` lets the user choose the table (left open as the
// list table of the run's work tables) and answers the template of its stems (empty when
// the user cancelled); the stems are written with only the table's persons as entries and
// the table's unassigned persons appended. "Kinder" and, through `restoreTemplate`, the
// template the user had come back on every path, also when the save dialog is cancelled.
// With an empty title the report is named by `titleAfterChoice`, asked once the template
// is there (a template built from a table bears the table's name).
ItemResult RunDescendantStemsFromTableItem(ListRun& run, const QString& title, int layout, int kind,
                                           const std::function<QStringList()>& chooseAndBuild,
                                           const std::function<void()>& restoreTemplate,
                                           const std::function<QString()>& titleAfterChoice = {});

}  // namespace lists
