#pragma once
// The person block of the web site: what a visitor sees of one person on the person pages
// (heading with anchor, name, life data, parents, marriages with partners and witnesses,
// children from the database or from the marriage memo, godparents, connected persons,
// sources, further Kekule numbers) and the short fragments the index pages share.
//
// Every path to another person goes through the privacy filter: a parent, partner, child
// (also one named by a memo line), godparent, witness or connected person whom output must
// hide is the placeholder text of the settings, never a name, a date or a link. Texts from the
// data are escaped; only the program's own markup is markup.

#include "html/htmlsite.h"
#include "familydb/dboptions.h"
#include "platform/db/nameslots.h"
#include "platform/db/readmark.h"
#include "reports/phrases/phrasecontext.h"

#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <memory>

namespace familydb { class FamilyDatabase; class OptionSource; }
namespace db { class Table; }
namespace reports::entries { struct RelationKinds; }
namespace reports { class ReportOutput; }
namespace reports::sources { class HtmlSourceNotes; class SourceNotes; }

namespace html {

struct HtmlSettings;
class TreeRegisters;

// The options a site's pages read: the export window's controls where the window has the
// option, the settings dialog's otherwise. The run changes its options before it makes its
// sources and puts them back after its pages, so each option is read from the window and the
// settings once and kept as a plain value: the page builders ask for the same options for
// every person.
class SiteOptionSource : public familydb::OptionSource {
public:
    SiteOptionSource(const HtmlSettings& window, const familydb::OptionSource& settings)
        : window_(window), settings_(settings) {}
    bool checked(const QString& id) const override;
    int number(const QString& id) const override;
    QString text(const QString& id) const override;

private:
    const HtmlSettings& window_;
    const familydb::OptionSource& settings_;
    mutable QHash<QString, bool> checks_;
    mutable QHash<QString, int> numbers_;
    mutable QHash<QString, QString> texts_;
    // The answers found again by the address of the id's text: every entry asks the same
    // options by their named constants, many times each.
    mutable db::NameSlots<8, bool> checkSlots_;
    mutable db::NameSlots<8, int> numberSlots_;
    mutable db::NameSlots<8, QString> textSlots_;
};

// Read-only cursors kept for a run, by table and index ("table|index").
using ReadCursors = std::map<QString, std::unique_ptr<db::Table>>;
// The read-only cursor on `table` of `folder` in the order of `index`, opened at the first
// call and kept in `cursors`; nullptr (kept as well) when the table cannot be opened.
db::Table* CachedReadCursor(ReadCursors& cursors, const QString& folder, const QString& table, const QString& index);

class PersonEntries {
public:
    // `links` names the run's page tables (a person has a page when the work table holds it);
    // `runType` and `runValue` are the run's HtmlMode and HtmlRunValue.
    PersonEntries(familydb::FamilyDatabase& db, const familydb::OptionSource& options, const SiteLinkTables& links,
                  int runType = 0, int runValue = 0);
    ~PersonEntries();
    PersonEntries(const PersonEntries&) = delete;
    PersonEntries& operator=(const PersonEntries&) = delete;

    // The result-table row of the person whose block is written (Kek for the prefix); the
    // block asks the row's Kek only in ancestor runs.
    void setResultRow(double kek) { kek_ = kek; }
    // The run's persons (the result table or the descendants' table, a cursor of its own):
    // the lines of descent walk through them. None: no lines of descent.
    void setDescentMembers(db::Table* members) { descentMembers_ = members; }
    // The persons listed just before (for the kinship lead-in).
    void setPrevious(int previous, int beforePrevious) {
        previous_ = previous;
        beforePrevious_ = beforePrevious;
    }

    // The block in the layout of the settings ("LayoutGrp": 0 "übersichtlich", 1 "fließend");
    // empty for a hidden or missing person.
    QString PersonBlockHtml(int pn);
    QString PersonBlockFlowingHtml(int pn);

