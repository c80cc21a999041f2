// The main window: its controls, its creation (formats, program-wide lists, extension
// lists, recent-item lists), the reset routine Init, the refresh on activation and the end
// of a program run.

#include "mainwindow/chartmenu.h"
#include "mainwindow/tforma.h"
#include "mainwindow/sheetmenu.h"
#include "mainwindow/treelink.h"

#include "lookup/windowservices.h"
#include "mainwindow/maplink.h"
#include "mainwindow/placeweblink.h"
#include "mainwindow/editing.h"
#include "mainwindow/dateedits.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/menulaunchers.h"
#include "mainwindow/personmemo.h"
#include "familydb/unionkinds.h"
#include "familydb/fields.h"

#include "common/dates.h"
#include "commonwin/externalfiles.h"
#include "commonwin/safeopen.h"
#include "commonwin/scriptviewer.h"
#include "mainwindow/historylists.h"
#include "common/textroutines.h"
#include "familydb/datalists.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "settings/programcontext.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "settings/tfeinst.h"
#include "settings/optionids.h"
#include "mainwindow/scaling.h"
#include "common/showmessage.h"
#include "commonwin/statustext.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "search/tfabfr.h"


#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

// A function object that can be replaced at run time; until then it forwards to
// OpenFileExternallyDefault. It must not be left empty, because calling an empty std::function
// throws.
std::function<void(const QString&)> TFormA::OpenFileExternally = [](const QString& path) {
    OpenFileExternallyDefault(path);
};

namespace {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// The object name is a lookup key: the date loop in buildPersonPage finds its edits again by it
// through findChild, so a renamed edit has to be renamed there too.
QLineEdit* makeEdit(QWidget* parent, const QString& name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

QPlainTextEdit* makeMemo(QWidget* parent, const QString& name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    // Three lines without scroll bars: the heading and the person's line, wrapped once.
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Everything around the text: frame and document margin count twice, for top and bottom, plus
    // 2 spare pixels. With a frame of 1, a margin of 4 and a line spacing of 16, this gives 12,
    // and the fixed height becomes 3 * 16 + 12 = 60 pixels.
    const int frame = 2 * m->frameWidth() + 2 * int(m->document()->documentMargin()) + 2;
    m->setFixedHeight(3 * m->fontMetrics().lineSpacing() + frame);
    m->viewport()->setCursor(Qt::PointingHandCursor);
    return m;
}

// Creates and names the table object without opening it. The table name may be empty, as it is for
// ExtTab; the parent object deletes the result.
db::Table* makeTable(QObject* parent, const QString& name, const QString& table) {
    auto* t = new db::Table(parent);
    t->setObjectName(name);
    t->setTableName(table);
    return t;
}

}  // namespace

// The table members are taken over from the database passed in, which must outlive the window
// because the destructor still calls it. The order of the body counts: the controls have to exist
// before the menus, the editing hooks and above all FormCreate, whose Init uses PageControl1,
// neuKekEdit and several buttons.
TFormA::TFormA(FamilyDatabase& database, QWidget* parent)
    : QMainWindow(parent),
      ATab(database.ATab),
      ETab(database.ETab),
      LTab(database.LTab),
      MedTab(database.MedTab),
      KekTab(database.KekTab),
      VbTab(database.VbTab),
      PatenTab(database.PatenTab),
      CTab(database.CTab),
      CPTab(database.CPTab),
      db_(database) {
    setObjectName(QStringLiteral("FormA"));
    // The window keeps this options object. The destructor compares it with the options the
    // database is using and withdraws them only if they are this very object, so options set by
    // someone else stay in place.
    einstOptions_ = settingslink::makeEinstOptions(*this);
    db_.setListener(this);
    ExtTab = makeTable(this, QStringLiteral("ExtTab"), QString());
    ATab->dataChanged.subscribe(this, [this] { AhnSourceDataChange(); });
    ETab->dataChanged.subscribe(this, [this] { EhenSourceDataChange(); });

    buildPersonPage();
    buildMenus();
    buildStatusBar();
    // The new notice function captures this window. The one installed before is kept so that the
    // destructor can put it back; otherwise a later notice would call into a deleted window.
    previousNoViewerNotice_ = externalfiles::setNoViewerNotice(
        [this](const QString& text, const QString& folder) { showNoViewerNotice(text, folder); });
    InstallPersonEditing(*this);
    InstallMemoKeys(*this);
    InstallPictureTools();
    FormCreate();
}

// Looks through the application's top-level widgets at each call instead of keeping a global
// pointer that could go stale. The first match is returned, and null when there is no such window.
TFormA* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TFormA*>(w))
            return main;
    return nullptr;
}

// Null in two cases: there is no main window, or no dialog has been handed to setSettingsDialog.
// Callers have to test the result, as Label25DblClick does.
TFEinst* SettingsDialog() {
    const TFormA* main = MainWindow();
    return main ? main->settingsDialog() : nullptr;
}

TFEinst* TFormA::settingsDialog() const { return settingsDialog_; }

void TFormA::setSettingsDialog(TFEinst* dialog) { settingsDialog_ = dialog; }

// Takes back what the window has registered outside itself: the database listener, the notice
// function, the lookup services, the web and map links and the application-wide event filter.
// These could otherwise be called after the window is gone, so a new registration of this kind in
// the constructor or later needs its counterpart here.
TFormA::~TFormA() {
    // The children outlive this body (QObject deletes them afterwards) and still get their
    // last focus-out: neither their signals nor the hooks' event filters may reach a window
    // that is going away.
    delete placeHooks_;
    placeHooks_ = nullptr;
    externalfiles::setNoViewerNotice(std::move(previousNoViewerNotice_));
    // Assigning {} leaves an empty std::function, so code that uses these services has to test
    // them before the call.
    lookup::windowServices().findPersonsUsingEntry = {};
    lookup::windowServices().readSourceFileEntry = {};
    lookup::windowServices().printTableList = {};
    lookup::windowServices().openInternetUrl = {};
    placeweblink::uninstall();
    maplink::uninstall();
    delete findChild<QObject*>(QStringLiteral("LookupKeys"));
    // findChildren searches the whole tree below the window, not just the direct children, so
    // nested widgets such as the viewports of the memos are reached too. Just the connections that
    // end at this window are cut; those among the children themselves stay.
    for (QObject* child : findChildren<QObject*>()) {
        disconnect(child, nullptr, this, nullptr);
        child->removeEventFilter(this);
    }
    // Matters when hints are switched off, because applyShowHints has then put the window's filter
    // on the whole application. Removing a filter that is not installed does nothing.
    qApp->removeEventFilter(this);
    db_.setListener(nullptr);
    // The database outlives the window: it must not keep reading the window's options.
    if (&db_.options() == einstOptions_.get())
        db_.setOptions(nullptr);
    // The counterpart of history::create in FormCreate.
    history::destroy(*this);
}

// Remembers each action found, because findChild walks the object tree. A stored entry counts only
// while its pointer is set and the object still bears the name asked for; otherwise the tree is
// searched again. A failed search is not stored, so an item created later can still be found.
QAction* TFormA::menuItem(const QString& name) const {
    const auto it = menuItems_.constFind(name);
    if (it != menuItems_.constEnd() && it.value() && it.value()->objectName() == name)
        return it.value();
    QAction* a = findChild<QAction*>(name);
    if (a)
        menuItems_.insert(name, a);
    return a;
}

