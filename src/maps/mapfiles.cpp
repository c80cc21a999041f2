/*
 * Reads and writes the text files that accompany map pictures, and lists and renames the maps
 * themselves. Point files turn into a MapNet and back, display settings into MapDisplaySettings,
 * and the window settings embed those display settings in the same "Karte" section, which fixes
 * the order in which that section is erased and filled. Readers replace missing or unreadable
 * values by defaults, so their callers get filled structures even from a damaged file. Failures to
 * write are shown to the user here and also returned as false.
 */
#include "maps/mapfiles.h"
#include "common/safefilewriter.h"

#include "common/coordinates.h"
#include "common/dates.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "platform/interaction/interaction.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace maps {

namespace {

// The window settings and the display settings share this section, so a key added to one must not
// clash with a key of the other.
const QString kKarte = QStringLiteral("Karte");
const QString kSchrift = QStringLiteral("Schrift");

// Sections count from 1 to 6, while the points in the net count from 0 to 5.
QString pointSection(int i) { return QStringLiteral("Punkt") + QString::number(i); }

// A degree value of the point file; false when the text is present but no number.
bool readDegrees(const settings::IniFile& ini, const QString& section, const QString& key, const QString& def,
                 double& out) {
    double v = 0;
    // A missing key yields def as text and passes through the same parsing, so it counts as
    // readable.
    if (TryParseDegrees(FixDecimalSeparator(ini.readString(section, key, def).trimmed()), v)) {
        out = v;
        return true;
    }
    // The default still goes to out, so the net stays complete although the answer is false.
    TryParseDegrees(def, out);
    return false;
}

// Like readDegrees: a missing key gives def and true, while a text such as "12a" gives def and
// false.
bool readInt(const settings::IniFile& ini, const QString& section, const QString& key, int def, int& out) {
    const QString t = ini.readString(section, key, QString::number(def)).trimmed();
    bool ok = false;
    const int v = t.toInt(&ok);
    out = ok ? v : def;
    return ok;
}

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

// Red sits in the lowest byte, so 0xFF0000 is pure blue, the reverse of the usual RGB notation.
QColor ColorFromBgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The inverse of ColorFromBgr; alpha is dropped, so a transparent colour comes back opaque.
quint32 BgrFromColor(const QColor& c) {
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QFont MapDisplaySettings::font() const {
    QFont f(fontName);
    // Qt accepts only point sizes above 0, hence the fallback to 8.
    f.setPointSize(fontSize > 0 ? fontSize : 8);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeout);
    return f;
}

void MapDisplaySettings::setFont(const QFont& f) {
    fontName = f.family();
    // pointSize() is -1 for a font whose size was set in pixels; the previous size is kept then.
    fontSize = f.pointSize() > 0 ? f.pointSize() : fontSize;
    bold = f.bold();
    italic = f.italic();
    underline = f.underline();
    strikeout = f.strikeOut();
}

void ReadMapDisplaySettings(const settings::IniFile& ini, MapDisplaySettings& s) {
    s.PointSize = ini.readInteger(kKarte, QStringLiteral("d0"), 4);
    // The mask keeps the three colour bytes, so a stored -1 reads as 0xFFFFFF, white.
    s.PointColor = quint32(ini.readInteger(kKarte, QStringLiteral("Pcolor"), 0xFF0000)) & 0xFFFFFF;
    s.ImgInx = ini.readInteger(kKarte, QStringLiteral("ImgInx"), 3);
    s.placeNames = ini.readBool(kKarte, QStringLiteral("ON"), false);
    s.whiteBackground = ini.readBool(kKarte, QStringLiteral("weiss"), true);
    s.clearBefore = ini.readBool(kKarte, QStringLiteral("mClear"), true);
    s.fontName = ini.readString(kSchrift, QStringLiteral("Name"), QStringLiteral("Arial"));
    s.fontColor = quint32(ini.readInteger(kSchrift, QStringLiteral("Farbe"), 0)) & 0xFFFFFF;
    s.fontSize = ini.readInteger(kSchrift, QStringLiteral("Size"), 8);
    if (s.fontSize <= 0 || s.fontSize > 400)
        s.fontSize = 8;  // a damaged size would make every label vanish or fill the map
    // The same guard for the drawn places: a size outside 1 to 200 falls back to the default of 4.
    if (s.PointSize < 1 || s.PointSize > 200)
        s.PointSize = 4;
    // As the style keys only switch on, a caller that reuses s for another map has to clear the
    // four flags beforehand. ReadWindowSettings starts from a fresh structure, where they are
    // false.
    if (ini.readBool(kSchrift, QStringLiteral("bold"), false))
        s.bold = true;
    if (ini.readBool(kSchrift, QStringLiteral("italic"), false))
        s.italic = true;
    if (ini.readBool(kSchrift, QStringLiteral("underline"), false))
        s.underline = true;
    if (ini.readBool(kSchrift, QStringLiteral("strikeout"), false))
        s.strikeout = true;
}

void WriteMapDisplaySettings(settings::IniFile& ini, const MapDisplaySettings& s) {
    ini.writeInteger(kKarte, QStringLiteral("d0"), s.PointSize);
    ini.writeInteger(kKarte, QStringLiteral("Pcolor"), int(s.PointColor));
    ini.writeInteger(kKarte, QStringLiteral("ImgInx"), s.ImgInx);
    ini.writeBool(kKarte, QStringLiteral("ON"), s.placeNames);
    ini.writeBool(kKarte, QStringLiteral("weiss"), s.whiteBackground);
    ini.writeBool(kKarte, QStringLiteral("mClear"), s.clearBefore);
    // Only this section is erased. "Karte" must stay, because WriteWindowSettings has already put
    // its own keys there when it calls this method.
    ini.eraseSection(kSchrift);
    ini.writeString(kSchrift, QStringLiteral("Name"), s.fontName);
    ini.writeInteger(kSchrift, QStringLiteral("Farbe"), int(s.fontColor));
    ini.writeInteger(kSchrift, QStringLiteral("Size"), s.fontSize);
    ini.writeBool(kSchrift, QStringLiteral("bold"), s.bold);
    ini.writeBool(kSchrift, QStringLiteral("italic"), s.italic);
    ini.writeBool(kSchrift, QStringLiteral("underline"), s.underline);
    ini.writeBool(kSchrift, QStringLiteral("strikeout"), s.strikeout);
}

// Fills net point by point, whatever the answer will be. For a picture of 800 x 600, point 5
// defaults to longitude 12, X = 400 and Y = 600.
bool ReadPointFile(const QString& path, int imageWidth, int imageHeight, MapNet& net) {
    const settings::IniFile ini(path);
    const int hw = imageWidth / 2;
    bool readable = true;
    const QString lonDefaults[3] = {QStringLiteral("9"), QStringLiteral("12"), QStringLiteral("15")};
    // The order matters: points 2 and 3 copy the latitude of point 1, and points 5 and 6 that of
    // point 4, which must have been read before them.
    for (int i = 1; i <= 6; ++i) {
        const QString s = pointSection(i);
        TPunkt& q = net.p[size_t(i - 1)];
        if (i == 1)
            readable &= readDegrees(ini, s, QStringLiteral("lat"), QStringLiteral("52"), q.latitude);
        else if (i == 4)
            readable &= readDegrees(ini, s, QStringLiteral("lat"), QStringLiteral("46"), q.latitude);
        else
            q.latitude = net.p[i < 4 ? 0 : 3].latitude;
        // &= evaluates its right side even when readable is already false, so one bad value does
        // not keep the rest from being read. Rewriting it with && would leave old values in net.
        readable &= readDegrees(ini, s, QStringLiteral("long"), lonDefaults[(i - 1) % 3], q.longitude);
        readable &= readInt(ini, s, QStringLiteral("X"), ((i - 1) % 3) * hw, q.X);
        readable &= readInt(ini, s, QStringLiteral("Y"), i <= 3 ? 0 : imageHeight, q.Y);
        q.name.clear();
    }
    // A missing file gives the default net without a warning (a map without its point file,
    // or no picture yet); a file that is there must be usable.
    const bool ok = readable && net.isOrdered();
    // A picture width below 2 makes the default X values all 0. The net is then not ordered, and a
    // missing file answers false without a message.
    if (!ok && ini.existedOnDisk())
        ShowMessageKind(QStringLiteral("Datei ") + fileNameOf(path) + QStringLiteral(" ungültig"), 2);
    return ok;
}

// Replaces the six point sections through the ini class, whereas WritePointFileFixed builds the
// whole file anew.
bool WritePointFile(const QString& path, const MapNet& net) {
    settings::IniFile ini(path);
    for (int i = 1; i <= 6; ++i) {
        const QString s = pointSection(i);
        const TPunkt& q = net.p[size_t(i - 1)];
        // Erasing first removes keys of the section that are not written below.
        ini.eraseSection(s);
        ini.writeFloat(s, QStringLiteral("lat"), q.latitude);
        ini.writeFloat(s, QStringLiteral("long"), q.longitude);
        ini.writeInteger(s, QStringLiteral("X"), q.X);
        ini.writeInteger(s, QStringLiteral("Y"), q.Y);
    }
    if (!ini.trySave()) {
        ShowMessageKind(QStringLiteral("Datei ") + fileNameOf(path) + QStringLiteral(" kann nicht geschrieben werden!"), 2);
        return false;
    }
    // Comes after saving, so this warning does not change the answer: true means written, not
    // usable.
    if (!net.hasIncreasingX())
        ShowMessageKind(QStringLiteral("Datei ") + fileNameOf(path) + QStringLiteral(" ungültig!"), 2);
    return true;
}

bool WritePointFileFixed(const QString& path, const MapNet& net) {
    // QString::number writes a point whatever the locale is, so 52.5 becomes "52.500000" and then
    // "52,500000".
    auto fixed = [](double v) { return QString::number(v, 'f', 6).replace(u'.', u','); };
    QString text;
    for (int i = 1; i <= 6; ++i) {
        const TPunkt& q = net.p[size_t(i - 1)];
        // Each arg call fills the lowest markers still open, so the calls must follow the order of
        // %1 to %5. Latitude and longitude go in together in one call.
        text += QStringLiteral("[Punkt%1]\r\nlat=%2\r\nlong=%3\r\nX=%4\r\nY=%5\r\n")
                    .arg(i)
                    .arg(fixed(q.latitude), fixed(q.longitude))
                    .arg(q.X)
                    .arg(q.Y);
    }
    SafeFileWriter f(path);
    // The commit comes last and is skipped after a failed open or write; a failure at any of the
    // three steps leads to the same message.
    if (!f.open() || !f.write(text.toLatin1()) || !f.commit()) {
        ShowMessageKind(QStringLiteral("Datei ") + fileNameOf(path) + QStringLiteral(" kann nicht geschrieben werden!"), 2);
        return false;
    }
    return true;
}

QStringList MapWindowSettings::defaultCustomColors() {
    QStringList values = {QStringLiteral("C0C0C0"), QStringLiteral("F5F5F5"), QStringLiteral("00B3B3"),
                          QStringLiteral("BFBF80"), QStringLiteral("64B1FF"), QStringLiteral("9797FF"),
                          QStringLiteral("00CE00"), QStringLiteral("008000")};
    // Four pairs of white and black bring the eight colours above to the 16 entries that the loop
    // below reads.
    for (int i = 0; i < 4; ++i)
        values << QStringLiteral("FFFFFF") << QStringLiteral("000000");
    QStringList out;
    for (int i = 0; i < 16; ++i)
        out << QStringLiteral("Color") + QChar(u'A' + i) + u'=' + values.at(i);
    return out;
}

// The year is cut from positions 6 to 9 of today's text, which fits a layout like dd.mm.yyyy;
// another layout of TodayText would break it. LOGNAME steps in when USER is empty.
QString MapWindowSettings::defaultMapText() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return QStringLiteral("\u00A9 ") + TodayText().mid(6, 4) + u' ' + user;
}

