// The window of the settings dialog: its pages, group boxes and controls, generated from
// the option catalogue (one declaration per option), and the binding of every control to
// the option store in both directions. Values set by code reach the controls with their
// signals blocked, so loading settings shows them without running any handler; a user's
// change goes through TFEinst::userSet and with it through the handlers and rules.

#include "platform/interaction/interaction.h"
#include "settings/presetspage.h"
#include "settings/internetaddresses.h"
#include "settings/relationdefs.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace settings;

namespace {

// Window name that marks an option as belonging to this dialog. buildWindow and buildPageContent
// skip catalogue entries with another window, and showValue and showState ignore them, so a
// same-named control here is never touched for another window's option.
const QString kEinst = QStringLiteral("TFEinst");
// Holds the full group key on a group box, including the part after a "|" that the visible title
// leaves out.
const char* const kGroupProperty = "vlnGroup";
// Holds the option id on a control. The object name is d.name and can differ from the id that
// userSet and the other handlers expect.
const char* const kOptionProperty = "vlnOption";

// Colours are kept with red in the lowest byte.
QColor toColour(int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
// Exact inverse of toColour; alpha is dropped. Red 0x10, green 0x20 and blue 0x30 give 0x302010,
// which is 3153936.
int fromColour(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Shows a stored colour as the button's background. The value 255 has only the red byte set, so
// the style becomes "#ff0000". The call replaces the widget's whole style sheet, so nothing else
// may be kept there.
void paintColour(QWidget* w, int v) {
    w->setStyleSheet(QStringLiteral("background-color: %1;").arg(toColour(v).name()));
}

// Digits a mask edit admits ("9999;1;_" -> 4).
int maskDigits(const QString& mask) {
    // Only the part before the first semicolon describes the digits. Counting the whole mask would
    // take a "0" in a later field as one more digit place.
    const QString m = mask.section(u';', 0, 0);
    int n = 0;
    for (QChar c : m)
        if (c == u'9' || c == u'0')
            ++n;
    return n;
}

// The folder edits of "Verzeichnisse" and their "Durchsuchen..." buttons.
struct FolderButton {
    const char* edit;
    const char* button;
};
// Matched against d.name in buildPageContent. The second name becomes the button's object name and
// its key in controls_, so it must not equal the name of another control.
const FolderButton kFolderButtons[] = {{"NLad", "NLadBtn"},     {"NLOrte", "NLOrteBtn"}, {"DocEdit", "DocBtn"},
                                       {"JPGEdit", "JPGBtn"},   {"MapEdit", "MapBtn"},   {"WAVEdit", "WAVBtn"},
                                       {"AVIEdit", "AVIBtn"}};

// Only creates and names the button. Connecting it, placing it in a layout and entering it in
// controls_ is left to the caller.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

// InternetAddressUse counts rows from 1 while the list counts from 0, so entry 0 describes row 1.
// rebuildGrid reads the first 18 entries with at(), so kInternetAddressCount must not fall below
// 18.
QStringList settings::InternetGridUses() {
    QStringList out;
    for (int row = 1; row <= kInternetAddressCount; ++row)
        out << InternetAddressUse(row);
    return out;
}

// Besides option controls the table holds page controls, pages and the extra buttons and labels
// made in buildPageContent, each under its object name. An unknown name gives a null pointer.
QWidget* TFEinst::control(const QString& name) const { return controls_.value(name); }

// The order of steps matters. The layout must exist before buildMenu attaches the menu bar to it,
// page controls before the pages that look them up, and all controls before the loop that fills
// them from the store. The store's signals are connected last, so that first fill is done
// explicitly.
void TFEinst::buildWindow() {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    buildMenu();
    // Page controls first, then their pages, then what each page holds.
    QHash<QString, QTabWidget*> pageControls;
    for (const OptionDef& d : store_.catalogue().options()) {
        if (d.window != kEinst || d.ctl != Ctl::PageControl)
            continue;
        auto* tabs = new QTabWidget(this);
        tabs->setObjectName(d.name);
        tabs->setUsesScrollButtons(false);
        pageControls.insert(d.name, tabs);
        controls_.insert(d.name, tabs);
    }
    pageCont1_ = pageControls.value(QStringLiteral("PageCont1"));
    for (const PageDef& p : store_.catalogue().pages()) {
        QTabWidget* tabs = pageControls.value(p.parent);
        if (!tabs)
            continue;
        auto* page = new QWidget;
        page->setObjectName(p.name);
        tabs->addTab(page, p.caption);
        controls_.insert(p.name, page);
    }
    for (const PageDef& p : store_.catalogue().pages()) {
        QWidget* page = controls_.value(p.name);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 2, 2, 2);
        // A page that holds an inner page control shows it whole.
        bool inner = false;
        // An inner page control was created as a child of the dialog; adding it to the layout
        // moves it into the page. buildPageContent is then not called, so the inner page control
        // takes the place of any other content on that page.
        for (auto it = pageControls.cbegin(); it != pageControls.cend(); ++it) {
            const OptionDef* d = store_.catalogue().find(it.key());
            if (d && d->page == p.name) {
                layout->addWidget(it.value());
                inner = true;
            }
        }
        if (!inner)
            layout->addWidget(buildPageContent(p.name));
    }
    // The fifteen pages do not fit in one row of tabs: their captions stand in two rows of
    // buttons above the pages, so every caption is whole and its letter key works.
    {
        auto* rows = new QWidget(this);
        rows->setObjectName(QStringLiteral("PageCont1Tabs"));
        auto* grid = new QGridLayout(rows);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(2);
        auto* group = new QButtonGroup(rows);
        // Rounds up so that an odd page goes to the first row. With 15 pages perRow is 8: indexes
        // 0 to 7 fill row 0, and index 8 lands at row 1, column 0.
        const int perRow = (pageCont1_->count() + 1) / 2;
        for (int i = 0; i < pageCont1_->count(); ++i) {
            auto* b = new QPushButton(pageCont1_->tabText(i), rows);
            b->setObjectName(QStringLiteral("tab_") + pageCont1_->widget(i)->objectName());
            b->setCheckable(true);
            b->setChecked(i == pageCont1_->currentIndex());
            group->addButton(b, i);
            grid->addWidget(b, i / perRow, i % perRow);
        }
        // idClicked comes only from a user's click, not from setChecked. The two connections can
        // therefore keep buttons and pages in step in both directions without calling each other
        // in a circle.
        connect(group, &QButtonGroup::idClicked, pageCont1_, &QTabWidget::setCurrentIndex);
        connect(pageCont1_, &QTabWidget::currentChanged, group, [group](int i) {
            if (QAbstractButton* b = group->button(i))
                b->setChecked(true);
        });
        pageCont1_->tabBar()->hide();
        top->addWidget(rows);
    }
    top->addWidget(pageCont1_);
    // Connected only after the pages were added. Adding the first tab makes it current and emits
    // currentChanged, which would otherwise write that page over the stored one.
    for (auto it = pageControls.cbegin(); it != pageControls.cend(); ++it) {
        const QString id = it.key();
        QTabWidget* tabs = it.value();
        connect(tabs, &QTabWidget::currentChanged, this, [this, id, tabs](int i) {
            // The index is -1 when no tab is current, and widget(-1) would give a null pointer.
            if (i < 0)
                return;
            // The store keeps the page's object name rather than its index, so a stored choice
            // stays valid when pages are reordered. The store is written even while loading_ is
            // set; only the PageCont1Change handler is held back then, and it runs for the outer
            // page control alone.
            const QString page = tabs->widget(i)->objectName();
            if (store_.setValue(idx(id), page) && id == QLatin1String("PageCont1") && loading_ == 0)
                PageCont1Change();
        });
    }
    for (int i = 0; i < store_.size(); ++i) {
        showValue(i);
        showState(i);
    }
    connect(&store_, &OptionStore::valueChanged, this, [this](int i) { showValue(i); });
    connect(&store_, &OptionStore::stateChanged, this, [this](int i) { showState(i); });
}

void TFEinst::buildMenu() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = bar->addMenu(QStringLiteral("&Datei"));
    file->setObjectName(QStringLiteral("Datei1"));
    // Adds one entry and files it in menuItems_ under its object name, which is how showUiState
    // finds it for a "menu:" id. An empty handler leaves the entry visible but disabled.
    auto item = [&](QMenu* m, const char* name, const QString& caption, std::function<void()> handler) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (handler)
            connect(a, &QAction::triggered, this, [handler] { handler(); });
        else
            a->setEnabled(false);  // the list templates bring their own handlers
        menuItems_.insert(QLatin1String(name), a);
        return a;
    };
    item(file, "ListenvorlageLaden1", QStringLiteral("ListenVorlage laden..."), {});
    item(file, "Listenvorlagehinzufgen1", QStringLiteral("Listenvorlage hinzufügen..."), {});
    item(file, "ListenvorlageausTabelleLaden1", QStringLiteral("Listenvorlage laden aus..."), {});
    item(file, "ListenvorlageSpeichern1", QStringLiteral("ListenVorlage speichern unter..."), {});
    // The captions repeat those of entries above, but the object names differ, so showUiState can
    // show or hide each of them on its own.
    item(file, "ListenVorlageLaden2", QStringLiteral("ListenVorlage laden..."), {});
    item(file, "ListenvorlageausTabelleLaden2", QStringLiteral("Listenvorlage laden aus..."), {});
    item(file, "ListenVorlageSpeichern2", QStringLiteral("ListenVorlage speichern unter..."), {});
    item(file, "OptionenLaden1", QStringLiteral("PersonenOptionen laden..."), [this] { OptionenLaden1Click(); });
    item(file, "OptionenSpeichern1", QStringLiteral("PersonenOptionen speichern unter..."),
         [this] { OptionenSpeichern1Click(); });
    item(file, "KarteSerieLaden1", QStringLiteral("KartenVorlagen laden..."), [this] { KarteSerieLaden1Click(); });
    item(file, "KartenserieSpeichern1", QStringLiteral("KartenVorlagen speichern unter..."),
         [this] { KartenserieSpeichern1Click(); });
    item(file, "DefinitionenVerbPersonenLaden1", QStringLiteral("Definitionen VerbPersonen laden"),
         [this] { DefinitionenVerbPersonenLaden1Click(); });
    item(file, "DefinitionenVerbPersonenSpeichern1", QStringLiteral("Definitionen VerbPersonen  speichern unter..."),
         [this] { DefinitionenVerbPersonenSpeichern1Click(); });
    layout()->setMenuBar(bar);
}

