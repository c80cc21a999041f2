#include "reports/sources/memoeventlines.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "familydb/familydatabase.h"
#include "reports/entries/attachments.h"
#include "reports/familybook/familybookblocks.h"
#include "reports/sources/partnerlines.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/sources/eventsigns.h"
#include "reports/sources/sourcenotes.h"
#include "reports/output/reportoptions.h"
#include "reports/sources/sourceoptions.h"

#include <cmath>

namespace reports::sources {

namespace opt = reports::options;

namespace {

const QChar kDagger(0x2020);
// Stand-ins for the program's own RTF while the line is still data text: the data is
// escaped as a whole and the stand-ins become their control words afterwards.
const QChar kTabMark(0xFDD0);
// These marks are Unicode noncharacters, which are not meant for text interchange, so memo text is
// not expected to contain them.
const QChar kLineMark(0xFDD1);
const QChar kBlankMark(0xFDD2);
// The overview category of persons for memo attachments.
constexpr int kPersonOverview = 1;

// The ".)" may start at index 2 at the latest, so "1.)" and "12.)" count but "123.)" does not. A
// line that starts with a control character such as a tab is ordinary text.
bool isEventLine(const QString& line) {
    const qsizetype p = line.indexOf(QStringLiteral(".)"));
    return p >= 0 && p <= 2 && !line.isEmpty() && !line[0].isNull() && line[0].unicode() >= 0x20;
}

// The 0-based index where a plain line of more than 90 characters is cut: the last blank
// before position 90 that stands after position 10 and is not followed by "/"; -1 when none.
qsizetype cutPosition(const QString& line) {
    // The blank stays with the first part, so a part has 11 to 89 characters and each cut shortens
    // the rest. Refusing a blank before "/" keeps a source token on the line of the word it
    // follows.
    for (qsizetype i = std::min<qsizetype>(88, line.size() - 1); i >= 10; --i) {
        if (line[i] == u' ' && (i + 1 >= line.size() || line[i + 1] != u'/'))
            return i;
    }
    return -1;
}

QString padded(QString s, int width) {
    while (s.size() < width)
        s += u' ';
    return s;
}

// Builds the columns name, birth part and death part. "1.) Anna * 3.4.1850 † 1.2.1900 = #12" gives
// the padded name, two tabs, "* 3.4.1850 ", a tab and the rest from the dagger on. It expects "+"
// to have been replaced by the dagger already.
QString eventLine(QString line) {
    line.replace(u'\t', QStringLiteral("    "));
    // The signs are tried by rank, not by position: a "*" wins even when another sign stands
    // before it. Without a sign the whole line is the name.
    qsizetype b = line.indexOf(u'*');
    if (b < 0) b = line.indexOf(kDagger);
    if (b < 0) b = line.indexOf(QStringLiteral("oo"));
    if (b < 0) b = line.indexOf(u'=');
    if (b < 0) b = line.size();
    // With a sign this early there is no room for number and name, so the line stays unaligned.
    if (b < 4)
        return line;
    QString head = line.left(b).trimmed() + u' ';
    // A name of up to 16 characters with its blank is padded to 17 and gets two tabs; a longer one
    // is padded to 25 and gets one.
    head = head.size() <= 16 ? padded(head, 17) + kTabMark : padded(head, 25);
    head += kTabMark;
    qsizetype eventEnd = line.size();
    if (b < line.size()) {
        const qsizetype eq = line.indexOf(u'=', b + 1);
        const qsizetype dg = line.indexOf(kDagger, b + 1);
        if (eq >= 0) eventEnd = eq;
        if (dg >= 0 && dg < eventEnd) eventEnd = dg;
        head += line.mid(b, eventEnd - b);
    }
    // When the dagger was itself the first sign, it is already in head, and only the part from "="
    // on is still to be added.
    const qsizetype dagger = line.indexOf(kDagger);
    if (dagger >= 0 && !head.contains(kDagger))
        head += kTabMark + line.mid(dagger);
    else if (eventEnd < line.size())
        head += line.mid(eventEnd);
    return head;
}

// One written piece: start trimmed of blanks and tabs, indented after the first event line.
QString piece(QString text, bool afterEventLine) {
    // Blanks left at the start by a cut would add to the indent, so they go first. Lines starting
    // with "Hochrisiko" or "~" are not indented.
    while (!text.isEmpty() && (text[0] == u' ' || text[0] == u'\t'))
        text.remove(0, 1);
    if (afterEventLine && !text.startsWith(QStringLiteral("Hochrisiko")) && !text.startsWith(u'~'))
        text.prepend(QString(5, kBlankMark));
    return text + kLineMark;
}

}  // namespace

// The line stays unchanged when there is no "#", the person is not in the result table, or no
// reference text comes back.
void ResolveLineReference(phrases::PhraseContext& c, QString& line, int listKind) {
    const qsizetype hash = line.indexOf(u'#');
    if (hash < 0)
        return;
    qsizetype end = hash + 1;
    const bool byPerson = end < line.size() && (line[end] == u'P' || line[end] == u'p');
    if (byPerson)
        ++end;
    const qsizetype digits = end;
    while (end < line.size() && line[end].isDigit())
        ++end;
    const QString number = line.mid(digits, end - digits);
    // Kept because SetPerson below changes the context's person; the restore further down must run
    // before any return that follows it.
    const int current = c.person().PN;
    int pn = 0;
    if (byPerson && number.toInt() > 0) {
        pn = number.toInt();
    } else {
        // A "#" or "#P" without a usable number means the child of the current person in the
        // ancestor line, whose Kekule number is half, rounded down: 12 and 13 both lead to 6.
        // Person 1 gives 0 and so no reference. The numbers are doubles because they double with
        // each generation and soon outgrow an int.
        double k = byPerson ? 0 : number.toDouble();
        if (k <= 0)
            k = std::floor(std::floor(c.database.PNToKek(current)) / 2);
        pn = k > 0 ? c.database.KekToPN(k) : 0;
    }
    if (pn <= 0 || !phrases::ResultTableHasPerson(c, pn))
        return;
    QString text;
    if (listKind == 1 || listKind == 6) {
        text = phrases::PersonReference(c, pn, listKind);
    } else if (listKind == phrases::listkind::FamilyBook && c.SetPerson(pn)) {
        // In the family book a child listed with marriages points to their blocks.
        const QString sex = c.person().Geschl;
        // A child without marriages leaves the text empty, and so the line as it was.
        const int marriages = CountXMarriages(c, sex);
        if (marriages > 0)
            text = familybook::FamilyBookOtherMarriages(c, pn, 0, marriages, false, sex, nullptr);
    }
    if (current > 0 && c.person().PN != current)
        c.SetPerson(current);
    if (text.isEmpty())
        return;
    // In "= #12" the "#12" is replaced by the reference. Without a "=" before it, the "#12" stays
    // and the reference is added at the end. The "=" is removed last, since doing so earlier would
    // shift the index of the "#".
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0 && eq < hash) {
        line.replace(hash, end - hash, text);
        // The family book's block reference stands without the "=".
        if (listKind == phrases::listkind::FamilyBook) line.remove(eq, 1);
    } else {
        line += QStringLiteral(" = ") + text;
    }
}

