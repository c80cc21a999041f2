// The raster map window: points from places tables, persons' places, graticule, scale bar,
// calibration, the map report and the derived maps.

#include "maps/tfkarte.h"

#include "common/coordinates.h"
#include "common/dates.h"
#include "common/fileservices.h"
#include "common/showmessage.h"
#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "maps/calibration.h"
#include "maps/derivedmaps.h"
#include "maps/mapoptions.h"
#include "maps/mapprint.h"
#include "maps/mapview.h"
#include "places/orteconstants.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>

namespace maps {

namespace fo = fields::orte;

namespace {

// The wait cursor and the frozen progress bar of a drawing run, undone on every exit.
class DrawingRun {
public:
    // The upper end is at least 1 because a QProgressBar with the range 0 to 0 shows a busy
    // animation instead of a value, which an empty table would cause. With showBar false the bar
    // stays hidden, while the wait cursor and the hiding of the main status bar still take effect.
    DrawingRun(QProgressBar* bar, int maximum, bool showBar) : bar_(bar) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bar_->setRange(0, std::max(1, maximum));
        bar_->setValue(0);
        bar_->setVisible(showBar);
        if (TFKarte::links.mainStatusBar)
            TFKarte::links.mainStatusBar(false);
    }
    // Qt stacks override cursors, so one restore has to match the one set in the constructor.
    // Doing this in the destructor means that a return or an exception inside the run cannot leave
    // the wait cursor on or the main status bar hidden.
    ~DrawingRun() {
        bar_->setVisible(false);
        bar_->setValue(0);
        if (TFKarte::links.mainStatusBar)
            TFKarte::links.mainStatusBar(true);
        QApplication::restoreOverrideCursor();
    }
    // Stops at the maximum, which the callers cap. With a cap of 2500, a table of 10000 rows fills
    // the bar after 2500 steps and the bar then stays full until the run ends.
    void step() {
        if (bar_->value() < bar_->maximum())
            bar_->setValue(bar_->value() + 1);
    }

private:
    QProgressBar* bar_;
};

// Builds a text literal for a table filter. Apostrophes inside the value are doubled so that they
// do not end the literal early: L'Aquila becomes 'L''Aquila'.
QString quoted(const QString& v) { return QStringLiteral("'") + QString(v).replace(u'\'', QStringLiteral("''")) + u'\''; }

}  // namespace

// Returns true only with the table open, read-only and holding a gLaenge field. On false the user
// has already seen a message, so callers just return. Giving up the file dialog counts as a
// failure and shows the same message as a table that cannot be opened.
bool TFKarte::ChoosePlacesTable(db::Table& table) {
    ui::FileChoice c;
    c.title = QStringLiteral("Orte-Tabelle definieren");
    c.folder = QFileInfo(PlacesTablePath).path();
    c.proposedName = QFileInfo(PlacesTablePath).fileName();
    c.filters = {QStringLiteral("Alle Dateien (*)"), QStringLiteral("Tabellen (*.db)")};
    c.filterIndex = 1;
    c.defaultSuffix = QStringLiteral("db");
    const QString path = ui::interaction().chooseOpenFile(c);
    if (path.isEmpty()) {
        ShowMessageKind(QStringLiteral("Tabelle kann nicht geöffnet werden"), 2);
        return false;
    }
    try {
        // The table is closed first because folder, name and read-only mode have to be in place
        // before it is opened on the new file.
        table.close();
        table.setDatabaseName(QFileInfo(path).path());
        table.setTableName(QFileInfo(path).fileName());
        table.setReadOnly(true);
        table.open();
    } catch (const std::exception&) {
        ShowMessageKind(QStringLiteral("Tabelle kann nicht geöffnet werden"), 2);
        return false;
    }
    // Remembered as soon as the table could be opened, even if the field check below turns it
    // down. The next file dialog therefore starts in this folder.
    PlacesTablePath = path;
    if (!table.hasField(fo::gLaenge)) {
        ShowMessageKind(QStringLiteral("Tabelle hat kein Feld gLaenge"), 2);
        table.close();
        return false;
    }
    return true;
}