MapWindowSettings ReadWindowSettings(const QString& path, const QString& databaseDir) {
    const settings::IniFile ini(path);
    MapWindowSettings s;
    s.MapName = ini.readString(kKarte, QStringLiteral("Name"), s.MapName);
    // No separator is inserted, so databaseDir has to end with one.
    s.PlacesTablePath = ini.readString(kKarte, QStringLiteral("TabPfad"), databaseDir + QStringLiteral("Orte.db"));
    s.Top = ini.readInteger(kKarte, QStringLiteral("Top"), 0);
    s.Left = ini.readInteger(kKarte, QStringLiteral("Left"), 0);
    s.circle = ini.readBool(kKarte, QStringLiteral("mKreis"), true);
    s.decimalStatus = ini.readBool(kKarte, QStringLiteral("SZD"), false);
    s.statusOnTop = ini.readBool(kKarte, QStringLiteral("StatZ"), false);
    s.MapText = ini.readString(kKarte, QStringLiteral("txt"), MapWindowSettings::defaultMapText());
    ReadMapDisplaySettings(ini, s.display);
    // The defaults must be in place first, because the loop passes entry i as the fallback for its
    // own key. The keys run from "Farbe0" to "Farbe15".
    s.customColors = MapWindowSettings::defaultCustomColors();
    for (int i = 0; i < 16; ++i)
        s.customColors[i] =
            ini.readString(QStringLiteral("Farben"), QStringLiteral("Farbe") + QString::number(i), s.customColors.at(i));
    return s;
}