// Creates the control without a parent; the layout it is added to gives it one. The control is
// filed under d.name, so a second call for the same option would replace the first widget there,
// and showValue would no longer reach the first. Callers must call it once per option.
QWidget* TFEinst::makeControl(int index) {
    const OptionDef& d = store_.def(index);
    const QString id = d.id;
    QWidget* w = nullptr;
    switch (d.ctl) {
    case Ctl::CheckBox: {
        auto* b = new QCheckBox(d.caption);
        // clicked is emitted for user actions only, whereas toggled would also fire when showValue
        // calls setChecked.
        connect(b, &QCheckBox::clicked, this, [this, id](bool on) { userSet(id, on); });
        w = b;
        break;
    }
    case Ctl::RadioButton: {
        auto* b = new QRadioButton(d.caption);
        b->setAutoExclusive(false);  // the handlers keep the pair exclusive
        connect(b, &QRadioButton::clicked, this, [this, id](bool on) { userSet(id, on); });
        w = b;
        break;
    }
    case Ctl::ComboBox: {
        auto* c = new QComboBox;
        c->addItems(d.items);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // A TextValued option stores the text itself, so choosing an entry and typing both pass a
        // string to userSet. NoInsert keeps typed text from being added to the list, which would
        // make it differ from items() in showValue. Other combo boxes store the index of the
        // entry.
        if (d.has(TextValued)) {
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            connect(c, &QComboBox::textActivated, this, [this, id](const QString& t) { userSet(id, t); });
            connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, id](const QString& t) { userSet(id, t); });
            connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, id] { userLeave(id); });
        } else {
            connect(c, &QComboBox::activated, this, [this, id](int i) { userSet(id, i); });
        }
        w = c;
        break;
    }
    case Ctl::RadioGroup: {
        auto* box = new QGroupBox(d.caption);
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(6, 2, 6, 2);
        lay->setSpacing(1);
        auto* group = new QButtonGroup(box);
        for (int i = 0; i < d.items.size(); ++i) {
            auto* r = new QRadioButton(d.items.at(i));
            // The suffix is the item's index, the same number that serves as the button id and is
            // passed to userSet. showUiState relies on this name to find a single item.
            r->setObjectName(d.name + QStringLiteral("_") + QString::number(i));
            group->addButton(r, i);
            lay->addWidget(r);
        }
        connect(group, &QButtonGroup::idClicked, this, [this, id](int i) { userSet(id, i); });
        w = box;
        break;
    }
    case Ctl::UpDown: {
        auto* s = new QSpinBox;
        // A maximum not above the minimum counts as no limit given: 0 and 0 yield 0 to 1000000,
        // while 1 and 50 stay 1 to 50. The range is set before the signal is connected, because a
        // minimum above 0 moves the initial value and emits valueChanged.
        s->setRange(d.min, d.max > d.min ? d.max : 1000000);
        // The companion name goes to the line edit inside the spin box, so a search by object name
        // finds it. It gets no entry of its own in controls_.
        if (!d.companion.isEmpty())
            s->findChild<QLineEdit*>()->setObjectName(d.companion);
        // valueChanged also fires when code calls setValue. Only the signal blocker in showValue
        // keeps a loaded value from arriving here as a user's change.
        connect(s, &QSpinBox::valueChanged, this, [this, id](int v) { userSet(id, v); });
        w = s;
        break;
    }
    case Ctl::Edit:
    case Ctl::MaskEdit: {
        auto* e = new QLineEdit;
        if (d.ctl == Ctl::MaskEdit) {
            // Digits, and where the mask has a decimal point that many decimals after a
            // point or comma.
            const QString digits = d.mask.section(u';', 0, 0);
            // The mask "99.9;1;_" gives n = 2 and decimals = 1, so the pattern is
            // \d{0,2}([.,]\d{0,1})? and the width 12 * 5 = 60. Without a point the second section
            // is empty and decimals is 0. An empty edit is accepted, since every count starts at
            // 0.
            const int n = maskDigits(digits.section(u'.', 0, 0));
            const int decimals = maskDigits(digits.section(u'.', 1));
            const QString pattern = decimals > 0 ? QStringLiteral("\\d{0,%1}([.,]\\d{0,%2})?").arg(n).arg(decimals)
                                                 : QStringLiteral("\\d{0,%1}").arg(n);
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
            e->setMaximumWidth(12 * (n + decimals + 2));
        }
        // textEdited reports typing but not setText, so text shown by code does not come back.
        // userLeave runs separately, once Enter is pressed or the focus leaves.
        connect(e, &QLineEdit::textEdited, this, [this, id](const QString& t) { userSet(id, t); });
        connect(e, &QLineEdit::editingFinished, this, [this, id] { userLeave(id); });
        w = e;
        break;
    }
    case Ctl::Memo: {
        auto* m = new QPlainTextEdit;
        // Unlike textEdited, textChanged also fires on setPlainText; showValue must keep this
        // widget's signals blocked while it sets the text.
        connect(m, &QPlainTextEdit::textChanged, this, [this, id, m] { userSet(id, m->toPlainText()); });
        w = m;
        break;
    }
    case Ctl::Colour: {
        auto* b = new QPushButton(d.caption);
        b->setFlat(false);
        // A single click opens the colour dialog, despite the handler's name.
        connect(b, &QPushButton::clicked, this, [this, id] { PanelMannDblClick(id); });
        w = b;
        break;
    }
    case Ctl::StringGrid: {
        auto* t = new QTableWidget;
        t->verticalHeader()->setVisible(false);
        t->verticalHeader()->setDefaultSectionSize(20);
        // itemChanged fires for setItem calls from code too, which is why rebuildGrid blocks the
        // table's signals. One edited cell rewrites the whole option, and a cell without an item
        // counts as an empty string. The way cells are read here must match the layout rebuildGrid
        // gives each grid.
        connect(t, &QTableWidget::itemChanged, this, [this, id, t](QTableWidgetItem*) {
            // Rebuild the option from the grid's cells.
            QStringList rows;
            // The relation grids store one string per row. Column 0 is left out because
            // rebuildGrid puts no data there.
            if (id == QLatin1String("PPersGrid") || id == QLatin1String("EPersGrid")) {
                for (int r = 0; r < t->rowCount(); ++r) {
                    QStringList cells;
                    for (int c = 1; c < t->columnCount(); ++c)
                        cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
                    rows << RelationRow(cells);
                }
            } else if (id == QLatin1String("StringGrid1")) {
                // This grid is stored as one flat list, column after column from column 1. The
                // cell at column c and row r becomes entry (c - 1) * rowCount + r: with 10 rows,
                // column 2 and row 3 give entry 13.
                for (int c = 1; c < t->columnCount(); ++c)
                    for (int r = 0; r < t->rowCount(); ++r)
                        rows << (t->item(r, c) ? t->item(r, c)->text() : QString());
            } else {
                // In the remaining grids only the last column is data; the columns before it hold
                // row numbers or fixed descriptions.
                const int col = t->columnCount() - 1;
                for (int r = 0; r < t->rowCount(); ++r)
                    rows << (t->item(r, col) ? t->item(r, col)->text() : QString());
            }
            // Marks the grid as the source of the change. When the store reports the new value
            // during userSet, showValue sees the mark and skips rebuildGrid, which would replace
            // the very items being edited.
            editingGrid_ = id;
            userSet(id, rows);
            editingGrid_.clear();
        });
        w = t;
        break;
    }
    case Ctl::ListBox: {
        // A list box sends nothing to userSet: selecting entries does not change the option, whose
        // value is the list of entries itself.
        auto* l = new QListWidget;
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        w = l;
        break;
    }
    case Ctl::Button: {
        auto* b = new QPushButton(d.caption);
        connect(b, &QPushButton::clicked, this, [this, id] { userClick(id); });
        w = b;
        break;
    }
    case Ctl::Label: {
        auto* l = new QLabel;
        l->setMinimumWidth(30);
        w = l;
        break;
    }
    // Returns before the registration below, so a page control's entry made by buildWindow is not
    // overwritten. Callers must be ready for a null result.
    case Ctl::PageControl:
    case Ctl::Global:
        return nullptr;
    }
    w->setObjectName(d.name);
    w->setProperty(kOptionProperty, id);
    if (!d.hint.isEmpty())
        w->setToolTip(d.hint);
    controls_.insert(d.name, w);
    return w;
}

