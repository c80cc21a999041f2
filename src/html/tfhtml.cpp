/*
 * Builds the window for creating HTML pages in code and runs the page generator from it. build()
 * makes the controls and registers most inputs by name in checks_, edits_, spins_ and combos_;
 * showSettings and currentSettings carry values between these maps and an HtmlSettings, which is
 * loaded at construction and saved at closing. OpenHtmlExport sets the run kind, proposes title
 * and subfolder and shows the window. HtmBtnClick then passes the state of the controls to a
 * SiteRun. themes_ carries a series of themes over several runs until ThemaBtnClick ends it with a
 * common index page.
 */
#include "html/tfhtml.h"

#include "common/fileservices.h"
#include "common/namekeys.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "html/sitegatherings.h"
#include "html/sitestate.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/tfeinst.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

namespace f = familydb::fields;
using html::HtmlSettings;

namespace {

// One check box. The name is both its object name and its key in checks_, and currentSettings and
// showSettings match the settings keys against it. A name that differs from its key is passed over
// there without a message, so the two must change together.
struct CheckDef {
    const char* name;
    const char* caption;
};

// The check boxes of the class panel, "Klassen:".
const CheckDef kClassChecks[] = {
    {"abfVName", "Vornamen"},       {"abfLebensphasen", "Lebensphasen"}, {"abfTU", "Todesursachen"},
    {"abfOrte", "Alle Orte"},       {"abfGeb", "Geburtsorte"},           {"abfTauf", "Tauforte"},
    {"abfSter", "Sterbeorte"},      {"abfBest", "Bestattungsorte"},      {"abfHerk", "Herkunftsorte"},
    {"abfWohn", "Wohnorte"},        {"abfHeir", "Heiratsorte"},          {"OmPLZ", "Orte mit PLZ"},
    {"abfSignatur", "Signatur"},    {"abfVSig", "VSig"},                 {"abfStatus", "Status"},
    {"abfPaten", "Paten"},          {"abfFName", "Familiennamen"},       {"abfTrauzg", "Trauzeugen"},
    {"abfEName", "geänd. Namen"},   {"abfPPers", "Verb. Personen Person -> Person"},
    {"abfEPers", "Verb. Personen Ehe -> Person"}, {"abfWoZus", "mit Zusatz"}, {"abfForscher", "Forscher"},
};
const CheckDef kGeneralChecks[] = {
    {"mStat", "Statistik"},         {"mAT", "Kurz-Ahnentafeln"}, {"mHtmNotes", "Quellenhinweise"},
    {"mGOVneu", "GOV"},             {"mHtmZusP", "Zusatzpersonen"}, {"mBildAlb", "Bilderübersicht"},
    {"mBildAlbJPGKomm", "JPG-Kommentar"}, {"mVerbrKart", "Verbreitungskarten"}, {"mSpitzAhn", "Spitzenahnen"},
};
const CheckDef kFormatChecks[] = {
    {"mHtmBlk", "Blocksatz"},           {"mTxteinaus", "Texte ein-/ausblendbar"},
    {"mZMark", "Sprungzielmarkierung"}, {"mLightBox", "Bilder als Overlay"},
    {"m1PersFile", "1 Person pro Pers.-Datei"}, {"mRobInx", "Suchmasch.-Indizierung"},
};
const CheckDef kTreeChecks[] = {
    {"mAT2", "AhnentafelSatz für den Probanden"}, {"mATB", "AhnenbaumSatz für den Probanden"},
    {"mNFB", "Nachfahrenbaum für den Probanden"}, {"NFBSatz", "als Satz"},
};
// The last entry, mGlw, is no page set of its own but a rule for drawing the trees. It is
// therefore missing from the lists in refreshOptionStates and stays enabled for each run kind,
// while the reset button below clears it with the others.
const CheckDef kTreeTableChecks[] = {
    {"mAT3", "Ahnentafeln"}, {"mAB3", "Ahnenbäume"}, {"mNFB3", "Nachfahrenbäume"},
    {"mGlw", "Bäume bei Personen-/Ehen-Gleichheit weiterführen"},
};
const CheckDef kGraphicChecks[] = {
    {"mAT1graf", "Ahnentafel für den Probanden"}, {"mMigrAT", "Migrationen in Ahnentafel"},
    {"mAT2graf", "AhnentafelSatz für den Probanden"}, {"mNF1graf", "Nachfahrentafel für d. Probanden"},
    {"mNF2graf", "Nachfahrentafeln nach LV für Nachfahren"},
};
// The check box mGrafVerz and the path field GrafVerz are different controls; they are kept in
// different maps, checks_ and edits_.
const CheckDef kGraphicTableChecks[] = {
    {"mAT3graf", "Ahnentafeln"}, {"mNF3graf", "Nachfahrentafeln "}, {"mALgraf", "Abstammungslinien"},
    {"mMigrAL", "Migrationen in Abstammungslinien"}, {"mGrafVerz", "Einbinden"},
};

// The tables hold captions with umlauts as UTF-8 bytes, so they must be decoded as UTF-8, not as
// Latin-1.
QString u8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// The callback keeps a pointer to the settings dialog and uses it whenever it is called, so the
// dialog must outlive the returned value. It applies the dialog's rules first and loads the
// signature captions after that, if a hook for them is set.
html::SiteSettings DialogSiteSettings(TFEinst& einst) {
    TFEinst* dialog = &einst;
    return {einst.store(), einst.listTemplates(), einst.items(QStringLiteral("FNSep")), [dialog] {
                dialog->ApplyRules();
                if (dialog->hooks.loadSignatureCaptions)
                    dialog->hooks.loadSignatureCaptions();
            }};
}

// The order matters: build() fills the control maps, the size hint needs the finished layout, and
// loading the settings writes into the registered controls.
TFHTML::TFHTML(familydb::FamilyDatabase& db, TFEinst& einst, QWidget* parent)
    : QWidget(parent, Qt::Window), db_(db), einst_(einst) {
    setObjectName(QStringLiteral("FHTML"));
    setWindowTitle(QStringLiteral("HTML-Seiten erstellen"));
    // Released when it closes; the next opener makes it anew with the saved settings.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    // The window keeps its size, but never smaller than its controls need: at the designed
    // 724 x 524 the system font squeezed the spin boxes and check boxes to half their height.
    setFixedSize(sizeHint().expandedTo(QSize(724, 524)));
    // Reads TitEdit and mAT2 and then fills the controls, so it cannot run before build().
    loadDatabaseSettings();
    // Set at the end of the constructor and taken back in the destructor. If construction throws
    // before this line, the flag stays as it was, which matters because the destructor does not
    // run then.
    html::site::siteState().generatorOpen = true;
}

TFHTML::~TFHTML() { html::site::siteState().generatorOpen = false; }

// Finds the window among the application's top-level widgets instead of through a stored pointer.
// Qt deletes a window marked WA_DeleteOnClose only after close() has returned, so a closed one can
// still be listed here; closed_ keeps it from being handed out again. Returns null when no window
// is open.
TFHTML* TFHTML::openWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* site = dynamic_cast<TFHTML*>(w); site && !site->closed_)
            return site;
    return nullptr;
}

// Creates a check box and registers it in checks_. Much of the class uses checks_.value(name)
// without a null test, so each name used that way must pass through here during build(). Placing
// the box in a layout is left to the caller.
QCheckBox* TFHTML::check(const QString& name, const QString& caption, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    checks_.insert(name, c);
    return c;
}

