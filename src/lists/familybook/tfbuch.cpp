/*
 * Builds the window in which a family book or house book is set up, and keeps its widgets and the
 * settings object in step. showSettings() carries the values into the widgets and takeSettings()
 * carries them back; the methods that choose a file, test a query or start the book call
 * takeSettings() first. The check boxes sit in a map under their option names, so both directions
 * treat them in one loop, while the other fields are named one by one. Small handlers enable, hide
 * or untick what depends on another choice. The place look-up, the group definition and the run
 * itself are callbacks that may be unset.
 */
#include "lists/familybook/tfbuch.h"

#include "common/fileservices.h"
#include "lists/familybook/fbsets.h"
#include "platform/interaction/interaction.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lists::familybook {

namespace k = keys;

namespace {

const QString kCaption = QStringLiteral("Familienbuch erstellen");

// Returns the widget in its own type, so that making, naming and assigning it fit in one
// expression.
template <typename W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// The range also corrects loaded values, because the box pulls a number into its limits: a TabCtr
// of 500 in a file shows as 75, and the next takeSettings() stores 75.
QSpinBox* spin(const QString& name, int low, int high) {
    auto* s = named(new QSpinBox, name);
    s->setRange(low, high);
    return s;
}

}  // namespace

TFBuch::TFBuch(const QString& databaseDir, const QString& programDir, ui::Interaction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      databaseDir_(databaseDir), ui_(ui), settings_(databaseDir, programDir) {
    setObjectName(QStringLiteral("TFBuch"));
    setWindowTitle(kCaption);
    // Closing destroys the window, so it has to be created with new, and a pointer kept elsewhere
    // does not stay valid after close().
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 0, 4, 0);
    menu_ = new QMenuBar(this);
    QMenu* datei = menu_->addMenu(QStringLiteral("&Datei"));
    // The number picks the kind of file in both handlers: 1 for the place list, 2 for the full
    // settings.
    datei->addAction(QStringLiteral("Orteliste laden..."), this, [this] { Einstellungenladen1Click(1); });
    datei->addAction(QStringLiteral("Orteliste speichern..."), this, [this] { Einstellungenspeichern1Click(1); });
    datei->addSeparator();
    datei->addAction(QStringLiteral("Einstellungen laden..."), this, [this] { Einstellungenladen1Click(2); });
    datei->addAction(QStringLiteral("Einstellungen speichern..."), this, [this] { Einstellungenspeichern1Click(2); });
    top->setMenuBar(menu_);

    auto* grid = new QGridLayout;
    top->addLayout(grid);

    // heading and places
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Überschrift:")));
    Edit3 = named(new QLineEdit, QStringLiteral("Edit3"));
    left->addWidget(Edit3);
    left->addWidget(new QLabel(QStringLiteral("Orte (für SQL-Abfragen):")));
    // The places stand in column 1; loading, saving and the look-up all leave column 0 alone. The
    // row count has to match PlaceRows, as showSettings() and takeSettings() run over that many
    // rows.
    OrteBox = named(new QTableWidget(PlaceRows, 2), QStringLiteral("OrteBox"));
    OrteBox->horizontalHeader()->hide();
    OrteBox->verticalHeader()->setSectionsMovable(true);
    OrteBox->setColumnWidth(0, 12);
    OrteBox->setColumnWidth(1, 118);
    OrteBox->setMaximumWidth(210);
    // F12 reaches the list both on a cell and from an open cell editor (the editor leaves
    // the key to its view).
    OrteBox->installEventFilter(this);
    Edit3->setMaximumWidth(210);
    left->addWidget(OrteBox, 1);
    left->addWidget(check(nullptr, k::mAlleOrte, QStringLiteral("alle Orte")));
    grid->addLayout(left, 0, 0, 3, 1);

    // sets
    auto* sets = new QGroupBox(QStringLiteral("Mengen"));
    auto* sl = new QGridLayout(sets);
    M1Btn = named(new QPushButton(QStringLiteral("Menge1...")), QStringLiteral("M1Btn"));
    M2Btn = named(new QPushButton(QStringLiteral("Menge2...")), QStringLiteral("M2Btn"));
    // M11 and M21 take the row count of a picked table, M12 and M22 its path.
    M11 = named(new QLabel, QStringLiteral("M11"));
    M12 = named(new QLabel, QStringLiteral("M12"));
    M21 = named(new QLabel, QStringLiteral("M21"));
    M22 = named(new QLabel, QStringLiteral("M22"));
    sl->addWidget(M1Btn, 0, 0);
    sl->addWidget(M11, 0, 1);
    sl->addWidget(check(nullptr, k::genM1, QStringLiteral("erzeugen")), 0, 2);
    sl->addWidget(M12, 1, 0, 1, 3);
    sl->addWidget(M2Btn, 2, 0);
    sl->addWidget(M21, 2, 1);
    sl->addWidget(check(nullptr, k::genM2, QStringLiteral("erzeugen")), 2, 2);
    sl->addWidget(M22, 3, 0, 1, 3);
    sl->addWidget(new QLabel(QStringLiteral("Menge 3, für Häuserchronik")), 4, 0);
    sl->addWidget(check(nullptr, k::genM3, QStringLiteral("erzeugen")), 4, 1);
    sl->addWidget(check(nullptr, k::mSeqRel, QStringLiteral("Folge-Verwandtschaft")), 4, 2);
    Label8 = named(new QLabel, QStringLiteral("Label8"));
    sl->addWidget(Label8, 5, 2);
    Button5 = named(new QPushButton(QStringLiteral("SQL-Anweisungen...")), QStringLiteral("Button5"));
    A3 = named(new QLabel, QStringLiteral("A3"));
    sl->addWidget(Button5, 5, 0);
    sl->addWidget(A3, 5, 1);
    // CheckBox1 is no option. It lands in the map with the other boxes, and the has() tests in
    // showSettings() and takeSettings() pass it by, so its state is neither loaded nor saved.
    auto* testBox = check(nullptr, QStringLiteral("CheckBox1"), QStringLiteral("Abfragetest"));
    sl->addWidget(testBox, 6, 0);
    testPanel_ = new QWidget;
    auto* tl = new QHBoxLayout(testPanel_);
    tl->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, const char*> tests[] = {
        {"Button1", "Menge1"}, {"Button2", "Menge2p"}, {"Button3", "Menge2e"}, {"Button4", "Menge3"}};
    for (const auto& [name, caption] : tests) {
        auto* b = named(new QPushButton(QString::fromUtf8(caption)), QString::fromUtf8(name));
        tl->addWidget(b);
        // The lambda needs its own copy of the caption, because the loop variable is gone by the
        // time of a click.
        const QString c = QString::fromUtf8(caption);
        connect(b, &QPushButton::clicked, this, [this, c] {
            if (c == QLatin1String("Menge1"))
                QueryTestClick(settings_.checked(k::mHBuch) ? HBMenge1 : FBMenge1);
            else if (c == QLatin1String("Menge2p")) QueryTestClick(FBMenge2p);
            else if (c == QLatin1String("Menge2e")) QueryTestClick(FBMenge2e);
            else QueryTestClick(FBMenge3);
        });
    }
    // Matches the unticked box by hand, since toggled() comes only when the state changes.
    testPanel_->hide();
    sl->addWidget(testPanel_, 7, 0, 1, 3);
    connect(testBox, &QCheckBox::toggled, testPanel_, &QWidget::setVisible);
    grid->addWidget(sets, 0, 1, 1, 2);

    // options
    auto* general = new QGroupBox(QStringLiteral("allgemein"));
    auto* gl = new QGridLayout(general);
    gl->addWidget(check(nullptr, k::mHBuch, QStringLiteral("Häuserbuch")), 0, 0);
    gl->addWidget(check(nullptr, k::m2spaltig, QStringLiteral("2-spaltig")), 0, 1);
    gl->addWidget(check(nullptr, k::mKeep, QStringLiteral("Blöcke nicht trennen")), 1, 0);
    gl->addWidget(check(nullptr, k::mKoFN, QStringLiteral("Kinder ohne FName")), 1, 1);
    gl->addWidget(check(nullptr, k::mPatAllKind, QStringLiteral("alle Kinder mit Paten")), 2, 0);
    gl->addWidget(check(nullptr, k::mStichj, QStringLiteral("Ehen-Stichjahr")), 2, 1);
    StichjT = named(new QLineEdit, QStringLiteral("StichjT"));
    // The mask lets in digits, four at most, and shows "_" for a free place. The field can still
    // be left empty, and CutOffYear() then returns false.
    StichjT->setInputMask(QStringLiteral("9999;_"));
    gl->addWidget(StichjT, 2, 2);
    gl->addWidget(new QLabel(QStringLiteral("Sortierung")), 3, 0);
    SortBox = named(new QComboBox, QStringLiteral("SortBox"));
    // The index is what gets stored, so the order of the entries is part of the settings files. It
    // also lines up with the sort choice of the sort keys: 0 no given name, 1 call name, 2 given
    // names.
    SortBox->addItems({QStringLiteral("FName - Datum"), QStringLiteral("FName - Rufname - Datum"),
                       QStringLiteral("FName - VName - Datum")});
    gl->addWidget(SortBox, 3, 1);
    gl->addWidget(check(nullptr, k::mNSTab, QStringLiteral("Nachschlagetab. verwend.")), 3, 2);
    gl->addWidget(check(nullptr, k::mFN1Kind, QStringLiteral("FName des 1. Kindes")), 4, 0);
    Label3 = named(new QLabel, QStringLiteral("Label3"));
    gl->addWidget(Label3, 4, 1);
    gl->addWidget(check(nullptr, k::mKindTab, QStringLiteral("Kinder-Tabulator mit")), 5, 0);
    TabCtr = spin(k::TabCtr, 20, 75);
    gl->addWidget(TabCtr, 5, 1);
    gl->addWidget(new QLabel(QStringLiteral("[mm]")), 5, 2);
    grid->addWidget(general, 1, 1);

    auto* persons = new QGroupBox(QStringLiteral("Einzelpersonen"));
    auto* pl = new QVBoxLayout(persons);
    pl->addWidget(check(nullptr, k::mEinz5, QStringLiteral("darstellen")));
    pl->addWidget(check(nullptr, k::mEigBlock, QStringLiteral("eig. Block am Ende")));
    pl->addWidget(check(nullptr, k::mEinzKinder, QStringLiteral("mit Kindern")));
    pl->addWidget(check(nullptr, k::mEKEheP, QStringLiteral("mit EhePartnern")));
    grid->addWidget(persons, 1, 2);

    auto* reg = new QGroupBox(QStringLiteral("Personenregister"));
    auto* rl = new QGridLayout(reg);
    rl->addWidget(check(nullptr, k::mFBPersReg, QStringLiteral("einfügen")), 0, 0);
    rl->addWidget(check(nullptr, k::mENam, QStringLiteral("Ehenamen")), 0, 1);
    rl->addWidget(check(nullptr, k::mSectBst, QStringLiteral("mit Abschnittsbuchstaben")), 1, 0, 1, 2);
    rl->addWidget(check(nullptr, k::m2sp, QStringLiteral("2-spaltig")), 2, 0);
    rl->addWidget(check(nullptr, k::m3sp, QStringLiteral("3-spaltig")), 2, 1);
    grid->addWidget(reg, 2, 1);

    auto* sep = new QGroupBox(QStringLiteral("Familienblock-Trennung"));
    auto* fl = new QGridLayout(sep);
    FTGrp = named(new QComboBox, QStringLiteral("FTGrp"));
    // Stored by index as well, and FTGrpChange() tests for 2 and 3, the two entries with a rule.
    // An entry put in before them would shift both the files' meaning and that test.
    FTGrp->addItems({QStringLiteral("Absatzmarke"), QStringLiteral("2 Absatzmarken"), QStringLiteral("Trennlinie"),
                     QStringLiteral("Trennlinie+Absatzmarke"), QStringLiteral("Seitenwechsel")});
    fl->addWidget(FTGrp, 0, 0, 1, 2);
    // Kind and length of the rule share one panel, so that FTGrpChange() can show or hide them
    // together.
    rulePanel_ = new QWidget;
    auto* rp = new QHBoxLayout(rulePanel_);
    rp->setContentsMargins(0, 0, 0, 0);
    TLGrp = named(new QComboBox, QStringLiteral("TLGrp"));
    TLGrp->addItems({QStringLiteral(".............."), QStringLiteral("--------------"), QStringLiteral("_______"),
                     QStringLiteral("======="), QStringLiteral("~~~~~~")});
    TLCtr = spin(k::TLCtr, 20, 260);
    rp->addWidget(TLGrp);
    rp->addWidget(new QLabel(QStringLiteral("Länge [mm]")));
    rp->addWidget(TLCtr);
    fl->addWidget(rulePanel_, 1, 0, 1, 2);
    grid->addWidget(sep, 2, 2);

    auto* more = new QGroupBox;
    auto* ml = new QGridLayout(more);
    AbkBtn = named(new QPushButton(QStringLiteral("Abkürzungen...")), QStringLiteral("AbkBtn"));
    ml->addWidget(AbkBtn, 0, 0);
    ml->addWidget(check(nullptr, k::mAbk, QStringLiteral("verwenden")), 0, 1);
    A11 = named(new QLabel, QStringLiteral("A11"));
    A12 = named(new QLabel, QStringLiteral("A12"));
    ml->addWidget(A11, 1, 0);
    auto* columns = new QHBoxLayout;
    SpCtr = spin(k::SpCtr, 1, 4);
    columns->addWidget(SpCtr);
    columns->addWidget(new QLabel(QStringLiteral("Spalten")));
    ml->addLayout(columns, 1, 1);
    ml->addWidget(A12, 2, 0, 1, 2);
    OptBtn = named(new QPushButton(QStringLiteral("Personen-Optionen...")), QStringLiteral("OptBtn"));
    ml->addWidget(OptBtn, 3, 0);
    ml->addWidget(check(nullptr, k::mOpt, QStringLiteral("verwenden")), 3, 1);
    OptLab = named(new QLabel, QStringLiteral("OptLab"));
    ml->addWidget(OptLab, 4, 0, 1, 2);
    ml->addWidget(new QLabel(QStringLiteral("Gruppen")), 5, 0);
    ml->addWidget(check(nullptr, k::mGrupp, QStringLiteral("einbinden")), 5, 1);
    GrpDefBtn = named(new QPushButton(QStringLiteral("Definieren...")), QStringLiteral("GrpDefBtn"));
    ml->addWidget(GrpDefBtn, 6, 0);
    ml->addWidget(check(nullptr, k::mGrp2spaltig, QStringLiteral("2-spaltig")), 6, 1);
    ml->addWidget(new QLabel(QStringLiteral("Statistik")), 7, 0);
    ml->addWidget(check(nullptr, k::mStat, QStringLiteral("erstellen")), 7, 1);
    Label9 = named(new QLabel, QStringLiteral("Label9"));
    ml->addWidget(Label9, 8, 0);
    ml->addWidget(check(nullptr, k::mStatEzp, QStringLiteral("mit Einzelpers.")), 8, 1);
    left->addWidget(more);
    // Has to run after the last group box was put into a layout: findChildren() finds just the
    // widgets that already belong to the window.
    for (QGroupBox* box : findChildren<QGroupBox*>()) {
        if (!box->layout()) continue;
        box->layout()->setContentsMargins(4, 2, 4, 2);
        box->layout()->setSpacing(2);
    }
    grid->setSpacing(4);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);

    auto* bottom = new QHBoxLayout;
    FamBBtn = named(new QPushButton(QStringLiteral("Start")), QStringLiteral("FamBBtn"));
    FamBBtn->setToolTip(QStringLiteral("Operation starten"));
    PBar1 = named(new QProgressBar, QStringLiteral("PBar1"));
    bottom->addWidget(FamBBtn);
    bottom->addWidget(PBar1, 1);
    top->addLayout(bottom);
    SBar1 = named(new QStatusBar, QStringLiteral("SBar1"));
    top->addWidget(SBar1);

    connect(FamBBtn, &QPushButton::clicked, this, &TFBuch::FamBBtnClick);
    connect(M1Btn, &QPushButton::clicked, this, [this] { M1BtnClick(11); });
    connect(M2Btn, &QPushButton::clicked, this, [this] { M1BtnClick(12); });
    connect(Button5, &QPushButton::clicked, this, &TFBuch::Button5Click);
    connect(AbkBtn, &QPushButton::clicked, this, &TFBuch::AbkBtnClick);
    connect(OptBtn, &QPushButton::clicked, this, &TFBuch::OptBtnClick);
    connect(GrpDefBtn, &QPushButton::clicked, this, [this] {
        if (defineGroups) defineGroups();
        else ui_.showMessage(2, QStringLiteral("Gruppen können in dieser Version noch nicht definiert werden."));
    });
    // These boxes and SortBox are what OptionenClick() reads. A further box read there has to be
    // added here, or its dependents would not follow a click. Each name must have gone through
    // check() before, as value() gives a null pointer for an unknown one.
    for (const QString& key : {k::mKindTab, k::mFN1Kind, k::m2spaltig, k::mFBPersReg, k::mAbk, k::mOpt, k::mStat})
        connect(checks_.value(key), &QCheckBox::toggled, this, &TFBuch::OptionenClick);
    connect(SortBox, &QComboBox::currentIndexChanged, this, &TFBuch::OptionenClick);
    for (const QString& key : {k::mEinz5, k::mEinzKinder, k::mEigBlock})
        connect(checks_.value(key), &QCheckBox::toggled, this, &TFBuch::mEinz5Click);
    connect(checks_.value(k::mGrupp), &QCheckBox::toggled, this, &TFBuch::mGruppClick);
    connect(FTGrp, &QComboBox::currentIndexChanged, this, &TFBuch::FTGrpChange);
    connect(checks_.value(k::mHBuch), &QCheckBox::toggled, this, &TFBuch::mHBuchClick);
    // Ticking one column choice clears the other, and unticking does nothing. So both may be off,
    // and the two handlers cannot keep calling each other.
    connect(checks_.value(k::m2sp), &QCheckBox::toggled, this, [this](bool on) {
        if (on) checks_.value(k::m3sp)->setChecked(false);
    });
    connect(checks_.value(k::m3sp), &QCheckBox::toggled, this, [this](bool on) {
        if (on) checks_.value(k::m2sp)->setChecked(false);
    });

    // The window keeps its designed size unless the captions need more room in the
    // platform's font (their preferred size, so no caption is cut); the path labels are
    // still empty here, so a long path set later does not widen it.
    setFixedSize(sizeHint().expandedTo(minimumSizeHint()).expandedTo(QSize(688, 586)));
    // Comes last because showSettings() reaches into nearly all the widgets made above and into
    // the box map. On a first start without the file, the defaults are shown.
    LoadSettings(databaseDir_ + SettingsFileName);
}

