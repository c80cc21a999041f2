/*
 * Builds the HTML of a person's entry for a family website: names, life events, parents,
 * marriages, children, godparents, connected persons, texts and tree links, and a small ancestor
 * table. The block method first writes the head with name and events, then the body, and resolves
 * person references over both at the end. Nearly every step goes through person(), which applies
 * the privacy filter and makes one person current for p(); that current person is shared state, so
 * values needed later are copied out first and the old person is selected again afterwards. A null
 * notes_ switches source notes off throughout. Persons, marriages and child lists are reused only
 * while the table read they came from stays open.
 */
#include "html/personentries.h"

#include "charts/ancestorslots.h"
#include "charts/chartline.h"
#include "common/calendar.h"
#include "common/dates.h"
#include "common/datevalue.h"
#include "common/htmltext.h"
#include "common/memomarkup.h"
#include "familydb/children.h"
#include "familydb/childreads.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/collapsible.h"
#include "html/htmlsettings.h"
#include "html/picturerecorder.h"
#include "html/rtfpage.h"
#include "html/sitesources.h"
#include "html/sitetext.h"
#include "html/treepages.h"
#include "lists/descentleadin.h"
#include "platform/db/collation.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/connected.h"
#include "reports/entries/attachments.h"
#include "reports/entries/entryparts.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriagetexts.h"
#include "reports/entries/supplements.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/namephrases.h"
#include "reports/sources/eventsigns.h"
#include "reports/sources/htmlsources.h"
#include "reports/sources/sourcenotes.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace html {

namespace f = familydb::fields;
namespace t = familydb::tables;
using reports::phrases::EventData;
using reports::phrases::PersonData;
using reports::phrases::PersonFields;

// ------------------------------------------------------------------ options

namespace {

// An option's answer: by the address of its id's text, then by the id, then from the
// window's own values or the settings (and kept for the run).
template <typename Value, typename Slots, typename Fallback>
Value keptAnswer(const QString& id, Slots& byAddress, QHash<QString, Value>& kept, const QHash<QString, Value>& window,
                 Fallback fallback) {
    // The quickest way: the same string data asked again is answered from its address, without
    // hashing the text. The two slower ways below fill this one for the next call.
    if (const Value* slot = byAddress.find(id))
        return *slot;
    auto it = kept.constFind(id);
    if (it == kept.constEnd()) {
        // The window's value wins over the saved setting, and fallback() runs only when the window
        // has no entry. Once inserted, the answer is returned before either source is looked at,
        // so a later change in them does not show while the entry is kept.
        const auto own = window.constFind(id);
        it = kept.insert(id, own != window.constEnd() ? own.value() : fallback());
    }
    // The same id can arrive in another string object with a different address. The answer found
    // by its text is therefore entered under this address too, which spares the hash lookup next
    // time.
    byAddress.keep(id, it.value());
    return it.value();
}

}  // namespace

bool SiteOptionSource::checked(const QString& id) const {
    return keptAnswer(id, checkSlots_, checks_, window_.checks, [&] { return settings_.checked(id); });
}
int SiteOptionSource::number(const QString& id) const {
    return keptAnswer(id, numberSlots_, numbers_, window_.numbers, [&] { return settings_.number(id); });
}
QString SiteOptionSource::text(const QString& id) const {
    return keptAnswer(id, textSlots_, texts_, window_.texts, [&] { return settings_.text(id); });
}

namespace {

// Used as one unit, line end included: several methods test with endsWith(kBr) and chop kBr.size()
// characters. Trimmed converter output ends in the bare four-character tag instead and is cut by
// 4, so the two forms must not be mixed up.
const QString kBr = QStringLiteral("<br>\r\n");
// The picture-overview category of the person texts.
constexpr int kPersonOverviewKind = 1;
const QString kItemOpen = QStringLiteral("<div class=\"einr\">");
const QString kItemClose = QStringLiteral("</div>\r\n");
// The dots stand for missing data in event phrases. Other methods search for them to decide
// whether a line says anything, so a changed text here would also change which death lines and
// child marriages are left out.
const QString kEllipsis = QStringLiteral("...");

QString nbsp(QString s) { return s.replace(u' ', QStringLiteral("&nbsp;")); }

// Kekule numbers double with every generation and are held as double. Fixed notation without
// decimals keeps them readable: 1099511627776 is written in full, where the default format would
// give 1.09951e+12.
QString numberText(double k) { return QString::number(k, 'f', 0); }

// A settings symbol (an event or union sign) as HTML: RTF is converted, an entity kept, a
// plain text escaped.
QString symbolHtml(const QString& s) {
    // A backslash or an opening brace is taken as the sign of RTF. This test comes first because
    // RTF text would otherwise be escaped and shown with its control words.
    if (s.contains(u'\\') || s.contains(u'{'))
        return html::RtfToHtml(s).trimmed();
    // The whole text must consist of entities: "&dagger;" or two entities in a row stay as they
    // are, while "&dagger; x" is escaped and shows its ampersand literally. Hexadecimal entities
    // do not match and are escaped too. Static, so the pattern is built once.
    static const QRegularExpression entity(QStringLiteral("^(&[A-Za-z]+;|&#[0-9]+;)+$"));
    if (entity.match(s).hasMatch())
        return s;
    return EscapeText(s);
}

}  // namespace

// ------------------------------------------------------------------ set-up

// A run asks the same few signs for every line.
QString PersonEntries::signHtml(const QString& symbol, const QString& fallback) {
    // The map is keyed by the raw symbol text, not by the option it came from. A changed symbol
    // setting is thus simply a new key, and an older conversion can stay in the map without being
    // served for it.
    const QString& s = symbol.isEmpty() ? fallback : symbol;
    if (const auto it = signs_.constFind(s); it != signs_.constEnd())
        return it.value();
    return signs_.insert(s, symbolHtml(s)).value();
}

// The relation kinds begin with what LoadRelationKinds returns and can be replaced through
// setRelationKinds. The second phrase context and the fallback source notes are not made here but
// on first use, in partsContext and builderNotesOrOwn.
PersonEntries::PersonEntries(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                             const SiteLinkTables& links, int runType, int runValue)
    : db_(db), options_(options), links_(links), runType_(runType), runValue_(runValue),
      ctx_(std::make_unique<reports::phrases::PhraseContext>(db, options)),
      kinds_(std::make_unique<reports::entries::RelationKinds>(reports::entries::LoadRelationKinds())) {}

PersonEntries::~PersonEntries() = default;

void PersonEntries::setRelationKinds(const reports::entries::RelationKinds& kinds) { *kinds_ = kinds; }

qint64 PersonEntries::lookups() const { return ctx_->tableLookups(); }

bool PersonEntries::on(const QString& id) const { return options_.checked(id); }
int PersonEntries::number(const QString& id) const { return options_.number(id); }
QString PersonEntries::text(const QString& id) const { return options_.text(id); }

// Works on the current person and needs its sources and memo to be loaded. Copies kept in
// runPersons_ have these texts cleared, so callers select the person with PersonFields::All
// whenever notes are written. The passages marked in the memo are appended to the person's own
// source field.
QString PersonEntries::personSources() const { return p().Quellen + CollectMarkedPassages(p().Memo, true); }

// The signs argument picks which notes are wanted: callers pass "*" for birth, "+" for death, "o"
// for marriages and " ^" for the notes beside the name. Without a notes object the result is
// empty, so callers can append it unconditionally.
QString PersonEntries::sourceNotes(const QString& sources, const QString& signs) {
    return notes_ ? notes_->SourceListToHtml(sources, signs) : QString();
}

QString PersonEntries::withSourceNotes(const QString& html) { return notes_ ? notes_->SourceKeysToHtml(html) : html; }

namespace {

// Whether what was kept from `table` under `mark` may be used and added to: only while the
// read it was kept under is still open. A new read lets go of what the old one kept.
template <typename... Kept>
bool keptUnder(const db::Table* table, db::ReadMark& mark, Kept&... kept) {
    // A null table yields a default mark, so a missing table needs no case of its own.
    const db::ReadMark now = table ? table->readMark() : db::ReadMark{};
    // Any difference in the mark empties the containers together, before the question whether the
    // new read is held. They must therefore all depend on the same table. The new mark is stored
    // at once, so the clearing happens once per change.
    if (!(now == mark)) {
        (kept.clear(), ...);
        mark = now;
    }
    return now.held();
}

}  // namespace

// Child lines are finished text made from persons, so they are dropped along with them. Asking may
// itself clear both containers: no iterator or reference into them may be held across a call to
// this method or to person().
bool PersonEntries::keepingPersons() { return keptUnder(db_.ATab, personsMark_, runPersons_, childLines_); }

// Gate to a person's data: true means p() now holds pn, valid and not hidden, with at least the
// requested field groups. On false, p().suppressed tells a hidden person from a missing one. For
// pn below 1 nothing is loaded and p() still describes the previous person, which is why callers
// test pn >= 1 before they ask for suppressed.
bool PersonEntries::person(int pn, reports::phrases::PersonFields need) {
    if (pn < 1)
        return false;
    // The groups are used in two ways: as bits, where each requested bit must be present in
    // fields, and as a number compared with Life further down. The values of PersonFields have to
    // suit both uses.
    const auto groups = static_cast<quint8>(need);
    const bool keep = keepingPersons();
    if (keep) {
        // The current person stays as it is when it is the one asked for: it may hold more
        // than what was kept of it (its texts).
        const reports::phrases::PersonData& current = p();
        // The marks must agree as well as the number. A current person loaded under an earlier
        // read could be out of date although its number matches, and is then fetched anew.
        if (currentMark_ == personsMark_ && current.PN == pn && current.valid && !current.suppressed &&
            (current.fields & groups) == groups) {
            // Counted although no table is touched, just as the reading path below counts its
            // request.
            ctx_->countLookup();
            return true;
        }
        // A kept copy serves only if it holds the requested groups. Since texts are removed from
        // the copies, a request for All that the current person cannot answer falls through to the
        // table.
        const auto kept = runPersons_.constFind(pn);
        if (kept != runPersons_.cend() && (kept->fields & groups) == groups) {
            ctx_->takeKeptPerson(*kept);
            currentMark_ = personsMark_;
            return true;
        }
    }
    ctx_->countLookup();
    // A person kept is named again at every level: its life dates are read with it.
    if (keep && groups < static_cast<quint8>(PersonFields::Life))
        need = PersonFields::Life;
    // The context can accept a person and still mark it as hidden, so its own answer is not
    // enough: invalid and suppressed records both lead to false here.
    const bool shown = ctx_->SetPerson(pn, need) && p().valid && !p().suppressed;
    // Set even when the person is not shown, because the context has moved to it either way. The
    // tests for valid and suppressed above prevent such a record from being served as a hit later.
    currentMark_ = personsMark_;
    if (!shown)
        return false;
    if (keep) {
        // At the limit the whole map is emptied instead of one entry being picked out. Kept data
        // is only a shortcut, so the cost is some repeated reading. Hidden persons have returned
        // before this point and are not stored.
        if (runPersons_.size() >= kMaxRunPersons)
            runPersons_.clear();
        // The texts (memo, sources, origin) are asked for by the person's own block alone,
        // once: they are not kept, so that a large database is not held in memory.
        reports::phrases::PersonData& kept = *runPersons_.insert(pn, p());
        // The fields mark has to shrink together with the texts. If it still claimed them, a later
        // request for All would accept this copy and the person would appear without sources, memo
        // and cause of death.
        if (kept.fields & ~static_cast<quint8>(PersonFields::Life)) {
            kept.fields = static_cast<quint8>(PersonFields::Life);
            kept.TodesUrs.clear();
            kept.Herkunft.clear();
            kept.Quellen.clear();
            kept.Memo.clear();
        }
    }
    return true;
}

// Placeholder for a person the privacy filter holds back. The text comes from the phrase context
// as RTF; three dots stand in when it is empty, so a hidden person still leaves a visible trace in
// lists and counts.
QString PersonEntries::SuppressedHtml() {
    const QString s = ctx_->SuppressedPersonText();
    return s.isEmpty() ? QStringLiteral("...") : html::RtfToHtml(s).trimmed();
}

// Hands out one read-only cursor per table and index, opened on first use. The map owns it and the
// pointer is only borrowed. Callers asking for the same pair share position and range, so a caller
// should copy its rows out before running code that may use the same cursor.
db::Table* CachedReadCursor(ReadCursors& cursors, const QString& folder, const QString& table, const QString& index) {
    // The folder is not part of the key. One ReadCursors map must therefore serve a single
    // database folder, or a cursor of another folder would be returned.
    const QString key = table + u'|' + index;
    auto it = cursors.find(key);
    if (it != cursors.end())
        return it->second.get();
    std::unique_ptr<db::Table> c;
    try {
        c = std::make_unique<db::Table>();
        c->setDatabaseName(folder);
        c->setTableName(table);
        c->setReadOnly(true);
        c->open();
        c->setIndexFieldNames(index);
    } catch (const std::exception&) {
        // A table that cannot be opened or lacks the index ends as a null entry. It is stored like
        // a good one, so the failed attempt is not repeated for each person, and callers have to
        // test the pointer.
        c.reset();
    }
    db::Table* raw = c.get();
    cursors[key] = std::move(c);
    return raw;
}

