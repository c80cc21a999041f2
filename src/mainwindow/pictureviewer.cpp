/*
 * Shows family pictures in a zoomable window with a slide show, lets the user put picture lists
 * together in a second dialog, and turns a saved list into an HTML album. A path given to
 * ShowPictureFile is decoded and passed to ShowPictureInViewer, which records it as the current
 * picture, sets up geometry_ and then scales the image and sizes the window from it. Viewer and
 * dialog share their state through Program(): the list of names, the current folder and name, the
 * list file and the single-picture flag. Because the caption is built from that flag and the list,
 * both have to be set before a picture is shown. The functions at the end are the entry points for
 * the rest of the program.
 */
#include "mainwindow/pictureviewer.h"

#include "common/fileservices.h"
#include "common/htmltext.h"
#include "common/windowsettings.h"
#include "commonwin/windowplacefile.h"
#include "commonwin/externalfiles.h"
#include "commonwin/pictures.h"
#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "familydb/media.h"
#include "html/albums.h"
#include "html/sitestate.h"
#include "mainwindow/reportalbums.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"
#include "settings/optionids.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace pics = familydb::pictures;
namespace opt = settings::options;

namespace {

// Looked up in the folder of the current database, so each database keeps its own viewer position.
const QString kViewerIni = QStringLiteral("GBild.ini");
const QString kViewerSection = QStringLiteral("GBild");

void warn(const QString& text) { ui::interaction().showMessage(2, text); }

QString pictureRoot() { return settingslink::optionText(opt::JPGEdit); }

// An empty folder stays empty: adding a slash would turn "no folder" into "/", the root of the
// file system.
QString withSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// Keeps the trailing slash, so that folder + name gives the path again: "a/b/c.jpg" yields "a/b/".
// A bare name yields an empty folder.
QString folderOf(const QString& path) {
    const qsizetype sep = path.lastIndexOf(u'/');
    return sep < 0 ? QString() : path.left(sep + 1);
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole string and a bare name passes
// through unchanged.
QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// The suffix from QFileInfo has no dot, so one is put in front before the comparison; upper and
// lower case count as the same.
bool hasPictureExtension(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return false;
    return pics::allPictureExtensions().contains(u'.' + suffix, Qt::CaseInsensitive);
}

// Each extension becomes a mask, ".JPG" giving "*.jpg", and the masks stand in one pair of
// brackets separated by blanks, which is the form Qt file dialogs expect.
QStringList pictureFilters() {
    QStringList masks;
    for (const QString& e : pics::allPictureExtensions())
        masks << u'*' + e.toLower();
    return {QStringLiteral("Bilder (") + masks.join(u' ') + u')', QStringLiteral("Alle Dateien (*)")};
}

// The order matters, because the callers preselect an entry by its position through filterIndex.
QStringList listFilters() {
    return {QStringLiteral("Alle Dateien (*)"), QStringLiteral("Texte (*.txt)"), QStringLiteral("Bilder (*.jpg *.png)"),
            QStringLiteral("BilderListe (BL_*.txt)")};
}

// Loads a picture for showing: its natural size from the header, the image decoded at most
// at the size the program decodes safely (a huge picture comes scaled down).
bool loadForShowing(const QString& path, QImage& image, QSize& natural) {
    // natural is filled from the file before anything is decoded; an empty size already means
    // failure, and then image is left untouched.
    natural = familydb::media::GetPictureSize(path);
    if (natural.isEmpty())
        return false;
    // A huge picture is decoded at most at the size the program decodes safely; zooming in
    // further enlarges that.
    QSize box = natural;
    // Multiplied as double because the product can exceed an int: 60000 x 60000 is 3.6 billion.
    const double pixels = double(natural.width()) * natural.height();
    if (pixels > double(familydb::media::kMaxDecodedPixels)) {
        // The factor applies to both sides, hence the square root: with four times the allowed
        // pixels f is 0.5, and halving each side leaves a quarter. The lower bound of 1 keeps a
        // very narrow picture from getting a side of 0.
        const double f = std::sqrt(double(familydb::media::kMaxDecodedPixels) / pixels);
        box = QSize(std::max(1, int(natural.width() * f)), std::max(1, int(natural.height() * f)));
    }
    image = familydb::media::LoadPicture(path, box);
    return !image.isNull();
}

}  // namespace

// ====================================================================== TFGBild

TFGBild& TFGBild::Open(FamilyDatabase& db) {
    // One viewer exists at a time. db counts only when the window is created; an open viewer keeps
    // the database it was made with. Since the window deletes itself on close, ask for the
    // reference again at each use instead of storing it.
    if (!instance_)
        instance_ = new TFGBild(db);
    return *instance_;
}

TFGBild::TFGBild(FamilyDatabase& db) : QMainWindow(MainWindow(), Qt::Window), db_(db) {
    setObjectName(QStringLiteral("FGBild"));
    // Closing destroys the window and its child widgets, so whatever must survive is saved in
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Vollbild"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    ScrollBox1 = new QScrollArea(central);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignCenter);
    // Created without a parent because setWidget below hands the label over to the scroll area,
    // which then owns it.
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    ScrollBox1->setWidget(Image1);
    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The text field holds the keyboard focus while a picture is shown, so the navigation keys
    // have to be caught here and not in the window itself.
    Memo1->installEventFilter(this);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(Memo1);
    setCentralWidget(central);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &TFGBild::TimerTick);
    buildMenus();
    // A new viewer starts without a slide show and shows single pictures.
    Program().SinglePictureMode = true;
}

TFGBild::~TFGBild() = default;

