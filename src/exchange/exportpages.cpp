// The export side of the data exchange window: the circle page "&Personenkreis", the page
// "&GEDCOM-Format" with its options and presets, the own-format page, the researcher's
// contact data, and the page "GEDCOM-Spezial&Felder". The runs themselves are headless
// (transfer/); the pages hold their options and start them.
#include "exchange/tfdexch.h"

#include "exchange/transfer/gedcomexportrun.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/programcontext.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using exchange::ExportBox;

namespace {

// The index is the option FNGrp, which FormActivate limits to 0 to 3 before it reads this array.
const QString kFNGrpItems[] = {QStringLiteral("FName"), QStringLiteral("FName2"), QStringLiteral("FName, rechter Teil"),
                               QStringLiteral("FName, linker Teil")};

QString optionId(const QString& control) { return QStringLiteral("TFDExch.") + control; }

// What a control of the export pages shows before any settings file: the catalogue's default.
QString defaultText(const QString& control) { return settings::CatalogueDefaults().text(optionId(control)); }
int defaultNumber(const QString& control) { return settings::CatalogueDefaults().number(optionId(control)); }

}  // namespace

// ---------------------------------------------------------------- building

QWidget* TFDExch::buildExportTab() {
    // PageControl1 has to exist before this runs, because the loop below connects it together with
    // PageControl2. Those connections come after the addTab calls: adding the first tab already
    // emits currentChanged, which would otherwise overwrite the stored page with the first one.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* v = new QVBoxLayout(page);
    PageControl2 = new QTabWidget(page);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->addTab(buildCirclePage(), QStringLiteral("&Personenkreis"));
    PageControl2->addTab(buildGedcomPage(), QStringLiteral("&GEDCOM-Format"));
    PageControl2->addTab(buildOwnFormatPage(), QStringLiteral("Vorlind-Format"));
    PageControl2->addTab(buildContactPage(), QStringLiteral("&Forscherkontakte"));
    v->addWidget(PageControl2);
    // The page shown is kept in the options (by the page's name), for the next opening.
    for (QTabWidget* pages : {PageControl1, PageControl2})
        connect(pages, &QTabWidget::currentChanged, this, [this, pages](int) {
            if (pages->currentWidget()) storeExportOption(pages->objectName(), pages->currentWidget()->objectName());
        });
    // Leaving the circle page by its tabs forgets the way back.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int) {
        // PersKrsBtn1Click shows the button only after switching here, so this test does not hide
        // it again; a later change to another tab does.
        if (PageControl2->currentWidget() != CirclePage) BackBtn->setVisible(false);
    });
    return page;
}

