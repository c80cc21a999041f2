/*
 * Shows one media file at a time: a caption, a scaled picture, and buttons that hand the file or
 * web address to the opener. showPreview() first resets everything through HideMediaPreview() and
 * then sets only what the new row needs. The picture is kept at its loaded size in picture_, and
 * FitMediaPreview() derives the displayed pixmap from it after loading and on each resize.
 */
#include "mainwindow/mediaview.h"

#include "commonwin/safeopen.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

MediaView::MediaView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("MediaView"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    Panel5 = new QLabel(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setAlignment(Qt::AlignCenter);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(40, 40);
    // With the Ignored policy the pixmap's size does not count in the layout; otherwise a shown
    // picture would keep the panel from shrinking again.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    PlayBtn = new QPushButton(QStringLiteral("Abspielen"), this);
    PlayBtn->setObjectName(QStringLiteral("PlayBtn"));
    DocBtn = new QPushButton(QStringLiteral("Darstellen"), this);
    DocBtn->setObjectName(QStringLiteral("DocBtn"));
    layout->addWidget(Panel5);
    layout->addWidget(Image1, 1);
    layout->addWidget(PlayBtn);
    layout->addWidget(DocBtn);
    connect(PlayBtn, &QPushButton::clicked, this, &MediaView::PlayBtnClick);
    connect(DocBtn, &QPushButton::clicked, this, &MediaView::DocBtnClick);
    HideMediaPreview();
}

// Clears the stored paths as well as the widgets, so that a click handler called afterwards finds
// nothing to open.
void MediaView::HideMediaPreview() {
    PlayBtn->hide();
    DocBtn->hide();
    Image1->hide();
    Image1->clear();
    Panel5->clear();
    picture_ = QImage();
    picturePath_.clear();
    preview_ = {};
    datei_.clear();
}

// p must not be the reference that preview() returns, because the reset empties that object before
// it is copied.
void MediaView::showPreview(const familydb::media::Preview& p, const QString& datei) {
    HideMediaPreview();
    preview_ = p;
    datei_ = datei;
    Panel5->setText(p.panelText);
    PlayBtn->setVisible(p.showPlay);
    DocBtn->setVisible(p.showDoc);
    if (p.showPicture) {
        // Read at most at the size of the screen: a huge or corrupt picture gives none.
        picture_ = familydb::media::LoadPicture(p.path, QSize(1600, 1200));
        if (picture_.isNull()) {
            Panel5->setText(QStringLiteral("Bild nicht lesbar"));
        } else {
            // Set only after a successful load, so picturePath() stays empty for an unreadable
            // picture.
            picturePath_ = p.path;
            // The label has to be shown first, since FitMediaPreview() returns at once for an
            // invisible one.
            Image1->show();
            FitMediaPreview();
        }
    }
}

void MediaView::FitMediaPreview() {
    if (picture_.isNull() || !Image1->isVisible())
        return;
    const QSize box = Image1->size();
    if (box.width() <= 2 || box.height() <= 2)
        return;
    const familydb::media::Rect r = familydb::media::FitMediaPreview(picture_.size(), box);
    // Scaling starts from the kept picture and not from the pixmap on display, so repeated
    // resizing does not add up losses.
    Image1->setPixmap(QPixmap::fromImage(
        picture_.scaled(QSize(r.width, r.height), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void MediaView::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    FitMediaPreview();
}

void MediaView::PlayBtnClick() {
    if (!preview_.path.isEmpty())
        commonwin::openRecordFile(preview_.path);
}

void MediaView::DocBtnClick() {
    // The web address is looked for in the row's own text and goes first; the path found by the
    // preview is used only when that text is no address.
    if (familydb::media::IsWebAddress(datei_))
        commonwin::openRecordFile(datei_.trimmed());
    else if (!preview_.path.isEmpty())
        commonwin::openRecordFile(preview_.path);
}
