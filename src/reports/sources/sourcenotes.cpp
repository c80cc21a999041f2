/*
 * Turns the source keys of a report into footnotes, endnotes or a collected annotation list, and
 * returns the RTF marks for them. SourceReferences splits the references out of a text, and
 * SourceNote takes them one at a time. It looks each citation up in a run table: a known one gets
 * a reference to its earlier note, a new one gets a text, a row and the next number. NoteCounter
 * and the table are shared by the entry points, so notes must be requested in the order in which
 * they appear in the report.
 */
#include "reports/sources/sourcenotes.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "lookup/reportlookup.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/entries/attachments.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/sourceoptions.h"

#include <QCryptographicHash>
#include <QDir>

namespace reports::sources {

namespace opt = reports::options;
namespace f = familydb::fields;
using phrases::Esc;

namespace {

// The picture-overview category of source texts (HTML runs).
constexpr int kSourceOverview = 5;

// Besides ASCII letters, digits and "_", the Latin-1 letters from 192 to 255 count, so umlauts
// survive in an ident; 215 and 247 are the multiplication and division signs and are left out.
bool identChar(QChar c) {
    const ushort u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_') return true;
    return u >= 192 && u <= 255 && u != 215 && u != 247;
}

// The printed location: "/" as ", " and "_" as a blank.
QString printedLocation(const QString& location) { return Esc(decodeSourceLocation(location)); }

QString bracketed(const QString& entry, bool square) {
    return square ? QStringLiteral("[") + entry + QStringLiteral("]") : QStringLiteral("(") + entry + QStringLiteral(")");
}

}  // namespace

// Builds the text that serves both as table key and as RTF bookmark name. Other characters become
// "_" and runs of "_" shrink to one: "Kb1/S.12" gives "Kb1_S_12".
QString SanitizeNoteIdent(const QString& text) {
    QString r;
    r.reserve(text.size());
    for (const QChar c : text) {
        const QChar d = identChar(c) ? c : QChar(u'_');
        if (d == u'_' && r.endsWith(u'_')) continue;
        r += d;
    }
    // A long ident keeps its start and ends in "_" plus 16 hex digits, which makes exactly
    // kNoteIdentLength characters. The digest covers the whole unchanged text, so long citations
    // that differ only near their end stay apart.
    if (r.size() > kNoteIdentLength) {
        const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        r = r.left(kNoteIdentLength - 17) + u'_' + QString::fromLatin1(digest);
    }
    return r;
}

// Finds the next key list written between slashes. `open` is the 0-based index of the first word
// character and `close` the index just behind the closing slash: in "a /X1/ b" they are 3 and 6.
// The word is thus close - open - 1 characters long. The caller must move pos past the token
// before calling again.
bool NextSlashToken(const QString& text, int& pos, SlashToken& token) {
    const int n = int(text.size());
    while (true) {
        NextSlashTokenPos(text, pos);
        if (pos >= n) return false;
        const QString t = SlashTokenAt(text, pos + 1);
        if (t.startsWith(QStringLiteral("$ "))) {
            token.open = pos;
            token.word = t.mid(2);
            token.close = pos + int(token.word.size()) + 1;
            // The closing slash is checked in the text itself; a candidate without one is passed
            // over and the search goes on.
            if (token.close <= n && text[token.close - 1] == u'/') return true;
        }
    }
}

// Replaces the address between the slashes and leaves the slashes standing. The scan resumes
// behind the inserted link, because the slashes inside an address would otherwise be read as new
// tokens.
void LinkWebAddressTokens(QString& text, const std::function<QString(const QString&)>& link) {
    int pos = 0;
    SlashToken tok;
    while (NextSlashToken(text, pos, tok)) {
        if (!IsWebAddress(tok.word)) {
            pos = tok.close;
            continue;
        }
        const QString l = link(tok.word);
        text.replace(tok.open, tok.close - tok.open - 1, l);
        pos = tok.open + int(l.size());
    }
}

// Kinds outside 1 to 4 give a blank, so a sign list that contains a blank also selects the
// references that carry no event sign.
QChar EventSignChar(int eventKind) {
    switch (eventKind) {
    case 1: return u'*';
    case 2: return u'o';
    case 3: return u'+';
    case 4: return u'^';
    default: return u' ';
    }
}

// Splits the part behind the first "$" into references; a text without "$" gives none. Positions
// are 1-based as the parser counts them, and endPosition is the place behind the reference, where
// a caller can insert a mark.
QList<SourceRef> SourceReferences(const QString& text) {
    QList<SourceRef> refs;
    const int n = int(text.size());
    int pos = int(text.indexOf(u'$')) + 2;  // 1-based, after the "$"
    if (pos < 2) return refs;
    while (pos <= n) {
        const SourceReferencePart p = ParseSourceReference(text, pos);
        if (p.found) {
            SourceRef r;
            r.entry = p.entry;
            r.squareBrackets = p.squareBrackets;
            r.numeric = p.numeric;
            r.eventKind = p.eventKind;
            r.endPosition = p.nextPosition;
            if (!p.key.isEmpty() && p.numeric) {
                r.key = p.key;
            } else if (!p.key.isEmpty()) {
                r.key = p.key;
                r.keyWithWord = true;
            } else {
                // A plain key word: the location follows its first "/".
                QString word = text.mid(p.position - 1, p.nextPosition - p.position);
                // Leading sign letters are stripped only when the parser reported an event sign,
                // so a key that merely begins with "o" can stay whole. "*Kb1/S.12" with its sign
                // gives signCount 1, word "Kb1" and location "/S.12".
                while (!word.isEmpty() && (word[0] == u'*' || word[0] == u'o' || word[0] == u'+' || word[0] == u'^') &&
                       p.hasEventSign) {
                    word.remove(0, 1);
                    ++r.signCount;
                }
                // The slashes of a web address belong to it, so it is not split into key and
                // location.
                const qsizetype slash = IsWebAddress(word) ? -1 : word.indexOf(u'/');
                r.word = slash >= 0 ? word.left(slash) : word;
                r.location = slash >= 0 ? word.mid(slash) : QString();
                r.key = r.word;
                r.entry.clear();
            }
            refs << r;
        }
        // Guarantees progress even when the parser returns a position that is not beyond the
        // current one.
        pos = qMax(p.nextPosition, pos + 1);
    }
    return refs;
}

// Shortens the text of an entry document. Scope 1 keeps the first paragraph without trailing
// blanks and one closing colon; the other scopes join or drop paragraphs near the start. A text
// without a paragraph mark comes back unchanged.
QString ReduceEntryParagraphs(QString text, int scope) {
    const QString par = QStringLiteral("\\par ");
    if (!text.contains(par)) return text;
    if (scope == 1) {
        text.truncate(text.indexOf(par));
        while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
        if (text.endsWith(u':')) text.chop(1);
        return text;
    }
    const qsizetype first = text.indexOf(par);
    text.remove(first, par.size());
    const qsizetype second = text.indexOf(par, first);
    // Two marks are removed, and if a third exists everything between the place of the first and
    // the third goes as well: "A\par B\par C\par D" becomes "A\par D", while "A\par B\par C"
    // becomes "ABC".
    if (second >= 0) {
        text.remove(second, par.size());
        const qsizetype third = text.indexOf(par, first);
        if (third >= 0) text.remove(first, third - first);
    }
    return text;
}

SourceNotes::SourceNotes(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : db_(db), options_(options), lookup_(std::make_unique<lookup::ReportLookup>(db)) {
    // The "~~" links of a source's memo become pictures, links or their names as in every
    // other memo of the report, never the raw marks.
    lookup_->expandAttachments = [this](const QString& memo) {
        // The context is built at each call, so it takes the value `report` has then and not the
        // one at construction.
        phrases::PhraseContext c(db_, options_, report);
        return entries::TextAttachments(c, memo, kSourceOverview);
    };
}

SourceNotes::~SourceNotes() { FinishReport(); }

SourceFolders SourceNotes::folders() const {
    return {options_.text(opt::DocEdit), db_.state().DatabaseDir};
}

lookup::ReportLookup& SourceNotes::lookup() { return *lookup_; }

int SourceNotes::form() const { return options_.number(opt::QuGrp); }

// Counts table rows, not notes: the alias rows written by addAlias are included, although they
// have no number of their own.
int SourceNotes::rowCount() const { return table_ && table_->isActive() ? table_->recordCount() : 0; }

// Creates the run table in the database directory and resets the numbering; SourceNote calls it
// when no table is open. table_ is set only after creating and opening have succeeded, so after an
// error it is null and the result is false.
bool SourceNotes::StartEndnoteTable() {
    NoteCounter = 0;
    if (table_ && table_->isActive()) return true;
    if (db_.state().DatabaseDir.isEmpty()) return false;
    try {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(db_.state().DatabaseDir);
        t->setTableName(f::EndNoteTable);
        db::TableDef def;
        // Ident names the citation and Num its note. Ident2 names the citation whose bookmark a
        // repeat refers to; left empty, it tells SourceNote that the row was made for a citation
        // with a location. QFN and Qid hold the key and the entry number.
        def.fields = {{f::Ident, db::FieldType::Alpha, kNoteIdentLength, true},
                      {f::Num, db::FieldType::Integer, 0, true},
                      {f::Ident2, db::FieldType::Alpha, kNoteIdentLength, false},
                      {f::QFN, db::FieldType::Alpha, 250, false},
                      {f::Qid, db::FieldType::Integer, 0, false}};
        // Only Ident is declared unique. Num must allow duplicates because an alias row repeats
        // the number of the note it points to.
        def.indexes = {{QStringLiteral("PrimaryIndex"), f::Ident, db::ixPrimary | db::ixUnique},
                       {QStringLiteral("SecIndex"), f::Num, db::ixCaseInsensitive},
                       {QStringLiteral("TertIndex"), f::QFN + QStringLiteral(";") + f::Qid, db::ixCaseInsensitive}};
        t->setDefinitionForCreate(def);
        t->createTable();
        t->setExclusive(true);
        t->open();
        t->setIndexName(QString());
        table_ = std::move(t);
        return true;
    } catch (const std::exception&) {
        table_.reset();
        return false;
    }
}

// Discards the annotations that form 3 has collected, so they must be taken into the report before
// this call. The destructor calls it too.
void SourceNotes::FinishReport() {
    AnnotationList.clear();
    db::dropRunTable(table_);
}

// An exception during the look-up becomes a visible "Quelle nicht definiert" text, so one failing
// source does not stop the report. `full` is the caller's choice here, whereas description derives
// it from QTGrp.
QString SourceNotes::SourceText(const QString& key, bool full) {
    try {
        lookup_->OpenSourceTable();
        return lookup_->SourceTextForReport(key, full);
    } catch (const std::exception&) {
        return Esc(key) + QStringLiteral(": {\\cf6  Quelle nicht definiert}");
    }
}

QString SourceNotes::SourceMeaning(const QString& key) {
    try {
        lookup_->OpenSourceTable();
        return lookup_->SourceMeaning(key);
    } catch (const std::exception&) {
        return Esc(key) + QStringLiteral(": {\\cf6  Quelle nicht definiert}");
    }
}

// Chooses the note text of a plain key: QTGrp 1 together with mKurzTit gives the short meaning,
// QTGrp 0 the full source text, and the remaining combinations the text with `full` off.
QString SourceNotes::description(const QString& key) {
    const int scope = options_.number(opt::QTGrp);
    try {
        lookup_->OpenSourceTable();
        if (scope == 1 && options_.checked(opt::mKurzTit)) return lookup_->SourceMeaning(key);
        return lookup_->SourceTextForReport(key, scope == 0);
    } catch (const std::exception&) {
        // Without a source table every key is undefined; the note says so.
        return Esc(key) + QStringLiteral(": {\\cf6  Quelle nicht definiert}");
    }
}

// Reads one entry from a source document and adapts its pictures and file links to the current
// output. `opened` may be null; when given, it lets the caller tell a document that could not be
// opened from an entry without text.
QString SourceNotes::ReadEntry(const QString& key, const QString& entry, bool squareBrackets, bool* opened) {
    const SourceEntryResult r = ReadSourceEntry(folders(), key, entry, squareBrackets, options_.number(opt::QTGrp));
    if (opened) *opened = r.opened;
    QString text = r.text;
    if (text.contains(QStringLiteral("INCLUDEPICTURE"))) {
        // Only the open report knows it is for a word processor; the site reads entries
        // without one and turns the fields into its own images.
        const bool rtfRun = !HtmlNotesActive && report && report->styles.rtf();
        text = RelinkIncludedPictures(text, {options_.text(opt::JPGEdit), outputDir,
                                             options_.checked(opt::mMedFilesRTF) && !HtmlNotesActive, rtfRun});
    }
    // File links of the entry ("~~" marks) as the memo attachments of reports print them.
    if (text.contains(QStringLiteral("~~"))) {
        phrases::PhraseContext c(db_, options_, report);
        // The entry is RTF already, so it is passed as EscapedRtf, unlike the memo text in the
        // constructor's callback.
        text = entries::TextAttachments(c, text, 5, MemoInput::EscapedRtf);
    }
    return text;
}

// Produces the mark for a new note and places its text. Form 3 appends the text to AnnotationList
// and returns a superscript number; form 2 returns an endnote and the other forms a footnote, with
// the text inside the mark.
QString SourceNotes::formatMark(const QString& ident, const QString& text, int num) {
    const int kind = form();
    const QString n = QString::number(num);
    if (kind == 3) {
        if (options_.checked(opt::mBmk)) {
            // The bookmark goes in front of the annotation text, and the number in the report
            // links to it by the same ident.
            AnnotationList << QStringLiteral("{\\*\\bkmkstart ") + ident + QStringLiteral("}{\\*\\bkmkend ") + ident +
                                  QStringLiteral("}") + text;
            return QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"") + ident +
                   QStringLiteral("\" }}{\\fldrslt {\\cs21\\b\\super ") + n + QStringLiteral("}}}");
        }
        AnnotationList << text;
        return QStringLiteral("{\\cs21\\b\\super ") + n + QStringLiteral("}");
    }
    const bool foot = kind != 2;
    const QString style = foot ? QStringLiteral("{\\cs19") : QStringLiteral("{\\cs21");
    const QString noteKind = foot ? QStringLiteral(" ") : QStringLiteral("\\ftnalt ");
    const QString parStyle = foot ? QStringLiteral("\\s18") : QStringLiteral("\\s20");
    QString size = styles ? (foot ? styles->sizeCaption : styles->sizeBody) : QString();
    // RTF sizes are half points, so without report styles a footnote is set in 8 pt and an endnote
    // in 9 pt.
    if (size.isEmpty()) size = foot ? QStringLiteral("\\fs16") : QStringLiteral("\\fs18");
    const QString spacing = options_.number(opt::QTGrp) == 1 ? QStringLiteral("\\sa60") : QString();
    QString t = text;
    t.remove(kNoteSpacer);
    // The word processor numbers these notes itself through \chftn; `num` is not printed here. The
    // bookmark encloses the mark because later NOTEREF fields point to it. `t` sits inside open
    // groups, so its braces must balance, or the note would end early or swallow the text that
    // follows.
    return style + QStringLiteral("\\super {\\*\\bkmkstart ") + ident + QStringLiteral("}\\chftn {\\footnote") + noteKind +
           QStringLiteral("\\pard\\plain ") + parStyle + spacing + QStringLiteral("\\widctlpar \\f5") + size +
           QStringLiteral("\\lang1031 ") + style + QStringLiteral("\\super \\chftn }") + t + QStringLiteral(" }}{\\*\\bkmkend ") +
           ident + QStringLiteral("}\r\n");
}

// Takes the next number, stores the citation and returns its mark. If the row cannot be stored,
// the insert is cancelled and the note still appears with its number, but a later citation finds
// no row to refer to.
QString SourceNotes::insertRow(const QString& ident, const QString& key, const QString& entry, bool withLocation,
                               const QString& text) {
    ++NoteCounter;
    try {
        table_->insert();
        table_->setValue(f::Ident, ident);
        table_->setValue(f::Num, NoteCounter);
        table_->setValue(f::QFN, key.left(250));
        bool digits = !entry.isEmpty();
        for (const QChar c : entry) digits = digits && c.isDigit();
        // Entry "12" is stored as 12; an empty entry or one like "12a" is stored as -1.
        table_->setValue(f::Qid, digits ? entry.toInt() : -1);
        if (!withLocation) table_->setValue(f::Ident2, ident);
        table_->post();
    } catch (const std::exception&) {
        if (table_->state() == db::TableState::Insert) table_->cancel();
    }
    return formatMark(ident, text, NoteCounter);
}

// Files a second ident under the number of an existing note, so that the same key with the same
// location is recognised next time. Num is read before insert(), which leaves the row that was
// found.
bool SourceNotes::addAlias(const QString& keyIdent, const QString& fullIdent) {
    try {
        if (!table_->findKey({keyIdent})) return false;
        const int num = table_->value(f::Num).toInt();
        table_->insert();
        table_->setValue(f::Ident, fullIdent);
        table_->setValue(f::Ident2, keyIdent);
        table_->setValue(f::Num, num);
        table_->post();
        return true;
    } catch (const std::exception&) {
        if (table_->state() == db::TableState::Insert) table_->cancel();
        return false;
    }
}

// Returns the mark for one citation. An exact repeat refers to its note, an entry is read from its
// document, and a plain key is described in full once and then cited by location. An empty result
// means that no mark is to be set. `location` still carries its leading "/".
QString SourceNotes::SourceNote(const QString& key, const QString& entry, const QString& location, bool square) {
    if (!table_ || !table_->isActive()) {
        if (!StartEndnoteTable()) return QString();
    }
    const int scope = options_.number(opt::QTGrp);
    const bool qid = options_.checked(opt::mQid);
    // For square brackets a "_" is put between key and entry, which keeps "Qu1[12]" ("Qu1_12")
    // apart from "Qu1(12)" ("Qu112").
    const QString fullIdent = SanitizeNoteIdent(key + (square ? QStringLiteral("_") : QString()) + entry + location);
    const QString keyIdent = SanitizeNoteIdent(key);
    const QString qidPrefix = QStringLiteral(" {\\cf2 ") + Esc(key) + QStringLiteral(":}");

    if (table_->findKey({fullIdent})) {
        const QString ident2 = table_->value(f::Ident2).toString();
        // Example: "Kb1/S.12" came first and stored row "Kb1" with an empty Ident2. A bare "Kb1"
        // now gets a complete note, and the row takes the new number, which later "wie Anm." texts
        // will quote.
        if (location.isEmpty() && entry.isEmpty() && ident2.isEmpty()) {
            // The key was cited so far only with a location: now it gets a note of its own.
            ++NoteCounter;
            table_->edit();
            table_->setValue(f::Num, NoteCounter);
            table_->setValue(f::Ident2, key.left(kNoteIdentLength));
            table_->post();
            QString text = QStringLiteral(" ") + description(key);
            if (qid) text = qidPrefix + text;
            return formatMark(keyIdent, text + kNoteSpacer, NoteCounter);
        }
        // Ident2 may hold a raw key from the branch above, so it is sanitized before it serves as
        // a bookmark name.
        const QString bookmark = ident2.isEmpty() ? fullIdent : SanitizeNoteIdent(ident2);
        const QString num = table_->value(f::Num).toString();
        if (form() == 3) {
            if (options_.checked(opt::mBmk))
                return QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"") + bookmark +
                       QStringLiteral("\" }}{\\fldrslt {\\cs21\\b\\super ") + num + QStringLiteral("}}}");
            return QStringLiteral("{\\cs21\\b\\super ") + num + QStringLiteral("}");
        }
        // \fldalt tells the word processor that the field refers to an endnote; without it the
        // reference is to a footnote.
        const QString backSwitch = form() == 2 ? QStringLiteral("\\fldalt ") : QStringLiteral(" ");
        return QStringLiteral("{\\field{\\*\\fldinst {\\super  NOTEREF ") + bookmark + QStringLiteral(" }") + backSwitch +
               QStringLiteral("}{\\fldrslt {\\super ") + num + QStringLiteral("}}}\r\n");
    }

