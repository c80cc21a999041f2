/*
 * Runs the dialog that compares the persons of database A with those of database B, or A with
 * itself, and carries data from B to A. OpenBtnClick opens the tables, prepare reads the person
 * summaries, and runSearch builds the cursor that stepOn walks hit by hit or runList writes to a
 * file. showPerson puts a person on one side and refills the grids; the transfers work from
 * shownA_, shownB_ and the selected rows. A search pumps the event loop, so running_ bars handlers
 * from its data and abort_ ends it. The settings are read in the constructor and written in done.
 */
#include "checks/tffus.h"

#include "commonwin/externalfiles.h"
#include "common/dates.h"
#include "common/showmessage.h"
#include "platform/interaction/interaction.h"
#include "familydb/fields.h"
#include "familydb/paths.h"
#include "platform/db/table.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/programcontext.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace checks {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Returns the same pointer, so a control is created, named and stored in one expression. The names
// are used at run time too: FNGrpAChange and FNGrpBChange find their divider labels by them.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The settings file of the window and its keys.
const QString SettingsFile = QStringLiteral("VLNPVergl.ini");
const QString SecFiles = QStringLiteral("Files");
const QString SecParams = QStringLiteral("SParam");
const QString KeyEditB = QStringLiteral("EditB");
const QString KeyTDName = QStringLiteral("TDName");
const QString KeyPkte = QStringLiteral("Pkte");
const QString KeyDJahr = QStringLiteral("DJahr");
const QString KeySuche = QStringLiteral("Suche");
const QString KeyTiefe = QStringLiteral("Tiefe");
const QString KeyFNA = QStringLiteral("FNA");
const QString KeyFNB = QStringLiteral("FNB");
const QString KeyWoNN = QStringLiteral("woNN");
const QString KeyFArt = QStringLiteral("FArt");
const QString KeyMList = QStringLiteral("mList");
const QString KeyPNA = QStringLiteral("PNA");
const QString KeyPNB = QStringLiteral("PNB");
const QString KeySepA = QStringLiteral("SepA");
const QString KeySepB = QStringLiteral("SepB");

// A stored item index outside the box (a hand-edited or foreign file) falls back to the
// default instead of leaving the box without a choice.
// The window's options and their defaults: the catalogue's, as a file without the key leaves them.
namespace opt = settings::options::TFFus;
const familydb::OptionSource& defaults() { return settings::CatalogueDefaults(); }

// The box must have its items already, as the range comes from count(): with the three entries of
// ComboT a stored 3 or -1 selects the fallback.
void setIndex(QComboBox* box, int index, int fallback) {
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : fallback);
}

}  // namespace

