/*
 * Words linked persons as RTF, both for a report entry's closing block and for single links shown
 * in a window. LinkedPersonsText takes the distinct relation codes of a person, has the work table
 * filled for each code, and joins a heading from LinkedPersonRelation with one LinkedPersonLine or
 * ConnectedMarriageText per row; links of the person's marriages come from
 * MarriageLinkedPersonsText. The pieces are gathered in slots numbered by the settings' rows, so
 * print order follows the settings and not the link index. The builders share the table positions
 * and the context's current person, so values are copied out before anything is worded, and the
 * block and window builders go back to the starting person at the end. The panel functions reuse
 * the same builders, and LinkedPersonsWindowText turns their RTF into plain text.
 */
#include "reports/entries/connected.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "common/calendar.h"
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "reports/charts/kinship.h"
#include "reports/entries/attachments.h"
#include "reports/entries/connectedoptions.h"
#include "reports/familybook/familybookblocks.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/references.h"
#include "reports/phrases/relationregisters.h"
#include "reports/sources/sourcelines.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"
#include "settings/relationdefs.h"

#include <QSet>
#include <array>
#include <algorithm>

namespace reports::entries {

namespace f = familydb::fields;
namespace opt = reports::options;
namespace copt = reports::options::connected;
using phrases::PhraseContext;
namespace lk = phrases::listkind;

namespace {

// These two codes have switches and registers of their own; they are compared ignoring case.
const QString kGodparents = QStringLiteral("PAT");
const QString kWitnesses = QStringLiteral("TRZ");
// The heading of a relation kind in the layouts without a fixed line start.
const QString kRelationHeading = QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 ");

// Callers treat a missing or closed table like an empty one.
bool usable(db::Table* t) { return t && t->isActive(); }

// The 1-based row of a code among relation rows (ignoring case), 0 when none holds it.
int rowOf(const QList<QStringList>& rows, const QString& code) {
    const QString c = code.trimmed();
    // A row without cells is skipped but still counted, so the result stays valid as a position in
    // the list.
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].isEmpty() && rows[i][0].trimmed().compare(c, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// Looks among the person kinds first, so they win if a code stands in both lists. The pointer
// leads into kinds and is good only while that object lives unchanged.
const QStringList* findRow(const RelationKinds& kinds, const QString& code) {
    if (const int r = rowOf(kinds.person, code)) return &kinds.person[r - 1];
    if (const int r = rowOf(kinds.marriage, code)) return &kinds.marriage[r - 1];
    return nullptr;
}

// Where a person's relation heading stands before the kind's persons.
QString headingPrefix(const PhraseContext& c, int layoutKind) {
    // Layouts 2 and 5 bring their own separator and layout 9 only breaks the line inside the
    // paragraph; the others open a new indented paragraph.
    if (layoutKind == 2 || layoutKind == 5) return sources::ConnectedBlockCodes(c, layoutKind).separator;
    if (layoutKind == 9) return QStringLiteral("\r\n\\line ");
    return kRelationHeading;
}

QString lineStart(const PhraseContext& c, int layoutKind) { return sources::ConnectedBlockCodes(c, layoutKind).separator; }

// Cuts at the end only: the texts begin with the "\r\n" of their heading, which a trim on both
// sides would take away.
void trimEnd(QString& s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
}

// One row of the connected-persons work table.
struct Listed {
    int pn = 0;
    // Above 0 when the row stands for a marriage; LinkedPersonsText then words that marriage in
    // place of a person.
    int en = 0;
    QString memo;
};

// Copies the rows out in one go, because wording a person moves the tables and the next relation
// code refills this work table.
QList<Listed> listedPersons(familydb::FamilyDatabase& db) {
    QList<Listed> rows;
    db::Table* p = db.CPTab;
    if (!usable(p)) return rows;
    for (p->first(); !p->eof(); p->next())
        rows.push_back({familydb::rows::number(p, f::PN), familydb::rows::number(p, f::PNE),
                        familydb::rows::text(p, f::Memo)});
    return rows;
}

// The distinct relation codes of the links of one person or marriage, in index order.
QStringList distinctCodes(familydb::FamilyDatabase& db, const QString& index, int number) {
    QStringList codes;
    db::Table* v = db.VbTab;
    if (!usable(v) || number <= 0) return codes;
    try {
        // An earlier call leaves its range set, so it is lifted before the index changes.
        v->cancelRange();
        v->setIndexFieldNames(index);
        // The number is the first field of the index, so a range on it alone covers the links of
        // that person or marriage, sorted by code.
        v->setRange({number}, {number});
        QSet<QString> seen;
        for (v->first(); !v->eof(); v->next()) {
            const QString code = familydb::rows::text(v, f::Art).trimmed();
            // Codes that differ only in case count as one, and the first spelling met is kept:
            // "VOM" and "vom" give a single entry.
            if (code.isEmpty() || seen.contains(code.toUpper())) continue;
            seen.insert(code.toUpper());
            codes << code;
        }
    } catch (const db::DbError&) {
        // A link table that cannot be read gives no links.
    }
    // After a read error this still holds the codes gathered up to that point.
    return codes;
}

// The EN of the marriage Ehen.db stands on, 0 when none.
int currentEN(familydb::FamilyDatabase& db) {
    db::Table* e = db.ETab;
    // At the end of the table there is no current row to read, so 0 stands for "no marriage".
    if (!usable(e) || e->eof()) return 0;
    return familydb::rows::number(e, f::EN);
}

// The name with its first bold group unwrapped (the connected person's name is not bold).
QString withoutFirstBold(QString name) {
    const qsizetype start = name.indexOf(QStringLiteral("{\\b "));
    if (start < 0) return name;
    int depth = 0;
    for (qsizetype i = start; i < name.size(); ++i) {
        const QChar ch = name[i];
        // A backslash takes the next character with it, so an escaped brace in a name does not
        // change the depth.
        if (ch == u'\\') {
            ++i;
            continue;
        }
        if (ch == u'{') ++depth;
        if (ch == u'}' && --depth == 0) {
            // The closing brace goes first, so that start still points at the group's opening;
            // then the four characters "{\b " go. "{\b Anna} Berg" becomes "Anna Berg".
            name.remove(i, 1);
            name.remove(start, 4);
            return name;
        }
    }
    // A group that is never closed leaves the name as it was.
    return name;
}

// A person's reference while "eingeschränkt" is off: a context of its own over the same
// database, report and list tables with that one option switched off.
QString unrestrictedReference(PhraseContext& c, int pn, int listKind) {
    if (!c.on(opt::mNoALno)) return phrases::PersonReference(c, pn, listKind);
    // The option is switched off in a copy, so the caller's options stay as they are.
    reports::ReportOptions options(c.options);
    options.override(opt::mNoALno, false);
    PhraseContext unrestricted(c.database, options, c.report);
    // The new context is made from database, options and report alone; the two list tables have to
    // be handed over for it to find the same numbers.
    unrestricted.numberTable = c.numberTable;
    unrestricted.workTable = c.workTable;
    return phrases::PersonReference(unrestricted, pn, listKind);
}

// Without a notes collector the source keys stay in the text as they are.
QString noteText(sources::SourceNotes* notes, const QString& rtf) { return notes ? notes->SourceKeysToNotes(rtf) : rtf; }

// The name of a spouse in a connected marriage, preceded by the reference; the placeholder for
// a spouse output must hide.
QString spouseText(PhraseContext& c, int pn, int listKind, bool withLifeDates, sources::SourceNotes* notes) {
    // Looked up ahead of SetPerson, so that the context stands on pn when the phrases below read
    // it.
    const QString ref = PersonListRef(c, pn, listKind);
    // For a hidden spouse the reference is dropped as well, whereas LinkedPersonLine keeps it in
    // front of the placeholder.
    if (!c.SetPerson(pn)) return QLatin1Char(' ') + c.SuppressedPersonText();
    QString t = ref + (c.on(copt::mEBeruf) ? phrases::PersonHeadline(c, notes) : phrases::PersonNameVariantsIndexed(c));
    if (withLifeDates) {
        const QString birth = phrases::BirthOrBaptismPhrase(c);
        if (!birth.isEmpty()) t += QStringLiteral(", ") + birth;
        const QString death = phrases::DeathOrBurialPhrase(c);
        if (!death.isEmpty()) t += QStringLiteral(", ") + death;
    }
    return t;
}

// The age between the first "*" date and the first "+" date of a text, "" when either is not
// an exact date. The text is the marriage text that stands for the partner.
QString ageFromText(const QString& text) {
    const qsizetype birth = text.indexOf(u'*');
    const qsizetype death = text.indexOf(u'+');
    if (birth < 0 || death < 0) return QString();
    // Each scan starts just behind its sign and gives day, month and year as dd.mm.yyyy, so
    // positions 0-1 hold the day and 3-4 the month. "00.05.1850" lacks the day and therefore
    // yields no age.
    const QString b = ScanDateAt(text, int(birth) + 1);
    const QString d = ScanDateAt(text, int(death) + 1);
    // Only whole dates make an age; "00.00.0000" is what the scan gives for no date.
    if (b.startsWith(QStringLiteral("00")) || d.startsWith(QStringLiteral("00")) || b.mid(3, 2) == QStringLiteral("00") ||
        d.mid(3, 2) == QStringLiteral("00"))
        return QString();
    return AgeBetween(b, d, true).trimmed();
}

// The marriage text that stands for the partner (children "aus Ehen-Memo"): its first word
// bold, the age at death when asked, every "+" as the death sign.
QString partnerFromText(PhraseContext& c, const QString& raw, const QString& kind, sources::SourceNotes* notes) {
    QString text = raw.trimmed();
    QString age;
    if (c.on(opt::mAlter)) {
        // A death "before" a date ("+<." "+<=.") is worded, and gives no age: the date is a
        // bound, not the day of death.
        const bool before = text.contains(QStringLiteral("+<"));
        // The test for "+<" has to come before these replacements, since they remove it: "+<.1900"
        // turns into "+vor 1900".
        text.replace(QStringLiteral("+<=."), QStringLiteral("+vor "));
        text.replace(QStringLiteral("+<."), QStringLiteral("+vor "));
        if (!before) age = ageFromText(text);
    }
    QString rtf = phrases::Esc(text);
    // Bold goes up to the first blank of the escaped text: "Anna Berg" becomes "{\b Anna} Berg". A
    // text without a blank becomes bold as a whole.
    const qsizetype blank = rtf.indexOf(u' ');
    const QString first = blank < 0 ? rtf : rtf.left(blank);
    if (!first.isEmpty()) rtf = QStringLiteral("{\\b ") + first + QStringLiteral("}") + (blank < 0 ? QString() : rtf.mid(blank));
    if (!age.isEmpty()) rtf += QStringLiteral(", ") + ProtectBlanks(phrases::Esc(age), c.protectedBlank());
    // Done last: the age scan above needs the plain "+", and RTF codes in the configured sign must
    // not pass through the escaping.
    rtf.replace(u'+', c.text(opt::Zgest));
    // Without the option two blanks join the partner on; with it the kinds T and S read " von "
    // and the others " mit ".
    QString connective = QStringLiteral("  ");
    if (c.on(copt::mEmit))
        connective = (kind == QStringLiteral("T") || kind == QStringLiteral("S")) ? QStringLiteral(" von ") : QStringLiteral(" mit ");
    return connective + noteText(notes, rtf);
}

// Accepts only the infinity sign as an RTF code or "oo" from the settings; for any other setting
// it falls back to "oo". ConnectedMarriageText prints the configured sign unchanged.
QString unionSymbol(PhraseContext& c) {
    const QString z = c.text(copt::Zverh);
    return (z == QStringLiteral("\\u8734?") || z == QStringLiteral("oo")) ? z : QStringLiteral("oo");
}

// Reads the row Ehen.db stands on without a check of its own, so callers must first make sure that
// the table is active and not at its end.
QString marriageDatePhrase(PhraseContext& c) {
    db::Table* e = c.database.ETab;
    return phrases::EventPhrase(c, familydb::rows::text(e, f::Datum), familydb::rows::text(e, f::D),
                                phrases::SecondDate(c, 3), phrases::DateFlagsOf(c), familydb::rows::text(e, f::O),
                                familydb::rows::text(e, f::Ort));
}

// The name a relation kind is filed under in the linked-persons register: its meaning from
// the definitions ("Vormund" for "VOM"), the code itself for a kind the settings do not define.
QString relationName(const RelationKinds& kinds, const QString& code) {
    const QStringList* row = findRow(kinds, code);
    const QString meaning = row && row->size() > 1 ? row->at(1).trimmed() : QString();
    return meaning.isEmpty() ? code : meaning;
}

// Files one pair in at most one register. The option for all linked persons takes precedence;
// without it a pair is filed only if its code is registerCode and registerOption is on. A number
// of 0 on either side, such as an unknown spouse, files nothing.
void fileLinkedPair(PhraseContext& c, const RelationKinds& kinds, const QString& code, int listed, int other,
                    int listKind, bool registers, int relationRegister, const QString& registerCode,
                    const QString& registerOption) {
    if (!registers || listed <= 0 || other <= 0) return;
    if (c.on(opt::mVbPInx))
        phrases::AddLinkedPairToRegister(c, relationName(kinds, code), 4, listed, other, listKind, 1);
    else if (c.on(registerOption) && code.compare(registerCode, Qt::CaseInsensitive) == 0)
        phrases::AddRelationToRegister(c, relationRegister, 1, listed, other, listKind);
}

}  // namespace

// ------------------------------------------------------------------------------ relation kinds

QList<QStringList> RelationRows(const QStringList& lines) {
    QList<QStringList> rows;
    // Blank lines give no row, so row numbers count only the lines with content.
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty()) rows << settings::RelationCells(line);
    return rows;
}

RelationKinds LoadRelationKinds() {
    const settings::RelationDefinitions kept = settings::CurrentRelationDefinitions();
    return {RelationRows(kept.person), RelationRows(kept.marriage)};
}

// ------------------------------------------------------------------------------ single persons

QString PersonListRef(PhraseContext& c, int pn, int listKind) {
    if (pn <= 0) return QString();
    switch (listKind) {
    case lk::AncestorList:
    case lk::ClanList:
    case lk::AncestorList2:
    case lk::ResultList:
    case lk::PersonNumbers:
        return unrestrictedReference(c, pn, listKind);
    case lk::DescendantList: {
        // DescendantNumberText is given no person number, so IsListed has to be asked for pn
        // first.
        if (!phrases::IsListed(c, pn)) return QString();
        const QString n = phrases::DescendantNumberText(c);
        // The blank separates the number from the name that callers append.
        return n.isEmpty() ? QString() : n + QLatin1Char(' ');
    }
    case lk::FamilyBook:
        return familybook::FamilyBookPersonRef(c, pn);
    default:
        // LinkedPersonLine takes an empty reference to mean that the person is not in the list.
        return QString();
    }
}

QString LinkedPersonRelation(PhraseContext& c, const RelationKinds& kinds, int pn, const QString& code, bool inverse,
                             bool plural, int listKind) {
    c.SetPerson(pn);
    // The sex chooses the word also for a person whose data output hides: the word names the
    // relation, not the person.
    bool male = false;
    db::Table* a = c.database.ATab;
    // Makes sure the table really stands on pn before its sex is read; if it does not, the female
    // form is used.
    if (usable(a) && !a->eof() && familydb::rows::number(a, f::PN) == pn)
        male = familydb::rows::text(a, f::Geschl).trimmed().compare(QStringLiteral("m"), Qt::CaseInsensitive) == 0;
    QString result;
    if (const QStringList* row = findRow(kinds, code)) {
        // Cells count from 0: forward singular is 2 for a man and 3 for a woman, forward plural is
        // 4 for both. Inverse adds 3, giving 5 and 6; there is no inverse plural, so plural is
        // ignored there.
        const int column = plural && !inverse ? 4 : (male ? 2 : 3) + (inverse ? 3 : 0);
        // A row with too few cells gives an empty word and is not read past its end.
        const QString word = column < row->size() ? row->at(column).trimmed() : QString();
        result = QStringLiteral("{\\i ") + phrases::Esc(word) + QStringLiteral(": }");
    } else {
        result = QStringLiteral("{\\i ") + phrases::Esc(code.trimmed()) + QStringLiteral(" (Kein Eintrag vorhanden): }");
    }
    // LinkedPersonsWindowText looks for this leading underscore to start the text in a new
    // paragraph.
    if (listKind == lk::PersonNumbers) result.prepend(QStringLiteral("__"));
    return result;
}

QString LinkedPersonLine(PhraseContext& c, int pn, int mainPn, int listKind, bool withParents, bool withMemo,
                         const QString& memo, sources::SourceNotes* notes) {
    const QString ref = PersonListRef(c, pn, listKind);
    // A hidden person ends here with reference and placeholder; parents, kinship, dates and memo
    // are not looked up.
    if (!c.SetPerson(pn)) return ref + c.SuppressedPersonText();
    QString parentRef;
    // A parent's reference is also sought when it was not asked for but pn has none of its own, so
    // that the reader still finds a place in the list.
    if (withParents || ref.isEmpty()) {
        const int parent = phrases::AnyParentPN(c);
        const QString p = PersonListRef(c, parent, listKind).trimmed();
        if (!p.isEmpty()) parentRef = QStringLiteral(" <") + p + QStringLiteral(">");
        // The look-up of the parent may have moved the context, and the name and date phrases
        // below must read pn.
        c.SetPerson(pn);
    }
    // With neither an own nor a parent's reference the reader has no entry to turn to, so the line
    // carries the full headline and the death or burial too.
    const bool unlisted = ref.isEmpty() && parentRef.isEmpty();
    const QString name = unlisted ? phrases::PersonHeadline(c, notes) : phrases::PersonNameIndexed(c);
    QString text = ref + withoutFirstBold(name);
    // Kinship makes sense only between two different persons; the context is set back afterwards
    // for the date phrases.
    if (mainPn > 0 && mainPn != pn) {
        text += charts::GetSpouseKinshipText(c, mainPn, pn);
        c.SetPerson(pn);
    }
    const QString birth = phrases::BirthOrBaptismPhrase(c);
    if (!birth.isEmpty()) text += QStringLiteral(", ") + birth;
    if (unlisted) {
        const QString death = phrases::DeathOrBurialPhrase(c);
        if (!death.isEmpty()) text += QStringLiteral("  ") + death;
        if (withParents && listKind == lk::FamilyBook) {
            text += familybook::FamilyBookParentsRef(c, pn, listKind, notes);
            c.SetPerson(pn);
        }
    } else {
        text += parentRef;
    }
    if (withMemo && !memo.trimmed().isEmpty()) {
        // The link's memo may carry "~~" attachments like any memo (persons' overview).
        QString m = MemoToRtf(TextAttachments(c, memo, 1), c.on(opt::mSecret), c.on(opt::mBild), MemoInput::EscapedRtf);
        // Stripped before the test for emptiness, so a memo made up of just a line end does not
        // leave a lone ". " behind.
        StripTrailingLine(m);
        if (!m.trimmed().isEmpty()) text += QStringLiteral(". ") + noteText(notes, m);
    }
    StripTrailingLine(text);
    return text;
}

// ------------------------------------------------------------------------------ marriages

QString ShortMarriageText(PhraseContext& c) {
    db::Table* e = c.database.ETab;
    // Needs Ehen.db to stand on the marriage already; without a current row the text is empty.
    if (!usable(e) || e->eof()) return QString();
    const QString kind = familydb::rows::text(e, f::MarriageKind).trimmed();
    QString t = unionSymbol(c);
    if (!kind.isEmpty()) t += QLatin1Char(' ') + phrases::Esc(kind);
    return t + marriageDatePhrase(c);
}

QString ConnectedMarriageText(PhraseContext& c, int listKind, bool withLifeDates, sources::SourceNotes* notes) {
    db::Table* e = c.database.ETab;
    if (!usable(e) || e->eof()) return QString();
    // The fields are read before the spouses are worded, because those look-ups can move Ehen.db.
    const int en = familydb::rows::number(e, f::EN);
    const int man = familydb::rows::number(e, f::PNM);
    const int woman = familydb::rows::number(e, f::PNF);
    const QString kind = familydb::rows::text(e, f::MarriageKind).trimmed();
    const QString marriageText = familydb::rows::text(e, f::Text);
    // The man's marriage number stands before the woman's: 2 for him and 1 for her give "2/1".
    const QString numbers = c.protectedBlank() + QString::number(familydb::rows::number(e, f::ENrM)) + QLatin1Char('/') +
                            QString::number(familydb::rows::number(e, f::ENrF));
    QString text = marriageDatePhrase(c) + QStringLiteral(" (");
    if (man > 0) text += spouseText(c, man, listKind, withLifeDates, notes);
    // The marriage text stands in only for a missing woman; once her number is set it is not
    // printed.
    if (woman > 0) {
        if (man > 0) text += QStringLiteral(" mit ");
        text += spouseText(c, woman, listKind, withLifeDates, notes);
    } else if (!marriageText.trimmed().isEmpty()) {
        // With the value 0 the marriage text follows as a plain remark after ". "; otherwise it is
        // worded as the partner.
        if (c.number(copt::KindGrp) == 0)
            text += QStringLiteral(". ") + noteText(notes, phrases::Esc(marriageText.trimmed()));
        else
            text += partnerFromText(c, marriageText, kind, notes);
    }
    // The spouses' look-ups moved Ehen.db only through the person table; stand on it again.
    if (currentEN(c.database) != en) familydb::GoToEN(c.database, en);
    QString result;
    // The kinds U, T and S show through their sign alone; other kinds print their code after the
    // numbers.
    if (kind == QStringLiteral("U"))
        result = c.text(copt::Zunehel) + numbers + text + QLatin1Char('.');
    else if (kind == QStringLiteral("T") || kind == QStringLiteral("S"))
        result = c.text(copt::Zschei) + numbers + text;
    else
        result = c.text(copt::Zverh) + numbers + (kind.isEmpty() ? QString() : QLatin1Char(' ') + phrases::Esc(kind)) + text;
    return result + QLatin1Char(')');
}

QString MarriageLinkedPersonsText(PhraseContext& c, const RelationKinds& kinds, int pn, int en, bool registers,
                                  bool withoutWitnesses, bool eachOnOwnLine, int layoutKind, sources::SourceNotes* notes) {
    if (en <= 0) return QString();
    familydb::FamilyDatabase& db = c.database;
    QStringList codes = distinctCodes(db, QStringLiteral("EN;Art"), en);
    if (withoutWitnesses) codes.removeIf([](const QString& code) { return code.compare(kWitnesses, Qt::CaseInsensitive) == 0; });
    // ShortMarriageText and the spouse numbers read the current row, so Ehen.db must stand on en
    // before going on; if the marriage is not found the result is empty.
    if (codes.isEmpty() || !familydb::GoToEN(db, en)) return QString();
    const QString shortText = ShortMarriageText(c);
    const int man = familydb::rows::number(db.ETab, f::PNM);
    const int woman = familydb::rows::number(db.ETab, f::PNF);
    // The spouse other than pn, or 0 when that one is not entered.
    const int partner = man == pn ? woman : man;
    // These layouts print the persons in full even when the partner is in the list too; the others
    // then print just a pointer to the partner.
    const bool listAll = layoutKind == 2 || layoutKind == 4 || layoutKind == 5 || layoutKind == 8;

    // One slot for each marriage kind and slot 0 for codes the settings do not hold, which are
    // therefore printed first.
    QList<QString> rows(kinds.marriage.size() + 1);
    for (const QString& code : codes) {
        const int row = rowOf(kinds.marriage, code);
        familydb::FillConnectedPersons(db, code, false, en, 0);
        const QList<Listed> listed = listedPersons(db);
        if (listed.isEmpty()) continue;
        const bool several = listed.size() > 1;
        // The first listed person decides between the male and female word; with several persons
        // the plural is used.
        QString relation = LinkedPersonRelation(c, kinds, listed.first().pn, code, false, several, layoutKind);
        if (layoutKind != 5 && relation.endsWith(QStringLiteral(": }"))) {
            // Takes ": }" off the end, so that the marriage comes before the colon: "{\i X: }"
            // turns into "{\i X} bei oo 1850: ". Layout 5 keeps the plain heading.
            relation.chop(3);
            relation += QStringLiteral("}") + QStringLiteral(" bei ") + shortText + QStringLiteral(": ");
        }
        QString text = headingPrefix(c, layoutKind) + relation;
        // With the pointer no person is listed and no pair is filed in a register.
        if (!listAll && partner > 0 && phrases::IsListed(c, partner)) {
            QString ref = PersonListRef(c, partner, layoutKind).trimmed();
            // Where the layout has no reference for the partner a word takes its place; a partner
            // who is hidden or not marked "f" gives "Partner".
            if (ref.isEmpty()) {
                const bool female = c.SetPerson(partner) && c.person().Geschl.trimmed().toLower() == QStringLiteral("f");
                ref = female ? QStringLiteral("Partnerin") : QStringLiteral("Partner");
            }
            text += QStringLiteral("siehe ") + ref;
        } else {
            if (eachOnOwnLine && several) text += lineStart(c, layoutKind);
            for (int i = 0; i < listed.size(); ++i) {
                if (eachOnOwnLine && i > 0) text += lineStart(c, layoutKind);
                if (several) text += QString::number(i + 1) + QStringLiteral(")\\~");
                text += LinkedPersonLine(c, listed[i].pn, pn, layoutKind, c.on(opt::mVPElt), c.on(copt::mVPMemo),
                                         listed[i].memo, notes);
                fileLinkedPair(c, kinds, code, listed[i].pn, pn, layoutKind, registers, 2, kWitnesses, opt::mTrzInx);
                // The linked person is filed a second time under the other spouse; with no partner
                // fileLinkedPair drops the pair.
                fileLinkedPair(c, kinds, code, listed[i].pn, partner, layoutKind, registers, 2, kWitnesses, opt::mTrzInx);
                if (several && !eachOnOwnLine) text += QStringLiteral("  ");
            }
        }
        // Removes the two blanks that follow the last of several persons.
        trimEnd(text);
        // Appended, not assigned, because several unknown codes can share slot 0.
        rows[row] += text;
    }
    familydb::RestEN(db, pn, en);
    c.SetPerson(pn);
    QString result = rows.join(QString());
    trimEnd(result);
    return result;
}

// ------------------------------------------------------------------------------ the block

QString LinkedPersonsText(PhraseContext& c, const RelationKinds& kinds, int pn, int layoutKind,
                          const LinkedPersonsFlags& flags, sources::SourceNotes* notes) {
    familydb::FamilyDatabase& db = c.database;
    if (pn <= 0 || !usable(db.VbTab)) return QString();
    // Noted before anything moves Ehen.db, so that the caller's marriage can be restored at the
    // end.
    const int savedEN = currentEN(db);
    // Person and marriage kinds index the same array, so the longer list sets its size, plus slot
    // 0 for unknown codes: 5 and 3 kinds give 6 rows.
    const int rowCount = int(std::max(kinds.person.size(), kinds.marriage.size())) + 1;
    // Column 0 the person's own links, 1 the links pointing at the person, 2 marriage kinds.
    QList<std::array<QString, 3>> cells(rowCount);
    QString marriageText;

    auto pass = [&](bool inverse) {
        // The index decides the side: PN finds the links pn owns, PNV those that point at pn.
        const QStringList codes = distinctCodes(db, inverse ? QStringLiteral("PNV;Art") : QStringLiteral("PN;Art"), pn);
        for (const QString& code : codes) {
            const bool godparents = code.compare(kGodparents, Qt::CaseInsensitive) == 0;
            // Seen from pn, forward links list the godparents and inverse links the godchildren,
            // so each direction has its own switch.
            if (godparents && (inverse ? flags.withoutGodchildren : flags.withoutGodparents)) continue;
            int row = rowOf(kinds.person, code);
            int column = inverse ? 1 : 0;
            // A code found only among the marriage kinds moves to the last column; one in neither
            // list stays in row 0 of its direction.
            if (row == 0) {
                row = rowOf(kinds.marriage, code);
                if (row > 0) column = 2;
            }
            familydb::FillConnectedPersons(db, code, inverse, 0, pn);
            const QList<Listed> listed = listedPersons(db);
            if (listed.isEmpty()) continue;
            const bool several = listed.size() > 1;
            // Forward, the word follows the sex of the first listed person; inverse, that of pn,
            // since it then says what pn is to the persons listed.
            QString text = headingPrefix(c, layoutKind) +
                           LinkedPersonRelation(c, kinds, inverse ? pn : listed.first().pn, code, inverse, several, layoutKind);
            if (flags.eachOnOwnLine && several) text += lineStart(c, layoutKind);
            for (int i = 0; i < listed.size(); ++i) {
                if (flags.eachOnOwnLine && i > 0) text += lineStart(c, layoutKind);
                if (several) text += QString::number(i + 1) + QStringLiteral(")\\~");
                if (listed[i].en > 0) {
                    if (familydb::GoToEN(db, listed[i].en)) text += ConnectedMarriageText(c, layoutKind, false, notes);
                } else {
                    text += LinkedPersonLine(c, listed[i].pn, pn, layoutKind, c.on(opt::mVPElt),
                                             !inverse && c.on(copt::mVPMemo), listed[i].memo, notes);
                    // Godparents are filed under the godparent, whichever side is listed.
                    const int a = inverse && godparents ? pn : listed[i].pn;
                    // If 7 is godparent of 12, the entry of 12 lists 7 and the entry of 7 lists
                    // 12; both file the pair as 7, 12.
                    const int b = inverse && godparents ? listed[i].pn : pn;
                    fileLinkedPair(c, kinds, code, a, b, layoutKind, flags.registers, 1, kGodparents, opt::mPatInx);
                }
                if (several && !flags.eachOnOwnLine) text += QStringLiteral("  ");
            }
            trimEnd(text);
            cells[row][column] += text;
        }
    };

    pass(false);
    if (!flags.withoutMarriages && db.GoToPN(pn) && usable(db.ETab)) {
        familydb::DisplayEhen(db, pn);
        // The numbers are collected first, because wording a marriage moves Ehen.db and would
        // upset a loop running over it.
        QList<int> marriages;
        for (db.ETab->first(); !db.ETab->eof(); db.ETab->next())
            if (familydb::rows::number(db.ETab, f::PNM) == pn || familydb::rows::number(db.ETab, f::PNF) == pn)
                marriages << familydb::rows::number(db.ETab, f::EN);
        for (int en : marriages)
            marriageText += MarriageLinkedPersonsText(c, kinds, pn, en, flags.registers, flags.withoutWitnesses,
                                                      flags.eachOnOwnLine, layoutKind, notes);
    }
    pass(true);

    // The print order is fixed here and not by the passes: own links, links of the marriages,
    // links pointing at pn, and last the marriage kinds, each column in row order.
    QString result;
    for (const auto& r : cells) result += r[0];
    result += marriageText;
    for (const auto& r : cells) result += r[1];
    for (const auto& r : cells) result += r[2];
    trimEnd(result);
    familydb::RestEN(db, pn, savedEN);
    c.SetPerson(pn);
    // The closing codes are added only where something was printed, so a person without links
    // leaves no empty block.
    if (result.isEmpty()) return QString();
    return result + sources::ConnectedBlockCodes(c, layoutKind).end;
}

// ------------------------------------------------------------------------------ the window

QString LinkedPersonsPanelText(PhraseContext& c, const RelationKinds& kinds, int pn, const LinkRow& link, bool ownLinks) {
    familydb::FamilyDatabase& db = c.database;
    const int savedEN = currentEN(db);
    const bool withParents = c.on(opt::mVPElt);
    const bool withMemo = c.on(copt::mVPMemo);
    QString text;
    if (ownLinks) {
        // The word and the line both concern the connected person here. No notes collector is
        // passed, so source keys stay in the text.
        text = LinkedPersonRelation(c, kinds, link.PNV, link.Art, false, false, lk::PersonNumbers) +
               LinkedPersonLine(c, link.PNV, pn, lk::PersonNumbers, withParents, withMemo, link.Memo);
    } else if (link.EN > 0) {
        text = LinkedPersonRelation(c, kinds, link.PNV, link.Art, true, false, lk::PersonNumbers);
        if (familydb::GoToEN(db, link.EN)) text += ConnectedMarriageText(c, lk::PersonNumbers, false);
    } else {
        // Here pn is the connected person: the word follows the sex of PNV, while the line names
        // PN, the owner of the link.
        text = LinkedPersonRelation(c, kinds, link.PNV, link.Art, true, false, lk::PersonNumbers) +
               LinkedPersonLine(c, link.PN, pn, lk::PersonNumbers, withParents, withMemo, link.Memo);
    }
    familydb::RestEN(db, pn, savedEN);
    c.SetPerson(pn);
    return text;
}

QString MarriageLinksPanelText(PhraseContext& c, const RelationKinds& kinds, int pn, int en) {
    if (en <= 0) return QString();
    // Layout kind 8 is among those that list in full, so the window shows the persons even when
    // the partner is in a list.
    return MarriageLinkedPersonsText(c, kinds, pn, en, false, false, true, lk::PersonNumbers);
}

QString LinkedPersonsWindowText(const QString& rtf, const QString& deathSign) {
    if (rtf.isEmpty()) return QString();
    QString text = RtfToPlainText(rtf.startsWith(u'_') ? QStringLiteral("\\par ") + rtf : rtf);
    // Replaced after the conversion to plain text, so deathSign must be given in its plain form.
    // An empty sign is left out, since an empty search text would match between the characters.
    if (!deathSign.isEmpty()) text.replace(deathSign, QStringLiteral("+"));
    return text;
}

}  // namespace reports::entries
