// The window side of editing persons: buttons of the pages "neu als", "zuordnen als" and
// "lösen zu", the items of the menu "Bearbeiten", the keys of the person's fields, the
// date, age and calendar handling of the date edits, and the delete with its question.

#include "mainwindow/dberrorguard.h"
#include "mainwindow/editing.h"
#include "mainwindow/querylink.h"

#include "commonwin/kalend.h"
#include "common/dates.h"
#include "common/showmessage.h"
#include "familydb/deletion.h"
#include "familydb/editing.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/linking.h"
#include "mainwindow/dateedits.h"
#include "mainwindow/editkeys.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QTabWidget>

#include <map>

namespace optid = settings::options;

namespace {

namespace f = familydb::fields;
using familydb::PersonEditSession;

// The person's fields in the order Page Up and Page Down step through.
const char* const kFieldOrder[] = {
    "EditFName",  "EditFName2", "EditVName",   "EditVName2",  "EditHerkunft", "EditG",       "EditR",
    "GDatEdit",   "GDatCombo",  "EditGebOrt",  "GOrtCombo",   "TDatEdit",     "TDatCombo",   "EditTaufOrt",
    "TOrtCombo",  "EditTaufPat", "SDatEdit",   "SDatCombo",   "EditSterOrt",  "SOrtCombo",   "BDatEdit",
    "BDatCombo",  "EditBestOrt", "BOrtCombo",  "EditTodesUrs", "EditSignatur", "EditVSig",   "EditStatus",
    "EditQuellen"};

// The six date edits are recognised by object name. Dragging, F12, filling from the record and
// writing back all branch on this test, so a new date edit has to be named here and in the list
// inside dateEdits(), or it is treated as a plain text field.
bool isDateEdit(const QObject* o) {
    static const QStringList names{QStringLiteral("GDatEdit"), QStringLiteral("TDatEdit"), QStringLiteral("SDatEdit"),
                                   QStringLiteral("BDatEdit"), QStringLiteral("GDat2Edit"), QStringLiteral("SDat2Edit")};
    return names.contains(o->objectName());
}

// The key code of the editing rules (a virtual-key number) for a Qt key.
int windowsKey(const QKeyEvent* e) {
    // Qt numbers letters and digits by their ASCII codes, which are also their virtual-key
    // numbers, so these pass through unchanged: Key_A is 65 on both sides. The other keys need the
    // translation below, because HandleEditKey and IsNonEditingKey work with the virtual-key
    // numbers.
    const int k = e->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;
    // The function keys are consecutive in both numberings, so an offset is enough: F1 gives 112
    // and F12 gives 112 + 11 = 123, the number HandleEditKey tests for the calendar.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Delete: return 46;
    case Qt::Key_ScrollLock: return 145;
    // A key that produces text but has no entry above, such as a comma or an umlaut, is reported
    // as the letter A so that it counts as typing. A key without text gives 0.
    default: return e->text().isEmpty() ? 0 : 'A';
    }
}

// The private drag format. Its data is the object name of the field the drag started from, written
// by FieldDragData and read back by dragOverOrDrop to find that field again.
const QString kFieldMime = QStringLiteral("application/x-vorlind-field");

