// Moving between persons on the person page: the father, mother, partner and child steps,
// the parent and partner panels, the person-number field, a new Kekule proband number and
// the Kekule steps "<" and ">".

#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>
#include <limits>

namespace {

namespace f = familydb::fields;

// A whole number written in digits (blanks around allowed) that fits an integer person
// number; false for anything else ("abc", "1e12", "12.5", numbers beyond the integer range).
bool parsePersonNumber(const QString& text, int& pn) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 11)
        return false;
    for (int i = 0; i < t.size(); ++i) {
        if (!t[i].isDigit() && !(i == 0 && t[i] == QLatin1Char('-')))
            return false;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    pn = int(v);
    return true;
}

}  // namespace

bool TFormA::goToPersonAllowed() { return ATab->isActive() && CheckTablesIdle(); }

void TFormA::moveTo(int pn) {
    DisableAnzeigen();
    DisplayEltern(pn);
}

// ---------------------------------------------------------------- parents, partner, child

void TFormA::VatMutBtnClick(int tag) {
    if (!goToPersonAllowed() || ATab->isEmpty())
        return;
    const double k = StrToFloatOrZero(KekBox->currentText());
    const bool father = tag == 1;
    db_.state().CurrentPN = ATab->fieldByName(father ? f::Vater : f::Mutter).asInteger();
    db_.editing().NextKekule = 2 * k;
    if (!father && db_.editing().NextKekule >= 1)
        db_.editing().NextKekule += 1;
    moveTo(db_.state().CurrentPN);
}

void TFormA::Memo1Click() {
    if (ATab->isActive() && !ATab->isEmpty() && ATab->fieldByName(f::Vater).asInteger() > 0)
        VatMutBtnClick(1);
}

void TFormA::Memo3Click() {
    if (ATab->isActive() && !ATab->isEmpty() && ATab->fieldByName(f::Mutter).asInteger() > 0)
        VatMutBtnClick(2);
}

void TFormA::PartBtnClick() {
    if (!goToPersonAllowed() || ATab->isEmpty())
        return;
    const bool man = ATab->fieldByName(f::Geschl).asString() == QLatin1String("m");
    const int pnm = MarriagePNM, pnf = MarriagePNF;
    // The other side of the marriage; a person of sex "u" may stand on either side.
    const int person = ATab->fieldByName(f::PN).asInteger();
    const int partner = person == pnm ? pnf : pnm;
    if (partner <= 0)
        return;
    const double k = StrToFloatOrZero(KekBox->currentText());
    db_.editing().NextKekule = k > 1 ? (man ? k + 1 : k - 1) : k;
    db_.state().CurrentPN = partner;
    moveTo(partner);
    // The marriage just left stays selected among the partner's marriages.
    if (ETab->isActive()) {
        {
            familydb::BusyGuard busy(db_);
            for (ETab->first(); !ETab->eof(); ETab->next()) {
                if (ETab->fieldByName(f::PNM).asInteger() == pnm && ETab->fieldByName(f::PNF).asInteger() == pnf)
                    break;
            }
            if (ETab->eof())
                ETab->first();
        }
        EhenSourceDataChange();
    }
}

void TFormA::Memo2Click() { PartBtnClick(); }

void TFormA::NachkBtnClick() {
    if (!goToPersonAllowed() || ATab->isEmpty())
        return;
    const double k = StrToFloatOrZero(KekBox->currentText());
    const int person = ATab->fieldByName(f::PN).asInteger();
    int child = 0;
    double childKekule = 0;
    bool found = false;
    {
        familydb::BusyGuard busy(db_);
        found = familydb::Nachkomme(db_, person, child, childKekule, k);
    }
    if (found) {
        db_.editing().NextKekule = childKekule;
        db_.state().CurrentPN = child;
    } else {
        db_.state().CurrentPN = person;
    }
    moveTo(db_.state().CurrentPN);
}

// ---------------------------------------------------------------- typed numbers

void TFormA::PNEditExit() {
    if (!ATab->isActive() || db_.editing().InsertPending || ATab->state() != db::TableState::Browse || !CheckTablesIdle())
        return;
    const QString typed = PNEdit->text();
    int pn = 0;
    if (typed.trimmed().isEmpty()) {
        PNEdit->setText(QString::number(db_.state().CurrentPN));
        return;
    }
    if (!parsePersonNumber(typed, pn)) {
        PNEdit->setText(QString::number(db_.state().CurrentPN));
        ShowMessageKind(QStringLiteral("Ungültige Personennummer: ") + typed.trimmed(), 2);
        return;
    }
    // Leaving the field on the person shown changes nothing: the marriage selected in the
    // grid stays selected when the user clicks into another control.
    if (pn == db_.state().CurrentPN && !PNEdit->isModified())
        return;
    db_.state().CurrentPN = pn;
    {
        familydb::BusyGuard busy(db_);
        if (!db_.GoToPN(pn)) {
            if (pn == 1)
                ATab->first();
            db_.state().CurrentPN = ATab->isEmpty() ? 0 : ATab->fieldByName(f::PN).asInteger();
        }
        db_.setMovedWhileFrozen(false);
    }
    // Another number than the one shown stays typed only until the person is shown again.
    PNEdit->setText(QString::number(db_.state().CurrentPN));
    moveTo(db_.state().CurrentPN);
}

void TFormA::neuKekEditExit() {
    const QString typed = neuKekEdit->text().trimmed();
    if (typed.isEmpty() || !ATab->isActive() || !CheckTablesIdle())
        return;
    bool ok = false;
    const double k = typed.toDouble(&ok);
    if (!ok || !std::isfinite(k) || k < 1 || k != std::trunc(k) || k > db_.KekLimit()) {
        ShowMessageKind(QStringLiteral("Ungültige Kekule-Nummer: ") + typed, 2);
        neuKekEdit->clear();
        return;
    }
    db_.editing().CurrentKekule = k;
    db_.editing().NextKekule = k;
    db_.Kekall2(db_.state().CurrentPN, KGenCtr->value(), db_.editing().CurrentKekule);
    neuKekEdit->clear();
    const QSignalBlocker block(KekBox);
    KekBox->setEditText(FloatToIntText(db_.editing().CurrentKekule));
    KekBoxChange();
}

// ---------------------------------------------------------------- Kekule steps

namespace {

void stepKekule(TFormA& form, bool up) {
    db::Table* kek = form.KekTab;
    if (!kek->isActive() || form.database().editing().InsertPending || !form.CheckTablesIdle())
        return;
    const double k = StrToFloatOrZero(form.KekBox->currentText());
    kek->setIndexName(QString());
    if (!kek->findKey({k}))
        return;
    if (up)
        kek->next();
    else
        kek->prior();
    const double target = kek->fieldByName(familydb::fields::Kekule).asFloat();
    const int pn = kek->fieldByName(familydb::fields::PN).asInteger();
    form.database().editing().NextKekule = target;
    form.database().state().CurrentPN = pn;
    form.DisableAnzeigen();
    form.DisplayEltern(pn);
}

}  // namespace

void TFormA::KekUpBtnClick() { stepKekule(*this, true); }

void TFormA::KekDnBtnClick() { stepKekule(*this, false); }