TFBuch::~TFBuch() = default;

// The first argument is not used: the box gets its parent when a layout takes it up. Entering it
// in the map under an option name is all it needs to be loaded and saved with the others.
QCheckBox* TFBuch::check(QWidget*, const QString& name, const QString& caption) {
    auto* box = named(new QCheckBox(caption), name);
    checks_.insert(name, box);
    return box;
}

// Reads the widgets first, so the caller sees what is on the screen. The returned object does not
// follow later edits until takeSettings() runs again.
FamilyBookSettings& TFBuch::settings() {
    takeSettings();
    return settings_;
}

void TFBuch::showSettings() {
    // The loaded values stand as they are: the dependencies between boxes apply to the
    // user's clicks only.
    for (auto it = checks_.cbegin(); it != checks_.cend(); ++it) {
        if (!settings_.has(it.key())) continue;
        // Without the blocker, setting mHBuch would run mHBuchClick(), which sets genM1 itself and
        // could overwrite the value just loaded.
        const QSignalBlocker quiet(it.value());
        it.value()->setChecked(settings_.checked(it.key()));
    }
    Edit3->setText(settings_.text(k::Ueberschr));
    StichjT->setText(settings_.text(k::StichjT));
    // A number outside the list, as an edited file may hold, goes to the nearest entry: -1 becomes
    // 0, and 9 becomes 2. Passed on unchanged, it would leave the box without a selection.
    SortBox->setCurrentIndex(std::clamp(settings_.number(k::SortBox), 0, 2));
    FTGrp->setCurrentIndex(std::clamp(settings_.number(k::FTGrp), 0, 4));
    TLGrp->setCurrentIndex(std::clamp(settings_.number(k::TLGrp), 0, 4));
    SpCtr->setValue(settings_.number(k::SpCtr));
    TLCtr->setValue(settings_.number(k::TLCtr));
    TabCtr->setValue(settings_.number(k::TabCtr));
    // The table owns the new item and deletes the one it replaces.
    for (int row = 0; row < PlaceRows; ++row) OrteBox->setItem(row, 1, new QTableWidgetItem(settings_.places.value(row)));
    setLabelPaths();
    // The blocked signals reached no handler, so the enabled and visible states are brought up to
    // date by direct calls.
    OptionenClick();
    mEinz5Click();
    mGruppClick();
    FTGrpChange();
}

