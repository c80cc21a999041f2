#pragma once
// The migration block of the web-map script ("Ortswechsel"): the path of a person through
// the dated places of a life, one line per move between two located places, and the person
// line that names the path. The places come from the caller (the family database's life
// places); this part only turns them into the script.

#include <QString>
#include <QStringList>

namespace places {

// One dated place of a life, in the order of the dates.
struct LifePlace {
    QString dateKey;   // stored form ("1850.03.01"), for the order and the move's date
    QString place;     // the place string as entered
    double lon = 0, lat = 0;
    bool located = false;  // found in the places table with coordinates
};

// The colours of the paths, used in turn by the persons with a path.
QString PathColour(int personIndex);

// The definitions of block 4 (Linie, person, their arrays, "doMigration = true;").
QStringList MigrationDefinitions();

// The path lines of one person ("\tligne[i] = new Linie(...); "): a line per move to another
// located place; places without coordinates and repeats of the same place draw nothing.
// lineIndex runs on over all persons. False when the person did not move.
bool PersonPathLines(const QList<LifePlace>& life, const QString& colour, int nump, int& lineIndex,
                     QStringList& lines);
// "\tpersonne[i] = new person(nump, "name", "colour", pdat); ". pdat is the script string
// literal of the link to the person's data (a site's "Personendaten"), made by the caller
// with its values escaped; empty gives the empty string "".
QString PersonLine(int personIndex, int nump, const QString& name, const QString& colour,
                   const QString& personData = QString());

}  // namespace places
