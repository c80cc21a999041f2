/*
 * Turns long text into folding HTML blocks, and cuts grouping keys out of "!"-separated sort
 * values. Folding has two routes that give the same nested div structure: marks placed in a text
 * earlier are expanded here, while finished heading and body strings are wrapped directly. The
 * functions keep no state, so they can be called in any order.
 */
#include "html/collapsible.h"

#include "html/htmlsite.h"
#include "html/sitetext.h"

namespace html {

QString ExpandCollapsibleMarkers(const QString& text, bool foldable) {
    QString t = text;
    if (!foldable) {
        t.remove(kKlapp0);
        t.remove(kKlapp1);
        t.remove(kKlapp2);
        return t;
    }
    t.replace(kKlapp0, QStringLiteral("<div class=\"klapp nojav\">"));
    // Must run before the plain replacement, or the "<br>" after the mark would stay as an empty
    // line at the top of the folded body.
    t.replace(kKlapp1 + QStringLiteral("<br>"), kFoldSwitch);
    t.replace(kKlapp1, kFoldSwitch);
    // Closes two divs: the "txt" one opened by kFoldSwitch and the outer "klapp" one.
    t.replace(kKlapp2, QStringLiteral("</div></div>"));
    return t;
}

namespace {
QString wrap(const QString& opening, const QString& heading, const QString& body, bool foldable) {
    // The size counts markup too; a body of exactly 300 stays unfolded, and its heading keeps the
    // line break.
    if (!foldable || body.size() <= 300)
        return heading + body;
    QString head = heading;
    head.remove(QStringLiteral("<br>\r\n"));
    return opening + head + kFoldSwitch + body + QStringLiteral("</div></div>");
}
}  // namespace

QString WrapCollapsibleBlock(const QString& heading, const QString& body, bool foldable) {
    return wrap(QStringLiteral("<div class=\"klapp nojav\">"), heading, body, foldable);
}

QString WrapCollapsibleIndented(const QString& heading, const QString& body, bool foldable) {
    return wrap(QStringLiteral("<div class=\"einblk klapp nojav\">"), heading, body, foldable);
}

QString SubgroupKey(const QString& sort) {
    if (sort.isEmpty() || sort.count(u'!') < 2)
        return QStringLiteral("?");
    const qsizetype first = sort.indexOf(u'!');
    const qsizetype second = sort.indexOf(u'!', first + 1);
    QString key = sort.left(second).trimmed();
    if (key.isEmpty())
        return QStringLiteral("?");
    // No given name: "Meyer !!1850 !" is cut to "Meyer !", then loses the "!" and the blank before
    // it, giving "Meyer".
    if (key.endsWith(u'!') && key.count(u'!') == 1) {
        key.chop(1);
        if (!key.isEmpty())
            key.chop(1);
        key = key.trimmed();
        if (key.isEmpty())
            return QStringLiteral("?");
    }
    return key;
}

QString GivenNameKey(const QString& sort) {
    const qsizetype first = sort.indexOf(u'!');
    if (first < 0)
        return QStringLiteral("?");
    const qsizetype second = sort.indexOf(u'!', first + 1);
    if (second < 0)
        return QStringLiteral("?");
    // "Meyer !Anna !1850 !" has its marks at 6 and 12, so five characters from 7 are taken and
    // trimmed to "Anna".
    const QString key = sort.mid(first + 1, second - first - 1).trimmed();
    return key.isEmpty() ? QStringLiteral("?") : key;
}

QString SourceTextAnchorLink(const QString& key, int page) {
    return QStringLiteral("<a href=\"") + PageFileName(QStringLiteral("t"), page) + u'#' + EscapeAttribute(key) +
           QStringLiteral("\">");
}

}  // namespace html
