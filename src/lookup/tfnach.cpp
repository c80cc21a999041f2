/*
 * A window that shows one lookup table at a time, finds the entry for the field that asked and
 * writes the chosen entry back into it. OpenLookupForField reads the target, an edit or a grid
 * column, opens the fitting table through openTable and searches it; the target stays set while
 * the window waits, and OkBtnClick or closing clears it. Type-ahead completion and preferred given
 * names use the same NachTab and may switch it to another file. LookupPositioned keeps the next
 * FormActivate from putting the saved place, order and entry over a position just found. Window
 * settings are kept per table, read on activation and written on deactivation and closing.
 */
#include "lookup/tfnach.h"

#include "commonwin/windowplacefile.h"
#include "commonwin/externalfiles.h"
#include "common/fileservices.h"
#include "common/textroutines.h"
#include "commonwin/datasetservices.h"
#include "commonwin/tablebrowse.h"
#include "commonwin/windowcontrols.h"
#include "commonwin/windowplace.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "platform/db/structure.h"
#include "lookup/lookupmaintenance.h"
#include "lookup/lookuptables.h"
#include "lookup/reportlookup.h"
#include "lookup/tfnlad.h"
#include "lookup/windowservices.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/internetaddresses.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

namespace f = familydb::fields;

namespace {

const QString kCrlf = QStringLiteral("\r\n");

// The web services' base addresses. Rows of the internet address table serve where the
// table has one; the others are fixed here.
QString serviceBase(int service) {
    // The numbers follow the order of the services array in the constructor: 0 is GenWiki, 1
    // Wikipedia, 4 HAB. 2 and 3 have no address here and give an empty string.
    switch (service) {
    case 0: return QStringLiteral("https://wiki.genealogy.net");
    case 1: return QStringLiteral("https://de.wikipedia.org");
    case 4: return QStringLiteral("https://diglib.hab.de");
    default: return QString();
    }
}

// "FNamen.db" gives "FNAMEN". Upper case makes differently spelled names of one table share a
// section of the ini file.
QString sectionOf(const QString& tableName) {
    QString s = QFileInfo(tableName).fileName();
    const int dot = s.indexOf(QLatin1Char('.'));
    return (dot < 0 ? s : s.left(dot)).toUpper();
}

}  // namespace