    // ---- person fragments (the person pn through the privacy filter; empty when hidden)
    QString PersonNameHtml(int pn);
    QString PersonNameDetailsHtml(int pn);
    QString KekulePrefixHtml() const;
    QString BirthLineHtml(int pn);
    QString DeathLineHtml(int pn);
    QString BirthEntryHtml(int pn);
    QString DeathBlockHtml(int pn);
    // "Abstammungslinie:": the lines of descent from the person's stem ancestor among the run's
    // persons down to the lead-in's smallest Kekule number (result-table and descendant runs
    // with the lead-in switched on); empty otherwise.
    QString DescentLineHtml(int pn);
    QString AgeAtDeathHtml(int pn);
    QString ReligionOccupationHtml(int pn);
    QString ReligionOccupationSuffix(int pn);
    QString SourceLineHtml(int pn);
    // "Kekule-Nr." and the person's numbers other than `leaveOut`: at most 17, then
    // " sowie weitere, insgesamt " and the count.
    QString FurtherKekuleNumbersHtml(int pn, bool force, double leaveOut);
    // Every "PN=" and its digits removed; a person with a page linked up to the next line
    // end, comma or "&gt;" (or the end of the text). A person without page or hidden: the
    // reference just disappears.
    QString ResolvePersonReferences(const QString& text);

    // ---- relatives and relations
    QString ParentsHtml(int father, int mother);
    QString MarriagesHtml(int pn, bool withChildren);
    QString ChildrenBlockHtml(int pn);
    // The further records of pn's marriages beyond the `n` marked ones and the marriage
    // notes (with "Ehen-Memo"), under "Ergänzungen zu Ehen und Partnerschaften"; empty when
    // there is neither.
    QString MarriageSupplementsHtml(int pn, int n, const QString& sex);
    QString DatabaseChildrenHtml(int father, int mother, int& count);
    // The extended entry of a child without a page of its own ("Kinder" 3 to 5): birth,
    // godparents, death, and from 4 on the child's memo (with its pictures at 5).
    QString ChildDetailsHtml(int child);
    // The child's marked marriages, one item each ("Kinder" 2 and above).
    QString ChildMarriagesHtml(int child, int n, const QString& sex);
    QString MemoChildrenHtml(const QString& memo, int ownerPn, int& count);
    QString GodparentsHtml(int pn, bool asItems, int& count);
    QString GodchildrenHtml(int pn, int& count);
    QString WitnessesHtml(int en, int& count);
    // " &lt;father und mother&gt;" of a partner without a page of his own ("Eltern des
    // Partners"): each parent linked to its entry where it has one, with religion and
    // occupation; a hidden parent is the placeholder. Empty for a partner with a page, without
    // parents, or with the option off.
    QString PartnerParentsHtml(int partner);
    // The marked marriages of pn for its entry in the index and the list of the top
    // ancestors: each on a line of its own after "<br>&nbsp;&nbsp;" (the first after a full
    // stop that ends the entry), without source notes and without the partners' parents; a
    // marriage that tells nothing (no date, place or partner) is left out.
    QString IndexMarriagesHtml(int pn);
    QString ConnectedPersonsBlockHtml(int pn);
    // Name of p linked to its entry (or the placeholder when hidden).
    QString LinkedName(int p);

    // The relation kinds whose order groups the connected persons (the settings' by default).
    void setRelationKinds(const reports::entries::RelationKinds& kinds);

    // The note builder of the run's numbered source notes: the person texts then carry the
    // pop-up links to their sources. Null (the default): no note links, the texts as
    // without notes. The builder must outlive its use here.
    void setSourceNotes(reports::sources::HtmlSourceNotes* notes) { notes_ = notes; }

    // The registers of the run's tree pages (must outlive their use here); null: no tree
    // was written, the block links none.
    void setTreeRegisters(const TreeRegisters* registers) { trees_ = registers; }
    // "Weiter zu:" and the links to the descendant tree, the ancestor tree and the ancestor
    // table pages that hold pn, each when its pages were asked for and written; empty without.
    QString TreeLinksHtml(int pn);