// Builds the menus through one helper that creates the action, names it and connects it. The
// numbers passed to nextClick and groesser1Click inside the lambdas select what happens; the Tag
// property only carries the same number on the action.
void TFGBild::buildMenus() {
    auto item = [this](QMenu* m, const QString& name, const QString& caption, const QKeySequence& key, int tag,
                       std::function<void()> fn) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        a->setProperty("Tag", tag);
        if (!key.isEmpty())
            a->setShortcut(key);
        // fn is captured by value because the parameter is gone once item returns, while the
        // action can fire at any later time.
        connect(a, &QAction::triggered, this, [fn] { fn(); });
        return a;
    };
    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    item(datei, QStringLiteral("ffnen1"), QStringLiteral("Ö&ffnen..."), {}, 0, [this] { ffnen1Click(); });
    datei->addSeparator();
    item(datei, QStringLiteral("ListeLaden1"), QStringLiteral("BilderListe &Laden..."), {}, 0,
         [this] { ListeLaden1Click(); });
    item(datei, QStringLiteral("BildListeSpeichernunter1"), QStringLiteral("BilderListe &Speichern unter..."), {}, 0,
         [this] { BildListeSpeichernunter1Click(); });
    item(datei, QStringLiteral("BildListeaktualisieren1"), QStringLiteral("BilderListe = alle Bilder im ggw. &Verzeichnis"),
         {}, 0, [this] { BildListeaktualisieren1Click(); });
    item(datei, QStringLiteral("BildListezusammenstellen1"), QStringLiteral("BilderListe &Zusammenstellen..."), {}, 0,
         [this] { BildListezusammenstellen1Click(); });
    item(datei, QStringLiteral("HTMLBildListeSpeichernunter1"),
         QStringLiteral("BilderListe als HTML-&Album Speichern unter..."), {}, 0,
         [this] { HTMLBildListeSpeichernunter1Click(); });
    QMenu* ansicht = menuBar()->addMenu(QStringLiteral("&Ansicht"));
    ansicht->setObjectName(QStringLiteral("Ansicht1"));
    item(ansicht, QStringLiteral("next1"), QStringLiteral("nächstes Bild"), QKeySequence(Qt::CTRL | Qt::Key_N), 0,
         [this] { nextClick(0); });
    item(ansicht, QStringLiteral("vorhergehendesBild1"), QStringLiteral("vorhergehendes Bild"),
         QKeySequence(Qt::CTRL | Qt::Key_B), 1, [this] { nextClick(1); });
    item(ansicht, QStringLiteral("N1Bild1"), QStringLiteral("1. Bild"), QKeySequence(Qt::CTRL | Qt::Key_A), 2,
         [this] { nextClick(2); });
    item(ansicht, QStringLiteral("automatisch1"), QStringLiteral("automatisch"), QKeySequence(Qt::CTRL | Qt::Key_M), 0,
         [this] { automatisch1Click(); });
    ansicht->addSeparator();
    item(ansicht, QStringLiteral("groesser1"), QStringLiteral("größer"), QKeySequence(Qt::CTRL | Qt::Key_G), 1,
         [this] { groesser1Click(1); });
    item(ansicht, QStringLiteral("kleiner1"), QStringLiteral("kleiner"), QKeySequence(Qt::CTRL | Qt::Key_K), 2,
         [this] { groesser1Click(2); });
    item(ansicht, QStringLiteral("N1001"), QStringLiteral("100%"), QKeySequence(Qt::CTRL | Qt::Key_O), 3,
         [this] { groesser1Click(3); });
    item(ansicht, QStringLiteral("Vollbild1"), QStringLiteral("Vollbild"), QKeySequence(Qt::CTRL | Qt::Key_V), 4,
         [this] { groesser1Click(4); });
}

bool TFGBild::slideShowRunning() const { return Timer1->isActive(); }

void TFGBild::stopTimer() { Timer1->stop(); }

// Largest picture area that fits the screen: the available area less window frame, menu bar and
// one scroll bar width, then 98% of the width and 92% of the height. With 1920 pixels available, a
// 16 pixel frame and a 17 pixel scroll bar the width is 1887 * 0.98, rounded to 1849. Before the
// window is first shown Qt knows no frame yet, so the frame counts as 0.
QSize TFGBild::maxClient() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // A fixed area stands in when no screen is reported, so the limits stay usable.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    const int frameW = std::max(0, frameGeometry().width() - geometry().width());
    const int frameH = std::max(0, frameGeometry().height() - geometry().height()) + menuBar()->sizeHint().height();
    const int sb = ScrollBox1->verticalScrollBar()->sizeHint().width();
    return QSize(int(std::lround((area.width() - frameW - sb) * 0.98)),
                 int(std::lround((area.height() - frameH - sb) * 0.92)));
}

// Checks and decodes the file first and touches the viewer only when both succeed, so after a
// warning the previous picture and the current name remain. The result is true in these cases too
// and does not tell whether the picture is on view.
bool TFGBild::ShowPictureFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        warn(path + QStringLiteral(" existiert nicht!"));
        return true;
    }
    QImage image;
    QSize natural;
    if (!loadForShowing(path, image, natural)) {
        warn(path + QStringLiteral(" kann nicht als Bild gelesen werden!"));
        return true;
    }
    ShowPictureInViewer(path, image, natural, ReadJpegComment(path));
    return true;
}

