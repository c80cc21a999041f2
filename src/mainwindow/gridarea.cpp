/*
 * Runs the multi-purpose grid of the main window, where family tables and external tables take
 * turns in one DBGrid with a memo or media preview beside it. Selectors, keys and labels lead to
 * PopUpTClick, which has ApplyGridConfig choose the table, bind the grid and lay the columns;
 * PersonShown then restricts the rows to the current person. Row changes come back through
 * sourceChanged. shown_, external_ and CurrentGrid together say what is on display, and
 * CurrentGrid keeps its last family table while an external one is shown. ext_ owns the external
 * table, which must leave the grid before it is closed.
 */
#include "mainwindow/recordstatus.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/querylink.h"

#include "commonwin/pictures.h"
#include "commonwin/safeopen.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/media.h"
#include "html/tfanzvbp.h"
#include "lists/tablelists.h"
#include "mainwindow/gridorder.h"
#include "mainwindow/mediaview.h"
#include "mainwindow/personnamecolumn.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "reports/output/reportoutput.h"
#include "settings/optionids.h"

#include <QFontMetrics>
#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace f = familydb::fields;
namespace tables = familydb::tables;
using gridconfig::GridId;

namespace {

// The position in this array is the button's number, which the switch in the constructor takes as
// the command: a caption moved here without its case would run another command. The texts are
// UTF-8.
const char* const kNavCaptions[][2] = {{"|<", "Erster Datensatz"},      {"<", "Voriger Datensatz"},
                                       {">", "Nächster Datensatz"},     {">|", "Letzter Datensatz"},
                                       {"+", "Datensatz einfügen"},     {"-", "Datensatz löschen"},
                                       {"^", "Datensatz bearbeiten"},   {"\u2713", "Speichern"},
                                       {"x", "Abbrechen"}};

// The tables whose rows can be put into another order: SeqBtn is visible for them and SeqBtnClick
// accepts them.
bool isSubRecordTable(const QString& name) {
    return name == tables::Ehen || name == tables::LebPhasen || name == tables::Medien;
}

}  // namespace

