// The lines below a person's NAME (name parts, call name, name type), below FAMC (pedigree
// and adoption, the relation to each parent), the connected persons (godparents and other
// associations as rows of Verbund.db) and the details of a person's media rows.

#include "exchange/gedcom/gedcomimport.h"

#include "common/safefilewriter.h"
#include "exchange/gedcom/recordroutines.h"
#include "exchange/gedcom/sharedroutines.h"
#include "exchange/gedcom/worktables.h"
#include "common/showmessage.h"
#include "familydb/children.h"
#include "familydb/connections.h"
#include "settings/relationdefs.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

#include <QFile>
#include <QFileInfo>

namespace exchange::gedcom {

namespace f = familydb::fields;
namespace wf = workfields;

namespace {

// "Georg" in "Johann Georg" gets its call-name mark behind it; an occurrence inside a longer
// word ("Georgine") is passed over; no marked occurrence adds the name in brackets.
QString markCallName(const QString& given, const QString& callName) {
    const QString name = callName.trimmed();
    if (name.isEmpty()) return given;
    const auto isLetter = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
               (u >= 0x00C0 && u <= 0x00FF && u != 0x00D7 && u != 0x00F7);
    };
    QString out = given;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = out.indexOf(name, from, Qt::CaseSensitive);
        if (at < 0) break;
        const qsizetype after = at + name.size();
        if (after >= out.size()) {
            out += QChar(0x00B0);
            return out;
        }
        if (out.at(after) == QChar(0x00B0)) return out;  // marked already
        if (!isLetter(out.at(after))) {
            out.insert(after, QChar(0x00B0));
            return out;
        }
        from = after;
    }
    return (out + QStringLiteral(" (") + name + QChar(0x00B0) + u')').trimmed();
}

// Name parts repeat what the NAME line holds, often in other capitals (SURN KENNEDY).
// Whether the name field holds the part already; commas (GIVN lists them) and runs of blanks
// do not count, so "Oeren, Abbess" is found in "Oeren Abbess".
bool containsWord(const QString& text, const QString& part) {
    const auto plain = [](const QString& t) { return QString(t).replace(u',', u' ').simplified(); };
    return plain(text).contains(plain(part), Qt::CaseInsensitive);
}

}  // namespace

void GedcomImport::extendGivenNames(const QString& givn) {
    db::Table* a = db_.ATab;
    QString name = firstNameValue_;
    while (name.contains(QLatin1String("  "))) name.replace(QLatin1String("  "), QLatin1String(" "));
    name = name.trimmed();
    if (!name.startsWith(givn)) {
        a->setValue(f::VName, givn.left(a->fieldByName(f::VName).size()));
        return;
    }
    // The NAME line read again behind the given names: its family name is the first pair of
    // slashes after them.
    a->setValue(f::FName2, fname2BeforeName_);
    applyName(name.mid(givn.size()), false, givn);
}

