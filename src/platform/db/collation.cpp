/*
 * Orders and matches text by weights instead of raw code units, for SQLite and for C++ callers
 * alike. A reader decodes UTF-8 or UTF-16 into code points, UnitStream turns these into weighted
 * units, and compareStreams or streamStartsWith walks two such streams in step. The SQL callbacks
 * and the QString functions share these templates and one weight table; foldGermanCase uses only
 * the UTF-16 reader. registerCollations must run on a connection before a statement there uses its
 * collations or function. Indexes built with the collations are stored in this order, so changing
 * a weight means rebuilding them.
 */
#include "platform/db/collation.h"

#include "platform/db/statementcount.h"

#include <QChar>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace db {

namespace {

// One collation unit: the letter with accents and case stripped (primary), the accented
// form (secondary, 0 for a plain letter) and the case (tertiary: 0 upper/none, 1 lower).
struct Unit {
    uint32_t primary = 0;
    uint32_t secondary = 0;
    uint32_t tertiary = 0;
};

// The weights of one code point: one unit, or two for letters that expand (ß -> ss).
struct Weights {
    uint32_t primary1 = 0;
    uint32_t primary2 = 0;  // 0: no second unit
    uint32_t secondary = 0;
    uint32_t tertiary = 0;
};

// The bases rank the groups: '-' weighs 0x2E, digits 0x300 to 0x309, a to z 0x400 to 0x419, and
// other letters start at 0x1000. So "A-1" sorts before "A1", and "A1" before "AB".
constexpr uint32_t kDigitBase = 0x300;
constexpr uint32_t kLetterBase = 0x400;
constexpr uint32_t kOtherBase = 0x1000;
constexpr char32_t kTableSize = 0x2000;

uint32_t letterWeight(char32_t lowerBase) {
    if (lowerBase >= U'a' && lowerBase <= U'z')
        return kLetterBase + static_cast<uint32_t>(lowerBase - U'a');
    return kOtherBase + static_cast<uint32_t>(lowerBase);
}

// Base letter of a lower-case letter: canonical decomposition followed to its first
// character, plus the letters that have no decomposition but belong to a base letter.
char32_t baseLetter(char32_t lower) {
    switch (lower) {
    case 0x00F8: return U'o';  // ø
    case 0x0111: return U'd';  // đ
    case 0x00F0: return U'd';  // ð
    case 0x0142: return U'l';  // ł
    case 0x0131: return U'i';  // ı
    case 0x0127: return U'h';  // ħ
    default: break;
    }
    char32_t c = lower;
    // One step can give a letter that decomposes again: ǖ gives ü plus a macron, then ü gives u.
    // Compatibility decompositions end the loop, so such letters keep their own weight.
    for (int depth = 0; depth < 4; ++depth) {
        if (QChar::decompositionTag(c) != QChar::Canonical)
            break;
        const QString dec = QChar::decomposition(c);
        if (dec.isEmpty())
            break;
        c = dec.at(0).unicode();
    }
    return c;
}

Weights computeWeights(char32_t cp) {
    Weights w;
    if (cp >= U'0' && cp <= U'9') {
        w.primary1 = kDigitBase + static_cast<uint32_t>(cp - U'0');
        return w;
    }
    if (!QChar::isLetter(cp)) {
        // Combining marks are not letters and become units of their own: u followed by U+0308
        // gives 0x414 and 0x1308, not the single unit of ü. Text is not normalized beforehand.
        w.primary1 = cp < kDigitBase ? static_cast<uint32_t>(cp) + 1 : kOtherBase + static_cast<uint32_t>(cp);
        return w;
    }
    const bool upper = QChar::isUpper(cp) || QChar::isTitleCase(cp);
    const char32_t lower = QChar::toLower(cp);
    w.tertiary = upper ? 0 : 1;
    // Letters that stand for two letters.
    switch (lower) {
    case 0x00DF:  // ß
    case 0x1E9E:  // ẞ (its lower case is ß already, kept for safety)
        // Both units carry the ß mark as secondary weight, so "Strasse" sorts before "Straße", yet
        // both sort before "Strassen".
        w.primary1 = w.primary2 = letterWeight(U's');
        w.secondary = 0x00DF;
        // The switch sees the lower-case form, so ẞ arrives here as ß; only cp still tells the two
        // apart.
        w.tertiary = cp == 0x1E9E ? 0 : 1;
        return w;
    case 0x00E6:  // æ
        w.primary1 = letterWeight(U'a');
        w.primary2 = letterWeight(U'e');
        w.secondary = 0x00E6;
        return w;
    case 0x0153:  // œ
        w.primary1 = letterWeight(U'o');
        w.primary2 = letterWeight(U'e');
        w.secondary = 0x0153;
        return w;
    default: break;
    }
    const char32_t base = baseLetter(lower);
    w.primary1 = letterWeight(base);
    // Storing the lower-case form gives Ü and ü the same secondary weight (0xFC), which leaves
    // their difference to the case level.
    w.secondary = base != lower ? static_cast<uint32_t>(lower) : 0;
    return w;
}

// Built once on first use and never changed afterwards, so streams can hold a reference to it.
const std::vector<Weights>& weightTable() {
    static const std::vector<Weights> table = [] {
        std::vector<Weights> t(kTableSize);
        for (char32_t cp = 0; cp < kTableSize; ++cp)
            t[cp] = computeWeights(cp);
        return t;
    }();
    return table;
}

// From 0x2000 up nothing is decomposed and no secondary weight is set. The euro sign (0x20AC) gets
// 0x30AC and so sorts after a to z.
inline Weights weightsOf(char32_t cp, const std::vector<Weights>& table) {
    if (cp < kTableSize)
        return table[cp];
    if (cp == 0x1E9E)
        return computeWeights(cp);
    Weights w;
    if (QChar::isLetter(cp)) {
        w.primary1 = kOtherBase + static_cast<uint32_t>(QChar::toLower(cp));
        w.tertiary = QChar::isUpper(cp) ? 0 : 1;
    } else {
        w.primary1 = kOtherBase + static_cast<uint32_t>(cp);
    }
    return w;
}

// Code point readers over UTF-8 (SQLite) and UTF-16 (QString) without copying.
struct Utf8Reader {
    const unsigned char* p;
    const unsigned char* end;
    bool next(char32_t& cp) {
        if (p >= end)
            return false;
        const unsigned char c = *p++;
        if (c < 0x80) {
            cp = c;
            return true;
        }
        int extra = 0;
        char32_t value = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            value = c & 0x07;
        } else {
            cp = 0xFFFD;
            return true;
        }
        for (int i = 0; i < extra; ++i) {
            // The byte that breaks a sequence is not consumed: C3 41 reads as U+FFFD and then as
            // 'A'.
            if (p >= end || (*p & 0xC0) != 0x80) {
                cp = 0xFFFD;
                return true;
            }
            // Each continuation byte adds six bits: for ü (C3 BC) the lead leaves 3, and 3 << 6 |
            // 0x3C gives 0xFC.
            value = (value << 6) | (*p++ & 0x3F);
        }
        cp = value;
        return true;
    }
};