// Builds the area and takes over widgets the form already has: SuchBtn, SeqBtn and the labels are
// read from the form here, so they must exist before this runs. A null one is skipped and stays
// without its function.
GridArea::GridArea(TFormA& form, FamilyDatabase& database, QWidget* parent)
    : QWidget(parent), form_(form), db_(database) {
    setObjectName(QStringLiteral("GridArea"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);

    // Selectors and the table view.
    auto* top = new QHBoxLayout;
    // The numbers are the tags PopUpTClick and setSelectorChecks work with; they are not
    // positions, so a gap such as 2 is no missing button.
    const std::pair<int, const char*> selectors[] = {
        {1, "Ehen"}, {3, "LebensPhasen"}, {6, "Medien"}, {7, "Vorw.-Verb."}, {8, "Rückw.-Verb."}};
    for (const auto& [tag, caption] : selectors) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Selector%1").arg(tag));
        b->setText(QString::fromUtf8(caption));
        b->setCheckable(true);
        b->setProperty("Tag", tag);
        // A checkable button flips its own mark on the click. setSelectorChecks later sets the
        // mark from what is really shown. Tags 7 and 8 first need their direction switched, which
        // ConnectionTableClick does.
        connect(b, &QToolButton::clicked, this, [this, tag = tag] {
            if (tag == 7 || tag == 8)
                ConnectionTableClick(tag);
            else
                PopUpTClick(tag);
        });
        top->addWidget(b);
        selectors_ << b;
    }
    TabAnsichtBtn = new QToolButton(this);
    TabAnsichtBtn->setObjectName(QStringLiteral("StaticText6"));
    TabAnsichtBtn->setText(QStringLiteral("Tab.Ansicht"));
    connect(TabAnsichtBtn, &QToolButton::clicked, this, &GridArea::externe1Click);
    top->addWidget(TabAnsichtBtn);
    GridLabel = new QLabel(this);
    GridLabel->setObjectName(QStringLiteral("GridLabel"));
    // " Extern: " with a long file name must not widen the main window.
    GridLabel->setMinimumWidth(1);
    QFont bold = GridLabel->font();
    bold.setBold(true);
    GridLabel->setFont(bold);
    top->addStretch(1);
    // The caption and the navigator on a row of their own, so the area stays narrow.
    auto* second = new QHBoxLayout;
    second->addWidget(GridLabel);
    second->addStretch(1);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setToolTip(QStringLiteral("Navigationsleiste für Mehrzweckbereich"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    for (int i = 0; i < 9; ++i) {
        auto* b = new QToolButton(DBNavigator1);
        b->setText(QString::fromUtf8(kNavCaptions[i][0]));
        b->setToolTip(QString::fromUtf8(kNavCaptions[i][1]));
        b->setObjectName(QStringLiteral("NavBtn%1").arg(i));
        // The table is looked up at the time of the click, since the same buttons serve whatever
        // table is shown then. Insert, delete and edit are skipped for a read-only table, and post
        // and cancel act only while a record is being edited or inserted.
        connect(b, &QToolButton::clicked, this, [this, i] {
            db::Table* t = shownTable();
            if (!t || !t->isActive())
                return;
            try {
                switch (i) {
                case 0: t->first(); break;
                case 1: t->prior(); break;
                case 2: t->next(); break;
                case 3: t->last(); break;
                case 4:
                    if (!t->readOnly())
                        t->insert();
                    break;
                case 5:
                    // The question comes last in the condition, so the user is asked only when
                    // there is a row that may be deleted.
                    if (!t->readOnly() && !t->isEmpty() &&
                        ui::interaction().askOkCancel(QStringLiteral("Datensatz löschen?")))
                        t->deleteRecord();
                    break;
                case 6:
                    if (!t->readOnly())
                        t->edit();
                    break;
                case 7:
                    if (t->state() != db::TableState::Browse)
                        t->post();
                    break;
                case 8:
                    if (t->state() != db::TableState::Browse)
                        t->cancel();
                    break;
                }
            } catch (const db::DbError& e) {
                ui::showDbError(e);
            }
        });
        nav->addWidget(b);
    }
    second->addWidget(DBNavigator1);
    outer->addLayout(top);
    outer->addLayout(second);

    auto* body = new QHBoxLayout;
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew for each request, so its items match the table, the mode and the cell
    // editor of that moment.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("PopupMenu5"));
        // The edit commands work on the cell being typed (tags 1 to 6).
        QLineEdit* editor = inPlaceEditor();
        const char* edits[] = {"Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Alles markieren", "Alles kopieren"};
        for (int tag = 1; tag <= 6; ++tag) {
            QAction* a = menu.addAction(QString::fromUtf8(edits[tag - 1]), this, [this, tag] { Popup5Action(tag); });
            a->setObjectName(QStringLiteral("Popup5Item%1").arg(tag));
            a->setEnabled(Popup5ItemEnabled(tag, editor));
        }
        menu.addSeparator();
        // external_ has to be tested as well, because CurrentGrid still names the family table
        // that was shown before an external one.
        if (CurrentGrid.table == tables::Medien && !external_) {
            QMenu* med = menu.addMenu(QStringLiteral("Mediendatei einfügen"));
            med->setObjectName(QStringLiteral("MedMenu2"));
            // The position plus one is the kind AttachMediaFile expects: "Video-Clip" at position
            // 2 gives kind 3.
            const char* items[] = {"Bild", "Audio-Clip", "Video-Clip", "Dokument"};
            for (int k = 0; k < 4; ++k)
                med->addAction(QString::fromUtf8(items[k]), this, [this, k] { AttachMediaFile(k + 1); });
        }
        // A life phase or medium to and from its transfer file.
        if ((CurrentGrid.table == tables::Medien || CurrentGrid.table == tables::LebPhasen) && !external_) {
            if (!menu.isEmpty())
                menu.addSeparator();
            menu.addAction(QStringLiteral("Datensatz kopieren"), this, [this] { CopyGridRow(); })
                ->setObjectName(QStringLiteral("Datensatzkopieren1"));
            menu.addAction(QStringLiteral("Datensatz einfügen"), this, [this] { PasteGridRow(); })
                ->setObjectName(QStringLiteral("Datensatzeinfgen1"));
        }
        if (shownTable() && shownTable()->isActive()) {
            if (!menu.isEmpty())
                menu.addSeparator();
            QMenu* list = menu.addMenu(QStringLiteral("TabellenListe"));
            list->setObjectName(QStringLiteral("TabellenListe1"));
            // The numbers are passed on as the kind of the report: 21 takes the text branch of
            // TabellenListeClick, 19 and 20 the RTF branch.
            const std::pair<const char*, int> kinds[] = {{"Hochformat", 19}, {"Querformat", 20}, {"CSV-Datei (*.txt)", 21}};
            for (const auto& [caption, kind] : kinds) {
                // Before C++20 a lambda cannot capture a structured binding by its name, hence the
                // copy; the "tag = tag" captures serve the same purpose.
                const int k = kind;
                list->addAction(QString::fromUtf8(caption), this, [this, k] { TabellenListeClick(k); })
                    ->setObjectName(QStringLiteral("TabellenListe%1").arg(kind));
            }
        }
        if (!menu.isEmpty())
            menu.addSeparator();
        QAction* lastResult = menu.addAction(QStringLiteral("Letztes SQL-Ergebnis anzeigen"), this,
                                             [this] { querylink::letzteAbfrage1Click(form_); });
        lastResult->setObjectName(QStringLiteral("LetztesSQLErgebnis1"));
        // F11 itself belongs to the menu item "Ergebnis der letzten Abfrage"; the popup shows it.
        lastResult->setText(lastResult->text() + QStringLiteral("\tF11"));
        // For a scroll area the requested position is in coordinates of the viewport, so the
        // viewport has to map it. exec returns after the menu has closed, which lets the menu live
        // on the stack.
        menu.exec(DBGrid1->viewport()->mapToGlobal(at));
    });
    body->addWidget(DBGrid1, 3);
    createQueryGrid();
    body->addWidget(QueryGrid, 3);

    auto* right = new QVBoxLayout;
    // The memo of the grid's row: typed into like the grid's cells.
    DBMemo2 = new ui::DBMemo(this);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    Preview = new MediaView(this);
    Preview->hide();
    // Without an accelerator: its letter belongs to the menu "Einstellungen".
    MemoBtn = new QPushButton(QStringLiteral("Notizen"), this);
    MemoBtn->setObjectName(QStringLiteral("MemoBtn"));
    connect(MemoBtn, &QPushButton::clicked, this, [this] { form_.MemoBtnClick(); });
    // Both buttons belong to the form; the area shows and hides them and handles their clicks.
    // SuchBtn stays hidden until an external table is opened.
    SuchBtn = form_.SuchBtn;
    SeqBtn = form_.SeqBtn;
    if (SeqBtn)
        connect(SeqBtn, &QPushButton::clicked, this, &GridArea::SeqBtnClick);
    if (SuchBtn) {
        SuchBtn->hide();
        connect(SuchBtn, &QPushButton::clicked, this, &GridArea::SuchBtnClick);
    }
    installRowColours();
    right->addWidget(DBMemo2, 1);
    right->addWidget(Preview, 1);
    right->addWidget(MemoBtn);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);

    // A QLabel has no clicked signal, so the clicks on these captions are picked up in
    // eventFilter.
    for (QLabel* l : {form_.StaticText1, form_.StaticText2, form_.StaticText3, form_.StaticText4, form_.StaticText5,
                      form_.Label30, form_.Label31})
        if (l)
            l->installEventFilter(this);
    GridLabel->clear();
    MemoBtn->hide();

    // The keys of the selector items: F4 marriages, F5 life phases, F3 media.
    const std::pair<const char*, int> keys[] = {{"F4", 1}, {"F5", 3}, {"F3", 6}};
    // The shortcuts hang on the form and not on this area, so the keys work wherever the focus is
    // in the main window.
    for (const auto& [key, tag] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), &form_);
        connect(shortcut, &QShortcut::activated, this, [this, tag = tag] { PopUpTClick(tag); });
    }
}