// Gives the number of the page a person stands on, or -1 for none. The answer -1 is kept too, so
// persons without a page are not searched again. While links_.work is missing, -1 is returned
// without being kept.
int PersonEntries::pageOf(int pn) {
    if (pn < 1 || !links_.work)
        return -1;
    const auto kept = pages_.constFind(pn);
    if (kept != pages_.cend())
        return *kept;
    int page = 0;
    if (!PersonPageOf(links_, pn, page))
        page = -1;
    if (pages_.size() >= kMaxKeptPages)
        pages_.clear();
    pages_.insert(pn, page);
    return page;
}

// Returns an opening link tag or an empty string. The methods here use it as the question whether
// a person has a page of its own; the links they write come from markedPersonLink.
QString PersonEntries::personLink(int pn) {
    const int page = pageOf(pn);
    return page < 0 ? QString() : PersonLinkOnPage(links_, pn, page, false);
}

// Only the opening tag: whoever inserts it must add the closing one, as LinkedName does. An empty
// result means there is no page, and then no closing tag may follow.
QString PersonEntries::markedPersonLink(int pn) {
    const int page = pageOf(pn);
    return page < 0 ? QString() : PersonLinkOnPage(links_, pn, page, true);
}

db::Table* PersonEntries::cursor(const QString& table, const QString& index) {
    return CachedReadCursor(cursors_, db_.state().DatabaseDir, table, index);
}

// ------------------------------------------------------------------ names

QString PersonEntries::PersonNameHtml(int pn) {
    // An unknown or zero number gives an empty name, a hidden person the placeholder. The number
    // is tested first because p() is left from the previous person when pn is below 1.
    if (!person(pn, PersonFields::Name))
        return pn >= 1 && p().suppressed ? SuppressedHtml() : QString();
    // The test needs lower case and the blank: "verh Meier" becomes "NN.", while the name
    // "Verhoeven" stays. It runs on the raw field, before escaping can change the text.
    QString surname = p().FName;
    if (surname.startsWith(QStringLiteral("verh ")))
        surname = QStringLiteral("NN.");
    surname = EscapedWithEmphasis(surname);
    // The span goes round the main surname before variants and bold type are added, so the mark
    // covers neither the spelling in brackets nor the given name.
    if (on(optid::mKekm) && !surname.isEmpty() && ctx_->HasKekuleNumber(pn))
        surname = QStringLiteral("<span class=\"kek\">") + surname + QStringLiteral("</span>");
    // Variant spellings join the name only with NamBox2 at 0. With 1 they get a text of their own
    // in the person block, so the two settings do not show them twice.
    const bool forms = on(optid::mSchreibw) && number(optid::NamBox2) == 0;
    QString other;
    if (forms) {
        QString f2 = p().FName2;
        // The variant field may begin with separators: ", Maier" becomes "Maier" before it is set
        // in brackets.
        while (!f2.isEmpty() && (f2.front() == u' ' || f2.front() == u','))
            f2.remove(0, 1);
        other = EscapedWithEmphasis(f2.trimmed());
    }
    // Decides where bold type ends. With the option off only the surname is bold and " (Maier)"
    // follows in normal type; with it on, the bracket is added first and "Meier (Maier)" is bold
    // as a whole.
    if (!on(optid::mFN2fett)) {
        if (!surname.isEmpty())
            surname = QStringLiteral("<b>") + surname + QStringLiteral("</b>");
        if (!other.isEmpty())
            surname += QStringLiteral(" (") + other + u')';
    } else {
        if (!other.isEmpty())
            surname += QStringLiteral(" (") + other + u')';
        if (!surname.isEmpty())
            surname = QStringLiteral("<b>") + surname + QStringLiteral("</b>");
    }
    QString given = EscapedWithEmphasis(p().VName);
    if (forms && !p().VName2.trimmed().isEmpty())
        given += QStringLiteral(" (") + EscapedWithEmphasis(p().VName2.trimmed()) + u')';
    QString name;
    // Setting 1 gives "Meier, Otto" and drops the comma when one part is missing. Setting 2 gives
    // "Otto Meier" and the rest "Meier Otto"; these two keep the blank between the parts even if
    // one is empty.
    switch (number(optid::NamBox1)) {
    case 1:
        name = surname.isEmpty() ? given : given.isEmpty() ? surname : surname + QStringLiteral(", ") + given;
        break;
    case 2:
        name = given + u' ' + surname;
        break;
    default:
        name = surname + u' ' + given;
        break;
    }
    return name;
}

// The name is made before the person is selected again with its texts, because PersonNameHtml may
// switch to a kept copy without them. For a hidden person the second selection fails and the
// placeholder already in name is returned.
QString PersonEntries::PersonNameDetailsHtml(int pn) {
    const QString name = PersonNameHtml(pn);
    if (!person(pn, notes_ ? PersonFields::All : PersonFields::Name))
        return name;
    // A person without a page of its own shows its sources' notes beside the name.
    const QString notes = sourceNotes(personSources(), QStringLiteral(" ^"));
    return name + notes + ReligionOccupationSuffix(pn);
}

// Name inside the person's own link. Persons without a page get the plain name, hidden ones the
// placeholder, so the result can be inserted without further tests.
QString PersonEntries::LinkedName(int pn) {
    if (!person(pn, PersonFields::Name))
        return pn >= 1 && p().suppressed ? SuppressedHtml() : QString();
    const QString link = markedPersonLink(pn);
    if (link.isEmpty())
        return PersonNameHtml(pn);
    return link + PersonNameHtml(pn) + QStringLiteral("</a>");
}

// Writes generation and Kekule number before the name, in ancestor runs only; run type 0 with
// value 4 counts as such a run. The generation is padded to two digits, so 3 appears as 03. A kek_
// of 0 or less means no number is set.
QString PersonEntries::KekulePrefixHtml() const {
    const int type = runType_ == 0 && runValue_ == 4 ? 1 : runType_;
    if (type != 1 || kek_ <= 0)
        return QString();
    const int gen = int(db_.Gen(kek_));
    return QString::number(gen).rightJustified(2, u'0') + QStringLiteral("&nbsp;&nbsp;") + numberText(kek_) +
           QStringLiteral("&nbsp;&nbsp;");
}

// ------------------------------------------------------------------ events

// The chosen (or both) events of the birth or death pair of the current person as HTML.
QString PersonEntries::eventPair(bool death, bool both) {
    // Works on the current person, which the caller must have selected with its life dates. Each
    // pair has a main event and a substitute: baptism for birth, burial for death. The main event
    // alone can carry a second date, hence the empty last value of the other.
    const PersonData& d = p();
    EventData first, second;
    if (!death) {
        first = {text(optid::Zgeb), DateKeyToDisplay(d.GebDat), d.GD, d.GebOrt, d.GO, d.GebDat2};
        second = {text(optid::Zget), DateKeyToDisplay(d.TaufDat), d.TD, d.TaufOrt, d.TO, QString()};
    } else {
        first = {text(optid::Zgest), DateKeyToDisplay(d.SterDat), d.SD, d.SterOrt, d.SO, d.SterDat2};
        second = {text(optid::Zbest), DateKeyToDisplay(d.BestDat), d.BD, d.BestOrt, d.BO, QString()};
    }
    // Fallbacks for symbols left empty in the settings. The one for birth and death has to match
    // the fallback in eventLine, which compares the finished text with that sign to recognise an
    // event without data.
    if (first.sign.isEmpty())
        first.sign = death ? QStringLiteral("+") : QStringLiteral("*");
    if (second.sign.isEmpty())
        second.sign = death ? QStringLiteral("b") : QStringLiteral("~");
    const auto flags = reports::phrases::DateFlagsOf(*ctx_);
    // With both set, the two events are written side by side; otherwise the phrase code settles on
    // one of the pair. Either result is RTF and is converted once, after which a closing line
    // break is removed, since callers add their own.
    const QString rtf = both ? reports::phrases::BothEventsPhrase(*ctx_, first, second, flags)
                             : reports::phrases::EventPairPhrase(*ctx_, first, second, flags);
    QString h = html::RtfToHtml(rtf).trimmed();
    if (h.endsWith(QStringLiteral("<br>")))
        h.chop(4);
    return nbsp(h.trimmed());
}

// Common source of the birth and death lines. With entry false it is the short form used for
// partners, children and connected persons; with entry true it belongs to a full entry and brings
// the source notes, which need the texts loaded and so ask for All.
QString PersonEntries::eventLine(int pn, bool death, bool entry) {
    if (!person(pn, entry && notes_ ? PersonFields::All : PersonFields::Life))
        return QString();
    const bool both = entry && number(optid::EinzDplBox) == 0;
    QString s = eventPair(death, both);
    const QString sign = signHtml(text(death ? optid::Zgest : optid::Zgeb), death ? QStringLiteral("+") : QStringLiteral("*"));
    // The empty-line rule: a pair without any data shows nothing (with single events, the
    // birth keeps its sign and the dots, so that the reader sees the gap).
    const bool emptyRule = !entry || death || number(optid::EinzDplBox) == 0;
    const QString bare = s;
    // The blanks are protected ones by now. Taking them out lets one comparison catch "*...", "*
    // ..." and similar forms, all of which mean that nothing is known.
    QString withoutNbsp = bare;
    withoutNbsp.replace(QStringLiteral("&nbsp;"), QString());
    // The entries of the person block carry the notes of the sources marked with the
    // event's sign, also where the event itself shows nothing.
    const QString notes =
        entry ? sourceNotes(personSources(), death ? QStringLiteral("+") : QStringLiteral("*")) : QString();
    // An event without data vanishes, but its notes are still returned. For the short form the
    // notes are empty, so the callers see an empty string and leave out the separator.
    if (emptyRule && (withoutNbsp.isEmpty() || withoutNbsp == sign + kEllipsis || withoutNbsp == kEllipsis))
        return notes;
    // The "aus" rule: an origin qualifier words the place as "aus".
    if ((death ? p().SD : p().GD) == QLatin1String("a")) {
        // The sign, the dots for the missing date and, if set, the word "in" are replaced as a
        // whole. With InOrt on, the text for "* ... in Ulm" becomes "aus Ulm". The qualifier
        // tested is that of birth or death, not that of baptism or burial.
        QString pattern = sign + QStringLiteral("&nbsp;...");
        if (on(optid::InOrt))
            pattern += QStringLiteral("&nbsp;in");
        s.replace(pattern, QStringLiteral("aus"));
    }
    return s + notes;
}

QString PersonEntries::BirthLineHtml(int pn) { return eventLine(pn, false, false); }
QString PersonEntries::DeathLineHtml(int pn) { return eventLine(pn, true, false); }
QString PersonEntries::BirthEntryHtml(int pn) { return eventLine(pn, false, true); }

// Age from birth to death, returned with a leading comma so it can be added straight to the death
// line. Missing or unusable dates, or an empty calculation, give an empty string.
QString PersonEntries::AgeAtDeathHtml(int pn) {
    if (!on(optid::mAlter) || !person(pn, PersonFields::Life))
        return QString();
    const PersonData& d = p();
    // Baptism takes the place of a missing birth date, and burial that of a missing death date
    // below. Both chosen dates must come back with Kind 1, otherwise no age is calculated.
    const DateField birth = FirstOrSecondDateField(DateKeyToDisplay(d.GebDat), d.GD, d.GebDat2,
                                                   DateKeyToDisplay(d.TaufDat), d.TD);
    const DateField death = FirstOrSecondDateField(DateKeyToDisplay(d.SterDat), d.SD, d.SterDat2,
                                                   DateKeyToDisplay(d.BestDat), d.BD);
    if (birth.Kind != 1 || death.Kind != 1)
        return QString();
    const QString age = AgeBetween(birth.DateText, death.DateText, true).trimmed();
    if (age.isEmpty())
        return QString();
    return QStringLiteral(", <i class=\"spec\">Alter:</i>") + nbsp(EscapeText(age));
}

// The death line of a full entry: event, cause of death, age. An empty event line ends it at once,
// so cause and age are not shown on their own.
QString PersonEntries::DeathBlockHtml(int pn) {
    const QString d = eventLine(pn, true, true);
    if (d.isEmpty())
        return QString();
    QString s = u' ' + d;
    // The person is asked for again with All because the cause belongs to the texts that kept
    // copies lack. The life dates alone may have been served from such a copy.
    if (on(optid::mTU) && person(pn, PersonFields::All) && !p().TodesUrs.trimmed().isEmpty()) {
        const QString cause = QStringLiteral(" (") + withSourceNotes(EscapeText(p().TodesUrs.trimmed())) + u')';
        // Looks for a comma followed by a plain blank. The blanks of the event itself are already
        // protected and do not match, so the cause otherwise goes to the end of the line.
        const int comma = s.indexOf(QStringLiteral(", "));
        if (comma >= 0)
            s.insert(comma, cause);
        else
            s += cause;
    }
    return s + AgeAtDeathHtml(pn);
}

// ------------------------------------------------------------------ religion, sources, numbers

QString PersonEntries::ReligionOccupationHtml(int pn) {
    if (!person(pn, PersonFields::Name) || !on(optid::mRel) || p().Rel.trimmed().isEmpty())
        return QString();
    // The closing full stop is decided from the raw text rather than the escaped one, where an
    // entity could stand at the end.
    const QString rel = p().Rel.trimmed();
    return EscapeText(rel) + reports::phrases::FullStop(rel);
}

