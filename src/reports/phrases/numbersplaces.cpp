/*
 * Builds the link and page fields, the marriage and descendant numbers, the notice about hidden
 * persons and the place texts. The number builders first make the visible number, then wrap it in
 * HyperlinkField and append PageRefField as the options ask, so the bookmark names formed here
 * must match those set at the targets. Place builders get the split name and table data from
 * PhraseContext::Place and return plain text, which the caller has to escape before it enters RTF.
 */
#include "reports/phrases/numbersplaces.h"

#include "common/charclasses.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phraseoptions.h"

namespace reports::phrases {

namespace opt = reports::options;
namespace f = familydb::fields;

// Only the target is escaped here; the shown text goes in as it is, so it must already be valid
// RTF, such as a bold group. The doubled backslash before "l" reaches the field as its bookmark
// switch.
QString HyperlinkField(const QString& target, const QString& shown) {
    return QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"") + EscapeRtfFieldArgument(target) +
           QStringLiteral("\" }}{\\fldrslt {") + shown + QStringLiteral("}}}");
}

// The field result is left empty, so the page number appears once the word processor updates its
// fields.
QString PageRefField(const QString& target) {
    return QStringLiteral("{\\field{\\*\\fldinst  PAGEREF \"") + EscapeRtfFieldArgument(target) +
           QStringLiteral("\" }{\\fldrslt }}");
}

// ---------------------------------------------------------------- protection notice

QString GetSuppressionNotice(const PhraseContext& c) {
    if (!c.on(opt::oLeb))
        return QString();
    // The list is indexed by the setting itself. Entry 0 is only a filler, since 0 and values
    // outside the list select the wording with the birth year.
    static const QStringList laws = {QString(), QStringLiteral("Länder-Archivgesetz"),
                                     QStringLiteral("Bundesarchivgesetz"),
                                     QStringLiteral("Archivgesetz der katholischen Kirche")};
    const int law = c.number(opt::ArchGesBox);
    QString n;
    if (law <= 0 || law >= laws.size())
        n = QStringLiteral("Personen ab Geburtsjahr ") + QString::number(StrToIntOrZero(c.text(opt::Edit1)));
    else
        n = QStringLiteral("Personen innerhalb der Schutzfrist nach ") + laws.at(law);
    if (c.on(opt::mPunt))
        n += QStringLiteral(" sowie markierte Personen");
    n += QStringLiteral(" werden nicht dargestellt oder ");
    // This choice has to agree with PhraseContext::SuppressedPersonText, which prints either the
    // names in parentheses or the replacement text by the same option.
    if (c.on(opt::mPersName))
        n += QStringLiteral("sind namentlich in Klammern gesetzt.");
    else
        n += QStringLiteral("werden durch \\par \"") + c.text(opt::PersUnt) + QStringLiteral("\"\\par  gekennzeichnet.");
    return n;
}

void WriteProtectionNotice(PhraseContext& c) {
    const QString n = GetSuppressionNotice(c);
    if (!n.isEmpty() && c.report)
        c.report->writeLine(QStringLiteral("\\qc\\widctlpar ") + n + QStringLiteral("\\par \\par "));
}

// ---------------------------------------------------------------- numbers

QString MarriageNumberLink(const PhraseContext& c, const QString& n) {
    // The number is compared as text after trimming, so " 0 " also counts as no marriage. A number
    // such as "17" is shown in bold and refers to bookmark "E17".
    const QString t = n.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return QString();
    if (t == QLatin1String("-1111"))
        return QStringLiteral("{\\b -/-}");
    QString r = QStringLiteral("{\\b ") + Esc(t) + QStringLiteral("}");
    const QString target = QStringLiteral("E") + t;
    if (c.on(opt::mBmk))
        r = HyperlinkField(target, r);
    if (c.on(opt::mPageRef))
        r += QStringLiteral(" (S.") + PageRefField(target) + QStringLiteral(")");
    return r;
}