void TFKarte::Nachschlagetabelle2Click(int tag) {
    // The tag carries two digits. The tens give the source: 0 a table chosen by file dialog, 1 the
    // places window's table, 2 the reload window's table. The units give the selection: 2 by Terr,
    // 3 by Nat, 4 by the beginning of PLZ, and below 2 no selection. So 11 draws the whole places
    // table and 24 draws a PLZ range of the reload table.
    const int source = tag / 10, mode = tag % 10;
    CancelRequested = false;
    // The run reads through a table of its own on the same file, so the places windows keep
    // their position, filter and grid while the map is drawn.
    db::Table table;
    // The window's table only supplies folder and name, and it has to be open. Without it the run
    // ends silently, since there is nothing to draw from.
    db::Table* origin = source == 1 ? placesTable() : source == 2 ? reloadTable() : nullptr;
    if (source != 0) {
        if (!origin || !origin->isActive())
            return;
        table.setDatabaseName(origin->databaseName());
        table.setTableName(origin->tableName());
        table.setReadOnly(true);
        try {
            table.open();
        } catch (const std::exception&) {
            ShowMessageKind(QStringLiteral("Tabelle kann nicht geöffnet werden"), 2);
            return;
        }
    } else if (!ChoosePlacesTable(table)) {
        return;
    }
    // Indexed by mode, with two empty entries for the modes that have no filter. A tag whose units
    // digit is above 4 would read past the end, so a new mode needs an entry here as well as a
    // caption.
    const QString fields[] = {QString(), QString(), QString(fo::Terr), QString(fo::Nat), QString(fo::PLZ)};
    if (mode >= 2) {
        QString value = AreaValue;
        const QString caption = mode == 2   ? QStringLiteral("Punkte eines Gebiets eintragen")
                                : mode == 3 ? QStringLiteral("Punkte eines Staats eintragen")
                                            : QStringLiteral("Punkte eines PLZ-Bereichs eintragen");
        const QString prompt = QStringLiteral("Geben Sie den \"%1\"-Wert ein").arg(fields[mode]);
        // If the input box is cancelled, AreaValue keeps its last value and the run goes on with
        // that. The same holds for AreaCountry below.
        if (ui::interaction().inputText(caption, prompt, value))
            AreaValue = value;
        if (mode == 2) {
            QString country = AreaCountry;
            if (ui::interaction().inputText(caption, QStringLiteral("Geben Sie den \"Nat\"-Wert ein"), country))
                AreaCountry = country;
        }
        AreaValue = AreaValue.toUpper();
        try {
            table.setFilterCaseInsensitive(true);
            // PLZ is matched by its beginning, the other two fields as a whole. The input 97 in
            // mode 4 gives PLZ = '97*', and the input by in mode 2 gives Terr = 'BY'. The filter
            // ignores case, so rows stored in small letters match the upper-case value too.
            table.setFilter(fields[mode] + QStringLiteral(" = ") + quoted(mode == 4 ? AreaValue + u'*' : AreaValue));
            table.setFiltered(true);
        } catch (const std::exception& e) {
            ShowMessageKind(QString::fromUtf8(e.what()), 3);
            return;
        }
    }
    table.first();
    // Checked before anything is cleared, so a selection without hits leaves the drawings on the
    // map as they were.
    if (table.isEmpty()) {
        if (mode == 2)
            ShowMessageKind(QStringLiteral("Keine Werte für Terr = ") + AreaValue + QStringLiteral(" vorhanden"), 2);
        else if (mode == 3)
            ShowMessageKind(QStringLiteral("Keine Werte für Nat = ") + AreaValue + QStringLiteral(" vorhanden"), 2);
        return;
    }
    // The path of the table that is really drawn is kept for each source, so it also becomes the
    // start folder of the next file dialog.
    PlacesTablePath = QDir(table.databaseName()).filePath(table.tableName());
    if (item(QStringLiteral("mClear"))->isChecked())
        map.ClearDrawings();
    ResetSelection();
    const bool placeNames = item(QStringLiteral("mOrtsNamen"))->isChecked();
    const bool white = item(QStringLiteral("wei1"))->isChecked();
    int count = 0;
    {
        // The run object lives in a block of its own. It is gone before the cancel message below
        // appears, so that box is not shown under a wait cursor.
        DrawingRun run(PBar1, std::min(table.recordCount(), 2500), true);
        QString lastPlz;
        while (!table.eof() && !CancelRequested) {
            // The filter covers only Terr, so the country is compared here row by row. This
            // comparison is exact and respects case, unlike the filter. An empty AreaCountry
            // accepts all countries. Rows skipped here do not move the progress bar.
            if (mode == 2 && !AreaCountry.isEmpty() && table.value(fo::Nat).toString() != AreaCountry) {
                table.next();
                continue;
            }
            // Only places for which Lage returns 0 are counted as points. All other rows still
            // advance the table and the bar.
            if (map.Lage(table.value(fo::gLaenge).toString(), table.value(fo::gBreite).toString(),
                         table.value(fo::Ort).toString(), false, placeNames, white) == 0) {
                ++count;
                if (count % 100 == 0)
                    setStatus(1, QStringLiteral("%1 Punkte").arg(count));
                if (mode == 4 && count % 1000 == 0) {
                    const QString plz = table.value(fo::PLZ).toString().toUpper();
                    if (plz != lastPlz)
                        setStatus(2, QStringLiteral("PLZ=") + plz);
                    lastPlz = plz;
                }
            }
            table.next();
            run.step();
            // Events are handled here so that the picture grows on screen and Abbrechen1Click can
            // set CancelRequested, which the loop condition tests. The test is on drawn points,
            // not rows: while count stands at 0, 200 or 400, each further row without a point
            // handles events again.
            if (count % 200 == 0) {
                view_->update();
                QCoreApplication::processEvents();
            }
        }
    }
    setStatus(1, QStringLiteral("%1 Punkte").arg(count));
    view_->update();
    if (CancelRequested) {
        ShowMessageKind(QStringLiteral("Abbruch"), 1);
        CancelRequested = false;
    }
    // The name hints look places up in the places window's own table, so they are offered only
    // when the points on the map came from that table. ImagMouseMove tests the same flag.
    pointsFromPlacesTable_ = source == 1;
    item(QStringLiteral("OrtsNzeigen"))->setEnabled(pointsFromPlacesTable_);
}

