/*
 * Writes source references as GEDCOM lines and collects the source records they point to.
 * SourceListToGedcom splits a source field into free text and references, and hands each selected
 * reference to SourceEntryToGedcom, which finds or creates the record and writes the pointer line.
 * Records are shared through a map from reference to list position, so a source cited again keeps
 * its identifier until Start clears everything. Output, notes, quoted passages and media export go
 * through callbacks that may be left unset.
 */
#include "reports/sources/gedcomsources.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "lookup/reportlookup.h"
#include "platform/db/table.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QRandomGenerator>
#include <QSet>

namespace reports::sources {

namespace opt = reports::options;
namespace f = familydb::fields;

GedcomSources::GedcomSources(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : db_(db), options_(options), lookup_(std::make_unique<lookup::ReportLookup>(db)) {}

GedcomSources::~GedcomSources() = default;

// List, map and counter are reset together, because the map holds positions in the list; the next
// record is S1 again.
void GedcomSources::Start() {
    records_.clear();
    byReference_.clear();
    counter_ = 0;
}

void GedcomSources::put(const QString& line) {
    // Without a writer the lines are dropped, while records are still collected.
    if (writeLine) writeLine(line);
}

QString GedcomSources::NewRandomSourceKey() {
    auto letter = [] { return QChar(u'A' + QRandomGenerator::global()->bounded(26)); };
    QString base = QStringLiteral("$");
    for (int i = 0; i < 3; ++i) base += letter();
    QString key = base;
    bool haveTable = false;
    try {
        haveTable = lookup_->OpenSourceTable();
    } catch (const std::exception&) {
    }
    // Without the source table there is nothing to compare with, so the first draw is returned as
    // it is.
    if (!haveTable) return key;
    auto taken = [this](const QString& k) {
        try {
            return lookup_->table().findKey({k});
        } catch (const std::exception&) {
            // A failed lookup counts as free; otherwise the growing loop below could run without
            // end.
            return false;
        }
    };
    // Each draw puts two new letters behind the same first three, so keys grow from "$ABC" to the
    // form "$ABCDE" and no further in this loop.
    for (int draw = 0; draw < 249 && taken(key); ++draw) key = base + letter() + letter();
    // Still taken after every draw: a longer key, grown until it is free.
    while (taken(key)) key += letter();
    return key;
}

QString GedcomSources::sourceText(const QString& key, const QString& entry, bool square) {
    QString text;
    const bool full = options_.checked(opt::VollSour);
    // Without an entry the source as a whole is meant: an address stands for itself, other keys
    // give their memo or, if that is empty, their meaning field.
    if (entry.isEmpty()) {
        if (IsWebAddress(key)) return QStringLiteral(" ") + key;
        try {
            lookup_->OpenSourceTable();
            if (lookup_->table().findKey({key})) {
                QString memo = lookup_->table().value(f::Memo).toString().trimmed();
                if (!memo.isEmpty()) {
                    if (!full) {
                        const qsizetype br = memo.indexOf(QStringLiteral("\r\n"));
                        if (br >= 0) memo.truncate(br);
                    }
                    // The export gets the memo after shortening, so without the full-text option
                    // only files named in its first line are passed on.
                    if (options_.checked(opt::mMedFilesGC) && memo.contains(QStringLiteral("~~")) && exportMediaFiles)
                        exportMediaFiles(memo);
                    text = memo;
                } else {
                    text = lookup_->table().value(f::Bedeutung).toString();
                }
            }
        } catch (const std::exception&) {
        }
        return text;
    }
    const SourceEntryResult r = ReadSourceEntry({options_.text(opt::DocEdit), db_.state().DatabaseDir}, key, entry, square);
    if (!r.opened) return QString();
    text = r.text;
    const QString par = QStringLiteral("\\par ");
    if (text.contains(par)) {
        if (full) {
            // For ordinary keys "A\par B\par C\par D" becomes "A\par D", as the text between the
            // first and third break is dropped. With two breaks "A\par B\par C" becomes "ABC", and
            // with one "A\par B" becomes "AB\par ". Special keys lose just the first break.
            const qsizetype first = text.indexOf(par);
            text.remove(first, par.size());
            if (!IsSpecialSourceKey(key)) {
                const qsizetype second = text.indexOf(par, first);
                if (second >= 0) {
                    text.remove(second, par.size());
                    const qsizetype third = text.indexOf(par, first);
                    if (third >= 0) text.remove(first, third - first);
                } else {
                    text += par;
                }
            }
        } else {
            // The short form ends at the first paragraph break.
            text.truncate(text.indexOf(par));
        }
    }
    // The entry's own number in brackets is taken out of its text, at its first occurrence only.
    const QString marker = square ? QStringLiteral("[") + entry + QStringLiteral("]") : QStringLiteral("(") + entry + QStringLiteral(")");
    const qsizetype m = text.indexOf(marker);
    if (m >= 0) text.remove(m, marker.size());
    return text;
}

QString GedcomSources::SourceEntryToGedcom(int level, const QString& keyIn, const QString& entry, const QString& location,
                                           const QString& explicitText, bool square, bool write) {
    QString key = keyIn;
    // A text with neither key nor entry still needs a reference of its own, or all such texts
    // would share one record.
    if (key.isEmpty() && entry.isEmpty()) key = NewRandomSourceKey();
    const QString brackets = square ? QStringLiteral("[") + entry + QStringLiteral("]") : QStringLiteral("(") + entry + QStringLiteral(")");
    const QString reference = entry.isEmpty() ? key : key + brackets;
    QString ident;
    // A known reference reuses its record, so an explicit text given with it later does not
    // replace the stored one.
    if (byReference_.contains(reference)) {
        ident = records_[byReference_.value(reference)].ident;
    } else {
        QString text = !explicitText.isEmpty() ? explicitText.trimmed() : sourceText(key, entry, square);
        if (text.trimmed().isEmpty()) text = QStringLiteral("Kein Eintrag ") + key + brackets;
        text = text.trimmed();
        if (text.endsWith(u':')) text.chop(1);
        // GEDCOM carries no RTF: any markup of a source file or notice becomes plain text.
        if (text.contains(u'\\') || text.contains(u'{')) {
            text.remove(QStringLiteral("\r\n"));
            text = RtfToPlainText(text);
        }
        ++counter_;
        ident = QStringLiteral("S") + QString::number(counter_);
        // The position is taken before the append, so it is the index the new record will have.
        // Records must not be removed or reordered while the map is in use.
        byReference_.insert(reference, int(records_.size()));
        records_.append({ident, reference, text.trimmed()});
    }
    // The first record cited at level 2 gives "2 SOUR @S1@"; special keys point to a note instead.
    const QString line = QString::number(level) + (IsSpecialSourceKey(key) ? QStringLiteral(" NOTE @") : QStringLiteral(" SOUR @")) +
                         ident + QStringLiteral("@");
    if (write) put(line);
    QString loc = location.trimmed();
    QString result = line;
    // An explicit text takes the place of a location, so no PAGE line is written with it.
    if (!loc.isEmpty() && explicitText.isEmpty()) {
        if (loc.startsWith(u'/')) loc.remove(0, 1);
        loc = decodeSourceLocation(loc);
        const QString page = QString::number(level + 1) + QStringLiteral(" PAGE ") + loc;
        if (write) put(page);
        result += QStringLiteral("\r\n") + page;
    }
    // The passage the record quotes from the source, with its first citation of the source.
    if (write && citationText && entry.isEmpty() && explicitText.isEmpty()) {
        // The callback is asked at each written citation of a whole source, so quoting a passage
        // just once depends on it returning an empty text afterwards. These lines are not part of
        // the returned text.
        const QString quoted = citationText(key);
        if (!quoted.isEmpty()) {
            put(QString::number(level + 1) + QStringLiteral(" DATA"));
            WriteContinuedText(quoted, QString::number(level + 2) + QStringLiteral(" TEXT "));
        }
    }
    return result;
}

QString GedcomSources::SplitSourceTextBySigns(const QString& freeText, const QString& signs) {
    static const QStringList prefixes = {QStringLiteral("^: "), QStringLiteral("*: "), QStringLiteral("+: "), QStringLiteral("oo: ")};
    QList<QPair<qsizetype, QString>> cuts;
    for (const QString& p : prefixes) {
        qsizetype i = freeText.indexOf(p);
        while (i >= 0) {
            cuts.append({i, p});
            i = freeText.indexOf(p, i + p.size());
        }
    }
    // The cuts were gathered prefix by prefix; the pieces below run from one cut to the next and
    // need them in text order.
    std::sort(cuts.begin(), cuts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList kept;
    auto keep = [&](QChar sign, const QString& piece) {
        if (signs.contains(sign) && !piece.trimmed().isEmpty()) kept << piece.trimmed();
    };
    // Text before the first prefix belongs to the blank sign. With signs " *", "Taufbuch *: KB 1
    // oo: KB 2" gives "Taufbuch KB 1".
    keep(u' ', freeText.left(cuts.isEmpty() ? freeText.size() : cuts.first().first));
    for (qsizetype k = 0; k < cuts.size(); ++k) {
        const qsizetype from = cuts[k].first + cuts[k].second.size();
        const qsizetype to = k + 1 < cuts.size() ? cuts[k + 1].first : freeText.size();
        // The first character of the prefix is the sign, so "oo: " is selected by a single "o".
        keep(cuts[k].second[0], freeText.mid(from, to - from));
    }
    return kept.join(u' ');
}

void GedcomSources::WriteContinuedText(const QString& text, const QString& head) {
    const QString level = head.section(u' ', 0, 0);
    const QString next = QString::number(level.toInt() + 1);
    QStringList paragraphs = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (int p = 0; p < paragraphs.size(); ++p) {
        QString rest = paragraphs[p];
        QString lineHead = p == 0 ? head : next + QStringLiteral(" CONT ");
        bool first = true;
        // The body runs at least once, so an empty paragraph still gets its CONT line and blank
        // lines survive.
        do {
            if (!first) lineHead = next + QStringLiteral(" CONC ");
            first = false;
            // Lines hold up to 92 characters with their head: "1 SOUR " takes 7 and leaves 85.
            const int room = 92 - int(lineHead.size());
            if (rest.size() <= room) {
                put(lineHead + rest);
                rest.clear();
                break;
            }
            int cut = int(rest.lastIndexOf(u' ', room - 1));
            // A blank too far to the left would give a very short line, so the text is cut hard
            // instead; with a head of 7 that means any blank before position 39. A cut at 0 would
            // write nothing and repeat forever.
            if (cut < 46 - int(lineHead.size()) || cut <= 0) cut = room;
            put(lineHead + rest.left(cut));
            // The blank at the cut stays at the start of the rest, so joining the CONC lines gives
            // back the text unchanged.
            rest = rest.mid(cut);
        } while (!rest.isEmpty());
    }
}

namespace {

// Whether a reference is one of `signs` (see SourceListToGedcom).
bool signSelected(const QString& signs, const SourceRef& r) {
    const QChar sign = EventSignChar(r.eventKind);
    for (qsizetype i = 0; i < signs.size(); ++i) {
        // A doubled sign in the set asks for references with two or more signs, a single one for
        // those with fewer: "**" takes a doubled birth sign, "*" a simple one. For "o" and the
        // blank the count does not matter.
        const bool doubled = i + 1 < signs.size() && signs[i + 1] == signs[i] && signs[i] != u'o' && signs[i] != u' ';
        if (signs[i] == sign && (sign == u'o' || sign == u' ' || doubled == (r.signCount >= 2))) return true;
        // The second character of a doubled sign is skipped, or it would be read as a single sign.
        if (doubled) ++i;
    }
    return false;
}

}  // namespace

// Applies the same selection as SourceListToGedcom without writing or checking the source option,
// so a change to the rules there has to be made here too.
bool GedcomSources::selectsReferences(const QString& text, const QString& signs) {
    const qsizetype dollar = text.indexOf(u'$');
    if (!SplitSourceTextBySigns((dollar < 0 ? text : text.left(dollar)).trimmed(), signs).isEmpty()) return true;
    if (dollar < 0) return false;
    for (const SourceRef& r : SourceReferences(CutAtAmpersand(text, false)))
        if (signSelected(signs, r) && !IsSpecialSourceKey(r.key) && (r.numeric || !r.keyWithWord)) return true;
    return false;
}

void GedcomSources::SourceListToGedcom(int level, const QString& text, const QString& signs) {
    if (!options_.checked(opt::SOURBox)) return;
    const qsizetype dollar = text.indexOf(u'$');
    const QString freeText = (dollar < 0 ? text : text.left(dollar)).trimmed();
    const QString kept = SplitSourceTextBySigns(freeText, signs);
    if (!kept.isEmpty()) WriteContinuedText(kept, QString::number(level) + QStringLiteral(" SOUR "));
    if (dollar < 0) return;
    const QString work = CutAtAmpersand(text, false);
    const auto selected = [&signs](const SourceRef& r) { return signSelected(signs, r); };
    QSet<QString> written;
    for (const SourceRef& r : SourceReferences(work)) {
        if (!selected(r) || IsSpecialSourceKey(r.key)) continue;
        // The separator keeps the parts apart, so key "A" with entry "B1" differs from key "AB"
        // with entry "1". Repeats are dropped within one call only.
        const QString reference = r.key + u'\x1f' + r.entry + u'\x1f' + r.location;
        if (written.contains(reference)) continue;
        written.insert(reference);
        // A numeric reference passes no location and so gets no PAGE line; one without an entry is
        // looked up by its word and keeps its location.
        if (r.numeric) SourceEntryToGedcom(level, r.key, r.entry, QString(), QString(), r.squareBrackets, true);
        else if (!r.keyWithWord) SourceEntryToGedcom(level, r.word, QString(), r.location, QString(), r.squareBrackets, true);
    }
}

void GedcomSources::SpecialFileToGedcom(const QString& text) {
    const bool b = options_.checked(opt::BDOC);
    const bool x = options_.checked(opt::XDOC);
    if (!b && !x) return;
    for (const SourceRef& r : SourceReferences(text)) {
        if (!r.numeric) continue;
        const QString k = r.key.left(2).toUpper();
        // Each of the two prefixes, compared without regard to case, needs its own option.
        if (!((k == QStringLiteral("B_") && b) || (k == QStringLiteral("X_") && x))) continue;
        const SourceEntryResult e = ReadSourceEntry({options_.text(opt::DocEdit), db_.state().DatabaseDir}, r.key, r.entry,
                                                    r.squareBrackets);
        if (!e.opened) continue;
        QString t = e.text;
        const QString par = QStringLiteral("\\par ");
        // Up to two leading paragraphs are dropped, so "A\par B\par C" leaves "C" and "A\par B"
        // leaves "B".
        for (int i = 0; i < 2; ++i) {
            const qsizetype at = t.indexOf(par);
            if (at >= 0) t.remove(0, at + par.size());
        }
        // Raw line breaks in RTF source are not text, so they go before the conversion; paragraphs
        // are marked by "\par".
        t.remove(QStringLiteral("\r\n"));
        t = RtfToPlainText(t).trimmed();
        if (writeNote) writeNote(1, t);
    }
}

}  // namespace reports::sources
