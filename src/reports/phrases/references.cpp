/*
 * Words the bold numbers by which one entry points to another, and tells whether a person or a
 * relative has a place in the running list. Numbers and sort texts come from the context's number
 * table, the listed persons from its work table or the rows held for it. The searches leave
 * traces: they may switch a table to person-number order and move its row, so a caller walking
 * such a table must expect to stand elsewhere afterwards. A table error ends in an empty text, 0
 * or a plain answer instead of reaching the list writer.
 */
#include "reports/phrases/references.h"

#include "common/dates.h"
#include "common/namekeys.h"
#include "common/textroutines.h"
#include "familydb/childreads.h"
#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phraseoptions.h"

namespace reports::phrases {

namespace opt = reports::options;
namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::usable;

namespace {

// The bold number with its link and page reference, followed by a blank.
QString reference(const PhraseContext& c, const QString& shownNumber, const QString& target) {
    // The braces end the bold with the number. Only the shown number is escaped; the target goes
    // into the fields as it is.
    const QString bold = QStringLiteral("{\\b ") + Esc(shownNumber) + QStringLiteral("}");
    QString r = c.on(opt::mBmk) ? HyperlinkField(target, bold) : bold;
    r += QLatin1Char(' ');
    if (c.on(opt::mPageRef))
        r += QStringLiteral("(S.") + PageRefField(target) + QStringLiteral(") ");
    return r;
}

// Puts the number table on pn by its person-number order.
bool findInNumberTable(PhraseContext& c, int pn) {
    db::Table* t = c.numberTable;
    if (!usable(t) || pn <= 0)
        return false;
    // The search runs on the active index, so the order is set first. After a hit the table stays
    // on the row, from which the callers read the number.
    t->setIndexFieldNames(f::PN);
    c.countLookup();
    return t->findKey({pn});
}

}  // namespace

bool IsListed(PhraseContext& c, int pn) {
    db::Table* t = c.workTable;
    if (!usable(t) || pn <= 0)
        return false;
    if (c.listedRows) {
        // A failed search leaves the table, and so the row a number is read from, as it was.
        c.countLookup();
        const auto it = c.listedRows->constFind(pn);
        if (it == c.listedRows->cend())
            return false;
        // Points into the caller's hash, so it holds only while that hash is unchanged. The serial
        // stored with it shows later whether the work table has moved.
        c.lastListed = &*it;
        c.lastListedSerial = t->positionSerial();
        return true;
    }
    try {
        t->setIndexFieldNames(f::PN);
        c.countLookup();
        return t->findKey({pn});
    } catch (...) {
        return false;
    }
}

// 0 stands for a missing row as well as for a failed read; after a hit the number table stays on
// the person.
int ListNumberOf(PhraseContext& c, int pn) {
    try {
        return findInNumberTable(c, pn) ? number(c.numberTable, f::Num) : 0;
    } catch (...) {
        return 0;
    }
}

// The text is empty or ends with a blank, so it can be put before a name unconditionally. Person
// 57 with list number 12 shows 12 in both lists, but the clan list links to P57 and the result
// list to K12.
QString PersonReference(PhraseContext& c, int pn, int listKind) {
    try {
        switch (listKind) {
        case listkind::AncestorList:
        case listkind::AncestorList2: {
            if (c.on(opt::mNoALno) || !findInNumberTable(c, pn))
                return QString();
            const db::Field k = c.numberTable->findField(f::Kek);
            // Read as floating point because Kekule numbers double with each generation and
            // outgrow a 32-bit integer after about thirty.
            const double kek = k.isValid() ? k.asFloat() : 0;
            if (kek == 0)
                return QString();
            const QString n = FloatToIntText(kek);
            return reference(c, n, QStringLiteral("K") + n);
        }
        case listkind::ClanList: {
            const int n = ListNumberOf(c, pn);
            return n <= 0 ? QString() : reference(c, QString::number(n), QStringLiteral("P") + QString::number(pn));
        }
        case listkind::ResultList: {
            const int n = ListNumberOf(c, pn);
            return n <= 0 ? QString() : reference(c, QString::number(n), QStringLiteral("K") + QString::number(n));
        }
        case listkind::PersonNumbers:
            return pn > 0 ? QStringLiteral("PN=") + QString::number(pn) + QLatin1Char(' ') : QString();
        default:
            return QString();
        }
    } catch (...) {
        return QString();
    }
}

// The dot appears only in the shown number: stem part B and number 12 give B.12 with the target
// PB12.
QString PersonNumberLink(const PhraseContext& c, int n, const QString& stemPart) {
    if (n <= 0)
        return QString();
    const QString shown = (stemPart.isEmpty() ? QString() : stemPart + QLatin1Char('.')) + QString::number(n);
    return reference(c, shown, QStringLiteral("P") + stemPart + QString::number(n));
}

// Only the part of the stem prefix before its first dot enters the target: prefix "A." and number
// 5 show A.5 and link to KA5. A prefix without a dot is shown but left out of the target.
QString KekuleNumberLink(const PhraseContext& c, const QString& kekuleText, int listKind) {
    if (listKind != listkind::AncestorList && listKind != listkind::AncestorList2)
        return QString();
    const QString prefix = c.StemPrefix();
    const qsizetype dot = prefix.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? QString() : prefix.left(dot);
    const QString shown = QStringLiteral("{\\b ") + Esc(prefix + kekuleText) + QStringLiteral("}");
    const QString target = QStringLiteral("K") + stem + kekuleText;
    QString r = (c.on(opt::mBmk) ? HyperlinkField(target, shown) : shown) + QLatin1Char(' ');
    if (c.on(opt::mPageRef))
        r += QStringLiteral("(S.") + PageRefField(target) + QStringLiteral(") ");
    return r;
}

// Starts from the number table's current row and stops at the first listed parent, partner or
// child. It moves the person table to that person and leaves the marriage table with a changed
// index and range. True also results when the person is not found or a read fails.
bool HasNoListedRelative(PhraseContext& c) {
    db::Table* k = c.numberTable;
    familydb::FamilyDatabase& fdb = c.database;
    if (!usable(k) || k->eof() || !fdb.ATab)
        return true;
    try {
        const int pn = number(k, f::PN);
        c.countLookup();
        if (!fdb.GoToPN(pn))
            return true;
        const bool man = familydb::rows::text(fdb.ATab, f::Geschl).trimmed() == QLatin1String("m");
        // A missing parent is stored as 0 or less, which IsListed answers with false.
        if (IsListed(c, number(fdb.ATab, f::Vater)) || IsListed(c, number(fdb.ATab, f::Mutter)))
            return false;
        if (usable(fdb.ETab)) {
            db::Table* e = fdb.ETab;
            // The person may stand on either side of a marriage, so the sex picks the index;
            // anything but "m" is searched on the PNF side. The range on the first index field
            // alone takes in all marriages of that person.
            e->setIndexFieldNames(man ? QStringLiteral("PNM;ENrM") : QStringLiteral("PNF;ENrF"));
            c.countLookup();
            e->setRange({pn}, {pn});
            for (e->first(); !e->eof(); e->next()) {
                if (familydb::rows::text(e, f::V).trimmed().toUpper() != QLatin1String("X"))
                    continue;
                const int partner = number(e, man ? f::PNF : f::PNM);
                if (partner > 0 && IsListed(c, partner))
                    return false;
            }
        }
        c.countLookup();
        for (const int child : c.childReads().Children(man ? pn : 0, man ? 0 : pn, true))
            if (IsListed(c, child))
                return false;
    } catch (...) {
        return true;
    }
    return true;
}

// The group is the sort text before the first "!": "Meyer!Hans" belongs to "Meyer". The caller
// keeps `last` between calls and goes through the rows in sort order, otherwise a heading returns
// with each change of group.
bool SortGroupHeading(PhraseContext& c, int pn, QString& last, bool smallGap, bool find) {
    db::Table* k = c.numberTable;
    if (!usable(k))
        return false;
    try {
        // No index is set here: the number table must already be in person-number order. Without
        // `find` the current row is used and pn is ignored.
        if (find) {
            c.countLookup();
            if (!k->findKey({pn}))
                return false;
        }
        if (k->eof())
            return false;
        const QString sort = familydb::rows::text(k, f::Sort);
        if (sort.isEmpty())
            return false;
        QString g = sort.section(QLatin1Char('!'), 0, 0).trimmed();
        if (IsStoredDateText(g))
            g = DateKeyToDisplay(g);
        if (g.trimmed().isEmpty())
            return false;
        // Compared in folded form, so spellings that fold alike share the heading of the first
        // one.
        const QString folded = Transliterate(g);
        const bool changed = folded != last;
        if (changed && c.report)
            c.report->writeLine((smallGap ? QStringLiteral("{\\fs04 \\line }") : QString()) + c.report->styles.heading3 +
                                Esc(g) + c.report->styles.body);
        last = folded;
        return changed;
    } catch (...) {
        return false;
    }
}

// Volume 2 turns "\b 15" into "\b II-15". Call it once for each key set, since a second call would
// add the numeral again.
void PrefixVolumeToIndexKey(PhraseContext& c) {
    if (!c.report || !c.on(opt::mSplit) || c.report->volume.number <= 0 || c.on(opt::ExulB)) return;
    QString key = c.report->CurrentIndexKey;
    const qsizetype bold = key.indexOf(QStringLiteral("\\b"));
    if (bold < 0) return;
    // After the control word and the blank that ends it.
    qsizetype at = bold + 2;
    // Put before the blank, the numeral's letters would be read as part of the control word.
    if (at < key.size() && key.at(at) == QLatin1Char(' ')) ++at;
    key.insert(at, IntToRoman(c.report->volume.number) + QLatin1Char('-'));
    c.report->CurrentIndexKey = key;
}

}  // namespace reports::phrases
