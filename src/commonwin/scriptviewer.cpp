/*
 * Shows scanned tables of old German handwriting, with a magnifier over the picture and a short
 * note below it. A choice in the picture box, a step of the arrows or the stored settings lead to
 * ComboBox1Change, which loads the picture and its note and fits the picture to the scroll box.
 * The picture stays in bitmap_ at full size while the label shows it scaled. Mouse moves arrive
 * through the event filter, are converted back to bitmap pixels and cut the magnified part out of
 * bitmap_. The settings are read at the end of the constructor, once the controls exist, and
 * written when the window closes.
 */
#include "commonwin/scriptviewer.h"

#include "commonwin/windowcontrols.h"
#include "commonwin/windowplacefile.h"
#include "common/fileservices.h"
#include "common/windowsettings.h"
#include "platform/interaction/interaction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Fixed size of Image2 in pixels. MagnifierSource receives the label's size, so the part cut out
// of the picture follows these two values.
constexpr int kMagnifierWidth = 193;
constexpr int kMagnifierHeight = 145;

// Holds the window without owning it. The window deletes itself on closing, and the QPointer then
// reads as null instead of dangling.
QPointer<TFDSchr>& instance() {
    static QPointer<TFDSchr> window;
    return window;
}

// Gives the widget back with its own type, so creating, naming and assigning fit in one
// expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Rounding to the nearest whole number, halves to the even one.
int roundEven(double value) { return int(std::nearbyint(value)); }

// An empty folder stays empty and does not become "/": the window takes an empty databaseDir_ to
// mean that there are no settings to read or write.
QString withSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}


// The text of note number (1..4) from the notes file; empty when it has none.
QString readNote(const QString& path, int number) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QByteArray bytes = file.readAll();
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are read as Latin-1, where each byte is a character; a lone
    // 0xFC, for example, becomes "ü".
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    const QString header = QLatin1Char('[') + QString::number(number) + QLatin1Char(']');
    QStringList lines;
    bool inside = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // A line in square brackets is a header and never part of a note. For number 2, "[2]"
        // starts the text and the next bracketed line ends it, whatever it holds. Should "[2]"
        // occur twice, both parts are joined.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            inside = trimmed == header;
            continue;
        }
        if (inside)
            lines.append(line);
    }
    // Blank lines before the next header are dropped; those at the start of a note or inside it
    // stay.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// ---- tables -------------------------------------------------------------------------------

const QStringList& TFDSchr::PictureNames() {
    // The position in this list is the picture's index throughout: PictureFiles must keep the same
    // order, NoteNumber maps the same index, and the settings store it as "Item".
    static const QStringList names = {
        QStringLiteral("Sütterlin"),  QStringLiteral("Dt. Kurrent"),
        QStringLiteral("Dt. Kurrent Kleinbst."), QStringLiteral("Dt. Kurrent Großbst."),
        QStringLiteral("Tafel III"),  QStringLiteral("Tafel iV"),
        QStringLiteral("Tafel V"),    QStringLiteral("Ligaturen"),
        QStringLiteral("Zahlen 1"),   QStringLiteral("Zahlen 2")};
    return names;
}

const QStringList& TFDSchr::PictureFiles() {
    static const QStringList files = {
        QStringLiteral("Suetterlin.jpg"), QStringLiteral("Deutsche_Kurrentschrift.jpg"),
        QStringLiteral("BuchstabenA2.jpg"), QStringLiteral("BuchstabenB2.jpg"),
        QStringLiteral("Tafel 3b.jpg"),   QStringLiteral("Tafel 4b.jpg"),
        QStringLiteral("Tafel 5b.jpg"),   QStringLiteral("Tafel 6b.jpg"),
        QStringLiteral("Tafel 10b.jpg"),  QStringLiteral("Tafel 11b.jpg")};
    return files;
}

// Same order as the factors in MagnificationFactor; an entry added here needs its factor there,
// and the upper bound there raised.
const QStringList& TFDSchr::MagnificationNames() {
    static const QStringList names = {QStringLiteral("80%"),  QStringLiteral("100%"),
                                      QStringLiteral("130%"), QStringLiteral("160%"),
                                      QStringLiteral("200%"), QStringLiteral("250%")};
    return names;
}

// An index outside the table is moved to its nearest end, so -1 (nothing chosen) gives 0.8 and 6
// gives 2.5.
double TFDSchr::MagnificationFactor(int index) {
    static const double factors[] = {0.8, 1.0, 1.3, 1.6, 2.0, 2.5};
    return factors[qBound(0, index, 5)];
}

// Several pictures share a note: index 0 has note 1, index 1 note 2, indexes 2 and 3 note 3, and
// those from 4 on note 4.
int TFDSchr::NoteNumber(int pictureIndex) {
    if (pictureIndex <= 0)
        return 1;
    if (pictureIndex == 1)
        return 2;
    return pictureIndex <= 3 ? 3 : 4;
}

