// The raster map window: the mouse (coordinates, rubber band, coordinate take-over, name
// hints), the area filter, single places and free text.

#include "maps/tfkarte.h"

#include "common/coordinates.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "maps/mapoptions.h"
#include "maps/mapview.h"
#include "places/orteconstants.h"
#include "places/placeregistry.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QAction>
#include <QDate>
#include <QLabel>
#include <QToolTip>
#include <cmath>
#include <utility>

namespace maps {

namespace fo = fields::orte;

// The windows are held by QPointer, which turns null when a window is destroyed. Callers of both
// methods therefore have to test for null, and also whether the table is open.
db::Table* TFKarte::placesTable() const { return places_ ? places_->OrtTab : nullptr; }
db::Table* TFKarte::reloadTable() const { return reload_ ? reload_->FOrtTab : nullptr; }

void TFKarte::ShowCursorCoordinates(int X, int Y, double lon, double lat) {
    // The outermost pixels count as outside: with a width of 100, X is shown from 1 to 98.
    // Outside, both fields are emptied so that no old position stays visible.
    if (0 < X && X < map.width() - 1 && 0 < Y && Y < map.height() - 1) {
        const bool decimal = item(QStringLiteral("StatZeilDez"))->isChecked();
        auto text = [decimal](double v) {
            return decimal ? QString::number(v, 'f', 6).replace(u'.', u',') : FormatDegrees(v);
        };
        setStatus(1, QStringLiteral("X: %1  Länge ").arg(X) + text(lon));
        setStatus(2, QStringLiteral("Y: %1  Breite ").arg(Y) + text(lat));
    } else {
        setStatus(1, QString());
        setStatus(2, QString());
    }
}

void TFKarte::ResetSelection() {
    // Moving the first corner onto the second makes the rectangle empty, which is how the other
    // methods recognise that nothing is selected. The menu items that need an area are updated
    // last, after the corners have changed.
    x1 = x2;
    y1 = y2;
    view_->bandVisible = false;
    view_->update();
    updateAreaItems();
}

void TFKarte::StopPlaceNameHints() {
    QAction* a = item(QStringLiteral("OrtsNzeigen"));
    // Works only while the hints are on. A call at any other time leaves the table alone, so it
    // cannot remove an area filter set by Nachschlagetabelle1Click.
    if (!a || !a->isChecked())
        return;
    a->setChecked(false);
    if (db::Table* t = placesTable(); t && t->isActive()) {
        // The hints filter the places window's own table, so the filter has to go when they end,
        // or the window would go on showing only the places around the last mouse position.
        t->setFiltered(false);
        t->onFilterRecord = nullptr;
    }
    hint_.clear();
    QToolTip::hideText();
    view_->setCursor(Qt::CrossCursor);
}

void TFKarte::OrtsNzeigenClick() {
    QAction* a = item(QStringLiteral("OrtsNzeigen"));
    if (!a->isChecked())
        return StopPlaceNameHints();
    // The names appear as tool tips, so the hints are refused while the program's short hints are
    // switched off in the options.
    if (!db_.options().checked(options::HintBox)) {
        ShowMessageKind(QStringLiteral("Sie müssen \"Einstellungen - Kurzhinweise anzeigen\" aktivieren!"), 2);
        a->setChecked(true);
        StopPlaceNameHints();
        return;
    }
    view_->setCursor(Qt::PointingHandCursor);
}

// Filters a places table to a rectangle of coordinates. The stored texts "dd:mm:ss" compare
// as numbers only while both ends have two-digit degrees and no sign, so the text condition
// is set only then; the record test compares the parsed values in every case (three-digit
// and negative degrees, ranges across 0).
void TFKarte::setFilterOn(db::Table& t, double lonA, double lonB, double latA, double latB) {
    // The callers pass ordered values, lonA <= lonB and latA >= latB, so testing the outer ends
    // covers the whole range. Longitude 9 to 12 can be compared as text; -1 to 2 or 95 to 105
    // cannot.
    const bool textSafe = lonA >= 0 && lonB < 100 && latB >= 0 && latA < 100;
    if (textSafe)
        t.setFilter(QStringLiteral("(gLaenge>='%1') AND (gLaenge<='%2')  AND (gBreite>='%3') AND (gBreite<='%4')")
                        .arg(FormatDegrees(lonA), FormatDegrees(lonB), FormatDegrees(latB), FormatDegrees(latA)));
    else
        t.setFilter(QString());
    // The bounds are captured by value because the test stays at the table and is called long
    // after this method has returned. Rows whose coordinates cannot be read are left out.
    t.onFilterRecord = [lonA, lonB, latA, latB](db::Table& r) {
        double lon = 0, lat = 0;
        if (!TryParseDegrees(r.value(fo::gLaenge).toString(), lon) || !TryParseDegrees(r.value(fo::gBreite).toString(), lat))
            return false;
        return lon >= lonA && lon <= lonB && lat >= latB && lat <= latA;
    };
    t.setFiltered(true);
}

void TFKarte::ImagMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, QPoint p) {
    if (buttons == Qt::RightButton)
        return;
    // Only a press of the left button alone goes on. With another button held down no rubber band
    // is started.
    if (button != Qt::LeftButton || buttons != Qt::LeftButton)
        return;
    if (item(QStringLiteral("OrtsNzeigen"))->isChecked()) {
        // The place under the mouse is shown by the places window's map service; the band
        // is not started. The hint filter is set again for the clicked pixel, so the place is
        // the one under the mouse even when no move came before the click.
        ImagMouseMove(Qt::NoButton, p);
        db::Table* orte = placesTable();
        // The move handled just before has set the filter and gone to the first hit, so
        // MapXBtnClick finds that place as the current row. An empty hint means that there is no
        // place here, or that the hints were ended at the picture's edge, and the click has no
        // effect.
        if (places_ && !hint_.isEmpty() && orte && orte->isActive() && !orte->isEmpty())
            places_->MapXBtnClick();
        return;
    }
    // Both corners start on the same pixel. A click without a move thus leaves an empty selection,
    // and the moves that follow change only x2 and y2.
    x1 = x2 = p.x();
    y1 = y2 = p.y();
    view_->band = QRect(QPoint(x1, y1), QPoint(x2, y2));
    view_->bandVisible = true;
    view_->update();
}

