/*
 * Holds the text side of the drawn charts: a fixed-width line buffer, its conversion to RTF, the
 * box edges, and the texts of the ancestor slots. Slot texts are composed first, with data
 * characters that would pass for line pieces hidden behind private code points, then put into
 * columns of the buffer, converted, and only then given their real characters back. The marriage
 * texts depend on the marriage table standing on the right record, so a search has to come before
 * the formatting.
 */
#include "charts/chartline.h"

#include "charts/ancestorslots.h"
#include "common/datevalue.h"
#include "common/htmltext.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "reports/entries/marriageoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phraseoptions.h"
#include "settings/chartlines.h"

namespace charts {

namespace f = familydb::fields;
namespace opt = reports::options;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// Characters the line conversion reads as line pieces or marks; in data they stand in for
// themselves through a private code point each while the line is converted.
const QString& protectedChars() {
    // The place in this string fixes the code point: the vertical bar becomes 0xE000 and the
    // ampersand, tenth in the row, 0xE009. Hiding and restoring both use this one string, so they
    // cannot drift apart.
    static const QString chars = QStringLiteral("|") + QChar(settings::kChartDash) + QStringLiteral("$#@[%]^&");
    return chars;
}
constexpr char16_t kPrivateBase = 0xE000;

// Has to run after the line conversion; before it, the data's own characters would be taken for
// line pieces.
QString restoreData(QString rtf) {
    const QString& chars = protectedChars();
    for (qsizetype i = 0; i < chars.size(); ++i)
        rtf.replace(QChar(static_cast<char16_t>(kPrivateBase + i)), chars.at(i));
    return rtf;
}

// A sign of the settings as the plain characters a text chart prints.
QString plainSign(const QString& sign) { return reports::RtfFragmentToPlain(sign, true).trimmed(); }

bool isX(const QString& v) { return v.trimmed().toUpper() == QLatin1String("X"); }
bool isU(const QString& v) { return v.trimmed().toUpper() == QLatin1String("U"); }

QString withoutParentheses(QString t) {
    t.remove(QStringLiteral(" ("));
    t.remove(u')');
    return t;
}

}  // namespace

// One character is replaced by exactly one, so the text keeps its length and column counts and
// cuts stay right.
QString ChartDataText(const QString& text) {
    const QString& chars = protectedChars();
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const qsizetype at = chars.indexOf(out.at(i));
        if (at >= 0) out[i] = QChar(static_cast<char16_t>(kPrivateBase + at));
    }
    return out;
}

// The characters of setting 0 are loaded at the first call and kept while the program runs.
QString ChartTextToRtf(const QString& text) {
    static const settings::ChartLineCharSet firstSetting = settings::ChartLineCharsFor(0);
    return restoreData(settings::ChartLineToRtf(text, firstSetting));
}

QString ChartTextToPlain(const QString& text) { return restoreData(text); }

// ---- ChartLine

void ChartLine::PutChartText(int from, int to, const QString& text, int* next) {
    // Columns start at 1 and the end column is included. Twenty characters put from 120 to 200
    // fill 120 to 128, and next becomes 129. Shorter text leaves the rest of the range as it was;
    // a from below 1 writes nothing.
    to = std::min(to, Width);
    int n = 0;
    if (from >= 1) {
        n = static_cast<int>(std::min<qsizetype>(text.size(), std::max(0, to - from + 1)));
        for (int i = 0; i < n; ++i)
            line_[from - 1 + i] = text.at(i);
    }
    if (next) *next = from + n;
}

void ChartLine::put(int pos, QChar c) {
    if (pos >= 1 && pos <= Width) line_[pos - 1] = c;
}

QString ChartLine::text(int from, int to) const {
    from = std::max(from, 1);
    to = std::min(to, Width);
    return to < from ? QString() : line_.mid(from - 1, to - from + 1);
}

QString ChartLine::ToRtf(bool underline, int from, int to, bool cutTrailing) const {
    QString piece = text(from, to);
    if (underline) piece.replace(u'°', u' ');
    qsizetype end = piece.size();
    while (cutTrailing && end > 0 && piece.at(end - 1) == u' ')
        --end;
    // For an all-blank piece end is 0 and nothing is cut, so it keeps its full width.
    if (end > 0) piece.truncate(end);
    QString rtf = restoreData(settings::ChartLineToRtf(piece, chars_));
    return underline ? QStringLiteral("{\\ul ") + rtf + QStringLiteral("}") : rtf;
}