// Adds label, input field and, if buttonName is not empty, a browse button as one grid row.
// Without a button name the handler is not connected, so an empty one may be passed. The widgets
// are made without a parent; they get one from the layout as soon as it belongs to a widget.
QLineEdit* TFHTML::pathRow(QGridLayout* grid, int row, const QString& label, const QString& name,
                           const QString& buttonName, const std::function<void()>& browse) {
    grid->addWidget(new QLabel(label), row, 0);
    auto* e = new QLineEdit;
    e->setObjectName(name);
    edits_.insert(name, e);
    grid->addWidget(e, row, 1);
    if (!buttonName.isEmpty()) {
        auto* b = new QPushButton(QStringLiteral("Durchsuchen..."));
        b->setObjectName(buttonName);
        connect(b, &QPushButton::clicked, this, browse);
        grid->addWidget(b, row, 2);
    }
    return e;
}

// The dialog starts with the folder and file name now in the field. An empty answer means that
// nothing was chosen, and the field keeps its text.
void TFHTML::browseFile(QLineEdit* edit, const QString& title, const QString& filter, const QString& suffix) {
    ui::FileChoice c;
    c.title = title;
    c.folder = QFileInfo(edit->text()).path();
    c.proposedName = QFileInfo(edit->text()).fileName();
    c.filters = {filter};
    c.defaultSuffix = suffix;
    const QString chosen = ui::interaction().chooseOpenFile(c);
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

// Makes the four tabs and the row below them. Handlers that look up other controls are connected
// only when these exist or when no signal can come before build() ends; keep this in mind when
// moving blocks.
void TFHTML::build() {
    auto* outer = new QVBoxLayout(this);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* datei = MainMenu->addMenu(QStringLiteral("Datei"));
    QAction* load = datei->addAction(QStringLiteral("Einstellungen laden"), this, [this] { Einstellungenladen1Click(); });
    load->setObjectName(QStringLiteral("Einstellungenladen1"));
    QAction* save =
        datei->addAction(QStringLiteral("Einstellungen speichern"), this, [this] { Einstellungenspeichern1Click(); });
    save->setObjectName(QStringLiteral("Einstellungenspeichern1"));
    outer->setMenuBar(MainMenu);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1);

    // ---- Grundeinstellungen
    auto* basic = new QWidget;
    basic->setObjectName(QStringLiteral("Grundeinstellungen"));
    auto* bl = new QVBoxLayout(basic);
    auto* paths = new QGridLayout;
    TitEdit = pathRow(paths, 0, QStringLiteral("Titel"), QStringLiteral("TitEdit"), QString(), {});
    // A folder chosen here is stored with a closing slash: "D:/Web" becomes "D:/Web/", while "D:/"
    // stays as it is. The handler reads PathEdit at the click, not now, so it sees the member
    // after it has been assigned.
    PathEdit = pathRow(paths, 1, QStringLiteral("Hauptpfad"), QStringLiteral("PathEdit"), QStringLiteral("Button1"), [this] {
        const QString folder = ui::interaction().chooseFolder(QStringLiteral("Pfad für Web-Seiten definieren"), PathEdit->text());
        if (!folder.isEmpty())
            PathEdit->setText(folder.endsWith(u'/') ? folder : folder + u'/');
    });
    UntVEdit = pathRow(paths, 2, QStringLiteral("Unterverz."), QStringLiteral("UntVEdit"), QString(), {});
    // This field has no member of its own; the handler and the settings reach it through edits_
    // under its name.
    pathRow(paths, 3, QStringLiteral("Begrüßung"), QStringLiteral("TextEdit"), QStringLiteral("Button2"), [this] {
        browseFile(edits_.value(QStringLiteral("TextEdit")), QStringLiteral("Begrüßungstext definieren"),
                   QStringLiteral("Text (*.txt)"), QStringLiteral("txt"));
    });
    pathRow(paths, 4, QStringLiteral("Anleitung"), QStringLiteral("HtmEdit"), QStringLiteral("Button5"), [this] {
        browseFile(edits_.value(QStringLiteral("HtmEdit")), QStringLiteral("Anleitungstext definieren"),
                   QStringLiteral("HTM (*.htm)"), QStringLiteral("htm"));
    });
    pathRow(paths, 5, QStringLiteral("Style Sheet"), QStringLiteral("CssEdit"), QStringLiteral("Button3"), [this] {
        browseFile(edits_.value(QStringLiteral("CssEdit")), QStringLiteral("Style-Sheet-Datei definieren"),
                   QStringLiteral("Style Sheet (*.css)"), QStringLiteral("css"));
    });
    pathRow(paths, 6, QStringLiteral("Optionen"), QStringLiteral("OptEdit"), QStringLiteral("Button4"), [this] {
        browseFile(edits_.value(QStringLiteral("OptEdit")), QStringLiteral("Personen-Optionen definieren"),
                   QStringLiteral("Optionen (*.opt)"), QStringLiteral("opt"));
    });
    bl->addLayout(paths);
    auto* middle = new QHBoxLayout;
    auto* frames = new QGroupBox(QStringLiteral("Frame-Technik"));
    auto* fl = new QGridLayout(frames);
    fl->addWidget(check(QStringLiteral("mFrames"), QStringLiteral("verwenden"), frames), 0, 0, 1, 2);
    // Makes a spin box and registers it in spins_. The range must be set before the value: a new
    // QSpinBox runs from 0 to 99, so the 300 of BCtr would be cut to 99 if it were set first.
    const auto spin = [this](const QString& name, int lo, int hi, int step, int value) {
        auto* s = new QSpinBox;
        s->setObjectName(name);
        s->setRange(lo, hi);
        s->setSingleStep(step);
        s->setValue(value);
        spins_.insert(name, s);
        return s;
    };
    fl->addWidget(new QLabel(QStringLiteral("Leisten-Höhe px")), 1, 0);
    fl->addWidget(spin(QStringLiteral("HCtr"), 60, 120, 10, 100), 1, 1);
    fl->addWidget(new QLabel(QStringLiteral("Index-Höhe px")), 2, 0);
    fl->addWidget(spin(QStringLiteral("ICtr"), 60, 120, 2, 100), 2, 1);
    fl->addWidget(new QLabel(QStringLiteral("Index-Breite px")), 3, 0);
    fl->addWidget(spin(QStringLiteral("BCtr"), 200, 400, 10, 300), 3, 1);
    auto* stdBtn = new QPushButton(QStringLiteral("Standard"));
    stdBtn->setObjectName(QStringLiteral("StdBtn"));
    connect(stdBtn, &QPushButton::clicked, this, [this] { StdBtnClick(); });
    fl->addWidget(stdBtn, 4, 0, 1, 2);
    connect(checks_.value(QStringLiteral("mFrames")), &QCheckBox::toggled, this, [this] { mFramesClick(); });
    middle->addWidget(frames);
    // Both labels stay empty until refreshOptionStates fills them with the record count and the
    // path of the result table.
    auto* table = new QGroupBox(QStringLiteral("Ergebnistabelle"));
    auto* tl = new QVBoxLayout(table);
    Label16 = new QLabel;
    Label16->setObjectName(QStringLiteral("Label16"));
    Label17 = new QLabel;
    Label17->setObjectName(QStringLiteral("Label17"));
    Label17->setWordWrap(true);
    tl->addWidget(new QLabel(QStringLiteral("Anzahl Datensätze")));
    tl->addWidget(Label16);
    tl->addWidget(new QLabel(QStringLiteral("Basistabelle:")));
    tl->addWidget(Label17);
    middle->addWidget(table);
    auto* themes = new QGroupBox(QStringLiteral("Themen"));
    auto* thl = new QVBoxLayout(themes);
    ThBox = new QComboBox;
    ThBox->setObjectName(QStringLiteral("ThBox"));
    // The position carries the meaning: ThBoxChange takes index 1 as several themes.
    ThBox->addItems({QStringLiteral("Einzel-Thema"), QStringLiteral("mehrere Themen")});
    combos_.insert(QStringLiteral("ThBox"), ThBox);
    // Connected after addItems, because filling an empty combo box selects its first entry and
    // sends this signal. ThBoxChange would then use ObTitEdit, which is created only below.
    connect(ThBox, &QComboBox::currentIndexChanged, this, [this] { ThBoxChange(); });
    thl->addWidget(ThBox);
    ObTitEdit = new QLineEdit;
    ObTitEdit->setObjectName(QStringLiteral("ObTitEdit"));
    edits_.insert(QStringLiteral("ObTitEdit"), ObTitEdit);
    thl->addWidget(new QLabel(QStringLiteral("Ober-Titel")));
    thl->addWidget(ObTitEdit);
    ThemaBtn = new QPushButton(QStringLiteral("Themen abschließen"));
    ThemaBtn->setObjectName(QStringLiteral("ThemaBtn"));
    // An explicit hide() keeps the button hidden when the window is shown. HtmBtnClick shows it
    // once a theme series has begun, and as long as it is visible closeEvent refuses to close the
    // window.
    ThemaBtn->hide();
    connect(ThemaBtn, &QPushButton::clicked, this, [this] { ThemaBtnClick(); });
    thl->addWidget(ThemaBtn);
    // Lists the titles of the themes already made, the newest on top. It is not entered in
    // combos_, so its selection never becomes part of the settings.
    ThTreatedBox = new QComboBox;
    ThTreatedBox->setObjectName(QStringLiteral("ThTreatedBox"));
    ThTreatedBox->hide();
    thl->addWidget(ThTreatedBox);
    middle->addWidget(themes);
    bl->addLayout(middle);
    auto* lower = new QHBoxLayout;
    auto* format = new QGroupBox(QStringLiteral("Formatierung:"));
    auto* fml = new QVBoxLayout(format);
    for (const CheckDef& c : kFormatChecks)
        fml->addWidget(check(u8(c.name), u8(c.caption), format));
    lower->addWidget(format);
    auto* thumbs = new QGroupBox(QStringLiteral("Vorschaubilder:"));
    auto* thm = new QGridLayout(thumbs);
    thm->addWidget(new QLabel(QStringLiteral("Höhe max. px")), 0, 0);
    thm->addWidget(spin(QStringLiteral("BildhCtr"), 60, 150, 10, 100), 0, 1);
    thm->addWidget(new QLabel(QStringLiteral("nebeneinander max.:")), 1, 0);
    thm->addWidget(spin(QStringLiteral("colmaxCtr"), 2, 5, 1, 4), 1, 1);
    lower->addWidget(thumbs);
    auto* sorting = new QGroupBox(QStringLiteral("Sortierung für Klassen, Ahnen- und Nachfahrenlisten:"));
    auto* sl = new QVBoxLayout(sorting);
    auto* sortGrp = new QComboBox;
    sortGrp->setObjectName(QStringLiteral("SortGrp"));
    // Combo boxes registered in combos_ are passed on by index, not by text. Changing the order of
    // the entries would give stored settings another meaning.
    sortGrp->addItems({QStringLiteral("FName + VName + GebDat"), QStringLiteral("FName +  GebDat")});
    combos_.insert(QStringLiteral("SortGrp"), sortGrp);
    sl->addWidget(sortGrp);
    lower->addWidget(sorting);
    bl->addLayout(lower);
    PageControl1->addTab(basic, QStringLiteral("Grundeinstellungen"));

    // ---- Einbindungen / Gruppen / Klassen
    auto* incl = new QWidget;
    auto* il = new QHBoxLayout(incl);
    auto* classes = new QGroupBox(QStringLiteral("Klassen:"));
    classes->setObjectName(QStringLiteral("KlassenPanel"));
    auto* cl = new QGridLayout(classes);
    int i = 0;
    for (const CheckDef& c : kClassChecks) {
        // Two columns, filled row by row: entry 0 goes to row 0 left, entry 1 to row 0 right,
        // entry 2 to row 1 left.
        cl->addWidget(check(u8(c.name), u8(c.caption), classes), i / 2, i % 2);
        ++i;
    }
    auto* reset = new QPushButton(QStringLiteral("alle zurücksetzen"));
    reset->setObjectName(QStringLiteral("ResetBtn"));
    connect(reset, &QPushButton::clicked, this, [this] {
        for (const CheckDef& c : kClassChecks)
            checks_.value(u8(c.name))->setChecked(false);
    });
    // i now holds the number of entries. With 23 of them the last one stands in row 11, and 23 / 2
    // + 1 puts the button in row 12, below it.
    cl->addWidget(reset, i / 2 + 1, 0, 1, 2);
    il->addWidget(classes);
    auto* right = new QVBoxLayout;
    auto* general = new QGroupBox(QStringLiteral("Allgemein:"));
    auto* gl = new QVBoxLayout(general);
    for (const CheckDef& c : kGeneralChecks)
        gl->addWidget(check(u8(c.name), u8(c.caption), general));
    auto* glied = new QComboBox;
    glied->setObjectName(QStringLiteral("BildAlbGlied"));
    glied->addItems({QStringLiteral("ungegliedert"), QStringLiteral("nach Vorkommen"), QStringLiteral("nach SpeicherOrt")});
    combos_.insert(QStringLiteral("BildAlbGlied"), glied);
    gl->addWidget(new QLabel(QStringLiteral("Gliederung der Bilderübersicht: ")));
    gl->addWidget(glied);
    // Turning the picture overview on or off changes which of its two dependent controls can be
    // used. Loading the settings in the constructor can already send this signal, before an opener
    // has set hooks, which is why refreshOptionStates tests the hook it calls.
    connect(checks_.value(QStringLiteral("mBildAlb")), &QCheckBox::toggled, this, [this] { refreshOptionStates(); });
    right->addWidget(general);
    auto* groups = new QGroupBox(QStringLiteral("Gruppen:"));
    auto* grl = new QVBoxLayout(groups);
    grl->addWidget(check(QStringLiteral("mGrupp"), QStringLiteral("Einbinden"), groups));
    grl->addWidget(check(QStringLiteral("mAbfolg"), QStringLiteral("Abfolgen-Grafiken"), groups));
    grl->addWidget(check(QStringLiteral("mAbfErw"), QStringLiteral("erweitert"), groups));
    right->addWidget(groups);
    il->addLayout(right);
    PageControl1->addTab(incl, QStringLiteral("Einbindungen / Gruppen / Klassen"));

    // ---- Diagramme
    auto* diagrams = new QWidget;
    auto* dl = new QGridLayout(diagrams);
    auto* trees = new QGroupBox(QStringLiteral("Tafeln, Bäume:"));
    auto* trl = new QVBoxLayout(trees);
    for (const CheckDef& c : kTreeChecks)
        trl->addWidget(check(u8(c.name), u8(c.caption), trees));
    auto* treeTables = new QGroupBox(QStringLiteral("nach Tabellen:"));
    auto* ttl = new QGridLayout(treeTables);
    // Counts the grid rows: four check boxes take rows 0 to 3, the two path rows follow in 4 and
    // 5.
    int r = 0;
    for (const CheckDef& c : kTreeTableChecks)
        ttl->addWidget(check(u8(c.name), u8(c.caption), treeTables), r++, 0, 1, 3);
    pathRow(ttl, r++, QStringLiteral("Ahnen"), QStringLiteral("ATbaumTab"), QStringLiteral("Button10"), [this] {
        browseFile(edits_.value(QStringLiteral("ATbaumTab")), QStringLiteral("Tabelle für Ahnentafeln definieren"),
                   QStringLiteral("Tabellen (*.db)"), QStringLiteral("db"));
    });
    pathRow(ttl, r++, QStringLiteral("Nachfahren"), QStringLiteral("NFbaumTab"), QStringLiteral("Button11"), [this] {
        browseFile(edits_.value(QStringLiteral("NFbaumTab")), QStringLiteral("Tabelle für Nachfahrenlinien definieren"),
                   QStringLiteral("Tabellen (*.db)"), QStringLiteral("db"));
    });
    trl->addWidget(treeTables);
    auto* reset1 = new QPushButton(QStringLiteral("alle zurücksetzen"));
    reset1->setObjectName(QStringLiteral("ResetBtn1"));
    connect(reset1, &QPushButton::clicked, this, [this] {
        // Spans let one loop walk both arrays, whatever their lengths. Only check boxes are
        // cleared; the table paths and the type of the descendant diagrams stay.
        for (std::span<const CheckDef> list : {std::span<const CheckDef>(kTreeChecks), std::span<const CheckDef>(kTreeTableChecks)})
            for (const CheckDef& c : list)
                checks_.value(u8(c.name))->setChecked(false);
    });
    trl->addWidget(reset1);
    auto* nfGrp = new QComboBox;
    nfGrp->setObjectName(QStringLiteral("NFGrp"));
    // As with the sorting, the index is what the settings carry, so the order of these entries
    // must stay.
    nfGrp->addItems({QStringLiteral("Alle Nachfahren"), QStringLiteral("Namensstämme FName"), QStringLiteral("Vaterstämme"),
                     QStringLiteral("Mutterstämme")});
    combos_.insert(QStringLiteral("NFGrp"), nfGrp);
    trl->addWidget(new QLabel(QStringLiteral("Typ der Nachfahrendiagramme:")));
    trl->addWidget(nfGrp);
    dl->addWidget(trees, 0, 0);
    auto* graphics = new QGroupBox(QStringLiteral("Grafiken:"));
    auto* grg = new QGridLayout(graphics);
    // The counter is used again for a second grid and must restart at 0. The five check boxes take
    // rows 0 to 4.
    r = 0;
    for (const CheckDef& c : kGraphicChecks)
        grg->addWidget(check(u8(c.name), u8(c.caption), graphics), r++, 0, 1, 3);
    // The label takes r and the spin box r++, so both stand in the same row: 5 here, 6 for the
    // next pair. The table check boxes then fill rows 7 to 11, the path rows 12 to 15, and the
    // reset button stands in row 16.
    grg->addWidget(new QLabel(QStringLiteral("Generationen")), r, 0);
    grg->addWidget(spin(QStringLiteral("ATgrCtr"), 3, 9, 1, 5), r++, 1);
    grg->addWidget(new QLabel(QStringLiteral("Generationen")), r, 0);
    grg->addWidget(spin(QStringLiteral("NFgrCtr"), 2, 9, 1, 5), r++, 1);
    for (const CheckDef& c : kGraphicTableChecks)
        grg->addWidget(check(u8(c.name), u8(c.caption), graphics), r++, 0, 1, 3);
    pathRow(grg, r++, QStringLiteral("Ahnentafeln"), QStringLiteral("ATgrafTab"), QStringLiteral("Button7"), [this] {
        browseFile(edits_.value(QStringLiteral("ATgrafTab")), QStringLiteral("Tabelle für Ahnentafeln definieren"),
                   QStringLiteral("Tabellen (*.db)"), QStringLiteral("db"));
    });
    pathRow(grg, r++, QStringLiteral("Nachfahren"), QStringLiteral("NFgrafTab"), QStringLiteral("Button8"), [this] {
        browseFile(edits_.value(QStringLiteral("NFgrafTab")), QStringLiteral("Tabelle für Nachfahrenlinien definieren"),
                   QStringLiteral("Tabellen (*.db)"), QStringLiteral("db"));
    });
    pathRow(grg, r++, QStringLiteral("Linien"), QStringLiteral("ALgrafTab"), QStringLiteral("Button6"), [this] {
        browseFile(edits_.value(QStringLiteral("ALgrafTab")), QStringLiteral("Tabelle für Abstammungslinien definieren"),
                   QStringLiteral("Tabellen (*.db)"), QStringLiteral("db"));
    });
    // Asks for a folder, not a file, and keeps the closing slash as PathEdit does.
    pathRow(grg, r++, QStringLiteral("Verzeichnis"), QStringLiteral("GrafVerz"), QStringLiteral("Button9"), [this] {
        const QString folder = ui::interaction().chooseFolder(QStringLiteral("Verzeichnis definieren"),
                                                              edits_.value(QStringLiteral("GrafVerz"))->text());
        if (!folder.isEmpty())
            edits_.value(QStringLiteral("GrafVerz"))->setText(folder.endsWith(u'/') ? folder : folder + u'/');
    });
    auto* reset2 = new QPushButton(QStringLiteral("alle zurücksetzen"));
    reset2->setObjectName(QStringLiteral("ResetBtn2"));
    connect(reset2, &QPushButton::clicked, this, [this] {
        for (std::span<const CheckDef> list :
             {std::span<const CheckDef>(kGraphicChecks), std::span<const CheckDef>(kGraphicTableChecks)})
            for (const CheckDef& c : list)
                checks_.value(u8(c.name))->setChecked(false);
    });
    grg->addWidget(reset2, r, 0, 1, 3);
    dl->addWidget(graphics, 0, 1);
    // A proband option and its table counterpart exclude each other.
    for (const html::ExclusivePair& pair : html::ExclusiveTreeOptions()) {
        // The pairs come from outside this class, and both names of each must have been registered
        // above, since the pointers are used without a null test.
        QCheckBox* ca = checks_.value(u8(pair.proband));
        QCheckBox* cb = checks_.value(u8(pair.tableSet));
        // clicked, unlike toggled, does not fire on setChecked. So unticking the partner does not
        // set off the partner's handler, and settings shown by showSettings or cleared by a reset
        // button are not changed by this rule. Both boxes of a pair may be off.
        connect(ca, &QCheckBox::clicked, this, [ca, cb] {
            if (ca->isChecked())
                cb->setChecked(false);
        });
        connect(cb, &QCheckBox::clicked, this, [ca, cb] {
            if (cb->isChecked())
                ca->setChecked(false);
        });
    }
    PageControl1->addTab(diagrams, QStringLiteral("Diagramme"));

    // ---- GoogleMaps-Karten
    auto* maps = new QWidget;
    auto* ml = new QGridLayout(maps);
    // Builds one of the two map groups; n is appended to the object names, so group 1 gets
    // "GMalle1", "GMTableIncl1" and so on, the names the settings code looks up. box refers to the
    // member GMTableBox1 or GMTableBox2, which is set here as a side effect.
    const auto mapGroup = [&](int n, const QString& caption, QListWidget*& box) {
        auto* g = new QGroupBox(caption);
        auto* l = new QVBoxLayout(g);
        const QString s = QString::number(n);
        l->addWidget(check(QStringLiteral("GMalle") + s, QStringLiteral("Grundmenge dieser Ausgabe"), g));
        l->addWidget(check(QStringLiteral("GMTableIncl") + s, QStringLiteral("aus Tabellen: verwenden"), g));
        // Must come before the connections below: their handlers copy the pointer as it is when
        // they are made, so an earlier capture would miss the new list. The copy also keeps them
        // independent of this local function, which ends with build().
        box = new QListWidget;
        box->setObjectName(QStringLiteral("GMTableBox") + s);
        l->addWidget(box);
        auto* buttons = new QHBoxLayout;
        auto* add = new QPushButton(QStringLiteral("Hinzufügen..."));
        add->setObjectName(QStringLiteral("GMTableAdd") + s);
        // The path is appended as chosen; the list is neither sorted nor searched for an equal
        // entry.
        connect(add, &QPushButton::clicked, this, [this, box] {
            ui::FileChoice c;
            c.title = QStringLiteral("Tabelle hinzufügen");
            c.folder = db_.state().DatabaseDir;
            c.filters = {QStringLiteral("Tabellen (*.db)")};
            const QString chosen = ui::interaction().chooseOpenFile(c);
            if (!chosen.isEmpty())
                box->addItem(chosen);
        });
        auto* del = new QPushButton(QStringLiteral("Löschen"));
        del->setObjectName(QStringLiteral("GMTableDel") + s);
        // takeItem hands the item over to the caller, who has to delete it. With no row selected
        // currentRow is -1, takeItem returns null, and deleting null does nothing.
        connect(del, &QPushButton::clicked, this, [box] { delete box->takeItem(box->currentRow()); });
        auto* clear = new QPushButton(QStringLiteral("Alles Löschen"));
        clear->setObjectName(QStringLiteral("GMclear") + s);
        connect(clear, &QPushButton::clicked, this, [box] { box->clear(); });
        buttons->addWidget(add);
        buttons->addWidget(del);
        buttons->addWidget(clear);
        l->addLayout(buttons);
        return g;
    };
    ml->addWidget(mapGroup(1, QStringLiteral("Orte, an denen Personen vorkommen"), GMTableBox1), 0, 0);
    ml->addWidget(mapGroup(2, QStringLiteral("Migrationen"), GMTableBox2), 0, 1);
    auto* described = new QGroupBox(QStringLiteral("Orte mit Beschreibungen:"));
    auto* dsl = new QVBoxLayout(described);
    dsl->addWidget(check(QStringLiteral("GMOrteBeschr"), QStringLiteral("Grundmenge dieser Ausgabe"), described));
    ml->addWidget(described, 1, 0);
    auto* show = new QGroupBox(QStringLiteral("Darstellung im Browser:"));
    auto* shl = new QVBoxLayout(show);
    shl->addWidget(check(QStringLiteral("gmDarst1"), QStringLiteral("in eigenem Fenster / Tab"), show));
    ml->addWidget(show, 1, 1);
    auto* reset3 = new QPushButton(QStringLiteral("alle zurücksetzen"));
    reset3->setObjectName(QStringLiteral("Button12"));
    connect(reset3, &QPushButton::clicked, this, [this] {
        // gmDarst1 is left out: it chooses how the maps are displayed, not what goes into them.
        // The two table lists are emptied as well.
        for (const char* name : {"GMalle1", "GMTableIncl1", "GMalle2", "GMTableIncl2", "GMOrteBeschr"})
            checks_.value(u8(name))->setChecked(false);
        GMTableBox1->clear();
        GMTableBox2->clear();
    });
    ml->addWidget(reset3, 2, 0);
    PageControl1->addTab(maps, QStringLiteral("GoogleMaps-Karten"));
    // Connected only after the last tab was added. Adding the first tab to an empty QTabWidget
    // makes it current and sends this signal, and refreshOptionStates would then look up check
    // boxes of tabs that do not exist yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { refreshOptionStates(); });

    // ---- below the tabs
    auto* bottom = new QHBoxLayout;
    HtmBtn = new QPushButton(QStringLiteral("Starten"));
    HtmBtn->setObjectName(QStringLiteral("HtmBtn"));
    connect(HtmBtn, &QPushButton::clicked, this, [this] { HtmBtnClick(); });
    bottom->addWidget(HtmBtn);
    HtmPBar1 = new QProgressBar;
    HtmPBar1->setObjectName(QStringLiteral("HtmPBar1"));
    bottom->addWidget(HtmPBar1);
    outer->addLayout(bottom);
    HtmSBar1 = new QStatusBar;
    HtmSBar1->setObjectName(QStringLiteral("HtmSBar1"));
    HtmSBar1->setSizeGripEnabled(false);
    outer->addWidget(HtmSBar1);
}

