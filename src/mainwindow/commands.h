#pragma once
// The main window's commands of the menus "Dienste", "Bearbeiten" > "Person ersetzen ",
// "Suchen" > "SQL" and "Info" > "Tabellen": each checks that no table is being edited, lets
// the windows let go of the tables a service needs closed, runs the database's service and
// shows the person again.

#include <QString>

class TFormA;

namespace commands {

// "Tabellen packen": tag 1 main tables, 2 lookup tables, 3 reload tables.
void PackTablesClick(TFormA& form, int tag);
// "Indizes neu erstellen": tag 1 to 4.
void RegenerateIndexesClick(TFormA& form, int tag);
// "Person ersetzen ": "1.) Person1 merken" and the steps of "2.) ersetzen durch Person2"
// (tag 0 "komplett", 1 to 5 one step each).
void Person1merken1Click(TFormA& form);
// The person remembered by "1.) Person1 merken" (0 when none).
int RememberedPerson1(const TFormA& form);
void Personersetzen1Click(TFormA& form, int tag, const QString& caption);
// The places table's extension and its removal, the second date fields, the call names.
void OrteNeuFokoIdClick(TFormA& form);
void OrtedbRueckgaengigClick(TFormA& form);
void ZweiteDatumsfelderhinzufgen1Click(TFormA& form);
void RufnamenCodierunginvertieren1Click(TFormA& form);
// The bulk services.
void Personenblocklschen1Click(TFormA& form);
void Ehennummerieren1Click(TFormA& form);
void NamenSchreibwClick(TFormA& form, int tag);
void PNLcken1Click(TFormA& form);
void Letztenderung1Click(TFormA& form);
void SQLalsTabClick(TFormA& form);
// "Grundzustand herstellen": every display woken, nothing busy, the person shown again.
void Blockadelsen1Click(TFormA& form);
// "Alle Filter zurücksetzen": the filters of the family tables and the windows' tables off.
void Filterzurcksetzen1Click(TFormA& form);
// The table information window and the field-length window.
void Tabellen1Click(TFormA& form);
void Feldlngennderung1Click(TFormA& form);

// The generations of the family-tree explorer from the user's answer: at least 2, at most
// 53 (the generations a Kekule number keeps exactly); not a number counts as 2.
int TreeExplorerDepth(const QString& answer);
// The explorer's question "Geben Sie die gewünschte Generationen-Anzahl ein:" with the
// current depth proposed; false when cancelled. On OK `depth` holds the new depth.
bool AskTreeExplorerDepth(int& depth);

}  // namespace commands
