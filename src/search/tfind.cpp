/*
 * Runs the person search window, which works on an index over the persons table in one of two
 * modes: fixed standard keys, or keys the user composes from table fields. ShowFinder sets the
 * mode, fills the key box and loads that mode's saved settings, which starts the first search.
 * From then on a change of key or search text ends in Edit1Change, which activates the index, asks
 * FinderSearch for candidates and keeps them in result_, row for row with the list. Hovering a row
 * looks up the parents, and a click or Enter passes the person number to hooks.displayPerson. The
 * flags searching_, keyEditing_ and composing_ keep handlers quiet while the code or the user is
 * still part way through a change.
 */
#include "search/tfind.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "search/searchkeys.h"
#include "settings/inifile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace f = familydb::fields;

// Each mode has its own section in the same settings file, so the two keep separate texts, keys
// and options.
QString sectionOf(bool standard) { return standard ? QStringLiteral("Find") : QStringLiteral("Eigen"); }

}  // namespace

// Builds the widgets and wires them to the handlers. FieldsBox and ListBox share the same area of
// the layout, and one is hidden while the other is shown.
TFind::TFind(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Find"));
    resize(552, 377);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(220);
    KeyMenuBtn = new QPushButton(QStringLiteral("Indizes"), this);
    KeyMenuBtn->setObjectName(QStringLiteral("KeyMenuBtn"));
    auto* menu = new QMenu(KeyMenuBtn);
    QAction* remove = menu->addAction(QStringLiteral("Index entfernen"), this, [this] { DeleteIndexClick(); });
    remove->setObjectName(QStringLiteral("DeleteIndex"));
    menu->addAction(QStringLiteral("Indizes sichern"), this, [this] { sichern1Click(); })
        ->setObjectName(QStringLiteral("sichern1"));
    menu->addAction(QStringLiteral("Indizes wiederherstellen"), this, [this] { wiederherstellen1Click(); })
        ->setObjectName(QStringLiteral("wiederherstellen1"));
    KeyMenuBtn->setMenu(menu);
    mKekule = new QCheckBox(QStringLiteral("nur Kekule-Pers."), this);
    mKekule->setObjectName(QStringLiteral("mKekule"));
    neuBtn = new QPushButton(QStringLiteral("Index neu"), this);
    neuBtn->setObjectName(QStringLiteral("neuBtn"));
    top->addWidget(ComboBox1, 1);
    top->addWidget(neuBtn);
    top->addWidget(KeyMenuBtn);
    top->addWidget(mKekule);
    layout->addLayout(top);

    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Suche:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1 = new QLabel(QStringLiteral("0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    MinBox = new QComboBox(this);
    MinBox->setObjectName(QStringLiteral("MinBox"));
    // The position in MinBox is used again in Edit1Change as the index into FinderListLengths, so
    // the entries must stay in array order.
    for (int n : search::FinderListLengths)
        MinBox->addItem(QString::number(n));
    line->addWidget(Edit1, 1);
    line->addWidget(Label1);
    line->addWidget(MinBox);
    layout->addLayout(line);

    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    // Without mouse tracking Qt reports itemEntered only while a button is held, and the parents
    // would not follow a plain hover.
    ListBox->setMouseTracking(true);
    ListBox->setFont(QFont(QStringLiteral("Monospace")));
    layout->addWidget(ListBox, 1);
    FieldsBox = new QListWidget(this);
    FieldsBox->setObjectName(QStringLiteral("FieldsBox"));
    FieldsBox->hide();
    layout->addWidget(FieldsBox, 1);
    auto* parents = new QHBoxLayout;
    VatMemo = new QPushButton(this);
    VatMemo->setObjectName(QStringLiteral("VatMemo"));
    MutMemo = new QPushButton(this);
    MutMemo->setObjectName(QStringLiteral("MutMemo"));
    for (QPushButton* b : {VatMemo, MutMemo}) {
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("text-align: left"));
        parents->addWidget(b, 1);
    }
    layout->addLayout(parents);

    // textChanged also fires when the code sets the text. Edit1Change therefore checks searching_,
    // and the completed text can start its own search this way.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    // activated fires on the user's choice but not on setCurrentIndex, so code that selects a key
    // must call ComboBox1Change itself.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(MinBox, &QComboBox::activated, this, [this] { MinBoxChange(); });
    connect(mKekule, &QCheckBox::clicked, this, [this] { Edit1Change(); });
    connect(ListBox, &QListWidget::itemEntered, this,
            [this](QListWidgetItem* item) { ShowParents(ListBox->row(item)); });
    connect(ListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListBoxMouseUp(ListBox->row(item)); });
    Edit1->installEventFilter(this);
    ListBox->installEventFilter(this);
    connect(neuBtn, &QPushButton::clicked, this, [this] { neuBtnClick(); });
    connect(FieldsBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { FieldsBoxClick(FieldsBox->row(item)); });
    connect(VatMemo, &QPushButton::clicked, this, [this] { VatMemoClick(0); });
    connect(MutMemo, &QPushButton::clicked, this, [this] { VatMemoClick(1); });
}