// Controls the editing of the person shown in the main window. Buttons, menu items and keys end in
// a few commands (startNew, startEdit, post, cancel, assignShown, detachFrom) that call the
// session and then bring the fields, menu and display back in line. Whether an edit is open is not
// stored here: editing() asks the person table, and the table's state events call stateChanged().
// Typed text stays in the widgets until post() or ApplyConfirmedPresets() moves it to the record.
// The class has no Q_OBJECT macro, so qobject_cast cannot be used on it.
class PersonEditing : public QObject {
public:
    // The window becomes the QObject parent and so owns the controller. The buttons and menu must
    // exist before UpdateEditMenu() runs at the end, since that call enables the items by name.
    explicit PersonEditing(TFormA& main) : QObject(&main), m_(main), session_(main.database()) {
        // The free functions at the end of the file find the controller by this name among the
        // window's direct children, so the name and the parent must stay as they are.
        setObjectName(QStringLiteral("PersonEditing"));
        buildButtons();
        buildMenu();
        for (QWidget* w : m_.personFields) {
            w->installEventFilter(this);
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                e->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(e, &QLineEdit::customContextMenuRequested, this, [this, e](const QPoint& at) { popup(e, at); });
            }
        }
        // The age edit gets its filter separately because HandleEditKey gives it a rule of its
        // own, and setFieldsWritable() likewise handles it outside the loop over personFields.
        m_.AltEdit->installEventFilter(this);
        // Binds the handler to the moment the edit is left; a name the window does not have is
        // skipped. Baptism and burial have handlers of their own because they may also fill the
        // birth or death date; the other four edits share GDatEditExit, which learns from sender()
        // which one was left.
        auto connectExit = [this](const char* name, void (PersonEditing::*handler)()) {
            if (auto* e = m_.findChild<QLineEdit*>(QString::fromLatin1(name)))
                connect(e, &QLineEdit::editingFinished, this, handler);
        };
        connectExit("TDatEdit", &PersonEditing::TDatEditExit);
        connectExit("BDatEdit", &PersonEditing::BDatEditExit);
        connectExit("GDatEdit", &PersonEditing::GDatEditExit);
        connectExit("SDatEdit", &PersonEditing::GDatEditExit);
        connectExit("GDat2Edit", &PersonEditing::GDatEditExit);
        connectExit("SDat2Edit", &PersonEditing::GDatEditExit);
        connect(m_.AltEdit, &QLineEdit::editingFinished, this, &PersonEditing::AltEditExit);
        m_.ATab->beforeEdit.subscribe(this, [this](db::Table&) {
            if (!db().isBusy())
                InsertEditMask();
        });
        m_.ATab->beforeInsert.subscribe(this, [this](db::Table&) {
            if (!db().isBusy())
                InsertEditMask();
        });
        // Opening and closing the table are subscribed as well as its state changes, so that the
        // fields are locked and the menu is right in those cases too. stateChanged() works
        // everything out afresh, so being called twice for one change does no harm.
        m_.ATab->stateChanged.subscribe(this, [this] { stateChanged(); });
        m_.ATab->afterOpen.subscribe(this, [this](db::Table&) { stateChanged(); });
        m_.ATab->afterClose.subscribe(this, [this](db::Table&) { stateChanged(); });
        editkeys::InstallWheelHook(&m_);
        subscribeSubRecordEvents();
        UpdateEditMenu();
    }

    PersonEditSession& session() { return session_; }

    // The edit popup of a person field: 1 cut, 2 copy, 3 paste, 4 delete, 5 select all,
    // 6 copy all. Cutting, pasting and deleting unlock the person without asking for the
    // automatic unlock option.
    void PopupAction(QLineEdit* e, int tag) {
        // Answers whether the person can be changed now, whether it was already being edited or
        // has just been unlocked. The state is asked again at the end instead of relying on the
        // result of StartEdit(), so a refused unlock leaves the text alone.
        auto unlock = [this] {
            if (!editing() && familydb::CheckTablesIdle(db()) && session_.StartEdit())
                setFieldsWritable(true);
            return editing();
        };
        switch (tag) {
        case 1:
            if (unlock())
                e->cut();
            break;
        case 2: e->copy(); break;
        case 3:
            if (unlock())
                e->paste();
            break;
        case 4:
            if (unlock())
                e->del();
            break;
        case 5: e->selectAll(); break;
        case 6:
            e->selectAll();
            e->copy();
            break;
        default: break;
        }
    }

    void popup(QLineEdit* e, const QPoint& at) {
        QMenu menu;
        menu.setObjectName(QStringLiteral("PopupMenu4"));
        const char* captions[] = {"Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Alles markieren", "Alles kopieren"};
        for (int tag = 1; tag <= 6; ++tag) {
            // The action carries its tag, 1 to 6, as data, and the caption is found at tag - 1.
            // PopupAction() relies on these numbers, so the order of the captions must not change
            // without its switch.
            QAction* a = menu.addAction(QString::fromUtf8(captions[tag - 1]));
            a->setData(tag);
            if (tag == 1 || tag == 2 || tag == 4)
                a->setEnabled(e->hasSelectedText());
            else if (tag == 3)
                a->setEnabled(QGuiApplication::clipboard() && !QGuiApplication::clipboard()->text().isEmpty());
        }
        // exec() waits until the menu is closed and returns null when nothing was chosen, in which
        // case nothing happens.
        if (QAction* chosen = menu.exec(e->mapToGlobal(at)))
            PopupAction(e, chosen->data().toInt());
    }

    // The record events of marriages and life phases, whoever edits them (the grid, code).
    void subscribeSubRecordEvents() {
        db::Table* e = m_.ETab;
        db::Table* l = m_.LTab;
        e->afterInsert.subscribe(this, [this](db::Table&) {
            // The defaults need a person to attach the marriage to, so nothing is filled in while
            // the person table is closed or empty, or while the database is busy.
            if (db().isBusy() || !m_.ATab->isActive() || m_.ATab->isEmpty())
                return;
            familydb::MarriageInsertDefaults(db(), db().state().CurrentPN, m_.ATab->fieldByName(f::Geschl).asString());
        });
        e->beforePost.subscribe(this, [this](db::Table&) { familydb::MarriageBeforePost(db()); });
        e->afterPost.subscribe(this, [this](db::Table& t) {
            if (db().isBusy())
                return;
            const int pn = db().state().CurrentPN;
            familydb::ShowPlainMessages(familydb::MarriagePlausibility(db(), pn, limits()));
            const int pnm = t.fieldByName(f::PNM).asInteger();
            const int pnf = t.fieldByName(f::PNF).asInteger();
            // The partner on the other side of the marriage gets a new change date. With person 12
            // shown and a marriage of PNM 12 and PNF 34, pn equals pnm and 34 is passed; with
            // person 34 shown, 12 is passed.
            familydb::TouchActDate(db(), pn, pn == pnm ? pnf : pnm);
            t.flushBuffers();
        });
        l->beforePost.subscribe(this, [this](db::Table&) { familydb::LifePhaseBeforePost(db()); });
        l->afterPost.subscribe(this, [this](db::Table& t) {
            // While the session still wants to preset the life phases, a post brings no
            // plausibility messages and no new change date.
            if (db().isBusy() || session_.lifePhasePresetWanted())
                return;
            const int pn = db().state().CurrentPN;
            familydb::ShowPlainMessages(familydb::LifePhasePlausibility(db(), pn, limits()));
            familydb::TouchActDate(db(), pn);
            t.flushBuffers();
        });
    }
    familydb::PlausibilityLimits limits() const { return familydb::PlausibilityLimits::fromOptions(m_.database().options()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        // Returning true from the filter keeps the event from the field, returning false lets the
        // field handle it as usual. The casts give null for a watched widget of another kind, such
        // as a combo in the drag handlers, and the handlers answer false for that.
        case QEvent::KeyPress: return HandleEditKey(qobject_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove: return dragStart(qobject_cast<QLineEdit*>(watched), static_cast<QMouseEvent*>(event));
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return dragOverOrDrop(qobject_cast<QLineEdit*>(watched), static_cast<QDropEvent*>(event));
        default: return false;
        }
    }

private:
    familydb::FamilyDatabase& db() { return m_.database(); }
    // The one test for an open edit. It covers changing an existing person and inserting a new
    // one, and is false for a closed table, so the state is not asked of a table that is not open.
    bool editing() const {
        return m_.ATab->isActive() &&
               (m_.ATab->state() == db::TableState::Edit || m_.ATab->state() == db::TableState::Insert);
    }
    QLineEdit* edit(const char* name) const { return m_.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    double referenceKekule() const {
        QString t = m_.KekBox->currentText().trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return t.toDouble();
    }

    // ---- building
    QPushButton* button(QWidget* page, const char* name, const char* caption, std::function<void()> handler) {
        auto* b = new QPushButton(QString::fromUtf8(caption), page);
        b->setObjectName(QString::fromLatin1(name));
        // A button is never narrower than its caption: German captions stay readable.
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this, [handler] { handler(); });
        // The first button of a page creates its layout and later ones join it, so the buttons
        // stand in the order of the calls. buildButtons() then casts the layout to QHBoxLayout to
        // add the stretch at the end.
        if (!page->layout())
            new QHBoxLayout(page);
        page->layout()->setContentsMargins(2, 2, 2, 2);
        page->layout()->addWidget(b);
        return b;
    }

    void buildButtons() {
        QWidget* fresh = m_.findChild<QWidget*>(QStringLiteral("TabSheet1"));
        QWidget* assign = m_.findChild<QWidget*>(QStringLiteral("TabSheet2"));
        QWidget* detach = m_.findChild<QWidget*>(QStringLiteral("TabSheet3"));
        // All three pages are needed. If one is missing, the function ends before the step buttons
        // are given their size policy and before the page change is connected.
        if (!fresh || !assign || !detach)
            return;
        using namespace familydb;
        button(fresh, "Vat1Btn", "Vater", [this] { startNew(KindFather); });
        button(fresh, "Mut1Btn", "Mutter", [this] { startNew(KindMother); });
        button(fresh, "Part1Btn", "Partner", [this] { startNew(KindPartner); });
        button(fresh, "Kind1Btn", "Kind", [this] { startNew(KindChild); });
        button(fresh, "Geschw1Btn", "Geschw.", [this] { startNew(KindSibling); });
        button(fresh, "EinzPersBtn", "EinzelPers.", [this] { Einzelperson1Click(); });
        // The button is made with an empty handler and connected afterwards, because its handler
        // needs the button itself: ShowRelationMenu() opens the menu at the button's lower edge.
        // The same is done on the other two pages.
        QPushButton* pate1 = button(fresh, "Pate1Btn", "VerbPers", [] {});
        connect(pate1, &QPushButton::clicked, this, [this, pate1] { ShowRelationMenu(1, pate1); });
        static_cast<QHBoxLayout*>(fresh->layout())->addStretch(1);
        button(assign, "P1MerkBtn", "P1 merken", [this] { Personmerken1Click(); });
        button(assign, "Vat2Btn", "Vater", [this] { assignShown(KindFather); });
        button(assign, "Mut2Btn", "Mutter", [this] { assignShown(KindMother); });
        button(assign, "Part2Btn", "Partner", [this] { assignShown(KindPartner); });
        button(assign, "Kind2Btn", "Kind", [this] { assignShown(KindChild); });
        button(assign, "Geschw2Btn", "Geschw.", [this] { assignShown(KindSibling); });
        QPushButton* pate2 = button(assign, "Pate2Btn", "VerbPers", [] {});
        connect(pate2, &QPushButton::clicked, this, [this, pate2] { ShowRelationMenu(2, pate2); });
        static_cast<QHBoxLayout*>(assign->layout())->addStretch(1);
        button(detach, "P1MerkenBtn", "P1 merken", [this] { Personmerken1Click(); });
        button(detach, "Vat3Btn", "Vater", [this] { detachFrom(KindFather); });
        button(detach, "Mut3Btn", "Mutter", [this] { detachFrom(KindMother); });
        button(detach, "Part3Btn", "Partner", [this] { detachFrom(KindPartner); });
        QPushButton* pate3 = button(detach, "Pate3Btn", "VerbPers", [] {});
        connect(pate3, &QPushButton::clicked, this, [this, pate3] { ShowRelationMenu(4, pate3); });
        static_cast<QHBoxLayout*>(detach->layout())->addStretch(1);
        // The panels keep their place when their step button is hidden.
        for (QPushButton* b : {m_.VatBtn, m_.MutBtn, m_.PartBtn}) {
            QSizePolicy p = b->sizePolicy();
            p.setRetainSizeWhenHidden(true);
            b->setSizePolicy(p);
        }
        connect(m_.PageControl1, &QTabWidget::currentChanged, this, [this] {
            // A change of page ends an assignment that was under way as far as the buttons are
            // concerned. The person remembered in the session is not touched and remains the
            // reference for assignShown().
            person1Remembered_ = false;
            UpdateRelativeButtons();
        });
    }

    // Creates a menu item whose handler runs inside RunReportingDbErrors, so that a failure ends
    // in a message. With before left at null, insertAction() appends, which is what the submenus
    // use; the object name is the key by which enableItem() is later called.
    QAction* item(QMenu* menu, const char* name, const char* caption, std::function<void()> handler,
                  QAction* before = nullptr) {
        auto* a = new QAction(QString::fromUtf8(caption), menu);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [handler] { RunReportingDbErrors(handler); });
        menu->insertAction(before, a);
        return a;
    }

    void buildMenu() {
        auto* bearb = m_.findChild<QMenu*>(QStringLiteral("Bearbeiten1"));
        if (!bearb)
            return;
        // The first item is noted before anything is added. Everything is then inserted in front
        // of this same item, so the new entries appear in the order of the calls and above the
        // existing ones. In an empty menu it is null and the entries are simply appended.
        QAction* first = bearb->actions().isEmpty() ? nullptr : bearb->actions().first();
        using namespace familydb;
        item(bearb, "ndernergnzen1", "&ändern / ergänzen", [this] { startEdit(); }, first);
        item(bearb, "abspeichern1", "&speichern", [this] { post(); }, first);
        item(bearb, "rckgngig1", "&rückgängig", [this] { cancel(); }, first);
        // A look at the names already present while a person is typed.
        item(bearb, "NamenListe2", "NamenListe anzeigen", [this] { showNameList(); }, first);
        item(bearb, "Personlschen1", "Person &löschen", [this] { deletePerson(); }, first);
        bearb->insertSeparator(first);
        item(bearb, "Einzelperson1", "&Einzelperson", [this] { Einzelperson1Click(); }, first);
        auto* neu = new QMenu(QStringLiteral("neu als"), bearb);
        neu->setObjectName(QStringLiteral("neuals1"));
        item(neu, "Vater1", "Vater", [this] { startNew(KindFather); });
        item(neu, "Mutter1", "Mutter", [this] { startNew(KindMother); });
        item(neu, "Partnerin1", "&Partner(in)", [this] { startNew(KindPartner); });
        item(neu, "Kind1", "Kind", [this] { startNew(KindChild); });
        item(neu, "Geschwister1", "&Geschwister", [this] { startNew(KindSibling); });
        item(neu, "PatePatin1", "Verbundene Person", [this] { ShowRelationMenu(1, nullptr); });
        bearb->insertMenu(first, neu);
        auto* zu = new QMenu(QStringLiteral("zuordnen als"), bearb);
        zu->setObjectName(QStringLiteral("zuordnenals1"));
        item(zu, "Personmerken1", "1.) Person 1 merken", [this] { Personmerken1Click(); });
        item(zu, "Vater2", "Vater", [this] { assignShown(KindFather); });
        item(zu, "Mutter2", "Mutter", [this] { assignShown(KindMother); });
        item(zu, "Partnerin2", "Partner", [this] { assignShown(KindPartner); });
        item(zu, "Kind2", "Kind", [this] { assignShown(KindChild); });
        item(zu, "Geschwister2", "Geschw.", [this] { assignShown(KindSibling); });
        item(zu, "PatePatin2", "Verbundene Person", [this] { ShowRelationMenu(2, nullptr); });
        bearb->insertMenu(first, zu);
        auto* los = new QMenu(QStringLiteral("lösen zu"), bearb);
        los->setObjectName(QStringLiteral("loesenzu1"));
        item(los, "Vater3", "Vater", [this] { detachFrom(KindFather); });
        item(los, "Mutter3", "Mutter", [this] { detachFrom(KindMother); });
        item(los, "Partnerin3", "&Partner(in)", [this] { detachFrom(KindPartner); });
        item(los, "PatePatin3", "Verbundene Person", [this] { ShowRelationMenu(4, nullptr); });
        bearb->insertMenu(first, los);
        bearb->insertSeparator(first);
    }

    // ---- states
    void setFieldsWritable(bool on) {
        for (QWidget* w : m_.personFields) {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setReadOnly(!on);
            else if (auto* c = qobject_cast<QComboBox*>(w))
                c->setEnabled(on);
        }
        m_.AltEdit->setReadOnly(!on);
    }

    void stateChanged() {
        if (!editing())
            CancelEditMask();
        setFieldsWritable(editing());
        UpdateEditMenu();
    }

    // ---- the masks of the date edits while a person is edited or inserted
    // Looked up once: every state change of the person table asks for them, and a search of
    // the window's whole widget tree each time costs more the more the window holds.
    QList<QLineEdit*> dateEdits() const {
        if (dateEdits_.isEmpty()) {
            for (const char* name : {"GDatEdit", "TDatEdit", "SDatEdit", "BDatEdit", "GDat2Edit", "SDat2Edit"}) {
                if (QLineEdit* e = edit(name))
                    dateEdits_ << e;
            }
        }
        QList<QLineEdit*> list;
        for (const QPointer<QLineEdit>& e : dateEdits_) {
            if (e)
                list << e.data();
        }
        return list;
    }
    mutable QList<QPointer<QLineEdit>> dateEdits_;
    // The date edits take dates as they are written ("um 1850", "1750", "3.1850"): no mask
    // keeps the caret at the end of an empty field or turns "um 1850" into "18.50.".
    void InsertEditMask() {}
    void CancelEditMask() {
        for (QLineEdit* e : dateEdits()) {
            if (e->inputMask().isEmpty())
                continue;
            // The text is taken before the mask is removed, because dateText() decides by the mask
            // how to read the edit.
            const QString text = dateText(e);
            e->setInputMask(QString());
            e->setText(text);
        }
    }
    // The display form of a date edit, with or without its mask ("_" and missing digits
    // as blanks).
    static QString dateText(const QLineEdit* e) {
        if (!e)
            return QString();
        // Without a mask the result is the bare date: words such as "um" are split off by
        // dateedits::read() and have to be asked for separately through qualifier().
        return e->inputMask().isEmpty() ? dateedits::read(e).display : NormaliseDateInput(e->displayText());
    }

    void showNameList() {
        if (!editing())
            return;
        const QLineEdit* surname = edit("EditFName");
        const QLineEdit* given = edit("EditVName");
        // The lookup text has the form "surname, given name", taken from the edits and not from
        // the record, since typed names reach the record only later.
        querylink::NamenlisteLookup(m_, (surname ? surname->text() : QString()) + QStringLiteral(", ") +
                                            (given ? given->text() : QString()));
    }

    // The two groups of items exclude each other: starting an edit or a deletion needs a table in
    // the browse state, while saving, undoing and the name list need an open edit. With the table
    // closed both conditions are false and all six items are disabled.
    void UpdateEditMenu() {
        const bool open = m_.ATab->isActive();
        const bool browsing = open && m_.ATab->state() == db::TableState::Browse;
        const bool busy = editing();
        for (const char* name : {"Einzelperson1", "ndernergnzen1", "Personlschen1"})
            m_.enableItem(QString::fromLatin1(name), browsing);
        for (const char* name : {"abspeichern1", "rckgngig1", "NamenListe2"})
            m_.enableItem(QString::fromLatin1(name), busy);
    }

    // The edits show the record being inserted or edited (the date edits too, unless
    // `dates` is false: their typed text is not in the record before the post).
    void fillEditsFromRecord(bool dates = true) {
        db::Table* a = m_.ATab;
        for (QWidget* w : m_.personFields) {
            auto* e = qobject_cast<QLineEdit*>(w);
            const QString field = w->property("dataField").toString();
            // Combos, widgets without a field name and fields the table does not have are passed
            // over, so a field can be missing from the table without an error.
            if (!e || field.isEmpty() || !a->hasField(field) || (!dates && isDateEdit(e)))
                continue;
            QString v = a->fieldByName(field).asString();
            if (isDateEdit(e)) {
                const QString q = dateedits::qualifierField(e);
                // A date edit is filled through show() so that its words, its combo and its stored
                // qualifier agree. The second dates have no qualifier field and get an empty one.
                dateedits::show(e, DateKeyToDisplay(v), !q.isEmpty() && a->hasField(q) ? a->fieldByName(q).asString() : QString());
                continue;
            }
            if (field.contains(QLatin1String("Dat")))
                v = DateKeyToDisplay(v);
            e->setText(v);
        }
    }

    // Copies the present options into the session. The commands call this each time before they
    // use the session, so a change in the settings takes effect with the next command. Without a
    // settings dialog the preset marks are empty.
    void configureSession() {
        const familydb::OptionSource& o = db().options();
        session_.researcher = o.text(familydb::options::Forsch);
        session_.limits = familydb::PlausibilityLimits::fromOptions(o);
        session_.presetsEachTime = o.checked(familydb::options::mJedMal);
        session_.presetMarks = m_.settingsDialog() ? m_.settingsDialog()->list(optid::StringGrid1) : QStringList();
    }

    // ---- commands
    void startNew(int kind) {
        configureSession();
        // When the session refuses the new relative, the current person is displayed again and no
        // insert mode is entered.
        if (!session_.StartNewRelative(kind, referenceKekule())) {
            m_.DisplayEltern(db().state().CurrentPN);
            return;
        }
        enterInsert(kind);
    }

    void Einzelperson1Click() {
        configureSession();
        // The edit mode is set to 0 first, so that UpdateRelativeButtons() offers the commands of
        // "neu als" for the single person, whichever page was in use before.
        m_.EditMode = 0;
        if (session_.StartSinglePerson(referenceKekule()))
            enterInsert(familydb::KindSingle);
    }

    // Brings the window into line with a record the session has just begun to insert. The number
    // shown gets a star in front, for example "*57", as long as the person is being inserted. The
    // focus goes to the given name for a father, child or sibling, and to the surname for the
    // other kinds.
    void enterInsert(int kind) {
        fillEditsFromRecord();
        if (session_.presetsEachTime && m_.settingsDialog()) {
            // The presets wait for the user's "Weiter" on the settings page; typing goes on
            // meanwhile.
            const int pn = m_.ATab->fieldByName(f::PN).asInteger();
            // The page does not block, so the user may save, cancel or begin another person before
            // pressing "Weiter". The person's number is therefore captured now and compared in
            // ApplyConfirmedPresets().
            m_.settingsDialog()->ShowPresetsForRelative(kind, [this, pn] { ApplyConfirmedPresets(pn); });
        }
        m_.PNEdit->setText(QStringLiteral("*") + m_.ATab->fieldByName(f::PN).asString());
        for (QLineEdit* e : {m_.AltEdit, m_.LPEdit, m_.ChanEdit})
            e->clear();
        // The panels belong to the person typed now, who has no parents and partner yet.
        for (QPlainTextEdit* panel : {m_.Memo1, m_.Memo2, m_.Memo3})
            panel->clear();
        setFieldsWritable(true);
        UpdateEditMenu();
        const bool givenName = kind == familydb::KindFather || kind == familydb::KindChild || kind == familydb::KindSibling;
        if (QLineEdit* e = edit(givenName ? "EditVName" : "EditFName"))
            e->setFocus();
    }

    // "Weiter" on the presets page: the marks as they stand now go into the person still
    // being inserted; what was typed meanwhile stays.
    void ApplyConfirmedPresets(int pn) {
        db::Table* a = m_.ATab;
        // Nothing is applied if the insert has ended or if another person is being inserted by
        // now: presets confirmed for number 57 must not reach number 58.
        if (!editing() || a->state() != db::TableState::Insert || a->fieldByName(f::PN).asInteger() != pn)
            return;
        session_.presetMarks = m_.settingsDialog() ? m_.settingsDialog()->list(optid::StringGrid1) : QStringList();
        // The order protects what was typed. The texts go into the record before the presets are
        // applied, so refilling the edits brings them back unchanged. The dates are left out of
        // the refill, because writeTypedFields() does not write them and the record would still
        // hold their old values.
        writeTypedFields();
        if (session_.ApplyPresetsNow())
            fillEditsFromRecord(false);
    }

    void startEdit() {
        if (!familydb::CheckTablesIdle(db()))
            return;
        configureSession();
        if (session_.StartEdit())
            setFieldsWritable(true);
    }

    void Personmerken1Click() {
        session_.Remember(referenceKekule());
        // The flag makes UpdateRelativeButtons() switch from the commands that suit the first
        // person to those that suit the second one.
        person1Remembered_ = true;
        m_.setStatusPanel(2, QStringLiteral("P1: ") + session_.reference().line);
        UpdateRelativeButtons();
    }

    void assignShown(int kind) {
        configureSession();
        const int reference = session_.reference().pn;
        // Without a remembered person there is nothing to assign to, so the first press on a
        // relative button acts like "P1 merken". The user then goes to the second person and
        // presses again.
        if (reference == 0) {
            Personmerken1Click();
            return;
        }
        if (session_.AssignShownPerson(kind)) {
            person1Remembered_ = false;
            // After a successful assignment the display returns to the remembered person. Its
            // number was read before the call, so it does not depend on what the session does with
            // its reference.
            m_.DisplayEltern(reference);
        }
    }

    // ---- connected persons: the relation kinds offered for a page (1 "neu als",
    // 2 "zuordnen als", 4 "lösen zu"); on "lösen zu" only the kinds that connect the shown
    // person to the remembered one are enabled.
    void ShowRelationMenu(int page, QWidget* under) {
        // The menu is opened with popup(), which returns at once, so it has to outlive this
        // function and is kept in a member. The previous menu is deleted only when the next one is
        // built; the QPointer makes the first call, with no menu yet, work the same way.
        delete relationMenu_;
        relationMenu_ = new QMenu(&m_);
        relationMenu_->setObjectName(QStringLiteral("RelationMenu"));
        QStringList connected;
        int shown = 0;
        if (page == 4 && m_.ATab->isActive() && !m_.ATab->isEmpty()) {
            // Without a remembered person nothing connects: every kind stays disabled.
            shown = m_.ATab->fieldByName(f::PN).asInteger();
            const int reference = session_.reference().pn;
            connected = familydb::ConnectionKindsBetween(db(), reference, session_.reference().en, shown);
            // The display goes to the remembered person while the menu is open, so the number of
            // the person shown before is kept in shown and handed on to RelationChosen(). By the
            // time an item is chosen the table may stand on another record.
            if (reference > 0)
                m_.DisplayEltern(reference);
        }
        // An entry needs a code and a caption, and one with either empty is left out. The tab
        // between them makes the menu set them in two columns. The code also serves to look up
        // whether the kind connects the two persons.
        auto add = [&](const QList<QStringList>& kinds, int kind) {
            for (const QStringList& k : kinds) {
                if (k.size() < 2 || k.at(0).isEmpty() || k.at(1).isEmpty())
                    continue;
                QAction* a = relationMenu_->addAction(k.at(0) + QLatin1Char('\t') + k.at(1));
                a->setObjectName(QStringLiteral("Relation_") + k.at(0));
                a->setEnabled(page != 4 || connected.contains(k.at(0)));
                // Copies are captured, since the chosen item is handled after this function has
                // returned and its references are gone.
                const QString code = k.at(0), caption = k.at(1);
                connect(a, &QAction::triggered, this, [this, page, kind, code, caption, shown] {
                    RunReportingDbErrors([&] { RelationChosen(page, kind, code, caption, shown); });
                });
            }
        };
        add(m_.PersonRelations, familydb::KindConnectedPerson);
        relationMenu_->addSeparator();
        add(m_.MarriageRelations, familydb::KindConnectedMarriage);
        const QPoint at = under ? under->mapToGlobal(QPoint(0, under->height())) : QCursor::pos();
        relationMenu_->popup(at);
    }

    void RelationChosen(int page, int kind, const QString& code, const QString& caption, int shown) {
        configureSession();
        // The kind and caption of the connection must be in the session before any of the three
        // ways below is taken, because startNew() and assignShown() pass on just the general kind,
        // connected person or connected marriage.
        session_.connectionKind = code;
        session_.connectionCaption = caption;
        if (page == 1) {
            startNew(kind);
            return;
        }
        if (page == 2) {
            assignShown(kind);
            return;
        }
        const int reference = session_.reference().pn;
        if (session_.DetachConnection(kind, shown))
            person1Remembered_ = false;
        // The remembered person is displayed whether or not the connection was detached, which
        // also refreshes the page after a refusal.
        m_.DisplayEltern(reference);
    }

