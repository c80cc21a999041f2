#include "commonwin/safeopen.h"

#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSet>

namespace commonwin {

namespace {

// Whether the desktop names a program for the file's type (or the address's scheme). The
// desktop's opener starts in the background and reports success even when it then finds no
// program, so the question is asked first. Unknown (no xdg-mime) counts as yes.
bool desktopHasProgramFor(const QUrl& url) {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true;
    const QString type = url.isLocalFile()
                             ? QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name()
                             : QStringLiteral("x-scheme-handler/") + url.scheme().toLower();
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return true;
    }
    return p.exitCode() != 0 || !p.readAllStandardOutput().trimmed().isEmpty();
}

// Hands the file or address to the desktop's opener and learns whether a program could be
// started: the opener ends at once with an error when none can (no browser, no program for
// the type), while one that started a program ends with success or keeps running as it. Its
// answer is awaited briefly; an opener still running counts as a started program.
bool openWithDesktop(const QUrl& url) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(url);
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(xdgOpen);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted(3000)) {
        process->deleteLater();
        return false;
    }
    if (!process->waitForFinished(2500))
        return true;
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

DocumentOpener& opener() {
    static DocumentOpener o = [](const QUrl& url) { return desktopHasProgramFor(url) && openWithDesktop(url); };
    return o;
}

const QSet<QString>& openableExtensions() {
    static const QSet<QString> set = [] {
        QSet<QString> s = {
            // documents
            "txt", "rtf", "doc", "docx", "docm", "odt", "ott", "pdf", "wpd", "htm", "html", "mht",
            "mhtml", "xml", "wri", "wps", "xls", "xlsx", "ods", "csv", "ppt", "pptx", "odp", "djvu",
            "djv", "ps", "eps", "epub", "md", "ged", "tex", "odg", "vsd", "lst", "gv",
            // pictures
            "bmp", "jpg", "jpeg", "jpe", "gif", "png", "ico", "tif", "tiff", "webp", "svg", "pcx",
            "psd", "xcf", "jp2", "heic",
            // audio
            "wav", "wma", "mp3", "mid", "midi", "rmi", "aif", "aiff", "ogg", "oga", "flac", "m4a",
            "opus", "aac",
            // video
            "avi", "wmv", "mpg", "mpeg", "mov", "mp4", "m4v", "mkv", "webm", "ogv", "flv", "3gp"};
        for (const QByteArray& f : QImageReader::supportedImageFormats())
            s.insert(QString::fromLatin1(f).toLower());
        return s;
    }();
    return set;
}

// Content kinds that the desktop may run instead of showing.
bool isRunnableMime(const QMimeType& mime) {
    static const char* const runnable[] = {
        "application/x-executable",     "application/x-pie-executable", "application/x-sharedlib",
        "application/x-desktop",        "application/x-shellscript",    "application/x-msdownload",
        "application/x-ms-dos-executable", "application/x-msi",        "application/x-ms-shortcut",
        "application/x-perl",           "application/x-python-bytecode", "text/x-python",
        "text/x-python3",               "application/x-ruby",           "application/x-java-archive",
        "application/java-archive",     "application/x-appimage",       "application/vnd.appimage",
        "application/x-csh",            "application/x-bat",            "application/x-executable-script",
        "application/x-mach-binary",    "application/x-elf",            "application/javascript",
        "text/javascript"};
    for (const char* name : runnable) {
        const QString n = QString::fromLatin1(name);
        if (mime.name() == n || mime.inherits(n))
            return true;
    }
    return false;
}

bool startsLikeProgram(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(64);
    if (head.startsWith("#!") || head.startsWith("\x7f" "ELF") || head.startsWith("MZ"))
        return true;
    return head.trimmed().startsWith("[Desktop Entry]");
}

