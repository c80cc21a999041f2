#pragma once
// Editing on the person page of the main window: the person's fields unlock for editing,
// Enter posts and Esc cancels, new relatives are entered from the pages "neu als",
// "zuordnen als" and "lösen zu" and from the menu "Bearbeiten", a person is deleted with
// its references. The work is done by the database's editing services; this object owns
// the window side (buttons, menu items, keys, the date and age edits).

class QLineEdit;
class QMimeData;
class QObject;
class TFormA;

namespace familydb {
class PersonEditSession;
}

// Creates the editing controller of the main window (a child named "PersonEditing").
QObject* InstallPersonEditing(TFormA& main);
// An item of the edit popup of a person field (1 cut, 2 copy, 3 paste, 4 delete, 5 select
// all, 6 copy all), as the popup runs it.
void PersonFieldPopupAction(TFormA& main, QLineEdit* field, int tag);
// What dragging a person field carries: its text and the field's name.
QMimeData* FieldDragData(QLineEdit* field);
// Shows the relative buttons and menu items that fit the shown person and the page in use.
void UpdateRelativeButtons(TFormA& main);
// The person memo's keys: an editing key unlocks the person as in a field (with the automatic
// unlock option, else a beep), answering whether the person is now being edited; Scroll Lock
// starts the edit; Esc cancels it.
bool UnlockPersonForInput(TFormA& main);
void StartPersonEdit(TFormA& main);
void CancelPersonEdit(TFormA& main);
// The editing session of the main window's controller (nullptr before it is installed).
familydb::PersonEditSession* PersonEditingSession(TFormA& main);
