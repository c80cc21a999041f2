#pragma once
// The picture viewer "Vollbild" (TFGBild) with its comment, zoom steps, list commands and
// the five-second slide show; the picture list composer "BildListe zusammenstellen"
// (TFGAlb); and the HTML album of a picture list chosen from the viewer or named in a text.
// Both windows are modeless, created on first use and released when closed; the list state
// they work on (familydb/picturelists.h) outlives them.

#include "familydb/picturelists.h"

#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QPointer>

namespace familydb { class FamilyDatabase; }
using familydb::FamilyDatabase;
class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;

class TFGBild : public QMainWindow {
    Q_OBJECT
public:
    // The viewer, created when missing.
    static TFGBild& Open(FamilyDatabase& db);
    // The viewer while it exists.
    static TFGBild* Instance() { return instance_; }

    // Shows a picture file with its comment; a missing file warns "<path> existiert nicht!".
    bool ShowPictureFile(const QString& path);
    // Shows an already loaded picture (natural size `natural`, the image may be decoded
    // smaller for a huge picture).
    void ShowPictureInViewer(const QString& path, const QImage& picture, QSize natural, const QString& comment);
    // The viewer without a picture (300 x 300, no comment).
    void ShowEmptyViewer();

    // Menu commands.
    void ffnen1Click();
    void nextClick(int tag);  // 0 next, 1 previous, 2 first
    void automatisch1Click();
    void ListeLaden1Click();
    void BildListeSpeichernunter1Click();
    void BildListeaktualisieren1Click();
    void BildListezusammenstellen1Click();
    void HTMLBildListeSpeichernunter1Click();
    void groesser1Click(int tag);  // 1 larger, 2 smaller, 3 100%, 4 fit to the screen
    void TimerTick();

    bool slideShowRunning() const;
    const familydb::pictures::PictureGeometry& geometryOfPicture() const { return geometry_; }

    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    ~TFGBild() override;

private:
    explicit TFGBild(FamilyDatabase& db);
    void buildMenus();
    void stopTimer();
    void showScaled();
    void FitWindowToPicture(bool measureMemo);
    void savePlace();
    QSize maxClient() const;

    static inline QPointer<TFGBild> instance_;
    FamilyDatabase& db_;
    QImage picture_;
    familydb::pictures::PictureGeometry geometry_;
    bool placed_ = false;
};

class TFGAlb : public QDialog {
    Q_OBJECT
public:
    static TFGAlb& Open(FamilyDatabase& db, QWidget* parent);
    static TFGAlb* Instance() { return instance_; }

    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void MoveBtnClick(int direction);  // -1 up, 1 down
    void FillBtnClick();
    void VerzBtnClick();
    void Button2Click();
    void XferBtnClick();
    void BackBtnClick();
    void UpdateButtons();
    // The preview of the first selected entry of the list.
    void ListClick(QListWidget* list);

    QListWidget* SrcList = nullptr;
    QListWidget* DstList = nullptr;
    QLabel* SrcCount = nullptr;
    QLabel* DstCount = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* FileLabel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton *IncludeBtn = nullptr, *IncAllBtn = nullptr, *ExcludeBtn = nullptr, *UpBtn = nullptr,
                *DnBtn = nullptr, *LoeSrcBtn = nullptr, *LoeDstBtn = nullptr, *FillBtn = nullptr,
                *VerzBtn = nullptr, *Button2 = nullptr, *XferBtn = nullptr, *BackBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    ~TFGAlb() override;

private:
    TFGAlb(FamilyDatabase& db, QWidget* parent);
    QString previewPath_;
    static inline QPointer<TFGAlb> instance_;
    FamilyDatabase& db_;
};

namespace pictureviewer {

// The files chosen in the composer's picture dialog, when their folder lies inside `folder`;
// otherwise the warning "Sie dürfen nicht das eingestellte Bilder-Verzeichnis wechseln!" and
// none.
QStringList ChoosePicturesInFolder(const QString& folder);

// The HTML album of a list file: the folder is asked for, an album already there is
// overwritten only after the question, then the album is written with the settings' album
// options and opened. Returns the leading page's path, empty when nothing was written.
QString SaveListAsHtmlAlbum(FamilyDatabase& db, const QString& listFile);

// Shows one picture in the viewer without a position in a list (media pictures, pictures
// named in texts).
bool ShowSinglePicture(FamilyDatabase& db, const QString& path);

// "Bildbetrachter": the last picture or list, else the first picture below the picture
// folder, else the empty viewer.
void OpenViewerFromMenu(FamilyDatabase& db);

// Lets the main window hand picture list files to the viewer or the album writer.
void InstallPictureListHandler(FamilyDatabase& db);

}  // namespace pictureviewer
