// The query expert's pages besides the term search: the place, time-span and person-set
// tabs, the base set and set operations of the list page with its outputs, and the result
// table editor with its memo menu. The work itself is headless (search/expertsearches.h,
// search/personsets.h, search/setoperations.h, search/resultgrid.h, search/memomarks.h);
// these handlers read the controls, call it and show what came out.
#include "search/tfabfr.h"

#include "common/fileservices.h"
#include "common/foldercontainment.h"
#include "commonwin/externalfiles.h"
#include "commonwin/windowcontrols.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/listframe.h"
#include "lists/alphalist.h"
#include "lists/combinedlists.h"
#include "lists/itemprotocol.h"
#include "lists/resultlists.h"
#include "lists/worktables.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "search/memomarks.h"
#include "common/memotools.h"
#include "commonwin/pictures.h"
#include "familydb/media.h"
#include "settings/optionids.h"
#include "lookup/reportlookup.h"
#include "places/placelookup.h"
#include "platform/db/dberror.h"
#include "search/setoperations.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order of the two captions is fixed by the run handlers: they pass `ItemIndex() == 0` to the
// search as "make a new table". RGrp7, RGrp9 and RGrp11 share this list, so swapping the entries
// would turn new into append on three tabs at once.
const QStringList kNewOrAppend{QStringLiteral("als neue Tabelle anlegen"), QStringLiteral("vorhandener Tabelle hinzufügen")};
const QString kDateMask = QStringLiteral("!99/99/#999;1;_");
const QString kEmptyDate = QStringLiteral("  .  .    ");
// Report kinds of the result list, the one-line lists and the tab-separated text.
constexpr int kResultListKind = 17;
constexpr int kOneLinePortraitKind = 171;
constexpr int kOneLineLandscapeKind = 172;
constexpr int kOneLineTextKind = 21;

template <class W>
W* named(W* w, const char* name) {
    // The object name is more than a label. FilesDropped finds the list panel with findChild by
    // its name, so renaming a control here can break code that never mentions its pointer. The
    // widget is returned unchanged so that the call can wrap a `new` expression.
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    return named(new QPushButton(caption, parent), name);
}

QCheckBox* box(const QString& caption, const char* name, QWidget* parent, bool checked = false) {
    auto* b = named(new QCheckBox(caption, parent), name);
    // The state is set before the caller connects a signal, so a box that starts ticked runs no
    // handler while the page is being built.
    b->setChecked(checked);
    return b;
}

RadioGroup* radios(const QString& caption, const QStringList& items, const char* name, QWidget* parent) {
    auto* g = named(new RadioGroup(caption, items, parent), name);
    // A group starts with its first entry chosen, so handlers normally get an index of 0 or more.
    // A page that wants another start sets it afterwards, as the list page does with RGrp4.
    g->SetItemIndex(0);
    return g;
}

// The grid's editable columns: block name and memo.
bool editableColumn(int column) { return column == 3 || column == 7; }

}  // namespace

// ------------------------------------------------------------------ building

void TFAbfr::buildPlacesTab() {
    // Builds the place search. Its controls are read back together by placeQuery when the search
    // is started, so most of them need no handler of their own; the connections at the end keep
    // dependent controls consistent with each other.
    TabSheet4 = named(new QWidget, "TabSheet4");
    PageControl2->addTab(TabSheet4, QStringLiteral("&Orte"));
    auto* g = new QGridLayout(TabSheet4);
    auto* tables = named(new QGroupBox(QStringLiteral("Suche in den Tabellen"), TabSheet4), "GroupBoxOrteTabellen");
    auto* tl = new QVBoxLayout(tables);
    // The person table starts ticked, but ticking by code does not emit `clicked`, so building the
    // page does not fill the field list ListBox4. AhnenClick does that, and it needs an open
    // database.
    Ahnen = box(familydb::tables::Ahnen, "Ahnen", tables, true);
    Ehen = box(familydb::tables::Ehen, "Ehen", tables);
    Berufe = box(familydb::tables::LebPhasen, "Berufe", tables);
    for (QCheckBox* b : {Ahnen, Ehen, Berufe})
        tl->addWidget(b);
    g->addWidget(tables, 0, 0);
    auto* fields = new QVBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Suchfelder in Ahnen.db")));
    ListBox4 = named(new QListWidget(TabSheet4), "ListBox4");
    fields->addWidget(ListBox4);
    g->addLayout(fields, 1, 0, 3, 1);
    OrteGrp = radios(QStringLiteral("Suchmodus"), {QStringLiteral("einzelner Ort"), QStringLiteral("mehrere Orte")}, "OrteGrp",
                     TabSheet4);
    g->addWidget(OrteGrp, 0, 1);
    RGrp6 = radios(QStringLiteral("Nachschlagetabelle:"), {QStringLiteral("ohne"), QStringLiteral("über 'Zusatz' suchen")},
                   "RGrp6", TabSheet4);
    g->addWidget(RGrp6, 0, 2);
    auto* edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("Ort")), 0, 0);
    Edit4 = named(new QLineEdit(TabSheet4), "Edit4");
    // The filter gives this field two things in eventFilter: F12 opens the place lookup, and
    // releasing a key may complete the typed place. Edit5 below is filtered for F12 and for losing
    // the focus instead.
    Edit4->installEventFilter(this);
    edits->addWidget(Edit4, 0, 1);
    edits->addWidget(new QLabel(QStringLiteral("Zusatz")), 1, 0);
    Edit5 = named(new QLineEdit(TabSheet4), "Edit5");
    Edit5->installEventFilter(this);
    edits->addWidget(Edit5, 1, 1);
    mZusatz = box(QStringLiteral("verwenden"), "mZusatz", TabSheet4);
    edits->addWidget(mZusatz, 1, 2);
    Button10 = button(QStringLiteral("Hinzufügen"), "Button10", TabSheet4);
    edits->addWidget(Button10, 2, 1);
    g->addLayout(edits, 1, 1, 1, 2);
    // The grid starts with one blank row, and the handlers that delete, reset or load rows keep at
    // least one. Button10Click relies on this: it writes into a blank current row and inserts a
    // new one only when the row is taken.
    OrteGrid = named(new QTableWidget(1, 3, TabSheet4), "OrteGrid");
    OrteGrid->setHorizontalHeaderLabels({QStringLiteral("Ort"), QStringLiteral("Zusatz"), QStringLiteral("v")});
    OrteGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->addWidget(OrteGrid, 2, 1, 1, 2);
    auto* listButtons = new QHBoxLayout;
    Button6 = button(QStringLiteral("neu"), "Button6", TabSheet4);
    Button7 = button(QStringLiteral("Löschen"), "Button7", TabSheet4);
    Button8 = button(QStringLiteral("Laden"), "Button8", TabSheet4);
    Button9 = button(QStringLiteral("Speichern"), "Button9", TabSheet4);
    for (QPushButton* b : {Button6, Button7, Button8, Button9})
        listButtons->addWidget(b);
    Panel32 = named(new QLabel(TabSheet4), "Panel32");
    listButtons->addWidget(Panel32, 1);
    g->addLayout(listButtons, 3, 1, 1, 2);
    RGrp7 = radios(QString(), kNewOrAppend, "RGrp7", TabSheet4);
    g->addWidget(RGrp7, 4, 0);
    OrteSuchBtn = button(QStringLiteral("Ausführen"), "OrteSuchBtn", TabSheet4);
    OrteSuchBtn->setProperty("Tag", 2);
    g->addWidget(OrteSuchBtn, 4, 1);
    Label25 = named(new QLabel(QStringLiteral("Ergebnistabelle"), TabSheet4), "Label25");
    Label26 = named(new QLabel(QStringLiteral("Anzahl Datensätze"), TabSheet4), "Label26");
    g->addWidget(Label25, 5, 0, 1, 3);
    g->addWidget(Label26, 6, 0, 1, 3);

    connect(Ahnen, &QCheckBox::clicked, this, &TFAbfr::AhnenClick);
    // Clicking a field takes it out of the search, because placeQuery collects the entries still
    // listed. takeItem hands the item over to the caller, so it has to be deleted here or it would
    // leak. Unticking and ticking "Ahnen" again brings the removed fields back.
    connect(ListBox4, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { delete ListBox4->takeItem(ListBox4->row(i)); });
    connect(OrteGrp, &RadioGroup::Click, this, [this](int) { OrteGrpChange(); });
    // The addition cannot be switched on while its field is empty; the tick is taken back at once.
    // Resetting it by code emits no further `clicked`, so the handler does not call itself.
    connect(mZusatz, &QCheckBox::clicked, this, [this] {
        if (Edit5->text().isEmpty())
            mZusatz->setChecked(false);
    });
    // Percent signs are taken out of a typed place when editing ends. OrteSuchBtnClick strips them
    // once more, so a run does not depend on the field having lost the focus first.
    connect(Edit4, &QLineEdit::editingFinished, this, [this] {
        if (Edit4->text().contains(u'%'))
            Edit4->setText(Edit4->text().remove(u'%'));
    });
    connect(Button10, &QPushButton::clicked, this, &TFAbfr::Button10Click);
    connect(Button6, &QPushButton::clicked, this, &TFAbfr::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TFAbfr::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TFAbfr::Button8Click);
    connect(Button9, &QPushButton::clicked, this, &TFAbfr::Button9Click);
    connect(OrteSuchBtn, &QPushButton::clicked, this, &TFAbfr::OrteSuchBtnClick);
    // Brings the visibility in line with the initial search mode. It touches OrteGrid, Button10,
    // RGrp6, Edit4 and Edit5, so it must stay behind the creation of all of them.
    OrteGrpChange();
}

