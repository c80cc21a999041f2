// Keyboard accelerators of the main window: Alt plus a letter reaches exactly one menu or
// labelled field, and within a menu each item has its own letter.

#include "support/familydbfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMap>

namespace {

using testsupport::FamilyDbTest;

// The accelerator letter of a caption ("Daten&Austausch" -> 'a'); null when it has none.
QChar acceleratorOf(const QString& caption) {
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return {};
}

TEST(Accelerators, AreReadFromCaptions) {
    EXPECT_EQ(acceleratorOf("&Datei"), QChar('d'));
    EXPECT_EQ(acceleratorOf("Daten&Austausch"), QChar('a'));
    EXPECT_EQ(acceleratorOf("A && B"), QChar());
    EXPECT_EQ(acceleratorOf("Über&prüfungen"), QChar('p'));
    EXPECT_EQ(acceleratorOf("ohne"), QChar());
}

// Records which captions use which letter and reports every letter used twice.
class LetterUse {
public:
    void add(const QString& caption) {
        const QChar c = acceleratorOf(caption);
        if (!c.isNull())
            users_[c].append(caption);
    }
    QStringList collisions() const {
        QStringList out;
        for (auto it = users_.constBegin(); it != users_.constEnd(); ++it)
            if (it.value().size() > 1)
                out.append(it.value().join(QStringLiteral(" / ")));
        return out;
    }

private:
    QMap<QChar, QStringList> users_;
};

void checkMenu(const QMenu* menu, QStringList& faults) {
    LetterUse items;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        items.add(a->text());
        if (a->menu())
            checkMenu(a->menu(), faults);
    }
    for (const QString& c : items.collisions())
        faults.append(menu->title() + QStringLiteral(": ") + c);
}

class MainWindowAccelerators : public FamilyDbTest {};

TEST_F(MainWindowAccelerators, EveryMenuAndLabelLetterIsUniqueInTheWindow) {
    LetterUse window;
    QStringList faults;
    int menus = 0;
    for (const QAction* a : form->menuBar()->actions()) {
        if (!a->menu())
            continue;
        ++menus;
        window.add(a->text());
        checkMenu(a->menu(), faults);
    }
    ASSERT_GT(menus, 5);
    int labels = 0;
    for (const QLabel* l : form->findChildren<QLabel*>()) {
        if (!l->buddy() || acceleratorOf(l->text()).isNull())
            continue;
        // Labels of another top-level window (tool windows) have their own letters.
        if (l->window() != form)
            continue;
        ++labels;
        window.add(l->text());
    }
    EXPECT_GT(labels, 0);
    // Buttons of the window take Alt plus their letter as well.
    for (const QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (b->window() != form || acceleratorOf(b->text()).isNull())
            continue;
        window.add(b->text());
    }
    faults += window.collisions();
    EXPECT_EQ(faults, QStringList());
}

}  // namespace