// The file name is appended directly, so DatabaseDir has to end with a slash.
QString TFHTML::databaseSettingsFile() const { return db_.state().DatabaseDir + html::HtmlSettingsFileName; }

// Collects the state of the controls. It starts from the defaults, so a setting whose key has no
// control here keeps its default instead of being lost. Nothing is written to disk; the same
// result serves for saving, for a run and as the starting point when a settings file is loaded.
HtmlSettings TFHTML::currentSettings() const {
    HtmlSettings h = html::DefaultHtmlSettings(Program().ProgramDir, db_.state().DatabaseDir);
    for (const html::SettingsKey& k : html::HtmlTextKeys()) {
        const QString name = QString::fromLatin1(k.control);
        if (QLineEdit* e = edits_.value(name))
            h.texts[name] = e->text();
    }
    for (const html::BoolKey& k : html::HtmlBoolKeys()) {
        const QString name = QString::fromLatin1(k.control);
        if (QCheckBox* c = checks_.value(name))
            h.checks[name] = c->isChecked();
    }
    for (const html::IntKey& k : html::HtmlIntKeys()) {
        const QString name = QString::fromLatin1(k.control);
        // A number belongs to a spin box or, failing that, to a combo box, whose index is taken.
        // The spin boxes are asked first, as in showSettings; the same order keeps both directions
        // consistent.
        if (QSpinBox* s = spins_.value(name))
            h.numbers[name] = s->value();
        else if (QComboBox* c = combos_.value(name))
            h.numbers[name] = c->currentIndex();
    }
    // The frame sizes, the map tables and the map switches have their own members in HtmlSettings
    // and are copied one by one. A new setting of this sort must be added both here and in
    // showSettings.
    h.topFrameHeight = spins_.value(QStringLiteral("HCtr"))->value();
    h.indexFrameHeight = spins_.value(QStringLiteral("ICtr"))->value();
    h.indexFrameWidth = spins_.value(QStringLiteral("BCtr"))->value();
    h.lastOptionFile = lastOptionFile_;
    for (int i = 0; i < GMTableBox1->count(); ++i)
        h.mapTables1 << GMTableBox1->item(i)->text();
    for (int i = 0; i < GMTableBox2->count(); ++i)
        h.mapTables2 << GMTableBox2->item(i)->text();
    h.gmAlle1 = checks_.value(QStringLiteral("GMalle1"))->isChecked();
    h.gmTableIncl1 = checks_.value(QStringLiteral("GMTableIncl1"))->isChecked();
    h.gmOrteBeschr = checks_.value(QStringLiteral("GMOrteBeschr"))->isChecked();
    h.gmAlle2 = checks_.value(QStringLiteral("GMalle2"))->isChecked();
    h.gmTableIncl2 = checks_.value(QStringLiteral("GMTableIncl2"))->isChecked();
    h.gmDarst1 = checks_.value(QStringLiteral("gmDarst1"))->isChecked();
    return h;
}

