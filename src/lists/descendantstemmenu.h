#pragma once
// "Nachfahrenlisten" > "nummeriert" / "schematisch" > "Stämme nach LV" and "Stämme aus
// Tabelle": the descendant stem lists started from the loaded descendant list template or
// from a template built anew from a table the user chooses.

#include "lists/itemprotocol.h"

#include <QString>
#include <utility>

namespace settings {
class ListTemplates;
class AutoTemplates;
}  // namespace settings

namespace lists {

// The stem kind (0 all, 1 name stems, 2 father stems, 3 mother stems) and the surname rule
// (-1 = none) named by the extension of a descendant template file: ".lna", ".lnn<d>",
// ".lnv", ".lnm". Any other extension gives {-1, -1}.
std::pair<int, int> DescendantTemplateStemKind(const QString& templateName);
// The stem kind the settings' "Art der Nachfahrenliste:" names (its items are "Alle",
// "Vaterstämme", "Mutterstämme", "Namensstämme FName").
int DescendantStemKindOfChoice(int lvgrp2Index);

// Both stop at once without an open database.
//
// "Stämme nach LV": the stems of the loaded descendant template; the kind follows the
// template's extension (a name-stem template sets the surname rule for this run), else
// "Art der Nachfahrenliste:". layout is NumberedLayout or SchematicLayout.
ItemResult RunDescendantStemTemplateMenuItem(ListRun& run, int layout, settings::ListTemplates& templates);

// "Stämme aus Tabelle": with a loaded template the user is asked whether to use it (then
// only the table of persons is chosen); otherwise, or on "Nein", the template is emptied
// and built anew from a chosen table. The kind follows "Art der Nachfahrenliste:". The
// loaded template (entries, name, state) and "Kinder" are back afterwards on every path.
ItemResult RunDescendantStemsFromTableMenuItem(ListRun& run, int layout, settings::ListTemplates& templates,
                                               settings::AutoTemplates& autos);

}  // namespace lists