// Trailing blanks are cut only at the end of a line, because a piece followed by another needs
// them to keep the next one in its column. The buffer also stays until then, so one line can go
// out in several calls, some underlined.
void ChartLine::WriteChartLine(reports::ReportOutput& out, bool underline, int from, int to, bool newLine) {
    QString rtf = ToRtf(underline, from, to, newLine);
    if (newLine) {
        rtf += QStringLiteral("\r\n\\par ");
        ClearAtLineBuffer();
    }
    out.write(rtf);
}


// Lays an edge between left and right, both excluded, then sets the joints. With kind 0 and n from
// 2 to 4, even slots open with the top corner and odd ones with a tee; for n = 5 only slots 16 and
// 32 get corners.
void DrawBoxLine(ChartLine& line, int left, int right, int kind, int slot, int n) {
    for (int p = left + 1; p <= right - 1; ++p)
        line.put(p, line.horizontal());
    if (kind == 0 && n >= 2 && n <= 4)
        line.put(left, slot % 2 == 0 ? line.cornerTopLeft() : line.teeRight());
    else if (kind == 0 && n == 5)
        line.put(left, slot == 16   ? line.cornerTopLeft()
                       : slot == 32 ? line.cornerBottomLeft()
                                    : line.teeRight());
    else if (kind == 5 && n >= 2)
        line.put(left, line.cornerBottomLeft());
    else if (kind == 6 && n >= 2)
        line.put(left, line.teeRight());
    // The position right - 1 belongs to the edge just laid, so the corner must come after it: with
    // left 10 and right 20 the edge covers 11 to 19 and the corner replaces 19. For n of 3 or 4
    // the joint sits on right itself.
    if (n == 1 || n == 2) {
        line.put(right - 1, kind == 0 ? line.cornerBottomRight() : line.cornerTopRight());
    } else if ((n == 3 || n == 4) && right < 120) {
        line.put(right, n == 3 && (kind == 0 || kind == 5) ? line.cross() : line.teeLeft());
    }
}

// ---- SlotTexts

SlotTexts::SlotTexts(AncestorSlotArray& slotArray, ChartLine& line) : slots_(slotArray), line_(line) {
    // The signs are read once, at construction, and protected like data so that the conversion
    // does not take them for line pieces.
    marriageSign_ = ChartDataText(plainSign(slotArray.options().text(opt::marriage::Zverh)));
    unionSign_ = ChartDataText(plainSign(slotArray.options().text(opt::marriage::Zunehel)));
}

// The ampersand after the family name is added outside ChartDataText, so the conversion reads it
// as a mark, while one inside a name prints as itself. An empty slot gives its number and a blank.
QString SlotTexts::AtSlotNameText(int slot) const {
    QString t = FloatToIntText(slots_.Kek[static_cast<size_t>(slot)]);
    if (!slots_.occupied(slot)) return t + u' ';
    const SlotRecord& r = slots_.record(slot);
    if (r.KekCount > 1) t += u'/' + QString::number(r.KekCount);
    if (!r.FName.isEmpty())
        t += u' ' + ChartDataText(r.FName) + u'&' +
             (slots_.options().number(opt::NamBox1) == 1 ? QStringLiteral(", ") : QStringLiteral(" ")) +
             ChartDataText(r.VName);
    else
        t += u' ' + ChartDataText(r.VName);
    return t;
}

// The width counts tags and entities too. Names are shortened before they are encoded, so no
// entity is cut in half, the given name first. With width 15, 5 Ott, Eva takes 17 characters
// including the italic tags and ends as 5 Ott, E. If even that fails, the number stands alone.
QString SlotTexts::AtSlotNameHtml(int slot, int width) const {
    QString number = FloatToIntText(slots_.Kek[static_cast<size_t>(slot)]);
    if (!slots_.occupied(slot)) return number + u' ';
    const SlotRecord& r = slots_.record(slot);
    if (r.KekCount > 1) number += u'/' + QString::number(r.KekCount);
    QString family = r.FName;
    QString given = r.VName;
    given.remove(QChar(0x00B0));
    const bool comma = slots_.options().number(opt::NamBox1) == 1;
    const auto compose = [&] {
        if (family.isEmpty()) return number + u' ' + CharsToHtmlEntities(given);
        return number + QStringLiteral(" <i>") + CharsToHtmlEntities(family) +
               (comma ? QStringLiteral("</i>, ") : QStringLiteral("</i> ")) + CharsToHtmlEntities(given);
    };
    QString html = compose();
    // Entities make a name longer than it prints; shorten the plain names until it fits.
    while (html.size() > width && !given.isEmpty()) {
        given.chop(1);
        html = compose();
    }
    while (html.size() > width && !family.isEmpty()) {
        family.chop(1);
        html = compose();
    }
    return html.size() > width ? number + u' ' : html;
}