GridArea::~GridArea() = default;

// Lists the shown table as a report: kind 21 as text with tabs between the fields, the other kinds
// as RTF. Up to 500 rows are listed at once; from 501 on the user is asked first.
void GridArea::TabellenListeClick(int kind) {
    db::Table* table = shownTable();
    if (!table || !table->isActive() || !form_.CheckTablesIdle())
        return;
    ui::Interaction& ui = ui::interaction();
    const int rows = table->recordCount();
    if (rows > 500 &&
        !ui.askYesNo(QStringLiteral("Möchten Sie wirklich ") + QString::number(rows) + QStringLiteral(" Einträge auslisten??")))
        return;
    const QString title = QStringLiteral("TabellenListe: ") + QFileInfo(table->tableName()).completeBaseName();
    reports::ReportOutput& report = form_.Report();
    // The grid keeps its row: the writers walk the table with its controls quiet.
    const int row = table->recNo();
    table->disableControls();
    // Runs on each way out, early returns and exceptions included. An error while going back to
    // the row is swallowed, because the controls must be enabled again in any case and an
    // exception must not leave a guard's destructor. A row number of 0 means there is no row to
    // return to.
    auto back = qScopeGuard([table, row] {
        try {
            if (row > 0)
                table->setRecNo(row);
        } catch (const std::exception&) {
        }
        table->enableControls();
    });
    try {
        if (kind == 21) {
            report.OpenTextOutputFile(title, kind);
            // A report that is not open after the call has nothing to write into, so the list ends
            // without a message; the RTF branch tells the same from the kind that is open.
            if (!report.isOpen())
                return;
            // The file name is fetched while the report is still open, for handing the finished
            // file to FileOpener after the close.
            const QString path = report.OutputFileName();
            lists::WriteTableAsText(report, ui, *table, 1, title, QStringLiteral("\t"));
            report.CloseReportFile(false);
            if (reports::ReportOutput::FileOpener)
                reports::ReportOutput::FileOpener(path);
            return;
        }
        report.OpenReportFile(title, kind);
        if (report.OpenReportKind() != kind)
            return;
        lists::WriteTableAsRtf(report, ui, *table, kind, true, title);
    } catch (const std::exception& e) {
        // A half-written report is closed before the message, so that it does not stay open for
        // the next list.
        if (report.isOpen())
            report.CloseReportFile(false);
        ui.showMessage(3, QStringLiteral("Die Tabellenliste konnte nicht erstellt werden:\r\n\r\n") +
                              QString::fromLocal8Bit(e.what()));
    }
}

// Gives null for a tag that has no button, so callers have to test the result.
QToolButton* GridArea::selector(int tag) const {
    for (QToolButton* b : selectors_)
        if (b->property("Tag").toInt() == tag)
            return b;
    return nullptr;
}

// Keeps one source per table and makes it at the first request, so the signal is connected once
// however often the table is shown. A source holds a plain pointer to its table: whoever closes an
// external table must first delete its source from sources_.
ui::DataSource* GridArea::sourceFor(db::Table* table) {
    for (ui::DataSource* s : std::as_const(sources_))
        if (s->table() == table)
            return s;
    auto* s = new ui::DataSource(table, this);
    connect(s, &ui::DataSource::dataChanged, this, &GridArea::sourceChanged);
    sources_ << s;
    return s;
}

db::Table* GridArea::shownTable() const { return shown_ ? shown_->table() : nullptr; }

// The options are read at each call, so a folder changed in the settings counts from the next
// preview or attachment on.
familydb::media::MediaFolders GridArea::mediaFolders() const {
    auto folder = [this](const QString& option) {
        return familydb::media::MediaFolderOrDatabase(settingslink::optionText(option), db_.state().DatabaseDir);
    };
    return {folder(settings::options::JPGEdit), folder(settings::options::WAVEdit),
            folder(settings::options::AVIEdit), folder(settings::options::DocEdit)};
}

// Lays the columns for what is shown: an external table gets the widths of FitExtTableColumns, a
// family table those of its grid configuration fitted to the viewport. It runs after a change of
// table, person or size.
void GridArea::layColumns() {
    if (external_) {
        FitExtTableColumns();
        return;
    }
    const QList<gridconfig::Spalte> used = CurrentGrid.used();
    // Without this option the columns holding the numbers of persons and marriages are read-only,
    // so that typing in the grid cannot change a link.
    const bool linksEditable = settingslink::optionChecked(settings::options::NumF);
    static const QStringList links = {f::PNM, f::PNF, f::PNV, f::EN, f::PN};
    // The columns come with the widths fitted to the grid, so that laying them out again
    // for the next person resizes nothing (a resized column makes the header measure itself).
    // A date column shows a whole date ("03.03.1837") and its title, however narrow the grid.
    const QFontMetrics metrics(DBGrid1->font());
    // The wider of a date and the title counts, plus 14 pixels: with 70 for the date and 40 for
    // "Datum" the column gets at least 84.
    const int dateWidth = std::max(metrics.horizontalAdvance(QStringLiteral("88.88.8888")),
                                   metrics.horizontalAdvance(QStringLiteral("Datum"))) + 14;
    const QList<int> widths = gridconfig::WidenDateColumns(
        used, gridconfig::ConfigWidths(used, DBGrid1->viewport()->width() + 40), dateWidth);
    QList<ui::GridColumn> columns;
    for (int i = 0; i < used.size(); ++i) {
        const gridconfig::Spalte& s = used[i];
        // A column without a fitted width keeps the configured one, and a fitted width of 0
        // becomes 1.
        columns.append({s.field, s.title, i < widths.size() ? std::max(widths[i], 1) : s.width,
                        !linksEditable && links.contains(s.field)});
    }
    DBGrid1->setColumns(columns);
    // The loop is bounded by both counts, as the model need not have as many columns as there are
    // widths.
    for (int i = 0; i < widths.size() && i < DBGrid1->tableModel()->columnCount(); ++i)
        DBGrid1->setColumnWidth(i, std::max(widths[i], 1));
    // The view keeps a hidden column by its position across models: a column an external
    // table hid (its memo) must not hide the column of that place here.
    for (int i = 0; i < DBGrid1->tableModel()->columnCount(); ++i)
        DBGrid1->setColumnHidden(i, false);
}

