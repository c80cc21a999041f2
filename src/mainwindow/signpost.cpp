/*
 * Indexes what a user can reach in the program's windows and jumps to it from a searchable list.
 * ProgramWindows picks the windows, BuildIndex runs one Builder on each, and the builders append
 * to one shared list that is sorted at the end. TFWegW keeps that list in index_ and the search
 * matches in hits_, and its two list boxes mirror them row by row, so a clicked row number leads
 * straight back to the Entry to execute. The index is a snapshot: it is rebuilt whenever the
 * window becomes active, and execute checks the guarded pointers and current states again before
 * it acts.
 */
#include "mainwindow/signpost.h"

#include "common/windowsettings.h"
#include "commonwin/windowplacefile.h"
#include "platform/interaction/interaction.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>

namespace signpost {

namespace {

// Both signs of a doubled "&&" go as well, so "A && B" ends up as "A B" once part() has run the
// blanks together.
QString clean(QString text) { return text.remove(u'&'); }

// The tab page that holds the widget (the page widget of a QTabWidget), or null.
QWidget* enclosingTabPage(const QWidget* w, QTabWidget** tabs = nullptr) {
    // A QTabWidget keeps its pages in an inner QStackedWidget, so a page is recognised by its
    // parent being such a stack and its grandparent the QTabWidget. The walk starts at the parent:
    // asked about a page itself, it gives the page further out, if there is one.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        QWidget* stack = p->parentWidget();
        if (qobject_cast<QStackedWidget*>(stack) && qobject_cast<QTabWidget*>(stack->parentWidget())) {
            if (tabs)
                *tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
            return p;
        }
        // Stops at the window's edge, so a dialog whose parent sits on a tab page is not taken for
        // a part of that page.
        if (p->isWindow())
            break;
    }
    return nullptr;
}

QString tabPageCaption(QWidget* page) {
    // A widget that is not a tab page gives an empty caption, which JoinCaptionParts later leaves
    // out.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* owner = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return owner ? owner->tabText(owner->indexOf(page)) : QString();
}

// A caption as a part of an entry: without "&", its blanks and line breaks run together and
// cut at both ends (page captions such as " &Anhänge   " carry blanks for their tab's width).
QString part(const QString& caption) { return clean(caption).simplified(); }

// Collects the entries of one window. `out` is a reference to the list that BuildIndex shares
// among its builders, so entries are only appended here.
struct Builder {
    QWidget* window;
    QString prefix;
    QList<Entry>& out;

    void add(const QStringList& parts, QObject* object) { out.append(Entry{JoinCaptionParts(parts), object, window}); }

    void walkMenu(const QList<QAction*>& actions, const QStringList& path) {
        for (QAction* a : actions) {
            // Hidden commands get no entry, but disabled ones do; whether a command can run is
            // asked in execute, as that may change after the index is built.
            if (!a->isVisible() || a->isSeparator())
                continue;
            const QString caption = part(a->text());
            // A submenu only lengthens the path of its commands and has no entry of its own.
            if (QMenu* sub = a->menu()) {
                walkMenu(sub->actions(), path + QStringList{caption});
                continue;
            }
            if (caption.isEmpty() || caption == QLatin1String("-"))
                continue;
            // With the prefix "Vorlind", the path "Datei" and the caption "Ö&ffnen", the entry
            // reads "Vorlind - Datei - >>Öffnen<<".
            add(QStringList{prefix} + path + QStringList{QStringLiteral(">>") + caption + QStringLiteral("<<")}, a);
        }
    }

