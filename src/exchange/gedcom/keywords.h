#pragma once
// The fixed vocabulary of the GEDCOM import: the table of keywords (the number a line's
// tag gets is what the reader returns, what every level handler switches on and what the
// message log prints), the sets that say which keyword may stand on which level and which
// ones the import ignores, the pedigree kinds, and the look-up of a line's tag.

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <iterator>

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

// How a person's life phase of a keyword's kind leaves in an export: as an event (with its
// date and place), as an attribute (with its value), as an ordinance (written as EVEN), or
// not as a life phase at all.
enum class ExportForm : unsigned char { None, Event, Attribute, Ordinance };

// One keyword of the table: its text (as the reader matches it against a line's tag),
// whether a person's line of it opens a life phase, how such a life phase leaves, the tag it
// leaves as when not its text ("ADO" leaves as ADOP), and the German name of its kind, the
// meaning an export writes for a kind the tag list GCXLPTags.lst does not name (the list's
// names win). A new GEDCOM tag joins the table as one row at its end: its number is its
// place, and nothing else is renumbered.
struct KeywordRow {
    const char* text;
    bool lifePhase = false;
    ExportForm form = ExportForm::None;
    const char* exportText = nullptr;
    const char* germanName = nullptr;
};

inline constexpr bool LifePhase = true, NoLifePhase = false;

