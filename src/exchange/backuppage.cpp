// The page "&DatenSicherung" of the data exchange window: the archiver, the six backup
// groups with their archive names, the name stamps, the single-archive rule, the runs and
// the reminder. The runs themselves are exchange::backup's; the database is closed around
// them by the main window's commands.
#include "settings/optionids.h"
#include "settings/programcontext.h"
#include "exchange/backup/archivenames.h"
#include "exchange/backup/backuprun.h"
#include "exchange/tfdexch.h"
#include "familydb/familydatabase.h"
#include "platform/interaction/interaction.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace exchange::backup;

namespace {

// One row of the page: run number, name type, check box and field.
struct Row {
    // Picks the source folder in chosenGroups(): 1 is the database folder, 2 the lookup folder,
    // and 5 to 8 count into the media folder list from position 0.
    int number;
    // Runs from 1 to 6 and also decides the packing: types up to 3 follow the chosen archiver,
    // higher ones are treated as plain copies.
    int type;
    QCheckBox* box;
    QLineEdit* field;
};

// An empty path stays empty, because a lone "/" would name the root folder. "/a" becomes "/a/" and
// "/a/" is left as it is.
QString withSlash(QString path) {
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

}  // namespace

// The buttons are created as direct children of the page. CheckBackupSettings() and dropFiles()
// rely on this, as they find the page through SichernBtn's parent widget.
QWidget* TFDExch::buildBackupTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet5"));
    auto* v = new QVBoxLayout(page);
    Label17 = new QLabel(page);
    Label17->setObjectName(QStringLiteral("Label17"));
    v->addWidget(Label17);
    auto* packer = new QHBoxLayout;
    Edit3 = new QLineEdit(page);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setToolTip(QStringLiteral("zip: Zip-Archive, tar: tar.gz-Archive, leer: Kopie der Dateien"));
    Button8 = new QPushButton(QStringLiteral("ohne Packer"), page);
    Button8->setObjectName(QStringLiteral("Button8"));
    packer->addWidget(Edit3, 1);
    packer->addWidget(Button8);
    v->addLayout(packer);