// Puts the grid of a configuration on display. With a replacement that table is shown under the
// configuration's columns and captions; CPTab is then entered under its own table name, so that
// later tests of CurrentGrid.table recognise it. Without one the table is found by the configured
// name.
void GridArea::ApplyGridConfig(GridId id, db::Table* replacement) {
    gridconfig::Gitter cfg = gridconfig::Configuration(id);
    if (replacement == db_.CPTab)
        cfg.table = tables::PatTemp;
    db::Table* table = replacement;
    if (!table) {
        if (cfg.table == tables::Ehen)
            table = db_.ETab;
        else if (cfg.table == tables::LebPhasen)
            table = db_.LTab;
        else if (cfg.table == tables::Medien)
            table = db_.MedTab;
        else if (cfg.table == tables::Verbund)
            table = db_.VbTab;
        else if (cfg.table == tables::EnfTemp)
            table = db_.CTab;
        else if (cfg.table == tables::Ahnen)
            table = db_.ATab;
    }
    // Up to here nothing on display has changed, so a configuration without a table leaves the old
    // grid fully intact. CloseExternalTable relies on this: it finds external_ still set and
    // clears the grid itself.
    if (!table)
        return;
    HideQueryResult();
    HideMediaPreview();
    form_.setStatusPanel(1, QString());
    external_ = false;
    CurrentGrid = cfg;
    // The children caption lasts only as long as one of the two temporary tables is shown.
    if (cfg.table != tables::EnfTemp && cfg.table != tables::PatTemp)
        ChildrenViewLabel.clear();
    // Both directions share one configuration, so the caption has to be chosen from backward_
    // here.
    if (id == GridId::ConnectedGrid)
        CurrentGrid.gridCaption = backward_ ? QStringLiteral(" Rückw.verb. P. ") : QStringLiteral(" Verbundene P. ");
    GridLabel->setText(CurrentGrid.gridCaption);
    if (QAction* a = form_.menuItem(QStringLiteral("Nachlauf1")))
        a->setEnabled(false);
    if (SuchBtn)
        SuchBtn->hide();
    if (SeqBtn)
        SeqBtn->setVisible(isSubRecordTable(cfg.table));
    shown_ = sourceFor(table);
    // The same option lets AttachMediaFile start editing a row by itself.
    shown_->setAutoEdit(settingslink::optionChecked(settings::options::mEntSp));
    DBGrid1->setDataSource(shown_);
    // Has to follow the assignment of shown_, since it compares the order window's table with the
    // one shown now.
    closeOrderWindowUnlessShown();
    DBNavigator1->setVisible(table != db_.ATab);
    layColumns();

    MemoBtn->hide();
    // The old binding is dropped first, so a table that is closed or has no memo field does not
    // keep the memo of the table before it.
    bindMemo(nullptr, QString());
    if (table->isActive() && table->hasField(f::Memo))
        bindMemo(shown_, cfg.memoCaption);
    // One button serves two purposes: with Tag 1 it enlarges the picture, with Tag 0 the memo.
    // bindMemo may just have made it visible, so it is hidden again here, and UpdateMediaPreview
    // shows it if there is a picture.
    if (cfg.table == tables::Medien) {
        DBMemo2->hide();
        Preview->show();
        MemoBtn->setProperty("Tag", 1);
        MemoBtn->setText(QStringLiteral("Bild"));
        MemoBtn->setToolTip(QStringLiteral("Vergrößerte Darstellung des Bildes"));
        MemoBtn->hide();
        UpdateMediaPreview();
    } else {
        Preview->hide();
        DBMemo2->show();
        MemoBtn->setProperty("Tag", 0);
        MemoBtn->setText(QStringLiteral("Notizen"));
        MemoBtn->setToolTip(QStringLiteral("Vergrößerte Darstellung des Memofelds"));
    }
    setSelectorChecks();
    updateStatus();
    MarkRowsWithDescendants();
}

// A null source unbinds the memo and hides its button; the caption is dropped with it.
void GridArea::bindMemo(ui::DataSource* source, const QString& caption) {
    memoSource_ = source;
    GridMemoCaption = source ? caption : QString();
    MemoBtn->setVisible(source != nullptr);
    showMemo();
}

// Brings the memo control in line with memoSource_. If it is bound that way already, nothing is
// done, so calling this repeatedly costs no rebinding.
void GridArea::showMemo() {
    auto* memo = static_cast<ui::DBMemo*>(DBMemo2);
    if (memo->dataSource() == memoSource_ && (!memoSource_ || memo->dataField() == f::Memo))
        return;
    // The field goes first, so that the memo is never tied to the new table under the old field
    // name.
    memo->setDataField(memoSource_ ? QString(f::Memo) : QString());
    memo->setDataSource(memoSource_);
    if (!memoSource_)
        memo->clear();
}

