/*
 * Writes collapsible HTML trees of the descendants or ancestors of one start person. WriteTreePage
 * checks the person, builds the head and buttons as a list of lines, lets one of two walks append
 * the nested list and compose the title, then adds the footer and saves. The walks take their
 * texts from TreeEntries and keep their own stack instead of recursing. TreeRegisters remembers on
 * which page a person or marriage was first entered; it outlives the single page, so repeats and
 * the pages of a set can link to one another. Its slot must not be emptied between the pages of a
 * set.
 */
#include "html/treepages.h"
#include "common/safefilewriter.h"

#include "html/compactentries.h"

#include "common/dates.h"
#include "familydb/childreads.h"
#include "familydb/familydatabase.h"
#include "familydb/dboptions.h"
#include "html/treeoptions.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <vector>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace html {

// ---------------------------------------------------------------- registers

void TreeRegisters::CreateTreeScratchTable(int n) {
    // Slots are numbered 1 to 3; other numbers are ignored here and count as empty slots in the
    // methods below.
    if (n >= 1 && n <= 3)
        slots_[static_cast<size_t>(n)].clear();
}

// A slot has no storage to give back, so dropping it is the same as emptying it.
void TreeRegisters::DropTreeScratchTable(int n) { CreateTreeScratchTable(n); }

// The first entry for a key wins: a later insert changes nothing and returns false, as does a bad
// slot number. The walks rely on this, since a link has to lead to the place where a person was
// entered first, even if the person is written again on a later page.
bool TreeRegisters::insert(int n, int key, double kek, int at) {
    if (n < 1 || n > 3)
        return false;
    return slots_[static_cast<size_t>(n)].try_emplace(key, TreeRegisterRow{kek, at}).second;
}

// Returns a pointer into the slot itself, which emptying the slot makes invalid; nullptr means
// that the key has not been entered.
const TreeRegisterRow* TreeRegisters::find(int n, int key) const {
    if (n < 1 || n > 3)
        return nullptr;
    const auto& slot = slots_[static_cast<size_t>(n)];
    const auto it = slot.find(key);
    return it == slot.end() ? nullptr : &it->second;
}

int TreeRegisters::size(int n) const {
    return n >= 1 && n <= 3 ? static_cast<int>(slots_[static_cast<size_t>(n)].size()) : 0;
}

// ---------------------------------------------------------------- entries

TreeEntries::TreeEntries(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                         const SiteLinkTables& links)
    : options_(options), links_(links),
      entries_(std::make_unique<PersonEntries>(db, options, links)),
      reads_(std::make_unique<familydb::ChildReads>(db)),
      compact_(std::make_unique<CompactEntries>(db, options, *entries_, links)) {}

// Defined here, where the classes held by unique_ptr are complete types, as their deletion
// requires.
TreeEntries::~TreeEntries() = default;

// Besides answering, this loads pn into the shared phrase context and so replaces the person held
// there. Code that reads the person afterwards must do so before asking about anyone else. Numbers
// of 0 or below give false, so an unknown parent or partner can be passed without a test of its
// own.
bool TreeEntries::visible(int pn) {
    if (pn <= 0)
        return false;
    auto& c = entries_->phrases();
    // The tree pages show names and life lines; their callers read those after this.
    if (!c.SetPerson(pn, reports::phrases::PersonFields::Life))
        return false;
    return c.person().valid && !c.person().suppressed;
}

QString TreeEntries::MiniPersonLinkTag(int pn) {
    return miniPersonLinkTag(links_, pn);
}


// Page and image folder are those last given to setPictureFolders, which WriteTreePage does before
// it starts a walk.
QString TreeEntries::CompactPersonEntry(int pn) {
    if (!visible(pn))
        return QString();
    // The list pages' compact entry, with its thumbnail when preferred pictures are shown.
    return compact_->CompactPersonEntry(pn, pageFolder_, imagesFolder_);
}

QString TreeEntries::CellName(int pn) {
    if (!visible(pn))
        return QString();
    const QString name = entries_->PersonNameHtml(pn);
    // The tag is just the opening half of a link, so the closing half is added here. An empty tag
    // means that there is no page to link to, and the name stands plain.
    const QString tag = MiniPersonLinkTag(pn);
    return tag.isEmpty() ? name : tag + name + QStringLiteral("</a>");
}

QString TreeEntries::CellEntry(int pn) { return compact_->CompactCellEntry(pn); }

// Gives sign, date and, if wanted, the partner of marriage en as seen from pn; the result is empty
// when the marriage cannot be read.
QString TreeEntries::CompactMarriageLine(int en, int pn, bool withPartner) {
    familydb::ChildReads::MarriageRow m;
    if (!reads_->Marriage(en, m))
        return QString();
    QString sign = options_.text(treeopt::Zverh).trimmed();
    // A blank sign or one starting with a backslash is not printed; "oo" takes its place.
    if (sign.isEmpty() || sign.startsWith(u'\\'))
        sign = QStringLiteral("oo");
    // Leading blanks and dots are cut from the date: "  .  .1858" becomes "1858", while
    // "12.03.1858" starts with a digit and stays whole. The empty form ". ." shrinks to nothing,
    // and the digit test keeps it off the line.
    QString line = QStringLiteral("<b class=\"ehe\">") + EscapeText(sign) + QStringLiteral("</b>");
    // The marriage date is stored in its display form.
    // A date of a year alone is stored as "  .  .1858".
    const QString date = m.date.trimmed().remove(QRegularExpression(QStringLiteral("^[ .]+")));
    // A date without any digit is the empty date form (". ."), not a date.
    if (date.contains(QRegularExpression(QStringLiteral("\\d"))))
        line += QStringLiteral("&nbsp;") + EscapeText(date);
    if (withPartner) {
        // The partner is whichever side of the couple is not pn. A partner who may not be shown is
        // still mentioned, with the neutral text in place of the name, so the marriage does not
        // look as if the partner were unknown.
        const int partner = m.pnm == pn ? m.pnf : m.pnm;
        if (partner > 0 && partner != pn) {
            if (visible(partner))
                line += QStringLiteral("&nbsp;mit ") + CellName(partner);
            else
                line += QStringLiteral("&nbsp;mit ") + entries_->SuppressedHtml();
        }
    }
    return line;
}

