/*
 * Turns source references in report text into HTML links and passes the text behind each one to
 * the site generator. SourceKeysToHtml walks the slash tokens and, as the options say, links the
 * keys, swaps the token for note links or adds note links inside it. The note paths end in
 * HtmlSourceNote, which looks the reference up in the note table shared with SourceNotes. A known
 * reference reuses its row's number; a new one has its RTF text built, gets a row and goes to
 * writeSourceTextEntry. The callbacks are optional, so set them before the first text is
 * converted.
 */
#include "reports/sources/htmlsources.h"

#include "common/htmltext.h"
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "familydb/dboptions.h"
#include "familydb/fields.h"
#include "lookup/reportlookup.h"
#include "platform/db/table.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QCryptographicHash>

namespace reports::sources {

namespace opt = reports::options;
namespace f = familydb::fields;
using phrases::Esc;

// Each character maps to one character, so the length stays that of the input until the cut below.
QString SanitizeHtmlNoteIdent(const QString& text) {
    QString r;
    r.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                          (u >= 192 && u <= 255 && u != 215 && u != 247);
        r += keep ? c : QChar(u'_');
    }
    // An overlong ident keeps its first kNoteIdentLength - 17 characters, then "_" and 16 hex
    // digits, which gives exactly kNoteIdentLength. The digest is taken from the raw text, so long
    // references that agree in the kept part, or differ only in replaced characters, still get
    // different idents.
    if (r.size() > kNoteIdentLength) {
        const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        r = r.left(kNoteIdentLength - 17) + u'_' + QString::fromLatin1(digest);
    }
    return r;
}

HtmlSourceNotes::HtmlSourceNotes(SourceNotes& notes) : notes_(notes) {}

// Without a sourceRefLink callback, note 3 shows as "(Q3)" and jumps to the anchor on the same
// page.
QString HtmlSourceNotes::link(int num, const QString& anchor) {
    if (sourceRefLink) return sourceRefLink(num, anchor);
    return QStringLiteral(" <a href=\"#") + anchor + QStringLiteral("\">(Q") + QString::number(num) + QStringLiteral(")</a>");
}

QString HtmlSourceNotes::insertRow(const QString& ident, const QString& text) {
    db::Table* t = notes_.table();
    // The number is the row count plus one, so the first note of an empty table is 1. It has to be
    // read before insert() starts the new row.
    const int num = t->recordCount() + 1;
    try {
        t->insert();
        t->setValue(f::Ident, ident);
        t->setValue(f::Num, num);
        t->post();
    } catch (const std::exception&) {
        // A failed insert or post is not passed on: a row still pending is cancelled, so the table
        // does not stay in insert state for the next lookup.
        if (t->state() == db::TableState::Insert) t->cancel();
    }
    if (writeSourceTextEntry) writeSourceTextEntry(num, ident, text);
    return link(num, ident);
}

