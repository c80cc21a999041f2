/*
 * Turns text into HTML, link paths and percent codes, and some entities back into characters. One
 * list of characters and entity names feeds two look-up tables, one per direction, built on first
 * use and then only read. Escaping comes in two strengths: one spares an "&" that already starts a
 * reference, the other escapes it regardless and so expects text without entities. HtmlLink joins
 * the parts in a fixed order: decode, complete, check the scheme, escape.
 */
#include "common/htmltext.h"

#include "common/charclasses.h"
#include "common/namekeys.h"

#include <QHash>

namespace {

// The name is stored with its "&" and ";", so it is written out and looked up whole, without being
// assembled.
struct Entity {
    char16_t ch;
    const char* name;
};

// Characters of code page 1252 written as named entities.
constexpr Entity kEntities[] = {
    {0x20AC, "&euro;"},   {0x2020, "&dagger;"}, {0x2021, "&Dagger;"}, {0x2030, "&permil;"},
    {0x00BC, "&frac14;"}, {0x00BD, "&frac12;"}, {0x00BE, "&frac34;"},
    {0x00C0, "&Agrave;"}, {0x00C1, "&Aacute;"}, {0x00C2, "&Acirc;"},  {0x00C3, "&Atilde;"},
    {0x00C4, "&Auml;"},   {0x00C5, "&Aring;"},  {0x00C6, "&AElig;"},  {0x00C7, "&Ccedil;"},
    {0x00C8, "&Egrave;"}, {0x00C9, "&Eacute;"}, {0x00CA, "&Ecirc;"},  {0x00CB, "&Euml;"},
    {0x00CC, "&Igrave;"}, {0x00CD, "&Iacute;"}, {0x00CE, "&Icirc;"},  {0x00CF, "&Iuml;"},
    {0x00D1, "&Ntilde;"}, {0x00D2, "&Ograve;"}, {0x00D3, "&Oacute;"}, {0x00D4, "&Ocirc;"},
    {0x00D6, "&Ouml;"},   {0x00D9, "&Ugrave;"}, {0x00DA, "&Uacute;"}, {0x00DB, "&Ucirc;"},
    {0x00DC, "&Uuml;"},   {0x00DD, "&Yacute;"}, {0x00DF, "&szlig;"},
    {0x00E0, "&agrave;"}, {0x00E1, "&aacute;"}, {0x00E2, "&acirc;"},  {0x00E3, "&atilde;"},
    {0x00E4, "&auml;"},   {0x00E5, "&aring;"},  {0x00E6, "&aelig;"},  {0x00E7, "&ccedil;"},
    {0x00E8, "&egrave;"}, {0x00E9, "&eacute;"}, {0x00EA, "&ecirc;"},  {0x00EB, "&euml;"},
    {0x00EC, "&igrave;"}, {0x00ED, "&iacute;"}, {0x00EE, "&icirc;"},  {0x00EF, "&iuml;"},
    {0x00F1, "&ntilde;"}, {0x00F2, "&ograve;"}, {0x00F3, "&oacute;"}, {0x00F4, "&ocirc;"},
    {0x00F6, "&ouml;"},   {0x00F9, "&ugrave;"}, {0x00FA, "&uacute;"}, {0x00FB, "&ucirc;"},
    {0x00FC, "&uuml;"},   {0x00FD, "&yacute;"}, {0x00FF, "&yuml;"},
};

const QHash<char16_t, QString>& entityByChar() {
    static const QHash<char16_t, QString> map = [] {
        QHash<char16_t, QString> m;
        for (const Entity& e : kEntities) m.insert(e.ch, QString::fromLatin1(e.name));
        return m;
    }();
    return map;
}

// Length of the named entity that starts with the "&" at i ("&auml;" gives 6), or 0 when
// the "&" starts none.
qsizetype namedEntityLength(const QString& s, qsizetype i) {
    // Only the shape is tested, not whether the name is known: "&abc;" counts as an entity as much
    // as "&auml;" does.
    qsizetype j = i + 1;
    while (j < s.size() && textclass::isLetter(s[j])) ++j;
    // "&;" names nothing: at least one letter.
    if (j > i + 1 && j < s.size() && s[j] == u';') return j - i + 1;
    return 0;
}

// The length of the numeric character reference at s[i] ("&#39;", "&#x27;"), or 0.
qsizetype numericReferenceLength(const QString& s, qsizetype i) {
    qsizetype j = i + 1;
    if (j >= s.size() || s[j] != u'#') return 0;
    ++j;
    const bool hex = j < s.size() && (s[j] == u'x' || s[j] == u'X');
    if (hex) ++j;
    const qsizetype digits = j;
    // isDigit() also accepts the digits of other scripts, so the limit to ASCII has to stand
    // beside it.
    while (j < s.size() && s[j].unicode() < 128 &&
           (s[j].isDigit() || (hex && QStringLiteral("abcdefABCDEF").contains(s[j]))))
        ++j;
    // "&#;" and "&#x;" have no digits and give 0. For "&#39;" at position 0 the digits start at 2
    // and j stops on the ";" at 4, which gives the length 5.
    if (j == digits || j >= s.size() || s[j] != u';') return 0;
    return j - i + 1;
}

// Knows no entities: "&auml;" comes out as "&amp;auml;". Text that already holds entities must be
// decoded first, as HtmlLink does.
QString escapeAll(const QString& text) {
    QString r;
    r.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': r += QLatin1String("&amp;"); break;
        case u'<': r += QLatin1String("&lt;"); break;
        case u'>': r += QLatin1String("&gt;"); break;
        case u'"': r += QLatin1String("&quot;"); break;
        case u'\'': r += QLatin1String("&#39;"); break;
        default: r.append(c);
        }
    }
    return r;
}