QString StemLetters(qint64 n) {
    QString r;
    while (n > 0) {
        // Letters come out from the last to the first, hence prepend. Subtracting 1 first makes up
        // for the missing zero digit: 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1, "A", so the
        // result is "AB".
        r.prepend(QChar(u'A' + int((n - 1) % 26)));
        n = (n - 1) / 26;
    }
    return r;
}

QString FormatDescendantNumber(const PhraseContext& c, int g, int k, const QString& sortValue) {
    // Small letters become their value from 10 upwards in parentheses: "1a2" becomes "1(10)2", and
    // "z" becomes "(35)".
    const auto lettersInParentheses = [](const QString& s) {
        QString r;
        for (QChar ch : s) {
            if (ch >= u'a' && ch <= u'z')
                r += QLatin1Char('(') + QString::number(ch.unicode() - u'a' + 10) + QLatin1Char(')');
            else
                r += ch;
        }
        return r;
    };
    // The first generation prints only "1" or "I" in systems 0 to 2, whatever k is. Generation 3
    // with number 5 gives "3.5" in system 0 and "III.5" in system 1.
    switch (c.number(opt::NFnumBox)) {
    case 0: return g == 1 ? QStringLiteral("1") : QString::number(g) + QLatin1Char('.') + QString::number(k);
    case 1: return g == 1 ? QStringLiteral("I") : IntToRoman(g) + QLatin1Char('.') + QString::number(k);
    case 2: return g == 1 ? QStringLiteral("I") : (IntToRoman(g) + QLatin1Char(' ') + NumberToLetters(k)).trimmed();
    case 3: return sortValue;
    case 4: return lettersInParentheses(sortValue);
    // Lower-casing comes after the conversion, so only capitals are affected: "Ab" becomes "A(11)"
    // and then "a(11)". Done earlier, it would turn the "A" into "(10)" as well.
    case 5: return lettersInParentheses(sortValue).toLower();
    default: return QString();
    }
}

QString DescendantNumberText(const PhraseContext& c, int gen, int lfd, const QString& sortValue) {
    // gen packs stem and generation: 203 is stem 2, generation 3. With letter offset 0 and number
    // 5, system 0 prints "B.3.5". Stem 0 means no stem, so neither text nor bookmark gets letters
    // then.
    const int s = gen / 100;
    const int g = gen % 100;
    const QString letters = StemLetters(qint64(s) + c.StemLetterOffset);
    QString t = Esc(FormatDescendantNumber(c, g, lfd, sortValue));
    if (s > 0)
        t = letters + QLatin1Char('.') + t;
    t = QStringLiteral("{\\b ") + t + QStringLiteral("}");
    const bool link = c.on(opt::mBmk);
    const bool page = c.on(opt::mPageRef);
    if (!link && !page)
        return t;
    // The bookmark uses generation and running number whatever numbering system is chosen: gen 203
    // with number 5 and offset 0 gives "GB3_5".
    const QString target = QStringLiteral("G") + (s > 0 ? letters : QString()) + QString::number(g) +
                           QLatin1Char('_') + QString::number(lfd);
    if (link)
        t = HyperlinkField(target, t);
    if (page)
        t += QStringLiteral(", S.") + PageRefField(target);
    return t;
}

QString DescendantNumberText(PhraseContext& c) {
    db::Table* t = c.workTable;
    if (!familydb::rows::usable(t))
        return QString();
    // The row kept from the listing may replace the table read only while the table has not moved
    // since; the position serial shows that. Otherwise the number would belong to another row.
    if (c.listedRows && c.lastListed && c.lastListedSerial == t->positionSerial())
        return DescendantNumberText(c, c.lastListed->gen, c.lastListed->lfd, c.lastListed->sort);
    if (t->eof())
        return QString();
    return DescendantNumberText(c, familydb::rows::number(t, f::Gen), familydb::rows::number(t, f::Lfd),
                                familydb::rows::text(t, f::Sort));
}

// ---------------------------------------------------------------- abbreviations

