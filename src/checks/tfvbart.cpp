/*
 * Lists relation kinds in the Verbund table that deviate from the definition and replaces them
 * with kinds the user types in. A finder callback fills the "Ist" column of two grids, one for
 * person-to-person and one for marriage-to-person relations, and the user fills in "Soll". The
 * change step turns both grids into rename pairs, runs through the whole table in one transaction
 * and then empties the grids, so another change needs a new check first. The window position is
 * kept in an ini file in the database folder, read on showing and written on hiding.
 */
#include "checks/tfvbart.h"

#include "common/showmessage.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/paths.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "settings/inifile.h"

#include <QHideEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace checks {

namespace f = familydb::fields;

namespace {

const QString IniName = QStringLiteral("FVbArt.ini");
const QString Section = QStringLiteral("Fenster");

// The first pair with a matching source and a filled target wins; case and outer blanks are
// ignored. With the pairs ("Kind", "") and ("kind ", "Sohn"), the kind "KIND" skips the first pair
// and gives "Sohn". An empty result means the record stays as it is.
QString targetFor(const KindRenames& pairs, const QString& kind) {
    for (const auto& [from, to] : pairs)
        if (from.trimmed().compare(kind.trimmed(), Qt::CaseInsensitive) == 0 && !to.trimmed().isEmpty()) return to.trimmed();
    return {};
}

}  // namespace

// Returns the number of records rewritten, 0 when the table is not open or both lists are empty.
// An exception from the table leaves before the commit and passes to the caller.
int ChangeRelationKinds(familydb::FamilyDatabase& db, const KindRenames& person, const KindRenames& marriage) {
    db::Table* v = db.VbTab;
    if (!v || !v->isActive() || (person.isEmpty() && marriage.isEmpty())) return 0;
    familydb::FrozenDisplaysGuard frozen(db);
    int changed = 0;
    db::TransactionGuard transaction{v};
    // A range left on the shared table would hide records from the loop. The index is reset
    // because rewriting Art under an order that contains it could move the record and upset the
    // walk.
    v->cancelRange();
    v->setIndexName(QString());
    for (v->first(); !v->eof(); v->next()) {
        // A record with EN other than 0 belongs to a marriage and takes the marriage pairs, one
        // with 0 the person pairs. The same kind can therefore get different targets in the two
        // grids.
        const QString target = targetFor(v->value(f::EN).toInt() != 0 ? marriage : person, v->value(f::Art).toString());
        if (target.isEmpty()) continue;
        v->edit();
        v->setValue(f::Art, target);
        v->post();
        ++changed;
    }
    transaction.commit();
    return changed;
}

