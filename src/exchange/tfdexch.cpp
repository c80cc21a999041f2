/*
 * Builds the data exchange window with its import tab, translates between that tab's controls and
 * an ImportOptions value, and draws the progress that running jobs report. The constructor creates
 * the tabs and the foot first and installs the window as progress receiver last, since
 * showProgress writes straight into the foot's widgets. Radio groups are plain group boxes whose
 * button ids equal the item index, and the option enums are cast from and to that index. Clicks by
 * the user go on to storeExportOption, whereas setImportOptions only changes the controls.
 */
#include "exchange/tfdexch.h"

#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace exchange::gedcom;

TFDExch::TFDExch(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FDExch"));
    setWindowTitle(QStringLiteral("Datenaustausch"));
    setAcceptDrops(true);
    WTab = new db::Table(this);
    WTab->setObjectName(QStringLiteral("WTab"));

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildImportTab(), QStringLiteral("&Grundeinstellungen / Start"));
    PageControl1->addTab(buildExportTab(), QStringLiteral("&Export"));
    installOwnFormatImportButton();
    PageControl1->addTab(buildTagTab(), QStringLiteral("GEDCOM-&Unterstrich-Felder"));
    PageControl1->addTab(buildBackupTab(), QStringLiteral("&DatenSicherung"));
    PageControl1->addTab(buildCopyTab(), QStringLiteral("&Kopieren"));
    PageControl1->addTab(buildSpecialFieldTab(), QStringLiteral("GEDCOM-Spezial&Felder"));
    layout->addWidget(PageControl1);

    auto* backup = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    backup->addRow(QStringLiteral("Letzte Sicherung"), Edit1);
    backup->addRow(QStringLiteral("Letzte Wiederherstellung"), Edit2);
    layout->addLayout(backup);

    PBar1 = new QProgressBar(this);
    PBar1->setObjectName(QStringLiteral("PBar1"));
    PBar1->setRange(0, 1500);
    PBar1->setValue(0);
    layout->addWidget(PBar1);
    SBar1 = new QStatusBar(this);
    SBar1->setObjectName(QStringLiteral("SBar1"));
    SBar1->setSizeGripEnabled(false);
    SBar1Panel0 = new QLabel(SBar1);
    SBar1Panel0->setObjectName(QStringLiteral("SBar1Panel0"));
    SBar1->addWidget(SBar1Panel0, 1);
    layout->addWidget(SBar1);
    CmdAbortBtn = new QPushButton(QStringLiteral("Abbrechen"), SBar1);
    CmdAbortBtn->setObjectName(QStringLiteral("CmdAbortBtn"));
    CmdAbortBtn->setVisible(false);
    SBar1->addPermanentWidget(CmdAbortBtn);
    // The click only raises a flag; it takes effect only if the code waiting for the program keeps
    // handling events and looks at the flag.
    connect(CmdAbortBtn, &QPushButton::clicked, this, [this] { cmdCancel_ = true; });

    // The window shows the progress of every exchange run.
    previousProgressView_ = ui::setProgressView(
        [this](const QString& text, int maximum, int position) { showProgress(text, maximum, position); });
}

TFDExch::~TFDExch() {
    // The installed view captures this window, so it must be taken out before the widgets go.
    // Putting the saved one back assumes that views are removed in the reverse order of their
    // setting.
    ui::setProgressView(std::move(previousProgressView_));
}

// The name becomes the object name, which for the import tab's boxes is also the key under which a
// click is stored.
QCheckBox* TFDExch::checkBox(const QString& name, const QString& caption, bool checked) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

// Returns a group with no button checked, so itemIndex answers -1 until a choice is made. The
// button group is a child of the box and is found there by type; a second QButtonGroup inside the
// box would make that lookup ambiguous.
QGroupBox* TFDExch::radioGroup(const QString& name, const QString& caption, const QStringList& items) {
    auto* group = new QGroupBox(caption, this);
    group->setObjectName(name);
    auto* buttons = new QButtonGroup(group);
    buttons->setObjectName(name + QStringLiteral("Buttons"));
    auto* l = new QVBoxLayout(group);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], group);
        b->setObjectName(name + u'_' + QString::number(i));
        // The explicit id makes the list position the item index: three items get the ids 0, 1 and
        // 2. Without it Qt would assign negative ids.
        buttons->addButton(b, i);
        l->addWidget(b);
    }
    return group;
}

int TFDExch::itemIndex(const QGroupBox* group) const {
    const auto* buttons = group ? group->findChild<QButtonGroup*>() : nullptr;
    return buttons ? buttons->checkedId() : -1;
}

void TFDExch::setItemIndex(QGroupBox* group, int index) {
    auto* buttons = group ? group->findChild<QButtonGroup*>() : nullptr;
    if (!buttons) return;
    // An index without a button leaves the present choice as it is; a valid one unchecks the
    // others, as a button group is exclusive by default.
    if (QAbstractButton* b = buttons->button(index)) b->setChecked(true);
}