int CountMemoEventLines(const QString& memo) {
    int count = 0;
    // Keys must go before the line test, because they can push ".)" past index 2. Splitting and
    // test have to stay in step with EventSignMemoLines, or the two counts drift apart.
    QString text = StripEventSignKeys(memo, QStringLiteral("o"), true);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    for (QString line : text.split(u'\n')) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (!line.isEmpty() && isEventLine(line))
            ++count;
    }
    return count;
}

QString EventSignMemoLines(phrases::PhraseContext& c, const QString& memo, int& count, int listKind,
                           SourceNotes* notes) {
    // Set before the early return, so an empty memo reports 0 and not the caller's old value.
    count = 0;
    if (memo.trimmed().isEmpty())
        return QString();
    QString text = StripEventSignKeys(memo, QStringLiteral("o"), true);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QString result;
    for (QString line : text.split(u'\n')) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.isEmpty())
            continue;
        // eventLine looks only for the dagger, so the "+" has to be replaced before it runs.
        line.replace(u'+', kDagger);
        // References are resolved before the layout, so that their text ends up in the aligned
        // line.
        if (line.contains(u'#'))
            ResolveLineReference(c, line, listKind);
        if (isEventLine(line)) {
            ++count;
            result += eventLine(line) + kLineMark;
            continue;
        }
        // Lines holding "/°" or "°/" are written whole, whatever their length. Event lines never
        // get here and are not cut either.
        if (line.size() <= 90 || line.contains(QStringLiteral("/\u00b0")) || line.contains(QStringLiteral("\u00b0/"))) {
            result += piece(line, count > 0);
            continue;
        }
        QString rest = line;
        while (rest.size() > 90) {
            const qsizetype cut = cutPosition(rest);
            if (cut < 0)
                break;  // no place to cut: the rest is written whole
            result += piece(rest.left(cut + 1), count > 0);
            rest = rest.mid(cut + 1);
        }
        if (!rest.trimmed().isEmpty())
            result += piece(rest, count > 0);
    }
    // The line's data is escaped as a whole; then the stand-ins become RTF.
    result = phrases::Esc(result);
    result.replace(kTabMark, QStringLiteral("\\tab "));
    result.replace(kBlankMark, QStringLiteral("\\~"));
    result.replace(kLineMark, QStringLiteral("\r\n\\line "));
    StripTrailingLine(result);
    // Noted before the notes step, which may replace a source token at the start of the text.
    const bool startsWithSlash = result.startsWith(u'/');
    if (notes)
        result = notes->SourceKeysToNotes(result);
    result = entries::TextAttachments(c, result, kPersonOverview, MemoInput::EscapedRtf);
    // The breaks are carried by the \line words alone, and the replacement below matches only when
    // nothing stands between them.
    result.remove(QStringLiteral("\r\n"));
    result = MemoToRtf(result, c.on(opt::mSecret), c.on(opt::mBild), MemoInput::EscapedRtf);
    // A small spacer line (\fs09 is 4.5 points) already ends in a break, so the ordinary \line
    // after it is dropped.
    result.replace(QStringLiteral("\\line {\\fs09 \\line }\\line "), QStringLiteral("\\line {\\fs09 \\line }"));
    StripTrailingLine(result);
    if (!result.isEmpty() && !startsWithSlash)
        result.prepend(QStringLiteral("\\par "));
    return result;
}

}  // namespace reports::sources
