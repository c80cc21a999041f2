/*
 * Reads the import options out of an option source, supplies the item captions of the choices, and
 * keeps the progress state of a run. Each option is asked under its prefixed name, and the
 * catalogue steps in where the source answers nothing or a choice lies outside its items. Default
 * construction takes the same path with the catalogue itself as the source. The progress object
 * passes its state to the interaction layer on each change.
 */
#include "exchange/gedcom/importoptions.h"

#include "familydb/dboptions.h"
#include "platform/interaction/interaction.h"
#include "settings/programcontext.h"

namespace exchange::gedcom {

namespace {

QString id(const QString& name) { return QStringLiteral("TFDExch.") + name; }

// Where the option's value comes from: the store when it knows it (a check box answers its
// text form too), else the catalogue.
const familydb::OptionSource& holder(const familydb::OptionSource& o, const QString& name) {
    // The text form serves as the test for presence, so an option stored with an empty text also
    // reads as the catalogue's default.
    return o.text(id(name)).isEmpty() ? settings::CatalogueDefaults() : o;
}

bool flag(const familydb::OptionSource& o, const QString& name) { return holder(o, name).checked(id(name)); }

int item(const familydb::OptionSource& o, const QString& name, int count) {
    const int v = holder(o, name).number(id(name));
    // The range check keeps the casts in fromOptions on real enumerators: with a count of 3, a
    // stored 2 is kept, while 3 or -1 gives the catalogue's number, which is not checked again.
    return v >= 0 && v < count ? v : settings::CatalogueDefaults().number(id(name));
}

}  // namespace

ImportOptions::ImportOptions() : ImportOptions(fromOptions(settings::CatalogueDefaults())) {}

ImportOptions ImportOptions::fromOptions(const familydb::OptionSource& o) {
    namespace n = optionnames;
    // The Unread constructor is needed here: the default constructor calls fromOptions itself and
    // would recurse without end. The two special-field lists are not read and stay empty in the
    // result.
    ImportOptions r{Unread{}};
    r.SignBox = flag(o, n::SignBox);
    r.OrtTabGroup = static_cast<PlaceMode>(item(o, n::OrtTabGroup, 3));
    r.nQuTab = flag(o, n::nQuTab);
    r.imSPFD = flag(o, n::imSPFD);
    r.gcCharSet = static_cast<CharsetChoice>(item(o, n::gcCharSet, 5));
    r.FamGrp = static_cast<FamilyMode>(item(o, n::FamGrp, 3));
    r.mCopyMed = flag(o, n::mCopyMed);
    r.mCopyDubl = flag(o, n::mCopyDubl);
    r.mNO_UID = flag(o, n::mNO_UID);
    r.mNO_FREL = flag(o, n::mNO_FREL);
    r.mNO_MREL = flag(o, n::mNO_MREL);
    r.mNo_STAT = flag(o, n::mNo_STAT);
    r.mHeadLst = flag(o, n::mHeadLst);
    r.nsfxToGivenName = item(o, n::RadioGroup2, 2) == 1;
    r.nurListe = flag(o, n::nurListe);
    r.specialFieldTag = settings::TextOrDefault(o, id(QStringLiteral("SPFDEdit")));
    return r;
}

const QStringList& CharsetItems() {
    // The order must follow CharsetChoice, and the number of items must match the count given to
    // item() for gcCharSet.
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
    // Leaves the switch for the last return, which also answers a value outside the enumerators.
    case FamilyMode::OwnUnionRows: break;
    }
    return QStringLiteral("Aus HUSB, WIFE, CHIL; eigene Ehen-Datensätze für Ehen-Ereignisse");
}

void ExchangeProgress::InitPBar(int maximum, const QString& text) {
    text_ = text;
    position_ = 0;
    // A count of 5000 gives a bar of 2000, a negative one a bar of 0.
    maximum_ = qBound(0, maximum, 2000);
    ui::interaction().showProgress(text_, maximum_, position_);
}

void ExchangeProgress::IncPBar() {
    // Not held at the maximum: 5000 steps on a bar of 2000 end at position 5000.
    ++position_;
    ui::interaction().showProgress(text_, maximum_, position_);
}

ExchangeProgress& exchangeProgress() {
    // Shared by all callers, so text and position of the last run remain until the next InitPBar.
    static ExchangeProgress p;
    return p;
}

}  // namespace exchange::gedcom