void TFKarte::ImagMouseMove(Qt::MouseButtons buttons, QPoint p) {
    const int X = p.x(), Y = p.y();
    double lon = 0, lat = 0;
    map.net.PixelToGeo(X, Y, lon, lat);
    ShowCursorCoordinates(X, Y, lon, lat);
    QAction* hints = item(QStringLiteral("OrtsNzeigen"));
    db::Table* orte = placesTable();
    if (hints->isChecked() && pointsFromPlacesTable_ && orte && orte->isActive()) {
        // The search below reaches two pixels to each side and has to stay inside the picture.
        // Coming closer to the edge than three pixels turns the hints off altogether, and the user
        // has to switch them on again.
        if (X < 3 || Y < 3 || X > map.width() - 3 || Y > map.height() - 3)
            return StopPlaceNameHints();
        double lonA = 0, latA = 0, lonB = 0, latB = 0;
        // A place counts as under the mouse within two pixels: at X = 50 the filter covers the
        // pixels 48 to 52. The two corners are then put into the order that setFilterOn expects.
        map.net.PixelToGeo(X - 2, Y - 2, lonA, latA);
        map.net.PixelToGeo(X + 2, Y + 2, lonB, latB);
        // The filter compares numbers, so a few pixels across 0 degrees need no refusal here
        // (a warning box at every mouse move near the prime meridian would stop the user).
        if (lonA > lonB)
            std::swap(lonA, lonB);
        OrderDegreeRangeDesc(latA, latB);
        setFilterOn(*orte, lonA, lonB, latA, latB);
        orte->first();
        if (orte->isEmpty()) {
            hint_.clear();
            QToolTip::hideText();
            return;
        }
        hint_ = orte->value(fo::Ort).toString();
        const int count = orte->recordCount();
        // Only the first place is named. If several lie close together their number is added, as
        // in Ulm (3).
        if (count >= 2)
            hint_ += QStringLiteral(" (%1)").arg(count);
        // X and Y are pixels of the picture, while the tool tip needs a position in the view. At a
        // DisplayScale of 2 the pixel 400 lies at 200 in the view.
        QToolTip::showText(view_->mapToGlobal(QPoint(int(X / DisplayScale), int(Y / DisplayScale))), hint_, view_);
        return;
    }
    if (buttons == Qt::LeftButton && view_->bandVisible) {
        x2 = X;
        y2 = Y;
        // The band is normalised for drawing only. x1 and y1 keep the starting point, so x2 may be
        // smaller than x1, and methods that need sorted corners sort them themselves.
        view_->band = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
        view_->update();
    }
}

