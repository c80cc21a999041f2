/*
 * Builds the window of the data checks and runs them from its buttons. A run copies the controls
 * into an options struct, hands it to a function of the checks namespace, writes changed dates and
 * stamps back and passes the error file names to afterRun, which lists them in ComboBox1 and shows
 * the last in Memo1. A double click on a line there goes through FollowErrorLine to a person,
 * place, lookup entry or document. While loading_ is set, new text is neither stored as an option
 * nor taken for an edit of the file.
 */
#include "checks/tfcheck.h"

#include "commonwin/windowplacefile.h"
#include "checks/checklog.h"
#include "checks/lookupcheck.h"
#include "checks/sourcecheck.h"
#include "checks/sourcedocview.h"
#include "checks/memocheck.h"
#include "checks/namecorrections.h"
#include "common/charsets.h"
#include "common/dates.h"
#include "common/safefilewriter.h"
#include "common/showmessage.h"
#include "commonwin/externalfiles.h"
#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "familydb/linking.h"
#include "familydb/paths.h"
#include "platform/db/dberror.h"
#include "platform/interaction/interaction.h"
#include "settings/inifile.h"
#include "settings/programcontext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHideEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <exception>

namespace {

// The key is the control's name behind a fixed prefix, so FDat is kept as "TFCheck.FDat"; renaming
// a control here cuts it off from its stored value.
QString optionId(const QString& control) { return QStringLiteral("TFCheck.") + control; }

// What an edit of the window shows before any settings file: the catalogue's default.
QString defaultText(const QString& control) { return settings::CatalogueDefaults().text(optionId(control)); }

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, bool checked) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setChecked(checked);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Double clicks on a date edit put its default in, on a status edit "aa".
class DefaultOnDoubleClick : public QObject {
public:
    // The filter is a child of the edit it watches and is deleted with it, which is why callers
    // drop the pointer that new returns.
    DefaultOnDoubleClick(QLineEdit* e, QString value) : QObject(e), edit_(e), value_(std::move(value)) {
        e->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::MouseButtonDblClick) {
            // setText does not emit editingFinished, so it is emitted by hand: the date edits
            // store their value in that slot. Status edits are stored by textChanged, which
            // setText fires itself. Returning true then keeps the double click from selecting a
            // word.
            edit_->setText(value_);
            emit edit_->editingFinished();
            return true;
        }
        return false;
    }

private:
    QLineEdit* edit_;
    QString value_;
};

}  // namespace

TFCheck::TFCheck(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FCheck"));
    setWindowTitle(QStringLiteral("Überprüfungen"));
    auto* layout = new QVBoxLayout(this);
    // The window takes the size its tabs need in the desktop's font, and keeps it: every
    // caption of every tab is shown whole, and all tabs stand side by side without scroll
    // arrows.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setElideMode(Qt::ElideNone);
    layout->addWidget(PageControl1, 1);
    PBar1 = new QProgressBar(this);
    PBar1->setObjectName(QStringLiteral("PBar1"));
    PBar1->setValue(0);
    layout->addWidget(PBar1);
    SBar1 = new QStatusBar(this);
    SBar1->setObjectName(QStringLiteral("SBar1"));
    SBar1->setSizeGripEnabled(false);
    layout->addWidget(SBar1);
    // The tabs appear in the order of these calls. The handlers reach across tabs
    // (AnwendenBtnClick reads mMed and mKlam of the plausibility tab, the runs fill ComboBox1 of
    // the error files tab), so all tabs must be built before the window is used.
    buildPersonDataTab();
    buildPlausibilityTab();
    buildLookupTab();
    buildMemoTab();
    buildSourcesTab();
    buildErrorFilesTab();
    buildCorrectionsTab();
}

TFCheck::~TFCheck() = default;

// Writes nothing while loading_ is set, so that values just read by loadFromOptions are not sent
// straight back to the store, and nothing when no writeOption function has been set.
void TFCheck::storeOption(const QString& id, const QVariant& value) {
    if (!loading_ && writeOption) writeOption(optionId(id), value);
}

// Creates the threshold edits from a table. The struct holds the addresses of the member pointers,
// so the loop fills the members themselves, which loadFromOptions and plausiOptionsFromControls
// use later.
void TFCheck::buildPersonDataTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Personendaten"));
    auto* grid = new QGridLayout(page);
    struct Limit {
        QLineEdit** edit;
        const char* name;
        const char* caption;
        int row, column;
    };
    const Limit limits[] = {{&maxLA, "maxLA", "max. Lebensalter", 0, 0},      {&minHA, "minHA", "min. Heiratsalter", 1, 0},
                            {&maxGebTauf, "maxGebTauf", "Geburt/Taufe", 2, 0}, {&maxTodBest, "maxTodBest", "Tod/Bestattung", 3, 0},
                            {&minChild, "minChild", "min. Alter", 0, 2},       {&maxChild, "maxChild", "max. Alter (Frauen)", 1, 2},
                            {&delChild, "delChild", "min. Geburtsabstand", 2, 2}, {&maxKind, "maxKind", "max. Geburtsabstand", 3, 2}};
    grid->addWidget(new QLabel(QStringLiteral("Lebensdaten")), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Kindsgeburt")), 0, 2, 1, 2);
    for (const Limit& l : limits) {
        *l.edit = edit(page, l.name, 6);
        // Row 0 holds the two headings, so each entry moves down by one and its edit stands in the
        // column after its label: minChild with row 0, column 2 gets its label at 1, 2 and its
        // edit at 1, 3.
        grid->addWidget(new QLabel(QString::fromUtf8(l.caption)), l.row + 1, l.column);
        grid->addWidget(*l.edit, l.row + 1, l.column + 1);
        const QString id = QString::fromLatin1(l.name);
        // Stored at each change of the text, unlike the dates, which wait for editingFinished. The
        // id is captured by value because the table it comes from ends with this method.
        connect(*l.edit, &QLineEdit::textChanged, this, [this, id](const QString& text) { storeOption(id, text); });
    }
    grid->setRowStretch(6, 1);
    PageControl1->addTab(page, QStringLiteral("Personen&Daten"));
}

