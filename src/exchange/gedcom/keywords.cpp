/*
 * Turns the tag of a GEDCOM line into a keyword number, depending on the line's level, and holds
 * the keyword sets that say which numbers belong where. Some sets are derived from KeywordRows,
 * others are listed by hand. KeywordTable packs short ASCII texts into integers and keeps them in
 * hash tables, one for each level from 0 to 3 and a fifth for all other levels. index() fills
 * these first and then works out from them the answers for tags that equal a keyword; lookUp tries
 * those answers before it goes through the prefixes. Changing the special-field tag rebuilds both
 * groups.
 */
#include "exchange/gedcom/keywords.h"

#include <optional>

namespace exchange::gedcom {

KeywordSet::KeywordSet(std::initializer_list<int> members) {
    // Numbers outside the table are dropped, since bitset::set would throw for them.
    for (int m : members)
        if (m >= 0 && m < KeywordCount) bits_.set(std::size_t(m));
}

// Both ends belong to the range; with from greater than to nothing is added.
KeywordSet& KeywordSet::addRange(int from, int to) {
    for (int m = from; m <= to; ++m)
        if (m >= 0 && m < KeywordCount) bits_.set(std::size_t(m));
    return *this;
}

namespace {

// The numbers of the rows that open a life phase (with `form`: of that export form only).
KeywordSet lifePhaseRows(std::optional<ExportForm> form = std::nullopt) {
    KeywordSet s;
    for (int k = 0; k < KeywordCount; ++k)
        if (KeywordRows[k].lifePhase && (!form || KeywordRows[k].form == *form)) s.addRange(k, k);
    return s;
}

QStringList exportTags(ExportForm form) {
    QStringList tags;
    // The tags come out in row order, and a row's exportText takes precedence over the text it is
    // recognised by.
    for (const KeywordRow& row : KeywordRows)
        if (row.form == form) tags << QString::fromLatin1(row.exportText ? row.exportText : row.text);
    return tags;
}

}  // namespace

const QStringList& ExportEventTags() {
    static const QStringList t = exportTags(ExportForm::Event);
    return t;
}

const QStringList& ExportAttributeTags() {
    static const QStringList t = exportTags(ExportForm::Attribute);
    return t;
}

const QStringList& ExportOrdinanceTags() {
    static const QStringList t = exportTags(ExportForm::Ordinance);
    return t;
}

using namespace kw;

const KeywordSet& Level0Keywords() {
    static const KeywordSet s{INDI, FAM, HEAD, SUBM, TRLR, TRAI, _LOC, NOTE, OBJE, REPO, SOUR};
    return s;
}

const KeywordSet& Level1Keywords() {
    static const KeywordSet s = [] {
        KeywordSet k{SUBM, _LOC, TYPE, NMR, SOUR, CONT, CONC, FORM, FILE, DATA, TEMP, PAGE, POST, ALIA, QUAY, RESN};
        // The range goes by row number, so a row inserted between NAME and DATE in KeywordRows
        // becomes a level-1 keyword without any change here.
        k.addRange(NAME, DATE);
        // Every life phase is a person's level-1 line, also those the table gained later.
        for (int m = 0; m < KeywordCount; ++m)
            if (KeywordRows[m].lifePhase) k.addRange(m, m);
        return k;
    }();
    return s;
}

const KeywordSet& Level2Keywords() {
    static const KeywordSet s = [] {
        KeywordSet k{NAME, ADDR, ADR1, ADR2, ADR3, CITY, CTRY, STAE, PHON, EMAI, FAX, WWW, TITL, EVEN, NOTE,
                     OBJE, _OBJE, AGE, FAMC, PEDI, ASSO, _ASSO, RELI, AGNC, CALN, TEXT, LATI, LONG, RESN, LANG};
        // addRange returns a reference to the local k, but the lambda's deduced return type is a
        // plain KeywordSet, so a copy leaves it.
        return k.addRange(DATE, QUAY);
    }();
    return s;
}

const KeywordSet& Level3Keywords() {
    static const KeywordSet s{_LOC, NAME, ADDR, ADR1, ADR2, ADR3, CITY, CTRY, STAE, PHON, EMAI, FAX,
                              WWW, TITL, EVEN, ADO, NOTE, OBJE, _OBJE, AGE, RELI, _FPOST, _FSTAE, _FCTRY,
                              _GOV, MAP, TEXT, DATE, PLAC, TYPE, NMR, SOUR, CONT, CONC, FORM, FILE,
                              DATA, PAGE, POST, RELA, TIME, MEDI, QUAY, RUF, RESN, LANG};
    return s;
}

const KeywordSet& AttributeKeywords() {
    // A subset of LifePhaseKeywords: the same rows, narrowed to those of the attribute form.
    static const KeywordSet s = lifePhaseRows(ExportForm::Attribute);
    return s;
}

const KeywordSet& LifePhaseKeywords() {
    static const KeywordSet s = lifePhaseRows();
    return s;
}

const KeywordSet& FamilyEventKeywords() {
    // Listed by hand, unlike the life phases: a new family event in KeywordRows has to be added
    // here too.
    static const KeywordSet s{EVEN, CENS, MARR, ENGA, DIVF, DIV, ANUL, SLGS, MARB, MARC, MARL, MARS};
    return s;
}

const KeywordSet& IgnoredIndiKeywords() {
    static const KeywordSet s{AGE, BEM1, FATH, MOTH, BROT, SIST, ANCI, DECI, NCHI, TEXT, NMR, RESN};
    return s;
}

const KeywordSet& IgnoredFamKeywords() {
    static const KeywordSet s{SUBM, IDNO, REFN, CHAN, NCHI, TEXT, RESN};
    return s;
}

const KeywordSet& IgnoredLevel2Keywords() {
    static const KeywordSet s{NMR, VERS, TIME, QUAY, RESN, LANG};
    return s;
}

const KeywordSet& IgnoredLevel3Keywords() {
    static const KeywordSet s{EVEN, NMR, TIME, QUAY, RESN, LANG};
    return s;
}

namespace {

// The first n characters of a text as one number; false when one of them is not ASCII.
bool pack(QStringView text, qsizetype n, quint64& key) {
    // Seven bits for each character, so "AB" becomes 65 * 128 + 66 = 8386. As no character may be
    // 0, texts of different length never share a key, and a text of at least one character never
    // gets 0, the mark of an empty slot.
    key = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0 || c > 0x7F) return false;
        key = (key << 7) | c;
    }
    return true;
}

