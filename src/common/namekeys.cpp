#include "common/namekeys.h"

#include "common/charclasses.h"
#include "common/rtftext.h"

namespace {

bool isMarkerChar(QChar c) {
    for (char16_t m : kMarkerChars)
        if (c.unicode() == m) return true;
    return false;
}

// Removes every part from `open` through the next `close` (or to the end).
QString removeDelimited(const QString& text, QChar open, QChar close) {
    QString r;
    r.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == open) {
            const qsizetype e = text.indexOf(close, i + 1);
            if (e < 0) break;
            i = e + 1;
            continue;
        }
        r.append(text[i]);
        ++i;
    }
    return r;
}

QString removeChars(const QString& text, const QString& chars) {
    QString r;
    r.reserve(text.size());
    for (QChar c : text)
        if (!chars.contains(c)) r.append(c);
    return r;
}

const char* foldChar(char16_t u) {
    switch (u) {
    case 0xE4: return "ae";
    case 0xF6: return "oe";
    case 0xFC: return "ue";
    case 0xC4: return "Ae";
    case 0xD6: return "Oe";
    case 0xDC: return "Ue";
    case 0xDF: return "ss";
    case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE5: case 0xE6: return "a";
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC5: case 0xC6: return "A";
    case 0xE8: case 0xE9: case 0xEA: case 0xEB: return "e";
    case 0xC8: case 0xC9: case 0xCA: case 0xCB: return "E";
    case 0xEC: case 0xED: case 0xEE: case 0xEF: return "i";
    case 0xCC: case 0xCD: case 0xCE: case 0xCF: return "I";
    case 0xF2: case 0xF3: case 0xF4: case 0xF5: case 0xF8: return "o";
    case 0xD2: case 0xD3: case 0xD4: case 0xD5: case 0xD8: return "O";
    case 0xF9: case 0xFA: case 0xFB: return "u";
    case 0xD9: case 0xDA: case 0xDB: return "U";
    default: return nullptr;
    }
}

}  // namespace

QString RemoveQuotedParts(QChar quote, const QString& text) {
    return textclass::trimmed(removeDelimited(text, quote, quote));
}

QString RemoveBracketedParts(const QString& text) {
    return removeDelimited(removeDelimited(text, u'(', u')'), u'[', u']');
}

QString RemoveMarkerChars(const QString& text) {
    QString r;
    r.reserve(text.size());
    for (QChar c : text)
        if (!isMarkerChar(c)) r.append(c);
    return r;
}

QString CutThroughMarkerChars(const QString& text) {
    QString r = text;
    for (char16_t m : kMarkerChars) {
        const qsizetype p = r.lastIndexOf(QChar(m));
        if (p >= 0) r.remove(0, p + 1);
    }
    return r;
}

QString NameKey(const QString& name) {
    QString s = name;
    const qsizetype v = s.indexOf(QStringLiteral("verh "));
    if (v >= 0) s.remove(v, 5);
    if (s.count(u'\'') >= 2) s = RemoveQuotedParts(u'\'', s);
    s = RemoveBracketedParts(RemoveQuotedParts(u'"', s));
    s = removeChars(RemoveMarkerChars(s), QStringLiteral(":?"));
    return textclass::trimmed(s);
}

QString NameKeyKeepPrefix(const QString& name) {
    QString s = name;
    if (s.count(u'\'') >= 2) s = RemoveQuotedParts(u'\'', s);
    s = RemoveBracketedParts(RemoveQuotedParts(u'"', s));
    s = removeChars(s, QString(QChar(0x00B9)) + QChar(0x00B2) + QChar(0x00B3) + u'?');
    return textclass::trimmed(s);
}

QString AndListToCommas(const QString& text) {
    QString s = RemoveBracketedParts(RemoveQuotedParts(u'"', text));
    // Each replacement shortens the text, so repeating until none is left ends.
    for (const QString& w : {QStringLiteral(" und "), QStringLiteral(" u. ")}) {
        qsizetype p;
        while ((p = s.indexOf(w)) >= 0) s.replace(p, w.size(), QStringLiteral(","));
    }
    return textclass::trimmed(s);
}

bool HasAndList(const QString& text) {
    return text.contains(QStringLiteral(" und ")) || text.contains(QStringLiteral(" u. "));
}

QString RemoveQuotesAndBrackets(const QString& text) {
    return textclass::trimmed(RemoveBracketedParts(removeChars(text, QStringLiteral("\""))));
}

QString Transliterate(const QString& text) {
    QString r;
    r.reserve(text.size() + 8);
    for (QChar c : text) {
        if (const char* f = foldChar(c.unicode()))
            r.append(QLatin1String(f));
        else
            r.append(c);
    }
    return r;
}

QString TransliterateNoQuotes(const QString& text) {
    return removeChars(Transliterate(text), QStringLiteral("\""));
}

bool HasAccentedLetters(const QString& text) {
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0xC4: case 0xD6: case 0xDC: case 0xE4: case 0xF6: case 0xFC: case 0xDF:
            return true;
        default:
            break;
        }
    }
    return false;
}

QChar IndexLetter(const QString& text) {
    QString s = text;
    StripRtfGroupMarks(s);
    const QChar c = s.isEmpty() ? QChar(u' ') : textclass::upperChar(s[0]);
    const char16_t u = c.unicode();
    if (textclass::isDigit(c) || textclass::isAsciiUpper(c)) return c;
    if (u >= 0xC0 && u <= 0xC6) return u'A';
    if (u == 0xC7) return u'C';
    if (u >= 0xC8 && u <= 0xCB) return u'E';
    if (u >= 0xCC && u <= 0xCF) return u'I';
    if (u == 0xD0 || u == 0xDE) return u'D';
    if (u == 0xD1) return u'N';
    if ((u >= 0xD2 && u <= 0xD6) || u == 0xD8) return u'O';
    if (u >= 0xD9 && u <= 0xDC) return u'U';
    if (u == 0xDD) return u'Y';
    return u'!';
}

QString StripNameParticle(const QString& name) {
    if (name.isEmpty() || name.startsWith(QStringLiteral("verh"))) return name;
    if (!textclass::isLowerLetter(name[0])) return name;
    qsizetype i = 0;
    while (i < name.size() && !textclass::isUpperLetter(name[i])) ++i;
    return name.mid(i);
}