    auto* grid = new QGridLayout;
    int r = 0;
    // Fills the member pointers through the references. The slots capture copies of the pointers,
    // because the parameters themselves are gone once the call returns.
    auto addRow = [&](QCheckBox*& box, QLineEdit*& edit, const QString& boxName, const QString& editName,
                      const QString& caption, int tag) {
        box = checkBox(boxName, caption, false);
        // The tag is the rank used by mSonderClick() for the single-archive rule; it is neither
        // the run number nor the name type.
        box->setProperty("Tag", tag);
        edit = new QLineEdit(page);
        edit->setObjectName(editName);
        auto* browse = new QPushButton(QStringLiteral("Durchsuchen..."), page);
        // The number is cut from the field's name, so "Edit10" gives "Durchsuchen10".
        // UpdateBackupPage() looks up "Durchsuchen5" by this name, so renaming the fields breaks
        // that lookup.
        browse->setObjectName(QStringLiteral("Durchsuchen") + editName.mid(4));
        grid->addWidget(box, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(browse, r, 2);
        ++r;
        // clicked comes only from the user's action, not from setChecked(), so the boxes that the
        // rule unticks do not call mSonderClick() again.
        connect(box, &QCheckBox::clicked, this, [this, box] { mSonderClick(box); });
        QLineEdit* field = edit;
        connect(browse, &QPushButton::clicked, this, [this, field] { DurchsuchenClick(field); });
    };
    addRow(mEdit4, Edit4, QStringLiteral("mEdit4"), QStringLiteral("Edit4"), QStringLiteral("&Haupt- und Hilfstabellen"), 1);
    addRow(mEdit5, Edit5, QStringLiteral("mEdit5"), QStringLiteral("Edit5"), QStringLiteral("Nach&schlagetabellen"), 2);
    addRow(mEdit8, Edit8, QStringLiteral("mEdit8"), QStringLiteral("Edit8"), QStringLiteral("Doku&mente"), 5);
    addRow(mEdit6, Edit6, QStringLiteral("mEdit6"), QStringLiteral("Edit6"), QStringLiteral("&Bilder"), 4);
    addRow(mEdit7, Edit7, QStringLiteral("mEdit7"), QStringLiteral("Edit7"), QStringLiteral("&Audios"), 3);
    addRow(mEdit10, Edit10, QStringLiteral("mEdit10"), QStringLiteral("Edit10"), QStringLiteral("&Videos"), 3);
    v->addLayout(grid);

    auto* opts = new QHBoxLayout;
    mDatum = checkBox(QStringLiteral("mDatum"), QStringLiteral("mit Datum"), true);
    mZeit = checkBox(QStringLiteral("mZeit"), QStringLiteral("mit Uhrzeit"), false);
    mSonder = checkBox(QStringLiteral("mSonder"), QStringLiteral("nur einzelnes Archiv"), false);
    mPeriod = checkBox(QStringLiteral("mPeriod"), QStringLiteral("Periodisch sichern alle"), false);
    mPCtr = new QSpinBox(page);
    mPCtr->setObjectName(QStringLiteral("mPCtr"));
    // The range has to be set before the value: a new QSpinBox spans 0 to 99 and would cut a
    // larger default.
    mPCtr->setRange(15, 180);
    mPCtr->setValue(settings::CatalogueDefaults().number(settings::options::TFDExch::mPCtr));
    for (QWidget* w : {static_cast<QWidget*>(mDatum), static_cast<QWidget*>(mZeit), static_cast<QWidget*>(mSonder),
                       static_cast<QWidget*>(mPeriod), static_cast<QWidget*>(mPCtr)})
        opts->addWidget(w);
    v->addLayout(opts);
    connect(mSonder, &QCheckBox::clicked, this, [this] { mSonderClick(mSonder); });

    auto* buttons = new QHBoxLayout;
    auto* archivBtn = new QPushButton(QStringLiteral("Archivnamen-Vorschläge"), page);
    archivBtn->setObjectName(QStringLiteral("ArchivBtn"));
    auto* updateBtn = new QPushButton(QStringLiteral("aktualisieren"), page);
    updateBtn->setObjectName(QStringLiteral("updateBtn"));
    SichernBtn = new QPushButton(QStringLiteral("Sichern"), page);
    SichernBtn->setObjectName(QStringLiteral("SichernBtn"));
    WiederherstBtn = new QPushButton(QStringLiteral("Wiederherstellen"), page);
    WiederherstBtn->setObjectName(QStringLiteral("WiederherstBtn"));
    for (QPushButton* b : {archivBtn, updateBtn, SichernBtn, WiederherstBtn})
        buttons->addWidget(b);
    v->addLayout(buttons);
    v->addStretch(1);

    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    // Connected only after all rows and option boxes exist, since UpdateBackupPage() reads them
    // without testing for null.
    connect(Edit3, &QLineEdit::textChanged, this, [this] { UpdateBackupPage(); });
    connect(archivBtn, &QPushButton::clicked, this, [this] { ArchivBtnClick(); });
    connect(updateBtn, &QPushButton::clicked, this, [this] { ProposeStampedArchiveNames(); });
    connect(SichernBtn, &QPushButton::clicked, this, [this] {
        // The click goes through the command set from outside, not straight to BackupData(),
        // because the database must be closed around the run. Without a command nothing happens.
        if (backupCommand) backupCommand();
    });
    connect(WiederherstBtn, &QPushButton::clicked, this, [this] {
        if (restoreCommand) restoreCommand();
    });
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Minutes become milliseconds: 15 gives 900000, and the upper limit of 180 gives 10800000,
    // which fits an int.
    connect(mPCtr, &QSpinBox::valueChanged, this, [this](int minutes) { Timer1->setInterval(minutes * 60000); });
    // The value was set before the connection was made, so its change signal went unheard and the
    // first interval must be set by hand.
    Timer1->setInterval(mPCtr->value() * 60000);
    // The reminder runs while "Periodisch sichern alle" is ticked (the backup command stops
    // it during its run and starts it again afterwards).
    connect(mPeriod, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Timer1->start();
        else
            Timer1->stop();
    });
    return page;
}

// Derived from the field's text at each call, so there is no stored kind that could lag behind
// what the user typed.
int TFDExch::PackerKind() const { return packerKindFor(Edit3->text()); }

