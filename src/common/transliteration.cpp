/*
 * Walks the text one UTF-16 unit at a time and appends the Latin form of what it finds. Plain
 * ASCII passes straight through, a letter with an entry in the spelling table is replaced by that
 * entry, and an accented letter is cut down to its base letter and looked up once more. The order
 * of these tests carries the result: the table is asked before the accent is taken off, so "ä"
 * becomes "ae" and not "a". The table is built on the first lookup and only read afterwards.
 */
#include "common/transliteration.h"

#include <QHash>

namespace {

// Letters whose Latin form is more than an accent taken off.
const QHash<char16_t, QString>& spelledLetters() {
    static const QHash<char16_t, QString> table = [] {
        // Cyrillic and Greek are listed as capitals only; the loop below derives their small
        // letters. Latin small letters need entries of their own.
        const QHash<char16_t, const char*> letters{
            // German and other Latin letters
            {u'ä', "ae"}, {u'ö', "oe"}, {u'ü', "ue"}, {u'Ä', "Ae"}, {u'Ö', "Oe"}, {u'Ü', "Ue"}, {u'ß', "ss"},
            {u'Ł', "L"}, {u'ł', "l"}, {u'Ø', "O"}, {u'ø', "o"}, {u'Đ', "D"}, {u'đ', "d"}, {u'Æ', "Ae"},
            {u'æ', "ae"}, {u'Œ', "Oe"}, {u'œ', "oe"}, {u'Þ', "Th"}, {u'þ', "th"}, {u'Ð', "D"}, {u'ð', "d"},
            {u'ı', "i"}, {u'Ħ', "H"}, {u'ħ', "h"}, {u'Ŧ', "T"}, {u'ŧ', "t"},
            // Cyrillic (Russian, Ukrainian, Belarusian, Serbian)
            {u'А', "A"}, {u'Б', "B"}, {u'В', "V"}, {u'Г', "G"}, {u'Д', "D"}, {u'Е', "E"}, {u'Ё', "Yo"},
            {u'Ж', "Zh"}, {u'З', "Z"}, {u'И', "I"}, {u'Й', "Y"}, {u'К', "K"}, {u'Л', "L"}, {u'М', "M"},
            {u'Н', "N"}, {u'О', "O"}, {u'П', "P"}, {u'Р', "R"}, {u'С', "S"}, {u'Т', "T"}, {u'У', "U"},
            {u'Ф', "F"}, {u'Х', "Kh"}, {u'Ц', "Ts"}, {u'Ч', "Ch"}, {u'Ш', "Sh"}, {u'Щ', "Shch"}, {u'Ъ', ""},
            {u'Ы', "Y"}, {u'Ь', ""}, {u'Э', "E"}, {u'Ю', "Yu"}, {u'Я', "Ya"}, {u'Є', "Ye"}, {u'І', "I"},
            {u'Ї', "Yi"}, {u'Ґ', "G"}, {u'Ў', "U"}, {u'Ђ', "Dj"}, {u'Ј', "J"}, {u'Љ', "Lj"}, {u'Њ', "Nj"},
            {u'Ћ', "C"}, {u'Џ', "Dz"},
            // Greek
            {u'Α', "A"}, {u'Β', "V"}, {u'Γ', "G"}, {u'Δ', "D"}, {u'Ε', "E"}, {u'Ζ', "Z"}, {u'Η', "I"},
            {u'Θ', "Th"}, {u'Ι', "I"}, {u'Κ', "K"}, {u'Λ', "L"}, {u'Μ', "M"}, {u'Ν', "N"}, {u'Ξ', "X"},
            {u'Ο', "O"}, {u'Π', "P"}, {u'Ρ', "R"}, {u'Σ', "S"}, {u'Τ', "T"}, {u'Υ', "Y"}, {u'Φ', "F"},
            {u'Χ', "Ch"}, {u'Ψ', "Ps"}, {u'Ω', "O"},
        };
        QHash<char16_t, QString> t;
        for (auto it = letters.begin(); it != letters.end(); ++it) {
            t.insert(it.key(), QString::fromLatin1(it.value()));
            // The small letters of the two scripts: the capital's form in small letters.
            const QChar c(it.key());
            // For example "Щ" with "Shch" also yields "щ" with "shch". Latin letters skip this
            // step, because their small forms are already in the list.
            if (c.script() == QChar::Script_Cyrillic || c.script() == QChar::Script_Greek)
                t.insert(c.toLower().unicode(), QString::fromLatin1(it.value()).toLower());
        }
        // The final sigma is not what toLower() makes of "Σ" (that is "σ"), so the loop cannot
        // produce it.
        t.insert(u'ς', QStringLiteral("s"));
        return t;
    }();
    return table;
}

}  // namespace

QString transliterateToAscii(const QString& text) {
    QString out;
    out.reserve(text.size());
    // A character beyond the 16-bit range arrives as two surrogates. Neither matches a rule, so
    // both are copied in order and the pair stays whole.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Greek "ου" is one sound, "u".
        if ((c == u'ο' || c == u'Ο') && i + 1 < text.size() &&
            QString(text.at(i + 1)).normalized(QString::NormalizationForm_D).startsWith(QChar(u'υ'))) {
            out += c == u'Ο' ? QStringLiteral("Ou") : QStringLiteral("ou");
            // The second letter is already covered by the "u" and must not be spelled again.
            ++i;
            continue;
        }
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        const auto spelled = spelledLetters().constFind(c.unicode());
        if (spelled != spelledLetters().constEnd()) {
            out += *spelled;
            continue;
        }
        // An accented letter of any script is its base letter ("Ś" -> "S", "ά" -> "α").
        QChar base = c;
        // Compatibility forms such as "²" have another tag and keep their own character as base,
        // so they come out unchanged.
        if (c.decompositionTag() == QChar::Canonical) {
            const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
            if (!decomposed.isEmpty())
                base = decomposed.at(0);
        }
        if (base.unicode() < 0x80) {
            out += base;
            continue;
        }
        // Second lookup, now with the bare letter: "ά" became "α", which gives "a". When this
        // fails too, the original character is copied, not its base.
        const auto it = spelledLetters().constFind(base.unicode());
        if (it != spelledLetters().constEnd())
            out += *it;
        else
            out += c;
    }
    return out;
}