// Lays out three columns: the table groups, the person checks, and the references and media. The
// single checks take their start state from PlausiOptions, while the four group boxes start
// unticked in addGroupRow. No box here is connected to storeOption, so a tick is not written to
// the options.
void TFCheck::buildPlausibilityTab() {
    // The check boxes start as a run without the window reads them.
    const checks::PlausiOptions start;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* outer = new QHBoxLayout(page);
    // The four groups, each with its date and status.
    auto* groups = new QGridLayout;
    groups->addWidget(new QLabel(QStringLiteral("Datum")), 0, 1);
    groups->addWidget(new QLabel(QStringLiteral("Status")), 0, 2);
    struct Group {
        QCheckBox** box;
        const char* name;
        const char* caption;
        QLineEdit** date;
        const char* dateName;
        QLineEdit** status;
        const char* statusName;
    };
    const Group list[] = {{&Ahn, "Ahn", "A&hnen.db", &ADat, "ADat", &AStat, "AStat"},
                          {&Ehe, "Ehe", "&Ehen.db", &EDat, "EDat", &EStat, "EStat"},
                          {&Phas, "Phas", "&LebPhasen.db", &LDat, "LDat", &LStat, "LStat"},
                          {&childs, "childs", "&Kindergeburten", &KDat, "KDat", &KStat, "KStat"}};
    int row = 1;
    // The row count runs on after the loop: the groups take rows 1 to 4, mEhenStruktur 5, the
    // group box 6 and the button 7, which leaves 8 as the stretching row that pushes them up.
    for (const Group& g : list) {
        addGroupRow(groups, row++, page, *g.box, g.name, QString::fromUtf8(g.caption), *g.date, g.dateName, *g.status, g.statusName);
    }
    mEhenStruktur = checkBox(page, "mEhenStruktur", QStringLiteral("Ehen-&Struktur"), start.mEhenStruktur);
    groups->addWidget(mEhenStruktur, row++, 0, 1, 3);
    auto* structure = new QGroupBox(QStringLiteral("Ehen-Struktur"), page);
    // Two by two, so that the four options fit below the groups in the window's fixed size.
    auto* sl = new QGridLayout(structure);
    sl->setContentsMargins(4, 2, 4, 2);
    sl->setSpacing(2);
    mEhenNr = checkBox(structure, "mEhenNr", QStringLiteral("Ehen-Nummern"), start.mEhenNr);
    mEhenSeq = checkBox(structure, "mEhenSeq", QStringLiteral("Ehen-Folgen"), start.mEhenSeq);
    mXEhen = checkBox(structure, "mXEhen", QStringLiteral("X-Ehen mehrfach"), start.mXEhen);
    mKindEhen = checkBox(structure, "mKindEhen", QStringLiteral("Ehen zu Kindern"), start.mKindEhen);
    int at = 0;
    for (QCheckBox* b : {mEhenNr, mEhenSeq, mXEhen, mKindEhen}) {
        // The quotient is the row and the remainder the column, so the fourth box, with at 3,
        // lands in row 1, column 1.
        sl->addWidget(b, at / 2, at % 2);
        ++at;
    }
    groups->addWidget(structure, row++, 0, 1, 3);
    PlauBtn = button(page, "PlauBtn", QStringLiteral("&Ausführen"));
    PlauBtn->setToolTip(QStringLiteral("Operation starten"));
    groups->addWidget(PlauBtn, row++, 0);
    groups->setRowStretch(row, 1);
    outer->addLayout(groups, 1);  // the two option boxes keep their own width, the groups the rest

    auto* personBox = new QGroupBox(QStringLiteral("Personen"), page);
    auto* pl = new QVBoxLayout(personBox);
    mFName = checkBox(personBox, "mFName", QStringLiteral("ohne Familienname"), start.mFName);
    mSansDate = checkBox(personBox, "mSansDate", QStringLiteral("ohne Datumsangabe"), start.mSansDate);
    mSansPlace = checkBox(personBox, "mSansPlace", QStringLiteral("ohne Ortsangabe"), start.mSansPlace);
    mNumWert = checkBox(personBox, "mNumWert", QStringLiteral("Zeitspannen"), start.mNumWert);
    mEinzPers = checkBox(personBox, "mEinzPers", QStringLiteral("Isolierte Personen"), start.mEinzPers);
    mVNSex = checkBox(personBox, "mVNSex", QStringLiteral("Vorname/Geschlecht"), start.mVNSex);
    mEltSex = checkBox(personBox, "mEltSex", QStringLiteral("Geschlecht d. Eltern"), start.mEltSex);
    mKonf = checkBox(personBox, "mKonf", QStringLiteral("Taufe/Konfession"), start.mKonf);
    mPatB = checkBox(personBox, "mPatB", QStringLiteral("Personen-Beziehungen"), start.mPatB);
    mFiliat = checkBox(personBox, "mFiliat", QStringLiteral("Filiation"), start.mFiliat);
    for (QCheckBox* b : {mFName, mSansDate, mSansPlace, mNumWert, mEinzPers, mVNSex, mEltSex, mKonf, mPatB, mFiliat}) pl->addWidget(b);
    Button1 = button(personBox, "Button1", QStringLiteral("alle löschen"));
    pl->addWidget(Button1);
    outer->addWidget(personBox);

    auto* refBox = new QGroupBox(QStringLiteral("Referenzen / Medien"), page);
    auto* rl = new QVBoxLayout(refBox);
    mRef = checkBox(refBox, "mRef", QStringLiteral("Referenzen"), start.mRef);
    mMed = checkBox(refBox, "mMed", QStringLiteral("Medien"), start.mMed);
    mMedList = checkBox(refBox, "mMedList", QStringLiteral("Liste"), start.mMedList);
    mVBild = checkBox(refBox, "mVBild", QStringLiteral("Miniaturbilder"), start.mVBild);
    mKlam = checkBox(refBox, "mKlam", QStringLiteral("Klammern "), start.mKlam);
    mGCkonf = checkBox(refBox, "mGCkonf", QStringLiteral("GEDCOM-konform"), start.mGCkonf);
    for (QCheckBox* b : {mRef, mMed, mMedList, mVBild, mKlam, mGCkonf}) rl->addWidget(b);
    rl->addStretch(1);
    outer->addWidget(refBox);

    connect(PlauBtn, &QPushButton::clicked, this, [this] { PlauBtnClick(); });
    // Clears the person checks alone. This list and the one that fills the layout must be kept
    // equal when a box is added, or the new box stays ticked.
    connect(Button1, &QPushButton::clicked, this, [this] {
        for (QCheckBox* b : {mFName, mSansDate, mSansPlace, mNumWert, mEinzPers, mVNSex, mEltSex, mKonf, mPatB, mFiliat})
            b->setChecked(false);
    });
    // The two dependent boxes can be used while mMed is ticked. The rule is called once by hand
    // because toggled has not fired for the start state; showEvent applies it again.
    auto mediaRule = [this] {
        mMedList->setEnabled(mMed->isChecked());
        mVBild->setEnabled(mMed->isChecked());
    };
    connect(mMed, &QCheckBox::toggled, this, mediaRule);
    mediaRule();
    PageControl1->addTab(page, QStringLiteral("&Plausibilität"));
}

// Creates one row of check box, date and status and hands the new widgets back through the
// reference parameters. The control names serve as option ids too, so the default, the double
// click and the storing all follow from dateName and statusName.
void TFCheck::addGroupRow(QGridLayout* grid, int row, QWidget* page, QCheckBox*& box, const char* name, const QString& caption,
                          QLineEdit*& date, const char* dateName, QLineEdit*& status, const char* statusName) {
    box = checkBox(page, name, caption, false);
    // Ten characters hold a whole date such as 31.12.1999; a status takes five, the one named
    // OStat four.
    date = edit(page, dateName, 10);
    status = edit(page, statusName, QLatin1String(statusName) == QLatin1String("OStat") ? 4 : 5);
    // A whole date and a whole stamp stay readable.
    date->setMinimumWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    status->setMinimumWidth(status->fontMetrics().horizontalAdvance(QStringLiteral("aaaaa")) + 12);
    grid->addWidget(box, row, 0);
    grid->addWidget(date, row, 1);
    grid->addWidget(status, row, 2);
    QLineEdit* d = date;
    const QString dateId = QString::fromLatin1(dateName), statusId = QString::fromLatin1(statusName);
    // Each date has its own default (that of the source files begins further back).
    const QString defaultDate = defaultText(dateId);
    new DefaultOnDoubleClick(d, defaultDate);
    new DefaultOnDoubleClick(status, defaultText(statusId));
    connect(d, &QLineEdit::editingFinished, this, [this, d, dateId, defaultDate] {
        // An empty date edit gets the default; two-digit years get their century.
        if (d->text().trimmed().isEmpty()) d->setText(defaultDate);
        // The default is put in before the century is expanded, and the option is stored last, so
        // the store gets the finished text. setText does not emit editingFinished, so this slot
        // does not call itself.
        d->setText(ExpandDateCentury(d->text().trimmed()));
        storeOption(dateId, d->text());
    });
    // textChanged also fires for setText, so a stamp that a run writes back is stored here without
    // further code; loading_ holds this off while the options are read in.
    connect(status, &QLineEdit::textChanged, this, [this, statusId](const QString& t) { storeOption(statusId, t); });
}