// Replaces the person in the shared context, as visible does, but asks for the default set of
// fields. The descendant walk compares two results of this method, so both surnames have gone
// through the same rule.
QString TreeEntries::SurnameByRule(int pn) {
    auto& c = entries_->phrases();
    if (!c.SetPerson(pn))
        return QString();
    return reports::phrases::SurnameByRule(c);
}

// ---------------------------------------------------------------- page helpers

QString ColourTreeLine(int number, const QString& line) {
    // Marks a line with one of four colour classes, chosen by the number modulo 4. The second
    // addition keeps negative numbers in range: 5 gives "b", and -1 gives -1 + 4 = 3 and so "d". A
    // line without a class attribute is returned as it came.
    static const char* const names[] = {"a", "b", "c", "d"};
    const QString name = QString::fromLatin1(names[((number % 4) + 4) % 4]);
    const QString cls = QStringLiteral("class=\"");
    const qsizetype at = line.indexOf(cls);
    if (at < 0)
        return line;
    QString out = line;
    // An ordinary item gets the colour in front of its own classes, so "nf_mini nojav" becomes "b
    // nf_mini nojav". An item of class "ende" keeps its classes and the colour goes to its div
    // instead. The start person's prefix has lost its div, so it stays uncoloured.
    if (!line.contains(QStringLiteral("ende"))) {
        out.insert(at + cls.size(), name + u' ');
        return out;
    }
    const qsizetype div = line.indexOf(QStringLiteral("<div"));
    if (div >= 0)
        out.insert(div + 4, QStringLiteral(" class=\"") + name + u'"');
    return out;
}

