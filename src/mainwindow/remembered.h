#pragma once
// What the main window keeps between two uses of its commands while the program runs, and
// the windows its menus make on first use. Both are members of the main window (not kept
// between runs, and never shared by two main windows): a window one main window made, with
// hooks bound to it, never answers another one's menu, and an answer one session gave is
// proposed again to that session only.

#include "familydb/tablemaintenance.h"

#include <QPointer>
#include <QString>

class TFATAnalyse;
class TFAnzg;
class TFEditor;
class TFGitt;
class TFGrp;
class TFList;
class TFNom;
class TFSQL;
class TFSeite;
class TFSuch;
class TFTree;
class TFind;
namespace lists::familybook { class TFBuch; }
namespace maps { class TFKarte; }

// Answers the main window's commands propose again.
struct RememberedAnswers {
    // What a question for a number of generations proposes before the user answered one.
    static constexpr int kProposedGenerations = 4;
    // "Auswertungen" > "Grafiken": the ancestor and descendant generations last given.
    int chartAncestorGenerations = kProposedGenerations;
    int chartDescendantGenerations = kProposedGenerations;
    // "GoogleMaps" (also the places window's "Anzeigen in GoogleMaps"), the descendants' places
    // and migrations: the generations and the descendant kind (0 all, 1 name stems, 2 father
    // stems, 3 mother stems) last given.
    int placeDescendantGenerations = kProposedGenerations;
    int placeDescendantKind = 0;
    // "Person ersetzen": the person remembered by "1.) Person1 merken" and the confirmation
    // of the person that replaces it.
    familydb::ReplaceState replace;
    // "Personenblock löschen": the delete list chosen last (the next choice starts in its folder).
    QString deleteListPath;
    // The file management's start folder of list templates (its other folders are the database's).
    QString listTemplateFolder;
};

// The windows the main window's menus make on first use and show again afterwards; the main
// window is their Qt parent, and a window closed for good reads as nullptr.
struct MenuWindows {
    QPointer<TFATAnalyse> ancestorAnalysis;          // "AT-Analyse"
    QPointer<lists::familybook::TFBuch> familyBook;  // "Familienbuch"
    QPointer<TFGrp> groups;                          // "Gruppen"
    QPointer<TFGitt> tableGrid;                      // "Gitterdarstellung für"
    QPointer<TFind> personFinder;                    // "Personensuche über ... Suchschlüssel"
    QPointer<TFNom> nameList;                        // "Personensuche über Namenliste"
    QPointer<TFSQL> personSearch;                    // "Personensuche über Abfrage"
    QPointer<TFEditor> sqlEditor;                    // the SQL editor: the start's, else one of its own
    QPointer<TFList> predefinedLists;                // "Tabellarische Listen"
    QPointer<TFSuch> searchWizard;                   // "SuchExperte"
    QPointer<TFTree> treeExplorer;                   // the button "&SB"
    QPointer<maps::TFKarte> rasterMap;               // "Landkarte"
    QPointer<TFSeite> pageSetup;                     // "Seitenvorlage einrichten..."
    QPointer<TFAnzg> usageDisplay;                   // "Zugehörige Personen" of the lookup windows
};
