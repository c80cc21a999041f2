// Notes and sources of the GEDCOM import: note records copied into memos, references inside
// texts resolved, SOUR records stored as keys of the source table, citations written into
// the person's source list or the union memo's source token.
#include "exchange/gedcom/gedcomimport.h"

#include "common/showmessage.h"
#include "exchange/gedcom/recordroutines.h"
#include "exchange/gedcom/worktables.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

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
    const SourceKeyStore::Result r = sourceKeys_->store(safeText(fullText), keyStem, sourceStem_);
    if (r.key.isEmpty()) {
        ShowMessageKind(QStringLiteral("Abbruch: MakeId Overflow\r\nZuviele Quellendatensätze!"), 2);
        ctx_.abortFlag = true;
        return QString();
    }
    if (r.duplicate) logLine(100, r.key + QStringLiteral(" Duplizierung Quellen.db"));
    return r.key;
}

void GedcomImport::citeForPerson(const QString& key) {
    if (key.isEmpty() || !personOpen_) return;
    if (personSources_.contains(u'$')) {
        // The list has its mark: the key is cited when it stands in it after a blank and
        // before a blank, a "/" (its pages) or the end. Looked up in place, as every citation
        // of a person comes here.
        const QStringView list(personSources_);
        for (qsizetype at = list.indexOf(key); at >= 0; at = list.indexOf(key, at + 1)) {
            const qsizetype after = at + key.size();
            if (at > 0 && list[at - 1] == u' ' && (after == list.size() || list[after] == u' ' || list[after] == u'/'))
                return;
        }
        SetPersonSources(personSources_ + u' ' + key);
        return;
    }
    QString list = personSources_;
    if (!list.contains(u'$')) list += u'$';
    const QString token = u' ' + key;
    if ((list + u' ').contains(token + u' ') || list.contains(token + u'/')) return;
    SetPersonSources(list + token);
}

// The person's source list; what does not fit into the field goes as a marked passage to
// the head of the memo.
void GedcomImport::SetPersonSources(const QString& list) {
    personSources_ = list;
    db_.ATab->setValue(f::Quellen, FitPersonSources(list, personMemo_));
}

// The union memo's first line holds its source token between "/".
void GedcomImport::citeForUnion(const QString& key) {
    if (key.isEmpty() || !unionOpen_) return;
    const qsizetype nl = unionMemo_.indexOf(QLatin1String("\r\n"));
    QString first = nl < 0 ? unionMemo_ : unionMemo_.left(nl);
    const QString rest = nl < 0 ? QString() : unionMemo_.mid(nl + 2);
    const QString item = QStringLiteral("oo") + key;
    if (first.startsWith(u'/') && first.indexOf(u'/', 1) > 0) {
        const qsizetype close = first.indexOf(u'/', 1);
        QString token = first.mid(1, close - 1);
        if (!(token.split(u' ').contains(item))) token = (token + u' ' + item).trimmed();
        first = u'/' + token + u'/' + first.mid(close + 1);
        unionMemo_ = rest.isEmpty() ? first : first + QStringLiteral("\r\n") + rest;
    } else {
        unionMemo_ = u'/' + item + u'/' + (unionMemo_.isEmpty() ? QString() : QStringLiteral("\r\n") + unionMemo_);
    }
}

}  // namespace exchange::gedcom