bool SaveTreePageLines(const QString& path, const QStringList& lines) {
    // The entities have to be made before the conversion, because Latin-1, the character set named
    // in the page head, cannot hold characters beyond its range.
    const QByteArray bytes = AsciiEntities(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    return WriteFileSafely(path, bytes);
}

namespace {

// The item forms of descendant trees: prefix and suffix by 2 x flag + branch.
const char* const kTreeDescPrefix[4] = {
    "<li class=\"nf_mini nojav\"><div><span><span class=\"nix\">&nbsp;</span>",
    "<li class=\"nf_mini nojav\"><div><span class=\"childs\"><span class=\"auf\">-</span><span class=\"zu\">+</span>",
    "<li class=\"ende nf_mini nojav\"><div><span><span class=\"nix\">&nbsp;</span>",
    "<li class=\"ende nf_mini nojav\"><div><span class=\"childs\"><span class=\"auf\">-</span><span class=\"zu\">+</span>"};
// Suffix 0 closes a leaf. Suffixes 1 and 3 leave the item open and start the list for its
// branches. Suffix 2 closes a leaf that is last in its list together with that list, which the
// closing counts in descendantWalk take into account. Prefix and suffix must be taken with the
// same index.
const char* const kTreeDescSuffix[4] = {"</span></div></li>", "</span></div><ul style=\"list-style-type:none\">",
                                        "</span></div></li></ul>", "</span></div><ul style=\"list-style-type:none\">"};
// The item forms of ancestor trees, by e = 2 x flag + 1 + has parents (1..4).
const char* const kTreeAncPrefix[5] = {
    "<ul style=\"list-style-type:none\">",
    "<li class=\"nf_mini nojav\"><div><span><span class=\"nix\">&nbsp;</span>",
    "<li class=\"nf_mini nojav\"><div><span class=\"childs\"><span class=\"auf\">-</span><span class=\"zu\">+</span>",
    "<li class=\"ende nf_mini nojav\"><div><span><span class=\"nix\">&nbsp;</span>",
    "<li class=\"ende nf_mini nojav\"><div><span class=\"childs\"><span class=\"auf\">-</span><span class=\"zu\">+</span>"};

// Position 3 lies directly behind the tag name li with which the item forms begin, so the level
// becomes the first attribute.
QString treeWithValue(const char* form, int level) {
    QString s = QString::fromLatin1(form);
    s.insert(3, QStringLiteral(" value=\"") + QString::number(level) + u'"');
    return s;
}

// Format 'f' without decimals prints the number in full; the default format of QString::number
// would turn 1234567 into 1.23457e+06. A double holds whole numbers exactly up to 2 to the power
// of 53.
QString treeKekText(double k) { return QString::number(k, 'f', 0); }

// One node of the walk: a person or a marriage with its level and flag (-1 the start person,
// 1 the last in display order, which is pushed first and popped last).
struct TreeNode {
    bool marriage = false;
    // A marriage has the level of the person it hangs on; the children of the marriage are one
    // level deeper.
    int level = 1;
    int number = 0;  // PN or EN
    int flag = 0;
    // Used by the ancestor walk; nodes of the descendant walk carry 0.
    double kek = 0;
    QString sex;     // marriages: the sex of the person whose marriage it is
};

// The pictures with an x in the name stand for persons and marriages that were already entered
// elsewhere. The walks build the names from a symbol and an ending, so a renamed picture has to be
// changed there too.
const char* const kTreeAssets[] = {"mann.gif",    "frau.gif",    "ehe.gif",    "mannx.gif",
                                   "fraux.gif",   "ehex.gif",    "pfeilup.gif", "pfeildn.gif",
                                   "arrowl.gif",  "arrowr.gif",  "vlnbaum.js", "vlnbaum.css"};

}  // namespace

TreePages::TreePages(familydb::FamilyDatabase& db, const familydb::OptionSource& options, TreeEntries& entries,
                     TreeRegisters& registers, TreePageFrame frame)
    : db_(db), options_(options), entries_(entries), registers_(registers), frame_(std::move(frame)) {}

void TreePages::copyAsset(const QString& name, const QString& folder) const {
    // A copy function supplied by the frame takes over completely; the header folder is then not
    // looked at.
    if (frame_.copyAsset) {
        frame_.copyAsset(name, folder);
        return;
    }
    const QString source = frame_.headerFolder + name;
    // A missing source is passed over and the page is written without it.
    if (frame_.headerFolder.isEmpty() || !QFileInfo::exists(source))
        return;
    // QFile::copy does not overwrite, so an older copy has to go first.
    QFile::remove(folder + name);
    QFile::copy(source, folder + name);
}

// Chooses the style lines: a link to the given sheet if it is an existing, non-empty file,
// otherwise the built-in rules, or nothing when builtIn is false.
QStringList TreePages::styleLines(const QString& cssFile, const QString& folder, bool builtIn) const {
    QStringList l;
    const QFileInfo css(cssFile);
    if (!cssFile.isEmpty() && css.isFile() && css.size() > 0) {
        const QString name = SafeFileName(css.fileName());
        l << QStringLiteral("<style type=\"text/css\">")
          << QStringLiteral(".kek  { font-variant:small-caps; font-style:italic; }") << QStringLiteral("--></style>")
          << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + EscapeAttribute(name) +
                 QStringLiteral("\">");
        const QString target = folder + name;
        // A sheet is copied once per target, however many pages use it. The comparison of the full
        // paths matters when the sheet already lies in the page folder: removing the target would
        // then delete the source itself.
        if (!cssCopied_.contains(target) && QFileInfo(target).absoluteFilePath() != css.absoluteFilePath()) {
            cssCopied_.insert(target);
            QFile::remove(target);
            QFile::copy(css.absoluteFilePath(), target);
        }
        return l;
    }
    if (!builtIn)
        return l;
    l << QStringLiteral("<style type=\"text/css\">")
      << QStringLiteral("<!-- body { font-family:Arial,Verdana,Tahoma; background-color: #FFFFF0 } ")
      << QStringLiteral("a:link { color:#0000FF; } a:visited { color:#0000FF; } ")
      << QStringLiteral("a:hover {  background-color: #FFFF66; }")
      << QStringLiteral("a.quref:link { color:#999999; font-size:7pt; } a.quref:visited { color:#999999; font-size:7pt; } ")
      << QStringLiteral("p   { font-size:10pt; }") << QStringLiteral("h1  { background-color:#EEEEDD; }")
      << QStringLiteral("h2  { background-color:#EEEEDD; }") << QStringLiteral("h3  { background-color:#EEEEDD; }")
      << QStringLiteral("i.spec  { color:#996600; }") << QStringLiteral("b.ehe  { color:#CC3300; }")
      << QStringLiteral(".kek  { font-variant:small-caps; font-style:italic; }") << QStringLiteral("--></style>");
    return l;
}

// visible has just loaded pn, so the name can be read from the context directly. The degree sign
// is taken out of the name before it is escaped.
QString TreePages::titleName(int pn) {
    if (!entries_.visible(pn))
        return QString();
    const auto& p = entries_.person().phrases().person();
    QString name = (p.VName + u' ' + p.FName).trimmed();
    name.remove(QChar(0xB0));
    return EscapeText(name);
}

QStringList TreePages::footerLines() const {
    QStringList l;
    QString contact;
    if (frame_.headerLineOn && !frame_.headerLine.isEmpty()) {
        const QString raw = frame_.headerLine;
        const QString href = EscapeUrl(QStringLiteral("mailto:") + frame_.mail.trimmed());
        // With a usable mail address the part before the first comma becomes the link: from "Name,
        // Ort" the word "Name" is linked and ", Ort" follows as plain text. Without a comma the
        // whole line is linked, without an address nothing is.
        if (frame_.mail.contains(u'@') && !href.isEmpty()) {
            const qsizetype comma = raw.indexOf(u',');
            contact = QStringLiteral("<a href=\"") + href + QStringLiteral("\">") +
                      EscapeText(comma < 0 ? raw : raw.left(comma)) + QStringLiteral("</a>") +
                      (comma < 0 ? QString() : EscapeText(raw.mid(comma)));
        } else {
            contact = EscapeText(raw);
        }
        contact += QStringLiteral("<br><br>");
    }
    // Date and time given by the frame take precedence over the clock, so that the pages of a run
    // can bear the same stamp.
    const QString today = frame_.today.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) : frame_.today;
    const QString time = frame_.time.isEmpty() ? QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) : frame_.time;
    l << QStringLiteral("<p align=\"center\"><em>") << contact
      << QStringLiteral("Stand: ") + EscapeText(today) + QStringLiteral("&nbsp;") + EscapeText(time)
      << QStringLiteral("<br>Erstellt mit dem Genealogieprogramm");
    const QString home = EscapeUrl(frame_.homePage);
    if (!home.isEmpty())
        l << QStringLiteral("<a href=\"") + home + QStringLiteral("\" target=\"VLNF\">")
          << QStringLiteral("<b>Vorlind ") + EscapeText(frame_.version) + QStringLiteral("</b></a>");
    else
        l << QStringLiteral("<b>Vorlind ") + EscapeText(frame_.version) + QStringLiteral("</b>");
    l << QStringLiteral("</em></p>");
    // The start page and the frames page are linked during a site run; pages written by a single
    // command have no such neighbours.
    if (frame_.runActive)
        l << QStringLiteral("<p align=\"center\">Gehe zu <a href=") + frame_.startPageLink + QStringLiteral(">StartSeite</a>") +
                 (frame_.frames ? QStringLiteral("&nbsp;&nbsp;&nbsp;<a href=\"frames.htm\" target=\"_blank\" title=\"Öffnet "
                                                 "den zugehörigen Datenbestand in einem neuen Fenster\" >DatenBestand</a>")
                                : QString()) +
                 QStringLiteral("</p>");
    return l;
}

