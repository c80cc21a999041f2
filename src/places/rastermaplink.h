#pragma once
// The raster map window lies above the places library; the program registers here how a
// "Karte" button of a places window shows a place on it (and which window asked, so that a
// middle click on the map writes into that window's table).

#include <QString>
#include <functional>

namespace places {

// kind: 1 the places window, 2 the regional reload window, 3 the coordinate window.
using ShowOnRasterMap = std::function<void(int kind, const QString& longitude, const QString& latitude, const QString& name)>;

// Empty until the program installs the raster map.
inline ShowOnRasterMap& rasterMapShower() {
    static ShowOnRasterMap shower;
    return shower;
}

}  // namespace places
