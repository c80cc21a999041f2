/*
 * Searches persons by name in a list table kept in the database folder, which it builds when
 * needed. OpenNameList shows the window and calls OpenOrBuildList, which opens the table as names_
 * and ends in applyFilter; that in turn runs Edit1Change, the search that fills result_ and the
 * list box. Rows of the list box index result_, from which ShowParents and ListBoxMouseUp get
 * their persons. Without names_ the search and the filter do nothing. In lookup mode (fullMode_
 * false) the list is only looked at: the list box is disabled and the options are hidden.
 */
#include "search/tfnom.h"

#include "familydb/dberrorreport.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/programcontext.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "search/namelist.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFNom::TFNom(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FNom"));
    resize(552, 377);
    auto* layout = new QVBoxLayout(this);
    auto* options = new QHBoxLayout;
    mKekule = new QCheckBox(QStringLiteral("nur Kekule-Personen"), this);
    mKekule->setObjectName(QStringLiteral("mKekule"));
    mEheNam = new QCheckBox(QStringLiteral("Ehename der Frauen"), this);
    mEheNam->setObjectName(QStringLiteral("mEheNam"));
    autoNeu = new QCheckBox(QStringLiteral("Liste aktuell"), this);
    autoNeu->setObjectName(QStringLiteral("autoNeu"));
    ListeNeuBtn = new QPushButton(QStringLiteral("Liste neu erstellen"), this);
    ListeNeuBtn->setObjectName(QStringLiteral("ListeNeuBtn"));
    for (QWidget* w : {static_cast<QWidget*>(mKekule), static_cast<QWidget*>(mEheNam),
                       static_cast<QWidget*>(autoNeu), static_cast<QWidget*>(ListeNeuBtn)})
        options->addWidget(w);
    layout->addLayout(options);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Suche:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1 = new QLabel(QStringLiteral("0"), this);
    MinBox = new QComboBox(this);
    MinBox->setObjectName(QStringLiteral("MinBox"));
    // Edit1Change uses the index of the chosen item to look up the length in this same array, so
    // the items must keep its order.
    for (int n : search::FinderListLengths)
        MinBox->addItem(QString::number(n));
    line->addWidget(Edit1, 1);
    line->addWidget(Label1);
    line->addWidget(MinBox);
    layout->addLayout(line);
    LBox = new QListWidget(this);
    LBox->setObjectName(QStringLiteral("LBox"));
    // Without tracking, itemEntered comes only while a mouse button is held, and the parents would
    // not follow the mouse.
    LBox->setMouseTracking(true);
    LBox->setFont(QFont(QStringLiteral("Monospace")));
    layout->addWidget(LBox, 1);
    auto* parents = new QHBoxLayout;
    VatMemo = new QLabel(this);
    MutMemo = new QLabel(this);
    parents->addWidget(VatMemo, 1);
    parents->addWidget(MutMemo, 1);
    layout->addLayout(parents);
    auto* progress = new QHBoxLayout;
    BuildLabel = new QLabel(this);
    BuildLabel->setObjectName(QStringLiteral("BuildLabel"));
    BuildLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    BuildLabel->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range stays fixed; OpenOrBuildList scales the number of persons to it.
    ProgressBar1->setRange(0, ProgressSteps);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    progress->addWidget(BuildLabel);
    progress->addWidget(ProgressBar1, 1);
    layout->addLayout(progress);

    // Each handler reads the name list or the persons: a damaged table ends in the error dialog.
    using familydb::ReportDbErrors;
    // textChanged also fires when code sets the text, and both OpenNameListLookup and Edit1Change
    // rely on that to start a search.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ReportDbErrors([this] { Edit1Change(); }); });
    // Unlike textChanged, activated and the clicked signals below come only from the user, so
    // setting these boxes in code does not search or filter again.
    connect(MinBox, &QComboBox::activated, this, [this] { ReportDbErrors([this] { Edit1Change(); }); });
    connect(mKekule, &QCheckBox::clicked, this, [this] { ReportDbErrors([this] { applyFilter(); }); });
    connect(mEheNam, &QCheckBox::clicked, this, [this] { ReportDbErrors([this] { applyFilter(); }); });
    // Not wrapped here because ListeNeuBtnClick reports database errors itself.
    connect(ListeNeuBtn, &QPushButton::clicked, this, [this] { ListeNeuBtnClick(); });
    connect(LBox, &QListWidget::itemEntered, this,
            [this](QListWidgetItem* item) { ReportDbErrors([this, item] { ShowParents(LBox->row(item)); }); });
    connect(LBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ReportDbErrors([this, item] { ListBoxMouseUp(LBox->row(item)); }); });
}