// Draws the places of a table handed in by the caller and returns true if at least one of them was
// drawn. The table is opened if needed and is closed on return in every case, even if it came in
// open. A failure while opening or reading shows no message; the result then tells only what was
// drawn before it.
bool TFKarte::DrawTablePlaces(db::Table& table) {
    if (item(QStringLiteral("mClear"))->isChecked())
        map.ClearDrawings();
    ResetSelection();
    bool any = false;
    try {
        if (!table.isActive())
            table.open();
        if (table.hasField(fo::gLaenge)) {
            DrawingRun run(PBar1, std::min(table.recordCount(), 2000), false);
            // A start value that no place name is expected to have, so the first row is drawn even
            // if its name is empty. Only neighbouring rows with the same name are merged: Ulm,
            // Ulm, Bonn, Ulm leads to three calls of Lage.
            QString previous = QStringLiteral("\x01");
            for (table.first(); !table.eof(); table.next()) {
                const QString name = table.value(fo::Ort).toString();
                if (name != previous &&
                    Lage(table.value(fo::gLaenge).toString(), table.value(fo::gBreite).toString(), name, false) == 0)
                    any = true;
                previous = name;
                run.step();
            }
        }
    } catch (const std::exception&) {
    }
    table.close();
    view_->update();
    return any;
}

