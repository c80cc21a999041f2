// The preview window "Vorschau": read-only text with tabs kept, a left click on a line with a
// person number asks the main window for that person (a line without one asks nothing), F12
// tries the source key first and the file or address second, and the window's name enters
// and leaves the list of open windows.

#include "reports/output/tfahnl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A real left press on the middle of a text line of the memo.
void pressOnLine(TFAhnL& w, int line) {
    const QTextBlock block = w.Memo1->document()->findBlockByNumber(line);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
    const QPoint at = w.Memo1->cursorRect(cursor).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w.Memo1->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Memo1->viewport(), &press);
}

}  // namespace

TEST(TFAhnLWindow, ClickOnAPersonNumberLineShowsThatPerson) {
    TFAhnL w;
    QList<int> shown;
    w.showPerson = [&](int pn) { shown << pn; };
    w.ShowText(QStringLiteral("Vorschau Personendarstellung"),
               QStringLiteral("5\tBrunn Karl\nPate: PN=12 Lang Peter\nPN = 7\nohne Nummer"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vorschau Personendarstellung"));
    EXPECT_TRUE(w.Memo1->isReadOnly());
    EXPECT_TRUE(w.Memo1->toPlainText().contains(u'\t'));
    struct Case {
        int line;
        QList<int> expected;
    };
    for (const Case& k : {Case{0, {}}, Case{1, {12}}, Case{2, {7}}, Case{3, {}}}) {
        shown.clear();
        pressOnLine(w, k.line);
        // As standard vectors: Qt's comparison of two empty lists hands memcmp a null pointer,
        // which the undefined-behaviour sanitizer reports.
        EXPECT_EQ(std::vector<int>(shown.cbegin(), shown.cend()), std::vector<int>(k.expected.cbegin(), k.expected.cend()))
            << "line " << k.line;
    }
    w.close();
}

TEST(TFAhnLWindow, F12TriesTheSourceKeyThenTheFile) {
    TFAhnL w;
    int lookups = 0, opens = 0;
    bool sourceFound = true;
    w.lookUpSourceAtCaret = [&](QWidget* memo) {
        EXPECT_EQ(memo, w.Memo1);
        ++lookups;
        return sourceFound;
    };
    w.openFileAtCursor = [&](QWidget*) { ++opens; };
    w.ShowText(QStringLiteral("Vorschau"), QStringLiteral("/KB1/ ~~bild.jpg"));
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(w.Memo1, &f12);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(opens, 0);
    sourceFound = false;
    QApplication::sendEvent(w.Memo1, &f12);
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(opens, 1);
    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(w.Memo1, &f11);
    EXPECT_EQ(lookups + opens, 3);
    w.close();
}

TEST(TFAhnLWindow, WindowListNameWhileShown) {
    TFAhnL w;
    QStringList names;
    w.windowListChanged = [&](const QString& name, bool open) {
        if (open) names << name;
        else names.removeAll(name);
    };
    w.ShowText(QStringLiteral("Vorschau"), QStringLiteral("x"));
    EXPECT_EQ(names, QStringList{QStringLiteral("FamilienBlatt / Verwandtschaft")});
    w.ShowText(QStringLiteral("Vorschau"), QStringLiteral("y"));  // shown again: listed once
    EXPECT_EQ(names.size(), 1);
    w.close();
    EXPECT_TRUE(names.isEmpty());
}
