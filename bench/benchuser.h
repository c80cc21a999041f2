#pragma once
// The user of a benchmark: answers every question the same way, chooses no file to open,
// saves under `nextFile` (none when empty) and shows nothing; it counts the messages and, when asked, prints them so a run shows what went
// wrong.

#include "platform/interaction/interaction.h"

#include <QString>
#include <cstdio>

class BenchUser : public ui::Interaction {
public:
    explicit BenchUser(bool answerYes, bool printMessages = false) : yes_(answerYes), print_(printMessages) {}
    int messages = 0;
    QString nextFile;  // the answer of the next save dialog
    void showMessage(int, const QString& text, const QString&) override {
        ++messages;
        if (print_)
            std::fprintf(stderr, "  message: %s\n", qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    }
    bool askYesNo(const QString&, ui::QuestionKind, const QString&) override { return yes_; }
    bool askOkCancel(const QString&, ui::QuestionKind, const QString&) override { return yes_; }
    ui::Answer askYesNoCancel(const QString&, ui::QuestionKind, const QString&) override {
        return yes_ ? ui::Answer::Yes : ui::Answer::Cancel;
    }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString chooseOpenFile(const ui::FileChoice&) override { return {}; }
    QStringList chooseOpenFiles(const ui::FileChoice&) override { return {}; }
    QString chooseSaveFile(const ui::FileChoice&) override { return nextFile; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void beep() override {}
    int execDialog(QDialog&) override { return 0; }

private:
    bool yes_;
    bool print_;
};
