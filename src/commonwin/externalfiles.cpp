#include "commonwin/externalfiles.h"

#include "common/windowsettings.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace externalfiles {

namespace {

// Kinds the desktop may open for the user: documents, pictures, audio and video. Anything
// that can run (programs, scripts, desktop entries, installers) is not among them.
const QStringList& safeExtensions() {
    static const QStringList list = {
        // documents
        QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("doc"), QStringLiteral("docx"),
        QStringLiteral("odt"), QStringLiteral("ods"), QStringLiteral("odp"), QStringLiteral("pdf"),
        QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("mht"), QStringLiteral("mhtml"),
        QStringLiteral("xml"), QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("csv"),
        QStringLiteral("djvu"), QStringLiteral("wpd"), QStringLiteral("wri"), QStringLiteral("wps"),
        QStringLiteral("ged"), QStringLiteral("lst"), QStringLiteral("gv"), QStringLiteral("svg"),
        // pictures
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("webp"),
        QStringLiteral("ico"),
        // audio
        QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("ogg"), QStringLiteral("oga"),
        QStringLiteral("flac"), QStringLiteral("wma"), QStringLiteral("mid"), QStringLiteral("midi"),
        QStringLiteral("rmi"), QStringLiteral("aif"), QStringLiteral("aiff"), QStringLiteral("m4a"),
        // video
        QStringLiteral("avi"), QStringLiteral("wmv"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
        QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("mkv"), QStringLiteral("webm"),
        QStringLiteral("ogv"),
    };
    return list;
}

Launcher& launcher() {
    static Launcher l;
    return l;
}

bool launch(const QUrl& url) {
    if (launcher())
        return launcher()(url);
    return QDesktopServices::openUrl(url);
}

void warn(const QString& text) { ui::interaction().showMessage(int(ui::MessageKind::Warning), text); }

QString cannotShow(const QString& path, const QString& reason) {
    return QStringLiteral("Datei ") + path + QStringLiteral("\r\n") +
           QStringLiteral("kann nicht automatisch angezeigt werden.") + QStringLiteral("\r\n\r\n") + reason;
}

bool looksLikeAddress(const QString& text) {
    const QString l = text.trimmed().toLower();
    return l.startsWith(QLatin1String("http:")) || l.startsWith(QLatin1String("https:")) ||
           l.startsWith(QLatin1String("www.")) || l.startsWith(QLatin1String("mailto:")) ||
           (l.contains(QLatin1String("://")) && !l.startsWith(QLatin1String("file:")));
}

QUrl addressUrl(const QString& address) {
    QString a = address.trimmed();
    if (a.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        a.prepend(QStringLiteral("https://"));
    return QUrl(a, QUrl::StrictMode);
}

bool sameTextNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isProtected(const QString& name, const QStringList& protectedNames) {
    for (const QString& p : protectedNames)
        if (sameTextNoCase(name, p) || sameTextNoCase(QFileInfo(name).completeBaseName(), QFileInfo(p).completeBaseName()))
            return true;
    return false;
}

// Plain file kinds the file management may touch.
bool isManagedFileExtension(const QString& suffixLower) {
    static const QStringList plain = {QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("lst"),
                                      QStringLiteral("ged"), QStringLiteral("opt"), QStringLiteral("sor"),
                                      QStringLiteral("sql")};
    return plain.contains(suffixLower) || suffixLower.startsWith(QLatin1String("ln")) ||
           suffixLower.startsWith(QLatin1String("lv"));
}

}  // namespace

// ---------------------------------------------------------------- opening

bool IsSafeAddress(const QString& address) {
    const QUrl url = addressUrl(address);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool IsSafeDocument(const QString& path) {
    const QFileInfo fi(path);
    return safeExtensions().contains(fi.suffix().toLower());
}

Launcher setLauncher(Launcher l) {
    Launcher previous = std::move(launcher());
    launcher() = std::move(l);
    return previous;
}

bool IsPictureListFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return name.startsWith(QLatin1String("BL_"), Qt::CaseInsensitive) && name.toLower().endsWith(QLatin1String(".txt"));
}

bool ReportMissingPictureList(const QString& path) {
    if (!IsPictureListFile(path))
        return false;
    if (!QFileInfo::exists(path))
        warn(QStringLiteral("BilderListe \r\n\r\n") + path + QStringLiteral("\r\n\r\n") + QStringLiteral("nicht gefunden"));
    return !QFileInfo::exists(path);
}

bool OpenFileExternally(const QString& path, const OpenContext& context) {
    if (IsPictureListFile(path) && !looksLikeAddress(path)) {
        if (ReportMissingPictureList(path))
            return true;
        if (context.pictureList && context.pictureList(path))
            return true;
        // Without the picture tools a list is still no document for the desktop.
        warn(cannotShow(path, QStringLiteral("Bilderlisten werden vom Bildbetrachter angezeigt.")));
        return false;
    }
    const bool address = looksLikeAddress(path);
    auto status = [&](const QString& text) {
        if (context.status)
            context.status(text);
    };
    QUrl url;
    if (address) {
        if (!IsSafeAddress(path)) {
            warn(cannotShow(path, QStringLiteral("Nur Internet-Adressen mit http, https oder mailto werden geöffnet.")));
            return false;
        }
        url = addressUrl(path);
    } else {
        const QFileInfo fi(path);
        if (!IsSafeDocument(path) || fi.isDir()) {
            warn(cannotShow(path, QStringLiteral("Dieser Dateityp wird nicht geöffnet (nur Dokumente, Bilder, Audio- und Video-Dateien).")));
            return false;
        }
        if (!fi.exists()) {
            warn(cannotShow(path, QStringLiteral("Datei wurde nicht gefunden.")));
            return false;
        }
        url = QUrl::fromLocalFile(fi.absoluteFilePath());
    }
    status(address ? QStringLiteral("Verbindung wird hergestellt") : QStringLiteral("Datei wird geladen"));
    bool ok = false;
    try {
        ok = launch(url);
        if (!ok)
            warn(cannotShow(path, QStringLiteral("Kein Programm zum Anzeigen gefunden.")));
    } catch (...) {
        warn(QStringLiteral("Datei ") + path + QStringLiteral("\r\n") + QStringLiteral("kann nicht automatisch angezeigt werden"));
    }
    status(QString());
    return ok;
}

bool OpenInternetUrl(const QString& address, bool internetAllowed, const std::function<void()>& disclaimer,
                     const OpenContext& context) {
    if (disclaimer)
        disclaimer();
    if (!internetAllowed) {
        warn(QStringLiteral("Internet-Datei\r\n\r\n") + address + QStringLiteral("\r\n\r\n") +
             QStringLiteral("Internet-Zugang ist seitens Vorlind nicht aktiviert") + QStringLiteral("\r\n\r\n") +
             QStringLiteral("siehe Einstellungen - Einstellungen"));
        return false;
    }
    return OpenFileExternally(address, context);
}

QString HelpPagePath(const QString& page) {
    const QString name = page.isEmpty() ? QStringLiteral("index.htm") : page;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")))
        return QString();
    for (const QString& folder : {commonWindowPlaces().userDataDir + QStringLiteral("../AF_Hilfe/"),
                                  commonWindowPlaces().programDir + QStringLiteral("AF_Hilfe/")}) {
        const QString path = QDir::cleanPath(folder + name);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

// ---------------------------------------------------------------- file management

const QList<ManagedKind>& ManagedKinds() {
    static const QList<ManagedKind> kinds = {
        {2, QStringLiteral("Paradox (*.db)"), QStringLiteral("*.db-Tabellen"), true, true},
        {3, QStringLiteral("dBase (*.dbf)"), QStringLiteral("*.dbf-Tabellen"), true, true},
        {4, QStringLiteral("GEDCOM-Dateien (*.ged)"), QStringLiteral("*.ged-Dateien"), false, true},
        {5, QStringLiteral("Text (*.txt)"), QStringLiteral("*.txt-Dateien"), false, true},
        {6, QStringLiteral("Liste (*.lst)"), QStringLiteral("*.lst-Dateien"), false, true},
        {8, QStringLiteral("Optionen (*.opt)"), QStringLiteral("*.opt-Dateien"), false, true},
        {9, QStringLiteral("Sortierungen (*.sor)"), QStringLiteral("*.sor-Dateien"), false, true},
        {10, QStringLiteral("Quellen-Dateien (*.rtf *.txt)"), QStringLiteral("*.rtf-Dateien"), false, true},
        {11, QStringLiteral("SQL-Dateien (*.sql)"), QStringLiteral("*.sql-Dateien"), false, true},
        {12, QStringLiteral("Listenvorlagen (*.ln* *.lv*)"), QStringLiteral("*.ln*-, *.lv*-Dateien"), false, false},
    };
    return kinds;
}

const ManagedKind* ManagedKindByNumber(int number) {
    for (const ManagedKind& k : ManagedKinds())
        if (k.number == number)
            return &k;
    return nullptr;
}

QString CheckTable(const QString& path, const QStringList& protectedNames) {
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().toLower();
    if (suffix != QLatin1String("db") && suffix != QLatin1String("dbf"))
        return QStringLiteral("Operation nicht möglich: Vorlind-Systemtabelle");
    if (isProtected(fi.fileName(), protectedNames))
        return QStringLiteral("Operation nicht möglich, unzulässiger TabellenName:\r\n\r\n") + fi.fileName();
    return QString();
}

QString CheckFile(const QString& path) {
    if (!isManagedFileExtension(QFileInfo(path).suffix().toLower()))
        return QStringLiteral("Operation nicht möglich: falscher Dateityp");
    return QString();
}

QString CheckNewName(const QString& path, const QString& newName, const QStringList& protectedNames) {
    const QString name = newName.trimmed();
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")) ||
        name == QLatin1String("."))
        return QStringLiteral("Unzulässiger Name:\r\n\r\n") + newName;
    const QString oldSuffix = QFileInfo(path).suffix().toLower();
    const QString newSuffix = QFileInfo(name).suffix().toLower();
    if (oldSuffix != newSuffix)
        return QStringLiteral("Sie dürfen nicht die Dateierweiterung ändern!");
    if (isProtected(name, protectedNames))
        return QStringLiteral("Operation nicht möglich, unzulässiger TabellenName:\r\n\r\n") + name;
    if (QFileInfo::exists(QFileInfo(path).absolutePath() + QLatin1Char('/') + name))
        return QStringLiteral("Eine Datei dieses Namens gibt es schon:\r\n\r\n") + name;
    return QString();
}

bool DeleteManaged(const ManagedKind& kind, const QString& path, const QStringList& protectedNames) {
    const QString refusal = kind.tables ? CheckTable(path, protectedNames) : CheckFile(path);
    if (!refusal.isEmpty()) {
        warn(refusal);
        return false;
    }
    if (kind.tables) {
        try {
            db::deleteTable(path);
        } catch (const db::DbError& e) {
            warn(QStringLiteral("Tabelle konnte nicht gelöscht werden!\r\n\r\n") + e.message());
            return false;
        }
        return true;
    }
    if (!QFile::remove(path)) {
        warn(QStringLiteral("Datei konnte nicht gelöscht werden!"));
        return false;
    }
    return true;
}

bool RenameManaged(const ManagedKind& kind, const QString& path, const QStringList& protectedNames) {
    const QString refusal = kind.tables ? CheckTable(path, protectedNames) : CheckFile(path);
    if (!refusal.isEmpty()) {
        warn(refusal);
        return false;
    }
    QString name = QFileInfo(path).fileName();
    if (!ui::interaction().inputText(QStringLiteral("Namen ändern"), QStringLiteral("Geben Sie den neuen Namen ein:"), name))
        return false;
    if (name.trimmed() == QFileInfo(path).fileName())
        return false;
    const QString bad = CheckNewName(path, name, protectedNames);
    if (!bad.isEmpty()) {
        warn(bad);
        return false;
    }
    const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + name.trimmed();
    if (kind.tables) {
        try {
            db::renameTable(path, name.trimmed());
        } catch (const db::DbError& e) {
            warn(QStringLiteral("Fehler beim Umbenennen der Tabelle!\r\n\r\n") + e.message());
            return false;
        }
        return true;
    }
    if (!QFile::rename(path, target)) {
        warn(QStringLiteral("Fehler beim Umbenennen der Datei!"));
        return false;
    }
    return true;
}

}  // namespace externalfiles
