#pragma once
// Pictures in the person nodes of a chart: the person's preferred picture scaled to a height
// of 400 pixels above a band in the node's colour that leaves room for the label, cut to
// 1000 pixels wide, written as a PNG into the chart's folder. The picture is made in-process
// (QImage); no outside program runs and nothing is written anywhere but the chart's folder.

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; class OptionSource; }

namespace charts {

class ChartGraph;
struct DigraphFrame;

inline constexpr int NodePictureHeight = 400;
inline constexpr int NodePictureWidth = 1000;

// The band's height for a label of `lines` lines: lines x f x 400 / (6.8 - lines x f), f the
// line height (0.67 for the Graphviz versions 2.24 and 2.26 named in the dot setting, else
// 0.56), rounded to the nearest integer, halves to the even one.
int NodePictureBandHeight(int lines, const QString& dotSetting);
// The node picture of `picture`: 1000 x (400 + band) pixels, the picture at the top left
// scaled to 400 pixels high (aspect kept, cut at 1000), the band below it.
QImage NodePictureImage(const QImage& picture, int bandHeight, const QColor& band);

// NodePictureAttributes for every person node of the graph with "Bilder" on: the preferred
// picture of each admitted person is made into a PNG in `folder` and named in its node.
// Answers the files made (the caller removes them after the layout); `failures` receives the
// pictures that could not be read or written (those nodes stay without picture).
QStringList AddNodePictures(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ChartGraph& graph,
                            const DigraphFrame& frame, const QString& folder, QStringList* failures = nullptr);

}  // namespace charts