// Six characters take 42 of the key's 64 bits. A keyword with a longer text is left out of the
// tables and cannot be found by its tag.
constexpr qsizetype kLongestKeyword = 6;

}  // namespace

KeywordTable::KeywordTable() {
    for (int i = 0; i < KeywordCount; ++i)
        texts_[i] = QString::fromLatin1(KeywordRows[i].text);
    index();
}

// Linear probing: the search goes on from the key's own slot, wrapping at the end, until it meets
// the key or an empty slot. The table must therefore keep at least one slot empty, or the search
// for an absent key would not end.
int KeywordTable::find(const SlotTable& table, quint64 key, int missing) {
    for (std::size_t i = slotOf(key);; i = (i + 1) % table.size()) {
        if (table[i].key == key) return table[i].keyword;
        if (table[i].key == 0) return missing;
    }
}

void KeywordTable::insert(SlotTable& table, quint64 key, int keyword) {
    std::size_t i = slotOf(key);
    while (table[i].key != 0) {
        // index() inserts in ascending order, so of two keywords with the same text the first one
        // in is the lower.
        if (table[i].key == key) return;  // the lower number stays
        i = (i + 1) % table.size();
    }
    table[i] = Slot{key, keyword};
}

void KeywordTable::index() {
    const KeywordSet* sets[4] = {&Level0Keywords(), &Level1Keywords(), &Level2Keywords(), &Level3Keywords()};
    byText_ = {};
    // Entry 0 ("noKey") never names a line, entry 146 is empty.
    for (int k = 1; k < KeywordCount; ++k) {
        const QString& t = texts_[k];
        // Set before the length check, so texts too long for the tables get their path text as
        // well; "_GOV" becomes "GOV".
        pathTexts_[k] = t.startsWith(u'_') ? t.mid(1) : t;
        quint64 key = 0;
        if (t.isEmpty() || t.size() > kLongestKeyword || !pack(t, t.size(), key)) continue;
        for (int level = 0; level < 4; ++level)
            if (sets[level]->contains(k)) insert(byText_[level], key, k);
        insert(byText_[4], key, k);
    }
    // Must come after the loop above is complete, because lookUpPrefixes reads byText_. The stored
    // answer may be another keyword than k: a lower one that begins the same text, or noKey when
    // the level admits none.
    answerForText_ = {};
    for (int k = 1; k < KeywordCount; ++k) {
        const QString& t = texts_[k];
        quint64 key = 0;
        if (t.isEmpty() || t.size() > kLongestKeyword || !pack(t, t.size(), key)) continue;
        for (int level = 0; level < 5; ++level) insert(answerForText_[level], key, lookUpPrefixes(level, t));
    }
    pathTexts_[0] = texts_[0];
}