// A mail address with "attach" or "attachment" parameters would have the mail program
// attach files of the user's disk to a mail that a link from the data prepares; those
// parameters are dropped, subject and body stay.
QUrl withoutAttachments(QUrl url) {
    if (!url.hasQuery())
        return url;
    QStringList kept;
    const QStringList items = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (const QString& item : items) {
        const QString name = QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 0, 0).toUtf8()).trimmed().toLower();
        if (name != QLatin1String("attach") && name != QLatin1String("attachment"))
            kept << item;
    }
    if (kept.size() != items.size())
        url.setQuery(kept.isEmpty() ? QString() : kept.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

OpenCheck refused(OpenVerdict verdict, const QString& reason) {
    OpenCheck c;
    c.verdict = verdict;
    c.reason = reason;
    return c;
}

}  // namespace

bool looksLikeAddress(const QString& target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // "C:\..." is a drive letter (a one-letter scheme), never an address.
    return scheme.match(target.trimmed()).hasMatch();
}

bool isOpenableExtension(const QString& suffix) {
    return !suffix.isEmpty() && openableExtensions().contains(suffix.toLower());
}

OpenCheck checkOpenable(const QString& target) {
    const QString t = target.trimmed();
    if (t.isEmpty())
        return refused(OpenVerdict::Empty, QStringLiteral("Keine Datei angegeben"));
    if (looksLikeAddress(t) || t.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
        QUrl url = QUrl(t, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            url = QUrl(QStringLiteral("http://") + t, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
        const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
        if (!url.isValid() || !(web || mail))
            return refused(OpenVerdict::BadScheme,
                           QStringLiteral("Die Adresse ") + t +
                               QStringLiteral(" wird nicht geöffnet (nur http, https und mailto)."));
        if (mail)
            url = withoutAttachments(url);
        OpenCheck c;
        c.verdict = OpenVerdict::WebAddress;
        c.url = url;
        return c;
    }
    const QFileInfo fi(t);
    if (!fi.exists() || !fi.isFile())
        return refused(OpenVerdict::Missing, QStringLiteral("Datei ") + t + QStringLiteral(" nicht vorhanden"));
    const QString canonical = fi.canonicalFilePath();
    const QFileInfo real(canonical);
    const QString refusal = QStringLiteral("Die Datei ") + t +
                            QStringLiteral(" ist kein Dokument und wird nicht geöffnet.");
    // A link is judged by what it points to.
    if (!isOpenableExtension(fi.suffix()) || !isOpenableExtension(real.suffix()))
        return refused(OpenVerdict::Refused, refusal);
    QMimeDatabase mimes;
    if (isRunnableMime(mimes.mimeTypeForFile(canonical, QMimeDatabase::MatchContent)) ||
        isRunnableMime(mimes.mimeTypeForFile(canonical, QMimeDatabase::MatchExtension)) ||
        startsLikeProgram(canonical))
        return refused(OpenVerdict::Refused, refusal);
    OpenCheck c;
    c.verdict = OpenVerdict::Document;
    c.url = QUrl::fromLocalFile(canonical);
    return c;
}

bool openDocument(const QString& target, QString* why) {
    const OpenCheck c = checkOpenable(target);
    if (!c.allowed()) {
        if (why)
            *why = c.reason;
        return false;
    }
    if (!opener() || !opener()(c.url)) {
        if (why)
            *why = target + QStringLiteral(" kann nicht geöffnet werden.");
        return false;
    }
    return true;
}

bool openFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    return opener() && opener()(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool openRecordFile(const QString& target) {
    const OpenCheck c = checkOpenable(target);
    if (!c.allowed()) {
        ui::interaction().showMessage(2, c.reason);
        return false;
    }
    if (c.verdict == OpenVerdict::Document &&
        !ui::interaction().askYesNo(QStringLiteral("Datei ") + QDir::toNativeSeparators(c.url.toLocalFile()) +
                                    QStringLiteral(" öffnen?")))
        return false;
    QString why;
    if (!openDocument(target, &why)) {
        ui::interaction().showMessage(2, why);
        return false;
    }
    return true;
}

DocumentOpener setDocumentOpener(DocumentOpener o) {
    DocumentOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

}  // namespace commonwin