// ---------------------------------------------------------------- controls

void TFormA::buildPersonPage() {
    // The page is built from top to bottom into one vertical layout: head row, family panels,
    // person fields, marks with edit pages, Kekule tools and the grid. Controls that show a field
    // of the record carry its name in the property "dataField", and the edits and date combos
    // among them are collected in personFields.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel2"));
    auto* outer = new QVBoxLayout(central);
    // Tight rows: on a screen 1024 pixels high the multipurpose grid below keeps room for
    // a dozen rows.
    outer->setContentsMargins(6, 4, 6, 2);
    outer->setSpacing(3);

    // Head: person number, Kekule numbers, generation and ancestor line.
    auto* head = new QHBoxLayout;
    head->addWidget(makeLabel(central, QStringLiteral("Label1"), QStringLiteral("PN")));
    PNEdit = makeEdit(central, QStringLiteral("PNEdit"));
    // The width is measured in the current font, so ten digits fit whatever the font size; the 16
    // pixels on top leave room for frame and margins.
    PNEdit->setMaximumWidth(PNEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    connect(PNEdit, &QLineEdit::editingFinished, this, [this] { PNEditExit(); });
    // A line edit has no signal for receiving the focus, so the event filter watches for it and
    // calls PNEditEnter. Leaving the field is covered by editingFinished.
    PNEdit->installEventFilter(this);
    head->addWidget(PNEdit);
    PprevBtn = new QPushButton(QStringLiteral("<<"), central);
    PprevBtn->setObjectName(QStringLiteral("PprevBtn"));
    PprevBtn->setToolTip(QStringLiteral("zurück zur vorhergehenden Person"));
    PprevBtn->setMaximumWidth(PprevBtn->fontMetrics().horizontalAdvance(QStringLiteral("<<")) + 16);
    connect(PprevBtn, &QPushButton::clicked, this, [this] { PprevBtnClick(); });
    head->addWidget(PprevBtn);
    head->addWidget(makeLabel(central, QStringLiteral("KekLabel"), QStringLiteral("Kekule")));
    KekBox = new QComboBox(central);
    KekBox->setObjectName(QStringLiteral("KekBox"));
    KekBox->setEditable(true);
    KekBox->setMinimumWidth(120);
    // This signal comes for typing, for choosing and for changes made by the program alike, so
    // code that fills the box also runs KekBoxChange unless it blocks the signals.
    connect(KekBox, &QComboBox::currentTextChanged, this, [this] { KekBoxChange(); });
    head->addWidget(KekBox);
    KekDnBtn = new QPushButton(QStringLiteral("<"), central);
    KekDnBtn->setObjectName(QStringLiteral("KekDnBtn"));
    KekUpBtn = new QPushButton(QStringLiteral(">"), central);
    KekUpBtn->setObjectName(QStringLiteral("KekUpBtn"));
    KekUpBtn->setToolTip(QStringLiteral("Kekule-Nr. aufwärts"));
    KekDnBtn->setToolTip(QStringLiteral("Kekule-Nr. abwärts "));
    connect(KekUpBtn, &QPushButton::clicked, this, [this] { KekUpBtnClick(); });
    connect(KekDnBtn, &QPushButton::clicked, this, [this] { KekDnBtnClick(); });
    for (QPushButton* b : {KekDnBtn, KekUpBtn}) {
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("<<")) + 16);
        b->hide();
        head->addWidget(b);
    }
    mKekLabel = makeLabel(central, QStringLiteral("mKekLabel"), QString());
    head->addWidget(mKekLabel);
    GenLabel = makeLabel(central, QStringLiteral("GenLabel"), QStringLiteral("Gen."));
    GLabel = makeLabel(central, QStringLiteral("GLabel"), QString());
    head->addWidget(GenLabel);
    head->addWidget(GLabel);
    AhnCode = makeEdit(central, QStringLiteral("AhnCode"), true);
    AhnCode->setMinimumWidth(AhnCode->fontMetrics().horizontalAdvance(QStringLiteral("MMxMMMMMMMM")) + 12);
    AhnCode->setMaximumWidth(AhnCode->minimumWidth());
    head->addWidget(AhnCode);
    AnzKekLabel = makeLabel(central, QStringLiteral("AnzKekLabel"), QString());
    // The labels of the person's numbers change with every person: their texts never set
    // the window's width, so the buttons to their right stay where the pointer is.
    for (QLabel* l : {mKekLabel, GLabel, AnzKekLabel})
        l->setMinimumWidth(1);
    head->addWidget(AnzKekLabel);
    head->addStretch(1);
    head->addWidget(launchers::BuildPersonNavigator(*this, central));
    Licht = new QFrame(central);
    Licht->setObjectName(QStringLiteral("Licht"));
    Licht->setToolTip(QStringLiteral("Schutzfrist nach Archivgesetz"));
    Licht->setFixedSize(14, 14);
    Licht->setFrameShape(QFrame::Box);
    Licht->hide();
    head->addWidget(Licht);
    outer->addLayout(head);

    // Parents and partner, each panel with its step button.
    auto* family = new QHBoxLayout;
    Memo1 = makeMemo(central, QStringLiteral("Memo1"));
    Memo3 = makeMemo(central, QStringLiteral("Memo3"));
    Memo2 = makeMemo(central, QStringLiteral("Memo2"));
    VatBtn = new QPushButton(QStringLiteral("&Vater"), central);
    VatBtn->setObjectName(QStringLiteral("VatBtn"));
    // The Tag is the same number that VatMutBtnClick receives: 1 for the father, 2 for the mother.
    VatBtn->setProperty("Tag", 1);
    MutBtn = new QPushButton(QStringLiteral("&Mutter"), central);
    MutBtn->setObjectName(QStringLiteral("MutBtn"));
    MutBtn->setProperty("Tag", 2);
    PartBtn = new QPushButton(QStringLiteral("Par&tner"), central);
    PartBtn->setObjectName(QStringLiteral("PartBtn"));
    NachkBtn = new QPushButton(QStringLiteral("&Kind"), central);
    NachkBtn->setObjectName(QStringLiteral("NachkBtn"));
    NachkBtn->setToolTip(QStringLiteral("Nachkomme in der Ahnenlinie"));
    connect(VatBtn, &QPushButton::clicked, this, [this] { VatMutBtnClick(1); });
    connect(MutBtn, &QPushButton::clicked, this, [this] { VatMutBtnClick(2); });
    connect(PartBtn, &QPushButton::clicked, this, [this] { PartBtnClick(); });
    connect(NachkBtn, &QPushButton::clicked, this, [this] { NachkBtnClick(); });
    // The screen ancestor chart of the person shown (its letter "T" is the partner's here).
    auto* atBtn = new QPushButton(QStringLiteral("AT"), central);
    atBtn->setObjectName(QStringLiteral("ATBtn"));
    atBtn->setToolTip(QStringLiteral("Ahnentafel am Bildschirm"));
    connect(atBtn, &QPushButton::clicked, this, [this] { chartmenu::ATBtnClick(*this); });
    // The caption reads "F&A"; its letter A is taken by another control of the window.
    auto* faBtn = new QPushButton(QStringLiteral("F&&A"), central);
    faBtn->setObjectName(QStringLiteral("FABtn"));
    faBtn->setToolTip(QStringLiteral("Anzeige einer Familienanalyse am Bildschirm"));
    connect(faBtn, &QPushButton::clicked, this, [this] { chartmenu::FamilyAnalysisClick(*this); });
    // The tree explorer of the person's descendants. Its letter S belongs to the menu
    // "Suchen", so the caption carries no accelerator.
    auto* sbBtn = new QPushButton(QStringLiteral("SB"), central);
    sbBtn->setObjectName(QStringLiteral("SBBtn"));
    sbBtn->setToolTip(QStringLiteral("Stammbaum-Explorer"));
    connect(sbBtn, &QPushButton::clicked, this, [this] { treelink::SBBtnClick(*this); });
    // The numbers of the memos do not follow their order on the screen: Memo1 is the father's,
    // Memo3 the mother's and Memo2 the partner's. Each gets a column of equal width with its
    // button below; the partner's column also takes the buttons for child, charts and tree.
    const std::pair<QPlainTextEdit*, QPushButton*> panels[] = {{Memo1, VatBtn}, {Memo3, MutBtn}, {Memo2, PartBtn}};
    for (const auto& [memo, button] : panels) {
        auto* column = new QVBoxLayout;
        column->addWidget(memo);
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        if (button == PartBtn) {
            row->addWidget(NachkBtn);
            row->addWidget(atBtn);
            row->addWidget(faBtn);
            row->addWidget(sbBtn);
        }
        row->addStretch(1);
        column->addLayout(row);
        family->addLayout(column, 1);
        // Mouse events of a text field arrive at its viewport, not at the field itself. The filter
        // therefore sits there, and eventFilter compares with viewport() to recognise the memo.
        memo->viewport()->installEventFilter(this);
    }
    outer->addLayout(family);

    // The person's fields.
    auto* box = new QGroupBox(QStringLiteral("Person"), central);
    box->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(1);
    // One row of this table makes one label and one edit; the edit stands one column to the right
    // of the label. {"&G", "EditG", Geschl, 2, 0} puts the label at row 2, column 0 and the edit
    // at row 2, column 1. The letter after the ampersand is the accelerator, which setBuddy
    // directs to the edit.
    struct FieldSpec {
        const char* label;
        const char* name;
        // A reference, while the table is static: an entry has to name a string that lives as long
        // as the program, like the field constants used here.
        const QString& field;
        int row, col;
    };
    static const FieldSpec fields[] = {
        {"F&Name", "EditFName", familydb::fields::FName, 0, 0},      {"FName2", "EditFName2", familydb::fields::FName2, 0, 2},
        {"VName", "EditVName", familydb::fields::VName, 1, 0},       {"VName2", "EditVName2", familydb::fields::VName2, 1, 2},
        {"&G", "EditG", familydb::fields::Geschl, 2, 0},              {"Rel.", "EditR", familydb::fields::Rel, 2, 2},
        {"Gebu&rt", "GDatEdit", familydb::fields::GebDat, 3, 0},      {"Ort", "EditGebOrt", familydb::fields::GebOrt, 3, 2},
        {"Taufe", "TDatEdit", familydb::fields::TaufDat, 4, 0},       {"Ort", "EditTaufOrt", familydb::fields::TaufOrt, 4, 2},
        {"Paten", "EditTaufPat", familydb::fields::TaufPat, 5, 0},    {"Herk.", "EditHerkunft", familydb::fields::Herkunft, 5, 2},
        {"T&od", "SDatEdit", familydb::fields::SterDat, 6, 0},        {"Ort", "EditSterOrt", familydb::fields::SterOrt, 6, 2},
        {"Begr.", "BDatEdit", familydb::fields::BestDat, 7, 0},       {"Ort", "EditBestOrt", familydb::fields::BestOrt, 7, 2},
        {"T&U", "EditTodesUrs", familydb::fields::TodesUrs, 8, 0},    {"&Quellen", "EditQuellen", familydb::fields::Quellen, 8, 2},
        {"Signatur", "EditSignatur", familydb::fields::Signatur, 9, 0}, {"VSig", "EditVSig", familydb::fields::VSig, 9, 2},
        {"Status", "EditStatus", familydb::fields::Status, 10, 0},    {"Fo.", "DBEditFor", familydb::fields::Forscher, 10, 2},
    };
    for (const FieldSpec& f : fields) {
        auto* label = new QLabel(QString::fromUtf8(f.label), box);
        QLineEdit* edit = makeEdit(box, QString::fromLatin1(f.name), true);
        edit->setProperty("dataField", f.field);
        label->setBuddy(edit);
        grid->addWidget(label, f.row, f.col);
        grid->addWidget(edit, f.row, f.col + 1);
        personFields << edit;
    }
    // Each event date has its qualifier combo beside it; the edit takes dates as written
    // ("um 1850", "vor 1800", "1750", "3.1850").
    struct DateSpec {
        const char* edit;
        const char* combo;
        const char* qualifier;
        const char* hint;
        int row;
    };
    static const DateSpec dates[] = {
        {"GDatEdit", "GDatCombo", "GD", "Geburtsdatum als tt.mm.jjjj", 3},
        {"TDatEdit", "TDatCombo", "TD", "Taufdatum als tt.mm.jjjj", 4},
        {"SDatEdit", "SDatCombo", "SD", "Sterbedatum als tt.mm.jjjj", 6},
        {"BDatEdit", "BDatCombo", "BD", "Datum der Bestattung als tt.mm.jjjj", 7},
    };
    // Has to run after the loop above, which created the date edits: each is found by name, taken
    // out of its grid cell and put back together with its combo. GDatEdit, for example, leaves row
    // 3, column 1 and returns there in a small row with GDatCombo. An entry whose name is missing
    // among the fields would yield a null edit.
    for (const DateSpec& d : dates) {
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(d.edit));
        auto* combo = new QComboBox(box);
        combo->setObjectName(QString::fromLatin1(d.combo));
        combo->setEditable(true);
        combo->lineEdit()->setMaxLength(1);
        // Row 6 is the date of death; it alone asks for the list of codes with true, the other
        // three dates with false.
        combo->addItems(dateentry::QualifierCodes(d.row == 6));
        combo->setToolTip(QStringLiteral("Unschärfe des Datums (F12: Erklärung)"));
        combo->setMaximumWidth(combo->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 36);
        combo->setProperty("dataField", QString::fromLatin1(d.qualifier));
        // A combo box has no read-only state like that of the line edits, so it starts disabled
        // instead.
        combo->setEnabled(false);
        edit->setToolTip(QString::fromUtf8(d.hint) +
                         QStringLiteral(", mm.jjjj oder jjjj, auch \u201eum 1850\u201c oder \u201evor 1800\u201c"));
        grid->removeWidget(edit);
        auto* cell = new QHBoxLayout;
        cell->setSpacing(2);
        cell->addWidget(edit, 1);
        cell->addWidget(combo);
        grid->addLayout(cell, d.row, 1);
        dateedits::attach(edit, combo, QString::fromLatin1(d.qualifier));
        personFields << combo;
    }
    // The second dates of birth and death stand in column 4, in the rows of the first dates (3 and
    // 6). A person table may lack these fields; FormActivate tests for GebDat2 before it offers
    // the menu item concerned.
    GDat2Edit = makeEdit(box, QStringLiteral("GDat2Edit"), true);
    GDat2Edit->setProperty("dataField", familydb::fields::GebDat2);
    SDat2Edit = makeEdit(box, QStringLiteral("SDat2Edit"), true);
    SDat2Edit->setProperty("dataField", familydb::fields::SterDat2);
    grid->addWidget(GDat2Edit, 3, 4);
    grid->addWidget(SDat2Edit, 6, 4);
    personFields << GDat2Edit << SDat2Edit;
    // AltEdit, LPEdit and ChanEdit get no "dataField" and stay out of personFields, so code that
    // walks that list does not reach them and they have to be filled separately.
    grid->addWidget(makeLabel(box, QStringLiteral("Label20"), QStringLiteral("Alter")), 11, 0);
    AltEdit = makeEdit(box, QStringLiteral("AltEdit"), true);
    grid->addWidget(AltEdit, 11, 1);
    grid->addWidget(makeLabel(box, QStringLiteral("Label21"), QStringLiteral("Beruf")), 11, 2);
    LPEdit = makeEdit(box, QStringLiteral("LPEdit"), true);
    grid->addWidget(LPEdit, 11, 3, 1, 2);
    grid->addWidget(makeLabel(box, QStringLiteral("Label22"), QStringLiteral("Letzte Änderung / Erstanlage")), 12, 0);
    ChanEdit = makeEdit(box, QStringLiteral("ChanEdit"), true);
    ChanEdit->setMinimumWidth(ChanEdit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 / 00.00.0000")) + 16);
    grid->addWidget(ChanEdit, 12, 1);
    Label25 = makeLabel(box, QStringLiteral("Label25"), QString());
    Label25->setToolTip(QStringLiteral("aktuelle Familiennamenregel (Doppelklick: Einstellungen)"));
    // A label has no signal for a double click; the event filter catches it and opens the
    // settings.
    Label25->installEventFilter(this);
    grid->addWidget(Label25, 12, 2);
    // The person's notes: typed on the page, enlarged with "Notizen".
    AhnSource = new ui::DataSource(ATab, this);
    AhnSource->setObjectName(QStringLiteral("AhnSource"));
    AhnSource->setAutoEdit(false);  // the person's edit starts through the page's editing
    DBMemo1 = new ui::DBMemo(box);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setToolTip(QStringLiteral("Notizen zur Person"));
    // The notes are bound to ATab through AhnSource, unlike the edits above, which merely carry
    // their field name as a property and need code to move the values.
    DBMemo1->setDataSource(AhnSource);
    DBMemo1->setDataField(familydb::fields::Memo);
    DBMemo1->setFixedHeight(3 * DBMemo1->fontMetrics().lineSpacing() + 2 * DBMemo1->frameWidth() + 8);
    auto* memoLabel = makeLabel(box, QStringLiteral("Label26"), QStringLiteral("Notizen"));
    memoLabel->setBuddy(DBMemo1);
    grid->addWidget(memoLabel, 13, 0, Qt::AlignTop);
    grid->addWidget(DBMemo1, 13, 1, 1, 3);
    PersMemoBtn = new QPushButton(QStringLiteral("Noti&zen"), box);
    PersMemoBtn->setObjectName(QStringLiteral("PersMemoBtn"));
    PersMemoBtn->setToolTip(QStringLiteral("Vergrößerte Darstellung der Notizen zur Person"));
    connect(PersMemoBtn, &QPushButton::clicked, this, [this] { PersMemoBtnClick(); });
    grid->addWidget(PersMemoBtn, 13, 4, Qt::AlignTop);
    auto* personRow = new QHBoxLayout;
    personRow->addWidget(box, 1);
    XBildPanel = new QFrame(central);
    XBildPanel->setObjectName(QStringLiteral("XBildPanel"));
    XBildPanel->setFrameShape(QFrame::StyledPanel);
    XBildPanel->setMinimumHeight(124);
    auto* pictureLayout = new QVBoxLayout(XBildPanel);
    pictureLayout->setContentsMargins(2, 2, 2, 2);
    Image2 = new QLabel(XBildPanel);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    pictureLayout->addWidget(Image2);
    pictureLayout->addStretch(1);
    XBildPanel->hide();
    personRow->addWidget(XBildPanel, 0, Qt::AlignTop);
    outer->addLayout(personRow);

    // Labels that tell which sub-records exist, the edit pages and the Kekule tools.
    auto* marks = new QHBoxLayout;
    StaticText1 = makeLabel(central, QStringLiteral("StaticText1"), QStringLiteral("Medien"));
    StaticText2 = makeLabel(central, QStringLiteral("StaticText2"), QStringLiteral("Ehen"));
    StaticText3 = makeLabel(central, QStringLiteral("StaticText3"), QStringLiteral("LebensPhasen"));
    StaticText4 = makeLabel(central, QStringLiteral("StaticText4"), QStringLiteral("Kinder"));
    StaticText5 = makeLabel(central, QStringLiteral("StaticText5"), QStringLiteral("alle Kinder"));
    Label30 = makeLabel(central, QStringLiteral("Label30"), QStringLiteral("Verb. P=>P"));
    Label31 = makeLabel(central, QStringLiteral("Label31"), QStringLiteral("Verb. E=>P"));
    // Without the automatic fill a label lets its parent's background show through, and a
    // background colour set in its palette would not be seen.
    for (QLabel* l : {StaticText1, StaticText2, StaticText3, StaticText4, StaticText5, Label30, Label31}) {
        l->setFrameShape(QFrame::Panel);
        l->setAutoFillBackground(true);
        marks->addWidget(l);
    }
    marks->addStretch(1);

    auto* lower = new QHBoxLayout;
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const char* pages[][2] = {{"TabSheet1", "neu als"}, {"TabSheet2", "zuordnen als"}, {"TabSheet3", "lösen zu"}};
    // EditMode takes the Tag of a page, not its index: the third page has index 2 but Tag 4, and
    // none of these pages stands for 3. Code that compares EditMode has to use the values 1, 2 and
    // 4.
    const int tags[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QString::fromLatin1(pages[i][0]));
        page->setProperty("Tag", tags[i]);
        PageControl1->addTab(page, QString::fromUtf8(pages[i][1]));
    }
    // Adding the first page has already made it current, before this connection exists, and
    // selecting a page that is current sends no signal. That is why Init sets EditMode to 1
    // itself. The test for null covers index -1, which is reported when no page is left.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (QWidget* w = PageControl1->widget(i))
            EditMode = w->property("Tag").toInt();
    });
    PageControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The marks and the pages: in rows of their own while the window has its built-in width
    // (their buttons show whole captions), beside the Kekule tools in a wider window, where
    // the height of their rows goes to the multipurpose grid (placeMarksPanel). The panel
    // asks no width of its own, so a wide window can still be made narrow again.
    marksPanel_ = new QWidget(central);
    marksPanel_->setObjectName(QStringLiteral("MarksPanel"));
    auto* left = new QVBoxLayout(marksPanel_);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(3);
    left->addLayout(marks);
    left->addWidget(PageControl1);
    left->addStretch(1);
    marksPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    pageLayout_ = outer;
    lowerLayout_ = lower;
    outer->addWidget(marksPanel_);
    // This stretch has to be the first item of the row, because placeMarksPanel changes its factor
    // by the index 0.
    lower->addStretch(1);  // the tools stand right

    auto* kek = new QGroupBox(QStringLiteral("Kekule"), central);
    kek->setObjectName(QStringLiteral("KekPanel"));
    auto* kf = new QFormLayout(kek);
    neuKekEdit = makeEdit(kek, QStringLiteral("neuKekEdit"));
    neuKekEdit->setMaximumWidth(neuKekEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 16);
    connect(neuKekEdit, &QLineEdit::editingFinished, this, [this] { neuKekEditExit(); });
    // A double click on the field stops a running Kekule computation (the computation
    // handles pending events while it runs); leaving the field or typing a new number
    // withdraws the request.
    neuKekEdit->installEventFilter(this);
    connect(neuKekEdit, &QLineEdit::textEdited, this, [this] { db_.setKekAbort(false); });
    kf->addRow(QStringLiteral("neue Nr."), neuKekEdit);
    KGenCtr = new QSpinBox(kek);
    KGenCtr->setObjectName(QStringLiteral("KGenCtr"));
    KGenCtr->setRange(1, 53);
    KGenCtr->setValue(53);
    kf->addRow(QStringLiteral("Generationen"), KGenCtr);
    KekTabBox = new QComboBox(kek);
    KekTabBox->setObjectName(QStringLiteral("KekTabBox"));
    KekTabBox->setEditable(true);
    KekTabBox->setToolTip(QStringLiteral("aktive Kekule-Tabelle"));
    KekTabBox->setMinimumContentsLength(14);  // a table name is read whole
    kf->addRow(QStringLiteral("Tabelle"), KekTabBox);
    // activated comes for a choice made by the user, not when the program fills or changes the
    // list, so loading the table names does not switch tables.
    connect(KekTabBox, &QComboBox::activated, this, [this] {
        if (isDatabaseOpen())
            KekTabBoxClick();
    });
    // Leaving the field counts as a new choice only if the text differs from the table in use.
    // Without the comparison, merely passing through the box would run KekTabBoxExit for an
    // unchanged name.
    connect(KekTabBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (isDatabaseOpen() && KekTabBox->currentText() != KekTab->tableName())
            KekTabBoxExit();
    });
    KekTabBox->installEventFilter(this);
    lower->addWidget(kek);
    kekulePanel_ = kek;

    auto* buttons = new QVBoxLayout;
    SuchBtn = new QPushButton(QStringLiteral("Suchen"), central);
    SuchBtn->setObjectName(QStringLiteral("SuchBtn"));
    SeqBtn = new QPushButton(QStringLiteral("Folge"), central);
    SeqBtn->setObjectName(QStringLiteral("SeqBtn"));
    FileCloseBtn = new QPushButton(QStringLiteral("AusgabeDatei schließen"), central);
    FileCloseBtn->setObjectName(QStringLiteral("FileCloseBtn"));
    // A letter B would clash with "&Bearbeiten", so the button has none.
    FBBtn = new QPushButton(QStringLiteral("FB"), central);
    FBBtn->setObjectName(QStringLiteral("FBBtn"));
    FBBtn->setToolTip(QStringLiteral("Familienblatt am Bildschirm"));
    // The order of the two tests matters: CheckTablesIdle can bring up a warning, and it is not
    // asked while no database is open.
    connect(FBBtn, &QPushButton::clicked, this, [this] {
        if (isDatabaseOpen() && CheckTablesIdle()) FBBtnClick(*this);
    });
    buttons->addWidget(SuchBtn);
    buttons->addWidget(SeqBtn);
    buttons->addWidget(FBBtn);
    buttons->addWidget(FileCloseBtn);
    buttonsPanel_ = new QWidget(central);
    buttonsPanel_->setObjectName(QStringLiteral("ButtonsPanel"));
    buttons->setContentsMargins(0, 0, 0, 0);
    buttonsPanel_->setLayout(buttons);
    lower->addWidget(buttonsPanel_);
    outer->addLayout(lower);

    // The multipurpose grid (gridarea.cpp) takes the rest of the height.
    Grid = new GridArea(*this, db_, central);
    // The label belongs to the grid area; the window keeps a second pointer to it, which is valid
    // only as long as Grid is.
    GridLabel = Grid->GridLabel;
    outer->addWidget(Grid, 1);
    setCentralWidget(central);
    // A first decision with the width the window has now; resizeEvent repeats it for each later
    // size.
    placeMarksPanel();
}