// Builds the choice of the person circle. The widgets come first and BasisGrpClick last, since
// that method touches the extension boxes and the labels and sets which of them are usable for the
// first circle.
QWidget* TFDExch::buildCirclePage() {
    CirclePage = new QWidget(this);
    CirclePage->setObjectName(QStringLiteral("TabSheet7"));
    auto* v = new QVBoxLayout(CirclePage);
    BasisGrp = new QGroupBox(QStringLiteral("Basis-Personenkreis"), CirclePage);
    BasisGrp->setObjectName(QStringLiteral("BasisGrp"));
    auto* buttons = new QButtonGroup(BasisGrp);
    buttons->setObjectName(QStringLiteral("BasisGrpButtons"));
    auto* grid = new QGridLayout(BasisGrp);
    const QList<QString>& items = familydb::CircleBaseCaptions();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], BasisGrp);
        b->setObjectName(QStringLiteral("BasisGrp_") + QString::number(i));
        // The id is the position in the captions; circleOptions casts it to CircleBase, so the
        // captions must keep the order of that enum.
        buttons->addButton(b, i);
        // Seven buttons to a column: item 9 lands in row 2 of column 1.
        grid->addWidget(b, i % 7, i / 7);
    }
    buttons->button(0)->setChecked(true);
    // idClicked reports clicks but not setChecked, so code that selects an item has to call
    // BasisGrpClick itself, as readExportOptions does.
    connect(buttons, &QButtonGroup::idClicked, this, [this](int id) {
        BasisGrpClick();
        storeExportOption(QStringLiteral("BasisGrp"), id);
    });
    v->addWidget(BasisGrp);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Generationen"), CirclePage));
    GenEdit = new QSpinBox(CirclePage);
    GenEdit->setObjectName(QStringLiteral("GenEdit"));
    GenEdit->setRange(1, 53);
    GenEdit->setValue(defaultNumber(QStringLiteral("GenCtr")));
    connect(GenEdit, &QSpinBox::valueChanged, this, [this](int n) { storeExportOption(QStringLiteral("GenCtr"), n); });
    row->addWidget(GenEdit);
    auto* ext = new QGroupBox(QStringLiteral("Erweiterung durch"), CirclePage);
    ext->setObjectName(QStringLiteral("ErwGrp"));
    auto* extLayout = new QVBoxLayout(ext);
    mErwKinder = checkBox(QStringLiteral("mErwKinder"), QStringLiteral("alle Kinder"), false);
    mErwVerbP = checkBox(QStringLiteral("mErwVerbP"), QStringLiteral("alle verbundenen Personen"), false);
    mErwEheP = checkBox(QStringLiteral("mErwEheP"), QStringLiteral("alle Ehepartner"), false);
    for (QCheckBox* b : {mErwKinder, mErwVerbP, mErwEheP}) {
        extLayout->addWidget(b);
        // Connected to toggled and not to clicked, so that a box BasisGrpClick clears also reaches
        // the store. The price is that readExportOptions must block signals while it loads these
        // boxes.
        connect(b, &QCheckBox::toggled, this, [this, b](bool on) { storeExportOption(b->objectName(), on); });
    }
    row->addWidget(ext);
    v->addLayout(row);
    Label39 = new QLabel(QStringLiteral("Überprüfen Sie die Eckpunktspersonen:"), CirclePage);
    Label39->setObjectName(QStringLiteral("Label39"));
    Label37 = new QLabel(CirclePage);
    Label37->setObjectName(QStringLiteral("Label37"));
    Label38 = new QLabel(CirclePage);
    Label38->setObjectName(QStringLiteral("Label38"));
    Label59 = new QLabel(CirclePage);
    Label59->setObjectName(QStringLiteral("Label59"));
    for (QLabel* l : {Label39, Label37, Label38, Label59}) {
        l->setVisible(false);
        v->addWidget(l);
    }
    v->addStretch(1);
    BackBtn = new QPushButton(QStringLiteral("zurück"), CirclePage);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    BackBtn->setVisible(false);
    connect(BackBtn, &QPushButton::clicked, this, [this] { BackBtnClick(); });
    v->addWidget(BackBtn, 0, Qt::AlignRight);
    BasisGrpClick();
    return CirclePage;
}