// Reverses the entities this program writes, so that a link address prepared for a page is
// checked and escaped as the browser will read it.
QString decodeOwnEntities(const QString& text) {
    if (!text.contains(u'&')) return text;
    static const QHash<QString, char16_t> byName = [] {
        QHash<QString, char16_t> m;
        for (const Entity& e : kEntities) m.insert(QString::fromLatin1(e.name), e.ch);
        m.insert(QStringLiteral("&amp;"), u'&');
        m.insert(QStringLiteral("&quot;"), u'"');
        m.insert(QStringLiteral("&#39;"), u'\'');
        m.insert(QStringLiteral("&lt;"), u'<');
        m.insert(QStringLiteral("&gt;"), u'>');
        m.insert(QStringLiteral("&deg;"), 0x00B0);
        return m;
    }();
    QString r;
    r.reserve(text.size());
    qsizetype i = 0;
    // A single pass: decoded characters go to the result and are not read again, so "&amp;lt;"
    // becomes "&lt;" and not "<". An "&" that starts no known name is copied like other
    // characters.
    while (i < text.size()) {
        if (text[i] == u'&') {
            const qsizetype semi = text.indexOf(u';', i);
            // The longest name in the table has 8 characters, so a ";" further away cannot end one
            // and the look-up is spared. The first half also covers -1, when no ";" follows.
            if (semi > i && semi - i <= 10) {
                const auto it = byName.constFind(text.mid(i, semi - i + 1));
                if (it != byName.constEnd()) {
                    r.append(QChar(it.value()));
                    i = semi + 1;
                    continue;
                }
            }
        }
        r.append(text[i]);
        ++i;
    }
    return r;
}

}  // namespace

QString CharsToHtmlEntities(const QString& text) {
    const auto& map = entityByChar();
    QString r;
    r.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The "continue" in these cases goes on with the next character of the text, past the
        // table look-up below; only the default case reaches it. "Söhne & Co" becomes "S&ouml;hne
        // &amp; Co".
        switch (c.unicode()) {
        case u'<': r += QLatin1String("&lt;"); continue;
        case u'>': r += QLatin1String("&gt;"); continue;
        case u'"':
        case 0x201E:  // the low double quote of the code page is written as a plain one
            r += QLatin1String("&quot;");
            continue;
        case u'\'':
            if (i > 0 && text[i - 1] == u'\\')
                r.append(c);  // "\'e4" is an RTF escape, not an apostrophe
            else
                r += QLatin1String("&#39;");
            continue;
        case u'&':
            if (namedEntityLength(text, i) > 0)
                r.append(c);
            else
                r += QLatin1String("&amp;");
            continue;
        default:
            break;
        }
        const auto it = map.constFind(c.unicode());
        if (it != map.constEnd())
            r += it.value();
        else
            r.append(c);
    }
    return r;
}

QString EntitiesToChars(const QString& text) {
    // The three arrays belong together by index, and both loops count to 8: a further letter needs
    // an entry at the same place in each array and a higher bound in both loops.
    static const char* const kEntityNames[] = {"&auml;", "&ouml;", "&uuml;", "&Auml;",
                                               "&Ouml;", "&Uuml;", "&szlig;", "&deg;"};
    static const char* const kRtfEscapes[] = {"\\'e4", "\\'f6", "\\'fc", "\\'c4",
                                              "\\'d6", "\\'dc", "\\'df", "\\'b0"};
    static const char16_t kChars[] = {0xE4, 0xF6, 0xFC, 0xC4, 0xD6, 0xDC, 0xDF, 0xB0};
    QString r = text;
    if (r.contains(u'&')) {
        for (int i = 0; i < 8; ++i) r.replace(QLatin1String(kEntityNames[i]), QChar(kChars[i]));
    } else if (r.contains(u'\\')) {
        for (int i = 0; i < 8; ++i) r.replace(QLatin1String(kRtfEscapes[i]), QChar(kChars[i]));
    }
    return r;
}

QString EscapeBareAmpersands(const QString& text, AmpersandReferences kept) {
    QString r;
    r.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The "&" itself is copied first and "amp;" put behind it where needed. The tests look at
        // the input and not at the result, so inserted text is never examined again. With Named,
        // "&#39;" becomes "&amp;#39;"; with NamedAndNumeric it stays.
        r.append(text[i]);
        if (text[i] == u'&' && namedEntityLength(text, i) == 0 &&
            (kept == AmpersandReferences::Named || numericReferenceLength(text, i) == 0))
            r += QLatin1String("amp;");
    }
    return r;
}