// Names the table but does not open it; openTable or a completion does that later. Handlers that
// can run before then therefore test isActive first.
TFNach::TFNach(FamilyDatabase& database, QWidget* parent) : QWidget(parent, Qt::Window), db_(database) {
    setObjectName(QStringLiteral("FNach"));
    setWindowTitle(QStringLiteral("Nachschlagen: FNamen.db"));
    setMinimumSize(571, 256);
    NachTab = new db::Table(this);
    NachTab->setObjectName(QStringLiteral("NachTab"));
    NachTab->setTableName(familydb::tables::FNamen);
    DataSource1 = new ui::DataSource(NachTab, this);

    auto* layout = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    layout->setMenuBar(MainMenu1);
    QMenu* table = MainMenu1->addMenu(QStringLiteral("&Tabelle"));
    table->addAction(QStringLiteral("Import..."), this, [this] { Import1Click(); });
    nlImport_ = table->addAction(QStringLiteral("NachLadeTabelle importieren"), this, [this] { NLTabImport1Click(); });
    unusedMenu_ = table->addMenu(QStringLiteral("unbenützte Einträge"));
    unusedMenu_->addAction(QStringLiteral("melden"), this, [this] { UnusedEntries(1); });
    unusedMenu_->addAction(QStringLiteral("löschen"), this, [this] { UnusedEntries(2); });
    statusClear_ = table->addAction(QStringLiteral("Status löschen"), this, [this] {
        try {
            // Tables without a Status field and empty tables are left alone, as there is no record
            // to edit.
            if (NachTab->isActive() && NachTab->hasField(f::Status) && !NachTab->isEmpty()) {
                NachTab->edit();
                NachTab->setValue(f::Status, QString());
                NachTab->post();
            }
        } catch (const db::DbError&) {
            // Ends the edit state after a refused post; FormActivate does nothing as long as the
            // table is not in Browse state.
            NachTab->cancel();
        }
    });
    table->addAction(QStringLiteral("Gitter ausrichten"), this, [this] { FitColumns(); });
    // The table into the report file, through the program's report writers.
    table->addAction(QStringLiteral("Liste"), this, [this] {
        // The service is fetched anew at each click, but whether the menu item is enabled is
        // settled once during construction, so the service has to be registered before the window
        // is built.
        if (const auto& print = lookup::windowServices().printTableList; print && NachTab->isActive())
            print(*NachTab);
    })->setEnabled(bool(lookup::windowServices().printTableList));
    QMenu* filter = MainMenu1->addMenu(QStringLiteral("&Filter"));
    filterSet_ = filter->addAction(QStringLiteral("Setzen"), this, [this] { SetFilterFromUser(false); });
    filterChange_ = filter->addAction(QStringLiteral("Ändern"), this, [this] { SetFilterFromUser(true); });
    filterClear_ = filter->addAction(QStringLiteral("Aufheben"), this, [this] { ClearFilter(); });
    lexikaMenu_ = MainMenu1->addMenu(QStringLiteral("online-Lexika/-Fachportale"));
    lexika_ = new QActionGroup(this);
    // The position in this array is the service number used by serviceBase, by the
    // lookup::WebService casts and by the ini entry "onlineLexikon1". Reordering it would change
    // the meaning of saved settings, and a longer list also needs the limit 4 raised in
    // ReadWindowSettings and WebBtnClick.
    const char* services[] = {"GenWiki", "Wikipedia", "Terland-Wiki", "BLO", "HAB"};
    for (int i = 0; i < 5; ++i) {
        QAction* a = lexikaMenu_->addAction(QString::fromLatin1(services[i]));
        a->setCheckable(true);
        lexika_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { chooseWebService(i); });
    }
    mapAction_ = MainMenu1->addAction(QStringLiteral("Karte: Verteilung"), this, [this] { MapDistributionClick(); });

    auto* top = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    top->addWidget(Edit1, 1);
    SexCombo = new QComboBox(this);
    SexCombo->setObjectName(QStringLiteral("SexCombo"));
    SexCombo->addItems({QString(), QStringLiteral("f"), QStringLiteral("m"), QStringLiteral("u")});
    top->addWidget(SexCombo);
    AbkCombo = new QComboBox(this);
    AbkCombo->setObjectName(QStringLiteral("AbkCombo"));
    AbkCombo->setEditable(true);
    AbkCombo->setMaxVisibleItems(16);
    AbkCombo->lineEdit()->setMaxLength(4);
    {
        QFile list(db::findFileNoCase(Program().ProgramDir + QStringLiteral("AF_Daten"), QStringLiteral("Abkuerz.lst")));
        // The first word of each line is the abbreviation, cut to the four characters the edit
        // accepts: "abcde Text" is listed as "abcd". Blank lines and lines starting with ";" are
        // skipped, and without the file the box stays empty but can still be typed into.
        if (list.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QString& line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char(';')))
                    AbkCombo->addItem(line.trimmed().section(QLatin1Char(' '), 0, 0).left(4));
        // Filling an empty box selects its first item; -1 takes that back, so that an entry does
        // not get a kind the user has not chosen.
        AbkCombo->setCurrentIndex(-1);
    }
    top->addWidget(AbkCombo);
    fndDoc = new QCheckBox(QStringLiteral("Eintr.-Nr."), this);
    fndDoc->setObjectName(QStringLiteral("fndDoc"));
    top->addWidget(fndDoc);
    BitBtn1 = new QPushButton(QStringLiteral("Ü&bernehmen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    top->addWidget(BitBtn1);
    NachlBtn = new QPushButton(QStringLiteral("&Nachladen"), this);
    NachlBtn->setObjectName(QStringLiteral("NachlBtn"));
    top->addWidget(NachlBtn);
    layout->addLayout(top);

    auto* split = new QSplitter(Qt::Horizontal, this);
    DBGrid1 = new ui::DBGrid(split);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBMemo1 = new ui::DBMemo(split);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DataSource1);
    DBMemo1->setDataField(f::Memo);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    SuchBtn = new QPushButton(QStringLiteral("&Suchen"), this);
    SuchBtn->setObjectName(QStringLiteral("SuchBtn"));
    PersBtn = new QPushButton(QStringLiteral("&Zugehörige Personen"), this);
    PersBtn->setObjectName(QStringLiteral("PersBtn"));
    PersBtn->setEnabled(bool(lookup::windowServices().findPersonsUsingEntry));  // once the program offers it
    WebBtn = new QPushButton(QStringLiteral("=>GenWiki"), this);
    WebBtn->setObjectName(QStringLiteral("WebBtn"));
    for (QPushButton* b : {OkBtn, SuchBtn, PersBtn, WebBtn})
        buttons->addWidget(b);
    connect(PersBtn, &QPushButton::clicked, this, [this] { PersBtnClick(); });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPanel0, 1);
    StatusBar1->addWidget(StatusPanel1, 1);
    layout->addWidget(StatusBar1);

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(WebBtn, &QPushButton::clicked, this, [this] { WebBtnClick(); });
    connect(NachlBtn, &QPushButton::clicked, this, [this] {
        // The reload window is looked for among the children of this window's parent; without a
        // parent or such a child the button does nothing.
        if (auto* nlad = parentWidget() ? parentWidget()->findChild<TFNLad*>() : nullptr) {
            QString text = Edit1->text().trimmed();
            // With nothing typed, the key of the current entry is what the reload table is opened
            // at.
            if (text.isEmpty() && NachTab->isActive() && !NachTab->isEmpty())
                text = NachTab->value(lookup::KeyFieldOf(NachTab->tableName())).toString();
            nlad->OpenReloadAtEntry(text, *this);
        }
    });
    connect(SuchBtn, &QPushButton::clicked, this, [this] { SuchBtnClick(); });
    // The column number of the header doubles as the field number of the table, so the columns
    // have to stay in field order.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (NachTab->isActive() && column >= 0 && column < NachTab->fieldCount())
            SortByField(NachTab->field(column).fieldName());
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (auto* nlad = parentWidget() ? parentWidget()->findChild<TFNLad*>() : nullptr)
            if (NachTab->isActive() && !NachTab->isEmpty())
                nlad->OpenReloadAtEntry(NachTab->field(0).asString(), *this);
    });
    // Completion and the preferred names move NachTab while the window may be hidden; the status
    // line is then not worked out for each move.
    NachTab->dataChanged.subscribe(this, [this] {
        if (isVisible())
            ShowTableStatus();
    });
    // Writes a posted change through at once instead of leaving it in the buffers, unless the
    // database reports that it is busy. Deletions are handled alike below.
    NachTab->afterPost.subscribe(this, [this](db::Table& t) {
        if (!db_.isBusy())
            t.flushBuffers();
    });
    NachTab->afterDelete.subscribe(this, [this](db::Table& t) {
        if (!db_.isBusy())
            t.flushBuffers();
    });
    // Lets eventFilter see the grid's keys before the grid does, which Return, Escape and F11
    // depend on.
    DBGrid1->installEventFilter(this);
    // Comes last because it sets caption and visibility of WebBtn, which must exist by then.
    chooseWebService(1);
}