TFind::~TFind() = default;

// Drops the open table along with the old database, so the next openTables opens it in the new
// database's folder.
void TFind::setDatabase(familydb::FamilyDatabase* database) {
    database_ = database;
    persons_.reset();
    lookup_.reset();
}

// Opens the persons table on first need and reuses it afterwards. It returns false without an open
// database, so callers may use database_ and persons_ freely once it has returned true.
bool TFind::openTables() {
    if (!database_ || !database_->isDatabaseOpen())
        return false;
    if (persons_ && persons_->isActive())
        return true;
    persons_ = std::make_unique<db::Table>();
    persons_->setDatabaseName(database_->state().DatabaseDir);
    persons_->setTableName(familydb::tables::Ahnen);
    persons_->open();
    return true;
}

QString TFind::currentKey() const {
    // In standard mode the box shows captions, not field lists, so the key is found by row number.
    // With nothing selected (-1) the key is empty.
    if (standardMode_) {
        const int n = ComboBox1->currentIndex();
        return n >= 0 && n < search::StandardSearchKeyCount ? search::StandardSearchKeys().at(n) : QString();
    }
    return ComboBox1->currentText().trimmed();
}

// Puts the persons table on the index of the current key. With no database or an empty key it
// fails and leaves `why` untouched, which lets ComboBox1Change stay silent in those cases; any
// result other than Refused counts as success.
bool TFind::applyKey(QString* why) {
    if (!openTables())
        return false;
    const QString key = currentKey();
    if (key.isEmpty())
        return false;
    return search::ActivateSearchKeyIndex(*persons_, key, hooks.status, why) != search::KeyActivation::Refused;
}

