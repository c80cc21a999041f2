/*
 * Removes or collects the slash tokens of memo texts by their event signs, and builds a person's
 * complete source text from them. The database variants read the person, the marriages and the
 * life phases, then pass plain strings to the text variant, which does the merging. That variant
 * starts from the source field and the marked memo passages and works the signed keys into it one
 * reference at a time, so entries of a source that is already named join its bracket instead of
 * naming it again.
 */
#include "reports/sources/eventsigns.h"

#include "common/memomarkup.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/fieldreads.h"
#include "platform/db/table.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

namespace reports::sources {

namespace opt = reports::options;
namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// The sign text of a sign character as it stands in a token.
QString signText(QChar c) { return c == u'o' ? QStringLiteral("oo") : QString(c); }

}  // namespace

QString StripEventSignKeys(const QString& input, const QString& signs, bool force,
                           const familydb::OptionSource* options) {
    QString text = input;
    if (text.isEmpty()) return text;
    if (!force) {
        // Without force, missing options count as options that are off, so the text comes back
        // unchanged.
        if (!options || !options->checked(opt::mDOC) || !options->checked(opt::bEreig) ||
            !options->checked(opt::elimZitat) || options->number(opt::QuGrp) <= 0)
            return text;
    }
    int pos = 0;
    SlashToken tok;
    while (NextSlashToken(text, pos, tok)) {
        // The "$ " put in front contains a blank, which is why a sign set with a blank in it hits
        // every token.
        const QString token = QStringLiteral("$ ") + tok.word;
        bool hit = false;
        for (const QChar c : {QChar(u' '), QChar(u'*'), QChar(u'o'), QChar(u'+'), QChar(u'^')}) {
            if (signs.contains(c) && token.contains(signText(c))) {
                hit = true;
                break;
            }
        }
        if (!hit) {
            pos = tok.close;
            continue;
        }
        // The token with its slashes and the character before it.
        const int from = qMax(1, tok.open - 1);
        // Token positions count from 1. With slashes at 4 and 7, characters 3 to 7 are removed, so
        // the separator before the token goes with it; for a token at the very start, the lower
        // limit of 1 keeps the range inside the text.
        text.remove(from - 1, tok.close - from + 1);
        while (!text.isEmpty() && (text[0] == u' ' || text[0] == u'\r' || text[0] == u'\n')) text.remove(0, 1);
        // The text has become shorter, so the search resumes just before the gap rather than at
        // the old closing position.
        pos = qMax(0, from - 2);
    }
    return text;
}

QString CollectEventSignKeys(const QString& text, const QString& signs) {
    QStringList words;
    int pos = 0;
    SlashToken tok;
    while (NextSlashToken(text, pos, tok)) {
        for (const QChar c : {QChar(u'*'), QChar(u'o'), QChar(u'+'), QChar(u'^')}) {
            if (signs.contains(c) && tok.word.contains(signText(c))) {
                words << tok.word;
                // A word with several of the wanted signs is collected once.
                break;
            }
        }
        pos = tok.close;
    }
    return words.join(u' ');
}

bool StartsWithSlash(const QString& text) { return text.startsWith(u'/'); }

