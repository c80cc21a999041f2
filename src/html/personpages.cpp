/*
 * Turns a run's result table and name table into linked HTML pages: the person pages, the index
 * pages by name group, and the index list with its bar of initials. Page numbers are known before
 * the writing starts, and a change of number from one row to the next closes one page and opens
 * another, with arrow lines joining the two. The index list points into the index pages by file
 * number and the anchor "r" plus group number, so both need the same numbers in the name table.
 * The frame and the person entries carry state between calls, which makes the order of the calls
 * matter.
 */
#include "html/personpages.h"

#include "common/htmltext.h"
#include "common/namekeys.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/collapsible.h"
#include "html/indexframes.h"
#include "html/namegroups.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/rtfpage.h"
#include "html/siteoptions.h"
#include "html/sitetables.h"
#include "html/sitetext.h"
#include "platform/db/table.h"
#include "settings/optionids.h"

namespace optid = settings::options;

namespace html {

namespace f = familydb::fields;

namespace {

const QString kGroupBox = QStringLiteral("<table border=\"1\" width=\"100%\" bgcolor=\"#F7CF75\">");
const QString kIndexBox = QStringLiteral("<table border=\"1\" width=\"100%\" bgcolor=\"#FAE29A\">");
const QString kBoxEnd = QStringLiteral("</td></tr></table>");

}  // namespace

// Walks the result table once, in the order it already has, and asks the person entries for the
// page number of each person. Only a change against the number of the row before starts a page, so
// the persons of one page must lie together: a number that came back later would open the same
// file name again. Returns the pages whose head could be written.
int WritePersonPages(PersonPagesRun& run, const QString& title) {
    PageFrame& frame = run.frame;
    const auto& o = run.options;
    const bool onePerPage = o.checked(QStringLiteral("m1PersFile"));
    frame.copyAsset(QStringLiteral("arrowup.gif"), frame.folders().images);
    frame.copyAsset(QStringLiteral("arrowdn.gif"), frame.folders().images);
    if (o.checked(QStringLiteral("mFrames")) && onePerPage) {
        frame.copyAsset(QStringLiteral("outprint.gif"), frame.folders().html);
        frame.copyAsset(QStringLiteral("outopen.gif"), frame.folders().html);
    }
    // The two values differ by 4 alone, as do 149 and 145 in WriteIndexPages, where the same
    // option decides.
    const int headFlags = o.checked(QStringLiteral("mRobInx")) ? 469 : 465;
    db::Table& k = run.resultTable;
    // -1 means that no page has been begun. Real numbers start at 0, because negative ones are
    // passed over below.
    int current = -1;
    // Start value for the comparison with the first group key. As long as no key is "$", the first
    // person gets a plain group heading and not one marked as continued.
    QString previousGroup = QStringLiteral("$");
    int previousPerson = 0;
    // These two follow the rows of the table, passed-over persons included, while previousPerson
    // holds the last person whose entry was begun. With rows 5, 8 and 9, where 8 is refused,
    // person 9 is written with 8 and 5 as its predecessors, but a back arrow on its page would
    // name 5.
    int previous = 0, beforePrevious = 0;
    int pages = 0;
    const int layout = o.number(optid::LayoutGrp);
    for (k.first(); !k.eof(); k.next()) {
        const int pn = k.value(f::PN).toInt();
        const QString sort = k.value(f::Sort).toString();
        // Has to run on each way out of the loop body, also before a "continue"; otherwise the
        // predecessors and the progress steps would fall behind the table.
        const auto advance = [&] {
            beforePrevious = previous;
            previous = pn;
            if (run.step)
                run.step();
        };
        // Also moves the database to the person, so it comes before the calls that build text from
        // it. A refused person leaves no heading and opens no page.
        if (!run.db.GoToValPN(pn)) {
            advance();
            continue;
        }
        const int c = run.entries.pageOf(pn);
        if (c < 0) {
            // A person the numbering left out has no page to be written on.
            advance();
            continue;
        }
        const QString group = SortGroupKey(sort);
        // Groups are compared by the transliterated key, while the heading shows the group as it
        // was read. Two spellings with the same key therefore share one heading, that of the
        // first.
        const QString groupKey = Transliterate(group);
        if (c != current) {
            // Kept in a variable because it is asked again for the back arrow, after the old page
            // has had its footer and the new one its head.
            const bool wasOpen = frame.pageOpen() && current >= 0;
            if (wasOpen) {
                // The forward arrow belongs in the old page, before its footer, and names the
                // first person of the new page. Its counterpart below goes into the new page and
                // names the last person of the old one.
                frame.line(PersonPageArrowLine(run.links, +1, pn));
                frame.WriteHtmlFooter(FootStamp | FootMenu);
            }
            if (!frame.WriteHtmlHead(headFlags, PageFileName(QStringLiteral("p"), c), title)) {
                current = c;
                advance();
                continue;
            }
            ++pages;
            // The head leaves the body tag open, so this has to be the first line after it.
            frame.line(PersonPageBodyStart(o));
            QString pageTitle = title;
            if (wasOpen) {
                frame.line(PersonPageArrowLine(run.links, -1, previousPerson));
                pageTitle += QStringLiteral(" (Forts.)");
            }
            // A group that runs on from the last page gets its heading repeated here with the
            // continuation mark; a new group gets its plain heading further down. With one person
            // a page this part is left out, since the plain heading is then written for each
            // person.
            if (!onePerPage) {
                frame.line(QStringLiteral("<h2 align=\"center\">") + HtmlNbspText(pageTitle) + QStringLiteral("</h2>"));
                if (groupKey == previousGroup)
                    frame.line(kGroupBox + frame.headingBoxStart() + EscapeText(group) + QStringLiteral(" (Forts.)") +
                               frame.headingBoxEnd() + kBoxEnd);
            }
            current = c;
        }
        if (groupKey != previousGroup || onePerPage)
            frame.line(kGroupBox + frame.headingBoxStart() + EscapeText(group) + frame.headingBoxEnd() + kBoxEnd);
        previousGroup = groupKey;
        previousPerson = pn;
        // The block functions take only the person number. The Kekule number and the predecessors
        // reach them through the state set here, so both calls must come before the block is
        // built.
        run.entries.setResultRow(k.value(f::Kek).toDouble());
        run.entries.setPrevious(previous, beforePrevious);
        // With another layout number the page and the group heading are still written, but neither
        // block, ancestor table nor rule.
        if (layout == 0 || layout == 1) {
            frame.line(layout == 0 ? run.entries.PersonBlockHtml(pn) : run.entries.PersonBlockFlowingHtml(pn));
            frame.text(ShortAncestorTableHtml(run.db, o, run.links, pn, o.checked(QStringLiteral("mFrames")),
                                              o.checked(QStringLiteral("mTxteinaus"))));
            frame.line(QStringLiteral("\r\n<hr>"));
        }
        advance();
    }
    // The loop writes a footer only when a further page follows, so the last page is closed here,
    // without a forward arrow.
    if (frame.pageOpen() && current >= 0)
        frame.WriteHtmlFooter(FootStamp | FootMenu);
    return pages;
}

// Works from a copy of the name table, one row per group, and fetches the group's persons by name.
// Without a name table nothing is written and the result is 0.
int WriteIndexPages(PersonPagesRun& run, const QString& titleIn, const QString& letter) {
    PageFrame& frame = run.frame;
    const auto& o = run.options;
    db::Table* names = run.links.names;
    db::Table& k = run.resultTable;
    if (!names)
        return 0;
    const QString title = HtmlNbspText(titleIn);
    // The persons listed, counted as they are written: a hidden person whose name group
    // holds no one shown is never reached, and the count must not reveal it.
    int count = 0;
    // Letter "j" has its own value whatever the options say; the robots option changes the value
    // for letter "i" only.
    const int flags = letter == u'j' ? 401 : (o.checked(QStringLiteral("mRobInx")) && letter == u'i' ? 149 : 145);
    int openPage = -1;
    bool firstPage = true;
    bool firstGroup = true;
    bool firstListed = true;
    names->setIndexName(QString());
    QList<std::tuple<QString, int, int>> rows;
    for (names->first(); !names->eof(); names->next())
        rows.append({names->value(names::Name).toString(), names->value(names::FileNr).toInt(),
                     names->value(names::FN).toInt()});
    // Called after the names have been copied, so the loop below does not depend on where this
    // leaves the name table.
    const IndexGroupRows groups = CollectIndexGroupRows(run.db, *names, k);
    for (const auto& [name, file, fn] : rows) {
        // Rows with the same file number must follow each other, as only the page now open is
        // compared.
        if (file != openPage) {
            if (!firstPage && openPage >= 0) {
                frame.line(QStringLiteral("</dl>"));
                // If page 3 begins with group 41, page 2 gets a forward arrow to group 41 on page
                // 3, and page 3 a back arrow to group 40 on page 2. The back arrow is reckoned by
                // subtracting 1, so groups and pages must be numbered without gaps.
                frame.line(PageArrowLine(+1, fn, file, letter));
                frame.WriteHtmlFooter(FootRule | FootStamp | FootMenu);
            }
            if (!frame.WriteHtmlHead(flags, PageFileName(letter, file), titleIn + QStringLiteral("-IndexDatei")))
                continue;
            frame.line(QStringLiteral(">"));
            if (firstPage) {
                frame.line(kIndexBox);
                frame.line(frame.headingBoxStart() + NbspText(QStringLiteral("Personen-Verzeichnis zu ")) + title +
                           frame.headingBoxEnd());
                frame.line(kBoxEnd);
            } else {
                frame.line(PageArrowLine(-1, fn - 1, file - 1, letter));
                frame.line(kIndexBox);
                frame.line(frame.headingBoxStart() + NbspText(QStringLiteral("Personen-Verzeichnis zu ")) + title +
                           QStringLiteral(" (Forts.)") + frame.headingBoxEnd());
                frame.line(kBoxEnd);
            }
            openPage = file;
            // The new page has no definition list to close yet.
            firstGroup = true;
            firstPage = false;
        }
        // Conversion is for display only. The members are looked up with the name as the table
        // holds it.
        const QString shown = indexGroupHeading(EscapeText(letter == u'j' ? RestoreUmlauts(name) : name));
        if (!firstGroup)
            frame.line(QStringLiteral("</dl>"));
        firstGroup = false;
        // WriteIndexListPages links to this anchor, so its form must stay the same in both places.
        frame.line(QStringLiteral("<h3><span><a name=\"r") + QString::number(fn) + QStringLiteral("\"></a>") + shown +
                   QStringLiteral("</span></h3>"));
        frame.line(QStringLiteral("<dl>"));
        // A name without members gives an empty list: its heading still appears, and the group
        // number becomes 0.
        const QList<IndexGroupRow> members = groups.groups.value(name);
        int previous = 0, beforePrevious = 0;
        const int group = members.isEmpty() ? 0 : members.first().num;
        for (const IndexGroupRow& m : members) {
            const int pn = m.pn;
            // The lead-in callback expects the result table on the person's row, so the move comes
            // first.
            k.gotoBookmark(m.row);
            if (run.db.GoToValPN(pn)) {
                ++count;
                QString life = run.entries.BirthLineHtml(pn);
                const QString death = run.entries.DeathLineHtml(pn);
                // A death line holding "..." is dropped. Otherwise ". " joins the two parts only
                // when there is a birth line: "* 1801" and "+ 1870" become "* 1801. + 1870", and a
                // death line alone stands without the full stop.
                if (!death.isEmpty() && !death.contains(QStringLiteral("...")))
                    life += (life.isEmpty() ? QString() : QStringLiteral(". ")) + death;
                if (!life.isEmpty())
                    life.prepend(u' ');
                // Holds just the opening tag, or nothing when the person has no link; the closing
                // tag below is written on the same condition.
                const QString link = run.entries.personLink(pn);
                // KekulePrefixHtml takes no person, so it depends on this number being set first.
                run.entries.setResultRow(m.kek);
                const QString prefix = letter == u'j' ? QString() : run.entries.KekulePrefixHtml();
                const QString name2 = run.entries.PersonNameHtml(pn);
                QString leadIn = run.leadIn ? run.leadIn(pn, previous, beforePrevious) : QString();
                // The bullet sets a lead-in off from the person before it. firstListed is not
                // reset for a new group or page, so only the very first person of the whole index
                // goes without.
                if (!leadIn.isEmpty())
                    leadIn = QStringLiteral("<font color=\"maroon\">") +
                             (firstListed ? QString() : QStringLiteral("&bull;&nbsp;")) + leadIn + QStringLiteral("</font>");
                firstListed = false;
                beforePrevious = previous;
                previous = pn;
                // The top ancestors' index tells each one's marriages as well.
                const QString marriages = letter == u'm' ? run.entries.IndexMarriagesHtml(pn) : QString();
                frame.line(QStringLiteral("<dd>") + leadIn + link + prefix + name2 + (link.isEmpty() ? QString() : QStringLiteral("</a>")) +
                           life + run.entries.ReligionOccupationSuffix(pn) + marriages + QStringLiteral("</dd>"));
            }
            if (run.step)
                run.step();
        }
        // The list is closed only when the next group, page or the end is reached, so these lines
        // still fall inside the list of their group.
        if (run.afterGroup)
            for (const QString& l : run.afterGroup(group))
                frame.line(l);
    }
    if (openPage >= 0) {
        frame.line(QStringLiteral("</dl>"));
        frame.WriteHtmlFooter(FootRule | FootStamp | FootMenu);
    }
    return count;
}

// Each result begins with a space or the closing bracket, since it is joined straight to the
// unfinished body tag. When both scripts are wanted they share one onload attribute, with
// vlnt_init called first.
QString PersonPageBodyStart(const familydb::OptionSource& o) {
    const bool script = o.checked(QStringLiteral("mTxteinaus")) || o.checked(QStringLiteral("mZMark"));
    if (script && o.checked(QStringLiteral("mLightBox")))
        return QStringLiteral(" onload=\"vlnt_init(document,'');initLightbox()\" >");
    if (script)
        return QStringLiteral(" onload=\"vlnt_init(document,'')\" >");
    if (o.checked(QStringLiteral("mLightBox")))
        return QStringLiteral(" onload=\"initLightbox()\" >");
    return QStringLiteral(">");
}

// Returns one page number per name, in the same order, so callers can index it like their rows.
// With 70 names under A, 20 under B and some under C, B starts page 1 at entry 70, as 70 is more
// than 64; C at entry 90 is only 20 further on and stays there. A letter is never split, so a page
// may grow well beyond 64 entries.
QList<int> IndexListPageBreaks(const QStringList& names) {
    QList<int> pages;
    int page = 0;
    int pageStart = 0;
    QChar letter;
    for (int i = 0; i < names.size(); ++i) {
        const QChar l = IndexLetter(names[i]);
        if (i > 0 && l != letter && (l.isDigit() || (l >= u'A' && l <= u'Z')) && i - pageStart > 64) {
            ++page;
            pageStart = i;
        }
        // Also set for characters that cannot begin a page, so the next digit or capital still
        // counts as a change.
        letter = l;
        pages << page;
    }
    return pages;
}

QString NameMapLink(const QString& service, const QString& name) {
    const QString base = service.trimmed();
    const bool web = base.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                     base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!web || !IsSafeLinkTarget(base))
        return QString();
    // "Müller!2" gives "müller". The coded name is joined directly to the address, so a slash or
    // parameter needed between them must be part of the setting.
    const QString surname = name.section(u'!', 0, 0).trimmed();
    return base + UrlEncodeUmlauts(surname.toLower(), 2) + QStringLiteral(".html");
}