// The order matters: buildDetailPage creates Button5 to Button8, which the memo connections need,
// and the settings are read last, when the controls exist and their signals are connected.
TFFus::TFFus(FamilyDatabase& database, QWidget* parent) : QDialog(parent), database_(database) {
    setObjectName(QStringLiteral("FFus"));
    setWindowTitle(QStringLiteral("Personen-Vergleich und Daten-Übertragung"));
    auto* layout = new QVBoxLayout(this);

    auto* row = new QHBoxLayout;
    EditA = named(new QLineEdit(database_.state().DatabaseDir), "EditA");
    EditA->setReadOnly(true);
    EditB = named(new QLineEdit(database_.state().DatabaseDir), "EditB");
    BABtn = named(new QPushButton(QStringLiteral("B = A")), "BABtn");
    OpenBtn = named(new QPushButton(QStringLiteral("Öffnen")), "OpenBtn");
    StartBtn = named(new QPushButton(QStringLiteral("Start")), "StartBtn");
    NextBtn = named(new QPushButton(QStringLiteral("weiter")), "NextBtn");
    ListBtn = named(new QPushButton(QStringLiteral("Liste")), "ListBtn");
    PNALab = named(new QLabel, "PNALab");
    PNBLab = named(new QLabel, "PNBLab");
    Label8 = named(new QLabel, "Label8");
    row->addWidget(new QLabel(QStringLiteral("A:")));
    row->addWidget(EditA, 1);
    row->addWidget(PNALab);
    row->addWidget(new QLabel(QStringLiteral("B:")));
    row->addWidget(EditB, 1);
    BtnB = named(new QPushButton(QStringLiteral("Durchsuchen...")), "BtnB");
    row->addWidget(BtnB);
    row->addWidget(PNBLab);
    for (QWidget* w : {static_cast<QWidget*>(BABtn), static_cast<QWidget*>(OpenBtn), static_cast<QWidget*>(StartBtn),
                       static_cast<QWidget*>(NextBtn), static_cast<QWidget*>(ListBtn), static_cast<QWidget*>(Label8)})
        row->addWidget(w);
    layout->addLayout(row);

    AbortBtn = named(new QPushButton(QStringLiteral("Abbruch")), "AbortBtn");
    row->insertWidget(row->indexOf(ListBtn) + 1, AbortBtn);

    auto* paramPage = new QWidget;
    auto* params = new QGridLayout(paramPage);
    ComboT = named(new QComboBox, "ComboT");
    ComboT->addItems({QStringLiteral("umfassend"), QStringLiteral("vereinfacht"), QStringLiteral("mit Eltern")});
    ComboT->setCurrentIndex(defaults().number(opt::ComboT));
    ComboA = named(new QComboBox, "ComboA");
    ComboA->addItems({QStringLiteral("direkt"), QStringLiteral("phonetisch")});
    ComboA->setCurrentIndex(defaults().number(opt::ComboA));
    SchwCtr = named(new QSpinBox, "SchwCtr");
    // The spin box clamps what it is given, so a stored 0 becomes 2 and a stored 99 becomes 20;
    // the settings code therefore needs no range check for the two counters.
    SchwCtr->setRange(2, 20);
    SchwCtr->setValue(defaults().number(opt::SchwCtr));
    DJahrCtr = named(new QSpinBox, "DJahrCtr");
    DJahrCtr->setRange(2, 50);
    DJahrCtr->setValue(defaults().number(opt::DJahrCtr));
    ComboS = named(new QComboBox, "ComboS");
    ComboS->addItems({QStringLiteral("sequentiell"), QStringLiteral("selektiv")});
    ComboS->setCurrentIndex(defaults().number(opt::ComboS));
    woNN = named(new QCheckBox(QStringLiteral("leere FNamen und  'NN' ausschließen")), "woNN");
    woNN->setChecked(defaults().checked(opt::woNN));
    mList = named(new QCheckBox(QStringLiteral("bei Handbetrieb mit Liste")), "mList");
    mList->setChecked(defaults().checked(opt::mList));
    // The position in this list is the value: it is stored in the settings and handed to the
    // search as the surname rule. The two rules that split a name stand last, which lets one
    // comparison with RuleRightPart decide whether a divider is needed.
    const QStringList rules{QStringLiteral("FName"), QStringLiteral("FName2"), QStringLiteral("FName, rechter Teil"),
                            QStringLiteral("FName, linker Teil")};
    FNGrpA = named(new QComboBox, "FNGrpA");
    FNGrpA->addItems(rules);
    FNGrpB = named(new QComboBox, "FNGrpB");
    FNGrpB->addItems(rules);
    SepA = named(new QLineEdit(defaults().text(opt::SepA)), "SepA");
    SepB = named(new QLineEdit(defaults().text(opt::SepB)), "SepB");
    params->addWidget(ComboS, 0, 0);
    params->addWidget(ComboT, 0, 1);
    params->addWidget(mList, 0, 2, 1, 2);
    params->addWidget(new QLabel(QStringLiteral("Punkte:")), 1, 0);
    params->addWidget(SchwCtr, 1, 1);
    params->addWidget(new QLabel(QStringLiteral("Jahresdifferenz:")), 2, 0);
    params->addWidget(DJahrCtr, 2, 1);
    params->addWidget(new QLabel(QStringLiteral("Datenbank A")), 3, 0);
    params->addWidget(FNGrpA, 3, 1);
    auto* tellerA = named(new QLabel(QStringLiteral("Teiler")), "TeilerA");
    params->addWidget(tellerA, 3, 2);
    params->addWidget(SepA, 3, 3);
    params->addWidget(new QLabel(QStringLiteral("Datenbank B")), 4, 0);
    params->addWidget(FNGrpB, 4, 1);
    auto* tellerB = named(new QLabel(QStringLiteral("Teiler")), "TeilerB");
    params->addWidget(tellerB, 4, 2);
    params->addWidget(SepB, 4, 3);
    params->addWidget(ComboA, 5, 1);
    params->addWidget(woNN, 6, 0, 1, 3);
    params->setRowStretch(7, 1);
    params->setColumnStretch(4, 1);

    auto* persons = new QGridLayout;
    PNAEdit = named(new QLineEdit, "PNAEdit");
    PNBEdit = named(new QLineEdit, "PNBEdit");
    PNAEdit->setMaximumWidth(80);
    PNBEdit->setMaximumWidth(80);
    PersA = named(new QLabel, "PersA");
    PersB = named(new QLabel, "PersB");
    PNABtn = named(new QPushButton(QStringLiteral("PNA")), "PNABtn");
    VatABtn = named(new QPushButton(QStringLiteral("VatA")), "VatABtn");
    MutABtn = named(new QPushButton(QStringLiteral("MutA")), "MutABtn");
    PNBBtn = named(new QPushButton(QStringLiteral("PNB")), "PNBBtn");
    VatBBtn = named(new QPushButton(QStringLiteral("VatB")), "VatBBtn");
    MutBBtn = named(new QPushButton(QStringLiteral("MutB")), "MutBBtn");
    VatA = named(new QLabel, "VatA");
    MutA = named(new QLabel, "MutA");
    VatB = named(new QLabel, "VatB");
    MutB = named(new QLabel, "MutB");
    int column = 0;
    for (QWidget* w : {static_cast<QWidget*>(PNABtn), static_cast<QWidget*>(PNAEdit), static_cast<QWidget*>(PersA),
                       static_cast<QWidget*>(VatABtn), static_cast<QWidget*>(VatA), static_cast<QWidget*>(MutABtn),
                       static_cast<QWidget*>(MutA)})
        persons->addWidget(w, 0, column++);
    column = 0;
    for (QWidget* w : {static_cast<QWidget*>(PNBBtn), static_cast<QWidget*>(PNBEdit), static_cast<QWidget*>(PersB),
                       static_cast<QWidget*>(VatBBtn), static_cast<QWidget*>(VatB), static_cast<QWidget*>(MutBBtn),
                       static_cast<QWidget*>(MutB)})
        persons->addWidget(w, 1, column++);
    // Columns 2, 4 and 6 hold the texts of the person, the father and the mother; they take the
    // spare width, so the buttons and number edits keep their size.
    persons->setColumnStretch(2, 2);
    persons->setColumnStretch(4, 1);
    persons->setColumnStretch(6, 1);
    layout->addLayout(persons);
    // A press on B's father or mother gives A that parent (person mode, one database).
    VatB->installEventFilter(this);
    // A label has no signal for a press, so both labels send their events to eventFilter, which
    // tells father and mother apart by the pointer.
    MutB->installEventFilter(this);

    // One grid serves both sides: column 1 is A and column 2 is B, and showPerson uses its side
    // number directly as the column. OpenBtnClick adds the rows once the fields of the table are
    // known.
    AGrid1 = named(new QTableWidget(0, 3), "AGrid1");
    AGrid1->setHorizontalHeaderLabels({QStringLiteral("Feld"), QStringLiteral("A"), QStringLiteral("B")});
    AGrid1->horizontalHeader()->setStretchLastSection(true);
    AGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PageControl1 = named(new QTabWidget, "PageControl1");
    auto* personPage = new QWidget;
    auto* personLayout = new QVBoxLayout(personPage);
    personLayout->addWidget(AGrid1, 1);
    auto* personButtons = new QHBoxLayout;
    ButtonA = named(new QPushButton(QStringLiteral("Bearbeiten")), "ButtonA");
    BlockBtnA = named(new QPushButton(QStringLiteral("alle leeren Felder füllen")), "BlockBtnA");
    // ToggleEditMode shows this button while the person mode is on.
    BlockBtnA->setVisible(false);
    TransferBtn = named(new QPushButton(QStringLiteral("Daten nach A übertragen")), "TransferBtn");
    Button3 = named(new QPushButton(QStringLiteral("Memo")), "Button3");
    SwapBtn = named(new QPushButton(QStringLiteral("<- vertauschen ->")), "SwapBtn");
    SwapBtn->setVisible(false);  // one database on both sides only
    personButtons->addWidget(ButtonA);
    personButtons->addWidget(Button3);
    personButtons->addWidget(SwapBtn);
    personButtons->addWidget(BlockBtnA);
    personButtons->addWidget(TransferBtn);
    personButtons->addStretch(1);
    personLayout->addLayout(personButtons);
    PageControl1->addTab(personPage, QStringLiteral("Personen"));
    // The menu pops up over the B grids of the detail pages, and ToggleEditMode enables it while
    // at least one of those pages is in edit mode.
    TransferMenu = named(new QMenu(QStringLiteral("Daten nach A übertragen"), this), "TransferMenu");
    TransferMenu->addAction(QStringLiteral("feldweise ersetzen"), this, [this] { feldweise1Click(false); })->setObjectName(QStringLiteral("feldweise1"));
    TransferMenu->addAction(QStringLiteral("feldweise hinzufügen"), this, [this] { feldweise1Click(true); })->setObjectName(QStringLiteral("feldweise2"));
    TransferMenu->addAction(QStringLiteral("gesamter Datensatz"), this, [this] { gesamterDatensatz1Click(); })
        ->setObjectName(QStringLiteral("gesamterDatensatz1"));
    TransferMenu->addAction(QStringLiteral("Block-Transfer"), this, [this] { BlockTransfer1Click(); })->setObjectName(QStringLiteral("BlockTransfer1"));
    TransferMenu->setEnabled(false);
    // The numbers 2 to 4 identify the detail pages everywhere in this class, with 1 standing for
    // the person page; the lookups take number - 2 as the index into pages_.
    buildDetailPage(PageControl1, 2, QStringLiteral("Ehen"), DetailKind::Marriage, t::Ehen, EGridA, EGridB, ButtonE);
    buildDetailPage(PageControl1, 3, QStringLiteral("Lebensphasen"), DetailKind::LifePhase, t::LebPhasen, LGridA, LGridB, ButtonL);
    buildDetailPage(PageControl1, 4, QStringLiteral("Medien"), DetailKind::Medium, t::Medien, MGridA, MGridB, ButtonM);
    PageControl1->addTab(paramPage, QStringLiteral("Suchparameter"));
    // Connected after the tabs are in place, because adding the first tab already emits this
    // signal. From here on a change of tab ends the edit modes, so none stays on behind a hidden
    // page.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { EndEditModes(); });
    layout->addWidget(PageControl1, 1);

    auto* hitRow = new QHBoxLayout;
    ComboBox1 = named(new QComboBox, "ComboBox1");
    ComboBox1->setMinimumContentsLength(60);
    Listeladen1 = named(new QPushButton(QStringLiteral("Liste laden")), "Listeladen1");
    Eintraglschen1 = named(new QPushButton(QStringLiteral("Eintrag löschen")), "Eintraglschen1");
    ListeSpeichern1 = named(new QPushButton(QStringLiteral("Liste speichern")), "ListeSpeichern1");
    Eintraglschen1->setEnabled(false);
    ListeSpeichern1->setEnabled(false);
    ComboBox1->setPlaceholderText(QStringLiteral("Trefferliste"));
    hitRow->addWidget(new QLabel(QStringLiteral("Trefferliste:")));
    hitRow->addWidget(ComboBox1, 1);
    hitRow->addWidget(Listeladen1);
    hitRow->addWidget(Eintraglschen1);
    hitRow->addWidget(ListeSpeichern1);
    layout->addLayout(hitRow);
    SBar = named(new QLabel, "SBar");
    layout->addWidget(SBar);

    // These buttons need open databases or a running search; OpenBtnClick, setRunning and the run
    // functions switch them on.
    for (QPushButton* b : {StartBtn, NextBtn, ListBtn, TransferBtn, AbortBtn}) b->setEnabled(false);
    connect(AbortBtn, &QPushButton::clicked, this, [this] { AbortBtnClick(); });
    connect(PNABtn, &QPushButton::clicked, this, [this] { PNABtnClick(); });
    connect(VatABtn, &QPushButton::clicked, this, [this] { VatABtnClick(1); });
    connect(MutABtn, &QPushButton::clicked, this, [this] { VatABtnClick(2); });
    connect(PNBBtn, &QPushButton::clicked, this, [this] { PNBBtnClick(); });
    connect(VatBBtn, &QPushButton::clicked, this, [this] { VatBBtnClick(1); });
    connect(MutBBtn, &QPushButton::clicked, this, [this] { VatBBtnClick(2); });
    // The signal comes on Return and also when the focus leaves. The modified flag, which setText
    // clears, keeps a mere pass through the field from ending the edit modes and reloading the
    // person.
    connect(PNAEdit, &QLineEdit::editingFinished, this, [this] { if (PNAEdit->isModified()) PNEditExit(1); });
    connect(PNBEdit, &QLineEdit::editingFinished, this, [this] { if (PNBEdit->isModified()) PNEditExit(2); });
    for (QComboBox* box : {ComboS, ComboT, ComboA})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ComboChange(); });
    connect(FNGrpA, &QComboBox::currentIndexChanged, this, [this] { FNGrpAChange(); });
    connect(FNGrpB, &QComboBox::currentIndexChanged, this, [this] { FNGrpBChange(); });
    connect(BABtn, &QPushButton::clicked, this, [this] { BABtnClick(); });
    connect(BtnB, &QPushButton::clicked, this, [this] { BtnBClick(); });
    connect(SwapBtn, &QPushButton::clicked, this, [this] { SwapBtnClick(); });
    // The tags drive MemoBtnClick: 1 is the persons, 2 and 3 the marriages, 4 and 5 the life
    // phases.
    const std::pair<QPushButton*, int> memoButtons[] = {{Button3, 1}, {Button5, 2}, {Button6, 3}, {Button7, 4}, {Button8, 5}};
    for (const auto& [button, tag] : memoButtons)
        connect(button, &QPushButton::clicked, this, [this, tag = tag] { MemoBtnClick(tag); });
    buildMemoView();
    connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenBtnClick(); });
    connect(StartBtn, &QPushButton::clicked, this, [this] { StartBtnClick(); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
    connect(ListBtn, &QPushButton::clicked, this, [this] { ListBtnClick(); });
    connect(TransferBtn, &QPushButton::clicked, this, [this] { TransferField(); });
    connect(ButtonA, &QPushButton::clicked, this, [this] { ToggleEditMode(1); });
    connect(BlockBtnA, &QPushButton::clicked, this, [this] { BlockBtnAClick(); });
    // With the person mode on, a click on a row carries its field (Ctrl adds to A's value).
    connect(AGrid1, &QTableWidget::cellClicked, this, [this] {
        if (personMode_) TransferField(QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    connect(Listeladen1, &QPushButton::clicked, this, [this] { Listeladen1Click(); });
    connect(Eintraglschen1, &QPushButton::clicked, this, [this] { Eintraglschen1Click(); });
    connect(ListeSpeichern1, &QPushButton::clicked, this, [this] { ListeSpeichern1Click(); });
    // activated reports a choice of the user and not a setCurrentIndex from code, so LoadHitList
    // and Eintraglschen1Click call ComboBox1Change themselves.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) { ComboBox1Change(index); });
    resize(1100, 720);
    LoadComparisonSettings();
    // Called directly because reading an index equal to the current one emits no signal, and the
    // divider controls would then keep their initial visibility.
    FNGrpAChange();
    FNGrpBChange();
}

TFFus::~TFFus() = default;

// The file lies in the folder of database A, so each database keeps its own comparison settings.
QString TFFus::comparisonSettingsPath() const {
    return familydb::withSlash(database_.state().DatabaseDir) + SettingsFile;
}

// A key missing from the file yields the catalogue default, and a missing EditB yields the folder
// of A, which means a comparison inside one database. SaveComparisonSettings writes the same keys,
// so a key changed here must change there too.
void TFFus::LoadComparisonSettings() {
    const QString dir = familydb::withSlash(database_.state().DatabaseDir);
    const settings::IniFile ini(comparisonSettingsPath());
    EditB->setText(ini.readString(SecFiles, KeyEditB, dir));
    // The hit list used last; OpenBtnClick loads it again when the file still exists.
    tdName_ = ini.readString(SecFiles, KeyTDName, dir + QStringLiteral("Trefferliste.txt"));
    const familydb::OptionSource& d = defaults();
    SchwCtr->setValue(ini.readInteger(SecParams, KeyPkte, d.number(opt::SchwCtr)));
    DJahrCtr->setValue(ini.readInteger(SecParams, KeyDJahr, d.number(opt::DJahrCtr)));
    setIndex(ComboS, ini.readInteger(SecParams, KeySuche, d.number(opt::ComboS)), d.number(opt::ComboS));
    setIndex(ComboT, ini.readInteger(SecParams, KeyTiefe, d.number(opt::ComboT)), d.number(opt::ComboT));
    setIndex(FNGrpA, ini.readInteger(SecParams, KeyFNA, d.number(opt::FNGrpA)), d.number(opt::FNGrpA));
    setIndex(FNGrpB, ini.readInteger(SecParams, KeyFNB, d.number(opt::FNGrpB)), d.number(opt::FNGrpB));
    woNN->setChecked(ini.readBool(SecParams, KeyWoNN, d.checked(opt::woNN)));
    setIndex(ComboA, ini.readInteger(SecParams, KeyFArt, d.number(opt::ComboA)), d.number(opt::ComboA));
    mList->setChecked(ini.readBool(SecParams, KeyMList, d.checked(opt::mList)));
    // A text that is no number becomes 0, which OpenBtnClick treats like 1: the comparison shows
    // the first person of the table.
    startA_ = ini.readString(SecParams, KeyPNA, d.text(opt::PNA)).trimmed().toInt();
    startB_ = ini.readString(SecParams, KeyPNB, d.text(opt::PNB)).trimmed().toInt();
    SepA->setText(ini.readString(SecParams, KeySepA, d.text(opt::SepA)));
    SepB->setText(ini.readString(SecParams, KeySepB, d.text(opt::SepB)));
    // Needed for a file that holds the parents mode together with the sequential search: if ComboT
    // already stood on that mode, its setter sent no signal and the pair would stay unadjusted.
    ComboChange();
}

// Returns false after telling the user that the file could not be written; done ignores the
// result, so a write-protected folder does not keep the window open.
bool TFFus::SaveComparisonSettings() {
    settings::IniFile ini(comparisonSettingsPath());
    ini.writeString(SecFiles, KeyEditB, EditB->text());
    ini.writeString(SecFiles, KeyTDName, tdName_);
    ini.writeInteger(SecParams, KeyPkte, SchwCtr->value());
    ini.writeInteger(SecParams, KeyDJahr, DJahrCtr->value());
    ini.writeInteger(SecParams, KeySuche, ComboS->currentIndex());
    ini.writeInteger(SecParams, KeyTiefe, ComboT->currentIndex());
    ini.writeInteger(SecParams, KeyFNA, FNGrpA->currentIndex());
    ini.writeInteger(SecParams, KeyFNB, FNGrpB->currentIndex());
    ini.writeBool(SecParams, KeyWoNN, woNN->isChecked());
    ini.writeInteger(SecParams, KeyFArt, ComboA->currentIndex());
    ini.writeBool(SecParams, KeyMList, mList->isChecked());
    // Before the first opening the edits are empty: the start numbers read stay.
    ini.writeString(SecParams, KeyPNA, PNAEdit->text().trimmed().isEmpty() ? QString::number(startA_) : PNAEdit->text());
    ini.writeString(SecParams, KeyPNB, PNBEdit->text().trimmed().isEmpty() ? QString::number(startB_) : PNBEdit->text());
    ini.writeString(SecParams, KeySepA, SepA->text());
    ini.writeString(SecParams, KeySepB, SepB->text());
    if (ini.trySave()) return true;
    ShowMessageKind(QStringLiteral("Ini-Datei VLNPVergl.ini kann nicht geschrieben werden!"), 2);
    return false;
}

// The mode with parents works with the selective search only, so ComboS is moved to index 1. That
// change calls this method again through the signal; the second pass finds index 1 and stops. A
// user who picks the sequential search in this mode is moved back the same way.
void TFFus::ComboChange() {
    if (ComboT->currentIndex() == ModeParents && ComboS->currentIndex() != 1) ComboS->setCurrentIndex(1);
}

// The divider is of use only to the rules that take a part of the surname, which start at
// RuleRightPart. Its label has no member and is found by object name, so renaming "TeilerA" in the
// constructor would leave it visible.
void TFFus::FNGrpAChange() {
    const bool divided = FNGrpA->currentIndex() >= RuleRightPart;
    SepA->setVisible(divided);
    if (QWidget* label = findChild<QWidget*>(QStringLiteral("TeilerA"))) label->setVisible(divided);
}

void TFFus::FNGrpBChange() {
    const bool divided = FNGrpB->currentIndex() >= RuleRightPart;
    SepB->setVisible(divided);
    if (QWidget* label = findChild<QWidget*>(QStringLiteral("TeilerB"))) label->setVisible(divided);
}

// A left press on either label is consumed even when VatBMouseDown refuses it; other events and
// other objects go on to the base class.
bool TFFus::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == VatB || watched == MutB) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        VatBMouseDown(watched == VatB ? 1 : 2);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every way of closing the dialog ends here, so this is where the edited hit list is offered for
// saving, the tables are released and the settings are written.
void TFFus::done(int result) {
    // Closing while a search runs stops the search first; the window closes on the next try.
    if (running_) {
        abort_ = true;
        return;
    }
    // Entries can only be removed from a loaded list, so a changed count is enough to show an
    // edit: with 10 entries loaded and 2 deleted, 8 differs from 10 and the question comes.
    if (!hitListFile_.isEmpty() && int(loaded_.entries.size()) != savedCount_ &&
        ui::interaction().askYesNo(QStringLiteral("Soll Trefferliste gespeichert werden?"), ui::QuestionKind::Warning))
        ListeSpeichern1Click();
    // Set even when the user declined, so that closing the window again does not repeat the
    // question.
    savedCount_ = int(loaded_.entries.size());
    EndEditModes();
    for (DetailPage& p : pages_) {
        p.a.reset();
        p.b.reset();
    }
    // The cursor was given the summary lists and the raw pointer of index_, and a hit points to
    // two summaries. Both must go before the index and the summaries they refer to.
    cursor_.reset();
    hit_.reset();
    index_.reset();
    summariesA_.clear();
    summariesB_.clear();
    personsA_.reset();
    personsB_.reset();
    handList_.reset();
    SaveComparisonSettings();
    QDialog::done(result);
}

// The tables still open may belong to the previous folder of B, so the window goes back to its
// unopened state and the user has to open again.
void TFFus::BABtnClick() {
    if (running_) return;
    EditB->setText(EditA->text());
    ResetWindow();
}

// Chooses a folder by way of a file in it; a cancelled dialog changes nothing.
void TFFus::BtnBClick() {
    if (running_) return;
    ui::FileChoice choice;
    choice.title = QStringLiteral("Datenbank-Verzeichnis bestimmen");
    choice.folder = EditB->text();
    choice.proposedName = t::Ahnen;
    choice.filters = {QStringLiteral("Alle Dateien (*.*)"), QStringLiteral("Tabellen (*.db)"), QStringLiteral("dBase (*.dbf)"),
                      QStringLiteral("Trefferlisten (*.txt)")};
    choice.filterIndex = 1;
    choice.defaultSuffix = QStringLiteral("db");
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty()) return;
    // Only the folder of the chosen file counts, whatever the file is.
    EditB->setText(familydb::withSlash(QFileInfo(path).absolutePath()));
    ResetWindow();
}

// Returns the window to the state before OpenBtnClick. A null personsA_ is what prepare and
// Listeladen1Click take as "not open". The edit modes end first, while the grids still hold the
// rows whose marks are to be stripped. The summaries stay, since a later run may use them again.
void TFFus::ResetWindow() {
    if (running_) return;
    EndEditModes();
    SBar->clear();
    PNALab->clear();
    PNBLab->clear();
    Label8->clear();
    for (QLineEdit* e : {PNAEdit, PNBEdit}) e->clear();
    for (QLabel* l : {PersA, PersB, VatA, MutA, VatB, MutB}) l->clear();
    for (QPushButton* b : {StartBtn, NextBtn, ListBtn, TransferBtn, AbortBtn}) b->setEnabled(false);
    SwapBtn->setVisible(false);
    cursor_.reset();
    hit_.reset();
    index_.reset();
    personsA_.reset();
    personsB_.reset();
    shownA_ = shownB_ = 0;
    AGrid1->setRowCount(0);
    closeDetailTables();
    MemoView->hide();
    ClearHitCombo();
}

// Both edits are filled before either side is loaded, so the first PNEditExit cannot overwrite a
// number that is still needed. With 12 in A and 40 in B, A then shows 40 and B shows 12. This
// makes sense only while both numbers belong to one database.
void TFFus::SwapBtnClick() {
    if (!same_ || !personsA_ || !personsB_) return;
    const QString a = PNAEdit->text();
    PNAEdit->setText(PNBEdit->text());
    PNBEdit->setText(a);
    PNEditExit(1);
    PNEditExit(2);
}

// A tool window with the dialog as its parent stays in front of it and is destroyed with it. The
// inner layout gets a name because MemoBtnClick looks it up to change its direction.
void TFFus::buildMemoView() {
    MemoView = named(new QWidget(this, Qt::Tool), "MemoView");
    auto* layout = new QVBoxLayout(MemoView);
    MemoCaption = named(new QLabel, "MemoCaption");
    layout->addWidget(MemoCaption);
    auto* memos = new QBoxLayout(QBoxLayout::LeftToRight);
    memos->setObjectName(QStringLiteral("MemoLayout"));
    MemoA = named(new QPlainTextEdit, "MemoA");
    MemoB = named(new QPlainTextEdit, "MemoB");
    for (QPlainTextEdit* m : {MemoA, MemoB}) {
        m->setReadOnly(true);
        memos->addWidget(m, 1);
    }
    layout->addLayout(memos, 1);
    MemoView->resize(700, 400);
    MemoView->hide();
}

// selectDetail moves the table to the selected row before the value is read. Without a table, a
// memo field or a selected row the text is empty.
QString TFFus::detailMemo(DetailPage& p, bool sideA) {
    db::Table* table = sideA ? p.a.get() : p.b.get();
    return table && table->hasField(f::Memo) && selectDetail(p, sideA) ? table->value(f::Memo).toString() : QString();
}

// Either button of a page shows the memos of both sides, so the tag only selects the page: 2 and 3
// give page 2, 4 and 5 give page 3. A side without a person or row shows an empty memo.
void TFFus::MemoBtnClick(int tag) {
    QString caption, a, b;
    if (tag < 2) {
        caption = QStringLiteral("Personen-Memos");
        if (personsA_ && shownA_ > 0 && personsA_->findKey({shownA_})) a = personsA_->value(f::Memo).toString();
        if (personsB_ && shownB_ > 0 && personsB_->findKey({shownB_})) b = personsB_->value(f::Memo).toString();
    } else {
        DetailPage& p = page(tag < 4 ? 2 : 3);
        caption = tag < 4 ? QStringLiteral("Ehen-Memos") : QStringLiteral("Lebensphasen-Memos");
        a = detailMemo(p, true);
        b = detailMemo(p, false);
    }
    MemoCaption->setText(caption);
    MemoView->setWindowTitle(caption);
    MemoA->setPlainText(a);
    MemoB->setPlainText(b);
    // Persons side by side, marriages and life phases one above the other.
    if (auto* memos = MemoView->findChild<QBoxLayout*>(QStringLiteral("MemoLayout")))
        memos->setDirection(tag < 2 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    MemoView->show();
    MemoView->raise();
}

// Collects the search settings from the controls at the moment of the call. A run takes its copy
// at the start, so later changes do not reach a cursor that is already built.
ComparisonOptions TFFus::options() const {
    ComparisonOptions o;
    o.mode = ComboT->currentIndex();
    o.phonetic = ComboA->currentIndex() == 1;
    o.skipUnnamed = woNN->isChecked();
    o.params = {SchwCtr->value(), DJahrCtr->value()};
    o.surnameA = {FNGrpA->currentIndex(), SepA->text()};
    o.surnameB = {FNGrpB->currentIndex(), SepB->text()};
    // An empty or non-numeric edit gives 0 and is raised to 1, the start at the first person.
    o.startPN = std::max(1, PNAEdit->text().trimmed().toInt());
    return o;
}

// Returns true with both person tables open and a person shown on each side where one exists. What
// belongs to an earlier run is dropped first, the cursor and the hit before the index they may
// refer to.
bool TFFus::OpenBtnClick() {
    if (running_) return false;
    // A step run's hit list gets its end lines before the databases start over.
    FinishHitList();
    EndEditModes();
    ClearHitCombo();
    Label8->clear();
    cursor_.reset();
    hit_.reset();
    index_.reset();
    personsA_.reset();
    personsB_.reset();
    AGrid1->setRowCount(0);
    for (QPushButton* b : {StartBtn, NextBtn, ListBtn, TransferBtn, AbortBtn}) b->setEnabled(false);
    try {
        // same_ governs much of what follows: whether B may be written, whether its summaries are
        // read separately, and whether person numbers of B mean the same persons in A.
        same_ = SameDatabaseFolder(EditA->text(), EditB->text());
        SwapBtn->setVisible(same_);
        personsA_ = std::make_unique<db::Table>();
        personsA_->setDatabaseName(EditA->text());
        personsA_->setTableName(t::Ahnen);
        personsA_->open();
        personsB_ = std::make_unique<db::Table>();
        personsB_->setDatabaseName(same_ ? EditA->text() : EditB->text());
        personsB_->setTableName(t::Ahnen);
        // A separate database B is only a source and is opened read-only. Inside one database B's
        // table works on the same records as A's and is opened for writing like it.
        personsB_->setReadOnly(!same_);
        personsB_->open();
        openDetailTables();
        PNALab->setText(QString::number(personsA_->recordCount()));
        PNBLab->setText(QString::number(personsB_->recordCount()));
    } catch (const db::DbError&) {
        // A failure on either side drops both: if A opened and B did not, A is closed again, so
        // personsA_ stays a reliable sign that the databases are open.
        personsA_.reset();
        personsB_.reset();
        for (DetailPage& p : pages_) {
            p.a.reset();
            p.b.reset();
        }
        ShowMessageKind(QStringLiteral("Operation jetzt nicht möglich.\r\nSchließen Sie das Fenster und starten Sie den "
                                       "Personenvergleich erneut."),
                        2);
        return false;
    }
    // The rows of the person grid: the text and memo fields of A's persons.
    for (const db::FieldDef& field : personsA_->definition().fields) {
        // These rows also set what can be carried: TransferField takes its field name from the
        // current row and BlockBtnAClick its field list from all rows. A field left out here
        // cannot be transferred from this grid.
        if (!db::isTextType(field.type) || field.name == f::Punt) continue;
        const int r = AGrid1->rowCount();
        AGrid1->insertRow(r);
        // All three cells get an item at once, because showPerson writes through item() without
        // testing for null.
        AGrid1->setItem(r, 0, new QTableWidgetItem(field.name));
        AGrid1->setItem(r, 1, new QTableWidgetItem);
        AGrid1->setItem(r, 2, new QTableWidgetItem);
    }
    StartBtn->setEnabled(true);
    ListBtn->setEnabled(true);
    SBar->clear();
    // Loading the list also shows its first entry, but the start persons below replace it in view;
    // the list stays in the box for the user to choose from.
    if (!tdName_.isEmpty() && QFileInfo::exists(tdName_)) LoadHitList(tdName_);
    // The start numbers of the settings; a number not found leaves the table on its first person.
    auto startPerson = [](db::Table& table, int pn) {
        // 0 stands for "no person" and makes showPerson empty that side.
        if (table.isEmpty()) return 0;
        // 1 is not looked up as a number but means the first person, whose number may be another:
        // in a table that begins with 5 a stored 1 shows person 5.
        if (pn > 1 && table.findKey({pn})) return pn;
        table.first();
        return table.value(f::PN).toInt();
    };
    const int pnA = startPerson(*personsA_, startA_), pnB = startPerson(*personsB_, startB_);
    showPerson(1, pnA);
    showPerson(2, pnB);
    return true;
}

// Valid only after prepare has read the summaries and runSearch has set runStart_, since the
// counts and the start time come from there. The start number is runStartPN_ and not the edit,
// which moves with the hits.
HitListHeader TFFus::hitListHeader() const {
    const ComparisonOptions o = options();
    HitListHeader header;
    header.folderA = EditA->text();
    header.folderB = EditB->text();
    header.countA = int(summariesA_.list().size());
    header.countB = int(listB().size());
    header.startPN = runStartPN_;
    header.searchKind = ComboS->currentText();
    header.modeText = ComboT->currentText();
    header.treatment = ComboA->currentText();
    header.ruleA = FNGrpA->currentText();
    header.dividerA = SepA->text();
    header.ruleB = FNGrpB->currentText();
    header.dividerB = SepB->text();
    header.yearDiff = o.params.yearDiff;
    header.threshold = o.params.threshold;
    header.start = runStart_;
    return header;
}

// The disabled buttons matter because the progress callbacks process events during a run, so
// clicks do arrive. Ending the run enables all of these controls without regard to their earlier
// state; the callers then set NextBtn to what the outcome allows.
void TFFus::setRunning(bool on) {
    running_ = on;
    AbortBtn->setEnabled(on);
    // Nothing that would pull the tables or the summaries from under the run.
    for (QWidget* w : {static_cast<QWidget*>(OpenBtn), static_cast<QWidget*>(BABtn), static_cast<QWidget*>(StartBtn),
                       static_cast<QWidget*>(NextBtn), static_cast<QWidget*>(ListBtn), static_cast<QWidget*>(Listeladen1),
                       static_cast<QWidget*>(PageControl1)})
        w->setEnabled(!on);
}

// Common start of a step run and a list run. It returns false when a run is active, the databases
// do not open, the user declines the start person, or the reading fails or is cancelled. Otherwise
// it returns true once the list run is over or the step run has reached its first stop.
bool TFFus::prepare(bool stepRun) {
    if (running_) return false;
    EndEditModes();
    if (!personsA_ && !OpenBtnClick()) return false;
    // A step run's list still open is closed without end lines; a new one starts at the first hit.
    handList_.reset();
    cursor_.reset();
    hit_.reset();
    shownHits_ = 0;
    abort_ = false;
    stats_ = {};
    ClearHitCombo();
    Label8->clear();
    // The hits shown later move PNAEdit; the list keeps the number the run started from.
    runStartPN_ = options().startPN;
    SBar->setText(QStringLiteral("Vorbereitungen"));
    if (!confirmStartPerson(runStartPN_)) return false;
    const ComparisonOptions o = options();
    // The summaries of B are the helper data of the search: while they are read the window
    // shows how far it got and may be cancelled; a cancelled reading leaves no list behind.
    const QString helperCaption = QStringLiteral("Erstellung Hilfstabelle B");
    setRunning(true);
    bool failed = false;
    try {
        // What was read at an earlier run is taken again while its database is unchanged.
        index_.reset();
        // Inside one database this reading is the only one, so it shows the progress caption; with
        // two databases the caption is empty here and the reading of A only keeps the window
        // responsive.
        summariesA_.summaries(EditA->text(), o.mode, o.phonetic, o.surnameA, readProgress(same_ ? helperCaption : QString()));
        if (same_) {
            // No second reading inside one database; an earlier list of another B must not be left
            // over.
            summariesB_.clear();
        } else if (!abort_) {
            SBar->setText(helperCaption);
            summariesB_.summaries(EditB->text(), o.mode, o.phonetic, o.surnameB, readProgress(helperCaption));
        }
    } catch (const db::DbError& e) {
        failed = true;
        SBar->clear();
        ShowMessageKind(e.message(), 2);
    }
    // Reached after a database error too, since the handler above does not return: the window
    // would otherwise stay locked with running_ set.
    setRunning(false);
    if (failed || abort_) {
        summariesA_.clear();
        summariesB_.clear();
        StartBtn->setEnabled(true);
        ListBtn->setEnabled(true);
        // setRunning has just enabled this button, but there is no cursor to go on with.
        NextBtn->setEnabled(false);
        if (abort_) {
            SBar->clear();
            ShowMessageKind(QStringLiteral("Abbruch!"), 1);
        }
        return false;
    }
    SBar->clear();
    return runSearch(stepRun);
}

// The number itself need not exist. With persons 5, 9 and 14 a start of 1 lands on 5, record 1,
// and nothing is asked; a start of 10 lands on 14, record 3, and the question names PNA=14.
bool TFFus::confirmStartPerson(int startPN) {
    // The search begins at the first person from the number on; when that is not A's first
    // person, the user confirms it (an old number in PNAEdit would skip the persons before it).
    if (!personsA_ || personsA_->isEmpty()) return true;
    // The record number tells the position among the persons only in the primary order and without
    // a range, so both are set back before the search.
    personsA_->cancelRange();
    personsA_->setIndexName(QString());
    personsA_->findNearest({startPN});
    // A number beyond the last person also passes without a question.
    if (personsA_->eof() || personsA_->recNo() <= 1) return true;
    const QString question = QStringLiteral("Soll der Vergleich bei\r\nPNA=") + personsA_->value(f::PN).toString() +
                             QStringLiteral("\r\nbegonnen werden?");
    if (ui::interaction().askOkCancel(question)) return true;
    SBar->clear();
    ui::interaction().showMessage(0, QStringLiteral("Gewünschte PNA einstellen und neue Suche starten"));
    return false;
}

// The callback returns false to make the reader stop. The start time is taken here and copied into
// the callback, so each reading is estimated on its own.
std::function<bool(int, int)> TFFus::readProgress(const QString& caption) {
    const QDateTime start = QDateTime::currentDateTime();
    return [this, caption, start](int done, int total) {
        if (!caption.isEmpty()) {
            const QDateTime now = QDateTime::currentDateTime();
            const double elapsed = double(start.msecsTo(now)) / 1000.0;
            SBar->setText(RunEstimateText(caption, start, now, elapsed, EstimateRemainingSeconds(elapsed, done, total, false)));
            SBar->repaint();
        }
        // Lets the click on AbortBtn arrive while the reader holds the thread; it sets abort_,
        // which the next line hands back.
        QCoreApplication::processEvents();
        return !abort_;
    };
}

// Unlike readProgress it measures from runStart_, so all steps of a step run share one start time
// and one estimate.
std::function<bool(int, int)> TFFus::searchProgress() {
    // Inside one database the sequential search compares each A person with the persons
    // after it only: the later persons cost less, which the estimate takes into account.
    const bool shrinking = ComboS->currentIndex() == 0 && same_;
    return [this, shrinking](int done, int total) {
        const QDateTime now = QDateTime::currentDateTime();
        const double elapsed = double(runStart_.msecsTo(now)) / 1000.0;
        SBar->setText(RunEstimateText(QStringLiteral("Suche"), runStart_, now, elapsed,
                                      EstimateRemainingSeconds(elapsed, done, total, shrinking)));
        // The status line is painted at once: the run holds the event loop between its steps.
        SBar->repaint();
        QCoreApplication::processEvents();
        return !abort_;
    };
}

// Expects the summaries from prepare and no cursor of an earlier run. The cursor works on the
// lists in place, so they must not be cleared or read again while it exists.
bool TFFus::runSearch(bool stepRun) {
    const ComparisonOptions o = options();
    const bool sequential = ComboS->currentIndex() == 0;
    const std::vector<PersonSummary>& bList = listB();
    // Only the selective search looks up candidates; for the sequential one the cursor receives a
    // null index. The index has to outlive the cursor, which holds it by raw pointer.
    index_ = sequential ? nullptr : std::make_unique<CandidateIndex>(bList, o.mode);
    cursor_ = std::make_unique<HitCursor>(summariesA_.list(), summariesA_.unnamed(), bList, index_.get(), o, same_, stepRun);
    // Set before either run begins, as the time estimate and the header of the hit list both read
    // it.
    runStart_ = QDateTime::currentDateTime();
    if (stepRun) stepOn();
    else runList();
    return true;
}

// Searches on to the next hit and then gives control back to the user. The cursor keeps its place
// between calls, so NextBtnClick continues behind the hit shown; without a further hit the run
// ends here.
void TFFus::stepOn() {
    SBar->setText(QStringLiteral("Es wird gesucht"));
    setRunning(true);
    hit_ = cursor_->next(searchProgress());
    setRunning(false);
    // Copied now because the cursor is released below, while the message and the end lines of the
    // hit list still need the figures.
    stats_ = cursor_->stats();
    StartBtn->setEnabled(true);
    ListBtn->setEnabled(true);
    // "weiter" is possible only after a hit, the one case in which the cursor is kept.
    NextBtn->setEnabled(hit_.has_value());
    if (hit_) {
        ++shownHits_;
        showHit();
        return;
    }
    // The end of A, or cancelled: the hit shown last stays in view.
    cursor_.reset();
    SBar->clear();
    ShowMessageKind(stats_.aborted ? QStringLiteral("Abbruch!") : QStringLiteral("Fertig!"), 1);
    endStepRun();
}

void TFFus::StartBtnClick() { prepare(true); }

// Without a cursor there is no step run to continue. Edit modes end before the search, so no
// transfer mode stays on for the next pair.
void TFFus::NextBtnClick() {
    if (running_ || !cursor_) return;
    EndEditModes();
    stepOn();
}

// With the list option on, the end of the run also completes the file; when no hit created a list,
// FinishHitList just returns false.
void TFFus::endStepRun() {
    if (mList->isChecked()) FinishHitList();
}

// Shows the pair of hit_, which must hold a value. Both persons are loaded even if one did not
// change, so marks and grids match the new pair.
void TFFus::showHit() {
    const DuplicateHit& h = *hit_;
    showPerson(1, h.a->pn);
    showPerson(2, h.b->pn);
    SBar->setText(QStringLiteral("Treffer: %1 Punkte").arg(h.score));
    // Counts the hits shown in this run; with the list option on, writeHandHit replaces it by the
    // count of the list, which is lower if the option was ticked in the middle of the run.
    Label8->setText(QStringLiteral("%1 Treffer").arg(shownHits_));
    if (mList->isChecked()) writeHandHit(h);
}

// The file is created at the first hit, so a run without hits leaves no list. A writer that failed
// is kept rather than dropped, which stops a new attempt and a new message at each further hit.
void TFFus::writeHandHit(const DuplicateHit& h) {
    if (!handList_) {
        handList_ = std::make_unique<HitListWriter>(HitListFileName(EditA->text(), EditB->text(), same_, runStartPN_));
        // Fixed when the list begins: the controls can be changed between two steps, and the
        // header should describe the settings the run started with.
        handHeader_ = hitListHeader();
    }
    if (handList_->failed()) return;  // reported at the first hit; nothing more is written
    const int mode = options().mode;
    if (!handList_->addHit(handHeader_, h.score, FormatSummaryLine(*h.a, true, mode), FormatSummaryLine(*h.b, false, mode))) {
        ShowMessageKind(QStringLiteral("Trefferliste kann nicht geöffnet werden!"), 2);
        return;
    }
    Label8->setText(QStringLiteral("%1 Treffer").arg(handList_->hits()));
}

// Writes the end lines of a step run's list and shows the file. The writer is released on each
// path, so a second call finds nothing to do and returns false. On success the list becomes the
// one loaded at the next opening.
bool TFFus::FinishHitList() {
    if (!handList_ || handList_->hits() <= 0 || handList_->failed()) {
        handList_.reset();
        return false;
    }
    const bool complete = handList_->finish(stats_.aborted, stats_.abortedAt, QDateTime::currentDateTime());
    // Path and count are copied out because the writer is released before they are used in the
    // message.
    const QString path = handList_->path();
    const int hits = handList_->hits();
    handList_.reset();
    if (!complete) {
        ShowMessageKind(QStringLiteral("Trefferliste kann nicht geöffnet werden!"), 2);
        return false;
    }
    tdName_ = path;
    lastHitList = path;
    ShowMessageKind(QStringLiteral("%1 Treffer in Datei\r\n\r\n%2").arg(hits).arg(path), 1);
    openFinishedHitList(path);
    return true;
}

void TFFus::openFinishedHitList(const QString& path) {
    // The finished list is shown with the desktop's program for text files; a failure is
    // reported by the opener.
    externalfiles::OpenFileExternally(path);
}

void TFFus::ListBtnClick() { prepare(false); }

// Runs the whole search in one go, without stopping at hits, and uses up the cursor; "weiter" is
// therefore off afterwards.
void TFFus::runList() {
    // The hits go to the file as they are found: nothing of the run is held but the file's
    // buffer.
    const HitListHeader header = hitListHeader();
    HitListWriter writer(HitListFileName(EditA->text(), EditB->text(), same_, runStartPN_));
    SBar->setText(QStringLiteral("Es wird gesucht"));
    setRunning(true);
    // Returns at the end of A or when the progress callback reports the abort; either way the hits
    // found so far are in the writer and are counted below.
    StreamHitsToList(*cursor_, listB(), writer, header, options().mode, searchProgress());
    setRunning(false);
    stats_ = cursor_->stats();
    cursor_.reset();
    NextBtn->setEnabled(false);
    StartBtn->setEnabled(true);
    ListBtn->setEnabled(true);
    Label8->setText(QStringLiteral("%1 Treffer").arg(writer.hits()));
    // The file is completed before failed() is asked, so an error while the end lines are written
    // is reported as well.
    writer.finish(stats_.aborted, stats_.abortedAt, QDateTime::currentDateTime());
    SBar->clear();
    if (writer.failed()) {
        ShowMessageKind(QStringLiteral("Trefferliste kann nicht geöffnet werden!"), 2);
    } else if (writer.hits() == 0) {
        ShowMessageKind(QStringLiteral("Keine Treffer"), 1);
    } else {
        lastHitList = writer.path();
        tdName_ = writer.path();
        ShowMessageKind(QStringLiteral("%1 Treffer in Datei\r\n\r\n%2").arg(writer.hits()).arg(writer.path()), 1);
        openFinishedHitList(writer.path());
    }
}

namespace {

// A field's value as the grids show it: a date as a user reads it ("12.04.1998", "1816",
// nothing for an empty date), whether stored year first (Ahnen.db) or day first (the other
// tables); the transfers read the tables, never these texts.
QString fusCellText(const db::Table& table, const QString& field) {
    const QString value = table.value(field).toString();
    // Date fields are recognised by name: a name containing "dat" in any case counts, one
    // containing "datei" does not, as it names a file. ActDate is left as stored.
    const bool date = field.contains(QLatin1String("dat"), Qt::CaseInsensitive) &&
                      !field.contains(QLatin1String("datei"), Qt::CaseInsensitive) && field != f::ActDate;
    return date ? ShownDate(value) : value;
}

}  // namespace

// Builds a text such as "Meier, Johann *1820 +1880" and leaves the table on the person pn; callers
// that need another record must look it up again. Without such a person the text is empty, which
// showPerson uses to recognise a missing parent.
QString TFFus::personLabel(db::Table& table, int pn) {
    if (pn < 1 || !table.findKey({pn})) return {};
    auto text = [&](const QString& first, const QString& q1, const QString& second, const QString& q2) {
        // A blank stored date shows as nothing (not as its empty display mask).
        auto shown = [&](const QString& field) { return ShownDate(table.value(field).toString()); };
        const QString a = shown(first);
        // The birth date wins and the baptism is used only when it is blank, likewise burial after
        // death. The qualifier goes in front: "um" and "1820" give "um 1820", and an empty one
        // gives just "1820".
        if (!a.isEmpty()) return (table.value(q1).toString().trimmed() + u' ' + a).trimmed();
        const QString b = shown(second);
        return b.isEmpty() ? QString() : (table.value(q2).toString().trimmed() + u' ' + b).trimmed();
    };
    return table.value(f::FName).toString() + QStringLiteral(", ") + table.value(f::VName).toString() +
           QStringLiteral(" *") + text(f::GebDat, f::GD, f::TaufDat, f::TD) + QStringLiteral(" +") +
           text(f::SterDat, f::SD, f::BestDat, f::BD);
}

// The single way to put a person on a side: it sets the number, the label, the parents, the field
// column and the detail grids together, so they cannot disagree. Call it again after a change in
// the tables to show the new values. A pn of 0 empties the side.
void TFFus::showPerson(int column, int pn) {
    db::Table* table = column == 1 ? personsA_.get() : personsB_.get();
    if (!table) return;
    (column == 1 ? PNAEdit : PNBEdit)->setText(pn > 0 ? QString::number(pn) : QString());
    (column == 1 ? PersA : PersB)->setText(personLabel(*table, pn));
    (column == 1 ? shownA_ : shownB_) = pn;
    // Both parent numbers are read now, because building the parent labels moves the table to
    // other persons.
    bool found = pn > 0 && table->findKey({pn});
    const int father = found ? table->value(f::Vater).toInt() : 0, mother = found ? table->value(f::Mutter).toInt() : 0;
    // "12 Meier, Johann *1820 +1880" when the parent names a person, else nothing.
    auto parent = [&](int number) {
        const QString label = personLabel(*table, number);
        return label.isEmpty() ? QString() : QString::number(number) + u' ' + label;
    };
    (column == 1 ? VatA : VatB)->setText(parent(father));
    (column == 1 ? MutA : MutB)->setText(parent(mother));
    // Back to the person itself; without this the grid would show the fields of the mother or
    // father looked up last.
    found = pn > 0 && table->findKey({pn});
    for (int r = 0; r < AGrid1->rowCount(); ++r) {
        const QString name = AGrid1->item(r, 0)->text();
        AGrid1->item(r, column)->setText(found && table->hasField(name) ? fusCellText(*table, name) : QString());
    }
    // A person can't be the source and the target at once, so inside one database two different
    // numbers are needed; in two databases equal numbers mean different records.
    TransferBtn->setEnabled(shownA_ > 0 && shownB_ > 0 && !(same_ && shownA_ == shownB_));
    for (DetailPage& p : pages_) fillDetailGrid(p, column == 1, pn);
}

// Takes over the number in an edit. Ending on showPerson also writes the valid number back, so
// with 12 shown an unknown 9999 turns into 12 again.
void TFFus::PNEditExit(int column) {
    EndEditModes();
    db::Table* table = column == 1 ? personsA_.get() : personsB_.get();
    if (!table) return;
    const int number = (column == 1 ? PNAEdit : PNBEdit)->text().trimmed().toInt();
    int pn = column == 1 ? shownA_ : shownB_;  // a number not found keeps the person shown
    // As in the start search, 1 means the first person of the table and not the number 1.
    if (number == 1 && !table->isEmpty()) {
        table->first();
        pn = table->value(f::PN).toInt();
    } else if (number > 0 && table->findKey({number})) {
        pn = number;
    }
    showPerson(column, pn);
}

// Walks from the person of A to a parent and remembers the number for the way back. For a person
// without that parent the edit gets 0, PNEditExit finds no such person, and the view stays as it
// was.
void TFFus::VatABtnClick(int tag) {
    if (!personsA_ || shownA_ < 1 || !personsA_->findKey({shownA_})) return;
    previousA_ = PNAEdit->text();
    PNAEdit->setText(QString::number(personsA_->value(tag == 1 ? f::Vater : f::Mutter).toInt()));
    PNEditExit(1);
}

// Goes back one step only, as previousA_ is not changed here; when it is still empty the person
// shown stays.
void TFFus::PNABtnClick() {
    PNAEdit->setText(previousA_);
    PNEditExit(1);
}

// The same walk for B with its own remembered number, so the two sides can be moved through
// independently.
void TFFus::VatBBtnClick(int tag) {
    if (!personsB_ || shownB_ < 1 || !personsB_->findKey({shownB_})) return;
    previousB_ = PNBEdit->text();
    PNBEdit->setText(QString::number(personsB_->value(tag == 1 ? f::Vater : f::Mutter).toInt()));
    PNEditExit(2);
}

void TFFus::PNBBtnClick() {
    PNBEdit->setText(previousB_);
    PNEditExit(2);
}

// Gives A's person the father or mother of B's person. It needs one database on both sides, since
// the stored parent is a person number and would name somebody else in another database. The
// result tells whether the parent was stored.
bool TFFus::VatBMouseDown(int tag) {
    if (!personMode_ || !same_ || !personsA_ || !personsB_) return false;
    if (PNAEdit->text().trimmed().isEmpty() || PNBEdit->text().trimmed().isEmpty()) return false;
    if (shownA_ < 1 || shownB_ < 1 || shownA_ == shownB_) return false;
    const QString field = tag == 1 ? f::Vater : f::Mutter;
    if (!personsA_->findKey({shownA_}) || !personsB_->findKey({shownB_})) return false;
    const int parentA = personsA_->value(field).toInt(), parentB = personsB_->value(field).toInt();
    // Both persons have this parent already, so there is nothing to ask.
    if (parentA == parentB) return false;
    if (parentB == shownA_) {
        ShowMessageKind(field + QStringLiteral(" kann nicht die Person selber sein!"), 2);
        return false;
    }
    const QString question = QStringLiteral("Soll\r\rdie Person ") + (tag == 1 ? VatB : MutB)->text() +
                             QStringLiteral("\r\rder Person ") + PNAEdit->text() + u' ' + PersA->text() +
                             QStringLiteral("\r\rals ") + field + QStringLiteral(" zugeordnet werden?");
    if (!ui::interaction().askYesNo(question)) return false;
    // The record is looked up again right before writing, so the write does not depend on where
    // the table stood before the question.
    const bool stored = personsA_->findKey({shownA_}) && TransferParent(*personsA_, field, parentB);
    showPerson(1, shownA_);
    return stored;
}

// Carries the field of the current grid row from B's person to A's; add asks for the value to be
// joined to A's instead of replacing it. It returns false when no row is selected, a person is
// missing, or both sides are the same record.
bool TFFus::TransferField(bool add) {
    const int r = AGrid1->currentRow();
    if (!personsA_ || !personsB_ || r < 0 || shownA_ < 1 || shownB_ < 1) return false;
    if (same_ && shownA_ == shownB_) return false;
    const QString name = AGrid1->item(r, 0)->text();
    // showPerson and the label lookups leave the tables on other records, so both are placed on
    // the shown persons before the transfer reads and writes.
    if (!personsB_->findKey({shownB_}) || !personsA_->findKey({shownA_})) return false;
    if (!TransferPersonField(*personsA_, *personsB_, name, add)) return false;
    showPerson(1, shownA_);
    return true;
}

// ---- detail pages

void TFFus::buildDetailPage(QTabWidget* tabs, int number, const QString& caption, DetailKind kind, const QString& table,
                            QTableWidget*& a, QTableWidget*& b, QPushButton*& button) {
    // Kind and table name stored here steer the page later: openDetailTables opens the table by
    // name and fillDetailGrid chooses the way to find the rows by kind.
    DetailPage& p = page(number);
    p.kind = kind;
    p.table = table;
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    // The letter makes the object names: page 2 gives "EGridA", "EPersonA" and "ButtonE".
    const QByteArray prefix = number == 2 ? "E" : number == 3 ? "L" : "M";
    a = named(new QTableWidget, (prefix + "GridA").constData());
    b = named(new QTableWidget, (prefix + "GridB").constData());
    for (QTableWidget* g : {a, b}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Single cells are selectable, because in the B grid the current column names the field
        // that feldweise1Click carries.
        g->setSelectionBehavior(QAbstractItemView::SelectItems);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    p.gridA = a;
    p.gridB = b;
    // Only the B grid offers the transfer menu, as the data comes from there.
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QWidget::customContextMenuRequested, this, [this, b](const QPoint& at) { TransferMenu->popup(b->viewport()->mapToGlobal(at)); });
    p.label = named(new QLabel(QStringLiteral("PersonA")), (prefix + "PersonA").constData());
    button = named(new QPushButton(QStringLiteral("Bearbeiten")), (QByteArray("Button") + prefix).constData());
    connect(button, &QPushButton::clicked, this, [this, number] { ToggleEditMode(number); });
    p.button = button;
    auto* top = new QHBoxLayout;
    top->addWidget(p.label);
    top->addStretch(1);
    top->addWidget(button);
    // The memos of the selected marriages or life phases: "Memo" beside each grid.
    auto memoButton = [&](QPushButton*& target, const char* name) {
        target = named(new QPushButton(QStringLiteral("Memo")), name);
        return target;
    };
    QPushButton* memoB = nullptr;
    // Marriages and life phases get a memo button beside each grid; the media page gets none, so
    // memoB stays null there.
    if (number == 2) {
        top->addWidget(memoButton(Button5, "Button5"));
        memoB = memoButton(Button6, "Button6");
    } else if (number == 3) {
        top->addWidget(memoButton(Button7, "Button7"));
        memoB = memoButton(Button8, "Button8");
    }
    l->addLayout(top);
    l->addWidget(a, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("PersonB")));
    bottom->addStretch(1);
    if (memoB) bottom->addWidget(memoB);
    l->addLayout(bottom);
    l->addWidget(b, 1);
    tabs->addTab(w, caption);
}

// Grid rows and key lists are emptied together, since row r of a grid is identified by entry r of
// its key list.
void TFFus::closeDetailTables() {
    for (DetailPage& p : pages_) {
        p.a.reset();
        p.b.reset();
        p.keysA.clear();
        p.keysB.clear();
        p.gridA->setRowCount(0);
        p.gridB->setRowCount(0);
    }
}

// Opens the detail tables of both sides anew. A table that can't be opened stays null, and the
// methods working on the page test for that, so the person comparison still works.
void TFFus::openDetailTables() {
    closeDetailTables();
    for (DetailPage& p : pages_) {
        auto open = [&](const QString& folder, bool readOnly) -> std::unique_ptr<db::Table> {
            auto table = std::make_unique<db::Table>();
            table->setDatabaseName(folder);
            table->setTableName(p.table);
            table->setReadOnly(readOnly);
            try {
                table->open();
            } catch (const db::DbError&) {
                return nullptr;  // a database without the table shows an empty page
            }
            return table;
        };
        p.a = open(EditA->text(), false);
        p.b = open(same_ ? EditA->text() : EditB->text(), !same_);
        // Both grids take their columns from A's table, so equal columns mean equal fields; a
        // field B does not have stays blank in fillDetailGrid.
        QStringList headers;
        if (p.a)
            for (const db::FieldDef& d : p.a->definition().fields) headers << d.name;
        for (QTableWidget* g : {p.gridA, p.gridB}) {
            g->setColumnCount(int(headers.size()));
            g->setHorizontalHeaderLabels(headers);
        }
    }
}

// Works in two passes: first the keys of the person's records are collected through an index or
// range, then each record is fetched by its key and shown. The second pass needs the primary
// order, so the first must leave no range or index behind.
void TFFus::fillDetailGrid(DetailPage& p, bool sideA, int pn) {
    db::Table* table = sideA ? p.a.get() : p.b.get();
    QTableWidget* grid = sideA ? p.gridA : p.gridB;
    QList<QVariantList>& keys = sideA ? p.keysA : p.keysB;
    grid->setRowCount(0);
    keys.clear();
    if (!table || pn < 1) return;
    QList<QVariantList> rows;
    if (p.kind == DetailKind::Marriage) {
        // A person can stand in a marriage as husband or as wife, so both indexes are searched;
        // the marriages found through InxMann come first.
        for (const QString& index : {f::InxMann, f::InxFrau}) {
            table->cancelRange();
            table->setIndexName(index);
            table->setRange({pn}, {pn});
            for (table->first(); !table->eof(); table->next()) rows << QVariantList{table->value(f::EN)};
        }
        table->cancelRange();
        table->setIndexName(QString());
    } else {
        table->setIndexName(QString());
        // The range gives only the first part of the key, the person number, and so covers all of
        // the person's records whatever their Folge.
        table->setRange({pn}, {pn});
        for (table->first(); !table->eof(); table->next()) rows << QVariantList{pn, table->value(f::Folge)};
        table->cancelRange();
    }
    const QStringList fields = [&] {
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c) out << grid->horizontalHeaderItem(c)->text();
        return out;
    }();
    for (const QVariantList& key : rows) {
        // A record gone since the first pass gets neither a row nor a key, which keeps rows and
        // keys in step.
        if (!table->findKey(key)) continue;
        const int r = grid->rowCount();
        grid->insertRow(r);
        for (int c = 0; c < fields.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(table->hasField(fields[c]) ? fusCellText(*table, fields[c]) : QString()));
        keys << key;
    }
    // With the first row current, the memo buttons and transfers have a record to work on without
    // a click.
    if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
}

// Places the side's table on the record of the current grid row. Range and index are cleared first
// because the stored keys are primary keys. It returns false without a table, a current row or a
// matching record, and callers must then not touch the table.
bool TFFus::selectDetail(DetailPage& p, bool sideA) {
    db::Table* table = sideA ? p.a.get() : p.b.get();
    QTableWidget* grid = sideA ? p.gridA : p.gridB;
    const QList<QVariantList>& keys = sideA ? p.keysA : p.keysB;
    const int r = grid->currentRow();
    if (!table || r < 0 || r >= keys.size()) return false;
    table->cancelRange();
    table->setIndexName(QString());
    return table->findKey(keys[r]);
}

// Rewrites just the current row of A from the table after a transfer. The other rows and the
// selection stay, so the user can go on with the same record.
void TFFus::refreshRowA(DetailPage& p) {
    const int r = p.gridA->currentRow();
    if (r < 0 || !selectDetail(p, true)) return;
    for (int c = 0; c < p.gridA->columnCount(); ++c) {
        const QString field = p.gridA->horizontalHeaderItem(c)->text();
        if (p.a->hasField(field)) p.gridA->item(r, c)->setText(fusCellText(*p.a, field));
    }
}

// Moves personsA_ to the shown person; the result is empty when no such person is found.
QString TFFus::sexOfA() {
    return personsA_ && personsA_->findKey({shownA_}) ? personsA_->value(f::Geschl).toString() : QString();
}

// Page 1 has a single grid for both sides; pages 2 to 4 lie in pages_ at number - 2, so 3 is
// pages_[1]. Other numbers must not be passed.
QTableWidget* TFFus::gridA(int number) const { return number == 1 ? AGrid1 : pages_[number - 2].gridA; }
QTableWidget* TFFus::gridB(int number) const { return number == 1 ? AGrid1 : pages_[number - 2].gridB; }

bool TFFus::editMode(int number) const { return number == 1 ? personMode_ : pages_[number - 2].mode; }

// Switches the edit mode of one page and brings its button, label colour, menu and block button in
// line. Transfer marks are plain text in the cells, not in the tables, so they are stripped before
// a mode changes.
void TFFus::ToggleEditMode(int number) {
    // The marks of the last block transfer go first.
    auto strip = [](QTableWidget* g, int firstColumn, int lastColumn) {
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = firstColumn; c <= lastColumn && c < g->columnCount(); ++c)
                if (QTableWidgetItem* item = g->item(r, c)) item->setText(StripTransferMarks(item->text()));
    };
    if (personMode_) strip(AGrid1, 2, 2);
    for (DetailPage& p : pages_)
        if (p.mode) strip(p.gridB, 0, p.gridB->columnCount() - 1);
    // A reference, so the flip below changes the member of the page or personMode_ itself.
    bool& mode = number == 1 ? personMode_ : page(number).mode;
    mode = !mode;
    QPushButton* button = number == 1 ? ButtonA : page(number).button;
    button->setText(mode ? QStringLiteral("Beenden") : QStringLiteral("Bearbeiten"));
    if (number > 1) page(number).label->setStyleSheet(mode ? QStringLiteral("color: red") : QString());
    else PersA->setStyleSheet(mode ? QStringLiteral("color: red") : QString());
    bool detail = false;
    for (const DetailPage& p : pages_) detail = detail || p.mode;
    // The menu serves all three detail pages at once and therefore stays enabled as long as one of
    // them is in edit mode.
    TransferMenu->setEnabled(detail);
    BlockBtnA->setVisible(personMode_);
}

