#pragma once
// What options of the settings dialog do to the person page: the example of the event
// wording shown beside the event signs, and the automatic unlock of the grid's table.

#include <QString>

class TFormA;
namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb

// The birth and baptism of the person Ahnen.db stands on, worded as the settings word a
// pair of events ("Doppelereignis": both, "Einzelereignis": the one the pair rules choose),
// as plain text: protected blanks become blanks and every "{" group (up to its "}" and the
// two characters after it) is dropped. Empty when Ahnen.db is closed or empty.
QString BuildEventExample(familydb::FamilyDatabase& db, const familydb::OptionSource& options);

// The option "Automatische Entsperrung bei Eingaben": the table the grid shows starts
// editing on input only when it is on (the person's fields read the option at each key).
void ApplyAutoEdit(TFormA& main, bool on);