// Makes the picture the current one, rebuilds the caption, then scales and sizes. The steps depend
// on each other: geometry_ must be reset and fitted before showScaled reads its size, and the
// window is fitted from the same values.
void TFGBild::ShowPictureInViewer(const QString& path, const QImage& picture, QSize natural, const QString& comment) {
    Program().CurrentPictureDir = folderOf(path);
    Program().CurrentPictureName = fileNameOf(path);
    Memo1->setVisible(true);
    // A picture that is not in the current list starts a new list from its own folder, so that
    // stepping on from it goes through its neighbours. List entries are compared by name without
    // folder.
    if (Program().PictureList.isEmpty() || !Program().PictureList.contains(Program().CurrentPictureName))
        pics::FillPictureListFromFolder(Program().CurrentPictureDir);
    QString text = comment;
    // In list mode the position precedes the comment. indexOf counts from 0, so the third of
    // twelve pictures reads "3/12", after the prefix, for example "Album: 3/12".
    if (!Program().SinglePictureMode)
        text = Program().PictureCaptionPrefix + QString::number(Program().PictureList.indexOf(Program().CurrentPictureName) + 1) + u'/' +
               QString::number(Program().PictureList.size()) + QStringLiteral("  ") + comment;
    Memo1->setPlainText(text);
    picture_ = picture;
    geometry_.reset(natural, maxClient());
    geometry_.fitToScreen();
    showScaled();
    // Fitted twice: a child of a hidden window does not count as visible, so the height of the
    // text can only be included after show(). This first pass gives the window a sensible size
    // before it appears.
    FitWindowToPicture(false);
    show();
    raise();
    FitWindowToPicture(true);
    // Gives the keyboard to the field whose key events eventFilter turns into stepping and
    // zooming.
    Memo1->setFocus();
}

// Used when there is no picture to start with. The geometry gets a 300 x 300 placeholder so that
// it holds no values of an earlier picture; the text field stays hidden until ShowPictureInViewer
// turns it on again.
void TFGBild::ShowEmptyViewer() {
    picture_ = QImage();
    Image1->clear();
    Image1->resize(300, 300);
    geometry_.reset(QSize(300, 300), maxClient());
    Memo1->setVisible(false);
    resize(300, 300 + menuBar()->sizeHint().height());
    show();
    raise();
}

// Scales from picture_ each time and not from the pixmap on view, so repeated zooming does not add
// up losses. The target comes from geometry_, which was set from the natural size, so a picture
// decoded smaller is still shown at the right size.
void TFGBild::showScaled() {
    if (picture_.isNull()) {
        Image1->clear();
        return;
    }
    // At least one pixel each way, since scaling to a side of 0 would give a null image.
    const QSize size(std::max(1, geometry_.width()), std::max(1, geometry_.height()));
    Image1->setPixmap(QPixmap::fromImage(picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    Image1->resize(size);
}

// Sizes the window around the zoomed picture, moves it back onto the screen if needed and renews
// the title. With measureMemo the text field gets a height matching its lines and is counted in;
// without it the field is ignored. An aspect ratio of 0 means there is nothing to fit.
void TFGBild::FitWindowToPicture(bool measureMemo) {
    if (geometry_.aspectRatio() == 0)
        return;
    const QSize max = maxClient();
    int memoHeight = 0;
    if (measureMemo && Memo1->isVisible()) {
        const int lines = std::max(1, Memo1->document()->lineCount());
        const bool large = logicalDpiY() > 96 || Program().ScalingOn;
        // Fixed line heights, 16 pixels with large fonts and 13 otherwise, plus 7 for the border:
        // two lines at 96 dpi give 2 * 13 + 7 = 33.
        memoHeight = lines * (large ? 16 : 13) + 7;
        Memo1->setFixedHeight(memoHeight);
    }
    const int menu = menuBar()->sizeHint().height();
    // An 800 x 600 picture with a 33 pixel text field asks for 805 x 638, the 5 being a margin so
    // that no scroll bars appear. Larger wishes are cut to the limits of maxClient.
    int clientH = std::min(geometry_.height() + memoHeight + 5, max.height());
    int clientW = geometry_.width() + 5 < max.width() ? geometry_.width() + 5 : max.width() + 5;
    // Room for the scroll bars when the picture is larger than what is shown.
    if (measureMemo) {
        if (clientW < geometry_.width() && geometry_.width() + 24 <= max.width())
            clientW = geometry_.width() + 24;
        if (clientH - memoHeight < geometry_.height() && memoHeight + geometry_.height() + 24 <= max.height())
            clientH = memoHeight + geometry_.height() + 24;
    }
    // The menu bar is part of a main window's own size, so its height is added to that of picture
    // and text.
    resize(clientW, clientH + menu);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        QPoint pos = this->pos();
        // The window stays where the user put it unless it would run over an edge. Past the bottom
        // it is centred vertically; past the right edge it slides left: at x 1300, 805 wide and
        // with a right edge of 1919 it goes to 1114.
        if (pos.y() + clientH > area.bottom())
            pos.setY(std::max(area.top(), (area.height() - clientH) / 2));
        if (pos.x() + clientW > area.right())
            pos.setX(std::max(area.left(), area.right() - clientW));
        move(pos);
    }
    // Gives a title such as "a.jpg 800:600 # 50%", with the natural size and the current zoom.
    setWindowTitle(Program().CurrentPictureName + u' ' + QString::number(geometry_.natural().width()) + u':' +
                   QString::number(geometry_.natural().height()) + QStringLiteral(" # ") +
                   QString::number(geometry_.percent()) + u'%');
}

// Starts in the folder of the current picture, or in the picture root if there is none yet. A
// cancelled dialog changes nothing.
void TFGBild::ffnen1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Bild öffnen");
    choice.folder = Program().CurrentPictureDir.isEmpty() ? pictureRoot() : Program().CurrentPictureDir;
    choice.filters = pictureFilters();
    const QString chosen = ui::interaction().chooseOpenFile(choice);
    if (chosen.isEmpty())
        return;
    const QString name = fileNameOf(chosen);
    // The folder is settled by LocateFileFolder from the name, the chosen folder and the picture
    // root. The slash is needed because folder and name are simply joined from here on.
    Program().CurrentPictureDir = withSlash(LocateFileFolder(name, folderOf(chosen), pictureRoot()));
    // Has to come before the picture is shown, as the caption takes its position text from this
    // flag.
    Program().SinglePictureMode = false;
    ShowPictureFile(Program().CurrentPictureDir + name);
}