// The reverse of currentSettings. Entries without a matching control are skipped, so settings with
// additional names do no harm.
void TFHTML::showSettings(const HtmlSettings& h) {
    for (auto it = h.texts.cbegin(); it != h.texts.cend(); ++it)
        if (QLineEdit* e = edits_.value(it.key()))
            e->setText(it.value());
    for (auto it = h.checks.cbegin(); it != h.checks.cend(); ++it)
        if (QCheckBox* c = checks_.value(it.key()))
            c->setChecked(it.value());
    for (auto it = h.numbers.cbegin(); it != h.numbers.cend(); ++it) {
        // A spin box limits a value to its own range. A combo box does not, so the index is
        // clamped: in a box with three entries 7 becomes 2 and -1 becomes 0. The clamp needs at
        // least one entry, which build() gives to each box in combos_.
        if (QSpinBox* s = spins_.value(it.key()))
            s->setValue(it.value());
        else if (QComboBox* c = combos_.value(it.key()))
            c->setCurrentIndex(std::clamp(it.value(), 0, c->count() - 1));
    }
    spins_.value(QStringLiteral("HCtr"))->setValue(h.topFrameHeight);
    spins_.value(QStringLiteral("ICtr"))->setValue(h.indexFrameHeight);
    spins_.value(QStringLiteral("BCtr"))->setValue(h.indexFrameWidth);
    lastOptionFile_ = h.lastOptionFile;
    // addItems appends, so without clearing first a second load would add its tables to those
    // already listed.
    GMTableBox1->clear();
    GMTableBox1->addItems(h.mapTables1);
    GMTableBox2->clear();
    GMTableBox2->addItems(h.mapTables2);
    checks_.value(QStringLiteral("GMalle1"))->setChecked(h.gmAlle1);
    checks_.value(QStringLiteral("GMTableIncl1"))->setChecked(h.gmTableIncl1);
    checks_.value(QStringLiteral("GMOrteBeschr"))->setChecked(h.gmOrteBeschr);
    checks_.value(QStringLiteral("GMalle2"))->setChecked(h.gmAlle2);
    checks_.value(QStringLiteral("GMTableIncl2"))->setChecked(h.gmTableIncl2);
    checks_.value(QStringLiteral("gmDarst1"))->setChecked(h.gmDarst1);
    // Called directly because Qt sends no change signal when a value stays the same. If mFrames
    // was off before and is off now, its handler would not run and the spin boxes could remain
    // enabled.
    mFramesClick();
    ThBoxChange();
}