bool WriteWindowSettings(const QString& path, const MapWindowSettings& s) {
    settings::IniFile ini(path);
    // Must stay ahead of all writes to "Karte", including those made by WriteMapDisplaySettings
    // further down; erasing later would lose them.
    ini.eraseSection(kKarte);
    ini.writeString(kKarte, QStringLiteral("Name"), s.MapName);
    ini.writeString(kKarte, QStringLiteral("TabPfad"), s.PlacesTablePath);
    ini.writeInteger(kKarte, QStringLiteral("Top"), s.Top);
    ini.writeInteger(kKarte, QStringLiteral("Left"), s.Left);
    ini.writeBool(kKarte, QStringLiteral("SZD"), s.decimalStatus);
    ini.writeBool(kKarte, QStringLiteral("StatZ"), s.statusOnTop);
    ini.writeString(kKarte, QStringLiteral("txt"), s.MapText);
    WriteMapDisplaySettings(ini, s.display);
    ini.writeBool(kKarte, QStringLiteral("mKreis"), s.circle);
    // Clears the old entries, so a shorter colour list leaves no stale keys behind.
    ini.eraseSection(QStringLiteral("Farben"));
    for (int i = 0; i < s.customColors.size(); ++i)
        ini.writeString(QStringLiteral("Farben"), QStringLiteral("Farbe") + QString::number(i), s.customColors.at(i));
    if (!ini.trySave()) {
        ShowMessageKind(QStringLiteral("Ini-Datei FKarte.ini kann nicht geschrieben werden!"), 2);
        return false;
    }
    return true;
}