void TFCheck::buildLookupTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Datum")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Status")), 0, 2);
    int row = 1;
    addGroupRow(grid, row++, page, Fam, "Fam", QStringLiteral("&Familienname"), FDat, "FDat", FStat, "FStat");
    addGroupRow(grid, row++, page, Vor, "Vor", QStringLiteral("&Vorname"), VDat, "VDat", VStat, "VStat");
    addGroupRow(grid, row++, page, TU, "TU", QStringLiteral("&Todesursache"), TDat, "TDat", TStat, "TStat");
    addGroupRow(grid, row++, page, Ber, "Ber", QStringLiteral("&Lebensphasen"), BDat, "BDat", BStat, "BStat");
    addGroupRow(grid, row++, page, OrtF, "OrtF", QStringLiteral("&Ortsfelder"), ODat, "ODat", OStat, "OStat");
    addGroupRow(grid, row++, page, Quel, "Quel", QStringLiteral("&Quellenangaben"), QDat, "QDat", QStat, "QStat");
    addGroupRow(grid, row++, page, Abk, "Abk", QStringLiteral("&Abkürzungen"), AbkDat, "AbkDat", AbkStat, "AbkStat");
    auto* modeBox = new QGroupBox(QStringLiteral("fehlende Einträge"), page);
    modeBox->setObjectName(QStringLiteral("ModeGrp"));
    auto* ml = new QVBoxLayout(modeBox);
    ModeGrp = new QButtonGroup(modeBox);
    ModeGrp->setObjectName(QStringLiteral("ModeGrp"));
    const QStringList modes{QStringLiteral("aufnehmen"), QStringLiteral("melden")};
    // The button ids are the list positions: 0 is "aufnehmen", 1 is "melden". AnwendenBtnClick
    // relies on that when it sets addMissing for id 0, so a new choice must go behind these two.
    for (int i = 0; i < modes.size(); ++i) {
        auto* r = new QRadioButton(modes[i], modeBox);
        ModeGrp->addButton(r, i);
        ml->addWidget(r);
    }
    ModeGrp->button(1)->setChecked(true);
    grid->addWidget(modeBox, 1, 3, 4, 1);
    AnwendenBtn = button(page, "AnwendenBtn", QStringLiteral("&Ausführen"));
    AnwendenBtn->setToolTip(QStringLiteral("Operation starten"));
    connect(AnwendenBtn, &QPushButton::clicked, this, [this] { AnwendenBtnClick(); });
    // The row is 8 here, after seven groups that began at 1; row 9 below takes the spare height.
    grid->addWidget(AnwendenBtn, row, 0);
    Special = button(page, "Special", QStringLiteral("Special"));
    Special->setVisible(false);
    connect(Special, &QPushButton::clicked, this, [this] { SpecialClick(); });
    grid->setRowStretch(row + 1, 1);
    PageControl1->addTab(page, QStringLiteral("&Nachschlagefelder"));
}

// Runs the lookup checks for the ticked groups. Their dates and stamps go into o, RunLookupCheck
// works on o, and the outcome for each group is read back from there. While the tables are not
// idle a click does nothing, and the list of error files stays as it was.
void TFCheck::AnwendenBtnClick() {
    if (!tablesIdle()) return;
    ComboBox1->clear();
    AnwendenBtn->setEnabled(false);
    const int person = db_->state().CurrentPN;
    QStringList files;
    // Runs on each way out from here, exceptions included, so the button cannot stay disabled. It
    // holds files by reference and so sees the names assigned at the end; if the run is left early
    // the list is still empty and afterRun does nothing. Being declared before the wait cursor
    // guard, it runs after that one is gone, so the cursor is back before the person and the error
    // file are shown.
    const auto restore = qScopeGuard([&] {
        PBar1->setValue(0);
        AnwendenBtn->setEnabled(true);
        emit personRequested(person);
        afterRun(files);
    });
    familydb::WaitCursorGuard wait;
    checks::LookupCheckOptions o;
    // The rows point into o instead of copying from it, so the same table fills the options before
    // the run and carries the results back afterwards; o has to outlive it.
    const std::tuple<checks::CheckGroupEdits*, QCheckBox*, QLineEdit*, QLineEdit*, const char*> groups[] = {
        {&o.fam, Fam, FDat, FStat, "FDat"}, {&o.vor, Vor, VDat, VStat, "VDat"}, {&o.tu, TU, TDat, TStat, "TDat"},
        {&o.ber, Ber, BDat, BStat, "BDat"}, {&o.quel, Quel, QDat, QStat, "QDat"}, {&o.ortF, OrtF, ODat, OStat, "ODat"},
        {&o.abk, Abk, AbkDat, AbkStat, "AbkDat"}};
    for (const auto& [g, box, date, status, id] : groups) {
        g->run = box->isChecked();
        g->date = date->text();
        g->status = status->text();
    }
    o.addMissing = ModeGrp->checkedId() == 0;
    // These two boxes stand on the plausibility tab but apply to this run as well.
    o.mMed = mMed->isChecked();
    o.mKlam = mKlam->isChecked();
    const checks::LookupCheckResult r = checks::RunLookupCheck(*db_, o);
    for (const auto& [g, box, date, status, id] : groups) {
        // A group that was ticked and comes back with its run flag cleared is done: the box goes
        // off and the new date and stamp are shown. A group still flagged keeps its tick, date and
        // stamp, so the next click takes it up again.
        if (box->isChecked() && !g->run) {
            box->setChecked(false);
            date->setText(g->date);
            status->setText(g->status);
            // The date needs this call, as its edit stores on editingFinished and setText does not
            // emit that; the stamp has already stored itself through textChanged.
            storeOption(QLatin1String(id), g->date);
        }
    }
    files = r.errorFiles;
}