struct Utf16Reader {
    const char16_t* p;
    const char16_t* end;
    bool next(char32_t& cp) {
        if (p >= end)
            return false;
        const char16_t c = *p++;
        // A surrogate without its partner is passed on as a code point of its own, so reading
        // continues with the next code unit.
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            cp = QChar::surrogateToUcs4(c, *p++);
            return true;
        }
        cp = c;
        return true;
    }
};

template <class Reader>
struct UnitStream {
    Reader reader;
    const std::vector<Weights>& table;
    // Second unit of an expanded letter, meaningful only while hasPending is set; it is handed out
    // before the reader advances.
    Unit pending;
    bool hasPending = false;

    bool next(Unit& u) {
        if (hasPending) {
            u = pending;
            hasPending = false;
            return true;
        }
        char32_t cp;
        if (!reader.next(cp))
            return false;
        const Weights w = weightsOf(cp, table);
        u.primary = w.primary1;
        u.secondary = w.secondary;
        u.tertiary = w.tertiary;
        if (w.primary2) {
            pending = Unit{w.primary2, w.secondary, w.tertiary};
            hasPending = true;
        }
        return true;
    }
};

// Compares two unit streams. caseSensitive adds the case level and, at a complete tie,
// the code point order (so that different texts never compare equal).
template <class RA, class RB>
int compareStreams(RA a, RB b, bool caseSensitive, int rawTie) {
    const std::vector<Weights>& table = weightTable();
    UnitStream<RA> sa{a, table, {}, false};
    UnitStream<RB> sb{b, table, {}, false};
    int secondaryDiff = 0;
    int tertiaryDiff = 0;
    Unit ua, ub;
    for (;;) {
        const bool ha = sa.next(ua);
        const bool hb = sb.next(ub);
        // The shorter stream sorts first, and this outranks accent differences noted earlier:
        // "Mül" comes before "Mull".
        if (!ha || !hb) {
            if (ha)
                return 1;
            if (hb)
                return -1;
            break;
        }
        if (ua.primary != ub.primary)
            return ua.primary < ub.primary ? -1 : 1;
        // Only the first accent difference is kept, and a later primary difference overrides it:
        // "Müa" sorts before "Mub" because a is below b.
        if (!secondaryDiff && ua.secondary != ub.secondary)
            secondaryDiff = ua.secondary < ub.secondary ? -1 : 1;
        if (!tertiaryDiff && ua.tertiary != ub.tertiary)
            tertiaryDiff = ua.tertiary < ub.tertiary ? -1 : 1;
    }
    if (secondaryDiff)
        return secondaryDiff;
    if (!caseSensitive)
        return 0;
    if (tertiaryDiff)
        return tertiaryDiff;
    // Reached when all three levels tie, as for Ǆ and ǅ, which share a lower case and both count
    // as upper.
    return rawTie;
}