public:
    // The person memo's keys start and cancel the same edit as the fields: an editing key
    // unlocks (or beeps) as in a field; answers whether the person is being edited.
    bool UnlockForInput() {
        if (!editing())
            unlockOrBeep();
        return editing();
    }
    void StartEditNow() {
        if (!editing())
            startEdit();
    }
    void CancelNow() { cancel(); }

    // Which relative commands the page offers for the shown person, by the page in use.
    void UpdateRelativeButtons() {
        db::Table* a = m_.ATab;
        const bool row = a->isActive() && !a->isEmpty();
        const bool father = row && a->fieldByName(f::Vater).asInteger() > 0;
        const bool mother = row && a->fieldByName(f::Mutter).asInteger() > 0;
        auto button = [this](const char* name) {
            // Found once: the page's buttons live as long as the window.
            QPointer<QPushButton>& kept = buttons_[name];
            if (!kept)
                kept = m_.findChild<QPushButton*>(QString::fromLatin1(name));
            return kept.data();
        };
        auto show = [&](const char* name, bool on) {
            if (QPushButton* b = button(name))
                b->setVisible(on);
        };
        auto shown = [&](const char* name) {
            QPushButton* b = button(name);
            // isHidden() tells what was set for the button itself. isVisible() would also be false
            // for a button on a page that is not in front, and the menu items would then be
            // disabled wrongly.
            return b && !b->isHidden();
        };
        auto follow = [&](const char* item, const char* name) { m_.enableItem(QString::fromLatin1(item), shown(name)); };
        m_.VatBtn->setVisible(father);
        m_.MutBtn->setVisible(mother);
        m_.PartBtn->setVisible(m_.MarriagePNM >= 1 && m_.MarriagePNF >= 1);
        if (m_.EditMode == 0 || m_.EditMode == 1) {
            show("Vat1Btn", !father);
            show("Mut1Btn", !mother);
            show("Geschw1Btn", father || mother);
            show("Kind1Btn", true);
            follow("Vater1", "Vat1Btn");
            follow("Mutter1", "Mut1Btn");
            follow("Geschwister1", "Geschw1Btn");
            follow("Kind1", "Kind1Btn");
        } else if (m_.EditMode == 2) {
            if (person1Remembered_) {
                // With a first person remembered, the sibling button can be taken away here but
                // not brought back: if it was hidden at the moment of remembering, it stays hidden
                // for the second person. The child button is offered if the person now shown has
                // neither father nor mother.
                show("Geschw2Btn", shown("Geschw2Btn") && !father && !mother);
                show("Kind2Btn", !father && !mother);
            } else {
                show("Vat2Btn", !father);
                show("Mut2Btn", !mother);
                show("Geschw2Btn", father || mother);
                show("Kind2Btn", m_.ETab->isActive() && !m_.ETab->isEmpty());
                follow("Vater2", "Vat2Btn");
                follow("Mutter2", "Mut2Btn");
            }
            follow("Geschwister2", "Geschw2Btn");
            follow("Kind2", "Kind2Btn");
        } else if (m_.EditMode == 4 && !person1Remembered_) {
            // A relative can be detached if the step button leading to it is present, so the three
            // buttons copy what was set for the step buttons above. Once a person is remembered
            // they are left as they are.
            show("Vat3Btn", !m_.VatBtn->isHidden());
            show("Mut3Btn", !m_.MutBtn->isHidden());
            show("Part3Btn", !m_.PartBtn->isHidden());
            follow("Vater3", "Vat3Btn");
            follow("Mutter3", "Mut3Btn");
            follow("Partnerin3", "Part3Btn");
        }
    }