// Writes one page and returns its path. The path stays empty when the person may not be shown, the
// kind is not a tree, or saving failed, and callers take an empty path as "no page". Persons,
// depth and abort mark are set by the walk and may be filled even if saving failed.
TreePageResult TreePages::WriteTreePage(int u, const TreePageRequest& r) {
    TreePageResult result;
    // A hidden or missing start person gets no page.
    if (!entries_.visible(u) || (r.kind != TreeDescendants && r.kind != TreeAncestors))
        return result;
    // Forms the end of the file name: person 42 gives "nfbaump42.htm" or "atbaump42.htm". The
    // walks spell out the same names for their links, so both places must change together.
    const QString id = QStringLiteral("p") + QString::number(u);
    // The list's own id differs from the person's anchor "P{PN}" in more than case: some
    // readers take ids and anchor names without regard to case.
    const QString listId = QStringLiteral("baum") + QString::number(u);
    // The folder has to exist before the pictures and scripts are copied into it.
    QDir().mkpath(r.folder);
    for (const char* a : kTreeAssets)
        copyAsset(QString::fromLatin1(a), r.folder);

    QStringList page;
    page << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"")
         << QStringLiteral("   \"http://www.w3.org/TR/html4/loose.dtd\">") << QStringLiteral("<html><head>")
         << QStringLiteral("<title>") + (r.kind == TreeDescendants ? QStringLiteral("NachfBaum ") : QStringLiteral("AhnenBaum ")) +
                titleName(u) + QStringLiteral("</title>")
         << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">");
    // The tree's own sheet is linked after these lines, so with equally specific rules it prevails
    // over the user's sheet and the built-in rules.
    page << styleLines(r.cssFile, r.folder, true);
    page << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"vlnbaum.css\">")
         << QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\" src=\"vlnbaum.js\"></script>");
    // Thumbnails (preferred pictures) go into the images folder below the page's folder and
    // open as overlays.
    const bool pictures = options_.checked(optid::mNFpic);
    // Set anew for each page, also when pictures are off, because the entries object is shared by
    // the pages and would otherwise keep the folder of an earlier one.
    entries_.setPictureFolders(r.folder, pictures ? r.folder + QStringLiteral("images/") : QString());
    if (pictures) {
        page << QStringLiteral("<script type=\"text/javascript\" src=\"spica.js\"></script>")
             << QStringLiteral("<script type=\"text/javascript\" src=\"lightbox_plus.js\"></script>")
             << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"lightbox_plus.css\">");
        for (const char* a : {"spica.js", "lightbox_plus.js", "lightbox_plus.css"})
            copyAsset(QString::fromLatin1(a), r.folder);
    }
    page << QStringLiteral("</head>")
         << QStringLiteral("<body onload=\"Baum_init(document.getElementById('") + listId + QStringLiteral("'),'')\">");
    page << QStringLiteral("<table border=\"1\" cellpadding=\"7px\" align=\"center\" bgcolor=\"#FAE29A\"><tr><td align=\"center\">");
    // The title names the number of generations and persons, known only after the walk. A blank
    // line holds its place; the index stays right because the walks do nothing but append to the
    // page.
    const qsizetype titleAt = page.size();
    page << QStringLiteral(" ") << QStringLiteral("</td></tr></table>");
    // The script expression for the list element, shared by the four buttons. It must use the same
    // id as the body's onload call and the list itself.
    const QString el = QStringLiteral("document.getElementById('") + listId + QStringLiteral("')");
    page << QStringLiteral("<div id=\"KnopfBereich\">") << QStringLiteral("<table align=\"right\"><tr><td align=\"center\">")
         << QStringLiteral("<span class=\"butn\" title=\"Alle Generationen ausklappen, der Baum wird vollständig dargestellt\" "
                           "onclick=\"javascript:Baum_aufklappen(") + el + QStringLiteral(")\">[Alle auskl.]&nbsp;</span>")
         << QStringLiteral("</td><td align=\"center\">")
         << QStringLiteral("<span class=\"butn\" title=\"Alle Generationen einklappen, lediglich der Proband wird noch dargestellt\" "
                           "onclick=\"javascript:Baum_zuklappen(") + el + QStringLiteral(")\">[Alle einkl.]</span>")
         << QStringLiteral("</td></tr><tr><td align=\"center\">")
         << QStringLiteral("<span class=\"butn\" title=\"H&ouml;chste Generation einklappen\" onclick=\"javascript:Baum_zurueck(") + el +
                QStringLiteral(")\">[&lt;&lt; Zur&uuml;ck]&nbsp;</span>")
         << QStringLiteral("</td><td align=\"center\">")
         << QStringLiteral("<span class=\"butn\" title=\"Alle bis zur n&auml;chsten Generation ausklappen\" onclick=\"javascript:Baum_weiter(") +
                el + QStringLiteral(")\">[Weiter &gt;&gt;]</span>")
         << QStringLiteral("</td></tr></table>") << QStringLiteral("</div>");
    page << QStringLiteral("<table id=\"KlappText\" align=\"left\"><tr><td><div style=\"font-size:0.8em\">")
         << QStringLiteral("Durch Klicken auf - oder + sind die Zweige ein- oder ausklappbar")
         << QStringLiteral("</div></td></tr></table>") << QStringLiteral("<br><hr>")
         << QStringLiteral("<ul style=\"list-style-type:none\" id=\"") + listId + QStringLiteral("\">");

    QString title;
    if (r.kind == TreeDescendants)
        descendantWalk(u, r, page, result, title);
    else
        ancestorWalk(u, r, page, result, title);
    // The walk has finished, so the blank line kept above can be replaced by the real title.
    page[titleAt] = title;
    page << footerLines() << QStringLiteral("</body></html>");
    const QString path = r.folder + (r.kind == TreeDescendants ? QStringLiteral("nfbaum") : QStringLiteral("atbaum")) + id +
                         QStringLiteral(".htm");
    if (SaveTreePageLines(path, page))
        result.path = path;
    return result;
}

