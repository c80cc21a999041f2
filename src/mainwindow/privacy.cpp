// The privacy filter every output asks before it writes a person: suppressed persons, the
// birth-year rule and the protection periods of the archive laws.

#include "common/dates.h"
#include "common/datevalue.h"
#include "common/textroutines.h"
#include "familydb/globals.h"
#include "familydb/settingslink.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "reports/phrases/seconddate.h"

namespace settingslink = familydb::settingslink;

namespace {

QString text(db::Table* t, const char* name) {
    const db::Field f = t->findField(QString::fromLatin1(name));
    return f.isValid() ? f.asString() : QString();
}

// A date without day, month and year may be stored as blanks around its two dots. Trimmed, that
// leaves ".  .", which counts as empty just like a blank text.
bool isEmptyStored(const QString& d) {
    const QString t = d.trimmed();
    return t.isEmpty() || t == QLatin1String(".  .");
}

// Kinds of date exact enough for the protection periods. A date of another kind is passed over in
// CheckArchivGesetz, and the next test decides.
bool usableKind(int kind) { return kind == 1 || kind == 6 || kind == 7 || kind == 8; }

}  // namespace

// Moves to the person and tells whether he may be shown. The tests read his row from ATab, so
// GoToPN has to come first; with "oLeb" off they are all skipped, even the mark in "Punt".
bool TFormA::GoToValPN(int pn) {
    if (!GoToPN(pn))
        return false;
    if (!settingslink::optionChecked(QStringLiteral("oLeb")))
        return true;
    if (settingslink::optionChecked(QStringLiteral("mPunt")) && text(ATab, "Punt").trimmed() == QLatin1String("ja"))
        return false;
    // A chosen archive law replaces the birth-year rule entirely; the limit year is then not read.
    if (settingslink::optionInt(QStringLiteral("ArchGesBox")) > 0)
        return CheckArchivGesetz();
    // The birth-year rule: born before the limit year is shown; without birth and baptism
    // date the person is hidden.
    const int limit = StrToIntOrZero(settingslink::optionText(QStringLiteral("Edit1")));
    QString birth = text(ATab, "GebDat");
    const QString second = SecondDate(1);
    // A second birth date outranks GebDat. It comes in display form and is turned into a key,
    // because the year is taken from the first four characters: with limit 1900, a key starting
    // 1899 is shown and one starting 1900 is hidden.
    if (!second.isEmpty())
        birth = DisplayToDateKey(second);
    if (!isEmptyStored(birth))
        return StrToIntNoBlanks(birth.left(4)) < limit;
    const QString baptism = text(ATab, "TaufDat");
    if (!isEmptyStored(baptism))
        return StrToIntNoBlanks(baptism.left(4)) < limit;
    return false;
}

// A usable death or burial date decides alone, and the birth side is asked just when there is
// none. With neither, the person is shown, whereas the birth-year rule hides him.
bool TFormA::CheckArchivGesetz() {
    double deathPeriod = 0, birthPeriod = 0;
    switch (settingslink::optionInt(QStringLiteral("ArchGesBox"))) {
    case 1: deathPeriod = 10; birthPeriod = 90; break;
    case 2: deathPeriod = 30; birthPeriod = 110; break;
    case 3: deathPeriod = 30; birthPeriod = 120; break;
    default: break;
    }
    const double today = ParseDateValue(TodayText, QStringLiteral(" ")).Value;
    auto value = [&](const char* date, const char* qual, int secondKind, const char* fallback, const char* fallbackQual) {
        QString d = DateKeyToDisplay(text(ATab, date));
        QString q = text(ATab, qual);
        const QString second = SecondDate(secondKind);
        if (!second.isEmpty()) {
            d = second;
            q = QStringLiteral("v");
        }
        return FirstOrSecondDateValue(d, q, DateKeyToDisplay(text(ATab, fallback)), text(ATab, fallbackQual));
    };
    const DateValue death = value("SterDat", "SD", 2, "BestDat", "BD");
    // The comparison is strict: with setting 2, a difference of exactly 30 still hides the person.
    if (death.Value > 0 && usableKind(death.Kind))
        return today - death.Value > deathPeriod;
    const DateValue birth = value("GebDat", "GD", 1, "TaufDat", "TD");
    if (birth.Value > 0 && usableKind(birth.Kind))
        return today - birth.Value > birthPeriod;
    return true;
}

void TFormA::ParsePersonDates() {
    auto parse = [&](const char* date, const char* qual) {
        return ParseDateValue(DateKeyToDisplay(text(ATab, date)), text(ATab, qual));
    };
    ParsedEventDatesT& p = ParsedEventDates;
    p.birth = parse("GebDat", "GD");
    p.birth2 = ParseDateValue(SecondDate(1), QStringLiteral("v"));
    if (p.birth2.Value != 0)
        p.birth.Kind = 4;
    p.baptism = parse("TaufDat", "TD");
    // This must follow the marking with kind 4: the baptism replaces the whole birth entry, its
    // kind included.
    if (p.birth.Value == 0)
        p.birth = p.baptism;
    p.death = parse("SterDat", "SD");
    p.death2 = ParseDateValue(SecondDate(2), QStringLiteral("v"));
    if (p.death2.Value != 0)
        p.death.Kind = 4;
    p.burial = parse("BestDat", "BD");
    if (p.death.Value == 0)
        p.death = p.burial;
}

void TFormA::ParseMarriageDate() {
    ParsedEventDatesT& p = ParsedEventDates;
    p.marriage = ParseDateValue(text(ETab, "Datum"), text(ETab, "D"));
    p.marriage2 = ParseDateValue(SecondDate(3), QStringLiteral("v"));
    if (p.marriage2.Value != 0)
        p.marriage.Kind = 4;
}

void TFormA::ParseLifePhaseDates() {
    ParsedEventDatesT& p = ParsedEventDates;
    p.lpFrom = ParseDateValue(text(LTab, "vonDatum"), text(LTab, "V"));
    p.lpUntil = ParseDateValue(text(LTab, "bisDatum"), text(LTab, "B"));
}
