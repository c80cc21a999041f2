/*
 * Writes the legend of a report by filling an RTF template with the signs and date forms the
 * current options produce. WriteLegend decides whether the open report gets one, picks the
 * template and passes its text to LegendText, which feeds the markers to a MarkerReplacer in the
 * order they stand in the template. CopyLegendTextFile copies a shipped text line by line instead,
 * and SaveAbbreviationList gathers the abbreviations that WriteLegend explains ahead of the
 * legend.
 */
#include "lists/legend.h"
#include "common/safefilewriter.h"

#include "common/charsets.h"
#include "common/datevalue.h"
#include "common/rtftext.h"
#include "familydb/datalists.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "lists/listoptions.h"
#include "platform/db/table.h"
#include "reports/output/pagetemplate.h"
#include "reports/output/preview.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/phrasecontext.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSet>
#include <optional>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace lists {

namespace opt = lists::options;
namespace f = familydb::fields;
using reports::phrases::PhraseContext;

namespace {

// The birth example and the date markers share this date, so the date lines differ only by their
// qualifier.
const QString kExampleDate = QStringLiteral("23.11.1752");

// An empty path, a file that cannot be opened and an empty file all give an empty string, which
// the callers take as no template.
QString readTemplate(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return QString();
    return DecodeCp1252(file.readAll());
}

// Walks the template's body line by line; each marker replaces its first occurrence after
// the previous marker, lines passed over go into the collected text.
class MarkerReplacer {
public:
    explicit MarkerReplacer(QStringList lines) : lines_(std::move(lines)) {}

    // The search only moves forward. A marker that is not found sends all remaining lines to the
    // collected text, and every later call then replaces nothing, so calls must follow the order
    // of the markers in the template.
    void replaceNext(const QString& marker, const QString& replacement) {
        for (;;) {
            if (!hasPending_) {
                if (next_ >= lines_.size()) return;
                pending_ = lines_.at(next_++);
                hasPending_ = true;
            }
            const qsizetype at = pending_.indexOf(marker, pendingFrom_);
            if (at < 0) {
                collected_ += pending_ + QStringLiteral("\r\n");
                hasPending_ = false;
                pendingFrom_ = 0;
                continue;
            }
            pending_.replace(at, marker.size(), replacement);
            // The line stays pending, so several markers on one line work. Searching on behind the
            // inserted text keeps a replacement that itself contains the marker from being matched
            // again.
            pendingFrom_ = at + replacement.size();
            return;
        }
    }

    // Adds the line still pending and those no marker reached; without this call the end of the
    // template would be lost.
    QString finish() {
        if (hasPending_) collected_ += pending_ + QStringLiteral("\r\n");
        hasPending_ = false;
        while (next_ < lines_.size()) collected_ += lines_.at(next_++) + QStringLiteral("\r\n");
        return collected_;
    }

    void collect(const QString& text) { collected_ += text; }

private:
    QStringList lines_;
    qsizetype next_ = 0;
    QString pending_;
    qsizetype pendingFrom_ = 0;
    bool hasPending_ = false;
    QString collected_;
};

QString exampleDate(const PhraseContext& c, const QString& qualifier) {
    return FormatQualifiedDate(kExampleDate, qualifier, c.on(opt::Unsch), c.on(opt::nurJahr), c.text(opt::BCGrp))
        .trimmed();
}

}  // namespace

// Kind 341 with worded qualifiers gives "LEGFB2_SEITE.rtf", kind 4 without them "LEG_SEITE.rtf".
// WriteLegend relies on the "FB" and on the four characters of the extension.
QString LegendTemplateName(int reportKind, bool wordedQualifiers) {
    const bool familyBook = reportKind == 341 || reportKind == 342 || reportKind == 402;
    return QStringLiteral("LEG") + (familyBook ? QStringLiteral("FB") : QString()) +
           (wordedQualifiers ? QStringLiteral("2") : QString()) + QStringLiteral("_SEITE.rtf");
}