void TFKarte::ImagMouseUp(Qt::MouseButton button, QPoint p) {
    if (button == Qt::RightButton)
        return;
    if (button == Qt::LeftButton) {
        updateAreaItems();
        return;
    }
    // The middle button takes the clicked position over into the current row of the table whose
    // window opened the map last. The coordinate window has no table, so it ends with the message
    // below, as does a map that no window has opened.
    if (button != Qt::MiddleButton)
        return;
    double lon = 0, lat = 0;
    map.net.PixelToGeo(p.x(), p.y(), lon, lat);
    db::Table* t = MapCallerButton == MapCaller::PlacesWindow   ? placesTable()
                   : MapCallerButton == MapCaller::ReloadWindow ? reloadTable()
                                                                : nullptr;
    if (!t || !t->isActive() || t->isEmpty()) {
        ShowMessageKind(QStringLiteral("Keine OrteTabelle aktiviert"), 2);
        return;
    }
    const QString question = QStringLiteral("Sollen für den Ort  ") + t->value(fo::Ort).toString() +
                             QStringLiteral("  die Werte") + QStringLiteral("\r\n") + QStringLiteral("Länge = ") +
                             FormatDegrees(lon) + QStringLiteral(" = ") + QString::number(lon, 'f', 4).replace(u'.', u',') +
                             QStringLiteral("\r\n") + QStringLiteral("Breite = ") + FormatDegrees(lat) + QStringLiteral(" = ") +
                             QString::number(lat, 'f', 4).replace(u'.', u',') + QStringLiteral("\r\n") +
                             QStringLiteral("eingesetzt werden?");
    if (!ui::interaction().askYesNo(question))
        return;
    try {
        t->edit();
        t->setValue(fo::gLaenge, FormatDegrees(lon));
        t->setValue(fo::gBreite, FormatDegrees(lat));
        t->setValue(fo::Status, QStringLiteral("9") + places::MakeStatusStamp(QDate::currentDate()));
        t->post();
    } catch (const std::exception& e) {
        // A failure after edit would leave the row in edit mode. Cancelling brings the table back
        // to browsing and drops the half-written values before the message is shown.
        if (t->state() != db::TableState::Browse)
            t->cancel();
        ShowMessageKind(QString::fromUtf8(e.what()), 3);
    }
}

void TFKarte::Nachschlagetabelle1Click(int tag) {
    // Each tag other than 1 means the reload table. The tag is also the index into noticeShown_,
    // which has three entries, so only 1 and 2 are meant to arrive here.
    db::Table* t = tag == 1 ? placesTable() : reloadTable();
    if (!t || !t->isActive())
        return;
    const int xa = std::min(x1, x2), xb = std::max(x1, x2), ya = std::min(y1, y2), yb = std::max(y1, y2);
    double lonA = 0, latA = 0, lonB = 0, latB = 0;
    map.net.PixelToGeo(xa, ya, lonA, latA);
    map.net.PixelToGeo(xb, yb, lonB, latB);
    // A longitude range that OrderDegreeRange turns down ends the action before any filter is set.
    // The latitudes are ordered the other way round, the larger first, because setFilterOn expects
    // latA as the upper bound.
    if (!OrderDegreeRange(lonA, lonB))
        return;
    OrderDegreeRangeDesc(latA, latB);
    // The notice about the waiting time appears once for each of the two tables while this window
    // object lives.
    if (!noticeShown_[tag]) {
        noticeShown_[tag] = true;
        ShowMessageKind(QStringLiteral("Für die Tabelle ") + t->tableName() + QStringLiteral(" wird ein Filter gesetzt.") +
                            QStringLiteral("\r\n\r\n") + QStringLiteral("Dies kann einige Zeit dauern!"),
                        0);
    }
    if (tag == 1 && places_) {
        places_->show();
        places_->raise();
    } else if (tag == 2 && reload_) {
        reload_->show();
        reload_->raise();
    }
    setFilterOn(*t, lonA, lonB, latA, latB);
    t->first();
}

