// The recurring parts of the GEDCOM XML records: places, source citations of persons and
// unions, media from the sources a person is enriched with, and the source links inside note
// texts, which name the file's source records by their Id and become the keys those sources
// got in the source table.
#include "exchange/gedcomxml/gedcomxmlimport.h"

#include "common/memomarkup.h"
#include "exchange/gedcom/dateimport.h"
#include "exchange/gedcom/recordroutines.h"
#include "exchange/gedcom/worktables.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "places/placeregistry.h"
#include "platform/db/table.h"

#include <QFileInfo>

#include <algorithm>

namespace exchange::gedcomxml {

namespace f = familydb::fields;
namespace wf = gedcom::workfields;

namespace {

// What a file entry of a citation begins with, by the citation's sign.
QString filePrefix(QChar sign) {
    // A sign outside the cases gives the bare comma, so each result begins with the comma that
    // parts the entries inside a file's brackets. DoPersonCitation cuts off that one character
    // before it compares entries.
    switch (sign.unicode()) {
    case '*':
    case 'a':
    case 'b': return QStringLiteral(",*");
    case '+':
    case 'c':
    case 'd': return QStringLiteral(",+");
    case '^':
    case 'g':
    case 'p': return QStringLiteral(",^");
    case 'e':
    case 'o': return QStringLiteral(",oo");
    default: return QStringLiteral(",");
    }
}

// Only the union sign is written doubled: 'o' becomes "oo", while '*' or '+' stays one character.
QString signText(QChar sign) { return sign == u'o' ? QStringLiteral("oo") : QString(sign); }

// One pass only halves a long run of blanks (four become two), so the replacement repeats until no
// double blank is left.
void reduceBlanks(QString& s) {
    while (s.contains(QLatin1String("  "))) s.replace(QLatin1String("  "), QLatin1String(" "));
}

}  // namespace

// Looks the Id up in the import's sources table and copies the row's fields out, so the result
// stays valid when a later lookup moves the table to another row. Callers must test found; an
// empty Id, a table that isn't there and an unknown Id all come back with found false.
GedcomXmlImport::SourceInfo GedcomXmlImport::FindSourceRecord(const QString& id) const {
    SourceInfo s;
    // The Id is cut to its first 30 characters for the key search, so two Ids that differ only
    // after that find the same row.
    if (id.isEmpty() || !sources_ || !sources_->findKey({id.left(30)})) return s;
    s.found = true;
    s.key = sources_->value(wf::QIdent).toString();
    s.file = sources_->value(wf::Datei).toString();
    s.type = sources_->value(wf::Type).toString();
    s.descr = sources_->value(wf::Descr).toString();
    s.text = sources_->value(wf::Text).toString();
    return s;
}

// IndexOfWordPrefix gives -1 for an empty type, so a source without a type counts as no picture.
bool GedcomXmlImport::isPictureSource(const SourceInfo& s) const {
    return IndexOfWordPrefix(WordRow::Picture, s.type) >= 0;
}

// Both results are cleared first, so a null place or one without a name leaves them empty and
// nothing of the caller's earlier place survives.
void GedcomXmlImport::DoPlace(const XmlNode* place, QString& placeText, QString& qualifier) {
    placeText.clear();
    qualifier.clear();
    if (!place) return;
    QString name, postcode;
    for (const XmlNode& placeName : place->children) {
        if (placeName.name != QLatin1String("PlaceName")) continue;
        // A later place name replaces an earlier one, with its postcode.
        name.clear();
        // Without this reset, a second PlaceName that has no postal code would be registered with
        // the postcode of the first.
        postcode.clear();
        for (const XmlNode& c : placeName.children) {
            if (c.isText()) name = c.text.trimmed();
            else if (c.name == QLatin1String("PlacePart") && c.attribute(QStringLiteral("Type")) == QLatin1String("postal code"))
                postcode = c.allText().trimmed();
        }
    }
    // A postcode alone registers nothing; the name decides whether there is a place.
    if (name.isEmpty()) return;
    if (registry_) {
        const places::RegisteredPlace r = registry_->RegisterPlaceString(name, postcode, int(options_.OrtTabGroup));
        placeText = r.cleaned;
        qualifier = r.uncertainty.left(1);
        return;
    }
    // Without a places table the uncertainty mark is still taken off the name.
    if (name.contains(u'?')) {
        // The bracketed mark goes first, since removing the bare question mark first would leave
        // "()" behind. "Ulm (?)" becomes "Ulm " here and "Ulm" after the trim below, with "?" as
        // its qualifier.
        name.remove(QLatin1String("(?)"));
        name.remove(u'?');
        qualifier = QStringLiteral("?");
    }
    placeText = name.trimmed();
}

// Hands each Citation child on by its sign: 'o' goes to the union being edited, any other sign to
// the open person. If a citation has several links or notes, the last of each counts. A passage
// "S. 4, 5" arrives as "S. 4/5".
void GedcomXmlImport::DoEvidence(const XmlNode& evidence, QChar sign) {
    for (const XmlNode& citation : evidence.children) {
        if (citation.name != QLatin1String("Citation")) continue;
        QString id, where;
        for (const XmlNode& c : citation.children) {
            if (c.name == QLatin1String("Link")) id = c.attribute(QStringLiteral("Ref")).trimmed();
            else if (c.name == QLatin1String("Note") || c.name == QLatin1String("WhereInSource"))
                where = c.allText().trimmed().replace(QLatin1String(", "), QLatin1String("/"));
        }
        if (sign == u'o') DoEvidCitation(id, where);
        else DoPersonCitation(sign, id, where);
    }
}

void GedcomXmlImport::SetPersonSources(const QString& data) {
    db_.ATab->setValue(f::Quellen, gedcom::FitPersonSources(data, personMemo_));
}

// Adds one citation to the sources text of the person in edit mode. Without an open person, or
// with an Id that no source has, it changes nothing. The text is rebuilt from the Quellen field
// and the marked passages of the memo, extended, and stored again through SetPersonSources.
void GedcomXmlImport::DoPersonCitation(QChar sign, const QString& id, const QString& where) {
    if (!personOpen_) return;
    const SourceInfo s = FindSourceRecord(id);
    if (!s.found) return;
    QString key = s.key, file = s.file;
    const bool picture = isPictureSource(s);
    if (picture) {
        // A picture is cited by its file name up to the first dot, "foto.jpg" as "foto". Clearing
        // the file sends it down the branch for plain keys below.
        key = file.section(u'.', 0, 0);
        file.clear();
    }
    // With a file, the file name leads and the key goes into its brackets; without one, the key
    // itself leads and there is no bracket entry.
    QString head = file.isEmpty() ? key : file;
    QString entry = file.isEmpty() ? QString() : key;
    if (head.isEmpty()) return;
    QString data = db_.ATab->value(f::Quellen).toString() + CollectMarkedPassages(personMemo_, false);
    if (!data.contains(u'$')) data += QStringLiteral(" $");
    if (picture && !data.contains(QLatin1String(" &"))) data += QStringLiteral("   &");
    // Taken after both marks are ensured, so it is never -1. New entries go in right behind the
    // '$', which puts them before the older ones.
    const qsizetype dollar = data.indexOf(u'$');
    if (!entry.isEmpty()) {
        // File(K1,+K2): the first key of a file stands without its prefix.
        if (!data.contains(head)) data.insert(dollar + 1, u' ' + head + QStringLiteral("() "));
        else entry = filePrefix(sign) + entry;
        // Searched again because the insertion above may just have created the brackets. With file
        // "Doc", key "1" gives "Doc(1)"; key "2" with sign '+' then makes it "Doc(1,+2)".
        const qsizetype headAt = data.indexOf(head);
        const qsizetype open = headAt + head.size();
        const qsizetype close = data.indexOf(u')', open);
        if (close < 0) {
            data += u' ' + head + u'(' + entry + u')';
        } else {
            // Compared item by item: the key "1" is neither in the name "Qu1_DOC" nor in "12".
            const QStringList items = data.mid(open + 1, close - open - 1).split(u',', Qt::SkipEmptyParts);
            // The split items carry no commas, so the leading one must go before the comparison.
            // The sign stays part of the item: "+2" and "*2" are two entries.
            const QString item = entry.startsWith(u',') ? entry.mid(1) : entry;
            if (!items.contains(item)) data.insert(close, entry);
        }
    } else {
        if (!where.isEmpty()) head += u'/' + where;
        const QString text = u' ' + signText(sign) + head + u' ';
        // The picture part begins after " &", and the 2 skips these two characters. Key "Q1" with
        // sign '*' and passage "12" is inserted as " *Q1/12 ".
        const qsizetype at = picture ? data.indexOf(QLatin1String(" &")) + 2 : dollar + 1;
        data.insert(at, text);
    }
    reduceBlanks(data);
    SetPersonSources(data.trimmed());
}

// Writes the citation into the memo of the union row, which the caller must already have in insert
// or edit state; the row is not posted here. Pictures take another way and go to both partners.
void GedcomXmlImport::DoEvidCitation(const QString& id, const QString& where) {
    const SourceInfo s = FindSourceRecord(id);
    if (!s.found) return;
    db::Table* e = db_.ETab;
    if (e->state() != db::TableState::Insert && e->state() != db::TableState::Edit) {
        message(id, QStringLiteral("Uff: Etab in DoEvidCitation"));
        return;
    }
    if (isPictureSource(s)) {
        // A picture belongs to the partners: each gets it in the picture part of his sources.
        for (const QString& partner : {f::PNM, f::PNF}) {
            const int pn = e->value(partner).toInt();
            // A partner number of 0 or one without a person is passed over. openPerson posts a
            // person still open before it switches, and DoPersonCitation needs the person it
            // opens.
            if (pn <= 0 || !openPerson(pn)) continue;
            DoPersonCitation(u'o', id, where);
            postPerson();
        }
        return;
    }
    if (s.key.isEmpty()) return;
    // Gives "ooQ1" for a key alone, "Doc(ooQ1)" with a file and "ooQ1/12" with a passage. A file
    // takes precedence, and the passage is then not written.
    QString t = QStringLiteral("oo") + s.key;
    if (!s.file.isEmpty()) t = s.file + u'(' + t + u')';
    else if (!where.isEmpty()) t += u'/' + where;
    QString m = e->value(f::Memo).toString();
    const qsizetype nl = m.indexOf(QLatin1String("\r\n"));
    const QString firstLine = nl < 0 ? m : m.left(nl);
    // Only the first line of the memo is tested for a source line, so slashes further down in
    // ordinary text don't count.
    const qsizetype slash = firstLine.indexOf(u'/');
    if (m.isEmpty()) {
        m = u'/' + t + QStringLiteral("/ ");
    } else if (slash >= 0 && firstLine.indexOf(QLatin1String("oo"), slash) > slash) {
        // If the memo already names the file, the key joins its brackets: "/Doc(ooQ1)/" becomes
        // "/Doc(ooQ1,ooQ2)/". Otherwise the new entry goes in right after the opening slash, so
        // "/ooQ1/" becomes "/ooQ2 ooQ1/".
        const qsizetype fileAt = s.file.isEmpty() ? -1 : m.indexOf(s.file);
        const qsizetype close = fileAt < 0 ? -1 : m.indexOf(u')', fileAt);
        if (close >= 0) m.insert(close, QStringLiteral(",oo") + s.key);
        else m.insert(slash + 1, t + u' ');
    } else {
        // A memo that holds other text gets its source line in front of it.
        m = u'/' + t + QStringLiteral("/ \r\n") + m;
    }
    e->setValue(f::Memo, m);
}

// Appends one media row to the open person for each linked source that has a type other than
// "Text"; links to unknown sources are passed over.
void GedcomXmlImport::DoEnrichment(const XmlNode& enrichment) {
    if (!personOpen_) return;
    db::Table* med = db_.MedTab;
    if (!med) return;
    // The media of a person follow each other in steps of three, after those it has.
    int folge = 6;
    med->setIndexName(QString());
    med->setRange({currentPerson_}, {currentPerson_});
    // Finds the highest number the person has. With 9 and 12 present the next row gets 15; with
    // none the start value 6 makes the first one 9.
    for (med->first(); !med->eof(); med->next()) folge = std::max(folge, med->value(f::Folge).toInt());
    med->cancelRange();
    for (const XmlNode& citation : enrichment.children) {
        if (citation.name != QLatin1String("Citation")) continue;
        for (const XmlNode& link : citation.children) {
            if (link.name != QLatin1String("Link")) continue;
            const SourceInfo s = FindSourceRecord(link.attribute(QStringLiteral("Ref")).trimmed());
            if (!s.found || s.type.isEmpty() || s.type == QLatin1String("Text")) continue;
            folge += 3;
            med->append();
            med->setValue(f::PN, currentPerson_);
            med->setValue(f::Folge, folge);
            // The kind is the file's extension in capitals, at most three characters: "foto.jpeg"
            // gives "JPE".
            med->setValue(f::Art, QFileInfo(s.file).suffix().toUpper().left(3));
            // The description "date: text"; one without a colon is text only.
            const qsizetype colon = s.descr.indexOf(u':');
            if (colon >= 0) {
                const gedcom::ParsedDate d = gedcom::ParseGedcomDate(s.descr.left(colon), true);
                if (!d.date.trimmed().isEmpty()) {
                    med->setValue(f::Datum, d.date);
                    med->setValue(f::D, d.qualifier == u' ' ? QString() : QString(d.qualifier));
                }
                // Skips the colon and the blank after it: "1900: Hochzeit" leaves "Hochzeit" as
                // the text.
                med->setValue(f::Text, s.descr.mid(colon + 2));
            } else {
                med->setValue(f::Text, s.descr);
            }
            med->setValue(f::Datei, s.file);
            med->post();
        }
    }
}

// Works on a copy and goes from one slash token to the next, replacing those words in it that are
// Ids of source records. Text without a slash comes back unchanged.
QString GedcomXmlImport::ResolveSourceLinks(const QString& text) const {
    if (!text.contains(u'/')) return text;
    QString out = text;
    int pos = 0;
    for (;;) {
        NextSlashTokenPos(out, pos);
        if (pos >= out.size()) break;
        const QString token = SlashTokenAt(out, pos);
        if (token.size() <= 2) continue;
        const QString word = token.mid(2);
        // The token's word stands right after its opening slash (1-based position pos).
        if (QStringView(out).mid(pos, word.size()) != word || pos + word.size() >= out.size() || out.at(pos + word.size()) != u'/') continue;
        QStringList parts = word.split(u' ');
        bool lastPicture = false, changed = false;
        for (QString& p : parts) {
            // Words with brackets and plain numbers are kept as they stand and never looked up, so
            // an entry already in the form "Doc(Q1)" is not resolved a second time.
            if (p.isEmpty() || p.contains(u'(') || p.contains(u')') || p.contains(u'[') || p.contains(u']')) continue;
            bool numeric = false;
            p.toLong(&numeric);
            if (numeric) continue;
            const SourceInfo s = FindSourceRecord(p);
            if (!s.found) continue;
            changed = true;
            lastPicture = isPictureSource(s);
            if (!lastPicture) {
                p = s.file.isEmpty() ? s.key : s.file + u'(' + s.key + u')';
            } else {
                p = s.key + QStringLiteral("~~") + s.file;
                if (!s.descr.isEmpty() || !s.text.isEmpty())
                    p += QStringLiteral(" /\u00b0") + s.descr +
                         (s.text.isEmpty() ? QString() : QStringLiteral("\r\n") + s.text) + QStringLiteral("\u00b0/");
            }
        }
        // A token in which no word named a source keeps its exact text, slashes included.
        if (!changed) continue;
        const QString joined = parts.join(u' ');
        // A picture stands without slashes, as an attachment with its caption.
        const QString replacement = lastPicture ? joined : u'/' + joined + u'/';
        // The opening slash is at index pos - 1, and the 2 covers both slashes. In "see /S1/ x"
        // pos is 5; if S1 has the key Q12, four characters from index 4 become "/Q12/" and pos
        // moves to 9, just behind it, so the search goes on after the inserted text.
        out.replace(pos - 1, word.size() + 2, replacement);
        pos = pos - 1 + int(replacement.size());
    }
    return out;
}

}  // namespace exchange::gedcomxml