// References with an entry take their text from ReadEntry, those without from the source's own
// text and the location. Both forms share one ident lookup, so the text is built only for the
// first citation.
QString HtmlSourceNotes::HtmlSourceNote(const QString& key, const QString& entry, const QString& location, bool square) {
    // Without its note table the note is left out (the table is made when missing).
    if (!notes_.table() || !notes_.table()->isActive()) {
        if (!notes_.StartEndnoteTable()) return QString();
    }
    db::Table* t = notes_.table();
    const familydb::OptionSource& o = notes_.options();
    const int scope = o.number(opt::QTGrp);
    // The "_" keeps the two bracket forms apart: key "Kb" with entry 12 gives "Kb_12" for square
    // brackets and "Kb12" for round ones.
    const QString ident = SanitizeHtmlNoteIdent(key + (square ? QStringLiteral("_") : QString()) + entry + location);
    // A reference already in the table returns here without writing its text again. A filled
    // Ident2 takes precedence over the ident as the anchor.
    if (t->findKey({ident})) {
        const QString i2 = t->value(f::Ident2).toString();
        return link(t->value(f::Num).toInt(), i2.isEmpty() ? ident : i2);
    }
    const QString brackets = square ? QStringLiteral("[") + entry + QStringLiteral("]") : QStringLiteral("(") + entry + QStringLiteral(")");
    if (!entry.isEmpty()) {
        bool opened = false;
        QString text = notes_.ReadEntry(key, entry, square, &opened);
        if (!opened) {
            text = QStringLiteral(" ") + Esc(key + brackets) + QStringLiteral(": {\\i Datei kann nicht geöffnet werden}") +
                   (scope == 0 ? QStringLiteral("\\par ") : QString());
        } else {
            if (scope == 1) {
                text = ReduceEntryParagraphs(text, 1).trimmed();
                text = BalanceBraces(text);
            } else {
                text = ReduceEntryParagraphs(text, 0);
            }
            // The first bracketed entry number in the text is its label. With mQid, "[12] Text" of
            // key "Kb" becomes "Kb[12]:  Text"; otherwise the label is cut out. The key is escaped
            // because the text is already RTF.
            const qsizetype m = text.indexOf(brackets);
            if (m >= 0) {
                if (o.checked(opt::mQid)) {
                    text.insert(m + brackets.size(), QStringLiteral(": "));
                    text = Esc(key) + text;
                } else {
                    text.remove(m, brackets.size());
                }
            }
            // Cutting the label out of "{[12] Text" leaves "{ Text"; the blank after the brace is
            // dropped here.
            if (text.startsWith(QStringLiteral("{ "))) text.remove(1, 1);
            // The test runs on the plain text, so an entry made only of control words and braces
            // also gets the placeholder.
            if (RtfToPlainText(text).trimmed().isEmpty())
                text = QStringLiteral(" ") + Esc(key + brackets) + QStringLiteral(": {\\i Kein Text vorhanden!}");
        }
        RemoveRtfListNumbering(text);
        return insertRow(ident, text);
    }
    QString text;
    if (IsWebAddress(key)) {
        text = QStringLiteral(" ") + Esc(key);
    } else {
        // A location such as "S._5/7" reads "S. 5, 7" in the note. The ident above was built from
        // the unchanged form.
        QString loc = location;
        loc.replace(u'/', QStringLiteral(", "));
        loc.replace(u'_', u' ');
        text = QStringLiteral(" ") + notes_.SourceText(key, scope == 0) + Esc(loc);
        if (o.checked(opt::mQid)) text = QStringLiteral(" ") + Esc(key) + QStringLiteral(":") + text;
    }
    return QStringLiteral(" ") + insertRow(ident, text);
}

// Double blanks are collapsed before the references are located, because their positions must
// refer to the string that receives the links.
void HtmlSourceNotes::ReferencesToHtml(QString& text) {
    QString work = text;
    while (work.contains(QStringLiteral("  "))) work.replace(QStringLiteral("  "), QStringLiteral(" "));
    // The references are located once, before anything is inserted, and shift adds up the inserted
    // lengths: after a link of 40 characters, later ones go in 40 further on. This relies on the
    // references coming in ascending order.
    int shift = 0;
    for (const SourceRef& r : SourceReferences(work)) {
        QString l;
        if (r.numeric) {
            if (!IsSpecialSourceKey(r.key)) l = HtmlSourceNote(r.key, r.entry, QString(), r.squareBrackets);
        } else if (!r.keyWithWord) {
            l = HtmlSourceNote(r.word, QString(), r.location, false);
        }
        if (l.isEmpty()) continue;
        l = QStringLiteral("&nbsp;") + l;
        work.insert(r.endPosition - 1 + shift, l);
        shift += int(l.size());
    }
    text = work;
}

