/*
 * Opens documents and web addresses with the desktop's programs and carries out delete and rename
 * for the file management window. Opening runs through one check that sorts the target into a
 * verdict; only a document or a web address goes on to the opener, and every other verdict ends in
 * a message to the user. Deleting and renaming first ask the Check functions, which return an
 * empty string for "allowed" and otherwise the text to show. The replaceable parts, the opener and
 * the notice for a missing viewer, are process-wide and hand back their predecessor when replaced.
 */
#include "commonwin/externalfiles.h"

#include "commonwin/safeopen.h"

#include "common/windowsettings.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace externalfiles {

namespace {

// The desktop is reached through the one opener of the safe-open rules, so that tests
// replace a single seam and nothing reaches the desktop past those rules.
commonwin::DocumentOpener desktopOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void warn(const QString& text) { ui::interaction().showMessage(int(ui::MessageKind::Warning), text); }

// Takes the path as the user gave it, so messages do not show a scheme added on the way.
QString cannotShow(const QString& path, const QString& reason) {
    return QStringLiteral("Datei ") + path + QStringLiteral("\r\n") +
           QStringLiteral("kann nicht automatisch angezeigt werden.") + QStringLiteral("\r\n\r\n") + reason;
}

// "www.example.org" is an address without its scheme; it is opened as https.
QString withScheme(const QString& target) {
    const QString t = target.trimmed();
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QStringLiteral("https://") + t;
    return t;
}

// Empty until setNoViewerNotice() installs one; TellNoViewer() tests for that.
NoViewerNotice& noViewerNotice() {
    static NoViewerNotice notice;
    return notice;
}

bool sameTextNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Base names are compared as well, so a protected "Person.db" also covers "person.dbf" and any
// other extension of that name.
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
    // Prefix tests, because the list templates carry varying endings: "ln1" and "lvx" both pass.
    // The suffix must already be in small letters.
    return plain.contains(suffixLower) || suffixLower.startsWith(QLatin1String("ln")) ||
           suffixLower.startsWith(QLatin1String("lv"));
}

}  // namespace

// ---------------------------------------------------------------- opening

bool IsSafeAddress(const QString& address) {
    return commonwin::checkOpenable(withScheme(address)).verdict == commonwin::OpenVerdict::WebAddress;
}

// Looks at the extension alone and never touches the file. A true answer therefore does not mean
// that OpenFileExternally() will accept it.
bool IsSafeDocument(const QString& path) { return commonwin::isOpenableExtension(QFileInfo(path).suffix()); }

Launcher setLauncher(Launcher l) {
    // An empty launcher restores the desktop's own opener instead of leaving none. The previous
    // one is returned so that it can be put back.
    return commonwin::setDocumentOpener(l ? std::move(l) : desktopOpener());
}

NoViewerNotice setNoViewerNotice(NoViewerNotice notice) {
    // Moved out before the new notice takes its place, so the caller can restore it later.
    NoViewerNotice previous = std::move(noViewerNotice());
    noViewerNotice() = std::move(notice);
    return previous;
}

QString NoViewerText(const QString& pathOrAddress) {
    return QStringLiteral("Datei ") + QDir::toNativeSeparators(pathOrAddress) +
           QStringLiteral(" kann nicht automatisch angezeigt werden (kein Programm dafür eingerichtet)");
}

// Tells the user in exactly one way: through the installed notice, else through the fallback, else
// in a warning box.
void TellNoViewer(const QString& pathOrAddress, const std::function<void(const QString&)>& fallback) {
    const QString text = NoViewerText(pathOrAddress);
    if (noViewerNotice()) {
        // An address has no folder, so the notice gets an empty one and must cope with that.
        const QString folder =
            commonwin::looksLikeAddress(pathOrAddress) ? QString() : QFileInfo(pathOrAddress).absolutePath();
        noViewerNotice()(text, folder);
    } else if (fallback) {
        fallback(text);
    } else {
        warn(cannotShow(pathOrAddress, QStringLiteral("Kein Programm zum Anzeigen gefunden.")));
    }
}

bool IsPictureListFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return name.startsWith(QLatin1String("BL_"), Qt::CaseInsensitive) && name.toLower().endsWith(QLatin1String(".txt"));
}