// Moves marksPanel_ between two places: a row of its own above the tools, or the left end of the
// tools' row. It is called at every resize, so it leaves the layouts alone unless the panel has to
// change its place.
void TFormA::placeMarksPanel() {
    // A resize may arrive before the page has been built; there is nothing to place then.
    if (!marksPanel_ || !lowerLayout_ || !pageLayout_)
        return;
    // The width all three parts need side by side, with gaps. If they ask for 500, 200 and 150
    // pixels and the spacing is 3, this is 850 + 12 + 24 = 886: a window 900 wide puts the panel
    // beside the tools, one 880 wide puts it above them.
    const int needed = marksPanel_->sizeHint().width() + kekulePanel_->sizeHint().width() +
                       buttonsPanel_->sizeHint().width() + 4 * pageLayout_->spacing() + 24;
    const bool beside = width() >= needed;
    // The present place is read from the layout, where indexOf gives -1 for a widget it does not
    // hold, so no separate flag can disagree with it.
    const bool isBeside = lowerLayout_->indexOf(marksPanel_) >= 0;
    if (beside == isBeside)
        return;
    // The row's first item is the stretch before the tools; beside them the panel takes
    // that room instead.
    if (beside) {
        // The factor of the stretch is set to 0 while it is still item 0; the insertion then
        // pushes it to index 1, and the panel with factor 1 gets the free width.
        pageLayout_->removeWidget(marksPanel_);
        lowerLayout_->setStretch(0, 0);
        lowerLayout_->insertWidget(0, marksPanel_, 1);
    } else {
        // The panel has to leave first: only then is the stretch item 0 again and can get its
        // factor back. Set earlier, the factor would go to the panel.
        lowerLayout_->removeWidget(marksPanel_);
        lowerLayout_->setStretch(0, 1);
        // Inserting at the index of the tools' row pushes that row down by one, so the panel
        // returns directly above it.
        pageLayout_->insertWidget(pageLayout_->indexOf(lowerLayout_), marksPanel_);
    }
}