bool GedcomImport::personLinkLine(int keyword, int parent, const QString& rest) {
    if (ctx_.recordKind != kw::INDI || !personOpen_) return false;
    db::Table* a = db_.ATab;
    const QString v = rest.trimmed();
    const bool firstName = ctx_.nameCount <= 1;
    if (parent == kw::NAME) {
        QString vname = a->value(f::VName).toString();
        QString fname = a->value(f::FName).toString();
        switch (keyword) {
        case kw::GIVN: {
            // The standard lists the given names with commas ("Mark, Kennedy").
            const QString given = QString(v).replace(u',', u' ').simplified();
            const QString shown = QString(vname).remove(QChar(0x00B0)).replace(u',', u' ').simplified();
            if (firstName && !shown.isEmpty() && given.size() > shown.size() &&
                given.startsWith(shown, Qt::CaseInsensitive)) {
                // The NAME line cut the given names short: at a "/" of their own ("Bertha/Bertrada
                // /Laon/") or at the field's length. The GIVN line holds them whole.
                extendGivenNames(v.simplified());
                return true;
            }
            if (firstName && !given.isEmpty() && !containsWord(vname.remove(QChar(0x00B0)), given))
                a->setValue(f::VName, (given + u' ' + a->value(f::VName).toString()).trimmed());
            return true;
        }
        case kw::SURN: {
            QString surname = v;
            if (const qsizetype open = surname.indexOf(u'('); open >= 0) {
                const qsizetype close = surname.indexOf(u')', open);
                const QString variant = surname.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
                surname = (surname.left(open) + (close < 0 ? QString() : surname.mid(close + 1))).trimmed();
                QString fname2 = a->value(f::FName2).toString();
                if (!variant.isEmpty() && !fname2.contains(variant))
                    a->setValue(f::FName2, fname2.isEmpty() ? variant : fname2 + QStringLiteral(", ") + variant);
            }
            // The standard lists several surnames with commas ("Garner, Zieliński"): when the
            // NAME line holds each of them already ("Garner von Zieliński"), SURN adds nothing.
            bool eachKnown = surname.contains(u',');
            for (const QString& part : surname.split(u',', Qt::SkipEmptyParts))
                if (!part.trimmed().isEmpty() && !containsWord(fname, part)) eachKnown = false;
            if (firstName && !surname.isEmpty() && !eachKnown && !containsWord(fname, surname))
                a->setValue(f::FName, (surname + u' ' + fname).trimmed());
            return true;
        }
        case kw::_RUFN:
            if (firstName) a->setValue(f::VName, markCallName(vname, v));
            return true;
        case kw::NPFX:
            if (firstName && !v.isEmpty() && !containsWord(vname, v)) {
                logLine(3, QStringLiteral("nicht bereits in VName enthalten"));
                a->setValue(f::VName, (v + u' ' + vname).trimmed());
            }
            // The given names hold the prefix in front; that it is one, the memo keeps.
            if (firstName && !v.isEmpty() && a->value(f::VName).toString().startsWith(v + u' ')) {
                AppendMemo(u'p', 0, NamePrefixLead + v);
                keptInNote(QStringLiteral("NPFX: Namenspräfix ohne eigenes Feld, vor den Vornamen und in der Notiz"));
            }
            return true;
        case kw::SPFX:
            if (firstName && !v.isEmpty() && !containsWord(fname, v)) {
                logLine(3, QStringLiteral("nicht bereits in FName enthalten"));
                a->setValue(f::FName, (v + u' ' + fname).trimmed());
            }
            return true;
        case kw::NSFX: {
            if (!firstName || v.isEmpty()) return true;
            QString suffix = v;
            suffix.replace(QLatin1String("Wird "), QLatin1String("wird "));
            if (options_.nsfxToGivenName) {
                if (!containsWord(vname, suffix)) {
                    logLine(3, QStringLiteral("nicht bereits in VName enthalten"));
                    a->setValue(f::VName, (vname + u' ' + suffix).trimmed());
                }
            } else if (!containsWord(fname, suffix)) {
                logLine(3, QStringLiteral("nicht bereits in FName enthalten"));
                // The family name as the file wrote it stays findable, marked by "°".
                const QString fname2 = a->value(f::FName2).toString();
                if (!fname2.contains(QChar(0x00B0)) && !fname.isEmpty())
                    a->setValue(f::FName2, fname + QChar(0x00B0) + (fname2.isEmpty() ? QString() : QStringLiteral(", ") + fname2));
                a->setValue(f::FName, (fname + u' ' + suffix).trimmed());
            }
            return true;
        }
        case kw::NICK: {
            if (!firstName) return true;
            QString nick = v;
            nick.remove(u'"');
            const qsizetype s1 = nick.indexOf(u'/');
            const qsizetype s2 = s1 < 0 ? -1 : nick.indexOf(u'/', s1 + 1);
            if (s2 > s1) {
                const QString family = nick.mid(s1 + 1, s2 - s1 - 1).trimmed();
                nick = (nick.left(s1) + nick.mid(s2 + 1)).trimmed();
                if (!family.isEmpty()) {
                    const QString fname2 = a->value(f::FName2).toString();
                    a->setValue(f::FName2, (fname2.isEmpty() ? QString() : fname2 + QStringLiteral(", ")) + u'"' + family + u'"');
                }
            }
            nick = nick.trimmed();
            if (!nick.isEmpty())
                a->setValue(f::VName, vname.isEmpty() ? u'"' + nick + u'"' : vname + QStringLiteral(" \"") + nick + u'"');
            return true;
        }
        case kw::TYPE: {
            // The type of a further name follows its "Weiterer Name:" line in brackets.
            if (firstName) return true;
            const QString type = nameTypeWord(v);
            if (!type.isEmpty() && !ctx_.furtherNameGiven.isEmpty()) AppendMemo(u'p', 1, u'(' + type + u')');
            return true;
        }
        case kw::NOTE: {
            const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
            const QString prefix = QStringLiteral("Notiz zum Namen: ");
            if (rest.contains(u'@') && !xref.isEmpty()) AppendNoteRecord(u'p', xref, prefix);
            else AppendMemo(u'p', 0, prefix + v);
            return true;
        }
        default: break;
        }
    }
    switch (keyword) {
    case kw::PEDI:
        if (parent != kw::FAMC) {
            logLine(3, QStringLiteral("hier unbekannt"));
            return true;
        }
        if (v.toLower() == QLatin1String("adopted") && !famcPointer_.isEmpty())
            adoptionList_ << QStringLiteral("PEDI $PNR=") + QString::number(ctx_.currentPerson) + QStringLiteral(" $FAM=@") +
                                 famcPointer_ + u'@';
        famcPointer_.clear();
        return true;
    case kw::FAMC:
        if (parent != kw::ADO) return false;
        adoptionList_ << QStringLiteral("ADOP $PNR=") + QString::number(ctx_.currentPerson) + QStringLiteral(" $FOL=") +
                             QString::number(lifePhaseFolge_) + QStringLiteral(" $FAM=") + v;
        return true;
    case kw::_FREL:
    case kw::_MREL: {
        const bool father = keyword == kw::_FREL;
        if (father ? options_.mNO_FREL : options_.mNO_MREL) return true;
        QString relation = v;
        if (relation.toUpper() == QLatin1String("FOSTER")) relation = QStringLiteral("Pflege-...");
        else if (relation.toUpper() == QLatin1String("STEP")) relation = QStringLiteral("Stief-...");
        AppendMemo(u'p', 0, QStringLiteral("Kindschaftsverhältnis ") +
                                (father ? QStringLiteral("zum Vater: ") : QStringLiteral("zur Mutter: ")) + relation);
        return true;
    }
    case kw::_GODP:
    case kw::_PATE: a->setValue(f::TaufPat, v.left(a->fieldByName(f::TaufPat).size())); return true;
    case kw::RELA:
        if (parent != kw::ASSO && parent != kw::_ASSO) return false;
        connectPersons(ctx_.currentPerson, associatedPerson_, v);
        return true;
    case kw::FORM:
    case kw::TEXT:
    case kw::CONT:
    case kw::CONC: {
        if ((parent != kw::OBJE && parent != kw::_OBJE) || mediaFolge_ <= 0) return false;
        db::Table* m = db_.MedTab;
        if (!m->findKey({ctx_.currentPerson, mediaFolge_})) return true;
        m->edit();
        if (keyword == kw::FORM) {
            m->setValue(f::Art, v.left(m->fieldByName(f::Art).size()));
        } else {
            QString text = m->value(f::Text).toString();
            AppendToText(keyword == kw::CONC ? ContinuationMode : 1, keyword == kw::CONC ? rest : v, text);
            m->setValue(f::Text, text.left(m->fieldByName(f::Text).size()));
        }
        m->post();
        return true;
    }
    default: return false;
    }
}

