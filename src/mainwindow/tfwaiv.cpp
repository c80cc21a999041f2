/*
 * Builds the disclaimer dialog: a read-only text box is filled with a fixed German notice and
 * passed to setContent, while the HintDialog base receives the title and the option id
 * DisclaimerDate.
 */
#include "mainwindow/tfwaiv.h"

#include "settings/optionids.h"

#include <QPlainTextEdit>

TFWaiv::TFWaiv(QWidget* parent)
    : HintDialog(QStringLiteral("FWaiv"), QStringLiteral("Haftungsausschluss"), settings::options::DisclaimerDate, parent) {
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral(
        "Das Programm verweist in einigen Funktionen auf Internetseiten anderer Anbieter.\n\n"
        "Herausgeber und Autor des Programms übernehmen für die Inhalte dieser Seiten keinerlei "
        "Verantwortung. Zum Zeitpunkt der Verlinkung waren keine rechtswidrigen Inhalte erkennbar."));
    setContent(Memo1);
}