// Largest size with the bitmap's proportions that fits the box, but never above the bitmap's own
// size. A bitmap of 2000 x 1000 in a box of 800 x 600 first gets height 600 and width 1200; that
// is too wide, so the width becomes 800 and the height 400.
QSize TFDSchr::FitSize(QSize bitmap, QSize box) {
    if (bitmap.isEmpty() || box.isEmpty())
        return QSize(0, 0);
    const double r = double(bitmap.width()) / bitmap.height();
    int h = box.height();
    int w = roundEven(h * r);
    if (w >= box.width()) {
        w = box.width();
        h = roundEven(w / r);
    }
    return QSize(qMin(w, bitmap.width()), qMin(h, bitmap.height()));
}

// The part of the bitmap to magnify, in bitmap pixels, around a mouse position given in shown
// pixels. Example: 3000 x 2000 shown 750 wide, magnifier 193 x 145, factor 2, mouse at (100, 50).
// Then s is 4 and k is 3, the centre is (400, 200), the source measures 290 x 218 and starts at
// (255, 91).
QRect TFDSchr::MagnifierSource(QSize bitmap, int shownWidth, QSize magnifier, double factor, QPoint mouse) {
    if (bitmap.isEmpty() || shownWidth <= 0 || factor <= 0)
        return QRect();
    // One scale serves both axes, because FitSize keeps the proportions.
    const double s = double(bitmap.width()) / shownWidth;
    // The source grows with the picture's width in thousands of pixels; a picture narrower
    // than that still shows its part at the chosen magnification.
    const int k = qMax(1, roundEven(bitmap.width() / 1000.0));
    int x = roundEven(mouse.x() * s);
    int y = roundEven(mouse.y() * s);
    // A source larger than the picture is cut to it, so that the rectangle stays inside.
    const int h = qMin(bitmap.height(), roundEven(magnifier.height() / factor * k));
    const int w = qMin(bitmap.width(), roundEven(magnifier.width() / factor * k));
    // Near an edge the source is pushed inward instead of shrinking, so the point under the mouse
    // is then off centre. The sizes were cut first, which keeps the upper bounds from going below
    // zero.
    y = qBound(0, y - h / 2, bitmap.height() - h);
    x = qBound(0, x - w / 2, bitmap.width() - w);
    return QRect(x, y, w, h);
}

// ---- the window ---------------------------------------------------------------------------

TFDSchr* FDSchr() { return instance().data(); }

// The constructor registers the window in instance(), so the result of new is not kept here. If a
// window already exists, it is returned and databaseDir has no effect. The reference is valid
// until the window closes.
TFDSchr& OpenFDSchr(const QString& databaseDir) {
    if (!instance())
        new TFDSchr(nullptr, QString(), databaseDir);
    return *instance();
}

// A single picture that cannot be found gives false. Empty arguments stand for the common folders,
// as in the constructor.
bool ScriptPicturesPresent(const QString& programDir, const QString& userDataDir) {
    const QString program = withSlash(programDir.isEmpty() ? commonWindowPlaces().programDir : programDir);
    const QString user = userDataDir.isEmpty() ? commonWindowPlaces().userDataDir : userDataDir;
    for (const QString& file : TFDSchr::PictureFiles())
        if (FindDataFileNoCase(user, program, file).isEmpty())
            return false;
    return true;
}