// Returns the number that RunSpecialSourceKeys reports, or 0 when the tables are not idle, Quel is
// not ticked or the database raises an error. After an error the message is shown and the controls
// keep their values, so the call can be repeated with the same date and status.
int TFCheck::SpecialClick() {
    if (!tablesIdle() || !Quel->isChecked()) return 0;
    const int person = db_->state().CurrentPN;
    checks::LookupCheckOptions o;
    o.quel = {true, QDat->text(), QStat->text()};
    int moved = 0;
    try {
        moved = checks::RunSpecialSourceKeys(*db_, o);
    } catch (const db::DbError& e) {
        ShowMessageKind(e.message(), 2);
        return 0;
    }
    Quel->setChecked(false);
    QDat->setText(o.quel.date);
    QStat->setText(o.quel.status);
    storeOption(QStringLiteral("QDat"), o.quel.date);
    emit personRequested(person);
    return moved;
}

void TFCheck::buildSourcesTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    auto* grid = new QGridLayout(page);
    GebTauf = checkBox(page, "GebTauf", QStringLiteral("Geburt / Taufe"), false);
    TodBest = checkBox(page, "TodBest", QStringLiteral("Tod / Bestattung"), false);
    EhenPsch = checkBox(page, "EhenPsch", QStringLiteral("Ehen / Partn.sch."), false);
    QuZoo = checkBox(page, "QuZoo", QStringLiteral("oo in Qu.-Zeile"), false);
    QuZoo->setEnabled(false);
    // QuZoo belongs to EhenPsch and follows its toggled signal. It has to start disabled by hand,
    // because EhenPsch starts unticked and sends no signal for that.
    connect(EhenPsch, &QCheckBox::toggled, QuZoo, &QCheckBox::setEnabled);
    grid->addWidget(GebTauf, 0, 0);
    grid->addWidget(TodBest, 1, 0);
    grid->addWidget(EhenPsch, 2, 0);
    grid->addWidget(QuZoo, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Datum")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Status")), 0, 2);
    QCheckBox* none = nullptr;
    auto* lineRow = new QGridLayout;
    // addGroupRow insists on a check box, but this date and status serve the three boxes on the
    // left together. It gets a box that is hidden at once, and a grid of its own, so that its
    // columns do not meet those of the page.
    addGroupRow(lineRow, 0, page, none, "QuellenZeile", QString(), QZDat, "QZDat", QZStat, "QZStat");
    none->hide();
    grid->addLayout(lineRow, 1, 1, 1, 2);
    QCheckBox* files = nullptr;
    addGroupRow(grid, 5, page, files, "QuDatei", QStringLiteral("Quellen- und Sonderdateien"), QDDat, "QDDat", QDStat, "QDStat");
    QuDatei = files;
    QDDat->setProperty("Tag", 1);
    AusfuehrenBtn = button(page, "AusfuehrenBtn", QStringLiteral("&Ausführen"));
    AusfuehrenBtn->setToolTip(QStringLiteral("Operation starten"));
    connect(AusfuehrenBtn, &QPushButton::clicked, this, [this] { AusfuehrenBtnClick(); });
    grid->addWidget(AusfuehrenBtn, 6, 0);
    grid->setRowStretch(7, 1);
    PageControl1->addTab(page, QStringLiteral("&Quellen"));
}

// Runs up to two checks in turn: the source lines with QZDat and QZStat, then the source files
// with QDDat and QDStat. Both add to files, so afterRun lists the results together and opens the
// last one, which is that of the source files if they left one.
void TFCheck::AusfuehrenBtnClick() {
    if (!tablesIdle()) return;
    ComboBox1->clear();
    AusfuehrenBtn->setEnabled(false);
    const int person = db_->state().CurrentPN;
    QStringList files;
    const auto restore = qScopeGuard([&] {
        PBar1->setValue(0);
        AusfuehrenBtn->setEnabled(true);
        emit personRequested(person);
        afterRun(files);
    });
    familydb::WaitCursorGuard wait;
    if (GebTauf->isChecked() || TodBest->isChecked() || EhenPsch->isChecked() || QuZoo->isChecked()) {
        checks::SourceLineOptions o;
        o.gebTauf = GebTauf->isChecked();
        o.todBest = TodBest->isChecked();
        o.ehenPsch = EhenPsch->isChecked();
        // Disabling a box does not remove its tick, so EhenPsch is asked here as well.
        o.quZoo = EhenPsch->isChecked() && QuZoo->isChecked();
        o.date = QZDat->text();
        o.status = QZStat->text();
        const checks::SourceLineResult r = checks::RunSourceLineCheck(*db_, o);
        // No run flag is asked here, in contrast to the table groups: a source line run that
        // returns counts as done. Switching EhenPsch off also disables QuZoo through their
        // connection.
        for (QCheckBox* b : {GebTauf, TodBest, EhenPsch, QuZoo}) b->setChecked(false);
        QZDat->setText(o.date);
        QZStat->setText(o.status);
        storeOption(QStringLiteral("QZDat"), o.date);
        files << r.files;
    }
    if (QuDatei->isChecked()) {
        checks::SourceFileOptions o;
        // value(0) gives an empty string for an empty list, where an index access would fail. The
        // same empty folder is passed when no documentFolders function is set.
        o.documentFolder = documentFolders ? documentFolders().value(0) : QString();
        o.date = QDDat->text();
        o.status = QDStat->text();
        const checks::GroupOutcome g = checks::RunSourceFileCheck(*db_, o);
        QDDat->setText(o.date);
        QDStat->setText(o.status);
        storeOption(QStringLiteral("QDDat"), o.date);
        QuDatei->setChecked(false);
        // Keeps the part behind the last slash: "db/a.txt" has it at 2, so mid(3) gives "a.txt".
        // Without a slash lastIndexOf gives -1 and mid(0) keeps the whole text. ComboBox1Change
        // does not load a name that contains a slash.
        if (!g.file.isEmpty()) files << g.file.mid(g.file.lastIndexOf(u'/') + 1);
    }
}

void TFCheck::buildMemoTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet6"));
    auto* l = new QVBoxLayout(page);
    l->addWidget(new QLabel(QStringLiteral("Prüfung der Memofelder auf isolierte Unterschriftseinträge /°....°/")));
    l->addWidget(new QLabel(QStringLiteral("und fehlerhafte Umbrüche innerhalb einer Zeile")));
    CheckBox2 = checkBox(page, "CheckBox2", QStringLiteral("Ahnen.db"), false);
    CheckBox3 = checkBox(page, "CheckBox3", QStringLiteral("Ehen.db"), false);
    CheckBox4 = checkBox(page, "CheckBox4", QStringLiteral("Lebphasen.db"), false);
    CheckBox5 = checkBox(page, "CheckBox5", QStringLiteral("Verbund.db"), false);
    CheckBox6 = checkBox(page, "CheckBox6", QStringLiteral("Orte.db"), false);
    CheckBox1 = checkBox(page, "CheckBox1", QStringLiteral("alle übrigen Nachschlagetabellen"), false);
    for (QCheckBox* b : {CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox1}) l->addWidget(b);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Status")));
    // This status has no date or check box beside it, so it is wired by hand in the way
    // addGroupRow does it for the others.
    MStat = edit(page, "MStat", 5);
    new DefaultOnDoubleClick(MStat, defaultText(QStringLiteral("MStat")));
    connect(MStat, &QLineEdit::textChanged, this, [this](const QString& t) { storeOption(QStringLiteral("MStat"), t); });
    row->addWidget(MStat);
    Anwenden2 = button(page, "Anwenden2", QStringLiteral("Ausführen"));
    Anwenden2->setToolTip(QStringLiteral("Operation starten"));
    connect(Anwenden2, &QPushButton::clicked, this, [this] { Anwenden2Click(); });
    row->addWidget(Anwenden2);
    row->addStretch(1);
    l->addLayout(row);
    l->addStretch(1);
    PageControl1->addTab(page, QStringLiteral("Memofelder"));
}