void TFKarte::aktuellePerson1Click(int tag) {
    // The tens digit 1 asks for the places only, and the units digit 0 means the current person,
    // anything else a table of persons. Tag 10 thus draws just the places of the current person,
    // and tag 1 handles the persons of a chosen table.
    const bool placesOnly = tag / 10 == 1;
    const int source = tag % 10;
    if (!links.lifePlaces || !links.currentPerson)
        return;
    // The current person is noted before the run and shown again at the end. Turning the displays
    // off and on belongs together, so there must be no return between the two calls; a cancelled
    // file dialog also runs through to the end.
    const int remembered = links.currentPerson();
    if (links.disableDisplays)
        links.disableDisplays();
    // The popup menu holds the legend of the last run, which no longer fits the new drawing.
    popup_->clear();
    const bool names = item(QStringLiteral("mOrtsNamen"))->isChecked();
    if (source == 0) {
        if (item(QStringLiteral("mClear"))->isChecked())
            map.ClearDrawings();
        map.DrawPersonPlaces(links.lifePlaces(remembered), placesOnly, -1, ColorFromBgr(0x0000FF), names);
    } else {
        ui::FileChoice c;
        c.title = QStringLiteral("Tabelle auswählen");
        c.folder = Program().LastPersonTable.isEmpty() ? db_.state().DatabaseDir : QFileInfo(Program().LastPersonTable).path();
        c.proposedName = QFileInfo(Program().LastPersonTable).fileName();
        c.filters = {QStringLiteral("Alle Dateien (*)"), QStringLiteral("Tabellen (*.db)")};
        c.filterIndex = 1;
        c.defaultSuffix = QStringLiteral("db");
        const QString path = ui::interaction().chooseOpenFile(c);
        if (!path.isEmpty()) {
            Program().LastPersonTable = path;
            db::Table persons;
            try {
                persons.setDatabaseName(QFileInfo(path).path());
                persons.setTableName(QFileInfo(path).fileName());
                persons.setReadOnly(true);
                persons.open();
                if (item(QStringLiteral("mClear"))->isChecked())
                    map.ClearDrawings();
                popup_->addAction(QStringLiteral("Legende:"));
                int n = 0, c2 = 0;
                for (persons.first(); !persons.eof() && !CancelRequested; persons.next()) {
                    const int pn = persons.value(QStringLiteral("PN")).toInt();
                    // Two counters run side by side. n counts all persons read, c2 only those for
                    // whom something was drawn, so no colour is used up by a person without
                    // places. If the second of three persons has none, the legend shows numbers 1
                    // and 3 with colours 0 and 1.
                    const bool path2 = map.DrawPersonPlaces(links.lifePlaces(pn), placesOnly, n,
                                                            RasterMap::PersonColour(c2), names);
                    ++n;
                    if (path2) {
                        QString legend = links.legendText ? links.legendText(pn) : QString::number(pn);
                        legend.remove(QStringLiteral("{\\ul ")).remove(u'}').remove(QStringLiteral(": "));
                        QAction* a = popup_->addAction(QStringLiteral("%1  ").arg(n) + legend);
                        QPixmap swatch(12, 12);
                        swatch.fill(RasterMap::PersonColour(c2));
                        a->setIcon(QIcon(swatch));
                        ++c2;
                    }
                    QCoreApplication::processEvents();
                }
            } catch (const std::exception& e) {
                ShowMessageKind(QString::fromUtf8(e.what()), 3);
            }
        }
    }
    if (links.enableDisplays)
        links.enableDisplays();
    if (links.showPerson)
        links.showPerson(remembered);
    view_->update();
}

void TFKarte::Gitternetz1Click(int tag) {
    if (!map.DrawGrid(tag))
        ShowMessageKind(QStringLiteral("Funktion kann nicht ausgeführt werden!"), 2);
    view_->update();
}

void TFKarte::Massstabsbalken1Click() {
    if (!map.DrawScaleBar())
        ShowMessageKind(QStringLiteral("Funktion kann nicht ausgeführt werden!"), 2);
    view_->update();
}

