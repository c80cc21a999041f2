#include "exchange/gedcom/importoptions.h"

#include "familydb/dboptions.h"
#include "platform/interaction/interaction.h"

namespace exchange::gedcom {

namespace {

QString id(const QString& name) { return QStringLiteral("TFDExch.") + name; }

// The option's value when the store knows it (a check box answers its text form too).
bool flag(const familydb::OptionSource& o, const QString& name, bool fallback) {
    const QString t = o.text(id(name));
    if (t.isEmpty()) return fallback;
    return o.checked(id(name));
}

int item(const familydb::OptionSource& o, const QString& name, int fallback, int count) {
    const QString t = o.text(id(name));
    if (t.isEmpty()) return fallback;
    const int v = o.number(id(name));
    return v >= 0 && v < count ? v : fallback;
}

}  // namespace

ImportOptions ImportOptions::fromOptions(const familydb::OptionSource& o) {
    namespace n = optionnames;
    ImportOptions r;
    r.SignBox = flag(o, n::SignBox, r.SignBox);
    r.OrtTabGroup = static_cast<PlaceMode>(item(o, n::OrtTabGroup, int(r.OrtTabGroup), 3));
    r.nQuTab = flag(o, n::nQuTab, r.nQuTab);
    r.imSPFD = flag(o, n::imSPFD, r.imSPFD);
    r.gcCharSet = static_cast<CharsetChoice>(item(o, n::gcCharSet, int(r.gcCharSet), 5));
    r.FamGrp = static_cast<FamilyMode>(item(o, n::FamGrp, int(r.FamGrp), 3));
    r.mCopyMed = flag(o, n::mCopyMed, r.mCopyMed);
    r.mCopyDubl = flag(o, n::mCopyDubl, r.mCopyDubl);
    r.mNO_UID = flag(o, n::mNO_UID, r.mNO_UID);
    r.mNO_FREL = flag(o, n::mNO_FREL, r.mNO_FREL);
    r.mNO_MREL = flag(o, n::mNO_MREL, r.mNO_MREL);
    r.mNo_STAT = flag(o, n::mNo_STAT, r.mNo_STAT);
    r.mHeadLst = flag(o, n::mHeadLst, r.mHeadLst);
    r.nsfxToGivenName = item(o, n::RadioGroup2, 0, 2) == 1;
    r.nurListe = flag(o, n::nurListe, r.nurListe);
    const QString tag = o.text(id(QStringLiteral("SPFDEdit")));
    if (!tag.isEmpty()) r.specialFieldTag = tag;
    return r;
}

const QStringList& CharsetItems() {
    static const QStringList items{QStringLiteral("automatisch"), QStringLiteral("ASCII (IBM, DOS)"),
                                   QStringLiteral("ANSI (Windows)"), QStringLiteral("UTF-8"), QStringLiteral("ANSEL")};
    return items;
}

const QStringList& PlaceModeItems() {
    static const QStringList items{QStringLiteral("Orte übernehmen"), QStringLiteral("Ortsbez. direkt abspeichern"),
                                   QStringLiteral("Orte nicht übernehmen")};
    return items;
}

const QStringList& FamilyModeItems() {
    static const QStringList items{QStringLiteral("FAMS, CHIL"), QStringLiteral("HUSB, WIFE, CHIL"),
                                   QStringLiteral("Eigene Ehen-DS für Ereignisse")};
    return items;
}

const QStringList& NsfxItems() {
    static const QStringList items{QStringLiteral("Familienname"), QStringLiteral("Vorname")};
    return items;
}

QString FamilyModeHint(FamilyMode mode) {
    switch (mode) {
    case FamilyMode::FamsChil: return QStringLiteral("Aus FAMS, CHIL");
    case FamilyMode::HusbWifeChil: return QStringLiteral("Aus HUSB, WIFE, CHIL");
    case FamilyMode::OwnUnionRows: break;
    }
    return QStringLiteral("Aus HUSB, WIFE, CHIL; eigene Ehen-Datensätze für Ehen-Ereignisse");
}

void ExchangeProgress::InitPBar(int maximum, const QString& text) {
    text_ = text;
    position_ = 0;
    maximum_ = qBound(0, maximum, 2000);
    ui::interaction().showProgress(text_, maximum_, position_);
}

void ExchangeProgress::IncPBar() {
    ++position_;
    ui::interaction().showProgress(text_, maximum_, position_);
}

ExchangeProgress& exchangeProgress() {
    static ExchangeProgress p;
    return p;
}

}  // namespace exchange::gedcom
