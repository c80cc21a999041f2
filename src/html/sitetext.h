#pragma once
// The small text services of the web-site generator that the report builders use: the
// file names of the site's pages, RTF fragments turned into HTML, the sort group of a list
// row and the collapsible wrapping of long texts. Pure functions, no window.

#include <QString>

namespace html {

// The file name of a page of the site: prefix + number with at least six digits + ".htm";
// for a prefix holding "unten" at least five digits, and the number 0 left out.
QString PageFileName(const QString& prefix, int number);

// An RTF fragment as HTML: hexadecimal and Unicode character escapes become characters,
// the quotation-mark control words typographic quotes, "{\b ...}" and "{\i ...}" bold and
// italic, "\par" and "\line" line breaks, hyperlink fields links (only http, https and
// mailto addresses; other targets keep their text alone) and picture fields images. Every
// character outside ASCII and every "<", ">", "&" and quotation mark becomes an entity;
// other control words and destinations are dropped.
QString RtfToHtml(const QString& rtf);

// The sort group of a list row: the text of its Sort before the first "!" (all of it when
// there is none), trimmed; "?" when that is empty.
QString SortGroupKey(const QString& sort);

// heading + text; with `collapsible` a text longer than 300 characters or holding
// "INCLUDEPICTURE" is wrapped as "#klapp0#" heading "#klapp1#" text "#klapp2#", the line
// breaks of the heading moved in front of the text.
QString WrapCollapsible(const QString& heading, const QString& text, bool collapsible);

// A text as HTML character data: "<", ">", "&", quotation marks and characters outside
// ASCII as entities.
QString HtmlEscape(const QString& text);

}  // namespace html