// The keyword table. The order matters: the look-up takes the first keyword, in number order,
// that begins a line's tag (CHRA before CHR, DIVF before DIV); the numbers up to 150 are those
// the named constants above give.
inline constexpr KeywordRow KeywordRows[] = {
    {"noKey"},  // 0
    {"INDI"},  // 1
    {"FAM"},  // 2
    {"HEAD"},  // 3
    {"SUBM"},  // 4
    {"TRLR"},  // 5
    {"TRAI"},  // 6
    {"_LOC"},  // 7
    {"NAME"},  // 8
    {"ADDR"},  // 9
    {"ADR1"},  // 10
    {"ADR2"},  // 11
    {"ADR3"},  // 12
    {"CITY"},  // 13
    {"CTRY"},  // 14
    {"STAE"},  // 15
    {"PHON"},  // 16
    {"EMAI"},  // 17
    {"FAX"},  // 18
    {"WWW"},  // 19
    {"AFN"},  // 20
    {"CHAR"},  // 21
    {"TITL", LifePhase, ExportForm::Attribute},  // 22
    {"FACT", LifePhase, ExportForm::Attribute},  // 23
    {"EVEN", LifePhase, ExportForm::Event},  // 24
    {"OCCU", LifePhase, ExportForm::Attribute},  // 25
    {"NATI", LifePhase, ExportForm::Attribute},  // 26
    {"PROP", LifePhase, ExportForm::Attribute},  // 27
    {"EDUC", LifePhase, ExportForm::Attribute},  // 28
    {"RESI", LifePhase, ExportForm::Attribute},  // 29
    {"CONF", LifePhase, ExportForm::Event},  // 30
    {"IMMI", LifePhase, ExportForm::Event},  // 31
    {"EMIG", LifePhase, ExportForm::Event},  // 32
    {"CENS", LifePhase, ExportForm::Event},  // 33
    {"NATU", LifePhase, ExportForm::Event},  // 34
    {"WILL", LifePhase, ExportForm::Event},  // 35
    {"GRAD", LifePhase, ExportForm::Event},  // 36
    {"CAST", LifePhase, ExportForm::Attribute},  // 37
    {"CHRA", LifePhase, ExportForm::Event},  // 38
    {"FCOM", LifePhase, ExportForm::Event},  // 39
    {"ORDN", LifePhase, ExportForm::Event},  // 40
    {"PROB", LifePhase, ExportForm::Event},  // 41
    {"RETI", LifePhase, ExportForm::Event},  // 42
    {"ADO", LifePhase, ExportForm::Event, "ADOP"},  // 43
    {"BAPL", LifePhase, ExportForm::Ordinance},  // 44
    {"ENDL", LifePhase, ExportForm::Ordinance},  // 45
    {"SLGC", LifePhase, ExportForm::Ordinance},  // 46
    {"DSCR", LifePhase, ExportForm::Attribute},  // 47
    {"SEX"},  // 48
    {"BIRT"},  // 49
    {"CHR"},  // 50
    {"BAPM"},  // 51
    {"DEAT"},  // 52
    {"CREM"},  // 53
    {"BURI"},  // 54
    {"NOTE"},  // 55
    {"OBJE"},  // 56
    {"_OBJE"},  // 57
    {"REPO"},  // 58
    {"SPFD"},  // 59
    {"AGE"},  // 60
    {"BEM1"},  // 61
    {"FAMS"},  // 62
    {"FAMC"},  // 63
    {"PEDI"},  // 64
    {"HUSB"},  // 65
    {"WIFE"},  // 66
    {"CHIL"},  // 67
    {"FATH"},  // 68
    {"MOTH"},  // 69
    {"BROT"},  // 70
    {"SIST"},  // 71
    {"MARR"},  // 72
    {"ORDI"},  // 73
    {"ENGA"},  // 74
    {"DIVF"},  // 75
    {"DIV"},  // 76
    {"ANUL"},  // 77
    {"SLGS", NoLifePhase, ExportForm::Ordinance},  // 78
    {"MARB"},  // 79
    {"MARC"},  // 80
    {"MARL"},  // 81
    {"MARS"},  // 82
    {"ASSO"},  // 83
    {"_ASSO"},  // 84
    {"RELI", NoLifePhase, ExportForm::Attribute},  // 85
    {"IDNO", NoLifePhase, ExportForm::Attribute},  // 86
    {"REFN"},  // 87
    {"CHAN"},  // 88
    {"ABBR"},  // 89
    {"ANCI"},  // 90
    {"DECI"},  // 91
    {"AUTH"},  // 92
    {"PUBL"},  // 93
    {"AGNC"},  // 94
    {"CALN"},  // 95
    {"_FPOST"},  // 96
    {"_FSTAE"},  // 97
    {"_FCTRY"},  // 98
    {"_GOV"},  // 99
    {"_FOKOI"},  // 100
    {"_STAT"},  // 101
    {"_SIGN"},  // 102
    {"_HERK"},  // 103
    {"MAP"},  // 104
    {"_MAIDE"},  // 105
    {"NCHI", NoLifePhase, ExportForm::Attribute},  // 106
    {"TEXT"},  // 107
    {"_DMGD"},  // 108
    {"_AIDN"},  // 109
    {"DATE"},  // 110
    {"PLAC"},  // 111
    {"NAMC"},  // 112
    {"TYPE"},  // 113
    {"NMR", NoLifePhase, ExportForm::Attribute},  // 114
    {"SOUR"},  // 115
    {"CONT"},  // 116
    {"CONC"},  // 117
    {"FORM"},  // 118
    {"FILE"},  // 119
    {"DATA"},  // 120
    {"TEMP"},  // 121
    {"PAGE"},  // 122
    {"POST"},  // 123
    {"VERS"},  // 124
    {"WITN"},  // 125
    {"ALIA"},  // 126
    {"RELA"},  // 127
    {"GIVN"},  // 128
    {"SURN"},  // 129
    {"_RUFN"},  // 130
    {"NICK"},  // 131
    {"NPFX"},  // 132
    {"NSFX"},  // 133
    {"SPFX"},  // 134
    {"CAUS"},  // 135
    {"TIME"},  // 136
    {"_GODP"},  // 137
    {"_PATE"},  // 138
    {"MEDI"},  // 139
    {"_WITN"},  // 140
    {"_WTN"},  // 141
    {"_FREL"},  // 142
    {"_MREL"},  // 143
    {"QUAY"},  // 144
    {"RUF"},  // 145
    {""},  // 146
    {"LATI"},  // 147
    {"LONG"},  // 148
    {"RESN"},  // 149
    {"LANG"},  // 150
    {"BARM", LifePhase, ExportForm::Event, nullptr, "Bar Mizwa"},  // 151
    {"BASM", LifePhase, ExportForm::Event, nullptr, "Bat Mizwa"},  // 152
    {"BLES", LifePhase, ExportForm::Event, nullptr, "Segnung"},  // 153
};

// Number of entries of the keyword table.
inline constexpr int KeywordCount = int(std::size(KeywordRows));
static_assert(KeywordCount > kw::LANG, "the named keywords are the first rows");

// The export forms of the table, as tags ("ADOP" for ADO): the events, the attributes and the
// ordinances a life phase may leave as.
const QStringList& ExportEventTags();
const QStringList& ExportAttributeTags();
const QStringList& ExportOrdinanceTags();

// A set of keyword numbers of the table (a number outside is never a member).
class KeywordSet {
public:
    KeywordSet() = default;
    KeywordSet(std::initializer_list<int> members);
    // Adds the numbers from..to (both included).
    KeywordSet& addRange(int from, int to);
    bool contains(int keyword) const { return keyword >= 0 && keyword < KeywordCount && bits_[std::size_t(keyword)]; }
    int size() const { return static_cast<int>(bits_.count()); }

private:
    std::bitset<KeywordCount> bits_;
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
    static constexpr int SlotBits = 9;  // 512 slots, at most half of them taken
    static_assert(2 * KeywordCount <= (1 << SlotBits), "room for the keywords of a level");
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