// Collects the page's options by group, makes a box for each group, then spreads the boxes over
// columns. The result is a scroll area, except on the three pages built around grids, which return
// the plain content widget.
QWidget* TFEinst::buildPageContent(const QString& page) {
    // The options of the page in catalogue order, by group (in order of first appearance).
    QStringList groupOrder;
    // The hash has no usable order of its own, so groupOrder keeps the sequence in which the
    // groups first appear.
    QHash<QString, QList<int>> byGroup;
    for (int i = 0; i < store_.size(); ++i) {
        const OptionDef& d = store_.def(i);
        if (d.window != kEinst || d.page != page || d.ctl == Ctl::PageControl || d.ctl == Ctl::Global)
            continue;
        if (!byGroup.contains(d.group))
            groupOrder << d.group;
        byGroup[d.group] << i;
    }

    auto* content = new QWidget;
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(2, 2, 2, 2);
    columns->setSpacing(6);

    // Special pages whose controls are one whole.
    if (page == QLatin1String("TabSheet10") || page == QLatin1String("TabSheet13") ||
        page == QLatin1String("TabSheet14")) {
        auto* v = new QVBoxLayout;
        columns->addLayout(v);
        // Only options without a group are placed on these pages. One that has a group gets no
        // control here.
        for (int i : byGroup.value(QString())) {
            QWidget* grid = makeControl(i);
            if (page != QLatin1String("TabSheet10")) {
                auto* heads = new QHBoxLayout;
                for (const char* t : {"Menü", "Bezeichnung der Vorwärts-Verbindung", "Bez. der Rückwärts-Verbindung"})
                    heads->addWidget(new QLabel(QString::fromUtf8(t)));
                v->addLayout(heads);
            }
            v->addWidget(grid);
            if (page != QLatin1String("TabSheet10")) {
                const bool person = page == QLatin1String("TabSheet13");
                auto* buttons = new QHBoxLayout;
                QPushButton* ins = makeButton(content, person ? "ZeinfPBtn" : "ZeinfEBtn", "Zeile einfügen");
                QPushButton* del = makeButton(content, person ? "ZloeschPBtn" : "ZloeschEBtn", "Zeile löschen");
                // The tag tells RelationRowButton which of the two relation grids is meant: 1 on
                // TabSheet13, 2 on TabSheet14.
                const int tag = person ? 1 : 2;
                // Unchecked cast: it holds only as long as the ungrouped options of these two
                // pages are StringGrid controls.
                auto* table = static_cast<QTableWidget*>(grid);
                // currentRow counts from 0 and is -1 without a current cell. Adding 1 passes row
                // numbers from 1, with 0 meaning that no row is chosen.
                connect(ins, &QPushButton::clicked, this, [this, tag, table] {
                    RelationRowButton(tag, true, table->currentRow() + 1);
                });
                connect(del, &QPushButton::clicked, this, [this, tag, table] {
                    RelationRowButton(tag, false, table->currentRow() + 1);
                });
                controls_.insert(ins->objectName(), ins);
                controls_.insert(del->objectName(), del);
                buttons->addWidget(ins);
                buttons->addWidget(del);
                buttons->addStretch();
                v->addLayout(buttons);
            }
        }
        return content;
    }

    // Every group as a box; boxes are spread over columns of about equal height.
    struct Box {
        QWidget* widget;
        // Estimated height in rows, not pixels, because the widgets have not been laid out yet.
        int weight;
    };
    std::vector<Box> boxes;
    // Long runs of controls outside any group box are cut into parts of a column's height.
    std::vector<std::pair<QString, QList<int>>> parts;
    for (const QString& group : groupOrder) {
        const QList<int> all = byGroup.value(group);
        // Thirty ungrouped options become parts of 14, 14 and 2; mid() stops at the end of the
        // list. Named groups stay whole. TabSheet9 is excluded because the map block below is
        // built once per ungrouped part, so cutting the run would create it several times.
        constexpr int kPart = 14;
        if (!group.isEmpty() || all.size() <= kPart || page == QLatin1String("TabSheet9")) {
            parts.emplace_back(group, all);
            continue;
        }
        for (int from = 0; from < all.size(); from += kPart)
            parts.emplace_back(group, all.mid(from, kPart));
    }
    for (const auto& [group, partMembers] : parts) {
        QWidget* box;
        QGridLayout* grid;
        if (group.isEmpty()) {
            box = new QWidget;
        } else {
            // The title is the text before "|", while the full key goes into groups_. The keys
            // "A|1" and "A|2" both show "A" and still remain separate for showUiState.
            auto* gb = new QGroupBox(group.section(u'|', 0, 0));
            gb->setProperty(kGroupProperty, group);
            gb->setObjectName(QStringLiteral("group_") + page + u'_' + QString::number(boxes.size()));
            groups_.insert(group, gb);
            box = gb;
        }
        grid = new QGridLayout(box);
        grid->setContentsMargins(6, group.isEmpty() ? 2 : 4, 6, 4);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(2);
        int row = 0;
        // A group box starts at 2 to allow for its title and frame; a plain box has neither.
        int weight = group.isEmpty() ? 0 : 2;
        QList<int> members = partMembers;
        // The map lists of "Landkarten" form one block with their buttons and preview.
        if (page == QLatin1String("TabSheet9") && group.isEmpty()) {
            // The two lists are made here and not in the general loop, because they share one grid
            // with their buttons, counts and preview.
            auto* block = new QGridLayout;
            QWidget* src = makeControl(store_.require(QStringLiteral("SrcList")));
            QWidget* dst = makeControl(store_.require(QStringLiteral("DstList")));
            auto* srcCount = new QLabel;
            srcCount->setObjectName(QStringLiteral("SrcCountLbl"));
            auto* dstCount = new QLabel;
            dstCount->setObjectName(QStringLiteral("DstCountLbl"));
            controls_.insert(srcCount->objectName(), srcCount);
            controls_.insert(dstCount->objectName(), dstCount);
            block->addWidget(new QLabel(QStringLiteral("Vorhanden")), 0, 0);
            block->addWidget(srcCount, 0, 0, Qt::AlignRight);
            block->addWidget(src, 1, 0);
            auto* mid = new QVBoxLayout;
            const struct {
                const char* name;
                const char* caption;
                std::function<void()> f;
            } buttons[] = {{"FillBtn", "Erneuern", [this] { FillBtnClick(); }},
                           {"IncludeBtn", ">", [this] { IncludeBtnClick(); }},
                           {"IncAllBtn", ">>", [this] { IncAllBtnClick(); }},
                           {"ExcludeBtn", "<", [this] { ExcludeBtnClick(); }},
                           {"LoeDstBtn", "Löschen", [this] { LoeDstBtnClick(); }},
                           {"UpBtn", "\u25B2", [this] { UpBtnClick(-1); }},
                           {"DnBtn", "\u25BC", [this] { UpBtnClick(1); }}};
            for (const auto& b : buttons) {
                QPushButton* p = makeButton(content, QLatin1String(b.name), QString::fromUtf8(b.caption));
                // The lambda needs its own copy of the function: the buttons array is local and
                // gone long before anyone clicks.
                auto f = b.f;
                connect(p, &QPushButton::clicked, this, [f] { f(); });
                controls_.insert(p->objectName(), p);
                mid->addWidget(p);
            }
            controls_.value(QStringLiteral("UpBtn"))->setToolTip(QStringLiteral("markierten Eintrag nach oben verschieben"));
            controls_.value(QStringLiteral("DnBtn"))->setToolTip(QStringLiteral("markierten Eintrag nach unten verschieben"));
            mid->addStretch();
            block->addLayout(mid, 1, 1);
            block->addWidget(new QLabel(QStringLiteral("Ausgewählt")), 0, 2);
            block->addWidget(dstCount, 0, 2, Qt::AlignRight);
            block->addWidget(dst, 1, 2);
            auto* preview = new QLabel;
            preview->setObjectName(QStringLiteral("MapPreview"));
            preview->setFixedSize(160, 120);
            preview->setFrameShape(QFrame::Box);
            preview->setAlignment(Qt::AlignCenter);
            auto* previewName = new QLabel;
            previewName->setObjectName(QStringLiteral("MapPreviewName"));
            controls_.insert(preview->objectName(), preview);
            controls_.insert(previewName->objectName(), previewName);
            block->addWidget(new QLabel(QStringLiteral("Vorschau:")), 0, 3, Qt::AlignRight);
            auto* pv = new QVBoxLayout;
            pv->addWidget(preview);
            pv->addWidget(previewName);
            pv->addStretch();
            block->addLayout(pv, 1, 3);
            auto* srcList = static_cast<QListWidget*>(src);
            auto* dstList = static_cast<QListWidget*>(dst);
            connect(srcList, &QListWidget::itemSelectionChanged, this, [this] { showMapPreview(QStringLiteral("SrcList")); });
            connect(dstList, &QListWidget::itemSelectionChanged, this, [this] { showMapPreview(QStringLiteral("DstList")); });
            grid->addLayout(block, row++, 0, 1, 3);
            // The lists already have their controls. Left among the members they would go through
            // makeControl again, and the new, empty widgets would take over their entries in
            // controls_.
            members.removeIf([&](int i) {
                const QString& n = store_.def(i).name;
                return n == QLatin1String("SrcList") || n == QLatin1String("DstList");
            });
            weight += 8;
        }
        for (int i : members) {
            const OptionDef& d = store_.def(i);
            QWidget* w = makeControl(i);
            if (!w)
                continue;
            // These controls show d.caption themselves, as makeControl passes it to them, so it
            // must not appear a second time beside them.
            const bool selfCaptioned = d.ctl == Ctl::CheckBox || d.ctl == Ctl::RadioButton ||
                                       d.ctl == Ctl::RadioGroup || d.ctl == Ctl::Button || d.ctl == Ctl::Colour;
            QString left = d.label;
            QString right;
            // A caption alone stands to the left of the control. With a label as well, the label
            // goes left and the caption right: label "Width" and caption "mm" read as "Width
            // [edit] mm".
            if (!selfCaptioned && !d.caption.isEmpty()) {
                if (left.isEmpty())
                    left = d.caption;
                else
                    right = d.caption;
            }
            // Tall controls take a full row across three columns, with any label in the row above.
            // A radio group with 4 items weighs 5, a grid or list box a flat 6.
            if (d.ctl == Ctl::StringGrid || d.ctl == Ctl::ListBox || d.ctl == Ctl::RadioGroup) {
                if (!left.isEmpty()) {
                    auto* l = new QLabel(left);
                    l->setObjectName(QStringLiteral("label_") + d.name);
                    rowLabels_.insert(d.id, l);
                    grid->addWidget(l, row++, 0, 1, 3);
                }
                grid->addWidget(w, row++, 0, 1, 3);
                weight += d.ctl == Ctl::RadioGroup ? static_cast<int>(d.items.size()) + 1 : 6;
                continue;
            }
            // Label, control and right-hand text share columns 0 to 2, and the control also covers
            // the column of a missing neighbour. Columns 3 and 4 stay free for the buttons below.
            if (left.isEmpty()) {
                grid->addWidget(w, row, 0, 1, right.isEmpty() ? 3 : 2);
            } else {
                auto* l = new QLabel(left);
                l->setObjectName(QStringLiteral("label_") + d.name);
                l->setBuddy(w);
                // Registered so that showState hides and disables the label together with its
                // control, and so that showUiState can reach it under a "label:" id.
                rowLabels_.insert(d.id, l);
                grid->addWidget(l, row, 0);
                grid->addWidget(w, row, 1, 1, right.isEmpty() ? 2 : 1);
            }
            if (!right.isEmpty())
                grid->addWidget(new QLabel(right), row, 2);
            // Folder and program choices beside their edits.
            QString button;
            for (const FolderButton& f : kFolderButtons)
                if (d.name == QLatin1String(f.edit))
                    button = QLatin1String(f.button);
            if (d.name == QLatin1String("ATSch"))
                button = QStringLiteral("ATSchBtn");
            if (d.name == QLatin1String("Dot_prg"))
                button = QStringLiteral("Button2");
            if (d.name == QLatin1String("iview_prg"))
                button = QStringLiteral("iviewBtn");
            if (!button.isEmpty()) {
                QPushButton* b = makeButton(content, button, QStringLiteral("Durchsuchen..."));
                // The table above is matched by name, but the handlers take the option id.
                const QString edit = d.id;
                connect(b, &QPushButton::clicked, this, [this, edit] { ChooseFolder(edit); });
                controls_.insert(button, b);
                grid->addWidget(b, row, 3);
                if (d.name == QLatin1String("Dot_prg") || d.name == QLatin1String("iview_prg")) {
                    const QString search = d.name == QLatin1String("Dot_prg") ? QStringLiteral("SuchBtn")
                                                                              : QStringLiteral("Such2Btn");
                    QPushButton* s = makeButton(content, search, QStringLiteral("automat. Suche"));
                    connect(s, &QPushButton::clicked, this, [this, edit] { SearchProgram(edit); });
                    controls_.insert(search, s);
                    grid->addWidget(s, row, 4);
                }
            }
            // The row advances only now, because the browse and search buttons sit in the same row
            // as their edit.
            ++row;
            weight += 1;
        }
        if (page == QLatin1String("TabSheet19") && group == QLatin1String("Perioden-Grenzen")) {
            // Starts hidden. showUiState shows it under the id "label:PerGrid", looking it up in
            // controls_ by the name given here.
            auto* l = new QLabel(QStringLiteral("Jetzt keine Änderung möglich!"));
            l->setObjectName(QStringLiteral("PerGridLocked"));
            l->setVisible(false);
            controls_.insert(l->objectName(), l);
            grid->addWidget(l, row++, 0, 1, 3);
        }
        grid->setColumnStretch(1, 1);
        // At least 1, so that even an empty box raises its column's height and the next box moves
        // on.
        boxes.push_back({box, std::max(weight, 1)});
    }

    // Greedy spreading: each box goes to the column that is lowest so far.
    const int columnCount = page == QLatin1String("TabSheet7") || page == QLatin1String("TabSheet9") ? 1 : 3;
    std::vector<QVBoxLayout*> cols;
    std::vector<int> heights(columnCount, 0);
    for (int c = 0; c < columnCount; ++c) {
        cols.push_back(new QVBoxLayout);
        cols.back()->setSpacing(4);
        columns->addLayout(cols.back(), 1);
    }
    // Weights 5, 3, 4 and 2 go to columns 0, 1, 2 and then 1, since 3 is the lowest height by
    // then. The strict comparison picks the leftmost column on a tie, so the first boxes fill the
    // columns from left to right.
    for (const Box& b : boxes) {
        int c = 0;
        for (int k = 1; k < columnCount; ++k)
            if (heights[k] < heights[c])
                c = k;
        cols[c]->addWidget(b.widget);
        heights[c] += b.weight;
    }
    // Must come after the boxes and before the stretch, so that these controls follow the first
    // column's boxes and everything stays pushed to the top.
    if (page == QLatin1String("TabSheet15") || page == QLatin1String("TabSheet16"))
        addListTemplateControls(page, cols.front());
    for (QVBoxLayout* c : cols)
        c->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

// Copies one option from the store to its control. It runs for every option at the end of
// buildWindow and after that on each valueChanged signal. Options of other windows and those
// without a widget are passed over.
void TFEinst::showValue(int index) {
    const OptionDef& d = store_.def(index);
    QWidget* w = d.window == kEinst ? controls_.value(d.name) : nullptr;
    if (!w)
        return;
    const QVariant v = store_.value(index);
    // Blocks only the signals of w itself. Child widgets with signals of their own, such as a
    // combo box's line edit or the buttons of a radio group, need separate blockers below.
    const QSignalBlocker block(w);
    switch (d.ctl) {
    case Ctl::CheckBox:
    case Ctl::RadioButton:
        static_cast<QAbstractButton*>(w)->setChecked(v.toBool());
        break;
    case Ctl::ComboBox: {
        auto* c = static_cast<QComboBox*>(w);
        // The entries on offer can differ from the d.items the control was built with, so they are
        // compared each time. The list is refilled only on a difference, because clear() also
        // drops the current entry.
        const QStringList shown = items(d.id);
        bool same = c->count() == shown.size();
        for (int k = 0; same && k < c->count(); ++k)
            same = c->itemText(k) == shown.at(k);
        if (!same) {
            c->clear();
            c->addItems(shown);
        }
        if (d.has(TextValued)) {
            const QSignalBlocker blockEdit(c->lineEdit());
            // A text that is not in the list gives index -1, and setEditText then shows it as free
            // text. If the edit already holds the text it is left alone, so the cursor stays where
            // the user is typing.
            const int i = static_cast<int>(shown.indexOf(v.toString()));
            c->setCurrentIndex(i);
            if (c->currentText() != v.toString())
                c->setEditText(v.toString());
        } else {
            c->setCurrentIndex(v.toInt());
        }
        break;
    }
    case Ctl::RadioGroup: {
        const QStringList shown = items(d.id);
        // The buttons come back in the order makeControl added them, so position i is item i. That
        // holds only while the box contains no other radio buttons.
        const auto buttons = w->findChildren<QRadioButton*>();
        for (int i = 0; i < buttons.size(); ++i) {
            const QSignalBlocker b(buttons[i]);
            buttons[i]->setAutoExclusive(false);
            buttons[i]->setChecked(i == v.toInt());
            buttons[i]->setAutoExclusive(true);
            if (i < shown.size())
                buttons[i]->setText(shown.at(i));
        }
        break;
    }
    case Ctl::UpDown:
        static_cast<QSpinBox*>(w)->setValue(v.toInt());
        break;
    case Ctl::Edit:
    case Ctl::MaskEdit: {
        auto* e = static_cast<QLineEdit*>(w);
        // When the change came from typing, the edit already holds this text. Setting it again
        // would throw the cursor to the end.
        if (e->text() != v.toString())
            e->setText(v.toString());
        // A limit of 0 or less means none; 32767 is the line edit's own default.
        const int limit = store_.typingLimit(index);
        e->setMaxLength(limit > 0 ? limit : 32767);
        break;
    }
    case Ctl::Memo:
        static_cast<QPlainTextEdit*>(w)->setPlainText(v.toString());
        break;
    case Ctl::Colour:
        paintColour(w, v.toInt());
        break;
    case Ctl::StringGrid:
        if (editingGrid_ != d.id)
            rebuildGrid(d.id);
        break;
    case Ctl::ListBox: {
        auto* l = static_cast<QListWidget*>(w);
        // The entries are replaced as a whole, so any selection in the list is lost.
        l->clear();
        l->addItems(v.toStringList());
        if (d.name == QLatin1String("SrcList") || d.name == QLatin1String("DstList"))
            showMapCounts();
        break;
    }
    case Ctl::Label:
        static_cast<QLabel*>(w)->setText(v.toString());
        break;
    case Ctl::Button:
    case Ctl::PageControl: {
        if (d.ctl == Ctl::PageControl) {
            auto* tabs = static_cast<QTabWidget*>(w);
            // The stored value is a page's object name, so the tab is found by comparing names. A
            // name that matches no page leaves the current tab in place.
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->objectName() == v.toString())
                    tabs->setCurrentIndex(i);
        }
        break;
    }
    case Ctl::Global:
        break;
    }
}

