#pragma once
// Foldable texts of person pages and the keys read from a result row's sort key.
//
// A long text is marked "#klapp0#" heading "#klapp1#" body "#klapp2#" by WrapCollapsible
// (sitetext.h) while its text is built; ExpandCollapsibleMarkers turns the marks into the
// folding block of the page (or drops them when texts are not foldable). The marks are the
// program's own: a text that the user typed is escaped before it is wrapped, so a mark-like
// text in a memo never becomes markup of its own (ExpandCollapsibleMarkers only replaces the
// exact marks).

#include <QString>

namespace html {

inline const QString kKlapp0 = QStringLiteral("#klapp0#");
inline const QString kKlapp1 = QStringLiteral("#klapp1#");
inline const QString kKlapp2 = QStringLiteral("#klapp2#");
inline const QString kFoldSwitch =
    QStringLiteral("<span class=\"auf\">[-]</span><span class=\"zu\">[+]</span><div class=\"txt\">");

// The marks as folding blocks (foldable) or removed (not foldable).
QString ExpandCollapsibleMarkers(const QString& text, bool foldable);
// Finished HTML folded directly: with `foldable` and a body over 300 characters the heading
// (without its "<br>\r\n") and the body in a folding block, else heading + body.
QString WrapCollapsibleBlock(const QString& heading, const QString& body, bool foldable);
QString WrapCollapsibleIndented(const QString& heading, const QString& body, bool foldable);

// Keys of a sort value "surname !given !date !": SortGroupKey is in sitetext.h.
// Surname, blank, "!", given name; "?" without two "!"; an empty given name gives the surname.
QString SubgroupKey(const QString& sort);
// The given name between the first and second "!"; "?" when empty or missing.
QString GivenNameKey(const QString& sort);

// "<a href=\"{t-page}#{key}\">" of a source text entry on source text page `page`.
QString SourceTextAnchorLink(const QString& key, int page);

}  // namespace html