TFNach::~TFNach() = default;

int TFNach::TableKind() const { return lookup::TableKindOf(NachTab->tableName()); }

// Switches NachTab to another file and order. Errors are shown here and not passed on, so callers
// must test isActive before they use the table.
void TFNach::openTable(const QString& name, const QString& order) {
    NachTab->close();
    // A folder that is set already is kept; the lookup folder is filled in just for the first
    // opening.
    if (NachTab->databaseName().isEmpty())
        NachTab->setDatabaseName(db_.state().LookupDir);
    NachTab->setTableName(name);
    // Done while the table is closed, so a filter or order of the previous table does not act on
    // the new one.
    lookup::ResetLookupFilter(*NachTab);
    try {
        NachTab->open();
        // The order can be set only after the opening. When it is refused, the message appears and
        // the code below goes on with the table as it then is.
        if (!order.isEmpty())
            NachTab->setIndexFieldNames(order);
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(3, QString::fromUtf8(e.what()));
    }
    // Limits typing to the size of the key field, so a new entry cannot be longer than the column
    // that takes it.
    if (NachTab->isActive() && NachTab->hasField(lookup::KeyFieldOf(name)))
        Edit1->setMaxLength(NachTab->fieldByName(lookup::KeyFieldOf(name)).size());
    FitColumns();
}

void TFNach::OpenLookupTableByNumber(int n) {
    // Opened by number there is no field that asked, so with the target cleared OK just closes the
    // window.
    LookupTargetEdit = nullptr;
    LookupTargetField.clear();
    Edit1->clear();
    Edit1->setStyleSheet(QString());
    const QString name = lookup::TableNameByNumber(n);
    if (name.isEmpty())
        return;
    openTable(name, QString());
    show();
    raise();
    // Called directly because a window that is already active gets no activation event when
    // another table is opened in it.
    FormActivate();
}

void TFNach::OpenSourceKeyLookup(QWidget* edit, const QString& key, bool explicitLookup) {
    LookupTargetEdit = edit;
    LookupTargetField.clear();
    sourceKeyLookup_ = true;
    // Resets the flag on every way out of the look-up, its early returns and exceptions included;
    // otherwise the next ordinary look-up would be sent to the sources table.
    auto reset = qScopeGuard([this] { sourceKeyLookup_ = false; });
    OpenLookupForField(key, explicitLookup);
}

// The caller sets LookupTargetEdit, or LookupTargetField with LookupTargetCaret, beforehand. The
// word and table are derived from the target's name, then the entry is searched. The window
// appears when the user asked for it or the word is missing; a word that is found without being
// asked for leaves the window as it is.
void TFNach::OpenLookupForField(const QString& text, bool explicitLookup) {
    if (text.trimmed().isEmpty()) {
        LookupTargetEdit = nullptr;
        LookupTargetField.clear();
        ShowTableStatus();
        return;
    }
    lookup::FieldLookup fl;
    int caret = 0;
    // An edit or memo knows its own caret; for a grid column the caret comes from
    // LookupTargetCaret below.
    if (auto* edit = qobject_cast<QLineEdit*>(LookupTargetEdit.data()))
        caret = edit->cursorPosition();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(LookupTargetEdit.data()))
        caret = memo->textCursor().position();
    if (LookupTargetEdit)
        fl = lookup::FieldLookupFor(LookupTargetEdit->objectName(), text, caret);
    else
        fl = lookup::GridLookupFor(LookupTargetField, text, LookupTargetCaret);
    if (sourceKeyLookup_) {
        // A source key named in any text is a key of the sources table.
        fl.tableName = familydb::tables::Quellen;
        fl.order = f::Abk;
        fl.searchWord = text.trimmed();
        fl.keepOriginal = false;
    }
    // The whole text is kept before the user picks an entry, because WriteBackFor and
    // GridWriteBackFor need it later in OkBtnClick.
    if (fl.keepOriginal)
        LookupOriginalText = text;
    const QString name = fl.tableName.isEmpty() ? NachTab->tableName() : fl.tableName;
    QString order = fl.order;
    // For an edit without an order of its own the table is sorted by its key field, the one
    // searched below. A grid column keeps the primary order.
    if (order.isEmpty() && LookupTargetEdit)
        order = lookup::KeyFieldOf(name);
    openTable(name, order);
    // Presets the sex box from the current person, so that a given name added with the button next
    // to it gets that person's sex as its Art.
    if (LookupTargetEdit && LookupTargetEdit->objectName().startsWith(QLatin1String("EditVName")) && db_.ATab &&
        db_.ATab->isActive() && !db_.ATab->isEmpty())
        SexCombo->setCurrentText(db_.ATab->value(f::Geschl).toString());
    const QString word = fl.searchWord;
    bool found = false;
    if (NachTab->isActive() && !word.isEmpty()) {
        found = NachTab->locate(lookup::KeyFieldOf(name), {word});
        // A given name that is found supplies the missing sex of the person. This happens only
        // while the person is being edited or inserted, and a sex already entered is not
        // overwritten.
        if (found && lookup::TableKindOf(name) == lookup::KindGivenNames && db_.ATab && db_.ATab->isActive() &&
            (db_.ATab->state() == db::TableState::Edit || db_.ATab->state() == db::TableState::Insert) &&
            db_.ATab->value(f::Geschl).toString().trimmed().isEmpty())
            db_.ATab->setValue(f::Geschl, NachTab->value(f::Art));
    }
    // Without a word the table is opened but nothing is searched, and the window is not brought
    // up.
    if (word.isEmpty())
        return;
    if (explicitLookup || !found) {
        // Green marks a word that stands in the table, red one that is missing and could be added.
        Edit1->setStyleSheet(found ? QStringLiteral("color: green;") : QStringLiteral("color: red;"));
        Edit1->setText(word);
        // Must be set before FormActivate below, whose ReadWindowSettings would otherwise jump to
        // the saved order and entry and lose the position found.
        LookupPositioned = true;
        // For a missing word the grid is placed on the nearest entry, which helps with variant
        // spellings.
        if (NachTab->isActive() && !found)
            NachTab->findNearest({word});
        show();
        raise();
        FormActivate();
        // Under the field, wholly on its screen; placed after the window took its saved size.
        if (LookupTargetEdit)
            move(windowplace::PlaceOnScreen(frameGeometry().size(),
                                            LookupTargetEdit->mapToGlobal(QPoint(0, LookupTargetEdit->height() + 4)),
                                            LookupTargetEdit->screen()));
    } else {
        // The word exists and nobody asked to see it, so the target is released and its text stays
        // as typed.
        LookupTargetEdit = nullptr;
        LookupTargetField.clear();
    }
    ShowTableStatus();
}