// Brings the page in line with the archiver text, the database folders and the single-archive
// rule. The runs call it first, so that the ticks they read already obey these rules.
void TFDExch::UpdateBackupPage() {
    const bool withPacker = !Edit3->text().trimmed().isEmpty();
    Label17->setText(withPacker ? QStringLiteral("Sicherung per Packer-Programm")
                                : QStringLiteral("Sicherung per Kopie (ohne Packer)"));
    // The archiver field stays visible: the kind is typed into it (there is no program file
    // to choose on Linux).
    Button8->setVisible(withPacker);
    // The lookup tables form a group of their own only when they lie in another folder; otherwise
    // their source would be the same folder as group 1. Without a database the group is locked
    // too.
    const bool ownLookup = database_ && database_->state().LookupDir != database_->state().DatabaseDir;
    mEdit5->setEnabled(ownLookup);
    Edit5->setEnabled(ownLookup);
    if (auto* browse = findChild<QPushButton*>(QStringLiteral("Durchsuchen5")))
        browse->setEnabled(ownLookup);
    // Disabling a box keeps its tick, and the runs read only the tick, so it has to be removed as
    // well.
    if (!ownLookup)
        mEdit5->setChecked(false);
    if (mSonder->isChecked()) {
        bool kept = false;
        // The boxes stand in the order of their tags 1 to 5. The first ticked one is kept and the
        // ticked ones after it are cleared.
        for (QCheckBox* box : {mEdit4, mEdit5, mEdit7, mEdit6, mEdit8}) {
            if (box == mEdit5 && !ownLookup)
                continue;
            if (kept)
                box->setChecked(false);
            else if (box->isChecked())
                kept = true;
        }
    }
}

// Lets the box just clicked win. With tags 1 and 5 ticked, a click on tag 4 clears 1 here;
// UpdateBackupPage() then meets 4 first and clears 5. A click on mSonder itself skips this step,
// so the first ticked box in tag order stays.
void TFDExch::mSonderClick(QCheckBox* clicked) {
    if (mSonder->isChecked() && clicked != mSonder && clicked->isChecked()) {
        const int tag = clicked->property("Tag").toInt();
        for (QCheckBox* box : {mEdit4, mEdit5, mEdit7, mEdit6, mEdit8}) {
            if (box->property("Tag").toInt() < tag)
                box->setChecked(false);
        }
    }
    UpdateBackupPage();
}

void TFDExch::DurchsuchenClick(QLineEdit* field) {
    // The picture, audio and video groups are always copied: their fields name folders.
    const bool alwaysCopied = field == Edit6 || field == Edit7 || field == Edit10;
    const int kind = alwaysCopied ? int(NoPacker) : PackerKind();
    const QString text = field->text().trimmed();
    const QString title = QStringLiteral("Datei-Verzeichnis bestimmen");
    if (kind == NoPacker) {
        // Only a trailing slash marks the text as a folder: "/a/b/" starts in "/a/b/", while
        // "/a/b" starts in "/a".
        const QString start = text.endsWith(QLatin1Char('/')) ? text : QFileInfo(text).absolutePath();
        const QString folder = ui::interaction().chooseFolder(title, text.isEmpty() ? QString() : start);
        // A cancelled choice leaves the field untouched. The added slash makes the next call read
        // the text as a folder again.
        if (!folder.isEmpty())
            field->setText(withSlash(folder));
        return;
    }
    ui::FileChoice choice;
    choice.title = title;
    const QFileInfo current(text);
    choice.folder = text.isEmpty() ? QString() : current.absolutePath();
    // "/a/x.zip" proposes "x.zip" in "/a"; a text ending in a slash names only a folder, so no
    // file name is proposed.
    choice.proposedName = text.endsWith(QLatin1Char('/')) ? QString() : current.fileName();
    choice.filters = {kind == ZipPacker ? QStringLiteral("Zip-Dateien (*.zip)")
                                        : QStringLiteral("tar.gz-Dateien (*.tar.gz *.tgz)")};
    const QString file = ui::interaction().chooseOpenFile(choice);
    if (!file.isEmpty())
        field->setText(file);
}

void TFDExch::Button8Click() {
    Edit3->clear();
    UpdateBackupPage();
}