// Runs the calibration from file to file: calibration points, start values, the calculation, then
// the result file. The user can stop at the first two dialogs. Once the log exists, each way out
// has to call finish, which ends the log and offers it for display.
void TFKarte::ComputePointFile() {
    const QString folder = mapsFolder();
    const QString calibrationFile = ChooseFile(false, 5, folder + QStringLiteral("Eichpunkte.txt"),
                                               QStringLiteral("Eichpunkte-Datei auswählen"));
    if (calibrationFile.isEmpty()) {
        ShowMessageKind(QStringLiteral("Die Rechnung kann nicht durchgeführt werden weil Datei nicht definiert!"), 2);
        return;
    }
    calibrationPoints = ReadCalibrationPoints(calibrationFile);
    CalibrationCount = int(calibrationPoints.size());
    CalibrationLog log(folder + QStringLiteral("BerProt") + TodayText() + QStringLiteral(".txt"), folder);
    const QString protocol = QStringLiteral("\r\n\r\nProtokoll-Datei:\r\n") + log.path();
    log.writePoints(calibrationPoints);
    auto finish = [&](const QString& message) {
        if (log.finish(message) && links.autoShowFile)
            links.autoShowFile(log.path());
    };
    // With exactly six points the calculation is refused if the net of the loaded map is not
    // ordered. Other counts are left to Calibrate, which reports a refusal through its outcome.
    if (CalibrationCount == 6 && !map.net.isOrdered()) {
        const QString m = QStringLiteral("Eichpunkte ungültig, Rechung kann nicht durchgeführt werden!");
        ShowMessageKind(m + protocol, 2);
        finish(m);
        return;
    }
    savedNet = map.net;
    const QString startFile = ChooseFile(false, 5, folder + QStringLiteral("Anfangswerte.txt"),
                                         QStringLiteral("Anfangswerte-Datei auswählen"));
    if (startFile.isEmpty()) {
        ShowMessageKind(QStringLiteral("Die Rechnung kann nicht durchgeführt werden weil Datei nicht definiert!"), 2);
        finish(QStringLiteral("Die Rechnung kann nicht durchgeführt werden weil Datei nicht definiert!"));
        return;
    }
    MapNet start;
    ReadPointFile(startFile, map.width(), map.height(), start);
    // The calibration points can be shown on the map from six points on. Fewer leave the item
    // disabled.
    item(QStringLiteral("Eichpunkte1"))->setEnabled(CalibrationCount > 5);
    const CalibrationResult r = Calibrate(calibrationPoints, start, &log);
    switch (r.outcome) {
    case CalibrationResult::Outcome::Refused:
        ShowMessageKind(r.message + protocol, 2);
        finish(r.message);
        return;
    case CalibrationResult::Outcome::Diverged:
        ShowMessageKind(r.message, 1);
        map.net = savedNet;
        finish(r.message);
        return;
    // An aborted calculation is treated like a converged one: its net is taken over below and can
    // be saved. Only a refused or a diverged one returns early.
    case CalibrationResult::Outcome::Converged:
    case CalibrationResult::Outcome::Aborted:
        ShowMessageKind(r.message + protocol, 1);
        break;
    }
    map.net = r.net;
    const QString resultFile = ChooseFile(true, 4, folder + QStringLiteral("Ergebnis.txt"), QStringLiteral("Ergebnis-Datei bestimmen"));
    // Without a result file the new net is still in use for the loaded map, but it is not written
    // anywhere.
    if (!resultFile.isEmpty())
        WritePointFile(resultFile, map.net);
    finish(r.message);
}

void TFKarte::Eichpunkte1Click() {
    map.ClearDrawings();
    // The degrees are turned into text because Lage takes coordinates as table texts. The points
    // are numbered from 1, and circle and label are always on, whatever the menu says. RasterMap
    // is called directly, so one repaint after the loop is enough.
    for (int i = 0; i < calibrationPoints.size(); ++i)
        map.Lage(FormatDegrees(calibrationPoints[i].longitude), FormatDegrees(calibrationPoints[i].latitude),
                 QString::number(i + 1), true, true, item(QStringLiteral("wei1"))->isChecked());
    view_->update();
}

void TFKarte::Ausgabe1Click() {
    WriteMapReport(map, links.report);
}