// Control words and braces are removed first, so the references are looked for in plain text.
// References of special files and keys that come with a word produce no link.
QString HtmlSourceNotes::SourceListToHtml(const QString& text, const QString& signs) {
    if (!HtmlNotesActive || notes_.options().number(opt::QuGrp) <= 0) return QString();
    QString t = text;
    RemoveRtfControlWords(t);
    t.remove(u'{');
    t.remove(u'}');
    QString result;
    for (const SourceRef& r : SourceReferences(t)) {
        if (!signs.contains(EventSignChar(r.eventKind)) || IsSpecialSourceKey(r.key)) continue;
        if (r.numeric) result += HtmlSourceNote(r.key, r.entry, QString(), r.squareBrackets);
        else if (!r.keyWithWord) result += HtmlSourceNote(r.word, QString(), r.location, false);
    }
    while (result.startsWith(u' ')) result.remove(0, 1);
    // An empty result stays empty instead of becoming a lone "&nbsp;", so callers can insert it
    // unchecked.
    return result.isEmpty() ? result : QStringLiteral("&nbsp;") + result;
}

// The options are tried in a fixed order for each token: key links, then removal of the token,
// then notes inside it. Token positions count from 1, so open - 1 and close - 1 are the indexes of
// the two slashes, and open is the index of the word's first character.
QString HtmlSourceNotes::SourceKeysToHtml(const QString& input) {
    QString text = input;
    const QChar hidden(6);
    const familydb::OptionSource& o = notes_.options();
    bool walked = false;
    if (!text.isEmpty() && o.number(opt::QuGrp) > 0) {
        walked = true;
        int pos = 0;
        SlashToken tok;
        while (NextSlashToken(text, pos, tok)) {
            // The "$ " prefix puts the token's word in the reference part of a source text, the
            // form SourceReferences and SourceListToHtml read.
            const QString token = QStringLiteral("$ ") + tok.word;
            if (HtmlSourceLinksActive && o.checked(opt::mQList)) {
                // The slashes of a finished token are held as character 6 during the walk, so they
                // cannot be taken for the start of another token; the last step turns them back.
                text[tok.open - 1] = hidden;
                text[tok.close - 1] = hidden;
                QString word = tok.word;
                int shift = 0;
                for (const SourceRef& r : SourceReferences(token)) {
                    if (r.numeric) continue;
                    const QString w = r.keyWithWord ? r.key : r.word;
                    // The search stays between the token's slashes. shift is the growth from links
                    // already set: a key of 2 characters replaced by a link of 30 moves the window
                    // by 28.
                    const qsizetype at = text.indexOf(w, tok.open + shift);
                    if (at < 0 || at >= tok.close - 1 + shift) continue;
                    const QString l = sourceLink ? sourceLink(w) : CharsToHtmlEntities(w);
                    text.replace(at, w.size(), l);
                    shift += int(l.size() - w.size());
                }
                pos = tok.close + shift;
            } else if (o.checked(opt::elimZitat)) {
                // The token goes with both slashes, then a slash directly behind it and the blanks
                // before it: "a /Kb/ b" becomes "a b", and at is 1, the place for the links.
                text.remove(tok.open - 1, tok.close - tok.open + 1);
                int at = tok.open - 1;
                if (at < text.size() && text[at] == u'/') text.remove(at, 1);
                while (at > 0 && text[at - 1] == u' ') {
                    text.remove(at - 1, 1);
                    --at;
                }
                if (HtmlNotesActive) {
                    const QString links = SourceListToHtml(token, QStringLiteral(" *o+^"));
                    text.insert(at, links);
                    // Moving past the links keeps the slashes of their closing tags from being
                    // read as tokens.
                    at += int(links.size());
                }
                pos = qMax(0, at - 1);
            } else if (HtmlNotesActive) {
                QString refs = token;
                ReferencesToHtml(refs);
                // Drops the two characters of "$ " again; the token's slashes stay around the
                // linked word.
                const QString word = refs.mid(2);
                text.replace(tok.open, tok.close - tok.open - 1, word);
                pos = tok.open + int(word.size());
            } else {
                pos = tok.close;
            }
        }
    }
    // Reached for an empty text or a QuGrp of 0 or less, and only while the notes are off, so no
    // text gets both treatments.
    if (!walked && !HtmlNotesActive)
        LinkWebAddressTokens(text, [](const QString& address) { return HtmlLink(address); });
    text.replace(hidden, u'/');
    return text;
}

}  // namespace reports::sources
