#include "mainwindow/tsplashform.h"

#include "familydb/globals.h"
#include "settings/settingsglobals.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(380, 407);
    auto* layout = new QVBoxLayout(this);
    LogoName = new QLabel(this);
    LogoName->setObjectName(QStringLiteral("LogoName"));
    QFont big = LogoName->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    LogoName->setFont(big);
    LogoName->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(QStringLiteral("Programm wird geladen : "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    for (QLabel* l : {Label1, Label2, Label3})
        l->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    layout->addStretch(1);
    layout->addWidget(LogoName);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addStretch(1);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);

    // The program's name as shown in captions; the executable has no ".exe" here.
    ProgramTitle = QStringLiteral("Vorlind");
    LogoName->setText(ProgramTitle);
    Label2->setText(QStringLiteral("Genealogieprogramm der HVM"));
    ProgramVersion = QStringLiteral("15.0");
    Label3->setText(QStringLiteral("Version ") + ProgramVersion);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    show();
}

void TSplashForm::ShowNextStep(int step) {
    ProgressBar1->setValue(step);
    repaint();
}

void TSplashForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            repaint();
    }
}