    if (!entry.isEmpty()) {
        bool opened = false;
        QString text = ReadEntry(key, entry, square, &opened);
        const QString head = QStringLiteral(" ") + Esc(key) + Esc(bracketed(entry, square)) + QStringLiteral(": ");
        if (opened) {
            text = ReduceEntryParagraphs(text, scope);
            if (scope == 0) {
                // With scope 0 the last paragraph is reduced to plain text and escaped again,
                // while the paragraphs before it keep their formatting. The 5 is the length of
                // "\par ".
                const qsizetype last = text.lastIndexOf(QStringLiteral("\\par "));
                if (last >= 0) {
                    const QString rest = RtfToPlainText(text.mid(last + 5)).trimmed();
                    text = text.left(last) + QStringLiteral("\\par ") + Esc(rest);
                }
            }
            // Cutting paragraphs can separate the braces of a group, so the text is balanced
            // before it goes into the note. Its own font sizes are then removed, which lets the
            // size set by formatMark apply.
            text = BalanceBraces(text);
            DeleteRtfKeyword(QStringLiteral("\\fs"), text);
            text += kNoteSpacer;
            text = BalanceBraces(text);
            SetRtfKeywordValue(text, QStringLiteral("\\sa"), QStringLiteral("60"));
            const QString open = square ? QStringLiteral("[") : QStringLiteral("(");
            const QString close = square ? QStringLiteral("]") : QStringLiteral(")");
            const qsizetype o = text.indexOf(open);
            const qsizetype c = text.indexOf(close);
            // The first bracket pair is taken as the entry's own number. With mQid, "(12) Text"
            // becomes "{\cf11 Qu1(12):} Text"; otherwise the pair is removed. The ":}" is inserted
            // before the prefix is added, while index c is still valid.
            if (o >= 0 && c > o) {
                if (qid) {
                    text.insert(c + 1, QStringLiteral(":}"));
                    text = QStringLiteral("{\\cf11 ") + Esc(key) + text;
                } else {
                    text.remove(o, c - o + 1);
                }
            }
            while (text.startsWith(QStringLiteral("{ "))) text.remove(1, 1);
            // An entry that holds only markup counts as empty; the note then names key and entry
            // and says that there is no text.
            if (SimplifyRtf(text).trimmed().isEmpty() || RtfToPlainText(text).trimmed().isEmpty())
                text = head + QStringLiteral("{\\cf6 Kein Text vorhanden!!}") + (scope == 0 ? QStringLiteral("\\par ") : QString());
            RemoveRtfListNumbering(text);
            text = QStringLiteral(" ") + text.trimmed();
        } else {
            text = head + QStringLiteral("{\\cf6 Datei kann nicht geöffnet werden}") +
                   (scope == 0 ? QStringLiteral("\\par ") : QString());
        }
        // A missing text or unreadable document is stored like a normal note, so repeats refer to
        // it instead of reading the document again.
        return insertRow(fullIdent, key, entry, !location.isEmpty(), text);
    }

