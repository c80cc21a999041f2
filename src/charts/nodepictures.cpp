/*
 * Gives the person nodes of a chart a picture with a coloured strip below it that leaves room for
 * the label. AddNodePictures walks the graph, finds each person's medium, has
 * NodePictureBandHeight and NodePictureImage size and paint it, and saves a PNG into the folder.
 * The graph is changed only once the walk is over, and the file names made are returned.
 */
#include "charts/nodepictures.h"

#include "charts/graphbuild.h"
#include "common/safefilewriter.h"
#include "charts/graphrender.h"
#include "common/fileservices.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/personpage.h"
#include "settings/optionids.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace charts {

namespace go = graphoptions;

int NodePictureBandHeight(int lines, const QString& dotSetting) {
    // Three lines at 0.56 take 1.68, so the band is 1.68 x 400 / 5.12 = 131.25, rounded to 131.
    // Once lines x f exceeds 6.8 the divisor turns negative and the result is 0, meaning no band.
    const double f = dotSetting.contains(QLatin1String("2.24")) || dotSetting.contains(QLatin1String("2.26")) ? 0.67 : 0.56;
    const double a = lines * f * NodePictureHeight / (6.8 - lines * f);
    // std::rint rounds halves to the even neighbour in the default rounding mode.
    return a > 0 ? static_cast<int>(std::rint(a)) : 0;
}

QImage NodePictureImage(const QImage& picture, int bandHeight, const QColor& band) {
    QImage out(NodePictureWidth, NodePictureHeight + std::max(0, bandHeight), QImage::Format_RGB32);
    // RGB32 has no alpha, so the white ground shows to the right of a narrow picture and through
    // transparent parts.
    out.fill(Qt::white);
    QPainter p(&out);
    if (!picture.isNull()) {
        const QImage scaled = picture.scaledToHeight(NodePictureHeight, Qt::SmoothTransformation);
        p.drawImage(QPoint(0, 0), scaled, QRect(0, 0, std::min(scaled.width(), NodePictureWidth), NodePictureHeight));
    }
    if (bandHeight > 0) p.fillRect(QRect(0, NodePictureHeight, NodePictureWidth, bandHeight), band);
    // The painter must let go of the image before it is returned.
    p.end();
    return out;
}

QStringList AddNodePictures(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ChartGraph& graph,
                            const DigraphFrame& frame, const QString& folder, QStringList* failures) {
    QStringList made;
    if (!options.checked(go::pBilder)) return made;
    const QString pictures = options.text(settings::options::JPGEdit);
    const QString dotSetting = options.text(go::Dot_prg);
    // With white as the men's colour, the women's band is white too.
    const bool whiteMen = QColor(frame.manColour) == QColor(Qt::white);
    QList<QPair<QString, QString>> named;  // node, picture
    for (const GraphNode& n : graph.nodes()) {
        if (n.Art != NodeMan && n.Art != NodeWoman) continue;
        if (!db.GoToValPN(n.RefN)) continue;
        // A person without a medium, or whose file is not found, is skipped without an entry in
        // `failures`.
        const QString medium = familydb::PreferredMediumFile(db, n.RefN);
        if (medium.isEmpty() || pictures.isEmpty()) continue;
        const QString source = FindFileInPaths(medium, pictures);
        if (source.isEmpty()) continue;
        QImageReader reader(source);
        // Applies the orientation stored in the file, so height and width are the upright ones
        // when the picture is scaled.
        reader.setAutoTransform(true);
        const QImage picture = reader.read();
        // Only the file's own name is used, so the picture stays inside the chart's folder.
        const QString base = QFileInfo(medium).completeBaseName() + QStringLiteral(".png");
        const QString name = UniqueFileName(folder, base, true);
        if (picture.isNull() || name.isEmpty()) {
            if (failures) *failures << source;
            continue;
        }
        const QColor band = whiteMen ? QColor(Qt::white)
                                     : QColor(n.Art == NodeMan ? frame.manColour : frame.womanColour);
        const QImage image = NodePictureImage(picture, NodePictureBandHeight(static_cast<int>(n.label.size()), dotSetting), band);
        if (!saveImageSafely(image, QDir(folder).filePath(name), "PNG")) {
            if (failures) *failures << source;
            continue;
        }
        made << name;
        named.append({n.Knoten, name});
    }
    // Done after the loop so that graph.nodes() is not changed while it is being walked.
    for (const auto& [node, picture] : named) graph.setPicture(node, picture);
    return made;
}

}  // namespace charts