QString LegendText(PhraseContext& c, const QString& templateText, bool familyBookTemplate) {
    QStringList lines = templateText.split(QLatin1Char('\n'));
    // Line ends are stripped here because MarkerReplacer puts "\r\n" behind each line again.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    qsizetype marker = 0;
    while (marker < lines.size() && !lines.at(marker).contains(QStringLiteral("xxx"))) ++marker;
    // Lines before the first "xxx" are not part of the legend; a template without it gives no text
    // at all.
    if (marker >= lines.size()) return QString();
    QString first = lines.at(marker);
    // Removes the marker together with whatever follows it up to the next white space.
    first.remove(QRegularExpression(QStringLiteral("xxx\\S*")));
    if (first.contains(QStringLiteral("\\revtim"))) SetRtfDateTime(QStringLiteral("\\revtim"), first);
    MarkerReplacer r(lines.mid(marker + 1));
    r.collect(first + QStringLiteral("\r\n"));

    const QString married = c.text(opt::Zverh);
    const QString birth = c.text(opt::Zgeb);
    // The worked example: a birth at the example place, without its place index entry.
    // The worked example: a birth at the example place, without its place index entry and
    // with the postcode written here (the example place is in no places table).
    const QString place = c.on(opt::wPLZ)
                              ? QStringLiteral("D ") + LegendExamplePostcode + QLatin1Char(' ') + LegendExamplePlace
                              : LegendExamplePlace;
    QString example;
    {
        std::optional<reports::ReportOptionOverrides> noIndex;
        // The overrides change the report's own options, so they are set only when c reads from
        // those. They end with this block, before the markers are filled. The place text above has
        // to be built first, because it still needs the user's postcode setting.
        if (c.report && &c.options == &c.report->options()) {
            noIndex.emplace(c.report->options());
            noIndex->set(opt::mOrte, false);
            noIndex->set(opt::wPLZ, false);
        }
        example = reports::phrases::EventPhrase(c, kExampleDate, QString(), QString(),
                                                reports::phrases::DateFlagsOf(c), QString(), place);
    }
    // Not searched in a family book template, since a failed search would use up all the lines the
    // later markers need.
    if (!familyBookTemplate) r.replaceNext(QStringLiteral("oo "), married + QLatin1Char(' '));
    r.replaceNext(QStringLiteral("&&&"), birth + example);
    r.replaceNext(QStringLiteral("&1"), birth);
    r.replaceNext(QStringLiteral("&2"), c.text(opt::Zget));
    r.replaceNext(QStringLiteral("&3"), c.text(opt::Zgest));
    r.replaceNext(QStringLiteral("&4"), c.text(opt::Zbest));
    r.replaceNext(QStringLiteral("&5"), married);
    r.replaceNext(QStringLiteral("&8"), married);
    r.replaceNext(QStringLiteral("&9"), c.text(opt::Zunehel));
    r.replaceNext(QStringLiteral("&A"), c.text(opt::Zschei));
    r.replaceNext(QStringLiteral("&B"), married);
    r.replaceNext(QStringLiteral("&C"), married);
    // Qualifiers for %1 to %8, the first being a date without any; %2 shows "v".
    static const char* const plain[] = {"", "v", "n", "c", "u", "e", "s", "?"};
    for (int i = 0; i < 8; ++i)
        r.replaceNext(QLatin1Char('%') + QString::number(i + 1), exampleDate(c, QString::fromLatin1(plain[i])));
    // Continues with %9 (i = 0) up to %16 (i = 7). With Unsch on, these markers are not searched;
    // WriteLegend then picks the template with "2" in its name.
    if (!c.on(opt::Unsch)) {
        static const char* const worded[] = {"f", "h", "m", "p", "g", "x", "r", "l"};
        for (int i = 0; i < 8; ++i)
            r.replaceNext(QLatin1Char('%') + QString::number(i + 9), exampleDate(c, QString::fromLatin1(worded[i])));
    }
    r.replaceNext(QStringLiteral("---"), QString());
    // The text starts in the middle of the template, so its braces need not pair up by themselves.
    return BalanceBraces(r.finish());
}