// The layout with second dates needs both the database's own answer and the field in the table.
// hasField comes last, because it is asked only of an active table.
void GridArea::ShowMarriageGrid() {
    ApplyGridConfig(db_.HasSecondDates() && db_.ETab->isActive() && db_.ETab->hasField(f::Datum2)
                        ? GridId::MarriageGrid2
                        : GridId::MarriageGrid);
}

// Derives the marks from the state instead of switching them, so it also undoes the mark a button
// gave itself on a refused click. The directions count only together with the table, since
// forward_ or backward_ can still be set while life phases or media are shown.
void GridArea::setSelectorChecks() {
    const QString t = external_ ? QString() : CurrentGrid.table;
    const std::pair<int, bool> checks[] = {{1, t == tables::Ehen},
                                           {3, t == tables::LebPhasen},
                                           {6, t == tables::Medien},
                                           {7, t == tables::Verbund && forward_},
                                           {8, t == tables::Verbund && backward_}};
    for (const auto& [tag, on] : checks)
        if (QToolButton* b = selector(tag))
            b->setChecked(on);
    if (QAction* a = form_.menuItem(QStringLiteral("VorwrtsVerbindungen1")))
        a->setChecked(t == tables::Verbund && forward_);
    if (QAction* a = form_.menuItem(QStringLiteral("RckwrtsVerbindungen1")))
        a->setChecked(t == tables::Verbund && backward_);
}

// Switches the grid to the table of a selector and shows the person again. Tags 7 and 8 expect
// their direction to be up to date already: when it is on, the linked persons appear; when it is
// off, the last branch brings back the marriages, as it does for tag 1.
void GridArea::PopUpTClick(int tag) {
    if (!form_.CheckTablesIdle() || !db_.isDatabaseOpen()) {
        setSelectorChecks();
        return;
    }
    {
        // The displays rest while table, columns and memo change. The block ends before
        // DisplayPerson, so they are awake again when the person is shown.
        form_.DisableAnzeigen();
        const auto thaw = qScopeGuard([this] { form_.EnableAnzeigen(); });
        // ApplyGridConfig shows or hides the navigator as a whole; here its single buttons are
        // made visible again.
        for (QObject* child : DBNavigator1->children())
            if (auto* w = qobject_cast<QWidget*>(child))
                w->show();
        if (tag == 3) {
            ApplyGridConfig(GridId::LifePhaseGrid);
        } else if (tag == 6) {
            ApplyGridConfig(GridId::MediaGrid);
        } else if ((tag == 7 && forward_) || (tag == 8 && backward_)) {
            // The two table views exclude each other.
            if (tag == 7)
                backward_ = false;
            else
                forward_ = false;
            ApplyGridConfig(GridId::ConnectedGrid);
        } else {
            forward_ = backward_ = false;
            ShowMarriageGrid();
        }
    }
    form_.DisplayPerson();
}

// Turns the direction over and lets PopUpTClick act on the result: the first click on 7 makes
// forward_ true and shows the linked persons, a second one makes it false and returns to the
// marriages.
void GridArea::ConnectionTableClick(int tag) {
    if (tag == 7)
        forward_ = !forward_;
    else if (tag == 8)
        backward_ = !backward_;
    PopUpTClick(tag);
}

// Clears the flags, the label and the marks of the connection views. The table in the grid is not
// changed here; a caller that wants another one has to apply it.
void GridArea::ResetConnectionViews() {
    forward_ = backward_ = false;
    personView_ = false;
    marriageView_ = false;
    markMarriageLabel();
    if (form_.Label30) {
        QFont font = form_.Label30->font();
        font.setItalic(false);
        form_.Label30->setFont(font);
    }
    for (const char* name : {"VerbPersonPerson1", "VerbEhePerson1"})
        if (QAction* a = form_.menuItem(QString::fromLatin1(name)))
            a->setChecked(false);
    setSelectorChecks();
}

// Brings the grid in line with the current person. Life phases, media and connections are
// restricted to the person here; for other tables no range is set. An external table is left
// alone, as it does not depend on the person.
void GridArea::PersonShown() {
    db::Table* t = shownTable();
    const int pn = db_.state().CurrentPN;
    if (!t || !t->isActive() || external_)
        return;
    try {
        if (t == db_.LTab || t == db_.MedTab) {
            // The index is chosen before the range, because the key values of a range refer to the
            // index in use.
            t->setIndexName(QString());
            t->setRange({pn}, {pn});
        } else if (t == db_.VbTab) {
            // The person can stand on either side of a connection, so the direction of the view
            // decides how the rows are restricted.
            familydb::connections::RangeConnections(*t, pn, backward_ ? familydb::connections::Direction::Backward
                                                                      : familydb::connections::Direction::Forward);
        }
    } catch (const db::DbError&) {
        // A table that cannot be restricted keeps showing what it showed.
    }
    // A children list follows the person (not a redisplay of the same person: the list
    // belongs to the marriage selected for it).
    if (showsChildren() && pn != childrenPn_) {
        RefreshChildrenList();
        return;
    }
    // The grid starts over on the person's rows (its cached rows belong to the last person);
    // rows read when the displays woke up are not read again.
    DBGrid1->startOver(shown_);
    layColumns();
    UpdateMediaPreview();
    updateStatus();
    showPersonConnections();
    MarkRowsWithDescendants();
    showMarriageConnections();
    markMarriageLabel();
}

// Refreshes the window of linked persons, but only while that view is switched on, its window
// exists and the database is open. It can therefore be called after each change of person.
void GridArea::showPersonConnections() {
    TFAnzVbP* w = programWindows().FAnzVbP;
    if (!personView_ || !w || !db_.isDatabaseOpen())
        return;
    const int pn = db_.state().CurrentPN;
    QString text;
    try {
        text = PersonConnectionsText(pn);
    } catch (const db::DbError&) {
        // The view stays empty when Verbund.db cannot be read.
    }
    // Also called with an empty text after an error, so the window does not go on showing the
    // links of the person before.
    w->ShowLinkedPersons(pn, text);
}