QString PersonEntries::ReligionOccupationSuffix(int pn) {
    const QString r = ReligionOccupationHtml(pn);
    return r.isEmpty() ? QString() : QStringLiteral(", ") + r;
}

// Writes the person's source field. Text before the first dollar sign is shown as it stands, and
// the pieces after it are references: "Kirchenbuch $S1$S2" gives "Kirchenbuch" followed by "S1;
// S2", linked where the source list holds them. An empty outcome writes no label either.
QString PersonEntries::SourceLineHtml(int pn) {
    if (!on(optid::mQuell) || !person(pn, PersonFields::All))
        return QString();
    const QString keys = p().Quellen;
    const int dollar = keys.indexOf(u'$');
    const QString plain = EscapeText((dollar >= 0 ? keys.left(dollar) : keys).trimmed());
    QString refs;
    // The references are dropped when elimZitat is on together with a QuGrp above 0. The plain
    // text before the dollar sign is still written in that case.
    if (dollar >= 0 && !(on(optid::elimZitat) && number(optid::QuGrp) > 0)) {
        QStringList words;
        for (const QString& part : keys.mid(dollar).split(u'$', Qt::SkipEmptyParts)) {
            const QString w = part.trimmed();
            if (w.isEmpty())
                continue;
            // Without a source list a piece that is an address as a whole becomes one link. With a
            // list it takes the way below, where an address is recognised word by word.
            if (IsLinkableWebAddress(w) && !links_.sources) {
                words << HtmlLink(w);
                continue;
            }
            // A reference with page parts ("S1/S0001/page_02"): the key and every part the
            // source list holds are linked, the other parts stay text.
            const QString head = SourceReferenceHead(w);
            QString rest = w;
            QString linked;
            // A head with a blank would be torn into words by the token loop. It is linked in one
            // piece first, and only if the list knows it: SourceLink then returns more than the
            // escaped text. The rest behind it goes through the loop.
            if (links_.sources && head.contains(u' ') && SourceLink(links_, head) != EscapeText(head)) {
                linked = SourceLink(links_, head);
                rest = w.mid(w.indexOf(head) + head.size());
            }
            // A web address among the words is linked as the address.
            for (const SourceReferenceToken& t : SourceReferenceTokens(rest))
                linked += t.word && IsLinkableWebAddress(t.text) ? HtmlLink(t.text)
                          : t.word && links_.sources          ? SourceLink(links_, t.text)
                                                              : EscapeText(t.text);
            words << linked;
        }
        refs = words.join(QStringLiteral("; "));
    }
    // The gap is written only if both parts exist, so neither leading nor trailing blanks arise
    // when one is missing.
    const QString t = plain.isEmpty() ? refs : refs.isEmpty() ? plain : plain + QStringLiteral("   ") + refs;
    if (t.trimmed().isEmpty())
        return QString();
    return QStringLiteral("<i class=\"spec\">Quellen: </i>") + t + kBr;
}

// Lists a person's Kekule numbers, except leaveOut, under a label. Without force a leaveOut of at
// least 1 is required; the person block passes force and 0, so no number is left out there.
QString PersonEntries::FurtherKekuleNumbersHtml(int pn, bool force, double leaveOut) {
    if (!on(optid::mKekNrn) || !(force || leaveOut >= 1))
        return QString();
    ctx_->countLookup();
    const QList<double> numbers = kekuleNumbers(pn);
    QString s;
    int listed = 0;
    for (double k : numbers) {
        if (k == leaveOut)
            continue;
        // At most 17 numbers are written. With 20 numbers and none left out, 17 appear and then
        // "sowie weitere, insgesamt 20"; with exactly 17 the loop ends before this test and
        // nothing is added. The total counts the number left out as well.
        if (listed == 17) {
            s += QStringLiteral(" sowie weitere, insgesamt ") + QString::number(numbers.size());
            break;
        }
        s += listed == 0 ? QStringLiteral("<i class=\"spec\">Kekule-Nr. </i>") + numberText(k)
                         : QStringLiteral(", ") + numberText(k);
        ++listed;
    }
    return listed > 0 ? s + kBr : QString();
}

// An inactive Kekule table means no numbers. If the separate cursor cannot be had, FillKekBox of
// the database answers instead.
QList<double> PersonEntries::kekuleNumbers(int pn) {
    QList<double> numbers;
    if (!db_.KekTab || !db_.KekTab->isActive())
        return numbers;
    // The numbers FillKekBox lists, read through a cursor of this object: its range stays
    // (taking it off would walk to the table's first row), and the main window's Kekule
    // table keeps its order and row.
    db::Table* k = ctx_->RunTable(db_.KekTab->tableName(), f::InxPN);
    if (!k)
        return db_.FillKekBox(pn);
    // A read error ends the listing quietly: the numbers gathered so far are returned, and the
    // page is still written.
    try {
        k->setRange({pn}, {pn});
        for (; !k->eof(); k->next())
            numbers << k->fieldByName(f::Kekule).asFloat();
    } catch (const std::exception&) {
    }
    return numbers;
}

// Turns "PN=" plus digits in finished HTML into links. In "siehe PN=12Otto Meier, Ulm" the
// reference disappears and the link spans "Otto Meier", up to the comma. The lookups go through
// person(), so the current person may be another one afterwards.
QString PersonEntries::ResolvePersonReferences(const QString& textIn) {
    QString s = textIn;
    int from = 0;
    for (;;) {
        const int at = s.indexOf(QStringLiteral("PN="), from);
        if (at < 0)
            break;
        int end = at + 3;
        // Plain ASCII digits only, because isDigit also accepts digits of other scripts that toInt
        // does not read.
        while (end < s.size() && s.at(end).isDigit() && s.at(end).unicode() < 128)
            ++end;
        const int pn = s.mid(at + 3, end - at - 3).toInt();
        // The reference is removed whether or not a link follows, so readers do not see raw
        // numbers. With no digits, or a number too large for int, pn is 0 and nothing is linked.
        s.remove(at, end - at);
        // Only a person the privacy filter lets through and who has a page is linked.
        const QString link = pn >= 1 && person(pn, PersonFields::Visibility) ? markedPersonLink(pn) : QString();
        if (!link.isEmpty()) {
            s.insert(at, link);
            // The end of the text is the default end of the link. The nearest of the stops below
            // wins, searched from behind the inserted tag so that characters in its address do not
            // count.
            int close = s.size();
            const int after = at + link.size();
            // A later reference ends the link as well: it is resolved on its own, and links
            // do not nest.
            for (const QString& stop : {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral(","),
                                        QStringLiteral("&gt;"), QStringLiteral("PN=")}) {
                const int i = s.indexOf(stop, after);
                if (i >= 0 && i < close)
                    close = i;
            }
            s.insert(close, QStringLiteral("</a>"));
            // Continues behind the closing tag, which is four characters long. The inserted
            // address is thereby not searched, and a reference that ended this link is met next.
            from = close + 4;
        } else {
            from = at;
        }
    }
    return s;
}

// ------------------------------------------------------------------ parents and marriages

QString PersonEntries::DescentLineHtml(int pn) {
    // Written for run types 0 and 2 only, and only when the member set has been given. The link
    // callback hands every person of the line to the small link function instead of the page link
    // used elsewhere.
    if (!on(optid::mVorspann) || (runType_ != 0 && runType_ != 2) || !descentMembers_)
        return QString();
    lists::DescentLeadIn leadIn(*ctx_);
    const QString lines = leadIn.ClanLeadInHtml(pn, lists::MembersOf(descentMembers_), [this](int p) { return miniPersonLinkTag(links_, p); });
    if (lines.isEmpty())
        return QString();
    // The foldable form opens a second div for the text that can be hidden and must close two at
    // the end; the plain form opens and closes one. Opening and closing choices have to be changed
    // together.
    const bool foldable = on("mTxteinaus");
    return QStringLiteral("<div class=\"klapp nojav\" style=\"font-size:0.8em\"><i class=\"spec\" "
                          "style=\"font-size:1.25em\">Abstammungslinie:</i>") +
           (foldable ? QStringLiteral("<span class=\"auf\">[-]</span><span class=\"zu\">[+]</span><div class=\"txt\">")
                     : QStringLiteral("<br>")) +
           lines + (foldable ? QStringLiteral("</div></div>") : QStringLiteral("</div>"));
}

// Takes the parents' numbers as values because selecting the father already replaces the current
// person the mother's number would be read from.
QString PersonEntries::ParentsHtml(int father, int mother) {
    QString s;
    const auto one = [&](int pn, const QString& label) {
        if (pn < 1)
            return;
        if (!person(pn, PersonFields::Visibility)) {
            if (p().suppressed)
                s += label + SuppressedHtml() + kBr;
            return;
        }
        // A parent without a page is shown with notes, religion and occupation, since there is no
        // other place for them. One with a page gets just the linked name.
        s += label + (personLink(pn).isEmpty() ? PersonNameDetailsHtml(pn) : LinkedName(pn)) + kBr;
    };
    one(father, QStringLiteral("<i class=\"spec\">Vater: </i>"));
    one(mother, QStringLiteral("<i class=\"spec\">Mutter: </i>"));
    // The last break is taken off because the caller adds one after every non-empty part.
    if (s.endsWith(kBr))
        s.chop(kBr.size());
    return s;
}

// Reads a person's marriages in the order of its own ordinal, marked or not; callers pick those
// whose selected value is "X". The sex "m" searches the husband column, anything else the wife
// column.
QList<PersonEntries::MarriageRow> PersonEntries::marriages(int pn, const QString& sex) {
    QList<MarriageRow> rows;
    const bool man = sex == QLatin1String("m");
    // Number and role share one key: person 7 has key 15 as a husband and 14 as a wife, so the two
    // lists cannot be confused.
    const qint64 key = qint64(pn) * 2 + (man ? 1 : 0);
    db::Table* e = cursor(t::Ehen, man ? QStringLiteral("PNM;ENrM") : QStringLiteral("PNF;ENrF"));
    if (!e)
        return rows;
    const bool keep = keptUnder(e, marriagesMark_, runMarriages_);
    if (keep)
        if (const auto kept = runMarriages_.constFind(key); kept != runMarriages_.cend())
            return *kept;
    ctx_->countLookup();
    // The cursor is this object's own: its range stays until the next person's replaces it
    // (taking it off would walk the whole table to its first row).
    e->setRange({pn}, {pn});
    // The rows are copied out completely before the method returns. While a caller goes through
    // them it asks for marriages of partners and children, which moves this same cursor.
    for (; !e->eof(); e->next()) {
        MarriageRow m;
        m.en = e->value(f::EN).toInt();
        m.pnm = e->value(f::PNM).toInt();
        m.pnf = e->value(f::PNF).toInt();
        m.enrM = e->value(f::ENrM).toInt();
        m.enrF = e->value(f::ENrF).toInt();
        m.kind = e->value(f::MarriageKind).toString().trimmed();
        m.selected = e->value(f::V).toString().trimmed();
        m.date = e->value(f::Datum).toString();
        m.d = e->value(f::D).toString();
        m.place = e->value(f::Ort).toString();
        m.o = e->value(f::O).toString();
        m.text = e->value(f::Text).toString();
        m.memo = e->value(f::Memo).toString();
        rows << m;
    }
    if (keep) {
        if (runMarriages_.size() >= kMaxRunPersons)
            runMarriages_.clear();
        runMarriages_.insert(key, rows);
    }
    return rows;
}

// The marriage's date and place as the event phrase gives them, led by a blank, with the
// source notes of the marriage (and of the sources the caller names).
QString PersonEntries::marriageEventText(const MarriageRow& m, const QString& sources) {
    // The body of a marriage line without sign or partner. Notes are looked up with the sign "o"
    // from the caller's sources joined with those of the marriage memo; without a notes object
    // that joining is skipped.
    const auto flags = reports::phrases::DateFlagsOf(*ctx_);
    QString body = nbsp(
        html::RtfToHtml(reports::phrases::EventPhrase(*ctx_, m.date, m.d, QString(), flags, m.o, m.place)).trimmed());
    // The sign stands directly before this text in bold, so a blank is needed between them. The
    // phrase may bring one already, which must not be doubled.
    if (!body.isEmpty() && !body.startsWith(QStringLiteral("&nbsp;")))
        body.prepend(QStringLiteral("&nbsp;"));
    if (notes_)
        body += sourceNotes(AppendSourceKeys(sources, m.memo, true), QStringLiteral("o"));
    return body;
}

// What stands before the partner: " von " for a divorce or separation, " mit " otherwise,
// with "mEmit"; two blanks without it.
QString PersonEntries::marriageSeparator(const MarriageRow& m) const {
    // The kind is compared in upper case, so "t" and "T" act alike. The same holds in
    // marriageSign, which keeps sign and wording in step.
    const QString kindUpper = m.kind.toUpper();
    return on(optid::mEmit) ? (kindUpper == u'T' || kindUpper == u'S' ? QStringLiteral(" von ") : QStringLiteral(" mit "))
                       : QStringLiteral("  ");
}

