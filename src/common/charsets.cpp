#include "common/charsets.h"

#include <QStringDecoder>

namespace {

// Unicode of the code page bytes 0x80..0x9F; the undefined ones keep their own number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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
    case 0xA7: return 0x2019;  // ’ (soft sign, as the system reads it)
    case 0xA8: return 0x2022;  // • (middle dot, as the system reads it)
    case 0xA9: return 0x266D;  // ♭
    case 0xAA: return 0x00AE;  // ®
    case 0xAB: return 0x00B1;  // ±
    case 0xAC: return 0x01A0;  // Ơ
    case 0xAD: return 0x01AF;  // Ư
    case 0xAE: return 0x02BC;  // ʼ alif
    case 0xB0: return 0x02BB;  // ʻ ayn
    case 0xB1: return 0x0142;  // ł
    case 0xB2: return 0x00F8;  // ø
    case 0xB3: return 0x0111;  // đ
    case 0xB4: return 0x00FE;  // þ
    case 0xB5: return 0x00E6;  // æ
    case 0xB6: return 0x0153;  // œ
    case 0xB7: return 0x201D;  // ” (hard sign, as the system reads it)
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