void TFAbfr::buildTimeSpanTab() {
    // Builds the date search. The date fields live in one array indexed by their control number: 1
    // to 14 are from/to pairs of the criteria, 15 and 16 are the presets that can be copied into
    // the ticked criteria. Index 0 stays null, so loops over the fields have to start at 1.
    TabSheet5 = named(new QWidget, "TabSheet5");
    PageControl2->addTab(TabSheet5, QStringLiteral("&Zeitspannen"));
    auto* g = new QGridLayout(TabSheet5);
    mAhnen = box(familydb::tables::Ahnen, "mAhnen", TabSheet5, true);
    mBerufe = box(familydb::tables::LebPhasen, "mBerufe", TabSheet5);
    g->addWidget(mAhnen, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("von")), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("bis")), 0, 2);
    struct Row {
        const char* name;
        const char* caption;
        int from;
    };
    // The criteria with their from/to fields; "Ehen.db" is its table's box and criterion 5.
    const Row rows[search::TcCount]{{"mGeb", "Geburt", 1},         {"mTauf", "Taufe", 3},       {"mTod", "Tod", 5},
                                    {"mBest", "Bestattung", 7},    {"mEhen", "Ehen.db", 13},     {"mvon", "vonDatum", 9},
                                    {"mbis", "bisDatum", 11}};
    // `line` is the next free grid row; row 0 already holds the person box and the column titles.
    // It is counted separately from `i` because the box of the life-phase table takes a row of its
    // own just before the first phase criterion.
    int line = 1;
    for (int i = 0; i < search::TcCount; ++i) {
        if (i == search::TcPhaseFrom)
            g->addWidget(mBerufe, line++, 0);
        criterion[i] = box(QString::fromUtf8(rows[i].caption), rows[i].name, TabSheet5);
        g->addWidget(criterion[i], line, 0);
        for (int k = 0; k < 2; ++k) {
            // Each criterion owns two neighbouring fields. For "Taufe", `from` is 3, so k = 0
            // creates MaskEdit3 for the start and k = 1 creates MaskEdit4 for the end. The union
            // criterion uses 13 and 14 although it stands before the phase criteria, which use 9
            // to 12.
            const int n = rows[i].from + k;
            auto* e = new QLineEdit(TabSheet5);
            e->setObjectName(QStringLiteral("MaskEdit%1").arg(n));
            MaskEdit[n] = e;
            g->addWidget(e, line, 1 + k);
        }
        ++line;
    }
    auto* presets = new QHBoxLayout;
    for (int n : {15, 16}) {
        MaskEdit[n] = new QLineEdit(TabSheet5);
        MaskEdit[n]->setObjectName(QStringLiteral("MaskEdit%1").arg(n));
    }
    Button1 = button(QStringLiteral("von"), "Button1", TabSheet5);
    Button2 = button(QStringLiteral("bis"), "Button2", TabSheet5);
    Button3 = button(QStringLiteral("leer"), "Button3", TabSheet5);
    Button4 = button(QStringLiteral("heute"), "Button4", TabSheet5);
    presets->addWidget(MaskEdit[15]);
    presets->addWidget(Button1);
    presets->addWidget(Button3);
    presets->addWidget(MaskEdit[16]);
    presets->addWidget(Button2);
    presets->addWidget(Button4);
    g->addLayout(presets, line++, 0, 1, 3);
    // The mask also covers the two preset fields, so their text fits when copied. `#` lets the
    // first place of the year be a sign or stay blank. With a mask set, an untouched field does
    // not read as an empty string: text() still returns the separators, "..".
    for (int n = 1; n <= 16; ++n) {
        MaskEdit[n]->setInputMask(QStringLiteral("99.99.#999;_"));
        MaskEdit[n]->setText(QString());
    }
    RGrp9 = radios(QString(), kNewOrAppend, "RGrp9", TabSheet5);
    g->addWidget(RGrp9, line, 0);
    ZeitSucheBtn = button(QStringLiteral("Ausführen"), "ZeitSucheBtn", TabSheet5);
    ZeitSucheBtn->setProperty("Tag", 3);
    g->addWidget(ZeitSucheBtn, line++, 1);
    Label28 = named(new QLabel(QStringLiteral("Ergebnistabelle"), TabSheet5), "Label28");
    Label29 = named(new QLabel(QStringLiteral("Anzahl Datensätze"), TabSheet5), "Label29");
    g->addWidget(Label28, line++, 0, 1, 3);
    g->addWidget(Label29, line, 0, 1, 3);

    // Copies a preset into one side of the ticked criteria and leaves the others alone. With
    // "Geburt" and "Tod" ticked, Button2 writes the text of MaskEdit16 into fields 2 and 6. The
    // lambda is captured by value below because the connections outlive this method.
    const auto fill = [this](bool from, const QString& text) {
        for (int i = 0; i < search::TcCount; ++i) {
            if (!criterion[i]->isChecked())
                continue;
            // The same numbers stand in `rows` above and in timeQuery, in the order of the
            // criterion index. The three places must be changed together, or a preset or a search
            // would use the dates of another criterion.
            static const int firstField[search::TcCount]{1, 3, 5, 7, 13, 9, 11};
            MaskEdit[firstField[i] + (from ? 0 : 1)]->setText(text);
        }
    };
    connect(Button1, &QPushButton::clicked, this, [this, fill] { fill(true, MaskEdit[15]->text()); });
    connect(Button2, &QPushButton::clicked, this, [this, fill] { fill(false, MaskEdit[16]->text()); });
    // Empties the preset, not the criteria. To clear ticked criteria the user then presses
    // Button1, which copies the empty preset into their start fields.
    connect(Button3, &QPushButton::clicked, this, [this] { MaskEdit[15]->setText(QString()); });
    // The date format matches the input mask digit for digit, with leading zeros: 5 March 2020 is
    // set as "05.03.2020".
    connect(Button4, &QPushButton::clicked, this,
            [this] { MaskEdit[16]->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))); });
    connect(ZeitSucheBtn, &QPushButton::clicked, this, &TFAbfr::ZeitSucheBtnClick);
}

void TFAbfr::buildPersonSetTab() {
    TabSheet7 = named(new QWidget, "TabSheet7");
    PageControl2->addTab(TabSheet7, QStringLiteral("&Personenmengen"));
    auto* g = new QGridLayout(TabSheet7);
    // The position of an entry is its meaning: personSetQuery casts the index to
    // search::PersonSetKind and UpdatePersonSetControls compares it with plain numbers. A new kind
    // must therefore be added in the same place in the enum, the captions and the names below.
    Mengen = radios(QStringLiteral("Mengen"),
                    {QStringLiteral("Vorfahren"), QStringLiteral("Nachfahren"), QStringLiteral("Vorf. + Nachf."),
                     QStringLiteral("Ges.Verw.schaft"), QStringLiteral("alle Personen"), QStringLiteral("alle verknüpften Pers.")},
                    "Mengen", TabSheet7);
    const char* names[]{"VFPers", "NFPers", "SUPers", "GVPers", "allePers", "verknPers"};
    for (int i = 0; i < 6; ++i)
        Mengen->Button(i)->setObjectName(QString::fromLatin1(names[i]));
    g->addWidget(Mengen, 0, 0, 3, 1);
    ProbGrp = radios(QStringLiteral("Probanden"), {QStringLiteral("aktuelle Person"), QStringLiteral("aus Tabelle")}, "ProbGrp",
                     TabSheet7);
    g->addWidget(ProbGrp, 0, 1);
    auto* prob = new QHBoxLayout;
    ProbTabFN = named(new QLineEdit(TabSheet7), "ProbTabFN");
    Button5 = button(QStringLiteral("Durchsuchen..."), "Button5", TabSheet7);
    Label40 = named(new QLabel(QStringLiteral("Anzahl Datensätze"), TabSheet7), "Label40");
    prob->addWidget(ProbTabFN, 1);
    prob->addWidget(Button5);
    prob->addWidget(Label40);
    g->addLayout(prob, 1, 1, 1, 2);
    // Shared by the ancestor and the descendant group. Both indexes are cast to search::StemKind
    // in personSetQuery, so the order has to follow that enum.
    const QStringList stems{QStringLiteral("alle"), QStringLiteral("VaterStämme"), QStringLiteral("MutterStämme"),
                            QStringLiteral("NamensStamm FName")};
    VFPanel = named(new QWidget(TabSheet7), "VFPanel");
    auto* vf = new QGridLayout(VFPanel);
    VFGrp = radios(QStringLiteral("Vorfahren"), stems, "VFGrp", VFPanel);
    vf->addWidget(VFGrp, 0, 0, 3, 1);
    vf->addWidget(new QLabel(QStringLiteral("Generationen")), 0, 1);
    VFGenCtr = named(new QSpinBox(VFPanel), "VFGenCtr");
    VFGenCtr->setRange(1, 53);
    VFGenCtr->setValue(5);
    vf->addWidget(VFGenCtr, 0, 2);
    VFErweitGrp1 = box(QStringLiteral("Ehepartner"), "VFErweitGrp1", VFPanel);
    VFErweitGrp2 = box(QStringLiteral("Kinder"), "VFErweitGrp2", VFPanel);
    VFErweitGrp3 = box(QStringLiteral("Verb. Personen"), "VFErweitGrp3", VFPanel);
    vf->addWidget(new QLabel(QStringLiteral("Erweiterung durch")), 1, 1);
    vf->addWidget(VFErweitGrp1, 1, 2);
    vf->addWidget(VFErweitGrp2, 2, 2);
    vf->addWidget(VFErweitGrp3, 3, 2);
    g->addWidget(VFPanel, 2, 1, 1, 2);
    NFPanel = named(new QWidget(TabSheet7), "NFPanel");
    auto* nf = new QGridLayout(NFPanel);
    NFGrp = radios(QStringLiteral("Nachfahren"), stems, "NFGrp", NFPanel);
    nf->addWidget(NFGrp, 0, 0, 3, 1);
    nf->addWidget(new QLabel(QStringLiteral("Generationen")), 0, 1);
    NFGenCtr = named(new QSpinBox(NFPanel), "NFGenCtr");
    NFGenCtr->setRange(1, 53);
    NFGenCtr->setValue(5);
    nf->addWidget(NFGenCtr, 0, 2);
    Label41 = named(new QLabel(QStringLiteral("Ehen-Stichjahr=9999"), NFPanel), "Label41");
    Label41->hide();
    nf->addWidget(Label41, 3, 0);
    NFErweitGrp1 = box(QStringLiteral("Ehepartner"), "NFErweitGrp1", NFPanel);
    NFErweitGrp2 = box(QStringLiteral("Verb. Personen"), "NFErweitGrp2", NFPanel);
    nf->addWidget(new QLabel(QStringLiteral("Erweiterung durch")), 1, 1);
    nf->addWidget(NFErweitGrp1, 1, 2);
    nf->addWidget(NFErweitGrp2, 2, 2);
    g->addWidget(NFPanel, 3, 1, 1, 2);
    RGrp11 = radios(QString(), kNewOrAppend, "RGrp11", TabSheet7);
    g->addWidget(RGrp11, 4, 0);
    PersMengenBtn = button(QStringLiteral("Ausführen"), "PersMengenBtn", TabSheet7);
    PersMengenBtn->setProperty("Tag", 5);
    g->addWidget(PersMengenBtn, 4, 1);
    PBarLab1 = named(new QLabel(TabSheet7), "PBarLab1");
    g->addWidget(PBarLab1, 4, 2);
    Label37 = named(new QLabel(QStringLiteral("Ergebnistabelle"), TabSheet7), "Label37");
    Label38 = named(new QLabel(QStringLiteral("Anzahl Datensätze"), TabSheet7), "Label38");
    g->addWidget(Label37, 5, 0, 1, 3);
    g->addWidget(Label38, 6, 0, 1, 3);

    connect(Mengen, &RadioGroup::Click, this, [this](int) { UpdatePersonSetControls(); });
    // Visibility is updated first, so that the path field and its count label are already showing
    // when the table is opened. Choosing "aus Tabelle" reads the table named in the field at once,
    // which gives the user the count or the notice that none is chosen.
    connect(ProbGrp, &RadioGroup::Click, this, [this](int) {
        UpdatePersonSetControls();
        if (ProbGrp->ItemIndex() == 1)
            OpenProbandTable();
    });
    connect(Button5, &QPushButton::clicked, this, [this] {
        ui::FileChoice choice;
        choice.title = QStringLiteral("Probandentabelle auswählen");
        choice.folder = QFileInfo(ProbTabFN->text()).absolutePath();
        choice.proposedName = QFileInfo(ProbTabFN->text()).fileName();
        choice.filters = {QStringLiteral("Tabellen (*.db)")};
        choice.defaultSuffix = QStringLiteral("db");
        const QString path = ui::interaction().chooseOpenFile(choice);
        if (path.isEmpty()) {
            // On cancelling, the file name is dropped and the folder kept with a trailing slash.
            // With "/data/fam/" in the field, the next dialog again starts in "/data/fam" with no
            // proposed name, and OpenProbandTable rejects the text because a folder is not a file.
            ProbTabFN->setText(choice.folder + u'/');
            Label40->setText(QStringLiteral("Keine Tabelle ausgewählt"));
            return;
        }
        ProbTabFN->setText(path);
        OpenProbandTable();
    });
    connect(PersMengenBtn, &QPushButton::clicked, this, &TFAbfr::PersMengenBtnClick);
    // Called last because it shows, hides and enables controls from the whole page, which must
    // exist by then.
    UpdatePersonSetControls();
}