// Completes the word in an edit while the user types. It works on the window's own table, so
// NachTab may stand on another file afterwards.
void TFNach::CompleteFromLookup(QLineEdit* edit, const QString& tableName, const QString& delimiters) {
    if (!edit)
        return;
    try {
        // The table is pointed at the file only when it is not open there already, which spares a
        // reopening at each keystroke. If the opening fails, the text just stays without
        // completion.
        if (NachTab->tableName() != tableName || !NachTab->isActive())
            lookup::PointTableAt(*NachTab, db_.state().LookupDir, tableName);
    } catch (const db::DbError&) {
        return;
    }
    const lookup::Completion c = lookup::CompleteFromLookup(*NachTab, edit->text(), edit->cursorPosition(), delimiters);
    // setText moves the caret to the end and clears the undo history of the edit, so it is called
    // only for a changed text and the caret is set after it.
    if (c.applied && c.text != edit->text()) {
        edit->setText(c.text);
        edit->setCursorPosition(c.caret);
    } else if (c.applied) {
        edit->setCursorPosition(c.caret);
    }
}

// Switches NachTab to the given names on demand, as the completion does, so a table shown before
// is no longer the open one afterwards.
QString TFNach::PreferredGivenNames(const QString& text) {
    try {
        if (NachTab->tableName() != familydb::tables::VNamen || !NachTab->isActive())
            lookup::PointTableAt(*NachTab, db_.state().LookupDir, familydb::tables::VNamen);
    } catch (const db::DbError&) {
    }
    return lookup::PreferredGivenNames(*NachTab, text);
}

// Hands the current entry to the target in three steps: collect the entry's fields, let
// WriteBackFor or GridWriteBackFor work out the new text, then store it in the control and, for a
// person field, in the person record. Whatever the outcome, the target is cleared and the window
// closes.
void TFNach::OkBtnClick() {
    const bool autoEdit = db_.options().checked(lookup::options::mEntSp);
    if (NachTab->isActive() && !NachTab->isEmpty() && (LookupTargetEdit || !LookupTargetField.isEmpty())) {
        lookup::LookupEntry entry;
        const int kind = TableKind();
        // Sources and abbreviations are known by Abk alone; the other tables have Vorlage and
        // Vorzug, and Art just in some of them.
        if (kind == lookup::KindSources || kind == lookup::KindAbbreviations) {
            entry.abk = NachTab->value(f::Abk).toString();
        } else {
            entry.vorlage = NachTab->value(f::Vorlage).toString();
            entry.vorzug = NachTab->value(f::Vorzug).toString();
            if (NachTab->hasField(f::Art))
                entry.art = NachTab->value(f::Art).toString();
        }
        // At most one of the two casts succeeds. When both are null, the target is a grid column
        // or a control that cannot take text.
        auto* edit = qobject_cast<QLineEdit*>(LookupTargetEdit.data());
        auto* memo = qobject_cast<QPlainTextEdit*>(LookupTargetEdit.data());
        if (edit || memo) {
            const QString name = LookupTargetEdit->objectName();
            const QString text = edit ? edit->text() : memo->toPlainText();
            const int caret = edit ? edit->cursorPosition() : memo->textCursor().position();
            // The neighbouring controls are found by object name in the target's window, so
            // renaming "EditFName2", "RGrp2" or "EditG" would silently cut this link.
            QWidget* root = LookupTargetEdit->window();
            auto* fname2Edit = root ? root->findChild<QLineEdit*>(QStringLiteral("EditFName2")) : nullptr;
            // The query expert says by its group "verwenden:" which form of the entry it takes.
            auto* choice = root ? root->findChild<RadioGroup*>(QStringLiteral("RGrp2")) : nullptr;
            const lookup::WriteBack w = lookup::WriteBackFor(name, entry, text, caret, LookupOriginalText,
                                                             fname2Edit ? fname2Edit->text() : QString(),
                                                             choice ? choice->ItemIndex() : -1);
            // The property "dataField" names the field of the person table an edit shows. Edits
            // without it, and memos, are filled without touching the person record.
            const bool personField = edit && edit->property("dataField").isValid();
            if (!w.writes && name.contains(QLatin1String("Memo")) && !memo) {
                ui::interaction().showMessage(1, QStringLiteral("Hier kein Einfügen möglich!"));
            } else if (w.writes) {
                db::Table* person = db_.ATab;
                // Tested before the edit is changed, so a refusal leaves control and record in
                // agreement. The option read into autoEdit is passed on to EnsureEditState.
                if (personField && (!person || !person->isActive() || !EnsureEditState(*person, autoEdit))) {
                    ui::interaction().showMessage(1, QStringLiteral("Personen-Tabelle weder im Editier- noch im Einfüge-Modus"));
                } else {
                    if (edit) {
                        edit->setText(w.text);
                        edit->setCursorPosition(int(w.text.size()));
                    } else {
                        memo->setPlainText(w.text);
                        QTextCursor cur = memo->textCursor();
                        cur.movePosition(QTextCursor::End);
                        memo->setTextCursor(cur);
                    }
                    // The control and the record are both set, because changing the text by code
                    // does not by itself store it in the table. The record is not posted here and
                    // remains in its edit state.
                    if (personField) {
                        const QString field = edit->property("dataField").toString();
                        person->setValue(field, w.text);
                        if (w.setFName2) {
                            person->setValue(f::FName2, w.fname2);
                            if (fname2Edit)
                                fname2Edit->setText(w.fname2);
                        }
                        // An entry without a sex does not wipe out the one the person has.
                        if (w.setSex && !w.sex.isEmpty()) {
                            person->setValue(f::Geschl, w.sex);
                            if (auto* g = root->findChild<QLineEdit*>(QStringLiteral("EditG")))
                                g->setText(w.sex);
                        }
                    }
                }
            }
        } else if (!LookupTargetEdit && !LookupTargetField.isEmpty() && GridTargetWriter) {
            // A grid column has no control to write to. GridTargetWriter gets the field name and
            // the new text, and its answer false brings up the message that nothing can be
            // inserted here.
            const lookup::WriteBack w =
                lookup::GridWriteBackFor(LookupTargetField, entry, QString(), LookupTargetCaret, LookupOriginalText);
            if (w.writes && !GridTargetWriter(LookupTargetField, w.text))
                ui::interaction().showMessage(1, QStringLiteral("Hier kein Einfügen möglich!"));
        }
    }
    // Released before close, so that a later OK cannot write into a field from an earlier look-up.
    LookupTargetEdit = nullptr;
    LookupTargetField.clear();
    close();
}