// Stepping by hand ends a running slide show. tag is cast straight to pics::Step, so the numbers
// in the menu and in eventFilter must match that enum: 0 goes on, 1 goes back, 2 goes to the first
// picture.
void TFGBild::nextClick(int tag) {
    stopTimer();
    const QString path = pics::StepPicture(static_cast<pics::Step>(tag), pictureRoot());
    if (!path.isEmpty())
        ShowPictureFile(path);
}

// Steps directly and not through nextClick, which would stop the timer after the first picture.
void TFGBild::TimerTick() {
    const QString path = pics::StepPicture(pics::Step::Next, pictureRoot());
    // A list without any existing picture ends the slide show instead of warning forever.
    if (path.isEmpty()) {
        stopTimer();
        return;
    }
    ShowPictureFile(path);
}

// Switches the slide show on or off. The picture on view stays for the full five seconds before
// the first step.
void TFGBild::automatisch1Click() {
    Timer1->setInterval(5000);
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
}

void TFGBild::ListeLaden1Click() {
    // Stopped before the dialog opens, because a tick during its event loop would change the
    // picture behind it.
    stopTimer();
    ui::FileChoice choice;
    choice.title = QStringLiteral("BilderListe Laden");
    choice.folder = settingslink::optionText(opt::DocEdit);
    choice.filters = listFilters();
    choice.filterIndex = 3;
    const QString chosen = ui::interaction().chooseOpenFile(choice);
    if (chosen.isEmpty())
        return;
    Program().PictureListFile = chosen;
    // The callback receives the path of the picture to show and leaves single-picture mode first,
    // so that the caption gives the position in the loaded list.
    pics::LoadPictureList(chosen, pictureRoot(), [this](const QString& p) {
        Program().SinglePictureMode = false;
        ShowPictureFile(p);
    });
}

// Also called by the list dialog after a transfer, so it works on the shared list and not on
// anything held by the window. An empty list is refused before a dialog appears.
void TFGBild::BildListeSpeichernunter1Click() {
    if (Program().PictureList.isEmpty()) {
        warn(QStringLiteral("Bilderliste ist leer!"));
        return;
    }
    stopTimer();
    ui::FileChoice choice;
    choice.title = QStringLiteral("BildListe speichern");
    // Proposes the name of the list last loaded, or a pattern with the BL_ prefix that the list
    // filter looks for.
    choice.proposedName = Program().PictureListFile.isEmpty() ? QStringLiteral("BL_XXXXX.txt") : fileNameOf(Program().PictureListFile);
    choice.folder = settingslink::optionText(opt::DocEdit);
    choice.defaultSuffix = QStringLiteral("txt");
    choice.filters = listFilters();
    choice.filterIndex = 3;
    const QString chosen = ui::interaction().chooseSaveFile(choice);
    pics::SavePictureListAs(chosen, settingslink::optionChecked(opt::MusikBox));
}

void TFGBild::BildListeaktualisieren1Click() {
    stopTimer();
    pics::FillPictureListFromFolder(Program().CurrentPictureDir);
    // Looked up after the refill, since the old index belongs to the old list. A name that is not
    // found gives -1, which is raised to 0, the first entry.
    Program().PictureIndex = std::max(0, int(Program().PictureList.indexOf(Program().CurrentPictureName)));
    Program().SinglePictureMode = false;
    if (!Program().CurrentPictureName.isEmpty() && QFileInfo(Program().CurrentPictureDir + Program().CurrentPictureName).isFile())
        ShowPictureFile(Program().CurrentPictureDir + Program().CurrentPictureName);
}

// Opens the dialog as a child of this window, but without blocking it, so pictures can be viewed
// while the list is being put together.
void TFGBild::BildListezusammenstellen1Click() {
    stopTimer();
    TFGAlb& alb = TFGAlb::Open(db_, this);
    alb.show();
    alb.raise();
}

// The album is made from the list file and not from the list in memory, so a file must exist, and
// changes not saved to it do not reach the album.
void TFGBild::HTMLBildListeSpeichernunter1Click() {
    if (Program().PictureListFile.isEmpty()) {
        warn(QStringLiteral("Sie müssen die Liste abspeichern oder laden"));
        return;
    }
    stopTimer();
    pictureviewer::SaveListAsHtmlAlbum(db_, Program().PictureListFile);
}

// 1 enlarges, 2 shrinks, 3 shows the natural size and every other value fits the picture to the
// screen. The step changes only geometry_; the two calls after it bring picture and window into
// line.
void TFGBild::groesser1Click(int tag) {
    switch (tag) {
    case 1: geometry_.zoomIn(); break;
    case 2: geometry_.zoomOut(); break;
    case 3: geometry_.naturalSize(); break;
    default: geometry_.fitToScreen(); break;
    }
    showScaled();
    FitWindowToPicture(true);
}

