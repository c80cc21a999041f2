/*
 * Writes JavaScript source for a person's moves on the web map, as text lines for the caller to
 * put together. The lines of MigrationDefinitions must come first in the script, since the path
 * and person lines call its constructors and fill its arrays. PersonPathLines and PersonLine both
 * take nump and a colour, so the caller ties a path to its name by passing the same values to
 * both.
 */
#include "places/migrationmap.h"

#include "common/dates.h"
#include "places/webmapscript.h"

namespace places {

// Folds an index into 0 to 9: 12 gives 2, and -1 gives -1 + 10 = 9, because % keeps the sign in
// C++. The 10 must match the number of array entries.
QString PathColour(int personIndex) {
    static const char* const colours[] = {"#FF0000", "#00FF00", "#0000FF", "#FF8800", "#800000",
                                          "#00FFFF", "#008000", "#000080", "#FF00FF", "#000000"};
    return QString::fromLatin1(colours[((personIndex % 10) + 10) % 10]);
}

QStringList MigrationDefinitions() {
    QStringList l;
    l << QString() << QStringLiteral("function Linie(nump, num, lat1, lng1, lat2, lng2, farb, pfdat) {");
    // The parameter order must match the arguments that PersonPathLines writes.
    for (const char* p : {"nump", "num", "lat1", "lng1", "lat2", "lng2", "farb", "pfdat"})
        l << QStringLiteral("\tthis.%1 = %1;").arg(QLatin1String(p));
    l << QStringLiteral("}") << QStringLiteral("var ligne = new Array();") << QString()
      << QStringLiteral("function person(nump, nom, farb, pdat) {");
    for (const char* p : {"nump", "nom", "farb", "pdat"})
        l << QStringLiteral("\tthis.%1 = %1;").arg(QLatin1String(p));
    l << QStringLiteral("}") << QStringLiteral("var personne = new Array();") << QString()
      << QStringLiteral("doMigration = true;") << QString();
    return l;
}

bool PersonPathLines(const QList<LifePlace>& life, const QString& colour, int nump, int& lineIndex,
                     QStringList& lines) {
    if (life.size() < 2)
        return false;
    bool moved = false;
    bool havePoint = false;
    double lastLat = 0, lastLon = 0;
    // A start value unlike an empty place text, so a first entry without a name is not taken for a
    // repeat.
    QString lastPlace = QStringLiteral("\u00A7");
    int segment = 0;
    for (const LifePlace& p : life) {
        // A skipped entry leaves the last point and place unchanged, so A, an unlocated B and A
        // again draw no line.
        if (p.place == lastPlace || !p.located || (p.lat == 0 && p.lon == 0))
            continue;
        if (havePoint) {
            // The move bears the date of the place it leads to.
            QString date = DateKeyToDisplay(p.dateKey);
            while (date.startsWith(u' ') || date.startsWith(u'.'))
                date.remove(0, 1);
            // The six texts go in with one arg call, so a "%1" inside a text is not taken for a
            // placeholder.
            lines << QStringLiteral("\tligne[%1] = new Linie(%2, %3, %4, %5, %6, %7, %8, %9); ")
                         .arg(lineIndex)
                         .arg(nump)
                         .arg(segment)
                         .arg(QString::number(lastLat, 'f', 6), QString::number(lastLon, 'f', 6),
                              QString::number(p.lat, 'f', 6), QString::number(p.lon, 'f', 6), JsString(colour),
                              JsString(date));
            ++lineIndex;
            ++segment;
            moved = true;
        }
        havePoint = true;
        lastLat = p.lat;
        lastLon = p.lon;
        lastPlace = p.place;
    }
    return moved;
}

QString PersonLine(int personIndex, int nump, const QString& name, const QString& colour,
                   const QString& personData) {
    return QStringLiteral("\tpersonne[%1] = new person(%2, %3, %4, %5); ")
        .arg(personIndex)
        .arg(nump)
        .arg(JsString(name), JsString(colour), personData.isEmpty() ? QStringLiteral("\"\"") : personData);
}

}  // namespace places
