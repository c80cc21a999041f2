/*
 * Builds and shows the start window and, during the start, puts a wrapper in front of the
 * installed user interaction. The constructor remembers the interaction it finds, installs the
 * wrapper only for the start, fills in the program's title and version and centres the window.
 * From then on a question asked through ui::interaction() hides the window, goes to the remembered
 * interaction and brings the window back. The destructor undoes the installation, so the window
 * has to live as long as the start needs it.
 */
#include "mainwindow/tsplashform.h"

#include "familydb/programcontext.h"
#include "platform/interaction/interaction.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

// Passes every call on to the interaction that was installed before the splash, with the
// splash hidden for the time of the call and shown again afterwards.
class TSplashForm::YieldingInteraction : public ui::Interaction {
public:
    // Both are kept as references: the splash owns this object, and the inner interaction must
    // outlive it because calls and the later restoring go there.
    YieldingInteraction(TSplashForm& splash, ui::Interaction& inner) : splash_(splash), inner_(inner) {}
    ui::Interaction& inner() const { return inner_; }

    void showMessage(int kind, const QString& text, const QString& caption) override {
        // As a local object, aside brings the splash back only after the inner call has returned,
        // and also when that call throws. The other questions below rely on the same order.
        Aside aside(splash_);
        inner_.showMessage(kind, text, caption);
    }
    bool askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        Aside aside(splash_);
        return inner_.askYesNo(text, kind, caption);
    }
    bool askOkCancel(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        Aside aside(splash_);
        return inner_.askOkCancel(text, kind, caption);
    }
    ui::Answer askYesNoCancel(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        Aside aside(splash_);
        return inner_.askYesNoCancel(text, kind, caption);
    }
    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        Aside aside(splash_);
        return inner_.inputText(caption, prompt, value);
    }
    QString chooseOpenFile(const ui::FileChoice& choice) override {
        Aside aside(splash_);
        return inner_.chooseOpenFile(choice);
    }
    QStringList chooseOpenFiles(const ui::FileChoice& choice) override {
        Aside aside(splash_);
        return inner_.chooseOpenFiles(choice);
    }
    QString chooseSaveFile(const ui::FileChoice& choice) override {
        Aside aside(splash_);
        return inner_.chooseSaveFile(choice);
    }
    QString chooseFolder(const QString& title, const QString& startFolder) override {
        Aside aside(splash_);
        return inner_.chooseFolder(title, startFolder);
    }
    // A beep opens no window, so the splash can stay.
    void beep() override { inner_.beep(); }
    int execDialog(QDialog& dialog) override {
        Aside aside(splash_);
        return inner_.execDialog(dialog);
    }

private:
    // Hides the splash for one call; shows it again when it was visible before.
    class Aside {
    public:
        // The visibility is read before hide(). If one question leads to another, the inner Aside
        // finds the splash hidden and leaves it so; only the outermost one shows it again.
        explicit Aside(QWidget& w) : w_(w), wasVisible_(w.isVisible()) { w_.hide(); }
        ~Aside() {
            if (wasVisible_)
                w_.show();
        }
        // A copy would show the splash a second time, possibly while a question is still open.
        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;

    private:
        QWidget& w_;
        bool wasVisible_;
    };

    TSplashForm& splash_;
    ui::Interaction& inner_;
};

// The restoring happens in the body because yielding_ is destroyed right after it; a wrapper left
// installed would then be a dangling reference. A splash made with duringStart false was not
// installed, so nothing changes here.
TSplashForm::~TSplashForm() {
    // Hand the user back to the interaction from before, unless another one took over since.
    if (&ui::interaction() == yielding_.get())
        ui::setInteraction(&yielding_->inner());
}

TSplashForm::TSplashForm(QWidget* parent, bool duringStart)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      yielding_(std::make_unique<YieldingInteraction>(*this, ui::interaction())) {
    // The wrapper took over ui::interaction() in the initialiser list, before this call, so its
    // inner interaction is the earlier one and not itself.
    if (duringStart)
        ui::setInteraction(yielding_.get());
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
    Program().ProgramTitle = QStringLiteral("Vorlind");
    LogoName->setText(Program().ProgramTitle);
    Label2->setText(QStringLiteral("Genealogieprogramm der HVM"));
    Program().ProgramVersion = QStringLiteral("15.0");
    Label3->setText(QStringLiteral("Version ") + Program().ProgramVersion);
    // Centre minus half the window gives the top left corner: on a 1920 x 1080 screen at (0, 0),
    // (959, 539) - (189, 203) = (770, 336). Without a screen the position is left as it is.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    show();
}

void TSplashForm::ShowNextStep(int step) {
    // The range is 0 to 100; QProgressBar ignores a value outside it. repaint() draws at once,
    // without waiting for an event loop that may not run yet.
    ProgressBar1->setValue(step);
    repaint();
}

void TSplashForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        // ActivationChange comes on gaining and on losing the focus; only the gain repaints.
        if (isActiveWindow())
            repaint();
    }
}