// Mode 1 means standard keys, any other value means own keys. The key box must be filled before
// LoadFinderSettings, because the saved row is checked against its count.
void TFind::ShowFinder(int mode) {
    standardMode_ = mode == 1;
    ComboBox1->clear();
    ComboBox1->setEditable(!standardMode_);
    // A box that is not editable has no line edit, so this block is skipped in standard mode.
    if (QLineEdit* typed = ComboBox1->lineEdit()) {
        // Reopening in own-key mode keeps the same line edit. Without the disconnect each opening
        // would add one more handler for the same signal.
        disconnect(typed, &QLineEdit::editingFinished, this, nullptr);
        connect(typed, &QLineEdit::editingFinished, this, [this] { ComboBox1Exit(); });
        disconnect(typed, &QLineEdit::textEdited, this, nullptr);
        // textEdited reports typing by the user, not text set by the code. While the flag is set
        // ComboBox1Change does nothing, so a half-typed key is not activated.
        connect(typed, &QLineEdit::textEdited, this, [this] { keyEditing_ = true; });
    }
    KeyMenuBtn->setVisible(!standardMode_);
    neuBtn->setVisible(!standardMode_);
    neuBtn->setText(QStringLiteral("Index neu"));
    // Also ends a composition that was still under way when the window was last used.
    keyEditing_ = composing_ = false;
    FieldsBox->hide();
    ListBox->show();
    VatMemo->show();
    MutMemo->show();
    if (standardMode_) {
        setWindowTitle(QStringLiteral("Suche nach Personen über Standard-Suchschlüssel"));
        ComboBox1->setStyleSheet(QStringLiteral("QComboBox { background: #FFFF9B; }"));
        // Row n of the box must stand for entry n of StandardSearchKeys: row 0 shows the fourth
        // caption and selects the first standard key.
        ComboBox1->addItems(search::SearchKeyCaptions().mid(3));
    } else {
        setWindowTitle(QStringLiteral("Suche nach Personen über eigenen Suchschlüssel"));
        ComboBox1->setStyleSheet(QStringLiteral("QComboBox { background: #FF9091; }"));
        FillOwnKeys();
    }
    LoadFinderSettings();
    show();
    raise();
    activateWindow();
    Edit1->setFocus();
    Edit1->selectAll();
    // Without an own key there is nothing to search by, so the user either starts composing one or
    // the window closes.
    if (!standardMode_ && ComboBox1->count() == 0) {
        if (ui::interaction().askOkCancel(QStringLiteral("Sie müssen zunächst einen Suchschlüssel erstellen"),
                                          ui::QuestionKind::Information))
            neuBtnClick();
        else
            close();
    }
}

void TFind::FillOwnKeys() {
    ComboBox1->clear();
    if (!openTables())
        return;
    ComboBox1->addItems(search::OwnKeys(*persons_));
}

// Gives the number from PNToKek, with the count added when it is above one: number 12 with count 3
// becomes "12/3", with count 1 just "12". A number of zero or less gives an empty text.
QString TFind::kekuleText(int pn) {
    if (!database_)
        return {};
    const double k = database_->PNToKek(pn);
    if (k <= 0)
        return {};
    // The cast keeps every digit: as a double, 1048576 would be printed as 1.04858e+06.
    QString text = QString::number(qint64(k));
    const int count = database_->KekCount(pn);
    if (count > 1)
        text += QLatin1Char('/') + QString::number(count);
    return text;
}

// Searches with the current key, text and options and refills the list. If the key can't be
// applied, list, result and count are emptied together, so no row outlives its data.
void TFind::Edit1Change() {
    if (searching_)
        return;
    QString why;
    if (!applyKey(&why)) {
        ListBox->clear();
        result_ = {};
        Label1->setText(QStringLiteral("0"));
        return;
    }
    search::FinderOptions options;
    // The clamp turns "nothing selected" (-1) into the first length and keeps the index within
    // four entries.
    options.listLength = search::FinderListLengths[std::clamp(MinBox->currentIndex(), 0, 3)];
    // A row height of at least 1 rules out a division by zero below.
    const int rowHeight = std::max(1, ListBox->fontMetrics().height());
    options.visibleRows = ListBox->viewport()->height() / rowHeight;
    options.kekuleOnly = mKekule->isChecked();
    options.kekuleText = [this](int pn) { return kekuleText(pn); };
    search::FinderResult r = search::FinderSearch(*persons_, Edit1->text(), completion_, options);
    if (!r.newText.isEmpty()) {
        // The completed text searches again.
        Edit1->setText(r.newText);
        Edit1->setCursorPosition(int(r.newText.size()));
        // setText has already run this method again through textChanged, and that inner run filled
        // the list. Going on here would overwrite it with the older result.
        return;
    }
    Label1->setText(QStringLiteral("Liste wird geladen"));
    completion_ = r.completion;
    result_ = std::move(r);
    ListBox->setUpdatesEnabled(false);
    ListBox->clear();
    // The list shows a converted text, while result_.lines keeps the original line, from which
    // ListBoxMouseUp reads the person number. Rows must therefore stay in the same order in both.
    for (const QString& line : result_.lines)
        ListBox->addItem(search::ShownCandidateLine(line));
    if (result_.selected >= 0) {
        ListBox->setCurrentRow(result_.selected);
        ListBox->scrollToItem(ListBox->item(result_.selected));
    }
    ListBox->setUpdatesEnabled(true);
    Label1->setText(QString::number(result_.lines.size()));
    // The same row number may now stand for another person; without the reset ShowParents would
    // take it for the row already shown and skip it.
    lastHovered_ = -1;
    ShowParents(result_.selected);
}