// Passes the present title and the state of mAT2 into the defaults, then shows the database's
// settings on top of these defaults. In the constructor the title is still empty and mAT2 is off.
void TFHTML::loadDatabaseSettings() {
    const HtmlSettings defaults = html::DefaultHtmlSettings(Program().ProgramDir, db_.state().DatabaseDir, TitEdit->text(),
                                                            checks_.value(QStringLiteral("mAT2"))->isChecked());
    showSettings(html::LoadHtmlSettings(databaseSettingsFile(), defaults));
}

// Without a database the path would consist of the bare file name and point into the current
// working directory, so nothing is saved then.
void TFHTML::saveDatabaseSettings() {
    if (!db_.state().DatabaseDir.isEmpty())
        html::SaveHtmlSettings(databaseSettingsFile(), currentSettings());
}

// The one place that saves the database's settings on closing. It also runs for the close() calls
// at the end of HtmBtnClick and ThemaBtnClick, so a finished run leaves its settings behind.
void TFHTML::closeEvent(QCloseEvent* event) {
    // A theme series stays open until "Themen abschließen".
    if (ThemaBtn->isVisible()) {
        event->ignore();
        return;
    }
    saveDatabaseSettings();
    // Set only when the window really closes; from now on openWindow passes over it, although Qt
    // deletes it a little later.
    closed_ = true;
    event->accept();
}

