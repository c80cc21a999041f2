#pragma once
// A user who declines everything: every choice cancelled, every question answered No or
// Cancel, every input cancelled, every message and program window closed at once. For cases
// that care where a run stops at its first box, not what the boxes say.

#include "platform/interaction/interaction.h"

namespace testsupport {

class DecliningUser : public ui::Interaction {
public:
    void showMessage(int, const QString&, const QString&) override {}
    bool askYesNo(const QString&, ui::QuestionKind, const QString&) override { return false; }
    bool askOkCancel(const QString&, ui::QuestionKind, const QString&) override { return false; }
    ui::Answer askYesNoCancel(const QString&, ui::QuestionKind, const QString&) override { return ui::Answer::Cancel; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString chooseOpenFile(const ui::FileChoice&) override { return {}; }
    QStringList chooseOpenFiles(const ui::FileChoice&) override { return {}; }
    QString chooseSaveFile(const ui::FileChoice&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void beep() override {}
    int execDialog(QDialog&) override { return 0; }
};

// Installs the declining user for its lifetime.
class DecliningGuard {
public:
    DecliningGuard() : previous_(ui::setInteraction(&user_)) {}
    ~DecliningGuard() { ui::setInteraction(previous_); }
    DecliningGuard(const DecliningGuard&) = delete;
    DecliningGuard& operator=(const DecliningGuard&) = delete;

private:
    DecliningUser user_;
    ui::Interaction* previous_;
};

}  // namespace testsupport