void TFAbfr::buildListPageControls(QGridLayout* list) {
    // "ListPanel" is the name FilesDropped looks up to find the area where a dropped file sets the
    // base set.
    auto* sets = named(new QGroupBox(QStringLiteral("Listenmenge zusammenstellen"), TabSheet2), "ListPanel");
    auto* s = new QGridLayout(sets);
    GrundBtn = button(QStringLiteral("&Grundmenge"), "GrundBtn", sets);
    GrundBtn->setProperty("Tag", 4);
    // GrundBtnClick switches on this index: 0 makes an empty table, 1 asks for an existing one, 2
    // keeps the last result, and anything else takes the SQL query. The start value is moved to 1
    // so that the first click does not create a table.
    RGrp4 = radios(QString(),
                   {QStringLiteral("leere Tabelle"), QStringLiteral("vorhandene Tabelle"), QStringLiteral("letztes Abfrage-Ergebnis"),
                    QStringLiteral("aktuelle SQL-Abfrage")},
                   "RGrp4", sets);
    RGrp4->SetItemIndex(1);
    MengBtn = button(QStringLiteral("weitere Mengen hinzufügen"), "MengBtn", sets);
    // The index is cast to search::SetOperation in MengBtnClick, so the entries must stay in the
    // order of that enum. Likewise the index of RGrp5 goes straight to AddRelativesToResultTable.
    RGrp8 = radios(QString(), {QStringLiteral("Vereinigungsmenge"), QStringLiteral("Schnittmenge"), QStringLiteral("Restmenge")},
                   "RGrp8", sets);
    RGrp10 = radios(QString(), {QStringLiteral("vorhandene Tabelle"), QStringLiteral("aktuelle SQL-Abfrage")}, "RGrp10", sets);
    PersBTN = button(QStringLiteral("Personen hinzufügen"), "PersBTN", sets);
    RGrp5 = radios(QString(),
                   {QStringLiteral("Ehepartner"), QStringLiteral("Kinder"), QStringLiteral("Ehepartner + Kinder"),
                    QStringLiteral("Verbundene Personen"), QStringLiteral("Eltern")},
                   "RGrp5", sets);
    s->addWidget(GrundBtn, 0, 0);
    s->addWidget(RGrp4, 1, 0);
    s->addWidget(MengBtn, 0, 1);
    s->addWidget(RGrp8, 1, 1);
    s->addWidget(RGrp10, 2, 1);
    s->addWidget(PersBTN, 0, 2);
    s->addWidget(RGrp5, 1, 2, 2, 1);
    list->addWidget(sets, 6, 0, 1, 2);

    auto* outputs = new QGridLayout;
    List1Btn = button(QStringLiteral("&Ergebnisliste"), "List1Btn", TabSheet2);
    List1Btn->setProperty("Tag", 0);
    mEinzeilig = box(QStringLiteral("einzeilig"), "mEinzeilig", TabSheet2);
    mQuerF = box(QStringLiteral("Querformat"), "mQuerF", TabSheet2);
    mCSV = box(QStringLiteral("als CSV-Datei (*.txt)"), "mCSV", TabSheet2);
    outputs->addWidget(List1Btn, 0, 0);
    outputs->addWidget(mEinzeilig, 0, 1);
    outputs->addWidget(mQuerF, 0, 2);
    outputs->addWidget(mCSV, 0, 3);
    mEinz = box(QStringLiteral("Einzelpersonen am Ende"), "mEinz", TabSheet2, true);
    mEList = box(QStringLiteral("Ehenliste im Anhang"), "mEList", TabSheet2);
    mSLmNF = box(QStringLiteral("mit Nachfahrenlisten aus LV"), "mSLmNF", TabSheet2);
    mSLTab = box(QStringLiteral("mit Personenlisten nach Tabelle"), "mSLTab", TabSheet2);
    outputs->addWidget(mEinz, 1, 1);
    outputs->addWidget(mEList, 1, 2);
    outputs->addWidget(mSLmNF, 2, 1);
    outputs->addWidget(mSLTab, 2, 2);
    HtmBtn = button(QStringLiteral("HT&ML-Ausgabe"), "HtmBtn", TabSheet2);
    HtmBtn->setProperty("Tag", 2);
    outputs->addWidget(HtmBtn, 3, 0);
    // Options of the site run that the window keeps with the database settings but shows not.
    mSLmALHtml = box(QStringLiteral("mit Ahnenliste nach Kekule"), "mSLmALHtml", TabSheet2);
    mSLmNFhtml = box(QStringLiteral("mit Nachfahrenliste aus Tabelle/LV"), "mSLmNFhtml", TabSheet2);
    mSLmALHtml->hide();
    mSLmNFhtml->hide();
    list->addLayout(outputs, 7, 0, 1, 2);

    connect(GrundBtn, &QPushButton::clicked, this, &TFAbfr::GrundBtnClick);
    connect(MengBtn, &QPushButton::clicked, this, &TFAbfr::MengBtnClick);
    connect(PersBTN, &QPushButton::clicked, this, &TFAbfr::PersBTNClick);
    connect(List1Btn, &QPushButton::clicked, this, &TFAbfr::List1BtnClick);
    connect(HtmBtn, &QPushButton::clicked, this, &TFAbfr::HtmBtnClick);
    // `toggled` is used rather than `clicked` because it also fires when code sets the box, for
    // instance from stored settings. The dependent boxes then follow without a user click.
    connect(mEinzeilig, &QCheckBox::toggled, this, &TFAbfr::UpdateOutputOptions);
    UpdateOutputOptions();
}

void TFAbfr::buildEditorPage() {
    // Builds the editor for the result table. The grid is a working copy: Laden1Click fills it,
    // edits stay in the cells, and the table is written when Speichern1Click runs. The memo below
    // the grid shows column 7 of the current row and writes back into it while edit mode is on.
    TabSheet6 = named(new QWidget, "TabSheet6");
    PageControl1->addTab(TabSheet6, QStringLiteral("Ergebnis&Tabelle bearbeiten"));
    auto* v = new QVBoxLayout(TabSheet6);
    auto* bar = new QHBoxLayout;
    const auto tool = [this](const QString& caption, const char* name) {
        auto* b = named(new QToolButton(TabSheet6), name);
        b->setText(caption);
        // The three buttons are checkable, but just SpeedButton2 stays down and stands for edit
        // mode (see editMode). The handlers of the other two release their button again when they
        // finish.
        b->setCheckable(true);
        return b;
    };
    SpeedButton1 = tool(QStringLiteral("&Hinzufügen"), "SpeedButton1");
    SpeedButton2 = tool(QStringLiteral("&Bearbeiten"), "SpeedButton2");
    SpeedButton3 = tool(QStringLiteral("Lö&schen"), "SpeedButton3");
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3})
        bar->addWidget(b);
    Label34 = named(new QLabel(QStringLiteral("Keine Tabelle ausgewählt"), TabSheet6), "Label34");
    Label33 = named(new QLabel(TabSheet6), "Label33");
    bar->addWidget(Label34, 1);
    bar->addWidget(Label33);
    v->addLayout(bar);
    auto* split = new QSplitter(Qt::Vertical, TabSheet6);
    // Column 0 is the drag handle and holds no data; columns 1 to 7 match the column numbers of
    // search::GridCell. Code that loops over data therefore starts at 1. The fixed numbers 1 (PN),
    // 3 (block name) and 7 (memo) are used throughout the editor.
    StringGrid1 = named(new QTableWidget(2, 8, split), "StringGrid1");
    StringGrid1->setHorizontalHeaderLabels({QString(), QStringLiteral("PN"), QStringLiteral("Kekule"), QStringLiteral("Blockname"),
                                            QStringLiteral("Personenname"), QStringLiteral("Geburt"), QStringLiteral("Tod"),
                                            QStringLiteral("Memo")});
    StringGrid1->setColumnWidth(0, 12);
    StringGrid1->verticalHeader()->hide();
    // In-place editing starts switched off. It is turned on per cell by the currentCellChanged
    // handler and by SpeedButton2Click, since it depends on both the mode and the column.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1 = named(new QPlainTextEdit(split), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(split, 1);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    PopupMenu1->addAction(QStringLiteral("Laden"), this, &TFAbfr::Laden1Click)->setObjectName(QStringLiteral("Laden1"));
    PopupMenu1->addAction(QStringLiteral("Speichern"), this, &TFAbfr::Speichern1Click)->setObjectName(QStringLiteral("Speichern1"));
    PopupMenu1->addAction(QStringLiteral("Suchen"), this, &TFAbfr::FindClick)->setObjectName(QStringLiteral("Suchen1"));
    PopupMenu1->addAction(QStringLiteral("Suchen/Ersetzen"), this, &TFAbfr::ReplaceClick)->setObjectName(QStringLiteral("Ersetzen1"));
    PopupMenu1->addAction(QStringLiteral("Blocknamen setzen"), this, &TFAbfr::BlockNamesClick)
        ->setObjectName(QStringLiteral("Blocknamen1"));

    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    QMenu* insert = PopupMenu2->addMenu(QStringLiteral("Einfügen"));
    insert->setObjectName(QStringLiteral("Einfuegen1"));
    insert->addAction(QStringLiteral("Quellen-Datei"), this, [this] { InsertMemoFile(11); })->setProperty("Tag", 11);
    insert->addAction(QStringLiteral("Quellen-Kürzel"), this, &TFAbfr::InsertSourceKey)->setProperty("Tag", 12);
    insert->addAction(QStringLiteral("Dokumenten-Datei"), this, [this] { InsertMemoFile(15); })->setProperty("Tag", 15);
    insert->addAction(QStringLiteral("Bild-Datei"), this, [this] { InsertMemoFile(13); })->setProperty("Tag", 13);
    insert->addAction(QStringLiteral("Audio-Datei"), this, [this] { InsertMemoFile(16); })->setProperty("Tag", 16);
    insert->addAction(QStringLiteral("Video-Datei"), this, [this] { InsertMemoFile(17); })->setProperty("Tag", 17);
    QMenu* address = insert->addMenu(QStringLiteral("Internet-Adresse"));
    address->addAction(QStringLiteral("als ~~Dokument"), this, [this] { InsertInternetAddress(false); })->setProperty("Tag", 141);
    address->addAction(QStringLiteral("als /Quelle/"), this, [this] { InsertInternetAddress(true); })->setProperty("Tag", 14);
    QMenu* format = PopupMenu2->addMenu(QStringLiteral("Formatierung"));
    format->setObjectName(QStringLiteral("Formatierung1"));
    const std::pair<const char*, int> formats[]{{"unterstreichen", 1}, {"fett", 2},  {"kursiv", 3},
                                                {"versteckt", 4},      {"vertraulich /*...*/", 6},
                                                {"leere Halbzeile", 5}, {"Bildunterschrift /°...°/", 8},
                                                {"entfernen", 7}};
    // The array sets the menu order, the tag sets the effect. FormatMemo handles 5 itself and
    // passes the other tags to search::FormatMemoSelection, so entries may be reordered as long as
    // each keeps its number.
    for (const auto& [caption, tag] : formats) {
        // `tag = tag` makes a copy of the structured binding for the lambda. A binding cannot be
        // captured by its plain name in C++17, and the value has to outlive the loop.
        QAction* a = format->addAction(QString::fromUtf8(caption), this, [this, tag = tag] { FormatMemo(tag); });
        a->setProperty("Tag", tag);
        if (tag == 5)
            a->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    }
    PopupMenu2->addSeparator();
    PopupMenu2->addAction(QStringLiteral("Ausschneiden"), Memo1, &QPlainTextEdit::cut);
    PopupMenu2->addAction(QStringLiteral("Kopieren"), Memo1, &QPlainTextEdit::copy);
    PopupMenu2->addAction(QStringLiteral("Einfügen"), Memo1, &QPlainTextEdit::paste);
    PopupMenu2->addAction(QStringLiteral("Löschen"), Memo1, [this] { Memo1->textCursor().removeSelectedText(); });
    PopupMenu2->addAction(QStringLiteral("Alles markieren"), Memo1, &QPlainTextEdit::selectAll);
    PopupMenu2->addAction(QStringLiteral("Alles kopieren"), Memo1, [this] {
        Memo1->selectAll();
        Memo1->copy();
    });

    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(p)); });
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The mode is read each time the menu opens because it can change in between. Entries with
        // a submenu, which insert or format text, are available in edit mode only; the plain
        // clipboard entries are not touched here.
        const bool edit = editMode();
        for (QAction* a : PopupMenu2->actions())
            if (a->menu())
                a->setEnabled(edit);
        PopupMenu2->popup(Memo1->mapToGlobal(p));
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &TFAbfr::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFAbfr::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFAbfr::SpeedButton3Click);
    // Keeps the memo, the edit permission and the search start in step with the current cell. It
    // does nothing while rows are being filled or moved, when cells may be missing, or when no row
    // is current.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row < 0 || gridLoading_)
            return;
        const bool writable = editMode() && editableColumn(column);
        Memo1->setReadOnly(!editMode());
        // The trigger applies to the whole grid, so it has to be set again for each cell entered:
        // in edit mode, moving from the block name (3) to the person's name (4) turns typing off.
        StringGrid1->setEditTriggers(writable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
        QTableWidgetItem* memo = StringGrid1->item(row, 7);
        // Without the blocker, loading the text would emit textChanged. In edit mode
        // StoreMemoInGrid would then write the memo straight back and colour the path label as if
        // the user had changed something.
        const QSignalBlocker quiet(Memo1);
        Memo1->setPlainText(memo ? memo->text() : QString());
        // findStart_ counts rows from 1, the grid from 0. Selecting grid row 4 gives 5, so a
        // search continues from the row the user stands on.
        findStart_ = row + 1;
    });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        QTableWidgetItem* pn = StringGrid1->item(row, 1);
        // A missing, empty or non-numeric PN cell gives 0, and then the main window is left alone.
        // This covers the blank row an empty grid keeps.
        const int n = pn ? pn->text().toInt() : 0;
        if (n > 0 && hooks.displayPerson) {
            hooks.displayPerson(n);
            if (hooks.raiseMain)
                hooks.raiseMain();
        }
    });
    // A change typed into a cell marks the grid as differing from its table. Code that fills cells
    // sets gridLoading_ first, so that loading alone does not count as a change.
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) {
        if (!gridLoading_)
            setPathLabelColour(true);
    });
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFAbfr::StoreMemoInGrid);
    Memo1->installEventFilter(this);
    // Mouse events inside a table widget arrive at its viewport, not at the widget, so the row
    // dragging in eventFilter needs the filter installed there.
    StringGrid1->viewport()->installEventFilter(this);
    if (QTableWidgetItem* handle = StringGrid1->horizontalHeaderItem(0))
        handle->setToolTip(QStringLiteral("Zeile hier fassen und verschieben (im Bearbeiten-Mode)"));
}

