#pragma once
// HTML text for the web site and percent codes for web look-ups.
//
// Text from the database never becomes markup: every routine that puts text into an HTML
// element or attribute escapes "&", "<", ">", '"' and "'", and a link is only made for
// http, https and mailto addresses and for relative targets.

#include <QString>

// Window name that every link of the program opens in.
inline constexpr char kHtmlLinkTarget[] = "_INFens";

// The text with "<", ">" and the special and accented characters of code page 1252 written
// as named entities (ä "&auml;", Æ "&AElig;", € "&euro;" ...), and with a bare "&" (one that
// starts no entity) as "&amp;", '"' as "&quot;" and "'" as "&#39;" (an "'" of an RTF hex
// escape stays). Characters the code page lacks are kept as they are.
QString CharsToHtmlEntities(const QString& text);
// The entities of the German letters and the degree sign ("&auml;" ... "&szlig;", "&deg;")
// back to characters when the text contains "&"; otherwise, when it contains a backslash,
// the same letters written as RTF escapes ("\'e4" ...).
QString EntitiesToChars(const QString& text);
// Which "&" start a reference that EscapeBareAmpersands leaves alone.
enum class AmpersandReferences {
    Named,            // "&uuml;" (letters and ";"); "&#58;" is escaped, so no scheme hides in a link
    NamedAndNumeric,  // "&#39;", "&#x27;" too: markup made elsewhere, whose references stay
};
// "amp;" inserted after every "&" that does not start a reference of the kind `kept`.
QString EscapeBareAmpersands(const QString& text, AmpersandReferences kept = AmpersandReferences::Named);

// Escapes a text for an element's content: & < > " ' as entities (every "&").
QString HtmlEscapeText(const QString& text);
// Escapes a text for a double-quoted attribute value (the same set as HtmlEscapeText).
QString HtmlEscapeAttribute(const QString& text);
// True when a link target is safe to follow: an http, https or mailto address, or a
// relative target (no scheme). Control characters and blanks inside the scheme, as browsers
// skip them, do not hide a scheme.
bool IsSafeLinkTarget(const QString& target);

// An anchor on a web address that opens in the window "_INFens":
// <a href="address" target="_INFens">address</a>. An address beginning with "www." gets
// "http://" in front. An address that is not a safe link target gives the escaped text
// without a link.
QString HtmlLink(const QString& address);

// A file name usable on the web: lower case, blanks as "_", a bare "&" escaped, accented
// letters folded (Transliterate). Folder separators become "_", so the name stays inside
// the folder it is written to.
QString NormaliseFileName(const QString& name);

// The link from the page at `base` to `target` ("/" or "\" as separators): the common
// folders removed, "../" for every folder level of the base below them, "/" separators.
QString RelativeLinkPath(const QString& base, const QString& target);

// The text in UTF-8 with every byte outside A-Z, a-z, 0-9, "-", ".", "_", "~" written as
// "%" and two upper-case hexadecimal digits (mode 0), or as "%25" and the digits (mode 2,
// for values that pass one more decoding). Blanks, "&", "#", "?", "/" and every non-ASCII
// character are encoded, so a value cannot change the address it is put into.
QString UrlEncodeUmlauts(const QString& text, int mode);