// The check mark of the menu item is the leading state: it must have been changed before this is
// called, and personView_ and the italic label follow it.
void GridArea::VerbPersonPerson1Click() {
    QAction* item = form_.menuItem(QStringLiteral("VerbPersonPerson1"));
    personView_ = item ? item->isChecked() : !personView_;
    if (form_.Label30) {
        QFont font = form_.Label30->font();
        font.setItalic(personView_);
        form_.Label30->setFont(font);
    }
    if (!personView_) {
        if (TFAnzVbP* w = programWindows().FAnzVbP)
            w->close();
        return;
    }
    // This view and the one for marriages exclude each other, so the other one's mark and flag are
    // cleared together.
    if (QAction* e = form_.menuItem(QStringLiteral("VerbEhePerson1")))
        e->setChecked(false);
    marriageView_ = false;
    markMarriageLabel();
    // The grid of linked persons gives way to the marriages when the view opens. An external table
    // stays where it is.
    if (!external_ && CurrentGrid.table == tables::Verbund) {
        forward_ = backward_ = false;
        ShowMarriageGrid();
    }
    setSelectorChecks();
    showPersonConnections();
}

// All sources are connected to this slot, but only the one in the grid counts; a table moving in
// the background is ignored. What follows depends on the table: preview for media, connections for
// marriages, the panel for linked persons, the partner for children.
void GridArea::sourceChanged() {
    if (sender() == shown_) {
        updateStatus();
        if (CurrentGrid.table == tables::Medien && !external_)
            UpdateMediaPreview();
        if (external_ && followsRows())
            followRow();
        // While the database is busy its row moves are not passed on to the dependent displays;
        // the same test guards the two cases below.
        if (!external_ && shown_->table() == db_.ETab && !db_.isBusy()) {
            showMarriageConnections();
            markMarriageLabel();
        }
        if (!external_ && shown_->table() == db_.VbTab && !db_.isBusy())
            FillLinkedPersonsPanel();
        if (!external_ && shown_->table() == db_.CTab && !db_.isBusy())
            form_.DisplayEhePartner();
    }
}

// Marriages get no record position: ApplyGridConfig has cleared the panel, and for ETab it stays
// that way.
void GridArea::updateStatus() {
    db::Table* t = shownTable();
    if (!t || !t->isActive() || t == db_.ETab)
        return;
    form_.setStatusPanel(1, recordstatus::RecordPositionText(*t));
}

// The button is hidden only while it belongs to the picture (Tag 1); as the memo's button it has
// to stay.
void GridArea::HideMediaPreview() {
    Preview->HideMediaPreview();
    if (MemoBtn->property("Tag").toInt() == 1)
        MemoBtn->hide();
}

// Follows the row of the media table. It acts only in the Browse state, so the preview does not
// change while a record is being edited or inserted.
void GridArea::UpdateMediaPreview() {
    db::Table* t = db_.MedTab;
    if (external_ || shownTable() != t || !t->isActive() || t->state() != db::TableState::Browse)
        return;
    if (t->isEmpty()) {
        HideMediaPreview();
        return;
    }
    const QString datei = t->value(f::Datei).toString();
    // The mInternet option is handed over with the folders, so a change of that setting takes
    // effect with the next row shown.
    const familydb::media::Preview p =
        familydb::media::ClassifyMedium(datei, familydb::media::MediaExtensions::program(), mediaFolders(),
                                        settingslink::optionChecked(settings::options::mInternet));
    Preview->showPreview(p, datei);
    // The button for enlarging appears only when the preview has the path of a picture.
    MemoBtn->setVisible(!Preview->picturePath().isEmpty());
}