// Adds the typed text as a new entry to the open table. Blank text and a closed table are ignored.
void TFNach::BitBtn1Click() {
    if (Edit1->text().trimmed().isEmpty() || !NachTab->isActive())
        return;
    const int kind = TableKind();
    // The box that supplies the kind depends on the table: AbkCombo for occupations, SexCombo for
    // given names. Other tables get an empty string.
    const QString art = kind == lookup::KindOccupations ? AbkCombo->currentText()
                        : kind == lookup::KindGivenNames ? SexCombo->currentText()
                                                        : QString();
    if (lookup::AddNewEntry(*NachTab, Edit1->text(), art) == lookup::NewEntryResult::ArtMissing)
        ui::interaction().showMessage(2, QStringLiteral("Art-Eintrag in ComboBox fehlt!"));
    ShowTableStatus();
    // Moves the focus to OK, so the new entry can be handed on from the keyboard straight away.
    OkBtn->setFocus();
}

void TFNach::TakeOverReloadEntry(db::Table& reload, const QString& status) {
    // Keeps the next activation of this window on the entry just taken over instead of the one
    // saved in the ini file.
    LookupPositioned = true;
    if (lookup::TakeOverReloadEntry(*NachTab, reload, status) == lookup::TakeOverResult::WrongTable)
        ui::interaction().showMessage(2, QStringLiteral("Nachschlagetabelle ") + kCrlf + kCrlf + reload.tableName() +
                                             kCrlf + kCrlf + QStringLiteral("paßt nicht!"));
    ShowTableStatus();
}

void TFNach::SuchBtnClick() {
    if (search_.askAndFind(*NachTab, QString()))
        ShowTableStatus();
}

void TFNach::SetFilterFromUser(bool change) {
    if (!NachTab->isActive())
        return;
    // "Ändern" starts from the present filter text and its case setting, "Setzen" from an empty
    // text.
    QString text = change ? NachTab->filter() : QString();
    if (tablebrowse::AskAndApplyFilter(*NachTab, text, change && !NachTab->filterCaseInsensitive(), true))
        ShowTableStatus();
}

void TFNach::ClearFilter() {
    // Only switches the filtering off; the filter text itself is not touched here.
    NachTab->setFiltered(false);
    ShowTableStatus();
}

void TFNach::SortByField(const QString& field) {
    // Sorting gives up a running filter, so the newly ordered table is seen as a whole.
    NachTab->setFiltered(false);
    try {
        NachTab->setIndexFieldNames(field);
    } catch (const db::DbError&) {
        // The field has no usable index yet, so one that ignores case is built under the name
        // "InxAux" and the order is set again. Only when this second try fails does the user see a
        // message.
        try {
            StatusPanel1->setText(QStringLiteral("Index wird erstellt"));
            NachTab->addIndex(QStringLiteral("InxAux"), field, db::ixCaseInsensitive);
            NachTab->setIndexFieldNames(field);
        } catch (const db::DbError& e) {
            ui::interaction().showMessage(2, QString::fromUtf8(e.what()));
        }
    }
    ShowTableStatus();
}