// The database is held by reference and must outlive the dialog; the finder may be empty.
TFVbART::TFVbART(familydb::FamilyDatabase& database, std::function<familydb::connections::UndefinedRelationKinds()> finder,
                 QWidget* parent)
    : QDialog(parent), database_(database), finder_(std::move(finder)) {
    setObjectName(QStringLiteral("FVbART"));
    setWindowTitle(QStringLiteral("Tabelle Verbund.db: ART prüfen und ändern"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Von der Definition abweichende Werte in der Tabelle Verbund.db:")));
    auto* grids = new QGridLayout;
    auto makeGrid = [this](const char* name) {
        auto* g = new QTableWidget(1, 2, this);
        g->setObjectName(QString::fromLatin1(name));
        g->setHorizontalHeaderLabels({QStringLiteral("    Ist"), QStringLiteral("    Soll")});
        g->verticalHeader()->setVisible(false);
        g->setFixedWidth(220);
        g->setColumnWidth(0, (220 - 6) / 2);
        g->setColumnWidth(1, (220 - 6) / 2);
        return g;
    };
    PGrid = makeGrid("PGrid");
    EGrid = makeGrid("EGrid");
    PLabel = new QLabel;
    PLabel->setObjectName(QStringLiteral("PLabel"));
    ELabel = new QLabel;
    ELabel->setObjectName(QStringLiteral("ELabel"));
    grids->addWidget(new QLabel(QStringLiteral("Person => Person")), 0, 0);
    grids->addWidget(new QLabel(QStringLiteral("Ehe => Person")), 0, 1);
    grids->addWidget(PGrid, 1, 0);
    grids->addWidget(EGrid, 1, 1);
    grids->addWidget(PLabel, 2, 0);
    grids->addWidget(ELabel, 2, 1);
    layout->addLayout(grids);
    auto* buttons = new QHBoxLayout;
    CheckBtn = new QPushButton(QStringLiteral("Prüfen"));
    CheckBtn->setObjectName(QStringLiteral("CheckBtn"));
    ChangeBtn = new QPushButton(QStringLiteral("Ändern"));
    ChangeBtn->setObjectName(QStringLiteral("ChangeBtn"));
    for (QPushButton* b : {CheckBtn, ChangeBtn}) {
        b->setToolTip(QStringLiteral("Operation starten"));
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(CheckBtn, &QPushButton::clicked, this, [this] { CheckBtnClick(); });
    connect(ChangeBtn, &QPushButton::clicked, this, [this] { ChangeBtnClick(); });
    for (QTableWidget* g : {PGrid, EGrid})
        for (int c = 0; c < 2; ++c) g->setItem(0, c, new QTableWidgetItem);
    // Reads the row counts of both grids, so it has to come after they are built.
    updateLabels();
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// One blank row always remains, which entryCount counts as 0. Shrinking to one row keeps that
// row's old cells, so they are replaced too.
void TFVbART::clearGrid(QTableWidget* grid) {
    grid->setRowCount(1);
    for (int c = 0; c < 2; ++c) grid->setItem(0, c, new QTableWidgetItem);
}

void TFVbART::fillGrid(QTableWidget* grid, const QStringList& kinds) {
    clearGrid(grid);
    for (const QString& kind : kinds) {
        // The blank row left by clearGrid takes the first kind; a new row is added only once the
        // last one is filled. Three kinds thus give three rows.
        if (!grid->item(grid->rowCount() - 1, 0)->text().isEmpty()) {
            grid->insertRow(grid->rowCount());
            for (int c = 0; c < 2; ++c) grid->setItem(grid->rowCount() - 1, c, new QTableWidgetItem);
        }
        grid->item(grid->rowCount() - 1, 0)->setText(kind);
    }
    // Above 8 rows the columns give up room for the vertical scroll bar: at width 220 each shrinks
    // from 107 to 99.
    const int width = grid->width() - (grid->rowCount() > 8 ? 22 : 6);
    grid->setColumnWidth(0, width / 2);
    grid->setColumnWidth(1, width / 2);
}

int TFVbART::entryCount(QTableWidget* grid) {
    if (grid->rowCount() == 1 && (!grid->item(0, 0) || grid->item(0, 0)->text().isEmpty())) return 0;
    return grid->rowCount();
}

// Rows without "Ist" are dropped. Rows without "Soll" are kept, but targetFor passes over them, so
// kinds left unanswered stay unchanged.
KindRenames TFVbART::gridPairs(QTableWidget* grid) {
    KindRenames pairs;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QString from = grid->item(r, 0) ? grid->item(r, 0)->text() : QString();
        const QString to = grid->item(r, 1) ? grid->item(r, 1)->text() : QString();
        if (!from.trimmed().isEmpty()) pairs << qMakePair(from, to);
    }
    return pairs;
}

void TFVbART::updateLabels() {
    PLabel->setText(QString::number(entryCount(PGrid)) + QStringLiteral(" Einträge"));
    ELabel->setText(QString::number(entryCount(EGrid)) + QStringLiteral(" Einträge"));
}

void TFVbART::CheckBtnClick() {
    // Without a finder both lists are empty and the labels show 0.
    const familydb::connections::UndefinedRelationKinds kinds = finder_ ? finder_() : familydb::connections::UndefinedRelationKinds{};
    fillGrid(PGrid, kinds.person);
    fillGrid(EGrid, kinds.marriage);
    updateLabels();
}

int TFVbART::ChangeBtnClick() {
    int changed = 0;
    try {
        changed = ChangeRelationKinds(database_, gridPairs(PGrid), gridPairs(EGrid));
    } catch (const db::DbError& e) {
        // The assignment did not take place, so 0 is returned after the message; the grids are
        // emptied in this case as well.
        ShowMessageKind(e.message(), 2);
    }
    clearGrid(PGrid);
    clearGrid(EGrid);
    updateLabels();
    return changed;
}

void TFVbART::showEvent(QShowEvent* event) {
    const QString path = familydb::withSlash(database_.state().DatabaseDir) + IniName;
    settings::IniFile ini(path);
    // Used for each coordinate missing in the ini file: offset from the parent window, or the
    // present position without a parent.
    const QPoint fallback = parentWidget() ? parentWidget()->pos() + QPoint(50, 100) : pos();
    move(ini.readInteger(Section, QStringLiteral("Left"), fallback.x()), ini.readInteger(Section, QStringLiteral("Top"), fallback.y()));
    QDialog::showEvent(event);
}

void TFVbART::writePosition() {
    const QString path = familydb::withSlash(database_.state().DatabaseDir) + IniName;
    settings::IniFile ini(path);
    ini.writeInteger(Section, QStringLiteral("Left"), pos().x());
    ini.writeInteger(Section, QStringLiteral("Top"), pos().y());
    // A failed save is only reported; the window still closes.
    if (!ini.trySave()) ShowMessageKind(QStringLiteral("Ini-Datei FVbArt.ini kann nicht geschrieben werden!"), 2);
}

// Closing (and Escape) hides the window first: the position is written then.
void TFVbART::hideEvent(QHideEvent* event) {
    writePosition();
    QDialog::hideEvent(event);
}

}  // namespace checks
