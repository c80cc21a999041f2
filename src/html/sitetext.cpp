#include "html/sitetext.h"

#include "html/rtfpage.h"
#include "reports/entries/entryparts.h"

namespace html {

QString PageFileName(const QString& prefix, int number) {
    const bool lower = prefix.contains(QStringLiteral("unten"));
    QString digits = (lower && number == 0) ? QString() : QString::number(number);
    const int width = lower ? 5 : 6;
    if (!digits.isEmpty() && number >= 0)
        digits = digits.rightJustified(width, u'0');
    return prefix + digits + QStringLiteral(".htm");
}

QString RtfToHtml(const QString& rtf) {
    // The one converter of the site, without folders: a picture or file field is linked but
    // nothing is copied.
    QString plain;
    if (plainRtfToHtml(rtf, plain))
        return plain;
    RtfPage page{RtfPageSettings{}};
    return page.RtfToHtml(rtf);
}

QString SortGroupKey(const QString& sort) {
    const QString key = sort.section(u'!', 0, 0).trimmed();
    return key.isEmpty() ? QStringLiteral("?") : key;
}

QString WrapCollapsible(const QString& heading, const QString& text, bool collapsible) {
    return reports::entries::WrapCollapsible(heading, text, collapsible);
}

}  // namespace html