bool TFGBild::eventFilter(QObject* watched, QEvent* event) {
    // Acts on release, so one event leads to one step. Returning true keeps the release from the
    // text field; other keys go on to the base class.
    if (watched == Memo1 && event->type() == QEvent::KeyRelease) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Home: nextClick(2); return true;
        // The digits 4, 6, 8 and 2 sit on the arrows of the numeric keypad and arrive as digits
        // while Num Lock is on.
        case Qt::Key_Left: case Qt::Key_4: nextClick(1); return true;
        case Qt::Key_Right: case Qt::Key_6: nextClick(0); return true;
        case Qt::Key_Up: case Qt::Key_8: groesser1Click(1); return true;
        case Qt::Key_Down: case Qt::Key_2: groesser1Click(2); return true;
        default: break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Without a database folder there is nowhere to store the place, so nothing happens. The file is
// read first and only then changed, which keeps its other entries when it is written back.
void TFGBild::savePlace() {
    const QString folder = db_.state().DatabaseDir;
    if (folder.isEmpty())
        return;
    if (auto ini = ReadWindowSettings(folder, kViewerIni)) {
        commonwin::WriteWindowPlace(*ini, kViewerSection, *this);
        WriteWindowSettings(*ini, folder, kViewerIni);
    }
}

// Restores the stored place when the window first becomes active and saves it each time it loses
// activation later. placed_ keeps the restoring to one time and stops a save before the stored
// place has been read, which would overwrite it with the initial position.
void TFGBild::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow() && !placed_) {
            placed_ = true;
            const QWidget* main = MainWindow();
            // Starting position passed along to the reader: 50 pixels right of and 10 below the
            // main window's corner, or measured from the screen origin if there is no main window.
            const int left = main ? main->x() + 50 : 50;
            const int top = main ? main->y() + 10 : 10;
            const QString folder = db_.state().DatabaseDir;
            if (auto ini = folder.isEmpty() ? nullptr : ReadWindowSettings(folder, kViewerIni))
                commonwin::ReadWindowPosition(ini.get(), kViewerSection, *this, {.place = QPoint(left, top)});
        } else if (!isActiveWindow() && placed_) {
            savePlace();
        }
    }
    QMainWindow::changeEvent(event);
}

// Resets the shared state that outlives the window: the list is emptied and single-picture mode
// returns, as a new viewer expects. The timer stops first so that no further tick refills the
// list.
void TFGBild::closeEvent(QCloseEvent* event) {
    stopTimer();
    Program().PictureList.clear();
    savePlace();
    Program().SinglePictureMode = true;
    QMainWindow::closeEvent(event);
}

// ====================================================================== TFGAlb

TFGAlb& TFGAlb::Open(FamilyDatabase& db, QWidget* parent) {
    // Works like the viewer's Open: db and parent count only at creation. As a child of the viewer
    // the dialog is destroyed together with it.
    if (!instance_)
        instance_ = new TFGAlb(db, parent);
    return *instance_;
}

TFGAlb::TFGAlb(FamilyDatabase& db, QWidget* parent) : QDialog(parent), db_(db) {
    setObjectName(QStringLiteral("FGAlb"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("BildListe zusammenstellen"));
    // Takes the member pointer by reference and fills it, so creating and naming a button needs
    // one line; the dialog is the parent and owns it.
    auto button = [this](QPushButton*& b, const QString& name, const QString& caption, const QString& hint) {
        b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        return b;
    };
    auto list = [this](QListWidget*& l, const QString& name) {
        l = new QListWidget(this);
        l->setObjectName(name);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->viewport()->installEventFilter(this);
        // Both lists share this: a selection change renews the buttons and shows the preview of
        // the list it happened in. The pointer is copied into the lambda, so it must be set
        // before, as it is above.
        connect(l, &QListWidget::itemSelectionChanged, this, [this, l] {
            UpdateButtons();
            ListClick(l);
        });
        return l;
    };
    list(SrcList, QStringLiteral("SrcList"));
    list(DstList, QStringLiteral("DstList"));
    SrcCount = new QLabel(this);
    DstCount = new QLabel(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(202, 202);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    // A QLabel has no signal for a double click, so the click is picked up in eventFilter.
    Image1->installEventFilter(this);
    FileLabel = new QLabel(this);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(70);

    button(IncludeBtn, QStringLiteral("IncludeBtn"), QStringLiteral(">"), QStringLiteral("Übertragen der markierten Einträge"));
    button(IncAllBtn, QStringLiteral("IncAllBtn"), QStringLiteral(">>"), QStringLiteral("Alles übertragen"));
    button(ExcludeBtn, QStringLiteral("ExcludeBtn"), QStringLiteral("<"), QStringLiteral("Entfernen der markierten Einträge"));
    button(UpBtn, QStringLiteral("UpBtn"), QStringLiteral("▲"), QStringLiteral("markierten Eintrag nach oben verschieben"));
    button(DnBtn, QStringLiteral("DnBtn"), QStringLiteral("▼"), QStringLiteral("markierten Eintrag nach unten verschieben"));
    button(LoeSrcBtn, QStringLiteral("LoeSrcBtn"), QStringLiteral("Löschen"), QString());
    button(LoeDstBtn, QStringLiteral("LoeDstBtn"), QStringLiteral("Löschen"), QString());
    button(FillBtn, QStringLiteral("FillBtn"), QStringLiteral("Liste"), QStringLiteral("Zuvor geladene BilderListe eintragen"));
    button(VerzBtn, QStringLiteral("VerzBtn"), QStringLiteral("Verzeichnis"),
           QStringLiteral("Alle Bilder im aktuellen Verzeichnis eintragen"));
    button(Button2, QStringLiteral("Button2"), QStringLiteral("Dialog"), QStringLiteral("Ausgewählte Bilder hinzufügen"));
    button(XferBtn, QStringLiteral("XferBtn"), QStringLiteral("< übertragen+speichern"), QString());
    button(BackBtn, QStringLiteral("BackBtn"), QStringLiteral("< zurück"), QString());
    UpBtn->setProperty("Tag", -1);
    DnBtn->setProperty("Tag", 1);

    connect(IncludeBtn, &QPushButton::clicked, this, &TFGAlb::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TFGAlb::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TFGAlb::ExcludeBtnClick);
    connect(UpBtn, &QPushButton::clicked, this, [this] { MoveBtnClick(-1); });
    connect(DnBtn, &QPushButton::clicked, this, [this] { MoveBtnClick(1); });
    // Emptying a list in which nothing is selected reports no selection change, so the counters
    // and buttons are renewed by hand, here and after every other change of content.
    connect(LoeSrcBtn, &QPushButton::clicked, this, [this] { SrcList->clear(); UpdateButtons(); });
    connect(LoeDstBtn, &QPushButton::clicked, this, [this] { DstList->clear(); UpdateButtons(); });
    connect(FillBtn, &QPushButton::clicked, this, &TFGAlb::FillBtnClick);
    connect(VerzBtn, &QPushButton::clicked, this, &TFGAlb::VerzBtnClick);
    connect(Button2, &QPushButton::clicked, this, &TFGAlb::Button2Click);
    connect(XferBtn, &QPushButton::clicked, this, &TFGAlb::XferBtnClick);
    connect(BackBtn, &QPushButton::clicked, this, &TFGAlb::BackBtnClick);

    auto* grid = new QGridLayout(this);
    auto* srcHead = new QLabel(QStringLiteral("Vorhanden"), this);
    auto* dstHead = new QLabel(QStringLiteral("Ausgewählt"), this);
    grid->addWidget(srcHead, 0, 0);
    grid->addWidget(SrcCount, 0, 1, Qt::AlignRight);
    grid->addWidget(dstHead, 0, 3);
    grid->addWidget(DstCount, 0, 4, Qt::AlignRight);
    grid->addWidget(SrcList, 1, 0, 1, 2);
    auto* middle = new QVBoxLayout;
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, UpBtn, DnBtn})
        middle->addWidget(b);
    middle->addStretch();
    grid->addLayout(middle, 1, 2);
    grid->addWidget(DstList, 1, 3, 1, 2);
    auto* preview = new QVBoxLayout;
    preview->addWidget(Image1);
    preview->addWidget(FileLabel);
    preview->addWidget(Memo1);
    preview->addStretch();
    grid->addLayout(preview, 1, 5);
    auto* srcButtons = new QHBoxLayout;
    for (QPushButton* b : {LoeSrcBtn, FillBtn, VerzBtn, Button2})
        srcButtons->addWidget(b);
    grid->addLayout(srcButtons, 2, 0, 1, 2);
    auto* dstButtons = new QHBoxLayout;
    for (QPushButton* b : {LoeDstBtn, XferBtn, BackBtn})
        dstButtons->addWidget(b);
    grid->addLayout(dstButtons, 2, 3, 1, 3);
    resize(880, 420);
    // Sets the starting state and touches nearly all widgets, so it must come after they have been
    // created.
    UpdateButtons();
}