// Activates the chosen key and searches again if the index really changed. Callers that need a new
// search in any case clear lastKey_ first.
void TFind::ComboBox1Change() {
    if (keyEditing_)
        return;
    QString why;
    if (!applyKey(&why)) {
        if (!why.isEmpty())
            ui::interaction().showMessage(2, why);
        return;
    }
    // The key is read back from the table after activation, so the comparison uses the table's own
    // spelling of the field list.
    const QString key = persons_->indexFieldNames();
    if (key != lastKey_) {
        lastKey_ = key;
        completion_.clear();
        // Clearing a filled text triggers the search through textChanged. An empty text would send
        // no signal, so the search is called directly.
        if (!Edit1->text().isEmpty())
            Edit1->clear();
        else
            Edit1Change();
    }
    Edit1->setFocus();
    Edit1->setCursorPosition(int(Edit1->text().size()));
}

// Takes over a key typed or composed in the box: checks it against the table's fields, activates
// it, reads the key list again and selects the key there.
void TFind::ComboBox1Exit() {
    // The field list takes the focus while a key is composed: the key is applied at
    // "Fertigstellen", not when the box is left for the list.
    if (composing_)
        return;
    // Must be reset before ComboBox1Change is called below, which would otherwise return at once.
    keyEditing_ = false;
    if (standardMode_)
        return;
    const QString typed = ComboBox1->currentText().trimmed();
    if (typed.isEmpty() || !openTables())
        return;
    QString why;
    if (!search::IsValidOwnKey(persons_->definition(), typed, &why)) {
        ui::interaction().showMessage(2, why);
        return;
    }
    search::ActivateSearchKeyIndex(*persons_, typed, hooks.status);
    FillOwnKeys();
    // FillOwnKeys has emptied the box, so the key is selected again from the saved text.
    // MatchFixedString ignores case, so the entry is found even if it was typed in different case.
    ComboBox1->setCurrentIndex(ComboBox1->findText(typed, Qt::MatchFixedString));
    ComboBox1Change();
}

void TFind::FillFieldsBox() {
    FieldsBox->clear();
    if (!openTables())
        return;
    // Offers text fields with names of at least three characters, leaving out FstDate.
    for (const db::FieldDef& field : persons_->definition().fields)
        if (db::isTextType(field.type) && field.name.size() > 2 && field.name != f::FstDate)
            FieldsBox->addItem(field.name);
}

// Finds the first own key whose text begins with the given field list, ignoring case: "AAA;BBB" is
// found in "AAA;BBB;CCC", but "BBB" is not. The empty list is turned away first because every text
// starts with an empty one.
int TFind::OwnKeyPosition(const QString& fields) const {
    if (fields.isEmpty())
        return -1;
    for (int i = 0; i < ComboBox1->count(); ++i)
        if (ComboBox1->itemText(i).startsWith(fields, Qt::CaseInsensitive))
            return i;
    return -1;
}

