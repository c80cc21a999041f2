/*
 * Turns the context's current person into printable names, so the caller must have set that person
 * first. The display builders ask hidden() first, then take surname and given names from
 * c.person(), add bold, underline and spelling variants, and join the two parts. NameMarkupToRtf
 * comes last over the name text, because emphasis is still in marker form until then. Index
 * entries and caller-supplied RTF separators are joined after that step. The filing surname from
 * SurnameByRule can differ from the surname shown.
 */
#include "reports/phrases/namephrases.h"

#include "common/charclasses.h"
#include "common/dates.h"
#include "common/namekeys.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/references.h"
#include "settings/chartlines.h"

namespace reports::phrases {

namespace opt = reports::options;

namespace {

// Builders of names answer the placeholder for a hidden person, nothing for a missing one.
bool hidden(const PhraseContext& c, QString& out) {
    if (c.person().valid)
        return false;
    // A person who was found but may not be shown is "suppressed" and gives the placeholder; one
    // who was not found gives an empty text. Both return true, so the builder stops before it
    // reads any name field.
    out = c.person().suppressed ? c.SuppressedPersonText() : QString();
    return true;
}

// Mode 2 abbreviates word by word, so a single long form inside several given names is replaced
// and the rest stays.
QString givenNames(const PhraseContext& c) {
    const QString& g = c.person().VName;
    return c.FamilyBookAbbreviations() ? AbbreviateWords(c, g, 2) : g;
}

// The blanks and commas left at the front are skipped because the callers put the result in
// parentheses: ", Meier" becomes "Meier". An empty result means no parentheses at all.
QString surnameVariants(const QString& fname2) {
    QString v = CutThroughMarkerChars(fname2);
    qsizetype i = 0;
    while (i < v.size() && (v[i] == u' ' || v[i] == u',')) ++i;
    return v.mid(i);
}

// The given part of index entries: the given names as stored with the short life dates.
QString indexGivenPart(PhraseContext& c) { return c.person().VName + LifeDatesSummary(c, c.on(opt::mInxNZus)); }

// With mRegFN off the stored surname is used unchanged, so SurnameByRule affects index entries
// only when that option is on.
QString indexSurname(PhraseContext& c) { return c.on(opt::mRegFN) ? SurnameByRule(c) : c.person().FName; }

}  // namespace

// The match is case-sensitive and needs the blank: "verh Schmidt" gives "NN.", while "verh.
// Schmidt" stays as it is.
QString MarriedNameRule(const QString& surname) {
    return surname.startsWith(QLatin1String("verh ")) ? QStringLiteral("NN.") : surname;
}

QString WithoutNameMarks(const QString& text) {
    if (text.isEmpty())
        return text;
    // The first character is copied unchecked, so a mark at the very start survives: "Karl° Otto"
    // becomes "Karl Otto", but "&Karl" stays "&Karl".
    QString r = text.left(1);
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != QChar(0x00A7) && ch != u'&' && ch != QChar(0x00B0) && ch != u'$')
            r += ch;
    }
    return r;
}

QString SurnameByRule(PhraseContext& c) {
    const PersonData& p = c.person();
    if (!p.valid)
        return QString();
    switch (c.number(opt::FNGrp)) {
    case 0: return p.FName;
    // Rule 1 files under the first entry of FName2: the part before the first comma, without
    // marker characters and name particle. If nothing remains, FName is used, so a person without
    // variants is still filed under a surname.
    case 1: {
        QString s = p.FName2.trimmed();
        const qsizetype comma = s.indexOf(QLatin1Char(','));
        if (comma >= 0)
            s = s.left(comma);
        s = StripNameParticle(RemoveMarkerChars(s)).trimmed();
        return s.isEmpty() ? p.FName : s;
    }
    case 2:
    case 3: {
        QString separator;
        const int at = settings::FindNameSeparator(p.FName, c.text(opt::FNSep), c.separatorWords, c.on(opt::mSepAlle),
                                                   separator);
        // The position counts from 1 and 0 or less means no separator, which keeps the whole
        // surname. Rule 2 takes what follows the separator, rule 3 what precedes it; the "- 1"
        // turns the position into a string index.
        if (at <= 0)
            return p.FName;
        return c.number(opt::FNGrp) == 2 ? p.FName.mid(at - 1 + separator.size()) : p.FName.left(at - 1);
    }
    default: return QString();
    }
}