QString HtmlEscapeText(const QString& text) { return escapeAll(text); }

QString HtmlEscapeAttribute(const QString& text) { return escapeAll(text); }

bool IsSafeLinkTarget(const QString& target) {
    // Browsers drop blanks and control characters inside and around a scheme.
    QString t;
    t.reserve(target.size());
    for (QChar c : target)
        if (!textclass::isTrimmable(c) && c.unicode() != 0x7F) t.append(c);
    // A scheme is what stands before the first ":", provided none of "/", "\", "?" and "#" comes
    // earlier: "a/b:c" is a relative path, while "C:\a" has the scheme "c" and is refused. An
    // empty target has no colon and counts as relative.
    qsizetype colon = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u':') {
            colon = i;
            break;
        }
        if (c == u'/' || c == u'\\' || c == u'?' || c == u'#') break;
    }
    if (colon < 0) return true;  // relative
    const QString scheme = t.left(colon).toLower();
    // A list of what is allowed, so an unknown scheme is refused, and so is an empty one (":a").
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

QString HtmlLink(const QString& address) {
    // Decoded first, so that the check sees the real characters and the escaping below happens
    // once: "a=1&amp;b=2" becomes "a=1&b=2" and is written as "a=1&amp;b=2" again, not with
    // "&amp;amp;".
    QString a = decodeOwnEntities(textclass::trimmed(address));
    // Without a scheme the address would pass the check as a relative target and lead to a file
    // beside the page.
    if (a.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) a.prepend(QLatin1String("http://"));
    if (!IsSafeLinkTarget(a)) return escapeAll(a);
    const QString e = escapeAll(a);
    return QStringLiteral("<a href=\"") + e + QStringLiteral("\" target=\"") +
           QLatin1String(kHtmlLinkTarget) + QStringLiteral("\">") + e + QStringLiteral("</a>");
}

// Different names can give the same result ("A b" and "a_b" do), so a caller that writes several
// files into one folder must expect equal names.
QString NormaliseFileName(const QString& name) {
    QString s = name.toLower();
    s.replace(u' ', u'_');
    s.replace(u'/', u'_');
    s.replace(u'\\', u'_');
    s = Transliterate(EscapeBareAmpersands(s));
    // Both would name a folder instead of a file. Tested last, on the finished name, so that no
    // later replacement can produce them again.
    if (s == QLatin1String(".") || s == QLatin1String("..")) s = QStringLiteral("_");
    return s;
}

// With base "web/personen/a.html" and target "web/bilder/b.jpg" the common beginning "web/" is cut
// from both, one "/" is left in the base, and the result is "../bilder/b.jpg". Names are compared
// with case.
QString RelativeLinkPath(const QString& base, const QString& target) {
    QString b = base;
    QString t = target;
    b.replace(u'\\', u'/');
    t.replace(u'\\', u'/');
    // The common beginning, cut back to the last folder separator inside it.
    const qsizetype limit = qMax<qsizetype>(0, qMin(b.size(), t.size()) - 1);
    // The limit leaves out the last character of the shorter path, so the cut never takes a whole
    // path away.
    qsizetype n = 0;
    while (n < limit && b[n] == t[n]) ++n;
    // Equal characters may end in the middle of a name: "web/ab.html" and "web/abc.html" share
    // "web/ab", but only "web/" may go. Without a common separator nothing is cut.
    qsizetype cut = 0;
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (b[i] == u'/') {
            cut = i + 1;
            break;
        }
    }
    b.remove(0, cut);
    t.remove(0, cut);
    while (b.startsWith(u'/')) b.remove(0, 1);
    while (t.startsWith(u'/')) t.remove(0, 1);
    QString r;
    // What follows the last "/" of the base is the page itself; each "/" still left stands for one
    // folder to climb out of.
    for (qsizetype i = b.count(u'/'); i > 0; --i) r += QLatin1String("../");
    return r + t;
}

QString UrlEncodeUmlauts(const QString& text, int mode) {
    const QByteArray utf8 = text.toUtf8();
    // "%25" is the code of "%" itself, so one decoding turns "%25C3" into "%C3". "ä" is the two
    // bytes C3 A4 and gives "%C3%A4", or "%25C3%25A4" in mode 2. Modes other than 2 act like 0.
    const QLatin1String prefix = mode == 2 ? QLatin1String("%25") : QLatin1String("%");
    static const char kHex[] = "0123456789ABCDEF";
    QString r;
    r.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        // char may be signed; without the cast a byte from 0x80 on could be negative and index
        // kHex outside its digits.
        const auto b = static_cast<unsigned char>(ch);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                                (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' ||
                                b == '~';
        if (unreserved) {
            r.append(QChar(char16_t(b)));
        } else {
            r += prefix;
            r.append(QChar(char16_t(kHex[b >> 4])));
            r.append(QChar(char16_t(kHex[b & 0xF])));
        }
    }
    return r;
}