// Judges by the last suffix alone, in any case: "Nord.JPG" passes, "Nord.jpg.txt" does not. The
// file is not opened.
bool IsMapPictureName(const QString& fileName) {
    static const QStringList kinds = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("bmp"), QStringLiteral("tif"),  QStringLiteral("tiff"),
                                      QStringLiteral("gif"), QStringLiteral("webp")};
    return kinds.contains(QFileInfo(fileName).suffix().toLower());
}

void ListMaps(const QString& folder, QStringList& list) {
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    // Lower-case names make the search for the point file independent of case, so "Nord.jpg" finds
    // "NORD.TXT" even on a file system that tells them apart. The set also saves a disk query per
    // picture.
    QSet<QString> names;
    for (const QString& f : files)
        names.insert(f.toLower());
    for (const QString& f : files) {
        if (!IsMapPictureName(f))
            continue;
        if (names.contains((QFileInfo(f).completeBaseName() + QStringLiteral(".txt")).toLower()))
            list << f;
    }
}

bool RenameMap(const QString& picturePath, QString newName, QString* newPath) {
    const QFileInfo old(picturePath);
    newName = newName.trimmed();
    // Separators are refused so that the map stays in its folder.
    if (newName.isEmpty() || newName.contains(u'/') || newName.contains(u'\\') || newName == QStringLiteral("..")) {
        ShowMessageKind(QStringLiteral("Ungültiger Name!"), 2);
        return false;
    }
    // A name without an extension takes over the old one: "Nord" for "Sued.png" becomes
    // "Nord.png". "jpg" is used only when the old name has none either.
    if (QFileInfo(newName).suffix().isEmpty())
        newName += QStringLiteral(".") + (old.suffix().isEmpty() ? QStringLiteral("jpg") : old.suffix());
    // Compared after the extension was added, so typing just "Sued" for "Sued.jpg" counts as
    // unchanged too.
    if (newName == old.fileName()) {
        ShowMessageKind(QStringLiteral("Neuer Name = alter Name!"), 2);
        return false;
    }
    const QDir dir = old.dir();
    if (dir.exists(newName) &&
        !ui::interaction().askYesNo(QStringLiteral("Die Datei ") + newName + QStringLiteral(" existiert bereits!") +
                                    QStringLiteral("\r\n\r\n") + QStringLiteral("Soll sie überschrieben werden?")))
        return false;
    const QString oldBase = old.completeBaseName();
    const QString newBase = QFileInfo(newName).completeBaseName();
    const QString pictureExt = QStringLiteral(".") + QFileInfo(newName).suffix();
    // Both lists run in step: picture, point file, settings file. Only the picture's extension can
    // change, and its content is not converted.
    const QStringList oldExts = {QStringLiteral(".") + old.suffix(), QStringLiteral(".txt"), QStringLiteral(".ini")};
    const QStringList newExts = {pictureExt, QStringLiteral(".txt"), QStringLiteral(".ini")};
    for (int i = 0; i < 3; ++i) {
        const QString from = dir.filePath(oldBase + oldExts.at(i));
        const QString to = dir.filePath(newBase + newExts.at(i));
        QFile::remove(to);
        if (!QFile::rename(from, to))
            ShowMessageKind(dir.path() + u'/' + oldBase + oldExts.at(i) + QStringLiteral(" konnte nicht umbenannt werden!"), 2);
    }
    // newPath may be null; it is set only here, so after a refusal the caller's string keeps its
    // value.
    if (newPath)
        *newPath = dir.filePath(newBase + pictureExt);
    return true;
}

}  // namespace maps