TFNom::~TFNom() = default;

// The table is closed even if the same database is set again; the next OpenNameList opens it anew.
void TFNom::setDatabase(familydb::FamilyDatabase* database) {
    if (database != database_)
        builtThisSession_ = false;
    database_ = database;
    closeTable();
}

// Leaves names_ null, the state in which OpenOrBuildList opens the table again. It must run before
// the list file is rebuilt or another one is read.
void TFNom::closeTable() { names_.reset(); }

// Any sort kind other than 1 becomes 0. The mode must be set before the list is opened, since
// OpenOrBuildList decides by it whether an outdated list is rebuilt.
void TFNom::OpenNameList(int sortKind, bool fullMode) {
    sortKind_ = sortKind == 1 ? 1 : 0;
    fullMode_ = fullMode;
    for (QWidget* w : {static_cast<QWidget*>(VatMemo), static_cast<QWidget*>(MutMemo), static_cast<QWidget*>(ListeNeuBtn),
                       static_cast<QWidget*>(mKekule), static_cast<QWidget*>(mEheNam), static_cast<QWidget*>(autoNeu)})
        w->setVisible(fullMode_);
    LBox->setEnabled(fullMode_);
    if (!fullMode_) {
        VatMemo->clear();
        MutMemo->clear();
    }
    setWindowTitle(sortKind_ == 0 ? QStringLiteral("Namenliste: Familienname, Vorname, Geburtsjahr")
                                  : QStringLiteral("Namenliste: Familienname, Geburtsjahr, Vorname"));
    // Lookup mode needs a list that already exists. Without this test OpenOrBuildList would start
    // a build, because a missing file leads there in either mode. The return comes before show(),
    // so a refused lookup does not open the window.
    if (!fullMode_) {
        const int rule = hooks.surnameRule ? hooks.surnameRule() : 0;
        if (!database_ || !database_->isDatabaseOpen() ||
            !QFileInfo::exists(QDir(database_->state().DatabaseDir).filePath(search::NameListTableName(rule)))) {
            ui::interaction().showMessage(
                2, QStringLiteral("Sie müssen zuerst die NamenListe erzeugen\r\nund zwar bei zurückgesetzter Option "
                                  "\"Liste aktuell\"!"));
            return;
        }
    }
    show();
    raise();
    activateWindow();
    {
        // Reading the list of a large tree takes a moment, building it many: the window says so
        // before it starts.
        familydb::WaitCursorGuard wait;
        showBusy(QStringLiteral("Namenliste wird geöffnet"));
        // Errors are reported inside this call, so the next line still takes back the notice and
        // the read-only state of the search field.
        familydb::ReportDbErrors([this] { OpenOrBuildList(false); });
        showBusy(QString());
    }
    // With the old text selected, the first key typed replaces it.
    Edit1->setFocus();
    Edit1->selectAll();
}

