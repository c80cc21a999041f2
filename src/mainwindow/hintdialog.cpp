/*
 * Builds the frame of a notice, into whose upper part a derived class puts its own content through
 * setContent, and stores the user's choice when OK is pressed.
 */
#include "mainwindow/hintdialog.h"

#include "mainwindow/settingslink.h"
#include "mainwindow/smallwindows.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

HintDialog::HintDialog(const QString& objectName, const QString& caption, const QString& dayOption, QWidget* parent)
    : QDialog(parent), dayOption_(dayOption) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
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

void HintDialog::setContent(QWidget* content) {
    // The dialog becomes the owner and deletes the content with itself. The cast below relies on
    // the constructor having set a QVBoxLayout.
    content->setParent(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, content);
}

void HintDialog::OkBtnClick() {
    // An unticked box writes 0 as well, which takes back an earlier dismissal.
    settingslink::setOptionValue(dayOption_, CheckBox1->isChecked() ? smallwindows::TodayDayNumber() : 0.0);
}