// Only pages whose mode is on are toggled, so the call does nothing when none is. That lets the
// other methods call it freely before they change what the grids show.
void TFFus::EndEditModes() {
    for (int number = 1; number <= 4; ++number)
        if (editMode(number)) ToggleEditMode(number);
}

// Hands all fields of the person grid to BlockTransferPerson in one go and returns how many were
// carried, 0 when the two sides are missing or the same person.
int TFFus::BlockBtnAClick() {
    if (!personsA_ || !personsB_ || shownA_ < 1 || shownB_ < 1 || (same_ && shownA_ == shownB_)) return 0;
    if (!personsA_->findKey({shownA_}) || !personsB_->findKey({shownB_})) return 0;
    QStringList fields;
    for (int r = 0; r < AGrid1->rowCount(); ++r) fields << AGrid1->item(r, 0)->text();
    QStringList kept;
    const int carried = BlockTransferPerson(*personsA_, *personsB_, fields, &kept);
    // Refreshes A's column only, so the marks set next in B's column are not overwritten.
    showPerson(1, shownA_);
    for (int r = 0; r < AGrid1->rowCount(); ++r)
        if (kept.contains(AGrid1->item(r, 0)->text())) AGrid1->item(r, 2)->setText(TransferMark + AGrid1->item(r, 2)->text());
    // Hidden after use: a second press would put another mark before the texts, which are not
    // stripped here. Switching the person mode off and on brings the button back.
    BlockBtnA->setVisible(false);
    return carried;
}