private:

    void detachFrom(int kind) {
        configureSession();
        // The shown person is itself remembered as the reference here, so detaching a parent or
        // partner needs no "P1 merken". This replaces any person remembered before.
        session_.Remember(referenceKekule());
        const int reference = session_.reference().pn;
        if (session_.Detach(kind))
            m_.DisplayEltern(reference);
    }

    // Collects the six dates without their qualifiers. They go to PostPerson() as text and are not
    // written to the record here; post() sets the qualifiers separately.
    familydb::PersonDateInputs typedDates() const {
        familydb::PersonDateInputs d;
        auto read = [this](const char* name) { return dateText(edit(name)); };
        d.birth = read("GDatEdit");
        d.baptism = read("TDatEdit");
        d.death = read("SDatEdit");
        d.burial = read("BDatEdit");
        d.birth2 = read("GDat2Edit");
        d.death2 = read("SDat2Edit");
        return d;
    }

    // The typed texts of the other fields go into the record.
    void writeTypedFields() {
        db::Table* a = m_.ATab;
        for (QWidget* w : m_.personFields) {
            auto* e = qobject_cast<QLineEdit*>(w);
            const QString field = w->property("dataField").toString();
            if (!e || field.isEmpty() || isDateEdit(e) || !a->hasField(field))
                continue;
            // Only a text that differs is set, so that fields nobody touched are not written
            // again.
            if (a->fieldByName(field).asString() != e->text())
                a->setValue(field, e->text());
        }
    }

    void post() {
        if (!editing())
            return;
        writeTypedFields();
        // The qualifiers typed with the dates ("um", "vor") or chosen in their combos.
        for (QLineEdit* e : dateEdits()) {
            const QString q = dateedits::qualifierField(e);
            const dateentry::TypedDate d = dateedits::read(e);
            // The qualifier is written before the post, because it belongs to the same record.
            // Text that could not be read as a date leaves the stored qualifier alone, and the
            // second dates are skipped as they have no qualifier field.
            if (!q.isEmpty() && d.ok && m_.ATab->hasField(q) && m_.ATab->fieldByName(q).asString() != d.qualifier)
                m_.ATab->setValue(q, d.qualifier);
        }
        // If the session does not post, the edit stays open with its fields writable and the typed
        // text in place, so the user can correct it.
        if (!session_.PostPerson(typedDates()))
            return;
        setFieldsWritable(false);
        m_.DisplayEltern(m_.ATab->fieldByName(f::PN).asInteger());
        UpdateEditMenu();
    }

    void cancel() {
        if (!editing())
            return;
        session_.CancelPerson();
        setFieldsWritable(false);
        // After a cancelled insert the table may stand on another person or be empty, so the
        // number is read after the cancel; 0 stands for no person.
        m_.DisplayEltern(m_.ATab->isEmpty() ? 0 : m_.ATab->fieldByName(f::PN).asInteger());
        UpdateEditMenu();
    }

    void deletePerson() {
        // A table still being typed is named (and the person's own edit dropped) instead of
        // deleting.
        if (!m_.CheckTablesIdle()) {
            cancel();
            return;
        }
        if (m_.ATab->isEmpty())
            return;
        const int pn = m_.ATab->fieldByName(f::PN).asInteger();
        // The question names the person to be deleted.
        const QString who = QStringLiteral("PN ") + QString::number(pn) + QStringLiteral(": ") + m_.PersonShortText(pn);
        if (!ui::interaction().askYesNo(QStringLiteral("Datensatz löschen?\r\n\r\n") + who))
            return;
        if (familydb::DeletePerson(db(), pn)) {
            m_.RemoveFmPersList(pn);
            // The number of the deleted person was read beforehand. Now the table stands on
            // another record, which is displayed next, or it is empty and 0 is passed.
            const int next = m_.ATab->isEmpty() ? 0 : m_.ATab->fieldByName(f::PN).asInteger();
            m_.DisplayEltern(next);
        }
    }

    // ---- dragging places and dates between the person's fields (only while editing)
    static int dragGroup(const QObject* o) {
        static const QStringList places{QStringLiteral("EditGebOrt"), QStringLiteral("EditTaufOrt"),
                                        QStringLiteral("EditSterOrt"), QStringLiteral("EditBestOrt"),
                                        QStringLiteral("EditHerkunft")};
        if (!o)
            return 0;
        if (places.contains(o->objectName()))
            return 1;
        return isDateEdit(o) ? 2 : 0;
    }

    bool dragStart(QLineEdit* e, QMouseEvent* m) {
        if (!e || dragGroup(e) == 0 || !editing())
            return false;
        if (m->type() == QEvent::MouseButtonPress) {
            if (m->button() == Qt::LeftButton)
                dragFrom_ = m->position().toPoint();
            // The press is only noted and passed on, so a click still sets the caret and the
            // focus.
            return false;
        }
        // A small movement with the button held remains an ordinary mouse move for the edit. From
        // the system's drag distance on, the movement starts a drag; it is measured as the sum of
        // the horizontal and vertical way since the press.
        if (!(m->buttons() & Qt::LeftButton) ||
            (m->position().toPoint() - dragFrom_).manhattanLength() < QApplication::startDragDistance())
            return false;
        auto* drag = new QDrag(e);
        drag->setMimeData(FieldDragData(e));
        // exec() returns when the drag has ended. Copy is the only action offered, so the source
        // field keeps its text.
        drag->exec(Qt::CopyAction);
        return true;
    }

    bool dragOverOrDrop(QLineEdit* target, QDropEvent* d) {
        const int group = dragGroup(target);
        if (!target || group == 0)
            return false;
        const QMimeData* data = d->mimeData();
        const QString source = data ? QString::fromUtf8(data->data(kFieldMime)) : QString();
        QObject* sourceField = source.isEmpty() ? nullptr : m_.findChild<QLineEdit*>(source);
        // The source must be a field of this window, found by the name in the private format. A
        // drag from another program does not carry that format and is refused, as is dropping a
        // field on itself or on one of the other group.
        const bool fits = editing() && sourceField && sourceField != target && dragGroup(sourceField) == group;
        if (!fits) {
            d->ignore();
            // A refused drag is also reported as handled, otherwise the line edit would apply its
            // own drop rules and insert the text.
            return true;
        }
        d->setDropAction(Qt::CopyAction);
        d->accept();
        if (d->type() == QEvent::Drop)
            target->setText(data->text());
        return true;
    }

    // ---- keys
    bool HandleEditKey(QWidget* control, QKeyEvent* e) {
        if (!control || !m_.ATab->isActive())
            return false;
        const int key = windowsKey(e);
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        const bool alt = e->modifiers() & Qt::AltModifier;
        switch (key) {
        case 13:
            if (editing()) {
                // The key is consumed, so the edit does not report editingFinished for it; that
                // comes with the change of focus below. After a successful post the edit is closed
                // by then, and the exit handlers do nothing.
                post();
                if (QLineEdit* first = edit("EditFName"))
                    first->setFocus();
            }
            return true;
        case 27:
            if (editing())
                cancel();
            return true;
        case 33:
        // A control that is not in kFieldOrder has number 0. From there Page Down gives 1 and goes
        // to the surname, while Page Up gives -1 and is ignored.
        case 34: FocusFieldByNumber(fieldNumber(control) + (key == 33 ? -1 : 1)); return true;
        case 145:
            if (!editing())
                startEdit();
            return true;
        case 123:
            if (isDateEdit(control)) {
                openCalendar(static_cast<QLineEdit*>(control));
                return true;
            }
            if (qobject_cast<QComboBox*>(control) && control->objectName().endsWith(QLatin1String("DatCombo"))) {
                // The explanation of the date qualifiers.
                TFormA::OpenFileExternally(Program().ProgramDir + QStringLiteral("AF_Daten/DatumUnscharf.txt"));
                return true;
            }
            return false;
        default: break;
        }
        if (control == m_.AltEdit && !editing()) {
            unlockOrBeep();
            // If the unlock succeeded the answer is false, and the very key that caused it still
            // reaches the edit, which is writable by now. If not, the key is swallowed.
            return !editing();
        }
        // While an edit is open every remaining key goes to the field. In a locked person the keys
        // that change nothing, as IsNonEditingKey() judges them, pass as well, so they neither
        // unlock nor beep.
        if (editing() || familydb::IsNonEditingKey(key, alt, ctrl))
            return false;
        unlockOrBeep();
        return !editing();
    }

    void unlockOrBeep() {
        if (settingslink::optionChecked(settings::options::mEntSp))
            startEdit();
        else
            ui::interaction().beep();
    }

    // Numbers start at 1, so that 0 can mean a control outside the list; GDatEdit, for instance,
    // is number 8.
    int fieldNumber(QWidget* control) const {
        for (int i = 0; i < int(std::size(kFieldOrder)); ++i)
            if (control->objectName() == QLatin1String(kFieldOrder[i]))
                return i + 1;
        return 0;
    }

    void FocusFieldByNumber(int number) {
        if (number < 1 || number > int(std::size(kFieldOrder)))
            return;
        // Fields the page does not have are stepped over.
        if (auto* w = m_.findChild<QWidget*>(QString::fromLatin1(kFieldOrder[number - 1])))
            w->setFocus();
    }

    void openCalendar(QLineEdit* dateEdit) {
        TKalend& k = OpenKalend();
        const QPoint at = dateEdit->mapTo(&m_, QPoint(0, 0));
        QLineEdit* birth = edit("GDatEdit");
        QLineEdit* godparents = edit("EditTaufPat");
        // The calendar is aligned with the birth date edit, so it opens in the same column for
        // whichever date it was called. If that edit is missing, the calling edit's own left side
        // is used.
        const int left = birth ? birth->mapTo(&m_, QPoint(0, 0)).x() : at.x();
        // For an edit at 200 with the godparents at 300 the top is 200 + 64 = 264. For one at 400
        // and a calendar 250 high it is 400 + 38 - 250 = 188. Without a godparents field, at.y() +
        // 1 makes the comparison choose the place below the edit.
        const int top = dateedits::CalendarTop(at.y(), godparents ? godparents->mapTo(&m_, QPoint(0, 0)).y() : at.y() + 1,
                                               k.frameGeometry().height());
        // The position so far is relative to the main window, while the calendar is a window
        // placed in screen coordinates, so the main window's origin is added.
        k.move(m_.geometry().topLeft() + QPoint(left, top));
        if (k.ShowForDate(NormaliseDateInput(dateText(dateEdit)))) {
            k.show();
            k.raise();
            dateEdit->selectAll();
        } else {
            k.close();
        }
    }

    // ---- leaving the date and age edits
    QString qualifier(const QString& field) const {
        // The edits come first, because during an edit a qualifier just typed or chosen is not yet
        // in the record. The record is asked only if no date edit carries this field; with no open
        // table or no row the answer is empty.
        for (QLineEdit* e : dateEdits())
            if (dateedits::qualifierField(e) == field)
                return dateedits::read(e).qualifier;
        return m_.ATab->isActive() && m_.ATab->hasField(field) && !m_.ATab->isEmpty()
                   ? m_.ATab->fieldByName(field).asString()
                   : QString();
    }

    bool leaveDate(QLineEdit* e) {
        if (!e || !editing())
            return false;
        // The date is shown back as written, in its tidy form ("um 1850", "12.03.1850"); text
        // that is no date stays for the user to mend and is reported.
        const dateentry::TypedDate d = dateedits::read(e);
        // Showing the date again also moves a typed qualifier into the combo: after "um 1850" the
        // combo shows "u". The combo's signals are blocked meanwhile, so it does not rewrite the
        // edit in turn.
        if (d.ok)
            dateedits::show(e, d.display, d.qualifier);
        return CheckDateText(d.display);
    }

    // Works only as a slot: sender() is null outside a signal delivery, and leaveDate() then does
    // nothing.
    void GDatEditExit() { leaveDate(qobject_cast<QLineEdit*>(sender())); }

    void copyDate(const char* secondName, const QString& secondQualifier, const char* firstName,
                  const QString& firstQualifier) {
        QLineEdit* second = edit(secondName);
        QLineEdit* first = edit(firstName);
        // The check of the edit just left comes first and runs whatever the copy option says, so
        // its date is tidied in any case. Copying goes on only if that check succeeded and the
        // option is set.
        if (!leaveDate(second) || !first || !settingslink::optionChecked(familydb::options::Datecopy))
            return;
        familydb::DateEdit target{dateText(first), qualifier(firstQualifier)};
        if (familydb::CopySecondToFirstDate({dateText(second), qualifier(secondQualifier)}, target,
                                            settingslink::optionChecked(familydb::options::mMark))) {
            dateedits::show(first, target.text, target.qualifier);
            // The qualifier goes into the record at once, while the copied date stays in the edit
            // and reaches the record with the next post, like a typed one.
            m_.ATab->setValue(firstQualifier, target.qualifier);
        }
    }

    void TDatEditExit() { copyDate("TDatEdit", f::TD, "GDatEdit", f::GD); }
    void BDatEditExit() { copyDate("BDatEdit", f::BD, "SDatEdit", f::SD); }

    void AltEditExit() {
        if (!editing())
            return;
        // Gathers one end of the life: the main date with its qualifier, the second date, and a
        // fallback event with its qualifier. The fallback is the baptism for the birth and the
        // burial for the death.
        auto side = [this](const char* first, const QString& q, const char* second, const char* fallback,
                           const QString& fq) {
            familydb::EventDates d;
            d.first = {dateText(edit(first)), qualifier(q)};
            d.second = dateText(edit(second));
            d.fallback = {dateText(edit(fallback)), qualifier(fq)};
            return d;
        };
        const familydb::AgeOutcome r =
            familydb::DateFromAge(m_.AltEdit->text(), side("GDatEdit", f::GD, "GDat2Edit", "TDatEdit", f::TD),
                                  side("SDatEdit", f::SD, "SDat2Edit", "BDatEdit", f::BD));
        // Depending on the outcome the birth or the death is filled in from the age, and its
        // qualifier is set in the record as well. An age that cannot be used brings a message; the
        // remaining outcomes need no action.
        switch (r.kind) {
        case familydb::AgeOutcome::BirthComputed:
            dateedits::show(edit("GDatEdit"), r.date, r.qualifier);
            m_.ATab->setValue(f::GD, r.qualifier);
            break;
        case familydb::AgeOutcome::DeathComputed:
            dateedits::show(edit("SDatEdit"), r.date, r.qualifier);
            m_.ATab->setValue(f::SD, r.qualifier);
            break;
        case familydb::AgeOutcome::NotComputable: ShowMessageKind(familydb::AgeNotComputableText(), 1); break;
        default: break;
        }
    }

    // The window is held by reference, which is sound because it is the parent of this object and
    // deletes it as a child.
    TFormA& m_;
    PersonEditSession session_;
    QPoint dragFrom_;
    bool person1Remembered_ = false;  // "P1 merken" was pressed for an assignment
    std::map<const char*, QPointer<QPushButton>> buttons_;  // the page's buttons by the names asked
    QPointer<QMenu> relationMenu_;
};

}  // namespace

