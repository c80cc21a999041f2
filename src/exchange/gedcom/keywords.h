#pragma once
// The fixed vocabulary of the GEDCOM import: the table of 151 keywords (the number a line's
// tag gets is what the reader returns, what every level handler switches on and what the
// message log prints), the sets that say which keyword may stand on which level and which
// ones the import ignores, the pedigree kinds, and the look-up of a line's tag.

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>

namespace exchange::gedcom {

// Keyword numbers, in the order of the table (the order decides the look-up: the first
// keyword that begins the tag wins, so CHRA stands before CHR and DIVF before DIV).
namespace kw {
enum : int {
    noKey = 0, INDI, FAM, HEAD, SUBM, TRLR, TRAI, _LOC, NAME, ADDR,
    ADR1 = 10, ADR2, ADR3, CITY, CTRY, STAE, PHON, EMAI, FAX, WWW,
    AFN = 20, CHAR, TITL, FACT, EVEN, OCCU, NATI, PROP, EDUC, RESI,
    CONF = 30, IMMI, EMIG, CENS, NATU, WILL, GRAD, CAST, CHRA, FCOM,
    ORDN = 40, PROB, RETI, ADO, BAPL, ENDL, SLGC, DSCR, SEX, BIRT,
    CHR = 50, BAPM, DEAT, CREM, BURI, NOTE, OBJE, _OBJE, REPO, SPFD,
    AGE = 60, BEM1, FAMS, FAMC, PEDI, HUSB, WIFE, CHIL, FATH, MOTH,
    BROT = 70, SIST, MARR, ORDI, ENGA, DIVF, DIV, ANUL, SLGS, MARB,
    MARC = 80, MARL, MARS, ASSO, _ASSO, RELI, IDNO, REFN, CHAN, ABBR,
    ANCI = 90, DECI, AUTH, PUBL, AGNC, CALN, _FPOST, _FSTAE, _FCTRY, _GOV,
    _FOKOI = 100, _STAT, _SIGN, _HERK, MAP, _MAIDE, NCHI, TEXT, _DMGD, _AIDN,
    DATE = 110, PLAC, NAMC, TYPE, NMR, SOUR, CONT, CONC, FORM, FILE,
    DATA = 120, TEMP, PAGE, POST, VERS, WITN, ALIA, RELA, GIVN, SURN,
    _RUFN = 130, NICK, NPFX, NSFX, SPFX, CAUS, TIME, _GODP, _PATE, MEDI,
    _WITN = 140, _WTN, _FREL, _MREL, QUAY, RUF, Unknown, LATI, LONG, RESN,
    LANG = 150
};
}  // namespace kw

// Number of entries of the keyword table (0 to 150).
inline constexpr int KeywordCount = 151;

// A set of keyword numbers 0 to 151 (a number outside is never a member).
class KeywordSet {
public:
    KeywordSet() = default;
    KeywordSet(std::initializer_list<int> members);
    // Adds the numbers from..to (both included).
    KeywordSet& addRange(int from, int to);
    bool contains(int keyword) const { return keyword >= 0 && keyword < 152 && bits_[keyword]; }
    int size() const { return static_cast<int>(bits_.count()); }

private:
    std::bitset<152> bits_;
};

// The keyword sets beside the table.
const KeywordSet& Level0Keywords();
const KeywordSet& Level1Keywords();
const KeywordSet& Level2Keywords();
const KeywordSet& Level3Keywords();
const KeywordSet& AttributeKeywords();
const KeywordSet& LifePhaseKeywords();
const KeywordSet& FamilyEventKeywords();
const KeywordSet& IgnoredIndiKeywords();
const KeywordSet& IgnoredFamKeywords();
const KeywordSet& IgnoredLevel2Keywords();
const KeywordSet& IgnoredLevel3Keywords();

// The keyword table of one import run. Entry 59 (the tag of the program's special fields,
// "SPFD") is set from the exchange window's tag edit at the start of each import, so that a
// file's own special-field tag is recognised in its place; everything else is fixed.
class KeywordTable {
public:
    KeywordTable();
    // The text of a keyword number; empty for 146 and for numbers outside the table.
    QString text(int keyword) const;
    // The special-field tag (entry 59): four upper-case letters; anything else keeps "SPFD".
    void setSpecialFieldTag(const QString& tag);
    // The number of a line's tag: levels 0 to 3 search only the numbers of their level's set,
    // deeper levels the whole table; the first keyword that begins the tag wins. 0 when none
    // matches (a tag beginning with "noKey" matches 0 as well).
    int lookUp(int level, const QString& tag) const;

    // The text a tag path shows for a keyword: its text without a leading "_".
    const QString& pathText(int keyword) const;

private:
    void index();

    QString texts_[KeywordCount];
    QString pathTexts_[KeywordCount];
    // Per level 0 to 3 and for the deeper levels (4): keyword texts packed into numbers
    // (seven bits per character, at most six characters) -> keyword number, in a small table
    // of open addressing, so that a look-up costs a probe per character of the tag instead
    // of a walk over the keyword table. A slot with key 0 is free (no text packs to 0).
    struct Slot {
        quint64 key = 0;
        int keyword = 0;
    };
    static constexpr int SlotBits = 9;  // 512 slots for at most 151 keywords
    using SlotTable = std::array<Slot, std::size_t(1) << SlotBits>;
    static std::size_t slotOf(quint64 key) { return std::size_t((key * 0x9E3779B97F4A7C15ULL) >> (64 - SlotBits)); }
    static int find(const SlotTable& table, quint64 key, int missing = 0);
    static void insert(SlotTable& table, quint64 key, int keyword);
    int lookUpPrefixes(int level, QStringView tag) const;
    std::array<SlotTable, 5> byText_{};
    // The answer for a tag that is a keyword's text as it stands (nearly every tag of a
    // file), found with one probe.
    std::array<SlotTable, 5> answerForText_{};
};

// The fixed table (with "SPFD" as entry 59).
const KeywordTable& StandardKeywords();

// The PEDI values the level handlers compare with: "birth", "adopted", "foster", "sealing".
const QStringList& PedigreeKinds();

}  // namespace exchange::gedcom