// The width is limited to the line as well, so that PutChartText has no tag to cut: from 100 to
// 140 leaves 29 columns, 100 to 128.
void SlotTexts::FormatAtSlotNameHtml(int from, int toPlusOne, int slot, int* next) {
    line_.PutChartText(from, toPlusOne - 1, AtSlotNameHtml(slot, std::max(0, std::min(toPlusOne, ChartLine::Width + 1) - from)),
                       next);
}

// The end column is excluded here, whereas the birth, death and marriage variants include theirs.
void SlotTexts::FormatAtSlotNameRtf(int from, int toPlusOne, int slot, int* next) {
    line_.PutChartText(from, toPlusOne - 1, AtSlotNameText(slot), next);
}

QString SlotTexts::AtSlotReligionText(int slot) const {
    QString t;
    if (slots_.occupied(slot)) {
        const SlotRecord& r = slots_.record(slot);
        if (slots_.options().checked(opt::mRel) && !r.Rel.trimmed().isEmpty())
            t = ChartDataText(r.Rel) + QStringLiteral(". ");
        t += ChartDataText(r.Occupation);
    }
    // Slots 1 to 16 get a point when there is nothing to print, even if unoccupied; higher slots
    // stay empty.
    if (t.isEmpty() && slot >= 1 && slot <= 16) t = QStringLiteral(".");
    return t;
}

void SlotTexts::FormatAtSlotReligion(int from, int toPlusOne, int slot) {
    line_.PutChartText(from, toPlusOne - 1, AtSlotReligionText(slot));
}

QString SlotTexts::AtSlotBirthLine(int slot) const {
    if (!slots_.occupied(slot)) return QStringLiteral(" *");
    const SlotRecord& r = slots_.record(slot);
    QString t = (r.BirthKind == 2 ? QStringLiteral(" ~") : QStringLiteral(" *")) + ChartDataText(r.BirthText);
    if (slot < 64) t += u' ' + ChartDataText(r.BirthPlace);
    return t;
}

void SlotTexts::FormatAtSlotBirth(int from, int to, int slot) { line_.PutChartText(from, to, AtSlotBirthLine(slot)); }

QString SlotTexts::AtSlotDeathLine(int slot) const {
    if (!slots_.occupied(slot)) return QStringLiteral(" \u2020");
    const SlotRecord& r = slots_.record(slot);
    return (r.DeathKind == 2 ? QStringLiteral(" b") : QStringLiteral(" \u2020")) + ChartDataText(r.DeathText) + u' ' +
           ChartDataText(r.DeathPlace);
}

void SlotTexts::FormatAtSlotDeath(int from, int to, int slot) { line_.PutChartText(from, to, AtSlotDeathLine(slot)); }

// The short form leaves out the place and turns a date such as 1850 (n) into 1850n.
QString SlotTexts::AtSlotBirthText(int slot) const {
    if (!slots_.occupied(slot)) return QStringLiteral(" *");
    const SlotRecord& r = slots_.record(slot);
    return withoutParentheses((r.BirthKind == 2 ? QStringLiteral(" ~") : QStringLiteral(" *")) +
                              ChartDataText(r.BirthText));
}

QString SlotTexts::AtSlotDeathText(int slot) const {
    if (!slots_.occupied(slot)) return QStringLiteral(" \u2020");
    const SlotRecord& r = slots_.record(slot);
    return withoutParentheses((r.DeathKind == 2 ? QStringLiteral(" b") : QStringLiteral(" \u2020")) +
                              ChartDataText(r.DeathText));
}

// Reads the current record of the marriage table, so GetEhe or FindAncestorMarriage must have
// found one before. If asked for, an existing second date replaces the stored qualifier by n.
QString SlotTexts::marriageDate(bool secondDateQualifier) const {
    familydb::FamilyDatabase& db = slots_.database();
    const familydb::OptionSource& o = slots_.options();
    const QString q = secondDateQualifier && !db.SecondDate(3).isEmpty() ? QStringLiteral("n") : text(db.ETab, f::D);
    return FormatQualifiedDate(text(db.ETab, f::Datum), q, o.checked(opt::Unsch), o.checked(opt::nurJahr),
                               o.text(opt::BCGrp));
}

QString SlotTexts::marriagePlace() {
    familydb::FamilyDatabase& db = slots_.database();
    return reports::phrases::PlaceText(slots_.phrases(), text(db.ETab, f::Ort), text(db.ETab, f::O));
}