// Value 0 puts the surname first, 1 does so with a comma, 2 puts the given names first, and other
// values print the surname alone. Only the comma layout tests for empty parts; in the others the
// final trim removes the blank left by a missing part.
QString NameLayout(const PhraseContext& c, const QString& s, const QString& g) {
    QString r;
    switch (c.number(opt::NamBox1)) {
    case 0: r = s + QLatin1Char(' ') + g; break;
    case 1:
        if (s.isEmpty()) r = g;
        else if (g.isEmpty()) r = s;
        else r = s + QStringLiteral(", ") + g;
        break;
    case 2: r = g + QLatin1Char(' ') + s; break;
    default: r = s; break;
    }
    return textclass::trimmed(r);
}

namespace {

// The surname of the current person as the headlines show it: bold, and underlined when
// the Kekule-number mark is set and the person holds a number.
QString boldHeadlineSurname(PhraseContext& c) {
    QString s = MarriedNameRule(c.person().FName);
    if (c.on(opt::mKekm) && !s.isEmpty() && c.HasKekuleNumber(c.person().PN))
        s = Underlined(s);
    // An empty surname must stay empty, because NameLayout decides by isEmpty() whether to print
    // the comma.
    if (!s.isEmpty())
        s = Bold(s);
    return s;
}

}  // namespace

QString PersonNameBold(PhraseContext& c) {
    QString out;
    if (hidden(c, out))
        return out;
    const QString s = boldHeadlineSurname(c);
    return NameMarkupToRtf(NameLayout(c, s, c.person().VName));
}

QString PersonNameIndexed(PhraseContext& c) {
    QString out;
    if (hidden(c, out))
        return out;
    const QString s = boldHeadlineSurname(c);
    // The printed name may carry abbreviated given names, but the index entry gets them as stored,
    // together with the life dates.
    return NameMarkupToRtf(NameLayout(c, s, givenNames(c))) + NameIndexEntry(c, indexSurname(c), indexGivenPart(c));
}

QString PersonNameVariantsIndexed(PhraseContext& c, bool kekuleUnderline) {
    QString out;
    if (hidden(c, out))
        return out;
    const PersonData& p = c.person();
    QString s = MarriedNameRule(p.FName);
    if (kekuleUnderline && c.on(opt::mKekm) && !s.isEmpty() && c.HasKekuleNumber(p.PN))
        s = Underlined(s);
    // One flag governs the variants of both surname and given names, so they appear or disappear
    // together.
    const bool variants = c.on(opt::mSchreibw) && c.number(opt::NamBox2) == 0;
    const QString v = variants ? surnameVariants(p.FName2) : QString();
    const bool boldTogether = c.on(opt::mFN2fett);
    // With mFN2fett off, bold closes before the variants are appended; with it on, bold is applied
    // afterwards and covers the surname and its parentheses.
    if (!boldTogether && !s.isEmpty())
        s = Bold(s);
    if (!v.isEmpty())
        s += QStringLiteral(" (") + v + QLatin1Char(')');
    if (boldTogether && !s.isEmpty())
        s = Bold(s);
    QString g = givenNames(c);
    if (variants && !p.VName2.isEmpty())
        g += QStringLiteral(" (") + p.VName2 + QLatin1Char(')');
    return NameMarkupToRtf(NameLayout(c, s, g)) + NameIndexEntry(c, indexSurname(c), indexGivenPart(c));
}

QString NameWithVariants(PhraseContext& c) {
    QString out;
    if (hidden(c, out))
        return out;
    const PersonData& p = c.person();
    const QString v = surnameVariants(p.FName2);
    QString s = MarriedNameRule(p.FName);
    if (!v.isEmpty())
        s += QStringLiteral(" (") + v + QLatin1Char(')');
    QString t = Bold(s) + QStringLiteral(", ") + p.VName;
    if (!p.VName2.isEmpty())
        t += QStringLiteral(" (") + p.VName2 + QLatin1Char(')');
    return NameMarkupToRtf(t);
}