void TFCheck::buildErrorFilesTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto* l = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    ComboBox1 = new QComboBox(page);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumContentsLength(24);
    row->addWidget(ComboBox1, 1);
    LoadBtn = button(page, "LoadBtn", QStringLiteral("Alle Laden"));
    SaveBtn = button(page, "SaveBtn", QStringLiteral("Speichern"));
    DeleteBtn = button(page, "DeleteBtn", QStringLiteral("Löschen"));
    BitBtn1 = button(page, "BitBtn1", QStringLiteral("Ausgabe"));
    for (QPushButton* b : {LoadBtn, SaveBtn, DeleteBtn, BitBtn1}) row->addWidget(b);
    mPNs = checkBox(page, "mPNs", QStringLiteral("PNs"), false);
    mPNs->setToolTip(QStringLiteral("Personen-Angaben in Klartext"));
    row->addWidget(mPNs);
    l->addLayout(row);
    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Mouse events of a scroll area arrive at its viewport, so the filter is installed there and
    // not on Memo1 itself; eventFilter compares with the same object.
    Memo1->viewport()->installEventFilter(this);
    l->addWidget(Memo1, 1);
    connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText and clear fire textChanged too. loading_ tells those calls apart from
        // typing, so that a loaded file does not count as changed.
        if (!loading_) memoChanged_ = true;
    });
    connect(ComboBox1, &QComboBox::textActivated, this, [this] {
        if (memoChanged_ && ui::interaction().askYesNo(QStringLiteral("Soll geänderte Datei gespeichert werden?"))) SaveBtnClick();
        memoChanged_ = false;
        ComboBox1Change();
        storeOption(QStringLiteral("ComboBox1"), ComboBox1->currentText());
    });
    PageControl1->addTab(page, QStringLiteral("&FehlerDateien"));
}

void TFCheck::buildCorrectionsTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet5"));
    auto* l = new QGridLayout(page);
    kRufN = checkBox(page, "kRufN", QStringLiteral("Rufnamen-Codierung"), false);
    l->addWidget(kRufN, 0, 0, 1, 2);
    // Builds one group of radio buttons whose ids are the positions in items; these ids are what
    // is stored and what a run receives. With two columns, index 3 lands in row 1, column 1. The
    // group parameter is a reference, so the member itself gets set.
    auto radios = [&](QButtonGroup*& group, const char* name, const QString& caption, const QStringList& items, int columns) {
        auto* box = new QGroupBox(caption, page);
        box->setObjectName(QLatin1String(name));
        auto* g = new QGridLayout(box);
        group = new QButtonGroup(box);
        group->setObjectName(QLatin1String(name));
        for (int i = 0; i < items.size(); ++i) {
            auto* r = new QRadioButton(items[i], box);
            group->addButton(r, i);
            g->addWidget(r, i / columns, i % columns);
        }
        const QString id = QString::fromLatin1(name);
        // idClicked answers to clicks and not to setChecked, so a choice restored from the options
        // is not stored again.
        connect(group, &QButtonGroup::idClicked, this, [this, id](int index) {
            storeOption(id, index);
            RufNcodBoxClick();
        });
        return box;
    };
    l->addWidget(radios(RufNcodBox, "RufNcodBox", QStringLiteral("Codierung durch"),
                        {QStringLiteral("* Stern"), QStringLiteral("_ Unterstrich"), QStringLiteral("GROSS"),
                         QStringLiteral("\" Apostroph"), QStringLiteral("'  Apostroph"), QStringLiteral("! Ausrufezch.")},
                        2),
                 1, 0, 1, 2);
    l->addWidget(radios(RufNGrp1, "RufNGrp1", QStringLiteral("Codierung des Rufnamens"),
                        {QStringLiteral("beidseitig    _Nnnnn_"), QStringLiteral("am Ende       Nnnnn_"), QStringLiteral("am Anfang  _Nnnnn")}, 1),
                 2, 0);
    l->addWidget(radios(RufNGrp2, "RufNGrp2", QStringLiteral("codierter Rufname steht"),
                        {QStringLiteral("innerhalb des Vornamens"), QStringLiteral("zusätzlich zum Vornamen")}, 1),
                 2, 1);
    // The catalogue's choices until the window is shown with the store's.
    for (const auto& [group, id] : {std::pair{RufNcodBox, "RufNcodBox"}, std::pair{RufNGrp1, "RufNGrp1"}, std::pair{RufNGrp2, "RufNGrp2"}})
        if (QAbstractButton* b = group->button(settings::CatalogueDefaults().number(optionId(QLatin1String(id))))) b->setChecked(true);
    kSPFX = checkBox(page, "kSPFX", QStringLiteral("Nachnamen-Vorsätze"), false);
    l->addWidget(kSPFX, 3, 0);
    l->addWidget(new QLabel(QStringLiteral("gemäß Liste ..\\AF_Daten\\SPFX.lst")), 3, 1);
    KorrBtn = button(page, "KorrBtn", QStringLiteral("&Ausführen"));
    KorrBtn->setToolTip(QStringLiteral("Operation starten"));
    connect(KorrBtn, &QPushButton::clicked, this, [this] { KorrBtnClick(); });
    l->addWidget(KorrBtn, 4, 0);
    l->setRowStretch(5, 1);
    PageControl1->addTab(page, QStringLiteral("Korrekturen"));
    // Has to come last: it reaches into RufNGrp1 and RufNGrp2, which do not exist before the lines
    // above, and it brings their state in line with the preset mark.
    RufNcodBoxClick();
}

// Keeps the other two groups in step with the chosen mark. With capitals (id 2) the place goes to
// "innerhalb des Vornamens" and both groups are locked. The two apostrophe marks (ids 3 and 4)
// move the side to "beidseitig" but lock nothing. The remaining marks change no choice and unlock
// both groups.
void TFCheck::RufNcodBoxClick() {
    const int mark = RufNcodBox->checkedId();
    const bool capitals = mark == 2;
    if (capitals) RufNGrp2->button(0)->setChecked(true);
    if (mark == 3 || mark == 4) RufNGrp1->button(0)->setChecked(true);
    for (QButtonGroup* g : {RufNGrp1, RufNGrp2})
        for (QAbstractButton* b : g->buttons()) b->setEnabled(!capitals);
}