// The marriage's sign (union, divorce or marriage, from the user's symbols), the ordinals
// "own/other" where the person married more than once, and a marriage's own kind.
QString PersonEntries::marriageSign(const MarriageRow& m, int n, int own, int other) {
    const QString kindUpper = m.kind.toUpper();
    // The pair is shown when n exceeds 1 or either partner married again: own 1 and other 2
    // multiply to 2 and give "1/2", while 1 and 1 with a single marriage give nothing. An ordinal
    // of 0 makes the product 0.
    const QString ordinal = n > 1 || own * other > 1
                                ? QStringLiteral("&nbsp;") + QString::number(own) + u'/' + QString::number(other)
                                : QString();
    if (kindUpper == u'U')
        return signHtml(text(optid::Zunehel), QStringLiteral("o-o")) + ordinal;
    if (kindUpper == u'T' || kindUpper == u'S')
        return signHtml(text(optid::Zschei), QStringLiteral("o|o")) + ordinal;
    // Union and divorce are told by their signs above. An ordinary marriage with a kind of its own
    // has that kind written after the sign.
    return signHtml(text(optid::Zverh), QStringLiteral("oo")) + ordinal +
           (m.kind.isEmpty() ? QString() : u' ' + EscapeText(m.kind));
}

// Writes a complete marriage line: sign, event, partner and remark. It moves the current person to
// the partner and beyond, so ownSources must be collected by the caller beforehand.
// previousOrdinal carries the ordinal from line to line and is updated here.
QString PersonEntries::marriageLine(const MarriageRow& m, int pn, const QString& sex, int n, int& previousOrdinal,
                                   const QString& ownSources) {
    const bool man = sex == QLatin1String("m");
    const int partner = man ? m.pnf : m.pnm;
    const int own = man ? m.enrM : m.enrF;
    const int other = man ? m.enrF : m.enrM;
    QString body = marriageEventText(m, ownSources);
    const QString separator = marriageSeparator(m);
    // A row without a partner, or one repeating the previous ordinal, is written from its text
    // instead of a person. The caller's start value matters: starting from 0, a first row with
    // ordinal 0 counts as a repetition, starting from -1 it does not.
    if (partner < 1 || own == previousOrdinal) {
        if (number(optid::KindGrp) == 1) {
            QString t = m.text.trimmed();
            // For a single marriage the word "unbekannt" tells the reader nothing and is dropped.
            // With several marriages it stays, so that the line can be told from the others.
            if (n == 1 && t == QLatin1String("unbekannt"))
                t.clear();
            if (!t.isEmpty()) {
                // The age is taken from the text as stored, before the signs in it are reworded
                // below.
                const QString age = on(optid::mAlter) ? reports::entries::marriageTextAge(t) : QString();
                // "+<." and "+<=." say the partner died before the date.
                if (const qsizetype at = t.indexOf(QStringLiteral("+<.")); at >= 0)
                    t.replace(at + 1, 2, QStringLiteral("vor "));
                if (const qsizetype at = t.indexOf(QStringLiteral("+<=.")); at >= 0)
                    t.replace(at + 1, 3, QStringLiteral("vor "));
                // Escaping follows the rewording: it would turn the "<" of "+<." into an entity
                // and the search would fail. As it is, "+<.1900" has already become "+vor 1900"
                // here.
                t = EscapeText(t);
                if (!age.isEmpty())
                    t += QStringLiteral(", ") + EscapeText(age);
                // The dagger is put in after escaping, since its ampersand would otherwise be
                // escaped and the entity shown as text.
                t.replace(u'+', QStringLiteral("&dagger;"));
                // The first word is set in bold as the surname: "Meier Anna" has "Meier" bold.
                // Without a blank the whole text is bold.
                const int blank = t.indexOf(u' ');
                t = QStringLiteral("<b>") + (blank >= 0 ? t.left(blank) + QStringLiteral("</b>") + t.mid(blank)
                                                        : t + QStringLiteral("</b>"));
                body += separator + t;
            }
        } else if (on(optid::mEText) && !m.text.trimmed().isEmpty()) {
            body += QStringLiteral(", ") + withSourceNotes(EscapeText(m.text.trimmed()));
        }
    } else if (person(partner, PersonFields::Visibility)) {
        body += separator + LinkedName(partner) + PartnerParentsHtml(partner);
        if (number(optid::PartBox) > 0) {
            const QString b = BirthLineHtml(partner);
            const QString d = DeathLineHtml(partner);
            if (!b.isEmpty())
                body += QStringLiteral(", ") + b;
            if (!d.isEmpty())
                body += QStringLiteral(", ") + d;
        }
        if (on(optid::mEText) && !m.text.trimmed().isEmpty()) {
            // A remark that begins with a capital letter starts a new sentence after ". ", any
            // other goes on after ", ". So "Scheidung 1920" follows a full stop, and "kinderlos"
            // or a digit a comma.
            const QChar c = m.text.trimmed().front();
            const bool upper = (c >= u'A' && c <= u'Z') || (c >= u'À' && c <= u'Ö') || (c >= u'Ø' && c <= u'Þ');
            body += (upper ? QStringLiteral(". ") : QStringLiteral(", ")) +
                    withSourceNotes(EscapeText(m.text.trimmed()));
        }
    } else {
        body += u' ' + SuppressedHtml();
    }
    // Remembered for the caller's next row, whichever branch was taken.
    previousOrdinal = own;
    // Puts the person table back on the owner's row after the partner's data was read. The phrase
    // context is not reset by this, so callers that go on using p() select the person themselves.
    db_.GoToPN(pn);
    return QStringLiteral("<b class=\"ehe\">") + marriageSign(m, n, own, other) + QStringLiteral("</b>") + body +
           reports::phrases::FullStop(body);
}

// The parents of a partner in angle brackets, for partners without a page of their own; with a
// page they are found there. partnerParents_ switches the addition off for short lists.
QString PersonEntries::PartnerParentsHtml(int partner) {
    if (!partnerParents_ || !on(optid::mPElt) || !personLink(partner).isEmpty() || !person(partner, PersonFields::Name))
        return QString();
    // Both numbers are copied before the loop, because naming the father makes him the current
    // person.
    const int father = p().Vater;
    const int mother = p().Mutter;
    QStringList parents;
    for (const int parent : {father, mother}) {
        if (parent < 1)
            continue;
        if (person(parent, PersonFields::Name))
            parents << LinkedName(parent) + ReligionOccupationSuffix(parent);
        else if (p().suppressed)
            parents << SuppressedHtml();
    }
    // The loop leaves a parent selected. The partner becomes current again so that the caller
    // finds the person it was writing about.
    person(partner, PersonFields::Visibility);
    return parents.isEmpty() ? QString() : QStringLiteral(" &lt;") + parents.join(QStringLiteral(" und ")) + QStringLiteral("&gt;");
}

// Marked marriages in the short form of the index, each on an indented line. It uses the same
// marriageLine as the person block and merely switches off two of its additions for the duration.
QString PersonEntries::IndexMarriagesHtml(int pn) {
    if (!person(pn, PersonFields::Name))
        return QString();
    const QString sex = p().Geschl.left(1).toLower();
    const QList<MarriageRow> rows = marriages(pn, sex);
    const int n = int(std::count_if(rows.begin(), rows.end(), [](const MarriageRow& m) { return m.selected == u'X'; }));
    if (n <= 0)
        return QString();
    // The lines carry no source notes and no partners' parents.
    reports::sources::HtmlSourceNotes* const notes = notes_;
    notes_ = nullptr;
    partnerParents_ = false;
    // The guard also runs when an exception leaves the loop, so later entries get their notes
    // back. notes_ receives its former value, partnerParents_ is set to true.
    const auto restore = qScopeGuard([&] {
        notes_ = notes;
        partnerParents_ = true;
    });
    QString s;
    int previous = 0;
    for (const MarriageRow& m : rows) {
        if (m.selected != u'X')
            continue;
        // A line that ends in four dots is left out. Since the opening full stop is tied to s
        // being empty, it goes to the first line actually written, not to the first marriage.
        const QString line = marriageLine(m, pn, sex, n, previous, QString());
        // The full stop before the first line ends the entry; each line ends with its own.
        if (!line.endsWith(QStringLiteral("....")))
            s += (s.isEmpty() ? QStringLiteral(".<br>&nbsp;&nbsp;") : QStringLiteral("<br>&nbsp;&nbsp;")) + line;
    }
    person(pn, PersonFields::Visibility);
    return s;
}

// Witnesses are the persons connected to a marriage by the kind "TRZ". The number found is
// returned in count, and callers add the text only if it is above 0.
QString PersonEntries::WitnessesHtml(int en, int& count) {
    QList<int> persons;
    for (const ConnectedRow& r : connectedRows(QStringLiteral("TRZ"), false, en, 0))
        persons << r.pn;
    count = int(persons.size());
    if (count <= 0)
        return QString();
    QString s;
    if (count == 1) {
        // The female word needs a witness that may be shown: for a hidden one person() fails and
        // the general word is used, so the label does not give the sex away.
        const bool female = person(persons[0], PersonFields::Name) && p().Geschl.startsWith(u'f');
        s = female ? QStringLiteral("<i class=\"spec\">Trauzeugin: </i>") : QStringLiteral("<i class=\"spec\">Trauzeuge: </i>");
        s += connectedLine(persons[0], 0, on(optid::mVPElt), QString());
    } else {
        s = QStringLiteral("<i class=\"spec\">Trauzeugen: </i>");
        int i = 0;
        for (int w : persons)
            s += kBr + QString::number(++i) + QStringLiteral(")&nbsp;") + connectedLine(w, 0, on(optid::mVPElt), QString()) +
                 QStringLiteral("&nbsp;");
    }
    return s;
}

// The marked marriages of a person, each in its own item. With withChildren the children follow
// under their marriage; otherwise ChildrenBlockHtml lists them in a block of their own.
QString PersonEntries::MarriagesHtml(int pn, bool withChildren) {
    if (!person(pn, notes_ ? PersonFields::All : PersonFields::Name))
        return QString();
    const QString sex = p().Geschl.left(1).toLower();
    const QList<MarriageRow> rows = marriages(pn, sex);
    const int n = int(std::count_if(rows.begin(), rows.end(), [](const MarriageRow& m) { return m.selected == u'X'; }));
    // Collected before the loop, as marriageLine makes other persons current and p() would then
    // give a partner's sources.
    const QString ownSources = personSources();
    QString s;
    int previous = 0;
    for (const MarriageRow& m : rows) {
        if (m.selected != u'X')
            continue;
        QString line = marriageLine(m, pn, sex, n, previous, ownSources);
        if (on(optid::mTRZ)) {
            int c = 0;
            const QString w = WitnessesHtml(m.en, c);
            if (c > 0)
                line += kBr + w;
        }
        if (withChildren) {
            int c = 0;
            // Children written in the marriage memo come first when KindGrp is 1. The database is
            // asked only if the memo names none, so that a child is not listed twice.
            QString children = number(optid::KindGrp) == 1 ? MemoChildrenHtml(m.memo, pn, c) : QString();
            if (c == 0)
                children += DatabaseChildrenHtml(m.pnm, m.pnf, c);
            const QString word = c == 1 ? QStringLiteral("Kind") : QStringLiteral("Kinder");
            const QString heading = QStringLiteral("<i class=\"spec\">") + word + QStringLiteral(": </i>");
            line += kBr + heading + (c > 0 ? kBr + children : QStringLiteral(" - ") + kBr);
        }
        s += kItemOpen + line + kItemClose;
    }
    person(pn, PersonFields::Visibility);
    return s;
}

