/*
 * Writes the list pages of a site: the index by descendant generation, the ancestor list by Kekule
 * number, the descendant list and the ancestor list by stems. Each writer puts its rows in order,
 * walks them once and sends entries to a NumberedPageSequence, which turns the page between
 * groups. Index links are collected on the way and handed to WriteListIndexPage at the end. A
 * group has to be announced before its heading is written and its page name taken, since that call
 * may turn the page. The writers share the phrase context of the run, whose current person changes
 * with every SetPerson, so values from it have to be used or copied before the next one.
 */
#include "html/listpages.h"

#include "html/indexframes.h"

#include "familydb/childreads.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/compactentries.h"
#include "html/htmlsite.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/personpages.h"
#include "html/sitenavigation.h"
#include "lists/descentleadin.h"
#include "html/sitetext.h"
#include "platform/db/table.h"
#include "common/namekeys.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

namespace html {

namespace f = familydb::fields;

namespace {

const QString kListBox = QStringLiteral("<table border=\"1\" width=\"100%\" bgcolor=\"#FAE29A\">");
const QString kListBoxEnd = QStringLiteral("</td></tr></table>");
// The list pages' own head: end of head, jump marks and overlays, as the person pages.
constexpr int kListHeadFlags = 401;

// Kekule numbers are held as double because they double with each generation. Format 'f' without
// decimals prints 1073741824 in full, where the default format would switch to an exponent.
QString listNumber(double k) { return QString::number(k, 'f', 0); }
// Pads generation 7 to "07"; three digits stay as they are.
QString listTwoDigits(int g) { return QString::number(g).rightJustified(2, u'0'); }

// The list entries carry no class of their own.
QString listPlainEntry(QString entry) { return entry.remove(QStringLiteral(" class=\"nf_mini\"")); }

// The entry without its link to the person page (the first "<a href=\"p" tag and the first
// "</a>" after it); a picture link before it stays.
QString listUnlinkedEntry(QString entry) {
    // The "p" after the quote tells a person page from the target of a picture link.
    const int open = entry.indexOf(QStringLiteral("<a href=\"p"));
    if (open < 0)
        return entry;
    const int end = entry.indexOf(u'>', open);
    if (end < 0)
        return entry;
    entry.remove(open, end - open + 1);
    // With the tag gone, `open` is where the link's text begins, so the search cannot hit the
    // "</a>" of a picture link before it.
    const int close = entry.indexOf(QStringLiteral("</a>"), open);
    if (close >= 0)
        entry.remove(close, 4);
    return entry;
}

// Calls the page's mark function three times a second; it is written only when jump targets are
// marked.
const QString kListIntervalScript = QStringLiteral(
    "<script type=\"text/javascript\">var aktiv = window.setInterval(\"vlnt_Call()\", 333);</script> ");

}  // namespace

// ------------------------------------------------------------------ page sequence

NumberedPageSequence::NumberedPageSequence(ListPagesRun& run, const QString& prefix, const QString& title,
                                           const QString& heading)
    : run_(run), prefix_(prefix), title_(title), heading_(heading.isEmpty() ? title : heading) {
    // The arrow lines written at a page turn show these two pictures.
    run_.frame.copyAsset(QStringLiteral("arrowup.gif"), run_.frame.folders().images);
    run_.frame.copyAsset(QStringLiteral("arrowdn.gif"), run_.frame.folders().images);
}

// Names the page opened last, so group() has to run before an index link is built from it. Before
// the first page the name is that of page 0.
QString NumberedPageSequence::pageFile() const { return PageFileName(prefix_, std::max(written_, 0)); }

// The page turns only here and never inside a group: once more than 10 entries are counted, the
// next group starts a new page, while a group of 500 stays together. The comparison with written_
// also opens the very first page.
void NumberedPageSequence::group() {
    if (count_ > 10) {
        ++page_;
        count_ = 0;
    }
    if (page_ != written_)
        openPage();
}

// Ends the running page and starts the next. What the list still has open or owes goes out first
// through beforePageEnd, then the block end, and only then arrow and footer, so that the old page
// is complete.
void NumberedPageSequence::openPage() {
    PageFrame& frame = run_.frame;
    // Kept because written_ is overwritten below, while the new page still needs the old number
    // for its back arrow.
    const int previous = written_;
    if (open_) {
        if (beforePageEnd)
            beforePageEnd();
        if (!blockClose_.isEmpty())
            frame.line(blockClose_);
        // Anchors and arrows work crosswise: the forward arrow leads to "#r0" at the top of the
        // next page, the back arrow there to this "#r1" at the foot of the old one.
        frame.line(QStringLiteral("<a name=\"r1\"></a>"));
        frame.line(PageArrowLine(+1, 0, page_, prefix_));
        frame.WriteHtmlFooter(FootRule | FootStamp | FootMenu);
        // Cleared before the new head is tried: if that fails, finish() must not write a second
        // footer.
        open_ = false;
    }
    written_ = page_;
    if (!frame.WriteHtmlHead(kListHeadFlags, PageFileName(prefix_, page_), title_))
        return;
    open_ = true;
    ++pages_;
    frame.line(PersonPageBodyStart(run_.options));
    if (run_.options.checked(QStringLiteral("mZMark")))
        frame.line(kListIntervalScript);
    QString heading = EscapeText(heading_);
    // True from the second page on, which gets the back arrow and the mark "(Forts.)" in its
    // heading.
    if (previous >= 0) {
        heading += QStringLiteral(" (Forts.)");
        frame.line(QStringLiteral("<a name=\"r0\"></a>"));
        frame.line(PageArrowLine(-1, 1, previous, prefix_));
    }
    frame.line(QStringLiteral("<h2 align=\"center\">") + heading + QStringLiteral("</h2>"));
    if (!blockOpen_.isEmpty())
        frame.line(blockOpen_);
}

void NumberedPageSequence::finish() {
    // Without an open page there is nothing to close, which also makes a second call harmless.
    if (!open_)
        return;
    if (beforePageEnd)
        beforePageEnd();
    if (!blockClose_.isEmpty())
        run_.frame.line(blockClose_);
    run_.frame.WriteHtmlFooter(FootRule | FootStamp | FootMenu);
    open_ = false;
}

// ------------------------------------------------------------------ generation index

int WriteGenerationIndex(ListPagesRun& run, db::Table& resultTable) {
    // The persons first: the walks below move other cursors, not this table's.
    QList<int> persons;
    // The set answers the membership test quickly and filters repeated PNs; the list beside it
    // keeps the order of the table.
    QSet<int> members;
    for (resultTable.first(); !resultTable.eof(); resultTable.next()) {
        const int pn = resultTable.value(f::PN).toInt();
        if (pn > 0 && !members.contains(pn)) {
            persons << pn;
            members.insert(pn);
        }
    }
    // Refers to `members` itself, which must therefore be complete before the first walk and
    // unchanged during the walks.
    const lists::ListMembership member = [&members](int pn) { return members.contains(pn); };
    // The register: (generation, surname, given names, PN) once per line of descent.
    struct RegisterEntry {
        // The generation on one line of descent. The same person can have entries in several
        // generations, or several in one.
        int gen = 0;
        // Sort key of surname and given names, compared without regard to case.
        QString key;
        int pn = 0;
    };
    QList<RegisterEntry> entries;
    auto& phrases = run.entries.phrases();
    for (const int pn : persons) {
        const lists::ListedAncestors a = lists::WalkListedAncestors(run.db, member, pn);
        if (a.rows.isEmpty() || !phrases.SetPerson(pn, reports::phrases::PersonFields::Name))
            continue;
        // Blank and "!" sort before letters, so a short surname comes before a longer one that
        // begins with it: "Berg !Zoe" stands before "Berger !Anna".
        const QString key = reports::phrases::SurnameByRule(phrases) + QStringLiteral(" !") + phrases.person().VName;
        // A person reached over two lines from the stem ancestor gets two entries here; the page
        // loop below joins those of the same generation again.
        for (const double k : a.linesOf(a.stemAncestor()))
            entries.append({static_cast<int>(run.db.Gen(k)), key, pn});
    }
    // The PN as last criterion matters beyond tidiness: it keeps the entries of one person side by
    // side when others share the name, and the joining below looks only at neighbours.
    std::sort(entries.begin(), entries.end(), [](const RegisterEntry& x, const RegisterEntry& y) {
        if (x.gen != y.gen)
            return x.gen < y.gen;
        const int c = QString::compare(x.key, y.key, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : x.pn < y.pn;
    });
    if (run.status)
        run.status(QStringLiteral("NF-IndexSeiten werden erstellt"), int(entries.size()));
    PageFrame& frame = run.frame;
    const QString pageFolder = frame.folders().html;
    const QString images = frame.folders().images;
    NumberedPageSequence seq(run, QStringLiteral("nfgreg"), QStringLiteral("Personen-Index nach Nachf.-Generationen"),
                             QStringLiteral("Personen-Verzeichnis zu Index nach Nachfahren-Generationen"));
    QStringList index;
    // No real generation has this value, so the first entry is sure to get a heading.
    int gen = INT_MIN;
    int distinct = 0;
    for (qsizetype i = 0; i < entries.size();) {
        const RegisterEntry& e = entries.at(i);
        qsizetype j = i + 1;
        // Finds the run of equal person and generation. Three such entries become one line with
        // "(3x)", and the loop goes on behind the third.
        while (j < entries.size() && entries.at(j).gen == e.gen && entries.at(j).pn == e.pn)
            ++j;
        const qsizetype n = j - i;
        if (e.gen != gen) {
            // Has to come before the heading and before pageFile(), or the index link could name
            // the page just ended.
            seq.group();
            const QString text = QString::number(e.gen) + QStringLiteral(". Nachfahren-Generation");
            const QString anchor = QStringLiteral("gen") + QString::number(e.gen);
            frame.line(QStringLiteral("<br>") + kListBox);
            frame.line(frame.headingBoxStart() + QStringLiteral("<span><a name=\"") + anchor + QStringLiteral("\"></a>") +
                       EscapeText(text) + QStringLiteral("</span>") + frame.headingBoxEnd());
            frame.line(kListBoxEnd + QStringLiteral("<br>"));
            index << QStringLiteral("<a href=\"") + seq.pageFile() + u'#' + anchor + QStringLiteral("\">") + EscapeText(text) +
                         QStringLiteral("</a>");
            gen = e.gen;
        }
        QString line = listPlainEntry(run.compact.CompactPersonEntry(e.pn, pageFolder, images));
        if (n > 1)
            line += QStringLiteral("&nbsp;<b>(") + QString::number(n) + QStringLiteral("x)</b>");
        frame.line(line + QStringLiteral("<br>"));
        seq.entry();
        // Progress was announced by the number of entries, so a joined line steps once for each
        // entry it stands for.
        for (qsizetype s = i; s < j; ++s)
            if (run.step)
                run.step();
        ++distinct;
        i = j;
    }
    if (distinct > 0)
        seq.finish();
    // The index is written also without entries: the menus link it.
    const int rows = int(persons.size());
    const int places = int(entries.size());
    QString closing = QStringLiteral("<hr><i>") + QString::number(rows) + QStringLiteral(" Personen</i>");
    if (places > rows)
        closing += QStringLiteral("<br><i>") + QString::number(places) + QStringLiteral(" belegte Stammbaumpl&auml;tze</i>") +
                   QStringLiteral("<br><i>") +
                   QLocale(QLocale::German).toString(double(places - rows) / places * 100.0, 'f', 2) +
                   QStringLiteral("% Implex</i>");
    WriteListIndexPage(run, QStringLiteral("nfgregindex"), QStringLiteral("Personen-Index"), index, closing);
    return distinct;
}

// ------------------------------------------------------------------ navigation

QStringList ListNavigationEntries(PageFrame& frame, int mode, int runValue, int part) {
    QStringList lines;
    const QString html = frame.folders().html;
    // Looks into the html folder, so the lists have to be written before a bar that should link
    // them.
    const auto written = [&html](const QString& page) { return QFileInfo::exists(html + page); };
    const int v = runValue;
    if (part == 0) {
        // The accepted combinations are mode 1 with 1, 2 or 30 to 39, and mode 0 with 4.
        if (((mode == 1 && (v == 1 || v == 2 || (v >= 30 && v <= 39))) || (mode == 0 && v == 4)) &&
            written(QStringLiteral("kekindexframes.htm")))
            lines << QStringLiteral("&#8226; <span><a href=\"kekindexframes.htm\" target=\"left\"") +
                         JumpTargetAttrs(QStringLiteral("alk")) + QStringLiteral(">Ahnenliste&nbsp;(Kekule)</a></span>");
        // Overlaps with the test above: in mode 1 a value of 35 passes both, so both ancestor
        // lists can be linked.
        if (mode == 1 && v != 1 && v != 2 && written(QStringLiteral("alvindexframes.htm")))
            lines << QStringLiteral("&#8226; <span><a href=\"alvindexframes.htm\" target=\"left\"") +
                         JumpTargetAttrs(QStringLiteral("als")) + QStringLiteral(">Ahnenliste&nbsp;(St&auml;mme)</a></span>");
        if (mode == 2 && written(QStringLiteral("nfgindexframes.htm")))
            lines << QStringLiteral("&#8226; <span><a href=\"nfgindexframes.htm\" target=\"left\" title=\"Nachfahren "
                                    "nach Generationen geordnet\" ") +
                         JumpTargetAttrs(QStringLiteral("nf")) + QStringLiteral(">Nachfahren&nbsp;(Generationen)</a></span>");
    } else {
        // The top-ancestor pages come later in the run than the bar: their option decides.
        if (mode == 1 && v != 2 && frame.settings().topAncestors)
            lines << QStringLiteral("&#8226; <span><a href=\"spahninx.htm\" title=\"&Auml;lteste Vorfahren, zu deren "
                                    "V&auml;tern Lebensdaten fehlen ('Tote Punkte')\"  target=\"left\"") +
                         JumpTargetAttrs(QStringLiteral("spa")) + QStringLiteral(">SpitzenAhnen</a></span>");
        if ((mode == 0 || mode == 2) && frame.settings().generationIndex && written(QStringLiteral("nfgregindexframes.htm")))
            lines << QStringLiteral("&#8226; <span><a href=\"nfgregindexframes.htm\" target=\"left\" title=\"Index "
                                    "aller Personen, nach Nachfahren-Generationen geordnet\"") +
                         JumpTargetAttrs(QStringLiteral("nfi")) + QStringLiteral(">Index (Nachf.-Gen.)</a></span>");
    }
    return lines;
}

// ------------------------------------------------------------------ index page

void WriteListIndexPage(ListPagesRun& run, const QString& stem, const QString& title, const QStringList& lines,
                        const QString& closing, bool plainWithFrames) {
    // `lines` and `closing` are ready markup and go out as they are, while `title` is plain text
    // that is escaped where it is shown.
    PageFrame& frame = run.frame;
    const bool frames = run.options.checked(QStringLiteral("mFrames"));
    // With frames three pages are needed: the frame set, the boxed title and the lower frame with
    // the entries. The last is written in place because its entries open in the right frame.
    if (frames) {
        WriteIndexFrameset(frame, stem, 45);
        WriteIndexTopFrame(frame, title, stem);
        if (frame.WriteHtmlHead(0, stem + QStringLiteral("unten.htm"), title)) {
            // The first entry opens in the right frame when the index is shown.
            WriteFirstLinkScript(frame);
            frame.line(QStringLiteral("<base target=\"right\">"));
            frame.line(QStringLiteral("</head>"));
            frame.line(QStringLiteral("<body onload=\"GehzuFirst()\">"));
            for (const QString& l : lines)
                frame.line(l + QStringLiteral("<br>"));
            frame.line(closing);
            frame.WriteHtmlFooter(FootNoFramesMenu);
        }
    }
    // The page without frames is written always where the menus of the pages link it.
    if ((!frames || plainWithFrames) && frame.WriteHtmlHead(HeadEnd, stem + QStringLiteral(".htm"), title)) {
        frame.line(QStringLiteral(">"));
        if (run.options.checked(QStringLiteral("mZMark")))
            frame.line(kListIntervalScript);
        frame.WritePageHeading(EscapeText(title));
        for (const QString& l : lines)
            frame.line(l + QStringLiteral("<br>"));
        frame.line(closing);
        frame.WriteHtmlFooter(FootRule | FootStamp | FootMenu);
    }
}

// ------------------------------------------------------------------ Kekule list

void NumberKekuleOccurrences(QList<KekuleRow>& rows) {
    // The order decides which occurrence is the first: a person at 12 and 25 gets nro 0 at 12 and
    // 1 at 25. The page loop relies on it, because references point back to the lower number.
    std::sort(rows.begin(), rows.end(), [](const KekuleRow& a, const KekuleRow& b) { return a.kek < b.kek; });
    // A missing PN starts at 0, and the value is taken before it is raised.
    QHash<int, int> seen;
    for (KekuleRow& r : rows)
        r.nro = seen[r.pn]++;
}

// Works on the caller's rows, which come back sorted and with nro and num filled. A first
// occurrence is written in full, a repeated one as a reference to the first, and with the option
// "mImplex" the ancestors above a repeated person shrink to one range line. Later rows look back
// at earlier ones, so the walk has to go upwards through the numbers.
KekuleListResult WriteKekuleList(ListPagesRun& run, QList<KekuleRow>& rows, bool withSiblings, int runValue) {
    KekuleListResult result;
    if (run.status)
        run.status(QStringLiteral("KekuleTabelle wird nummeriert"), int(rows.size()));
    NumberKekuleOccurrences(rows);
    // Finds the row of a Kekule number, for the child at k / 2 and the mother at k + 1. The key is
    // a whole number, so that the lookup does not depend on comparing doubles.
    QHash<qint64, int> at;
    // The row index of each person's first occurrence, where references lead.
    QHash<int, int> firstOf;
    // Persons found at more than one place; only they need an anchor as the target of a reference.
    QSet<int> repeated;
    for (int i = 0; i < rows.size(); ++i) {
        at.insert(qint64(rows[i].kek), i);
        if (rows[i].nro == 0)
            firstOf.insert(rows[i].pn, i);
        else
            repeated.insert(rows[i].pn);
    }
    // Places against different persons; the difference gives the implex share in the closing line.
    result.positions = int(rows.size());
    result.persons = int(firstOf.size());
    if (run.status)
        run.status(QStringLiteral("KekuleSeiten werden erstellt"), int(rows.size()));

    PageFrame& frame = run.frame;
    const QString pageFolder = frame.folders().html;
    const QString images = frame.folders().images;
    const bool implex = run.options.checked(QStringLiteral("mImplex"));
    NumberedPageSequence seq(run, QStringLiteral("kek"), QStringLiteral("Ahnenliste nach Kekule"));
    // State of a range of left-out places that has been gathered but not yet written.
    bool pending = false;
    double rangeFirst = 0, rangeLast = 0;
    int rangeGen = 0;
    // Writes the gathered range and clears it, so that repeated calls write it once. Places 24 and
    // 25 give "24 ... 25 = Implex"; a single place stands without the dots.
    const auto flush = [&] {
        if (!pending)
            return;
        frame.line(QStringLiteral("<br><b>") + listTwoDigits(rangeGen) + QStringLiteral("&nbsp;&nbsp;") +
                   listNumber(rangeFirst) +
                   (rangeLast != rangeFirst ? QStringLiteral(" ... ") + listNumber(rangeLast) : QString()) +
                   QStringLiteral(" = Implex</b><br>&nbsp;"));
        pending = false;
        ++result.implexLines;
    };
    // A range still pending when the page turns belongs to the generation just ended, and so to
    // the old page.
    seq.beforePageEnd = flush;
    QStringList index;
    int gen = INT_MIN;
    for (int i = 0; i < rows.size(); ++i) {
        KekuleRow& r = rows[i];
        if (run.step)
            run.step();
        const int g = int(run.db.Gen(r.kek));
        if (g != gen) {
            seq.group();
            // Covers the case that group() did not turn the page. A range therefore never crosses
            // into another generation.
            flush();
            frame.line(kListBox);
            frame.line(frame.headingBoxStart() + QStringLiteral("<span><a name=\"gen") + QString::number(g) +
                       QStringLiteral("\"></a>") + QString::number(g) + QStringLiteral(". Generation</span>") +
                       frame.headingBoxEnd());
            frame.line(kListBoxEnd);
            index << QStringLiteral("<a href=\"") + seq.pageFile() + QStringLiteral("#gen") + QString::number(g) +
                         QStringLiteral("\">") + QString::number(g) + QStringLiteral(". Generation</a>");
            gen = g;
        }
        const QString gg = listTwoDigits(g);
        const QString k = listNumber(r.kek);
        // After sorting, the first row has the lowest number, which is the proband's. Brothers and
        // sisters are shown with the same number.
        if (i == 0 && runValue != 2 && withSiblings) {
            // The proband with his brothers and sisters; one without known parents stands alone.
            auto& phrases = run.entries.phrases();
            QList<int> children;
            // The name is set first because the parents are read from the person just set. If that
            // fails or no parent is known, the list stays empty.
            if (phrases.SetPerson(r.pn, reports::phrases::PersonFields::Name) &&
                (phrases.person().Vater > 0 || phrases.person().Mutter > 0))
                children = phrases.childReads().Children(phrases.person().Vater, phrases.person().Mutter, false);
            // The proband has to appear even when the children read for the parents do not include
            // him.
            if (!children.contains(r.pn))
                children.prepend(r.pn);
            for (int child : children) {
                const bool own = child == r.pn;
                QString entry = listPlainEntry(run.compact.CompactPersonEntry(child, pageFolder, images));
                // Only the proband's own entry can be the target of a reference, so the others get
                // no anchor.
                if (own && repeated.contains(child))
                    entry = QStringLiteral("<span><a name=\"P") + QString::number(child) + QStringLiteral("\"></a>") +
                            entry + QStringLiteral("</span>");
                frame.line(QStringLiteral("<br><b>") + gg + u' ' + k + QStringLiteral("</b> ") + entry);
                CompactMarriage m;
                const QString sex = run.compact.SexOf(child);
                if (phrases.SetPerson(child) && run.compact.MarkedMarriage(child, sex, m)) {
                    const QString line = run.compact.CompactMarriageLine(m, sex, 1, true);
                    if (!line.isEmpty())
                        frame.line(QStringLiteral("<br>&nbsp;&nbsp;") + line);
                }
                seq.entry();
            }
            frame.line(QStringLiteral("<br>&nbsp;<br>"));
            // Has to be set here, because the `continue` skips the place where the other rows get
            // their page.
            r.num = seq.page();
            continue;
        }
        if (!run.compact.Exists(r.pn))
            continue;  // a person no longer there
        // A list of top ancestors tells each one's marriages.
        QString entry = listPlainEntry(run.compact.CompactPersonEntry(r.pn, pageFolder, images) +
                                       (runValue == 2 ? run.entries.IndexMarriagesHtml(r.pn) : QString()));
        QString reference;
        if (r.nro == 0) {
            // The anchor "P" with the PN is the target of the references written for the later
            // occurrences.
            if (repeated.contains(r.pn))
                entry = QStringLiteral("<span><a name=\"P") + QString::number(r.pn) + QStringLiteral("\"></a>") + entry +
                        QStringLiteral("</span>");
        } else {
            if (implex) {
                // Number 24 and 25 both lead to child 12. If that row is itself a repeat, the
                // branch has been told at the first occurrence; the repeated person at 12 still
                // gets a line of its own with the reference.
                const auto child = at.constFind(qint64(std::floor(r.kek / 2)));
                if (child != at.constEnd() && rows[child.value()].nro > 0) {
                    // Above a repeated person: the range line stands for the whole branch.
                    if (!pending) {
                        pending = true;
                        rangeFirst = r.kek;
                        rangeGen = g;
                    }
                    // Extended with each further row, while first number and generation stay from
                    // the row that began the range.
                    rangeLast = r.kek;
                    continue;
                }
            }
            // The first occurrence has a lower number, so it has been passed and its page is known
            // by now.
            const KekuleRow& first = rows[firstOf.value(r.pn)];
            reference = QStringLiteral("= <a href=\"") + PageFileName(QStringLiteral("kek"), std::max(first.num, 0)) +
                        QStringLiteral("#P") + QString::number(r.pn) + QStringLiteral("\"><b>") + listNumber(first.kek) +
                        QStringLiteral("</b></a>&nbsp;");
            // The reference already links this line, so the name's own link to the person page is
            // taken off.
            entry = listUnlinkedEntry(entry);
        }
        // The range holds lower numbers than this entry and has to stand above it.
        flush();
        frame.line(QStringLiteral("<br><b>") + gg + QStringLiteral("&nbsp;&nbsp;") + k + QStringLiteral("</b> ") +
                   reference + entry);
        const qint64 whole = qint64(r.kek);
        // Odd numbers are mothers, and the proband at 1: the couple is complete and a spacing line
        // follows.
        if (whole % 2 != 0) {
            frame.line(QStringLiteral("<br>&nbsp;"));
        } else {
            // The father's place: the couple's union with the mother at k + 1. The place, not
            // the sex field, says who is the man.
            const auto mother = at.constFind(whole + 1);
            // For the father at 6 this is the mother at 7. With 0 there is no mother in the list.
            const int partner = mother != at.constEnd() ? rows[mother.value()].pn : 0;
            CompactMarriage m;
            const bool found = partner > 0 ? run.compact.CoupleMarriage(r.pn, partner, m)
                                           : run.compact.MarkedMarriage(r.pn, QStringLiteral("m"), m);
            if (found) {
                // Nothing of a couple's union is told while either of them is hidden.
                const bool shown = run.entries.phrases().SetPerson(r.pn) &&
                                   (partner <= 0 || run.entries.phrases().SetPerson(partner));
                // Needs a partner in the list; otherwise a spacing line takes the place. With
                // runValue 2 the marriages already stand in the entry itself.
                const QString line = partner > 0 && runValue != 2 && shown
                                         ? run.compact.CompactMarriageLine(m, QStringLiteral("m"), 1, false)
                                         : QString();
                frame.line(line.isEmpty() ? QStringLiteral("<br>&nbsp;") : QStringLiteral("<br>&nbsp;&nbsp;") + line);
            }
        }
        // Kept for references from later rows to this person.
        r.num = seq.page();
        seq.entry();
    }
    // The last range may reach to the end of the rows. finish() calls the same function again
    // through beforePageEnd, which then finds nothing pending.
    flush();
    seq.finish();
    result.pages = seq.pagesWritten();

    QString closing = QStringLiteral("<hr><i>") + QString::number(result.persons) + QStringLiteral(" Personen");
    if (runValue != 2) {
        closing += QStringLiteral("<br>") + QString::number(result.positions) + QStringLiteral(" belegte Ahnentafelplätze");
        // With 100 places and 94 persons the share is 6, written "6,00% Implex". The test avoids a
        // division by zero for an empty list.
        const double share = result.positions > 0
                                 ? double(result.positions - result.persons) / double(result.positions) * 100.0
                                 : 0.0;
        if (share > 0)
            closing += QStringLiteral("<br>") + QLocale(QLocale::German).toString(share, 'f', 2) +
                       QStringLiteral("% Implex");
    }
    closing += QStringLiteral("</i>");
    WriteListIndexPage(run, QStringLiteral("kekindex"), QStringLiteral("Ahnenliste (Kekule)"), index, closing);
    return result;
}

// ------------------------------------------------------------------ descendant list

int WriteDescendantList(ListPagesRun& run, QList<DescendantRow> rows, int kind) {
    // `rows` is a copy, so dropping rows without a generation and sorting leave the caller's list
    // alone.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const DescendantRow& r) { return r.gen <= 0; }), rows.end());
    // Within a generation the rows with num 0 come first, then the numbered ones. The two captions
    // below are each written once and depend on this order.
    std::sort(rows.begin(), rows.end(), [](const DescendantRow& a, const DescendantRow& b) {
        if (a.gen != b.gen)
            return a.gen < b.gen;
        if (a.num != b.num)
            return a.num < b.num;
        if (a.sort != b.sort)
            return a.sort < b.sort;
        return a.pn < b.pn;
    });
    if (run.status)
        run.status(QStringLiteral("Nachfahrenliste wird erstellt"), int(rows.size()));
    PageFrame& frame = run.frame;
    const QString pageFolder = frame.folders().html;
    const QString images = frame.folders().images;
    NumberedPageSequence seq(run, QStringLiteral("nfg"), QStringLiteral("Nachfahren nach Generationen"));
    QStringList index;
    int gen = INT_MIN;
    bool nonContinuing = false, continuing = false;
    // No real pair of parents has these values, so the next known pair is sure to get its caption.
    std::pair<int, int> lastParents{-1, -1};
    const QString label = kind == 2 ? QStringLiteral("Söhne") : kind == 3 ? QStringLiteral("Töchter") : QStringLiteral("Kinder");
    auto& phrases = run.entries.phrases();
    for (const DescendantRow& r : rows) {
        if (run.step)
            run.step();
        if (r.gen != gen) {
            seq.group();
            // From 101 on the value holds two parts: the hundreds select the stem letters and the
            // last two digits are the generation. 203 is the third generation of stem 2; 7 is
            // simply the seventh.
            const QString text = r.gen < 101 ? QString::number(r.gen) + QStringLiteral(". Generation")
                                             : reports::phrases::StemLetters(r.gen / 100) + QStringLiteral("  ") +
                                                   QString::number(r.gen % 100) + QStringLiteral(". Generation");
            const QString anchor = QStringLiteral("gen") + QString::number(r.gen);
            frame.line(QStringLiteral("<br>") + kListBox);
            frame.line(frame.headingBoxStart() + QStringLiteral("<span><a name=\"") + anchor + QStringLiteral("\"></a>") +
                       EscapeText(text) + QStringLiteral("</span>") + frame.headingBoxEnd());
            frame.line(kListBoxEnd + QStringLiteral("<br>"));
            index << QStringLiteral("<a href=\"") + seq.pageFile() + u'#' + anchor + QStringLiteral("\">") +
                         EscapeText(text) + QStringLiteral("</a>");
            gen = r.gen;
            // Captions and parents start afresh under each generation heading.
            nonContinuing = continuing = false;
            lastParents = {-1, -1};
        }
        if (r.num == 0 && !nonContinuing) {
            frame.line(QStringLiteral("<i class=\"spec\">Nicht-weiterführende Personen:</i><br><br>"));
            nonContinuing = true;
        }
        // The caption of the continuing persons is needed only to set them off from others above;
        // without such a group they follow the heading directly.
        if (r.num > 0 && !continuing) {
            if (nonContinuing) {
                frame.line(QStringLiteral("<br><i class=\"spec\">Weiterführende Personen:</i><br>"));
                lastParents = {-1, -1};
            }
            continuing = true;
        }
        // The first generation gets no parents' line, in a stem run either: 201 % 100 is 1.
        if (r.num > 0 && r.gen % 100 > 1 && phrases.SetPerson(r.pn, reports::phrases::PersonFields::Name)) {
            // A copy, so that the parents' names can be fetched without relying on the current
            // person of the phrase context.
            const std::pair<int, int> parents{phrases.person().Vater, phrases.person().Mutter};
            if (parents != lastParents && (parents.first > 0 || parents.second > 0)) {
                QStringList names;
                for (int p : {parents.first, parents.second}) {
                    if (p <= 0)
                        continue;
                    const QString name = run.entries.PersonNameHtml(p);
                    const QString tag = listPlainEntry(run.compact.MiniPersonLinkTag(p));
                    // A parent without a page gives an empty tag and is named without a link.
                    names << (tag.isEmpty() ? name : tag + name + QStringLiteral("</a>"));
                }
                frame.line(QStringLiteral("<br>&bull;&nbsp;<b>") + label + QStringLiteral("</b> von ") +
                           names.join(QStringLiteral(" und ")) + QStringLiteral("<br>"));
            }
            // Also taken over when both parents are unknown, so that the next child of the earlier
            // pair gets the caption again.
            lastParents = parents;
        }
        frame.line(listPlainEntry(run.compact.CompactPersonEntry(r.pn, pageFolder, images)) + QStringLiteral("<br>"));
        seq.entry();
    }
    seq.finish();
    // Stem runs group their index by the stem letters.
    QStringList lines;
    // The text behind the first ">" is the caption of the link. It starts with a capital letter in
    // a stem run ("B  3. Generation") and with a digit otherwise.
    if (!index.isEmpty() && !index.first().section(u'>', 1).isEmpty() && index.first().section(u'>', 1).front().isUpper()) {
        QString key;
        for (const QString& l : index) {
            // The stem letters are what stands before the first blank. When they change, the link
            // gets an anchor and, except for the first stem, an empty line above it.
            const QString word = l.section(u'>', 1).section(u' ', 0, 0);
            if (word != key) {
                lines << (key.isEmpty() ? QString() : QStringLiteral("<br>")) + QStringLiteral("<span><a name=\"") +
                             EscapeAttribute(word) + QStringLiteral("\"></a>") + l + QStringLiteral("</span>");
                key = word;
            } else {
                lines << l;
            }
        }
    } else {
        lines = index;
    }
    // Selected by `kind`; values outside 0 to 3 take the nearest title.
    static const char* const titles[] = {"Nachfahren", "Nachfahren (Namensstämme)", "Nachfahren (Vaterstämme)",
                                         "Nachfahren (Mutterstämme)"};
    // Gives the number of generation links and the number of rows, as in "5 Verweise (zu 40
    // Personen)".
    const QString closing = QStringLiteral("<hr><em>") +
                            IndexCountText(int(index.size()), int(rows.size()), QStringLiteral(" ")) +
                            QStringLiteral("</em>");
    WriteListIndexPage(run, QStringLiteral("nfgindex"), QString::fromUtf8(titles[std::clamp(kind, 0, 3)]), lines,
                       closing);
    return seq.pagesWritten();
}

// ------------------------------------------------------------------ stem list

int WriteStemList(ListPagesRun& run, const QList<StemEntry>& entries, int kind, bool withSiblings, int generations) {
    // An empty list leaves no pages at all, not even the index. Otherwise each entry begins a stem
    // that is followed upwards parent by parent until the line ends, meets a person already listed
    // at another number or reaches the last generation.
    if (entries.isEmpty())
        return 0;
    if (run.status)
        run.status(QStringLiteral("ALStammSeiten werden erstellt"), int(entries.size()));
    PageFrame& frame = run.frame;
    const QString pageFolder = frame.folders().html;
    const QString images = frame.folders().images;
    auto& phrases = run.entries.phrases();
    // Sets the person in the shared phrase context, so whatever was current there is replaced by
    // each call.
    const auto surname = [&phrases](int pn) {
        return pn > 0 && phrases.SetPerson(pn) ? reports::phrases::SurnameByRule(phrases).trimmed() : QString();
    };
    // Hidden persons keep their parents for the walk; only what is shown is filtered.
    const auto parents = [&run](int pn) { return run.compact.ParentsOf(pn); };
    const int firstGen = int(run.db.Gen(entries.first().kek));
    // The limit counts from the generation of the first entry: starting at 1 with 5 generations
    // the last is 5. A count below 1 is taken as 1.
    const int lastGen = firstGen + std::max(generations, 1) - 1;
    NumberedPageSequence seq(run, QStringLiteral("alv"), QStringLiteral("Ahnenliste nach Stämmen"));
    seq.setBlock(QString(), QString());
    seq.setFirstCount(1000);
    bool dlOpen = false;
    // Closes the definition list if one is open, and may be called at any point.
    const auto closeDl = [&] {
        if (dlOpen)
            frame.line(QStringLiteral("</dl>"));
        dlOpen = false;
    };
    // The list has to be closed on the page it was opened on. The stored copy shares dlOpen with
    // this function, so both see the same state.
    seq.beforePageEnd = closeDl;
    // The place where a person was first listed; later occurrences link to its page and show its
    // Kekule number.
    struct Stored {
        double kek;
        int page;
        QString sort;
        int stem;
    };
    QHash<int, Stored> stored;
    struct IndexRow {
        QString sort;
        int stem;
        int page;
    };
    QList<IndexRow> index;
    QChar letter;
    QString previousName;
    // `s` counts from 1 and names the anchor "r" of the stem. Skipped entries keep their number,
    // so gaps can occur.
    for (int s = 1; s <= entries.size(); ++s) {
        const StemEntry& e = entries.at(s - 1);
        if (run.step)
            run.step();
        int g = int(run.db.Gen(e.kek));
        // Tested before group(), so that a stem with nobody to show neither turns the page nor
        // leaves a heading.
        if (g > lastGen || e.pn <= 0 || !run.compact.Exists(e.pn))
            continue;
        // In kind 2 the current surname of the person decides, with the name of the entry as a
        // fall-back when that is empty.
        QString name = kind == 2 ? surname(e.pn) : e.name.trimmed();
        if (name.isEmpty())
            name = e.name.trimmed();
        // Kept without the addition for the proband, since the walk compares surnames with it and
        // the index shows it.
        const QString stemName = name;
        const int pageBefore = seq.page();
        seq.group();
        // On a new page the stem's name has to be repeated, even when it is the same as before.
        const bool pageBegan = seq.page() != pageBefore;
        if (pageBegan)
            dlOpen = false;
        const QChar l = IndexLetter(name);
        bool boxed = false;
        if (l != letter) {
            closeDl();
            frame.line(kListBox);
            frame.line(frame.headingBoxStart() + EscapeText(QString(l)) + frame.headingBoxEnd());
            frame.line(kListBoxEnd);
            letter = l;
            boxed = true;
        }
        if (s == 1)
            name += QStringLiteral(" (Probandenstamm)");
        // Every stem carries its anchor, so that the index reaches stems of a repeated name.
        if (name.toLower() != previousName || boxed || pageBegan) {
            closeDl();
            frame.line(QStringLiteral("<h3><span><a name=\"r") + QString::number(s) + QStringLiteral("\"></a>") +
                       EscapeText(name) + QStringLiteral("</span></h3>"));
        } else {
            closeDl();
            frame.line(QStringLiteral("<a name=\"r") + QString::number(s) + QStringLiteral("\"></a>"));
        }
        // For the first stem this includes "(Probandenstamm)", so a second stem of the same name
        // still gets its own heading.
        previousName = name.toLower();
        frame.line(QStringLiteral("<dl>"));
        dlOpen = true;
        // The leading blank sorts before letters and puts the proband's stem at the head of the
        // index.
        index.append({s == 1 ? QStringLiteral(" Probandenstamm: ") + stemName : stemName, s, seq.page()});
        int pn = e.pn;
        double k = e.kek;
        bool stop = false;
        if (s == 1 && withSiblings) {
            const auto [father, mother] = parents(pn);
            QList<int> children;
            if (father > 0 || mother > 0)
                children = phrases.childReads().Children(father, mother, false);
            if (!children.contains(pn))
                children.prepend(pn);
            for (int child : children) {
                QString entry = listPlainEntry(run.compact.CompactPersonEntry(child, pageFolder, images));
                if (child == pn) {
                    // Recorded here because the walk below starts with the next member and would
                    // not store the proband.
                    stored.insert(pn, {k, seq.page(), stemName, s});
                    entry = QStringLiteral("<span><a name=\"P") + QString::number(pn) + QStringLiteral("\"></a>") + entry +
                            QStringLiteral("</span>");
                }
                frame.line(QStringLiteral("<dd><b>") + listTwoDigits(g) + u' ' + listNumber(k) + QStringLiteral("</b>&nbsp;&nbsp;") +
                           entry + QStringLiteral("</dd>"));
                seq.entry();
            }
            if (children.size() > 1)
                frame.line(QStringLiteral("<dd>&nbsp;</dd>"));
            stop = true;  // the walk goes on with the proband's next member below
        }
        // The member walk upwards.
        const auto next = [&](int from, double fromK, int& to, double& toK) {
            // Finds the next member: the father in kind 0, the mother in kind 1, otherwise the
            // parent who bears the stem's name, the father first. From 5 the father is 10 and the
            // mother 11. `to` is 0 when the line ends.
            const auto [father, mother] = parents(from);
            to = 0;
            if (kind == 0) {
                to = father;
                toK = 2 * fromK;
            } else if (kind == 1) {
                to = mother;
                toK = 2 * fromK + 1;
            } else if (father > 0 && surname(father) == stemName) {
                to = father;
                toK = 2 * fromK;
            } else if (mother > 0 && surname(mother) == stemName) {
                to = mother;
                toK = 2 * fromK + 1;
            }
        };
        // The proband is already written, so the walk moves one member up and one generation on
        // before it starts.
        if (stop) {
            int to = 0;
            double toK = 0;
            next(pn, k, to, toK);
            pn = to;
            k = toK;
            ++g;
        }
        QSet<int> walked;
        // The set belongs to this stem alone, unlike `stored`, which covers all stems and supplies
        // the references.
        while (pn > 0 && g <= lastGen && run.compact.Exists(pn) && !walked.contains(pn)) {
            walked.insert(pn);  // a parentage loop ends the stem
            QString entry = listPlainEntry(run.compact.CompactPersonEntry(pn, pageFolder, images));
            QString reference;
            bool last = false;
            const auto it = stored.constFind(pn);
            // A person listed before under another number gets a reference and ends the stem. The
            // same number is no repetition, and the entry is written in full.
            if (it != stored.constEnd() && it->kek != k) {
                reference = QStringLiteral("= <a href=\"") + PageFileName(QStringLiteral("alv"), std::max(it->page, 0)) +
                            QStringLiteral("#P") + QString::number(pn) + QStringLiteral("\"><b>") + listNumber(it->kek) +
                            QStringLiteral("</b></a>&nbsp;");
                entry = listUnlinkedEntry(entry);
                last = true;
            } else {
                // The first place is kept, so that all references to a person agree.
                if (it == stored.constEnd())
                    stored.insert(pn, {k, seq.page(), stemName, s});
                entry = QStringLiteral("<span><a name=\"P") + QString::number(pn) + QStringLiteral("\"></a>") + entry +
                        QStringLiteral("</span>");
            }
            frame.line(QStringLiteral("<dd><b>") + listTwoDigits(g) + QStringLiteral("&nbsp;&nbsp;") + listNumber(k) +
                       QStringLiteral("</b>&nbsp;&nbsp;") + reference + entry + QStringLiteral("</dd>"));
            seq.entry();
            if (last)
                break;
            int to = 0;
            double toK = 0;
            next(pn, k, to, toK);
            // In kind 2 the line ends when neither parent bears the name. Known parents are then
            // added below it, unless the last generation is reached.
            if (to <= 0 && kind == 2 && g < lastGen) {
                const auto [father, mother] = parents(pn);
                if (father > 0 || mother > 0) {
                    frame.line(QStringLiteral("<dd><i class=\"spec\">Eltern:</i></dd>"));
                    for (int parent : {father, mother}) {
                        if (parent <= 0)
                            continue;
                        QString ref;
                        // Links to the parent's place if one was listed before this point; a
                        // parent whose stem comes later stands without a number. These additions
                        // are not stored as places themselves.
                        const auto p = stored.constFind(parent);
                        if (p != stored.constEnd())
                            ref = QStringLiteral("<a href=\"") + PageFileName(QStringLiteral("alv"), std::max(p->page, 0)) +
                                  QStringLiteral("#P") + QString::number(parent) + QStringLiteral("\"><b>") +
                                  listNumber(p->kek) + QStringLiteral("</b></a>&nbsp;");
                        frame.line(QStringLiteral("<dd>") + ref +
                                   listPlainEntry(run.compact.CompactPersonEntry(parent, pageFolder, images)) +
                                   QStringLiteral("</dd>"));
                    }
                }
            }
            pn = to;
            k = toK;
            ++g;
        }
    }
    // finish() closes the list through the same function, which then finds it closed.
    closeDl();
    seq.finish();
    // The index: the stems by name, a paragraph per initial letter.
    std::stable_sort(index.begin(), index.end(),
                     [](const IndexRow& a, const IndexRow& b) { return a.sort.toLower() < b.sort.toLower(); });
    QStringList lines;
    QChar current;
    QString lastSort;
    int links = 0;
    for (const IndexRow& r : index) {
        // A name that repeats gets one link. The stable sort leaves equal names in the order of
        // the stems, so the link leads to the first of them.
        if (r.sort == lastSort)
            continue;
        lastSort = r.sort;
        const QChar l = IndexLetter(r.sort);
        QString line = QStringLiteral("<a href=\"") + PageFileName(QStringLiteral("alv"), std::max(r.page, 0)) +
                       QStringLiteral("#r") + QString::number(r.stem) + QStringLiteral("\">") + EscapeText(r.sort) +
                       QStringLiteral("</a>");
        // The first link of each letter carries an anchor with that letter.
        if (l != current) {
            line = QStringLiteral("<span><a name=\"") + EscapeAttribute(QString(l)) + QStringLiteral("\"></a>") + line +
                   QStringLiteral("</span>");
            current = l;
        }
        lines << line;
        ++links;
    }
    // `stored` has one item per PN, so this counts persons and not printed lines.
    int persons = 0;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        ++persons;
    static const char* const titles[] = {"Ahnenliste (Vaterstämme)", "Ahnenliste (Mutterstämme)",
                                         "Ahnenliste (Namensstämme)"};
    // One link is taken off, so 13 links give "12 Stämme"; an empty index gives 0 and not -1.
    const QString closing = QStringLiteral("<hr><i>") + QString::number(std::max(links - 1, 0)) +
                            QStringLiteral(" Stämme<br>") + QString::number(persons) + QStringLiteral(" Personen</i>");
    WriteListIndexPage(run, QStringLiteral("alvindex"), QString::fromUtf8(titles[std::clamp(kind, 0, 2)]), lines, closing);
    return seq.pagesWritten();
}

// ------------------------------------------------------------------ reading

QList<KekuleRow> ReadKekuleRows(db::Table& k) {
    // Copies the places out of the table, so that the writer is free of its cursor. Numbers below
    // 1 are no places and are left out. The occurrence 0 and the page -1 are starting values that
    // NumberKekuleOccurrences and WriteKekuleList replace.
    QList<KekuleRow> rows;
    for (k.first(); !k.eof(); k.next()) {
        const double kek = k.value(f::Kek).toDouble();
        if (kek >= 1)
            rows.append({kek, k.value(f::PN).toInt(), 0, -1});
    }
    return rows;
}

QList<DescendantRow> ReadDescendantRows(db::Table& k) {
    // Takes the rows as they stand; filtering by generation and sorting are left to
    // WriteDescendantList.
    QList<DescendantRow> rows;
    for (k.first(); !k.eof(); k.next())
        rows.append({k.value(f::PN).toInt(), k.value(f::Gen).toInt(), k.value(f::Num).toInt(),
                     k.value(f::Sort).toString()});
    return rows;
}

}  // namespace html