// One button serves both steps: the first click opens the field list for composing, the second
// finishes the key.
void TFind::neuBtnClick() {
    if (standardMode_)
        return;
    if (!composing_) {
        // Both flags are set before the box is emptied and the lists are swapped, so that a loss
        // of focus or a selection in between doesn't apply an unfinished key.
        composing_ = keyEditing_ = true;
        neuBtn->setText(QStringLiteral("Fertigstellen"));
        ComboBox1->setEditText(QString());
        ListBox->hide();
        VatMemo->hide();
        MutMemo->hide();
        FillFieldsBox();
        FieldsBox->show();
        return;
    }
    composing_ = false;
    neuBtn->setText(QStringLiteral("Index neu"));
    FieldsBox->hide();
    ListBox->show();
    VatMemo->show();
    MutMemo->show();
    const QString composed = ComboBox1->currentText().trimmed();
    const int existing = OwnKeyPosition(composed);
    // An existing key that begins with the composed fields already sorts by them, so it is
    // selected and no new index is made.
    if (existing >= 0) {
        keyEditing_ = false;
        const QString key = ComboBox1->itemText(existing);
        ComboBox1->setCurrentIndex(existing);
        ui::interaction().showMessage(1, QStringLiteral("Neuer Index\r\n") + composed +
                                             QStringLiteral("   ist bereits in\r\n") + key +
                                             QStringLiteral("\r\nenthalten."));
        // Forces a fresh search even if this key was the active one before composing began.
        lastKey_.clear();
        ComboBox1Change();
        return;
    }
    // composing_ is already false here, so the key is really taken over. An empty one ends there
    // without a message.
    ComboBox1Exit();
}

// Appends the clicked field to the key with a semicolon, unless the key is full or already holds
// the field.
void TFind::FieldsBoxClick(int row) {
    if (row < 0 || row >= FieldsBox->count())
        return;
    const QString field = FieldsBox->item(row)->text();
    const QString key = ComboBox1->currentText().trimmed();
    // Splitting an empty text would give one empty element and count as a field, so an empty key
    // gets an empty list.
    const QStringList fields = key.isEmpty() ? QStringList() : key.split(QLatin1Char(';'));
    if (fields.size() >= search::MaxSearchKeyFields) {
        ui::interaction().showMessage(2, QStringLiteral("Maximale Felderzahl bereits erreicht!"));
        return;
    }
    bool duplicate = false;
    // Trimming and ignoring case also catch a repeat the user typed by hand, such as "aaa" after
    // "AAA; BBB".
    for (const QString& f : fields)
        duplicate = duplicate || f.trimmed().compare(field, Qt::CaseInsensitive) == 0;
    if (duplicate) {
        ui::interaction().showMessage(2, QStringLiteral("Duplikat: ") + field + QStringLiteral(" in ") + key);
        return;
    }
    ComboBox1->setEditText(key.isEmpty() ? field : key + QLatin1Char(';') + field);
}

void TFind::MinBoxChange() { Edit1Change(); }

QString TFind::shortText(int pn) {
    return pn > 0 && database_ ? familydb::PersonLine(*database_, pn) : QString();
}

// Runs on mouse movement, so a row already shown is skipped to save the lookups. The numbers are
// kept in parents_, father at 0 and mother at 1, for VatMemoClick.
void TFind::ShowParents(int row) {
    if (row < 0 || row >= result_.pns.size() || !database_ || row == lastHovered_)
        return;
    lastHovered_ = row;
    const familydb::ParentNumbers parents = familydb::LookupParents(*database_, result_.pns[row]);
    parents_[0] = parents.father;
    parents_[1] = parents.mother;
    VatMemo->setText(shortText(parents_[0]));
    MutMemo->setText(shortText(parents_[1]));
}

// Hands the row's person to the hook. Row -1, as ListBox gives with no selection, and lines
// without a positive person number are ignored.
void TFind::ListBoxMouseUp(int row) {
    if (row < 0 || row >= result_.lines.size())
        return;
    const int pn = search::LinePersonNumber(result_.lines[row]);
    if (pn <= 0)
        return;
    if (hooks.displayPerson)
        hooks.displayPerson(pn);
}

