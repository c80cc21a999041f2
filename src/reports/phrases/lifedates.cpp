/*
 * Builds the year span shown behind a name, makes hidden RTF index entries and files words in the
 * report's registers. The entry functions for names, places and occupations do two independent
 * things: one option makes the returned RTF, another files the text, so an empty result does not
 * mean that nothing was filed. The index key is read from the context at each call and must be set
 * beforehand. The person number functions also move the context to another person, while the
 * lookup in the number table puts the table back where it stood.
 */
#include "reports/phrases/lifedates.h"

#include "common/charclasses.h"
#include "common/datevalue.h"
#include "common/dates.h"
#include "common/namekeys.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phraseoptions.h"

namespace reports::phrases {

namespace opt = reports::options;
namespace f = familydb::fields;

namespace {

// The doubled backslash makes this an RTF control word, not a character. Callers append its number
// directly, without a blank, and names, places, person numbers and occupations each use their own
// number.
const QString kSepLetter = QStringLiteral("\\xef");

// Trimmed, so a key of blanks counts as no key.
QString indexKey(const PhraseContext& c) { return c.CurrentIndexKey().trimmed(); }

// A display date whose day, month and year are blank still has its two points; trimmed, it is
// exactly ".  .".
bool usableDate(const QString& d) {
    const QString t = d.trimmed();
    return !t.isEmpty() && t != QLatin1String(".  .");
}

// Only the first character of the qualifier decides. The test for an empty one must come first,
// because at(0) needs a character.
bool withheld(const QString& q) { return !q.isEmpty() && IsWithholdingQualifier(q.at(0)); }

// The year of the first date, else of the second; a withheld date of either event is
// never shown.
QString yearOnlyText(const QString& date, const QString& q, const QString& second, const QString& secondQ,
                     const QString& bc) {
    QString t;
    // A withheld first date is passed over like a missing one, so the second event may still give
    // the year, under its own qualifier.
    if (usableDate(date) && !withheld(q))
        t = FormatQualifiedDate(date, q.isEmpty() ? QStringLiteral(" ") : q, false, true, bc);
    else if (usableDate(second) && !withheld(secondQ))
        t = FormatQualifiedDate(second, secondQ.isEmpty() ? QStringLiteral(" ") : secondQ, false, true, bc);
    t = t.trimmed();
    // An ellipsis in the wording means that no year can be shown; the caller then treats the event
    // as unknown.
    if (t.contains(QStringLiteral("...")))
        t.clear();
    return t;
}

}  // namespace

QString LifeDatesSummary(PhraseContext& c, bool flag) {
    const PersonData& p = c.person();
    if (!flag || !p.valid)
        return QString();
    const QString bc = c.text(opt::BCGrp);
    const QString y1 = SecondDateYear(c, 1);
    // A second birth date never replaces the first here, it only changes the qualifier: with
    // GebDat beginning 1800 and a second year 1805, 1800 is worded with "n". An equal year leaves
    // GD in force.
    const QString birthQ = !y1.isEmpty() && y1 != p.GebDat.trimmed().left(4) ? QStringLiteral("n") : p.GD;
    const QString b = yearOnlyText(DateKeyToDisplay(p.GebDat), birthQ, DateKeyToDisplay(p.TaufDat), p.TD, bc);

    const QString y2 = SecondDateYear(c, 2);
    QString deathDate = DateKeyToDisplay(p.SterDat);
    QString deathQ = p.SD;
    // Unlike birth, death moves to the second date, but only when its year is later. Comparing
    // text works for four-digit years: "1855" replaces "1850", "1840" does not. SterDat2 is
    // already in display form and needs no conversion.
    if (!y2.isEmpty() && y2 > p.SterDat.trimmed().left(4)) {
        deathDate = p.SterDat2;
        deathQ = QStringLiteral("v");
    }
    const QString e = yearOnlyText(deathDate, deathQ, DateKeyToDisplay(p.BestDat), p.BD, bc);

    QString t;
    if (!b.isEmpty() && !e.isEmpty())
        t = b + QLatin1Char('-') + e;
    else if (!b.isEmpty())
        t = b;
    else if (!e.isEmpty())
        t = QChar(0x2020) + e;
    return t.isEmpty() ? QString() : QStringLiteral(" (") + t + QLatin1Char(')');
}

QString NameIndexEntry(PhraseContext& c, const QString& surname, const QString& givenPart) {
    if (surname.isEmpty() || surname.startsWith(QLatin1String("verh")))
        return QString();
    QString r;
    // The \: control makes the given part a subentry below the bold surname.
    if (c.on(opt::mNamen))
        r = QStringLiteral("{\\v {\\xe {\\b ") + NameMarkupToRtf(surname) + QStringLiteral("\\:} ") +
            NameMarkupToRtf(givenPart) + (c.on(opt::mSepInx) ? kSepLetter + QStringLiteral("110") : QString()) +
            QStringLiteral("}}");
    const QString key = indexKey(c);
    // The register takes plain text, so the name marks that became RTF in the entry are removed
    // here.
    if (c.on(opt::mPersInx) && !key.isEmpty())
        c.File(reg::Personen, WithoutNameMarks(surname) + QStringLiteral(", ") + WithoutNameMarks(givenPart).trimmed(),
               key);
    return r;
}

QString PersonNumberIndexEntry(PhraseContext& c, int pn, const QString& number) {
    return DottedNumberIndexEntry(c, pn, QString(), number);
}

QString DottedNumberIndexEntry(PhraseContext& c, int pn, const QString& first, const QString& second) {
    const QString n = second.trimmed();
    if (!c.on(opt::mPersNr) || n.isEmpty() || n == QLatin1String("0"))
        return QString();
    // The move comes before the checks and the name below, which read the current person. It is
    // not undone, so a caller that still needs the former person must set it again.
    c.SetPerson(pn);
    // A suppressed person still gets an entry; only a number with no person behind it ends here.
    if (!c.person().valid && !c.person().suppressed)
        return QString();
    // "12" and "3" are shown as "12.3"; with a blank first part only "3" is shown.
    const QString shown = first.trimmed().isEmpty() ? n : first.trimmed() + QLatin1Char('.') + n;
    return QStringLiteral("{\\v {\\xe {\\b ") + Esc(shown) + QStringLiteral("} ") + IndexedPersonNameComma(c) +
           (c.on(opt::mSepInx) ? kSepLetter + QStringLiteral("112") : QString()) + QStringLiteral("}}");
}

QString PlaceIndexEntry(PhraseContext& c, const QString& text) {
    if (text.isEmpty())
        return QString();
    QString r;
    if (c.on(opt::mOrte)) {
        // Only the printed entry gets parentheses: "Neustadt §Sachsen%" becomes "Neustadt
        // (Sachsen)". The register below receives the text with its marks unchanged.
        QString t = text;
        t.replace(QChar(0x00A7), QLatin1Char('('));
        t.replace(QLatin1Char('%'), QLatin1Char(')'));
        r = c.on(opt::mSepInx) ? QStringLiteral("{\\v {\\xe ") + Esc(t) + kSepLetter + QStringLiteral("111}}")
                               : QStringLiteral("{\\v {\\xe {\\i ") + Esc(t) + QStringLiteral("}}}");
    }
    const QString key = indexKey(c);
    if (c.on(opt::mOrteInx) && !key.isEmpty())
        c.File(reg::Orte, text, key);
    return r;
}

QString OccupationIndexEntries(PhraseContext& c, const QString& text) {
    QString r;
    const QString key = indexKey(c);
    const bool entries = c.on(opt::mBerufe);
    const bool file = c.on(opt::mBerufeInx) && !key.isEmpty();
    // "Bauer und Wirt" becomes two parts, each with its own entry. Doubled or trailing commas
    // leave empty parts, which are skipped.
    for (const QString& part : AndListToCommas(text).split(QLatin1Char(','))) {
        const QString w = part.trimmed();
        if (w.isEmpty())
            continue;
        if (entries)
            r += QStringLiteral("{\\v {\\xe ") + Esc(w) +
                 (c.on(opt::mSepInx) ? kSepLetter + QStringLiteral("98") : QString()) + QStringLiteral("}}");
        if (file)
            c.File(reg::Berufe, w, key);
    }
    return r;
}

void AddWordsToRegister(PhraseContext& c, int n, const QString& text) {
    const QString key = indexKey(c);
    if (n < 1 || n > 4 || text.trimmed().isEmpty() || key.isEmpty())
        return;
    QString rest = text.trimmed();
    // Each pass removes at least the separator, so the loop ends. A leading or doubled comma
    // yields an empty word, which is not filed.
    while (!rest.isEmpty()) {
        qsizetype at = rest.indexOf(QLatin1Char(','));
        if (at < 0)
            at = rest.indexOf(QLatin1Char(' '));
        const QString word = (at < 0 ? rest : rest.left(at)).trimmed();
        rest = at < 0 ? QString() : rest.mid(at + 1).trimmed();
        if (!word.isEmpty())
            c.File(reg::Signatur + n - 1, word, key);
    }
}

void AddPlaceToEventRegister(PhraseContext& c, int n, const QString& place) {
    // The order must match the registers counted from FirstEventPlace, because n - 1 selects both
    // the check box and the register.
    static const QString boxes[6] = {opt::mOrtInx1, opt::mOrtInx2, opt::mOrtInx3,
                                     opt::mOrtInx4, opt::mOrtInx5, opt::mOrtInx6};
    // The range is tested before the array is read; the order of these conditions keeps the index
    // within bounds.
    if (n < 1 || n > 6 || !c.on(boxes[n - 1]))
        return;
    const QString key = indexKey(c);
    if (key.isEmpty() || place.trimmed().isEmpty())
        return;
    c.File(reg::FirstEventPlace + n - 1, PlaceIndexText(c, place), key);
}

void AddOriginToRegister(PhraseContext& c, const QString& word) {
    const QString key = indexKey(c);
    if (c.on(opt::mHerkInx) && !c.HtmlRun() && !key.isEmpty() && !word.trimmed().isEmpty())
        c.File(reg::Herkunft, word.trimmed(), key);
}

int AnyParentPN(const PhraseContext& c) {
    const PersonData& p = c.person();
    if (!p.valid)
        return 0;
    return p.Vater > 0 ? p.Vater : (p.Mutter > 0 ? p.Mutter : 0);
}

bool ResultTableHasPerson(PhraseContext& c, int pn) {
    db::Table* t = c.numberTable;
    if (!familydb::rows::usable(t) || pn <= 0)
        return false;
    try {
        // Order and row are noted before the search disturbs them. The person number serves as the
        // bookmark, so it is read while the table still stands on its old row.
        const QString index = t->indexName();
        const bool onRow = !t->eof() && !t->isEmpty();
        const int here = onRow ? familydb::rows::number(t, f::PN) : 0;
        t->setIndexFieldNames(f::PN);
        c.countLookup();
        const bool found = t->findKey({pn});
        // The way back is also a search by PN, so it must run before the old index is restored. A
        // table that stood on no row has nothing to return to.
        if (onRow) {
            c.countLookup();
            t->findKey({here});
        }
        t->setIndexName(index);
        return found;
    } catch (...) {
        // A table error is answered as "not found" and does not stop the report.
        return false;
    }
}

}  // namespace reports::phrases