void TFormA::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeMarksPanel();
}

void TFormA::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 3; ++i) {
        statusPanels_[i] = new QLabel(bar);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // A long text (a file path) never widens the window: the panel shows it with the
        // middle of its folder left out, the file's name whole, and the whole text in its tip.
        statusPanels_[i]->setMinimumWidth(1);
        // The filter reports when the label is shown or resized, and eventFilter then fits the
        // text to the new width.
        statusPanels_[i]->installEventFilter(this);
        // Only panel 2 gets a stretch factor and so takes the width the other two leave.
        bar->addWidget(statusPanels_[i], i == 2 ? 1 : 0);
    }
    statusFolderBtn_ = new QToolButton(bar);
    statusFolderBtn_->setObjectName(QStringLiteral("StatusFolderBtn"));
    statusFolderBtn_->setText(QStringLiteral("Ordner öffnen"));
    statusFolderBtn_->setAutoRaise(true);
    statusFolderBtn_->hide();
    connect(statusFolderBtn_, &QToolButton::clicked, this, [this] {
        // A copy, because setStatusPanel clears statusFolder_ when it writes to panel 2. After a
        // failed attempt the message replaces the notice and the button disappears with it.
        const QString folder = statusFolder_;
        if (commonwin::openFolder(folder))
            return;
        setStatusPanel(2, QStringLiteral("Ordner ") + QDir::toNativeSeparators(folder) +
                              QStringLiteral(" kann nicht geöffnet werden (kein Dateimanager eingerichtet)"));
    });
    bar->addPermanentWidget(statusFolderBtn_);
    setStatusBar(bar);
}