void TFAbfr::MoveGridRow(int from, int to) {
    const int rows = StringGrid1->rowCount();
    // Both indexes refer to the grid as it is before the move, and `to` is also the index the row
    // has afterwards. Equal or out-of-range indexes leave the grid and its colour unchanged.
    if (from < 0 || to < 0 || from >= rows || to >= rows || from == to)
        return;
    // Removing and inserting rows can shift the current cell and emit change signals for a
    // half-built row. The flag silences both grid handlers until the row is complete.
    gridLoading_ = true;
    QList<QTableWidgetItem*> items;
    // The items are taken out before the row is removed, because removeRow deletes the items still
    // in it. Moving the items themselves also keeps the extra columns stored on the PN cell, which
    // a copy of the texts would lose. Empty cells come back as null and are skipped below.
    for (int col = 0; col < StringGrid1->columnCount(); ++col)
        items << StringGrid1->takeItem(from, col);
    // Example with the rows A B C D: moving 1 to 3 first gives A C D and then A C D B; moving 3 to
    // 1 gives A B C and then A D B C. Since removal comes first, `to` needs no correction in
    // either direction.
    StringGrid1->removeRow(from);
    StringGrid1->insertRow(to);
    for (int col = 0; col < items.size(); ++col)
        if (items[col])
            StringGrid1->setItem(to, col, items[col]);
    gridLoading_ = false;
    // Done after the flag is off, so that the currentCellChanged handler can run for the moved
    // row.
    StringGrid1->setCurrentCell(to, 1);
    setPathLabelColour(true);
    UpdateGridInfo();
}

bool TFAbfr::eventFilter(QObject* watched, QEvent* event) {
    // In edit mode a row is moved by dragging it at its handle (the narrow first column).
    if (StringGrid1 && watched == StringGrid1->viewport()) {
        // Remembers the row in which a drag begins. The old value is dropped on each press, so a
        // press outside the handle column or outside edit mode cannot finish an earlier drag.
        // Below the last row, rowAt gives -1, which also means no drag. The press itself is passed
        // on, so normal selection still works.
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint p = mouse->position().toPoint();
            dragRow_ = -1;
            if (editMode() && mouse->button() == Qt::LeftButton && StringGrid1->columnAt(p.x()) == 0)
                dragRow_ = StringGrid1->rowAt(p.y());
        } else if (event->type() == QEvent::MouseButtonRelease && dragRow_ >= 0) {
            // dragRow_ is cleared before anything else, so one press leads to at most one move.
            // Releasing below the rows gives -1 and releasing on the same row changes nothing.
            // Edit mode is checked again because it may have ended since the press.
            const int from = dragRow_;
            dragRow_ = -1;
            const int to = StringGrid1->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
            if (to >= 0 && to != from && editMode()) {
                MoveGridRow(from, to);
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    // F12 is used up here in each of these fields, even if a hook is not set, so the key does not
    // reach the widget as well.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
        if (watched == Memo1)
            return Memo1KeyF12();
        if (watched == Edit4) {
            if (hooks.lookUpPlace)
                hooks.lookUpPlace(Edit4);
            return true;
        }
        if (watched == Edit2 || watched == Edit5) {
            TermFieldKeyF12(static_cast<QLineEdit*>(watched));
            return true;
        }
    }
    // Leaving the term or addition field after typing in it.
    // (Another window becoming active, or a popup, is no leaving.)
    if (event->type() == QEvent::FocusOut && (watched == Edit2 || watched == Edit5) &&
        static_cast<QLineEdit*>(watched)->isModified() &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        TermFieldExit(static_cast<QLineEdit*>(watched));
    // Completion waits for the release of the key because by then the typed character is already
    // in the field. Repeats from a held key are skipped, stop keys do not complete, and both
    // lookup options must be switched on.
    if (event->type() == QEvent::KeyRelease && watched == Edit4) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && !memotools::IsCompletionStopKey(key->key(), false) &&
            options().checked(lookup::options::mNach) && options().checked(lookup::options::mEing))
            CompletePlaceInEdit4();
    }
    return QWidget::eventFilter(watched, event);
}

bool TFAbfr::Memo1KeyF12() {
    // A source key at the caret has priority; only if none is found is the text there treated as a
    // file or address. Both paths return true, so eventFilter treats the key as handled even when
    // nothing was opened.
    if (hooks.lookUpSourceAtCaret && hooks.lookUpSourceAtCaret(Memo1))
        return true;
    if (hooks.openFileAtCursor)
        hooks.openFileAtCursor(Memo1);
    return true;
}

void TFAbfr::CompletePlaceInEdit4() {
    db::Table* orte = hooks.placesTable ? hooks.placesTable() : nullptr;
    if (!orte)
        return;
    try {
        // The table is opened on first use and left open, so later keystrokes do not open it
        // again.
        if (!orte->isActive())
            orte->open();
        QString completed;
        // The caret is saved because setText moves it to the end. Putting it back lets the user go
        // on typing in the middle of the completed name: after "Ber" is completed to "Berlin", the
        // caret still stands after the third letter. An unchanged text is not set again.
        const int caret = Edit4->cursorPosition();
        if (places::CompletePlaceText(*orte, Edit4->text(), caret, false, completed) && completed != Edit4->text()) {
            Edit4->setText(completed);
            Edit4->setCursorPosition(caret);
        }
    } catch (const db::DbError&) {
        // Without the places table nothing is completed.
    }
}

// ------------------------------------------------------------------ shared

void TFAbfr::afterRun(const search::SearchRunResult& r, QLabel* pathLabel, QLabel* countLabel) {
    // The bar goes back to zero for cancelled and failed runs too. What follows needs a finished
    // run; otherwise the last used table, the labels and the main window's grid stay as they were.
    PBar1->setValue(0);
    if (!r.ran)
        return;
    // This path is what the rest of the window works on: the list page, the set operations and the
    // editor all take their table from DestFileN. A finished search therefore becomes their input
    // at once.
    lastUsed().DestFileN = r.path;
    pathLabel->setText(ShortenPathForDisplay(r.path));
    countLabel->setText(QString::number(r.rows) + QStringLiteral(" Datensätze"));
    // The editor grid still holds whatever was loaded before, so its path is shown in red until
    // the new table is loaded.
    setPathLabelColour(true);
    if (options().checked(familydb::options::MusikBox))
        ui::interaction().beep();
    if (hooks.showResultTable)
        hooks.showResultTable(r.path);
}

void TFAbfr::setPathLabelColour(bool differs) {
    // Red means that the grid may not match the table on disk, blue that it was just loaded or
    // saved. Handlers that change the grid or replace the table pass true; Speichern1Click passes
    // false, and Laden1Click passes true only in edit mode.
    Label34->setStyleSheet(differs ? QStringLiteral("color: red") : QStringLiteral("color: blue"));
}

// ------------------------------------------------------------------ places

void TFAbfr::AhnenClick() {
    // Clearing first makes the method serve both directions: unticking leaves the list empty, and
    // ticking rebuilds it in full, including fields the user had clicked away. Without an open
    // database it stays empty.
    ListBox4->clear();
    if (!Ahnen->isChecked() || !db_ || !db_->isDatabaseOpen())
        return;
    try {
        db::Table probe;
        probe.setDatabaseName(db_->state().DatabaseDir);
        probe.setTableName(familydb::tables::Ahnen);
        // The table is opened read-only through an object of its own, so offering the field names
        // does not disturb the database's own tables.
        probe.setReadOnly(true);
        ListBox4->addItems(search::FillPlaceFieldList(probe));
    } catch (const std::exception&) {
        // A table that cannot be read offers no fields.
    }
}

void TFAbfr::OrteGrpChange() {
    const bool list = OrteGrp->ItemIndex() == 1;
    OrteGrid->setVisible(list);
    Button10->setVisible(list);
    RGrp6->setVisible(!list);
    if (list) {
        // The lookup choice is hidden in list mode but placeQuery still reads it. Setting it back
        // to "ohne" keeps an invisible choice from taking part in the search.
        RGrp6->SetItemIndex(0);
        // In list mode Edit4 carries the name of the list, which later also gives the result its
        // heading. The name is cut at the first dot: "Orte1.lst" gives "Orte1", and "Nord.alt.lst"
        // gives "Nord".
        Edit4->setText(QFileInfo(lastUsed().OrtFileN).fileName().section(u'.', 0, 0));
    } else {
        Edit4->clear();
    }
    Edit5->clear();
}

QList<search::PlaceListRow> TFAbfr::placeRows() const {
    QList<search::PlaceListRow> rows;
    for (int r = 0; r < OrteGrid->rowCount(); ++r) {
        const auto cell = [&](int c) {
            // Cells nobody has filled have no item and read as empty text. Blank rows are returned
            // as well, so a fresh grid gives one empty row and not an empty list; callers have to
            // look at the first place, as Button9Click does.
            QTableWidgetItem* i = OrteGrid->item(r, c);
            return i ? i->text() : QString();
        };
        // The third column is a flag kept as text. A lone lower-case "x", with blanks around it
        // ignored, means that the addition is compared; any other content means no.
        rows << search::PlaceListRow{cell(0), cell(1), cell(2).trimmed() == QLatin1String("x")};
    }
    return rows;
}

search::PlaceQuery TFAbfr::placeQuery() const {
    search::PlaceQuery q;
    // The query takes a snapshot of the whole page, the single place and the list alike, and
    // leaves it to listMode which of them applies. Hidden controls are read too, which is why
    // OrteGrpChange resets some of them.
    q.persons = Ahnen->isChecked();
    q.unions = Ehen->isChecked();
    q.phases = Berufe->isChecked();
    for (int i = 0; i < ListBox4->count(); ++i)
        q.personFields << ListBox4->item(i)->text();
    q.listMode = OrteGrp->ItemIndex() == 1;
    q.place = Edit4->text();
    q.addition = Edit5->text();
    q.compareAddition = mZusatz->isChecked();
    q.byAddition = RGrp6->ItemIndex() == 1;
    q.rows = placeRows();
    return q;
}