TFGAlb::~TFGAlb() = default;

// Derives all states afresh from the lists and the stored list file, so it may be called at any
// time and in any order. Moving needs a selection and at least two entries.
void TFGAlb::UpdateButtons() {
    const bool srcSel = !SrcList->selectedItems().isEmpty();
    const bool dstSel = !DstList->selectedItems().isEmpty();
    IncludeBtn->setEnabled(srcSel);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(dstSel);
    UpBtn->setEnabled(dstSel && DstList->count() > 1);
    DnBtn->setEnabled(dstSel && DstList->count() > 1);
    FillBtn->setEnabled(!Program().PictureListFile.isEmpty());
    XferBtn->setEnabled(DstList->count() > 0);
    SrcCount->setText(QString::number(SrcList->count()));
    DstCount->setText(QString::number(DstList->count()));
}

namespace {
// Returns a copy of the texts, so the list may change while the caller goes through the result.
QStringList entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
// selectedItems comes in no fixed order, so the smallest row is searched for. Without a selection
// the result is -1, which the callers check or pass on as "no row".
int firstSelectedRow(const QListWidget* list) {
    int row = -1;
    for (const QListWidgetItem* it : list->selectedItems())
        if (row < 0 || list->row(it) < row)
            row = list->row(it);
    return row;
}
}  // namespace

// Copies the selected names that DstList did not hold before the click. SrcList is not changed, so
// the left side remains a stock to choose from.
void TFGAlb::IncludeBtnClick() {
    const QStringList have = entries(DstList);
    const int first = firstSelectedRow(SrcList);
    for (int i = 0; i < SrcList->count(); ++i)
        if (SrcList->item(i)->isSelected() && !have.contains(SrcList->item(i)->text()))
            DstList->addItem(SrcList->item(i)->text());
    // Reduces the selection to its first row, so the next click does not work on the whole old
    // block again.
    if (first >= 0)
        SrcList->setCurrentRow(first);
    UpdateButtons();
}

void TFGAlb::IncAllBtnClick() {
    const QStringList have = entries(DstList);
    for (const QString& e : entries(SrcList))
        if (!have.contains(e))
            DstList->addItem(e);
    UpdateButtons();
}

void TFGAlb::ExcludeBtnClick() {
    const int first = firstSelectedRow(DstList);
    // Runs backwards because taking an item moves the later ones up by one; going forwards would
    // skip the neighbour. takeItem gives up ownership, hence the delete.
    for (int i = DstList->count() - 1; i >= 0; --i)
        if (DstList->item(i)->isSelected())
            delete DstList->takeItem(i);
    // Selects the entry that moved up into the gap, or the last one. With rows 3 and 4 of five
    // removed, first is 3, three rows remain and min(3, 2) selects row 2.
    if (DstList->count() > 0)
        DstList->setCurrentRow(std::min(first, DstList->count() - 1));
    UpdateButtons();
    ListClick(DstList);
}