// The timer is stopped before the text is written, so that a timeout still to come cannot follow
// the outcome.
void TFormA::showRunOutcome(const QString& text) {
    if (statusTimer_)
        statusTimer_->stop();
    setStatusPanel(1, text);
}

// The whole text is kept in statusTexts_, while the label may hold a shortened form. Reading goes
// through statusPanel, which returns the whole text and never the label's. Panel numbers outside 0
// to 2 are ignored.
void TFormA::setStatusPanel(int panel, const QString& text) {
    if (panel < 0 || panel >= 3)
        return;
    statusTexts_[panel] = text;
    statusPanels_[panel]->setToolTip(text);
    fitStatusPanel(panel);
    // Whatever the line says now, it no longer tells of a file to find in its folder.
    if (panel == 2 && statusFolderBtn_) {
        statusFolderBtn_->hide();
        statusFolder_.clear();
    }
}

QString TFormA::statusPanel(int panel) const {
    return panel >= 0 && panel < 3 ? statusTexts_[panel] : QString();
}

// Always starts from the whole text, so a panel that grows gets back what was left out before.
// While the label is hidden or has no width, the text is set unshortened, and the next show or
// resize event fits it. The panel number is not checked here; callers pass 0 to 2.
void TFormA::fitStatusPanel(int panel) {
    QLabel* label = statusPanels_[panel];
    const int room = label->width() - 2 * label->margin();
    const QString& text = statusTexts_[panel];
    label->setText(room > 0 && label->isVisible() ? fitStatusText(text, label->fontMetrics(), room) : text);
}