// The spin boxes are only disabled. Their values stay, and currentSettings still passes them on.
void TFHTML::mFramesClick() {
    const bool on = checks_.value(QStringLiteral("mFrames"))->isChecked();
    for (const char* name : {"HCtr", "ICtr", "BCtr"})
        spins_.value(u8(name))->setEnabled(on);
}

// Setting index 0 sends the change signal and calls this method once more; that inner call finds a
// valid index and ends. The upper title can be edited only for several themes.
void TFHTML::ThBoxChange() {
    if (ThBox->currentIndex() < 0)
        ThBox->setCurrentIndex(0);
    const bool several = ThBox->currentIndex() == 1;
    ObTitEdit->setEnabled(several);
}

// The values lie within the ranges given in build(), 60 to 120 for both heights and 200 to 400 for
// the width, so none of them is cut. They differ from the starting values 100, 100 and 300.
void TFHTML::StdBtnClick() {
    spins_.value(QStringLiteral("HCtr"))->setValue(80);
    spins_.value(QStringLiteral("ICtr"))->setValue(90);
    spins_.value(QStringLiteral("BCtr"))->setValue(230);
}

// Fits the controls to run kind, result table and picture settings. It only enables and disables:
// a disabled box keeps its tick, and currentSettings still reports it as on.
// TreeSetRun::writeTableSets therefore tests the tableSets flag itself before it looks at the
// options.
void TFHTML::refreshOptionStates() {
    const html::RunKindFlags k = html::MakeRunKindFlags(runType_);
    for (const char* name : {"mAT2", "mATB", "mAT1graf", "mMigrAT", "mAT2graf"})
        checks_.value(u8(name))->setEnabled(k.ancestorSets);
    for (const char* name : {"mNFB", "mNF1graf", "mNF2graf"})
        checks_.value(u8(name))->setEnabled(k.descendantSets);
    for (const char* name : {"mAT3", "mAB3", "mNFB3", "mAT3graf", "mNF3graf", "mALgraf", "mMigrAL", "mGrafVerz"})
        checks_.value(u8(name))->setEnabled(k.tableSets);
    // Run kind 1 allows this option for any value, kind 2 only for values below 10: 3 enables the
    // box, 13 disables it.
    checks_.value(QStringLiteral("mHtmZusP"))->setEnabled(runType_ == 1 || (runType_ == 2 && runValue_ < 10));
    const QString table = hooks.resultTablePath ? hooks.resultTablePath() : QString();
    // The table is opened read-only just to count its records. If opening or counting throws, the
    // count is cleared but the path is still shown. Kinds above 2, an empty path and a missing
    // file give "Keine Tabelle ausgewählt".
    if (runType_ <= 2 && !table.isEmpty() && QFileInfo(table).isFile()) {
        db::Table t;
        t.setDatabaseName(QFileInfo(table).absolutePath());
        t.setTableName(QFileInfo(table).fileName());
        t.setReadOnly(true);
        try {
            t.open();
            Label16->setText(QString::number(t.recordCount()) + QStringLiteral(" Datensätze"));
            t.close();
        } catch (const std::exception&) {
            Label16->clear();
        }
        Label17->setText(table);
    } else {
        Label16->clear();
        Label17->setText(QStringLiteral("Keine Tabelle ausgewählt"));
    }
    // The picture overview needs pictures the settings allow; its structure and its comment
    // choice count only with the overview on.
    const bool pictures = html::SitePicturesPossible(db_.options());
    QCheckBox* overview = checks_.value(QStringLiteral("mBildAlb"));
    QComboBox* structure = combos_.value(QStringLiteral("BildAlbGlied"));
    QCheckBox* comments = checks_.value(QStringLiteral("mBildAlbJPGKomm"));
    if (overview && structure && comments) {
        overview->setEnabled(pictures);
        structure->setEnabled(pictures && overview->isChecked());
        comments->setEnabled(pictures && overview->isChecked());
    }
}