void TFDExch::ProposeArchiveNames(int type, bool onlyEmpty) {
    // Indexed by name type, hence the unused entry 0. The order follows the types, not the numbers
    // in the field names: type 3 is Edit8.
    QLineEdit* fields[] = {nullptr, Edit4, Edit5, Edit8, Edit6, Edit7, Edit10};
    if (type < 1 || type > 6 || !database_)
        return;
    QLineEdit* field = fields[type];
    // Protects what the user has entered. The text is not trimmed here, so a field holding only
    // blanks counts as filled.
    if (onlyEmpty && !field->text().isEmpty())
        return;
    field->setText(proposeArchiveName(type, database_->state().DatabaseDir,
                                      QDir::homePath() + QStringLiteral("/Sicherungen/"), PackerKind()));
}

void TFDExch::ArchivBtnClick() {
    for (int type = 1; type <= 6; ++type)
        ProposeArchiveNames(type, true);
}

// Rewrites the names of the ticked groups only, and answers the archiver kind it used so that
// BackupData() runs with the same kind as the names were made for.
int TFDExch::ProposeStampedArchiveNames() {
    const int kind = PackerKind();
    // Read once for all rows, so that the archives of one run carry the same moment in their
    // names.
    const QDateTime now = QDateTime::currentDateTime();
    const Row rows[] = {{1, 1, mEdit4, Edit4}, {2, 2, mEdit5, Edit5}, {5, 3, mEdit8, Edit8},
                        {6, 4, mEdit6, Edit6}, {7, 5, mEdit7, Edit7}, {8, 6, mEdit10, Edit10}};
    for (const Row& row : rows) {
        if (!row.box->isChecked())
            continue;
        // The new name is built from the text already in the field. Types 4 to 6 get NoPacker
        // whatever the archiver is, because pictures, audios and videos are copied into folders.
        row.field->setText(makeArchiveName(row.field->text(), row.type, row.type <= 3 ? kind : NoPacker,
                                           mZeit->isChecked(), mDatum->isChecked(), now,
                                           QDir::homePath() + QStringLiteral("/Sicherungen/")));
    }
    return kind;
}

// Answers true without touching the window when the settings are in order. Otherwise the window
// and this page are brought up before the message, so that the user sees the fields concerned.
bool TFDExch::CheckBackupSettings() {
    QString problems = backupSettingsProblems(Edit3->text());
    if (problems.isEmpty())
        return true;
    show();
    PageControl1->setCurrentIndex(PageControl1->indexOf(SichernBtn->parentWidget()));
    ui::interaction().showMessage(3, QStringLiteral("Datensicherung: Fehlerhafte Einstellungen\r\n\r\n") + problems);
    return false;
}

namespace {

// Turns the rows into groups for a run. Unticked rows are included with their chosen flag false;
// rows without a source folder are left out, and without a database the list is empty.
QList<BackupGroup> chosenGroups(const familydb::FamilyDatabase* database, const QStringList& media,
                                const Row* rows, int count) {
    QList<BackupGroup> groups;
    if (!database)
        return groups;
    const QString dbDir = database->state().DatabaseDir;
    const QString lookupDir = database->state().LookupDir;
    for (int i = 0; i < count; ++i) {
        const Row& row = rows[i];
        QString source;
        switch (row.number) {
        case 1: source = dbDir; break;
        // An empty source drops the group, by the same comparison that locks the row in
        // UpdateBackupPage().
        case 2: source = lookupDir != dbDir ? lookupDir : QString(); break;
        // The media list is expected in the order documents, pictures, audios, videos: number 5
        // reads entry 0, number 8 entry 3. value() gives an empty text beyond the end of the list,
        // which drops the group.
        default: source = media.value(row.number - 5); break;
        }
        if (source.isEmpty())
            continue;
        groups.append({row.number, withSlash(source), row.field->text().trimmed(), row.box->isChecked()});
    }
    return groups;
}

// Asks for a missing backup folder; false when it is missing and stays missing.
bool ensureBackupFolder(const BackupGroup& group, int kind) {
    // A copy's target is itself the folder, while an archive's target is a file: for "/b/x.zip"
    // the folder "/b" is tested.
    const bool copy = kind == NoPacker || isAlwaysCopied(group.number);
    const QString folder = copy ? group.target : QFileInfo(group.target).absolutePath();
    if (QFileInfo(folder).isDir())
        return true;
    if (!ui::interaction().askYesNo(QStringLiteral("Das Sicherungsverzeichnis \r\n\r\n") + folder
                                    + QStringLiteral("\r\n\r\n") + QStringLiteral(" existiert nicht!")
                                    + QStringLiteral("\r\n\r\n") + QStringLiteral(" Soll es angelegt werden?")))
        return false;
    // Creates missing parent folders too. A failure answers false, just like a refusal by the
    // user.
    return QDir().mkpath(folder);
}

}  // namespace

