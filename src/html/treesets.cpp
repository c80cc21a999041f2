/*
 * Plans, writes and links the family-tree pages of one website run. WriteTreeSetMenu plans the
 * proband's ancestor sets and collects menu lines, WriteTreePageSets turns those plans and the
 * descendant probands into pages with their index pages, and WriteDiagramMenu writes the collected
 * lines to grafindex.htm. The steps share the plan tables, the registers of developed persons, the
 * menu lines and the list of written files, so they have to run in that order.
 * SiteRun::writeTreeSets at the end drives the sequence, then hands registers, file list and
 * messages back to the site run. HTML goes through one shared PageFrame, which has one current
 * page at a time.
 */
#include "html/treesets.h"

#include "charts/ancestortableset.h"
#include "charts/descendantsets.h"
#include "charts/graphrender.h"
#include "common/namekeys.h"
#include "exchange/commandrunner.h"
#include "familydb/familydatabase.h"
#include "familydb/dboptions.h"
#include "html/indexframes.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/siterun.h"
#include "html/siteoptions.h"
#include "html/treeoptions.h"
#include "platform/interaction/interaction.h"
#include "reports/phrases/phrasecontext.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

namespace html {

// Works by substring, case-sensitively, and the order of the tests matters. "Ahnenbaum" is cut
// before "aum" and becomes "Ahnenb" + "äume", so whatever follows "aum" is dropped. "Ahnentafel"
// gets "n", but "Ahnentafelgrafik" also contains "afel" and needs the "grafik" test to reach the
// "en" ending.
QString SetTitlePlural(const QString& title) {
    const qsizetype aum = title.indexOf(QStringLiteral("aum"));
    if (aum >= 0)
        return title.left(aum) + QStringLiteral("äume");
    if (title.contains(QStringLiteral("afel")) && !title.contains(QStringLiteral("grafik")))
        return title + u'n';
    return title + QStringLiteral("en");
}

// chopped(2) removes the ", " that follows the last title, so "Ahnentafel, Ahnenbaum, " ends as
// "Ahnentafel, Ahnenbaum". The returned attribute ends in a space so that another attribute can
// follow directly.
QString DiagramTitleAttr(const QString& treeSetTitles) {
    const QString base = QStringLiteral("Grafische Darstellungen von Personenverbindungen");
    if (treeSetTitles.isEmpty())
        return QStringLiteral("title=\"") + base + QStringLiteral("\" ");
    return QStringLiteral("title=\"") + base + QStringLiteral(": ") + EscapeAttribute(treeSetTitles.chopped(2)) +
           QStringLiteral("\" ");
}

namespace {

// The options the charts of a site are drawn with: the first output format, no pictures in
// the nodes, the third arrow direction; everything else as the settings say.
class TreeSetChartOptions : public familydb::OptionSource {
public:
    // Keeps only a reference, so the base options must outlive this object; drawChart creates it
    // on the stack for a single chart.
    explicit TreeSetChartOptions(const familydb::OptionSource& base) : base_(base) {}
    bool checked(const QString& id) const override {
        if (id == charts::graphoptions::pBilder)
            return false;
        return base_.checked(id);
    }
    int number(const QString& id) const override {
        if (id == charts::graphoptions::FrmGrp)
            return 1;  // gif: a picture every browser shows
        if (id == charts::graphoptions::pPfeilBlk)
            return 2;
        return base_.number(id);
    }
    QString text(const QString& id) const override { return base_.text(id); }

private:
    const familydb::OptionSource& base_;
};

}  // namespace

TreeSetRun::TreeSetRun(familydb::FamilyDatabase& db, const familydb::OptionSource& options, PageFrame& frame,
                       TreeSetRequest request)
    : db_(db), options_(options), frame_(frame), req_(std::move(request)) {
    // The request has been moved into req_, so everything from here on must read req_ and not the
    // parameter. The order also counts: pages_ is built on *entries_, and tables_ on both of them.
    entries_ = std::make_unique<TreeEntries>(db_, options_, req_.links);
    entries_->setResultTable(req_.resultTablePath);
    const FrameSettings& s = frame_.settings();
    // The frame's settings are read once, here. A change made to them after construction does not
    // reach the values set in tf.
    TreePageFrame tf;
    tf.headerFolder = s.headerFolder;
    tf.version = s.version;
    tf.homePage = s.homePage;
    tf.headerLineOn = s.headerLineOn;
    tf.headerLine = s.headerLine;
    tf.mail = s.contact.mail;
    tf.today = s.today;
    tf.time = s.time;
    tf.runActive = true;
    tf.startPageLink = frame_.startPageLink();
    tf.frames = s.frames;
    // Capturing this is sound because the class can be neither copied nor moved: it holds
    // unique_ptr and reference members and declares its own destructor.
    tf.copyAsset = [this](const QString& name, const QString& folder) { return frame_.copyAsset(name, folder); };
    pages_ = std::make_unique<TreePages>(db_, options_, *entries_, registers_, tf);
    tables_ = std::make_unique<AncestorTablePage>(db_, options_, *entries_, registers_, *pages_);
}

TreeSetRun::~TreeSetRun() = default;

void TreeSetRun::status(const QString& text, int max) {
    if (onStatus)
        onStatus(text, max);
}

// At least 1, so a missing or zero setting still gives one generation and the span genCtr() - 1
// used for planning cannot go negative.
int TreeSetRun::genCtr() const { return std::max(options_.number(siteopt::GenCtr), 1); }

// Fills only what the tree kinds have in common. The caller still has to set the generations, the
// set table and the sibling flag, and for descendants the start generation and stem filter.
TreePageRequest TreeSetRun::treeRequest(int kind) const {
    TreePageRequest r;
    r.kind = kind;
    r.branchLimit = familydb::PositiveNumber(options_, treeopt::BmCtr);
    r.folder = frame_.folders().html;
    r.cssFile = req_.window.text(treeopt::CssEdit);
    r.colourLines = options_.checked(treeopt::mHtmB_farb);
    return r;
}

QString TreeSetRun::personOnPage(const QString& pagePath, int pn) {
    return QFileInfo(pagePath).fileName() + QStringLiteral("#P") + QString::number(pn);
}

// Empty for a person who may not be shown, so index rows do not give away a hidden name.
QString TreeSetRun::entryDisplay(int pn) {
    if (!entries_->visible(pn))
        return QString();
    return entries_->person().PersonNameHtml(pn);
}

// The text is sort key and display in one, and writeSetIndexPage parses the number back out of it,
// so both places must change together. Generation 3 and number 5 give "<b> 3 5 </b>" and the name.
// Format 'f' with 0 decimals writes large numbers in full; the default format would turn 1048576
// into exponent form with lost digits.
QString TreeSetRun::kekuleEntryName(int pn, double kek) {
    return QStringLiteral("<b>") + QString::number(static_cast<int>(db_.Gen(kek))).rightJustified(2, u' ') + u' ' +
           QString::number(kek, 'f', 0) + QStringLiteral(" </b>") + entryDisplay(pn);
}

// Sort key of a descendant page: the surname without its particle, then " !" and the birth date.
// The space sorts below letters, so the rows for "Berg" come before those for "Berger", and equal
// surnames are ordered by the birth text.
QString TreeSetRun::surnameEntryName(int pn) {
    if (!entries_->visible(pn))
        return QString();
    // GebDat is read without naming a person, so it belongs to whoever entries_ holds at this
    // moment. Keep it directly after visible(pn) and before the next call that takes a person
    // number.
    const QString birth = entries_->person().phrases().person().GebDat;
    return StripNameParticle(entries_->SurnameByRule(pn)) + QStringLiteral(" !") + birth;
}

void TreeSetRun::WriteTreeSetMenu() {
    for (int n = 1; n <= 3; ++n)
        registers_.CreateTreeScratchTable(n);
    titles_.clear();
    menuLines_.clear();
    const RunKindFlags kinds = MakeRunKindFlags(req_.runType);
    // The span counts steps from the proband, not generations: a setting of 5 generations gives 4.
    const int g = genCtr() - 1;
    const bool frames = on(siteopt::mFrames);
    // Plans one ancestor set: set maps each start person to the row of their page, order lists the
    // same pages by Kekule number. The block sizes passed below, 6 for tables and 8 for trees,
    // equal the upper limits WriteTreePageSets clamps to; change them together, or pages would no
    // longer join up with the pages that continue them.
    const auto plan = [&](int block, bool allPersons, TreeSetTable& set, QList<std::pair<double, int>>& order) {
        charts::AncestorTableSetPlan p(db_);
        charts::AncestorTableSetPlan::SitePlanRequest r;
        r.startPN = req_.probandPN;
        r.k0 = req_.probandKek > 0 ? req_.probandKek : 1;
        r.span = g;
        r.block = block;
        r.firstBlock = block;
        r.minDepth = 1;
        r.allPersons = allPersons;
        // Only persons of the site start further pages (all, when the run names no person
        // set); a hidden one never does.
        r.inSet = [this](int pn) {
            return entries_->visible(pn) && (!req_.links.work || !PersonLink(req_.links, pn).isEmpty());
        };
        if (!p.BuildAncestorTableSet(r))
            return;
        for (const charts::PlannedTable& t : p.pages()) {
            // An ancestor reached by several lines can be planned more than once. The first
            // planned page is kept, and the later ones would only write the same person's page
            // again.
            if (!entries_->visible(t.pn) || set.count(t.pn))
                continue;
            // A page that refers to itself as its origin is stored with 0, meaning it continues no
            // other page.
            set.emplace(t.pn, TreeRegisterRow{t.kek, t.at == t.pn ? 0 : t.at});
            order.append({t.kek, t.pn});
        }
        // Pairs sort by Kekule number first and person number second, so first() is the page
        // nearest the proband. The single-page link and the generation count in WriteTreePageSets
        // both rely on this.
        std::sort(order.begin(), order.end());
    };
    // Adds exactly one menu line per set, because WriteDiagramMenu takes the number of lines as
    // the number of entries. A set of one page links to that page directly, as no index page is
    // written for it; larger sets link to their index, or to its frameset when frames are on.
    const auto menuLine = [&](const QString& title, const QString& stem, const QString& single, int rows) {
        if (rows <= 0)
            return;
        titles_ += title + QStringLiteral(", ");
        if (rows == 1)
            menuLines_ << QStringLiteral("<a href=\"") + single + QStringLiteral("\">") + title + QStringLiteral("</a><br>");
        else if (frames)
            menuLines_ << QStringLiteral("<div class=\"menu_m\"><a href=\"") + stem +
                              QStringLiteral("frames.htm\" target=\"left\">") + title + QStringLiteral("</a></div>");
        else
            menuLines_ << QStringLiteral("<div class=\"menu_m\"><a href=\"") + stem + QStringLiteral(".htm\">") + title +
                              QStringLiteral("</a></div>");
    };
    if (kinds.ancestorSets && req_.probandPN > 0 && entries_->visible(req_.probandPN)) {
        if (on(siteopt::mAT2)) {
            status(QStringLiteral("AhnenTafelSatz wird erstellt"), 10);
            plan(6, true, ancestorTableSet_, ancestorTableOrder_);
            // The link to a single page is formed before the page exists, so the file name built
            // here has to agree with the one the page writer chooses.
            const int first = ancestorTableOrder_.isEmpty() ? 0 : ancestorTableOrder_.first().second;
            menuLine(QStringLiteral("Ahnentafel"), QStringLiteral("at2index"),
                     QStringLiteral("atafelp") + QString::number(first) + QStringLiteral(".htm"),
                     static_cast<int>(ancestorTableOrder_.size()));
        }
        if (on(siteopt::mATB)) {
            status(QStringLiteral("AhnenBaumSatz wird erstellt"), 10);
            plan(8, false, ancestorTreeSet_, ancestorTreeOrder_);
            const int first = ancestorTreeOrder_.isEmpty() ? 0 : ancestorTreeOrder_.first().second;
            menuLine(QStringLiteral("Ahnenbaum"), QStringLiteral("atbindex"),
                     QStringLiteral("atbaump") + QString::number(first) + QStringLiteral(".htm"),
                     static_cast<int>(ancestorTreeOrder_.size()));
        }
    }
    if (kinds.descendantSets && on(siteopt::mNFB) && !req_.descendantProbands.isEmpty()) {
        // The same condition decides at the end of WriteTreePageSets whether nfbindex is written.
        // If the two drift apart, the menu links to an index that does not exist.
        if (req_.descendantProbands.size() > 1 || on(treeopt::NFBSatz)) {
            titles_ += QStringLiteral("Nachfahrenbäume, ");
            menuLines_ << (frames ? QStringLiteral("<div class=\"menu_m\"><a href=\"nfbindexframes.htm\" target=\"left\">"
                                                   "Nachfahrenb&auml;ume</a></div>")
                                  : QStringLiteral("<div class=\"menu_m\"><a href=\"nfbindex.htm\">Nachfahrenb&auml;ume</a></div>"));
        } else if (entries_->visible(req_.descendantProbands.first())) {
            titles_ += QStringLiteral("Nachfahrenbaum, ");
            menuLines_ << QStringLiteral("<a href=\"nfbaump") + QString::number(req_.descendantProbands.first()) +
                              QStringLiteral(".htm\">Nachfahrenbaum</a><br>");
        }
    }
    status(QStringLiteral("Bitte warten 1"));
}

void TreeSetRun::WriteTreePageSets() {
    const RunKindFlags kinds = MakeRunKindFlags(req_.runType);
    // 1. The proband's ancestor trees.
    if (kinds.ancestorSets && on(siteopt::mATB) && !ancestorTreeOrder_.isEmpty()) {
        QList<SetIndexRow> rows;
        // t is the generation just past the last one wanted, so t minus a page's own generation is
        // what that page still has to show. If the first start is in generation 1 and 10
        // generations are set, t is 11: the first page would get 10 and is cut to 8, while a page
        // starting in generation 8 gets 3.
        const int t = static_cast<int>(db_.Gen(ancestorTreeOrder_.first().first)) + genCtr();
        const int n = static_cast<int>(ancestorTreeOrder_.size());
        status(QStringLiteral("ATBaumSeiten werden erstellt"), n);
        for (int i = 0; i < n; ++i) {
            const auto [kek, pn] = ancestorTreeOrder_.at(i);
            status(QStringLiteral("ATBaum %1 von %2 wird erstellt").arg(i + 1).arg(n));
            TreePageRequest r = treeRequest(TreeAncestors);
            r.generations = std::clamp(t - static_cast<int>(db_.Gen(kek)), 1, 8);
            // Siblings are shown only on the first page, the one with the lowest Kekule number.
            r.withSiblings = i == 0 && options_.checked(treeopt::mPGeschw);
            r.set = &ancestorTreeSet_;
            const TreePageResult page = pages_->WriteTreePage(pn, r);
            // An empty path means no page was written, so it gets neither an index row nor a place
            // in the file list.
            if (!page.path.isEmpty()) {
                written_ << page.path;
                rows.append({pn, kekuleEntryName(pn, kek), kekuleEntryName(pn, kek), QFileInfo(page.path).fileName()});
            }
            if (onStep)
                onStep();
        }
        if (rows.size() >= 2)
            writeSetIndexPage(QStringLiteral("atbindex"), QStringLiteral("Ahnenbaum"), rows, true, false);
    }
    // 2. The proband's ancestor tables.
    if (kinds.ancestorSets && on(siteopt::mAT2) && !ancestorTableOrder_.isEmpty()) {
        QList<SetIndexRow> rows;
        const int t = static_cast<int>(db_.Gen(ancestorTableOrder_.first().first)) + genCtr();
        const int n = static_cast<int>(ancestorTableOrder_.size());
        status(QStringLiteral("AhnenTafelSeiten werden erstellt"), n);
        for (int i = 0; i < n; ++i) {
            const auto [kek, pn] = ancestorTableOrder_.at(i);
            status(QStringLiteral("Ahnentafel %1 von %2 wird erstellt").arg(i + 1).arg(n));
            // Same reckoning as for the trees, but with at most 6 generations on a page, matching
            // the block size of the table plan.
            const AncestorTablePageResult page =
                tables_->WriteAncestorTablePage(pn, std::clamp(t - static_cast<int>(db_.Gen(kek)), 1, 6),
                                                frame_.folders().html, req_.window.text(treeopt::CssEdit),
                                                &ancestorTableSet_);
            if (!page.path.isEmpty()) {
                written_ << page.path;
                // Unlike the tree rows, the link includes the start person's anchor, as in
                // "atafelp12.htm#P12" for person 12.
                rows.append({pn, kekuleEntryName(pn, kek), kekuleEntryName(pn, kek),
                             personOnPage(page.path, pn)});
            }
            if (onStep)
                onStep();
        }
        if (rows.size() >= 2)
            writeSetIndexPage(QStringLiteral("at2index"), QStringLiteral("Ahnentafel"), rows, true, false);
    }
    // 3. Descendant trees.
    if (kinds.descendantSets && on(siteopt::mNFB) && !req_.descendantProbands.isEmpty()) {
        QList<SetIndexRow> rows;
        status(QStringLiteral("NFBaumSeiten werden erstellt"), std::max(10, static_cast<int>(req_.descendantProbands.size())));
        // As a set, each descendant tree is split into linked pages of at most 5 generations.
        // Otherwise every proband gets one page with all the generations asked for.
        const bool asSet = on(treeopt::NFBSatz);
        for (const int proband : req_.descendantProbands) {
            if (!entries_->visible(proband))
                continue;
            // Fresh for each proband, so the pages of one descendant tree are not taken for
            // continuations of another.
            TreeSetTable set;
            std::vector<charts::DescendantSetPage> order;
            if (asSet) {
                charts::DescendantTreeSet plan(db_, options_);
                plan.BuildDescendantTreeSet(proband, genCtr(), req_.descendantKind, 5);
                order = plan.pages();
                std::vector<int> starts;
                for (const auto& p : order) {
                    set.emplace(p.pn, TreeRegisterRow{p.level, p.at});
                    starts.push_back(p.pn);
                }
                // Every descendant within reach is registered with the page that develops it.
                std::map<int, int> tree;
                charts::DescendantTreeSet::BuildDescendantSetFromTable(db_, options_, starts, 5, req_.descendantKind, tree);
                for (const auto& [person, page] : tree)
                    registers_.insert(TreeDescendants, person, 0, page);
            } else {
                order.push_back({proband, 1, 0});
                set.emplace(proband, TreeRegisterRow{1, 0});
            }
            for (size_t j = 0; j < order.size(); ++j) {
                const auto& row = order[j];
                const int m = std::max(1, static_cast<int>(row.level));
                status(QStringLiteral("NachfahrenBaum %1 von %2 wird erstellt").arg(j + 1).arg(order.size()));
                TreePageRequest r = treeRequest(TreeDescendants);
                r.startGeneration = m;
                // The page's own level counts as its first generation, hence the + 1. With 8
                // generations set, a page at level 1 would get 8 and is cut to 5, while one at
                // level 6 gets the remaining 3.
                r.generations = asSet ? std::clamp(genCtr() - m + 1, 1, 5) : genCtr();
                r.stemFilter = req_.descendantKind;
                r.set = &set;
                r.withSiblings = !asSet;
                const TreePageResult page = pages_->WriteTreePage(row.pn, r);
                if (page.path.isEmpty())
                    continue;
                written_ << page.path;
                const QString file = QFileInfo(page.path).fileName();
                // The first page of a split tree is listed twice. The leading space of the first
                // key puts it above the surnames, and the index trims it before taking the letter.
                // The second key files the page under the surname, after the namesakes, because
                // "(" sorts behind the "!" of their keys.
                if (j == 0 && order.size() >= 2) {
                    rows.append({row.pn, QStringLiteral(" Probandenstamm: ") + surnameEntryName(row.pn),
                                 QStringLiteral("Probandenstamm: ") + entryDisplay(row.pn), file});
                    rows.append({row.pn, StripNameParticle(entries_->SurnameByRule(row.pn)) +
                                             QStringLiteral(" (Probandenstamm) !"),
                                 entryDisplay(row.pn) + QStringLiteral(" (Probandenstamm)"), file});
                } else {
                    rows.append({row.pn, surnameEntryName(row.pn), entryDisplay(row.pn), file});
                }
            }
            // One step per proband and not per page, because the maximum announced above counts
            // probands.
            if (onStep)
                onStep();
        }
        // Written even if only one row, or none, came about, since the menu already links to it
        // under this condition.
        if (req_.descendantProbands.size() > 1 || asSet)
            writeSetIndexPage(QStringLiteral("nfbindex"), QStringLiteral("Nachfahrenbaum"), rows, false, true);
    }
    // 4 to 6. The sets by a chosen table.
    writeTableSets();
}

// Takes the rows by value because it sorts them. Numeric indexes are ordered by Kekule number and
// have no letters; the others are grouped by first letter with a jump bar. With frames it writes a
// frameset, an upper page and the lower page holding the entries; without frames one page holds
// everything.
void TreeSetRun::writeSetIndexPage(const QString& stem, const QString& title, QList<SetIndexRow> rows, bool numeric,
                                   bool probandStem) {
    Q_UNUSED(probandStem);
    const int n = static_cast<int>(rows.size());
    status(title + QStringLiteral("-IndexSeite wird erstellt"), n);
    const QString shown = n > 1 ? SetTitlePlural(title) : title;
    const bool frames = on(siteopt::mFrames);
    // Sorting by name also brings equal letters together, which the jump bars and letter groups
    // below need: they compare a row only with the one before it. Equal names fall back to the
    // person number, so the order is the same on every run.
    std::stable_sort(rows.begin(), rows.end(), [](const SetIndexRow& a, const SetIndexRow& b) {
        const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.pn < b.pn;
    });
    if (numeric)  // the Kekule form sorts by number, not by its text
        std::stable_sort(rows.begin(), rows.end(), [](const SetIndexRow& a, const SetIndexRow& b) {
            // Undoes kekuleEntryName: from "<b> 3 5 </b>..." it takes " 3 5 ", trims it to "3 5"
            // and reads the part after the first space, 5. As text, 10 would come before 9. The
            // trim is needed because a one-digit generation is padded with a space.
            return a.name.mid(3, a.name.indexOf(QStringLiteral("</b>")) - 3).trimmed().section(u' ', 1).toDouble() <
                   b.name.mid(3, b.name.indexOf(QStringLiteral("</b>")) - 3).trimmed().section(u' ', 1).toDouble();
        });
    QString page = stem + QStringLiteral(".htm");
    if (frames) {
        // The size for lettered indexes comes from ICtr but is at least 40: 60 stays 60, 30
        // becomes 40, and an unset or zero value gives 90.
        if (WriteIndexFrameset(frame_, stem, numeric ? 45 : std::max(40, options_.number(QStringLiteral("ICtr")) > 0
                                                                             ? options_.number(QStringLiteral("ICtr"))
                                                                             : 90)))
            written_ << frame_.pagePath();
        if (numeric) {
            if (WriteIndexTopFrame(frame_, shown, stem))
                written_ << frame_.pagePath();
        } else if (frame_.WriteHtmlHead(0, stem + QStringLiteral("oben.htm"), stem + QStringLiteral("oben"))) {
            // The letter bar over the one lower page.
            frame_.line(QStringLiteral("<base target=\"inxunten\">"));
            frame_.line(QStringLiteral("</head>"));
            frame_.line(QStringLiteral("<body bgcolor=\"#FFFFE0\">"));
            frame_.line(QStringLiteral("<table align=\"center\" border=\"1\" width=\"100%\"><tr><td align=\"center\">"));
            frame_.line(QStringLiteral("<b>") + EscapeText(shown) + QStringLiteral("</b>"));
            frame_.line(QStringLiteral("</td></tr></table>"));
            frame_.line(QStringLiteral("<p align=\"center\"><b>"));
            // Starts as the null character, so the first row's letter counts as new and gets its
            // link.
            QChar done;
            for (const SetIndexRow& row : rows) {
                const QChar l = IndexLetter(row.name.trimmed());
                if (l == done)
                    continue;
                done = l;
                // The target must match the anchor written at the start of each letter group on
                // the lower page, which uses the same IndexLetter of the trimmed name.
                frame_.line(QStringLiteral("<a href=\"") + stem + QStringLiteral("unten.htm#") + EscapeAttribute(QString(l)) +
                            QStringLiteral("\">") + EscapeText(QString(l)) + QStringLiteral("</a>"));
            }
            frame_.line(QStringLiteral("</b></p>"));
            frame_.WriteHtmlFooter(0);
            written_ << frame_.pagePath();
        }
        page = stem + QStringLiteral("unten.htm");
        if (!frame_.WriteHtmlHead(HeadJumpMarks, page, shown))
            return;
        // Pages (not charts) show the first entry's page in the right frame at once.
        const bool pagesNotCharts = !stem.contains(u'g');
        if (pagesNotCharts)
            WriteFirstLinkScript(frame_);
        frame_.line(QStringLiteral("<base target=\"right\">"));
        frame_.line(QStringLiteral("</head>"));
        // The body tag stays open here on purpose; the ">" written below for both layouts closes
        // it.
        frame_.line(pagesNotCharts ? QStringLiteral("<body onload=\"GehzuFirst()\"") : QStringLiteral("<body"));
    } else if (!frame_.WriteHtmlHead(HeadEnd | HeadJumpMarks, page, shown)) {
        return;
    }
    frame_.line(QStringLiteral(">"));
    // Calls the page's vlnt_Call about three times a second for as long as the page is open.
    if (req_.window.checked(treeopt::mZMark))
        frame_.line(QStringLiteral("<script type=\"text/javascript\">var aktiv = window.setInterval(\"vlnt_Call()\", 333);</script> "));
    if (!frames) {
        frame_.WritePageHeading(EscapeText(shown));
        // Only the frameless page carries its own jump bar; with frames the letters stand in the
        // upper page.
        if (!numeric && !rows.isEmpty()) {
            QString jumps;
            QChar done;
            for (const SetIndexRow& row : rows) {
                const QChar l = IndexLetter(row.name.trimmed());
                if (l != done)
                    jumps += QStringLiteral("<a href=\"#") + EscapeAttribute(QString(l)) + QStringLiteral("\">") +
                             EscapeText(QString(l)) + QStringLiteral("</a> ");
                done = l;
            }
            frame_.line(QStringLiteral("<p align=\"center\"><b>") + jumps.trimmed() + QStringLiteral("</b></p>"));
        }
    }
    // A start value that is not expected as an index letter, so the first row opens a group and
    // writes its anchor.
    QChar letter = u'$';
    bool groupOpen = false;
    for (const SetIndexRow& row : rows) {
        // The file name is escaped, but display goes in as it is because it already holds HTML
        // such as the bold Kekule number. Callers must pass finished markup there, not plain text.
        const QString entry = QStringLiteral("<a href=\"") + EscapeAttribute(row.file) + QStringLiteral("\">") + row.display +
                              QStringLiteral("</a>");
        if (numeric) {
            frame_.line(QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt\">") + entry + QStringLiteral("</p>"));
        } else {
            const QChar l = IndexLetter(row.name.trimmed());
            if (l != letter) {
                if (groupOpen)
                    frame_.line(QStringLiteral("</p>"));
                frame_.line(QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt\">"));
                frame_.line(QStringLiteral("<a name=\"") + EscapeAttribute(QString(l)) + QStringLiteral("\"></a>"));
                letter = l;
                groupOpen = true;
            }
            frame_.line(entry + QStringLiteral("<br>"));
        }
        if (onStep)
            onStep();
    }
    // The last group has no following letter to close its paragraph. Numeric indexes never set
    // groupOpen and close each paragraph themselves.
    if (groupOpen)
        frame_.line(QStringLiteral("</p>"));
    frame_.line(n == 1 ? QStringLiteral("<hr><em>1 ") + EscapeText(title) + QStringLiteral("</em>")
                       : QStringLiteral("<hr><em>") + QString::number(n) + u' ' + EscapeText(shown) + QStringLiteral("</em>"));
    frame_.WriteHtmlFooter(frames ? FootNoFramesMenu : (FootRule | FootStamp | FootMenu));
    written_ << frame_.pagePath();
}