// Goes through the pages in edit mode and carries the field of B's current column into A's current
// record. What TransferDetailField refuses gets a second chance as a marriage partner; if that
// does not apply either, the user is told. The result is true when at least one page stored
// something.
bool TFFus::feldweise1Click(bool add) {
    bool any = false;
    for (DetailPage& p : pages_) {
        if (!p.mode) continue;
        // -1 when no cell is current; the field name is then empty.
        const int column = p.gridB->currentColumn();
        const QString field = column >= 0 ? p.gridB->horizontalHeaderItem(column)->text() : QString();
        if (p.a && p.b && !p.keysA.isEmpty() && selectDetail(p, true) && selectDetail(p, false) &&
            TransferDetailField(*p.a, *p.b, field, add)) {
            refreshRowA(p);
            any = true;
            continue;
        }
        // A partner taken from B is only possible inside one database.
        if (p.kind == DetailKind::Marriage && same_ && p.a && selectDetail(p, true) && selectDetail(p, false)) {
            const QString sex = sexOfA().trimmed().toLower();
            // The partner must be on the other side from A: a man can take over PNF and a woman
            // PNM. For a man, B's PNF of 40 would become the PNF of A's selected marriage.
            if ((field == f::PNF && sex == QStringLiteral("m")) || (field == f::PNM && sex == QStringLiteral("f"))) {
                const QString partner = p.b->value(field).toString();
                if (ui::interaction().askYesNo(QStringLiteral("Soll\r\rdie Person ") + partner + QStringLiteral("\r\rder Person ") +
                                               PNAEdit->text() + u' ' + PersA->text() +
                                               QStringLiteral("\r\rals Ehepartner zugeordnet werden?"))) {
                    try {
                        // The commit comes only after post, so an error in between leaves the
                        // transaction uncommitted.
                        db::TransactionGuard transaction{p.a.get()};
                        p.a->edit();
                        p.a->setValue(field, p.b->value(field));
                        p.a->post();
                        transaction.commit();
                        refreshRowA(p);
                        any = true;
                    } catch (const db::DbError&) {
                        // A failed post may leave the table in edit state, where the next lookup
                        // could try to write the half-made change; cancel returns it to browsing.
                        if (p.a->state() != db::TableState::Browse) p.a->cancel();
                    }
                }
                // The question was asked, so a refusal by the user does not also bring the message
                // that the transfer is impossible.
                continue;
            }
        }
        ShowMessageKind(QStringLiteral("Übertragung unmöglich!"), 2);
    }
    return any;
}

