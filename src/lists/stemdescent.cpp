/*
 * Collects the lines of descent from a stem ancestor down to the proband and renders them as RTF
 * or HTML. CollectStemDescentLines walks each Kekule number of the ancestor downwards and sorts
 * the lines into two lists; both writers call it and read the lists backwards, so the output
 * climbs from the proband's side. Collecting moves the phrase context and the database's current
 * person.
 */
#include "lists/stemdescent.h"

#include "familydb/familydatabase.h"
#include "lists/descentleadin.h"
#include "lists/listoptions.h"
#include "reports/entries/ancestorentries.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace lists {

namespace opt = lists::options;

namespace {

QString limitationSentence(const StemDescentLines& lines) {
    return QStringLiteral("Die Darstellung ist auf ") + QString::number(lines.shown) + QStringLiteral(" von ") +
           QString::number(lines.total) + QStringLiteral(" Abstammungslinien begrenzt.");
}

}  // namespace

StemDescentLines CollectStemDescentLines(reports::phrases::PhraseContext& c, double a, double b) {
    StemDescentLines out;
    // The larger number is further from the proband, so the arguments may come in either order.
    if (a < b) std::swap(a, b);
    // A missing second number becomes the proband, through whom every line passes, so all lines
    // land in the second list.
    if (a > 0 && b == 0) b = 1;
    // Returns with both counts 0, so the writers print no limitation sentence either.
    if (!c.on(opt::mVorspann) || b < 1 || a <= 1) return out;
    familydb::FamilyDatabase& db = c.database;
    // A whole Kekule number, however large (an int would turn one past 2^31 into 0).
    const double threshold = std::max(1.0, std::floor(c.text(opt::aKekEdit).trimmed().toDouble()));
    const int stemAncestor = db.KekToPN(a);
    if (stemAncestor <= 0) return out;
    // An ancestor reached on several paths has several numbers, and each of them is a line of its
    // own.
    const QList<double> numbers = db.FillKekBox(stemAncestor);
    out.total = int(numbers.size());
    int maxLines = c.number(opt::VorSpCtr);
    // A setting outside 1 to 99 means 99. With 120 lines and a setting of 0, 99 are shown and the
    // limitation sentence appears.
    if (maxLines < 1 || maxLines > 99) maxLines = 99;
    out.shown = std::min(out.total, maxLines);

    const QString entryBreak = QStringLiteral("\\pard \\fi-1134\\li1134\\keep\\widctlpar ");
    for (int i = 0; i < out.shown; ++i) {
        double k = numbers.at(i);
        // Halving a Kekule number and dropping the remainder gives the child. With b = 6, number
        // 26 goes 13, 6 and passes through b; 28 goes 14, 7, 3, 1 and does not.
        double h = k;
        while (h != b && h > 1) h = std::floor(h / 2);
        QList<StemDescentItem>& list = out.lists[h == b ? 1 : 0];
        // The separator goes in only between lines, so it stays between them when the list is read
        // backwards.
        if (!list.isEmpty()) {
            StemDescentItem also;
            also.also = true;
            list.append(also);
        }
        for (;;) {
            // Halved before the first item, so the ancestor is not listed. With 13 and a threshold
            // of 3 the items are 6 and 3; the next value, 1, ends the line.
            k = std::floor(k / 2);
            if (k < threshold || k < 1) break;
            StemDescentItem item;
            item.k = k;
            item.pn = db.KekToPN(k);
            // A missing or refused person becomes a placeholder, and the walk goes on with the
            // next generation.
            if (item.pn <= 0 || !db.GoToValPN(item.pn)) {
                c.SetPerson(item.pn);
                item.hidden = true;
                item.placeholder = c.SuppressedPersonText();
                list.append(item);
                continue;
            }
            c.SetPerson(item.pn);
            item.prefix = reports::entries::KekuleNumberPrefix(c, k, 0);
            item.name = reports::phrases::NameWithVariants(c);
            c.SetPerson(item.pn);
            item.birth = reports::phrases::BirthOrBaptismPhrase(c);
            // Keeps the item on one line. The longer pattern must go first: removing the paragraph
            // settings alone would leave the line break before them behind.
            item.birth.remove(QStringLiteral("\r\n\\line ") + entryBreak);
            item.birth.remove(entryBreak);
            list.append(item);
        }
    }
    return out;
}

QString StemDescentLinesText(reports::phrases::PhraseContext& c, const reports::ReportStyles& styles, double a,
                             double b) {
    const StemDescentLines lines = CollectStemDescentLines(c, a, b);
    const QString small = styles.sizeSmall;
    QString out;
    if (lines.shown < lines.total)
        out += QStringLiteral("{") + styles.optionalCharStyle + small + QStringLiteral(" \\tab ") +
               limitationSentence(lines) + QStringLiteral("}\\par \r\n");
    // Lines not passing through b come first.
    for (const QList<StemDescentItem>& list : lines.lists) {
        if (list.isEmpty()) continue;
        // The group opened here keeps its paragraphs together and is closed after the last item.
        out += QStringLiteral("{\\keepn") + styles.optionalCharStyle + small + QStringLiteral(" \r\n");
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            const StemDescentItem& item = list.at(i);
            // A separator is tested first, since its other fields are empty.
            const QString text = item.also     ? QStringLiteral("{\\i auch:}")
                                 : item.hidden ? item.placeholder
                                               : item.prefix + item.name +
                                                     (item.birth.isEmpty() ? QString() : QStringLiteral(", ") + item.birth);
            out += text + QStringLiteral("\\par \r\n");
        }
        out += QStringLiteral("\\par }\r\n");
    }
    return out;
}

QString StemDescentLinesHtml(reports::phrases::PhraseContext& c, double a, double b, const StemDescentHtml& html) {
    const StemDescentLines lines = CollectStemDescentLines(c, a, b);
    // Without a converter the RTF text passes through unchanged.
    const auto toHtml = [&](const QString& rtf) { return html.rtfToHtml ? html.rtfToHtml(rtf) : rtf; };
    QString out;
    if (lines.shown < lines.total) out += toHtml(limitationSentence(lines)) + QStringLiteral("<br>");
    for (const QList<StemDescentItem>& list : lines.lists)
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            const StemDescentItem& item = list.at(i);
            if (item.also) out += QStringLiteral("auch:");
            else if (item.hidden) out += toHtml(item.placeholder);
            else
                out += toHtml(item.prefix) + (html.personLink ? html.personLink(item.pn) : QString()) +
                       (html.personName ? html.personName(item.pn) : toHtml(item.name)) +
                       (html.personLink ? QStringLiteral("</a>") : QString()) + QStringLiteral(", ") +
                       toHtml(item.birth);
            out += QStringLiteral("<br>");
        }
    return out;
}

}  // namespace lists