// A relation of an ASSO line: godparent and godchild rows, or a kind of three or four
// characters that the file names before "="; one row per pair and kind.
void GedcomImport::connectPersons(int person, int associated, const QString& relation) {
    db::Table* vb = db_.VbTab;
    if (!vb || person <= 0 || associated <= 0) return;
    const QString lower = relation.contains(QLatin1String(" = ")) ? relation : relation.trimmed().toLower();
    QString kind;
    int pn = person, pnv = associated;
    if (lower.contains(QLatin1String("godfather")) || lower.contains(QLatin1String("godmother")) ||
        lower.contains(QLatin1String("godparent")) || lower == QLatin1String("pate") || lower == QLatin1String("patin")) {
        kind = QStringLiteral("PAT");
    } else if (lower.contains(QLatin1String("godchild")) || lower == QLatin1String("patenkind")) {
        kind = QStringLiteral("PAT");
        std::swap(pn, pnv);
    } else {
        // The file's own form "PAT = Pate"; a word without "=" is a relation of unknown kind.
        kind = relation.contains(u'=') ? relation.section(u'=', 0, 0).trimmed() : QString();
        if (kind.isEmpty()) {
            kind = QStringLiteral("UNBE");
            logLine(8, QStringLiteral("Bedeutung unbekannt"));
        }
        if (kind.size() < 3 || kind.size() > 4) {
            logLine(8, QStringLiteral("Bedeutung unbekannt"));
            return;
        }
    }
    if (familydb::HasConnection(db_, pn, 0, kind, pnv)) return;
    vb->append();
    vb->setValue(f::Art, kind);
    vb->setValue(f::PN, pn);
    vb->setValue(f::PNV, pnv);
    vb->setValue(f::EN, 0);
    vb->post();
}

// The adoption and pedigree lines go into the database folder ("ADOP-Liste_<file>.txt"),
// which the user's import writes anyway, for a later check by hand.
void GedcomImport::writeAdoptionList() {
    if (adoptionList_.isEmpty()) return;
    writeRunList(QStringLiteral("ADOP-Liste_") + QFileInfo(path_).completeBaseName() + QStringLiteral(".txt"), adoptionList_);
}

// A list of the run in the database folder, written new and put in place: a link planted
// under its name is refused (and said), never written through.
void GedcomImport::writeRunList(const QString& name, const QStringList& lines) {
    const QString path = db_.state().DatabaseDir + worktables::RunFileName(name);
    QString error;
    if (!WriteFileSafely(path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), &error))
        ShowMessageKind(QStringLiteral("Die Datei\r\n\r\n") + path + QStringLiteral("\r\n\r\nkann nicht geschrieben werden:\r\n") + error, 3);
}

}  // namespace exchange::gedcom