// Adds B's selected record of each page in edit mode to the person shown in A. Unlike the field
// transfers it needs no row in A, because a new record is made. The pages are refilled once at the
// end, when all have been handled.
bool TFFus::gesamterDatensatz1Click() {
    bool any = false;
    QStringList skipped;
    for (int number = 2; number <= 4; ++number) {
        DetailPage& p = page(number);
        if (!p.mode) continue;
        // p.b needs no test of its own: selectDetail returns false when that table is missing.
        if (!p.a || !selectDetail(p, false) || shownA_ < 1) {
            ShowMessageKind(QStringLiteral("Übertragung unmöglich!"), 2);
            continue;
        }
        const WholeRecordResult r = CopyWholeRecord(*p.a, *p.b, p.kind, shownA_, sexOfA(), same_);
        if (r.alreadyHeld) skipped << DetailKindText(p.kind);
        else if (!r.stored) ShowMessageKind(r.error, 2);
        any = any || r.stored;
        // A page that was handled leaves its edit mode, whether or not the record was stored; one
        // without a usable selection kept it through the continue above.
        ToggleEditMode(number);
    }
    showPerson(1, shownA_);
    // A row A holds already is not added again; the status line says which were left out.
    if (!skipped.isEmpty())
        SBar->setText(QStringLiteral("Nicht übertragen, in A schon vorhanden: ") + skipped.join(QStringLiteral(", ")));
    return any;
}