// Makes a folder name from any text. Quotes and blanks go first, then characters are cut off the
// front until IndexLetter yields a letter from A to Z, small or capital. Each pass removes one
// character, so the loop ends at the latest with an empty name; callers must expect one. The
// transliteration comes last, on what is left.
QString TFHTML::SubfolderName(const QString& text) {
    QString name = text;
    name.remove(u'"');
    name.remove(u' ');
    while (!name.isEmpty()) {
        const QChar c = IndexLetter(name);
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            break;
        name.remove(0, 1);
    }
    return TransliterateNoQuotes(name);
}

// The entry point for openers: it stores the run kind, which refreshOptionStates and HtmBtnClick
// use later, and replaces the loaded title and subfolder with a proposal. The user can still
// change both. The hooks should be set before this call, since the proposal needs the current
// person and the result table.
void TFHTML::OpenHtmlExport(int runType, int value) {
    runType_ = runType;
    runValue_ = value;
    // The proposal for title and subfolder: the person shown, the result table, the
    // researcher or the database.
    QString person;
    const int pn = hooks.currentPN ? hooks.currentPN() : 0;
    if (pn > 0 && db_.ATab && db_.GoToPN(pn))
        person = RemoveMarkerChars(db_.ATab->value(f::FName).toString() + u' ' + db_.ATab->value(f::VName).toString());
    const QString personFolder = StripExtension(TransliterateNoQuotes(person + QStringLiteral(".db"))).remove(u' ');
    QString title;
    QString folder;
    const QString table = hooks.resultTablePath ? hooks.resultTablePath() : QString();
    switch (runType) {
    case 0:
        // For kind 0 both proposals come from the name of the result table; value 4 only adds to
        // the title.
        title = QStringLiteral("Sippenliste ") + TableNameFromText(QFileInfo(table).fileName()) +
                (value == 4 ? QStringLiteral(" mit Ahnenliste") : QString());
        folder = StripExtension(QFileInfo(table).fileName());
        break;
    case 1:
        title = (value == 2 ? QStringLiteral("Spitzenahnenliste: ") : QStringLiteral("Ahnenliste nach Kekule: ")) +
                SpaceBeforeCapitals(person);
        // The ending depends on the value: 1 gives "Kek", 2 "SpitzA", 30 to 39 "KekLV" because
        // value / 10 is 3, anything else "LV". So 31 leads to "KekLV" and 5 to "LV".
        folder = personFolder + (value == 1 ? QStringLiteral("Kek") : value == 2 ? QStringLiteral("SpitzA")
                                              : value / 10 == 3               ? QStringLiteral("KekLV")
                                                                              : QStringLiteral("LV"));
        break;
    case 2: {
        const QString heads[] = {QStringLiteral("Nachfahrenliste: "), QStringLiteral("Nachfahrenliste, Namensstämme: "),
                                 QStringLiteral("Nachfahrenliste (VaterStämme): "),
                                 QStringLiteral("Nachfahrenliste (MutterStämme): ")};
        // Only the last digit chooses the heading: 12 gives index 2, the "VaterStämme". The clamp
        // keeps digits above 3 and negative remainders inside the four headings; 7 is taken as 3.
        title = heads[std::clamp(value % 10, 0, 3)] + SpaceBeforeCapitals(person);
        folder = personFolder + QStringLiteral("NF");
        break;
    }
    case 3: {
        const familydb::OptionSource& o = db_.options();
        const QString first = o.text(QStringLiteral("TFDExch.Vorname"));
        const QString last = o.text(QStringLiteral("TFDExch.Nachname"));
        title = QStringLiteral("FOKO-Liste ") + first + u' ' + last;
        folder = QStringLiteral("FOKO") + first + last;
        break;
    }
    // Takes kind 4 and each value not listed above, and names the result after the database
    // folder.
    default: {
        const QString dbName = QDir(db_.state().DatabaseDir).dirName();
        title = QStringLiteral("Beschreibungen ") + TableNameFromText(dbName);
        folder = QStringLiteral("Beschr") + dbName;
        break;
    }
    }
    TitEdit->setText(title);
    UntVEdit->setText(SubfolderName(folder));
    // Without an existing result table kind 0 has no usable name, so the subfolder is left for the
    // user to fill in.
    if (runType == 0 && (table.isEmpty() || !QFileInfo(table).isFile()))
        UntVEdit->clear();
    PageControl1->setCurrentIndex(0);
    setStatus(runType == 3 ? QStringLiteral("FOKO-Liste") : runType == 4 ? QStringLiteral("Beschreibungslisten") : title,
              100);
    // Called explicitly, since switching to the first tab sends no signal if that tab is already
    // in front, and the new run kind must take effect in any case.
    refreshOptionStates();
    show();
    raise();
    activateWindow();
}

// Starts a new stage with the bar at 0. A QProgressBar whose minimum and maximum are both 0 shows
// a busy animation instead of progress, so a maximum of 0 or less is replaced by 1000.
void TFHTML::setStatus(const QString& text, int maximum) {
    HtmPBar1->setMaximum(maximum > 0 ? maximum : 1000);
    HtmPBar1->setValue(0);
    HtmSBar1->showMessage(text);
}