    // A control under the parts of its page (or the bare window), with its group box's title.
    void control(QWidget* w, const QStringList& sheet) {
        // isHidden tells of the control's own state, not that of its parents, so controls on a tab
        // page that is not in front are still indexed.
        if (w->isHidden())
            return;
        QStringList base = sheet;
        // Only a group box that is the direct parent counts; a control nested deeper inside it is
        // listed without the title.
        if (auto* group = qobject_cast<QGroupBox*>(w->parentWidget()))
            base << group->title();
        // The caption is tested before the marks are put round it, since "<>" would no longer
        // count as an empty part. A check box "&Drucken" on the page "Optionen" becomes "Vorlind -
        // Optionen - <Drucken>".
        auto marked = [&](const QString& open, const QString& caption, const QString& close, QObject* target) {
            const QString text = part(caption);
            if (!text.isEmpty())
                add(base + QStringList{open + text + close}, target);
        };
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // The entry leads to the buddy, not to the label, because the buddy is the field that
            // takes the focus. Labels without one are skipped.
            if (label->buddy())
                marked(QStringLiteral("="), label->text(), QStringLiteral("="), label->buddy());
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            marked(QStringLiteral("<"), check->text(), QStringLiteral(">"), check);
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            // The first letter is left out so that "Durchsuchen..." and "durchsuchen..." are both
            // passed over.
            if (!button->text().contains(QStringLiteral("urchsuchen.")))
                marked(QStringLiteral("["), button->text(), QStringLiteral("]"), button);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Each choice in the box can be found by its text, but all of them lead to the box
            // itself; running such an entry does not select the item.
            for (int i = 0; i < combo->count(); ++i)
                marked(QStringLiteral("«"), combo->itemText(i), QStringLiteral("»"), combo);
        }
    }

    // A control on a tab page gets an entry under its page and another under the bare prefix from
    // the last loop, unless its caption is empty or it is hidden.
    void run() {
        // Page controls: each page, and the controls on it under the page's entry.
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            // findChildren also descends into child windows, whose page controls must not be
            // listed under this window's prefix.
            if (tabs->window() != window)
                continue;
            // For a page control inside another one, only the page directly around it is put in
            // front, not the pages further out.
            QStringList outer{prefix};
            if (QWidget* holder = enclosingTabPage(tabs))
                outer << tabPageCaption(holder);
            for (int i = 0; i < tabs->count(); ++i) {
                QWidget* page = tabs->widget(i);
                const QStringList sheet = outer + QStringList{tabs->tabText(i)};
                // A page without a caption gets no entry, but its controls are still listed.
                if (!part(tabs->tabText(i)).isEmpty())
                    add(sheet, page);
                for (QWidget* w : page->findChildren<QWidget*>()) {
                    // Controls of a page control further in belong to its own pages.
                    if (enclosingTabPage(w) == page)
                        control(w, sheet);
                }
            }
        }
        // Menus: the menu bar and the popup menus of the window.
        for (QMenuBar* bar : window->findChildren<QMenuBar*>())
            walkMenu(bar->actions(), {});
        // A menu hung in a menu bar or in another menu is associated with that holder and is left
        // to the walk from there. Only free popup menus start a walk of their own, without a menu
        // name in the path.
        for (QMenu* menu : window->findChildren<QMenu*>())
            if (menu->menuAction()->associatedObjects().isEmpty())
                walkMenu(menu->actions(), {});
        // Every control under the bare window prefix.
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->window() == window)
                control(w, {prefix});
    }
};

}  // namespace

QString JoinCaptionParts(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts) {
        const QString text = part(p);
        if (!text.isEmpty())
            kept << text;
    }
    return kept.join(QStringLiteral(" - "));
}

QString WindowPrefix(const QString& caption) {
    // "Vorlind  -  Daten" gives "Vorlind", while a caption with single blanks only is kept whole.
    QString t = caption.trimmed();
    const qsizetype pair = t.indexOf(QStringLiteral("  "));
    if (pair >= 0)
        t = t.left(pair);
    return t.trimmed();
}

QList<Entry> BuildIndex(const QList<QWidget*>& windows) {
    QList<Entry> out;
    // The windows are taken from last to first, and the stable sort keeps that order among entries
    // whose texts differ in case only or not at all.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* w = *it;
        if (!w)
            continue;
        Builder{w, WindowPrefix(w->windowTitle()), out}.run();
    }
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QList<QWidget*> ProgramWindows() {
    QList<QWidget*> windows;
    // Hidden windows that still exist are covered too, and so is the signpost window itself.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isWindow() || qobject_cast<QMenu*>(w))
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
            continue;
        windows << w;
    }
    return windows;
}

}  // namespace signpost