// Fills A's selected record from B's on each page in edit mode and returns the number of fields
// carried. Pages without a record in A are passed over without a message.
int TFFus::BlockTransfer1Click() {
    int carried = 0;
    for (DetailPage& p : pages_) {
        if (!p.mode || !p.a || !p.b || p.keysA.isEmpty()) continue;
        if (!selectDetail(p, true) || !selectDetail(p, false)) continue;
        QStringList fields;
        for (int c = 0; c < p.gridB->columnCount(); ++c) fields << p.gridB->horizontalHeaderItem(c)->text();
        QStringList kept;
        carried += BlockTransferRecord(*p.a, *p.b, fields, &kept);
        // Only the row is refreshed, not the page: a refill would set both selections back to the
        // first row.
        refreshRowA(p);
        const int rb = p.gridB->currentRow();
        // Old marks are stripped before the new one is set, so repeated block transfers leave a
        // single mark in a cell.
        for (int c = 0; c < p.gridB->columnCount(); ++c)
            if (kept.contains(fields[c]))
                p.gridB->item(rb, c)->setText(TransferMark + StripTransferMarks(p.gridB->item(rb, c)->text()));
    }
    return carried;
}

// ---- the hit list box

void TFFus::ClearHitCombo() {
    ComboBox1->clear();
    ComboBox1->setPlaceholderText(QStringLiteral("Trefferliste leer"));
    // List, file name and saved count are cleared together; with an empty file name done asks
    // nothing and ListeSpeichern1Click saves nothing.
    loaded_ = {};
    hitListFile_.clear();
    savedCount_ = 0;
    Eintraglschen1->setEnabled(false);
    ListeSpeichern1->setEnabled(false);
    Listeladen1->setEnabled(true);
}