    // This look-up also places the table on the key's row, from which the "wie Anm." text below
    // reads its number.
    if (!table_->findKey({keyIdent})) {
        QString text = IsWebAddress(key) ? QStringLiteral(" ") + Esc(key)
                                         : QStringLiteral(" ") + description(key) + printedLocation(location);
        if (qid) text = qidPrefix + text;
        text += kNoteSpacer;
        // The first citation of a key is filed under the key alone, even when it has a location.
        // The alias then makes the same location findable, and other locations can refer back to
        // this note.
        const QString mark = insertRow(keyIdent, key, entry, !location.isEmpty(), text);
        if (!location.isEmpty() && fullIdent != keyIdent) addAlias(keyIdent, fullIdent);
        return mark;
    }
    if (location.isEmpty()) return QString();
    QString text;
    if (options_.checked(opt::mKurzTit)) {
        QString meaning;
        try {
            lookup_->OpenSourceTable();
            meaning = lookup_->SourceMeaning(key);
        } catch (const std::exception&) {
            meaning = Esc(key) + QStringLiteral(": {\\cf6  Quelle nicht definiert}");
        }
        text = QStringLiteral(" ") + meaning + printedLocation(location);
    } else {
        // If "Kb1" has note 1, "Kb1/S.20" reads " wie Anm. 1, S.20". With mKurzTit the short
        // meaning is repeated instead of the pointer.
        text = QStringLiteral(" wie Anm. ") + table_->value(f::Num).toString() + printedLocation(location);
    }
    if (qid) text = qidPrefix + text;
    text += kNoteSpacer;
    // The row is stored with an empty Ident2, so a repeat of this location refers to its own
    // bookmark. trimmed() removes the line break that formatMark puts after a footnote or endnote.
    return insertRow(SanitizeNoteIdent(keyIdent + location), key, entry, true, text).trimmed();
}