bool ReportMissingPictureList(const QString& path) {
    // Any other file gives false without a message, so false means "not a missing picture list"
    // and not "the file exists".
    if (!IsPictureListFile(path))
        return false;
    if (!QFileInfo::exists(path))
        warn(QStringLiteral("BilderListe \r\n\r\n") + path + QStringLiteral("\r\n\r\n") + QStringLiteral("nicht gefunden"));
    return !QFileInfo::exists(path);
}

// True means the request is dealt with, not necessarily that something opened: a missing picture
// list also gives true once the user has been told. Every false comes after a message, either a
// warning here or the one from TellNoViewer().
bool OpenFileExternally(const QString& path, const OpenContext& context) {
    const QString target = withScheme(path);
    // Picture lists are taken out before the general check, since their ".txt" ending would make
    // them look like ordinary text. An address that merely ends in such a name is not treated as a
    // list.
    if (IsPictureListFile(path) && !commonwin::looksLikeAddress(target)) {
        if (ReportMissingPictureList(path))
            return true;
        // The viewer may decline by returning false; the warning below then follows.
        if (context.pictureList && context.pictureList(path))
            return true;
        // Without the picture tools a list is still no document for the desktop.
        warn(cannotShow(path, QStringLiteral("Bilderlisten werden vom Bildbetrachter angezeigt.")));
        return false;
    }
    // One set of rules decides what may be opened: the kind by its extension and, for a
    // local file, by its content too, so that a script named "bericht.pdf" is refused.
    const commonwin::OpenCheck check = commonwin::checkOpenable(target);
    switch (check.verdict) {
    case commonwin::OpenVerdict::Document:
    case commonwin::OpenVerdict::WebAddress:
        break;
    case commonwin::OpenVerdict::BadScheme:
        warn(cannotShow(path, QStringLiteral("Nur Internet-Adressen mit http, https oder mailto werden geöffnet.")));
        return false;
    case commonwin::OpenVerdict::Missing:
        // "Not found" is said only for a kind that could have been opened. A folder or a foreign
        // file type falls through to the refusal text, which names the real obstacle.
        if (!QFileInfo(target).isDir() && commonwin::isOpenableExtension(QFileInfo(target).suffix())) {
            warn(cannotShow(path, QStringLiteral("Datei wurde nicht gefunden.")));
            return false;
        }
        [[fallthrough]];
    case commonwin::OpenVerdict::Empty:
    case commonwin::OpenVerdict::Refused:
        warn(cannotShow(path, QStringLiteral("Dieser Dateityp wird nicht geöffnet (nur Dokumente, Bilder, Audio- und Video-Dateien).")));
        return false;
    }
    // Only two verdicts get this far, so anything but a web address is a document.
    const bool address = check.verdict == commonwin::OpenVerdict::WebAddress;
    auto status = [&](const QString& text) {
        if (context.status)
            context.status(text);
    };
    status(address ? QStringLiteral("Verbindung wird hergestellt") : QStringLiteral("Datei wird geladen"));
    bool ok = false;
    bool failed = false;
    // An exception from the opener must not leave the status line standing; it is noted here and
    // reported after the line has been cleared.
    try {
        QString why;
        ok = commonwin::openDocument(target, &why);
    } catch (...) {
        failed = true;
    }
    // Cleared before any message, because TellNoViewer() may write its own text to the same status
    // line.
    status(QString());
    if (failed)
        warn(QStringLiteral("Datei ") + path + QStringLiteral("\r\n") + QStringLiteral("kann nicht automatisch angezeigt werden"));
    else if (!ok)
        TellNoViewer(path, context.status);
    return ok;
}