void TFKarte::PrepareMapDisplay() {
    if (item(QStringLiteral("mClear"))->isChecked())
        map.ClearDrawings();
    ResetSelection();
    show();
    raise();
}

// Adds the menu settings for names and white text to the map's own Lage and repaints the view. The
// result is passed on unchanged; DrawTablePlaces takes 0 as drawn.
int TFKarte::Lage(const QString& lonText, const QString& latText, const QString& name, bool circle) {
    const int r = map.Lage(lonText, latText, name, circle, item(QStringLiteral("mOrtsNamen"))->isChecked(),
                           item(QStringLiteral("wei1"))->isChecked());
    view_->update();
    return r;
}

void TFKarte::ShowPlaceOnMap(const QString& lonText, const QString& latText, const QString& name) {
    PrepareMapDisplay();
    Lage(lonText, latText, name, item(QStringLiteral("mKreis"))->isChecked());
    double lon = 0, lat = 0;
    // Both texts are parsed in any case, so one missing value does not keep the other from being
    // read. Values that are missing are reported first, because a position outside the map would
    // then say nothing about the place.
    const bool hasLon = ParseCoordinate(lonText, lon), hasLat = ParseCoordinate(latText, lat);
    const QPoint px = map.net.GeoToPixel(lon, lat);
    ShowCursorCoordinates(px.x(), px.y(), lon, lat);
    if (!hasLon || !hasLat)
        ShowMessageKind(QStringLiteral("Es sind keine Koordinaten angegeben!"), 2);
    else if (px.x() < 0 || px.y() < 0 || px.x() > map.width() || px.y() > map.height())
        ShowMessageKind(QStringLiteral("Ort außerhalb Karte"), 2);
}

void TFKarte::Lschen1Click() {
    map.ClearDrawings();
    ResetSelection();
    // Field 0 is left out on purpose of the loop's start at 1: it holds the picture size, which
    // clearing the drawings does not change.
    for (int i = 1; i <= 3; ++i)
        setStatus(i, QString());
    view_->update();
}

void TFKarte::Texteintragen1Click() {
    QString text = windowSettings.MapText;
    if (!ui::interaction().inputText(QStringLiteral("Text"), QStringLiteral("Geben Sie Ihren Text ein:"), text))
        return;
    // The text is kept as the proposal for the next time, even if it is empty or the second input
    // box is cancelled.
    windowSettings.MapText = text;
    if (text.isEmpty() || !map.isLoaded())
        return;
    // The margin grows with the picture: a map of 1200 by 800 pixels has m = 10 and proposes the
    // start 10/790, near the lower left corner.
    const int m = map.width() / 120;
    QString where = QStringLiteral("%1/%2").arg(m).arg(map.height() - m);
    if (!ui::interaction().inputText(QStringLiteral("Anfangspunkt"),
                                     QStringLiteral("Geben Sie die Pixel-Koordinaten des Anfangspunkts in der Form xx/yy ein:"),
                                     where))
        return;
    if (!where.contains(u'/'))
        return;
    // Both numbers are forced into the picture. The std::max calls keep the upper bound from
    // falling below the lower one on very small pictures, for which std::clamp would be undefined.
    int x = std::clamp(StrToIntOrZero(where.section(u'/', 0, 0)), m, std::max(m, map.width() - m));
    int y = std::clamp(StrToIntOrZero(where.section(u'/', 1)), 0, std::max(0, map.height() - m));
    const QSize size = map.textSize(text);
    // A text that would run over the lower edge is moved up just far enough. With a height of 800,
    // a text 20 pixels high and y = 790, it starts at 779.
    if (y + size.height() > map.height() - 1)
        y = map.height() - 1 - size.height();
    // A text too long for the space on the right is moved left by its whole width, so it ends at
    // the chosen point: on a width of 1200, a 300 pixel text at x = 1000 starts at 700.
    if (x + size.width() > map.width())
        x -= size.width();
    map.DrawText(x, y, text, item(QStringLiteral("wei1"))->isChecked());
    setStatus(3, QStringLiteral("Verändert"));
    view_->update();
}

}  // namespace maps
