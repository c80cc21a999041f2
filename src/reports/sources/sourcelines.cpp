#include "reports/sources/sourcelines.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "lookup/reportlookup.h"
#include "platform/db/table.h"
#include "reports/entries/connected.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/phrases/relationregisters.h"
#include "reports/sources/eventsigns.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <optional>

namespace reports::sources {

namespace opt = reports::options;
namespace f = familydb::fields;
using phrases::PhraseContext;

namespace {

// The PNs of the connected-person work table, in its order.
QList<int> connectedPersons(familydb::FamilyDatabase& db) {
    QList<int> pns;
    if (!db.CPTab || !db.CPTab->isActive()) return pns;
    for (db.CPTab->first(); !db.CPTab->eof(); db.CPTab->next()) pns << familydb::rows::number(db.CPTab, f::PN);
    return pns;
}

// The connected-person line of pn for mainPn (reference, name, kinship, life data, parents
// as "mit Eltern" says), or the placeholder when output must hide the person.
QString connectedPersonText(PhraseContext& c, int pn, int mainPn, int listKind) {
    if (c.SetPerson(pn)) return entries::LinkedPersonLine(c, pn, mainPn, listKind, c.on(opt::mVPElt), false);
    return c.SuppressedPersonText();
}

// How the persons of a block are filed in a relation register: the register (1 "Paten",
// 2 "Trauzeugen"; 0 none), the direction and the persons paired with each listed person.
struct RegisterFiling {
    int registerNumber = 0;
    int direction = 1;
    QList<int> partners;
};

// The listed persons one after the other, numbered when there are several; each shown
// person filed in the register with its partners.
QString personItems(PhraseContext& c, const QList<int>& pns, int mainPn, int listKind, bool grouped,
                    const RegisterFiling& filing) {
    const BlockCodes codes = ConnectedBlockCodes(c, listKind);
    QString text;
    for (int i = 0; i < pns.size(); ++i) {
        if (grouped && i > 0) text += codes.separator;
        if (pns.size() > 1) text += QString::number(i + 1) + QStringLiteral(")\\~");
        const bool shown = c.SetPerson(pns[i]);
        text += connectedPersonText(c, pns[i], mainPn, listKind);
        if (shown && filing.registerNumber > 0) {
            for (const int partner : filing.partners)
                if (partner > 0) phrases::AddRelationToRegister(c, filing.registerNumber, filing.direction, pns[i], partner, listKind);
        }
        if (!grouped && pns.size() > 1) text += QStringLiteral("  ");
    }
    return text;
}

QString personBlock(PhraseContext& c, const QList<int>& pns, int pn, int listKind, bool grouped, const QString& one,
                    const QString& oneFemale, const QString& several, const QString& end,
                    const RegisterFiling& filing) {
    const BlockCodes codes = ConnectedBlockCodes(c, listKind);
    c.SetPerson(pn);
    const QString g = phrases::PersonNameText(c);
    QString text;
    if (pns.size() == 1) {
        const bool female = c.SetPerson(pns[0]) && c.person().Geschl == QStringLiteral("f");
        text = QStringLiteral("{\\i ") + (female ? oneFemale : one) + g + QStringLiteral("}");
    } else {
        text = QStringLiteral("{\\i ") + several + g + QStringLiteral("}");
        if (grouped) text += codes.separator;
    }
    text += personItems(c, pns, pn, listKind, grouped, filing);
    c.SetPerson(pn);
    while (!text.isEmpty() && text.back() == u' ') text.chop(1);
    return text + end;
}

// The keys of a source line for a reader who has no key list at hand: each plain key that
// the source table holds becomes its title (Bedeutung), after the event sign it carried and
// before its location ("/S.12" gives ", S.12"), set off from its neighbours by "; ". Entries
// of source files ("Qu1_DOC(12)"), keys with a bracket, web addresses and keys the table does
// not know stay as they are, blank-separated as written. `keys` is the text after the "$" with its " &" removed; the
// result is RTF. Empty when no key was found in the table: the line then keeps its keys.
// The Bedeutung of the key's row in the source table (not escaped); nullopt when the table
// has no such row or cannot be opened. Read through the notes' own look-up cursor.
std::optional<QString> sourceTitle(lookup::ReportLookup& l, const QString& key) {
    try {
        if (!l.OpenSourceTable()) return std::nullopt;
        db::Table& t = l.table();
        if (!t.isActive() || !t.locate(f::Abk, {key})) return std::nullopt;
        return t.value(f::Bedeutung).toString();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString keysAsTitles(const QString& keys, lookup::ReportLookup& sources) {
    QString out;
    bool any = false;
    bool previousTitle = false;
    const auto add = [&](const QString& item, bool title) {
        if (!out.isEmpty()) out += title || previousTitle ? QStringLiteral("; ") : QStringLiteral(" ");
        out += item;
        previousTitle = title;
    };
    for (const QString& token : keys.split(u' ', Qt::SkipEmptyParts)) {
        QString title;
        QString sign;
        QString location;
        if (!token.contains(u'(') && !token.contains(u'[') && !IsWebAddress(token)) {
            const auto lookUp = [&](const QString& word) {
                const qsizetype slash = word.indexOf(u'/');
                const std::optional<QString> t = sourceTitle(sources, slash < 0 ? word : word.left(slash));
                if (!t || t->trimmed().isEmpty()) return false;
                title = t->trimmed();
                location = slash < 0 ? QString() : word.mid(slash + 1);
                location.replace(u'/', QStringLiteral(", "));
                return true;
            };
            // A key may itself begin with a sign letter ("o"): the whole word is tried first.
            if (!lookUp(token)) {
                qsizetype s = 0;
                while (s < token.size() && QStringView(u"*o+^").contains(token[s])) ++s;
                if (s > 0 && s < token.size() && lookUp(token.mid(s))) sign = token.left(s);
            }
        }
        if (title.isEmpty()) {
            add(phrases::Esc(token), false);
            continue;
        }
        any = true;
        QString item = sign.isEmpty() ? QString() : phrases::Esc(sign) + u' ';
        item += phrases::Esc(title);
        if (!location.trimmed().isEmpty()) item += QStringLiteral(", ") + phrases::Esc(location.trimmed());
        add(item, true);
    }
    return any ? out : QString();
}

}  // namespace

BlockCodes ConnectedBlockCodes(const PhraseContext& c, int listKind) { return ConnectedBlockCodes(listKind, c.on(opt::EinrK1)); }

BlockCodes ConnectedBlockCodes(int listKind, bool indentRule) {
    switch (listKind) {
    case 2: return {QStringLiteral("\r\n\\par \\pard \\li284\\widctlpar \\fi-284 "), QStringLiteral("\\par \\pard ")};
    case 5: return {QStringLiteral("\\par \\pard \\fi-284\\li284\\widctlpar \\keep\\widctlpar "), QStringLiteral("\\par \\pard ")};
    case 9: return {QStringLiteral("\r\n\\line "), QStringLiteral("\r\n\\line ")};
    default:
        return {indentRule ? QStringLiteral("\\par \\pard \\ql \\fi-283\\li1701\\ri0\\tx1701\\keep\\widctlpar\\faauto\\rin0\\lin1701\\itap0 ")
                           : QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 "),
                QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ")};
    }
}

QString SourcesLine(PhraseContext& c, SourceNotes* notes) {
    if (!c.on(opt::mQuell) || !c.person().valid) return QString();
    db::Table* a = c.database.ATab;
    const QString memo = familydb::rows::text(a, f::Memo);
    const QString all = familydb::rows::text(a, f::Quellen) + CollectMarkedPassages(memo, false);
    const qsizetype dollar = all.indexOf(u'$');
    QString freeText = (dollar < 0 ? all : all.left(dollar)).trimmed();
    if (!freeText.isEmpty()) {
        freeText = MemoToRtf(freeText, c.on(opt::mSecret), c.on(opt::mBild));
        StripTrailingLine(freeText);
    }
    const int form = c.number(opt::QuGrp);
    const bool asNotes = c.on(opt::mDOC) && form != 0;
    QString k;
    if (!(asNotes && c.on(opt::elimZitat))) k = PersonSourceKeys(c, c.person().PN);
    const qsizetype kd = k.indexOf(u'$');
    QString titles;
    if (kd >= 0 && !c.on(opt::mDOC)) {
        // Without inserted source texts no other part of the report says what a key stands
        // for: the keys of the source table read as their titles, in every run (a run that
        // keeps no source notes reads them through the context's own look-up).
        QString keys = k.mid(kd + 1);
        StripTrailingLine(keys);
        const qsizetype amp = keys.indexOf(QStringLiteral(" &"));
        if (amp >= 0) keys.remove(amp, 2);
        SourceNotes* kept = notes ? notes : c.notes;
        titles = keysAsTitles(keys, kept ? kept->lookup() : c.sourceLookup());
    }
    if (!titles.isEmpty()) {
        k = titles;
    } else if (kd >= 0) {
        k = k.mid(kd);
        StripTrailingLine(k);
        // Keys are data: escaped before the notes add their markup.
        k = phrases::Esc(k);
        if (asNotes && notes) notes->ReferencesToNotes(k);
        k.remove(k.indexOf(u'$'), 1);
        const qsizetype amp = k.indexOf(QStringLiteral(" &"));
        if (amp >= 0) k.remove(amp, 2);
        k = k.trimmed();
    } else {
        k.clear();
    }
    if (!freeText.isEmpty()) k = k.isEmpty() ? freeText : freeText + QStringLiteral("\\par ") + k;
    if (k.isEmpty()) return QString();
    if (c.number(opt::QTGrp) == 1 && c.on(opt::mKurzTit) && form == 0) return QString();
    if (c.on(opt::ExulB)) return QStringLiteral("{\\i [°") + k + QStringLiteral("°]}\r\n\\line ");
    return QStringLiteral("{\\i Quellen: }") + k + QStringLiteral("\r\n\\line ");
}

QString SourceListBlock(PhraseContext& c, SourceNotes& notes, const QString& text) {
    if (!c.on(opt::mQbdPers) || !c.person().valid) return text;
    QString keys = PersonSourceKeys(c, c.person().PN);
    keys.replace(QStringLiteral(" &"), QStringLiteral("  "));
    QStringList items;
    for (const SourceRef& r : SourceReferences(keys)) {
        const QString item = r.numeric ? r.key : (r.keyWithWord ? r.key : r.word);
        if (!item.isEmpty() && !items.contains(item)) items << item;
    }
    QString block;
    for (const QString& item : items) {
        if (!block.isEmpty()) block += QStringLiteral("\\par ");
        const QString sourceText = notes.SourceText(item, c.number(opt::QLGrp) == 0);
        block += c.on(opt::mQKuerz) ? phrases::Esc(item) + QStringLiteral(":   ") + sourceText : sourceText;
    }
    if (block.isEmpty()) return text;
    block.replace(QStringLiteral("\\par "), QStringLiteral("\r\n\\line "));
    if (!c.on(opt::mQuell)) block = QStringLiteral("{\\i Quellenliste: }\r\n\\line ") + block;
    return text + block + QStringLiteral("\r\n\\line ");
}

QString ParentsInline(PhraseContext& c, bool flag) {
    if (!flag || !c.person().valid) return QString();
    const int pn = c.person().PN;
    const int father = c.person().Vater;
    const int mother = c.person().Mutter;
    QString text;
    for (const int parent : {father, mother}) {
        if (parent <= 0) continue;
        QString part;
        if (c.SetPerson(parent)) part = phrases::PersonNameBold(c);
        else if (c.person().suppressed) part = c.SuppressedPersonText();
        if (part.isEmpty()) continue;
        if (!text.isEmpty()) text += QStringLiteral(" und ");
        text += part;
    }
    c.SetPerson(pn);
    return text.isEmpty() ? QString() : QStringLiteral(" <") + text + QStringLiteral(">");
}

QString GodparentsList(PhraseContext& c, int pn, int listKind, bool grouped, int* count) {
    if (count) *count = 0;
    const int n = familydb::FillGodparents(c.database, pn > 0 ? pn : 0, 0);
    if (n <= 0) return QString();
    const QList<int> pns = connectedPersons(c.database);
    if (count) *count = int(pns.size());
    if (pns.isEmpty()) return QString();
    // Each godparent is filed under its own name with the godchild.
    RegisterFiling filing;
    if (c.on(opt::mPatInx)) filing = {1, 1, {pn}};
    // In the person numbers list (kind 5) godparents in the running form end their line, not
    // their paragraph.
    const QString end = listKind == 5 && !grouped ? QStringLiteral("\r\n\\line ") : ConnectedBlockCodes(c, listKind).end;
    return personBlock(c, pns, pn, listKind, grouped, QStringLiteral("Pate von "), QStringLiteral("Patin von "),
                       QStringLiteral("Paten von "), end, filing);
}

QString GodchildrenList(PhraseContext& c, int pn, int listKind, bool grouped, int* count) {
    if (count) *count = 0;
    const int n = familydb::FillGodparents(c.database, 0, pn);
    if (n <= 0) return QString();
    const QList<int> pns = connectedPersons(c.database);
    if (count) *count = int(pns.size());
    if (pns.isEmpty()) return QString();
    const QString end = listKind == 5 ? QStringLiteral("\\par \\pard ") : ConnectedBlockCodes(c, listKind).end;
    // The godchildren are filed under the godparent pn.
    RegisterFiling filing;
    if (c.on(opt::mPatInx)) filing = {1, 3, {pn}};
    return personBlock(c, pns, pn, listKind, grouped, QStringLiteral("Patenkind von "), QStringLiteral("Patenkind von "),
                       QStringLiteral("Patenkinder von "), end, filing);
}

QString MarriageWitnessesText(PhraseContext& c, int pn, int en, bool grouped, int listKind, int* count) {
    if (count) *count = 0;
    if (en < 1 || !c.on(opt::mTRZ) || listKind <= 0) return QString();
    const int n = familydb::FillConnectedPersons(c.database, QStringLiteral("TRZ"), false, en, 0);
    if (n <= 0) return QString();
    const QList<int> pns = connectedPersons(c.database);
    if (pns.isEmpty()) return QString();
    if (count) *count = int(pns.size());
    const BlockCodes codes = ConnectedBlockCodes(c, listKind);
    QString text;
    if (pns.size() == 1) {
        const bool female = c.SetPerson(pns[0]) && c.person().Geschl == QStringLiteral("f");
        text = female ? QStringLiteral("{\\i Trauzeugin: }") : QStringLiteral("{\\i Trauzeuge: }");
    } else {
        text = QStringLiteral("{\\i Trauzeugen: }");
        if (grouped) text += codes.separator;
    }
    // The spouse of pn in marriage en, read by its number (whatever record Ehen.db stands on).
    db::Table* e = familydb::SecondCursor(c.database, c.database.ETab, QStringLiteral("WitnessMarriage"));
    int spouse = 0;
    bool spouseIsWoman = false;
    if (e) e->setIndexName(QString());
    if (e && e->findKey({en})) {
        const int pnm = familydb::rows::number(e, f::PNM);
        spouseIsWoman = pnm == pn;
        spouse = familydb::rows::number(e, spouseIsWoman ? f::PNF : f::PNM);
    }
    const bool namesWitnesses = listKind == 2 || listKind == 4 || listKind == 5 || listKind == 8 || spouse <= 0 ||
                                !phrases::IsListed(c, spouse);
    if (namesWitnesses) {
        RegisterFiling filing;
        if (c.on(opt::mTrzInx)) filing = {2, 1, {pn, spouse}};
        text += personItems(c, pns, pn, listKind, grouped, filing);
    } else {
        // The spouse's entry in this list names the witnesses; here only a pointer to it.
        if (text.endsWith(codes.separator)) text.chop(codes.separator.size());
        QString reference = phrases::PersonReference(c, spouse, listKind).trimmed();
        if (reference.isEmpty()) {
            const bool female = c.SetPerson(spouse) ? c.person().Geschl == QStringLiteral("f") : spouseIsWoman;
            reference = female ? QStringLiteral("Partnerin") : QStringLiteral("Partner");
        }
        text += QStringLiteral("siehe ") + reference;
    }
    c.SetPerson(pn);
    while (!text.isEmpty() && text.back() == u' ') text.chop(1);
    return text + codes.end;
}

}  // namespace reports::sources