// ====================================================================== TFWegW

namespace {
const QString kSignpostIni = QStringLiteral("WegW.ini");
const QString kSection = QStringLiteral("Wegw");
}  // namespace

TFWegW& TFWegW::Open(QWidget* parent) {
    // instance_ is a guarded pointer and the window deletes itself on closing, so it turns null by
    // itself and the next call builds a new window. `parent` counts only for a call that creates
    // the window; showing it is left to the caller.
    if (!instance_)
        instance_ = new TFWegW(parent);
    return *instance_;
}

TFWegW::TFWegW(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FWegW"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Wegweiser"));
    setMinimumSize(346, 230);
    setMaximumWidth(700);
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    AktaulBtn = new QPushButton(QStringLiteral("Aktualisieren"), this);
    AktaulBtn->setObjectName(QStringLiteral("AktaulBtn"));
    AktaulBtn->setToolTip(QStringLiteral("Operation starten"));
    Label3 = new QLabel(QStringLiteral("Suche:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Mouse events of a list reach its viewport, not the list widget, so the filter has to sit
    // there.
    for (QListWidget* l : {ListBox1, ListBox2})
        l->viewport()->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, &TFWegW::Edit1Change);
    connect(AktaulBtn, &QPushButton::clicked, this, &TFWegW::AktaulBtnClick);
    // The least and most sizes repeat the limits set above; change both places together.
    commonwin::ReadWindowPlace(ReadWindowSettings(commonWindowPlaces().settingsDir, kSignpostIni).get(), kSection, *this,
                               {.size = QSize(600, 100),
                                .least = QSize(346, 230),
                                .most = QSize(700, QWIDGETSIZE_MAX),
                                .place = QPoint(100, 100)});
    // Comes last, since it fills the lists and the count label created above.
    AktaulBtnClick();
}

TFWegW::~TFWegW() = default;

void TFWegW::AktaulBtnClick() {
    index_ = signpost::BuildIndex(signpost::ProgramWindows());
    ListBox1->clear();
    // Row i of ListBox1 must stay index_[i], as ListBoxMouseUp turns the row back into an entry.
    // Sorting or filtering the list box alone would run the wrong entry.
    for (const signpost::Entry& e : index_)
        ListBox1->addItem(e.text);
    Edit1Change();
}

void TFWegW::Edit1Change() {
    hits_.clear();
    ListBox2->clear();
    const QString search = Edit1->text().toLower();
    // Shorter texts leave the hits empty, so the count then reads 0 of all entries. hits_ holds
    // copies in index order, and its rows match those of ListBox2.
    if (search.size() >= 3) {
        for (const signpost::Entry& e : index_)
            if (e.text.toLower().contains(search))
                hits_ << e;
        for (const signpost::Entry& e : hits_)
            ListBox2->addItem(e.text);
    }
    showCounts();
}

void TFWegW::showCounts() {
    Label2->setText(QString::number(hits_.size()) + QStringLiteral(" Einträge von ") + QString::number(index_.size()));
}

void TFWegW::ListBoxMouseUp(QListWidget* list) {
    const QList<signpost::Entry>& entries = list == ListBox2 ? hits_ : index_;
    // Takes the topmost selected row; with nothing selected, row stays -1 and nothing runs.
    int row = -1;
    for (const QListWidgetItem* it : list->selectedItems())
        if (row < 0 || list->row(it) < row)
            row = list->row(it);
    if (row < 0 || row >= entries.size())
        return;
    execute(entries[row]);
}