// The order is fixed: setStatusPanel clears the folder and hides the button for panel 2, so both
// can be set only after it. With an empty folder the button stays hidden and just the text is
// shown.
void TFormA::showNoViewerNotice(const QString& text, const QString& folder) {
    setStatusPanel(2, text);
    statusFolder_ = folder;
    statusFolderBtn_->setVisible(!folder.isEmpty());
}

// ---------------------------------------------------------------- creation

void TFormA::loadProgramLists() {
    Program().ToolWindowNames = {QStringLiteral("FamilienAnalyse"), QStringLiteral("FamilienBlatt / Verwandtschaft"),
                       QStringLiteral("Dokument"), QStringLiteral("Stammbaum"), QStringLiteral("Editor"),
                       QStringLiteral("SuchExperte"), QStringLiteral("Reihenfolge"), QStringLiteral("Lebensdaten"),
                       QStringLiteral("Sachgebiete"), QStringLiteral("AbfrageExperte"), QStringLiteral("AT-Analyse"),
                       QStringLiteral("HTML-Seiten-Erstellung"), QStringLiteral("Familienbuch"), QStringLiteral("Anzeige"),
                       QStringLiteral("OrtsSuche"), QStringLiteral("BS-Ahnentafel"), QStringLiteral("Ort ersetzen")};
    Program().SystemTables = {familydb::tables::Ahnen,     familydb::tables::Ehen,       familydb::tables::LebPhasen,
                    familydb::tables::Medien,    familydb::tables::Verbund,    familydb::tables::Kekule,
                    familydb::tables::Orte,      familydb::tables::EnfTemp,    familydb::tables::FNamen,
                    QStringLiteral("VNamen.db"),    QStringLiteral("TodesUrs.db"),   QStringLiteral("Berufe.db"),
                    QStringLiteral("Abkuerz.db"),   familydb::tables::Quellen,    QStringLiteral("Deutschland.db"),
                    QStringLiteral("Terland.db"),   QStringLiteral("Austria.db"),    QStringLiteral("BMS.db"),
                    QStringLiteral("VLN_OV2.db"),   QStringLiteral("Schweiz.DB"),    QStringLiteral("USA.DB"),
                    QStringLiteral("VNamenNL.db"),  QStringLiteral("TodesUrsNL.db"), QStringLiteral("BerufeNL.db"),
                    QStringLiteral("AbkuerzNL.db")};
    // These two lists are merely emptied here; nothing in this method fills them.
    Program().KekuleTables.clear();
    Program().ExclusionList.clear();

    // The period kinds and the GEDCOM tag table are part of the installation; when one is
    // missing the program still starts, with an empty list and a warning.
    auto missing = [](const QString& path) {
        ShowMessageKind(QStringLiteral("Die Datei \r\n\r\n") + path +
                            QStringLiteral("\r\n\r\nkann nicht gelesen werden; die Liste bleibt leer."),
                        2);
    };
    QString path;
    if (!familydb::readDataList(QStringLiteral("AbkPerioden.lst"), Program().PeriodKinds, &path))
        missing(path);
    // The result works the other way round from readDataList above: a path left in tagList is the
    // sign that the table could not be read, an empty one means there is nothing to report.
    QString tagList;
    familydb::GedcomTagColumns(true, &tagList);
    if (!tagList.isEmpty())
        missing(tagList);
    // Read without a warning: the result is not tested and no path is asked for.
    familydb::readDataList(QStringLiteral("KlBuchst.lst"), Program().SmallLetterWords, nullptr);

    Program().UnionKinds.clear();
    Program().UnionKindNames.clear();
    familydb::EnsureUnionKinds();

    // Media extension lists.
    Program().PictureExtensions.clear();
    // Qt names its formats without a dot, such as "png", which becomes ".PNG" here. The names
    // depend on the image plugins installed, so the list can differ from one computer to another.
    // The test for duplicates comes after the change to capitals, because names that differ only
    // in case become equal there.
    for (const QByteArray& f : QImageReader::supportedImageFormats()) {
        const QString e = QLatin1Char('.') + QString::fromLatin1(f).toUpper();
        if (!Program().PictureExtensions.contains(e))
            Program().PictureExtensions << e;
    }
    Program().PictureExtensions.sort();
    // From here on the extensions are in small letters, while PictureExtensions holds capitals. A
    // comparison has to bring both sides to the same case.
    Program().ExtraPictureExtensions = {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
                              QStringLiteral(".png"), QStringLiteral(".ico")};
    Program().AudioExtensions = {QStringLiteral(".wav"), QStringLiteral(".wma"), QStringLiteral(".mp3"),
                       QStringLiteral(".mid"), QStringLiteral(".rmi"), QStringLiteral(".aif")};
    Program().VideoExtensions = {QStringLiteral(".avi"), QStringLiteral(".wmv"), QStringLiteral(".mpg"),
                       QStringLiteral(".mpeg"), QStringLiteral(".mov")};
    Program().DocumentExtensions = {QStringLiteral(".txt"),  QStringLiteral(".rtf"),   QStringLiteral(".doc"),
                          QStringLiteral(".pdf"),  QStringLiteral(".wpd"),   QStringLiteral(".htm"),
                          QStringLiteral(".html"), QStringLiteral(".mht"),   QStringLiteral(".mhtml"),
                          QStringLiteral(".xml"),  QStringLiteral(".wri"),   QStringLiteral(".wps"),
                          QStringLiteral(".xls"),  QStringLiteral(".djvu"),  QStringLiteral(".docx")};
    Program().OtherExtensions = {QStringLiteral(".ged"), QStringLiteral(".bin"), QStringLiteral(".tex"), QStringLiteral(".mac")};

    // File-dialog filters: pictures, then audio, video and documents, then one pair per
    // document kind from ".doc" on.
    QStringList pics;
    // Back to small letters for the dialog: ".PNG" becomes "*.png". The patterns are joined with
    // blanks inside one pair of brackets, a different form from the bars and semicolons of
    // OpenDialogFilter.
    for (const QString& e : Program().PictureExtensions)
        pics << QStringLiteral("*") + e.toLower();
    OpenPictureDialogFilter = QStringLiteral("Alle unterstützten Bildformate (") + pics.join(QLatin1Char(' ')) +
                              QLatin1Char(')');
    // Builds a description and its pattern, separated by a bar. The title has to bring the leading
    // bar and the opening bracket, because only the closing one is added: "|Audio-Clips (" with
    // ".wav" and ".wma" gives "|Audio-Clips (*.wav; *.wma) |*.wav; *.wma".
    auto pair = [](const QString& title, const QStringList& exts) {
        QStringList l;
        for (const QString& e : exts)
            l << QStringLiteral("*") + e;
        const QString list = l.join(QStringLiteral("; "));
        return title + list + QStringLiteral(") |") + list;
    };
    OpenDialogFilter = pair(QStringLiteral("|Audio-Clips ("), Program().AudioExtensions) +
                       pair(QStringLiteral("|Videoo-Clips ("), Program().VideoExtensions) +
                       pair(QStringLiteral("|Dokumente ("), Program().DocumentExtensions);
    // Index 2 is ".doc", so the loop depends on ".txt" and ".rtf" standing first in
    // DocumentExtensions. For ".doc" it appends "|DOC-Dateien (*.doc)|*.doc".
    for (int i = 2; i < Program().DocumentExtensions.size(); ++i) {
        const QString& e = Program().DocumentExtensions[i];
        OpenDialogFilter += QStringLiteral("|") + e.mid(1).toUpper() + QStringLiteral("-Dateien (*") + e +
                            QStringLiteral(")|*") + e;
    }
}