// Enter in the search text or the list acts like a click on the current row. Returning true
// consumes the key, so the widget itself doesn't see it.
bool TFind::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Edit1 || watched == ListBox) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListBoxMouseUp(ListBox->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Tag 0 is the father's button, any other value the mother's. An unknown parent has no positive
// number, and the click does nothing.
void TFind::VatMemoClick(int tag) {
    const int pn = parents_[tag == 0 ? 0 : 1];
    if (pn > 0 && hooks.displayPerson)
        hooks.displayPerson(pn);
}

// Removes the index whose field list equals the key in the box, then moves on to the first
// remaining key.
void TFind::DeleteIndexClick() {
    const QString key = ComboBox1->currentText().trimmed();
    if (key.isEmpty() || !openTables())
        return;
    // Takes the table off its current index first, since that may be the one about to be deleted.
    persons_->setIndexName(QString());
    for (const db::IndexDef& ix : persons_->indexDefs())
        if (!ix.isPrimary() && ix.fields.compare(key, Qt::CaseInsensitive) == 0) {
            try {
                persons_->deleteIndex(ix.name);
                // Leaving the loop right after a deletion avoids walking on through an index list
                // that has just changed.
                break;
            } catch (const std::exception&) {
                // Another index over the same list is tried.
            }
        }
    FillOwnKeys();
    // Makes ComboBox1Change search again for the key selected next.
    lastKey_.clear();
    if (ComboBox1->count() == 0) {
        ListBox->clear();
        result_ = {};
    } else {
        ComboBox1->setCurrentIndex(0);
        ComboBox1Change();
    }
}

void TFind::sichern1Click() {
    if (!openTables())
        return;
    if (!search::SaveSearchKeys(*persons_, database_->state().DatabaseDir))
        ui::interaction().showMessage(2, search::FinderIniWriteWarning());
}

// Brings back the saved keys, reads the key list again and, if there are any, searches with the
// first one.
void TFind::wiederherstellen1Click() {
    if (!openTables())
        return;
    search::RestoreSearchKeys(*persons_, database_->state().DatabaseDir, hooks.status);
    FillOwnKeys();
    if (ComboBox1->count() > 0) {
        ComboBox1->setCurrentIndex(0);
        ComboBox1Change();
    }
    ui::interaction().showMessage(1, QStringLiteral("Suchschlüssel wiederhergestellt"));
}

// Loads the current mode's options, key row and search text, then searches once. The key box must
// already be filled.
void TFind::LoadFinderSettings() {
    if (!database_)
        return;
    const settings::IniFile ini(search::FinderIniPath(database_->state().DatabaseDir));
    const QString section = sectionOf(standardMode_);
    // Setting the text below would start a search at once, with the previous lastKey_ and
    // completion_ still in place; the flag holds it back until everything is loaded.
    searching_ = true;
    mKekule->setChecked(ini.readBool(section, QStringLiteral("mKek"), false));
    // A value outside the list is pulled to its nearest end, for instance 9 to 3.
    MinBox->setCurrentIndex(std::clamp(ini.readInteger(section, QStringLiteral("Min"), 0), 0, 3));
    const int item = std::max(0, ini.readInteger(section, QStringLiteral("Item"), 0));
    // A saved row that no longer exists, perhaps because keys were deleted, leaves the box as it
    // is.
    if (item < ComboBox1->count())
        ComboBox1->setCurrentIndex(item);
    Edit1->setText(ini.readString(section, QStringLiteral("Edit"), QStringLiteral("A")));
    searching_ = false;
    lastKey_.clear();
    completion_.clear();
    Edit1Change();
}

// Writes to the section of the mode now active, so standardMode_ must not change before the call.
// A failed write is reported to the user.
void TFind::SaveFinderSettings() {
    if (!database_ || !database_->isDatabaseOpen())
        return;
    settings::IniFile ini(search::FinderIniPath(database_->state().DatabaseDir));
    const QString section = sectionOf(standardMode_);
    ini.writeBool(section, QStringLiteral("mKek"), mKekule->isChecked());
    ini.writeInteger(section, QStringLiteral("Min"), MinBox->currentIndex());
    // With no key selected the index is -1, which is stored as row 0.
    ini.writeInteger(section, QStringLiteral("Item"), std::max(0, ComboBox1->currentIndex()));
    ini.writeString(section, QStringLiteral("Edit"), Edit1->text());
    if (!ini.trySave())
        ui::interaction().showMessage(2, search::FinderIniWriteWarning());
}

void TFind::closeEvent(QCloseEvent* event) {
    SaveFinderSettings();
    // The table doesn't stay open behind a closed window; openTables creates it again on the next
    // use.
    persons_.reset();
    QWidget::closeEvent(event);
}
