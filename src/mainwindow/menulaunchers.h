#pragma once
// Small doors of the main menu (menulaunchers.cpp): the page template window, the grid's
// filter reset, the regional places reload window, the five internet items and the short
// guide to entering persons of "Hilfe", and the person navigator of the person page.

class QWidget;
class TFormA;

namespace launchers {

// "Datei" > "Seitenvorlage einrichten...": the page template window, created when missing.
void Seiteeinrichten1Click(TFormA& form);
// "Suchen" > "Filter" > "zurücksetzen": the filter of the table the grid shows goes off.
void zurcksetzen1Click(TFormA& form);
// Whether the grid shows a table whose filter is on (the item's work exists).
bool GridTableFiltered(TFormA& form);
// "Fenster" > "NachladeTabellen" > "Orte": the regional places reload window.
void Ortedb1Click(TFormA& form);
// "Fenster" > "NachschlageTabellen" > "Orte": the places window on the database's places
// table, for browsing and upkeep (no field waits for its "OK").
void Orte1Click(TFormA& form);
// "Hilfe" > the internet items 1 to 5: the address of that row of the internet address
// table (support mail, order mail, the society's home page, an adviser's mail, the
// program's home page).
void Internet1Click(TFormA& form, int tag);
// "Hilfe" > "Kurzanleitung Personenerfassung": the help page on entering persons.
void KurzanleitungPersonenerfassung1Click(TFormA& form);

// The topics of "Hilfe" that open a page of AF_Hilfe/: the item's name, its caption and
// its page. An item is offered only while its page is installed.
struct HelpTopic {
    const char* objectName;
    const char* caption;
    const char* page;
};
const HelpTopic* HelpTopics(int& count);
// Opens the page of a help topic; a message when it is not installed.
void OpenHelpTopic(const char* page);

// The person navigator "Navigationsleiste für Personendaten" (first, prior, next, last,
// insert, delete, edit, post, cancel over Ahnen.db), built into `parent`.
QWidget* BuildPersonNavigator(TFormA& form, QWidget* parent);
// A button of the person navigator (0 first ... 8 cancel), as a click runs it.
void DBNavigatorClick(TFormA& form, int button);

}  // namespace launchers