// The disclaimer runs before the permission is looked at, so it is shown even when the address is
// then refused.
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
    // No page name means the start page.
    const QString name = page.isEmpty() ? QStringLiteral("index.htm") : page;
    // The name must be a bare file name. A separator or ".." could lead out of the help folders,
    // so such a name gives the same empty result as a page that is not found.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")))
        return QString();
    // The user's own help folder is searched first and wins over the one in the program folder. It
    // lies beside the data folder: ".../Vorlind/AF_Daten/" plus "../AF_Hilfe/" is cleaned to
    // ".../Vorlind/AF_Hilfe/".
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
    // The numbers have a gap (there is no 7) and start at 2, so they are no positions in the list;
    // look a kind up with ManagedKindByNumber().
    static const QList<ManagedKind> kinds = {
        {2, QStringLiteral("Tabellen (*.db)"), QStringLiteral("*.db-Tabellen"), true, true},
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

// The pointer leads into the static list and stays valid until the program ends. An unknown
// number, 7 for instance, gives nullptr.
const ManagedKind* ManagedKindByNumber(int number) {
    for (const ManagedKind& k : ManagedKinds())
        if (k.number == number)
            return &k;
    return nullptr;
}

QString CheckTable(const QString& path, const QStringList& protectedNames) {
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().toLower();
    // The type is tested before the name, so a file of another kind gets the first message even if
    // its name is protected too.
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

// Checks run from the form of the name to the state of the disk, and the first one that fails
// supplies the text. The caller must trim the name itself before using it, since only a trimmed
// copy is checked here.
QString CheckNewName(const QString& path, const QString& newName, const QStringList& protectedNames) {
    const QString name = newName.trimmed();
    // Separators and ".." would turn a rename into a move to another folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")) ||
        name == QLatin1String("."))
        return QStringLiteral("Unzulässiger Name:\r\n\r\n") + newName;
    const QString oldSuffix = QFileInfo(path).suffix().toLower();
    const QString newSuffix = QFileInfo(name).suffix().toLower();
    // Compared in small letters, so "liste.TXT" may become "liste.txt". The ending must stay
    // because the kind of a file is judged by it.
    if (oldSuffix != newSuffix)
        return QStringLiteral("Sie dürfen nicht die Dateierweiterung ändern!");
    // Protects the target as well; CheckTable() has covered the old name only.
    if (isProtected(name, protectedNames))
        return QStringLiteral("Operation nicht möglich, unzulässiger TabellenName:\r\n\r\n") + name;
    if (QFileInfo::exists(QFileInfo(path).absolutePath() + QLatin1Char('/') + name))
        return QStringLiteral("Eine Datei dieses Namens gibt es schon:\r\n\r\n") + name;
    return QString();
}

bool DeleteManaged(const ManagedKind& kind, const QString& path, const QStringList& protectedNames) {
    // The kind chosen in the window decides which rule applies. A table kind therefore refuses a
    // text file, and a file kind refuses a ".db" table.
    const QString refusal = kind.tables ? CheckTable(path, protectedNames) : CheckFile(path);
    if (!refusal.isEmpty()) {
        warn(refusal);
        return false;
    }
    if (kind.tables) {
        try {
            // Tables go through the database layer, which reports failure by exception; plain
            // files below report it by their return value. Both end in a warning and false.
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

// Runs in this order: may the old file be touched, what is the new name, is that name allowed,
// then the rename itself. False covers a cancelled or unchanged name too, and those two come
// without a message.
bool RenameManaged(const ManagedKind& kind, const QString& path, const QStringList& protectedNames) {
    const QString refusal = kind.tables ? CheckTable(path, protectedNames) : CheckFile(path);
    if (!refusal.isEmpty()) {
        warn(refusal);
        return false;
    }
    // Goes into the input box as the suggestion and comes back with what the user typed.
    QString name = QFileInfo(path).fileName();
    if (!ui::interaction().inputText(QStringLiteral("Namen ändern"), QStringLiteral("Geben Sie den neuen Namen ein:"), name))
        return false;
    // Must come before CheckNewName(), which would otherwise report the unchanged name as already
    // taken.
    if (name.trimmed() == QFileInfo(path).fileName())
        return false;
    const QString bad = CheckNewName(path, name, protectedNames);
    if (!bad.isEmpty()) {
        warn(bad);
        return false;
    }
    // Built from the trimmed name, the same form that was checked, and in the old folder.
    const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + name.trimmed();
    if (kind.tables) {
        try {
            // The table layer takes just the new name, while QFile::rename below needs the full
            // target path.
            db::renameTable(path, name.trimmed());
        } catch (const db::DbError& e) {
            warn(QStringLiteral("Fehler beim Umbenennen der Tabelle!\r\n\r\n") + e.message());
            return false;
        }
        return true;
    }
    // QFile::rename does not overwrite, so a file that appeared since the check makes it fail
    // instead of being lost.
    if (!QFile::rename(path, target)) {
        warn(QStringLiteral("Fehler beim Umbenennen der Datei!"));
        return false;
    }
    return true;
}

QStringList DroppedLocalFiles(const QMimeData* data) {
    QStringList files;
    // Null data and data without URLs both give an empty list, so a drop handler can pass on what
    // it gets.
    if (!data || !data->hasUrls())
        return files;
    // Web addresses in a mixed drop are left out; the local files keep their order.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

}  // namespace externalfiles