// Walks depth first over persons and marriages in turn. A person taken from the stack pushes its
// marriages at the same level, a marriage pushes its children one level deeper. As the stack
// returns the last entry first, a branch is finished before the next sibling appears. Each item is
// written when it is taken, and the list ends still missing are made up before the next item.
void TreePages::descendantWalk(int u, const TreePageRequest& r, QStringList& page, TreePageResult& result,
                               QString& title) {
    auto& reads = entries_.reads();
    const QString stemSurname = entries_.SurnameByRule(u);
    const auto colour = [&](int number, const QString& line) {
        return r.colourLines ? ColourTreeLine(number, line) : line;
    };
    // Finds the row of a person with a page of its own in the set; nullptr for others and when a
    // single page is written.
    const auto inSet = [&](int pn) -> const TreeRegisterRow* {
        if (!r.set)
            return nullptr;
        const auto it = r.set->find(pn);
        return it == r.set->end() ? nullptr : &it->second;
    };
    // A child passes the stem filter and the privacy filter.
    const auto passes = [&](int child) {
        if (!entries_.visible(child))
            return false;
        const QString sex = reads.Person(child).sex.trimmed().left(1).toLower();
        // Kind 1 keeps children bearing the start person's surname, 2 keeps sons, 3 keeps
        // daughters, and other values let all visible children through. With 2 or 3 a child of
        // unknown sex is dropped.
        switch (r.stemFilter) {
        case 1: return entries_.SurnameByRule(child) == stemSurname;
        case 2: return sex == QLatin1String("m");
        case 3: return sex == QLatin1String("f");
        default: return true;
        }
    };
    const auto hasStemChildren = [&](int pn, const QString& sex) {
        // Asks for the children of one parent, with 0 for the other, and stops at the first that
        // passes. Needed at the lower edge of the page, where the children are not written but
        // their existence is to be marked.
        for (const int c : reads.Children(sex == QLatin1String("m") ? pn : 0, sex == QLatin1String("m") ? 0 : pn, true))
            if (passes(c))
                return true;
        return false;
    };

    std::vector<TreeNode> stack;
    stack.push_back({false, 1, u, -1, 0, QString()});
    // G counts the persons written and F holds the deepest level. D and E keep the level of the
    // last person and the last marriage; together with the kind of the previous item they tell how
    // many lists are still open.
    int G = 0, F = 0, D = 0, E = 0;
    QChar previous = u'P';
    QString J;  // the start person's stem letters
    bool H = false, abortWritten = false;
    int lastLevel = 1;
    bool lastMarriage = false;
    // Closes n pairs of item and list. The callers' formulas may give zero or a negative number,
    // and then nothing is written.
    const auto closings = [&page](int n) {
        for (int i = 0; i < n; ++i)
            page << QStringLiteral("</li></ul>");
    };
    while (!stack.empty()) {
        const TreeNode node = stack.back();
        stack.pop_back();
        const int level = node.level;
        if (!node.marriage) {
            const int pn = node.number;
            const QString Q = entries_.CompactPersonEntry(pn);
            const QString S = reads.Person(pn).sex.trimmed().toLower();
            const QString sexKey = S.isEmpty() ? QStringLiteral("u") : S.left(1);
            const QString symbol = S == QLatin1String("m") ? QStringLiteral("mann") : QStringLiteral("frau");
            const QString W = QStringLiteral("<img src=\"") + symbol + QStringLiteral(".gif\" alt=\"") + symbol +
                              QStringLiteral("\"><a name=\"P") + QString::number(pn) + QStringLiteral("\"></a>&nbsp;<b>") +
                              QString::number(std::max(r.startGeneration, 0) + level - 1) + QStringLiteral("</b>&nbsp;");
            // Lists nest two deep per generation, one for persons and one for marriages, and a
            // last leaf has closed its own list already. From a last child at level 3 to a person
            // at level 2 there remain 2 * (3 - 2) - 1 = 1 pair, the marriage list between them.
            // After a marriage at level 2 the next person at level 2 needs 0.
            closings(previous == u'P' ? 2 * (D - level) - 1 : 2 * (E - level));
            const QString P = entries_.CurrentStemLetters(pn);
            // The start person is taken first, so J is set before any other person is compared
            // with it.
            if (node.flag == -1)
                J = P;
            int M = 0;
            // A person of another stem than the start person's is not developed here.
            if (!H && level < r.generations && P == J) {
                // The selected marriages, pushed last first so that they come out in order.
                const auto marriages = reads.Marriages(pn, sexKey);
                // The first one pushed comes out last and gets flag 1. Of three selected marriages
                // the third is pushed first with flag 1, and the first, pushed last, is written
                // next. Marriages not marked "X" are skipped before counting, so the flag always
                // falls on one that is shown.
                int pushed = 0;
                for (auto it = marriages.rbegin(); it != marriages.rend(); ++it) {
                    if (it->selected.trimmed().toUpper() != QLatin1String("X"))
                        continue;
                    stack.push_back({true, level, it->en, pushed == 0 ? 1 : 0, 0, sexKey});
                    ++pushed;
                }
                M = pushed;
            }
            QString L;
            // The last generation of the page gets a mark when there are descendants to follow: an
            // arrow to the person's own page in the set, otherwise a link to the person page, or
            // the bare sign if there is neither.
            if (level >= r.generations && !H && hasStemChildren(pn, sexKey)) {
                if (inSet(pn)) {
                    L = QStringLiteral("<a href=\"nfbaump") + QString::number(pn) + QStringLiteral(".htm#P") +
                        QString::number(pn) + QStringLiteral("\"><img src=\"arrowr.gif\" border=\"0\" alt=\"rechts\"></a>");
                } else {
                    const QString tag = entries_.MiniPersonLinkTag(pn);
                    L = tag.isEmpty() ? QStringLiteral("&nbsp;(&gt;&gt;)")
                                      : QStringLiteral("&nbsp;(") + tag + QStringLiteral("&gt;&gt;</a>)");
                }
            }
            if (node.flag == -1) {
                // A page that continues another one opens with an arrow back to it. The register
                // must be read before the insert further down, since for a person not yet entered
                // the insert would name the current page.
                const TreeRegisterRow* s = inSet(pn);
                const TreeRegisterRow* w = registers_.find(TreeDescendants, pn);
                if (s && s->at > 0 && w && w->at > 0)
                    page << QStringLiteral("<li class=\"ende nojav\"><a href=\"nfbaump") + QString::number(w->at) +
                                QStringLiteral(".htm#P") + QString::number(pn) +
                                QStringLiteral("\"><img src=\"arrowl.gif\" border=\"0\" alt=\"links\"></a></li>");
                // The start person is written as a last item with branches, whether or not any
                // follow. The opening div is taken out here and the closing one from the suffix
                // below; both removals belong together.
                QString prefix = treeWithValue(kTreeDescPrefix[3], level);
                prefix.remove(QStringLiteral("<div>"));
                page << colour(2 * level, prefix) << W + Q;
                page << QString::fromLatin1(kTreeDescSuffix[3]).remove(QStringLiteral("</div>"));
            } else {
                const int index = 2 * node.flag + (M > 0 ? 1 : 0);
                page << colour(2 * level, treeWithValue(kTreeDescPrefix[index], level)) << W + Q + L
                     << QString::fromLatin1(kTreeDescSuffix[index]);
            }
            ++G;
            D = level;
            // Has no effect if the person was entered before, so links keep leading to the first
            // place.
            registers_.insert(TreeDescendants, pn, 0, u);
        } else {
            const int en = node.number;
            const QString& S = node.sex;
            // The count for a marriage. From a last child at level 3 back to a marriage at level 2
            // it is 2 * (3 - 2) - 2 = 0, as the child has closed the children's list itself; back
            // to a marriage at level 1 it is 2.
            closings(previous == u'P' ? 2 * (D - level) - 2 : 2 * (E - level) - 1);
            familydb::ChildReads::MarriageRow m;
            reads.Marriage(en, m);
            const int self = S == QLatin1String("m") ? m.pnm : m.pnf;
            QString X = entries_.CompactMarriageLine(en, self, true);
            int C = 0;
            const QString A = QStringLiteral("EN") + QString::number(en);
            // Pushes the couple's children who pass the filters, last first, and returns their
            // number. That number decides whether the marriage is written as a leaf or with an
            // open list.
            const auto pushChildren = [&] {
                const auto children = reads.Children(m.pnm, m.pnf, false);
                int pushed = 0;
                for (auto it = children.rbegin(); it != children.rend(); ++it) {
                    if (!passes(*it))
                        continue;
                    stack.push_back({false, level + 1, *it, pushed == 0 ? 1 : 0, 0, QString()});
                    ++pushed;
                }
                return pushed;
            };
            QString arrow;
            // Marriages share the slot with persons under their negated number; person numbers are
            // positive, so the keys cannot collide. A marriage is met again when, for example,
            // both partners descend from the start person.
            if (const TreeRegisterRow* w = registers_.find(TreeDescendants, -en)) {
                arrow = QStringLiteral("pfeilup");
                // For a target on the same page the text closes the href itself and opens an
                // onclick attribute; the quotation mark that ends it comes from the string added
                // behind.
                const QString target = w->at == u ? u'#' + A + QStringLiteral("\" onclick=\"javascript:Baum_markiere('") + A +
                                                        QStringLiteral("')")
                                                  : QStringLiteral("nfbaump") + QString::number(w->at) +
                                                        QStringLiteral(".htm#") + A;
                X = QStringLiteral("<img src=\"ehex.gif\" alt=\"ehex\">&nbsp;<a class=\"nf_mini\" href=\"") + target +
                    QStringLiteral("\"><b> = </b>&nbsp;<img src=\"ehe.gif\" border=\"0\" alt=\"Ehe\"></a>&nbsp;") + X;
                // The children of a repeated marriage are normally not written again. They are if
                // the request says so or for name stems; the level limit ends the walk in that
                // case too.
                if ((r.continueAtEquality || r.stemFilter == 1) && !H && level < r.generations)
                    C = pushChildren();
            } else {
                arrow = QStringLiteral("pfeildn");
                X = QStringLiteral("<img src=\"ehe.gif\" alt=\"ehe\">&nbsp;<a name=\"") + A + QStringLiteral("\"></a>") + X;
                if (!H && level < r.generations)
                    C = pushChildren();
                registers_.insert(TreeDescendants, -en, 0, u);
            }
            const int partner = S == QLatin1String("m") ? m.pnf : m.pnm;
            if (partner > 0 && partner != u) {
                // If the partner also has a place in the trees, an arrow leads there: upwards for
                // a repeated marriage, downwards for one met for the first time.
                if (const TreeRegisterRow* w = registers_.find(TreeDescendants, partner)) {
                    const QString p = QStringLiteral("P") + QString::number(partner);
                    const QString target = w->at == u ? u'#' + p + QStringLiteral("\" onclick=\"javascript:Baum_markiere('") +
                                                            p + QStringLiteral("')")
                                                      : QStringLiteral("nfbaump") + QString::number(w->at) +
                                                            QStringLiteral(".htm#") + p;
                    X += QStringLiteral("&nbsp;<a href=\"") + target + QStringLiteral("\"><img src=\"") + arrow +
                         QStringLiteral(".gif\" border=\"0\" alt=\"Liste\"></a>");
                }
            }
            const int index = 2 * node.flag + (C > 0 ? 1 : 0);
            // Persons use even colour numbers and marriages odd ones, so neighbouring lists
            // differ: at level 2 a person has 4 and "a", its marriage 5 and "b"; at level 3 they
            // have 6 and "c", 7 and "d".
            page << colour(2 * level + 1, treeWithValue(kTreeDescPrefix[index], level)) << X
                 << QString::fromLatin1(kTreeDescSuffix[index]);
            E = level;
        }
        previous = node.marriage ? u'E' : u'P';
        F = std::max(F, level);
        lastLevel = level;
        lastMarriage = node.marriage;
        // Reaching the limit does not leave the loop. What is already on the stack is still
        // written, so that the nesting can be closed, but nothing more is pushed. The person count
        // can therefore end above the limit.
        if (G >= r.branchLimit)
            H = true;
        if (H) {
            if (!abortWritten) {
                page << QStringLiteral("<li class=\"nojav\"><span class=\"mark\">===== Entwicklung abgebrochen =====</span></li>");
                // The full message appears once, behind the item that reached the limit; after
                // that a short note follows each item that is last in its list.
                abortWritten = true;
            } else if (node.flag == 1) {
                page << QStringLiteral("<span class=\"mark\">===== abgebrochen =====</span>");
            }
        }
    }
    // Closes what the last item left open. After a last person at level 3 these are 2 * 3 - 2 = 4
    // pairs. After a marriage at level 2 they are 2 pairs and the outermost list end below. A
    // start person standing alone gets an empty item, as its suffix has opened a list.
    const int n = 2 * lastLevel - 2;
    if (n > 0)
        closings(n);
    else if (!lastMarriage)
        page << QStringLiteral("<li></li></ul></li></ul>");
    if (lastMarriage)
        page << QStringLiteral("</ul>");
    page << QStringLiteral("<hr>");
    title = QStringLiteral("<b>Nachfahrenbaum") + (J.isEmpty() ? QStringLiteral(": ") : u' ' + J + QStringLiteral(": ")) +
            u' ' + QString::number(F) +
            (F == 1 ? QStringLiteral(" Generation</b> ") : QStringLiteral(" Generationen</b> ")) + QString::number(G) +
            (G == 1 ? QStringLiteral(" Person") : QStringLiteral(" Personen"));
    if (r.stemFilter == 1)
        title += QStringLiteral("<br>Namensst&auml;mme ") + EscapeText(stemSurname);
    else if (r.stemFilter == 2)
        title += QStringLiteral("<br>Vaterst&auml;mme");
    else if (r.stemFilter == 3)
        title += QStringLiteral("<br>Mutterst&auml;mme");
    if (H)
        title += QStringLiteral(", <b style=\"color:red\">abgebrochen</b>");
    result.persons = G;
    result.deepest = F;
    result.aborted = H;
}