// Builds the GEDCOM options. The boxes take their first state from exportSettings, and from then
// on the settings object leads: a click is passed to it, its rules run, and showExportSettings
// copies the whole result back to the widgets.
QWidget* TFDExch::buildGedcomPage() {
    GedcomPage = new QWidget(this);
    GedcomPage->setObjectName(QStringLiteral("TabSheet8"));
    auto* h = new QHBoxLayout(GedcomPage);
    auto* panel2 = new QGroupBox(QStringLiteral("Export-Optionen"), GedcomPage);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto* grid = new QGridLayout(panel2);
    grid->setVerticalSpacing(1);
    // Two columns: persons, names and own fields; texts, sources, media and places.
    static const ExportBox columns[2][13] = {
        {ExportBox::AssoBox, ExportBox::mGODP, ExportBox::AliaBox, ExportBox::alsALIA, ExportBox::mNamZus,
         ExportBox::ChanBox, ExportBox::FeldVSig, ExportBox::VSigNote, ExportBox::VSigREFN, ExportBox::mSFld,
         ExportBox::exSPFD, ExportBox::BDOC, ExportBox::XDOC},
        {ExportBox::MemTxt, ExportBox::MemTxtOrte, ExportBox::MTextsecret, ExportBox::SOURBox, ExportBox::VollSour,
         ExportBox::NoteQs, ExportBox::SinText, ExportBox::SUBMbox, ExportBox::OBJEbox, ExportBox::mMemoOBJE,
         ExportBox::mMedFilesGC, ExportBox::mOrtsDS, ExportBox::mOrtsErg}};
    // The table must name each of the 26 boxes exactly once. A box left out would leave its slot
    // in exportBoxes_ unset, and the loop below as well as showExportSettings use that slot
    // without a test.
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 13; ++row) {
            const auto& d = exchange::ExportBoxDefOf(columns[column][row]);
            QCheckBox* b = checkBox(QLatin1String(d.name), QString::fromUtf8(d.caption), exportSettings.checked(d.box));
            exportBoxes_[std::size_t(d.box)] = b;
            grid->addWidget(b, row, column);
        }
    }
    for (const auto& d : exchange::ExportBoxDefs()) {
        QCheckBox* b = exportBoxes_[std::size_t(d.box)];
        // storedBoxes_ remembers what the store is believed to hold. Starting it at the shown
        // values keeps the first showExportSettings from writing any box.
        storedBoxes_[std::size_t(d.box)] = exportSettings.checked(d.box);
        const ExportBox box = d.box;
        // A click goes to the option rules; the page then shows their result.
        connect(b, &QCheckBox::clicked, this, [this, box](bool on) {
            // The settings change first, so that the rules have run before the display is
            // refreshed. exSPFDClick only turns to the special-field page and reads the widget,
            // which the click has already switched.
            exportSettings.setChecked(box, on);
            if (box == ExportBox::exSPFD) exSPFDClick();
            showExportSettings();
        });
    }
    h->addWidget(panel2, 3);

    auto* right = new QVBoxLayout;
    RadioGroup1 = radioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Zu exportierender Datenumfang"),
                             exchange::ExportScopeItems());
    connect(RadioGroup1->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });
    right->addWidget(RadioGroup1);
    auto* form = new QFormLayout;
    ChrSet = new QComboBox(GedcomPage);
    ChrSet->setObjectName(QStringLiteral("ChrSet"));
    ChrSet->addItems(exchange::ExportCharsetItems());
    ChrSet->setCurrentIndex(2);
    // activated comes only from the user, so setCurrentIndex in the code neither changes the
    // settings nor stores anything.
    connect(ChrSet, &QComboBox::activated, this, [this](int item) {
        exportSettings.setCharset(item);
        storeExportOption(QStringLiteral("ChrSet"), item);
    });
    form->addRow(QStringLiteral("Zeichensatz"), ChrSet);
    right->addLayout(form);
    mHDausf = checkBox(QStringLiteral("mHDausf"), QStringLiteral("Header (HEAD) ausführlich"), false);
    connect(mHDausf, &QCheckBox::clicked, this, [this](bool on) {
        exportSettings.setDetailedHeader(on);
        storeExportOption(QStringLiteral("mHDausf"), on);
    });
    right->addWidget(mHDausf);
    ZielGrp = radioGroup(QStringLiteral("ZielGrp"), QStringLiteral("Ziel-Programm"), exchange::TargetProgramItems());
    connect(ZielGrp->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, this, [this](int id) {
        // A change of target can clear SUBMbox and alter SinText, so the boxes are shown again and
        // the corrections stored.
        exportSettings.setTarget(id);
        storeExportOption(QStringLiteral("ZielGrp"), id);
        showExportSettings();
    });
    right->addWidget(ZielGrp);
    auto* circle = new QPushButton(QStringLiteral("Personenkreis festlegen"), GedcomPage);
    circle->setObjectName(QStringLiteral("PersKrsBtn1"));
    connect(circle, &QPushButton::clicked, this, [this] { PersKrsBtn1Click(); });
    right->addWidget(circle);
    GedComExpBtn = new QPushButton(QStringLiteral("Starten"), GedcomPage);
    GedComExpBtn->setObjectName(QStringLiteral("GedComExpBtn"));
    connect(GedComExpBtn, &QPushButton::clicked, this, [this] { GedComExpBtnClick(0); });
    BitBtn3 = new QPushButton(QStringLiteral("GEDCOM &6.0"), GedcomPage);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setVisible(false);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { GedComExpBtnClick(1); });
    right->addStretch(1);
    right->addWidget(GedComExpBtn);
    right->addWidget(BitBtn3);
    h->addLayout(right, 2);
    showExportSettings();
    return GedcomPage;
}

