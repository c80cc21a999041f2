#include "places/tffort.h"

#include "commonwin/dberrordialog.h"
#include "familydb/fields.h"
#include "places/orteconstants.h"
#include "places/placeregistry.h"
#include "places/reloadsearch.h"
#include "places/tfort.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace f = fields::orte;

TFFOrt::TFFOrt(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FFOrt"));
    setWindowTitle(QStringLiteral("Nachladen: ") + familydb::tables::Deutschland);
    resize(768, 240);
    FOrtTab = new db::Table(this);
    FOrtTab->setObjectName(QStringLiteral("FOrtTab"));
    FOrtTab->setTableName(familydb::tables::Deutschland);
    source_ = new ui::DataSource(FOrtTab, this);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    LED = new QLabel(this);
    LED->setObjectName(QStringLiteral("LED"));
    LED->setFixedSize(18, 18);
    LED->hide();
    auto* insert = new QPushButton(QStringLiteral("&Einfügen"), this);
    insert->setObjectName(QStringLiteral("EinfBtn"));
    top->addWidget(LED);
    top->addStretch(1);
    top->addWidget(insert);
    outer->addLayout(top);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source_);
    outer->addWidget(DBGrid1, 1);
    connect(insert, &QPushButton::clicked, this, [this] { EinfuegenClick(); });
    connect(source_, &ui::DataSource::dataChanged, this, [this] { LED->hide(); });
}

TFFOrt::~TFFOrt() = default;

void TFFOrt::ShowAbovePlacesWindow(QWidget* placesWindow) {
    reloadPositioned = true;
    setWindowTitle(QStringLiteral("Nachladen: ") + QFileInfo(FOrtTab->tableName()).fileName());
    show();
    if (placesWindow)
        move(placesWindow->x(), std::max(0, placesWindow->y() - frameGeometry().height()));
    raise();
}

void TFFOrt::ShowResult(int result) {
    static const struct {
        const char* colour;
        const char* hint;
    } kinds[] = {{"#00c000", "Ort gefunden"},
                 {"#ffff00", "Ergebnis mehrdeutig"},
                 {"#ff0000", "Ort nicht gefunden"},
                 {"#0000ff", "Eindeutig für Ortsteil"},
                 {"#ff00ff", "Mehrdeutig für Ortsteil"}};
    if (result < 1 || result > 5)
        return;
    LED->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;").arg(QLatin1String(kinds[result - 1].colour)));
    LED->setToolTip(QString::fromUtf8(kinds[result - 1].hint));
    LED->setProperty("result", result);
    LED->show();
}

void TFFOrt::EinfuegenClick() {
    if (!places_ || !FOrtTab->isActive() || FOrtTab->isEmpty())
        return;
    try {
        if (!places_->OrtTab->isActive())
            places_->OrtTab->open();
        places::PlaceRegistry reg(*places_->OrtTab, FOrtTab);
        reg.CopyPlaceFromReload(FOrtTab->value(f::Ort).toString(), FOrtTab->value(f::Zusatz).toString(),
                                FOrtTab->value(f::Tz).toString(), QString());
        places_->positionedByLookUp = true;
        places_->ShowTableStatus();
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
    close();
}