// The caller does not have to delete the result, as the window owns it. The functions below look
// it up again and do nothing, or answer false or null, in a window where it was not installed.
QObject* InstallPersonEditing(TFormA& main) { return new PersonEditing(main); }

QMimeData* FieldDragData(QLineEdit* field) {
    auto* data = new QMimeData;
    // Without a mask the text travels as written, words included, so "um 1850" dropped on another
    // date edit brings its qualifier along.
    data->setText(field->inputMask().isEmpty() ? field->text() : NormaliseDateInput(field->displayText()));
    data->setData(kFieldMime, field->objectName().toUtf8());
    // The data belongs to the caller until it is handed to a QDrag, which then takes it over.
    return data;
}

void PersonFieldPopupAction(TFormA& main, QLineEdit* field, int tag) {
    // The search asks for a plain QObject and then casts statically, since the class lacks the
    // macro that qobject_cast needs. The cast is right only as long as no other direct child of
    // the window bears this name.
    if (QObject* editing = main.findChild<QObject*>(QStringLiteral("PersonEditing"), Qt::FindDirectChildrenOnly))
        static_cast<PersonEditing*>(editing)->PopupAction(field, tag);
}

// The session lives inside the controller, so the pointer must not be kept beyond the life of the
// window.
familydb::PersonEditSession* PersonEditingSession(TFormA& main) {
    QObject* editing = main.findChild<QObject*>(QStringLiteral("PersonEditing"), Qt::FindDirectChildrenOnly);
    return editing ? &static_cast<PersonEditing*>(editing)->session() : nullptr;
}

namespace {
PersonEditing* controller(TFormA& main) {
    return static_cast<PersonEditing*>(main.findChild<QObject*>(QStringLiteral("PersonEditing"), Qt::FindDirectChildrenOnly));
}
}  // namespace

bool UnlockPersonForInput(TFormA& main) {
    PersonEditing* c = controller(main);
    return c && c->UnlockForInput();
}

void StartPersonEdit(TFormA& main) {
    if (PersonEditing* c = controller(main))
        c->StartEditNow();
}

void CancelPersonEdit(TFormA& main) {
    if (PersonEditing* c = controller(main))
        c->CancelNow();
}

void UpdateRelativeButtons(TFormA& main) {
    if (QObject* editing = main.findChild<QObject*>(QStringLiteral("PersonEditing"), Qt::FindDirectChildrenOnly))
        static_cast<PersonEditing*>(editing)->UpdateRelativeButtons();
}
