// The list template pages of the settings dialog ("Listenvorlage Vorfahren" and
// "Listenvorlage Nachfahren"): the buttons, the status and count lines, and the menu items
// of the dialog's "Datei" menu that load and save templates. The work itself is done by
// settings::ListTemplates and settings::AutoTemplates.

#include "common/fileservices.h"
#include "settings/autotemplates.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using settings::TemplateKind;
namespace o = settings::options;

namespace {

// Control names on the descendant page mostly add a 2, as in LstStatus and LstStatus2. Label21 and
// Label77 do not follow this pattern, so they are chosen by kind where they are used.
QString sfx(TemplateKind kind) { return kind == TemplateKind::Ancestors ? QString() : QStringLiteral("2"); }

}  // namespace

// Connects the dialog with the objects that do the work. The dialog keeps plain pointers, and the
// hooks and menu handlers capture templates directly, so the object has to stay alive as long as
// they can run. With a null templates nothing is wired and the page's buttons do nothing.
void TFEinst::setListTemplates(settings::ListTemplates* templates, settings::AutoTemplates* builds) {
    listTemplates_ = templates;
    autoTemplates_ = builds;
    if (!templates)
        return;
    templates->changed = [this](TemplateKind kind) { showListTemplate(kind); };
    // Lets Qt deliver waiting events, such as a click on the abort button, in the middle of long
    // work.
    templates->processEvents = [] { QCoreApplication::processEvents(); };
    // TabSheet4 is a page of the outer control PageCont1; TabSheet15 and TabSheet16 are the
    // ancestor and descendant pages inside it, so the outer page is selected first.
    templates->showTemplatePage = [this](TemplateKind kind) {
        setActivePage(QStringLiteral("TabSheet4"));
        setActivePage(kind == TemplateKind::Ancestors ? QStringLiteral("TabSheet15") : QStringLiteral("TabSheet16"));
        ShowSettingsPage();
        setActivePage(QStringLiteral("TabSheet4"));
        setActivePage(kind == TemplateKind::Ancestors ? QStringLiteral("TabSheet15") : QStringLiteral("TabSheet16"));
    };
    hooks.restoreListTemplates = [templates] { templates->RestoreListTemplates(); };
    hooks.refreshListTemplateCounts = [templates] {
        templates->LstComboBoxDropDown(TemplateKind::Ancestors);
        templates->LstComboBoxDropDown(TemplateKind::Descendants);
    };
    // Must follow the assignment of listTemplates_, which the menu handlers copy.
    wireListTemplateMenu();
    const int innerPage = idx(QStringLiteral("PageCont2"));
    // valueChanged reports an option by its index, so the index of PageCont2 is looked up once and
    // compared here. Changes that arrive while loading_ is not 0 are ignored.
    connect(&store_, &settings::OptionStore::valueChanged, this, [this, innerPage](int i) {
        if (i == innerPage && loading_ == 0)
            PageCont2Change();
    });
}

// Brings the menu and the dialog in line with the current page. The menu items are set first and
// on any page, so that they also disappear when the user leaves the templates; the rest applies to
// the template page only.
void TFEinst::PageCont2Change() {
    static const char* const ancestorItems[] = {"ListenvorlageLaden1", "Listenvorlagehinzufgen1",
                                                "ListenvorlageausTabelleLaden1", "ListenvorlageSpeichern1"};
    static const char* const descendantItems[] = {"ListenVorlageLaden2", "ListenvorlageausTabelleLaden2",
                                                  "ListenVorlageSpeichern2"};
    // The template items belong to the list template page; on every other page they hide.
    const bool onPage = text(QStringLiteral("PageCont1")) == QLatin1String("TabSheet4");
    // Any inner page other than TabSheet16 counts as the ancestor page.
    const bool anc = text(QStringLiteral("PageCont2")) != QLatin1String("TabSheet16");
    for (const char* name : ancestorItems)
        setUiVisible(QStringLiteral("menu:") + QLatin1String(name), onPage && anc);
    for (const char* name : descendantItems)
        setUiVisible(QStringLiteral("menu:") + QLatin1String(name), onPage && !anc);
    if (!onPage || !listTemplates_)
        return;
    const QString kindId = anc ? o::LVGrp : o::LVGrp2;
    QStringList kinds = items(kindId);
    const QString caption = QStringLiteral("Stämme ") + selectedText(o::FNGrp);
    // The last item of the kind list carries the name of the selected family-name rule. The list
    // is set again only if that text differs, which avoids a needless update.
    if (!kinds.isEmpty() && kinds.last() != caption) {
        kinds.last() = caption;
        setItems(kindId, kinds);
    }
    setWindowTitle(QStringLiteral("Einstellungen  ") + ShortenPathForDisplay(anc ? dbState().LstFileN : dbState().LstFileN2));
    if (QWidget* b = controls_.value(QStringLiteral("VFLVRedundanzBtn")))
        b->setEnabled(!listTemplates_->entries(TemplateKind::Ancestors).isEmpty());
    // The abort button serves a running build only.
    if (QWidget* b = controls_.value(QStringLiteral("AbortBtn")))
        b->setEnabled(listTemplates_->get(TemplateKind::Ancestors).building);
}