QString PersonSourceKeys(const QString& sourceField, const QString& personMemo, const QStringList& marriageMemos,
                         const QStringList& phaseMemos) {
    // The marked passages are appended directly to the source field, and this joined text is what
    // the signed keys are merged into.
    QString base = sourceField + CollectMarkedPassages(personMemo, true);
    QString signedKeys;
    for (const QString& m : marriageMemos) signedKeys += QStringLiteral(" ") + CollectEventSignKeys(m, QStringLiteral("o"));
    for (const QString& m : phaseMemos) signedKeys += QStringLiteral(" ") + CollectEventSignKeys(m, QStringLiteral("^"));
    while (signedKeys.startsWith(u' ')) signedKeys.remove(0, 1);
    if (signedKeys.trimmed().isEmpty()) return base;
    // With nothing to merge into, the signed keys become the whole source list and need the "$"
    // that introduces one.
    if (base.trimmed().isEmpty()) return QStringLiteral("$ ") + signedKeys;

    const QString refs = QStringLiteral("$ ") + signedKeys;
    // Parsing positions count from 1, so 3 is the first character after "$ ".
    int pos = 3;
    const int n = int(refs.size());
    while (pos <= n) {
        const SourceReferencePart p = ParseSourceReference(refs, pos);
        if (p.found) {
            const QString sign = p.hasEventSign ? signText(EventSignChar(p.eventKind)) : QString();
            if (p.numeric && !p.key.isEmpty()) {
                const QString open = p.squareBrackets ? QStringLiteral("[") : QStringLiteral("(");
                const QString close = p.squareBrackets ? QStringLiteral("]") : QStringLiteral(")");
                // The sign is put back in front of the entry, so an entry 15 with a marriage sign
                // is merged as "oo15" and stays distinct from a plain 15.
                const QString tag = sign + p.entry;
                const qsizetype at = base.indexOf(p.key + open);
                if (at < 0) {
                    const QString ref = p.key + open + tag + close;
                    const qsizetype amp = base.indexOf(QStringLiteral(" &"));
                    // New references go in front of an " &" part: "$ A(1) & x" with B(2) becomes
                    // "$ A(1) B(2) & x". Without such a part they are appended.
                    if (amp >= 0) base.insert(amp + 1, ref + QStringLiteral(" "));
                    else base += QStringLiteral(" ") + ref;
                } else {
                    const qsizetype closeAt = base.indexOf(close, at);
                    if (closeAt >= 0) {
                        // The bracket's content is compared entry by entry, not as a substring, so
                        // 1 is not taken as present because of 12. Merging "oo15" into "$ KB(12)"
                        // gives "$ KB(12,oo15)".
                        const QString inside = base.mid(at + p.key.size() + 1, closeAt - at - p.key.size() - 1);
                        bool present = false;
                        for (const QString& part : inside.split(u',')) present = present || part.trimmed() == tag;
                        if (!present) base.insert(closeAt, QStringLiteral(",") + tag);
                    }
                }
            } else if (p.key.isEmpty()) {
                const QString word = refs.mid(p.position - 1, p.nextPosition - p.position);
                // A reference without a key has no bracket to join, so its word is taken over
                // whole, and only when the base already has a source list that lacks it.
                if (!base.contains(word) && base.contains(u'$')) {
                    const qsizetype amp = base.indexOf(QStringLiteral(" &"));
                    if (amp >= 0) base.insert(amp + 1, word + QStringLiteral(" "));
                    else base += QStringLiteral(" ") + word;
                }
            }
        }
        // Advancing by at least one character keeps the loop from standing still when the parser
        // makes no progress.
        pos = qMax(p.nextPosition, pos + 1);
    }
    return base;
}

QString PersonSourceKeys(phrases::PhraseContext& c, int pn) {
    QString sources, memo;
    QStringList marriages, phases;
    try {
        db::Table* a = c.RunTable(familydb::tables::Ahnen);
        if (a) {
            c.countLookup();
            // An unknown person ends the call here, before marriages and life phases are read.
            if (!a->findKey({pn})) return QString();
            sources = text(a, f::Quellen);
            memo = text(a, f::Memo);
        }
        // The marriages as husband and as wife, in the person's own order (a marriage with
        // the person on both sides counts once, as husband).
        struct Marriage {
            int own, en;
            QString memo;
        };
        QList<Marriage> rows;
        for (const bool husband : {true, false}) {
            db::Table* e = c.RunTable(familydb::tables::Ehen, husband ? f::InxMann : f::InxFrau);
            if (!e) continue;
            c.countLookup();
            e->setRange({pn}, {pn});
            for (; !e->eof(); e->next()) {
                if (!husband && number(e, f::PNM) == pn) continue;
                rows.append({number(e, husband ? f::ENrM : f::ENrF), number(e, f::EN), text(e, f::Memo)});
            }
        }
        // The two passes append husband rows before wife rows, so the person's own numbering is
        // restored by sorting; equal numbers fall back to the marriage number. This order decides
        // the order in which keys are merged.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Marriage& x, const Marriage& y) { return x.own != y.own ? x.own < y.own : x.en < y.en; });
        for (const Marriage& r : rows) marriages << r.memo;
        if (db::Table* l = c.RunTable(familydb::tables::LebPhasen)) {
            c.countLookup();
            l->setRange({pn}, {pn});
            for (; !l->eof(); l->next()) phases << text(l, f::Memo);
        }
    } catch (const std::exception&) {
        // A table the layout lacks gives no keys of its own.
    }
    // After a failed table read, whatever was gathered before it is still merged.
    return PersonSourceKeys(sources, memo, marriages, phases);
}

QString PersonSourceKeys(familydb::FamilyDatabase& db, int pn) {
    // This context lasts for one call only; callers going through many persons can pass their own
    // to the other variant.
    phrases::PhraseContext c(db, db.options());
    return PersonSourceKeys(c, pn);
}

}  // namespace reports::sources
