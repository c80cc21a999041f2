/*
 * Gathers the pictures that pages show while they are written, and passes background-topic
 * references on to an installed collector. A recorded picture is a file name plus a one-line
 * caption, behind which the pages that showed it are appended with an origin mark;
 * RecordedCaptionHtml takes such an entry apart again into escaped text and links. Recorder and
 * collector are file-wide variables that scope objects replace and put back, so scopes have to end
 * in the reverse order of their creation. The origin page must be set before its pictures are
 * recorded, since it supplies the link and often the category.
 */
#include "html/picturerecorder.h"

#include "common/htmltext.h"
#include "commonwin/pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace html {

namespace {

PictureRecorder* gActivePictureRecorder = nullptr;
BackgroundTopicCollector gActiveTopicCollector;

const QString kRecOriginMark = QStringLiteral(" $L$ ");
const QString kRecLineBreak = QStringLiteral("§§");

// A page of the site as an origin: a file name of letters, digits, "_" and "-" (with
// folders of the same letters below the html folder), ".htm", and an anchor of letters and
// digits. Anything else is no origin.
bool recIsSiteOrigin(const QString& origin) {
    static const QRegularExpression plain(
        QStringLiteral("^(?:[A-Za-z0-9_-]+/)*[A-Za-z0-9_-]+\\.html?(?:#[A-Za-z0-9_]+)?$"));
    return plain.match(origin).hasMatch();
}

// A caption on one line of a list file: line breaks as "§§", the origin mark taken out of
// the text so that it cannot be mistaken for an origin.
QString recOneLine(QString caption) {
    // "\r\n" is tried first, so a Windows line end becomes one mark and not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    caption.replace(breaks, kRecLineBreak);
    caption.replace(QStringLiteral("$L$"), QStringLiteral("$ L $"));
    return caption.trimmed();
}

}  // namespace

PictureRecorder::PictureRecorder(PictureOverviewStructure structure, bool commentFallback, QString pictureRoot)
    : structure_(structure), commentFallback_(commentFallback), root_(std::move(pictureRoot)) {}

void PictureRecorder::setOriginPage(const QString& page) { origin_ = page; }

bool PictureRecorder::any() const {
    for (const PictureCategoryList& l : lists_)
        if (!l.pictures.isEmpty())
            return true;
    return false;
}

int PictureRecorder::PageCategory(const QString& page) {
    const QString name = QFileInfo(page).fileName().toLower();
    // The place pattern has to be tried before the general one, which matches it too:
    // "bon000001.htm" must answer 2 and not 3.
    static const QRegularExpression placeDescriptions(QStringLiteral("^bon\\d"));
    static const QRegularExpression descriptions(QStringLiteral("^b[a-z]{2}\\d"));
    static const QRegularExpression sourceList(QStringLiteral("^q\\d"));
    if (placeDescriptions.match(name).hasMatch())
        return 2;
    if (descriptions.match(name).hasMatch())
        return 3;
    if (sourceList.match(name).hasMatch())
        return 5;
    return 1;
}

int PictureRecorder::categoryOf(const QString& foundPath) const {
    switch (structure_) {
    case PictureOverviewStructure::Unstructured:
        return 1;
    case PictureOverviewStructure::ByOccurrence:
        return PageCategory(origin_);
    case PictureOverviewStructure::ByStorage:
        break;
    }
    // The folders between the picture folder and the picture, the nearest first.
    QString folders = foundPath.isEmpty() ? QString() : QFileInfo(foundPath).absolutePath();
    if (!root_.isEmpty()) {
        // The root is cut off so that folder names above it do not count: with the root
        // "/orte/bilder", a picture in "/orte/bilder/karten" is judged by "karten" alone and gets
        // 7.
        const QString root = QDir(root_).absolutePath();
        if (folders.startsWith(root))
            folders = folders.mid(root.size());
    }
    const QStringList parts = folders.toLower().split(u'/', Qt::SkipEmptyParts);
    static const std::pair<const char*, int> kinds[] = {
        {"personen", 1}, {"orte", 2}, {"quellen", 5}, {"sachen", 6}, {"karten", 7}};
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        for (const auto& [folder, category] : kinds)
            if (*it == QLatin1String(folder))
                return category;
    // A picture in no such folder counts by the page that shows it.
    return PageCategory(origin_);
}