const QString& KeywordTable::pathText(int keyword) const {
    static const QString none;
    return keyword >= 0 && keyword < KeywordCount ? pathTexts_[keyword] : none;
}

QString KeywordTable::text(int keyword) const {
    return keyword >= 0 && keyword < KeywordCount ? texts_[keyword] : QString();
}

// Only four capitals A to Z are taken; "abcd", "_ABC" or an empty tag brings back "SPFD".
void KeywordTable::setSpecialFieldTag(const QString& tag) {
    bool fits = tag.size() == 4;
    for (QChar c : tag)
        fits = fits && c >= u'A' && c <= u'Z';
    texts_[SPFD] = fits ? tag : QStringLiteral("SPFD");
    // The keys are made from the texts, so without a rebuild the old tag would still be found and
    // the new one would not.
    index();
}

int KeywordTable::lookUp(int level, const QString& tag) const {
    const int table = level >= 0 && level <= 3 ? level : 4;
    quint64 key = 0;
    if (!tag.isEmpty() && tag.size() <= kLongestKeyword && pack(tag, tag.size(), key)) {
        // The -1 for a missing key tells "no stored answer" from a stored noKey, which is a final
        // answer and saves the prefix search.
        const int known = find(answerForText_[table], key, -1);
        if (known >= 0) return known;
    }
    return lookUpPrefixes(table, tag);
}

// The lowest number wins, not the longest match, so the row order in KeywordRows decides between
// keywords that begin alike. The comparison is case-sensitive, and an empty tag gives noKey.
int KeywordTable::lookUpPrefixes(int level, QStringView tag) const {
    // The keyword with the lowest number among those that begin the tag: each prefix of the
    // tag, packed a character further each step, is looked up.
    const SlotTable& table = byText_[level >= 0 && level <= 3 ? level : 4];
    int best = KeywordCount;
    const qsizetype longest = qMin(kLongestKeyword, tag.size());
    const QChar* chars = tag.constData();
    quint64 key = 0;
    for (qsizetype n = 0; n < longest; ++n) {
        const char16_t c = chars[n].unicode();
        // A character that cannot be packed ends the search, but a keyword found before it still
        // counts: "NOTEÄ" is answered by what begins "NOTE".
        if (c == 0 || c > 0x7F) break;
        key = (key << 7) | c;
        const int found = find(table, key);
        if (found != noKey && found < best) best = found;
    }
    return best < KeywordCount ? best : int(noKey);
}

const KeywordTable& StandardKeywords() {
    // Being const, it cannot be given another special-field tag; a run with its own tag needs its
    // own KeywordTable.
    static const KeywordTable t;
    return t;
}

const QStringList& PedigreeKinds() {
    static const QStringList kinds{QStringLiteral("birth"), QStringLiteral("adopted"), QStringLiteral("foster"),
                                   QStringLiteral("sealing")};
    return kinds;
}

}  // namespace exchange::gedcom