// Gathers what the widgets hold. The file paths and the valid flags have no editable widget, so
// they keep what the file handlers gave them.
void TFBuch::takeSettings() {
    for (auto it = checks_.cbegin(); it != checks_.cend(); ++it)
        if (settings_.has(it.key())) settings_.set(it.key(), it.value()->isChecked());
    settings_.set(k::Ueberschr, Edit3->text());
    settings_.set(k::StichjT, StichjT->text().trimmed());
    settings_.set(k::SortBox, SortBox->currentIndex());
    settings_.set(k::FTGrp, FTGrp->currentIndex());
    settings_.set(k::TLGrp, TLGrp->currentIndex());
    settings_.set(k::SpCtr, SpCtr->value());
    settings_.set(k::TLCtr, TLCtr->value());
    settings_.set(k::TabCtr, TabCtr->value());
    for (int row = 0; row < PlaceRows; ++row) {
        // A cell that was never filled has no item, and the pointer is then null.
        QTableWidgetItem* item = OrteBox->item(row, 1);
        settings_.places[row] = item ? item->text() : QString();
    }
    // Keeps the option equal to row 0, because FamilyBookSettings::Load() and Save() treat the
    // main place as both.
    settings_.set(k::EdtOrt, settings_.places.value(0));
}

void TFBuch::setLabelPaths() {
    A12->setText(ShortenPathForDisplay(settings_.text(k::A12)));
    OptLab->setText(ShortenPathForDisplay(settings_.text(k::OptFN)));
    // A folder kept in a relative form is shown as the absolute folder it names.
    QString sqlDir = settings_.text(k::SQLVerz);
    // Only the label gets the absolute form, the option itself stays as it is. A text that names
    // no folder, such as the one Button5Click() stores on cancel, fails isDir() and is shown
    // unchanged.
    if (QDir::isRelativePath(sqlDir) && QFileInfo(sqlDir).isDir())
        sqlDir = QDir::cleanPath(QFileInfo(sqlDir).absoluteFilePath()) + u'/';
    A3->setText(ShortenPathForDisplay(sqlDir));
    // A path is shown only for a table picked in this run, so a default such as "Abfrage1.db" or a
    // path from a settings file does not look like a valid pick.
    M12->setText(settings_.menge1Valid ? ShortenPathForDisplay(settings_.text(k::Menge1)) : QString());
    M22->setText(settings_.menge2Valid ? ShortenPathForDisplay(settings_.text(k::Menge2)) : QString());
}

