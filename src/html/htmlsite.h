#pragma once
// The folder tree of one web site, the names of its pages and the links between them.
//
// A site lies in a theme folder below the main path: "welcome.htm" in the theme folder,
// every other page in "html/", pictures in "html/images/", documents in "html/docs/",
// audio and video in "html/avmedia/". Files are only ever written, copied or deleted inside
// the theme folder: a theme name must be one plain folder name, and a file name taken from
// the data is reduced to its last part before it is used.
//
// Three escapers serve every text that goes into a page: EscapeText for element content,
// EscapeAttribute for attribute values and EscapeUrl for link targets (only http, https,
// mailto and relative targets pass; any other gives the empty text).

#include <QString>

namespace db { class Table; }

namespace html {

// ---- escapers
// "&", "<", ">", '"' and "'" as entities; characters outside ASCII as entities too, so that a
// page is plain ASCII whatever its declared code page.
QString EscapeText(const QString& text);
QString EscapeAttribute(const QString& text);
// The target escaped for a double-quoted href or src, or empty when it is not an http, https
// or mailto address nor a relative target.
QString EscapeUrl(const QString& target);
// True when a whole word is a web address to link: it begins with "http:", "https:" or "www."
// and holds no blank. A file-like word ("S0001/page_02.jpg") is no address: linked, it
// would lead to a page of the site that does not exist.
bool IsLinkableWebAddress(const QString& word);
// Every character outside ASCII as a numeric entity (markup of the program stays markup).
QString AsciiEntities(const QString& html);

// ---- names
// A theme (sub)folder name is usable when, with every blank removed, it is not empty, not
// "." or "..", and holds no folder separator, drive colon or control character.
bool IsSafeFolderName(const QString& name);
// The last part of a file name from the data, usable inside one folder: folder parts
// ("../", "a/", "C:\") dropped; empty when nothing usable remains ("..", "").
QString SafeFileName(const QString& name);

// The folders of one run; all end with "/".
struct SiteFolders {
    QString mainPath;  // where the theme folders lie (and the theme index "index.htm")
    QString site;      // main path + theme
    QString html;      // site + "html/"
    QString images;    // html + "images/"
    QString docs;      // html + "docs/"
    QString avmedia;   // html + "avmedia/" (created by the first writer that needs it)
    bool valid() const { return !site.isEmpty(); }
};
// The folders of theme `theme` below `mainPath` (a "/" is added to the main path when it
// lacks one). Empty folders when the theme is not a safe folder name.
SiteFolders MakeSiteFolders(const QString& mainPath, const QString& theme);
// True when the site's folders that exist are real folders whose resolved paths lie inside
// the resolved main path: a folder that is a link (or lies below one) would have the run
// delete and write elsewhere.
bool SiteFoldersAreOwn(const SiteFolders& folders);

// ---- links
// The page-number tables a link builder reads; any of them may be null (then no link).
struct SiteLinkTables {
    db::Table* work = nullptr;     // _WorkScr.db: PN -> lfd (person page)
    db::Table* names = nullptr;    // _Auxi.db: Name -> FileNr, FN (index page, entry)
    db::Table* sources = nullptr;  // _Ref.db: Ref -> num
    bool markTargets = false;      // the option "Sprungzielmarkierung"
    bool sourceKeysFromTexts = false;
};

// "<a href=\"{i-page}#r{FN}\">" for an index name, empty when unknown.
QString IndexEntryLink(const SiteLinkTables& t, const QString& name);
// "<a href=\"{p-page}#P{PN}\">" for a person with a page, empty otherwise.
QString PersonLink(const SiteLinkTables& t, int pn);
// As PersonLink, with the jump-mark script call when targets are marked.
QString MarkedPersonLink(const SiteLinkTables& t, int pn);
// The person page of pn in `page`; false when pn has none.
bool PersonPageOf(const SiteLinkTables& t, int pn, int& page);
// PersonLink (`marked`: MarkedPersonLink) of pn on its person page `page`.
QString PersonLinkOnPage(const SiteLinkTables& t, int pn, int page, bool marked);
// A script string literal with a link to the person's data, for pages one folder below the
// html folder; "\"\"" without a page.
QString PersonDataLink(const SiteLinkTables& t, int pn);
// A linked short name for the short ancestor tables (`text` is HTML); the text alone
// without a page.
QString MiniPersonLink(const SiteLinkTables& t, int pn, const QString& text);
// "<a class=\"nf_mini\" href=\"{p-page}#P{PN}\">" (the small link of lists and lines of
// descent), empty when pn has no page.
QString miniPersonLinkTag(const SiteLinkTables& t, int pn);
// The source key linked to its source list entry when numbered; the escaped key otherwise.
QString SourceLink(const SiteLinkTables& t, const QString& key);
// Blanks as "&nbsp;"; HtmlNbspText escapes first.
QString NbspText(const QString& text);
QString HtmlNbspText(const QString& text);
// The previous (-1) or next (+1) arrow line of a paged page family.
QString PageArrowLine(int direction, int entry, int page, const QString& prefix);
QString PersonPageArrowLine(const SiteLinkTables& t, int direction, int pn);

// The person page number: the running number of the visible person div 32, or the PN
// itself with one person a page.
int PersonPageNumber(int runningNumber, int pn, bool onePersonPerPage);

}  // namespace html