QWidget* TFDExch::buildOwnFormatPage() {
    TabSheet13 = new QWidget(this);
    TabSheet13->setObjectName(QStringLiteral("TabSheet13"));
    auto* v = new QVBoxLayout(TabSheet13);
    v->addWidget(new QLabel(QStringLiteral("Der Personenkreis wird mit seinen Ehen, Lebensphasen, Medien und verbundenen "
                                           "Personen\nin ein anderes Datenbank-Verzeichnis kopiert."),
                            TabSheet13));
    ExpSign = checkBox(QStringLiteral("ExpSign"), QStringLiteral("Feld 'Signatur' = PN"), false);
    mMedFilesZEZ = checkBox(QStringLiteral("mMedFilesZEZ"), QStringLiteral("Mediendateien kopieren"), true);
    connect(mMedFilesZEZ, &QCheckBox::toggled, this,
            [this](bool on) { storeExportOption(QStringLiteral("mMedFilesZEZ"), on); });
    v->addWidget(ExpSign);
    v->addWidget(mMedFilesZEZ);
    auto* circle = new QPushButton(QStringLiteral("Personenkreis festlegen"), TabSheet13);
    circle->setObjectName(QStringLiteral("PersKrsBtn2"));
    // Shares the handler of the GEDCOM page, which notes the page it was called from and so finds
    // the way back to either.
    connect(circle, &QPushButton::clicked, this, [this] { PersKrsBtn1Click(); });
    v->addWidget(circle, 0, Qt::AlignLeft);
    v->addStretch(1);
    DBExportBtn = new QPushButton(QStringLiteral("Starten"), TabSheet13);
    DBExportBtn->setObjectName(QStringLiteral("DBExportBtn"));
    connect(DBExportBtn, &QPushButton::clicked, this, [this] { DBExportClick(); });
    v->addWidget(DBExportBtn, 0, Qt::AlignRight);
    return TabSheet13;
}