// An empty notice means the work is done: the label goes, the bar returns to 0 and the search
// field accepts typing again. Read-only stops only the user, so code can still set the text.
void TFNom::showBusy(const QString& notice) {
    BuildLabel->setText(notice);
    BuildLabel->setVisible(!notice.isEmpty());
    Edit1->setReadOnly(!notice.isEmpty());
    if (notice.isEmpty())
        ProgressBar1->setValue(0);
    // Painted now, the user's input kept for later: the work holds the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// OpenNameList has already searched with the text left in the field. Setting a different text
// searches again through textChanged; setting the same one sends no signal and needs none. The
// cursor goes to the end so that further typing adds to the text.
void TFNom::OpenNameListLookup(const QString& text) {
    OpenNameList(0, false);
    if (!isVisible())
        return;
    Edit1->setText(text);
    Edit1->setCursorPosition(int(Edit1->text().size()));
}

// Brings names_ to the list that fits the current surname rule, building the file first if it
// must, then sets order, title and filter. A table already open for the same rule is kept. With
// rebuild set, even a current list is built again.
void TFNom::OpenOrBuildList(bool rebuild) {
    if (!database_ || !database_->isDatabaseOpen())
        return;
    const int rule = hooks.surnameRule ? hooks.surnameRule() : 0;
    const QString dir = database_->state().DatabaseDir;
    // Another rule reads another file.
    if (names_ && names_->tableName().compare(search::NameListTableName(rule), Qt::CaseInsensitive) != 0)
        closeTable();
    // A list written before the last change of the persons or marriages is built again (not
    // in lookup mode, which only looks at the list there is).
    const QString listFile = QDir(dir).filePath(search::NameListTableName(rule));
    // An outdated list counts only in full mode, a missing file in both.
    if (rebuild || (fullMode_ && !search::NameListIsCurrent(dir, rule)) || !QFileInfo::exists(listFile)) {
        // The table lets go of the file before the build writes it.
        closeTable();
        familydb::WaitCursorGuard wait;
        showBusy(QStringLiteral("Namenliste wird erstellt"));
        search::NameListBuild build;
        build.surnameRule = rule;
        // A surname function given by the hook goes before the one derived from the rule.
        build.surname = hooks.surname ? hooks.surname : search::SurnameByRule(rule, hooks.findSeparator);
        familydb::FamilyDatabase* db = database_;
        // Empty for a person without a number. Number 12 found once gives "12", found three times
        // "12/3". The detour through qint64 matters: a double of 1048576 would be written as
        // "1.04858e+06".
        build.kekuleText = [db](int pn) {
            const double k = db->PNToKek(pn);
            if (k <= 0)
                return QString();
            QString text = QString::number(qint64(k));
            const int count = db->KekCount(pn);
            return count > 1 ? text + QLatin1Char('/') + QString::number(count) : text;
        };
        // One step per person, the bar scaled to its steps; painted ten times a second.
        const qint64 persons = std::max<qint64>(1, database_->ATab ? database_->ATab->recordCount() : 1);
        // The step function holds these two by reference, so it may be called only while this call
        // runs; build is local for the same reason.
        qint64 done = 0;
        QElapsedTimer sincePaint;
        sincePaint.start();
        ProgressBar1->setValue(0);
        build.step = [this, persons, &done, &sincePaint] {
            // Counted before the time test, so steps that paint nothing still move the bar at the
            // next painting.
            ++done;
            if (sincePaint.elapsed() < 100)
                return;
            sincePaint.restart();
            // With 2000 persons, step 500 stands at a quarter of ProgressSteps. The minimum keeps
            // the bar in range if more steps come than persons were counted, and the lower bound
            // of 1 on persons avoids dividing by zero.
            ProgressBar1->setValue(int(std::min<qint64>(ProgressSteps, done * ProgressSteps / persons)));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        search::BuildNameList(*database_, build);
        // Reached only if the build did not throw.
        builtThisSession_ = true;
        // The last steps may fall within the 100 ms pause, so the bar is set to its end here.
        ProgressBar1->setValue(ProgressSteps);
        showBusy(QStringLiteral("Namenliste wird geöffnet"));
    }
    if (!names_) {
        names_ = std::make_unique<db::Table>();
        names_->setDatabaseName(dir);
        names_->setTableName(search::NameListTableName(rule));
        names_->open();
    }
    // Set on every call, so a table kept open changes to the newly chosen order without being
    // opened again.
    names_->setIndexFieldNames(search::NameListIndexFields(sortKind_));
    const QFileInfo file(names_->filePath());
    // A rebuild by the button finds a title that already carries a time. Only the part before the
    // first " - vom " is kept, so the new time replaces the old one instead of following it.
    setWindowTitle(windowTitle().section(QStringLiteral(" - vom "), 0, 0) + QStringLiteral(" - vom ") +
                   file.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    applyFilter();
}

// Sets the record filter from the two boxes and searches again, since the rows shown may no longer
// pass. The filter is switched off while its function is exchanged.
void TFNom::applyFilter() {
    if (!names_)
        return;
    const bool kek = mKekule->isChecked();
    const bool married = mEheNam->isChecked();
    names_->setFiltered(false);
    names_->onFilterRecord = nullptr;
    // With only married names allowed and no Kekule limit every record passes, so no filter is set
    // and no function is called per record. With both boxes off, records marked EheName are
    // dropped.
    if (kek || !married) {
        // The states of the boxes are captured by value: the filter keeps to them until
        // applyFilter runs again.
        names_->onFilterRecord = [kek, married](db::Table& t) {
            if (kek && t.value(QStringLiteral("Keku")).toString().isEmpty())
                return false;
            return married || !t.value(QStringLiteral("EheName")).toBool();
        };
        names_->setFiltered(true);
    }
    Edit1Change();
}

void TFNom::ListeNeuBtnClick() {
    familydb::ReportDbErrors([this] { OpenOrBuildList(true); });
}

void TFNom::Edit1Change() {
    if (!names_)
        return;
    search::FinderOptions options;
    // The index is -1 when nothing is chosen and then becomes 0. The upper bound of 3 assumes four
    // lengths in the array.
    options.listLength = search::FinderListLengths[std::clamp(MinBox->currentIndex(), 0, 3)];
    // A viewport 300 pixels high with lines of 15 gives 20 rows; the lower bound of 1 avoids
    // dividing by zero.
    options.visibleRows = LBox->viewport()->height() / std::max(1, LBox->fontMetrics().height());
    search::FinderResult r = search::NameListSearch(*names_, Edit1->text(), completion_, options);
    // The search may answer with a text of its own. Setting it sends textChanged, which runs this
    // method again inside setText and fills the list, so this outer call must return without
    // storing its older result.
    if (!r.newText.isEmpty()) {
        Edit1->setText(r.newText);
        Edit1->setCursorPosition(int(r.newText.size()));
        return;
    }
    // Handed back to the next search. Copied before r is moved from.
    completion_ = r.completion;
    result_ = std::move(r);
    // Held back so the box is painted once and not for each line.
    LBox->setUpdatesEnabled(false);
    LBox->clear();
    for (const QString& line : result_.lines)
        LBox->addItem(search::ShownCandidateLine(line));
    if (result_.selected >= 0) {
        LBox->setCurrentRow(result_.selected);
        LBox->scrollToItem(LBox->item(result_.selected));
    }
    LBox->setUpdatesEnabled(true);
    Label1->setText(QString::number(result_.lines.size()));
    ShowParents(result_.selected);
}

// Called for the selected row after a search and for the row under the mouse. A row outside the
// result, such as -1 for no selection, leaves the labels as they are.
void TFNom::ShowParents(int row) {
    if (!fullMode_ || row < 0 || row >= result_.pns.size() || !database_)
        return;
    const familydb::ParentNumbers parents = familydb::LookupParents(*database_, result_.pns[row]);
    VatMemo->setText(familydb::PersonLine(*database_, parents.father));
    MutMemo->setText(familydb::PersonLine(*database_, parents.mother));
}

void TFNom::ListBoxMouseUp(int row) {
    if (!fullMode_ || row < 0 || row >= result_.lines.size())
        return;
    // The number is read from the stored line, not from the item's text, which ShownCandidateLine
    // has prepared for display.
    const int pn = search::LinePersonNumber(result_.lines[row]);
    if (pn > 0 && hooks.displayPerson)
        hooks.displayPerson(pn);
}

void TFNom::closeEvent(QCloseEvent* event) {
    // The list file is not held open while the window is closed; OpenNameList opens it again.
    closeTable();
    QWidget::closeEvent(event);
}
