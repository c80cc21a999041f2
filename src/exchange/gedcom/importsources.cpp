// Notes and sources of the GEDCOM import: note records copied into memos, references inside
// texts resolved, SOUR records stored as keys of the source table, citations written into
// the person's source list or the union memo's source token.
#include "exchange/gedcom/gedcomimport.h"

#include "common/charclasses.h"
#include "common/memomarkup.h"
#include "common/showmessage.h"
#include "exchange/gedcom/rtfsources.h"
#include "exchange/gedcom/sharedroutines.h"
#include "exchange/gedcom/sourcekeys.h"
#include "exchange/gedcom/recordroutines.h"
#include "exchange/gedcom/worktables.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"

#include <QRegularExpression>

namespace exchange::gedcom {

namespace f = familydb::fields;
namespace wf = workfields;

// Texts from the file are stored as they are, except attachments ("~~" file names) that
// point outside the media and source folders: they are logged and lose their mark.
QString GedcomImport::safeText(const QString& text) {
    QStringList refused;
    const QString t = DisarmAttachments(text, &refused);
    for (const QString& name : refused)
        logLine(8, QStringLiteral("Dateiverweis nicht übernommen (nur Dateinamen ohne Ordner): ") + name);
    return t;
}

// A FILE value as the name of a file in the media folder: the folder it names is logged and
// dropped, an address is logged and not taken.
QString GedcomImport::mediaName(const QString& value) {
    bool hadFolder = false;
    const QString name = MediaFileName(value, &hadFolder);
    if (name.isEmpty() && !value.trimmed().isEmpty())
        logLine(8, QStringLiteral("Dateiverweis nicht übernommen (nur Dateinamen im Medienordner): ") + value.trimmed());
    else if (hadFolder)
        logLine(8, QStringLiteral("Ordner nicht übernommen, Datei wird im Medienordner gesucht: ") + value.trimmed());
    return name;
}

void GedcomImport::AppendNoteRecord(QChar target, const QString& xref, const QString& prefix) {
    if (!notes_->findKey({xref})) return;
    // A note record is text of the record that names it: one named by several gets a copy
    // in each, and the log says which (FinishGedcomImport).
    ++noteUses_[xref];
    const QString text = prefix + ResolveTextReferences(notes_->value(wf::Memo).toString());
    if (!text.isEmpty()) AppendMemo(target, 0, text);
}

// "@N1@", "@R1@" become the note's text, "@O1@" the medium's attachment, "@S1@" the source
// key; a reference whose record is unknown is removed. An "@" that forms no reference (an
// e-mail address) stays.
QString GedcomImport::ResolveTextReferences(const QString& text) {
    if (!text.contains(u'@')) return text;
    static const QRegularExpression ref(QStringLiteral("@([NROS])([\\w\\-]+)@"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype pos = 0;
    int depth = 0;
    auto it = ref.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(pos, m.capturedStart() - pos);
        pos = m.capturedEnd();
        const QString id = m.captured(1) + m.captured(2);
        const QChar kind = m.captured(1).at(0);
        if (kind == u'S') {
            const auto entry = entryBySource_.constFind(id);
            if (entry != entryBySource_.constEnd()) {
                out += u'/' + entry->file + u'(' + QString::number(entry->entry) + QStringLiteral(")/");
                continue;
            }
            const QString key = keyBySource_.value(id);
            if (!key.isEmpty()) out += u'/' + key + u'/';
            continue;
        }
        if (!notes_->findKey({id})) continue;
        if (kind == u'O') {
            out += QStringLiteral("~~") + notes_->value(wf::TXT2).toString() + u' ';
        } else if (++depth < 50) {
            out += notes_->value(wf::Memo).toString();
        }
    }
    out += QStringView(text).mid(pos);
    return out;
}

// The SOUR records become rows of the source table (or find the row holding the same text).
void GedcomImport::TakeOverSourceRecords() {
    sourceKeys_->load();
    sources_->setIndexName(QString());
    for (sources_->first(); !sources_->eof(); sources_->next()) {
        const QString type = sources_->value(wf::Type).toString();
        if (!type.isEmpty() && type != QLatin1String("Text")) continue;
        const QString ident = sources_->value(wf::Ident).toString();
        QString heading = sources_->value(wf::Title).toString();
        heading.replace(QLatin1String("\r\n"), QLatin1String(", "));
        const QString descr = sources_->value(wf::Descr).toString();
        if (!descr.isEmpty()) heading = heading.isEmpty() ? descr : heading + QStringLiteral("\r\n") + descr;
        QString body = ResolveTextReferences(sources_->value(wf::Text).toString());
        if (heading.isEmpty()) {
            const qsizetype nl = body.indexOf(QLatin1String("\r\n"));
            heading = nl < 0 ? body : body.left(nl);
            body = nl < 0 ? QString() : body.mid(nl + 2);
        }
        // The RTF mode: a source with a text is an entry of the source document, unless it is
        // cited with a page, which only a key of the source table can carry.
        if (rtfDocs_ && !sources_->value(wf::Text).toString().isEmpty() && !pagedSources_.contains(ident)) {
            const int n = rtfDocs_->writeSourceRecord(ResolveTextReferences(heading), safeText(body));
            if (n < 0) {
                ctx_.abortFlag = true;
                return;
            }
            entryBySource_.insert(ident, {rtfDocs_->stem(), n});
            sources_->edit();
            sources_->setValue(wf::Datei, rtfDocs_->stem());
            sources_->setValue(wf::QIdent, QString::number(n));
            sources_->post();
            continue;
        }
        QString full = ResolveTextReferences(heading);
        if (!body.isEmpty()) full += QStringLiteral("\r\n") + body;
        while (full.contains(QLatin1String("\r\n\r\n"))) full.replace(QLatin1String("\r\n\r\n"), QLatin1String("\r\n"));
        if (full.trimmed().isEmpty()) full = ident;
        const QString key = storeSource(full, ident.left(6));
        if (key.isEmpty()) continue;
        keyBySource_.insert(ident, key);
        sources_->edit();
        sources_->setValue(wf::QIdent, key);
        sources_->post();
    }
}

// A source text as a key of the source table: the key of the row that holds the same text,
// else a new row under a new key.
QString GedcomImport::storeSource(const QString& fullText, const QString& keyStem) {
    const SourceKeyStore::Result r = sourceKeys_->store(safeText(fullText), keyStem);
    if (r.key.isEmpty()) {
        ShowMessageKind(QStringLiteral("Abbruch: MakeId Overflow\r\nZuviele Quellendatensätze!"), 2);
        ctx_.abortFlag = true;
        return QString();
    }
    if (r.duplicate) logLine(100, r.key + QStringLiteral(" Duplizierung Quellen.db"));
    return r.key;
}

namespace {

// The 0-based position of the word `word` in the blank-separated words of `list` after its
// first "$" (the last such word), -1 when none.
qsizetype wordAt(const QString& list, const QString& word) {
    const qsizetype dollar = list.indexOf(u'$');
    if (dollar < 0 || word.isEmpty()) return -1;
    for (qsizetype at = list.lastIndexOf(word); at > dollar; at = list.lastIndexOf(word, at - 1)) {
        const qsizetype after = at + word.size();
        if (list[at - 1] == u' ' && (after == list.size() || list[after] == u' ')) return at;
        if (at == 0) break;
    }
    return -1;
}

// The sign of a citation of a person's source list by the structure it stands under.
QString personSign(int parent) {
    switch (parent) {
    case kw::BIRT: return QStringLiteral("*");
    case kw::CHR:
    case kw::BAPM: return QStringLiteral("**");
    case kw::DEAT: return QStringLiteral("+");
    case kw::CREM:
    case kw::BURI: return QStringLiteral("++");
    case kw::NAME: return QStringLiteral("^^");
    default: return QString();
    }
}

}  // namespace

void GedcomImport::cite(int parent, const QString& key) {
    openCitation_ = {};
    if (key.isEmpty()) return;
    if (ctx_.recordKind == kw::FAM) {
        if (!unionOpen_) return;
        const bool family = parent == kw::FAM || parent == 0 || parent == kw::Unknown;
        openCitation_.target = u'e';
        openCitation_.word = (family ? QString() : QStringLiteral("oo")) + key;
        MemoSourceToken t = readMemoSourceToken(unionMemo_);
        openCitation_.own = !t.items.contains(openCitation_.word);
        if (openCitation_.own) {
            t.items << openCitation_.word;
            unionMemo_ = writeMemoSourceToken(t);
        }
        return;
    }
    if (!personOpen_) return;
    if (LifePhaseKeywords().contains(parent) && ctx_.memoTarget == u'g') {
        db::Table* l = db_.LTab;
        if (!lifePhaseRowOpen()) return;
        openCitation_.target = u'g';
        openCitation_.word = QStringLiteral("^") + key;
        MemoSourceToken t = readMemoSourceToken(l->value(f::Memo).toString());
        openCitation_.own = !t.items.contains(openCitation_.word);
        if (openCitation_.own) {
            t.items << openCitation_.word;
            l->setValue(f::Memo, writeMemoSourceToken(t));
        }
        return;
    }
    openCitation_.target = u'p';
    openCitation_.word = personSign(parent) + key;
    QString list = personSources_;
    if (!list.contains(u'$')) list += u'$';
    openCitation_.own = wordAt(list, openCitation_.word) < 0;
    if (openCitation_.own) list += u' ' + openCitation_.word;
    if (list != personSources_) SetPersonSources(list);
}

void GedcomImport::citeLocation(const QString& location) {
    if (openCitation_.word.isEmpty() || location.isEmpty()) return;
    if ((openCitation_.word + u'/').contains(u'/' + location + u'/')) return;  // said before
    const QString word = openCitation_.word + u'/' + location;
    const auto replaceItem = [&](QStringList& items) {
        const qsizetype at = openCitation_.own ? items.lastIndexOf(openCitation_.word) : -1;
        if (items.contains(word)) {
            if (at >= 0) items.removeAt(at);
        } else if (at >= 0) {
            items[at] = word;
        } else {
            items << word;
        }
    };
    switch (openCitation_.target.unicode()) {
    case 'e': {
        if (!unionOpen_) return;
        // A location that a token cannot hold after its "/" (it begins with no letter or
        // digit) stays in the memo beside the citation.
        if (!textclass::isLetterOrDigit(location.front())) {
            AppendMemo(u'e', 1, u'(' + openCitation_.word + u'/' + decodeSourceLocation(location) + u')');
            return;
        }
        MemoSourceToken t = readMemoSourceToken(unionMemo_);
        replaceItem(t.items);
        unionMemo_ = writeMemoSourceToken(t);
        break;
    }
    case 'g': {
        db::Table* l = db_.LTab;
        if (!personOpen_ || !lifePhaseRowOpen()) return;
        if (!textclass::isLetterOrDigit(location.front())) {
            AppendMemo(u'g', 1, u'(' + openCitation_.word + u'/' + decodeSourceLocation(location) + u')');
            return;
        }
        MemoSourceToken t = readMemoSourceToken(l->value(f::Memo).toString());
        replaceItem(t.items);
        l->setValue(f::Memo, writeMemoSourceToken(t));
        break;
    }
    case 'p': {
        if (!personOpen_) return;
        QString list = personSources_;
        const qsizetype at = openCitation_.own ? wordAt(list, openCitation_.word) : -1;
        if (wordAt(list, word) >= 0) {
            if (at >= 0) list.remove(at - 1, openCitation_.word.size() + 1);
        } else if (at >= 0) {
            list.replace(at, openCitation_.word.size(), word);
        } else {
            list += u' ' + word;
        }
        SetPersonSources(list);
        break;
    }
    default: return;
    }
    openCitation_.word = word;
    openCitation_.own = true;
}

// The person's source list; what does not fit into the field goes as a marked passage to
// the head of the memo.
void GedcomImport::SetPersonSources(const QString& list) {
    personSources_ = list;
    db_.ATab->setValue(f::Quellen, FitPersonSources(list, personMemo_));
}

// ---------------------------------------------------------------- RTF source documents

bool GedcomImport::StartSourceStore() {
    if (options_.nQuTab && !sourceStemGiven_) sourceKeys_->askStemOf(ui::interaction());
    else sourceKeys_->setStem(sourceStem_);
    if (options_.nQuTab) return true;
    if (!documentOutput_) {
        ownOutput_ = std::make_unique<reports::ReportOutput>(db_, db_.options(), ui::interaction());
        documentOutput_ = ownOutput_.get();
    }
    rtfDocs_ = std::make_unique<RtfSourceDocuments>(db_, *documentOutput_, *quellen_);
    if (rtfDocs_->start()) return true;
    log_.LogImportMessage(ctx_.logLine, 100, QStringLiteral("Keine RTF-Quellendatei angelegt, Import abgebrochen"));
    return false;
}

void GedcomImport::notePagedSource(int level) {
    if (pass1CitationLevel_ > 0 && level <= pass1CitationLevel_) pass1CitationLevel_ = 0;
    if (level < 1) return;
    const int keyword = ctx_.lineKeyword;
    if (keyword == kw::SOUR) {
        const QString xref = ExtractXref(ctx_.lineText.mid(6));
        if (xref.isEmpty()) return;
        pass1Citation_ = xref;
        pass1CitationLevel_ = level;
    } else if (keyword == kw::PAGE && pass1CitationLevel_ > 0) {
        pagedSources_.insert(pass1Citation_);
    }
}

QChar GedcomImport::citationTarget(int parent) const {
    if (ctx_.recordKind == kw::INDI) {
        switch (parent) {
        case kw::BIRT: return u'a';
        case kw::CHR:
        case kw::BAPM: return u'b';
        case kw::DEAT: return u'c';
        case kw::CREM:
        case kw::BURI: return u'd';
        case kw::INDI:
        case kw::NAME:
        case kw::RELI: return u'p';
        default: return LifePhaseKeywords().contains(parent) ? u'g' : u' ';
        }
    }
    if (ctx_.recordKind == kw::FAM && (parent == kw::FAM || (parent >= kw::MARR && parent <= kw::MARS))) return u'e';
    return u' ';
}

namespace {

QString eventWord(QChar target) {
    switch (target.unicode()) {
    case 'a': return QStringLiteral("Geburt");
    case 'b': return QStringLiteral("Taufe");
    case 'c': return QStringLiteral("Tod");
    case 'd': return QStringLiteral("Bestattung");
    case 'e': return QStringLiteral("Trauung");
    case 'g': return QStringLiteral("Lebensphase");
    default: return QStringLiteral("Person");
    }
}

}  // namespace

bool GedcomImport::rtfCitation(int parent, const QString& xref, const QString& text) {
    citationEntry_ = {};
    citationInline_ = false;
    if (!rtfDocs_) return false;
    const QChar target = citationTarget(parent);
    if (!xref.isEmpty()) {
        const auto entry = entryBySource_.constFind(xref);
        if (entry == entryBySource_.constEnd()) return false;  // a key of the source table
        citationEntry_ = *entry;
        if (target == u' ') return true;
        // The sign by the structure: a later marriage event of the family cites without one.
        QChar listSign = u' ';
        QString sign;
        switch (target.unicode()) {
        case 'a':
        case 'b': listSign = u'*'; break;
        case 'c':
        case 'd': listSign = u'+'; break;
        case 'g': sign = QStringLiteral("^"); break;
        case 'e':
            if (parent == kw::FAM || ctx_.marriageCount <= 1 || (parent != kw::MARR && parent != kw::ORDI))
                sign = QStringLiteral("oo");
            break;
        default: break;
        }
        citeSourceEntry(target, listSign, sign, entry->file, entry->entry);
        return true;
    }
    if (text.trimmed().isEmpty() || target == u' ') return true;
    QString owner;
    if (target == u'e') {
        if (!unionOpen_) return true;
        owner = QStringLiteral("/PNM=") + QString::number(unionHusband_) + QStringLiteral(" PNF=") +
                QString::number(unionWife_) + u'/';
    } else {
        if (!personOpen_) return true;
        owner = QStringLiteral("/PN=") + QString::number(ctx_.currentPerson) + QStringLiteral("  ") +
                db_.ATab->value(f::FName).toString() + QStringLiteral(", ") + db_.ATab->value(f::VName).toString() +
                u'/';
    }
    const int n = rtfDocs_->writeCitationEntry(ResolveTextReferences(safeText(text.trimmed())), eventWord(target), owner);
    if (n < 0) {
        ctx_.abortFlag = true;
        return true;
    }
    citationInline_ = true;
    const QString sign = target == u'e' ? QStringLiteral("oo") : target == u'g' ? QStringLiteral("^") : QString();
    citeSourceEntry(target, target, sign, rtfDocs_->stem(), n);
    return true;
}

void GedcomImport::citeSourceEntry(QChar target, QChar listSign, const QString& sign, const QString& file, int entry) {
    switch (target.unicode()) {
    case 'e':
        if (!unionOpen_) return;
        if (sign.isEmpty()) AppendMemo(u'e', 0, u'/' + file + u'(' + QString::number(entry) + QStringLiteral(")/"));
        else unionMemo_ = AddSourceToMemoToken(unionMemo_, file, QString::number(entry), sign);
        return;
    case 'g': {
        db::Table* l = db_.LTab;
        if (!personOpen_ || !lifePhaseRowOpen()) return;
        const QString memo = AddSourceToMemoToken(l->value(f::Memo).toString(), file, QString::number(entry), sign);
        l->setValue(f::Memo, memo);
        return;
    }
    default:
        if (!personOpen_) return;
        SetPersonSources(AddSourceEntryToList(personSources_, listSign, file, entry));
        return;
    }
}

bool GedcomImport::rtfCitationDetail(int keyword, const QString& item, bool person) {
    if (citationInline_) {
        // The lines of a free citation belong to its entry.
        rtfDocs_->addPendingLine(item, keyword == kw::CONC);
        return true;
    }
    if (citationEntry_.entry <= 0) return false;
    if (item.trimmed().isEmpty()) return true;
    const QString ref = citationEntry_.file + u'(' + QString::number(citationEntry_.entry) + u')';
    const QChar target = person ? (ctx_.memoTarget == u'g' ? u'g' : u'p') : u'e';
    if (keyword == kw::PAGE || keyword == kw::DATE) AppendMemo(target, 1, u'(' + ref + u'/' + item + u')');
    else if (keyword == kw::TEXT) AppendMemo(target, 0, u'/' + ref + QStringLiteral("/: ") + item);
    else AppendMemo(target, keyword == kw::CONC ? ContinuationMode : BlankLineMode, item);
    return true;
}

}  // namespace exchange::gedcom