// Builds two grids of 16 numbered rows, one for persons and one for unions, each with a list of
// field names beside it. A click on a list entry writes it into the grid's current row; the row
// number is what ties a field to its place in the export. imSPFD is connected here and so must
// exist already.
QWidget* TFDExch::buildSpecialFieldTab() {
    SpecialFieldPage = new QWidget(this);
    SpecialFieldPage->setObjectName(QStringLiteral("TabSheet9"));
    auto* h = new QHBoxLayout(SpecialFieldPage);
    auto makeGrid = [this](const QString& name, const QString& caption, QListWidget*& list, const QString& listName) {
        auto* box = new QGroupBox(caption, SpecialFieldPage);
        auto* l = new QHBoxLayout(box);
        auto* grid = new QTableWidget(16, 2, box);
        grid->setObjectName(name);
        grid->setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Feldname")});
        grid->verticalHeader()->setVisible(false);
        for (int r = 0; r < 16; ++r) {
            auto* nr = new QTableWidgetItem(QString::number(r + 1));
            nr->setFlags(Qt::ItemIsEnabled);
            grid->setItem(r, 0, nr);
        }
        list = new QListWidget(box);
        list->setObjectName(listName);
        l->addWidget(grid, 3);
        l->addWidget(list, 2);
        return std::pair{box, grid};
    };
    auto [ahnBox, ahn] = makeGrid(QStringLiteral("AhnGrid"), QStringLiteral("Ahnen.db / INDI"), AhnList,
                                  QStringLiteral("AhnList"));
    auto [eheBox, ehe] = makeGrid(QStringLiteral("EheGrid"), QStringLiteral("Ehen.db / FAM"), EheList,
                                  QStringLiteral("EheList"));
    AhnGrid = ahn;
    EheGrid = ehe;
    connect(AhnList, &QListWidget::itemClicked, this, [this] { AhnListClick(); });
    connect(EheList, &QListWidget::itemClicked, this, [this] { EheListClick(); });
    h->addWidget(ahnBox, 1);
    h->addWidget(eheBox, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Schlüsselwort:"), SpecialFieldPage));
    SPFDEdit = new QLineEdit(defaultText(QStringLiteral("SPFDEdit")), SpecialFieldPage);
    SPFDEdit->setObjectName(QStringLiteral("SPFDEdit"));
    SPFDEdit->setMaxLength(4);
    // The mask takes letters only and turns them into capitals; text() may still hold fewer than
    // four, and specialFieldTag covers an empty one.
    SPFDEdit->setInputMask(QStringLiteral(">AAAA"));
    connect(SPFDEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { storeExportOption(QStringLiteral("SPFDEdit"), text); });
    side->addWidget(SPFDEdit);
    mFelder = checkBox(QStringLiteral("mFelder"), QStringLiteral("alle Felder anzeigen"), false);
    connect(mFelder, &QCheckBox::clicked, this, [this] { mFelderClick(); });
    side->addWidget(mFelder);
    side->addStretch(1);
    ContBtn = new QPushButton(QStringLiteral("weiter >>"), SpecialFieldPage);
    ContBtn->setObjectName(QStringLiteral("ContBtn"));
    connect(ContBtn, &QPushButton::clicked, this, [this] { ContBtnClick(); });
    side->addWidget(ContBtn);
    h->addLayout(side);
    connect(imSPFD, &QCheckBox::clicked, this, [this] { imSPFDClick(); });
    return SpecialFieldPage;
}

// ---------------------------------------------------------------- options

void TFDExch::storeExportOption(const QString& control, const QVariant& value) {
    // Without a storeOption callback the pages work as usual but nothing is kept.
    if (storeOption) storeOption(optionId(control), value);
}

void TFDExch::readExportOptions() {
    // Loads the stored options into the settings and the widgets. Loading must not look like a
    // user's change, so signals are blocked for the widgets that store their value on toggled or
    // valueChanged. Without a database the defaults from building remain.
    if (!database_) return;
    const familydb::OptionSource& o = database_->options();
    setImportOptions(exchange::gedcom::ImportOptions::fromOptions(o));
    exportSettings.readFrom(o);
    // What the store holds now; the rules' corrections of it are written back below.
    for (const auto& d : exchange::ExportBoxDefs())
        storedBoxes_[std::size_t(d.box)] = o.checked(exchange::ExportOptionId(d.box));
    // Writes back only the boxes the rules corrected. If the store has NoteQs on while SOURBox is
    // off, storedBoxes_ holds true and the settings false, so false is stored.
    showExportSettings();
    ChrSet->setCurrentIndex(exportSettings.charset());
    mHDausf->setChecked(exportSettings.detailedHeader());
    setItemIndex(ZielGrp, exportSettings.target());
    setItemIndex(BasisGrp, qBound(0, o.number(optionId(QStringLiteral("BasisGrp"))), 12));
    const int generations = o.number(optionId(QStringLiteral("GenCtr")));
    {
        const QSignalBlocker block(GenEdit);
        // A number below 1 gives the default, and one above 53 is cut to 53 by the range of the
        // spin box.
        GenEdit->setValue(generations >= 1 ? generations : defaultNumber(QStringLiteral("GenCtr")));
    }
    for (QCheckBox* b : {mErwKinder, mErwVerbP, mErwEheP, mMedFilesZEZ}) {
        const QSignalBlocker block(b);
        b->setChecked(o.checked(optionId(b->objectName())));
    }
    readContactOptions();
    for (QTabWidget* pages : {PageControl1, PageControl2}) {
        const QString name = o.text(optionId(pages->objectName()));
        for (int i = 0; i < pages->count(); ++i)
            if (!name.isEmpty() && pages->widget(i)->objectName() == name) pages->setCurrentIndex(i);
    }
    const QString keyword = o.text(optionId(QStringLiteral("SPFDEdit")));
    SPFDEdit->setText(keyword.isEmpty() ? defaultText(QStringLiteral("SPFDEdit")) : keyword);
    // Adjusts the dependent boxes and labels to the circle just loaded. Signals are no longer
    // blocked here, so an extension box that the circle rules out is also cleared in the store.
    BasisGrpClick();
}

// Copies exportSettings to the widgets and stores each box whose value differs from storedBoxes_.
// It has to follow any change that can run a rule, since one click may alter several boxes.
void TFDExch::showExportSettings() {
    for (const auto& d : exchange::ExportBoxDefs()) {
        QCheckBox* b = exportBoxes_[std::size_t(d.box)];
        const bool on = exportSettings.checked(d.box);
        if (storedBoxes_[std::size_t(d.box)] != on) {
            storedBoxes_[std::size_t(d.box)] = on;
            storeExportOption(b->objectName(), on);
        }
        const QSignalBlocker block(b);
        b->setChecked(on);
        b->setEnabled(exportSettings.enabled(d.box));
    }
    // The scope shows the preset the boxes now stand at, or none after boxes set by hand.
    if (auto* scopes = RadioGroup1 ? RadioGroup1->findChild<QButtonGroup*>() : nullptr) {
        const int match = exportSettings.matchingScope();
        if (scopes->checkedId() != match) {
            const QSignalBlocker block(scopes);
            // An exclusive group refuses to uncheck its checked button, so with no matching preset
            // (-1) the old mark would stay. The group is opened for the loop and closed again
            // afterwards.
            scopes->setExclusive(false);
            for (QAbstractButton* b : scopes->buttons()) b->setChecked(scopes->id(b) == match);
            scopes->setExclusive(true);
        }
    }
    // The page opens on the default set, so a preset choosing that same set still has to
    // reach the store.
    if (ChrSet) {
        if (ChrSet->currentIndex() != exportSettings.charset()) ChrSet->setCurrentIndex(exportSettings.charset());
        storeExportOption(QStringLiteral("ChrSet"), exportSettings.charset());
    }
}

void TFDExch::FormActivate() {
    // Refreshes what depends on the open database and its options: the name kind in two captions,
    // the field lists and the cut-off year. FNGrp, mEStichj and EStichjT are read without the
    // TFDExch prefix, unlike the options of the export pages.
    const int kind = database_ ? qBound(0, database_->options().number(QStringLiteral("FNGrp")), 3) : 0;
    auto* buttons = BasisGrp->findChild<QButtonGroup*>();
    buttons->button(4)->setText(QStringLiteral("Vorfahren, NamensStamm ") + kFNGrpItems[kind]);
    buttons->button(8)->setText(QStringLiteral("Nachfahren, NamensStämme ") + kFNGrpItems[kind]);
    FillSpecialFieldGrid(AhnGrid, familydb::tables::Ahnen, mFelder->isChecked(), AhnList);
    FillSpecialFieldGrid(EheGrid, familydb::tables::Ehen, mFelder->isChecked(), EheList);
    BasisGrpClick();
    const bool cutOff = database_ && database_->options().checked(QStringLiteral("mEStichj"));
    if (cutOff)
        Label59->setText(QStringLiteral("Ehen-Stichjahr für Nachfahren=") +
                         database_->options().text(QStringLiteral("EStichjT")));
    Label59->setVisible(cutOff);
}

// ---------------------------------------------------------------- the circle page

void TFDExch::BasisGrpClick() {
    // Fits the extensions to the chosen circle. Item 3 leaves both boxes as they are and usable;
    // item 6 clears both and locks only mErwKinder, so connected persons may be added again by
    // hand; items 0 and 12 clear and lock both. mErwEheP is not touched for any circle.
    const int item = itemIndex(BasisGrp);
    const bool noChildren = item == 0 || item == 5 || item == 6 || item == 7 || item == 8 || item == 12;
    if (noChildren) {
        mErwKinder->setChecked(false);
        mErwVerbP->setChecked(false);
    }
    mErwKinder->setEnabled(!noChildren);
    mErwVerbP->setEnabled(item >= 1 && item <= 11);
    const bool line = item == int(familydb::CircleBase::DescentLine);
    if (line) {
        // Without the descentLineEnds callback the first end is 1 and the second belongs to the
        // current person; 0 stands when no database is open.
        std::pair<double, double> ends{1, 0};
        if (descentLineEnds) ends = descentLineEnds();
        else if (database_ && database_->isDatabaseOpen()) ends.second = database_->PNToKek(database_->state().CurrentPN);
        // Cast to an integer for display: QString::number on a double would show 12345678 as
        // 1.23457e+07.
        Label37->setText(QStringLiteral("Kek1 = ") + QString::number(qint64(ends.first)));
        Label38->setText(QStringLiteral("Kek2 = ") + QString::number(qint64(ends.second)));
    }
    for (QLabel* l : {Label37, Label38, Label39}) l->setVisible(line);
}

void TFDExch::PersKrsBtn1Click() {
    circleReturnPage_ = PageControl2->currentWidget();
    PageControl2->setCurrentWidget(CirclePage);
    BackBtn->setVisible(true);
}

void TFDExch::BackBtnClick() {
    BackBtn->setVisible(false);
    if (circleReturnPage_) PageControl2->setCurrentWidget(circleReturnPage_);
}

// Collects the circle for a run; it may ask for a table on the way. False means there is nothing
// to run: the user cancelled, no query result is there or reading failed. In that case out can be
// partly filled and must not be used.
bool TFDExch::circleOptions(familydb::CircleOptions& out) {
    out = {};
    const int item = qMax(0, itemIndex(BasisGrp));
    out.base = familydb::CircleBase(item);
    out.generations = GenEdit->value();
    out.children = mErwKinder->isChecked();
    out.connected = mErwVerbP->isChecked();
    out.spouses = mErwEheP->isChecked();
    if (out.base == familydb::CircleBase::DescentLine) {
        std::pair<double, double> ends{1, 0};
        if (descentLineEnds) ends = descentLineEnds();
        else if (database_) ends.second = database_->PNToKek(database_->state().CurrentPN);
        out.kekule1 = ends.first;
        out.kekule2 = ends.second;
    }
    if (out.base == familydb::CircleBase::TablePersons) {
        // "vorhandene Tabelle": the persons of a table the user chooses (its PN column).
        ui::FileChoice c;
        c.title = QStringLiteral("Tabelle der Personen wählen");
        c.folder = database_ ? database_->state().DatabaseDir : QString();
        c.filters = {QStringLiteral("Tabellen (*.db)")};
        c.defaultSuffix = QStringLiteral("db");
        const QString path = ui::interaction().chooseOpenFile(c);
        if (path.isEmpty()) return false;
        try {
            db::Table t;
            t.setTableName(path);
            // The table only supplies numbers from its PN column, so it is opened read-only; rows
            // are taken in table order and repeated numbers are kept.
            t.setReadOnly(true);
            t.open();
            for (t.first(); !t.eof(); t.next()) out.listedPersons << t.value(familydb::fields::PN).toInt();
        } catch (const std::exception& e) {
            ui::interaction().showMessage(3, QStringLiteral("Tabelle kann nicht gelesen werden:\r\n") + path +
                                                 QStringLiteral("\r\n") + QString::fromLocal8Bit(e.what()));
            return false;
        }
    }
    if (out.base == familydb::CircleBase::SqlResult) {
        if (!database_ || !database_->Query1) return false;
        try {
            if (!database_->Query1->isActive()) {
                ui::interaction().showMessage(2, QStringLiteral("Kein SQL-Abfrageergebnis vorhanden"));
                return false;
            }
            // first() starts from the top wherever the query stood before, and the loop leaves it
            // at its end.
            for (database_->Query1->first(); !database_->Query1->eof(); database_->Query1->next())
                out.listedPersons << database_->Query1->value(familydb::fields::PN).toInt();
        } catch (const std::exception& e) {
            ui::interaction().showMessage(3, QString::fromLocal8Bit(e.what()));
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- the GEDCOM page

void TFDExch::RadioGroup1Click() {
    // The button's index is the preset. showExportSettings then works out the mark anew from the
    // boxes, so the button shown checked follows the result and not just the click.
    exportSettings.applyScope(itemIndex(RadioGroup1));
    showExportSettings();
}

void TFDExch::GedComExpBtnClick(int tag) {
    if (tag != 0 || !database_ || !database_->isDatabaseOpen()) return;
    ClearRunDisplay();
    if (closeFindWindows) closeFindWindows();
    familydb::CircleOptions co;
    // Asked before the button is disabled and before the export starts, so a cancelled choice can
    // simply return.
    if (!circleOptions(co)) return;
    GedComExpBtn->setEnabled(false);
    // The destructor enables the button again however the method is left, also when the run
    // throws. It fires at the very end, after afterImport.
    struct Reenable {
        QPushButton* button;
        ~Reenable() { button->setEnabled(true); }
    } reenable{GedComExpBtn};
    // The keyword and the grids are not followed while the user edits them, so they are copied
    // into the settings right before the run.
    exportSettings.specialFieldTag = specialFieldTag();
    exportSettings.personSpecialFields = specialFieldColumn(AhnGrid);
    exportSettings.unionSpecialFields = specialFieldColumn(EheGrid);
    exchange::RunGedcomExport(*database_, database_->options(), exportSettings, co, lastExportFile);
    if (afterImport) afterImport();
}

// ---------------------------------------------------------------- special fields

void TFDExch::exSPFDClick() {
    // specialFieldsReturn_ records which page sent the user here, so that ContBtnClick can lead
    // back to it. Unchecking the box does not change the page.
    if (exportBox(ExportBox::exSPFD)->isChecked()) {
        specialFieldsReturn_ = QStringLiteral("Export");
        PageControl1->setCurrentWidget(SpecialFieldPage);
    }
}

void TFDExch::imSPFDClick() {
    if (imSPFD->isChecked()) {
        specialFieldsReturn_ = QStringLiteral("Import");
        PageControl1->setCurrentWidget(SpecialFieldPage);
    }
}

void TFDExch::ContBtnClick() {
    if (specialFieldsReturn_ == QLatin1String("Export")) {
        // PageControl2's parent is the tab page that buildExportTab made, so this selects the
        // export tab first and then the GEDCOM page within it.
        PageControl1->setCurrentWidget(PageControl2->parentWidget());
        PageControl2->setCurrentWidget(GedcomPage);
    } else if (specialFieldsReturn_ == QLatin1String("Import")) {
        PageControl1->setCurrentWidget(SignBox->parentWidget());
    }
}

void TFDExch::mFelderClick() {
    FillSpecialFieldGrid(AhnGrid, familydb::tables::Ahnen, mFelder->isChecked(), AhnList);
    FillSpecialFieldGrid(EheGrid, familydb::tables::Ehen, mFelder->isChecked(), EheList);
}

// Position carries meaning: entry r belongs to row r, so gaps stay as empty strings and only blank
// rows at the end are dropped. Rows holding A, blank, B and then nothing give three entries: A,
// empty and B. A cell never filled has no item and counts as blank.
QStringList TFDExch::specialFieldColumn(const QTableWidget* grid) {
    QStringList fields;
    if (!grid) return fields;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem* item = grid->item(r, 1);
        fields << (item ? item->text().trimmed() : QString());
    }
    while (!fields.isEmpty() && fields.constLast().isEmpty()) fields.removeLast();
    return fields;
}

QString TFDExch::specialFieldTag() const {
    const QString tag = SPFDEdit ? SPFDEdit->text().trimmed() : QString();
    return tag.isEmpty() ? defaultText(QStringLiteral("SPFDEdit")) : tag;
}

void TFDExch::AhnListClick() { PutSelectedFieldIntoGrid(AhnList, AhnGrid); }
void TFDExch::EheListClick() { PutSelectedFieldIntoGrid(EheList, EheGrid); }

void TFDExch::PutSelectedFieldIntoGrid(QListWidget* list, QTableWidget* grid) {
    QListWidgetItem* item = list->currentItem();
    const int row = grid->currentRow();
    // Needs a current row in the grid; until one is chosen a click in the list does nothing.
    if (!item || row < 0) return;
    grid->setItem(row, 1, new QTableWidgetItem(item->text()));
}

void TFDExch::FillSpecialFieldGrid(QTableWidget* grid, const QString& table, bool allFields, QListWidget* list) {
    // The height is divided by 18, which leaves room beyond the 16 rows for the header, so a grid
    // 360 high gets rows of 20. For a width of 300 the columns become 60 and 236, which leaves 4
    // spare. The lower limits of 12 and 10 hold for a very small grid.
    const int rowHeight = qMax(12, grid->height() / 18);
    for (int r = 0; r < grid->rowCount(); ++r) grid->setRowHeight(r, rowHeight);
    const int u = qMax(10, grid->width() / 5);
    grid->setColumnWidth(0, u);
    grid->setColumnWidth(1, 4 * u - 4);
    // Cleared before the checks, so that a closed database leaves an empty list and not the fields
    // of the last one.
    list->clear();
    if (!database_ || !database_->isDatabaseOpen()) return;
    db::Table* t = table == familydb::tables::Ahnen ? database_->ATab : database_->ETab;
    if (!t || !t->isActive()) return;
    for (const db::FieldDef& f : t->definition().fields) {
        const bool text = f.type == db::FieldType::Alpha && f.size > 1;
        const bool memo = f.type == db::FieldType::Memo;
        if (!text && !memo) continue;
        // Alpha fields with Dat or Ort in the name appear only with mFelder checked. The match
        // respects case, and memo fields skip it.
        if (!allFields && text && (f.name.contains(QLatin1String("Dat")) || f.name.contains(QLatin1String("Ort"))))
            continue;
        list->addItem(f.name);
    }
}

// ---------------------------------------------------------------- external programs

exchange::CommandResult TFDExch::ExecCmdLine(const QString& workDir, const QString& program, const QStringList& arguments,
                                             const QString& statusText) {
    exchange::CommandRunner runner;
    QString before;
    runner.showStatus = [this, &before](const QString& text) {
        if (!text.isEmpty()) {
            // A non-empty text marks the start: the shown text is saved and the cancel button
            // appears. The empty text ends it and puts the saved text back, so the two have to
            // come in pairs.
            before = SBar1Panel0->text();
            SBar1Panel0->setText(text);
            CmdAbortBtn->setVisible(true);
        } else {
            SBar1Panel0->setText(before);
            CmdAbortBtn->setVisible(false);
        }
    };
    // Reset first, or a cancel left from an earlier run would be reported to this one.
    cmdCancel_ = false;
    // Reads the member anew at each call, so a cancel set while the program runs is seen.
    runner.cancelRequested = [this] { return cmdCancel_; };
    return runner.ExecCmdLine(workDir, program, arguments, statusText);
}