namespace {

// Page 0 carries no number: stem "fnindex" gives "fnindexunten.htm", and page 3 gives
// "fnindexunten00003.htm".
QString lowerPage(const QString& stem, int page) {
    return stem + QStringLiteral("unten") + (page == 0 ? QString() : QString::number(page).rightJustified(5, u'0')) +
           QStringLiteral(".htm");
}

}  // namespace

// Reads all rows and works out their pages before writing anything, because the bar of letters
// links ahead to lower pages that do not exist yet. The frame set and letter frame, if wanted, are
// finished before the first lower page is opened.
void WriteIndexListPages(PersonPagesRun& run, db::Table& table, const QString& title, const QString& letter,
                         int persons, const QString& heading, const QString& pageName) {
    PageFrame& frame = run.frame;
    const bool frames = run.options.checked(QStringLiteral("mFrames"));
    const QString stem = pageName.section(u'.', 0, 0);
    // The distribution index links every name out of the site, to the map service.
    const bool mapLinks = letter == u'v';
    struct Row {
        QString name;
        int file, fn;
    };
    QList<Row> rows;
    QStringList names;
    table.setIndexName(QString());
    for (table.first(); !table.eof(); table.next()) {
        rows.append({table.value(names::Name).toString(), table.value(names::FileNr).toInt(),
                     table.value(names::FN).toInt()});
        names << rows.last().name;
    }
    const QList<int> pages = IndexListPageBreaks(names);
    // The bar of initial letters, each linked to where its first entry lies.
    const auto letterBar = [&](bool withFrames) {
        frame.line(QStringLiteral("<table align=\"center\" border=\"1\" width=\"100%\"><tr><td align=\"center\">"));
        frame.line(QStringLiteral("<b>") + HtmlNbspText(title) + QStringLiteral("</b>"));
        frame.line(QStringLiteral("</td></tr></table>"));
        frame.line(QStringLiteral("<p align=\"center\"><b>"));
        // Only the first row is looked at, so entries under "!" are expected at the front. No page
        // break can fall on "!", which is why page 0 is right for them.
        if (!rows.isEmpty() && IndexLetter(rows.first().name) == u'!')
            frame.line(QStringLiteral("<a href=\"") + lowerPage(stem, 0) + QStringLiteral("#!\">!</a>"));
        QChar done;
        for (int i = 0; i < rows.size(); ++i) {
            const QChar c = IndexLetter(rows[i].name);
            // Compares with the last letter linked, not with all earlier ones, so the rows must be
            // sorted by initial for each letter to appear once.
            if (c == u'!' || c == done)
                continue;
            done = c;
            QString a = QStringLiteral("<a href=\"") + lowerPage(stem, pages[i]) + u'#' + c + u'"';
            // With frames a click also brings the letter's first group into the right frame.
            // Letter "v" goes without, as its entries do not lead to index pages.
            if (withFrames && letter != u'v')
                a += QStringLiteral(" onclick=\"GehzuZiel('") + PageFileName(letter, rows[i].file) + QStringLiteral("#r") +
                     QString::number(rows[i].fn) + QStringLiteral("','right')\"");
            frame.line(a + u'>' + c + QStringLiteral("</a>"));
        }
        frame.line(QStringLiteral("</b></p>"));
    };
    if (frames) {
        // The person index may be indexed by search engines when the user allows it.
        const bool robots = stem == QLatin1String("fnindex") && run.options.checked(siteopt::mRobInx);
        const int height = run.options.number(siteopt::ICtr);
        // A setting of 0 or less counts as 90, and nothing goes below 40: 0 gives 90, 25 gives 40
        // and 120 stays 120.
        WriteIndexFrameset(frame, stem, std::max(40, height > 0 ? height : 90), robots);
        WriteIndexLetterFrame(frame, stem, QStringLiteral("#FFFFE0"), true, robots, [&] { letterBar(true); });
    }
    const QString separator = frames ? QStringLiteral("<br>") : QStringLiteral("&nbsp;");
    // Without frames there is no separate letter frame, so each lower page carries the bar itself.
    const auto openLower = [&](int page) {
        if (!frame.WriteHtmlHead(HeadEnd, lowerPage(stem, page), heading))
            return false;
        frame.line(QStringLiteral(">"));
        if (!frames)
            letterBar(false);
        return true;
    };
    if (!openLower(0))
        return;
    QChar current;
    int page = 0;
    bool open = false;
    for (int i = 0; i < rows.size(); ++i) {
        const QChar c = IndexLetter(rows[i].name);
        // The test for the first row makes sure that a paragraph is opened before any entry,
        // whatever its initial.
        const bool first = i == 0 || c != current;
        if (first) {
            if (open)
                frame.line(QStringLiteral("</p>"));
            // Asking only at a new letter is enough, because IndexListPageBreaks starts pages
            // nowhere else.
            if (pages[i] != page) {
                // Marks the end of the old page as "r1", the target of the next page's back arrow;
                // "r0" below marks the top of the new page for the forward arrow.
                frame.line(QStringLiteral("<a name=\"r1\"></a>"));
                frame.line(PageArrowLine(+1, 0, pages[i], stem + QStringLiteral("unten")));
                frame.WriteHtmlFooter(frames ? FootNoFramesMenu : FootRule | FootStamp | FootMenu);
                if (!openLower(pages[i]))
                    return;
                frame.line(PageArrowLine(-1, 1, page, stem + QStringLiteral("unten")));
                frame.line(QStringLiteral("<a name=\"r0\"></a>"));
                // Changed only now, since the back arrow above still needed the old number.
                page = pages[i];
            }
            frame.line(QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt\">"));
            // The span takes in the anchor and the first entry of the letter, and is closed after
            // that entry.
            frame.line(QStringLiteral("<span><a name=\"") + c + QStringLiteral("\"></a>"));
            open = true;
            current = c;
        }
        // "&" first: the entity converter leaves it as it is, and a name may hold one.
        QString entry = letter == u'j' ? RestoreUmlauts(rows[i].name) : rows[i].name;
        entry = indexGroupHeading(CharsToHtmlEntities(entry.replace(u'&', QStringLiteral("&amp;"))));
        if (!mapLinks) {
            frame.text(QStringLiteral("<a href=\"") + PageFileName(letter, rows[i].file) + QStringLiteral("#r") +
                       QString::number(rows[i].fn) + QStringLiteral("\"") +
                       (frames ? QStringLiteral(" target=\"right\"") : QString()) + u'>' + entry + QStringLiteral("</a>"));
        } else if (const QString href = NameMapLink(run.nameMapService, rows[i].name); !href.isEmpty()) {
            frame.text(QStringLiteral("<a href=\"") + EscapeAttribute(href) + QStringLiteral("\">") + entry +
                       QStringLiteral("</a>"));
        } else {
            // Reached for letter "v" alone, when the service setting is no usable web address; the
            // name is then listed as plain text.
            frame.text(entry);
        }
        if (first)
            frame.text(QStringLiteral("</span>"));
        frame.line(separator);
        if (run.step)
            run.step();
    }
    if (open)
        frame.line(QStringLiteral("</p>"));
    // The number of persons is the caller's and is not checked against the rows. With map links -1
    // takes its place.
    frame.line(QStringLiteral("<hr><em>") +
               IndexCountText(int(rows.size()), mapLinks ? -1 : persons, QStringLiteral("&nbsp;")) +
               QStringLiteral("</em>"));
    frame.WriteHtmlFooter(frames ? FootNoFramesMenu : FootRule | FootStamp | FootMenu);
}

}  // namespace html