void TFNach::Import1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Tabelle für Import auswählen");
    choice.folder = db_.state().DatabaseDir;
    choice.proposedName = NachTab->tableName();
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    const QString path = ui::interaction().chooseOpenFile(choice);
    // A cancelled dialog returns an empty path and ends the import here.
    if (path.isEmpty() || !lookup::IsImportableTableFile(path) || !NachTab->isActive())
        return;
    const lookup::MergeResult r = lookup::MergeLookupTable(*NachTab, path, db_.state().DatabaseDir);
    if (r.status == lookup::MergeResult::TooFewSharedFields)
        ui::interaction().showMessage(2, QStringLiteral("Import nicht ausführbar"));
    else if (r.status != lookup::MergeResult::Merged) {
        // Any other outcome except a merge means the file does not belong to the program; without
        // a merge there is no summary to show.
        ui::interaction().showMessage(2, path + kCrlf + QStringLiteral("ist keine Tabelle des Programms."));
        return;
    }
    ui::interaction().showMessage(1, lookup::MergeSummary(NachTab->tableName(), r));
    // The log file is mentioned only when the merge has written one.
    if (!r.logFile.isEmpty())
        ui::interaction().showMessage(2, QString::number(r.discrepancies) + QStringLiteral(" Meldungen, siehe Datei") +
                                             kCrlf + kCrlf + r.logFile);
}

// Merges the reload table that belongs to the open kind, without asking for a file. Kinds for
// which ReloadTableForKind is empty, such as family names and sources, end here at once.
void TFNach::NLTabImport1Click() {
    const QString reload = lookup::ReloadTableForKind(TableKind());
    if (reload.isEmpty() || !NachTab->isActive())
        return;
    QString folder = db_.state().NameReloadDir;
    const QString path = familydb::withSlash(folder) + reload;
    const lookup::MergeResult r = lookup::MergeLookupTable(*NachTab, path, db_.state().DatabaseDir);
    if (r.status == lookup::MergeResult::TooFewSharedFields)
        ui::interaction().showMessage(2, QStringLiteral("Import nicht ausführbar"));
    ui::interaction().showMessage(1, lookup::MergeSummary(NachTab->tableName(), r));
}

void TFNach::UnusedEntries(int tag) {
    if (!NachTab->isActive())
        return;
    // Tag 1 only reports the unused entries, tag 2 deletes them as well and therefore asks first.
    const bool remove = tag == 2;
    if (remove && !ui::interaction().askYesNo(QStringLiteral("Möchten Sie tatsächlich die unbenützten Einträge löschen?"),
                                              ui::QuestionKind::Warning))
        return;
    // Has to be matched by EnableAnzeigen on each way out, which is why the call stands both in
    // the handler and after the block.
    db_.DisableAnzeigen();
    QStringList unused;
    try {
        lookup::UnusedOptions options;
        options.childrenFromMarriageMemo = db_.options().number(settings::options::KindGrp) == 1;
        options.readSourceFileEntry = lookup::windowServices().readSourceFileEntry;
        // The used entries are collected completely before the table is compared with them;
        // deleting on a partial list would remove entries that are still in use.
        const QStringList used = lookup::CollectUsedEntries(db_, TableKind(), options);
        unused = lookup::FindUnusedEntries(*NachTab, used, remove);
    } catch (const db::DbError& e) {
        db_.EnableAnzeigen();
        ui::interaction().showMessage(3, QString::fromUtf8(e.what()));
        return;
    }
    db_.EnableAnzeigen();
    const QString word = remove ? QStringLiteral(" gelöschte") : QStringLiteral(" unbenützte");
    // The message is put together from parts: "Keine" + " gelöschte" + "n Einträge" reads "Keine
    // gelöschten Einträge".
    if (unused.isEmpty()) {
        ui::interaction().showMessage(1, QStringLiteral("Keine") + word + QStringLiteral("n Einträge"));
        return;
    }
    const QString path = lookup::WriteUnusedReport(db_.state().DatabaseDir, NachTab->filePath(), unused, remove);
    // An empty path means there is no report to show.
    if (!path.isEmpty())
        db_.listener().showFile(path);
}

int TFNach::chosenWebService() const { return tablebrowse::CheckedItem(*lexika_); }

void TFNach::chooseWebService(int index) {
    // A number that cannot be checked in the menu leaves the button as it was.
    if (!tablebrowse::CheckItem(*lexika_, index))
        return;
    WebBtn->setText(lookup::WebButtonCaption(lookup::WebService(index)));
    // Visibility depends on the service and on the kind of the open table, so this has to run
    // again after each switch of table; FormActivate sees to that.
    WebBtn->setVisible(lookup::WebServiceAvailable(lookup::WebService(index), TableKind()));
}

