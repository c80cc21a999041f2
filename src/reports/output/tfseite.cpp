/*
 * Builds the page setup dialog in code and moves its choices between the controls and a PageParams
 * value: params() reads the controls, setParams() fills them. The buttons and menu entries take
 * the value from params() and hand it to a template or settings function, or put a changed one
 * back through setParams(). The constructor starts from the stored choices and done() writes them
 * back. While loading_ is set, changes made by code do not start the paper format or orientation
 * handlers; previousOrientation_ remembers which way the sizes stand, so that only a real turn of
 * the page swaps them.
 */
#include "reports/output/tfseite.h"

#include "common/fileservices.h"
#include "familydb/programcontext.h"
#include "platform/interaction/interaction.h"
#include "settings/settingsio.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace reports;

namespace {

// The button ids are the positions in items, so checkedId() gives the number that PageParams keeps
// and button(value) leads back to the button. The list must not be empty, since button(0) is used
// without a test. When first is given, it receives the button with id 0, whose text the dialog
// changes later.
QButtonGroup* radioGroup(QWidget* parent, QBoxLayout* layout, const QString& name, const QStringList& items,
                         QRadioButton** first = nullptr) {
    auto* group = new QButtonGroup(parent);
    group->setObjectName(name);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], parent);
        b->setObjectName(name + QString::number(i));
        group->addButton(b, i);
        layout->addWidget(b);
        if (i == 0 && first)
            *first = b;
    }
    group->button(0)->setChecked(true);
    return group;
}

}  // namespace

