/*
 * Looks a character up in the given width table, then tries the first character of its Unicode
 * decomposition, "u" for "ü".
 */
#include "common/charadvance.h"

#include <QString>

int CharAdvance(QChar c, const AdvanceTable& widths) {
    const auto listed = [&widths](char16_t u) { return u >= 32 && u <= 126 ? int(widths[size_t(u - 32)]) : -1; };
    if (const int w = listed(c.unicode()); w >= 0)
        return w;
    const QString base = c.decomposition();
    return base.isEmpty() ? -1 : listed(base.at(0).unicode());
}