void TFNach::openUrlAsked(const QString& url) {
    if (url.isEmpty()) {
        ui::interaction().showMessage(2, QStringLiteral("Für diesen Dienst ist keine Internet-Adresse eingetragen."));
        return;
    }
    // No page is opened before the user has seen the full address and agreed.
    if (!ui::interaction().askYesNo(QStringLiteral("Folgende Internet-Adresse öffnen?") + kCrlf + kCrlf + url))
        return;
    // The address must parse strictly and use http or https. Anything else, such as a file
    // address, is dropped without a message.
    const QUrl u(url, QUrl::StrictMode);
    if (u.isValid() && (u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http")))
        externalfiles::OpenFileExternally(u.toString());
}

void TFNach::WebBtnClick() {
    const int service = chosenWebService();
    // Asking for the field Vorlage shuts out sources and abbreviations, which have no such column
    // to look up.
    if (service > 4 || !NachTab->isActive() || NachTab->isEmpty() || !NachTab->hasField(f::Vorlage))
        return;
    openUrlAsked(lookup::WebLookupUrl(lookup::WebService(service), serviceBase(service), NachTab->value(f::Vorlage).toString()));
}

void TFNach::MapDistributionClick() {
    // A distribution map is offered for family names alone; the menu item is hidden for other
    // tables, and this test covers a call in spite of that.
    if (TableKind() != lookup::KindFamilyNames || !NachTab->isActive() || NachTab->isEmpty())
        return;
    openUrlAsked(lookup::DistributionMapUrl(settings::DefaultInternetAddress(14), NachTab->value(f::Vorlage).toString()));
}

void TFNach::ShowTableStatus() {
    if (!NachTab->isActive()) {
        StatusPanel0->clear();
        StatusPanel1->clear();
        return;
    }
    StatusPanel0->setText(tablebrowse::RecordPositionText(*NachTab));
    // A filter takes precedence over the order in the second panel. In primary order there are no
    // index field names, so the first field of the table is named instead.
    if (NachTab->filtered())
        StatusPanel1->setText(QStringLiteral("Filter: ") + NachTab->filter());
    else if (!NachTab->indexFieldNames().isEmpty())
        StatusPanel1->setText(QStringLiteral("Sortierung: ") + NachTab->indexFieldNames());
    else
        StatusPanel1->setText(QStringLiteral("Sortierung: ") + (NachTab->fieldCount() > 0 ? NachTab->field(0).fieldName() : QString()));
    statusClear_->setVisible(NachTab->hasField(f::Status));
    // "Setzen" is open only without a filter, "Ändern" and "Aufheben" only with one.
    filterClear_->setEnabled(NachTab->filtered());
    filterChange_->setEnabled(NachTab->filtered());
    filterSet_->setEnabled(!NachTab->filtered());
}

// Spreads the columns over the grid in proportion to their default widths, each capped at 100. In
// a grid 635 wide, defaults of 150, 80 and 120 become 100, 80 and 100; the factor is 600 / 280,
// and the columns get 214, 171 and 214.
void TFNach::FitColumns() {
    if (!NachTab->isActive())
        return;
    const int n = NachTab->fieldCount();
    QList<int> widths;
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        // The memo column gets 0 and is hidden below, since DBMemo1 shows its text beside the
        // grid.
        int w = NachTab->field(i).fieldName().compare(f::Memo, Qt::CaseInsensitive) == 0
                    ? 0
                    : qMin(100, DBGrid1->defaultColumnWidth(i));
        widths << w;
        sum += w;
    }
    const int gridWidth = DBGrid1->width();
    // The second form avoids a division by zero when no column has a width.
    const double factor = sum > 0 ? double(gridWidth - 35) / sum : double(gridWidth - 35) / qMax(1, gridWidth - 24);
    // The lower limit of 20 also covers a grid narrower than 35, where the factor turns negative.
    for (int i = 0; i < n; ++i) {
        if (widths.at(i) == 0)
            DBGrid1->setColumnHidden(i, true);
        else
            DBGrid1->setColumnWidth(i, qMax(20, qRound(widths.at(i) * factor)));
    }
}

// The file name is appended without a separator, so DatabaseDir has to end with one.
QString TFNach::settingsPath() const { return db_.state().DatabaseDir + QStringLiteral("VLNNSTabDB.ini"); }

// Restores what WriteWindowSettings saved for the open table. Size and web service are read each
// time; place, order and entry are skipped when a look-up has just positioned the window.
void TFNach::ReadWindowSettings() {
    if (db_.state().DatabaseDir.isEmpty())
        return;
    settings::IniFile ini(settingsPath());
    const QString s = sectionOf(NachTab->tableName());
    const commonwin::WindowPlaceRule rule{.size = size()};
    commonwin::ReadWindowSize(&ini, s, *this, rule);
    // The saved place on the screen, unless a look-up placed the window beside its field.
    if (!LookupPositioned)
        commonwin::ReadWindowPosition(&ini, s, *this, rule);
    int service = ini.readInteger(s, QStringLiteral("onlineLexikon1"), 1);
    // A saved number outside the menu is pulled into its range, so 9 becomes 4 and -3 becomes 0.
    chooseWebService(qBound(0, service, 4));
    if (!LookupPositioned && NachTab->isActive()) {
        const QString index = ini.readString(s, QStringLiteral("Index"), QString());
        // The order is set before the entry is searched. A saved index the table no longer accepts
        // is passed over, and the entry is still looked for.
        try {
            if (!index.isEmpty())
                NachTab->setIndexFieldNames(index);
        } catch (const db::DbError&) {
        }
        const QString key = lookup::KeyFieldOf(NachTab->tableName());
        const QString v = ini.readString(s, key, QString());
        if (!v.isEmpty())
            NachTab->locate(key, {v});
    }
    // The flag holds for one activation; the next one restores the saved state again.
    LookupPositioned = false;
}

void TFNach::WriteWindowSettings() {
    // With the table closed there is neither an order nor an entry to save, and the values already
    // in the file stay.
    if (db_.state().DatabaseDir.isEmpty() || !NachTab->isActive())
        return;
    settings::IniFile ini(settingsPath());
    const QString s = sectionOf(NachTab->tableName());
    commonwin::WriteWindowPlace(ini, s, *this);
    // In primary order this is an empty string, which ReadWindowSettings takes as no order to set.
    ini.writeString(s, QStringLiteral("Index"), NachTab->indexFieldNames());
    ini.writeInteger(s, QStringLiteral("onlineLexikon1"), chosenWebService());
    // An empty table keeps the entry saved earlier. Only the key is read back by
    // ReadWindowSettings; the second field is written along with it.
    if (!NachTab->isEmpty()) {
        const QString key = lookup::KeyFieldOf(NachTab->tableName());
        const QString second = lookup::SecondFieldOf(NachTab->tableName());
        ini.writeString(s, key, NachTab->value(key).toString());
        ini.writeString(s, second, NachTab->value(second).toString());
    }
    if (!ini.trySave())
        ui::interaction().showMessage(2, QStringLiteral("Ini-Datei VLNNSTabDB.ini kann nicht geschrieben werden!"));
}

// Hands the current entry to the program's person search. The kind test shuts out tables that are
// none of the six lookup tables.
void TFNach::PersBtnClick() {
    const auto& find = lookup::windowServices().findPersonsUsingEntry;
    const int kind = TableKind();
    if (!find || !NachTab->isActive() || NachTab->isEmpty() || kind < 1 || kind > 6)
        return;
    lookup::UsageRequest request;
    request.kind = kind;
    // The box can still be checked from an earlier look at the sources while another table hides
    // it, so its visibility is tested too.
    if (fndDoc->isVisible() && fndDoc->isChecked()) {
        QString entry;
        if (!ui::interaction().inputText(QStringLiteral("Suche in Quellen-Datei"),
                                         QStringLiteral("Geben Sie die Eintrags-Nummer ein"), entry))
            return;
        // Both "0" and text that is no number give 0 and are refused. The request carries the
        // trimmed text, not the number.
        if (StrToIntOrZero(entry) == 0) {
            ui::interaction().showMessage(2, QStringLiteral("Ungültige Eingabe"));
            return;
        }
        request.addition = entry.trimmed();
        request.sourceByEntry = true;
    }
    // Kinds 1 to 4 are searched by Vorlage, 5 and 6 by Abk; a table without that field falls back
    // on its first one.
    const QString field = kind <= lookup::KindOccupations ? f::Vorlage : f::Abk;
    request.value = NachTab->value(NachTab->hasField(field) ? field : NachTab->field(0).fieldName()).toString();
    find(request);
}

// Fits the window to the table that is open: saved settings, title, and the controls that make
// sense for its kind. It runs on every activation and is also called directly after a table is
// opened.
void TFNach::FormActivate() {
    // Coming back to the window in the middle of an edit must not move the record or change the
    // order, so nothing is restored then.
    if (!NachTab->isActive() || NachTab->state() != db::TableState::Browse)
        return;
    ReadWindowSettings();
    OkBtn->setEnabled(true);
    const int kind = TableKind();
    const QString name = NachTab->tableName();
    setWindowTitle(QStringLiteral("Nachschlagen: ") + lookup::CaptionWordOf(kind) + QStringLiteral("   ") +
                   ShortenPathForDisplay(NachTab->databaseName()) + name);
    NachlBtn->setVisible(kind != lookup::KindFamilyNames && kind != lookup::KindSources);
    fndDoc->setVisible(kind == lookup::KindSources);
    SexCombo->setVisible(kind == lookup::KindGivenNames);
    AbkCombo->setVisible(kind == lookup::KindOccupations);
    unusedMenu_->menuAction()->setVisible(kind >= 1 && kind <= 6);
    PersBtn->setVisible(kind >= 1 && kind <= 6);
    PersBtn->setEnabled(bool(lookup::windowServices().findPersonsUsingEntry));
    mapAction_->setVisible(kind == lookup::KindFamilyNames);
    nlImport_->setVisible(!lookup::ReloadTableForKind(kind).isEmpty());
    lexikaMenu_->menuAction()->setVisible(kind >= 1 && kind <= 4);
    // Chooses the same service again to bring the button's visibility in line with the present
    // table, also when ReadWindowSettings returned early.
    chooseWebService(chosenWebService());
    ShowTableStatus();
}

void TFNach::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widths depend on the width of the grid, which the layout settles for a window being
    // shown.
    FitColumns();
}

