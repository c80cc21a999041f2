/*
 * Collects the source keys that persons and their texts cite, and runs the numbered source notes
 * of a site. The free functions cut a reference into words and separators and pick the keys out of
 * them. SiteSources feeds these keys into one reference table: Open must succeed first,
 * CollectPersonSources then walks the persons, and NumberSources numbers what was collected;
 * without the table both return 0. SiteSourceNotes is separate from that: it joins a note table, a
 * builder for the texts and the text pages through two callbacks set in Start.
 */
#include "html/sitesources.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "familydb/childreads.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/sitetext.h"
#include "html/sourcepages.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/sources/htmlsources.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"
#include "reports/sources/sourcereftable.h"
#include "settings/optionids.h"

#include <QSet>

namespace html {

namespace {
namespace sitesrcf = familydb::fields;

// A missing table and one that fails to open both give null, so callers treat the table as
// optional and test the pointer instead of handling errors.
std::unique_ptr<db::Table> siteSourcesReadTable(const QString& folder, const QString& name) {
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(folder);
    t->setTableName(name);
    t->setReadOnly(true);
    try {
        if (!t->exists())
            return nullptr;
        t->open();
    } catch (const std::exception&) {
        return nullptr;
    }
    return t;
}
// Where a web address begins in a word (its scheme or "www."), -1 when it holds none.
qsizetype webAddressStart(const QString& word) {
    qsizetype first = -1;
    for (const QLatin1String prefix : {QLatin1String("http:"), QLatin1String("https:"), QLatin1String("www.")}) {
        const qsizetype at = word.indexOf(prefix, 0, Qt::CaseInsensitive);
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    return first;
}
}  // namespace

// Joining the token texts gives the reference back unchanged, since nothing but empty pieces is
// dropped. "S1/S0001, 5" becomes S1, "/", S0001, ", ", 5, where S1, S0001 and 5 are words.
QList<SourceReferenceToken> SourceReferenceTokens(const QString& reference) {
    QList<SourceReferenceToken> tokens;
    const auto separator = [](QChar c) {
        return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || c == u',' || c == u'(' || c == u')' ||
               c == u'[' || c == u']';
    };
    const auto add = [&tokens](const QString& text, bool word) {
        if (text.isEmpty())
            return;
        // Neighbouring separators merge into one token: in "S1/ 5" the slash and the blank end up
        // as "/ ". Words are not merged, as each may be a key.
        if (!tokens.isEmpty() && !tokens.last().word && !word)
            tokens.last().text += text;
        else
            tokens.append({text, word});
    };
    qsizetype i = 0;
    const qsizetype n = reference.size();
    while (i < n) {
        qsizetype j = i;
        if (separator(reference[i])) {
            while (j < n && separator(reference[j]))
                ++j;
            add(reference.mid(i, j - i), false);
            i = j;
            continue;
        }
        while (j < n && !separator(reference[j]))
            ++j;
        const QString chunk = reference.mid(i, j - i);
        i = j;
        // A web address is one word to its end; what stands before it ("S1/" of a source
        // whose page is an address) is cut at its slashes.
        const qsizetype address = webAddressStart(chunk);
        // With an address at position 0 the left part is empty; split then yields one empty part,
        // which add() drops. A chunk without an address is split as a whole.
        const QStringList parts = chunk.left(address < 0 ? chunk.size() : address).split(u'/');
        for (qsizetype k = 0; k < parts.size(); ++k) {
            if (k > 0)
                add(QStringLiteral("/"), false);
            add(parts[k], true);
        }
        if (address >= 0)
            add(chunk.mid(address), true);
    }
    return tokens;
}

QStringList SourceReferenceWords(const QString& reference) {
    QStringList words;
    for (const SourceReferenceToken& t : SourceReferenceTokens(reference))
        if (t.word)
            words << t.text;
    return words;
}

// An address is cut at the first blank because its own slashes belong to it; any other reference
// is cut at the first "/".
QString SourceReferenceHead(const QString& reference) {
    const QString r = reference.trimmed();
    if (webAddressStart(r) == 0)
        return r.section(u' ', 0, 0);
    return r.section(u'/', 0, 0).trimmed();
}

// Keys come in the order they are cited, and a key cited twice is returned twice.
QStringList PersonSourceKeys(const QString& quellen, const std::function<bool(const QString&)>& isSource) {
    QStringList keys;
    const int dollar = quellen.indexOf(u'$');
    if (dollar < 0)
        return keys;
    for (const QString& part : quellen.mid(dollar).split(u'$', Qt::SkipEmptyParts)) {
        const QString head = SourceReferenceHead(part);
        if (head.isEmpty())
            continue;
        // Without the defined sources at hand, the reference up to its first "/" is the key.
        if (!isSource) {
            keys << head;
            continue;
        }
        // A defined key of several words ("StA Wetter") stays whole; otherwise the first word
        // is the key, and each further word that is a defined source is one as well.
        const bool wholeKey = head.contains(u' ') && isSource(head);
        // The head was taken from the trimmed reference, so its length fits only the trimmed text.
        // "StA Wetter/12" leaves "/12", whose word 12 is then tested as a source of its own.
        const QStringList words = SourceReferenceWords(wholeKey ? part.trimmed().mid(head.size()) : part);
        if (wholeKey)
            keys << head;
        // The first word counts as a key even when isSource does not know it. After a whole key
        // that privilege is gone, and every remaining word has to be a defined source.
        for (qsizetype i = 0; i < words.size(); ++i)
            if ((i == 0 && !wholeKey) || isSource(words[i]))
                keys << words[i];
    }
    return keys;
}

// Works on a copy stripped of RTF control words and braces, so formatting inside a memo does not
// end up in a key. Each marked word is passed on behind "$ " to be read like a reference of the
// source field; numeric references give no key.
QStringList TextSourceKeys(const QString& input) {
    QStringList keys;
    QString text = input;
    RemoveRtfControlWords(text);
    text.remove(u'{');
    text.remove(u'}');
    int pos = 0;
    reports::sources::SlashToken token;
    while (reports::sources::NextSlashToken(text, pos, token)) {
        for (const reports::sources::SourceRef& r : reports::sources::SourceReferences(QStringLiteral("$ ") + token.word))
            if (!r.numeric) {
                const QString key = (r.keyWithWord ? r.key : r.word).trimmed();
                if (!key.isEmpty())
                    keys << key;
            }
        pos = token.close;
    }
    return keys;
}

SiteSources::SiteSources(familydb::FamilyDatabase& db, bool keysFromTexts) : db_(db), fromTexts_(keysFromTexts) {}

SiteSources::~SiteSources() {
    try {
        // Drop may throw, and an exception leaving a destructor would end the program.
        Drop();
    } catch (...) {
    }
}

bool SiteSources::Open() {
    refs_ = std::make_unique<reports::sources::SourceRefTable>(db_);
    // Only the reference table decides about success. The tables opened below may stay null; their
    // keys are then simply not collected.
    if (!refs_->Open()) {
        refs_.reset();
        return false;
    }
    // The defined sources: a page part of a reference that names one is linked as well.
    lookup_ = siteSourcesReadTable(db_.state().LookupDir, familydb::tables::Quellen);
    if (fromTexts_) {
        phases_ = siteSourcesReadTable(db_.state().DatabaseDir, familydb::tables::LebPhasen);
        marriages_ = siteSourcesReadTable(db_.state().DatabaseDir, familydb::tables::Ehen);
    }
    return true;
}

db::Table* SiteSources::table() const { return refs_ && refs_->isOpen() ? refs_->table() : nullptr; }

void SiteSources::addKeys(const QStringList& keys) {
    for (const QString& k : keys)
        refs_->Add(k);
}

// Reads the row on which the person table stands, so the caller must have moved it to pn with
// GoToValPN; pn itself serves only for the ranges on the phase and marriage tables.
void SiteSources::addPerson(int pn) {
    db::Table* a = db_.ATab;
    if (!a)
        return;
    // Without the lookup table the test answers false for every word, which leaves the first word
    // of each reference as its key.
    addKeys(PersonSourceKeys(a->value(sitesrcf::Quellen).toString(), [this](const QString& word) {
        return lookup_ && lookup_->isActive() && lookup_->findKey({word});
    }));
    if (!fromTexts_)
        return;
    const bool man = a->value(sitesrcf::Geschl).toString() == QLatin1String("m");
    addKeys(TextSourceKeys(a->value(sitesrcf::Memo).toString()));
    if (phases_) {
        phases_->setRange({pn}, {pn});
        for (phases_->first(); !phases_->eof(); phases_->next())
            addKeys(TextSourceKeys(phases_->value(sitesrcf::Memo).toString()));
    }
    if (marriages_) {
        // The index has to match the person's side of the marriage, because the range below starts
        // with pn as its first field. The second field is limited to 0 to 100.
        marriages_->setIndexName(man ? sitesrcf::InxMann : sitesrcf::InxFrau);
        marriages_->setRange({pn, 0}, {pn, 100});
        for (marriages_->first(); !marriages_->eof(); marriages_->next())
            addKeys(TextSourceKeys(marriages_->value(sitesrcf::Memo).toString()));
    }
}

QList<int> SiteSources::childrenListed(int pn) {
    if (!childReads_)
        childReads_ = std::make_unique<familydb::ChildReads>(db_);
    // The person table stands on pn.
    const QString sex = db_.ATab->value(sitesrcf::Geschl).toString().left(1).toLower();
    QList<int> children;
    for (const familydb::ChildReads::MarriageRow& m : childReads_->Marriages(pn, sex)) {
        // In memo mode a marriage whose memo names at least one child contributes none from the
        // database; a marriage without such lines still does.
        if (!familydb::ChildReads::IsSelected(m) || (childrenFromMemo_ && memoChildLineCount(m.memo.trimmed()) > 0))
            continue;
        children += childReads_->Children(m.pnm, m.pnf, false);
    }
    return children;
}

int SiteSources::CollectPersonSources(db::Table& k, const std::function<void()>& step) {
    if (!table())
        return 0;
    db::TransactionGuard tx({refs_->table()});
    // The defined sources are asked for every word: in one read.
    const db::ReadGuard read(QList<db::Table*>{lookup_.get()});
    QSet<int> listed;
    // Children wait until the walk is over, since only then is it known which of them have a row.
    // The list may hold a child twice, for instance when both parents have a row.
    QList<int> children;
    for (k.first(); !k.eof(); k.next()) {
        const int pn = k.value(sitesrcf::PN).toInt();
        // Entered before the privacy test, so a hidden person with a row is not tried again as a
        // child.
        listed.insert(pn);
        if (pn > 0 && db_.GoToValPN(pn) && db_.ATab) {
            addPerson(pn);
            if (childrenShown_)
                children += childrenListed(pn);
        }
        if (step)
            step();
    }
    // A child with a row of its own has given its keys already.
    for (const int child : std::as_const(children)) {
        if (listed.contains(child))
            continue;
        listed.insert(child);
        if (child > 0 && db_.GoToValPN(child) && db_.ATab)
            addPerson(child);
    }
    tx.commit();
    return refs_->rowCount();
}

// Call it after collecting: the numbers cover the rows the table holds at this moment.
int SiteSources::NumberSources() {
    if (!table())
        return 0;
    refs_->table()->setIndexName(QString());
    return refs_->NumberRows();
}

// A second call finds only null pointers and does nothing, so the destructor can follow an
// explicit Drop.
void SiteSources::Drop() {
    childReads_.reset();
    phases_.reset();
    marriages_.reset();
    if (refs_)
        refs_->Drop();
    refs_.reset();
}

// ------------------------------------------------------------------ numbered notes

namespace {
// Complete source texts are long: fewer of them share a page.
int sourceTextsPerPage(const familydb::OptionSource& o) {
    return o.number(reports::options::QTGrp) == 0 ? 16 : 64;
}
}  // namespace

SiteSourceNotes::SiteSourceNotes(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                 const SiteFolders& folders, const FrameSettings& settings)
    : notes_(std::make_unique<reports::sources::SourceNotes>(db, options)),
      perPage_(sourceTextsPerPage(options)) {
    // Built in the body, not in the initialiser list: pages_ is declared before perPage_ and would
    // otherwise be initialised before the page size is set.
    pages_ = std::make_unique<SourceTextPages>(
        folders, settings, perPage_, options.number(reports::options::QTGrp) == 1,
        options.checked(reports::options::mBild) || options.checked(settings::options::mMemoDoK),
        options.checked(reports::options::mQid));
}

SiteSourceNotes::~SiteSourceNotes() {
    // The page first: its footer needs nothing of the note table.
    pages_.reset();
    // The builder was made on *notes_, so it goes before the notes.
    html_.reset();
    notes_.reset();  // drops the note table
}

bool SiteSourceNotes::Start() {
    if (!notes_->StartEndnoteTable())
        return false;
    notes_->HtmlNotesActive = true;
    html_ = std::make_unique<reports::sources::HtmlSourceNotes>(*notes_);
    html_->HtmlNotesActive = true;
    // The callbacks keep a plain pointer. It holds because pages_ is made in the constructor and
    // not replaced until the destructor.
    SourceTextPages* pages = pages_.get();
    html_->sourceRefLink = [pages](int num, const QString& anchor) { return pages->SourceRefLink(num, anchor); };
    html_->writeSourceTextEntry = [pages](int num, const QString& anchor, const QString& rtf) {
        pages->WriteSourceTextEntry(num, anchor, rtf);
    };
    // Set last, so builder() stays null if a step above fails or throws.
    started_ = true;
    return true;
}

reports::sources::HtmlSourceNotes* SiteSourceNotes::builder() const { return started_ ? html_.get() : nullptr; }

void SiteSourceNotes::Close() { pages_->Close(); }

// Worked out from the number of notes: with 16 a page, 16 notes give page 0 and 17 give pages 0
// and 1. The test for notes > 0 is needed because (0 - 1) / 16 is 0 in integer division and would
// name a page for no notes.
QStringList SiteSourceNotes::pageNames() const {
    QStringList names;
    const int notes = started_ ? notes_->rowCount() : 0;
    for (int p = 0; notes > 0 && p <= (notes - 1) / perPage_; ++p)
        names << PageFileName(QStringLiteral("t"), p);
    return names;
}

int SiteSourceNotes::failures() const { return pages_->failures(); }

}  // namespace html