// Further marriages and the marriage memos, as a section of its own. The parameter n is the number
// of marked marriages and also controls the ordinals in the signs. The result goes where the
// builders left their placeholder in the person block.
QString PersonEntries::MarriageSupplementsHtml(int pn, int n, const QString& sex) {
    if (!person(pn, notes_ ? PersonFields::All : PersonFields::Visibility))
        return QString();
    const QString marriageSign = QStringLiteral("o");
    QList<MarriageRow> rows = marriages(pn, sex);
    const bool man = sex == QLatin1String("m");
    // Rows whose own ordinal is above 100 are taken out before anything is counted, so they do not
    // make the section appear.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [man](const MarriageRow& m) { return (man ? m.enrM : m.enrF) > 100; }),
               rows.end());
    const bool memos = on(optid::mEMemo);
    // The section is worth writing if there are more rows than marked ones, or if some memo still
    // has text once the source keys of the marriage sign are removed. After that the loop writes
    // all remaining rows, marked ones included.
    bool wanted = rows.size() > n;
    for (int i = 0; !wanted && memos && i < rows.size(); ++i)
        wanted = !reports::sources::StripEventSignKeys(rows[i].memo, marriageSign, true).trimmed().isEmpty();
    if (!wanted)
        return QString();
    const QString ownSources = personSources();
    QString s;
    // Starts below any stored ordinal from 0 upwards, so a first row with ordinal 0 is written
    // with its partner and not taken for a repetition.
    int previous = -1;
    for (const MarriageRow& m : rows) {
        QString line = marriageLine(m, pn, sex, n, previous, ownSources);
        // Marked marriages had their witnesses written by MarriagesHtml; only the others still
        // lack them.
        if (m.selected != u'X' && on(optid::mTRZ)) {
            int c = 0;
            const QString w = WitnessesHtml(m.en, c);
            if (c > 0)
                line += kBr + w;
        }
        if (!line.isEmpty())
            s += kItemOpen + line + kItemClose;
        if (!memos)
            continue;
        // The order matters: source keys are removed first, then attachments are worked into the
        // text, then it becomes RTF and last HTML, where the remaining source keys turn into
        // notes.
        QString memo = reports::sources::StripEventSignKeys(m.memo, marriageSign, true);
        memo = reports::entries::TextAttachments(partsContext(), memo, kPersonOverviewKind);
        memo = MemoToRtf(memo, on(optid::mSecret), on(optid::mBild), MemoInput::EscapedRtf);
        while (memo.startsWith(u' '))
            memo.remove(0, 1);
        // A memo that consists of nothing but a line break would leave an empty gap and is passed
        // over.
        if (memo.trimmed().isEmpty() || memo == QLatin1String("\\line "))
            continue;
        memo.replace(QStringLiteral("\\line {\\fs09 \\line }\\line"), QStringLiteral("\\line {\\fs09 \\line }"));
        const QString h = withSourceNotes(RtfToHtml(memo));
        if (h.isEmpty())
            continue;
        // A memo that opens with a source reference stays inside its marriage's item.
        if (memo.startsWith(u'/') && s.endsWith(kItemClose)) {
            // The closing tag of the item just written is taken off, the memo put behind the
            // marriage line, and the same closing text written again. The tags stay balanced only
            // while that text equals kItemClose.
            s.chop(kItemClose.size());
            s += h + QStringLiteral("</div>\r\n");
        } else {
            s += h;
        }
    }
    // Both positions go back to the owner: the phrase context through person() and the database
    // row through GoToPN. The lines and memos above may have moved either.
    person(pn, PersonFields::Visibility);
    db_.GoToPN(pn);
    if (s.isEmpty())
        return s;
    return QStringLiteral("<i class=\"spec\">Erg&#228;nzungen zu Ehen und Partnerschaften: </i>") + kBr + s;
}

// Children of a couple from the database. The finished text is kept after the first request and
// handed out once more, which suits a couple listed under each of its two members.
QString PersonEntries::DatabaseChildrenHtml(int father, int mother, int& count) {
    // Father in the upper 32 bits, mother in the lower ones. The cast to unsigned keeps the
    // mother's value from spreading into the upper half.
    const qint64 couple = (qint64(father) << 32) | quint32(mother);
    // Reuse needs conditions under which the text comes out the same: no source notes, partners'
    // parents switched on, both parents known, and persons still kept from an open read.
    const bool reuse = !notes_ && partnerParents_ && father > 0 && mother > 0 && keepingPersons();
    if (reuse) {
        // The entry is moved out and erased before use, so each kept list serves once and the map
        // does not hold text that has done its work.
        if (auto made = childLines_.find(couple); made != childLines_.end()) {
            ChildLines lines = std::move(made.value());
            childLines_.erase(made);
            ctx_->countLookup();
            count = lines.count;
            // childrenHtml would have left the last child selected. That side effect is repeated
            // here, so that a caller finds the same person and table row whether the text was made
            // or reused.
            if (lines.last > 0) {
                person(lines.last, PersonFields::Visibility);
                db_.GoToPN(lines.last);
            }
            return lines.html;
        }
    }
    int last = 0;
    QString s = childrenHtml(father, mother, count, last);
    if (reuse) {
        if (childLines_.size() >= kMaxChildLines)
            childLines_.clear();
        childLines_.insert(couple, ChildLines{s, count, last});
    }
    return s;
}

// Writes one item per child and returns the number and the last child's person number, or 0,
// through count and last. Each child passes the privacy filter on its own.
QString PersonEntries::childrenHtml(int father, int mother, int& count, int& last) {
    ctx_->countLookup();
    const QList<int> children = ctx_->childReads().Children(father, mother, false);
    last = children.isEmpty() ? 0 : children.last();
    count = int(children.size());
    QString s;
    int i = 0;
    for (int child : children) {
        ++i;
        s += kItemOpen;
        // Numbers appear only with several children. A child that cannot be shown keeps its place,
        // number and placeholder, so the numbering agrees with count.
        const QString ordinal = count > 1 ? QString::number(i) + QStringLiteral(")&nbsp;") : QString();
        if (person(child, PersonFields::Name)) {
            s += ordinal + (personLink(child).isEmpty() ? PersonNameDetailsHtml(child)
                                                                : LinkedName(child) + ReligionOccupationSuffix(child)) +
                 kBr;
            const QString sex = p().Geschl.left(1).toLower();
            // KindBox sets the depth. Up to 2, birth and death follow in short form; above 2, a
            // child without a page gets ChildDetailsHtml; above 1, marked marriages are added as
            // well. From 4 the details include the memo, and above 4 its pictures.
            const int box = number(optid::KindBox);
            // A child with a page of its own keeps the short line: the details stand there.
            if (box <= 2 || !personLink(child).isEmpty()) {
                QString life = BirthLineHtml(child);
                const QString death = DeathLineHtml(child);
                // A death phrase that still has dots in it lacks some data and is left out of the
                // short line. The birth has no such test here.
                if (!death.isEmpty() && !death.contains(kEllipsis))
                    life += (life.isEmpty() ? QString() : QStringLiteral(", ")) + death;
                if (!life.isEmpty())
                    s += life + kBr;
            } else {
                const QString details = ChildDetailsHtml(child);
                if (!details.isEmpty())
                    s += details + (details.endsWith(kBr) ? QString() : kBr);
            }
            if (box > 1) {
                const QList<MarriageRow> rows = marriages(child, sex);
                const int x = int(std::count_if(rows.begin(), rows.end(), [](const MarriageRow& m) { return m.selected == u'X'; }));
                if (x > 0)
                    s += ChildMarriagesHtml(child, x, sex);
            }
        } else {
            s += (count > 1 ? QString::number(i) + QStringLiteral(") ") : QString()) + SuppressedHtml() + kBr;
        }
        s += kItemClose;
    }
    return s;
}

// The full particulars of a child that has no page of its own: birth, godparents, death and memo.
// Breaks are put before the parts, so the result need not end with one and the caller adds it when
// missing.
QString PersonEntries::ChildDetailsHtml(int child) {
    if (!person(child, PersonFields::All))
        return QString();
    // The memo is copied while the texts are loaded. The calls that follow may make a kept copy
    // current, and that one has no memo.
    const QString memoField = p().Memo;
    QString s = BirthEntryHtml(child);
    // The godparents field is not part of the person data but is read from the table row, which is
    // why the table has to be moved to the child first. If that fails the field counts as empty.
    const QString godparentsField =
        on(optid::mPatF) && db_.GoToPN(child) ? db_.ATab->value(f::TaufPat).toString().trimmed() : QString();
    if (!godparentsField.isEmpty()) {
        QString g = EscapeText(godparentsField);
        if (!g.endsWith(u'.'))
            g += u'.';
        s += kBr + QStringLiteral("<i class=\"spec\">Paten: </i>") + withSourceNotes(g);
    }
    const QString death = DeathBlockHtml(child);
    if (!death.isEmpty())
        s += kBr + death;
    if (on(optid::mPatT)) {
        int c = 0;
        const QString g = GodparentsHtml(child, false, c);
        if (c > 0)
            s += kBr + g;
    }
    const int box = number(optid::KindBox);
    // The memo is written through the second context, whose current person is separate from p().
    // It must be set to the child too, or heading and pictures would belong to whoever it held
    // last.
    if (on(optid::mPMemo) && box >= 4 && partsContext().SetPerson(child)) {
        const bool pictures = box > 4;
        const QString heading =
            (on(optid::mBild) && pictures && memoField.contains(QStringLiteral("~~")) ? QStringLiteral("Notizen / Bilder zu ")
                                                                                  : QStringLiteral("Notizen zu ")) +
            RtfToHtml(reports::phrases::PersonNameText(partsContext())) + kBr;
        // Pictures only with "+ Memo-Bilder"; otherwise their links leave the memo.
        const QString attached = pictures ? reports::entries::TextAttachments(partsContext(), memoField, kPersonOverviewKind)
                                          : reports::entries::PersonPicturesText(partsContext(), memoField, false, false);
        QString memo = withSourceNotes(
            RtfToHtml(MemoToRtf(attached, on(optid::mSecret), on(optid::mBild), MemoInput::EscapedRtf)));
        if (!memo.trimmed().isEmpty()) {
            // Trailing breaks are reduced to exactly one, however many empty lines the memo ends
            // with.
            while (memo.endsWith(kBr))
                memo.chop(kBr.size());
            memo += kBr;
            if (!s.isEmpty() && !s.endsWith(kBr))
                s += kBr;
            // The heading appears only in the collapsible form, where it serves as the line to
            // click. Without mZwiUeb the memo stands alone.
            s += on(optid::mZwiUeb) ? WrapCollapsibleIndented(QStringLiteral("<i class=\"spec\">") + heading + QStringLiteral("</i>"),
                                                         memo, on("mTxteinaus"))
                               : memo;
        }
    }
    person(child, PersonFields::Visibility);
    db_.GoToPN(child);
    return s;
}

// Marked marriages of a child, shorter than marriageLine: no remark, no life dates of the partner,
// no test for repeated ordinals. The count n is passed in by the caller, which has just determined
// it.
QString PersonEntries::ChildMarriagesHtml(int child, int n, const QString& sex) {
    if (!person(child, notes_ ? PersonFields::All : PersonFields::Visibility))
        return QString();
    const bool man = sex == QLatin1String("m");
    const QString childSources = personSources();
    QString s;
    for (const MarriageRow& m : marriages(child, sex)) {
        if (m.selected != u'X')
            continue;
        const int partner = man ? m.pnf : m.pnm;
        const int own = man ? m.enrM : m.enrF;
        const int other = man ? m.enrF : m.enrM;
        QString body = marriageEventText(m, childSources);
        const QString separator = marriageSeparator(m);
        if (partner < 1) {
            const QString t = m.text.trimmed();
            if (number(optid::KindGrp) == 1 && !t.isEmpty() && !(n == 1 && t == QLatin1String("unbekannt")))
                body += separator + EscapeText(t).replace(u'+', QStringLiteral("&dagger;"));
        } else if (person(partner, PersonFields::Visibility)) {
            // The partner goes through the privacy filter like every other person of the site.
            body += separator +
                    (personLink(partner).isEmpty() ? PersonNameDetailsHtml(partner)
                                                   : LinkedName(partner) + ReligionOccupationSuffix(partner)) +
                    PartnerParentsHtml(partner);
        } else {
            body += u' ' + SuppressedHtml();
        }
        // Dots at the end mean that neither partner nor event data closes the line, so the
        // marriage is not listed.
        if (body.endsWith(kEllipsis))
            continue;
        s += kItemOpen + marriageSign(m, n, own, other) + body + reports::phrases::FullStop(body) + kItemClose;
    }
    person(child, PersonFields::Visibility);
    db_.GoToPN(child);
    return s;
}

// A line counts as a child if it holds a "#" or if ".)" stands within its first three positions:
// "1.) Otto" and "12.) Anna" count, "100.) Karl" does not unless it has a reference. A line
// starting with a control character fails the second test.
bool isMemoChildLine(const QString& line) {
    const qsizetype paren = line.indexOf(QStringLiteral(".)"));
    return line.contains(u'#') || (!line.isEmpty() && line.front().unicode() >= 32 && paren >= 0 && paren <= 2);
}

// Splits and trims in the same way as MemoChildrenHtml and uses the same line test, so both arrive
// at the same number. A change to one has to be made in the other.
int memoChildLineCount(const QString& memo) {
    int count = 0;
    for (QString line : memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (!line.isEmpty() && isMemoChildLine(line))
            ++count;
    }
    return count;
}

