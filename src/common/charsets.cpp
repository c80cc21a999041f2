#include "common/charsets.h"

#include <QStringDecoder>

namespace {

// Unicode of the code page bytes 0x80..0x9F; the undefined ones keep their own number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Unicode of the code page 437 and Mac Roman bytes 0x80..0xFF.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// ---- ANSEL

// Single characters of the range 0xA1..0xCF (0 = undefined, read as code page 1252).
char16_t anselSingle(unsigned char b) {
    switch (b) {
    case 0xA1: return 0x0141;  // Ł
    case 0xA2: return 0x00D8;  // Ø
    case 0xA3: return 0x0110;  // Đ (the system reads it as Ð, which looks the same)
    case 0xA4: return 0x00DE;  // Þ
    case 0xA5: return 0x00C6;  // Æ
    case 0xA6: return 0x0152;  // Œ
    case 0xA7: return 0x02B9;  // ʹ soft sign (modifier prime)
    case 0xA8: return 0x00B7;  // · middle dot
    case 0xA9: return 0x266D;  // ♭
    case 0xAA: return 0x00AE;  // ®
    case 0xAB: return 0x00B1;  // ±
    case 0xAC: return 0x01A0;  // Ơ
    case 0xAD: return 0x01AF;  // Ư
    case 0xAE: return 0x02BE;  // ʾ alif (modifier right half ring)
    case 0xB0: return 0x02BF;  // ʿ ayn (modifier left half ring)
    case 0xB1: return 0x0142;  // ł
    case 0xB2: return 0x00F8;  // ø
    case 0xB3: return 0x0111;  // đ
    case 0xB4: return 0x00FE;  // þ
    case 0xB5: return 0x00E6;  // æ
    case 0xB6: return 0x0153;  // œ
    case 0xB7: return 0x02BA;  // ʺ hard sign (modifier double prime)
    case 0xB8: return 0x0131;  // ı dotless i
    case 0xB9: return 0x00A3;  // £
    case 0xBA: return 0x00F0;  // ð
    case 0xBC: return 0x01A1;  // ơ
    case 0xBD: return 0x01B0;  // ư
    case 0xC0: return 0x00B0;  // °
    case 0xC1: return 0x2113;  // ℓ
    case 0xC2: return 0x2117;  // ℗
    case 0xC3: return 0x00A9;  // ©
    case 0xC4: return 0x266F;  // ♯
    case 0xC5: return 0x00BF;  // ¿
    case 0xC6: return 0x00A1;  // ¡
    case 0xC7: return 0x00DF;  // ß (extension)
    case 0xC8: return 0x20AC;  // € (extension)
    case 0xCF: return 0x00DF;  // ß
    default: return 0;
    }
}

struct Mark {
    char16_t combining;
    char16_t spacing;  // 0 = no spacing form: the combining mark stands alone
};

// Combining marks 0xE0..0xFE.
bool anselMark(unsigned char b, Mark& m) {
    switch (b) {
    case 0xE0: m = {0x0309, 0}; return true;       // hook above
    case 0xE1: m = {0x0300, 0x0060}; return true;  // grave
    case 0xE2: m = {0x0301, 0x00B4}; return true;  // acute
    case 0xE3: m = {0x0302, 0x005E}; return true;  // circumflex
    case 0xE4: m = {0x0303, 0x02DC}; return true;  // tilde
    case 0xE5: m = {0x0304, 0x00AF}; return true;  // macron
    case 0xE6: m = {0x0306, 0x02D8}; return true;  // breve
    case 0xE7: m = {0x0307, 0x02D9}; return true;  // dot above
    case 0xE8: m = {0x0308, 0x00A8}; return true;  // diaeresis
    case 0xE9: m = {0x030C, 0x02C7}; return true;  // caron
    case 0xEA: m = {0x030A, 0x02DA}; return true;  // ring above
    case 0xEB: m = {0xFE20, 0}; return true;       // ligature, left half
    case 0xEC: m = {0xFE21, 0}; return true;       // ligature, right half
    case 0xED: m = {0x0315, 0}; return true;       // comma above right
    case 0xEE: m = {0x030B, 0x02DD}; return true;  // double acute
    case 0xEF: m = {0x0310, 0}; return true;       // candrabindu
    case 0xF0: m = {0x0327, 0x00B8}; return true;  // cedilla
    case 0xF1: m = {0x0328, 0x02DB}; return true;  // ogonek
    case 0xF2: m = {0x0323, 0}; return true;       // dot below
    case 0xF3: m = {0x0324, 0}; return true;       // double dot below
    case 0xF4: m = {0x0325, 0}; return true;       // ring below
    case 0xF5: m = {0x0333, 0}; return true;       // double underscore
    case 0xF6: m = {0x0332, 0x005F}; return true;  // underscore
    case 0xF7: m = {0x0326, 0}; return true;       // comma below
    case 0xF8: m = {0x031C, 0}; return true;       // right cedilla
    case 0xF9: m = {0x032E, 0}; return true;       // breve below
    case 0xFA: m = {0xFE22, 0}; return true;       // double tilde, left half
    case 0xFB: m = {0xFE23, 0}; return true;       // double tilde, right half
    case 0xFE: m = {0x0313, 0}; return true;       // comma above
    default: return false;
    }
}

// The two-byte form 0xD9 + character for characters ANSEL lacks.
char16_t anselEscape(char16_t c) {
    switch (c) {
    case u'!': return 0x00A2;  // ¢
    case u'"': return 0x00A5;  // ¥
    case u'%': return 0x00A4;  // ¤
    case u'0': return 0x20AC;  // €
    case u'1': return 0x00B9;  // ¹
    case u'2': return 0x00B2;  // ²
    case u'3': return 0x00B3;  // ³
    case u'A': return 0x00AA;  // ª
    case u'B': return 0x00BA;  // º
    case u'C': return 0x00AB;  // «
    case u'D': return 0x00BB;  // » (the closing guillemet beside "C", the opening one)
    case u'E': return 0x00A6;  // ¦
    case u'F': return 0x00B6;  // ¶
    case u'G': return 0x00A7;  // §
    case u'I': return 0x2020;  // †
    case u'J': return 0x2021;  // ‡
    case u'Q': return 0x2030;  // ‰
    case u'Z': return 0x00B5;  // µ
    case u'a': return 0x00BD;  // ½
    case u'b': return 0x00BC;  // ¼
    case u'c': return 0x00BE;  // ¾
    case u'h': return 0x00AC;  // ¬
    case u'w': return 0x00AD;  // soft hyphen
    default: return 0;
    }
}

// The input as a sequence of code units where 0..255 are bytes and above are characters.
template <typename Input>
QString anselDecode(const Input& in, qsizetype n) {
    QString out;
    out.reserve(n);
    // Decodes the plain (non-mark) unit at i into out; returns the number of units used.
    auto plainAt = [&](qsizetype i, QString& target) -> qsizetype {
        const char16_t u = in(i);
        if (u > 0xFF) {
            target.append(QChar(u));
            return 1;
        }
        if (u == 0xD9 && i + 1 < n) {
            const char16_t e = anselEscape(in(i + 1));
            if (e != 0) {
                target.append(QChar(e));
                return 2;
            }
        }
        if (u < 0x80) {
            target.append(QChar(u));
            return 1;
        }
        const char16_t s = (u >= 0xA1 && u <= 0xCF) ? anselSingle(static_cast<unsigned char>(u)) : 0;
        target.append(s != 0 ? QChar(s) : Cp1252ByteToChar(static_cast<unsigned char>(u)));
        return 1;
    };

    qsizetype i = 0;
    while (i < n) {
        Mark m;
        const char16_t u = in(i);
        if (u > 0xFF || !anselMark(static_cast<unsigned char>(u), m)) {
            i += plainAt(i, out);
            continue;
        }
        // A run of marks, then the base they cover.
        QString marks;
        QString spacing;
        while (i < n && in(i) <= 0xFF && anselMark(static_cast<unsigned char>(in(i)), m)) {
            marks.append(QChar(m.combining));
            spacing.append(QChar(m.spacing != 0 ? m.spacing : m.combining));
            ++i;
        }
        if (i >= n) {
            out.append(spacing);
            break;
        }
        if (in(i) == u' ') {
            out.append(spacing);
            ++i;
            continue;
        }
        QString base;
        const qsizetype used = plainAt(i, base);
        if (base.size() == 1 && base[0].isLetter()) {
            out.append((base + marks).normalized(QString::NormalizationForm_C));
            i += used;
        } else {
            // Nothing to cover: the spacing mark stands, the character is read normally.
            out.append(spacing);
        }
    }
    return out;
}

}  // namespace