void TFAbfr::OrteSuchBtnClick() {
    search::SearchContext* c = context();
    if (!c)
        return;
    Edit4->setText(Edit4->text().remove(u'%'));
    Label25->setText(QStringLiteral("Ergebnistabelle"));
    Label26->setText(QStringLiteral("Anzahl Datensätze"));
    // The number is noted before the run, because the search works on the same open database and
    // may leave another person current. The main window is set back to this person whether or not
    // the run succeeded.
    const int shown = db_->state().CurrentPN;
    // The main window may be showing the very table this run is about to replace or extend, so it
    // has to let go of it first.
    closeExternalTable();
    // The ticked tables are shown in red while they are searched. The styles are removed from all
    // three boxes afterwards, so it does not matter if a tick changed meanwhile.
    for (QCheckBox* b : {Ahnen, Ehen, Berufe})
        if (b->isChecked())
            b->setStyleSheet(QStringLiteral("color: red"));
    const search::SearchRunResult r =
        search::OrteSuchBtnClick(*c, placeQuery(), RGrp7->ItemIndex() == 0, [this](int row, int rows) { step(row, rows); });
    for (QCheckBox* b : {Ahnen, Ehen, Berufe})
        b->setStyleSheet(QString());
    if (hooks.displayPerson)
        hooks.displayPerson(shown);
    // The heading is derived from the search term, not from the file name as in the other two
    // searches, and only after a finished run so that a cancelled one keeps the old heading.
    if (r.ran)
        Edit3->setText(search::DefaultTargetNames(Edit4->text()).heading);
    afterRun(r, Label25, Label26);
}

void TFAbfr::Button10Click() {
    // Without a current row, currentRow is -1 and the first row is used. The new entry goes to the
    // current row: a filled one is pushed down, a blank one is filled. With "Bonn" in row 0 and
    // current, adding "Ulm" gives "Ulm" in row 0 and "Bonn" in row 1.
    int row = qMax(0, OrteGrid->currentRow());
    QTableWidgetItem* place = OrteGrid->item(row, 0);
    if (place && !place->text().isEmpty()) {
        OrteGrid->insertRow(row);
    }
    OrteGrid->setItem(row, 0, new QTableWidgetItem(Edit4->text()));
    OrteGrid->setItem(row, 1, new QTableWidgetItem(Edit5->text()));
    OrteGrid->setItem(row, 2, new QTableWidgetItem(mZusatz->isChecked() ? QStringLiteral("x") : QString()));
    // The new row becomes the current one, so the next place added is put in front of it. Places
    // added one after another therefore stand in reverse order of entry.
    OrteGrid->setCurrentCell(row, 0);
    PlaceListChanged = true;
}

void TFAbfr::Button7Click() {
    if (!ui::interaction().askOkCancel(QStringLiteral("Soll Zeile gelöscht werden?"), ui::QuestionKind::Warning))
        return;
    OrteGrid->removeRow(qMax(0, OrteGrid->currentRow()));
    // Keeps one blank row after the last entry is deleted, so that Button10Click has a row to
    // write into.
    if (OrteGrid->rowCount() == 0)
        OrteGrid->setRowCount(1);
    PlaceListChanged = true;
}

void TFAbfr::Button6Click() {
    // Starts an empty list without asking and drops the unsaved mark. The remembered file name is
    // kept, so the load and save dialogs still open in the same folder. LoadPlaceList uses this as
    // well when its file is missing.
    OrteGrid->clearContents();
    OrteGrid->setRowCount(1);
    Panel32->clear();
    PlaceListChanged = false;
}

void TFAbfr::Button9Click() {
    const QList<search::PlaceListRow> rows = placeRows();
    // The list counts as empty when its first row has no place, even if later rows are filled;
    // then no dialog appears.
    if (rows.isEmpty() || rows.first().place.isEmpty())
        return;
    ui::FileChoice choice;
    choice.title = QStringLiteral("OrteListe speichern");
    // The folder of the last list is proposed; the database folder is used when no list was used
    // yet and a database is set.
    choice.folder = lastUsed().OrtFileN.isEmpty() && db_ ? db_->state().DatabaseDir : QFileInfo(lastUsed().OrtFileN).absolutePath();
    // The proposed name depends on an option and on the files already in the folder. If no name
    // comes back, the plain "Orte1.lst" is offered so the dialog does not start without one.
    choice.proposedName = UniqueFileName(choice.folder, QStringLiteral("Orte1.lst"), options().checked(search::mUniqFil));
    if (choice.proposedName.isEmpty())
        choice.proposedName = QStringLiteral("Orte1.lst");
    choice.filters = {QStringLiteral("Liste (*.lst)")};
    choice.defaultSuffix = QStringLiteral("lst");
    const QString path = ui::interaction().chooseSaveFile(choice);
    if (path.isEmpty())
        return;
    // Noted before writing, so after a failed write the next dialog still opens in the chosen
    // folder. PlaceListChanged is cleared further down, only after a successful write, and so
    // keeps marking the list as unsaved if this one fails.
    lastUsed().OrtFileN = path;
    if (!search::SavePlaceList(path, rows)) {
        ui::interaction().showMessage(2, QStringLiteral("Datei kann nicht geöffnet werden: \r\n\r\n") + path);
        return;
    }
    Panel32->setText(ShortenPathForDisplay(path));
    PlaceListChanged = false;
}

void TFAbfr::Button8Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("OrteListe laden");
    choice.folder = lastUsed().OrtFileN.isEmpty() && db_ ? db_->state().DatabaseDir : QFileInfo(lastUsed().OrtFileN).absolutePath();
    choice.proposedName = QFileInfo(lastUsed().OrtFileN).fileName();
    choice.filters = {QStringLiteral("Liste (*.lst)")};
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty())
        return;
    lastUsed().OrtFileN = path;
    LoadPlaceList(path);
}

