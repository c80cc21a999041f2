#include "exchange/gedcom/keywords.h"

namespace exchange::gedcom {

namespace {

const char* const kTable[KeywordCount] = {
    "noKey", "INDI", "FAM", "HEAD", "SUBM", "TRLR", "TRAI", "_LOC", "NAME", "ADDR",
    "ADR1", "ADR2", "ADR3", "CITY", "CTRY", "STAE", "PHON", "EMAI", "FAX", "WWW",
    "AFN", "CHAR", "TITL", "FACT", "EVEN", "OCCU", "NATI", "PROP", "EDUC", "RESI",
    "CONF", "IMMI", "EMIG", "CENS", "NATU", "WILL", "GRAD", "CAST", "CHRA", "FCOM",
    "ORDN", "PROB", "RETI", "ADO", "BAPL", "ENDL", "SLGC", "DSCR", "SEX", "BIRT",
    "CHR", "BAPM", "DEAT", "CREM", "BURI", "NOTE", "OBJE", "_OBJE", "REPO", "SPFD",
    "AGE", "BEM1", "FAMS", "FAMC", "PEDI", "HUSB", "WIFE", "CHIL", "FATH", "MOTH",
    "BROT", "SIST", "MARR", "ORDI", "ENGA", "DIVF", "DIV", "ANUL", "SLGS", "MARB",
    "MARC", "MARL", "MARS", "ASSO", "_ASSO", "RELI", "IDNO", "REFN", "CHAN", "ABBR",
    "ANCI", "DECI", "AUTH", "PUBL", "AGNC", "CALN", "_FPOST", "_FSTAE", "_FCTRY", "_GOV",
    "_FOKOI", "_STAT", "_SIGN", "_HERK", "MAP", "_MAIDE", "NCHI", "TEXT", "_DMGD", "_AIDN",
    "DATE", "PLAC", "NAMC", "TYPE", "NMR", "SOUR", "CONT", "CONC", "FORM", "FILE",
    "DATA", "TEMP", "PAGE", "POST", "VERS", "WITN", "ALIA", "RELA", "GIVN", "SURN",
    "_RUFN", "NICK", "NPFX", "NSFX", "SPFX", "CAUS", "TIME", "_GODP", "_PATE", "MEDI",
    "_WITN", "_WTN", "_FREL", "_MREL", "QUAY", "RUF", "", "LATI", "LONG", "RESN",
    "LANG"};

}  // namespace

KeywordSet::KeywordSet(std::initializer_list<int> members) {
    for (int m : members)
        if (m >= 0 && m < 152) bits_.set(m);
}

KeywordSet& KeywordSet::addRange(int from, int to) {
    for (int m = from; m <= to; ++m)
        if (m >= 0 && m < 152) bits_.set(m);
    return *this;
}

using namespace kw;

const KeywordSet& Level0Keywords() {
    static const KeywordSet s{INDI, FAM, HEAD, SUBM, TRLR, TRAI, _LOC, NOTE, OBJE, REPO, SOUR};
    return s;
}

const KeywordSet& Level1Keywords() {
    static const KeywordSet s = [] {
        KeywordSet k{SUBM, _LOC, TYPE, NMR, SOUR, CONT, CONC, FORM, FILE, DATA, TEMP, PAGE, POST, ALIA, QUAY, RESN};
        return k.addRange(NAME, DATE);
    }();
    return s;
}

const KeywordSet& Level2Keywords() {
    static const KeywordSet s = [] {
        KeywordSet k{NAME, ADDR, ADR1, ADR2, ADR3, CITY, CTRY, STAE, PHON, EMAI, FAX, WWW, TITL, EVEN, NOTE,
                     OBJE, _OBJE, AGE, FAMC, PEDI, ASSO, _ASSO, RELI, AGNC, CALN, TEXT, LATI, LONG, RESN, LANG};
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
    static const KeywordSet s{TITL, FACT, OCCU, NATI, PROP, EDUC, RESI, CAST, DSCR};
    return s;
}

const KeywordSet& LifePhaseKeywords() {
    static const KeywordSet s = KeywordSet{}.addRange(TITL, DSCR);
    return s;
}

const KeywordSet& FamilyEventKeywords() {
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

KeywordTable::KeywordTable() {
    for (int i = 0; i < KeywordCount; ++i)
        texts_[i] = QString::fromLatin1(kTable[i]);
}

QString KeywordTable::text(int keyword) const {
    return keyword >= 0 && keyword < KeywordCount ? texts_[keyword] : QString();
}

void KeywordTable::setSpecialFieldTag(const QString& tag) {
    bool fits = tag.size() == 4;
    for (QChar c : tag)
        fits = fits && c >= u'A' && c <= u'Z';
    texts_[SPFD] = fits ? tag : QStringLiteral("SPFD");
}

int KeywordTable::lookUp(int level, const QString& tag) const {
    const KeywordSet* set = nullptr;
    switch (level) {
    case 0: set = &Level0Keywords(); break;
    case 1: set = &Level1Keywords(); break;
    case 2: set = &Level2Keywords(); break;
    case 3: set = &Level3Keywords(); break;
    default: break;
    }
    for (int k = 0; k < KeywordCount; ++k) {
        if (set && !set->contains(k))
            continue;
        const QString& t = texts_[k];
        if (!t.isEmpty() && tag.startsWith(t))
            return k;
    }
    return noKey;
}

const KeywordTable& StandardKeywords() {
    static const KeywordTable t;
    return t;
}

const QStringList& PedigreeKinds() {
    static const QStringList kinds{QStringLiteral("birth"), QStringLiteral("adopted"), QStringLiteral("foster"),
                                   QStringLiteral("sealing")};
    return kinds;
}

}  // namespace exchange::gedcom
