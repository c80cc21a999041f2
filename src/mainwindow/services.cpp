// Services of the main window that every subsystem calls: freezing the displays during
// bulk work, positioning on a person, the status bar and caption, forcing changes to disk,
// the idle check, and the parts of the person display that the database needs.

#include "common/dates.h"
#include "familydb/fields.h"
#include "common/fileservices.h"
#include "mainwindow/historylists.h"
#include "common/textroutines.h"
#include "familydb/globals.h"
#include "settings/settingsglobals.h"
#include "mainwindow/settingslink.h"
#include "settings/optionids.h"
#include "lookup/tfnach.h"
#include "common/showmessage.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "mainwindow/tfwaiv.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>


namespace {

bool isBusyTable(const db::Table* t) {
    return t->state() == db::TableState::Edit || t->state() == db::TableState::Insert;
}

QString fieldText(db::Table* t, const char* name) {
    db::Field f = t->findField(QString::fromLatin1(name));
    return f.isValid() ? f.asString() : QString();
}

// Line breaks of the program's message texts shown in a text control.
QString forDisplay(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

// ---------------------------------------------------------------- displays

void TFormA::UpdateStatusleiste(int panel) {
    QString text;
    try {
        if (ATab->isActive() && !ATab->isEmpty())
            text = QStringLiteral("Datensatz %1 von %2").arg(ATab->recNo()).arg(ATab->recordCount());
    } catch (const std::exception&) {
        text.clear();
    }
    setStatusPanel(panel, text);
    repaint();
}

void TFormA::UpdateFormCaption() {
    QString caption;
    if (ATab->isActive()) {
        caption = ProgramTitle;
        if (!ProgramTitle.contains(ProgramVersion))
            caption += QLatin1Char(' ') + ProgramVersion;
        caption += QStringLiteral(":  ") + ShortenPathForDisplay(db_.state().DatabaseDir);
        if (programWindows().FOrt && programWindows().FOrt->OrtTab->isActive())
            caption += QStringLiteral(" | ") + ShortenPathForDisplay(db_.state().LookupDir);
    } else {
        caption = ProgramTitle + QStringLiteral(":   Datenbank geschlossen");
    }
    setWindowTitle(caption);
    repaint();
}

bool TFormA::SaveTableChanges(db::Table* table) {
    if (!table || !table->isActive())
        return false;
    table->flushBuffers();
    return true;
}

void TFormA::SaveMainTableChanges() {
    for (db::Table* t : {ATab, ETab, LTab, MedTab, KekTab, VbTab})
        SaveTableChanges(t);
    if (programWindows().FOrt)
        SaveTableChanges(programWindows().FOrt->OrtTab);
    if (programWindows().FNach)
        SaveTableChanges(programWindows().FNach->NachTab);
}

void TFormA::CheckDisclaimerDue() {
    const double today = static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    if (today - DisclaimerDate <= 60)
        return;
    TFWaiv waiver(this);
    if (ui::interaction().execDialog(waiver) == QDialog::Accepted)
        waiver.OkBtnClick();
}

void TFormA::ClearNavigationRing() {
    navigationRing_.fill({0.0, 0.0});
    navigationPos_ = 10;
}

// ---------------------------------------------------------------- idle checks

bool TFormA::EditingTablesList(QString& list) {
    list.clear();
    namespace tn = familydb::tables;
    const std::pair<db::Table*, const QString&> tables[] = {
        {ATab, tn::Ahnen}, {LTab, tn::LebPhasen}, {ETab, tn::Ehen}, {MedTab, tn::Medien}, {VbTab, tn::Verbund}};
    for (const auto& [t, name] : tables) {
        if (t && isBusyTable(t))
            list += QStringLiteral("   ") + name;
    }
    list = list.trimmed();
    return !list.isEmpty();
}

bool TFormA::CheckTablesIdle() {
    QString list;
    if (!EditingTablesList(list))
        return true;
    if (list.contains(QStringLiteral("  ")))
        ShowMessageKind(QStringLiteral("Tabellen \r\n\r\n") + list + QStringLiteral("\r\n\r\n") +
                            QStringLiteral(" sind noch in Bearbeitung!"),
                        2);
    else
        ShowMessageKind(QStringLiteral("Tabelle \r\n\r\n") + list + QStringLiteral("\r\n\r\n") +
                            QStringLiteral(" ist noch in Bearbeitung!"),
                        2);
    return false;
}

void TFormA::AutoShowFile(const QString& path) {
    if (settingslink::optionChecked(settings::options::mWORD) && OpenFileExternally)
        OpenFileExternally(path);
}

// ---------------------------------------------------------------- person display

void TFormA::InitDisplay() {
    for (QLineEdit* e : {PNEdit, AltEdit, LPEdit, ChanEdit, AhnCode, GDat2Edit, SDat2Edit})
        e->clear();
    for (QWidget* w : personFields) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
    }
    // The box's own text goes too: clearing the items leaves the number typed or shown last.
    KekBox->clear();
    KekBox->setEditText(QString());
    for (QLabel* l : {AnzKekLabel, mKekLabel, GLabel, Label25})
        l->clear();
    Memo1->clear();
    Memo2->clear();
    Memo3->clear();
    for (int i = 0; i < 3; ++i)
        setStatusPanel(i, QString());
}

namespace {

// The one-line text of a person: family name, given names, birth and death.
QString personShortText(TFormA& f, int pn) {
    if (pn <= 0 || !f.database().GoToPN(pn))
        return QString();
    db::Table* a = f.ATab;
    auto date = [&](const char* first, const char* second) {
        QString d = DateKeyToDisplay(fieldText(a, first)).trimmed();
        if (d.isEmpty() || d == QLatin1String(".  ."))
            d = DateKeyToDisplay(fieldText(a, second)).trimmed();
        return d == QLatin1String(".  .") ? QString() : d;
    };
    return fieldText(a, "FName") + QStringLiteral(", ") + fieldText(a, "VName") + QStringLiteral(" *") +
           date("GebDat", "TaufDat") + QStringLiteral(" +") + date("SterDat", "BestDat");
}

}  // namespace

void TFormA::DisplayEltern(int pn) {
    if (!ATab->isActive())
        return;
    int person = ATab->isEmpty() ? 0 : ATab->fieldByName(familydb::fields::PN).asInteger();
    int vater = ATab->isEmpty() ? 0 : ATab->fieldByName(familydb::fields::Vater).asInteger();
    int mutter = ATab->isEmpty() ? 0 : ATab->fieldByName(familydb::fields::Mutter).asInteger();
    if (db_.GoToPN(pn)) {
        person = pn;
        vater = ATab->fieldByName(familydb::fields::Vater).asInteger();
        mutter = ATab->fieldByName(familydb::fields::Mutter).asInteger();
    }
    Memo1->setPlainText(forDisplay(QStringLiteral("Vater: \r\n") + personShortText(*this, vater)));
    Memo3->setPlainText(forDisplay(QStringLiteral("Mutter: \r\n") + personShortText(*this, mutter)));
    db_.GoToPN(person);
    DisplayRunning = false;
    EnableAnzeigen();
}

void TFormA::DisplayPerson() {
    if (DisplayRunning || !ATab->isActive())
        return;
    DisplayRunning = true;
    if (ATab->isEmpty()) {
        db_.state().CurrentPN = 0;
        PNEdit->clear();
        DisplayRunning = false;
        return;
    }
    db_.state().CurrentPN = ATab->fieldByName(familydb::fields::PN).asInteger();
    PNEdit->setText(QString::number(db_.state().CurrentPN));
    for (QWidget* w : personFields) {
        auto* e = qobject_cast<QLineEdit*>(w);
        const QString field = w->property("dataField").toString();
        if (!e || field.isEmpty())
            continue;
        QString v = ATab->hasField(field) ? ATab->fieldByName(field).asString() : QString();
        if (field.contains(QLatin1String("Dat")))
            v = DateKeyToDisplay(v);
        e->setText(v);
    }
    ShowKekule(db_.state().CurrentPN);
    KekBoxChange();
    ChanEdit->setText(ExpandDateCentury(ATab->fieldByName(familydb::fields::ActDate).asDateTime().toString(
                          QStringLiteral("dd.MM.yyyy"))) +
                      QStringLiteral(" / ") + fieldText(ATab, "FstDate"));
    EnableAnzeigen();
    UpdateStatusleiste(1);
    if (!InsertPending)
        NextKekule = 0;
    AddToPersList();
    DisplayRunning = false;
}

void TFormA::ShowKekule(int pn) {
    CurrentKekule = NextKekule != 0 ? NextKekule : db_.PNToKek(pn);
    const int count = FillKekBox(pn);
    if (db_.KekToPN(CurrentKekule) != pn)
        CurrentKekule = db_.PNToKek(pn);
    {
        const QSignalBlocker block(KekBox);
        KekBox->setEditText(FloatToIntText(CurrentKekule));
    }
    KekBoxChange();
    bool dn = false, up = false;
    if (CurrentKekule > 0 && KekTab->isActive()) {
        KekTab->setIndexName(QString());
        if (KekTab->findKey({CurrentKekule})) {
            dn = KekTab->recNo() >= 2;
            up = KekTab->recNo() < KekTab->recordCount();
        }
    }
    KekDnBtn->setVisible(dn);
    KekUpBtn->setVisible(up);
    ShowAncestorLineCode();
    mKekLabel->setVisible(count > 1);
    mKekLabel->setText(count > 1 ? QString::number(count) : QString());
    AnzKekLabel->setText(QStringLiteral("n=%1").arg(KekTab->isActive() ? KekTab->recordCount() : 0));
}

void TFormA::KekBoxChange() {
    const double k = StrToFloatOrZero(KekBox->currentText());
    const QString g = QString::number(db_.Gen(k));
    GLabel->setText(g);
    const bool visible = !g.startsWith(QLatin1Char('-'));
    GLabel->setVisible(visible);
    GenLabel->setVisible(visible);
    ShowAncestorLineCode();
}

QString AncestorLineCode(double k) {
    const double twoTo30 = 1073741824.0;
    const double high = std::trunc(k / twoTo30);
    qint64 low = static_cast<qint64>(std::trunc(k - high * twoTo30));
    QString text;
    if (low == 1) {
        text = QStringLiteral("P");
    } else {
        while (low > 1) {
            text += (low % 2 == 1) ? QLatin1Char('M') : QLatin1Char('V');
            low /= 2;
        }
    }
    if (high != 0)
        text = QStringLiteral("xxxxxxxxxxx") + text;
    if (text.size() > 10) {
        while (text.size() > 9)
            text.remove(2, 1);
        text.insert(2, QLatin1Char('x'));
    }
    return text;
}

void TFormA::ShowAncestorLineCode() { AhnCode->setText(AncestorLineCode(StrToFloatOrZero(KekBox->currentText()))); }

// ---------------------------------------------------------------- person history

void TFormA::AddToPersList() {
    if (!ATab->isActive() || ATab->isEmpty())
        return;
    const int pn = ATab->fieldByName(familydb::fields::PN).asInteger();
    const QString key = QString::number(pn);
    for (const QString& e : history::names(PersonHistory)) {
        const int hash = e.indexOf(QLatin1Char('#'));
        const QString before = hash >= 2 ? e.left(hash - 1).trimmed() : e.trimmed();
        if (before == key || before.isEmpty())
            history::remove(PersonHistory, e);
    }
    const QString entry = key + QStringLiteral(" #") + KekBox->currentText() + QLatin1Char(' ') +
                          fieldText(ATab, "FName") + QLatin1Char(' ') + fieldText(ATab, "VName").trimmed() +
                          QStringLiteral(" *") + DateKeyToDisplay(fieldText(ATab, "GebDat"));
    history::add(PersonHistory, entry);
    const std::pair<double, double> pair{double(pn), StrToFloatOrZero(KekBox->currentText())};
    if (navigationRing_[navigationPos_ - 1] != pair) {
        navigationPos_ = navigationPos_ % 10 + 1;
        navigationRing_[navigationPos_ - 1] = pair;
    }
}

void TFormA::ValidatePersList() {
    if (!ATab->isActive())
        return;
    const int current = db_.state().CurrentPN;
    for (const QString& e : history::names(PersonHistory)) {
        const int pn = StrToIntOrZero(e.section(QLatin1Char(' '), 0, 0));
        if (!db_.GoToPN(pn))
            history::remove(PersonHistory, e);
    }
    db_.GoToPN(current);
}

void TFormA::PersMenuClick(const QString& entry) {
    if (!CheckTablesIdle())
        return;
    const int pn = StrToIntOrZero(entry.section(QLatin1Char(' '), 0, 0));
    if (pn > 0) {
        DisableAnzeigen();
        DisplayEltern(pn);
    }
}

void TFormA::FenstMenuClick(const QString& entry) {
    const int pos = ToolWindowNames.indexOf(entry);
    if (pos < 0)
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == entry && w != this) {
            w->show();
            w->raise();
            return;
        }
    }
}

void TFormA::FenstMenuClose() {
    try {
        const QStringList names = history::names(WindowList);
        for (const QString& name : names) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w != this && w->windowTitle() == name)
                    w->close();
            }
            history::remove(WindowList, name);
        }
    } catch (const std::exception&) {
    }
}