void TFAbfr::LoadPlaceList(const QString& path) {
    // A missing file empties the grid without a message, whereas a file that exists but cannot be
    // read gives a message and leaves the grid as it was. That works because the rows are first
    // read into a local list.
    if (!QFileInfo::exists(path)) {
        Button6Click();
        return;
    }
    QList<search::PlaceListRow> rows;
    if (!search::LoadPlaceList(path, rows)) {
        ui::interaction().showMessage(2, QStringLiteral("Datei kann nicht geöffnet werden:\r\n\r\n") + path);
        return;
    }
    Panel32->setText(ShortenPathForDisplay(path));
    Edit4->setText(QFileInfo(path).fileName().section(u'.', 0, 0));
    Edit5->clear();
    OrteGrid->clearContents();
    // An empty file still leaves one blank row. Surplus rows of the previous list are cut off
    // here, and their contents were cleared just before.
    OrteGrid->setRowCount(qMax<int>(1, rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        OrteGrid->setItem(r, 0, new QTableWidgetItem(rows[r].place));
        OrteGrid->setItem(r, 1, new QTableWidgetItem(rows[r].addition));
        OrteGrid->setItem(r, 2, new QTableWidgetItem(rows[r].compareAddition ? QStringLiteral("x") : QString()));
    }
    PlaceListChanged = false;
}

// ------------------------------------------------------------------ time spans

search::TimeQuery TFAbfr::timeQuery() const {
    // Number of the start field for each criterion, with the end field next to it: for the union
    // criterion 13 and 14. The table must agree with the layout in buildTimeSpanTab.
    static const int firstField[search::TcCount]{1, 3, 5, 7, 13, 9, 11};
    search::TimeQuery q;
    q.persons = mAhnen->isChecked();
    // Unions have no separate table box. Ticking their date criterion also adds the table to the
    // search, while persons and life phases have a box for the table and others for the dates.
    q.unions = criterion[search::TcUnion]->isChecked();
    q.phases = mBerufe->isChecked();
    // Dates are handed over for unticked criteria too; the first member says whether a span
    // counts. Empty fields arrive as the bare separators of the input mask.
    for (int i = 0; i < search::TcCount; ++i)
        q.spans[i] = {criterion[i]->isChecked(), MaskEdit[firstField[i]]->text(), MaskEdit[firstField[i] + 1]->text()};
    return q;
}

void TFAbfr::ZeitSucheBtnClick() {
    search::SearchContext* c = context();
    if (!c)
        return;
    // The labels go back to their neutral text first, so a run that is cancelled does not leave
    // the path and count of an earlier result standing.
    Label28->setText(QStringLiteral("Ergebnistabelle"));
    Label29->setText(QStringLiteral("Anzahl Datensätze"));
    const int shown = db_->state().CurrentPN;
    closeExternalTable();
    const search::SearchRunResult r =
        search::ZeitSucheBtnClick(*c, timeQuery(), RGrp9->ItemIndex() == 0, [this](int row, int rows) { step(row, rows); });
    if (hooks.displayPerson)
        hooks.displayPerson(shown);
    if (r.ran)
        Edit3->setText(QFileInfo(r.path).completeBaseName());
    afterRun(r, Label28, Label29);
}

// ------------------------------------------------------------------ person sets

void TFAbfr::UpdatePersonSetControls() {
    // Kinds 0 to 3 start from probands: ancestors, descendants, both together, and the whole
    // kinship. Kinds 4 and 5 take all persons or all linked ones, so the proband controls
    // disappear. A group with nothing chosen (-1) hides both panels and the proband choice.
    const int kind = Mengen->ItemIndex();
    VFPanel->setVisible(kind == 0);
    NFPanel->setVisible(kind == 1);
    const bool structural = kind >= 0 && kind <= 3;
    ProbGrp->setVisible(structural);
    const bool table = structural && ProbGrp->ItemIndex() == 1;
    ProbTabFN->setVisible(table);
    Button5->setVisible(table);
    Label40->setVisible(table);
    // For the combined kinds the ancestor panel is hidden, but personSetQuery still reads its
    // boxes. They are unticked as well as disabled so that an earlier choice does not widen the
    // set unseen.
    const bool combined = kind == 2 || kind == 3;
    for (QCheckBox* b : {VFErweitGrp1, VFErweitGrp2, VFErweitGrp3}) {
        if (combined)
            b->setChecked(false);
        b->setEnabled(!combined);
    }
    // Appending to an existing table is offered for plain ancestors and descendants only. For the
    // other kinds the choice is set back to a new table before it is locked, since the run reads
    // the index even from a disabled group.
    if (kind != 0 && kind != 1)
        RGrp11->SetItemIndex(0);
    RGrp11->setEnabled(kind == 0 || kind == 1);
}

bool TFAbfr::OpenProbandTable() {
    const QString path = ProbTabFN->text();
    // isFile also turns down an empty text and the bare folder that the browse button leaves after
    // cancelling.
    if (!QFileInfo(path).isFile()) {
        Label40->setText(QStringLiteral("Keine Tabelle ausgewählt"));
        return false;
    }
    // The probands are read here only to check the table and show their number. The list is then
    // dropped; personSetQuery passes the path on.
    QList<std::pair<int, int>> probands;
    if (!search::ReadProbandTable(path, probands, ui::interaction())) {
        Label40->setText(QStringLiteral("Keine Tabelle ausgewählt"));
        return false;
    }
    Label40->setText(QString::number(probands.size()) + QStringLiteral(" Datensätze"));
    return true;
}

search::PersonSetQuery TFAbfr::personSetQuery() const {
    search::PersonSetQuery q;
    // qMax turns a group without a choice (-1) into the first entry, so the cast cannot yield a
    // value below the enum. As in the other queries, controls of the hidden panels are included
    // and the kind decides what is used.
    q.kind = static_cast<search::PersonSetKind>(qMax(0, Mengen->ItemIndex()));
    q.fromTable = ProbGrp->ItemIndex() == 1;
    q.probandTable = ProbTabFN->text();
    q.ancestorKind = static_cast<search::StemKind>(qMax(0, VFGrp->ItemIndex()));
    q.ancestorGenerations = VFGenCtr->value();
    q.ancestorSpouses = VFErweitGrp1->isChecked();
    q.ancestorChildren = VFErweitGrp2->isChecked();
    q.ancestorConnected = VFErweitGrp3->isChecked();
    q.descendantKind = static_cast<search::StemKind>(qMax(0, NFGrp->ItemIndex()));
    q.descendantGenerations = NFGenCtr->value();
    q.descendantSpouses = NFErweitGrp1->isChecked();
    q.descendantConnected = NFErweitGrp2->isChecked();
    return q;
}

void TFAbfr::PersMengenBtnClick() {
    search::SearchContext* c = context();
    if (!c)
        return;
    const int shown = db_->state().CurrentPN;
    Label37->setText(QStringLiteral("Ergebnistabelle"));
    Label38->setText(QStringLiteral("Anzahl Datensätze"));
    closeExternalTable();
    // The inputs are locked for the length of the run so they cannot be changed under it. Their
    // values can still be read while disabled, so personSetQuery may be called after this.
    const QList<QWidget*> controls{PersMengenBtn, ProbGrp, ProbTabFN, VFPanel, NFPanel};
    for (QWidget* w : controls)
        w->setEnabled(false);
    PBarLab1->setText(QStringLiteral("Personen bestimmen"));
    const search::SearchRunResult r = search::PersMengenBtnClick(*c, personSetQuery(), shown, RGrp11->ItemIndex() == 0);
    PBarLab1->clear();
    for (QWidget* w : controls)
        w->setEnabled(true);
    // Brings the page back in line with the chosen kind after the controls have been enabled as a
    // block.
    UpdatePersonSetControls();
    // After a finished run the list page is prepared to take the last query result (2) as its base
    // set; otherwise it is set to choosing an existing table (1).
    RGrp4->SetItemIndex(r.ran ? 2 : 1);
    if (hooks.displayPerson)
        hooks.displayPerson(shown);
    if (r.ran)
        Edit3->setText(QFileInfo(r.path).completeBaseName());
    afterRun(r, Label37, Label38);
}

// ------------------------------------------------------------------ list page: sets

void TFAbfr::GrundBtnClick() {
    // The grid of the main window lets go of the current result table before it is replaced. Each
    // branch below returns when it fails or is cancelled, so the code after the switch runs only
    // when a base set is in place.
    search::SearchContext* c = contextForResultTable();
    if (!c)
        return;
    PBar1->setValue(0);
    switch (RGrp4->ItemIndex()) {
    case 0: {
        const QString path = search::SelectTargetTable(*c, Edit3->text(), true);
        if (path.isEmpty())
            return;
        try {
            lists::ListRunTables tables(*db_, &c->work);
            tables.CreateResultTable(path);
            // The work table is closed on the normal path and again in the handler, so a failure
            // halfway does not leave the new table open and block its next use.
            c->work.closeListTable();
        } catch (const std::exception& e) {
            c->work.closeListTable();
            c->ui.showMessage(2, QString::fromUtf8(e.what()));
            return;
        }
        // Moves the choice on to "vorhandene Tabelle", so another click offers a file dialog and
        // does not begin a second new table.
        RGrp4->SetItemIndex(1);
        break;
    }
    case 1: {
        ui::FileChoice choice;
        choice.title = QStringLiteral("Tabelle auswählen");
        choice.folder = lastUsed().DestFileN.isEmpty() ? db_->state().DatabaseDir : QFileInfo(lastUsed().DestFileN).absolutePath();
        choice.proposedName = QFileInfo(lastUsed().DestFileN).fileName();
        choice.filters = {QStringLiteral("Tabellen (*.db)")};
        const QString path = c->ui.chooseOpenFile(choice);
        if (path.isEmpty())
            return;
        if (!takeBaseTable(*c, path))
            return;
        break;
    }
    case 2:
        // This branch changes nothing in the table. It only makes sure that the last result is
        // still on disk, since the file may have been removed since the run.
        if (lastUsed().DestFileN.isEmpty() || !QFileInfo::exists(lastUsed().DestFileN)) {
            c->ui.showMessage(2, QStringLiteral("Keine Tabelle ausgewählt!"));
            return;
        }
        break;
    default: {
        // The persons of the main window's SQL query become a new result table.
        QString problem;
        // The persons are fetched before the target is asked for, so a query that cannot be used
        // stops here without a table having been created.
        const QList<int> persons = search::QueryPersonNumbers(db_->Query1, &problem);
        if (!problem.isEmpty()) {
            c->ui.showMessage(2, problem);
            return;
        }
        const QString path = search::SelectTargetTable(*c, Edit3->text(), true);
        if (path.isEmpty())
            return;
        const int shown = db_->state().CurrentPN;
        try {
            familydb::FrozenDisplaysGuard frozen(*db_);
            lists::ListRunTables tables(*db_, &c->work);
            tables.CreateResultTable(path);
            if (db::Table* result = tables.KTab()) {
                // The rows are written in one transaction. The commit is reached only after the
                // last row, so an exception on the way leaves it uncommitted and goes to the
                // handler below.
                db::TransactionGuard tx({result});
                for (const int pn : persons)
                    tables.AddResultRow(pn, QString(), 0);
                tx.commit();
            }
            c->work.closeListTable();
        } catch (const std::exception& e) {
            c->work.closeListTable();
            c->ui.showMessage(2, QString::fromUtf8(e.what()));
            return;
        }
        if (hooks.displayPerson)
            hooks.displayPerson(shown);
        RGrp4->SetItemIndex(1);
        break;
    }
    }
    // The heading follows the table's name.
    QString heading = QFileInfo(lastUsed().DestFileN).completeBaseName();
    // An "@" in the file name is not wanted in a heading: "@Schmidt.db" becomes "Schmidt". The
    // user can still change the text in Edit3.
    heading.remove(u'@');
    Edit3->setText(heading.trimmed());
    setPathLabelColour(true);
    UpdateListPageInfo();
}

bool TFAbfr::takeBaseTable(search::SearchContext& c, const QString& path) {
    // The order matters: the path is checked before the table is opened, the columns are checked
    // on the open table, and only then is it remembered. If a step fails, the previous base set
    // stays in force.
    if (const QString problem = search::ForeignTablePathProblem(path); !problem.isEmpty()) {
        c.ui.showMessage(2, problem);
        return false;
    }
    if (!c.work.openListTableAt(path))
        return false;
    // Closes the table on both ways out below, whether the columns could be provided or not.
    auto close = qScopeGuard([&] { c.work.closeListTable(); });
    if (!search::EnsureResultTableColumns(*c.work.listTable(), c.ui))
        return false;
    lastUsed().DestFileN = path;
    return true;
}

void TFAbfr::dragEnterEvent(QDragEnterEvent* event) {
    // Anything with URLs is accepted at this point, since the target under the mouse is not known
    // yet. FilesDropped decides on the file type and position and ignores what does not fit.
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFAbfr::dropEvent(QDropEvent* event) {
    FilesDropped(externalfiles::DroppedLocalFiles(event->mimeData()), event->position().toPoint());
    event->acceptProposedAction();
}

void TFAbfr::FilesDropped(const QStringList& files, const QPoint& at) {
    const auto inside = [&](QWidget* w) {
        // The drop position is in window coordinates and has to be mapped into the widget before
        // comparing. isVisible matters because a hidden control, such as the proband field when
        // "aktuelle Person" is chosen, keeps its old rectangle.
        return w && w->isVisible() && w->rect().contains(w->mapFrom(this, at));
    };
    auto* listPanel = findChild<QWidget*>(QStringLiteral("ListPanel"));
    for (const QString& file : files) {
        const QFileInfo dropped(file);
        if (PageControl1->currentWidget() == TabSheet2 && inside(listPanel)) {
            // The table of the same folder and name with the extension ".db".
            const QString table = dropped.dir().filePath(dropped.completeBaseName() + QStringLiteral(".db"));
            // The dropped file can be of another type: dropping "Mayer.rtf" uses "Mayer.db" beside
            // it. If there is no such table the file is skipped and the next one is tried. With
            // several suitable files each replaces the one before, so the last wins.
            if (!QFileInfo(table).isFile())
                continue;
            search::SearchContext* c = contextForResultTable();
            if (!c)
                return;
            // A refused table ends the whole drop, so the user gets one message and not one per
            // file. Tables accepted earlier in the same drop stay in effect.
            if (!takeBaseTable(*c, table))
                return;
            QString heading = QFileInfo(lastUsed().DestFileN).completeBaseName();
            heading.remove(u'@');
            Edit3->setText(heading.trimmed());
            setPathLabelColour(true);
            UpdateListPageInfo();
        } else if (PageControl1->currentWidget() == TabSheet1 && PageControl2->currentWidget() == TabSheet7 &&
                   inside(ProbTabFN) && dropped.suffix().compare(QStringLiteral("db"), Qt::CaseInsensitive) == 0) {
            // The path is checked before it is put into the field, so a rejected file leaves the
            // previous proband table in place.
            if (const QString problem = search::ForeignTablePathProblem(dropped.absoluteFilePath()); !problem.isEmpty()) {
                ui::interaction().showMessage(2, problem);
                return;
            }
            ProbTabFN->setText(dropped.absoluteFilePath());
            OpenProbandTable();
        }
    }
}

void TFAbfr::MengBtnClick() {
    search::SearchContext* c = contextForResultTable();
    if (!c)
        return;
    const auto op = static_cast<search::SetOperation>(qMax(0, RGrp8->ItemIndex()));
    // The second set comes either from the SQL query or from a chosen table. In both cases the
    // table in DestFileN is the first set and receives the result, so the user's base table itself
    // is changed.
    if (RGrp10->ItemIndex() == 1) {
        // The second set is the persons of the main window's SQL query; without a base set
        // there is nothing to combine.
        if (lastUsed().DestFileN.isEmpty() || !QFileInfo::exists(lastUsed().DestFileN))
            return;
        QString problem;
        const QList<int> persons = search::QueryPersonNumbers(db_->Query1, &problem);
        if (!problem.isEmpty()) {
            c->ui.showMessage(2, problem);
            return;
        }
        // The label turns red only if the table was really changed; the page information is
        // refreshed either way.
        if (search::CombineWithPersons(lastUsed().DestFileN, db_->state().DatabaseDir, persons, op, c->ui))
            setPathLabelColour(true);
        UpdateListPageInfo();
        return;
    }
    ui::FileChoice choice;
    choice.title = QStringLiteral("Tabelle auswählen");
    choice.folder = lastUsed().DestFileN.isEmpty() ? db_->state().DatabaseDir : QFileInfo(lastUsed().DestFileN).absolutePath();
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    const QString second = c->ui.chooseOpenFile(choice);
    if (second.isEmpty() || lastUsed().DestFileN.isEmpty() || !QFileInfo::exists(lastUsed().DestFileN))
        return;
    // Canonical paths resolve links and relative parts, so the same table is recognised even when
    // it was chosen by another route.
    if (QFileInfo(second).canonicalFilePath() == QFileInfo(lastUsed().DestFileN).canonicalFilePath())
        return;  // a set with itself stays as it is
    if (search::CombineResultTables(lastUsed().DestFileN, second, op, c->ui))
        setPathLabelColour(true);
    UpdateListPageInfo();
}

void TFAbfr::PersBTNClick() {
    search::SearchContext* c = contextForResultTable();
    if (!c)
        return;
    const int shown = db_->state().CurrentPN;
    int added = 0;
    {
        // The extra block ends the freeze of the displays before the person is shown again. With
        // the guard still alive, the main window would be asked to refresh while its displays are
        // frozen.
        familydb::FrozenDisplaysGuard frozen(*db_);
        added = search::AddRelativesToResultTable(*c, lastUsed().DestFileN, qMax(0, RGrp5->ItemIndex()));
    }
    if (hooks.displayPerson)
        hooks.displayPerson(shown);
    // A negative result means the step failed, and the page stays as it was. Zero added persons is
    // a normal outcome and still refreshes the page. The person display has been restored before
    // this in either case.
    if (added < 0)
        return;
    UpdateListPageInfo();
    setPathLabelColour(true);
}

void TFAbfr::UpdateOutputOptions() {
    // Both options apply to the one-line list only. Disabling a box does not untick it, so
    // List1BtnClick checks the one-line box again and does not trust the ticks alone.
    mQuerF->setEnabled(mEinzeilig->isChecked());
    mCSV->setEnabled(mEinzeilig->isChecked());
}

// ------------------------------------------------------------------ list page: outputs

void TFAbfr::List1BtnClick() {
    QString heading;
    if (!prepareOutput(heading))
        return;
    // The choices are copied into locals before the run, because the window closes itself partway
    // through. The run lambda captures these locals by reference, so hooks.runList has to finish
    // it before returning.
    const QString path = lastUsed().DestFileN;
    const bool oneLine = mEinzeilig->isChecked();
    const bool csv = oneLine && mCSV->isChecked();
    const bool landscape = oneLine && mQuerF->isChecked();
    // Text output takes precedence over landscape. One-line with both boxes ticked gives kind 21,
    // one-line with landscape alone 172, one-line with neither 171, and without one-line the
    // normal list 17.
    const int kind = !oneLine ? kResultListKind : csv ? kOneLineTextKind : landscape ? kOneLineLandscapeKind : kOneLinePortraitKind;
    const bool blocks = mHeadL->isChecked();
    if (hooks.runList)
        hooks.runList([&](lists::ListRun& run) {
            if (!run.appendices.work().openListTableAt(path))
                return;
            // The result table stays open for the whole run and is closed on each way out,
            // including the early return below and an exception from a list writer.
            auto closeTable = qScopeGuard([&] { run.appendices.work().closeListTable(); });
            if (csv)
                run.report.OpenTextOutputFile(heading, kind);
            else
                run.report.OpenReportFile(heading, kind);
            close();
            // The open report is asked for its kind because opening may not have produced the one
            // wanted. Writing goes ahead only into a report of exactly this kind.
            if (run.report.OpenReportKind() != kind)
                return;
            db::Table* k = run.appendices.work().listTable();
            lists::RunListGenerator(run, QStringLiteral("Die Ergebnisliste"), [&] {
                if (!oneLine) {
                    lists::ResultLists persons(run);
                    persons.WriteResultList(heading, blocks, true);
                    return true;
                }
                // Covers the one-line forms. The report is closed even if writing throws;
                // uncaught_exceptions is then above 0, so CloseReportFile is told false and can
                // tell a broken list from a complete one. A report that was already closed is left
                // alone.
                auto closeReport = qScopeGuard([&] {
                    if (run.report.isOpen())
                        run.report.CloseReportFile(std::uncaught_exceptions() == 0);
                });
                // The rows are written in index order, so the index made by the sort decides the
                // sequence of the one-line list.
                k->setIndexName(search::SortIndexName);
                if (csv)
                    lists::WriteOneLineCsv(run, *k, heading);
                else
                    lists::WriteOneLineList(run, *k, heading, landscape ? 0 : 19);
                return true;
            });
        });
    UpdateListPageInfo();
}

// ------------------------------------------------------------------ result table editor

bool TFAbfr::editMode() const { return SpeedButton2 && SpeedButton2->isChecked(); }

void TFAbfr::setGridRows(const QList<search::ResultGridRow>& rows) {
    // Filling sets hundreds of items and each would emit itemChanged. The flag keeps that from
    // colouring the path label red and from loading memos of rows that are only partly filled.
    gridLoading_ = true;
    StringGrid1->clearContents();
    // An empty table still shows one blank row, which UpdateGridInfo counts as no records and
    // SpeedButton1Click fills before adding rows.
    StringGrid1->setRowCount(qMax<int>(1, rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 1; col <= 7; ++col) {
            auto* item = new QTableWidgetItem(search::GridCell(rows[r], col));
            if (!editableColumn(col))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The row's further columns ride on its PN cell, which moves with the row.
            if (col == 1 && !rows[r].kept.isEmpty())
                item->setData(Qt::UserRole, rows[r].kept);
            StringGrid1->setItem(r, col, item);
        }
    gridLoading_ = false;
    if (StringGrid1->rowCount() > 0)
        StringGrid1->setCurrentCell(0, 1);
}

QList<search::ResultGridRow> TFAbfr::gridRows() const {
    QList<search::ResultGridRow> rows;
    // The counterpart of setGridRows: it reads the rows in their present order, so rows moved by
    // hand are returned in their new place. The extra columns come back from the PN cell; a row
    // added by hand has none and gets an empty map.
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        search::ResultGridRow row;
        for (int col = 1; col <= 7; ++col)
            if (QTableWidgetItem* i = StringGrid1->item(r, col))
                search::GridCell(row, col) = i->text();
        if (QTableWidgetItem* pn = StringGrid1->item(r, 1))
            row.kept = pn->data(Qt::UserRole).toMap();
        rows << row;
    }
    return rows;
}

void TFAbfr::UpdateGridInfo() {
    // Without a usable table the label says so in red. Otherwise only the texts are set and the
    // colour is left to the handlers, which know whether the grid has changed.
    if (lastUsed().DestFileN.isEmpty() || !QFileInfo::exists(lastUsed().DestFileN)) {
        Label34->setText(QStringLiteral("Keine Tabelle ausgewählt"));
        Label34->setStyleSheet(QStringLiteral("color: red"));
        Label33->clear();
        return;
    }
    Label34->setText(ShortenPathForDisplay(lastUsed().DestFileN));
    int rows = StringGrid1->rowCount();
    QTableWidgetItem* first = StringGrid1->item(0, 1);
    // The single blank row of an empty grid is not a record. One row with an empty PN is therefore
    // reported as 0, while one row with a PN counts as 1.
    if (rows == 1 && (!first || first->text().isEmpty()))
        rows = 0;
    Label33->setText(QString::number(rows) + QStringLiteral(" Datensätze"));
}

void TFAbfr::Laden1Click() {
    if (!db_ || !db_->isDatabaseOpen())
        return;
    Memo1->clear();
    if (!lastUsed().DestFileN.isEmpty() && QFileInfo::exists(lastUsed().DestFileN)) {
        // The main window's grid releases the table before it is read here. The frozen block then
        // ends before the person is shown again, so that the main window can draw.
        closeExternalTable();
        const int shown = db_->state().CurrentPN;
        search::ResultGridLoad load;
        {
            familydb::FrozenDisplaysGuard frozen(*db_);
            load = search::LoadResultGrid(*db_, lastUsed().DestFileN, db_->state().DatabaseDir, shown, ui::interaction());
        }
        if (hooks.displayPerson)
            hooks.displayPerson(shown);
        setGridRows(load.rows);

        // Freshly loaded rows equal the table and would be blue, but in edit mode the label stays
        // red as it does whenever that mode is on.
        setPathLabelColour(editMode());
    }
    UpdateGridInfo();
    if (options().checked(familydb::options::MusikBox))
        ui::interaction().beep();
}

void TFAbfr::Speichern1Click() {
    // Saving needs edit mode to be off, so the user has to finish editing first. Leaving the mode
    // does not lose anything, since changes already sit in the grid.
    if (editMode()) {
        ui::interaction().showMessage(2, QStringLiteral("Tabelle noch in Bearbeitung"));
        return;
    }
    closeExternalTable();
    // A negative result means nothing usable was saved. The label then stays as it was and the
    // sort fields are kept.
    if (search::SaveResultGrid(lastUsed().DestFileN, gridRows(), ui::interaction()) < 0)
        return;
    // The hand-made order is the sort now: the chosen sort fields go.
    setChosenSortFields({});
    setPathLabelColour(false);
    UpdateGridInfo();
    UpdateListPageInfo();
    if (options().checked(familydb::options::MusikBox))
        ui::interaction().beep();
}

void TFAbfr::SpeedButton1Click() {
    // Adding ends edit mode, which SpeedButton2 stands for. The new row is filled from the person
    // currently shown and becomes part of the table on the next save.
    SpeedButton2->setChecked(false);
    SpeedButton3->setChecked(false);
    if (db_ && db_->isDatabaseOpen()) {
        int row = qMax(0, StringGrid1->currentRow());
        QTableWidgetItem* pn = StringGrid1->item(row, 1);
        // A filled current row gets the new one directly below it: with row 2 current, the person
        // goes to row 3. A blank row is filled in place, so the first person added to an empty
        // grid leaves no gap.
        if (pn && !pn->text().isEmpty()) {
            StringGrid1->insertRow(++row);
        }
        search::ResultGridRow fill;
        const int shown = db_->state().CurrentPN;
        search::FillGridRow(*db_, shown, fill);
        // Filling the row reads the person's data from the open database and may move its records,
        // so the database is taken back to the shown person.
        db_->GoToPN(shown);
        // The block name is copied from the row above, so an added person falls into the same
        // block. The first row has none above it and keeps the value from FillGridRow.
        if (row > 0)
            if (QTableWidgetItem* above = StringGrid1->item(row - 1, 3))
                fill.block = above->text();
        gridLoading_ = true;
        for (int col = 1; col <= 7; ++col) {
            auto* item = new QTableWidgetItem(search::GridCell(fill, col));
            if (!editableColumn(col))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            StringGrid1->setItem(row, col, item);
        }
        gridLoading_ = false;
        StringGrid1->setCurrentCell(row, 1);
    }
    SpeedButton1->setChecked(false);
    setPathLabelColour(true);
    UpdateGridInfo();
}

void TFAbfr::SpeedButton2Click() {
    SpeedButton1->setChecked(false);
    SpeedButton3->setChecked(false);
    const bool edit = editMode();
    // Switching the mode does not change the current cell, so the currentCellChanged handler does
    // not run. The memo and the edit triggers are therefore set here for the cell the user is
    // already in.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Memo1->setReadOnly(!edit);
    if (edit) {
        // The label turns red on entering edit mode, before anything is typed, and stays red after
        // leaving it until the grid is saved or loaded again.
        setPathLabelColour(true);
        const int col = StringGrid1->currentColumn();
        if (editableColumn(col))
            StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    }
    UpdateGridInfo();
}

void TFAbfr::SpeedButton3Click() {
    SpeedButton1->setChecked(false);
    SpeedButton2->setChecked(false);
    if (ui::interaction().askOkCancel(QStringLiteral("Soll Datensatz gelöscht werden?"), ui::QuestionKind::Warning)) {
        // Without a current row the first one is removed. Only the grid is changed here; the
        // record leaves the table when the grid is saved. One blank row is kept, as elsewhere in
        // the editor.
        StringGrid1->removeRow(qMax(0, StringGrid1->currentRow()));
        if (StringGrid1->rowCount() == 0)
            StringGrid1->setRowCount(1);
        setPathLabelColour(true);
    }
    SpeedButton3->setChecked(false);
    UpdateGridInfo();
}

void TFAbfr::BlockNamesClick() {
    if (!editMode()) {
        ui::interaction().showMessage(2, QStringLiteral("Sie müssen ''Bearbeiten'' wählen"));
        return;
    }
    QString value;
    // Cancelling keeps the block names the user typed.
    if (!ui::interaction().inputText(QStringLiteral("Eingabe für Feld Blockname"), QStringLiteral("Geben Sie den gewünschten Inhalt an"),
                                     value))
        return;
    // Each row gets the name, including rows that already have another one and the blank row of an
    // empty grid. Confirming an empty text clears the column. The new items carry the default
    // flags and so stay editable.
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        StringGrid1->setItem(r, 3, new QTableWidgetItem(value));
    setPathLabelColour(true);
}

bool TFAbfr::FindInGrid(const QString& text, bool down, bool matchCase) {
    // The search runs in the current column. The handle column (0) and no column at all (-1) both
    // become 1, the PN.
    const int column = qBound(1, StringGrid1->currentColumn(), 7);
    // Rows count from 1 here, both in findStart_ and in the result, which leaves 0 free to mean
    // "not found".
    const int found = search::FindInGridColumn(gridRows(), column, findStart_, down, text, matchCase);
    if (options().checked(familydb::options::MusikBox))
        ui::interaction().beep();
    if (found == 0) {
        ui::interaction().showMessage(0, QStringLiteral("Ende Suche"));
        return false;
    }
    // Selecting the hit runs the currentCellChanged handler, which sets findStart_ to the hit
    // itself, so the next start must be set afterwards. With a hit in row 5 the handler stores 5,
    // then a downward search corrects it to 6 and an upward one to 4. In the other order the same
    // row would be found again and again.
    StringGrid1->setCurrentCell(found - 1, column);
    findStart_ = down ? found + 1 : found - 1;
    return true;
}

void TFAbfr::ReplaceInCell(const QString& text, const QString& replacement, bool matchCase) {
    if (!editMode()) {
        ui::interaction().showMessage(2, QStringLiteral("Bearbeiten-Modus muß gewählt sein"));
        return;
    }
    const int column = StringGrid1->currentColumn();
    if (!editableColumn(column)) {
        ui::interaction().showMessage(2, QStringLiteral("In dieser Spalte kein Ersetzen möglich!"));
        return;
    }
    const int row = StringGrid1->currentRow();
    QTableWidgetItem* item = StringGrid1->item(row, column);
    QString cell = item ? item->text() : QString();
    // One occurrence in the cell is replaced per call. A cell without the text is left untouched,
    // and the label does not change colour for it.
    if (search::ReplaceFirst(cell, text, replacement, matchCase)) {
        StringGrid1->setItem(row, column, new QTableWidgetItem(cell));
        if (column == 7) {
            // The grid already holds the new text, so the memo is only brought up to date.
            // Unblocked, its textChanged signal would write the same text into the cell a second
            // time.
            const QSignalBlocker quiet(Memo1);
            Memo1->setPlainText(cell);
        }
    }
}

void TFAbfr::FindClick() {
    QString text;
    // The search starts with the current row itself, not the one after it. With no current row, -1
    // + 1 gives 0, which is raised to 1 because rows count from 1 here.
    findStart_ = qMax(1, StringGrid1->currentRow() + 1);
    if (ui::interaction().inputText(QStringLiteral("Suchen"), QStringLiteral("Suchen nach:"), text) && !text.isEmpty())
        FindInGrid(text, true, false);
}

void TFAbfr::ReplaceClick() {
    QString text, replacement;
    // Starting here and moving past each hit is what ends the replacing: FindInGrid goes on with
    // the next row, so a replacement that contains the search text, such as "a" by "aa", is not
    // found again in the same cell.
    findStart_ = qMax(1, StringGrid1->currentRow() + 1);
    if (!ui::interaction().inputText(QStringLiteral("Suchen/Ersetzen"), QStringLiteral("Suchen nach:"), text) || text.isEmpty())
        return;
    if (!ui::interaction().inputText(QStringLiteral("Suchen/Ersetzen"), QStringLiteral("Ersetzen durch:"), replacement))
        return;
    // Replace all: from the current row on, every occurrence in the current column.
    while (FindInGrid(text, true, false))
        ReplaceInCell(text, replacement, false);
}

// ------------------------------------------------------------------ memo menu

void TFAbfr::StoreMemoInGrid() {
    // Outside edit mode the memo only displays, so its changes are not taken over. While the grid
    // is being filled the current row may not belong to the text in the memo.
    if (!editMode() || gridLoading_)
        return;
    const int row = qMax(0, StringGrid1->currentRow());
    // The label is coloured directly below, so the itemChanged handler need not run as well.
    // Callers that changed the memo with its signals blocked have to call this method themselves.
    gridLoading_ = true;
    StringGrid1->setItem(row, 7, new QTableWidgetItem(Memo1->toPlainText()));
    gridLoading_ = false;
    setPathLabelColour(true);
}

void TFAbfr::FormatMemo(int tag) {
    if (!editMode())
        return;
    QTextCursor cursor = Memo1->textCursor();
    // The half-line mark is inserted at the caret and replaces a selection if there is one. The
    // other formats need selected text to work on and do nothing without it.
    if (tag == 5) {
        cursor.insertText(search::HalfLineMark);
    } else {
        if (!cursor.hasSelection())
            return;
        // QTextCursor gives line breaks in the selection as U+2029 and not as "\n", so
        // FormatMemoSelection sees that character in selections of several lines.
        cursor.insertText(search::FormatMemoSelection(tag, cursor.selectedText()));
    }
    // textCursor returned a copy, so the moved position has to be handed back for the visible
    // caret to follow the inserted text.
    Memo1->setTextCursor(cursor);
    StoreMemoInGrid();
}

void TFAbfr::InsertSourceKey() {
    if (!editMode()) {
        ui::interaction().showMessage(2, QStringLiteral("Nicht in Bearbeiten-Mode"));
        return;
    }
    int after = 0;
    // "quq" is a placeholder for the key. The caret is then set back by 3, the length of this
    // text, from the position reported in `after`, so changing the placeholder means changing that
    // number too.
    const QString text = search::InsertSourceEntry(Memo1->toPlainText(), Memo1->textCursor().position(), QStringLiteral("quq"), &after);
    // The grid cell waits for the key the user picks in the lookup window.
    {
        const QSignalBlocker quiet(Memo1);
        Memo1->setPlainText(text);
    }
    QTextCursor c = Memo1->textCursor();
    c.setPosition(qMax(0, after - 3));
    Memo1->setTextCursor(c);
}

QString TFAbfr::memoFileFolder(int tag) const {
    QString setting;
    switch (tag) {
    case 13: setting = options().text(settings::options::JPGEdit); break;
    case 16: setting = options().text(settings::options::WAVEdit); break;
    case 17: setting = options().text(settings::options::AVIEdit); break;
    // Tags 11 and 15, source and other documents, share the document folder. The database folder
    // is passed along as the alternative to the setting.
    default: setting = options().text(settings::options::DocEdit); break;
    }
    return familydb::media::MediaFolderOrDatabase(setting, db_ ? db_->state().DatabaseDir : QString());
}

void TFAbfr::InsertMemoFile(int tag) {
    ui::Interaction& user = ui::interaction();
    if (!editMode()) {
        user.showMessage(2, QStringLiteral("Nicht in Bearbeiten-Mode"));
        return;
    }
    // The helpers work on plain text with a selection start and length, so the cursor is converted
    // once. They update `m` in place, and the memo is rewritten from it at the end.
    memotools::MemoText m{Memo1->toPlainText(), Memo1->textCursor().selectionStart(),
                          Memo1->textCursor().selectionEnd() - Memo1->textCursor().selectionStart()};
    // Pictures and media are links of their own; they cannot stand inside a source token.
    if (tag != 11 && memotools::SourceTokenAround(m.text, m.selStart).found) {
        user.showMessage(2, tag == 13 ? QStringLiteral("Einfügen eines Bildes zwischen /.../ nicht möglich!")
                                      : QStringLiteral("Einfügen eines Mediums zwischen /.../ nicht möglich!"));
        return;
    }
    // The same folder opens the dialog and later limits what may be linked, so the user can browse
    // elsewhere but gets a message for a file from there.
    const QString folder = memoFileFolder(tag);
    ui::FileChoice choice;
    choice.folder = folder;
    switch (tag) {
    case 11:
        choice.title = QStringLiteral("Quellen-Dok.-datei einfügen");
        choice.proposedName = QStringLiteral("*.rtf");
        choice.filters = {QStringLiteral("Quellen-Dateien (*.rtf *.txt)")};
        break;
    case 13:
        choice.title = QStringLiteral("Bild-Datei einfügen");
        choice.filters = {QStringLiteral("Bilder (*.jpg *.jpeg *.png *.gif *.bmp *.tif *.tiff)"),
                          QStringLiteral("Alle Dateien (*)")};
        break;
    case 15: choice.title = QStringLiteral("Dokumenten-Datei einfügen"); break;
    case 16: choice.title = QStringLiteral("Audio-Datei einfügen"); break;
    default: choice.title = QStringLiteral("Video-Datei einfügen"); break;
    }
    if (choice.filters.isEmpty())
        choice.filters = {QStringLiteral("Alle Dateien (*)")};
    const QString path = user.chooseOpenFile(choice);
    if (path.isEmpty())
        return;
    if (tag == 11) {
        if (const QString problem = search::SourceFileProblem(path, folder); !problem.isEmpty()) {
            user.showMessage(2, problem);
            return;
        }
        // A source file is named by its stem, inside a source token, while the other kinds become
        // a link with folder and extension.
        memotools::InsertIntoSourceToken(m, memotools::FileStem(QFileInfo(path).fileName()),
                                         memotools::TokenInsert::SourceFile);
    } else {
        // The link names the file relative to its folder; a file outside it (a link leading
        // out included) is not linked.
        if (!IsInsideFolder(path, folder, FolderItself::DoesNotCount, FolderLinks::Resolved)) {
            user.showMessage(2, QStringLiteral("Sie dürfen nicht das Hauptverzeichnis wechseln!"));
            return;
        }
        // Both sides are made canonical first, so that a linked folder does not turn into a path
        // with "..". With the folder "/m/img" and the file "/m/img/1900/a.jpg" the link reads
        // "1900/a.jpg".
        const QString name = QDir(QFileInfo(folder).canonicalFilePath())
                                 .relativeFilePath(QFileInfo(path).canonicalFilePath());
        // The check covers the whole relative path, so a blank in a subfolder is refused as well:
        // "alte bilder/a.jpg" is turned down although the file name has none.
        if (name.contains(u' ')) {
            user.showMessage(2, QStringLiteral("Der Name einer Datei darf keine Leerzeichen enthalten!"));
            return;
        }
        const familydb::media::MediaKind kind =
            familydb::media::KindOfFile(path, familydb::media::MediaExtensions::program());
        const familydb::media::MediaKind wanted = tag == 13   ? familydb::media::MediaKind::Picture
                                                  : tag == 16 ? familydb::media::MediaKind::Audio
                                                  : tag == 17 ? familydb::media::MediaKind::Video
                                                              : familydb::media::MediaKind::Document;
        QString caption;
        if (tag == 13)
            caption = memotools::CaptionFromComment(ReadJpegComment(path).trimmed());
        memotools::InsertLink(m, name, caption);
        // A file whose ending belongs to another kind is still linked. The message comes after the
        // insertion and only tells the user how it will be opened.
        if (kind != wanted)
            user.showMessage(2, QStringLiteral("Die Datei ") + QFileInfo(path).fileName() +
                                    QStringLiteral(" hat keine Endung der gewählten Medienart;\r\n"
                                                   "sie wird beim Öffnen nach ihrer Endung behandelt."));
    }
    {
        // Setting the text resets the caret and clears the undo history. The signals are blocked
        // so that the cell is written once, by the explicit StoreMemoInGrid at the end.
        const QSignalBlocker quiet(Memo1);
        Memo1->setPlainText(m.text);
    }
    QTextCursor cursor = Memo1->textCursor();
    // The caret goes behind the inserted text. qBound keeps it within the memo, since QTextCursor
    // rejects positions outside the document.
    cursor.setPosition(qBound(0, m.selStart + m.selLength, int(m.text.size())));
    Memo1->setTextCursor(cursor);
    StoreMemoInGrid();
}

void TFAbfr::InsertInternetAddress(bool asSource) {
    if (!editMode()) {
        ui::interaction().showMessage(2, QStringLiteral("Nicht in Bearbeiten-Mode"));
        return;
    }
    QString address;
    if (!ui::interaction().inputText(QStringLiteral("Einfügen"), QStringLiteral("Geben Sie die Internet-Adresse ein:"), address) ||
        address.isEmpty())
        return;
    // The address goes in at the caret; selected text is kept, because the insertion works on the
    // plain text and not through the cursor.
    const int caret = Memo1->textCursor().position();
    int after = 0;
    QString text = Memo1->toPlainText();
    if (asSource) {
        text = search::InsertSourceEntry(text, caret, address, &after);
    } else {
        const QString piece = QStringLiteral("~~") + address + u' ';
        text.insert(caret, piece);
        // The caret ends behind the closing blank. With the caret at 10 and an address of 12
        // characters, the piece has 2 + 12 + 1 = 15 characters and the new position is 25. For a
        // source entry InsertSourceEntry reports the position itself.
        after = caret + int(piece.size());
    }
    {
        const QSignalBlocker quiet(Memo1);
        Memo1->setPlainText(text);
    }
    QTextCursor c = Memo1->textCursor();
    c.setPosition(after);
    Memo1->setTextCursor(c);
    StoreMemoInGrid();
}