void TFWegW::execute(const signpost::Entry& entry) {
    ui::Interaction& user = ui::interaction();
    const QString gone = QStringLiteral("Objekt nicht sichtbar oder nicht (mehr) existent");
    if (!entry.object || !entry.window) {
        user.showMessage(2, gone);
        return;
    }
    auto showWindow = [&] {
        entry.window->show();
        entry.window->raise();
        entry.window->activateWindow();
    };
    // Brings the page that holds `w` forward, and the pages that hold that one.
    auto bringForward = [](QWidget* w) {
        // Starts at the widget itself, so an entry for a tab page selects that page, and climbs to
        // the window so that nested page controls all turn to the right page.
        for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
            auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget());
            if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
                tabs->setCurrentWidget(p);
        }
    };
    if (auto* action = qobject_cast<QAction*>(entry.object.data())) {
        showWindow();
        // Asked again here because the state may have changed since the index was built. The
        // window is already in front when the message appears.
        if (!action->isEnabled() || !action->isVisible()) {
            user.showMessage(1, QStringLiteral("Der Menüpunkt ist derzeit nicht aktiv"));
            return;
        }
        if (user.askYesNo(QStringLiteral("Soll der Menupunkt ausgeführt werden?"), ui::QuestionKind::Warning))
            action->trigger();
        return;
    }
    auto* widget = qobject_cast<QWidget*>(entry.object.data());
    if (!widget)
        return;
    bringForward(widget);
    showWindow();
    // A tab page is shown by bringing it forward; a control is focused when it can be.
    auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
    if (stack && qobject_cast<QTabWidget*>(stack->parentWidget()))
        return;
    // A disabled or hidden control cannot take the focus; its window and page have still been
    // brought forward before the message.
    if (widget->isEnabled() && !widget->isHidden())
        widget->setFocus(Qt::OtherFocusReason);
    else
        user.showMessage(2, gone);
}

void TFWegW::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At 600 by 400 the lists are 575 wide and the hits 145 high; the count row starts at 159,
    // "Suche:" at 189, the edit at 209 and the index list at 239 with a height of 153.
    const int w = std::max(100, width() - 25);
    const int hitsHeight = std::max(40, (height() - 110) / 2);
    ListBox2->setGeometry(8, 8, w, hitsHeight);
    int y = 8 + hitsHeight + 6;
    Label2->setGeometry(8, y + 4, w - 120, 20);
    AktaulBtn->setGeometry(8 + w - 110, y, 110, 26);
    y += 30;
    Label3->setGeometry(8, y, w, 18);
    y += 20;
    Edit1->setGeometry(8, y, w, 24);
    y += 30;
    ListBox1->setGeometry(8, y, w, std::max(30, height() - y - 8));
}

bool TFWegW::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (QListWidget* l : {ListBox1, ListBox2})
            if (watched == l->viewport()) {
                // The selection of the click is made before the action runs.
                QMetaObject::invokeMethod(this, [this, l] { ListBoxMouseUp(l); }, Qt::QueuedConnection);
                break;
            }
    }
    // The release is passed on, not swallowed, so the list still handles the click itself.
    return QWidget::eventFilter(watched, event);
}

// Without a settings folder, or when no settings can be read, the place is simply not stored.
void TFWegW::savePlace() {
    const QString folder = commonWindowPlaces().settingsDir;
    if (folder.isEmpty())
        return;
    if (auto ini = ReadWindowSettings(folder, kSignpostIni)) {
        commonwin::WriteWindowPlace(*ini, kSection, *this);
        WriteWindowSettings(*ini, folder, kSignpostIni);
    }
}

void TFWegW::changeEvent(QEvent* event) {
    // Each activation rebuilds the index, which picks up windows opened or closed meanwhile but
    // also clears the selection in both lists. placed_ keeps a deactivation before the first
    // activation from storing a place.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            placed_ = true;
            AktaulBtnClick();
            Edit1->setFocus();
        } else if (placed_) {
            savePlace();
        }
    }
    QWidget::changeEvent(event);
}

void TFWegW::closeEvent(QCloseEvent* event) {
    savePlace();
    QWidget::closeEvent(event);
}