QChar Cp1252ByteToChar(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return QChar(kCp1252High[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString DecodeCp1252(const QByteArray& bytes) {
    QString s;
    s.resize(bytes.size());
    QChar* d = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = Cp1252ByteToChar(static_cast<unsigned char>(bytes[i]));
    return s;
}

bool CharToCp1252Byte(QChar c, unsigned char& byte) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        byte = static_cast<unsigned char>(u);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

QByteArray EncodeCp1252(const QString& text, char replacement, bool* ok) {
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (QChar c : text) {
        unsigned char b;
        if (CharToCp1252Byte(c, b)) {
            out.append(static_cast<char>(b));
        } else {
            out.append(replacement);
            all = false;
        }
    }
    if (ok) *ok = all;
    return out;
}

QString DecodeUtf8OrCp1252(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(b);
    if (!dec.hasError()) return s;
    return DecodeCp1252(b);
}

QString AnselToAnsi(const QByteArray& ansel) {
    return anselDecode([&](qsizetype i) { return char16_t(static_cast<unsigned char>(ansel[i])); },
                       ansel.size());
}

QString AnselToAnsi(const QString& anselBytesAsLatin1) {
    return anselDecode([&](qsizetype i) { return anselBytesAsLatin1[i].unicode(); },
                       anselBytesAsLatin1.size());
}

QChar Cp437ByteToChar(unsigned char byte) {
    if (byte >= 0x80) return QChar(kCp437High[byte - 0x80]);
    if (byte == 0x14) return QChar(char16_t(0x00B6));
    if (byte == 0x15) return QChar(char16_t(0x00A7));
    return QChar(char16_t(byte));
}

QString DecodeCp437(const QByteArray& bytes) {
    QString s;
    s.resize(bytes.size());
    QChar* d = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = Cp437ByteToChar(static_cast<unsigned char>(bytes[i]));
    return s;
}

QByteArray EncodeCp437(const QString& text, char replacement, bool* ok) {
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 && u != 0x14 && u != 0x15) {
            out.append(static_cast<char>(u));
            continue;
        }
        int found = -1;
        if (u == 0x00B6) found = 0x14;
        else if (u == 0x00A7) found = 0x15;
        for (int i = 0; i < 128 && found < 0; ++i)
            if (kCp437High[i] == u) found = 0x80 + i;
        if (found < 0) {
            out.append(replacement);
            all = false;
        } else {
            out.append(static_cast<char>(found));
        }
    }
    if (ok) *ok = all;
    return out;
}

QString DecodeMacRoman(const QByteArray& bytes) {
    QString s;
    s.resize(bytes.size());
    QChar* d = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = QChar(b >= 0x80 ? kMacRomanHigh[b - 0x80] : char16_t(b));
    }
    return s;
}
