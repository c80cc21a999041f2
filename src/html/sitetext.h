#pragma once
// The small text services of the web-site generator that the report builders use: the
// file names of the site's pages, RTF fragments turned into HTML, the sort group of a list
// row and the collapsible wrapping of long texts. Pure functions, no window.

#include <QString>

namespace html {

// The file name of a page of the site: prefix + number with at least six digits + ".htm";
// for a prefix holding "unten" at least five digits, and the number 0 left out.
QString PageFileName(const QString& prefix, int number);

// An RTF fragment as HTML through the site's converter (RtfPage) with no site folders: the
// same markup a page gets, and no file is copied.
QString RtfToHtml(const QString& rtf);

// The sort group of a list row: the text of its Sort before the first "!" (all of it when
// there is none), trimmed; "?" when that is empty.
QString SortGroupKey(const QString& sort);

// heading + text; with `collapsible` a text longer than 300 characters or holding
// "INCLUDEPICTURE" is wrapped as "#klapp0#" heading "#klapp1#" text "#klapp2#", the line
// breaks of the heading moved in front of the text.
QString WrapCollapsible(const QString& heading, const QString& text, bool collapsible);

}  // namespace html