// Moves only the first selected entry by one place. At either end nothing happens. The test for
// row < 0 is needed by itself, because without a selection and with direction 1 the target would
// be 0 and look valid.
void TFGAlb::MoveBtnClick(int direction) {
    const int row = firstSelectedRow(DstList);
    const int to = row + direction;
    if (row < 0 || to < 0 || to >= DstList->count())
        return;
    QListWidgetItem* item = DstList->takeItem(row);
    // to also holds after the removal: taking b out of a, b, c and inserting it at 2 gives a, c,
    // b.
    DstList->insertItem(to, item);
    DstList->clearSelection();
    DstList->setCurrentRow(to);
    UpdateButtons();
}

// Appends to SrcList, so entries from several sources can be gathered. If the file cannot be read
// the list stays as it was.
void TFGAlb::FillBtnClick() {
    if (Program().PictureListFile.isEmpty()) {
        warn(QStringLiteral("Keine BildListe definiert!"));
        return;
    }
    QStringList names;
    if (pics::ReadPictureListFile(Program().PictureListFile, names)) {
        pics::FilterPictureFileList(names);
        SrcList->addItems(names);
    }
    UpdateButtons();
}

void TFGAlb::VerzBtnClick() {
    QStringList names;
    // An empty path must not reach QDir, which would take it as the working directory of the
    // program.
    if (!Program().CurrentPictureDir.isEmpty())
        for (const QString& n : QDir(Program().CurrentPictureDir).entryList(QDir::Files, QDir::Name))
            names << n;
    pics::FilterPictureFileList(names);
    // Unlike the other two sources this one replaces the contents. Clearing the list file
    // afterwards also disables FillBtn through UpdateButtons.
    SrcList->clear();
    SrcList->addItems(names);
    Program().PictureListFile.clear();
    UpdateButtons();
}

void TFGAlb::Button2Click() {
    QStringList files = pictureviewer::ChoosePicturesInFolder(pictureRoot());
    pics::FilterPictureFileList(files);
    // Moves the first file to the end, so c, a, b becomes a, b, c.
    if (files.size() > 1)
        files.append(files.takeFirst());
    SrcList->addItems(files);
    UpdateButtons();
}

// Makes the right list the current one, shows its first picture and then asks where to save it.
// The list must be in place before showing, or the viewer would fill it from the folder of the
// picture.
void TFGAlb::XferBtnClick() {
    if (DstList->count() == 0)
        return;
    Program().PictureList = entries(DstList);
    Program().PictureCaptionPrefix = QStringLiteral("Album: ");
    TFGBild& viewer = TFGBild::Open(db_);
    const QString first = Program().PictureList.first();
    const QString dir = withSlash(LocateFileFolder(first, Program().CurrentPictureDir, pictureRoot()));
    // Must follow Open, because a newly created viewer sets this flag to true in its constructor.
    Program().SinglePictureMode = false;
    if (QFileInfo(dir + first).isFile())
        viewer.ShowPictureFile(dir + first);
    viewer.BildListeSpeichernunter1Click();
    // Comes last since closing deletes the dialog.
    close();
}

// Returns with the left list as the current one and without saving. If the current picture is not
// in that list, the viewer replaces the list with the pictures of its folder when showing it.
void TFGAlb::BackBtnClick() {
    Program().PictureList = entries(SrcList);
    TFGBild& viewer = TFGBild::Open(db_);
    if (QFileInfo(Program().CurrentPictureDir + Program().CurrentPictureName).isFile())
        viewer.ShowPictureFile(Program().CurrentPictureDir + Program().CurrentPictureName);
    close();
}

// Shows the first selected entry as a preview with its name and comment. Without a selection the
// old preview stays.
void TFGAlb::ListClick(QListWidget* list) {
    const int row = firstSelectedRow(list);
    if (row < 0)
        return;
    const QString name = list->item(row)->text();
    const QString path = withSlash(LocateFileFolder(name, Program().CurrentPictureDir, pictureRoot())) + name;
    const QSize natural = familydb::media::GetPictureSize(path);
    const pics::PreviewRect r = pics::FitPreview(natural, Image1->size());
    // An unreadable picture has no size and so gives no usable preview width; it is treated like a
    // missing file. Clearing previewPath_ keeps a double click from opening the entry shown
    // before.
    if (!QFileInfo(path).isFile() || r.width <= 0) {
        Image1->clear();
        Memo1->clear();
        FileLabel->setText(QStringLiteral("Bild existiert nicht"));
        previewPath_.clear();
        return;
    }
    // Requested at preview size, so a large photo is not held in full just for this small field.
    const QImage image = familydb::media::LoadPicture(path, QSize(r.width, r.height));
    Image1->setPixmap(QPixmap::fromImage(image));
    FileLabel->setText(name);
    Memo1->setPlainText(ReadJpegComment(path));
    previewPath_ = path;
}