// The graph source is written to the html folder under the base name, and the picture's path is
// taken from the result. A failure does not stop the run: the reason is kept under the label given
// in what, and the empty return tells the caller to leave out the link.
QString TreeSetRun::drawChart(exchange::CommandRunner& runner, charts::ChartRequest c, const QString& base,
                              const QString& what) {
    const TreeSetChartOptions chartOptions(options_);
    c.gdotPath = frame_.folders().html + base + QStringLiteral(".gdot");
    const charts::RenderResult r = charts::RunChart(db_, chartOptions, ui::interaction(), runner, c);
    // A chart reported as done but without a picture also counts as failed, since there would be
    // nothing to link to.
    if (!r.ok || r.picture.isEmpty()) {
        problems_ << what + QStringLiteral(": ") +
                         (r.message.isEmpty() ? QStringLiteral("Grafik konnte nicht erstellt werden") : r.message);
        return QString();
    }
    written_ << r.picture;
    return QFileInfo(r.picture).fileName();
}

// Gathers all lines before opening the page, so that a run without entries leaves no empty
// grafindex.htm behind. The result says whether the page exists, and writeTreeSets passes it on as
// the site's diagrams setting.
bool TreeSetRun::WriteDiagramMenu(exchange::CommandRunner& runner) {
    status(QStringLiteral("Diagramme_2 werden erstellt"));
    const bool frames = on(siteopt::mFrames);
    QStringList lines;
    int count = 0;
    if (!menuLines_.isEmpty()) {
        lines << QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt\">")
              << QStringLiteral("<i class=\"spec\">Tafeln, Bäume (Proband):</i>") << QStringLiteral("</p>") << menuLines_;
        // Each set added exactly one line, so the size is the number of entries; the heading lines
        // above are not counted.
        count = static_cast<int>(menuLines_.size());
    }
    // Appends to lines and raises count, so the test for an empty menu has to come after it.
    diagramMenuChartLines(runner, lines, count);
    // A run with no entry at all has no menu page.
    if (count == 0)
        return false;
    const int flags = frames ? 0 : HeadEnd;
    if (!frame_.WriteHtmlHead(flags, QStringLiteral("grafindex.htm"), QStringLiteral("Diagramme")))
        return false;
    if (frames) {
        frame_.line(QStringLiteral("<base target=\"right\">"));
        frame_.line(QStringLiteral("</head>"));
        frame_.line(QStringLiteral("<body"));
    }
    frame_.line(QStringLiteral(">"));
    frame_.WritePageHeading(QStringLiteral("Diagramme"));
    for (const QString& l : lines)
        frame_.line(l);
    frame_.line(QStringLiteral("<hr>"));
    frame_.line(QStringLiteral("<em>") + IndexCountText(count, -1, QStringLiteral(" ")) + QStringLiteral("</em>"));
    frame_.WriteHtmlFooter(frames ? FootNoFramesMenu : (FootRule | FootStamp | FootMenu));
    written_ << frame_.pagePath();
    status(QStringLiteral("Bitte warten 2"));
    return true;
}

}  // namespace html

