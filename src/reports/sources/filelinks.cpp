/*
 * Turns a file name or web address from a memo into report text. FileReferenceText checks and
 * looks up the name, then chooses between a notice, a text file's content, caption with path, and
 * a hyperlink; FileHyperlink picks the link target, copying the file or having an album written
 * first where the settings ask for it. The settings are gathered once from the options and passed
 * to both. The album writer is shared by the whole program and has to be installed before picture
 * lists can be linked.
 */
#include "reports/sources/filelinks.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "familydb/dboptions.h"
#include "familydb/media.h"
#include "reports/output/reporttext.h"
#include "reports/sources/sourceoptions.h"
#include "reports/sources/sourcetexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace reports::sources {

namespace opt = reports::options;

namespace {

// Created on first use, so installing a writer does not depend on the order in which static
// objects are set up.
HtmlAlbumWriter& albumWriter() {
    static HtmlAlbumWriter writer;
    return writer;
}

bool startsWithNoCase(const QString& s, const char* prefix) {
    return s.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool isPictureList(const QString& name) {
    return startsWithNoCase(name, "BL_") && name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

// A path for the shown text of a link without field: "\" and "/" both as "\\" (an escaped
// backslash), the rest escaped.
QString shownPath(const QString& path) {
    // Separators become "/" before escaping and "\\" after it, so none is escaped twice:
    // C:\Bilder\a.jpg is written as C:\\Bilder\\a.jpg.
    QString p = EscapeRtfText(QString(path).replace(u'\\', u'/'));
    p.replace(u'/', QStringLiteral("\\\\"));
    return p;
}

}  // namespace

FileLinkSettings FileLinkSettings::FromOptions(const familydb::OptionSource& options, const ReportStyles* styles,
                                               const QString& outputDir) {
    FileLinkSettings s;
    s.hyperlinks = options.checked(opt::mBmk);
    s.htmlMode = styles ? styles->htmlMode : -1;
    s.copyMedia = options.checked(opt::mMedFilesRTF);
    s.outputDir = outputDir;
    s.albumKind = options.number(settings::options::AlbumArt);
    s.albumPagesFolder = outputDir;
    // The folder name is joined without a separator, so outputDir must end in "/".
    s.albumImagesFolder = outputDir.isEmpty() ? QString() : outputDir + QStringLiteral("images/");
    s.albumStyleSheet = options.text(settings::options::AlbumCss);
    s.albumPictureHeight = options.number(settings::options::h2Ctr);
    // A missing or negative height would leave the album without a usable picture size, so 100
    // takes its place.
    if (s.albumPictureHeight <= 0) s.albumPictureHeight = 100;
    return s;
}

void SetHtmlAlbumWriter(HtmlAlbumWriter writer) { albumWriter() = std::move(writer); }
const HtmlAlbumWriter& htmlAlbumWriter() { return albumWriter(); }

bool IsSafeMemoFileName(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    // Two dots are refused anywhere in the name, so "a..b.jpg" is turned down as well.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String(".."))) return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == u':' || c.unicode() == 0x7F) return false;
    return true;
}

bool IsLinkableAddress(const QString& address) {
    const QString a = address.trimmed();
    return startsWithNoCase(a, "http://") || startsWithNoCase(a, "https://") || startsWithNoCase(a, "mailto:") ||
           startsWithNoCase(a, "www.");
}

QString FileHyperlink(const FileLinkSettings& settings, const QString& file, const QString& caption) {
    // Backslashes are converted first, because Qt treats them as folder separators only on
    // Windows.
    const QString name = QFileInfo(QString(file).replace(u'\\', u'/')).fileName();
    QString shown = caption.trimmed();
    if (shown.isEmpty()) shown = IsWebAddress(file) ? file : name;
    // An absolute local path stays a file even if it looks like a web address. Addresses of other
    // kinds are printed as escaped text without a link.
    if (IsWebAddress(file) && !QFileInfo(file).isAbsolute())
        return IsLinkableAddress(file) ? RtfHyperlink(file.trimmed(), shown) : EscapeRtfText(shown);

    QString target;
    if (isPictureList(name)) {
        // A picture list is linked to its HTML album; other album kinds have no page to link.
        if (settings.albumKind != 1 || !albumWriter()) return QString();
        const QString page = albumWriter()(file, caption.trimmed(), settings.albumPagesFolder,
                                           settings.albumImagesFolder, settings.albumStyleSheet,
                                           settings.albumPictureHeight);
        if (page.isEmpty()) return QString();
        target = page.toLower();
    } else if (!settings.rtf()) {
        target = name.toLower();
    } else if (settings.copyMedia && !settings.outputDir.isEmpty()) {
        // The copy keeps only the file name, so it lands in the report's folder.
        QDir().mkpath(settings.outputDir);
        const QString copy = settings.outputDir + name;
        // When source and target are the same file, removing the old copy would delete the
        // original, so the step is skipped. Otherwise the old copy has to go first, since
        // QFile::copy does not overwrite.
        if (QFileInfo(copy).absoluteFilePath() != QFileInfo(file).absoluteFilePath()) {
            QFile::remove(copy);
            QFile::copy(file, copy);
        }
        target = name;
    } else {
        target = file;
    }
    target.replace(u'\\', u'/');
    return RtfHyperlink(target, shown);
}

QString FileReferenceText(const FileLinkSettings& settings, const QString& file, const QString& caption,
                          const QString& folder) {
    const bool web = IsWebAddress(file);
    QString found;
    // Web addresses and refused names are never searched for; a refused name therefore ends in the
    // notice below.
    if (!web && IsSafeMemoFileName(file) && !folder.isEmpty())
        found = familydb::media::FindMediaFile(file, folder);
    if (found.isEmpty() && !web) return EscapeRtfText(file) + QStringLiteral(": {\\cf6 nicht vorhanden }");
    const QString shown = caption.isEmpty() ? file : caption;
    // Picture lists also end in ".txt" but are meant for the album, so they are kept out of the
    // text branch.
    if (!found.isEmpty() && found.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) && !isPictureList(file))
        return SourceTexts::TextFileContent(found, shown);
    // The hyperlink option matters for RTF runs only; HTML runs link a found file regardless.
    if ((!settings.hyperlinks && settings.rtf()) || found.isEmpty()) {
        // A web address reached here (not as an address link of its own) shows its caption.
        if (found.isEmpty()) return EscapeRtfText(shown);
        return EscapeRtfText(shown) + QStringLiteral(": ") + shownPath(found);
    }
    return FileHyperlink(settings, found, shown);
}

}  // namespace reports::sources
