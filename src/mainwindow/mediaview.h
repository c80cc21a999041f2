#pragma once
// The preview beside the multipurpose grid while it shows a person's media: the panel
// caption tells the kind ("Bild", "Audio-Clip", "Dokument", "Datei nicht vorhanden" ...),
// a picture is shown scaled into the panel, "Abspielen" plays a clip and "Darstellen"
// opens a document or web address. Opening goes through the safe opener only (documents,
// pictures, audio and video; http, https and mailto), after the user agreed for a file.

#include "familydb/media.h"

#include <QFrame>
#include <QImage>

class QLabel;
class QPushButton;

class MediaView : public QFrame {
    Q_OBJECT
public:
    explicit MediaView(QWidget* parent = nullptr);

    // Shows what the preview found for a row (a picture is read from p.path).
    void showPreview(const familydb::media::Preview& p, const QString& datei);
    void HideMediaPreview();
    // The picture's path while one is shown (MediaPicturePath), else empty.
    QString picturePath() const { return picturePath_; }
    const familydb::media::Preview& preview() const { return preview_; }

    QLabel* Panel5 = nullptr;  // the caption
    QLabel* Image1 = nullptr;
    QPushButton* PlayBtn = nullptr;
    QPushButton* DocBtn = nullptr;

    void PlayBtnClick();
    void DocBtnClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitMediaPreview();
    familydb::media::Preview preview_;
    QString datei_;
    QString picturePath_;
    QImage picture_;
};