QString PersonNameKekuleMarked(PhraseContext& c) {
    QString out;
    if (hidden(c, out))
        return out;
    QString s = Bold(MarriedNameRule(c.person().FName));
    if (c.HasKekuleNumber(c.person().PN))
        s = Underlined(s);
    return NameMarkupToRtf(s + QStringLiteral(", ") + c.person().VName);
}

QString IndexedPersonName(PhraseContext& c, const QString& separator) {
    QString out;
    if (hidden(c, out))
        return out;
    QString s = MarriedNameRule(indexSurname(c));
    if (!s.isEmpty())
        s = Bold(s);
    // Life dates are added only when there is a given name. IndexedPersonNameComma differs here
    // and adds them in either case.
    QString g = givenNames(c);
    if (!g.isEmpty())
        g += LifeDatesSummary(c, c.on(opt::mInxNZus));
    // The separator is RTF of the caller ("\:" for index sub-entries), the parts are data.
    return textclass::trimmed(NameMarkupToRtf(s) + separator + NameMarkupToRtf(g));
}

QString IndexedPersonNameComma(PhraseContext& c) {
    QString out;
    if (hidden(c, out))
        return out;
    QString s = MarriedNameRule(indexSurname(c));
    if (!s.isEmpty())
        s = Bold(s);
    const QString g = givenNames(c) + LifeDatesSummary(c, c.on(opt::mInxNZus));
    return textclass::trimmed(NameMarkupToRtf(s) + QStringLiteral(", ") + NameMarkupToRtf(g));
}

QString PersonNameText(PhraseContext& c) {
    QString out;
    if (hidden(c, out))
        return out;
    return NameMarkupToRtf(NameLayout(c, MarriedNameRule(c.person().FName), c.person().VName)) + QStringLiteral(": ");
}

QString NameWithCallName(PhraseContext& c) {
    QString out;
    if (hidden(c, out))
        return out;
    const QString& v = c.person().VName;
    QString g = v;
    // The call name is the run of letters directly before the first degree sign: in "Johann Karl°
    // Otto" the sign is at 11, start moves back to 7, and "Karl" remains. Without a sign all given
    // names stay.
    const qsizetype degree = v.indexOf(QChar(0x00B0));
    if (degree >= 0) {
        qsizetype start = degree;
        while (start > 0 && textclass::isLetter(v[start - 1])) --start;
        g = v.mid(start, degree - start);
        // A degree sign with no letter before it marks no call name: all given names stay.
        if (g.isEmpty())
            g = QString(v).remove(QChar(0x00B0)).trimmed();
    }
    return Esc(NameLayout(c, MarriedNameRule(c.person().FName), g));
}

QString SeeNumberLink(PhraseContext& c, int pn) {
    // Without a positive list number there is nothing to refer to, so the whole phrase is dropped.
    const int n = ListNumberOf(c, pn);
    if (n <= 0)
        return QString();
    QString t = QString::number(n);
    // The bookmark is built from the person's PN, not from the number shown: person 42 with list
    // number 7 prints 7 but links to "P42".
    const QString target = QStringLiteral("P") + QString::number(pn);
    if (c.on(opt::mBmk))
        t = HyperlinkField(target, t);
    if (c.on(opt::mPageRef))
        t += QStringLiteral(", S.") + PageRefField(target);
    return QStringLiteral(", siehe Nr. ") + t;
}

QString SortFieldFirstPart(const QString& text) {
    if (text.isEmpty())
        return QString();
    const qsizetype bang = text.indexOf(QLatin1Char('!'));
    // Only the part before the first "!" counts, so "Meier!Karl" gives "Meier". A stored date is
    // recognised after that cut, and other text passes through unchanged.
    const QString part = bang < 0 ? text : text.left(bang).trimmed();
    return IsStoredDateText(part) ? DateKeyToDisplay(part) : part;
}

}  // namespace reports::phrases