// Opens the previewed picture in the viewer. The path is empty after a failed preview, and then
// the double click goes on to the base class.
bool TFGAlb::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick && !previewPath_.isEmpty()) {
        TFGBild::Open(db_).ShowPictureFile(previewPath_);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ====================================================================== services

namespace pictureviewer {

// Lets the user pick several pictures, but only from the given folder or below it. A single file
// outside rejects the whole choice with a warning; the empty result then looks the same as a
// cancelled dialog.
QStringList ChoosePicturesInFolder(const QString& folder) {
    QString start = folder;
    // Removes trailing slashes but leaves a lone "/" standing, which would otherwise become an
    // empty folder.
    while (start.endsWith(u'/') && start.size() > 1)
        start.chop(1);
    ui::FileChoice choice;
    choice.title = QStringLiteral("Bilder hinzufügen");
    choice.folder = start;
    choice.filters = pictureFilters();
    const QStringList chosen = ui::interaction().chooseOpenFiles(choice);
    if (chosen.isEmpty())
        return {};
    // The closing slash makes the comparison stop at whole folder names: "/bilder2/" does not
    // start with "/bilder/". Both sides are in lower case, so different spelling of a drive or
    // folder does not matter.
    const QString root = QDir::cleanPath(start).toLower() + u'/';
    for (const QString& f : chosen) {
        const QString dir = QDir::cleanPath(QFileInfo(f).absolutePath()).toLower() + u'/';
        if (!dir.startsWith(root)) {
            warn(QStringLiteral("Sie dürfen nicht das eingestellte Bilder-Verzeichnis wechseln!"));
            return {};
        }
    }
    return chosen;
}

// Asks for the target, writes the album pages and opens the result. Returns the full path of the
// page, or an empty string if the user declined or no page was written.
QString SaveListAsHtmlAlbum(FamilyDatabase& db, const QString& listFile) {
    ui::Interaction& user = ui::interaction();
    const QString stem = QFileInfo(listFile).completeBaseName();
    ui::FileChoice choice;
    choice.title = QStringLiteral("Pfad für BildListe als HTML bestimmen");
    choice.proposedName = NormaliseFileName(stem) + QStringLiteral(".htm");
    choice.folder = db.state().BildListPath;
    choice.defaultSuffix = QStringLiteral("htm");
    choice.filters = {QStringLiteral("HTML-Seite (*.htm *.html)")};
    const QString chosen = user.chooseSaveFile(choice);
    if (chosen.isEmpty())
        return QString();
    // Only the folder of the chosen path is used from here on; the name of the page comes from
    // WritePictureAlbum.
    const QString folder = withSlash(QFileInfo(chosen).absolutePath());
    const QString pattern = NormaliseFileName(stem) + QStringLiteral("*.htm");
    if (!FindFileInPaths(pattern, folder).isEmpty()) {
        if (settingslink::optionChecked(opt::MusikBox))
            user.beep();
        if (!user.askOkCancel(QStringLiteral("Die Datei \r\n\r\n") + pattern +
                                  QStringLiteral("\r\n\r\nexistiert bereits!\r\n\r\nSoll sie überschrieben werden?"),
                              ui::QuestionKind::Warning))
            return QString();
    }
    // Remembered only after the last question, so a cancelled attempt does not change the folder
    // proposed next time.
    db.state().BildListPath = folder;
    // A new album folder gets its own copy of the overlay files.
    html::site::siteState().overlayFilesCopied = false;
    html::albums::AlbumOptions o = reportalbums::AlbumOptionsFromSettings();
    o.pictureRoot = pictureRoot();
    o.startPageLink = html::site::AlbumStartPageLink();
    o.overlayFolder = Program().ProgramDir + QStringLiteral("AF_Texte/Header/");
    const QString pages = folder + QStringLiteral("Bildlisten/");
    // Pages and images go into separate subfolders of the chosen folder. The returned name is
    // relative to pages, so that folder is put in front again below.
    const QString page = html::albums::WritePictureAlbum(listFile, QString(), pages, folder + QStringLiteral("images/"),
                                                         settingslink::optionText(opt::AlbumCss), o);
    if (page.isEmpty())
        return QString();
    externalfiles::OpenFileExternally(pages + page);
    return pages + page;
}

// Sets the flag after Open so that it also applies to a viewer already open in list mode; the
// caption then has no position.
bool ShowSinglePicture(FamilyDatabase& db, const QString& path) {
    TFGBild& viewer = TFGBild::Open(db);
    Program().SinglePictureMode = true;
    return viewer.ShowPictureFile(path);
}

// Looks for something to show in three steps: the current picture, then a .jpg found under the
// picture root, and finally the empty viewer.
void OpenViewerFromMenu(FamilyDatabase& db) {
    QString path = Program().CurrentPictureDir + Program().CurrentPictureName;
    if (!Program().PictureListFile.isEmpty())
        pics::LoadPictureList(Program().PictureListFile, pictureRoot());
    // Put together after the list has been loaded, because loading can change the current picture.
    path = Program().CurrentPictureDir + Program().CurrentPictureName;
    if (Program().CurrentPictureName.isEmpty() || !QFileInfo(path).isFile()) {
        const QString root = pictureRoot();
        // An empty root is not searched, and the empty path then leads to the empty viewer.
        path = root.isEmpty() ? QString() : FindFileInPaths(QStringLiteral("*.jpg"), root);
        if (path.isEmpty() || !hasPictureExtension(path)) {
            TFGBild::Open(db).ShowEmptyViewer();
            return;
        }
    }
    ShowSinglePicture(db, path);
}

// Registers how the main window hands over a list file: 1 makes the HTML album, 0 shows the list
// in the viewer. true means the kind is dealt with here, even if the user cancels; other kinds
// return false. The handler keeps the address of db, so db must live as long as the handler can be
// called.
void InstallPictureListHandler(FamilyDatabase& db) {
    FamilyDatabase* database = &db;
    TFormA::PictureListHandler = [database](const QString& path, int albumKind) {
        if (albumKind == 1) {
            SaveListAsHtmlAlbum(*database, path);
            return true;
        }
        if (albumKind == 0) {
            Program().PictureListFile = path;
            pics::LoadPictureList(path, pictureRoot(), [database](const QString& p) {
                Program().SinglePictureMode = false;
                TFGBild::Open(*database).ShowPictureFile(p);
            });
            return true;
        }
        return false;  // the RTF album comes with the reports
    };
}

}  // namespace pictureviewer
