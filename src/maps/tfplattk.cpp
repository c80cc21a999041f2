/*
 * Turns a map picture and the coordinates of its four edges into a point file beside the picture.
 * LandKBtnClick picks the picture and LKarteExit measures it into W and H and presets the pixel
 * fields; Button1Click then checks the input, writes the file and can have the map window load the
 * picture. Edit[1] to Edit[4] hold the north, south, west and east coordinates and Edit[5] to
 * Edit[8] the pixel positions of the same edges, so Edit[i] and Edit[i + 4] belong together.
 */
#include "maps/tfplattk.h"

#include "common/coordinates.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/media.h"
#include "maps/derivedmaps.h"
#include "maps/tfkarte.h"
#include "platform/interaction/interaction.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace maps {

// The dialog keeps a reference to the map window, which must therefore outlive it.
TFPlattK::TFPlattK(TFKarte& map, QWidget* parent) : QDialog(parent), map_(map) {
    setObjectName(QStringLiteral("FPlattK"));
    setWindowTitle(QStringLiteral("Beschreibungsdatei für Plattkarte erstellen"));
    setFixedSize(425, 289);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Für Landkarten-Datei:"), this), 0, 0);
    LKarte = new QLineEdit(this);
    LKarte->setObjectName(QStringLiteral("LKarte"));
    LKarte->setReadOnly(true);
    g->addWidget(LKarte, 0, 1, 1, 2);
    LandKBtn = new QPushButton(QStringLiteral("Durchsuchen..."), this);
    LandKBtn->setObjectName(QStringLiteral("LandKBtn"));
    g->addWidget(LandKBtn, 1, 2);
    Label1 = new QLabel(QStringLiteral("Kartengröße:            Breite x Höhe in pixel "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    g->addWidget(Label1, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Werte des Begrenzungsrechtecks:"), this), 2, 0);
    g->addWidget(new QLabel(QStringLiteral(" Koordinatenwert      Pixelwert"), this), 2, 1, 1, 2);
    const char* captions[4] = {"Nord- (obere) Kante:", "Süd- (untere) Kante:", "West- (linke) Kante:", "Ost- (rechte) Kante:"};
    const char* pixel[4] = {"Y=", "Y=", "X=", "X="};
    // All eight fields are created before any is placed: Qt's default tab order follows creation,
    // so Tab runs through the four coordinates first and then the four pixel values.
    for (int i = 1; i <= 8; ++i) {
        Edit[i] = new QLineEdit(this);
        Edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i));
    }
    // Row r joins a coordinate with its pixel value: r = 2 places Edit[3] (west) beside Edit[7]
    // (X).
    for (int r = 0; r < 4; ++r) {
        g->addWidget(new QLabel(QString::fromUtf8(captions[r]), this), 3 + r, 0);
        g->addWidget(Edit[1 + r], 3 + r, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromLatin1(pixel[r]), this));
        row->addWidget(Edit[5 + r]);
        g->addLayout(row, 3 + r, 2);
    }
    Button1 = new QPushButton(QStringLiteral("Start"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    g->addWidget(Button1, 7, 2);
    connect(LandKBtn, &QPushButton::clicked, this, [this] { LandKBtnClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    LandKBtn->setFocus();
}

void TFPlattK::LandKBtnClick() {
    // A size left from an earlier picture must not survive; at 0, Button1Click measures the
    // picture itself.
    W = H = 0;
    ui::FileChoice c;
    c.title = QStringLiteral("Landkarten-Datei definieren");
    c.folder = map_.mapsFolder();
    c.filters = {QStringLiteral("JPEG-Bilder (*.jpg)"), QStringLiteral("Bilder (*.jpg *.jpeg *.png *.bmp *.tif *.tiff)")};
    c.defaultSuffix = QStringLiteral("jpg");
    const QString path = ui::interaction().chooseOpenFile(c);
    if (!path.isEmpty())
        LKarte->setText(path);
    // Runs after a cancelled choice too, because the size was just cleared: the path still in
    // LKarte is measured again.
    LKarteExit();
}

void TFPlattK::LKarteExit() {
    const QString ext = QFileInfo(LKarte->text()).suffix().toLower();
    if (LKarte->text().isEmpty())
        return;
    // Other picture kinds the map window reads are taken as well as JPEG.
    if (!IsMapPictureName(LKarte->text())) {
        ShowMessageKind(QStringLiteral("Die Datei muss eine jpg-Datei sein!"), 3);
        return;
    }
    const QSize size = familydb::media::GetPictureSize(LKarte->text());
    W = size.width();
    H = size.height();
    half = W / 2;
    Label1->setText(QStringLiteral("Kartengröße:            %1 x %2 px").arg(W).arg(H));
    // The presets assume that the map fills the whole picture: 2000 x 1000 pixels give Y 0 and
    // 1000, X 0 and 2000. Values typed earlier are overwritten.
    Edit[5]->setText(QStringLiteral("0"));
    Edit[6]->setText(QString::number(H));
    Edit[7]->setText(QStringLiteral("0"));
    Edit[8]->setText(QString::number(W));
}

void TFPlattK::Button1Click() {
    const QString picture = LKarte->text();
    if (picture.isEmpty() || !QFileInfo::exists(picture)) {
        ShowMessageKind(QStringLiteral("Angegebene Landkartendatei existiert nicht!"), 3);
        return;
    }
    for (int i = 1; i <= 4; ++i)
        if (Edit[i]->text().trimmed().isEmpty()) {
            ShowMessageKind(QStringLiteral("Es sind nicht alle Eingabefelder ausgefüllt!"), 3);
            return;
        }
    // Index 0 stays unused so that v[i] matches Edit[i].
    double v[5] = {};
    for (int i = 1; i <= 4; ++i)
        if (!TryParseDegrees(Edit[i]->text().trimmed(), v[i])) {
            ShowMessageKind(QStringLiteral("'") + Edit[i]->text() + QStringLiteral("' ist kein gültiger Koordinatenwert"), 3);
            return;
        }
    if (W <= 0 || H <= 0) {
        const QSize size = familydb::media::GetPictureSize(picture);
        W = size.width();
        H = size.height();
    }
    // completeBaseName() drops just the last suffix: "rhein.main.jpg" becomes "rhein.main.txt" in
    // the same folder.
    const QString pointFile = QFileInfo(picture).path() + u'/' + QFileInfo(picture).completeBaseName() + QStringLiteral(".txt");
    // Each coordinate is followed by the pixel value of its edge, in the order north, south, west,
    // east.
    if (!WritePlateCarreePointFile(pointFile, W, H, v[1], StrToIntOrZero(Edit[5]->text()), v[2],
                                   StrToIntOrZero(Edit[6]->text()), v[3], StrToIntOrZero(Edit[7]->text()), v[4],
                                   StrToIntOrZero(Edit[8]->text()))) {
        ShowMessageKind(QStringLiteral("Die Beschreibungsdatei kann nicht berechnet werden: zwei Kanten haben denselben Pixelwert."), 3);
        return;
    }
    ShowMessageKind(QStringLiteral("Beschreibungsdatei\r\n") + pointFile + QStringLiteral("\r\n") + QStringLiteral("wurde erstellt."), 0);
    // Rebuilt before the question, so the menu is renewed even when the user declines to show the
    // map.
    map_.RebuildMapMenu();
    if (ui::interaction().askYesNo(QStringLiteral("Soll die neue Karte angezeigt werden?"))) {
        map_.MapName = QFileInfo(picture).fileName();
        map_.LoadMap(picture, true);
    }
}

void TFPlattK::closeEvent(QCloseEvent* e) {
    map_.RebuildMapMenu();
    QDialog::closeEvent(e);
}

}  // namespace maps