// A slot above the first is paired with the next one as man and woman. The bare marriage sign
// remains when one of them is unknown or not visible; a couple without a marriage record gets the
// union sign. For the first slot the partner is searched, and without one the text is empty.
QString SlotTexts::AtSlotMarriageText(int slot) {
    familydb::FamilyDatabase& db = slots_.database();
    const int r = slot >= 1 && slot <= AncestorSlotArray::SlotCount ? slots_.RecordSlot[static_cast<size_t>(slot)] : 0;
    QString t = marriageSign_;
    if (r > 1 && slots_.Persons[static_cast<size_t>(slot)] > 0) {
        const int man = slots_.Persons[static_cast<size_t>(slot)];
        const int woman = slot + 1 <= AncestorSlotArray::SlotCount && slots_.occupied(slot + 1)
                              ? slots_.Persons[static_cast<size_t>(slot + 1)]
                              : 0;
        if (woman > 0 && familydb::GetEhe(db, man, woman)) {
            if (slots_.record(slot).Visible && slots_.record(slot + 1).Visible) {
                const QString kind = text(db.ETab, f::MarriageKind);
                const QString date = marriageDate(true);
                const QString place = marriagePlace();
                t = (isU(kind) ? unionSign_ : marriageSign_) + ChartDataText(familydb::EheNummern(db, man, woman)) +
                    ChartDataText(date) + u' ' + ChartDataText(place);
            }
        } else if (woman > 0) {
            t = unionSign_;
        }
    } else if (r == 1 && slots_.Persons[1] > 0) {
        const SlotRecord& p = slots_.record(1);
        int partner = 0;
        t = FindAncestorMarriage(p.PN, p.Sex, p.Visible, &partner, slots_.Kek[1]) ? FormatMarriageOfSlot(1, partner)
                                                                                    : QString();
    }
    return t;
}

void SlotTexts::FormatAtSlotMarriage(int from, int to, int slot) { line_.PutChartText(from, to, AtSlotMarriageText(slot)); }

// On success the marriage table stands on the record found, which FormatMarriageOfSlot then reads.
// Above number 1 the spouse is the neighbour in the numbering: a man with 12 looks for 13, a woman
// with 13 for 12. If that gives no marriage, the person's own marriages are searched.
bool SlotTexts::FindAncestorMarriage(int pn, const QString& sex, bool visible, int* partner, double kek) {
    familydb::FamilyDatabase& db = slots_.database();
    if (!visible || pn <= 0) return false;
    const bool man = sex == QLatin1String("m");
    if (kek > 1) {
        const int other = db.KekToPN(man ? kek + 1 : kek - 1);
        if (other > 0 && db.GoToPN(other) && familydb::GetEhe(db, man ? pn : other, man ? other : pn)) {
            if (partner) *partner = other;
            return true;
        }
    }
    db::Table* e = db.ETab;
    if (!familydb::rows::usable(e)) return false;
    e->setIndexName(man ? QStringLiteral("InxMann") : QStringLiteral("InxFrau"));
    e->setRange({pn, 0}, {pn, 100});
    bool found = false;
    // Takes the first marriage marked X and leaves the loop at once, so that the table stays on
    // that record.
    for (e->first(); !e->eof(); e->next()) {
        if (isX(text(e, f::V))) {
            if (partner) *partner = number(e, man ? f::PNF : f::PNM);
            found = true;
            break;
        }
    }
    return found;
}

// Kind, date and place are taken from the current marriage record before EheNummern is called, so
// they do not depend on where that call leaves the table. The result is cut to 56 characters,
// protected ones counting as one each.
QString SlotTexts::FormatMarriageOfSlot(int slot, int partner) {
    familydb::FamilyDatabase& db = slots_.database();
    if (!slots_.occupied(slot) || !slots_.record(slot).Visible) return QString();
    const SlotRecord& r = slots_.record(slot);
    const QString kind = text(db.ETab, f::MarriageKind);
    const QString date = marriageDate(false);
    const QString place = marriagePlace();
    const bool man = r.Sex == QLatin1String("m");
    const QString ordinals = familydb::EheNummern(db, man ? r.PN : partner, man ? partner : r.PN);
    return ((isU(kind) ? unionSign_ : marriageSign_) + ChartDataText(ordinals) + ChartDataText(date) + u' ' +
            ChartDataText(place))
        .left(56);
}

void SlotTexts::PutGenerationLabel(int index, double kek) {
    line_.PutChartText(index + 1, ChartLine::Width, FloatToIntText(slots_.database().Gen(kek)) + QStringLiteral(".Gen."));
}

}  // namespace charts