void TFNach::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes when the window gains and when it loses activation. On a loss the settings
    // are saved only while the window is visible, as closeEvent has already saved them for a
    // closed one.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else if (isVisible())
            WriteWindowSettings();
    }
}

void TFNach::closeEvent(QCloseEvent* event) {
    // Saved here so that closing by the title bar keeps the settings too; the target is dropped
    // just as after OK.
    WriteWindowSettings();
    LookupTargetEdit = nullptr;
    LookupTargetField.clear();
    QWidget::closeEvent(event);
}

void TFNach::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitColumns();
}

// Return posts and Escape cancels a pending change, and both keys then still reach the grid. F11
// is used up here.
bool TFNach::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && NachTab->isActive()) {
        auto* key = static_cast<QKeyEvent*>(event);
        try {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (NachTab->state() != db::TableState::Browse)
                    NachTab->post();
            } else if (key->key() == Qt::Key_Escape) {
                if (NachTab->state() != db::TableState::Browse)
                    NachTab->cancel();
            } else if (key->key() == Qt::Key_F11 && NachTab->hasField(f::Status) && !NachTab->isEmpty()) {
                // Clears the Status of one entry after the other: the change is posted, the cursor
                // moves on and the next record is opened for editing, so repeated F11 works down
                // the table.
                NachTab->edit();
                NachTab->setValue(f::Status, QString());
                NachTab->post();
                NachTab->next();
                NachTab->edit();
                return true;
            }
        } catch (const db::DbError& e) {
            ui::interaction().showMessage(2, QString::fromUtf8(e.what()));
        }
    }
    return QWidget::eventFilter(watched, event);
}