// Turns the lines of a marriage memo into a list of children. Lines that do not describe a child
// stay as plain text without being counted, so the result can hold text although count is 0.
// References in a line become links, and hidden persons are replaced.
QString PersonEntries::MemoChildrenHtml(const QString& memo, int ownerPn, int& count) {
    count = 0;
    QStringList out;
    for (QString line : memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.isEmpty())
            continue;
        const int paren = line.indexOf(QStringLiteral(".)"));
        if (!isMemoChildLine(line)) {
            out << nbsp(EscapeText(line.replace(u'\t', QStringLiteral("  ")))).replace(QStringLiteral("+"),
                                                                                       QStringLiteral("&dagger;"));
            continue;
        }
        // Counted before the reference is looked up, so a child that turns out to be hidden is
        // included in the number.
        ++count;
        line.replace(u'\t', QStringLiteral("  "));
        // A reference "#" + digits (a Kekule number; 0 the owner's child in the ancestor
        // line) or "#p" + digits (a person number) names the child's own entry.
        int ref = 0;
        int refStart = -1, refEnd = -1;
        const int hash = line.indexOf(u'#');
        if (hash >= 0) {
            int i = hash + 1;
            bool byPn = false;
            if (i < line.size() && (line.at(i) == u'p' || line.at(i) == u'P')) {
                byPn = true;
                ++i;
            }
            const int digits = i;
            while (i < line.size() && line.at(i).isDigit() && line.at(i).unicode() < 128)
                ++i;
            // A "#" without digits behind it is no reference: refStart stays at -1 and the
            // character remains in the text.
            if (i > digits) {
                const qint64 value = line.mid(digits, i - digits).toLongLong();
                if (byPn) {
                    ref = int(value);
                } else {
                    // In the ancestor numbering a child has half the number of its parent, rounded
                    // down. For an owner with number 12 or 13 a "#0" therefore means 6. For the
                    // owner 1 the result is 0, and no person is looked up.
                    double k = double(value);
                    if (value == 0)
                        k = std::floor(db_.PNToKek(ownerPn) / 2);
                    ref = k >= 1 ? db_.KekToPN(k) : 0;
                }
                refStart = hash;
                refEnd = i;
            }
        }
        const int eq = line.indexOf(u'=');
        if (refStart >= 0) {
            // The reference (with a "=" before it) is no text for the reader.
            const int cut = eq >= 0 && eq < refStart ? eq : refStart;
            // Cuts from the "=" if one stands before the reference, otherwise from the "#". "1.)
            // Otto =#12" becomes "1.) Otto" once the blank left at the end is removed. Text behind
            // the digits is kept.
            line.remove(cut, refEnd - cut);
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
        }
        if (ref >= 1 && !person(ref, PersonFields::Visibility) && p().suppressed) {
            // A line that names a hidden person shows its number and the placeholder only.
            out << EscapeText(paren >= 0 ? line.left(paren + 2) : QString()) + u' ' + SuppressedHtml();
            continue;
        }
        int signAt = -1;
        // The order of the signs decides, not their position. In "1.) Anna oo 1900 *1880" the star
        // is found first, so the line is divided at the star and the marriage stays in the front
        // part.
        for (const QString& sign : {QStringLiteral("*"), QStringLiteral("+"), QStringLiteral("oo"), QStringLiteral("=")}) {
            signAt = line.indexOf(sign);
            if (signAt >= 0)
                break;
        }
        QString head = line, rest;
        // The first four characters usually hold the number, as in "1.) ". A sign before that
        // point does not divide the line, and the whole line is then treated as the head.
        if (signAt >= 4) {
            head = line.left(signAt);
            rest = line.mid(signAt);
        }
        QString headHtml = EscapeText(head);
        QString restHtml = EscapeText(rest).replace(u'+', QStringLiteral("&dagger;"));
        if (!rest.isEmpty())
            restHtml = QStringLiteral("&nbsp;&nbsp;&nbsp;") + restHtml;
        const QString link = ref >= 1 && person(ref, PersonFields::Visibility) ? markedPersonLink(ref) : QString();
        // Searched again in the escaped text, as escaping can shift positions. In "1.) Otto" the
        // mark is at 1 and the link goes in at 4, before the name. The minimum protects a line
        // that ends right after the bracket.
        const int hp = headHtml.indexOf(QStringLiteral(".)"));
        if (!link.isEmpty() && hp >= 0) {
            headHtml.insert(std::min<int>(hp + 3, headHtml.size()), link);
            headHtml += QStringLiteral("</a>");
        }
        headHtml.replace(u'+', QStringLiteral("&dagger;"));
        out << headHtml + restHtml;
    }
    if (out.isEmpty())
        return QString();
    for (QString& l : out) {
        // Browsers collapse ordinary leading blanks. Protecting them keeps the indentation of the
        // memo visible.
        int lead = 0;
        while (lead < l.size() && l.at(lead) == u' ')
            ++lead;
        l = QStringLiteral("&nbsp;").repeated(lead) + l.mid(lead);
    }
    return out.join(kBr) + kBr;
}

// Lists the children grouped by marked marriage, for the form of the page in which MarriagesHtml
// leaves them out. With several marriages the heading names the partner.
QString PersonEntries::ChildrenBlockHtml(int pn) {
    if (number(optid::KindBox) <= 0 || !person(pn, PersonFields::Name))
        return QString();
    const QString sex = p().Geschl.left(1).toLower();
    const QList<MarriageRow> rows = marriages(pn, sex);
    const int n = int(std::count_if(rows.begin(), rows.end(), [](const MarriageRow& m) { return m.selected == u'X'; }));
    QString s;
    for (const MarriageRow& m : rows) {
        if (m.selected != u'X')
            continue;
        const int partner = sex != QLatin1String("f") ? m.pnf : m.pnm;
        QString partnerName;
        if (partner >= 1)
            partnerName = person(partner, PersonFields::Visibility) ? PersonNameHtml(partner) : SuppressedHtml();
        else if (number(optid::KindGrp) == 1) {
            // Takes the letters and blanks from the start of the marriage text as the partner's
            // name: "Meier Anna *1880" gives "Meier Anna". If nothing is left, "unbekannt" is
            // used.
            static const QRegularExpression lead(QStringLiteral("^[A-Za-zÀ-ÖØ-öø-ÿ ]*"));
            partnerName = EscapeText(lead.match(m.text).captured(0).trimmed());
            if (partnerName.isEmpty())
                partnerName = QStringLiteral("unbekannt");
        } else {
            partnerName = QStringLiteral("unbekannt");
        }
        int c = 0;
        QString children = number(optid::KindGrp) == 1 ? MemoChildrenHtml(m.memo, pn, c) : QString();
        if (c == 0)
            children += DatabaseChildrenHtml(m.pnm, m.pnf, c);
        const QString word = c == 1 ? QStringLiteral("Kind") : QStringLiteral("Kinder");
        QString line = n > 1 ? QStringLiteral("<i class=\"spec\">") + word + QStringLiteral(" mit ") + partnerName +
                                   QStringLiteral(": </i>")
                             : QStringLiteral("<i class=\"spec\">") + word + QStringLiteral(": </i>");
        if (c <= 0)
            line += QStringLiteral(" - ") + kBr;
        else
            line += kBr + children;
        s += line;
    }
    person(pn, PersonFields::Visibility);
    return s;
}

// ------------------------------------------------------------------ godparents and connections

QString PersonEntries::connectedLine(int cp, int owner, bool withParents, const QString& memo) {
    Q_UNUSED(owner);
    if (!person(cp, PersonFields::Name))
        return cp >= 1 && p().suppressed ? SuppressedHtml() : QString();
    const QString link = markedPersonLink(cp);
    // One parent is enough to place the person: the father if known, otherwise the mother. Both
    // numbers are read before another person is selected.
    const int q = p().Vater >= 1 ? p().Vater : p().Mutter;
    QString parentPart;
    // The parent is named only if it may be shown and has a page to link to. It appears for a
    // person without a link of its own, and for a linked one only if withParents asks for it.
    if (q >= 1 && person(q, PersonFields::Visibility) && !personLink(q).isEmpty() && (link.isEmpty() || withParents))
        parentPart = QStringLiteral(" &lt;") + markedPersonLink(q) + PersonNameHtml(q) + QStringLiteral("</a>&gt;");
    QString s = link.isEmpty() && parentPart.isEmpty() ? PersonNameDetailsHtml(cp) : LinkedName(cp);
    const QString birth = BirthLineHtml(cp);
    if (!birth.isEmpty())
        s += QStringLiteral(", ") + birth;
    // Only a person with neither an own link nor a linked parent gets its death here. For the
    // others the reader can follow a link.
    if (link.isEmpty() && parentPart.isEmpty()) {
        const QString death = DeathLineHtml(cp);
        if (!death.isEmpty() && !death.contains(kEllipsis))
            s += QStringLiteral("  ") + death;
    } else if (!parentPart.isEmpty()) {
        while (s.endsWith(u' '))
            s.chop(1);
        s += u' ' + parentPart;
    }
    if (!memo.trimmed().isEmpty())
        s += QStringLiteral("  ") + EscapeText(memo.trimmed());
    return s;
}

// Shared by godparents and godchildren: children selects the direction of the relation. name is
// set only if someone was found, and remains empty when the person itself may not be shown.
QList<int> PersonEntries::godRelatives(int pn, bool children, int& count, QString& name) {
    QList<int> persons;
    if (pn > 0)
        for (const ConnectedRow& r : connectedRows(familydb::kGodparentKind, children, 0, pn))
            persons << r.pn;
    count = int(persons.size());
    if (!persons.isEmpty())
        // The heading names the person with the colon that parts it from the godparents'
        // lines, as the reports do: "Pate von Müller Otto: Frei Hans".
        name = person(pn, PersonFields::Name) ? html::RtfToHtml(reports::phrases::PersonNameText(*ctx_)) : QString();
    return persons;
}

// With several godparents the heading ends at the first break of the result. The person block cuts
// at that break to fold the list, so the heading must not contain an earlier one.
QString PersonEntries::GodparentsHtml(int pn, bool asItems, int& count) {
    QString name;
    const QList<int> persons = godRelatives(pn, false, count, name);
    if (persons.isEmpty())
        return QString();
    QString s;
    if (count == 1) {
        const bool female = person(persons[0], PersonFields::Name) && p().Geschl.startsWith(u'f');
        s = female ? QStringLiteral("<i class=\"spec\">Patin: </i>")
                   : QStringLiteral("<i class=\"spec\">Pate von ") + name + QStringLiteral("</i>");
        s += connectedLine(persons[0], pn, on(optid::mVPElt), QString()) + kBr;
    } else {
        s = QStringLiteral("<i class=\"spec\">Paten von ") + name + QStringLiteral("</i>") + kBr;
        int i = 0;
        for (int g : persons) {
            s += (asItems ? kItemOpen : QString()) + QString::number(++i) + QStringLiteral(")&nbsp;") +
                 connectedLine(g, pn, on(optid::mVPElt), QString()) + QStringLiteral(".&nbsp;") +
                 (asItems ? kItemClose : QString());
        }
    }
    person(pn, PersonFields::Visibility);
    return s;
}

// Several godchildren are nested: one outer item holds the heading and an inner item each person.
// A single one shares its item with the heading.
QString PersonEntries::GodchildrenHtml(int pn, int& count) {
    QString name;
    const QList<int> persons = godRelatives(pn, true, count, name);
    if (persons.isEmpty())
        return QString();
    QString s;
    if (count == 1) {
        s = kItemOpen + QStringLiteral("<i class=\"spec\">Patenkind von ") + name + QStringLiteral("</i>") +
            connectedLine(persons[0], pn, on(optid::mVPElt), QString()) + u'.' + kItemClose;
    } else {
        s = kItemOpen + QStringLiteral("<i class=\"spec\">Patenkinder von ") + name + QStringLiteral("</i>") + kBr;
        int i = 0;
        for (int g : persons)
            s += kItemOpen + QString::number(++i) + QStringLiteral(")&nbsp;") +
                 connectedLine(g, pn, on(optid::mVPElt), QString()) + u'.' + kItemClose;
        s += kItemClose;
    }
    person(pn, PersonFields::Visibility);
    return s;
}

// Reads the relation rows of a person or marriage. False means that the table is not available;
// true with an empty list means that there are none. The key is the number times 3 plus the side,
// which keeps sides valued 0 to 2 apart. Lists are kept only while a block is being written.
bool PersonEntries::relationRows(RelationSide side, int key, QList<RelationRow>& rows) {
    const qint64 id = qint64(key) * 3 + int(side);
    if (keepBlockReads_) {
        const auto kept = keptRelations_.constFind(id);
        if (kept != keptRelations_.cend()) {
            rows = *kept;
            return true;
        }
    }
    const QString index = side == RelationSide::ByPerson    ? QStringLiteral("PN;Art")
                          : side == RelationSide::ToPerson ? QStringLiteral("PNV;Art")
                                                           : QStringLiteral("EN;Art");
    db::Table* v = cursor(t::Verbund, index);
    if (!v)
        return false;
    rows.clear();
    // The cursor is this object's own: its range stays until the next one replaces it.
    v->setRange({key}, {key});
    for (; !v->eof(); v->next())
        rows.append({v->value(f::PN).toInt(), v->value(f::PNV).toInt(), v->value(f::EN).toInt(),
                     v->value(f::Art).toString()});
    if (keepBlockReads_)
        keptRelations_.insert(id, rows);
    return true;
}