void TFEinst::wireListTemplateMenu() {
    // An item that is not in the menu is passed over. Wiring an item also enables it.
    auto wire = [this](const char* name, std::function<void()> handler) {
        QAction* a = menuItems_.value(QLatin1String(name));
        if (!a)
            return;
        a->setEnabled(true);
        // triggered passes a bool that the handlers do not take, so a lambda without parameters
        // stands between them.
        connect(a, &QAction::triggered, this, [handler] { handler(); });
    };
    // The handlers run long after this function has returned, so they capture this pointer by
    // value.
    settings::ListTemplates* t = listTemplates_;
    wire("ListenvorlageLaden1", [t] { t->ListenvorlageLaden1Click(0); });
    wire("Listenvorlagehinzufgen1", [t] { t->ListenvorlageLaden1Click(1); });
    // "Listenvorlage laden aus..." opens a submenu: "Tabelle..." or "GruppenListe...".
    auto fromTable = [this, t](const char* name, const char* tableItem, const char* groupItem, int tag) {
        QAction* a = menuItems_.value(QLatin1String(name));
        if (!a)
            return;
        auto* sub = new QMenu(this);
        const std::pair<const char*, QString> choices[] = {{tableItem, QStringLiteral("Tabelle...")},
                                                           {groupItem, QStringLiteral("GruppenListe...")}};
        // k is 0 for the table and 1 for the group list. A base tag of 11 therefore yields 11 and
        // 12, and 21 yields 21 and 22, the codes that LoadTemplateFromTable takes apart.
        for (int k = 0; k < 2; ++k) {
            QAction* choice = sub->addAction(choices[k].second);
            choice->setObjectName(QLatin1String(choices[k].first));
            menuItems_.insert(choice->objectName(), choice);
            connect(choice, &QAction::triggered, this, [t, tag, k] { t->ListenvorlageausTabelleLaden(tag + k); });
        }
        a->setMenu(sub);
        a->setEnabled(true);
    };
    fromTable("ListenvorlageausTabelleLaden1", "abelle1", "GruppenListe1", 11);
    wire("ListenvorlageSpeichern1", [t] { t->ListenvorlageSpeichern1Click(); });
    wire("ListenVorlageLaden2", [t] { t->ListenVorlageLaden2Click(); });
    fromTable("ListenvorlageausTabelleLaden2", "abelle2", "GruppenListe2", 21);
    wire("ListenVorlageSpeichern2", [t] { t->ListenVorlageSpeichern2Click(); });
}

// Copies the state of one template into the controls of its page. A label or button that is not
// registered is skipped, so a change may be reported before the page has been built.
void TFEinst::showListTemplate(TemplateKind kind) {
    if (!listTemplates_)
        return;
    const settings::ListTemplate& t = listTemplates_->get(kind);
    const bool anc = kind == TemplateKind::Ancestors;
    store_.setValue(idx(anc ? o::LstComboBox : o::LstComboBox2), t.entries);
    if (auto* status = qobject_cast<QLabel*>(controls_.value(QStringLiteral("LstStatus") + sfx(kind))))
        status->setText(t.status);
    if (auto* label = qobject_cast<QLabel*>(controls_.value(anc ? QStringLiteral("Label21") : QStringLiteral("Label77"))))
        label->setText(t.label);
    // The abort button is enabled while a build of the template runs.
    if (QWidget* b = controls_.value(anc ? QStringLiteral("AbortBtn") : QStringLiteral("AbortBtn2")))
        b->setEnabled(t.building);
    // The redundancy check needs entries to check.
    if (anc)
        if (QWidget* b = controls_.value(QStringLiteral("VFLVRedundanzBtn")))
            b->setEnabled(!t.entries.isEmpty());
    // The name-stem kind names the family-name rule in force.
    const QString kindId = anc ? o::LVGrp : o::LVGrp2;
    QStringList kinds = items(kindId);
    const QString caption = QStringLiteral("Stämme ") + selectedText(o::FNGrp);
    if (!kinds.isEmpty() && kinds.last() != caption) {
        kinds.last() = caption;
        setItems(kindId, kinds);
    }
}