void WriteLegend(PhraseContext& c) {
    reports::ReportOutput* report = c.report;
    if (!report || report->OpenReportKind() <= 0) return;
    const int kind = report->OpenReportKind();
    // Kinds 400 to 499 except 401 get the legend whatever the option says; other kinds need mLeg
    // switched on and a chaptered report.
    const bool ownKind = kind >= 400 && kind <= 499 && kind != 401;
    if (!ownKind && !(c.on(opt::mLeg) && report->IsChapteredReport())) return;
    const QString name = LegendTemplateName(kind, c.on(opt::Unsch));
    const QString text = readTemplate(reports::FindPageTemplate(name.left(name.size() - 4)));
    // Leaves before the abbreviations are written, so a report without a template gets neither
    // part.
    if (text.isEmpty()) return;
    if (c.number(opt::LPKGrp) == 1) {
        report->writeLine(QStringLiteral("{\\b Lebensphasen-Kürzel:}\\par \\par "));
        // The call also rewrites akList.lst in the user's data folder.
        const QStringList list = SaveAbbreviationList();
        QSet<QString> wanted;
        for (const QString& a : list) wanted.insert(a);
        db::Table abk;
        abk.setDatabaseName(c.database.state().LookupDir);
        abk.setTableName(familydb::tables::Abkuerz);
        try {
            abk.setReadOnly(true);
            abk.open();
            for (abk.first(); !abk.eof(); abk.next()) {
                const QString a = familydb::rows::text(&abk, f::Abk).trimmed();
                // The lines come in the order of the table, and an abbreviation the table does not
                // hold is left out.
                if (wanted.contains(a))
                    report->writeLine(reports::phrases::Esc(a) + QStringLiteral("\\tab ") +
                                      reports::phrases::Esc(familydb::rows::text(&abk, f::Bedeutung).trimmed()) +
                                      QStringLiteral("\\par "));
            }
        } catch (const std::exception&) {
            // Without the lookup table the abbreviations are left out; the legend follows.
        }
    }
    const bool familyBook = name.contains(QStringLiteral("FB"));
    report->write(LegendText(c, text, familyBook));
}

// Copies a shipped header text into the report and answers false when there is no report or no
// text. With a minimum period above 0, the passage on single-mention date kinds is left out.
bool CopyLegendTextFile(PhraseContext& c, const QString& fileName) {
    if (!c.report) return false;
    const QString text = readTemplate(reports::ShippedHeaderDir() + fileName);
    if (text.isEmpty()) return false;
    const int minimumPeriod = c.number(optid::ZeitCtr2);
    bool skipping = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // The line that ends the skipping is itself written. If it never comes, the rest of the
        // file is left out.
        if (skipping && !line.contains(QStringLiteral("nderte Personennamen"))) continue;
        skipping = false;
        if (line.contains(QStringLiteral("\\revtim"))) SetRtfDateTime(QStringLiteral("\\revtim"), line);
        const qsizetype x = line.indexOf(QStringLiteral("xxx"));
        // Takes out just the three letters of the first "xxx" in a line; text attached to them
        // stays, unlike in LegendText.
        if (x >= 0) line.remove(x, 3);
        if (minimumPeriod > 0 && line.contains(QStringLiteral("Art = Datumsart bei Einzelnennungen"))) {
            skipping = true;
            continue;
        }
        c.report->writeLine(line);
    }
    return true;
}

// Joins three sources into one list, in this order: Abkuerz.lst, the first GEDCOM tag column and
// AbkPerioden.lst. Blank entries and those starting with ";" are dropped, and of duplicates the
// first one keeps its place.
QStringList SaveAbbreviationList() {
    QStringList list;
    QSet<QString> seen;
    auto add = [&](const QString& word) {
        const QString w = word.trimmed();
        if (w.isEmpty() || w.startsWith(QLatin1Char(';')) || seen.contains(w)) return;
        seen.insert(w);
        list << w;
    };
    QStringList lines;
    familydb::readDataList(QStringLiteral("Abkuerz.lst"), lines, nullptr);
    // Only the word before the first blank counts: "abc def" adds "abc", and a line starting with
    // a blank adds nothing. Lines of AbkPerioden.lst are taken whole.
    for (const QString& l : lines) add(l.section(QLatin1Char(' '), 0, 0));
    lines.clear();
    for (const QString& kind : familydb::GedcomTagColumns()[0]) add(kind);
    familydb::readDataList(QStringLiteral("AbkPerioden.lst"), lines, nullptr);
    for (const QString& l : lines) add(l);
    // Saved among the user's own data lists: the program's folder may not be writable.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/AF_Daten/");
    QDir().mkpath(folder);
    WriteFileSafely(folder + QStringLiteral("akList.lst"),
                    EncodeCp1252(list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return list;
}

}  // namespace lists
