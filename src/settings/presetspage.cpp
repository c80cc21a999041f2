#include "settings/presetspage.h"

#include "familydb/presets.h"

#include <QHeaderView>
#include <QTableWidget>

namespace settings {

void SetupPresetGrid(QTableWidget* t, const QStringList& marks) {
    const int columns = familydb::kPresetColumnCount;
    const int rows = familydb::kPresetRowCount;
    t->setColumnCount(columns + 1);
    t->setRowCount(rows);
    QStringList headings{QString()};
    for (int c = 1; c <= columns; ++c)
        headings << familydb::PresetColumnHeading(c);
    t->setHorizontalHeaderLabels(headings);
    t->horizontalHeader()->setVisible(true);
    for (int r = 0; r < rows; ++r) {
        auto* heading = new QTableWidgetItem(familydb::PresetRowHeading(r + 1));
        heading->setFlags(Qt::ItemIsEnabled);
        t->setItem(r, 0, heading);
        for (int c = 1; c <= columns; ++c) {
            const int cell = (c - 1) * rows + r;
            auto* item = new QTableWidgetItem(cell < marks.size() ? marks.at(cell) : QString());
            // A click toggles the mark; typing into the cells is not offered.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignCenter);
            t->setItem(r, c, item);
        }
    }
    t->setColumnWidth(0, 110);
    for (int c = 1; c <= columns; ++c)
        t->resizeColumnToContents(c);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (!t->property("presetToggle").toBool()) {
        t->setProperty("presetToggle", true);
        QObject::connect(t, &QTableWidget::cellClicked, t, [t](int row, int column) {
            if (column < 1)
                return;
            if (QTableWidgetItem* item = t->item(row, column))
                item->setText(item->text().trimmed().isEmpty() ? QStringLiteral("X") : QString());
        });
    }
}

}  // namespace settings