// Fills the edits from the option store under loading_, so that the textChanged slots do not write
// the values back. Without a readOption function the window keeps what it shows. The check boxes
// are not touched.
void TFCheck::loadFromOptions() {
    if (!readOption) return;
    loading_ = true;
    // An empty date or threshold shows its default, as a run without the window reads it.
    auto text = [this](const QString& id) {
        const QString v = readOption(optionId(id)).toString();
        return v.isEmpty() ? defaultText(id) : v;
    };
    const std::pair<QLineEdit*, const char*> dates[] = {{ADat, "ADat"}, {EDat, "EDat"}, {LDat, "LDat"}, {KDat, "KDat"},
                                                        {FDat, "FDat"}, {VDat, "VDat"}, {TDat, "TDat"}, {BDat, "BDat"},
                                                        {ODat, "ODat"}, {QDat, "QDat"}, {AbkDat, "AbkDat"}, {QZDat, "QZDat"},
                                                        {QDDat, "QDDat"}};
    for (const auto& [e, id] : dates) e->setText(text(QLatin1String(id)));
    const std::pair<QLineEdit*, const char*> stamps[] = {
        {AStat, "AStat"}, {EStat, "EStat"}, {LStat, "LStat"}, {KStat, "KStat"}, {MStat, "MStat"},
        {FStat, "FStat"}, {VStat, "VStat"}, {TStat, "TStat"}, {BStat, "BStat"}, {OStat, "OStat"}, {QStat, "QStat"},
        {AbkStat, "AbkStat"}, {QZStat, "QZStat"}, {QDStat, "QDStat"}};
    // Stamps get no default, in contrast to the dates above and the thresholds below: an empty one
    // is shown empty, and a double click puts the default in.
    for (const auto& [e, id] : stamps) e->setText(readOption(optionId(QLatin1String(id))).toString());
    const std::pair<QLineEdit*, const char*> limits[] = {
        {maxLA, "maxLA"},       {minHA, "minHA"},       {maxGebTauf, "maxGebTauf"}, {maxTodBest, "maxTodBest"},
        {minChild, "minChild"}, {maxChild, "maxChild"}, {delChild, "delChild"},     {maxKind, "maxKind"}};
    for (const auto& [e, id] : limits) e->setText(text(QLatin1String(id)));
    for (const auto& [group, id] : {std::pair{RufNcodBox, "RufNcodBox"}, std::pair{RufNGrp1, "RufNGrp1"}, std::pair{RufNGrp2, "RufNGrp2"}}) {
        const QVariant v = readOption(optionId(QLatin1String(id)));
        // An option that is missing, or an id without a button, leaves the present choice
        // standing. button() returns null for an unknown id, so it is tested before use.
        if (v.isValid() && group->button(v.toInt())) group->button(v.toInt())->setChecked(true);
    }
    // setChecked sends no idClicked, so the rule between the groups has to be applied by hand
    // after the choices are restored.
    RufNcodBoxClick();
    loading_ = false;
}

void TFCheck::LoadWindowSettings() {
    if (!db_) return;
    settings::IniFile ini(databaseDir() + QStringLiteral("FCheck.ini"));
    const QWidget* main = parentWidget();
    // The fallback place lies 50 to the right of the parent and 100 below it: a parent at 200, 100
    // gives 250, 200. Without a parent it is the window's present place.
    const QPoint fallback = main ? main->pos() + QPoint(50, 100) : pos();
    const QString section = QStringLiteral("Fenster");
    commonwin::ReadWindowPosition(&ini, section, *this, {.place = fallback});
    mPNs->setChecked(ini.readBool(section, QStringLiteral("mPNs"), false));
}

// Returns false without a database or folder, where nothing is tried, and when the ini file cannot
// be written, which the user is told. The folder is tested first because the file name is built
// from it.
bool TFCheck::SaveWindowSettings() {
    if (!db_ || db_->state().DatabaseDir.isEmpty()) return false;
    settings::IniFile ini(databaseDir() + QStringLiteral("FCheck.ini"));
    const QString section = QStringLiteral("Fenster");
    commonwin::WriteWindowPlace(ini, section, *this);
    ini.writeBool(section, QStringLiteral("mPNs"), mPNs->isChecked());
    if (ini.trySave()) return true;
    ShowMessageKind(QStringLiteral("Ini-Datei FCheck.ini kann nicht geschrieben werden!"), 2);
    return false;
}

// Saving on hide covers closing as well, since a closed window is hidden. A failed write does not
// stop the window from hiding.
void TFCheck::hideEvent(QHideEvent* event) {
    SaveWindowSettings();
    QWidget::hideEvent(event);
}

// Happens at each showing, not just the first, so the edits pick up options that changed while the
// window was hidden.
void TFCheck::showEvent(QShowEvent* event) {
    LoadWindowSettings();
    loadFromOptions();
    PBar1->setValue(0);
    mMedList->setEnabled(mMed->isChecked());
    mVBild->setEnabled(mMed->isChecked());
    // The box is empty at the first showing and after a run that left no error files; then the
    // folder is listed. Names from an earlier run or the "(leer)" entry are kept.
    if (ComboBox1->count() == 0) LoadBtnClick();
    QWidget::showEvent(event);
}

// The question comes before the base class closes the window. Either answer clears memoChanged_,
// so the same edit is not asked about again at the next closing.
void TFCheck::closeEvent(QCloseEvent* event) {
    if (memoChanged_ && ui::interaction().askYesNo(QStringLiteral("Soll geänderte FehlerDatei abgespeichert werden?")))
        SaveBtnClick();
    memoChanged_ = false;
    QWidget::closeEvent(event);
}

// Callers append a bare file name to the result, which is why the folder goes through withSlash.
QString TFCheck::databaseDir() const { return db_ ? familydb::withSlash(db_->state().DatabaseDir) : QString(); }

// Each test makes the next one possible: db_ is dereferenced to reach ATab, ATab to ask isActive,
// and the last call needs the database itself. The order must not be changed.
bool TFCheck::tablesIdle() { return db_ && db_->ATab && db_->ATab->isActive() && familydb::CheckTablesIdle(*db_); }

// Takes one snapshot across three tabs: groups and single checks from the plausibility tab,
// thresholds from the person data tab and mPNs from the error files tab. The run works on this
// copy and not on the controls.
checks::PlausiOptions TFCheck::plausiOptionsFromControls() const {
    checks::PlausiOptions o;
    const std::tuple<checks::CheckGroupEdits*, QCheckBox*, QLineEdit*, QLineEdit*> groups[] = {
        {&o.ahn, Ahn, ADat, AStat}, {&o.ehe, Ehe, EDat, EStat}, {&o.phas, Phas, LDat, LStat}, {&o.childs, childs, KDat, KStat}};
    for (const auto& [g, box, date, status] : groups) {
        g->run = box->isChecked();
        g->date = date->text();
        g->status = status->text();
    }
    o.mFName = mFName->isChecked();
    o.mSansDate = mSansDate->isChecked();
    o.mSansPlace = mSansPlace->isChecked();
    o.mNumWert = mNumWert->isChecked();
    o.mEinzPers = mEinzPers->isChecked();
    o.mVNSex = mVNSex->isChecked();
    o.mEltSex = mEltSex->isChecked();
    o.mKonf = mKonf->isChecked();
    o.mPatB = mPatB->isChecked();
    o.mFiliat = mFiliat->isChecked();
    o.mRef = mRef->isChecked();
    o.mMed = mMed->isChecked();
    o.mMedList = mMed->isChecked() && mMedList->isChecked();
    o.mVBild = mVBild->isChecked();
    o.mKlam = mKlam->isChecked();
    o.mGCkonf = mGCkonf->isChecked();
    o.mEhenStruktur = mEhenStruktur->isChecked();
    o.mEhenNr = mEhenNr->isChecked();
    o.mEhenSeq = mEhenSeq->isChecked();
    o.mXEhen = mXEhen->isChecked();
    o.mKindEhen = mKindEhen->isChecked();
    o.mPNs = mPNs->isChecked();
    o.limits.maxLA = checks::CheckThresholds::parse(maxLA->text());
    o.limits.minHA = checks::CheckThresholds::parse(minHA->text());
    o.limits.maxGebTauf = checks::CheckThresholds::parse(maxGebTauf->text());
    o.limits.maxTodBest = checks::CheckThresholds::parse(maxTodBest->text());
    o.limits.minChild = checks::CheckThresholds::parse(minChild->text());
    o.limits.maxChild = checks::CheckThresholds::parse(maxChild->text());
    o.limits.delChild = checks::CheckThresholds::parse(delChild->text());
    o.limits.maxKind = checks::CheckThresholds::parse(maxKind->text(), true);
    return o;
}