// Empty program and user data folders are replaced by the common ones; an empty database folder
// stays empty and turns off loading and saving the settings.
TFDSchr::TFDSchr(QWidget* parent, const QString& programDir, const QString& databaseDir,
                 const QString& userDataDir)
    : QWidget(parent, Qt::Window),
      programDir_(withSlash(programDir.isEmpty() ? commonWindowPlaces().programDir : programDir)),
      databaseDir_(withSlash(databaseDir)),
      userDataDir_(userDataDir.isEmpty() ? commonWindowPlaces().userDataDir : userDataDir) {
    setObjectName(QStringLiteral("FDSchr"));
    setWindowTitle(QStringLiteral("Alte Schrift"));
    setAttribute(Qt::WA_DeleteOnClose);
    instance() = this;

    ScrollBox1 = named(new QScrollArea(this), "ScrollBox1");
    Image1 = named(new QLabel, "Image1");
    // The label scales the full-size pixmap to its own size, so fitting the picture means no more
    // than resizing the label.
    Image1->setScaledContents(true);
    // Without tracking, moves would be reported only while a mouse button is held.
    Image1->setMouseTracking(true);
    // The label was created without a parent; the scroll area takes ownership of it here. It must
    // not resize the label itself, since FitPicture sets the size.
    ScrollBox1->setWidget(Image1);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Panel1 = named(new QWidget(this), "Panel1");
    Label1 = named(new QLabel(QStringLiteral("Lupe:"), Panel1), "Label1");
    Image2 = named(new QLabel(Panel1), "Image2");
    Image2->setFixedSize(kMagnifierWidth, kMagnifierHeight);
    VergrBox = named(new QComboBox(Panel1), "VergrBox");
    VergrBox->addItems(MagnificationNames());
    Label2 = named(new QLabel(QStringLiteral("Schriftbilder:"), Panel1), "Label2");
    ComboBox1 = named(new QComboBox(Panel1), "ComboBox1");
    ComboBox1->addItems(PictureNames());
    UpDown1 = named(new UpDownButton(Panel1), "UpDown1");
    auto* right = new QVBoxLayout(Panel1);
    right->addWidget(Label1);
    right->addWidget(Image2);
    right->addWidget(VergrBox);
    right->addSpacing(12);
    right->addWidget(Label2);
    auto* choice = new QHBoxLayout;
    choice->addWidget(ComboBox1, 1);
    choice->addWidget(UpDown1);
    right->addLayout(choice);
    right->addStretch();

    Panel2 = named(new QWidget(this), "Panel2");
    Memo1 = named(new QPlainTextEdit(Panel2), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(60);
    auto* bottom = new QVBoxLayout(Panel2);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(Memo1);

    auto* top = new QHBoxLayout;
    top->addWidget(ScrollBox1, 1);
    top->addWidget(Panel1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(Panel2);

    // Moving over anything but the picture hides the magnifier.
    setMouseTracking(true);
    for (QWidget* w : {static_cast<QWidget*>(Panel1), Panel2, ScrollBox1->viewport(),
                       static_cast<QWidget*>(ScrollBox1)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    Image1->installEventFilter(this);

    // The signal also comes when the program sets the index; syncing_ then keeps the picture from
    // being loaded twice.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!syncing_)
            ComboBox1Change();
    });
    connect(UpDown1, &UpDownButton::Click, this, [this](int position) { UpDown1Click(position); });

    // FormCreate: a white magnifier, the settings (which choose and load the picture), the
    // stepping range, the magnifier hidden.
    QPixmap white(kMagnifierWidth, kMagnifierHeight);
    white.fill(Qt::white);
    Image2->setPixmap(white);
    // The highest index, 9 for ten pictures. It is set before the settings are loaded, because
    // loading already sets a position.
    UpDown1->SetMax(int(PictureFiles().size()) - 1);
    LoadViewerSettings();
    setMagnifierVisible(false);
}

TFDSchr::~TFDSchr() {
    // A window constructed later may have taken over the registration, which must then stay.
    if (instance() == this)
        instance() = nullptr;
}

QString TFDSchr::pictureFile(int index) const {
    const QString name = PictureFiles().value(index);
    const QString found = FindDataFileNoCase(userDataDir_, programDir_, name);
    // A picture found nowhere still gets a path below the program folder, so that LoadPicture
    // fails on it and its message can name a file.
    return found.isEmpty() ? programDir_ + QStringLiteral("AF_Daten/") + name : found;
}

void TFDSchr::setMagnifierVisible(bool visible) {
    Image2->setVisible(visible);
    Label1->setVisible(visible);
}

void TFDSchr::LoadViewerSettings() {
    const QString s = QStringLiteral("Schr");
    const auto file = databaseDir_.isEmpty() ? nullptr : ReadWindowSettings(databaseDir_, SettingsFileName());
    // Without a database folder or a settings file, the second picture and the third magnification
    // (130%) are chosen.
    const int item = file ? file->readInteger(s, QStringLiteral("Item"), 1) : 1;
    const int vergr = file ? file->readInteger(s, QStringLiteral("Vergr"), 2) : 2;
    commonwin::ReadWindowPlace(file.get(), s, *this,
                               {.size = QSize(800, 600), .least = QSize(200, 150), .place = QPoint(200, 100)});
    VergrBox->setCurrentIndex(qBound(0, vergr, int(VergrBox->count()) - 1));
    // The box already stands at index 0, so a stored 0 would raise no signal and any other value
    // would. Muting the signal and calling ComboBox1Change directly loads the picture exactly once
    // in both cases.
    syncing_ = true;
    ComboBox1->setCurrentIndex(qBound(0, item, int(ComboBox1->count()) - 1));
    syncing_ = false;
    ComboBox1Change();
}

void TFDSchr::SaveViewerSettings() {
    if (databaseDir_.isEmpty())
        return;
    // Read afresh, so that the values are put into the file's present content and not into what
    // was loaded when the window opened.
    auto file = ReadWindowSettings(databaseDir_, SettingsFileName());
    if (!file)
        return;
    const QString s = QStringLiteral("Schr");
    file->writeInteger(s, QStringLiteral("Item"), ComboBox1->currentIndex());
    file->writeInteger(s, QStringLiteral("Vergr"), VergrBox->currentIndex());
    commonwin::WriteWindowPlace(*file, s, *this);
    WriteWindowSettings(*file, databaseDir_, SettingsFileName());
}

// Common path for a choice in the box, a step of the arrows and the loaded settings; it brings the
// arrows to the index of the box.
void TFDSchr::ComboBox1Change() {
    ShowScriptPicture();
    UpDown1->SetPosition(ComboBox1->currentIndex());
    FitPicture();
}

void TFDSchr::UpDown1Click(int position) {
    syncing_ = true;
    ComboBox1->setCurrentIndex(position);
    syncing_ = false;
    ComboBox1Change();
}

// The note is shown even if the picture could not be loaded.
void TFDSchr::ShowScriptPicture() {
    const int index = ComboBox1->currentIndex();
    LoadPicture(pictureFile(index));
    Memo1->setPlainText(readNote(FindDataFileNoCase(userDataDir_, programDir_, NotesFileName()),
                                 NoteNumber(index)));
}

bool TFDSchr::LoadPicture(const QString& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QImageReader reader(path);
    // Applies the orientation stored in the picture file before its width and height are used.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // Restored before the error box can appear, which would otherwise show the wait cursor.
    QApplication::restoreOverrideCursor();
    // The magnifier still holds a part of the previous picture.
    setMagnifierVisible(false);
    if (image.isNull()) {
        // The window stays open without a picture rather than with the previous one under
        // the new name.
        bitmap_ = QImage();
        picturePath_.clear();
        ratio_ = 1.0;
        Image1->clear();
        Image1->resize(0, 0);
        ui::interaction().showMessage(int(ui::MessageKind::Error),
                                      QStringLiteral("Bild kann nicht geladen werden: ") + path +
                                          QStringLiteral("\r\n\r\n") + reader.errorString());
        return false;
    }
    // Kept at full resolution for the magnifier, which would otherwise enlarge the already reduced
    // picture.
    bitmap_ = image.convertToFormat(QImage::Format_RGB32);
    picturePath_ = path;
    ratio_ = double(bitmap_.width()) / bitmap_.height();
    Image1->setPixmap(QPixmap::fromImage(bitmap_));
    FitPicture();
    return true;
}

void TFDSchr::FitPicture() {
    // Resize events can arrive before a picture is loaded, or after loading one has failed.
    if (bitmap_.isNull())
        return;
    // This size leaves scroll bars out of account, so the fit does not change with a bar appearing
    // or vanishing.
    const QSize size = FitSize(bitmap_.size(), ScrollBox1->maximumViewportSize());
    Image1->resize(size);
}

void TFDSchr::Image1MouseMove(int x, int y) {
    if (bitmap_.isNull())
        return;
    setMagnifierVisible(true);
    ShowMagnifier(x, y);
}

void TFDSchr::Panel2MouseMove() { setMagnifierVisible(false); }

// The position is relative to Image1. The factor is read from the box at each call, so a newly
// chosen magnification shows with the next mouse move.
void TFDSchr::ShowMagnifier(int x, int y) {
    const QRect source = MagnifierSource(bitmap_.size(), Image1->width(), Image2->size(),
                                         MagnificationFactor(VergrBox->currentIndex()), QPoint(x, y));
    if (source.isEmpty())
        return;
    lastSource_ = source;
    QPixmap view(Image2->size());
    view.fill(Qt::white);
    QPainter painter(&view);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), Image2->size()), bitmap_, source);
    // Painting must have ended before the pixmap is handed to the label.
    painter.end();
    Image2->setPixmap(view);
}

void TFDSchr::closeEvent(QCloseEvent* event) {
    // Saved while the controls and the window's place still exist; the window is deleted after
    // closing.
    SaveViewerSettings();
    event->accept();
}

void TFDSchr::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitPicture();
}

// Receives moves over the window's own area, such as the margins between the panels; the filter
// handles the watched child widgets.
void TFDSchr::mouseMoveEvent(QMouseEvent* event) {
    Panel2MouseMove();
    QWidget::mouseMoveEvent(event);
}

// Watches the picture, the scroll box with its viewport and the two panels. Events other than
// moves over the picture are passed on, so the widgets keep their normal behaviour.
bool TFDSchr::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == Image1) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            Image1MouseMove(p.x(), p.y());
            return true;  // not passed on to the scroll box, which would hide the magnifier
        } else {
            Panel2MouseMove();
        }
    } else if (event->type() == QEvent::Resize && watched == ScrollBox1) {
        // The scroll box can change its size through the layout alone, without a resize of the
        // window.
        FitPicture();
    }
    return QWidget::eventFilter(watched, event);
}