QString AbbreviateWords(const PhraseContext& c, const QString& text, int mode) {
    if (text.isEmpty() || c.abbreviations.isEmpty())
        return text;
    // Modes below 2 look up the whole text, so a long form inside a longer text is not replaced.
    if (mode < 2) {
        auto it = c.abbreviations.constFind(text);
        return it != c.abbreviations.constEnd() ? it.value() : text;
    }
    const auto isEnd = [](QChar ch) { return ch == u' ' || ch == u',' || ch == QChar(0x00B0); };
    QString r;
    r.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // Separators are copied one by one, which keeps spacing, commas and degree signs exactly
        // as they were. With "Johannes" shortened to "Joh.", "Johannes Georg°" becomes "Joh.
        // Georg°".
        if (isEnd(text[i])) {
            r += text[i++];
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && !isEnd(text[j])) ++j;
        const QString word = text.mid(i, j - i);
        auto it = c.abbreviations.constFind(word);
        r += it != c.abbreviations.constEnd() ? it.value() : word;
        i = j;
    }
    return r;
}

// ---------------------------------------------------------------- places

namespace {

// Tz decides how the addition is joined: "/" without blanks, "," with one blank after it, and any
// other word between blanks.
QString joinedName(const PhraseContext& c, const PlaceInfo& p) {
    if (c.on(opt::ohnZus) || p.Zusatz.isEmpty())
        return p.Ort;
    if (p.Tz == QLatin1String("/"))
        return p.Ort + QLatin1Char('/') + p.Zusatz;
    if (p.Tz == QLatin1String(","))
        return p.Ort + QStringLiteral(", ") + p.Zusatz;
    return p.Ort + QLatin1Char(' ') + p.Tz + QLatin1Char(' ') + p.Zusatz;
}

}  // namespace

// A blank place gives no preposition, so no lone " in " is printed when the place is missing.
QString PlacePreposition(PhraseContext& c, const QString& place) {
    if (place.trimmed().isEmpty())
        return QString();
    const PlaceInfo p = c.Place(place);
    return p.Praepos.isEmpty() ? QStringLiteral(" in ") : QLatin1Char(' ') + p.Praepos + QLatin1Char(' ');
}

QString PlaceText(PhraseContext& c, const QString& place, const QString& placeQualifier) {
    const PlaceInfo p = c.Place(place);
    QString r = joinedName(c, p);
    // In the family book the abbreviation is looked up for name and addition as one text, and the
    // postcode is left out even when wPLZ is on. Suffix and qualifier follow later so that they do
    // not disturb the look-up.
    if (c.FamilyBookAbbreviations()) {
        r = AbbreviateWords(c, r, 0);
    } else if (c.on(opt::wPLZ) && p.found) {
        // Trimming covers a missing country or postcode; if both are missing, no prefix is added.
        const QString prefix = (p.Nat + QLatin1Char(' ') + p.PLZ).trimmed();
        if (!prefix.isEmpty())
            r = prefix + QLatin1Char(' ') + r;
    }
    if (!p.Suffix.isEmpty())
        r += QStringLiteral(", ") + p.Suffix;
    if (!placeQualifier.isEmpty() && placeQualifier != QLatin1String(" "))
        r += QStringLiteral(" (") + textclass::trimmedRight(placeQualifier) + QLatin1Char(')');
    return r;
}

QString PlaceIndexText(PhraseContext& c, const QString& place) {
    const PlaceInfo p = c.Place(place);
    QString r = joinedName(c, p);
    // The code goes behind the name, unlike in PlaceText, so the entry still begins with the place
    // name. Either option is enough, but the place must have been found in the table.
    if ((c.on(opt::wPLZ) || c.on(opt::mInxPLZ)) && p.found) {
        const QString code = (p.Nat + QLatin1Char(' ') + p.PLZ).trimmed();
        if (!code.isEmpty())
            r += QStringLiteral(" \u00A7") + code + QLatin1Char('%');
    }
    if (c.on(opt::mOrt3) && !p.Suffix.isEmpty())
        r += QStringLiteral(", ") + p.Suffix;
    return r;
}

}  // namespace reports::phrases