// Opens any table file in the grid. The new table is opened completely before the old one is let
// go, so a failure returns false with the reason in why (if given) and leaves the display
// untouched.
bool GridArea::OpenExternalTable(const QString& path, QString* why) {
    const QFileInfo fi(path);
    if (!fi.isFile()) {
        if (why)
            *why = QStringLiteral("Datei ") + path + QStringLiteral(" nicht vorhanden");
        return false;
    }
    // The open family tables are never opened a second time for writing; the program's
    // system tables (lookup and reload tables too) only for reading.
    const QString real = fi.canonicalFilePath();
    bool readOnly = false;
    for (db::Table* t : {db_.ATab, db_.ETab, db_.LTab, db_.MedTab, db_.KekTab, db_.VbTab, db_.PatenTab, db_.CTab,
                         db_.CPTab})
        if (t && QFileInfo(t->filePath()).canonicalFilePath() == real)
            readOnly = true;
    // System tables are recognised by file name alone, without regard to case, so one of that name
    // in any other folder is read-only too.
    for (const QString& name : std::as_const(Program().SystemTables))
        if (name.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            readOnly = true;
    if (fi.fileName().startsWith(tables::KekulePrefix, Qt::CaseInsensitive))
        readOnly = true;

    auto table = std::make_unique<db::Table>();
    table->setObjectName(QStringLiteral("ExtTab"));
    table->setDatabaseName(fi.absolutePath());
    table->setTableName(fi.fileName());
    table->setReadOnly(readOnly);
    table->setExclusive(false);
    try {
        table->open();
    } catch (const std::exception& e) {
        if (why)
            *why = fi.fileName() + QStringLiteral(" ist keine lesbare Tabelle:\r\n") + QString::fromUtf8(e.what());
        return false;
    }
    // Sorting is a convenience: the fields of the last index give the order, and an error here
    // does not stop the table from being shown.
    try {
        table->cancelRange();
        const QList<db::IndexDef> indexes = table->indexDefs();
        if (!indexes.isEmpty())
            table->setIndexFieldNames(indexes.last().fields);
    } catch (const std::exception&) {
        // The table keeps its stored order.
    }

    // The grid lets go of the previous external table before it is closed.
    HideQueryResult();
    HideMediaPreview();
    bindMemo(nullptr, QString());
    ui::DataSource* source = sourceFor(table.get());
    DBGrid1->setDataSource(source);
    if (orderWindow_) orderWindow_->close();
    // The old table's source is deleted before the table is closed, because it points to it. The
    // loop ends right after taking the entry out, so the shifted positions do no harm.
    if (ext_) {
        for (int i = 0; i < sources_.size(); ++i) {
            if (sources_[i]->table() == ext_.get()) {
                delete sources_.takeAt(i);
                break;
            }
        }
        ext_->close();
    }
    // Moving the owner does not move the table itself, so the pointer in the new source remains
    // valid.
    ext_ = std::move(table);
    // The names kept for the previous table's rows must not appear beside those of the new one.
    personNames_->reset();
    shown_ = source;
    external_ = true;
    // The path outlives the table: externe1Click takes folder and file name from it for the next
    // choice.
    ExternalTablePath = fi.absoluteFilePath();
    Preview->hide();
    DBMemo2->show();
    DBNavigator1->show();
    // Reads ext_ and binds the memo to shown_, so both must already be those of the new table.
    FitExtTableColumns();
    if (SuchBtn)
        SuchBtn->show();
    if (SeqBtn)
        SeqBtn->hide();
    GridLabel->setText(QStringLiteral(" Extern: ") + fi.fileName() + (readOnly ? QStringLiteral(" (nur lesen)") : QString()));
    if (QAction* a = form_.menuItem(QStringLiteral("Nachlauf1")))
        a->setEnabled(true);
    setSelectorChecks();
    updateStatus();
    return true;
}

// Starts in the folder of the last external table and proposes its name; before the first one it
// starts in the database folder. An empty path means the choice was cancelled and the grid stays
// as it is.
void GridArea::externe1Click() {
    form_.setStatusPanel(1, QString());
    ui::FileChoice choice;
    choice.title = QStringLiteral("Externe Tabelle öffnen");
    const QFileInfo last(ExternalTablePath);
    choice.folder = ExternalTablePath.isEmpty() ? db_.state().DatabaseDir : last.absolutePath();
    choice.proposedName = ExternalTablePath.isEmpty() ? QString() : last.fileName();
    choice.filters = {QStringLiteral("Tabelle (*.db)"), QStringLiteral("Alle Dateien (*)")};
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty())
        return;
    QString why;
    if (!OpenExternalTable(path, &why))
        ui::interaction().showMessage(2, why);
}

// Takes the external table out of the grid, then deletes its source, then closes it; the order
// keeps grid and source from holding a table that is gone. ext_ may still be open although a
// family table is shown, since ApplyGridConfig does not close it, and then only the second half is
// needed.
void GridArea::CloseExternalTable() {
    if (!ext_)
        return;
    if (external_) {
        ShowMarriageGrid();
        if (external_) {
            // No marriage table to fall back on: the grid shows nothing.
            bindMemo(nullptr, QString());
            DBGrid1->setDataSource(nullptr);
            shown_ = nullptr;
            external_ = false;
            closeOrderWindowUnlessShown();
        }
    }
    for (int i = 0; i < sources_.size(); ++i) {
        if (sources_[i]->table() == ext_.get()) {
            delete sources_.takeAt(i);
            break;
        }
    }
    ext_->close();
    ext_.reset();
    personNames_->reset();
}

// Sets the columns of an external table from its own fields. Default widths are collected first,
// fitted as a whole and then applied one by one.
void GridArea::FitExtTableColumns() {
    nameColumn_ = -1;
    db::Table* t = ext_.get();
    if (!t || !t->isActive())
        return;
    // An empty list drops the columns of the previous table; the loop below reads the ones the
    // grid then has.
    DBGrid1->setColumns({});
    QStringList fields;
    QList<int> widths;
    for (const ui::GridColumn& c : DBGrid1->tableModel()->columns()) {
        fields << c.fieldName;
        // The name was appended just before, so the size minus one is the current column: after
        // the first field it is 1 - 1 = 0.
        widths << DBGrid1->defaultColumnWidth(fields.size() - 1);
    }
    const QList<int> fitted = gridconfig::FitExtTableWidths(fields, widths);
    for (int i = 0; i < fitted.size(); ++i) {
        // A fitted width of 0 stands for a hidden column. The flag is set for the others too,
        // because the view remembers hidden positions from the table before.
        DBGrid1->setColumnHidden(i, fitted[i] == 0);
        if (fitted[i] > 0)
            DBGrid1->setColumnWidth(i, fitted[i]);
    }
    // A table without names of its own carries them beside its person numbers; that column
    // gets the room of a number and a name.
    if (!t->hasField(f::FName))
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].compare(f::PN, Qt::CaseInsensitive) == 0) {
                // Only the first person number column is used for the names; nameColumn_ stays -1
                // if the table has none or has names itself.
                nameColumn_ = i;
                DBGrid1->setColumnWidth(
                    i, std::max(DBGrid1->columnWidth(i),
                                DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("999999  Mustermann, Maximilian"))));
                break;
            }
    if (fields.contains(f::Memo))
        bindMemo(shown_, QFileInfo(t->tableName()).fileName() + QStringLiteral("-Memo"));
}

