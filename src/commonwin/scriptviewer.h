#pragma once
// TFDSchr ("Alte Schrift"): helps to read old German handwriting. It shows one of ten pictures
// of old alphabets and script tables fitted into the window, and a magnifier that shows an
// enlarged part of the picture under the mouse. The pictures and their source notes are data
// files in AF_Daten/ (the user's data folder is looked at first); they are not shipped with
// the program, and the main window offers the viewer only when ScriptPicturesPresent().
//
// Source notes: "Schriftquellen.txt" beside the pictures, sections "[1]" to "[4]" (picture 0,
// picture 1, pictures 2 and 3, pictures 4 to 9), each followed by its lines of text.
//
// Size, position, picture and magnification are kept in "VLNDSchr.ini" (section "Schr") in
// the folder of the open database.

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class UpDownButton;

class TFDSchr : public QWidget {
    Q_OBJECT
public:
    // Empty folders take those of commonWindowPlaces(); an empty databaseDir keeps no
    // settings. The window registers itself as the program's viewer.
    explicit TFDSchr(QWidget* parent = nullptr, const QString& programDir = QString(),
                     const QString& databaseDir = QString(), const QString& userDataDir = QString());
    ~TFDSchr() override;

    static QString SettingsFileName() { return QStringLiteral("VLNDSchr.ini"); }
    static QString NotesFileName() { return QStringLiteral("Schriftquellen.txt"); }
    // The names shown in ComboBox1 and the files, by index.
    static const QStringList& PictureNames();
    static const QStringList& PictureFiles();
    // "80%" ... "250%" and their factors.
    static const QStringList& MagnificationNames();
    static double MagnificationFactor(int index);
    // Which source note (1..4) belongs to a picture.
    static int NoteNumber(int pictureIndex);

    // The size of the shown picture for a bitmap in a box: the box's height, or its width
    // when the height would make the picture too wide; never beyond the bitmap's own size.
    static QSize FitSize(QSize bitmap, QSize box);
    // The part of the bitmap the magnifier shows for the mouse at (x, y) on a picture shown
    // shownWidth pixels wide. The rectangle always lies inside the bitmap.
    static QRect MagnifierSource(QSize bitmap, int shownWidth, QSize magnifier, double factor, QPoint mouse);

    // ---- the controls, named as the form names them (objectName too)
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Panel1 = nullptr;  // right panel
    QLabel* Label1 = nullptr;   // "Lupe:"
    QLabel* Image2 = nullptr;   // the magnifier, 193 x 145
    QComboBox* VergrBox = nullptr;
    QLabel* Label2 = nullptr;   // "Schriftbilder:"
    QComboBox* ComboBox1 = nullptr;
    UpDownButton* UpDown1 = nullptr;
    QWidget* Panel2 = nullptr;  // bottom panel
    QPlainTextEdit* Memo1 = nullptr;

    // The loaded picture at full size, and its width / height.
    const QImage& Bitmap() const { return bitmap_; }
    double AspectRatio() const { return ratio_; }
    // The path of the loaded picture (empty when none).
    const QString& PicturePath() const { return picturePath_; }
    // The magnifier's last source rectangle in the bitmap.
    QRect LastMagnifierSource() const { return lastSource_; }

    void LoadViewerSettings();
    void SaveViewerSettings();
    void ComboBox1Change();
    void UpDown1Click(int position);
    void ShowScriptPicture();
    bool LoadPicture(const QString& path);
    void FitPicture();
    void Image1MouseMove(int x, int y);
    void Panel2MouseMove();
    void ShowMagnifier(int x, int y);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString pictureFile(int index) const;
    void setMagnifierVisible(bool visible);

    QString programDir_;
    QString databaseDir_;
    QString userDataDir_;
    QImage bitmap_;
    double ratio_ = 1.0;
    QString picturePath_;
    QRect lastSource_;
    bool syncing_ = false;
};

// True when all ten pictures lie in AF_Daten/ of programDir or in userDataDir (names
// compared without regard to case). Empty folders take those of commonWindowPlaces().
bool ScriptPicturesPresent(const QString& programDir = QString(), const QString& userDataDir = QString());

// The program's viewer while it exists, else nullptr.
TFDSchr* FDSchr();
// The viewer, created when needed for the given database folder.
TFDSchr& OpenFDSchr(const QString& databaseDir);