// Finds the persons connected by one relation kind, to a person or a marriage, sorted for output.
// A pn above 0 takes precedence over en; without either the list is empty.
QList<PersonEntries::ConnectedRow> PersonEntries::connectedRows(const QString& kind, bool reverse, int en, int pn) {
    ctx_->countLookup();
    QList<ConnectedRow> rows;
    if (pn <= 0 && en <= 0)
        return rows;
    // The relation's rows of the person (or the marriage) in the order of the index by
    // number and kind: those of the kind are the rows a range on number and kind gives.
    QList<RelationRow> related;
    const RelationSide side = pn > 0 ? (reverse ? RelationSide::ToPerson : RelationSide::ByPerson) : RelationSide::ByMarriage;
    db::Table* a = cursor(t::Ahnen, f::PN);
    if (!relationRows(side, pn > 0 ? pn : en, related) || !a)
        return rows;
    struct Link {
        int person, en;
    };
    QList<Link> links;
    // A reverse link to a person names the person in PN; the column is decided once by the
    // first row, as the work table's fill does.
    int column = -1;  // 0: PN, 1: PNV
    for (const RelationRow& r : related) {
        if (r.art != kind)
            continue;
        // Reverse rows that concern no marriage name the wanted person in PN, the others in PNV.
        // The choice made for the first matching row then holds for the entire list.
        if (column < 0)
            column = reverse && r.en == 0 ? 0 : 1;
        links.append({column == 0 ? r.pn : r.pnv, r.en});
    }
    struct Sorted {
        ConnectedRow row;
        QString surname, given;
        double born;
    };
    std::vector<Sorted> found;
    for (const Link& l : links) {
        if (!a->findKey({l.person}))
            continue;
        // If the birth date is empty or its first four characters are blank, the baptism date is
        // used for sorting. Links to persons missing from the table have been skipped just above.
        QString birth = a->value(f::GebDat).toString();
        if (birth.isEmpty() || birth.left(4).trimmed().isEmpty())
            birth = a->value(f::TaufDat).toString();
        found.push_back({{l.person, l.en},
                         a->value(f::FName).toString(),
                         a->value(f::VName).toString(),
                         DateFieldToYears(DateTextToField10(DateKeyToDisplay(birth)))});
    }
    // Surname, then given name, both in German order, then birth. The sort is stable, so persons
    // equal in all three keep the order of the index.
    std::stable_sort(found.begin(), found.end(), [](const Sorted& x, const Sorted& y) {
        if (const int c = db::compareGerman(x.surname, y.surname))
            return c < 0;
        if (const int c = db::compareGerman(x.given, y.given))
            return c < 0;
        return x.born < y.born;
    });
    for (const Sorted& s : found)
        rows.append(s.row);
    return rows;
}

QString PersonEntries::connectedList(const QString& kind, bool incoming, int en, int pn, const QString& memoFlag) {
    const QList<ConnectedRow> rows = connectedRows(kind, incoming, en, pn);
    if (rows.isEmpty())
        return QString();
    const bool several = rows.size() > 1;
    // The heading needs a person to speak about. Incoming relations use pn itself, the others the
    // first person found; for a marriage pn is 0, and only that second way gives a usable number.
    const int subject = incoming || rows.isEmpty() ? pn : rows.front().pn;
    QString heading = html::RtfToHtml(reports::entries::LinkedPersonRelation(*ctx_, *kinds_, subject > 0 ? subject : pn,
                                                                              kind, incoming, several, 0))
                          .trimmed();
    if (heading.endsWith(QStringLiteral("<br>")))
        heading.chop(4);
    QString s = heading + (several ? kBr : QStringLiteral(" "));
    int i = 0;
    for (const ConnectedRow& r : rows) {
        if (several)
            s += kItemOpen + QString::number(++i) + QStringLiteral(")&nbsp;");
        Q_UNUSED(memoFlag);
        s += connectedLine(r.pn, pn, on(optid::mVPElt), QString());
        s += several ? kItemClose : kBr;
    }
    return s;
}

// Collects a person's relations in both directions and those of its marriages into one section.
// Texts are first gathered in a table of groups, so the order of output follows the grid and not
// the order in which rows are read.
QString PersonEntries::ConnectedPersonsBlockHtml(int pn) {
    if (!on(optid::mVerbP) || !person(pn, PersonFields::Name))
        return QString();
    const QString sex = p().Geschl.left(1).toLower();
    // One group per row of the person grid (in its order) and one for kinds of neither grid
    // first; no limit on the number of kinds, so a long grid loses none of them.
    const qsizetype rowsCount = kinds_->person.size() + 1;
    // Row 0 takes kinds found in no grid. Column 0 holds relations that start from the person,
    // column 1 those that point to it, and column 2 kinds listed in the marriage grid.
    std::vector<std::array<QString, 3>> groups(static_cast<size_t>(rowsCount));
    const auto rowOf = [this](const QString& code, int& column) -> qsizetype {
        for (qsizetype r = 0; r < kinds_->person.size(); ++r)
            if (!kinds_->person[r].isEmpty() && kinds_->person[r][0] == code)
                return r + 1;
        for (qsizetype r = 0; r < kinds_->marriage.size(); ++r)
            if (!kinds_->marriage[r].isEmpty() && kinds_->marriage[r][0] == code) {
                column = 2;
                return std::min<qsizetype>(r + 1, qsizetype(0) + kinds_->person.size());
            }
        return 0;
    };
    // Godparents, godchildren and witnesses are passed over here when their own options are on,
    // because the person block already writes them elsewhere.
    const bool leaveGodparents = on(optid::mPatT);
    const bool leaveGodchildren = on(optid::mPatK);
    const bool leaveWitnesses = on(optid::mTRZ);
    for (int pass : {1, 3}) {
        QList<RelationRow> related;
        if (!relationRows(pass == 1 ? RelationSide::ByPerson : RelationSide::ToPerson, pn, related))
            continue;
        QStringList kinds;
        ctx_->countLookup();
        // Rows with a marriage number are left to the marriage part below. Each kind is noted
        // once, in the order in which it first occurs, and connectedList then fetches its persons
        // together.
        for (const RelationRow& r : related)
            if (r.en == 0 && !kinds.contains(r.art))
                kinds << r.art;
        for (const QString& kind : kinds) {
            if (kind == familydb::kGodparentKind && ((pass == 1 && leaveGodparents) || (pass == 3 && leaveGodchildren)))
                continue;
            int column = pass == 1 ? 0 : 1;
            const qsizetype row = std::min<qsizetype>(rowOf(kind, column), rowsCount - 1);
            groups[size_t(row)][size_t(column)] += connectedList(kind, pass == 3, 0, pn, QString());
        }
    }
    // The persons connected to the person's marriages.
    QString marriagePart;
    if (cursor(t::Verbund, QStringLiteral("EN;Art"))) {
        // Goes through all marriages, not just the marked ones, so persons connected to an
        // unmarked marriage are still listed.
        for (const MarriageRow& m : marriages(pn, sex)) {
            QList<RelationRow> related;
            if (m.en < 1 || !relationRows(RelationSide::ByMarriage, m.en, related))
                continue;
            QStringList kinds;
            ctx_->countLookup();
            for (const RelationRow& r : related)
                if (!kinds.contains(r.art) && !(leaveWitnesses && r.art == QLatin1String("TRZ")))
                    kinds << r.art;
            for (const QString& kind : kinds)
                marriagePart += connectedList(kind, false, m.en, 0, QString());
        }
    }
    // The order of output is fixed: outgoing relations, those of the marriages, incoming ones, and
    // last the kinds of the marriage grid.
    QString s;
    for (const auto& g : groups)
        s += g[0];
    s += marriagePart;
    for (const auto& g : groups)
        s += g[1];
    for (const auto& g : groups)
        s += g[2];
    person(pn, PersonFields::Visibility);
    if (s.isEmpty())
        return s;
    if (on(optid::mZwiUeb))
        s = WrapCollapsibleBlock(QStringLiteral("<i class=\"spec\">Verbundene Personen:</i>") + kBr, s, on("mTxteinaus"));
    return s;
}

// ------------------------------------------------------------------ the block

namespace {
// The list kind the entry builders write the site's person block as.
constexpr int kSiteListKind = 8;
// Where the builders leave the partnership supplements of an HTML run, and the mark that
// keeps the place through the conversion to HTML (which writes the sign as an entity).
const QString kBuilderSupplementsMark = QStringLiteral("\u00a7\u00a7\u00a7");
const QString kSupplementsMark = QStringLiteral("#ehezus#");
// The block wrapper of the person's texts, as the site writes it everywhere.
const QString kBlockOpen = QStringLiteral("<div class=\"block\">");
const QString kBlockClose = QStringLiteral("</div>\r\n");
}  // namespace

// A second phrase context for the report builders, made on first use. It has its own current
// person, so builders can move it without changing p(); in return it must be set to the wanted
// person before each use. A negative run type is passed on as HTML mode 0.
reports::phrases::PhraseContext& PersonEntries::partsContext() {
    if (!parts_) {
        partsReport_ = std::make_unique<reports::ReportOutput>(db_, options_, ui::interaction());
        partsReport_->styles.htmlMode = std::max(runType_, 0);
        parts_ = std::make_unique<reports::phrases::PhraseContext>(db_, options_, partsReport_.get());
    }
    return *parts_;
}

reports::sources::SourceNotes* PersonEntries::builderNotes() { return notes_ ? &notes_->notes() : nullptr; }

// For builders that need a notes object in any case. Without the site's notes one is created with
// HTML notes active and kept for further calls, whereas builderNotes would return null.
reports::sources::SourceNotes& PersonEntries::builderNotesOrOwn() {
    if (notes_)
        return notes_->notes();
    if (!ownNotes_) {
        ownNotes_ = std::make_unique<reports::sources::SourceNotes>(db_, options_);
        ownNotes_->HtmlNotesActive = true;
    }
    return *ownNotes_;
}

// Converts a builder's RTF into a wrapped block. Empty input gives no wrapper, so the page gets no
// empty block.
QString PersonEntries::textBlockHtml(const QString& rtf) {
    if (rtf.isEmpty())
        return QString();
    QString r = rtf;
    // A tab makes a detour: it becomes an RTF control word to survive the conversion, comes out as
    // five protected blanks, and is turned back into a tab that TabLinesToTable can split on.
    r.replace(u'\t', QStringLiteral("\\tab "));
    // The converter writes a tab as five protected blanks; they mark the table's columns.
    const QString tabBlanks = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
    QString h = withSourceNotes(RtfToHtml(r));
    h.replace(tabBlanks, QStringLiteral("\t"));
    return kBlockOpen + TabLinesToTable(h) + kBlockClose;
}

// The two forms differ in where the children stand: here in a block of their own, in the flowing
// form below each marriage.
QString PersonEntries::PersonBlockHtml(int pn) { return block(pn, false); }
QString PersonEntries::PersonBlockFlowingHtml(int pn) { return block(pn, true); }

// While a block is written, the persons it reads and the marriages it lists are kept: the
// person itself between its parts, a partner or child named again, a child's marriages
// counted and then listed cost no second look-up. A block writes nothing, and what it kept
// goes with its end, so the next block reads the tables as they are then.
class PersonEntries::BlockScope {
public:
    // The relation lists are emptied at both ends, so no block starts with rows of an earlier one.
    // The flag is a plain switch without a counter: a nested scope would end the keeping for the
    // outer one as well.
    explicit BlockScope(PersonEntries& e) : e_(e), persons_(*e.ctx_) {
        e_.keptRelations_.clear();
        e_.keepBlockReads_ = true;
    }
    ~BlockScope() {
        e_.keepBlockReads_ = false;
        e_.keptRelations_.clear();
    }
    // Not copyable, because the end of a copy would switch the keeping off while the block is
    // still being written.
    BlockScope(const BlockScope&) = delete;
    BlockScope& operator=(const BlockScope&) = delete;

private:
    PersonEntries& e_;
    reports::phrases::KeptPersons persons_;
};