void TFEinst::showState(int index) {
    const OptionDef& d = store_.def(index);
    QWidget* w = d.window == kEinst ? controls_.value(d.name) : nullptr;
    if (!w)
        return;
    const bool visible = store_.visible(index);
    const bool enabled = store_.enabled(index);
    // isHidden tells whether this widget itself was hidden. isVisible would be false for every
    // control until the dialog is on screen, and would be no guide here.
    if (w->isHidden() == visible)
        w->setVisible(visible);
    w->setEnabled(enabled);
    if (QWidget* l = rowLabels_.value(d.id)) {
        l->setVisible(visible);
        l->setEnabled(enabled);
    }
}

// Applies one entry of ui_, whose id prefix selects the kind of target. Prefixes are cut off by
// length: 6 characters for "group:" and "label:", 5 for "menu:", "item:" and "hint:". An id
// without a prefix is a control name. "label:PerGrid" has to be tested before the general "label:"
// branch, which would otherwise catch it.
void TFEinst::showUiState(const QString& id) {
    const UiState s = ui_.value(id);
    QWidget* w = nullptr;
    if (id.startsWith(QLatin1String("group:")))
        w = groups_.value(id.mid(6));
    else if (id == QLatin1String("label:PerGrid"))
        w = controls_.value(QStringLiteral("PerGridLocked"));
    else if (id.startsWith(QLatin1String("label:"))) {
        // A label beside a control is shown and hidden with its control; here only its
        // enabled state is set.
        if (QWidget* l = rowLabels_.value(id.mid(6)))
            l->setEnabled(s.enabled);
        return;
    }
    else if (id.startsWith(QLatin1String("menu:"))) {
        // Only visibility is applied to menu entries; whether they are enabled stays as buildMenu
        // left it.
        if (QAction* a = menuItems_.value(id.mid(5))) {
            a->setVisible(s.visible);
        }
        return;
    } else if (id.startsWith(QLatin1String("item:"))) {
        // One item of a radio group ("FrmGrp_7"): whether it can be chosen, and why not.
        if (auto* item = findChild<QRadioButton*>(id.mid(5))) {
            // Found by object name among the dialog's children, because the single buttons of a
            // radio group are not entered in controls_.
            item->setEnabled(s.enabled);
            item->setToolTip(s.text);
        }
        return;
    } else if (id.startsWith(QLatin1String("hint:"))) {
        // Replaces the tooltip makeControl took from the catalogue; an empty text removes it.
        if (QWidget* c = controls_.value(id.mid(5)))
            c->setToolTip(s.text);
        return;
    } else {
        w = controls_.value(id);
    }
    if (!w)
        return;
    w->setVisible(s.visible);
    w->setEnabled(s.enabled);
}