// True when every unit of the prefix equals the text's unit at the same place.
template <class RA, class RB>
bool streamStartsWith(RA text, RB prefix, bool caseSensitive) {
    const std::vector<Weights>& table = weightTable();
    UnitStream<RA> st{text, table, {}, false};
    UnitStream<RB> sp{prefix, table, {}, false};
    Unit ut, up;
    // An empty prefix matches every text. Accents are compared unit by unit, so "Mul" does not
    // match "Müller", nor "Stras" "Straße".
    while (sp.next(up)) {
        if (!st.next(ut))
            return false;
        if (ut.primary != up.primary || ut.secondary != up.secondary)
            return false;
        if (caseSensitive && ut.tertiary != up.tertiary)
            return false;
    }
    return true;
}

int rawCompare8(int na, const void* a, int nb, const void* b) {
    const int n = na < nb ? na : nb;
    // Empty values skip memcmp, whose pointers must be valid even for length zero.
    const int c = n > 0 ? std::memcmp(a, b, static_cast<size_t>(n)) : 0;
    if (c)
        return c < 0 ? -1 : 1;
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

int collateDe(void*, int na, const void* a, int nb, const void* b) {
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    return compareStreams(Utf8Reader{pa, pa + na}, Utf8Reader{pb, pb + nb}, true, rawCompare8(na, a, nb, b));
}

// With no case level and no raw tie, "MÜLLER" equals "müller", while "Muller" still differs by its
// accent weight.
int collateCi(void*, int na, const void* a, int nb, const void* b) {
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    return compareStreams(Utf8Reader{pa, pa + na}, Utf8Reader{pb, pb + nb}, false, 0);
}

Utf8Reader readerOfValue(sqlite3_value* v) {
    const auto* p = sqlite3_value_text(v);
    // The length is asked for after the text, because the conversion to UTF-8 can change it.
    const int n = sqlite3_value_bytes(v);
    // SQL NULL becomes an empty reader: as text it matches only an empty prefix, as prefix it
    // matches every text.
    if (!p)
        return Utf8Reader{nullptr, nullptr};
    return Utf8Reader{p, p + n};
}

// vln_startswith(text, prefix, caseInsensitive): the filter's "Mül*" and partial locate.
void sqlStartsWith(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 3) {
        sqlite3_result_error(ctx, "vln_startswith: three arguments expected", -1);
        return;
    }
    const bool ci = sqlite3_value_int(argv[2]) != 0;
    // Text values first (sqlite3_value_text may convert), then read the pointers.
    Utf8Reader text = readerOfValue(argv[0]);
    Utf8Reader prefix = readerOfValue(argv[1]);
    sqlite3_result_int(ctx, streamStartsWith(text, prefix, !ci) ? 1 : 0);
}

Utf16Reader readerOf(const QString& s) {
    // The reader borrows the string's buffer, so the string must outlive it and stay unchanged
    // meanwhile.
    const auto* p = reinterpret_cast<const char16_t*>(s.utf16());
    return Utf16Reader{p, p + s.size()};
}

}  // namespace

void registerCollations(sqlite3* connection) {
    weightTable();  // build once before the first comparison
    sqlite3_create_collation_v2(connection, "VLN_DE", SQLITE_UTF8, nullptr, collateDe, nullptr);
    sqlite3_create_collation_v2(connection, "VLN_CI", SQLITE_UTF8, nullptr, collateCi, nullptr);
    // The deterministic flag lets SQLite reuse a result for equal arguments, so the function must
    // depend on nothing else.
    sqlite3_create_function_v2(connection, "vln_startswith", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               sqlStartsWith, nullptr, nullptr, nullptr);
    // Every connection of the layer passes here.
    attachStatementCounter(connection);
}

int compareGerman(const QString& a, const QString& b) {
    // Computed up front but used only when the weights tie completely; it is zero only for
    // identical strings.
    const int raw = a.compare(b, Qt::CaseSensitive);
    return compareStreams(readerOf(a), readerOf(b), true, raw < 0 ? -1 : (raw > 0 ? 1 : 0));
}

int compareGermanCaseInsensitive(const QString& a, const QString& b) {
    return compareStreams(readerOf(a), readerOf(b), false, 0);
}

bool germanStartsWith(const QString& text, const QString& prefix, bool caseInsensitive) {
    // The flag is inverted here, since the stream functions take caseSensitive.
    return streamStartsWith(readerOf(text), readerOf(prefix), !caseInsensitive);
}

QString foldGermanCase(const QString& text) {
    QString out;
    out.reserve(text.size());
    Utf16Reader r = readerOf(text);
    char32_t cp;
    while (r.next(cp)) {
        // Lower-casing maps one code point to one, so ẞ becomes ß and is not expanded to ss.
        const char32_t lower = QChar::isLetter(cp) ? QChar::toLower(cp) : cp;
        if (QChar::requiresSurrogates(lower)) {
            out += QChar(QChar::highSurrogate(lower));
            out += QChar(QChar::lowSurrogate(lower));
        } else {
            out += QChar(static_cast<char16_t>(lower));
        }
    }
    return out;
}

}  // namespace db