// Composes the whole entry. The head takes the heading, events and parents, each closed by a
// break; the body takes marriages, texts and lists. The layout steps near the end depend on their
// order, and parts added after them are not laid out again.
QString PersonEntries::block(int pn, bool flowing) {
    const BlockScope scope(*this);
    if (!person(pn, PersonFields::All))
        return QString();
    // A full copy, taken while the texts are loaded. The parts below select many other persons,
    // and parents, sources and memo are still needed afterwards.
    const PersonData self = p();
    const QString sex = self.Geschl.left(1).toLower();
    QString head = QStringLiteral("<h3><span><a name=\"P") + QString::number(pn) + QStringLiteral("\"></a>") +
                   KekulePrefixHtml() + PersonNameHtml(pn) + QStringLiteral("</span>");
    if (on("mFrames") && on("m1PersFile"))
        head += QStringLiteral("&nbsp;<a href=\"") + PageFileName(QStringLiteral("p"), pn) +
                QStringLiteral("\" onclick=\"vlnt_Fens(this.href); return false\" target=\"QFens\"><img "
                               "src=\"outopen.gif\" title=\"In eigenem Fenster &ouml;ffnen\" alt=\"&Ouml;ffnen\" "
                               "border=\"0px\"></a>&nbsp;<a href=\"javascript:window.print()\"><img "
                               "src=\"outprint.gif\" title=\"Drucken\" alt=\"Blatt\" border=\"0px\"></a>");
    head += QStringLiteral("</h3>");
    const auto add = [&head](const QString& part) {
        if (!part.isEmpty())
            head += part + kBr;
    };
    // The notes of the person's sources without an event sign (or with the burial's) stand
    // beside religion and occupation.
    const QString ownNotes = sourceNotes(personSources(), QStringLiteral(" ^"));
    add(ReligionOccupationHtml(pn) + ownNotes);
    add(BirthEntryHtml(pn));
    const QString godparentsField =
        on(optid::mPatF) && db_.GoToPN(pn) ? db_.ATab->value(f::TaufPat).toString().trimmed() : QString();
    if (!godparentsField.isEmpty()) {
        QString g = EscapeText(godparentsField);
        if (!g.endsWith(u'.'))
            g += u'.';
        head += QStringLiteral("<i class=\"spec\">Paten: </i>") + withSourceNotes(g) + kBr;
    }
    add(DeathBlockHtml(pn));
    head += DescentLineHtml(pn);
    add(ParentsHtml(self.Vater, self.Mutter));

    QString body;
    // The marked marriages matter only to the partnership supplements and the marriage notes.
    int marriageCount = 0;
    // With both options off the count stays 0 and the marriages are not counted at all. The
    // builders and the supplements below receive the same number.
    if (on(optid::mPart) || on(optid::mEMemo)) {
        const QList<MarriageRow> rows = marriages(pn, sex);
        marriageCount = int(std::count_if(rows.begin(), rows.end(), [](const MarriageRow& m) { return m.selected == u'X'; }));
    }
    // The person's media list is not written on the person pages: the site's converter copies
    // no media file, so its pictures and documents would link the user's own disk, broken and
    // telling on the published site.
    body += MarriagesHtml(pn, flowing);
    const bool otherSpellings = !self.FName2.trimmed().isEmpty() || !self.VName2.trimmed().isEmpty();
    if (on(optid::mSchreibw) && number(optid::NamBox2) == 1 && otherSpellings && partsContext().SetPerson(pn))
        body += RtfToHtml(reports::entries::SpellingVariantsText(partsContext()));
    if (on(optid::mPatT)) {
        int c = 0;
        const QString g = GodparentsHtml(pn, true, c);
        // Several godparents stand under their heading line, and a long list of them folds.
        const qsizetype headingEnd = c > 1 ? g.indexOf(kBr) : -1;
        // Splits behind the first break, so the heading stays visible and the list beneath it
        // folds. A single godparent has no separate heading line and is added as it is.
        if (headingEnd >= 0)
            body += WrapCollapsibleBlock(g.left(headingEnd + kBr.size()), g.mid(headingEnd + kBr.size()), on("mTxteinaus"));
        else if (c > 0)
            body += g;
    }
    // The parts are written by a context of their own: it takes the person the block has
    // read instead of reading it again.
    const auto shareSelf = [&] {
        // The table must stand on the person before its data is handed over. If the row cannot be
        // found, the parts context is left as it was.
        if (db_.GoToPN(pn))
            partsContext().takePersonStoodOn(self);
    };
    // Origin, life phases and the memo; the partnership supplements stand as a placeholder
    // until the body is laid out.
    shareSelf();
    QString phases =
        reports::entries::OriginPhasesBlock(partsContext(), pn, marriageCount, sex, kSiteListKind, builderNotes());
    // Replaced while the text is still RTF. The new mark is plain ASCII and comes through the
    // conversion unchanged, so it can be found again in the body below.
    phases.replace(kBuilderSupplementsMark, kSupplementsMark);
    body += textBlockHtml(phases);
    person(pn, PersonFields::Visibility);
    // In the flowing form MarriagesHtml has already written the children under their marriages;
    // listing them here too would double them.
    if (!flowing)
        body += ChildrenBlockHtml(pn);
    if (on(optid::mPatK)) {
        int c = 0;
        const QString g = GodchildrenHtml(pn, c);
        if (c > 0)
            body += g;
    }
    // Repeated because the children and godchildren written in between have moved the person
    // table.
    shareSelf();
    body += textBlockHtml(reports::entries::PersonSourcesBlock(partsContext(), pn, kSiteListKind, builderNotes()));
    body += SourceLineHtml(pn);
    // The excursus texts the person's sources cite become the site's background topics.
    CollectBackgroundTopicReferences(self.Quellen + CollectMarkedPassages(self.Memo, false));
    // The source list and the last change are asked for by their own options.
    if ((on(optid::mDOC) || on(optid::mLastChg)) && partsContext().SetPerson(pn)) {
        const QString last = RtfToHtml(reports::entries::SourcesAndLastChange(partsContext(), builderNotesOrOwn()));
        if (!last.isEmpty())
            body += kBlockOpen + withSourceNotes(last) + kBlockClose;
    }
    RtfPage page{RtfPageSettings{}};
    // Picture layout runs once over the body while the placeholder is still in it. The supplements
    // are laid out on their own and inserted afterwards, so no part goes through this step twice.
    body = page.LayoutPictureBlocks(body);
    body += FurtherKekuleNumbersHtml(pn, true, 0);
    // The supplements are built only if a builder left the mark, which spares reading memos and
    // partners for nothing.
    if (body.contains(kSupplementsMark))
        body.replace(kSupplementsMark, page.LayoutPictureBlocks(MarriageSupplementsHtml(pn, marriageCount, sex)));
    body = ExpandCollapsibleMarkers(body, on("mTxteinaus"));
    body += ConnectedPersonsBlockHtml(pn);
    body += TreeLinksHtml(pn);
    person(pn, PersonFields::Visibility);
    db_.GoToPN(pn);
    // Runs last, over head and body together, so references in any part are resolved. It may
    // select other persons, so the caller should not rely on p() still holding pn.
    return ResolvePersonReferences(head + body);
}

// Links from the person to the tree pages it appears on. A tree is offered if either of its two
// options is on and its register holds the person; with no link left the label is dropped too.
QString PersonEntries::TreeLinksHtml(int pn) {
    if (!trees_ || pn < 1)
        return QString();
    const struct {
        TreeKind kind;
        const char* option;
        const char* tableOption;
        const char* page;
        const char* caption;
    } trees[] = {{TreeDescendants, "mNFB", "mNFB3", "nfbaump", "Nachfahrenbaum"},
                 {TreeAncestors, "mATB", "mAB3", "atbaump", "Ahnenbaum"},
                 {TreeAncestorTable, "mAT2", "mAT3", "atafelp", "Ahnentafel des Probanden"}};
    QStringList links;
    for (const auto& t : trees) {
        if (!on(t.option) && !on(t.tableOption))
            continue;
        // The register row gives the number of the page file: row 3 of the descendant tree and
        // person 17 lead to "nfbaump3.htm#P17".
        if (const TreeRegisterRow* row = trees_->find(t.kind, pn))
            links << QStringLiteral("<a href=\"") + QLatin1String(t.page) + QString::number(row->at) +
                         QStringLiteral(".htm#P") + QString::number(pn) + QStringLiteral("\"><b>") +
                         QLatin1String(t.caption) + QStringLiteral("</b></a>");
    }
    if (links.isEmpty())
        return QString();
    return QStringLiteral("<i class=\"spec\">Weiter zu:</i> ") + links.join(QStringLiteral(", ")) + u'.';
}

// ------------------------------------------------------------------ short ancestor table

namespace {

// In ancestor numbering the father of k is 2k and the mother 2k + 1, so odd cells are female.
// Number 1 is odd as well but can be either, and is decided by the recorded sex; an empty slot 1
// counts as male. The text returned closes the opening tag of the cell.
QString cellClass(int k, const charts::AncestorSlotArray& anc) {
    bool female = k % 2 == 1;
    if (k == 1)
        female = anc.occupied(1) && anc.record(1).Sex.startsWith(u'f');
    return female ? QStringLiteral(" class=\"at_mini f\">") : QStringLiteral(" class=\"at_mini m\">");
}

// Gives the inside of a table cell beginning with the class attribute. The caller must write the
// opening of the td tag without its closing bracket directly before it. An empty slot shows its
// number and dots.
QString miniCell(int k, charts::AncestorSlotArray& anc, charts::SlotTexts& texts, const SiteLinkTables& links) {
    const QString cls = cellClass(k, anc);
    if (!anc.occupied(k))
        return cls + QString::number(k) + QStringLiteral(" ...");
    const charts::SlotRecord& r = anc.record(k);
    QString name = texts.AtSlotNameHtml(k).trimmed();
    // The slot text is cut after its first blank, since the number is written separately by this
    // method. Text without a blank leaves the name empty.
    const int blank = name.indexOf(u' ');
    name = blank >= 0 ? name.mid(blank + 1) : QString();
    // A hidden ancestor is the placeholder the slot holds, never linked.
    if (r.Visible)
        name = MiniPersonLink(links, r.PN, name);
    bool continued = false;
    // From 8 on the cells form the last column. An ancestor with a known father, or failing that a
    // mother, gets a ">>" link there, which lets the reader continue beyond the table.
    if (k >= 8 && r.Visible) {
        if (r.Vater > 0) {
            name += QStringLiteral(" (") + MiniPersonLink(links, r.Vater, QStringLiteral("&gt;&gt;")) + u')';
            continued = true;
        } else if (r.Mutter > 0) {
            name += u'(' + MiniPersonLink(links, r.Mutter, QStringLiteral("&gt;&gt;")) + u')';
            continued = true;
        }
    }
    QString details;
    const QString rel = EscapeText(charts::ChartTextToPlain(texts.AtSlotReligionText(k)).trimmed());
    // The length is measured on the escaped text, and shorter text is ignored. The separator
    // depends on the previous step: after a ">>" link the religion starts a new line, otherwise it
    // follows a comma. Birth and death below have limits of their own.
    if (rel.size() > 2) {
        details = nbsp(rel);
        name += continued ? kBr : QStringLiteral(", ");
    }
    const QString birth = EscapeText(charts::ChartTextToPlain(texts.AtSlotBirthLine(k)).trimmed());
    if (birth.size() > 6)
        details += QStringLiteral("<br>") + nbsp(birth);
    const QString death = EscapeText(charts::ChartTextToPlain(texts.AtSlotDeathLine(k)).trimmed());
    if (death.size() > 13)
        details += u' ' + nbsp(death);
    return cls + QString::number(k) + u' ' + name + u' ' + details;
}

}  // namespace

// A table of ancestors 1 to 15 for a person. It is empty if the option mAT is off or the slots
// cannot be loaded. The slot array and text helper exist just for this call and do not touch a
// person entry's current person.
QString ShortAncestorTableHtml(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                               const SiteLinkTables& links, int pn, bool frames, bool foldable) {
    if (!options.checked(QStringLiteral("mAT")))
        return QString();
    charts::AncestorSlotArray anc(db, options);
    if (!anc.LoadAncestorSlots(pn, 0, 1.0))
        return QString();
    charts::ChartLine line;
    charts::SlotTexts texts(anc, line);
    QStringList l;
    l << QStringLiteral("<br>&nbsp;");
    if (foldable)
        l << QStringLiteral("<div class=\"klapp nojav\" align=\"center\" style=\"margin-bottom:6pt\"><b>Ahnentafel</b>")
          << QStringLiteral("<span class=\"auf\">[-]</span><span class=\"zu\">[+]</span><div class=\"txt\">");
    else
        l << QStringLiteral("<div align=\"center\" style=\"margin-bottom:6pt\"><b>Ahnentafel</b>");
    l << QStringLiteral("<div class=\"at_mini\">");
    l << QStringLiteral("<table class=\"at_mini\"") + (frames ? QStringLiteral(" width=\"100%\"") : QString()) +
             QStringLiteral(" cellspacing=\"3\" cellpadding=\"2\" align=\"center\" style=\"text-align:left;\">");
    l << QStringLiteral("<colgroup>")
      << QStringLiteral("<col width=\"17%\"><col width=\"17%\"><col width=\"17%\"><col width=\"17%\"><col width=\"32%\">")
      << QStringLiteral("</colgroup>");
    const auto cell = [&](int k) { return miniCell(k, anc, texts, links); };
    // Writes an ancestor k with both parents in two rows: k = 4 brings 8 and 9. The empty cell and
    // that of k span both rows, so the second row holds just the last column. An empty slot k
    // drops both rows, parents included.
    const auto grandparents = [&](int k) {
        if (!anc.occupied(k))
            return;
        l << QStringLiteral("<tr valign=\"top\">") << QStringLiteral("<td rowspan=\"2\" colspan=\"2\"></td>")
          << QStringLiteral("<td rowspan=\"2\" colspan=\"2\"") + cell(k) + QStringLiteral("</td>")
          << QStringLiteral("<td") + cell(2 * k) + QStringLiteral("</td>") << QStringLiteral("</tr>")
          << QStringLiteral("<tr valign=\"top\">") << QStringLiteral("<td") + cell(2 * k + 1) + QStringLiteral("</td>")
          << QStringLiteral("</tr>");
    };
    // One row for a parent of the person. Its cells add up to the five columns of the table (1 + 2
    // + 1 + 1), as do those of the other rows.
    const auto parent = [&](int k) {
        if (!anc.occupied(k))
            return;
        l << QStringLiteral("<tr valign=\"top\"><td></td>")
          << QStringLiteral("<td colspan=\"2\"") + cell(k) + QStringLiteral("</td>")
          << QStringLiteral("<td></td><td></td></tr>");
    };
    // The order of calls is the picture from top to bottom: the father's side 4, 2, 5, the person,
    // then the mother's side 6, 3, 7. Each ancestor thus stands between its own parents.
    grandparents(4);
    parent(2);
    grandparents(5);
    l << QStringLiteral("<tr valign=\"top\">") + (QStringLiteral("<td colspan=\"2\"") + cell(1) + QStringLiteral("</td>")) +
             QStringLiteral("<td></td><td></td><td></td></tr>");
    grandparents(6);
    parent(3);
    grandparents(7);
    // Closes in the reverse order of opening: table, inner div, then one outer div or, when
    // foldable, the text div and the outer one. The choice must match the one made at the start.
    l << QStringLiteral("</table>") << QStringLiteral("</div>")
      << (foldable ? QStringLiteral("</div></div>") : QStringLiteral("</div>"));
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace html