namespace html {

void SiteRun::writeTreeSets(const SiteRunRequest& r, PageFrame& frame, const SiteLinkTables& links,
                            SiteRunResult& result, TreeRegisters& registers) {
    // TreeSetRun keeps a reference to these options, so they must be declared before it and live
    // until the end of the function.
    const SiteOptionSource options(r.window, db_.options());
    TreeSetRequest tr;
    tr.runType = r.runType;
    // A run without a person of its own starts from the database's current person, and a missing
    // Kekule number counts as 1, the proband's own.
    tr.probandPN = r.currentPN > 0 ? r.currentPN : db_.state().CurrentPN;
    tr.probandKek = r.kekuleStart > 0 ? r.kekuleStart : 1;
    tr.descendantProbands = r.descendantProbands;
    tr.descendantKind = result.descendantDiagramKind;
    tr.window = r.window;
    tr.links = links;
    tr.resultTablePath = r.resultTablePath;
    // Must follow the copy of the links, which would overwrite it, and precede the construction of
    // TreeSetRun, which builds its entries from these links.
    tr.links.markTargets = r.window.checked(treeopt::mZMark);
    TreeSetRun trees(db_, options, frame, tr);
    // Set before the first step, because WriteTreeSetMenu already reports its progress.
    trees.onStatus = onStatus;
    trees.onStep = onStep;
    trees.WriteTreeSetMenu();
    trees.WriteTreePageSets();
    exchange::CommandRunner runner;
    const bool menu = trees.WriteDiagramMenu(runner);
    // The chart sets come here, not after the name indexes: they read nothing those write,
    // and the menu page written above links their index pages.
    trees.WriteGraphicSets(runner);
    // The registers belong to trees and end with it, so they are handed over here, after the last
    // step that can add persons.
    registers = trees.registers();
    result.pagesWritten << trees.pagesWritten();
    for (const QString& p : trees.problems())
        result.skipped.append({21, QStringLiteral("WriteDiagramMenu"), p});
    // Set only after the steps above, so pages written by them do not yet see these two values;
    // pages that read the settings later do.
    frame.settings().diagrams = menu;
    frame.settings().diagramTitle = DiagramTitleAttr(trees.treeSetTitles());
}

}  // namespace html