// Follows the father's line in the inner loop and puts each mother on the stack for later.
// Starting with number 1, the items come as 1, 2, 4 and so on up the line, then the mother pushed
// last, with 3 and its ancestors at the end. A father has twice the number of the child, a mother
// twice the number plus one.
void TreePages::ancestorWalk(int u, const TreePageRequest& r, QStringList& page, TreePageResult& result,
                             QString& title) {
    const auto colour = [&](int number, const QString& line) {
        return r.colourLines ? ColourTreeLine(number, line) : line;
    };
    const auto inSet = [&](int pn) -> const TreeRegisterRow* {
        if (!r.set)
            return nullptr;
        const auto it = r.set->find(pn);
        return it == r.set->end() ? nullptr : &it->second;
    };
    auto& reads = entries_.reads();
    // On a page of a set, or with a number given to the command, counting starts at that number
    // instead of 1.
    double K = 1;
    if (const TreeRegisterRow* s = inSet(u); s && s->kek > 0)
        K = s->kek;
    // Added to the level of the page, this gives the generation counted from the root person:
    // level 1 shows the generation of K itself.
    const int Z = static_cast<int>(db_.Gen(K)) - 1;
    // The marriage of a couple for the line under the father's item.
    const auto coupleMarriage = [&](int father, int mother) {
        if (father <= 0 || mother <= 0)
            return QString();
        // Takes the first selected marriage of exactly this couple. The partner is left out of the
        // line, because the mother has an item of her own.
        for (const auto& m : reads.Marriages(father, QStringLiteral("m")))
            if (m.pnf == mother && m.selected.trimmed().toUpper() == QLatin1String("X"))
                return entries_.CompactMarriageLine(m.en, father, false);
        return QString();
    };
    const auto ownMarriage = [&](int pn, const QString& sex, bool withPartner) {
        for (const auto& m : reads.Marriages(pn, sex.isEmpty() ? QStringLiteral("u") : sex.left(1)))
            if (m.selected.trimmed().toUpper() == QLatin1String("X"))
                return entries_.CompactMarriageLine(m.en, pn, withPartner);
        return QString();
    };

    std::vector<TreeNode> stack;
    stack.push_back({false, 1, u, -1, K, QString()});
    // h counts the persons looked at and is raised before the item is written, G after it.
    // previousItemLevel tells how deep the lists are open.
    int G = 0, F = 0, h = 0, previousItemLevel = 0;
    bool H = false;
    while (!stack.empty()) {
        const TreeNode node = stack.back();
        stack.pop_back();
        int level = node.level;
        int flag = node.flag;
        double kek = node.kek;
        int pn = node.number;
        QString X;
        bool repeat = false;
        while (level <= r.generations && pn > 0 && !repeat && !H) {
            // A hidden ancestor ends the line: neither written nor followed.
            if (!entries_.visible(pn))
                break;
            ++h;
            QString Q = entries_.CompactPersonEntry(pn);
            const familydb::ChildReads::PersonRow row = reads.Person(pn);
            const TreeRegisterRow* seen = registers_.find(TreeAncestors, pn);
            // The first person of a page is not treated as a repeat, although on a later page of a
            // set it is already registered. Otherwise the page would end with its start person.
            repeat = h >= 2 && seen;
            const QString S = row.sex.trimmed().toLower();
            const QString symbol = S == QLatin1String("m") ? QStringLiteral("mann") : QStringLiteral("frau");
            QString W;
            if (repeat) {
                const QString p = QStringLiteral("P") + QString::number(pn);
                const QString target = seen->at == u ? u'#' + p + QStringLiteral("\" onclick=\"javascript:Baum_markiere('") +
                                                           p + QStringLiteral("')")
                                                     : QStringLiteral("atbaump") + QString::number(seen->at) +
                                                           QStringLiteral(".htm#") + p;
                W = QStringLiteral("<img src=\"") + symbol + QStringLiteral("x.gif\" alt=\"") + symbol + QStringLiteral("x\"><b> ") +
                    QString::number(level + Z) + QStringLiteral(" </b>");
                // A repeated person shows the number of this place and a link with the number of
                // the first: someone written as 8 and met again as 12 appears as 12 with "= 8".
                Q = QStringLiteral("<b> ") + treeKekText(kek) + QStringLiteral(" </b><a class=\"nf_mini\" href=\"") + target +
                    QStringLiteral("\"><b> = ") + treeKekText(seen->kek) + QStringLiteral("</b></a>&nbsp;") + Q;
            } else {
                W = QStringLiteral("<img src=\"") + symbol + QStringLiteral(".gif\" alt=\"") + symbol +
                    QStringLiteral("\"><a name=\"P") + QString::number(pn) + QStringLiteral("\"></a>&nbsp;<b>") +
                    QString::number(level + Z) + QStringLiteral("</b>&nbsp;");
                Q = QStringLiteral("<b> ") + treeKekText(kek) + QStringLiteral(" </b>") + Q;
            }
            // Parents who may not be shown count as absent, so neither the plus sign nor the
            // onward mark hints at them.
            const bool fatherShown = entries_.visible(row.father);
            const bool motherShown = entries_.visible(row.mother);
            const bool hasParents = fatherShown || motherShown;
            if (flag == -1) {
                const TreeRegisterRow* s = inSet(pn);
                // The arrow leads to the page on which the person was entered before, so that page
                // has to be written first.
                if (s && s->at > 0 && seen && seen->at > 0)
                    page << QStringLiteral("<li class=\"ende nojav\"><a href=\"atbaump") + QString::number(seen->at) +
                                QStringLiteral(".htm#P") + QString::number(pn) +
                                QStringLiteral("\"><img src=\"arrowl.gif\" border=\"0\" alt=\"links\"></a></li>");
                QString prefix = treeWithValue(kTreeAncPrefix[4], level);
                prefix.remove(QStringLiteral("<div>"));
                page << prefix;
                if (level == 1 && r.withSiblings && (row.father > 0 || row.mother > 0)) {
                    // The prefix without its li tag. Each further sibling repeats these opening
                    // spans inside the same item, so that start person and siblings stand as one
                    // block.
                    const QString inner = prefix.mid(prefix.indexOf(u'>') + 1);
                    bool first = true;
                    // The children of both parents include the start person, who therefore needs
                    // no line of its own here. All of them are shown with the generation and
                    // number of the start person.
                    for (const int child : reads.Children(row.father, row.mother, false)) {
                        if (!entries_.visible(child))
                            continue;
                        if (!first)
                            page << QStringLiteral("<br>") + inner;
                        const QString cs = reads.Person(child).sex.trimmed().toLower();
                        const QString csym = cs == QLatin1String("m") ? QStringLiteral("mann") : QStringLiteral("frau");
                        page << QStringLiteral("<img src=\"") + csym + QStringLiteral(".gif\" alt=\"") + csym +
                                    QStringLiteral("\"><a name=\"P") + QString::number(child) +
                                    QStringLiteral("\"></a>&nbsp;<b>") + QString::number(level + Z) +
                                    QStringLiteral("</b>&nbsp;<b> ") + treeKekText(K) + QStringLiteral(" </b>") +
                                    entries_.CompactPersonEntry(child);
                        const QString ml = ownMarriage(child, cs, true);
                        if (!ml.isEmpty())
                            page << QStringLiteral("<br>&nbsp;&nbsp;") + ml;
                        // Each sibling's span is closed with it, so the markup stays nested.
                        if (!first)
                            page << QStringLiteral("</span>");
                        first = false;
                    }
                    if (first)  // no visible child: the start person alone
                        page << W + Q;
                } else {
                    page << W + Q;
                    const QString ml = ownMarriage(pn, S, false);
                    if (!ml.isEmpty())
                        page << QStringLiteral("<br>&nbsp;&nbsp;") + ml;
                }
                // Ends the span opened by the prefix; in the sibling case this is the span of the
                // first one shown.
                page << QStringLiteral("</span>");
            } else {
                // Items are left open after writing, as ancestors may follow inside them. One
                // level deeper starts a new list. Otherwise the deeper levels are closed first:
                // from level 4 to a mother at level 2 two pairs are written, then the end of the
                // father's item at level 2.
                if (previousItemLevel < level) {
                    page << QString::fromLatin1(kTreeAncPrefix[0]);
                } else {
                    for (int i = 0; i < previousItemLevel - level; ++i)
                        page << QStringLiteral("</li></ul>");
                    page << QStringLiteral("</li>");
                }
                const bool V = level == r.generations;
                // Yields the form index 1 to 4: a father without shown parents, followed by the
                // mother, gives 0 + 1 + 0 = 1, and a mother with parents gives 2 + 1 + 1 = 4. On
                // the last level and at a repeat that is not continued the item becomes a leaf,
                // form 3.
                int e = 2 * flag + 1 + (hasParents ? 1 : 0);
                if (V || (repeat && !r.continueAtEquality))
                    e = 3;
                QString L;
                if (V && hasParents) {
                    if (inSet(pn)) {
                        L = QStringLiteral("<a class=\"nf_mini\" href=\"atbaump") + QString::number(pn) +
                            QStringLiteral(".htm#P") + QString::number(pn) +
                            QStringLiteral("\"><img src=\"arrowr.gif\" border=\"0\" alt=\"rechts\"></a>");
                    } else {
                        // The link goes to the next person up the line, the father if he may be
                        // shown and otherwise the mother.
                        const int y = fatherShown ? row.father : row.mother;
                        const QString tag = entries_.MiniPersonLinkTag(y);
                        L = tag.isEmpty() ? QStringLiteral("&nbsp;(&gt;&gt;)")
                                          : QStringLiteral("&nbsp;(") + tag + QStringLiteral("&gt;&gt;</a>)");
                    }
                }
                const int ei = std::clamp(e, 1, 4);
                page << colour(level, treeWithValue(kTreeAncPrefix[ei], level)) << W + Q + L;
                // The marriage line was prepared while the child was being handled and belongs to
                // the father's item. A mother taken from the stack starts with an empty one.
                if (!X.isEmpty())
                    page << QStringLiteral("<br>&nbsp;&nbsp;") + X;
                page << QStringLiteral("</span></div>");
            }
            ++G;
            flag = 0;
            previousItemLevel = level;
            F = std::max(F, level);
            // Ends both loops in effect: nodes left on the stack are taken off without being
            // written, so the count stops at the limit.
            if (G >= r.branchLimit)
                H = true;
            const int father = fatherShown ? row.father : 0;
            const int mother = motherShown ? row.mother : 0;
            if (!repeat || r.continueAtEquality) {
                // Registered after the lookup above, with this page's number, so that a second
                // meeting is recognised as a repeat.
                if (!repeat)
                    registers_.insert(TreeAncestors, pn, kek, u);
                // The mother is pushed as last item, since she is written after the father's whole
                // line. Without her the father is the last one and gets the flag himself.
                if (mother > 0 && !H)
                    stack.push_back({false, level + 1, mother, 1, 2 * kek + 1, QString()});
                else if (!repeat)
                    flag = 1;  // the father becomes the last item
                // Kept for the next round of the loop, which writes the father.
                X = coupleMarriage(row.father, row.mother);
                repeat = false;
                pn = father;
                kek *= 2;
            } else {
                pn = 0;
            }
            ++level;
        }
    }
    // Closes one pair for each level still open: 2 pairs after a last item at level 2. If nothing
    // was written, because fewer than one generation was asked for, the outer list alone is ended.
    for (int i = 0; i < previousItemLevel; ++i)
        page << QStringLiteral("</li></ul>");
    if (previousItemLevel == 0)
        page << QStringLiteral("</ul>");
    page << QStringLiteral("<hr>");
    title = QStringLiteral("<b>Ahnenbaum: ") + QString::number(F) +
            (F > 1 ? QStringLiteral(" Generationen</b> ") : QStringLiteral(" Generation</b> ")) + QString::number(G) +
            (G == 1 ? QStringLiteral(" Person") : QStringLiteral(" Personen"));
    if (H)
        title += QStringLiteral(", <b style=\"color:red\">abgebrochen</b>");
    result.persons = G;
    result.deepest = F;
    result.aborted = H;
}

}  // namespace html