// Reads into a local list first, so a file that cannot be read leaves the list in the box
// untouched. On success the path is also remembered for the next opening.
bool TFFus::LoadHitList(const QString& path) {
    HitList list;
    if (!ReadHitList(path, list)) {
        ShowMessageKind(QStringLiteral("Trefferliste ") + path + QStringLiteral(" kann nicht geöffnet werden"), 2);
        return false;
    }
    hitListFile_ = path;
    tdName_ = path;
    loaded_ = std::move(list);
    // The reference for the question in done: any later difference means that entries were
    // deleted.
    savedCount_ = int(loaded_.entries.size());
    ComboBox1->clear();
    for (const HitListEntry& e : loaded_.entries) ComboBox1->addItem(HitListBoxText(e));
    Eintraglschen1->setEnabled(ComboBox1->count() > 0);
    ListeSpeichern1->setEnabled(ComboBox1->count() > 0);
    if (ComboBox1->count() > 0) {
        // Setting the index does not emit activated, so the first entry is applied by the call
        // that follows.
        ComboBox1->setCurrentIndex(0);
        ComboBox1Change(0);
    }
    return true;
}

// The entries are only person numbers and need open tables to show anyone, hence the condition.
void TFFus::Listeladen1Click() {
    if (!personsA_) {
        ShowMessageKind(QStringLiteral("Datenbanken müssen geöffnet sein"), 2);
        return;
    }
    ui::FileChoice choice;
    choice.title = QStringLiteral("Trefferliste laden");
    choice.folder = EditA->text();
    choice.proposedName = QFileInfo(tdName_).fileName();
    choice.filters = {QStringLiteral("Trefferlisten (*.txt)")};
    choice.defaultSuffix = QStringLiteral("txt");
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (!path.isEmpty()) LoadHitList(path);
}