namespace exchange::gedcom {

namespace {

// The value of "$KEY=" in an adoption line, up to the blank before the next "$".
QString adoptionField(const QString& line, const QString& key) {
    const qsizetype at = line.indexOf(u'$' + key + u'=');
    if (at < 0) return QString();
    const qsizetype start = at + key.size() + 2;
    qsizetype end = line.indexOf(QLatin1String(" $"), start);
    if (end < 0) end = line.size();
    return line.mid(start, end - start).trimmed();
}

}  // namespace

void GedcomImport::ProcessAdoptionList() {
    if (adoptionList_.isEmpty()) return;
    db::Table* a = db_.ATab;
    db::Table* e = db_.ETab;
    db::Table* l = db_.LTab;
    a->setIndexName(QString());
    for (const QString& entry : std::as_const(adoptionList_)) {
        const bool adop = entry.startsWith(QLatin1String("ADOP"));
        const int pn = adoptionField(entry, QStringLiteral("PNR")).toInt();
        if (pn <= 0 || !a->findKey({pn})) continue;
        const int father = a->value(f::Vater).toInt(), mother = a->value(f::Mutter).toInt();
        const QString fam = adoptionField(entry, QStringLiteral("FAM")).remove(u'@');
        const auto family = fam.isEmpty() ? familyRows_.cend() : familyRows_.constFind(familyKey(fam));
        if (family == familyRows_.cend()) continue;
        int adoptiveFather = family->pnm;
        int adoptiveMother = family->pnf;
        const int en = family->en;
        if (en > 0 && e->findKey({en})) {
            if (adoptiveFather == 0) adoptiveFather = e->value(f::PNM).toInt();
            if (adoptiveMother == 0) adoptiveMother = e->value(f::PNF).toInt();
        }
        if (adoptiveFather == father) adoptiveFather = 0;
        if (adoptiveMother == mother) adoptiveMother = 0;
        if (adop) {
            const QString who = adoptionField(entry, QStringLiteral("ELT"));
            if (who == QLatin1String("HUSB")) adoptiveMother = 0;
            else if (who == QLatin1String("WIFE")) adoptiveFather = 0;
            const int folge = adoptionField(entry, QStringLiteral("FOL")).toInt();
            for (int parent : {adoptiveFather, adoptiveMother}) {
                if (parent <= 0 || folge <= 0 || !a->findKey({parent})) continue;
                QString line = QStringLiteral("Adoptiert von ") +
                               (a->value(f::VName).toString().trimmed() + u' ' + a->value(f::FName).toString().trimmed())
                                   .trimmed() +
                               QStringLiteral(". ");
                line.remove(QLatin1String(": "));
                if (!l->findKey({pn, folge})) continue;
                const QString memo = l->value(f::Memo).toString();
                l->edit();
                l->setValue(f::Memo, memo.isEmpty() ? line : line + QStringLiteral("\r\n") + memo);
                l->post();
            }
        }
        for (int parent : {adoptiveFather, adoptiveMother}) {
            if (parent <= 0 || !db_.VbTab || familydb::HasConnection(db_, pn, 0, QStringLiteral("ADO"), parent)) continue;
            db_.VbTab->append();
            db_.VbTab->setValue(f::Art, QStringLiteral("ADO"));
            db_.VbTab->setValue(f::PN, pn);
            db_.VbTab->setValue(f::PNV, parent);
            db_.VbTab->setValue(f::EN, 0);
            db_.VbTab->post();
        }
    }
}

void GedcomImport::WarnUndefinedRelationKinds() {
    if (!db_.VbTab) return;
    const auto codes = [](const QStringList& rows) {
        QStringList list;
        for (const QString& row : rows) {
            const QString code = settings::RelationCells(row).value(0).trimmed();
            if (!code.isEmpty()) list << code;
        }
        return list;
    };
    const QStringList person = relationKindsSet_ ? personKinds_ : codes(settings::BuiltInPersonRelations());
    const QStringList marriage = relationKindsSet_ ? marriageKinds_ : codes(settings::BuiltInMarriageRelations());
    const familydb::connections::UndefinedRelationKinds r =
        familydb::connections::FindUndefinedRelationKinds(db_, person, marriage);
    const qsizetype n = r.person.size() + r.marriage.size();
    if (n == 0) return;
    ShowMessageKind(QString::number(n) +
                        QStringLiteral(" unbekannte ART-Bezeichnungen in Verbund.db\r\n\r\nDies können Sie mit Menüpunkt "
                                       "''Tabelle Verbund.db: ART prüfen und ändern'' beheben"),
                    2);
}

}  // namespace exchange::gedcom