void TFBuch::LoadSettings(const QString& file) {
    settings_.Load(file);
    showSettings();
}

// A failed write ends in a message and nothing more; the caller is not told.
void TFBuch::SaveSettings(const QString& file) {
    takeSettings();
    QString error;
    if (!settings_.Save(file, &error)) ui_.showMessage(2, error);
}

bool TFBuch::eventFilter(QObject* watched, QEvent* event) {
    // F12 counts as handled even when the look-up finds nothing to ask for, so the list never gets
    // it. Other events take the normal way.
    if (watched == OrteBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
        OrteBoxLookUp();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// True means that the request went to the callback, not that a place was found. Without a current
// row, a callback or a text in the cell, nothing is asked.
bool TFBuch::OrteBoxLookUp() {
    const int row = OrteBox->currentRow();
    if (row < 0 || !lookUpPlace) return false;
    // An open editor (the only line edit in the list) gives its text to the cell first.
    QAbstractItemDelegate* delegate = OrteBox->itemDelegate();
    for (QLineEdit* editor : OrteBox->viewport()->findChildren<QLineEdit*>()) {
        if (!editor->isVisible()) continue;
        // commitData() has to come before closeEditor(): the view lets go of the editor on
        // closing, and the text just typed would not reach the cell read below.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    QTableWidgetItem* item = OrteBox->item(row, 1);
    const QString text = item ? item->text().trimmed() : QString();
    if (text.isEmpty()) return false;
    // The window may be gone when the answer comes; the guarded pointer is then null and the
    // answer is dropped. The row is captured too, so the place goes to the cell it was asked for
    // even if the selection has moved.
    QPointer<QTableWidget> box = OrteBox;
    lookUpPlace(text, [box, row](const QString& place) {
        if (!box) return;
        if (QTableWidgetItem* cell = box->item(row, 1))
            cell->setText(place);
        else
            box->setItem(row, 1, new QTableWidgetItem(place));
    });
    return true;
}

void TFBuch::closeEvent(QCloseEvent* event) {
    // Runs when the user closes the window and also on the close() after a run, so the last state
    // is kept in both cases. A failed write shows its message, and the window closes all the same.
    SaveSettings(databaseDir_ + SettingsFileName);
    QWidget::closeEvent(event);
}

// ------------------------------------------------------------------ handlers

void TFBuch::FamBBtnClick() {
    takeSettings();
    // Without a callback the click ends here, and the window stays open and usable.
    if (!start) return;
    // Locked before the run begins, so that a second click cannot start another one should events
    // be handled meanwhile.
    FamBBtn->setEnabled(false);
    GrpDefBtn->hide();
    start(settings_);
    // The window closes after every run, whatever came of it.
    close();
}

// Tag 11 stands for Menge1, any other value for Menge2. A cancelled dialog counts like an unfit
// table: the valid flag goes to false even if an earlier pick was good, while the path stored
// before stays in the option.
void TFBuch::M1BtnClick(int tag) {
    takeSettings();
    const bool first = tag == 11;
    const QString key = first ? k::Menge1 : k::Menge2;
    ui::FileChoice choice;
    choice.title = QStringLiteral("Listen-Tabelle definieren");
    choice.folder = QFileInfo(settings_.text(key)).absolutePath();
    choice.proposedName = QFileInfo(settings_.text(key)).fileName();
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    const QString path = ui_.chooseOpenFile(choice);
    bool valid = false;
    QString count;
    if (!path.isEmpty()) {
        try {
            // Reading the whole table is the test. ReadSetTable() raises SetQueryError when fields
            // are missing, and the lines below are then skipped: `valid` stays false and neither
            // path nor heading is taken over. The house book flag matters because such a book
            // needs further fields.
            count = QString::number(ReadSetTable(path, settings_.checked(k::mHBuch)).size()) + QStringLiteral(" Datensätze");
            valid = true;
            settings_.set(key, path);
            // The heading is proposed from the file name without its last ending and without any
            // "@": "@Ehen Ulm.db" gives "Ehen Ulm".
            QString heading = QFileInfo(path).completeBaseName();
            heading.remove(u'@');
            Edit3->setText(heading.trimmed());
        } catch (const SetQueryError& e) {
            ui_.showMessage(2, e.text);
        }
    }
    if (!valid) Edit3->setText(QStringLiteral("Abfrage1"));
    (first ? settings_.menge1Valid : settings_.menge2Valid) = valid;
    QLabel* countLabel = first ? M11 : M21;
    QLabel* pathLabel = first ? M12 : M22;
    countLabel->setText(valid ? count : QString());
    pathLabel->setText(valid ? ShortenPathForDisplay(path) : QStringLiteral("Keine Ergebnistabelle ausgewählt"));
    // A picked table and a generated set are two ways to the same set, so the pick switches the
    // generation off.
    if (valid) checks_.value(first ? k::genM1 : k::genM2)->setChecked(false);
    (first ? M2Btn : FamBBtn)->setFocus();
}

// The user points at one SQL file, but just its folder is kept; the file names themselves are
// fixed constants.
void TFBuch::Button5Click() {
    takeSettings();
    ui::FileChoice choice;
    choice.title = QStringLiteral("SQL-Anweisungen");
    choice.folder = settings_.text(k::SQLVerz);
    choice.proposedName = FBMenge1;
    choice.filters = {QStringLiteral("SQL-Dateien (*.sql)")};
    const QString path = ui_.chooseOpenFile(choice);
    if (path.isEmpty()) {
        // Cancelling replaces the folder by a text that serves as the label, and switches off the
        // generation of Menge3.
        settings_.set(k::SQLVerz, QStringLiteral("Nicht definiert "));
        checks_.value(k::genM3)->setChecked(false);
    } else {
        // The slash is added because absolutePath() ends without one, while the default of this
        // option carries it.
        settings_.set(k::SQLVerz, QFileInfo(path).absolutePath() + u'/');
    }
    setLabelPaths();
}

// A trial run: the query is executed in full, its rows are counted and then dropped. The settings
// stay as the window shows them.
void TFBuch::QueryTestClick(const QString& file) {
    takeSettings();
    SBar1->showMessage(QStringLiteral("Abfrage ") + file);
    try {
        const int n = int(RunSetQuery(settings_.text(k::SQLVerz), file, databaseDir_, settings_.places,
                                      settings_.checked(k::mAlleOrte))
                              .size());
        // The title is the file name up to the first dot, so "FB Menge1.sql" gives "FB Menge1".
        ui_.showMessage(1, QStringLiteral("Ergebnis: ") + QString::number(n) + QStringLiteral(" Datensätze"),
                        file.section(u'.', 0, 0));
    } catch (const SetQueryError& e) {
        ui_.showMessage(2, e.text);
    }
    // Reached after a result and after a SetQueryError alike, so the notice of a running query
    // does not stay behind.
    SBar1->showMessage(QStringLiteral(" "));
}

void TFBuch::AbkBtnClick() {
    takeSettings();
    ui::FileChoice choice;
    choice.title = QStringLiteral("Abkürzungsdatei");
    choice.folder = databaseDir_;
    choice.proposedName = QFileInfo(settings_.text(k::A12)).fileName();
    choice.filters = {QStringLiteral("Liste (*.lst)"), QStringLiteral("Alle Dateien (*)")};
    const QString path = ui_.chooseOpenFile(choice);
    if (path.isEmpty()) {
        // Cancelling means that no file is wanted: the path gives way to a text, the count goes
        // and the use is switched off.
        settings_.set(k::A12, QStringLiteral("Nicht definiert"));
        A11->clear();
        checks_.value(k::mAbk)->setChecked(false);
    } else {
        settings_.set(k::A12, path);
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ui_.showMessage(2, QStringLiteral("Datei kann nicht geöffnet werden!"));
        } else {
            int n = 0;
            // Counts the lines with a tab behind at least one character: "geb.\tgeboren" counts,
            // while a blank line, a line without a tab and one that begins with a tab do not.
            for (const QByteArray& line : in.readAll().split('\n'))
                if (line.indexOf('\t') > 0) ++n;
            A11->setText(QString::number(n) + QStringLiteral(" Datensätze"));
        }
    }
    setLabelPaths();
}

// Works like AbkBtnClick(), except that the chosen file is not opened here, so an unreadable one
// is not noticed at this point.
void TFBuch::OptBtnClick() {
    takeSettings();
    ui::FileChoice choice;
    choice.title = QStringLiteral("Personen-Optionen");
    choice.folder = databaseDir_;
    choice.proposedName = QFileInfo(settings_.text(k::OptFN)).fileName();
    choice.filters = {QStringLiteral("Optionen (*.opt)")};
    const QString path = ui_.chooseOpenFile(choice);
    if (path.isEmpty()) {
        settings_.set(k::OptFN, QStringLiteral("Nicht definiert"));
        // setChecked() sends toggled(), and OptionenClick() then disables OptBtn if the box was
        // ticked; it has to be ticked again to reach the button.
        checks_.value(k::mOpt)->setChecked(false);
    } else {
        settings_.set(k::OptFN, path);
    }
    setLabelPaths();
}

void TFBuch::Einstellungenladen1Click(int tag) {
    takeSettings();
    // Taken from the box on the screen, before loading can change it. It decides which remembered
    // name is proposed and which ending is accepted.
    const bool house = settings_.checked(k::mHBuch);
    ui::FileChoice choice;
    choice.folder = databaseDir_;
    QString ending;
    if (tag == 1) {
        choice.title = QStringLiteral("Ortliste laden");
        choice.proposedName = QFileInfo(settings_.text(k::EinstFil3)).fileName();
        choice.filters = {QStringLiteral("Alle Dateien (*.*)"), QStringLiteral("OrteListen (*") + PlaceListEnding + u')'};
        choice.filterIndex = 1;
        choice.defaultSuffix = QStringLiteral("lst");
        ending = PlaceListEnding;
    } else {
        choice.title = QStringLiteral("Einstellungen laden");
        choice.proposedName = QFileInfo(settings_.text(house ? k::EinstFil2 : k::EinstFil1)).fileName();
        choice.filters = {QStringLiteral("Alle Dateien (*.*)"),
                          QStringLiteral("Einstellungen FBuch (*") + FamilyBookSettingsEnding + u')',
                          QStringLiteral("Einstellungen HBuch (*") + HouseBookSettingsEnding + u')'};
        choice.filterIndex = house ? 2 : 1;
        choice.defaultSuffix = QStringLiteral("opt");
        // The dialog also offers all files, so the name is tested against this ending below. With
        // the house book ticked, "Ulm_FBuch.opt" is refused and "Ulm_HBuch.opt" is loaded.
        ending = house ? HouseBookSettingsEnding : FamilyBookSettingsEnding;
    }
    const QString file = ui_.chooseOpenFile(choice);
    if (!file.isEmpty()) {
        if (!QFileInfo::exists(file)) {
            ui_.showMessage(2, QStringLiteral("Datei existiert nicht\r\n\r\n") + file);
        } else if (!QFileInfo(file).fileName().contains(ending)) {
            ui_.showMessage(2, QStringLiteral("Dateiname hat falsche Kennung\r\n\r\nDatei wird nicht geladen"));
        } else {
            // Loading keeps the remembered file names of this database.
            const QStringList remembered{k::EinstFil1, k::EinstFil2, k::EinstFil3};
            // Load() fills these three options like the rest, from the file or from the defaults,
            // so they have to be taken out before and set again after it.
            QHash<QString, QString> keep;
            for (const QString& key : remembered) keep.insert(key, settings_.text(key));
            if (tag == 1) settings_.LoadPlaceList(file);
            else settings_.Load(file);
            for (const QString& key : remembered) settings_.set(key, keep.value(key));
            showSettings();
            setWindowTitle(kCaption + QStringLiteral("  ") + ShortenPathForDisplay(file));
        }
    }
    FTGrpChange();
}

void TFBuch::Einstellungenspeichern1Click(int tag) {
    takeSettings();
    const bool house = settings_.checked(k::mHBuch);
    // Place list, family book and house book each remember a path of their own, so saving one kind
    // does not change the name proposed for another.
    const QString key = tag == 1 ? k::EinstFil3 : (house ? k::EinstFil2 : k::EinstFil1);
    ui::FileChoice choice;
    choice.folder = databaseDir_;
    choice.title = tag == 1 ? QStringLiteral("Orteliste speichern") : QStringLiteral("Einstellungen speichern");
    choice.proposedName = UniqueFileName(databaseDir_, QFileInfo(settings_.text(key)).fileName(), false);
    choice.filters = tag == 1 ? QStringList{QStringLiteral("Alle Dateien (*.*)"),
                                            QStringLiteral("OrteListen (*") + PlaceListEnding + u')'}
                              : QStringList{QStringLiteral("Alle Dateien (*.*)"),
                                            QStringLiteral("Einstellungen FBuch (*") + FamilyBookSettingsEnding + u')',
                                            QStringLiteral("Einstellungen HBuch (*") + HouseBookSettingsEnding + u')'};
    choice.filterIndex = tag == 1 ? 1 : (house ? 2 : 1);
    choice.defaultSuffix = tag == 1 ? QStringLiteral("lst") : QStringLiteral("opt");
    const QString file = ui_.chooseSaveFile(choice);
    // Cancelling leaves the remembered path and the window title as they were.
    if (file.isEmpty()) return;
    // Set before saving, so that a full settings file already names itself as the last one used.
    // For a place list the path gets into the window's own settings file on closing.
    settings_.set(key, file);
    QString error;
    const bool ok = tag == 1 ? settings_.SavePlaceList(file, &error) : settings_.Save(file, &error);
    if (!ok) ui_.showMessage(2, error);
    setWindowTitle(kCaption + QStringLiteral("  ") + ShortenPathForDisplay(file));
}

// Brings the dependent widgets in line with the boxes; called by clicks and by showSettings().
void TFBuch::OptionenClick() {
    auto on = [this](const QString& key) { return checks_.value(key)->isChecked(); };
    OptBtn->setEnabled(on(k::mOpt));
    AbkBtn->setEnabled(on(k::mAbk));
    QCheckBox* tab = checks_.value(k::mKindTab);
    // With both boxes on, as in the defaults, the child tab loses its tick, also right after
    // loading. Its toggled() signal calls this method once more, which ends there because the box
    // is already off. Unticking m2spaltig later enables the box again but does not bring the tick
    // back.
    if (on(k::m2spaltig)) {
        tab->setChecked(false);
        tab->setEnabled(false);
    } else {
        tab->setEnabled(true);
    }
    // Has to follow the block above, which may just have unticked the box.
    TabCtr->setEnabled(tab->isChecked());
    // A disabled box keeps its tick, and takeSettings() stores it. Whoever reads m3sp, for
    // example, therefore has to look at mFBPersReg as well.
    for (const QString& key : {k::mENam, k::mSectBst, k::m2sp, k::m3sp}) checks_.value(key)->setEnabled(on(k::mFBPersReg));
    checks_.value(k::mStatEzp)->setEnabled(on(k::mStat));
    Label3->setVisible(!on(k::mFN1Kind));
    // The first sort choice uses no given name, so there is nothing to look up in the name table.
    checks_.value(k::mNSTab)->setEnabled(SortBox->currentIndex() > 0);
}

// Two levels depend on each other here: mEinz5 opens the boxes for children and for the block at
// the end, and the children's box in turn opens the one for marriage partners.
void TFBuch::mEinz5Click() {
    const bool on = checks_.value(k::mEinz5)->isChecked();
    checks_.value(k::mEinzKinder)->setEnabled(on);
    checks_.value(k::mEigBlock)->setEnabled(on);
    QCheckBox* kids = checks_.value(k::mEinzKinder);
    // Asks for enabled as well as ticked, since a disabled box keeps its tick: with mEinz5 off and
    // mEinzKinder still ticked, mEKEheP is disabled. This is why the line comes after the
    // setEnabled() calls.
    checks_.value(k::mEKEheP)->setEnabled(kids->isEnabled() && kids->isChecked());
}

void TFBuch::mGruppClick() {
    const bool on = checks_.value(k::mGrupp)->isChecked();
    // FamBBtnClick() hides this button too, so that no groups are defined while a book is being
    // written.
    GrpDefBtn->setVisible(on);
    checks_.value(k::mGrp2spaltig)->setEnabled(on);
}

void TFBuch::FTGrpChange() {
    const int i = FTGrp->currentIndex();
    // Entries 2 and 3 are the separations drawn with a rule; for the rest, kind and length mean
    // nothing and are hidden. Their values are stored all the same.
    rulePanel_->setVisible(i == 2 || i == 3);
}

// Runs on a change of the box by hand, not while settings are loaded, since showSettings() blocks
// the signal. Picking tables is closed for a house book and opens again for a family book, where
// genM1 loses its tick and has to be set anew if Menge1 is to be generated.
void TFBuch::mHBuchClick() {
    const bool house = checks_.value(k::mHBuch)->isChecked();
    M1Btn->setEnabled(!house);
    M2Btn->setEnabled(!house);
    // A house book always generates Menge1.
    checks_.value(k::genM1)->setChecked(house);
}

}  // namespace lists::familybook