// Opens the window for putting the person's marriages, life phases or media into order, or loads
// it again if it is open.
void GridArea::SeqBtnClick() {
    if (!form_.CheckTablesIdle() || external_ || !isSubRecordTable(CurrentGrid.table))
        return;
    // The window deletes itself on closing, which sets the pointer back to null, so it is built
    // and connected afresh the next time.
    if (!orderWindow_) {
        orderWindow_ = new TFGridArr(db_, window());
        orderWindow_->setAttribute(Qt::WA_DeleteOnClose);
        connect(orderWindow_.data(), &TFGridArr::written, this, [this] {
            form_.DisplayPerson();
        });
    }
    // Remembered so that closeOrderWindowUnlessShown can tell when the grid has moved on to
    // another table.
    orderTable_ = shownTable();
    const QString t = CurrentGrid.table;
    // The test at the start lets only three tables through, so what is neither marriages nor life
    // phases must be media.
    const familydb::suborder::SubTable kind = t == tables::Ehen        ? familydb::suborder::SubTable::Marriages
                                              : t == tables::LebPhasen ? familydb::suborder::SubTable::LifePhases
                                                                       : familydb::suborder::SubTable::Media;
    orderWindow_->LoadGridTable(kind, CurrentGrid.used(), db_.state().CurrentPN);
}

// The order window works on the rows of orderTable_, so it must not stay open once an external
// table, a query result or a different table is shown.
void GridArea::closeOrderWindowUnlessShown() {
    if (orderWindow_ && (external_ || queryShown_ || shownTable() != orderTable_))
        orderWindow_->close();
}

// Enters a chosen file into the current media row; kind is 1 for a picture, 2 for audio, 3 for
// video and 4 for a document. The values are set but not posted, so the user can still cancel the
// record.
void GridArea::AttachMediaFile(int kind) {
    db::Table* t = db_.MedTab;
    if (shownTable() != t || !t->isActive())
        return;
    // A row already being edited or inserted is used as it is. From Browse, editing starts by
    // itself only if the option allows it and there is a row.
    if (t->state() == db::TableState::Browse) {
        if (settingslink::optionChecked(settings::options::mEntSp) && !t->isEmpty()) {
            t->edit();
        } else {
            ui::interaction().showMessage(2, QStringLiteral("Tabelle nicht im Bearbeiten-Mode"));
            return;
        }
    }
    const familydb::media::MediaFolders folders = mediaFolders();
    const QString folder = kind == 1 ? folders.picture : kind == 2 ? folders.audio : kind == 3 ? folders.video : folders.document;
    ui::FileChoice choice;
    choice.title = kind == 1 ? QStringLiteral("Bilddatei einfügen") : QStringLiteral("Mediendatei einfügen");
    choice.folder = folder;
    const QString chosen = ui::interaction().chooseOpenFile(choice);
    if (chosen.isEmpty())
        return;
    // An empty name means the file is not accepted for the configured folder; the row is still
    // unchanged then.
    const QString name = familydb::media::ChosenFileInFolder(chosen, folder);
    if (name.isEmpty()) {
        ui::interaction().showMessage(2, kind == 1 ? QStringLiteral("Sie dürfen nicht das eingestellte Bilder-Verzeichnis wechseln!")
                                                   : QStringLiteral("Sie dürfen nicht das Haupt-Verzeichnis wechseln!"));
        return;
    }
    // Checked before the first setValue, so a refusal leaves no half-filled row: with a field of
    // 40 characters a name of 40 is taken and one of 41 refused.
    const int size = t->fieldByName(f::Datei).size();
    if (name.size() > size) {
        ui::interaction().showMessage(2, QStringLiteral("Dateiname überschreitet Feldlänge (%1)").arg(size));
        return;
    }
    const familydb::media::AttachAs as = kind == 1   ? familydb::media::AttachAs::Picture
                                         : kind == 2 ? familydb::media::AttachAs::Audio
                                         : kind == 3 ? familydb::media::AttachAs::Video
                                                     : familydb::media::AttachAs::Document;
    t->setValue(f::Datei, name);
    t->setValue(f::Art, familydb::media::ArtForAttachedFile(name, as));
    if (kind == 1) {
        // Only pictures are searched for a comment, and an empty one does not overwrite a text
        // already in the row.
        const QString comment = ReadJpegComment(familydb::media::FindMediaFile(name, folder));
        if (!comment.isEmpty())
            t->setValue(f::Text, comment);
    }
}

// Turns mouse clicks on the form's captions into the matching commands. For the two "Verb." labels
// the menu item's mark is flipped first, because the handlers read their new state from it. The
// event is passed on to the base class and not swallowed.
bool GridArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == form_.StaticText2)
            PopUpTClick(1);
        else if (watched == form_.StaticText3)
            PopUpTClick(3);
        else if (watched == form_.StaticText1)
            PopUpTClick(6);
        else if (watched == form_.StaticText4)
            PersAbFrage2Click(1);
        else if (watched == form_.StaticText5)
            PersAbFrage2Click(2);
        else if (watched == form_.Label31) {
            // A click on "Verb. E=>P" works the check item.
            if (QAction* item = form_.menuItem(QStringLiteral("VerbEhePerson1")))
                item->setChecked(!item->isChecked());
            else
                marriageView_ = !marriageView_;
            VerbEhePerson1Click();
        } else if (watched == form_.Label30) {
            // A click on "Verb. P=>P" works the check item.
            if (QAction* item = form_.menuItem(QStringLiteral("VerbPersonPerson1")))
                item->setChecked(!item->isChecked());
            else
                personView_ = !personView_;
            VerbPersonPerson1Click();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The widths are computed from the viewport, so they have to be fitted again after a change of
// size; before the first table is shown there is nothing to lay out.
void GridArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (shown_)
        layColumns();
}

// The form's menu commands are forwarded to the area; without one they do nothing.
void TFormA::VerbPersonPerson1Click() {
    if (Grid)
        Grid->VerbPersonPerson1Click();
}

void TFormA::ConnectionTableClick(int tag) {
    if (Grid)
        Grid->ConnectionTableClick(tag);
}
