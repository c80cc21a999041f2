/*
 * Keeps the list of picture names that a viewer steps through and works out the sizes for drawing
 * a picture. The list functions share their state in Program(): loading a list file or filling
 * from a folder replaces PictureList, saving writes it out, and StepPicture moves the current
 * name, folder and index through it. Names from a list file are filtered on loading, names from a
 * folder only by extension. PictureGeometry and FitPreview use none of this state, and a geometry
 * gives sizes only after reset.
 */
#include "familydb/picturelists.h"
#include "common/safefilewriter.h"

#include "common/charsets.h"
#include "common/fileservices.h"
#include "familydb/programcontext.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <cmath>

namespace familydb::pictures {

namespace {

void warn(const QString& text) { ui::interaction().showMessage(2, text); }

// The extension keeps its point: "Haus.JPG" gives ".jpg", a name without a point gives nothing.
// Pass a bare file name, since a point in a folder name would count too.
QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool hasExtensionIn(const QString& name, const QStringList& extensions) {
    const QString ext = extensionOf(name);
    if (ext.isEmpty())
        return false;
    for (const QString& e : extensions)
        if (e.compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An empty folder stays empty, because a lone "/" would turn a relative name into a path from the
// root.
QString withSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

QStringList webPictureExtensions() {
    if (!Program().ExtraPictureExtensions.isEmpty())
        return Program().ExtraPictureExtensions;
    return {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"), QStringLiteral(".png"),
            QStringLiteral(".ico")};
}

QStringList allPictureExtensions() {
    if (!Program().PictureExtensions.isEmpty())
        return Program().PictureExtensions;
    QStringList list;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        list << u'.' + QString::fromLatin1(f).toUpper();
    list.sort();
    return list;
}

void FilterPictureFileList(QStringList& list) {
    const QStringList web = webPictureExtensions();
    // Removing an entry moves the next one to position i, so i advances only when an entry is
    // kept.
    for (qsizetype i = 0; i < list.size();) {
        QString name = list[i];
        // The later of the two separators ends the folder part: in "C:\Bilder/a.jpg" that is
        // position 9, leaving "a.jpg". Without a separator both searches give -1 and the name
        // stays whole.
        const qsizetype sep = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
        if (sep >= 0)
            name = name.mid(sep + 1);
        name = name.trimmed();
        if (name.isEmpty() || name.contains(QStringLiteral("_t.")) || !hasExtensionIn(name, web)) {
            list.removeAt(i);
            continue;
        }
        list[i] = name;
        ++i;
    }
}

bool ReadPictureListFile(const QString& path, QStringList& lines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = DecodeUtf8OrCp1252(f.readAll());
    // CR LF stands first in the pattern so that it counts as one line end and not two.
    // "a\r\nb\r\n" splits into "a", "b" and an empty text, which is dropped below; blank lines in
    // between stay in the result.
    lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The line end of the last line gives no entry of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

bool WritePictureListFile(const QString& path, const QStringList& names) {
    QString text;
    for (const QString& n : names)
        text += n + QStringLiteral("\r\n");
    bool fits = true;
    // One name that does not fit switches the whole file to UTF-8, so the "?" replacements are
    // never written and the file has a single encoding.
    QByteArray bytes = EncodeCp1252(text, '?', &fits);
    if (!fits)
        bytes = text.toUtf8();
    SafeFileWriter f(path);
    if (!f.open())
        return false;
    f.write(bytes);
    return f.commit();
}

bool LoadPictureList(const QString& path, const QString& pictureRoot, const std::function<void(const QString&)>& show) {
    QStringList lines;
    if (!QFileInfo(path).isFile() || !ReadPictureListFile(path, lines)) {
        warn(QStringLiteral("Die Bilderliste \r\n\r\n") + path + QStringLiteral("\r\n\r\nexistiert nicht."));
        return false;
    }
    FilterPictureFileList(lines);
    if (lines.isEmpty()) {
        warn(QStringLiteral("Die Bilderliste\r\n\r\n") + path + QStringLiteral("\r\n\r\nist leer!"));
        return false;
    }
    // Program() is first changed here, so a missing or empty list file leaves the previous list
    // and picture in place.
    Program().PictureList = lines;
    Program().PictureIndex = 0;
    Program().CurrentPictureName = lines.first();
    // The folder keeps its final slash, so the name can be appended directly: "/b/1900/a.jpg"
    // gives "/b/1900/". An empty root skips the search and counts as not found.
    const QString found = pictureRoot.isEmpty() ? QString() : FindFileInPaths(Program().CurrentPictureName, pictureRoot);
    Program().CurrentPictureDir = found.isEmpty() ? QString() : found.left(found.lastIndexOf(u'/') + 1);
    Program().PictureCaptionPrefix = QStringLiteral("Album: ");
    if (found.isEmpty())
        warn(lines.first() + QStringLiteral(" in ") + path + QStringLiteral(" existiert nicht."));
    else if (show)
        show(Program().CurrentPictureDir + Program().CurrentPictureName);
    return true;
}

QString WithPictureListPrefix(const QString& path) {
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    if (name.toUpper().startsWith(QStringLiteral("BL_")))
        return path;
    // Without a slash sep is -1 and the folder part is empty, so "haus.txt" becomes "BL_haus.txt".
    const qsizetype sep = path.lastIndexOf(u'/');
    return path.left(sep + 1) + QStringLiteral("BL_") + name;
}

QString SavePictureListAs(const QString& chosenPath, bool beep) {
    ui::Interaction& user = ui::interaction();
    if (chosenPath.isEmpty())
        return QString();
    // The prefix is added before the check for an existing file, so the question names the file
    // that would really be overwritten.
    const QString path = WithPictureListPrefix(chosenPath);
    if (path != chosenPath) {
        user.showMessage(1, QStringLiteral("BL_ wurde hinzugefügt:   ") + QFileInfo(path).fileName());
        Program().PictureCaptionPrefix = QStringLiteral("Album: ");
    }
    if (QFileInfo::exists(path)) {
        if (beep)
            user.beep();
        if (!user.askOkCancel(QStringLiteral("Die Datei \r\n\r\n") + path +
                                  QStringLiteral("\r\n\r\nexistiert bereits!\r\n\r\nSoll sie überschrieben werden?"),
                              ui::QuestionKind::Warning))
            return QString();
    }
    if (!WritePictureListFile(path, Program().PictureList)) {
        user.showMessage(3, QStringLiteral("Die Bilderliste\r\n\r\n") + path +
                                QStringLiteral("\r\n\r\nkann nicht geschrieben werden!"));
        return QString();
    }
    Program().PictureListFile = path;
    return path;
}

// The old list is cleared before the folder is checked, so an empty folder name leaves an empty
// list. CurrentPictureName and PictureIndex are not touched; StepPicture finds its place again by
// name.
void FillPictureListFromFolder(const QString& folder) {
    Program().PictureList.clear();
    Program().PictureListFile.clear();
    Program().PictureCaptionPrefix.clear();
    if (folder.isEmpty())
        return;
    const QStringList all = allPictureExtensions();
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (hasExtensionIn(name, all))
            Program().PictureList << name;
}

QString StepPicture(Step step, const QString& pictureRoot) {
    if (Program().PictureList.isEmpty() || !Program().PictureList.contains(Program().CurrentPictureName))
        FillPictureListFromFolder(Program().CurrentPictureDir);
    const int count = static_cast<int>(Program().PictureList.size());
    if (count == 0)
        return QString();
    // The name can still be absent after refilling, which gives -1. Next then starts at entry 0
    // and Previous at the last entry.
    int index = static_cast<int>(Program().PictureList.indexOf(Program().CurrentPictureName));
    QString dir = Program().CurrentPictureDir;
    // The index wraps at both ends, so count tries reach each entry once, the current one last for
    // Next and Previous: from index 2 of 3, Next tries 0, 1, 2. First takes entry 0 and then goes
    // forward like Next.
    for (int tried = 0; tried < count; ++tried) {
        if (step == Step::First && tried == 0)
            index = 0;
        else if (step == Step::Previous)
            index = index <= 0 ? count - 1 : index - 1;
        else
            index = index + 1 >= count ? 0 : index + 1;
        const QString& entry = Program().PictureList[index];
        dir = LocateFileFolder(entry, dir, pictureRoot);
        const QString path = withSlash(dir) + entry;
        // Position, folder and name are stored only for a file that exists, so a failed walk keeps
        // the current picture. A refill of the list at the top remains.
        if (QFileInfo(path).isFile()) {
            Program().PictureIndex = index;
            Program().CurrentPictureDir = withSlash(dir);
            Program().CurrentPictureName = entry;
            Program().SinglePictureMode = false;
            return path;
        }
        warn(withSlash(dir) + entry + QStringLiteral(" existiert nicht!"));
    }
    return QString();
}

// ---- geometry

void PictureGeometry::reset(QSize natural, QSize maxClient) {
    natural_ = natural;
    maxClient_ = maxClient;
    // A ratio of 0 marks a picture without height; fitToScreen and height() test for it before
    // dividing by it.
    ratio_ = natural.height() > 0 ? double(natural.width()) / natural.height() : 0;
    step_ = 1;
    width_ = natural.width();
}

void PictureGeometry::fitToScreen() {
    if (ratio_ <= 0)
        return;
    // The longer side is limited first, and never enlarged. On a 1200x900 screen a 3000x2000
    // picture gets width 1200 and height 800; a 2000x3000 one gets height 900 and width 600.
    if (ratio_ >= 1)
        width_ = std::min(natural_.width(), maxClient_.width());
    else
        width_ = std::round(std::min(natural_.height(), maxClient_.height()) * ratio_);
    // A wide picture limited by the width alone can still be higher than the screen (a
    // square one on a landscape screen): then the height limits it as well.
    if (maxClient_.height() > 0 && width_ / ratio_ > maxClient_.height())
        width_ = std::round(maxClient_.height() * ratio_);
}

void PictureGeometry::naturalSize() { width_ = natural_.width(); }

// zoomIn switches the step before multiplying and zoomOut divides before switching, so each undoes
// the other; changing one order alone breaks this. From 600 after reset: 800 (4/3), 1200 (3/2),
// then back over 800 to 600.
void PictureGeometry::zoomIn() {
    step_ = step_ == 2 ? 1 : 2;
    width_ *= factor(step_);
}

void PictureGeometry::zoomOut() {
    width_ /= factor(step_);
    step_ = step_ == 1 ? 2 : 1;
}

int PictureGeometry::width() const { return static_cast<int>(std::lround(width_)); }

int PictureGeometry::height() const {
    if (ratio_ <= 0)
        return 0;
    return static_cast<int>(std::lround(width_ / ratio_));
}

// The guard also covers a geometry that was never reset, as a default QSize has height -1.
int PictureGeometry::percent() const {
    if (natural_.height() <= 0)
        return 0;
    return static_cast<int>(double(height()) / natural_.height() * 100.0);
}

PreviewRect FitPreview(QSize picture, QSize panel) {
    if (picture.width() <= 0 || picture.height() <= 0 || panel.width() <= 2 || panel.height() <= 2)
        return {};
    const double ratio = double(picture.width()) / picture.height();
    const double panelRatio = double(panel.width()) / panel.height();
    PreviewRect r;
    // A picture relatively wider than the panel is bound by the width, any other by the height. In
    // a 102x102 panel a 400x200 picture becomes 100x50 at left 1, top 27.
    if (ratio > panelRatio) {
        r.left = 1;
        r.width = panel.width() - 2;
        r.height = static_cast<int>(r.width / ratio);
        r.top = (panel.height() - r.height) / 2 + 1;
    } else {
        r.top = 1;
        r.height = panel.height() - 2;
        r.width = static_cast<int>(ratio * r.height);
        r.left = (panel.width() - r.width) / 2 + 1;
    }
    return r;
}

}  // namespace familydb::pictures