// Runs once, as the last step of the constructor, when controls and menus exist. Folder, title and
// scaling are put into the program context first, so the steps after them find these values there.
void TFormA::FormCreate() {
    Program().ProgramDir = familydb::locateProgramDir();
    Program().ProgramTitle = QStringLiteral("Vorlind");
    // Either condition is enough: a screen of 120 dpi switches scaling on even if the setting is
    // off, while at 96 dpi the setting decides.
    Program().ScalingOn = settingslink::readScalingSetting() || screenDpi(this) > 96;
    ScaleFormToScreen(this);
    ApplyWindowFontToMenus(this);
    Init();

    history::create(*this);
    loadProgramLists();
    UpdateFormCaption();
}

// Puts the window and the editing state it shares with the database back to the start: no
// insertion pending, no relative to be added, no current or next Kekule number, first edit page.
// It touches controls, so it must not run before buildPersonPage.
void TFormA::Init() {
    DisplayRunning = false;
    settingslink::resetReportState();
    settings::PrepareProgramContext();
    // The limit is 2 to the power of 53. Up to there a double holds every whole number exactly,
    // whereas 2^53 + 1 can no longer be told from its neighbour. A father's number is twice his
    // child's, so 53 doublings starting from 1 reach the limit; KGenCtr has 53 as its maximum too.
    db_.setKekLimit(9007199254740992.0);
    db_.editing().InsertPending = false;
    // Page and mode belong together: the first page has Tag 1.
    PageControl1->setCurrentIndex(0);
    EditMode = 1;
    db_.editing().NewRelativeKind = 0;
    db_.editing().CurrentKekule = 0;
    db_.editing().NextKekule = 0;
    neuKekEdit->clear();
    FileCloseBtn->hide();
    SeqBtn->move(SuchBtn->pos());
}

// ---------------------------------------------------------------- activation

void TFormA::applyShowHints(bool on) {
    // showHints_ also tells whether the application-wide filter is installed: true means it is
    // not. Both have to change together, so the flag should be set only here.
    if (showHints_ == on)
        return;
    showHints_ = on;
    // Without hints the window filters every tooltip request of the application.
    if (on)
        qApp->removeEventFilter(this);
    else
        qApp->installEventFilter(this);
}

// Serves the controls that installed it and, while hints are off, the whole application. watched
// can then be a widget of another window, so each branch compares it with the control it means.
// Only tooltips and the double click on Label25 end here with true; after the other branches the
// event still goes on to its control.
bool TFormA::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        for (int i = 0; i < 3; ++i)
            if (watched == statusPanels_[i])
                fitStatusPanel(i);
    if (!showHints_ && event->type() == QEvent::ToolTip)
        return true;
    if (watched == KekTabBox && event->type() == QEvent::FocusIn)
        KekTabBoxEnter();
    // Entering the person number by the user's mouse or keys, not the window's coming back
    // to the front (after the warning's box, say).
    if (watched == PNEdit && event->type() == QEvent::FocusIn) {
        // A click or the Tab key leads to PNEditEnter. When a message box closes, the field gets
        // the focus back with ActiveWindowFocusReason; without this test the box of the warning
        // would call up the same warning again as soon as it was closed.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            PNEditEnter();
    }
    if (watched == Label25 && event->type() == QEvent::MouseButtonDblClick) {
        Label25DblClick();
        return true;
    }
    // The event is not consumed, so a double click still marks the number in the field as usual.
    if (watched == neuKekEdit) {
        if (event->type() == QEvent::MouseButtonDblClick)
            db_.setKekAbort(true);
        else if (event->type() == QEvent::FocusOut)
            db_.setKekAbort(false);
    }
    // A click on a memo is taken to be the release of a mouse button over it; which button it was
    // makes no difference.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Memo1->viewport())
            Memo1Click();
        else if (watched == Memo3->viewport())
            Memo3Click();
        else if (watched == Memo2->viewport())
            Memo2Click();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormA::PNEditEnter() {
    // A warning while a table is being edited; the answer is not used.
    CheckTablesIdle();
}