// Works like the lookup run, but reports its progress and catches exceptions. The options are a
// changeable copy because the run leaves its new dates, stamps and flags in them.
void TFCheck::PlauBtnClick() {
    if (!tablesIdle()) return;
    ComboBox1->clear();
    PlauBtn->setEnabled(false);
    checks::PlausiOptions o = plausiOptionsFromControls();
    const int person = db_->state().CurrentPN;
    QStringList files;
    const auto restore = qScopeGuard([&] {
        PBar1->setValue(0);
        PlauBtn->setEnabled(true);
        // The guard also runs after a stopped run, so the table is tested again and the person is
        // asked for only while ATab is still active.
        if (db_->ATab && db_->ATab->isActive()) emit personRequested(person);
        afterRun(files);
    });
    familydb::WaitCursorGuard wait;
    checks::PlausiResult r;
    try {
        r = checks::RunPlausibility(*db_, o, [this](int done, int total) {
            // A maximum of 0 would turn the progress bar into a busy indicator, so a run with a
            // total of 0 gets a maximum of 1.
            PBar1->setMaximum(std::max(1, total));
            PBar1->setValue(done);
            // The run holds up the event loop, so without this call the bar would not repaint.
            // Leaving out user input keeps clicks and keys from starting something else in the
            // middle of the run; they wait until later.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& e) {
        // The run stopped: what it wrote so far stays listed, nothing is called passed.
        ShowMessageKind(QStringLiteral("Die Prüfung wurde abgebrochen: ") + QString::fromLocal8Bit(e.what()), 3);
        // Leaving here skips the write-back below: the groups stay ticked with their old dates and
        // stamps and can be run again, while the guard still resets the bar and the button.
        return;
    }
    // The groups that ran are unchecked, their dates show today, their stamps the run's.
    const std::tuple<const checks::CheckGroupEdits*, QCheckBox*, QLineEdit*, QLineEdit*, const char*, const char*> groups[] = {
        {&o.ahn, Ahn, ADat, AStat, "ADat", "AStat"},
        {&o.ehe, Ehe, EDat, EStat, "EDat", "EStat"},
        {&o.phas, Phas, LDat, LStat, "LDat", "LStat"},
        {&o.childs, childs, KDat, KStat, "KDat", "KStat"}};
    for (const auto& [g, box, date, status, dateId, statusId] : groups) {
        if (box->isChecked() && !g->run) {
            box->setChecked(false);
            date->setText(g->date);
            status->setText(g->status);
            // As in the lookup run, the date is stored by hand and the stamp by its own
            // textChanged slot.
            storeOption(QLatin1String(dateId), g->date);
        }
    }
    mEhenStruktur->setChecked(o.mEhenStruktur);
    files = r.errorFiles();
}

// The status travels as a separate string that goes into RunMemoCheck and is shown again
// afterwards, where textChanged stores it. There is no date, and the table boxes keep their ticks
// after the run, in contrast to the checks on the other tabs.
void TFCheck::Anwenden2Click() {
    if (!tablesIdle()) return;
    ComboBox1->clear();
    Anwenden2->setEnabled(false);
    const int person = db_->state().CurrentPN;
    QStringList files;
    const auto restore = qScopeGuard([&] {
        PBar1->setValue(0);
        Anwenden2->setEnabled(true);
        emit personRequested(person);
        afterRun(files);
    });
    checks::MemoCheckTables t;
    t.ahnen = CheckBox2->isChecked();
    t.ehen = CheckBox3->isChecked();
    t.lebphasen = CheckBox4->isChecked();
    t.verbund = CheckBox5->isChecked();
    t.orte = CheckBox6->isChecked();
    t.lookups = CheckBox1->isChecked();
    QString status = MStat->text();
    const checks::MemoCheckResult r = checks::RunMemoCheck(*db_, t, status, mPNs->isChecked());
    MStat->setText(status);
    if (!r.errorFile.isEmpty()) files << r.errorFile.mid(r.errorFile.lastIndexOf(u'/') + 1);
}

// Runs RunCallNameCoding first and RunSurnamePrefixes second, each if its box is ticked. ComboBox1
// is not cleared here, so the results join the files already listed.
void TFCheck::KorrBtnClick() {
    if (!db_ || !db_->ATab || !db_->ATab->isActive()) return;
    const int person = db_->state().CurrentPN;
    QStringList files;
    const auto restore = qScopeGuard([&] {
        PBar1->setValue(0);
        emit personRequested(person);
        afterRun(files);
    });
    familydb::WaitCursorGuard wait;
    if (kRufN->isChecked()) {
        checks::CallNameCoding coding;
        // These ids are the button positions set in buildCorrectionsTab, so reordering the
        // captions there would change what a run does.
        coding.mark = RufNcodBox->checkedId();
        coding.side = RufNGrp1->checkedId();
        coding.place = RufNGrp2->checkedId();
        const checks::CorrectionResult r = checks::RunCallNameCoding(*db_, coding);
        if (!r.errorFile.isEmpty()) files << r.errorFile.mid(r.errorFile.lastIndexOf(u'/') + 1);
        kRufN->setChecked(false);
    }
    if (kSPFX->isChecked()) {
        QStringList prefixes;
        // When no list can be loaded the correction is left out; the box goes off in either case.
        if (checks::LoadPrefixList(prefixes)) {
            const checks::CorrectionResult r = checks::RunSurnamePrefixes(*db_, prefixes);
            if (!r.errorFile.isEmpty()) files << r.errorFile.mid(r.errorFile.lastIndexOf(u'/') + 1);
        }
        kSPFX->setChecked(false);
    }
}

// Adds the names that are not yet in the box, opens the last of them and brings its tab to the
// front. With no names both the box and the current tab stay as they are. The test for duplicates
// matters where the box was not cleared before the run.
void TFCheck::afterRun(const QStringList& files) {
    for (const QString& f : files) {
        if (ComboBox1->findText(f) < 0) ComboBox1->addItem(f);
    }
    if (!files.isEmpty()) {
        // setCurrentIndex does not emit textActivated, so the file has to be loaded by the
        // explicit call that follows.
        ComboBox1->setCurrentIndex(ComboBox1->findText(files.last()));
        ComboBox1Change();
        // Memo1 was created as a child of its tab page, so its parent is the widget that
        // setCurrentWidget expects.
        PageControl1->setCurrentWidget(Memo1->parentWidget());
    }
}

// Opens one error file by name and lists it first if needed. A path is cut to its last part, so
// "x/y.txt" becomes "y.txt"; a text that ends in a slash leaves nothing and is ignored. The
// current tab is not changed, in contrast to afterRun.
void TFCheck::ShowErrorFile(const QString& fileName) {
    const QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    if (name.isEmpty()) return;
    if (ComboBox1->findText(name) < 0) ComboBox1->addItem(name);
    ComboBox1->setCurrentIndex(ComboBox1->findText(name));
    ComboBox1Change();
}

// Loads the file named in the box into Memo1. loading_ is set around the whole load, so the new
// text does not count as an edit. An empty name or "(leer)" leaves the memo blank.
void TFCheck::ComboBox1Change() {
    loading_ = true;
    const QString name = ComboBox1->currentText();
    // Only a plain name of the database folder is loaded.
    if (!name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String("(leer)")) {
        QFile file(databaseDir() + name);
        // CRLF becomes a single line feed, the line end that toPlainText gives back. SaveBtnClick
        // turns it into CRLF again and writes UTF-8, even if the file was read as Cp1252.
        if (file.open(QIODevice::ReadOnly)) Memo1->setPlainText(DecodeUtf8OrCp1252(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else {
        Memo1->clear();
    }
    memoChanged_ = false;
    loading_ = false;
}

// Lists the error files found in the database folder, whichever run wrote them, and opens the last
// in sorted order. Without a database the box and the memo are left empty.
void TFCheck::LoadBtnClick() {
    ComboBox1->clear();
    loading_ = true;
    Memo1->clear();
    loading_ = false;
    memoChanged_ = false;
    if (!db_) return;
    QStringList names = checks::ListErrorFiles(databaseDir());
    names.sort(Qt::CaseInsensitive);  // the box sorts its items
    ComboBox1->addItems(names);
    if (ComboBox1->count() == 0) {
        // This entry keeps the box from being empty, so showEvent does not search the folder
        // again. The methods that load, save, delete and output a file each test for this text, so
        // it has to be the same everywhere.
        ComboBox1->addItem(QStringLiteral("(leer)"));
        return;
    }
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
    ComboBox1Change();
}

// Writes when a real file is chosen and the memo was edited; otherwise no file is touched, which
// lets BitBtn1Click call it without a test of its own.
void TFCheck::SaveBtnClick() {
    const QString name = ComboBox1->currentText();
    if (!name.isEmpty() && memoChanged_ && !name.contains(u'/') && name != QLatin1String("(leer)")) {
        QString text = Memo1->toPlainText();
        text.replace(u'\n', QStringLiteral("\r\n"));
        if (!WriteFileSafely(databaseDir() + name, text.toUtf8())) ShowFileInUseMessage(databaseDir() + name);
    }
    memoChanged_ = false;
}

void TFCheck::DeleteBtnClick() {
    const QString name = ComboBox1->currentText();
    if (name.isEmpty() || name.contains(u'/') || name == QLatin1String("(leer)")) return;
    // The file goes first and its entry after it, so a file that cannot be removed stays listed
    // and its text stays in the memo.
    if (!QFile::remove(databaseDir() + name)) return;
    const int at = ComboBox1->currentIndex();
    ComboBox1->removeItem(at);
    loading_ = true;
    Memo1->clear();
    loading_ = false;
    memoChanged_ = false;
    if (ComboBox1->count() == 0) {
        ComboBox1->addItem(QStringLiteral("(leer)"));
        ComboBox1->setCurrentIndex(0);
        return;
    }
    // The next file moves into the freed place, so the index is kept unless it was the last. Of
    // three files, deleting index 0 stays at 0, while deleting index 2 gives min(2, 1) = 1.
    ComboBox1->setCurrentIndex(std::min(at, ComboBox1->count() - 1));
    ComboBox1Change();
}

void TFCheck::BitBtn1Click() {
    // Edits must reach the disk before the other program opens the file, or it would show the old
    // text.
    SaveBtnClick();
    const QString name = ComboBox1->currentText();
    if (name.isEmpty() || name == QLatin1String("(leer)") || !QFile::exists(databaseDir() + name)) return;
    externalfiles::OpenFileExternally(databaseDir() + name);
}

// Carries out the jump that an error line describes. Persons, places and lookup entries leave as
// signals for others to handle, while documents are opened here. A line without a target gives
// Kind::None and does nothing.
void TFCheck::FollowErrorLine(const QString& line) {
    const checks::ErrorLineTarget t = checks::ParseErrorLine(line);
    using Kind = checks::ErrorLineTarget::Kind;
    switch (t.kind) {
    case Kind::Person:
        // A number of 0 or below names no person, so nothing is sent.
        if (t.pn > 0) emit personRequested(t.pn);
        break;
    case Kind::SourceDocument: {
        // The list of permitted folders: that of the database, its lookup folder and, if the
        // function is set, those from documentFolders.
        QStringList folders{databaseDir()};
        if (db_) folders << db_->state().LookupDir;
        if (documentFolders) folders << documentFolders();
        // A path written into a text file is data: it is opened only inside the database's
        // own folders, and then only as a document (never run).
        if (checks::PathInsideFolders(t.file, folders)) {
            // RTF and text documents open in our own view with the entry selected; any other
            // document goes to the desktop's viewer.
            auto* view = new checks::SourceDocumentView(this);
            // The viewer is shown without blocking and goes away when the user closes it, so
            // several documents can be open side by side.
            view->setAttribute(Qt::WA_DeleteOnClose);
            if (view->OpenFileInView(t.file)) {
                view->show();
                lastDocumentView = view;
                // The window is shown before the search because FindInDocument raises and
                // activates it. If the entry is missing, the document stays open and the user is
                // told.
                if (!view->FindInDocument(t.entry, t.squareBrackets))
                    ShowMessageKind(QStringLiteral("Eintrag ") + t.entry + QStringLiteral(" nicht gefunden"), 1);
            } else {
                // This viewer was never shown and so will not be closed, which means
                // WA_DeleteOnClose would not free it. Without the delete it would live on as a
                // child of this window.
                delete view;
                externalfiles::OpenFileExternally(t.file);
            }
        } else ShowMessageKind(QStringLiteral("Die Datei ") + t.file + QStringLiteral(" liegt außerhalb der Ordner der Datenbank."), 2);
        break;
    }
    case Kind::Place:
        emit placeRequested(t.templateText);
        break;
    case Kind::LookupEntry:
        emit lookupEntryRequested(t.table, t.templateText, t.preferred);
        break;
    case Kind::None:
        break;
    }
}

bool TFCheck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            // The event comes from the viewport, so its position is already in the coordinates
            // that cursorForPosition expects.
            const QTextCursor c = Memo1->cursorForPosition(me->position().toPoint());
            const QString text = Memo1->toPlainText();
            // A cursor position counts a line break as one character, as toPlainText does, so it
            // can serve as an index into text, from which the clicked line is taken.
            FollowErrorLine(checks::LineAtPosition(text, c.position()));
        }
        // False lets the edit handle the double click as well, so the word under the mouse still
        // gets selected.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