void TFKarte::Drucken1Click() {
    if (!map.isLoaded())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    if (ui::interaction().execDialog(dialog) != QDialog::Accepted)
        return;
    bool printed = false;
    {
        // The guard ends with this block, so the failure message below is not shown under the wait
        // cursor.
        familydb::WaitCursorGuard wait;
        printed = PrintMap(printer, map.image);
    }
    if (!printed)
        ShowMessageKind(QStringLiteral("Die Karte konnte nicht gedruckt werden."), 3);
}

void TFKarte::Kartenausschnitt1Click() {
    const QString path = MakeCutOut(map, mapsFolder(), MapName, x1, y1, x2, y2);
    if (path.isEmpty()) {
        ShowMessageKind(QStringLiteral("Der Kartenausschnitt kann nicht geschrieben werden!"), 2);
        return;
    }
    // The selection is given in pixels of the old picture and would mark a wrong area in the
    // cut-out loaded next.
    ResetSelection();
    ShowMessageKind(QStringLiteral("Ausschnittskarte \r\n\r\n") + path + QStringLiteral("\r\n\r\n") + QStringLiteral("erstellt"), 0);
    MapName = QFileInfo(path).fileName();
    LoadMap(path, true);
    RebuildMapMenu();
}

void TFKarte::N1201Click(int percent) {
    // Works from the path of the loaded map, and the window keeps showing the present map. The new
    // one only appears in the rebuilt map menu, unlike a cut-out, which is loaded at once.
    const QString path = MakeResizedMap(map.LoadedMapPath, mapsFolder(), MapName, percent);
    if (path.isEmpty()) {
        ShowMessageKind(QStringLiteral("Größenänderung konnte nicht durchgeführt werden"), 3);
        return;
    }
    ShowMessageKind(QStringLiteral("Größenänderung wurde durchgeführt. Neue Landkarte:\n\r\n\r") + path, 1);
    RebuildMapMenu();
}

void TFKarte::Detailkarte1Click(int tag) {
    // The rectangle can be drawn in any direction, so the corners are sorted first. A selection
    // without width or height, as ResetSelection leaves it, ends here.
    const int xa = std::min(x1, x2), xb = std::max(x1, x2), ya = std::min(y1, y2), yb = std::max(y1, y2);
    if (xa == xb || ya == yb)
        return;
    double lonA = 0, latA = 0, lonB = 0, latB = 0;
    map.net.PixelToGeo(xa, ya, lonA, latA);
    map.net.PixelToGeo(xb, yb, lonB, latB);
    QSize screen(1600, 1200);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableSize();
    // A QRect made from two points includes both corner pixels: xa = 10 and xb = 110 give a width
    // of 101.
    const QSize size = DetailMapSize(QRect(QPoint(xa, ya), QPoint(xb, yb)), screen);
    QColorDialog dialog(Qt::white, this);
    dialog.setWindowTitle(QStringLiteral("Farbe der Detailkarte"));
    // Cancelling the colour dialog does not cancel the detail map; it is then made in white.
    const QColor fill = ui::interaction().execDialog(dialog) == QDialog::Accepted ? dialog.currentColor() : QColor(Qt::white);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(fill);
    // The empty picture gets a net built from the geographic corners of the selection, so
    // coordinates and places can be used on it as on a map loaded from a file. The corners were
    // read from the old net above, which has to happen before this call.
    map.SetPicture(picture, DetailNet(size.width(), size.height(), lonA, latA, lonB, latB));
    FitWindowToPicture();
    setStatus(0, QStringLiteral("%1 : %2").arg(size.width()).arg(size.height()));
    setWindowTitle(QStringLiteral("Detailkarte: Länge ") + FormatDegrees(lonA) + QStringLiteral(" - ") + FormatDegrees(lonB) +
                   QStringLiteral("   Breite ") + FormatDegrees(latB) + QStringLiteral(" - ") + FormatDegrees(latA));
    ResetSelection();
    view_->update();
    // Only these two tags fill the new map with the places of a whole table, 11 from the places
    // window and 21 from the reload window. With other tags it stays empty.
    if (tag == 11 || tag == 21)
        Nachschlagetabelle2Click(tag);
}

}  // namespace maps
