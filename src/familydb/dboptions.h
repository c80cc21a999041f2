#pragma once
// The options the family database's services read (the privacy filter, the sound of a
// finished computation). The settings dialog answers them in the program; a database
// without settings (a test, a tool) reads stand-alone values.

#include "platform/db/nameslots.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace familydb {

class OptionSource {
public:
    virtual ~OptionSource() = default;
    // A check box option; false when unknown.
    virtual bool checked(const QString& id) const = 0;
    // A number or the chosen item index of a combo box or radio group; 0 when unknown.
    virtual int number(const QString& id) const = 0;
    // The text of an edit option; empty when unknown.
    virtual QString text(const QString& id) const = 0;
};

// The answers for options that nobody set: the option catalogue's defaults once the
// program's start-up without widgets (settings::PrepareProgramContext) installed them, so
// that a run without the settings dialog reads what a run after reading empty settings
// files reads. Until then none is installed and an option not set answers empty.
const OptionSource* defaultOptions();
// Installs the source of defaults (nullptr: none) and returns the previous one.
const OptionSource* setDefaultOptions(const OptionSource* source);

// Option values held in a plain table: what a database without the settings dialog reads.
// An option not set here answers the installed default (defaultOptions()), else empty.
class OptionValues : public OptionSource {
public:
    void set(const QString& id, const QVariant& value) {
        const auto it = index_.constFind(id);
        if (it != index_.constEnd()) {
            values_[it.value()] = value;
            return;
        }
        index_.insert(id, int(values_.size()));
        values_.append(value);
        recent_.clear();  // it may be kept as not set
    }
    void clear() {
        index_.clear();
        values_.clear();
        recent_.clear();
    }
    bool checked(const QString& id) const override {
        const QVariant* v = value(id);
        return v ? v->toBool() : fallback(id, &OptionSource::checked, false);
    }
    int number(const QString& id) const override {
        const QVariant* v = value(id);
        return v ? v->toInt() : fallback(id, &OptionSource::number, 0);
    }
    QString text(const QString& id) const override {
        const QVariant* v = value(id);
        return v ? v->toString() : fallback(id, &OptionSource::text, QString());
    }

private:
    // Reports ask the same few options for every entry: the ids asked last are found by the
    // address of their text. Null for an id not set.
    const QVariant* value(const QString& id) const {
        const int* known = recent_.find(id);
        const int i = known ? *known : index_.value(id, -1);
        if (!known)
            recent_.keep(id, i);
        return i < 0 ? nullptr : &values_[i];
    }
    template <typename T>
    static T fallback(const QString& id, T (OptionSource::*ask)(const QString&) const, T none) {
        const OptionSource* defaults = defaultOptions();
        return defaults ? (defaults->*ask)(id) : none;
    }

    QHash<QString, int> index_;
    QList<QVariant> values_;
    db::NameSlots<6> recent_;
};

}  // namespace familydb

namespace familydb::options {

// Component names of the options the database's services read (the settings dialog's
// controls of the same name hold them).
inline const QString oLeb = QStringLiteral("oLeb");              // "Personen unterdrücken": the privacy filter is on
inline const QString mPunt = QStringLiteral("mPunt");            // "markierte Personen": persons with Punt "ja" are hidden
inline const QString ArchGesBox = QStringLiteral("ArchGesBox");  // archive law chosen: 0 none (birth-year rule), 1 to 3 a law's protection periods
inline const QString Edit1 = QStringLiteral("Edit1");            // "ab Geb.-Jahr": persons born in or after this year are hidden
inline const QString MusikBox = QStringLiteral("MusikBox");      // "Meldungen mit Audio-Untermalung": sounds accompany messages
inline const QString Unsch = QStringLiteral("Unsch");            // "Unschärfe als Präfix": qualifiers of dates are worded ("vor", "ca.")
inline const QString nurJahr = QStringLiteral("nurJahr");        // "nur Jahreszahl": dates are shown by their year only
inline const QString BCGrp = QStringLiteral("BCGrp");            // suffix of negative years ("v.Chr.")
inline const QString mXBild = QStringLiteral("mXBild");          // "Vorzugsbild dauernd anzeigen": the person page shows the preferred picture
inline const QString dKind = QStringLiteral("dKind");            // "Kinder-Anzeige nachführen": the children list follows the person shown
inline const QString GenBiasBox = QStringLiteral("GenBiasBox");  // "Bias für Gen.zählung": added to every generation number
inline const QString mgLeer = QStringLiteral("mgLeer");          // "gesch. Leerz.": phrases keep words together with "\~"

// Options the editing of persons reads.
inline const QString Forsch = QStringLiteral("Forsch");          // researcher's short sign written into a new person's Forscher
inline const QString mJedMal = QStringLiteral("mJedMal");        // "bei jeder Anwendung anzeigen": presets are confirmed per new person
inline const QString Datecopy = QStringLiteral("Datecopy");      // "Datumsfelder kopieren": baptism (burial) fills an empty birth (death)
inline const QString mMark = QStringLiteral("mMark");            // "mit !-Markierung": a copied date without qualifier is marked "!"
// The thresholds of the checks window ("Überprüfungen"), which the person page's checks share.
inline const QString maxLA = QStringLiteral("TFCheck.maxLA");            // highest plausible age in years
inline const QString minHA = QStringLiteral("TFCheck.minHA");            // lowest plausible marriage age in years
inline const QString maxGebTauf = QStringLiteral("TFCheck.maxGebTauf");  // longest plausible time from birth to baptism in years
inline const QString maxTodBest = QStringLiteral("TFCheck.maxTodBest");  // longest plausible time from death to burial in years

}  // namespace familydb::options

namespace familydb {

// The blank that keeps the words of a phrase together in RTF: "\~" under "gesch. Leerz."
// (mgLeer), else a plain blank. Read from the options of the run, so that every door writes
// the same text.
inline QString ProtectedBlank(const OptionSource& source) {
    return source.checked(options::mgLeer) ? QStringLiteral("\\~") : QStringLiteral(" ");
}

// A count that must be positive (generations, a limit of branches): what the run holds, else
// the answer for options nobody set (the option catalogue's), else 1. A settings file edited
// by hand to 0 thus reads as the default, not as an empty page.
inline int PositiveNumber(const OptionSource& source, const QString& id) {
    if (const int n = source.number(id); n > 0)
        return n;
    const OptionSource* defaults = defaultOptions();
    const int fallback = defaults ? defaults->number(id) : 0;
    return fallback > 0 ? fallback : 1;
}

}  // namespace familydb