// Runs the generator with the present state of the window. After a refusal or an exception the
// window stays open for another try; after a theme it stays open for the next one; otherwise the
// start page is opened and the window closes.
void TFHTML::HtmBtnClick() {
    if (hooks.closeFindWindows) hooks.closeFindWindows();
    // themes_ is a member so that it outlives this run: it is read below after Start and is
    // emptied only by ThemaBtnClick.
    html::SiteRun run(db_, DialogSiteSettings(einst_), themes_);
    run.onStatus = [this](const QString& text, int maximum) { setStatus(text, maximum); };
    int steps = 0;
    // The handler refers to the local counter, which is valid because run and counter both live in
    // this method. The bar stops at its maximum when a stage has more steps than announced.
    run.onStep = [this, &steps] {
        HtmPBar1->setValue(std::min(HtmPBar1->value() + 1, HtmPBar1->maximum()));
        // On steps 32, 64, 96 and so on waiting events are handled, so that the window is
        // repainted during a long run. User input is held back; otherwise a click could close the
        // window or change its controls in the middle of the run.
        if (++steps % 32 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    html::SiteRunRequest r;
    r.runType = runType_;
    r.runValue = runValue_;
    // Taken from the controls, not from the settings file, so changes not saved yet count for this
    // run.
    r.window = currentSettings();
    r.resultTablePath = hooks.resultTablePath ? hooks.resultTablePath() : QString();
    r.theme = UntVEdit->text();
    r.headerFolder = Program().ProgramDir + QStringLiteral("AF_Texte/Header/");
    r.currentPN = hooks.currentPN ? hooks.currentPN() : 0;
    r.kekuleStart = hooks.kekuleNumber ? hooks.kekuleNumber() : 0;
    // The groups are asked for only if they are wanted and a hook can supply them. If the hook
    // returns no value, the run is dropped here, before the button is disabled and before anything
    // is started.
    if (r.window.checked(QStringLiteral("mGrupp")) && hooks.groups) {
        const auto groups = hooks.groups();
        if (!groups)
            return;
        r.groups = *groups;
    }
    HtmBtn->setEnabled(false);
    try {
        // If Start throws, the assignment does not happen and lastRun_ still holds the result of
        // the run before. The button has to be enabled again on both ways out, in the handler and
        // after it.
        lastRun_ = run.Start(r);
    } catch (const std::exception& e) {
        HtmBtn->setEnabled(true);
        ShowMessageKind(QStringLiteral("HTML-Erstellung abgebrochen:\r\n") + QString::fromLocal8Bit(e.what()), 3);
        return;
    }
    HtmBtn->setEnabled(true);
    // The status bar has a single line, so line breaks in the reason become "; ". The replacement
    // works on a copy and leaves lastRun_ unchanged.
    if (lastRun_.outcome != html::SiteRunResult::Outcome::Written) {
        // The reason stays in sight after its message box is closed.
        HtmSBar1->showMessage(QStringLiteral("HTML-Erstellung abgebrochen: ") +
                              QString(lastRun_.refusal).replace(u'\n', QStringLiteral("; ")));
        return;
    }
    // Page families that wrote nothing: said where the user looks, with the first reason.
    if (!lastRun_.skipped.isEmpty())
        HtmSBar1->showMessage(QStringLiteral("HTML-Erstellung beendet; %1 Seitenarten ohne Seiten (%2)")
                                  .arg(lastRun_.skipped.size())
                                  .arg(lastRun_.skipped.first().note));
    // A theme was made, so the series goes on. Showing ThemaBtn also blocks closing, and the
    // return skips the close() at the end. Theme mode and frame use are locked until
    // ThemaBtnClick, so they stay the same for the rest of the series.
    if (!themes_.themes.isEmpty()) {
        ThemaBtn->show();
        ThTreatedBox->show();
        // The list of titles must not be empty here, since last() on an empty list is undefined;
        // each theme therefore needs its title.
        ThTreatedBox->insertItem(0, themes_.titles.last());
        ThTreatedBox->setCurrentIndex(0);
        ThBox->setEnabled(false);
        checks_.value(QStringLiteral("mFrames"))->setEnabled(false);
        ShowMessageKind(QStringLiteral("Erstellen Sie das nächste Thema\r\noder\r\ndrücken Sie \"Themen abschließen\""), 1);
        return;
    }
    if (lastRun_.pagesFailed > 0)
        ShowMessageKind(QString::number(lastRun_.pagesFailed) + QStringLiteral(" Seiten konnten nicht geschrieben werden."), 2);
    if (hooks.openFile && !lastRun_.startPage.isEmpty())
        hooks.openFile(lastRun_.startPage);
    // Comes last: closeEvent saves the settings, and the window is deleted after this method has
    // returned.
    close();
}

// Ends a theme series: it writes the common index if allowed, puts the controls back and closes
// the window. The series ends even if the user keeps the old index or the writing fails.
void TFHTML::ThemaBtnClick() {
    // The theme index in the main path, over an older one only when the user agrees.
    const QString index = QDir(PathEdit->text()).filePath(QStringLiteral("index.htm"));
    // Stays true when there is no index yet, so the question comes up only for an existing file.
    bool write = true;
    if (QFileInfo::exists(index))
        write = ui::interaction().askYesNo(QStringLiteral("Soll bestehende Index-Seite\r\n\r\n") + index +
                                           QStringLiteral("\r\n\r\nüberschrieben werden?"));
    QString written;
    if (write && !themes_.themes.isEmpty()) {
        html::SiteRun run(db_, DialogSiteSettings(einst_), themes_);
        // Only the settings and the header folder are filled in; run kind, person and table keep
        // their defaults because no person pages are made here.
        html::SiteRunRequest r;
        r.window = currentSettings();
        r.headerFolder = Program().ProgramDir + QStringLiteral("AF_Texte/Header/");
        if (!run.WriteThemeIndexPage(r, ObTitEdit->text(), &written))
            ShowMessageKind(QStringLiteral("Die Index-Seite\r\n") + index + QStringLiteral("\r\nkonnte nicht geschrieben werden."), 2);
    }
    themes_ = {};
    // Must happen before close() below, because closeEvent refuses as long as this button is
    // visible.
    ThemaBtn->hide();
    ThTreatedBox->clear();
    ThTreatedBox->hide();
    ThBox->setEnabled(true);
    checks_.value(QStringLiteral("mFrames"))->setEnabled(true);
    // Opens whatever index now lies in the main path, the new one or an older one the user kept.
    if (hooks.openFile && QFileInfo::exists(index))
        hooks.openFile(index);
    close();
}

void TFHTML::Einstellungenladen1Click() {
    ui::FileChoice c;
    c.title = QStringLiteral("Einstellungen laden");
    c.folder = db_.state().DatabaseDir;
    c.proposedName = QFileInfo(lastOptionFile_).fileName();
    c.filters = {QStringLiteral("Einstellungen (*_HTM.opt)")};
    c.defaultSuffix = QStringLiteral("opt");
    const QString chosen = ui::interaction().chooseOpenFile(c);
    if (!chosen.isEmpty()) {
        // The file is tested before its name, so a wrong path gets its own message. Only a file
        // that passes both tests is loaded. The present state of the window goes in as the
        // defaults, in place of the program's own.
        if (!QFileInfo(chosen).isFile())
            ShowMessageKind(QStringLiteral("ungültiger Dateiname\r\n\r\n") + chosen, 2);
        else if (!html::IsHtmOptionFileName(QFileInfo(chosen).fileName()))
            ShowMessageKind(QStringLiteral("Dateiname hat falsche Kennung\r\n\r\nDatei wird nicht geladen"), 2);
        else
            showSettings(html::LoadHtmlSettings(chosen, currentSettings()));
    }
    // Showing new settings can change controls on which others depend. The call also runs after a
    // cancelled choice, where it merely sets the same states again.
    refreshOptionStates();
}

void TFHTML::Einstellungenspeichern1Click() {
    ui::FileChoice c;
    c.title = QStringLiteral("Einstellungen speichern");
    c.folder = db_.state().DatabaseDir;
    c.proposedName = QFileInfo(lastOptionFile_).fileName();
    c.filters = {QStringLiteral("Einstellungen (*_HTM.opt)")};
    c.defaultSuffix = QStringLiteral("opt");
    const QString chosen = ui::interaction().chooseSaveFile(c);
    if (chosen.isEmpty())
        return;
    // Must be set before currentSettings() is called, which copies lastOptionFile_ into the
    // settings; this way the saved file already names itself as the last one used.
    lastOptionFile_ = html::HtmOptionFileName(chosen);
    html::SaveHtmlSettings(lastOptionFile_, currentSettings());
}