QWidget* TFDExch::buildImportTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* grid = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    grid->addLayout(left);
    grid->addLayout(right);

    // The controls start at the catalogue's defaults; opening the window shows the store's values.
    const ImportOptions start;
    SignBox = checkBox(optionnames::SignBox, captions::SignBox, start.SignBox);
    SignBox->setToolTip(captions::SignBoxHint);
    nQuTab = checkBox(optionnames::nQuTab, captions::nQuTab, start.nQuTab);
    nQuTab->setToolTip(captions::nQuTabHint);
    imSPFD = checkBox(optionnames::imSPFD, captions::imSPFD, start.imSPFD);
    OrtTabGroup = radioGroup(optionnames::OrtTabGroup, captions::OrtTabGroup, PlaceModeItems());
    gcCharSet = radioGroup(optionnames::gcCharSet, captions::gcCharSet, CharsetItems());
    FamGrp = radioGroup(optionnames::FamGrp, captions::FamGrp, FamilyModeItems());
    mCopyMed = checkBox(optionnames::mCopyMed, captions::mCopyMed, start.mCopyMed);
    mCopyDubl = checkBox(optionnames::mCopyDubl, captions::mCopyDubl, start.mCopyDubl);
    auto* ignore = new QGroupBox(captions::Ignore, page);
    ignore->setObjectName(QStringLiteral("IgnoreGroup"));
    auto* ignoreLayout = new QVBoxLayout(ignore);
    mNO_UID = checkBox(optionnames::mNO_UID, captions::mNO_UID, start.mNO_UID);
    mNO_FREL = checkBox(optionnames::mNO_FREL, captions::mNO_FREL, start.mNO_FREL);
    mNO_MREL = checkBox(optionnames::mNO_MREL, captions::mNO_MREL, start.mNO_MREL);
    mNo_STAT = checkBox(optionnames::mNo_STAT, captions::mNo_STAT, start.mNo_STAT);
    for (QCheckBox* b : {mNO_UID, mNO_FREL, mNO_MREL, mNo_STAT}) ignoreLayout->addWidget(b);
    mHeadLst = checkBox(optionnames::mHeadLst, captions::mHeadLst, start.mHeadLst);
    RadioGroup2 = radioGroup(optionnames::RadioGroup2, captions::RadioGroup2, NsfxItems());
    nurListe = checkBox(optionnames::nurListe, captions::nurListe, start.nurListe);

    for (QWidget* w : std::initializer_list<QWidget*>{SignBox, nQuTab, imSPFD, OrtTabGroup, gcCharSet, FamGrp})
        left->addWidget(w);
    for (QWidget* w : std::initializer_list<QWidget*>{mCopyMed, mCopyDubl, ignore, mHeadLst, RadioGroup2, nurListe})
        right->addWidget(w);

    // The hint of the family decoding follows its choice (the log header names it).
    connect(FamGrp->findChild<QButtonGroup*>(), &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A change of choice toggles two buttons, the old one off and the new one on; only the
        // latter may set the hint. The cast relies on the items standing in the order of the enum.
        if (on) FamGrp->setToolTip(FamilyModeHint(static_cast<FamilyMode>(id)));
    });

    GedComImpBtn = new QPushButton(QStringLiteral("GEDCOM &5.5.1"), page);
    GedComImpBtn->setObjectName(QStringLiteral("GedComImpBtn"));
    GedComImpBtn->setEnabled(false);  // until the main window hands over the database
    connect(GedComImpBtn, &QPushButton::clicked, this, [this] { GedComImpBtnClick(); });
    GCxmlImpBtn = new QPushButton(QStringLiteral("GEDCOM &6.0"), page);
    GCxmlImpBtn->setObjectName(QStringLiteral("GCxmlImpBtn"));
    GCxmlImpBtn->setEnabled(false);  // until the main window hands over the database
    connect(GCxmlImpBtn, &QPushButton::clicked, this, [this] { GCxmlImpBtnClick(); });
    AbortBtn = new QPushButton(QStringLiteral("Abbruch"), page);
    AbortBtn->setObjectName(QStringLiteral("AbortBtn"));
    connect(AbortBtn, &QPushButton::clicked, this, [this] { AbortBtnClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(GedComImpBtn);
    buttons->addWidget(GCxmlImpBtn);
    buttons->addWidget(AbortBtn);
    right->addLayout(buttons);
    right->addWidget(new QLabel(QStringLiteral("Einsender:"), page));
    Memo2 = new QPlainTextEdit(page);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    right->addWidget(Memo2);

    // Gives the radio groups their first choice. The click signals connected below come from the
    // user and not from setChecked, so neither this call nor a later setImportOptions writes to
    // the store.
    setImportOptions(start);
    // What the user chooses is kept in the option store, which a run without the window reads.
    for (QCheckBox* b : {SignBox, nQuTab, imSPFD, mCopyMed, mCopyDubl, mNO_UID, mNO_FREL, mNO_MREL, mNo_STAT, mHeadLst, nurListe})
        connect(b, &QCheckBox::clicked, this, [this, b](bool on) { storeExportOption(b->objectName(), on); });
    // The stored value is the item index: choosing the second family mode stores 1 under the
    // object name of FamGrp.
    for (QGroupBox* g : {OrtTabGroup, gcCharSet, FamGrp, RadioGroup2})
        connect(g->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, this,
                [this, g](int id) { storeExportOption(g->objectName(), id); });
    return page;
}

// The result is a snapshot: clicks made after the call do not reach it. Its last three fields come
// from the special-field page, not from the import tab.
ImportOptions TFDExch::importOptions() const {
    ImportOptions o;
    o.SignBox = SignBox->isChecked();
    // With nothing checked itemIndex gives -1, which qMax turns into 0, the first item, so the
    // cast never receives a negative number.
    o.OrtTabGroup = static_cast<PlaceMode>(qMax(0, itemIndex(OrtTabGroup)));
    o.nQuTab = nQuTab->isChecked();
    o.imSPFD = imSPFD->isChecked();
    o.gcCharSet = static_cast<CharsetChoice>(qMax(0, itemIndex(gcCharSet)));
    o.FamGrp = static_cast<FamilyMode>(qMax(0, itemIndex(FamGrp)));
    o.mCopyMed = mCopyMed->isChecked();
    o.mCopyDubl = mCopyDubl->isChecked();
    o.mNO_UID = mNO_UID->isChecked();
    o.mNO_FREL = mNO_FREL->isChecked();
    o.mNO_MREL = mNO_MREL->isChecked();
    o.mNo_STAT = mNo_STAT->isChecked();
    o.mHeadLst = mHeadLst->isChecked();
    o.nsfxToGivenName = itemIndex(RadioGroup2) == 1;
    o.nurListe = nurListe->isChecked();
    o.specialFieldTag = specialFieldTag();
    o.personSpecialFields = specialFieldColumn(AhnGrid);
    o.unionSpecialFields = specialFieldColumn(EheGrid);
    return o;
}

// Leaves the special-field tag and the two field columns alone, so handing back a value from
// importOptions restores the import tab's controls but not the special-field page.
void TFDExch::setImportOptions(const ImportOptions& o) {
    SignBox->setChecked(o.SignBox);
    setItemIndex(OrtTabGroup, int(o.OrtTabGroup));
    nQuTab->setChecked(o.nQuTab);
    imSPFD->setChecked(o.imSPFD);
    setItemIndex(gcCharSet, int(o.gcCharSet));
    setItemIndex(FamGrp, int(o.FamGrp));
    // Set here as well, because the toggle signal stays silent when the wanted family mode is
    // already checked.
    FamGrp->setToolTip(FamilyModeHint(o.FamGrp));
    mCopyMed->setChecked(o.mCopyMed);
    mCopyDubl->setChecked(o.mCopyDubl);
    mNO_UID->setChecked(o.mNO_UID);
    mNO_FREL->setChecked(o.mNO_FREL);
    mNO_MREL->setChecked(o.mNO_MREL);
    mNo_STAT->setChecked(o.mNo_STAT);
    mHeadLst->setChecked(o.mHeadLst);
    setItemIndex(RadioGroup2, o.nsfxToGivenName ? 1 : 0);
    nurListe->setChecked(o.nurListe);
}

void TFDExch::showProgress(const QString& text, int maximum, int position) {
    SBar1Panel0->setText(text);
    // A range of 0 to 0 would make Qt show a busy indicator, so a run with maximum 0 gets the
    // range 0 to 1.
    PBar1->setMaximum(qMax(1, maximum));
    // QProgressBar ignores values beyond its range; with maximum 200 a position of 205 is shown as
    // 200 instead of being dropped.
    const int value = qMin(position, PBar1->maximum());
    if (value != PBar1->value()) {
        // The bar paints itself at once for every value; a run that moves it for each record
        // paints it at most every 40 ms at once, else with the next events it handles.
        const bool paintNow = !progressPainted_.isValid() || progressPainted_.elapsed() >= 40;
        // Switching updates off suppresses the repaint inside setValue; switching them on again
        // below schedules an ordinary one, so the new value is not lost. With a call every 10 ms
        // after a painting at 0, those at 10, 20 and 30 wait and the one at 40 paints.
        if (!paintNow) PBar1->setUpdatesEnabled(false);
        PBar1->setValue(value);
        if (paintNow) progressPainted_.start();
        else PBar1->setUpdatesEnabled(true);
    }
    // A new step shows its text and its empty bar at once: only they changed here, and the
    // whole window painted for every step cost more than a short step itself.
    if (position == 0) {
        SBar1Panel0->repaint();
        PBar1->repaint();
    }
}