// Keeps the keys in the text and inserts the marks behind them; the text must contain a "$".
// Entries with a special key, keys found with a word and, under nurDOC, plain keys get no mark.
void SourceNotes::ReferencesToNotes(QString& text) {
    // Cutting and joining blanks must come before parsing, since the reference positions are valid
    // only for this form of the text.
    QString work = CutAtAmpersand(text, false);
    while (work.contains(QStringLiteral("  "))) work.replace(QStringLiteral("  "), QStringLiteral(" "));
    const QList<SourceRef> refs = SourceReferences(work);
    int shift = 0;
    for (const SourceRef& r : refs) {
        QString mark;
        if (r.numeric) {
            if (!IsSpecialSourceKey(r.key)) mark = SourceNote(r.key, r.entry, QString(), r.squareBrackets);
        } else if (!r.keyWithWord && !options_.checked(opt::nurDOC)) {
            mark = SourceNote(r.word, QString(), r.location, false);
        }
        if (mark.isEmpty()) continue;
        // endPosition is 1-based, hence the -1: "Kb1" in columns 3 to 5 ends at 6 and its mark
        // goes to index 5. `shift` adds the length of the marks already inserted.
        work.insert(r.endPosition - 1 + shift, mark);
        shift += int(mark.size());
    }
    text = work;
}