void TFormA::Label25DblClick() {
    if (settingsDialog())
        settingsDialog()->ShowSettingsPage();
}

// ActivationChange comes both when the window gains and when it loses the activation, and
// isActiveWindow tells the two apart. FormActivate therefore runs each time the user comes back
// from another window or dialog, and its steps have to bear repetition.
void TFormA::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Brings menus, labels and link texts in line with settings, tables and files that may have
// changed while another window was in front.
void TFormA::FormActivate() {
    UpdateMenuStates();
    settingslink::applyActivationOptions();
    // Rules 2 and 3 get short captions that fit the label; for the others the text of the option
    // itself is shown.
    const int rule = settingslink::optionInt(settings::options::FNGrp);
    if (rule == 2)
        Label25->setText(QStringLiteral("FN re.Teil"));
    else if (rule == 3)
        Label25->setText(QStringLiteral("FN li.Teil"));
    else
        Label25->setText(settingslink::optionItemText(settings::options::FNGrp));
    KekBoxChange();
    // The menu item for adding the second date fields is visible only while the person table is
    // open and has no GebDat2. The test for an open table comes first, so a closed one is not
    // asked for its fields.
    if (QAction* a = menuItem(QStringLiteral("ZweiteDatumsfelderhinzufgen1")))
        a->setVisible(ATab->isActive() && !ATab->hasField(familydb::fields::GebDat2));
    // The viewer needs all ten pictures, which are not shipped; a user may add them.
    enableItem(QStringLiteral("AlteSchrift1"), ScriptPicturesPresent(Program().ProgramDir));
    // The two halves of a link around an id: the first ends with "?id=", so the id has to follow
    // directly, and the second supplies the title and closes the opening tag. The address is read
    // again at each activation, so a change in the settings takes effect without a restart.
    Program().GovLinkPrefix = QStringLiteral("GOV-Id: <a href=") + settingslink::internetAddress(6) + QStringLiteral("?id=");
    Program().GovLinkTitle = QStringLiteral(" title='Link zum GOV'>");
}

// An action marked with the property vlnLater keeps its state whatever on says, so the general
// enabling in UpdateMenuStates does not switch it on. A name without an action is ignored.
void TFormA::enableItem(const QString& name, bool on) {
    QAction* a = menuItem(name);
    if (a && !a->property("vlnLater").toBool())
        a->setEnabled(on);
}

// Sets texts, visibility and enabling of the menu items from the settings and from the files found
// on disk. It works through object names, so items whose names are not found are passed over
// silently.
void TFormA::UpdateMenuStates() {
    for (const char* hidden : {"RAMBelegung1", "NeuinVersion141"}) {
        if (QAction* a = menuItem(QString::fromLatin1(hidden)))
            a->setVisible(false);
    }
    // Each caption is put together anew from its fixed part and the rule. Appending to the present
    // text would add the rule once more at every activation.
    const QString rule = settingslink::optionItemText(settings::options::FNGrp);
    if (QAction* a = menuItem(QStringLiteral("NamensStamm1")))
        a->setText(QStringLiteral("NamensStamm ") + rule);
    // These are object names and have to match those given to the actions letter for letter,
    // including the capitals and the left-out umlauts; a misspelt one would simply keep its old
    // caption.
    for (const char* n : {"nurNamensstmmeFName1", "nurNamensstmmeFName2", "nurNamensStmmeFName3", "NamensstmmeFName3",
                          "NamensStmmeFName4", "nurFamStmmeFName1", "NamensStamm2", "Namensstamm3",
                          "NamensStmmeFName1", "NamensStmmeFName2"}) {
        if (QAction* a = menuItem(QString::fromLatin1(n)))
            a->setText(QStringLiteral("NamensStämme ") + rule);
    }
    if (QAction* a = menuItem(QStringLiteral("VaterstmmemitNamensnderung1")))
        a->setText(QStringLiteral("VaterStämme ") + rule);
    // The help pages ship in AF_Hilfe/ (a user's copy first).
    enableItem(QStringLiteral("AnleitungenMusterlisten1"),
               !externalfiles::HelpPagePath(QStringLiteral("Anleitungen.htm")).isEmpty());
    enableItem(QStringLiteral("KurzanleitungPersonenerfassung1"),
               !externalfiles::HelpPagePath(QStringLiteral("Uebg00.htm")).isEmpty());
    // A help item is offered only while its page (or the handbook) is there.
    if (QAction* a = menuItem(QStringLiteral("Handbuch1")))
        a->setVisible(QFileInfo::exists(Program().ProgramDir + QStringLiteral("Anleitungen/VorlindHB_10.pdf")));
    int topicCount = 0;
    // The call returns the table and also sets topicCount, so it has to stand before the loop.
    // Topics without a page are hidden, whereas the two guides above stay visible and are only
    // disabled.
    const launchers::HelpTopic* topics = launchers::HelpTopics(topicCount);
    for (int i = 0; i < topicCount; ++i)
        if (QAction* a = menuItem(QString::fromLatin1(topics[i].objectName)))
            a->setVisible(!externalfiles::HelpPagePath(QString::fromLatin1(topics[i].page)).isEmpty());
    enableItem(QStringLiteral("AlteSchrift1"), ScriptPicturesPresent(Program().ProgramDir));
    // These items are enabled without a condition; only the vlnLater mark can keep one of them as
    // it is.
    for (const char* n : {"Bearbeiten1", "Einstellungen1", "Auswertungen1", "berprfungen1", "Dienste1", "Fenster1",
                          "Hilfe1", "AbfrageExperte1", "SuchExperte1", "PersonenVergleich1"})
        enableItem(QString::fromLatin1(n), true);
}

// ---------------------------------------------------------------- end of a run

bool TFormA::FormCloseQuery() {
    // Stays false unless the user answers yes. The warnings before the question only inform: none
    // of them stops the closing or saves anything, and the result of CheckTablesIdle is not used.
    // Answering no is the way back to save a changed list.
    bool canClose = false;
    CheckTablesIdle();
    ui::interaction().beep();
    if (settingslink::listTemplateChanged())
        ShowMessageKind(QStringLiteral("Geänderte Listenvorlage ist nicht gespeichert!"), 2);
    // The query window's pointer may be null, so it is tested before its flag is read.
    if (programWindows().FAbfr && programWindows().FAbfr->PlaceListChanged)
        ShowMessageKind(QStringLiteral("Geänderte OrteListe ist nicht gespeichert!"), 2);
    if (ui::interaction().askYesNo(QStringLiteral("Soll Sitzung tatsächlich beendet werden?"))) {
        // From here on the session is really ended: report file first, then the database, then the
        // display is reset, so it is not reset while the tables are still open.
        settingslink::closeReportFile();
        CloseDBank();
        InitDisplay();
        // Handles the events queued by closing and resetting while the window still exists.
        QApplication::processEvents();
        canClose = true;
        InitDisplay();
    }
    QApplication::processEvents();
    return canClose;
}

// Ignoring the event keeps the window open. FormCloseQuery is more than a question, because after
// a yes the database is already closed; it must be called just once per close event, and the event
// has to be accepted when it returns true.
void TFormA::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}