TFSeite::TFSeite(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FSeite"));
    setWindowTitle(QStringLiteral("Seitenvorlage einrichten"));
    auto* top = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    QMenu* menu = menuBar->addMenu(QStringLiteral("&Datei"));
    QAction* save = menu->addAction(QStringLiteral("Einstellungen speichern ..."));
    save->setObjectName(QStringLiteral("Einstellungenspeichernunter1"));
    QAction* load = menu->addAction(QStringLiteral("Einstellungen laden ..."));
    load->setObjectName(QStringLiteral("Einstellungenladen1"));
    top->setMenuBar(menuBar);
    connect(save, &QAction::triggered, this, &TFSeite::Einstellungenspeichernunter1Click);
    connect(load, &QAction::triggered, this, &TFSeite::Einstellungenladen1Click);

    auto* grid = new QGridLayout;
    top->addLayout(grid);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("Times New Roman"), QStringLiteral("Arial"), QStringLiteral("Garamond")});
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems({QStringLiteral("  8 pt"), QStringLiteral("  9 pt"), QStringLiteral("10 pt"),
                         QStringLiteral("11 pt"), QStringLiteral("12 pt")});
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("DIN A4  210 x 297 mm"), QStringLiteral("Buch     170 x 240 mm"),
                         QStringLiteral("Benutzerdefiniert")});
    grid->addWidget(new QLabel(QStringLiteral("Schrift"), this), 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Größe"), this), 0, 2);
    grid->addWidget(ComboBox3, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Papierformat"), this), 1, 0);
    grid->addWidget(ComboBox1, 1, 1, 1, 3);

    auto* boxes = new QHBoxLayout;
    top->addLayout(boxes);
    const auto box = [&](const QString& title) {
        auto* g = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(g);
        boxes->addWidget(g);
        return l;
    };
    RadioGroup2 = radioGroup(this, box(QStringLiteral("Orientierung")), QStringLiteral("RadioGroup2"),
                             {QStringLiteral("Hochformat"), QStringLiteral("Querformat")});
    RadioGroup1 = radioGroup(this, box(QStringLiteral("Seiten")), QStringLiteral("RadioGroup1"),
                             {QStringLiteral("Standard"), QStringLiteral("Gerade/ungerade anders")});
    RadioGroup3 = radioGroup(this, box(QStringLiteral("Ort")), QStringLiteral("RadioGroup3"),
                             {QStringLiteral("Kopfzeile"), QStringLiteral("Fußzeile")});
    RadioGroup4 = radioGroup(this, box(QStringLiteral("Position")), QStringLiteral("RadioGroup4"),
                             {QStringLiteral("Rechts"), QStringLiteral("Zentriert")}, &posFirst);

    auto* sizes = new QGridLayout;
    top->addLayout(sizes);
    // The rows stand in display order, while index is the number that names the field and its
    // place in Edit; params() and setParams() rely on these numbers, so a row can move but must
    // keep its index.
    const struct {
        int index;
        const char* label;
        int max;
    } edits[] = {{7, "Breite", 300}, {6, "Höhe", 300}, {1, "Oben", 150},  {4, "Unten", 150}, {2, "Links", 150},
                 {5, "Rechts", 150}, {3, "Bundsteg", 150}, {8, "Kopfzeile", 150}, {9, "Fußzeile", 150}};
    int row = 0;
    for (const auto& e : edits) {
        auto* label = new QLabel(QString::fromUtf8(e.label), this);
        // These two captions are kept because they change with two-sided pages.
        if (e.index == 2)
            leftLabel = label;
        if (e.index == 5)
            rightLabel = label;
        auto* spin = new QSpinBox(this);
        spin->setObjectName(QStringLiteral("Edit") + QString::number(e.index));
        // QSpinBox pulls a value set later into this range, so a stored paper width of 320 would
        // show and be read back as 300.
        spin->setRange(0, e.max);
        spin->setSuffix(QStringLiteral(" mm"));
        Edit[e.index] = spin;
        // Three fields share a grid row, each with a label column and a value column: "Links"
        // comes fifth, so row is 4 and it lands in grid row 1, columns 2 and 3.
        sizes->addWidget(label, row / 3, (row % 3) * 2);
        sizes->addWidget(spin, row / 3, (row % 3) * 2 + 1);
        ++row;
        connect(spin, &QSpinBox::valueChanged, this, &TFSeite::Edit1Change);
    }
    CheckBox3 = new QCheckBox(QStringLiteral("Abgrenzungslinien"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox1 = new QCheckBox(QStringLiteral("Dateiname"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Datum"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto* checks = new QHBoxLayout;
    checks->addWidget(CheckBox3);
    checks->addWidget(CheckBox1);
    checks->addWidget(CheckBox2);
    top->addLayout(checks);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    top->addWidget(Label1);
    top->addWidget(Label2);

    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    const auto button = [&](const QString& name, const QString& text, void (TFSeite::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(QStringLiteral("Button1"), QStringLiteral("Übernehmen"), &TFSeite::Button1Click);
    button(QStringLiteral("Button2"), QStringLiteral("Aktuelle Seitenvorlage laden"), &TFSeite::Button2Click);
    button(QStringLiteral("Button3"), QStringLiteral("Voreinstellungen"), &TFSeite::Button3Click);

    // Connected only now that the controls exist: filling ComboBox1 already moved its index from
    // -1 to 0, and ComboBox1Change would then have read spin boxes that were still null.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFSeite::ComboBox1Change);
    connect(RadioGroup1, &QButtonGroup::idClicked, this, &TFSeite::RadioGroup1Click);
    connect(RadioGroup2, &QButtonGroup::idClicked, this, &TFSeite::RadioGroup2Click);

    previousOrientation_ = 0;
    setParams(ReadPageParams(PageParamsIniPath()));
}

TFSeite::~TFSeite() = default;

PageParams TFSeite::params() const {
    PageParams p;
    p.fontIndex = ComboBox2->currentIndex();
    p.sizeIndex = ComboBox3->currentIndex();
    p.orientation = RadioGroup2->checkedId();
    p.sides = RadioGroup1->checkedId();
    p.paperFormat = ComboBox1->currentIndex();
    p.pageNumberPlace = RadioGroup3->checkedId();
    p.pageNumberPos = RadioGroup4->checkedId();
    p.paperWidth = Edit[7]->value();
    p.paperHeight = Edit[6]->value();
    p.top = Edit[1]->value();
    p.bottom = Edit[4]->value();
    p.left = Edit[2]->value();
    p.right = Edit[5]->value();
    p.gutter = Edit[3]->value();
    p.headerDist = Edit[8]->value();
    p.footerDist = Edit[9]->value();
    p.rules = CheckBox3->isChecked();
    p.fileName = CheckBox1->isChecked();
    p.date = CheckBox2->isChecked();
    return p;
}

// The orientation, sides and page number values must be ids that their groups have, 0 or 1, since
// button() returns null for others.
void TFSeite::setParams(const PageParams& p) {
    const bool wasLoading = loading_;
    loading_ = true;
    ComboBox2->setCurrentIndex(p.fontIndex);
    ComboBox3->setCurrentIndex(p.sizeIndex);
    RadioGroup2->button(p.orientation)->setChecked(true);
    // Without this the next click would be compared with the old orientation: after loading 1 over
    // 0, a click on "Hochformat" would seem no change and leave the sizes unswapped.
    previousOrientation_ = p.orientation;
    RadioGroup1->button(p.sides)->setChecked(true);
    // With loading_ set, the index change does not run ComboBox1Change on half-filled controls.
    ComboBox1->setCurrentIndex(p.paperFormat);
    RadioGroup3->button(p.pageNumberPlace)->setChecked(true);
    RadioGroup4->button(p.pageNumberPos)->setChecked(true);
    Edit[7]->setValue(p.paperWidth);
    Edit[6]->setValue(p.paperHeight);
    Edit[1]->setValue(p.top);
    Edit[4]->setValue(p.bottom);
    Edit[2]->setValue(p.left);
    Edit[5]->setValue(p.right);
    Edit[3]->setValue(p.gutter);
    Edit[8]->setValue(p.headerDist);
    Edit[9]->setValue(p.footerDist);
    CheckBox3->setChecked(p.rules);
    CheckBox1->setChecked(p.fileName);
    CheckBox2->setChecked(p.date);
    loading_ = wasLoading;
    // setChecked does not emit idClicked, so the captions are brought into line by hand;
    // Edit1Change then computes the labels from the full set.
    RadioGroup1Click();
    Edit1Change();
}

void TFSeite::Button1Click() {
    QString path;
    if (!WritePageTemplate(params(), UserHeaderDir(), &path))
        ui::interaction().showMessage(3, QStringLiteral("Datei ist in Gebrauch."));
}

void TFSeite::Button2Click() {
    const PageParams current = params();
    const QString name = current.orientation == 1 ? QStringLiteral("AL_SEITE_Q") : QStringLiteral("AL_SEITE");
    // Starting from the current choices keeps whatever ReadPageTemplate does not set. On failure p
    // is dropped and the controls stay as they were.
    PageParams p = current;
    if (!ReadPageTemplate(FindPageTemplate(name), p)) {
        ui::interaction().showMessage(3, QStringLiteral("Datei konnte nicht geöffnet werden."));
        return;
    }
    setParams(p);
}

void TFSeite::Button3Click() {
    PageParams p = params();
    p.setPresets();
    setParams(p);
}

void TFSeite::Einstellungenspeichernunter1Click() {
    ui::FileChoice c;
    c.title = QStringLiteral("Einstellungen speichern");
    c.folder = settings::settingsPlaces().settingsDir;
    c.proposedName = UniqueFileName(c.folder, QStringLiteral("SeitenEinst1.opt"), true);
    c.filters = {QStringLiteral("Optionen (*.opt)")};
    c.defaultSuffix = QStringLiteral("opt");
    const QString path = ui::interaction().chooseSaveFile(c);
    if (path.isEmpty())
        return;
    if (!WritePageParams(params(), path))
        ui::interaction().showMessage(2, QStringLiteral("Ini-Datei ") + path + QStringLiteral(" kann nicht geschrieben werden!"));
}

void TFSeite::Einstellungenladen1Click() {
    ui::FileChoice c;
    c.title = QStringLiteral("PersonenOptionen laden");
    c.folder = settings::settingsPlaces().settingsDir;
    c.proposedName = QStringLiteral("SeitenEinst1");
    c.filters = {QStringLiteral("Optionen (*.opt)")};
    const QString path = ui::interaction().chooseOpenFile(c);
    // An empty path or a file that does not exist leaves the controls untouched.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    setParams(ReadPageParams(path));
}

// applyPaperFormat works on a copy, and only width and height are taken from it; the other
// controls keep their values whatever it changes.
void TFSeite::ComboBox1Change() {
    if (loading_)
        return;
    PageParams p = params();
    p.applyPaperFormat();
    loading_ = true;
    Edit[7]->setValue(p.paperWidth);
    Edit[6]->setValue(p.paperHeight);
    loading_ = false;
    Edit1Change();
}

// Changes captions only, not the numbers: with two-sided pages Edit2 holds the inner margin and
// Edit5 the outer one.
void TFSeite::RadioGroup1Click() {
    const bool twoSided = RadioGroup1->checkedId() == 1;
    leftLabel->setText(twoSided ? QStringLiteral("Innen") : QStringLiteral("Links"));
    rightLabel->setText(twoSided ? QStringLiteral("Außen") : QStringLiteral("Rechts"));
    posFirst->setText(twoSided ? QStringLiteral("Außen") : QStringLiteral("Rechts"));
}

// A click on the button already checked also arrives here; the comparison keeps it from swapping.
// Turning 210 x 297 puts 297 into the width and then the saved 210 into the height. Both fields
// reach to 300, so the swap loses nothing.
void TFSeite::RadioGroup2Click() {
    const int orientation = RadioGroup2->checkedId();
    if (orientation != previousOrientation_ && !loading_) {
        const int w = Edit[7]->value();
        loading_ = true;
        Edit[7]->setValue(Edit[6]->value());
        Edit[6]->setValue(w);
        loading_ = false;
        Edit1Change();
    }
    previousOrientation_ = orientation;
}

// loading_ does not hold this back: within setParams it runs for each field whose value changes,
// with later ones still old, until the last call there settles both labels.
void TFSeite::Edit1Change() {
    const PageParams p = params();
    Label1->setText(TypeAreaLabel(p));
    Label2->setText(TypeAreaRatioLabel(p));
}

// Each showing applies the paper format again, because setParams holds ComboBox1Change back and
// stored sizes may not fit the stored format.
void TFSeite::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ComboBox1Change();
    Edit1Change();
}

// accept(), reject() and closing the window all end in done(), so the choices are kept even after
// Escape. A failed write is reported, but the dialog closes all the same.
void TFSeite::done(int result) {
    if (!WritePageParams(params(), PageParamsIniPath()))
        ui::interaction().showMessage(2, QStringLiteral("Ini-Datei ") + PageParamsIniPath() +
                                             QStringLiteral(" kann nicht geschrieben werden!"));
    QDialog::done(result);
}
