#include "mainwindow/tfwaiv.h"

#include "familydb/globals.h"
#include "settings/settingsglobals.h"

#include <QCheckBox>
#include <QDate>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFWaiv::TFWaiv(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FWaiv"));
    setWindowTitle(QStringLiteral("Haftungsausschluss"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral(
        "Das Programm verweist in einigen Funktionen auf Internetseiten anderer Anbieter.\n\n"
        "Herausgeber und Autor des Programms übernehmen für die Inhalte dieser Seiten keinerlei "
        "Verantwortung. Zum Zeitpunkt der Verlinkung waren keine rechtswidrigen Inhalte erkennbar."));
    layout->addWidget(Memo1);
    CheckBox1 = new QCheckBox(QStringLiteral("Diesen Hinweis nicht mehr anzeigen"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    layout->addWidget(CheckBox1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, [this] {
        OkBtnClick();
        accept();
    });
}

void TFWaiv::OkBtnClick() {
    DisclaimerDate = CheckBox1->isChecked() ? static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate())) : 0;
}