void PictureRecorder::record(const QString& name, const QString& foundPath, const QString& caption,
                             const QString& anchor) {
    // The list names a picture by its file name; the album finds it below the picture folder.
    QString file = name.trimmed();
    file.replace(u'\\', u'/');
    // A name that ends in a slash leaves an empty last part, and then nothing is recorded.
    file = file.section(u'/', -1);
    if (file.isEmpty())
        return;
    QString origin = origin_;
    if (!origin.isEmpty() && !anchor.isEmpty())
        origin += u'#' + anchor;
    // A page that fails the test costs only the link; the picture itself is still recorded.
    if (!recIsSiteOrigin(origin))
        origin.clear();
    // Categories count from 1, the array from 0.
    PictureCategoryList& list = lists_[std::size_t(categoryOf(foundPath) - 1)];
    // Only the list of this category is searched, so one file shown on pages of different kinds
    // can stand in several lists. A repeat keeps the caption of the first showing.
    const qsizetype at = list.pictures.indexOf(file);
    if (at >= 0) {
        QString& known = list.captions[at];
        // Part 0 is the caption and is skipped. Whole origins are compared, so "p1.htm#P1" is not
        // taken as present because "p1.htm#P12" is.
        if (!origin.isEmpty() && !known.split(kRecOriginMark).mid(1).contains(origin))
            known += kRecOriginMark + origin;
        return;
    }
    QString text = caption;
    if (text.trimmed().isEmpty() && commentFallback_ && !foundPath.isEmpty())
        text = ReadJpegComment(foundPath);
    text = recOneLine(text);
    if (!origin.isEmpty())
        text += kRecOriginMark + origin;
    // Both lists grow together, because a picture and its caption are matched by index alone.
    list.pictures << file;
    list.captions << text;
}

PictureRecorder* ActivePictureRecorder() { return gActivePictureRecorder; }

PictureRecorderScope::PictureRecorderScope(PictureRecorder* recorder) : previous_(gActivePictureRecorder) {
    gActivePictureRecorder = recorder;
}

PictureRecorderScope::~PictureRecorderScope() { gActivePictureRecorder = previous_; }

void CollectBackgroundTopicReferences(const QString& references) {
    if (gActiveTopicCollector && !references.trimmed().isEmpty())
        gActiveTopicCollector(references);
}

BackgroundTopicScope::BackgroundTopicScope(BackgroundTopicCollector collector)
    : previous_(std::exchange(gActiveTopicCollector, std::move(collector))) {}

BackgroundTopicScope::~BackgroundTopicScope() { gActiveTopicCollector = std::move(previous_); }

QString PlainCaptionFromHtml(const QString& html) {
    static const QRegularExpression breaks(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z]{2,8});"));
    QString text = html;
    // Breaks become white space before the other tags vanish, or "a<br>b" would run together as
    // "ab".
    text.replace(breaks, QStringLiteral("\n"));
    // Tags go before the entities are decoded, so "&lt;b&gt;" survives as the visible text "<b>".
    text.remove(tags);
    QString out;
    qsizetype last = 0;
    // Decoded text goes to a second string and is not scanned again: "&amp;lt;" gives "&lt;" and
    // not "<".
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString name = m.captured(1);
        char32_t code = 0;
        if (name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive))
            code = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt();
        else {
            static const QList<std::pair<QString, char32_t>> named = {
                {QStringLiteral("amp"), u'&'},   {QStringLiteral("lt"), u'<'},     {QStringLiteral("gt"), u'>'},
                {QStringLiteral("quot"), u'"'},  {QStringLiteral("apos"), u'\''}, {QStringLiteral("nbsp"), u' '},
                {QStringLiteral("auml"), 0xE4},  {QStringLiteral("ouml"), 0xF6},   {QStringLiteral("uuml"), 0xFC},
                {QStringLiteral("Auml"), 0xC4},  {QStringLiteral("Ouml"), 0xD6},   {QStringLiteral("Uuml"), 0xDC},
                {QStringLiteral("szlig"), 0xDF}, {QStringLiteral("deg"), 0xB0},    {QStringLiteral("sect"), 0xA7}};
            for (const auto& [n, c] : named)
                if (n == name)
                    code = c;
        }
        // An unknown name leaves the code at 0, and a number above 0x10FFFF is no character; in
        // both cases the entity stays as it was written.
        if (code > 0 && code < 0x110000)
            out += QString::fromUcs4(&code, 1);
        else
            out += m.captured(0);
    }
    out += QStringView(text).mid(last);
    // This also turns the line breaks made above into single spaces, so the result is one line.
    return out.simplified();
}

QString RecordedCaptionHtml(const QString& caption, const QString& pagePrefix) {
    const QStringList parts = caption.split(kRecOriginMark);
    QString html = HtmlEscapeText(parts.first().trimmed());
    // This follows the escaping, which would otherwise turn the tag into visible text.
    html.replace(kRecLineBreak, QStringLiteral("<br>"));
    for (const QString& part : parts.mid(1)) {
        const QString origin = part.trimmed();
        if (!recIsSiteOrigin(origin))
            continue;
        html += QStringLiteral(" <a href=\"") + HtmlEscapeAttribute(pagePrefix + origin) +
                QStringLiteral("\" class=\"quref\">[xx]</a>");
    }
    return html;
}

}  // namespace html