// Reports the plain keys of a token to the registerSourceKey callback. Markup is removed first and
// "&dagger;" turned back into "+", the sign the reference parser works with. Numbered entries are
// not reported.
void SourceNotes::registerTextSourceKeys(const QString& token) {
    if (!registerSourceKey || !options_.checked(opt::mQList) || !options_.checked(opt::mTxtQu)) return;
    QString t = token;
    RemoveRtfControlWords(t);
    t.remove(u'{');
    t.remove(u'}');
    t.remove(QStringLiteral("\r\n"));
    t.replace(QStringLiteral("&dagger;"), QStringLiteral("+"));
    for (const SourceRef& r : SourceReferences(t))
        if (!r.numeric) registerSourceKey(r.keyWithWord ? r.key : r.word);
}

// Handles the key lists between slashes in running text. With elimZitat a list disappears and,
// under mDOC, its marks take its place; without elimZitat the marks are added behind the keys.
// HTML output or a form of 0 changes web addresses only, and only while mDOC is off.
QString SourceNotes::SourceKeysToNotes(const QString& input) {
    QString text = input;
    if (text.isEmpty()) return text;
    const bool doc = options_.checked(opt::mDOC);
    if (!HtmlNotesActive && form() > 0) {
        int pos = 0;
        SlashToken tok;
        while (NextSlashToken(text, pos, tok)) {
            const QString token = QStringLiteral("$ ") + tok.word;
            registerTextSourceKeys(token);
            if (options_.checked(opt::elimZitat)) {
                // Removes the word together with both slashes, hence one character before `open`
                // and two more than the word is long.
                text.remove(tok.open - 1, tok.close - tok.open + 1);
                int at = tok.open - 1;
                if (doc) {
                    const QString marks = SourceListToNotesAll(token);
                    text.insert(at, marks);
                    at += int(marks.size());
                } else if (at > 0 && at < text.size() && text[at] == u'.' && text[at - 1] == u' ') {
                    // A token in front of a full stop would leave a blank behind: "geboren /Kb1/."
                    // is to read "geboren." and not "geboren .".
                    text.remove(at - 1, 1);
                    --at;
                }
                // Continues at the end of the inserted marks, so their RTF is not scanned for
                // tokens; the lower bound covers a token at the start of the text.
                pos = qMax(0, at - 1);
            } else if (doc) {
                QString refs = token;
                ReferencesToNotes(refs);
                // Drops the "$ " that was put in front only because SourceReferences starts at a
                // "$".
                const QString word = refs.mid(2);
                text.replace(tok.open, tok.close - tok.open - 1, word);
                pos = tok.open + int(word.size());
            } else {
                pos = tok.close;
            }
        }
    } else if (!doc) {
        LinkWebAddressTokens(text, [](const QString& address) { return RtfHyperlink(address.toLower(), address); });
    }
    return BalanceBraces(text);
}