// Builds the controls of one template page; a page other than TabSheet15 gets the descendant set.
// Each control is registered in controls_ under its object name, the key by which showListTemplate
// and PageCont2Change find it again.
void TFEinst::addListTemplateControls(const QString& page, QVBoxLayout* column) {
    const TemplateKind kind = page == QLatin1String("TabSheet15") ? TemplateKind::Ancestors : TemplateKind::Descendants;
    const bool anc = kind == TemplateKind::Ancestors;
    const QString s = sfx(kind);
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    auto* status = new QLabel;
    status->setObjectName(QStringLiteral("LstStatus") + s);
    controls_.insert(status->objectName(), status);
    auto* count = new QLabel;
    count->setObjectName(anc ? QStringLiteral("Label21") : QStringLiteral("Label77"));
    controls_.insert(count->objectName(), count);
    grid->addWidget(status, 0, 0, 1, 2);
    grid->addWidget(count, 1, 0, 1, 2);

    // Creates, registers and places one button and returns it, so that the caller can disable it
    // at once. listTemplates_ is tested at the click, not here, so the page can be built before
    // the templates are set and the handlers need no test of their own.
    auto button = [&](const QString& name, const QString& caption, int row, int col, std::function<void()> handler) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        controls_.insert(name, b);
        grid->addWidget(b, row, col);
        // The handler is copied into the connection because the locals of this function are gone
        // when the click comes.
        connect(b, &QPushButton::clicked, this, [this, handler] {
            if (listTemplates_)
                handler();
        });
        return b;
    };
    // Runs at the click, so it sees the selection of that moment. -1 means no list or no selected
    // row, which LstDelBtnClick ignores.
    auto selectedRow = [this, anc] {
        auto* list = qobject_cast<QListWidget*>(controls_.value(anc ? o::LstComboBox : o::LstComboBox2));
        return list ? list->currentRow() : -1;
    };
    button(QStringLiteral("LstAddBtn") + s, QStringLiteral("Person hinzufügen"), 2, 0,
           [this, kind] { listTemplates_->LstAddBtnClick(kind); });
    button(QStringLiteral("LstDelBtn") + s, QStringLiteral("Eintrag entfernen"), 2, 1,
           [this, kind, selectedRow] { listTemplates_->LstDelBtnClick(kind, selectedRow()); });
    button(QStringLiteral("LstClearBtn") + s, QStringLiteral("neue Liste"), 3, 0,
           [this, kind] { listTemplates_->LstClearBtnClick(kind); });
    // The test inside button covers listTemplates_ only, so autoTemplates_ needs its own.
    button(QStringLiteral("LstAutoBtn") + s, QStringLiteral("Liste automatisch erzeugen"), 3, 1, [this, anc] {
        if (!autoTemplates_)
            return;
        if (anc)
            autoTemplates_->LstAutoBtnClick();
        else
            autoTemplates_->LstAutoBtn2Click();
    });
    // Enabled only while a build runs (showListTemplate).
    button(anc ? QStringLiteral("AbortBtn") : QStringLiteral("AbortBtn2"), QStringLiteral("Automatische Erstellung abbrechen"),
           4, 0, [this] { listTemplates_->AbortBtnClick(); })
        ->setEnabled(false);
    button(anc ? QStringLiteral("alsTabelle1") : QStringLiteral("alsTabelle2"), QStringLiteral("als Tabelle..."), 4, 1,
           [this, anc] { listTemplates_->alsTabelle1Click(anc ? 1 : 2); });
    if (anc) {
        // Only the ancestor page has row 5, as noEinzelpersClick works on the ancestor entries
        // alone.
        button(QStringLiteral("Button5"), QStringLiteral("Einzelpersonen entfernen"), 5, 0,
               [this] { listTemplates_->noEinzelpersClick(); });
        button(QStringLiteral("VFLVRedundanzBtn"), QStringLiteral("Redundanzprüfung"), 5, 1,
               [this] { listTemplates_->VFLVRedundanzBtnClick(); })
            ->setEnabled(false);
    }
    column->addWidget(box);
    // Has to come after the controls are registered; earlier, the lookups would find nothing and
    // the lines would stay blank until the next change.
    showListTemplate(kind);
}