    // The text that stands for a hidden person (HTML).
    QString SuppressedHtml();
    reports::phrases::PhraseContext& phrases() { return *ctx_; }

    // Statements (table look-ups) made so far; the benchmark reads it per block.
    qint64 lookups() const;

    // The person page of pn (-1: none). The numbering has filled the work table before the
    // entries are made and nothing writes it while they live, so the pages found are kept
    // (at most kMaxKeptPages; then they are let go and kept anew): the pages' walks ask
    // here too.
    int pageOf(int pn);
    // PersonLink through pageOf.
    QString personLink(int pn);

private:
    struct MarriageRow {
        int en = 0, pnm = 0, pnf = 0, enrM = 0, enrF = 0;
        QString kind, selected, date, d, place, o, text, memo;
    };
    class BlockScope;
    QString block(int pn, bool flowing);
    // The person's Kekule numbers as FillKekBox gives them.
    QList<double> kekuleNumbers(int pn);
    // An RTF block of the builders as a block of the page: tab lines as a table, source keys
    // as note links.
    QString textBlockHtml(const QString& rtf);
    // The notes the builders take: the run's notes, or none without source notes.
    reports::sources::SourceNotes* builderNotes();
    // The notes the last-change line needs even without the run's notes.
    reports::sources::SourceNotes& builderNotesOrOwn();
    reports::phrases::PhraseContext& partsContext();
    // Reads pn through the privacy filter, as far as `need` says: a person only mentioned
    // (linked, named beside a relation, its life line) is not read whole. False when
    // missing or hidden. Every fragment asks for what it reads itself; a call that only
    // puts the table back on a person asks for nothing more than its visibility.
    bool person(int pn, reports::phrases::PersonFields need);
    const reports::phrases::PersonData& p() const { return ctx_->person(); }
    QString eventPair(bool death, bool both);
    QString eventLine(int pn, bool death, bool entry);
    QList<MarriageRow> marriages(int pn, const QString& sex);
    // `ownSources`: the person's sources and marked memo passages (for the marriage's notes).
    QString marriageEventText(const MarriageRow& m, const QString& sources);
    QString marriageSeparator(const MarriageRow& m) const;
    QString marriageSign(const MarriageRow& m, int n, int own, int other);
    QString marriageLine(const MarriageRow& m, int pn, const QString& sex, int n, int& previousOrdinal,
                         const QString& ownSources);
    // The sources of the person read last: the source field and the marked memo passages.
    QString personSources() const;
    // The note links of the references in `sources` whose event sign is among `signs`;
    // empty without notes.
    QString sourceNotes(const QString& sources, const QString& signs);
    // The slash tokens of an HTML text with their note links; unchanged without notes.
    QString withSourceNotes(const QString& html);
    QString connectedLine(int p, int owner, bool withParents, const QString& memo);
    QString connectedList(const QString& kind, bool incoming, int en, int pn, const QString& memoFlag);
    // The persons joined by relation `kind` to person pn (reverse: those pn is joined to) or,
    // when pn is 0 or less, to marriage en, as (PN, EN of the link), ordered by family name,
    // given name and birth. Read from the relation table without the connected-persons work
    // table, so that a person block writes nothing.
    struct ConnectedRow {
        int pn;
        int en;
    };
    QList<ConnectedRow> connectedRows(const QString& kind, bool reverse, int en, int pn);
    // The rows of the relation table of a person (by PN, or `ToPerson` by PNV) or of a
    // marriage (by EN), in the order of the index by that number and kind; kept while a
    // block is written. False when the table cannot be read.
    enum class RelationSide { ByPerson, ToPerson, ByMarriage };
    struct RelationRow {
        int pn, pnv, en;
        QString art;
    };
    bool relationRows(RelationSide side, int key, QList<RelationRow>& rows);
    // The godparents of pn, or with `children` the godchildren, in the order of their rows;
    // `count` their number and, when there are any, `name` the name of pn.
    QList<int> godRelatives(int pn, bool children, int& count, QString& name);
    db::Table* cursor(const QString& table, const QString& index);
    // Whether the persons kept for the run may be used (keptUnder the person table's read);
    // lets go of them when the read they came from has ended.
    bool keepingPersons();
    QString markedPersonLink(int pn);
    // The children's lines DatabaseChildrenHtml makes when it has none to take; `last` the
    // last child listed (0: none).
    QString childrenHtml(int father, int mother, int& count, int& last);
    // An event or union sign of the settings as HTML, made once per sign.
    QString signHtml(const QString& symbol, const QString& fallback);
    bool on(const QString& id) const;
    int number(const QString& id) const;
    QString text(const QString& id) const;

    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    SiteLinkTables links_;
    db::Table* descentMembers_ = nullptr;
    int runType_;
    int runValue_;
    double kek_ = 0;
    int previous_ = 0;
    int beforePrevious_ = 0;
    std::unique_ptr<reports::phrases::PhraseContext> ctx_;
    std::unique_ptr<reports::entries::RelationKinds> kinds_;
    ReadCursors cursors_;
    reports::sources::HtmlSourceNotes* notes_ = nullptr;
    // The builders' context: the same database and options, with a report in HTML mode so that
    // they write what a page needs (no RTF notes, no copied files, the supplements placeholder).
    std::unique_ptr<reports::ReportOutput> partsReport_;
    std::unique_ptr<reports::phrases::PhraseContext> parts_;
    std::unique_ptr<reports::sources::SourceNotes> ownNotes_;
    const TreeRegisters* trees_ = nullptr;
    // The person pages pageOf found, by person (-1: none).
    QHash<int, int> pages_;
    static constexpr qsizetype kMaxKeptPages = 1 << 18;
    // The relation rows read while a block is written (BlockScope), by person
    // and side.
    bool keepBlockReads_ = false;
    // Off while the index's marriage lines are written.
    bool partnerParents_ = true;
    QHash<qint64, QList<RelationRow>> keptRelations_;
    // The shown persons (without their texts) and the marriages read so far, by person (and
    // side): a site names each person again as parent, child, partner and the partner's
    // child. They are kept while one read of their table stays open (the site holds its
    // reads over a family of pages) and let go when that read has ended, or when
    // kMaxRunPersons of them are kept (then keeping starts anew).
    QHash<int, reports::phrases::PersonData> runPersons_;
    QHash<qint64, QList<MarriageRow>> runMarriages_;
    db::ReadMark personsMark_, marriagesMark_;
    // The children's lines of a couple as the first parent's block made them, for the other
    // parent's block (taken out when used, kept as long as the persons); without source notes
    // only, whose numbers go by page.
    struct ChildLines {
        QString html;
        int count = 0;
        int last = 0;  // the last child, where the lines leave the tables
    };
    QHash<qint64, ChildLines> childLines_;
    QHash<QString, QString> signs_;  // the signs as signHtml made them, by their text
    static constexpr qsizetype kMaxChildLines = 1 << 15;
    // The read under which person() last made a person current: under the same read, the
    // current person asked for again stays as it is.
    db::ReadMark currentMark_;
    static constexpr qsizetype kMaxRunPersons = 1 << 18;
};

// A line of a marriage memo that names a child ("1.) Anna *1850", or one with a "#" reference);
// the line trimmed on the right and not empty.
bool isMemoChildLine(const QString& line);
// The child lines of a marriage memo: with "Kinder" from the memo, a marriage whose memo names
// none lists the children of the database instead.
int memoChildLineCount(const QString& memo);

// The short ancestor table "Ahnentafel" under a person block: the person, parents,
// grandparents and great-grandparents from the charts' slot array, each with a page linked
// to its entry; nothing unless a grandparent is known. `frames` makes it full width,
// `foldable` lets it fold.
QString ShortAncestorTableHtml(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                               const SiteLinkTables& links, int pn, bool frames, bool foldable);

}  // namespace html