QString SourceNotes::SourceListToNotesAll(const QString& token) {
    // Notes at the place of a removed token: every sign counts, the event option aside.
    QString result;
    QString t = token;
    RemoveRtfControlWords(t);
    t.remove(QStringLiteral("\r\n"));
    t.remove(u'{');
    t.remove(u'}');
    t = CutAtAmpersand(t, false);
    for (const SourceRef& r : SourceReferences(t)) {
        // Special keys are skipped here for plain words too, whereas ReferencesToNotes tests them
        // for numbered entries only.
        if (IsSpecialSourceKey(r.key)) continue;
        QString mark;
        if (r.numeric) mark = SourceNote(r.key, r.entry, QString(), r.squareBrackets);
        else if (!r.keyWithWord && !options_.checked(opt::nurDOC)) mark = SourceNote(r.word, QString(), r.location, false);
        if (!mark.isEmpty()) result += QStringLiteral(" ") + mark;
    }
    return result.trimmed();
}

// Returns only the marks, without the keys, for the references whose event sign occurs in `signs`:
// "* " selects those marked "*" and those without a sign. Empty unless mDOC and bEreig are on, the
// form is above 0 and the output is not HTML.
QString SourceNotes::SourceListToNotes(const QString& text, const QString& signs) {
    if (!options_.checked(opt::mDOC) || HtmlNotesActive || form() <= 0 || !options_.checked(opt::bEreig)) return QString();
    QString t = text;
    RemoveRtfControlWords(t);
    t.remove(QStringLiteral("\r\n"));
    t.remove(u'{');
    t.remove(u'}');
    t = CutAtAmpersand(t, false);
    QString result;
    for (const SourceRef& r : SourceReferences(t)) {
        if (!signs.contains(EventSignChar(r.eventKind)) || IsSpecialSourceKey(r.key)) continue;
        QString mark;
        if (r.numeric) mark = SourceNote(r.key, r.entry, QString(), r.squareBrackets);
        else if (!r.keyWithWord && !options_.checked(opt::nurDOC)) mark = SourceNote(r.word, QString(), r.location, false);
        if (!mark.isEmpty()) result += QStringLiteral(" ") + mark;
    }
    while (result.startsWith(u' ')) result.remove(0, 1);
    // Only leading blanks were removed, so the line break after a last footnote mark stays, unlike
    // in SourceListToNotesAll.
    return result;
}

}  // namespace reports::sources