// Shows the pair of a list entry. The count is written before the range check, so deleting the
// last remaining entry still changes the label to "0 Treffer".
void TFFus::ComboBox1Change(int index) {
    Label8->setText(QStringLiteral("%1 Treffer").arg(loaded_.entries.size()));
    if (index < 0 || index >= int(loaded_.entries.size())) return;
    EndEditModes();
    const HitListEntry& e = loaded_.entries[size_t(index)];
    PNAEdit->setText(QString::number(e.pnA));
    PNBEdit->setText(QString::number(e.pnB));
    if (personsA_) {
        showPerson(1, e.pnA);
        showPerson(2, e.pnB);
    }
}

// Removes the entry from memory and from the box at the same index, since the box position is the
// index into loaded_.entries. The file does not change until the list is saved. Deleting index 1
// of three selects the former third entry; deleting index 2 leaves two and selects nothing.
void TFFus::Eintraglschen1Click() {
    const int index = ComboBox1->currentIndex();
    if (index < 0 || index >= int(loaded_.entries.size())) return;
    loaded_.entries.erase(loaded_.entries.begin() + index);
    ComboBox1->removeItem(index);
    // The entry now at the same place is applied; after the last one nothing is selected.
    ComboBox1->setCurrentIndex(index < ComboBox1->count() ? index : -1);
    ComboBox1Change(ComboBox1->currentIndex());
}

// Writes the remaining entries under the name EditedHitListFileName derives from the loaded file;
// hitListFile_ keeps the loaded path.
bool TFFus::ListeSpeichern1Click() {
    if (hitListFile_.isEmpty()) return false;
    const QString path = EditedHitListFileName(hitListFile_);
    if (!SaveEditedHitList(path, loaded_, QDateTime::currentDateTime())) return false;
    // Updated only after a successful write, so a failed save still leads to the question when the
    // window closes.
    savedCount_ = int(loaded_.entries.size());
    ShowMessageKind(QStringLiteral("Liste als\r\n\r\n") + QFileInfo(path).fileName() + QStringLiteral("\r\n\r\n abgespeichert"), 1);
    return true;
}

}  // namespace checks