// The order matters: the page rules settle the ticks, then the stamped names go into the fields,
// and only then does chosenGroups() read both.
bool TFDExch::BackupData() {
    UpdateBackupPage();
    const int kind = ProposeStampedArchiveNames();
    const QString stamp = mDatum->isChecked()
        ? QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss")) : QString();
    const Row rows[] = {{1, 1, mEdit4, Edit4}, {2, 2, mEdit5, Edit5}, {5, 3, mEdit8, Edit8},
                        {6, 4, mEdit6, Edit6}, {7, 5, mEdit7, Edit7}, {8, 6, mEdit10, Edit10}};
    QList<BackupGroup> groups = chosenGroups(database_, mediaFolders ? mediaFolders() : QStringList(), rows, 6);
    for (BackupGroup& g : groups) {
        // A refused or failed folder takes only its own group out of the run. Unticked groups
        // raise no question.
        if (g.chosen && !ensureBackupFolder(g, kind))
            g.chosen = false;
    }
    QString lastSave = Edit1->text();
    const bool ok = exchange::backup::BackupData(groups, kind, stamp, QDate::currentDate(), lastSave);
    // Written back whatever the outcome, so the field shows the text as the run left it.
    Edit1->setText(lastSave);
    return ok;
}

// Unlike a backup, this proposes no stamped names: the fields must keep naming the archives that
// are to be read.
bool TFDExch::RestoreData() {
    UpdateBackupPage();
    const Row rows[] = {{1, 1, mEdit4, Edit4}, {2, 2, mEdit5, Edit5}, {5, 3, mEdit8, Edit8},
                        {6, 4, mEdit6, Edit6}, {7, 5, mEdit7, Edit7}, {8, 6, mEdit10, Edit10}};
    const QList<BackupGroup> groups =
        chosenGroups(database_, mediaFolders ? mediaFolders() : QStringList(), rows, 6);
    QString lastRestore = Edit2->text();
    const bool ok = exchange::backup::RestoreData(groups, PackerKind(), QDate::currentDate(), lastRestore);
    Edit2->setText(lastRestore);
    return ok;
}

void TFDExch::Timer1Timer() {
    // One question at a time: a tick while it is open is dropped.
    if (!mPeriod->isChecked() || reminderOpen_)
        return;
    reminderOpen_ = true;
    const bool yes = ui::interaction().askYesNo(QStringLiteral("Wünschen Sie eine Datensicherung?"));
    // Cleared before the command starts, so the flag covers only the open question and not the
    // backup that may follow.
    reminderOpen_ = false;
    if (yes && backupCommand)
        backupCommand();
}

// Works only while the backup page is in front. An archiver field takes the path as it is, the
// archive fields take it converted, and other widgets ignore it. With several paths each
// overwrites the one before, so the last remains.
void TFDExch::dropFiles(const QStringList& paths, QWidget* target) {
    if (PageControl1->currentWidget() != SichernBtn->parentWidget())
        return;
    for (const QString& path : paths) {
        if (target == Edit3)
            Edit3->setText(path);
        else if (auto* field = qobject_cast<QLineEdit*>(target);
                 field && (field == Edit4 || field == Edit5 || field == Edit6 || field == Edit7 || field == Edit8
                           || field == Edit10))
            field->setText(droppedArchiveFieldText(path));
    }
}

void TFDExch::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFDExch::dropEvent(QDropEvent* event) {
    QStringList paths;
    // dragEnterEvent() accepts URLs of every kind, so those that are not local files are sorted
    // out here.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // The widget under the mouse pointer decides which field is filled; childAt() answers null
    // over bare window area, and then no field matches.
    dropFiles(paths, childAt(event->position().toPoint()));
    event->acceptProposedAction();
}