// Fills a grid afresh from its option. The column layout chosen here is the one the itemChanged
// handler in makeControl reads back, so both must be changed together.
void TFEinst::rebuildGrid(const QString& id) {
    auto* t = qobject_cast<QTableWidget*>(controls_.value(id));
    if (!t)
        return;
    // Without this, each setItem would emit itemChanged, and the handler would store the
    // half-filled grid as a user's change.
    const QSignalBlocker block(t);
    const QStringList rows = list(id);
    if (id == QLatin1String("PPersGrid") || id == QLatin1String("EPersGrid")) {
        // One column more than the data: column 0 has an empty heading and no items, and cell c of
        // a row stands in column c + 1.
        t->setColumnCount(1 + kRelationCells);
        t->setHorizontalHeaderLabels(QStringList{QString()} + RelationGridHeadings());
        t->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList cells = RelationCells(rows.at(r));
            for (int c = 0; c < kRelationCells; ++c)
                t->setItem(r, c + 1, new QTableWidgetItem(cells.at(c)));
        }
        t->setColumnWidth(0, 10);
        t->setColumnWidth(1, 44);
        for (int c = 2; c <= kRelationCells; ++c)
            t->setColumnWidth(c, 135);
    } else if (id == QLatin1String("IntNetGrid")) {
        const QStringList uses = InternetGridUses();
        t->setColumnCount(3);
        t->setHorizontalHeaderLabels({QString(), QStringLiteral("Zuordnung"), QStringLiteral("Internet-Adresse")});
        // The number of rows is fixed, and addresses missing from the stored list show as empty
        // cells. After the first edit the handler therefore passes all 18 entries to userSet,
        // blank ones included.
        t->setRowCount(18);
        for (int r = 0; r < 18; ++r) {
            auto* n = new QTableWidgetItem(QString::number(r + 1));
            // Enabled without the editable flag: the number is shown normally but cannot be
            // changed. Only the address column accepts input.
            n->setFlags(Qt::ItemIsEnabled);
            t->setItem(r, 0, n);
            auto* u = new QTableWidgetItem(uses.at(r));
            u->setFlags(Qt::ItemIsEnabled);
            t->setItem(r, 1, u);
            t->setItem(r, 2, new QTableWidgetItem(r < rows.size() ? rows.at(r) : QString()));
        }
        t->setColumnWidth(0, 28);
        t->setColumnWidth(1, 300);
        t->horizontalHeader()->setStretchLastSection(true);
    } else if (id == QLatin1String("StringGrid1")) {
        // The handler reads this grid back column by column, starting at column 1, so the layout
        // set up here has to agree with that order.
        SetupPresetGrid(t, rows);
    } else {  // the period limits: numbered rows, the year in column 1
        t->setColumnCount(2);
        t->horizontalHeader()->setVisible(false);
        t->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            auto* n = new QTableWidgetItem(QString::number(r + 1));
            n->setFlags(Qt::ItemIsEnabled);
            t->setItem(r, 0, n);
            t->setItem(r, 1, new QTableWidgetItem(rows.at(r)));
        }
        t->setColumnWidth(0, 24);
        t->setColumnWidth(1, 60);
        // Room for eight rows of 20 pixels, the row height set in makeControl, plus 6: 166 pixels.
        t->setMinimumHeight(20 * 8 + 6);
    }
}

// The argument is the option id passed on by makeControl. The dialog opens on the stored colour,
// and cancelling it leaves the option unchanged. An accepted colour is packed by fromColour and
// handed to setValue rather than userSet.
void TFEinst::PanelMannDblClick(const QString& panel) {
    QColorDialog dialog(toColour(value(panel).toInt()), this);
    if (ui::interaction().execDialog(dialog) == QDialog::Accepted)
        setValue(panel, fromColour(dialog.selectedColor()));
}
